#pragma once
// Base of the dialogs that set the price, quantity and serial numbers of one document line:
// the goods shown as labels, the price and quantity boxes, the serial-number memo and the goods'
// purchase history. Confirm (F5) refuses what the engine's checkLineEntry() refuses for the
// dialog's document (a quantity of 0 in that document's words, a unit price above the bound, an
// amount no money column holds), and otherwise hands the values to storeLine() (by default: the
// dialog keeps the line as enteredLine() and emits lineEntered(), for the opener to hand to its
// draft); Esc closes without storing anything. The price box shows a loaded price whole and
// exactly (MoneyBox). Purchasing dialogs add the page "报价记录" (addQuotationPage): the current
// supplier's quotations for the goods, shown only when there are any; there a double click takes
// the quoted price. A dialog whose history sets the line (enableHistoryTake) takes a history row's
// price and quantity on a double click or its menu item 确定(&Y), and takeHistoryDocument() finds the
// row of a document number for the dialog's own search.

#include "engine/documents/DocumentDraft.h"
#include "ui/JxcDialog.h"
#include "ui/MoneyBox.h"

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpacerItem;
class QSpinBox;
class QTabWidget;

namespace jxc {

class Grid;

class LineDialog : public JxcDialog {
    Q_OBJECT
public:
    // `document`: what the lines are entered for, which says how a quantity is refused.
    LineDialog(LineDocument document, const QString& caption, QWidget* parent = nullptr);

    QLabel* gsn = nullptr;
    QLabel* gname = nullptr;
    QLabel* ggname = nullptr;
    QLabel* dwname = nullptr;
    QLabel* gsccs = nullptr;
    QLabel* colorname = nullptr;
    QLabel* gkc = nullptr;
    QLabel* gbz = nullptr;
    QLabel* priceCaption = nullptr;
    MoneyBox* tgpjjj = nullptr;        // unit price
    QSpinBox* tsl = nullptr;           // quantity, whole and never negative
    QPlainTextEdit* txlh = nullptr;    // serial numbers
    QTabWidget* pages = nullptr;
    Grid* historyGrid = nullptr;
    Grid* quoteGrid = nullptr;  // null until addQuotationPage()
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    LineDocument lineDocument() const { return document_; }

    // Fills the goods labels and the history of the goods; the stock figure as given.
    void showGoods(const QString& goodsSn, const QString& stockText);
    QString goodsSn() const { return goodsSn_; }
    // The quotation page and the purchase-history and quotation row takes (purchasing dialogs).
    void addQuotationPage();
    // Which history columns hold the document number, the unit price and the quantity (by default
    // those of the purchase history); a page that shows other rows names its own.
    struct HistoryColumns {
        QString number, price, quantity;
    };
    void setHistoryColumns(const HistoryColumns& columns) { historyColumns_ = columns; }
    // A double click on a history row and the history menu's 确定(&Y) take that row.
    void enableHistoryTake();
    // Takes the price and quantity of history row `row` (-1: the current one); false when there is none.
    bool takeHistoryRow(int row = -1);
    // Makes the first history row of document `number` (exactly) current and takes it; false when
    // the history has none.
    bool takeHistoryDocument(const QString& number);
    // Takes the price of the current quotation.
    void takeQuoteRow();
    // Serial numbers as stored: trimmed and passed through filterText2.
    QString serials() const;
    // The line as the boxes hold it: the goods shown, price, quantity and serial numbers.
    DraftLine line() const;
    // The line the last 确定 stored by default (storeLine not overridden); none after showGoods().
    std::optional<DraftLine> enteredLine() const { return entered_; }

    void btnOKClick();

signals:
    // 确定 stored a line by default.
    void lineEntered(const jxc::DraftLine& line);

protected:
    // Stores the line; false keeps the dialog open. By default keeps it as enteredLine() and
    // emits lineEntered().
    virtual bool storeLine(double price, double quantity, const QString& serials);
    // The supplier whose quotations the quotation page lists (the document's supplier).
    virtual QString quotationSupplierSn() const { return {}; }
    void showEvent(QShowEvent* event) override;

private:
    LineDocument document_;
    HistoryColumns historyColumns_{QStringLiteral("j_sn"), QStringLiteral("jh_dj"), QStringLiteral("jh_sl")};
    bool historyTake_ = false;
    QSpacerItem* priceGap_ = nullptr;  // between the price and 数量, only while the price shows
    QString goodsSn_;
    std::optional<DraftLine> entered_;
};

}  // namespace jxc

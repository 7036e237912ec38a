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
// the quoted price, and on the purchase history a double click takes the row's price and quantity.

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
    // Takes the price and quantity of the current history row, the price of the current quotation.
    void takeHistoryRow();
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
    QSpacerItem* priceGap_ = nullptr;  // between the price and 数量, only while the price shows
    QString goodsSn_;
    std::optional<DraftLine> entered_;
};

}  // namespace jxc

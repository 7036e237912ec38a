#pragma once
// The sale's line dialogs. SaleLineAddDialog turns one goods into a line: a staged picker row
// (lineCallerMode "spxs_add", or "xsth_add" for a return at rate 1), a line under a new XS number
// ("bjgl", from a quotation whose jxc_khbj id is in payingDocumentNo), or nothing (a quotation
// shown from the customer card, "3"). SaleLineEditDialog changes one existing line (lineEditMode
// "spxs" the sale being entered, "5" a pending sale's line, "spxs_add"/"xsth_add" a staged row,
// "xsth" a return line; the row's id in payingDocumentNo). Both warn about price and stock.

#include "ui/LineDialog.h"
#include "ui/SearchDialog.h"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

struct DraftLine;

// Price, discount rate and the totals beside them, shared by both dialogs.
class SaleLineDialog : public LineDialog {
    Q_OBJECT
public:
    explicit SaleLineDialog(const QString& caption, QWidget* parent = nullptr);

    QDoubleSpinBox* tdzl = nullptr;  // 打折率: 1 none, 0.8 for 20 % off
    QLabel* lDzl = nullptr;
    QLabel* lHint = nullptr;  // "1为不打折,0.8为打8折"
    QLabel* lzhj = nullptr;   // 折后单价
    QLabel* lzje = nullptr;   // 总计
    QLabel* lZhjCaption = nullptr;
    QLabel* lZjeCaption = nullptr;
    QPushButton* btnSpsj = nullptr;  // the goods' price list
    Grid* quoteGrid = nullptr;       // 报价记录
    QWidget* quotePage = nullptr;

    // A return line: price caption 退货单价, no rate, no totals.
    void setReturnLook(bool returnLine);
    void recompute();
    // Price x rate x quantity as stored.
    double lineAmount() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The questions about price and stock; false when the user answered no.
    bool confirmPriceAndStock(double cost, double stock, bool askBelowCost);
    void loadSalesHistory(const QString& goodsSn);
    // The line as entered, of the dialog's goods.
    DraftLine enteredLine(double price, double rate, double quantity, const QString& serials) const;
};

class SaleLineAddDialog : public SaleLineDialog {
    Q_OBJECT
public:
    explicit SaleLineAddDialog(QWidget* parent = nullptr);
    void FormActivate() override;
    // Price and quantity of the history row of that sale number; false when the list has none.
    bool takeFromHistory(const QString& saleNumber);

protected:
    bool storeLine(double price, double quantity, const QString& serials) override;
};

class SaleLineEditDialog : public SaleLineDialog {
    Q_OBJECT
public:
    explicit SaleLineEditDialog(QWidget* parent = nullptr);
    void FormActivate() override;

protected:
    bool storeLine(double price, double quantity, const QString& serials) override;

private:
    QString mode_;
    qlonglong rowId_ = 0;
};

// 单据选择: copies price and quantity from a past sale of the goods, found by its number in the
// line dialog's history list.
class SaleHistorySearch : public SearchDialog {
    Q_OBJECT
public:
    explicit SaleHistorySearch(QWidget* parent = nullptr);
    QLineEdit* tdjh = nullptr;
};

// The warehouse of the sales window (empty when it is not open).
QString saleWarehouseSn();
// The customer of the sale being entered.
QString saleCustomerSn();
// The warehouse of the customer return window, for the stock the return line dialogs show.
void setReturnWarehouseSn(const QString& ckSn);
QString returnWarehouseSn();
// The price a new sale line of the goods starts with: the retail price, or its last sale price
// when cs_xsdj is "1" and it was sold before.
double defaultSalePrice(const QString& goodsSn, double basePrice);

}  // namespace jxc

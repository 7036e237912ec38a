#pragma once
// The sale's line dialogs. SaleLineAddDialog turns one goods into a line: a staged row of the
// goods picker, the next sale's line from a customer quotation, or nothing (a quotation looked at
// from the customer card). SaleLineEditDialog changes one existing line: of the sale being
// entered, of a pending sale, or a staged row. Both warn about price and stock. Each is told by its
// opener what it works for (the sale's draft and warehouse, or where a quotation's line goes).

#include "ui/DocumentTarget.h"
#include "ui/LineDialog.h"
#include "ui/SearchDialog.h"

#include <functional>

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
    // `document`: a sale's lines, or a repair's part lines.
    SaleLineDialog(LineDocument document, const QString& caption, QWidget* parent = nullptr);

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

// What a new sale line is entered for.
struct SaleLineRequest {
    enum Purpose {
        Picker,            // a chosen goods of the sale's goods picker (a staged row)
        Quotation,         // a customer quotation turned into the next sale's line
        QuotationPreview,  // a quotation looked at from the customer card: nothing is stored
    };
    Purpose purpose = Picker;
    QString goodsSn = {};
    QString customerSn = {};  // whose quotations the dialog lists
    QString stockText = {};   // Picker: the stock the picker showed
    qint64 quotationId = 0;   // Quotation, QuotationPreview: the quotation whose price the line starts at
    QString warehouseSn = {};  // Picker: the warehouse the sale leaves (its cost is the one asked about)
    // Quotation: takes the line to the next sale; false keeps the dialog open.
    std::function<bool(const DraftLine&)> handOver = {};
};

class SaleLineAddDialog : public SaleLineDialog {
    Q_OBJECT
public:
    explicit SaleLineAddDialog(QWidget* parent = nullptr);
    // Shows the dialog for `request`.
    static void open(const SaleLineRequest& request);
    void setRequest(const SaleLineRequest& request) { request_ = request; }
    void FormActivate() override;

protected:
    bool storeLine(double price, double quantity, const QString& serials) override;

private:
    SaleLineRequest request_;
};

class SaleLineEditDialog : public SaleLineDialog {
    Q_OBJECT
public:
    // Where the line being changed lives.
    enum class Place { Entry, Pending, Staged };
    explicit SaleLineEditDialog(QWidget* parent = nullptr);
    // Shows the dialog on line `id` of the sale being entered (`sale`'s draft, its warehouse's stock).
    static void openEntryLine(const DocumentTarget& sale, qint64 id);
    // Shows the dialog on a pending sale's line `id` (its sale's warehouse).
    static void openPendingLine(qint64 id);
    // Shows the dialog on the operator's staged picker row `id`, with the stock of `warehouseSn`.
    static void openStagedRow(const QString& warehouseSn, qint64 id);
    void FormActivate() override;

protected:
    bool storeLine(double price, double quantity, const QString& serials) override;

private:
    void edit(Place place, qint64 id, const DocumentTarget& sale);
    Place place_ = Place::Entry;
    qlonglong rowId_ = 0;
    DocumentTarget sale_;  // Entry: the sale; Staged: its warehouse
};

// 单据选择: copies price and quantity from a past sale of the goods, found by its number in the
// history list of the line dialog it was opened for.
class SaleHistorySearch : public SearchDialog {
    Q_OBJECT
public:
    explicit SaleHistorySearch(QWidget* parent = nullptr);
    // Shows the search over the history of `dialog`.
    static void openFor(LineDialog* dialog);
    QLineEdit* tdjh = nullptr;

private:
    LineDialog* dialog_ = nullptr;
};
// The price a new sale line of the goods starts with: the retail price, or its last sale price
// when cs_xsdj is "1" and it was sold before.
double defaultSalePrice(const QString& goodsSn, double basePrice);

// Makes the history page of a line dialog of the sales side (the sale's, the transfer sale's, the
// customer return's) "客户消费该商品记录": the goods' sales lines of every customer, newest first,
// with their count and sums, in place of its receipts. showSalesHistory() fills it.
void useSalesHistoryPage(LineDialog& dialog);
void showSalesHistory(LineDialog& dialog, const QString& goodsSn);
// On that page of a dialog that makes a line (the sale's, the customer return's): a double click or
// 确定(&Y) takes the row's sale price and quantity, 查询(&Z) finds a row by its sale number (单据选择).
void addSalesHistoryTake(LineDialog& dialog);

}  // namespace jxc

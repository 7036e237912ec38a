#pragma once
// The receipt's line dialogs: ReceiptLineDialog (a new line for a chosen goods: a receipt line, or a
// picker's scratch row), ReceiptLineEditDialog (a scratch row or a pending receipt's line) and
// ReceiptEntryLineDialog (a line of the receipt being entered). Each is told by its opener which
// receipt it works for (a DocumentTarget: the draft, its warehouse and its supplier) or, for a
// quotation's line, where the line goes; none looks the receipt window up.

#include "ui/DocumentTarget.h"
#include "ui/LineDialog.h"
#include "ui/SearchDialog.h"

#include <functional>

class QLineEdit;
class QPushButton;

namespace jxc {

// What a new receipt line is entered for.
struct ReceiptLineRequest {
    enum Purpose {
        Receipt,        // a line of the receipt being entered
        Picker,         // a chosen goods of the receipt's goods picker
        Quotation,      // a supplier quotation turned into the next receipt's line
        SupplierQuote,  // a goods quoted in the supplier details, onto the receipt being entered
    };
    Purpose purpose = Receipt;
    QString goodsSn = {};
    // The receipt: Receipt and SupplierQuote add the line to its draft, Picker shows the stock of its
    // warehouse, and the quotation page lists its supplier's quotations.
    DocumentTarget target = {};
    bool allWarehousesStock = false;  // Picker: the stock of every warehouse, not the receipt's
    qint64 quotationId = 0;           // Quotation: the quotation whose price the line starts at
    double quotedPrice = 0;           // SupplierQuote: the price quoted
    // Quotation: takes the line to the next receipt; false keeps the dialog open.
    std::function<bool(const DraftLine&)> handOver = {};
};

class ReceiptLineDialog : public LineDialog {
    Q_OBJECT
public:
    explicit ReceiptLineDialog(QWidget* parent = nullptr);
    // Shows the dialog for `request`.
    static void open(const ReceiptLineRequest& request);
    void setRequest(const ReceiptLineRequest& request) { request_ = request; }
    void FormActivate() override;

protected:
    QString quotationSupplierSn() const override;
    bool storeLine(double price, double quantity, const QString& serials) override;

private:
    ReceiptLineRequest request_;
};

class ReceiptLineEditDialog : public LineDialog {
    Q_OBJECT
public:
    explicit ReceiptLineEditDialog(QWidget* parent = nullptr);
    // Shows the dialog on a picked goods of the operator for `receipt` (its warehouse's stock, its
    // supplier's quotations), or on a pending receipt's line (that receipt's warehouse and supplier).
    static void openPickedRow(const DocumentTarget& receipt, qint64 id);
    static void openPendingLine(qint64 id);
    void FormActivate() override;

protected:
    QString quotationSupplierSn() const override;
    bool storeLine(double price, double quantity, const QString& serials) override;

private:
    void editPickedRow(const DocumentTarget& receipt, qint64 id);
    void editPendingLine(qint64 id);
    bool scratchRow_ = false;
    qlonglong rowId_ = 0;
    DocumentTarget receipt_;  // a picked row's receipt
    QString pendingNumber_;
    QString pendingSupplierSn_;
};

class ReceiptEntryLineDialog : public LineDialog {
    Q_OBJECT
public:
    explicit ReceiptEntryLineDialog(QWidget* parent = nullptr);
    // Shows the dialog on line `id` of the receipt being entered (`receipt`'s draft).
    static void open(const DocumentTarget& receipt, qint64 id);
    void FormActivate() override;

protected:
    QString quotationSupplierSn() const override;
    bool storeLine(double price, double quantity, const QString& serials) override;

private:
    DocumentTarget receipt_;
    qlonglong rowId_ = 0;
};

// 选择单据: price and quantity from a past receipt of the goods, found by its number in the open
// line dialog's history (searchIn()).
class ReceiptHistorySearch : public SearchDialog {
    Q_OBJECT
public:
    explicit ReceiptHistorySearch(QWidget* parent = nullptr);
    // Shows the search over the history of `dialog`.
    static void openFor(LineDialog* dialog);
    // The line dialog whose history the next search looks in.
    void searchIn(LineDialog* dialog) { dialog_ = dialog; }
    QLineEdit* tdjh = nullptr;

private:
    LineDialog* dialog_ = nullptr;
};

// The default purchase price of a goods by the cs_cgdj parameter.
double defaultPurchasePrice(const QString& goodsSn);

}  // namespace jxc

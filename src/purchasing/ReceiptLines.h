#pragma once
// The receipt's line dialogs: ReceiptLineDialog (a new line for a chosen goods: a receipt line, or a
// picker's scratch row), ReceiptLineEditDialog (a scratch row or a pending receipt's line) and
// ReceiptEntryLineDialog (a line of the receipt being entered).

#include "ui/LineDialog.h"
#include "ui/SearchDialog.h"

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
    bool allWarehousesStock = false;  // Picker: the stock of every warehouse, not the receipt's
    qint64 quotationId = 0;           // Quotation: the quotation whose price the line starts at
    double quotedPrice = 0;           // SupplierQuote: the price quoted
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
    // Shows the dialog on a picked goods of the operator, or on a pending receipt's line.
    static void openPickedRow(qint64 id);
    static void openPendingLine(qint64 id);
    void FormActivate() override;

protected:
    QString quotationSupplierSn() const override;
    bool storeLine(double price, double quantity, const QString& serials) override;

private:
    void editPickedRow(qint64 id);
    void editPendingLine(qint64 id);
    bool scratchRow_ = false;
    qlonglong rowId_ = 0;
    QString pendingNumber_;
};

class ReceiptEntryLineDialog : public LineDialog {
    Q_OBJECT
public:
    explicit ReceiptEntryLineDialog(QWidget* parent = nullptr);
    // Shows the dialog on the operator's line `id` of the receipt being entered.
    static void open(qint64 id);
    void FormActivate() override;

protected:
    QString quotationSupplierSn() const override;
    bool storeLine(double price, double quantity, const QString& serials) override;

private:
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

// Takes price and quantity of the history row of receipt `number` into the dialog; false when
// its history has no such row.
bool takeReceiptFromHistory(LineDialog* dialog, const QString& number);

// Code of the warehouse, number and supplier of the receipt window (empty when it is not open).
QString receiptWarehouseSn();
QString receiptNumber();
QString receiptSupplierSn();
// Shows the receipt window's lines again (after lines were added to its number elsewhere).
void refreshReceiptLines();
// The default purchase price of a goods by the cs_cgdj parameter.
double defaultPurchasePrice(const QString& goodsSn);

}  // namespace jxc

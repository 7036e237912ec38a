#pragma once
// The transfer sale's line dialogs: goods, quantity, sale price, transfer price (paid to the
// supplier), the supplier and serial numbers. TransferSaleLineAddDialog makes a line: a staged picker row
// (openToStage, from the picker) or a line of the transfer sale (openForSale, from the barcode
// box). TransferSaleLineEditDialog changes a staged row (openStagedRow) or a line of the transfer
// sale (openSaleLine). Each opener hands over the transfer sale (its draft, warehouse and customer).
// The supplier is taken from the supplier panel only, so the name shown and the code stored on the
// line always belong together.

#include "ui/DocumentTarget.h"
#include "ui/LineDialog.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

struct TransferSaleLine;

class PartnerPanel;

class TransferSaleLineDialog : public LineDialog {
    Q_OBJECT
public:
    explicit TransferSaleLineDialog(const QString& caption, QWidget* parent = nullptr);

    MoneyBox* txsj = nullptr;        // 销售价 (the base's price box)
    MoneyBox* tthj = nullptr;        // 调货价
    QLabel* lzje = nullptr;          // 总计
    QLineEdit* tghs = nullptr;       // 供货商 (name of the supplier taken)
    QPushButton* btnGhs = nullptr;
    PartnerPanel* RzPanelGhs = nullptr;
    Grid* quoteGrid = nullptr;  // 报价记录 (the customer's quotations)

    QString supplierSn() const { return supplierSn_; }
    // Takes the supplier (both name and code, or neither).
    void setSupplier(const QString& sn, const QString& name);
    void showSupplierPanel();
    void recompute();
    // Quantity x sale price as stored.
    double lineAmount() const;

protected:
    // The goods' sales of every customer, and the quotations of the goods (to `customerSn`, or
    // to every customer when it is empty).
    void loadHistory(const QString& goodsSn, const QString& customerSn, bool anyCustomer);
    // The bound of the transfer price (the sale price's is the base's), then the engine's refusal
    // of a line without a supplier (checkTransferLine), and then the panel.
    bool checkLine(const TransferSaleLine& line);
    bool FormKeyDown(QKeyEvent* event) override;
    // The line as entered: goods, prices, supplier and serial numbers.
    TransferSaleLine enteredLine(double price, double quantity, const QString& serials) const;

private:
    QString supplierSn_;
};

class TransferSaleLineAddDialog : public TransferSaleLineDialog {
    Q_OBJECT
public:
    explicit TransferSaleLineAddDialog(QWidget* parent = nullptr);
    void FormActivate() override;
    // Opens the dialog to make a line of the transfer sale `target` for `goodsSn`, showing the
    // warehouse's stock `stock`.
    static void openForSale(const DocumentTarget& target, const QString& goodsSn, const QString& stock);
    // Opens the dialog to stage a picker row of the transfer sale `target` for `goodsSn`, showing
    // the stock `stock`.
    static void openToStage(const DocumentTarget& target, const QString& goodsSn, const QString& stock);

protected:
    bool storeLine(double price, double quantity, const QString& serials) override;
    // A typed request holds while the dialog is open (an activation again keeps it).
    void hideEvent(QHideEvent* event) override;

private:
    QString mode_;
    DocumentTarget target_;
    struct Request {
        QString mode, goodsSn, stock;
        DocumentTarget target;
    };
    std::optional<Request> request_;
};

class TransferSaleLineEditDialog : public TransferSaleLineDialog {
    Q_OBJECT
public:
    explicit TransferSaleLineEditDialog(QWidget* parent = nullptr);
    void FormActivate() override;
    // Opens the dialog on the line `id` (goods `goodsSn`) of the transfer sale `target`.
    static void openSaleLine(const DocumentTarget& target, qint64 id, const QString& goodsSn);
    // Opens the dialog on the picker's staged row `id` (goods `goodsSn`) for the transfer sale `target`.
    static void openStagedRow(const DocumentTarget& target, qint64 id, const QString& goodsSn);

protected:
    bool storeLine(double price, double quantity, const QString& serials) override;
    // A typed request holds while the dialog is open (an activation again keeps it).
    void hideEvent(QHideEvent* event) override;

private:
    QString mode_;
    qlonglong rowId_ = 0;
    DocumentTarget target_;
    struct Request {
        qlonglong id = 0;
        QString goodsSn;
        bool staged = false;
        DocumentTarget target;
    };
    std::optional<Request> request_;
};

}  // namespace jxc

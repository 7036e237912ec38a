#pragma once
// The return's line dialogs: PurchaseReturnLineDialog takes the return price, quantity and serial numbers of
// a goods picked in PurchaseReturnGoodsPicker (one scratch row), with the goods' purchase history and the
// supplier's quotations to take a price from; PurchaseReturnLineEditDialog changes a picked row or a line of the
// return being entered.

#include "ui/LineDialog.h"

namespace jxc {

class PurchaseReturnLineDialog : public LineDialog {
    Q_OBJECT
public:
    explicit PurchaseReturnLineDialog(QWidget* parent = nullptr);
    // Shows the dialog for the picked goods.
    static void open(const QString& goodsSn);
    void FormActivate() override;

protected:
    QString quotationSupplierSn() const override;
    bool storeLine(double price, double quantity, const QString& serials) override;

private:
    QString pickedSn_;
};

class PurchaseReturnLineEditDialog : public LineDialog {
    Q_OBJECT
public:
    explicit PurchaseReturnLineEditDialog(QWidget* parent = nullptr);
    // Shows the dialog on a line of the return being entered, or on a picked row.
    static void openReturnLine(qint64 id);
    static void openPickedRow(qint64 id);
    void FormActivate() override;

protected:
    bool storeLine(double price, double quantity, const QString& serials) override;

private:
    void edit(bool returnLine, qint64 id);
    bool returnLine_ = true;
    qint64 id_ = 0;
};

// Number, warehouse and supplier of the return being entered (empty when the window is not open).
QString purchaseReturnNumber();
QString purchaseReturnWarehouseSn();
QString purchaseReturnSupplierSn();

}  // namespace jxc

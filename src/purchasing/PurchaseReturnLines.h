#pragma once
// The return's line dialogs: PurchaseReturnLineDialog takes the return price, quantity and serial numbers of
// a goods picked in PurchaseReturnGoodsPicker (one scratch row), with the goods' purchase history and the
// supplier's quotations to take a price from; PurchaseReturnLineEditDialog changes a picked row or a line of the
// return being entered. Both are told the return they work for by their opener (its draft, warehouse and
// supplier).

#include "ui/DocumentTarget.h"
#include "ui/LineDialog.h"

namespace jxc {

class PurchaseReturnLineDialog : public LineDialog {
    Q_OBJECT
public:
    explicit PurchaseReturnLineDialog(QWidget* parent = nullptr);
    // Shows the dialog for the picked goods of the return `target`.
    static void open(const DocumentTarget& target, const QString& goodsSn);
    void FormActivate() override;

protected:
    QString quotationSupplierSn() const override { return target_.partnerSn; }
    bool storeLine(double price, double quantity, const QString& serials) override;

private:
    DocumentTarget target_;
    QString pickedSn_;
};

class PurchaseReturnLineEditDialog : public LineDialog {
    Q_OBJECT
public:
    explicit PurchaseReturnLineEditDialog(QWidget* parent = nullptr);
    // Shows the dialog on the line `id` of the return `target` (its draft's), or on a picked row.
    static void openReturnLine(const DocumentTarget& target, qint64 id);
    static void openPickedRow(const DocumentTarget& target, qint64 id);
    void FormActivate() override;

protected:
    bool storeLine(double price, double quantity, const QString& serials) override;

private:
    void edit(const DocumentTarget& target, bool returnLine, qint64 id);
    DocumentTarget target_;
    bool returnLine_ = true;
    qint64 id_ = 0;
};

}  // namespace jxc

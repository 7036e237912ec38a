#pragma once
// The return's line dialogs: TF_Cgth_Sele takes the return price, quantity and serial numbers of
// a goods picked in TF_Cgth_Add (one scratch row), with the goods' purchase history and the
// supplier's quotations to take a price from; TF_Cgth_Modi changes a picked row or a line of the
// return being entered.

#include "ui/LineDialog.h"

namespace jxc {

class TF_Cgth_Sele : public LineDialog {
    Q_OBJECT
public:
    explicit TF_Cgth_Sele(QWidget* parent = nullptr);
    void FormActivate() override;

protected:
    bool storeLine(double price, double quantity, const QString& serials) override;
};

class TF_Cgth_Modi : public LineDialog {
    Q_OBJECT
public:
    explicit TF_Cgth_Modi(QWidget* parent = nullptr);
    // What the next showing edits: a line of the return being entered, or a picked row.
    void editReturnLine(qint64 id);
    void editPickedRow(qint64 id);
    void FormActivate() override;

protected:
    bool storeLine(double price, double quantity, const QString& serials) override;

private:
    bool returnLine_ = true;
    qint64 id_ = 0;
};

// Number and warehouse of the return being entered (empty when the window is not open).
QString purchaseReturnNumber();
QString purchaseReturnWarehouseSn();

}  // namespace jxc

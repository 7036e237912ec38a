#pragma once
// The part lines of a repair order. TF_Wxgl_Add2 (选择维修配件) lists the goods stocked in the
// parts warehouse and collects the picks as the operator's scratch rows; its confirm stores them
// under the number of the open repair order. TF_Wxgl_Sele enters or changes one part line
// (lineCallerMode "wxgl_add" a new scratch row, "wxgl_modi" a scratch row, "wxgl_modi2" a stored
// part line; the row's id in `rowId`), with the price and stock questions of a sale.

#include "sales/SaleLineDialog.h"
#include "ui/GoodsPicker.h"

class QRadioButton;

namespace jxc {

class TF_Wxgl_Add2 : public GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Wxgl_Add2(QWidget* parent = nullptr);
    void FormActivate() override;

    Grid* cxGrid2 = nullptr;      // 最近商品
    QRadioButton* rJh = nullptr;  // 最近进货商品
    QRadioButton* rXs = nullptr;  // 最近销售商品

protected:
    QString warehouseSn() const override;
    QString partnerSn() const override { return QString(); }
    void pickGoods(const QString& goodsSn) override;
    bool goodsListQuery(int page, const QString& classSn, QString* sql, QVariantList* params) const override;
    void modifyChosen(qint64 id) override;
    void commitChosen() override;
    void afterCommit() override;

private:
    void loadRecent();
};

class TF_Wxgl_Sele : public SaleLineDialog {
    Q_OBJECT
public:
    explicit TF_Wxgl_Sele(QWidget* parent = nullptr);
    void FormActivate() override;

    qint64 rowId = 0;  // the scratch row or stored part line being changed

protected:
    bool storeLine(double price, double quantity, const QString& serials) override;

private:
    QString mode_;
};

}  // namespace jxc

#pragma once
// 增加商品(采购退货): the goods picker of the purchase return. With cs_ct on it offers only goods
// received from the return's supplier; goods without stock are refused "库存为零不能退货！" unless
// the settings allow returning them. Picks go through PurchaseReturnLineDialog into the operator's scratch
// rows; 确定 adds them to the return being entered.

#include "ui/GoodsPicker.h"

namespace jxc {

class PurchaseReturnGoodsPicker : public GoodsPicker {
    Q_OBJECT
public:
    explicit PurchaseReturnGoodsPicker(QWidget* parent = nullptr);

protected:
    void refineGoodsFilter(PickerGoodsFilter& filter) const override;
    QString warehouseSn() const override;
    QString partnerSn() const override;
    void pickGoods(const QString& goodsSn) override;
    void modifyChosen(qint64 id) override;
    void commitChosen() override;
};

}  // namespace jxc

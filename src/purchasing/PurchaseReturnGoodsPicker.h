#pragma once
// 增加商品(采购退货): the goods picker of the purchase return. With cs_ct on it offers only goods
// received from the return's supplier; goods without stock are refused "库存为零不能退货！" unless
// the settings allow returning them. Picks go through PurchaseReturnLineDialog into the operator's scratch
// rows; 确定 adds them to the return its opener handed over (its draft, warehouse and supplier).

#include "ui/DocumentTarget.h"
#include "ui/GoodsPicker.h"

#include <functional>

namespace jxc {

class PurchaseReturnGoodsPicker : public GoodsPicker {
    Q_OBJECT
public:
    explicit PurchaseReturnGoodsPicker(QWidget* parent = nullptr);
    // Shows the picker for the return `target`; `added` runs once the chosen goods are its lines.
    static void openFor(const DocumentTarget& target, std::function<void()> added);

protected:
    void refineGoodsFilter(PickerGoodsFilter& filter) const override;
    QString warehouseSn() const override { return target_.warehouseSn; }
    QString partnerSn() const override { return target_.partnerSn; }
    void pickGoods(const QString& goodsSn) override;
    void modifyChosen(qint64 id) override;
    void commitChosen() override;
    void afterCommit() override;

private:
    DocumentTarget target_;
    std::function<void()> added_;
};

}  // namespace jxc

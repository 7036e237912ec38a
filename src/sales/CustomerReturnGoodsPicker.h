#pragma once
// 增加商品(销售退货): the goods picker of the customer return. It lists the goods that were sold
// (only to the return's customer while cs_xt is on) and have a stock row in the return's
// warehouse; each pick passes through the return line dialog into the operator's scratch rows,
// and 确定 adds them to the return its opener handed over (its draft, warehouse and customer). No
// stock test: goods come back whatever the stock; what the customer may return is checked when the
// return is saved.

#include "ui/DocumentTarget.h"
#include "ui/GoodsPicker.h"

#include <functional>

namespace jxc {

class CustomerReturnGoodsPicker : public GoodsPicker {
    Q_OBJECT
public:
    explicit CustomerReturnGoodsPicker(QWidget* parent = nullptr);
    // Shows the picker for the return `target`; `added` runs once the chosen goods are its lines.
    static void openFor(const DocumentTarget& target, std::function<void()> added);

protected:
    QString warehouseSn() const override { return target_.warehouseSn; }
    QString partnerSn() const override { return target_.partnerSn; }
    std::optional<WindowedRows> goodsListWindow(int page, const QString& classSn) const override;
    void pickGoods(const QString& goodsSn) override;
    void modifyChosen(qint64 id) override;
    void commitChosen() override;
    void afterCommit() override;

private:
    DocumentTarget target_;
    std::function<void()> added_;
};

}  // namespace jxc

#pragma once
// 添加调货商品(调货销售): the transfer sale's goods picker. Each pick passes through the transfer
// line dialog (price, transfer price, supplier) into the operator's scratch rows; 确定 adds them
// to the transfer sale its opener handed over as transfer lines. Stock does not matter: the goods
// come from the supplier.

#include "ui/DocumentTarget.h"
#include "ui/GoodsPicker.h"

namespace jxc {

class TransferSaleGoodsPicker : public GoodsPicker {
    Q_OBJECT
public:
    explicit TransferSaleGoodsPicker(QWidget* parent = nullptr);
    // Opens the picker for the transfer sale `target` (its draft, warehouse and customer).
    static void openFor(const DocumentTarget& target);
    void FormActivate() override;

    Grid* cxGridRecent = nullptr;  // 最近进货

protected:
    QString warehouseSn() const override;
    QString partnerSn() const override { return QString(); }
    void pickGoods(const QString& goodsSn) override;
    void modifyChosen(qint64 id) override;
    void addNewGoods() override;
    void commitChosen() override;
    Rows chosenRows() const override;

private:
    void loadRecent();
    DocumentTarget target_;
};

}  // namespace jxc

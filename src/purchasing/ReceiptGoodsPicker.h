#pragma once
// 增加商品(采购进货): the goods picker of the purchase receipt. Picks go through the line dialog
// into the operator's scratch rows; 确定 adds them to the receipt its opener handed over.

#include "ui/DocumentTarget.h"
#include "ui/GoodsPicker.h"

namespace jxc {

class ReceiptGoodsPicker : public GoodsPicker {
    Q_OBJECT
public:
    explicit ReceiptGoodsPicker(QWidget* parent = nullptr);
    // Shows the picker for `receipt`: its warehouse and supplier filter the lists, 确定 adds the
    // chosen goods to its draft.
    static void openFor(const DocumentTarget& receipt);

    Grid* cxGridRecent = nullptr;  // 最近进货

protected:
    QString warehouseSn() const override;
    QString partnerSn() const override;
    void pickGoods(const QString& goodsSn) override;
    void modifyChosen(qint64 id) override;
    void addNewGoods() override;
    void commitChosen() override;

private:
    void loadRecent(bool byFrequency);
    DocumentTarget receipt_;
};

}  // namespace jxc

#pragma once
// 增加商品(商品销售): the goods picker of the sale. Each pick passes through the sale line dialog
// into the operator's scratch rows (a goods without stock only when the parameters allow selling
// it); 确定 adds them to the sale its opener handed over: the sale being entered (its draft) or a
// pending sale chosen on the sales window's second tab.

#include "ui/DocumentTarget.h"
#include "ui/GoodsPicker.h"

class QRadioButton;

namespace jxc {

class SaleGoodsPicker : public GoodsPicker {
    Q_OBJECT
public:
    explicit SaleGoodsPicker(QWidget* parent = nullptr);
    // Opens the picker for the sale being entered: `sale`'s warehouse filters the lists and prices
    // the cost, its customer's quotations show in the line dialog, 确定 adds to its draft.
    static void pickFor(const DocumentTarget& sale);
    // Opens the picker for pending sale `number`, of its warehouse and customer.
    static void pickForPending(const QString& number, const QString& warehouseSn, const QString& customerSn);
    void FormActivate() override;

    Grid* cxGridRecent = nullptr;  // 最近商品
    QRadioButton* rJh = nullptr;   // 最近进货商品
    QRadioButton* rXs = nullptr;   // 最近销售商品

protected:
    QString warehouseSn() const override;
    QString partnerSn() const override { return QString(); }
    void pickGoods(const QString& goodsSn) override;
    void modifyChosen(qint64 id) override;
    void addNewGoods() override;
    void commitChosen() override;

private:
    void loadRecent();
    // 拆分 ("cf") or 捆绑 ("kb") of the focused goods in the sale's warehouse.
    void splitOrBundle(const QString& tag);
    // The sale the lines go to: the draft of the sale being entered, or (no draft) pending sale
    // pendingNumber_.
    DocumentTarget sale_;
    QString pendingNumber_;
};

}  // namespace jxc

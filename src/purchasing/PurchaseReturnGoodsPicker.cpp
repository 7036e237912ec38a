/*
 * Lets the operator pick goods for a purchase return and turns the picked rows into lines of the
 * opener's draft. openFor leaves the target and the callback in the window; a pick is checked
 * against stock and passed to the line dialog, and a picked row can be reopened for change.
 * commitChosen then writes to the draft and afterCommit informs the opener, so the target must be
 * set before either runs.
 */
#include "purchasing/PurchaseReturnGoodsPicker.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/documents/PickerGoods.h"
#include "engine/purchasing/PurchaseReturnQueries.h"
#include "purchasing/PurchaseReturnLines.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QPushButton>

namespace jxc {

PurchaseReturnGoodsPicker::PurchaseReturnGoodsPicker(QWidget* parent)
    : GoodsPicker(QStringLiteral("增加商品(采购退货)"), parent) {
    setPriceColumn(QStringLiteral("g_jj"), QStringLiteral("参考进价"));
    btnNew->hide();
    GridColumn name(QStringLiteral("g_name"), QStringLiteral("商品名称"));
    name.width = 200;
    GridColumn price(QStringLiteral("ts_dj"), QStringLiteral("进价"), GridColumn::Money,
                     QStringLiteral(",0.00;-,0.00"));
    GridColumn qty(QStringLiteral("ts_sl"), QStringLiteral("数量"), GridColumn::Quantity);
    qty.footerSum = true;
    GridColumn amount(QStringLiteral("ts_zje"), QStringLiteral("总金额"), GridColumn::Money,
                      QStringLiteral(",0.00;-,0.00"));
    amount.footerSum = true;
    GridColumn serials(QStringLiteral("g_xlh"), QStringLiteral("序列号"));
    serials.width = 180;
    setChosenColumns(
        {name, GridColumn(QStringLiteral("dw_name"), QStringLiteral("单位")), price, qty, amount, serials});
}

void PurchaseReturnGoodsPicker::openFor(const DocumentTarget& target, std::function<void()> added) {
    WindowRegistry::open<PurchaseReturnGoodsPicker>(QStringLiteral("TF_Cgth_Add"), [&](PurchaseReturnGoodsPicker& p) {
        p.target_ = target;
        p.added_ = std::move(added);
    });
}

void PurchaseReturnGoodsPicker::refineGoodsFilter(PickerGoodsFilter& filter) const {
    // The setting limits a return to goods bought from its supplier.
    const QString ct = login().cs_ct;
    // Off is spelled "0" or "False", matched exactly; with another value, an empty one included,
    // the supplier limit applies.
    if (ct == QLatin1String("0") || ct == QLatin1String("False")) return;
    filter.boughtFromSupplierSn = target_.partnerSn;
}

void PurchaseReturnGoodsPicker::pickGoods(const QString& goodsSn) {
    LoginState& s = login();
    // The goods' stock over all warehouses decides, as whole units.
    const int stock = int(goodsStock(goodsSn));
    // Both settings have to agree: with cs_cbjs at "1", goods without stock are refused even when
    // cs_kc is on.
    const bool withoutStock = isOn(s.cs_kc) && s.cs_cbjs != QLatin1String("1");
    // A stock of 0.6 was cut to 0 above and is refused like a negative one; 1.5 passes as 1.
    if (stock <= 0 && !withoutStock) {
        msg::info(QStringLiteral("库存为零不能退货！"));
        return;
    }
    PurchaseReturnLineDialog::open(target_, goodsSn);
}

void PurchaseReturnGoodsPicker::modifyChosen(qint64 id) { PurchaseReturnLineEditDialog::openPickedRow(target_, id); }

void PurchaseReturnGoodsPicker::commitChosen() { addPickedToReturn(*target_.draft); }

void PurchaseReturnGoodsPicker::afterCommit() {
    // The callback may be empty, and calling an empty std::function throws.
    if (added_) added_();
}

}  // namespace jxc

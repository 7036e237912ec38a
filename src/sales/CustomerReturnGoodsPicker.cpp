/*
 * Fits the shared goods picker to a customer return. openFor hands over the return as a
 * DocumentTarget together with a callback. The goods list takes its warehouse and customer from
 * that target, picks and changes go through the return's line dialogs, and commitChosen adds the
 * staged rows to the target's draft, after which the callback lets the opener show them.
 */
#include "sales/CustomerReturnGoodsPicker.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/sales/CustomerReturnQueries.h"
#include "sales/CustomerReturnLines.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QPushButton>

namespace jxc {

CustomerReturnGoodsPicker::CustomerReturnGoodsPicker(QWidget* parent)
    : GoodsPicker(QStringLiteral("增加商品(销售退货)"), parent) {
    setPriceColumn(QStringLiteral("g_sj"), QStringLiteral("预设售价"));
    setChosenColumns(
        {GridColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), GridColumn::Text, QString(), false, false,
                    220),
         GridColumn(QStringLiteral("dw_name"), QStringLiteral("单位")),
         GridColumn(QStringLiteral("ts_dj"), QStringLiteral("价格"), GridColumn::Money, QStringLiteral(",0.00;-,0.00")),
         GridColumn(QStringLiteral("ts_sl"), QStringLiteral("数量"), GridColumn::Quantity),
         GridColumn(QStringLiteral("ts_zje"), QStringLiteral("总金额"), GridColumn::Money,
                    QStringLiteral(",0.00;-,0.00"), true),
         GridColumn(QStringLiteral("g_xlh"), QStringLiteral("序列号"), GridColumn::Text, QString(), false, false,
                    200)});
    // The list is always the warehouse's goods that were sold; no goods are created here.
    chkCk->hide();
    chkGhs->hide();
    btnNew->hide();
    btnSele->setText(QStringLiteral("加入所选商品(F8)"));
    btnSele->setToolTip(QStringLiteral("把左侧选中的的商品添加到当前的退货单据上!\n快捷键 F8"));
}

void CustomerReturnGoodsPicker::openFor(const DocumentTarget& target, std::function<void()> added) {
    // Target and callback are handed over at each opening, so that the list and the commit work
    // for the return that asked and not for an earlier one.
    WindowRegistry::open<CustomerReturnGoodsPicker>(QStringLiteral("TF_Xsth_Add"), [&](CustomerReturnGoodsPicker& p) {
        p.target_ = target;
        p.added_ = std::move(added);
    });
}

std::optional<WindowedRows> CustomerReturnGoodsPicker::goodsListWindow(int page, const QString& classSn) const {
    return returnquery::soldGoodsWindow(page, classSn, warehouseSn(), isOn(login().cs_xt), partnerSn());
}

void CustomerReturnGoodsPicker::pickGoods(const QString& goodsSn) {
    // Without a current list the stock text stays empty, and the line dialog then reads the stock
    // of the return's warehouse itself.
    Grid* g = currentList();
    CustomerReturnAddLineDialog::open(target_, goodsSn, g ? g->currentText(QStringLiteral("kc_sl")) : QString());
}

// `true` marks the id as that of a staged row, not of a draft line.
void CustomerReturnGoodsPicker::modifyChosen(qint64 id) { CustomerReturnEditLineDialog::open(target_, true, id); }

void CustomerReturnGoodsPicker::commitChosen() { returnquery::addChosenLines(*target_.draft); }

void CustomerReturnGoodsPicker::afterCommit() {
    if (added_) added_();
}

}  // namespace jxc

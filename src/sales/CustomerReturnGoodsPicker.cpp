#include "sales/CustomerReturnGoodsPicker.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "engine/sales/CustomerReturnQueries.h"
#include "sales/CustomerReturnLines.h"
#include "sales/CustomerReturnWindow.h"
#include "ui/CodeCombo.h"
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

QString CustomerReturnGoodsPicker::warehouseSn() const {
    CustomerReturnWindow* w = returnWindow();
    return w ? w->comCk->currentCode() : QString();
}

QString CustomerReturnGoodsPicker::partnerSn() const {
    CustomerReturnWindow* w = returnWindow();
    return w ? w->customerSn() : QString();
}

bool CustomerReturnGoodsPicker::goodsListRows(int page, const QString& classSn, Rows* rows) const {
    *rows = returnquery::soldGoodsList(page, classSn, warehouseSn(), isOn(login().cs_xt), partnerSn());
    return true;
}

void CustomerReturnGoodsPicker::pickGoods(const QString& goodsSn) {
    Grid* g = currentList();
    CustomerReturnAddLineDialog::open(goodsSn, g ? g->currentText(QStringLiteral("kc_sl")) : QString());
}

void CustomerReturnGoodsPicker::modifyChosen(qint64 id) { CustomerReturnEditLineDialog::open(true, id); }

void CustomerReturnGoodsPicker::commitChosen() {
    CustomerReturnWindow* w = returnWindow();
    if (!w) return;
    returnquery::addChosenLines(w->number(), login().operatorName);
}

void CustomerReturnGoodsPicker::afterCommit() {
    if (CustomerReturnWindow* w = returnWindow()) {
        w->refreshLines();
        w->comUser->setFocus();
    }
}

}  // namespace jxc

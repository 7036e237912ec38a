/*
 * Picks goods for a customer return from those that were sold before and have a stock row in the
 * return's warehouse. Warehouse, customer and document number come from the open return window.
 * Picking and changing a line run in modal dialogs that get their input through fields of the
 * shared LoginState, set just before the dialog opens. On commit the operator's chosen lines are
 * copied from jxc_tempspxf into the return, whose window then reloads them.
 */
#include "sales/SalesReturnAdd.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "sales/SalesReturn.h"
#include "ui/CodeCombo.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QPushButton>

namespace jxc {

TF_Xsth_Add::TF_Xsth_Add(QWidget* parent) : GoodsPicker(QStringLiteral("增加商品(销售退货)"), parent) {
    setPriceColumn(QStringLiteral("g_sj"), QStringLiteral("预设售价"));
    setChosenColumns({GridColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), GridColumn::Text, QString(), false,
                                 false, 220),
                      GridColumn(QStringLiteral("dw_name"), QStringLiteral("单位")),
                      GridColumn(QStringLiteral("ts_dj"), QStringLiteral("价格"), GridColumn::Money,
                                 QStringLiteral(",0.00;-,0.00")),
                      GridColumn(QStringLiteral("ts_sl"), QStringLiteral("数量"), GridColumn::Quantity),
                      GridColumn(QStringLiteral("ts_zje"), QStringLiteral("总金额"), GridColumn::Money,
                                 QStringLiteral(",0.00;-,0.00"), true),
                      GridColumn(QStringLiteral("g_xlh"), QStringLiteral("序列号"), GridColumn::Text, QString(), false,
                                 false, 200)});
    // The list is always the warehouse's goods that were sold; no goods are created here.
    chkCk->hide();
    chkGhs->hide();
    btnNew->hide();
    btnSele->setText(QStringLiteral("加入所选商品(F8)"));
    btnSele->setToolTip(QStringLiteral("把左侧选中的的商品添加到当前的退货单据上!\n快捷键 F8"));
}

// Gives an empty code when no return window is open, as partnerSn does for the customer.
QString TF_Xsth_Add::warehouseSn() const {
    TF_Xsth* w = returnWindow();
    return w ? w->comCk->currentCode() : QString();
}

QString TF_Xsth_Add::partnerSn() const {
    TF_Xsth* w = returnWindow();
    return w ? w->customerSn() : QString();
}

// The `in` subquery lists a goods once however often it was sold. Stock quantity isn't tested, so
// goods at zero still appear.
bool TF_Xsth_Add::goodsListQuery(int page, const QString& classSn, QString* sql, QVariantList* params) const {
    const bool ownCustomer = isOn(login().cs_xt);
    *sql = QStringLiteral("select a.*,k.kc_sl from jxc_goods a,jxc_kcsp k where a.g_sn=k.g_sn and k.ck_sn=? and "
                          "a.g_sn<>'00000000' and a.g_sn in (select c.g_sn from jxc_lsxssp c,jxc_lsxsd d where "
                          "c.gl_djh=d.gl_djh");
    *params << warehouseSn();
    // The customer condition belongs inside the subquery, so its bracket is closed afterwards.
    // Parameters must follow the placeholders: with this setting on, page 1 binds warehouse,
    // customer, class; with it off, other pages bind the warehouse alone.
    if (ownCustomer) {
        *sql += QStringLiteral(" and d.kh_sn=?");
        *params << partnerSn();
    }
    *sql += QLatin1Char(')');
    if (page == 1) {
        *sql += QStringLiteral(" and a.g_jy=0 and a.gc_sn=? order by a.g_xspl desc,a.id");
        *params << classSn;
    } else {
        *sql += QStringLiteral(" order by a.id");
    }
    return true;
}

void TF_Xsth_Add::pickGoods(const QString& goodsSn) {
    LoginState& s = login();
    s.currentGoodsSn = goodsSn;
    Grid* g = currentList();
    // Carries the stock quantity of the selected row to the dialog, whatever the field's name
    // suggests.
    s.differenceMode = g ? g->currentText(QStringLiteral("kc_sl")) : QString();
    s.lineCallerMode = QStringLiteral("xsth_add");
    WindowRegistry::showModal(QStringLiteral("TF_Xsth_Sele"));
    if (!WindowRegistry::testMode()) s.lineCallerMode.clear();
}

void TF_Xsth_Add::modifyChosen(qint64 id) {
    LoginState& s = login();
    s.lineEditMode = QStringLiteral("xsth_add");
    // Here the field holds the id of the chosen line as text, so 42 travels as "42"; it is cleared
    // afterwards so no later dialog takes it for its own.
    s.payingDocumentNo = QString::number(id);
    WindowRegistry::showModal(QStringLiteral("TF_Xsth_Modi"));
    if (!WindowRegistry::testMode()) {
        s.lineEditMode.clear();
        s.payingDocumentNo.clear();
    }
}

void TF_Xsth_Add::commitChosen() {
    TF_Xsth* w = returnWindow();
    if (!w) return;
    // One statement copies the lines in the order they were chosen. The a_name condition keeps out
    // lines other operators are collecting in the same table, and ts_zje fills both th_zje and
    // th_zhje.
    execSQL(QStringLiteral("insert into jxc_xsthsp (gl_djh,th_dj,th_sl,th_zje,th_dzl,th_zhje,g_sn,a_name,g_xlh) "
                           "select ?,ts_dj,ts_sl,ts_zje,ts_dzl,ts_zje,g_sn,a_name,g_xlh from jxc_tempspxf where a_name=? "
                           "order by id"),
            {w->number(), login().operatorName});
}

void TF_Xsth_Add::afterCommit() {
    if (TF_Xsth* w = returnWindow()) {
        w->refreshLines();
        w->comUser->setFocus();
    }
}

}  // namespace jxc

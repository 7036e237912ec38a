/*
 * Lets the operator gather goods for a purchase receipt and then copies them all to the document.
 * A goods picked from a list goes to TF_Cgjh_Sele, whose storeLine() keeps it as a row of
 * jxc_tempspxf under the operator's name; commitChosen() later copies those rows to the receipt
 * lines. The windows pass their arguments through the shared login state, so a mode, goods number
 * or row id has to be set before the modal window that reads it is shown.
 */
#include "purchasing/CgjhAdd.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "purchasing/Cgjh.h"
#include "purchasing/CgjhLines.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>

namespace jxc {

namespace {

GridColumn column(const char* field, const char* caption, GridColumn::Kind kind = GridColumn::Text, int width = 0) {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption), kind);
    c.width = width;
    if (kind == GridColumn::Money) c.displayFormat = QStringLiteral(",0.00;-,0.00");
    return c;
}

}  // namespace

TF_Cgjh_Add::TF_Cgjh_Add(QWidget* parent) : GoodsPicker(QStringLiteral("增加商品(采购进货)"), parent) {
    cxGridRecent = new Grid(this);
    GridColumn code = column("g_sn", "商品编号", GridColumn::Text, 90);
    code.footerCount = true;
    cxGridRecent->setColumns({code, column("name", "商品名称", GridColumn::Text, 200),
                              column("sl", "数量", GridColumn::Quantity), column("dj", "单价", GridColumn::Money),
                              column("dwname", "单位"), column("ggname", "规格"), column("colorname", "颜色"),
                              column("kdrq", "进货日期")});
    // jm has no column of its own but is filtered on, so loadRecent() has to keep selecting it.
    cxGridRecent->setFilterFields({QStringLiteral("g_sn"), QStringLiteral("name"), QStringLiteral("jm")});
    addListPage(cxGridRecent, QStringLiteral("最近进货"), [this](bool byFrequency) { loadRecent(byFrequency); });
}

// Each maximum is taken on its own: rows of 10 pieces at 5.00 and 2 pieces at 6.00 show quantity
// 10 and price 6.00. Sorting by frequency counts rows within the same 100 and settles ties by
// goods number.
void TF_Cgjh_Add::loadRecent(bool byFrequency) {
    // The goods of the last 100 purchase ledger rows, with the highest price, quantity and date among them.
    cxGridRecent->setRows(openSelect(
        QStringLiteral("select g_sn,max(g_name) as name,max(g_jm) as jm,max(dw_name) as dwname,max(gg_name) as ggname,"
                       "max(color_name) as colorname,max(gl_kdrq) as kdrq,max(gl_dj) as dj,max(gl_sl) as sl,"
                       "count(*) as cgpl from (select g_sn,g_name,g_jm,dw_name,gg_name,color_name,gl_kdrq,gl_dj,gl_sl "
                       "from jxc_goodslist where gl_flag='cj' and g_sn<>'00000000' order by id desc limit 100) t "
                       "group by g_sn order by ") +
        (byFrequency ? QStringLiteral("count(*) desc,g_sn") : QStringLiteral("g_sn"))));
}

QString TF_Cgjh_Add::warehouseSn() const { return receiptWarehouseSn(); }

QString TF_Cgjh_Add::partnerSn() const { return login().currentSupplierSn; }

// partnerSearchText serves here as a flag, not as a search text: "all" makes
// TF_Cgjh_Sele::FormActivate() ask getStockQtyAll() for the stock, empty makes it ask
// getStockQty().
void TF_Cgjh_Add::pickGoods(const QString& goodsSn) {
    LoginState& s = login();
    s.lineCallerMode = QStringLiteral("cgjh_add");
    s.currentGoodsSn = goodsSn;
    s.partnerSearchText = chkCk->isChecked() ? QString() : QStringLiteral("all");
    WindowRegistry::showModal(QStringLiteral("TF_Cgjh_Sele"));
    s.partnerSearchText.clear();
}

// payingDocumentNo carries the id of the scratch row. callerMode tells TF_Cgjh_Modi to look in
// jxc_tempspxf; it is cleared afterwards because any other value makes that dialog edit a line in
// jxc_shsp.
void TF_Cgjh_Add::modifyChosen(qint64 id) {
    LoginState& s = login();
    s.callerMode = QStringLiteral("cgjh_add");
    s.payingDocumentNo = QString::number(id);
    WindowRegistry::showModal(QStringLiteral("TF_Cgjh_Modi"));
    s.callerMode.clear();
}

void TF_Cgjh_Add::addNewGoods() {
    if (!WindowRegistry::isRegistered(QStringLiteral("TF_Cgjh_Goods_Add"))) return;
    login().lineCallerMode = QStringLiteral("cgjh_add");
    WindowRegistry::showModal(QStringLiteral("TF_Cgjh_Goods_Add"));
}

void TF_Cgjh_Add::commitChosen() {
    const LoginState& s = login();
    if (s.lineEditMode == QLatin1String("2")) {
        auto* w = WindowRegistry::windowAs<TF_Cgjh>(QStringLiteral("TF_Cgjh"));
        const QString pending = w ? w->currentPendingNumber() : QString();
        // Ordering by id keeps the lines in the order in which they were picked.
        execSQL(QStringLiteral("insert into jxc_shsp (gl_djh,sh_dj,sh_sl,sh_zje,g_sn,a_name,sh_dzl,sh_zhje,g_xlh) "
                               "select ?,ts_dj,ts_sl,ts_zje,g_sn,a_name,0,0,g_xlh from jxc_tempspxf where a_name=? "
                               "order by id"),
                {pending, s.operatorName});
        // The payable is summed again over all lines of the receipt, so lines it had before count
        // too; coalesce gives 0 when there are none.
        execSQL(QStringLiteral("update jxc_shdj set sh_yfje=(select coalesce(round(sum(sh_zje),4),0) from jxc_shsp "
                               "where gl_djh=?) where gl_djh=?"),
                {pending, pending});
    } else {
        execSQL(QStringLiteral("insert into jxc_jhsp (j_sn,jh_dj,jh_sl,jh_zje,g_sn,a_name,g_xlh) "
                               "select ?,ts_dj,ts_sl,ts_zje,g_sn,a_name,g_xlh from jxc_tempspxf where a_name=? order by id"),
                {receiptNumber(), s.operatorName});
    }
}

}  // namespace jxc

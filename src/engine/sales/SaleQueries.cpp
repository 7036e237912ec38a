/*
 * Holds the lookups of the sales desk (customers, goods, stock, quotations, posted and pending
 * sales) and the editing of lines that are not posted yet. Such lines sit in one of two tables:
 * staged ones in jxc_tempspxf, kept per operator, and pending ones in jxc_shsp under their
 * document number. editableSaleLine and storeSaleLine serve both through SaleLinePlace, and
 * addStagedLinesToPendingSale copies from the first to the second. The functions here that write
 * to jxc_shsp finish with updatePendingReceivable in the same transaction, so the pending header's
 * total keeps step with its lines.
 */
#include "engine/sales/SaleQueries.h"

#include "datalayer/Money.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"
#include "engine/documents/RecentPartners.h"
#include "engine/sales/SalePosting.h"

namespace jxc {

namespace {

// A contains-pattern compared with lower(column): case never matters.

std::optional<double> firstNumber(const QString& sql, const SqlParams& params) {
    const Rows r = openSelect(sql, params);
    // No row and a NULL value both come back as nullopt, so a caller can tell a missing price or
    // cost from a real 0.
    if (r.isEmpty() || r.value(0, 0).isNull()) return std::nullopt;
    return toNumber(r.text(0, 0));
}

}  // namespace

// The latest sales document of each customer is worked out once in the materialized part, then
// used for both the filter and the sort. Customers without one drop out, as do those whose
// kh_forbid is not 0.
Rows recentCustomers() {
    return openSelect(QStringLiteral("with b as materialized (select a.*,") +
                      latestDocumentSql(QStringLiteral("a.kh_sn"), LedgerKind::Sales) +
                      QStringLiteral(" as djh from jxc_khxx a where a.kh_forbid=0) select b.* from b where b.djh is "
                                     "not null order by b.djh desc,b.id"));
}

// Should a code occur twice, the row with the lowest id wins; the single-row lookups of goods,
// warehouse and stock cost settle it the same way.
Rows customerRow(const QString& customerSn) {
    return openSelect(QStringLiteral("select * from jxc_khxx where kh_sn=? order by id limit 1"), {customerSn});
}

SaleGoods saleGoods(const QString& goodsSn) {
    const Rows g = openSelect(
        QStringLiteral("select g_sj,g_jj,g_kc,g_scjj,g_pjjj from jxc_goods where g_sn=? order by id limit 1"),
        {goodsSn});
    SaleGoods f;
    f.retailPrice = g.number(0, QStringLiteral("g_sj"));
    f.purchasePrice = g.number(0, QStringLiteral("g_jj"));
    f.stock = g.number(0, QStringLiteral("g_kc"));
    // The stock is kept as the column's text beside the number, so it can be shown without
    // reformatting.
    f.stockText = g.text(0, QStringLiteral("g_kc"));
    f.lastPurchasePrice = g.number(0, QStringLiteral("g_scjj"));
    f.averagePurchasePrice = g.number(0, QStringLiteral("g_pjjj"));
    return f;
}

QString warehouseName(const QString& warehouseSn) {
    return getFieldValue(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=? order by id limit 1"),
                         {warehouseSn});
}

// Empty when the warehouse has no stock row for the goods or the row has no cost, which is not the
// same as a cost of 0.
std::optional<double> warehouseStockCost(const QString& goodsSn, const QString& warehouseSn) {
    return firstNumber(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1"),
                       {goodsSn, warehouseSn});
}

// The column sj is the price after the rate: 50 at 0.9 gives 45. A line whose goods record is gone
// is left out by the join.
Rows saleLines(const QString& number, const QString& operatorName) {
    return openSelect(QStringLiteral("select a.*,a.ls_dj*a.ls_dzl as sj,b.g_name,b.dw_name,b.gg_name,b.color_name "
                                     "from jxc_lsxssp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? and "
                                     "(a.a_name=? or ?='') order by a.id"),
                      {number, operatorName, operatorName});
}

// This is the header's amount after booking, so a sale of 100 settled with a discount of 10 gives
// 90. An unknown number gives 0 as well; salePosted tells the two apart.
double postedSaleReceivable(const QString& number) {
    return firstNumber(QStringLiteral("select ls_yfje from jxc_lsxsd where gl_djh=? order by id limit 1"), {number})
        .value_or(0);
}

// Looks at posted headers only: the number of a sale still pending stands in jxc_shdj and answers
// false here.
bool salePosted(const QString& number) {
    return !openSelect(QStringLiteral("select 1 from jxc_lsxsd where gl_djh=?"), {number}).isEmpty();
}

// The left joins keep the header even when its customer, warehouse or staff member has been
// deleted; the name is then NULL.
Rows postedSaleHeader(const QString& number) {
    return openSelect(QStringLiteral("select a.*,b.kh_name,c.ck_name,d.u_name from jxc_lsxsd a left join jxc_khxx b "
                                     "on a.kh_sn=b.kh_sn left join jxc_ckxx c on a.ck_sn=c.ck_sn left join "
                                     "jxc_user d on a.u_sn=d.u_sn where a.gl_djh=? order by a.id limit 1"),
                      {number});
}

// jxc_lsxssp also holds the lines of sales still being entered. Joining the posted header leaves
// those out, since they have no row in jxc_lsxsd yet.
Rows goodsSalesHistory(const QString& goodsSn) {
    return openSelect(QStringLiteral("select b.ls_xsrq,a.* from jxc_lsxssp a,jxc_lsxsd b where a.gl_djh=b.gl_djh and "
                                     "a.g_sn=? order by a.id desc"),
                      {goodsSn});
}

// With anyCustomer the last parameter is 1, which makes the bracket true for each row, so
// customerSn no longer matters.
Rows goodsQuotations(const QString& goodsSn, const QString& customerSn, bool anyCustomer) {
    return openSelect(QStringLiteral("select a.*,b.g_jj,b.g_sj,c.u_name from jxc_khbj a left join jxc_goods b on "
                                     "a.g_sn=b.g_sn left join jxc_user c on a.u_sn=c.u_sn where a.g_sn=? and "
                                     "(a.kh_sn=? or ?=1) order by a.id"),
                      {goodsSn, customerSn, anyCustomer ? 1 : 0});
}

// Unlike goodsQuotations this joins the goods strictly, so a quotation for goods that no longer
// exist is not listed.
Rows customerQuotations(const QString& customerSn) {
    return openSelect(QStringLiteral("select a.id,a.kb_bjrq,a.kb_bj,a.kb_note,b.g_sn,b.g_name,b.dw_name,b.gg_name,"
                                     "b.color_name,b.g_jj,b.g_sj from jxc_khbj a,jxc_goods b where a.g_sn=b.g_sn and "
                                     "a.kh_sn=? order by a.id"),
                      {customerSn});
}

std::optional<double> quotedPrice(qint64 id) {
    return firstNumber(QStringLiteral("select kb_bj from jxc_khbj where id=?"), {id});
}

// Takes the 100 newest ledger rows of the kind and then groups them by goods, so 100 rows over 30
// goods give at most 30 results. The discount goods are excluded before the limit so that they use
// up none of the 100. Goods without a stock row in the warehouse drop out, and the order follows
// the purchase or sale counter, not the date.
Rows recentlyMovedGoods(bool purchases, const QString& warehouseSn) {
    return openSelect(
        QStringLiteral("select a.g_sn,a.g_name,a.g_jm,a.dw_name,a.gg_name,a.color_name,a.g_kc,k.kc_sl,t.gl_kdrq,a.") +
            (purchases ? QStringLiteral("g_cgpl") : QStringLiteral("g_xspl")) +
            QStringLiteral(" as pl from (select g_sn,max(gl_kdrq) as gl_kdrq from (select g_sn,gl_kdrq from "
                           "jxc_goodslist where gl_flag=? and g_sn<>? order by id desc limit 100) r "
                           "group by g_sn) t,jxc_goods a,jxc_kcsp k where t.g_sn=a.g_sn and k.g_sn=a.g_sn and "
                           "k.ck_sn=? order by pl desc,a.g_sn"),
        {purchases ? QStringLiteral("cj") : QStringLiteral("xs"), QString::fromLatin1(kDiscountGoodsSn), warehouseSn});
}

Rows pendingSales(const QString& customer, const QString& key) {
    QVariantList params;
    // Both calls append to the same params, so the customer condition has to be built first and
    // also stand first in the SQL; swapping one without the other would bind the texts to the
    // wrong columns.
    const QString c = foldedContains(
        {QStringLiteral("b.kh_name"), QStringLiteral("b.kh_sn"), QStringLiteral("b.kh_jm")}, customer, &params);
    const QString k = foldedContains({QStringLiteral("a.gl_djh"), QStringLiteral("c.ck_name"),
                                      QStringLiteral("c.ck_sn"), QStringLiteral("a.sh_note")},
                                     key, &params);
    // For a sale, ghs_sn in jxc_shdj holds the customer's code, hence the join with kh_sn. wfje is
    // what is still unpaid: 100 receivable and 80 received give 20.
    return openSelect(QStringLiteral("select a.*,a.sh_yfje-a.sh_sfje as wfje,case when a.sh_djzt=0 then '未审核' else "
                                     "'已审核' end as status,b.kh_name,c.ck_name,d.u_name from jxc_shdj a,jxc_khxx b,"
                                     "jxc_ckxx c,jxc_user d where a.ghs_sn=b.kh_sn and a.ck_sn=c.ck_sn and "
                                     "a.u_sn=d.u_sn and a.sh_flag='xs' and a.sh_djzt=0 and ") +
                          c + QStringLiteral(" and ") + k + QStringLiteral(" order by a.id desc"),
                      params);
}

Rows pendingSaleLines(const QString& number) {
    return openSelect(QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,b.g_bz from "
                                     "jxc_shsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id"),
                      {number});
}

// Gives the pending columns the ls_ names that saleLines returns, sj included, so a layout made
// for those names can print either.
Rows pendingSalePrintLines(const QString& number) {
    return openSelect(QStringLiteral("select a.g_sn,a.a_name,a.gl_djh,a.sh_dj as ls_dj,a.sh_sl as ls_sl,"
                                     "a.sh_zje as ls_zje,a.sh_dzl as ls_dzl,a.sh_zhje as ls_zhje,"
                                     "a.sh_dj*a.sh_dzl as sj,b.g_name,b.dw_name,b.gg_name,b.color_name "
                                     "from jxc_shsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id"),
                      {number});
}

// Has no condition on sh_djzt, so the header is found after the audit too. The left joins keep it
// when a linked record is gone.
Rows pendingSaleHeader(const QString& number) {
    return openSelect(QStringLiteral("select a.*,b.kh_name,b.kh_lxr,b.kh_tele,b.kh_address,c.ck_name,d.u_name "
                                     "from jxc_shdj a left join jxc_khxx b on a.ghs_sn=b.kh_sn left join "
                                     "jxc_ckxx c on a.ck_sn=c.ck_sn left join jxc_user d on a.u_sn=d.u_sn "
                                     "where a.gl_djh=? and a.sh_flag='xs' order by a.id"),
                      {number});
}

// Lists each receipt in jxc_jhd, newest first, with the unpaid rest as wfje; no date or status
// narrows it.
Rows receiptsToImport() {
    return openSelect(
        QStringLiteral("select a.*,a.j_yfje-a.j_sfje as wfje,b.ghs_name,b.ghs_jm,c.ck_name,d.u_name from "
                       "jxc_jhd a left join jxc_ghsxx b on a.ghs_sn=b.ghs_sn left join jxc_ckxx c on "
                       "a.ck_sn=c.ck_sn left join jxc_user d on a.u_sn=d.u_sn order by a.id desc"));
}

// Returned in the order they were staged. The stored ts_zje is not read, because a DraftLine gives
// its own amount().
QList<DraftLine> stagedSaleLines(const QString& operatorName) {
    const Rows r = openSelect(QStringLiteral("select id,g_sn,ts_dj,ts_dzl,ts_sl,g_xlh from jxc_tempspxf where a_name=? "
                                             "order by id"),
                              {operatorName});
    QList<DraftLine> lines;
    for (int i = 0; i < r.count(); ++i) {
        DraftLine l;
        l.goodsSn = r.text(i, QStringLiteral("g_sn"));
        l.price = r.number(i, QStringLiteral("ts_dj"));
        l.rate = r.number(i, QStringLiteral("ts_dzl"));
        l.quantity = r.number(i, QStringLiteral("ts_sl"));
        l.serials = r.text(i, QStringLiteral("g_xlh"));
        lines << l;
    }
    return lines;
}

// The amount is stored along with the price, quantity and rate, which lets
// addStagedLinesToPendingSale copy it without calculating again.
void stageSaleLine(const QString& operatorName, const DraftLine& line) {
    execSQL(
        QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,a_name,g_xlh) values (?,?,?,?,?,?,?)"),
        {line.goodsSn, line.price, line.quantity, line.amount(), line.rate, operatorName, line.serials});
}

// The staged amount fills both sh_zje and sh_zhje. The staged rows are copied, not moved, so
// calling this twice adds them twice unless they are cleared in between.
void addStagedLinesToPendingSale(const QString& number, const QString& operatorName) {
    Transaction tx;
    execSQL(QStringLiteral("insert into jxc_shsp (gl_djh,sh_dj,sh_sl,sh_zje,g_sn,a_name,sh_dzl,sh_zhje,g_xlh) "
                           "select ?,ts_dj,ts_sl,ts_zje,g_sn,a_name,ts_dzl,ts_zje,g_xlh from jxc_tempspxf "
                           "where a_name=? order by id"),
            {number, operatorName});
    // Has to follow the insert, as the total is summed from the lines now in jxc_shsp.
    updatePendingReceivable(number);
    tx.commit();
}

// A line that is not found comes back as a default DraftLine without goods code. warehouseSn is
// written only for a pending line and may be null; for a staged one it stays as the caller left
// it.
DraftLine editableSaleLine(SaleLinePlace place, qint64 id, const QString& operatorName, QString* warehouseSn) {
    Rows r;
    switch (place) {
        case SaleLinePlace::Staged:
            // Both queries name their columns dj, dzl and sl, so one block below can read either
            // result. A staged line also has to belong to the operator.
            r = openSelect(QStringLiteral("select g_sn,ts_dj as dj,ts_dzl as dzl,ts_sl as sl,g_xlh from jxc_tempspxf "
                                          "where id=? and a_name=?"),
                           {id, operatorName});
            break;
        case SaleLinePlace::Pending:
            // If several headers shared the number, the left join would repeat the line; the order
            // and limit settle on the header with the lowest id.
            r = openSelect(
                QStringLiteral("select a.g_sn,a.sh_dj as dj,a.sh_dzl as dzl,a.sh_sl as sl,a.g_xlh,b.ck_sn from "
                               "jxc_shsp a left join jxc_shdj b on a.gl_djh=b.gl_djh where a.id=? "
                               "order by b.id limit 1"),
                {id});
            if (warehouseSn) *warehouseSn = r.text(0, QStringLiteral("ck_sn"));
            break;
    }
    DraftLine l;
    if (r.isEmpty()) return l;
    l.id = id;
    l.goodsSn = r.text(0, QStringLiteral("g_sn"));
    l.price = r.number(0, QStringLiteral("dj"));
    l.rate = r.number(0, QStringLiteral("dzl"));
    l.quantity = r.number(0, QStringLiteral("sl"));
    l.serials = r.text(0, QStringLiteral("g_xlh"));
    return l;
}

void storeSaleLine(SaleLinePlace place, qint64 id, const QString& operatorName, const DraftLine& line) {
    // Worked out once from the edited line, so the stored amount always matches the price, rate
    // and quantity written with it.
    const double amount = line.amount();
    switch (place) {
        case SaleLinePlace::Staged:
            // The operator is part of the condition, so an id staged by someone else changes
            // nothing.
            execSQL(QStringLiteral(
                        "update jxc_tempspxf set ts_dj=?,ts_sl=?,ts_zje=?,ts_dzl=?,g_xlh=? where id=? and a_name=?"),
                    {line.price, line.quantity, amount, line.rate, line.serials, id, operatorName});
            break;
        case SaleLinePlace::Pending: {
            // The pending sale's receivable changes with its line. A sale audited meanwhile (by the
            // other program too) keeps the lines it was audited with.
            Transaction tx;
            // The caller knows only the line's id, so the document number is looked up first. If
            // the line is gone, n is empty: nothing is refused, the update matches no row and no
            // total is recalculated.
            const Rows n = openSelect(QStringLiteral("select gl_djh from jxc_shsp where id=?"), {id});
            refuseIf(!n.isEmpty() && !anyRow(QStringLiteral("select 1 from jxc_shdj where gl_djh=? and sh_flag='xs' "
                                                            "and sh_djzt=0"),
                                             {n.text(0, 0)}),
                     QStringLiteral("单据%1已经审核过，不能修改！").arg(n.isEmpty() ? QString() : n.text(0, 0)));
            execSQL(
                QStringLiteral("update jxc_shsp set sh_dj=?,sh_sl=?,sh_zje=?,sh_dzl=?,sh_zhje=?,g_xlh=? where id=?"),
                {line.price, line.quantity, amount, line.rate, amount, line.serials, id});
            // After the update, so that the new amount is in the sum: lines of 40 and 60 with the
            // second changed to 50 bring the receivable from 100 to 90.
            if (!n.isEmpty()) updatePendingReceivable(n.text(0, 0));
            tx.commit();
            break;
        }
    }
}

}  // namespace jxc

/*
 * Builds the SQL behind customer returns and runs it, both for looking at saved returns and for
 * filling the one being entered. The list views take a shared filter, whose helper appends its
 * values to the parameter list, and turn the stored negative amounts positive. Lines reach a draft
 * from a whole sale, from one sale line, or from the operator's scratch rows in jxc_tempspxf.
 * Those three paths write inside a Transaction and check the draft's reservation first, so a draft
 * that lost its number gets no lines. Quantities are not checked here; that is left to the
 * posting.
 */
#include "engine/sales/CustomerReturnQueries.h"

#include "datalayer/Money.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/documents/PickerGoods.h"
#include "engine/documents/WindowedList.h"

namespace jxc::returnquery {

Rows returnLines(const QString& number) {
    return openSelect(QStringLiteral("select a.*,b.g_name,b.g_jm,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,"
                                     "b.g_bz,b.g_sptm from jxc_xsthsp a left join jxc_goods b on a.g_sn=b.g_sn "
                                     "where a.gl_djh=? order by a.id"),
                      {number});
}

// Headers store refund and payment negated, so the select negates them again: th_yfje -100 with
// th_sfje -60 gives yfje 100, sfje 60 and wfje 40, the part not yet paid out. The customer is an
// inner join, which drops a header whose customer row is gone, while a missing warehouse or staff
// member leaves the name empty.
Rows returnHeaders(const salesquery::DocFilter& f) {
    QVariantList params;
    const QString where =
        salesquery::documentConditions(f, params, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("th_xsrq"));
    return openSelect(
        QStringLiteral("select a.*,-a.th_yfje as yfje,-a.th_sfje as sfje,(-a.th_yfje)-(-a.th_sfje) as wfje,"
                       "0 as yhje,'销售退货' as gtype,b.kh_name,b.kh_jm,c.ck_name,d.u_name from jxc_xsthd a "
                       "join jxc_khxx b on a.kh_sn=b.kh_sn left join jxc_ckxx c on a.ck_sn=c.ck_sn "
                       "left join jxc_user d on a.u_sn=d.u_sn where 1=1") +
            where + QStringLiteral(" order by a.id desc"),
        params);
}

// Sums per goods first, then joins the goods' columns to the totals. The filter goes inside the
// subquery, before the grouping, so that lines outside it never enter a sum. Line quantities and
// amounts are stored positive and need no negation here. The plus before c.g_sn makes the group
// key an expression instead of the bare column, which keeps an index on it from steering the plan;
// the value is unchanged.
Rows returnedGoodsTotals(const salesquery::DocFilter& f) {
    QVariantList params;
    const QString where =
        salesquery::documentConditions(f, params, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("th_xsrq"));
    return openSelect(QStringLiteral("select g.g_sn,g.g_name,g.dw_name,g.g_kc,g.gg_name,g.color_name,g.g_sccs,g.g_bz,"
                                     "t.sl,t.zje from jxc_goods g,(select c.g_sn,sum(c.th_sl) as sl,sum(c.th_zje) as "
                                     "zje from jxc_xsthsp c,jxc_xsthd a,jxc_khxx b where c.gl_djh=a.gl_djh and "
                                     "a.kh_sn=b.kh_sn") +
                          where + QStringLiteral(" group by +c.g_sn) t where g.g_sn=t.g_sn order by g.id"),
                      params);
}

// Ledger rows of a return carry negated figures, so a stored gl_sl of -3 comes out as sl 3. The
// stored columns stay in the result beside the turned ones, through a.*.
Rows returnLedgerRows(const salesquery::DocFilter& f) {
    QVariantList params;
    const QString where = salesquery::ledgerConditions(f, params);
    return openSelect(QStringLiteral("select a.*,-a.gl_sl as sl,-a.gl_zje as zje from jxc_goodslist a where "
                                     "a.gl_flag='xt'") +
                          where + QStringLiteral(" order by a.id"),
                      params);
}

Rows goodsReturnRows(const QString& goodsSn) {
    return openSelect(QStringLiteral("select a.*,-a.gl_sl as sl,-a.gl_zje as zje from jxc_goodslist a where "
                                     "a.gl_flag='xt' and a.g_sn=? order by a.id"),
                      {goodsSn});
}

Rows returnHeader(const QString& number) {
    return openSelect(QStringLiteral("select a.*,c.ck_name,d.u_name from jxc_xsthd a left join jxc_ckxx c on "
                                     "a.ck_sn=c.ck_sn left join jxc_user d on a.u_sn=d.u_sn where a.gl_djh=? "
                                     "order by a.id limit 1"),
                      {number});
}

Rows saleForReturn(const QString& saleNumber) {
    return openSelect(QStringLiteral("select a.*,b.kh_name,c.ck_name,d.u_name from jxc_lsxsd a left join jxc_khxx b "
                                     "on a.kh_sn=b.kh_sn left join jxc_ckxx c on a.ck_sn=c.ck_sn left join "
                                     "jxc_user d on a.u_sn=d.u_sn where a.gl_djh=? order by a.id limit 1"),
                      {saleNumber});
}

// The inner join needs the sale's header: a line whose header is gone gives no row, and
// addSaleLine then leaves the draft's header alone.
Rows saleLineForReturn(qint64 saleLineId) {
    return openSelect(QStringLiteral("select a.*,b.kh_sn,b.ck_sn,c.kh_name from jxc_lsxssp a join jxc_lsxsd b on "
                                     "a.gl_djh=b.gl_djh left join jxc_khxx c on b.kh_sn=c.kh_sn where a.id=?"),
                      {saleLineId});
}

// Copies quantities and amounts as sold, without taking off what earlier returns took back. The
// sale line's id goes into th_lsid, so a line with id 51 and quantity 3 becomes a return line of 3
// pointing at 51, and checkReturnQuantities can compare the two. The source mark and the lines
// share one commit, so neither is kept without the other.
void addWholeSaleLines(DocumentDraft& draft, const QString& saleNumber) {
    Transaction tx;
    draft.requireReservation();
    // Kept with the draft: a return taken back after a crash is still the sale's whole return.
    draft.setSource(saleNumber, true);
    execSQL(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,th_dzl,th_zhje,a_name,g_xlh,"
                           "th_lsid) select ?,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,?,g_xlh,id from jxc_lsxssp "
                           "where gl_djh=? order by id"),
            {draft.number(), draft.operatorName(), saleNumber});
    tx.commit();
}

void addSaleLine(DocumentDraft& draft, qint64 saleLineId, const std::optional<DraftHeader>& shown) {
    Transaction tx;
    draft.requireReservation();
    // Counted before the insert, since afterwards the new line itself would make the count 1 and
    // the header would never be taken from the sale.
    const bool first = draft.lineCount() == 0;
    execSQL(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,th_dzl,th_zhje,a_name,g_xlh,"
                           "th_lsid) select ?,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,?,g_xlh,id from jxc_lsxssp "
                           "where id=?"),
            {draft.number(), draft.operatorName(), saleLineId});
    if (first) {
        // The first line makes the return its buyer's, into the warehouse it left: kept with the line,
        // so that a return taken back after a crash is still that customer's.
        const Rows l = saleLineForReturn(saleLineId);
        if (!l.isEmpty()) {
            // Starts from a full header and replaces three fields, so that whatever else the
            // window shows is kept. Lines added later leave customer and warehouse as they are.
            DraftHeader kept = shown ? *shown : draft.header().value_or(DraftHeader{});
            kept.partnerSn = l.text(0, QStringLiteral("kh_sn"));
            kept.partnerName = l.text(0, QStringLiteral("kh_name"));
            kept.warehouseSn = l.text(0, QStringLiteral("ck_sn"));
            draft.setHeader(kept);
        }
    }
    tx.commit();
}

// Parameters must be added in the order of their placeholders in the statement: warehouse, then
// customer, then class. That is why the page 1 conditions are appended last. Pages other than 1
// ignore classSn and set no order here.
WindowedRows soldGoodsWindow(int page, const QString& classSn, const QString& warehouseSn, bool ownCustomer,
                             const QString& customerSn) {
    WindowStatement s;
    s.columns = QStringLiteral("a.*,k.kc_sl");
    s.from = QStringLiteral("jxc_goods a,jxc_kcsp k where a.g_sn=k.g_sn and k.ck_sn=? and a.g_sn<>'00000000' and ");
    s.params << warehouseSn;
    if (ownCustomer) {
        // A class's goods each seek their own sale lines, fewer than the customer's sales; the list of
        // every class reads the customer's sales once a search, in its count, and keeps the keys for
        // its pages. A page reads its rows whole by its keys alone.
        s.from += page == 1 ? QStringLiteral(
                                  "exists (select 1 from jxc_lsxssp c cross join jxc_lsxsd d where "
                                  "c.g_sn=a.g_sn and d.gl_djh=c.gl_djh and d.kh_sn=?)")
                            : QStringLiteral(
                                  "a.g_sn in (select c.g_sn from jxc_lsxssp c,jxc_lsxsd d where "
                                  "c.gl_djh=d.gl_djh and d.kh_sn=?)");
        s.params << customerSn;
        // The customer condition is left out because the kept keys already satisfy it. The page
        // statement therefore has a single placeholder, the warehouse, and its own parameter list.
        s.pageFrom = QStringLiteral("jxc_goods a cross join jxc_kcsp k where a.g_sn=k.g_sn and k.ck_sn=?");
        s.pageParams << warehouseSn;
        s.keepKeys = page != 1;
    } else {
        // Each goods listed seeks its own sale lines: the whole sales ledger is never read.
        s.from += QStringLiteral(
            "exists (select 1 from jxc_lsxssp c where c.g_sn=a.g_sn and exists (select 1 from jxc_lsxsd d "
            "where d.gl_djh=c.gl_djh))");
    }
    if (page == 1) {
        s.from += QStringLiteral(" and a.g_jy=0 and a.gc_sn=?");
        s.params << classSn;
        s.order << WindowStatement::Order{QStringLiteral("a.g_xspl"), true};
    }
    return windowedGoodsList(s);
}

// These lines get no th_lsid, as the picker knows goods and not sale lines. They can be held only
// against what the customer bought of the goods in total, not against one sale line. The scratch
// amount fills both th_zje and th_zhje.
void addChosenLines(DocumentDraft& draft) {
    Transaction tx;
    draft.requireReservation();
    execSQL(
        QStringLiteral("insert into jxc_xsthsp (gl_djh,th_dj,th_sl,th_zje,th_dzl,th_zhje,g_sn,a_name,g_xlh) "
                       "select ?,ts_dj,ts_sl,ts_zje,ts_dzl,ts_zje,g_sn,a_name,g_xlh from jxc_tempspxf where a_name=? "
                       "order by id"),
        {draft.number(), draft.operatorName()});
    tx.commit();
}

void addChosenRow(const QString& goodsSn, double price, double quantity, const QString& serials,
                  const QString& operatorName) {
    execSQL(
        QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,a_name,g_xlh) values (?,?,?,?,1,?,?)"),
        {goodsSn, price, quantity, round4(price * quantity), operatorName, serials});
}

Rows chosenRow(qint64 id, const QString& operatorName) {
    return openSelect(
        QStringLiteral("select g_sn,ts_dj as dj,ts_sl as sl,g_xlh from jxc_tempspxf where id=? and a_name=?"),
        {id, operatorName});
}

// The amount is worked out again with the price and quantity, as addChosenLines copies it
// unchanged: price 2.5 and quantity 3 store 7.5. Matching a_name as well as the id keeps one
// operator from changing another's row.
void updateChosenRow(qint64 id, double price, double quantity, const QString& serials, const QString& operatorName) {
    execSQL(QStringLiteral("update jxc_tempspxf set ts_dj=?,ts_sl=?,ts_zje=?,g_xlh=? where id=? and a_name=?"),
            {price, quantity, round4(price * quantity), serials, id, operatorName});
}

}  // namespace jxc::returnquery

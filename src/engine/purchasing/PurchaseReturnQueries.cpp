/*
 * Reads posted returns and receipts for the search lists, and keeps an operator's picked goods in
 * jxc_tempspxf until addPickedToReturn copies them to jxc_thsp under the draft's number. Searches
 * that take a ReturnSearch bind their values to the `?` marks by position: the list `p` starts
 * with key pattern and dates in the order the statement names them, then filters() adds its own
 * values at the end. Its text must therefore follow the last mark already in the statement. Where
 * tables are joined with a plain `where`, a row without its partner in the other table drops out
 * of the result.
 */
#include "engine/purchasing/PurchaseReturnQueries.h"

#include "datalayer/Money.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/masterdata/PartnerService.h"

namespace jxc {

namespace {

// Case is folded by lower() in the statements, not here, so the pattern belongs next to `like
// lower(?) escape '\'`.
QString contains(const QString& text) { return containsPattern(text); }
// Year first and zero-padded, as in 2024-03-05, so that comparing the texts with >= and <= follows
// the order of the dates.
QString day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The warehouse and operator filters of a search on the columns of `prefix`.
QString filters(const ReturnSearch& s, const QString& prefix, QVariantList& params) {
    // `prefix` becomes part of the statement's text, so callers pass a fixed alias with its dot
    // ("a.") or an empty string for a single table; the values themselves are bound.
    QString sql;
    // The value is added in the same step as its mark. Adding one without the other would shift
    // each later value to the wrong mark.
    if (!s.warehouseSn.isEmpty()) {
        sql += QStringLiteral(" and ") + prefix + QStringLiteral("ck_sn=?");
        params << s.warehouseSn;
    }
    if (!s.operatorName.isEmpty()) {
        sql += QStringLiteral(" and ") + prefix + QStringLiteral("a_name=?");
        params << s.operatorName;
    }
    // With both filters empty this is an empty string and `params` is unchanged, so the caller's
    // statement runs as it stands.
    return sql;
}

}  // namespace

void addPickedToReturn(DocumentDraft& draft) {
    Transaction tx;
    // Checked inside the transaction that inserts the lines, and before the insert, so a refused
    // draft gets no lines.
    draft.requireReservation();
    // The first mark stamps the draft's number on each copied row. `order by id` hands the rows
    // over in picking order, and the line lists below sort by the new ids. The scratch rows are
    // copied, not moved: they are still there afterwards.
    execSQL(
        QStringLiteral("insert into jxc_thsp (gl_djh,th_dj,th_sl,th_zje,g_sn,a_name,g_xlh) "
                       "select ?,ts_dj,ts_sl,ts_zje,g_sn,a_name,g_xlh from jxc_tempspxf where a_name=? order by id"),
        {draft.number(), draft.operatorName()});
    tx.commit();
}

void addPickedReturnGoods(const QString& goodsSn, double price, double quantity, const QString& serials,
                          const QString& operatorName) {
    // The amount is rounded once, from the product of the unrounded inputs: 1.23456 x 3 = 3.70368
    // is stored as 3.7037. ts_dzl is 1 here, while importReceiptLines takes only rows with 0, so
    // it passes over these rows although both use the same scratch table.
    execSQL(
        QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,a_name,g_xlh) values (?,?,?,?,1,?,?)"),
        {goodsSn, round4(price), round4(quantity), round4(price * quantity), operatorName, serials});
}

void setPickedReturnGoods(qint64 id, double price, double quantity, const QString& serials,
                          const QString& operatorName) {
    // The operator is part of the condition: an id that belongs to another operator's row changes
    // nothing. The goods code is not updated, so choosing other goods needs a new row.
    execSQL(QStringLiteral("update jxc_tempspxf set ts_dj=?,ts_sl=?,ts_zje=?,g_xlh=? where id=? and a_name=?"),
            {round4(price), round4(quantity), round4(price * quantity), serials, id, operatorName});
}

double goodsStock(const QString& goodsSn) {
    // Reads the total kept on the goods row itself, with no sum over warehouses. If a code occurs
    // twice, the row with the lowest id counts.
    return toNumber(
        getFieldValue(QStringLiteral("select g_kc from jxc_goods where g_sn=? order by id limit 1"), {goodsSn}));
}

Rows returnHeader(const QString& number) {
    // Left joins, so the header is still found when its warehouse or staff row is gone; ck_name or
    // u_name is then null. An unknown number gives no rows.
    return openSelect(QStringLiteral("select a.*,b.ck_name,c.u_name from jxc_thd a left join jxc_ckxx b on "
                                     "a.ck_sn=b.ck_sn left join jxc_user c on a.u_sn=c.u_sn where a.gl_djh=? "
                                     "order by a.id limit 1"),
                      {number});
}

Rows returnPrintLines(const QString& number) {
    // The names come from the goods table as it is now, so a later renaming shows on a reprint,
    // and a line whose goods row is gone is not listed.
    return openSelect(QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sptm from "
                                     "jxc_thsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id"),
                      {number});
}

Rows returnsFound(const ReturnSearch& s) {
    const QString k = contains(s.key);
    // The key stands three times, for number, supplier name and short code, and the dates follow,
    // as in the statement below.
    QVariantList p{k, k, k, day(s.from), day(s.to)};
    const QString f = filters(s, QStringLiteral("a."), p);
    // The header amounts are negated for display: with th_yfje -100 and th_sfje -60 the row shows
    // yfje 100, sfje 60 and wfje 100 - 60 = 40. Unlike returnHeader, these joins leave out a
    // return whose supplier, warehouse or staff row is missing.
    return openSelect(
        QStringLiteral("select a.*,(-1*a.th_yfje)-(-1*a.th_sfje) as wfje,-1*a.th_yfje as yfje,-1*a.th_sfje "
                       "as sfje,b.ghs_name,b.ghs_jm,c.ck_name,d.u_name,'采购退货' as gtype,0 as yhje from "
                       "jxc_thd a,jxc_ghsxx b,jxc_ckxx c,jxc_user d where a.ghs_sn=b.ghs_sn and "
                       "a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and (lower(a.gl_djh) like lower(?) escape '\\' or "
                       "lower(b.ghs_name) like lower(?) escape '\\' or lower(b.ghs_jm) like lower(?) escape '\\') and "
                       "a.th_thrq>=? and a.th_thrq<=?") +
            f + QStringLiteral(" order by a.id desc"),
        p);
}

Rows returnedGoodsFound(const ReturnSearch& s) {
    const QString k = contains(s.key);
    // Dates first here, because the subselect tests the period before the key.
    QVariantList p{day(s.from), day(s.to), k, k, k};
    const QString f = filters(s, QStringLiteral("d."), p);
    // The filter text goes inside the subselect, ahead of `group by`, so it decides which returns
    // are summed: lines of 2 and 3 of the same goods give one row with sl 5. g_kc is the present
    // stock, whatever the period. The plus in `+c.g_sn` leaves the value alone but keeps an index
    // on that column from being used for the grouping.
    return openSelect(
        QStringLiteral("select a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.sl,"
                       "b.zje from jxc_goods a,(select c.g_sn,sum(c.th_sl) as sl,sum(c.th_zje) as zje from "
                       "jxc_thsp c,jxc_thd d,jxc_ghsxx e where c.gl_djh=d.gl_djh and d.ghs_sn=e.ghs_sn and "
                       "d.th_thrq>=? and d.th_thrq<=? and (lower(d.gl_djh) like lower(?) escape '\\' or "
                       "lower(e.ghs_name) like lower(?) escape '\\' or lower(e.ghs_jm) like lower(?) escape '\\')") +
            f + QStringLiteral(" group by +c.g_sn) b where a.g_sn=b.g_sn order by a.id"),
        p);
}

Rows returnLedgerFound(const ReturnSearch& s) {
    const QString k = contains(s.key);
    // Only two key marks: the ledger row has the supplier's name on it, and the short code is not
    // searched.
    QVariantList p{k, k, day(s.from), day(s.to)};
    // Empty prefix, as the statement reads one table without an alias.
    const QString f = filters(s, QString(), p);
    return openSelect(
        QStringLiteral("select *,(-1*gl_sl) as sl,(-1*gl_zje) as zje from jxc_goodslist where gl_flag='ct' "
                       "and (lower(gl_djh) like lower(?) escape '\\' or lower(ghs_name) like lower(?) escape '\\') and "
                       "gl_kdrq>=? and gl_kdrq<=?") +
            f + QStringLiteral(" order by id"),
        p);
}

Rows returnLines(const QString& number) {
    return openSelect(QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,b.g_bz from "
                                     "jxc_thsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id"),
                      {number});
}

Rows returnLedgerOfGoods(const QString& goodsSn) {
    // Takes no period, so the goods' whole return history is listed; a ledger quantity of -3 shows
    // as sl 3.
    return openSelect(
        QStringLiteral("select *,(-1*gl_sl) as sl,(-1*gl_zje) as zje from jxc_goodslist where gl_flag='ct' "
                       "and g_sn=? order by id"),
        {goodsSn});
}

Rows receiptsFound(const ReturnSearch& s) {
    const QString k = contains(s.key);
    QVariantList p{k, k, k, day(s.from), day(s.to)};
    const QString f = filters(s, QStringLiteral("a."), p);
    // Receipt amounts are used with the sign they are stored with, unlike those of returns:
    // payable 100 and paid 60 give wfje 40.
    return openSelect(
        QStringLiteral("select a.*,a.j_yfje-a.j_sfje as wfje,b.ghs_name,b.ghs_jm,c.ck_name,d.u_name,"
                       "'采购进货' as gtype from jxc_jhd a,jxc_ghsxx b,jxc_ckxx c,jxc_user d where "
                       "a.ghs_sn=b.ghs_sn and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and (lower(a.j_sn) like lower(?) "
                       "escape '\\' or lower(b.ghs_name) like lower(?) escape '\\' or lower(b.ghs_jm) like lower(?) "
                       "escape '\\') and a.j_jhrq>=? and a.j_jhrq<=?") +
            f + QStringLiteral(" order by a.id desc"),
        p);
}

Rows receivedGoodsFound(const ReturnSearch& s) {
    const QString k = contains(s.key);
    // Four key marks after the dates, since this search also tests the supplier's code; dropping
    // one would push the filters' values onto the wrong marks.
    QVariantList p{day(s.from), day(s.to), k, k, k, k};
    const QString f = filters(s, QStringLiteral("d."), p);
    return openSelect(
        QStringLiteral(
            "select a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.sl,"
            "b.zje from jxc_goods a,(select c.g_sn,sum(c.jh_sl) as sl,sum(c.jh_zje) as zje from "
            "jxc_jhsp c,jxc_jhd d,jxc_ghsxx e where c.j_sn=d.j_sn and d.ghs_sn=e.ghs_sn and "
            "d.j_jhrq>=? and d.j_jhrq<=? and (lower(d.j_sn) like lower(?) escape '\\' or lower(e.ghs_name) like "
            "lower(?) "
            "escape '\\' or lower(e.ghs_jm) like lower(?) escape '\\' or lower(e.ghs_sn) like lower(?) escape '\\')") +
            f + QStringLiteral(" group by +c.g_sn) b where a.g_sn=b.g_sn order by a.id"),
        p);
}

namespace {

// The receipt ledger rows' statement: `columns` of the rows, the search's rows in their order, or
// those of some ids (a page of the paged list). One statement for the whole rows, the paged
// list's index and its pages, so they keep to the same rows.
QString receiptLedgerSql(const QString& columns) {
    // Ends inside an open `where`, so callers can go on only with " and ..." or an order. The test
    // gl_djh<>'' drops rows with an empty number and also those with a null one, as a comparison
    // with null is not true.
    return QStringLiteral("select ") + columns +
           QStringLiteral(" from jxc_goodslist where gl_flag='cj' and gl_djh<>''");
}

Rows receiptLedgerRows(const QString& columns, const ReturnSearch& s) {
    const QString k = contains(s.key);
    QVariantList p{k, k, day(s.from), day(s.to)};
    const QString f = filters(s, QString(), p);
    // "+id": the rows come from the date index and are then sorted, so a period costs its own
    // rows, not a walk through the whole ledger.
    return openSelect(receiptLedgerSql(columns) +
                          QStringLiteral(" and (lower(gl_djh) like lower(?) escape '\\' or lower(ghs_name) like "
                                         "lower(?) escape '\\') and gl_kdrq>=? and gl_kdrq<=?") +
                          f + QStringLiteral(" order by +id"),
                      p);
}

}  // namespace

Rows receiptLedgerFound(const ReturnSearch& s) { return receiptLedgerRows(QStringLiteral("*"), s); }

// Both functions run after this call has returned, so the index function holds its own copy of the
// search.
PagedRows receiptLedgerPaged(const ReturnSearch& s) {
    // The index: the key and the footer's sums (the count needs no field).
    return {QStringLiteral("id"), [s] { return receiptLedgerRows(QStringLiteral("id,gl_sl,gl_zje"), s); },
            [](const QStringList& ids) {
                // The index has found the rows; a page is read by their ids alone.
                QVariantList params;
                // One mark per id: three ids give "?,?,?," and the chop removes the last comma.
                QString marks = QStringLiteral("?,").repeated(ids.size());
                marks.chop(1);
                // The ids arrive as text and are bound as integers, the form in which `id` is
                // compared.
                for (const QString& id : ids) params << id.toLongLong();
                return openSelect(receiptLedgerSql(QStringLiteral("*")) + QStringLiteral(" and id in (") + marks +
                                      QLatin1Char(')'),
                                  params);
            }};
}

Rows receiptLines(const QString& number) {
    // A line shows only while its goods row exists; g_kc is the stock at the time of reading, not
    // at the receipt.
    return openSelect(QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,b.g_bz from "
                                     "jxc_jhsp a,jxc_goods b where a.g_sn=b.g_sn and a.j_sn=? order by a.id"),
                      {number});
}

Rows receiptLedgerOfGoods(const QString& goodsSn, const QString& key, const QDate& from, const QDate& to) {
    const QString t = contains(key);
    // Joins the supplier table to search code and short code, so a ledger row whose supplier is
    // gone is missing here, while receiptLedgerFound, which uses the name on the ledger row, still
    // lists it.
    return openSelect(
        QStringLiteral("select a.* from jxc_goodslist a,jxc_ghsxx b where a.ghs_sn=b.ghs_sn and "
                       "a.gl_flag='cj' and a.g_sn=? and (lower(b.ghs_sn) like lower(?) escape '\\' or "
                       "lower(b.ghs_name) like lower(?) escape '\\' or lower(b.ghs_jm) like lower(?) escape '\\' or "
                       "lower(a.gl_djh) like lower(?) escape '\\') and a.gl_kdrq>=? and a.gl_kdrq<=? "
                       "order by a.id"),
        {goodsSn, t, t, t, t, day(from), day(to)});
}

}  // namespace jxc

/*
 * Builds the SQL behind the transfer sale window, its goods picker and its query tab. A line
 * starts as a staged row in jxc_tempspxf, is copied into jxc_lsxssp under the draft's number, and
 * is reported from there joined with its jxc_lsxsd header. Staged rows are keyed by operator,
 * draft lines by number and operator together, so an id alone never reaches a row. Writes to a
 * draft open a transaction, check the reservation, write and commit, in that order.
 */
#include "engine/sales/TransferSaleQueries.h"

#include "datalayer/Money.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/documents/DocumentQuery.h"

namespace jxc {

namespace {

// A contains-pattern with its wildcards escaped, compared with lower(column): case never matters.
// The sale's number or customer's name (and short code) holds the key, folded as every search folds it.
QString partnerOrNumber(const QString& key, QVariantList* params, bool shortCode) {
    // The columns are fixed to the aliases a (sale header) and b (customer), so a query using this
    // condition must name its tables that way. The key's values join params at the moment of the
    // call, so each caller adds its dates before or after it to match the order of the
    // placeholders in its SQL.
    QStringList columns{QStringLiteral("a.gl_djh"), QStringLiteral("b.kh_name")};
    if (shortCode) columns << QStringLiteral("b.kh_jm");
    return foldedContains(columns, key, params);
}

// Reads a staged row and a draft line alike, because both selects rename their columns to dj, dhdj
// and sl. With no row the line stays at its defaults, and the empty goodsSn is what tells the
// caller that nothing was found.
TransferSaleLine lineOf(const Rows& r) {
    TransferSaleLine l;
    if (r.isEmpty()) return l;
    l.goodsSn = r.text(0, QStringLiteral("g_sn"));
    l.price = r.number(0, QStringLiteral("dj"));
    l.transferPrice = r.number(0, QStringLiteral("dhdj"));
    l.quantity = r.number(0, QStringLiteral("sl"));
    l.supplierSn = r.text(0, QStringLiteral("ghs_sn"));
    l.supplierName = r.text(0, QStringLiteral("ghs_name"));
    l.serials = r.text(0, QStringLiteral("g_xlh"));
    return l;
}

}  // namespace

// Each statement storing a line takes its amount from here, so the stored total follows the price
// and quantity written beside it: 12.5 x 4 is stored as 50.
double TransferSaleLine::amount() const { return round4(price * quantity); }

// Goods are inner joined and suppliers left joined: a missing supplier leaves ghs_name null, while
// a line whose goods row is gone drops out. Ordering by id keeps the order of entry.
Rows enteredTransferLines(const QString& number, const QString& operatorName) {
    return openSelect(
        QStringLiteral("select b.*,a.g_name,a.g_jm,a.dw_name,a.gg_name,a.color_name,a.g_sccs,a.g_kc,a.g_bz,a.g_jj,"
                       "c.ghs_name from jxc_lsxssp b join jxc_goods a on a.g_sn=b.g_sn left join jxc_ghsxx c on "
                       "b.ghs_sn=c.ghs_sn where b.gl_djh=? and b.a_name=? order by b.id"),
        {number, operatorName});
}

// The operator is bound twice, once to match a_name and once for the test against '' that lifts
// the filter. zje is worked out here from quantity and transfer price, unrounded, and is not the
// stored sale amount ls_zje. Ordering by supplier first keeps the lines of one supplier together.
Rows transferLines(const QString& number, const QString& operatorName) {
    return openSelect(QStringLiteral("select a.*,a.ls_sl*a.ls_dhdj as zje,b.g_name,b.dw_name,b.gg_name,b.color_name,"
                                     "c.ghs_name,c.ghs_lxr,c.ghs_address,c.ghs_tele from jxc_lsxssp a join jxc_goods b "
                                     "on a.g_sn=b.g_sn left join jxc_ghsxx c on a.ghs_sn=c.ghs_sn where a.gl_djh=? and "
                                     "a.ls_dhbz=1 and (a.a_name=? or ?='') order by a.ghs_sn,a.id"),
                      {number, operatorName, operatorName});
}

// Neither ls_dhbz nor the operator narrows this list, unlike transferLines, so it returns whatever
// lines stand under the number.
Rows transferSaleLinesOf(const QString& number) {
    // The supplier shown is the line's own, the one its receipt went to.
    return openSelect(
        QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,c.ghs_name from jxc_lsxssp a join jxc_goods b "
                       "on a.g_sn=b.g_sn left join jxc_ghsxx c on a.ghs_sn=c.ghs_sn where a.gl_djh=? "
                       "order by a.id"),
        {number});
}

// The flag is tested on the line and on the header, and the inner join drops lines whose number
// has no header row, such as those of a sale still being entered.
Rows transferLinesOfGoods(const QString& goodsSn) {
    return openSelect(
        QStringLiteral(
            "select a.*,b.ls_xsrq,b.kh_sn,c.ghs_name,d.kh_name,b.id as hid from jxc_lsxssp a join jxc_lsxsd b on "
            "a.gl_djh=b.gl_djh left join jxc_ghsxx c on a.ghs_sn=c.ghs_sn left join jxc_khxx d on "
            "b.kh_sn=d.kh_sn where a.g_sn=? and a.ls_dhbz=1 and b.ls_dhbz=1 order by a.id"),
        {goodsSn});
}

// wfje is what remains open: with ls_yfje 90, ls_yhje 10 and ls_sfje 60 it is 90 + 10 - 60 = 40,
// and yfje is 100. The bounds are inclusive and compared as text, which needs the yyyy-MM-dd form.
Rows transferSaleDocuments(const QString& key, const QString& from, const QString& to) {
    QVariantList params;
    // The key is bound before the dates because its condition stands before them in the SQL.
    const QString k = partnerOrNumber(key, &params, true);
    params << from << to;
    return openSelect(
        QStringLiteral("select a.*,a.ls_yfje+a.ls_yhje-a.ls_sfje as wfje,a.ls_yfje+a.ls_yhje as yfje,"
                       "b.kh_name,b.kh_jm,c.ck_name,d.u_name,a.id as hid from jxc_lsxsd a join jxc_khxx b on "
                       "a.kh_sn=b.kh_sn left join jxc_ckxx c on a.ck_sn=c.ck_sn left join jxc_user d on "
                       "a.u_sn=d.u_sn where a.ls_dhbz=1 and ") +
            k + QStringLiteral(" and a.ls_xsrq>=? and a.ls_xsrq<=? order by a.id desc"),
        params);
}

Rows transferSaleGoodsSummary(const QString& key, const QString& from, const QString& to) {
    // Here the dates come first, since the key's condition ends the inner where clause. The totals
    // are grouped by goods number alone in the subquery and the goods columns joined afterwards.
    // In SQLite the unary + keeps an index on g_sn from being picked for the grouping; the result
    // is the same without it.
    QVariantList params{from, to};
    const QString k = partnerOrNumber(key, &params, true);
    return openSelect(
        QStringLiteral("select g.g_sn,g.g_name,g.dw_name,g.g_kc,g.gg_name,g.color_name,g.g_sccs,g.g_bz,t.sl,"
                       "t.zje from jxc_goods g,(select c.g_sn,sum(c.ls_sl) as sl,sum(c.ls_zje) as zje from "
                       "jxc_lsxssp c,jxc_lsxsd a,jxc_khxx b where c.gl_djh=a.gl_djh and a.kh_sn=b.kh_sn "
                       "and a.ls_dhbz=1 and c.ls_dhbz=1 and a.ls_xsrq>=? and a.ls_xsrq<=? and ") +
            k + QStringLiteral(" group by +c.g_sn) t where g.g_sn=t.g_sn order by g.id"),
        params);
}

// Mind the aliases: ghs_name carries the customer's name here and ghsname the supplier's. The key
// is not matched against the customer's short code, unlike in the other two period queries.
Rows transferSaleDetail(const QString& key, const QString& from, const QString& to) {
    QVariantList params;
    const QString k = partnerOrNumber(key, &params, false);
    params << from << to;
    // One row per transfer line: a goods sold twice in one sale shows twice, not four times.
    return openSelect(
        QStringLiteral("select a.gl_djh,a.ls_xsrq as gl_kdrq,a.kh_sn,b.kh_name as ghs_name,c.g_sn,g.g_name,"
                       "g.dw_name,g.gg_name,g.color_name,u.u_name,c.ls_dj as gl_dj,c.ls_sl as gl_sl,"
                       "c.ls_zje as gl_zje,d.ghs_name as ghsname,c.ls_dhdj,c.ls_dhdj*c.ls_sl as dhzje,"
                       "k.ck_name,a.id as hid from jxc_lsxssp c join jxc_lsxsd a on c.gl_djh=a.gl_djh join jxc_goods g "
                       "on c.g_sn=g.g_sn left join jxc_khxx b on a.kh_sn=b.kh_sn left join jxc_ghsxx d on "
                       "c.ghs_sn=d.ghs_sn left join jxc_user u on a.u_sn=u.u_sn left join jxc_ckxx k on "
                       "a.ck_sn=k.ck_sn where a.ls_dhbz=1 and c.ls_dhbz=1 and ") +
            k + QStringLiteral(" and a.ls_xsrq>=? and a.ls_xsrq<=? order by a.id desc,c.id"),
        params);
}

QString warehouseStockText(const QString& goodsSn, const QString& warehouseSn) {
    // Should several rows exist for the pair, the one with the lowest id is shown, not their sum.
    const Rows r = openSelect(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1"),
                              {goodsSn, warehouseSn});
    return r.isEmpty() ? QString() : r.text(0, 0);
}

QString activeSupplierName(const QString& supplierSn) {
    const Rows r =
        openSelect(QStringLiteral("select ghs_name from jxc_ghsxx where ghs_sn=? and ghs_forbid=0 order by id limit 1"),
                   {supplierSn});
    return r.isEmpty() ? QString() : r.text(0, 0);
}

// Newest first, so the row just picked is on top; addStagedLinesToTransferSale copies them in the
// opposite order, as they were picked.
Rows stagedTransferLines(const QString& operatorName) {
    return openSelect(
        QStringLiteral("select b.g_name,b.dw_name,b.gg_name,b.color_name,c.ghs_name,a.* from jxc_tempspxf a "
                       "join jxc_goods b on a.g_sn=b.g_sn left join jxc_ghsxx c on a.ghs_sn=c.ghs_sn "
                       "where a.a_name=? order by a.id desc"),
        {operatorName});
}

void stageTransferLine(const QString& operatorName, const TransferSaleLine& line) {
    execSQL(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,a_name,ghs_sn,g_xlh) "
                           "values (?,?,?,?,?,?,?,?)"),
            {line.goodsSn, line.price, line.quantity, line.amount(), line.transferPrice, operatorName, line.supplierSn,
             line.serials});
}

TransferSaleLine stagedTransferLine(qint64 id, const QString& operatorName) {
    return lineOf(
        openSelect(QStringLiteral("select a.g_sn,a.ts_dj as dj,a.ts_dzl as dhdj,a.ts_sl as sl,a.ghs_sn,a.g_xlh,"
                                  "b.ghs_name from jxc_tempspxf a left join jxc_ghsxx b on a.ghs_sn=b.ghs_sn "
                                  "where a.id=? and a.a_name=?"),
                   {id, operatorName}));
}

// The goods number is not written, so line.goodsSn is ignored and a row keeps its goods. ts_zje is
// rewritten with price and quantity, as the copy into the sale takes it over without
// recalculating.
void modifyStagedTransferLine(qint64 id, const QString& operatorName, const TransferSaleLine& line) {
    execSQL(QStringLiteral("update jxc_tempspxf set ts_dj=?,ts_sl=?,ts_zje=?,ts_dzl=?,ghs_sn=?,g_xlh=? "
                           "where id=? and a_name=?"),
            {line.price, line.quantity, line.amount(), line.transferPrice, line.supplierSn, line.serials, id,
             operatorName});
}

// Copies the rows in one statement, so either all of them join the sale or none. ts_dzl lands in
// ls_dhdj, while ls_dzl is fixed at 1. The staged rows themselves stay in jxc_tempspxf.
void addStagedLinesToTransferSale(DocumentDraft& draft) {
    Transaction tx;
    draft.requireReservation();
    // Only the operator's own staged rows: another operator's picker keeps its rows.
    execSQL(
        QStringLiteral("insert into jxc_lsxssp (gl_djh,ls_dj,ls_sl,ls_zje,g_sn,a_name,ls_dzl,ls_zhje,ls_dhdj,ls_dhbz,"
                       "ghs_sn,g_xlh) select ?,ts_dj,ts_sl,ts_zje,g_sn,a_name,1,ts_zje,ts_dzl,1,ghs_sn,g_xlh "
                       "from jxc_tempspxf where a_name=? order by id"),
        {draft.number(), draft.operatorName()});
    tx.commit();
}

void addTransferSaleLine(DocumentDraft& draft, const TransferSaleLine& line) {
    Transaction tx;
    // Checked inside the transaction and before the insert, so that no line is written under a
    // number the draft has lost.
    draft.requireReservation();
    // Goes into both ls_zje and ls_zhje, which must stay equal for these lines;
    // modifyTransferSaleLine keeps them so.
    const double amount = line.amount();
    execSQL(QStringLiteral("insert into jxc_lsxssp (gl_djh,ls_dj,ls_sl,ls_zje,g_sn,a_name,ls_dzl,ls_zhje,ls_dhdj,"
                           "ls_dhbz,ghs_sn,g_xlh) values (?,?,?,?,?,?,1,?,?,1,?,?)"),
            {draft.number(), line.price, line.quantity, amount, line.goodsSn, draft.operatorName(), amount,
             line.transferPrice, line.supplierSn, line.serials});
    tx.commit();
}

TransferSaleLine transferSaleLine(const DocumentDraft& draft, qint64 id) {
    // A draft that is not open has no lines to read; the default line gives the same answer as an
    // unknown id.
    if (!draft.isOpen()) return {};
    return lineOf(openSelect(
        QStringLiteral("select a.g_sn,a.ls_dj as dj,a.ls_dhdj as dhdj,a.ls_sl as sl,a.ghs_sn,a.g_xlh,b.ghs_name from "
                       "jxc_lsxssp a left join jxc_ghsxx b on a.ghs_sn=b.ghs_sn where a.id=? and a.gl_djh=? and "
                       "a.a_name=?"),
        {id, draft.number(), draft.operatorName()}));
}

void modifyTransferSaleLine(DocumentDraft& draft, qint64 id, const TransferSaleLine& line) {
    Transaction tx;
    draft.requireReservation();
    const double amount = line.amount();
    // Goods number, ls_dzl and ls_dhbz keep what the insert gave them. An id of another sale or
    // operator matches no row and changes nothing.
    execSQL(QStringLiteral("update jxc_lsxssp set ls_dj=?,ls_sl=?,ls_zje=?,ls_zhje=?,ls_dhdj=?,ghs_sn=?,g_xlh=? "
                           "where id=? and gl_djh=? and a_name=?"),
            {line.price, line.quantity, amount, amount, line.transferPrice, line.supplierSn, line.serials, id,
             draft.number(), draft.operatorName()});
    tx.commit();
}

}  // namespace jxc

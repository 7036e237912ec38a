/*
 * Serves the receipt screens with rows to show and keeps pending receipts and picked goods up to
 * date. The lookups are single selects. The functions that change a pending receipt work in a
 * Transaction, make the change depend on the receipt still being pending, and keep the header in
 * jxc_shdj in step with its lines in jxc_shsp before they commit. Picked goods take another path:
 * they gather in jxc_tempspxf under the operator's name until addPickedToReceipt copies them into
 * jxc_jhsp under the draft's number.
 */
#include "engine/purchasing/ReceiptQueries.h"

#include "datalayer/Money.h"
#include "datalayer/PostingKit.h"
#include "datalayer/Refusal.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/documents/DocumentPosting.h"
#include "engine/documents/RecentPartners.h"
#include "engine/masterdata/PartnerService.h"

namespace jxc {

namespace {

// The bound pattern of `lower(column) like lower(?)`: the text anywhere; both sides fold case alike.
QString contains(const QString& text) { return containsPattern(text); }

// The payable of a pending receipt is the sum of its lines, rounded as stored amounts are.
void refreshPendingPayable(const QString& number) {
    // Lines of 10.5 and 20 give 30.5; coalesce makes a receipt without lines sum to 0 instead of
    // null.
    const double sum = toNumber(
        getFieldValue(QStringLiteral("select coalesce(sum(sh_zje),0) from jxc_shsp where gl_djh=?"), {number}));
    // Works inside the caller's transaction, so lines and header change together. The status
    // condition leaves the payable of an audited receipt as it was.
    execSQL(QStringLiteral("update jxc_shdj set sh_yfje=? where gl_djh=? and sh_flag='cj' and sh_djzt=0"),
            {round4(sum), number});
}

// Read inside the change's transaction: a receipt audited meanwhile (by the other program too)
// keeps the lines it was audited with.
void requirePendingReceipt(const QString& number) {
    // A number without any row in jxc_shdj finds nothing either and is refused with the same
    // message.
    refuseIf(!anyRow(QStringLiteral("select 1 from jxc_shdj where gl_djh=? and sh_flag='cj' and sh_djzt=0"), {number}),
             QStringLiteral("单据%1已经审核过，不能修改！").arg(number));
}

}  // namespace

double defaultPurchasePrice(const QString& goodsSn, const QString& priceRule) {
    // A column name cannot be bound as a parameter, so it is picked from these three literals and
    // priceRule itself never enters the SQL. An empty or unknown rule ends at g_pjjj.
    const char* column = priceRule == QLatin1String("1")   ? "g_scjj"
                         : priceRule == QLatin1String("2") ? "g_jj"
                                                           : "g_pjjj";
    return toNumber(getFieldValue(QStringLiteral("select ") + QLatin1String(column) +
                                      QStringLiteral(" from jxc_goods where g_sn=? order by id limit 1"),
                                  {goodsSn}));
}

Rows supplierRecord(const QString& supplierSn) {
    // Should several rows share the code, the one with the lowest id is taken, so repeated calls
    // agree.
    return openSelect(QStringLiteral("select * from jxc_ghsxx where ghs_sn=? order by id limit 1"), {supplierSn});
}

Rows recentSuppliers() {
    // The materialized step works out djh once per supplier, and the filter and the sort then
    // reuse it. Suppliers without a receipt have a null djh and drop out; b.id settles equal
    // numbers.
    return openSelect(QStringLiteral("with b as materialized (select a.*,") +
                      latestDocumentSql(QStringLiteral("a.ghs_sn"), LedgerKind::Purchases) +
                      QStringLiteral(" as djh from jxc_ghsxx a where a.ghs_forbid=0) select b.* from b where b.djh is "
                                     "not null order by b.djh desc,b.id"));
}

Rows recentlyPurchasedGoods(bool byFrequency) {
    // The limit applies before the grouping, so it counts ledger rows and not goods; the goods
    // 00000000 is excluded first and takes up none of the 100. Each max stands on its own: rows of
    // price 5, quantity 10 and price 6, quantity 2 show as price 6, quantity 10. cgpl counts rows,
    // here 2, not the quantity bought.
    return openSelect(
        QStringLiteral("select g_sn,max(g_name) as name,max(g_jm) as jm,max(dw_name) as dwname,max(gg_name) as ggname,"
                       "max(color_name) as colorname,max(gl_kdrq) as kdrq,max(gl_dj) as dj,max(gl_sl) as sl,"
                       "count(*) as cgpl from (select g_sn,g_name,g_jm,dw_name,gg_name,color_name,gl_kdrq,gl_dj,gl_sl "
                       "from jxc_goodslist where gl_flag='cj' and g_sn<>'00000000' order by id desc limit 100) t "
                       "group by g_sn order by ") +
        (byFrequency ? QStringLiteral("count(*) desc,g_sn") : QStringLiteral("g_sn")));
}

Rows receiptEntryLines(const QString& number, const QString& operatorName) {
    // Bound to the operator as well as the number, so lines another operator entered under it stay
    // out. The inner join drops a line whose goods has no row in jxc_goods.
    return openSelect(
        QStringLiteral("select b.*,a.g_name,a.g_jm,a.dw_name,a.gg_name,a.color_name,a.g_sccs,a.g_kc,a.g_bz "
                       "from jxc_goods a,jxc_jhsp b where a.g_sn=b.g_sn and b.j_sn=? and b.a_name=? "
                       "order by b.id"),
        {number, operatorName});
}

Rows receiptPrintLines(const QString& number) {
    return openSelect(QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sptm from jxc_jhsp a,"
                                     "jxc_goods b where a.g_sn=b.g_sn and a.j_sn=? order by a.id"),
                      {number});
}

Rows receiptHeader(const QString& number) {
    // Left joins keep the header readable when its warehouse or staff row is gone; the name is
    // then null.
    return openSelect(QStringLiteral("select a.*,b.ck_name,c.u_name from jxc_jhd a left join jxc_ckxx b on "
                                     "a.ck_sn=b.ck_sn left join jxc_user c on a.u_sn=c.u_sn where a.j_sn=? "
                                     "order by a.id limit 1"),
                      {number});
}

Rows pendingReceipts(const QString& supplier, const QString& key) {
    const QString s = contains(supplier);
    const QString k = contains(key);
    // The supplier pattern is bound three times and the key pattern four times, in the order of
    // the placeholders. Both groups must match, each by any one of its columns. The joins are
    // inner, so a receipt whose supplier, warehouse or staff row is gone is not listed, while
    // pendingReceiptHeader still finds it. wfje is what remains unpaid: payable 100 with 30 paid
    // gives 70.
    return openSelect(
        QStringLiteral("select a.*,a.sh_yfje-a.sh_sfje as wfje,case when a.sh_djzt=0 then '未审核' else "
                       "'已审核' end as status,b.ghs_name,c.ck_name,d.u_name from jxc_shdj a,jxc_ghsxx b,"
                       "jxc_ckxx c,jxc_user d where a.ghs_sn=b.ghs_sn and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn "
                       "and a.sh_flag='cj' and a.sh_djzt=0 and (lower(b.ghs_name) like lower(?) escape '\\' or "
                       "lower(b.ghs_jm) like lower(?) escape '\\' or lower(b.ghs_sn) like lower(?) escape '\\') and "
                       "(lower(a.gl_djh) like lower(?) escape '\\' or lower(c.ck_name) like lower(?) escape '\\' or "
                       "lower(c.ck_sn) like lower(?) escape '\\' or lower(a.sh_note) like lower(?) escape '\\') order "
                       "by a.id desc"),
        {s, s, s, k, k, k, k});
}

Rows pendingReceiptHeader(const QString& number) {
    // The status is not part of the condition, so a receipt audited in the meantime is still
    // returned; callers that change something check it themselves.
    return openSelect(QStringLiteral("select a.*,b.ghs_name,c.ck_name,d.u_name from jxc_shdj a left join jxc_ghsxx b "
                                     "on a.ghs_sn=b.ghs_sn left join jxc_ckxx c on a.ck_sn=c.ck_sn left join "
                                     "jxc_user d on a.u_sn=d.u_sn where a.gl_djh=? and a.sh_flag='cj'"),
                      {number});
}

Rows pendingReceiptLines(const QString& number) {
    return openSelect(QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,b.g_bz from "
                                     "jxc_shsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id"),
                      {number});
}

Rows pendingReceiptPrintLines(const QString& number) {
    return openSelect(QStringLiteral("select a.g_sn,a.a_name,a.gl_djh as j_sn,a.sh_dj as jh_dj,a.sh_sl as "
                                     "jh_sl,a.sh_zje as jh_zje,b.g_name,b.dw_name,b.gg_name,b.color_name "
                                     "from jxc_shsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? "
                                     "order by a.id"),
                      {number});
}

Rows pendingReceiptLine(qint64 id) {
    // The left join returns the line even without a header row, with ck_sn and ghs_sn null.
    return openSelect(QStringLiteral("select a.g_sn,a.gl_djh,a.sh_dj as dj,a.sh_sl as sl,a.g_xlh,b.ck_sn,b.ghs_sn from "
                                     "jxc_shsp a left join jxc_shdj b on a.gl_djh=b.gl_djh where a.id=?"),
                      {id});
}

void deletePendingReceipt(const QString& number, ShownRow shownRow) {
    Transaction tx;
    // Checked inside the transaction and before the delete, because the number alone does not
    // prove that it still names the row the user saw in the list.
    requireShownRow(QStringLiteral("jxc_shdj"), QStringLiteral("gl_djh"), number, shownRow,
                    QStringLiteral("单据%1已不存在！").arg(number));
    // Only while still pending: an audited receipt keeps its record.
    if (execSQL(QStringLiteral("delete from jxc_shdj where gl_djh=? and sh_flag='cj' and sh_djzt=0"), {number}) > 0)
        execSQL(QStringLiteral("delete from jxc_shsp where gl_djh=?"), {number});
    // If the receipt was audited meanwhile, the header delete touched no row, the lines were left
    // alone and this commit changes nothing.
    tx.commit();
}

void deletePendingReceiptLine(const QString& number, qint64 id) {
    Transaction tx;
    requirePendingReceipt(number);
    // The number in the condition keeps an id that belongs to another receipt from being deleted
    // here.
    execSQL(QStringLiteral("delete from jxc_shsp where id=? and gl_djh=?"), {id, number});
    // Counted after the delete. With lines of 30 and 12.5, removing the second leaves a payable of
    // 30; removing the first as well takes the header away, so no pending receipt stays behind
    // empty.
    if (getFieldValue(QStringLiteral("select count(*) from jxc_shsp where gl_djh=?"), {number}).toInt() > 0)
        refreshPendingPayable(number);
    else
        execSQL(QStringLiteral("delete from jxc_shdj where gl_djh=? and sh_djzt=0"), {number});
    tx.commit();
}

void setPendingReceiptLine(const QString& number, qint64 id, double price, double quantity, const QString& serials) {
    Transaction tx;
    requirePendingReceipt(number);
    // The amount is derived here and not taken from the caller: price 2.5 and quantity 4 store 10.
    execSQL(QStringLiteral("update jxc_shsp set sh_dj=?,sh_sl=?,sh_zje=?,g_xlh=? where id=? and gl_djh=?"),
            {price, quantity, round4(price * quantity), serials, id, number});
    // Has to follow the update, since it sums the sh_zje just written.
    refreshPendingPayable(number);
    tx.commit();
}

Rows pickedGoods(qint64 id, const QString& operatorName) {
    // An id that belongs to another operator gives no row.
    return openSelect(
        QStringLiteral("select g_sn,ts_dj as dj,ts_sl as sl,g_xlh from jxc_tempspxf where id=? and a_name=?"),
        {id, operatorName});
}

void addPickedGoods(const QString& goodsSn, double price, double quantity, const QString& serials,
                    const QString& operatorName) {
    // The values follow the column list, where a_name comes before g_xlh, and not the order of the
    // function's parameters.
    execSQL(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,a_name,g_xlh) "
                           "values (?,?,?,?,1,?,?)"),
            {goodsSn, price, quantity, round4(price * quantity), operatorName, serials});
}

void setPickedGoods(qint64 id, double price, double quantity, const QString& serials, const QString& operatorName) {
    // One statement, so price, quantity and amount change together without a Transaction. An id
    // that is not this operator's changes nothing and raises no error.
    execSQL(QStringLiteral("update jxc_tempspxf set ts_dj=?,ts_sl=?,ts_zje=?,g_xlh=? where id=? and a_name=?"),
            {price, quantity, round4(price * quantity), serials, id, operatorName});
}

double pickedPrice(qint64 id) {
    return toNumber(getFieldValue(QStringLiteral("select ts_dj from jxc_tempspxf where id=?"), {id}));
}

void addPickedToReceipt(DocumentDraft& draft) {
    Transaction tx;
    // Comes before the insert, so that no lines are written under a number the draft has lost.
    draft.requireReservation();
    // Inserting in id order keeps the order of picking, as receiptEntryLines sorts by id too. The
    // rows stay in jxc_tempspxf, so a second call adds them again.
    execSQL(
        QStringLiteral("insert into jxc_jhsp (j_sn,jh_dj,jh_sl,jh_zje,g_sn,a_name,g_xlh) "
                       "select ?,ts_dj,ts_sl,ts_zje,g_sn,a_name,g_xlh from jxc_tempspxf where a_name=? order by id"),
        {draft.number(), draft.operatorName()});
    tx.commit();
}

}  // namespace jxc

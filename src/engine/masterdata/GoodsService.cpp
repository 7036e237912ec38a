/*
 * Keeps the goods classes, the goods, their selling price levels, the unit, colour and model lists
 * and the average cost, and checks gifts before they are stored. Readers return rows or a single
 * value straight from a query. Writers that check before they change anything open a Transaction
 * first, so that what they checked still holds when they write, and commit at the end; a broken
 * rule is thrown as a Refusal carrying the text to show. The list families share one set of
 * methods driven by the table and column names in listFamily. Goods refer to their class by its
 * code and to units, colours and models by name.
 */
#include "engine/masterdata/GoodsService.h"

#include "datalayer/Clock.h"
#include "datalayer/Codes.h"
#include "datalayer/Db.h"
#include "datalayer/GoodsSearch.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "datalayer/PostingKit.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"

namespace jxc {

// ---- goods classes -------------------------------------------------------------------------

GoodsClassRow goodsClass(int cid) {
    GoodsClassRow row;
    const Rows r =
        openSelect(QStringLiteral("select gc_cid,gc_pid,gc_sn,gc_name from jxc_goodsclass where gc_cid=?"), {cid});
    // An unknown class gives the default row, not an error. createGoodsClass, renameClass and
    // deleteGoodsClass recognise it by a cid below 0, so the default cid has to stay negative.
    if (r.isEmpty()) return row;
    row.cid = r.value(0, 0).toInt();
    row.pid = r.value(0, 1).toInt();
    row.sn = r.text(0, 2);
    row.name = r.text(0, 3);
    return row;
}

// Matches by code prefix, so goods of classes whose code extends this one count too: "01" finds
// goods under "01" and under "0102". likeLiteral and the escape clause keep a % or _ in the code
// from acting as a wildcard. An empty code leaves the bare pattern "%", which matches goods of any
// class.
bool classHasGoods(const QString& classSn) {
    return !getFieldValue(
                QStringLiteral("select g_sn from jxc_goods where gc_sn like ? escape '\\' order by id limit 1"),
                {likeLiteral(classSn) + QLatin1Char('%')})
                .isEmpty();
}

Rows goodsClassList() {
    return openSelect(
        QStringLiteral("select gc_cid,gc_sn,gc_name,gc_pid from jxc_goodsclass where gc_pid<>0 order by id"));
}

int goodsClassCid(const QString& classSn) {
    const QString cid =
        getFieldValue(QStringLiteral("select gc_cid from jxc_goodsclass where gc_sn=? order by id limit 1"), {classSn});
    // -1 stands for "no such class" because 0 is a real key: nextGoodsClassCid hands it out for an
    // empty table.
    return cid.isEmpty() ? -1 : cid.toInt();
}

Rows goodsClassTreeRows() {
    return openSelect(QStringLiteral("select gc_cid,gc_pid,gc_name,gc_sn,id from jxc_goodsclass order by id"));
}

qint64 goodsClassRowId(int cid) {
    return getFieldValue(QStringLiteral("select id from jxc_goodsclass where gc_cid=? order by id limit 1"), {cid})
        .toLongLong();
}

int nextGoodsClassCid() {
    const QString max = getFieldValue(QStringLiteral("select max(gc_cid) from jxc_goodsclass"));
    // On an empty table max() is null, read here as an empty text, and numbering starts at 0; with
    // a highest key of 17 the next is 18. Once the class with the highest key is deleted, that key
    // is given out again.
    return max.isEmpty() ? 0 : max.toInt() + 1;
}

// Stores the key, the parent and the name only, and does not check that the parent exists.
// createGoodsClass does that check beforehand and calls saveGoodsClass afterwards, all within its
// own transaction.
int addGoodsClassNode(int parentCid, const QString& name) {
    // Both programs may add classes: the key is drawn and used in one transaction.
    Transaction tx;
    const int cid = nextGoodsClassCid();
    execSQL(QStringLiteral("insert into jxc_goodsclass (gc_cid,gc_pid,gc_name) values (?,?,?)"),
            {cid, parentCid, name});
    tx.commit();
    return cid;
}

void removeGoodsClassNode(int cid) {
    Transaction tx;
    // Collects the class and everything beneath it by following gc_pid, then deletes the lot: with
    // 8 under 5 and 12 under 8, removing 5 deletes 5, 8 and 12. "union" drops keys already found,
    // so the recursion ends even if parent links form a loop. Goods are not looked at here;
    // deleteGoodsClass does that first.
    execSQL(QStringLiteral("with recursive below(cid) as (select ? union "
                           "select g.gc_cid from jxc_goodsclass g join below b on g.gc_pid=b.cid) "
                           "delete from jxc_goodsclass where gc_cid in (select cid from below)"),
            {cid});
    tx.commit();
}

void setGoodsClassName(int cid, const QString& name) {
    execSQL(QStringLiteral("update jxc_goodsclass set gc_name=? where gc_cid=?"), {name, cid});
}

int createGoodsClass(int parentCid, const QString& name) {
    Transaction tx;
    // Checked inside the transaction that also adds the node, so the parent cannot disappear
    // between the check and the insert.
    if (goodsClass(parentCid).cid < 0) throw Refusal(QStringLiteral("商品类别不存在！"));
    const int cid = addGoodsClassNode(parentCid, name);
    saveGoodsClass(cid);  // a code past its range is refused there with its own text
    tx.commit();
    return cid;
}

void renameClass(int cid, const QString& name) {
    Transaction tx;
    const GoodsClassRow row = goodsClass(cid);
    // A missing class and the root are passed over without a Refusal, so the caller gets no sign
    // that nothing was renamed.
    if (row.cid >= 0 && !row.isRoot()) renameGoodsClass(cid, name);
    tx.commit();
}

bool deleteGoodsClass(int cid, qint64 shownRow) {
    Transaction tx;
    // Runs before the other checks so that a list shown before another change cannot lead to the
    // wrong class being deleted; kClassGone is the text for that case.
    requireShownRow(QStringLiteral("jxc_goodsclass"), QStringLiteral("gc_cid"), QString::number(cid), shownRow,
                    goodsText::kClassGone);
    const GoodsClassRow row = goodsClass(cid);
    if (row.cid < 0) {
        tx.commit();
        return false;
    }
    if (classHasGoods(row.sn)) throw Refusal(goodsText::kClassHasGoods);
    // The root is declined by returning false, not by a Refusal. As the goods check comes first, a
    // root whose code covers goods throws kClassHasGoods instead. True is returned only after the
    // removal has been carried out.
    if (row.isRoot()) {
        tx.commit();
        return false;
    }
    removeGoodsClassNode(cid);
    tx.commit();
    return true;
}

QString findClassName(const QString& text, bool withRoot) {
    // Matches the beginning of the short code or of the name, with both sides lowered so that case
    // does not matter. The same pattern is bound twice, once for each column. If several classes
    // match, the one with the lowest id wins; an empty text matches from the first class on.
    const QString pattern = likeLiteral(text) + QLatin1Char('%');
    QString sql = QStringLiteral(
        "select gc_name from jxc_goodsclass where (lower(gc_jm) like lower(?) escape '\\' or lower(gc_name) like "
        "lower(?) escape '\\')");
    if (!withRoot) sql += QStringLiteral(" and gc_pid<>0");
    sql += QStringLiteral(" order by id limit 1");
    return getFieldValue(sql, {pattern, pattern});
}

bool classHasChildren(int cid) {
    return !getFieldValue(QStringLiteral("select gc_cid from jxc_goodsclass where gc_pid=? limit 1"), {cid}).isEmpty();
}

// ---- goods ---------------------------------------------------------------------------------

namespace {
// Shared by goodsList and the page read of goodsListPaged, so both deliver the same columns in the
// same order. The aliases a (goods) and b (class) are the ones goodsListSql sets up.
const QString kGoodsListColumns = QStringLiteral(
    "a.id,a.g_sn,a.g_name,b.gc_name,a.g_jm,a.g_jy,a.dw_name,a.gg_name,a.color_name,a.g_sptm,a.g_zdkc,"
    "a.g_jj,a.g_sj,a.g_sccs,a.g_bz,a.g_kc,a.gc_sn,a.gc_cid");

// `byId`: a page of ids, read by id first (cross join keeps that order) instead of a walk through
// every goods of the classes.
QString goodsListSql(const QString& columns, bool withDisabled, bool byId = false) {
    // The text holds exactly one placeholder, for the reserved goods code, so callers bind
    // kReservedGoodsSn first and their own values after it. The join on the class code is an inner
    // one: goods whose gc_sn matches no class do not appear in these lists, although goodsRecord
    // can still read them.
    QString sql = QStringLiteral("select ") + columns +
                  (byId ? QStringLiteral(" from jxc_goods a cross join jxc_goodsclass b")
                        : QStringLiteral(" from jxc_goods a,jxc_goodsclass b")) +
                  QStringLiteral(" where a.gc_sn=b.gc_sn and a.g_sn<>?");
    if (!withDisabled) sql += QStringLiteral(" and a.g_jy=0");
    return sql;
}
}  // namespace

Rows goodsList(bool withDisabled) {
    return openSelect(goodsListSql(kGoodsListColumns, withDisabled) + QStringLiteral(" order by a.id"),
                      {kReservedGoodsSn});
}

PagedRows goodsListPaged(bool withDisabled) {
    // Splits the list into two reads: the first closure fetches a few narrow columns of every
    // goods in id order, the second the full columns for the ids it is given. Both capture
    // withDisabled by value because they outlive this call, and both must apply the same filter or
    // a listed id would have no full row.
    return {QStringLiteral("id"),
            [withDisabled] {
                return openSelect(
                    goodsListSql(QStringLiteral("a.id,a.g_sn,a.g_name,a.g_jm,a.g_sptm,a.gc_sn,a.g_kc"), withDisabled) +
                        QStringLiteral(" order by a.id"),
                    {kReservedGoodsSn});
            },
            [withDisabled](const QStringList& ids) {
                QVariantList params{kReservedGoodsSn};
                // One mark for each id, less the trailing comma: three ids give "?,?,?". The ids
                // follow the reserved code in params, matching the order of the placeholders in
                // the finished statement.
                QString marks = QStringLiteral("?,").repeated(ids.size());
                marks.chop(1);
                for (const QString& id : ids) params << id.toLongLong();
                return openSelect(goodsListSql(kGoodsListColumns, withDisabled, true) +
                                      QStringLiteral(" and a.id in (") + marks + QLatin1Char(')'),
                                  params);
            }};
}

Rows activeGoodsBrief() {
    return openSelect(QStringLiteral("select g_sn,g_name,dw_name,gg_name,color_name,g_sccs,g_jm from jxc_goods "
                                     "where g_jy=0 and g_sn<>? order by g_sn"),
                      {kReservedGoodsSn});
}

Rows goodsRecord(int id) {
    // The left join keeps goods whose class no longer exists; gc_name is then null. The class name
    // comes after all columns of jxc_goods.
    return openSelect(QStringLiteral("select a.*,b.gc_name from jxc_goods a left join jxc_goodsclass b "
                                     "on a.gc_sn=b.gc_sn where a.id=?"),
                      {id});
}

QString goodsCode(int id) { return getFieldValue(QStringLiteral("select g_sn from jxc_goods where id=?"), {id}); }

Rows goodsBySn(const QString& sn) {
    return openSelect(QStringLiteral("select * from jxc_goods where g_sn=? order by id limit 1"), {sn});
}

QString goodsSnByBarcode(const QString& barcode) {
    const QString code = barcode.trimmed();
    // Goods without a barcode can be stored with an empty g_sptm, so a blank scan has to stop
    // here; otherwise the query would return the first of those goods as a hit.
    if (code.isEmpty()) return QString();
    return getFieldValue(QStringLiteral("select g_sn from jxc_goods where g_sptm=? and g_sn<>? order by id limit 1"),
                         {code, kReservedGoodsSn});
}

bool goodsNameTaken(const QString& name) {
    return recordExists(QStringLiteral("jxc_goods"), QStringLiteral("g_name"), QStringLiteral("where g_name=?"),
                        {name});
}

bool goodsCodeTaken(const QString& sn, int exceptId) {
    return recordExists(QStringLiteral("jxc_goods"), QStringLiteral("g_sn"), QStringLiteral("where g_sn=? and id<>?"),
                        {sn, exceptId});
}

Rows savedGoodsList() { return openSelect(QStringLiteral("select id,g_sn,g_name from jxc_goodstmp order by id desc")); }

void clearSavedGoodsList() {
    Transaction tx;
    execSQL(QStringLiteral("delete from jxc_goodstmp"));
    tx.commit();
}

bool anyWarehouse() {
    return !getFieldValue(QStringLiteral("select ck_sn from jxc_ckxx order by id limit 1")).isEmpty();
}

namespace {

// Runs before the required-field checks of addGoods and modifyGoods, so that a field of blanks
// counts as empty, and before listName, whose comparison is exact. gcSn is not trimmed but used as
// given.
void trimFields(GoodsFields& f) {
    f.gcName = f.gcName.trimmed();
    f.sn = f.sn.trimmed();
    f.name = f.name.trimmed();
    f.sptm = f.sptm.trimmed();
    f.ggName = f.ggName.trimmed();
    f.colorName = f.colorName.trimmed();
    f.dwName = f.dwName.trimmed();
    f.sccs = f.sccs.trimmed();
    f.bz = f.bz.trimmed();
}

// The entry that opens a list window is never a name.
QString listName(ListFamily family, const QString& text) {
    // For a unit the empty result then leads to the kNoUnit refusal; for a colour or model it is
    // simply stored as "none chosen".
    return text == listFamily(family).addNewEntry ? QString() : text;
}

// Tables whose rows refer to goods: document and held lines, stock and the ledger.
const QStringList& goodsReferenceTables() {
    // goodsInUse probes the g_sn column of each of these, and its answer decides whether goods may
    // be deleted or get a new code. A new table that refers to goods has to be added here, or
    // goods it uses will pass as unused. jxc_pzzctmp is left to goodsOnDeskSheet, and
    // jxc_goodsprice follows a changed code in modifyGoods.
    static const QStringList tables{
        QStringLiteral("jxc_kcsp"),       QStringLiteral("jxc_goodslist"), QStringLiteral("jxc_jhsp"),
        QStringLiteral("jxc_shsp"),       QStringLiteral("jxc_thsp"),      QStringLiteral("jxc_lsxssp"),
        QStringLiteral("jxc_lsxssptemp"), QStringLiteral("jxc_xsthsp"),    QStringLiteral("jxc_jhgl"),
        QStringLiteral("jxc_wxsp"),       QStringLiteral("jxc_khbj"),      QStringLiteral("jxc_ghsbj"),
        QStringLiteral("jxc_dbsp"),       QStringLiteral("jxc_bssp"),      QStringLiteral("jxc_bysp"),
        QStringLiteral("jxc_cfd"),        QStringLiteral("jxc_cfsp"),      QStringLiteral("jxc_kbd"),
        QStringLiteral("jxc_kbsp"),       QStringLiteral("jxc_kcpd"),      QStringLiteral("jxc_posxssp"),
        QStringLiteral("jxc_posthsp"),    QStringLiteral("jxc_dhzp"),      QStringLiteral("jxc_hyxssp"),
        QStringLiteral("jxc_pzzcnr"),     QStringLiteral("jxc_pzmbnr"),
    };
    return tables;
}

}  // namespace

QString defaultSupplierSn() {
    return getFieldValue(QStringLiteral("select ghs_sn from jxc_ghsxx where ghs_default<>0 order by id limit 1"));
}

// Looks the default supplier up on every call. The three-argument form takes it from the caller,
// which lets the goods import read it once for a whole run.
void insertGoodsRow(const GoodsFields& f, double kc) { insertGoodsRow(f, kc, defaultSupplierSn()); }

void insertGoodsRow(const GoodsFields& f, double kc, const QString& ghsSn) {
    // The one rounded purchase price also starts g_scjj, g_cbj and g_pjjj, so new goods have a
    // cost before any purchase: 12.34567 is stored as 12.3457 in all four columns. The short code
    // is derived from the name. Nothing is checked here, neither required fields nor duplicates;
    // addGoods and the import do that before they call.
    const double jj = round4(f.jj);
    execSQL(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,g_jj,g_sj,g_zdkc,g_tjsp,g_sccs,g_bz,"
                           "g_kc,g_scjj,g_cbj,g_cgpl,g_xspl,g_jy,g_sptm,g_pjjj,g_pjly,"
                           "ghs_sn,gc_cid,gc_sn,dw_name,gg_name,color_name) values ("
                           ":sn,:name,:jm,:jj,:sj,:zdkc,0,:sccs,:bz,:kc,:scjj,:cbj,0,0,0,:sptm,:pjjj,0,"
                           ":ghssn,:gcid,:gcsn,:dwname,:ggname,:colorname)"),
            QVariantMap{{QStringLiteral(":sn"), f.sn},
                        {QStringLiteral(":name"), f.name},
                        {QStringLiteral(":jm"), getPyCode(f.name)},
                        {QStringLiteral(":jj"), jj},
                        {QStringLiteral(":scjj"), jj},
                        {QStringLiteral(":cbj"), jj},
                        {QStringLiteral(":pjjj"), jj},
                        {QStringLiteral(":sj"), round4(f.sj)},
                        {QStringLiteral(":zdkc"), f.zdkc},
                        {QStringLiteral(":sccs"), f.sccs},
                        {QStringLiteral(":bz"), f.bz},
                        {QStringLiteral(":kc"), round4(kc)},
                        {QStringLiteral(":sptm"), f.sptm},
                        {QStringLiteral(":ghssn"), ghsSn},
                        {QStringLiteral(":gcid"), f.gcCid},
                        {QStringLiteral(":gcsn"), f.gcSn},
                        {QStringLiteral(":dwname"), f.dwName},
                        {QStringLiteral(":ggname"), f.ggName},
                        {QStringLiteral(":colorname"), f.colorName}});
}

QString addGoods(GoodsFields f, double openingQty, const QString& ckSn, bool listSaved) {
    // The checks that need no database come before the transaction, so an incomplete form is
    // refused without taking the write lock.
    trimFields(f);
    f.dwName = listName(ListFamily::Unit, f.dwName);
    f.colorName = listName(ListFamily::Colour, f.colorName);
    f.ggName = listName(ListFamily::Model, f.ggName);
    if (f.gcName.isEmpty() || f.gcSn.isEmpty()) throw Refusal(goodsText::kNoClass);
    if (f.sn.isEmpty()) throw Refusal(goodsText::kNoSn);
    if (f.name.isEmpty()) throw Refusal(goodsText::kNoName);
    if (f.dwName.isEmpty()) throw Refusal(goodsText::kNoUnit);

    Transaction tx;
    // Probed under the write lock, so the other program cannot store the same name in between.
    if (!getFieldValue(QStringLiteral("select g_name from jxc_goods where g_name=?"), {f.name}).isEmpty())
        throw Refusal(goodsText::kNameTaken);
    if (!getFieldValue(QStringLiteral("select g_sn from jxc_goods where g_sn=?"), {f.sn}).isEmpty())
        throw Refusal(goodsText::kSnTaken);

    // A quantity up to the tolerance, negative ones included, counts as no opening stock: no stock
    // is booked and ckSn is not looked at. Above it the warehouse must exist, since both the stock
    // and the monthly figures are kept by warehouse.
    const bool opening = openingQty > kMoneyTolerance;
    if (opening && getFieldValue(QStringLiteral("select ck_sn from jxc_ckxx where ck_sn=?"), {ckSn}).isEmpty())
        throw Refusal(QStringLiteral("请选择期初仓库！"));

    insertGoodsRow(f, openingQty);
    if (opening) {
        const QString month = Clock::monthText(Clock::today());
        // The month's rows first: created afterwards they would count the new stock twice.
        initKcjs(month);
        const double qty = round4(openingQty);
        // The price is rounded before it is multiplied, so the value agrees with the price stored
        // on the goods: 1.23456 becomes 1.2346, and 3 pieces are worth 3.7038.
        const double value = round4(round4(f.jj) * qty);
        posting::moveStockKeepCost(f.sn, ckSn, qty, round4(f.jj));
        // Quantity and value are each added to two columns, the running figure and its js_cg
        // counterpart, for this month and warehouse. coalesce lets a null column start from 0. An
        // update creates no row, which is another reason why initKcjs has to come first.
        execSQL(QStringLiteral("update jxc_kcjs set js_sl=round(cast(coalesce(js_sl,0)+? as numeric),4),"
                               "js_cgsl=round(cast(coalesce(js_cgsl,0)+? as numeric),4),"
                               "js_zje=round(cast(coalesce(js_zje,0)+? as numeric),4),"
                               "js_cgje=round(cast(coalesce(js_cgje,0)+? as numeric),4) where js_rq=? and ck_sn=?"),
                {qty, qty, value, value, month, ckSn});
    }
    // Within the same transaction, so savedGoodsList shows only goods that were really stored.
    if (listSaved) execSQL(QStringLiteral("insert into jxc_goodstmp (g_sn,g_name) values (?,?)"), {f.sn, f.name});
    tx.commit();
    return f.sn;
}

bool goodsInUse(const QString& sn) {
    // Stops at the first table with a hit; only goods that nothing refers to cost a probe of the
    // whole list.
    for (const QString& table : goodsReferenceTables()) {
        if (recordExists(table, QStringLiteral("g_sn"), QStringLiteral("where g_sn=?"), {sn})) return true;
    }
    return false;
}

// Kept apart from goodsInUse so that deleteGoods can answer with a text of its own, kOnDeskSheet.
// modifyGoods treats both cases alike and keeps the code.
bool goodsOnDeskSheet(const QString& sn) {
    return recordExists(QStringLiteral("jxc_pzzctmp"), QStringLiteral("g_sn"), QStringLiteral("where g_sn=?"), {sn});
}

void modifyGoods(int id, GoodsFields f) {
    trimFields(f);
    f.dwName = listName(ListFamily::Unit, f.dwName);
    f.colorName = listName(ListFamily::Colour, f.colorName);
    f.ggName = listName(ListFamily::Model, f.ggName);
    if (f.gcName.isEmpty() || f.gcSn.isEmpty()) throw Refusal(goodsText::kNoClass);
    if (f.name.isEmpty()) throw Refusal(goodsText::kNoName);
    if (f.dwName.isEmpty()) throw Refusal(goodsText::kNoUnit);

    Transaction tx;
    const QString oldSn = getFieldValue(QStringLiteral("select g_sn from jxc_goods where id=?"), {id});
    if (oldSn.isEmpty()) throw Refusal(goodsText::kGone);
    QString newSn = oldSn;
    // The code changes only if a different, non-empty one is given and nothing refers to the old
    // one. Otherwise the old code stays without a refusal and the other fields are still saved:
    // goods "01020001" with a sale, edited to "01020009" and renamed, get the new name but remain
    // "01020001". Stock rows count as references, so goods with opening stock already have a fixed
    // code.
    if (!f.sn.isEmpty() && f.sn != oldSn && !goodsInUse(oldSn) && !goodsOnDeskSheet(oldSn)) {
        if (!getFieldValue(QStringLiteral("select g_sn from jxc_goods where g_sn=? and id<>?"), {f.sn, id}).isEmpty())
            throw Refusal(goodsText::kSnTaken);
        newSn = f.sn;
    }
    // g_jm is derived again from the name, which replaces a short code entered through
    // setGoodsShortCode. A changed purchase price goes to g_jj alone; the cost columns
    // insertGoodsRow filled from it, and the stock g_kc, are not touched by an edit.
    execSQL(QStringLiteral("update jxc_goods set gc_cid=?,gc_sn=?,g_sn=?,g_name=?,g_jm=?,g_sptm=?,gg_name=?,dw_name=?,"
                           "color_name=?,g_zdkc=?,g_jj=?,g_sj=?,g_sccs=?,g_bz=? where id=?"),
            {f.gcCid, f.gcSn, newSn, f.name, getPyCode(f.name), f.sptm, f.ggName, f.dwName, f.colorName, f.zdkc,
             round4(f.jj), round4(f.sj), f.sccs, f.bz, id});
    // Price levels are tied to goods by code and do not block a code change, so they have to move
    // along, or priceLevels would find none under the new code.
    if (newSn != oldSn) execSQL(QStringLiteral("update jxc_goodsprice set g_sn=? where g_sn=?"), {newSn, oldSn});
    tx.commit();
}

void deleteGoods(const QString& sn, qint64 shownRow) {
    Transaction tx;
    requireShownRow(QStringLiteral("jxc_goods"), QStringLiteral("g_sn"), sn, shownRow, goodsText::kGone);
    // The reserved goods are left out of the lists and refused here as if in use, whether or not a
    // document refers to them.
    if (sn == kReservedGoodsSn || goodsInUse(sn)) throw Refusal(goodsText::kInUse);
    if (goodsOnDeskSheet(sn)) throw Refusal(goodsText::kOnDeskSheet);
    execSQL(QStringLiteral("delete from jxc_goods where id=?"), {shownRow});
    tx.commit();
}

bool toggleGoodsDisabled(int id) {
    Transaction tx;
    const Rows r = openSelect(QStringLiteral("select g_jy from jxc_goods where id=?"), {id});
    if (r.isEmpty()) throw Refusal(goodsText::kGone);
    // Flips the stored state, read in this transaction, not the one on screen, and returns the new
    // state so the caller can show it. A null g_jy counts as enabled.
    const bool disabled = !r.value(0, 0).toBool();
    execSQL(QStringLiteral("update jxc_goods set g_jy=? where id=?"), {disabled ? 1 : 0, id});
    tx.commit();
    return disabled;
}

void setGoodsShortCode(int id, const QString& code) {
    Transaction tx;
    execSQL(QStringLiteral("update jxc_goods set g_jm=? where id=?"), {filterText2(code.trimmed().toUpper()), id});
    tx.commit();
}

QString proposedBarcode(const QString& goodsSn, const QString& classCid, const QString& current) {
    const LoginState& s = login();
    const QString sn = goodsSn.trimmed();
    // The current barcode is kept unless automatic barcodes are switched on and there is a goods
    // code to build from. Setting "0" proposes the goods code itself, "1" puts the class key in
    // front: class 12 and goods "01020001" give "1201020001". With another setting the current
    // barcode stays.
    if (!isOn(s.cs_tmzdsc) || sn.isEmpty()) return current;
    if (s.cs_tmscff == QLatin1String("0")) return sn;
    if (s.cs_tmscff == QLatin1String("1")) return classCid + sn;
    return current;
}

// ---- selling price levels ------------------------------------------------------------------

Rows priceLevels(const QString& goodsSn) {
    return openSelect(QStringLiteral("select id,gp_name,gp_price,g_sn from jxc_goodsprice where g_sn=? order by id"),
                      {goodsSn});
}

bool ensurePriceLevels(const QString& goodsSn) {
    Transaction tx;
    // A single existing level is enough to leave the goods alone; a shorter set is not filled up
    // to five. Check and inserts share the transaction, so the set is not created twice. True
    // means the levels were added just now.
    if (!getFieldValue(QStringLiteral("select id from jxc_goodsprice where g_sn=? order by id limit 1"), {goodsSn})
             .isEmpty()) {
        tx.commit();
        return false;
    }
    for (int i = 1; i <= 5; ++i)
        execSQL(QStringLiteral("insert into jxc_goodsprice (gp_name,gp_price,g_sn) values (?,0,?)"),
                {QStringLiteral("售价") + QString::number(i), goodsSn});
    tx.commit();
    return true;
}

void updatePriceLevel(int id, const QString& name, double price) {
    Transaction tx;
    execSQL(QStringLiteral("update jxc_goodsprice set gp_name=?,gp_price=? where id=?"),
            {name.trimmed(), round4(price), id});
    tx.commit();
}

// ---- units, colours, models --------------------------------------------------------

const ListFamilyInfo& listFamily(ListFamily family) {
    // Each description is built once, on first use, and lives until the program ends, so callers
    // may hold the reference. The values are positional and must follow the member order of
    // ListFamilyInfo. Table and column names go straight into SQL text, where they cannot be
    // bound, so they must remain fixed strings.
    static const ListFamilyInfo unit{QStringLiteral("jxc_dw"),
                                     QStringLiteral("dw_sn"),
                                     QStringLiteral("dw_name"),
                                     QStringLiteral("增加新单位..."),
                                     QStringLiteral("单位管理"),
                                     QStringLiteral("增加单位"),
                                     QStringLiteral("单位名称"),
                                     QStringLiteral("单位名称必须填写！"),
                                     QStringLiteral("您确定要删除该单位信息吗！"),
                                     QStringLiteral("该单位已不存在！"),
                                     GoodsLimits::unit};
    static const ListFamilyInfo colour{QStringLiteral("jxc_color"),
                                       QStringLiteral("color_sn"),
                                       QStringLiteral("color_name"),
                                       QStringLiteral("增加新颜色..."),
                                       QStringLiteral("颜色管理"),
                                       QStringLiteral("颜色"),
                                       QStringLiteral("颜色名称"),
                                       QStringLiteral("颜色名称必须填写！"),
                                       QStringLiteral("您确定要删除该颜色信息吗！"),
                                       QStringLiteral("该颜色已不存在！"),
                                       GoodsLimits::colour};
    static const ListFamilyInfo model{QStringLiteral("jxc_ggxh"),
                                      QStringLiteral("gg_sn"),
                                      QStringLiteral("gg_name"),
                                      QStringLiteral("增加新规格型号..."),
                                      QStringLiteral("规格型号"),
                                      QStringLiteral("增加规格型号"),
                                      QStringLiteral("规格型号"),
                                      QStringLiteral("规格型号名称必须填写！"),
                                      QStringLiteral("您确定要删除该规格型号吗！"),
                                      QStringLiteral("该规格型号已不存在！"),
                                      GoodsLimits::model};
    switch (family) {
        case ListFamily::Unit:
            return unit;
        case ListFamily::Colour:
            return colour;
        case ListFamily::Model:
            // Leaves the switch so that the return after it serves Model and every path returns a
            // value.
            break;
    }
    return model;
}

QString addListEntry(ListFamily family, const QString& name) {
    const ListFamilyInfo& f = listFamily(family);
    const QString text = filterText(name.trimmed());
    // The name is tested twice: after filtering, because filterText may leave nothing of it, and
    // before filtering against the add-new entry, which filtering might alter. Both cases give the
    // family's "must be filled in" text.
    if (text.isEmpty() || name.trimmed() == f.addNewEntry) throw Refusal(f.emptyText);
    Transaction tx;
    // Drawn in the same transaction as the insert, so two users adding an entry at once cannot get
    // the same code. A name beyond maxLength is cut to fit, not refused.
    const QString code = getNextSn(f.table, f.codeColumn);
    execSQL(QStringLiteral("insert into ") + f.table + QStringLiteral(" (") + f.codeColumn + QLatin1Char(',') +
                f.nameColumn + QStringLiteral(") values (?,?)"),
            {code, text.left(f.maxLength)});
    tx.commit();
    return code;
}

void deleteListEntry(ListFamily family, const QString& code, qint64 shownRow) {
    const ListFamilyInfo& f = listFamily(family);
    Transaction tx;
    requireShownRow(f.table, f.codeColumn, code, shownRow, f.gone);
    // Deletes the very row that was shown, by id. Goods carry the unit, colour or model as text,
    // so those already using the entry keep it.
    execSQL(QStringLiteral("delete from ") + f.table + QStringLiteral(" where id=?"), {shownRow});
    tx.commit();
}

QStringList listEntryNames(ListFamily family) {
    const ListFamilyInfo& f = listFamily(family);
    const Rows r = openSelect(QStringLiteral("select ") + f.nameColumn + QStringLiteral(" from ") + f.table +
                              QStringLiteral(" order by id desc"));
    QStringList out;
    for (int i = 0; i < r.count(); ++i) out << r.text(i, 0).trimmed();
    return out;
}

Rows listEntryRows(ListFamily family) {
    const ListFamilyInfo& f = listFamily(family);
    return openSelect(QStringLiteral("select id,") + f.codeColumn + QLatin1Char(',') + f.nameColumn +
                      QStringLiteral(" from ") + f.table + QStringLiteral(" order by id desc"));
}

QString listEntryName(ListFamily family, const QString& code) {
    const ListFamilyInfo& f = listFamily(family);
    return getFieldValue(QStringLiteral("select ") + f.nameColumn + QStringLiteral(" from ") + f.table +
                             QStringLiteral(" where ") + f.codeColumn + QStringLiteral("=? order by id limit 1"),
                         {code});
}

// ---- average cost --------------------------------------------------------------------------

void correctAverageCost(int kcspId, const QString& amountText) {
    double amount = 0;
    // Each fault throws its own text, so past the switch the amount is a valid number not below 0.
    // There is no default branch, which lets the compiler point out a fault added to the enum
    // later.
    switch (readNumber(amountText, {NumberRule::NotNegative}, &amount)) {
        case NumberFault::Ok:
            break;
        case NumberFault::Empty:
            throw Refusal(QStringLiteral("新均价必须填写！"));
        case NumberFault::NotNumber:
        case NumberFault::NotWhole:
            throw Refusal(QStringLiteral("新均价必须是数字！"));
        case NumberFault::NotPositive:
        case NumberFault::Negative:
            throw Refusal(QStringLiteral("新均价不能为负数！"));
        case NumberFault::OutOfRange:
            throw Refusal(QStringLiteral("新均价超出允许的范围！"));
    }
    Transaction tx;
    // The old cost is read before setStockCostByHand replaces it, because the log entry quotes
    // both. The left join still finds the stock row if its warehouse is gone; the log then has no
    // warehouse name.
    const Rows r = openSelect(QStringLiteral("select a.g_sn,a.kc_cbj,c.ck_name from jxc_kcsp a left join jxc_ckxx c "
                                             "on a.ck_sn=c.ck_sn where a.id=?"),
                              {kcspId});
    if (r.isEmpty()) throw Refusal(QStringLiteral("该库存记录已不存在！"));
    posting::setStockCostByHand(kcspId, amount);
    writeLog(QStringLiteral("修改商品均价：商品编号") + r.text(0, 0) + QStringLiteral("，仓库") + r.text(0, 2) +
             QStringLiteral("，原均价") + moneyText(r.number(0, QStringLiteral("kc_cbj"))) +
             QStringLiteral("，新均价") + moneyText(round4(amount)));
    tx.commit();
}

Rows averageCostList(const AverageCostFilter& filter) {
    QString sql = QStringLiteral(
        "select a.id,a.g_sn,a.ck_sn,a.kc_sl,a.kc_cbj,a.kc_xssl,b.g_name,b.dw_name,b.gg_name,c.ck_name "
        "from jxc_kcsp a,jxc_goods b,jxc_ckxx c where a.g_sn=b.g_sn and a.ck_sn=c.ck_sn and b.g_jy=0 "
        "and b.g_sn<>?");
    // Placeholders are matched by position, so each condition adds its values in the same step as
    // its text. goodssearch::condition gets the list by pointer to add its own, which must land
    // between the reserved code and the warehouse.
    QVariantList params{kReservedGoodsSn};
    const QString text = filterText(filter.text.trimmed());
    if (!text.isEmpty()) sql += QStringLiteral(" and ") + goodssearch::condition(QStringLiteral("b"), text, &params);
    // Both "-1" and an empty code mean all warehouses, so neither adds a condition.
    if (filter.ckSn != QLatin1String("-1") && !filter.ckSn.isEmpty()) {
        sql += QStringLiteral(" and a.ck_sn=?");
        params << filter.ckSn;
    }
    // A cost that was never set (null) is listed together with a cost of 0.
    if (filter.zeroOnly) sql += QStringLiteral(" and coalesce(a.kc_cbj,0)=0");
    // Goods code, then warehouse: one order on every database.
    return openSelect(sql + QStringLiteral(" order by a.g_sn,a.ck_sn,a.id"), params);
}

// ---- gifts ---------------------------------------------------------------------------------

void checkGift(const QString& sn, const QString& name, double qty, double points) {
    // Writes nothing and throws at the first rule that fails, with the database asked last. A
    // quantity or points value of 0 is accepted. The code is looked up trimmed, so blanks around
    // it do not hide a duplicate.
    if (sn.trimmed().isEmpty()) throw Refusal(QStringLiteral("赠品编号必须填写！"));
    if (name.trimmed().isEmpty()) throw Refusal(QStringLiteral("赠品名称必须填写！"));
    if (qty < 0) throw Refusal(QStringLiteral("赠品数量不能为负数！"));
    if (points < 0) throw Refusal(QStringLiteral("兑换积分不能为负数！"));
    if (!getFieldValue(QStringLiteral("select zp_sn from jxc_zpxx where zp_sn=?"), {sn.trimmed()}).isEmpty())
        throw Refusal(QStringLiteral("赠品编号已经存在，请重新输入！"));
}

}  // namespace jxc

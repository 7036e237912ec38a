/*
 * Serves the split and bundle documents: the goods to pick from, the lines of the open draft, and
 * the stored documents with their history. The pick lists are paged through windowedList, while
 * the row functions beside them fetch a single goods with the same columns. Draft lines are found
 * by document number and operator together, and changing them requires the draft's reservation
 * within the same transaction. Drafts take their table and column names from their kind; stored
 * documents take them from the split flag.
 */
#include "engine/stock/SplitBundleLines.h"

#include "datalayer/Clock.h"
#include "datalayer/DocKinds.h"
#include "datalayer/GoodsSearch.h"
#include "datalayer/Money.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/documents/DocumentQuery.h"
#include "engine/documents/WindowedList.h"
#include "engine/stock/StockPosting.h"

namespace jxc::conversion {

namespace {
// Becomes part of table and column names, as in jxc_cfd and cf_cbj or jxc_kbd and kb_cbj, so it
// may only ever be one of these fixed texts and never outside input.
QString prefix(bool split) { return split ? QStringLiteral("cf") : QStringLiteral("kb"); }
QString lineTable(bool split) { return split ? QStringLiteral("jxc_cfsp") : QStringLiteral("jxc_kbsp"); }
}  // namespace

namespace {
// Yields the same column names in the same order as kActiveColumns, so rows of either kind can be
// read alike. Here kc is the quantity in the one warehouse and kc_cbj its cost there.
const QString kStockedColumns =
    QStringLiteral("a.g_sn,a.g_name,a.g_jm,b.kc_sl as kc,a.dw_name,a.gg_name,a.color_name,a.g_jj,b.kc_cbj");
const QString kStockedFrom =
    QStringLiteral("jxc_goods a join jxc_kcsp b on b.g_sn=a.g_sn where b.ck_sn=? and a.g_sn<>'00000000' and a.g_jy=0");
// No warehouse is involved: kc is the goods' own g_kc, and kc_cbj is a constant 0 that only keeps
// the shape of kStockedColumns.
const QString kActiveColumns =
    QStringLiteral("a.g_sn,a.g_name,a.g_jm,a.g_kc as kc,a.dw_name,a.gg_name,a.color_name,a.g_jj,0 as kc_cbj");
const QString kActiveFrom = QStringLiteral("jxc_goods a where a.g_sn<>'00000000' and a.g_jy=0");

// By code, the id telling goods of one code apart.
WindowedRows byCode(WindowStatement s) {
    s.searchedGoods = QStringLiteral("a");
    // The id makes the order complete. Ordered by code alone, goods sharing a code could change
    // places between two page reads and be shown twice or missed.
    s.order = {{QStringLiteral("a.g_sn")}, {QStringLiteral("a.id")}};
    s.rowKey = QStringLiteral("a.id");
    s.keyField = QStringLiteral("g_sn");
    s.keyColumn = QStringLiteral("a.g_sn");
    return windowedList(s);
}
}  // namespace

// The three from texts describe the same set of goods, each arranged for its own task. A condition
// changed in one must be changed in the others, or the count and the keys no longer fit the rows
// shown.
WindowedRows stockedGoods(const QString& warehouseSn) {
    WindowStatement s;
    s.columns = kStockedColumns;
    // A page's rows by their ids, each seeking its stock row: led by the warehouse's stock rows,
    // every one of them sought its goods once per id of the page (11 s for a page of 196,000).
    s.from = QStringLiteral(
        "jxc_goods a cross join jxc_kcsp b on b.g_sn=a.g_sn where b.ck_sn=? and a.g_sn<>'00000000' and a.g_jy=0");
    // The keys walk the goods in the list's order, each seeking its stock row in the warehouse.
    s.keyFrom = QStringLiteral(
        "jxc_goods a where exists (select 1 from jxc_kcsp b where b.g_sn=a.g_sn and b.ck_sn=?) and "
        "a.g_sn<>'00000000' and a.g_jy=0");
    // Counted from the warehouse's stock rows, each seeking its goods.
    s.countFrom = QStringLiteral(
        "jxc_kcsp b cross join jxc_goods a on a.g_sn=b.g_sn where b.ck_sn=? and a.g_sn<>'00000000' and a.g_jy=0");
    // One value is enough because each of the three texts has exactly one question mark, the
    // warehouse.
    s.params = {warehouseSn};
    return byCode(s);
}

Rows stockedGoodsRow(const QString& warehouseSn, const QString& goodsSn) {
    return openSelect(QStringLiteral("select ") + kStockedColumns + QStringLiteral(" from ") + kStockedFrom +
                          QStringLiteral(" and a.g_sn=? order by a.id limit 1"),
                      {warehouseSn, goodsSn});
}

WindowedRows goodsExcept(const QString& leaveOut) {
    WindowStatement s;
    s.columns = kActiveColumns;
    // Appended to a text that already ends in a where clause; the left-out code is its only bound
    // value.
    s.from = kActiveFrom + QStringLiteral(" and a.g_sn<>?");
    s.params = {leaveOut};
    return byCode(s);
}

Rows activeGoodsRow(const QString& goodsSn) {
    return openSelect(QStringLiteral("select ") + kActiveColumns + QStringLiteral(" from ") + kActiveFrom +
                          QStringLiteral(" and a.g_sn=? order by a.id limit 1"),
                      {goodsSn});
}

// Takes the stock row as it stands, also for an inactive goods; activeGoodsStock is the stricter
// lookup.
Rows stockRow(const QString& goodsSn, const QString& warehouseSn) {
    return openSelect(QStringLiteral("select kc_sl,kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?"),
                      {goodsSn, warehouseSn});
}

// Gives no rows when the goods is inactive, is the reserved code, or has no stock row in the
// warehouse, so an empty result does not tell these cases apart.
Rows activeGoodsStock(const QString& goodsSn, const QString& warehouseSn) {
    return openSelect(QStringLiteral("select b.kc_sl,b.kc_cbj,a.g_kc,a.g_name from jxc_goods a,jxc_kcsp b where "
                                     "a.g_sn=b.g_sn and a.g_sn=? and b.ck_sn=? and a.g_jy=0 and a.g_sn<>'00000000'"),
                      {goodsSn, warehouseSn});
}

namespace {

// The draft's line table and its columns (cf_* or kb_*), chosen by the draft's kind.
struct DraftColumns {
    QString table, price, qty, amount;
};
// The names are put into the SQL as text, since a table or column cannot be bound; they come from
// the kind's definition, not from input.
DraftColumns conversionColumns(const DocumentDraft& draft) {
    const DocKind& k = conversionDocKind(conversionOf(draft.kind()));
    return {col(k.lines), col(k.linePrice), col(k.lineQty), col(k.lineAmount)};
}

}  // namespace

Rows lines(const DocumentDraft& draft) {
    // A draft that is not open gives an empty list without a query.
    if (!draft.isOpen()) return {};
    return openSelect(QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,c.ck_name from %1 a left "
                                     "join jxc_goods b on a.g_sn=b.g_sn left join jxc_ckxx c on a.ck_sn=c.ck_sn where "
                                     "a.gl_djh=? and a.a_name=? order by a.id")
                          .arg(conversionColumns(draft).table),
                      {draft.number(), draft.operatorName()});
}

// An id of 0 marks a new line, any other id an existing one. The amount is worked out from the
// cost as given, not from the rounded price: at cost 1.23456 and quantity 100 it is rounded from
// 123.456.
void saveLine(DocumentDraft& draft, const Line& line) {
    Transaction tx;
    // Stands inside the transaction and ahead of the write, so no line is written before the
    // reservation has been required.
    draft.requireReservation();
    const DraftColumns c = conversionColumns(draft);
    if (line.id == 0)
        execSQL(QStringLiteral("insert into %1 (gl_djh,g_sn,%2,%3,%4,ck_sn,a_name) values (?,?,?,?,?,?,?)")
                    .arg(c.table, c.price, c.qty, c.amount),
                {draft.number(), line.goodsSn, round4(line.cost), line.quantity, round4(line.quantity * line.cost),
                 line.warehouseSn, draft.operatorName()});
    else
        execSQL(QStringLiteral("update %1 set g_sn=?,%2=?,%3=?,%4=?,ck_sn=? where id=? and gl_djh=? and a_name=?")
                    .arg(c.table, c.price, c.qty, c.amount),
                {line.goodsSn, round4(line.cost), line.quantity, round4(line.quantity * line.cost), line.warehouseSn,
                 line.id, draft.number(), draft.operatorName()});
    tx.commit();
}

bool deleteLine(DocumentDraft& draft, qlonglong id) {
    Transaction tx;
    draft.requireReservation();
    // True only when a row was removed; an id that is gone or belongs to another draft or operator
    // gives false.
    const bool deleted =
        execSQL(
            QStringLiteral("delete from %1 where id=? and gl_djh=? and a_name=?").arg(conversionColumns(draft).table),
            {id, draft.number(), draft.operatorName()}) > 0;
    tx.commit();
    return deleted;
}

Rows history(bool split, const HistoryFilter& filter) {
    const QString p = prefix(split);
    // The values must follow the question marks: the two dates first, then what the goods
    // condition appends through the pointer, then the warehouse and the staff member.
    QVariantList params{Clock::dateText(filter.from), Clock::dateText(filter.to)};
    const QString match = filter.goodsText.isEmpty()
                              ? QStringLiteral("1=1")
                              : goodssearch::condition(QStringLiteral("b"), filter.goodsText, &params);
    // For a split, %1 is cf and %2 is cfrq, giving a.cf_cfrq and jxc_cfd; otherwise a.kb_kbrq and
    // jxc_kbd. The three arguments go in through a single arg call, so a percent sign in the goods
    // condition is not taken for a placeholder.
    QString sql = QStringLiteral(
                      "select a.*,a.%1_%2 as rq,a.%1_cbj as cbj,a.%1_sl as sl,a.%1_note as note,"
                      "a.%1_cbj*a.%1_sl as zje,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_jm,"
                      "c.ck_name,d.u_name from jxc_%1d a join jxc_goods b on a.g_sn=b.g_sn left join jxc_ckxx "
                      "c on a.ck_sn=c.ck_sn left join jxc_user d on a.u_sn=d.u_sn where a.%1_%2>=? and "
                      "a.%1_%2<=? and %3")
                      .arg(p, split ? QStringLiteral("cfrq") : QStringLiteral("kbrq"), match);
    // The comma joins both steps into the one statement the if governs, so the value is bound only
    // when its condition is added.
    if (!filter.warehouseSn.isEmpty()) sql += QStringLiteral(" and a.ck_sn=?"), params << filter.warehouseSn;
    if (!filter.staffSn.isEmpty()) sql += QStringLiteral(" and a.u_sn=?"), params << filter.staffSn;
    return openSelect(sql + QStringLiteral(" order by a.id desc"), params);
}

// Found by number alone, whereas lines also asks for the operator. The left joins keep a line
// whose goods or warehouse has no master row.
Rows documentLines(bool split, const QString& number) {
    return openSelect(
        QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,c.ck_name from %1 a "
                       "left join jxc_goods b on a.g_sn=b.g_sn left join jxc_ckxx c on a.ck_sn=c.ck_sn "
                       "where a.gl_djh=? order by a.id")
            .arg(lineTable(split)),
        {number});
}

// The aliases rq, cbj, sl and note hide which of the two tables was read. Should a number occur
// more than once, the row with the highest id is taken.
Rows documentHeader(bool split, const QString& number) {
    return openSelect(
        QStringLiteral("select h.%1 as rq,h.a_name,c.ck_name,u.u_name,g.g_name,g.g_sn,g.dw_name,g.gg_name,g.color_name,"
                       "h.t_scrq,h.%2_cbj as cbj,h.%2_sl as sl,h.%2_note as note from %3 h left join jxc_goods g on "
                       "h.g_sn=g.g_sn left join jxc_ckxx c on h.ck_sn=c.ck_sn left join jxc_user u on h.u_sn=u.u_sn "
                       "where h.gl_djh=? order by h.id desc limit 1")
            .arg(split ? QStringLiteral("cf_cfrq") : QStringLiteral("kb_kbrq"), prefix(split),
                 split ? QStringLiteral("jxc_cfd") : QStringLiteral("jxc_kbd")),
        {number});
}

}  // namespace jxc::conversion

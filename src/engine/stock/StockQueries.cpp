/*
 * Assembles SQL text piece by piece and collects the values for its question marks alongside. The
 * marks are positional, so a helper that appends to params has to be called in the order in which
 * its piece stands in the finished statement. The stock list and find builders each serve two
 * column sets: a narrow index read for the whole list, and full rows read for one page by running
 * the same conditions again with that page's goods codes. The ledger and the movement summary join
 * several document tables into one shape with union all. Nothing touches the database until rows()
 * or openSelect runs, apart from the short lookups and the one update near the end.
 */
#include "engine/stock/StockQueries.h"

#include "datalayer/GoodsSearch.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"
#include "engine/masterdata/GoodsService.h"

#include <QStringList>

namespace jxc::stockquery {

namespace {

// Starts with a space so it can follow a column name directly. The escape character is a single
// backslash in the SQL; prefixes bound here go through likeLiteral first, and the wildcard % is
// added after that.
const QString kLike = QStringLiteral(" like ? escape '\\'");
// A summed quantity closer to 0 than this is none.
const QString kTolerance = QStringLiteral("0.00005");

// Returns a condition that can always follow "and": a keyword with nothing left after cleaning
// gives 1=1 and binds nothing. Otherwise its values go to the end of params, so whatever stands
// earlier in the statement must be bound before the call.
QString keywordCondition(const QString& alias, QVariantList& params, const QString& keyword) {
    const QString text = filterText(keyword.trimmed());
    if (text.isEmpty()) return QStringLiteral("1=1");
    return goodssearch::condition(alias, text, &params);
}

// The end of a day for columns that may hold a time as well.
QString dayEnd(const QString& day) { return day + QStringLiteral(" 23:59:59"); }

// One kind of stock movement. Apart from xh, the members are SQL expressions spliced into the
// select of ledger(), not values, so a constant is written as SQL text: 0, or '' for an empty
// text.
struct Source {
    int xh;
    QString from;  // tables and joins
    // rksl is the quantity in and cksl the quantity out; a kind fills one and puts 0 in the other.
    // ckSn is also the column the warehouse filter tests, and goods the one the goods code is
    // compared with.
    QString rq, djh, dnote, ghskh, rksl, cksl, dj, zje, ckSn, ckName, goods;
};

// The list must stay in ascending xh, because ledger() stops at the first number above its limit.
// Every entry has to name its document h and join the user as u, since ledger() reads h.a_name and
// u.u_name from all of them.
QList<Source> ledgerSources() {
    const QString staff = QStringLiteral(" left join jxc_user u on h.u_sn=u.u_sn");
    const QString wh = QStringLiteral(" left join jxc_ckxx c on h.ck_sn=c.ck_sn");
    const QString sup = QStringLiteral(" left join jxc_ghsxx p on h.ghs_sn=p.ghs_sn");
    const QString cus = QStringLiteral(" left join jxc_khxx p on h.kh_sn=p.kh_sn");
    // A transfer has two warehouses, so jxc_ckxx is joined twice, as co for the sending and ci for
    // the receiving one. Kinds 5 and 6 share these joins and differ in the side they report.
    const QString transfer =
        QStringLiteral(
            "jxc_kcdbd h join jxc_dbsp l on l.gl_djh=h.gl_djh left join jxc_ckxx co on h.ck_out=co.ck_sn "
            "left join jxc_ckxx ci on h.ck_in=ci.ck_sn") +
        staff;
    // Joining text with || gives null as soon as one part is null; coalesce keeps the note when a
    // warehouse has no name.
    const QString transferText =
        QStringLiteral("'从('||coalesce(co.ck_name,'')||')调拨到('||coalesce(ci.ck_name,'')||')'");
    const QString none = QStringLiteral("''");
    const QString zero = QStringLiteral("0");
    // A document that moves goods both ways is listed twice: transfers as 5 and 6, splits as 9 and
    // 10, bundles as 11 and 12. The single goods of a split or bundle stands on the document
    // itself, so kinds 9 and 11 read h.g_sn without a line table and work out the amount as
    // quantity times cost.
    return {
        {1, QStringLiteral("jxc_jhd h join jxc_jhsp l on l.j_sn=h.j_sn") + sup + wh + staff, "h.j_jhrq", "h.j_sn",
         "'进货入库'", "p.ghs_name", "l.jh_sl", zero, "l.jh_dj", "l.jh_zje", "h.ck_sn", "c.ck_name", "l.g_sn"},
        {2, QStringLiteral("jxc_thd h join jxc_thsp l on l.gl_djh=h.gl_djh") + sup + wh + staff, "h.th_thrq",
         "h.gl_djh", "'退货出库'", "p.ghs_name", zero, "l.th_sl", "l.th_dj", "l.th_zje", "h.ck_sn", "c.ck_name",
         "l.g_sn"},
        {3, QStringLiteral("jxc_lsxsd h join jxc_lsxssp l on l.gl_djh=h.gl_djh") + cus + wh + staff, "h.ls_xsrq",
         "h.gl_djh", "'销售出库'", "p.kh_name", zero, "l.ls_sl", "l.ls_dj", "l.ls_zje", "h.ck_sn", "c.ck_name",
         "l.g_sn"},
        {4, QStringLiteral("jxc_xsthd h join jxc_xsthsp l on l.gl_djh=h.gl_djh") + cus + wh + staff, "h.th_xsrq",
         "h.gl_djh", "'退货入库'", "p.kh_name", "l.th_sl", zero, "l.th_dj", "l.th_zje", "h.ck_sn", "c.ck_name",
         "l.g_sn"},
        {5, transfer, "h.db_dbrq", "h.gl_djh", transferText, none, zero, "l.db_sl", zero, zero, "h.ck_out",
         "co.ck_name", "l.g_sn"},
        {6, transfer, "h.db_dbrq", "h.gl_djh", transferText, none, "l.db_sl", zero, zero, zero, "h.ck_in", "ci.ck_name",
         "l.g_sn"},
        {7, QStringLiteral("jxc_bsd h join jxc_bssp l on l.gl_djh=h.gl_djh") + wh + staff, "h.bs_bsrq", "h.gl_djh",
         "'报损:'||coalesce(h.bs_note,'')", none, zero, "l.bs_sl", zero, zero, "h.ck_sn", "c.ck_name", "l.g_sn"},
        {8, QStringLiteral("jxc_byd h join jxc_bysp l on l.gl_djh=h.gl_djh") + wh + staff, "h.by_byrq", "h.gl_djh",
         "'报溢:'||coalesce(h.by_note,'')", none, "l.by_sl", zero, zero, zero, "h.ck_sn", "c.ck_name", "l.g_sn"},
        {9, QStringLiteral("jxc_cfd h") + wh + staff, "h.cf_cfrq", "h.gl_djh", "'拆分减少'", none, zero, "h.cf_sl",
         "h.cf_cbj", "h.cf_sl*h.cf_cbj", "h.ck_sn", "c.ck_name", "h.g_sn"},
        {10, QStringLiteral("jxc_cfd h join jxc_cfsp l on l.gl_djh=h.gl_djh") + wh + staff, "h.cf_cfrq", "h.gl_djh",
         "'拆分增加'", none, "l.cf_sl", zero, "l.cf_dj", "l.cf_zje", "h.ck_sn", "c.ck_name", "l.g_sn"},
        {11, QStringLiteral("jxc_kbd h") + wh + staff, "h.kb_kbrq", "h.gl_djh", "'捆绑增加'", none, "h.kb_sl", zero,
         "h.kb_cbj", "h.kb_sl*h.kb_cbj", "h.ck_sn", "c.ck_name", "h.g_sn"},
        {12, QStringLiteral("jxc_kbd h join jxc_kbsp l on l.gl_djh=h.gl_djh") + wh + staff, "h.kb_kbrq", "h.gl_djh",
         "'捆绑减少'", none, zero, "l.kb_sl", "l.kb_dj", "l.kb_zje", "h.ck_sn", "c.ck_name", "l.g_sn"},
    };
}

}  // namespace

namespace {

// What a list statement selects: every column, or the narrow index of a paged grid.
const QString kAllColumns = QStringLiteral("t.*,t.cbjj*t.kcsl as kczje,t.g_sj*t.kcsl as xszje");
// Both column lists read from a derived table named t, so the inner select has to supply kcsl,
// xssl and cbjj next to the goods' columns. The two amounts use the same formulas in both lists,
// which keeps index and page figures alike.
const QString kIndexColumns =
    QStringLiteral("t.g_sn,t.g_jm,t.g_name,t.kcsl,t.xssl,t.cbjj*t.kcsl as kczje,t.g_sj*t.kcsl as xszje");

// " and <column> in (?,...)" for a page of goods; nothing for all goods.
QString goodsCondition(const QString& column, const QStringList& goods, QVariantList& params) {
    // An empty list lifts the restriction; it doesn't mean an empty result.
    if (goods.isEmpty()) return QString();
    // Three goods give "?,?,?," and chop removes the last comma.
    QString marks = QStringLiteral("?,").repeated(goods.size());
    marks.chop(1);
    for (const QString& g : goods) params << g;
    return QStringLiteral(" and ") + column + QStringLiteral(" in (") + marks + QLatin1Char(')');
}

// Shared body of stockList and stockIndex. The conditions are the same for either column set, so
// the index and the pages choose their goods by the same rules.
Query stockListOf(const StockFilter& f, const QString& columns) {
    Query q;
    QString source;
    if (f.warehouseSn.isEmpty()) {
        // The sums over the warehouses are kept per goods (datalayer/StockSums.h).
        q.params << kReservedGoods;
        // Cost falls back to the goods' own g_jj when the sums row has none. The inner join leaves
        // out goods without a sums row.
        source = QStringLiteral(
                     "select g.*,k.kc_sl as kcsl,k.kc_xssl as xssl,coalesce(k.kc_cbjj,g.g_jj) as cbjj "
                     "from kcsp_sums k join jxc_goods g on g.g_sn=k.g_sn where g.g_sn<>?") +
                 goodsCondition(QStringLiteral("g.g_sn"), f.goods, q.params);
    } else {
        // Warehouse first, then the reserved code, as their marks stand in the text below;
        // goodsCondition adds the page's codes after them.
        q.params << f.warehouseSn << kReservedGoods;
        // Here the cost is the stock row's own with no fallback, so a null kc_cbj leaves cbjj and
        // the stock value null.
        source = QStringLiteral(
                     "select g.*,k.kc_sl as kcsl,k.kc_xssl as xssl,k.kc_cbj as cbjj from jxc_kcsp k "
                     "join jxc_goods g on g.g_sn=k.g_sn where k.ck_sn=? and g.g_sn<>?") +
                 goodsCondition(QStringLiteral("k.g_sn"), f.goods, q.params);
    }
    // No class and no keyword keep every goods that has a class code; a pattern that matches
    // everything would still be tried on every row.
    if (f.classSn.isEmpty()) {
        source += QStringLiteral(" and g.gc_sn is not null");
    } else {
        // A prefix match: class 01 binds 01% and so finds 01 as well as 0102.
        source += QStringLiteral(" and g.gc_sn") + kLike;
        q.params << likeLiteral(f.classSn) + QLatin1Char('%');
    }
    if (!filterText(f.keyword.trimmed()).isEmpty())
        source += QStringLiteral(" and ") + keywordCondition(QStringLiteral("g"), q.params, f.keyword);
    if (!f.showDisabled) source += QStringLiteral(" and g.g_jy=0");
    QString sql = QStringLiteral("select ") + columns + QStringLiteral(" from (") + source + QStringLiteral(") t");
    // Applied outside the derived table, where kcsl can be used by name. A null quantity counts as
    // 0 and is hidden, as is 0.00004; -2 stays, because the absolute value is compared.
    if (f.hideZero) sql += QStringLiteral(" where abs(coalesce(t.kcsl,0))>") + kTolerance;
    q.sql = sql + QStringLiteral(" order by t.g_sn");
    return q;
}

// Shared body of findStock and findIndex. Unlike the stock list it works out the unit cost from
// value and quantity. The marks run in this order: source, reserved code, supplier, the page's
// goods again, quantity.
Query findStockOf(const FindFilter& f, const QString& columns) {
    Query q;
    QString source;
    if (f.warehouseSn.isEmpty()) {
        // The 1=1 is there so that goodsCondition can add its " and" or nothing at all.
        source = QStringLiteral("select g_sn,kc_sl as kcsl,kc_xssl as xssl,kc_zje as zje from kcsp_sums where 1=1") +
                 goodsCondition(QStringLiteral("g_sn"), f.goods, q.params);
    } else {
        q.params << f.warehouseSn;
        // Grouping gives one row per goods. A row without a cost adds 0 to the value but still
        // adds its quantity.
        source = QStringLiteral(
                     "select g_sn,sum(kc_sl) as kcsl,sum(kc_xssl) as xssl,sum(kc_sl*coalesce(kc_cbj,0)) as zje "
                     "from jxc_kcsp where ck_sn=?") +
                 goodsCondition(QStringLiteral("g_sn"), f.goods, q.params) + QStringLiteral(" group by g_sn");
    }
    // Bound after the source's values, because the source text stands earlier in the statement. A
    // goods with a null supplier code fails the like even when the prefix is empty.
    q.params << kReservedGoods << likeLiteral(f.supplierSn) + QLatin1Char('%');
    // The page's goods limit the outer select as well as the source, so their codes are bound a
    // second time here.
    const QString outer = goodsCondition(QStringLiteral("g.g_sn"), f.goods, q.params);
    // The cost is 0 when the quantity is within the tolerance, which also avoids dividing by zero.
    // The added 0.0005 lifts values just under a half cent: 23.446 over 10 pieces is 2.3446, then
    // 2.3451, and rounds to 2.35. The factor 1.0 prevents integer division. All five texts go in
    // through one arg call, so a % inside one of them isn't taken for a marker.
    QString sql = QStringLiteral(
                      "select %4 from (select g.*,k.kcsl,k.xssl,"
                      "case when abs(k.kcsl)>%1 then round((1.0*k.zje/k.kcsl+0.0005)*100)/100.0 else 0 end as cbjj "
                      "from (%2) k join jxc_goods g on g.g_sn=k.g_sn where g.g_sn<>? and g.ghs_sn%3%5) t")
                      .arg(kTolerance, source, kLike, columns, outer);
    // The comparison comes from a fixed list; anything else is no condition.
    static const QStringList comparisons{QStringLiteral("="), QStringLiteral(">="), QStringLiteral("<="),
                                         QStringLiteral("<>")};
    // The operator becomes part of the SQL text and can't be bound, so only a member of the list
    // gets through. The quantity is compared exactly, without the tolerance.
    if (comparisons.contains(f.comparison)) {
        sql += QStringLiteral(" where t.kcsl") + f.comparison + QStringLiteral("?");
        q.params << f.quantity;
    }
    q.sql = sql + QStringLiteral(" order by t.g_sn");
    return q;
}

}  // namespace

Query stockList(const StockFilter& f) { return stockListOf(f, kAllColumns); }
Query stockIndex(const StockFilter& f) { return stockListOf(f, kIndexColumns); }
Query findStock(const FindFilter& f) { return findStockOf(f, kAllColumns); }
Query findIndex(const FindFilter& f) { return findStockOf(f, kIndexColumns); }

// Builds one select per movement kind, all with the same fourteen columns, and joins them. Rows
// come out by kind first and by date within a kind, not as one run through time. `sources` has to
// be at least 1, or there is no select to put between the brackets.
Query ledger(const QString& goodsSn, const QString& from, const QString& to, const QString& warehouseSn, int sources) {
    Query q;
    QStringList parts;
    for (const Source& s : ledgerSources()) {
        // With sources at 4 the loop leaves at kind 5, so the first four kinds remain.
        if (s.xh > sources) break;
        // The first arg call fills %1 to %11; the next two fill the lowest markers left, %12 and
        // then %13. The snippets must therefore contain no % followed by a digit.
        QString part = QStringLiteral(
                           "select %1 as rq,%2 as djh,%3 as dnote,coalesce(%4,'') as ghskh,%5 as rksl,%6 as cksl,"
                           "%7 as dj,%8 as zje,%9 as ck_sn,%10 as ck_name,u.u_name as u_name,h.a_name as a_name,"
                           "%11 as g_sn,%12 as xh from %13 where %11=? and %1>=? and %1<=?")
                           .arg(s.rq, s.djh, s.dnote, s.ghskh, s.rksl, s.cksl, s.dj, s.zje, s.ckSn, s.ckName, s.goods)
                           .arg(s.xh)
                           .arg(s.from);
        // Bound anew for each kind, since every select has its own marks. The last day counts in
        // full: 2024-01-31 becomes 2024-01-31 23:59:59, which takes in a bare date and a date with
        // a time.
        q.params << goodsSn << from << dayEnd(to);
        if (!warehouseSn.isEmpty()) {
            // Uses the kind's own warehouse column. Moving 3 pieces from A to B shows as 3 out
            // when asked for A and as 3 in for B; without a warehouse both rows appear.
            part += QStringLiteral(" and ") + s.ckSn + QStringLiteral("=?");
            q.params << warehouseSn;
        }
        parts << part;
    }
    // union all: two equal lines of one document are two movements.
    q.sql = QStringLiteral("select * from (") + parts.join(QStringLiteral(" union all ")) +
            QStringLiteral(") m order by m.xh,m.rq,m.djh");
    return q;
}

// The left join keeps a stock row whose warehouse has no record; its name is then null.
Query warehouseStock(const QString& goodsSn) {
    return {QStringLiteral("select a.g_sn,b.g_name,c.ck_name,a.kc_sl,b.dw_name,b.gg_name,b.color_name,a.ck_sn "
                           "from jxc_kcsp a join jxc_goods b on a.g_sn=b.g_sn left join jxc_ckxx c on a.ck_sn=c.ck_sn "
                           "where a.g_sn=? order by a.ck_sn"),
            {goodsSn}};
}

Query alarmList(const QString& keyword, const QString& warehouseSn) {
    Query q;
    if (warehouseSn.isEmpty()) {
        // The test is strict, so a goods exactly at its minimum isn't listed. It compares the
        // total kept on the goods, not the warehouse rows.
        q.sql = QStringLiteral(
            "select g.g_sn,g.g_name,g.g_jm,g.dw_name,g.gg_name,g.color_name,g.g_kc as kc,g.g_zdkc,"
            "g.g_sccs,g.g_bz from jxc_goods g where g.g_kc<g.g_zdkc and ");
        q.sql += keywordCondition(QStringLiteral("g"), q.params, keyword) + QStringLiteral(" order by g.g_kc,g.g_sn");
    } else {
        q.sql = QStringLiteral(
            "select g.g_sn,g.g_name,g.g_jm,g.dw_name,g.gg_name,g.color_name,k.kc_sl as kc,g.g_zdkc,"
            "g.g_sccs,g.g_bz from jxc_kcsp k join jxc_goods g on g.g_sn=k.g_sn where k.ck_sn=? and ");
        // Must come before keywordCondition, whose values belong to later marks.
        q.params << warehouseSn;
        q.sql += keywordCondition(QStringLiteral("g"), q.params, keyword) + QStringLiteral(" order by k.kc_sl,g.g_sn");
    }
    return q;
}

Query stockCost(const QString& firstMonth, const QString& lastMonth, const QString& warehouseSn,
                const QString& warehouseName) {
    Query q;
    if (warehouseSn.isEmpty()) {
        // Months are compared as text, which works because yyyy-MM sorts by time: 2023-12 comes
        // before 2024-01. Amounts are cast to numeric and rounded to two places after summing, so
        // the rounding of single warehouses doesn't add up; js_xscb stays unrounded.
        q.sql = QStringLiteral(
            "select js_rq,'所有仓库' as ckname,sum(js_sl) as sl,round(cast(sum(js_zje) as numeric),2) as zje,"
            "sum(js_cgsl) as cgsl,round(cast(sum(js_cgje) as numeric),2) as cgje,sum(js_xssl) as xssl,"
            "round(cast(sum(js_xsje) as numeric),2) as xsje,round(cast(sum(js_xslr) as numeric),2) as xslr,"
            "sum(js_xscb) as xscb from jxc_kcjs where js_rq>=? and js_rq<=? group by js_rq order by js_rq desc");
        q.params << firstMonth << lastMonth;
    } else {
        q.sql = QStringLiteral(
            "select js_rq,? as ckname,js_sl as sl,round(cast(js_zje as numeric),2) as zje,js_cgsl as cgsl,"
            "round(cast(js_cgje as numeric),2) as cgje,js_xssl as xssl,round(cast(js_xsje as numeric),2) as xsje,"
            "round(cast(js_xslr as numeric),2) as xslr,js_xscb as xscb from jxc_kcjs "
            "where js_rq>=? and js_rq<=? and ck_sn=? order by js_rq desc");
        // The name comes first because its mark stands in the select list, ahead of the
        // conditions.
        q.params << warehouseName << firstMonth << lastMonth << warehouseSn;
    }
    return q;
}

namespace {

// The movement summary with `goodsColumns` of each goods (g for the goods, its code among them) before
// its movements, its rows `shown` (s.* : all of them).
Query movementsOf(const QString& goodsColumns, const QString& shown, const QString& keyword, const QString& from,
                  const QString& to) {
    // Fills params in three steps that follow the text: two dates for each of the four kinds, the
    // reserved code, then the keyword.
    Query q;
    // The period's lines of the four kinds in one grouped list, each kind's quantity and amount in
    // its own pair of columns: every goods then seeks its movements once, not once a kind (the
    // list has a row for each of 200,000 goods, a day's movements or none).
    QStringList kinds;
    // Adds one kind's select together with its two dates, so the order of the calls below is also
    // the order of the marks. `pair` picks which of the four column pairs the kind fills.
    auto lines = [&](const QString& table, const QString& headers, const QString& key, const QString& date,
                     const QString& qty, const QString& amount, int pair) {
        static const char* const names[4][2] = {
            {"jhsl", "jhje"}, {"thsl", "thje"}, {"xssl", "xsje"}, {"xsthsl", "xsthje"}};
        QStringList cols;
        // Every select needs the same eight columns in the same order for the union. Pair 1 gives
        // 0 for jhsl and jhje, the line's figures as thsl and thje, and 0 for the four that
        // follow.
        for (int i = 0; i < 4; ++i)
            cols << (i == pair ? QStringLiteral("l.%1 as %2,l.%3 as %4")
                                     .arg(qty, QLatin1String(names[i][0]), amount, QLatin1String(names[i][1]))
                               : QStringLiteral("0 as %1,0 as %2")
                                     .arg(QLatin1String(names[i][0]), QLatin1String(names[i][1])));
        q.params << from << dayEnd(to);
        kinds << QStringLiteral("select l.g_sn,%1 from %2 l join %3 h on l.%4=h.%4 where h.%5>=? and h.%5<=?")
                     .arg(cols.join(QLatin1Char(',')), table, headers, key, date);
    };
    // Purchases link lines to documents by j_sn; the other three kinds use gl_djh.
    lines(QStringLiteral("jxc_jhsp"), QStringLiteral("jxc_jhd"), QStringLiteral("j_sn"), QStringLiteral("j_jhrq"),
          QStringLiteral("jh_sl"), QStringLiteral("jh_zje"), 0);
    lines(QStringLiteral("jxc_thsp"), QStringLiteral("jxc_thd"), QStringLiteral("gl_djh"), QStringLiteral("th_thrq"),
          QStringLiteral("th_sl"), QStringLiteral("th_zje"), 1);
    lines(QStringLiteral("jxc_lsxssp"), QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"),
          QStringLiteral("ls_xsrq"), QStringLiteral("ls_sl"), QStringLiteral("ls_zje"), 2);
    lines(QStringLiteral("jxc_xsthsp"), QStringLiteral("jxc_xsthd"), QStringLiteral("gl_djh"),
          QStringLiteral("th_xsrq"), QStringLiteral("th_sl"), QStringLiteral("th_zje"), 3);
    // The left join keeps goods without movements, and coalesce turns their nulls into 0 so the
    // net figures can be computed: 10 bought and 2 returned give a zjhsl of 8. `goodsColumns` has
    // to include g_sn even when `shown` omits it, because the outer order needs it.
    q.sql = QStringLiteral(
                "select %3,s.jhsl-s.thsl as zjhsl,s.jhje-s.thje as zjhje,s.xssl-s.xsthsl as zxssl,"
                "s.xsje-s.xsthje as zxsje from (select %2,"
                "coalesce(m.jhsl,0) as jhsl,coalesce(m.jhje,0) as jhje,coalesce(m.thsl,0) as thsl,"
                "coalesce(m.thje,0) as thje,coalesce(m.xssl,0) as xssl,coalesce(m.xsje,0) as xsje,"
                "coalesce(m.xsthsl,0) as xsthsl,coalesce(m.xsthje,0) as xsthje from jxc_goods g left join "
                "(select g_sn,sum(jhsl) as jhsl,sum(jhje) as jhje,sum(thsl) as thsl,sum(thje) as thje,"
                "sum(xssl) as xssl,sum(xsje) as xsje,sum(xsthsl) as xsthsl,sum(xsthje) as xsthje from (%1) "
                "group by g_sn) m on m.g_sn=g.g_sn "
                "where g.g_jy=0 and g.g_sn<>? and ")
                .arg(kinds.join(QStringLiteral(" union all ")), goodsColumns, shown);
    q.params << kReservedGoods;
    q.sql += keywordCondition(QStringLiteral("g"), q.params, keyword) + QStringLiteral(") s order by s.g_sn");
    return q;
}

}  // namespace

Query movementSummary(const QString& keyword, const QString& from, const QString& to) {
    return movementsOf(QStringLiteral("g.g_sn,g.g_name,g.g_jm,g.dw_name,g.gg_name,g.g_kc"), QStringLiteral("s.*"),
                       keyword, from, to);
}

PagedRows movementSummaryPaged(const QString& keyword, const QString& from, const QString& to) {
    // The index holds the figures the footer sums and no text at all; a page the goods' own texts, by id.
    const Query index = movementsOf(
        QStringLiteral("g.g_sn,g.id,g.g_kc"),
        QStringLiteral("s.id,s.g_kc,s.jhsl,s.jhje,s.thsl,s.thje,s.xssl,s.xsje,s.xsthsl,s.xsthje"), keyword, from, to);
    // The functions run later, so the index query is captured by value. The page select has no
    // order of its own; the id comes back with each row to tell which goods it is.
    return {QStringLiteral("id"), [index] { return index.rows(); },
            [](const QStringList& ids) {
                QString marks = QStringLiteral("?,").repeated(ids.size());
                marks.chop(1);
                QVariantList params;
                // The ids arrive as text and are bound as integers to match the id column.
                for (const QString& id : ids) params << id.toLongLong();
                return openSelect(
                    QStringLiteral("select id,g_sn,g_name,g_jm,dw_name,gg_name from jxc_goods where id in (") + marks +
                        QLatin1Char(')'),
                    params);
            }};
}

// Runs the statement anew on each call; no result is kept.
Rows Query::rows() const { return openSelect(sql, params); }

// The index of a paged list: a row per goods, every goods at once, read compactly (openSelect).
PagedRows stockListPaged(const StockFilter& filter) {
    // Built once here, but read only when the returned function is called.
    const Query index = stockIndex(filter);
    return {QStringLiteral("g_sn"), [index] { return index.rows(); },
            [filter](const QStringList& goods) {
                StockFilter p = filter;
                // The page keeps all other conditions of the filter. A goods that stopped meeting
                // them after the index was read is missing from the page rows.
                p.goods = goods;
                return stockList(p).rows();
            }};
}

PagedRows findStockPaged(const FindFilter& filter) {
    const Query index = findIndex(filter);
    return {QStringLiteral("g_sn"), [index] { return index.rows(); },
            [filter](const QStringList& goods) {
                FindFilter p = filter;
                // The page's codes reach both the source and the outer select of findStockOf.
                p.goods = goods;
                return findStock(p).rows();
            }};
}

Rows goodsBrowser(bool withDisabled) {
    // The inner join leaves out goods whose class code has no class record.
    QString sql = QStringLiteral(
        "select a.g_sn,a.g_name,b.gc_name,a.g_jm,a.g_jy,a.dw_name,a.gg_name,a.color_name,a.g_jj,a.g_sj,a.g_bz,a.gc_sn "
        "from jxc_goods a join jxc_goodsclass b on a.gc_sn=b.gc_sn where a.g_sn<>?");
    if (!withDisabled) sql += QStringLiteral(" and a.g_jy=0");
    return openSelect(sql + QStringLiteral(" order by a.g_sn"), {kReservedGoods});
}

Rows activeSuppliers() {
    return openSelect(QStringLiteral("select ghs_sn,ghs_name,ghs_jm from jxc_ghsxx where ghs_forbid=0 order by id"));
}

int stockRowId(const QString& goodsSn, const QString& warehouseSn) {
    return getFieldValue(QStringLiteral("select id from jxc_kcsp where g_sn=? and ck_sn=?"), {goodsSn, warehouseSn})
        .toInt();
}

// Takes the lowest id, not the lowest stock, so it needn't be the goods that heads alarmList.
QString firstGoodsBelowMinimum() {
    return getFieldValue(QStringLiteral("select g_sn from jxc_goods where g_kc<g_zdkc order by id limit 1"));
}

Rows goodsBatches(const QString& goodsSn, const QString& warehouseSn) {
    QString sql = QStringLiteral(
        "select t.g_sn,g.g_name,t.t_jhrq,t.t_sl,t.t_scrq from jxc_tkc t join jxc_goods g on g.g_sn=t.g_sn "
        "where t.g_sn=?");
    QVariantList params{goodsSn};
    if (!warehouseSn.isEmpty()) {
        sql += QStringLiteral(" and t.ck_sn=?");
        params << warehouseSn;
    }
    return openSelect(sql + QStringLiteral(" order by t.id"), params);
}

void setMinimumStock(const QString& goodsSn, int minimum) {
    Transaction tx;
    // The number of changed rows tells whether the goods still exists; with none the refusal comes
    // before the commit.
    const int changed = execSQL(QStringLiteral("update jxc_goods set g_zdkc=? where g_sn=?"), {minimum, goodsSn});
    refuseIf(changed == 0, QStringLiteral("该商品已不存在！"));
    tx.commit();
}

}  // namespace jxc::stockquery

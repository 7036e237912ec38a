/*
 * Ranks goods by the sales and returns in the ledger and splits the sales of one goods by customer
 * type, region and customer. The sales queries share one pattern: soldIn picks the period's rows,
 * an inner select groups and sums them, and goods or customer records are joined to the totals
 * afterwards. slowMoversQuery builds its own condition because it needs purchase rows as well. The
 * chart functions reuse the ranking queries, so a chart and its list rest on the same SQL, while
 * rankingGoodsList describes a goods list that does not read the ledger.
 */
#include "engine/statistics/SalesRanking.h"

#include "engine/documents/WindowedList.h"

namespace jxc::stats {

namespace {

// `byGoods` must be the value later given to goodsGroup; callers that group by customer alone
// leave it false.
Where soldIn(const Period& period, bool byGoods = false) {
    Where w;
    w.add(QStringLiteral("a.gl_flag in ('xs','xt')"));
    w.period(ledgerDate(byGoods), period);
    return w;
}

// Meant for a grouped select over jxc_goodslist under alias a. Each sum is rounded to four
// decimals, which hides binary remainders such as 12.300000000000001.
const QString kSums = QStringLiteral(
    "round(sum(a.gl_sl)*10000)/10000.0 as xssl,round(sum(a.gl_zje)*10000)/10000.0 as xsje,"
    "round(sum(a.gl_lr)*10000)/10000.0 as xslr");

// The customer's name: the master's, or the name on its rows when the customer is gone.
const QString kCustomerName = QStringLiteral(
    "coalesce(k.kh_name,(select max(x.ghs_name) from jxc_goodslist x where x.ghs_sn=t.ghs_sn)) as khname");

// Matches the whole code or the whole name, so the one value is bound twice. The parentheses hold
// the two halves together, since and binds tighter than or: without them a match by name could
// escape the flag and period conditions.
Where oneGoods(const QString& goods, const Period& period) {
    Where w = soldIn(period);
    w.add(QStringLiteral("(a.g_sn=? or a.g_name=?)"), {goods, goods});
    return w;
}

}  // namespace

Query salesRankingQuery(const RankingFilter& f) {
    // The keyword is sought in jxc_goods after the grouping, so unlike in slowMoversQuery it does
    // not stand in the way of goods order; the period alone decides.
    const bool byGoods = byGoodsOrder(f.period);
    Where w = soldIn(f.period, byGoods);
    w.equal(QStringLiteral("a.ck_sn"), f.warehouseSn);
    w.goodsClass(QStringLiteral("a.g_sn"), f.classSn);
    Where goods;
    goods.add(QStringLiteral("g.g_jy=0 and g.g_sn<>?"), {kDiscountGoods});
    goods.contains({QStringLiteral("g.g_sn"), QStringLiteral("g.g_jm"), QStringLiteral("g.g_name")}, f.keyword);
    // The inner select's placeholders come before those of the outer where, so the ledger's values
    // go first, then the reserved goods code and the keyword's patterns.
    QVariantList params = w.params();
    params << goods.params();
    // Goods without a record drop out at the inner join, while goods with no class stay, with a
    // null class name. The margin lrl is profit as a percentage of sales: 30 on 120 gives 25.
    return {QStringLiteral("select g.g_sn,g.g_name,g.g_kc,c.gc_name,t.xssl,t.xsje,t.xslr,") +
                shareSql(QStringLiteral("t.xslr"), QStringLiteral("t.xsje")) +
                QStringLiteral(" as lrl from (select a.g_sn,") + kSums +
                QStringLiteral(" from jxc_goodslist a where ") + w.text() + QStringLiteral(" group by ") +
                goodsGroup(byGoods) +
                QStringLiteral(") t join jxc_goods g on g.g_sn=t.g_sn "
                               "left join jxc_goodsclass c on c.gc_sn=g.gc_sn and g.gc_sn<>'' where ") +
                goods.text() + QStringLiteral(" order by t.xssl desc,g.g_sn"),
            params};
}
Rows salesRanking(const RankingFilter& f) { return run(salesRankingQuery(f)); }
ChartPoints salesRankingChart(const RankingFilter& f, const QString& valueField, int keep) {
    // `valueField` has to be a column of this query, such as xssl or xsje.
    const Query q = salesRankingQuery(f);
    return chartPointsOf(q.sql, SqlParams(q.params), QStringLiteral("g_name"), valueField, keep);
}

WindowedRows rankingGoodsList() {
    WindowStatement s;
    // The class name is sought for a page's rows alone; the conditions are the goods' own.
    s.columns = QStringLiteral(
        "a.g_sn,a.g_name,(select b.gc_name from jxc_goodsclass b where b.gc_sn=a.gc_sn order by b.id limit 1) "
        "as gc_name,a.dw_name,a.gg_name,a.color_name,a.g_bz,a.g_jm");
    // The unary plus keeps an index on the class code from leading, so the goods can be read in
    // their own order. A count has no order to keep, so countFrom does without the plus.
    s.from =
        QStringLiteral("jxc_goods a where a.g_jy=0 and a.g_sn<>? and +a.gc_sn in (select gc_sn from jxc_goodsclass)");
    s.params = {kDiscountGoods};
    // Must select the same goods as `from` and hold the same single placeholder, since there is
    // one params list for the statement.
    s.countFrom =
        QStringLiteral("jxc_goods a where a.g_jy=0 and a.g_sn<>? and a.gc_sn in (select gc_sn from jxc_goodsclass)");
    return windowedGoodsList(s);
}

Query slowMoversQuery(const RankingFilter& f) {
    // Bought and sold summed in one pass over the period's rows: the goods with rows of both. A text
    // sought in the rows' names reads each row: by date, the period's alone.
    const bool byGoods = f.keyword.isEmpty() && byGoodsOrder(f.period);
    Where w;
    w.add(QStringLiteral("a.gl_flag in ('cj','ct','xs','xt')"));
    w.period(ledgerDate(byGoods), f.period);
    w.contains({QStringLiteral("a.g_sn"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_name")}, f.keyword);
    w.equal(QStringLiteral("a.ck_sn"), f.warehouseSn);
    w.goodsClass(QStringLiteral("a.g_sn"), f.classSn);
    QVariantList params = w.params();
    // The reserved goods' placeholder stands in the outer where, behind all the ledger conditions,
    // so its value is appended last.
    params << kDiscountGoods;
    // A case without else gives null for the other rows, and sum skips nulls, so each total sees
    // its own flags. The having clause counts rows instead of testing totals: a goods bought and
    // fully returned, with cgsl 0, still counts as bought.
    const QString bought = QStringLiteral("a.gl_flag in ('cj','ct')"),
                  sold = QStringLiteral("a.gl_flag in ('xs','xt')");
    // With cgsl 30, g_kc 18 and xssl 12 the turnover is 12 × 100 ÷ 48 = 25. The same text serves
    // as the column and as the sort key.
    const QString zzbl = shareSql(QStringLiteral("t.xssl"), QStringLiteral("t.cgsl+g.g_kc"));
    return {QStringLiteral("select g.g_sn,g.g_name,t.cgsl,t.xssl,g.g_kc,") + zzbl +
                QStringLiteral(" as zzbl from (select a.g_sn,round(sum(case when ") + bought +
                QStringLiteral(" then a.gl_sl end)*10000)/10000.0 as cgsl,round(sum(case when ") + sold +
                QStringLiteral(" then a.gl_sl end)*10000)/10000.0 as xssl from jxc_goodslist a where ") + w.text() +
                QStringLiteral(" group by ") + goodsGroup(byGoods) + QStringLiteral(" having count(case when ") +
                bought + QStringLiteral(" then 1 end)>0 and count(case when ") + sold +
                QStringLiteral(" then 1 end)>0) t join jxc_goods g on g.g_sn=t.g_sn "
                               "where g.g_jy=0 and g.g_sn<>? order by ") +
                zzbl + QStringLiteral(",g.g_sn"),
            params};
}
Rows slowMovers(const RankingFilter& f) { return run(slowMoversQuery(f)); }

Rows goodsSalesByCustomerType(const QString& goods, const Period& period) {
    // Sums per customer first and per type after that, so customer records are joined to totals
    // and not to ledger lines. The plus before a.ghs_sn keeps an index on that column from serving
    // the grouping. Null and empty types share one line, and the 1 in the order means the first
    // column, which settles equal quantities.
    const Where w = oneGoods(goods, period);
    return run({QStringLiteral("select coalesce(k.kt_name,'') as kt_name,round(sum(t.xssl)*10000)/10000.0 as xssl,"
                               "round(sum(t.xsje)*10000)/10000.0 as xsje from (select a.ghs_sn,") +
                    kSums + QStringLiteral(" from jxc_goodslist a where ") + w.text() +
                    QStringLiteral(" group by +a.ghs_sn) t join jxc_khxx k on k.kh_sn=t.ghs_sn "
                                   "group by coalesce(k.kt_name,'') order by sum(t.xssl) desc,1"),
                w.params()});
}

Rows goodsSalesByRegion(const QString& goods, const Period& period) {
    // The same two steps as goodsSalesByCustomerType, with z_name as the group; the column keeps
    // the alias kt_name, so both results have the same fields.
    const Where w = oneGoods(goods, period);
    return run({QStringLiteral("select coalesce(k.z_name,'') as kt_name,round(sum(t.xssl)*10000)/10000.0 as xssl,"
                               "round(sum(t.xsje)*10000)/10000.0 as xsje from (select a.ghs_sn,") +
                    kSums + QStringLiteral(" from jxc_goodslist a where ") + w.text() +
                    QStringLiteral(" group by +a.ghs_sn) t join jxc_khxx k on k.kh_sn=t.ghs_sn "
                                   "group by coalesce(k.z_name,'') order by sum(t.xssl) desc,1"),
                w.params()});
}

Rows goodsSalesByCustomer(const QString& goods, const Period& period) {
    const Where w = oneGoods(goods, period);
    // The left join is what lets kCustomerName fall back: without a customer record k.kh_name is
    // null, and the name comes from the ledger rows of that code, in whatever period they lie.
    return run({QStringLiteral("select t.ghs_sn,") + kCustomerName + QStringLiteral(",t.xssl,t.xsje,t.xslr,") +
                    shareSql(QStringLiteral("t.xslr"), QStringLiteral("t.xsje")) +
                    QStringLiteral(" as lrl from (select a.ghs_sn,") + kSums +
                    QStringLiteral(" from jxc_goodslist a where ") + w.text() +
                    QStringLiteral(" group by +a.ghs_sn) t left join jxc_khxx k on k.kh_sn=t.ghs_sn "
                                   "order by t.xssl desc,t.ghs_sn"),
                w.params()});
}

Query goodsCustomerRankingQuery(const QString& keyword, const Period& period) {
    // A text sought in the rows' names reads each row: by date, the period's alone.
    const bool byGoods = keyword.isEmpty() && byGoodsOrder(period);
    Where w = soldIn(period, byGoods);
    w.contains({QStringLiteral("a.g_sn"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_name")}, keyword);
    // Nothing here filters on jxc_goods, so disabled goods and the reserved one can appear, though
    // salesRankingQuery leaves them out. Goods without a record show their code as the name.
    return {QStringLiteral("select t.g_sn as gsn,coalesce(g.g_name,t.g_sn) as gname,t.ghs_sn,") + kCustomerName +
                QStringLiteral(",t.xssl,t.xsje,t.xslr,") +
                shareSql(QStringLiteral("t.xslr"), QStringLiteral("t.xsje")) +
                QStringLiteral(" as lrl from (select a.g_sn,a.ghs_sn,") + kSums +
                QStringLiteral(" from jxc_goodslist a where ") + w.text() + QStringLiteral(" group by ") +
                goodsGroup(byGoods) +
                QStringLiteral(",+a.ghs_sn) t left join jxc_goods g on g.g_sn=t.g_sn "
                               "left join jxc_khxx k on k.kh_sn=t.ghs_sn order by t.xssl desc,t.g_sn,t.ghs_sn"),
            w.params()};
}
Rows goodsCustomerRanking(const QString& keyword, const Period& period) {
    return run(goodsCustomerRankingQuery(keyword, period));
}
ChartPoints goodsCustomerRankingChart(const QString& keyword, const Period& period, const QString& valueField,
                                      int keep) {
    // Points are labelled with the goods name alone, although each row of the query is a pair of
    // goods and customer.
    const Query q = goodsCustomerRankingQuery(keyword, period);
    return chartPointsOf(q.sql, SqlParams(q.params), QStringLiteral("gname"), valueField, keep);
}

}  // namespace jxc::stats

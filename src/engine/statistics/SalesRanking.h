#pragma once
// Sales ranking (商品销售排行): goods ranked by their net quantity sold, within a class, slow movers
// by turnover, one goods by customer type, region and customer, and goods × customer pairs.
// Equal figures rank by code, so a ranking reads the same each time.

#include "datalayer/ChartPoints.h"
#include "engine/statistics/StatisticsCommon.h"

namespace jxc::stats {

struct RankingFilter {
    Period period;
    QString warehouseSn;
    QString keyword;  // ranking: the goods' code, short code or name; slow movers: the ledger's
    QString classSn;  // the class and its sub-classes; empty: every class
};

// Enabled goods (never the discount goods) with sales or returns in the period: g_sn, g_name,
// g_kc, gc_name, xssl, xsje, xslr, lrl; largest net quantity first.
Query salesRankingQuery(const RankingFilter& f);
Rows salesRanking(const RankingFilter& f);
// Its chart: g_name and `valueField`, the `keep` largest and 其他, worked out where the rows are read.
ChartPoints salesRankingChart(const RankingFilter& f, const QString& valueField, int keep);

// The goods a ranking's goods box picks from: enabled goods of an existing class but the reserved one,
// by id (g_sn, g_name, gc_name, dw_name, gg_name, color_name, g_bz, g_jm), read a page at a time as
// they are shown and searched in their code, name and short code (a shop may have 200,000).
WindowedRows rankingGoodsList();

// Enabled goods both bought and sold in the period: g_sn, g_name, cgsl, xssl, g_kc, zzbl (xssl ×
// 100 ÷ (cgsl + g_kc)); lowest turnover first.
Query slowMoversQuery(const RankingFilter& f);
Rows slowMovers(const RankingFilter& f);

// One goods (its code or the name stored on the ledger rows equals `goods`) per customer type,
// region or customer: kt_name (the type or the region), xssl, xsje; the customer list has ghs_sn,
// khname, xssl, xsje, xslr, lrl. Largest quantity first. Types and regions count only customers
// that exist; the customer list keeps customers that are gone under the name on their rows.
Rows goodsSalesByCustomerType(const QString& goods, const Period& period);
Rows goodsSalesByRegion(const QString& goods, const Period& period);
Rows goodsSalesByCustomer(const QString& goods, const Period& period);

// Pairs of goods and customer (grouped by both codes): gsn, gname, ghs_sn, khname, xssl, xsje, xslr,
// lrl; largest quantity first. `keyword` in the ledger's goods code, short code or name.
Query goodsCustomerRankingQuery(const QString& keyword, const Period& period);
Rows goodsCustomerRanking(const QString& keyword, const Period& period);
// Its chart: gname and `valueField`, the `keep` largest and 其他, worked out where the rows are read (a
// year's pairs are hundreds of thousands of rows).
ChartPoints goodsCustomerRankingChart(const QString& keyword, const Period& period, const QString& valueField,
                                      int keep);

}  // namespace jxc::stats

#pragma once
// Single-goods analysis (单品分析): how much of one goods was sold this year, month and day, its
// shares of all sales and of its class, cost, gross profit and margin; and its net quantity sold
// per day or per month for the line chart. The figures are computed for the caller alone: no
// shared scratch rows are written.

#include "engine/statistics/StatisticsCommon.h"

namespace jxc::stats {

// The nine shown rows, numbers 5 to 13 in order: ts_dzl, ts_note, ts_dj (the year of `today`),
// ts_sl (its month), ts_zje (its day). Net means sales lines less customer-return lines; a share is
// 0 when its divisor is 0; the cost price is the average cost of the goods' first stock row (0
// when it has none).
Rows singleGoodsAnalysis(const QString& goodsSn, const QDate& today);

// Net quantity of the goods per document date in the period, oldest first: gl_kdrq, sl.
Rows singleGoodsDaily(const QString& goodsSn, const Period& period);
// The same per month (yyyy-MM) from `firstMonth` to `lastMonth`: kdrq, sl.
Rows singleGoodsMonthly(const QString& goodsSn, const QString& firstMonth, const QString& lastMonth);

}  // namespace jxc::stats

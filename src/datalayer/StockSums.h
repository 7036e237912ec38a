#pragma once
// The stock of every goods summed over its warehouses, kept beside jxc_kcsp so that the stock
// list reads one row per goods instead of summing every stock row on each opening.
//
// The table `kcsp_sums` (g_sn, kc_sl, kc_xssl, kc_zje, kc_cbjj) holds, for every goods with at least
// one stock row, exactly what "group by g_sn" over its jxc_kcsp rows gives: sum(kc_sl),
// sum(kc_xssl), sum(kc_sl*coalesce(kc_cbj,0)) and the average cost the stock list shows (null when
// the summed quantity is not above 0). Triggers on jxc_kcsp write it again for the goods of every
// row inserted, updated or deleted, so every writer of the stock rows keeps it in its own
// transaction, whatever it is. It is no shop table: resets and restores never list it, and it
// is made again with jxc_kcsp.

#include <QString>
#include <functional>

namespace jxc::stocksums {

inline const QString kTable = QStringLiteral("kcsp_sums");

// The statements that drop and make the table and its triggers again and fill it from jxc_kcsp.
void recreate(const std::function<void(const QString&)>& exec);
// Makes the table and its triggers when the connected database lacks any of them (an older
// file, or jxc_kcsp made again by a tool), filled from the stock rows.
void ensure();
// Whether the table and its triggers are there (ensure() then does nothing); reads only.
bool inPlace();

}  // namespace jxc::stocksums

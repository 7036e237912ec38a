#pragma once
// The purchase ("j") and return ("t") reference lists in jxc_ckjth: one row per goods and list,
// with the quantity to buy or send back. Entering a quantity changes no stock.

#include "engine/stock/StockQueries.h"

#include <QString>

namespace jxc::reference {

bool exists(const QString& goodsSn, const QString& flag);
// Adds the goods with its supplier's name (empty when the goods has no supplier row) and today's date.
// Refuses a goods that no longer exists.
void add(const QString& goodsSn, const QString& flag, double quantity);
// Sets the quantity of the goods' row(s) in the list.
void change(const QString& goodsSn, const QString& flag, double quantity);
void remove(int id);

// The list of a flag with the goods' names, by id.
stockquery::Query list(const QString& flag);
// The goods shown by the quantity and minimum dialogs (g_sn, g_name, gg_name, dw_name, color_name,
// g_kc, g_sccs, g_bz, g_zdkc), with its supplier's name.
Rows goodsCard(const QString& goodsSn);
// The quantity of the goods' first row in the list; empty when it has none.
QString quantity(const QString& goodsSn, const QString& flag);

// Candidates: net sales in the range within a class (net sales not 0 and above `soldAbove` or
// stock below `stockBelow`); goods by text (or the alarm goods); goods by supplier text.
stockquery::Query candidatesByCondition(const QString& from, const QString& to, const QString& classSn,
                                        double soldAbove, double stockBelow);
stockquery::Query candidatesByGoods(const QString& text, bool alarmOnly);
stockquery::Query candidatesBySupplier(const QString& text);

}  // namespace jxc::reference

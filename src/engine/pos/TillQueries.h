#pragma once
// What the till's lists show: held sales of a period with their lines, the goods the cashier sold
// in a span, and today's till sales with their lines.

#include "datalayer/Db.h"

#include <QDateTime>
#include <QString>

namespace jxc::till {

// Held sales (pos_note "gd") held between the two days whose member number or name contains `key`:
// gl_djh, pos_xsrq, pos_yfje, a_name, hybh, hyname.
Rows heldSales(const QDate& from, const QDate& to, const QString& key);
// Lines of a held sale: g_sn, g_name, pos_dj, pos_dzl, dhdj, pos_sl, pos_zje.
Rows heldSaleLines(const QString& number);

// Goods the operator sold at the till in the span (finished sales, their lines as posted, the
// balancing line left out), per goods by code descending: g_sn, gname, sl, zje.
Rows cashierDetail(const QString& operatorName, const QDateTime& from, const QDateTime& to);

// Today's till sales, finished and held, newest first: gl_djh, pos_xsrq, hy_bh, hy_name, pos_yfje,
// a_name, pos_note.
Rows todaysSales(const QDate& today);
// Lines of a till sale (held or finished), as the held-sales detail shows them.
Rows tillSaleLines(const QString& number);

}  // namespace jxc::till

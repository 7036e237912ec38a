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

namespace jxc::till {

// What the till's top panel offers: salespeople (u_xs), warehouses, accounts and the active
// customers, the till's warehouse (ck_pos) and the default customer.
struct TillLists {
    Rows staff;             // u_sn, u_name
    Rows warehouses;        // ck_sn, ck_name
    Rows accounts;          // yh_sn, yh_name
    QString tillWarehouse;  // ck_sn, "" when none is marked
    QString customerSn, customerName;
    QString defaultWarehouseName;  // ck_default, else the first
};
TillLists tillLists();

// The customer panel: the active customers whose name, short code, code, telephone or address
// contains `text` (any case; every one for an empty text), by id: kh_sn, kh_name, kh_jm, kh_lxr,
// kh_tele, kh_address, kt_name, z_name.
Rows tillCustomers(const QString& text);
// The same of the customers sold to, the latest sale first.
Rows recentTillCustomers(const QString& text);

// Opening the till: special prices that ended are ended, and held sales of earlier days go when
// the shop keeps only today's (cs_poshooktoday). One transaction.
void openTill();

}  // namespace jxc::till

#pragma once
// What the cash and bank, expense and income and fixed-asset windows list. Periods are QDate
// pairs; a period covers its last day to 23:59:59, so rows stored with a time of day count too.

#include "datalayer/Db.h"
#include "engine/finance/ExpensePosting.h"
#include "engine/finance/FinanceVoucher.h"

#include <QDate>
#include <QString>
#include <optional>

namespace jxc::finance {

// Staff with a name, in id order: u_sn, u_name.
Rows staffList();
// Every cash and bank account in id order: id, yh_sn, yh_type, yh_name, yh_zje, yh_note.
Rows accountList();
// The journal of one account in the period, in id order; only the staff member's rows when
// `staffName` is not empty: id, xj_rq, gl_djh, xj_dlx, xj_je, u_name, ghs_name, ghs_sn, ck_name,
// xj_kmmc, xj_note, a_name.
Rows accountJournal(const QString& account, const QDate& from, const QDate& to, const QString& staffName = QString());

// The types of one side in id order: id, fy_lx, fy_note.
Rows entryTypes(EntrySide side);
// One total per type with entries in the period (of one side, or both when `side` is empty), in
// the type list's order: fy_lx, fy_note, fysc, fyje (signed: expenses below 0). A type name kept
// twice is listed once, and an expense type never adds the entries of an income type of the same
// name.
Rows entryTotals(const QDate& from, const QDate& to, std::optional<EntrySide> side = std::nullopt);
// The entries of one type and side in the period, in id order, with the staff name (empty when the
// staff member is gone): id, fy_rq, fy_lx, fy_je, u_sn, u_name, fy_note, a_name, fy_sc. Only the
// staff member's entries when `staffSn` is not empty.
Rows entryList(const QDate& from, const QDate& to, const QString& typeName, const QString& sideText,
               const QString& staffSn = QString());
// The voucher of a stored entry: the amount shown positive, no account (the entry keeps none).
std::optional<VoucherData> entryVoucher(int id, const LoginState& who);

// The movements in the period, in id order, of one kind when `kind` is not empty:
// id, zc_rq, zc_lx, zc_je, u_name, zc_note, a_name.
Rows assetMovements(const QDate& from, const QDate& to, const QString& kind = QString());

// "yyyy-MM-dd" and "yyyy-MM-dd 23:59:59": the bounds a period's texts are compared with.
QString periodStart(const QDate& d);
QString periodEnd(const QDate& d);

}  // namespace jxc::finance

#pragma once
// Payment vouchers (GF, to a supplier) and receipt vouchers (KF, from a customer): one posting for
// both sides. A voucher pays one document, or is spread over the partner's open documents oldest
// first with the rest kept as an advance; a shortfall is kept as debt, written off, or (one
// document) taken from the advance. Each posting runs in one Transaction and refuses with Refusal.

#include "datalayer/LoginState.h"
#include "engine/accounts/AccountSide.h"

#include <QString>

namespace jxc::acct {

// Difference modes: nothing to settle, keep as debt, write off, take from the advance.
inline constexpr const char* kPaidInFull = "1";
inline constexpr const char* kKeepDebt = "qk";
inline constexpr const char* kWriteOff = "yh";
inline constexpr const char* kFromAdvance = "yfk";

struct Voucher {
    QString partnerSn;
    QString document;   // the document paid; empty: spread over the open documents
    double amount = 0;  // the money paid or received now
    QString mode;       // a mode above; only looked at when the amount is short of the outstanding
    QString date;       // yyyy-MM-dd: the voucher's and its journal row's date
    QString method;     // payment method text
    QString account;    // account name (jxc_yhzh.yh_name)
    QString staffSn;
    QString note;  // 附加说明
};

struct VoucherResult {
    QString number;          // the voucher's number
    QString advanceNumber;   // the row that took the shortfall from the advance, if any
    double outstanding = 0;  // what was outstanding before
};

// What is outstanding: of the document when one is given (due - paid), else the partner's whole
// balance as the side counts it (what the shop owes the supplier, what the customer owes).
double outstandingOf(const AccountSide& s, const QString& partnerSn, const QString& document);

// Whether the partner-level write-off may be offered: the partner has no return and no voucher row
// (its outstanding balance is then exactly its open documents).
bool writeOffOffered(const AccountSide& s, const QString& partnerSn);
// Whether "take from the advance" may be offered for `shortfall`: the advance covers it.
bool advanceCovers(const AccountSide& s, const QString& partnerSn, double shortfall);

// Posts the voucher. Refused: an amount that is not a number or beyond the money range
// ("金额超出范围！"), an amount of 0 or less, a partner, document, staff member or account
// that is gone, a document of another partner, a shortfall without a mode that applies (the
// write-off of a spread when it is not offered, the advance when it does not cover the shortfall).
// The journal row of a voucher for one document carries that document's warehouse.
VoucherResult postVoucher(const AccountSide& s, const Voucher& v, const LoginState& who);

}  // namespace jxc::acct

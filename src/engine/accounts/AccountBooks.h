#pragma once
// The bookings vouchers and deletions share: a partner's running balance, a voucher's allocation
// to one document (paid amount, write-off with its statistics, note, allocation row) and its exact
// reversal. They join the caller's Transaction.

#include "engine/accounts/AccountSide.h"

#include <QString>

namespace jxc::acct {

// The partner's running balance grows by `change` from its stored value (no document counter).
void addPartnerBalance(const AccountSide& s, const QString& partnerSn, double change);

// Voucher `voucher` pays `paid` of `document` and writes off `writtenOff` more (a discount: the
// amount due falls by it, the discount column grows, and the purchase amount, or the sales profit,
// of the document's day and month falls by it); `noteSuffix` is appended to the document's note;
// one allocation row records both.
void allocate(const AccountSide& s, const QString& voucher, const QString& document, double paid, double writtenOff,
              const QString& noteSuffix);

// Takes back every allocation of `voucher`, one by one, and appends `deletedVoucherNote()` to each
// document's note. Returns the sum of paid plus written-off amounts taken back.
double takeBackAllocations(const AccountSide& s, const QString& voucher, const QString& today);

// What a document's note gets when a voucher's `amount` on it is taken back (either side).
QString deletedVoucherNote(const QString& today, double amount);

// A note with `text` appended, kept within the column's 200 characters (the oldest text goes).
QString appendedNote(const QString& note, const QString& text);

}  // namespace jxc::acct

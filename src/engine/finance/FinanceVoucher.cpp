/*
 * Fills the named variables and the amount of a printed voucher from values the caller has already
 * looked up.
 */
#include "engine/finance/FinanceVoucher.h"

#include "datalayer/Money.h"
#include "datalayer/TextHelpers.h"

namespace jxc::finance {

// The amount is taken as it comes, so a caller holding a signed expense turns it positive first;
// the capitals and the digit boxes then show the same value.
VoucherData voucherData(VoucherKind kind, const QString& item, const QString& account, double amount,
                        const QString& staffName, const QString& note, const LoginState& who) {
    VoucherData v;
    v.amount = amount;
    v.variables = {
        {QStringLiteral("bTitle"),
         who.companyShortName + (kind == VoucherKind::Payment ? QStringLiteral("付款单") : QStringLiteral("收款单"))},
        {QStringLiteral("aname"), who.operatorName},
        {QStringLiteral("uname"), staffName},
        {QStringLiteral("fymc"), item},
        {QStringLiteral("fkfs"), account},
        {QStringLiteral("pnote"), note.trimmed()},
        {QStringLiteral("sf"), getDxMoney(moneyText(amount))},
    };
    return v;
}

}  // namespace jxc::finance

/*
 * Moves money on the cash and bank accounts by writing signed journal rows. Withdrawals and
 * deposits share one path that differs only in the sign and the kind text, while a transfer writes
 * two rows itself. Each posting opens its transaction first, runs its checks, books through
 * posting::bookCash and commits last, so a refusal leaves before anything is committed. The
 * account and amount checks are open to other postings, which call them inside a transaction of
 * their own.
 */
#include "engine/finance/CashPosting.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/Money.h"
#include "datalayer/PostingKit.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"

namespace jxc::finance {

namespace {

const QString kWithdrawal = QStringLiteral("现金银行付款");
const QString kDeposit = QStringLiteral("现金银行收款");
const QString kTransfer = QStringLiteral("现金银行转账");

// Reads the row with the lowest id when a name is stored twice, so the answer does not depend on
// the order of the scan.
double storedBalance(const QString& account) {
    return toNumber(
        getFieldValue(QStringLiteral("select yh_zje from jxc_yhzh where yh_name=? order by id limit 1"), {account}));
}

QString requireStaff(const QString& staffSn) {
    refuseIf(staffSn.isEmpty(), QStringLiteral("请选择经办人！"));
    return posting::partyName(posting::Party::Staff, staffSn);
}

void book(const QString& account, const QString& kind, double amount, const QString& staffName, const QString& note,
          const LoginState& who) {
    posting::CashRow row;
    row.date = Clock::todayText();
    row.kind = kind;
    row.amount = amount;
    row.staffName = staffName;
    row.account = account;
    row.note = note;
    row.operatorName = who.operatorName;
    posting::bookCash(row);
}

// The sign makes the direction: 50 withdrawn is booked as -50, 50 deposited as 50. The amount is
// checked before the sign is applied, since the check refuses what is below 0.
void postOneWay(const CashMovement& m, const QString& kind, double sign, const LoginState& who) {
    Transaction tx;
    requirePositiveAmount(m.amount);
    const QString staffName = requireStaff(m.staffSn);
    const QString account = requireAccount(m.account);
    book(account, kind, sign * roundTo(m.amount, 2), staffName, filterText2(m.note.trimmed()), who);
    tx.commit();
}

}  // namespace

QString requireAccount(const QString& name) {
    refuseIf(
        name.isEmpty() ||
            getFieldValue(QStringLiteral("select yh_name from jxc_yhzh where yh_name=? limit 1"), {name}).isEmpty(),
        QStringLiteral("所选账户已不存在，请重新选择账户！"));
    return name;
}

// The zero check looks at the amount rounded to two places, so 0.004 counts as not filled in,
// while -5 passes it and gets the second message.
void requirePositiveAmount(double amount) {
    refuseIf(isZero(roundTo(amount, 2)), QStringLiteral("金额必须填写！"));
    refuseIf(amount < 0, QStringLiteral("金额必须大于0！"));
    requireMoneyInRange(amount);
}

void postWithdrawal(const CashMovement& m, const LoginState& who) { postOneWay(m, kWithdrawal, -1, who); }

void postDeposit(const CashMovement& m, const LoginState& who) { postOneWay(m, kDeposit, 1, who); }

void postAccountTransfer(const AccountTransfer& t, const LoginState& who) {
    Transaction tx;
    refuseIf(t.fromAccount == t.toAccount, QStringLiteral("出款、入款不能为同一个账户！"));
    refuseIf(t.amount <= 0 || isZero(roundTo(t.amount, 2)), QStringLiteral("金额必须大于0！"));
    requireMoneyInRange(t.amount);
    const QString staffName = requireStaff(t.staffSn);
    const QString from = requireAccount(t.fromAccount);
    const QString to = requireAccount(t.toAccount);
    // Rounded before it is compared and booked, so the amount checked is the amount that moves:
    // 100.004 becomes 100 and still fits a balance of 100.
    const double amount = roundTo(t.amount, 2);
    // The balance as stored now, with what the other program posted since the window showed it.
    refuseIf(compareMoney(amount, storedBalance(from)) > 0, QStringLiteral("转出的金额不能大于出款账户中的金额！"));
    // Both rows carry the same rounded amount with opposite signs, so the sum over the two
    // accounts stays as it was.
    book(from, kTransfer, -amount, staffName, filterText2(t.note.trimmed()), who);
    book(to, kTransfer, amount, staffName, t.note, who);
    tx.commit();
}

}  // namespace jxc::finance

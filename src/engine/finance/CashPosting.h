#pragma once
// Money moved on the cash and bank accounts without a document: a withdrawal (现金银行付款), a
// deposit (现金银行收款) and a transfer between two accounts (现金银行转账). Each posting runs in one
// Transaction and refuses with jxc::Refusal before it writes anything. An account's balance moves
// relative to its stored value by exactly the signed amount of the journal row written for it
// (posting::bookCash), so a balance always equals its opening amount plus its journal, also while
// the other program posts into the same account.

#include "datalayer/LoginState.h"

#include <QString>

namespace jxc::finance {

struct CashMovement {
    QString account;    // yh_name
    double amount = 0;  // as typed; must be above 0
    QString staffSn;    // 经办人
    QString note;
};
// The account falls by the amount (a withdrawal may leave it below 0).
void postWithdrawal(const CashMovement& m, const LoginState& who);
// The account rises by the amount.
void postDeposit(const CashMovement& m, const LoginState& who);

struct AccountTransfer {
    QString fromAccount, toAccount;
    double amount = 0;
    QString staffSn;
    QString note;
};
// Refused when both accounts are one, the amount is not above 0 or more than the source account
// holds at the moment of posting (read inside the transaction); writes one row per account.
void postAccountTransfer(const AccountTransfer& t, const LoginState& who);

// The name of the account, read inside the caller's transaction; refuses an account that is gone.
QString requireAccount(const QString& name);
// Refuses an amount of 0 ("金额必须填写！") and one below 0 ("金额必须大于0！").
void requirePositiveAmount(double amount);

}  // namespace jxc::finance

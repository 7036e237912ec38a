#pragma once
// What a finance voucher (withdrawal, deposit, expense, income) prints: the title, the names and
// the amount, which the window writes once in capitals (sf) and once digit by digit in the boxes.

#include "datalayer/LoginState.h"

#include <QList>
#include <QPair>
#include <QString>

namespace jxc::finance {

enum class VoucherKind { Payment, Receipt };  // 付款单 / 收款单

struct VoucherData {
    // bTitle, aname, uname, fymc, fkfs, pnote, sf: set in this order after the report's own
    // variables were cleared.
    QList<QPair<QString, QString>> variables;
    double amount = 0;  // for the digit boxes
};

// `item` is what the money was for (fymc), `account` the account it moved on (fkfs).
VoucherData voucherData(VoucherKind kind, const QString& item, const QString& account, double amount,
                        const QString& staffName, const QString& note, const LoginState& who);

}  // namespace jxc::finance

#pragma once
// The cashier's shift: the hand-over summary, unlocking the locked till, the supervisor's
// authorisation and the cash put into or taken out of the drawer (jxc_crk, RK and CK numbers).

#include "datalayer/LoginState.h"

#include <QDateTime>
#include <QString>

namespace jxc::till {

// What the cashier hands over: this cashier's finished till sales, till returns and cash in and
// out from the start of the shift to `end` (held sales count nothing: no money was taken).
struct ShiftSummary {
    QString cashier;
    QDateTime start, end;
    double sales = 0;        // 销售金额: the amounts received (pos_yfje)
    double cash = 0;         // 现金金额: the cash kept, what was due after rounding-off, change given back
    double storedValue = 0;  // 储值卡额
    double bankCard = 0;     // 信用卡额
    double voucher = 0;      // 代金券额
    double returns = 0;      // 退货金额, negative
    double cashIn = 0;       // 入款金额
    double cashOut = 0;      // 已出款额
    int saleCount = 0, returnCount = 0;
    // 应出款额: the cash the cashier hands over.
    double toHandOver() const { return cashIn + returns + sales - cashOut; }
};
ShiftSummary shiftSummary(const QString& cashier, const QDateTime& start, const QDateTime& end);

// Where the cashier's shift began, seen at `now`: just after their last hand-over, or at their first
// login of that day when it came later (a hand-over of an earlier day); without either, the start
// of the day. Reopening the till or restarting the program does not start a new shift.
QDateTime shiftStart(const QString& cashier, const QDateTime& now);
// A confirmed hand-over (jxc_jbgl2): the next shift of the cashier starts after its end.
void recordHandOver(const ShiftSummary& summary);

// Whether `typed` is the password of the logged-in operator `cashier` (the lock).
bool unlockPassword(const QString& cashier, const QString& typed);

// The supervisor who authorised a cash-in, cash-out or till return.
struct Supervisor {
    QString name;  // a_name
    QString role;  // r_sn
};
// The right of the role that may authorise at the till: 销售管理 position 8 (POS柜长授权).
inline constexpr int kSupervisorRight = 8;
// Authorises `name` with `typed` for the cashier: refuses a wrong password
// ("用户密码不正确，请重新输入！"), the cashier themself, an operator without the supervisor right
// and an operator without a password.
Supervisor authoriseSupervisor(const QString& name, const QString& typed, const QString& cashier);

// Cash put into (In, RK) or taken out of (Out, CK) the drawer.
enum class CashDirection { In, Out };
struct CashMovement {
    CashDirection direction = CashDirection::In;
    double amount = 0;
    QString supervisor;  // who authorised it (a_name2)
};
// The number the next movement of that direction would get (shown before it is entered).
QString nextCashNumber(CashDirection direction);
// Records the movement under a new number drawn inside its transaction and logs it with the
// supervisor; refuses an amount that is not above 0 ("金额必须大于0！") and a movement without an
// authorised supervisor. Returns the number.
QString postCashMovement(const CashMovement& movement, const LoginState& who);

}  // namespace jxc::till

/*
 * Works out a cashier's shift, sums its takings and records the hand-over, and lets a supervisor
 * authorise cash put into or taken from the drawer. The parts of the shift form a loop: the start
 * found here bounds the summary, the summary is recorded with its end, and that end decides where
 * the next shift starts. A cash movement needs an authorisation first, but the posting checks the
 * supervisor again in its own transaction. Movements carry the cashier's name, which is how they
 * find their way into that cashier's summary.
 */
#include "engine/pos/Shift.h"

#include "datalayer/Clock.h"
#include "datalayer/Codes.h"
#include "datalayer/Db.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/Password.h"
#include "datalayer/Refusal.h"
#include "engine/admin/LoginService.h"

namespace jxc::till {

// Both ends belong to the shift in all three queries. That is why shiftStart adds a second to the
// last hand-over: a sale at the very end would otherwise count in two shifts.
ShiftSummary shiftSummary(const QString& cashier, const QDateTime& start, const QDateTime& end) {
    ShiftSummary s;
    s.cashier = cashier;
    s.start = start;
    s.end = end;
    // Compared as times, not as texts: a stored time written another way still falls in its place.
    const QString from = Clock::dateTimeText(start);
    const QString to = Clock::dateTimeText(end);
    // The coalesce around pos_note keeps sales without a note, which a plain <>'gd' would drop as
    // null. With 95 due, 30 by bank card and 5 by voucher, cash is 60, however much was tendered.
    // The outer coalesce gives 0 for a shift without sales.
    const Rows sales = openSelect(
        QStringLiteral(
            // pos_xj is the cash tendered, change included; the drawer keeps what was due after the
            // rounding-off (pos_yfje) less what other means paid.
            "select count(*) as n,coalesce(sum(pos_yfje),0) as xsje,"
            "coalesce(sum(coalesce(pos_yfje,0)-coalesce(pos_czk,0)-coalesce(pos_yhk,0)-coalesce(pos_djq,0)),0) as xj,"
            "coalesce(sum(pos_czk),0) as czk,coalesce(sum(pos_yhk),0) as yhk,coalesce(sum(pos_djq),0) as djq "
            "from jxc_posxsd where a_name=? and coalesce(pos_note,'')<>'gd' and datetime(pos_xsrq)>=datetime(?) and "
            "datetime(pos_xsrq)<=datetime(?)"),
        {cashier, from, to});
    s.saleCount = sales.value(0, QStringLiteral("n")).toInt();
    s.sales = round4(sales.number(0, QStringLiteral("xsje")));
    s.cash = round4(sales.number(0, QStringLiteral("xj")));
    s.storedValue = round4(sales.number(0, QStringLiteral("czk")));
    s.bankCard = round4(sales.number(0, QStringLiteral("yhk")));
    s.voucher = round4(sales.number(0, QStringLiteral("djq")));
    // The sum keeps the sign of the stored amounts, and toHandOver() adds it, so returns must be
    // stored as negative amounts to lower the cash handed over.
    const Rows returns = openSelect(
        QStringLiteral("select count(*) as n,coalesce(sum(pos_yfje),0) as thje from jxc_posthd "
                       "where a_name=? and datetime(pos_xsrq)>=datetime(?) and datetime(pos_xsrq)<=datetime(?)"),
        {cashier, from, to});
    s.returnCount = returns.value(0, QStringLiteral("n")).toInt();
    s.returns = round4(returns.number(0, QStringLiteral("thje")));
    // The flags are those postCashMovement writes: 'r' for cash in, 'c' for cash out.
    const Rows cash =
        openSelect(QStringLiteral("select coalesce(sum(case when crk_flag='r' then crk_je else 0 end),0) as rk,"
                                  "coalesce(sum(case when crk_flag='c' then crk_je else 0 end),0) as ck from jxc_crk "
                                  "where a_name=? and datetime(crk_rq)>=datetime(?) and datetime(crk_rq)<=datetime(?)"),
                   {cashier, from, to});
    s.cashIn = round4(cash.number(0, QStringLiteral("rk")));
    s.cashOut = round4(cash.number(0, QStringLiteral("ck")));
    return s;
}

QDateTime shiftStart(const QString& cashier, const QDateTime& now) {
    const QDateTime dayStart(now.date(), QTime(0, 0));
    const QString to = Clock::dateTimeText(now);
    // datetime() brings the stored times into one form, so max() on texts finds the latest one and
    // the result fits the format parsed below. The search isn't limited to today.
    const QString handedOver =
        getFieldValue(QStringLiteral("select max(datetime(jb_endtime)) from jxc_jbgl2 where a_name=? and "
                                     "datetime(jb_endtime)<=datetime(?)"),
                      {cashier, to});
    // Only logins from midnight of the day of now count, and the earliest is taken, so logging in
    // again later doesn't move the start.
    const QString firstLogin =
        getFieldValue(QStringLiteral("select min(datetime(log_time)) from jxc_log where a_name=? and log_note=? and "
                                     "datetime(log_time)>=datetime(?) and datetime(log_time)<=datetime(?)"),
                      {cashier, QStringLiteral("登录系统"), Clock::dateTimeText(dayStart), to});
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    // A hand-over counts up to its end, so the next shift starts just after it.
    const QDateTime afterHandOver =
        handedOver.isEmpty() ? QDateTime() : QDateTime::fromString(handedOver, format).addSecs(1);
    const QDateTime login = firstLogin.isEmpty() ? QDateTime() : QDateTime::fromString(firstLogin, format);
    // A hand-over at 14:00:00 today beats a login at 08:30:00 and gives 14:00:01; one from
    // yesterday evening loses to that login. If today has no login, yesterday's hand-over still
    // wins over midnight.
    if (afterHandOver.isValid() && (!login.isValid() || afterHandOver >= login)) return afterHandOver;
    return login.isValid() ? login : dayStart;
}

// The end stored here is what shiftStart reads next, so it must be the end the amounts were summed
// to. Returns, cash in, cash out and the counts are not stored.
void recordHandOver(const ShiftSummary& s) {
    Transaction tx;
    execSQL(QStringLiteral("insert into jxc_jbgl2 (jb_begintime,jb_endtime,a_name,jb_xjje,jb_czkje,jb_yhkje,jb_djqje,"
                           "jb_xfje) values (?,?,?,?,?,?,?,?)"),
            {Clock::dateTimeText(s.start), Clock::dateTimeText(s.end), s.cashier, s.cash, s.storedValue, s.bankCard,
             s.voucher, s.sales});
    tx.commit();
}

bool unlockPassword(const QString& cashier, const QString& typed) { return operatorPasswordOk(cashier, typed); }

Supervisor authoriseSupervisor(const QString& name, const QString& typed, const QString& cashier) {
    Supervisor s;
    // The role found by the authentication is the one whose right is checked below.
    s.role = authenticateOperator(name, typed);
    s.name = name;
    // The cashier cannot vouch for their own drawer, nor can an operator anyone may act as.
    refuseIf(name == cashier, QStringLiteral("收银员不能为自己授权，请选择其他柜长！"));
    // An operator without a password could be authenticated with an empty entry, so an entry that
    // is empty after cleaning is refused separately.
    refuseIf(cleanPassword(typed).isEmpty(), QStringLiteral("柜长必须设置了密码才能授权！"));
    refuseIf(!roleHasRight(s.role, QStringLiteral("xsgl"), kSupervisorRight),
             QStringLiteral("操作员“%1”没有柜长授权的权限！").arg(name));
    return s;
}

namespace {
// Both directions share the gl_djh column of jxc_crk; the prefix keeps their numbers apart.
QString prefixOf(CashDirection d) { return d == CashDirection::In ? QStringLiteral("RK") : QStringLiteral("CK"); }
}  // namespace

QString nextCashNumber(CashDirection direction) {
    return getDjh(QStringLiteral("jxc_crk"), QStringLiteral("gl_djh"), prefixOf(direction));
}

QString postCashMovement(const CashMovement& m, const LoginState& who) {
    // The rounded amount is tested because that is what gets stored: 0.00004 is above 0 but would
    // be recorded as 0.
    refuseIf(!inMoneyRange(m.amount) || round4(m.amount) <= 0, QStringLiteral("金额必须大于0！"));
    refuseIf(m.supervisor.trimmed().isEmpty(), QStringLiteral("没有柜长授权，不能入款或出款！"));
    const bool in = m.direction == CashDirection::In;
    Transaction tx;
    // The authorisation still stands: the supervisor exists, is not the cashier and keeps the right.
    QString role;
    // The order matters: operatorRoleOf fills role, and roleHasRight reads it only after the first
    // test has passed.
    refuseIf(!operatorRoleOf(m.supervisor, &role) || m.supervisor == who.operatorName ||
                 !roleHasRight(role, QStringLiteral("xsgl"), kSupervisorRight),
             QStringLiteral("柜长“%1”的授权已无效，请重新授权！").arg(m.supervisor));
    // Drawn inside the transaction, which holds the write lock: no other program takes it meanwhile.
    const QString number = nextCashNumber(m.direction);
    // The amount is stored as positive for both directions, and only crk_flag tells them apart.
    // a_name is the cashier whose shift it counts in, a_name2 the supervisor.
    execSQL(QStringLiteral("insert into jxc_crk (gl_djh,crk_rq,crk_je,crk_flag,crk_note,a_name,a_name2) "
                           "values (?,?,?,?,'',?,?)"),
            {number, Clock::nowText(), round4(m.amount), in ? QStringLiteral("r") : QStringLiteral("c"),
             who.operatorName, m.supervisor});
    // All texts go into one arg() call, which fills the places in a single pass, so a percent sign
    // in a supervisor's name isn't taken for another place.
    writeLog(QStringLiteral("%1%2，金额%3元，柜长%4授权")
                 .arg(in ? QStringLiteral("增加入款单") : QStringLiteral("增加出款单"), number, moneyText(m.amount),
                      m.supervisor));
    tx.commit();
    return number;
}

}  // namespace jxc::till

/*
 * Checks operators' names and passwords against jxc_admin and makes the day and month rows that
 * work on a date needs; a login goes from authenticateOperator to operatorPasswordOk, which cleans
 * the typed text before it is compared.
 */
#include "engine/admin/LoginService.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/Password.h"
#include "datalayer/PostingHelpers.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"

namespace jxc {

void ensurePeriodRows(const QDate& day) {
    ensureDayFiguresRow(Clock::dateText(day));
    initKcjs(Clock::monthText(day));
}

QString cleanPassword(const QString& typed) { return filterText2(typed.trimmed()); }

// Several rows may carry the same name: they are tried by id, and the first whose password
// verifies gives the role. `role` is left alone when none does.
bool operatorPasswordOk(const QString& name, const QString& typed, QString* role) {
    const QString cleaned = cleanPassword(typed);
    const Rows rows = openSelect(QStringLiteral("select r_sn,a_pwd from jxc_admin where a_name=? order by id"), {name});
    for (int i = 0; i < rows.count(); ++i) {
        if (!verifyPassword(cleaned, rows.text(i, QStringLiteral("a_pwd")))) continue;
        if (role) *role = rows.text(i, QStringLiteral("r_sn"));
        return true;
    }
    return false;
}

QString authenticateOperator(const QString& name, const QString& typed) {
    QString role;
    // An empty name is refused without a query, and with the same message as a wrong password.
    refuseIf(name.isEmpty() || !operatorPasswordOk(name, typed, &role), QStringLiteral("用户密码不正确，请重新输入！"));
    return role;
}

QStringList operatorNames(bool trimmed) {
    const Rows rows = openSelect(QStringLiteral("select a_name from jxc_admin order by id"));
    QStringList names;
    for (int i = 0; i < rows.count(); ++i) names << (trimmed ? rows.text(i, 0).trimmed() : rows.text(i, 0));
    return names;
}

// Asks for no password; of several rows with this name the lowest id decides.
bool operatorRoleOf(const QString& name, QString* role) {
    const Rows row = openSelect(QStringLiteral("select r_sn from jxc_admin where a_name=? order by id"), {name});
    if (row.isEmpty()) return false;
    if (role) *role = row.text(0, QStringLiteral("r_sn"));
    return true;
}

}  // namespace jxc

#include "shell/ShellServices.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "datalayer/Password.h"
#include "datalayer/PostingHelpers.h"
#include "datalayer/TextHelpers.h"
#include "shell/Login.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

namespace jxc {

void ensurePeriodRows(const QDate& day) {
    initTempYyfx(Clock::dateText(day));
    initKcjs(Clock::monthText(day));
}

QString cleanPassword(const QString& typed) { return filterText2(typed.trimmed()); }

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

bool keepOperatorOrLogInAgain(const QString& goneMessage) {
    LoginState& s = login();
    const Rows row = openSelect(QStringLiteral("select r_sn from jxc_admin where a_name=? order by id"), {s.operatorName});
    if (!row.isEmpty()) {
        s.operatorRole = row.text(0, QStringLiteral("r_sn"));
        return true;
    }
    msg::info(goneMessage);
    s.operatorRole.clear();
    s.lineCallerMode.clear();  // a first login, not a shift change
    auto* dlg = WindowRegistry::windowAs<TF_Login>(QStringLiteral("TF_Login"));
    if (dlg) dlg->confirmQuit = true;
    WindowRegistry::showModal(QStringLiteral("TF_Login"));
    return false;
}

}  // namespace jxc

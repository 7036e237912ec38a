#include "shell/ShellServices.h"

#include "datalayer/LoginState.h"
#include "shell/Login.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

namespace jxc {

bool keepOperatorOrLogInAgain(const QString& goneMessage) {
    LoginState& s = login();
    if (operatorRoleOf(s.operatorName, &s.operatorRole)) return true;
    msg::info(goneMessage);
    s.operatorRole.clear();
    auto* dlg = WindowRegistry::windowAs<LoginDialog>(QStringLiteral("TF_Login"));
    if (dlg) {
        dlg->shiftChange = false;  // a first login
        dlg->confirmQuit = true;
    }
    WindowRegistry::showModal(QStringLiteral("TF_Login"));
    return false;
}

}  // namespace jxc

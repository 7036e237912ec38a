/*
 * Looks up the current operator's role again after the operator data changed, and drops the old
 * role before asking for a new login.
 */
#include "shell/ShellServices.h"

#include "datalayer/LoginState.h"
#include "shell/Login.h"
#include "ui/MessageService.h"

namespace jxc {

bool keepOperatorOrLogInAgain(const QString& goneMessage) {
    LoginState& s = login();
    if (operatorRoleOf(s.operatorName, &s.operatorRole)) return true;
    msg::info(goneMessage);
    s.operatorRole.clear();
    LoginDialog::openFor(LoginDialog::Reason::OperatorGone);
    return false;
}

}  // namespace jxc

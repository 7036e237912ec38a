/*
 * Ties the administration windows' names to the classes that implement them, and installs the
 * opener for changing the password. It has to run before one of these names is looked up.
 */
#include "shell/admin/AdminWindows.h"

#include "shell/admin/OperatorWindow.h"
#include "shell/admin/OperatorAddDialog.h"
#include "shell/admin/OperatorModifyDialog.h"
#include "shell/admin/Backup.h"
#include "shell/admin/BackupNowDialog.h"
#include "shell/PasswordDialog.h"
#include "shell/admin/Role.h"
#include "shell/admin/RoleAddDialog.h"
#include "shell/admin/RoleModifyDialog.h"
#include "shell/admin/LogWindow.h"
#include "shell/admin/SettingsDialog.h"
#include "shell/admin/SystemMaintenanceWindow.h"
#include "ui/Openers.h"
#include "ui/WindowRegistry.h"

namespace jxc {

void registerAdminWindows() {
    // The string is the lookup key and differs from the class name: TF_Admin leads to
    // OperatorWindow. Renaming a class is harmless, changing a key breaks whoever looks it up.
    WindowRegistry::registerClass<OperatorWindow>(QStringLiteral("TF_Admin"));
    WindowRegistry::registerClass<OperatorAddDialog>(QStringLiteral("TF_Admin_Add"));
    WindowRegistry::registerClass<OperatorModifyDialog>(QStringLiteral("TF_Admin_Modi"));
    WindowRegistry::registerClass<PasswordDialog>(QStringLiteral("TF_PwdModi"));
    // The password dialog is reachable by this opener too, not just by its key. The lambda
    // captures nothing, so it may run at any later time.
    open::install::changePassword([] { return PasswordDialog::openForOperator(); });
    WindowRegistry::registerClass<RoleWindow>(QStringLiteral("TF_Role"));
    WindowRegistry::registerClass<RoleAddDialog>(QStringLiteral("TF_Role_Add"));
    WindowRegistry::registerClass<RoleModifyDialog>(QStringLiteral("TF_Role_Modi"));
    WindowRegistry::registerClass<SettingsDialog>(QStringLiteral("TF_Xtcs"));
    WindowRegistry::registerClass<SystemMaintenanceWindow>(QStringLiteral("TF_Xtwh"));
    WindowRegistry::registerClass<BackupWindow>(QStringLiteral("TF_Backup"));
    WindowRegistry::registerClass<BackupNowDialog>(QStringLiteral("TF_Backup2"));
    WindowRegistry::registerClass<LogWindow>(QStringLiteral("TF_ViewLog"));
}

}  // namespace jxc

#include "shell/admin/AdminWindows.h"

#include "shell/admin/Admin.h"
#include "shell/admin/AdminAdd.h"
#include "shell/admin/AdminModi.h"
#include "shell/admin/Backup.h"
#include "shell/admin/Backup2.h"
#include "shell/PasswordDialog.h"
#include "shell/admin/Role.h"
#include "shell/admin/RoleAdd.h"
#include "shell/admin/RoleModi.h"
#include "shell/admin/ViewLog.h"
#include "shell/admin/SettingsDialog.h"
#include "shell/admin/SystemMaintenanceWindow.h"
#include "ui/WindowRegistry.h"

namespace jxc {

void registerAdminWindows() {
    WindowRegistry::registerClass<TF_Admin>(QStringLiteral("TF_Admin"));
    WindowRegistry::registerClass<TF_Admin_Add>(QStringLiteral("TF_Admin_Add"));
    WindowRegistry::registerClass<TF_Admin_Modi>(QStringLiteral("TF_Admin_Modi"));
    WindowRegistry::registerClass<PasswordDialog>(QStringLiteral("TF_PwdModi"));
    WindowRegistry::registerClass<TF_Role>(QStringLiteral("TF_Role"));
    WindowRegistry::registerClass<TF_Role_Add>(QStringLiteral("TF_Role_Add"));
    WindowRegistry::registerClass<TF_Role_Modi>(QStringLiteral("TF_Role_Modi"));
    WindowRegistry::registerClass<SettingsDialog>(QStringLiteral("TF_Xtcs"));
    WindowRegistry::registerClass<SystemMaintenanceWindow>(QStringLiteral("TF_Xtwh"));
    WindowRegistry::registerClass<TF_Backup>(QStringLiteral("TF_Backup"));
    WindowRegistry::registerClass<TF_Backup2>(QStringLiteral("TF_Backup2"));
    WindowRegistry::registerClass<TF_ViewLog>(QStringLiteral("TF_ViewLog"));
}

}  // namespace jxc

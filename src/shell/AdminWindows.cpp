/*
 * Registers the administration window classes with WindowRegistry, each under a string spelled
 * like its class name. It creates no window itself.
 */
#include "shell/AdminWindows.h"

#include "shell/Admin.h"
#include "shell/AdminAdd.h"
#include "shell/AdminModi.h"
#include "shell/Backup.h"
#include "shell/Backup2.h"
#include "shell/PwdModi.h"
#include "shell/Role.h"
#include "shell/RoleAdd.h"
#include "shell/RoleModi.h"
#include "shell/ViewLog.h"
#include "shell/Xtcs.h"
#include "shell/Xtwh.h"
#include "ui/WindowRegistry.h"

namespace jxc {

// The compiler does not check the strings against the types: renaming a class leaves its string
// unchanged, and a mistyped one still builds. A new administration window needs its header
// included above and its own line here, with the name spelled exactly as the code that asks for it
// does.
void registerAdminWindows() {
    WindowRegistry::registerClass<TF_Admin>(QStringLiteral("TF_Admin"));
    WindowRegistry::registerClass<TF_Admin_Add>(QStringLiteral("TF_Admin_Add"));
    WindowRegistry::registerClass<TF_Admin_Modi>(QStringLiteral("TF_Admin_Modi"));
    WindowRegistry::registerClass<TF_PwdModi>(QStringLiteral("TF_PwdModi"));
    WindowRegistry::registerClass<TF_Role>(QStringLiteral("TF_Role"));
    WindowRegistry::registerClass<TF_Role_Add>(QStringLiteral("TF_Role_Add"));
    WindowRegistry::registerClass<TF_Role_Modi>(QStringLiteral("TF_Role_Modi"));
    WindowRegistry::registerClass<TF_Xtcs>(QStringLiteral("TF_Xtcs"));
    WindowRegistry::registerClass<TF_Xtwh>(QStringLiteral("TF_Xtwh"));
    WindowRegistry::registerClass<TF_Backup>(QStringLiteral("TF_Backup"));
    WindowRegistry::registerClass<TF_Backup2>(QStringLiteral("TF_Backup2"));
    WindowRegistry::registerClass<TF_ViewLog>(QStringLiteral("TF_ViewLog"));
}

}  // namespace jxc

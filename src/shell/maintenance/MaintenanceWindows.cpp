/*
 * Connects window class names to the dialogs of this folder so that they can be opened from a name
 * alone. registerMaintenanceWindows must have run before openRegisteredWindow can find any of
 * these names.
 */
#include "shell/maintenance/MaintenanceWindows.h"

#include "shell/maintenance/ReportDesign.h"
#include "shell/maintenance/DocumentQueryWindow.h"
#include "shell/maintenance/BranchExportDialog.h"
#include "shell/maintenance/BranchNameDialog.h"
#include "shell/maintenance/Guide.h"
#include "shell/maintenance/YearEndClosingDialog.h"
#include "shell/maintenance/ReprintPreview.h"
#include "shell/maintenance/DataClearingWindow.h"
#include "shell/maintenance/AccountSetWindows.h"
#include "ui/JxcDialog.h"
#include "ui/MessageService.h"
#include "ui/Openers.h"
#include "ui/WindowRegistry.h"

namespace jxc {

// The strings are lookup keys and have to match exactly what callers pass to openRegisteredWindow;
// changing one here alone makes that window count as not installed.
void registerMaintenanceWindows() {
    WindowRegistry::registerClass<DocumentQueryWindow>(QStringLiteral("TF_Djcx"));
    WindowRegistry::registerClass<YearEndClosingDialog>(QStringLiteral("TF_Nzjs"));
    WindowRegistry::registerClass<DataClearingWindow>(QStringLiteral("TF_Sjql"));
    WindowRegistry::registerClass<GuideWindow>(QStringLiteral("TF_Guide"));
    WindowRegistry::registerClass<BranchNameDialog>(QStringLiteral("TF_Fdsz"));
    WindowRegistry::registerClass<BranchExportDialog>(QStringLiteral("TF_FdExport"));
    WindowRegistry::registerClass<ReportDesignWindow>(QStringLiteral("TF_Bbsj"));
    WindowRegistry::registerClass<AccountSetWindow>(QStringLiteral("TF_Ztgl"));
    WindowRegistry::registerClass<AccountSetAddDialog>(QStringLiteral("TF_Ztgl_Add"));
    WindowRegistry::registerClass<AccountSetModifyDialog>(QStringLiteral("TF_Ztgl_Modi"));
    WindowRegistry::registerClass<AccountSetBackupDialog>(QStringLiteral("TF_Ztgl_BackUp"));
    WindowRegistry::registerClass<AccountSetRestoreDialog>(QStringLiteral("TF_Ztgl_Restore"));
    // Hands the reprint preview over as a callback, so code that uses the openers can start it
    // without including the reprint code.
    open::install::documentReprint([](const QString& djh) { return reprint::previewDocument(djh); });
}

// Returns true once the window has been shown, whatever the user did in it; false means only that
// the name is not registered.
bool openRegisteredWindow(const QString& className) {
    if (!WindowRegistry::isRegistered(className)) {
        msg::info(QStringLiteral("该功能窗口（") + className + QStringLiteral("）尚未安装，不能打开！"));
        return false;
    }
    WindowRegistry::showModal(className);
    return true;
}

}  // namespace jxc

#include "shell/maintenance/MaintenanceWindows.h"

#include "shell/maintenance/Bbsj.h"
#include "shell/maintenance/Djcx.h"
#include "shell/maintenance/FdExport.h"
#include "shell/maintenance/Fdsz.h"
#include "shell/maintenance/Guide.h"
#include "shell/maintenance/Nzjs.h"
#include "shell/maintenance/ReprintPreview.h"
#include "shell/maintenance/Sjql.h"
#include "shell/maintenance/Ztgl.h"
#include "ui/JxcDialog.h"
#include "ui/MessageService.h"
#include "ui/Openers.h"
#include "ui/WindowRegistry.h"

namespace jxc {

void registerMaintenanceWindows() {
    WindowRegistry::registerClass<TF_Djcx>(QStringLiteral("TF_Djcx"));
    WindowRegistry::registerClass<TF_Nzjs>(QStringLiteral("TF_Nzjs"));
    WindowRegistry::registerClass<TF_Sjql>(QStringLiteral("TF_Sjql"));
    WindowRegistry::registerClass<TF_Guide>(QStringLiteral("TF_Guide"));
    WindowRegistry::registerClass<TF_Fdsz>(QStringLiteral("TF_Fdsz"));
    WindowRegistry::registerClass<TF_FdExport>(QStringLiteral("TF_FdExport"));
    WindowRegistry::registerClass<TF_Bbsj>(QStringLiteral("TF_Bbsj"));
    WindowRegistry::registerClass<TF_Ztgl>(QStringLiteral("TF_Ztgl"));
    WindowRegistry::registerClass<TF_Ztgl_Add>(QStringLiteral("TF_Ztgl_Add"));
    WindowRegistry::registerClass<TF_Ztgl_Modi>(QStringLiteral("TF_Ztgl_Modi"));
    WindowRegistry::registerClass<TF_Ztgl_BackUp>(QStringLiteral("TF_Ztgl_BackUp"));
    WindowRegistry::registerClass<TF_Ztgl_Restore>(QStringLiteral("TF_Ztgl_Restore"));
    open::install::documentReprint([](const QString& djh) { return reprint::previewDocument(djh); });
}

bool openRegisteredWindow(const QString& className) {
    if (!WindowRegistry::isRegistered(className)) {
        msg::info(QStringLiteral("该功能窗口（") + className + QStringLiteral("）尚未安装，不能打开！"));
        return false;
    }
    WindowRegistry::showModal(className);
    return true;
}

}  // namespace jxc

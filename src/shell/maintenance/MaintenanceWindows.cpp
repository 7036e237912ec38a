#include "shell/maintenance/MaintenanceWindows.h"

#include "shell/maintenance/Bbsj.h"
#include "shell/maintenance/Djcx.h"
#include "shell/maintenance/FdExport.h"
#include "shell/maintenance/Fdsz.h"
#include "shell/maintenance/Guide.h"
#include "shell/maintenance/Nzjs.h"
#include "shell/maintenance/Sjql.h"
#include "shell/maintenance/Ztgl.h"
#include "ui/JxcDialog.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QFileDialog>

namespace jxc {

namespace {
std::function<QString()>& folderAnswer() {
    static std::function<QString()> answer;
    return answer;
}
std::function<QString()>& openFileAnswer() {
    static std::function<QString()> answer;
    return answer;
}
}  // namespace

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
}

bool openRegisteredWindow(const QString& className) {
    if (!WindowRegistry::isRegistered(className)) {
        msg::info(QStringLiteral("该功能窗口（") + className + QStringLiteral("）尚未安装，不能打开！"));
        return false;
    }
    WindowRegistry::showModal(className);
    return true;
}

QString chooseFolder(QWidget* parent, const QString& title, const QString& start) {
    if (folderAnswer()) return folderAnswer()();
    JxcDialog::noteModalChildOpening(parent);
    return QFileDialog::getExistingDirectory(parent, title, start);
}

QString chooseOpenFile(QWidget* parent, const QString& title) {
    if (openFileAnswer()) return openFileAnswer()();
    JxcDialog::noteModalChildOpening(parent);
    return QFileDialog::getOpenFileName(parent, title, QString(), QStringLiteral("备份文件 (*.DAT *.dat);;所有文件 (*)"));
}

void setFolderAnswer(std::function<QString()> answer) { folderAnswer() = std::move(answer); }
void setOpenFileAnswer(std::function<QString()> answer) { openFileAnswer() = std::move(answer); }

}  // namespace jxc

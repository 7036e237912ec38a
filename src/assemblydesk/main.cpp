// The counter program for PC configuration sheets.
#include "assemblydesk/AssemblyDeskWindows.h"
#include "assemblydesk/SheetWindow.h"
#include "engine/admin/LoginService.h"
#include "masterdata/MasterDataWindows.h"
#include "shell/Startup.h"
#include "shell/admin/AdminWindows.h"
#include "ui/Application.h"
#include "ui/WindowRegistry.h"

int main(int argc, char** argv) {
    jxc::Application app(argc, argv);
    jxc::registerShellWindows();
    jxc::registerAdminWindows();
    jxc::registerMasterDataWindows();
    jxc::registerAssemblyDeskWindows();

    jxc::StartupSteps steps;
    // Its own lock: a running backoffice does not keep the desk from starting.
    steps.productTitle = jxc::kProductTitle + QStringLiteral(" 前台装机");
    // The password window exists before the splash.
    steps.beforeSplash = [] { jxc::WindowRegistry::window(QStringLiteral("TF_PwdModi")); };
    steps.createMainWindow = [] { return new jxc::SheetWindow(); };
    return jxc::runStartup(steps);
}

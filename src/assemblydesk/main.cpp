// The counter program for PC configuration sheets.
#include "assemblydesk/AssemblyDeskWindows.h"
#include "assemblydesk/SheetWindow.h"
#include "shell/Startup.h"
#include "ui/Application.h"
#include "ui/WindowRegistry.h"

int main(int argc, char** argv) {
    jxc::Application app(argc, argv);
    jxc::registerDeskProgramWindows();

    jxc::StartupSteps steps;
    steps.productTitle = jxc::kDeskLockName;
    // The password window exists before the splash.
    steps.beforeSplash = [] { jxc::WindowRegistry::window(QStringLiteral("TF_PwdModi")); };
    steps.createMainWindow = [] { return new jxc::SheetWindow(); };
    return jxc::runStartup(steps);
}

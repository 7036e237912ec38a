// The management program.
#include "backoffice/BackofficeWindows.h"
#include "shell/MainWindow.h"
#include "shell/ShellServices.h"
#include "shell/Startup.h"
#include "ui/Application.h"

// Registers the management program's windows by name, then gives runStartup the title and a
// factory for the main window, and returns its result.
int main(int argc, char** argv) {
    jxc::Application app(argc, argv);
    jxc::registerBackofficeWindows();

    jxc::StartupSteps steps;
    steps.productTitle = jxc::kProductTitle;
    steps.createMainWindow = [] { return new jxc::MainWindow(); };
    return jxc::runStartup(steps);
}

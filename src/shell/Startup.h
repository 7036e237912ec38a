#pragma once
// The start-up both programs share: one running copy, the splash, the main window, the data.

#include <QString>
#include <functional>

class QWidget;

namespace jxc {

struct StartupSteps {
    QString productTitle;                       // names the single-instance lock
    std::function<void()> beforeSplash;         // optional
    std::function<QWidget*()> createMainWindow; // creation must not touch the database
    bool showSplash = true;
};

// Runs the program: returns its exit code. A second copy returns 0 at once, silently.
int runStartup(const StartupSteps& steps);

// Ends the program (the login closed without logging in, or the main window closed).
// Tests replace the handler to observe it.
void terminateProgram();
void setTerminateHandler(std::function<void()> handler);  // empty = the default
bool terminateRequested();
void clearTerminateRequest();

// Registers the shell windows (login, lock, skin, tips, help, notepad ...) with the registry.
void registerShellWindows();

}  // namespace jxc

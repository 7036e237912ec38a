#pragma once
// The start-up both programs share: one running copy, the splash, the main window, the data.

#include <QString>
#include <QStringList>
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
// A database file that is not sound, not ours or cannot be written ends the start with a
// message that names it, the file unchanged.
int runStartup(const StartupSteps& steps);

// Connects the shop's database. The check of the whole file after a program ended without closing
// it, and the upgrade of an older file, show their progress once they have run a moment, and 取消
// (or Esc) stops them: the file is left as it was (not opened after a stopped check) and the
// DbError says so.
void connectFollowingTheStart();

// Removes the temporary files that ended processes left (an interrupted backup, restore or
// copy) from data/, the program folder, the configured backup folder and every folder a copy
// was begun in (notedTemporaryFolders). Returns them.
QStringList removeLeftoverFiles();

// Ends the program (the login closed without logging in, or the main window closed).
// Tests replace the handler to observe it.
void terminateProgram();
void setTerminateHandler(std::function<void()> handler);  // empty = the default
bool terminateRequested();
void clearTerminateRequest();

// Registers the shell windows (login, lock, skin, tips, help, notepad ...) with the registry.
void registerShellWindows();

}  // namespace jxc

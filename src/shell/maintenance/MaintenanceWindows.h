#pragma once
// The maintenance windows: document query, year-end closing, data clearing, setup wizard,
// branch settings and export, report designer and account sets.

#include <QString>
#include <functional>

class QWidget;

namespace jxc {

void registerMaintenanceWindows();

// Shows the window of that class modally; a clear message when no such window is installed.
bool openRegisteredWindow(const QString& className);

// Folder and file choosers of these windows; tests install answers instead of dialogs.
QString chooseFolder(QWidget* parent, const QString& title, const QString& start);
QString chooseOpenFile(QWidget* parent, const QString& title);
void setFolderAnswer(std::function<QString()> answer);
void setOpenFileAnswer(std::function<QString()> answer);

}  // namespace jxc

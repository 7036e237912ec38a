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

}  // namespace jxc

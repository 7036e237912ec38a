#pragma once
// Shared looks of the shell's list windows, matching the main window's white cards.

#include <QFrame>

class QBoxLayout;
class QWidget;

namespace jxc {

class Grid;

namespace look {

// A white rounded strip (as on the main window) whose layout holds a window's buttons and search box.
QFrame* toolStrip(QWidget* parent, QBoxLayout* row);
// The last shown column takes the width left over, so no grey band stays right of the columns.
void fillWidth(Grid* grid);
// Margins and spacing of a window's outer layout.
void windowMargins(QBoxLayout* layout);

}  // namespace look
}  // namespace jxc

#pragma once
// Shared looks of the shell's list windows, matching the main window's white cards.

#include <QFrame>

class QBoxLayout;
class QHBoxLayout;
class QPushButton;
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
// The 增加/修改/删除/退出 row of a list window, left-aligned; the buttons are handed back for wiring.
QHBoxLayout* editButtonRow(QWidget* parent, QPushButton*& add, QPushButton*& modi, QPushButton*& dele,
                           QPushButton*& exit);

}  // namespace look
}  // namespace jxc

#pragma once
// The shared looks of feature windows: the white tool strip (as on the main window) and the
// margins of a window's outer layout.

class QBoxLayout;
class QFrame;
class QWidget;

namespace jxc::look {

// A white rounded strip whose layout `row` holds a window's buttons and search box.
QFrame* toolStrip(QWidget* parent, QBoxLayout* row);
// Margins and spacing of a window's outer layout.
void windowMargins(QBoxLayout* layout);

}  // namespace jxc::look

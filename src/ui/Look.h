#pragma once
// The shared looks of feature windows: the white tool strip (as on the main window), the
// margins of a window's outer layout, the emphasised figures and the small chooser buttons.

#include <QString>

class QBoxLayout;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace jxc::look {

// A white rounded strip whose layout `row` holds a window's buttons and search box.
QFrame* toolStrip(QWidget* parent, QBoxLayout* row);
// Margins and spacing of a window's outer layout.
void windowMargins(QBoxLayout* layout);
// A document number or an amount the user must see: bold, red on light skins and a lighter red
// that still reads on dark ones; a warning note in the same colour without bold.
void emphasise(QLabel* label, bool bold = true);
// The narrow "..." button beside a box that opens a chooser; its padding keeps the text whole in
// every skin.
QPushButton* chooserButton(QWidget* parent, const QString& text = QStringLiteral("..."));

}  // namespace jxc::look

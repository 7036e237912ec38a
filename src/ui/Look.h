#pragma once
// The shared looks of feature windows: the white tool strip (as on the main window), the
// margins of a window's outer layout, the emphasised figures, the small chooser and menu buttons,
// and the colours windows draw with themselves (the skin in use sets them).

#include <QColor>
#include <QString>

#include <initializer_list>

class QBoxLayout;
class QFrame;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;

namespace jxc::look {

// A white rounded strip whose layout `row` holds a window's buttons and search box.
QFrame* toolStrip(QWidget* parent, QBoxLayout* row);
// Margins and spacing of a window's outer layout.
void windowMargins(QBoxLayout* layout);
// A document number or an amount the user must see (a label, or the text of a box): bold, in the
// skin's emphasis colour (red that reads on the skin's panels, light or dark); a warning note in
// the same colour without bold.
void emphasise(QWidget* widget, bool bold = true);
// A name or hint the window points out (the chosen customer, how to fill a box): the skin's
// title colour, which reads on its panels.
void inform(QWidget* widget, bool bold = false);
// A note or figure meaning "done" (goods that have business): the skin's green.
void markGood(QWidget* widget);
// The narrow "..." button beside a box that opens a chooser: wide enough for its text in every
// skin, as tall as the box beside it.
QPushButton* chooserButton(QWidget* parent, const QString& text = QStringLiteral("..."));
// The "X" inside a panel that hides the panel.
QPushButton* hideButton(QWidget* panel);
// The widgets side by side without a gap: the ￥ sign and its amount.
QHBoxLayout* tight(std::initializer_list<QWidget*> widgets);
// A narrow button that only opens `menu` (the date bar's period menu): the arrow alone, centred.
QPushButton* menuButton(QWidget* parent, QMenu* menu);

// The links of a rich-text label (the import dialogs' template link) in the skin's title colour,
// which reads on its panels; call it again as the window shows, after a change of skin.
void link(QLabel* label);

// The skin's text colours for emphasis (amounts, numbers, warnings, marked cells and footers),
// for "done" and for pointed-out names; the default look's until a skin sets them.
QColor emphasisColour();
QColor goodColour();
QColor informColour();
void setTones(const QColor& emphasis, const QColor& good, const QColor& inform);

}  // namespace jxc::look

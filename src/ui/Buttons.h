#pragma once
// The buttons of every window: Enter in a text box never presses one (the shop's keys are F5,
// F2 and Esc), and a window's closing row puts its buttons to the right.

#include <initializer_list>

class QBoxLayout;
class QHBoxLayout;
class QPushButton;
class QString;
class QWidget;

namespace jxc {

QPushButton* plainButton(const QString& text, QWidget* parent);
// A row with a stretch and then `buttons` in order.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons);
// A tool row: `buttons` in order from the left, then a stretch; added to `into`.
QHBoxLayout* toolRow(QBoxLayout* into, std::initializer_list<QPushButton*> buttons);

}  // namespace jxc

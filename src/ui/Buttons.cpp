/*
 * Makes push buttons and lays them out in rows; the side of the stretch decides where the buttons
 * sit.
 */
#include "ui/Buttons.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace jxc {

QPushButton* plainButton(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    // In a QDialog a push button is auto-default unless told otherwise, and Enter would click it.
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons) row->addWidget(b);
    return row;
}

QHBoxLayout* toolRow(QBoxLayout* into, std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    for (QPushButton* b : buttons) row->addWidget(b);
    row->addStretch();
    into->addLayout(row);
    return row;
}

}  // namespace jxc

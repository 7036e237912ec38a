#include "ui/Look.h"

#include "ui/Buttons.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace jxc::look {

QFrame* toolStrip(QWidget* parent, QBoxLayout* row) {
    auto* strip = new QFrame(parent);
    strip->setProperty("role", QStringLiteral("strip"));
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    strip->setLayout(row);
    return strip;
}

void windowMargins(QBoxLayout* layout) {
    layout->setContentsMargins(12, 12, 12, 10);
    layout->setSpacing(8);
}

void emphasise(QLabel* label, bool bold) {
    // The skin's style sheet colours these roles; the palette serves when no skin is applied.
    label->setProperty("role", bold ? QStringLiteral("amount") : QStringLiteral("alert"));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(0xc0, 0x00, 0x00));
    label->setPalette(p);
    QFont f = label->font();
    f.setBold(bold);
    label->setFont(f);
}

QPushButton* chooserButton(QWidget* parent, const QString& text) {
    QPushButton* b = plainButton(text, parent);
    b->setProperty("role", QStringLiteral("chooser"));
    b->setFixedWidth(28);
    return b;
}

}  // namespace jxc::look

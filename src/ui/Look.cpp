#include "ui/Look.h"

#include <QBoxLayout>
#include <QFrame>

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

}  // namespace jxc::look

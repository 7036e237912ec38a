#include "shell/WindowLook.h"

#include "ui/Grid.h"

#include <QBoxLayout>
#include <QFrame>
#include <QHeaderView>
#include <QTableView>

namespace jxc::look {

QFrame* toolStrip(QWidget* parent, QBoxLayout* row) {
    auto* strip = new QFrame(parent);
    strip->setProperty("role", QStringLiteral("strip"));
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    strip->setLayout(row);
    return strip;
}

void fillWidth(Grid* grid) { grid->view()->horizontalHeader()->setStretchLastSection(true); }

void windowMargins(QBoxLayout* layout) {
    layout->setContentsMargins(12, 12, 12, 10);
    layout->setSpacing(8);
}

}  // namespace jxc::look

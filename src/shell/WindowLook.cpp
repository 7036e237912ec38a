/*
 * Builds the common parts of the list windows: a strip around a row of controls, outer margins, a
 * stretched last column and the four edit buttons. The functions keep no state; ownership passes
 * through the Qt parents given by the caller.
 */
#include "shell/WindowLook.h"

#include "ui/Grid.h"

#include <QBoxLayout>
#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

namespace jxc::look {

QFrame* toolStrip(QWidget* parent, QBoxLayout* row) {
    auto* strip = new QFrame(parent);
    // A dynamic property, which a style sheet can select on to style this frame apart from others.
    strip->setProperty("role", QStringLiteral("strip"));
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    // The strip takes over the layout and becomes the parent of the widgets in it, so row must not
    // already belong to another widget or layout.
    strip->setLayout(row);
    return strip;
}

void fillWidth(Grid* grid) { grid->view()->horizontalHeader()->setStretchLastSection(true); }

void windowMargins(QBoxLayout* layout) {
    layout->setContentsMargins(12, 12, 12, 10);
    layout->setSpacing(8);
}

QHBoxLayout* editButtonRow(QWidget* parent, QPushButton*& add, QPushButton*& modi, QPushButton*& dele,
                           QPushButton*& exit) {
    auto* row = new QHBoxLayout;
    add = new QPushButton(QStringLiteral("增加"), parent);
    modi = new QPushButton(QStringLiteral("修改"), parent);
    dele = new QPushButton(QStringLiteral("删除"), parent);
    exit = new QPushButton(QStringLiteral("退出"), parent);
    for (QPushButton* b : {add, modi, dele, exit}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    // The stretch takes up the spare width and holds the buttons at the left. The row has no
    // parent yet; the caller must put it into a layout.
    row->addStretch();
    return row;
}

}  // namespace jxc::look

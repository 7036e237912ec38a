/*
 * Builds a framed list with its buttons as a child of a window and drops it down under the box
 * that asked for it. attach ties a box and its button to showUnder, which remembers the box as the
 * anchor and places the panel below it. A choice leaves through take as a row number of the grid,
 * or through the check box as allChosen; both hide the panel before they emit.
 */
#include "statistics/PickPanel.h"

#include "ui/Look.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

PickPanel::PickPanel(QWidget* window, const QList<GridColumn>& columns, const QStringList& filterFields,
                     const QString& allCaption)
    : QFrame(window) {
    // Styled as the skin's strips, so it reads on light and dark skins alike.
    setProperty("role", QStringLiteral("strip"));
    auto* layout = new QVBoxLayout(this);
    if (!allCaption.isEmpty()) {
        chkAll = new QCheckBox(allCaption, this);
        look::emphasise(chkAll, false);
        layout->addWidget(chkAll);
        // clicked comes from the user alone, so the setChecked(false) in showUnder does not run
        // this.
        connect(chkAll, &QCheckBox::clicked, this, [this](bool on) {
            if (!on) return;
            hide();
            emit allChosen();
        });
    }
    grid = new Grid(this);
    grid->setColumns(columns);
    grid->setFilterFields(filterFields);
    layout->addWidget(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = new QPushButton(QStringLiteral("确定(F5)"), this);
    btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnExit);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, [this] { take(); });
    connect(btnExit, &QPushButton::clicked, this, &QWidget::hide);
    connect(grid, &Grid::rowDoubleClicked, this, [this] { take(); });
    resize(620, 300);
    hide();
    window->installEventFilter(this);
}

void PickPanel::showUnder(QWidget* box, bool filter) {
    if (chkAll) chkAll->setChecked(false);
    if (filter && box_) grid->setQuickFilter(box_->text().trimmed());
    anchor_ = box;
    place();
    raise();
    show();
}

void PickPanel::place() {
    QWidget* window = parentWidget();
    const QPoint at = anchor_->mapTo(window, QPoint(0, anchor_->height()));
    // Keeps the panel inside the window: a box at x 300 in a window 800 wide puts the 620 wide
    // panel at 180, and a window narrower than the panel puts it at 0.
    const int x = std::max(0, std::min(at.x(), window->width() - width()));
    move(x, at.y());
}

// The move is queued because the window's children may not be laid out yet while its event is
// being filtered. The event itself goes on to the window.
bool PickPanel::eventFilter(QObject* watched, QEvent* event) {
    // The window laid out again (resized): the list stays under its box.
    if (watched == parentWidget() && anchor_ && isVisible() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        QMetaObject::invokeMethod(
            this, [this] { place(); }, Qt::QueuedConnection);
    return QFrame::eventFilter(watched, event);
}

void PickPanel::attach(QLineEdit* box, QPushButton* button) {
    box_ = box;
    connect(box, &QLineEdit::textEdited, this, [this, box] { showUnder(box, true); });
    if (button) connect(button, &QPushButton::clicked, this, [this, box] { showUnder(box, false); });
}

void PickPanel::take() {
    const int row = grid->currentRow();
    // Without a current row the panel stays open and nothing is emitted.
    if (row < 0) return;
    hide();
    emit chosen(row);
}

}  // namespace jxc

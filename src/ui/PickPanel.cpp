/*
 * A drop-down list inside a window, from which a row is picked for an edit box. Owners build it up
 * with optional check boxes, buttons, a search box and further pages, then attach boxes to it.
 * Typing in an attached box narrows the first grid's rows, while typing in the panel's own search
 * box runs the stored queries again. A choice leaves as a signal with a row number of the showing
 * grid, after the panel has hidden itself. `box_` is the box whose keys steer the list, `anchor_`
 * the widget it hangs under.
 */
#include "ui/PickPanel.h"

#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/Look.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace jxc {

// Both lists have the same shape and differ in field prefix and captions; `counted` affects the
// number column alone.
QList<GridColumn> PickPanel::partnerColumns(bool supplier, bool counted) {
    if (supplier)
        return {cols::text("ghs_sn", "编号", 70, counted),  cols::text("ghs_name", "供货商名称", 160),
                cols::text("ghs_lxr", "联系人", 70),        cols::text("ghs_tele", "联系电话", 100),
                cols::text("ghs_address", "联系地址", 180), cols::hidden("ghs_jm")};
    return {cols::text("kh_sn", "编号", 70, counted),  cols::text("kh_name", "客户名称", 160),
            cols::text("kh_lxr", "联系人", 70),        cols::text("kh_tele", "联系电话", 100),
            cols::text("kh_address", "联系地址", 180), cols::hidden("kh_jm")};
}

// The panel is a child of `window`, not a window of its own, and starts hidden. An empty
// `allCaption` leaves out the check box for all.
PickPanel::PickPanel(QWidget* window, const QList<GridColumn>& columns, const QStringList& filterFields,
                     const QString& allCaption)
    : QFrame(window) {
    // Styled as the skin's strips, so it reads on light and dark skins alike.
    setProperty("role", QStringLiteral("strip"));
    auto* layout = new QVBoxLayout(this);
    auto* checks = checks_ = new QHBoxLayout;
    layout->addLayout(checks);
    if (!allCaption.isEmpty()) {
        chkAll = new QCheckBox(allCaption, this);
        look::emphasise(chkAll, false);
        checks->addWidget(chkAll);
        // clicked comes from the user, not from setChecked, so clearChecks can reset the box
        // without setting this off.
        connect(chkAll, &QCheckBox::clicked, this, [this](bool on) {
            if (!on) return;
            hide();
            emit allChosen();
        });
    }
    // This stretch stays the last item of the row; addCurrentListBox counts on it when it inserts
    // before the end.
    checks->addStretch();
    grid = new Grid(this);
    grid->setColumns(columns);
    grid->setFilterFields(filterFields);
    layout->addWidget(grid);
    auto* buttons = buttons_ = new QHBoxLayout;
    buttons->addStretch();
    btnOk = plainButton(QStringLiteral("确定(F5)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnExit);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, [this] { take(); });
    connect(btnExit, &QPushButton::clicked, this, &QWidget::hide);
    connect(grid, &Grid::rowDoubleClicked, this, [this] { take(); });
    resize(620, 300);
    hide();
    // The window's resizing is watched so that eventFilter can move the panel along with its box.
    window->installEventFilter(this);
}

QCheckBox* PickPanel::addCurrentListBox(const QString& caption) {
    chkCurr = new QCheckBox(caption, this);
    look::emphasise(chkCurr, false);
    // count() - 1 is the place just before the stretch, so the new box stands after those already
    // there.
    checks_->insertWidget(checks_->count() - 1, chkCurr);
    connect(chkCurr, &QCheckBox::clicked, this, [this](bool on) {
        if (!on) return;
        hide();
        emit currentListChosen();
    });
    return chkCurr;
}

QPushButton* PickPanel::addModifyButton() {
    btnModi = plainButton(QStringLiteral("修改(F9)"), this);
    // 退出 stays the last button.
    buttons_->insertWidget(buttons_->indexOf(btnExit), btnModi);
    connect(btnModi, &QPushButton::clicked, this, [this] { modify(); });
    return btnModi;
}

QPushButton* PickPanel::addAddButton(const QString& caption) {
    btnAdd = plainButton(caption, this);
    buttons_->insertWidget(buttons_->indexOf(btnExit), btnAdd);
    connect(btnAdd, &QPushButton::clicked, this, &PickPanel::addRequested);
    return btnAdd;
}

QLineEdit* PickPanel::addSearchBox(const QString& caption, const QString& hint) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(caption, this));
    search = new QLineEdit(this);
    search->setPlaceholderText(hint);
    search->setToolTip(hint);
    row->addWidget(search, 1);
    // Row 0 puts the search above the check boxes. The cast holds because the constructor gives
    // the panel a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, row);
    // Makes the search box the one whose Enter and arrow keys eventFilter handles, until an
    // attached box takes over.
    box_ = search;
    search->installEventFilter(this);
    connect(search, &QLineEdit::textEdited, this, [this] { reloadAside(); });
    return search;
}

Grid* PickPanel::addPage(const QString& firstCaption, const QString& caption) {
    // The first call turns the single grid into a tabbed page: the tabs take its place in the
    // layout, and the grid becomes the first tab. Later calls just add a tab.
    if (!pages) {
        pages = new QTabWidget(this);
        layout()->replaceWidget(grid, pages);
        pages->addTab(grid, firstCaption);
    }
    auto* page = new Grid(pages);
    page->setColumns(grid->model()->columns());
    pages->addTab(page, caption);
    connect(page, &Grid::rowDoubleClicked, this, [this] { take(); });
    return page;
}

void PickPanel::setQuery(Grid* page, std::function<Rows(const QString&)> query) {
    // The order of the calls matters: reloadAside matches results to pages by position.
    queries_.append({page, std::move(query)});
}

// The search for typed text. The first function works on copies and a shared result list and
// touches no widget; the second one fills the grids.
void PickPanel::reloadAside() {
    const QString text = search ? search->text().trimmed() : QString();
    QList<std::function<Rows(const QString&)>> queries;
    for (const auto& q : std::as_const(queries_)) queries << q.second;
    auto found = std::make_shared<QList<Rows>>();
    typed_.start(
        [queries, text, found] {
            for (const auto& query : queries) found->append(query(text));
        },
        [this, found](std::exception_ptr error) {
            // The failure is thrown again inside attempt, so it is handled as in reload, and the
            // grids keep the rows they had.
            if (error) {
                attempt([&] { std::rethrow_exception(error); });
                return;
            }
            // Both bounds are checked, as the list of queries may have grown since the search
            // began.
            for (int i = 0; i < queries_.size() && i < found->size(); ++i) {
                Grid* page = queries_[i].first;
                page->setRows(found->at(i));
                if (page->rowCount() > 0) page->setCurrentRow(0);
            }
        });
}

void PickPanel::reload() {
    // Comes first, so that an earlier typed search does not put its older rows over the ones read
    // here.
    typed_.cancel();
    const QString text = search ? search->text().trimmed() : QString();
    for (const auto& [page, query] : queries_) {
        Rows rows;
        // A failure ends the reload: pages already done show new rows, the rest keep their old
        // ones.
        if (!attempt([&] { rows = query(text); })) return;
        page->setRows(rows);
        if (page->rowCount() > 0) page->setCurrentRow(0);
    }
}

// Falls back to the first grid when there are no tabs or the current tab is not a grid, so the
// result is not null.
Grid* PickPanel::shownGrid() const {
    auto* shown = pages ? qobject_cast<Grid*>(pages->currentWidget()) : nullptr;
    return shown ? shown : grid;
}

void PickPanel::clearChecks() {
    for (QCheckBox* c : {chkAll, chkCurr})
        if (c) c->setChecked(false);
}

// With `filter` the list is narrowed by the box's text. `box` may be a widget that was never
// attached; the panel then hangs under it, but `box_` stays as it was.
void PickPanel::showUnder(QWidget* box, bool filter) {
    clearChecks();
    if (auto* line = qobject_cast<QLineEdit*>(box); line && boxes_.contains(line)) box_ = line;
    if (filter && box_)
        grid->setQuickFilter(box_->text().trimmed());
    else if (box_ && box_->text().trimmed().isEmpty())
        // An emptied box (an opening, 全部) lists every row; otherwise the last typing's narrowing stays.
        grid->setQuickFilter(QString());
    anchor_ = box;
    // It follows the box when the window is laid out again.
    box->installEventFilter(this);
    place();
    raise();
    show();
}

void PickPanel::place() {
    QWidget* window = parentWidget();
    const QPoint at = anchor_->mapTo(window, QPoint(0, anchor_->height()));
    // Keeps the right edge inside the window: at 800 wide, a 620 wide panel under a box at 300
    // moves to 180. In a window narrower than the panel the limit is negative, and 0 is used.
    const int x = std::max(0, std::min(at.x(), window->width() - width()));
    move(x, at.y());
}

// A filter sees the event before its target does, so after a window resize the placing is queued
// until the layout has run. Returning true keeps a key from the box.
bool PickPanel::eventFilter(QObject* watched, QEvent* event) {
    // The window laid out again (resized): the list stays under its box.
    if (watched == parentWidget() && anchor_ && isVisible() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        QMetaObject::invokeMethod(
            this, [this] { place(); }, Qt::QueuedConnection);
    // The box moved within its window (a new skin's sizes): the list follows it.
    if (watched == anchor_ && isVisible() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        place();
    // In the box the list drops down from, Enter takes the highlighted row (not what the box
    // held before) and the arrows move the highlight.
    if (event->type() == QEvent::KeyPress && isVisible() && watched == box_) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Without a highlighted row Enter goes on to the box as usual.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && shownGrid()->highlightedRow() >= 0) {
            take();
            return true;
        }
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            Grid* g = shownGrid();
            const int row = g->currentRow() + (key == Qt::Key_Down ? 1 : -1);
            // The highlight stops at both ends: with three rows, Down on row 2 asks for 3 and
            // stays on 2. An empty list gives 0.
            g->setCurrentRow(std::clamp(row, 0, std::max(0, g->rowCount() - 1)));
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// Several boxes can share the panel; each connection remembers its own box and makes it the
// current one.
void PickPanel::attach(QLineEdit* box, QPushButton* button) {
    boxes_ << box;
    box_ = box;
    box->installEventFilter(this);
    // textEdited fires for the user's typing and not for setText, so filling in the chosen name
    // does not open the list again.
    connect(box, &QLineEdit::textEdited, this, [this, box] {
        box_ = box;
        showUnder(box, true);
    });
    if (button)
        connect(button, &QPushButton::clicked, this, [this, box] {
            box_ = box;
            showUnder(box, false);
        });
}

void PickPanel::take() {
    // Read before hiding. The number is a row of shownGrid(), so a receiver must look it up there
    // and not in the first grid.
    const int row = shownGrid()->highlightedRow();
    if (row < 0) return;
    hide();
    emit chosen(row);
}

void PickPanel::modify() {
    // Unlike take, this leaves the panel open.
    const int row = shownGrid()->highlightedRow();
    if (row >= 0) emit modifyRequested(row);
}

// True means the key is used up. A hidden panel takes none, and keys whose button or search box
// was not added are left to the caller.
bool PickPanel::handleKey(int key) {
    if (!isVisible()) return false;
    switch (key) {
        case Qt::Key_Escape:
            hide();
            return true;
        case Qt::Key_F5:
            // F5 counts as handled even when no row is highlighted and nothing is taken.
            take();
            return true;
        case Qt::Key_F9:
            if (!btnModi) return false;
            modify();
            return true;
        case Qt::Key_F8:
            if (!btnAdd) return false;
            emit addRequested();
            return true;
        case Qt::Key_F2:
            if (!search) return false;
            search->setFocus();
            search->selectAll();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Without a search box Enter is left to the caller; in an attached box eventFilter has
            // already dealt with it if a row was highlighted.
            if (!search) return false;
            take();
            return true;
        default:
            return false;
    }
}

}  // namespace jxc

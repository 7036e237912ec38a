/*
 * Builds a list window from a button strip, an optional search box and a grid, and decides when
 * its rows are loaded, filtered and selected. The shared buttons and the standard menu go through
 * runTool(), which checks the right and the current row before calling the handler. FormActivate()
 * loads the list first; later changes, such as a save in an editor, go through reload(), which
 * applies the search box again. searchTexts_ is set before a load, while the search box filters
 * the rows already in the grid.
 */
#include "ui/ListWindow.h"

#include "ui/Attempt.h"
#include "ui/EditDialog.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

namespace jxc {

namespace {
// A tool's bit in the constructor's mask and its caption as UTF-8.
struct ToolText {
    ListWindow::Tool tool;
    const char* text;
};
// The strip's fixed order.
constexpr ToolText kTools[] = {
    {ListWindow::Add, "增加"},     {ListWindow::Modify, "修改"}, {ListWindow::Delete, "删除"},
    {ListWindow::Find, "查找"},    {ListWindow::ShowAll, "全部"}, {ListWindow::Copy, "复制"},
    {ListWindow::Import, "导入"},  {ListWindow::Export, "导出"}, {ListWindow::Print, "打印"},
    {ListWindow::Exit, "退出"},
};
}  // namespace

ListWindow::ListWindow(QWidget* parent, unsigned tools, bool withSearch) : JxcDialog(parent) {
    mainLayout = new QVBoxLayout(this);
    look::windowMargins(mainLayout);
    auto* strip = new QVBoxLayout;
    toolbarLayout = new QHBoxLayout;
    for (const ToolText& t : kTools) {
        // The table sets the order, not the caller: Exit | Add still gives 增加 before 退出.
        if (!(tools & t.tool)) continue;
        auto* b = new QPushButton(QString::fromUtf8(t.text), this);
        b->setAutoDefault(false);
        toolbarLayout->addWidget(b);
        buttons_.insert(t.tool, b);
        const Tool tool = t.tool;
        connect(b, &QPushButton::clicked, this, [this, tool] { runTool(tool); });
    }
    toolbarLayout->addStretch(1);
    strip->addLayout(toolbarLayout);
    // A tool left out of the mask gives null here, so test these pointers before use.
    btn_Add = toolButton(Add);
    btn_Modi = toolButton(Modify);
    btn_Dele = toolButton(Delete);
    btn_Find = toolButton(Find);
    btn_All = toolButton(ShowAll);
    btn_Copy = toolButton(Copy);
    btn_Import = toolButton(Import);
    btn_Export = toolButton(Export);
    btn_Prin = toolButton(Print);
    btn_Exit = toolButton(Exit);

    // Without the search box tkey stays null, and the other methods test it for that.
    if (withSearch) {
        searchLayout = new QHBoxLayout;
        lblKey = new QLabel(QStringLiteral("请输入相关信息进行查询："), this);
        tkey = new QLineEdit(this);
        btnSearch = new QPushButton(QStringLiteral("查询(F2)"), this);
        btnSearch->setAutoDefault(false);
        searchLayout->addWidget(lblKey);
        searchLayout->addWidget(tkey, 1);
        searchLayout->addWidget(btnSearch);
        strip->addLayout(searchLayout);
        connect(btnSearch, &QPushButton::clicked, this, [this] { search(); });
        // The flag is read at each change, so setFilterAsYouType() also works after construction.
        connect(tkey, &QLineEdit::textChanged, this, [this] {
            if (filterAsYouType_) search();
        });
    }
    mainLayout->addWidget(look::toolStrip(this, strip));

    grid = new Grid(this);
    mainLayout->addWidget(grid, 1);
    popupMenu = grid->contextMenu();
    resize(800, 560);

    connect(grid, &Grid::rowDoubleClicked, this, [this](int) { rowDoubleClicked(); });
}

QPushButton* ListWindow::toolButton(Tool tool) const { return buttons_.value(tool, nullptr); }

// The action runs directly, not through runTool(), so it must check any right or current row
// itself.
QPushButton* ListWindow::addToolButton(const QString& text, std::function<void()> action) {
    auto* b = new QPushButton(text, this);
    b->setAutoDefault(false);
    // Feature buttons go after the shared ones, with 退出 kept last.
    const int exitAt = btn_Exit ? toolbarLayout->indexOf(btn_Exit) : toolbarLayout->count() - 1;
    // With 增加, 退出 and the stretch, the index is 1: the new button lands there and 退出 moves to 2.
    // Without 退出 the index is that of the stretch, so the button follows the others.
    toolbarLayout->insertWidget(exitAt, b);
    connect(b, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    return b;
}

void ListWindow::putBesideGrid(QWidget* panel, const QString& gridCaption, int panelWidth) {
    // The grid leaves the main layout before it moves into the box, since the splitter takes its
    // place there.
    mainLayout->removeWidget(grid);
    auto* box = new QGroupBox(gridCaption, this);
    auto* inBox = new QVBoxLayout(box);
    grid->setParent(box);
    inBox->addWidget(grid);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(panel);
    split->addWidget(box);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    // At a width of 800, a panel of 250 leaves 550 for the grid. A panel of 500 would leave 300,
    // so the grid asks for 500 as well and the splitter shares out the space.
    split->setSizes({panelWidth, qMax(width() - panelWidth, panelWidth)});
    mainLayout->addWidget(split, 1);
}

QAction* ListWindow::addMenuAction(const QString& text, std::function<void()> action) {
    QAction* a = popupMenu->addAction(text);
    connect(a, &QAction::triggered, this, [action = std::move(action)] { action(); });
    return a;
}

// Items follow the buttons that exist, so call it after the strip is built. They use runTool() and
// thus obey the same rights.
void ListWindow::addStandardMenu() {
    if (buttons_.contains(Add)) addMenuAction(QStringLiteral("增加(&V)"), [this] { runTool(Add); });
    if (buttons_.contains(Modify)) addMenuAction(QStringLiteral("修改(&W)"), [this] { runTool(Modify); });
    if (buttons_.contains(Delete)) addMenuAction(QStringLiteral("删除(&X)"), [this] { runTool(Delete); });
}

// `allowed` is called at each use, so a change of rights counts at once. A tool without an entry
// is open to everyone, and a second call for a tool replaces the first.
void ListWindow::setToolRight(Tool tool, std::function<bool()> allowed, const QString& refusal) {
    rights_.insert(tool, {std::move(allowed), refusal});
}

void ListWindow::runTool(Tool tool) {
    // The right comes before the row: a user without it sees the refusal even when no row is
    // selected, while a missing row ends the call silently.
    const auto right = rights_.constFind(tool);
    if (right != rights_.constEnd() && !right->first()) {
        msg::info(right->second);
        return;
    }
    const bool needsRow = tool == Modify || tool == Delete || tool == Copy;
    if (needsRow && grid->currentRow() < 0) return;
    switch (tool) {
    case Add: addRecord(); break;
    case Modify: modifyRecord(); break;
    case Delete: deleteRecord(); break;
    case Find: findRecord(); break;
    case ShowAll: showAll(); break;
    case Copy: copyRecord(); break;
    case Import: importRecords(); break;
    case Export: exportList(); break;
    case Print: printList(); break;
    case Exit: close(); break;
    }
}

// The order matters: the rows must be loaded before the search can filter them, and the pick comes
// last so that it selects among the rows finally shown.
void ListWindow::FormActivate() {
    ensureCountColumn();
    loadList();
    if (tkey) {
        if (!tkey->text().trimmed().isEmpty()) search();
        tkey->setFocus();
    }
    if (!pickField_.isEmpty()) {
        // When the wanted key is not listed, the first row becomes current. The pick is then
        // cleared, so it counts for one activation only.
        if (!selectKey(pickField_, pickKey_) && grid->rowCount() > 0) grid->setCurrentRow(0);
        pickField_.clear();
        pickKey_.clear();
    }
}

// Call before the window is activated. Emptying the box keeps an earlier search from hiding the
// wanted row.
void ListWindow::pickFrom(const QString& field, const QString& key) {
    pickField_ = field;
    pickKey_ = key;
    emptySearchBox();
}

void ListWindow::ensureCountColumn() {
    // Every list shows its record count the same way: under its first column.
    QList<GridColumn> cols = grid->model()->columns();
    for (const GridColumn& c : cols)
        if (c.footerCount) return;
    for (GridColumn& c : cols) {
        // A hidden column would not show the count, and a summed one already uses its footer. With
        // a hidden id before a visible name, the name column gets the count.
        if (!c.visible || c.footerSum) continue;
        c.footerCount = true;
        grid->setColumns(cols);
        return;
    }
}

void ListWindow::setFilterAsYouType(bool on) { filterAsYouType_ = on; }

void ListWindow::dropTypedPunctuation() {
    if (tkey) KeyFilter::install(tkey);
}

void ListWindow::rowDoubleClicked() {
    if (buttons_.contains(Modify)) runTool(Modify);
}

void ListWindow::setDeleteGuard(DeleteGuard guard) { deleteGuard_ = std::move(guard); }

// Nothing is deleted unless the key is not built in, no probe finds it in use and the user agrees,
// in that order. Without a guard that has a remove function it returns false.
bool ListWindow::deleteCurrent() {
    const DeleteGuard& g = deleteGuard_;
    if (!g.remove || grid->currentRow() < 0) return false;
    const QString key = grid->currentText(g.keyField);
    if (g.builtInKeys.contains(key)) {
        msg::info(g.builtInMessage);
        return false;
    }
    // Probes run in their given order, and the first hit supplies the message.
    for (const auto& [inUse, message] : g.probes) {
        if (inUse(key)) {
            msg::info(message);
            return false;
        }
    }
    // Read before the question opens, so remove() gets the id of the row that was checked.
    const qint64 shown = currentRowId();
    if (!g.question.isEmpty() && !msg::ask(g.question, msg::Answer::No)) return false;
    const bool removed = attempt([&] { g.remove(key, shown); });
    // Also after a refusal: the row may show a record that is gone.
    reload();
    return removed;
}

// 0 stands for no current row, and also results from an id that is not a number.
qint64 ListWindow::currentRowId() const {
    const int row = grid->currentRow();
    return row < 0 ? 0 : grid->value(row, QStringLiteral("id")).toLongLong();
}

void ListWindow::reload() {
    loadList();
    if (tkey && !searchText().isEmpty()) search();
}

bool ListWindow::selectKey(const QString& field, const QString& key) { return grid->selectKey(field, key); }

// Tries the list as filtered, then without the search, and puts the search back if the key is
// missing from both.
bool ListWindow::showKey(const QString& field, const QString& key) {
    if (selectKey(field, key)) return true;
    if (!tkey || tkey->text().isEmpty()) return false;
    const QString typed = tkey->text();
    // Saved apart from the text, as the two can differ: in a list filtered only on F2, the box may
    // hold "abc" while the grid still filters by "ab".
    const QString filter = grid->model()->quickFilter();
    emptySearchBox();
    if (selectKey(field, key)) return true;
    // Not listed even so (the advanced search's texts leave it out): the search stays as it was.
    {
        // Without the blocker, restoring the text could start a search of its own.
        const QSignalBlocker block(tkey);
        tkey->setText(typed);
    }
    grid->setQuickFilter(filter);
    return false;
}

void ListWindow::listenTo(EditDialog* editor, const QString& keyField) {
    // openEditor() calls this at every opening. Without the set, one save after the third opening
    // would reload the list three times. The key field of the first call stays in force.
    if (!editor || listened_.contains(editor)) return;
    listened_.insert(editor);
    connect(editor, &EditDialog::saved, this, [this, keyField](const QString& key) {
        reload();
        if (!key.isEmpty()) showKey(keyField, key);
    });
}

void ListWindow::openEditor(const QString& className, const QString& keyField) {
    // Connected before the window opens, so that a save made in it is heard.
    listenTo(WindowRegistry::windowAs<EditDialog>(className), keyField);
    WindowRegistry::showModal(className);
}

// Drops both the search texts and the box, so neither narrows the reloaded list.
void ListWindow::showAll() {
    searchTexts_.clear();
    emptySearchBox();
    reload();
}

void ListWindow::filterBy(const QStringList& texts) {
    // Set before reload(), so that loadList() can go by the new texts.
    searchTexts_ = texts;
    emptySearchBox();
    reload();
}

void ListWindow::emptySearchBox() {
    if (!tkey) return;
    {
        // Signals are held back because search() below runs anyway; filtering while typing would
        // otherwise run it twice.
        const QSignalBlocker block(tkey);
        tkey->clear();
    }
    // The quick search runs on the emptied box, so the grid drops the filter of the text that is gone
    // (a list filtered only on F2 would keep it).
    search();
}

void ListWindow::exportList() { grid->exportWithDialog(); }

void ListWindow::printList() { grid->printList(listTitle()); }

QString ListWindow::searchText() const { return tkey ? tkey->text().trimmed() : QString(); }

void ListWindow::search() { grid->setQuickFilter(searchText()); }

// F2 counts as handled only where there is a search box; elsewhere the base class gets it.
bool ListWindow::FormKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_F2 && tkey) {
        search();
        return true;
    }
    return JxcDialog::FormKeyDown(event);
}

}  // namespace jxc

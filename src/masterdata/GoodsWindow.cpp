/*
 * Shows the goods in a grid beside their classes and opens the dialogs that add, modify, import
 * and print them. A class chosen in the tree or the history list becomes a code in classFilter_,
 * which the grid applies as a prefix filter, while reloadGoods() reads the rows themselves.
 * FormActivate() puts the window back to all classes and reads everything again. A renamed class,
 * or classes changed inside an editor, also reload the goods, because their rows carry the class
 * name.
 */
#include "masterdata/GoodsWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/Money.h"
#include "engine/masterdata/GoodsService.h"
#include "masterdata/GoodsDialogs.h"
#include "masterdata/GoodsImportDialog.h"
#include "ui/Attempt.h"
#include "ui/GoodsClassTree.h"
#include "ui/KeyFilter.h"
#include "ui/MessageService.h"
#include "ui/Report.h"
#include "ui/SearchProgress.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace jxc {

namespace {

// The chosen class in bold, on the skin's selection colours.
class ClassItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base call comes first because it fills the option, font included; bold set before it
    // could be overwritten.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->state & QStyle::State_Selected) {
            option->font.setBold(true);
        }
    }
};

const QString kMoneyFormat = QStringLiteral("￥,0.00;￥-,0.00");

}  // namespace

// btnAdd2 and the other button names ending in 2 point at the base's own buttons, so enabling or
// hiding one affects the same widget under both names.
GoodsWindow::GoodsWindow(QWidget* parent) : ListWindow(parent, Add | Modify | Delete | Import | Export | Exit) {
    setWindowTitle(QStringLiteral("商品信息管理"));
    resize(1100, 640);
    // Printing is in the right-button menu.
    btnAdd2 = btn_Add;
    btnModi2 = btn_Modi;
    btnDele2 = btn_Dele;
    btnExport2 = btn_Export;
    btnImport2 = btn_Import;
    btnExit2 = btn_Exit;

    lblKey->setText(QStringLiteral("输入商品相关信息进行查询(F6)："));
    tkey->setToolTip(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    dropTypedPunctuation();
    // The guard is given the code column, the reserved code with its refusal text, two checks each
    // paired with its own text, the question and the deletion itself. The deletion gets the row id
    // the list showed along with the code.
    setDeleteGuard({QStringLiteral("g_sn"),
                    {kReservedGoodsSn},
                    goodsText::kInUse,
                    {{[](const QString& sn) { return goodsInUse(sn); }, goodsText::kInUse},
                     {[](const QString& sn) { return goodsOnDeskSheet(sn); }, goodsText::kOnDeskSheet}},
                    QStringLiteral("您确定要删除该商品信息吗！"),
                    [](const QString& sn, qint64 shownRow) { deleteGoods(sn, shownRow); }});
    chkDisp = new QCheckBox(QStringLiteral("显示禁用商品"), this);
    searchLayout->addWidget(chkDisp);

    // Left: the classes.
    groupClass = new QGroupBox(QStringLiteral("商品类别"), this);
    auto* left = new QVBoxLayout(groupClass);
    classTabs = new QTabWidget(groupClass);
    DBTreeView = new GoodsClassTree(classTabs);
    DBTreeView->setItemDelegate(new ClassItemDelegate(DBTreeView));
    DBTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    // The jxc:: is needed: inside this class a plain renameClass would find the member function,
    // which takes no arguments.
    DBTreeView->classModel()->setRenamer([](int cid, const QString& name) { jxc::renameClass(cid, name); });
    cxGridGoodsClass = new Grid(classTabs);
    cxGridGoodsClass->setColumns(
        {GridColumn(QStringLiteral("gc_name"), QStringLiteral("类别名称"), GridColumn::Text, {}, false, true)});
    cxGridGoodsClass->view()->horizontalHeader()->hide();
    cxGridGoodsClass->view()->horizontalHeader()->setStretchLastSection(true);
    classTabs->addTab(DBTreeView, QStringLiteral("列表"));
    classTabs->addTab(cxGridGoodsClass, QStringLiteral("历史"));
    left->addWidget(classTabs, 1);
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(new QLabel(QStringLiteral("类别名称："), groupClass));
    tname = new QLineEdit(groupClass);
    findRow->addWidget(tname, 1);
    btnSearchClass = new QPushButton(QStringLiteral("查找"), groupClass);
    btnSearchClass->setAutoDefault(false);
    findRow->addWidget(btnSearchClass);
    left->addLayout(findRow);

    classMenu = new QMenu(this);
    actCreateClass = classMenu->addAction(QStringLiteral("创建类别(&X)"));
    actRenameClass = classMenu->addAction(QStringLiteral("重命名(&Y)"));
    actDeleteClass = classMenu->addAction(QStringLiteral("删除类别(&Z)"));

    // Right: the goods grid goes beside the classes.
    putBesideGrid(groupClass, QStringLiteral("商品列表"), 240);

    // The rows carry more fields than these columns show. The code below also reads id, gc_sn and
    // g_kc by name, so the goods query must keep them even though no column displays them.
    QList<GridColumn> cols{
        GridColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), GridColumn::Text, {}, false, false, 90),
        GridColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), GridColumn::Text, {}, false, true, 160),
        GridColumn(QStringLiteral("gc_name"), QStringLiteral("商品类别"), GridColumn::Text, {}, false, false, 90),
        GridColumn(QStringLiteral("g_jm"), QStringLiteral("名称简码"), GridColumn::Text, {}, false, false, 80),
        GridColumn(QStringLiteral("g_jy"), QStringLiteral("禁用"), GridColumn::Check, {}, false, false, 40),
        GridColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), GridColumn::Text, {}, false, false, 50),
        GridColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), GridColumn::Text, {}, false, false, 80),
        GridColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), GridColumn::Text, {}, false, false, 50),
        GridColumn(QStringLiteral("g_sptm"), QStringLiteral("商品条码"), GridColumn::Text, {}, false, false, 120),
        GridColumn(QStringLiteral("g_zdkc"), QStringLiteral("最低库存"), GridColumn::Number, QStringLiteral("0"), false, false, 60),
        GridColumn(QStringLiteral("g_jj"), QStringLiteral("预设进价"), GridColumn::Money, kMoneyFormat, false, false, 80),
        GridColumn(QStringLiteral("g_sj"), QStringLiteral("预设售价"), GridColumn::Money, kMoneyFormat, false, false, 80),
        GridColumn(QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), GridColumn::Text, {}, false, false, 80),
        GridColumn(QStringLiteral("g_bz"), QStringLiteral("备注"), GridColumn::Text, {}, false, false, 100),
    };
    grid->setColumns(cols);
    // The barcode is among the searched fields although the tooltip of the search box does not
    // mention it.
    grid->setFilterFields({QStringLiteral("g_jm"), QStringLiteral("g_name"), QStringLiteral("g_sn"), QStringLiteral("g_sptm")});
    grid->view()->setToolTip(QStringLiteral("在右键菜单中禁用商品信息，打印商品信息"));

    QMenu* menu = grid->contextMenu();
    // The menu belongs to the grid; clearing it keeps entries it already holds from standing above
    // the ones added here.
    menu->clear();
    actAdd = menu->addAction(QStringLiteral("增加(&O)"));
    actModi = menu->addAction(QStringLiteral("修改(&P)"));
    actDele = menu->addAction(QStringLiteral("删除(&Q)"));
    menu->addSeparator();
    actDisable = menu->addAction(QStringLiteral("禁用(&T)"));
    actDisable->setCheckable(true);
    actShortCode = menu->addAction(QStringLiteral("修改简码(&U)"));
    actPrint = menu->addAction(QStringLiteral("打印商品信息(&Z)"));

    // This listens to clicked, not toggled: toggleDisabled() ticks the box in code and reloads by
    // itself, and with toggled the list would be read twice.
    connect(chkDisp, &QCheckBox::clicked, this, &GoodsWindow::reloadGoods);
    connect(actAdd, &QAction::triggered, this, &GoodsWindow::addRecord);
    connect(actModi, &QAction::triggered, this, &GoodsWindow::runModify);
    connect(actDele, &QAction::triggered, this, &GoodsWindow::runDelete);
    connect(actDisable, &QAction::triggered, this, &GoodsWindow::toggleDisabled);
    connect(actShortCode, &QAction::triggered, this, &GoodsWindow::editShortCode);
    connect(actPrint, &QAction::triggered, this, &GoodsWindow::printList);
    // The tick is taken from the current row each time the menu opens, so it follows the selection
    // and also recovers after a refused toggle, where Qt has already flipped it. Without a current
    // row it is off.
    connect(menu, &QMenu::aboutToShow, this, [this] {
        actDisable->setChecked(grid->currentRow() >= 0 && grid->value(grid->currentRow(), QStringLiteral("g_jy")).toBool());
    });
    // The signal comes with a mouse click, not with a change of the current item. Selecting a
    // class in code, as the class search does, therefore leaves the goods filter alone.
    connect(DBTreeView, &QTreeView::clicked, this, [this](const QModelIndex& i) { classClicked(DBTreeView->classModel()->cidAt(i)); });
    connect(cxGridGoodsClass, &Grid::currentRowChanged, this, &GoodsWindow::historyClicked);
    connect(DBTreeView, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // The root has pid 0 and can be neither renamed nor deleted. Creating stays enabled, since
        // a new class may go directly under the root.
        const int pid = DBTreeView->classModel()->pidAt(DBTreeView->currentIndex());
        actDeleteClass->setEnabled(pid != 0);
        actRenameClass->setEnabled(pid != 0);
        // A scroll area reports the position in viewport coordinates; mapping it from the tree
        // widget itself would shift the menu by the frame and header.
        classMenu->popup(DBTreeView->viewport()->mapToGlobal(p));
    });
    connect(actCreateClass, &QAction::triggered, this, &GoodsWindow::createClass);
    connect(actRenameClass, &QAction::triggered, this, &GoodsWindow::renameClass);
    connect(actDeleteClass, &QAction::triggered, this, &GoodsWindow::deleteClass);
    // The tree's model has the new name already, so only the history list and the goods rows need
    // reading again.
    connect(DBTreeView->classModel(), &GoodsClassModel::classRenamed, this, [this] {
        loadClassHistory();
        reloadGoods();
    });
    // textEdited fires for the user's typing, not for setText(). While typing, a text without a
    // match leaves the selection where it is, unlike findClass(), which goes back to the root.
    connect(tname, &QLineEdit::textEdited, this, [this](const QString& text) {
        classTabs->setCurrentIndex(0);
        const QString name = findClassName(text, false);
        if (name.isEmpty()) return;
        // findClassName() supplies a whole name, so the match is exact. It must be recursive to
        // reach sub-classes, and it stops at the first hit.
        const QModelIndexList hits = DBTreeView->classModel()->match(
            DBTreeView->classModel()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly | Qt::MatchRecursive);
        if (!hits.isEmpty()) DBTreeView->selectCid(DBTreeView->classModel()->cidAt(hits.first()));
    });
    connect(btnSearchClass, &QPushButton::clicked, this, &GoodsWindow::findClass);

    bindKey(Qt::Key_F6, [this] { tkey->setFocus(); });
}

void GoodsWindow::reloadClasses() {
    DBTreeView->reload();
    const QModelIndex root = DBTreeView->classModel()->indexOfCid(kRootClassCid);
    // Every reload is followed by this step, so that the root's name cannot be edited in place.
    if (QStandardItem* item = DBTreeView->classModel()->itemFromIndex(root)) item->setEditable(false);
    loadClassHistory();
}

void GoodsWindow::loadClassHistory() {
    // Only a class the user chooses in the list filters the goods: loading it chooses none.
    const QSignalBlocker quiet(cxGridGoodsClass);
    cxGridGoodsClass->setRows(goodsClassList());
    // clear() drops the current index as well as the selection. If a row stayed current, a click
    // on it would be no change of row and would not filter. The blocker above still covers this
    // line.
    cxGridGoodsClass->view()->selectionModel()->clear();
}

// The order counts: classes first, then the class filter is dropped, then the rows are read, and a
// search text still in the box is applied last, to the new rows.
void GoodsWindow::FormActivate() {
    reloadClasses();
    classTabs->setCurrentIndex(0);
    // The tree stands on 所有类别 again, and so does the list.
    if (!classFilter_.isEmpty()) applyClassFilter(QString());
    loadList();
    if (!searchText().isEmpty()) search();
}

void GoodsWindow::loadList() { reloadGoods(); }

// Paged: a large shop's goods would take hundreds of megabytes read whole. Their index is read
// with a progress and 取消 should it take a while.
void GoodsWindow::reloadGoods() {
    // The goods grid gets its rows here and nowhere else in this class, so the state of chkDisp is
    // read at this point and callers need not pass it.
    searchWithProgress(this, [this] { grid->setPaged(goodsListPaged(chkDisp->isChecked())); });
}

// Filtering by prefix brings in the sub-classes whose codes begin with the code of the chosen
// class: 01 lets 01 and 0102 through but not 02. An empty code lets all goods through.
void GoodsWindow::applyClassFilter(const QString& code) {
    classFilter_ = code;
    grid->setPrefixFilter(QStringLiteral("gc_sn"), code);
}

void GoodsWindow::classClicked(int cid) {
    // A negative cid stands for no class; the filter then stays as it was.
    if (cid < 0) return;
    applyClassFilter(goodsClass(cid).sn);
}

void GoodsWindow::historyClicked(int row) {
    // A negative row means that no row is current, which must not be taken for a choice.
    if (row < 0) return;
    applyClassFilter(cxGridGoodsClass->text(row, QStringLiteral("gc_sn")));
}

QString GoodsWindow::currentClassName() const { return DBTreeView->currentIndex().data().toString(); }

void GoodsWindow::createClass() {
    const int parent = DBTreeView->currentCid();
    if (parent < 0) return;
    int cid = -1;
    // The lambda fills cid only when the engine call succeeds; after a refusal the tree is left
    // untouched.
    if (!attempt([&] { cid = createGoodsClass(parent); })) return;
    // The new class is not in the tree until it is read again, so the reload must come before the
    // selection.
    reloadClasses();
    DBTreeView->selectCid(cid);
}

void GoodsWindow::renameClass() {
    const QModelIndex i = DBTreeView->currentIndex();
    // Repeats the rule of the context menu, so a call that does not come from there cannot rename
    // the root either. The engine function is not called here; the constructor handed it to the
    // model as the renamer.
    if (!i.isValid() || DBTreeView->classModel()->pidAt(i) == 0) return;
    DBTreeView->renameCurrent();
}

void GoodsWindow::deleteClass() {
    const int cid = DBTreeView->currentCid();
    if (cid < 0) return;
    const GoodsClassRow row = goodsClass(cid);
    // Goods first (also for the root), then the question.
    if (classHasGoods(row.sn)) {
        msg::info(goodsText::kClassHasGoods);
        return;
    }
    // The root gets here only when the check above found no goods, and then nothing is asked or
    // said.
    if (row.isRoot()) return;
    // The preset answer is No, so a hasty Enter does not delete the class.
    if (!msg::ask(QStringLiteral("您确定要删除当前类别吗?"), msg::Answer::No)) return;
    // A refusal (the class gone meanwhile) reads the tree again as well.
    attempt([&] { deleteGoodsClass(cid, DBTreeView->currentRowId()); });
    reloadClasses();
}

void GoodsWindow::findClass() {
    classTabs->setCurrentIndex(0);
    const QString name = findClassName(tname->text(), true);
    GoodsClassModel* m = DBTreeView->classModel();
    QModelIndexList hits;
    if (!name.isEmpty()) hits = m->match(m->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly | Qt::MatchRecursive);
    // An unknown or empty name selects the root, so a failed search does not leave an unrelated
    // class highlighted as if it had been found.
    DBTreeView->selectCid(hits.isEmpty() ? kRootClassCid : m->cidAt(hits.first()));
}

// Looks through the rows the grid holds at the moment, one by one. Goods hidden by the class or
// search filter are not found; the result is then false and the current row stays.
bool GoodsWindow::selectGoods(const QString& sn) {
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (grid->text(r, QStringLiteral("g_sn")) == sn) {
            grid->setCurrentRow(r);
            return true;
        }
    }
    return false;
}

void GoodsWindow::addRecord() {
    // The add dialog can book opening stock, which needs a warehouse to go into, so at least one
    // must exist first.
    if (!anyWarehouse()) {
        msg::info(QStringLiteral("请先添加仓库信息！"));
        return;
    }
    auto& dlg = WindowRegistry::get<GoodsAddDialog>(QStringLiteral("TF_Spxxgl_Add"));
    // The registry hands out the dialog by name, and the same one may come back at the next
    // opening. Without UniqueConnection each opening would add a connection, and after three of
    // them one signal would reload everything three times.
    connect(&dlg, &GoodsEditor::classesChanged, this, &GoodsWindow::classesChanged, Qt::UniqueConnection);
    openEditor(QStringLiteral("TF_Spxxgl_Add"), QStringLiteral("g_sn"));
}

void GoodsWindow::modifyRecord() {
    const int row = grid->currentRow();
    // The dialog is given the id, not the row number, since rows shift when the list is read
    // again.
    const int id = grid->value(row, QStringLiteral("id")).toInt();
    auto& dlg = WindowRegistry::get<GoodsModifyDialog>(QStringLiteral("TF_Spxxgl_Modi"));
    connect(&dlg, &GoodsEditor::classesChanged, this, &GoodsWindow::classesChanged, Qt::UniqueConnection);
    openEditorOn<GoodsModifyDialog>(QStringLiteral("TF_Spxxgl_Modi"), QStringLiteral("g_sn"), id);
}

void GoodsWindow::classesChanged() {
    // The selection is remembered by cid because model indexes do not survive the reload.
    const int cid = DBTreeView->currentCid();
    reloadClasses();
    DBTreeView->selectCid(cid);
    reloadGoods();  // class names in the list follow
}

void GoodsWindow::toggleDisabled() {
    const int row = grid->currentRow();
    if (row < 0) return;
    const int id = grid->value(row, QStringLiteral("id")).toInt();
    // The code is kept because the row number may differ after the reload; selectGoods() finds the
    // goods by it.
    const QString sn = grid->text(row, QStringLiteral("g_sn"));
    bool disabled = false;
    if (!attempt([&] { disabled = toggleGoodsDisabled(id); })) return;
    // The engine's answer sets the tick, not the flip Qt made when the entry was clicked; the two
    // differ if the goods were changed elsewhere in the meantime.
    actDisable->setChecked(disabled);
    // The goods just disabled stays in sight.
    chkDisp->setChecked(true);
    // Ticking the box in code does not emit clicked, so the list has to be reloaded explicitly
    // before the row can be selected.
    reloadGoods();
    selectGoods(sn);
}

void GoodsWindow::editShortCode() {
    const int row = grid->currentRow();
    if (row < 0) return;
    // The values after the column name are in the order of ShortCodeDialog::editRecord(): id,
    // code, name and present short code.
    openEditorOn<ShortCodeDialog>(QStringLiteral("TF_Spxxgl_JmModi"), QStringLiteral("g_sn"),
                                  grid->value(row, QStringLiteral("id")).toInt(), grid->text(row, QStringLiteral("g_sn")),
                                  grid->text(row, QStringLiteral("g_name")), grid->text(row, QStringLiteral("g_jm")));
}

void GoodsWindow::importGoods() {
    WindowRegistry::open<GoodsImportDialog>(QStringLiteral("TF_Spxxgl_Import"), [this](GoodsImportDialog& w) {
        // The slot is given as a member function because UniqueConnection does not work with
        // lambdas.
        connect(&w, &ImportWizard::imported, this, &GoodsWindow::reloadGoods, Qt::UniqueConnection);
    });
}

// Builds the printed list in pieces: fixed text before and after, and functions that produce a
// line or the footer when called. A long list thus need not stand in memory as one string;
// goodsListHtml() joins the same pieces when the whole is wanted.
report::ListParts GoodsWindow::goodsListParts() const {
    report::ListParts parts;
    parts.before =
        QStringLiteral("<html><body><h2 align=\"center\">商品基本信息</h2><table width=\"100%\"><tr><td>商品类别：") +
        currentClassName().toHtmlEscaped() + QStringLiteral("</td><td align=\"right\">打印时间：") +
        Clock::dateTimeText(Clock::now()) + QStringLiteral("</td></tr></table>");
    parts.tableTag = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\">");
    parts.headRows = QStringLiteral("<tr>");
    const QStringList heads{QStringLiteral("序号"), QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("商品类别"),
                            QStringLiteral("单位"), QStringLiteral("预设进价"), QStringLiteral("预设售价"), QStringLiteral("库存数量"),
                            QStringLiteral("规格型号"), QStringLiteral("颜色"), QStringLiteral("生产厂商"), QStringLiteral("备注")};
    for (const QString& c : heads) parts.headRows += QStringLiteral("<th>") + c + QStringLiteral("</th>");
    parts.headRows += QStringLiteral("</tr>");
    // Cell text is escaped here, so a name holding < or & cannot break the table. The second
    // argument puts numbers to the right.
    const auto cell = [](const QString& t, bool right = false) {
        return (right ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>")) + t.toHtmlEscaped() + QStringLiteral("</td>");
    };
    const Grid* g = grid;
    // The number of lines is fixed now, while the line function reads the grid later. The grid
    // must therefore stay alive with the same rows until the pages are made.
    parts.lines = g->rowCount();
    // The cells must follow the order of the headings above; the first is the running number,
    // counted from 1. The lambda copies the grid pointer and the cell helper, so it does not
    // depend on the locals of this method.
    parts.line = [g, cell](int r) {
        return QStringLiteral("<tr>") + cell(QString::number(r + 1), true) + cell(g->text(r, QStringLiteral("g_sn"))) +
               cell(g->text(r, QStringLiteral("g_name"))) + cell(g->text(r, QStringLiteral("gc_name"))) +
               cell(g->text(r, QStringLiteral("dw_name"))) +
               cell(moneyFixed(g->value(r, QStringLiteral("g_jj")).toDouble()), true) +
               cell(moneyFixed(g->value(r, QStringLiteral("g_sj")).toDouble()), true) +
               cell(moneyFixed(g->value(r, QStringLiteral("g_kc")).toDouble()), true) +
               cell(g->text(r, QStringLiteral("gg_name"))) + cell(g->text(r, QStringLiteral("color_name"))) +
               cell(g->text(r, QStringLiteral("g_sccs"))) + cell(g->text(r, QStringLiteral("g_bz"))) +
               QStringLiteral("</tr>");
    };
    parts.footRows = [g, cell] {
        // The sum the list kept as it read its rows, where it did: 200,000 goods are not gone through.
        double stock = 0;
        // Adding up row by row is the fallback when the model has no sum ready, and it relies on
        // stock starting at 0.
        if (!g->model()->shownSum(QStringLiteral("g_kc"), &stock))
            for (int r = 0; r < g->rowCount(); ++r) stock += g->value(r, QStringLiteral("g_kc")).toDouble();
        // The spans must add up to the 12 headings: 1 for the label, 6 for the count, 1 for the
        // sum and 4 empty. The 7 before the sum put it under the stock quantity, the eighth
        // column.
        return QStringLiteral("<tr><td>合计</td><td colspan=\"6\">商品数：") + QString::number(g->rowCount()) +
               QStringLiteral("</td>") + cell(moneyFixed(stock), true) + QStringLiteral("<td colspan=\"4\"></td></tr>");
    };
    parts.after = [] { return QStringLiteral("</body></html>"); };
    return parts;
}

QString GoodsWindow::goodsListHtml() const { return goodsListParts().wholeHtml(); }

void GoodsWindow::printList() {
    // An empty list opens no preview.
    if (grid->rowCount() == 0) return;
    report::previewPages(report::listPages(goodsListParts(), true), QStringLiteral("商品基本信息"));
}

}  // namespace jxc

/*
 * Keeps two reference lists of goods, one for purchases and one for returns, which only suggest
 * quantities and leave the real stock alone. The list window holds a tab per list and reloads the
 * visible one after each action; its finder searches candidate goods and hands the chosen one to
 * referenceEntry, which opens the quantity dialog to add the goods or to change its quantity.
 * Openers store the purchase flag, or the goods and mode, in a window's members, and FormActivate
 * reads them, so they have to be set before the window activates. The mode text carries two facts:
 * its first letter names the list, its ending says add or modify.
 */
#include "stock/ReferenceListWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "engine/masterdata/GoodsService.h"
#include "engine/stock/ReferenceService.h"
#include "stock/StockCommon.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/GoodsClassTree.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/SearchProgress.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

namespace {

// Reduces a mode to the list flag the reference service takes: "jadd" and "jmodi" give "j", "tadd"
// and "tmodi" give "t". Whatever does not begin with j, an empty mode included, counts as the
// return list.
QString flagOf(const QString& mode) {
    return mode.startsWith(QLatin1Char('j')) ? QStringLiteral("j") : QStringLiteral("t");
}

// Both tabs share these columns and read the quantity from the same field, jt_sl; only its caption
// differs, so the caller passes that in.
QList<GridColumn> listColumns(const QString& quantityCaption) {
    GridColumn code(QStringLiteral("g_sn"), QStringLiteral("商品编号"), GridColumn::Text, {}, false, true, 100);
    code.footerCaption = QStringLiteral("商品总数：");
    return {
        code,
        GridColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), GridColumn::Text, {}, false, false, 150),
        GridColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), GridColumn::Text, {}, false, false, 50),
        GridColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), GridColumn::Text, {}, false, false, 90),
        GridColumn(QStringLiteral("g_sccs"), QStringLiteral("品牌"), GridColumn::Text, {}, false, false, 80),
        GridColumn(QStringLiteral("ghs_name"), QStringLiteral("供货商"), GridColumn::Text, {}, false, false, 120),
        GridColumn(QStringLiteral("jt_sl"), quantityCaption, GridColumn::Quantity, {}, true, false, 90),
        GridColumn(QStringLiteral("g_kc"), QStringLiteral("当前库存数量"), GridColumn::Quantity, {}, true, false, 90),
        GridColumn(QStringLiteral("jt_rq"), QStringLiteral("添加日期"), GridColumn::Text, {}, false, false, 90)};
}

}  // namespace

// The existence check uses the list flag alone, so goods in the purchase list can still be added
// to the return list. True says that the dialog was opened, not that a quantity was saved: leaving
// the dialog without saving also gives true.
bool referenceEntry(const QString& goodsSn, const QString& mode, const QString& question, QWidget* opener) {
    const QString flag = flagOf(mode);
    if (!reference::exists(goodsSn, flag)) {
        ReferenceQuantityDialog::open(goodsSn, mode, opener);
        return true;
    }
    if (!msg::ask(question, msg::Answer::Yes)) return false;
    // The modify mode is rebuilt from the flag, since the caller passed an add mode: "tadd" gives
    // the flag "t" and so "tmodi". Passing `mode` on would make the dialog call add for goods the
    // list already has.
    ReferenceQuantityDialog::open(goodsSn, flag == QLatin1String("j") ? QStringLiteral("jmodi") : QStringLiteral("tmodi"),
                                  opener);
    return true;
}

// ---------------------------------------------------------------- list window

ReferenceListWindow::ReferenceListWindow(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("进/退货参考(此功能为您整理打印出一份进退货的商品列表，以便您参考)"));
    resize(900, 540);
    auto* layout = new QVBoxLayout(this);
    cxPage = new QTabWidget(this);
    layout->addWidget(cxPage);
    // Builds one tab. The grid and button parameters are references to pointers, so the caller's
    // members are filled in here. The handlers name no tab of their own: they work through
    // currentGrid() and purchaseTab(), which lets one set of methods serve both tabs.
    auto makeTab = [this](const QString& title, const QString& quantityCaption, Grid*& grid, QPushButton*& modi,
                          QPushButton*& dele, QPushButton*& add, QPushButton*& prin, QPushButton*& exp) {
        auto* page = new QWidget(cxPage);
        auto* v = new QVBoxLayout(page);
        modi = plainButton(QStringLiteral("修改数量"), page);
        dele = plainButton(QStringLiteral("删除商品"), page);
        add = plainButton(QStringLiteral("查询添加"), page);
        prin = plainButton(QStringLiteral("打印"), page);
        exp = plainButton(QStringLiteral("导出"), page);
        QPushButton* exit = plainButton(QStringLiteral("退出"), page);
        v->addLayout(toolRow({modi, dele, add, prin, exp, exit}));
        grid = new Grid(page);
        grid->setColumns(listColumns(quantityCaption));
        v->addWidget(grid, 1);
        cxPage->addTab(page, title);
        connect(modi, &QPushButton::clicked, this, [this] { modifyQuantity(); });
        connect(grid, &Grid::rowDoubleClicked, this, [this] { modifyQuantity(); });
        connect(dele, &QPushButton::clicked, this, [this] { deleteRow(); });
        connect(add, &QPushButton::clicked, this, [this] { findCandidates(); });
        connect(prin, &QPushButton::clicked, this, [this] { printReference(); });
        // An empty list has nothing to export, so the click then does nothing.
        connect(exp, &QPushButton::clicked, this, [this] {
            if (currentGrid()->rowCount()) currentGrid()->exportWithDialog();
        });
        connect(exit, &QPushButton::clicked, this, &QDialog::close);
    };
    // The purchase tab has to be made first: purchaseTab() and FormActivate take index 0 as
    // purchase and index 1 as return.
    makeTab(QStringLiteral("进货参考"), QStringLiteral("参考进货数量"), cxGrid1, btn_Modi, btn_Dele1, btn_Search,
            btn_Prin, btn_Export1);
    makeTab(QStringLiteral("退货参考"), QStringLiteral("参考退货数量"), cxGrid2, btnModi1, btnDele1, btnAdd1, btnPrin1,
            btnExport1);
    // Connected only after both tabs exist. QTabWidget also emits currentChanged when its first
    // tab is added, which would query the list while the window is still being built.
    connect(cxPage, &QTabWidget::currentChanged, this, [this] { openList(); });
}

// Tells the lists apart by tab position, and every action of the window rests on it, so a tab
// inserted in front would switch the lists over.
bool ReferenceListWindow::purchaseTab() const { return cxPage->currentIndex() == 0; }
Grid* ReferenceListWindow::currentGrid() const { return purchaseTab() ? cxGrid1 : cxGrid2; }

// The flag is only stored here; FormActivate turns it into the tab. The result is false when the
// registry's open gives -1.
bool ReferenceListWindow::openOn(bool purchase, QWidget* opener) {
    return WindowRegistry::open<ReferenceListWindow>(QStringLiteral("TF_Kccx_Jth"), [&](ReferenceListWindow& w) {
               w.purchase_ = purchase;
               if (opener) JxcDialog::noteModalChild(opener, &w);
           }) != -1;
}

void ReferenceListWindow::FormActivate() {
    // With the signals blocked, a change of tab does not run openList through currentChanged, so
    // the list is loaded once, by the call below. That call is needed anyway, as no signal comes
    // when the tab is already the right one.
    const QSignalBlocker block(cxPage);
    cxPage->setCurrentIndex(purchase_ ? 0 : 1);
    openList();
}

// Loads the visible tab only. The other tab gets its rows when the user switches to it, so neither
// grid has to be kept up to date while hidden.
void ReferenceListWindow::openList() {
    const stockquery::Query q = reference::list(purchaseTab() ? QStringLiteral("j") : QStringLiteral("t"));
    currentGrid()->setRows(q.rows());
}

// The mode follows the visible tab, "jmodi" on purchase and "tmodi" on return. The list is read
// again after the dialog whether or not a quantity was saved. With no rows there is no goods to
// change and nothing opens.
void ReferenceListWindow::modifyQuantity() {
    Grid* g = currentGrid();
    if (!g->rowCount()) return;
    ReferenceQuantityDialog::open(g->currentText(QStringLiteral("g_sn")),
                                  purchaseTab() ? QStringLiteral("jmodi") : QStringLiteral("tmodi"), this);
    openList();
}

void ReferenceListWindow::deleteRow() {
    Grid* g = currentGrid();
    if (!g->rowCount()) return;
    if (!msg::ask(QStringLiteral("您确定要删除当前选中的商品吗！"), msg::Answer::No)) return;
    // The row is removed by its id, which is not one of the displayed columns; the rows of
    // reference::list have to carry it all the same.
    const int id = g->value(g->currentRow(), QStringLiteral("id")).toInt();
    // The list is read again only when the removal went through; after a failure the grid keeps
    // its rows and its current row.
    if (attempt([&] { reference::remove(id); })) openList();
}

// The finder can add several goods before it is closed, so the list is read once, after it
// returns.
void ReferenceListWindow::findCandidates() {
    ReferenceGoodsDialog::openFor(purchaseTab(), this);
    openList();
}

void ReferenceListWindow::printReference() {
    Grid* g = currentGrid();
    if (!g->rowCount()) return;
    // The title joins the list's name and today's date from Clock, so the printout of the purchase
    // tab begins with 进货参考.
    g->printList((purchaseTab() ? QStringLiteral("进货参考") : QStringLiteral("退货参考")) +
                 QStringLiteral("　打印日期：") + Clock::todayText());
}

// ---------------------------------------------------------------- quantity dialog

ReferenceQuantityDialog::ReferenceQuantityDialog(QWidget* parent) : JxcDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    // The card hands out the value labels and the quantity box and gathers them in its form, which
    // is then put into the dialog's layout. The labels stay empty until FormActivate fills them.
    GoodsCard card(this);
    gsn = card.value(QStringLiteral("编号："));
    gname = card.value(QStringLiteral("名称："));
    ggname = card.value(QStringLiteral("规格："));
    dwname = card.value(QStringLiteral("单位："));
    colorname = card.value(QStringLiteral("颜色："));
    gkc = card.value(QStringLiteral("当前库存："));
    gsccs = card.value(QStringLiteral("品牌："));
    gbz = card.value(QStringLiteral("备注："));
    // Kept as a member because FormActivate rewords it for the return list; the text given here is
    // only a start.
    lblSl = new QLabel(QStringLiteral("参考进货数量："), this);
    tsl = card.quantity(lblSl);
    layout->addLayout(card.form);
    layout->addWidget(new QLabel(QStringLiteral("(数量只作为一个进货或退货的参考，不修改实际库存)"), this));
    btnOK = plainButton(QStringLiteral("确定(F5)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    layout->addLayout(buttonRow({btnOK, btnExit}));
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    bindKey(Qt::Key_F5, [this] { btnOKClick(); });
    resize(360, 320);
}

// Stores the goods and the mode for FormActivate, which fills the fields from them, and for
// btnOKClick, which saves by them. A mode must end in "add" or "modi".
void ReferenceQuantityDialog::open(const QString& goodsSn, const QString& mode, QWidget* opener) {
    WindowRegistry::open<ReferenceQuantityDialog>(QStringLiteral("TF_Kccx_Sele"), [&](ReferenceQuantityDialog& d) {
        d.goodsSn_ = goodsSn;
        d.mode_ = mode;
        if (opener) JxcDialog::noteModalChild(opener, &d);
    });
}

void ReferenceQuantityDialog::FormActivate() {
    const QString mode = mode_;
    const bool purchase = mode.startsWith(QLatin1Char('j'));
    setWindowTitle(purchase ? QStringLiteral("输入参考进货数量") : QStringLiteral("输入参考退货数量"));
    lblSl->setText(purchase ? QStringLiteral("参考进货数量：") : QStringLiteral("参考退货数量："));
    // Pairs each label with the field of the goods record it shows. The number shown in gsn is
    // read back by btnOKClick.
    showFields(reference::goodsCard(goodsSn_), {{gsn, "g_sn"},
                                                              {gname, "g_name"},
                                                              {ggname, "gg_name"},
                                                              {dwname, "dw_name"},
                                                              {colorname, "color_name"},
                                                              {gkc, "g_kc"},
                                                              {gsccs, "g_sccs"},
                                                              {gbz, "g_bz"}});
    // 1 is the suggestion for a new entry. In a modify mode the next line replaces it with the
    // quantity stored in that list, so "jmodi" on goods held with 12 shows 12 while "jadd" shows
    // 1.
    tsl->setText(QStringLiteral("1"));
    if (mode.endsWith(QLatin1String("modi"))) tsl->setText(reference::quantity(goodsSn_, flagOf(mode)));
    tsl->setFocus();
    // With the text selected, the first digit typed replaces the suggested quantity instead of
    // being added to it.
    tsl->selectAll();
}

void ReferenceQuantityDialog::btnOKClick() {
    const QString mode = mode_;
    const double quantity = tsl->text().trimmed().toDouble();
    // The number shown on the card is taken first; the one the dialog was opened with steps in
    // when the card shows none.
    const QString goods = gsn->text().isEmpty() ? goodsSn_ : gsn->text();
    // Only an ending of "add" makes a new entry; every other mode changes the existing one. The
    // list is chosen by flagOf in both cases.
    const bool ok = attempt([&] {
        if (mode.endsWith(QLatin1String("add")))
            reference::add(goods, flagOf(mode), quantity);
        else
            reference::change(goods, flagOf(mode), quantity);
    });
    // After a failed save the dialog stays open with what was typed, so the user can correct it
    // and try again.
    if (ok) close();
}

// ---------------------------------------------------------------- candidate finder

ReferenceGoodsDialog::ReferenceGoodsDialog(QWidget* parent) : JxcDialog(parent) {
    resize(860, 560);
    auto* layout = new QVBoxLayout(this);
    auto* modes = new QHBoxLayout;
    rbCondition = new QRadioButton(QStringLiteral("按条件查询"), this);
    rbGoods = new QRadioButton(QStringLiteral("按商品查询"), this);
    rbSupplier = new QRadioButton(QStringLiteral("按供货商查询"), this);
    for (QRadioButton* b : {rbCondition, rbGoods, rbSupplier}) modes->addWidget(b);
    modes->addStretch();
    btnAdd = plainButton(QStringLiteral("添加到进货参考(F2)"), this);
    modes->addWidget(btnAdd);
    QPushButton* exit = plainButton(QStringLiteral("退出"), this);
    modes->addWidget(exit);
    layout->addLayout(modes);

    // Condition row
    auto* condition = new QWidget(this);
    auto* c = new QHBoxLayout(condition);
    c->setContentsMargins(0, 0, 0, 0);
    // The bar gets searchByCondition as its callback, so a search begun from the bar also takes in
    // the class and the two quantity limits beside it.
    period = new PeriodBar(
        QStringLiteral("销售日期："), [this] { searchByCondition(); }, condition);
    period->btnSearch->setText(QStringLiteral("查询"));
    c->addWidget(period, 1);
    c->addWidget(new QLabel(QStringLiteral("商品类别："), condition));
    tsplb = new QLineEdit(condition);
    tsplb->setReadOnly(true);
    tsplb->setMaximumWidth(110);
    c->addWidget(tsplb);
    QPushButton* pickClass = look::chooserButton(condition);
    c->addWidget(pickClass);
    c->addWidget(new QLabel(QStringLiteral("销售量大于："), condition));
    tXssl = new QLineEdit(QStringLiteral("0"), condition);
    // Limits both number boxes to whole numbers, negative ones included, so stock below zero can
    // be searched for.
    tXssl->setValidator(new QIntValidator(-9999999, 9999999, tXssl));
    tXssl->setMaximumWidth(60);
    c->addWidget(tXssl);
    c->addWidget(new QLabel(QStringLiteral("或库存小于："), condition));
    tKcsl = new QLineEdit(QStringLiteral("0"), condition);
    tKcsl->setValidator(new QIntValidator(-9999999, 9999999, tKcsl));
    tKcsl->setMaximumWidth(60);
    c->addWidget(tKcsl);
    layout->addWidget(condition);

    // Goods row
    auto* goods = new QWidget(this);
    auto* g = new QHBoxLayout(goods);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(new QLabel(QStringLiteral("商品编号、名称或简码："), goods));
    tsp = new QLineEdit(goods);
    KeyFilter::install(tsp);
    g->addWidget(tsp, 1);
    QPushButton* searchGoods = plainButton(QStringLiteral("查询"), goods);
    g->addWidget(searchGoods);
    chkBj = new QCheckBox(QStringLiteral("只显示库存报警商品"), goods);
    g->addWidget(chkBj);
    layout->addWidget(goods);

    // Supplier row
    auto* supplier = new QWidget(this);
    auto* s = new QHBoxLayout(supplier);
    s->setContentsMargins(0, 0, 0, 0);
    s->addWidget(new QLabel(QStringLiteral("供货商："), supplier));
    tghs = new QLineEdit(supplier);
    s->addWidget(tghs, 1);
    QPushButton* searchSupplier = plainButton(QStringLiteral("查询"), supplier);
    s->addWidget(searchSupplier);
    layout->addWidget(supplier);

    auto* middle = new QHBoxLayout;
    classTree = new GoodsClassTree(this);
    // A double click picks a class here. A view's default triggers can start editing on a double
    // click, which would get in the way of the choice.
    classTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    classTree->setMaximumWidth(200);
    classTree->hide();
    middle->addWidget(classTree);
    supplierGrid = new Grid(this);
    supplierGrid->setColumns(
        {GridColumn(QStringLiteral("ghs_sn"), QStringLiteral("编号"), GridColumn::Text, {}, false, false, 70),
         GridColumn(QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), GridColumn::Text, {}, false, false,
                    180)});
    // The typed text is matched against ghs_jm as well as the name, though the grid shows no
    // column for it; the supplier rows must carry that field.
    supplierGrid->setFilterFields({QStringLiteral("ghs_name"), QStringLiteral("ghs_jm")});
    supplierGrid->setMaximumWidth(280);
    supplierGrid->hide();
    middle->addWidget(supplierGrid);
    cxGrid1 = new Grid(this);
    GridColumn code(QStringLiteral("g_sn"), QStringLiteral("商品编号"), GridColumn::Text, {}, false, true, 100);
    code.footerCaption = QStringLiteral("记录总数：");
    cxGrid1->setColumns(
        {code,
         GridColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), GridColumn::Text, {}, false, false, 150),
         GridColumn(QStringLiteral("gc_name"), QStringLiteral("所属类别"), GridColumn::Text, {}, false, false, 90),
         GridColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), GridColumn::Text, {}, false, false, 50),
         GridColumn(QStringLiteral("gg_name"), QStringLiteral("产品规格"), GridColumn::Text, {}, false, false, 90),
         GridColumn(QStringLiteral("xssl"), QStringLiteral("销售数量"), GridColumn::Quantity),
         GridColumn(QStringLiteral("g_kc"), QStringLiteral("库存数量"), GridColumn::Quantity)});
    middle->addWidget(cxGrid1, 1);
    layout->addLayout(middle, 1);

    // Only the row of the chosen way of searching can be used. The lambda captures the local row
    // pointers by value, because it runs long after the constructor has returned.
    auto enableModes = [condition, goods, supplier, this] {
        condition->setEnabled(rbCondition->isChecked());
        goods->setEnabled(rbGoods->isChecked());
        supplier->setEnabled(rbSupplier->isChecked());
    };
    // A change of mode emits toggled twice, once for the button going off and once for the one
    // going on. Each call sets all three rows from the buttons' present state, so the order of the
    // two does not matter.
    for (QRadioButton* b : {rbCondition, rbGoods, rbSupplier}) connect(b, &QRadioButton::toggled, this, enableModes);
    connect(pickClass, &QPushButton::clicked, classTree, &QWidget::show);
    connect(classTree, &QTreeView::doubleClicked, this, [this] { chooseClass(); });
    connect(searchGoods, &QPushButton::clicked, this, [this] { searchByGoods(); });
    connect(tsp, &QLineEdit::returnPressed, this, [this] { searchByGoods(); });
    // Ticking the box empties the goods text first, so the alarm search is not narrowed by an
    // earlier entry. Unticking keeps the text and searches by it.
    connect(chkBj, &QCheckBox::clicked, this, [this] {
        if (chkBj->isChecked()) tsp->clear();
        searchByGoods();
    });
    supplierGrid->attachSearchBox(tghs);
    // textEdited comes only from typing, not from setText. That lets the double click below put
    // the supplier's name into the box without bringing the grid back.
    connect(tghs, &QLineEdit::textEdited, supplierGrid, &QWidget::show);
    connect(searchSupplier, &QPushButton::clicked, this, [this] {
        supplierGrid->show();
        searchBySupplier();
    });
    connect(supplierGrid, &Grid::rowDoubleClicked, this, [this](int row) {
        tghs->setText(supplierGrid->text(row, QStringLiteral("ghs_name")));
        supplierGrid->hide();
        searchBySupplier();
    });
    connect(btnAdd, &QPushButton::clicked, this, [this] { addCurrent(); });
    connect(cxGrid1, &Grid::rowDoubleClicked, this, [this] { addCurrent(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    bindKey(Qt::Key_F2, [this] { addCurrent(); });
}

// The purchase flag chosen here decides the captions in FormActivate and, through the button's
// caption, the list that addCurrent fills.
void ReferenceGoodsDialog::openFor(bool purchase, QWidget* opener) {
    WindowRegistry::open<ReferenceGoodsDialog>(QStringLiteral("TF_Kccx_Add"), [&](ReferenceGoodsDialog& d) {
        d.purchase_ = purchase;
        if (opener) JxcDialog::noteModalChild(opener, &d);
    });
}

void ReferenceGoodsDialog::FormActivate() {
    const bool purchase = purchase_;
    setWindowTitle(purchase ? QStringLiteral("添加参考进货商品") : QStringLiteral("添加参考退货商品"));
    // More than a label: addCurrent reads the target list back from this caption.
    btnAdd->setText(purchase ? QStringLiteral("添加到进货参考(F2)") : QStringLiteral("添加到退货参考(F2)"));
    classTree->reload();
    // Starts on the first top node, after the reload, since the indexes of the old model contents
    // no longer hold then.
    classTree->setCurrentIndex(classTree->model()->index(0, 0));
    classTree->hide();
    supplierGrid->setRows(stockquery::activeSuppliers());
    supplierGrid->hide();
    tsplb->clear();
    classSn_.clear();
    // Emits toggled only if the button was not checked yet. When it already was, the rows are
    // enabled to match from before.
    rbCondition->setChecked(true);
    period->setPeriod(DatePeriod::ThisMonth);
    // Set after the period so that the range ends today whatever end the preset gave: opened on
    // the 10th, the search stops at the 10th.
    period->tdate2->setDate(Clock::today());
    tXssl->setText(QStringLiteral("0"));
    tKcsl->setText(QStringLiteral("0"));
    searchByCondition();
}

void ReferenceGoodsDialog::chooseClass() {
    const GoodsClassRow c = goodsClass(classTree->currentCid());
    // The root and a class with a negative cid both give an empty class code, so the search that
    // follows is given no class. For the root the class box is emptied too.
    classSn_ = c.isRoot() || c.cid < 0 ? QString() : c.sn;
    tsplb->setText(c.isRoot() ? QString() : c.name);
    classTree->hide();
    searchByCondition();
}

// Reads the boxes as they stand now. An empty number box converts to 0, the same as the value they
// open with.
void ReferenceGoodsDialog::searchByCondition() {
    const stockquery::Query q = reference::candidatesByCondition(period->fromText(), period->toText(), classSn_,
                                                                 tXssl->text().toDouble(), tKcsl->text().toDouble());
    // Also the opening's search: a progress and 取消 should it take a while.
    searchWithProgress(this, [&] { cxGrid1->setRows(q.rows()); });
}

// Goods text and alarm tick are passed together, so typing a text with the tick set asks for both.
void ReferenceGoodsDialog::searchByGoods() {
    const stockquery::Query q = reference::candidatesByGoods(tsp->text(), chkBj->isChecked());
    searchWithProgress(this, [&] { cxGrid1->setRows(q.rows()); });
}

// Searches by the text in the box, not by a chosen supplier row; the double click on a supplier
// therefore puts the name there before it calls this.
void ReferenceGoodsDialog::searchBySupplier() {
    const stockquery::Query q = reference::candidatesBySupplier(tghs->text());
    // The rows are fetched inside the lambda so that the progress covers the query. The lambda
    // refers to the local `q`, so it has to finish before this method returns.
    searchWithProgress(this, [&] { cxGrid1->setRows(q.rows()); });
}

void ReferenceGoodsDialog::addCurrent() {
    if (!cxGrid1->rowCount() || cxGrid1->currentRow() < 0) return;
    // The list is told from the button's caption, which FormActivate sets: 添加到进货参考(F2) contains 进货
    // and gives "jadd", the return caption does not and gives "tadd". Rewording the button can
    // therefore send goods to the other list.
    const bool purchase = btnAdd->text().contains(QStringLiteral("进货"));
    referenceEntry(cxGrid1->currentText(QStringLiteral("g_sn")),
                   purchase ? QStringLiteral("jadd") : QStringLiteral("tadd"),
                   purchase ? QStringLiteral("参考进货中已存在该商品，是否修改数量？")
                            : QStringLiteral("参考中已存在该商品，是否修改数量？"),
                   this);
}

}  // namespace jxc

/*
 * Records the opening quantity and cost of goods for one warehouse. Goods without stock there
 * stand on the left, its stock rows on the right. Adding from the left and correcting on the right
 * both fill an OpeningStockEntry for the same OpeningStockDialog, which writes the opening and
 * then calls the entry's saved callback to reload the two lists. The warehouse combo governs both
 * lists and each entry, and classSn_ holds the class chosen on the class tab. initialising_ holds
 * back loading while FormActivate() fills the window; one showAgain() at its end then loads both
 * sides.
 */
#include "stock/OpeningStockWindow.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "engine/masterdata/GoodsService.h"
#include "engine/stock/OpeningStockQueries.h"
#include "engine/stock/StockPosting.h"
#include "stock/StockCommon.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/DocumentForm.h"
#include "ui/GoodsClassSide.h"
#include "ui/GoodsClassTree.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/MoneyBox.h"
#include "ui/Openers.h"
#include "ui/SearchProgress.h"
#include "ui/WindowRegistry.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace jxc {

namespace {

// Shared by the two grids on the left, so that both tabs show the same columns. The code column
// carries the row count in the footer.
QList<GridColumn> goodsColumns() {
    GridColumn code = cols::text("g_sn", "商品编号", 90);
    code.footerCount = true;
    return {code, cols::text("g_name", "商品名称", 180), cols::text("dw_name", "单位", 50),
            cols::text("gg_name", "规格型号", 110), cols::text("color_name", "颜色", 50)};
}

// The fields searched in the three grids. g_jm has no column in them, so a row can be found by a
// value that is not displayed.
const QStringList kGoodsFilter{QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn")};

}  // namespace

OpeningStockWindow::OpeningStockWindow(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("库存商品期初建帐"));
    resize(1100, 620);
    auto* outer = new QHBoxLayout(this);

    auto* left = new QGroupBox(QStringLiteral("未建账商品信息"), this);
    auto* l = new QVBoxLayout(left);
    auto* lTop = new QHBoxLayout;
    lTop->addWidget(new QLabel(QStringLiteral("商品编号或名称："), left));
    tKey = new QLineEdit(left);
    KeyFilter::install(tKey);
    lTop->addWidget(tKey, 1);
    btnAdd = plainButton(QStringLiteral("增加到仓库(F2)"), left);
    lTop->addWidget(btnAdd);
    l->addLayout(lTop);
    cxPage = new QTabWidget(left);
    cxGridGoods = new Grid(cxPage);
    cxGridGoods->setColumns(goodsColumns());
    cxGridGoods->setFilterFields(kGoodsFilter);
    cxPage->addTab(cxGridGoods, QStringLiteral("商品信息清单"));
    auto* classPage = new QSplitter(cxPage);
    // A class is chosen as it becomes current, in the tree or in 操作历史.
    classSide = new GoodsClassSide({}, classPage);
    // Shortcuts to widgets that belong to classSide, not further ones.
    classTree = classSide->tree;
    classList = classSide->historyList;
    cxGridClass = new Grid(classPage);
    cxGridClass->setColumns(goodsColumns());
    cxGridClass->setFilterFields(kGoodsFilter);
    classPage->addWidget(classSide);
    classPage->addWidget(cxGridClass);
    classPage->setStretchFactor(1, 1);
    cxPage->addTab(classPage, QStringLiteral("商品分类表"));
    l->addWidget(cxPage, 1);
    outer->addWidget(left, 1);

    auto* right = new QGroupBox(QStringLiteral("库存商品"), this);
    auto* r = new QVBoxLayout(right);
    auto* rTop = new QGridLayout;
    comCkxx = new CodeCombo(right);
    tkey2 = new QLineEdit(right);
    KeyFilter::install(tkey2);
    rTop->addWidget(new QLabel(QStringLiteral("选择仓库："), right), 0, 0);
    rTop->addWidget(comCkxx, 0, 1);
    rTop->addWidget(new QLabel(QStringLiteral("商品相关信息："), right), 1, 0);
    rTop->addWidget(tkey2, 1, 1);
    rTop->setColumnStretch(1, 1);
    r->addLayout(rTop);
    btnModi = plainButton(QStringLiteral("修改数量或成本价(F3)"), right);
    btnSearch = plainButton(QStringLiteral("商品查询(F4)"), right);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), right);
    r->addLayout(toolRow({btnModi, btnSearch, btnExit}));
    cxGridStock = new Grid(right);
    GridColumn code = cols::text("g_sn", "商品编号", 90);
    code.footerCount = true;
    cxGridStock->setColumns({code, cols::text("g_name", "商品名称", 160), cols::text("gc_name", "类别", 80),
                             cols::text("dw_name", "单位", 50), cols::text("gg_name", "规格型号", 100),
                             cols::text("color_name", "颜色", 50), cols::quantity("kc_sl", "库存数量", false),
                             amountColumn("kc_cbj", "成本价"), cols::hidden("gc_sn"), cols::hidden("ggsn")});
    cxGridStock->setFilterFields(kGoodsFilter);
    cxGridStock->setContextMenuPolicy(Qt::CustomContextMenu);
    // Goods that have purchase lines are green: their opening can no longer be changed.
    cxGridStock->setCellColour([this](int row, const QString&) {
        // ggsn is a hidden column filled for goods with purchase lines. When it is empty, the
        // invalid QColor() leaves the cell without a colour of its own.
        if (cxGridStock->text(row, QStringLiteral("ggsn")).isEmpty()) return QColor();
        return look::goodColour();
    });
    const QString hintText = QStringLiteral("文字为绿色的商品，表示已经发生过业务。");
    cxGridStock->view()->setToolTip(hintText);
    r->addWidget(cxGridStock, 1);
    auto* hint = new QLabel(hintText, right);
    look::markGood(hint);
    r->addWidget(hint);
    outer->addWidget(right, 1);

    // textEdited fires for typing and not for text set by code. The filter goes to the visible
    // grid; the other one takes the text when its tab is opened and loadGoods() runs.
    connect(tKey, &QLineEdit::textEdited, this, [this](const QString& t) { goodsList()->setQuickFilter(t.trimmed()); });
    connect(btnAdd, &QPushButton::clicked, this, &OpeningStockWindow::btnAddClick);
    connect(cxGridGoods, &Grid::rowDoubleClicked, this, [this](int) { btnAddClick(); });
    connect(cxGridClass, &Grid::rowDoubleClicked, this, [this](int) { btnAddClick(); });
    connect(btnModi, &QPushButton::clicked, this, &OpeningStockWindow::btnModiClick);
    connect(cxGridStock, &Grid::rowDoubleClicked, this, [this](int) { btnModiClick(); });
    connect(btnSearch, &QPushButton::clicked, this, &OpeningStockWindow::btnSearchClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    // loadGoods() fills the visible grid alone, so the tab coming forward is loaded anew: its rows
    // may stem from another warehouse or search text.
    connect(cxPage, &QTabWidget::currentChanged, this, [this] { loadGoods(); });
    // classSn_ is stored first because loadGoods() reads it. The tree and the history share this
    // handler and so lead to the same list.
    auto chooseClass = [this](const QString& sn) {
        classSn_ = sn;
        loadGoods();
    };
    connect(classSide, &GoodsClassSide::treeChosen, this, chooseClass);
    connect(classSide, &GoodsClassSide::historyChosen, this, chooseClass);
    // Both sides depend on the warehouse: goods missing from one may have stock in another.
    connect(comCkxx, &QComboBox::currentIndexChanged, this, [this] { showAgain(); });
    connect(cxGridStock, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu;
        menu.addAction(QStringLiteral("修改数量或成本价(&X)"), this, &OpeningStockWindow::btnModiClick);
        menu.addAction(QStringLiteral("显示该类别商品(&Y)"), this, [this] {
            // The menu can be opened with no row selected, and then there is no class to take.
            if (cxGridStock->currentRow() < 0) return;
            // The class is shown without a search text, and text left in the box would suggest a
            // filter that is not applied.
            tkey2->clear();
            showStock(cxGridStock->currentText(QStringLiteral("gc_sn")), QString());
        });
        menu.addAction(QStringLiteral("显示所有商品(&Z)"), this, [this] {
            // Emptied before the search, which reads the box: with no text and no class the whole
            // stock of the warehouse is listed.
            tkey2->clear();
            btnSearchClick();
        });
        // The point is relative to the grid while exec() expects screen coordinates. exec()
        // returns after the menu has closed, so the menu can live on the stack.
        menu.exec(cxGridStock->mapToGlobal(p));
    });
}

QString OpeningStockWindow::warehouseSn() const { return comCkxx->currentCode(); }

// Relies on the order of the addTab() calls: index 1 is the class page, anything else the full
// list.
Grid* OpeningStockWindow::goodsList() const { return cxPage->currentIndex() == 1 ? cxGridClass : cxGridGoods; }

// Prepares the window from the start at each activation: first warehouse, first tab, first class.
// The steps run without loading anything, since each would otherwise query lists that the next
// step changes again.
void OpeningStockWindow::FormActivate() {
    initialising_ = true;
    // Filling the combo and choosing index 0 would each raise currentIndexChanged and with it
    // showAgain().
    comCkxx->blockSignals(true);
    fillWarehouses(comCkxx);
    comCkxx->setCurrentIndex(0);
    comCkxx->blockSignals(false);
    if (comCkxx->count() == 0) {
        // Must be lowered on this early way out too, or the lists would refuse to load afterwards.
        initialising_ = false;
        msg::info(QStringLiteral("没有仓库信息，需要先添加仓库信息！"));
        close();
        open::warehouseList();
        return;
    }
    // Going back to the first tab would otherwise raise currentChanged and call loadGoods().
    cxPage->blockSignals(true);
    cxPage->setCurrentIndex(0);
    cxPage->blockSignals(false);
    const GoodsClassSide::Leaf firstLeaf = classSide->reload();
    // A negative cid means there is no class to select; classSn_ then keeps its value.
    if (firstLeaf.cid >= 0) {
        classSn_ = firstLeaf.sn;
        // With the tree's signals blocked the selection is not reported as a choice, which is why
        // classSn_ was set by hand above.
        classTree->blockSignals(true);
        classTree->selectCid(firstLeaf.cid);
        classTree->blockSignals(false);
    }
    // Lowered before showAgain(), because loadGoods() and loadStock() return at once while it is
    // set.
    initialising_ = false;
    showAgain();
}

// Each list is counted with a progress and 取消 should it take a while; a stopped count leaves the
// list as it was.
void OpeningStockWindow::loadGoods() {
    // Calls that arrive while FormActivate() is still filling the window are dropped; its closing
    // showAgain() does the loading.
    if (initialising_) return;
    searchWithProgress(this, [this] {
        // The typed text is passed along, so the filter in tKey survives a change of warehouse,
        // class or tab.
        goodsList()->setWindowed(openingstock::goodsWithoutStock(warehouseSn(), cxPage->currentIndex() == 1, classSn_),
                                 tKey->text().trimmed());
    });
}

// Lists the warehouse's stock over all classes, narrowed by the text in tkey2.
void OpeningStockWindow::loadStock() {
    if (initialising_) return;
    showStock(QString(), tkey2->text().trimmed());
}

// Has no initialising_ test of its own, unlike loadStock(): the other callers are the operator's
// button, key and menu. The lambda refers to the parameters, so it relies on searchWithProgress()
// running it before returning.
void OpeningStockWindow::showStock(const QString& classPrefix, const QString& search) {
    searchWithProgress(this,
                       [&] { cxGridStock->setWindowed(openingstock::stockRows(warehouseSn(), classPrefix), search); });
}

// A search replaces the class shown by the menu, as every search of the whole list does.
void OpeningStockWindow::btnSearchClick() { showStock(QString(), tkey2->text().trimmed()); }

void OpeningStockWindow::btnAddClick() {
    Grid* g = goodsList();
    // An empty list or one without a current row gives nothing to add; F2 and the button end here
    // quietly.
    if (g->rowCount() == 0 || g->currentRow() < 0) return;
    // The row's values are copied into the entry, so the dialog does not depend on the grid. No
    // quantity is passed, because goods on this side have no stock in the warehouse yet. The
    // callback captures this window, which must therefore outlive the dialog's use of it.
    OpeningStockDialog::open({.correction = false,
                              .goodsSn = g->currentText(QStringLiteral("g_sn")),
                              .goodsName = g->currentText(QStringLiteral("g_name")),
                              .unit = g->currentText(QStringLiteral("dw_name")),
                              .warehouseSn = warehouseSn(),
                              .warehouseName = comCkxx->currentText(),
                              .quantity = std::nullopt,
                              .cost = toNumber(g->currentText(QStringLiteral("g_jj"))),
                              .saved = [this] { showAgain(); }});
}

void OpeningStockWindow::showAgain() {
    // Both lists under one progress: 取消 stops the two.
    searchWithProgress(this, [this] {
        // Both calls start searchWithProgress() themselves and so run nested in the one above.
        // loadStock() passes no class, so after a saved entry a class picked from the menu gives
        // way to the text in tkey2.
        loadGoods();
        loadStock();
    });
}

void OpeningStockWindow::btnModiClick() {
    if (cxGridStock->rowCount() == 0 || cxGridStock->currentRow() < 0) return;
    const QString goods = cxGridStock->currentText(QStringLiteral("g_sn"));
    // Asked before the dialog opens, so that the operator does not type values for goods whose
    // opening can no longer be corrected. The check takes the goods alone, not the warehouse.
    if (!attempt([&] { checkOpeningCorrectable(goods); })) return;
    // Unlike an addition, a correction starts from the quantity and cost already recorded in the
    // row.
    OpeningStockDialog::open({.correction = true,
                              .goodsSn = goods,
                              .goodsName = cxGridStock->currentText(QStringLiteral("g_name")),
                              .unit = cxGridStock->currentText(QStringLiteral("dw_name")),
                              .warehouseSn = warehouseSn(),
                              .warehouseName = comCkxx->currentText(),
                              .quantity = toNumber(cxGridStock->currentText(QStringLiteral("kc_sl"))),
                              .cost = toNumber(cxGridStock->currentText(QStringLiteral("kc_cbj"))),
                              .saved = [this] { showAgain(); }});
}

// True marks the key as handled and keeps it from the base, which gets the remaining keys. The
// cases must agree with the keys named on the buttons.
bool OpeningStockWindow::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_F2:
            btnAddClick();
            return true;
        case Qt::Key_F3:
            btnModiClick();
            return true;
        case Qt::Key_F4:
            btnSearchClick();
            return true;
        default:
            return JxcDialog::FormKeyDown(event);
    }
}

OpeningStockDialog::OpeningStockDialog(QWidget* parent) : EditDialog(parent) {
    setWindowTitle(QStringLiteral("库存商品期初建帐"));
    auto* group = new QGroupBox(QStringLiteral("商品情况"), this);
    auto* g = new QGridLayout(group);
    gsn = new QLabel(group);
    gname = new QLabel(group);
    dwname = new QLabel(group);
    ckname = new QLabel(group);
    tsl = new QDoubleSpinBox(group);
    tsl->setDecimals(2);
    // QDoubleSpinBox holds values within this range: setValue(12000) would give 9999.99. Zero is
    // allowed.
    tsl->setRange(0, 9999.99);
    tsl->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Eight characters typed; the goods' cost it starts at shows whole.
    tcbj = new MoneyBox(group, 8);
    int row = 0;
    // The captions are plain char literals, hence fromUtf8() below. Each pair takes one grid row,
    // so the order here is the order on screen.
    for (auto [caption, w] : std::initializer_list<std::pair<const char*, QWidget*>>{{"商品编号：", gsn},
                                                                                     {"商品名称：", gname},
                                                                                     {"单位：", dwname},
                                                                                     {"存入仓库：", ckname},
                                                                                     {"期初数量：", tsl},
                                                                                     {"成本价：", tcbj}}) {
        g->addWidget(new QLabel(QString::fromUtf8(caption), group), row, 0, Qt::AlignRight);
        g->addWidget(w, row, 1);
        ++row;
    }
    // After six pairs row is 6, so row - 1 is 5, the row of the cost price. A field added after
    // the cost would pull this unit label down to itself.
    g->addWidget(new QLabel(QStringLiteral("(元)"), group), row - 1, 2);
    auto* note = new QLabel(QStringLiteral("说明：成本价格在计算利润时会用到，建议您正确填写！"), group);
    look::emphasise(note, false);
    // Row 6, the first free one, spanning the caption, field and unit columns.
    g->addWidget(note, row, 0, 1, 3);
    g->setColumnMinimumWidth(1, 200);
    body->addWidget(group);
}

// The entry is captured by reference and copied in start(), so callers can pass a temporary.
int OpeningStockDialog::open(const OpeningStockEntry& entry) {
    return WindowRegistry::open<OpeningStockDialog>(QStringLiteral("TF_Qcjz_Add"),
                                                    [&](OpeningStockDialog& d) { d.start(entry); });
}

void OpeningStockDialog::start(const OpeningStockEntry& entry) {
    // Kept for save(), which takes the codes, the mode and the callback from it; the labels are
    // for display.
    entry_ = entry;
    gsn->setText(entry.goodsSn);
    gname->setText(entry.goodsName);
    dwname->setText(entry.unit);
    ckname->setText(entry.warehouseName);
    // The optional tells an absent quantity from a recorded 0: a 0 is written to the box, an
    // absent one is not.
    if (entry.quantity) tsl->setValue(*entry.quantity);
    tcbj->setValue(entry.cost);
}

// The quantity is selected whole, so the first digit typed replaces it.
void OpeningStockDialog::FormActivate() {
    tsl->setFocus();
    tsl->selectAll();
}

// Writes the opening and returns the code of the goods. The warehouse and goods come from the
// entry, the quantity and cost from the boxes.
QString OpeningStockDialog::save() {
    const OpeningStock o{entry_.warehouseSn, entry_.goodsSn, tsl->value(), tcbj->value()};
    // The entry's mode decides between changing a recorded opening and posting a first one; both
    // take the same values.
    if (entry_.correction)
        correctOpeningStock(o, login());
    else
        postOpeningStock(o, login());
    // Called after the write, so the reloaded lists include it; an exception from the write skips
    // it. An entry without a callback is accepted.
    if (entry_.saved) entry_.saved();
    return entry_.goodsSn;
}

}  // namespace jxc

/*
 * Shows current stock, the movements of a period and a goods browser on three tabs, and opens the
 * ledger, reference, split and average cost windows for the selected row. On the stock tab the
 * boxes become a filter, the filter becomes a query with a paged source, and the grid takes it
 * through a search the operator can stop. The last finished search is kept so that it can be
 * repeated after an edit. While resetting_ is set, the handlers of boxes and tabs stay quiet, so
 * code can change several of them and search once. The find dialog reports back through callbacks.
 */
#include "stock/StockQueryWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "engine/masterdata/GoodsService.h"
#include "engine/masterdata/Lists.h"
#include "stock/GoodsLedgerWindow.h"
#include "stock/ReferenceListWindow.h"
#include "stock/SplitBundleWindow.h"
#include "stock/StockCommon.h"
#include "ui/Attempt.h"
#include "ui/Buttons.h"
#include "ui/CodeCombo.h"
#include "ui/GoodsClassTree.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Openers.h"
#include "ui/Report.h"
#include "ui/SearchProgress.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace jxc {

namespace {

// The part after the semicolon formats negative amounts, with the minus before the currency sign:
// -5 reads -￥5.00.
const QString kMoney = QStringLiteral("￥,0.00;-￥,0.00");

// Field names are plain Latin-1, while captions hold Chinese text and must be decoded as UTF-8.
// Totals are off unless asked for, since most money columns here are unit prices, and adding up
// prices gives no useful figure.
GridColumn money(const char* field, const char* caption, bool sum = false, int width = 90) {
    return GridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), GridColumn::Money, kMoney, sum, false,
                      width);
}

// Unlike money(), a quantity is totalled in the footer by default.
GridColumn qty(const char* field, const char* caption, bool sum = true, int width = 70) {
    return GridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), GridColumn::Quantity, QString(), sum,
                      false, width);
}

GridColumn text(const char* field, const char* caption, int width = 0) {
    return GridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), GridColumn::Text, QString(), false, false,
                      width);
}

// The footer of this column shows the number of rows after the given caption, not a sum of values.
GridColumn counted(const char* field, const char* caption, const char* footer, int width = 90) {
    GridColumn c = text(field, caption, width);
    c.footerCount = true;
    c.footerCaption = QString::fromUtf8(footer);
    return c;
}

// The name column counting the rows, its caption under the code column before it.
GridColumn countedName(const char* caption, const char* footer, int width) {
    // Used where the code column stands directly before the name, so the caption has a cell to sit
    // in.
    GridColumn c = counted("g_name", caption, footer, width);
    c.footerCaptionBefore = true;
    return c;
}

// Opens the click on a read-only box as a request for its panel.
class ClickFilter : public QObject {
public:
    // The parent owns the filter. Given the watched box itself as parent, as below, the filter
    // lives exactly as long as the box does.
    ClickFilter(QObject* parent, std::function<void()> onClick) : QObject(parent), onClick_(std::move(onClick)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The callback runs on the press, and the event is then passed on: QObject::eventFilter
        // returns false, so the box still handles the click itself.
        if (event->type() == QEvent::MouseButtonPress) onClick_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onClick_;
};

// The entry for all warehouses carries a marker code rather than a real one. It becomes an empty
// code here, which keeps the marker out of the search filters.
QString warehouseCode(const CodeCombo* box) {
    const QString code = box->currentCode();
    return code == kExtraEntryCode ? QString() : code;
}

}  // namespace

StockQueryWindow::StockQueryWindow(QWidget* parent) : QueryWindow(parent, QString(), Export | Print | Exit) {
    setWindowTitle(QStringLiteral("当前库存查询"));
    resize(980, 620);
    cxPage = new QTabWidget(this);
    // The page built by the base class is reused as the first tab. It leaves the main layout
    // before the tab widget takes its place, and cxTab1 is from then on another name for
    // queryPage.
    mainLayout->removeWidget(queryPage);
    mainLayout->addWidget(cxPage);
    cxTab1 = queryPage;
    cxPage->addTab(cxTab1, QStringLiteral("库存变动情况"));

    // ---- stock tab
    btnCx1 = addToolButton(QStringLiteral("查询(F2)"), [this] { btnCx1Click(); });
    btn_All = addToolButton(QStringLiteral("全部"), [this] { btn_AllClick(); });
    btn_Cz = addToolButton(QStringLiteral("查找"), [this] { btn_CzClick(); });
    btn_Xgjj = addToolButton(QStringLiteral("修改均价"), [this] { btn_XgjjClick(); });
    btn_Ckmx = addToolButton(QStringLiteral("查看明细"), [this] { btn_CkmxClick(); });
    btn_Jhck = addToolButton(QStringLiteral("进货参考"), [this] { referenceList(QStringLiteral("jh")); });
    btn_Thck = addToolButton(QStringLiteral("退货参考"), [this] { referenceList(QStringLiteral("th")); });
    // The button's own handler is empty because the work is done by the two actions of the menu
    // attached below.
    btn_Cfkb = addToolButton(QStringLiteral("拆分捆绑"), [] {});
    auto* cfkbMenu = new QMenu(this);
    cfkbMenu->addAction(QStringLiteral("拆分(&Y)"), this, [this] { splitOrBundle(QStringLiteral("cf")); });
    cfkbMenu->addAction(QStringLiteral("捆绑(&Z)"), this, [this] { splitOrBundle(QStringLiteral("kb")); });
    btn_Cfkb->setMenu(cfkbMenu);

    QHBoxLayout* filters = addFilterRow();
    filters->addWidget(new QLabel(QStringLiteral("仓库名称："), cxTab1));
    comCk = new CodeCombo(cxTab1);
    comCk->setMinimumWidth(120);
    filters->addWidget(comCk);
    filters->addWidget(new QLabel(QStringLiteral("商品类别："), cxTab1));
    // The box only displays the chosen class. The search reads classSn_, so each place that
    // changes one has to change the other as well: chooseClass, btn_AllClick and FormActivate.
    tsplb = new QLineEdit(cxTab1);
    tsplb->setReadOnly(true);
    tsplb->setMaximumWidth(140);
    filters->addWidget(tsplb);
    filters->addWidget(new QLabel(QStringLiteral("商品编号、名称或简码："), cxTab1));
    tkey = new QLineEdit(cxTab1);
    KeyFilter::install(tkey);
    filters->addWidget(tkey, 1);
    chk0 = new QCheckBox(QStringLiteral("不显示库存为零的商品"), cxTab1);
    chkJy = new QCheckBox(QStringLiteral("显示禁用商品"), cxTab1);
    filters->addWidget(chk0);
    filters->addWidget(chkJy);

    // The class panel over the grid's left side.
    RzPanel_GClass = new QWidget(cxTab1);
    auto* panelLayout = new QVBoxLayout(RzPanel_GClass);
    classTree = new GoodsClassTree(RzPanel_GClass);
    classTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    panelLayout->addWidget(classTree);
    QPushButton* classOk = plainButton(QStringLiteral("确定"), RzPanel_GClass);
    QPushButton* classExit = plainButton(QStringLiteral("退出"), RzPanel_GClass);
    panelLayout->addLayout(buttonRow({classOk, classExit}));
    RzPanel_GClass->setMaximumWidth(240);
    RzPanel_GClass->hide();
    // The grid is taken out of the page layout and put in a row with the class panel. While the
    // panel is hidden the grid fills the whole width; when shown, the panel takes at most 240
    // pixels at the left.
    auto* gridRow = new QHBoxLayout;
    pageLayout->removeWidget(grid);
    gridRow->addWidget(RzPanel_GClass);
    gridRow->addWidget(grid, 1);
    pageLayout->addLayout(gridRow, 3);
    tsplb->installEventFilter(new ClickFilter(tsplb, [this] {
        RzPanel_GClass->show();
        classTree->setFocus();
    }));
    connect(classOk, &QPushButton::clicked, this, [this] { chooseClass(classTree->currentCid()); });
    connect(classTree, &QTreeView::doubleClicked, this, [this] { chooseClass(classTree->currentCid()); });
    connect(classExit, &QPushButton::clicked, RzPanel_GClass, &QWidget::hide);

    // Both names point to the same grid, so a change made through one is seen through the other.
    cxGrid1 = grid;
    GridColumn code = counted("g_sn", "商品编号", "合计：", 100);
    GridColumn disabled = text("g_jy", "禁用", 40);
    disabled.kind = GridColumn::Check;
    grid->setColumns({code, text("g_name", "商品名称", 160), qty("kcsl", "库存量"), qty("xssl", "销售总数"),
                      money("g_scjj", "上次进价"), money("cbjj", "成本均价"), money("g_sj", "预设售价"),
                      money("xszje", "售价总值", true, 100), money("kczje", "库存总值", true, 100),
                      text("dw_name", "单位", 50), text("gg_name", "规格型号", 90), text("color_name", "颜色", 60),
                      disabled, text("g_bz", "备注", 100)});
    grid->view()->setToolTip(QStringLiteral("红色代表当前库存小于最低库存"));
    // Red while every warehouse is summed: the goods' total stock is below its minimum.
    grid->setCellColour([this](int row, const QString&) {
        const GridModel& m = *grid->model();
        // With a single warehouse chosen the row keeps its default colour. The column argument is
        // ignored, so a red row is red in all its cells.
        if (comCk->currentCode() != kExtraEntryCode) return QColor();
        const QVariant minimum = m.value(row, QStringLiteral("g_zdkc"));
        // Goods without a minimum are not marked. Otherwise the comparison is strict: with a
        // minimum of 10, a stock of 9 is red and a stock of 10 is not.
        if (minimum.isNull()) return QColor();
        return m.value(row, QStringLiteral("g_kc")).toDouble() < minimum.toDouble() ? look::emphasisColour() : QColor();
    });
    connect(grid, &Grid::rowDoubleClicked, this, [this] { btn_CkmxClick(); });
    QMenu* menu = grid->contextMenu();
    menu->addAction(QStringLiteral("查看该商品变动情况(&T)"), this, [this] { btn_CkmxClick(); });
    menu->addAction(QStringLiteral("复制商品名称(&U)"), this, [this] {
        // Checks for rows first, so that an empty list does not overwrite the clipboard with an
        // empty text.
        if (grid->rowCount()) QApplication::clipboard()->setText(grid->currentText(QStringLiteral("g_name")));
    });
    menu->addAction(QStringLiteral("复制商品编号(&V)"), this, [this] {
        if (grid->rowCount()) QApplication::clipboard()->setText(grid->currentText(QStringLiteral("g_sn")));
    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("添加到进货参考中(&W)"), this, [this] { referenceAdd(QStringLiteral("jadd")); });
    menu->addAction(QStringLiteral("添加到退货参考中(&X)"), this, [this] { referenceAdd(QStringLiteral("tadd")); });
    menu->addAction(QStringLiteral("添加库存报警商品到进货参考(&Y)"), this, [this] { btnRJhbjClick(); });
    menu->addAction(QStringLiteral("导出为Excel(&E)"), this, [this] { exportList(); });
    QMenu* sub = menu->addMenu(QStringLiteral("拆分捆绑商品(&Z)"));
    sub->addAction(QStringLiteral("拆分(&Y)"), this, [this] { splitOrBundle(QStringLiteral("cf")); });
    sub->addAction(QStringLiteral("捆绑(&Z)"), this, [this] { splitOrBundle(QStringLiteral("kb")); });

    // Each of the three boxes searches as soon as it changes. FormActivate and btn_AllClick set
    // all of them in a row, and without the flag each change would start its own search before the
    // rest were set.
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
        if (!resetting_) btnCx1Click();
    });
    connect(chk0, &QCheckBox::toggled, this, [this] {
        if (!resetting_) btnCx1Click();
    });
    connect(chkJy, &QCheckBox::toggled, this, [this] {
        if (!resetting_) btnCx1Click();
    });
    connect(tkey, &QLineEdit::returnPressed, this, [this] { btnCx1Click(); });
    // Typing narrows the rows shown at once; 查询(F2) asks the database again. The rows shown are what
    // the box says, also once 全部 or an opening has emptied it.
    grid->setFilterFields({QStringLiteral("g_sn"), QStringLiteral("g_jm"), QStringLiteral("g_name")});
    grid->attachSearchBox(tkey);

    // ---- movement summary tab
    cxTab2 = new QWidget(this);
    auto* t2 = new QVBoxLayout(cxTab2);
    btnCkmx1 = plainButton(QStringLiteral("查看明细"), cxTab2);
    btnPrin1 = plainButton(QStringLiteral("打印"), cxTab2);
    btnExport1 = plainButton(QStringLiteral("导出"), cxTab2);
    QPushButton* exit2 = plainButton(QStringLiteral("退出"), cxTab2);
    t2->addLayout(toolRow({btnCkmx1, btnPrin1, btnExport1, exit2}));
    summaryPeriod = new PeriodBar(
        QStringLiteral("查询日期："), [this] { btnSearch1Click(); }, cxTab2);
    btnSearch1 = summaryPeriod->btnSearch;
    // Places the label before the last two items of the bar. The count is taken again for the name
    // box, so it lands right after the label: with six items the label goes to index 4, the count
    // becomes seven, and the box goes to index 5.
    summaryPeriod->row->insertWidget(summaryPeriod->row->count() - 2, new QLabel(QStringLiteral("商品名称："), cxTab2));
    tName = new QLineEdit(cxTab2);
    KeyFilter::install(tName);
    summaryPeriod->row->insertWidget(summaryPeriod->row->count() - 2, tName, 1);
    t2->addWidget(summaryPeriod);
    cxGrid2 = new Grid(cxTab2);
    GridColumn model = text("gg_name", "规格型号");
    model.visible = false;
    // In each caption the line before the break names the group (商品信息, 商品进货统计, 商品销售统计) and the
    // line after it the column itself. Columns of one group have to stay next to each other and
    // repeat the same first line.
    cxGrid2->setColumns(
        {text("g_sn", "商品信息\n商品编号", 100), countedName("商品信息\n商品名称", "品种合计:", 150),
         text("dw_name", "商品信息\n单位", 50), model, qty("g_kc", "商品信息\n库存数量", true, 90),
         qty("jhsl", "商品进货统计\n进货数量", true, 90), money("jhje", "商品进货统计\n进货金额", true),
         qty("thsl", "商品进货统计\n退货数量", true, 90), money("thje", "商品进货统计\n退货金额", true),
         qty("zjhsl", "商品进货统计\n合计数量", true, 90), money("zjhje", "商品进货统计\n合计金额", true),
         qty("xssl", "商品销售统计\n销售数量", true, 90), money("xsje", "商品销售统计\n销售金额", true),
         qty("xsthsl", "商品销售统计\n退货数量", true, 90), money("xsthje", "商品销售统计\n退货金额", true),
         qty("zxssl", "商品销售统计\n合计数量", true, 90), money("zxsje", "商品销售统计\n合计金额", true)});
    cxGrid2->contextMenu()->addAction(QStringLiteral("导出为Excel(&E)"), this, [this] {
        if (cxGrid2->rowCount()) cxGrid2->exportWithDialog();
    });
    t2->addWidget(cxGrid2, 1);
    cxPage->addTab(cxTab2, QStringLiteral("商品变动情况"));
    connect(btnCkmx1, &QPushButton::clicked, this, [this] { btnCkmx1Click(); });
    connect(cxGrid2, &Grid::rowDoubleClicked, this, [this] { btnCkmx1Click(); });
    connect(btnPrin1, &QPushButton::clicked, this, [this] {
        if (!cxGrid2->rowCount()) return;
        cxGrid2->printList(QStringLiteral("商品变动统计表 ") + summaryPeriod->fromText() + QStringLiteral(" 至 ") +
                           summaryPeriod->toText());
    });
    connect(btnExport1, &QPushButton::clicked, this, [this] {
        if (cxGrid2->rowCount()) cxGrid2->exportWithDialog();
    });
    connect(exit2, &QPushButton::clicked, this, &QDialog::close);
    connect(tName, &QLineEdit::returnPressed, this, [this] { btnSearch1Click(); });

    // ---- goods browser tab
    cxTab3 = new QWidget(this);
    auto* t3 = new QHBoxLayout(cxTab3);
    auto* side = new QTabWidget(cxTab3);
    auto* listPage = new QWidget(side);
    auto* lp = new QVBoxLayout(listPage);
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(new QLabel(QStringLiteral("类别名称："), listPage));
    tlb = new QLineEdit(listPage);
    KeyFilter::install(tlb);
    findRow->addWidget(tlb, 1);
    QPushButton* showTree = plainButton(QStringLiteral("查找"), listPage);
    findRow->addWidget(showTree);
    lp->addLayout(findRow);
    goodsClassTree = new GoodsClassTree(listPage);
    goodsClassTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lp->addWidget(goodsClassTree, 1);
    side->addTab(listPage, QStringLiteral("列表"));
    classHistory = new QListWidget(side);
    side->addTab(classHistory, QStringLiteral("历史"));
    side->setMaximumWidth(230);
    t3->addWidget(side);
    auto* right = new QVBoxLayout;
    auto* quick = new QHBoxLayout;
    quick->addWidget(new QLabel(QStringLiteral("商品信息查询(F6)："), cxTab3));
    tbm = new QLineEdit(cxTab3);
    tbm->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    tbm->setToolTip(tbm->placeholderText());
    KeyFilter::install(tbm);
    quick->addWidget(tbm, 1);
    chkDisp = new QCheckBox(QStringLiteral("显示禁用商品"), cxTab3);
    quick->addWidget(chkDisp);
    right->addLayout(quick);
    cxGrid3 = new Grid(cxTab3);
    GridColumn goodsDisabled = text("g_jy", "禁用", 40);
    goodsDisabled.kind = GridColumn::Check;
    cxGrid3->setColumns({text("g_sn", "商品编号", 100), countedName("商品名称", "商品合计：", 150),
                         text("gc_name", "所属分类", 90), text("dw_name", "单位", 50), text("gg_name", "规格型号", 90),
                         text("color_name", "颜色", 60), money("g_jj", "预设进价"), money("g_sj", "预设售价"),
                         goodsDisabled, text("g_bz", "备注", 100)});
    // The same three fields are set again in quickFilterGoods, because a class filter replaces
    // them; a change here belongs there too.
    cxGrid3->setFilterFields({QStringLiteral("g_jm"), QStringLiteral("g_name"), QStringLiteral("g_sn")});
    right->addWidget(cxGrid3, 1);
    t3->addLayout(right, 1);
    cxPage->addTab(cxTab3, QStringLiteral("商品信息查询"));
    // A click filters the goods by the code of the class under the pointer. It is bound to
    // clicked, not to a change of the current item, so selecting a class from code leaves the
    // goods list alone.
    connect(goodsClassTree, &QTreeView::clicked, this,
            [this](const QModelIndex& i) { filterByClass(goodsClassTree->classModel()->snAt(i)); });
    connect(classHistory, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { filterByClass(item->data(Qt::UserRole).toString()); });
    // textEdited fires for the operator's typing only. Clearing the box from code therefore does
    // not filter, and the callers that clear it set the filter themselves.
    connect(tbm, &QLineEdit::textEdited, this, [this](const QString& t) { quickFilterGoods(t); });
    // Brings the tree page to the front first, so the class found is visible even if the history
    // page was open.
    connect(tlb, &QLineEdit::textEdited, this, [this, side](const QString& t) {
        side->setCurrentIndex(0);
        findClass(t);
    });
    connect(showTree, &QPushButton::clicked, this, [side] { side->setCurrentIndex(0); });
    connect(chkDisp, &QCheckBox::toggled, this, [this] { loadGoodsBrowser(); });
    // The key is bound for the whole window, so the handler checks the tab and does nothing on the
    // other two.
    bindKey(Qt::Key_F6, [this] {
        if (cxPage->currentWidget() == cxTab3) tbm->setFocus();
    });

    connect(cxPage, &QTabWidget::currentChanged, this, [this, side](int index) {
        // FormActivate returns to the first tab with the flag set; opening the window again must
        // not run the searches of the other tabs.
        if (resetting_) return;
        // The numbers are tab positions and depend on the order of the addTab calls: 1 is the
        // movement summary, 2 the goods browser. Going back to tab 0 searches nothing, and its
        // list stays as it was.
        if (index == 1) {
            tName->clear();
            btnSearch1Click();
        } else if (index == 2) {
            side->setCurrentIndex(0);
            tlb->clear();
            tbm->clear();
            // Entered again, the list shows every goods, as its box and the tree say.
            quickFilterGoods(QString());
            // The blocker lasts to the end of this branch. Unticking the box would otherwise load
            // the goods through its toggled handler, and loadGoodsBrowser below would then load
            // them a second time.
            const QSignalBlocker block(chkDisp);
            chkDisp->setChecked(false);
            goodsClassTree->reload();
            classHistory->clear();
            const Rows classes = goodsClassList();
            for (int i = 0; i < classes.count(); ++i) {
                auto* item = new QListWidgetItem(classes.text(i, QStringLiteral("gc_name")), classHistory);
                // The item shows the class name but carries the code, which is what a click hands
                // to filterByClass.
                item->setData(Qt::UserRole, classes.text(i, QStringLiteral("gc_sn")));
            }
            loadGoodsBrowser();
            // Selects the root to match the unfiltered list. This emits no clicked signal, so no
            // filter is set.
            goodsClassTree->setCurrentIndex(goodsClassTree->model()->index(0, 0));
        }
    });
}

void StockQueryWindow::FormActivate() {
    // Must come before the tab is switched and the boxes are filled, since each of these steps can
    // fire a handler that searches. The flag is cleared only after the one search at the end.
    resetting_ = true;
    cxPage->setCurrentWidget(cxTab1);
    fillCxComboBoxSn(comCk, lists::warehouses(), QStringLiteral("ck_name"), QStringLiteral("所有仓库"),
                     QStringLiteral("ck_sn"));
    // Position 0 is taken to be the entry for all warehouses, here as in btn_AllClick.
    comCk->setCurrentIndex(0);
    tsplb->setText(QStringLiteral("所有类别"));
    tkey->clear();
    chk0->setChecked(false);
    chkJy->setChecked(false);
    // The period runs from the first of the current month to today: opened on the 17th, it covers
    // the 1st to the 17th.
    summaryPeriod->setRange(QDate(Clock::today().year(), Clock::today().month(), 1), Clock::today());
    classTree->reload();
    classTree->setCurrentIndex(classTree->model()->index(0, 0));
    classSn_.clear();
    RzPanel_GClass->hide();
    // Called directly, so the flag does not stop it: only the signal handlers test resetting_. All
    // boxes and classSn_ have their starting values by now.
    btnCx1Click();
    resetting_ = false;
    grid->view()->setFocus();
}

// Searches the tab in front. The goods browser has no entry here because it loads when its tab is
// entered and is then narrowed in memory.
void StockQueryWindow::runQuery() {
    if (cxPage->currentWidget() == cxTab2)
        btnSearch1Click();
    else if (cxPage->currentWidget() == cxTab1)
        btnCx1Click();
}

void StockQueryWindow::btnCx1Click() {
    stockquery::StockFilter f;
    f.warehouseSn = warehouseCode(comCk);
    f.classSn = classSn_;
    f.keyword = tkey->text();
    f.hideZero = chk0->isChecked();
    f.showDisabled = chkJy->isChecked();
    // Both arguments are built from the same filter, so the pair that showStock remembers
    // describes one and the same list.
    showStock(stockquery::stockList(f), stockquery::stockListPaged(f));
}

// The list opens paged: the goods codes, search fields and footer figures of every row at once,
// the other columns a page at a time as rows are shown. The index is read with a progress and 取消
// should it take a while; a stopped search leaves the list and its search as they were.
void StockQueryWindow::showStock(const stockquery::Query& query, const PagedRows& paged) {
    if (searchWithProgress(this, [&] { grid->setPaged(paged); })) {
        current_ = query;
        paged_ = paged;
    }
}

// Repeats the last finished search and not what the boxes say now. A list that came from the find
// dialog thus stays that list after a cost has been changed.
void StockQueryWindow::rerun() { showStock(current_, paged_); }

void StockQueryWindow::showFindResult(const stockquery::FindFilter& filter) {
    showStock(stockquery::findStock(filter), stockquery::findStockPaged(filter));
}

void StockQueryWindow::chooseClass(int cid) {
    const GoodsClassRow c = goodsClass(cid);
    // A negative id means that no class was found, for instance with nothing selected; the panel
    // then stays open and the filter is unchanged.
    if (c.cid < 0) return;
    // The root stands for all classes, so it gives an empty code and no limit by class.
    classSn_ = c.isRoot() ? QString() : c.sn;
    tsplb->setText(c.isRoot() ? QStringLiteral("所有类别") : c.name);
    RzPanel_GClass->hide();
    btnCx1Click();
}

// Puts the filters back to their starting values under the flag and then searches once. The tab,
// the period and the focus are not touched, unlike in FormActivate.
void StockQueryWindow::btn_AllClick() {
    resetting_ = true;
    comCk->setCurrentIndex(0);
    classTree->setCurrentIndex(classTree->model()->index(0, 0));
    classSn_.clear();
    tsplb->setText(QStringLiteral("所有类别"));
    tkey->clear();
    chk0->setChecked(false);
    chkJy->setChecked(false);
    btnCx1Click();
    resetting_ = false;
}

// The same registered window under another title; its content and its starting tab do not differ.
void StockQueryWindow::openAsMovements() {
    WindowRegistry::open<StockQueryWindow>(
        QStringLiteral("TF_Kccx"), [](StockQueryWindow& w) { w.setWindowTitle(QStringLiteral("库存商品变动查询")); });
}

void StockQueryWindow::btn_CzClick() {
    // Closing the dialog by either button hands its warehouse to the window's list, which
    // searches again when the choice differs.
    StockFindDialog::openFor(this, {.found = [this](const stockquery::FindFilter& f) { showFindResult(f); },
                                    .closed = [this](int warehouse) { comCk->setCurrentIndex(warehouse); }});
}

void StockQueryWindow::btn_XgjjClick() {
    if (!grid->rowCount()) return;
    // The average cost is edited on the stock row of one goods in one warehouse, and the combined
    // list has no such single row to offer.
    if (comCk->currentCode() == kExtraEntryCode) {
        msg::info(QStringLiteral("请选择仓库后在进行均价的维护操作！"));
        return;
    }
    // With no row selected the first one is used. The number is fixed here because the callback
    // below needs it later.
    const int row = grid->currentRow() < 0 ? 0 : grid->currentRow();
    const QString goods = grid->text(row, QStringLiteral("g_sn"));
    // The callback may run after this window has gone, so it holds a guarded pointer and returns
    // when that is null. Otherwise it reads the list again to show the new cost, and only then
    // restores the selection, since new rows would replace one set earlier. The row is found again
    // by its number, not by its goods code.
    open::stockAverageCost(stockquery::stockRowId(goods, comCk->currentCode()), goods,
                           grid->text(row, QStringLiteral("g_name")), comCk->currentText(),
                           grid->text(row, QStringLiteral("cbjj")), [self = QPointer<StockQueryWindow>(this), row] {
                               if (!self) return;
                               self->rerun();
                               self->grid->setCurrentRow(row);
                           });
}

void StockQueryWindow::openLedger(const QString& goodsSn, const QString& goodsName) {
    GoodsLedgerWindow::openFor(goodsSn, goodsName, this);
}

void StockQueryWindow::btn_CkmxClick() {
    if (!grid->rowCount()) return;
    openLedger(grid->currentText(QStringLiteral("g_sn")), grid->currentText(QStringLiteral("g_name")));
}

void StockQueryWindow::btnCkmx1Click() {
    if (!cxGrid2->rowCount()) return;
    openLedger(cxGrid2->currentText(QStringLiteral("g_sn")), cxGrid2->currentText(QStringLiteral("g_name")));
}

void StockQueryWindow::referenceList(const QString& mode) {
    // Only jh opens the purchase list; any other mode opens the return list.
    ReferenceListWindow::openOn(mode == QLatin1String("jh"), this);
}

void StockQueryWindow::referenceAdd(const QString& mode) {
    if (!grid->rowCount()) return;
    referenceEntry(grid->currentText(QStringLiteral("g_sn")), mode,
                   QStringLiteral("参考中已存在该商品，是否修改数量？"), this);
}

// Takes one goods per call, the first the engine reports below its minimum, and looks for it among
// the rows of the grid. When it is there, its row is selected and the reference entry opens for
// it. When no goods is low, or the goods is not in the list, nothing happens.
void StockQueryWindow::btnRJhbjClick() {
    const QString goods = stockquery::firstGoodsBelowMinimum();
    if (goods.isEmpty()) return;
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (grid->text(r, QStringLiteral("g_sn")) != goods) continue;
        grid->setCurrentRow(r);
        referenceEntry(goods, QStringLiteral("jadd"), QStringLiteral("参考中已存在该商品，是否修改数量？"), this);
        return;
    }
}

void StockQueryWindow::splitOrBundle(const QString& mode) {
    if (!grid->rowCount()) return;
    // The target window needs a real warehouse name. While all warehouses are shown the default
    // one is used, since the text of the box would name no warehouse.
    SplitBundleWindow::openOn(mode == QLatin1String("kb"),
                              comCk->currentCode() == kExtraEntryCode ? getDefaultCkName() : comCk->currentText(),
                              grid->currentText(QStringLiteral("g_sn")), this);
}

void StockQueryWindow::printList() {
    // Printing from here covers the stock tab only and needs at least one row; the movement tab
    // has its own print button.
    if (cxPage->currentWidget() != cxTab1 || !grid->rowCount()) return;
    Report r;
    if (prepareListReport(r)) r.preview();
}

bool StockQueryWindow::prepareListReport(Report& r) const {
    // Names in square brackets are filled from the variables set below or from fields of the line,
    // some with a number format after the colon. The row marked data-band is repeated for each
    // line, so its names must match the grid's fields.
    r.setTemplateHtml(
        QStringLiteral(
            "<h2 align=center>库存信息表</h2><p>仓库：[ckName]　打印时间：[printTime]</p>"
            "<p>商品数：[pzhj]　库存量：[kcsl]　库存总值：[kccb]</p>"
            "<table border=1 cellspacing=0 cellpadding=2 "
            "width=100%><tr><th>商品编号</th><th>商品名称</th><th>库存量</th>"
            "<th>销售总数</th><th>上次进价</th><th>成本均价</th><th>预设售价</th><th>售价总值</th><th>库存总值</th>"
            "<th>单位</th><th>规格型号</th><th>颜色</th><th>备注</th></tr>"
            "<tr "
            "data-band=\"lines\"><td>[g_sn]</td><td>[g_name]</td><td>[kcsl]</td><td>[xssl]</td><td>[g_scjj:0.00]</td>"
            "<td>[cbjj:0.00]</td><td>[g_sj:0.00]</td><td>[xszje:0.00]</td><td>[kczje:0.00]</td><td>[dw_name]</td>"
            "<td>[gg_name]</td><td>[color_name]</td><td>[g_bz]</td></tr></table>"),
        QStringLiteral("kccx"));
    r.setVariable(QStringLiteral("pzhj"), QString::number(grid->rowCount()));
    r.setVariable(QStringLiteral("kcsl"), moneyText(grid->sum(QStringLiteral("kcsl"))));
    // The total of the grid field kczje goes into the heading under another name, kccb; renaming
    // either side has to keep this link.
    r.setVariable(QStringLiteral("kccb"), moneyFixed(grid->sum(QStringLiteral("kczje"))));
    r.setVariable(QStringLiteral("ckName"), comCk->currentText());
    r.setVariable(QStringLiteral("printTime"), Clock::nowText());
    // The rows shown, read as their pages print; a list as wide as this one turns the page landscape.
    r.setLines(grid->shownLines());
    r.setFitWide(true);
    return true;
}

void StockQueryWindow::btnSearch1Click() {
    // The period's movements of every goods, paged: a progress and 取消 should the index take a while.
    const PagedRows paged =
        stockquery::movementSummaryPaged(tName->text(), summaryPeriod->fromText(), summaryPeriod->toText());
    searchWithProgress(this, [&] { cxGrid2->setPaged(paged); });
}

void StockQueryWindow::loadGoodsBrowser() {
    // Unlike the other two lists this one is loaded whole, so the class filter and the quick
    // filter work on rows already held and need no new query.
    searchWithProgress(this, [this] { cxGrid3->setRows(stockquery::goodsBrowser(chkDisp->isChecked())); });
}

// Class filter and quick filter share one mechanism in the grid, so only one is in force at a
// time. Clearing the box does not call quickFilterGoods, which listens to textEdited.
void StockQueryWindow::filterByClass(const QString& classSn) {
    // The class filter replaces the quick filter; the root (no code) shows every goods.
    tbm->clear();
    cxGrid3->model()->setFilterFields({QStringLiteral("gc_sn")});
    cxGrid3->setQuickFilter(classSn);
}

void StockQueryWindow::quickFilterGoods(const QString& typed) {
    // The fields are set at each call because filterByClass leaves the filter on the class code,
    // where typed names would find nothing. Surrounding blanks are dropped, so a text of blanks
    // alone filters nothing.
    cxGrid3->model()->setFilterFields({QStringLiteral("g_jm"), QStringLiteral("g_name"), QStringLiteral("g_sn")});
    cxGrid3->setQuickFilter(typed.trimmed());
}

void StockQueryWindow::findClass(const QString& typed) {
    // Turns the typed text into a full class name first; the tree is then searched for exactly
    // that name.
    const QString name = findClassName(typed, false);
    if (name.isEmpty()) return;
    // Searches from the first top row down through all levels and stops at the first hit, so of
    // several classes with the same name the first in the tree is selected. Without a hit the
    // selection stays. Only the tree moves: the goods list is filtered once the class is clicked.
    const QModelIndexList hits = goodsClassTree->model()->match(goodsClassTree->model()->index(0, 0), Qt::DisplayRole,
                                                                name, 1, Qt::MatchExactly | Qt::MatchRecursive);
    if (hits.isEmpty()) return;
    goodsClassTree->setCurrentIndex(hits.first());
    goodsClassTree->expand(hits.first());
}

// ---------------------------------------------------------------- find dialog

StockFindDialog::StockFindDialog(QWidget* parent)
    : EditDialog(parent, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")) {
    setWindowTitle(QStringLiteral("查找"));
    QVBoxLayout* layout = body;
    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("仓库名称："), this), 0, 0);
    comCk = new CodeCombo(this);
    form->addWidget(comCk, 0, 1, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("供货商："), this), 1, 0);
    tGhs = new QLineEdit(this);
    form->addWidget(tGhs, 1, 1);
    QPushButton* searchSupplier = look::chooserButton(this);
    form->addWidget(searchSupplier, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("库存量："), this), 2, 0);
    auto* kcRow = new QHBoxLayout;
    comKc = new QComboBox(this);
    // The first entry is empty, so the operator can leave the comparison open; save() passes the
    // text on as it stands.
    comKc->addItems({QString(), QStringLiteral("="), QStringLiteral(">="), QStringLiteral("<="), QStringLiteral("<>")});
    kcRow->addWidget(comKc);
    tkc = new QLineEdit(this);
    // Restricts typing to whole numbers between -9999999 and 9999999. An empty box is still
    // possible and is dealt with in save().
    tkc->setValidator(new QIntValidator(-9999999, 9999999, tkc));
    kcRow->addWidget(tkc, 1);
    form->addLayout(kcRow, 2, 1, 1, 2);
    layout->addLayout(form);

    supplierPanel = new QWidget(this);
    auto* sp = new QVBoxLayout(supplierPanel);
    supplierGrid = new Grid(supplierPanel);
    supplierGrid->setColumns(
        {GridColumn(QStringLiteral("ghs_sn"), QStringLiteral("编号"), GridColumn::Text, {}, false, false, 70),
         GridColumn(QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), GridColumn::Text, {}, false, false,
                    200)});
    supplierGrid->setFilterFields({QStringLiteral("ghs_name"), QStringLiteral("ghs_jm"), QStringLiteral("ghs_sn")});
    sp->addWidget(supplierGrid);
    QPushButton* pick = plainButton(QStringLiteral("确定"), supplierPanel);
    QPushButton* hide = plainButton(QStringLiteral("退出"), supplierPanel);
    sp->addLayout(buttonRow({pick, hide}));
    layout->addWidget(supplierPanel, 1);
    layout->addStretch();  // keeps the fields at the top while the supplier list is hidden
    resize(380, 200);

    supplierGrid->attachSearchBox(tGhs);
    // Only typing opens the list. pickSupplier and FormActivate also change the text, and the
    // panel would come back at once if it listened to those changes.
    connect(tGhs, &QLineEdit::textEdited, this, [this] {
        supplierPanel->show();
        // Makes room for the list by growing from 200 to 420 pixels; FormActivate brings the
        // height back.
        resize(width(), 420);
    });
    connect(searchSupplier, &QPushButton::clicked, this, [this] {
        supplierPanel->show();
        resize(width(), 420);
    });
    connect(pick, &QPushButton::clicked, this, [this] { pickSupplier(); });
    connect(supplierGrid, &Grid::rowDoubleClicked, this, [this] { pickSupplier(); });
    connect(hide, &QPushButton::clicked, supplierPanel, &QWidget::hide);
    // finished is emitted for confirming and for leaving alike, so the opener gets the warehouse
    // in both cases. It receives a position, not a code, which works because both combos are
    // filled from the same list with the same extra entry: a change to one filling has to be made
    // to the other.
    connect(this, &QDialog::finished, this, [this] {
        if (request_.closed) request_.closed(comCk->currentIndex());
    });
}

void StockFindDialog::openFor(QWidget* opener, Request request) {
    WindowRegistry::open<StockFindDialog>(QStringLiteral("TF_Kccx_Cx"), [&](StockFindDialog& d) {
        // The request is moved in, which replaces the callbacks of an earlier opening.
        d.request_ = std::move(request);
        JxcDialog::noteModalChild(opener, &d);
    });
}

void StockFindDialog::FormActivate() {
    // Cleared together with the text, or the supplier of an earlier search would go on limiting
    // the next one without being visible.
    supplierSn_.clear();
    tGhs->clear();
    tGhs->setFocus();
    supplierPanel->hide();
    resize(width(), 200);
    fillCxComboBoxSn(comCk, lists::warehouses(), QStringLiteral("ck_name"), QStringLiteral("所有仓库"),
                     QStringLiteral("ck_sn"));
    comCk->setCurrentIndex(0);
    supplierGrid->setRows(stockquery::activeSuppliers());
    searched = false;
}

void StockFindDialog::pickSupplier() {
    const int row = supplierGrid->currentRow();
    if (row < 0) return;
    // The box shows the name, while the code needed by the search is kept separately. With no row
    // selected, both keep their earlier values and the panel stays open.
    tGhs->setText(supplierGrid->text(row, QStringLiteral("ghs_name")));
    supplierSn_ = supplierGrid->text(row, QStringLiteral("ghs_sn"));
    supplierPanel->hide();
}

QString StockFindDialog::save() {
    stockquery::FindFilter f;
    f.warehouseSn = warehouseCode(comCk);
    f.supplierSn = supplierSn_;
    f.comparison = comKc->currentText();
    // Empty text converts to 0, so >= with nothing typed asks for a stock of at least 0.
    f.quantity = tkc->text().trimmed().toDouble();
    // Runs while the dialog is still finishing, so the opener has its result before the finished
    // handler reports the warehouse.
    if (request_.found) request_.found(f);
    searched = true;
    return QString();
}

}  // namespace jxc

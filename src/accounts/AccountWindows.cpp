/*
 * Shows one partner side's account documents with the focused document's goods and payments below,
 * beside analysis tabs for supplies, sales, accounts, payments and events. A search of the
 * documents fixes its key and period, reads the rows into documents_, and fills the list from that
 * copy; sorting reads the same search again, while filtering works on the copy alone. Entering
 * another tab resets its boxes and runs that tab's search, and runQuery sends a search to
 * whichever tab is in front. An opener leaves a partner, a payments wish and a return callback
 * behind, which the next activation takes up once. Window classes and openers are registered at
 * the end.
 */
#include "accounts/AccountWindows.h"

#include "accounts/AnalysisTab.h"
#include "accounts/DeletionDialog.h"
#include "accounts/FileCardWindow.h"
#include "accounts/GoodsKeywordDialog.h"
#include "accounts/VoucherWindow.h"
#include "datalayer/Clock.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "datalayer/TextHelpers.h"
#include "engine/accounts/AccountQueries.h"
#include "ui/Attempt.h"
#include "ui/Grid.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Openers.h"
#include "ui/SearchProgress.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace jxc {

using namespace acct;

namespace {

const QString kMoney = QStringLiteral("￥,0.00;-￥,0.00");

// The row order is fixed: windowNames takes row 0 for the supplier and row 1 for the customer. The
// strings fill the struct by position and must equal, letter for letter, the names registered in
// registerAccountsWindows; note that the capitals differ between entries, as in TF_WlzwKh_SK and
// TF_Wlzwkh_Skfs.
const AccountWindowNames kNames[] = {
    {"TF_WlzwGhs", "TF_WlzwGhs_FuKuan", "TF_WlzwGhs_FK1", "TF_WlzwGhs_Dele", "TF_WlzwGhs_Fukuan_Chae",
     "TF_Wlzwghs_Fukuan_Chae2"},
    {"TF_WlzwKh", "TF_WlzwKh_SK", "TF_Wlzwkh_Skfs", "TF_Wlzwkh_Dele", "TF_WlzwKh_Sk_Chae", "TF_Wlzwkh_Sk_Chae2"},
};

// The tab bar of the pages: a page brought up without a tab button of its own draws nothing on
// it (the bar would draw the current tab even while hidden, a piece of its caption in the corner).
class PageTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    // The base class fills the option first, so what is cleared afterwards stays cleared. A
    // visible tab returns early and keeps its normal look; for a hidden one the text, the icon and
    // the rectangle are all emptied, the last by a zero width and height placed outside the bar.
    void initStyleOption(QStyleOptionTab* option, int index) const override {
        QTabBar::initStyleOption(option, index);
        if (isTabVisible(index)) return;
        option->text.clear();
        option->icon = QIcon();
        option->rect = QRect(-1, -1, 0, 0);
    }
};

// QTabWidget::setTabBar is protected, hence a subclass just to call it. Qt wants the bar replaced
// before the first page is added, and the constructor guarantees that.
class Pages : public QTabWidget {
public:
    explicit Pages(QWidget* parent) : QTabWidget(parent) { setTabBar(new PageTabBar(this)); }
};

// The words a box may hold that stand for every partner.
bool meansAll(const QString& key) {
    // These are the words the picker callbacks in buildPickers write into tGhsName. The match is
    // on the whole text, so a word changed there must be changed here too, or it would be searched
    // for as a partner's name.
    static const QStringList words{QStringLiteral("全部供货商"), QStringLiteral("当前列表供货商"),
                                   QStringLiteral("全部客户"), QStringLiteral("当前客户")};
    return words.contains(key);
}

}  // namespace

const AccountWindowNames& windowNames(Side side) { return kNames[side == Side::Supplier ? 0 : 1]; }

// The base class supplies the grid, the period bar and the page layout that the body fills. side_
// is set before the body runs, and everything built below, from captions to column order, depends
// on it.
AccountWindow::AccountWindow(Side side, QWidget* parent)
    : QueryWindow(parent, QStringLiteral("往来时间："), Export | Print | Exit), side_(sideOf(side)) {
    const bool pay = side == Side::Supplier;
    setWindowTitle(pay ? QStringLiteral("往来账务(供货商)") : QStringLiteral("往来账务(客户)"));
    btn_FuKuan = addToolButton(pay ? QStringLiteral("我方付款") : QStringLiteral("我方收款"), [this] { payClick(); });
    btn_ChaKan = addToolButton(QStringLiteral("查看单据"), [this] { viewClick(); });
    btn_Dele = addToolButton(QStringLiteral("删除单据"), [this] { deleteClick(); });
    btn_Zdth = addToolButton(QStringLiteral("整单退货"), [this] { wholeReturnClick(); });
    // The click handler is empty on purpose: the menu set on the button below opens on a click and
    // its entries do the work.
    btn_GuoLv = addToolButton(QStringLiteral("数据过滤"), [] {});
    auto* filterMenu = new QMenu(btn_GuoLv);
    addFilterEntries(filterMenu, false);
    btn_GuoLv->setMenu(filterMenu);
    btnSearch2 = period->btnSearch;
    // The partner box sits in the period's row, before 查询(F2), as on the other tabs.
    tGhsName = new QLineEdit(this);
    tGhsName->setPlaceholderText(QStringLiteral("回车键开始查询"));
    tGhsName->setMinimumWidth(160);
    connect(tGhsName, &QLineEdit::returnPressed, this, [this] { search(); });
    btnGhsSele = look::chooserButton(this);
    // The insert position moves on with each widget, so afterwards it is again the index of the
    // search button. With that button at 3, the label, box and picker button take 3, 4 and 5, the
    // search button moves to 6, and the two sort buttons go to 7 and 8, right behind it.
    int at = period->row->indexOf(period->btnSearch);
    // The list type is spelled out because a braced list of QLabel, QLineEdit and QPushButton
    // pointers has no common type to deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{
             new QLabel(pay ? QStringLiteral("供货商名称：") : QStringLiteral("客户名称："), this), tGhsName,
             btnGhsSele})
        period->row->insertWidget(at++, w);
    rSortLx = new QRadioButton(QStringLiteral("按类型排序"), this);
    rSortRq = new QRadioButton(QStringLiteral("按日期排序"), this);
    rSortRq->setChecked(true);
    period->row->insertWidget(at + 1, rSortLx);
    period->row->insertWidget(at + 2, rSortRq);
    // The list found is read again in the chosen order, under the same filter.
    connect(rSortLx, &QRadioButton::toggled, this, [this] {
        // One connection covers both directions, since the two radio buttons exclude each other
        // and rSortLx toggles whichever is clicked. The list is redrawn only when the search
        // reports success; otherwise the rows already showing stay. Before the first search
        // readDocuments returns at once.
        if (searchWithProgress(this, [this] { readDocuments(); })) showDocuments();
    });

    cxGrid1 = grid;
    GridColumn name = cols::text("partner_name", pay ? "供货商名称" : "客户名称", 150, true);
    name.footerCaption = QStringLiteral("单据合计：");
    const GridColumn owed = cols::documentAmount("wfje", "欠款金额", kMoney, true);
    const GridColumn discount = cols::documentAmount("yhje", "优惠金额", kMoney, true);
    // The customer's list puts the discount before what is owed.
    grid->setColumns({name, cols::text("rq", "日期", 90), cols::text("djh", "单据号", 120),
                      cols::text("zflx", pay ? "支付类型" : "付款类型", 90),
                      cols::documentAmount("yfje", pay ? "应付金额" : "应收金额", kMoney, true),
                      cols::documentAmount("sfje", pay ? "实付金额" : "实收金额", kMoney, true), pay ? owed : discount,
                      pay ? discount : owed, cols::text("u_name", "经办人", 70), cols::text("a_name", "操作员", 70),
                      cols::text("dnote", "备注", 200), cols::hidden("partner_sn"), cols::hidden("ck_sn")});
    grid->setFilterFields({QStringLiteral("djh"), QStringLiteral("partner_name"), QStringLiteral("zflx")});
    // Filling the list moves the current row as well; listing_ keeps those moves from reading the
    // details time after time.
    connect(grid, &Grid::currentRowChanged, this, [this](int) { showDetail(); });
    connect(grid, &Grid::rowDoubleClicked, this, [this](int) { viewClick(); });
    QMenu* menu = grid->contextMenu();
    menu->addAction(pay ? QStringLiteral("我方付款(&V)") : QStringLiteral("我方收款(&V)"), this,
                    [this] { payClick(); });
    QAction* wholeReturn = menu->addAction(QStringLiteral("整单退货(&W)"), this, [this] { wholeReturnClick(); });
    menu->addAction(QStringLiteral("删除单据(&X)"), this, [this] { deleteClick(); });
    menu->addAction(QStringLiteral("查看单据(&Y)"), this, [this] { viewClick(); });
    menu->addSeparator();
    addFilterEntries(menu->addMenu(QStringLiteral("单据过滤(&Z)")), true);
    menu->addAction(QStringLiteral("导出为Excel(&E)"), this, [this] { exportList(); });
    // Only a receipt or a sale goes back whole.
    connect(menu, &QMenu::aboutToShow, this, [this, wholeReturn] {
        // The state is worked out as the menu opens, because it depends on the row that is current
        // at that moment. The tool button has no such switch, so wholeReturnClick checks the
        // prefix itself.
        wholeReturn->setEnabled(grid->currentText(QStringLiteral("djh")).startsWith(QLatin1String(side_.docPrefix)));
    });

    // The focused document's goods and payments under the list.
    auto* detailHead = new QHBoxLayout;
    detailHead->addWidget(new QLabel(QStringLiteral("单据的详细信息："), this));
    Label4 = new QLabel(this);
    look::inform(Label4);
    detailHead->addWidget(Label4, 1);
    pageLayout->addLayout(detailHead);
    cxPage2 = new QTabWidget(this);
    cxGrid11 = new Grid(cxPage2);
    GridColumn code = cols::text("g_sn", "商品编号", 100);
    GridColumn goods = cols::text("g_name", "商品名称", 160, true);
    goods.footerCaption = QStringLiteral("品种合计：");
    cxGrid11->setColumns({code, goods, cols::text("dw_name", "单位", 50),
                          cols::money("gl_dj", "单价", kMoney, false, 80), cols::quantity("sl", "数量"),
                          cols::money("zje", "总金额", kMoney, true, 90),
                          cols::text("gg_name", pay ? "产品规格" : "商品规格", 120)});
    if (!pay) cxGrid11->addColumn(cols::text("t_scrq", "生产日期", 90));
    cxGrid12 = new Grid(cxPage2);
    GridColumn payer = cols::text("partner_name", pay ? "供货商名称" : "客户名称", 150, true);
    payer.footerCaption = QStringLiteral("单据合计：");
    cxGrid12->setColumns(
        {payer, cols::text("rq", "日期", 90), cols::text("djh", pay ? "单号" : "单据号", 130),
         cols::text("fktype", "类型", 100), cols::documentAmount("sfje", pay ? "付款金额" : "收款金额", kMoney, true),
         cols::text("u_name", "经办人", 70), cols::text("a_name", "操作员", 70), cols::text("dnote", "备注", 200)});
    // The order counts: showDetail addresses the goods page as index 0 and the payments page as
    // index 1.
    cxPage2->addTab(cxGrid11, QStringLiteral("单据的商品信息"));
    cxPage2->addTab(cxGrid12, pay ? QStringLiteral("单据的付款信息") : QStringLiteral("单据的收款信息"));
    pageLayout->addWidget(cxPage2, 2);  // a few of the document's rows under the list
    if (pay)
        buildSupplierTabs();
    else
        buildCustomerTabs();
    // The tabs must exist by now. buildJumps adds its buttons to cxTab4 and does nothing without
    // it, and buildPickers looks through the window's children for analysis tabs to give each a
    // picker button.
    buildJumps();
    buildPickers();
    resize(900, 600);
}

// Fills either the tool button's menu or the grid's context menu, which share their actions but
// differ in captions. The first four entries filter by the start of the document number, the last
// two by an amount that is not zero.
void AccountWindow::addFilterEntries(QMenu* menu, bool rightButton) {
    const bool pay = side_.side == Side::Supplier;
    // Pairs of caption and number prefix. The empty prefix of the first entry lifts the filter, so
    // that all documents show again.
    const QString kinds[][2] = {
        {QStringLiteral("所有单据(&U)"), QString()},
        {pay ? QStringLiteral("进货单(&V)") : QStringLiteral("销售单(&V)"), QLatin1String(side_.docPrefix)},
        {QStringLiteral("退货单(&W)"), QLatin1String(side_.returnPrefix)},
        {rightButton ? (pay ? QStringLiteral("付款单(X)") : QStringLiteral("付款单(&X)"))
                     : (pay ? QStringLiteral("付款单(&X)") : QStringLiteral("收款单(&X)")),
         QLatin1String(side_.voucherPrefix)}};
    // The prefix is copied for the lambda, because the array is gone by the time an entry is
    // clicked.
    for (const auto& k : kinds) {
        const QString prefix = k[1];
        menu->addAction(k[0], this, [this, prefix] { filterKind(prefix); });
    }
    // The supplier's tool button menu alone goes without this separator.
    if (rightButton || !pay) menu->addSeparator();
    menu->addAction(rightButton ? QStringLiteral("欠款单(&Y)") : QStringLiteral("欠款单据查询(&Y)"), this,
                    [this] { filterNonZero(QStringLiteral("wfje")); });
    menu->addAction(rightButton ? QStringLiteral("优惠单(&Z)") : QStringLiteral("优惠单据查询(&Z)"), this,
                    [this] { filterNonZero(QStringLiteral("yhje")); });
}

// Turns the plain documents page into the first tab. The page has to leave mainLayout before the
// tab widget takes it over, and it must be added ahead of the other tabs because FormActivate
// brings it up as index 0. The tab widget itself is not placed in a layout here; buildSupplierTabs
// does that once its tabs are in.
void AccountWindow::moveDocumentsIntoTab(const QString& caption) {
    mainLayout->removeWidget(queryPage);
    cxPage = new Pages(this);
    cxTab1 = queryPage;
    cxPage->addTab(cxTab1, caption);
}

// Builds the supplier's pages in the order of their tabs: documents, supplies, goods sales, then
// the ledger tabs. Each analysis tab receives its search as a callback and has cxPage as its
// parent, so moveDocumentsIntoTab has to come first.
void AccountWindow::buildSupplierTabs() {
    moveDocumentsIntoTab(QStringLiteral("供货商所有单据"));

    cxTab2 = new AnalysisTab(
        QStringLiteral("供货商名称："), [this] { searchSupplies(); }, cxPage);
    GridColumn name = cols::text("g_name", "商品名称", 160, true);
    name.footerCaption = QStringLiteral("品种合计：");
    cxTab2->summary->setColumns({cols::text("g_sn", "商品编号", 100), name, cols::text("dw_name", "单位", 50),
                                 cols::quantity("sl"), cols::money("zje", "总金额", kMoney, true, 90),
                                 cols::quantity("g_kc", "库存数量"), cols::text("gg_name", "规格型号", 120),
                                 cols::text("color_name", "颜色", 60), cols::text("g_bz", "备注", 140),
                                 cols::hidden("g_sccs"), cols::hidden("g_jm"), cols::hidden("rq")});
    GridColumn number = cols::text("gl_djh", "单据号", 120, true);
    number.footerCaption = QStringLiteral("品种合计：");
    cxTab2->list->setColumns({number, cols::text("gl_kdrq", "开单日期", 140), cols::text("g_sn", "商品编号", 100),
                              cols::text("g_name", "商品名称", 160), cols::money("gl_dj", "单价", kMoney, false, 80),
                              cols::quantity("gl_sl"), cols::money("gl_zje", "总金额", kMoney, true, 90),
                              cols::text("dw_name", "单位", 50), cols::text("gg_name", "规格型号", 120),
                              cols::text("color_name", "颜色", 60), cols::text("ck_name", "仓库", 80),
                              cols::text("u_name", "经办人", 70), cols::text("ghs_name", "供货商名称", 140),
                              cols::text("j_note", "备注", 140)});
    cxTab2->addTool(QStringLiteral("高级查询"), [this] { goodsKeywordClick(cxTab2); });
    connect(cxTab2->btn_Prin, &QPushButton::clicked, this, [this] { printSupplies(); });
    connect(cxTab2->btn_Exit, &QPushButton::clicked, this, &QDialog::close);
    cxPage->addTab(cxTab2, QStringLiteral("供货商供货情况"));

    cxTab3 = new AnalysisTab(
        QStringLiteral("供货商名称："), [this] { searchGoodsSales(); }, cxPage);
    // Only the summary is reached: the choice of list stays hidden.
    cxTab3->rHzb->hide();
    cxTab3->rLsb->hide();
    GridColumn gname = cols::text("gname", "商品名称", 160, true);
    gname.footerCaption = QStringLiteral("品种合计：");
    cxTab3->summary->setColumns(
        {cols::text("g_sn", "商品编号", 100), gname, cols::text("dwname", "单位", 50),
         cols::quantity("xssl", "销售数量"), cols::money("xsje", "销售总金额", kMoney, true, 90),
         cols::money("xslr", "利润", kMoney, true, 90), cols::money("lrl", "毛利率", QStringLiteral("0.00"), false, 70),
         cols::quantity("gkc", "库存数量"), cols::text("ggname", "产品规格", 120), cols::text("gsccs", "生产厂商", 120),
         cols::text("gbz", "备注", 140), cols::hidden("colorname"), cols::hidden("ghsname"), cols::hidden("ghsjm")});
    cxTab3->addTool(QStringLiteral("高级查询"), [this] { goodsKeywordClick(cxTab3); });
    connect(cxTab3->btn_Prin, &QPushButton::clicked, this, [this] { printGoodsSales(); });
    connect(cxTab3->btn_Exit, &QPushButton::clicked, this, &QDialog::close);
    cxPage->addTab(cxTab3, QStringLiteral("供货商商品销售情况"));

    buildLedgerTabs();

    mainLayout->addWidget(cxPage, 1);
    // A tab entered searches with a progress and 取消 should it take a while, as its own 查询 does.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int index) {
        // The connection is made after the last tab is added, because QTabWidget also reports a
        // change when its first page goes in and that would start a search during construction.
        // activating_ silences the handler while FormActivate returns to the first tab.
        if (!activating_) searchWithProgress(this, [this, index] { tabEntered(index); });
    });
}

// Builds the account, payments and events tabs for either side from the same code; the side
// decides field names, captions and the queries behind them. The number columns differ too: the
// supplier's payments carry theirs in gl_djh, the customer's in djh, while the events use djh on
// both sides.
void AccountWindow::buildLedgerTabs() {
    const bool pay = side_.side == Side::Supplier;
    const QString partnerCaption = pay ? QStringLiteral("供货商名称：") : QStringLiteral("客户名称：");
    const char* nameField = pay ? "ghs_name" : "kh_name";
    const char* partnerCaptionText = pay ? "供货商名称" : "客户名称";
    const QString jm = pay ? QStringLiteral("ghs_jm") : QStringLiteral("kh_jm");
    cxTab4 = new AnalysisTab(
        partnerCaption, [this] { searchAccount(); }, cxPage, false);
    chkQk = new QCheckBox(pay ? QStringLiteral("只显示我方存在欠款的供货商账务") : QStringLiteral("只显示欠款客户账户"),
                          cxTab4);
    cxTab4->addToToolRow(chkQk);
    // Ticking the box searches at once. tabEntered therefore blocks this signal while it resets
    // the box.
    connect(chkQk, &QCheckBox::toggled, this, [this] { searchAccount(); });
    GridColumn partner = cols::text(nameField, partnerCaptionText, 150, true);
    partner.footerCaption = pay ? QStringLiteral("供货商数目：") : QStringLiteral("客户数目：");
    if (pay)
        cxTab4->summary->setColumns({partner, cols::money("xsje", "商品销售额", kMoney, true, 100),
                                     cols::money("xsthje", "商品退货额", kMoney, true, 100),
                                     cols::money("xshjje", "合计金额", kMoney, true, 100),
                                     cols::money("jhje", "商品进货额", kMoney, true, 100),
                                     cols::money("ysje", "我方应付金额", kMoney, true, 100),
                                     cols::money("sfje", "我方实付金额", kMoney, true, 100),
                                     cols::money("qkje", "未付金额", kMoney, true, 100), cols::hidden("ghs_sn")});
    else
        cxTab4->summary->setColumns(
            {partner, cols::money("xsje", "商品消费额", kMoney, true, 100),
             cols::money("thje", "商品退货额", kMoney, true, 100), cols::money("hjje", "合计金额", kMoney, true, 100),
             cols::money("ysje", "我方应收金额", kMoney, true, 100),
             cols::money("ssje", "我方实收金额", kMoney, true, 100), cols::money("qkje", "未收金额", kMoney, true, 100),
             cols::hidden("kh_sn"), cols::hidden("kh_jm")});
    connect(cxTab4->btn_Prin, &QPushButton::clicked, this, [this] { printAccount(); });
    connect(cxTab4->btn_Exit, &QPushButton::clicked, this, &QDialog::close);
    cxPage->addTab(cxTab4, pay ? QStringLiteral("供货商账务") : QStringLiteral("客户账务信息"));

    // Opens the document of the grid's current row, or does nothing without one. It captures
    // nothing, so the lambdas below can hold their own copies after this method has returned; the
    // field name is passed in because the number column is not called the same everywhere.
    const auto reprintFrom = [](Grid* g, const char* field) {
        const int row = g->currentRow();
        if (row >= 0) open::documentReprint(g->text(row, QLatin1String(field)));
    };
    cxTab5 = new AnalysisTab(
        partnerCaption, [this] { searchPayments(); }, cxPage, false);
    // Points to a string literal, which lives as long as the program, so the lambdas may keep the
    // bare pointer.
    const char* number5 = pay ? "gl_djh" : "djh";
    GridColumn paid = cols::text(number5, "单据编号", 130, true);
    paid.footerCaption = QStringLiteral("记录数量：");
    if (pay)
        cxTab5->summary->setColumns(
            {paid, cols::text("xj_rq", "单据日期", 140), cols::text("xj_dlx", "付款方式/类型", 110),
             cols::documentAmount("je", "付款金额", kMoney, true), cols::text("ghs_name", "供货商名称", 150),
             cols::text("u_name", "经办人", 70), cols::text("a_name", "操作员", 70), cols::text("xj_note", "备注", 200),
             cols::hidden("ghs_sn"), cols::hidden("ghs_jm"), cols::hidden("ck_name")});
    else
        cxTab5->summary->setColumns(
            {paid, cols::text("rq", "单据日期", 140), cols::text("fktype", "收款方式/类型", 110),
             cols::documentAmount("sfje", "收款金额", kMoney, true), cols::text("kh_name", "客户名称", 150),
             cols::text("u_name", "经办人", 70), cols::text("a_name", "操作员", 70), cols::text("dnote", "备注", 200),
             cols::hidden("kh_sn"), cols::hidden("kh_jm")});
    cxTab5->addTool(QStringLiteral("查看单据"),
                    [this, reprintFrom, number5] { reprintFrom(cxTab5->summary, number5); });
    cxTab5->summary->contextMenu()->addAction(QStringLiteral("查看单据(&Z)"), this,
                                              [this, reprintFrom, number5] { reprintFrom(cxTab5->summary, number5); });
    connect(cxTab5->summary, &Grid::rowDoubleClicked, this,
            [this, reprintFrom, number5](int) { reprintFrom(cxTab5->summary, number5); });
    connect(cxTab5->btn_Prin, &QPushButton::clicked, this, [this] { printPayments(); });
    connect(cxTab5->btn_Exit, &QPushButton::clicked, this, &QDialog::close);
    // Hidden from the tab bar but still a page: jumpToPayments and FormActivate bring it up with
    // setCurrentWidget. addTab returns the index that setTabVisible needs.
    cxPage->setTabVisible(cxPage->addTab(cxTab5, pay ? QStringLiteral("我方付款明细") : QStringLiteral("客户回款明细")),
                          false);

    cxTab6 = new AnalysisTab(
        partnerCaption, [this] { searchEvents(); }, cxPage, false);
    GridColumn events = cols::text(nameField, partnerCaptionText, 150, true);
    events.footerCaption = QStringLiteral("合计：");
    const char* kind = pay ? "zflx" : "fktype";
    cxTab6->summary->setColumns(
        {events, cols::text("rq", pay ? "发生时间" : "事件时间", 140), cols::text("djh", "单据号", 130),
         cols::text(kind, "事件类型", 90), cols::documentAmount("yfje", pay ? "应付金额" : "应收金额", kMoney),
         cols::documentAmount("sfje", pay ? "实付金额" : "实收金额", kMoney),
         cols::documentAmount("wfje", "欠款金额", kMoney), cols::documentAmount("yhje", "优惠金额", kMoney),
         cols::text("u_name", "经办人", 70), cols::text("a_name", "操作员", 70), cols::text("dnote", "备注", 200),
         cols::hidden(pay ? "ghs_sn" : "kh_sn"), cols::hidden(pay ? "ghs_jm" : "kh_jm"), cols::hidden("ck_name")});
    // The supplier's payments and events are narrowed to a partner by the quick filter instead of
    // by a new query, so the partner's name has to be among the fields it looks in.
    for (AnalysisTab* t : {cxTab5, cxTab6}) t->summary->setFilterFields({QLatin1String(nameField), jm});
    cxTab6->addTool(QStringLiteral("查看单据"), [this, reprintFrom] { reprintFrom(cxTab6->summary, "djh"); });
    connect(cxTab6->summary, &Grid::rowDoubleClicked, this,
            [this, reprintFrom](int) { reprintFrom(cxTab6->summary, "djh"); });
    connect(cxTab6->btn_Prin, &QPushButton::clicked, this, [this] { printEvents(); });
    connect(cxTab6->btn_Exit, &QPushButton::clicked, this, &QDialog::close);
    cxPage->setTabVisible(
        cxPage->addTab(cxTab6, pay ? QStringLiteral("供货商事件跟踪") : QStringLiteral("客户事件跟踪")), false);
}

// Prepares the tab just brought up and runs its search. The customer side's own pages get the
// first chance and end the method if they take the tab. The documents tab matches no branch, so
// returning to it keeps its list as it was left.
void AccountWindow::tabEntered(int index) {
    if (!cxPage) return;
    // A list left open drops down under a box of the tab left behind.
    hidePickers();
    QWidget* tab = cxPage->widget(index);
    if (side_.side == Side::Customer && customerPageEntered(tab)) return;
    if (tab == cxTab2) {
        // A name already in the box survives leaving the tab and coming back. Only an empty box
        // gets the default supplier, and only then is the choice set back to rHzb.
        if (cxTab2->partnerBox->text().trimmed().isEmpty()) {
            cxTab2->partnerBox->setText(getDefaultGhsName());
            cxTab2->rHzb->setChecked(true);
        }
        searchSupplies();
    } else if (tab == cxTab3) {
        // The keyword must go before the search, since searchGoodsSales passes it to the query and
        // an old one would go on narrowing the list. Unlike the supplies tab, this one starts from
        // the default supplier at each entry.
        goodsKey3.clear();
        cxTab3->partnerBox->setText(getDefaultGhsName());
        cxTab3->rHzb->setChecked(true);
        searchGoodsSales();
    } else if (tab == cxTab4) {
        cxTab4->partnerBox->clear();
        // Unticking a ticked box would emit toggled and so run searchAccount a second time, ahead
        // of the call below. The blocker quiets chkQk alone and lasts to the end of this branch.
        const QSignalBlocker quiet(chkQk);
        chkQk->setChecked(false);
        searchAccount();
    } else if (tab == cxTab5) {
        // The flag is set by whoever hands a partner over before bringing the tab up; without it
        // the box starts empty, which stands for all partners.
        if (!paymentsRequested_) cxTab5->partnerBox->clear();
        searchPayments();
        // Used up by this entry, so that the next plain one clears the box again.
        paymentsRequested_ = false;
    } else if (tab == cxTab6) {
        cxTab6->partnerBox->clear();
        searchEvents();
    }
}

// Reads one summary per call, with the side choosing the query. As in the other searches, the
// query gets the period's toEndText, while printed headings show toText. The state of chkQk goes
// along as a parameter, so a change of it needs a new read.
void AccountWindow::searchAccount() {
    PeriodBar* p = cxTab4->period;
    const QString key = filterText(cxTab4->partnerBox->text().trimmed());
    const bool owing = chkQk->isChecked();
    cxTab4->summary->setRows(side_.side == Side::Supplier
                                 ? supplierAccountSummary(key, p->fromText(), p->toEndText(), owing)
                                 : customerAccountSummary(key, p->fromText(), p->toEndText(), owing));
}

void AccountWindow::searchPayments() {
    PeriodBar* p = cxTab5->period;
    const QString key = filterText(cxTab5->partnerBox->text().trimmed());
    // partnerPicked may have left a supplier's name in the quick filter; it would hide rows of the
    // new result.
    cxTab5->summary->setQuickFilter(QString());
    cxTab5->summary->setRows(side_.side == Side::Supplier ? supplierPayments(key, p->fromText(), p->toEndText())
                                                          : customerReceipts(key, p->fromText(), p->toEndText()));
}

void AccountWindow::searchEvents() {
    PeriodBar* p = cxTab6->period;
    const QString key = filterText(cxTab6->partnerBox->text().trimmed());
    // The customer's name goes into the query itself, so there is no filter to set afterwards.
    if (side_.side == Side::Customer)
        return cxTab6->summary->setRows(customerEvents(key, p->fromText(), p->toEndText()));
    // The supplier box does not narrow the search; it filters what was found to its supplier.
    cxTab6->summary->setRows(supplierEvents(p->fromText(), p->toEndText()));
    // Set anew after each search, so a name filtered for earlier is replaced by what the box holds
    // now, even if that is empty.
    cxTab6->summary->setQuickFilter(key);
}

namespace {

// Returns two heading lines for a printed list: the period from start to end, and the time of
// printing taken from Clock. The captions are parameters because the lists word them differently.
QStringList periodLines(PeriodBar* p, const QString& caption, const QString& printed) {
    return {caption + p->fromText() + QStringLiteral(" 至 ") + p->toText(), printed + Clock::nowText()};
}

}  // namespace

void AccountWindow::printAccount() {
    cxTab4->summary->printList(
        side_.side == Side::Supplier ? QStringLiteral("供货商财务表") : QStringLiteral("客户财务表"),
        periodLines(cxTab4->period, QStringLiteral("查询日期："), QStringLiteral("打印日期：")));
}

void AccountWindow::printPayments() {
    const QString name = cxTab5->partnerBox->text().trimmed();
    QStringList lines = periodLines(cxTab5->period, QStringLiteral("查询时间："), QStringLiteral("打印时间："));
    const bool pay = side_.side == Side::Supplier;
    // An empty box is printed as the words for all partners, so the heading does not end in a bare
    // caption.
    lines << (pay ? QStringLiteral("供货商名称：") : QStringLiteral("客户名称：")) +
                 (name.isEmpty() ? (pay ? QStringLiteral("全部供货商") : QStringLiteral("全部客户")) : name);
    cxTab5->summary->printList(pay ? QStringLiteral("我方付款明细") : QStringLiteral("客户回款明细表"), lines);
}

void AccountWindow::printEvents() {
    cxTab6->summary->printList(QStringLiteral("(") + cxTab6->partnerBox->text().trimmed() + QStringLiteral(")事件跟踪"),
                               periodLines(cxTab6->period, QStringLiteral("统计日期："), QStringLiteral("打印时间：")));
}

// Reads just the grid that is in view: the paged lines when the tab shows its list, the summary
// otherwise. The filters are dropped before the rows go in, so a new result starts complete.
void AccountWindow::searchSupplies() {
    const QString key = filterText(cxTab2->partnerBox->text().trimmed());
    PeriodBar* p = cxTab2->period;
    cxTab2->clearFilter();
    if (cxTab2->showsList()) {
        cxTab2->list->setQuickFilter(QString());
        cxTab2->list->setPaged(supplierSupplyLinesPaged(key, p->fromText(), p->toEndText()));
    } else {
        cxTab2->summary->setQuickFilter(QString());
        cxTab2->summary->setRows(supplierSupplies(key, p->fromText(), p->toEndText()));
    }
}

void AccountWindow::searchGoodsSales() {
    const QString key = filterText(cxTab3->partnerBox->text().trimmed());
    // This query needs a partner. If the check fails, attempt returns false and the method ends
    // with the old list untouched.
    if (!attempt([&] { requirePartnerChosen(Side::Supplier, key); })) return;
    PeriodBar* p = cxTab3->period;
    // Also searched from its keyword dialog: a progress and 取消 should it take a while.
    searchWithProgress(this, [&] {
        // The rows are read before the grid is touched, so the old list and its filter stay until
        // the new one is complete. On entering the tab this runs inside the progress already begun
        // by the currentChanged handler. The lambda captures locals by reference and so must have
        // finished before the method returns.
        const Rows sales = supplierGoodsSales(key, goodsKey3, p->fromText(), p->toEndText());
        cxTab3->summary->setQuickFilter(QString());
        cxTab3->summary->setRows(sales);
    });
}

void AccountWindow::printSupplies() {
    PeriodBar* p = cxTab2->period;
    const QStringList lines{QStringLiteral("查询日期：") + p->fromText() + QStringLiteral(" 至 ") + p->toText(),
                            QStringLiteral("打印日期：") + Clock::nowText()};
    // shown() and the title both follow the same choice of list or summary, so the heading matches
    // the grid printed.
    cxTab2->shown()->printList(
        cxTab2->showsList() ? QStringLiteral("商品采购流水表") : QStringLiteral("商品采购汇总表"), lines);
}

void AccountWindow::printGoodsSales() {
    PeriodBar* p = cxTab3->period;
    const QStringList lines{QStringLiteral("查询日期：") + p->fromText() + QStringLiteral(" 至 ") + p->toText(),
                            QStringLiteral("打印日期：") + Clock::nowText()};
    cxTab3->summary->printList(cxTab3->partnerBox->text().trimmed() + QStringLiteral("商品销售情况"), lines);
}

// Brings the window to a known state at each activation, then applies what the opener left in the
// preset fields. A partner handed over for the documents goes into their box before the base class
// activates; one handed over for payments waits until afterwards, because it means changing the
// tab.
void AccountWindow::FormActivate() {
    reloadPickers();
    if (cxPage) {
        // Every tab starts on this month; the documents come up first.
        activating_ = true;
        // A side need not have all of these tabs, hence the check for null.
        for (AnalysisTab* t : {cxTab2, cxTab3, cxTab4, cxTab5, cxTab6})
            if (t) t->period->setPeriod(DatePeriod::ThisMonth);
        // Drops a request left from an earlier use, which would otherwise keep an old partner in
        // the payments box.
        paymentsRequested_ = false;
        cxPage->setCurrentIndex(0);
        activating_ = false;
    }
    // The presets are copied out and cleared before anything acts on them, so they count for one
    // activation.
    const QString handed = preset_;
    const bool payments = presetPayments_;
    // Taking the callback with exchange also replaces the previous one: a window opened without a
    // return waiting ends up with none, and its whole returns go the ordinary way.
    wholeReturn_ = std::exchange(presetWholeReturn_, nullptr);
    preset_.clear();
    presetPayments_ = false;
    if (!handed.isEmpty() && !payments) tGhsName->setText(handed);
    QueryWindow::FormActivate();
    // The document windows' payments / receipts entry brings up that partner's money movements.
    if (cxTab5 && payments) {
        // Flag and name must be in place before the page changes, because setCurrentWidget runs
        // tabEntered through the signal, and that would clear the box and search for everyone.
        // activating_ is false again by now, so the handler does run.
        paymentsRequested_ = true;
        cxTab5->partnerBox->setText(handed);
        cxPage->setCurrentWidget(cxTab5);
    }
}

// Sends the search to the front tab and falls through to the documents when no other tab claims
// it. The customer's own pages are asked first.
void AccountWindow::runQuery() {
    hidePickers();
    // F2 searches the tab in front.
    if (side_.side == Side::Customer && searchCustomerPage()) return;
    // cxTab2 holds different things on the two sides, so the side has to be checked along with the
    // tab.
    if (cxPage && cxPage->currentWidget() == cxTab2)
        return side_.side == Side::Supplier ? searchSupplies() : searchConsumption();
    if (cxPage && cxPage->currentWidget() == cxTab3) return searchGoodsSales();
    if (cxPage && cxPage->currentWidget() == cxTab4) return searchAccount();
    if (cxPage && cxPage->currentWidget() == cxTab5) return searchPayments();
    if (cxPage && cxPage->currentWidget() == cxTab6) return searchEvents();
    // The words for every partner become an empty key: 全部客户 in the box searches with no name at
    // all, the same as an empty box.
    QString key = filterText(tGhsName->text().trimmed());
    if (meansAll(key)) key.clear();
    // Kept apart from the boxes, so that a change of sort order repeats this very search even if
    // the user has since typed another name or moved the dates.
    searchKey_ = key;
    searchFrom_ = period->fromText();
    searchTo_ = period->toEndText();
    // A search starts unfiltered.
    kindPrefix_.clear();
    // Because both filters are cleared here, a caller wanting a filtered list has to search first
    // and filter afterwards, as jumpToDocuments does.
    nonZeroField_.clear();
    readDocuments();
    showDocuments();
}

// Only reads, into documents_, and leaves the grid alone; showDocuments has to follow for the
// result to be seen. The sort order is taken from the radio buttons at the time of reading.
void AccountWindow::readDocuments() {
    if (searchFrom_.isEmpty()) return;  // nothing searched yet
    documents_ = accountDocuments(side_, searchKey_, searchFrom_, searchTo_, QString(),
                                  rSortLx->isChecked() ? DocumentOrder::ByKind : DocumentOrder::ByDate);
}

// Puts documents_ into the grid under the current filter without reading the documents again. The
// amount filter picks the rows before they are handed over; the number prefix is applied by the
// grid afterwards.
void AccountWindow::showDocuments() {
    // Filling and filtering move the current row; the focused document's detail is read once, after.
    listing_ = true;
    if (nonZeroField_.isEmpty()) {
        grid->setRows(documents_);
    } else {
        QVector<QVector<QVariant>> kept;
        const int columns = int(documents_.columns().size());
        for (int r = 0; r < documents_.count(); ++r) {
            // Amounts are floating point, so anything nearer to zero than 0.00005 counts as zero.
            // A value of 0.00003 is dropped, while -12.5 stays because the size is compared and
            // not the sign.
            if (std::abs(documents_.number(r, nonZeroField_)) < 0.00005) continue;
            // The whole row is copied in column order, hidden fields included, since payClick and
            // others read partner_sn and the like from the grid.
            QVector<QVariant> row(columns);
            for (int c = 0; c < columns; ++c) row[c] = documents_.value(r, c);
            kept.append(row);
        }
        grid->setRows(Rows::fromValues(documents_.columns(), kept));
    }
    // Set on every pass, also with an empty prefix, which removes the one from the filter before.
    grid->setPrefixFilter(QStringLiteral("djh"), kindPrefix_);
    // Has to be reset before the call below, because showDetail returns at once while it is set.
    listing_ = false;
    showDetail();
}

// Fills the label and the two lower grids for the current row. There are three outcomes: no row
// empties everything, a voucher shows its number and partner but no rows, and any other document
// has its goods and payments read.
void AccountWindow::showDetail() {
    if (listing_) return;
    Label4->clear();
    const int row = grid->currentRow();
    // The customer's receipts tab shows only while the focused document has receipts.
    if (side_.side == Side::Customer) {
        // Done before the checks below, so the receipts page is also gone when no document is
        // focused or a voucher is.
        cxPage2->setTabVisible(1, false);
        cxPage2->setCurrentIndex(0);
    }
    if (row < 0) {
        cxGrid11->clear();
        cxGrid12->clear();
        return;
    }
    const QString number = grid->text(row, QStringLiteral("djh"));
    QString label = number + QLatin1Char(' ') + grid->text(row, QStringLiteral("partner_name"));
    // For a voucher the label stops at number and partner, without a warehouse, and neither query
    // is run.
    if (number.startsWith(QLatin1String(side_.voucherPrefix))) {
        Label4->setText(label);
        cxGrid11->clear();
        cxGrid12->clear();
        return;
    }
    const bool out = number.startsWith(QLatin1String("CJ")) || number.startsWith(QLatin1String("XS"));
    // The comparison is true when both sides agree. A supplier document starting with CJ gives
    // true and true, hence 入货仓库; a customer document starting with XS gives false and true, hence
    // 出货仓库. Numbers with other prefixes, such as returns, turn the wording round: 出货仓库 for the
    // supplier, 入货仓库 for the customer.
    label += (side_.side == Side::Supplier) == out ? QStringLiteral("  入货仓库：") : QStringLiteral("  出货仓库：");
    Label4->setText(label + grid->text(row, QStringLiteral("ck_name")));
    cxGrid11->setRows(documentGoods(number));
    cxGrid12->setRows(documentPayments(side_, number));
    // The row count is known only once the payments have been loaded. A customer document with at
    // least one receipt shows the page and brings it to the front; otherwise the goods stay in
    // front.
    if (side_.side == Side::Customer && cxGrid12->rowCount() > 0) {
        cxPage2->setTabVisible(1, true);
        cxPage2->setCurrentIndex(1);
    }
}

// Opens a voucher for the focused row's partner; an empty document number means it is not tied to
// one document.
void AccountWindow::payClick() {
    const int row = grid->currentRow();
    if (row < 0) return;
    const QString partner = grid->text(row, QStringLiteral("partner_sn"));
    const QString number = grid->text(row, QStringLiteral("djh"));
    QString document;
    // The choice is offered only for a receipt or sale with something still owed. With 120 owed,
    // true leaves the document empty, false ties the voucher to this number, and no answer cancels
    // the payment. Returns, vouchers and settled documents skip the question and open the voucher
    // with no document.
    if (grid->value(row, QStringLiteral("wfje")).toDouble() > 0 && number.startsWith(QLatin1String(side_.docPrefix))) {
        const std::optional<bool> spread = VoucherChoiceDialog::ask(side_.side, number);
        if (!spread) return;
        if (!*spread) document = number;
    }
    VoucherWindow::open(side_.side, partner, document, [this] { search(); });
}

void AccountWindow::viewClick() {
    const int row = grid->currentRow();
    if (row >= 0) open::documentReprint(grid->text(row, QStringLiteral("djh")));
}

// Replaces the amount filter, so the two kinds of filter are never combined. It works on the rows
// already read; an empty prefix shows them all.
void AccountWindow::filterKind(const QString& prefix) {
    kindPrefix_ = prefix;
    nonZeroField_.clear();
    showDocuments();
}

// The counterpart of filterKind: clears the prefix and keeps the rows whose given field, wfje or
// yhje, is not zero.
void AccountWindow::filterNonZero(const QString& field) {
    kindPrefix_.clear();
    nonZeroField_ = field;
    showDocuments();
}

void AccountWindow::wholeReturnClick() {
    const int row = grid->currentRow();
    if (row < 0) return;
    const QString number = grid->text(row, QStringLiteral("djh"));
    const QString prefix = QLatin1String(side_.docPrefix);
    // Needed although the context menu greys its entry out, since the tool button can be pressed
    // on any row.
    if (!number.startsWith(prefix)) {
        msg::info(QStringLiteral("单据") + number + QStringLiteral("不能退货，只有“") + prefix +
                  QStringLiteral("”开头的单据才能退货！"));
        return;
    }
    // Opened from the return window: the document goes into its return, which now waits there.
    if (wholeReturn_) {
        // The callback tells whether it took the document. If it did, this window closes; if not,
        // it stays open so another document can be chosen.
        if (wholeReturn_(number)) close();
        return;
    }
    const bool handed = side_.side == Side::Supplier ? open::wholeReceiptReturn(number) : open::wholeSaleReturn(number);
    // The list is read again only if the return was handed over; otherwise it is left alone.
    if (handed) search();
}

// The dialog is opened under the side's registered name and gets a callback that searches again,
// so the list can drop the deleted document.
void AccountWindow::deleteClick() {
    const int row = grid->currentRow();
    if (row < 0) return;
    // The document the row shows, not whichever holds its number by the time the dialog opens.
    DeletionDialog::open(QLatin1String(windowNames(side_.side).deletion), grid->text(row, QStringLiteral("djh")),
                         grid->text(row, QStringLiteral("hid")).toLongLong(), [this] { search(); });
}

QString AccountWindow::listTitle() const {
    return side_.side == Side::Supplier ? QStringLiteral("供货商往来账务") : QStringLiteral("客户往来账务");
}

// An empty list is not printed. The customer's title carries the name in the box, or 所有客户 when it
// is empty; the supplier's title is fixed. The end date is the plain toText, not the end value the
// query uses.
void AccountWindow::printList() {
    if (grid->rowCount() == 0) return;
    const bool pay = side_.side == Side::Supplier;
    const QString name = tGhsName->text().trimmed();
    const QString title = pay ? QStringLiteral("供货商往来账务")
                              : (name.isEmpty() ? QStringLiteral("所有客户") : name) + QStringLiteral("往来账务");
    previewListReport(pay ? QStringLiteral("ghswlzw") : QStringLiteral("khwlzw"), grid,
                      {{QStringLiteral("bTitle"), title},
                       {QStringLiteral("date1"), period->fromText()},
                       {QStringLiteral("date2"), period->toText()}});
}

// The presets are stored on the window by the lambda and take effect in FormActivate. The lambda
// refers to this method's parameters and moves the callback out, so it must run during the open
// call and no more than once.
void AccountWindow::openFor(Side side, const QString& name, bool payments, WholeReturn wholeReturn) {
    WindowRegistry::open<AccountWindow>(QLatin1String(windowNames(side).account), [&](AccountWindow& w) {
        w.presetPartner(name, payments, std::move(wholeReturn));
    });
}

// Has to run before these windows are opened by name. It connects the openers other modules call
// to openFor, with the partner's name trimmed, and registers each window class under its name. A
// whole return callback can come through the supplier opener only; the customer one passes none,
// so openFor uses its default.
void registerAccountsWindows() {
    open::install::supplierAccount(
        [](const QString& supplier, bool payments, std::function<bool(const QString&)> wholeReturn) {
            AccountWindow::openFor(Side::Supplier, supplier.trimmed(), payments, std::move(wholeReturn));
            return true;
        });
    WindowRegistry::registerClass<SupplierAccountWindow>(QStringLiteral("TF_WlzwGhs"));
    WindowRegistry::registerClass<CustomerAccountWindow>(QStringLiteral("TF_WlzwKh"));
    WindowRegistry::registerClass<SupplierVoucherWindow>(QStringLiteral("TF_WlzwGhs_FuKuan"));
    WindowRegistry::registerClass<CustomerVoucherWindow>(QStringLiteral("TF_WlzwKh_SK"));
    WindowRegistry::registerClass<SupplierVoucherChoice>(QStringLiteral("TF_WlzwGhs_FK1"));
    WindowRegistry::registerClass<CustomerVoucherChoice>(QStringLiteral("TF_Wlzwkh_Skfs"));
    WindowRegistry::registerClass<SupplierDeletionDialog>(QStringLiteral("TF_WlzwGhs_Dele"));
    WindowRegistry::registerClass<CustomerDeletionDialog>(QStringLiteral("TF_Wlzwkh_Dele"));
    WindowRegistry::registerClass<SupplierPartnerDifference>(QStringLiteral("TF_WlzwGhs_Fukuan_Chae"));
    WindowRegistry::registerClass<SupplierDocumentDifference>(QStringLiteral("TF_Wlzwghs_Fukuan_Chae2"));
    WindowRegistry::registerClass<CustomerPartnerDifference>(QStringLiteral("TF_WlzwKh_Sk_Chae"));
    WindowRegistry::registerClass<CustomerDocumentDifference>(QStringLiteral("TF_Wlzwkh_Sk_Chae2"));
    WindowRegistry::registerClass<SupplierFileCard>(QStringLiteral("TF_GhsZhgl"));
    WindowRegistry::registerClass<CustomerFileCard>(QStringLiteral("TF_Khzhgl"));
    WindowRegistry::registerClass<SupplierGoodsKeywordDialog>(QStringLiteral("TF_WlzwGhs_GhsGh"));
    WindowRegistry::registerClass<CustomerGoodsKeywordDialog>(QStringLiteral("TF_WlzwKh_Cx"));
    open::install::customerAccount([](const QString& customer, bool payments) {
        AccountWindow::openFor(Side::Customer, customer.trimmed(), payments);
        return true;
    });
}

}  // namespace jxc

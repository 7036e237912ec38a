/*
 * Lists sales over a period in four stacked pages: documents with their lines, totals per goods
 * with their ledger rows, a paged ledger and a daily chart. The radio buttons decide the page, and
 * runSearch reads them to choose the query, so a button change, the search box and the advanced
 * search meet there. In the first two pages a change of row in the upper grid reloads the lower
 * one. Viewing, printing and whole returns start from the row that sourceRow picks for the page. A
 * return goes to the callbacks in forReturn_ when a return window opened this one, and otherwise
 * to CustomerReturnWindow. FormActivate resets the window at a showing, and hideEvent drops the
 * callbacks.
 */
#include "sales/SalesQueryWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/TextHelpers.h"
#include "engine/sales/SalesQueries.h"
#include "sales/CustomerReturnWindow.h"
#include "ui/Buttons.h"
#include "ui/Charts.h"
#include "ui/CodeCombo.h"
#include "ui/DocumentForm.h"
#include "ui/Grid.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/Report.h"
#include "ui/SearchProgress.h"
#include "ui/Toast.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

namespace jxc {

namespace {

// Two patterns parted by a semicolon, the second with the minus sign for negative amounts. This
// one carries the currency sign and goes to the document amounts; kMoney is the same without it.
const QString kAmount = QStringLiteral("￥,0.00;-￥,0.00");
const QString kMoney = QStringLiteral(",0.00;-,0.00");

// Field names are plain ASCII, but captions are Chinese literals held as UTF-8 bytes, so the two
// need different conversions to QString.
GridColumn text(const char* field, const char* caption, int width = 0) {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption));
    c.width = width;
    return c;
}

// Used for the first column of a grid, so that the footer shows the number of rows there.
GridColumn counted(const char* field, const char* caption, int width = 0) {
    GridColumn c = text(field, caption, width);
    c.footerCount = true;
    return c;
}

// Pass `sum` as false for unit prices: lines at 10.00 and 20.00 would put 30.00 in the footer, a
// figure that means nothing, while the line totals do add up.
GridColumn money(const char* field, const char* caption, const QString& format = kMoney, bool sum = true) {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption), GridColumn::Money, format);
    c.footerSum = sum;
    return c;
}

GridColumn qty(const char* field, const char* caption = "数量", bool sum = true) {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption), GridColumn::Quantity);
    c.footerSum = sum;
    return c;
}

// Carries a value for the code and not for the user, such as a customer number or line id read
// back with currentText. The field name doubles as the caption since it isn't displayed.
GridColumn hidden(const char* field) {
    // The braces matter: with parentheses both arguments could be read as parameter declarations,
    // and the line would declare a function instead of a column.
    GridColumn c{QLatin1String(field), QLatin1String(field)};
    c.visible = false;
    return c;
}

}  // namespace

// The same registry key is written out in showFor and isOpen. The three have to agree, or they
// would speak of different windows.
SalesQueryWindow* salesQueryWindow() { return WindowRegistry::windowAs<SalesQueryWindow>(QStringLiteral("TF_Xsdjcx")); }

// The pages are added to `views` in the order documents, totals, ledger, chart. Their indexes 0 to
// 3 are used as plain numbers by showView, runSearch, exportList and printList, so a page inserted
// in between means changing all of them.
SalesQueryWindow::SalesQueryWindow(QWidget* parent)
    : QueryWindow(parent, QStringLiteral("开单日期："), Export | Print | Exit) {
    setWindowTitle(QStringLiteral("销售单据查询"));
    resize(1040, 680);
    btn_ChaKan = addToolButton(QStringLiteral("查看单据"), [this] { viewDocument(); });
    btn_ChaZhao = addToolButton(QStringLiteral("详细查找"), [this] { openAdvancedSearch(); });
    // The chart has no document row to return, and returnWholeSale would just give false without a
    // word there, so the user is told to go to the document list.
    btn_Zdth = addToolButton(QStringLiteral("整单退货"), [this] {
        if (rTjt->isChecked()) {
            msg::info(QStringLiteral("请在单据表界面完成退货操作！"));
            return;
        }
        returnWholeSale();
    });

    QHBoxLayout* filters = addFilterRow();
    filters->addWidget(new QLabel(QStringLiteral("按客户/单据号查询："), this));
    tchkKey = new QLineEdit(this);
    tchkKey->setPlaceholderText(QStringLiteral("回车键开始查询"));
    KeyFilter::install(tchkKey);
    filters->addWidget(tchkKey, 1);
    rDjb = new QRadioButton(QStringLiteral("单据表"), this);
    rHzb = new QRadioButton(QStringLiteral("汇总表"), this);
    rMxb = new QRadioButton(QStringLiteral("明细表"), this);
    rTjt = new QRadioButton(QStringLiteral("日销售统计图"), this);
    // Checked before the toggled signals are connected further down, so building the window starts
    // no search and doesn't touch `views`, which doesn't exist yet.
    rDjb->setChecked(true);
    for (QRadioButton* r : {rDjb, rHzb, rMxb, rTjt}) filters->addWidget(r);
    filters->addStretch();
    connect(tchkKey, &QLineEdit::returnPressed, this, [this] { search(); });

    // The views: the base's grid becomes the document list of the first one.
    views = new QStackedWidget(queryPage);
    // The base's grid is taken out of the page layout and moved into the first page. `grid` and
    // cxGrid2 are then the same object, so whatever the base does to its grid happens to the
    // document list.
    pageLayout->removeWidget(grid);
    cxGrid2 = grid;
    auto* djb = new QWidget(views);
    auto* djbLayout = new QVBoxLayout(djb);
    djbLayout->setContentsMargins(0, 0, 0, 0);
    cxGrid2->setParent(djb);
    cxGrid2->setToolTip(QStringLiteral("已做过“整单退货”的采购单，“类型”字段显示为红色文字。"));
    // Two hidden columns serve the code: sourceRow takes the customer from kh_sn, and the cell
    // colouring below tests ls_th.
    cxGrid2->setColumns({counted("gl_djh", "单据号", 120), text("ls_xsrq", "开单日期", 90),
                         text("kh_name", "客户名称", 120), text("ck_name", "仓库名称", 80),
                         cols::documentAmount("ls_yfje", "应收金额", kAmount, true),
                         cols::documentAmount("ls_sfje", "实收金额", kAmount, true),
                         cols::documentAmount("wfje", "欠款金额", kAmount, true),
                         cols::documentAmount("ls_yhje", "优惠金额", kAmount, true), text("gtype", "单据类型", 70),
                         text("gl_djh2", "原始单号", 90), text("u_name", "经办人", 70), text("a_name", "操作员", 70),
                         text("ls_note", "备注", 120), hidden("kh_sn"), hidden("ls_th")});
    // A sale returned as a whole shows its type in red.
    cxGrid2->setCellColour([this](int row, const QString& field) {
        return field == QLatin1String("gtype") && cxGrid2->text(row, QStringLiteral("ls_th")) == QLatin1String("1")
                   ? look::emphasisColour()
                   : QColor();
    });
    djbLayout->addWidget(cxGrid2, 3);
    auto* djbCaption = new QHBoxLayout;
    djbCaption->addWidget(new QLabel(QStringLiteral("单据详细信息："), djb));
    ghsname = new QLabel(djb);
    djbCaption->addWidget(ghsname, 1);
    djbLayout->addLayout(djbCaption);
    cxGrid3 = new Grid(djb);
    // The hidden id identifies the sale line that returnLine hands over.
    cxGrid3->setColumns({counted("g_sn", "商品编号", 90), text("g_name", "商品名称", 180),
                         text("gg_name", "规格型号", 120), text("color_name", "颜色", 60), text("dw_name", "单位", 50),
                         money("ls_dj", "单价", kMoney, false), qty("ls_sl"), money("ls_zje", "总金额"), hidden("id")});
    djbLayout->addWidget(cxGrid3, 2);
    views->addWidget(djb);

    auto* hzb = new QWidget(views);
    auto* hzbLayout = new QVBoxLayout(hzb);
    hzbLayout->setContentsMargins(0, 0, 0, 0);
    cxGrid4 = new Grid(hzb);
    cxGrid4->setColumns({counted("g_sn", "商品编号", 90), text("g_name", "商品名称", 180), text("dw_name", "单位", 50),
                         qty("sl"), money("zje", "总金额"), qty("g_kc", "库存数量"), text("gg_name", "规格型号", 120),
                         text("color_name", "颜色", 60), text("g_sccs", "生产厂商", 100), text("g_bz", "备注", 100)});
    hzbLayout->addWidget(cxGrid4, 3);
    auto* hzbCaption = new QHBoxLayout;
    gname = new QLabel(hzb);
    hzbCaption->addWidget(gname, 1);
    hzbLayout->addLayout(hzbCaption);
    cxGrid1 = new Grid(hzb);
    // These rows also act as the document source of the totals page: sourceRow reads gl_djh and
    // ghs_sn, and viewDocument reads ck_name and u_name. The hidden columns must therefore stay,
    // though nobody sees them.
    cxGrid1->setColumns({counted("ghs_name", "客户名称", 120), text("gl_djh", "单据号", 120),
                         text("gl_kdrq", "开单日期", 90), money("gl_dj", "单价", kMoney, false), qty("gl_sl"),
                         money("gl_zje", "总金额"), text("dw_name", "单位", 50), text("gg_name", "规格型号", 100),
                         text("color_name", "颜色", 60), hidden("ghs_sn"), hidden("ck_name"), hidden("u_name")});
    hzbLayout->addWidget(cxGrid1, 2);
    views->addWidget(hzb);

    cxGrid5 = new Grid(views);
    // Built directly and not through money(), so no footer sum is asked for: profit adds up over
    // rows, a profit rate doesn't.
    GridColumn margin(QStringLiteral("lrl"), QStringLiteral("利润率"), GridColumn::Number,
                      QStringLiteral("0.00;-0.00"));
    cxGrid5->setColumns({counted("gl_kdrq", "开单日期", 90), text("gl_djh", "单据号", 120),
                         text("gl_djh2", "原始单据号", 90), text("g_sn", "商品编号", 90),
                         text("g_name", "商品名称", 160), money("gl_dj", "单价", kMoney, false), qty("gl_sl"),
                         money("gl_zje", "总金额"), money("lr", "利润"), margin, text("dw_name", "单位", 50),
                         text("gg_name", "规格型号", 100), text("color_name", "颜色", 60), text("ck_name", "仓库", 80),
                         text("u_name", "经办人", 70), text("ghs_name", "客户名称", 120), hidden("ghs_sn")});
    views->addWidget(cxGrid5);

    auto* tjt = new QWidget(views);
    auto* tjtLayout = new QVBoxLayout(tjt);
    tjtLayout->setContentsMargins(0, 0, 0, 0);
    auto* chartBar = new QHBoxLayout;
    chartBar->addWidget(new QLabel(QStringLiteral("统计内容："), tjt));
    comNr = new QComboBox(tjt);
    comNr->addItems({QStringLiteral("销售总金额"), QStringLiteral("销售总数量"), QStringLiteral("销售总利润")});
    chartBar->addWidget(comNr);
    // Radio buttons with the same parent exclude one another. The parent `tjt` keeps this pair
    // apart from the four page buttons; in one group, choosing a chart shape would uncheck the
    // chart page.
    rZxt = new QRadioButton(QStringLiteral("以柱形图显示"), tjt);
    rQxt = new QRadioButton(QStringLiteral("以曲线图显示"), tjt);
    rZxt->setChecked(true);
    chartBar->addWidget(rZxt);
    chartBar->addWidget(rQxt);
    chartBar->addSpacing(20);
    chartBar->addWidget(new QLabel(QStringLiteral("统计商品："), tjt));
    tTjtKey = new QLineEdit(tjt);
    chartBar->addWidget(tTjtKey, 1);
    btnGoods = look::chooserButton(tjt);
    chartBar->addWidget(btnGoods);
    tjtLayout->addLayout(chartBar);
    RzPanel_Goods = new QFrame(tjt);
    RzPanel_Goods->setFrameShape(QFrame::StyledPanel);
    auto* gp = new QVBoxLayout(RzPanel_Goods);
    cxGrid6 = new Grid(RzPanel_Goods);
    cxGrid6->setColumns({counted("g_sn", "商品编号", 90), text("g_name", "商品名称", 180),
                         text("gc_name", "商品类别", 90), text("dw_name", "单位", 50), text("gg_name", "规格型号", 100),
                         text("color_name", "颜色", 60), text("g_sccs", "生产厂商", 100), text("g_bz", "备注", 100)});
    gp->addWidget(cxGrid6);
    auto* gpButtons = new QHBoxLayout;
    gpButtons->addStretch();
    btnKhOK = plainButton(QStringLiteral("确定(F5)"), RzPanel_Goods);
    btnKhExit = plainButton(QStringLiteral("退出(Esc)"), RzPanel_Goods);
    for (QPushButton* b : {btnKhOK, btnKhExit}) gpButtons->addWidget(b);
    gp->addLayout(gpButtons);
    RzPanel_Goods->setMinimumHeight(200);
    // Hidden until showGoodsPicker shows it. FormKeyDown looks at its visibility to decide whether
    // F5 and Esc belong to the picker.
    RzPanel_Goods->hide();
    tjtLayout->addWidget(RzPanel_Goods);
    DBChart_Tjh = new Chart(tjt);
    DBChart_Tjh->setTitle(QStringLiteral("日销售统计图"));
    tjtLayout->addWidget(DBChart_Tjh, 1);
    views->addWidget(tjt);
    pageLayout->addWidget(views, 3);

    // Right-button menus.
    for (Grid* g : {cxGrid2, cxGrid4}) {
        QMenu* m = g->contextMenu();
        QAction* whole = m->addAction(QStringLiteral("整单退货(&Y)"), this, [this] { returnWholeSale(); });
        QAction* print = m->addAction(QStringLiteral("打印单据内容(&Z)"), this, [this] { printDocument(); });
        connect(m, &QMenu::aboutToShow, this, [this, whole, print] {
            whole->setEnabled(cxGrid2->rowCount() > 0);
            print->setEnabled(cxGrid2->rowCount() > 0);
        });
    }
    QAction* lineReturn = cxGrid3->contextMenu()->addAction(QStringLiteral("退货(&Z)"), this, [this] { returnLine(); });
    // The state is worked out each time the menu is about to show, since the lines change with the
    // selected document.
    connect(cxGrid3->contextMenu(), &QMenu::aboutToShow, this,
            [this, lineReturn] { lineReturn->setEnabled(cxGrid3->rowCount() > 0); });

    // A change of page toggles two buttons, the old one off and the new one on. Acting on `on`
    // alone keeps it to one search.
    connect(rDjb, &QRadioButton::toggled, this, [this](bool on) {
        if (on) showView(0);
    });
    connect(rHzb, &QRadioButton::toggled, this, [this](bool on) {
        if (on) showView(1);
    });
    connect(rMxb, &QRadioButton::toggled, this, [this](bool on) {
        if (on) showView(2);
    });
    connect(rTjt, &QRadioButton::toggled, this, [this](bool on) {
        if (on) showView(3);
    });
    // Moving through the documents reloads the lines below; cxGrid4 drives cxGrid1 in the same way
    // through setGoodsList.
    connect(cxGrid2, &Grid::currentRowChanged, this, [this](int) { setLsxsspList(); });
    connect(cxGrid2, &Grid::rowDoubleClicked, this, [this](int) { viewDocument(); });
    connect(cxGrid4, &Grid::currentRowChanged, this, [this](int) { setGoodsList(); });
    connect(comNr, &QComboBox::currentIndexChanged, this, [this] { setChartValue(); });
    // Connecting one button of the pair is enough: rZxt toggles whenever rQxt is chosen or left,
    // and a second connection would draw the chart twice.
    connect(rZxt, &QRadioButton::toggled, this, [this] { setChartValue(); });
    connect(btnGoods, &QPushButton::clicked, this, &SalesQueryWindow::showGoodsPicker);
    // textEdited reports typing but not setText or clear. With textChanged, the setText in
    // chartGoods and the clear in runSearch would open the picker by themselves.
    connect(tTjtKey, &QLineEdit::textEdited, this, [this] { showGoodsPicker(); });
    connect(btnKhOK, &QPushButton::clicked, this, &SalesQueryWindow::chartGoods);
    connect(cxGrid6, &Grid::rowDoubleClicked, this, [this](int) { chartGoods(); });
    connect(btnKhExit, &QPushButton::clicked, RzPanel_Goods, &QWidget::hide);
}

// Both values are stored in the window for later: FormActivate takes presetKey_ once, and
// forReturn_ lasts until the window is hidden. The setup captures the arguments by reference, so
// it has to run before open returns.
bool SalesQueryWindow::showFor(const QString& customerName, ReturnTaker forReturn) {
    WindowRegistry::open<SalesQueryWindow>(QStringLiteral("TF_Xsdjcx"), [&](SalesQueryWindow& w) {
        w.presetKey_ = customerName;
        w.forReturn_ = std::move(forReturn);
    });
    return true;
}

bool SalesQueryWindow::isOpen() {
    // The order of the test matters: window() is reached only when the registry already has the
    // window, so asking the question doesn't depend on one being there.
    return WindowRegistry::exists(QStringLiteral("TF_Xsdjcx")) &&
           WindowRegistry::window(QStringLiteral("TF_Xsdjcx"))->isVisible();
}

// While activating_ is set, the resets below can change buttons and dates without starting
// searches: showView and runQuery both check it. It is cleared before the one search meant for the
// opening, which calls runSearch directly.
void SalesQueryWindow::FormActivate() {
    activating_ = true;
    printDirect_ = false;
    const QDate today = Clock::today();
    period->setRange(firstOfLastMonth(today), today);
    rDjb->setChecked(true);
    views->setCurrentIndex(0);
    RzPanel_Goods->hide();
    // The signal is blocked because a changed index would redraw the chart from the rows of the
    // last showing. Index 1 makes quantity the content a showing starts with.
    comNr->blockSignals(true);
    comNr->setCurrentIndex(1);
    comNr->blockSignals(false);
    rZxt->setChecked(true);
    goodsListed_ = false;  // the chart's goods are listed anew when its picker next shows
    activating_ = false;
    // The opening list ignores the text of the last showing; the next search uses it. It is read as
    // a search is, with a progress and 取消: stopped, the window shows no documents until a search.
    DocFilter f = plainFilter();
    // The filter was built after the period was reset, so it has the new dates. Only this copy
    // loses its key; the text in the box stays.
    f.key.clear();
    const bool listed = searchWithProgress(this, [&] { runSearch(f); });
    if (!listed) {
        // With the upper list empty, setLsxsspList takes its no-row branch and clears the caption
        // and the lines as well, so nothing of an earlier document stays on screen.
        cxGrid2->clear();
        setLsxsspList();
    }
    // A document window's customer: its documents are looked for at once, unless the opening was
    // stopped (the text stays in the box for the next search).
    const QString preset = std::exchange(presetKey_, QString());
    // The preset was taken out of presetKey_ by the exchange, so a later showing without a
    // customer doesn't search for this one again.
    if (!preset.isEmpty()) {
        tchkKey->setText(preset);
        if (listed) search();
    }
    cxGrid2->view()->setFocus();
}

// Reads the controls at the moment of the call. Fields other than the two dates and the key keep
// the defaults of DocFilter; the advanced search supplies its own filter instead.
DocFilter SalesQueryWindow::plainFilter() const {
    DocFilter f;
    f.from = period->from();
    f.to = period->to();
    f.key = filterText(tchkKey->text().trimmed());
    return f;
}

void SalesQueryWindow::runQuery() {
    // Ignores a query that arrives while FormActivate is still putting the controls back, when
    // dates and page may not match yet.
    if (activating_) return;
    runSearch(plainFilter());
}

void SalesQueryWindow::showView(int index) {
    views->setCurrentIndex(index);
    // The advanced search isn't offered on the chart; openAdvancedSearch checks the same condition
    // itself for calls that don't come from the button.
    btn_ChaZhao->setEnabled(index != 3);
    if (!activating_) search();
}

// Takes the page from the radio buttons and not from the current index of `views`, then brings
// `views` into line. A caller that changes the page must therefore check the button; setting the
// index alone would be undone here.
void SalesQueryWindow::runSearch(const DocFilter& f) {
    const int view = rDjb->isChecked() ? 0 : rHzb->isChecked() ? 1 : rMxb->isChecked() ? 2 : 3;
    views->setCurrentIndex(view);
    if (view == 0) {
        cxGrid2->setRows(salesquery::saleHeaders(f));
        if (cxGrid2->rowCount() > 0) cxGrid2->setCurrentRow(0);
        // Called outright as well as through the row signal, because an empty result has no row to
        // select and the lines of the previous document must still go.
        setLsxsspList();
    } else if (view == 1) {
        cxGrid4->setRows(salesquery::soldGoodsTotals(f));
        if (cxGrid4->rowCount() > 0) cxGrid4->setCurrentRow(0);
        setGoodsList();
    } else if (view == 2) {
        // Paged: a year's ledger rows would be read whole at every search.
        cxGrid5->setPaged(salesquery::saleLedgerPaged(f));
    } else {
        // A search brings the chart back to the sales that match the filter, so the goods box is
        // emptied: it would otherwise name a goods the chart is no longer limited to.
        chartRows_ = salesquery::dailySales(f);
        tTjtKey->clear();
        setChartValue();
    }
}

void SalesQueryWindow::setLsxsspList() {
    // Without a selected row there is no number to query with, so caption and lines are emptied
    // together.
    if (cxGrid2->rowCount() == 0 || cxGrid2->currentRow() < 0) {
        ghsname->clear();
        cxGrid3->clear();
        return;
    }
    const QString n = cxGrid2->currentText(QStringLiteral("gl_djh"));
    ghsname->setText(n + QStringLiteral("  ") + cxGrid2->currentText(QStringLiteral("kh_name")));
    cxGrid3->setRows(salesquery::saleLines(n));
}

// Fills the lower list of the totals page with the ledger rows of the selected goods. The filter
// is built again from the period and the search box, so these rows follow what the controls say
// now.
void SalesQueryWindow::setGoodsList() {
    if (cxGrid4->rowCount() == 0 || cxGrid4->currentRow() < 0) {
        gname->clear();
        cxGrid1->clear();
        return;
    }
    gname->setText(cxGrid4->currentText(QStringLiteral("g_name")));
    cxGrid1->setRows(salesquery::goodsSaleRows(cxGrid4->currentText(QStringLiteral("g_sn")), plainFilter()));
    if (cxGrid1->rowCount() > 0) cxGrid1->setCurrentRow(0);
}

// Draws from chartRows_ without a query, so switching content or shape costs no database access.
// Fresh rows show only after runSearch or chartGoods has replaced chartRows_ and called this.
void SalesQueryWindow::setChartValue() {
    // The old series goes first; otherwise every change of content or shape would add one more on
    // top.
    DBChart_Tjh->clearSeries();
    DBChart_Tjh->setLegendVisible(false);
    DBChart_Tjh->setLeftAxisTitle(comNr->currentText());
    const int nr = comNr->currentIndex();
    // Follows the order of the items in comNr: 0 takes xsje, 1 takes xssl, anything else xslr.
    // Reordering the items means changing this line and the index set in FormActivate.
    const QString field = nr == 0 ? QStringLiteral("xsje") : nr == 1 ? QStringLiteral("xssl") : QStringLiteral("xslr");
    Chart::Options o;
    // Bars get value marks and a colour of their own each; the line is drawn with neither.
    o.valueMarks = rZxt->isChecked();
    o.colourEach = rZxt->isChecked();
    DBChart_Tjh->setOptions(o);
    DBChart_Tjh->addSeries(rZxt->isChecked() ? Chart::Bar : Chart::Line, chartRows_, QStringLiteral("ls_xsrq"), field,
                           comNr->currentText());
}

void SalesQueryWindow::showGoodsPicker() {
    RzPanel_Goods->show();
    const QString typed = tTjtKey->text().trimmed();
    // The goods are fetched once per showing. Further typing narrows the list already there, so a
    // keystroke doesn't start another query; FormActivate clears the flag.
    if (goodsListed_) {
        cxGrid6->setQuickFilter(typed);
        return;
    }
    cxGrid6->setWindowed(salesquery::activeGoodsWithClass(), typed);
    goodsListed_ = true;
}

// Narrows the chart to the goods selected in the picker. The period is read from the controls, but
// the customer or number text isn't passed on, so the chart covers the sales of that goods to all
// customers.
void SalesQueryWindow::chartGoods() {
    cxGrid6->finishSetting();
    // With no goods selected the picker stays open and the chart keeps its rows.
    if (cxGrid6->rowCount() == 0 || cxGrid6->currentRow() < 0) return;
    const QString sn = cxGrid6->currentText(QStringLiteral("g_sn"));
    const QString name = cxGrid6->currentText(QStringLiteral("g_name"));
    tTjtKey->setText(name);
    cxGrid6->setQuickFilter(name);  // the list shows what its box says when it shows again
    RzPanel_Goods->hide();
    chartRows_ = salesquery::dailySalesOfGoods(sn, period->from(), period->to());
    setChartValue();
}

// ---- one document: view, print and returns ---------------------------------------------------

bool SalesQueryWindow::sourceRow(QString* number, QString* customerSn) const {
    // On the totals page the source is the lower grid, since a row of the upper one is a goods and
    // not a document. The customer number is kh_sn in the document list and ghs_sn in the two
    // ledger grids.
    const Grid* g = rDjb->isChecked() ? cxGrid2 : rHzb->isChecked() ? cxGrid1 : rMxb->isChecked() ? cxGrid5 : nullptr;
    // The outputs are written only when true is returned, so callers must stop on false and not
    // use them.
    if (!g || g->rowCount() == 0 || g->currentRow() < 0) return false;
    *number = g->currentText(QStringLiteral("gl_djh"));
    *customerSn = g->currentText(g == cxGrid2 ? QStringLiteral("kh_sn") : QStringLiteral("ghs_sn"));
    return true;
}

// Builds the report from three sources: the selected row, the customer's contact data and the
// stored sale header. printDocument shares this path through printDirect_, so view and print give
// the same content.
bool SalesQueryWindow::viewDocument() {
    const bool direct = printDirect_;
    // Reset before the first early return. If it stayed set after a missing row or a report that
    // didn't load, the next plain view would go to the printer.
    printDirect_ = false;
    QString n, customer;
    if (!sourceRow(&n, &customer)) return false;
    Report report;
    if (!report.load(QStringLiteral("spxs"))) return false;
    const LoginState& s = login();
    report.setVariable(QStringLiteral("comName"), s.companyName);
    report.setVariable(QStringLiteral("comTele"), s.companyTele);
    report.setVariable(QStringLiteral("comAddress"), s.companyAddress);
    // The document's customer, read here only: no window's customer changes.
    const Rows k = salesquery::customerContact(customer);
    report.setVariable(QStringLiteral("khName"), k.text(0, QStringLiteral("kh_name")));
    report.setVariable(QStringLiteral("khLxr"), k.text(0, QStringLiteral("kh_lxr")));
    report.setVariable(QStringLiteral("khTele"), k.text(0, QStringLiteral("kh_tele")));
    report.setVariable(QStringLiteral("khAddress"), k.text(0, QStringLiteral("kh_address")));
    const Rows h = salesquery::saleHeader(n);
    // Warehouse, date and clerk come from the selected row. The date is ls_xsrq in the document
    // list but gl_kdrq in the ledger grids, hence the two branches.
    if (rDjb->isChecked()) {
        report.setVariable(QStringLiteral("ckName"), cxGrid2->currentText(QStringLiteral("ck_name")));
        report.setVariable(QStringLiteral("jhDate"), cxGrid2->currentText(QStringLiteral("ls_xsrq")));
        report.setVariable(QStringLiteral("uName"), cxGrid2->currentText(QStringLiteral("u_name")));
    } else {
        const Grid* g = rHzb->isChecked() ? cxGrid1 : cxGrid5;
        report.setVariable(QStringLiteral("ckName"), g->currentText(QStringLiteral("ck_name")));
        report.setVariable(QStringLiteral("jhDate"), g->currentText(QStringLiteral("gl_kdrq")));
        report.setVariable(QStringLiteral("uName"), g->currentText(QStringLiteral("u_name")));
    }
    // Note and amounts come from the header read by number, because the ledger grids don't carry
    // them and the report must be the same from every page.
    report.setVariable(QStringLiteral("Note"), h.text(0, QStringLiteral("ls_note")));
    // A sale without a header row leaves both amounts blank instead of printing them as figures.
    report.setVariable(QStringLiteral("yf"),
                       h.isEmpty() ? QString() : getDxMoney(moneyText(h.number(0, QStringLiteral("ls_yfje")))));
    report.setVariable(QStringLiteral("sf"),
                       h.isEmpty() ? QString() : getDxMoney(moneyText(h.number(0, QStringLiteral("ls_sfje")))));
    report.setLines(salesquery::salePrintLines(n));
    return direct ? report.print(1) : report.preview();
}

// The flag serves one call: viewDocument copies and clears it at once.
bool SalesQueryWindow::printDocument() {
    printDirect_ = true;
    return viewDocument();
}

// Works on the selected line of the document page. With a taker from the return window the line id
// goes there; without one, CustomerReturnWindow opens for it and is given the tip to show.
bool SalesQueryWindow::returnLine() {
    if (cxGrid3->rowCount() == 0 || cxGrid3->currentRow() < 0) return false;
    const qint64 id = cxGrid3->currentText(QStringLiteral("id")).toLongLong();
    const auto taken = [this] { showTip(QStringLiteral("该商品信息已成功添加到\n\n当前退货单中。")); };
    if (!forReturn_.saleLine) return CustomerReturnWindow::openForSaleLine(id, taken);
    // A refusal leaves this window open and shows no tip, so another line can be chosen.
    if (!forReturn_.saleLine(id)) return false;
    taken();
    // Closing comes after the callback has returned: hiding the window resets forReturn_, which
    // would destroy the function while it was still running.
    close();  // back to the return window under this one
    return true;
}

// Hands over the number of the document that sourceRow finds, so it works from the ledger pages
// too and gives false on the chart.
bool SalesQueryWindow::returnWholeSale() {
    QString n, customer;
    if (!sourceRow(&n, &customer)) return false;
    if (forReturn_.wholeSale) {
        if (!forReturn_.wholeSale(n)) return false;
        close();  // back to the return window under this one
        return true;
    }
    // When the return window doesn't take the sale, this window stays open with its selection.
    if (!CustomerReturnWindow::openForWholeSale(n)) return false;
    // Under test the window stays open after the handover, unlike in normal use.
    if (!WindowRegistry::testMode()) close();
    return true;
}

void SalesQueryWindow::openAdvancedSearch() {
    if (rTjt->isChecked()) return;
    SalesSearchDialog::run([this](const DocFilter& f) {
        // Set before the search because the lower list of the totals page takes its dates from
        // these controls through plainFilter. In the other order its rows would still follow the
        // old period.
        period->setRange(f.from, f.to);
        runSearch(f);
    });
}

// ---- lists: export and print -----------------------------------------------------------------

void SalesQueryWindow::exportList() {
    const int view = views->currentIndex();
    // The ledger is one grid, so it is exported straight away; the two-grid pages ask which list
    // is meant, and the chart has no list to export.
    if (view == 2) {
        cxGrid5->exportWithDialog();
        return;
    }
    if (view == 3) return;
    QMenu menu(this);
    // Upper and lower are the pair of the current page: cxGrid2 over cxGrid3 for documents,
    // cxGrid4 over cxGrid1 for totals.
    Grid* upper = view == 0 ? cxGrid2 : cxGrid4;
    Grid* lower = view == 0 ? cxGrid3 : cxGrid1;
    menu.addAction(view == 0 ? QStringLiteral("采购单据表(&Y)") : QStringLiteral("汇总表(&Y)"), this,
                   [upper] { upper->exportWithDialog(); });
    menu.addAction(view == 0 ? QStringLiteral("单据的详细信息(&Z)") : QStringLiteral("商品采购明细表(&Z)"), this,
                   [lower] { lower->exportWithDialog(); });
    if (WindowRegistry::testMode()) {
        // Nothing pops up in tests: the first item stands for the choice.
        upper->exportWithDialog();
        return;
    }
    // The menu is a local object, and exec waits for the choice, so it lives as long as it is
    // needed. The point puts it right under the button.
    menu.exec(btn_Export->mapToGlobal(QPoint(0, btn_Export->height())));
}

void SalesQueryWindow::printDocumentList() { cxGrid2->printList(QStringLiteral("商品销售单据表")); }

// On the document page the user chooses between the list and the content of the selected document.
// The other lists print at once, and the chart page prints nothing.
void SalesQueryWindow::printList() {
    const int view = views->currentIndex();
    if (view == 1) {
        cxGrid4->printList(QStringLiteral("商品销售总表"));
    } else if (view == 2) {
        cxGrid5->printList(QStringLiteral("商品销售明细表"));
    } else if (view == 0) {
        // A menu would wait for a click that a test doesn't make, so the document list is printed
        // directly.
        if (WindowRegistry::testMode()) {
            printDocumentList();
            return;
        }
        QMenu menu(this);
        menu.addAction(QStringLiteral("打印单据清单(&Y)"), this, [this] { printDocumentList(); });
        menu.addAction(QStringLiteral("打印单据内容(&Z)"), this, [this] { printDocument(); });
        menu.exec(btn_Prin->mapToGlobal(QPoint(0, btn_Prin->height())));
    }
}

bool SalesQueryWindow::FormKeyDown(QKeyEvent* event) {
    // F5 and Esc are taken here just while the goods picker is open. Esc then closes the picker
    // and not whatever the base would apply it to; other keys go on to the base.
    if (RzPanel_Goods->isVisible()) {
        if (event->key() == Qt::Key_F5) {
            chartGoods();
            return true;
        }
        if (event->key() == Qt::Key_Escape) {
            RzPanel_Goods->hide();
            return true;
        }
    }
    return QueryWindow::FormKeyDown(event);
}

void SalesQueryWindow::hideEvent(QHideEvent* event) {
    // The callbacks belong to the return window that opened this showing. Left in place, they
    // would send a return from a later, independent showing to that earlier window.
    forReturn_ = {};
    QueryWindow::hideEvent(event);
}

}  // namespace jxc

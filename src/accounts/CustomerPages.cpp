// The customer account window's pages beside the documents: 客户消费情况表 (summary, flow list and
// monthly chart), 客户退货情况表 and 客户消费分析, and the goods keyword of the analysis tabs.

#include "accounts/AccountWindows.h"
#include "accounts/AnalysisTab.h"
#include "accounts/ConsumptionAnalysis.h"
#include "accounts/GoodsKeywordDialog.h"
#include "datalayer/Clock.h"
#include "datalayer/Lookups.h"
#include "datalayer/TextHelpers.h"
#include "engine/accounts/AccountQueries.h"
#include "ui/Attempt.h"
#include "ui/Charts.h"
#include "ui/DateMenu.h"
#include "ui/Grid.h"
#include "ui/Look.h"
#include "ui/MessageService.h"
#include "ui/SearchProgress.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

using namespace acct;

namespace {

// The part behind the semicolon formats negative amounts. By it an amount of -5 reads -￥5.00 with
// kMoney and ￥-5.00 with kMoneyMinusAfter.
const QString kMoney = QStringLiteral("￥,0.00;-￥,0.00");
const QString kMoneyMinusAfter = QStringLiteral("￥,0.00;￥-,0.00");

// A text column that also carries words for the footer. They come as UTF-8 bytes of a source
// literal, so they go through fromUtf8; a Latin-1 conversion would garble the Chinese.
GridColumn counted(const char* field, const char* caption, const char* footer, int width) {
    GridColumn c = cols::text(field, caption, width, true);
    c.footerCaption = QString::fromUtf8(footer);
    return c;
}

// The goods columns of the customer summaries; the returns page captions the model (gg_name) and
// colour (color_name) columns its own way.
QList<GridColumn> goodsSummaryColumns(bool returnsPage) {
    // These six columns are the same on both pages; what follows them depends on the page.
    QList<GridColumn> c{cols::text("g_sn", "商品编号", 100),
                        counted("g_name", "商品名称", "品种合计：", 160),
                        cols::text("dw_name", "单位", 50),
                        cols::quantity("sl"),
                        cols::money("zje", "总金额", kMoneyMinusAfter, true, 90),
                        cols::quantity("g_kc", "库存数量")};
    // Both branches end up with the same set of fields. The one a page does not show, g_sccs on
    // the returns page and color_name on the consumption page, is still added as a hidden column.
    if (returnsPage)
        c << cols::text("gg_name", "主演主唱", 120) << cols::text("color_name", "导演", 80)
          << cols::text("g_bz", "备注", 140) << cols::hidden("g_sccs");
    else
        c << cols::text("gg_name", "商品规格", 120) << cols::text("g_sccs", "生产厂商", 120)
          << cols::text("g_bz", "备注", 140) << cols::hidden("color_name");
    // Hidden, but one of kGoodsFields: goodsKeywordClick hands this field to the filter, so keep
    // the two lists in step.
    c << cols::hidden("g_jm");
    return c;
}

// An empty box searches for the default customer, whose name the box then shows.
QString customerKey(QLineEdit* box) {
    // The default name is written into the box and not just returned, because showGoodsDocuments,
    // drawMonthlyChart and the printouts read the box again on their own. The caller must
    // therefore take the key before anything else reads the box.
    if (box->text().trimmed().isEmpty()) box->setText(getDefaultKhName());
    return filterText(box->text().trimmed());
}

// The fields a goods keyword is compared with in goodsKeywordClick. The grids filtered there need
// columns of these names, shown or hidden.
const QStringList kGoodsFields{QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn")};

// "最近6个月" and "最近12个月" of the consumption page's date menu: from the first day of the month
// that many months back to today.
void addMonthsBack(AnalysisTab* tab) {
    // Both entries go in front of the all-time entry, and since each is inserted before that same
    // action, they keep the order of the list below: 6 months, then 12.
    PeriodBar* period = tab->period;
    QAction* before = period->menu->action(DatePeriod::AllTime);
    for (const auto& [caption, months] : {std::pair{"最近6个月(&6)", 6}, std::pair{"最近12个月(&1)", 12}}) {
        auto* a = new QAction(QString::fromUtf8(caption), period->menu);
        // A plain copy, because a structured binding cannot be captured by name in a lambda before
        // C++20.
        const int back = months;
        QObject::connect(a, &QAction::triggered, tab, [tab, back] {
            const QDate today = Clock::today();
            const QDate first = today.addMonths(-back);
            // addMonths clamps to the last day of a shorter month, and the day is then replaced by
            // 1. On 31 August, 6 months back gives the end of February and so a range from 1
            // February to 31 August: six whole months and the running one. The range must be set
            // before runSearch, as the searches read it from the period bar.
            tab->period->setRange(QDate(first.year(), first.month(), 1), today);
            tab->runSearch();
        });
        period->menu->insertAction(before, a);
    }
}

}  // namespace

// Builds the tabs of the customer side in the order they stand in cxPage. The signal for a changed
// tab is connected at the very end, so the tabs added on the way start no search through it.
void AccountWindow::buildCustomerTabs() {
    moveDocumentsIntoTab(QStringLiteral("客户所有单据"));
    cxTab2 = new AnalysisTab(
        QStringLiteral("客户名称："), [this] { searchConsumption(); }, cxPage);
    cxTab2->summary->setColumns(goodsSummaryColumns(false));
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("单据详细信息："), cxTab2));
    gname = new QLabel(cxTab2);
    look::inform(gname);
    head->addWidget(gname, 1);
    cxTab2->summaryPanel->addLayout(head);
    goodsDocuments = new Grid(cxTab2);
    goodsDocuments->setColumns({counted("ghs_name", "客户名称", "单据合计：", 150), cols::text("gl_djh", "单据号", 130),
                                cols::text("gl_kdrq", "开单日期", 140), cols::money("gl_dj", "单价", kMoney, false, 80),
                                cols::quantity("gl_sl"), cols::money("gl_zje", "总金额", kMoney, true, 90),
                                cols::text("dw_name", "单位", 50), cols::text("gg_name", "商品规格", 120)});
    cxTab2->summaryPanel->addWidget(goodsDocuments, 1);
    // The lower grid depends on the upper one: a change of the current goods row reads that item's
    // documents again, for the customer and period then standing in the tab.
    connect(cxTab2->summary, &Grid::currentRowChanged, this, [this](int) { showGoodsDocuments(); });
    buildConsumptionViews();
    cxTab2->addTool(QStringLiteral("高级查询"), [this] { goodsKeywordClick(cxTab2); });
    connect(cxTab2->btn_Prin, &QPushButton::clicked, this, [this] { printConsumption(); });
    connect(cxTab2->btn_Exit, &QPushButton::clicked, this, &QDialog::close);
    cxPage->addTab(cxTab2, QStringLiteral("客户消费情况表"));
    buildReturnsPage();
    buildLedgerTabs();
    // 客户消费分析 sits before the event tracking; like it, no tab button leads to it.
    analysisPage = new ConsumptionAnalysisPage(cxPage);
    connect(analysisPage->btn_Exit6, &QPushButton::clicked, this, &QDialog::close);
    // cxTab6 must already be in cxPage at this point. For a widget it does not hold, indexOf gives
    // -1, and insertTab then appends the page at the end instead of placing it before the event
    // tracking.
    cxPage->setTabVisible(cxPage->insertTab(cxPage->indexOf(cxTab6), analysisPage, QStringLiteral("客户消费分析")),
                          false);
    mainLayout->addWidget(cxPage, 1);
    // A tab entered searches with a progress and 取消 should it take a while, as its own 查询 does.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int index) {
        // While activating_ is set, a change of tab starts no search from here. The index is
        // captured by value, so the search works on the tab the signal named.
        if (!activating_) searchWithProgress(this, [this, index] { tabEntered(index); });
    });
}

void AccountWindow::buildConsumptionViews() {
    // The view switch is kept hidden: the page shows its summary.
    cxTab2->viewGroup->hide();
    // Goes into the menu of this tab's own period bar, so the returns page does not get the two
    // entries.
    addMonthsBack(cxTab2);
    cxTab2->list->setColumns(
        {counted("gl_djh", "单据号", "单据合计：", 130), cols::text("gl_kdrq", "销售日期", 140),
         cols::text("g_sn", "商品编号", 100), cols::text("g_name", "商品名称", 160),
         cols::money("gl_dj", "单价", kMoney, false, 80), cols::quantity("gl_sl"),
         cols::money("gl_zje", "总金额", kMoney, true, 90), cols::money("lr", "利润", kMoney, true, 80),
         cols::money("lrl", "利润率", kMoney, false, 70), cols::text("dw_name", "单位", 50),
         cols::text("gg_name", "主演主唱", 100), cols::text("color_name", "导演", 80),
         cols::text("ck_name", "仓库", 80), cols::text("u_name", "经办人", 70), cols::text("ghs_name", "客户名称", 140),
         cols::text("ls_note", "备注", 160), cols::hidden("gl_djh2"), cols::hidden("g_jm")});

    // Kept as a member because searchConsumption and printConsumption compare it with the shown
    // view to learn whether the chart is up.
    RzPanel_Tjt = new QWidget(cxTab2);
    auto* panel = new QVBoxLayout(RzPanel_Tjt);
    panel->setContentsMargins(0, 0, 0, 0);
    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("显示内容："), RzPanel_Tjt));
    rQxt = new QRadioButton(QStringLiteral("以曲线图显示"), RzPanel_Tjt);
    rZxt = new QRadioButton(QStringLiteral("以柱形图显示"), RzPanel_Tjt);
    // Checked before the signals are connected below, so building the page draws no chart and runs
    // no query.
    rZxt->setChecked(true);
    comNr = new QComboBox(RzPanel_Tjt);
    // The order is tied to kFigures in drawMonthlyChart, which picks the field by the index chosen
    // here. A new or moved entry needs the same change there.
    comNr->addItems({QStringLiteral("销售总金额"), QStringLiteral("销售总数量"), QStringLiteral("销售总利润")});
    for (QWidget* w : std::initializer_list<QWidget*>{rQxt, rZxt, comNr}) choice->addWidget(w);
    choice->addStretch();
    panel->addLayout(choice);
    DBChart_Tjh = new Chart(RzPanel_Tjt);
    DBChart_Tjh->setTitle(QStringLiteral("月消费统计图"));
    panel->addWidget(DBChart_Tjh, 1);
    rTjt = cxTab2->addView(QStringLiteral("月消费统计图"), RzPanel_Tjt);
    // The two radio buttons share a parent and exclude each other, so rZxt toggles whichever of
    // them is clicked. One connection therefore covers both, where connecting both would draw
    // twice.
    connect(rZxt, &QRadioButton::toggled, this, [this] { drawMonthlyChart(); });
    connect(comNr, &QComboBox::currentIndexChanged, this, [this] { drawMonthlyChart(); });
}

void AccountWindow::buildReturnsPage() {
    // Laid out like the consumption tab, with a summary above the documents of the current item
    // and a flow list as the other view, but without a chart. searchReturns therefore has two
    // cases where searchConsumption has three.
    cxTab3 = new AnalysisTab(
        QStringLiteral("客户名称："), [this] { searchReturns(); }, cxPage);
    cxTab3->summary->setColumns(goodsSummaryColumns(true));
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("商品退货明细："), cxTab3));
    gname3 = new QLabel(cxTab3);
    look::inform(gname3);
    head->addWidget(gname3, 1);
    cxTab3->summaryPanel->addLayout(head);
    goodsReturns = new Grid(cxTab3);
    goodsReturns->setColumns({counted("ghs_name", "客户名称", "单据合计：", 150), cols::text("gl_djh", "单据号", 130),
                              cols::text("gl_kdrq", "开单日期", 140), cols::money("gl_dj", "单价", kMoney, false, 80),
                              cols::quantity("gl_sl"), cols::money("gl_zje", "总金额", kMoney, true, 90),
                              cols::text("dw_name", "单位", 50), cols::text("gg_name", "主演主唱", 100),
                              cols::text("color_name", "导演", 80)});
    cxTab3->summaryPanel->addWidget(goodsReturns, 1);
    connect(cxTab3->summary, &Grid::currentRowChanged, this, [this](int) { showGoodsReturns(); });
    cxTab3->list->setColumns({counted("gl_djh", "单据号", "记录数：", 130), cols::text("gl_kdrq", "退货日期", 140),
                              cols::text("g_sn", "商品编号", 100), cols::text("g_name", "商品名称", 160),
                              cols::money("gl_dj", "退货单价", kMoney, false, 80), cols::quantity("gl_sl", "退货数量"),
                              cols::money("gl_zje", "总金额", kMoney, true, 90), cols::text("dw_name", "单位", 50),
                              cols::text("gg_name", "主演主唱", 100), cols::text("color_name", "导演", 80),
                              cols::text("ck_name", "仓库", 80), cols::text("u_name", "经办人", 70),
                              cols::text("ghs_name", "客户名称", 140), cols::text("th_note", "备注", 160),
                              cols::hidden("g_jm")});
    cxTab3->addTool(QStringLiteral("高级查询"), [this] { goodsKeywordClick(cxTab3); });
    connect(cxTab3->btn_Prin, &QPushButton::clicked, this, [this] { printReturns(); });
    connect(cxTab3->btn_Exit, &QPushButton::clicked, this, &QDialog::close);
    // Built as the other pages, but no tab button leads to it.
    cxPage->setTabVisible(cxPage->addTab(cxTab3, QStringLiteral("客户退货情况表")), false);
}

// Tells the caller whether the entered tab was one of the customer pages handled here; false
// leaves it to the caller. Entering a page puts it back to its starting state, so a period or name
// chosen earlier is not kept.
bool AccountWindow::customerPageEntered(QWidget* tab) {
    if (tab == cxTab2 || tab == cxTab3) {
        // This month, the default customer, the summary.
        auto* t = static_cast<AnalysisTab*>(tab);
        t->period->setPeriod(DatePeriod::ThisMonth);
        t->partnerBox->setText(getDefaultKhName());
        {
            // Checking the button by code would otherwise run whatever listens to its signals. The
            // view is set explicitly by showView instead.
            const QSignalBlocker quiet(t->rHzb);
            t->rHzb->setChecked(true);
        }
        // summaryPanel is a layout, so the view to show is the widget it lies on. This comes
        // before the search, which decides by the shown view what to read.
        t->showView(t->summaryPanel->parentWidget());
        tab == cxTab2 ? searchConsumption() : searchReturns();
        return true;
    }
    if (tab == analysisPage) {
        analysisPage->prepare();
        return true;
    }
    return false;
}

// True means that the key has been dealt with, which holds for the analysis page too although
// nothing is searched there.
bool AccountWindow::searchCustomerPage() {
    QWidget* tab = cxPage ? cxPage->currentWidget() : nullptr;
    if (tab == cxTab2)
        searchConsumption();
    else if (tab == cxTab3)
        searchReturns();
    else if (tab != analysisPage)
        return false;  // the consumption analysis has no F2
    return true;
}

// Reads just what the shown view needs: the monthly figures, one page of the flow list, or the
// summary with the documents of its current item. Changing the view alone does not fill the others
// from here.
void AccountWindow::searchConsumption() {
    const QString key = customerKey(cxTab2->partnerBox);
    PeriodBar* p = cxTab2->period;
    // A goods keyword set earlier goes before the new rows arrive, so it does not hide part of a
    // fresh result.
    cxTab2->clearFilter();
    // drawMonthlyChart reads the customer from the box itself. customerKey has filled an empty box
    // by now, so the chart gets the default customer as well.
    if (cxTab2->shownView() == RzPanel_Tjt) return drawMonthlyChart();
    // The flow lists can hold every line the customer ever bought: shown paged.
    if (cxTab2->showsList()) return cxTab2->list->setPaged(customerSaleLinesPaged(key, p->fromText(), p->toEndText()));
    cxTab2->summary->setRows(customerConsumption(key, p->fromText(), p->toEndText()));
    // Called directly and not left to currentRowChanged, so the lower grid follows the new summary
    // even when the current row keeps its number.
    showGoodsDocuments();
}

void AccountWindow::showGoodsDocuments() {
    const int row = cxTab2->summary->currentRow();
    // An empty summary has no current row. Name and documents are emptied together, or those of
    // the previous search would stay below it.
    if (row < 0) {
        gname->clear();
        goodsDocuments->clear();
        return;
    }
    gname->setText(cxTab2->summary->text(row, QStringLiteral("g_name")));
    PeriodBar* p = cxTab2->period;
    // The box goes through the same trimming and filterText as in customerKey, so the documents
    // are looked up with the key the summary was read with.
    goodsDocuments->setRows(customerGoodsDocuments(filterText(cxTab2->partnerBox->text().trimmed()),
                                                   cxTab2->summary->text(row, QStringLiteral("g_sn")), p->fromText(),
                                                   p->toEndText()));
}

// Runs at a search and at each change of chart kind or figure. The months are queried every time,
// although one result already holds all three figures, so the chart follows the period and
// customer now in the tab.
void AccountWindow::drawMonthlyChart() {
    PeriodBar* p = cxTab2->period;
    const Rows months =
        customerMonthlySales(filterText(cxTab2->partnerBox->text().trimmed()), p->fromText(), p->toEndText());
    // Amount, quantity and profit, in the order of the entries of comNr.
    static const char* const kFigures[] = {"xsje", "xssl", "xslr"};
    // addSeries adds to what is there, so without this a change of figure would leave the old one
    // in the chart.
    DBChart_Tjh->clearSeries();
    DBChart_Tjh->setLegendVisible(false);
    DBChart_Tjh->setLeftAxisTitle(comNr->currentText());
    // qBound keeps the index inside kFigures: an empty choice, -1, takes entry 0, and anything
    // above 2 takes entry 2.
    DBChart_Tjh->addSeries(rZxt->isChecked() ? Chart::Bar : Chart::Line, months, QStringLiteral("kdrq"),
                           QLatin1String(kFigures[qBound(0, comNr->currentIndex(), 2)]), comNr->currentText());
}

void AccountWindow::searchReturns() {
    const QString key = customerKey(cxTab3->partnerBox);
    PeriodBar* p = cxTab3->period;
    cxTab3->clearFilter();
    // As for consumption, the flow list is read in pages, and the summary is left alone while the
    // list shows.
    if (cxTab3->showsList())
        return cxTab3->list->setPaged(customerReturnLinesPaged(key, p->fromText(), p->toEndText()));
    cxTab3->summary->setRows(customerReturnedGoods(key, p->fromText(), p->toEndText()));
    showGoodsReturns();
}

void AccountWindow::showGoodsReturns() {
    const int row = cxTab3->summary->currentRow();
    // Without returned goods in the period there is no current row, and the details of an earlier
    // item must go.
    if (row < 0) {
        gname3->clear();
        goodsReturns->clear();
        return;
    }
    gname3->setText(cxTab3->summary->text(row, QStringLiteral("g_name")));
    PeriodBar* p = cxTab3->period;
    goodsReturns->setRows(customerGoodsReturns(cxTab3->partnerBox->text().trimmed(),
                                               cxTab3->summary->text(row, QStringLiteral("g_sn")), p->fromText(),
                                               p->toEndText()));
}

void AccountWindow::printConsumption() {
    PeriodBar* p = cxTab2->period;
    // The heading shows toText, the end date as the user sees it, where the queries take
    // toEndText.
    const QStringList lines{QStringLiteral("查询日期：") + p->fromText() + QStringLiteral(" 至 ") + p->toText(),
                            QStringLiteral("打印日期：") + Clock::nowText()};
    if (cxTab2->shownView() == RzPanel_Tjt) return;  // the chart has no printout
    if (cxTab2->showsList())
        return cxTab2->printAllRows(cxTab2->list,
                                    cxTab2->partnerBox->text().trimmed() + QStringLiteral("商品销售流水表"), lines);
    cxTab2->printAllRows(cxTab2->summary, QStringLiteral("商品销售汇总表"), lines);
}

void AccountWindow::printReturns() {
    PeriodBar* p = cxTab3->period;
    const QStringList lines{QStringLiteral("查询日期：") + p->fromText() + QStringLiteral(" 至 ") + p->toText(),
                            QStringLiteral("打印日期：") + Clock::nowText()};
    const QString name = cxTab3->partnerBox->text().trimmed();
    // The grid printed is the one on show. An empty name box leaves the title without a customer,
    // as nothing fills in the default here.
    if (cxTab3->showsList()) return cxTab3->printAllRows(cxTab3->list, name + QStringLiteral("销售退货流水表"), lines);
    cxTab3->printAllRows(cxTab3->summary, name + QStringLiteral("商品退货情况"), lines);
}

// Serves the analysis tabs of both sides; pay marks the supplier side, where two cases differ from
// the customer's.
void AccountWindow::goodsKeywordClick(AnalysisTab* tab) {
    const bool pay = side_.side == Side::Supplier;
    const QString partner = tab->partnerBox->text().trimmed();
    // Without a partner the check refuses, attempt returns false, and the dialog does not open.
    if (!attempt([&] { requirePartnerChosen(side_.side, partner); })) return;
    const QString period = tab->period->fromText() + QStringLiteral(" 至 ") + tab->period->toText();
    // The callback holds tab and pay by value, as the locals of this method may be gone by the
    // time the dialog calls it.
    GoodsKeywordDialog::ask(side_.side, period, partner, [this, tab, pay](const QString& keyword) {
        if (pay && tab == cxTab3) {
            // The sales tab searches again with the keyword, which holds until the tab is entered.
            goodsKey3 = keyword;
            return searchGoodsSales();
        }
        // The keyword narrows the rows of the tab and starts no new query. The next search takes
        // it off again through clearFilter.
        QStringList fields = kGoodsFields;
        // On the supplier side the flow list can also be narrowed by document number. The summary
        // is left out, as it has one row per item and not per document.
        if (pay && tab->showsList()) fields << QStringLiteral("gl_djh");
        tab->filterShown(fields, keyword);
    });
}

}  // namespace jxc

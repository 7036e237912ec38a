/*
 * Shows the financial reports on four tabs: partner balances with their documents, the income
 * statement with its detail, the balance sheet, and charts. The constructor builds the tabs and
 * wires the controls to search methods, which read from the engine under a progress display and
 * then fill a grid or chart. FormActivate returns to the first tab and loads it; the second to
 * fourth load whenever they are entered. Searches leave the income statement, the monthly figures
 * and the chosen chart in members, and later row changes, redraws and printing work from these.
 * The flag initialising_ keeps changes made by the code itself from starting extra document
 * searches.
 */
#include "finance/FinancialReportWindow.h"

#include "datalayer/Clock.h"
#include "ui/Buttons.h"
#include "ui/Charts.h"
#include "ui/Grid.h"
#include "ui/Look.h"
#include "ui/QueryWindow.h"
#include "ui/SearchProgress.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace jxc {

namespace {

const QString kMoney = QStringLiteral("￥,0.00;-￥,0.00");
// The position in this list is the chart number kept in chartNode_: 0 and 1 are pies, 2 and 3 are
// drawn by month, and 3 selects expenses. The texts also serve as chart titles, so a change of
// order has to be matched in chooseChart and monthlySearch.
const QStringList kChartNodes{QStringLiteral("收入类饼图"), QStringLiteral("支出类饼图"),
                              QStringLiteral("按月的利润图"), QStringLiteral("按月的费用图")};

QLabel* heading(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    look::inform(l, true);
    return l;
}

// Keeps what a partner search key may hold: typed punctuation (codes 33 to 47, "?" and "@") is dropped.
class KeyValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Invalid makes the line edit refuse the whole change, so a paste with one such character adds
    // nothing. For instance "-" (45) is refused while "0" (48) passes. An empty key is acceptable,
    // and Intermediate is not used, so Enter can start a search at any time.
    State validate(QString& input, int&) const override {
        for (QChar c : input)
            if ((c.unicode() >= 33 && c.unicode() <= 47) || c == QLatin1Char('?') || c == QLatin1Char('@'))
                return Invalid;
        return Acceptable;
    }
};

}  // namespace

FinancialReportWindow::FinancialReportWindow(QWidget* parent) : JxcDialog(parent) {
    setWindowTitle(QStringLiteral("财务报表管理"));
    resize(900, 600);
    auto* layout = new QVBoxLayout(this);
    look::windowMargins(layout);
    auto* tools = new QHBoxLayout;
    btn_Prin = plainButton(QStringLiteral("打印"), this);
    btn_Exit = plainButton(QStringLiteral("退出"), this);
    tools->addWidget(btn_Prin);
    tools->addWidget(btn_Exit);
    tools->addStretch(1);
    layout->addWidget(look::toolStrip(this, tools));
    connect(btn_Prin, &QPushButton::clicked, this, [this] { print(); });
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::close);
    cxPage = new QTabWidget(this);
    layout->addWidget(cxPage, 1);

    // 应收应付表
    auto* tab1 = new QWidget(cxPage);
    auto* l1 = new QVBoxLayout(tab1);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(heading(QStringLiteral("应收应付汇总表"), tab1));
    keyRow->addStretch(1);
    keyRow->addWidget(new QLabel(QStringLiteral("输入单位相关信息进行查找："), tab1));
    tkey = new QLineEdit(tab1);
    tkey->setValidator(new KeyValidator(tkey));
    keyRow->addWidget(tkey);
    btnSearch1 = plainButton(QStringLiteral("查询"), tab1);
    keyRow->addWidget(btnSearch1);
    l1->addLayout(keyRow);
    cxGrid11View = new Grid(tab1);
    // dwsn stays hidden but must be among the columns' fields, as documentSearch reads the
    // partner's code from it; dwlx decides there whether the partner is a customer or a supplier.
    cxGrid11View->setColumns({cols::hidden("dwsn"), cols::text("dwname", "往来单位", 240, true),
                              cols::text("dwlx", "单位类型", 90),
                              cols::money("ysje", "我方应收金额", kMoney, true, 140),
                              cols::money("yfje", "我方应付金额", kMoney, true, 140)});
    l1->addWidget(cxGrid11View, 1);
    auto* detailRow = new QHBoxLayout;
    detailRow->addWidget(new QLabel(QStringLiteral("应收应付明细："), tab1));
    ysyfmx = new QLabel(tab1);
    look::inform(ysyfmx, true);
    detailRow->addWidget(ysyfmx);
    detailRow->addStretch(1);
    l1->addLayout(detailRow);
    period1 = new PeriodBar(
        QStringLiteral("查询日期："), [this] { partnerSearch(); }, tab1);
    period1->btnSearch->setText(QStringLiteral("查询"));
    // The search button runs the documents; the date menu the partner search, as its tab's search.
    disconnect(period1->btnSearch, nullptr, nullptr, nullptr);
    // This connection must follow the disconnect, which removes every connection of the button,
    // whoever made it.
    connect(period1->btnSearch, &QPushButton::clicked, this, [this] { documentSearch(); });
    comGl = new QComboBox(period1);
    // The index of the entry is cast straight to finance::DocumentFilter, so the order here has to
    // match that enum.
    comGl->addItems({QStringLiteral("所有单据"), QStringLiteral("仅欠款单据"), QStringLiteral("不欠款的单据")});
    btnDy = plainButton(QStringLiteral("打印明细"), period1);
    // The button's index is looked up anew for each insertion because it moves. Were it at 3, the
    // label would take 3, the filter 4, the button would end at 5 and the print button at 6.
    period1->row->insertWidget(period1->row->indexOf(period1->btnSearch),
                               new QLabel(QStringLiteral("单据过滤："), period1));
    period1->row->insertWidget(period1->row->indexOf(period1->btnSearch), comGl);
    period1->row->insertWidget(period1->row->indexOf(period1->btnSearch) + 1, btnDy);
    l1->addWidget(period1);
    cxGrid12View = new Grid(tab1);
    cxGrid12View->setColumns({
        cols::text("rq", "日期", 100, true),
        cols::text("djh", "单据号", 140),
        cols::text("zflx", "内容摘要", 110),
        cols::documentAmount("yfje", "应付金额", kMoney, true),
        cols::documentAmount("sfje", "实付金额", kMoney, true),
        cols::hidden("wfje"),
        cols::text("a_name", "操作员", 80),
        cols::text("u_name", "经办人", 80),
        cols::text("dnote", "备注", 200),
    });
    l1->addWidget(cxGrid12View, 1);
    cxPage->addTab(tab1, QStringLiteral("应收应付表"));
    connect(btnSearch1, &QPushButton::clicked, this, [this] { partnerSearch(); });
    connect(tkey, &QLineEdit::returnPressed, this, [this] { partnerSearch(); });
    // Filling the grid can change the current row; the flag leaves that case to partnerSearch,
    // which loads the documents itself.
    connect(cxGrid11View, &Grid::currentRowChanged, this, [this](int) {
        if (!initialising_) documentSearch();
    });
    // A click reloads the documents even if its row was already the current one.
    connect(cxGrid11View->view(), &QTableView::clicked, this, [this] { documentSearch(); });
    // FormActivate sets the filter back to its first entry under the flag, so that reset reads
    // nothing.
    connect(comGl, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!initialising_) documentSearch();
    });
    connect(btnDy, &QPushButton::clicked, this, [this] { printDocuments(); });

    // 经营情况表
    auto* tab2 = new QWidget(cxPage);
    auto* l2 = new QVBoxLayout(tab2);
    l2->addWidget(heading(QStringLiteral("经营情况汇总表"), tab2));
    period2 = new PeriodBar(
        QStringLiteral("查询日期："), [this] { incomeStatementSearch(); }, tab2);
    l2->addWidget(period2);
    cxGrid21View = new Grid(tab2);
    cxGrid21View->setColumns({cols::hidden("g_sn"), cols::text("ts_note", "科目名称", 260),
                              cols::money("ts_dj", "发生金额", kMoney, false, 150),
                              cols::money("ts_zje", "累计金额", kMoney, false, 150)});
    l2->addWidget(cxGrid21View, 3);
    l2->addWidget(heading(QStringLiteral("经营情况明细表"), tab2));
    cxGrid22View = new Grid(tab2);
    cxGrid22View->setColumns({cols::text("rq", "日期", 100, true), cols::text("lx", "说明", 120),
                              cols::money("je", "金额", kMoney, true, 130), cols::text("u_name", "经办人", 90),
                              cols::text("dnote", "备注", 240)});
    l2->addWidget(cxGrid22View, 2);
    cxPage->addTab(tab2, QStringLiteral("经营情况表"));
    // Row changes are not guarded here: filling the statement may load the detail at once, for
    // which incomeStatementSearch has income_ ready.
    connect(cxGrid21View, &Grid::currentRowChanged, this, [this](int row) { showDetail(row); });
    connect(cxGrid21View->view(), &QTableView::clicked, this, [this] { showDetail(cxGrid21View->currentRow()); });

    // 资产负债表
    auto* tab3 = new QWidget(cxPage);
    auto* l3 = new QVBoxLayout(tab3);
    auto* dayRow = new QHBoxLayout;
    dayRow->addWidget(new QLabel(QStringLiteral("资产负债日："), tab3));
    tdate31 = new QDateEdit(tab3);
    tdate31->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    tdate31->setCalendarPopup(true);
    dayRow->addWidget(tdate31);
    btnSearch3 = plainButton(QStringLiteral("查询(F2)"), tab3);
    dayRow->addWidget(btnSearch3);
    dayRow->addSpacing(20);
    zcfzr = new QLabel(tab3);
    look::inform(zcfzr, true);
    dayRow->addWidget(zcfzr);
    dayRow->addStretch(1);
    l3->addLayout(dayRow);
    cxGrid2View = new Grid(tab3);
    cxGrid2View->setColumns({cols::hidden("g_sn"), cols::text("ts_note", "科目名称", 280),
                             cols::money("ts_zje", "期末金额", kMoney, false, 170)});
    l3->addWidget(cxGrid2View, 1);
    cxPage->addTab(tab3, QStringLiteral("资产负债表"));
    connect(btnSearch3, &QPushButton::clicked, this, [this] { balanceSheetSearch(); });

    // 财务图表
    auto* tab4 = new QWidget(cxPage);
    auto* l4 = new QHBoxLayout(tab4);
    xmTreeView = new QTreeWidget(tab4);
    xmTreeView->setHeaderHidden(true);
    xmTreeView->setMaximumWidth(170);
    for (const QString& node : kChartNodes) xmTreeView->addTopLevelItem(new QTreeWidgetItem({node}));
    l4->addWidget(xmTreeView);
    auto* charts = new QVBoxLayout;
    // The pie chart and the monthly panel share this column. Both are added, and chooseChart and
    // drawMonthly show one while hiding the other.
    DBChart_Tjh = new Chart(tab4);
    charts->addWidget(DBChart_Tjh, 1);
    RzPanel_Tjt = new QWidget(tab4);
    auto* panel = new QVBoxLayout(RzPanel_Tjt);
    panel->setContentsMargins(0, 0, 0, 0);
    auto* months = new QHBoxLayout;
    auto spin = [this](int low, int high) {
        auto* s = new QSpinBox(RzPanel_Tjt);
        s->setRange(low, high);
        return s;
    };
    // The ranges of the four boxes guarantee that monthlySearch can build a valid date from any
    // year and month chosen.
    nian1 = spin(1900, 2100);
    yue1 = spin(1, 12);
    nian2 = spin(1900, 2100);
    yue2 = spin(1, 12);
    months->addWidget(new QLabel(QStringLiteral("统计月份："), RzPanel_Tjt));
    months->addWidget(nian1);
    months->addWidget(new QLabel(QStringLiteral("年"), RzPanel_Tjt));
    months->addWidget(yue1);
    months->addWidget(new QLabel(QStringLiteral("月  至"), RzPanel_Tjt));
    months->addWidget(nian2);
    months->addWidget(new QLabel(QStringLiteral("年"), RzPanel_Tjt));
    months->addWidget(yue2);
    months->addWidget(new QLabel(QStringLiteral("月"), RzPanel_Tjt));
    btnSearch4 = plainButton(QStringLiteral("统计(F2)"), RzPanel_Tjt);
    months->addWidget(btnSearch4);
    rZxt = new QRadioButton(QStringLiteral("柱状图形"), RzPanel_Tjt);
    rQxt = new QRadioButton(QStringLiteral("曲线图形"), RzPanel_Tjt);
    rZxt->setChecked(true);
    months->addWidget(rZxt);
    months->addWidget(rQxt);
    months->addStretch(1);
    panel->addLayout(months);
    DBChart1 = new Chart(RzPanel_Tjt);
    panel->addWidget(DBChart1, 1);
    RzPanel_Tjt->hide();
    charts->addWidget(RzPanel_Tjt, 1);
    l4->addLayout(charts, 1);
    cxPage->addTab(tab4, QStringLiteral("财务图表"));
    connect(xmTreeView, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { chooseChart(xmTreeView->indexOfTopLevelItem(item)); });
    connect(btnSearch4, &QPushButton::clicked, this, [this] { monthlySearch(); });
    // The two radio buttons share a parent and exclude each other, so each switch toggles this one
    // too. Connecting the second as well would draw the chart twice.
    connect(rZxt, &QRadioButton::toggled, this, [this](bool) { drawMonthly(); });

    connect(cxPage, &QTabWidget::currentChanged, this, [this](int page) { pageChanged(page); });
    // F2 follows the visible tab. The first tab has no F2 search, and on the chart tab the key
    // works only while the monthly panel is showing, since the pies take no months.
    bindKey(Qt::Key_F2, [this] {
        if (cxPage->currentIndex() == 1) incomeStatementSearch();
        if (cxPage->currentIndex() == 2) balanceSheetSearch();
        if (cxPage->currentIndex() == 3 && RzPanel_Tjt->isVisible()) monthlySearch();
    });
}

// Resets the key, period and filter of the first tab before its single search. The flag is up
// meanwhile, so the filter's own signal does not search with half-reset values. Going back to tab
// 0 loads nothing through pageChanged, which is why partnerSearch is called here directly.
void FinancialReportWindow::FormActivate() {
    initialising_ = true;
    tkey->clear();
    period1->setPeriod(DatePeriod::ThisMonth);
    comGl->setCurrentIndex(0);
    if (cxPage->currentIndex() != 0) cxPage->setCurrentIndex(0);
    partnerSearch();
    initialising_ = false;
}

// Entering a tab sets its dates afresh and searches, so a period chosen on an earlier visit is not
// kept. Tab 0 falls to the default and keeps its lists as they are.
void FinancialReportWindow::pageChanged(int page) {
    switch (page) {
        case 1:
            period2->setPeriod(DatePeriod::ThisMonth);
            incomeStatementSearch();
            break;
        case 2:
            tdate31->setDate(Clock::today());
            balanceSheetSearch();
            break;
        case 3:
            xmTreeView->setCurrentItem(xmTreeView->topLevelItem(0));
            chooseChart(0);
            break;
        default:
            break;
    }
}

// Each search of the window reads with a progress and 取消 should it take a while; a stopped
// search leaves its list as it was.
void FinancialReportWindow::partnerSearch() {
    searchWithProgress(this, [this] {
        const Rows balances = finance::partnerBalances(tkey->text());
        // The old value is put back instead of false because FormActivate may already have raised
        // the flag and still needs it. The balances are read before the flag changes, so a search
        // stopped during that read leaves it alone.
        const bool was = initialising_;
        initialising_ = true;
        cxGrid11View->setRows(balances);
        initialising_ = was;
        // Called outright, once the grid is filled, because the row change was held back above.
        // The documents are thus read once per partner search.
        documentSearch();
    });
}

// Loads the documents of the current partner, using the period and filter as they stand now. With
// no current row there is no partner to ask for, so it only clears the name and stops.
void FinancialReportWindow::documentSearch() {
    const int row = cxGrid11View->currentRow();
    if (row < 0) {
        ysyfmx->clear();
        return;
    }
    ysyfmx->setText(cxGrid11View->text(row, QStringLiteral("dwname")));
    // Any type other than 客户 is treated as a supplier.
    const auto side = cxGrid11View->text(row, QStringLiteral("dwlx")) == QStringLiteral("客户")
                          ? finance::PartnerSide::Customer
                          : finance::PartnerSide::Supplier;
    // The lambda borrows row and side by reference, so it has to run before searchWithProgress
    // returns.
    searchWithProgress(this, [&] {
        cxGrid12View->setRows(finance::partnerDocuments(side, cxGrid11View->text(row, QStringLiteral("dwsn")),
                                                        period1->from(), period1->to(),
                                                        finance::DocumentFilter(comGl->currentIndex())));
    });
}

void FinancialReportWindow::incomeStatementSearch() {
    searchWithProgress(this, [this] {
        // Stored before the grid is filled: setRows may move the current row and so call
        // showDetail, which searches income_. In the other order it would look for the new row's
        // code in the old statement.
        income_ = finance::incomeStatement(period2->from(), period2->to());
        cxGrid21View->setRows(finance::statementRows(income_));
    });
}

// Finds the statement line behind a grid row by its code and reads the entries that make it up.
// The grid holds only display rows, while the engine needs the full StatementRow, hence the lookup
// in income_. A row of -1, or any row before the first search, is ignored.
void FinancialReportWindow::showDetail(int row) {
    if (row < 0 || row >= income_.size()) return;
    const QString code = cxGrid21View->text(row, QStringLiteral("g_sn"));
    for (const finance::StatementRow& r : income_) {
        if (r.code != code) continue;
        searchWithProgress(this, [&] {
            if (const auto rows = finance::incomeStatementDetail(r, period2->from(), period2->to()))
                cxGrid22View->setRows(*rows);
        });
        return;
    }
}

void FinancialReportWindow::balanceSheetSearch() {
    searchWithProgress(this, [this] {
        cxGrid2View->setRows(finance::statementRows(finance::balanceSheet(tdate31->date())));
        // Records the day of the sheet on show, and print() takes its date from here. If the day
        // box is then changed without a new search, the printout still bears the day its figures
        // belong to.
        zcfzr->setText(tdate31->date().toString(QStringLiteral("yyyy-MM-dd")));
    });
}

// Switches to the chart with this number. Numbers outside the list are ignored, such as the -1
// that indexOfTopLevelItem gives for an item it does not find. Setting the current item below does
// not raise itemClicked, so the method does not call itself.
void FinancialReportWindow::chooseChart(int node) {
    if (node < 0 || node >= kChartNodes.size()) return;
    chartNode_ = node;
    xmTreeView->setCurrentItem(xmTreeView->topLevelItem(node));
    if (node < 2) {
        finance::Statement pie;
        // The figures are read before any widget changes, so a stopped read returns with the chart
        // area as it was.
        if (!searchWithProgress(this, [&] { pie = node == 0 ? finance::incomePie() : finance::expenditurePie(); }))
            return;
        DBChart_Tjh->show();
        RzPanel_Tjt->hide();
        DBChart_Tjh->clearSeries();
        DBChart_Tjh->setLegendVisible(true);
        DBChart_Tjh->setTitle(kChartNodes.at(node));
        DBChart_Tjh->addSeries(Chart::Pie, finance::statementRows(pie), QStringLiteral("ts_note"),
                               QStringLiteral("ts_zje"));
        return;
    }
    // The monthly charts start with the whole current year, January to December, each time one is
    // chosen.
    const int year = Clock::today().year();
    nian1->setValue(year);
    nian2->setValue(year);
    yue1->setValue(1);
    yue2->setValue(12);
    rZxt->setChecked(true);
    monthlySearch();
}

void FinancialReportWindow::monthlySearch() {
    // Months are passed as their first days: January to December 2024 becomes 2024-01-01 and
    // 2024-12-01, so the second date names the last month and is not its final day.
    const QDate from(nian1->value(), yue1->value(), 1), to(nian2->value(), yue2->value(), 1);
    if (!searchWithProgress(this, [&] {
            // The rows are kept in monthly_ so that switching between bars and lines can redraw
            // them without another read.
            monthly_ = chartNode_ == 3 ? finance::monthlyExpenses(from, to) : finance::monthlyProfit(from, to);
        }))
        return;
    drawMonthly();
}

// Draws the kept monthly rows in the chosen style and brings the monthly panel forward. It does
// nothing while a pie is selected, since a toggle of the radio button can arrive then too and must
// not replace the pie.
void FinancialReportWindow::drawMonthly() {
    if (chartNode_ < 2) return;
    DBChart_Tjh->hide();
    RzPanel_Tjt->show();
    DBChart1->clearSeries();
    DBChart1->setLegendVisible(false);
    DBChart1->setTitle(kChartNodes.at(chartNode_));
    DBChart1->addSeries(rZxt->isChecked() ? Chart::Bar : Chart::Line, monthly_, QStringLiteral("js_rq"),
                        QStringLiteral("xslr"));
}

// Prints the main list of the open tab from its grid, so the report shows what was last searched.
// The chart tab has no report and falls to the default. The documents below the balances have
// their own button and go through printDocuments.
void FinancialReportWindow::print() {
    switch (cxPage->currentIndex()) {
        case 0:
            previewListReport(QStringLiteral("cwysyf"), cxGrid11View);
            break;
        case 1:
            previewListReport(
                QStringLiteral("cwjyqk"), cxGrid21View,
                {{QStringLiteral("date1"), period2->fromText()}, {QStringLiteral("date2"), period2->toText()}});
            break;
        case 2:
            previewListReport(QStringLiteral("cwzcfz"), cxGrid2View, {{QStringLiteral("date1"), zcfzr->text()}});
            break;
        default:
            break;
    }
}

// The partner's name is taken from the label that documentSearch filled along with the list, not
// from the grid above.
void FinancialReportWindow::printDocuments() {
    previewListReport(QStringLiteral("cwysyfmx"), cxGrid12View,
                      {{QStringLiteral("date1"), period1->fromText()},
                       {QStringLiteral("date2"), period1->toText()},
                       {QStringLiteral("dwName"), ysyfmx->text()}});
}

}  // namespace jxc

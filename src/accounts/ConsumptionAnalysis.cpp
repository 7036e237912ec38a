/*
 * Shows what customers bought, grouped by customer type or by region, and which customers have had
 * no dealings for a given number of days. Both kinds of sub-page work from the top down: a search
 * fills the upper grid, and its current row decides what the lower grid reads. The group pages can
 * show the same totals as a chart, and each view is filled only by a search made while it is
 * chosen. The page around them prepares a sub-page when it is opened and sends print and export to
 * the one in front.
 */
#include "accounts/ConsumptionAnalysis.h"

#include "datalayer/Clock.h"
#include "engine/accounts/AccountQueries.h"
#include "ui/Buttons.h"
#include "ui/Charts.h"
#include "ui/CodeCombo.h"
#include "ui/DateMenu.h"
#include "ui/Grid.h"
#include "ui/Look.h"
#include "ui/QueryWindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

using namespace acct;

namespace {

// The part after the semicolon is for negative amounts and puts the minus before the currency
// sign.
const QString kMoney = QStringLiteral("￥,0.00;-￥,0.00");

// The footer caption is passed as UTF-8 bytes because the callers use plain literals holding
// Chinese text.
GridColumn counted(const char* field, const char* caption, const char* footer, int width) {
    GridColumn c = cols::text(field, caption, width, true);
    c.footerCaption = QString::fromUtf8(footer);
    return c;
}

// The field names are the same for totals and breakdown; only the quantity's format differs. The
// region totals show it in the money format, while both breakdowns and the type totals use the
// quantity column.
QList<GridColumn> figureColumns(bool quantityAsMoney) {
    return {quantityAsMoney ? cols::money("xssl", "消费数量", kMoney, true, 90) : cols::quantity("xssl", "消费数量"),
            cols::money("xsje", "消费金额", kMoney, true, 100), cols::money("xslr", "利润", kMoney, true, 100)};
}

}  // namespace

// One class serves both groupings: byRegion_ picks the captions here and the queries later, while
// the group name arrives in the field khtype either way.
GroupAnalysisTab::GroupAnalysisTab(bool byRegion, QWidget* parent) : QWidget(parent), byRegion_(byRegion) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    period = new PeriodBar(
        QStringLiteral("查询时间："), [this] { search(); }, this);
    period->btnSearch->setText(QStringLiteral("统计"));
    comGroup = new QComboBox(this);
    comGroup->setMinimumWidth(120);
    rBg = new QRadioButton(QStringLiteral("表格显示"), this);
    rTx = new QRadioButton(QStringLiteral("图形显示"), this);
    rBg->setChecked(true);
    // The insertions leave the row as caption, group box, search button, table button, chart
    // button. Each position is looked up from its neighbour, so the order of these steps matters.
    int at = period->row->indexOf(period->btnSearch);
    for (QWidget* w : std::initializer_list<QWidget*>{
             new QLabel(byRegion ? QStringLiteral("所属地区：") : QStringLiteral("客户类型："), this), comGroup})
        period->row->insertWidget(at++, w);
    period->row->insertWidget(period->row->indexOf(period->btnSearch) + 1, rBg);
    period->row->insertWidget(period->row->indexOf(rBg) + 1, rTx);
    page->addWidget(period);

    auto* views = new QStackedWidget(this);
    // prepare() casts this panel's parent to the stacked widget, so the panel must stay a direct
    // page of it.
    RzPanel_Tjb = new QWidget(views);
    auto* tables = new QVBoxLayout(RzPanel_Tjb);
    tables->setContentsMargins(0, 0, 0, 0);
    totals = new Grid(RzPanel_Tjb);
    totals->setColumns(QList<GridColumn>{counted("khtype", byRegion ? "客户所属地区" : "客户类型", "数量：", 140)} +
                       figureColumns(byRegion));
    tables->addWidget(totals, 1);
    lkhxx = new QLabel(RzPanel_Tjb);
    look::inform(lkhxx);
    tables->addWidget(lkhxx);
    breakdown = new Grid(RzPanel_Tjb);
    breakdown->setColumns(QList<GridColumn>{counted("kh_name", "客户名称", byRegion ? "数量：" : "客户数量：", 160)} +
                          figureColumns(false));
    tables->addWidget(breakdown, 1);
    views->addWidget(RzPanel_Tjb);

    RzPanel_Tjt = new QWidget(views);
    auto* charts = new QVBoxLayout(RzPanel_Tjt);
    charts->setContentsMargins(0, 0, 0, 0);
    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("显示内容："), RzPanel_Tjt));
    comNr = new QComboBox(RzPanel_Tjt);
    comNr->addItems(
        {QStringLiteral("按销售金额显示"), QStringLiteral("按销售数量显示"), QStringLiteral("按销售利润显示")});
    choice->addWidget(comNr);
    choice->addStretch();
    charts->addLayout(choice);
    chart = new Chart(RzPanel_Tjt);
    charts->addWidget(chart, 1);
    views->addWidget(RzPanel_Tjt);
    page->addWidget(views, 1);

    connect(totals, &Grid::currentRowChanged, this, [this](int) { showBreakdown(); });
    // Connected after the entries were added, so filling the box draws nothing. A change of figure
    // redraws from the rows already held, without a new query.
    connect(comNr, &QComboBox::currentIndexChanged, this, [this] { drawChart(); });
    // One connection covers both directions, because the two buttons exclude each other and this
    // one toggles either way. The search is needed after a switch, since the view just opened may
    // still hold an older result.
    connect(rBg, &QRadioButton::toggled, this, [this, views](bool table) {
        views->setCurrentWidget(table ? RzPanel_Tjb : RzPanel_Tjt);
        search();
    });
}

// Sets the page back to this month, all groups and the table, then searches. It is called each
// time the page is opened, so earlier choices are not kept.
void GroupAnalysisTab::prepare() {
    period->setPeriod(DatePeriod::ThisMonth);
    // Keeps setChecked() below from starting a search of its own when the chart was showing.
    const QSignalBlocker quiet(rBg);
    fillCxComboBoxSn(comGroup, customerGroupNames(byRegion_),
                     byRegion_ ? QStringLiteral("z_name") : QStringLiteral("kt_name"),
                     byRegion_ ? QStringLiteral("所有地区") : QStringLiteral("所有类型"),
                     byRegion_ ? QStringLiteral("z_sn") : QStringLiteral("kt_sn"));
    comGroup->setCurrentIndex(0);
    rBg->setChecked(true);
    // The blocked toggle would have switched the view, so it is done by hand here.
    static_cast<QStackedWidget*>(RzPanel_Tjb->parentWidget())->setCurrentWidget(RzPanel_Tjb);
    search();
}

// Fills only the view that is chosen: in chart mode the rows go to chartRows_ and the table keeps
// its last result. An index of -1, a box without a selection, counts as every group too.
void GroupAnalysisTab::search() {
    // The first entry stands for every group.
    const QString group = comGroup->currentIndex() <= 0 ? QString(QLatin1String("")) : comGroup->currentText();
    const Rows rows = customerGroupTotals(byRegion_, group, period->fromText(), period->toEndText());
    if (rTx->isChecked()) {
        chartRows_ = rows;
        return drawChart();
    }
    totals->setRows(rows);
    // Called directly, so the breakdown is renewed even if the same row stays current and no row
    // change is reported.
    showBreakdown();
}

// Reads the customers of the group in the current row. With no row, as after a search that found
// nothing, the caption and the lower grid are emptied so that no older group stays in view. The
// dates come from the period bar at the moment of the call.
void GroupAnalysisTab::showBreakdown() {
    const int row = totals->currentRow();
    if (row < 0) {
        lkhxx->clear();
        breakdown->clear();
        return;
    }
    const QString name = totals->text(row, QStringLiteral("khtype"));
    lkhxx->setText(QStringLiteral("[") + name +
                   (byRegion_ ? QStringLiteral("]地区客户的详细消费") : QStringLiteral("]类型客户的详细消费")));
    breakdown->setRows(customerGroupBreakdown(byRegion_, name, period->fromText(), period->toEndText()));
}

void GroupAnalysisTab::drawChart() {
    // The order must match the entries of comNr: amount, quantity, profit. Entry 1 draws xssl, for
    // example; with nothing selected the index -1 is raised to 0 and the amount is drawn.
    static const char* const kFigures[] = {"xsje", "xssl", "xslr"};
    // Without this, each redraw would add its bars to those of the figure drawn before.
    chart->clearSeries();
    chart->setLegendVisible(false);
    chart->setLeftAxisTitle(comNr->currentText());
    chart->addSeries(Chart::Bar, chartRows_, QStringLiteral("khtype"),
                     QLatin1String(kFigures[qBound(0, comNr->currentIndex(), 2)]), comNr->currentText());
}

void GroupAnalysisTab::print() {
    // In the chart view too: the rows of the last table search.
    totals->printList(QStringLiteral("按客户类型/地区统计"),
                      {QStringLiteral("统计日期：") + period->fromText() + QStringLiteral(" 至 ") + period->toText(),
                       QStringLiteral("打印日期：") + Clock::nowText()});
}

ChurnTab::ChurnTab(QWidget* parent) : QWidget(parent) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("查询最近："), this));
    tlsts = new QLineEdit(QStringLiteral("60"), this);
    tlsts->setMaxLength(4);
    // Limits the box to 0 to 9999. With a validator set, Enter is reported only for acceptable
    // input, so an empty box is searched through the button alone.
    tlsts->setValidator(new QIntValidator(0, 9999, tlsts));
    tlsts->setMaximumWidth(70);
    row->addWidget(tlsts);
    row->addWidget(new QLabel(QStringLiteral("天 没有业务往来的客户"), this));
    btnSearch63 = plainButton(QStringLiteral("统计"), this);
    row->addWidget(btnSearch63);
    row->addStretch();
    page->addLayout(row);
    customers = new Grid(this);
    // The hidden kh_sn is not for the user: showRows() takes it from the current row to read that
    // customer's documents.
    customers->setColumns({counted("kh_name", "客户名称", "数量：", 150), cols::text("kh_lxr", "联系人", 80),
                           cols::text("kh_tele", "联系电话", 110), cols::text("kt_name", "客户类型", 90),
                           cols::text("z_name", "所属地区", 90), cols::quantity("xssl", "历史消费总数量"),
                           cols::money("xsje", "历史消费总金额", kMoney, true, 110),
                           cols::money("xslr", "历史销售利润总金额", kMoney, true, 130), cols::hidden("kh_sn")});
    page->addWidget(customers, 1);
    lMsg = new QLabel(QStringLiteral("客户：历史消费清单"), this);
    look::inform(lMsg);
    page->addWidget(lMsg);
    rows = new Grid(this);
    rows->setColumns({counted("gl_djh", "单据号", "单据合计：", 130), cols::text("gl_kdrq", "开单日期", 140),
                      cols::text("g_sn", "商品编号", 100), cols::text("g_name", "商品名称", 160),
                      cols::text("dw_name", "单位", 50), cols::text("gg_name", "主演主唱", 100),
                      cols::text("color_name", "导演", 80), cols::money("gl_dj", "单价", kMoney, false, 80),
                      cols::quantity("gl_sl"), cols::money("gl_zje", "总金额", kMoney, true, 90)});
    page->addWidget(rows, 1);
    connect(btnSearch63, &QPushButton::clicked, this, [this] { search(); });
    connect(tlsts, &QLineEdit::returnPressed, this, [this] { search(); });
    connect(customers, &Grid::currentRowChanged, this, [this](int) { showRows(); });
}

// An empty box counts as 0 days: every customer with a sale or return before today.
int ChurnTab::days() const { return tlsts->text().trimmed().toInt(); }

// The explicit showRows() renews the lower grid even if the current row's number does not change.
void ChurnTab::search() {
    customers->setRows(customerChurn(days()));
    showRows();
}

// Lists the past sales of the current customer, found by the hidden kh_sn and not by the name
// shown. The number of days goes into this query as well as into the one for the customers. With
// no customer the caption returns to its neutral text and the grid is emptied.
void ChurnTab::showRows() {
    const int row = customers->currentRow();
    if (row < 0) {
        lMsg->setText(QStringLiteral("客户：历史消费清单"));
        rows->clear();
        return;
    }
    lMsg->setText(QStringLiteral("客户：") + customers->text(row, QStringLiteral("kh_name")) +
                  QStringLiteral(" 历史消费清单"));
    rows->setRows(customerChurnRows(customers->text(row, QStringLiteral("kh_sn")), days()));
}

// Prints the customers only, with numbered rows; the documents of the current one are left out.
void ChurnTab::print() {
    customers->printList(
        QStringLiteral("客户流失分析"),
        {QStringLiteral("最近") + tlsts->text().trimmed() + QStringLiteral("天没有发生业务往来的客户信息清单"),
         QStringLiteral("打印时间：") + Clock::nowText()},
        true);
}

ConsumptionAnalysisPage::ConsumptionAnalysisPage(QWidget* parent) : QWidget(parent) {
    auto* page = new QVBoxLayout(this);
    look::windowMargins(page);
    auto* tools = new QHBoxLayout;
    btn_Prin6 = plainButton(QStringLiteral("打印"), this);
    btn_Export6 = plainButton(QStringLiteral("导出"), this);
    btn_Exit6 = plainButton(QStringLiteral("退出"), this);
    for (QPushButton* b : {btn_Export6, btn_Prin6, btn_Exit6}) tools->addWidget(b);
    tools->addStretch();
    auto* strip = new QVBoxLayout;
    strip->addLayout(tools);
    page->addWidget(look::toolStrip(this, strip));
    cxPage6 = new QTabWidget(this);
    cxTab61 = new GroupAnalysisTab(false, cxPage6);
    cxTab62 = new GroupAnalysisTab(true, cxPage6);
    cxTab63 = new ChurnTab(cxPage6);
    cxPage6->addTab(cxTab61, QStringLiteral("按客户类型统计"));
    cxPage6->addTab(cxTab62, QStringLiteral("按所属地区统计"));
    cxPage6->addTab(cxTab63, QStringLiteral("客户流失分析"));
    page->addWidget(cxPage6, 1);
    // Connected after the tabs were added, so building the page does not run subPageChanged().
    connect(cxPage6, &QTabWidget::currentChanged, this, [this](int index) { subPageChanged(index); });
    // The cast holds because the sub-pages other than the churn one are both GroupAnalysisTab. A
    // sub-page of another type would need its own branch here and in the export below.
    connect(btn_Prin6, &QPushButton::clicked, this, [this] {
        if (cxPage6->currentWidget() == cxTab63) return cxTab63->print();
        static_cast<GroupAnalysisTab*>(cxPage6->currentWidget())->print();
    });
    // The upper grid is exported whatever is in view; with the chart showing, that is the table's
    // last result.
    connect(btn_Export6, &QPushButton::clicked, this, [this] {
        QWidget* tab = cxPage6->currentWidget();
        Grid* upper = tab == cxTab63 ? cxTab63->customers : static_cast<GroupAnalysisTab*>(tab)->totals;
        upper->exportWithDialog();
    });
}

// Brings up the first sub-page and searches it. The other two are not read here but when they are
// opened, which spares their queries until then.
void ConsumptionAnalysisPage::prepare() {
    {
        const QSignalBlocker quiet(cxPage6);
        cxPage6->setCurrentWidget(cxTab61);
    }
    cxTab61->prepare();
}

// Opening the region page resets and searches it, and opening the churn page goes back to 60 days.
// The type page has no branch: coming back to it keeps its choices and rows, and only prepare()
// resets it.
void ConsumptionAnalysisPage::subPageChanged(int index) {
    QWidget* tab = cxPage6->widget(index);
    if (tab == cxTab62) {
        cxTab62->prepare();
    } else if (tab == cxTab63) {
        cxTab63->tlsts->setText(QStringLiteral("60"));
        cxTab63->search();
    }
}

}  // namespace jxc

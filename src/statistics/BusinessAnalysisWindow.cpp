/*
 * Shows the business figures of a period on three pages: an overview of labelled totals, an
 * analysis by day and one by month. The constructor builds the pages, enterPage resets a page's
 * choices as it is entered, and search leads to runPage, which fetches the figures for the page
 * and shows them. The table in sections() drives the overview: its names key the links, the value
 * labels, the texts of the figures and the variables of the printed report. Day and month rows go
 * into a grid and, if the chart is chosen, into a chart as well.
 */
#include "statistics/BusinessAnalysisWindow.h"

#include "datalayer/Clock.h"
#include "datalayer/LoginState.h"
#include "engine/statistics/BusinessAnalysis.h"
#include "ui/Buttons.h"
#include "ui/Charts.h"
#include "ui/CodeCombo.h"
#include "ui/Look.h"
#include "ui/Openers.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

using namespace statcols;

namespace {

// One box of the overview. The link name decides in openLink which window opens; each figure's
// label name is the key under which its value is looked up and printed.
struct Section {
    const char* link;
    const char* caption;
    QList<QPair<const char*, const char*>> figures;  // label name, caption
};

// The label names must be unique across all sections, because they share the one map figures. A
// name must also match a key of the figures' texts, or its label stays empty. The order here is
// the order on screen, and the list is built once, on first use.
const QList<Section>& sections() {
    static const QList<Section> s = {
        {"cgqk",
         "采购情况",
         {{"cgds", "采购单数："},
          {"cgsl", "采购数量："},
          {"cgje", "采购金额："},
          {"cgthds", "退货单数："},
          {"cgthsl", "退货数量："},
          {"cgthje", "退货金额："},
          {"cgzsl", "合计总数量："},
          {"cgzje", "合计总金额："}}},
        {"xsqk",
         "销售情况",
         {{"xsds", "销售单数："},
          {"xssl", "销售数量："},
          {"xsje", "销售金额："},
          {"xsthds", "退货单数："},
          {"xsthsl", "退货数量："},
          {"xsthje", "退货金额："},
          {"xszsl", "合计总数量："},
          {"xszje", "合计总金额："}}},
        {"kcdbqk", "库存调拨情况", {{"djzs", "单据总数："}, {"dczl", "调出总量："}, {"drzl", "调入总量："}}},
        {"bsbyqk",
         "报损报溢情况",
         {{"bsds", "报损单数："},
          {"bssl", "报损数量："},
          {"bsje", "报损金额："},
          {"byds", "报溢单数："},
          {"bysl", "报溢数量："},
          {"byje", "报溢金额："}}},
        {"kczk", "库存状况", {{"kczl", "库存总量："}, {"kczj", "库存总价："}}},
        {"fkskqk",
         "付款收款情况",
         {{"ghsds", "向供货商付款单数："},
          {"yfghs", "应付供货商："},
          {"sfghs", "实付供货商："},
          {"khds", "向客户收款单数："},
          {"yskh", "应收客户："},
          {"sskh", "实收客户："}}},
        {"cwfx", "财务分析", {{"xscb", "销售成本："}, {"xslr", "销售利润："}, {"xsmll", "销售毛利率："}}},
    };
    return s;
}

QSpinBox* spin(int from, int to, QWidget* parent) {
    auto* s = new QSpinBox(parent);
    s->setRange(from, to);
    return s;
}

// Qt counts the days from 1 for Monday to 7 for Sunday, so Wednesday is 3 and takes names[2], 星期三.
// The date must be valid, since an invalid one gives day 0 and an index before the array.
QString weekday(const QDate& d) {
    static const char* const names[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
    return QString::fromUtf8(names[d.dayOfWeek() - 1]) + QLatin1Char(' ');
}

// A table or its chart, switched by two choices.
QStackedWidget* tableOrChart(QWidget* parent, Grid* table, ChartPage* chart) {
    // The order of adding fixes the indexes used elsewhere: 0 is the table, 1 the chart.
    auto* stack = new QStackedWidget(parent);
    stack->addWidget(table);
    stack->addWidget(chart);
    return stack;
}

}  // namespace

BusinessAnalysisWindow::BusinessAnalysisWindow(QWidget* parent)
    : StatisticsWindow(parent, QStringLiteral("统计时间：")) {
    setWindowTitle(QStringLiteral("营业分析"));
    QHBoxLayout* row = period->row;
    // Inserts before the last item of the period row, so that item stays at the end and the
    // widgets appear in the order they are added.
    const auto add = [&](QWidget* w) { row->insertWidget(row->count() - 1, w); };
    add(new QLabel(QStringLiteral("仓库："), this));
    comCk = new CodeCombo(this);
    add(comCk);
    btnSearch11 = plainButton(QStringLiteral("今日统计(F3)"), this);
    add(btnSearch11);
    // activated is emitted for a choice by the user, not when the code sets the box. The warehouse
    // is used by the overview's figures alone, so the other pages are not recalculated.
    connect(comCk, &QComboBox::activated, this, [this] {
        if (!activating_ && cxPage->currentIndex() == Overview) search();
    });
    connect(btnSearch11, &QPushButton::clicked, this, [this] { todayFigures(); });
    // The key belongs to the window as a whole, so the handler itself limits it to the overview.
    bindKey(Qt::Key_F3, [this] {
        if (cxPage->currentIndex() == Overview) todayFigures();
    });

    // 综合分析: the report panel, seven sections each headed by its link.
    auto* scroll = new QScrollArea(cxPage);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* panel = new QWidget(scroll);
    auto* panelLayout = new QVBoxLayout(panel);
    // The heading in a box of its own, drawn as the sections are in every skin.
    auto* heading = new QGroupBox(panel);
    auto* headingLayout = new QVBoxLayout(heading);
    auto* title = new QLabel(QStringLiteral("营业分析"), heading);
    title->setAlignment(Qt::AlignCenter);
    look::emphasise(title);
    headingLayout->addWidget(title);
    auto* head = new QHBoxLayout;
    date1 = new QLabel(heading);
    date2 = new QLabel(heading);
    date3 = new QLabel(heading);
    week = new QLabel(heading);
    head->addWidget(new QLabel(QStringLiteral("统计时间："), heading));
    head->addWidget(date1);
    head->addWidget(new QLabel(QStringLiteral("至"), heading));
    head->addWidget(date2);
    head->addStretch();
    head->addWidget(new QLabel(QStringLiteral("当前时间："), heading));
    head->addWidget(date3);
    head->addWidget(week);
    headingLayout->addLayout(head);
    panelLayout->addWidget(heading);
    auto* sectionsGrid = new QGridLayout;
    int at = 0;
    for (const Section& s : sections()) {
        auto* box = new QGroupBox(panel);
        auto* boxLayout = new QGridLayout(box);
        auto* link = plainButton(QString::fromUtf8(s.caption), box);
        link->setFlat(true);
        look::inform(link);
        links.insert(QLatin1String(s.link), link);
        // The name is captured as its own QString, because the lambda runs long after the loop has
        // ended.
        connect(link, &QPushButton::clicked, this, [this, name = QString::fromLatin1(s.link)] { openLink(name); });
        // The link spans all six columns: three figures side by side, each with a caption and a
        // value.
        boxLayout->addWidget(link, 0, 0, 1, 6, Qt::AlignLeft);
        int i = 0;
        for (const auto& f : s.figures) {
            auto* value = new QLabel(box);
            look::emphasise(value);
            figures.insert(QLatin1String(f.first), value);
            // Row 0 holds the link, so figures start in row 1, three to a row and two columns
            // each. For i = 4 the row is 1 + 4 / 3 = 2, the caption goes to column (4 % 3) * 2 = 2
            // and the value to column 3.
            boxLayout->addWidget(new QLabel(QString::fromUtf8(f.second), box), 1 + i / 3, (i % 3) * 2, Qt::AlignRight);
            boxLayout->addWidget(value, 1 + i / 3, (i % 3) * 2 + 1);
            ++i;
        }
        // Boxes stand two to a row: the third section, with at = 2, comes to row 1, column 0.
        sectionsGrid->addWidget(box, at / 2, at % 2);
        ++at;
    }
    panelLayout->addLayout(sectionsGrid);
    panelLayout->addStretch();
    scroll->setWidget(panel);
    addPage(scroll, QStringLiteral("综合分析"));

    // 按日分析.
    auto* dailyTab = new QWidget(cxPage);
    auto* dl = new QVBoxLayout(dailyTab);
    auto* dchoice = new QHBoxLayout;
    rBg2 = new QRadioButton(QStringLiteral("表格显示"), dailyTab);
    rTb2 = new QRadioButton(QStringLiteral("图表显示"), dailyTab);
    cxGrid1 = new Grid(dailyTab);
    cxGrid1->setColumns({counted("yy_rq", "日期", "记录数："), quantity("yy_cgsl", "采购数量"),
                         money("yy_cgje", "采购金额"), quantity("yy_xssl", "销售数量"), money("yy_xsje", "销售金额"),
                         money("yy_xscb", "销售成本"), money("yy_xslr", "销售利润"), number("lrl", "毛利率(%)"),
                         cols::hidden("id"), cols::hidden("a_name")});
    dailyChart = new ChartPage(false, true, dailyTab);
    dailyChart->everyCategory = true;
    daily = tableOrChart(dailyTab, cxGrid1, dailyChart);
    // 按月分析.
    auto* monthlyTab = new QWidget(cxPage);
    auto* ml = new QVBoxLayout(monthlyTab);
    auto* mchoice = new QHBoxLayout;
    mchoice->addWidget(new QLabel(QStringLiteral("统计月份："), monthlyTab));
    nian1 = spin(1900, 2100, monthlyTab);
    yue1 = spin(1, 12, monthlyTab);
    nian2 = spin(1900, 2100, monthlyTab);
    yue2 = spin(1, 12, monthlyTab);
    mchoice->addWidget(nian1);
    mchoice->addWidget(new QLabel(QStringLiteral("年"), monthlyTab));
    mchoice->addWidget(yue1);
    mchoice->addWidget(new QLabel(QStringLiteral("月 至"), monthlyTab));
    mchoice->addWidget(nian2);
    mchoice->addWidget(new QLabel(QStringLiteral("年"), monthlyTab));
    mchoice->addWidget(yue2);
    mchoice->addWidget(new QLabel(QStringLiteral("月"), monthlyTab));
    auto* btnSearch3 = plainButton(QStringLiteral("统计(F2)"), monthlyTab);
    mchoice->addWidget(btnSearch3);
    connect(btnSearch3, &QPushButton::clicked, this, [this] { search(); });
    rBg3 = new QRadioButton(QStringLiteral("表格显示"), monthlyTab);
    rTb3 = new QRadioButton(QStringLiteral("图表显示"), monthlyTab);
    cxGrid2 = new Grid(monthlyTab);
    // The count stands once, after its caption under 统计月份.
    cxGrid2->setColumns({counted("js_rq", "统计月份", "记录数："), quantity("sl", "库存数量", false),
                         money("zje", "库存总金额", false),
                         quantity("cgsl", "采购数量"), money("cgje", "采购金额"), quantity("xssl", "销售数量"),
                         money("xsje", "销售金额"), money("xscb", "销售成本"), money("xslr", "销售利润"),
                         number("lrl", "毛利率(%)")});
    monthlyChart = new ChartPage(false, true, monthlyTab);
    monthlyChart->everyCategory = true;
    monthly = tableOrChart(monthlyTab, cxGrid2, monthlyChart);
    // Ties a pair of choices to a stack; the group makes the two buttons exclude each other. Going
    // to the chart needs a search, since runPage fills a chart only while its button is checked.
    // Going back to the table needs none, because the grid is filled on every run. clicked does
    // not fire for setChecked, so code that checks a button must also set the page of the stack.
    const auto choices = [this](QHBoxLayout* r, QRadioButton* table, QRadioButton* chart, QStackedWidget* stack) {
        auto* group = new QButtonGroup(stack);
        group->addButton(table);
        group->addButton(chart);
        r->addWidget(table);
        r->addWidget(chart);
        r->addStretch();
        connect(table, &QRadioButton::clicked, this, [stack] { stack->setCurrentIndex(0); });
        connect(chart, &QRadioButton::clicked, this, [this, stack] {
            stack->setCurrentIndex(1);
            search();
        });
    };
    choices(dchoice, rBg2, rTb2, daily);
    choices(mchoice, rBg3, rTb3, monthly);
    dl->addLayout(dchoice);
    dl->addWidget(daily, 1);
    ml->addLayout(mchoice);
    ml->addWidget(monthly, 1);
    addPage(dailyTab, QStringLiteral("按日分析"), cxGrid1, QStringLiteral("tjyyfxmr"));
    addPage(monthlyTab, QStringLiteral("按月分析"), cxGrid2, QStringLiteral("tjyyfxmy"));
    // The day rows keep their own period, set to this month as the tab is entered; the months
    // have their own choice.
    period2 = addPagePeriod(Daily);
    period2->btnSearch->setText(QStringLiteral("统计(F2)"));
    noPeriod(Monthly);
    // Another choice on the chart page runs the search again, which draws the chart anew with the
    // chosen content.
    connect(dailyChart, &ChartPage::choiceChanged, this, [this] { search(); });
    connect(monthlyChart, &ChartPage::choiceChanged, this, [this] { search(); });
    addExportItem(cxGrid1);
    // enterPage does this on later changes of the page; here it is set for the page shown at the
    // start.
    btn_Export->setVisible(cxPage->currentIndex() != Overview);
}

void BusinessAnalysisWindow::resetFilters() { fillAllWarehouses(comCk); }

// Entering a page puts its choices back: the day and month pages return to their tables, and the
// months span January to December of the current year. The stack index is set beside the button,
// because checking a button in code does not switch the stack.
void BusinessAnalysisWindow::enterPage(int index) {
    btn_Export->setVisible(index != Overview);  // the overview prints, it has no list to export
    const QDate today = Clock::today();
    if (index == Daily) {
        rBg2->setChecked(true);
        daily->setCurrentIndex(0);
    } else if (index == Monthly) {
        nian1->setValue(today.year());
        nian2->setValue(today.year());
        yue1->setValue(1);
        yue2->setValue(12);
        rBg3->setChecked(true);
        monthly->setCurrentIndex(0);
    }
}

// Sets the window's period to today at both ends before searching, so the overview covers just
// this day and the period fields show it.
void BusinessAnalysisWindow::todayFigures() {
    period->setRange(Clock::today(), Clock::today());
    search();
}

// Fetches and shows the data of one page; an index other than Overview and Daily is handled as the
// month page.
void BusinessAnalysisWindow::runPage(int index) {
    if (index == Overview) {
        // The period, the time of calculation and the weekday are written into labels together
        // with the figures. preparePrint reads these labels, so a printout shows the state of the
        // last run, even if the period fields were changed since.
        date1->setText(period->fromText());
        date2->setText(period->toText());
        date3->setText(Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        week->setText(weekday(Clock::today()));
        shown_ = stats::businessFigures(periodValue(), chosenCode(comCk));
        const QMap<QString, QString> texts = shown_.texts();
        // The labels are filled by key; a key without a text gives an empty label, not the value
        // of an earlier run.
        for (auto it = figures.begin(); it != figures.end(); ++it) it.value()->setText(texts.value(it.key()));
    } else if (index == Daily) {
        const Rows rows = stats::dailyAnalysis(periodValue());
        cxGrid1->setRows(rows);
        // The chart gets the same rows as the grid, and only while it is chosen. Its content field
        // and the caption of that choice are taken from the chart page's own box.
        if (rTb2->isChecked())
            dailyChart->show(rows, QStringLiteral("yy_rq"), dailyChart->contentField(QStringLiteral("yy_")),
                             QStringLiteral("按日分析"), dailyChart->comNr->currentText());
    } else {
        // Takes its range from the four spin boxes of this page and not from the window's period,
        // which does not apply to months.
        const Rows rows = stats::monthlyAnalysis(stats::monthText(nian1->value(), yue1->value()),
                                                 stats::monthText(nian2->value(), yue2->value()));
        cxGrid2->setRows(rows);
        if (rTb3->isChecked())
            monthlyChart->show(rows, QStringLiteral("js_rq"), monthlyChart->contentField(), QStringLiteral("按月分析"),
                               monthlyChart->comNr->currentText());
    }
}

// The overview has no grid, so it loads a template of its own and fills it from the labels on
// screen; the other pages use the printing of the base class. False when the template cannot be
// loaded.
bool BusinessAnalysisWindow::preparePrint(Report& report) const {
    if (cxPage->currentIndex() != Overview) return StatisticsWindow::preparePrint(report);
    if (!report.load(QStringLiteral("tjyyfx"))) return false;
    report.setFitWide(true);
    report.setVariable(QStringLiteral("date1"), date1->text());
    report.setVariable(QStringLiteral("date2"), date2->text());
    report.setVariable(QStringLiteral("date3"), date3->text());
    report.setVariable(QStringLiteral("week"), week->text());
    // Each figure goes out under its label name, so the template has to use the same names as
    // sections().
    for (auto it = figures.cbegin(); it != figures.cend(); ++it) report.setVariable(it.key(), it.value()->text());
    report.setVariable(QStringLiteral("aName"), login().operatorName);
    return true;
}

// Puts the chosen months in place of dates, for the month page only. The month is padded to two
// digits: year 2024 and month 3 give 2024年 03月.
void BusinessAnalysisWindow::printVariables(int index, Report& report, ReportLines&) const {
    if (index != Monthly) return;
    const auto month = [](const QSpinBox* year, const QSpinBox* month) {
        return QStringLiteral("%1年 %2月").arg(year->value()).arg(month->value(), 2, 10, QLatin1Char('0'));
    };
    report.setVariable(QStringLiteral("date1"), month(nian1, yue1));
    report.setVariable(QStringLiteral("date2"), month(nian2, yue2));
}

// Opens the window that belongs to a section's link. Each link name in sections() needs a branch
// here, as an unknown name does nothing. Three open modal windows by their registered name, the
// other four go through the open functions.
void BusinessAnalysisWindow::openLink(const QString& name) {
    if (name == QLatin1String("cgqk"))
        WindowRegistry::showModal(QStringLiteral("TF_Spcgtj"));
    else if (name == QLatin1String("xsqk"))
        WindowRegistry::showModal(QStringLiteral("TF_Spxstj"));
    else if (name == QLatin1String("cwfx"))
        WindowRegistry::showModal(QStringLiteral("TF_Spxsph"));
    else if (name == QLatin1String("kcdbqk"))
        open::transferQuery();
    else if (name == QLatin1String("bsbyqk"))
        open::lossOverflowQuery();
    else if (name == QLatin1String("kczk"))
        open::stockMovements();
    else if (name == QLatin1String("fkskqk"))
        open::financialReport();
}

}  // namespace jxc

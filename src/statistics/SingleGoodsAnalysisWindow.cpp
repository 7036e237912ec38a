/*
 * Shows the figures of one goods as a table and as a line chart by day or by month. openFor hands
 * the goods to the window through showGoods, which only notes it; FormActivate reads the table and
 * makes it the current goods, and the chart is read when its tab is shown. Every reading of the
 * chart goes into local rows first, and the chart, period boxes and choice change only after it
 * succeeds. runQuery repeats the reading for whichever tab and choice are in view.
 */
#include "statistics/SingleGoodsAnalysisWindow.h"

#include "datalayer/Clock.h"
#include "engine/statistics/BusinessAnalysis.h"
#include "engine/statistics/SingleGoodsAnalysis.h"
#include "ui/Buttons.h"
#include "ui/Charts.h"
#include "ui/SearchProgress.h"
#include "ui/WindowRegistry.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

namespace {
// The range also binds values set by code: a spin box moves a value outside it to the nearer end.
QSpinBox* spin(int from, int to, QWidget* parent) {
    auto* s = new QSpinBox(parent);
    s->setRange(from, to);
    return s;
}
}  // namespace

SingleGoodsAnalysisWindow::SingleGoodsAnalysisWindow(QWidget* parent) : QueryWindow(parent, QString(), Exit) {
    setWindowTitle(QStringLiteral("单品分析"));
    resize(760, 520);
    QHBoxLayout* top = addFilterRow();
    top->addWidget(new QLabel(QStringLiteral("商品名称："), this));
    spmc = new QLabel(this);
    top->addWidget(spmc);
    top->addStretch();

    cxPage = new QTabWidget(queryPage);
    // The grid leaves the page's layout before it becomes a tab; the tab widget is added to that
    // layout at the end of the constructor.
    pageLayout->removeWidget(grid);
    cxPage->addTab(grid, QStringLiteral("表格显示"));
    // The field names say little about the contents here: ts_dj holds the year's total, ts_sl the
    // month's and ts_zje the day's.
    grid->setColumns(
        {cols::text("ts_note", "分析项目", 220),
         GridColumn(QStringLiteral("ts_dj"), QStringLiteral("全年合计"), GridColumn::Number, QStringLiteral("0.##")),
         GridColumn(QStringLiteral("ts_sl"), QStringLiteral("当月合计"), GridColumn::Number, QStringLiteral("0.##")),
         GridColumn(QStringLiteral("ts_zje"), QStringLiteral("当日合计"), GridColumn::Number, QStringLiteral("0.##")),
         cols::hidden("ts_dzl")});

    auto* chartTab = new QWidget(cxPage);
    auto* layout = new QVBoxLayout(chartTab);
    auto* choice = new QHBoxLayout;
    rRfx = new QRadioButton(QStringLiteral("按日分析"), chartTab);
    rYfx = new QRadioButton(QStringLiteral("按月分析"), chartTab);
    auto* group = new QButtonGroup(chartTab);
    group->addButton(rRfx);
    group->addButton(rYfx);
    choice->addWidget(rRfx);
    choice->addWidget(rYfx);
    RzPanel_Fx1 = new QWidget(chartTab);
    auto* days = new QHBoxLayout(RzPanel_Fx1);
    days->setContentsMargins(0, 0, 0, 0);
    days->addWidget(new QLabel(QStringLiteral("查询日期："), RzPanel_Fx1));
    tdate11 = new QDateEdit(RzPanel_Fx1);
    tdate12 = new QDateEdit(RzPanel_Fx1);
    for (QDateEdit* d : {tdate11, tdate12}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    days->addWidget(tdate11);
    days->addWidget(new QLabel(QStringLiteral("至"), RzPanel_Fx1));
    days->addWidget(tdate12);
    auto* btnSearch1 = plainButton(QStringLiteral("查询"), RzPanel_Fx1);
    days->addWidget(btnSearch1);
    RzPanel_Fx2 = new QWidget(chartTab);
    auto* months = new QHBoxLayout(RzPanel_Fx2);
    months->setContentsMargins(0, 0, 0, 0);
    months->addWidget(new QLabel(QStringLiteral("统计月份："), RzPanel_Fx2));
    nian1 = spin(1900, 2100, RzPanel_Fx2);
    yue1 = spin(1, 12, RzPanel_Fx2);
    nian2 = spin(1900, 2100, RzPanel_Fx2);
    yue2 = spin(1, 12, RzPanel_Fx2);
    for (QWidget* w :
         {static_cast<QWidget*>(nian1), static_cast<QWidget*>(new QLabel(QStringLiteral("年"), RzPanel_Fx2)),
          static_cast<QWidget*>(yue1), static_cast<QWidget*>(new QLabel(QStringLiteral("月 至"), RzPanel_Fx2)),
          static_cast<QWidget*>(nian2), static_cast<QWidget*>(new QLabel(QStringLiteral("年"), RzPanel_Fx2)),
          static_cast<QWidget*>(yue2), static_cast<QWidget*>(new QLabel(QStringLiteral("月"), RzPanel_Fx2))})
        months->addWidget(w);
    auto* btnSearch2 = plainButton(QStringLiteral("查询"), RzPanel_Fx2);
    months->addWidget(btnSearch2);
    choice->addWidget(RzPanel_Fx1);
    choice->addWidget(RzPanel_Fx2);
    // By day until a chart is read (the tab reads the month's days as it shows).
    rRfx->setChecked(true);
    // Which of the two panels is hidden also records the kind of chart shown, and keepChoice reads
    // it back. Exactly one has to be hidden at a time. isHidden serves there because it tells of
    // an explicit hide, even while the whole tab is out of view.
    RzPanel_Fx2->hide();
    choice->addStretch();
    layout->addLayout(choice);
    DBChart_Tjh = new Chart(chartTab);
    layout->addWidget(DBChart_Tjh, 1);
    cxPage->addTab(chartTab, QStringLiteral("图表显示"));
    pageLayout->addWidget(cxPage, 1);

    connect(btnSearch1, &QPushButton::clicked, this, [this] { showDaily(); });
    connect(btnSearch2, &QPushButton::clicked, this, [this] { showMonthly(); });
    // clicked is used and not toggled, so the setChecked calls made after a reading or by
    // keepChoice do not start another one.
    connect(rRfx, &QRadioButton::clicked, this, [this] { prepareChartTab(); });
    connect(rYfx, &QRadioButton::clicked, this, [this] {
        // A click on the month choice spans the whole current year, January to December, so months
        // still to come are within the period asked for.
        const int year = Clock::today().year();
        showMonthly(year, 1, year, 12);
    });
    // Connected after both tabs are added, so building the window reads nothing. Each move to the
    // chart tab reads the current month by day again, also when the months were shown there
    // before.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int index) {
        if (!preparing_ && index == 1) prepareChartTab();
    });
}

bool SingleGoodsAnalysisWindow::openFor(const QString& goodsSn, const QString& goodsName, QWidget* opener) {
    // No window is opened for an empty code or for the discount entry; false tells the caller so.
    if (goodsSn.isEmpty() || goodsSn == stats::kDiscountGoods) return false;
    WindowRegistry::open<SingleGoodsAnalysisWindow>(QStringLiteral("TF_Spxstj_Fx"), [&](SingleGoodsAnalysisWindow& w) {
        // The goods are only noted here; the reading waits for FormActivate.
        w.showGoods(goodsSn, goodsName);
        if (opener) JxcDialog::noteModalChild(opener, &w);
    });
    return true;
}

void SingleGoodsAnalysisWindow::showGoods(const QString& goodsSn, const QString& goodsName) {
    // Kept apart from goodsSn_, which stays with the goods on display until the new figures have
    // been read.
    nextSn_ = goodsSn;
    nextName_ = goodsName;
}

void SingleGoodsAnalysisWindow::FormActivate() {
    preparing_ = true;
    // Back to the table for each showing. currentChanged fires only on a change of tab, so this
    // also makes the next visit to the chart read it for the new goods.
    cxPage->setCurrentIndex(0);
    preparing_ = false;
    // The goods' name and its figures change together: a reading stopped on its progress leaves
    // the goods shown before.
    Rows rows;
    if (!searchWithProgress(this, [&] { rows = stats::singleGoodsAnalysis(nextSn_, Clock::today()); })) return;
    goodsSn_ = nextSn_;
    spmc->setText(nextName_);
    grid->setRows(rows);
}

// Works with goodsSn_, the goods whose figures are shown, and not with one that is only noted. The
// chart readings take their period from the boxes.
void SingleGoodsAnalysisWindow::runQuery() {
    if (cxPage->currentIndex() == 0)
        grid->setRows(stats::singleGoodsAnalysis(goodsSn_, Clock::today()));
    else if (rRfx->isChecked())
        showDaily();
    else
        showMonthly();
}

// Each chart is read with its progress and 取消 (a year of a goods' lines on a large shop); a stopped
// reading leaves the tab as it was, its period and choice too.
void SingleGoodsAnalysisWindow::prepareChartTab() {
    // From the first of the month to today: on 17 May that is 1 to 17 May, and on the first it is
    // a single day.
    const QDate today = Clock::today();
    showDaily(QDate(today.year(), today.month(), 1), today, true);
}

void SingleGoodsAnalysisWindow::showDaily() { showDaily(tdate11->date(), tdate12->date(), false); }

// chooseDays is true when the period comes from code and false when it comes from the date boxes.
// Only the first case has to bring the day panel forward and write the dates into the boxes.
void SingleGoodsAnalysisWindow::showDaily(const QDate& from, const QDate& to, bool chooseDays) {
    Rows rows;
    if (!searchWithProgress(this, [&] { rows = stats::singleGoodsDaily(goodsSn_, {from, to}); })) {
        keepChoice();
        return;
    }
    if (chooseDays) {
        RzPanel_Fx1->show();
        RzPanel_Fx2->hide();
        tdate11->setDate(from);
        tdate12->setDate(to);
        rRfx->setChecked(true);
    }
    // Both kinds of chart use this one widget, so the old line is removed before the new one is
    // added; otherwise the two would be drawn together.
    DBChart_Tjh->clearSeries();
    DBChart_Tjh->setLegendVisible(false);
    DBChart_Tjh->setTitle(QStringLiteral("按日分析"));
    DBChart_Tjh->addSeries(Chart::Line, rows, QStringLiteral("gl_kdrq"), QStringLiteral("sl"));
}

// A stopped reading leaves the choice with the chart shown (a click has checked its button).
void SingleGoodsAnalysisWindow::keepChoice() { (RzPanel_Fx2->isHidden() ? rRfx : rYfx)->setChecked(true); }

void SingleGoodsAnalysisWindow::showMonthly() {
    showMonthly(nian1->value(), yue1->value(), nian2->value(), yue2->value());
}

// Serves both the year set by a click on the choice and the period in the boxes. The values are
// written back in either case, which changes nothing when they came from the boxes.
void SingleGoodsAnalysisWindow::showMonthly(int fromYear, int fromMonth, int toYear, int toMonth) {
    Rows rows;
    if (!searchWithProgress(this, [&] {
            rows = stats::singleGoodsMonthly(goodsSn_, stats::monthText(fromYear, fromMonth),
                                             stats::monthText(toYear, toMonth));
        })) {
        // A click has already moved the choice to months, while the panels still belong to the
        // chart shown, so the choice is set back from them.
        keepChoice();
        return;
    }
    RzPanel_Fx1->hide();
    RzPanel_Fx2->show();
    nian1->setValue(fromYear);
    yue1->setValue(fromMonth);
    nian2->setValue(toYear);
    yue2->setValue(toMonth);
    rYfx->setChecked(true);
    DBChart_Tjh->clearSeries();
    DBChart_Tjh->setLegendVisible(false);
    DBChart_Tjh->setTitle(QStringLiteral("按月分析"));
    // The month rows carry their period in kdrq, where the day rows use gl_kdrq; both plot sl.
    DBChart_Tjh->addSeries(Chart::Line, rows, QStringLiteral("kdrq"), QStringLiteral("sl"));
}

}  // namespace jxc

/*
 * Builds the tabbed frame that statistics windows derive from, with the column helpers, chart page
 * and class box used in it. addPage appends a tab and one entry to each of three parallel lists:
 * period bar, printed grid and layout. A tab change swaps the visible period bar, may put it back
 * to this month, calls enterPage and then searches through runPage. activating_ holds those
 * searches back while the window is built and while FormActivate resets it. Printing and export
 * look up the shown tab in the same lists.
 */
#include "statistics/StatisticsWindow.h"

#include "datalayer/Clock.h"
#include "engine/masterdata/Lists.h"
#include "ui/Buttons.h"
#include "ui/Charts.h"
#include "ui/CodeCombo.h"
#include "ui/GoodsClassTree.h"
#include "ui/JxcDialog.h"
#include "ui/Look.h"
#include "ui/Report.h"
#include "ui/SearchProgress.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

namespace {
const QString kMoneyFormat = QStringLiteral("￥,0.00;-￥,0.00");
// More categories than this read as one 其他 in a chart.
constexpr int kChartCategories = 12;
}  // namespace

namespace statcols {
GridColumn money(const char* field, const char* caption, bool sum) {
    return cols::money(field, caption, kMoneyFormat, sum);
}
GridColumn documentAmount(const char* field, const char* caption, bool sum) {
    return cols::documentAmount(field, caption, kMoneyFormat, sum);
}
GridColumn quantity(const char* field, const char* caption, bool sum) { return cols::quantity(field, caption, sum); }
GridColumn number(const char* field, const char* caption) {
    return GridColumn(QLatin1String(field), QString::fromUtf8(caption), GridColumn::Number, QStringLiteral("0.##"));
}
GridColumn counted(const char* field, const char* caption, const char* footerCaption) {
    GridColumn c = cols::text(field, caption, 0, true);
    c.footerCaption = QString::fromUtf8(footerCaption);
    return c;
}

GridColumn countedNumber(const char* field, const char* caption, const char* footerCaption) {
    GridColumn c = cols::documentNumber(field, caption, true);
    c.footerCaption = QString::fromUtf8(footerCaption);
    return c;
}
}  // namespace statcols

// rZxt, rBzt and comNr stay null when their choice is not asked for, so contentField and show test
// them before use.
ChartPage::ChartPage(bool kindChoice, bool contentChoice, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    if (kindChoice) {
        rZxt = new QRadioButton(QStringLiteral("柱状显示"), this);
        rBzt = new QRadioButton(QStringLiteral("饼状显示"), this);
        rZxt->setChecked(true);
        auto* group = new QButtonGroup(this);
        group->addButton(rZxt);
        group->addButton(rBzt);
        row->addWidget(rZxt);
        row->addWidget(rBzt);
        // Listens to clicked because toggled fires on both buttons of the pair at each change and
        // would search twice.
        connect(rZxt, &QRadioButton::clicked, this, &ChartPage::choiceChanged);
        connect(rBzt, &QRadioButton::clicked, this, &ChartPage::choiceChanged);
    }
    if (contentChoice) {
        row->addWidget(new QLabel(QStringLiteral("显示内容："), this));
        comNr = new QComboBox(this);
        // contentField maps these entries by index, so their order must match it.
        comNr->addItems({QStringLiteral("销售金额"), QStringLiteral("销售数量"), QStringLiteral("销售利润")});
        row->addWidget(comNr);
        connect(comNr, &QComboBox::activated, this, &ChartPage::choiceChanged);
    }
    row->addStretch();
    layout->addLayout(row);
    chart = new Chart(this);
    layout->addWidget(chart, 1);
}

// Without a content list, or on its first entry, the field is xsje. With the prefix "yy_" and
// index 2 (销售利润) the result is yy_xslr.
QString ChartPage::contentField(const QString& prefix) const {
    const int i = comNr ? comNr->currentIndex() : 0;
    return prefix + (i == 1 ? QStringLiteral("xssl") : i == 2 ? QStringLiteral("xslr") : QStringLiteral("xsje"));
}

int ChartPage::categories() const { return everyCategory ? 0 : kChartCategories; }

void ChartPage::show(const Rows& rows, const QString& labelField, const QString& valueField, const QString& title,
                     const QString& axisTitle) {
    show(chartPoints(rows, labelField, valueField, categories()), title, axisTitle);
}

void ChartPage::show(const ChartPoints& points, const QString& title, const QString& axisTitle) {
    // The radio buttons, where present, win over alwaysPie.
    const bool pie = rBzt ? rBzt->isChecked() : alwaysPie;
    chart->clearSeries();
    chart->setTitle(title);
    chart->setLegendVisible(pie);
    chart->setLeftAxisTitle(axisTitle);
    Chart::Options o;
    o.percentMarks = true;
    chart->setOptions(o);
    chart->addSeries(pie ? Chart::Pie : Chart::Bar, points);
}

ClassBox::ClassBox(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    box = new QLineEdit(this);
    box->setReadOnly(true);
    box->setMinimumWidth(110);
    // QLineEdit has no clicked signal, so eventFilter watches the box for mouse releases.
    box->installEventFilter(this);
    row->addWidget(box);
    auto* pick = look::chooserButton(this);
    row->addWidget(pick);
    connect(pick, &QPushButton::clicked, this, &ClassBox::choose);
    reset();
}

// Changes code and caption together and emits nothing; chosen comes from choose, after the user
// confirms a class.
void ClassBox::setClass(const QString& sn, const QString& name) {
    classSn_ = sn;
    box->setText(name);
}

bool ClassBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == box && event->type() == QEvent::MouseButtonRelease) choose();
    return QWidget::eventFilter(watched, event);
}

void ClassBox::choose() {
    JxcDialog d(this);
    d.setWindowTitle(QStringLiteral("商品类别"));
    auto* layout = new QVBoxLayout(&d);
    auto* tree = new GoodsClassTree(&d);
    tree->reload();
    layout->addWidget(tree, 1);
    auto* ok = plainButton(QStringLiteral("确定"), &d);
    auto* exit = plainButton(QStringLiteral("退出"), &d);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    connect(exit, &QPushButton::clicked, &d, &QDialog::reject);
    connect(tree, &QTreeView::doubleClicked, &d, &QDialog::accept);
    d.resize(300, 400);
    // Leaving by 退出, or confirming with no node selected, keeps the earlier class and emits
    // nothing.
    if (d.exec() != QDialog::Accepted || !tree->currentIndex().isValid()) return;
    const QModelIndex at = tree->currentIndex();
    setClass(tree->classModel()->snAt(at), at.data(Qt::DisplayRole).toString());
    // A node without a code means every class; reset replaces the node's own caption with the
    // usual one.
    if (classSn_.isEmpty()) reset();
    emit chosen();
}

StatisticsWindow::StatisticsWindow(QWidget* parent, const QString& periodCaption) : QueryWindow(parent, periodCaption) {
    resize(980, 620);
    cxPage = new QTabWidget(queryPage);
    // Taken out of the base's layout so that the first addGridPage can put this grid in a tab.
    pageLayout->removeWidget(grid);
    grid->hide();  // until a tab takes it
    pageLayout->addWidget(cxPage, 1);
    shownPeriod_ = period;
    // The first tab added raises this too, during construction. No search runs then, but enterPage
    // is called, possibly before the window's later widgets exist.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int index) {
        PeriodBar* before = shownPeriod_;
        showPeriodOf(index);
        // Compares bars, not tabs: moving between two tabs that share a bar keeps its dates, while
        // arriving from a tab with another bar resets it.
        if (shownPeriod_ && shownPeriod_ != before && resetOnEntry_.contains(shownPeriod_))
            shownPeriod_->setPeriod(DatePeriod::ThisMonth);
        enterPage(index);
        if (!activating_) search();
    });
}

// The tab must have been added already, since periods_[index] writes to an existing entry.
PeriodBar* StatisticsWindow::addPagePeriod(int index, const QString& caption, bool resetOnEntry) {
    auto* bar = new PeriodBar(
        caption, [this] { search(); }, this);
    // Below the bars already there, in the strip above the tabs.
    int at = stripLayout->indexOf(period) + 1;
    while (at < stripLayout->count() && qobject_cast<PeriodBar*>(stripLayout->itemAt(at)->widget())) ++at;
    // With the window's period at position 0 and page bars at 1 and 2, the new bar goes in at 3.
    stripLayout->insertWidget(at, bar);
    bar->setPeriod(DatePeriod::ThisMonth);
    if (resetOnEntry) resetOnEntry_ << bar;
    periods_[index] = bar;
    showPeriodOf(cxPage->currentIndex());
    return bar;
}

// Copies the pointer held at this moment, so the other tab must get its bar first; a later change
// there is not followed.
void StatisticsWindow::sharePeriod(int index, int withIndex) {
    periods_[index] = periods_.value(withIndex);
    showPeriodOf(cxPage->currentIndex());
}

// periodOf returns this null entry as it is; the window's own period is no fallback for it.
void StatisticsWindow::noPeriod(int index) {
    periods_[index] = nullptr;
    showPeriodOf(cxPage->currentIndex());
}

// The fallback serves an index with no entry yet, as when the first addTab raises currentChanged
// before addPage has filled periods_.
PeriodBar* StatisticsWindow::periodOf(int index) const { return periods_.value(index, period); }

PeriodBar* StatisticsWindow::shownPeriod() const { return periodOf(cxPage->currentIndex()); }

// Leaves one bar visible, or none for a null period. Strip items that are not period bars are
// untouched.
void StatisticsWindow::showPeriodOf(int index) {
    shownPeriod_ = periodOf(index);
    for (int i = 0; i < stripLayout->count(); ++i)
        if (auto* bar = qobject_cast<PeriodBar*>(stripLayout->itemAt(i)->widget()))
            bar->setVisible(bar == shownPeriod_);
}

// The base's grid is reused only for the very first tab. If a chart comes first, it stays hidden
// and each grid page gets a new one.
Grid* StatisticsWindow::addGridPage(const QString& title, const QList<GridColumn>& columns, const QString& layout) {
    Grid* g = printed_.isEmpty() && cxPage->count() == 0 ? grid : new Grid(cxPage);
    g->setColumns(columns);
    addPage(g, title, g, layout);
    return g;
}

// A tab's index is also its index in the three lists, so tabs may only be appended; moving or
// removing one would break the match.
void StatisticsWindow::addPage(QWidget* page, const QString& title, Grid* printed, const QString& layout) {
    cxPage->addTab(page, title);
    periods_ << period;
    printed_ << printed;
    layouts_ << layout;
}

ChartPage* StatisticsWindow::addChartPage(const QString& title, bool kindChoice, bool contentChoice) {
    auto* page = new ChartPage(kindChoice, contentChoice, cxPage);
    addPage(page, title);
    connect(page, &ChartPage::choiceChanged, this, [this] { search(); });
    return page;
}

// A tab without a bar yields a default Period, so its runPage needs another source for its dates.
stats::Period StatisticsWindow::periodValue() const {
    const PeriodBar* bar = shownPeriod();
    return bar ? stats::Period{bar->from(), bar->to()} : stats::Period{};
}

Grid* StatisticsWindow::shownGrid() const { return printed_.value(cxPage->currentIndex()); }

void StatisticsWindow::FormActivate() {
    // The window's own lists and its first search under one progress: 取消 stops the opening whole.
    searchWithProgress(this, [this] {
        {
            // The guard clears the flag at the end of this inner block, even on an exception, so
            // it is off before the base's activation.
            activating_ = true;
            const auto activated = qScopeGuard([this] { activating_ = false; });
            resetFilters();
            cxPage->setCurrentIndex(0);
            // setCurrentIndex raises no signal when tab 0 is already current, so its bar is shown
            // here in any case.
            showPeriodOf(0);
        }
        QueryWindow::FormActivate();
    });
}

void StatisticsWindow::runQuery() { runPage(cxPage->currentIndex()); }

void StatisticsWindow::exportList() {
    if (Grid* g = shownGrid()) g->exportWithDialog();
}

// False for a tab without a grid or layout; date1 and date2 are set only when the tab has a period
// bar.
bool StatisticsWindow::preparePrint(Report& report) const {
    const int index = cxPage->currentIndex();
    const Grid* g = printed_.value(index);
    const QString layout = layouts_.value(index);
    if (!g || layout.isEmpty()) return false;
    if (!report.load(layout)) return false;
    if (const PeriodBar* bar = shownPeriod()) {
        report.setVariable(QStringLiteral("date1"), bar->fromText());
        report.setVariable(QStringLiteral("date2"), bar->toText());
    }
    // A wide list turns the page landscape rather than wrapping its columns.
    report.setFitWide(true);
    report.setVariable(QStringLiteral("printTime"), Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    report.setVariable(QStringLiteral("count"), QString::number(g->rowCount()));
    ReportLines lines = g->shownLines();
    // Receives the lines by reference and may reorder them, so it runs before setLines. count is
    // already set from the grid and does not follow changes made here.
    printVariables(index, report, lines);
    report.setLines(lines);
    return true;
}

void StatisticsWindow::printList() {
    Report report;
    if (!preparePrint(report)) return;
    report.preview();
}

void fillAllWarehouses(CodeCombo* box) {
    fillCxComboBoxSn(box, lists::warehouses(), QStringLiteral("ck_name"), QStringLiteral("所有仓库"),
                     QStringLiteral("ck_sn"));
    box->setCurrentIndex(0);
}

void addExportItem(Grid* grid, const QString& caption) {
    grid->contextMenu()->addAction(caption, grid, [grid] { grid->exportWithDialog(); });
}

QLineEdit* goodsBox(QWidget* parent, const std::function<void()>& search) {
    auto* box = new QLineEdit(parent);
    box->setPlaceholderText(QStringLiteral("回车键开始查询"));
    box->setMinimumWidth(150);
    // An empty function is left unconnected, since calling it would throw std::bad_function_call.
    if (search) QObject::connect(box, &QLineEdit::returnPressed, box, search);
    return box;
}

// The entry for all carries kExtraEntryCode, which is no real code, so callers get an empty string
// for it.
QString chosenCode(const CodeCombo* box) {
    const QString code = box->currentCode();
    return code == kExtraEntryCode ? QString() : code;
}

}  // namespace jxc

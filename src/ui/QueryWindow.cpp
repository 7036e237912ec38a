/*
 * Builds a query window's frame and carries its searches from the controls to the grid. The
 * constructor stacks tools, optional period bar and grid on one page; a derived window may add
 * buttons, filter rows and a chart afterwards. F2, opening, the bar's button and its date menu
 * lead to search(), which hands the virtual runQuery() to searchWithProgress. Export and print
 * work from the grid alone and run no query of their own.
 */
#include "ui/QueryWindow.h"

#include "datalayer/Clock.h"
#include "ui/Buttons.h"
#include "ui/Look.h"
#include "ui/SearchProgress.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace jxc {


PeriodBar::PeriodBar(const QString& captionText, std::function<void()> search, QWidget* parent) : QWidget(parent) {
    row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    caption = new QLabel(captionText, this);
    row->addWidget(caption);
    tdate1 = new QDateEdit(this);
    tdate2 = new QDateEdit(this);
    for (QDateEdit* d : {tdate1, tdate2}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    row->addWidget(tdate1);
    row->addWidget(new QLabel(QStringLiteral("至"), this));
    row->addWidget(tdate2);
    // window() is asked when a search starts, not here, so it finds the top window the bar stands
    // in by then.
    menu = new DateMenu(
        tdate1, tdate2, [this, search] { searchWithProgress(window(), search); }, this);
    btnMenu = look::menuButton(this, menu);
    row->addWidget(btnMenu);
    btnSearch = plainButton(QStringLiteral("查询(F2)"), this);
    row->addWidget(btnSearch);
    // The stretch ends the row: a widget appended later lands at the right edge, and one meant to
    // sit beside the button must be inserted before it.
    row->addStretch();
    connect(btnSearch, &QPushButton::clicked, this, [this, search] { searchWithProgress(window(), search); });
}

void PeriodBar::setPeriod(DatePeriod p) {
    const DateRange r = dateRange(p, Clock::today());
    setRange(r.from, r.to);
}

void PeriodBar::setRange(const QDate& from, const QDate& to) {
    tdate1->setDate(from);
    tdate2->setDate(to);
}

QDate PeriodBar::from() const { return tdate1->date(); }
QDate PeriodBar::to() const { return tdate2->date(); }
QString PeriodBar::fromText() const { return Clock::dateText(from()); }
QString PeriodBar::toText() const { return Clock::dateText(to()); }
// Compared as text, "2024-05-31 14:20:00" sorts after "2024-05-31" but before "2024-05-31
// 23:59:59", so this bound keeps the last day's entries.
QString PeriodBar::toEndText() const { return toText() + QStringLiteral(" 23:59:59"); }

QueryWindow::QueryWindow(QWidget* parent, const QString& periodCaption, unsigned tools) : JxcDialog(parent) {
    mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    queryPage = new QWidget(this);
    pageLayout = new QVBoxLayout(queryPage);
    look::windowMargins(pageLayout);
    stripLayout = new QVBoxLayout;
    toolbarLayout = new QHBoxLayout;
    // A tool not asked for leaves its pointer null, so later uses test it: Export | Exit is 5, and
    // btn_Prin stays nullptr.
    if (tools & Export) btn_Export = plainButton(QStringLiteral("导出"), this);
    if (tools & Print) btn_Prin = plainButton(QStringLiteral("打印"), this);
    if (tools & Exit) btn_Exit = plainButton(QStringLiteral("退出"), this);
    for (QPushButton* b : {btn_Export, btn_Prin, btn_Exit})
        if (b) toolbarLayout->addWidget(b);
    toolbarLayout->addStretch();
    stripLayout->addLayout(toolbarLayout);
    if (!periodCaption.isEmpty()) {
        period = new PeriodBar(periodCaption, [this] { search(); }, this);
        stripLayout->addWidget(period);
    }
    pageLayout->addWidget(look::toolStrip(queryPage, stripLayout));
    grid = new Grid(queryPage);
    pageLayout->addWidget(grid, 3);
    mainLayout->addWidget(queryPage, 1);
    resize(800, 560);

    if (btn_Export) connect(btn_Export, &QPushButton::clicked, this, [this] { exportList(); });
    if (btn_Prin) connect(btn_Prin, &QPushButton::clicked, this, [this] { printList(); });
    if (btn_Exit) connect(btn_Exit, &QPushButton::clicked, this, &QDialog::close);
    bindKey(Qt::Key_F2, [this] { search(); });
}

QPushButton* QueryWindow::addToolButton(const QString& text, std::function<void()> action) {
    auto* b = plainButton(text, this);
    // Feature buttons come first; the shared ones and the stretch follow.
    int at = 0;
    // The scan stops at the first shared button, or at the stretch, whose item has no widget.
    // Feature buttons thus keep the order they were added in: the first goes in at 0, the second
    // at 1.
    while (at < toolbarLayout->count() && toolbarLayout->itemAt(at)->widget() &&
           toolbarLayout->itemAt(at)->widget() != btn_Export && toolbarLayout->itemAt(at)->widget() != btn_Prin &&
           toolbarLayout->itemAt(at)->widget() != btn_Exit)
        ++at;
    toolbarLayout->insertWidget(at, b);
    connect(b, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    return b;
}

QHBoxLayout* QueryWindow::addFilterRow() {
    auto* r = new QHBoxLayout;
    stripLayout->addLayout(r);
    return r;
}

void QueryWindow::setChart(QWidget* chartWidget, int stretch) {
    chart = chartWidget;
    chart->setParent(queryPage);
    // The grid has stretch 3, so a chart with the default 1 gets about a quarter of the spare
    // height.
    pageLayout->addWidget(chart, stretch);
}

void QueryWindow::search() {
    searchWithProgress(this, [this] { runQuery(); });
}

void QueryWindow::FormActivate() {
    // The dates must be set before the search, as runQuery() may read them; each call replaces
    // dates picked by hand.
    if (period) period->setPeriod(initialPeriod());
    search();
    grid->view()->setFocus();
}

void QueryWindow::exportList() { grid->exportWithDialog(); }

void QueryWindow::printList() { grid->printList(listTitle()); }

}  // namespace jxc

/*
 * Builds one tab of an account window and runs its search: the controls end in runSearch(), which
 * announces the search and then calls the function handed to the constructor. The tab itself reads
 * no data; that function is expected to fill the grids. The views are pages of one stacked widget,
 * and shown() works out from the current page which grid the export button and keyword filter act
 * on. The filter sits on one grid at a time and is remembered, so that printing can lift it and
 * put it back.
 */
#include "accounts/AnalysisTab.h"

#include "ui/Buttons.h"
#include "ui/Grid.h"
#include "ui/Look.h"
#include "ui/QueryWindow.h"
#include "ui/Report.h"
#include "ui/SearchProgress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace jxc {

namespace {

// Moves the content into a new panel, so its parent becomes the panel; shown() recognises the
// list's view by that parent. `layout` may be null when nothing will be added under the content.
QWidget* panelWith(QWidget* parent, QWidget* content, QVBoxLayout** layout) {
    auto* panel = new QWidget(parent);
    auto* l = new QVBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    content->setParent(panel);
    l->addWidget(content, 1);
    if (layout) *layout = l;
    return panel;
}

}  // namespace

AnalysisTab::AnalysisTab(const QString& partnerCaption, std::function<void()> search, QWidget* parent, bool withList)
    : QWidget(parent), search_(search) {
    auto* page = new QVBoxLayout(this);
    look::windowMargins(page);
    auto* strip = new QVBoxLayout;
    auto* tools = tools_ = new QHBoxLayout;
    btn_Prin = plainButton(QStringLiteral("打印"), this);
    btn_Export = plainButton(QStringLiteral("导出"), this);
    btn_Exit = plainButton(QStringLiteral("退出"), this);
    for (QPushButton* b : {btn_Export, btn_Prin, btn_Exit}) tools->addWidget(b);
    tools->addStretch();
    strip->addLayout(tools);
    period = new PeriodBar(
        QStringLiteral("查询时间："), [this] { runSearch(); }, this);
    partnerBox = new QLineEdit(this);
    partnerBox->setPlaceholderText(QStringLiteral("回车键开始查询"));
    partnerBox->setMinimumWidth(140);
    connect(partnerBox, &QLineEdit::returnPressed, this, [this] { runSearch(); });
    int at = period->row->indexOf(period->btnSearch);
    // Inserting at the search button's index and counting up puts the caption and then the box
    // directly before that button.
    for (QWidget* w : std::initializer_list<QWidget*>{new QLabel(partnerCaption, this), partnerBox})
        period->row->insertWidget(at++, w);
    strip->addWidget(period);
    page->addWidget(look::toolStrip(this, strip));
    views_ = new QStackedWidget(this);
    summary = new Grid(this);
    // The summary has to be the first page: shown() and the 汇总表 button both find it as widget 0.
    views_->addWidget(panelWith(views_, summary, &summaryPanel));
    page->addWidget(views_, 1);
    // The menu exports the grid it belongs to, while the export button follows the view shown.
    const auto exportMenu = [this](Grid* g) {
        g->contextMenu()->addAction(QStringLiteral("导出为Excel(&E)"), this, [g] { g->exportWithDialog(); });
    };
    exportMenu(summary);
    if (withList) {
        // addView() needs the group and its layout, which exist only in a tab built with a list.
        viewGroup = new QWidget(this);
        viewButtons_ = new QHBoxLayout(viewGroup);
        viewButtons_->setContentsMargins(0, 0, 0, 0);
        period->row->addWidget(viewGroup);
        rHzb = addView(QStringLiteral("汇总表"), views_->widget(0));
        list = new Grid(this);
        rLsb = addView(QStringLiteral("流水表"), panelWith(views_, list, nullptr));
        exportMenu(list);
        // The blocked signal would also have switched the view, but the summary page is already
        // the current one.
        const QSignalBlocker quiet(rHzb);  // no search while the window is built
        rHzb->setChecked(true);
    }
    connect(btn_Export, &QPushButton::clicked, this, [this] {
        if (Grid* g = shown()) g->exportWithDialog();
    });
}

// A view that is already a page, as the summary is, gets only its button. Switching toggles two
// buttons, and the one going off is ignored, so a switch searches once. The view is brought up
// before the search, so the search function can ask which one is shown.
QRadioButton* AnalysisTab::addView(const QString& caption, QWidget* view) {
    auto* r = new QRadioButton(caption, viewGroup);
    viewButtons_->addWidget(r);
    if (views_->indexOf(view) < 0) views_->addWidget(view);
    connect(r, &QRadioButton::toggled, this, [this, view](bool on) {
        if (!on) return;
        showView(view);
        runSearch();
    });
    return r;
}

// searching() goes out before the search function runs, so listeners can drop what belongs to the
// previous search. Calling search_ directly would skip both the signal and the progress display.
void AnalysisTab::runSearch() {
    searchWithProgress(window(), [this] {
        emit searching();
        search_();
    });
}

// Each tool goes directly before the export button, so tools appear in the order they were added.
QPushButton* AnalysisTab::addTool(const QString& text, std::function<void()> action) {
    auto* b = plainButton(text, this);
    tools_->insertWidget(tools_->indexOf(btn_Export), b);
    connect(b, &QPushButton::clicked, this, [action] { action(); });
    return b;
}

// Each widget goes directly after the exit button, so of two widgets added the later one stands
// first.
void AnalysisTab::addToToolRow(QWidget* widget) { tools_->insertWidget(tools_->indexOf(btn_Exit) + 1, widget); }

// The test for a list comes first: without one, a view that is no grid would compare null with
// null and count as the list.
bool AnalysisTab::showsList() const { return list && shown() == list; }

QWidget* AnalysisTab::shownView() const { return views_->currentWidget(); }

void AnalysisTab::showView(QWidget* view) { views_->setCurrentWidget(view); }

Grid* AnalysisTab::shown() const {
    QWidget* v = views_->currentWidget();
    if (v == views_->widget(0)) return summary;
    if (list && list->parentWidget() == v) return list;
    return nullptr;
}

// The old filter goes first, so a keyword never stays behind on a grid that is no longer shown. In
// a view without a grid nothing changes, and an earlier filter stays as it was.
void AnalysisTab::filterShown(const QStringList& fields, const QString& text) {
    Grid* g = shown();
    if (!g) return;
    clearFilter();
    g->setFilterFields(fields);
    g->setQuickFilter(text);
    filtered_ = g;
    filterText_ = text;
}

void AnalysisTab::clearFilter() {
    if (filtered_) filtered_->setQuickFilter(QString());
    filtered_ = nullptr;
    filterText_.clear();
}

// Only the grid that carries the keyword needs its filter lifted; filtered_ and filterText_ stay
// set, so the same keyword can be put back.
void AnalysisTab::printAllRows(Grid* grid, const QString& title, const QStringList& headerLines, bool numbered) {
    // The rows are read as the preview shows its pages: the filter stays off until it closes.
    const bool filtered = grid == filtered_ && !filterText_.isEmpty();
    if (filtered) grid->setQuickFilter(QString());
    grid->printList(title, headerLines, numbered);
    if (filtered) grid->setQuickFilter(filterText_);
}

// The filter goes back on only after the text has been built from all rows.
QString AnalysisTab::allRowsHtml(Grid* grid, const QString& title, const QStringList& headerLines, bool numbered) {
    const bool filtered = grid == filtered_ && !filterText_.isEmpty();
    if (filtered) grid->setQuickFilter(QString());
    const QString html = grid->listHtml(title, headerLines, numbered);
    if (filtered) grid->setQuickFilter(filterText_);
    return html;
}

}  // namespace jxc

/*
 * Reports stock cost per settlement month and warehouse, as a table on one tab and a bar chart on
 * the other. Both tabs draw on query(), which reads the month boxes and the warehouse combo at the
 * moment of the call. A search fills only the tab in front, so changing tabs searches again. The
 * rows of the table are also kept in lastTable_, and the printout takes its lines from there.
 */
#include "stock/StockCostWindow.h"

#include "datalayer/Clock.h"
#include "engine/masterdata/Lists.h"
#include "ui/Charts.h"
#include "ui/CodeCombo.h"
#include "ui/Report.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

namespace {

GridColumn col(const char* field, const char* caption, GridColumn::Kind kind, bool sum = false, int width = 90) {
    GridColumn c(QString::fromLatin1(field), QString::fromUtf8(caption), kind, {}, sum, false, width);
    // Money columns get two decimals, thousands separators and a ￥ sign, with the minus placed
    // before the sign for negative amounts.
    if (kind == GridColumn::Money) c.displayFormat = QStringLiteral("￥,0.00;-￥,0.00");
    return c;
}

QSpinBox* spin(int from, int to, QWidget* parent) {
    auto* s = new QSpinBox(parent);
    s->setRange(from, to);
    return s;
}

// Pads the month to two digits, so 2024 and 3 give 2024-03. With the four-digit years the boxes
// allow, such texts sort in calendar order; unpadded, 2024-10 would come before 2024-3.
QString month(const QSpinBox* year, const QSpinBox* month) {
    return QStringLiteral("%1-%2").arg(year->value()).arg(month->value(), 2, 10, QLatin1Char('0'));
}

}  // namespace

StockCostWindow::StockCostWindow(QWidget* parent) : QueryWindow(parent, QString(), Export | Print | Exit) {
    setWindowTitle(QStringLiteral("库存成本统计"));
    resize(900, 580);
    QHBoxLayout* row = addFilterRow();
    row->addWidget(new QLabel(QStringLiteral("结算月份："), this));
    nian1 = spin(1900, 2100, this);
    yue1 = spin(1, 12, this);
    nian2 = spin(1900, 2100, this);
    yue2 = spin(1, 12, this);
    row->addWidget(nian1);
    row->addWidget(new QLabel(QStringLiteral("年"), this));
    row->addWidget(yue1);
    row->addWidget(new QLabel(QStringLiteral("月　至"), this));
    row->addWidget(nian2);
    row->addWidget(new QLabel(QStringLiteral("年"), this));
    row->addWidget(yue2);
    row->addWidget(new QLabel(QStringLiteral("月"), this));
    row->addWidget(new QLabel(QStringLiteral("　仓库名称："), this));
    comCk = new CodeCombo(this);
    comCk->setMinimumWidth(110);
    row->addWidget(comCk);
    btnSearch = new QPushButton(QStringLiteral("查询(F2)"), this);
    btnSearch->setAutoDefault(false);
    row->addWidget(btnSearch);
    row->addStretch();
    connect(btnSearch, &QPushButton::clicked, this, [this] { search(); });

    // The grid and the chart on two tabs.
    cxPage = new QTabWidget(queryPage);
    // The base window has already placed the grid in pageLayout. It is taken out before the tab
    // widget becomes its new parent and takes over its position.
    pageLayout->removeWidget(grid);
    cxPage->addTab(grid, QStringLiteral("表格显示"));
    chart1 = new Chart(cxPage);
    cxPage->addTab(chart1, QStringLiteral("图形显示"));
    pageLayout->addWidget(cxPage, 1);
    // The tab coming to the front may hold the result of older filters, as a search does not touch
    // the hidden one. During FormActivate the change is ignored because a search follows there
    // anyway.
    connect(cxPage, &QTabWidget::currentChanged, this, [this] {
        if (!activating_) search();
    });

    GridColumn rq = col("js_rq", "结算月份", GridColumn::Text);
    GridColumn ck = col("ckname", "仓库名称", GridColumn::Text, false, 100);
    ck.footerCount = true;
    ck.footerCaption = QStringLiteral("记录数：");
    GridColumn xscb = col("xscb", "销售成本", GridColumn::Money);
    xscb.visible = false;
    // Stock quantity and stock cost have no footer sum: they are levels at a month, and adding
    // several months would count the same stock repeatedly. Purchases, sales and profit are flows
    // and can be added up.
    grid->setColumns(
        {rq, ck, col("sl", "库存数量", GridColumn::Quantity), col("zje", "库存总成本", GridColumn::Money),
         col("cgsl", "进货数量", GridColumn::Quantity, true), col("cgje", "进货总金额", GridColumn::Money, true),
         col("xssl", "销售数量", GridColumn::Quantity, true), col("xsje", "销售总金额", GridColumn::Money, true),
         col("xslr", "销售利润", GridColumn::Money, true), xscb});
}

// Each activation starts with January to December of the current year, all warehouses and the
// table tab. The flag must be up before the tab is set, or returning from the chart tab would
// search an extra time.
void StockCostWindow::FormActivate() {
    activating_ = true;
    const int year = Clock::today().year();
    nian1->setValue(year);
    nian2->setValue(year);
    yue1->setValue(1);
    yue2->setValue(12);
    fillCxComboBoxSn(comCk, lists::warehouses(), QStringLiteral("ck_name"), QStringLiteral("所有仓库"),
                     QStringLiteral("ck_sn"));
    comCk->setCurrentIndex(0);
    cxPage->setCurrentIndex(0);
    activating_ = false;
    search();
}

QString StockCostWindow::firstMonth() const { return month(nian1, yue1); }
QString StockCostWindow::lastMonth() const { return month(nian2, yue2); }

stockquery::Query StockCostWindow::query() const {
    const QString code = comCk->currentCode();
    // The extra entry becomes an empty warehouse code, but its caption is still passed along as
    // the warehouse name.
    return stockquery::stockCost(firstMonth(), lastMonth(), code == kExtraEntryCode ? QString() : code,
                                 comCk->currentText());
}

// Only the table branch renews lastTable_, so a search on the chart tab leaves the rows for
// printing as they were.
void StockCostWindow::runQuery() {
    if (cxPage->currentIndex() == 0) {
        const stockquery::Query q = query();
        lastTable_ = q.rows();
        grid->setRows(lastTable_);
    } else {
        setChartValue();
    }
}

void StockCostWindow::setChartValue() {
    const stockquery::Query q = query();
    // The chart object is reused for each search, so the old bars have to go before the new series
    // is added.
    chart1->clearSeries();
    chart1->setLegendVisible(false);
    chart1->setTitle(QStringLiteral("库存成本统计"));
    chart1->setLeftAxisTitle(comCk->currentText() + QStringLiteral("库存成本"));
    Chart::Options o;
    o.valueMarks = true;
    o.colourEach = true;
    o.valueFormat = QStringLiteral("0.00");
    chart1->setOptions(o);
    // One bar per returned row, with the month as its label and the total stock cost as its
    // height.
    chart1->addSeries(Chart::Bar, q.rows(), QStringLiteral("js_rq"), QStringLiteral("zje"));
}

void StockCostWindow::exportList() {
    // Exports the table even while the chart is in front, and does nothing when the table has no
    // rows.
    if (grid->rowCount()) grid->exportWithDialog();
}

void StockCostWindow::printList() {
    // The table of the last search on the table tab, whichever tab is shown.
    Report r;
    r.setTemplateHtml(
        QStringLiteral(
            "<h2 align=center>库存成本统计</h2><p>[date1] 至 [date2]　打印时间：[printTime]</p>"
            "<table border=1 cellspacing=0 cellpadding=2 "
            "width=100%><tr><th>结算月份</th><th>仓库名称</th><th>库存数量</th>"
            "<th>库存总金额</th><th>进货数量</th><th>进货总金额</th><th>销售数量</th><th>销售总金额</th><th>销售利润</"
            "th></tr>"
            "<tr data-band=\"lines\"><td>[js_rq]</td><td>[ckname]</td><td>[sl]</td><td>[zje:0.00]</td><td>[cgsl]</td>"
            "<td>[cgje:0.00]</td><td>[xssl]</td><td>[xsje:0.00]</td><td>[xslr:0.00]</td></tr>"
            "<tr><td>合计</td><td></td><td></td><td></td><td>[sum_cgsl]</td><td>[sum_cgje:0.00]</td><td>[sum_xssl]</td>"
            "<td>[sum_xsje:0.00]</td><td>[sum_xslr:0.00]</td></tr></table>"),
        QStringLiteral("kccb"));
    // The heading writes months its own way: 2024 and 3 become 2024年 03月, not the 2024-03 that the
    // query uses.
    r.setVariable(QStringLiteral("date1"),
                  QStringLiteral("%1年 %2月").arg(nian1->value()).arg(yue1->value(), 2, 10, QLatin1Char('0')));
    r.setVariable(QStringLiteral("date2"),
                  QStringLiteral("%1年 %2月").arg(nian2->value()).arg(yue2->value(), 2, 10, QLatin1Char('0')));
    r.setVariable(QStringLiteral("printTime"), Clock::nowText());
    // The lines and variables must be set before preview(), which shows the finished report.
    r.setLines(lastTable_);
    r.preview();
}

}  // namespace jxc

/*
 * Builds the staff purchase and staff sales windows and fills their tabs from the stats queries.
 * The shared base adds a staff list beside the period, the filter and document buttons, and a
 * first tab whose current row drives a grid of document lines. In runPage each window turns the
 * period, the staff choice and the last filter answer into a query for the tab at hand. Tabs are
 * known by position, so pages must be added in the order of the Page enumerators. Grid columns are
 * named once in the constructors and later code reads cells back by those names, hidden columns
 * included.
 */
#include "statistics/StaffStatisticsWindows.h"

#include "engine/masterdata/Lists.h"
#include "engine/statistics/PurchaseStatistics.h"
#include "engine/statistics/StaffSalesStatistics.h"
#include "ui/Charts.h"
#include "ui/CodeCombo.h"
#include "ui/Look.h"
#include "ui/Openers.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace jxc {

using namespace statcols;

namespace {

// Purchases and sales share these columns. The keys must match the fields in the rows of
// stats::documentLines, which showLines puts into this grid.
QList<GridColumn> documentLineColumns() {
    return {counted("g_sn", "商品编号", "品种合计："),
            cols::text("g_name", "商品名称"),
            cols::text("dw_name", "单位"),
            money("dj", "单价", false),
            quantity("sl", "数量"),
            money("zje", "总金额"),
            cols::text("gg_name", "规格型号")};
}

// The grid over a caption row and the detail grid.
QWidget* withDetail(QWidget* parent, Grid* master, const QString& caption, QLabel*& label, Grid* detail) {
    // The label is created here and handed back through the reference parameter, so that the
    // window can write the chosen row's name into it later. The splitter and the lower layout take
    // the two grids over as children, whatever parent they were created on.
    auto* split = new QSplitter(Qt::Vertical, parent);
    split->addWidget(master);
    auto* lower = new QWidget(split);
    auto* l = new QVBoxLayout(lower);
    l->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(caption, lower));
    label = new QLabel(lower);
    look::emphasise(label);
    row->addWidget(label);
    row->addStretch();
    l->addLayout(row);
    l->addWidget(detail, 1);
    split->addWidget(lower);
    return split;
}

// Entry 0 has to be the entry for all staff, because chosenStaffName treats only indexes above 0
// as a real choice.
void fillStaff(CodeCombo* box, const QString& allEntry, const QString& preset) {
    fillCxComboBoxSn(box, lists::staff(), QStringLiteral("u_name"), allEntry, QStringLiteral("u_sn"));
    // A preset found at index 3 selects 3. An empty or unknown name gives -1 and falls back to 0,
    // so the window starts on all staff instead of on no entry.
    const int at = preset.isEmpty() ? -1 : box->findText(preset);
    box->setCurrentIndex(at < 0 ? 0 : at);
}

// Both index 0 (all staff) and -1 (no entry selected) give an empty name, which stands for no
// single staff member.
QString chosenStaffName(const CodeCombo* box) { return box->currentIndex() > 0 ? box->currentText() : QString(); }

}  // namespace

// ---- what both share ------------------------------------------------------------------------

StaffStatisticsWindow::StaffStatisticsWindow(const Side& side, QWidget* parent)
    : StatisticsWindow(parent, QString::fromUtf8(side.periodCaption)), side_(side) {
    // The captions in Side are UTF-8 bytes and need fromUtf8. The dialog and field names in it are
    // plain ASCII, for which QLatin1String is enough.
    setWindowTitle(QString::fromUtf8(side.title));
    btn_Search1 = addToolButton(QString::fromUtf8(side.findCaption), [this] {
        // This runs at the click, when the derived window is complete, so the virtual filterable
        // and filtered reach its own versions. On a tab that refuses the filter, such as the goods
        // tab of the sales window, the button does nothing.
        if (!filterable(cxPage->currentIndex())) return;
        openFilter(QLatin1String(side_.filterDialog), [this](const FilterAnswer& a) { filtered(a); });
    });
    btn_ChaKan = addToolButton(QStringLiteral("查看单据"), [this] { showDocument(); });
    QHBoxLayout* row = period->row;
    // New widgets go in front of the last two items of the period row. With 6 items the label
    // lands at index 4; the row then has 7, so the list lands at index 5, right after its label.
    row->insertWidget(row->count() - 2, new QLabel(QStringLiteral("业务员名称："), this));
    comUser = new CodeCombo(this);
    row->insertWidget(row->count() - 2, comUser);
}

// Called from the derived constructors, since each window brings its own columns. They must
// include djh and the side's staffField and partnerField, because showLines reads those cells by
// name.
void StaffStatisticsWindow::addDocumentsPage(const QList<GridColumn>& columns, const QString& title,
                                             const QString& printTitle) {
    cxGrid1 = new Grid(cxPage);
    cxGrid1->setColumns(columns);
    cxGrid11 = new Grid(cxPage);
    cxGrid11->setColumns(documentLineColumns());
    // withDetail also creates the document label, so this has to come before the first showLines,
    // which writes to that label.
    addPage(withDetail(cxPage, cxGrid1, QStringLiteral("单据的详细信息："), document, cxGrid11), title, cxGrid1,
            printTitle);
    connect(cxGrid1, &Grid::currentRowChanged, this, [this] { showLines(); });
    connect(cxGrid1, &Grid::rowDoubleClicked, this, [this] { showDocument(); });
}

void StaffStatisticsWindow::resetFilters() {
    // std::exchange empties the preset as it is used. A staff member handed over by openFor
    // therefore counts for one reset only, and the following one goes back to all staff.
    fillStaff(comUser, QString::fromUtf8(side_.allStaff), std::exchange(preset_, {}));
}

void StaffStatisticsWindow::showLines() {
    // Rows without a current row fall back to the first: with 3 rows and current row -1 this gives
    // 0. An empty list keeps -1, and the label and the lines are cleared so that nothing of the
    // previous result stays on screen.
    const int row = cxGrid1->currentRow() < 0 && cxGrid1->rowCount() ? 0 : cxGrid1->currentRow();
    if (row < 0) {
        document->clear();
        cxGrid11->clear();
        return;
    }
    const QString djh = cxGrid1->text(row, QStringLiteral("djh"));
    // The label reads number, staff member and partner, with two spaces between them. The partner
    // is the supplier for purchases and the customer for sales, as the side's field names decide.
    document->setText(QStringList{djh, cxGrid1->text(row, QLatin1String(side_.staffField)),
                                  cxGrid1->text(row, QLatin1String(side_.partnerField))}
                          .join(QStringLiteral("  ")));
    cxGrid11->setRows(stats::documentLines(djh));
}

void StaffStatisticsWindow::reprint(const QString& djh, bool documentList) const {
    // Only the first two characters decide, in either case: a number starting with "cj" is
    // compared as "CJ". A number of any other kind, or one shorter than two characters, is ignored
    // without a message.
    if ((documentList ? side_.documentKinds : side_.lineKinds).contains(djh.left(2).toUpper()))
        open::documentReprint(djh);
}

// ---- 业务员采购统计 -----------------------------------------------------------------------------

const StaffStatisticsWindow::Side& StaffPurchaseWindow::side() {
    // The base keeps a reference to this Side and receives it before the window itself is built,
    // hence the static object. The values are positional and must follow the field order of Side.
    // The last two lists differ: GF numbers are reprinted from the document list but not from the
    // goods lines.
    static const Side s{"TF_Ywycgtj",
                        "业务员采购统计",
                        "采购时间：",
                        "查找",
                        "TF_Ywycgtj_Cx",
                        "所有业务员",
                        "u_name",
                        "ghs_name",
                        {QStringLiteral("CJ"), QStringLiteral("CT"), QStringLiteral("GF")},
                        {QStringLiteral("CJ"), QStringLiteral("CT")}};
    return s;
}

StaffPurchaseWindow::StaffPurchaseWindow(QWidget* parent) : StaffStatisticsWindow(side(), parent) {
    addDocumentsPage(
        {counted("rq", "开单日期", "记录数："), cols::text("u_name", "业务员"), cols::text("zflx", "业务类型"),
         cols::documentNumber("djh", "单据号"), documentAmount("yfje", "应付金额"), documentAmount("sfje", "实付金额"),
         cols::text("ck_name", "仓库名称"), cols::text("ghs_name", "供货商"), cols::text("a_name", "操作员"),
         cols::text("dnote", "备注"), cols::hidden("ghs_sn"), cols::hidden("ck_sn"), cols::hidden("u_sn")},
        QStringLiteral("业务员采购单据表"), QStringLiteral("tjywycgdj"));
    // The document number is called gl_djh here, not djh as in the document list. showDocument has
    // to ask each grid for its own name.
    cxGrid2 = addGridPage(
        QStringLiteral("商品明细表"),
        {countedNumber("gl_djh", "单号", "记录数:"), cols::text("gl_kdrq", "开单日期"),
         cols::text("ghs_name", "供货商名称"), cols::text("g_sn", "商品编号"), cols::text("g_name", "商品名称"),
         cols::text("ck_name", "仓库名称"), cols::text("dw_name", "单位"), money("gl_dj", "单价", false),
         quantity("gl_sl", "数量"), money("gl_zje", "总金额"), cols::text("gg_name", "规格型号"),
         cols::text("color_name", "颜色"), cols::text("u_name", "经办人"), cols::hidden("ck_sn")},
        QStringLiteral("tjywycgmx"));
    cxGrid3 =
        addGridPage(QStringLiteral("商品汇总表"),
                    {counted("g_sn", "商品编号", "品种合计："), cols::text("gname", "商品名称"),
                     cols::text("dwname", "单位"), cols::text("ggname", "规格型号"), cols::text("colorname", "颜色"),
                     quantity("sl", "数量"), money("zje", "总金额"), cols::text("ghsname", "供货商名称")},
                    QStringLiteral("tjspcghz"));
    connect(cxGrid2, &Grid::rowDoubleClicked, this, [this] { showDocument(); });
    connect(cxPage, &QTabWidget::currentChanged, this, [this] { filter_.partnerSn.clear(); });
    // The detail grid cxGrid11 is left out, so the export entries cover the main grid of each tab.
    for (Grid* g : {cxGrid1, cxGrid2, cxGrid3}) addExportItem(g);
}

void StaffPurchaseWindow::filtered(const FilterAnswer& a) {
    filter_ = a;
    // An answer without a staff member puts the toolbar list back on entry 0. A name missing from
    // the list gives -1 and leaves the list as it stands, while runPage still takes the name from
    // filter_.
    const int at = a.staffName.isEmpty() ? 0 : comUser->findText(a.staffName);
    if (at >= 0) comUser->setCurrentIndex(at);
    search();
}

void StaffPurchaseWindow::runPage(int index) {
    stats::PurchaseFilter f;
    f.period = periodValue();
    // The toolbar list and the dialog can each add a name. Straight after the dialog is confirmed
    // with a listed staff member both hold the same one, so the name is in staffNames twice.
    if (!chosenStaffName(comUser).isEmpty()) f.staffNames << chosenStaffName(comUser);
    if (!filter_.staffName.isEmpty()) f.staffNames << filter_.staffName;
    f.supplierSn = filter_.partnerSn;  // only a supplier picked from the list
    f.kind = filter_.kind;
    f.warehouseSn = filter_.warehouseSn;
    if (index == Documents) {
        cxGrid1->setRows(stats::staffPurchaseDocuments(f));
        // Called directly so that the lines match the new rows even if the current row number
        // stays the same and the grid reports no change.
        showLines();
    } else if (index == GoodsLines) {
        cxGrid2->setPaged(stats::staffPurchaseLinesPaged(f));
    } else {
        cxGrid3->setRows(stats::staffPurchaseSummary(f));
    }
}

void StaffPurchaseWindow::showDocument() {
    // The flag passed to reprint picks the side's list of allowed kinds: documentKinds for the
    // document list, lineKinds for the goods lines. Rows of the summary tab carry no document
    // number, so nothing happens there.
    if (cxPage->currentIndex() == Documents && cxGrid1->currentRow() >= 0)
        reprint(cxGrid1->currentText(QStringLiteral("djh")), true);
    else if (cxPage->currentIndex() == GoodsLines && cxGrid2->currentRow() >= 0)
        reprint(cxGrid2->currentText(QStringLiteral("gl_djh")), false);
}

// ---- 业务员销售统计 -----------------------------------------------------------------------------

const StaffStatisticsWindow::Side& StaffSalesWindow::side() {
    // The document list of this window names its columns uname and khname, where the purchase list
    // has u_name and ghs_name. staffField and partnerField must follow that, or the label above
    // the lines loses those names. Both kind lists are equal, so the same numbers can be reprinted
    // from either place.
    static const Side s{"TF_Ywyxstj",
                        "业务员销售统计",
                        "查询日期：",
                        "查询",
                        "TF_Ywyxstj_Cx",
                        "所有员工",
                        "uname",
                        "khname",
                        {QStringLiteral("XS"), QStringLiteral("XT"), QStringLiteral("KF")},
                        {QStringLiteral("XS"), QStringLiteral("XT"), QStringLiteral("KF")}};
    return s;
}

StaffSalesWindow::StaffSalesWindow(QWidget* parent) : StaffStatisticsWindow(side(), parent) {
    addDocumentsPage(
        {countedNumber("djh", "单据号", "单据合计："), cols::text("rq", "开单日期"), cols::text("uname", "业务员"),
         cols::text("ckname", "仓库名称"), cols::text("fktype", "单据说明"), documentAmount("yfje", "应付金额"),
         documentAmount("sfje", "实付金额"), documentAmount("lr", "利润"), number("lrl", "毛利率(%)"),
         cols::text("aname", "操作员"), cols::text("khname", "客户名称"), cols::text("dnote", "备注")},
        QStringLiteral("销售单据表"), QStringLiteral("tjywyxsdj"));

    cxGrid2 = new Grid(cxPage);
    // g_sn is hidden from the user but must stay in the grid, because showGoodsHistory looks up
    // the sales of the chosen goods by it.
    cxGrid2->setColumns({counted("g_name", "商品名称", "合计："), cols::text("dw_name", "单位"),
                         quantity("sl", "销售数量", false), money("zje", "销售总金额"), money("lr", "利润"),
                         quantity("g_kc", "库存数量"), cols::text("gg_name", "规格型号"),
                         cols::text("color_name", "颜色"), cols::text("g_bz", "备注"), cols::hidden("g_sn")});
    // The customer is held in the field ghs_name here and in the lines tab, unlike khname in the
    // document list.
    cxGrid21 = new Grid(cxPage);
    cxGrid21->setColumns({countedNumber("gl_djh", "单据号", "单据合计："), cols::text("gl_kdrq", "开单日期"),
                          cols::text("dw_name", "单位"), money("gl_dj", "单价", false), quantity("gl_sl", "数量"),
                          money("gl_zje", "总金额"), money("gl_lr", "利润"), cols::text("gg_name", "规格型号"),
                          cols::text("color_name", "颜色"), cols::text("ghs_name", "客户名称")});
    addPage(withDetail(cxPage, cxGrid2, QStringLiteral("商品销售明细："), goodsName, cxGrid21),
            QStringLiteral("销售商品汇总"), cxGrid2, QStringLiteral("tjywyxshz"));
    cxGrid3 =
        addGridPage(QStringLiteral("销售商品明细"),
                    {countedNumber("gl_djh", "单据号", "记录数："), cols::text("gl_kdrq", "销售日期"),
                     cols::text("g_sn", "商品编号"), cols::text("g_name", "商品名称"), cols::text("dw_name", "单位"),
                     money("gl_dj", "单价", false), quantity("gl_sl", "数量"), money("gl_zje", "总金额"),
                     money("gl_lr", "利润"), number("lrl", "毛利率(%)"), cols::text("gg_name", "规格型号"),
                     cols::text("ghs_name", "客户名称"), cols::hidden("color_name")},
                    QStringLiteral("tjywyxsmx"));

    // 业务员业绩统计.
    auto* perf = new QWidget(cxPage);
    auto* pl = new QVBoxLayout(perf);
    auto* choice = new QHBoxLayout;
    rBg = new QRadioButton(QStringLiteral("表格显示"), perf);
    rTb = new QRadioButton(QStringLiteral("图形显示"), perf);
    auto* group = new QButtonGroup(perf);
    group->addButton(rBg);
    group->addButton(rTb);
    choice->addWidget(rBg);
    choice->addWidget(rTb);
    choice->addStretch();
    pl->addLayout(choice);
    cxGrid4 = new Grid(perf);
    // The hidden u_sn is what showCustomers passes on to find the customers of the chosen staff
    // member.
    cxGrid4->setColumns({counted("u_name", "业务员名称", "业务员数量:"), money("yfje", "销售金额"),
                         money("thje", "退货金额"), money("hjje", "合计金额"), money("sfje", "已回收金额"),
                         money("wfje", "未回收金额"), number("u_tc", "提成比例"), money("tcje", "提成金额"),
                         cols::hidden("u_sn")});
    cxGrid5 = new Grid(perf);
    cxGrid5->setColumns({counted("kh_name", "客户名称", "客户合计："), money("hjje", "销售合计金额"),
                         money("sfje", "已回收金额"), money("wfje", "未回收金额"), cols::hidden("yfje"),
                         cols::hidden("thje")});
    QLabel* unused = nullptr;
    QWidget* table = withDetail(perf, cxGrid4, QStringLiteral("各客户业务金额明细："), unused, cxGrid5);
    staffName = unused;
    chart = new ChartPage(false, false, perf);
    performanceViews = new QStackedWidget(perf);
    // The order matters: runPage shows the table as page 0 and the chart as page 1.
    performanceViews->addWidget(table);
    performanceViews->addWidget(chart);
    pl->addWidget(performanceViews, 1);
    addPage(perf, QStringLiteral("业务员业绩统计"), cxGrid4, QStringLiteral("tjywyyj"));
    // Its own period and staff choice, set to this month and every staff member as it is shown.
    period2 = addPagePeriod(Performance);
    period2->btnSearch->setText(QStringLiteral("统计(F2)"));
    comUser1 = new CodeCombo(this);
    period2->row->insertWidget(period2->row->count() - 2, new QLabel(QStringLiteral("业务员名称："), this));
    period2->row->insertWidget(period2->row->count() - 2, comUser1);
    // Qt emits clicked for the user's click but not for setChecked, so setting rBg back in code
    // starts no extra search.
    connect(rBg, &QRadioButton::clicked, this, [this] { search(); });
    connect(rTb, &QRadioButton::clicked, this, [this] { search(); });

    connect(cxGrid2, &Grid::currentRowChanged, this, [this] { showGoodsHistory(); });
    connect(cxGrid4, &Grid::currentRowChanged, this, [this] { showCustomers(); });
    // Rows of cxGrid2 are goods and have no document to open, so the double click belongs to the
    // history grid below it. The document list was already connected in addDocumentsPage.
    for (Grid* g : {cxGrid21, cxGrid3}) connect(g, &Grid::rowDoubleClicked, this, [this] { showDocument(); });
    for (Grid* g : {cxGrid1, cxGrid2, cxGrid3, cxGrid4}) addExportItem(g);
}

// The toolbar's staff list is left alone, because the dialog registered for this window has no
// staff list and its answer carries no staff name.
void StaffSalesWindow::filtered(const FilterAnswer& a) {
    filter_ = a;
    search();
}

void StaffSalesWindow::resetFilters() {
    // No tab has the index -1, so the next runPage counts as entering its tab even if it is the
    // one shown last.
    lastPage_ = -1;
    filter_.partnerSn.clear();
    StaffStatisticsWindow::resetFilters();
    rBg->setChecked(true);
}

void StaffSalesWindow::runPage(int index) {
    stats::StaffSalesFilter f;
    f.period = periodValue();
    f.staffName = chosenStaffName(comUser);
    f.customerSn = filter_.partnerSn;
    f.warehouseSn = filter_.warehouseSn;
    f.kind = filter_.kind;
    // True when the previous run was for another tab. Going from 0 to 3 gives true; searching
    // again on 3 gives false, so the user's staff and view choices on the performance tab survive
    // a repeated search.
    const bool entering = std::exchange(lastPage_, index) != index;
    switch (index) {
        case Documents:
            cxGrid1->setRows(stats::staffSalesDocuments(f));
            showLines();
            break;
        case Goods:
            // Only the period and the staff member narrow this tab. The dialog's customer,
            // warehouse and kind are not passed on, in line with filterable, which refuses the
            // dialog here.
            cxGrid2->setRows(stats::staffSalesGoods(f.period, f.staffName));
            showGoodsHistory();
            break;
        case Lines:
            cxGrid3->setPaged(stats::staffSalesLinesPaged(f));
            break;
        default: {
            if (entering) {
                // Entering the tab: every staff member, the table (the base set this month).
                fillStaff(comUser1, QStringLiteral("所有员工"), QString());
                rBg->setChecked(true);
            }
            // The staff choice comes from this tab's own list comUser1, not from the toolbar's
            // comUser. Table and chart are fed from the same rows, so the two views agree.
            const Rows rows = stats::staffPerformance(periodValue(), chosenCode(comUser1));
            cxGrid4->setRows(rows);
            performanceViews->setCurrentIndex(rTb->isChecked() ? 1 : 0);
            // The customer grid is not refilled here while the chart is showing. A click on rBg
            // searches again and then comes through showCustomers.
            if (rTb->isChecked())
                chart->show(rows, QStringLiteral("u_name"), QStringLiteral("yfje"), QStringLiteral("员工销售额分析"),
                            QStringLiteral("销售金额"));
            else
                showCustomers();
        }
    }
}

void StaffSalesWindow::printVariables(int index, Report& report, ReportLines& lines) const {
    // With no single staff member chosen the title begins with the list's first entry, as in
    // 所有员工销售明细单据表. The performance tab sets no title here.
    const QString staff = comUser->currentText();
    if (index == Documents) {
        report.setVariable(QStringLiteral("title"), staff + QStringLiteral("销售明细单据表"));
        lines.sortBy(QStringLiteral("uname"));
    } else if (index == Goods) {
        report.setVariable(QStringLiteral("title"), staff + QStringLiteral("商品销售汇总表"));
    } else if (index == Lines) {
        report.setVariable(QStringLiteral("title"), staff + QStringLiteral("商品销售明细表"));
    }
}

void StaffSalesWindow::showGoodsHistory() {
    // Falls back to the first row in the same way as showLines, and clears the label and the
    // history when there are no goods.
    const int row = cxGrid2->currentRow() < 0 && cxGrid2->rowCount() ? 0 : cxGrid2->currentRow();
    if (row < 0) {
        goodsName->clear();
        cxGrid21->clear();
        return;
    }
    goodsName->setText(cxGrid2->text(row, QStringLiteral("g_name")));
    // The history is asked for by goods number alone; neither the period nor the staff choice is
    // passed.
    cxGrid21->setRows(stats::goodsSalesHistory(cxGrid2->text(row, QStringLiteral("g_sn"))));
}

void StaffSalesWindow::showCustomers() {
    const int row = cxGrid4->currentRow() < 0 && cxGrid4->rowCount() ? 0 : cxGrid4->currentRow();
    if (row < 0) {
        staffName->clear();
        cxGrid5->clear();
        return;
    }
    staffName->setText(cxGrid4->text(row, QStringLiteral("u_name")));
    // The dates come from period2, the performance tab's own bar, and the staff member goes by
    // number rather than by the name shown in the label.
    cxGrid5->setRows(
        stats::staffCustomers({period2->from(), period2->to()}, cxGrid4->text(row, QStringLiteral("u_sn"))));
}

void StaffSalesWindow::showDocument() {
    // On the goods tab the current row of the history grid counts, not the goods above it. The
    // performance tab also falls through to cxGrid3 here, so the next line must turn it away
    // before a hidden grid's row is used.
    Grid* g = cxPage->currentIndex() == Documents ? cxGrid1 : cxPage->currentIndex() == Goods ? cxGrid21 : cxGrid3;
    if (cxPage->currentIndex() == Performance || g->currentRow() < 0) return;
    const QString djh = g->currentText(g == cxGrid1 ? QStringLiteral("djh") : QStringLiteral("gl_djh"));
    reprint(djh, g == cxGrid1);
}

}  // namespace jxc

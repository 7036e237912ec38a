/*
 * Shows the sales of a period in six views: lines, sums per goods, sums per class, a class chart,
 * and two master-detail views by supplier and by customer. Filter boxes, pick panels and dialogs
 * set their choice and call search(); runPage() turns that state into a SalesFilter for the first
 * four views or a PartnerSalesFilter for the last two. In the partner views the current row of the
 * upper grid drives the lower part through showSupplierLines() and showCustomerGoods(). The
 * constructor has to create the partner boxes through partnerRow() before the pick panels attach
 * to them.
 */
#include "statistics/GoodsSalesWindow.h"

#include "datalayer/TextHelpers.h"
#include "engine/statistics/SalesStatistics.h"
#include "statistics/SingleGoodsAnalysisWindow.h"
#include "ui/Buttons.h"
#include "ui/Charts.h"
#include "ui/CodeCombo.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/Openers.h"
#include "ui/PickPanel.h"
#include "ui/Report.h"
#include "ui/SearchProgress.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace jxc {

using namespace statcols;

namespace {

// Shared by the grid of the lines view and the line grids of both partner views. analyseGoods()
// reads g_sn and g_name from these columns and showDocument() reads gl_djh, so a field renamed
// here has to change there as well.
QList<GridColumn> lineColumns() {
    return {countedNumber("gl_djh", "单据号", "合计："),
            cols::text("gl_kdrq", "销售日期"),
            cols::text("ghs_name", "客户名称"),
            cols::text("g_sn", "商品编号"),
            cols::text("g_name", "商品名称"),
            cols::text("dw_name", "单位"),
            money("gl_dj", "销售单价", false),
            quantity("gl_sl", "销售数量"),
            money("gl_zje", "总金额"),
            money("gl_lr", "利润"),
            number("lrl", "毛利率(%)"),
            cols::text("u_name", "经办人"),
            cols::text("ck_name", "仓库名称"),
            cols::text("gg_name", "规格型号"),
            cols::text("color_name", "颜色"),
            cols::hidden("g_jm")};
}

// A partner box with its drop-down button, the view's own class box and 高级查询 over the partner grid.
QWidget* partnerRow(QWidget* parent, const QString& caption, QLineEdit*& box, QPushButton*& dropDown,
                    ClassBox*& classBox, QPushButton*& advanced, Grid* grid) {
    // The reference parameters hand the new widgets back to the caller's members, which are usable
    // only after this call. The grid arrives ready made and is moved under this page by the
    // layout.
    auto* page = new QWidget(parent);
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(caption, page));
    box = new QLineEdit(page);
    box->setPlaceholderText(QStringLiteral("回车键开始查询"));
    box->setMinimumWidth(160);
    row->addWidget(box);
    KeyFilter::install(box);
    dropDown = look::chooserButton(page);
    row->addWidget(dropDown);
    row->addWidget(new QLabel(QStringLiteral("商品类别："), page));
    classBox = new ClassBox(page);
    row->addWidget(classBox);
    advanced = plainButton(QStringLiteral("高级查询"), page);
    row->addWidget(advanced);
    row->addStretch();
    l->addLayout(row);
    l->addWidget(grid, 1);
    return page;
}

// Puts the master over a lower half made of the caption row and the detail. The stretch of 1 gives
// the detail the spare height of its half.
QWidget* masterDetail(QWidget* parent, QWidget* master, QWidget* captionRow, QWidget* detail) {
    auto* split = new QSplitter(Qt::Vertical, parent);
    split->addWidget(master);
    auto* lower = new QWidget(split);
    auto* l = new QVBoxLayout(lower);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(captionRow);
    l->addWidget(detail, 1);
    split->addWidget(lower);
    return split;
}

}  // namespace

GoodsSalesWindow::GoodsSalesWindow(QWidget* parent) : StatisticsWindow(parent, QStringLiteral("查询日期：")) {
    setWindowTitle(QStringLiteral("商品销售统计"));
    btn_ChaKan = addToolButton(QStringLiteral("查看单据"), [this] { showDocument(); });
    btn_Fx = addToolButton(QStringLiteral("单品分析"), [this] { analyseGoods(); });
    btn_Search1 = addToolButton(QStringLiteral("过滤"), [this] {
        openFilter(QStringLiteral("TF_Spxstj_Cx"), [this](const FilterAnswer& a) {
            // The answer stays in filter_ after this search, so its staff, kind and warehouse also
            // apply to later searches started from the other boxes, until another answer replaces
            // them.
            filter_ = a;
            // The window's warehouse box follows the dialog's (both list the same warehouses).
            const int at = a.warehouseSn.isEmpty() ? 0 : comCk->indexOfCode(a.warehouseSn);
            // An answer without a warehouse gives 0, the first entry, and a negative index leaves
            // the box alone. setCurrentIndex() does not emit activated, so only the search() below
            // runs.
            if (at >= 0) comCk->setCurrentIndex(at);
            search();
        });
    });
    // The goods, class and warehouse of the first views; the partner views have their own row.
    lineFilters = new QWidget(this);
    // One container holds these boxes so that enterPage() can hide them together.
    auto* row = new QHBoxLayout(lineFilters);
    row->setContentsMargins(0, 0, 0, 0);
    addFilterRow()->addWidget(lineFilters);
    const auto add = [&](QWidget* w) { row->addWidget(w); };
    add(new QLabel(QStringLiteral("商品名称或编号："), lineFilters));
    tName = goodsBox(lineFilters, [this] { search(); });
    add(tName);
    add(new QLabel(QStringLiteral("商品类别："), lineFilters));
    tsplb1 = new ClassBox(lineFilters);
    add(tsplb1);
    add(new QLabel(QStringLiteral("仓库："), lineFilters));
    comCk = new CodeCombo(lineFilters);
    add(comCk);
    connect(tsplb1, &ClassBox::chosen, this, [this] { search(); });
    row->addStretch();
    // activated fires only on a choice by the user, so filling the box in resetFilters() starts no
    // search through this connection.
    connect(comCk, &QComboBox::activated, this, [this] { search(); });

    // runPage(), enterPage(), analyseGoods() and showDocument() compare the tab index with
    // constants such as Lines, Summary and BySupplier, so the tabs have to be added in the order
    // of those values.
    cxGrid1 = addGridPage(QStringLiteral("销售商品明细表"), lineColumns(), QStringLiteral("tjxstjbb"));
    cxGrid2 = addGridPage(QStringLiteral("销售商品汇总表"),
                          {counted("g_sn", "商品编号", "品种合计："), cols::text("gname", "商品名称"),
                           cols::text("ghsname", "最近供货商名称"), quantity("sl", "销售数量"),
                           money("zje", "总销售额"), money("lr", "利润"), number("lrl", "毛利率(%)")},
                          QStringLiteral("tjxssphz"));
    cxGrid3 =
        addGridPage(QStringLiteral("销售商品分类统计表"),
                    {cols::hidden("gc_sn"), counted("gcname", "类别名称", "品种合计："), quantity("sl", "销售数量"),
                     money("zje", "总销售额"), money("lr", "利润"), number("lrl", "毛利率(%)")},
                    QStringLiteral("tjxsspfl"));
    chartPage = addChartPage(QStringLiteral("分类销售额图表显示"), true, false);

    // 按供货商统计: every supplier, and the sales lines of the chosen one's goods.
    cxGrid21 = new Grid(cxPage);
    cxGrid21->setColumns({cols::hidden("ghs_sn"), counted("ghs_name", "供货商名称", "供货商数："),
                          quantity("jhsl", "进货数量"), money("jhje", "进货金额"), quantity("xssl", "销售数量"),
                          money("xsje", "销售金额"), number("xswcl", "销售完成率(%)"), money("xslr", "销售利润"),
                          number("lrl", "毛利率(%)")});
    cxGrid22 = new Grid(cxPage);
    cxGrid22->setColumns(lineColumns());
    auto* supplierCaption = new QWidget(cxPage);
    auto* sc = new QHBoxLayout(supplierCaption);
    sc->setContentsMargins(0, 0, 0, 0);
    sc->addWidget(new QLabel(QStringLiteral("供货商商品销售明细："), supplierCaption));
    ghsname = new QLabel(supplierCaption);
    sc->addWidget(ghsname);
    sc->addStretch();
    sc->addWidget(new QLabel(
        QStringLiteral("说明：若某商品从多个供货商处进货，统计时，最后一次采购的供货商，将作为该商品的供货商。"),
        supplierCaption));
    QWidget* suppliers = partnerRow(cxPage, QStringLiteral("供货商名称："), tghs, btnSearch, tsplb2, btnGjcx, cxGrid21);
    addPage(masterDetail(cxPage, suppliers, supplierCaption, cxGrid22), QStringLiteral("按供货商统计"), cxGrid21,
            QStringLiteral("tjghsxslr"));
    connect(cxGrid21, &Grid::currentRowChanged, this, [this] { showSupplierLines(); });
    connect(cxGrid22, &Grid::rowDoubleClicked, this, [this] { analyseGoods(); });

    // 按客户统计: the customers that bought, and the chosen one's lines, goods or chart.
    cxGrid31 = new Grid(cxPage);
    // The customer code travels under the field name ghs_sn in these rows, and showCustomerGoods()
    // reads it by that name from the hidden column.
    cxGrid31->setColumns({cols::hidden("ghs_sn"), counted("khname", "客户名称", "客户数："),
                          quantity("xssl", "销售数量"), money("xsje", "销售金额"), money("xslr", "销售利润"),
                          number("lrl", "毛利率(%)")});
    auto* customerLower = new QWidget(cxPage);
    auto* cl = new QVBoxLayout(customerLower);
    cl->setContentsMargins(0, 0, 0, 0);
    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("客户销售商品："), customerLower));
    khxssp = new QLabel(customerLower);
    choice->addWidget(khxssp);
    rMxb = new QRadioButton(QStringLiteral("明细表"), customerLower);
    rHzb = new QRadioButton(QStringLiteral("汇总表"), customerLower);
    rTjt = new QRadioButton(QStringLiteral("图表"), customerLower);
    auto* group = new QButtonGroup(customerLower);
    for (QRadioButton* b : {rMxb, rHzb, rTjt}) {
        group->addButton(b);
        choice->addWidget(b);
        // clicked is not emitted by setChecked(), so resetFilters() can go back to rMxb without
        // loading anything from here.
        connect(b, &QRadioButton::clicked, this, [this] { showCustomerGoods(); });
    }
    choice->addStretch();
    cl->addLayout(choice);
    customerViews = new QStackedWidget(customerLower);
    cxGrid32 = new Grid(customerViews);
    cxGrid32->setColumns(lineColumns());
    cxGrid33 = new Grid(customerViews);
    cxGrid33->setColumns({counted("g_sn", "商品编号", "品种合计："), cols::text("gname", "商品名称"),
                          cols::text("ghsname", "供货商名称"), quantity("xssl", "销售数量"), money("xsje", "销售金额"),
                          money("xslr", "销售利润"), number("lrl", "毛利率(%)")});
    customerChart = new ChartPage(false, true, customerViews);
    customerChart->alwaysPie = true;
    // The order of these three is the view number in showCustomerGoods(): 0 for the lines, 1 for
    // the sums per goods, 2 for the chart.
    customerViews->addWidget(cxGrid32);
    customerViews->addWidget(cxGrid33);
    customerViews->addWidget(customerChart);
    cl->addWidget(customerViews, 1);
    auto* split = new QSplitter(Qt::Vertical, cxPage);
    split->addWidget(partnerRow(cxPage, QStringLiteral("客户名称："), tkh, btnSearch_3, tsplb3, btnGjcx3, cxGrid31));
    split->addWidget(customerLower);
    addPage(split, QStringLiteral("按客户统计"), cxGrid31, QStringLiteral("tjkhxslr"));
    connect(cxGrid31, &Grid::currentRowChanged, this, [this] { showCustomerGoods(); });
    connect(customerChart, &ChartPage::choiceChanged, this, [this] { showCustomerGoods(); });
    for (ClassBox* box : {tsplb2, tsplb3}) connect(box, &ClassBox::chosen, this, [this] { search(); });
    // The partner views keep their own periods, set to this month whenever they are shown.
    addPagePeriod(BySupplier);
    addPagePeriod(ByCustomer);
    RzPanel_Ghs =
        new PickPanel(this, PickPanel::partnerColumns(true), {QStringLiteral("ghs_name"), QStringLiteral("ghs_jm")},
                      QStringLiteral("查询全部供货商"));
    RzPanel_Kh = new PickPanel(this, PickPanel::partnerColumns(false),
                               {QStringLiteral("kh_name"), QStringLiteral("kh_jm")}, QStringLiteral("查询全部客户"));
    RzPanel_Ghs->attach(tghs, btnSearch);
    RzPanel_Kh->attach(tkh, btnSearch_3);
    // Wires one panel to its box and its stored code. The prefix builds the field names, so ghs
    // reads ghs_sn and ghs_name while kh reads kh_sn and kh_name. sn points at a member of this
    // window, which lets both partner views use the same wiring.
    const auto pick = [this](PickPanel* panel, QLineEdit* box, QString* sn, const char* prefix, const QString& all) {
        const QString p = QString::fromLatin1(prefix);
        // The captures are copies because the parameters of pick are gone by the time the signal
        // arrives; references to them would dangle.
        connect(panel, &PickPanel::chosen, this, [=, this](int row) {
            *sn = panel->grid->text(row, p + QStringLiteral("_sn"));
            box->setText(panel->grid->text(row, p + QStringLiteral("_name")));
            search();
        });
        connect(panel, &PickPanel::allChosen, this, [=, this] {
            sn->clear();
            box->setText(all);
            search();
        });
        connect(box, &QLineEdit::returnPressed, this, [this] { search(); });
    };
    pick(RzPanel_Ghs, tghs, &supplierSn_, "ghs", QStringLiteral("全部供货商"));
    pick(RzPanel_Kh, tkh, &customerSn_, "kh", QStringLiteral("全部客户"));
    // Both partner views store their answer in the same regionName_ and typeName_, so runPage()
    // has to empty them when the view changes, or a region chosen for suppliers would narrow the
    // customers.
    const auto regionType = [this](const QString& name) {
        openRegionType(name, [this](const QString& region, const QString& type) {
            regionName_ = region;
            typeName_ = type;
            search();
        });
    };
    connect(btnGjcx, &QPushButton::clicked, this, [regionType] { regionType(QStringLiteral("TF_Spxstj_Ghs")); });
    connect(btnGjcx3, &QPushButton::clicked, this, [regionType] { regionType(QStringLiteral("TF_Spxstj_Kh")); });
    for (Grid* g : {cxGrid1, cxGrid2, cxGrid32, cxGrid33})
        connect(g, &Grid::rowDoubleClicked, this, [this] { analyseGoods(); });
    for (Grid* g : {cxGrid1, cxGrid2}) {
        g->contextMenu()->addAction(QStringLiteral("单品分析(&Y)"), this, [this] { analyseGoods(); });
        g->contextMenu()->addAction(QStringLiteral("查看单据(&Z)"), this, [this] { showDocument(); });
    }
    for (Grid* g : {cxGrid1, cxGrid2, cxGrid21, cxGrid31}) addExportItem(g, QStringLiteral("导出Excel(&E)"));
}

// No page has index -1, so the next run of a partner view counts as newly shown and starts on all
// partners. Emptying filter_.partnerSn lifts the customer that the customer view or the dialog
// left for the first views.
void GoodsSalesWindow::resetFilters() {
    lastPage_ = -1;
    filter_.partnerSn.clear();
    tName->clear();
    tsplb1->reset();
    fillAllWarehouses(comCk);
    chartPage->rZxt->setChecked(true);
    rMxb->setChecked(true);
}

// Both filters are prepared on each run, but the first four cases read only f and the last two
// only p. The reset of a newly shown view has to come before p is built, since p takes region,
// type and class at that point.
void GoodsSalesWindow::runPage(int index) {
    stats::SalesFilter f;
    f.period = periodValue();
    f.classSn = tsplb1->classSn();
    f.keyword = filterText(tName->text().trimmed());
    if (!chosenCode(comCk).isEmpty()) f.warehouseSns << chosenCode(comCk);
    if (!filter_.warehouseSn.isEmpty()) f.warehouseSns << filter_.warehouseSn;
    f.customerSn = filter_.partnerSn;
    f.staffName = filter_.staffName;
    f.kind = filter_.kind;
    // lastPage_ still holds the view of the previous run here. Going from Lines to BySupplier
    // resets the supplier side, while a second search inside BySupplier finds both equal and keeps
    // the picked supplier, region and type.
    if (index != lastPage_ && (index == BySupplier || index == ByCustomer)) {
        // Showing the view starts it on every partner, region and type.
        regionName_.clear();
        typeName_.clear();
        const bool suppliers = index == BySupplier;
        PickPanel* panel = suppliers ? RzPanel_Ghs : RzPanel_Kh;
        panel->setRows(activePartnerList(suppliers ? PartnerKind::Supplier : PartnerKind::Customer));
        panel->hide();
        (suppliers ? supplierSn_ : customerSn_).clear();
        (suppliers ? tghs : tkh)->setText(suppliers ? QStringLiteral("全部供货商") : QStringLiteral("全部客户"));
        (suppliers ? tsplb2 : tsplb3)->reset();
    }
    // Has to follow the test above; set earlier, it would equal index and the reset would not run.
    lastPage_ = index;
    stats::PartnerSalesFilter p{
        periodValue(), (index == ByCustomer ? tsplb3 : tsplb2)->classSn(), {}, regionName_, typeName_};
    // A box set back to its 全部… entry searches every partner again.
    if (tghs->text().trimmed() == QLatin1String("全部供货商")) supplierSn_.clear();
    // The comparison relies on the same caption that the pick calls in the constructor and the
    // reset above put into the box, so the three have to change together.
    if (tkh->text().trimmed() == QLatin1String("全部客户")) customerSn_.clear();
    if (index == BySupplier) p.partnerSn = supplierSn_;
    if (index == ByCustomer) {
        p.partnerSn = customerSn_;
        // The customer chosen here narrows the lists of the first views too.
        filter_.partnerSn = p.partnerSn;
    }
    switch (index) {
        case Lines:
            cxGrid1->setPaged(stats::goodsSalesLinesPaged(f));
            break;
        case Summary:
            cxGrid2->setRows(stats::goodsSalesSummary(f));
            break;
        case Classes:
            cxGrid3->setRows(stats::salesByClass(f));
            break;
        case ClassChart:
            // The three texts go into one arg() call, which fills the places in a single pass, so
            // a %1 inside a warehouse name would not be taken for a place to fill.
            chartPage->show(stats::salesByClass(f), QStringLiteral("gcname"), QStringLiteral("zje"),
                            QStringLiteral("分类销售额(%1至%2) 统计仓库：%3")
                                .arg(shownPeriod()->fromText(), shownPeriod()->toText(), comCk->currentText()),
                            QStringLiteral("销售额(元)"));
            break;
        case BySupplier:
            // The lower list is refreshed by a direct call and not left to currentRowChanged,
            // since new rows may leave the row number as it was.
            cxGrid21->setRows(stats::salesBySupplier(p));
            showSupplierLines();
            break;
        default:
            cxGrid31->setRows(stats::salesByCustomer(p));
            showCustomerGoods();
    }
}

// Hiding only takes the boxes out of sight. Their contents stay and apply again when one of the
// first four views is run.
void GoodsSalesWindow::enterPage(int index) { lineFilters->setVisible(index != BySupplier && index != ByCustomer); }

void GoodsSalesWindow::printVariables(int, Report& report, ReportLines&) const {
    report.setVariable(QStringLiteral("ckName"), comCk->currentText().trimmed());
}

void GoodsSalesWindow::showSupplierLines() {
    // With rows but none current, the first row stands in: 5 rows and a current row of -1 give 0.
    // An empty grid keeps its negative row, which clears the caption and the lines.
    const int row = cxGrid21->currentRow() < 0 && cxGrid21->rowCount() ? 0 : cxGrid21->currentRow();
    if (row < 0) {
        ghsname->clear();
        cxGrid22->clear();
        return;
    }
    ghsname->setText(cxGrid21->text(row, QStringLiteral("ghs_name")));
    // A partner's lines of the period, read with a progress and 取消 should they take a while (a row
    // chosen, a view of the tab); a stopped reading leaves the list as it was.
    searchWithProgress(this, [&] {
        cxGrid22->setPaged(stats::supplierGoodsSalesPaged(cxGrid21->text(row, QStringLiteral("ghs_sn")), periodValue(),
                                                          tsplb2->classSn()));
    });
}

void GoodsSalesWindow::showCustomerGoods() {
    const int view = rHzb->isChecked() ? 1 : rTjt->isChecked() ? 2 : 0;
    customerViews->setCurrentIndex(view);
    const int row = cxGrid31->currentRow() < 0 && cxGrid31->rowCount() ? 0 : cxGrid31->currentRow();
    if (row < 0) {
        // Without a customer all three lower views are emptied, including the two not shown, so
        // switching to one finds nothing left from an earlier search.
        khxssp->clear();
        cxGrid32->clear();
        cxGrid33->clear();
        customerChart->chart->clearSeries();
        return;
    }
    const QString customer = cxGrid31->text(row, QStringLiteral("ghs_sn"));
    khxssp->setText(cxGrid31->text(row, QStringLiteral("khname")));
    searchWithProgress(this, [&] {
        // Only the visible view is loaded. Another one gets its data when its radio button is
        // clicked, which calls this method again.
        if (view == 0) {
            cxGrid32->setPaged(stats::customerSalesLinesPaged(customer, periodValue(), tsplb3->classSn()));
            return;
        }
        const Rows goods = stats::customerGoodsSummary(customer, periodValue(), tsplb3->classSn());
        if (view == 1)
            cxGrid33->setRows(goods);
        else
            customerChart->show(goods, QStringLiteral("gname"), customerChart->contentField(), khxssp->text(),
                                customerChart->comNr->currentText());
    });
}

// Finds the grid that lists goods in the current view and passes the selected code and name on.
// The lines use g_name while the sums use gname, so nameField is set along with the grid. The
// class views and the customer chart leave g null, and the method returns without opening
// anything.
void GoodsSalesWindow::analyseGoods() {
    Grid* g = nullptr;
    QString nameField = QStringLiteral("g_name");
    switch (cxPage->currentIndex()) {
        case Lines:
            g = cxGrid1;
            break;
        case Summary:
            g = cxGrid2, nameField = QStringLiteral("gname");
            break;
        case BySupplier:
            g = cxGrid22;
            break;
        case ByCustomer:
            if (rMxb->isChecked())
                g = cxGrid32;
            else if (rHzb->isChecked())
                g = cxGrid33, nameField = QStringLiteral("gname");
            break;
        default:
            break;
    }
    if (!g || g->currentRow() < 0) return;
    SingleGoodsAnalysisWindow::openFor(g->currentText(QStringLiteral("g_sn")), g->currentText(nameField), this);
}

void GoodsSalesWindow::showDocument() {
    // In the partner views the document number comes from the lower grid, as the upper one lists
    // partners. The remaining views have no gl_djh column, so g is null and nothing opens.
    Grid* g = cxPage->currentIndex() == Lines        ? cxGrid1
              : cxPage->currentIndex() == BySupplier ? cxGrid22
              : cxPage->currentIndex() == ByCustomer ? cxGrid32
                                                     : nullptr;
    if (!g || g->currentRow() < 0) return;
    const QString djh = g->currentText(QStringLiteral("gl_djh"));
    const QString prefix = djh.left(2).toUpper();
    // A number such as xs001 counts as XS through toUpper(); another prefix or an empty number
    // opens nothing.
    if (prefix == QLatin1String("XS") || prefix == QLatin1String("XT")) open::documentReprint(djh);
}

}  // namespace jxc

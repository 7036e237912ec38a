/*
 * Ranks goods by their sales over nine tabs of lists and charts, down to one goods by customer and
 * the slow movers. boxGroup folds the tabs into five groups that share a goods box; enterPage sets
 * a group's boxes up when the tab shown belongs to another group than the last, and runPage reads
 * them with the period to fill the tab's grid or chart. One PickPanel serves the five boxes, and a
 * picked goods goes into the box of the tab shown and starts the search. The constructor must add
 * the tabs in the order of Page, as a tab's index is used as its Page.
 */
#include "statistics/SalesRankingWindow.h"

#include "datalayer/TextHelpers.h"
#include "engine/masterdata/GoodsService.h"
#include "engine/statistics/SalesRanking.h"
#include "ui/CodeCombo.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/Openers.h"
#include "ui/PickPanel.h"
#include "ui/Report.h"
#include "ui/SearchProgress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

namespace jxc {

using namespace statcols;

SalesRankingWindow::SalesRankingWindow(QWidget* parent) : StatisticsWindow(parent, QStringLiteral("查询日期：")) {
    setWindowTitle(QStringLiteral("商品销售排行"));
    btn_Jhck = addToolButton(QStringLiteral("进货参考"), [] { open::referenceList(true); });
    btn_Thck = addToolButton(QStringLiteral("退货参考"), [] { open::referenceList(false); });

    cxGrid1 = addGridPage(
        QStringLiteral("商品基本排行"),
        {counted("g_sn", "商品编号", "品种合计："), cols::text("g_name", "商品名称"), quantity("g_kc", "当前库存量"),
         quantity("xssl", "销售数量"), money("xsje", "总销售额"), money("xslr", "利润"), number("lrl", "毛利率(%)")},
        QStringLiteral("tjxsph"));
    chart1 = addChartPage(QStringLiteral("基本排行图表"), true, true);
    cxGrid2 = addGridPage(QStringLiteral("商品分类排行"),
                          {counted("g_sn", "商品编号", "品种合计："), cols::text("g_name", "商品名称"),
                           cols::text("gc_name", "商品分类"), quantity("xssl", "销售数量"), money("xsje", "总销售额"),
                           quantity("g_kc", "当前库存量"), money("xslr", "利润"), number("lrl", "毛利率(%)")},
                          QStringLiteral("tjxsphfl"));
    cxGrid31 =
        addGridPage(QStringLiteral("该商品按客户类型排行"),
                    {counted("kt_name", "客户类型", "合计："), quantity("xssl", "销售数量"), money("xsje", "销售金额")},
                    QStringLiteral("tjspmxph"));
    cxGrid32 =
        addGridPage(QStringLiteral("该商品按客户地区排行"),
                    {counted("kt_name", "地区名称", "合计："), quantity("xssl", "销售数量"), money("xsje", "销售金额")},
                    QStringLiteral("tjspmxph"));
    cxGrid33 = addGridPage(QStringLiteral("该商品按客户名称排行"),
                           {counted("khname", "客户名称", "合计："), quantity("xssl", "销售数量"),
                            money("xsje", "销售金额"), money("xslr", "利润"), number("lrl", "毛利率(%)")},
                           QStringLiteral("tjkhmcph"));
    cxGrid4 = addGridPage(QStringLiteral("商品销售客户排行"),
                          {counted("gsn", "商品编号", "品种合计："), cols::text("gname", "商品名称"),
                           cols::text("khname", "客户名称"), quantity("xssl", "销售数量"), money("xsje", "销售金额"),
                           money("xslr", "销售利润"), number("lrl", "毛利率(%)")},
                          QStringLiteral("tjxskhph"));
    chart4 = addChartPage(QStringLiteral("客户排行图表"), false, true);
    chart4->alwaysPie = true;
    cxGrid5 = addGridPage(
        QStringLiteral("滞销商品排行"),
        {counted("g_sn", "商品编号", "品种合计："), cols::text("g_name", "商品名称"), quantity("cgsl", "采购数量"),
         quantity("xssl", "销售数量"), quantity("g_kc", "当前库存量"), number("zzbl", "周转比率")},
        QStringLiteral("tjzxsp"));
    // The list and its chart search the period above the tabs; the others each keep their own,
    // set to this month whenever they are shown (the one-goods pages and the pairs share theirs).
    addPagePeriod(ClassRanking);
    // ByType owns the bar of the one-goods pages, so it gets its bar before ByRegion and
    // ByCustomer are pointed at it; Pairs and PairsChart follow the same order. The bars must also
    // stand before the boxes are put into them below.
    addPagePeriod(ByType);
    sharePeriod(ByRegion, ByType);
    sharePeriod(ByCustomer, ByType);
    addPagePeriod(Pairs);
    sharePeriod(PairsChart, Pairs);
    addPagePeriod(SlowMovers);
    // As wide as its nine tabs, so that each shows whole (a smaller screen scrolls the strip).
    cxPage->tabBar()->setElideMode(Qt::ElideNone);
    // Polished first, so that the size hint is taken with the style applied. A hint of 1100 makes
    // the window at least 1148 wide, and a window already wider keeps its width.
    cxPage->tabBar()->ensurePolished();
    resize(qMax(width(), cxPage->tabBar()->sizeHint().width() + 48), height());

    // Each bar holds its tab's goods box (and warehouse), before its 查询(F2).
    const auto boxes = [this](int page, const QString& caption, QLineEdit*& box, QPushButton*& pick,
                              CodeCombo** warehouse) {
        PeriodBar* bar = periodOf(page);
        QList<QWidget*> widgets{new QLabel(caption, bar)};
        box = goodsBox(bar);
        KeyFilter::install(box);
        pick = look::chooserButton(bar);
        widgets << box << pick;
        if (warehouse) {
            *warehouse = new CodeCombo(bar);
            widgets << new QLabel(QStringLiteral("仓库："), bar) << *warehouse;
            // activated is emitted only when the user chooses an entry, so a warehouse list
            // refilled by code does not start a search through this.
            connect(*warehouse, &QComboBox::activated, this, [this] { search(); });
        }
        // The button's index is looked up again for each widget, as each insertion moves the
        // button one place on. With the button at 4 the caption goes in at 4, the box at 5 and the
        // pick button at 6, which keeps the order of the list.
        for (QWidget* w : widgets) bar->row->insertWidget(bar->row->indexOf(bar->btnSearch), w);
    };
    boxes(Ranking, QStringLiteral("商品名称："), tName, btnGoodsSele, &comCk);
    boxes(ClassRanking, QStringLiteral("商品名称："), tName2, btnGoodsSele2, &comCk2);
    // The one-goods pages and the pairs have no warehouse box; runPage passes only the goods and
    // the period for them.
    boxes(ByType, QStringLiteral("商品编号名称："), tName3, btnGoodsSele3, nullptr);
    boxes(Pairs, QStringLiteral("商品名称："), tName4, btnGoodsSele4, nullptr);
    boxes(SlowMovers, QStringLiteral("商品名称："), tName5, btnGoodsSele5, &comCk5);
    // The class ranking's class on a row of its own under its bar, shown with it.
    classRow = new QWidget(this);
    auto* classLayout = new QHBoxLayout(classRow);
    classLayout->setContentsMargins(0, 0, 0, 0);
    classLayout->addWidget(new QLabel(QStringLiteral("商品类别："), classRow));
    tsplb = new ClassBox(classRow);
    tsplb->setMaximumWidth(240);
    classLayout->addWidget(tsplb);
    classLayout->addStretch();
    stripLayout->addWidget(classRow);
    classRow->hide();
    connect(tsplb, &ClassBox::chosen, this, [this] { search(); });
    goodsInfo = new QLabel(this);
    look::inform(goodsInfo);
    stripLayout->addWidget(goodsInfo);
    goodsInfo->hide();

    cxGrid1->contextMenu()->addAction(QStringLiteral("该商品客户消费排行(&X)"), this,
                                      [this] { customersOfCurrentGoods(); });
    // The access keys of the two reference items, a row for each grid in the order of the loop
    // below. The first menu already uses X for the customer ranking, and the last leaves Z free
    // for its print item.
    const char* keys[3][2] = {{"(&Y)", "(&Z)"}, {"(&Y)", "(&Z)"}, {"(&X)", "(&Y)"}};
    int k = 0;
    for (Grid* g : {cxGrid1, cxGrid2, cxGrid5}) {
        g->contextMenu()->addAction(QStringLiteral("添加到进货参考中") + QLatin1String(keys[k][0]), this,
                                    [this] { addToReference(true); });
        g->contextMenu()->addAction(QStringLiteral("添加到退货参考中") + QLatin1String(keys[k][1]), this,
                                    [this] { addToReference(false); });
        addExportItem(g);
        ++k;
    }
    cxGrid5->contextMenu()->addAction(QStringLiteral("打印(&Z)"), this, [this] { printList(); });

    // g_jm is hidden in the list but is one of the filter fields, so typed text can match a goods
    // by something its row does not show. The panel is made after the tabs, and enterPage takes a
    // null panel as the sign that the window is still being built.
    RzPanel_Goods = new PickPanel(
        this,
        {cols::text("g_sn", "商品编号"), cols::text("g_name", "商品名称", 160), cols::text("gc_name", "商品类别"),
         cols::text("dw_name", "单位"), cols::text("gg_name", "规格型号"), cols::text("color_name", "颜色"),
         cols::text("g_bz", "备注"), cols::hidden("g_jm")},
        {QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn")});
    RzPanel_Goods->attach(tName, btnGoodsSele);
    RzPanel_Goods->attach(tName2, btnGoodsSele2);
    RzPanel_Goods->attach(tName3, btnGoodsSele3);
    RzPanel_Goods->attach(tName4, btnGoodsSele4);
    RzPanel_Goods->attach(tName5, btnGoodsSele5);
    // The picked goods goes into the box of the tab shown, which searches it.
    connect(RzPanel_Goods, &PickPanel::chosen, this, [this](int row) {
        // The one list serves all the boxes, so the tab shown decides where the name goes. On the
        // one-goods pages the row's code, unit and model are taken as well, for the label. setText
        // does not emit textEdited, so filling the box does not drop the list down again.
        const int index = cxPage->currentIndex();
        if (boxGroup(index) == 3) pickForOneGoods(row);
        goodsBoxOf(index)->setText(RzPanel_Goods->grid->text(row, QStringLiteral("g_name")));
        search();
    });
}

// Groups count from 1, and an index that is not named here falls into 5 with SlowMovers. A new tab
// needs its case here, or it will share the slow movers' box.
int SalesRankingWindow::boxGroup(int index) {
    switch (index) {
        case Ranking:
        case RankingChart:
            return 1;
        case ClassRanking:
            return 2;
        case ByType:
        case ByRegion:
        case ByCustomer:
            return 3;
        case Pairs:
        case PairsChart:
            return 4;
        default:
            return 5;
    }
}

QLineEdit* SalesRankingWindow::goodsBoxOf(int index) const {
    QLineEdit* const boxes[] = {tName, tName2, tName3, tName4, tName5};
    // The group less one is the place in the array: ByRegion is in group 3 and so gets boxes[2],
    // which is tName3.
    return boxes[boxGroup(index) - 1];
}

// Leaves exactly four entries in the order code, name, unit, model, which showPicked and
// printVariables read by position. A row of -1 gives four empty ones.
void SalesRankingWindow::pickForOneGoods(int row) {
    picked_.clear();
    for (const char* f : {"g_sn", "g_name", "dw_name", "gg_name"})
        picked_ << (row >= 0 ? RzPanel_Goods->grid->text(row, QLatin1String(f)) : QString());
    showPicked();
}

void SalesRankingWindow::showPicked() {
    // The four texts go into one arg call, which replaces the markers in a single pass; chained
    // calls would also replace a %2 that stands in a goods name.
    goodsInfo->setText(QStringLiteral("商品编号：%1    商品名称：%2    单位：%3    规格型号：%4")
                           .arg(picked_.value(0), picked_.value(1), picked_.value(2), picked_.value(3)));
}

void SalesRankingWindow::resetFilters() {
    RzPanel_Goods->hide();
    // The goods panel reads the goods a page at a time as it shows them: its count and first page here.
    searchWithProgress(this, [this] { RzPanel_Goods->grid->setWindowed(stats::rankingGoodsList()); });
    // Each showing resets the list's boxes; the other tabs reset theirs as they are shown.
    tName->clear();
    fillAllWarehouses(comCk);
    // Counts the list's group as already entered, its boxes having just been reset. Each other
    // group then differs from lastGroup_ at its first visit, and enterPage resets it there.
    lastGroup_ = 1;
    goodsInfo->hide();
    classRow->hide();
}

void SalesRankingWindow::enterPage(int index) {
    if (!RzPanel_Goods) return;  // the first tab added, while the window is built
    const int group = boxGroup(index);
    goodsInfo->setVisible(group == 3);
    classRow->setVisible(group == 2);
    // Moving within a group keeps what was typed: from ByType to ByRegion both are 3 and nothing
    // is cleared, while from ByRegion to Pairs 3 becomes 4 and tName4 is emptied. The two rows
    // above are set before this return, so they follow the tab in either case.
    if (group == lastGroup_) return;
    lastGroup_ = group;
    RzPanel_Goods->hide();
    switch (group) {
        case 2:
            tName2->clear();
            fillAllWarehouses(comCk2);
            break;
        case 3:
            // The goods the pick list points at (the first in code order until it is moved).
            pickForOneGoods(RzPanel_Goods->grid->rowCount() > 0 ? std::max(0, RzPanel_Goods->grid->currentRow()) : -1);
            // Entry 1 is the name. With no goods in the list it is empty, and runPage then skips
            // the reading.
            tName3->setText(picked_.value(1));
            break;
        case 4:
            tName4->clear();
            break;
        case 5:
            tName5->clear();
            fillAllWarehouses(comCk5);
            break;
        default:
            break;  // the list keeps its boxes
    }
}

void SalesRankingWindow::printVariables(int index, Report& report, ReportLines&) const {
    const CodeCombo* warehouse = index == ClassRanking ? comCk2 : index == SlowMovers ? comCk5 : comCk;
    report.setVariable(QStringLiteral("ckName"), warehouse->currentText().trimmed());
    const QStringList names{QStringLiteral("gSn"), QStringLiteral("gName"), QStringLiteral("dwName"),
                            QStringLiteral("ggName")};
    for (int i = 0; i < names.size(); ++i) report.setVariable(names[i], picked_.value(i));
    // Both pages are added with the same tjspmxph in the constructor, so these two texts are what
    // tells them apart in print.
    if (index == ByType || index == ByRegion) {
        report.setVariable(QStringLiteral("title"),
                           index == ByType ? QStringLiteral("按客户类型统计") : QStringLiteral("按所属地区统计"));
        report.setVariable(QStringLiteral("Lanmu"),
                           index == ByType ? QStringLiteral("客户类型") : QStringLiteral("所属地区"));
    }
}

// Reads the boxes of the tab's own group, so a list and its chart are searched with the same goods
// text. The period comes from periodValue for each page.
void SalesRankingWindow::runPage(int index) {
    const QString goods = filterText(goodsBoxOf(index)->text().trimmed());
    const stats::Period period = periodValue();
    const auto filter = [&](const CodeCombo* warehouse) {
        return stats::RankingFilter{period, chosenCode(warehouse), goods, QString()};
    };
    switch (index) {
        case Ranking:
            cxGrid1->setRows(stats::salesRanking(filter(comCk)));
            break;
        case RankingChart:
            // The points are worked out as the rows are read: a year's ranking never reaches this thread.
            chart1->show(stats::salesRankingChart(filter(comCk), chart1->contentField(), chart1->categories()),
                         QStringLiteral("商品销售排行"), chart1->comNr->currentText());
            break;
        case ClassRanking: {
            // Starts from the filter the other rankings use and adds the class to it. enterPage
            // does not touch tsplb, so the class chosen earlier still holds when the user comes
            // back to this tab.
            stats::RankingFilter f = filter(comCk2);
            f.classSn = tsplb->classSn();
            cxGrid2->setRows(stats::salesRanking(f));
            break;
        }
        case ByType:
        case ByRegion:
        case ByCustomer:
            // No goods: the labels are emptied and the lists keep their rows.
            if (goods.isEmpty()) {
                picked_ = QStringList(4);
                showPicked();
            } else if (index == ByType) {
                cxGrid31->setRows(stats::goodsSalesByCustomerType(goods, period));
            } else if (index == ByRegion) {
                cxGrid32->setRows(stats::goodsSalesByRegion(goods, period));
            } else {
                cxGrid33->setRows(stats::goodsSalesByCustomer(goods, period));
            }
            break;
        case Pairs:
            cxGrid4->setRows(stats::goodsCustomerRanking(goods, period));
            break;
        case PairsChart:
            chart4->show(stats::goodsCustomerRankingChart(goods, period, chart4->contentField(), chart4->categories()),
                         QStringLiteral("商品销售客户排行"), chart4->comNr->currentText());
            break;
        default:
            cxGrid5->setRows(stats::slowMovers(filter(comCk5)));
    }
}

// Takes the row from the grid of the tab shown, and from cxGrid1 on any tab but the class ranking
// and the slow movers. Without a current row it does nothing.
void SalesRankingWindow::addToReference(bool purchase) {
    Grid* g = cxPage->currentIndex() == ClassRanking ? cxGrid2
              : cxPage->currentIndex() == SlowMovers ? cxGrid5
                                                     : cxGrid1;
    if (g->currentRow() < 0) return;
    open::addToReference(g->currentText(QStringLiteral("g_sn")), purchase,
                         QStringLiteral("参考中已存在该商品，是否修改数量？"));
}

void SalesRankingWindow::customersOfCurrentGoods() {
    const QString name = cxGrid1->currentRow() >= 0 ? cxGrid1->currentText(QStringLiteral("g_name")) : QString();
    // activating_ is held over the switch and the filling of the box, and the search is started
    // once afterwards. The name has to follow the switch, because entering the pairs' group clears
    // tName4. Without a current row the box stays empty and the search still runs.
    activating_ = true;
    cxPage->setCurrentIndex(Pairs);  // sets the pairs' boxes up, then takes the name
    tName4->setText(name);
    activating_ = false;
    search();
}

}  // namespace jxc

#include "statistics/SalesRankingWindow.h"

#include "datalayer/TextHelpers.h"
#include "engine/masterdata/GoodsService.h"
#include "engine/statistics/SalesRanking.h"
#include "ui/PickPanel.h"
#include "ui/CodeCombo.h"
#include "ui/KeyFilter.h"
#include "ui/Look.h"
#include "ui/Openers.h"
#include "ui/Report.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace jxc {

using namespace statcols;

SalesRankingWindow::SalesRankingWindow(QWidget* parent) : StatisticsWindow(parent, QStringLiteral("查询日期：")) {
    setWindowTitle(QStringLiteral("商品销售排行"));
    btn_Jhck = addToolButton(QStringLiteral("进货参考"), [] { open::referenceList(true); });
    btn_Thck = addToolButton(QStringLiteral("退货参考"), [] { open::referenceList(false); });
    QHBoxLayout* row = addFilterRow();
    const auto add = [&](QWidget* w) { row->addWidget(w); };
    add(new QLabel(QStringLiteral("商品名称："), this));
    tName = goodsBox(this);
    add(tName);
    KeyFilter::install(tName);
    btnGoodsSele = look::chooserButton(this);
    add(btnGoodsSele);
    add(new QLabel(QStringLiteral("仓库："), this));
    comCk = new CodeCombo(this);
    add(comCk);
    add(new QLabel(QStringLiteral("商品类别："), this));
    tsplb = new ClassBox(this);
    add(tsplb);
    row->addStretch();
    connect(comCk, &QComboBox::activated, this, [this] { search(); });
    connect(tsplb, &ClassBox::chosen, this, [this] { search(); });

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
    addPagePeriod(ByType);
    sharePeriod(ByRegion, ByType);
    sharePeriod(ByCustomer, ByType);
    addPagePeriod(Pairs);
    sharePeriod(PairsChart, Pairs);
    addPagePeriod(SlowMovers);
    cxGrid1->contextMenu()->addAction(QStringLiteral("该商品客户消费排行(&X)"), this,
                                      [this] { customersOfCurrentGoods(); });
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

    RzPanel_Goods = new PickPanel(
        this,
        {cols::text("g_sn", "商品编号"), cols::text("g_name", "商品名称", 160), cols::text("gc_name", "商品类别"),
         cols::text("dw_name", "单位"), cols::text("gg_name", "规格型号"), cols::text("color_name", "颜色"),
         cols::text("g_bz", "备注"), cols::hidden("g_jm")},
        {QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn")});
    RzPanel_Goods->attach(tName, btnGoodsSele);
    connect(RzPanel_Goods, &PickPanel::chosen, this, [this](int row) {
        picked_.clear();
        for (const char* f : {"g_sn", "g_name", "dw_name", "gg_name"})
            picked_ << RzPanel_Goods->grid->text(row, QLatin1String(f));
        tName->setText(RzPanel_Goods->grid->text(row, QStringLiteral("g_name")));
        search();
    });
}

void SalesRankingWindow::resetFilters() {
    tName->clear();
    RzPanel_Goods->hide();
    RzPanel_Goods->setRows(goodsList(false));
    fillAllWarehouses(comCk);
}

void SalesRankingWindow::printVariables(int index, Report& report, Rows&) const {
    report.setVariable(QStringLiteral("ckName"), comCk->currentText().trimmed());
    const QStringList names{QStringLiteral("gSn"), QStringLiteral("gName"), QStringLiteral("dwName"),
                            QStringLiteral("ggName")};
    for (int i = 0; i < names.size(); ++i) report.setVariable(names[i], picked_.value(i));
    if (index == ByType || index == ByRegion) {
        report.setVariable(QStringLiteral("title"),
                           index == ByType ? QStringLiteral("按客户类型统计") : QStringLiteral("按所属地区统计"));
        report.setVariable(QStringLiteral("Lanmu"),
                           index == ByType ? QStringLiteral("客户类型") : QStringLiteral("所属地区"));
    }
}

void SalesRankingWindow::runPage(int index) {
    stats::RankingFilter f{periodValue(), chosenCode(comCk), filterText(tName->text().trimmed())};
    const QString goods = f.keyword;
    switch (index) {
        case Ranking:
            cxGrid1->setRows(stats::salesRanking(f));
            break;
        case RankingChart:
            chart1->show(stats::salesRanking(f), QStringLiteral("g_name"), chart1->contentField(),
                         QStringLiteral("商品销售排行"), chart1->comNr->currentText());
            break;
        case ClassRanking:
            f.classSn = tsplb->classSn();
            cxGrid2->setRows(stats::salesRanking(f));
            break;
        case ByType:
            cxGrid31->setRows(stats::goodsSalesByCustomerType(goods, f.period));
            break;
        case ByRegion:
            cxGrid32->setRows(stats::goodsSalesByRegion(goods, f.period));
            break;
        case ByCustomer:
            cxGrid33->setRows(stats::goodsSalesByCustomer(goods, f.period));
            break;
        case Pairs:
            cxGrid4->setRows(stats::goodsCustomerRanking(goods, f.period));
            break;
        case PairsChart:
            chart4->show(stats::goodsCustomerRanking(goods, f.period), QStringLiteral("gname"), chart4->contentField(),
                         QStringLiteral("商品销售客户排行"), chart4->comNr->currentText());
            break;
        default:
            cxGrid5->setRows(stats::slowMovers(f));
    }
}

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
    activating_ = true;
    tName->setText(name);
    cxPage->setCurrentIndex(Pairs);
    activating_ = false;
    search();
}

}  // namespace jxc

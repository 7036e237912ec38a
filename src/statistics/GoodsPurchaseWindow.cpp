/*
 * Shows the purchase lines of a period in four tabs: the lines themselves, sums per goods, sums
 * per class and a chart of the class amounts. The class box, the goods box and the advanced dialog
 * lead to search(), and runPage() builds one PurchaseFilter from the period and those inputs and
 * loads the tab asked for. The dialog's answer waits in advanced_ until runPage() takes it out.
 * From the first tab, showDocument() opens the document behind the selected line.
 */
#include "statistics/GoodsPurchaseWindow.h"

#include "datalayer/TextHelpers.h"
#include "engine/statistics/PurchaseStatistics.h"
#include "ui/Charts.h"
#include "ui/Openers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace jxc {

using namespace statcols;

GoodsPurchaseWindow::GoodsPurchaseWindow(QWidget* parent) : StatisticsWindow(parent, QStringLiteral("采购时间：")) {
    setWindowTitle(QStringLiteral("商品采购统计"));
    btn_Search1 = addToolButton(QStringLiteral("高级查找"), [this] {
        if (cxPage->currentIndex() > 1) return;  // the class views take no such filter
        openFilter(QStringLiteral("TF_Spcgtj_Cx"), [this](const FilterAnswer& a) {
            advanced_ = a;
            search();
        });
    });
    btn_ChaKan = addToolButton(QStringLiteral("查看单据"), [this] { showDocument(); });
    QHBoxLayout* row = addFilterRow();
    row->addWidget(new QLabel(QStringLiteral("商品类别："), this));
    tsplb = new ClassBox(this);
    row->addWidget(tsplb);
    row->addWidget(new QLabel(QStringLiteral("商品名称或编号："), this));
    tName = goodsBox(this, [this] { search(); });
    row->addWidget(tName);
    row->addStretch();
    connect(tsplb, &ClassBox::chosen, this, [this] { search(); });

    // Tabs are told apart by position: runPage() takes 0 for this one, 1 for the sums per goods, 2
    // for the classes and the rest for the chart. The advanced filter and showDocument() test
    // positions too, so a tab moved or inserted here means changing all three.
    cxGrid1 = addGridPage(
        QStringLiteral("商品采购明细表"),
        {countedNumber("gl_djh", "单号", "合计数："), cols::text("gl_kdrq", "日期"), cols::text("ghs_name", "供货商"),
         cols::text("g_sn", "商品编号"), cols::text("g_name", "商品名称"), cols::text("ck_name", "仓库"),
         cols::text("dw_name", "单位"), money("gl_dj", "单价", false), quantity("gl_sl", "数量"),
         money("gl_zje", "总金额"), cols::text("gg_name", "规格型号"), cols::text("color_name", "颜色"),
         cols::text("u_name", "经办人"), cols::hidden("g_jm"), cols::hidden("a_name")},
        QStringLiteral("tjspcgmx"));
    cxGrid2 =
        addGridPage(QStringLiteral("商品采购汇总表"),
                    {counted("g_sn", "商品编号", "品种合计："), cols::text("gname", "商品名称"),
                     cols::text("dwname", "单位"), cols::text("ggname", "规格型号"), cols::text("colorname", "颜色"),
                     quantity("sl", "数量"), money("zje", "总金额"), cols::text("ghsname", "供货商名称")},
                    QStringLiteral("tjspcghz"));
    cxGrid3 = addGridPage(
        QStringLiteral("商品采购分类统计表"),
        {cols::text("gcname", "类别名称"), quantity("sl", "采购数量", false), money("zje", "总采购额", false)},
        QStringLiteral("tjspcgfl"));
    chartPage = addChartPage(QStringLiteral("商品采购额分类图表显示"), true, false);
    connect(cxGrid1, &Grid::rowDoubleClicked, this, [this] { showDocument(); });
    for (Grid* g : {cxGrid1, cxGrid2, cxGrid3}) addExportItem(g);
}

// An advanced answer that no search has taken yet is dropped too, or it would narrow the first
// search after the reset.
void GoodsPurchaseWindow::resetFilters() {
    advanced_.reset();
    tsplb->reset();
    tName->clear();
    chartPage->rZxt->setChecked(true);
}

void GoodsPurchaseWindow::runPage(int index) {
    stats::PurchaseFilter f;
    f.period = periodValue();
    f.classSn = tsplb->classSn();
    f.keyword = filterText(tName->text().trimmed());
    // The exchange empties advanced_ in the step that reads it, so a later run without a new
    // dialog answer leaves supplier, staff, kind and warehouse at their defaults.
    if (const std::optional<FilterAnswer> a = std::exchange(advanced_, std::nullopt)) {
        f.supplierSn = a->partnerSn;
        // A supplier code wins over typed text, which narrows the search only when no code came
        // with it.
        f.supplierText = a->partnerSn.isEmpty() ? filterText(a->partnerText) : QString();
        if (!a->staffName.isEmpty()) f.staffNames << a->staffName;
        f.kind = a->kind;
        f.warehouseSn = a->warehouseSn;
    }
    switch (index) {
        case 0:
            cxGrid1->setPaged(stats::goodsPurchaseLinesPaged(f));
            break;
        case 1:
            cxGrid2->setRows(stats::goodsPurchaseSummary(f));
            break;
        case 2:
            cxGrid3->setRows(stats::purchaseByClass(f));
            break;
        default:
            chartPage->show(stats::purchaseByClass(f), QStringLiteral("gcname"), QStringLiteral("zje"),
                            QStringLiteral("分类采购额(%1至%2)").arg(period->fromText(), period->toText()),
                            QStringLiteral("采购额(元)"));
    }
}

void GoodsPurchaseWindow::showDocument() {
    if (cxPage->currentIndex() != 0 || cxGrid1->currentRow() < 0) return;
    const QString djh = cxGrid1->currentText(QStringLiteral("gl_djh"));
    const QString prefix = djh.left(2).toUpper();
    // Upper-casing lets a number such as cj001 pass as CJ; an empty number or another prefix opens
    // nothing.
    if (prefix == QLatin1String("CJ") || prefix == QLatin1String("CT")) open::documentReprint(djh);
}

}  // namespace jxc

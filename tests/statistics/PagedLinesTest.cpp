// The statistics windows' ledger line lists open paged by the ledger row id: each holds a narrow
// index of its rows (the id and the footer's sums) and reads whole rows a page at a time, yet shows,
// sums, exports and prints exactly what a grid of the same columns over its whole-row statement does.

#include "statistics/StatisticsFixture.h"

#include "datalayer/Clock.h"
#include "datalayer/ExcelReader.h"
#include "engine/statistics/PurchaseStatistics.h"
#include "engine/statistics/SalesStatistics.h"
#include "engine/statistics/StaffSalesStatistics.h"
#include "statistics/GoodsPurchaseWindow.h"
#include "statistics/GoodsSalesWindow.h"
#include "statistics/StaffStatisticsWindows.h"
#include "statistics/StatisticsWindows.h"
#include "ui/Openers.h"
#include "ui/Report.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>

namespace jxc::test {
namespace {

class PagedLinesTest : public StatisticsTest {
protected:
    void SetUp() override {
        StatisticsTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 3, 20), QTime(10, 0, 0)));
        registerStatisticsWindows();
        installReports();
        // March's sales and customer returns: 40 documents of 4 lines, three in four of them the
        // shop's customer; purchases and purchase returns: 30 documents of 4 lines; two staff
        // members, two warehouses. Lines of one document share its date and number, so the rows'
        // id decides their order within it. A February line stays out of every list.
        const QStringList goods{shop.goodsMemory, shop.goodsMouse, shop.goodsCase, shop.goodsMouse};
        for (int d = 0; d < 40; ++d) {
            const bool ret = d % 5 == 4;
            const QString date = QStringLiteral("2026-03-%1").arg(1 + d % 19, 2, 10, QLatin1Char('0'));
            const QString djh = QLatin1String(ret ? "XT" : "XS") + QStringLiteral("260301") + QString::number(d).rightJustified(6, QLatin1Char('0'));
            const bool ours = d % 4 != 3;
            for (int i = 0; i < 4; ++i) {
                const double qty = (ret ? -1 : 1) * (1 + (d + i) % 3);
                ledger(ret ? "xt" : "xs", djh, date, goods[i], qty, qty * (20.25 + (d * 7 + i) % 13),
                       qty * (3.5 + i), ours ? shop.customer : QStringLiteral("100001"),
                       ours ? QStringLiteral("远航网吧") : QStringLiteral("普通客户"),
                       d % 3 ? QStringLiteral("100001") : shop.partsWarehouse, d % 2 ? "张三" : "李四");
            }
        }
        for (int d = 0; d < 30; ++d) {
            const bool ret = d % 6 == 5;
            const QString date = QStringLiteral("2026-03-%1").arg(1 + d % 17, 2, 10, QLatin1Char('0'));
            const QString djh = QLatin1String(ret ? "CT" : "CJ") + QStringLiteral("260301") + QString::number(d).rightJustified(6, QLatin1Char('0'));
            for (int i = 0; i < 4; ++i) {
                const double qty = (ret ? -1 : 1) * (2 + (d + i) % 4);
                ledger(ret ? "ct" : "cj", djh, date, goods[i], qty, qty * (11.75 + (d * 3 + i) % 7), 0, shop.supplier,
                       "华强电子", d % 3 ? QStringLiteral("100001") : shop.partsWarehouse, d % 2 ? "张三" : "李四");
            }
        }
        ledger("xs", "XS260201000001", "2026-02-10", shop.goodsCase, 1, 99, 9, shop.customer, "远航网吧");
        ledger("cj", "CJ260201000001", "2026-02-10", shop.goodsCase, 1, 99, 0, shop.supplier, "华强电子");
    }
    void TearDown() override {
        Clock::reset();
        StatisticsTest::TearDown();
    }

    // The paged grid `g` of window `w` against a grid of its columns over `rows`: the same cells,
    // fields, footer, export and (when `g` is the tab's printed grid) print. Opening read only the
    // row id and the fields of the footer's sums.
    void expectSameAsWhole(StatisticsWindow* w, Grid* g, const Rows& rows, const QString& name) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(g->model()->isPaged());
        QStringList needed{"id"};
        for (const GridColumn& c : g->model()->columns())
            if (c.footerSum) needed << c.field;
        QStringList held = g->model()->fieldNames();
        held.sort();
        needed.sort();
        EXPECT_EQ(held, needed);

        Grid whole;
        whole.setColumns(g->model()->columns());
        whole.setRows(rows);
        ASSERT_EQ(g->rowCount(), rows.count());
        for (int c = 0; c < g->model()->columnCount(); ++c) {
            const QString field = g->model()->columns()[c].field;
            EXPECT_EQ(g->footerText(field), whole.footerText(field)) << field.toStdString();
        }
        for (int r = 0; r < rows.count(); ++r) {
            for (int c = 0; c < g->model()->columnCount(); ++c)
                ASSERT_EQ(g->model()->displayText(r, c), whole.model()->displayText(r, c)) << "row " << r << " col " << c;
            for (const QString& field : rows.columns())
                ASSERT_EQ(g->text(r, field), rows.text(r, field)) << "row " << r << " " << field.toStdString();
        }
        const QVector<QStringList> sheet = exportedWorkbook(g, name + "-paged");
        EXPECT_EQ(sheet.size(), rows.count() + 2);  // captions and footer
        // Compared whole, not printed: a difference would print every row.
        EXPECT_TRUE(sheet == exportedWorkbook(&whole, name + "-whole")) << "the exports differ";
        EXPECT_TRUE(g->listHtml(name) == whole.listHtml(name)) << "the list prints differ";
        if (w->shownGrid() == g) {
            Report paged;
            ASSERT_TRUE(w->preparePrint(paged));
            Report all = paged;
            all.setLines(rows);
            EXPECT_TRUE(paged.renderedText() == all.renderedText()) << "the layout prints differ";
        }
    }
    static void selectRow(Grid* g, const QString& field, const QString& value) {
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->text(r, field) == value) return g->setCurrentRow(r);
        ADD_FAILURE() << "no row " << value.toStdString();
    }
};

// Every line list, with the window's own filters where it has them (none has a quick filter).
TEST_F(PagedLinesTest, EveryLineListShowsWhatItsWholeRowsStatementGives) {
    QStringList reprinted;
    open::install::documentReprint([&reprinted](const QString& djh) {
        reprinted << djh;
        return true;
    });

    auto* sales = openWindow<GoodsSalesWindow>("TF_Spxstj");
    ASSERT_TRUE(sales);
    const auto salesFilter = [&] {
        stats::SalesFilter f;
        f.period = sales->periodValue();
        f.keyword = sales->tName->text().trimmed();
        return f;
    };
    EXPECT_GT(sales->cxGrid1->rowCount(), 150);
    expectSameAsWhole(sales, sales->cxGrid1, stats::goodsSalesLines(salesFilter()), "sales lines");
    saveScreenshotsLightAndDark(sales, "spxstj_lines_paged");
    // A row of the second page opens its own document.
    sales->cxGrid1->setCurrentRow(140);
    sales->showDocument();
    EXPECT_EQ(reprinted, QStringList{stats::goodsSalesLines(salesFilter()).text(140, "gl_djh")});
    sales->tName->setText("鼠标");
    sales->search();
    EXPECT_GT(sales->cxGrid1->rowCount(), 60);
    expectSameAsWhole(sales, sales->cxGrid1, stats::goodsSalesLines(salesFilter()), "sales lines of a goods");

    sales->cxPage->setCurrentIndex(GoodsSalesWindow::BySupplier);
    selectRow(sales->cxGrid21, "ghs_sn", "100002");
    EXPECT_GT(sales->cxGrid22->rowCount(), 150);
    expectSameAsWhole(sales, sales->cxGrid22, stats::supplierGoodsSales("100002", sales->periodValue(), {}),
                      "a supplier's goods sales");

    sales->cxPage->setCurrentIndex(GoodsSalesWindow::ByCustomer);
    sales->rMxb->click();
    selectRow(sales->cxGrid31, "ghs_sn", shop.customer);
    EXPECT_GT(sales->cxGrid32->rowCount(), 100);
    expectSameAsWhole(sales, sales->cxGrid32, stats::customerSalesLines(shop.customer, sales->periodValue(), {}),
                      "a customer's sales lines");

    auto* purchases = openWindow<GoodsPurchaseWindow>("TF_Spcgtj");
    ASSERT_TRUE(purchases);
    const auto purchaseFilter = [&] {
        stats::PurchaseFilter f;
        f.period = purchases->periodValue();
        f.keyword = purchases->tName->text().trimmed();
        return f;
    };
    EXPECT_GT(purchases->cxGrid1->rowCount(), 100);
    expectSameAsWhole(purchases, purchases->cxGrid1, stats::goodsPurchaseLines(purchaseFilter()), "purchase lines");
    purchases->tName->setText("内存");
    purchases->search();
    EXPECT_GT(purchases->cxGrid1->rowCount(), 20);
    expectSameAsWhole(purchases, purchases->cxGrid1, stats::goodsPurchaseLines(purchaseFilter()),
                      "purchase lines of a goods");

    auto* staffPurchases = openWindow<StaffPurchaseWindow>("TF_Ywycgtj");
    ASSERT_TRUE(staffPurchases);
    staffPurchases->cxPage->setCurrentIndex(StaffPurchaseWindow::GoodsLines);
    EXPECT_GT(staffPurchases->cxGrid2->rowCount(), 100);
    expectSameAsWhole(staffPurchases, staffPurchases->cxGrid2,
                      stats::staffPurchaseLines(stats::PurchaseFilter{staffPurchases->periodValue()}),
                      "staff purchase lines");

    auto* staffSales = openWindow<StaffSalesWindow>("TF_Ywyxstj");
    ASSERT_TRUE(staffSales);
    staffSales->cxPage->setCurrentIndex(StaffSalesWindow::Lines);
    EXPECT_GT(staffSales->cxGrid3->rowCount(), 150);
    expectSameAsWhole(staffSales, staffSales->cxGrid3,
                      stats::staffSalesLines(stats::StaffSalesFilter{staffSales->periodValue()}),
                      "staff sales lines");
    EXPECT_TRUE(messages->messages().isEmpty());
}

}  // namespace
}  // namespace jxc::test

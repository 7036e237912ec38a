// The statistics windows driven offscreen: each shows the engine's figures for its period and
// filters, its charts render, its lists export to a workbook the project reads back, and the
// staff desk and the analysis links open the right windows.

#include "statistics/StatisticsFixture.h"

#include "datalayer/Clock.h"
#include "datalayer/ExcelReader.h"
#include "datalayer/LoginState.h"
#include "engine/documents/DocumentReprint.h"
#include "engine/statistics/SalesRanking.h"
#include "shell/Skin.h"
#include "statistics/BusinessAnalysisWindow.h"
#include "statistics/GoodsPurchaseWindow.h"
#include "statistics/GoodsSalesWindow.h"
#include "statistics/SalesRankingWindow.h"
#include "statistics/SingleGoodsAnalysisWindow.h"
#include "statistics/StaffStatisticsWindows.h"
#include "statistics/StatisticsFilterDialog.h"
#include "statistics/StatisticsWindows.h"
#include "ui/Charts.h"
#include "ui/CodeCombo.h"
#include "ui/DisplayFormat.h"
#include "ui/Openers.h"
#include "ui/PartnerPanel.h"
#include "ui/PdfText.h"
#include "ui/PickPanel.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPieSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace jxc::test {
namespace {

// Fixes the day at 20 March 2026 and writes one set of ledger rows that most expected figures come
// from. Purchases of March: 10 - 2 + 4 = 12 pieces for 1500 - 300 + 320 = 1520. Sales of March: 2
// - 1 + 4 + 4 = 9 pieces for 400 - 200 + 200 + 480 = 880 with a profit of 100 - 50 + 80 + 160 =
// 290. A changed row here moves the figures in many tests below.
class StatisticsWindowsTest : public StatisticsTest {
protected:
    void SetUp() override {
        StatisticsTest::SetUp();
        // The clock must be fixed before a window opens: the windows take "this month" and "today"
        // from it, and the expected periods are written out as dates.
        Clock::setFixed(QDateTime(QDate(2026, 3, 20), QTime(10, 0, 0)));
        registerStatisticsWindows();
        const QString s = shop.supplier, c = shop.customer;
        ledger("cj", "CJ260301010001", "2026-03-01", shop.goodsMemory, 10, 1500, 0, s, "华强电子");
        ledger("ct", "CT260305010001", "2026-03-05", shop.goodsMemory, -2, -300, 0, s, "华强电子");
        ledger("cj", "CJ260302010001", "2026-03-02", shop.goodsCase, 4, 320, 0, s, "华强电子");
        ledger("xs", "XS260302010001", "2026-03-02", shop.goodsMemory, 2, 400, 100, c, "远航网吧");
        ledger("xt", "XT260306010001", "2026-03-06", shop.goodsMemory, -1, -200, -50, c, "远航网吧");
        ledger("xs", "XS260310010001", "2026-03-10", shop.goodsMouse, 4, 200, 80, "100001", "普通客户");
        ledger("xs", "XS260320010001", "2026-03-20", shop.goodsCase, 4, 480, 160, c, "远航网吧");
        // The January sale of 9 cases lies outside the default period; it shows up only where a
        // test moves the period or chooses all time.
        ledger("xs", "XS260101010001", "2026-01-05", shop.goodsCase, 9, 999, 99, c, "远航网吧");
    }
    // The fixed time is set through a static call and outlasts the fixture object, so it is reset
    // here before the next test runs.
    void TearDown() override {
        Clock::reset();
        StatisticsTest::TearDown();
    }
    // Reads one field from top to bottom in the grid's row order, so comparing the result with a
    // list checks the values, their order and the number of rows at once.
    static QStringList column(const Grid* g, const QString& field) {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r) out << g->text(r, field);
        return out;
    }
    // Looks the item up by its full text, mnemonic included, as in "导出为Excel(&E)". When it is
    // missing the test is marked failed and a dummy action returned, so the caller can trigger the
    // result without a null check.
    static QAction* captionsAction(Grid* g, const QString& text) {
        for (QAction* a : g->contextMenu()->actions())
            if (a->text() == text) return a;
        ADD_FAILURE() << "no menu item " << text.toStdString();
        static QAction none(nullptr);
        return &none;
    }
    // Exports the grid and reads the workbook back: its rows below the captions.
    QVector<QStringList> exported(Grid* g, const QString& name) {
        QVector<QStringList> rows = exportedWorkbook(g, name);
        // An empty workbook has no caption row to drop, and removeFirst must not be called on an
        // empty list.
        if (!rows.isEmpty()) rows.removeFirst();
        return rows;
    }
};

TEST_F(StatisticsWindowsTest, GoodsPurchaseWindowShowsEveryView) {
    // One window is taken through its four tabs in turn, and what is typed or chosen on the way
    // stays in its boxes.
    auto* w = openWindow<GoodsPurchaseWindow>("TF_Spcgtj");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->period->fromText(), "2026-03-01");
    // The lines come newest first, 5, 2 and 1 March.
    EXPECT_EQ(column(w->cxGrid1, "gl_djh"), (QStringList{"CT260305010001", "CJ260302010001", "CJ260301010001"}));
    EXPECT_EQ(w->cxGrid1->footerText("gl_zje"), "￥1,520.00");
    w->cxPage->setCurrentIndex(1);
    // The summary nets the return: memory 10 - 2 = 8, case 4.
    EXPECT_EQ(column(w->cxGrid2, "sl"), (QStringList{"8", "4"}));
    w->tName->setText("机箱");
    w->search();
    EXPECT_EQ(column(w->cxGrid2, "g_sn"), QStringList{shop.goodsCase});
    w->cxPage->setCurrentIndex(2);
    // Both classes are expected although the goods text was set to the case on the tab before, so
    // that text does not narrow the class tab.
    EXPECT_EQ(column(w->cxGrid3, "gcname"), (QStringList{"电脑配件", "机箱电源"}));
    w->tsplb->setClass(shop.classSn, "电脑配件");
    w->search();
    // The chosen class holds the memory alone among the purchases: 1500 - 300 = 1200.
    EXPECT_EQ(column(w->cxGrid3, "zje"), QStringList{"1200"});
    w->cxPage->setCurrentIndex(3);
    // The choice of pie is read by the search that follows, and the class chosen on the tab before
    // still applies, hence a single slice.
    w->chartPage->rBzt->setChecked(true);
    w->search();
    EXPECT_EQ(w->chartPage->chart->seriesKind(0), Chart::Pie);
    EXPECT_EQ(w->chartPage->chart->points(0), (QList<QPair<QString, double>>{{"电脑配件", 1200}}));
    saveScreenshotsLightAndDark(w, "statistics_goods_purchase_chart");

    // An empty period: empty lists, no error.
    w->cxPage->setCurrentIndex(0);
    w->period->setRange(QDate(2025, 1, 1), QDate(2025, 1, 31));
    w->search();
    EXPECT_EQ(w->cxGrid1->rowCount(), 0);
    // Checked at the very end, so a message raised by any of the steps above fails the test as
    // well.
    EXPECT_TRUE(messages->messages().isEmpty());
}

// The goods box's hint says "回车键开始查询": Return in it searches the tab shown.
TEST_F(StatisticsWindowsTest, ReturnInTheGoodsBoxSearches) {
    // The goods box and the list are members of two different window classes, so each case brings
    // functions that fetch them from the plain dialog.
    struct Case {
        const char* window;
        std::function<QLineEdit*(QDialog*)> box;
        std::function<Grid*(QDialog*)> list;
        const char* field;
    };
    const Case cases[] = {
        {"TF_Spcgtj", [](QDialog* w) { return static_cast<GoodsPurchaseWindow*>(w)->tName; },
         [](QDialog* w) { return static_cast<GoodsPurchaseWindow*>(w)->cxGrid1; }, "g_sn"},
        {"TF_Spxstj", [](QDialog* w) { return static_cast<GoodsSalesWindow*>(w)->tName; },
         [](QDialog* w) { return static_cast<GoodsSalesWindow*>(w)->cxGrid1; }, "g_sn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QDialog* w = openWindow<QDialog>(c.window);
        ASSERT_TRUE(w);
        // With more than one row listed before the search, the narrowing to the case can be seen.
        ASSERT_GT(c.list(w)->rowCount(), 1);
        QLineEdit* box = c.box(w);
        box->setFocus();
        box->setText(QStringLiteral("机箱"));
        // Compared as a set, because one goods can stand on several lines of a list.
        const auto goodsListed = [&] {
            const QStringList listed = column(c.list(w), c.field);
            return QSet<QString>(listed.begin(), listed.end());
        };
        EXPECT_NE(goodsListed(), QSet<QString>{shop.goodsCase});  // typing alone keeps the list
        // The key goes to the box itself, and settle lets the search it starts finish before the
        // list is read.
        QTest::keyClick(box, Qt::Key_Return);
        settle();
        EXPECT_EQ(goodsListed(), QSet<QString>{shop.goodsCase});
        w->close();
    }
}

TEST_F(StatisticsWindowsTest, GoodsSalesWindowWithPartnersAndAnalysis) {
    auto* w = openWindow<GoodsSalesWindow>("TF_Spxstj");
    ASSERT_TRUE(w);
    // Four March rows, three sales and one return; the January sale is outside the period.
    EXPECT_EQ(w->cxGrid1->rowCount(), 4);
    w->cxPage->setCurrentIndex(GoodsSalesWindow::Summary);
    // The margin is profit over amount after returns: memory 50 / 200 = 25, mouse 80 / 200 = 40,
    // case 160 / 480 = 33.33.
    EXPECT_EQ(column(w->cxGrid2, "lrl"), (QStringList{"25", "40", "33.33"}));
    const QVector<QStringList> sheet = exported(w->cxGrid2, "summary");
    // The rows are indexed below, so a short export must stop the test here. The first column is
    // the goods code, and the order is that of the grid.
    ASSERT_GE(sheet.size(), 3);
    EXPECT_EQ(sheet[0].value(0), shop.goodsMemory);
    EXPECT_EQ(sheet[2].value(0), shop.goodsCase);

    w->cxPage->setCurrentIndex(GoodsSalesWindow::ClassChart);
    EXPECT_EQ(w->chartPage->chart->seriesKind(0), Chart::Bar);
    // Three goods were sold but they belong to two classes, hence two bars.
    EXPECT_EQ(w->chartPage->chart->points(0).size(), 2);
    saveScreenshotsLightAndDark(w, "statistics_goods_sales_chart");

    w->cxPage->setCurrentIndex(GoodsSalesWindow::BySupplier);
    // A supplier without sales is listed too: the first has none, the second all four lines.
    EXPECT_EQ(column(w->cxGrid21, "ghs_sn"), (QStringList{"100001", "100002"}));
    EXPECT_EQ(w->ghsname->text(), "普通供货商");
    w->cxGrid21->setCurrentRow(1);
    // The mouse sale's ledger row carries the partner code 100001, its customer, and is still
    // listed under supplier 100002. The supplier view therefore does not go by the row's partner
    // code.
    EXPECT_EQ(w->cxGrid22->rowCount(), 4);

    w->cxPage->setCurrentIndex(GoodsSalesWindow::ByCustomer);
    EXPECT_EQ(column(w->cxGrid31, "khname"), (QStringList{"普通客户", "远航网吧"}));
    w->cxGrid31->setCurrentRow(1);
    // Choosing a row in the upper list fills the lower one: the second customer has two sales and
    // one return.
    EXPECT_EQ(w->cxGrid32->rowCount(), 3);
    // The chart follows the customer chosen in the list, so the row must be set before the button
    // is clicked.
    w->rTjt->click();
    EXPECT_EQ(w->customerChart->chart->seriesKind(0), Chart::Pie);
    EXPECT_EQ(w->customerChart->chart->points(0).size(), 2);
    // The slices show their share: 480 and 200 of the customer's 680 (the return nets the memory to 200).
    auto* pie = qobject_cast<QPieSeries*>(w->customerChart->chart->chart()->series().value(0));
    // value(0) gives null for a chart without series and qobject_cast gives null for another kind
    // of series, so either case stops here before the slices are read.
    ASSERT_TRUE(pie);
    QStringList labels;
    for (QPieSlice* slice : pie->slices()) labels << slice->label();
    EXPECT_EQ(labels, (QStringList{"金士顿内存 29.41%", "机箱 70.59%"}));

    // 单品分析 of the summary's current goods; never of the discount goods.
    w->cxPage->setCurrentIndex(GoodsSalesWindow::Summary);
    w->cxGrid2->setCurrentRow(0);
    // The log is cleared right before the call, so it holds just the window the analysis opens.
    WindowRegistry::clearShownLog();
    w->analyseGoods();
    EXPECT_EQ(WindowRegistry::shownLog(), QStringList{"TF_Spxstj_Fx"});
    auto* fx = WindowRegistry::windowAs<SingleGoodsAnalysisWindow>("TF_Spxstj_Fx");
    EXPECT_EQ(fx->goodsSn(), shop.goodsMemory);
    EXPECT_EQ(fx->spmc->text(), "金士顿内存");
    EXPECT_FALSE(SingleGoodsAnalysisWindow::openFor("00000000", "优惠商品"));
}

TEST_F(StatisticsWindowsTest, SingleGoodsAnalysisTableAndLineChart) {
    ASSERT_TRUE(SingleGoodsAnalysisWindow::openFor(shop.goodsMemory, "金士顿内存"));
    auto* fx = WindowRegistry::windowAs<SingleGoodsAnalysisWindow>("TF_Spxstj_Fx");
    // The table has a fixed shape of nine rows, one per figure, the first being the quantity sold.
    ASSERT_EQ(fx->grid->rowCount(), 9);
    EXPECT_EQ(fx->grid->text(0, "ts_note"), "销售数量");
    fx->cxPage->setCurrentIndex(1);
    EXPECT_EQ(fx->DBChart_Tjh->seriesKind(0), Chart::Line);
    EXPECT_EQ(fx->DBChart_Tjh->points(0).size(), 2);  // 03-02 and 03-06
    // By month the two days merge into one point: 2 sold less 1 returned is 1.
    fx->rYfx->click();
    EXPECT_EQ(fx->DBChart_Tjh->points(0), (QList<QPair<QString, double>>{{"2026-03", 1}}));
    // The analysis must leave no rows behind in jxc_tempspxf.
    EXPECT_EQ(rowCount("jxc_tempspxf"), 0);
}

TEST_F(StatisticsWindowsTest, SalesRankingPagesAndChart) {
    auto* w = openWindow<SalesRankingWindow>("TF_Spxsph");
    ASSERT_TRUE(w);
    // Mouse and case both sold 4 pieces; the memory comes last with 2 - 1 = 1.
    EXPECT_EQ(column(w->cxGrid1, "g_sn"), (QStringList{shop.goodsMouse, shop.goodsCase, shop.goodsMemory}));
    w->cxPage->setCurrentIndex(SalesRankingWindow::RankingChart);
    w->chart1->comNr->setCurrentIndex(1);
    w->search();
    // Content 1 charts the quantity: the mouse has 4 pieces, against an amount of 200 and a profit
    // of 80.
    EXPECT_EQ(w->chart1->chart->points(0).at(0), (QPair<QString, double>{"罗技鼠标", 4}));
    // Both charts show the points of the rows their lists read, whichever content is chosen.
    for (int content : {0, 1, 2}) {
        SCOPED_TRACE(content);
        w->chart1->comNr->setCurrentIndex(content);
        w->search();
        // The expected points are built from the same engine call with the window's own period and
        // warehouse. A chart that read other rows, another field or another number of categories
        // than its controls say would differ.
        stats::RankingFilter f{w->periodValue(), QString(), QString(), QString()};
        f.warehouseSn = chosenCode(w->comCk);
        EXPECT_EQ(w->chart1->chart->points(0),
                  chartPoints(stats::salesRanking(f), "g_name", w->chart1->contentField(), w->chart1->categories()));
    }
    saveScreenshotsLightAndDark(w, "statistics_sales_ranking_chart");

    w->cxPage->setCurrentIndex(SalesRankingWindow::Ranking);
    // Row 2 is the memory, see the order above. The call both switches to the pairs and narrows
    // them to that goods, which just one customer bought.
    w->cxGrid1->setCurrentRow(2);
    w->customersOfCurrentGoods();
    EXPECT_EQ(w->cxPage->currentIndex(), int(SalesRankingWindow::Pairs));
    EXPECT_EQ(column(w->cxGrid4, "khname"), QStringList{"远航网吧"});
    w->cxPage->setCurrentIndex(SalesRankingWindow::ByCustomer);
    // The box also takes a goods code, not just a name.
    w->tName3->setText(shop.goodsMemory);
    w->search();
    EXPECT_EQ(column(w->cxGrid33, "xssl"), QStringList{"1"});
    w->cxPage->setCurrentIndex(SalesRankingWindow::SlowMovers);
    // The mouse has sales but no purchase row in this fixture, and it is not among the slow
    // movers.
    EXPECT_EQ(column(w->cxGrid5, "g_sn"), (QStringList{shop.goodsMemory, shop.goodsCase}));
    const QString pdf = home() + "/slow.pdf";
    EXPECT_TRUE(w->cxGrid5->printListToPdf("商品销售排行统计", pdf));
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
}

TEST_F(StatisticsWindowsTest, SalesRankingGoodsPickedFromTheDroppedList) {
    auto* w = openWindow<SalesRankingWindow>("TF_Spxsph");
    w->cxPage->setCurrentIndex(SalesRankingWindow::ByCustomer);
    EXPECT_TRUE(w->RzPanel_Goods->isHidden());
    w->tName3->setText("内存");
    // setText does not emit textEdited, which Qt sends only for typing, so the test emits it to
    // drop the list down.
    emit w->tName3->textEdited("内存");
    ASSERT_FALSE(w->RzPanel_Goods->isHidden());
    // The answer arrives later, so the list must not be read before the searches are answered.
    ASSERT_TRUE(searchesAnswered());  // the goods are searched off the typing path
    EXPECT_EQ(column(w->RzPanel_Goods->grid, "g_sn"), QStringList{shop.goodsMemory});
    saveScreenshotsLightAndDark(w, "statistics_sales_ranking_goods_list");
    // 确定 takes the current row, puts the full name into the box, fills the labels and searches,
    // all within the click.
    w->RzPanel_Goods->btnOk->click();
    EXPECT_TRUE(w->RzPanel_Goods->isHidden());
    EXPECT_EQ(w->tName3->text(), "金士顿内存");
    EXPECT_TRUE(w->goodsInfo->text().contains(shop.goodsMemory)) << w->goodsInfo->text().toStdString();
    EXPECT_EQ(column(w->cxGrid33, "xssl"), QStringList{"1"});
    // No goods: the labels empty and the list keeps its rows.
    w->tName3->clear();
    // Searching without a goods must not fall back to all goods: the list keeps the 1 piece of the
    // memory.
    w->search();
    EXPECT_FALSE(w->goodsInfo->text().contains(shop.goodsMemory));
    EXPECT_EQ(column(w->cxGrid33, "xssl"), QStringList{"1"});

    // The box drops ! ... / ? @ as they are typed.
    QTest::keyClicks(w->tName3, "a#b?c@");
    EXPECT_EQ(w->tName3->text(), "abc");

    // Nothing matched: 确定 takes nothing and leaves the list up; the pick button keeps its narrowing.
    w->tName3->setText("zzz");
    emit w->tName3->textEdited("zzz");
    // Without this wait the row count below could still be that of the earlier search.
    ASSERT_TRUE(searchesAnswered());
    EXPECT_EQ(w->RzPanel_Goods->grid->rowCount(), 0);
    w->RzPanel_Goods->btnOk->click();
    EXPECT_FALSE(w->RzPanel_Goods->isHidden());
    w->RzPanel_Goods->btnExit->click();
    EXPECT_TRUE(w->RzPanel_Goods->isHidden());
    w->tName3->setText("机");
    // "机" alone would match the case. The list stays empty because setText sent no textEdited and
    // the button only shows the list again as it was last narrowed, by "zzz".
    w->btnGoodsSele3->click();
    ASSERT_TRUE(searchesAnswered());
    EXPECT_FALSE(w->RzPanel_Goods->isHidden());
    EXPECT_EQ(w->RzPanel_Goods->grid->rowCount(), 0);
    w->cxPage->setCurrentIndex(SalesRankingWindow::Pairs);
    // "jx" is the short code of the case; it finds the goods although its name has no Latin
    // letters.
    w->tName4->setText("jx");
    emit w->tName4->textEdited("jx");
    ASSERT_TRUE(searchesAnswered());
    ASSERT_EQ(w->RzPanel_Goods->grid->rowCount(), 1);
    // A double click on a row chooses it as 确定 does, here into the box of the tab now shown,
    // tName4 and not tName3.
    emit w->RzPanel_Goods->grid->rowDoubleClicked(0);
    EXPECT_EQ(w->tName4->text(), "机箱");
    EXPECT_EQ(column(w->cxGrid4, "gname"), QStringList{"机箱"});
}

// Each tab has its own goods box and warehouse: what one tab is given leaves the others alone; the
// class ranking, the one-goods pages, the pairs and the slow movers start afresh as they are shown,
// the list keeps its boxes.
TEST_F(StatisticsWindowsTest, SalesRankingTabsKeepTheirOwnBoxes) {
    installReports();
    auto* w = openWindow<SalesRankingWindow>("TF_Spxsph");
    ASSERT_TRUE(w);
    ASSERT_GE(w->comCk->count(), 2);
    w->comCk->setCurrentIndex(1);  // the shop's one warehouse
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // signal is sent by hand.
    emit w->comCk->activated(1);
    w->tName->setText("鼠标");
    w->search();
    EXPECT_EQ(column(w->cxGrid1, "g_sn"), QStringList{shop.goodsMouse});

    w->cxPage->setCurrentIndex(SalesRankingWindow::ClassRanking);
    // isVisibleTo asks whether the widget would show if the window did, so the answer does not
    // depend on the window being on screen.
    EXPECT_TRUE(w->tName2->isVisibleTo(w));
    EXPECT_FALSE(w->tName->isVisibleTo(w));
    EXPECT_FALSE(w->comCk->isVisibleTo(w));
    EXPECT_TRUE(w->classRow->isVisibleTo(w));
    EXPECT_EQ(w->tName2->text(), "");
    EXPECT_EQ(w->comCk2->currentText(), "所有仓库");
    // All three goods sold are ranked, although the list's own box still holds the mouse.
    EXPECT_EQ(w->cxGrid2->rowCount(), 3);
    w->tName2->setText("机箱");
    w->search();
    EXPECT_EQ(column(w->cxGrid2, "g_sn"), QStringList{shop.goodsCase});

    // The one-goods pages start on the pick list's goods, the first in code order.
    w->cxPage->setCurrentIndex(SalesRankingWindow::ByCustomer);
    // The name is read from the pick list and not written out, so the test holds whichever goods
    // comes first.
    const QString first = w->RzPanel_Goods->grid->text(0, "g_name");
    EXPECT_EQ(w->tName3->text(), first);
    EXPECT_FALSE(w->goodsInfo->isHidden());
    EXPECT_TRUE(w->classRow->isHidden());
    EXPECT_TRUE(w->goodsInfo->text().contains(first));
    // Moving between pages of the same tab must not start afresh, unlike moving to another tab.
    w->cxPage->setCurrentIndex(SalesRankingWindow::ByType);  // a page of the same tab: its goods stays
    EXPECT_EQ(w->tName3->text(), first);

    // The slow movers: all warehouses, no goods text, whatever the list has.
    w->cxPage->setCurrentIndex(SalesRankingWindow::SlowMovers);
    EXPECT_TRUE(w->goodsInfo->isHidden());
    EXPECT_EQ(w->tName5->text(), "");
    EXPECT_EQ(w->comCk5->currentText(), "所有仓库");
    EXPECT_EQ(column(w->cxGrid5, "g_sn"), (QStringList{shop.goodsMemory, shop.goodsCase}));
    Report slow;
    // The print must name the warehouse of the tab shown; taking it from the list's box would
    // print the warehouse chosen at the start of the test.
    ASSERT_TRUE(w->preparePrint(slow));
    EXPECT_EQ(slow.variable("ckName"), "所有仓库");

    // Back on the list: its goods and warehouse are as they were; the class ranking starts afresh.
    w->cxPage->setCurrentIndex(SalesRankingWindow::Ranking);
    EXPECT_EQ(w->tName->text(), "鼠标");
    // Coming back restores both the boxes and the rows that belong to them.
    EXPECT_EQ(w->comCk->currentIndex(), 1);
    EXPECT_EQ(column(w->cxGrid1, "g_sn"), QStringList{shop.goodsMouse});
    w->cxPage->setCurrentIndex(SalesRankingWindow::ClassRanking);
    EXPECT_EQ(w->tName2->text(), "");
    EXPECT_EQ(w->cxGrid2->rowCount(), 3);

    // 该商品客户消费排行 hands the list's goods to the pairs' box alone.
    w->cxPage->setCurrentIndex(SalesRankingWindow::Ranking);
    // The list is still narrowed to the mouse, so row 0 is the mouse. Its full name goes into the
    // pairs' box while the list keeps the typed part of it.
    w->cxGrid1->setCurrentRow(0);
    w->customersOfCurrentGoods();
    EXPECT_EQ(w->tName4->text(), "罗技鼠标");
    EXPECT_EQ(w->tName->text(), "鼠标");
    EXPECT_EQ(column(w->cxGrid4, "khname"), QStringList{"普通客户"});
    // Shown again from another tab, the pairs start without a goods.
    w->cxPage->setCurrentIndex(SalesRankingWindow::SlowMovers);
    // The chart is reached by way of another tab, so the goods handed over before must be gone.
    w->cxPage->setCurrentIndex(SalesRankingWindow::PairsChart);
    EXPECT_EQ(w->tName4->text(), "");
    for (int content : {0, 1, 2}) {
        SCOPED_TRACE(content);
        w->chart4->comNr->setCurrentIndex(content);
        w->search();
        const ChartPoints points = w->chart4->chart->points(0);
        // Two empty lists would be equal as well, so the points are first checked to exist.
        EXPECT_FALSE(points.isEmpty());
        // An empty goods text asks the engine for the pairs of all goods, which is what the
        // emptied box must mean.
        EXPECT_EQ(points, chartPoints(stats::goodsCustomerRanking(QString(), w->periodValue()), "gname",
                                      w->chart4->contentField(), w->chart4->categories()));
    }
    saveScreenshotsLightAndDark(w, "statistics_sales_ranking_pairs_chart");
}

// The right-click menus of the grids: their items in order, and the export item writes the grid clicked.
TEST_F(StatisticsWindowsTest, GridMenusExportTheirGrid) {
    // Collects the item texts in menu order, mnemonics included, so a changed letter or a moved
    // item fails as well as a missing one.
    const auto captions = [](Grid* g) {
        QStringList out;
        for (QAction* a : g->contextMenu()->actions()) out << a->text();
        return out;
    };
    auto* ranking = openWindow<SalesRankingWindow>("TF_Spxsph");
    EXPECT_EQ(captions(ranking->cxGrid1), (QStringList{"该商品客户消费排行(&X)", "添加到进货参考中(&Y)",
                                                       "添加到退货参考中(&Z)", "导出为Excel(&E)"}));
    // The same item can have another letter in another grid: adding to the purchase reference is
    // &Y in the ranking and &X here.
    EXPECT_EQ(captions(ranking->cxGrid5),
              (QStringList{"添加到进货参考中(&X)", "添加到退货参考中(&Y)", "导出为Excel(&E)", "打印(&Z)"}));
    auto* sales = openWindow<GoodsSalesWindow>("TF_Spxstj");
    EXPECT_EQ(captions(sales->cxGrid1), (QStringList{"单品分析(&Y)", "查看单据(&Z)", "导出Excel(&E)"}));
    EXPECT_EQ(captions(sales->cxGrid31), QStringList{"导出Excel(&E)"});
    auto* purchases = openWindow<GoodsPurchaseWindow>("TF_Spcgtj");
    auto* staffSales = openWindow<StaffSalesWindow>("TF_Ywyxstj");
    auto* staffPurchases = openWindow<StaffPurchaseWindow>("TF_Ywycgtj");
    auto* analysis = openWindow<BusinessAnalysisWindow>("TF_Yyfx");
    for (Grid* g :
         {purchases->cxGrid1, purchases->cxGrid3, staffSales->cxGrid4, staffPurchases->cxGrid2, analysis->cxGrid1})
        EXPECT_EQ(captions(g), QStringList{"导出为Excel(&E)"});

    // The export item writes the grid it belongs to, not the one shown.
    dialogs->answer(home() + "/ranking.xlsx");
    // Several windows have been opened since, and the ranking is no longer the newest.
    captionsAction(ranking->cxGrid1, "导出为Excel(&E)")->trigger();
    ExcelReader reader;
    ASSERT_TRUE(reader.open(home() + "/ranking.xlsx")) << reader.errorText().toStdString();
    const QVector<QStringList> rows = reader.rows(0);
    // One caption row and three goods are the least the sheet must hold before its rows are
    // indexed.
    ASSERT_GE(rows.size(), 4);
    EXPECT_EQ((QStringList{rows[1].value(0), rows[2].value(0), rows[3].value(0)}),
              (QStringList{shop.goodsMouse, shop.goodsCase, shop.goodsMemory}));
}

TEST_F(StatisticsWindowsTest, BusinessAnalysisFiguresTabsAndLinks) {
    auto* w = openWindow<BusinessAnalysisWindow>("TF_Yyfx");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->period->fromText(), "2026-03-20");  // today
    // On 20 March only the case was sold: profit 160 of 480, a margin of 33.33 percent, with no
    // purchase on that day.
    EXPECT_EQ(w->figures.value("xslr")->text(), "160元");
    EXPECT_EQ(w->figures.value("xsmll")->text(), "33.33%");
    EXPECT_EQ(w->figures.value("yfghs")->text(), "0.00元");
    EXPECT_EQ(w->figures.value("cgds")->text(), "0");
    EXPECT_EQ(w->week->text(), "星期五 ");
    w->period->setRange(QDate(2026, 3, 1), QDate(2026, 3, 31));
    w->search();
    // Over the whole month the cost is 880 - 290 = 590.
    EXPECT_EQ(w->figures.value("xscb")->text(), "590元");
    saveScreenshotsLightAndDark(w, "statistics_business_analysis");

    // The daily tab lists the rows of jxc_tempyyfx, written here by hand, and so before the tab is
    // shown.
    execSQL(
        "insert into jxc_tempyyfx (yy_rq,yy_xssl,yy_xsje,yy_xslr) values "
        "('2026-03-02',2,400,100),('2026-03-20',4,480,160)");
    w->cxPage->setCurrentIndex(BusinessAnalysisWindow::Daily);
    // The daily tab has its own period, the month up to today, and does not take over the 1 to 31
    // March set on the overview.
    EXPECT_EQ(w->period2->fromText(), "2026-03-01");
    EXPECT_EQ(w->period2->toText(), "2026-03-20");
    EXPECT_TRUE(w->period->isHidden());
    EXPECT_FALSE(w->btn_Export->isHidden());
    // Newest day first.
    EXPECT_EQ(column(w->cxGrid1, "yy_rq"), (QStringList{"2026-03-20", "2026-03-02"}));
    w->rTb2->click();
    EXPECT_EQ(w->dailyChart->chart->points(0).size(), 2);
    saveScreenshotsLightAndDark(w, "statistics_business_analysis_daily");
    w->cxPage->setCurrentIndex(BusinessAnalysisWindow::Monthly);
    EXPECT_EQ(w->nian1->value(), 2026);
    // The monthly tab has nothing to list, as no month has been put into jxc_kcjs here.
    EXPECT_EQ(w->cxGrid2->rowCount(), 0);
    // The overview keeps its own period over the other tabs.
    w->cxPage->setCurrentIndex(BusinessAnalysisWindow::Overview);
    EXPECT_FALSE(w->period->isHidden());
    // The end of 31 March is the one set before the other tabs were shown; a reset would give 20
    // March again.
    EXPECT_EQ(w->period->toText(), "2026-03-31");
    EXPECT_TRUE(w->btn_Export->isHidden());
    EXPECT_EQ(w->figures.value("xscb")->text(), "590元");

    WindowRegistry::clearShownLog();
    // Each link key opens its own window, and the log records them in the order of the calls.
    w->openLink("cgqk");
    w->openLink("cwfx");
    EXPECT_EQ(WindowRegistry::shownLog(), (QStringList{"TF_Spcgtj", "TF_Spxsph"}));
}

TEST_F(StatisticsWindowsTest, StaffDeskOpensStaffStatisticsOnTheName) {
    // The staff lists read the document tables, so the fixture's ledger rows alone would not
    // appear in them; the head and its goods line are inserted here.
    execSQL(
        "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_yhje,ls_sfje,u_sn,a_name) "
        "values ('XS260302010001','100002','100001','2026-03-02',400,0,400,'100002','admin')");
    execSQL("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_dj,ls_zje) values ('XS260302010001',?,2,200,400)",
            {shop.goodsMemory});
    ASSERT_TRUE(open::staffSalesStatistics("张三"));
    auto* s = WindowRegistry::windowAs<StaffSalesWindow>("TF_Ywyxstj");
    EXPECT_EQ(s->comUser->currentText(), "张三");
    EXPECT_EQ(column(s->cxGrid1, "djh"), QStringList{"XS260302010001"});
    // The first document is current as the window opens, and its one goods line is shown below.
    EXPECT_EQ(s->cxGrid11->rowCount(), 1);
    // A period without the sale is set on purpose: if the performance took it over, the 400 of 2
    // March would be missing below.
    s->period->setRange(QDate(2026, 3, 5), QDate(2026, 3, 6));
    s->cxPage->setCurrentIndex(StaffSalesWindow::Performance);
    // The performance tab has its own period and staff list, reset as it is entered.
    EXPECT_EQ(s->period2->fromText(), "2026-03-01");
    EXPECT_EQ(s->comUser1->currentText(), "所有员工");
    EXPECT_EQ(column(s->cxGrid4, "u_name"), QStringList{"张三"});
    // The amount is the document's 400, not the ledger's 880.
    EXPECT_EQ(column(s->cxGrid4, "yfje"), QStringList{"400"});
    EXPECT_EQ(column(s->cxGrid5, "kh_name"), QStringList{"远航网吧"});
    s->rTb->click();
    EXPECT_EQ(s->chart->chart->points(0), (QList<QPair<QString, double>>{{"张三", 400}}));

    ASSERT_TRUE(open::staffPurchaseStatistics("张三"));
    auto* p = WindowRegistry::windowAs<StaffPurchaseWindow>("TF_Ywycgtj");
    EXPECT_EQ(p->comUser->currentText(), "张三");
    p->cxPage->setCurrentIndex(StaffPurchaseWindow::GoodsSummary);
    // Here the ledger counts: memory 10 - 2 = 8 and case 4, all entered under this staff member.
    EXPECT_EQ(column(p->cxGrid3, "sl"), (QStringList{"8", "4"}));
    // Opened again from the main window: every staff member.
    p->close();
    WindowRegistry::showModal("TF_Ywycgtj");
    EXPECT_EQ(p->comUser->currentText(), "所有业务员");
}

}  // namespace
}  // namespace jxc::test

namespace jxc::test {
namespace {

TEST_F(StatisticsWindowsTest, FilterDialogsNarrowTheLists) {
    // Goods purchase: the advanced filter holds for one search only.
    auto* w = openWindow<GoodsPurchaseWindow>("TF_Spcgtj");
    // The dialog is registered under its own name and looked up after the click. The same pointer
    // serves the later openings in this test.
    w->btn_Search1->click();
    auto* d = WindowRegistry::windowAs<StatisticsFilterDialog>("TF_Spcgtj_Cx");
    ASSERT_TRUE(d);
    d->comDj->setCurrentText("退货单");
    d->btnOk->click();
    EXPECT_EQ(column(w->cxGrid1, "gl_djh"), QStringList{"CT260305010001"});
    // A plain search drops the dialog's filter: all three purchase lines are back, not just the
    // return.
    w->search();
    EXPECT_EQ(w->cxGrid1->rowCount(), 3);
    // A supplier picked from the list filters by its code; 退出 changes nothing.
    w->btn_Search1->click();
    d->partners->open();
    // The fixture buys from the other supplier alone, so filtering by this one must give an empty
    // list.
    ASSERT_TRUE(d->partners->selectSn("100001"));
    d->partners->choose();
    EXPECT_EQ(d->tGhs->text(), "普通供货商");
    d->btnOk->click();
    EXPECT_EQ(w->cxGrid1->rowCount(), 0);
    w->btn_Search1->click();
    // The list is still empty from the search before, so any search started by 退出 would bring rows
    // back and show itself.
    d->btnExit->click();
    EXPECT_EQ(w->cxGrid1->rowCount(), 0);  // nothing searched again
    w->search();
    EXPECT_EQ(w->cxGrid1->rowCount(), 3);

    // Goods sales: the dialog's warehouse, kind and customer hold for the next searches.
    auto* s = openWindow<GoodsSalesWindow>("TF_Spxstj");
    s->btn_Search1->click();
    auto* f = WindowRegistry::windowAs<StatisticsFilterDialog>("TF_Spxstj_Cx");
    f->comDj->setCurrentText("销售单");
    f->btnOk->click();
    // Three of the four March lines are sales; the return is left out.
    EXPECT_EQ(s->cxGrid1->rowCount(), 3);
    // Unlike on the purchase window, the kind still holds after a plain search.
    s->search();
    EXPECT_EQ(s->cxGrid1->rowCount(), 3);
    s->btn_Search1->click();
    // The fixture books everything in warehouse 100001, so this one has no lines. The choice must
    // also appear in the window's own warehouse box.
    f->comCk->setCurrentIndex(f->comCk->indexOfCode("100002"));
    f->btnOk->click();
    EXPECT_EQ(s->comCk->currentCode(), "100002");
    EXPECT_EQ(s->cxGrid1->rowCount(), 0);

    // Staff sales: a warehouse leaves the receipt vouchers out.
    execSQL(
        "insert into jxc_khfk (kf_sn,kh_sn,kf_fkrq,kf_fkje,kf_je,kf_fkfs,u_sn,a_name,gl_djh) "
        "values ('KF260303010001','100002','2026-03-03',50,50,'现金','100002','admin','')");
    auto* staff = openWindow<StaffSalesWindow>("TF_Ywyxstj");
    EXPECT_EQ(column(staff->cxGrid1, "djh"), QStringList{"KF260303010001"});
    staff->btn_Search1->click();
    auto* g = WindowRegistry::windowAs<StatisticsFilterDialog>("TF_Ywyxstj_Cx");
    // This window has its own staff box, and its dialog is made without one; code that uses
    // comUser has to allow for null.
    EXPECT_EQ(g->comUser, nullptr);
    g->comCk->setCurrentIndex(1);
    g->btnOk->click();
    // A voucher belongs to no warehouse, so choosing one removes the only row.
    EXPECT_EQ(staff->cxGrid1->rowCount(), 0);
}

// A shop that has sold and bought nothing yet: every tab of every statistics window prints its
// layout with its sums at 0 (a chart prints nothing, without a word).
class EmptyStatisticsPrints : public StatisticsTest {
protected:
    // The clock is left running here: with no movements in the shop the sums are 0 for whatever
    // period the windows start on.
    void SetUp() override {
        StatisticsTest::SetUp();
        registerStatisticsWindows();
        installReports();
    }
};

TEST_F(EmptyStatisticsPrints, EveryTabPrintsItsLayoutWithZeroSums) {
    // Matches a sum field of a template, with or without a format, such as [sum_x] or
    // [sum_x:0.00]. The first capture is the format.
    const QRegularExpression sum(R"(\[sum_[A-Za-z0-9_]*(?::([^\]\[<>]*))?\])");
    const auto windows = {openWindow<StatisticsWindow>("TF_Spcgtj"),  openWindow<StatisticsWindow>("TF_Spxstj"),
                          openWindow<StatisticsWindow>("TF_Spxsph"),  openWindow<StatisticsWindow>("TF_Yyfx"),
                          openWindow<StatisticsWindow>("TF_Ywycgtj"), openWindow<StatisticsWindow>("TF_Ywyxstj")};
    QStringList layouts;
    for (StatisticsWindow* w : windows) {
        ASSERT_TRUE(w);
        for (int tab = 0; tab < w->cxPage->count(); ++tab) {
            SCOPED_TRACE((w->windowTitle() + " " + w->cxPage->tabText(tab)).toStdString());
            w->cxPage->setCurrentIndex(tab);
            // Messages and the print log are cleared for each tab, so what is found afterwards
            // comes from this tab alone.
            messages->clear();
            Report::shownLog().clear();
            w->printList();
            EXPECT_TRUE(messages->messages().isEmpty()) << messages->lastText().toStdString();
            // A tab that logs no print is a chart. It has already been checked above that it gave
            // no message either.
            if (Report::shownLog().isEmpty()) continue;  // a chart
            const Report::Shown shown = Report::shownLog().constFirst();
            EXPECT_EQ(shown.how, "preview");
            layouts << shown.name;
            // The template itself is read to learn which sums it prints, so a field added to a
            // layout is covered without a change here.
            QFile f(home() + "/report/" + shown.name + ".html");
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            for (const auto& m : sum.globalMatch(QString::fromUtf8(f.readAll()))) {
                // Without a format a zero prints as "0"; with one it is formatted the way the
                // format says, so "0.00" gives "0.00".
                const QString zero = m.captured(1).isEmpty() ? "0" : formatFloat(0, m.captured(1));
                EXPECT_TRUE(shown.text.contains(zero)) << m.captured(0).toStdString() << "\n"
                                                       << shown.text.toStdString();
            }
        }
    }
    // Every statistics layout was printed.
    for (const QString& file : QDir(home() + "/report").entryList({"tj*.html"}))
        EXPECT_TRUE(layouts.contains(file.chopped(5))) << file.toStdString();
}

}  // namespace
}  // namespace jxc::test

namespace jxc::test {
namespace {

TEST_F(StatisticsWindowsTest, PartnerViewsTakeOnePartnerOrARegionAndType) {
    // The customer gets a region and a type, and the region is also added to jxc_zone so that the
    // dialog has it to offer.
    execSQL("update jxc_khxx set z_name='南京',kt_name='网吧' where kh_sn='100002'");
    execSQL("insert into jxc_zone (z_sn,z_name) values ('100009','南京')");
    auto* w = openWindow<GoodsSalesWindow>("TF_Spxstj");
    w->cxPage->setCurrentIndex(GoodsSalesWindow::BySupplier);
    EXPECT_EQ(w->tghs->text(), "全部供货商");
    // Typing drops the supplier list down narrowed by name or short code; 确定 takes one.
    w->tghs->setText("hqdz");
    emit w->tghs->textEdited("hqdz");
    ASSERT_FALSE(w->RzPanel_Ghs->isHidden());
    // "hqdz" is a short code; it matches one supplier. The list has been narrowed by the time the
    // signal returns, so nothing is waited for.
    EXPECT_EQ(column(w->RzPanel_Ghs->grid, "ghs_sn"), QStringList{"100002"});
    saveScreenshotsLightAndDark(w, "statistics_goods_sales_supplier_list");
    w->RzPanel_Ghs->btnOk->click();
    EXPECT_EQ(w->tghs->text(), "华强电子");
    EXPECT_EQ(column(w->cxGrid21, "ghs_name"), QStringList{"华强电子"});
    // 查询全部供货商 goes back to every supplier.
    w->btnSearch->click();
    ASSERT_FALSE(w->RzPanel_Ghs->isHidden());
    // One click on the box both closes the list and searches again, without 确定.
    w->RzPanel_Ghs->chkAll->click();
    EXPECT_TRUE(w->RzPanel_Ghs->isHidden());
    EXPECT_EQ(w->tghs->text(), "全部供货商");
    EXPECT_EQ(w->cxGrid21->rowCount(), 2);

    w->cxPage->setCurrentIndex(GoodsSalesWindow::ByCustomer);
    EXPECT_EQ(w->cxGrid31->rowCount(), 2);
    w->btnGjcx3->click();
    auto* d = WindowRegistry::windowAs<RegionTypeDialog>("TF_Spxstj_Kh");
    ASSERT_TRUE(d);
    // findText gives -1 for a missing text, and entry 0 stands for all regions, so a real region
    // must be above 0.
    ASSERT_GT(d->comDq->findText("南京"), 0);
    d->comDq->setCurrentIndex(d->comDq->findText("南京"));
    d->btnExit->click();  // 退出 takes the choice too
    // The other customer has no region, so one row is left.
    EXPECT_EQ(column(w->cxGrid31, "khname"), QStringList{"远航网吧"});
    // Showing the view again starts on every customer.
    w->cxPage->setCurrentIndex(GoodsSalesWindow::Lines);
    w->cxPage->setCurrentIndex(GoodsSalesWindow::ByCustomer);
    // The region chosen before must not outlast the change of tab.
    EXPECT_EQ(w->cxGrid31->rowCount(), 2);
}

TEST_F(StatisticsWindowsTest, CustomerChosenOnItsViewNarrowsTheLines) {
    auto* w = openWindow<GoodsSalesWindow>("TF_Spxstj");
    ASSERT_EQ(w->cxGrid1->rowCount(), 4);
    w->cxPage->setCurrentIndex(GoodsSalesWindow::ByCustomer);
    w->btnSearch_3->click();
    ASSERT_FALSE(w->RzPanel_Kh->isHidden());
    // The row is found by the customer's code, so the test does not depend on the order of the
    // list.
    w->RzPanel_Kh->grid->setCurrentRow(column(w->RzPanel_Kh->grid, "kh_sn").indexOf(shop.customer));
    w->RzPanel_Kh->btnOk->click();
    EXPECT_EQ(column(w->cxGrid31, "khname"), QStringList{"远航网吧"});
    w->cxPage->setCurrentIndex(GoodsSalesWindow::Lines);
    // Ledger rows of sales keep the customer's code in ghs_sn; two sales and one return make three
    // lines.
    EXPECT_EQ(column(w->cxGrid1, "ghs_sn"), QStringList(3, shop.customer));
    w->cxPage->setCurrentIndex(GoodsSalesWindow::Summary);
    // Without the mouse, sold to the other customer, memory and case are left.
    EXPECT_EQ(w->cxGrid2->rowCount(), 2);
    // Showing the customer view again starts on every customer, and so do the lines.
    w->cxPage->setCurrentIndex(GoodsSalesWindow::ByCustomer);
    // Going through the customer view clears the choice, and the lines, which share it, show all
    // four rows again.
    w->cxPage->setCurrentIndex(GoodsSalesWindow::Lines);
    EXPECT_EQ(w->cxGrid1->rowCount(), 4);
}

// Tabs with a period of their own search it, not the period above the other tabs: each starts on
// this month when it is shown, its date menu searches it, and the other tabs keep theirs.
TEST_F(StatisticsWindowsTest, TabsSearchTheirOwnPeriods) {
    auto* w = openWindow<SalesRankingWindow>("TF_Spxsph");
    ASSERT_TRUE(w);
    // January is set on the bar above the list, so that a tab reading this bar by mistake would
    // show the 9 cases of January.
    w->period->setRange(QDate(2026, 1, 1), QDate(2026, 1, 31));
    w->search();
    EXPECT_EQ(column(w->cxGrid1, "xssl"), QStringList{"9"});  // January: the case alone
    w->cxPage->setCurrentIndex(SalesRankingWindow::ClassRanking);
    PeriodBar* own = w->shownPeriod();
    // The later checks mean something only if the class ranking has a bar of its own.
    ASSERT_NE(own, w->period);
    EXPECT_TRUE(w->period->isHidden());
    EXPECT_FALSE(own->isHidden());
    EXPECT_EQ(own->fromText(), "2026-03-01");
    EXPECT_EQ(column(w->cxGrid2, "g_sn"), (QStringList{shop.goodsMouse, shop.goodsCase, shop.goodsMemory}));
    own->menu->choose(DatePeriod::AllTime);
    // Over all time the case leads with 4 + 9 = 13, ahead of the mouse with 4 and the memory with
    // 1. Choosing from the menu searches at once.
    EXPECT_EQ(column(w->cxGrid2, "xssl"), (QStringList{"13", "4", "1"}));
    saveScreenshotsLightAndDark(w, "statistics_sales_ranking_class_period");
    // The one-goods pages share one bar, the pairs and their chart another; the slow movers have theirs.
    w->cxPage->setCurrentIndex(SalesRankingWindow::ByType);
    // Pages that belong together give back the same bar object, so a period set on one holds for
    // the other.
    EXPECT_EQ(w->periodOf(SalesRankingWindow::ByRegion), w->shownPeriod());
    EXPECT_EQ(w->periodOf(SalesRankingWindow::PairsChart), w->periodOf(SalesRankingWindow::Pairs));
    EXPECT_NE(w->periodOf(SalesRankingWindow::Pairs), w->shownPeriod());
    w->cxPage->setCurrentIndex(SalesRankingWindow::SlowMovers);
    EXPECT_EQ(w->shownPeriod()->fromText(), "2026-03-01");
    // Back on the list: still January; and the class ranking starts on this month again.
    w->cxPage->setCurrentIndex(SalesRankingWindow::Ranking);
    EXPECT_EQ(w->period->fromText(), "2026-01-01");
    EXPECT_EQ(column(w->cxGrid1, "xssl"), QStringList{"9"});
    w->cxPage->setCurrentIndex(SalesRankingWindow::ClassRanking);
    // The all-time choice made before is gone, and the footer is back at March's 9 pieces.
    EXPECT_EQ(own->fromText(), "2026-03-01");
    EXPECT_EQ(w->cxGrid2->rowCount(), 3);
    EXPECT_EQ(w->cxGrid2->footerText("xssl"), "9");

    // The goods sales' partner views: the supplier view's own period, the lines' left alone.
    auto* sales = openWindow<GoodsSalesWindow>("TF_Spxstj");
    sales->period->setRange(QDate(2026, 1, 1), QDate(2026, 1, 31));
    sales->search();
    // One line, the January sale; the supplier view must not take this period over.
    EXPECT_EQ(sales->cxGrid1->rowCount(), 1);
    sales->cxPage->setCurrentIndex(GoodsSalesWindow::BySupplier);
    PeriodBar* suppliers = sales->shownPeriod();
    ASSERT_NE(suppliers, sales->period);
    EXPECT_EQ(sales->cxGrid21->footerText("xssl"), "9");  // March: 2 - 1 + 4 + 4
    suppliers->setRange(QDate(2026, 1, 1), QDate(2026, 1, 31));
    suppliers->btnSearch->click();
    EXPECT_EQ(sales->cxGrid21->footerText("xssl"), "9");  // January: the case's 9
    // March and January both come to 9 pieces, so only the amount, 999 against 880, proves that
    // the other period was searched.
    EXPECT_EQ(sales->cxGrid21->footerText("xsje"), "￥999.00");
    sales->cxGrid21->setCurrentRow(1);
    EXPECT_EQ(column(sales->cxGrid22, "gl_djh"), QStringList{"XS260101010001"});
    // Its own class box too: the first views' goods, class and warehouse are not shown here.
    EXPECT_TRUE(sales->lineFilters->isHidden());
    sales->tsplb2->setClass(shop.classSn, "电脑配件");
    // setClass fills the box, and the signal sent by hand stands for the user's choice that starts
    // the search.
    emit sales->tsplb2->chosen();
    // January sold the case alone, which is not in this class.
    EXPECT_EQ(sales->cxGrid21->footerText("xsje"), "￥0.00");
    EXPECT_EQ(sales->cxGrid22->rowCount(), 0);
    sales->cxPage->setCurrentIndex(GoodsSalesWindow::ByCustomer);
    EXPECT_NE(sales->shownPeriod(), suppliers);
    EXPECT_EQ(sales->shownPeriod()->fromText(), "2026-03-01");
    // The customer view starts on March and on all classes, whatever was set in the supplier view.
    EXPECT_EQ(sales->cxGrid31->footerText("xsje"), "￥880.00");
    EXPECT_EQ(sales->tsplb3->box->text(), "所有类别");
    sales->cxPage->setCurrentIndex(GoodsSalesWindow::Lines);
    // The lines still show the one sale of January.
    EXPECT_EQ(sales->cxGrid1->rowCount(), 1);
    EXPECT_FALSE(sales->lineFilters->isHidden());
    sales->cxPage->setCurrentIndex(GoodsSalesWindow::BySupplier);
    // Shown again, the supplier view has dropped both its class and its January period, which the
    // 880 shows.
    EXPECT_EQ(sales->tsplb2->classSn(), "");
    EXPECT_EQ(sales->cxGrid21->footerText("xsje"), "￥880.00");

    // The staff performance keeps its own period above the tabs while it is shown.
    execSQL(
        "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_yhje,ls_sfje,u_sn,a_name) "
        "values ('XS260302010001','100002','100001','2026-03-02',400,0,400,'100002','admin')");
    auto* staff = openWindow<StaffSalesWindow>("TF_Ywyxstj");
    staff->cxPage->setCurrentIndex(StaffSalesWindow::Performance);
    // periodOf and shownPeriod must lead to period2 here, as searching and printing depend on the
    // bar that is shown.
    EXPECT_EQ(staff->shownPeriod(), staff->period2);
    EXPECT_TRUE(staff->period->isHidden());
    EXPECT_FALSE(staff->comUser1->isHidden());
    staff->rTb->click();
    EXPECT_EQ(staff->chart->chart->points(0), (QList<QPair<QString, double>>{{"张三", 400}}));
    saveScreenshotsLightAndDark(staff, "statistics_staff_performance_chart");
    staff->period2->setRange(QDate(2026, 1, 1), QDate(2026, 1, 31));
    staff->period2->btnSearch->click();
    // A period without sales keeps the staff member as a point with 0; the chart does not lose its
    // category.
    EXPECT_EQ(staff->chart->chart->points(0), (QList<QPair<QString, double>>{{"张三", 0}}));
    staff->cxPage->setCurrentIndex(StaffSalesWindow::Documents);
    EXPECT_FALSE(staff->period->isHidden());
    EXPECT_TRUE(staff->period2->isHidden());
}

// 打印 fills the tab's fixed layout: its title, period and warehouse, the grid's lines and the
// footer's figures; a chart prints nothing, and an empty period prints zeros.
TEST_F(StatisticsWindowsTest, PrintsFillTheirLayouts) {
    installReports();
    // Selects the tab, lets the window fill a report and returns its text. Selecting a tab already
    // shown changes nothing, so a period set on it beforehand is kept.
    const auto printed = [this](StatisticsWindow* w, int tab) {
        w->cxPage->setCurrentIndex(tab);
        Report r;
        EXPECT_TRUE(w->preparePrint(r)) << "tab " << tab << " " << messages->lastText().toStdString();
        return r.renderedText();
    };
    // Checks each wanted text by itself and prints the whole report with a failure, so all missing
    // texts show in one run.
    const auto expectLines = [](const QString& text, const QStringList& wanted) {
        for (const QString& w : wanted) EXPECT_TRUE(text.contains(w)) << w.toStdString() << "\n" << text.toStdString();
    };
    auto* purchases = openWindow<GoodsPurchaseWindow>("TF_Spcgtj");
    // The footer follows the list: 10 - 2 + 4 = 12 pieces for 1500 - 300 + 320 = 1520, with the
    // return printed as -300.00.
    expectLines(printed(purchases, 0), {"商品采购统计", "采购日期：2026-03-01 至 2026-03-20", "CT260305010001",
                                        "-300.00", "记录数：3", "数量合计：12", "金额合计：1520.00"});
    expectLines(printed(purchases, 1), {"商品采购汇总表", "共2条记录", "总数量：12", "总金额：1520.00"});
    expectLines(printed(purchases, 2), {"商品采购分类汇总表", "电脑配件", "1200.00"});
    purchases->cxPage->setCurrentIndex(3);
    Report chart;
    // preparePrint answers false for a chart, which is how printing knows that there is nothing to
    // lay out.
    EXPECT_FALSE(purchases->preparePrint(chart));
    purchases->cxPage->setCurrentIndex(0);
    purchases->period->setRange(QDate(2025, 1, 1), QDate(2025, 1, 31));
    purchases->search();
    // An empty list still fills its sums; the layout must not print an open field or a blank.
    expectLines(printed(purchases, 0), {"记录数：0", "数量合计：0", "金额合计：0.00"});

    auto* sales = openWindow<GoodsSalesWindow>("TF_Spxstj");
    // The printed totals are the fixture's 9 pieces, 880 of sales and 290 of profit, in the
    // layout's own number formats.
    expectLines(printed(sales, GoodsSalesWindow::Lines),
                {"销售统计报表", "统计仓库：所有仓库", "共4条记录", "总数量：9", "总销售额：880.00", "总利润：290.00"});
    expectLines(printed(sales, GoodsSalesWindow::Classes), {"销售商品分类统计表", "总数量：9"});
    expectLines(printed(sales, GoodsSalesWindow::BySupplier),
                {"供货商商品销售利润统计报表", "共2条记录", "总采购额：1520.00", "总销售额：880.00"});
    expectLines(printed(sales, GoodsSalesWindow::ByCustomer), {"客户销售利润统计报表", "总销售利润：290.00"});

    auto* ranking = openWindow<SalesRankingWindow>("TF_Spxsph");
    expectLines(printed(ranking, SalesRankingWindow::Ranking),
                {"商品销售排行统计", "统计仓库：所有仓库", "罗技鼠标", "合计", "880.00", "290.00"});
    // The tab is chosen before the goods, since entering it sets the goods box afresh.
    ranking->cxPage->setCurrentIndex(SalesRankingWindow::ByRegion);
    ranking->tName3->setText("内存");
    emit ranking->tName3->textEdited("内存");
    ranking->RzPanel_Goods->btnOk->click();
    expectLines(printed(ranking, SalesRankingWindow::ByRegion),
                {"按所属地区统计", "所属地区", "商品名称：金士顿内存", "消费数量"});
    // The goods stays chosen between pages of the same tab, and the memory's 400 - 200 gives
    // 200.00.
    expectLines(printed(ranking, SalesRankingWindow::ByCustomer), {"按客户名称统计", "远航网吧", "200.00"});
    ranking->cxPage->setCurrentIndex(SalesRankingWindow::SlowMovers);
    Report slow;
    ASSERT_TRUE(ranking->preparePrint(slow));
    // Printed as 打印 prints it, the page turned as wide lists turn it.
    QString html, error;
    ASSERT_TRUE(slow.render(&html));
    const QString pdf = home() + "/slow-movers.pdf";
    // The last argument turns the page, which the wide list of slow movers needs.
    ASSERT_TRUE(report::htmlToPdf(html, pdf, &error, true)) << error.toStdString();
    // Reading the finished PDF back shows that title, ratio column and totals reach the page, not
    // just the HTML.
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("商品销售排行统计")) << text.toStdString();
    EXPECT_TRUE(text.contains("周转比率")) << text.toStdString();
    EXPECT_TRUE(text.contains("合计")) << text.toStdString();

    auto* analysis = openWindow<BusinessAnalysisWindow>("TF_Yyfx");
    // The overview starts on today, so the period is one day and the profit that of the case
    // alone.
    expectLines(printed(analysis, BusinessAnalysisWindow::Overview),
                {"营业(综合)分析", "统计时间：2026-03-20 至 2026-03-20", "星期五", "调拨单数：", "160元", "33.33%",
                 "操作员：" + login().operatorName});
    expectLines(printed(analysis, BusinessAnalysisWindow::Monthly),
                {"营业(每月)分析", "统计日期：2026年 01月 至 2026年 12月", "合计"});
    // 打印 previews the tab shown without a word.
    analysis->btn_Prin->click();
    // No message may come from the preview, nor from any of the prints before it.
    EXPECT_TRUE(messages->messages().isEmpty());
}

// A print longer than a page numbers every page under its text: 第 N 页 共 M 页.
TEST_F(StatisticsWindowsTest, LongPrintsNumberTheirPages) {
    installReports();
    // The numbers are padded to two digits, for i = 7 CJ260311010007, so all 90 differ and have
    // the usual length.
    for (int i = 0; i < 90; ++i)
        ledger("cj", QStringLiteral("CJ2603110100%1").arg(i, 2, 10, QLatin1Char('0')), "2026-03-11", shop.goodsCase, 1,
               80, 0, shop.supplier, "华强电子");
    auto* purchases = openWindow<GoodsPurchaseWindow>("TF_Spcgtj");
    // The 90 new lines and the fixture's 3.
    ASSERT_EQ(purchases->cxGrid1->rowCount(), 93);
    Report r;
    ASSERT_TRUE(purchases->preparePrint(r));
    EXPECT_TRUE(r.fitWide());
    const QString pdf = home() + "/long.pdf";
    ASSERT_TRUE(r.printToPdf(pdf));
    // The glyph of 页 reads back as its radical.
    const QString text = pdfText(pdf).remove(QRegularExpression("\\s")).replace(QChar(0x2EDA), QChar(0x9875));
    // The total is read from the print itself, so the test does not fix how many lines fit on a
    // page.
    const auto total = QRegularExpression("共(\\d+)页").match(text);
    ASSERT_TRUE(total.hasMatch()) << text.right(400).toStdString();
    const int pages = total.captured(1).toInt();
    // With a single page the numbering check below would prove little.
    EXPECT_GE(pages, 2);
    for (int page = 1; page <= pages; ++page)
        EXPECT_TRUE(text.contains(QStringLiteral("第%1页共%2页").arg(page).arg(pages))) << page;
    // No page may claim a number beyond the printed total.
    EXPECT_FALSE(text.contains(QStringLiteral("第%1页").arg(pages + 1)));
}

// A statistics list previews page by page through its layout: the ranking's pages are a list's, its
// totals on the last.
TEST_F(StatisticsWindowsTest, ListsPreviewPageByPage) {
    installReports();
    auto* ranking = openWindow<SalesRankingWindow>("TF_Spxsph");
    ASSERT_GE(ranking->cxGrid1->rowCount(), 3);
    // The print is started inside the helper, which records the first and last page of the
    // preview.
    const test::Previewed shown = test::previewOf([ranking] { ranking->printList(); });
    ASSERT_TRUE(shown.shown);
    EXPECT_TRUE(shown.list);
    EXPECT_TRUE(shown.firstPage.contains("商品销售排行统计"));
    EXPECT_TRUE(shown.firstPage.contains("罗技鼠标"));
    // The totals, with the 880 of sales, must come after the last row and not on a page before it.
    EXPECT_TRUE(shown.lastPage.contains("合计"));
    EXPECT_TRUE(shown.lastPage.contains("880.00")) << shown.lastPage.toStdString();
}

// The staff sales' document print lists each staff member's documents under a heading of their
// own, the staff members in name order, whatever order the grid shows.
TEST_F(StatisticsWindowsTest, StaffDocumentsPrintUnderOneHeadingPerStaffMember) {
    installReports();
    // The ledger row is written under the second staff member's name, the document below under the
    // code 100009; the two have to agree.
    ledger("xs", "XS260311010001", "2026-03-11", shop.goodsMouse, 1, 50, 20, shop.customer, "远航网吧", "100001",
           "李四");
    execSQL(
        "insert into jxc_user (u_sn,u_name,u_jm,u_tc,u_cgpl,u_xspl,u_cg,u_xs,u_kc) "
        "values ('100009','李四','ls',0,0,0,1,1,1)");
    // 李四's document is numbered between 张三's two.
    const QList<QPair<const char*, const char*>> documents{
        {"XS260302010001", "100002"}, {"XS260311010001", "100009"}, {"XS260310010001", "100002"}};
    // All three documents have the same date and 100 due, and the second staff member's is
    // inserted in the middle. Grouping has to come from the staff member, not from the order of
    // the rows.
    for (const auto& [djh, staffSn] : documents)
        execSQL(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_yhje,ls_sfje,u_sn,a_name) "
                               "values ('%1','100002','100001','2026-03-10',100,0,100,'%2','admin')")
                    .arg(QLatin1String(djh), QLatin1String(staffSn)));
    auto* staff = openWindow<StaffSalesWindow>("TF_Ywyxstj");
    ASSERT_EQ(staff->cxGrid1->rowCount(), 3);
    Report r;
    ASSERT_TRUE(staff->preparePrint(r));
    const QString text = r.renderedText();
    // A count of one shows that the documents are gathered: printed in inserted order, the first
    // heading would come twice.
    EXPECT_EQ(text.count("业务员：张三"), 1) << text.toStdString();
    EXPECT_EQ(text.count("业务员：李四"), 1) << text.toStdString();
    const qsizetype zhang = text.indexOf("业务员：张三"), li = text.indexOf("业务员：李四");
    // The order is that of the characters' code points, 张 (U+5F20) before 李 (U+674E); sorted by
    // pinyin it would be the other way round.
    ASSERT_LT(zhang, li);
    // Both documents of the first staff member must lie between the two headings, and the
    // remaining one after the second.
    for (const char* djh : {"XS260302010001", "XS260310010001"}) {
        EXPECT_GT(text.indexOf(QLatin1String(djh)), zhang);
        EXPECT_LT(text.indexOf(QLatin1String(djh)), li);
    }
    EXPECT_GT(text.indexOf("XS260311010001"), li);
    // The total covers both groups: 3 * 100 = 300.
    EXPECT_TRUE(text.contains("应付金额合计：300.00")) << text.toStdString();
}

// 查看单据 on a payment or receipt voucher of the staff lists reprints it through the document
// reprint, whose data for a voucher is its voucher template with the amount in its boxes; the
// goods lines reprint documents only.
TEST_F(StatisticsWindowsTest, StaffListsReprintTheirVouchers) {
    // One payment to a supplier and one receipt from a customer, both entered under the same staff
    // member.
    execSQL(
        "insert into jxc_ghsfk (gf_sn,ghs_sn,gf_fkrq,gf_fkje,gf_je,gf_fkfs,gf_note,u_sn,a_name,gl_djh) "
        "values ('GF260304010001','100002','2026-03-04',120,120,'现金','','100002','admin','')");
    execSQL(
        "insert into jxc_khfk (kf_sn,kh_sn,kf_fkrq,kf_fkje,kf_je,kf_fkfs,u_sn,a_name,gl_djh) "
        "values ('KF260303010001','100002','2026-03-03',50,50,'现金','100002','admin','')");
    QStringList reprinted;
    // A recorder takes the place of the reprint, so the test sees which number is asked for
    // without printing. It returns true for a reprint that went well.
    open::install::documentReprint([&reprinted](const QString& djh) {
        reprinted << djh;
        return true;
    });
    auto* purchases = openWindow<StaffPurchaseWindow>("TF_Ywycgtj");
    // The voucher is looked up by number; a missing one gives -1 and stops the test before a row
    // is chosen.
    const int voucher = column(purchases->cxGrid1, "djh").indexOf("GF260304010001");
    ASSERT_GE(voucher, 0);
    purchases->cxGrid1->setCurrentRow(voucher);
    EXPECT_EQ(purchases->cxGrid11->rowCount(), 0);  // a voucher has no lines
    purchases->btn_ChaKan->click();
    EXPECT_EQ(reprinted, QStringList{"GF260304010001"});

    auto* sales = openWindow<StaffSalesWindow>("TF_Ywyxstj");
    ASSERT_EQ(column(sales->cxGrid1, "djh"), QStringList{"KF260303010001"});
    sales->cxGrid1->setCurrentRow(0);
    // A double click on the row must do the same as the 查看单据 button used above.
    emit sales->cxGrid1->rowDoubleClicked(0);
    EXPECT_EQ(reprinted, (QStringList{"GF260304010001", "KF260303010001"}));
    // The recorder refers to a local list, so it must be removed before the test ends and the list
    // is gone.
    open::install::documentReprint(nullptr);

    // What the reprint prints of the two vouchers.
    const reprint::ReprintData paid = reprint::reprintData("GF260304010001");
    EXPECT_EQ(paid.templateName, "ghsfukuan");
    EXPECT_TRUE(paid.voucher);
    // The amount is optional, so it is checked to be there before it is read.
    ASSERT_TRUE(paid.digitAmount.has_value());
    EXPECT_DOUBLE_EQ(*paid.digitAmount, 120);
    EXPECT_EQ(reprint::reprintData("KF260303010001").templateName, "khsk");
}

// Every document number column of the statistics shows a whole number, in the type the skin gives
// the grid; the sales ranking's tab strip shows every tab with its whole caption.
// Texts the statistics show whole: a till sale's 销售日期 is the date of the date and time its ledger
// row keeps (stored unchanged), in the lists and their export; the 高级查询 lists are as wide as their
// longest entry; the month analysis counts its rows once in its footer.
TEST_F(StatisticsWindowsTest, DatesListsAndFootersShowWhole) {
    ledger("xs", "XS260315010002", "2026-03-15 09:30:12", shop.goodsMouse, 1, 50, 10, "100001", "普通客户");
    // Finds the row by its document number and returns the date as the view displays it, after
    // checking that the column is at least 8 pixels wider than that text. For a missing row it
    // returns "no row", which then fails the caller's comparison with a readable text.
    const auto dateShown = [](Grid* g, const QString& number) {
        const int c = g->model()->columnOf("gl_kdrq");
        for (int r = 0; r < g->rowCount(); ++r) {
            if (g->text(r, "gl_djh") != number) continue;
            const QString shown = g->model()->data(g->model()->index(r, c)).toString();
            EXPECT_GE(g->view()->columnWidth(c), g->view()->fontMetrics().horizontalAdvance(shown) + 8)
                << shown.toStdString();
            return shown;
        }
        return QString("no row");
    };
    auto* sales = openWindow<GoodsSalesWindow>("TF_Spxstj");
    sales->cxPage->setCurrentIndex(GoodsSalesWindow::Lines);
    EXPECT_EQ(dateShown(sales->cxGrid1, "XS260315010002"), "2026-03-15");
    saveScreenshotsLightAndDark(sales, "statistics_goods_sales_lines_till_date");
    // Starts as false, so a workbook without the row fails just as one with the time still in the
    // date column does.
    bool exported = false;
    for (const QStringList& row : exportedWorkbook(sales->cxGrid1, "lines"))
        if (row.value(0) == "XS260315010002") exported = row.value(1) == "2026-03-15";
    EXPECT_TRUE(exported);
    // Only the display is shortened; the table must keep the time.
    EXPECT_EQ(getFieldValue("select gl_kdrq from jxc_goodslist where gl_djh='XS260315010002'"), "2026-03-15 09:30:12");
    auto* staff = openWindow<StaffSalesWindow>("TF_Ywyxstj");
    staff->cxPage->setCurrentIndex(StaffSalesWindow::Lines);
    EXPECT_EQ(dateShown(staff->cxGrid3, "XS260315010002"), "2026-03-15");

    // Long names are added before the dialog is opened, to give both lists an entry that needs
    // real width.
    execSQL("insert into jxc_zone (z_sn,z_name) values ('100009','华南及港澳台地区')");
    execSQL("insert into jxc_khtype (kt_sn,kt_name) values ('100009','批发及长期合作客户')");
    // In the shop's skin, whose type the lists are measured in.
    const QString keptSheet = qApp->styleSheet(), keptSkin = currentSkin();
    ChangeSkin(kDefaultSkin);
    sales->cxPage->setCurrentIndex(GoodsSalesWindow::ByCustomer);
    sales->btnGjcx3->click();
    auto* d = WindowRegistry::windowAs<RegionTypeDialog>("TF_Spxstj_Kh");
    ASSERT_TRUE(d && d->isVisible());
    // Lets pending layout and style events run, as the widths are not final before that.
    QApplication::processEvents();
    for (QComboBox* box : {static_cast<QComboBox*>(d->comDq), static_cast<QComboBox*>(d->comLx)}) {
        int longest = 0;
        for (int i = 0; i < box->count(); ++i)
            longest = std::max(longest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
        QStyleOptionComboBox option;
        option.initFrom(box);
        // The edit field leaves out the frame and the drop-down arrow, so its width is the room
        // the text really has; the width of the whole box would pass even with a cut text.
        const QRect field =
            box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        EXPECT_GE(field.width(), longest) << box->objectName().toStdString();
    }
    EXPECT_EQ(d->comDq->currentText(), "所有地区");
    saveScreenshotsLightAndDark(d, "statistics_region_type_dialog");
    d->btnExit->click();
    ChangeSkin(keptSkin);
    // The sheet is set after the skin, so the kept one is in force whatever the change of skin did
    // to it.
    qApp->setStyleSheet(keptSheet);

    // The monthly tab lists the month summaries of jxc_kcjs; one row makes it one line.
    execSQL(
        "insert into jxc_kcjs (js_rq,ck_sn,js_sl,js_zje,js_cgsl,js_cgje,js_xssl,js_xsje,js_xscb,js_xslr) "
        "values ('2026-02','100001',12,600,10,500,4,300,200,100)");
    auto* analysis = openWindow<BusinessAnalysisWindow>("TF_Yyfx");
    analysis->cxPage->setCurrentIndex(BusinessAnalysisWindow::Monthly);
    ASSERT_EQ(analysis->cxGrid2->rowCount(), 1);
    QStringList counts;
    // The footers of all columns are searched, so a second count under another column would show
    // up as a second entry.
    for (const GridColumn& c : analysis->cxGrid2->model()->columns())
        if (analysis->cxGrid2->footerText(c.field).contains("记录数")) counts << analysis->cxGrid2->footerText(c.field);
    EXPECT_EQ(counts, QStringList{"记录数：" + QString::number(analysis->cxGrid2->rowCount())});
    saveScreenshotsLightAndDark(analysis, "statistics_business_analysis_months");
}

TEST_F(StatisticsWindowsTest, DocumentNumbersAndTabCaptionsAreNotCut) {
    for (const char* name : {"TF_Spcgtj", "TF_Spxstj", "TF_Ywycgtj", "TF_Ywyxstj"}) {
        auto* w = openWindow<StatisticsWindow>(name);
        ASSERT_NE(w, nullptr) << name;
        QApplication::processEvents();
        int numbers = 0;
        // findChildren also goes into nested widgets, so grids on tabs not shown are measured too.
        for (Grid* g : w->findChildren<Grid*>()) {
            const QList<GridColumn>& cols = g->model()->columns();
            for (int c = 0; c < cols.size(); ++c) {
                if (cols[c].caption != "单据号" && cols[c].caption != "单号") continue;
                ++numbers;
                const QTableView* v = g->view();
                // The sample number has the usual 14 characters, and the 12 pixels allow for the
                // cell's margins.
                EXPECT_GE(v->columnWidth(c), v->fontMetrics().horizontalAdvance("CJ260520010001") + 12)
                    << name << " " << cols[c].field.toStdString();
            }
        }
        // If the captions were renamed, the loop would match nothing and pass; this count prevents
        // that.
        EXPECT_GT(numbers, 0) << name;
        w->hide();
    }
    // Built in the shop's skin, as it is once the operator has logged in.
    const QString keptSheet = qApp->styleSheet(), keptSkin = currentSkin();
    // The skin is set before the window is built, so the tabs are measured in the skin's type from
    // the start.
    ChangeSkin(kDefaultSkin);
    auto* ranking = openWindow<SalesRankingWindow>("TF_Spxsph");
    QApplication::processEvents();
    const QTabBar* bar = ranking->cxPage->tabBar();
    // The right edge of the last tab must lie within the tab widget, or part of the strip would be
    // out of sight.
    EXPECT_LE(bar->tabRect(bar->count() - 1).right(), ranking->cxPage->width());
    // The captions are measured in bold, the wider case, so a tab drawn in bold is not cut either.
    QFont bold = bar->font();
    bold.setBold(true);
    for (int i = 0; i < bar->count(); ++i) {
        const QRect r = bar->tabRect(i);
        // A tab that is scrolled away or sticks out of the bar fails here even if it is wide
        // enough.
        EXPECT_TRUE(bar->rect().contains(r)) << i << " " << bar->tabText(i).toStdString();
        EXPECT_GE(r.width(), QFontMetrics(bold).horizontalAdvance(bar->tabText(i))) << bar->tabText(i).toStdString();
    }
    saveScreenshotsLightAndDark(ranking, "statistics_sales_ranking_tabs");
    // The skin goes back first and the kept sheet after it, so later tests start with the look
    // they had.
    ChangeSkin(keptSkin);
    qApp->setStyleSheet(keptSheet);
}

}  // namespace

}  // namespace jxc::test

// The single-goods analysis: net figures for the year, month and day, shares of all goods and
// of the class, cost and margin, and the chart rows; no operator's scratch rows are touched.

#include "statistics/StatisticsFixture.h"

#include "engine/statistics/SingleGoodsAnalysis.h"

#include <gtest/gtest.h>

#include <array>

namespace jxc::test {
namespace {

using namespace jxc::stats;

class SingleGoodsAnalysisTest : public StatisticsTest {
protected:
    void sale(const QString& djh, const QString& date, const QString& goods, double qty, double amount) {
        execSQL(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn) "
                               "values (?,'100002','100001',?,?,?,'100002')"),
                {djh, date, amount, amount});
        execSQL(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_dj,ls_zje) values (?,?,?,?,?)"),
                {djh, goods, qty, amount / qty, amount});
    }
    void giveBack(const QString& djh, const QString& date, const QString& goods, double qty, double amount) {
        execSQL(QStringLiteral("insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,th_xsrq,th_yfje,th_sfje,u_sn) "
                               "values (?,'100002','100001',?,?,?,'100002')"),
                {djh, date, -amount, -amount});
        execSQL(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,th_sl,th_dj,th_zje) values (?,?,?,?,?)"),
                {djh, goods, qty, amount / qty, amount});
    }
    // Figures of row `n` (5 to 13): year, month, day.
    static std::array<double, 3> figures(const Rows& rows, int n) {
        const int i = n - 5;
        return {rows.number(i, "ts_dj"), rows.number(i, "ts_sl"), rows.number(i, "ts_zje")};
    }
    const QDate today{2026, 3, 14};
};

TEST_F(SingleGoodsAnalysisTest, SharesCostAndMargin) {
    // Memory: 10 for 2000 in January, 4 for 800 this month of which 2 for 400 today, one
    // returned this month; the mouse (same class) and the case (another class) sell too.
    sale("XS1", "2026-01-10", shop.goodsMemory, 10, 2000);
    sale("XS2", "2026-03-02", shop.goodsMemory, 2, 400);
    sale("XS3", "2026-03-14", shop.goodsMemory, 2, 400);
    giveBack("XT1", "2026-03-05", shop.goodsMemory, 1, 200);
    sale("XS4", "2026-03-14", shop.goodsMouse, 2, 100);
    sale("XS5", "2026-03-14", shop.goodsCase, 1, 500);
    sale("XS6", "2025-12-31", shop.goodsMemory, 50, 9999);
    // Two stock rows: the first one's cost counts.
    test::putStockRow(shop.goodsMemory, shop.partsWarehouse, 1, 120);
    test::putStockRow(shop.goodsMemory, shop.mainWarehouse, 1, 180);
    // Another operator's scratch rows stay as they are.
    execSQL(QStringLiteral("insert into jxc_tempspxf (ts_note,ts_dj,ts_dzl,a_name) values ('x',1,5,'别人')"));

    const Rows rows = singleGoodsAnalysis(shop.goodsMemory, today);
    ASSERT_EQ(rows.count(), 9);
    EXPECT_EQ(rows.text(0, "ts_note"), "销售数量");
    EXPECT_EQ(rows.text(8, "ts_note"), "销售成本(元)");
    const auto qty = figures(rows, 5), amount = figures(rows, 6);
    EXPECT_EQ(qty, (std::array<double, 3>{13, 3, 2}));
    EXPECT_EQ(amount, (std::array<double, 3>{2600, 600, 400}));
    // Of all goods: year 16 pieces for 3200, month 6 for 1200, day 5 for 1000.
    EXPECT_EQ(figures(rows, 7), (std::array<double, 3>{81.25, 50, 40}));
    EXPECT_EQ(figures(rows, 8), (std::array<double, 3>{81.25, 50, 40}));
    // Of its class (memory and mouse): day 4 pieces for 500.
    EXPECT_EQ(figures(rows, 9), (std::array<double, 3>{86.67, 60, 50}));
    EXPECT_EQ(figures(rows, 10), (std::array<double, 3>{96.3, 85.71, 80}));
    EXPECT_EQ(figures(rows, 13), (std::array<double, 3>{1560, 360, 240}));
    EXPECT_EQ(figures(rows, 11), (std::array<double, 3>{1040, 240, 160}));
    EXPECT_EQ(figures(rows, 12), (std::array<double, 3>{40, 40, 40}));
    EXPECT_EQ(rowCount("jxc_tempspxf"), 1);
}

// The class figure takes the goods of the class and its sub-classes; a line whose goods is gone
// counts among all goods only.
TEST_F(SingleGoodsAnalysisTest, TheClassTakesItsSubClassesAndAGoneGoodsOnlyCountsInAll) {
    const QString cls = getFieldValue("select gc_sn from jxc_goods where g_sn=?", {shop.goodsMemory});
    ASSERT_FALSE(cls.isEmpty());
    execSQL("insert into jxc_goods (g_sn,g_name,gc_sn) values ('90000001','子类商品',?)", {cls + "01"});
    sale("XS1", "2026-03-14", shop.goodsMemory, 1, 100);
    sale("XS2", "2026-03-14", "90000001", 1, 100);
    sale("XS3", "2026-03-14", "99999999", 2, 200);
    const Rows rows = singleGoodsAnalysis(shop.goodsMemory, today);
    EXPECT_EQ(figures(rows, 7), (std::array<double, 3>{25, 25, 25}));  // of all: 4 pieces for 400
    EXPECT_EQ(figures(rows, 8), (std::array<double, 3>{25, 25, 25}));
    EXPECT_EQ(figures(rows, 9), (std::array<double, 3>{50, 50, 50}));  // of the class: 2 for 200
    EXPECT_EQ(figures(rows, 10), (std::array<double, 3>{50, 50, 50}));
}

TEST_F(SingleGoodsAnalysisTest, NoSalesGiveZerosNotErrors) {
    const Rows rows = singleGoodsAnalysis(shop.goodsCase, today);
    ASSERT_EQ(rows.count(), 9);
    for (int n = 5; n <= 13; ++n) EXPECT_EQ(figures(rows, n), (std::array<double, 3>{0, 0, 0})) << n;
}

TEST_F(SingleGoodsAnalysisTest, ReturnsBeyondSalesAreNegative) {
    giveBack("XT1", "2026-03-14", shop.goodsMemory, 2, 400);
    sale("XS1", "2026-03-14", shop.goodsMouse, 1, 100);
    const Rows rows = singleGoodsAnalysis(shop.goodsMemory, today);
    EXPECT_DOUBLE_EQ(figures(rows, 5)[2], -2);
    EXPECT_DOUBLE_EQ(figures(rows, 6)[2], -400);
    EXPECT_DOUBLE_EQ(figures(rows, 8)[2], 133.33);  // -400 of -300 in all
}

TEST_F(SingleGoodsAnalysisTest, ChartRowsPerDayAndMonth) {
    ledger("xs", "XS1", "2026-01-10", shop.goodsMemory, 10, 2000, 0, shop.customer, "远航网吧");
    ledger("xs", "XS2", "2026-03-02 10:00:00", shop.goodsMemory, 2, 400, 0, shop.customer, "远航网吧");
    ledger("xt", "XT1", "2026-03-02", shop.goodsMemory, -1, -200, 0, shop.customer, "远航网吧");
    ledger("xs", "XS3", "2026-03-31", shop.goodsMemory, 3, 600, 0, shop.customer, "远航网吧");
    ledger("xs", "XS4", "2026-03-05", shop.goodsMouse, 3, 600, 0, shop.customer, "远航网吧");
    const Rows days = singleGoodsDaily(shop.goodsMemory, march());
    ASSERT_EQ(days.count(), 2);
    EXPECT_EQ(days.text(0, "gl_kdrq"), "2026-03-02");
    EXPECT_DOUBLE_EQ(days.number(0, "sl"), 1);
    EXPECT_DOUBLE_EQ(days.number(1, "sl"), 3);
    const Rows months = singleGoodsMonthly(shop.goodsMemory, QStringLiteral("2026-01"), QStringLiteral("2026-12"));
    ASSERT_EQ(months.count(), 2);
    EXPECT_EQ(months.text(0, "kdrq"), "2026-01");
    EXPECT_DOUBLE_EQ(months.number(1, "sl"), 4);
}

}  // namespace
}  // namespace jxc::test

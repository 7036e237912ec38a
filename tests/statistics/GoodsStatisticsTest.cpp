// Goods purchase and goods sales statistics, the sales ranking and the goods-by-customer ranking on
// a fixture with known answers.

#include "statistics/StatisticsFixture.h"

#include "datalayer/TextHelpers.h"
#include "engine/masterdata/GoodsService.h"
#include "engine/statistics/PurchaseStatistics.h"
#include "engine/statistics/SalesRanking.h"
#include "engine/statistics/SalesStatistics.h"

#include <gtest/gtest.h>

namespace jxc::test {
namespace {

using namespace jxc::stats;

class GoodsStatisticsTest : public StatisticsTest {
protected:
    void SetUp() override {
        StatisticsTest::SetUp();
        // A class whose code holds 1000 inside but does not begin with it.
        addClass(QStringLiteral("91000"), QStringLiteral("杂项"));
        addGoods(QStringLiteral("91000001"), QStringLiteral("杂项商品"), QStringLiteral("91000"));
        const QString s = shop.supplier, c = shop.customer;
        // Purchases of March: a receipt, a return, a receipt on the last day with a time, the
        // opening stock (no number, no supplier) with its flag in capitals; April is outside.
        ledger("cj", "CJ260301010001", "2026-03-01", shop.goodsMemory, 10, 1500, 0, s, "华强电子");
        ledger("ct", "CT260305010001", "2026-03-05", shop.goodsMemory, -2, -300, 0, s, "华强电子");
        ledger("cj", "CJ260331010001", "2026-03-31 18:30:00", shop.goodsMouse, 5, 150, 0, s, "华强电子");
        ledger("CJ", "", "2026-03-03", shop.goodsMemory, 3, 450, 0, "", "期初建账");
        ledger("cj", "CJ260310010001", "2026-03-10", "91000001", 1, 10, 0, s, "华强电子");
        ledger("cj", "CJ260401010001", "2026-04-01", shop.goodsMemory, 100, 15000, 0, s, "华强电子");
        // Sales of March to two customers, a return, one sale flagged in capitals, one in April.
        ledger("xs", "XS260302010001", "2026-03-02", shop.goodsMemory, 2, 400, 100, c, "远航网吧");
        ledger("xt", "XT260306010001", "2026-03-06", shop.goodsMemory, -1, -200, -50, c, "远航网吧");
        ledger("XS", "XS260310010001", "2026-03-10", shop.goodsMouse, 4, 200, 80, "100001", "普通客户", "100002");
        ledger("xs", "XS260311010001", "2026-03-31 20:00:00", shop.goodsCase, 4, 480, 160, c, "远航网吧");
        ledger("xs", "XS260401010001", "2026-04-01", shop.goodsCase, 50, 6000, 2000, c, "远航网吧");
    }
};

TEST_F(GoodsStatisticsTest, PurchasesAreNetOfReturnsInThePeriodAndClass) {
    PurchaseFilter f{march(), shop.classSn};
    const Rows lines = goodsPurchaseLines(f);
    // The opening stock has no supplier and stays out of the lines; the last day's row with a
    // time is in; April is not.
    ASSERT_EQ(lines.count(), 3);
    EXPECT_EQ(lines.text(0, "gl_djh"), "CJ260331010001");

    const Rows summary = goodsPurchaseSummary(f);
    ASSERT_EQ(summary.count(), 2);
    EXPECT_EQ(summary.text(0, "g_sn"), shop.goodsMemory);
    EXPECT_DOUBLE_EQ(summary.number(0, "sl"), 8);
    EXPECT_DOUBLE_EQ(summary.number(0, "zje"), 1200);
    EXPECT_EQ(summary.text(0, "ghsname"), "华强电子");
    EXPECT_DOUBLE_EQ(summary.number(1, "sl"), 5);

    // The class table counts the opening stock; the class matches by code prefix, so 91000 is
    // not a sub-class of 1000.
    const Rows classes = purchaseByClass(f);
    ASSERT_EQ(classes.count(), 1);
    EXPECT_EQ(classes.text(0, "gcname"), "电脑配件");
    EXPECT_DOUBLE_EQ(classes.number(0, "sl"), 16);
    EXPECT_DOUBLE_EQ(classes.number(0, "zje"), 1800);

    EXPECT_EQ(purchaseByClass(PurchaseFilter{march()}).count(), 2);
    EXPECT_TRUE(goodsPurchaseLines(PurchaseFilter{emptyPeriod()}).isEmpty());
    EXPECT_TRUE(purchaseByClass(PurchaseFilter{emptyPeriod()}).isEmpty());
}

TEST_F(GoodsStatisticsTest, PurchaseFiltersNarrowEveryList) {
    struct Case {
        const char* name;
        PurchaseFilter filter;
        int lines;
    };
    const Case cases[] = {
        {"returns only", {march(), {}, {}, {}, {}, {}, Kind::Returns}, 1},
        {"receipts only", {march(), {}, {}, {}, {}, {}, Kind::Documents}, 3},
        {"keyword in the name", {march(), {}, QStringLiteral("鼠标")}, 1},
        {"picked supplier", {march(), {}, {}, QStringLiteral("100001")}, 0},
        {"typed supplier text", {march(), {}, {}, {}, QStringLiteral("华强")}, 4},
        {"staff member", {march(), {}, {}, {}, {}, {QStringLiteral("李四")}}, 0},
        {"warehouse", {march(), {}, {}, {}, {}, {}, Kind::All, QStringLiteral("100002")}, 0},
        {"a percent sign is a literal", {march(), {}, QStringLiteral("%")}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(goodsPurchaseLines(c.filter).count(), c.lines) << c.name;
}

TEST(StatisticsKinds, DialogTextsNameTheirKinds) {
    EXPECT_EQ(kindOf(QStringLiteral("进货单")), Kind::Documents);
    EXPECT_EQ(kindOf(QStringLiteral("销售单")), Kind::Documents);
    EXPECT_EQ(kindOf(QStringLiteral("退货单")), Kind::Returns);
    EXPECT_EQ(kindOf(QStringLiteral("付款单")), Kind::Vouchers);
    EXPECT_EQ(kindOf(QStringLiteral("所有单据")), Kind::All);
}

TEST_F(GoodsStatisticsTest, SalesAreNetOfReturnsWithMargins) {
    SalesFilter f{march()};
    const Rows lines = goodsSalesLines(f);
    ASSERT_EQ(lines.count(), 4);  // both flags whatever their case; April left out
    EXPECT_EQ(lines.text(0, "gl_djh"), "XS260311010001");

    const Rows summary = goodsSalesSummary(f);
    ASSERT_EQ(summary.count(), 3);
    EXPECT_EQ(summary.text(0, "g_sn"), shop.goodsMemory);
    EXPECT_DOUBLE_EQ(summary.number(0, "sl"), 1);
    EXPECT_DOUBLE_EQ(summary.number(0, "zje"), 200);
    EXPECT_DOUBLE_EQ(summary.number(0, "lr"), 50);
    EXPECT_DOUBLE_EQ(summary.number(0, "lrl"), 25);
    // The goods' own supplier, not the customer on the ledger rows.
    EXPECT_EQ(summary.text(0, "ghsname"), "华强电子");

    SalesFilter inClass{march(), shop.classSn};
    const Rows classes = salesByClass(inClass);
    ASSERT_EQ(classes.count(), 1);
    EXPECT_DOUBLE_EQ(classes.number(0, "sl"), 5);
    EXPECT_DOUBLE_EQ(classes.number(0, "zje"), 400);
    EXPECT_DOUBLE_EQ(classes.number(0, "lr"), 130);
    EXPECT_DOUBLE_EQ(classes.number(0, "lrl"), 32.5);

    SalesFilter returns{march()};
    returns.kind = Kind::Returns;
    const Rows returned = goodsSalesSummary(returns);
    ASSERT_EQ(returned.count(), 1);
    EXPECT_DOUBLE_EQ(returned.number(0, "zje"), -200);

    SalesFilter mainOnly{march()};
    mainOnly.warehouseSns = {QStringLiteral("100001"), QStringLiteral("100002")};  // both must hold: nothing
    EXPECT_TRUE(goodsSalesLines(mainOnly).isEmpty());
    EXPECT_TRUE(goodsSalesSummary(SalesFilter{emptyPeriod()}).isEmpty());
}

TEST_F(GoodsStatisticsTest, ZeroAmountGivesZeroMargin) {
    ledger("xs", "XS260320010001", "2026-03-20", "91000001", 1, 0, 0, shop.customer, "远航网吧");
    SalesFilter f{march(), QStringLiteral("91000")};
    const Rows summary = goodsSalesSummary(f);
    ASSERT_EQ(summary.count(), 1);
    EXPECT_DOUBLE_EQ(summary.number(0, "lrl"), 0);
}

TEST_F(GoodsStatisticsTest, SuppliersAndCustomers) {
    const Rows suppliers = salesBySupplier(PartnerSalesFilter{march()});
    ASSERT_EQ(suppliers.count(), 2);  // every supplier, also without figures
    EXPECT_EQ(suppliers.text(0, "ghs_sn"), "100001");
    EXPECT_DOUBLE_EQ(suppliers.number(0, "jhsl"), 0);
    EXPECT_DOUBLE_EQ(suppliers.number(0, "xswcl"), 0);
    // Bought 8 + 5 + 1 from 华强电子 (not the opening stock); sold 9 of its goods.
    EXPECT_DOUBLE_EQ(suppliers.number(1, "jhsl"), 14);
    EXPECT_DOUBLE_EQ(suppliers.number(1, "xssl"), 9);
    EXPECT_DOUBLE_EQ(suppliers.number(1, "xswcl"), 64.29);
    EXPECT_DOUBLE_EQ(suppliers.number(1, "xsje"), 880);
    EXPECT_DOUBLE_EQ(suppliers.number(1, "lrl"), 32.95);

    const Rows customers = salesByCustomer(PartnerSalesFilter{march()});
    ASSERT_EQ(customers.count(), 2);
    EXPECT_EQ(customers.text(0, "khname"), "普通客户");
    EXPECT_DOUBLE_EQ(customers.number(1, "xsje"), 680);
    EXPECT_EQ(customerSalesLines(shop.customer, march(), {}).count(), 3);
    const Rows goods = customerGoodsSummary(shop.customer, march(), {});
    ASSERT_EQ(goods.count(), 2);
    EXPECT_DOUBLE_EQ(goods.number(0, "xssl"), 1);
    EXPECT_TRUE(salesByCustomer(PartnerSalesFilter{emptyPeriod()}).isEmpty());
}

TEST_F(GoodsStatisticsTest, RankingWithTies) {
    // The discount goods and a disabled goods never rank, whatever they sold.
    addGoods(QStringLiteral("10000009"), QStringLiteral("停用商品"), shop.classSn, true);
    ledger("xs", "XS260312010001", "2026-03-12", QStringLiteral("10000009"), 9, 90, 9, shop.customer, "远航网吧");
    ledger("xs", "XS260312010001", "2026-03-12", QStringLiteral("00000000"), 9, -9, -9, shop.customer, "远航网吧");
    const Rows ranked = salesRanking(RankingFilter{march()});
    ASSERT_EQ(ranked.count(), 3);
    // Mouse and case both sold 4: the lower code first; memory's 2 less its return last.
    EXPECT_EQ(ranked.text(0, "g_sn"), shop.goodsMouse);
    EXPECT_EQ(ranked.text(1, "g_sn"), shop.goodsCase);
    EXPECT_EQ(ranked.text(2, "g_sn"), shop.goodsMemory);
    EXPECT_DOUBLE_EQ(ranked.number(1, "lrl"), 33.33);

    RankingFilter inClass{march()};
    inClass.classSn = shop.classSn;
    EXPECT_EQ(salesRanking(inClass).count(), 2);
    RankingFilter warehouse{march(), QStringLiteral("100002")};
    EXPECT_EQ(salesRanking(warehouse).count(), 1);
    EXPECT_TRUE(salesRanking(RankingFilter{emptyPeriod()}).isEmpty());
}

// The ranking's goods box lists the goods of the goods list, a page at a time and searched alike:
// no disabled goods, none of a class that is gone, never the discount goods.
TEST_F(GoodsStatisticsTest, TheGoodsBoxListsWhatTheGoodsListDoes) {
    addGoods(QStringLiteral("10000009"), QStringLiteral("停用商品"), shop.classSn, true);
    addGoods(QStringLiteral("10000010"), QStringLiteral("无类商品"), QStringLiteral("77777"));
    const WindowedRows box = rankingGoodsList();
    for (const QString& typed :
         {QString(), QStringLiteral("商品"), QStringLiteral("1000000"), QStringLiteral("无类")}) {
        SCOPED_TRACE(typed.toStdString());
        const Rows every = goodsList(false);
        QStringList wanted;
        for (int r = 0; r < every.count(); ++r) {
            const QString key = every.text(r, "g_sn") + '\n' + every.text(r, "g_name") + '\n' + every.text(r, "g_jm");
            if (foldForSearch(key).contains(foldForSearch(typed))) wanted << every.text(r, "g_sn");
        }
        ASSERT_EQ(box.count(typed), wanted.size());
        const Rows shown = box.rows(typed, 0, 100);
        QStringList listed;
        for (int r = 0; r < shown.count(); ++r) listed << shown.text(r, "g_sn");
        EXPECT_EQ(listed, wanted);
    }
    const Rows first = box.rows(QString(), 0, 1);
    EXPECT_EQ(first.text(0, "gc_name"), goodsList(false).text(0, "gc_name"));
}

TEST_F(GoodsStatisticsTest, SlowMoversByTurnover) {
    execSQL(QStringLiteral("update jxc_goods set g_kc=9 where g_sn=?"), {shop.goodsMemory});
    const Rows slow = slowMovers(RankingFilter{march()});
    // Bought and sold in March: memory (11 bought with the opening stock, 1 sold, 9 in stock) and
    // the mouse (5 bought, 4 sold, none in stock).
    ASSERT_EQ(slow.count(), 2);
    EXPECT_EQ(slow.text(0, "g_sn"), shop.goodsMemory);
    EXPECT_DOUBLE_EQ(slow.number(0, "zzbl"), 5);
    EXPECT_DOUBLE_EQ(slow.number(1, "zzbl"), 80);
}

TEST_F(GoodsStatisticsTest, OneGoodsByCustomerGroupsByCode) {
    // Two customers of one name stay two rows; types and regions group the existing customers.
    addCustomer(QStringLiteral("100003"), QStringLiteral("远航网吧"), QStringLiteral("网吧"), QStringLiteral("南京"));
    execSQL(QStringLiteral("update jxc_khxx set kt_name='网吧',z_name='上海' where kh_sn=?"), {shop.customer});
    ledger("xs", "XS260315010001", "2026-03-15", shop.goodsMemory, 3, 600, 150, QStringLiteral("100003"), "远航网吧");
    const Rows byCustomer = goodsSalesByCustomer(shop.goodsMemory, march());
    ASSERT_EQ(byCustomer.count(), 2);
    EXPECT_EQ(byCustomer.text(0, "ghs_sn"), "100003");
    EXPECT_DOUBLE_EQ(byCustomer.number(0, "xssl"), 3);
    EXPECT_DOUBLE_EQ(byCustomer.number(1, "xssl"), 1);

    const Rows byType = goodsSalesByCustomerType(QStringLiteral("金士顿内存"), march());
    ASSERT_EQ(byType.count(), 1);
    EXPECT_DOUBLE_EQ(byType.number(0, "xssl"), 4);
    const Rows byRegion = goodsSalesByRegion(shop.goodsMemory, march());
    ASSERT_EQ(byRegion.count(), 2);
    EXPECT_EQ(byRegion.text(0, "kt_name"), "南京");

    const Rows pairs = goodsCustomerRanking(QString(), march());
    ASSERT_EQ(pairs.count(), 4);
    EXPECT_DOUBLE_EQ(pairs.number(0, "xssl"), 4);
    EXPECT_EQ(goodsCustomerRanking(QStringLiteral("内存"), march()).count(), 2);
    EXPECT_TRUE(goodsCustomerRanking(QString(), emptyPeriod()).isEmpty());
}

}  // namespace
}  // namespace jxc::test

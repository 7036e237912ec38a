// Staff purchase and staff sales statistics: the document lists with their vouchers, the goods
// lists, and the performance with its commission on the money collected.

#include "statistics/StatisticsFixture.h"

#include "engine/statistics/PurchaseStatistics.h"
#include "engine/statistics/StaffSalesStatistics.h"

#include <gtest/gtest.h>

namespace jxc::test {
namespace {

using namespace jxc::stats;

// Gives the staff statistics one purchasing and one selling history in March 2026, all of it under
// the shop's staff member; the second one added here has no business at all. The same documents
// stand twice, in the document tables with due and paid amounts and in the goods ledger with
// quantities and profits, so a changed figure must be changed in both. The sale due 2000 with a
// 100 discount, for instance, is 2100 in the ledger.
class StaffStatisticsTest : public StatisticsTest {
protected:
    void SetUp() override {
        StatisticsTest::SetUp();
        // A rate of 5 makes the expected commission 2000 * 5 / 100 = 100; the second staff
        // member's rate of 2 must still give 0, as nothing is collected.
        execSQL(QStringLiteral("update jxc_user set u_tc=5 where u_sn=?"), {shop.staff});
        execSQL(QStringLiteral("insert into jxc_user (u_sn,u_name,u_tc) values ('100003','李四',2)"));
        const QString s = shop.supplier, c = shop.customer;
        // The second purchase lies in April, so counting it by mistake would add a row and 99 to
        // both sums.
        execSQL(QStringLiteral("insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,j_note,a_name) values "
                               "('CJ260301010001',?,'100001','2026-03-01',1500,1000,?,'','admin'),"
                               "('CJ260401010001',?,'100001','2026-04-01',99,99,?,'','admin')"),
                {s, shop.staff, s, shop.staff});
        // The time after the date matters: compared as text, "2026-03-31 09:00:00" sorts after a
        // period end of "2026-03-31" and would drop out of the last day.
        execSQL(QStringLiteral("insert into jxc_thd (gl_djh,ghs_sn,ck_sn,th_thrq,th_yfje,th_sfje,u_sn,th_note,a_name) "
                               "values ('CT260331010001',?,'100001','2026-03-31 09:00:00',-300,-300,?,'','admin')"),
                {s, shop.staff});
        // Vouchers: one owing 50, one paying 200, one of nothing (not listed).
        execSQL(QStringLiteral(
                    "insert into jxc_ghsfk (gf_sn,ghs_sn,gf_fkrq,gf_fkje,gf_je,gf_fkfs,gf_note,u_sn,a_name,gl_djh) "
                    "values ('GF260302010001',?,'2026-03-02',-50,50,'现金','',?,'admin',''),"
                    "('GF260303010001',?,'2026-03-03',200,200,'现金','',?,'admin',''),"
                    "('GF260304010001',?,'2026-03-04',0,0,'现金','',?,'admin','')"),
                {s, shop.staff, s, shop.staff, s, shop.staff});
        ledger("cj", "CJ260301010001", "2026-03-01", shop.goodsMemory, 10, 1500, 0, s, "华强电子");
        ledger("ct", "CT260331010001", "2026-03-31 09:00:00", shop.goodsMemory, -2, -300, 0, s, "华强电子");
        // Opening stock carries the purchase flag "cj" but no document number and no supplier. Its
        // 3 pieces and 90 must appear in no staff purchase figure.
        ledger("cj", "", "2026-03-03", shop.goodsMouse, 3, 90, 0, "", "期初建账");

        // Sales of 张三: a sale of 2000 due (100 discount on top) with 1500 paid, a return of 100
        // refunded in full, a receipt voucher of 600.
        execSQL(QStringLiteral(
                    "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_yhje,ls_sfje,u_sn,ls_note,a_name) "
                    "values ('XS260302010001',?,'100001','2026-03-02',2000,100,1500,?,'','admin')"),
                {c, shop.staff});
        execSQL(QStringLiteral("insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,th_xsrq,th_yfje,th_sfje,u_sn,th_note,a_name) "
                               "values ('XT260306010001',?,'100001','2026-03-06',-100,-100,?,'','admin')"),
                {c, shop.staff});
        execSQL(QStringLiteral(
                    "insert into jxc_khfk (kf_sn,kh_sn,kf_fkrq,kf_fkje,kf_je,kf_fkfs,kf_note,u_sn,a_name,gl_djh) "
                    "values ('KF260307010001',?,'2026-03-07',600,600,'现金','',?,'admin','')"),
                {c, shop.staff});
        ledger("xs", "XS260302010001", "2026-03-02", shop.goodsMemory, 10, 2100, 420, c, "远航网吧");
        ledger("xt", "XT260306010001", "2026-03-06", shop.goodsMemory, -1, -100, -20, c, "远航网吧");
    }
};

TEST_F(StaffStatisticsTest, PurchaseDocumentsWithVouchers) {
    // Four rows: the March purchase, the return and two vouchers. The April purchase and the
    // voucher of 0 are missing.
    const Rows docs = staffPurchaseDocuments(PurchaseFilter{march()});
    ASSERT_EQ(docs.count(), 4);
    EXPECT_EQ(docs.text(0, "djh"), "CT260331010001");  // the last day with its time is in
    double due = 0, paid = 0;
    // A voucher adds either to the due or to the paid side: the one with -50 and 50 counts as 50
    // due and 0 paid, the one with 200 and 200 as 0 due and 200 paid.
    for (int i = 0; i < docs.count(); ++i) due += docs.number(i, "yfje"), paid += docs.number(i, "sfje");
    EXPECT_DOUBLE_EQ(due, 1500 - 300 + 50);
    EXPECT_DOUBLE_EQ(paid, 1000 - 300 + 200);

    struct Case {
        const char* name;
        PurchaseFilter filter;
        int rows;
    };
    // The filters are filled by position: the period first, the staff names sixth, the kind
    // seventh, the warehouse eighth. A member inserted before these shifts the meaning of each
    // case.
    const Case cases[] = {
        {"vouchers only", {march(), {}, {}, {}, {}, {}, Kind::Vouchers}, 2},
        {"a warehouse leaves the vouchers out", {march(), {}, {}, {}, {}, {}, Kind::All, QStringLiteral("100001")}, 2},
        {"returns only", {march(), {}, {}, {}, {}, {}, Kind::Returns}, 1},
        {"another staff member", {march(), {}, {}, {}, {}, {QStringLiteral("李四")}}, 0},
        {"the list box and the dialog disagree",
         {march(), {}, {}, {}, {}, {QStringLiteral("张三"), QStringLiteral("李四")}},
         0},
        {"empty period", {emptyPeriod()}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(staffPurchaseDocuments(c.filter).count(), c.rows) << c.name;

    // A voucher number has no goods lines; asking for them gives an empty result, not an error.
    EXPECT_EQ(documentLines(QStringLiteral("GF260302010001")).count(), 0);
}

TEST_F(StaffStatisticsTest, PurchaseGoodsLeaveOpeningStockOut) {
    const Rows lines = staffPurchaseLines(PurchaseFilter{march()});
    ASSERT_EQ(lines.count(), 2);
    EXPECT_EQ(lines.text(0, "gl_djh"), "CJ260301010001");  // oldest first
    // The purchase and its return fall into one row: 10 - 2 = 8 pieces and 1500 - 300 = 1200. The
    // opening stock's mouse would show up as a second row.
    const Rows summary = staffPurchaseSummary(PurchaseFilter{march()});
    ASSERT_EQ(summary.count(), 1);
    EXPECT_DOUBLE_EQ(summary.number(0, "sl"), 8);
    EXPECT_DOUBLE_EQ(summary.number(0, "zje"), 1200);
    // The voucher kind narrows no goods list.
    EXPECT_EQ(staffPurchaseLines(PurchaseFilter{march(), {}, {}, {}, {}, {}, Kind::Vouchers}).count(), 2);
}

TEST_F(StaffStatisticsTest, SalesDocumentsWithProfitAndMargin) {
    const Rows docs = staffSalesDocuments(StaffSalesFilter{march()});
    ASSERT_EQ(docs.count(), 3);
    // The sale's due amount counts its discount; its margin is the ledger profit over it.
    int sale = -1;
    // The sale is looked up by its number, so the test does not depend on the order of the list.
    for (int i = 0; i < docs.count(); ++i)
        if (docs.text(i, "djh") == QLatin1String("XS260302010001")) sale = i;
    ASSERT_GE(sale, 0);
    // 2000 due plus the 100 discount gives 2100, and the margin is 420 / 2100 = 20 percent.
    EXPECT_DOUBLE_EQ(docs.number(sale, "yfje"), 2100);
    EXPECT_DOUBLE_EQ(docs.number(sale, "lr"), 420);
    EXPECT_DOUBLE_EQ(docs.number(sale, "lrl"), 20);

    StaffSalesFilter receipts{march()};
    receipts.kind = Kind::Vouchers;
    EXPECT_EQ(staffSalesDocuments(receipts).count(), 1);
    StaffSalesFilter warehouse{march()};
    warehouse.warehouseSn = QStringLiteral("100001");
    EXPECT_EQ(staffSalesDocuments(warehouse).count(), 2);
    EXPECT_TRUE(staffSalesDocuments(StaffSalesFilter{emptyPeriod()}).isEmpty());

    // The sale and the return net to one row of 10 - 1 = 9 pieces, while the lines and the goods'
    // history keep them as two.
    const Rows goods = staffSalesGoods(march(), QStringLiteral("张三"));
    ASSERT_EQ(goods.count(), 1);
    EXPECT_DOUBLE_EQ(goods.number(0, "sl"), 9);
    EXPECT_EQ(staffSalesLines(StaffSalesFilter{march()}).count(), 2);
    EXPECT_EQ(goodsSalesHistory(shop.goodsMemory).count(), 2);
}

TEST_F(StaffStatisticsTest, CommissionIsPaidOnMoneyCollected) {
    // An empty staff name asks for all staff members.
    const Rows perf = staffPerformance(march(), QString());
    ASSERT_EQ(perf.count(), 2);  // 李四 without business is listed with zeros
    EXPECT_EQ(perf.text(0, "u_name"), "张三");
    EXPECT_DOUBLE_EQ(perf.number(0, "yfje"), 2000);
    EXPECT_DOUBLE_EQ(perf.number(0, "thje"), 100);
    // 2000 sold less 100 returned is 1900. With 2000 collected the open amount becomes 1900 - 2000
    // = -100, since the receipt voucher also pays for earlier debts.
    EXPECT_DOUBLE_EQ(perf.number(0, "hjje"), 1900);
    EXPECT_DOUBLE_EQ(perf.number(0, "sfje"), 2000);  // 1500 paid, 100 refunded, 600 received
    EXPECT_DOUBLE_EQ(perf.number(0, "wfje"), -100);
    // The 5 percent are taken from the 2000 collected; taken from the 1900 of net sales they would
    // give 95.
    EXPECT_DOUBLE_EQ(perf.number(0, "tcje"), 100);
    EXPECT_EQ(perf.text(1, "u_name"), "李四");
    EXPECT_DOUBLE_EQ(perf.number(1, "sfje"), 0);
    EXPECT_DOUBLE_EQ(perf.number(1, "tcje"), 0);

    // A staff member asked for by code keeps a row of zeros even when the period holds no
    // business.
    const Rows empty = staffPerformance(emptyPeriod(), shop.staff);
    ASSERT_EQ(empty.count(), 1);
    EXPECT_DOUBLE_EQ(empty.number(0, "tcje"), 0);

    const Rows customers = staffCustomers(march(), shop.staff);
    ASSERT_EQ(customers.count(), 1);
    EXPECT_DOUBLE_EQ(customers.number(0, "hjje"), 1900);
    // Per customer only the documents' own payments count, 1500 - 100 = 1400; the receipt voucher
    // of 600 is in the staff member's total but not here.
    EXPECT_DOUBLE_EQ(customers.number(0, "sfje"), 1400);
}

}  // namespace
}  // namespace jxc::test

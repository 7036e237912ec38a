// The business analysis' every figure on a small fixture, an empty period, and its day and
// month rows.

#include "statistics/StatisticsFixture.h"

#include "engine/statistics/BusinessAnalysis.h"
#include "engine/stock/StockQueries.h"

#include <gtest/gtest.h>

namespace jxc::test {
namespace {

using namespace jxc::stats;

// One small March 2026 whose figures can be worked out by hand, with a document just outside the
// period. The tests either read it as it stands or add a few rows and expect the difference.
class BusinessAnalysisTest : public StatisticsTest {
protected:
    void SetUp() override {
        StatisticsTest::SetUp();
        // The binding lists below take these in the order of the question marks, so a changed
        // column order needs a changed list as well.
        const QString s = shop.supplier, c = shop.customer, m = shop.mainWarehouse, p = shop.partsWarehouse;
        // Purchases: two receipts (one in the parts warehouse, one on the last day with a time),
        // one return; April outside.
        execSQL(QStringLiteral("insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,a_name) values "
                               "('CJ1',?,?,'2026-03-01',1500,1000,'100002','admin'),"
                               "('CJ2',?,?,'2026-03-31 17:00:00',300,300,'100002','admin'),"
                               "('CJ3',?,?,'2026-04-01',999,999,'100002','admin')"),
                {s, m, s, p, s, m});
        // Inside the period 10 + 10 = 20 pieces for 1500 + 300 = 1800 were bought. The April line
        // of 999 would show up clearly in both if it were counted.
        execSQL(QStringLiteral("insert into jxc_jhsp (j_sn,g_sn,jh_sl,jh_dj,jh_zje) values "
                               "('CJ1',?,10,150,1500),('CJ2',?,10,30,300),('CJ3',?,9,111,999)"),
                {shop.goodsMemory, shop.goodsMouse, shop.goodsMemory});
        // As in the documents of the program, the header of a return is negative and its line
        // positive. The amounts due and paid differ, -300 and -200, to keep the two figures apart.
        execSQL(QStringLiteral("insert into jxc_thd (gl_djh,ghs_sn,ck_sn,th_thrq,th_yfje,th_sfje,u_sn,a_name) values "
                               "('CT1',?,?,'2026-03-05',-300,-200,'100002','admin')"),
                {s, m});
        execSQL(QStringLiteral("insert into jxc_thsp (gl_djh,g_sn,th_sl,th_dj,th_zje) values ('CT1',?,2,150,300)"),
                {shop.goodsMemory});
        // Sales: one sale, one customer return.
        execSQL(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_yhje,ls_sfje,u_sn,a_name) "
                               "values ('XS1',?,?,'2026-03-02',800,0,500,'100002','admin')"),
                {c, m});
        execSQL(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_dj,ls_zje) values ('XS1',?,4,200,800)"),
                {shop.goodsMemory});
        execSQL(QStringLiteral("insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,th_xsrq,th_yfje,th_sfje,u_sn,a_name) "
                               "values ('XT1',?,?,'2026-03-06',-200,-200,'100002','admin')"),
                {c, m});
        execSQL(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,th_sl,th_dj,th_zje) values ('XT1',?,1,200,200)"),
                {shop.goodsMemory});
        // The ledger supplies the profit, while the documents supply quantity and money. Profit is
        // 200 - 50 = 150 on net sales of 800 - 200 = 600, so the cost is 450.
        ledger("xs", "XS1", "2026-03-02", shop.goodsMemory, 4, 800, 200, c, "远航网吧");
        ledger("xt", "XT1", "2026-03-06", shop.goodsMemory, -1, -200, -50, c, "远航网吧");
        // Stock documents: a transfer out of the main warehouse, a loss and an overflow report.
        execSQL(QStringLiteral("insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,u_sn,a_name) values "
                               "('DB1',?,?,'2026-03-08','100002','admin')"),
                {m, p});
        // The transfer has no amount, just 3 pieces, which count as both moved out and moved in
        // when no warehouse is chosen.
        execSQL(QStringLiteral("insert into jxc_dbsp (gl_djh,g_sn,db_sl) values ('DB1',?,3)"), {shop.goodsMouse});
        execSQL(QStringLiteral("insert into jxc_bsd (gl_djh,ck_sn,bs_bsrq,u_sn,a_name) values "
                               "('BS1',?,'2026-03-09','100002','admin')"),
                {m});
        execSQL(QStringLiteral("insert into jxc_bssp (gl_djh,g_sn,bs_sl,bs_dj,bs_zje) values ('BS1',?,1,30,30)"),
                {shop.goodsMouse});
        execSQL(QStringLiteral("insert into jxc_byd (gl_djh,ck_sn,by_byrq,u_sn,a_name) values "
                               "('BY1',?,'2026-03-09','100002','admin')"),
                {p});
        execSQL(QStringLiteral("insert into jxc_bysp (gl_djh,g_sn,by_sl,by_dj,by_zje) values ('BY1',?,2,30,60)"),
                {shop.goodsMouse});
        // Stock now: memory 5 at 150 in the main warehouse; mouse 0 anywhere.
        test::putStockRow(shop.goodsMemory, m, 5, 150);
        test::putStockRow(shop.goodsMouse, p, 0, 30);
        // Vouchers: a spread supplier payment of 400 and a customer receipt of 100.
        execSQL(QStringLiteral("insert into jxc_ghsfk (gf_sn,ghs_sn,gf_fkrq,gf_fkje,gf_je,gf_fkfs,u_sn,a_name,gl_djh) "
                               "values ('GF1',?,'2026-03-10',400,400,'现金','100002','admin','')"),
                {s});
        execSQL(QStringLiteral("insert into jxc_khfk (kf_sn,kh_sn,kf_fkrq,kf_fkje,kf_je,kf_fkfs,u_sn,a_name,gl_djh) "
                               "values ('KF1',?,'2026-03-11',100,100,'现金','100002','admin','')"),
                {c});
    }
};

// Compares the formatted texts for all 36 figures, so units and decimals are checked as well. An
// empty warehouse means no restriction.
TEST_F(BusinessAnalysisTest, EveryFigureOfThePeriod) {
    const BusinessFigures f = businessFigures(march(), QString());
    const QMap<QString, QString> t = f.texts();
    // Due to suppliers: 1500 + 300 - 300 = 1500. Paid: 1000 + 300 - 200 from the documents plus
    // the voucher of 400 = 1500. Due from customers: 800 - 200 = 600. Received: 500 - 200 + 100 =
    // 400. Margin: 150 / 600 = 25%.
    const QMap<QString, QString> expected{
        {"cgds", "2"},          {"cgsl", "20"},       {"cgje", "1800元"},   {"cgthds", "1"},     {"cgthsl", "2"},
        {"cgthje", "300元"},    {"cgzsl", "18"},      {"cgzje", "1500.00"}, {"xsds", "1"},       {"xssl", "4"},
        {"xsje", "800元"},      {"xsthds", "1"},      {"xsthsl", "1"},      {"xsthje", "200元"}, {"xszsl", "3"},
        {"xszje", "600.00"},    {"djzs", "1"},        {"dczl", "3"},        {"drzl", "3"},       {"bsds", "1"},
        {"bssl", "1"},          {"bsje", "30元"},     {"byds", "1"},        {"bysl", "2"},       {"byje", "60元"},
        {"kczl", "5"},          {"kczj", "750元"},    {"ghsds", "1"},       {"khds", "1"},       {"yfghs", "1500.00元"},
        {"sfghs", "1500.00元"}, {"yskh", "600.00元"}, {"sskh", "400.00元"}, {"xscb", "450元"},   {"xslr", "150元"},
        {"xsmll", "25%"},
    };
    // Goes by the expected keys, so a failure names its figure; a key that is absent yields an
    // empty text and fails too.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(t.value(it.key()), it.value()) << it.key().toStdString();
}

// The parts warehouse has the second receipt and the overflow report. The purchase return, the
// sale and the loss belong to the main warehouse and drop out.
TEST_F(BusinessAnalysisTest, WarehouseNarrowsDocumentsButNotVouchers) {
    const BusinessFigures f = businessFigures(march(), shop.partsWarehouse);
    EXPECT_EQ(f.cgds, 1);
    EXPECT_EQ(f.djzs, 0);  // transfers count by their source warehouse
    EXPECT_EQ(f.byds, 1);
    EXPECT_EQ(f.ghsds, 1);
    // 300 paid on the receipt of this warehouse plus the whole voucher of 400, which names no
    // warehouse and is therefore not narrowed.
    EXPECT_DOUBLE_EQ(f.sfghs, 700);
    EXPECT_DOUBLE_EQ(f.kczl, 0);
    EXPECT_DOUBLE_EQ(f.xslr, 0);
}

// Guards against counting the same money twice: when it goes into the advance and again when a
// document uses it up.
TEST_F(BusinessAnalysisTest, ADocumentsDrawOnTheAdvanceIsSummedButNoPaymentDocument) {
    // A sale of 300 paid from the customer's advance: the sale stands as paid, its draw offsets
    // that in the money received; a receipt of 300 paid from the supplier's advance alike. One
    // more real payment document on each side is counted.
    const QString s = shop.supplier, c = shop.customer, m = shop.mainWarehouse;
    execSQL(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_yhje,ls_sfje,u_sn,a_name) "
                           "values ('XS2',?,?,'2026-03-12',300,0,300,'100002','admin')"),
            {c, m});
    execSQL(QStringLiteral("insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,a_name) values "
                           "('CJ4',?,?,'2026-03-12',300,300,'100002','admin')"),
            {s, m});
    // The draw has -300 in kf_fkje and 0 in kf_je and names the sale it pays; the ordinary receipt
    // has 50 in both and names no document.
    execSQL(QStringLiteral("insert into jxc_khfk (kf_sn,kh_sn,kf_fkrq,kf_fkje,kf_je,kf_fkfs,u_sn,a_name,gl_djh) "
                           "values ('KF2',?,'2026-03-12',-300,0,'预存款支付','100002','admin','XS2'),"
                           "('KF3',?,'2026-03-13',50,50,'现金','100002','admin','')"),
            {c, c});
    execSQL(QStringLiteral("insert into jxc_ghsfk (gf_sn,ghs_sn,gf_fkrq,gf_fkje,gf_je,gf_fkfs,u_sn,a_name,gl_djh) "
                           "values ('GF2',?,'2026-03-12',-300,0,'预存款支付','100002','admin','CJ4'),"
                           "('GF3',?,'2026-03-13',20,20,'现金','100002','admin','')"),
            {s, s});
    const BusinessFigures f = businessFigures(march(), QString());
    // KF1 and KF3 are counted on the customer side, GF1 and GF3 on the supplier side; the draws
    // KF2 and GF2 are not.
    EXPECT_EQ(f.khds, 2);
    EXPECT_EQ(f.ghsds, 2);
    // Received: 400 before, 300 stored on XS2 less the 300 it drew, and 50; paid alike 1500 + 20.
    EXPECT_DOUBLE_EQ(f.sskh, 450);
    // The receipt adds 300 as paid and its draw takes 300 off again, so only the new voucher of 20
    // raises the 1500.
    EXPECT_DOUBLE_EQ(f.sfghs, 1520);
}

// Whole-number division would give an average of 10 and a value of 70 for the 7 pieces.
TEST_F(BusinessAnalysisTest, StockValueDividesWholeNumbersExactly) {
    // 3 at 10 and 4 at 11 are stored, and sum, as integers: 74/7 must average 10.57, not 10.
    const double before = businessFigures(march(), QString()).kczj;
    test::putStock(shop.goodsCase, shop.mainWarehouse, 3, 10);
    test::putStock(shop.goodsCase, shop.partsWarehouse, 4, 11);
    // SQLite truncates only when both operands are integers. If the rows were stored as reals, the
    // test would pass without meeting the case, so the storage types are checked first.
    ASSERT_EQ(
        value(QStringLiteral("select group_concat(typeof(kc_sl)||'/'||typeof(kc_cbj)) from jxc_kcsp where g_sn=?"),
              {shop.goodsCase}),
        "integer/integer,integer/integer");
    const BusinessFigures f = businessFigures(march(), QString());
    // The average is rounded to two decimals before it is multiplied: 7 x 10.57 = 73.99, not 74.
    // The tolerance allows for subtracting two doubles.
    EXPECT_NEAR(f.kczj - before, 73.99, 1e-9);
    // 750 from the fixture plus 73.99.
    EXPECT_EQ(f.texts().value("kczj"), "823.99元");
    // The stock list values the goods alike.
    const Rows list = stockquery::stockList({.goods = {shop.goodsCase}}).rows();
    ASSERT_EQ(list.count(), 1);
    EXPECT_NEAR(list.number(0, "kczje"), 73.99, 1e-9);
}

// Sums over no rows must come out as 0 with their usual units and decimals, and the margin as 0%
// although net sales, its divisor, are 0.
TEST_F(BusinessAnalysisTest, EmptyPeriodShowsZeros) {
    const QMap<QString, QString> t = businessFigures(emptyPeriod(), QString()).texts();
    EXPECT_EQ(t.value("cgds"), "0");
    EXPECT_EQ(t.value("cgsl"), "0");
    EXPECT_EQ(t.value("cgje"), "0元");
    EXPECT_EQ(t.value("cgzsl"), "0");
    EXPECT_EQ(t.value("cgzje"), "0.00");
    EXPECT_EQ(t.value("yfghs"), "0.00元");
    EXPECT_EQ(t.value("sskh"), "0.00元");
    EXPECT_EQ(t.value("xscb"), "0元");
    EXPECT_EQ(t.value("xsmll"), "0%");
    EXPECT_EQ(t.value("kczl"), "5");  // the stock does not follow the period
    // The same number of figures as for a full period, so none is left out when it has no data.
    EXPECT_EQ(t.size(), 36);
}

TEST_F(BusinessAnalysisTest, DayAndMonthRows) {
    // Rows go straight into the day table, which leaves the reading, ordering and rate to be
    // tested. The April row lies just past the period.
    execSQL(
        QStringLiteral("insert into jxc_tempyyfx (yy_rq,yy_cgsl,yy_cgje,yy_xssl,yy_xsje,yy_xscb,yy_xslr) values "
                       "('2026-03-01',1,10,2,200,150,50),('2026-03-31',0,0,1,0,0,0),('2026-04-01',9,9,9,9,9,9)"));
    const Rows days = dailyAnalysis(march());
    ASSERT_EQ(days.count(), 2);
    EXPECT_EQ(days.text(0, "yy_rq"), "2026-03-31");  // newest first
    EXPECT_DOUBLE_EQ(days.number(0, "lrl"), 0);      // nothing sold: 0, no division error
    // Profit over sales in percent: 50 / 200 = 25.
    EXPECT_DOUBLE_EQ(days.number(1, "lrl"), 25);

    // November has one row per warehouse, to be merged into one; February has no sales; May lies
    // beyond the range asked for.
    execSQL(QStringLiteral(
        "insert into jxc_kcjs (js_rq,ck_sn,js_sl,js_zje,js_cgsl,js_cgje,js_xssl,js_xsje,js_xscb,js_xslr) "
        "values ('2025-11','100001',1,10,1,10,1,100,60,40),('2025-11','100002',1,10,1,10,1,100,80,20),"
        "('2026-02','100001',2,20,2,20,0,0,0,0),('2026-05','100001',1,1,1,1,1,1,1,1)"));
    // Months are yyyy-MM texts, which sort by time even across a year end because the month has a
    // leading zero.
    const Rows months = monthlyAnalysis(monthText(2025, 11), monthText(2026, 2));
    ASSERT_EQ(months.count(), 2);  // across the year end, latest first
    EXPECT_EQ(months.text(0, "js_rq"), "2026-02");
    EXPECT_DOUBLE_EQ(months.number(0, "lrl"), 0);
    EXPECT_DOUBLE_EQ(months.number(1, "xsje"), 200);
    // The rate is taken from the merged sums, (40 + 20) / (100 + 100) = 30.
    EXPECT_DOUBLE_EQ(months.number(1, "lrl"), 30);
    EXPECT_EQ(monthText(2026, 3), "2026-03");
}

}  // namespace
}  // namespace jxc::test

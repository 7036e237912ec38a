/*
 * Checks the building blocks a posting is made of: stock and goods movements with their cost
 * rules, day and month figures, the cash journal, partner balances, ledger rows and movement rows.
 * A test fills a small structure, passes it to one function and reads the touched columns back as
 * text. Fields that are not set in a movement leave their columns alone, which is how a sale and a
 * purchase share the same functions. The cost outcome depends on the stock before the movement, so
 * each case first writes the old quantity and cost.
 */
#include "common/DbKit.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/PostingKit.h"

using namespace jxc;
using namespace jxc::posting;

namespace {
class PostingKit : public test::DbTest {
protected:
    // One goods with zero stock, prices and counters is added to the seeded data, so any figure
    // found later comes from the test.
    void SetUp() override {
        DbTest::SetUp();
        execSQL("insert into jxc_goods (g_sn,g_name,g_kc,g_pjjj,g_scjj,g_cgpl,g_xspl,g_jj,ghs_sn) "
                "values ('G1','内存',0,0,0,0,0,90,'100001')");
    }
    // Column names cannot be bound as values, so the column is joined into the statement while
    // goods and warehouse are passed as parameters.
    QString stock(const QString& col, const QString& goods = "G1", const QString& ck = "100001") {
        return getFieldValue("select " + col + " from jxc_kcsp where g_sn=? and ck_sn=?", {goods, ck});
    }
    QString goods(const QString& col) { return getFieldValue("select " + col + " from jxc_goods where g_sn='G1'"); }
    // Amount and unit price are given separately because the rule uses the amount for an average
    // and the price where there is nothing to average with. A new row gets the unit price as its
    // cost.
    static StockMove purchase(double qty, double amount, double price) {
        StockMove m;
        m.goodsSn = "G1";
        m.warehouseSn = "100001";
        m.quantity = qty;
        m.cost = CostRule::MovingAverage;
        m.amount = amount;
        m.unitPrice = price;
        m.newRowCost = price;
        return m;
    }
};
}  // namespace

TEST_F(PostingKit, MovingAverageCostOfAStockRow) {
    // With stock held, the new cost is (old quantity * old cost + amount) / new quantity: (5 * 80
    // + 1000) / 15 = 93.33. At or below zero a positive line takes its unit price instead; -3 plus
    // 3 would otherwise divide by zero. A negative line keeps the old cost, unless it brings the
    // row to exactly zero, where the price is taken.
    struct Case {
        const char* what;
        double oldQty, oldCost, qty, amount, price;
        const char* newQty;
        const char* newCost;
    };
    const Case cases[] = {
        {"ordinary average", 5, 80, 10, 1000, 100, "15", "93.33"},
        {"0.0005 is added before rounding", 1, 10, 1, 10.0092, 10, "2", "10.01"},  // 10.0046 -> 10.01
        {"zero stock: the unit price", 0, 55, 4, 50, 12.5, "4", "12.5"},
        {"zero stock: the price unrounded", 0, 55, 3, 37.035, 12.345, "3", "12.345"},
        {"a sliver below the tolerance counts as none", 0.00004, 55, 4, 50, 12.5, "4", "12.5"},
        {"negative stock takes the unit price", -2, 10, 3, 36, 12, "1", "12"},
        {"negative stock brought to zero takes the unit price", -3, 10, 3, 36, 12, "0", "12"},
        {"negative stock staying negative takes the unit price", -40, 12, 30, 360, 12, "-10", "12"},
        {"a negative line keeps the cost of what stays", 5, 10, -4, -400, 100, "1", "10"},
        {"a negative line bringing the row to zero takes the price", 5, 10, -5, -500, 100, "0", "100"},
        {"a negative line past zero keeps the cost", 5, 100, -6, -60, 10, "-1", "100"},
        {"a negative line from stock sold ahead keeps the cost", -3, 10, -2, -200, 100, "-5", "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        execSQL("delete from jxc_kcsp");
        test::putStockRow("G1", "100001", c.oldQty, c.oldCost);
        // False means that the row was already there. Quantities are kept to four decimals, so the
        // case with 0.00004 in stock ends at 4 and not at 4.00004.
        EXPECT_FALSE(moveStock(purchase(c.qty, c.amount, c.price)));
        EXPECT_EQ(stock("kc_sl"), c.newQty);
        EXPECT_EQ(stock("kc_cbj"), c.newCost);
    }
}

TEST_F(PostingKit, NewRowRuleAndStockOut) {
    // Missing row: created with the moved quantity and the new-row cost.
    EXPECT_TRUE(moveStock(purchase(4, 50, 12.5)));
    EXPECT_EQ(rowCount("jxc_kcsp"), 1);
    EXPECT_EQ(stock("kc_sl"), "4");
    EXPECT_EQ(stock("kc_cbj"), "12.5");
    EXPECT_EQ(stock("kc_xssl"), "0");

    // A sale takes stock out and counts it sold; the cost stays.
    StockMove sale;
    sale.goodsSn = "G1";
    sale.warehouseSn = "100001";
    // The quantity is the signed change of stock, while the sold quantity is counted upwards: 4 -
    // 6 = -2 in stock and 6 sold. Stock may go below zero. No cost rule is set, so the row keeps
    // 12.5.
    sale.quantity = -6;
    sale.soldQuantity = 6;
    EXPECT_FALSE(moveStock(sale));
    EXPECT_EQ(stock("kc_sl"), "-2");
    EXPECT_EQ(stock("kc_xssl"), "6");
    EXPECT_EQ(stock("kc_cbj"), "12.5");

    // The same sale from a warehouse without a row starts it below zero at the given cost.
    sale.warehouseSn = "100002";
    // This cost is used only when the row has to be created; an existing row would ignore it.
    sale.newRowCost = 90;
    EXPECT_TRUE(moveStock(sale));
    EXPECT_EQ(stock("kc_sl", "G1", "100002"), "-6");
    EXPECT_EQ(stock("kc_xssl", "G1", "100002"), "6");
    EXPECT_EQ(stock("kc_cbj", "G1", "100002"), "90");
}

// Goods arriving with a cost of their own: a row that holds stock keeps its cost, a row holding
// nothing has none to keep and takes the arriving cost; what comes back at its old cost keeps it.
TEST_F(PostingKit, ArrivingStockKeepsTheCostOfStockHeldOnly) {
    // newCost is what moveStockIn leaves. The two functions differ only when a row exists but
    // holds nothing: at 0 or -1 pieces the arriving 75 replaces the 20, while moveStockKeepCost
    // leaves 20. Without a row there is no old cost, and both use 75.
    struct Case {
        const char* what;
        bool rowExists;
        double oldQty, oldCost, qty;
        const char* newQty;
        const char* newCost;
        const char* keptCost;  // moveStockKeepCost of the same movement
    };
    const Case cases[] = {
        {"held: the average cost stays", true, 3, 20, 2, "5", "20", "20"},
        {"sold out: the arriving cost", true, 0, 20, 2, "2", "75", "20"},
        {"below zero: the arriving cost", true, -1, 20, 3, "2", "75", "20"},
        {"a sliver left counts as held", true, 0.0001, 20, 2, "2.0001", "20", "20"},
        {"no row: a new one at the arriving cost", false, 0, 0, 2, "2", "75", "75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool keep : {false, true}) {
            execSQL("delete from jxc_kcsp");
            // The last argument is the quantity already sold. It has to be 1 afterwards as well,
            // since arriving goods must not touch that counter.
            if (c.rowExists) test::putStockRow("G1", "100001", c.oldQty, c.oldCost, 1);
            if (keep)
                moveStockKeepCost("G1", "100001", c.qty, 75);
            else
                moveStockIn("G1", "100001", c.qty, 75);
            EXPECT_EQ(rowCount("jxc_kcsp"), 1);
            EXPECT_EQ(stock("kc_sl"), c.newQty);
            EXPECT_EQ(stock("kc_cbj"), keep ? c.keptCost : c.newCost) << (keep ? "kept" : "in");
            EXPECT_EQ(stock("kc_xssl"), c.rowExists ? "1" : "0");
        }
    }
}

TEST_F(PostingKit, GoodsTotalsAndPrices) {
    execSQL("update jxc_goods set g_kc=5,g_pjjj=80 where g_sn='G1'");
    // A purchase sets everything at once: total 5 + 10 = 15, average price (5 * 80 + 1000) / 15 =
    // 93.33, and also the purchase counter, last price and supplier.
    GoodsMove m;
    m.goodsSn = "G1";
    m.quantity = 10;
    m.averagePrice = CostRule::MovingAverage;
    m.amount = 1000;
    m.unitPrice = 100;
    m.purchaseCount = 1;
    m.lastPurchasePrice = 100;
    m.supplierSn = "100002";
    EXPECT_EQ(moveGoods(m), 1);
    EXPECT_EQ(goods("g_kc"), "15");
    EXPECT_EQ(goods("g_pjjj"), "93.33");
    EXPECT_EQ(goods("g_scjj"), "100");
    EXPECT_EQ(goods("g_cgpl"), "1");
    EXPECT_EQ(goods("ghs_sn"), "100002");

    // A sale: total down, sales counter up, prices and supplier untouched.
    GoodsMove sale;
    sale.goodsSn = "G1";
    sale.quantity = -15;
    sale.salesCount = 1;
    EXPECT_EQ(moveGoods(sale), 1);
    EXPECT_EQ(goods("g_kc"), "0");
    EXPECT_EQ(goods("g_xspl"), "1");
    EXPECT_EQ(goods("g_pjjj"), "93.33");
    EXPECT_EQ(goods("g_scjj"), "100");
    EXPECT_EQ(goods("ghs_sn"), "100002");

    sale.goodsSn = "nope";
    // The return value is the number of goods rows changed. Unknown goods give 0 and no error, so
    // a caller that needs the row has to look at it.
    EXPECT_EQ(moveGoods(sale), 0);
}

// The goods' average purchase price follows the stock's rule against the goods' total.
TEST_F(PostingKit, AveragePurchasePriceOfTheGoods) {
    // Averaging against negative stock would give a wrong price: for -2 at 10 plus 3 for 36 it
    // would be (-20 + 36) / 1 = 16, though the goods were bought at 12.
    struct Case {
        const char* what;
        double oldQty, oldPrice, qty, amount, price;
        const char* newQty;
        const char* newPrice;
    };
    const Case cases[] = {
        {"held: the moving average", 5, 80, 10, 1000, 100, "15", "93.33"},
        {"none held: the unit price", 0, 80, 4, 50, 12.5, "4", "12.5"},
        {"sold before its receipt: the unit price", -2, 10, 3, 36, 12, "1", "12"},
        {"brought to zero: the unit price", -3, 10, 3, 36, 12, "0", "12"},
        {"a negative line keeps the price", 5, 10, -4, -400, 100, "1", "10"},
        {"a negative line from stock sold ahead keeps the price", -3, 10, -2, -200, 100, "-5", "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share the one goods row, so total and price are both set anew before each
        // movement.
        execSQL("update jxc_goods set g_kc=?,g_pjjj=? where g_sn='G1'", {c.oldQty, c.oldPrice});
        GoodsMove m;
        m.goodsSn = "G1";
        m.quantity = c.qty;
        m.averagePrice = CostRule::MovingAverage;
        m.amount = c.amount;
        m.unitPrice = c.price;
        EXPECT_EQ(moveGoods(m), 1);
        EXPECT_EQ(goods("g_kc"), c.newQty);
        EXPECT_EQ(goods("g_pjjj"), c.newPrice);
    }
}

TEST_F(PostingKit, DayAndMonthRowsAreCreatedAndAddedTo) {
    test::putStockRow("G1", "100001", 2, 50);
    DayFigures d;
    d.purchaseQty = 3;
    d.purchaseAmount = 0.1;
    addToDay("2026-05-20", d);
    d.purchaseAmount = 0.2;
    // Only the amount was changed in d, so the quantity of 3 is added a second time and makes 6.
    // The amounts 0.1 and 0.2 add up to exactly 0.3.
    addToDay("2026-05-20", d);
    EXPECT_EQ(getFieldValue("select yy_cgsl from jxc_tempyyfx where yy_rq='2026-05-20'"), "6");
    EXPECT_EQ(getFieldValue("select yy_cgje from jxc_tempyyfx where yy_rq='2026-05-20'"), "0.3");
    EXPECT_EQ(getFieldValue("select yy_xsje from jxc_tempyyfx where yy_rq='2026-05-20'"), "0");

    MonthFigures m;
    m.stockQty = 3;
    m.stockValue = 300;
    m.purchaseQty = 3;
    m.purchaseAmount = 280;
    // The first call of the month creates the rows with the opening stock and then adds the
    // figures. The opening is read from the stock rows at that moment, so stock moved before the
    // month rows exist would be counted in the opening and again in the added figures.
    addToMonth("2026-05", "100001", m);
    const Rows r = openSelect("select * from jxc_kcjs where js_rq='2026-05' and ck_sn='100001'");
    ASSERT_EQ(r.count(), 1);
    EXPECT_EQ(r.text(0, "js_sl"), "5");      // opening 2 + 3
    EXPECT_EQ(r.text(0, "js_zje"), "400");   // opening 100 + 300
    EXPECT_EQ(r.text(0, "js_cgje"), "280");
    EXPECT_EQ(rowCount("jxc_kcjs", "js_rq='2026-05'"), 2);  // one per warehouse

    // A warehouse added during the month still gets its figures.
    execSQL("insert into jxc_ckxx (ck_sn,ck_name,ck_default,ck_pos) values ('100003','三号库',0,0)");
    // The month already has rows, so no opening is taken for the new warehouse; its row starts
    // from zero and shows just the 3 pieces and 280 added here.
    addToMonth("2026-05", "100003", m);
    EXPECT_EQ(getFieldValue("select js_sl from jxc_kcjs where js_rq='2026-05' and ck_sn='100003'"), "3");
    EXPECT_EQ(getFieldValue("select js_cgje from jxc_kcjs where js_rq='2026-05' and ck_sn='100003'"), "280");
}

TEST_F(PostingKit, CashJournalMovesTheAccountByTheSameAmount) {
    // The values go in by position, so their order matters. The ninth one names the account, which
    // both goes into the journal row and selects the balance to move. The sign is the direction:
    // -700 is money paid out.
    bookCash({"2026-05-20", "CJ260520010001", "采购进货", -700, "张三", "华强", "100002", "主仓库", "现金", "", "admin"});
    bookCash({"2026-05-20", "XS260520010001", "商品销售", 120.5, "张三", "", "", "主仓库", "工行帐号", "", "admin"});
    EXPECT_EQ(getFieldValue("select yh_zje from jxc_yhzh where yh_name='现金'"), "-700");
    EXPECT_EQ(getFieldValue("select yh_zje from jxc_yhzh where yh_name='工行帐号'"), "120.5");
    const Rows r = openSelect("select * from jxc_xjyh order by id");
    ASSERT_EQ(r.count(), 2);
    EXPECT_EQ(r.text(0, "xj_je"), "-700");
    EXPECT_EQ(r.text(0, "xj_kmmc"), "现金");
    EXPECT_EQ(r.text(0, "xj_dlx"), "采购进货");
    EXPECT_EQ(r.text(0, "gl_djh"), "CJ260520010001");
}

TEST_F(PostingKit, PartnerBalancesAndCounters) {
    // The last argument decides whether the document is counted. The second call passes false, so
    // the balance becomes -300.25 + 0.25 = -300 while the counter stays at 1.
    EXPECT_EQ(addSupplierBalance("100001", -300.25, true), 1);
    EXPECT_EQ(addSupplierBalance("100001", 0.25, false), 1);
    EXPECT_EQ(getFieldValue("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'"), "-300");
    EXPECT_EQ(getFieldValue("select ghs_pl from jxc_ghsxx where ghs_sn='100001'"), "1");
    EXPECT_EQ(addCustomerBalance("100001", 80, true), 1);
    EXPECT_EQ(getFieldValue("select kh_lwje from jxc_khxx where kh_sn='100001'"), "80");
    // As with moveGoods, an unknown number gives 0 changed rows instead of an error.
    EXPECT_EQ(addSupplierBalance("999999", 1, true), 0);
}

TEST_F(PostingKit, LedgerAndMovementRows) {
    LedgerRow row;
    row.flag = "cj";
    row.number = "CJ260520010001";
    row.date = "2026-05-20";
    row.goodsSn = "G1";
    row.goodsName = "内存";
    row.price = 100;
    row.quantity = 3;
    row.amount = 300;
    row.profit = 30;
    row.remaining = 3;
    row.serials = "SN1";
    addLedgerRow(row);
    const Rows r = openSelect("select * from jxc_goodslist");
    ASSERT_EQ(r.count(), 1);
    EXPECT_EQ(r.text(0, "gl_flag"), "cj");
    EXPECT_EQ(r.text(0, "gl_zje"), "300");
    EXPECT_EQ(r.text(0, "gl_sysl"), "3");
    EXPECT_EQ(r.text(0, "g_xlh"), "SN1");

    // The movement kind picks the column that receives the quantity, and the other kinds' columns
    // hold 0. Each call adds its own row, even for the same goods and day.
    addMovementRow("2026-05-20", "G1", "内存", Movement::Purchase, 3, "admin");
    addMovementRow("2026-05-20", "G1", "内存", Movement::SalesReturn, 1, "admin");
    const Rows m = openSelect("select * from jxc_tempspbd order by id");
    ASSERT_EQ(m.count(), 2);
    EXPECT_EQ(m.text(0, "t_cg"), "3");
    EXPECT_EQ(m.text(0, "t_xt"), "0");
    EXPECT_EQ(m.text(1, "t_xt"), "1");
    EXPECT_EQ(m.text(1, "t_cg"), "0");
}

// A difference smaller than 0.005 in either direction is taken as none, and 0.005 itself still
// counts. The comparison is exact, so the result has to be rounded: plain subtraction gives
// neither -0.005 for 100 - 100.005 nor 0 for 0.1 + 0.2 - 0.3.
TEST(Money, DifferenceBelowHalfAFenIsNone) {
    EXPECT_EQ(amountDifference(700, 1000), -300);
    EXPECT_EQ(amountDifference(100, 100.004), 0);
    EXPECT_EQ(amountDifference(100.004, 100), 0);
    EXPECT_EQ(amountDifference(100, 100.005), -0.005);
    EXPECT_EQ(amountDifference(0.1 + 0.2, 0.3), 0);
}

// A receipt's first row of a goods keeps what stood before the receipt moves anything: the
// warehouse's cost with what set it (a warehouse without a row: no cost, set by nothing), the
// goods' average price with what set it, and the last purchase; a purchase return's the last
// purchase alone.
TEST_F(PostingKit, ALedgerRowThatKeepsTheCostsBeforeReadsThemAsTheyStand) {
    // Each kept figure gets a value of its own, so a mix-up between the stock's and the goods'
    // cost or source would show.
    execSQL("update jxc_goods set g_pjjj=95.5,g_pjly=7,g_scjj=99,ghs_sn='100002' where g_sn='G1'");
    execSQL(
        "insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl,kc_cbly,kc_ydcs) values "
        "('G1','100001',4,91.25,0,5,1)");
    // The cases use the two flags one at a time: Costs also takes the last purchase, LastPurchase
    // leaves the cost columns empty, and Nothing leaves all six empty.
    enum Keeps { Nothing, Costs, LastPurchase };
    struct Case {
        const char* warehouse;
        Keeps keeps;
        const char *stockCost, *stockSource, *average, *averageSource, *lastPrice, *lastSupplier;
    };
    const Case cases[] = {
        {"100001", Costs, "91.25", "5", "95.5", "7", "99", "100002"},
        {"100009", Costs, "", "0", "95.5", "7", "99", "100002"},  // no stock row there
        {"100001", Nothing, "", "", "", "", "", ""},
        {"100001", LastPurchase, "", "", "", "", "99", "100002"},
    };
    qint64 last = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.warehouse) + " keeps " + std::to_string(int(c.keeps)));
        LedgerRow row;
        row.flag = c.keeps == LastPurchase ? "ct" : "cj";
        row.number = "CJ260520010001";
        row.date = "2026-05-20";
        row.goodsSn = "G1";
        row.warehouseSn = c.warehouse;
        row.quantity = 3;
        row.keepsCostsBefore = c.keeps == Costs;
        row.keepsLastPurchaseBefore = c.keeps == LastPurchase;
        Transaction tx;
        // The returned id belongs to the new row. It is used to read back exactly that row, and it
        // has to grow from case to case.
        const qint64 id = addLedgerRow(row);
        tx.commit();
        EXPECT_GT(id, last);
        last = id;
        const Rows r = openSelect(
            "select gl_kccb,gl_kcly,gl_pjjj,gl_pjly,gl_scjj,gl_scghs,g_sn,ck_sn,gl_sl "
            "from jxc_goodslist where id=?",
            {id});
        ASSERT_EQ(r.count(), 1);
        EXPECT_EQ(r.text(0, "g_sn"), "G1");
        EXPECT_EQ(r.text(0, "ck_sn"), c.warehouse);
        EXPECT_EQ(r.text(0, "gl_sl"), "3");
        // Compared by position with the first six selected columns, so this list and the select
        // have to keep the same order.
        const char* expected[] = {c.stockCost, c.stockSource, c.average, c.averageSource, c.lastPrice, c.lastSupplier};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(r.text(0, i), expected[i]) << i;
    }
    // One row for each of the four cases: keeping the earlier costs adds columns to the row, not
    // further rows.
    EXPECT_EQ(openSelect("select 1 from jxc_goodslist").count(), 4);
}

// The open sale, the payment posting, holding and recalling, and member pricing.

#include "TillFixture.h"
#include "datalayer/Clock.h"
#include "datalayer/Money.h"
#include "datalayer/Password.h"
#include "datalayer/PostingKit.h"
#include "datalayer/Refusal.h"
#include "engine/documents/DocumentQuery.h"
#include "engine/pos/Members.h"
#include "engine/pos/TillQueries.h"

#include <cmath>

using namespace jxc;
using namespace jxc::test;

namespace {

// These tests work on the fixture's open sale, whose lines already stand in jxc_lsxssp before
// payment. Paying turns them into a posted document, holding moves them to jxc_posxssp, and
// recalling moves them back. Many tests therefore check the tables after a refusal as well as
// after a success, since a refused step must leave the open sale as it was.
class TillSale : public TillTest {
protected:
    // The column text goes straight into the select, so a joined expression such as
    // ls_dj||'|'||ls_dzl works too. The goods must be on the sale under its present number.
    QString line(const QString& col, const QString& goods) const {
        return value("select " + col + " from jxc_lsxssp where gl_djh=? and g_sn=?", {sale.number(), goods});
    }
};

TEST_F(TillSale, ScanningTheSameGoodsTwiceAddsToItsLineAndKeepsItsPrice) {
    const qint64 id = till::addGoods(sale, shop.goodsMemory, 1);
    till::editLine(sale, id, 180, 0.5, 1);
    // The same line id comes back, so the second scan created no new line.
    EXPECT_EQ(till::addGoods(sale, shop.goodsMemory, 2), id);
    EXPECT_EQ(sale.lineCount(), 1);
    EXPECT_EQ(line("ls_sl", shop.goodsMemory), "3");
    EXPECT_EQ(line("ls_dj", shop.goodsMemory), "180");
    // 3 pieces at 180 and rate 0.5 give 270, and 90 a piece. Had the scan taken the list price of
    // 200 again, the line would come to 300.
    EXPECT_EQ(line("ls_zje", shop.goodsMemory), "270");
    EXPECT_EQ(line("ls_zhje", shop.goodsMemory), "270");
    EXPECT_EQ(line("ls_dhdj", shop.goodsMemory), "90");
    EXPECT_DOUBLE_EQ(till::saleTotal(sale), 270);
}

TEST_F(TillSale, TheScannedBarcodeFindsItsGoodsAtOnceAndATextSearchFindsEveryMatch) {
    // An exact bar code gives one row, so the till can add the goods without asking which one was
    // meant.
    Rows r = till::findGoods("6901234567891", shop.mainWarehouse);
    ASSERT_EQ(r.count(), 1);
    EXPECT_EQ(r.text(0, "g_sn"), shop.goodsMouse);
    r = till::findGoods("1000", shop.mainWarehouse);
    EXPECT_EQ(r.count(), 2);  // memory and mouse; the case has no stock row there
    // The search covers goods with a stock row in the given warehouse, so the same text finds
    // nothing in the parts warehouse.
    EXPECT_TRUE(till::findGoods("1000", shop.partsWarehouse).isEmpty());
    EXPECT_TRUE(till::findGoods("00000000", shop.mainWarehouse).isEmpty());
    // A quote in the text is only text, and so are the pattern's wildcards.
    for (const char* text : {"' or '1'='1", "%", "_", "10_0", "\\"})
        EXPECT_TRUE(till::findGoods(text, shop.mainWarehouse).isEmpty()) << text;
}

TEST_F(TillSale, PricesAndQuantitiesMustBeAboveZeroAndARateOutsideZeroToOneIsOne) {
    const qint64 id = till::addGoods(sale, shop.goodsMouse, 1);
    struct Case {
        double price, rate, qty;
        const char* refusal;
    };
    // Each case breaks one value and keeps the others valid, so the message shows which check
    // refused it.
    for (const Case& c : {Case{0, 1, 1, "单价必须大于0，请重新输入！"}, Case{-5, 1, 1, "单价必须大于0，请重新输入！"},
                          Case{50, 1, 0, "数量必须大于0！"}, Case{50, 1, -2, "数量必须大于0！"}})
        EXPECT_EQ(refusalText([&] { till::editLine(sale, id, c.price, c.rate, c.qty); }), QString::fromUtf8(c.refusal));
    EXPECT_EQ(refusalText([&] { till::addGoods(sale, shop.goodsMouse, 0); }), "数量必须大于0！");
    // A rate of 1.5 is taken as 1 instead of being refused: 50 * 1 * 2 = 100.
    till::editLine(sale, id, 50, 1.5, 2);
    EXPECT_EQ(line("ls_dzl", shop.goodsMouse), "1");
    EXPECT_EQ(line("ls_zje", shop.goodsMouse), "100");
}

TEST_F(TillSale, AQuantityIsAboveZeroAndAtMost99999) {
    struct Case {
        double qty;
        const char* refusal;
    };
    // NaN falls under the "above zero" message, so that check must be one a NaN fails; a plain
    // test for qty <= 0 would let it through. 99999.5 shows that the upper bound also holds for
    // fractions.
    for (const Case& c : {Case{0, "数量必须大于0！"}, Case{-1, "数量必须大于0！"},
                          Case{std::nan(""), "数量必须大于0！"}, Case{99999.5, "数量不能大于99999！"},
                          Case{1e9, "数量不能大于99999！"}, Case{HUGE_VAL, "数量不能大于99999！"}}) {
        EXPECT_EQ(refusalText([&] { till::addGoods(sale, shop.goodsMouse, c.qty); }), QString::fromUtf8(c.refusal))
            << c.qty;
    }
    // No refused quantity left an empty line behind.
    EXPECT_EQ(sale.lineCount(), 0);
    const qint64 id = till::addGoods(sale, shop.goodsMouse, 99999);
    // Nor does scanning more or the quantity panel take a line beyond it.
    EXPECT_EQ(refusalText([&] { till::addGoods(sale, shop.goodsMouse, 1); }), "数量不能大于99999！");
    EXPECT_EQ(refusalText([&] { till::editLine(sale, id, 50, 1, 1e9); }), "数量不能大于99999！");
    EXPECT_EQ(line("ls_sl", shop.goodsMouse), "99999");
    // What a line would come to, asked before a large one is added.
    EXPECT_DOUBLE_EQ(till::amountAfterAdding(sale, shop.goodsMemory, 3), 600);
    till::editLine(sale, id, 40, 0.5, 10);
    // Goods already on the sale keep the line's price and rate, and its quantity counts too: 40 *
    // 0.5 * (10 + 2) = 240.
    EXPECT_DOUBLE_EQ(till::amountAfterAdding(sale, shop.goodsMouse, 2), 240);
}

// A price typed on a line has the bound the desk's has, in the same words; one the line carries
// from the goods stays, so its quantity can still change.
TEST_F(TillSale, ATypedPriceIsAtMost999999AndTheAmountAfterAnEditIsKnownBeforeIt) {
    const qint64 id = till::addGoods(sale, shop.goodsMouse, 1);
    struct Case {
        double price, rate, qty;
        const char* refusal;
    };
    for (const Case& c :
         {Case{1e9, 1, 1, "单价不能大于999999！"}, Case{999999.01, 1, 1, "单价不能大于999999！"},
          Case{HUGE_VAL, 1, 1, "单价不能大于999999！"}, Case{std::nan(""), 1, 1, "单价必须大于0，请重新输入！"},
          Case{0, 1, 1, "单价必须大于0，请重新输入！"}, Case{50, 1, 0, "数量必须大于0！"}}) {
        // The preview and the edit are given the same values and must refuse in the same words, so
        // a user is never shown an amount that the edit then rejects.
        EXPECT_EQ(refusalText([&] { till::amountAfterEditing(sale, id, c.price, c.rate, c.qty); }),
                  QString::fromUtf8(c.refusal))
            << c.price;
        EXPECT_EQ(refusalText([&] { till::editLine(sale, id, c.price, c.rate, c.qty); }), QString::fromUtf8(c.refusal))
            << c.price;
    }
    // The line still has its first price and quantity after the twelve refused calls.
    EXPECT_EQ(line("ls_dj", shop.goodsMouse) + "|" + line("ls_sl", shop.goodsMouse), "50|1");
    // The amount a price, a rate or a quantity gives, with a rate outside 0..1 as 1.
    EXPECT_DOUBLE_EQ(till::amountAfterEditing(sale, id, 999999, 1, 2), 1999998);
    // The price bound looks at the price before the rate and not at the amount: 999999 * 0.5 * 2
    // is 999999, and at rate 1 the amount may go to 1999998.
    EXPECT_DOUBLE_EQ(till::amountAfterEditing(sale, id, 999999, 0.5, 2), 999999);
    EXPECT_DOUBLE_EQ(till::amountAfterEditing(sale, id, 999999, 1.5, 2), 1999998);
    // The preview only computes; the line is unchanged until editLine runs.
    EXPECT_EQ(line("ls_dj", shop.goodsMouse) + "|" + line("ls_sl", shop.goodsMouse), "50|1");
    till::editLine(sale, id, 999999, 1, 2);
    EXPECT_EQ(line("ls_zje", shop.goodsMouse), "1999998");
    // A goods sold dearer than the bound keeps its price when only its quantity changes.
    execSQL("update jxc_goods set g_sj=2000000 where g_sn=?", {shop.goodsMemory});
    const qint64 dear = till::addGoods(sale, shop.goodsMemory, 1);
    // 2000000 is above the bound but equals the line's own price, so it passes and 2 pieces come
    // to 4000000. One yuan more counts as typed and is refused below.
    till::editLine(sale, dear, 2000000, 1, 2);
    EXPECT_EQ(line("ls_zje", shop.goodsMemory), "4000000");
    EXPECT_EQ(refusalText([&] { till::editLine(sale, dear, 2000001, 1, 2); }), "单价不能大于999999！");
}

TEST_F(TillSale, AmountsThatAreNoNumberAreRefusedAsOutOfRangeAndWriteNothing) {
    till::addGoods(sale, shop.goodsMouse, 1);
    // The snapshot is taken after the line is added, so any row written by a refused payment shows
    // up as a difference.
    const QStringList before = tableContents(kTillTables);
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e20}) {
        EXPECT_EQ(refusalText([&] { till::postTillSale(sale, payment(bad), login()); }), "金额超出范围！") << bad;
        // The second value is the rounding-off. -HUGE_VAL gets the range message and not the one
        // for a negative rounding-off, so the range is tested first.
        EXPECT_EQ(refusalText([&] { till::postTillSale(sale, payment(50, bad), login()); }), "金额超出范围！") << bad;
        EXPECT_EQ(refusalText([&] { till::checkRoundingOff(bad, 50, "admin"); }), "金额超出范围！") << bad;
    }
    EXPECT_EQ(tableContents(kTillTables), before);
}

// Where the settings forbid selling without stock (库存为零时允许采购退货、销售 off, or the cost method
// "1"), no line, quantity change or payment takes a goods below its stock in the till's warehouse.
TEST_F(TillSale, WhereSellingWithoutStockIsForbiddenTheStockOfTheWarehouseBoundsTheSale) {
    const QString shortage = "库存为0或销售数量大于库存，不能销售！";
    struct Setting {
        const char *kc, *cbjs;
        bool bounded;
    };
    // Either setting is enough to bound the sale: stock selling off ("0" or "False"), or cost
    // method "1" even with selling allowed.
    for (const Setting& st : {Setting{"0", "0", true}, Setting{"False", "0", true}, Setting{"True", "1", true},
                              Setting{"True", "0", false}}) {
        login().cs_kc = st.kc;
        login().cs_cbjs = st.cbjs;
        EXPECT_EQ(till::stockTestApplies(login()), st.bounded) << st.kc << st.cbjs;
    }
    // The last pass of the loop left cs_cbjs at "0", so from here the bound comes from cs_kc
    // alone.
    login().cs_kc = "0";
    const QString main = shop.mainWarehouse;
    // The main warehouse holds 20 mice, so 21 fails in a single scan.
    EXPECT_EQ(refusalText([&] { till::addGoods(sale, shop.goodsMouse, 21, main); }), shortage);
    EXPECT_EQ(refusalText([&] { till::addGoods(sale, shop.goodsMouse, 1, shop.partsWarehouse); }), shortage);
    const qint64 id = till::addGoods(sale, shop.goodsMouse, 20, main);
    // What the line already holds counts: 20 + 1 is over the stock although one mouse by itself
    // would not be.
    EXPECT_EQ(refusalText([&] { till::addGoods(sale, shop.goodsMouse, 1, main); }), shortage);
    EXPECT_EQ(refusalText([&] { till::editLine(sale, id, 50, 1, 21, main); }), shortage);
    EXPECT_EQ(line("ls_sl", shop.goodsMouse), "20");
    till::addGoods(sale, shop.goodsMemory, 2, main);

    // Another program sells one mouse meanwhile: the payment reads the stock again and refuses.
    execSQL("update jxc_kcsp set kc_sl=19 where g_sn=? and ck_sn=?", {shop.goodsMouse, main});
    const QStringList before = tableContents(kTillTables);
    EXPECT_EQ(refusalText([&] { till::postTillSale(sale, payment(1400), login()); }), shortage);
    // Nor may the warehouse changed after the lines were added give less.
    execSQL("update jxc_kcsp set kc_sl=20 where g_sn=? and ck_sn=?", {shop.goodsMouse, main});
    // 1400 pays 20 * 50 + 2 * 200 in full, so the refusal can come from the warehouse and not from
    // a short payment.
    till::TillPayment elsewhere = payment(1400);
    elsewhere.warehouseSn = shop.partsWarehouse;
    EXPECT_EQ(refusalText([&] { till::postTillSale(sale, elsewhere, login()); }), shortage);
    // The stock goes back to 19 because the snapshot was taken with that value; comparing at 20
    // would fail for a reason of the test's own making.
    execSQL("update jxc_kcsp set kc_sl=19 where g_sn=? and ck_sn=?", {shop.goodsMouse, main});
    EXPECT_EQ(tableContents(kTillTables), before);

    // With 20 in stock again the sale just fits: a line equal to the stock is allowed and leaves
    // 0.
    execSQL("update jxc_kcsp set kc_sl=20 where g_sn=? and ck_sn=?", {shop.goodsMouse, main});
    const QString number = sale.number();
    expectWholeOrNothing(kTillTables, [&] {
        // The draft is opened again by its number inside the lambda, so each run starts from the
        // stored lines and not from an object an earlier run has changed.
        DocumentDraft d = DocumentDraft::resume(till::saleKind(), number, "admin");
        till::postTillSale(d, payment(1400), login());
    });
    EXPECT_EQ(value("select kc_sl||'|'||kc_xssl from jxc_kcsp where g_sn=? and ck_sn=?", {shop.goodsMouse, main}),
              "0|20");
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {shop.goodsMemory, main}), "8");
}

TEST_F(TillSale, WithTheSeededSettingsTheTillSellsBeyondTheStock) {
    // The test stops here if the settings bound the stock, since the figures below would then mean
    // nothing.
    ASSERT_FALSE(till::stockTestApplies(login()));
    till::addGoods(sale, shop.goodsMouse, 500, shop.mainWarehouse);
    till::addGoods(sale, shop.goodsMemory, 1, shop.partsWarehouse);
    // 500 * 50 + 200 = 25200. The mice go from 20 to -480, so the stock is allowed to turn
    // negative and is not held at 0.
    const till::TillSaleResult r = till::postTillSale(sale, payment(25200), login());
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {shop.goodsMouse, shop.mainWarehouse}),
              "-480");
    EXPECT_EQ(value("select ls_yfje from jxc_lsxsd where gl_djh=?", {r.number}), "25200");
}

// Plain arithmetic, so it runs without the till fixture.
TEST(TillDecimals, CutAndRaiseWorkOnDecimalValues) {
    struct Case {
        double value;
        int places;
        double cut, raised;
    };
    // Binary doubles miss many decimals: 3 * 19.9 lies just under 59.7 and 0.1 + 0.2 just over
    // 0.3. A bare floor or ceil at one place would give 59.6 and 0.4; the functions must keep 59.7
    // and 0.3, yet still raise a real remainder such as 57.801 to 57.9.
    for (const Case& c : {Case{57.8, 0, 57, 58}, Case{57.8, 2, 57.8, 57.8}, Case{123.456, 2, 123.45, 123.46},
                          Case{3 * 19.9, 1, 59.7, 59.7}, Case{57.801, 1, 57.8, 57.9}, Case{57.801, 2, 57.8, 57.81},
                          Case{57.801, 3, 57.801, 57.801}, Case{0.1 + 0.2, 1, 0.3, 0.3}}) {
        EXPECT_DOUBLE_EQ(cutToDecimals(c.value, c.places), c.cut) << c.value << " " << c.places;
        EXPECT_DOUBLE_EQ(raiseToDecimals(c.value, c.places), c.raised) << c.value << " " << c.places;
    }
}

TEST_F(TillSale, APaymentCutToWholeYuanPostsABalancingLineAndEveryBooking) {
    till::addGoods(sale, shop.goodsMouse, 1);
    const qint64 id = till::addGoods(sale, shop.goodsMemory, 1);
    till::editLine(sale, id, 7.8, 1, 1);  // total 57.8
    const QString number = sale.number();
    till::TillSaleResult r;
    expectWholeOrNothing(kTillTables, [&] {
        DocumentDraft d = DocumentDraft::resume(till::saleKind(), number, "admin");
        r = till::postTillSale(d, payment(100), login());
    });
    EXPECT_EQ(r.number, number);
    // The due amount 57.8 is cut to 57, and the change is taken from the cut amount: 100 - 57 =
    // 43.
    EXPECT_DOUBLE_EQ(r.due, 57);
    EXPECT_DOUBLE_EQ(r.change, 43);
    EXPECT_EQ(
        value(
            "select pos_yfje||'|'||pos_sfje||'|'||pos_xj||'|'||pos_zlje||'|'||pos_zffs from jxc_posxsd where gl_djh=?",
            {number}),
        "57|57|100|43|1");
    // The profit is the cut amount less both costs, 57 - 30 - 150 = -123, so the 0.8 given up
    // lowers it as well.
    EXPECT_EQ(value("select ls_yfje||'|'||ls_sfje||'|'||ls_xsrq||'|'||ls_lr from jxc_lsxsd where gl_djh=?", {number}),
              "57|57|2026-05-20|" + QString::number(57 - 30 - 150));
    // The goods number 00000000 carries the 0.8 that was cut. Without this line the lines would
    // add up to 57.8 while the header says 57.
    EXPECT_EQ(value("select ls_zje from jxc_lsxssp where gl_djh=? and g_sn='00000000'", {number}), "-0.8");
    EXPECT_EQ(amountOf("select sum(ls_zje) from jxc_lsxssp where gl_djh=?", {number}), 57);
    EXPECT_EQ(value("select xj_dlx||'|'||xj_je||'|'||xj_kmmc from jxc_xjyh where gl_djh=?", {number}),
              "前台销售|57|现金");
    // Three rows: mouse, memory and the balancing line.
    EXPECT_EQ(value("select count(*) from jxc_goodslist where gl_djh=? and gl_flag='xs' and gl_fdmc='99'", {number}),
              "3");
    EXPECT_EQ(value("select kc_sl||'|'||kc_xssl from jxc_kcsp where g_sn=? and ck_sn=?",
                    {shop.goodsMouse, shop.mainWarehouse}),
              "19|1");
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn=?", {shop.goodsMemory}), "9");
    // Cost is 30 + 150 = 180. The quantity is 2, so the balancing line counts as money but not as
    // a piece.
    EXPECT_EQ(value("select yy_xsje||'|'||yy_xscb||'|'||yy_xssl from jxc_tempyyfx where yy_rq='2026-05-20'"),
              "57|180|2");
    EXPECT_EQ(
        value("select js_xsje||'|'||js_xscb from jxc_kcjs where js_rq='2026-05' and ck_sn=?", {shop.mainWarehouse}),
        "57|180");
    EXPECT_EQ(value("select u_xspl from jxc_user where u_sn=?", {shop.staff}), "1");
    // The log also counts two goods and leaves the balancing line out.
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"), "增加POS销售单" + number + "，共2种商品");
    EXPECT_FALSE(sale.lineCount() > 0 && value("select 1 from jxc_draft where dr_djh=?", {number}) == "1");
}

TEST_F(TillSale, AMembersPaymentWithRoundingOffIsWholeOrNothing) {
    addMember("M1", "8001", "1234");
    till::addGoods(sale, shop.goodsMemory, 1);
    // The member's level takes 10 percent off the list price: 200 * 0.9 = 180.
    till::priceForMember(sale, till::findMember("8001", "1234"));  // 180
    const QString number = sale.number();
    till::TillPayment p = payment(200, 3, 0, shop.bankAccount);
    p.memberSn = "M1";
    till::TillSaleResult r;
    expectWholeOrNothing(kTillTables, [&] {
        DocumentDraft d = DocumentDraft::resume(till::saleKind(), number, "admin");
        r = till::postTillSale(d, p, login());
    });
    // The rounding-off comes off first, 180 - 3 = 177, and the change follows from that: 200 - 177
    // = 23.
    EXPECT_DOUBLE_EQ(r.received, 177);
    EXPECT_DOUBLE_EQ(r.change, 23);
    // The first field is empty: the payment names M1, but the posted header carries no member
    // number. The 3 rounded off is kept in its own column and pos_yfje is already lowered by it.
    EXPECT_EQ(
        value("select hy_sn||'|'||pos_yfje||'|'||pos_mlje||'|'||pos_yhzkje from jxc_posxsd where gl_djh=?", {number}),
        "|177|3|23");
    EXPECT_EQ(value("select hy_sn||'|'||ls_sfje||'|'||ls_yhje from jxc_lsxsd where gl_djh=?", {number}), "|177|3");
    EXPECT_EQ(value("select xj_kmmc||'|'||xj_je from jxc_xjyh where gl_djh=?", {number}), shop.bankAccount + "|177");
}

TEST_F(TillSale, APaidTillSaleIsADocumentOfTheDocumentQuery) {
    till::addGoods(sale, shop.goodsMouse, 2);
    const QString number = till::postTillSale(sale, payment(100), login()).number;
    const Rows docs = docquery::documents();
    int found = -1;
    for (int i = 0; i < docs.count(); ++i)
        if (docs.text(i, "djh") == number) found = i;
    // The test must stop when nothing was found, since -1 would be used as a row index next.
    ASSERT_GE(found, 0);
    EXPECT_EQ(docs.text(found, "yfje"), "100");
    const Rows lines = docquery::lines(number);
    ASSERT_EQ(lines.count(), 1);
    EXPECT_EQ(lines.text(0, "g_sn"), shop.goodsMouse);
}

// The bounds are tried one by one on a total of 57: not negative, not above the user's limit, not
// above the amount due, and paid plus rounding-off must reach the due.
TEST_F(TillSale, RoundingOffIsBoundedByTheLimitAndTheDueAndLowersWhatIsReceived) {
    till::addGoods(sale, shop.goodsMouse, 1);
    const qint64 id = till::addGoods(sale, shop.goodsMemory, 1);
    till::editLine(sale, id, 7, 1, 1);  // total 57
    EXPECT_EQ(refusalText([&] { till::postTillSale(sale, payment(57, -1), login()); }),
              "抹零金额不能为负数，请重新输入！");
    EXPECT_EQ(refusalText([&] { till::postTillSale(sale, payment(57, 6), login()); }),
              "您的最大抹零金额为5元，不能超过这一数值！");
    // The limit is raised from 5 to 100 so that 58 gets past it and meets the bound of the due
    // amount, 57.
    execSQL("update jxc_admin set a_zreoje=100 where a_name='admin'");
    EXPECT_EQ(refusalText([&] { till::postTillSale(sale, payment(0, 58), login()); }), "抹零金额不能大于应付金额！");
    // 54 + 2 = 56 falls one short of 57; the accepted payment further down is 55 + 2 = 57.
    EXPECT_EQ(refusalText([&] { till::postTillSale(sale, payment(54, 2), login()); }), "付款金额不足，不能保存！");
    // The refused payments left neither a header nor a sale counted for the staff member.
    EXPECT_EQ(rowCount("jxc_posxsd"), 0);
    EXPECT_EQ(value("select u_xspl from jxc_user where u_sn=?", {shop.staff}), "0");
    const till::TillSaleResult r = till::postTillSale(sale, payment(55, 2), login());
    EXPECT_DOUBLE_EQ(r.received, 55);
    EXPECT_EQ(value("select pos_yfje||'|'||pos_mlje||'|'||pos_yhje from jxc_posxsd where gl_djh=?", {r.number}),
              "55|2|2");
    EXPECT_EQ(value("select ls_yhje||'|'||ls_sfje from jxc_lsxsd where gl_djh=?", {r.number}), "2|55");
    // The lines still add up to 57 while 55 is received: rounding-off stands in the header and
    // makes no balancing line, unlike the cut of fractions.
    EXPECT_EQ(amountOf("select sum(ls_zje) from jxc_lsxssp where gl_djh=?", {r.number}), 57);
    EXPECT_EQ(value("select yh_zje from jxc_yhzh where yh_name='现金'"), "55");
}

TEST_F(TillSale, TheJournalNamesTheAccountPaidIntoAndTakingItBackRestoresThatAccount) {
    till::addGoods(sale, shop.goodsMouse, 2);
    const till::TillSaleResult r = till::postTillSale(sale, payment(100, 0, 0, shop.bankAccount), login());
    EXPECT_EQ(value("select xj_kmmc from jxc_xjyh where gl_djh=?", {r.number}), shop.bankAccount);
    EXPECT_EQ(value("select yh_zje from jxc_yhzh where yh_name=?", {shop.bankAccount}), "100");
    EXPECT_EQ(value("select yh_zje from jxc_yhzh where yh_name='现金'"), "0");
    Transaction tx;
    // Only the number is passed, so the account to restore must come from what the sale booked.
    // Taking it from the default cash account would leave the bank at 100 and cash at -100.
    posting::unbookCash(r.number);
    tx.commit();
    EXPECT_EQ(value("select yh_zje from jxc_yhzh where yh_name=?", {shop.bankAccount}), "0");
    EXPECT_EQ(value("select yh_zje from jxc_yhzh where yh_name='现金'"), "0");
}

TEST_F(TillSale, ANumberTakenMeanwhileIsLeftForTheNextAndNeverDuplicated) {
    till::addGoods(sale, shop.goodsMouse, 1);
    const QString shown = sale.number();
    // Another program posts a sale under the shown number without a draft (an older desk).
    execSQL(
        "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,ls_qk) values (?,?,?,'2026-05-20',1,1,0)",
        {shown, shop.customer, shop.mainWarehouse});
    // The shown number is taken when the payment comes, so the sale is posted under another one
    // and the caller must use the returned number, not the one on screen.
    const till::TillSaleResult r = till::postTillSale(sale, payment(50), login());
    EXPECT_NE(r.number, shown);
    // The other program's row stays the single one under the shown number; header, till header and
    // line of this sale all stand under the new number.
    EXPECT_EQ(rowCount("jxc_lsxsd", "gl_djh=?", {shown}), 1);
    EXPECT_EQ(rowCount("jxc_lsxsd", "gl_djh=?", {r.number}), 1);
    EXPECT_EQ(rowCount("jxc_posxsd", "gl_djh=?", {r.number}), 1);
    EXPECT_EQ(rowCount("jxc_lsxssp", "gl_djh=? and g_sn=?", {r.number, shop.goodsMouse}), 1);
}

TEST_F(TillSale, HoldingKeepsTheNumberAndRecallingBringsTheLinesBack) {
    till::addGoods(sale, shop.goodsMouse, 2);
    const qint64 id = till::addGoods(sale, shop.goodsMemory, 1);
    till::editLine(sale, id, 200, 0.5, 1);
    const QString number = sale.number();
    // Unlike a payment, holding does keep the member number in the header, as the check on hy_sn
    // below shows.
    till::SaleContext ctx{shop.customer, shop.mainWarehouse, shop.staff, "现金", "", "M1"};
    expectWholeOrNothing(kTillTables, [&] {
        DocumentDraft d = DocumentDraft::resume(till::saleKind(), number, "admin");
        till::holdSale(d, ctx, 200, login());
    });
    // The mark "gd" in pos_note tells a held sale from a paid one. The amount is 2 * 50 + 200 *
    // 0.5 = 200.
    EXPECT_EQ(value("select pos_note||'|'||pos_yfje||'|'||hy_sn from jxc_posxsd where gl_djh=?", {number}),
              "gd|200|M1");
    // The lines have moved, not been copied: two under the held sale and none left in the
    // open-sale table.
    EXPECT_EQ(rowCount("jxc_posxssp", "gl_djh=?", {number}), 2);
    EXPECT_EQ(rowCount("jxc_lsxssp", "gl_djh=?", {number}), 0);
    // The next sale draws another number: the held one stays taken.
    EXPECT_NE(till::startSale("admin", Clock::today()).number(), number);
    // No member M1 was added in this test, so a search by name finds nothing while an empty search
    // lists the sale.
    EXPECT_EQ(till::heldSales(Clock::today(), Clock::today(), "王").count(), 0);
    EXPECT_EQ(till::heldSales(Clock::today(), Clock::today(), "").count(), 1);

    DocumentDraft back;
    expectWholeOrNothing(kTillTables, [&] { back = till::recallSale(number, "admin"); });
    EXPECT_EQ(back.number(), number);
    EXPECT_EQ(back.lineCount(), 2);
    // Price and rate come back separately, so the half price of 100 is not turned into a new list
    // price.
    EXPECT_EQ(value("select ls_dj||'|'||ls_dzl||'|'||ls_dhdj from jxc_lsxssp where gl_djh=? and g_sn=?",
                    {number, shop.goodsMemory}),
              "200|0.5|100");
    // Recalling removes the held rows, which is why a second recall of the same number is refused.
    EXPECT_EQ(rowCount("jxc_posxsd"), 0);
    EXPECT_EQ(rowCount("jxc_posxssp"), 0);
    EXPECT_EQ(refusalText([&] { till::recallSale(number, "admin"); }), "该挂单已不存在！");
    // The recalled draft is an ordinary open sale again and is paid under its first number.
    const till::TillSaleResult r = till::postTillSale(back, payment(200), login());
    EXPECT_EQ(r.number, number);
}

// The held-sales search finds a member by name or card, and takes a typed _ or backslash literally.
TEST_F(TillSale, TheHeldSalesSearchTakesWildcardsLiterally) {
    addMember("M1", "8001", "1234");
    till::addGoods(sale, shop.goodsMouse, 1);
    till::holdSale(sale, {shop.customer, shop.mainWarehouse, shop.staff, "现金", "", "M1"}, 50, login());
    // As wildcards, "_" would match anything, and "王_员" and "80_1" would match 王会员 and 8001, so a
    // count of 0 proves they were read as plain characters. "800" still finds the card by a part
    // of it.
    const struct {
        const char* key;
        int found;
    } cases[] = {{"", 1}, {"王会员", 1}, {"800", 1}, {"_", 0}, {"王_员", 0}, {"80_1", 0}, {"\\", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(till::heldSales(Clock::today(), Clock::today(), c.key).count(), c.found) << c.key;
}

TEST_F(TillSale, AMemberPaysTheMemberPriceOrTheLevelDiscount) {
    // B is a special goods with a member price 80 and a special price 85.
    execSQL("update jxc_goods set g_tjsp=1,g_tjqx=0,g_hyj=80,g_tj=85 where g_sn=?", {shop.goodsMouse});
    execSQL("update jxc_goods set g_sj=100 where g_sn=?", {shop.goodsMemory});
    addMember("M1", "8001", "1234");
    till::addGoods(sale, shop.goodsMemory, 1);
    till::addGoods(sale, shop.goodsMouse, 2);
    const till::Member m = till::findMember("8001", "1234");
    till::priceForMember(sale, m);
    // Goods without a member price get the level rate: 100 * 0.9 = 90.
    EXPECT_EQ(line("ls_dj||'|'||ls_dzl||'|'||ls_zje||'|'||ls_zhje", shop.goodsMemory), "100|0.9|90|90");
    // The member price stands at rate 1, so the level discount is not taken on top: 2 * 80 = 160,
    // not 144.
    EXPECT_EQ(line("ls_dj||'|'||ls_dzl||'|'||ls_zje", shop.goodsMouse), "80|1|160");
    // Without a member: the special price, and the list price at rate 1.
    till::priceForMember(sale, std::nullopt);
    EXPECT_EQ(line("ls_dj||'|'||ls_dzl||'|'||ls_zje", shop.goodsMemory), "100|1|100");
    EXPECT_EQ(line("ls_dj||'|'||ls_dzl||'|'||ls_zje", shop.goodsMouse), "85|1|170");
}

TEST_F(TillSale, APerLevelDiscountAndATimedSpecialPriceApplyOnlyWhereTheyShould) {
    execSQL("update jxc_goods set g_dxdz=1 where g_sn=?", {shop.goodsMemory});
    // A rate for this goods and level replaces the level's general 0.9, so the line gets 0.8 and
    // not a product of the two.
    execSQL("insert into jxc_dxdz (g_sn,hl_sn,hl_dxzk) values (?,'100002',0.8)", {shop.goodsMemory});
    // The special price ended yesterday.
    execSQL("update jxc_goods set g_tjsp=1,g_tjqx=1,g_ks='2026-05-01',g_js='2026-05-19',g_tj=10 where g_sn=?",
            {shop.goodsMouse});
    addMember("M1", "8001", "1234");
    till::addGoods(sale, shop.goodsMemory, 1);
    till::addGoods(sale, shop.goodsMouse, 1);
    till::priceForMember(sale, till::findMember("8001", "1234"));
    EXPECT_EQ(line("ls_dj||'|'||ls_dzl", shop.goodsMemory), "200|0.8");
    // The special price of 10 ended on 2026-05-19, a day before the test's date, so the list price
    // of 50 counts, with the level rate for the member and at rate 1 without one.
    EXPECT_EQ(line("ls_dj||'|'||ls_dzl", shop.goodsMouse), "50|0.9");
    till::priceForMember(sale, std::nullopt);
    EXPECT_EQ(line("ls_dj||'|'||ls_dzl", shop.goodsMouse), "50|1");
}

TEST_F(TillSale, OnlyAnActiveMemberWithTheExactPasswordIsFound) {
    addMember("M1", "8001", "1234");
    addMember("M2", "8002", "1234", 0, false);
    addMember("M3", "8003", "1234");
    // M3's password is right and the member is active; the changed level number alone makes the
    // search fail.
    execSQL("update jxc_hyxx set hl_sn='999999' where hy_sn='M3'");
    const QString missing = "会员不存在，请重新输入！";
    // Wrong password, inactive member, bad level, unknown card and empty input all give the same
    // message, so the answer does not tell which part was wrong.
    for (const auto& [card, pwd] :
         {std::pair{"8001", "12345"}, std::pair{"8001", "' or '1'='1"}, std::pair{"8002", "1234"},
          std::pair{"8003", "1234"}, std::pair{"9999", "1234"}, std::pair{"", ""}})
        EXPECT_EQ(refusalText([&] { till::findMember(card, pwd); }), missing) << card << " " << pwd;
    EXPECT_EQ(till::findMember("8001", "1234").sn, "M1");
    EXPECT_TRUE(value("select hy_mm from jxc_hyxx where hy_sn='M1'").startsWith("pbkdf2$"));
    // A new password is stored hashed as well, and the member is found with it at once.
    till::setMemberPassword("M1", "5678");
    EXPECT_TRUE(value("select hy_mm from jxc_hyxx where hy_sn='M1'").startsWith("pbkdf2$"));
    EXPECT_EQ(till::findMember("8001", "5678").sn, "M1");
}

TEST_F(TillSale, AMembersPasswordStoredAsTextIsTakenOnceAndHashedInItsPlace) {
    // Written before passwords were hashed: the password itself is stored.
    addMember("M1", "8001", "");
    addMember("M2", "8002", "");
    // The plain text is written by SQL because addMember would not leave it in this form.
    execSQL("update jxc_hyxx set hy_mm='1234' where hy_sn in ('M1','M2')");
    execSQL("update jxc_hyxx set hl_sn='999999' where hy_sn='M2'");
    const QString missing = "会员不存在，请重新输入！";
    // The last entry only looks like a hash; typed as a password it is compared like any other
    // text and fails.
    for (const char* wrong : {"12345", "", "' or '1'='1", "pbkdf2$1$00$00"})
        EXPECT_EQ(refusalText([&] { till::findMember("8001", wrong); }), missing) << wrong;
    // Failed tries must not convert the stored text, or a wrong entry could become the password.
    EXPECT_EQ(value("select hy_mm from jxc_hyxx where hy_sn='M1'"), "1234");
    // A member refused for another reason keeps the stored value as it was.
    EXPECT_EQ(refusalText([] { till::findMember("8002", "1234"); }), missing);
    EXPECT_EQ(value("select hy_mm from jxc_hyxx where hy_sn='M2'"), "1234");

    // Blanks around the typed password are ignored, and the hash is made from the trimmed text, as
    // the check with "1234" shows.
    EXPECT_EQ(till::findMember("8001", " 1234 ").sn, "M1");
    const QString hashed = value("select hy_mm from jxc_hyxx where hy_sn='M1'");
    EXPECT_TRUE(isPasswordHash(hashed));
    EXPECT_TRUE(verifyPassword("1234", hashed));
    // From now on the hash answers: the text no longer stands as a password of its own.
    EXPECT_EQ(till::findMember("8001", "1234").sn, "M1");
    // The stored hash typed as a password is refused; otherwise reading the table would be enough
    // to pass as the member.
    EXPECT_EQ(refusalText([&] { till::findMember("8001", hashed); }), missing);
    // Neither the later success nor the refusal rewrote the hash, so the conversion happens once.
    EXPECT_EQ(value("select hy_mm from jxc_hyxx where hy_sn='M1'"), hashed);
}

}  // namespace

// The till return: what may go back of a finished till sale, and its posting.

#include "TillFixture.h"
#include "datalayer/Clock.h"
#include "datalayer/Money.h"
#include "engine/pos/TillReturn.h"

#include <cmath>

using namespace jxc;
using namespace jxc::test;

namespace {

// The fixture's open sale is paid first, then goods go back through a TillReturn and the booked
// rows are read. Two bounds work side by side: the money may not pass what the sale took (157),
// and the pieces may not pass what each line sold, both counted over earlier returns too.
class TillReturnTest : public TillTest {
protected:
    // A finished sale of 3 mice and 1 memory at 7.8, cut to 157 (a balancing line of -0.8).
    QString sell() {
        till::addGoods(sale, shop.goodsMouse, 3);
        const qint64 id = till::addGoods(sale, shop.goodsMemory, 1);
        // The price is lowered from 200 to 7.8, so the total is 3 * 50 + 7.8 = 157.8 and the
        // amount due has a fraction to cut.
        till::editLine(sale, id, 7.8, 1, 1);
        return till::postTillSale(sale, payment(200), login()).number;
    }
    // The return gets its number before the sale is attached. An unknown or held number is refused
    // in findSaleForReturn, so no half-filled return comes back.
    till::TillReturn returnOf(const QString& saleNumber) {
        till::TillReturn r;
        r.start(till::nextReturnNumber());
        r.setSale(till::findSaleForReturn(saleNumber));
        return r;
    }
};

TEST_F(TillReturnTest, ReturnsGoodsOfTheSaleWithEveryBooking) {
    const QString sold = sell();
    till::TillReturn r = returnOf(sold);
    const int i = r.pick("6901234567891");  // the mouse by its bar code
    // A picked line proposes what can still go back, here the whole 3.
    EXPECT_DOUBLE_EQ(r.lines().at(i).quantity, 3);
    r.setQuantity(i, 2);
    EXPECT_DOUBLE_EQ(till::proposedRefund(r, 0), 100);
    till::TillReturnResult res;
    expectWholeOrNothing(kTillTables, [&] { res = till::postTillReturn(r, 100, login()); });
    // The number is XT followed by the day 2026-05-20 as yymmdd.
    EXPECT_TRUE(res.number.startsWith("XT260520"));
    // A return books its amounts negative, and gl_djh2 ties it to the sale it came from.
    EXPECT_EQ(
        value("select pos_yfje||'|'||pos_sfje||'|'||pos_xj||'|'||gl_djh2 from jxc_posthd where gl_djh=?", {res.number}),
        "-100|-100|-100|" + sold);
    // The lost profit is the refund less the cost of the goods: 100 - 2 * 30 = 40, booked as -40.
    EXPECT_EQ(value("select th_yfje||'|'||th_sfje||'|'||th_lr from jxc_xsthd where gl_djh=?", {res.number}),
              "-100|-100|-40");
    EXPECT_EQ(value("select th_sl||'|'||th_zje from jxc_xsthsp where gl_djh=?", {res.number}), "2|100");
    EXPECT_EQ(value("select xj_dlx||'|'||xj_je||'|'||xj_kmmc from jxc_xjyh where gl_djh=?", {res.number}),
              "前台退货|-100|现金");
    EXPECT_EQ(
        value("select gl_flag||'|'||gl_sl||'|'||gl_zje||'|'||gl_fdmc from jxc_goodslist where gl_djh=?", {res.number}),
        "xt|-2|-100|99");
    // Stock started at 20: 20 - 3 + 2 = 19 on hand, and 3 - 2 = 1 still counted as sold.
    EXPECT_EQ(value("select kc_sl||'|'||kc_xssl from jxc_kcsp where g_sn=? and ck_sn=?",
                    {shop.goodsMouse, shop.mainWarehouse}),
              "19|1");
    // The day keeps 157 - 100 = 57 of sales and 4 - 2 = 2 pieces; the balancing line adds no
    // piece.
    EXPECT_EQ(value("select yy_xsje||'|'||yy_xssl from jxc_tempyyfx where yy_rq='2026-05-20'"), "57|2");
    EXPECT_EQ(value("select yh_zje from jxc_yhzh where yh_name='现金'"), "57");
}

TEST_F(TillReturnTest, TheRefundIsAboveZeroAndAtMostWhatTheSaleStillHasToRefund) {
    const QString sold = sell();
    till::TillReturn r = returnOf(sold);
    r.pick(shop.goodsMouse);
    EXPECT_EQ(refusalText([&] { till::postTillReturn(r, 0, login()); }), "退货金额必须大于0！");
    EXPECT_EQ(refusalText([&] { till::postTillReturn(r, -5, login()); }), "退货金额必须大于0！");
    // All 3 mice are worth 150, but the bound is the 157 received for the whole sale, so 158 is
    // the first whole amount refused.
    EXPECT_EQ(refusalText([&] { till::postTillReturn(r, 158, login()); }), "退货金额不能大于该销售单可退的金额157元！");
    // The range test has to come first: otherwise the infinities would get the zero or the 157
    // message, and a NaN would pass plain comparisons.
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e20})
        EXPECT_EQ(refusalText([&] { till::postTillReturn(r, bad, login()); }), "金额超出范围！") << bad;
    till::postTillReturn(r, 150, login());
    till::TillReturn again = returnOf(sold);
    again.pick(shop.goodsMemory);
    // The memory line is worth 7.8, yet 157 - 150 leaves 7 to refund.
    EXPECT_DOUBLE_EQ(till::proposedRefund(again, 0), 7);
    EXPECT_EQ(refusalText([&] { till::postTillReturn(again, 8, login()); }), "退货金额不能大于该销售单可退的金额7元！");
    EXPECT_EQ(rowCount("jxc_posthd"), 1);
}

TEST_F(TillReturnTest, ALineGoesBackAtMostItsSoldQuantityOverAllItsReturns) {
    const QString sold = sell();
    till::TillReturn first = returnOf(sold);
    first.setQuantity(first.pick(shop.goodsMouse), 2);
    till::postTillReturn(first, 100, login());
    till::TillReturn second = returnOf(sold);
    const int i = second.pick(shop.goodsMouse);
    // 3 sold less 2 returned leaves 1, which the second return proposes by itself.
    EXPECT_DOUBLE_EQ(second.lines().at(i).quantity, 1);
    EXPECT_EQ(refusalText([&] { second.setQuantity(i, 2); }), "退货数量不能大于销售数量！");
    // The same goods picked twice in one return shares what is left.
    EXPECT_EQ(refusalText([&] { second.pick(shop.goodsMouse); }), "该商品已全部退货，不能再退！");
    till::postTillReturn(second, 50, login());
    till::TillReturn third = returnOf(sold);
    EXPECT_EQ(refusalText([&] { third.pick(shop.goodsMouse); }), "该商品已全部退货，不能再退！");
}

TEST_F(TillReturnTest, OnlyTheSalesOwnLinesOfAFinishedSaleCanBeReturned) {
    const QString sold = sell();
    till::TillReturn r = returnOf(sold);
    EXPECT_EQ(refusalText([&] { r.pick("00000000"); }), "没有该商品信息,请重新你输入商品编号或条码！");
    // The case is a known goods but not on this sale, and gets the same refusal as an unknown
    // code.
    EXPECT_EQ(refusalText([&] { r.pick(shop.goodsCase); }), "没有该商品信息,请重新你输入商品编号或条码！");
    till::TillReturn none;
    EXPECT_EQ(refusalText([&] { none.pick(shop.goodsMouse); }), "请先选择销售单！");
    // A held sale is no sale yet.
    DocumentDraft held = till::startSale("admin", Clock::today());
    till::addGoods(held, shop.goodsMouse, 1);
    const QString heldNumber = held.number();
    till::holdSale(held, {shop.customer, shop.mainWarehouse, shop.staff, "现金", "", ""}, 50, login());
    EXPECT_EQ(refusalText([&] { till::findSaleForReturn(heldNumber); }), "该销售单不存在！");
    // The quotes are compared as text, so the condition inside them matches no sale.
    EXPECT_EQ(refusalText([&] { till::findSaleForReturn("' or '1'='1"); }), "该销售单不存在！");
}

TEST_F(TillReturnTest, AMembersReturnTakesItsPointsBack) {
    addMember("M1", "8001", "1234", 100);
    execSQL("update jxc_hyxx set hy_ye=1 where hy_sn='M1'");
    // Other point rules are cleared so that the one inserted next decides the result.
    execSQL("delete from jxc_jfsz");
    execSQL("insert into jxc_jfsz (jf_mfje,jf_yelj) values (2,1)");
    till::addGoods(sale, shop.goodsMouse, 2);
    till::TillPayment p = payment(100);
    p.memberSn = "M1";
    const QString sold = till::postTillSale(sale, p, login()).number;
    // A sale records no member at the till; one whose header carries one came from elsewhere.
    execSQL("update jxc_posxsd set hy_sn='M1' where gl_djh=?", {sold});
    till::TillReturn r = returnOf(sold);
    r.pick(shop.goodsMouse);
    const till::TillReturnResult res = till::postTillReturn(r, 100, login());
    // The points go from 100 to 100 - 49 = 51. The total is -100 because the sale itself was
    // posted without a member, so the return has nothing to offset.
    EXPECT_EQ(value("select hy_jf||'|'||hy_ye||'|'||hy_zje||'|'||hy_cs from jxc_hyxx where hy_sn='M1'"), "51|1|-100|1");
    EXPECT_EQ(value("select pos_bcjf from jxc_posthd where gl_djh=?", {res.number}), "-49");
    // The return also leaves a header and a line in the member's own sales tables.
    EXPECT_EQ(rowCount("jxc_hyxsd", "gl_djh=?", {res.number}), 1);
    EXPECT_EQ(rowCount("jxc_hyxssp", "gl_djh=?", {res.number}), 1);
}

}  // namespace

// The shift: hand-over figures, the lock, the supervisor, cash in and out, keys and settings.

#include "TillFixture.h"
#include "datalayer/Clock.h"
#include "datalayer/Money.h"
#include "engine/pos/GiftExchange.h"
#include "engine/pos/Shift.h"
#include "engine/pos/TillKeys.h"
#include "engine/pos/TillReturn.h"
#include "engine/pos/TillSettings.h"

#include <limits>

using namespace jxc;
using namespace jxc::test;

namespace {

// Checks the till engine against the test shop's database. The tests set up rows with SQL, call
// the till functions, then compare summaries, table values and exact refusal texts. In the shift
// tests the clock decides the result: it is fixed before a posting, so the posting falls inside or
// outside the period summed up later. Cash movements need a supervisor operator, so the tests that
// post them add one first. The gift tests use their own fixture, which adds gift goods and a
// member with points.
class TillShift : public TillTest {};

// Each case posts one counted sale by admin, surrounded by sales that must stay out of the
// summary. The expected cash is what remains in the drawer after change: goods at 114.8 paid with
// 157 count as 114.8.
TEST_F(TillShift, TheHandOverCountsTheCashKeptByThisCashierNotWhatWasTendered) {
    addOperator("柜长", "9999", true);
    struct Case {
        const char* name;
        double price, quantity, tendered, roundingOff;
        int decimals;
        double refund, cashIn, cashOut;
        double sales, cash, returns, handOver;
    };
    // In the second case 115.3 less 0.5 rounding-off gives 114.8. In the third, one decimal cuts
    // 114.85 to 114.8. In the last, 2 × 200 is 400, and the hand-over is 400 − 50 + 100 − 30 =
    // 420; returns are expected as a negative figure.
    const Case cases[] = {
        {"the change given back is not in the drawer", 114.8, 1, 157, 0, 2, 0, 0, 0, 114.8, 114.8, 0, 114.8},
        {"the rounding-off was never taken", 115.3, 1, 157, 0.5, 2, 0, 0, 0, 114.8, 114.8, 0, 114.8},
        {"nor what the till's decimals cut", 114.85, 1, 120, 0, 1, 0, 0, 0, 114.8, 114.8, 0, 114.8},
        {"returns and cash in and out", 200, 2, 500, 0, 0, 50, 100, 30, 400, 400, -50, 420},
    };
    QDateTime at = Clock::now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shift of this case is the 120 seconds from here. The hour also goes into the
        // inserted document numbers, so they differ from case to case.
        const QDateTime start = at;
        // Before the shift, another cashier's sale and a held sale: none counted.
        execSQL("insert into jxc_posxsd (gl_djh,pos_xsrq,pos_yfje,pos_xj,a_name) values (?,?,999,999,'admin')",
                {"XS25010101" + QString::number(1000 + start.time().hour()), Clock::dateTimeText(start.addSecs(-1))});
        // This sale lies inside the period, so only the cashier's name keeps it out. The one
        // inserted before it has the right cashier but is one second too early.
        execSQL("insert into jxc_posxsd (gl_djh,pos_xsrq,pos_yfje,pos_xj,a_name) values (?,?,77,77,'别人')",
                {"XS25010101" + QString::number(2000 + start.time().hour()), Clock::dateTimeText(start.addSecs(30))});
        Clock::setFixed(start.addSecs(60));
        // The held sale is admin's own and made within the period, so it must be left out because
        // it is held, not for its cashier or time.
        DocumentDraft held = till::startSale("admin", Clock::today());
        till::addGoods(held, shop.goodsMouse, 1);
        till::holdSale(held, {shop.customer, shop.mainWarehouse, shop.staff, "现金", "", ""}, 50, login());
        // The price has to be in the goods table before the goods are added, because the case's
        // price reaches the sale in no other way.
        execSQL("update jxc_goods set g_sj=? where g_sn=?", {c.price, shop.goodsMemory});
        DocumentDraft d = till::startSale("admin", Clock::today());
        till::addGoods(d, shop.goodsMemory, c.quantity);
        const QString sold = till::postTillSale(d, payment(c.tendered, c.roundingOff, c.decimals), login()).number;
        // One unit goes back for the refund the case names, not for its price: 50 is paid out on a
        // unit sold at 200, so returns are −50.
        if (c.refund > 0) {
            till::TillReturn r;
            r.setSale(till::findSaleForReturn(sold));
            r.setQuantity(r.pick(shop.goodsMemory), 1);
            till::postTillReturn(r, c.refund, login());
        }
        if (c.cashIn > 0) till::postCashMovement({till::CashDirection::In, c.cashIn, "柜长"}, login());
        if (c.cashOut > 0) till::postCashMovement({till::CashDirection::Out, c.cashOut, "柜长"}, login());
        const till::ShiftSummary s = till::shiftSummary("admin", start, start.addSecs(120));
        EXPECT_DOUBLE_EQ(s.sales, c.sales);
        EXPECT_DOUBLE_EQ(s.cash, c.cash);
        EXPECT_DOUBLE_EQ(s.returns, c.returns);
        EXPECT_DOUBLE_EQ(s.cashIn, c.cashIn);
        EXPECT_DOUBLE_EQ(s.cashOut, c.cashOut);
        EXPECT_DOUBLE_EQ(s.toHandOver(), c.handOver);
        // One sale, although two rows were inserted and another sale was held around it.
        EXPECT_EQ(s.saleCount, 1);
        EXPECT_EQ(s.returnCount, c.refund > 0 ? 1 : 0);
        // The tendered cash stays on the sale as it was given.
        EXPECT_DOUBLE_EQ(amountOf("select pos_xj from jxc_posxsd where gl_djh=?", {sold}), c.tendered);
        // An hour's step keeps the two-minute periods apart, since the rows of earlier cases stay
        // in the tables.
        at = at.addSecs(3600);
    }
}

TEST_F(TillShift, AShiftRunsFromTheLastHandOverOrTheFirstLoginOfTheDay) {
    const QDate day = Clock::today();
    auto moment = [](const QDate& d, int hour, int minute = 0) { return QDateTime(d, QTime(hour, minute)); };
    auto loginAt = [](const QDateTime& t, const QString& who) {
        execSQL("insert into jxc_log (log_time,a_name,log_note) values (?,?,'登录系统')",
                {Clock::dateTimeText(t), who});
    };
    // The start is looked up before the hand-over is recorded. A lookup afterwards could find the
    // hand-over just written instead of the shift it closes.
    auto handOverAt = [](const QDateTime& t, const QString& who) {
        Clock::setFixed(t);
        const QDateTime start = till::shiftStart(who, t);
        till::recordHandOver(till::shiftSummary(who, start, t));
    };
    // Without a login or a hand-over of the day: the whole day.
    EXPECT_EQ(till::shiftStart("admin", moment(day, 10)), moment(day, 0));
    // Earlier than admin's first login, so the shift would start at 08:00 if logins of other
    // operators counted.
    loginAt(moment(day, 8), "别人");
    loginAt(moment(day, 9), "admin");
    loginAt(moment(day, 13), "admin");  // a restart: the shift goes on
    EXPECT_EQ(till::shiftStart("admin", moment(day, 14)), moment(day, 9));

    // Money before the hand-over is handed over with it; the next shift starts just after it.
    addOperator("柜长", "9999", true);
    Clock::setFixed(moment(day, 9, 30));
    till::postCashMovement({till::CashDirection::In, 100, "柜长"}, login());
    handOverAt(moment(day, 15), "admin");
    // Another cashier's later hand-over must not move the start of admin's next shift, which is
    // checked below.
    handOverAt(moment(day, 16), "别人");
    // The cash-in of 100 does not appear in jb_xjje, which is 0 because no sale was made in this
    // shift.
    EXPECT_EQ(value("select jb_begintime||'|'||jb_endtime||'|'||jb_xjje from jxc_jbgl2 where a_name='admin'"),
              "2026-05-20 09:00:00|2026-05-20 15:00:00|0");
    // The second added to the end keeps the two shifts from sharing 15:00:00, so money taken at
    // that moment cannot be counted in both.
    const QDateTime next = till::shiftStart("admin", moment(day, 17));
    EXPECT_EQ(next, moment(day, 15).addSecs(1));
    Clock::setFixed(moment(day, 17));
    till::postCashMovement({till::CashDirection::In, 20, "柜长"}, login());
    // Only the 20 from 17:00 counts; 120 would mean the morning's 100 was handed over twice.
    EXPECT_DOUBLE_EQ(till::shiftSummary("admin", next, moment(day, 18)).cashIn, 20);

    // Seen before that hand-over, the shift is still the morning's.
    EXPECT_EQ(till::shiftStart("admin", moment(day, 14)), moment(day, 9));
    // The next day: the first login of that day, else on from the last hand-over.
    const QDate tomorrow = day.addDays(1);
    // With no login yet on the new day, the start goes back past midnight to the last hand-over.
    // Midnight is the start only when there is no hand-over either, as in the first check.
    EXPECT_EQ(till::shiftStart("admin", moment(tomorrow, 7)), moment(day, 15).addSecs(1));
    loginAt(moment(tomorrow, 8), "admin");
    EXPECT_EQ(till::shiftStart("admin", moment(tomorrow, 9)), moment(tomorrow, 8));
}

TEST_F(TillShift, TheLockAndTheSupervisorCompareHashedPasswordsBoundAsValues) {
    addOperator("柜长", "9999", true);
    addOperator("收银二", "8888", false);
    addOperator("空密码柜长", "", true);
    execSQL("update jxc_admin set a_pwd=? where a_name='admin'", {QString("pbkdf2$1$00$00")});
    // The first text would turn a condition true if it were pasted into the SQL statement. The
    // last is a valid password, but of another operator, so the check must be tied to the name
    // given.
    for (const QString& typed : {QString("' or '1'='1"), QString(""), QString("9999")})
        EXPECT_FALSE(till::unlockPassword("admin", typed)) << typed.toStdString();
    EXPECT_TRUE(till::unlockPassword("柜长", "9999"));
    EXPECT_EQ(refusalText([] { till::authoriseSupervisor("柜长", "' or '1'='1", "admin"); }),
              "用户密码不正确，请重新输入！");
    // The password is right here; the refusal comes from the missing supervisor right.
    EXPECT_EQ(refusalText([] { till::authoriseSupervisor("收银二", "8888", "admin"); }),
              "操作员“收银二”没有柜长授权的权限！");
    EXPECT_EQ(refusalText([] { till::authoriseSupervisor("柜长", "9999", "柜长"); }),
              "收银员不能为自己授权，请选择其他柜长！");
    // Typed and stored password are both empty and would match, so this case needs its own
    // refusal.
    EXPECT_EQ(refusalText([] { till::authoriseSupervisor("空密码柜长", "", "admin"); }),
              "柜长必须设置了密码才能授权！");
    EXPECT_EQ(till::authoriseSupervisor("柜长", "9999", "admin").name, "柜长");
}

TEST_F(TillShift, CashInAndOutNeedAnAuthorisedSupervisorAndAnAmountAboveZero) {
    addOperator("柜长", "9999", true);
    addOperator("收银二", "8888", false);
    EXPECT_EQ(refusalText([] {
                  till::postCashMovement({till::CashDirection::In, 0, "柜长"}, login());
              }),
              "金额必须大于0！");
    // A negative cash-out would add money to the drawer, so the sign is refused in both
    // directions.
    EXPECT_EQ(refusalText([] {
                  till::postCashMovement({till::CashDirection::Out, -3, "柜长"}, login());
              }),
              "金额必须大于0！");
    EXPECT_EQ(refusalText([] {
                  till::postCashMovement({till::CashDirection::In, 10, ""}, login());
              }),
              "没有柜长授权，不能入款或出款！");
    // The operator exists but is no supervisor. Posting checks the right again by name and does
    // not rely on an earlier authorisation.
    EXPECT_EQ(refusalText([] {
                  till::postCashMovement({till::CashDirection::In, 10, "收银二"}, login());
              }),
              "柜长“收银二”的授权已无效，请重新授权！");
    QString in, out;
    expectWholeOrNothing(kTillTables, [&] {
        in = till::postCashMovement({till::CashDirection::In, 100, "柜长"}, login());
    });
    out = till::postCashMovement({till::CashDirection::Out, 30, "柜长"}, login());
    // Cash in and cash out are numbered separately, so both start at 0001. The refused attempts
    // above used up no number.
    EXPECT_EQ(in, "RK260520010001");
    EXPECT_EQ(out, "CK260520010001");
    EXPECT_EQ(value("select crk_flag||'|'||crk_je||'|'||a_name||'|'||a_name2 from jxc_crk where gl_djh=?", {in}),
              "r|100|admin|柜长");
    // One 柜长 in the text is the title and the other is the operator's name, which happens to be
    // the same word.
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"),
              "增加出款单" + out + "，金额30元，柜长柜长授权");
    // Cash moved in or out of the drawer leaves no entry in jxc_xjyh.
    EXPECT_EQ(value("select count(*) from jxc_xjyh"), "0");
}

TEST_F(TillShift, KeysAreRefusedWhenTakenOrReservedAndStoredOtherwise) {
    const QString taken = "该键已设置为 “%1” 的快捷键，\r\n\r\n请选择其它键！";
    EXPECT_EQ(refusalText([] { till::assignKey(till::Function::Member, 116); }), taken.arg("付款"));
    EXPECT_EQ(refusalText([] { till::assignKey(till::Function::Member, 112); }), taken.arg("帮助"));
    EXPECT_EQ(refusalText([] { till::assignKey(till::Function::Member, 119); }), taken.arg("挂单"));
    // An unusable key returns false without a refusal text, and the empty caption checked next
    // shows that nothing was stored.
    EXPECT_FALSE(till::assignKey(till::Function::Member, 65));  // a letter has no caption
    EXPECT_EQ(till::keyCaption(till::Function::Member), "");
    EXPECT_TRUE(till::assignKey(till::Function::Member, 121));
    EXPECT_EQ(till::keyCaption(till::Function::Member), "F10");
    // Reading the table again shows that the new key was saved, that the refused attempts left 挂单
    // its key, and that a function without a key has code 0.
    const till::KeyTable keys = till::loadKeys();
    EXPECT_EQ(keys.code(till::Function::Member), 121);
    EXPECT_EQ(keys.code(till::Function::Hold), 119);
    EXPECT_EQ(keys.code(till::Function::ShiftChange), 0);
}

TEST_F(TillShift, PrinterSettingsStoreTheirDefaultsAndDecimalsRefuseANegativeCount) {
    till::PrinterSettings s;
    s.title1 = "  欢迎光临 ";
    s.blankLines = " ";
    s.copies = "";
    till::savePrinterSettings(s);
    // Blank fields come back as defaults, and a field holding only a space counts as blank: " "
    // becomes 5 lines and "" becomes 1 copy. Titles are trimmed.
    const auto back = till::readPrinterSettings();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->blankLines, "5");
    EXPECT_EQ(back->copies, "1");
    EXPECT_EQ(back->title1, "欢迎光临");
    EXPECT_EQ(refusalText([] { till::saveTillDecimals(-1); }), "小数位数不能为负数！");
    till::saveTillDecimals(2);
    EXPECT_EQ(till::tillDecimals(), 2);
    // Saving also updates the login state in memory, so the new decimals apply without another
    // login.
    EXPECT_EQ(login().cs_posfkws, "2");
    EXPECT_EQ(till::displayPortChoices({}), QStringList({"COM1", "COM2", "COM3", "COM4"}));
}

// A mouse costs 15 points, a memory module none, and the member has 30: two mice use up the points
// exactly, a third is refused, and a walk-in can take only memory.
class GiftExchangeTest : public TillTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, because the statements below use the shop it provides.
        TillTest::SetUp();
        execSQL("update jxc_goods set g_iszp=1,g_zpjf=15 where g_sn=?", {shop.goodsMouse});
        execSQL("update jxc_goods set g_iszp=1,g_zpjf=0 where g_sn=?", {shop.goodsMemory});
        addMember("M1", "8001", "1234", 30);
    }
    // An empty card makes the exchange a walk-in's. A quantity of zero leaves its line out
    // altogether, so exchange("", 0, 1) holds memory only.
    till::GiftExchange exchange(const QString& card, double mice, double memories = 0) {
        till::GiftExchange e;
        e.memberCard = card;
        e.walkIn = card.isEmpty();
        e.warehouseSn = shop.mainWarehouse;
        if (mice > 0) e.lines.append({shop.goodsMouse, "罗技鼠标", 15, mice});
        if (memories > 0) e.lines.append({shop.goodsMemory, "金士顿内存", 0, memories});
        return e;
    }
};

TEST_F(GiftExchangeTest, PointsAndStockAreTakenInOneGo) {
    QString number;
    expectWholeOrNothing(kTillTables, [&] { number = till::postGiftExchange(exchange("8001", 2), login()); });
    EXPECT_EQ(number, "DH260520010001");
    EXPECT_EQ(value("select hy_jf from jxc_hyxx where hy_sn='M1'"), "0");
    EXPECT_EQ(value("select hy_sn||'|'||dh_sl||'|'||dh_jf||'|'||ck_sn from jxc_dhd"), "M1|2|30|" + shop.mainWarehouse);
    // Stock is kept twice, per warehouse here and as a total on the goods below, and an exchange
    // must lower both.
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {shop.goodsMouse, shop.mainWarehouse}),
              "18");
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn=?", {shop.goodsMouse}), "18");
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"),
              "增加积分兑换单" + number + "，共1种赠品，30积分");
}

TEST_F(GiftExchangeTest, TheWindowsMemberAndQuantityChecksAreTheEngines) {
    EXPECT_EQ(till::giftMember(" 8001 ").sn, "M1");
    EXPECT_EQ(refusalText([] { till::giftMember("9999"); }), "该会员编号不存在！");
    EXPECT_EQ(refusalText([] { till::giftMember(""); }), "该会员编号不存在！");
    struct Case {
        double quantity;
        const char* refusal;
    };
    // NaN fails every comparison, so a test for "zero or less" alone would let it through.
    // Infinity and 1e300 are above zero, and 1e300 is even a whole number, so an upper limit is
    // needed too.
    const Case cases[] = {{1, ""},
                          {12, ""},
                          {0, "数量必须大于0！"},
                          {-2, "数量必须大于0！"},
                          {1.5, "数量必须大于0！"},
                          {std::numeric_limits<double>::quiet_NaN(), "数量必须大于0！"},
                          {std::numeric_limits<double>::infinity(), "数量必须大于0！"},
                          {1e300, "数量必须大于0！"}};
    for (const Case& c : cases)
        EXPECT_EQ(refusalText([&] { till::checkGiftQuantity(c.quantity); }), QString::fromUtf8(c.refusal))
            << c.quantity;
}

TEST_F(GiftExchangeTest, RefusalsReadTheMemberAndTheStockAsTheyStandNow) {
    // Three mice need 45 points and the member has 30.
    EXPECT_EQ(refusalText([&] { till::postGiftExchange(exchange("8001", 3), login()); }), "积分不足，不能兑换！");
    EXPECT_EQ(refusalText([&] { till::postGiftExchange(exchange("", 1), login()); }), "您只能兑换积分为0的商品！");
    EXPECT_EQ(refusalText([&] { till::postGiftExchange(exchange("9999", 1), login()); }), "该会员编号不存在！");
    execSQL("update jxc_hyxx set hy_status=0 where hy_sn='M1'");
    EXPECT_EQ(refusalText([&] { till::postGiftExchange(exchange("8001", 1), login()); }), "该会员已停用，不能兑换！");
    // The member is made active again so that the next refusals come from the stock and not from
    // the member.
    execSQL("update jxc_hyxx set hy_status=1 where hy_sn='M1'");
    till::GiftExchange parts = exchange("8001", 1);
    parts.warehouseSn = shop.partsWarehouse;
    EXPECT_EQ(refusalText([&] { till::postGiftExchange(parts, login()); }),
              "赠品“罗技鼠标”在所选仓库没有库存，不能兑换！");
    EXPECT_EQ(refusalText([&] { till::findGift(shop.goodsMouse, shop.partsWarehouse); }),
              "没有该商品信息,请选择其他仓库,或重新你输入商品编号或条码！");
    // Stock of zero gives a different refusal from a warehouse that does not have the gift at all,
    // as with the mouse above.
    execSQL("update jxc_kcsp set kc_sl=0 where g_sn=?", {shop.goodsMemory});
    EXPECT_EQ(refusalText([&] { till::postGiftExchange(exchange("", 0, 1), login()); }),
              "赠品“金士顿内存”库存不足，不能兑换！");
    // Checked before the accepted exchange below, so it proves that none of the refusals left a
    // row behind.
    EXPECT_EQ(rowCount("jxc_dhd"), 0);
    till::GiftExchange accepted = exchange("", 0, 1);
    // Acceptance is given per goods number. With it the same exchange goes through and the stock
    // falls from 0 to −1.
    accepted.shortStockAccepted.insert(shop.goodsMemory);
    till::postGiftExchange(accepted, login());
    EXPECT_EQ(value("select hy_sn from jxc_dhd"), "");
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {shop.goodsMemory, shop.mainWarehouse}),
              "-1");
}

}  // namespace

// The till's system functions and settings driven offscreen: supervisor, cash in and out, till
// return, gift exchange, keys, printer, decimals and display port.

#include "TillFixture.h"
#include "datalayer/Clock.h"
#include "datalayer/LoginState.h"
#include "datalayer/Password.h"
#include "engine/pos/TillSettings.h"
#include "pos/PosWindows.h"
#include "pos/TillDialogs.h"
#include "pos/TillFunctionWindows.h"
#include "pos/TillWindow.h"
#include "shell/Skin.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/Openers.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

using namespace jxc;
using namespace jxc::test;

namespace {

// Adds two operators to the till fixture, one with the supervisor right and one without, and the
// steps the tests share: choosing a menu entry, passing the supervisor window and finishing a
// sale.
class TillFunctions : public TillWindowFixture {
protected:
    void prepare() override {
        login().cs_posfkws = "0";
        addOperator("柜长", "9999", true);
        addOperator("收银二", "8888", false);
    }
    // The text must match the whole entry, including its accelerator such as (&W). FAIL leaves
    // only this helper, so the calling test carries on after a missing entry.
    void menu(QMenu* m, const QString& text) {
        for (QAction* a : m->actions())
            if (a->text() == text) {
                a->trigger();
                return;
            }
        FAIL() << "no entry " << text.toStdString();
    }
    // The supervisor window of the entry, answered with `name` and `password`.
    void authorise(const QString& entry, const QString& name, const QString& password) {
        menu(w->functionMenu, entry);
        auto* s = WindowRegistry::windowAs<SupervisorDialog>("TF_Posxs_Login");
        // As in menu(), a failed assertion ends the helper but not the test that called it.
        ASSERT_TRUE(s->isVisible());
        s->comAdmin->setCurrentText(name);
        s->tpwd->setText(password);
        QTest::keyClick(s->tpwd, Qt::Key_F5);
    }
    // Sells four mice on one line: the first scan adds 1, then the quantity box is set to 3 and
    // the second scan adds 3 more. At 50 each the sale comes to 200, and the stock falls from 20
    // to 16.
    QString sell() {
        w->tbh->setText(shop.goodsMouse);
        QTest::keyClick(w->tbh, Qt::Key_Return);
        w->tsl->setText("3");
        w->tbh->setText(shop.goodsMouse);
        QTest::keyClick(w->tbh, Qt::Key_Return);
        // Read while the sale is still open, so that the number returned is the one being paid
        // for.
        const QString number = w->gldjh->text();
        QTest::keyClick(w->tbh, Qt::Key_F5);
        // The amount box is left as the dialog filled it, so the sale is paid with the proposed
        // sum.
        QTest::keyClick(WindowRegistry::windowAs<TillPaymentDialog>("TF_Posxs_Fk")->tfkje, Qt::Key_F5);
        return number;
    }
};

TEST_F(TillFunctions, CashInAndOutNeedAnotherOperatorWithTheSupervisorRight) {
    // The quotes and SQL words count as ordinary password text and bring the same message as any
    // wrong password.
    authorise("入款(&W)", "收银二", "' or '1'='1");
    EXPECT_EQ(messages->lastText(), "用户密码不正确，请重新输入！");
    // Now the password is right, so the refusal comes from the role, which lacks the supervisor
    // right.
    authorise("入款(&W)", "收银二", "8888");
    EXPECT_EQ(messages->lastText(), "操作员“收银二”没有柜长授权的权限！");
    // The window may not have been created at all, so the pointer is tested before its visibility.
    EXPECT_FALSE(WindowRegistry::windowAs<TillCashDialog>("TF_Posxs_Rk") &&
                 WindowRegistry::windowAs<TillCashDialog>("TF_Posxs_Rk")->isVisible());
    authorise("入款(&W)", "柜长", "9999");
    auto* in = WindowRegistry::windowAs<TillCashDialog>("TF_Posxs_Rk");
    ASSERT_TRUE(in->isVisible());
    EXPECT_EQ(in->gldjh->text(), "RK260520010001");
    // Zero is refused and the dialog stays open, which is why the same box can be filled again
    // below.
    in->tje->setText("0");
    QTest::keyClick(in->tje, Qt::Key_F5);
    EXPECT_EQ(messages->lastText(), "金额必须大于0！");
    in->tje->setText("100");
    QTest::keyClick(in->tje, Qt::Key_F5);
    EXPECT_FALSE(in->isVisible());
    // The row names the operator who authorised the entry, not the one logged in at the till.
    EXPECT_EQ(value("select crk_flag||'|'||crk_je||'|'||a_name2 from jxc_crk"), "r|100|柜长");
    // The earlier approval does not carry over: cash out goes through the supervisor window again.
    authorise("出款(&X)", "柜长", "9999");
    auto* out = WindowRegistry::windowAs<TillCashDialog>("TF_Posxs_Ck");
    out->tje->setText("30");
    QTest::keyClick(out->tje, Qt::Key_F5);
    // The cash-in row is still in the table, so the query picks the cash-out row by its CK prefix.
    EXPECT_EQ(value("select crk_flag||'|'||crk_je from jxc_crk where gl_djh like 'CK%'"), "c|30");
}

// Follows one return from looking up the sale to the stock. The sale holds 4 mice at 50; 2 come
// back, so the proposed refund is 100, while the most that may be refunded is the 200 of the whole
// sale.
TEST_F(TillFunctions, TheTillReturnTakesBackGoodsOfAFinishedSale) {
    const QString sold = sell();
    authorise("退货(&Y)", "柜长", "9999");
    auto* r = WindowRegistry::windowAs<TillReturnWindow>("TF_Posxs_Th");
    ASSERT_TRUE(r->isVisible());
    r->txsdh->setText("XS000000000000");
    QTest::keyClick(r->txsdh, Qt::Key_Return);
    EXPECT_EQ(messages->lastText(), "该销售单不存在！");
    r->txsdh->setText(sold);
    QTest::keyClick(r->txsdh, Qt::Key_Return);
    EXPECT_FALSE(r->pos_xsrq->text().isEmpty());
    // This code leads to the same goods as shop.goodsMouse, whose stock is checked at the end.
    r->tspbh->setText("6901234567891");
    QTest::keyClick(r->tspbh, Qt::Key_Return);
    ASSERT_EQ(r->grid->rowCount(), 1);
    // One more than the 4 sold, so it is refused and the line stays to be corrected.
    r->txsl->setText("5");
    QTest::keyClick(r->txsl, Qt::Key_F4);
    EXPECT_EQ(messages->lastText(), "退货数量不能大于销售数量！");
    r->txsl->setText("2");
    QTest::keyClick(r->txsl, Qt::Key_F4);
    saveScreenshotsLightAndDark(r, "till_return");
    QTest::keyClick(r->tspbh, Qt::Key_F5);
    auto* refund = WindowRegistry::windowAs<RefundDialog>("TF_Posxs_Thje");
    ASSERT_TRUE(refund->isVisible());
    EXPECT_EQ(refund->tthje->text(), "100");
    // The bound is the sale's 200, not the 100 worked out for the two returned mice, so 201 is the
    // smallest whole amount refused.
    refund->tthje->setText("201");
    QTest::keyClick(refund->tthje, Qt::Key_F5);
    EXPECT_EQ(messages->lastText(), "退货金额不能大于该销售单可退的金额200元！");
    EXPECT_EQ(r->grid->rowCount(), 1);
    // The refused refund stays in its dialog to be corrected.
    EXPECT_TRUE(refund->isVisible());
    EXPECT_EQ(refund->tthje->text(), "201");
    QTest::keyClick(refund->tthje, Qt::Key_Escape);
    EXPECT_FALSE(refund->isVisible());
    QTest::keyClick(r->tspbh, Qt::Key_F5);
    // Opening the refund again works the amount out afresh from the lines, so the refused 201 is
    // gone.
    EXPECT_EQ(refund->tthje->text(), "100");
    QTest::keyClick(refund->tthje, Qt::Key_F5);
    EXPECT_FALSE(refund->isVisible());
    EXPECT_TRUE(messages->lastText().startsWith("退货成功！"));
    // The return is stored as a negative amount and keeps the number of the sale it came from.
    EXPECT_EQ(value("select pos_yfje||'|'||gl_djh2 from jxc_posthd"), "-100|" + sold);
    // 20 in stock, less 4 sold, plus 2 returned, makes 18.
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {shop.goodsMouse, shop.mainWarehouse}),
              "18");
    EXPECT_EQ(r->grid->rowCount(), 0);
}

// A gift costs 15 points and the member has 30, so two can be exchanged but not three.
TEST_F(TillFunctions, TheGiftExchangeTakesPointsAndStock) {
    execSQL("update jxc_goods set g_iszp=1,g_zpjf=15 where g_sn=?", {shop.goodsMouse});
    addMember("M1", "8001", "1234", 30);
    menu(w->functionMenu, "兑换赠品(&U)");
    auto* g = WindowRegistry::windowAs<GiftExchangeWindow>("TF_Dhzp");
    ASSERT_TRUE(g->isVisible());
    EXPECT_EQ(g->gldjh->text(), "DH260520010001");
    // Points can only be weighed against a member, so a gift entered before the member is refused.
    g->tzpbh->setText(shop.goodsMouse);
    QTest::keyClick(g->tzpbh, Qt::Key_Return);
    EXPECT_EQ(messages->lastText(), "请先选择会员！");
    g->thybh->setText("8001");
    QTest::keyClick(g->thybh, Qt::Key_Return);
    EXPECT_EQ(g->hy_jf->text(), "30");
    // Three gifts need 3 × 15 = 45 points. They are accepted while being entered; the shortage is
    // reported only when F5 confirms the exchange.
    for (int i = 0; i < 3; ++i) {
        g->tzpbh->setText("6901234567891");
        QTest::keyClick(g->tzpbh, Qt::Key_Return);
    }
    QTest::keyClick(g->tzpbh, Qt::Key_F5);
    EXPECT_EQ(messages->lastText(), "积分不足，不能兑换！");
    // The answer has to be queued before the key press, because F3 asks its question while that
    // key is being handled. Removing one gift leaves 2 × 15 = 30 points, exactly what the member
    // has.
    messages->yes();
    QTest::keyClick(g->tzpbh, Qt::Key_F3);
    saveScreenshotsLightAndDark(g, "till_gift_exchange");
    QTest::keyClick(g->tzpbh, Qt::Key_F5);
    EXPECT_EQ(messages->lastText(), "赠品兑换成功！");
    EXPECT_EQ(value("select hy_jf from jxc_hyxx where hy_sn='M1'"), "0");
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {shop.goodsMouse, shop.mainWarehouse}),
              "18");
}

// 数量(F4) opens the quantity panel of the current gift: its name, 原数量 and 新数量; a new quantity
// of 0 is refused and the panel stays, a large one is taken (no bound), Esc closes only the panel.
TEST_F(TillFunctions, TheGiftExchangeQuantityPanelTakesAWholeNumberAboveZero) {
    execSQL("update jxc_goods set g_iszp=1,g_zpjf=15 where g_sn=?", {shop.goodsMouse});
    // 3000 points cover the 150 gifts taken later: 150 × 15 = 2250, which leaves 750.
    addMember("M1", "8001", "1234", 3000);
    menu(w->functionMenu, "兑换赠品(&U)");
    auto* g = WindowRegistry::windowAs<GiftExchangeWindow>("TF_Dhzp");
    ASSERT_TRUE(g->isVisible());
    QTest::keyClick(g->tzpbh, Qt::Key_F4);  // no line yet: nothing opens
    EXPECT_FALSE(g->RzPanel_Sl->isVisible());
    g->thybh->setText("8001");
    QTest::keyClick(g->thybh, Qt::Key_Return);
    g->tzpbh->setText(shop.goodsMouse);
    QTest::keyClick(g->tzpbh, Qt::Key_Return);
    QTest::keyClick(g->tzpbh, Qt::Key_F4);
    ASSERT_TRUE(g->RzPanel_Sl->isVisible());
    EXPECT_EQ(g->g_name->text(), "罗技鼠标");
    EXPECT_EQ(g->dh_sl->text(), "1");
    EXPECT_EQ(g->txsl->text(), "1");
    EXPECT_EQ(g->focusWidget(), g->txsl);
    // A whole number: no sign, point or exponent can be typed.
    g->txsl->clear();
    // Sent key by key, so each refused character drops out and the digits 2, 5 and 1 remain.
    // setText would put the text in without passing the keyboard.
    QTest::keyClicks(g->txsl, "-2.5e1");
    EXPECT_EQ(g->txsl->text(), "251");
    g->txsl->setText("0");
    QTest::keyClick(g->txsl, Qt::Key_Return);
    EXPECT_EQ(messages->lastText(), "数量必须大于0！");
    EXPECT_TRUE(g->RzPanel_Sl->isVisible());
    EXPECT_EQ(g->focusWidget(), g->txsl);
    // The refused 0 has not reached the grid line.
    EXPECT_EQ(g->grid->text(0, "dh_sl"), "1");
    g->txsl->setText("150");
    saveScreenshotsLightAndDark(g, "till_gift_quantity");
    QTest::keyClick(g->txsl, Qt::Key_F5);
    EXPECT_FALSE(g->RzPanel_Sl->isVisible());
    EXPECT_EQ(g->grid->text(0, "dh_sl"), "150");
    // The line's points follow the new quantity: 150 × 15 = 2250.
    EXPECT_EQ(g->grid->text(0, "dh_jf"), "2250");
    // Esc closes the panel, not the window; the quantity stays.
    QTest::keyClick(g->tzpbh, Qt::Key_F4);
    EXPECT_EQ(g->dh_sl->text(), "150");
    g->txsl->setText("7");
    QTest::keyClick(g->txsl, Qt::Key_Escape);
    EXPECT_FALSE(g->RzPanel_Sl->isVisible());
    EXPECT_TRUE(g->isVisible());
    EXPECT_EQ(g->grid->text(0, "dh_sl"), "150");
    // The exchange takes what the panel set.
    execSQL("update jxc_kcsp set kc_sl=200 where g_sn=? and ck_sn=?", {shop.goodsMouse, shop.mainWarehouse});
    // The stock is 200 by now instead of the fixture's 20, so 150 can be taken and 50 are left.
    QTest::keyClick(g->tzpbh, Qt::Key_F5);
    EXPECT_EQ(messages->lastText(), "赠品兑换成功！");
    EXPECT_EQ(value("select dh_sl||'|'||dh_jf from jxc_dhzp"), "150|2250");
    EXPECT_EQ(value("select hy_jf from jxc_hyxx where hy_sn='M1'"), "750");
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {shop.goodsMouse, shop.mainWarehouse}),
              "50");
}

// The number boxes of the till and of every dialog it opens take plain decimals as typed.
TEST_F(TillFunctions, EveryNumberBoxOfTheTillTakesPlainDecimals) {
    login().cs_posdj = "1";
    sell();
    w->tbh->setText(shop.goodsMouse);
    QTest::keyClick(w->tbh, Qt::Key_Return);
    // This second sale is left unpaid, so that the payment dialog stays open and its amount box
    // can be typed into.
    QTest::keyClick(w->tbh, Qt::Key_F5);  // the payment of this sale
    auto* pay = WindowRegistry::windowAs<TillPaymentDialog>("TF_Posxs_Fk");
    ASSERT_TRUE(pay && pay->isVisible());
    QTest::keyClick(w->tbh, Qt::Key_F7);
    ASSERT_TRUE(w->RzPanel_Spsl->isVisible());
    QList<std::pair<const char*, QLineEdit*>> boxes{
        {"数量", w->tsl}, {"新数量", w->xsl}, {"商品原价", w->spyj}, {"折扣率", w->dzl}};
    // These dialogs are opened by their registry names, without the menu or a supervisor. Cash in
    // and cash out are the same class under two names.
    auto* ml = openWindow<RoundingOffDialog>("TF_Posxs_Ml");
    auto* rk = openWindow<TillCashDialog>("TF_Posxs_Rk");
    auto* ck = openWindow<TillCashDialog>("TF_Posxs_Ck");
    auto* th = openWindow<TillReturnWindow>("TF_Posxs_Th");
    auto* thje = openWindow<RefundDialog>("TF_Posxs_Thje");
    boxes << std::pair{"付款金额", pay->tfkje} << std::pair{"抹零金额", ml->tmlje} << std::pair{"入款金额", rk->tje}
          << std::pair{"出款金额", ck->tje} << std::pair{"退货数量", th->txsl} << std::pair{"退货金额", thje->tthje};
    for (const auto& [name, box] : boxes) {
        // Each pair is what is typed and what must be left. Letters, signs and commas vanish while
        // digits stay, so 1e9 becomes 19, 2,5 becomes 25 and inf leaves nothing.
        for (const auto& [typed, kept] : {std::pair{"1e9", "19"}, std::pair{"-5", "5"}, std::pair{"inf", ""},
                                          std::pair{"1E3", "13"}, std::pair{"2,5", "25"}}) {
            box->clear();
            QTest::keyClicks(box, typed);
            EXPECT_EQ(box->text(), kept) << name << " " << typed;
        }
        box->clear();
        // The point must get through, or the cases above would also pass with a box that takes
        // digits only.
        QTest::keyClicks(box, "2.5");
        EXPECT_EQ(box->text(), "2.5") << name;
    }
}

// 修改密码 opens the shell's password dialog through its typed opener.
TEST_F(TillFunctions, ThePasswordEntryOpensThePasswordChangeThroughItsOpener) {
    int opened = 0;
    open::install::changePassword([&] { return ++opened > 0; });
    menu(w->systemMenu, "修改密码(&X)");
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(WindowRegistry::shownLog().contains("TF_PwdModi"));
    // The opener holds a reference to the local counter, so it must be removed before the test
    // returns.
    open::install::changePassword({});
}

TEST_F(TillFunctions, KeysAreSetByPressingThemAndTheTillUsesThemAtOnce) {
    menu(w->systemMenu, "快捷键设置(&U)");
    auto* k = WindowRegistry::windowAs<KeySettingsWindow>("TF_PosKey");
    ASSERT_TRUE(k->isVisible());
    QLineEdit* hold = k->boxes.value(int(till::Function::Hold));
    EXPECT_EQ(hold->text(), "F8");
    EXPECT_FALSE(hold->isEnabled());
    // The boxes are disabled until setting starts, as the check above shows for the hold key.
    k->startSetting();
    // The tests send a key release because that is what the box acts on. F5 already belongs to
    // payment, so it is refused with a message.
    QTest::keyRelease(hold, Qt::Key_F5);
    EXPECT_EQ(messages->lastText(), "该键已设置为 “付款” 的快捷键，\r\n\r\n请选择其它键！");
    // Cleared so that the next check sees only what the A key causes: it is ignored without a
    // message.
    messages->clear();
    QTest::keyRelease(hold, Qt::Key_A);
    EXPECT_TRUE(messages->messages().isEmpty());
    QTest::keyRelease(hold, Qt::Key_F12);
    EXPECT_EQ(hold->text(), "F12");
    saveScreenshotsLightAndDark(k, "till_keys");
    k->accept();
    // The till window has been open all along, so F12 working here shows that the new key needs no
    // reopening.
    w->tbh->setText(shop.goodsMouse);
    QTest::keyClick(w->tbh, Qt::Key_Return);
    messages->yes();
    QTest::keyClick(w->tbh, Qt::Key_F12);
    EXPECT_EQ(messages->lastText(), "挂单成功！");
}

TEST_F(TillFunctions, PrinterDecimalsAndDisplaySettingsAreStored) {
    // Built in the shop's skin, as it is once the operator has logged in.
    const QString keptSheet = qApp->styleSheet(), keptSkin = currentSkin();
    // The skin has to be in place before the dialog is built, since the widths measured below
    // depend on its fonts and margins.
    ChangeSkin(kDefaultSkin);
    menu(w->systemMenu, "打印设置(&V)");
    auto* p = WindowRegistry::windowAs<PrinterSettingsDialog>("TF_PosPrinSet");
    ASSERT_TRUE(p->isVisible());
    // Lets the pending layout work finish, so that the boxes have their final widths when
    // measured.
    QApplication::processEvents();
    // Titles and footers of 64 half-width (32 Chinese) characters show whole.
    for (QLineEdit* box : {p->pp_bt1, p->pp_bt2, p->pp_jz1, p->pp_jz2})
        EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(QString(32, QChar(0x6C49))) + 8);
    p->pp_jz1->setText(QString(32, QChar(0x8C22)));
    p->pp_bt1->setText("欢迎光临");
    p->pp_khs->clear();
    p->pp_fs->clear();
    p->pp_jedx->setChecked(true);
    saveScreenshotsLightAndDark(p, "till_printer_settings");
    // Skin and style sheet belong to the whole application, so both are put back for the tests
    // that follow. The sheet comes second, so that it ends up exactly as it was kept.
    ChangeSkin(keptSkin);
    qApp->setStyleSheet(keptSheet);
    p->btnOKClick();
    EXPECT_EQ(messages->lastText(), "保存成功！");
    // The two boxes left empty are stored as 5 and 1 rather than as blanks, and the ticked box as
    // 1.
    EXPECT_EQ(value("select pp_bt1||'|'||pp_khs||'|'||pp_fs||'|'||pp_jedx from jxc_posprint"), "欢迎光临|5|1|1");
    menu(w->systemMenu, "小数位设置(&Y)");
    auto* d = WindowRegistry::windowAs<TillDecimalsDialog>("TF_Posxs_Xsws");
    d->tws->setText("-1");
    d->btnOKClick();
    EXPECT_EQ(messages->lastText(), "小数位数不能为负数！");
    d->tws->setText("1");
    d->btnOKClick();
    // prepare() had set this to 0, so the new value has reached the login state of the running
    // program.
    EXPECT_EQ(login().cs_posfkws, "1");
    menu(w->systemMenu, "客显设置(&W)");
    auto* kx = WindowRegistry::windowAs<CustomerDisplayDialog>("TF_Posxs_Kx");
    // Index 0 below exists only if the list has a port, so the test stops here when there is none.
    ASSERT_GT(kx->comDk->count(), 0);
    kx->comDk->setCurrentIndex(0);
    kx->btnOKClick();
    EXPECT_EQ(till::displayPort(), kx->comDk->itemText(0));
}

TEST_F(TillFunctions, TheCashierDetailAndTodaysSalesListTheFinishedSalesLines) {
    const QString sold = sell();
    menu(w->functionMenu, "打印当前收银员明细(&R)");
    auto* c = WindowRegistry::windowAs<CashierDetailWindow>("TF_Posxs_Syymx");
    ASSERT_EQ(c->grid->rowCount(), 1);
    // Both scans of the sale, 1 and 3, ended on one line of 4.
    EXPECT_EQ(c->grid->text(0, "sl"), "4");
    menu(w->functionMenu, "补打小票(&S)");
    auto* t = WindowRegistry::windowAs<TodaysSalesWindow>("TF_Posxs_Dyxp");
    ASSERT_EQ(t->grid->rowCount(), 1);
    EXPECT_EQ(t->grid->text(0, "gl_djh"), sold);
    // The test selects no row, so the sale's lines are already shown when the window opens.
    EXPECT_EQ(t->detail->rowCount(), 1);
    saveScreenshotsLightAndDark(t, "till_todays_sales");
}

}  // namespace

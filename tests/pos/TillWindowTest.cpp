// The till driven offscreen through its keys, with the tables checked after each step.

#include "TillFixture.h"
#include "common/ChildPrograms.h"
#include "datalayer/Clock.h"
#include "datalayer/LoginState.h"
#include "datalayer/Password.h"
#include "engine/documents/ProgramSession.h"
#include "engine/pos/TillKeys.h"
#include "engine/pos/TillSettings.h"
#include "pos/PosWindows.h"
#include "pos/Receipt.h"
#include "pos/TillDialogs.h"
#include "pos/TillWindow.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUuid>

using namespace jxc;
using namespace jxc::test;

namespace {

class TillWindowTest : public TillWindowFixture {
protected:
    void prepare() override {
        execSQL("update jxc_admin set a_pwd=? where a_name='admin'", {hashPassword("1234")});
        login().cs_posdj = "0";
        login().cs_posfkws = "0";
        login().cs_cbjs = "0";
    }
    void key(Qt::Key k, QWidget* on = nullptr) { QTest::keyClick(on ? on : w->tbh, k); }
    template <class T>
    T* dialog(const char* name) {
        return WindowRegistry::windowAs<T>(name);
    }
    QString currentGoods() const { return w->cxGrid2View->text(w->cxGrid2View->currentRow(), QStringLiteral("g_sn")); }
    QString lineQty(const QString& goods) {
        return value("select ls_sl from jxc_lsxssp where gl_djh=? and g_sn=?", {w->gldjh->text(), goods});
    }
};

// What the till shows of its sale's header: customer (code and name), 经办人, warehouse, 付款方式, note.
QStringList tillHeader(const TillWindow* w) {
    return {w->customerSn() + "|" + w->tkh->text(), w->comUser->currentCode(), w->comCk->currentCode(),
            w->comYhzh->currentText(), w->tnote->text()};
}

// A staff member other than the first (the default) who sells.
const QString kOtherSeller = QStringLiteral("100003");

TEST_F(TillWindowTest, ScanningMergesLinesAndTheLineKeysEditThem) {
    EXPECT_TRUE(w->gldjh->text().startsWith("XS260520"));
    EXPECT_EQ(w->pos_Status->text(), "待销售状态");
    scan("6901234567891");
    scan("6901234567891");
    EXPECT_EQ(lineQty(shop.goodsMouse), "2");
    EXPECT_EQ(w->hjje->text(), "100");
    // The till shown again (the focus back from another window) keeps the sale it holds.
    const QString number = w->gldjh->text();
    w->FormActivate();
    EXPECT_EQ(w->gldjh->text(), number);
    EXPECT_EQ(w->cxGrid2View->rowCount(), 1);
    EXPECT_EQ(w->pos_Status->text(), "销售状态");
    // A typed text with several hits shows them; Enter on the goods panel adds the focused one.
    scan("1000");
    ASSERT_TRUE(w->RzPanel_Goods->isVisible());
    w->cxGrid1View->setCurrentRow(0);
    w->cxGrid1View->view()->setFocus();
    QTest::keyClick(w->cxGrid1View->view(), Qt::Key_Return);
    EXPECT_EQ(lineQty(shop.goodsMemory), "1");
    scan("不存在");
    EXPECT_EQ(messages->lastText(), "仓库里没有所查询的商品信息，请重新输入！");
    // 已选商品数量 (F4) on the mouse: quantity 3; price and rate stay locked.
    w->cxGrid2View->setCurrentRow(0);
    key(Qt::Key_F4);
    ASSERT_TRUE(w->RzPanel_Spsl->isVisible());
    EXPECT_FALSE(w->spyj->isEnabled());
    w->xsl->setText("3");
    key(Qt::Key_Return, w->xsl);
    EXPECT_FALSE(w->RzPanel_Spsl->isVisible());
    EXPECT_EQ(lineQty(shop.goodsMouse), "3");
    key(Qt::Key_F7);
    EXPECT_EQ(messages->lastText(), "您不能修改商品单价！");
    login().cs_posdj = "1";
    key(Qt::Key_F7);
    w->spyj->setText("0");
    key(Qt::Key_F5, w->dzl);
    EXPECT_EQ(messages->lastText(), "单价必须大于0，请重新输入！");
    w->spyj->setText("40");
    w->dzl->setText("0.5");
    key(Qt::Key_F5, w->dzl);
    EXPECT_EQ(value("select ls_dj||'|'||ls_dzl||'|'||ls_zje from jxc_lsxssp where g_sn=?", {shop.goodsMouse}),
              "40|0.5|60");
    // 删除 (Delete) drops the current line once confirmed; 全清 (Page Down) asks, Enter keeps the lines.
    w->cxGrid2View->setCurrentRow(1);
    messages->yes();
    key(Qt::Key_Delete);
    EXPECT_EQ(w->cxGrid2View->rowCount(), 1);
    messages->no();
    key(Qt::Key_PageDown);
    EXPECT_EQ(messages->messages().last().defaultAnswer, msg::Answer::No);
    EXPECT_EQ(w->cxGrid2View->rowCount(), 1);
    messages->yes();
    key(Qt::Key_PageDown);
    EXPECT_EQ(w->cxGrid2View->rowCount(), 0);
    saveScreenshotsLightAndDark(w, "till_empty");
}

// A till opened without a salesperson says so, and a scan then says the same, however the
// warehouses stand, and adds nothing: neither a line nor a draft line. One with staff but no warehouse
// names the warehouse. Opened again once both exist, it sells.
// The goods panel of a code several goods share takes only the goods the cashier sees highlighted: Enter
// after a Ctrl+click took the highlight away adds nothing; a row clicked is added.
TEST_F(TillWindowTest, TheGoodsPanelTakesOnlyTheGoodsTheCashierSeesHighlighted) {
    scan("1000");
    ASSERT_TRUE(w->RzPanel_Goods->isVisible());
    Grid* g = w->cxGrid1View;
    ASSERT_GE(g->rowCount(), 2);
    QTableView* view = g->view();
    const auto centre = [g, view](int row) { return view->visualRect(g->model()->index(row, 1)).center(); };
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(0));
    ASSERT_EQ(g->currentRow(), 0);
    ASSERT_EQ(g->highlightedRow(), -1);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(w->cxGrid2View->rowCount(), 0);
    EXPECT_TRUE(w->RzPanel_Goods->isVisible());
    const QString second = g->text(1, "g_sn");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre(1));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(lineQty(second), "1");
    EXPECT_EQ(w->cxGrid2View->rowCount(), 1);
}

TEST_F(TillWindowTest, AScanSaysWhatTheTillLacksAndAddsNothing) {
    execSQL("create temp table kept_ckxx as select * from jxc_ckxx");
    const auto shopHas = [&](bool seller, bool warehouses) {
        execSQL("update jxc_user set u_xs=? where u_sn=?", {seller ? 1 : 0, shop.staff});
        execSQL("delete from jxc_ckxx");
        if (warehouses) execSQL("insert into jxc_ckxx select * from kept_ckxx");
    };
    struct Case {
        const char* what;
        bool seller;
        bool warehouses;
        const char* message;
    };
    const Case cases[] = {
        // The warehouses the till read at its first opening are still in its list.
        {"no salesperson", false, true, "请添加导购信息！"},
        {"no salesperson nor warehouse", false, false, "请添加导购信息！"},
        {"no warehouse", true, false, "请添加仓库信息！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        key(Qt::Key_Escape);
        ASSERT_FALSE(w->isVisible());
        shopHas(c.seller, c.warehouses);
        messages->clear();
        w = openWindow<TillWindow>("TF_Posxs");
        EXPECT_EQ(messages->texts(), QStringList{c.message});
        for (const QString& code : {shop.goodsMouse, QString("1000")}) {
            messages->clear();
            scan(code);
            EXPECT_EQ(messages->texts(), QStringList{c.message});
        }
        EXPECT_FALSE(w->RzPanel_Goods->isVisible());
        EXPECT_EQ(w->cxGrid2View->rowCount(), 0);
        EXPECT_EQ(w->sale().lineCount(), 0);
        EXPECT_EQ(rowCount("jxc_lsxssp"), 0);
    }

    key(Qt::Key_Escape);
    shopHas(true, true);
    messages->clear();
    w = openWindow<TillWindow>("TF_Posxs");
    scan(shop.goodsMouse);
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(" | ").toStdString();
    EXPECT_EQ(lineQty(shop.goodsMouse), "1");
}

// The list's footer: "记录数：" under 商品编号 and the number of lines under 商品名称, each whole in
// its own column.
TEST_F(TillWindowTest, TheListsFooterCountsTheLinesUnderTheNameBesideItsCaptionUnderTheCode) {
    Grid* g = w->cxGrid2View;
    const auto footer = [g] { return QStringList{g->footerText("g_sn"), g->footerText("g_name")}; };
    EXPECT_EQ(footer(), (QStringList{"记录数：", "0"}));
    scan(shop.goodsMouse);
    scan(shop.goodsMemory);
    scan(shop.goodsMouse);  // onto the mouse's line
    EXPECT_EQ(footer(), (QStringList{"记录数：", "2"}));
    EXPECT_EQ(g->footerText("dw_name"), "");
    QCoreApplication::processEvents();
    QHeaderView* h = g->view()->horizontalHeader();
    const int code = g->model()->columnOf("g_sn"), name = g->model()->columnOf("g_name");
    EXPECT_EQ(h->visualIndex(code) + 1, h->visualIndex(name));
    for (const int c : {code, name})
        EXPECT_LE(g->fontMetrics().horizontalAdvance(g->model()->footerText(c)) + 6, h->sectionSize(c))
            << g->model()->footerText(c).toStdString();
    saveScreenshotsLightAndDark(w, "till_footer");
    messages->yes();
    key(Qt::Key_Delete);
    EXPECT_EQ(footer(), (QStringList{"记录数：", "1"}));
}

TEST_F(TillWindowTest, TheLineKeysActOnTheLineJustScannedAndUpAndDownChooseTheLine) {
    scan(shop.goodsMouse);
    scan(shop.goodsMemory);
    EXPECT_EQ(currentGoods(), shop.goodsMemory);
    scan(shop.goodsMouse);  // onto the mouse's line, now the current one
    EXPECT_EQ(currentGoods(), shop.goodsMouse);
    key(Qt::Key_Down);
    EXPECT_EQ(currentGoods(), shop.goodsMemory);
    key(Qt::Key_Down);
    EXPECT_EQ(currentGoods(), shop.goodsMemory);
    key(Qt::Key_Up);
    EXPECT_EQ(currentGoods(), shop.goodsMouse);
    // 已选商品数量 (F4) changes the line chosen, which stays the current one.
    key(Qt::Key_F4);
    EXPECT_EQ(w->g_name->text(), "罗技鼠标");
    w->xsl->setText("4");
    key(Qt::Key_Return, w->xsl);
    EXPECT_EQ(lineQty(shop.goodsMouse), "4");
    EXPECT_EQ(currentGoods(), shop.goodsMouse);
    // Delete while a code is typed edits the code only.
    w->tbh->setText("6901");
    w->tbh->setCursorPosition(0);
    key(Qt::Key_Delete);
    EXPECT_EQ(w->tbh->text(), "901");
    EXPECT_EQ(w->cxGrid2View->rowCount(), 2);
    EXPECT_TRUE(messages->messages().isEmpty());
    // With the box empty it deletes the current line, after asking (Enter keeps it).
    w->tbh->clear();
    messages->no();
    key(Qt::Key_Delete);
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_EQ(messages->lastText(), "您确定要删除当前选中的商品吗！");
    EXPECT_EQ(messages->messages().last().defaultAnswer, msg::Answer::No);
    EXPECT_EQ(w->cxGrid2View->rowCount(), 2);
    messages->yes();
    key(Qt::Key_Delete);
    ASSERT_EQ(w->cxGrid2View->rowCount(), 1);
    EXPECT_EQ(currentGoods(), shop.goodsMemory);
}

TEST_F(TillWindowTest, TheQuantityBoxTakesASaneQuantityAndAlwaysHandsBackToTheGoodsBox) {
    key(Qt::Key_Slash);  // the seeded 数量 key
    EXPECT_EQ(w->focusWidget(), w->tsl);
    QTest::keyClicks(w->tsl, "1e9");
    EXPECT_EQ(w->tsl->text(), "19");  // no exponent
    QTest::keyClick(w->tsl, Qt::Key_Return);
    EXPECT_EQ(w->focusWidget(), w->tbh);
    EXPECT_TRUE(messages->messages().isEmpty());
    // Above the bound: said at once, and the goods box has the focus for the next scan.
    for (const auto& [typed, refusal] : {std::pair{"500000", "数量不能大于99999！"}, std::pair{"0", "数量必须大于0！"},
                                         std::pair{".", "数量必须大于0！"}}) {
        key(Qt::Key_Slash);
        w->tsl->setText(typed);
        QTest::keyClick(w->tsl, Qt::Key_Return);
        EXPECT_EQ(messages->lastText(), refusal) << typed;
        EXPECT_EQ(w->focusWidget(), w->tbh) << typed;
        scan(shop.goodsMouse);
        EXPECT_EQ(messages->lastText(), refusal) << typed;
        EXPECT_EQ(w->tsl->text(), typed);
        EXPECT_EQ(w->cxGrid2View->rowCount(), 0);
    }
    key(Qt::Key_Slash);
    w->tsl->setText("2");
    QTest::keyClick(w->tsl, Qt::Key_Return);
    scan(shop.goodsMouse);
    EXPECT_EQ(lineQty(shop.goodsMouse), "2");
    EXPECT_EQ(w->tsl->text(), "1");
    // A line above 1,000,000 asks first; Enter leaves it out.
    execSQL("update jxc_goods set g_sj=20000 where g_sn=?", {shop.goodsMemory});
    w->tsl->setText("60");
    messages->no();
    scan(shop.goodsMemory);
    EXPECT_EQ(messages->lastText(), "该商品金额超过1000000元，您确定要添加吗？");
    EXPECT_EQ(messages->messages().last().defaultAnswer, msg::Answer::No);
    EXPECT_EQ(w->cxGrid2View->rowCount(), 1);
    messages->yes();
    scan(shop.goodsMemory);
    EXPECT_EQ(lineQty(shop.goodsMemory), "60");
}

// The price panel (F7) takes a plain price: one above the bound every typed price has is refused in
// the desk's words and the panel keeps it; a price, a rate or a quantity that takes the line above
// 1,000,000 asks first, and 否 keeps the panel with what was typed.
TEST_F(TillWindowTest, ThePricePanelRefusesAnAbsurdPriceAndAsksBeforeALineAboveAMillion) {
    login().cs_posdj = "1";
    auto line = [&] {
        return value("select ls_dj||'|'||ls_dzl||'|'||ls_sl||'|'||ls_zje from jxc_lsxssp where g_sn=?",
                     {shop.goodsMouse});
    };
    auto retype = [](QLineEdit* box, const char* text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    };
    scan(shop.goodsMouse);
    key(Qt::Key_F7);
    ASSERT_TRUE(w->RzPanel_Spsl->isVisible());
    EXPECT_EQ(w->ls_sl->text(), "1");
    EXPECT_EQ(w->focusWidget(), w->dzl);
    retype(w->spyj, "1e9");
    EXPECT_EQ(w->spyj->text(), "19");  // no exponent
    retype(w->spyj, "1000000");
    key(Qt::Key_F5, w->spyj);
    EXPECT_EQ(messages->lastText(), "单价不能大于999999！");
    EXPECT_TRUE(w->RzPanel_Spsl->isVisible());
    EXPECT_EQ(w->spyj->text(), "1000000");
    EXPECT_EQ(line(), "50|1|1|50");
    saveScreenshotsLightAndDark(w, "till_price_refused");
    // At the bound the line comes to 999,999: no question.
    const int said = messages->messages().size();
    retype(w->spyj, "999999");
    key(Qt::Key_Return, w->spyj);
    EXPECT_EQ(messages->messages().size(), said);
    EXPECT_FALSE(w->RzPanel_Spsl->isVisible());
    EXPECT_EQ(line(), "999999|1|1|999999");
    // A quantity of 2 (F4) takes it above a million: asked, 否 by default and on Enter.
    key(Qt::Key_F4);
    EXPECT_EQ(w->ls_sl->text(), "1");
    retype(w->xsl, "2");
    messages->no();
    key(Qt::Key_Return, w->xsl);
    EXPECT_EQ(messages->lastText(), "该商品金额超过1000000元，您确定要修改吗？");
    EXPECT_EQ(messages->messages().last().defaultAnswer, msg::Answer::No);
    EXPECT_TRUE(w->RzPanel_Spsl->isVisible());
    EXPECT_EQ(w->xsl->text(), "2");
    EXPECT_EQ(line(), "999999|1|1|999999");
    saveScreenshotsLightAndDark(w, "till_price_question");
    messages->yes();
    key(Qt::Key_F5, w->xsl);
    EXPECT_FALSE(w->RzPanel_Spsl->isVisible());
    EXPECT_EQ(line(), "999999|1|2|1999998");
    EXPECT_EQ(w->hjje->text(), "1999998");
    // A rate of 0.5 brings it back to 999,999 without a question; a rate of 1 asks again.
    key(Qt::Key_F7);
    EXPECT_EQ(w->ls_sl->text(), "2");
    retype(w->dzl, "0.5");
    const int before = messages->messages().size();
    key(Qt::Key_Return, w->dzl);
    EXPECT_EQ(messages->messages().size(), before);
    EXPECT_EQ(line(), "999999|0.5|2|999999");
    key(Qt::Key_F7);
    retype(w->dzl, "1");
    messages->no();
    key(Qt::Key_Return, w->dzl);
    EXPECT_EQ(messages->lastText(), "该商品金额超过1000000元，您确定要修改吗？");
    EXPECT_EQ(line(), "999999|0.5|2|999999");
    key(Qt::Key_Escape, w->dzl);
    EXPECT_FALSE(w->RzPanel_Spsl->isVisible());
    EXPECT_TRUE(w->isVisible());

    // The refusal and the question as the cashier sees them: the real boxes, answered by their
    // default.
    messages.reset();
    auto shootBox = [](const QString& name) {
        QTimer::singleShot(0, [name] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no box for " << name.toStdString();
                return;
            }
            // Changing skins for the pictures moves the focus: the box is answered by its default.
            QAbstractButton* enter = box->defaultButton() ? box->defaultButton() : box->buttons().value(0);
            saveScreenshotsLightAndDark(box, name);
            enter->click();
        });
    };
    key(Qt::Key_F7);
    retype(w->spyj, "1000000");
    shootBox("till_price_refused_box");
    key(Qt::Key_F5, w->spyj);
    EXPECT_TRUE(w->RzPanel_Spsl->isVisible());
    retype(w->spyj, "999999");
    retype(w->dzl, "1");
    shootBox("till_price_question_box");
    key(Qt::Key_F5, w->dzl);
    EXPECT_TRUE(w->RzPanel_Spsl->isVisible());
    EXPECT_EQ(line(), "999999|0.5|2|999999");
    messages = std::make_unique<msg::Script>();
}

TEST_F(TillWindowTest, WhereSellingWithoutStockIsForbiddenTheTillSellsOnlyWhatTheWarehouseHolds) {
    const QString shortage = "库存为0或销售数量大于库存，不能销售！";
    login().cs_kc = "0";
    key(Qt::Key_Slash);
    w->tsl->setText("500");  // of 20
    QTest::keyClick(w->tsl, Qt::Key_Return);
    scan(shop.goodsMouse);
    EXPECT_EQ(messages->lastText(), shortage);
    EXPECT_EQ(w->cxGrid2View->rowCount(), 0);
    w->tsl->setText("20");
    scan(shop.goodsMouse);
    EXPECT_EQ(lineQty(shop.goodsMouse), "20");
    scan(shop.goodsMouse);
    EXPECT_EQ(messages->lastText(), shortage);
    key(Qt::Key_F4);
    w->xsl->setText("21");
    key(Qt::Key_Return, w->xsl);
    EXPECT_EQ(messages->lastText(), shortage);
    EXPECT_EQ(lineQty(shop.goodsMouse), "20");
    key(Qt::Key_Escape, w->xsl);
    // Sold elsewhere meanwhile: the payment is refused and nothing is booked.
    execSQL("update jxc_kcsp set kc_sl=19 where g_sn=? and ck_sn=?", {shop.goodsMouse, shop.mainWarehouse});
    key(Qt::Key_F5);
    auto* pay = dialog<TillPaymentDialog>("TF_Posxs_Fk");
    ASSERT_TRUE(pay->isVisible());
    QTest::keyClick(pay->tfkje, Qt::Key_F5);
    EXPECT_EQ(messages->lastText(), shortage);
    EXPECT_TRUE(pay->isVisible());
    EXPECT_EQ(rowCount("jxc_lsxsd"), 0);
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {shop.goodsMouse, shop.mainWarehouse}),
              "19");
}

TEST_F(TillWindowTest, HoldAndRecallKeepTheNumberAndTheLines) {
    scan(shop.goodsMouse);
    const QString number = w->gldjh->text();
    messages->yes();
    key(Qt::Key_F8);
    EXPECT_EQ(messages->lastText(), "挂单成功！");
    EXPECT_NE(w->gldjh->text(), number);
    EXPECT_EQ(value("select pos_note from jxc_posxsd where gl_djh=?", {number}), "gd");
    EXPECT_EQ(w->cxGrid2View->rowCount(), 0);
    key(Qt::Key_F9);
    auto* held = dialog<HeldSalesWindow>("TF_Posxs_Jg");
    ASSERT_TRUE(held->isVisible());
    ASSERT_EQ(held->cxGridView->rowCount(), 1);
    EXPECT_EQ(held->cxGridDetail->rowCount(), 1);
    saveScreenshotsLightAndDark(held, "till_held_sales");
    Report::shownLog().clear();
    held->printSummary();
    held->printLines();
    ASSERT_EQ(Report::shownLog().size(), 2);
    EXPECT_TRUE(Report::shownLog().at(0).text.contains(number));
    EXPECT_TRUE(Report::shownLog().at(1).text.contains("罗技鼠标"));
    // A search that finds nothing is forgotten: the next opening lists the day's held sales again.
    held->tkey->setText("无此会员");
    held->search();
    EXPECT_EQ(held->cxGridView->rowCount(), 0);
    held->reject();
    key(Qt::Key_F9);
    ASSERT_TRUE(held->isVisible());
    EXPECT_TRUE(held->tkey->text().isEmpty());
    ASSERT_EQ(held->cxGridView->rowCount(), 1);
    QTest::keyClick(held->tkey, Qt::Key_F5);
    EXPECT_EQ(messages->lastText(), "解挂成功！");
    EXPECT_EQ(w->gldjh->text(), number);
    EXPECT_EQ(w->cxGrid2View->rowCount(), 1);
    EXPECT_EQ(rowCount("jxc_posxsd"), 0);
    // With lines the list does not open.
    key(Qt::Key_F9);
    EXPECT_EQ(messages->lastText(), "系统处于销售状态，不能解挂！");
}

TEST_F(TillWindowTest, PaymentWithRoundingOffPostsPrintsAndStartsTheNextSale) {
    scan(shop.goodsMouse);
    scan(shop.goodsMouse);
    const QString number = w->gldjh->text();
    key(Qt::Key_F5);
    auto* pay = dialog<TillPaymentDialog>("TF_Posxs_Fk");
    ASSERT_TRUE(pay->isVisible());
    EXPECT_EQ(pay->yfje->text(), "100");
    EXPECT_EQ(pay->tfkje->text(), "100");
    // Cancelling keeps the till open with its lines.
    QTest::keyClick(pay->tfkje, Qt::Key_Escape);
    EXPECT_FALSE(pay->isVisible());
    EXPECT_EQ(w->cxGrid2View->rowCount(), 1);
    EXPECT_EQ(rowCount("jxc_posxsd"), 0);
    key(Qt::Key_Equal);  // the seeded 付款 key
    ASSERT_TRUE(pay->isVisible());
    QTest::keyClick(pay->tfkje, Qt::Key_F3);
    auto* ml = dialog<RoundingOffDialog>("TF_Posxs_Ml");
    ml->tmlje->setText("6");
    ml->confirm();
    EXPECT_EQ(messages->lastText(), "您的最大抹零金额为5元，不能超过这一数值！");
    ml->tmlje->setText("2");
    ml->confirm();
    EXPECT_EQ(pay->tfkje->text(), "98");
    pay->tfkje->setText("120");
    EXPECT_EQ(pay->tzlje->text(), "22.00");
    saveScreenshotsLightAndDark(pay, "till_payment");
    pay->chkPrint->setChecked(true);
    Report::shownLog().clear();
    QTest::keyClick(pay->tfkje, Qt::Key_F5);
    EXPECT_FALSE(pay->isVisible());
    EXPECT_EQ(
        value("select pos_yfje||'|'||pos_mlje||'|'||pos_xj||'|'||pos_zlje from jxc_posxsd where gl_djh=?", {number}),
        "98|2|120|22");
    EXPECT_EQ(value("select yh_zje from jxc_yhzh where yh_name='现金'"), "98");
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {shop.goodsMouse, shop.mainWarehouse}),
              "18");
    ASSERT_EQ(Report::shownLog().size(), 1);
    EXPECT_TRUE(Report::shownLog().first().text.contains("罗技鼠标"));
    EXPECT_NE(w->gldjh->text(), number);
    EXPECT_EQ(w->cxGrid2View->rowCount(), 0);
    // The receipt of the sale printed to PDF, with the printer settings' titles and footers.
    till::PrinterSettings s;
    s.title1 = "欢迎光临";
    s.footer1 = "谢谢惠顾";
    s.printAmountInWords = true;
    till::savePrinterSettings(s);
    Report receipt;
    till::TillPayment p = payment(120, 2);
    till::TillSaleResult r{number, 100, 100, 98, 22, 1};
    ASSERT_TRUE(fillReceipt(receipt, number, p, r));
    const QString text = receipt.renderedText();
    EXPECT_TRUE(text.contains("欢迎光临"));
    EXPECT_TRUE(text.contains("谢谢惠顾"));
    EXPECT_TRUE(text.contains("玖拾捌元"));
    EXPECT_TRUE(receipt.printToPdf(home() + "/receipt.pdf"));
    EXPECT_GT(QFile(home() + "/receipt.pdf").size(), 1000);
}

TEST_F(TillWindowTest, PaymentKeysMoveBetweenAmountAndCopiesAndEnterPays) {
    scan(shop.goodsMouse);
    key(Qt::Key_F5);
    auto* pay = dialog<TillPaymentDialog>("TF_Posxs_Fk");
    ASSERT_TRUE(pay->isVisible());
    pay->chkPrint->setChecked(false);
    // F4 ticks the receipt and goes to its copies, F2 back to the amount.
    QTest::keyClick(pay->tfkje, Qt::Key_F4);
    EXPECT_TRUE(pay->chkPrint->isChecked());
    EXPECT_EQ(pay->focusWidget(), pay->txp);
    QTest::keyClick(pay->txp, Qt::Key_F2);
    EXPECT_EQ(pay->focusWidget(), pay->tfkje);
    pay->chkPrint->setChecked(false);
    QTest::keyClick(pay->tfkje, Qt::Key_Return);
    EXPECT_FALSE(pay->isVisible());
    EXPECT_EQ(rowCount("jxc_posxsd"), 1);
    // The till took the result: the next sale is empty.
    EXPECT_EQ(w->cxGrid2View->rowCount(), 0);
}

TEST_F(TillWindowTest, ClosingWithLinesAsksAndAYesWhosePaymentIsCancelledKeepsTheLines) {
    scan(shop.goodsMouse);
    messages->yes();
    key(Qt::Key_Escape);
    EXPECT_EQ(messages->messages().last().text, "所选商品还未保存，是否保存？");
    auto* pay = dialog<TillPaymentDialog>("TF_Posxs_Fk");
    ASSERT_TRUE(pay->isVisible());
    // The payment is refused (too little tendered): the till and its lines stay.
    pay->tfkje->setText("10");
    pay->btnOKClick();
    EXPECT_EQ(messages->lastText(), "付款金额不足，不能保存！");
    pay->reject();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->cxGrid2View->rowCount(), 1);
    EXPECT_EQ(lineQty(shop.goodsMouse), "1");
    // Cancel keeps it too; No drops the lines and closes.
    messages->cancel();
    key(Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    messages->no();
    key(Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(rowCount("jxc_lsxssp"), 0);
}

TEST_F(TillWindowTest, TheLockOpensOnlyForTheOperatorsPassword) {
    key(Qt::Key_F3);
    auto* lock = dialog<TillLockWindow>("TF_PosXs_Lock");
    ASSERT_TRUE(lock->isVisible());
    QTest::keyClick(lock->tpwd, Qt::Key_Escape);
    EXPECT_TRUE(lock->isVisible());
    lock->tpwd->setText("' or '1'='1");
    QTest::keyClick(lock->tpwd, Qt::Key_F5);
    EXPECT_EQ(messages->lastText(), "用户密码错误，请重新输入！");
    EXPECT_TRUE(lock->isVisible());
    lock->tpwd->setText("1234");
    QTest::keyClick(lock->tpwd, Qt::Key_F5);
    EXPECT_FALSE(lock->isVisible());
}

TEST_F(TillWindowTest, MemberAndHandOverKeysWorkOnceAssigned) {
    // No key is seeded for them: F10 and F11 do nothing yet.
    key(Qt::Key_F11);
    EXPECT_FALSE(dialog<MemberDialog>("TF_Posxs_SeleHy")->isVisible());
    till::assignKey(till::Function::Member, 122);       // F11
    till::assignKey(till::Function::ShiftChange, 121);  // F10
    w->setInitValue();
    execSQL("update jxc_goods set g_sj=100 where g_sn=?", {shop.goodsMemory});
    addMember("M1", "8001", "1234", 10);
    scan(shop.goodsMemory);
    key(Qt::Key_F11);
    auto* member = dialog<MemberDialog>("TF_Posxs_SeleHy");
    ASSERT_TRUE(member->isVisible());
    member->tbh->setText("8001");
    member->tpwd->setText("9");
    QTest::keyClick(member->tpwd, Qt::Key_Return);
    EXPECT_EQ(messages->lastText(), "会员不存在，请重新输入！");
    member->tpwd->setText("1234");
    QTest::keyClick(member->tpwd, Qt::Key_Return);
    EXPECT_TRUE(w->RzPanel_Bottom1->isVisibleTo(w));
    EXPECT_EQ(w->hy_name->text(), "王会员M1");
    EXPECT_EQ(w->hjje->text(), "90");
    saveScreenshotsLightAndDark(w, "till_selling");
    key(Qt::Key_F10);
    EXPECT_EQ(messages->lastText(), "系统处于销售状态，不能换班！");
    key(Qt::Key_F5);
    QTest::keyClick(dialog<TillPaymentDialog>("TF_Posxs_Fk")->tfkje, Qt::Key_F5);
    key(Qt::Key_F10);
    auto* hb = dialog<HandOverWindow>("TF_Posxs_Hb");
    ASSERT_TRUE(hb->isVisible());
    EXPECT_EQ(hb->xsje->text(), "90元");
    EXPECT_EQ(hb->ycke2->text(), "90元");
    saveScreenshotsLightAndDark(hb, "till_hand_over");
    Report slip;
    ASSERT_TRUE(fillHandOverSlip(slip, hb->summary()));
    EXPECT_TRUE(slip.printToPdf(home() + "/slip.pdf"));
    QTest::keyClick(hb->chkPrin, Qt::Key_F5);
    EXPECT_FALSE(hb->isVisible());
    EXPECT_FALSE(w->isVisible());
}

TEST_F(TillWindowTest, TheHandOverKeepsWhatWasTakenBeforeTheTillWasOpenedAgainAndCountsNoChange) {
    till::assignKey(till::Function::ShiftChange, 121);  // F10
    addOperator("柜长", "9999", true);
    execSQL("insert into jxc_log (log_time,a_name,log_note) values ('2026-05-20 09:00:00','admin','登录系统')");
    till::postCashMovement({till::CashDirection::In, 100, "柜长"}, login());
    login().cs_posfkws = "2";
    execSQL("update jxc_goods set g_sj=114.8 where g_sn=?", {shop.goodsMemory});
    w->setInitValue();
    scan(shop.goodsMemory);
    key(Qt::Key_F5);
    auto* pay = dialog<TillPaymentDialog>("TF_Posxs_Fk");
    ASSERT_TRUE(pay->isVisible());
    pay->tfkje->setText("157");
    QTest::keyClick(pay->tfkje, Qt::Key_F5);
    ASSERT_FALSE(pay->isVisible());
    key(Qt::Key_Escape);
    ASSERT_FALSE(w->isVisible());

    // Opened again later: the shift still runs from the login.
    Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(11, 0)));
    w = openWindow<TillWindow>("TF_Posxs");
    key(Qt::Key_F10);
    auto* hb = dialog<HandOverWindow>("TF_Posxs_Hb");
    ASSERT_TRUE(hb->isVisible());
    EXPECT_EQ(hb->dbsj->text(), "2026-05-20 09:00:00 至 2026-05-20 11:00:00");
    EXPECT_EQ(hb->xsje->text(), "114.8元");
    EXPECT_EQ(hb->xj->text(), "114.8元");
    EXPECT_EQ(hb->rkje->text(), "100元");
    EXPECT_EQ(hb->ycke2->text(), "214.8元");
    QTest::keyClick(hb->chkPrin, Qt::Key_F5);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(value("select jb_begintime||'|'||jb_endtime||'|'||jb_xjje||'|'||jb_xfje from jxc_jbgl2"),
              "2026-05-20 09:00:00|2026-05-20 11:00:00|114.8|114.8");

    // The next shift starts after the hand-over.
    Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(12, 0)));
    w = openWindow<TillWindow>("TF_Posxs");
    key(Qt::Key_F10);
    ASSERT_TRUE(hb->isVisible());
    EXPECT_EQ(hb->dbsj->text(), "2026-05-20 11:00:01 至 2026-05-20 12:00:00");
    EXPECT_EQ(hb->xj->text(), "0元");
    EXPECT_EQ(hb->rkje->text(), "0元");
    QTest::keyClick(hb->chkPrin, Qt::Key_Escape);
}

TEST_F(TillWindowTest, ASaleLeftOpenByAProgramThatEndedComesBackToItsCashiersTillWithItsNumber) {
    // Programs that died with a sale open: the cashier's and another cashier's.
    const QString dead = QUuid::createUuid().toString(QUuid::WithoutBraces);
    for (const auto& [number, who] : {std::pair{QString("XS260520010009"), QString("admin")},
                                      std::pair{QString("XS260520010008"), QString("别人")}}) {
        execSQL(
            "insert into jxc_draft (dr_prefix,dr_djh,a_name,dr_session,dr_time,dr_kind) values "
            "('XS',?,?,?,'2026-05-20 09:00:00','POS')",
            {number, who, dead});
        execSQL(
            "insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,ls_dhdj,a_name) values "
            "(?,?,50,2,100,1,100,50,?)",
            {number, shop.goodsMouse, who});
    }
    key(Qt::Key_Escape);
    ASSERT_FALSE(w->isVisible());
    w = openWindow<TillWindow>("TF_Posxs");
    EXPECT_EQ(w->gldjh->text(), "XS260520010009");
    EXPECT_EQ(w->cxGrid2View->rowCount(), 1);
    // It kept no header (a sale of an older version): the defaults.
    EXPECT_EQ(tillHeader(w), QStringList({"100001|普通客户", shop.staff, shop.mainWarehouse, "现金", ""}));
    EXPECT_EQ(w->pos_Status->text(), "销售状态");
    scan(shop.goodsMouse);
    EXPECT_EQ(lineQty(shop.goodsMouse), "3");
    key(Qt::Key_F5);
    QTest::keyClick(dialog<TillPaymentDialog>("TF_Posxs_Fk")->tfkje, Qt::Key_F5);
    EXPECT_EQ(value("select a_name||'|'||pos_yfje from jxc_posxsd where gl_djh='XS260520010009'"), "admin|150");
    // The next sale is a new one; the other cashier's stays theirs, under its number.
    EXPECT_EQ(w->cxGrid2View->rowCount(), 0);
    EXPECT_EQ(w->gldjh->text(), "XS260520010010");
    EXPECT_EQ(rowCount("jxc_lsxssp", "gl_djh='XS260520010008' and a_name='别人'"), 1);
}

}  // namespace

// Run only as a child: the cashier's till with the customer, 经办人, warehouse, 付款方式 and note
// chosen and two goods scanned; says the number, its session and the header and waits to be killed.
TEST(TillOfAKilledProgram, DISABLED_TypesASale) {
    const QString home = test::enterShopAsChild(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
    if (home.isEmpty()) GTEST_SKIP();
    const SampleShop shop;
    msg::Script messages;
    WindowRegistry::setTestMode(true);
    registerPosWindows();
    auto* w = openWindow<TillWindow>("TF_Posxs");
    w->btnSeleGhs->click();
    for (int r = 0; r < w->cxGridKhView->rowCount(); ++r)
        if (w->cxGridKhView->text(r, "kh_sn") == shop.customer) w->cxGridKhView->setCurrentRow(r);
    QTest::keyClick(w->tkey, Qt::Key_Return);
    w->comUser->selectCode(kOtherSeller);
    w->comCk->selectCode(shop.partsWarehouse);
    w->comYhzh->setCurrentIndex(w->comYhzh->findText(shop.bankAccount));
    for (const QChar c : QStringLiteral("送货上门"))
        QTest::sendKeyEvent(QTest::Click, w->tnote, Qt::Key_unknown, QString(c), Qt::NoModifier);
    for (const QString& code : {shop.goodsMouse, shop.goodsMouse, shop.goodsMemory}) {
        w->tbh->setText(code);
        QTest::keyClick(w->tbh, Qt::Key_Return);
    }
    QCoreApplication::processEvents();  // what the till keeps once the change is done
    ASSERT_EQ(w->cxGrid2View->rowCount(), 2);
    test::tellReadyAndWaitToBeKilled(
        home, (QStringList{w->gldjh->text(), session::current()} + tillHeader(w)).join('\n').toUtf8());
}

// The till takes the sale its cashier left in a killed program back without a question, with its
// number and the header as it was typed, and pays it to that customer from that warehouse.
TEST_F(TillWindowTest, ASaleOfAKilledTillComesBackWithItsCustomerNoteAndTheRestOfItsHeader) {
    execSQL(
        "insert into jxc_user (u_sn,u_name,u_jm,u_tc,u_cgpl,u_xspl,u_cg,u_xs,u_kc) values (?,'李娜','ln',0,0,0,1,1,1)",
        {kOtherSeller});
    putStock(shop.goodsMouse, shop.partsWarehouse, 10, 30);
    putStock(shop.goodsMemory, shop.partsWarehouse, 10, 150);
    key(Qt::Key_Escape);  // this program's till closes: a new one shows the defaults
    w = openWindow<TillWindow>("TF_Posxs");
    const QStringList defaults = tillHeader(w);
    key(Qt::Key_Escape);
    ASSERT_FALSE(w->isVisible());

    const QStringList said =
        QString::fromUtf8(test::killChildWhenReady(home(), "TillOfAKilledProgram.DISABLED_TypesASale",
                                                   {{"JXC_CHILD_OPERATOR", "admin"}}))
            .split('\n');
    ASSERT_EQ(said.size(), 7);
    const QString number = said[0];
    EXPECT_FALSE(session::isAlive(said[1]));
    const QStringList typed = said.mid(2);
    EXPECT_EQ(typed, QStringList({shop.customer + "|远航网吧", kOtherSeller, shop.partsWarehouse, shop.bankAccount,
                                  "送货上门"}));
    for (int i = 0; i < typed.size(); ++i) EXPECT_NE(typed[i], defaults[i]) << "not typed: " << i;

    messages->clear();
    w = openWindow<TillWindow>("TF_Posxs");
    EXPECT_TRUE(messages->texts().isEmpty());
    EXPECT_EQ(w->gldjh->text(), number);
    EXPECT_EQ(w->cxGrid2View->rowCount(), 2);
    EXPECT_EQ(tillHeader(w), typed);

    // Paid as it stands: the typed customer, staff, warehouse, account and note are posted.
    key(Qt::Key_F5);
    QTest::keyClick(dialog<TillPaymentDialog>("TF_Posxs_Fk")->tfkje, Qt::Key_F5);
    const QString header = shop.customer + "|" + shop.partsWarehouse + "|" + kOtherSeller + "|送货上门";
    EXPECT_EQ(value("select kh_sn||'|'||ck_sn||'|'||u_sn||'|'||ls_note||'|'||ls_sfje from jxc_lsxsd where gl_djh=?",
                    {number}),
              header + "|300");
    EXPECT_EQ(value("select kh_sn||'|'||ck_sn||'|'||u_sn||'|'||pos_note||'|'||a_name from jxc_posxsd where gl_djh=?",
                    {number}),
              header + "|admin");
    EXPECT_EQ(value("select xj_kmmc||'|'||xj_je from jxc_xjyh where gl_djh=?", {number}), "工行帐号|300");
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {shop.goodsMouse, shop.partsWarehouse}),
              "8");
    // The next sale starts with the defaults.
    EXPECT_NE(w->gldjh->text(), number);
    EXPECT_EQ(tillHeader(w), defaults);
}

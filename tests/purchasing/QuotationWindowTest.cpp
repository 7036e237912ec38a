/*
 * Drives the quotation windows through their widgets and handlers and checks what they show
 * against what reaches the database. Goods are picked and priced in dialogs, saved as quotations
 * and then changed or deleted from the list, or a supplier quotation is carried over into a
 * receipt. Dialogs are fetched by class name from the window registry, so one object serves
 * several steps of a test. Confirmations are answered by a script that has to be filled before the
 * step that asks.
 */
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "purchasing/PurchasingWindows.h"
#include "purchasing/QuotationWindows.h"
#include "purchasing/ReceiptLines.h"
#include "purchasing/ReceiptWindow.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace jxc;
using jxc::test::saveScreenshot;

namespace {

class QuotationWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Quotation dates and receipt numbers are expected literally, as 2026-05-20 and
        // CJ260520010001.
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        registerPurchasingWindows();
        shop = test::buildSampleShop();
        w = test::openWindow<QuotationWindow>("TF_Bjgl");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use w
        // without checking it.
        ASSERT_NE(w, nullptr);
    }
    static void selectRow(Grid* g, const QString& field, const QString& value) {
        if (Db::readsAsidePending() > 0) test::searchesAnswered();  // a picker's list is read aside
        // If no row matches, the selection silently stays where it was. That is why outstanding
        // reads are waited for first: the rows might not be in the grid yet.
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->text(r, field) == value) g->setCurrentRow(r);
    }
    QString value(const QString& sql, const SqlParams& p = {}) { return getFieldValue(sql, p); }
    test::SampleShop shop;
    QuotationWindow* w = nullptr;
};

}  // namespace

TEST_F(QuotationWindowTest, CustomerQuotationsAreEnteredChangedAndDeleted) {
    w->btn_Add->click();
    auto* add = WindowRegistry::windowAs<QuotationGoodsPicker>("TF_Bjgl_Add");
    ASSERT_NE(add, nullptr);
    // The same price dialog is used for both goods, so each pass of the loop sets the price anew.
    auto* sele = WindowRegistry::windowAs<QuotationPriceDialog>("TF_Bjgl_Sele");
    for (const auto& [goods, price] : {std::pair{shop.goodsMouse, 45.0}, std::pair{shop.goodsMemory, 12.5}}) {
        selectRow(add->cxGridGoods, "g_sn", goods);
        add->btnSeleClick();
        // The label is the customer side's wording, which shows that the shared dialog was opened
        // for our own offer.
        EXPECT_EQ(sele->lBj->text(), "我方报价：");
        sele->tgsj->setValue(price);
        sele->btnOKClick();
    }
    add->loadChosen();
    EXPECT_EQ(add->cxGridChosen->rowCount(), 2);

    // The customer must be chosen from the list, not only typed.
    add->btnOKClick();
    EXPECT_EQ(messages->lastText(), "客户名称必须填写！");
    add->tParty->setText("远航");
    add->btnOKClick();
    EXPECT_EQ(messages->lastText(), "客户名称不正确，重新填写！");
    EXPECT_EQ(rowCount("jxc_khbj"), 0);
    // Choosing the row supplies the customer's code, which typing into tParty did not; after this
    // the same OK succeeds.
    selectRow(add->partyGrid, "kh_sn", shop.customer);
    add->choosePartyRow();
    add->comUser->selectCode(shop.staff);
    add->tnote->setText("含税");
    saveScreenshot(add, "bjgl_add");
    EXPECT_TRUE(add->btnOKClick());
    EXPECT_EQ(value("select group_concat(g_sn||'/'||kb_bj||'/'||kb_bjrq||'/'||u_sn||'/'||kb_note,' ') from "
                    "(select * from jxc_khbj order by id)"),
              shop.goodsMouse + "/45/2026-05-20/" + shop.staff + "/含税 " + shop.goodsMemory + "/12.5/2026-05-20/" +
                  shop.staff + "/含税");
    // Saving uses up the picks, so the next quotation starts with an empty list.
    EXPECT_EQ(rowCount("jxc_tempspxf"), 0);

    w->searchCustomerQuotes();
    ASSERT_EQ(w->cxGrid1->rowCount(), 2);
    saveScreenshot(w, "bjgl");

    // The modify dialog starts at the stored price.
    selectRow(w->cxGrid1, "g_sn", shop.goodsMemory);
    w->modifyQuote(QuotationSide::Customer);
    auto* modi = WindowRegistry::windowAs<QuotationPriceDialog>("TF_Bjgl_Modi");
    EXPECT_DOUBLE_EQ(modi->tgsj->value(), 12.5);
    modi->tgsj->setValue(15);
    modi->btnOKClick();
    // The new price replaces 12.5 in the stored row, with the mouse quotation left at 45.
    EXPECT_EQ(value("select kb_bj from jxc_khbj where g_sn=?", {shop.goodsMemory}), "15");

    // Deleting removes only that quotation.
    w->searchCustomerQuotes();
    selectRow(w->cxGrid1, "g_sn", shop.goodsMouse);
    // deleteQuote() asks before it deletes, so the answer is queued first.
    messages->yes();
    w->deleteQuote(QuotationSide::Customer);
    EXPECT_EQ(value("select group_concat(g_sn) from jxc_khbj"), shop.goodsMemory);
    // The grid is down to one row without another search, so deleting refreshes the list itself.
    EXPECT_EQ(w->cxGrid1->rowCount(), 1);

    // Typing 全部客户 lists every customer's quotations; another customer's name lists none of these.
    w->tname1->setText("全部客户");
    w->searchCustomerQuotes();
    EXPECT_EQ(w->cxGrid1->rowCount(), 1);
    w->tname1->setText("普通客户%");
    w->searchCustomerQuotes();
    EXPECT_EQ(w->cxGrid1->rowCount(), 0);
}

TEST_F(QuotationWindowTest, ASupplierQuotationBecomesTheFirstLineOfANewReceipt) {
    // The quotation is dated 2026-05-18, two days before the clock; the receipt number must carry
    // the clock's date instead.
    execSQL(
        "insert into jxc_ghsbj (g_sn,gb_bj,ghs_sn,gb_bjrq,u_sn,a_name,gb_note) values (?,50,?,'2026-05-18','100001',"
        "'admin','')",
        {shop.goodsMouse, shop.supplier});
    // The supplier grid is checked after this switch without a search call.
    w->cxPage->setCurrentWidget(w->cxTab2);
    ASSERT_EQ(w->cxGrid2->rowCount(), 1);
    EXPECT_EQ(w->cxGrid2->text(0, "ghs_name"), "华强电子");
    w->cxGrid2->setCurrentRow(0);
    w->toReceipt();
    auto* sele = WindowRegistry::windowAs<ReceiptLineDialog>("TF_Cgjh_Sele");
    ASSERT_TRUE(sele->isVisible());
    // The dialog starts at the quoted price. Only the quantity is entered, which gives 2 x 50 =
    // 100 for the line.
    EXPECT_DOUBLE_EQ(sele->tgpjjj->value(), 50);
    sele->tsl->setValue(2);
    sele->btnOKClick();
    EXPECT_EQ(value("select j_sn||'/'||jh_dj||'/'||jh_sl||'/'||jh_zje from jxc_jhsp"), "CJ260520010001/50/2/100");

    auto* receipt = WindowRegistry::windowAs<ReceiptWindow>("TF_Cgjh");
    receipt->FormActivate();  // the receipt window's showing, after the line dialog was confirmed
    EXPECT_EQ(receipt->jsn->text(), "CJ260520010001");
    ASSERT_EQ(receipt->cxGrid->rowCount(), 1);
    EXPECT_EQ(receipt->yfje->text(), "100.00");
    EXPECT_EQ(receipt->tghs->text(), "普通供货商");  // the quotation's supplier is not handed over
}

// As outside the tests, the receipt window is not open yet when the quoted line is confirmed: the
// line is stored at once under a reserved number, and the receipt window resumes that receipt; a
// receipt being entered takes the next quoted line onto itself.
TEST_F(QuotationWindowTest, AQuotedLineConfirmedBeforeTheReceiptShowsStartsTheNextReceipt) {
    execSQL(
        "insert into jxc_ghsbj (g_sn,gb_bj,ghs_sn,gb_bjrq,u_sn,a_name,gb_note) values (?,50,?,'2026-05-18','100001',"
        "'admin','')",
        {shop.goodsMouse, shop.supplier});
    w->cxPage->setCurrentWidget(w->cxTab2);
    w->cxGrid2->setCurrentRow(0);
    w->toReceipt();
    auto* receipt = WindowRegistry::windowAs<ReceiptWindow>("TF_Cgjh");
    // toReceipt() has already opened the receipt here, so it is closed to get the state in which
    // only the line dialog is open. The number given back is the one the confirmed line receives
    // below.
    receipt->close();  // nothing entered: its number goes back
    ASSERT_FALSE(receipt->draft().isOpen());
    auto* sele = WindowRegistry::windowAs<ReceiptLineDialog>("TF_Cgjh_Sele");
    sele->tsl->setValue(2);
    sele->btnOKClick();
    EXPECT_FALSE(sele->isVisible());
    EXPECT_EQ(value("select j_sn||'/'||jh_dj||'/'||jh_sl||'/'||a_name from jxc_jhsp"), "CJ260520010001/50/2/admin");
    // The line alone is not enough: the reservation in jxc_draft is what lets the receipt window
    // resume this number when it is shown.
    EXPECT_EQ(rowCount("jxc_draft", "dr_djh='CJ260520010001'"), 1);

    WindowRegistry::showModal("TF_Cgjh");
    EXPECT_EQ(receipt->number(), "CJ260520010001");
    EXPECT_EQ(receipt->cxGrid->rowCount(), 1);

    // The receipt being entered: the next quoted line joins it.
    w->toReceipt();
    sele->tsl->setValue(1);
    sele->btnOKClick();
    EXPECT_EQ(receipt->number(), "CJ260520010001");
    EXPECT_EQ(receipt->cxGrid->rowCount(), 2);
    EXPECT_EQ(rowCount("jxc_draft"), 1);
}

// 我方报价高级查询: 确定(F5) hands its criteria over and closes, 退出(Esc) leaves without a search.
TEST_F(QuotationWindowTest, TheAdvancedSearchConfirmsWithF5AndLeavesWithEsc) {
    auto* d = test::openWindow<CustomerQuotationSearch>("TF_Bjgl_Cx");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->btnOk->text(), "确定(F5)");
    EXPECT_EQ(d->btnExit->text(), "退出(Esc)");
    d->tspxx->setText("鼠标");
    // The key goes to the dialog itself and not to a button, so this tests the shortcut named in
    // the caption.
    QTest::keyClick(d, Qt::Key_F5);
    EXPECT_TRUE(d->confirmed());
    EXPECT_FALSE(d->isVisible());

    d = test::openWindow<CustomerQuotationSearch>("TF_Bjgl_Cx");
    // Opening the search again must clear the earlier confirmation; otherwise leaving with Esc
    // would still count as confirmed.
    EXPECT_FALSE(d->confirmed());
    QTest::keyClick(d, Qt::Key_Escape);
    EXPECT_FALSE(d->confirmed());
    EXPECT_FALSE(d->isVisible());
}

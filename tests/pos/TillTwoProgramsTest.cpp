// Two tills and a sales window selling at once on one database, as three real processes: this
// test program starts itself three times with the hidden case below.

#include "TillFixture.h"

#include "common/ChildPrograms.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/Refusal.h"
#include "datalayer/Schema.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/documents/ProgramSession.h"
#include "engine/pos/TillSale.h"
#include "engine/sales/SalePosting.h"
#include "pos/TillDialogs.h"
#include "pos/TillWindow.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QThread>

#include <functional>

using namespace jxc;

namespace {

const QDateTime kNow(QDate(2026, 5, 20), QTime(10, 30, 0));
constexpr int kSalesEach = 15;

class TillTwoPrograms : public test::DbTest {};

void tillSale() {
    for (int attempt = 0;; ++attempt) {
        ASSERT_LT(attempt, 100);
        DocumentDraft d = till::startSale(login().operatorName, Clock::today());
        try {
            QThread::msleep(1);
            till::addGoods(d, "10000002", 1);
            till::TillPayment p;
            p.customerSn = "100002";
            p.warehouseSn = "100001";
            p.staffSn = "100002";
            p.account = "现金";
            p.tendered = 50;
            till::postTillSale(d, p, login());
            return;
        } catch (const Refusal&) {
            d.discard();
        }
    }
}

void windowSale() {
    for (int attempt = 0;; ++attempt) {
        ASSERT_LT(attempt, 100);
        DocumentDraft d = DocumentDraft::create(*docKindByPrefix("XS"), Clock::today(), login().operatorName);
        try {
            QThread::msleep(1);
            DraftLine l;
            l.goodsSn = "10000002";
            l.price = 50;
            l.quantity = 1;
            d.add(l);
            SaleHeader s;
            s.customerSn = "100002";
            s.warehouseSn = "100001";
            s.staffSn = "100002";
            s.date = "2026-05-20";
            s.received = 50;
            s.account = "现金";
            postSale(d, s, login());
            return;
        } catch (const Refusal&) {
            d.discard();
        }
    }
}

}  // namespace

// Run only as a child of the test below (JXC_CHILD_HOME names the shop's home folder).
TEST(TillByAnotherProgram, DISABLED_Sells) {
    if (test::enterShopAsChild(kNow).isEmpty()) GTEST_SKIP();
    const bool till = qEnvironmentVariable("JXC_CHILD_KIND") == "till";
    for (int i = 0; i < kSalesEach; ++i) {
        if (till)
            tillSale();
        else
            windowSale();
    }
    Db::closeDatabase();
}

// Run only as a child of the last-unit test below: a till with the last mouse on its sale pays for
// it once the other till has it on its sale too, and notes whether it sold or was refused.
TEST(TillByAnotherProgram, DISABLED_SellsTheLastUnit) {
    const QString home = test::enterShopAsChild(kNow);
    if (home.isEmpty()) GTEST_SKIP();
    ASSERT_TRUE(till::stockTestApplies(login()));
    const QString me = QString::number(QCoreApplication::applicationPid());
    auto note = [&](const QString& name) {
        QFile f(home + "/" + name + "-" + me);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    DocumentDraft d = till::startSale(login().operatorName, Clock::today());
    till::addGoods(d, "10000002", 1, "100001");
    note("line");
    for (int i = 0; i < 6000 && QDir(home).entryList({"line-*"}).size() < 2; ++i) QThread::msleep(10);
    ASSERT_EQ(QDir(home).entryList({"line-*"}).size(), 2);
    till::TillPayment p;
    p.customerSn = "100002";
    p.warehouseSn = "100001";
    p.staffSn = "100002";
    p.account = "现金";
    p.tendered = 50;
    try {
        till::postTillSale(d, p, login());
        note("sold");
    } catch (const Refusal& r) {
        EXPECT_EQ(r.text(), "库存为0或销售数量大于库存，不能销售！");
        note("refused");
        d.discard();
    }
    Db::closeDatabase();
}

TEST_F(TillTwoPrograms, TwoTillsSellingTheLastUnitWithoutStockForbiddenSellItOnce) {
    Clock::setFixed(kNow);
    const test::SampleShop shop = test::buildSampleShop();
    test::putStock(shop.goodsMouse, shop.mainWarehouse, 1, 30);
    // 库存为零时允许采购退货、销售 off.
    execSQL("update jxc_xtcs set cs_kc=0");

    ASSERT_NO_FATAL_FAILURE(
        test::runChildPrograms(home(), "TillByAnotherProgram.DISABLED_SellsTheLastUnit",
                               {{{"JXC_CHILD_OPERATOR", "收银甲"}}, {{"JXC_CHILD_OPERATOR", "收银乙"}}}));

    EXPECT_EQ(QDir(home()).entryList({"sold-*"}).size(), 1);
    EXPECT_EQ(QDir(home()).entryList({"refused-*"}).size(), 1);
    EXPECT_EQ(rowCount("jxc_lsxsd"), 1);
    EXPECT_EQ(rowCount("jxc_posxsd"), 1);
    EXPECT_EQ(rowCount("jxc_lsxssp"), 1);
    EXPECT_EQ(rowCount("jxc_goodslist", "gl_flag='xs'"), 1);
    EXPECT_EQ(getFieldValue("select kc_sl||'/'||kc_xssl from jxc_kcsp where g_sn=? and ck_sn=?",
                            {shop.goodsMouse, shop.mainWarehouse}),
              "0/1");
    EXPECT_EQ(getFieldValue("select g_kc from jxc_goods where g_sn=?", {shop.goodsMouse}), "0");
    EXPECT_EQ(getFieldValue("select yh_zje from jxc_yhzh where yh_name='现金'"), "50");
    EXPECT_EQ(rowCount("jxc_draft"), 0);
}

TEST_F(TillTwoPrograms, TwoTillsAndASalesWindowSellingAtOnceDuplicateNothing) {
    Clock::setFixed(kNow);
    const test::SampleShop shop = test::buildSampleShop();
    test::putStock(shop.goodsMouse, shop.mainWarehouse, 100, 30);

    ASSERT_NO_FATAL_FAILURE(test::runChildPrograms(home(), "TillByAnotherProgram.DISABLED_Sells",
                                                   {{{"JXC_CHILD_OPERATOR", "收银甲"}, {"JXC_CHILD_KIND", "till"}},
                                                    {{"JXC_CHILD_OPERATOR", "收银乙"}, {"JXC_CHILD_KIND", "till"}},
                                                    {{"JXC_CHILD_OPERATOR", "开单丙"}, {"JXC_CHILD_KIND", "sale"}}}));

    const int n = 3 * kSalesEach;
    EXPECT_EQ(rowCount("jxc_lsxsd"), n);
    EXPECT_EQ(getFieldValue("select count(distinct gl_djh) from jxc_lsxsd").toInt(), n);
    EXPECT_EQ(rowCount("jxc_posxsd"), 2 * kSalesEach);
    EXPECT_EQ(rowCount("jxc_posxsd", "gl_djh not in (select gl_djh from jxc_lsxsd)"), 0);
    EXPECT_EQ(rowCount("jxc_lsxssp", "gl_djh not in (select gl_djh from jxc_lsxsd)"), 0);
    EXPECT_EQ(rowCount("jxc_lsxssp"), n);
    EXPECT_EQ(rowCount("jxc_goodslist", "gl_flag='xs'"), n);
    EXPECT_EQ(getFieldValue("select kc_sl||'/'||kc_xssl from jxc_kcsp where g_sn=? and ck_sn=?",
                            {shop.goodsMouse, shop.mainWarehouse}),
              QString::number(100 - n) + "/" + QString::number(n));
    EXPECT_EQ(getFieldValue("select g_kc from jxc_goods where g_sn=?", {shop.goodsMouse}), QString::number(100 - n));
    EXPECT_EQ(getFieldValue("select yh_zje from jxc_yhzh where yh_name='现金'"), QString::number(50 * n));
    EXPECT_TRUE(moneyEqual(toNumber(getFieldValue("select sum(xj_je) from jxc_xjyh where xj_kmmc='现金'")), 50.0 * n));
    EXPECT_EQ(getFieldValue("select u_xspl from jxc_user where u_sn='100002'"), QString::number(n));
    EXPECT_EQ(getFieldValue("select yy_xssl from jxc_tempyyfx where yy_rq='2026-05-20'"), QString::number(n));
    EXPECT_EQ(rowCount("jxc_draft"), 0);
}

namespace {

till::TillPayment cashPayment(const QString& goodsDue) {
    till::TillPayment p;
    p.customerSn = "100002";
    p.warehouseSn = "100001";
    p.staffSn = "100002";
    p.account = "现金";
    p.tendered = goodsDue.toDouble();
    return p;
}

}  // namespace

// Run only as a child: opens a till sale with two lines and waits to be killed.
TEST(TillByAnotherProgram, DISABLED_LeavesASaleOpenAndIsKilled) {
    const QString home = test::enterShopAsChild(kNow);
    if (home.isEmpty()) GTEST_SKIP();
    DocumentDraft d = till::startSale(login().operatorName, Clock::today());
    till::addGoods(d, qEnvironmentVariable("JXC_CHILD_GOODS"), 2);
    till::addGoods(d, qEnvironmentVariable("JXC_CHILD_GOODS2"), 1);
    test::tellReadyAndWaitToBeKilled(home, (d.number() + "\n" + session::current()).toUtf8());
}

// Run only as a child: starts as a program does, and the cashier's till takes the sale back and pays it.
TEST(TillByAnotherProgram, DISABLED_StartsAndPaysTheSaleLeftOpen) {
    if (test::enterShopAsChild(kNow).isEmpty()) GTEST_SKIP();
    session::removeDeadSessionFiles();
    releaseEmptyDeadDrafts();
    DocumentDraft d = till::startSale(login().operatorName, Clock::today());
    ASSERT_EQ(d.number(), qEnvironmentVariable("JXC_CHILD_NUMBER"));
    ASSERT_EQ(d.lineCount(), 2);
    till::postTillSale(d, cashPayment(QString::number(till::saleTotal(d))), login());
    Db::closeDatabase();
}

TEST_F(TillTwoPrograms, ASaleOpenInAKilledTillComesBackToItsCashierOnlyWithItsNumber) {
    Clock::setFixed(kNow);
    const test::SampleShop shop = test::buildSampleShop();
    for (const QString& g : {shop.goodsMouse, shop.goodsMemory}) test::putStock(g, shop.mainWarehouse, 100, 30);
    const QStringList facts =
        QString::fromUtf8(test::killChildWhenReady(home(), "TillByAnotherProgram.DISABLED_LeavesASaleOpenAndIsKilled",
                                                   {{"JXC_CHILD_OPERATOR", "收银甲"},
                                                    {"JXC_CHILD_GOODS", shop.goodsMouse},
                                                    {"JXC_CHILD_GOODS2", shop.goodsMemory}}))
            .split('\n');
    ASSERT_EQ(facts.size(), 2);
    const QString number = facts[0], session = facts[1];
    EXPECT_FALSE(session::isAlive(session));

    // A start and another cashier's till: the sale stays apart, its number is never drawn again.
    EXPECT_EQ(releaseEmptyDeadDrafts(), 0);
    DocumentDraft other = till::startSale("收银乙", Clock::today());
    EXPECT_NE(other.number(), number);
    EXPECT_EQ(other.lineCount(), 0);
    till::addGoods(other, shop.goodsMouse, 5);
    DocumentDraft window = DocumentDraft::create(*docKindByPrefix("XS"), Clock::today(), "收银乙");
    EXPECT_NE(window.number(), number);
    EXPECT_EQ(rowCount("jxc_lsxssp", "gl_djh=? and a_name='收银甲'", {number}), 2);
    EXPECT_EQ(rowCount("jxc_lsxssp", "gl_djh=?", {other.number()}), 1);
    till::postTillSale(other, cashPayment("1000"), login());

    // The cashier starts a program again: the till gets the sale back with its number and pays it.
    ASSERT_NO_FATAL_FAILURE(test::runChildPrograms(home(), "TillByAnotherProgram.DISABLED_StartsAndPaysTheSaleLeftOpen",
                                                   {{{"JXC_CHILD_OPERATOR", "收银甲"}, {"JXC_CHILD_NUMBER", number}}}));
    EXPECT_EQ(getFieldValue("select a_name from jxc_posxsd where gl_djh=?", {number}), "收银甲");
    EXPECT_EQ(getFieldValue("select group_concat(g_sn||'/'||ls_sl) from (select g_sn,ls_sl from jxc_lsxssp where "
                            "gl_djh=? order by g_sn)",
                            {number}),
              QStringList({shop.goodsMemory + "/1", shop.goodsMouse + "/2"}).join(','));
    EXPECT_EQ(
        getFieldValue("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {shop.goodsMouse, shop.mainWarehouse}),
        "93");
    EXPECT_EQ(getFieldValue("select count(distinct gl_djh) from jxc_lsxsd").toInt(), 2);
    EXPECT_EQ(getFieldValue("select group_concat(dr_djh) from jxc_draft"), window.number());
}

// Run only as a child of HeldTillSales.TheListRecallsAndDeletesTheHeldSaleItsRowShows: another till
// deletes the held sale JXC_CHILD_NUMBER and holds a new sale of two mice under its number.
TEST(HeldTillSaleDrawnAgain, DISABLED_ByANewHeldSale) {
    if (test::enterShopAsChild(kNow).isEmpty()) GTEST_SKIP();
    const QString number = qEnvironmentVariable("JXC_CHILD_NUMBER");
    till::deleteHeldSale(number);
    DocumentDraft d = till::startSale(login().operatorName, Clock::today());
    ASSERT_EQ(d.number(), number);
    till::addGoods(d, "10000002", 2);
    till::holdSale(d, {"100002", "100001", "100002", "现金", "另一单", ""}, 100, login());
    Db::closeDatabase();
}

namespace {

class HeldTillSales : public test::TillWindowFixture {};

}  // namespace

// 解挂 and 删除 on the held sales start from the held sale the row shows: while the list shows it,
// another till deletes it and holds a new sale under its number. Neither takes the new sale into this
// till nor deletes it, and 解挂 says no success: refused as for a held sale that no longer exists, the
// list stays open, read again. Recalled then, the new sale comes whole into the till.
TEST_F(HeldTillSales, TheListRecallsAndDeletesTheHeldSaleItsRowShows) {
    // The till holds the first number; a held sale of one memory module takes the next.
    DocumentDraft d = till::startSale("admin", Clock::today());
    const QString number = d.number();
    till::addGoods(d, shop.goodsMemory, 1);
    till::holdSale(d, {shop.customer, shop.mainWarehouse, shop.staff, "现金", "", ""}, 200, login());
    const QString tillNumber = w->gldjh->text();
    // The till's own sale has its header kept: nothing of the till waits to be written inside the
    // steps, whose tables are compared.
    ASSERT_TRUE(w->sale().header());
    w->posJG();
    auto* held = WindowRegistry::windowAs<HeldSalesWindow>("TF_Posxs_Jg");
    ASSERT_TRUE(held && held->isVisible());
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"解挂", [&] { held->recallCurrent(); }},
        {"删除",
         [&] {
             messages->yes();
             held->deleteCurrent();
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_EQ(held->cxGridView->rowCount(), 1);
        held->cxGridView->setCurrentRow(0);
        ASSERT_NO_FATAL_FAILURE(
            test::runChildPrograms(home(), "HeldTillSaleDrawnAgain.DISABLED_ByANewHeldSale",
                                   {{{"JXC_CHILD_OPERATOR", "admin"}, {"JXC_CHILD_NUMBER", number}}}));
        ASSERT_EQ(value("select group_concat(g_sn||'/'||pos_sl) from jxc_posxssp where gl_djh=?", {number}),
                  "10000002/2");
        const QStringList heldAgain = test::tableContents(test::kTillTables);
        messages->clear();
        step.act();
        EXPECT_EQ(messages->texts().filter("成功"), QStringList());
        EXPECT_EQ(messages->lastText(), "该挂单已不存在！");
        EXPECT_EQ(test::tableContents(test::kTillTables), heldAgain);
        EXPECT_EQ(w->gldjh->text(), tillNumber);
        EXPECT_EQ(w->cxGrid2View->rowCount(), 0);
        // Left open and read again: the row shows the held sale under the number now.
        EXPECT_TRUE(held->isVisible());
        ASSERT_EQ(held->cxGridDetail->rowCount(), 1);
        EXPECT_EQ(held->cxGridDetail->text(0, "g_sn"), "10000002");
    }

    held->cxGridView->setCurrentRow(0);
    messages->clear();
    held->recallCurrent();
    EXPECT_EQ(messages->lastText(), "解挂成功！");
    EXPECT_FALSE(held->isVisible());
    EXPECT_EQ(w->gldjh->text(), number);
    ASSERT_EQ(w->cxGrid2View->rowCount(), 1);
    EXPECT_EQ(value("select group_concat(g_sn||'/'||ls_sl) from jxc_lsxssp where gl_djh=?", {number}), "10000002/2");
    EXPECT_EQ(rowCount("jxc_posxsd", "gl_djh=?", {number}), 0);
}

// Two programs saving repair orders on one database at once, as two real processes: this test
// program starts itself twice with the hidden case below, which enters and saves orders as the
// repair order window does (a draft per order, its part lines, the posting).

#include "common/ChildPrograms.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/sales/RepairPosting.h"

#include <QThread>

using namespace jxc;

namespace {

const QDateTime kNow(QDate(2026, 5, 20), QTime(10, 30, 0));
constexpr int kOrdersEach = 15;

class RepairTwoPrograms : public test::DbTest {};

}  // namespace

// Run only as a child of the test below (JXC_CHILD_HOME names the shop's home folder).
TEST(RepairsByAnotherProgram, DISABLED_SaveOrders) {
    if (test::enterShopAsChild(kNow).isEmpty()) GTEST_SKIP();
    const test::SampleShop shop;
    const QString me = login().operatorName;
    for (int i = 0; i < kOrdersEach; ++i) {
        // The window draws its number when it opens; the parts come later, one to three of them,
        // each marked with the order it belongs to.
        DocumentDraft draft = DocumentDraft::create(*docKindByPrefix("WX"), Clock::today(), me);
        const QString mark = me + "-" + QString::number(i);
        for (int k = 0; k <= i % 3; ++k) {
            QThread::msleep(1);
            DraftLine l;
            l.goodsSn = k % 2 ? shop.goodsMouse : shop.goodsMemory;
            l.price = 10;
            l.quantity = 1;
            l.serials = mark;
            draft.add(l);
        }
        const RepairOrder order{shop.customer, shop.staff, 5, mark};
        ASSERT_NO_THROW(postRepairOrder(draft, order, login())) << mark.toStdString();
    }
    Db::closeDatabase();
}

// Run only as a child of RepairWindows.TheListDeletesTheOrderItsRowShows: another program deletes
// the order JXC_CHILD_NUMBER, and a new order of one memory module at 200 with a labour fee of 30
// draws its number again.
TEST(RepairNumberDrawnAgain, DISABLED_ByANewOrder) {
    if (test::enterShopAsChild(kNow).isEmpty()) GTEST_SKIP();
    const test::SampleShop shop;
    const QString number = qEnvironmentVariable("JXC_CHILD_NUMBER");
    deleteRepairOrder(number, login());
    DocumentDraft draft = DocumentDraft::create(*docKindByPrefix("WX"), Clock::today(), login().operatorName);
    ASSERT_EQ(draft.number(), number);
    DraftLine l;
    l.goodsSn = shop.goodsMemory;
    l.price = 200;
    l.quantity = 1;
    draft.add(l);
    postRepairOrder(draft, RepairOrder{shop.customer, shop.staff, 30, QStringLiteral("另一张")}, login());
    Db::closeDatabase();
}

TEST_F(RepairTwoPrograms, SavingOrdersAtOnceGivesEachItsOwnNumberAndParts) {
    Clock::setFixed(kNow);
    const test::SampleShop shop = test::buildSampleShop();
    test::putStockRow(shop.goodsMemory, shop.partsWarehouse, 1000, 150);
    test::putStockRow(shop.goodsMouse, shop.partsWarehouse, 1000, 30);
    execSQL("update jxc_yhzh set yh_zje=0 where yh_name='现金'");

    ASSERT_NO_FATAL_FAILURE(test::runChildPrograms(home(), "RepairsByAnotherProgram.DISABLED_SaveOrders",
                                                   {{{"JXC_CHILD_OPERATOR", "甲"}}, {{"JXC_CHILD_OPERATOR", "乙"}}}));

    const int orders = 2 * kOrdersEach;
    int lines = 0;
    for (int i = 0; i < kOrdersEach; ++i) lines += 2 * (i % 3 + 1);
    EXPECT_EQ(rowCount("jxc_wxd"), orders);
    EXPECT_EQ(getFieldValue("select count(distinct gl_djh) from jxc_wxd").toInt(), orders);
    EXPECT_EQ(getFieldValue("select count(distinct wx_note) from jxc_wxd").toInt(), orders);
    // Every order holds exactly the parts entered for it: each line is marked with its order, and
    // each order has as many as were entered for it.
    EXPECT_EQ(rowCount("jxc_wxsp"), lines);
    EXPECT_EQ(rowCount("jxc_wxsp", "gl_djh not in (select gl_djh from jxc_wxd)"), 0);
    EXPECT_EQ(getFieldValue("select count(*) from jxc_wxsp a join jxc_wxd b on a.gl_djh=b.gl_djh "
                            "where a.g_xlh<>b.wx_note or a.a_name<>b.a_name")
                  .toInt(),
              0);
    const Rows perOrder = openSelect(
        "select b.wx_note,b.wx_pjfy,count(a.id) as n from jxc_wxd b left join jxc_wxsp a on a.gl_djh=b.gl_djh "
        "group by b.gl_djh");
    ASSERT_EQ(perOrder.count(), orders);
    for (int r = 0; r < perOrder.count(); ++r) {
        const QString mark = perOrder.text(r, "wx_note");
        SCOPED_TRACE(mark.toStdString());
        const int entered = mark.section('-', 1).toInt() % 3 + 1;
        EXPECT_EQ(perOrder.value(r, "n").toInt(), entered);
        EXPECT_EQ(perOrder.number(r, "wx_pjfy"), 10.0 * entered);
    }
    EXPECT_EQ(rowCount("jxc_draft"), 0);
    EXPECT_EQ(rowCount("jxc_goodslist", "gl_flag='xs'"), lines);
    const int memory = getFieldValue("select count(*) from jxc_wxsp where g_sn=?", {shop.goodsMemory}).toInt();
    EXPECT_EQ(
        getFieldValue("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {shop.goodsMemory, shop.partsWarehouse}),
        QString::number(1000 - memory));
    EXPECT_EQ(
        getFieldValue("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {shop.goodsMouse, shop.partsWarehouse}),
        QString::number(1000 - (lines - memory)));
    EXPECT_EQ(getFieldValue("select yh_zje from jxc_yhzh where yh_name='现金'"),
              QString::number(10 * lines + 5 * orders));
}

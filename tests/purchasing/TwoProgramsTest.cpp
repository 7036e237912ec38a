// Two programs saving receipts on one database at once, as two real processes: this test program
// starts itself twice with the hidden case below, which saves receipts as the receipt window does
// (a draft per receipt, its lines, the posting).

#include "common/ChildPrograms.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/Refusal.h"
#include "datalayer/Schema.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/purchasing/PurchaseReturnPosting.h"
#include "engine/purchasing/ReceiptPosting.h"

#include <QThread>

using namespace jxc;

namespace {

const QDateTime kNow(QDate(2026, 5, 20), QTime(10, 30, 0));
constexpr int kReceiptsEach = 20;

class TwoPrograms : public test::DbTest {};

}  // namespace

// Run only as a child of the test below (JXC_CHILD_HOME names the shop's home folder).
TEST(ReceiptByAnotherProgram, DISABLED_SavesReceipts) {
    if (test::enterShopAsChild(kNow).isEmpty()) GTEST_SKIP();
    int refusedNumbers = 0;
    const DocKind& kind = *docKindByPrefix("CJ");
    DraftLine line;
    line.goodsSn = "G1";
    line.price = 10;
    line.quantity = 2;
    for (int i = 0; i < kReceiptsEach; ++i) {
        // The window starts its draft when it opens and the lines come later.
        DocumentDraft draft = DocumentDraft::create(kind, Clock::today(), login().operatorName);
        QThread::msleep(2);
        draft.add(line);
        Receipt r;
        r.supplierSn = "100002";
        r.warehouseSn = "100001";
        r.staffSn = "100002";
        r.date = "2026-05-20";
        r.paid = 15;
        r.account = "现金";
        for (int attempt = 0;; ++attempt) {
            ASSERT_LT(attempt, 100);
            try {
                postReceipt(draft, r, login());
                break;
            } catch (const Refusal&) {
                // The other program saved this number first: a new draft, the lines go with it.
                ++refusedNumbers;
                DocumentDraft next = DocumentDraft::create(kind, Clock::today(), login().operatorName);
                next.add(line);
                draft.discard();
                draft = next;
            }
        }
    }
    std::printf("numbers refused: %d\n", refusedNumbers);
    Db::closeDatabase();
}

// Run only as a child of the test below: receipts of 2 and returns of 1 in turn, each program at
// prices of its own (JXC_CHILD_PRICE), so that the last purchase each keeps names who set it.
TEST(PurchasesByAnotherProgram, DISABLED_SavesReceiptsAndReturns) {
    if (test::enterShopAsChild(kNow).isEmpty()) GTEST_SKIP();
    const double price = qEnvironmentVariable("JXC_CHILD_PRICE").toDouble();
    for (int i = 0; i < kReceiptsEach; ++i) {
        const bool receipt = i % 2 == 0;
        DraftLine line;
        line.goodsSn = "G1";
        line.price = receipt ? price : price - 1;
        line.quantity = receipt ? 2 : 1;
        for (int attempt = 0;; ++attempt) {
            ASSERT_LT(attempt, 100);
            DocumentDraft draft =
                DocumentDraft::create(*docKindByPrefix(receipt ? "CJ" : "CT"), Clock::today(), login().operatorName);
            draft.add(line);
            try {
                // Both headers name the same supplier, warehouse, staff, date and account.
                const auto header = [](auto r) {
                    r.supplierSn = "100002";
                    r.warehouseSn = "100001";
                    r.staffSn = "100002";
                    r.date = "2026-05-20";
                    r.account = "现金";
                    return r;
                };
                if (receipt)
                    postReceipt(draft, header(Receipt{}), login());
                else
                    postPurchaseReturn(draft, header(PurchaseReturn{}), login());
                break;
            } catch (const Refusal&) {
                draft.discard();  // the other program saved this number first
            }
        }
    }
    Db::closeDatabase();
}

TEST_F(TwoPrograms, SavingReceiptsAtOnceLosesAndDuplicatesNothing) {
    Clock::setFixed(kNow);
    execSQL(
        "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jj,g_kc,g_pjjj,g_scjj,g_cgpl,g_xspl,g_jy,ghs_sn) "
        "values ('G1','金士顿内存','JSDNC','条',10,0,0,0,0,0,0,'100002')");
    execSQL(
        "insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lwje,ghs_default,ghs_pl,ghs_forbid,ghs_lwje2) "
        "values ('100002','华强电子','HQDZ',0,0,0,0,0)");
    execSQL(
        "insert into jxc_user (u_sn,u_name,u_jm,u_cgpl,u_xspl,u_cg,u_xs,u_kc) values ('100002','张三','ZS',0,0,1,1,1)");
    execSQL("update jxc_yhzh set yh_zje=10000 where yh_name='现金'");

    ASSERT_NO_FATAL_FAILURE(test::runChildPrograms(home(), "ReceiptByAnotherProgram.DISABLED_SavesReceipts",
                                                   {{{"JXC_CHILD_OPERATOR", "甲"}}, {{"JXC_CHILD_OPERATOR", "乙"}}}));

    const int n = 2 * kReceiptsEach;
    EXPECT_EQ(rowCount("jxc_jhd"), n);
    EXPECT_EQ(getFieldValue("select count(distinct j_sn) from jxc_jhd").toInt(), n);
    EXPECT_EQ(rowCount("jxc_jhsp"), n);
    EXPECT_EQ(rowCount("jxc_jhsp", "j_sn not in (select j_sn from jxc_jhd)"), 0);
    EXPECT_EQ(rowCount("jxc_goodslist", "gl_flag='cj'"), n);
    EXPECT_EQ(getFieldValue("select kc_sl||'/'||kc_cbj from jxc_kcsp where g_sn='G1' and ck_sn='100001'"),
              QString::number(2 * n) + "/10");
    EXPECT_EQ(getFieldValue("select g_kc from jxc_goods where g_sn='G1'"), QString::number(2 * n));
    EXPECT_EQ(getFieldValue("select yh_zje from jxc_yhzh where yh_name='现金'"), QString::number(10000 - 15 * n));
    EXPECT_TRUE(moneyEqual(toNumber(getFieldValue("select sum(xj_je) from jxc_xjyh where xj_kmmc='现金'")), -15.0 * n));
    EXPECT_EQ(getFieldValue("select ghs_lwje from jxc_ghsxx where ghs_sn='100002'"), QString::number(-5 * n));
    EXPECT_EQ(getFieldValue("select u_cgpl from jxc_user where u_sn='100002'"), QString::number(n));
    EXPECT_EQ(getFieldValue("select yy_cgsl from jxc_tempyyfx where yy_rq='2026-05-20'"), QString::number(2 * n));
}

// Two programs saving receipts and purchase returns at once: the first ledger row of each keeps the
// last purchase price and supplier as the posting before it in the ledger left them, whichever
// program wrote it.
TEST_F(TwoPrograms, EachPurchaseKeepsTheLastPurchaseThePostingBeforeItLeft) {
    Clock::setFixed(kNow);
    execSQL(
        "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jj,g_kc,g_pjjj,g_scjj,g_cgpl,g_xspl,g_jy,ghs_sn) "
        "values ('G1','金士顿内存','JSDNC','条',10,0,0,7,0,0,0,'100002')");
    execSQL(
        "insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lwje,ghs_default,ghs_pl,ghs_forbid,ghs_lwje2) "
        "values ('100002','华强电子','HQDZ',0,0,0,0,0)");
    execSQL(
        "insert into jxc_user (u_sn,u_name,u_jm,u_cgpl,u_xspl,u_cg,u_xs,u_kc) values ('100002','张三','ZS',0,0,1,1,1)");

    ASSERT_NO_FATAL_FAILURE(test::runChildPrograms(home(), "PurchasesByAnotherProgram.DISABLED_SavesReceiptsAndReturns",
                                                   {{{"JXC_CHILD_OPERATOR", "甲"}, {"JXC_CHILD_PRICE", "20"}},
                                                    {{"JXC_CHILD_OPERATOR", "乙"}, {"JXC_CHILD_PRICE", "30"}}}));

    const Rows rows = openSelect("select gl_flag,gl_dj,gl_scjj,gl_scghs from jxc_goodslist order by id");
    ASSERT_EQ(rows.count(), 2 * kReceiptsEach);
    EXPECT_EQ(rowCount("jxc_goodslist", "gl_flag='ct'"), kReceiptsEach);
    QString before = "7";
    for (int i = 0; i < rows.count(); ++i) {
        EXPECT_EQ(rows.text(i, "gl_scjj"), before) << i;
        EXPECT_EQ(rows.text(i, "gl_scghs"), "100002") << i;
        before = rows.text(i, "gl_dj");
    }
    EXPECT_EQ(getFieldValue("select g_scjj from jxc_goods where g_sn='G1'"), before);
    EXPECT_EQ(getFieldValue("select kc_sl from jxc_kcsp where g_sn='G1' and ck_sn='100001'"),
              QString::number(kReceiptsEach));
}

// Two programs deleting the same documents at once, as two real processes: this test program starts
// itself twice with the hidden case below. Each document goes once, and what its deletion takes
// back (stock, batches, balances, cash, statistics) is taken back once; the receipts, each at its
// own price, go in whatever order the two programs meet them, and the costs end where they began,
// the stock row the first receipt into the parts warehouse made gone with them.

#include "accounts/AccountsFixture.h"
#include "common/ChildPrograms.h"
#include "common/Drafts.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/JobSteps.h"
#include "datalayer/LoginState.h"
#include "datalayer/Refusal.h"
#include "engine/accounts/Deletions.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/purchasing/ContractService.h"
#include "engine/purchasing/ReceiptPosting.h"
#include "engine/sales/SalePosting.h"

#include <QFile>
#include <QThread>

#include <cstdio>

using namespace jxc;

namespace {

const QDateTime kNow(QDate(2026, 5, 20), QTime(10, 30, 0));
// The first ten into the main warehouse, the rest into the parts warehouse, which has no row of the
// goods until the first of them makes it.
constexpr int kReceipts = 14;
constexpr int kIntoMain = 10;

QString receiptNumber(int i) { return QStringLiteral("CJ26052001%1").arg(i + 1, 4, 10, QLatin1Char('0')); }

class DeletionsAtOnce : public test::AccountsTest {};

}  // namespace

// Run only as a child of the test below (JXC_CHILD_HOME names the shop's home folder).
TEST(DeletionByAnotherProgram, DISABLED_DeletesTheReceipts) {
    if (test::enterShopAsChild(kNow).isEmpty()) GTEST_SKIP();
    int deleted = 0;
    // 甲 goes from the oldest, 乙 from the newest: the receipts go in a mixed order.
    const bool fromNewest = login().operatorName == QStringLiteral("乙");
    for (int n = 0; n < kReceipts; ++n) {
        const int i = fromNewest ? kReceipts - 1 - n : n;
        try {
            acct::deleteDocument(receiptNumber(i), "重复录入", login());
            ++deleted;
        } catch (const Refusal& r) {
            // The other program deleted it first.
            EXPECT_EQ(r.text(), QStringLiteral("单据%1已不存在！").arg(receiptNumber(i)));
        }
    }
    std::printf("deleted: %d\n", deleted);
    Db::closeDatabase();
}

TEST_F(DeletionsAtOnce, EachDocumentGoesOnceWithItsStockAndBatches) {
    for (const char* name : {"甲", "乙"})
        execSQL("insert into jxc_admin (a_sn,a_name,r_sn,a_zreoje) values ('1000'||?,?,?,0)",
                {QString::number(rowCount("jxc_admin") + 1), QString::fromUtf8(name), login().operatorRole});
    for (int i = 0; i < 3; ++i)
        execSQL("insert into jxc_tkc (g_sn,t_jhrq,t_ph,t_sl,ck_sn) values (?,'2026-05-01','P1',4,?)",
                {shop.goodsMouse, shop.mainWarehouse});
    const std::string before = bookedState();
    const QString cost =
        value("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?", {shop.goodsMouse, shop.mainWarehouse});
    for (int i = 0; i < kReceipts; ++i)
        receipt(receiptNumber(i), {{shop.goodsMouse, 31.0 + i, 1}}, 30, "qk", "2026-05-20",
                i < kIntoMain ? shop.mainWarehouse : shop.partsWarehouse);
    EXPECT_NE(value("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?", {shop.goodsMouse, shop.mainWarehouse}),
              cost);

    ASSERT_NO_FATAL_FAILURE(test::runChildPrograms(home(), "DeletionByAnotherProgram.DISABLED_DeletesTheReceipts",
                                                   {{{"JXC_CHILD_OPERATOR", "甲"}}, {{"JXC_CHILD_OPERATOR", "乙"}}}));

    EXPECT_EQ(rowCount("jxc_log", "log_note like '删除进货单%' and a_name in ('甲','乙')"), kReceipts);
    // The batches gave up the ten units once, oldest first.
    EXPECT_EQ(value("select group_concat(t_sl,'/') from (select t_sl from jxc_tkc order by id)"), "0/0/2");
    execSQL("update jxc_tkc set t_sl=4");
    expectState(before);
    test::expectPartnerBooksAgree(openings);
}

// Run only as a child of AccountWindowTest.TheDialogDeletesTheDocumentItShows: another program
// deletes the document JXC_CHILD_NUMBER, and a new document of 7 of the goods JXC_CHILD_GOODS at 30
// for the partner JXC_CHILD_PARTNER draws its number again.
TEST(NumberDrawnAgain, DISABLED_ByANewDocument) {
    if (test::enterShopAsChild(kNow).isEmpty()) GTEST_SKIP();
    const QString number = qEnvironmentVariable("JXC_CHILD_NUMBER"),
                  partner = qEnvironmentVariable("JXC_CHILD_PARTNER");
    acct::deleteDocument(number, "重复录入", login());
    DocumentDraft d = DocumentDraft::create(*docKindOfNumber(number), Clock::today(), login().operatorName);
    ASSERT_EQ(d.number(), number);
    d.add(test::draftLine(qEnvironmentVariable("JXC_CHILD_GOODS"), 30, 7));
    const QString warehouse = qEnvironmentVariable("JXC_CHILD_WAREHOUSE"),
                  staff = qEnvironmentVariable("JXC_CHILD_STAFF");
    if (number.startsWith("CJ")) {
        Receipt r;
        r.supplierSn = partner;
        r.warehouseSn = warehouse;
        r.staffSn = staff;
        r.date = "2026-05-20";
        r.paid = 210;
        r.account = "现金";
        postReceipt(d, r, login());
    } else {
        SaleHeader h;
        h.customerSn = partner;
        h.warehouseSn = warehouse;
        h.staffSn = staff;
        h.date = "2026-05-20";
        h.received = 210;
        h.account = "现金";
        postSale(d, h, login());
    }
    Db::closeDatabase();
}

// Run only as a child of AccountWindowTest.TheFileCardDeletesTheContractItsRowShows: another program
// deletes the contract JXC_CHILD_NUMBER of the side JXC_CHILD_SIDE ("gs" the supplier's, else the
// customer's) and adds one named 季度合同 for the partner JXC_CHILD_PARTNER with a file of its own,
// which draws its number again.
TEST(ContractOfAnotherProgram, DISABLED_AddedForThePartner) {
    const QString home = test::enterShopAsChild(kNow);
    if (home.isEmpty()) GTEST_SKIP();
    const ContractSide side =
        qEnvironmentVariable("JXC_CHILD_SIDE") == "gs" ? ContractSide::Supplier : ContractSide::Customer;
    const QString number = qEnvironmentVariable("JXC_CHILD_NUMBER");
    deleteContract(side, number);
    QFile f(home + "/季度.pdf");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("pdf");
    f.close();
    Contract c;
    c.side = side;
    c.partnerSn = qEnvironmentVariable("JXC_CHILD_PARTNER");
    c.name = "季度合同";
    c.sourcePath = f.fileName();
    c.staffSn = "100002";
    c.date = "2026-05-20";
    EXPECT_EQ(addContract(c), number);
    Db::closeDatabase();
}

// Run only as children of the test below. "hold" keeps a write under way until "delete" has stopped
// one deletion of the receipt JXC_CHILD_NUMBER while it waited, and followed the next one's wait.
TEST(DeletionWaitingForAWrite, DISABLED_HoldOrDelete) {
    const QString home = test::enterShopAsChild(kNow);
    if (home.isEmpty()) GTEST_SKIP();
    if (qEnvironmentVariable("JXC_CHILD_CASE") == "hold") {
        test::holdAWrite(home,
                         "insert into jxc_log (log_time,a_name,log_note) values ('2026-05-20 10:30:00','甲','占用')");
        return;
    }
    const QString number = qEnvironmentVariable("JXC_CHILD_NUMBER");
    ASSERT_TRUE(test::waitForTheHold(home));
    const acct::DeletionFacts facts = acct::checkDeletable(number, login());
    for (const bool goOn : {false, true}) {
        SCOPED_TRACE(goOn ? "waited for" : "取消");
        int followed = 0;
        bool stepped = false;  // the deletion's steps come once it holds the lock
        try {
            acct::deleteDocument(facts, "重复录入", login(), [&](qint64, qint64 total) {
                if (total > 0) stepped = true;
                // The other program finishes its write only once this one has followed its wait.
                if (++followed == 1 && goOn) test::releaseTheHold(home);
                return goOn || followed < 3;
            });
            EXPECT_TRUE(goOn);
        } catch (const JobCancelled&) {
            EXPECT_FALSE(goOn);
            EXPECT_FALSE(stepped);
            EXPECT_EQ(getFieldValue("select count(*) from jxc_jhd where j_sn=?", {number}), "1");
        }
        EXPECT_GE(followed, 1);
    }
    Db::closeDatabase();
}

// A deletion written aside waits for another program's write with its bar: stopped there, it deletes
// nothing; waited for, the receipt goes whole once the other write is done, which stays too.
TEST_F(DeletionsAtOnce, ADeletionFollowsItsWaitForAnotherProgramsWrite) {
    const std::string before = bookedState();
    const QString number = receiptNumber(0);
    receipt(number, {{shop.goodsMouse, 31, 2}, {shop.goodsCase, 50, 1}}, 30, "qk");
    ASSERT_NO_FATAL_FAILURE(test::runChildPrograms(
        home(), "DeletionWaitingForAWrite.DISABLED_HoldOrDelete",
        {{{"JXC_CHILD_CASE", "hold"}},
         {{"JXC_CHILD_CASE", "delete"}, {"JXC_CHILD_OPERATOR", "admin"}, {"JXC_CHILD_NUMBER", number}}}));
    expectState(before);
    EXPECT_EQ(rowCount("jxc_log", "log_note='占用'"), 1);
    EXPECT_EQ(rowCount("jxc_log", "log_note like '删除进货单%'"), 1);
}

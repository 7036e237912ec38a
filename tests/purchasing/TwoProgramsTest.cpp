// Two programs saving receipts on one database at once, as two real processes: this test program
// starts itself twice with the hidden case below, which saves receipts as the receipt window does
// (a draft per receipt, its lines, the posting). And a pending document audited in one program while
// another changes it.

#include "common/ChildPrograms.h"
#include "common/Drafts.h"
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
#include "engine/purchasing/ReceiptQueries.h"
#include "engine/sales/SalePosting.h"
#include "engine/sales/SaleQueries.h"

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

namespace {

class PendingAudit : public test::DbTest {};

// The first (`first`) or last line of pending document `number`.
qint64 pendingLineId(const QString& number, bool first) {
    return getFieldValue(QStringLiteral("select %1(id) from jxc_shsp where gl_djh=?").arg(first ? "min" : "max"),
                         {number})
        .toLongLong();
}

}  // namespace

// Run only as a child of PendingAudit.AnAuditPostsTheDocumentItsDialogShowedOrNothing: another program
// changes pending document JXC_CHILD_NUMBER (a receipt when JXC_CHILD_KIND is CJ, else a sale) as
// its pending list does: JXC_CHILD_CHANGE "quantity" makes its first line 3, "added" adds a mouse,
// "removed" deletes its last line.
TEST(PendingDocumentOfAnotherProgram, DISABLED_Changed) {
    if (test::enterShopAsChild(kNow).isEmpty()) GTEST_SKIP();
    const QString number = qEnvironmentVariable("JXC_CHILD_NUMBER");
    const QString change = qEnvironmentVariable("JXC_CHILD_CHANGE");
    const bool receipt = qEnvironmentVariable("JXC_CHILD_KIND") == "CJ";
    const QString op = login().operatorName;
    if (change == "quantity" && receipt) {
        setPendingReceiptLine(number, pendingLineId(number, true), 500, 3, "");
    } else if (change == "quantity") {
        DraftLine l = editableSaleLine(SaleLinePlace::Pending, pendingLineId(number, true), op);
        l.quantity = 3;
        storeSaleLine(SaleLinePlace::Pending, l.id, op, l);
    } else if (change == "added") {
        stageSaleLine(op, test::draftLine("10000002", 50, 1));
        addStagedLinesToPendingSale(number, op);
    } else if (change == "removed" && receipt) {
        deletePendingReceiptLine(number, pendingLineId(number, false));
    } else if (change == "removed") {
        deletePendingSaleLine(number, pendingLineId(number, false));
    } else {
        FAIL() << change.toStdString();
    }
    Db::closeDatabase();
}

// The audit dialog reads a pending receipt or sale (memory 1 at 500, mice 2 at 50: 600 due, 600 paid);
// another program changes it before 审核通过. The audit of what the dialog showed is refused and
// changes nothing; read again, the document as it is now is audited, whole or not at all, and its
// posting is the changed document's.
TEST_F(PendingAudit, AnAuditPostsTheDocumentItsDialogShowedOrNothing) {
    Clock::setFixed(kNow);
    const test::SampleShop shop = test::buildSampleShop();
    for (const QString& g : {shop.goodsMemory, shop.goodsMouse}) test::putStock(g, shop.mainWarehouse, 20, 30);
    struct Case {
        const char* kind;
        const char* change;
        double due;  // of the document as changed
    };
    const Case cases[] = {
        {"CJ", "quantity", 1600}, {"CJ", "removed", 500}, {"XS", "quantity", 1600},
        {"XS", "added", 650},     {"XS", "removed", 500},
    };
    const QStringList tables{"jxc_shdj", "jxc_shsp",  "jxc_jhd",       "jxc_jhsp",     "jxc_lsxsd", "jxc_lsxssp",
                             "jxc_xjyh", "jxc_yhzh",  "jxc_ghsxx",     "jxc_khxx",     "jxc_ghsfk", "jxc_khfk",
                             "jxc_kcsp", "jxc_goods", "jxc_goodslist", "jxc_tempyyfx", "jxc_kcjs",  "jxc_log"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.change);
        const bool receipt = QLatin1String(c.kind) == QLatin1String("CJ");
        DocumentDraft d = DocumentDraft::create(*docKindByPrefix(c.kind), Clock::today(), login().operatorName);
        const QString number = d.number();
        d.add(test::draftLine(shop.goodsMemory, 500, 1));
        d.add(test::draftLine(shop.goodsMouse, 50, 2));
        if (receipt) {
            Receipt r;
            r.supplierSn = shop.supplier;
            r.warehouseSn = shop.mainWarehouse;
            r.staffSn = shop.staff;
            r.date = "2026-05-20";
            r.account = shop.cashAccount;
            r.paid = 600;
            savePendingReceipt(d, r, login());
        } else {
            SaleHeader h;
            h.customerSn = shop.customer;
            h.warehouseSn = shop.mainWarehouse;
            h.staffSn = shop.staff;
            h.date = "2026-05-20";
            h.account = shop.cashAccount;
            h.received = 600;
            savePendingSale(d, h, login());
        }
        const auto view = [&] { return viewPending(number, receipt ? pendingReceiptHeader : pendingSaleHeader); };
        // 审核通过 of what `shown` showed, paid what it showed as due (debt mode for any difference).
        const auto audit = [&](const PendingView& shown) {
            const qint64 row = shown.header.value(0, "id").toLongLong();
            if (receipt)
                auditPendingReceipt({number, shown.linesTotal, "", "qk", row, shown.version}, login());
            else
                auditPendingSale({number, shown.linesTotal, "", "qk", "", row, shown.version}, login());
        };
        const PendingView shown = view();
        ASSERT_EQ(shown.linesTotal, 600);
        ASSERT_NO_FATAL_FAILURE(test::runChildPrograms(home(), "PendingDocumentOfAnotherProgram.DISABLED_Changed",
                                                       {{{"JXC_CHILD_OPERATOR", "admin"},
                                                         {"JXC_CHILD_NUMBER", number},
                                                         {"JXC_CHILD_KIND", c.kind},
                                                         {"JXC_CHILD_CHANGE", c.change}}}));
        const QStringList changed = test::tableContents(tables);
        EXPECT_EQ(test::refusalText([&] { audit(shown); }), "单据" + number + "已被修改，请重新审核！");
        EXPECT_EQ(test::tableContents(tables), changed);

        const PendingView now = view();
        EXPECT_EQ(now.linesTotal, c.due);
        test::expectWholeOrNothing(tables, [&] { audit(now); });
        EXPECT_EQ(getFieldValue("select sh_djzt from jxc_shdj where gl_djh=?", {number}), "1");
        EXPECT_EQ(toNumber(getFieldValue("select sum(abs(gl_zje)) from jxc_goodslist where gl_djh=?", {number})),
                  c.due);
    }
}

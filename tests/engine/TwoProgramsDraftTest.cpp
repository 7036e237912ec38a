// Drafts of two programs on one database, as real processes: this test program starts itself with
// the hidden cases below. Both programs log in as the same operator, so only the drafts keep their
// lines apart.

#include "common/DbKit.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Refusal.h"
#include "datalayer/Schema.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/documents/ProgramSession.h"
#include "engine/purchasing/ReceiptPosting.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QThread>

#include <memory>

using namespace jxc;

namespace {

const QDateTime kNow(QDate(2026, 5, 20), QTime(10, 30, 0));
constexpr int kReceiptsEach = 15;

// The child's side: the parent's shop, logged in as admin.
void connectToParentShop(const QString& home) {
    qputenv("JXC_HOME", home.toLocal8Bit());
    Clock::setFixed(kNow);
    login().reset();
    installSchemaCreator();
    Db::connectDatabase();
    test::loginAsAdmin();
}

void waitFor(const QString& path) {
    for (int i = 0; i < 3000 && !QFile::exists(path); ++i) QThread::msleep(10);
}

Receipt receipt() {
    Receipt r;
    r.supplierSn = "100001";
    r.warehouseSn = "100001";
    r.staffSn = "100001";
    r.date = "2026-05-20";
    r.paid = 0;
    r.account = "现金";
    return r;
}

DraftLine line(const QString& goods, double quantity) {
    DraftLine l;
    l.goodsSn = goods;
    l.price = 10;
    l.quantity = quantity;
    return l;
}

class TwoProgramsWithDrafts : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Clock::setFixed(kNow);
        for (const char* g : {"G1", "G2"})
            execSQL(
                "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jj,g_kc,g_pjjj,g_scjj,g_cgpl,g_xspl,g_jy,ghs_sn) "
                "values (?,?,'','个',10,0,0,0,0,0,0,'100001')",
                {QString::fromLatin1(g), QStringLiteral("商品") + QLatin1String(g)});
    }
    // Starts this test program as another program running `testCase` on this shop.
    std::unique_ptr<QProcess> start(const QString& testCase, const QString& goods) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("JXC_CHILD_HOME", home());
        env.insert("JXC_CHILD_GOODS", goods);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 {"--gtest_filter=DraftsOfAnotherProgram.DISABLED_" + testCase, "--gtest_also_run_disabled_tests"});
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }
    static void expectPassed(QProcess& p) {
        ASSERT_TRUE(p.waitForFinished(240000));
        const QString out = QString::fromLocal8Bit(p.readAll());
        EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    }
    QString value(const QString& sql, const SqlParams& p = {}) { return getFieldValue(sql, p); }
};

}  // namespace

// Run only as a child: posts receipts of its goods, each from a draft that takes its lines one by
// one while the other program does the same.
TEST(DraftsOfAnotherProgram, DISABLED_PostsReceipts) {
    const QString home = qEnvironmentVariable("JXC_CHILD_HOME");
    if (home.isEmpty()) GTEST_SKIP();
    connectToParentShop(home);
    const QString goods = qEnvironmentVariable("JXC_CHILD_GOODS");
    waitFor(home + "/go");
    const DocKind& kind = *docKindByPrefix("CJ");
    for (int i = 0; i < kReceiptsEach; ++i) {
        DocumentDraft draft = DocumentDraft::create(kind, Clock::today(), login().operatorName);
        for (int n = 1; n <= 1 + i % 3; ++n) {
            draft.add(line(goods, n));
            QThread::msleep(1);
        }
        // Never a number the other program holds: the posting goes through the first time.
        postReceipt(draft, receipt(), login());
    }
    Db::closeDatabase();
}

// Run only as a child: leaves a draft with lines and waits to be killed.
TEST(DraftsOfAnotherProgram, DISABLED_LeavesADraftAndIsKilled) {
    const QString home = qEnvironmentVariable("JXC_CHILD_HOME");
    if (home.isEmpty()) GTEST_SKIP();
    connectToParentShop(home);
    DocumentDraft draft = DocumentDraft::create(*docKindByPrefix("CJ"), Clock::today(), login().operatorName);
    draft.add(line(qEnvironmentVariable("JXC_CHILD_GOODS"), 5));
    draft.add(line(qEnvironmentVariable("JXC_CHILD_GOODS"), 6));
    // Written whole under another name, so the parent never reads half of it.
    QSaveFile ready(home + "/ready");
    ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    ready.write((draft.number() + "\n" + session::current()).toUtf8());
    ASSERT_TRUE(ready.commit());
    for (;;) QThread::msleep(50);
}

TEST_F(TwoProgramsWithDrafts, PostingAtOnceNeverSharesANumberAndTakesOnlyItsOwnLines) {
    const auto first = start("PostsReceipts", "G1");
    const auto second = start("PostsReceipts", "G2");
    QFile go(home() + "/go");
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    expectPassed(*first);
    expectPassed(*second);

    const int receipts = 2 * kReceiptsEach;
    const int linesEach = (kReceiptsEach / 3) * (1 + 2 + 3);
    EXPECT_EQ(rowCount("jxc_jhd"), receipts);
    EXPECT_EQ(value("select count(distinct j_sn) from jxc_jhd").toInt(), receipts);
    // Each receipt holds the goods of one program only, and exactly the lines its program added.
    EXPECT_EQ(value("select count(*) from (select j_sn from jxc_jhsp group by j_sn having count(distinct g_sn)>1)"),
              "0");
    EXPECT_EQ(rowCount("jxc_jhsp", "g_sn='G1'"), linesEach);
    EXPECT_EQ(rowCount("jxc_jhsp", "g_sn='G2'"), linesEach);
    EXPECT_EQ(rowCount("jxc_jhsp", "j_sn not in (select j_sn from jxc_jhd)"), 0);
    EXPECT_EQ(
        value("select count(*) from jxc_jhd h where j_yfje<>(select sum(jh_zje) from jxc_jhsp l where l.j_sn=h.j_sn)"),
        "0");
    EXPECT_EQ(rowCount("jxc_goodslist", "gl_flag='cj'"), 2 * linesEach);
    const QString stockEach = QString::number((kReceiptsEach / 3) * (1 + (1 + 2) + (1 + 2 + 3)));
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn='G1'"), stockEach);
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn='G2'"), stockEach);
    EXPECT_EQ(rowCount("jxc_draft"), 0);
}

TEST_F(TwoProgramsWithDrafts, AKilledProgramsDraftNeverEntersAnothersDocumentAndComesBackToItsOperator) {
    // This program's receipt is open before the other program dies, and another one after.
    DocumentDraft before = DocumentDraft::create(*docKindByPrefix("CJ"), Clock::today(), login().operatorName);
    const auto killed = start("LeavesADraftAndIsKilled", "G2");
    waitFor(home() + "/ready");
    QFile ready(home() + "/ready");
    ASSERT_TRUE(ready.open(QIODevice::ReadOnly));
    const QStringList facts = QString::fromUtf8(ready.readAll()).split('\n');
    ASSERT_EQ(facts.size(), 2);
    const QString number = facts[0], session = facts[1];
    EXPECT_EQ(number, "CJ260520010002");
    EXPECT_TRUE(session::isAlive(session));
    killed->kill();
    ASSERT_TRUE(killed->waitForFinished(10000));
    EXPECT_FALSE(session::isAlive(session));

    // The open receipt posts its own line only; the dead draft stays apart.
    before.add(line("G1", 1));
    postReceipt(before, receipt(), login());
    EXPECT_EQ(value("select group_concat(g_sn||'/'||jh_sl) from jxc_jhsp where j_sn=?", {"CJ260520010001"}), "G1/1");
    EXPECT_EQ(rowCount("jxc_jhsp", "j_sn=?", {number}), 2);

    // The next draft never takes its number nor sees its lines: they wait for their operator.
    DocumentDraft after = DocumentDraft::create(*docKindByPrefix("CJ"), Clock::today(), login().operatorName);
    EXPECT_EQ(after.number(), "CJ260520010003");
    EXPECT_EQ(rowCount("jxc_draft", "dr_session=? and dr_djh=?", {session, number}), 1);
    after.add(line("G1", 3));
    const QString posted = after.number();
    postReceipt(after, receipt(), login());
    EXPECT_EQ(value("select group_concat(g_sn||'/'||jh_sl) from jxc_jhsp where j_sn=?", {posted}), "G1/3");
    EXPECT_EQ(rowCount("jxc_goodslist", "g_sn='G2'"), 0);
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn='G2'"), "0");

    // Another operator is offered nothing and cannot take it.
    EXPECT_TRUE(DocumentDraft::leftBehind(*docKindByPrefix("CJ"), "李四").isEmpty());
    EXPECT_FALSE(test::refusalText([&] { DocumentDraft::takeBack(*docKindByPrefix("CJ"), number, "李四"); }).isEmpty());
    // Its operator gets it back with its number and lines, and posts it.
    const QList<LeftDraft> left = DocumentDraft::leftBehind(*docKindByPrefix("CJ"), login().operatorName);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].number, number);
    DocumentDraft back = DocumentDraft::takeBack(*docKindByPrefix("CJ"), number, login().operatorName);
    EXPECT_EQ(back.number(), number);
    EXPECT_EQ(back.lineCount(), 2);
    postReceipt(back, receipt(), login());
    EXPECT_EQ(value("select group_concat(g_sn||'/'||jh_sl) from jxc_jhsp where j_sn=?", {number}), "G2/5,G2/6");
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn='G2'"), "11");
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn='G1'"), "4");
    EXPECT_EQ(rowCount("jxc_draft"), 0);
}

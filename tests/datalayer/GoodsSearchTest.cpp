// The goods' searched text kept beside jxc_goods (datalayer/GoodsSearch.h): what a search in the
// database finds, how the triggers keep it, and how an older file or a table made again gets it.
// Every DbTest also checks, as it ends, that it agrees with the goods (expectGoodsSearchAgrees).

#include "common/ChildPrograms.h"
#include "common/DbKit.h"
#include "datalayer/Db.h"
#include "datalayer/GoodsSearch.h"
#include "datalayer/Schema.h"
#include "datalayer/TextHelpers.h"
#include "datalayer/WorkAside.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sqlite3.h>

using namespace jxc;

namespace {

class GoodsSearchTest : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Folded here when a test says so, never aside meanwhile.
        goodssearch::stopFolding();
        goodssearch::holdFolding(true);
        for (const auto& [sn, name, jm] : kGoods)
            execSQL("insert into jxc_goods (g_sn,g_name,g_jm,g_jy,g_kc) values (?,?,?,0,0)", {sn, name, jm});
    }
    void TearDown() override {
        goodssearch::holdFolding(false);
        DbTest::TearDown();
    }
    // The codes of the goods the search condition leaves, in code order.
    static QStringList found(const QString& search) {
        QVariantList params;
        const QString where = goodssearch::condition(QStringLiteral("a"), search, &params);
        const Rows r = openSelect("select a.g_sn from jxc_goods a where " + where + " order by a.g_sn", params);
        QStringList codes;
        for (int i = 0; i < r.count(); ++i) codes << r.text(i, 0);
        return codes;
    }
    // The same, each goods' text folded and searched here, as a list filtering in memory does.
    static QStringList foundInMemory(const QString& search) {
        const Rows r = openSelect("select g_sn,g_name,g_jm from jxc_goods order by g_sn");
        QStringList codes;
        for (int i = 0; i < r.count(); ++i) {
            const QString key = r.text(i, 0) + '\n' + r.text(i, 1) + '\n' + r.text(i, 2);
            if (foldForSearch(key).contains(foldForSearch(search))) codes << r.text(i, 0);
        }
        return codes;
    }
    static qint64 idOf(const QString& sn) {
        return test::value("select id from jxc_goods where g_sn=?", {sn}).toLongLong();
    }
    struct Goods {
        QString sn, name, jm;
    };
    const QList<Goods> kGoods{
        {"90000001", "ＬＥＤ显示器", "LEDXSQ"},   {"90000002", "ＳＳＤ固态硬盘", "SSDGTYP"},
        {"90000003", "Ｕ盘 ３２Ｇ", "UP32G"},     {"90000004", "Écran tactile", "ECT"},
        {"90000005", "led lamp 1/2*3?[4]", "LL"}, {"90000006", "百分之百 100%_x", "BFZB"},
    };
};

}  // namespace

TEST_F(GoodsSearchTest, FindsWhatAListFilteringInMemoryFinds) {
    const struct {
        const char* search;
        QStringList codes;
    } cases[] = {
        {"ｌｅｄ", {"90000001", "90000005"}},  // full-width typed: the half-width short code and name too
        {"ＬＥＤ显示", {"90000001"}},
        {"ｓｓｄ", {"90000002"}},
        {"ｕ盘", {"90000003"}},  // two characters: read from the text
        {"u盘", {"90000003"}},
        {"盘", {"90000002", "90000003"}},
        {"３２ｇ", {"90000003"}},
        {"32G", {"90000003"}},
        {"écran", {"90000004"}},
        {"ecran tact", {"90000004"}},
        {"ÉCRAN TACT", {"90000004"}},
        {"led", {"90000001", "90000005"}},
        {"LeD", {"90000001", "90000005"}},
        {"up32", {"90000003"}},
        {"9000000", {"90000001", "90000002", "90000003", "90000004", "90000005", "90000006"}},
        {"2*3?[4", {"90000005"}},  // what a pattern would read as wildcards is taken literally
        {"*3?", {"90000005"}},
        {"%_", {"90000006"}},
        {"0%_x", {"90000006"}},
        {"１/２", {"90000005"}},
        {"xsq\n9", {}},  // never across two fields
        {"lcd", {}},
    };
    // Queued as the goods were inserted (their own columns folded as searched), then folded.
    for (int folded = 0; folded < 2; ++folded) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.search);
            const QString search = QString::fromUtf8(c.search);
            EXPECT_EQ(found(search), c.codes);
            EXPECT_EQ(found(search), foundInMemory(search));
        }
        EXPECT_EQ(goodssearch::foldQueued(), folded ? 0 : kGoods.size());
    }
}

TEST_F(GoodsSearchTest, FollowsTheGoodsSearchedColumnsAndNothingElse) {
    const qint64 led = idOf("90000001");
    // Renamed, recoded, given a new short code: found by the new text only.
    execSQL("update jxc_goods set g_name='ＯＬＥＤ屏' where id=?", {led});
    EXPECT_EQ(found("ｏｌｅｄ"), QStringList{"90000001"});
    EXPECT_EQ(found("显示器"), QStringList{});
    execSQL("update jxc_goods set g_sn='91000001',g_jm='OLEDP' where id=?", {led});
    EXPECT_EQ(found("91000001"), QStringList{"91000001"});
    EXPECT_EQ(found("oledp"), QStringList{"91000001"});
    execSQL("delete from jxc_goods where g_sn='90000002'");
    EXPECT_EQ(found("ssd"), QStringList{});

    // A change of stock, cost, prices or frequencies (every posting makes one) queues nothing.
    goodssearch::foldQueued();
    const qint64 usb = idOf("90000003");
    execSQL("update jxc_goods set g_kc=g_kc+5,g_jj=3,g_sj=4,g_pjjj=2.5,g_cgpl=g_cgpl+1,g_xspl=1,g_cbj=2 where id=?",
            {usb});
    EXPECT_EQ(rowCount("goods_search_queue"), 0);
    execSQL("update jxc_goods set g_name=g_name where id=?", {usb});
    EXPECT_EQ(rowCount("goods_search_queue"), 1);
    EXPECT_EQ(found("３２ｇ"), QStringList{"90000003"});
}

TEST_F(GoodsSearchTest, TextFoldedByAnotherRuleOrTriggersThatFoldedAreMadeAgainOnce) {
    goodssearch::foldQueued();
    const auto reconnectQueues = [this](int expected) {
        Db::connectDatabase();
        EXPECT_EQ(rowCount("goods_search_queue"), expected);
        goodssearch::foldQueued();
    };
    // Another rule's text (the version before this one folded case only).
    execSQL("update goods_search set t=lower(t)");
    execSQL("update goods_search_fold set version=1");
    reconnectQueues(rowCount("jxc_goods"));
    EXPECT_EQ(found("led显示"), QStringList{"90000001"});
    reconnectQueues(0);  // once

    // Triggers of a version that folded as it wrote, with a function only the programs have.
    execSQL("drop trigger goods_search_insert");
    execSQL(
        "create trigger goods_search_insert after insert on jxc_goods begin insert into goods_search(rowid,t) "
        "values(new.id,jxc_fold(new.g_name)); end");
    reconnectQueues(rowCount("jxc_goods"));
    EXPECT_EQ(getFieldValue("select count(*) from sqlite_master where sql like '%jxc_fold%'"), "0");
}

TEST_F(GoodsSearchTest, AnOlderFileAndAGoodsTableMadeAgainGetItFilled) {
    // A file from before it was kept: made and filled as the file opens.
    execSQL("drop table goods_search");
    for (const char* t : {"goods_search_insert", "goods_search_update", "goods_search_delete"})
        execSQL(QStringLiteral("drop trigger ") + t);
    Db::connectDatabase();
    EXPECT_EQ(found("ｌｅｄ显示"), QStringList{"90000001"});
    EXPECT_EQ(rowCount("goods_search"), rowCount("jxc_goods"));

    // One trigger missing (a tool made jxc_goods' triggers again): all of it made again.
    execSQL("drop trigger goods_search_update");
    Db::connectDatabase();
    execSQL("update jxc_goods set g_name='液晶显示器' where g_sn='90000001'");
    EXPECT_EQ(found("液晶"), QStringList{"90000001"});

    // jxc_goods made again from its definition, then the whole reset: it follows the goods.
    createTable("jxc_goods");
    EXPECT_EQ(rowCount("goods_search"), rowCount("jxc_goods"));
    execSQL("insert into jxc_goods (g_sn,g_name,g_jm) values ('90000009','Ｓａｔａ线','SATAX')");
    EXPECT_EQ(found("ｓａｔａ"), QStringList{"90000009"});
    resetAllTables();
    EXPECT_EQ(found("ｓａｔａ"), QStringList{});
}

TEST_F(GoodsSearchTest, MakingItForAnOlderFileAppliesWholeOrNothing) {
    execSQL("drop table goods_search");
    execSQL("drop trigger goods_search_insert");
    test::expectWholeOrNothingSampled(
        {"sqlite_master"}, [] { Db::upgradeSchema(); }, 7);
    EXPECT_EQ(found("écran"), QStringList{"90000004"});
}

namespace {
// Write calls this process has made so far (the kernel's count).
qint64 writeCalls() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("syscw:")) return line.mid(6).trimmed().toLongLong();
    return -1;
}
}  // namespace

// A goods written fires the queue's trigger, so each insert keeps a statement journal. In a long
// transaction (an import, a bulk fill) after one statement whose journal outgrew SQLite's 64 KiB,
// that journal went to a file and every later insert wrote its pages there: 200,000 goods made
// 7 million write calls. Kept in memory, the inserts write nothing until the commit.
TEST_F(GoodsSearchTest, GoodsWrittenInALongTransactionWriteNoJournalOfTheirOwn) {
    if (writeCalls() < 0) GTEST_SKIP() << "no /proc/self/io";
    {
        Transaction t;
        for (int i = 0; i < 3000; ++i)
            execSQL("insert into jxc_goods (g_sn,g_name,g_jm,g_jy,g_kc) values (?,?,?,0,0)",
                    {QString::number(70000000 + i), QString("批量商品%1").arg(i), QString("PLSP%1").arg(i)});
        t.commit();
    }
    Transaction t;
    // One statement whose journal holds far more than 64 KiB: every goods renamed.
    execSQL("update jxc_goods set g_name=g_name||'（新）' where g_sn>='70000000'");
    const qint64 before = writeCalls();
    const int inserts = 500;
    for (int i = 0; i < inserts; ++i)
        execSQL("insert into jxc_goods (g_sn,g_name,g_jm,g_jy,g_kc) values (?,?,?,0,0)",
                {QString::number(80000000 + i), QString("新商品%1").arg(i), QString("XSP%1").arg(i)});
    const qint64 writes = writeCalls() - before;
    t.commit();
    EXPECT_LT(writes, inserts) << "write calls of " << inserts << " goods inserted";
    goodssearch::foldQueued();
    EXPECT_EQ(found("新商品499"), QStringList{"80000499"});
}

// Folded aside on a worker of its own: while another program holds the write lock the fold waits,
// closing the database stops it (the queue kept whole, no goods half folded), and the next start
// folds what is queued aside; a search meanwhile folds more.
TEST_F(GoodsSearchTest, FoldingAsideStopsAsTheDatabaseClosesAndGoesOnAtTheNextStart) {
    const QString path = Db::databasePath();
    const int queued = rowCount("goods_search_queue");
    ASSERT_EQ(queued, kGoods.size());
    goodssearch::holdFolding(false);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "begin immediate", nullptr, nullptr, nullptr), SQLITE_OK);
    // A lock wait far longer than the test: only the stop ends the fold's wait. Should the close wait
    // for it all the same, the other program lets go after a minute, and the test fails.
    Db::setLockWait(3600 * 1000);
    const int waitsBefore = dbi::lockWaitsBegun();
    goodssearch::startFolding(path);
    QElapsedTimer waited;
    waited.start();
    while (dbi::lockWaitsBegun() == waitsBefore && waited.elapsed() < 10000) std::this_thread::yield();
    ASSERT_GT(dbi::lockWaitsBegun(), waitsBefore) << "the fold waits for the other's lock";
    std::mutex m;
    std::condition_variable closed;
    bool returned = false, letGo = false;
    std::thread rescue([&] {
        std::unique_lock<std::mutex> hold(m);
        if (closed.wait_for(hold, std::chrono::seconds(60), [&] { return returned; })) return;
        letGo = true;
        sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
    });
    Db::closeDatabase();  // returns though the fold was waiting for the other's lock
    {
        const std::lock_guard<std::mutex> hold(m);
        returned = true;
    }
    closed.notify_all();
    rescue.join();
    Db::setLockWait(0);
    EXPECT_FALSE(letGo) << "the close waited for the fold's wait for the other's lock";
    if (!letGo) {
        EXPECT_EQ(sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_stmt* count = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(other, "select count(*) from goods_search_queue", -1, &count, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), queued) << "the queue kept whole";
    sqlite3_finalize(count);
    sqlite3_close(other);

    Db::connectDatabase();
    goodssearch::waitForFolding();
    EXPECT_EQ(rowCount("goods_search_queue"), 0);
    EXPECT_EQ(rowCount("goods_search"), rowCount("jxc_goods"));
    execSQL("update jxc_goods set g_name='ＯＬＥＤ屏' where g_sn='90000001'");
    EXPECT_EQ(found("ｏｌｅｄ屏"), QStringList{"90000001"});  // folded aside as it searched
    goodssearch::waitForFolding();
    EXPECT_EQ(rowCount("goods_search_queue"), 0);
    EXPECT_EQ(found("ｏｌｅｄ屏"), QStringList{"90000001"});
}

// A start with nothing queued leaves the folding for later: goods another program queues afterwards
// are folded aside once a search meets them, and found meanwhile.
TEST_F(GoodsSearchTest, AStartWithNothingQueuedFoldsWhatIsQueuedLater) {
    goodssearch::foldQueued();
    ASSERT_EQ(rowCount("goods_search_queue"), 0);
    goodssearch::holdFolding(false);
    Db::connectDatabase();
    goodssearch::waitForFolding();
    sqlite3* other = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(QFile::encodeName(Db::databasePath()).constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "update jxc_goods set g_name='ＯＬＥＤ屏' where g_sn='90000001'", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    ASSERT_EQ(rowCount("goods_search_queue"), 1);
    EXPECT_EQ(found("ｏｌｅｄ屏"), QStringList{"90000001"});
    goodssearch::waitForFolding();
    EXPECT_EQ(rowCount("goods_search_queue"), 0);
    EXPECT_EQ(found("ｏｌｅｄ屏"), QStringList{"90000001"});
}

namespace {
const int kQueuedForTheKilled = 60000;
}

// Run only as a child of the test below: a start folds the queue aside; once its first steps are in,
// the program is killed while the folding goes on.
TEST(FoldingKilled, DISABLED_FoldsUntilKilled) {
    const QString home = test::enterShopAsChild(QDateTime(QDate(2026, 5, 20), QTime(9, 0)));
    if (home.isEmpty()) GTEST_SKIP();
    for (int i = 0; i < 3000 && test::value("select count(*) from goods_search_queue").toInt() >= kQueuedForTheKilled;
         ++i)
        QThread::msleep(2);
    test::tellReadyAndWaitToBeKilled(home, "folding");
}

// A program killed while it folds the queue aside leaves every goods either folded whole as it is or
// still queued, the file sound; the next fold takes up the rest.
TEST_F(GoodsSearchTest, AProgramKilledWhileItFoldsLeavesEveryGoodsFoldedOrQueued) {
    {
        Transaction tx;
        for (int i = 0; i < kQueuedForTheKilled; ++i)
            execSQL("insert into jxc_goods (g_sn,g_name,g_jm,g_jy,g_kc) values (?,?,?,0,0)",
                    {QString::number(30000000 + i), QString("折叠中的商品ＡＢ%1").arg(i), "ZD"});
        tx.commit();
    }
    ASSERT_GE(rowCount("goods_search_queue"), kQueuedForTheKilled);
    EXPECT_EQ(test::killChildWhenReady(home(), "FoldingKilled.DISABLED_FoldsUntilKilled", {}), "folding");
    EXPECT_EQ(getFieldValue("PRAGMA integrity_check"), "ok");
    EXPECT_LT(rowCount("goods_search_queue"), kQueuedForTheKilled + kGoods.size()) << "folded in part";
    test::expectGoodsSearchAgrees();
    goodssearch::foldQueued();
    EXPECT_EQ(rowCount("goods_search_queue"), 0);
    EXPECT_EQ(rowCount("goods_search"), rowCount("jxc_goods"));
    EXPECT_EQ(found("折叠中的商品ＡＢ59999"), QStringList{"30059999"});
}

namespace {
// Far shorter than the fold below, whose steps are slowed.
const int kShortLockWaitMs = 1000;
const int kSlowStepMs = 50;
const int kSlowSteps = 100;
}  // namespace

// Run only as a child of the test below: another program that posts while the parent folds.
TEST(FoldingBeside, DISABLED_PostsWhileTheOtherFolds) {
    goodssearch::holdFolding(true);  // the parent folds, this one never
    Db::setLockWait(kShortLockWaitMs);
    const QString home = test::enterShopAsChild(QDateTime(QDate(2026, 5, 20), QTime(9, 0)));
    if (home.isEmpty()) GTEST_SKIP();
    test::tellReady(home, "open");
    test::waitForParent(home);
    Transaction tx;
    execSQL("update jxc_goods set g_kc=g_kc+1 where g_sn='90000001'");
    tx.commit();
}

// A long fold aside leaves the write lock free between its steps: a posting on the main connection
// and one of another program, each waiting for the lock far shorter than the fold lasts, get in while
// it goes on, and the fold still folds every goods.
TEST_F(GoodsSearchTest, PostingsOfThisAndAnotherProgramGetInWhileALongFoldGoesOn) {
    // Many steps queued: ids of goods no longer there besides the fixture's goods.
    execSQL(QStringLiteral("with recursive n(i) as (select 1000000 union all select i+1 from n where i<%1) "
                           "insert into goods_search_queue(id) select i from n")
                .arg(1000000 + kSlowSteps * 400));
    test::ChildBeside other(home(), QStringLiteral("FoldingBeside.DISABLED_PostsWhileTheOtherFolds"));
    ASSERT_EQ(other.ready(), "open");

    std::mutex m;
    std::condition_variable changed;
    bool started = false;
    std::atomic<bool> slow{true};
    goodssearch::setFoldStepHook([&] {
        {
            const std::lock_guard<std::mutex> hold(m);
            started = true;
        }
        changed.notify_all();
        if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(kSlowStepMs));  // a step made slow
    });
    struct Restore {
        ~Restore() {
            goodssearch::setFoldStepHook({});
            Db::setLockWait(0);
        }
    } restore;
    Db::setLockWait(kShortLockWaitMs);
    Db::closeDatabase();
    Db::connectDatabase();  // with the short lock wait
    goodssearch::holdFolding(false);
    goodssearch::startFolding(Db::databasePath());
    {
        std::unique_lock<std::mutex> hold(m);
        changed.wait(hold, [&] { return started; });
    }

    // The other program goes on at once and posts beside this one.
    QFile goOn(home() + "/go-on");
    ASSERT_TRUE(goOn.open(QIODevice::WriteOnly));
    goOn.close();
    QString refused;
    try {
        Transaction tx;
        execSQL("update jxc_goods set g_kc=g_kc+1 where g_sn='90000001'");
        tx.commit();
    } catch (const DbError& e) {
        refused = e.userText();
    }
    EXPECT_EQ(refused, "") << "the posting waited for the whole fold";
    EXPECT_GT(rowCount("goods_search_queue"), 0) << "the fold still going";
    other.finish();
    EXPECT_GT(rowCount("goods_search_queue"), 0) << "the fold still going";
    slow = false;

    goodssearch::waitForFolding();
    EXPECT_EQ(rowCount("goods_search_queue"), 0);
    EXPECT_EQ(rowCount("goods_search"), rowCount("jxc_goods"));
    EXPECT_EQ(getFieldValue("select g_kc from jxc_goods where g_sn='90000001'").toInt(), 2);
    EXPECT_EQ(found("ｓｓｄ固态"), QStringList{"90000002"});
}

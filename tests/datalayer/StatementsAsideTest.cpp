// Statements run aside (StatementsAside): on a connection and thread of their own while this thread
// waits, giving exactly what the main connection gives; stopped by the waiting side; kept on the
// main connection inside a transaction and while the waiting side runs one; and tried with another
// program writing meanwhile and with a program killed while one runs.

#include "common/ChildPrograms.h"
#include "common/DbKit.h"
#include "datalayer/Db.h"
#include "datalayer/JobAside.h"

#include <QBasicTimer>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

using namespace jxc;

namespace {

const QDateTime kAsideAt(QDate(2026, 5, 20), QTime(10, 0));
// The other program writes this many transactions of kAsideBatch rows each.
constexpr int kAsideWrites = 200;
constexpr int kAsideBatch = 10;

class StatementsAsideTest : public test::DbTest {
protected:
    void SetUp() override {
        test::DbTest::SetUp();
        execSQL("create table aside_probe (id integer primary key, t text, n integer, r real, b blob, flag boolean)");
        execSQL("insert into aside_probe (t, n, r, b, flag) values ('甲', 1, 2.5, x'0001', 1)");
        execSQL("insert into aside_probe (t, n, r, b, flag) values (null, 30, 0.1, null, 0)");
        execSQL("insert into aside_probe (t, n, r, b, flag) values ('', -4, 1e10, x'', 'true')");
    }
    void TearDown() override {
        Db::holdStatementsAside(false);
        test::DbTest::TearDown();
    }
};

// Runs `work` with its statements aside, the waiting side answering with `waiting`.
void aside(
    const std::function<void()>& work, const std::function<bool()>& waiting = [] { return true; }) {
    StatementsAside scope(waiting);
    work();
}

// Turns the event loop until `done` or 10 s have passed.
bool turnUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return done();
}

// A statement that runs until it is interrupted.
const char* const kEndless = "with recursive r(i) as (select 1 union all select i + 1 from r) select count(*) from r";

// Every cell of a result, as text with its type, so that a value read differently shows.
QStringList cellsOf(const Rows& rows) {
    QStringList out{rows.columns().join('|')};
    for (int c = 0; c < rows.columns().size(); ++c) out << (rows.isBitColumn(c) ? "bit" : "-");
    for (int r = 0; r < rows.count(); ++r)
        for (int c = 0; c < rows.columns().size(); ++c) {
            const QVariant v = rows.value(r, c);
            out << QStringLiteral("%1:%2:%3").arg(v.typeName()).arg(v.isNull()).arg(rows.text(r, c));
        }
    return out;
}

}  // namespace

TEST_F(StatementsAsideTest, EveryHelperGivesWhatTheMainConnectionGives) {
    struct Case {
        const char* name;
        QString sql;
        SqlParams params;
    };
    const QList<Case> cases{
        {"every row and type", "select * from aside_probe order by id", {}},
        {"positional values", "select t, n from aside_probe where n > ? and t is not ?", {0, QString()}},
        {"named values", "select r, b from aside_probe where n = :n", QVariantMap{{"n", 30}}},
        {"sums and a share", "select sum(n) s, 1.0*sum(n)/count(*) share, total(r) from aside_probe", {}},
        {"no row", "select * from aside_probe where id = ?", {99}},
        {"a shop table", "select * from jxc_admin order by 1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList here = cellsOf(openSelect(c.sql, c.params));
        const QString firstHere = getFieldValue(c.sql, c.params);
        const int before = Db::statementsRunAside();
        QStringList there;
        QString firstThere;
        aside([&] {
            there = cellsOf(openSelect(c.sql, c.params));
            firstThere = getFieldValue(c.sql, c.params);
        });
        EXPECT_EQ(Db::statementsRunAside(), before + 2);
        EXPECT_EQ(there, here);
        EXPECT_EQ(firstThere, firstHere);
    }
    // A write aside counts its rows and is there for the main connection at once.
    int changed = 0;
    aside([&] { changed = execSQL("update aside_probe set n = n + 1 where n > ?", {0}); });
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(test::value("select group_concat(n) from (select n from aside_probe order by id)"), "2,31,-4");
}

TEST_F(StatementsAsideTest, AFaultAsideIsTheSameDatabaseError) {
    for (const QString& sql : {QStringLiteral("select no_such_column from aside_probe"),
                               QStringLiteral("select * from aside_probe; select 1")}) {
        SCOPED_TRACE(sql.toStdString());
        QString here, there;
        try {
            openSelect(sql);
        } catch (const DbError& e) {
            here = e.text();
        }
        aside([&] {
            try {
                openSelect(sql);
            } catch (const DbError& e) {
                there = e.text();
            }
        });
        EXPECT_FALSE(here.isEmpty());
        EXPECT_EQ(there, here);
    }
}

TEST_F(StatementsAsideTest, ATransactionAndTheWaitingSideKeepTheirStatementsOnTheMainConnection) {
    const int before = Db::statementsRunAside();
    QString insideTransaction, whileWaiting;
    bool waitedOnce = false;
    Db::holdStatementsAside(true);
    aside(
        [&] {
            {
                // Rows not yet committed are seen only on the connection that wrote them.
                Transaction tx;
                execSQL("insert into aside_probe (t, n) values ('乙', 7)");
                insideTransaction = getFieldValue("select count(*) from aside_probe");
            }
            EXPECT_EQ(getFieldValue("select count(*) from aside_probe"), "3");
        },
        [&] {
            // A grid painting its page while the statement aside runs.
            if (!waitedOnce) {
                waitedOnce = true;
                whileWaiting = getFieldValue("select max(n) from aside_probe");
                Db::holdStatementsAside(false);
            }
            return true;
        });
    EXPECT_EQ(insideTransaction, "4");
    EXPECT_TRUE(waitedOnce);
    EXPECT_EQ(whileWaiting, "30");
    EXPECT_EQ(Db::statementsRunAside(), before + 1);  // only the count after the transaction
}

TEST_F(StatementsAsideTest, StoppingEndsTheWorkAndTheNextStatementRuns) {
    struct Case {
        const char* name;
        bool held;  // stopped before the statement started, or while it runs
    };
    for (const Case c : {Case{"before it starts", true}, Case{"while it runs", false}}) {
        SCOPED_TRACE(c.name);
        Db::holdStatementsAside(c.held);
        bool reachedTheEnd = false;
        int waits = 0;
        const auto work = [&] {
            // A statement that runs until it is interrupted.
            openSelect("with recursive r(i) as (select 1 union all select i + 1 from r) select count(*) from r");
            reachedTheEnd = true;
        };
        EXPECT_THROW(aside(work, [&] { return ++waits < 3; }), JobCancelled);
        EXPECT_FALSE(reachedTheEnd);
        EXPECT_EQ(waits, 3);
        Db::holdStatementsAside(false);
        QString after;
        aside([&] { after = getFieldValue("select count(*) from aside_probe"); });
        EXPECT_EQ(after, "3");
    }
}

TEST_F(StatementsAsideTest, TheConnectionAsideFollowsTheFileAndLeavesItClosedCleanly) {
    aside([] { openSelect("select * from aside_probe"); });
    Db::closeDatabase();
    // The main connection was the last: no log is left beside the file.
    EXPECT_FALSE(QFile::exists(home() + "/data/jxc.db-wal"));
    Db::connectDatabase();
    const int before = Db::statementsRunAside();
    QString n;
    aside([&] { n = getFieldValue("select count(*) from aside_probe"); });
    EXPECT_EQ(n, "3");
    EXPECT_EQ(Db::statementsRunAside(), before + 1);
}

// In a child beside the writer (JXC_CHILD_CASE "readAside"): reads aside, in two statements of one
// read, what the other program writes meanwhile, until it has seen every row.
static void readAsideUntilEveryRowIsSeen() {
    const int all = kAsideWrites * kAsideBatch;
    int seen = 0, reads = 0;
    ReadAside read;
    while (seen < all && reads < 100000) {
        ++reads;
        int rows = -1;
        qlonglong sum = -1;
        bool answered = false;
        read.start(
            [&] {
                rows = getFieldValue("select count(*) from aside_probe where t = '写'").toInt();
                QThread::usleep(100);  // the writer goes on meanwhile
                sum = getFieldValue("select coalesce(sum(n),0) from aside_probe where t = '写'").toLongLong();
            },
            [&](std::exception_ptr error) { answered = !error; });
        ASSERT_TRUE(turnUntil([&] { return !read.running(); }));
        ASSERT_TRUE(answered);
        // One read sees one state of the file: whole transactions, and its two statements agree.
        ASSERT_EQ(rows % kAsideBatch, 0) << rows;
        EXPECT_EQ(sum, qlonglong(rows) * (rows - 1) / 2);
        seen = rows;
    }
    EXPECT_EQ(seen, all);
}

// Run only as a child of the test below: JXC_CHILD_CASE "write" writes kAsideWrites transactions of
// kAsideBatch rows; "read" reads aside meanwhile until it has seen every row; "writeAside" writes as
// many through writeAside.
TEST(StatementsAsideBesideAWriter, DISABLED_WritesOrReads) {
    if (test::enterShopAsChild(kAsideAt).isEmpty()) GTEST_SKIP();
    if (qEnvironmentVariable("JXC_CHILD_CASE") == "write") {
        for (int i = 0; i < kAsideWrites; ++i) {
            Transaction tx;
            for (int k = 0; k < kAsideBatch; ++k)
                execSQL("insert into aside_probe (t, n) values ('写', ?)", {i * kAsideBatch + k});
            tx.commit();
        }
        return;
    }
    if (qEnvironmentVariable("JXC_CHILD_CASE") == "readAside") {
        readAsideUntilEveryRowIsSeen();
        return;
    }
    if (qEnvironmentVariable("JXC_CHILD_CASE") == "writeAside") {
        for (int i = 0; i < kAsideWrites; ++i)
            writeAside(
                [i](const StepReport&) {
                    for (int k = 0; k < kAsideBatch; ++k)
                        execSQL("insert into aside_probe (t, n) values ('旁', ?)", {i * kAsideBatch + k});
                },
                {});
        return;
    }
    const int all = kAsideWrites * kAsideBatch;
    int seen = 0, reads = 0;
    const int before = Db::statementsRunAside();
    while (seen < all && reads < 1000000) {
        ++reads;
        aside([&] {
            const Rows r = openSelect("select count(*) c, sum(n) s from aside_probe where t = '写'");
            const int rows = r.text(0, "c").toInt();
            // Whole transactions only: never a part of the other program's write.
            ASSERT_EQ(rows % kAsideBatch, 0) << rows;
            EXPECT_EQ(r.value(0, "s").toLongLong(), qlonglong(rows) * (rows - 1) / 2);
            seen = rows;
        });
        if (seen < all) QThread::usleep(200);
    }
    EXPECT_EQ(seen, all);
    EXPECT_EQ(Db::statementsRunAside(), before + reads);
}

TEST_F(StatementsAsideTest, ReadsAsideBesideAnotherProgramWritingSeeOnlyWholeWrites) {
    ASSERT_NO_FATAL_FAILURE(test::runChildPrograms(home(), "StatementsAsideBesideAWriter.DISABLED_WritesOrReads",
                                                   {{{"JXC_CHILD_CASE", "write"}}, {{"JXC_CHILD_CASE", "read"}}}));
    EXPECT_EQ(rowCount("aside_probe", "t = '写'"), kAsideWrites * kAsideBatch);
}

// Run only as a child: killed while a statement of it runs aside.
TEST(StatementsAsideKilled, DISABLED_WhileReading) {
    const QString home = test::enterShopAsChild(kAsideAt);
    if (home.isEmpty()) GTEST_SKIP();
    Db::holdStatementsAside(true);
    aside([] { openSelect("select * from aside_probe"); },
          [home]() -> bool { test::tellReadyAndWaitToBeKilled(home, "reading"); });
}

TEST_F(StatementsAsideTest, AProgramKilledWhileReadingAsideLeavesTheFileSoundForTheNextStart) {
    EXPECT_EQ(test::killChildWhenReady(home(), "StatementsAsideKilled.DISABLED_WhileReading", {}), "reading");
    Db::closeDatabase();
    EXPECT_NO_THROW(Db::connectDatabase());
    EXPECT_EQ(test::value("pragma quick_check"), "ok");
    EXPECT_EQ(rowCount("aside_probe"), 3);
    QString n;
    aside([&] { n = getFieldValue("select count(*) from aside_probe"); });
    EXPECT_EQ(n, "3");
}

// A read aside answers from the event loop, what the main connection would give; a newer read or the
// database closing stops the one out, even in the middle of its statement, and its answer never comes.
TEST_F(StatementsAsideTest, AReadAsideAnswersFromTheEventLoopAndANewerOneStopsIt) {
    ReadAside read;
    QStringList answers;
    const auto start = [&](const QString& name, const char* sql) {
        read.start([&answers, sql, name] { answers << name + "=" + getFieldValue(sql); },
                   [&answers, name](std::exception_ptr error) { answers << name + (error ? " failed" : " done"); });
    };
    const int ran = Db::statementsRunAside();
    start("count", "select count(*) from aside_probe");
    EXPECT_TRUE(read.running());
    ASSERT_TRUE(turnUntil([&] { return !read.running(); }));
    EXPECT_EQ(answers, (QStringList{"count=3", "count done"}));
    EXPECT_EQ(Db::statementsRunAside(), ran + 1);

    // Stopped while its statement runs, and held before its first one.
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held);
        answers.clear();
        Db::holdStatementsAside(held);
        const int begun = Db::readStatementsBegun();
        start("endless", kEndless);
        ASSERT_TRUE(turnUntil([&] { return Db::readStatementsBegun() > begun; }));
        start("sum", "select sum(n) from aside_probe");
        Db::holdStatementsAside(false);
        ASSERT_TRUE(turnUntil([&] { return !read.running(); }));
        EXPECT_EQ(answers, (QStringList{"sum=27", "sum done"}));
    }
    answers.clear();
    const int begun = Db::readStatementsBegun();
    start("endless", kEndless);
    ASSERT_TRUE(turnUntil([&] { return Db::readStatementsBegun() > begun; }));
    read.cancel();
    EXPECT_FALSE(read.running());
    start("endless", kEndless);
    Db::closeDatabase();  // the main connection stays the last
    EXPECT_FALSE(read.running());
    EXPECT_EQ(Db::readsAsidePending(), 0);
    EXPECT_FALSE(QFile::exists(home() + "/data/jxc.db-wal"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(answers.isEmpty()) << answers.join(", ").toStdString();
    Db::connectDatabase();
    start("count", "select count(*) from aside_probe");
    ASSERT_TRUE(turnUntil([&] { return !read.running(); }));
    EXPECT_EQ(answers, (QStringList{"count=3", "count done"}));

    // Without statements aside it reads at once, on the main connection.
    answers.clear();
    const bool aside = Db::allowStatementsAside(false);
    start("count", "select count(*) from aside_probe");
    Db::allowStatementsAside(aside);
    EXPECT_EQ(answers, (QStringList{"count=3", "count done"}));
}

// Work that needs no connection, on a thread of its own: followed here, it is seen going on, a stop
// ends it and is thrown once it has ended, and its error comes back; answered later, its answer comes
// from the event loop, never for work stopped before (cancelled, started again, its owner gone, or
// followed and stopped), whose thread still ends at the stop, held or not.
TEST_F(StatementsAsideTest, WorkOnAThreadOfItsOwnIsFollowedOrAnsweredAndAStopEndsIt) {
    std::atomic<bool> sawStop{false};
    QList<qint64> seen;
    EXPECT_THROW(workAside(
                     [&](const std::atomic<bool>& stop, const StepReport& step) {
                         step(1, 2);
                         while (!stop.load()) std::this_thread::yield();
                         sawStop = true;
                     },
                     [&](qint64 done, qint64 total) {
                         seen << done << total;
                         return done == 0;
                     }),
                 JobCancelled);
    EXPECT_TRUE(sawStop);
    EXPECT_EQ(seen.mid(seen.size() - 2), (QList<qint64>{1, 2}));
    EXPECT_THROW(workAside([](const std::atomic<bool>&, const StepReport&) { throw DbError("failed aside"); }, {}),
                 DbError);

    JobAside job;
    QStringList answers;
    const auto endless = [](const std::atomic<bool>& stop, const StepReport& step) {
        step(5, 10);
        while (!stop.load()) std::this_thread::yield();
    };
    const auto answer = [&answers](const QString& name) {
        return [&answers, name](std::exception_ptr error) { answers << name + (error ? " failed" : " done"); };
    };
    job.start([](const std::atomic<bool>&, const StepReport&) {}, answer("quick"));
    EXPECT_TRUE(job.running());
    ASSERT_TRUE(turnUntil([&] { return !job.running(); }));
    job.start([](const std::atomic<bool>&, const StepReport&) { throw DbError("failed aside"); }, answer("failing"));
    ASSERT_TRUE(turnUntil([&] { return !job.running(); }));
    EXPECT_EQ(answers, (QStringList{"quick done", "failing failed"}));

    answers.clear();
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held);
        Db::holdJobsAside(held);
        job.start(endless, answer("cancelled"));
        job.cancel();
        EXPECT_FALSE(job.running());
        job.start(endless, answer("started again"));
        {
            JobAside gone;
            gone.start(endless, answer("gone"));
        }
        job.start([](const std::atomic<bool>&, const StepReport&) {}, answer("last"));
        // The stopped ones end though held: only the last waits for the hold.
        if (held) {
            ASSERT_TRUE(turnUntil([] { return Db::jobsAsideRunning() == 1; }));
        }
        Db::holdJobsAside(false);
        ASSERT_TRUE(turnUntil([&] { return !job.running(); }));
        ASSERT_TRUE(turnUntil([] { return Db::jobsAsideRunning() == 0; }));
        EXPECT_EQ(answers, QStringList{"last done"});
        answers.clear();
    }

    // Followed after its start: how far it is, and a stop that ends it without an answer.
    job.start(endless, answer("followed"));
    seen.clear();
    EXPECT_FALSE(job.follow([&](qint64 done, qint64 total) {
        seen << done << total;
        return done == 0;
    }));
    EXPECT_FALSE(job.running());
    EXPECT_EQ(seen.mid(seen.size() - 2), (QList<qint64>{5, 10}));
    job.start([](const std::atomic<bool>&, const StepReport&) {}, answer("followed to its end"));
    EXPECT_TRUE(job.follow({}));
    ASSERT_TRUE(turnUntil([&] { return !job.running(); }));
    ASSERT_TRUE(turnUntil([] { return Db::jobsAsideRunning() == 0; }));
    EXPECT_EQ(answers, QStringList{"followed to its end done"});
}

// Work aside may use Qt's own objects (a print's text document starts timers as it lays out): its
// thread, followed or answered, is one Qt knows, where a timer can start.
TEST_F(StatementsAsideTest, WorkAsideRunsOnAThreadQtKnows) {
    const auto timerStarts = [](bool& started) {
        return [&started](const std::atomic<bool>&, const StepReport&) {
            QObject owner;
            QBasicTimer timer;
            timer.start(60000, &owner);
            started = timer.isActive();
            timer.stop();
        };
    };
    bool followed = false;
    workAside(timerStarts(followed), {});
    EXPECT_TRUE(followed);
    bool answered = false;
    JobAside job;
    job.start(timerStarts(answered), {}, true);
    ASSERT_TRUE(turnUntil([&] { return !job.running(); }));
    ASSERT_TRUE(turnUntil([] { return Db::jobsAsideRunning() == 0; }));
    EXPECT_TRUE(answered);
}

// A low-priority job (the backup while people work) really runs below the program: its thread's
// nice value, which Linux keeps per thread, is the program's plus ten; another job's is the program's.
TEST_F(StatementsAsideTest, ALowPriorityJobRunsItsThreadNicerThanTheProgram) {
    errno = 0;
    const int program = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    ASSERT_EQ(errno, 0);
    for (const bool low : {true, false}) {
        SCOPED_TRACE(low);
        int seen = -100;
        JobAside job;
        job.start([&seen](const std::atomic<bool>&,
                          const StepReport&) { seen = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); },
                  {}, low);
        ASSERT_TRUE(turnUntil([&] { return !job.running(); }));
        ASSERT_TRUE(turnUntil([] { return Db::jobsAsideRunning() == 0; }));
        EXPECT_EQ(seen, low ? std::min(19, program + 10) : program);
    }
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), program);
}

// The main connection is its thread's, and so is the account-set list's: a helper called on a
// thread with no connection of its own fails instead of running there, and the main connection is
// as it was.
TEST_F(StatementsAsideTest, AHelperOnAThreadWithoutAConnectionFailsLoudly) {
    const QString count = "select count(*) from aside_probe";
    EXPECT_EQ(getFieldValue(count), "3");  // its statement is prepared already
    connectZtDatabase();
    const std::vector<std::pair<const char*, std::function<void()>>> helpers{
        {"getFieldValue", [&] { getFieldValue(count); }},
        {"openSelect", [&] { openSelect(count); }},
        {"openSelectTaking", [&] { openSelectTaking(count, {}, [](const Rows&) {}); }},
        {"tableExists", [] { tableExists("aside_probe"); }},
        {"execSQL", [] { execSQL("insert into aside_probe (t, n) values ('丙', 1)"); }},
        {"insertSQL", [] { insertSQL("insert into aside_probe (t, n) values ('丁', 1)"); }},
        {"openQuery", [&] { openQuery(count); }},
        {"dropTable", [] { dropTable("aside_probe"); }},
        {"Transaction",
         [] {
             Transaction tx;
             tx.commit();
         }},
        {"getFieldValueZT", [] { getFieldValueZT("select count(*) from sqlite_master"); }},
        {"openSelectZT", [] { openSelectZT("select count(*) from sqlite_master"); }},
        {"execSQLZT", [] { execSQLZT("create table zt_probe (id integer)"); }},
    };
    for (const auto& [name, call] : helpers) {
        SCOPED_TRACE(name);
        bool failed = false;
        std::thread([&failed, &call] {
            try {
                call();
            } catch (const DbError&) {
                failed = true;
            }
        }).join();
        EXPECT_TRUE(failed);
    }
    EXPECT_EQ(getFieldValue(count), "3");
    EXPECT_FALSE(Transaction::active());
    EXPECT_EQ(getFieldValueZT("select count(*) from sqlite_master where name = 'zt_probe'"), "0");
    closeZtDatabase();
}

// A read's failure while a posting is open on the main connection is the read's own: nothing of the
// posting was rolled back by it. The posting's own failure says it was.
TEST_F(StatementsAsideTest, AnErrorSaysWhetherItsOwnConnectionWasInATransaction) {
    ReadAside read;
    std::exception_ptr readFailed;
    Db::holdStatementsAside(true);
    const int begun = Db::readStatementsBegun();
    read.start([] { openSelect("select no_such_column from aside_probe"); },
               [&](std::exception_ptr error) { readFailed = error; });
    ASSERT_TRUE(turnUntil([&] { return Db::readStatementsBegun() > begun; }));
    bool postingFailed = false;
    {
        Transaction tx;
        execSQL("insert into aside_probe (t, n) values ('乙', 7)");
        Db::holdStatementsAside(false);
        ASSERT_TRUE(turnUntil([&] { return !read.running(); }));
        try {
            execSQL("insert into aside_probe (no_such_column) values (1)");
        } catch (const DbError& e) {
            postingFailed = e.inTransaction();
        }
    }
    EXPECT_TRUE(postingFailed);
    ASSERT_TRUE(readFailed);
    try {
        std::rethrow_exception(readFailed);
    } catch (const DbError& e) {
        EXPECT_FALSE(e.inTransaction()) << e.text().toStdString();
    }
}

TEST_F(StatementsAsideTest, AReadAsideBesideAnotherProgramWritingSeesOneStateOfTheFile) {
    ASSERT_NO_FATAL_FAILURE(test::runChildPrograms(home(), "StatementsAsideBesideAWriter.DISABLED_WritesOrReads",
                                                   {{{"JXC_CHILD_CASE", "write"}}, {{"JXC_CHILD_CASE", "readAside"}}}));
    EXPECT_EQ(rowCount("aside_probe", "t = '写'"), kAsideWrites * kAsideBatch);
}

// Work written aside beside another program writing: every write of both is kept whole.
TEST_F(StatementsAsideTest, WorkWrittenAsideBesideAnotherProgramWritingKeepsBoth) {
    ASSERT_NO_FATAL_FAILURE(
        test::runChildPrograms(home(), "StatementsAsideBesideAWriter.DISABLED_WritesOrReads",
                               {{{"JXC_CHILD_CASE", "write"}}, {{"JXC_CHILD_CASE", "writeAside"}}}));
    EXPECT_EQ(rowCount("aside_probe", "t = '写'"), kAsideWrites * kAsideBatch);
    EXPECT_EQ(rowCount("aside_probe", "t = '旁'"), kAsideWrites * kAsideBatch);
}

// Run only as a child: killed while a read aside holds its read transaction open.
TEST(ReadAsideKilled, DISABLED_WhileReading) {
    const QString home = test::enterShopAsChild(kAsideAt);
    if (home.isEmpty()) GTEST_SKIP();
    ReadAside read;
    read.start(
        [home] {
            openSelect("select * from aside_probe");
            test::tellReadyAndWaitToBeKilled(home, "reading");
        },
        {});
    for (;;) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
}

TEST_F(StatementsAsideTest, AProgramKilledWhileAReadAsideIsOutLeavesTheFileSoundForTheNextStart) {
    EXPECT_EQ(test::killChildWhenReady(home(), "ReadAsideKilled.DISABLED_WhileReading", {}), "reading");
    Db::closeDatabase();
    EXPECT_NO_THROW(Db::connectDatabase());
    EXPECT_EQ(test::value("pragma quick_check"), "ok");
    EXPECT_EQ(rowCount("aside_probe"), 3);
    ReadAside read;
    QString n;
    read.start([&] { n = getFieldValue("select count(*) from aside_probe"); }, {});
    ASSERT_TRUE(turnUntil([&] { return !read.running(); }));
    EXPECT_EQ(n, "3");
}

// Work written aside (writeAside) commits whole or leaves nothing: a Transaction inside it joins its
// own, one ended without its commit, an error or a stop from the following side (also in the middle
// of a long statement) roll it all back, and the next work commits as if they had never been; the
// following side hears where the work is.
TEST_F(StatementsAsideTest, WorkWrittenAsideCommitsWholeOrLeavesNothing) {
    const QString rows = "select group_concat(t, ',') from aside_probe where n >= 100";
    struct Case {
        const char* name;
        std::function<void(const StepReport&)> ending;  // after two rows written
        bool stopWhenTold = false;                      // the following side says stop once told of step 1
        const char* thrown;                             // "", "DbError" or "JobCancelled"
        QString left;
    };
    const Case cases[] = {
        {"committed, a joined transaction too",
         [](const StepReport&) {
             Transaction tx;
             // An insert reads its row id on the work's own connection.
             const qint64 id = insertSQL("insert into aside_probe (t, n) values ('丙', 102)");
             EXPECT_EQ(getFieldValue("select n from aside_probe where id = ?", {id}), "102");
             tx.commit();
         },
         false, "", "甲,乙,丙"},
        {"a joined transaction ended without its commit",
         [](const StepReport&) {
             Transaction tx;
             execSQL("insert into aside_probe (t, n) values ('丙', 102)");
         },
         false, "DbError", ""},
        {"an error", [](const StepReport&) { execSQL("insert into no_such_table values (1)"); }, false, "DbError", ""},
        {"stopped between steps",
         [](const StepReport& step) {
             for (;;) reportStep(step, 1, 2);
         },
         true, "JobCancelled", ""},
        {"stopped within a long statement",
         [](const StepReport& step) {
             reportStep(step, 1, 2);
             getFieldValue(kEndless);
         },
         true, "JobCancelled", ""},
        // The connection written on stays from job to job: nothing of those ends goes with it.
        {"committed after those",
         [](const StepReport&) {
             Transaction tx;
             execSQL("insert into aside_probe (t, n) values ('丙', 102)");
             tx.commit();
         },
         false, "", "甲,乙,丙"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool toldOfStep = false;
        QString thrown;
        try {
            writeAside(
                [&](const StepReport& step) {
                    execSQL("insert into aside_probe (t, n) values ('甲', 100)");
                    execSQL("insert into aside_probe (t, n) values ('乙', 101)");
                    c.ending(step);
                },
                [&](qint64 done, qint64 total) {
                    if (done == 1 && total == 2) toldOfStep = true;
                    return !(c.stopWhenTold && toldOfStep);
                });
        } catch (const DbError&) {
            thrown = "DbError";
        } catch (const JobCancelled&) {
            thrown = "JobCancelled";
        }
        EXPECT_EQ(thrown, QString(c.thrown));
        EXPECT_EQ(getFieldValue(rows), c.left);
        if (c.stopWhenTold) {
            EXPECT_TRUE(toldOfStep);
        }
        execSQL("delete from aside_probe where n >= 100");
    }
}

// Killed while its work written aside has written some rows and not committed them.
TEST(WriteAsideKilled, DISABLED_WhileWriting) {
    const QString home = test::enterShopAsChild(kAsideAt);
    if (home.isEmpty()) GTEST_SKIP();
    Db::holdWritesAsideAfter(2);
    writeAside(
        [](const StepReport& step) {
            execSQL("insert into aside_probe (t, n) values ('甲', 100)");
            execSQL("insert into aside_probe (t, n) values ('乙', 101)");
            reportStep(step, 1, 2);
            execSQL("insert into aside_probe (t, n) values ('丙', 102)");  // held
        },
        [home](qint64 done, qint64) -> bool {
            if (done >= 1) test::tellReadyAndWaitToBeKilled(home, "writing");
            return true;
        });
}

// A program killed in the middle of its work written aside leaves the file sound and none of the work.
TEST_F(StatementsAsideTest, AProgramKilledWhileWritingAsideLeavesNothingOfTheWork) {
    EXPECT_EQ(test::killChildWhenReady(home(), "WriteAsideKilled.DISABLED_WhileWriting", {}), "writing");
    Db::closeDatabase();
    EXPECT_NO_THROW(Db::connectDatabase());
    EXPECT_EQ(test::value("pragma quick_check"), "ok");
    EXPECT_EQ(rowCount("aside_probe"), 3);
    writeAside([](const StepReport&) { execSQL("insert into aside_probe (t, n) values ('丁', 103)"); }, {});
    EXPECT_EQ(rowCount("aside_probe", "n = 103"), 1);
}

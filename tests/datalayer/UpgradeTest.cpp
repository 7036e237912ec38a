// The first start on a file of an earlier version: the upgrade says how far it has gone, a stop
// anywhere (between its statements or inside one) leaves the file exactly as it was, and a program
// killed halfway leaves it for the next start to upgrade.

#include "common/ChildPrograms.h"
#include "common/DbKit.h"
#include "datalayer/Db.h"
#include "datalayer/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <functional>

using namespace jxc;

namespace {

const QString kLaterIndex = QStringLiteral("ix_jxc_kcsp_g_sn_kc_sl_kc_cbj_kc_xssl");

struct Call {
    int done;
    int total;
};

class Upgrade : public test::DbTest {
protected:
    void TearDown() override {
        Db::setUpgradeProgress({});
        test::DbTest::TearDown();
    }

    QString dbPath() const { return home() + QStringLiteral("/data/jxc.db"); }

    // A file as an earlier version left it: version 1, without a column and two indexes added
    // since, holding enough stock rows that making an index runs long enough to be followed.
    void makeEarlierFile() {
        execSQL(QStringLiteral("drop index ") + kLaterIndex);
        execSQL("drop index ix_jxc_thd_th_jhdh");
        execSQL("alter table jxc_thd drop column th_jhdh");
        execSQL(
            "with recursive n(i) as (select 1 union all select i+1 from n where i<20000) "
            "insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_cbj) "
            "select printf('9%07d', i), '100001', i % 7, 1.5 from n");
        execSQL("pragma user_version = 1");
        Db::closeDatabase();
    }

    static QByteArray bytesOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray fileBytes() const { return bytesOf(dbPath()); }

    void expectUpgraded() {
        EXPECT_EQ(getFieldValue("pragma user_version"), QString::number(kSchemaVersion));
        EXPECT_EQ(rowCount("sqlite_master", "name=?", {kLaterIndex}), 1);
        EXPECT_EQ(rowCount("pragma_table_info('jxc_thd')", "name='th_jhdh'"), 1);
        EXPECT_EQ(rowCount("jxc_kcsp", "g_sn like '9%'"), 20000);
    }
};

}  // namespace

TEST_F(Upgrade, ProgressReachesItsEndAndAnUpToDateFileSaysNothing) {
    makeEarlierFile();
    std::vector<Call> calls;
    Db::setUpgradeProgress([&calls](int done, int total) {
        calls.push_back({done, total});
        return true;
    });
    Db::connectDatabase();
    expectUpgraded();
    ASSERT_FALSE(calls.empty());
    const int total = calls.front().total;
    // Two indexes, a column, the kept sums, the cleared cost marks, the version.
    EXPECT_EQ(total, 6);
    EXPECT_EQ(calls.front().done, 0);
    EXPECT_EQ(calls.back().done, total);
    bool insideAStatement = false;
    for (size_t i = 1; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].total, total);
        EXPECT_GE(calls[i].done, calls[i - 1].done);
        if (calls[i].done == calls[i - 1].done) insideAStatement = true;
    }
    EXPECT_TRUE(insideAStatement) << "the index over the stock rows is followed while it is made";

    calls.clear();
    Db::connectDatabase();
    EXPECT_TRUE(calls.empty());
    expectUpgraded();
}

TEST_F(Upgrade, StoppedAnywhereLeavesTheFileAsItWasAndSaysSo) {
    Db::closeDatabase();
    struct Case {
        const char* name;
        std::function<bool(const std::vector<Call>&)> stopAt;  // the calls so far, the last one just made
    };
    const std::vector<Case> cases = {
        {"before anything", [](const std::vector<Call>& c) { return c.size() == 1; }},
        {"inside the index over the stock rows",
         [](const std::vector<Call>& c) { return c.size() > 1 && c.back().done == c[c.size() - 2].done; }},
        {"after a step", [](const std::vector<Call>& c) { return c.back().done == 2; }},
        {"at the last step", [](const std::vector<Call>& c) { return c.back().done == c.back().total; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QFile::remove(dbPath());
        Db::connectDatabase();
        makeEarlierFile();
        const QByteArray before = fileBytes();
        ASSERT_FALSE(before.isEmpty());
        std::vector<Call> calls;
        bool stopped = false;
        Db::setUpgradeProgress([&](int done, int total) {
            calls.push_back({done, total});
            if (k.stopAt(calls)) stopped = true;
            return !stopped;
        });
        QString message;
        try {
            Db::connectDatabase();
        } catch (const DbError& e) {
            message = e.text();
        }
        EXPECT_TRUE(stopped);
        EXPECT_TRUE(message.startsWith("数据升级已取消，数据库文件 jxc.db 没有改动。")) << message.toStdString();
        Db::closeDatabase();
        EXPECT_TRUE(fileBytes() == before);

        // The next start upgrades it.
        Db::setUpgradeProgress({});
        Db::connectDatabase();
        expectUpgraded();
        Db::closeDatabase();
    }
    Db::connectDatabase();
}

// The upgrade runs on a connection of its own on another thread: the progress is told on the
// calling thread, which meanwhile reads the file as it was on the program's own connection, and
// is told again while the upgrade goes on without a step (its commit).
TEST_F(Upgrade, RunsBesideTheProgramsConnectionWhichReadsTheFileAsItWas) {
    makeEarlierFile();
    std::vector<Call> calls;
    QStringList versionsSeen;
    bool otherThread = false;
    Db::setUpgradeProgress([&](int done, int total) {
        calls.push_back({done, total});
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) otherThread = true;
        // Two of the index and column statements made by now, not yet committed.
        if (done == 2)
            versionsSeen << getFieldValue("pragma user_version") +
                                QStringLiteral("/%1").arg(
                                    rowCount("sqlite_master", "name in (?,'ix_jxc_thd_th_jhdh')", {kLaterIndex}) +
                                    rowCount("pragma_table_info('jxc_thd')", "name='th_jhdh'"));
        return true;
    });
    Db::connectDatabase();
    expectUpgraded();
    EXPECT_FALSE(otherThread);
    ASSERT_FALSE(versionsSeen.isEmpty());
    EXPECT_EQ(versionsSeen.first(), "1/0") << "the file as it was, on the program's own connection";
    EXPECT_EQ(calls.back().done, calls.back().total);
    EXPECT_EQ(getFieldValue("pragma integrity_check"), "ok");
}

// Run only as a child of the test below: a program that has the shop open, as one started before
// the file was of an earlier version, until the parent lets it end.
TEST(UpgradeBesideAnOpenProgram, DISABLED_KeepsTheFileOpen) {
    const QString home = test::enterShopAsChild(QDateTime(QDate(2026, 1, 1), QTime(9, 0)));
    if (home.isEmpty()) GTEST_SKIP();
    test::tellReady(home, "open");
    test::waitForParent(home);
    Db::closeDatabase();
}

// An upgrade is not started while another program has the file open (that program would go on
// writing as the earlier version does): the start says to close the other programs first, naming the
// file, and leaves the file as it was; once they are closed, the next start upgrades it.
TEST_F(Upgrade, IsNotStartedWhileAnotherProgramHasTheFileOpen) {
    Db::closeDatabase();
    test::ChildBeside other(home(), QStringLiteral("UpgradeBesideAnOpenProgram.DISABLED_KeepsTheFileOpen"));
    ASSERT_EQ(other.ready(), "open");
    Db::connectDatabase();
    makeEarlierFile();
    const QByteArray before = fileBytes();
    const QByteArray logBefore = bytesOf(dbPath() + "-wal");
    int steps = 0;
    Db::setUpgradeProgress([&steps](int, int) {
        ++steps;
        return true;
    });
    try {
        Db::connectDatabase();
        ADD_FAILURE() << "upgraded beside the other program";
    } catch (const DbError& e) {
        const QString message = userMessage(e);
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(dbPath()))) << message.toStdString();
        EXPECT_TRUE(message.contains("请先关闭使用这个文件的其他程序")) << message.toStdString();
    }
    EXPECT_EQ(steps, 0);
    EXPECT_FALSE(Db::isConnected());
    EXPECT_TRUE(fileBytes() == before);
    EXPECT_TRUE(bytesOf(dbPath() + "-wal") == logBefore);

    other.finish();
    Db::connectDatabase();
    expectUpgraded();
}

// Run only as a child of the test below: another program writing a row at a time, each its own
// transaction, until the parent's upgrade has ended.
TEST(UpgradeBesideAWriter, DISABLED_Writes) {
    const QString home = qEnvironmentVariable("JXC_CHILD_HOME");
    if (home.isEmpty()) GTEST_SKIP();
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "writer");
    db.setDatabaseName(home + "/data/jxc.db");
    db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=30000");
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    int written = 0;
    for (; written < 100000 && !QFile::exists(home + "/stop"); ++written) {
        ASSERT_TRUE(
            q.exec(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values ('2026-01-01','writer','%1')")
                       .arg(written)))
            << q.lastError().text().toStdString();
        if (written == 0) {
            QFile started(home + "/writing");
            ASSERT_TRUE(started.open(QIODevice::WriteOnly));
        }
        QThread::msleep(2);
    }
    QFile said(home + "/written");
    ASSERT_TRUE(said.open(QIODevice::WriteOnly));
    said.write(QByteArray::number(written));
}

// Another program writes all through the upgrade: its writes wait for the upgrade's transaction
// and none is lost.
TEST_F(Upgrade, AnotherProgramWritingMeanwhileLosesNothing) {
    makeEarlierFile();
    QProcess writer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("JXC_CHILD_HOME", home());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    writer.setProcessEnvironment(env);
    writer.setProcessChannelMode(QProcess::MergedChannels);
    writer.start(QCoreApplication::applicationFilePath(),
                 {"--gtest_filter=UpgradeBesideAWriter.DISABLED_Writes", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(writer.waitForStarted());
    for (int i = 0; i < 3000 && !QFile::exists(home() + "/writing"); ++i) QThread::msleep(10);
    ASSERT_TRUE(QFile::exists(home() + "/writing")) << writer.readAll().toStdString();
    int steps = 0;
    Db::setUpgradeProgress([&steps](int, int) {
        ++steps;
        return true;
    });
    Db::connectDatabase();
    QFile stop(home() + "/stop");
    ASSERT_TRUE(stop.open(QIODevice::WriteOnly));
    stop.close();
    ASSERT_TRUE(writer.waitForFinished(60000));
    EXPECT_EQ(writer.exitCode(), 0) << writer.readAll().toStdString();
    QFile said(home() + "/written");
    ASSERT_TRUE(said.open(QIODevice::ReadOnly));
    const int written = said.readAll().toInt();
    EXPECT_GT(steps, 0);
    expectUpgraded();
    EXPECT_EQ(rowCount("jxc_log", "a_name='writer'"), written);
    EXPECT_EQ(getFieldValue("pragma integrity_check"), "ok");
}

// Run only as a child of the test below: it upgrades the file and is killed inside the upgrade.
TEST(UpgradeKilled, DISABLED_UpgradesUntilKilled) {
    const QString home = qEnvironmentVariable("JXC_CHILD_HOME");
    if (home.isEmpty()) GTEST_SKIP();
    qputenv("JXC_HOME", home.toLocal8Bit());
    installSchemaCreator();
    Db::setUpgradeProgress([home](int done, int total) {
        if (done > 0)
            test::tellReadyAndWaitToBeKilled(home, QByteArray::number(done) + "/" + QByteArray::number(total));
        return true;
    });
    Db::connectDatabase();
    FAIL() << "the upgrade was not followed";
}

TEST_F(Upgrade, KilledHalfwayLeavesTheFileForTheNextStart) {
    makeEarlierFile();
    const QByteArray said = test::killChildWhenReady(home(), "UpgradeKilled.DISABLED_UpgradesUntilKilled", {});
    EXPECT_EQ(said, "1/6");
    {
        // Read as another program would: still the earlier file.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "upgrade_other");
        other.setDatabaseName(dbPath());
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec("pragma user_version") && q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
        ASSERT_TRUE(q.exec("select count(*) from sqlite_master where name='" + kLaterIndex + "'") && q.next());
        EXPECT_EQ(q.value(0).toInt(), 0);
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase("upgrade_other");
    Db::connectDatabase();
    expectUpgraded();
}

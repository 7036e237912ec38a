// Two programs starting on one database at the same moment, as two real processes: this test
// program starts itself twice with the hidden case below. Round after round both open the
// database together (the start's file check, then the connection) and write at once; no write
// that was reported done may be missing and the file must stay sound.

#include "common/DbKit.h"
#include "datalayer/Db.h"
#include "datalayer/Schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

using namespace jxc;

namespace {

constexpr int kRounds = 24;
constexpr int kWrites = 30;

void touch(const QString& path) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.close();
}

// Waits (bounded) for a file another process makes.
bool waitForFile(const QString& path) {
    for (int i = 0; i < 100000; ++i) {
        if (QFile::exists(path)) return true;
        QThread::usleep(100);
    }
    return false;
}

const char* const kLedgerPeriodIndex = "ix_jxc_goodslist_gl_kdrq_id_gl_flag_g_sn_ghs_sn_ck_sn_gl_sl_gl_zje_gl_lr";

QString roundFile(const QString& home, const char* what, int round, const QString& who = QString()) {
    return home + QStringLiteral("/%1-%2%3").arg(QLatin1String(what)).arg(round).arg(who);
}

// Takes the goods' searched text and its triggers out of the file, and gives the ledger its period
// indexes of before, as a file of an older version has them, on a connection of the parent's own.
bool makeOlder(const QString& path) {
    const QString conn = QStringLiteral("two_starts_older");
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            done = q.exec(QStringLiteral("drop table goods_search"));
            for (const char* t : {"goods_search_insert", "goods_search_update", "goods_search_delete"})
                done = q.exec(QStringLiteral("drop trigger ") + QLatin1String(t)) && done;
            done = q.exec(QStringLiteral("drop index ") + QLatin1String(kLedgerPeriodIndex)) && done;
            done = q.exec(QStringLiteral("create index ix_jxc_goodslist_gl_kdrq on jxc_goodslist (gl_kdrq)")) && done;
            done = q.exec(QStringLiteral(
                       "create index ix_jxc_goodslist_gl_kdrq_gl_flag_g_sn_ghs_sn_ck_sn_gl_sl_gl_zje_gl_lr on "
                       "jxc_goodslist (gl_kdrq, gl_flag, g_sn, ghs_sn, ck_sn, gl_sl, gl_zje, gl_lr)")) &&
                   done;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
    return done;
}

class TwoStarts : public test::DbTest {};

}  // namespace

// Run only as a child of the test below (JXC_CHILD_HOME names the shop's home folder).
TEST(ProgramStartingWithAnother, DISABLED_StartsAndWrites) {
    const QString home = qEnvironmentVariable("JXC_CHILD_HOME");
    if (home.isEmpty()) GTEST_SKIP();
    const QString who = qEnvironmentVariable("JXC_CHILD_NAME");
    qputenv("JXC_HOME", home.toLocal8Bit());
    installSchemaCreator();
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(waitForFile(roundFile(home, "go", round))) << round;
        // The two never start at exactly the same instant.
        QThread::usleep(QRandomGenerator::global()->bounded(1500));
        try {
            Db::connectDatabase();
            for (int k = 0; k < kWrites; ++k)
                execSQL(
                    QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values ('2026-01-01 00:00:00',?,?)"),
                    {who, QStringLiteral("%1/%2").arg(round).arg(k)});
        } catch (const DbError& e) {
            ADD_FAILURE() << "round " << round << ": " << userMessage(e).toStdString();
            Db::closeDatabase();
            touch(roundFile(home, "failed", round, who));
            return;
        }
        Db::closeDatabase();
        touch(roundFile(home, "done", round, who));
    }
}

TEST_F(TwoStarts, EveryWriteIsKeptAndTheFileStaysSound) {
    const QString path = home() + QStringLiteral("/data/jxc.db");
    // The parent holds nothing open: the two children are the only programs.
    Db::closeDatabase();
    const QStringList names{QStringLiteral("甲"), QStringLiteral("乙")};
    QList<QProcess*> programs;
    for (const QString& who : names) {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("JXC_CHILD_HOME", home());
        env.insert("JXC_CHILD_NAME", who);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(
            QCoreApplication::applicationFilePath(),
            {"--gtest_filter=ProgramStartingWithAnother.DISABLED_StartsAndWrites", "--gtest_also_run_disabled_tests"});
        programs << p;
    }
    for (QProcess* p : programs) ASSERT_TRUE(p->waitForStarted());

    int sound = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        // Every round starts as a shop's first start of the day: no side files. Every fourth
        // round starts without any database at all, as the very first start does.
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        if (round % 4 == 3) QFile::remove(path);
        // Every fourth round from the second starts on a file made before the goods' searched text
        // was kept and the ledger's period index held the row id: one of the two makes them as the
        // file opens, the other finds them made.
        if (round % 4 == 1) {
            ASSERT_TRUE(makeOlder(path));
        }
        touch(roundFile(home(), "go", round));
        bool failed = false;
        for (const QString& who : names) {
            bool done = false;
            for (int i = 0; i < 100000 && !done && !failed; ++i) {
                done = QFile::exists(roundFile(home(), "done", round, who));
                failed = QFile::exists(roundFile(home(), "failed", round, who));
                if (!done && !failed) QThread::usleep(100);
            }
            if (!done) failed = true;
        }
        if (failed) break;
        // Read back on a connection of the parent's own, closed again before the next round.
        const QString conn = QStringLiteral("two_starts_check");
        int kept = -1;
        int searchKept = -1;  // the goods' searched text: a row per goods and its three triggers
        int periodIndexes = -1;  // the ledger's period index, and none of those it replaced
        QString check;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
            db.setDatabaseName(path);
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("select count(*) from jxc_log where log_note like '%1/%'").arg(round)) &&
                    q.next())
                    kept = q.value(0).toInt();
                if (q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next()) check = q.value(0).toString();
                if (q.exec(QStringLiteral("select (select count(*) from goods_search)-(select count(*) from jxc_goods)+"
                                          "(select count(*) from sqlite_master where type='trigger' and "
                                          "name like 'goods_search_%')")) &&
                    q.next())
                    searchKept = q.value(0).toInt();
                if (q.exec(QStringLiteral("select count(*) from sqlite_master where tbl_name='jxc_goodslist' and "
                                          "name like 'ix_jxc_goodslist_gl_kdrq%'")) &&
                    q.next())
                    periodIndexes = q.value(0).toInt();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(conn);
        EXPECT_EQ(kept, 2 * kWrites);
        EXPECT_EQ(check, QStringLiteral("ok"));
        EXPECT_EQ(searchKept, 3);
        EXPECT_EQ(periodIndexes, 1);
        if (kept != 2 * kWrites || check != QLatin1String("ok") || searchKept != 3 || periodIndexes != 1) break;
        ++sound;
    }
    EXPECT_EQ(sound, kRounds);
    // A child still waiting for a round that never comes ends here.
    for (int round = 0; round < kRounds; ++round) touch(roundFile(home(), "go", round));
    for (QProcess* p : programs) {
        if (!p->waitForFinished(120000)) p->kill();
        const QString out = QString::fromLocal8Bit(p->readAll());
        if (sound == kRounds) {
            EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
        }
        delete p;
    }
}

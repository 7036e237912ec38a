// Account sets: create, switch, back up, restore, delete, the default set.
#include "common/ChildPrograms.h"
#include "common/Kit.h"
#include "shell/maintenance/MaintenanceTestSupport.h"

#include "datalayer/Clock.h"
#include "datalayer/DbFiles.h"
#include "datalayer/LoginState.h"
#include "engine/admin/AccountSetService.h"
#include "engine/admin/BackupService.h"
#include "shell/Startup.h"
#include "shell/maintenance/AccountSetWindows.h"
#include "ui/Grid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace jxc::test {
namespace {

// Exercises account sets, each of which is a database file of its own listed in jxc_xtzt, from the
// service functions up to the dialogs. The service fixture adds a third warehouse to the default
// database, and that row then shows whether a set is a copy and whether a restore took effect. The
// restore fixture builds a larger set, backs it up and empties its warehouses, so 3 means restored
// and 0 means untouched, even after a stop, a competing writer or a killed process. A set in use
// cannot be restored, so the tests switch back to 100001 first. The window fixture goes through
// the same operations by way of the dialogs.
class AccountSetServiceTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Backup file names contain the time, so it is fixed to make them predictable.
        Clock::setFixed(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
        // The list of sets is reached over a second connection, the one the helpers ending in ZT
        // use.
        connectZtDatabase();
        // The default database starts with two warehouses; this third one marks copies made from
        // it.
        execSQL("insert into jxc_ckxx (ck_sn,ck_name,ck_pos) values ('100003','样品仓库',0)");
    }
    QString zt(const QString& sql, const SqlParams& p = {}) { return getFieldValueZT(sql, p); }
};

TEST_F(AccountSetServiceTest, CreatesASetAsACopyOfTheDefaultDatabase) {
    // The arguments are name, note, default flag and disabled flag; the result is the new set's
    // code, one after the built-in 100001. The straight quote in the name is stored as ‘.
    EXPECT_EQ(ztgl::addSet("分店帐套'", "备注", false, false), "100002");
    const ztgl::AccountSet s = ztgl::findSet("100002");
    EXPECT_EQ(s.name, "分店帐套‘");
    // The file is named after the code, so a set's name can hold characters that a file name
    // cannot.
    EXPECT_EQ(s.dbName, "jxc_100002.db");
    EXPECT_FALSE(s.isDefault);
    EXPECT_TRUE(QFileInfo::exists(dataDir() + "/jxc_100002.db"));
    EXPECT_NE(zt("select zt_dbpwd from jxc_xtzt where zt_sn='100002'"), "");
    EXPECT_EQ(refusalText([&] { ztgl::addSet("  ", "", false, false); }), "帐套名称必须填写！");
    // The built-in set and the new one: the refused name added no row.
    EXPECT_EQ(ztgl::listSets().count(), 2);
}

TEST_F(AccountSetServiceTest, SwitchingWorksOnTheSetsOwnFile) {
    // refusalText() returns the message of a refusal, or an empty string when the call went
    // through, so comparing with "" means the step succeeded.
    ASSERT_EQ(refusalText([&] { ztgl::addSet("二店", "", false, false); }), "");
    ASSERT_EQ(refusalText([&] { ztgl::switchToSet("100002"); }), "");
    EXPECT_EQ(Db::currentFileName(), "jxc_100002.db");
    EXPECT_EQ(login().currentDbFile, "jxc_100002.db");
    EXPECT_EQ(login().currentZtName, "二店");
    EXPECT_EQ(rowCount("jxc_ckxx", "ck_sn='100003'"), 1) << "started as a copy";
    // Deletes in the second set only; the row must still be found after switching back.
    execSQL("delete from jxc_ckxx where ck_sn='100003'");
    ASSERT_EQ(refusalText([&] { ztgl::switchToSet("100001"); }), "");
    EXPECT_EQ(Db::currentFileName(), "jxc.db");
    EXPECT_EQ(rowCount("jxc_ckxx", "ck_sn='100003'"), 1) << "the books are separate";
    // Disables the set behind the service's back, which shows that the flag is read from the table
    // when switching.
    execSQLZT("update jxc_xtzt set zt_forbid=1 where zt_sn='100002'");
    EXPECT_EQ(refusalText([&] { ztgl::switchToSet("100002"); }), "该帐套已被禁用！");
}

TEST_F(AccountSetServiceTest, DefaultFlagIsExclusiveAndComesBackTo100001) {
    ASSERT_EQ(refusalText([&] { ztgl::addSet("二店", "", true, false); }), "");
    // group_concat joins the codes of the flagged sets, so this also catches a second default,
    // which would read like "100001,100002".
    EXPECT_EQ(zt("select group_concat(zt_sn) from jxc_xtzt where zt_default<>0"), "100002");
    // Takes the default flag away without naming a successor; there must still be one default, so
    // it falls to the built-in set.
    ASSERT_EQ(refusalText([&] { ztgl::modifySet("100002", "二店", "", false, false); }), "");
    EXPECT_EQ(zt("select group_concat(zt_sn) from jxc_xtzt where zt_default<>0"), "100001");
    // The built-in set keeps its name, note and disabled flag.
    ASSERT_EQ(refusalText([&] { ztgl::modifySet("100001", "改名", "改备注", true, true); }), "");
    const ztgl::AccountSet s = ztgl::findSet("100001");
    EXPECT_EQ(s.name, "系统默认帐套");
    EXPECT_FALSE(s.forbidden);
}

TEST_F(AccountSetServiceTest, DeleteRefusesTheDefaultAndBuiltInSets) {
    ASSERT_EQ(refusalText([&] { ztgl::addSet("二店", "", false, false); }), "");
    ASSERT_EQ(refusalText([&] { ztgl::addSet("三店", "", true, false); }), "");
    // 100001 must not be the default here, so that its refusal can come only from its being built
    // in.
    execSQLZT("update jxc_xtzt set zt_default=0 where zt_sn='100001'");
    EXPECT_EQ(refusalText([&] { ztgl::deleteSet("100003"); }), "默认帐套不能删除！");
    EXPECT_EQ(refusalText([&] { ztgl::deleteSet("100001"); }), "系统内置帐套不能删除！");
    // An ordinary set goes completely, both its entry and its file, while the refused ones keep
    // theirs.
    EXPECT_EQ(refusalText([&] { ztgl::deleteSet("100002"); }), "");
    EXPECT_FALSE(QFileInfo::exists(dataDir() + "/jxc_100002.db"));
    EXPECT_TRUE(QFileInfo::exists(dataDir() + "/jxc_100003.db"));
    EXPECT_EQ(ztgl::listSets().count(), 2);
}

TEST_F(AccountSetServiceTest, BackupAndRestoreOfOneSet) {
    ASSERT_EQ(refusalText([&] { ztgl::addSet("二/店", "", false, false); }), "");
    const QString folder = home() + "/bak";
    QDir().mkpath(folder);
    // The folder is given with a trailing slash here and without one in later tests; both forms
    // work.
    const QString file = ztgl::backupSet("100002", folder + "/");
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(QFileInfo(file).fileName(), "二_店26_06_01_10_00_00.DAT") << "a name never leads into another folder";
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(folder).absolutePath());

    // Change the set, then restore it from the backup.
    ASSERT_EQ(refusalText([&] { ztgl::switchToSet("100002"); }), "");
    // Empties the set while it is the current one, then leaves it again, because restoring the set
    // in use is refused.
    execSQL("delete from jxc_ckxx");
    ASSERT_EQ(refusalText([&] { ztgl::switchToSet("100001"); }), "");
    ASSERT_EQ(refusalText([&] { ztgl::restoreSet("100002", file); }), "");
    ASSERT_EQ(refusalText([&] { ztgl::switchToSet("100002"); }), "");
    // The two starting warehouses and the one from SetUp, as they were when the backup was made.
    EXPECT_EQ(rowCount("jxc_ckxx"), 3);
    ASSERT_EQ(refusalText([&] { ztgl::switchToSet("100001"); }), "");

    // The set in use, a missing folder and a file that is not a database are refused.
    EXPECT_TRUE(refusalText([&] { ztgl::restoreSet("100001", file); }).startsWith("该帐套为当前正在使用帐套"));
    EXPECT_NE(refusalText([&] { ztgl::backupSet("100002", home() + "/none"); }), "");
    QFile junk(home() + "/junk.DAT");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database");
    junk.close();
    EXPECT_NE(refusalText([&] { ztgl::restoreSet("100002", junk.fileName()); }), "");
    ASSERT_EQ(refusalText([&] { ztgl::switchToSet("100002"); }), "");
    EXPECT_EQ(rowCount("jxc_ckxx"), 3) << "a refused restore leaves the set as it was";
}

// The counter program may work in the set being restored: its writes afterwards are kept.
TEST_F(AccountSetServiceTest, RestoringASetTheOtherProgramHasOpenKeepsItsLaterWrites) {
    ASSERT_EQ(refusalText([&] { ztgl::addSet("二店", "", false, false); }), "");
    const QString folder = home() + "/bak";
    QDir().mkpath(folder);
    const QString file = ztgl::backupSet("100002", folder);
    ASSERT_FALSE(file.isEmpty());
    const QString setFile = dataDir() + "/" + ztgl::findSet("100002").dbName;
    {
        // The inner block makes sure the connection and its query are gone before
        // removeDatabase(), which Qt requires to release a connection properly.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "counter_program");
        other.setDatabaseName(setFile);
        other.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec("delete from jxc_ckxx"));
        ASSERT_EQ(refusalText([&] { ztgl::restoreSet("100002", file); }), "");
        // The same open connection reads the restored rows. The restore therefore loads into the
        // existing file; had it put a new file in its place, this connection would go on working
        // in the old one.
        ASSERT_TRUE(q.exec("select count(*) from jxc_ckxx") && q.next());
        EXPECT_EQ(q.value(0).toInt(), 3);  // it sees the restored set
        // Ends the finished select, so that its read lock does not linger.
        q.finish();
        ASSERT_TRUE(q.exec("insert into jxc_log (log_time,a_name,log_note) values ('2026-06-01 10:00:00','desk','after')"));
        other.close();
    }
    QSqlDatabase::removeDatabase("counter_program");
    ASSERT_EQ(refusalText([&] { ztgl::switchToSet("100002"); }), "");
    // Read through the set's path on a fresh connection: the other program's later write went into
    // the file that the set still uses.
    EXPECT_EQ(rowCount("jxc_log", "log_note='after'"), 1);
    EXPECT_EQ(rowCount("jxc_ckxx"), 3);
    ASSERT_EQ(refusalText([&] { ztgl::switchToSet("100001"); }), "");
    EXPECT_TRUE(QDir(dataDir()).entryList({"*.jxctmp*"}).isEmpty());
}

// Switching to a set whose file is damaged or of another program is refused with a message;
// the database in use stays connected and the file is not touched.
TEST_F(AccountSetServiceTest, SwitchingToAnUnsoundSetFileIsRefused) {
    ASSERT_EQ(refusalText([&] { ztgl::addSet("二店", "", false, false); }), "");
    const QString setFile = dataDir() + "/" + ztgl::findSet("100002").dbName;
    QFile f(setFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Overwrites the whole file with text, so it lacks the header by which SQLite knows its own
    // files.
    f.write(QByteArray(8192, 'x'));
    f.close();
    const QString refusal = refusalText([] { ztgl::switchToSet("100002"); });
    EXPECT_TRUE(refusal.contains("不是数据库文件")) << refusal.toStdString();
    // The new file has to be examined before the current connection is given up, or the refusal
    // would leave the program without a database.
    EXPECT_EQ(Db::currentFileName(), QStringLiteral("jxc.db"));
    EXPECT_EQ(rowCount("jxc_ckxx"), 3);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(8192, 'x'));
}

// A set of some megabytes, so that each part of its restore takes several steps, backed up and then
// changed: its restore brings the three warehouses back.
class SetRestoreTest : public AccountSetServiceTest {
protected:
    void SetUp() override {
        AccountSetServiceTest::SetUp();
        ASSERT_EQ(refusalText([&] { ztgl::addSet("二店", "", false, false); }), "");
        setFile = dataDir() + "/" + ztgl::findSet("100002").dbName;
        ASSERT_EQ(refusalText([&] { ztgl::switchToSet("100002"); }), "");
        {
            // One transaction for the 6000 inserts, which would otherwise each be a commit of
            // their own. It has to be committed before the switch to another database.
            Transaction tx;
            // 6000 notes of 400 characters come to about 2.4 MB; the number added to each keeps
            // them distinct.
            const QString note(400, QLatin1Char('n'));
            for (int i = 0; i < 6000; ++i)
                execSQL("insert into jxc_log (log_time,a_name,log_note) values ('2026-01-01','filler',?)",
                        {note + QString::number(i)});
            tx.commit();
        }
        ASSERT_EQ(refusalText([&] { ztgl::switchToSet("100001"); }), "");
        QDir().mkpath(home() + "/bak");
        backup = ztgl::backupSet("100002", home() + "/bak");
        ASSERT_FALSE(backup.isEmpty());
        // Comes after the backup, so the backup holds three warehouses and the set none.
        inSet("delete from jxc_ckxx");
        // Taken last, as the list of files that each later check compares with; a leftover copy
        // would show up as an extra name.
        before = QDir(dataDir()).entryList(QDir::Files);
    }
    void TearDown() override {
        // Undoes the shortened lock wait a test may have set; placed here, it happens even when
        // the test fails.
        setLoadLockWaitForTests(0);
        AccountSetServiceTest::TearDown();
    }
    // First value of `sql` run in the set's file on a connection of its own.
    QString inSet(const QString& sql) {
        QString out;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "set_probe");
            db.setDatabaseName(setFile);
            db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(sql) && q.next()) out = q.value(0).toString();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("set_probe");
        return out;
    }
    // The set as it was before any restore: no warehouse, every filler row, sound, no copy left beside it.
    void expectSetAsItWas() {
        EXPECT_EQ(inSet("select count(*) from jxc_ckxx"), "0");
        EXPECT_EQ(inSet("select count(*) from jxc_log where a_name='filler'"), "6000");
        EXPECT_EQ(inSet("PRAGMA integrity_check"), "ok");
        EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files), before);
    }
    QString setFile, backup;
    QStringList before;  // data/'s files
};

// Stopped in any part before the load's commit (the chosen file's copy, its check, its upgrade, the safety
// copy, the load), the set is as it was; followed to its end, the bar only moves forward and reaches it.
TEST_F(SetRestoreTest, AStoppedRestoreLeavesTheSetAsItWasAndAFollowedOneReachesItsEnd) {
    // The callback stops the restore by returning false, which happens at the first step reported
    // past the limit. With 0 that is the first real progress, and with 4000 it is inside the load,
    // the last part.
    for (qint64 stopPast : {qint64(0), qint64(1000), qint64(2000), qint64(3000), qint64(4000)}) {
        SCOPED_TRACE(stopPast);
        EXPECT_THROW(ztgl::restoreSet("100002", backup, [stopPast](qint64 done, qint64) { return done <= stopPast; }),
                     JobCancelled);
        // Checked in each round, so the next one starts from the same untouched set.
        expectSetAsItWas();
    }
    QList<QPair<qint64, qint64>> steps;
    ASSERT_EQ(refusalText([&] {
                  ztgl::restoreSet("100002", backup, [&](qint64 done, qint64 total) {
                      steps << qMakePair(done, total);
                      return true;
                  });
              }),
              "");
    EXPECT_EQ(inSet("select count(*) from jxc_ckxx"), "3");
    EXPECT_EQ(inSet("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files), before);
    // Enough steps for the order check below to mean something; a bar that jumped straight to its
    // end would pass it.
    ASSERT_GT(steps.size(), 8);
    EXPECT_EQ(steps.last().first, steps.last().second);
    // Equal values are allowed, since a step may report without having advanced.
    for (int i = 1; i < steps.size(); ++i) EXPECT_GE(steps[i].first, steps[i - 1].first);
    EXPECT_EQ(rowCount("jxc_ckxx"), 3) << "the database in use is not touched";

    // A set whose file is gone gets the checked copy as its file.
    QFile::remove(setFile);
    // With the file gone there is nothing to load into. This call also passes no callback, so
    // following the progress is optional.
    ASSERT_EQ(refusalText([&] { ztgl::restoreSet("100002", backup); }), "");
    EXPECT_EQ(inSet("select count(*) from jxc_log where a_name='filler'"), "6000");
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files), before);
}

// Another program writing in the file restored: a write that ends within the wait is waited for and
// then replaced; one held past it refuses either restore with the same message, the file as it was.
TEST_F(SetRestoreTest, AnotherProgramsWriteIsWaitedForThenRefusedAsInTheMainRestore) {
    // Plays another program that holds a write open in the file. It uses the SQLite library
    // directly because a Qt connection may be used only in the thread that created it. finish()
    // has to run before the object goes, as destroying a thread that was not joined ends the
    // program; so nothing between start() and finish() may leave the test early, hence EXPECT and
    // not ASSERT there.
    struct Holder {
        std::atomic<bool> writing{false}, release{false}, wrote{false};
        std::thread thread;
        // Returns once the write is under way. A negative holdMs holds it until release is set;
        // otherwise it ends after about that many milliseconds at the latest.
        void start(const QString& path, int holdMs) {
            thread = std::thread([this, file = QFile::encodeName(path), holdMs] {
                sqlite3* h = nullptr;
                // "begin immediate" takes the write lock at once instead of at the first insert.
                if (sqlite3_open(file.constData(), &h) == SQLITE_OK && sqlite3_busy_timeout(h, 10000) == SQLITE_OK &&
                    sqlite3_exec(h,
                                 "begin immediate; insert into jxc_log (log_time,a_name,log_note) values "
                                 "('2026-06-01','desk','w')",
                                 nullptr, nullptr, nullptr) == SQLITE_OK) {
                    writing = true;
                    for (int waited = 0; !release && (holdMs < 0 || waited < holdMs); waited += 10)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    wrote = sqlite3_exec(h, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
                }
                // Set on failure too, or start() would wait forever; wrote then stays false and
                // the test reports it.
                writing = true;
                sqlite3_close(h);
            });
            while (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        void finish() {
            release = true;
            thread.join();
        }
    };
    {
        // Released once the load has found the write under way (held no longer than 1.5 s should the
        // restore wait for it elsewhere).
        Holder other;
        other.start(setFile, 1500);
        // The counter may already stand above zero, so the test looks at its growth and not at its
        // value.
        const int waitsBefore = loadStepsKeptWaiting();
        EXPECT_EQ(refusalText([&] {
                      ztgl::restoreSet("100002", backup, [&](qint64, qint64) {
                          // Ends the other write as soon as a load step has had to wait for it, so
                          // the test depends on that event and not on timing.
                          if (loadStepsKeptWaiting() > waitsBefore) other.release = true;
                          return true;
                      });
                  }),
                  "");
        EXPECT_GT(loadStepsKeptWaiting(), waitsBefore);
        other.finish();
        EXPECT_TRUE(other.wrote);
        EXPECT_EQ(inSet("select count(*) from jxc_ckxx"), "3");
        // The other write was committed, yet its row is gone: the load ran after it and replaced
        // the contents with the backup's.
        EXPECT_EQ(inSet("select count(*) from jxc_log where a_name='desk'"), "0");
    }
    // The restore above brought the warehouses back; they are removed again so that 0 below means
    // nothing was restored.
    inSet("delete from jxc_ckxx");
    // Shortens the wait for the lock, since the cases below hold it until the restore has given
    // up.
    setLoadLockWaitForTests(300);
    // Made before the delete on the next line, so it contains the warehouses that a restore would
    // bring back.
    const QString mainBackup = backupDatabase(home() + "/bak");
    execSQL("delete from jxc_ckxx");
    struct Case {
        const char* what;
        QString file;
        std::function<void()> restore;
        std::function<int()> warehouses;
    } cases[] = {
        {"an account set", setFile, [&] { ztgl::restoreSet("100002", backup, [](qint64, qint64) { return true; }); },
         [&] { return inSet("select count(*) from jxc_ckxx").toInt(); }},
        {"the database in use", Db::databasePath(),
         [&] { restoreDatabase(mainBackup, [](qint64, qint64) { return true; }); },
         [&] { return rowCount("jxc_ckxx"); }},
    };
    QStringList refusals;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Holder other;
        // Held until finish(), so the restore cannot outwait it.
        other.start(c.file, -1);
        refusals << refusalText(c.restore);
        other.finish();
        EXPECT_TRUE(other.wrote) << "its write is kept";
        // Both databases were emptied beforehand, so a refused restore has to leave them without
        // warehouses.
        EXPECT_EQ(c.warehouses(), 0);
    }
    EXPECT_TRUE(
        refusals.first().contains("另一个程序正在写入数据库，恢复没有进行。请等它写完（或关闭它）后再恢复一次。"))
        << refusals.first().toStdString();
    EXPECT_EQ(refusals.first(), refusals.last());
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files), before);
}

// Run only as a child of the test below: restores the set from the backup the parent made and is
// killed inside the load.
TEST(SetRestoreKilled, DISABLED_RestoresTheSetUntilKilled) {
    // Gives an empty path when the test was not started as a child, and the test is then skipped.
    // The DISABLED_ prefix keeps it out of normal runs.
    const QString home = enterShopAsChild(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
    if (home.isEmpty()) GTEST_SKIP();
    // The parent's SetUp made a single backup in this folder, so the first entry is the right one.
    const QString file = QDir(home + "/bak").entryInfoList(QDir::Files).value(0).filePath();
    ztgl::restoreSet("100002", file, [home](qint64 done, qint64) {
        // Past 4000 the load has begun, the same border the stopping test uses. The child reports
        // the word "loading" and waits here in the middle of its uncommitted work.
        if (done > 4000) tellReadyAndWaitToBeKilled(home, "loading");
        return true;
    });
    // Reached only if the restore ran to its end, in which case the parent's checks would prove
    // nothing.
    FAIL() << "not killed";
}

// A program killed in the middle of the set's load leaves the set as it was, and the next start
// removes the copies it began.
TEST_F(SetRestoreTest, AProgramKilledInTheLoadLeavesTheSetAsItWas) {
    // The parent gives up its own connection before the child process works in the same home
    // folder.
    closeZtDatabase();
    EXPECT_EQ(killChildWhenReady(home(), "SetRestoreKilled.DISABLED_RestoresTheSetUntilKilled", {}), "loading");
    const QStringList left = QDir(dataDir()).entryList({"*.jxctmp"}, QDir::Files);
    EXPECT_EQ(left.size(), 2) << "the checked copy and the safety copy the killed program began";
    // Opening the file after the kill makes SQLite drop the uncommitted load, so the set reads as
    // before.
    EXPECT_EQ(inSet("select count(*) from jxc_ckxx"), "0");
    EXPECT_EQ(inSet("select count(*) from jxc_log where a_name='filler'"), "6000");
    removeLeftoverFiles();
    // The list of files can match only now, after the two temporary copies have been removed.
    expectSetAsItWas();
}

// Opens the account set window for each test. While it is open the main connection is closed, so a
// test reads the sets through the ZT helpers or a connection of its own.
class AccountSetWindowTest : public MaintenanceWindowTest {
protected:
    void SetUp() override {
        MaintenanceWindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
        w = openWindow<AccountSetWindow>("TF_Ztgl");
    }
    AccountSetWindow* w = nullptr;
};

TEST_F(AccountSetWindowTest, ListsSetsWithTheMainConnectionClosedUntilItCloses) {
    EXPECT_FALSE(Db::isConnected());
    EXPECT_EQ(w->cxGrid_Xtzt->rowCount(), 1);
    w->close();
    EXPECT_TRUE(Db::isConnected());
    // Two warehouses, because this fixture does not add the third; the query itself shows that the
    // main connection works again.
    EXPECT_EQ(rowCount("jxc_ckxx"), 2);
}

TEST_F(AccountSetWindowTest, AddModifyBackupRestoreAndDeleteThroughTheDialogs) {
    w->btnAddClick();
    auto* add = WindowRegistry::windowAs<AccountSetAddDialog>("TF_Ztgl_Add");
    ASSERT_NE(add, nullptr);
    add->btnOKClick();
    EXPECT_EQ(messages->lastText(), "帐套名称必须填写！");
    add->tname->setText("二店");
    add->tnote->setText("试用");
    QTest::keyClick(add, Qt::Key_F5);
    EXPECT_EQ(w->cxGrid_Xtzt->rowCount(), 2);
    // The new set is selected after saving, and the following steps rely on it, since they act on
    // the selected row.
    EXPECT_EQ(w->currentSn(), "100002");

    w->btnModiClick();
    auto* modi = WindowRegistry::windowAs<AccountSetModifyDialog>("TF_Ztgl_Modi");
    EXPECT_EQ(modi->tname->text(), "二店");
    EXPECT_TRUE(modi->tname->isEnabled());
    // Makes 100002 the default, which later causes the refusal to delete it.
    modi->chkDefault->setChecked(true);
    modi->btnOKClick();
    EXPECT_EQ(getFieldValueZT("select zt_sn from jxc_xtzt where zt_default<>0"), "100002");

    const QString folder = home() + "/bak";
    QDir().mkpath(folder);
    w->backupClick();
    auto* backup = WindowRegistry::windowAs<AccountSetBackupDialog>("TF_Ztgl_BackUp");
    EXPECT_EQ(backup->ztname->text(), "二店");
    backup->btnOKClick();
    EXPECT_EQ(messages->lastText(), "备份路径必须填写！");
    // The answer is queued before the click that opens the folder chooser, which would otherwise
    // have none.
    dialogs->answer(folder);
    backup->btnBackClick();
    backup->btnOKClick();
    EXPECT_EQ(messages->lastText(), "备份完成！");
    ASSERT_TRUE(QFileInfo::exists(backup->lastFile()));

    w->restoreClick();
    auto* restore = WindowRegistry::windowAs<AccountSetRestoreDialog>("TF_Ztgl_Restore");
    const QString file = backup->lastFile();
    dialogs->answer(file);
    restore->btnBackClick();
    restore->btnOKClick();
    EXPECT_EQ(messages->lastText(), "恢复完成！");

    w->btnDeleClick();
    EXPECT_EQ(messages->lastText(), "默认帐套不能删除！");
    w->selectSn("100001");
    w->restoreClick();
    // 100001 still counts as the set in use, although the window has closed the main connection.
    EXPECT_TRUE(messages->lastText().startsWith("该帐套为当前正在使用帐套"));
    w->btnModiClick();
    // The built-in set opens in the same dialog object, so the pointer from above is still good.
    // Its name and disabled flag are locked, but the default box can be changed.
    EXPECT_FALSE(modi->tname->isEnabled());
    EXPECT_FALSE(modi->chkForbid->isEnabled());
    // Hands the default back to 100001, without which 100002 could not be deleted below.
    modi->chkDefault->setChecked(true);
    modi->btnOKClick();
    w->selectSn("100002");
    messages->yes();
    w->btnDeleClick();
    EXPECT_EQ(w->cxGrid_Xtzt->rowCount(), 1);
    EXPECT_FALSE(QFileInfo::exists(dataDir() + "/jxc_100002.db"));
}

// The restore dialog shows the restore's progress with 取消: stopped, the set is as it was and the bar
// back at 0; let run, its bar reaches 100 and "恢复完成！" follows.
TEST_F(AccountSetWindowTest, TheRestoreDialogFollowsTheRestoreAndItsStopLeavesTheSetAsItWas) {
    ASSERT_EQ(refusalText([&] { ztgl::addSet("二店", "", false, false); }), "");
    const QString setFile = dataDir() + "/jxc_100002.db";
    const QString folder = home() + "/bak";
    QDir().mkpath(folder);
    const QString file = ztgl::backupSet("100002", folder);
    // Counts on a separate connection, as the main one is closed while the window is open. It
    // gives -1 if the file cannot be read, which no check mistakes for an empty table.
    const auto warehouses = [&] {
        int n = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "set_probe");
            db.setDatabaseName(setFile);
            QSqlQuery q(db);
            if (db.open() && q.exec("select count(*) from jxc_ckxx") && q.next()) n = q.value(0).toInt();
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase("set_probe");
        return n;
    };
    const int backedUp = warehouses();
    // With no warehouses in the backup, a restored set and an untouched one would look the same.
    ASSERT_GT(backedUp, 0);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "set_writer");
        db.setDatabaseName(setFile);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec("delete from jxc_ckxx");
        db.close();
    }
    QSqlDatabase::removeDatabase("set_writer");
    // The set was added through the service and not through the window, so the list has to be read
    // again before it can be selected.
    w->openList();
    w->selectSn("100002");

    // Shows the progress dialog from the start, since a restore this small could end before it
    // appeared.
    JobProgress::showAtOnceForTests(true);
    // Resets the switch when the test ends, also when an ASSERT leaves it early, so later tests
    // are not affected.
    struct Unset {
        ~Unset() { JobProgress::showAtOnceForTests(false); }
    } unset;
    // The stopped round comes first and has to leave the set empty; the second then shows the same
    // restore filling it.
    for (bool stop : {true, false}) {
        SCOPED_TRACE(stop);
        w->restoreClick();
        auto* restore = WindowRegistry::windowAs<AccountSetRestoreDialog>("TF_Ztgl_Restore");
        ASSERT_NE(restore, nullptr);
        dialogs->answer(file);
        restore->btnBackClick();
        QString button;
        QTimer watch;
        // btnOKClick() returns only when the restore is over. A timer of interval 0 fires each
        // time events are processed meanwhile, which lets the test reach the progress dialog from
        // inside that call.
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<QProgressDialog*>(top);
                if (!progress || !progress->isVisible()) continue;
                for (QPushButton* b : progress->findChildren<QPushButton*>()) button = b->text();
                if (stop) progress->cancel();
            }
        });
        watch.start();
        messages->clear();
        restore->btnOKClick();
        watch.stop();
        // Also proves that the dialog appeared: the text would be empty if the timer had never
        // found it.
        EXPECT_EQ(button, "取消");
        if (stop) {
            // A stop chosen by the user is not an error, so no message follows it.
            EXPECT_TRUE(messages->texts().isEmpty()) << messages->lastText().toStdString();
            EXPECT_EQ(restore->progressBar->value(), 0);
            EXPECT_EQ(warehouses(), 0);
            EXPECT_TRUE(QDir(dataDir()).entryList({"*.jxctmp*"}).isEmpty());
        } else {
            EXPECT_EQ(messages->lastText(), "恢复完成！");
            EXPECT_EQ(restore->progressBar->value(), 100);
            EXPECT_EQ(warehouses(), backedUp);
        }
    }
}

}  // namespace
}  // namespace jxc::test

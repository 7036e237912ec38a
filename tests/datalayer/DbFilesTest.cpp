// Data safety of the database files: the check before a file is opened, the user's messages for
// driver errors, restores into a database another connection has open, temporaries, permissions.
#include "common/ChildPrograms.h"
#include "common/DbKit.h"
#include "datalayer/Db.h"
#include "datalayer/DbFiles.h"
#include "datalayer/ExcelReader.h"
#include "datalayer/ExcelWriter.h"
#include "datalayer/Schema.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>

using namespace jxc;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Overwrites page `page` of the closed database `path` behind its back, keeping its time of change, so
// that its mark of a clean close still fits.
void damagePageKeepingItsTime(const QString& path, qsizetype page, qsizetype pageSize) {
    const QDateTime changed = QFileInfo(path).lastModified();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek((page - 1) * pageSize);
    f.write(QByteArray(pageSize, '\x5a'));
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(changed, QFileDevice::FileModificationTime));
}

// The next start of damaged.db reads it whole (one more full check than `checks`) and refuses it as damaged.
void expectTheStartReadsItWholeAndRefusesIt(int checks) {
    try {
        Db::connectDatabase("damaged.db");
        ADD_FAILURE() << "opened unread";
    } catch (const DbError& e) {
        EXPECT_EQ(e.fault(), DbFault::Damaged) << userMessage(e).toStdString();
    }
    EXPECT_EQ(Db::fullFileChecks(), checks + 1);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Runs statements on a connection of its own (another program, as far as SQLite can tell).
class OtherConnection {
public:
    explicit OtherConnection(const QString& path, const QString& options = QString()) {
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db_.setDatabaseName(path);
        db_.setConnectOptions(options.isEmpty() ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000") : options);
        open_ = db_.open();
    }
    ~OtherConnection() {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    bool isOpen() const { return open_; }
    // Empty when it ran, else the error.
    QSqlError run(const QString& sql) {
        QSqlQuery q(db_);
        if (!q.exec(sql)) return q.lastError();
        return QSqlError();
    }
    QString value(const QString& sql) {
        QSqlQuery q(db_);
        return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<error>");
    }

private:
    inline static int count_ = 0;
    QString name_ = QStringLiteral("other_connection_%1").arg(++count_);
    QSqlDatabase db_;
    bool open_ = false;
};

class DbFiles : public test::DbTest {
protected:
    QString dbPath() const { return home() + "/data/jxc.db"; }
    // A second database file of this system, made as the start-up makes one.
    QString makeOurDatabase(const QString& fileName) {
        Db::connectDatabase(fileName);
        execSQL("insert into jxc_log (log_time,a_name,log_note) values ('2026-01-01 00:00:00','admin','in " + fileName +
                "')");
        Db::connectDatabase();
        return home() + "/data/" + fileName;
    }
};

TEST_F(DbFiles, NewDatabaseIsMarkedAsOursAndReadableByItsOwnerOnly) {
    EXPECT_EQ(getFieldValue("PRAGMA application_id").toInt(), Db::kApplicationId);
    EXPECT_EQ(getFieldValue("PRAGMA user_version").toInt(), kSchemaVersion);
    const auto ownerOnly = [](const QString& path) {
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::WriteOther | QFile::ExeOther;
        return (QFileInfo(path).permissions() & others) == 0;
    };
    EXPECT_TRUE(ownerOnly(home() + "/data"));
    EXPECT_TRUE(ownerOnly(dbPath()));
    const QString copy = home() + "/copy.DAT";
    ASSERT_TRUE(copyDatabaseSnapshot(dbPath(), copy));
    EXPECT_TRUE(ownerOnly(copy));
}

// Start on a file that is not a sound database of this system: refused with a message that
// names the file, and the file is not changed by a single byte (no WAL switch, no header write).
TEST_F(DbFiles, AFileThatIsNotOursOrNotSoundIsRefusedUnchanged) {
    const QString data = home() + "/data/";
    // Another program's SQLite database, in its own journal mode.
    {
        OtherConnection other(data + "foreign.db");
        ASSERT_TRUE(other.isOpen());
        other.run("PRAGMA application_id = 12345");
        other.run("create table accounts (id int, name text)");
        other.run("insert into accounts values (1, 'x')");
    }
    // An SQLite file with tables but neither mark nor ours.
    {
        OtherConnection other(data + "unmarked.db");
        other.run("create table t (a int)");
    }
    writeFile(data + "text.db", QByteArray("商品,数量\n键盘,2\n").repeated(100));
    const QString ours = makeOurDatabase("ours.db");
    // Cut short: the header promises pages that are not there.
    writeFile(data + "truncated.db", bytesOf(ours).left(bytesOf(ours).size() / 2));
    // Damaged in the middle.
    QByteArray damaged = bytesOf(ours);
    for (qsizetype i = damaged.size() / 2; i < damaged.size() / 2 + 8192; ++i) damaged[i] = '\x5a';
    writeFile(data + "damaged.db", damaged);
    // Made by a newer version.
    const QString newer = makeOurDatabase("newer.db");
    {
        OtherConnection other(newer);
        other.run(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion + 1));
    }

    struct Case {
        const char* file;
        DbFault fault;
        const char* says;
    } cases[] = {
        {"foreign.db", DbFault::NotOurs, "不是本系统的数据库"},
        {"unmarked.db", DbFault::NotOurs, "不是本系统的数据库"},
        {"text.db", DbFault::NotADatabase, "不是数据库文件"},
        {"truncated.db", DbFault::Damaged, "已损坏"},
        {"damaged.db", DbFault::Damaged, "已损坏"},
        {"newer.db", DbFault::UnknownVersion, "更新版本"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = data + c.file;
        removeDatabaseSideFiles(path);
        const QByteArray before = bytesOf(path);
        ASSERT_FALSE(before.isEmpty());
        try {
            Db::connectDatabase(c.file);
            ADD_FAILURE() << "opened";
        } catch (const DbError& e) {
            EXPECT_EQ(e.fault(), c.fault);
            const QString shown = userMessage(e);
            EXPECT_TRUE(shown.contains(QString::fromUtf8(c.says))) << shown.toStdString();
            EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(path))) << shown.toStdString();
        }
        EXPECT_EQ(bytesOf(path), before);
        EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
        // The database in use stays connected and usable.
        ASSERT_TRUE(Db::isConnected());
        EXPECT_EQ(Db::currentFileName(), QStringLiteral("jxc.db"));
        EXPECT_NO_THROW(getFieldValue("select count(*) from jxc_log"));
    }
}

// Run only as a child of the test below: a program starting on the shop's database reads it whole
// as many times as JXC_EXPECT_FULL_CHECKS says (0 or 1).
TEST(ProgramStartingBesideAnother, DISABLED_ReadsTheFileWholeOnlyWhenNoneHasItOpen) {
    if (test::enterShopAsChild(QDateTime(QDate(2026, 5, 20), QTime(9, 0))).isEmpty()) GTEST_SKIP();
    EXPECT_EQ(Db::fullFileChecks(), qEnvironmentVariableIntValue("JXC_EXPECT_FULL_CHECKS"));
    Db::closeDatabase();
}

// A program starting while another has the database open (the till beside the back office) does
// not read it whole: the running one checked it when it opened it. Once no running program has it
// open and none closed it cleanly, as after a crash, the next start reads it whole again.
TEST_F(DbFiles, AStartBesideARunningProgramDoesNotReadTheFileWhole) {
    const QString filter = "ProgramStartingBesideAnother.DISABLED_ReadsTheFileWholeOnlyWhenNoneHasItOpen";
    ASSERT_FALSE(QFileInfo::exists(home() + "/data/jxc.db-closed"));  // this program has it open
    ASSERT_NO_FATAL_FAILURE(test::runChildPrograms(home(), filter, {{{"JXC_EXPECT_FULL_CHECKS", "0"}}}));
    // This program leaves it without closing it, as a crash does.
    Db::connectDatabase("other.db");
    ASSERT_FALSE(QFileInfo::exists(home() + "/data/jxc.db-closed"));
    ASSERT_NO_FATAL_FAILURE(test::runChildPrograms(home(), filter, {{{"JXC_EXPECT_FULL_CHECKS", "1"}}}));
}

// A database closed cleanly is not read in full at the next start (a large shop's file takes
// seconds); one a program left without closing it, as a crash does, or one changed since its
// clean close, is, and its damage stops the start as before.
TEST_F(DbFiles, TheWholeFileIsCheckedOnlyWhenItWasNotClosedCleanly) {
    const QString path = home() + "/data/shop.db";
    Db::connectDatabase("shop.db");
    execSQL("insert into jxc_log (log_time,a_name,log_note) values ('2026-01-01 00:00:00','admin','shop')");
    Db::closeDatabase();
    EXPECT_TRUE(QFileInfo::exists(path + "-closed"));
    int checks = Db::fullFileChecks();
    Db::connectDatabase("shop.db");
    EXPECT_EQ(Db::fullFileChecks(), checks);
    EXPECT_FALSE(QFileInfo::exists(path + "-closed"));  // open: an end without closing leaves no mark

    // Left without closing (the connection goes to another file), then damaged in the middle: a
    // page of a table the start never reads (a damaged page of the schema stops it before the check).
    const qsizetype pageSize = test::value("PRAGMA page_size").toLongLong();
    const qsizetype page = test::value("select rootpage from sqlite_master where name='jxc_importdata'").toLongLong();
    ASSERT_GT(page, 1);
    Db::connectDatabase();
    const QByteArray sound = bytesOf(path);
    QByteArray damaged = sound;
    ASSERT_GE(damaged.size(), page * pageSize);
    for (qsizetype i = (page - 1) * pageSize; i < page * pageSize; ++i) damaged[i] = '\x5a';
    auto refusedAsDamaged = [&] {
        checks = Db::fullFileChecks();
        try {
            Db::connectDatabase("shop.db");
            ADD_FAILURE() << "opened";
        } catch (const DbError& e) {
            EXPECT_EQ(e.fault(), DbFault::Damaged);
            EXPECT_TRUE(userMessage(e).contains("已损坏")) << userMessage(e).toStdString();
        }
        EXPECT_EQ(Db::fullFileChecks(), checks + 1);
        EXPECT_EQ(bytesOf(path), damaged);
    };
    writeFile(path, damaged);
    refusedAsDamaged();

    // Sound again and closed cleanly, then changed behind the programs' back.
    writeFile(path, sound);
    Db::connectDatabase("shop.db");
    Db::closeDatabase();
    ASSERT_TRUE(QFileInfo::exists(path + "-closed"));
    const QDateTime closed = QFileInfo(path).lastModified();
    writeFile(path, damaged);
    QFile touched(path);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(closed.addSecs(2), QFileDevice::FileModificationTime));
    touched.close();
    refusedAsDamaged();
    Db::connectDatabase();
}

// A database that another program holds locked is said to be in use: neither the file nor its
// rights are at fault, and the database in use stays connected.
TEST_F(DbFiles, ADatabaseHeldByAnotherProgramIsSaidToBeInUse) {
    const QString held = makeOurDatabase("held.db");
    OtherConnection other(held);
    ASSERT_TRUE(other.isOpen());
    ASSERT_EQ(other.run("PRAGMA locking_mode=EXCLUSIVE").type(), QSqlError::NoError);
    // Its first read takes the lock and keeps it until it closes.
    ASSERT_EQ(other.value("select count(*) from jxc_log where log_note='in held.db'"), "1");
    Db::setLockWait(100);
    try {
        Db::connectDatabase("held.db");
        ADD_FAILURE() << "opened";
    } catch (const DbError& e) {
        EXPECT_EQ(e.fault(), DbFault::Busy);
        const QString shown = userMessage(e);
        EXPECT_TRUE(shown.contains("正被另一个程序使用")) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(held))) << shown.toStdString();
        EXPECT_FALSE(shown.contains("权限")) << shown.toStdString();
    }
    Db::setLockWait(0);
    ASSERT_TRUE(Db::isConnected());
    EXPECT_EQ(Db::currentFileName(), QStringLiteral("jxc.db"));
}

TEST_F(DbFiles, AnEmptyFileOrATablelessDatabaseBecomesANewDatabase) {
    const QString data = home() + "/data/";
    writeFile(data + "empty.db", QByteArray());
    {
        OtherConnection tableless(data + "tableless.db");
        tableless.run("PRAGMA user_version = 0");
    }
    for (const char* file : {"empty.db", "tableless.db"}) {
        SCOPED_TRACE(file);
        Db::connectDatabase(file);
        EXPECT_TRUE(tableExists("jxc_admin"));
        EXPECT_EQ(getFieldValue("PRAGMA application_id").toInt(), Db::kApplicationId);
    }
}

TEST_F(DbFiles, OurDatabaseFromBeforeTheMarkIsAcceptedAndMarked) {
    const QString older = makeOurDatabase("older.db");
    {
        OtherConnection other(older);
        other.run("PRAGMA application_id = 0");
    }
    Db::connectDatabase("older.db");
    EXPECT_EQ(getFieldValue("select count(*) from jxc_log where log_note='in older.db'"), "1");
    EXPECT_EQ(getFieldValue("PRAGMA application_id").toInt(), Db::kApplicationId);
}

// A file of version 1 may hold cost marks and move counts that a version which did not keep them
// left stale. Opening it, or loading a backup of it, raises it to this version and clears them in one
// transaction (a failure halfway leaves it as it was); the marks this version writes stay.
TEST_F(DbFiles, AnOlderVersionIsRaisedAndItsMarksClearedWhetherOpenedOrRestored) {
    const auto makeVersion1 = [&](const QString& fileName) {
        const QString path = makeOurDatabase(fileName);
        Db::connectDatabase(fileName);
        execSQL("insert into jxc_goods (g_sn,g_name,g_pjly) values ('G1','电源',7)");
        execSQL("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_cbly,kc_ydcs) values ('G1','01',6,32,7,3)");
        execSQL("PRAGMA user_version = 1");
        Db::connectDatabase();
        return path;
    };
    const QString marks =
        "select coalesce(k.kc_cbly,'null')||'/'||coalesce(k.kc_ydcs,'null')||'/'||"
        "coalesce(g.g_pjly,'null')||'/'||k.kc_sl||'/'||k.kc_cbj from jxc_kcsp k join jxc_goods g "
        "on g.g_sn=k.g_sn where k.g_sn='G1'";

    const QString older = makeVersion1("v1.db");
    Db::failAfterStatements(1);
    EXPECT_THROW(Db::connectDatabase("v1.db"), DbError);
    Db::failAfterStatements(0);
    {
        OtherConnection other(older);
        EXPECT_EQ(other.value("PRAGMA user_version"), "1");
        EXPECT_EQ(other.value(marks), "7/3/7/6/32");
    }
    Db::connectDatabase("v1.db");
    EXPECT_EQ(getFieldValue("PRAGMA user_version").toInt(), kSchemaVersion);
    EXPECT_EQ(getFieldValue(marks), "null/null/null/6/32");
    execSQL("update jxc_kcsp set kc_cbly=9,kc_ydcs=1 where g_sn='G1'");
    Db::connectDatabase("v1.db");
    EXPECT_EQ(getFieldValue(marks), "9/1/null/6/32");

    // A backup of version 1 restored into the database in use: its copy is raised first, followed step
    // by step, and the load puts that whole into the database.
    const QString backup = makeVersion1("v1backup.db");
    QList<QPair<qint64, qint64>> steps;
    Db::upgradeDatabaseFile(backup, [&steps](qint64 done, qint64 total) {
        steps << qMakePair(done, total);
        return true;
    });
    ASSERT_GE(steps.size(), 3) << "the upgrade's steps";
    EXPECT_EQ(steps.last().first, steps.last().second);
    loadIntoCurrentDatabase(backup);
    EXPECT_EQ(getFieldValue("PRAGMA user_version").toInt(), kSchemaVersion);
    EXPECT_EQ(getFieldValue(marks), "null/null/null/6/32");
}

TEST_F(DbFiles, AReadOnlyFolderIsSaidAtStart) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders; scripts/check-data-safety.sh runs this as a normal user";
    const QString ours = makeOurDatabase("ro.db");
    Db::closeDatabase();
    QFile::setPermissions(home() + "/data", QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray before = bytesOf(ours);
    try {
        Db::connectDatabase("ro.db");
        ADD_FAILURE() << "opened";
    } catch (const DbError& e) {
        EXPECT_EQ(e.fault(), DbFault::ReadOnly);
        EXPECT_TRUE(userMessage(e).contains("只读")) << userMessage(e).toStdString();
    }
    EXPECT_EQ(bytesOf(ours), before);
    QFile::setPermissions(home() + "/data", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The errors a user can meet reach them as a clear message with the driver's text beneath it.
TEST_F(DbFiles, DriverErrorsBecomeClearMessagesWithTheDriverTextAsDetail) {
    execSQL("insert into jxc_log (log_time,a_name,log_note) values ('2026-01-01 00:00:00','admin','before')");
    const int logRows = getFieldValue("select count(*) from jxc_log").toInt();

    // Busy: the other program holds the write lock longer than we wait.
    {
        OtherConnection other(dbPath());
        ASSERT_TRUE(other.run("BEGIN IMMEDIATE").type() == QSqlError::NoError);
        execSQL("PRAGMA busy_timeout = 50");
        try {
            Transaction tx;
            ADD_FAILURE() << "lock taken";
        } catch (const DbError& e) {
            EXPECT_EQ(e.fault(), DbFault::Busy);
            EXPECT_TRUE(userMessage(e).contains("另一个程序")) << userMessage(e).toStdString();
            EXPECT_TRUE(userMessage(e).contains("详细信息：database is locked")) << userMessage(e).toStdString();
        }
        other.run("ROLLBACK");
        execSQL("PRAGMA busy_timeout = 10000");
    }

    // Disk full in the middle of a posting: everything of it is undone, and the message says so.
    {
        const QString pages = getFieldValue("PRAGMA page_count");
        execSQL("PRAGMA max_page_count = " + pages);
        try {
            Transaction tx;
            execSQL("insert into jxc_log (log_time,a_name,log_note) values ('2026-01-02 00:00:00','admin','first')");
            for (int i = 0; i < 2000; ++i)
                execSQL("insert into jxc_log (log_time,a_name,log_note) values ('2026-01-02 00:00:00','admin',?)",
                        {QString(200, QChar(u'满'))});
            tx.commit();
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_EQ(e.fault(), DbFault::DiskFull);
            EXPECT_TRUE(e.inTransaction());
            const QString shown = userMessage(e);
            EXPECT_TRUE(shown.contains("磁盘空间已满")) << shown.toStdString();
            EXPECT_TRUE(shown.contains("本次操作已全部撤销")) << shown.toStdString();
            EXPECT_TRUE(shown.contains("详细信息：")) << shown.toStdString();
        }
        execSQL("PRAGMA max_page_count = 1073741823");
        EXPECT_EQ(getFieldValue("select count(*) from jxc_log").toInt(), logRows);
    }

    // Read-only, not a database: as the driver reports them on connections of their own.
    writeFile(home() + "/garbage.db", QByteArray(8192, 'g'));
    struct Case {
        const char* what;
        QString path;
        QString options;
        const char* sql;
        DbFault fault;
        const char* says;
    } cases[] = {
        {"read-only", dbPath(), "QSQLITE_OPEN_READONLY", "delete from jxc_log", DbFault::ReadOnly, "只读"},
        {"not a database", home() + "/garbage.db", "", "select count(*) from sqlite_master", DbFault::NotADatabase,
         "不是有效的数据库文件"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OtherConnection other(c.path, c.options);
        const QSqlError error = other.isOpen() ? other.run(c.sql) : QSqlError();
        ASSERT_NE(error.type(), QSqlError::NoError);
        const DbError e = DbError::fromDriver(error, c.sql);
        EXPECT_EQ(e.fault(), c.fault);
        EXPECT_TRUE(userMessage(e).contains(QString::fromUtf8(c.says))) << userMessage(e).toStdString();
        EXPECT_TRUE(userMessage(e).contains(error.databaseText())) << userMessage(e).toStdString();
    }
    // Our own texts are shown as they are.
    EXPECT_EQ(userMessage(DbError(QStringLiteral("帐套不存在！"))), QStringLiteral("帐套不存在！"));
}

// The fault this mends: a file renamed over the database left the other connection writing into
// the old, unlinked file. The content now goes into the open database.
TEST_F(DbFiles, ContentLoadedIntoTheOpenDatabaseKeepsTheOtherConnectionsWrites) {
    const QString backup = home() + "/backup.DAT";
    ASSERT_TRUE(copyDatabaseSnapshot(dbPath(), backup));
    OtherConnection other(dbPath());
    ASSERT_TRUE(other.isOpen());
    ASSERT_EQ(other.run("insert into jxc_log (log_time,a_name,log_note) values ('2026-01-01 00:00:00','desk','before')")
                  .type(),
              QSqlError::NoError);

    loadIntoCurrentDatabase(backup);
    EXPECT_EQ(other.value("select count(*) from jxc_log where a_name='desk'"), "0");  // it sees the restore
    ASSERT_EQ(other.run("insert into jxc_log (log_time,a_name,log_note) values ('2026-01-01 00:00:01','desk','after')")
                  .type(),
              QSqlError::NoError);
    EXPECT_EQ(getFieldValue("select count(*) from jxc_log where a_name='desk' and log_note='after'"), "1");
    // And it is in the file, read afresh.
    Db::closeDatabase();
    OtherConnection afresh(dbPath());
    EXPECT_EQ(afresh.value("select count(*) from jxc_log where log_note='after'"), "1");
    EXPECT_EQ(afresh.value("PRAGMA integrity_check"), "ok");
}

TEST_F(DbFiles, LeftoverTemporariesOfEndedProcessesAreRemoved) {
    QProcess gone;
    gone.start(QStringLiteral("true"));
    ASSERT_TRUE(gone.waitForFinished());
    const qint64 dead = 2147483000;  // beyond any process id in use
    const QString folder = home() + "/bak";
    QDir().mkpath(folder);
    const QString mine = temporaryPathFor(folder + "/set.DAT");
    const QStringList leftovers = {
        folder + QStringLiteral("/set.DAT.%1.0badf00d.jxctmp").arg(dead),
        folder + QStringLiteral("/set.DAT.%1.0badf00d.jxctmp-journal").arg(dead),
        folder + QStringLiteral("/jxc.db.before-restore.%1.12345678.jxctmp").arg(dead),
    };
    const QStringList kept = {mine, folder + "/set.DAT", folder + "/notes.jxctmp.txt"};
    for (const QString& f : leftovers + kept) writeFile(f, "x");
    QStringList removed = removeLeftoverTemporaries(folder);
    removed.sort();
    QStringList expected = leftovers;
    expected.sort();
    EXPECT_EQ(removed, expected);
    for (const QString& f : kept) EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
}

namespace {
// A database of several megabytes: a copy of it takes many steps.
void fillLog(int rows) {
    Transaction tx;
    const QString note(400, QLatin1Char('n'));
    for (int i = 0; i < rows; ++i)
        execSQL("insert into jxc_log (log_time,a_name,log_note) values ('2026-01-01 00:00:00','filler',?)",
                {note + QString::number(i)});
    tx.commit();
}

QStringList temporariesIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.jxctmp*")}, QDir::Files | QDir::Hidden);
}
}  // namespace

// A copy goes a few pages a step and says how far it is, to its end; another program writes
// meanwhile without waiting, and the copy is the content at its start. Stopped at any step, it
// leaves no file and an older copy of the name as it was.
TEST_F(DbFiles, ACopyGoesStepByStepWhileAnotherProgramWritesAndStoppedLeavesNothing) {
    fillLog(12000);
    const QString folder = home() + "/bak";
    QDir().mkpath(folder);
    const QString copy = folder + "/set.DAT";
    const QString before = getFieldValue("select count(*) from jxc_log");
    struct Case {
        const char* what;
        int stopAt;      // the step whose report says stop; 0 never
        bool olderCopy;  // a copy of that name was there before
    };
    const Case cases[] = {{"whole", 0, false}, {"stopped at once", 1, false}, {"stopped halfway", 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(copy);
        if (c.olderCopy) writeFile(copy, "the copy before");
        OtherConnection other(dbPath());
        QList<QPair<qint64, qint64>> steps;
        bool othersWritten = true;
        const StepReport report = [&](qint64 done, qint64 total) {
            steps << qMakePair(done, total);
            // Written once the copy has pages (its snapshot begun); the follower may report before that.
            if (done > 0)
                othersWritten = othersWritten && other.run(
                                                          "insert into jxc_log (log_time,a_name,log_note) values "
                                                          "('2026-01-01','desk','x')")
                                                         .type() == QSqlError::NoError;
            return c.stopAt == 0 || steps.size() < c.stopAt;
        };
        if (c.stopAt == 0) {
            QString error;
            ASSERT_TRUE(copyDatabaseSnapshot(dbPath(), copy, &error, report)) << error.toStdString();
            ASSERT_GT(steps.size(), 3);
            EXPECT_EQ(steps.last().first, steps.last().second) << "the progress reaches its end";
            for (int i = 1; i < steps.size(); ++i) EXPECT_GE(steps[i].first, steps[i - 1].first);
            OtherConnection read(copy);
            EXPECT_EQ(read.value("select count(*) from jxc_log"), before);
            EXPECT_EQ(read.value("PRAGMA integrity_check"), "ok");
            EXPECT_EQ(read.value("PRAGMA journal_mode"), "delete");
        } else {
            EXPECT_THROW(copyDatabaseSnapshot(dbPath(), copy, nullptr, report), JobCancelled);
            EXPECT_EQ(steps.size(), c.stopAt);
            if (c.olderCopy) {
                EXPECT_EQ(bytesOf(copy), "the copy before");
            } else {
                EXPECT_FALSE(QFileInfo::exists(copy));
            }
        }
        EXPECT_TRUE(othersWritten);
        EXPECT_EQ(temporariesIn(folder), QStringList());
        EXPECT_EQ(getFieldValue("PRAGMA integrity_check"), "ok");
    }
}

// A workbook is put together as it closes; stopped then, it leaves no file, and an older file of
// the name as it was.
TEST_F(DbFiles, AWorkbookStoppedWhileItIsPutTogetherLeavesNothing) {
    const QString folder = home() + "/out";
    QDir().mkpath(folder);
    for (bool older : {false, true}) {
        SCOPED_TRACE(older);
        const QString file = folder + "/list.xlsx";
        QFile::remove(file);
        if (older) writeFile(file, "the file before");
        {
            ExcelWriter w(file, true);
            for (int r = 0; r < 3000; ++r) w.writeText(r, 0, QStringLiteral("row %1").arg(r));
            EXPECT_THROW(w.close([](qint64, qint64) { return false; }), JobCancelled);
        }
        if (older) {
            EXPECT_EQ(bytesOf(file), "the file before");
        } else {
            EXPECT_FALSE(QFileInfo::exists(file));
        }
        EXPECT_EQ(temporariesIn(folder), QStringList());
    }
    // Abandoned while its rows are written (an export stopped between runs): no file, and nothing it
    // opened stays open. Only the files in its folder count: the program's own threads open and close
    // theirs meanwhile.
    const auto openFiles = [folder] {
        const QDir fds(QStringLiteral("/proc/self/fd"));
        int n = 0;
        for (const QString& fd : fds.entryList(QDir::Files | QDir::System))
            if (QFileInfo(fds.filePath(fd)).symLinkTarget().startsWith(folder + QLatin1Char('/'))) ++n;
        return n;
    };
    const auto before = openFiles();
    for (int i = 0; i < 3; ++i) {
        ExcelWriter w(folder + "/list.xlsx", true);
        for (int r = 0; r < 3000; ++r) w.writeText(r, 0, QStringLiteral("row %1").arg(r));
    }
    EXPECT_EQ(openFiles(), before);
    EXPECT_EQ(bytesOf(folder + "/list.xlsx"), "the file before");
    EXPECT_EQ(temporariesIn(folder), QStringList());
    // Followed to its end, it is written whole, in place of the older one.
    const QString file = folder + "/list.xlsx";
    ExcelWriter w(file, true);
    for (int r = 0; r < 3000; ++r) w.writeText(r, 0, QStringLiteral("row %1").arg(r));
    int reports = 0;
    ASSERT_TRUE(w.close([&](qint64, qint64) { return ++reports > 0; })) << w.errorText().toStdString();
    ExcelReader r;
    ASSERT_TRUE(r.open(file)) << r.errorText().toStdString();
    EXPECT_EQ(r.rowCount(0), 3000);
    EXPECT_EQ(r.cell(0, 2999, 0), "row 2999");
    EXPECT_EQ(temporariesIn(folder), QStringList());
}

// Run only as a child of the test below: a copy and a workbook begun, the program killed before
// either takes its name (JXC_KILLED_JOB says which).
TEST(ProgramKilledWhileCopying, DISABLED_BeginsAJobAndIsKilledHalfway) {
    const QString home = test::enterShopAsChild(QDateTime(QDate(2026, 5, 20), QTime(9, 0)));
    if (home.isEmpty()) GTEST_SKIP();
    const QString folder = home + "/out";
    const StepReport killedHere = [folder, home](qint64, qint64) -> bool {
        // Once its temporary is there (a workbook's is made as it is put together).
        for (int i = 0; i < 500 && temporariesIn(folder).isEmpty(); ++i) QThread::msleep(10);
        test::tellReadyAndWaitToBeKilled(home, "halfway");
    };
    if (qEnvironmentVariable("JXC_KILLED_JOB") == "copy") {
        copyDatabaseSnapshot(home + "/data/jxc.db", folder + "/set.DAT", nullptr, killedHere);
    } else {
        ExcelWriter w(folder + "/list.xlsx", true);
        for (int r = 0; r < 3000; ++r) w.writeText(r, 0, QStringLiteral("row %1").arg(r));
        w.close(killedHere);
    }
    FAIL() << "not killed";
}

// A program killed halfway through a backup or an export leaves its temporary beside the target,
// never the target; the next start removes it.
TEST_F(DbFiles, AJobKilledHalfwayLeavesNothingAfterTheNextStart) {
    fillLog(3000);
    const QString folder = home() + "/out";
    QDir().mkpath(folder);
    for (const char* job : {"copy", "workbook"}) {
        SCOPED_TRACE(job);
        EXPECT_EQ(test::killChildWhenReady(home(), "ProgramKilledWhileCopying.DISABLED_BeginsAJobAndIsKilledHalfway",
                                           {{"JXC_KILLED_JOB", job}}),
                  "halfway");
        EXPECT_FALSE(QFileInfo::exists(folder + "/set.DAT"));
        EXPECT_FALSE(QFileInfo::exists(folder + "/list.xlsx"));
        ASSERT_FALSE(temporariesIn(folder).isEmpty()) << "the killed job's temporary is there";
        // What a start does with the folders copies were begun in.
        ASSERT_TRUE(notedTemporaryFolders().contains(QDir::cleanPath(folder)));
        for (const QString& f : notedTemporaryFolders()) removeLeftoverTemporaries(f);
        EXPECT_EQ(temporariesIn(folder), QStringList());
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
    EXPECT_EQ(getFieldValue("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(getFieldValue("select count(*) from jxc_log where a_name='filler'"), "3000");
}

namespace {
// The shop's log filled to about `megabytes` in one statement: a file whose whole check takes a
// moment, so that a stop can come while its pages are read.
void fillLogToSize(int megabytes) {
    execSQL(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) "
                           "with recursive n(i) as (select 1 union all select i+1 from n where i<%1) "
                           "select '2026-01-01 00:00:00','filler',printf('%0400d',i) from n")
                .arg(megabytes * 2200));
}

// Whether a running program holds the file open (its shared lock on "<file>-open").
bool heldOpen(const QString& path) {
    const int fd = ::open(QFile::encodeName(path + "-open").constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

// What a check's progress was told: done never goes back, nor does its share of the total.
struct CheckSteps {
    QList<QPair<qint64, qint64>> steps;
    void note(qint64 done, qint64 total) { steps << qMakePair(done, total); }
    void expectMovingToItsEnd(bool whole) const {
        ASSERT_FALSE(steps.isEmpty());
        for (int i = 1; i < steps.size(); ++i) {
            EXPECT_GE(steps[i].first, steps[i - 1].first) << i;
            EXPECT_GE(double(steps[i].first) / steps[i].second, double(steps[i - 1].first) / steps[i - 1].second) << i;
            EXPECT_LE(steps[i].first, steps[i].second) << i;
        }
        EXPECT_EQ(steps.first().first, 0);
        if (whole) {
            EXPECT_EQ(steps.last().first, steps.last().second);
        }
    }
    bool movedBetween() const {
        return std::any_of(steps.begin(), steps.end(), [](const auto& s) { return s.first > 0 && s.first < s.second; });
    }
};
}  // namespace

// The whole file's check, read aside, finds what SQLite's own check finds on the file (sound, a
// table's page or an index's page damaged), its progress moving from the first page to the last;
// and so does a restore's integrity check of its copy.
TEST_F(DbFiles, TheCheckReadAsideFindsWhatSqliteFinds) {
    const QString path = makeOurDatabase("checked.db");
    Db::connectDatabase("checked.db");
    fillLog(3000);
    const qsizetype pageSize = test::value("PRAGMA page_size").toLongLong();
    const auto rootOf = [](const char* name) {
        return test::value(QStringLiteral("select rootpage from sqlite_master where name='%1'").arg(name)).toLongLong();
    };
    const qsizetype tablePage = rootOf("jxc_importdata");
    const QString index =
        test::value("select name from sqlite_master where type='index' and tbl_name='jxc_log' and sql is not null");
    ASSERT_FALSE(index.isEmpty());
    const qsizetype indexPage = rootOf(index.toUtf8().constData());
    Db::connectDatabase();
    removeDatabaseSideFiles(path);
    const QByteArray sound = bytesOf(path);
    const auto damagedAt = [&](qsizetype page) {
        QByteArray bytes = sound;
        for (qsizetype i = (page - 1) * pageSize; i < page * pageSize; ++i) bytes[i] = '\x5a';
        return bytes;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
        bool ok;
    };
    const Case cases[] = {{"sound", sound, true},
                          {"a table's page", damagedAt(tablePage), false},
                          {"an index's page", damagedAt(indexPage), false}};
    for (const Case& c : cases) {
        // The start's quick check, and a restore's integrity check of its copy.
        for (const bool integrity : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (integrity ? ", integrity" : ", quick"));
            writeFile(path, c.bytes);
            QString plain;
            {
                OtherConnection other(path, "QSQLITE_OPEN_READONLY");
                plain = other.value(integrity ? "PRAGMA integrity_check(1)" : "PRAGMA quick_check(1)");
            }
            EXPECT_EQ(plain == "ok", c.ok) << plain.toStdString();
            CheckSteps seen;
            const StepReport report = [&seen](qint64 done, qint64 total) {
                seen.note(done, total);
                return true;
            };
            const QString aside =
                integrity ? checkDatabaseAside(path, true, report) : checkWholeFileAside(path, 10000, report);
            EXPECT_EQ(aside, plain);
            seen.expectMovingToItsEnd(true);
            EXPECT_EQ(bytesOf(path), c.bytes);
        }
    }
}

// After an end without closing, the start's check shows how far it is as it reads the file, and
// stopped (before its first page, or while it reads them) it opens nothing: the file as it was,
// no program holding it, no mark of a clean close, and the database in use stays. The next start
// checks it again and opens it whole.
TEST_F(DbFiles, AStoppedStartCheckOpensNothingAndTheNextStartChecksAgain) {
    const QString path = makeOurDatabase("large.db");
    Db::connectDatabase("large.db");
    fillLogToSize(40);
    const QString rows = getFieldValue("select count(*) from jxc_log");
    Db::connectDatabase();  // left without closing, as a crash leaves it
    struct Case {
        const char* when;
        bool whileReading;
    };
    for (const Case c : {Case{"before the first page", false}, Case{"while the pages are read", true}}) {
        SCOPED_TRACE(c.when);
        ASSERT_FALSE(QFileInfo::exists(path + "-closed"));
        const QByteArray before = bytesOf(path);
        const bool walBefore = QFileInfo::exists(path + "-wal"), shmBefore = QFileInfo::exists(path + "-shm");
        CheckSteps seen;
        Db::setCheckProgress([&seen, &c](qint64 done, qint64 total) {
            seen.note(done, total);
            return c.whileReading ? done == 0 : false;
        });
        const int checks = Db::fullFileChecks();
        try {
            Db::connectDatabase("large.db");
            ADD_FAILURE() << "opened";
        } catch (const DbError& e) {
            const QString shown = userMessage(e);
            EXPECT_TRUE(shown.contains("数据库检查已取消")) << shown.toStdString();
            EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(path))) << shown.toStdString();
            EXPECT_TRUE(shown.contains("下次启动时会重新检查")) << shown.toStdString();
        }
        Db::setCheckProgress({});
        seen.expectMovingToItsEnd(false);
        if (c.whileReading) {
            EXPECT_TRUE(seen.movedBetween());
        }
        EXPECT_EQ(Db::fullFileChecks(), checks);
        EXPECT_EQ(bytesOf(path), before);
        EXPECT_EQ(QFileInfo::exists(path + "-wal"), walBefore);
        EXPECT_EQ(QFileInfo::exists(path + "-shm"), shmBefore);
        EXPECT_FALSE(QFileInfo::exists(path + "-closed"));
        EXPECT_FALSE(heldOpen(path));
        ASSERT_TRUE(Db::isConnected());
        EXPECT_EQ(Db::currentFileName(), QStringLiteral("jxc.db"));
    }
    const int checks = Db::fullFileChecks();
    Db::connectDatabase("large.db");
    EXPECT_EQ(Db::fullFileChecks(), checks + 1);
    EXPECT_EQ(getFieldValue("select count(*) from jxc_log"), rows);
    Db::connectDatabase();
}

// A damaged page met while working (a search on the program's own connection, one run aside, a read
// aside) keeps the program from marking the file closed cleanly, so the next start reads it whole
// and finds the damage, though the file was closed cleanly before.
TEST_F(DbFiles, ADamagedPageMetWhileWorkingHasTheNextStartReadTheFileWhole) {
    const QString everyRow = QStringLiteral("select group_concat(log_note) from jxc_log");
    struct Case {
        const char* route;
        std::function<void()> search;
    };
    const Case cases[] = {
        {"the program's own connection", [&] { getFieldValue(everyRow); }},
        {"statements aside",
         [&] {
             StatementsAside scope([] { return true; });
             getFieldValue(everyRow);
         }},
        {"a read aside",
         [&] {
             ReadAside read;
             std::exception_ptr failure;
             bool answered = false;
             read.start([&] { getFieldValue(everyRow); },
                        [&](std::exception_ptr error) {
                            failure = error;
                            answered = true;
                        });
             for (int i = 0; i < 10000 && !answered; ++i) {
                 QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                 QThread::msleep(1);
             }
             ASSERT_TRUE(answered);
             if (failure) std::rethrow_exception(failure);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        const QString path = home() + "/data/damaged.db";
        for (const char* side : {"", "-wal", "-shm", "-closed"}) QFile::remove(path + side);
        Db::connectDatabase("damaged.db");
        const qsizetype pageSize = getFieldValue("PRAGMA page_size").toLongLong();
        const qsizetype logPage = getFieldValue("select rootpage from sqlite_master where name='jxc_log'").toLongLong();
        Db::closeDatabase();
        ASSERT_TRUE(QFileInfo::exists(path + "-closed"));
        // The page damaged behind the closed file's back, its time of change kept: the mark still fits.
        damagePageKeepingItsTime(path, logPage, pageSize);
        if (HasFatalFailure()) return;
        const int checks = Db::fullFileChecks();
        Db::connectDatabase("damaged.db");
        EXPECT_EQ(Db::fullFileChecks(), checks) << "closed cleanly: not read whole";
        try {
            c.search();
            ADD_FAILURE() << "the damaged page was read";
        } catch (const DbError& e) {
            EXPECT_EQ(e.fault(), DbFault::Damaged) << userMessage(e).toStdString();
        }
        EXPECT_TRUE(Db::damageMet());
        Db::closeDatabase();
        EXPECT_FALSE(QFileInfo::exists(path + "-closed"));
        expectTheStartReadsItWholeAndRefusesIt(checks);
    }
    Db::connectDatabase();
}

// Run only as a child of the test below: a program meets the damaged page of damaged.db, which the
// parent has open, and closes first.
TEST(ProgramMeetingDamage, DISABLED_ReadsTheDamagedPageAndClosesFirst) {
    if (test::enterShopAsChild(QDateTime(QDate(2026, 5, 20), QTime(9, 0))).isEmpty()) GTEST_SKIP();
    Db::connectDatabase("damaged.db");
    EXPECT_THROW(getFieldValue("select * from jxc_importdata limit 1"), DbError);
    EXPECT_TRUE(Db::damageMet());
    Db::closeDatabase();
}

// A damaged page one program met reaches the others on the file: the program that closes it last,
// though it met no damage itself, leaves no mark of a clean close, and the next start reads the file
// whole (refused while damaged; sound again, read whole once and the note gone).
TEST_F(DbFiles, ADamagedPageAnotherProgramMetHasTheNextStartReadTheFileWhole) {
    const QString path = home() + "/data/damaged.db";
    Db::connectDatabase("damaged.db");
    const qsizetype pageSize = getFieldValue("PRAGMA page_size").toLongLong();
    const qsizetype page = getFieldValue("select rootpage from sqlite_master where name='jxc_importdata'").toLongLong();
    Db::closeDatabase();
    ASSERT_TRUE(QFileInfo::exists(path + "-closed"));
    const QByteArray sound = bytesOf(path);
    damagePageKeepingItsTime(path, page, pageSize);
    if (HasFatalFailure()) return;
    const QByteArray damaged = bytesOf(path);
    int checks = Db::fullFileChecks();
    Db::connectDatabase("damaged.db");
    ASSERT_EQ(Db::fullFileChecks(), checks) << "closed cleanly: not read whole";
    ASSERT_NO_FATAL_FAILURE(
        test::runChildPrograms(home(), "ProgramMeetingDamage.DISABLED_ReadsTheDamagedPageAndClosesFirst", {{}}));
    EXPECT_FALSE(Db::damageMet());  // this program read no damaged page
    EXPECT_TRUE(QFileInfo::exists(path + "-damaged"));
    Db::closeDatabase();  // the last to close it
    EXPECT_FALSE(QFileInfo::exists(path + "-closed"));

    expectTheStartReadsItWholeAndRefusesIt(checks);
    EXPECT_EQ(bytesOf(path), damaged);
    EXPECT_TRUE(QFileInfo::exists(path + "-damaged"));

    // Put back sound (a backup copied over it): read whole once, the note goes with the check.
    writeFile(path, sound);
    checks = Db::fullFileChecks();
    Db::connectDatabase("damaged.db");
    EXPECT_EQ(Db::fullFileChecks(), checks + 1);
    EXPECT_FALSE(QFileInfo::exists(path + "-damaged"));
    Db::closeDatabase();
    EXPECT_TRUE(QFileInfo::exists(path + "-closed"));
    Db::connectDatabase("damaged.db");
    EXPECT_EQ(Db::fullFileChecks(), checks + 1);
    Db::connectDatabase();
}

// Another program that opened the file while this start still checks it writes meanwhile: the
// check reads the file as it was when it began and finds it sound, and every row the other
// program wrote is there once this program has opened the file.
TEST_F(DbFiles, AnotherProgramWritesWhileTheStartChecksTheFile) {
    fillLogToSize(40);
    const int rows = getFieldValue("select count(*) from jxc_log").toInt();
    Db::connectDatabase("other.db");  // left without closing, as a crash leaves it
    OtherConnection other(dbPath());
    ASSERT_TRUE(other.isOpen());
    CheckSteps seen;
    int written = 0;
    Db::setCheckProgress([&](qint64 done, qint64 total) {
        seen.note(done, total);
        if (done > 0 && done < total && written < 20) {
            for (int i = 0; i < 5; ++i, ++written)
                EXPECT_EQ(other
                              .run(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values "
                                                  "('2026-05-20 09:00:00','other','%1')")
                                       .arg(written))
                              .type(),
                          QSqlError::NoError);
        }
        return true;
    });
    const int checks = Db::fullFileChecks();
    EXPECT_NO_THROW(Db::connectDatabase());
    Db::setCheckProgress({});
    EXPECT_EQ(Db::fullFileChecks(), checks + 1);
    EXPECT_TRUE(seen.movedBetween());
    EXPECT_GT(written, 0);
    EXPECT_EQ(getFieldValue("select count(*) from jxc_log where a_name='other'").toInt(), written);
    EXPECT_EQ(getFieldValue("select count(*) from jxc_log").toInt(), rows + written);
}

// Run only as a child of the test below: a start after an end without closing, killed while its
// check reads the file.
TEST(ProgramKilledWhileChecking, DISABLED_StartsAndIsKilledWhileTheFileIsRead) {
    const QString home = qEnvironmentVariable("JXC_CHILD_HOME");
    if (home.isEmpty()) GTEST_SKIP();
    Db::setCheckProgress([home](qint64 done, qint64 total) {
        if (done > 0 && done < total) test::tellReadyAndWaitToBeKilled(home, "checking");
        return true;
    });
    test::enterShopAsChild(QDateTime(QDate(2026, 5, 20), QTime(9, 0)));
    FAIL() << "not killed while checking";
}

// A start killed while it checks the file changed nothing: the file is as it was, and the next
// start checks it again and opens it whole.
TEST_F(DbFiles, AStartKilledWhileItChecksTheFileLosesNothing) {
    fillLogToSize(40);
    const QString rows = getFieldValue("select count(*) from jxc_log");
    Db::connectDatabase("other.db");  // left without closing, as a crash leaves it
    const QByteArray before = bytesOf(dbPath());
    EXPECT_EQ(
        test::killChildWhenReady(home(), "ProgramKilledWhileChecking.DISABLED_StartsAndIsKilledWhileTheFileIsRead", {}),
        "checking");
    EXPECT_EQ(bytesOf(dbPath()), before);
    EXPECT_FALSE(QFileInfo::exists(dbPath() + "-closed"));
    EXPECT_FALSE(heldOpen(dbPath()));
    const int checks = Db::fullFileChecks();
    Db::connectDatabase();
    EXPECT_EQ(Db::fullFileChecks(), checks + 1);
    EXPECT_EQ(getFieldValue("select count(*) from jxc_log"), rows);
    EXPECT_EQ(getFieldValue("PRAGMA integrity_check"), "ok");
}

TEST_F(DbFiles, AccountSetNamesNeverLeadIntoAnotherFolder) {
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {{"ab/cd", "ab_cd"}, {"..", "__"}, {"a\\b:c*?", "a_b_c__"}, {" 门店一 ", "门店一"}};
    for (const Case& c : cases) EXPECT_EQ(safeFileName(QString::fromUtf8(c.name)), QString::fromUtf8(c.file)) << c.name;
}

}  // namespace

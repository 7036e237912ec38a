// Start-up: one running copy, and the splash's timed texts.
#include "shell/ShellTestSupport.h"

#include "datalayer/DbFiles.h"
#include "datalayer/Schema.h"
#include "shell/SplashScreen.h"
#include "engine/admin/BackupService.h"
#include "ui/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <sys/stat.h>

namespace jxc::test {
namespace {

TEST(Startup, SecondCopyEndsSilentlyWithoutWindows) {
    const QString title = QStringLiteral("Zorvek电脑行业管理系统 startup-test");
    SingleInstance first(title);
    ASSERT_TRUE(first.isFirst());
    msg::Script messages;
    bool created = false;
    bool beforeSplash = false;
    StartupSteps steps;
    steps.productTitle = title;
    steps.beforeSplash = [&] { beforeSplash = true; };
    steps.createMainWindow = [&]() -> QWidget* {
        created = true;
        return nullptr;
    };
    EXPECT_EQ(runStartup(steps), 0);
    EXPECT_FALSE(created);
    EXPECT_FALSE(beforeSplash);
    EXPECT_TRUE(messages.messages().isEmpty());
}

// A database file that is not sound, not ours or not a database at all ends the start with a
// message that names it; no window is shown and the file is not changed by a single byte.
TEST(Startup, ADatabaseFileThatIsNotOursEndsTheStartWithAMessageAndIsNotChanged) {
    QTemporaryDir home;
    const QByteArray savedHome = qgetenv("JXC_HOME");
    qputenv("JXC_HOME", home.path().toLocal8Bit());
    QDir().mkpath(home.path() + QStringLiteral("/data"));
    const QString path = home.path() + QStringLiteral("/data/jxc.db");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign_program"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("create table orders (id int, item text)"));
        QSqlQuery(db).exec(QStringLiteral("insert into orders values (1, 'x')"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign_program"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    msg::Script messages;
    QPointer<QWidget> window;
    StartupSteps steps;
    steps.productTitle = QStringLiteral("Zorvek电脑行业管理系统 startup-check");
    steps.showSplash = false;
    steps.createMainWindow = [&]() -> QWidget* {
        window = new QWidget;
        return window.data();
    };
    EXPECT_EQ(runStartup(steps), 1);
    EXPECT_TRUE(window.isNull());  // no main window is left without a login
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("不是本系统的数据库"))) << messages.lastText().toStdString();
    EXPECT_TRUE(messages.lastText().contains(QDir::toNativeSeparators(path)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
    // The single-instance lock lives beside the data and is gone with the program.
    EXPECT_EQ(QFileInfo(SingleInstance::lockPathFor(steps.productTitle)).absolutePath(), home.path() + QStringLiteral("/data"));
    qputenv("JXC_HOME", savedHome);
}

class StartupFiles : public ShellTest {};

// A backup, restore or copy killed halfway leaves a temporary named for its process; the next
// start removes those whose process has ended, wherever the copies go.
TEST_F(StartupFiles, TemporariesOfEndedProcessesAreRemovedAtStart) {
    const QString bak = home() + QStringLiteral("/bak");
    QDir().mkpath(bak);
    execSQL(QStringLiteral("insert into jxc_backup (back_auto, back_sj, back_path, back_exit) values (0, 1, ?, 0)"), {bak});
    const QString dead = QStringLiteral("2147483000");
    const QStringList leftovers = {
        bak + QStringLiteral("/系统默认帐套12_09_22_14_05_09.DAT.") + dead + QStringLiteral(".0a1b2c3d.jxctmp"),
        bak + QStringLiteral("/系统默认帐套12_09_22_14_05_09.DAT.") + dead + QStringLiteral(".0a1b2c3d.jxctmp-journal"),
        dataDir() + QStringLiteral("/restore-check.") + dead + QStringLiteral(".00000001.jxctmp"),
        dataDir() + QStringLiteral("/jxc.db.before-restore.") + dead + QStringLiteral(".00000002.jxctmp"),
        home() + QStringLiteral("/系统数据库12_09_22_14_05_09.Dat.") + dead + QStringLiteral(".00000003.jxctmp"),
    };
    for (const QString& file : leftovers) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("partial copy");
    }
    const QString running = temporaryPathFor(bak + QStringLiteral("/now.DAT"));  // this process's own
    {
        QFile f(running);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList removed = removeLeftoverFiles();
    removed.sort();
    QStringList expected = leftovers;
    expected.sort();
    EXPECT_EQ(removed, expected);
    EXPECT_TRUE(QFile::exists(running));
    EXPECT_EQ(getFieldValue(QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
}

// Run only as a child of the test below (JXC_CHILD_HOME names the shop's home folder): backs up
// into the folder it is given, one copy after the other, until it is killed.
TEST(BackupByAnotherProgram, DISABLED_BacksUpUntilKilled) {
    const QString home = qEnvironmentVariable("JXC_CHILD_HOME");
    if (home.isEmpty()) GTEST_SKIP();
    // A user's usual umask: new files readable by everyone unless the program says otherwise.
    ::umask(022);
    qputenv("JXC_HOME", home.toLocal8Bit());
    installSchemaCreator();
    Db::connectDatabase();
    login().currentZtName = QStringLiteral("系统默认帐套");
    const QString folder = qEnvironmentVariable("JXC_CHILD_FOLDER");
    for (int i = 0; i < 100000; ++i) ASSERT_FALSE(backupDatabase(folder).isEmpty());
}

// A backup killed halfway, into a folder configured nowhere (a set's backup, another set's
// folder): what it leaves is readable by its owner only from its first byte, and the next
// start removes it.
TEST_F(StartupFiles, AKilledBackupLeavesOnlyOwnerOnlyPiecesAndTheNextStartRemovesThem) {
    // A database of some size, so that a copy takes a while.
    execSQL(
        QStringLiteral("insert into jxc_log (log_time,a_name,log_note) select '2026-01-01 00:00:00','fill',"
                       "hex(randomblob(100)) from (with recursive n(i) as (select 1 union all select i+1 from n "
                       "where i<150000) select i from n)"));
    const QString folder = home() + QStringLiteral("/别处");
    QDir().mkpath(folder);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("JXC_CHILD_HOME", home());
    env.insert("JXC_CHILD_FOLDER", folder);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(
        QCoreApplication::applicationFilePath(),
        {"--gtest_filter=BackupByAnotherProgram.DISABLED_BacksUpUntilKilled", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForStarted());
    // Watch the folder until a copy is under way; every piece of it must be its owner's alone.
    QStringList seen, readable;
    for (int i = 0; i < 60000 && seen.isEmpty() && child.state() == QProcess::Running; ++i) {
        for (const QFileInfo& f : QDir(folder).entryInfoList({QStringLiteral("*.jxctmp*")}, QDir::Files)) {
            struct stat st;
            if (::stat(QFile::encodeName(f.filePath()).constData(), &st) != 0) continue;  // renamed meanwhile
            seen << f.fileName();
            if (st.st_mode & 077) readable << f.fileName() + QStringLiteral(" %1").arg(st.st_mode & 0777, 0, 8);
        }
        if (seen.isEmpty()) QThread::usleep(500);
    }
    child.kill();
    child.waitForFinished();
    ASSERT_FALSE(seen.isEmpty()) << child.readAll().toStdString();
    EXPECT_TRUE(readable.isEmpty()) << readable.join(QStringLiteral(", ")).toStdString();

    // What the kill left, and a piece of an older kill, go at the next start.
    const QString older = folder + QStringLiteral("/系统默认帐套12_09_22_14_05_09.DAT.2147483000.0a1b2c3d.jxctmp");
    {
        QFile f(older);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("partial copy");
    }
    const QStringList removed = removeLeftoverFiles();
    EXPECT_TRUE(removed.contains(older)) << removed.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.jxctmp*")}, QDir::Files), QStringList());
    for (const QString& f : QDir(folder).entryList(QDir::Files))
        EXPECT_TRUE(f.endsWith(QStringLiteral(".DAT"))) << f.toStdString();  // finished backups stay
    EXPECT_EQ(getFieldValue(QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
}

TEST(Startup, SplashShowsThreeTextsThenCloses) {
    SplashScreen splash;
    splash.show();
    EXPECT_TRUE(splash.Timer1->isActive());
    EXPECT_EQ(splash.Timer1->interval(), 1000);
    const QString texts[] = {QStringLiteral("正在装载系统......"), QStringLiteral("正在设置环境参数......"),
                             QStringLiteral("系统即将启动......")};
    for (int tick = 0; tick < 3; ++tick) {
        SCOPED_TRACE(tick);
        EXPECT_EQ(splash.lMsg->text(), texts[tick]);
        EXPECT_TRUE(splash.isVisible());
        // Keys and clicks change nothing.
        QTest::keyClick(&splash, Qt::Key_Escape);
        QTest::mouseClick(&splash, Qt::LeftButton);
        EXPECT_TRUE(splash.isVisible());
        splash.Timer1Timer();
    }
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(splash.Timer1->isActive());
    EXPECT_EQ(splash.lMsg->text(), texts[2]);
}

}  // namespace
}  // namespace jxc::test

// Start-up: one running copy, and the splash's timed texts.
#include "shell/ShellTestSupport.h"

#include "datalayer/DbFiles.h"
#include "shell/Loading.h"
#include "ui/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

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

TEST(Startup, SplashShowsThreeTextsThenCloses) {
    TF_Loading splash;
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

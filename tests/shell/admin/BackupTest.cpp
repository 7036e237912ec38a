// Backups, the automatic timer, the backup windows and restore.
#include "shell/admin/AdminTestSupport.h"

#include "common/ChildPrograms.h"

#include "datalayer/Clock.h"
#include "datalayer/DbFiles.h"
#include "datalayer/JobAside.h"
#include "datalayer/Schema.h"
#include "engine/admin/BackupService.h"
#include "shell/Login.h"
#include "shell/Startup.h"
#include "shell/admin/Backup.h"
#include "shell/admin/BackupNowDialog.h"
#include "ui/JobProgress.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QSet>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace jxc::test {
namespace {

// First value of `sql` in the database file `path`, read on a connection of its own.
QString valueIn(const QString& path, const QString& sql) {
    QString out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("backup_probe"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next()) out = q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("backup_probe"));
    return out;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class BackupTest : public AdminWindowTest {
protected:
    void SetUp() override {
        AdminWindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2012, 9, 22), QTime(14, 5, 9)));
        bak = home() + QStringLiteral("/bak");
        QDir().mkpath(bak);
        setAutoBackupSwitch([this](bool on, int hours) { switched << qMakePair(on, hours); });
    }
    void TearDown() override {
        setAutoBackupSwitch({});
        injectBackupFault(BackupFault::None);
        AdminWindowTest::TearDown();
    }
    QStringList bakFiles() { return QDir(bak).entryList(QDir::Files); }
    // The shop's log filled with `rows` rows of 400 characters: a file of some megabytes.
    void fillLog(int rows) {
        execSQL(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) "
                               "with recursive n(i) as (select 1 union all select i+1 from n where i<%1) "
                               "select '2012-01-01','filler',printf('%0400d',i) from n")
                    .arg(rows));
    }
    int operatorsIn(const QString& file) {
        return valueIn(file, QStringLiteral("select count(*) from jxc_admin")).toInt();
    }
    QString bak;
    QList<QPair<bool, int>> switched;  // calls of the main window's timer switch
    const QString expectedName = QStringLiteral("系统默认帐套12_09_22_14_05_09.DAT");
};

TEST_F(BackupTest, FileNameIsTheSameWithOrWithoutTrailingSeparator) {
    EXPECT_EQ(backupFilePath(bak), bak + QLatin1Char('/') + expectedName);
    EXPECT_EQ(backupFilePath(bak + QLatin1Char('/')), backupFilePath(bak));
    // Spaces around a folder's name are part of it.
    EXPECT_EQ(backupFilePath(bak + QStringLiteral("/ 备份 ")), bak + QStringLiteral("/ 备份 /") + expectedName);
}

// A folder whose name begins and ends with spaces is used as typed: backed up into, stored, used
// by the timer's and the exit's backups, and looked in at start for what a killed backup left.
TEST_F(BackupTest, AFolderWithSpacesAroundItsNameIsUsedAsTyped) {
    const QString spaced = home() + QStringLiteral("/ 备份 ");
    ASSERT_TRUE(QDir().mkpath(spaced));
    auto* w = openWindow<BackupWindow>(QStringLiteral("TF_Backup"));
    w->tPath->setText(spaced);
    w->btnOKClick();
    EXPECT_EQ(messages->lastText(), QStringLiteral("备份完成！"));
    EXPECT_TRUE(QFileInfo::exists(spaced + QLatin1Char('/') + expectedName));
    EXPECT_EQ(getFieldValue(QStringLiteral("select back_path from jxc_backup")), spaced);
    QFile::remove(spaced + QLatin1Char('/') + expectedName);
    EXPECT_EQ(test::refusalText([] { runConfiguredBackup(); }), "");
    EXPECT_TRUE(QFileInfo::exists(spaced + QLatin1Char('/') + expectedName));

    const QString leftover = spaced + QStringLiteral("/x.DAT.2147483000.0a1b2c3d.jxctmp");
    {
        QFile f(leftover);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(removeLeftoverFiles().contains(leftover));
    EXPECT_FALSE(QFileInfo::exists(leftover));
}

TEST_F(BackupTest, CopyIsAReadableSnapshotOfCommittedData) {
    addOperatorRow(QStringLiteral("100002"), QStringLiteral("甲"), QStringLiteral("100001"));
    // A transaction open on the main connection: its rows are not committed and stay out.
    Transaction tx;
    addOperatorRow(QStringLiteral("100003"), QStringLiteral("乙"), QStringLiteral("100001"));
    const QString file = backupDatabase(bak);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(QFileInfo(file).fileName(), expectedName);
    EXPECT_EQ(operatorsIn(file), 2);
    EXPECT_EQ(valueIn(file, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(bakFiles(), QStringList{expectedName});
}

TEST_F(BackupTest, FailedCopyLeavesTheEarlierBackupAndTheDatabaseIntact) {
    ASSERT_FALSE(backupDatabase(bak).isEmpty());
    const QByteArray earlier = fileBytes(bak + QLatin1Char('/') + expectedName);
    addOperatorRow(QStringLiteral("100002"), QStringLiteral("甲"), QStringLiteral("100001"));

    injectBackupFault(BackupFault::BackupAfterTempWritten);  // killed after the copy, before it takes the name
    EXPECT_NE(test::refusalText([&] { backupDatabase(bak); }), "");
    EXPECT_EQ(fileBytes(bak + QLatin1Char('/') + expectedName), earlier);
    EXPECT_EQ(bakFiles(), QStringList{expectedName});  // no temporary file left
    EXPECT_EQ(getFieldValue(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(rowCount(QStringLiteral("jxc_admin")), 2);

    // The next copy within the same second overwrites it.
    EXPECT_FALSE(backupDatabase(bak).isEmpty());
    EXPECT_EQ(operatorsIn(bak + QLatin1Char('/') + expectedName), 2);
}

TEST_F(BackupTest, TheSetNameNamesAFileInTheChosenFolderOnly) {
    login().currentZtName = QStringLiteral("ab/cd");
    const QString file = backupDatabase(bak);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(file, bak + QStringLiteral("/ab_cd12_09_22_14_05_09.DAT"));
    EXPECT_EQ(bakFiles(), QStringList{QStringLiteral("ab_cd12_09_22_14_05_09.DAT")});
    EXPECT_EQ(QDir(bak).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    // Readable by its owner only.
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST_F(BackupTest, ConfiguredBackupUsesTheStoredFolder) {
    EXPECT_EQ(test::refusalText([] { runConfiguredBackup(); }), "");  // no settings row: nothing to do
    EXPECT_TRUE(bakFiles().isEmpty());
    execSQL(QStringLiteral("insert into jxc_backup (back_auto, back_sj, back_path, back_exit) values (1, 2, ?, 1)"),
            {bak});
    EXPECT_EQ(test::refusalText([] { runConfiguredBackup(); }), "");
    EXPECT_EQ(bakFiles(), QStringList{expectedName});
    execSQL(QStringLiteral("update jxc_backup set back_path=?"), {bak + QStringLiteral("/missing")});
    EXPECT_NE(test::refusalText([] { runConfiguredBackup(); }), "");
}

TEST_F(BackupTest, ZeroHoursSwitchesTheTimerOff) {
    applyAutoBackupTimer(true, 2);
    applyAutoBackupTimer(true, 0);
    applyAutoBackupTimer(false, 2);
    EXPECT_EQ(switched, (QList<QPair<bool, int>>{{true, 2}, {false, 0}, {false, 2}}));
}

TEST_F(BackupTest, WindowOpensEmptyWithoutSettings) {
    auto* w = openWindow<BackupWindow>(QStringLiteral("TF_Backup"));
    EXPECT_EQ(w->cxPage->currentWidget(), w->cxTab1);
    EXPECT_TRUE(w->tPath->text().isEmpty());
    EXPECT_FALSE(w->chkAuto->isChecked());
    EXPECT_FALSE(w->chkExit->isChecked());
    EXPECT_EQ(w->tsj->value(), 1);
    EXPECT_FALSE(w->tsj->isEnabled());
    w->btnOKClick();
    EXPECT_EQ(messages->lastText(), QStringLiteral("备份路径必须填写！"));
    EXPECT_EQ(rowCount(QStringLiteral("jxc_backup")), 0);
}

TEST_F(BackupTest, WindowSavesSettingsBacksUpAndDrivesTheTimer) {
    auto* w = openWindow<BackupWindow>(QStringLiteral("TF_Backup"));
    w->tPath->setText(bak + QLatin1Char('/'));
    w->chkAuto->click();
    EXPECT_TRUE(w->tsj->isEnabled());
    w->tsj->setValue(3);
    w->chkExit->setChecked(true);
    w->btnOKClick();
    EXPECT_EQ(messages->lastText(), QStringLiteral("备份完成！"));
    EXPECT_EQ(bakFiles(), QStringList{expectedName});
    EXPECT_EQ(rowCount(QStringLiteral("jxc_backup")), 1);
    EXPECT_EQ(getFieldValue(QStringLiteral("select back_path from jxc_backup")), bak + QLatin1Char('/'));
    EXPECT_EQ(getFieldValue(QStringLiteral("select back_sj from jxc_backup")), QStringLiteral("3"));
    EXPECT_EQ(login().back_auto, QStringLiteral("1"));
    EXPECT_EQ(login().back_exit, QStringLiteral("1"));
    EXPECT_EQ(switched, (QList<QPair<bool, int>>{{true, 3}}));

    // Reopened, it shows what was stored; turning automatic backup off stops the timer.
    w->FormActivate();
    EXPECT_TRUE(w->chkAuto->isChecked());
    EXPECT_EQ(w->tsj->value(), 3);
    w->chkAuto->click();
    w->btnOKClick();
    EXPECT_EQ(login().back_auto, QStringLiteral("0"));
    EXPECT_EQ(switched.last(), qMakePair(false, 3));
    EXPECT_EQ(getFieldValue(QStringLiteral("select back_auto from jxc_backup")), QStringLiteral("False"));
}

TEST_F(BackupTest, EscHidesTheExplanationFirst) {
    auto* w = openWindow<BackupWindow>(QStringLiteral("TF_Backup"));
    w->Image1->click();
    EXPECT_TRUE(w->RzPanel_Msg->isVisible());
    QTest::keyClick(w->tPath, Qt::Key_Escape);
    EXPECT_FALSE(w->RzPanel_Msg->isVisible());
    EXPECT_TRUE(w->isVisible());
    QTest::keyClick(w->tPath, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(BackupTest, WindowReportsAFailedCopyAsFailure) {
    auto* w = openWindow<BackupWindow>(QStringLiteral("TF_Backup"));
    w->tPath->setText(bak + QStringLiteral("/missing"));
    w->btnOKClick();
    EXPECT_TRUE(messages->lastText().startsWith(QStringLiteral("备份失败！")));
    EXPECT_FALSE(messages->contains(QStringLiteral("备份完成！")));
}

// A backup of a database of some megabytes shows its progress with 取消 in both windows: stopped,
// it leaves no file and the window's bar says it stopped; followed, its bar reaches the end. So does
// a restore in its page.
TEST_F(BackupTest, BothWindowsFollowTheCopyAndAStoppedOneLeavesNothing) {
    {
        Transaction tx;
        const QString note(400, QLatin1Char('n'));
        for (int i = 0; i < 8000; ++i)
            execSQL(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values ('2012-01-01','filler',?)"),
                    {note + QString::number(i)});
        tx.commit();
    }
    JobProgress::showAtOnceForTests(true);
    const auto backUp = [&](EditDialog* w, QLineEdit* path, QProgressBar* bar, bool stop) {
        messages->clear();
        for (const QString& f : bakFiles()) QFile::remove(bak + QLatin1Char('/') + f);
        path->setText(bak);
        bool shown = false;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<QProgressDialog*>(top);
                if (!progress || !progress->isVisible()) continue;
                shown = true;
                if (stop) progress->cancel();
            }
        });
        watch.start();
        w->btnOKClick();
        watch.stop();
        EXPECT_TRUE(shown);
        if (stop) {
            EXPECT_EQ(bakFiles(), QStringList());
            EXPECT_TRUE(messages->messages().isEmpty()) << "a stopped backup says nothing more";
            EXPECT_EQ(bar->value(), 0);
            EXPECT_EQ(bar->text(), QStringLiteral("已取消"));
        } else {
            EXPECT_EQ(bakFiles(), QStringList{expectedName});
            EXPECT_EQ(messages->lastText(), QStringLiteral("备份完成！"));
            EXPECT_EQ(bar->value(), 100);
            EXPECT_EQ(bar->text(), QStringLiteral("100%"));
        }
    };
    {
        SCOPED_TRACE("备份");
        auto* w = openWindow<BackupWindow>(QStringLiteral("TF_Backup"));
        backUp(w, w->tPath, w->progressBar, true);
        backUp(w, w->tPath, w->progressBar, false);
    }
    {
        SCOPED_TRACE("立即备份");
        auto* w = openWindow<BackupNowDialog>(QStringLiteral("TF_Backup2"));
        backUp(w, w->tPath, w->progressBar, true);
    }
    {
        SCOPED_TRACE("恢复");
        const QString file = backupDatabase(bak);
        addOperatorRow(QStringLiteral("100002"), QStringLiteral("甲"), QStringLiteral("100001"));
        auto* w = openWindow<BackupWindow>(QStringLiteral("TF_Backup"));
        w->cxPage->setCurrentWidget(w->cxTab2);
        w->tPath1->setText(file);
        messages->clear();
        messages->yes();
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<QProgressDialog*>(top);
                // The restore's box, not the check's before the question.
                if (progress && progress->isVisible() && progress->labelText() == QStringLiteral("正在恢复……"))
                    progress->cancel();
            }
        });
        watch.start();
        w->btnOKClick();
        watch.stop();
        EXPECT_EQ(rowCount(QStringLiteral("jxc_admin")), 2);
        EXPECT_EQ(messages->texts().size(), 1) << "the question only";
        EXPECT_EQ(w->progressBar1->value(), 0);
        EXPECT_EQ(w->progressBar1->text(), QStringLiteral("已取消"));
        // The page shown again starts afresh.
        w->cxPage->setCurrentWidget(w->cxTab1);
        w->cxPage->setCurrentWidget(w->cxTab2);
        EXPECT_EQ(w->progressBar1->text(), QStringLiteral("0%"));
    }
    JobProgress::showAtOnceForTests(false);
}

// A long folder is kept too: dropping it would leave the timer and exit backups copying nothing.
TEST_F(BackupTest, LongFolderIsBackedUpAndStored) {
    QString deep = bak;
    while (deep.size() <= 128) deep += QStringLiteral("/abcdefghij");
    ASSERT_TRUE(QDir().mkpath(deep));
    auto* w = openWindow<BackupWindow>(QStringLiteral("TF_Backup"));
    w->tPath->setText(deep);
    w->btnOKClick();
    EXPECT_EQ(messages->lastText(), QStringLiteral("备份完成！"));
    EXPECT_TRUE(QFileInfo::exists(deep + QLatin1Char('/') + expectedName));
    EXPECT_EQ(getFieldValue(QStringLiteral("select back_path from jxc_backup")), deep);
}

TEST_F(BackupTest, ReducedWindowKeepsTheAutomaticSettings) {
    execSQL(QStringLiteral("insert into jxc_backup (back_auto, back_sj, back_path, back_exit) values (1, 5, '', 0)"));
    auto* w = openWindow<BackupNowDialog>(QStringLiteral("TF_Backup2"));
    EXPECT_TRUE(w->tPath->text().isEmpty());
    EXPECT_FALSE(w->chkExit->isChecked());
    w->tPath->setText(bak);
    w->chkExit->setChecked(true);
    w->btnOKClick();
    EXPECT_EQ(messages->lastText(), QStringLiteral("备份完成！"));
    EXPECT_EQ(bakFiles(), QStringList{expectedName});
    const Rows r = openSelect(QStringLiteral("select * from jxc_backup"));
    ASSERT_EQ(r.count(), 1);
    EXPECT_EQ(r.text(0, QStringLiteral("back_auto")), QStringLiteral("True"));
    EXPECT_EQ(r.text(0, QStringLiteral("back_sj")), QStringLiteral("5"));
    EXPECT_EQ(r.text(0, QStringLiteral("back_exit")), QStringLiteral("True"));
    EXPECT_EQ(r.text(0, QStringLiteral("back_path")), bak);
}

class RestoreTest : public BackupTest {
protected:
    BackupWindow* restorePage(const QString& file) {
        auto* w = openWindow<BackupWindow>(QStringLiteral("TF_Backup"));
        w->cxPage->setCurrentWidget(w->cxTab2);
        w->tPath1->setText(file);
        return w;
    }
    // A backup as an earlier version wrote it: version 1, without a column and its index added since.
    QString olderBackup() {
        const QString file = backupDatabase(bak);
        for (const char* sql :
             {"drop index ix_jxc_thd_th_jhdh", "alter table jxc_thd drop column th_jhdh", "pragma user_version = 1"})
            valueIn(file, QString::fromLatin1(sql));
        return file;
    }
};

// What a restore changes, read on `value` (a statement's first field): the version, the operators,
// the column and index an upgrade adds, the log's rows.
QString restoreState(const std::function<QString(const QString&)>& value) {
    QStringList parts;
    for (const char* sql :
         {"pragma user_version", "select count(*) from jxc_admin",
          "select count(*) from pragma_table_info('jxc_thd') where name='th_jhdh'",
          "select count(*) from sqlite_master where name='ix_jxc_thd_th_jhdh'", "select count(*) from jxc_log"})
        parts << value(QString::fromLatin1(sql));
    return parts.join(QLatin1Char('/'));
}

TEST_F(RestoreTest, RestoresABackupAfterAskingAndReloadsTheLoginState) {
    const QString file = backupDatabase(bak);
    ASSERT_FALSE(file.isEmpty());
    addOperatorRow(QStringLiteral("100002"), QStringLiteral("甲"), QStringLiteral("100001"));
    execSQL(QStringLiteral("update jxc_company set c_jc='改过'"));
    loadSystemParams();

    BackupWindow* w = restorePage(file);
    messages->no();
    w->btnOKClick();
    EXPECT_EQ(rowCount(QStringLiteral("jxc_admin")), 2);  // No keeps the database

    messages->yes();
    w->btnOKClick();
    EXPECT_EQ(messages->lastText(), QStringLiteral("恢复完成！"));
    EXPECT_EQ(rowCount(QStringLiteral("jxc_admin")), 1);
    EXPECT_EQ(login().companyShortName, QStringLiteral("Zorvek公司"));
    EXPECT_EQ(login().operatorRole, QStringLiteral("100001"));
    EXPECT_EQ(getFieldValue(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    // The backup page never restores and the restore page never backs up.
    EXPECT_EQ(bakFiles(), QStringList{expectedName});
}

TEST_F(RestoreTest, AFileThatIsNotADatabaseOfThisSystemChangesNothing) {
    QFile text(bak + QStringLiteral("/notes.DAT"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(4096, 'x'));
    text.close();
    const QString foreign = bak + QStringLiteral("/other.db");
    valueIn(foreign, QStringLiteral("create table t (a int)"));
    // A backup of this system that lacks a table, and one damaged in the middle.
    const QString partial = backupDatabase(bak);
    valueIn(partial, QStringLiteral("drop table jxc_log"));
    const QString damaged = bak + QStringLiteral("/damaged.DAT");
    QFile::copy(partial, damaged);
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(f.size() / 2);
        f.write(QByteArray(8192, '\x5a'));
    }
    addOperatorRow(QStringLiteral("100002"), QStringLiteral("甲"), QStringLiteral("100001"));
    const QByteArray before = fileBytes(Db::databasePath());

    struct Case {
        QString file;
        const char* message;
    } cases[] = {
        {bak + QStringLiteral("/notes.DAT"), "所选文件不是本系统的数据库，不能恢复！"},
        {foreign, "所选文件不是本系统的数据库，不能恢复！"},
        {bak + QStringLiteral("/none.DAT"), "恢复文件不存在！"},
        {partial, "所选文件不是本系统的数据库，不能恢复！"},
    };
    for (const Case& c : cases) {
        BackupWindow* w = restorePage(c.file);
        messages->clear();
        w->btnOKClick();
        EXPECT_EQ(messages->lastText(), QString::fromUtf8(c.message)) << c.file.toStdString();
        EXPECT_EQ(messages->unanswered(), 0);  // refused before any question
    }
    BackupWindow* d = restorePage(damaged);
    messages->clear();
    d->btnOKClick();
    EXPECT_TRUE(messages->lastText().endsWith(QStringLiteral("不能恢复！"))) << messages->lastText().toStdString();
    EXPECT_EQ(messages->unanswered(), 0);

    EXPECT_EQ(rowCount(QStringLiteral("jxc_admin")), 2);
    EXPECT_EQ(fileBytes(Db::databasePath()), before);

    BackupWindow* w = restorePage(QStringLiteral("  "));
    w->btnOKClick();
    EXPECT_EQ(messages->lastText(), QStringLiteral("恢复路径必须填写！"));
}

TEST_F(RestoreTest, AFailureAfterTheSwapPutsTheOriginalBack) {
    const QString file = backupDatabase(bak);
    addOperatorRow(QStringLiteral("100002"), QStringLiteral("甲"), QStringLiteral("100001"));
    injectBackupFault(BackupFault::RestoreAfterReplace);
    EXPECT_TRUE(test::refusalText([&] { restoreDatabase(file); }).startsWith(QStringLiteral("恢复失败")));
    ASSERT_TRUE(Db::isConnected());
    EXPECT_EQ(rowCount(QStringLiteral("jxc_admin")), 2);
    EXPECT_EQ(getFieldValue(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    // And a later restore still works.
    EXPECT_EQ(test::refusalText([&] { restoreDatabase(file); }), "");
    EXPECT_EQ(rowCount(QStringLiteral("jxc_admin")), 1);
}

// The other program (or a second copy with another temporary folder) has the database open and
// writes while and after this one restores: every write it is told succeeded is in the file.
TEST_F(RestoreTest, TheOtherProgramsWritesAfterTheRestoreAreKept) {
    const QString file = backupDatabase(bak);
    const QString conn = QStringLiteral("the_other_program");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        other.setDatabaseName(Db::databasePath());
        other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        auto write = [&](int n) {
            return q.exec(
                QStringLiteral(
                    "insert into jxc_log (log_time,a_name,log_note) values ('2012-09-22 14:05:09','desk','w%1')")
                    .arg(n));
        };
        ASSERT_TRUE(write(0));  // before: replaced by the restore, as the user asked
        ASSERT_EQ(test::refusalText([&] { restoreDatabase(file); }), "");
        for (int n = 1; n <= 20; ++n) ASSERT_TRUE(write(n)) << q.lastError().text().toStdString();
        other.close();
    }
    QSqlDatabase::removeDatabase(conn);
    Db::closeDatabase();
    const QString live = home() + QStringLiteral("/data/jxc.db");
    EXPECT_EQ(valueIn(live, QStringLiteral("select count(*) from jxc_log where a_name='desk'")), QStringLiteral("20"));
    EXPECT_EQ(valueIn(live, QStringLiteral("select count(*) from jxc_log where log_note='w0'")), QStringLiteral("0"));
    EXPECT_EQ(valueIn(live, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

// Neither a restore that succeeded nor one that failed leaves a copy of the database behind.
TEST_F(RestoreTest, NoCopyOfTheDatabaseIsLeftBehind) {
    const QString file = backupDatabase(bak);
    const QStringList before = QDir(dataDir()).entryList(QDir::Files);
    ASSERT_EQ(test::refusalText([&] { restoreDatabase(file); }), "");
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files), before);
    injectBackupFault(BackupFault::RestoreAfterReplace);
    EXPECT_NE(test::refusalText([&] { restoreDatabase(file); }), "");
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files), before);
    EXPECT_EQ(restoreRefusal(bak + QStringLiteral("/none.DAT")), QStringLiteral("恢复文件不存在！"));
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files), before);
}

// Every part before the load's commit follows the bar to its end; stopped in any (the chosen file's
// copy, its check, its upgrade, the safety copy, the load), the restore changes nothing and leaves no
// copy.
TEST_F(RestoreTest, AStoppedRestoreChangesNothingAndAFollowedOneReachesItsEnd) {
    {
        Transaction tx;
        const QString note(400, QLatin1Char('n'));
        for (int i = 0; i < 6000; ++i)
            execSQL(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values ('2012-01-01','filler',?)"),
                    {note + QString::number(i)});
        tx.commit();
    }
    const QString file = backupDatabase(bak);
    addOperatorRow(QStringLiteral("100002"), QStringLiteral("甲"), QStringLiteral("100001"));
    const QStringList before = QDir(dataDir()).entryList(QDir::Files);
    for (qint64 stopPast : {qint64(0), qint64(1000), qint64(2000), qint64(3000), qint64(4000)}) {
        SCOPED_TRACE(stopPast);
        EXPECT_THROW(restoreDatabase(file, [stopPast](qint64 done, qint64) { return done <= stopPast; }), JobCancelled);
        EXPECT_EQ(rowCount(QStringLiteral("jxc_admin")), 2);
        EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files), before);
    }
    QList<QPair<qint64, qint64>> steps;
    restoreDatabase(file, [&](qint64 done, qint64 total) {
        steps << qMakePair(done, total);
        return true;
    });
    EXPECT_EQ(rowCount(QStringLiteral("jxc_admin")), 1);
    ASSERT_GT(steps.size(), 2);
    EXPECT_EQ(steps.last().first, steps.last().second);
    for (int i = 1; i < steps.size(); ++i) EXPECT_GE(steps[i].first, steps[i - 1].first);
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files), before);
}

// The load runs on a connection of its own: the program's own connection reads the database as it
// was until the load commits, and another program's write under way is waited for.
TEST_F(RestoreTest, TheLoadWaitsForAnotherProgramsWriteAndTheProgramReadsAsBeforeMeanwhile) {
    {
        Transaction tx;
        const QString note(400, QLatin1Char('n'));
        for (int i = 0; i < 6000; ++i)
            execSQL(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values ('2012-01-01','filler',?)"),
                    {note + QString::number(i)});
        tx.commit();
    }
    const QString file = backupDatabase(bak);
    addOperatorRow(QStringLiteral("100002"), QStringLiteral("甲"), QStringLiteral("100001"));
    // The other program holds its write until the restore's load has met it and waits for it.
    std::atomic<bool> writing{false};
    std::atomic<bool> wrote{false};
    const int waitsBefore = loadStepsKeptWaiting();
    std::thread other([path = QFile::encodeName(Db::databasePath()), &writing, &wrote, waitsBefore] {
        sqlite3* h = nullptr;
        if (sqlite3_open(path.constData(), &h) == SQLITE_OK && sqlite3_busy_timeout(h, 10000) == SQLITE_OK &&
            sqlite3_exec(
                h, "begin immediate; insert into jxc_log (log_time,a_name,log_note) values ('2012-09-22','desk','w')",
                nullptr, nullptr, nullptr) == SQLITE_OK) {
            writing = true;
            // Bounded, should the restore end without loading.
            for (int i = 0; i < 60000 && loadStepsKeptWaiting() == waitsBefore; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            wrote = sqlite3_exec(h, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
        }
        writing = true;
        sqlite3_close(h);
    });
    while (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    QList<int> operatorsSeen;
    EXPECT_EQ(test::refusalText([&] {
                  restoreDatabase(file, [&](qint64 done, qint64) {
                      // In the load: this program's connection reads the database as it was.
                      if (done > 4000 && done < 5000) operatorsSeen << rowCount(QStringLiteral("jxc_admin"));
                      return true;
                  });
              }),
              "");
    other.join();
    EXPECT_TRUE(wrote);
    EXPECT_GT(loadStepsKeptWaiting(), waitsBefore);
    ASSERT_FALSE(operatorsSeen.isEmpty());
    EXPECT_EQ(operatorsSeen.first(), 2);
    EXPECT_EQ(rowCount(QStringLiteral("jxc_admin")), 1);
    EXPECT_EQ(rowCount(QStringLiteral("jxc_log"), QStringLiteral("a_name='desk'")), 0);
    EXPECT_EQ(getFieldValue(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

// A backup of an earlier version restored with a failure forced at each of its steps in turn (the
// chosen file's copy and check, each statement of its upgrade, the safety copy, the load halfway, the
// check after the load): each run leaves the database as it was and says so, until the run that
// reaches its end leaves the whole backup, brought up to this version. Should putting the database
// back fail too, it holds the whole restored backup, and the message says so and names the copy of
// what it held. The same for an account set's file.
// The database in use and an account set's file are cases of their own.
class RestoreFailure : public RestoreTest, public ::testing::WithParamInterface<int> {};

TEST_P(RestoreFailure, AFailureAtAnyStepLeavesTheDatabaseAsBeforeOrWholeRestoredAndSaysWhich) {
    fillLog(6000);  // a load of more than one step
    const QString file = olderBackup();
    addOperatorRow(QStringLiteral("100002"), QStringLiteral("甲"), QStringLiteral("100001"));
    const QString beforeCopy = home() + QStringLiteral("/before.DAT");
    ASSERT_TRUE(copyDatabaseSnapshot(Db::databasePath(), beforeCopy));
    const QString setFile = home() + QStringLiteral("/data/set2.db");
    ASSERT_TRUE(copyDatabaseSnapshot(Db::databasePath(), setFile));
    struct Case {
        const char* name;
        std::function<void()> restore;
        QString target;
        std::function<QString()> state;
    };
    const Case cases[] = {
        {"the database in use", [&] { restoreDatabase(file); }, Db::databasePath(),
         [] { return restoreState([](const QString& sql) { return getFieldValue(sql); }); }},
        {"an account set's file", [&] { restoreDatabaseFile(setFile, file); }, setFile,
         [&] { return restoreState([&](const QString& sql) { return valueIn(setFile, sql); }); }},
    };
    const QString restored = QStringLiteral("%1/1/1/1/6000").arg(kSchemaVersion);
    {
        const Case& c = cases[GetParam()];
        SCOPED_TRACE(c.name);
        const QString before = c.state();
        ASSERT_EQ(before, QStringLiteral("%1/2/1/1/6000").arg(kSchemaVersion));
        const QStringList files = QDir(dataDir()).entryList(QDir::Files);
        bool saidUnchanged = false, saidPutBack = false, reachedItsEnd = false;
        for (int n = 1; n <= 100 && !reachedItsEnd; ++n) {
            SCOPED_TRACE(n);
            Db::failAfterStatements(n);
            const QString said = refusalText(c.restore);
            Db::failAfterStatements(0);
            if (said.isEmpty()) {
                reachedItsEnd = true;
                EXPECT_EQ(c.state(), restored);
                break;
            }
            EXPECT_EQ(c.state(), before) << said.toStdString();
            const bool unchanged = said.endsWith(QStringLiteral("原数据库未改变。"));
            const bool putBack = said.endsWith(QStringLiteral("数据库已放回恢复前的内容。"));
            EXPECT_TRUE(unchanged || putBack) << said.toStdString();
            saidUnchanged = saidUnchanged || unchanged;
            saidPutBack = saidPutBack || putBack;
            EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files), files) << "a copy was left behind";
        }
        EXPECT_TRUE(reachedItsEnd);
        EXPECT_TRUE(saidUnchanged && saidPutBack) << "failures before and after the load";

        // Back to before, then a failure after the load whose putting back fails too.
        const QString kept = c.target + QStringLiteral(".before-restore");
        if (c.target == setFile)
            ASSERT_EQ(refusalText([&] { restoreDatabaseFile(setFile, beforeCopy); }), "");
        else
            ASSERT_EQ(refusalText([&] { restoreDatabase(beforeCopy); }), "");
        ASSERT_EQ(c.state(), before);
        injectBackupFault(BackupFault::RestoreAndPutBackFail);
        const QString said = refusalText(c.restore);
        EXPECT_TRUE(said.contains(QStringLiteral("数据库现在是所选备份的内容"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QDir::toNativeSeparators(kept))) << said.toStdString();
        EXPECT_EQ(c.state(), restored);
        EXPECT_EQ(restoreState([&](const QString& sql) { return valueIn(kept, sql); }), before);
        QFile::remove(kept);
    }
}

INSTANTIATE_TEST_SUITE_P(RestoreTest, RestoreFailure, ::testing::Values(0, 1), [](const auto& info) {
    return std::string(info.param == 0 ? "TheDatabaseInUse" : "AnAccountSetsFile");
});

// Run only as a child of the test below: a program that has the shop open while the other restores a
// backup of an earlier version, and writes once the restore is done.
TEST(RestoreBesideAnOpenProgram, DISABLED_WritesAfterTheRestore) {
    const QString home = test::enterShopAsChild(QDateTime(QDate(2012, 9, 22), QTime(14, 5, 9)));
    if (home.isEmpty()) GTEST_SKIP();
    test::tellReady(home, "open");
    test::waitForParent(home);
    execSQL(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values ('2012-09-22','desk','after')"));
    EXPECT_EQ(getFieldValue(QStringLiteral("pragma user_version")).toInt(), kSchemaVersion);
    EXPECT_EQ(getFieldValue(QStringLiteral("select count(th_jhdh) from jxc_thd")), QStringLiteral("0"));
    Db::closeDatabase();
}

// A backup of an earlier version restored while another program has the database open: nothing is
// upgraded under that program. What it reads at any moment of the restore is the database as it was
// or the whole backup of this version, never the earlier version; it writes on afterwards.
TEST_F(RestoreTest, ABackupOfAnEarlierVersionGoesInWholeBesideAnotherOpenProgram) {
    const QString file = olderBackup();
    addOperatorRow(QStringLiteral("100002"), QStringLiteral("甲"), QStringLiteral("100001"));
    test::ChildBeside desk(home(), QStringLiteral("RestoreBesideAnOpenProgram.DISABLED_WritesAfterTheRestore"));
    ASSERT_EQ(desk.ready(), "open");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(Db::databasePath()).constData(), &other, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    const auto read = [other](const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        QString v = QStringLiteral("<error>");
        if (sqlite3_prepare_v2(other, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return v;
    };
    const auto seen = [&] {
        return read("pragma user_version") + QLatin1Char('/') + read("select count(*) from jxc_admin");
    };
    QSet<QString> states{seen()};
    EXPECT_EQ(refusalText([&] {
                  restoreDatabase(file, [&](qint64, qint64) {
                      states << seen();
                      return true;
                  });
              }),
              "");
    states << seen();
    sqlite3_close(other);
    const QString version = QString::number(kSchemaVersion);
    EXPECT_EQ(states, (QSet<QString>{version + QStringLiteral("/2"), version + QStringLiteral("/1")}));
    desk.finish();
    EXPECT_EQ(rowCount(QStringLiteral("jxc_log"), QStringLiteral("a_name='desk'")), 1);
    EXPECT_EQ(getFieldValue(QStringLiteral("pragma user_version")).toInt(), kSchemaVersion);
}

// The check of the chosen file follows the pages it reads: on a file of some megabytes its part of the
// bar moves through many values instead of standing at its start.
TEST_F(RestoreTest, TheChosenFilesCheckMovesWithThePagesItReads) {
    fillLog(20000);
    const QString file = backupDatabase(bak);
    QSet<qint64> inTheCheck;
    EXPECT_EQ(restoreRefusal(file,
                             [&](qint64 done, qint64) {
                                 if (done > 1000 && done < 2000) inTheCheck << done;
                                 return true;
                             }),
              "");
    EXPECT_GE(inTheCheck.size(), 20);
}

// Run only as a child of the test below: restores the backup the parent made and is killed inside
// the load.
TEST(RestoreKilled, DISABLED_RestoresUntilKilled) {
    const QString home = test::enterShopAsChild(QDateTime(QDate(2012, 9, 22), QTime(14, 5, 9)));
    if (home.isEmpty()) GTEST_SKIP();
    const QString file = QDir(home + QStringLiteral("/bak")).entryInfoList(QDir::Files).value(0).filePath();
    restoreDatabase(file, [home](qint64 done, qint64) {
        if (done > 4000) test::tellReadyAndWaitToBeKilled(home, "loading");
        return true;
    });
    FAIL() << "not killed";
}

// A program killed in the middle of the load leaves the database as it was and no copy after the
// next start.
TEST_F(RestoreTest, AProgramKilledInTheLoadLeavesTheDatabaseAsItWas) {
    {
        Transaction tx;
        const QString note(400, QLatin1Char('n'));
        for (int i = 0; i < 6000; ++i)
            execSQL(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values ('2012-01-01','filler',?)"),
                    {note + QString::number(i)});
        tx.commit();
    }
    backupDatabase(bak);
    addOperatorRow(QStringLiteral("100002"), QStringLiteral("甲"), QStringLiteral("100001"));
    Db::closeDatabase();
    EXPECT_EQ(test::killChildWhenReady(home(), "RestoreKilled.DISABLED_RestoresUntilKilled", {}), "loading");
    const QStringList left = QDir(dataDir()).entryList({QStringLiteral("*.jxctmp")}, QDir::Files);
    EXPECT_EQ(left.size(), 2) << "the checked copy and the safety copy the killed program began";
    Db::connectDatabase();
    removeLeftoverFiles();
    EXPECT_EQ(rowCount(QStringLiteral("jxc_admin")), 2);
    EXPECT_EQ(rowCount(QStringLiteral("jxc_log"), QStringLiteral("a_name='filler'")), 6000);
    EXPECT_EQ(getFieldValue(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(QDir(dataDir()).entryList({QStringLiteral("*.jxctmp*")}, QDir::Files), QStringList());
}

namespace {
void configureAutomaticBackup(const QString& folder) {
    execSQL(QStringLiteral("delete from jxc_backup"));
    execSQL(QStringLiteral("insert into jxc_backup (back_auto,back_sj,back_path,back_exit) values (1,1,?,0)"),
            {folder});
}

}  // namespace

// Run only as a child of the test below: the automatic backup begun on its thread, the program killed
// halfway through the copy.
TEST(AutomaticBackupKilled, DISABLED_CopiesUntilKilled) {
    const QString home = test::enterShopAsChild(QDateTime(QDate(2012, 9, 22), QTime(14, 5, 9)));
    if (home.isEmpty()) GTEST_SKIP();
    Db::setJobsAsideStepHook([home](qint64 done, qint64 total) {
        if (done > 0 && done < total) test::tellReadyAndWaitToBeKilled(home, "copying");
    });
    JobAside aside;
    ASSERT_TRUE(startConfiguredBackup(aside, {}));
    aside.follow({});
    FAIL() << "not killed";
}

// A program killed halfway through its automatic backup leaves no backup, only the copy's temporary,
// which the next start removes; the database is as it was.
TEST_F(BackupTest, AProgramKilledInTheAutomaticBackupLeavesNoBackupAfterTheNextStart) {
    fillLog(12000);
    configureAutomaticBackup(bak);
    EXPECT_EQ(test::killChildWhenReady(home(), "AutomaticBackupKilled.DISABLED_CopiesUntilKilled", {}), "copying");
    EXPECT_EQ(QDir(bak).entryList({QStringLiteral("*.DAT")}, QDir::Files), QStringList());
    EXPECT_EQ(QDir(bak).entryList({QStringLiteral("*.jxctmp")}, QDir::Files).size(), 1) << "the copy begun";
    removeLeftoverFiles();
    EXPECT_EQ(QDir(bak).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(rowCount(QStringLiteral("jxc_log"), QStringLiteral("a_name='filler'")), 12000);
    EXPECT_EQ(getFieldValue(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

namespace {
const int kWrittenBeside = 20;
}

// Run only as a child of the test below: another program, open on the shop, writes one row a commit
// once the parent's automatic backup is halfway through its copy.
TEST(BesideTheAutomaticBackup, DISABLED_WritesWhileItCopies) {
    const QString home = test::enterShopAsChild(QDateTime(QDate(2012, 9, 22), QTime(14, 5, 9)));
    if (home.isEmpty()) GTEST_SKIP();
    test::tellReady(home, "open");
    test::waitForParent(home);
    for (int i = 0; i < kWrittenBeside; ++i) {
        Transaction tx;
        execSQL(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values ('2012-09-22','beside',?)"),
                {QString::number(i)});
        tx.commit();
    }
}

// The automatic backup copies on its thread while another program writes: the other program waits
// for nothing and keeps every write, and the backup is the database as it was when the copy began,
// none of those writes in it.
TEST_F(BackupTest, TheAutomaticBackupBesideAnotherProgramWritingIsTheContentAtItsStart) {
    fillLog(12000);
    configureAutomaticBackup(bak);
    test::ChildBeside other(home(), QStringLiteral("BesideTheAutomaticBackup.DISABLED_WritesWhileItCopies"));
    ASSERT_EQ(other.ready(), "open");
    test::Gate halfway;
    Db::setJobsAsideStepHook([&halfway](qint64 done, qint64 total) {
        if (done > 0 && done < total && !halfway.reached.load()) halfway.wait();
    });
    const auto unhook = qScopeGuard([&halfway] {
        Db::setJobsAsideStepHook({});
        halfway.release();
    });
    JobAside aside;
    QString written, failure;
    bool answered = false;
    ASSERT_TRUE(startConfiguredBackup(aside, [&](const QString& file, const QString& why) {
        written = file;
        failure = why;
        answered = true;
    }));
    bool wrote = false;
    EXPECT_TRUE(aside.follow([&](qint64, qint64) {
        if (halfway.reached.load() && !wrote) {
            other.finish();  // its writes, committed while the copy waits halfway
            wrote = true;
            halfway.release();
        }
        return true;
    }));
    EXPECT_TRUE(wrote) << "the copy went halfway";
    QElapsedTimer waited;
    waited.start();
    while (!answered && waited.elapsed() < 60000) QCoreApplication::processEvents();
    ASSERT_TRUE(answered);
    EXPECT_EQ(failure, QString());
    ASSERT_TRUE(QFileInfo::exists(written));
    EXPECT_EQ(valueIn(written, QStringLiteral("select count(*) from jxc_log where a_name='beside'")),
              QStringLiteral("0"));
    EXPECT_EQ(valueIn(written, QStringLiteral("select count(*) from jxc_log where a_name='filler'")),
              QStringLiteral("12000"));
    EXPECT_EQ(valueIn(written, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(rowCount(QStringLiteral("jxc_log"), QStringLiteral("a_name='beside'")), kWrittenBeside);
}

TEST_F(RestoreTest, AnOperatorMissingFromTheRestoredDatabaseMustLogInAgain) {
    WindowRegistry::registerClass<LoginDialog>(QStringLiteral("TF_Login"));
    const QString file = backupDatabase(bak);
    addOperatorRow(QStringLiteral("100002"), QStringLiteral("甲"), QStringLiteral("100001"));
    loginAs(QStringLiteral("甲"), QStringLiteral("100001"));
    BackupWindow* w = restorePage(file);
    messages->yes();
    w->btnOKClick();
    EXPECT_TRUE(messages->contains(QStringLiteral("恢复完成！")));
    EXPECT_EQ(messages->lastText(), QStringLiteral("当前操作员在恢复的数据库中不存在，请重新登录！"));
    EXPECT_TRUE(login().operatorRole.isEmpty());
    EXPECT_TRUE(WindowRegistry::get<LoginDialog>(QStringLiteral("TF_Login")).isVisible());
}

}  // namespace
}  // namespace jxc::test

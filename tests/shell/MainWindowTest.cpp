// Main window: first show with login, activation, shift change, lock, help and the close path.
#include "shell/ShellTestSupport.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/JobAside.h"
#include "datalayer/LoginState.h"
#include "datalayer/Password.h"
#include "shell/admin/AdminWindows.h"
#include "engine/admin/BackupService.h"
#include "shell/admin/SettingsDialog.h"
#include "shell/Login.h"
#include "shell/MainWindow.h"
#include "shell/LockWindow.h"
#include "ui/JobProgress.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace jxc::test {
namespace {

// Fixture that starts with nobody logged in and takes the main window through its real first show
// and login. The window's effects are then read from the database, the status panes, the login
// state and the captured messages.
class MainFormTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Fixed before the window exists, because the first login writes rows for the current day
        // and month, which a test looks up as 2026-03-14 and 2026-03.
        Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
        // Tests that abandon or fail the login expect an empty operator name afterwards, so no
        // earlier operator may remain.
        login().reset();
        form = std::make_unique<MainWindow>();
    }
    void TearDown() override {
        form.reset();
        ShellTest::TearDown();
    }
    // Looked up on each call instead of being kept, since some tests destroy the registry's
    // windows between rounds.
    LoginDialog* loginWindow() { return win<LoginDialog>(QStringLiteral("TF_Login")); }
    // The new operator gets role 100001, the same as admin, and the fixed number 100002, so one
    // call per test is intended. The password is stored as a hash.
    void addOperator(const QString& name, const QString& password) {
        execSQL(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_zreoje,a_pwd) values ('100002',?,'100001',0,?)"),
                {name, hashPassword(password)});
    }
    // First show and a login as admin with the empty password.
    void startAsAdmin() {
        // A failed ASSERT in here returns from this helper alone; the calling test goes on to its
        // next line.
        form->FormShow();
        ASSERT_TRUE(loginWindow() && loginWindow()->isVisible());
        loginWindow()->btnOKClick();
        ASSERT_EQ(login().operatorName, QStringLiteral("admin"));
    }
    std::unique_ptr<MainWindow> form;
};

TEST_F(MainFormTest, FirstLoginActivatesTheWindow) {
    form->FormShow();
    LoginDialog* dlg = loginWindow();
    ASSERT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->comAdmin->currentText(), QStringLiteral("admin"));
    // Checked before the button is clicked, so that the row found after the login is known to come
    // from the login itself.
    EXPECT_EQ(rowCount(QStringLiteral("jxc_tempyyfx")), 0) << "nothing is touched before the login";

    dlg->btnOKClick();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(terminateRequested());
    EXPECT_EQ(login().operatorRole, QStringLiteral("100001"));
    EXPECT_EQ(form->RzStatusPane_Admin->text(), QStringLiteral("操作员：admin"));
    EXPECT_EQ(form->RzStatusPane_Rj->text(), QStringLiteral("Zorvek软件"));
    EXPECT_EQ(logRows(QStringLiteral("登录系统")), 1);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Zorvek电脑行业管理系统 [Zorvek公司] 2012V1"));
    EXPECT_EQ(rowCount(QStringLiteral("jxc_tempyyfx"), QStringLiteral("yy_rq='2026-03-14'")), 1);
    EXPECT_GT(rowCount(QStringLiteral("jxc_kcjs"), QStringLiteral("js_rq='2026-03'")), 0);
}

TEST_F(MainFormTest, ClosingTheFirstLoginEndsTheProgram) {
    form->FormShow();
    // Escape on the very first login ends the program, whereas the same key during a shift change
    // just returns to the window.
    QTest::keyClick(loginWindow(), Qt::Key_Escape);
    EXPECT_TRUE(terminateRequested());
    EXPECT_TRUE(login().operatorName.isEmpty());
    EXPECT_EQ(rowCount(QStringLiteral("jxc_log")), 0);
}

TEST_F(MainFormTest, WrongPasswordKeepsTheLoginOpen) {
    form->FormShow();
    LoginDialog* dlg = loginWindow();
    dlg->tpwd->setText(QStringLiteral("nope"));
    dlg->btnOKClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("用户密码不正确，请重新输入！")});
    EXPECT_EQ(messages->messages().at(0).title, QStringLiteral("系统提示"));
    EXPECT_TRUE(dlg->isVisible());
    // The rejected text is wiped, so the next attempt starts from an empty field.
    EXPECT_TRUE(dlg->tpwd->text().isEmpty());
    EXPECT_FALSE(terminateRequested());
    EXPECT_TRUE(login().operatorName.isEmpty());
    EXPECT_EQ(rowCount(QStringLiteral("jxc_log")), 0);
}

TEST_F(MainFormTest, PasswordsAreTrimmedAndKeepBracketsAndSigns) {
    addOperator(QStringLiteral("王五"), QStringLiteral("a(1)+b-2/c"));
    form->FormShow();
    LoginDialog* dlg = loginWindow();
    dlg->comAdmin->setCurrentText(QStringLiteral("王五"));
    // Stored without spaces and typed with two on each side: the login succeeds if the outer
    // blanks are dropped and the brackets and signs inside survive.
    dlg->tpwd->setText(QStringLiteral("  a(1)+b-2/c  "));
    QTest::keyClick(dlg->tpwd, Qt::Key_Return);
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->lastText().toStdString();
    EXPECT_EQ(login().operatorName, QStringLiteral("王五"));
}

TEST_F(MainFormTest, ShiftChangeCancelledKeepsTheOperator) {
    startAsAdmin();
    addOperator(QStringLiteral("王五"), QStringLiteral("123"));
    // Two ways to cancel: the Escape key, and 0 for the Cancel button. Running both on one main
    // window also shows that the first cancel leaves the next shift change working.
    for (int key : {int(Qt::Key_Escape), 0}) {
        form->entryButton(QStringLiteral("btn_Hbgl"))->click();
        LoginDialog* dlg = loginWindow();
        ASSERT_TRUE(dlg->isVisible());
        EXPECT_TRUE(dlg->shiftChange);
        EXPECT_EQ(dlg->comAdmin->currentIndex(), 0);
        if (key) QTest::keyClick(dlg, Qt::Key(key));
        else dlg->btnCancel->click();
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_FALSE(terminateRequested());
        EXPECT_EQ(login().operatorName, QStringLiteral("admin"));
        // The flag must fall back after the cancel, or a later login would still count as a shift
        // change.
        EXPECT_FALSE(dlg->shiftChange);
        EXPECT_EQ(rowCount(QStringLiteral("jxc_log")), 1) << "only the first login";
        EXPECT_EQ(form->RzStatusPane_Admin->text(), QStringLiteral("操作员：admin"));
    }
}

TEST_F(MainFormTest, ASavedShortNameShowsInTheCaptionAtOnce) {
    // The settings window is opened by its class name, so it has to be registered first.
    registerAdminWindows();
    startAsAdmin();
    WindowRegistry::showModal(QStringLiteral("TF_Xtcs"));
    auto* settings = win<SettingsDialog>(QStringLiteral("TF_Xtcs"));
    ASSERT_NE(settings, nullptr);
    settings->tjc->setText(QStringLiteral("华强门店"));
    settings->saveValue();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Zorvek电脑行业管理系统 [华强门店] 2012V1"));
}

// A tile stays where it is whichever pages were visited in between, so the same click opens the
// same window.
TEST_F(MainFormTest, TilesStayInPlaceBetweenVisitsOfTheirPage) {
    startAsAdmin();
    // Positions mean something only after a layout at a known size, hence the resize, the show and
    // the event processing before anything is measured.
    form->resize(1280, 720);
    form->show();
    QApplication::processEvents();
    const auto placeOf = [this](const QString& control) {
        QAbstractButton* b = form->entryButton(control);
        // Mapped to main window coordinates, so a shift of any parent in between is noticed as
        // well.
        return QRect(b->mapTo(form.get(), QPoint(0, 0)), b->size());
    };
    const QRect first = placeOf(QStringLiteral("btn_Menu1_Btn1"));
    // An empty rectangle would make the comparisons below pass without proving anything.
    ASSERT_TRUE(first.isValid());
    // The round ends on page 1, because the tile measured first lives there.
    for (int page : {2, 3, 6, 1}) {
        form->showPage(page);
        QApplication::processEvents();
    }
    EXPECT_EQ(placeOf(QStringLiteral("btn_Menu1_Btn1")), first);
    form->showPage(3);
    QApplication::processEvents();
    const QRect warehouseAgain = placeOf(QStringLiteral("img_Menu3_Cangku"));
    form->showPage(1);
    QApplication::processEvents();
    form->showPage(3);
    QApplication::processEvents();
    EXPECT_EQ(placeOf(QStringLiteral("img_Menu3_Cangku")), warehouseAgain);
    // The page fills the menu area beside the navigation.
    EXPECT_EQ(form->pages->width(), form->pages->parentWidget()->width() - form->RzPanel_Left->width());
}

TEST_F(MainFormTest, ShiftChangeToAnotherOperator) {
    startAsAdmin();
    // A role with 0 in each column, so that any entry needing a right must refuse once the shift
    // has changed.
    execSQL(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,tjgl,rcgl,qtcz) values ('100002','收银','0','0','0','0','0','0')"));
    execSQL(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_zreoje,a_pwd) values ('100002','王五','100002',0,?)"),
            {hashPassword(QStringLiteral("123"))});
    // Kept from before the change: a new operator shows in the status pane, not in the caption.
    const QString title = form->windowTitle();

    form->btn_HbglClick();
    LoginDialog* dlg = loginWindow();
    dlg->comAdmin->setCurrentText(QStringLiteral("王五"));
    dlg->tpwd->setText(QStringLiteral("123"));
    // F5 confirms the dialog like its OK button.
    QTest::keyClick(dlg, Qt::Key_F5);
    EXPECT_EQ(login().operatorName, QStringLiteral("王五"));
    EXPECT_EQ(form->RzStatusPane_Admin->text(), QStringLiteral("操作员：王五"));
    EXPECT_EQ(rowCount(QStringLiteral("jxc_log"), QStringLiteral("a_name='王五' and log_note='登录系统'")), 1);
    EXPECT_EQ(form->windowTitle(), title);

    // The new role applies at once.
    form->clickEntry(QStringLiteral("btn_Menu1_Btn1"));
    EXPECT_EQ(messages->lastText(), QStringLiteral("您没有权限进行采购进货！"));
}

TEST_F(MainFormTest, ShiftChangeClosedByTitleBarEndsTheProgram) {
    startAsAdmin();
    form->btn_HbglClick();
    // Unlike Escape or Cancel, closing the dialog itself ends the program, even though an operator
    // was already logged in.
    loginWindow()->close();
    EXPECT_TRUE(terminateRequested());
}

TEST_F(MainFormTest, BackupTimerFollowsTheSettings) {
    struct Case {
        const char* autoFlag;
        int hours;
        bool running;
    };
    // The timer needs both the flag and a positive number of hours. 100000 hours are
    // 360,000,000,000 ms, far above the 2,147,483,647 an int interval can hold, so that case
    // guards against overflow.
    const Case cases[] = {{"0", 5, false}, {"1", 0, false}, {"1", -3, false}, {"1", 2, true}, {"1", 100000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hours);
        MainWindow fresh;
        // The settings row is replaced before the show and the login, after which the timer is
        // checked.
        execSQL(QStringLiteral("delete from jxc_backup"));
        execSQL(QStringLiteral("insert into jxc_backup (back_auto,back_sj,back_path,back_exit) values (?,?,'',0)"),
                {QString::fromLatin1(c.autoFlag) == QLatin1String("1"), c.hours});
        fresh.FormShow();
        loginWindow()->btnOKClick();
        EXPECT_EQ(fresh.TimerBackUp->isActive(), c.running);
        if (c.running) {
            EXPECT_EQ(fresh.backupIntervalHours(), c.hours);
            EXPECT_GT(fresh.TimerBackUp->interval(), 0);
        }
        // The registry outlives `fresh`, so its windows are destroyed here and the next case gets
        // a new login window.
        WindowRegistry::destroyAll();
    }
}

TEST_F(MainFormTest, ExitAsksAndLogsOnlyOnYes) {
    startAsAdmin();
    form->show();
    // The answer is set beforehand, because the question is asked while the key event is still
    // being handled.
    messages->no();
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_EQ(messages->lastText(), QStringLiteral("是否要退出系统？"));
    EXPECT_EQ(messages->messages().last().title, QStringLiteral("信息提醒"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(logRows(QStringLiteral("退出系统")), 0);
    EXPECT_FALSE(terminateRequested());

    messages->yes();
    // The exit entry leads to the same question as Escape; with yes, the log row is written and
    // the end requested.
    form->entryButton(QStringLiteral("btn_Tcxt"))->click();
    EXPECT_EQ(logRows(QStringLiteral("退出系统")), 1);
    EXPECT_TRUE(terminateRequested());
}

TEST_F(MainFormTest, F1OpensTheHelpPageAndF2Locks) {
    startAsAdmin();
    form->show();
    // Sent to a tile instead of the window, so the key has to work while a child has the focus.
    QTest::keyClick(form->entryButton(QStringLiteral("btn_Menu1_Btn1")), Qt::Key_F1);
    ASSERT_EQ(dialogs->opened().size(), 1);
    EXPECT_TRUE(dialogs->opened().at(0).toLocalFile().endsWith(QStringLiteral("/readme.htm")));

    QTest::keyClick(form->entryButton(QStringLiteral("btn_Menu1_Btn1")), Qt::Key_F2);
    auto* lock = win<LockWindow>(QStringLiteral("TF_Xtsd"));
    ASSERT_TRUE(lock);
    EXPECT_TRUE(lock->isVisible());
    EXPECT_EQ(lock->lAdmin->text(), QStringLiteral("admin"));
}

}  // namespace
}  // namespace jxc::test

namespace jxc::test {
namespace {

// Adds a backup folder under the test's home and a settings row pointing to it. Call configure
// before the login, so that the main window starts with these settings.
class MainFormBackupTest : public MainFormTest {
protected:
    QString folder() const { return home() + QStringLiteral("/backups"); }
    // Counts finished .DAT files; a missing folder counts as 0.
    int backups() const { return int(QDir(folder()).entryList({QStringLiteral("*.DAT")}, QDir::Files).size()); }
    void configure(bool autoBackup, int hours, bool onExit) {
        QDir().mkpath(folder());
        execSQL(QStringLiteral("delete from jxc_backup"));
        execSQL(QStringLiteral("insert into jxc_backup (back_auto,back_sj,back_path,back_exit) values (?,?,?,?)"),
                {autoBackup, hours, folder(), onExit});
    }
};

TEST_F(MainFormBackupTest, TimerBacksUpEveryConfiguredNumberOfHours) {
    configure(true, 2, false);
    startAsAdmin();
    ASSERT_TRUE(form->TimerBackUp->isActive());
    // Called directly instead of waiting. Each call stands for one hour: with a setting of 2 the
    // first only counts and the second starts the copy.
    form->TimerBackUpTimer();
    EXPECT_EQ(backups(), 0) << "one hour of two";
    form->TimerBackUpTimer();
    // The copy runs on a thread of its own while the program goes on.
    QTRY_VERIFY_WITH_TIMEOUT(!form->autoBackupRunning(), 60000);
    EXPECT_EQ(backups(), 1);
    EXPECT_TRUE(messages->messages().isEmpty());

    // The backup window turns it off at once.
    applyAutoBackupTimer(false, 2);
    EXPECT_FALSE(form->TimerBackUp->isActive());
}

// Closing the program while the automatic backup copies shows the copy's bar; stopped there, the
// copy leaves no file and no message, and the program still ends. The copy is held until the bar
// shows, so that the close comes while it runs however quick the machine.
TEST_F(MainFormBackupTest, ACloseDuringTheAutomaticBackupShowsItsBarAndStoppedLeavesNoFile) {
    {
        // 60000 notes of over 400 characters give the copy some 24 million characters to move. One
        // transaction spares a commit per row.
        Transaction tx;
        const QString note(400, QLatin1Char('n'));
        for (int i = 0; i < 60000; ++i)
            execSQL(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values ('2012-01-01','filler',?)"),
                    {note + QString::number(i)});
        tx.commit();
    }
    // With an interval of one hour, a single timer call is enough to start the copy.
    configure(true, 1, false);
    startAsAdmin();
    JobProgress::showAtOnceForTests(true);
    // Set before the timer call, so that the copy cannot finish before the close begins.
    Db::holdJobsAside(true);
    bool shown = false;
    QTimer watch;
    // Interval 0 fires on each pass of the event loop, including the one that runs inside close()
    // while the bar is up. That is the only chance to press cancel, since close() has not returned
    // yet.
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(top);
            if (!progress || !progress->isVisible()) continue;
            shown = true;
            // The hold ends once the bar is visible, and the cancel follows in the same callback.
            Db::holdJobsAside(false);
            progress->cancel();
        }
    });
    form->TimerBackUpTimer();
    EXPECT_TRUE(form->autoBackupRunning());
    messages->yes();  // 是否要退出系统？
    watch.start();
    form->close();
    watch.stop();
    // Repeated here in case the bar never appeared: a copy still held would keep the wait below
    // from ending. Both switches are global and must be off for later tests.
    Db::holdJobsAside(false);
    JobProgress::showAtOnceForTests(false);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(shown);
    EXPECT_FALSE(form->autoBackupRunning());
    Db::waitForJobsAside();
    // Delivers what the copy's thread may have queued for this one, so that a late message would
    // show up in the check below.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(backups(), 0);
    // Hidden files are listed too, so a partial file under another name or ending would also be
    // found.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList()) << "nothing half-written";
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("是否要退出系统？")});
}

TEST_F(MainFormBackupTest, ExitBacksUpOnlyWhenConfigured) {
    for (bool onExit : {false, true}) {
        SCOPED_TRACE(onExit);
        // The automatic backup is off, so any file found must come from the exit.
        configure(false, 0, onExit);
        MainWindow fresh;
        fresh.FormShow();
        loginWindow()->btnOKClick();
        messages->yes();
        fresh.close();
        // Counted right after close() without waiting: the exit backup has to be complete when the
        // close returns.
        EXPECT_EQ(backups(), onExit ? 1 : 0);
        // Emptied so that the next round counts from 0; configure creates the folder again.
        QDir(folder()).removeRecursively();
        WindowRegistry::destroyAll();
    }
}

}  // namespace
}  // namespace jxc::test

// Every question the shell's windows ask, with the button Enter presses: 否 wherever 是 deletes,
// clears, overwrites or restores.
#include "shell/ShellTestSupport.h"
#include "shell/maintenance/MaintenanceTestSupport.h"

#include "common/Kit.h"
#include "datalayer/Clock.h"
#include "datalayer/LoginState.h"
#include "shell/Login.h"
#include "shell/MainWindow.h"
#include "shell/admin/OperatorWindow.h"
#include "shell/admin/AdminWindows.h"
#include "shell/admin/Backup.h"
#include "engine/admin/BackupService.h"
#include "shell/admin/Role.h"
#include "shell/admin/LogWindow.h"
#include "engine/admin/AccountSetService.h"
#include "shell/maintenance/Guide.h"
#include "shell/maintenance/YearEndClosingDialog.h"
#include "shell/maintenance/DataClearingWindow.h"
#include "shell/maintenance/AccountSetWindows.h"

#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace jxc::test {
namespace {

using msg::Answer;

// Runs one parameterised test over a table of questions. Each row gives the expected text, the
// default answer, a step that brings a window to the point of asking and a step that triggers the
// question; expectQuestion gets the row and the recorded messages. The two steps share no
// captures, so the second finds its window again by its registered name. The main window is
// instead kept in this global between the steps, and TearDown destroys it.
std::unique_ptr<MainWindow> g_mainForm;

class ShellQuestions : public ShellTest, public ::testing::WithParamInterface<QuestionCase> {
protected:
    // The windows are registered before any row runs, since the rows open them by name. The fixed
    // clock matters to blockClearingBackup, whose folder name spells out this very moment, and it
    // places the sample documents of March 2025 in the year before the current one.
    void SetUp() override {
        ShellTest::SetUp();
        registerAdminWindows();
        registerMaintenanceWindows();
        Clock::setFixed(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
        addSampleMasterData();
        addSampleDocuments(QStringLiteral("2025-03-05"), QStringLiteral("250305"));
    }
    void TearDown() override {
        // Being a global, the main window would outlive its test; it goes first, while what
        // ShellTest set up is still there.
        g_mainForm.reset();
        ShellTest::TearDown();
    }
};

// Walks the guide by its own buttons, in the order a user would press them, and returns the window
// so that a row can pick one of the clearing choices before btnNext3Click asks.
GuideWindow* guideAtStep3() {
    auto* w = openWindow<GuideWindow>(QStringLiteral("TF_Guide"));
    w->rUse->setChecked(true);
    w->btnOK1Click();
    w->btnNext2Click();
    return w;
}

// Goes past the first page with rSele11 chosen. A row that sets no further choice asks with the
// one the second page starts with, which is the question about all business data.
DataClearingWindow* clearingAtStep2() {
    auto* w = openWindow<DataClearingWindow>(QStringLiteral("TF_Sjql"));
    w->rSele11->setChecked(true);
    w->btnOkClick();
    return w;
}

// A folder where the clearing's copy should go makes the copy fail.
void blockClearingBackup() { QDir(homePath(QString())).mkpath(QStringLiteral("系统数据库26_06_01_10_00_00.Dat")); }

// The row's name becomes the test's name. Answer::No is expected where Yes would destroy data; the
// rows that expect Yes only quit or move on without clearing.
const QuestionCase kCases[] = {
    {"Admin_DeleteOperator", QStringLiteral("您确定要删除当前操作员吗！"), Answer::No,
     [] {
         // The row is inserted before the window opens, and selecting it is asserted, so that the
         // delete has a current operator to ask about. A failed ASSERT leaves just this lambda,
         // not the whole test.
         execSQL(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd) values ('100003','乙','100001','')"));
         ASSERT_TRUE(openWindow<OperatorWindow>(QStringLiteral("TF_Admin"))->selectOperator(QStringLiteral("100003")));
     },
     [] { WindowRegistry::windowAs<OperatorWindow>(QStringLiteral("TF_Admin"))->runDelete(); }},
    {"Role_Delete", QStringLiteral("您确定要删除选中的角色吗？"), Answer::No,
     [] {
         execSQL(
             QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,tjgl,rcgl,qtcz) "
                            "values ('100003','临时','1','1','1','1','1','1')"));
         // As with the operator, the role must exist before the window opens and be selected
         // before runDelete asks.
         ASSERT_TRUE(openWindow<RoleWindow>(QStringLiteral("TF_Role"))->selectRole(QStringLiteral("100003")));
     },
     [] { WindowRegistry::windowAs<RoleWindow>(QStringLiteral("TF_Role"))->runDelete(); }},
    {"ViewLog_Clear", QStringLiteral("将清除所有日志，并不能恢复，确认清除吗？"), Answer::No,
     [] {
         execSQL(QStringLiteral(
             "insert into jxc_log (log_time,a_name,log_note) values ('2026-06-01 09:00:00','admin','x')"));
         openWindow<LogWindow>(QStringLiteral("TF_ViewLog"));
     },
     [] { WindowRegistry::windowAs<LogWindow>(QStringLiteral("TF_ViewLog"))->deleClick(); }},
    {"Backup_Restore", QStringLiteral("恢复将用所选文件覆盖当前数据库，当前数据将全部被替换，确认恢复吗？"), Answer::No,
     [] {
         const QString folder = homePath(QStringLiteral("bak"));
         QDir().mkpath(folder);
         // A real backup is made, so that the path given to the window names an existing file.
         const QString file = backupDatabase(folder);
         ASSERT_FALSE(file.isEmpty());
         auto* w = openWindow<BackupWindow>(QStringLiteral("TF_Backup"));
         // btnOKClick serves both pages of this window and goes by the current one; without this
         // switch it would back up instead of asking about a restore.
         w->cxPage->setCurrentWidget(w->cxTab2);
         w->tPath1->setText(file);
     },
     [] { WindowRegistry::windowAs<BackupWindow>(QStringLiteral("TF_Backup"))->btnOKClick(); }},
    {"Ztgl_DeleteSet", QStringLiteral("删除帐套后，该帐套所包含的数据也将一起被删除，\n\n确定要删除所选的帐套信息吗？"),
     Answer::No,
     [] {
         auto* w = openWindow<AccountSetWindow>(QStringLiteral("TF_Ztgl"));
         // The set is added after the window opened, so reload has to come before selectSn can
         // find it. The row counts on the new set getting the number 100002.
         ztgl::addSet(QStringLiteral("二店"), QString(), false, false);
         w->reload();
         w->selectSn(QStringLiteral("100002"));
     },
     [] { WindowRegistry::windowAs<AccountSetWindow>(QStringLiteral("TF_Ztgl"))->btnDeleClick(); }},
    {"Sjql_ClearBusinessData", QStringLiteral("是否要删除所有营业数据？"), Answer::No, [] { clearingAtStep2(); },
     [] { WindowRegistry::windowAs<DataClearingWindow>(QStringLiteral("TF_Sjql"))->btnOK2Click(); }},
    {"Sjql_ClearKeepingStockAsOpening", QStringLiteral("是否要删除所有营业数据，并把库存转为期初建账？"), Answer::No,
     [] { clearingAtStep2()->rSele22->setChecked(true); },
     [] { WindowRegistry::windowAs<DataClearingWindow>(QStringLiteral("TF_Sjql"))->btnOK2Click(); }},
    {"Sjql_ClearAFewDays", QStringLiteral("是否要删除指定时间的营业数据？"), Answer::No,
     [] { clearingAtStep2()->rSele24->setChecked(true); },
     [] { WindowRegistry::windowAs<DataClearingWindow>(QStringLiteral("TF_Sjql"))->btnOK2Click(); }},
    {"Sjql_GoOnAfterAFailedBackup", QStringLiteral("备份失败：*\n是否仍要继续清理数据？"), Answer::No,
     [] {
         // The folder must be in place before btnOK2Click tries to write its copy: a file cannot
         // be created under a name that a folder holds.
         blockClearingBackup();
         clearingAtStep2();
     },
     [] { WindowRegistry::windowAs<DataClearingWindow>(QStringLiteral("TF_Sjql"))->btnOK2Click(); }},
    {"Guide_Clear", QStringLiteral("您确定要进行数据清理操做吗？"), Answer::No,
     [] { guideAtStep3()->rClear1->setChecked(true); },
     [] { WindowRegistry::windowAs<GuideWindow>(QStringLiteral("TF_Guide"))->btnNext3Click(); }},
    {"Guide_GoOnAfterAFailedBackup",
     QStringLiteral("备份失败：*\n是否仍要继续清理数据？"),
     Answer::No,
     [] {
         blockClearingBackup();
         guideAtStep3()->rClear2->setChecked(true);
     },
     [] { WindowRegistry::windowAs<GuideWindow>(QStringLiteral("TF_Guide"))->btnNext3Click(); },
     Answer::No,
     {Answer::Yes}},
    {"Guide_NextWithoutClearing", QStringLiteral("您确定不清除任何数据，准备进行下一步吗？"), Answer::Yes,
     [] { guideAtStep3()->rClear4->setChecked(true); },
     [] { WindowRegistry::windowAs<GuideWindow>(QStringLiteral("TF_Guide"))->btnNext3Click(); }},
    {"Nzjs_CloseTheYear", QStringLiteral("您确定要进行年终结算吗！"), Answer::No,
     [] { openWindow<YearEndClosingDialog>(QStringLiteral("TF_Nzjs")); },
     [] { WindowRegistry::windowAs<YearEndClosingDialog>(QStringLiteral("TF_Nzjs"))->btnOKClick(); }},
    {"MainForm_Quit", QStringLiteral("是否要退出系统？"), Answer::Yes,
     [] {
         // The login state is cleared first, so that the operator comes in through the login
         // window. FormShow must precede the lookup, as it brings up TF_Login; the main window is
         // shown once the login is through, ready for the Escape key.
         login().reset();
         g_mainForm = std::make_unique<MainWindow>();
         g_mainForm->FormShow();
         WindowRegistry::windowAs<LoginDialog>(QStringLiteral("TF_Login"))->btnOKClick();
         g_mainForm->show();
     },
     [] { QTest::keyClick(g_mainForm.get(), Qt::Key_Escape); }},
    {"Login_QuitWhenTheOperatorWasCleared", QStringLiteral("是否要退出系统？"), Answer::Yes,
     [] { openWindow<LoginDialog>(QStringLiteral("TF_Login"))->confirmQuit = true; },
     [] { QTest::keyClick(WindowRegistry::window(QStringLiteral("TF_Login")), Qt::Key_Escape); }},
};

TEST_P(ShellQuestions, AskWithTheRightDefault) { expectQuestion(GetParam(), *messages); }

// Each row becomes a test of its own, with a fresh SetUp and TearDown around it.
INSTANTIATE_TEST_SUITE_P(Windows, ShellQuestions, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<QuestionCase>& info) {
                             // GoogleTest takes only letters, digits and underscores here, and
                             // each name once, which binds the names in kCases.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace jxc::test

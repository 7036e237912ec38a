// Administration and maintenance postings are whole or nothing: a failure at any statement
// leaves every table as it was. Passwords never reach the database file in clear.
#include "shell/admin/AdminTestSupport.h"
#include "common/Kit.h"
#include "shell/maintenance/MaintenanceTestSupport.h"

#include "datalayer/Clock.h"
#include "datalayer/DbFiles.h"
#include "datalayer/Schema.h"
#include "datalayer/Settings.h"
#include "engine/admin/AccountSetService.h"
#include "engine/admin/AdminService.h"
#include "engine/admin/BackupService.h"
#include "engine/admin/MaintenanceService.h"
#include "shell/maintenance/Guide.h"
#include "shell/maintenance/DataClearingWindow.h"
#include "shell/admin/SystemMaintenanceWindow.h"

#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QPushButton>
#include <functional>

namespace jxc::test {
namespace {

// Runs administration and maintenance writes with a failure forced part way through, then compares
// table contents with those from before. Postings that go straight to the engine are handed to
// helpers as functions, so that the same posting can be repeated with the failure at another
// statement. The account-set list is made to fail by SQLite triggers instead, and the window tests
// count statements down just before a button is clicked. The last tests search the raw database
// files for passwords and click the maintenance window's buttons under two roles. Fixtures set up
// the data first, since the checks rely on its numbers and dates.
class AuditPostingsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
        addSampleMasterData();
        addSampleDocuments(QStringLiteral("2025-03-05"), QStringLiteral("250305"));
        execSQL("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values ('10000001','100001',7,150)");
        addRoleRow(QStringLiteral("100002"), QStringLiteral("店员"), QLatin1Char('0'));
        // No operator is given this role; it is the one the "delete role" case removes, while
        // 100002 belongs to the operator below.
        addRoleRow(QStringLiteral("100003"), QStringLiteral("空角色"), QLatin1Char('0'));
        // The paste, password and delete cases all work on this operator, and the password change
        // has to give "old" as the current password.
        addOperatorRow(QStringLiteral("100002"), QStringLiteral("甲"), QStringLiteral("100002"), QStringLiteral("old"));
        execSQL("insert into jxc_backup (back_auto,back_sj,back_path,back_exit) values (1,2,'/tmp/bak',1)");
    }
    // The where text goes into the statement as it stands, so the caller writes the quotes. A
    // result that is no number becomes 0, which is the id saveRole gets for adding a role, so a
    // where that matches nothing would turn "modify role" into an addition.
    int idOf(const QString& table, const QString& where) {
        return getFieldValue(QStringLiteral("select id from ") + table + QStringLiteral(" where ") + where).toInt();
    }
};

// Each posting fails at every one of its statements in turn; each failure leaves its tables
// unchanged, and the run without a failure changes them.
TEST_F(AuditPostingsTest, AdministrationPostingsAreWholeOrNothing) {
    // One posting and the tables it is judged by. The posting is run again for each failure point,
    // so it must look up what it needs when called and not rely on an earlier run.
    struct Case {
        const char* what;
        QStringList tables;
        std::function<void()> posting;
    };
    const QStringList admin{QStringLiteral("jxc_admin")};
    const QStringList role{QStringLiteral("jxc_role")};
    const RightStrings someRights{{QStringLiteral("cggl"), QStringLiteral("11")}, {QStringLiteral("qtcz"), QStringLiteral("1")}};
    // The cases share one database and run in this order. Deleting operator 100002 therefore comes
    // after the cases that copy it and change its password.
    const Case cases[] = {
        {"add operator", admin,
         [] {
             // The id is left unset, which makes this an addition; NoPasswordIsStoredInClear sets
             // it to modify an existing operator.
             OperatorInput in;
             in.name = QStringLiteral("乙");
             in.roleSn = QStringLiteral("100002");
             in.password = in.confirm = QStringLiteral("pw");
             saveOperator(in);
         }},
        {"paste operator", admin, [] { pasteOperator(copyOperator(QStringLiteral("100002"))); }},
        {"change password", admin,
         [] {
             changePassword(QStringLiteral("甲"), QStringLiteral("old"), QStringLiteral("n1"), QStringLiteral("n1"));
         }},
        {"delete operator", admin,
         [&] {
             deleteOperator(QStringLiteral("100002"),
                            idOf(QStringLiteral("jxc_admin"), QStringLiteral("a_sn='100002'")));
         }},
        {"add role", role, [&] { saveRole(0, QStringLiteral("新角色"), someRights); }},
        {"modify role", role,
         [&] {
             saveRole(idOf(QStringLiteral("jxc_role"), QStringLiteral("r_sn='100002'")), QStringLiteral("改名"),
                      someRights);
         }},
        {"delete role", role, [&] { deleteRole(idOf(QStringLiteral("jxc_role"), QStringLiteral("r_sn='100003'"))); }},
        {"backup settings",
         {QStringLiteral("jxc_backup")},
         [] {
             BackupSettings s;
             s.exists = true;
             s.path = QStringLiteral("/tmp/other");
             saveBackupSettings(s);
         }},
        {"branch", {QStringLiteral("jxc_fd")}, [] { saveBranch(QStringLiteral("009"), QStringLiteral("九店")); }},
        {"wizard company step",
         {QStringLiteral("jxc_company")},
         [] {
             saveCompany(QStringLiteral("新公司"), QStringLiteral("新"), QStringLiteral("1"), QStringLiteral("路"));
         }},
        {"log clearing", {QStringLiteral("jxc_log")}, [] { clearLog(); }},
    };
    // Gives clearLog a row to delete, because the run without a failure has to change jxc_log.
    execSQL("insert into jxc_log (log_time,a_name,log_note) values ('2026-05-01 08:00:00','admin','登录系统')");
    for (const Case& c : cases) {
        // The checks are made inside a shared helper, so without this trace a failure would not
        // tell which posting it belongs to.
        SCOPED_TRACE(c.what);
        expectWholeOrNothing(c.tables, c.posting);
    }
}

// The resets run far more statements: sampled, with the first ones and the very last one. Each
// reset starts from the same data, a case of its own.
class AuditWizardReset : public AuditPostingsTest, public ::testing::WithParamInterface<WizardReset> {};

TEST_P(AuditWizardReset, IsWholeOrNothing) {
    // A reset is compared over all tables, not over a short list as the single postings are.
    const WizardReset which = GetParam();
    expectWholeOrNothingSampled(
        allTableNames(), [which] { runWizardReset(which); }, 10);
}

INSTANTIATE_TEST_SUITE_P(AuditPostingsTest, AuditWizardReset,
                         ::testing::Values(WizardReset::All, WizardReset::KeepGoodsAndOperators,
                                           WizardReset::KeepPartners),
                         [](const auto& info) {
                             // Names the tests after the reset, for example
                             // IsWholeOrNothing/KeepPartners, where GoogleTest would otherwise
                             // number them.
                             switch (info.param) {
                                 case WizardReset::All:
                                     return std::string("All");
                                 case WizardReset::KeepGoodsAndOperators:
                                     return std::string("KeepGoodsAndOperators");
                                 case WizardReset::KeepPartners:
                                     return std::string("KeepPartners");
                             }
                             // Reached only by a value without a case above. Two such values would
                             // share one name, and GoogleTest does not accept duplicate test
                             // names.
                             return std::string("Other");
                         });

// The account-set list lives in its own database: a failing write there changes nothing and
// leaves no orphan set file.
class AuditAccountSetTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
        connectZtDatabase();
        // An empty refusal means the set was added. It becomes 100002 beside the existing 100001,
        // numbers the tests below use directly. If this assertion fails, GoogleTest does not run
        // the test body.
        ASSERT_EQ(refusalText([&] { ztgl::addSet(QStringLiteral("二店"), QString(), false, false); }), QString());
    }
    // One line per set with number, name, flags and note, ordered by id, so that a moved default
    // flag shows up in a comparison just as an added or missing row does.
    QStringList sets() {
        const Rows r = openSelectZT(QStringLiteral("select zt_sn,zt_name,zt_default,zt_forbid,zt_note from jxc_xtzt order by id"));
        QStringList out;
        for (int i = 0; i < r.count(); ++i)
            out << QStringList{r.text(i, 0), r.text(i, 1), r.text(i, 2), r.text(i, 3), r.text(i, 4)}.join(QLatin1Char('|'));
        return out;
    }
    // In SQLite raise(abort) undoes only the statement that fired the trigger; earlier statements
    // of the same transaction stay until it is rolled back. An unchanged list therefore shows that
    // the code under test rolled back. The trigger stays in the database and its name can be used
    // once at a time.
    void failWrites(const QString& event) {
        execSQLZT(QStringLiteral("create trigger audit_fail before ") + event +
                  QStringLiteral(" on jxc_xtzt begin select raise(abort,'disk full'); end"));
    }
};

TEST_F(AuditAccountSetTest, AFailedAddChangesNothingAndLeavesNoFile) {
    const QStringList before = sets();
    // Only inserts fail, so an update that clears the old default flag still goes through and has
    // to be undone.
    failWrites(QStringLiteral("insert"));
    EXPECT_THROW(ztgl::addSet(QStringLiteral("三店"), QString(), true, false), DbError);
    EXPECT_EQ(sets(), before) << "the default flag was cleared for a set that was never added";
    // With 100001 and 100002 in the list, the new set would have been 100003, and its file is
    // named after that number.
    EXPECT_FALSE(QFile::exists(dataDir() + QStringLiteral("/jxc_100003.db")));
}

TEST_F(AuditAccountSetTest, AFailedModifyOrDeleteChangesNothing) {
    const QStringList before = sets();
    // Making 二店 the default clears the flag of 100001 first; the row's own update then fails.
    execSQLZT(QStringLiteral("create trigger audit_fail before update of zt_name on jxc_xtzt when new.zt_name='坏' "
                             "begin select raise(abort,'disk full'); end"));
    // The trigger fires only for an update that sets zt_name, and to this very name, so clearing
    // the other set's flag passes and the failure comes after it.
    EXPECT_THROW(ztgl::modifySet(QStringLiteral("100002"), QStringLiteral("坏"), QString(), true, false), DbError);
    EXPECT_EQ(sets(), before);
    // The next trigger has the same name, so this one must go first.
    execSQLZT(QStringLiteral("drop trigger audit_fail"));

    // Taking the default away from 100001 gives it back in the same step: when that fails, the
    // list is not left without a default set.
    execSQLZT(QStringLiteral("create trigger audit_fail before update of zt_default on jxc_xtzt "
                             "when new.zt_default<>0 and old.zt_sn='100001' begin select raise(abort,'disk full'); end"));
    // Setting the flag of 100001 to 0 does not meet the trigger's condition; only setting it back
    // to a value other than 0 does. The failure thus falls between the two updates.
    EXPECT_THROW(ztgl::modifySet(QStringLiteral("100001"), QStringLiteral("x"), QString(), false, false), DbError);
    EXPECT_EQ(sets(), before);
    execSQLZT(QStringLiteral("drop trigger audit_fail"));
    ASSERT_EQ(refusalText([&] { ztgl::modifySet(QStringLiteral("100001"), QStringLiteral("x"), QString(), false, false); }), QString());
    // The call passed false for the default flag, yet the set keeps it, since no other set is the
    // default.
    EXPECT_EQ(getFieldValueZT(QStringLiteral("select zt_default from jxc_xtzt where zt_sn='100001'")), QStringLiteral("True"));

    failWrites(QStringLiteral("delete"));
    EXPECT_THROW(ztgl::deleteSet(QStringLiteral("100002")), DbError);
    EXPECT_EQ(sets(), before);
    EXPECT_TRUE(QFile::exists(dataDir() + QStringLiteral("/jxc_100002.db"))) << "the file goes only with its row";
}

// The windows report a failed reset or clearing as failure, stay where they are and change nothing.
class AuditMaintenanceWindowTest : public MaintenanceWindowTest {
protected:
    void SetUp() override {
        MaintenanceWindowTest::SetUp();
        // The name of the backup copy follows this time: 10:00:00 on 2026-06-01 gives
        // 26_06_01_10_00_00, the name WizardResetWithoutABackupAsksFirst blocks with a folder.
        Clock::setFixed(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
        addSampleMasterData();
        addSampleDocuments(QStringLiteral("2026-03-05"), QStringLiteral("260305"));
        // Taken last, after the sample rows are in; a row added later in SetUp would make each
        // comparison in the tests fail.
        before = tableContents(allTableNames());
    }
    QStringList before;
};

TEST_F(AuditMaintenanceWindowTest, WizardResetThatFailsChangesNothing) {
    auto* w = openWindow<GuideWindow>(QStringLiteral("TF_Guide"));
    w->showStep(3);
    w->rClear1->setChecked(true);
    // The answer is queued before the click, because the question is asked while btnNext3Click
    // runs.
    messages->yes();
    // Set after the window is open, so that the statements it runs while opening are not counted.
    Db::failAfterStatements(5);
    w->btnNext3Click();
    // Switched off before the tables are read back, so that the comparison itself cannot meet the
    // forced failure.
    Db::failAfterStatements(0);
    EXPECT_TRUE(messages->lastText().startsWith(QStringLiteral("数据清理失败，数据没有任何改动："))) << messages->lastText().toStdString();
    EXPECT_EQ(w->currentStep(), 3);
    EXPECT_EQ(tableContents(allTableNames()), before);
}

TEST_F(AuditMaintenanceWindowTest, WizardResetWithoutABackupAsksFirst) {
    // A folder where the copy should go makes the copy fail.
    ASSERT_TRUE(QDir(home()).mkdir(QStringLiteral("系统数据库26_06_01_10_00_00.Dat")));
    auto* w = openWindow<GuideWindow>(QStringLiteral("TF_Guide"));
    w->showStep(3);
    w->rClear3->setChecked(true);
    // Answers are used in the order they are queued: the first confirms the clearing, the second
    // declines to go on once the copy has failed.
    messages->yes();  // clear
    messages->no();   // but not without a copy
    w->btnNext3Click();
    EXPECT_TRUE(messages->lastText().startsWith(QStringLiteral("备份失败："))) << messages->lastText().toStdString();
    EXPECT_EQ(w->currentStep(), 3);
    EXPECT_EQ(tableContents(allTableNames()), before);
}

TEST_F(AuditMaintenanceWindowTest, ClearingThatFailsChangesNothingAndAsksNoLogin) {
    auto* w = openWindow<DataClearingWindow>(QStringLiteral("TF_Sjql"));
    w->rSele11->setChecked(true);
    w->btnOkClick();
    // The modes follow each other in one window on the same data. That works only because a failed
    // clearing leaves both as they were.
    for (QRadioButton* mode : {w->rSele21, w->rSele22, w->rSele23, w->rSele24}) {
        mode->setChecked(true);
        // Messages and the log of shown windows are emptied for each mode, so that the checks
        // below see this mode's clearing only.
        messages->clear();
        WindowRegistry::clearShownLog();
        messages->yes();
        // The count has to stay below the number of statements the mode runs; otherwise the
        // clearing would succeed and the message check below would fail.
        Db::failAfterStatements(mode == w->rSele24 ? 43 : 5);
        w->btnOK2Click();
        Db::failAfterStatements(0);
        EXPECT_TRUE(messages->lastText().startsWith(QStringLiteral("数据清理失败，数据没有任何改动："))) << messages->lastText().toStdString();
        // The check above sees only the last message, so this one makes sure that success was not
        // reported earlier.
        EXPECT_FALSE(messages->texts().contains(QStringLiteral("删除完成！")));
        EXPECT_FALSE(WindowRegistry::shownLog().contains(QStringLiteral("TF_Login")));
        EXPECT_TRUE(w->isVisible());
        const QStringList after = tableContents(allTableNames());
        EXPECT_EQ(after, before);
    }
}

// Raw bytes of the database files (main file and write-ahead log).
QByteArray databaseBytes(const QString& path) {
    QByteArray all;
    // In write-ahead mode committed pages can sit in the -wal file until a checkpoint, so the main
    // file alone could miss a password just written.
    for (const QString& f : {path, path + QStringLiteral("-wal")}) {
        QFile file(f);
        // A file that cannot be opened is passed over, as there may be no -wal file. If neither
        // opens the result is empty, which the caller has to rule out.
        if (file.open(QIODevice::ReadOnly)) all += file.readAll();
    }
    return all;
}

class AuditPasswordTest : public AdminWindowTest {};

TEST_F(AuditPasswordTest, NoPasswordIsStoredInClear) {
    // The common start Kq7 lets one like pattern find any of the three in the log; the different
    // endings tell which step leaked.
    const QByteArray secrets[] = {"Kq7-added", "Kq7-changed", "Kq7-modified"};
    OperatorInput in;
    in.name = QStringLiteral("丙");
    in.roleSn = QStringLiteral("100001");
    in.password = in.confirm = QString::fromLatin1(secrets[0]);
    saveOperator(in);
    changePassword(QStringLiteral("丙"), QString::fromLatin1(secrets[0]), QString::fromLatin1(secrets[1]),
                   QString::fromLatin1(secrets[1]));
    // With an id set, the next saveOperator modifies this operator, a third way for a password to
    // be written after adding and changing.
    in.id = getFieldValue(QStringLiteral("select id from jxc_admin where a_name='丙'")).toInt();
    in.password = in.confirm = QString::fromLatin1(secrets[2]);
    saveOperator(in);
    pasteOperator(copyOperator(getFieldValue(QStringLiteral("select a_sn from jxc_admin where a_name='丙'"))));
    // Shows that the last password really was saved, so that not finding it in the files means
    // something.
    EXPECT_TRUE(verifyPassword(QString::fromLatin1(secrets[2]), storedPwd(QStringLiteral("丙"))));

    // Read after all the writes and searched for the replaced passwords too, since SQLite can
    // leave old content in freed space or in the log.
    const QByteArray bytes = databaseBytes(Db::databasePath());
    // An empty read would let the search below pass without having looked at anything.
    ASSERT_FALSE(bytes.isEmpty());
    for (const QByteArray& s : secrets) EXPECT_FALSE(bytes.contains(s)) << s.constData();
    EXPECT_EQ(rowCount(QStringLiteral("jxc_log"), QStringLiteral("log_note like '%Kq7%'")), 0);

    // The account-set list keeps its fixed database password only as a hash.
    connectZtDatabase();
    ASSERT_EQ(refusalText([&] { ztgl::addSet(QStringLiteral("二店"), QString(), false, false); }), QString());
    EXPECT_FALSE(databaseBytes(dataDir() + QStringLiteral("/") + QString::fromLatin1(Db::kZtDbFile))
                     .contains(accountSetPassword().toUtf8()));
}

// The hidden buttons of the maintenance window still test their rights.
class AuditSystemMaintenanceTest : public AdminWindowTest {};

TEST_F(AuditSystemMaintenanceTest, HiddenButtonsTestTheirRights) {
    // Plain dialogs are registered under both names, so that a permitted click has something to
    // open and its name is logged.
    for (const char* name : {"TF_Bbsj", "TF_Ztgl"})
        WindowRegistry::registerWindow(QString::fromLatin1(name), [] { return new QDialog; });
    auto* w = openWindow<SystemMaintenanceWindow>(QStringLiteral("TF_Xtwh"));
    // A button, the message it gives without the right and the window it opens with it.
    struct Case {
        QPushButton* button;
        const char* refusal;
        const char* opens;
    } cases[] = {
        {w->btnReport, "您没有权限进行报表设计！", "TF_Bbsj"},
        {w->btnZt, "您没有权限进行帐套管理！", "TF_Ztgl"},
    };
    addRoleRow(QStringLiteral("100002"), QStringLiteral("无权"), QLatin1Char('0'));
    // The window stays open while the role changes from 100002 to 100001, so the different
    // outcomes come from a check made at the click and not when the window was opened.
    loginAs(QStringLiteral("admin"), QStringLiteral("100002"));
    WindowRegistry::clearShownLog();
    for (const Case& c : cases) {
        messages->clear();
        // QPushButton::click() also works on a hidden button, though not on a disabled one, so the
        // handler is reached without showing it.
        c.button->click();
        EXPECT_EQ(messages->lastText(), QString::fromUtf8(c.refusal));
    }
    EXPECT_TRUE(WindowRegistry::shownLog().isEmpty());
    loginAs(QStringLiteral("admin"), QStringLiteral("100001"));
    for (const Case& c : cases) c.button->click();
    // The log was last cleared before the refused clicks, which added nothing, so it holds just
    // these two names in the order of the cases.
    EXPECT_EQ(WindowRegistry::shownLog(), (QStringList{QStringLiteral("TF_Bbsj"), QStringLiteral("TF_Ztgl")}));
}

}  // namespace
}  // namespace jxc::test

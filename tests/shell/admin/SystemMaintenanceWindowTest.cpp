// System maintenance window: rights and administrator-only functions.
#include "shell/admin/AdminTestSupport.h"

#include "engine/admin/AdminService.h"
#include "shell/admin/SystemMaintenanceWindow.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

namespace jxc::test {
namespace {

// Checks which role may open which function from the maintenance window. Some functions depend on
// the role code 100001 alone, others on a character in the role's right strings, and the password
// change on neither. Each test logs in with a role, presses the controls by name, and then
// compares the messages shown and the registry's log of opened windows with what it expects. The
// log and the messages pile up, so they are cleared between stages.
class SystemMaintenanceWindowTest : public AdminWindowTest {
protected:
    void SetUp() override {
        AdminWindowTest::SetUp();
        // Windows of other parts of the program stand in as empty dialogs where not registered.
        for (const char* name : {"TF_Sjql", "TF_Nzjs", "TF_Fdsz", "TF_FdExport", "TF_Qcjz", "TF_Spjjxg", "TF_Skin"}) {
            // A window that is registered already keeps its real class; only the missing names get
            // an empty dialog.
            if (!WindowRegistry::isRegistered(QString::fromLatin1(name)))
                WindowRegistry::registerWindow(QString::fromLatin1(name), [] { return new QDialog; });
        }
        w = openWindow<SystemMaintenanceWindow>(QStringLiteral("TF_Xtwh"));
        // Clears the log after the window is open, so that it holds just what the buttons open.
        WindowRegistry::clearShownLog();
    }
    // Two of the functions are QAction objects, which have trigger() and no click(), so they are
    // handled apart from the push buttons.
    void press(const char* control) {
        if (QString::fromLatin1(control) == QStringLiteral("btnFd"))
            w->btnFd->trigger();
        else if (QString::fromLatin1(control) == QStringLiteral("btnFdData"))
            w->btnFdData->trigger();
        else
            pressButton(control);
    }
    void pressButton(const char* control) {
        const QMap<QString, QPushButton*> buttons{
            {QStringLiteral("btnBackup"), w->btnBackup}, {QStringLiteral("btnClear"), w->btnClear},
            {QStringLiteral("btnModi"), w->btnModi},     {QStringLiteral("btnLog"), w->btnLog},
            {QStringLiteral("btnJs"), w->btnJs},         {QStringLiteral("btnJz"), w->btnJz},
            {QStringLiteral("btnJj"), w->btnJj},         {QStringLiteral("btnGhpf"), w->btnGhpf},
            {QStringLiteral("btnRole"), w->btnRole},
        };
        // value() gives null for a name that is not in the table, so a new control has to be
        // entered there before a test can press it.
        buttons.value(QString::fromLatin1(control))->click();
    }
    SystemMaintenanceWindow* w = nullptr;
};

struct AdminOnly {
    const char* control;
    const char* opens;
};
// The order counts: the test presses the controls in this order and expects the log of opened
// windows to match it entry by entry.
const AdminOnly kAdminOnly[] = {{"btnClear", "TF_Sjql"}, {"btnJs", "TF_Nzjs"}, {"btnRole", "TF_Role"},
                                {"btnFd", "TF_Fdsz"},   {"btnFdData", "TF_FdExport"}};

TEST_F(SystemMaintenanceWindowTest, AdministratorOnlyFunctionsTestTheRoleCodeNotTheRights) {
    addRoleRow(QStringLiteral("100002"), QStringLiteral("全权店长"));  // every right string all "1"
    // The operator is named admin but has another role, which shows that the name gives no access
    // to these functions.
    loginAs(QStringLiteral("admin"), QStringLiteral("100002"));
    for (const AdminOnly& c : kAdminOnly) {
        messages->clear();
        press(c.control);
        EXPECT_EQ(messages->lastText(), kAdminOnlyText) << c.control;
        EXPECT_EQ(messages->messages().last().title, QStringLiteral("系统提示"));
    }
    // A refusal has to come before the window is opened, not merely along with it.
    EXPECT_TRUE(WindowRegistry::shownLog().isEmpty());

    // Role 100001 opens them whatever its right strings hold.
    execSQL(QStringLiteral("update jxc_role set qtcz='0' where r_sn='100001'"));
    // The opposite case: another operator name and a right string of "0", yet the role code is
    // enough.
    loginAs(QStringLiteral("甲"), QStringLiteral("100001"));
    messages->clear();
    for (const AdminOnly& c : kAdminOnly) press(c.control);
    EXPECT_TRUE(messages->messages().isEmpty());
    QStringList expected;
    for (const AdminOnly& c : kAdminOnly) expected << QString::fromLatin1(c.opens);
    EXPECT_EQ(WindowRegistry::shownLog(), expected);
}

TEST_F(SystemMaintenanceWindowTest, RightTestedButtons) {
    struct Case {
        const char* control;
        const char* refusal;
        const char* opens;
    } cases[] = {
        {"btnBackup", "您没有权限进行备份/恢复数据库！", "TF_Backup"},
        {"btnLog", "您没有权限进行查看日志！", "TF_ViewLog"},
        {"btnJz", "您没有权限进行期初建账！", "TF_Qcjz"},
        {"btnJj", "您没有权限进行均价修改！", "TF_Spjjxg"},
        {"btnGhpf", "您没有权限进行更换皮肤！", "TF_Skin"},
    };
    // Fills the right strings with "0" instead of the "1" used above, so each tested position
    // refuses.
    addRoleRow(QStringLiteral("100002"), QStringLiteral("无权"), QLatin1Char('0'));
    loginAs(QStringLiteral("admin"), QStringLiteral("100002"));
    for (const Case& c : cases) {
        messages->clear();
        pressButton(c.control);
        EXPECT_EQ(messages->lastText(), QString::fromUtf8(c.refusal)) << c.control;
    }
    EXPECT_TRUE(WindowRegistry::shownLog().isEmpty());
    // The password change needs no right.
    pressButton("btnModi");
    EXPECT_EQ(WindowRegistry::shownLog(), QStringList{QStringLiteral("TF_PwdModi")});

    loginAs(QStringLiteral("admin"), QStringLiteral("100001"));
    // Drops the TF_PwdModi entry left by the password button; the comparison below takes in the
    // whole log.
    WindowRegistry::clearShownLog();
    messages->clear();
    for (const Case& c : cases) pressButton(c.control);
    EXPECT_TRUE(messages->messages().isEmpty());
    QStringList expected;
    for (const Case& c : cases) expected << QString::fromLatin1(c.opens);
    EXPECT_EQ(WindowRegistry::shownLog(), expected);
}

TEST_F(SystemMaintenanceWindowTest, EscDoesNotCloseTheWindow) {
    // A plain QDialog closes on Esc, so the window has to hold the key back itself.
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    // isVisibleTo() tells whether the button itself is hidden, apart from whether its parents are
    // showing.
    EXPECT_FALSE(w->btnReport->isVisibleTo(w));
    EXPECT_FALSE(w->btnZt->isVisibleTo(w));
    EXPECT_FALSE(w->btnZpgl->isVisibleTo(w));
}

}  // namespace
}  // namespace jxc::test

// Password change of the logged-in operator.
#include "shell/admin/AdminTestSupport.h"

#include "shell/PasswordDialog.h"
#include "ui/Openers.h"
#include "ui/WindowRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace jxc::test {
namespace {

// Drives the password change window through its own fields and OK handler, then checks the message
// shown, whether the window stays open and what is stored for the operator. The window acts on
// whoever is logged in, so a test that needs another operator logs in before it opens the window.
// Stored passwords are checked with verifyPassword, as the stored text differs from what was
// typed.
class PasswordDialogTest : public AdminWindowTest {
protected:
    PasswordDialog* window() { return openWindow<PasswordDialog>(QStringLiteral("TF_PwdModi")); }
    void fill(PasswordDialog* w, const QString& old, const QString& n1, const QString& n2) {
        w->tOldPwd->setText(old);
        w->tnewpwd->setText(n1);
        w->tnewpwd2->setText(n2);
    }
};

TEST_F(PasswordDialogTest, ChangesTheSeededEmptyPassword) {
    PasswordDialog* w = window();
    EXPECT_EQ(w->aname->text(), QStringLiteral("admin"));
    fill(w, QString(), QStringLiteral(" secret "), QStringLiteral("secret"));  // blanks are trimmed
    w->btnOKClick();
    EXPECT_EQ(messages->lastText(), QStringLiteral("密码修改成功！"));
    EXPECT_FALSE(w->isVisible());
    const QString stored = storedPwd(QStringLiteral("admin"));
    // The stored text must not even contain the password, so the next check goes through
    // verifyPassword instead of comparing strings.
    EXPECT_FALSE(stored.contains(QStringLiteral("secret")));
    EXPECT_TRUE(verifyPassword(QStringLiteral("secret"), stored));
}

TEST_F(PasswordDialogTest, Refusals) {
    // This operator has a password that is not empty, so an empty old password can be one of the
    // wrong ones below.
    addOperatorRow(QStringLiteral("100002"), QStringLiteral("甲"), QStringLiteral("100001"), QStringLiteral("pw"));
    loginAs(QStringLiteral("甲"), QStringLiteral("100001"));
    const QString before = storedPwd(QStringLiteral("甲"));
    // Each row has one reason to be refused: the first gives the right old password with unequal
    // new ones, the rest equal new ones with a wrong old password. "PW" against "pw" shows that
    // case counts.
    struct Case {
        const char* old;
        const char* n1;
        const char* n2;
        const char* message;
    } cases[] = {
        {"pw", "a", "b", "新密码和验证密码不一致，不能修改密码！"},
        {"wrong", "a", "a", "当前密码错误，不能修改密码！"},
        {"PW", "a", "a", "当前密码错误，不能修改密码！"},
        {"", "a", "a", "当前密码错误，不能修改密码！"},
    };
    PasswordDialog* w = window();
    EXPECT_EQ(w->aname->text(), QStringLiteral("甲"));
    for (const Case& c : cases) {
        fill(w, QString::fromUtf8(c.old), QString::fromUtf8(c.n1), QString::fromUtf8(c.n2));
        w->btnOKClick();
        EXPECT_EQ(messages->lastText(), QString::fromUtf8(c.message)) << c.old;
        // A refusal leaves the window open, which lets the same window serve the next row.
        EXPECT_TRUE(w->isVisible());
    }
    EXPECT_EQ(storedPwd(QStringLiteral("甲")), before);
    // Only the logged-in operator's row changes.
    fill(w, QStringLiteral("pw"), QStringLiteral("x"), QStringLiteral("x"));
    w->btnOKClick();
    EXPECT_TRUE(verifyPassword(QStringLiteral("x"), storedPwd(QStringLiteral("甲"))));
    // The admin row still verifies against the empty password, so the change did not spill over to
    // it.
    EXPECT_TRUE(verifyPassword(QString(), storedPwd(QStringLiteral("admin"))));
}

TEST_F(PasswordDialogTest, PunctuationTypedIntoTheNewPasswordIsDropped) {
    PasswordDialog* w = window();
    w->tnewpwd->setFocus();
    // Key events are sent one by one here, where fill sets the text directly: "a!b@c?d" must
    // arrive as "abcd".
    QTest::keyClicks(w->tnewpwd, QStringLiteral("a!b@c?d"));
    EXPECT_EQ(w->tnewpwd->text(), QStringLiteral("abcd"));
}

// Other subsystems (the till) open it through its typed opener, which the admin windows install.
TEST_F(PasswordDialogTest, TheTypedOpenerShowsItForTheLoggedInOperator) {
    // Emptied first, so that the exact list below holds just what the opener showed.
    WindowRegistry::clearShownLog();
    EXPECT_TRUE(open::changePassword());
    EXPECT_EQ(WindowRegistry::shownLog(), QStringList{QStringLiteral("TF_PwdModi")});
    auto* w = WindowRegistry::windowAs<PasswordDialog>(QStringLiteral("TF_PwdModi"));
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(w->aname->text(), QStringLiteral("admin"));
}

}  // namespace
}  // namespace jxc::test

// Operator list, add and modify dialogs.
#include "shell/admin/AdminTestSupport.h"

#include "shell/admin/OperatorWindow.h"
#include "shell/admin/OperatorAddDialog.h"
#include "shell/admin/OperatorModifyDialog.h"
#include "engine/admin/AdminService.h"
#include "ui/Grid.h"

#include <QPushButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTableView>
#include <QLabel>
#include <QTest>

namespace jxc::test {
namespace {

// Drives the operator list with its add and modify dialogs, and checks the outcome in jxc_admin,
// in the messages and in the login state. Tests reach a dialog through the list window, as a user
// would, and then fetch it from WindowRegistry by name. One operator, admin with code 100001, is
// there from the start, so added ones begin at 100002 and row counts include it. An answer to a
// question is set with yes() or no() before the call that asks it.
class AdminTest : public AdminWindowTest {
protected:
    OperatorWindow* list() { return openWindow<OperatorWindow>(QStringLiteral("TF_Admin")); }
    // The dialog is opened by the list's own button and only then looked up, so the result depends
    // on the click having registered it under that name.
    OperatorAddDialog* addDialog() {
        list()->btn_Add->click();
        return WindowRegistry::windowAs<OperatorAddDialog>(QStringLiteral("TF_Admin_Add"));
    }
    OperatorModifyDialog* modiDialog(const QString& sn) {
        OperatorWindow* w = list();
        // EXPECT is used because an ASSERT cannot stand in a function that returns a value. On
        // failure the helper carries on, so callers may want to test the pointer.
        EXPECT_TRUE(w->selectOperator(sn));
        w->runModify();
        return WindowRegistry::windowAs<OperatorModifyDialog>(QStringLiteral("TF_Admin_Modi"));
    }
};

TEST_F(AdminTest, AddStoresHashedPasswordAndListsTheOperator) {
    OperatorAddDialog* d = addDialog();
    ASSERT_TRUE(d->isVisible());
    EXPECT_EQ(d->comRole->currentText(), QStringLiteral("系统管理员"));
    // The padding is deliberate. The row is later looked up as 张三 without spaces, so the name must
    // be trimmed before it is stored.
    d->tname->setText(QStringLiteral("  张三  "));
    // Only the first box has spaces around the password. The two still have to count as equal, and
    // the trimmed form is the one verified below.
    d->tpwd->setText(QStringLiteral(" pqr-1 "));
    d->tpwd1->setText(QStringLiteral("pqr-1"));
    d->tzreoje->setValue(1.5);
    d->btnOKClick();
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->lastText().toStdString();
    const Rows r = openSelect(QStringLiteral("select * from jxc_admin where a_name=?"), {QStringLiteral("张三")});
    ASSERT_EQ(r.count(), 1);
    // The next code follows the highest in use: 100001 is taken, so the new operator gets 100002.
    EXPECT_EQ(r.text(0, QStringLiteral("a_sn")), QStringLiteral("100002"));
    EXPECT_EQ(r.text(0, QStringLiteral("r_sn")), QStringLiteral("100001"));
    EXPECT_EQ(r.text(0, QStringLiteral("a_zreoje")), QStringLiteral("1.5"));
    const QString pwd = r.text(0, QStringLiteral("a_pwd"));
    EXPECT_FALSE(pwd.contains(QStringLiteral("pqr")));  // not hex digits: absent from any hash
    EXPECT_TRUE(verifyPassword(QStringLiteral("pqr-1"), pwd));
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(list()->grid->footerText(QStringLiteral("a_sn")), QStringLiteral("记录数：2"));
}

TEST_F(AdminTest, AddRefusals) {
    // Each row breaks one rule only, so the message names its cause. Three spaces count as no
    // name, and ADMIN collides with the existing admin because the comparison ignores case.
    struct Case {
        const char* name;
        const char* pwd;
        const char* pwd1;
        const char* message;
    } cases[] = {
        {"   ", "", "", "用户名称必须填写！"},
        {"李四", "a", "b", "两次密码输入不一致！"},
        {"ADMIN", "", "", "用户名称不能重复！"},
    };
    OperatorAddDialog* d = addDialog();
    for (const Case& c : cases) {
        // Without this, a case that raised no message could pass on the text left by the previous
        // one.
        messages->clear();
        d->tname->setText(QString::fromUtf8(c.name));
        d->tpwd->setText(QString::fromUtf8(c.pwd));
        d->tpwd1->setText(QString::fromUtf8(c.pwd1));
        d->btnOKClick();
        EXPECT_EQ(messages->lastText(), QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(messages->messages().last().title, QStringLiteral("系统提示"));
        // A refusal leaves the dialog open, which is also what lets the loop reuse it for the next
        // case.
        EXPECT_TRUE(d->isVisible());
    }
    EXPECT_EQ(rowCount(QStringLiteral("jxc_admin")), 1);
}

TEST_F(AdminTest, EmptyPasswordMayBeLeftOnAdd) {
    OperatorAddDialog* d = addDialog();
    d->tname->setText(QStringLiteral("王五"));
    d->btnOKClick();
    // An empty password is a valid one: the stored value has to verify against an empty string.
    EXPECT_TRUE(verifyPassword(QString(), storedPwd(QStringLiteral("王五"))));
}

TEST_F(AdminTest, OnlyTheAdministratorRoleGivesTheAdministratorRole) {
    addRoleRow(QStringLiteral("100002"), QStringLiteral("店长"));
    // Two operators are needed: 店长甲 without the administrator role, who logs in, and 管理乙 with it,
    // who is the target of the later steps.
    addOperatorRow(QStringLiteral("100002"), QStringLiteral("店长甲"), QStringLiteral("100002"));
    addOperatorRow(QStringLiteral("100003"), QStringLiteral("管理乙"), QStringLiteral("100001"));
    loginAs(QStringLiteral("店长甲"), QStringLiteral("100002"));

    OperatorAddDialog* d = addDialog();
    d->tname->setText(QStringLiteral("新人"));
    // The role is chosen by the code kept as item data, so the test does not depend on its
    // position in the list.
    d->comRole->setCurrentIndex(d->comRole->findData(QStringLiteral("100001")));
    d->btnOKClick();
    EXPECT_EQ(messages->lastText(), kAdminOnlyText);
    EXPECT_EQ(rowCount(QStringLiteral("jxc_admin"), QStringLiteral("a_name='新人'")), 0);

    // Nor may such an operator edit, delete or copy one who holds it.
    messages->clear();
    OperatorWindow* w = list();
    ASSERT_TRUE(w->selectOperator(QStringLiteral("100003")));
    w->runModify();
    EXPECT_EQ(messages->lastText(), kAdminOnlyText);
    w->runDelete();
    EXPECT_EQ(messages->lastText(), kAdminOnlyText);
    // Copy and paste are run as a pair and judged by their result, so it does not matter here
    // which of the two refuses.
    w->copyClick();
    w->pasteClick();
    EXPECT_EQ(messages->lastText(), kAdminOnlyText);
    // Three is admin plus the two rows added above: nothing was added, deleted or pasted.
    EXPECT_EQ(rowCount(QStringLiteral("jxc_admin")), 3);
}

TEST_F(AdminTest, ModifyNeverShowsThePasswordAndEmptyBoxesKeepIt) {
    addOperatorRow(QStringLiteral("100002"), QStringLiteral("赵六"), QStringLiteral("100001"), QStringLiteral("old"), 2);
    // Kept so that the stored value can be compared as a whole. Equality shows that the password
    // column was left alone when only the name changed.
    const QString before = storedPwd(QStringLiteral("赵六"));
    OperatorModifyDialog* d = modiDialog(QStringLiteral("100002"));
    ASSERT_TRUE(d && d->isVisible());
    EXPECT_EQ(d->tname->text(), QStringLiteral("赵六"));
    EXPECT_EQ(d->comRole->currentData().toString(), QStringLiteral("100001"));
    EXPECT_DOUBLE_EQ(d->tzreoje->value(), 2.0);
    EXPECT_TRUE(d->tpwd->text().isEmpty());
    EXPECT_TRUE(d->tpwd1->text().isEmpty());

    d->tname->setText(QStringLiteral("赵六六"));
    d->btnOKClick();
    EXPECT_TRUE(messages->messages().isEmpty());
    EXPECT_EQ(storedPwd(QStringLiteral("赵六六")), before);

    // Saving ends the first dialog's work, so a new one is opened. It is found by code because the
    // name has changed by now.
    d = modiDialog(QStringLiteral("100002"));
    d->tpwd->setText(QStringLiteral("new"));
    d->tpwd1->setText(QStringLiteral("new"));
    d->btnOKClick();
    EXPECT_TRUE(verifyPassword(QStringLiteral("new"), storedPwd(QStringLiteral("赵六六"))));
}

TEST_F(AdminTest, ModifyRefusesAdminAndDuplicateNames) {
    addOperatorRow(QStringLiteral("100002"), QStringLiteral("甲"), QStringLiteral("100001"));
    addOperatorRow(QStringLiteral("100003"), QStringLiteral("乙"), QStringLiteral("100001"));
    OperatorWindow* w = list();
    ASSERT_TRUE(w->selectOperator(QStringLiteral("100001")));
    w->runModify();
    EXPECT_EQ(messages->lastText(), QStringLiteral("系统管理员不能修改！"));
    // The refusal must come before the dialog is created, not after it has been shown.
    EXPECT_FALSE(WindowRegistry::exists(QStringLiteral("TF_Admin_Modi")));

    OperatorModifyDialog* d = modiDialog(QStringLiteral("100002"));
    d->tname->setText(QStringLiteral("乙"));
    d->btnOKClick();
    EXPECT_EQ(messages->lastText(), QStringLiteral("用户名称不能重复！"));
    // Cleared so that the empty list checked below can only mean that the second save raised no
    // message.
    messages->clear();
    d->tname->setText(QStringLiteral("甲"));  // its own name is no duplicate
    d->btnOKClick();
    EXPECT_TRUE(messages->messages().isEmpty());
}

TEST_F(AdminTest, RenamingTheLoggedInOperatorUpdatesTheLoginState) {
    // The role must exist before the dialog opens, or the combo box would have no entry for
    // findData() to find.
    addRoleRow(QStringLiteral("100002"), QStringLiteral("店员"));
    addOperatorRow(QStringLiteral("100002"), QStringLiteral("甲"), QStringLiteral("100001"));
    loginAs(QStringLiteral("甲"), QStringLiteral("100001"));
    OperatorModifyDialog* d = modiDialog(QStringLiteral("100002"));
    d->tname->setText(QStringLiteral("甲二"));
    d->comRole->setCurrentIndex(d->comRole->findData(QStringLiteral("100002")));
    d->btnOKClick();
    // Name and role are both read back from login(), since a save that only touched the table
    // would leave the running session with the old values.
    EXPECT_EQ(login().operatorName, QStringLiteral("甲二"));
    EXPECT_EQ(login().operatorRole, QStringLiteral("100002"));
}

TEST_F(AdminTest, ModifyFailingHalfwayChangesNothing) {
    addOperatorRow(QStringLiteral("100002"), QStringLiteral("甲"), QStringLiteral("100001"), QStringLiteral("old"));
    const QString before = storedPwd(QStringLiteral("甲"));
    OperatorInput in;
    // saveOperator() identifies the row by its id column, not by the code in a_sn, so the id is
    // looked up first.
    in.id = getFieldValue(QStringLiteral("select id from jxc_admin where a_sn='100002'")).toInt();
    in.name = QStringLiteral("甲改");
    in.roleSn = QStringLiteral("100001");
    in.password = in.confirm = QStringLiteral("new");
    Db::failAfterStatements(2);  // the password update fails after the name was written
    // Calling the service directly keeps the dialog out of the test, and the error has to reach
    // the caller.
    EXPECT_THROW(saveOperator(in), DbError);
    // The row is found under its old name, so the name already written was undone together with
    // the failed password.
    EXPECT_EQ(rowCount(QStringLiteral("jxc_admin"), QStringLiteral("a_name='甲'")), 1);
    EXPECT_EQ(storedPwd(QStringLiteral("甲")), before);
}

TEST_F(AdminTest, DeleteChecksInOrder) {
    addOperatorRow(QStringLiteral("100002"), QStringLiteral("业务员"), QStringLiteral("100001"));
    addOperatorRow(QStringLiteral("100003"), QStringLiteral("闲人"), QStringLiteral("100001"));
    // Business records refer to an operator by name, not by code, so a row with only a_name is
    // enough to make the operator count as used.
    execSQL(QStringLiteral("insert into jxc_lsxsd (a_name) values ('业务员')"));
    execSQL(QStringLiteral("insert into jxc_jhd (a_name) values ('admin')"));
    struct Case {
        const char* sn;
        const char* message;
    } cases[] = {
        {"100001", "该操作员已发生过业务，不能删除！"},  // the business test comes first, even for admin
        {"100002", "该操作员已发生过业务，不能删除！"},
    };
    OperatorWindow* w = list();
    for (const Case& c : cases) {
        ASSERT_TRUE(w->selectOperator(QString::fromLatin1(c.sn)));
        w->runDelete();
        EXPECT_EQ(messages->lastText(), QString::fromUtf8(c.message)) << c.sn;
    }
    // With its only business record gone, admin passes the first test and reaches the second,
    // which refuses it for being the administrator.
    execSQL(QStringLiteral("delete from jxc_jhd"));
    ASSERT_TRUE(w->selectOperator(QStringLiteral("100001")));
    w->runDelete();
    EXPECT_EQ(messages->lastText(), QStringLiteral("系统管理员不能删除！"));

    // 闲人 has no business and is not admin, so the deletion gets as far as the question. Answering
    // no must leave all three rows.
    messages->no();
    ASSERT_TRUE(w->selectOperator(QStringLiteral("100003")));
    w->runDelete();
    EXPECT_EQ(messages->lastText(), QStringLiteral("您确定要删除当前操作员吗！"));
    EXPECT_EQ(messages->messages().last().title, QStringLiteral("信息提醒"));
    EXPECT_EQ(rowCount(QStringLiteral("jxc_admin")), 3);
    messages->yes();
    // The row is not selected again: after a refused question the selection has to remain where it
    // was.
    w->runDelete();
    EXPECT_EQ(rowCount(QStringLiteral("jxc_admin"), QStringLiteral("a_sn='100003'")), 0);
    EXPECT_EQ(w->grid->footerText(QStringLiteral("a_sn")), QStringLiteral("记录数：2"));
}

// The list left open while another program deleted the operator a row shows and added one that drew its
// code again: 删除 refuses, the new operator stays and the list is read again.
TEST_F(AdminTest, DeleteRefusesAnOperatorWhoseCodeWasDrawnAgain) {
    addOperatorRow(QStringLiteral("100002"), QStringLiteral("闲人"), QStringLiteral("100001"));
    OperatorWindow* w = list();
    ASSERT_TRUE(w->selectOperator(QStringLiteral("100002")));
    // The table is changed behind the open list, which goes on showing 闲人 under a code that now
    // belongs to 新人.
    execSQL(QStringLiteral("delete from jxc_admin where a_sn='100002'"));
    addOperatorRow(QStringLiteral("100002"), QStringLiteral("新人"), QStringLiteral("100001"));
    messages->yes();
    w->runDelete();
    // The order matters: the question is asked first and the row is checked after the yes, so a
    // change made while the question is open is covered as well.
    EXPECT_EQ(messages->texts(),
              (QStringList{QStringLiteral("您确定要删除当前操作员吗！"), QStringLiteral("该操作员已不存在！")}));
    EXPECT_EQ(rowCount(QStringLiteral("jxc_admin"), QStringLiteral("a_name='新人'")), 1);
    // Selecting the same code now gives the new name, which shows that the list was reloaded after
    // the refusal.
    ASSERT_TRUE(w->selectOperator(QStringLiteral("100002")));
    EXPECT_EQ(w->grid->currentText(QStringLiteral("a_name")), QStringLiteral("新人"));
}

TEST_F(AdminTest, AnOperatorCannotDeleteThemself) {
    // This operator is neither admin nor named in any business record, so none of the other
    // refusals can come first.
    addOperatorRow(QStringLiteral("100002"), QStringLiteral("甲"), QStringLiteral("100001"));
    loginAs(QStringLiteral("甲"), QStringLiteral("100001"));
    OperatorWindow* w = list();
    ASSERT_TRUE(w->selectOperator(QStringLiteral("100002")));
    w->runDelete();
    EXPECT_EQ(messages->lastText(), QStringLiteral("不能删除当前登录的操作员！"));
    EXPECT_EQ(messages->unanswered(), 0);  // refused before the question
    EXPECT_EQ(rowCount(QStringLiteral("jxc_admin"), QStringLiteral("a_sn='100002'")), 1);
}

TEST_F(AdminTest, PasteTwiceGivesTwoOperatorsNamedByTheirCodes) {
    addOperatorRow(QStringLiteral("100002"), QStringLiteral("甲"), QStringLiteral("100001"), QStringLiteral("pw"), 3);
    OperatorWindow* w = list();
    EXPECT_FALSE(w->actPaste->isEnabled());
    ASSERT_TRUE(w->selectOperator(QStringLiteral("100002")));
    w->copyClick();
    EXPECT_TRUE(w->actPaste->isEnabled());
    w->pasteClick();
    // The second paste follows without another copy, so the copied operator must survive the first
    // one.
    w->pasteClick();
    // Comparing codes as text works because they all have six digits. The ordering makes row 0 the
    // first paste and row 1 the second.
    const Rows r = openSelect(QStringLiteral("select a_sn, a_name, a_zreoje, a_pwd from jxc_admin where a_sn>'100002' order by a_sn"));
    ASSERT_EQ(r.count(), 2);
    // The new code is appended to the copied name, which keeps names unique: pasting 甲 twice gives
    // endings 100003 and 100004.
    EXPECT_EQ(r.text(0, QStringLiteral("a_name")), QStringLiteral("复制 甲100003"));
    EXPECT_EQ(r.text(1, QStringLiteral("a_name")), QStringLiteral("复制 甲100004"));
    EXPECT_EQ(r.text(1, QStringLiteral("a_zreoje")), QStringLiteral("3"));
    // The copy can log in with the original's password, so that is carried over along with the
    // role and the 3 in a_zreoje.
    EXPECT_TRUE(verifyPassword(QStringLiteral("pw"), r.text(1, QStringLiteral("a_pwd"))));
    // A new activation forgets the copy.
    w->FormActivate();
    EXPECT_FALSE(w->actPaste->isEnabled());
}

TEST_F(AdminTest, SearchFiltersByNameOrCodeIgnoringCase) {
    addOperatorRow(QStringLiteral("100002"), QStringLiteral("Alice"), QStringLiteral("100001"));
    addOperatorRow(QStringLiteral("100003"), QStringLiteral("Bob"), QStringLiteral("100001"));
    // Part of a code is enough: 10000 is contained in all three, admin's included, while 100003
    // fits one. The empty key brings every row back after a narrower search.
    struct Case {
        const char* key;
        int rows;
    } cases[] = {{"alice", 1}, {"10000", 3}, {"100003", 1}, {"", 3}, {"nobody", 0}};
    OperatorWindow* w = list();
    for (const Case& c : cases) {
        w->tkey->setText(QString::fromUtf8(c.key));
        w->search();
        EXPECT_EQ(w->grid->model()->rowCount(), c.rows) << c.key;
    }
}

TEST_F(AdminTest, F2SearchesFromTheGridToo) {
    addOperatorRow(QStringLiteral("100002"), QStringLiteral("Alice"), QStringLiteral("100001"));
    OperatorWindow* w = list();
    w->tkey->setText(QStringLiteral("ali"));
    w->grid->view()->setFocus();
    // The key goes to the grid's view and not to the key box, so the shortcut has to work wherever
    // the focus is. Of the two operators only Alice contains ali.
    QTest::keyClick(w->grid->view(), Qt::Key_F2);
    EXPECT_EQ(w->grid->model()->rowCount(), 1);
    // Escape is sent to the same view and must close the window from there too.
    QTest::keyClick(w->grid->view(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(AdminTest, OperatorWithoutRoleIsNotListed) {
    // No role 999999 exists. The row is in the table, but the list shows only operators whose role
    // can be found, which leaves admin alone.
    addOperatorRow(QStringLiteral("100002"), QStringLiteral("孤儿"), QStringLiteral("999999"));
    EXPECT_EQ(list()->grid->model()->rowCount(), 1);
}

}  // namespace
}  // namespace jxc::test

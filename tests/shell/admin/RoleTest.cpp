// Roles and the rights tree.
#include "shell/admin/AdminTestSupport.h"

#include "shell/admin/Role.h"
#include "shell/admin/RoleAddDialog.h"
#include "shell/admin/RoleModifyDialog.h"
#include "shell/MainMenu.h"
#include "engine/admin/RightsTree.h"
#include "ui/Grid.h"

#include <QPushButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace jxc::test {
namespace {

// Checks how ticks in the rights tree become the strings of 0 and 1 kept in the six right columns
// of jxc_role, and back again. The fixture reaches the list and its two dialogs through the window
// registry, as the program does, and then reads the stored row by role name, so a check covers the
// whole way from tick to database. A role has to be selected in the list before it is modified or
// deleted, because those actions work on the selected row. One test needs no window: it holds the
// main menu's table of rights against the tree.
class RoleTest : public AdminWindowTest {
protected:
    RoleWindow* list() { return openWindow<RoleWindow>(QStringLiteral("TF_Role")); }
    RoleAddDialog* addDialog() {
        list()->btn_Add->click();
        return WindowRegistry::windowAs<RoleAddDialog>(QStringLiteral("TF_Role_Add"));
    }
    // runModify() works on the list's selected row, so the selection comes first. A failed
    // selection is reported but does not stop the test, which is why the caller checks the
    // returned dialog itself.
    RoleModifyDialog* modiDialog(const QString& sn) {
        RoleWindow* w = list();
        EXPECT_TRUE(w->selectRole(sn));
        w->runModify();
        return WindowRegistry::windowAs<RoleModifyDialog>(QStringLiteral("TF_Role_Modi"));
    }
    // Looks a role up by name, because the dialog assigns the code itself. No match gives zero
    // rows, so a test that relies on the row should check count() first.
    Rows role(const QString& name) {
        return openSelect(QStringLiteral("select * from jxc_role where r_name=?"), {name});
    }
};

// kColumns and kLengths run in parallel with the top-level items of the tree: index 1 is xsgl, the
// second group, with 8 items. A new right needs its length raised here, and inserting it anywhere
// but at the end of its group would shift the positions that stored strings rely on.
const char* const kColumns[] = {"cggl", "xsgl", "kcgl", "tjgl", "rcgl", "qtcz"};
const int kLengths[] = {5, 8, 7, 11, 13, 14};  // 销售管理 ends with POS柜长授权, the till supervisor

TEST_F(RoleTest, TreeHasSixGroupsWithTheirItemsInPositionOrder) {
    RoleAddDialog* d = addDialog();
    // Has to stop the test on a mismatch, since topLevelItem() returns null for an index past the
    // end and the loop would dereference it.
    ASSERT_EQ(d->chkTree->topLevelItemCount(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d->chkTree->topLevelItem(i)->childCount(), kLengths[i]);
    // Positions the main window and the maintenance window test.
    struct Case {
        const char* item;
        int position;
    } cases[] = {{"操作员设置", 6}, {"系统设置", 9}, {"备份/恢复数据库", 10}, {"查看日志", 11},
                 {"清除日志", 12}, {"商品期初建账", 13}, {"报表设计", 14}, {"更换皮肤", 8}, {"商品均价修改", 7}};
    for (const Case& c : cases) {
        // Tests both directions, from name to position through the engine's table and from
        // position to name through the widget, so the two cannot drift apart.
        EXPECT_EQ(rightPosition(QStringLiteral("qtcz"), QString::fromUtf8(c.item)), c.position) << c.item;
        EXPECT_EQ(d->rightItem(QStringLiteral("qtcz"), c.position)->text(0), QString::fromUtf8(c.item));
    }
    EXPECT_EQ(rightPosition(QStringLiteral("xsgl"), QStringLiteral("调货销售")), 7);
    EXPECT_EQ(rightPosition(QStringLiteral("xsgl"), QStringLiteral("POS柜长授权")), 8);
    EXPECT_EQ(rightPosition(QStringLiteral("rcgl"), QStringLiteral("事件提醒管理")), 13);
}

TEST(RightsTreeTest, EveryRightTheMainWindowTestsIsAnItemOfTheTree) {
    for (const MenuEntry& e : mainMenuEntries()) {
        // A menu entry without a right column has no position to look up.
        if (!e.rightColumn) continue;
        const QString column = QString::fromLatin1(e.rightColumn);
        bool found = false;
        for (const RightGroup& g : rightGroups()) {
            if (g.column != column) continue;
            found = true;
            // Positions count from 1, so 0 or a number above the group's size would point at no
            // character of the right string.
            EXPECT_GE(e.position, 1) << e.control;
            EXPECT_LE(e.position, g.items.size()) << e.control;
        }
        // If the column named no group, the range checks above would not have run at all, and a
        // misspelt column would pass unnoticed without this.
        EXPECT_TRUE(found) << e.control;
    }
}

TEST_F(RoleTest, NothingTickedStoresAllZeroStringsOfTheTreeLengths) {
    RoleAddDialog* d = addDialog();
    d->tname->setText(QStringLiteral("收银员"));
    d->btnOKClick();
    const Rows r = role(QStringLiteral("收银员"));
    ASSERT_EQ(r.count(), 1);
    // The database starts with one role, 100001, so the first one added gets the next code.
    EXPECT_EQ(r.text(0, QStringLiteral("r_sn")), QStringLiteral("100002"));
    // An unticked group is stored as a full row of zeros, not as an empty string: cggl with its 5
    // items becomes "00000".
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r.text(0, QString::fromLatin1(kColumns[i])), QString(kLengths[i], QLatin1Char('0'))) << kColumns[i];
    EXPECT_EQ(list()->grid->footerText(QStringLiteral("r_sn")), QStringLiteral("记录数：2"));
}

TEST_F(RoleTest, SelectAllTicksEverythingAndUntickingClearsIt) {
    RoleAddDialog* d = addDialog();
    d->chkSele->click();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d->chkTree->topLevelItem(i)->checkState(0), Qt::Checked);
    // rightStrings() reads the ticks straight from the tree, so this test needs neither a name nor
    // a save.
    RightStrings s = d->rightStrings();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.value(QString::fromLatin1(kColumns[i])), QString(kLengths[i], QLatin1Char('1')));
    d->chkSele->click();
    s = d->rightStrings();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.value(QString::fromLatin1(kColumns[i])), QString(kLengths[i], QLatin1Char('0')));
}

TEST_F(RoleTest, OneTickedItemSetsItsPosition) {
    RoleAddDialog* d = addDialog();
    d->tname->setText(QStringLiteral("日志员"));
    d->rightItem(QStringLiteral("qtcz"), 12)->setCheckState(0, Qt::Checked);
    d->rightItem(QStringLiteral("cggl"), 1)->setCheckState(0, Qt::Checked);
    d->btnOKClick();
    const Rows r = role(QStringLiteral("日志员"));
    // Position 12 is the character at index 11: eleven zeros, the 1, then two zeros make up the
    // 14. Position 1 of cggl is likewise its first character.
    EXPECT_EQ(r.text(0, QStringLiteral("qtcz")), QStringLiteral("00000000000100"));
    EXPECT_EQ(r.text(0, QStringLiteral("cggl")), QStringLiteral("10000"));
}

TEST_F(RoleTest, ModifyTicksFromTheRowAndShortensLongerStrings) {
    // The strings have the wrong length on purpose: cggl has 10 characters for 5 items, xsgl 1 for
    // 8, rcgl 2 for 13 and qtcz 11 for 14, while kcgl is null and tjgl empty.
    execSQL(QStringLiteral("insert into jxc_role (r_sn, r_name, cggl, xsgl, kcgl, tjgl, rcgl, qtcz) "
                           "values ('100002', '店员', '0101011111', '1', null, '', '11', '00000000001')"));
    RoleModifyDialog* d = modiDialog(QStringLiteral("100002"));
    ASSERT_TRUE(d && d->isVisible());
    EXPECT_EQ(d->tname->text(), QStringLiteral("店员"));
    EXPECT_EQ(d->rightItem(QStringLiteral("cggl"), 2)->checkState(0), Qt::Checked);
    EXPECT_EQ(d->rightItem(QStringLiteral("cggl"), 3)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(d->rightItem(QStringLiteral("xsgl"), 2)->checkState(0), Qt::Unchecked);  // string too short
    EXPECT_EQ(d->rightItem(QStringLiteral("qtcz"), 11)->checkState(0), Qt::Checked);
    d->tname->setText(QStringLiteral("店员二"));
    d->btnOKClick();
    const Rows r = role(QStringLiteral("店员二"));
    ASSERT_EQ(r.count(), 1);
    // Saving rebuilds each string from the ticks, so it comes out at the tree's length:
    // "0101011111" loses its last five characters, "1" is filled up to "10000000" and null turns
    // into seven zeros.
    EXPECT_EQ(r.text(0, QStringLiteral("cggl")), QStringLiteral("01010"));
    EXPECT_EQ(r.text(0, QStringLiteral("xsgl")), QStringLiteral("10000000"));
    EXPECT_EQ(r.text(0, QStringLiteral("kcgl")), QStringLiteral("0000000"));
    EXPECT_EQ(r.text(0, QStringLiteral("rcgl")), QStringLiteral("1100000000000"));
    EXPECT_EQ(r.text(0, QStringLiteral("qtcz")), QStringLiteral("00000000001000"));
}

TEST_F(RoleTest, RefusalsOfTheListAndTheDialogs) {
    addRoleRow(QStringLiteral("100002"), QStringLiteral("用中"));
    addRoleRow(QStringLiteral("100003"), QStringLiteral("闲置"));
    // Gives role 100002 an operator, which is what makes it count as in use.
    addOperatorRow(QStringLiteral("100002"), QStringLiteral("甲"), QStringLiteral("100002"));
    RoleWindow* w = list();
    struct Case {
        const char* sn;
        const char* message;
    } cases[] = {
        {"100001", "该角色已在使用，不能删除！"},
        {"100002", "该角色已在使用，不能删除！"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(w->selectRole(QString::fromLatin1(c.sn)));
        w->runDelete();
        EXPECT_EQ(messages->lastText(), QString::fromUtf8(c.message)) << c.sn;
    }
    // Takes the admin operator off role 100001. The check for use comes before the one for the
    // built-in role, so its own message shows only once no operator holds the role.
    execSQL(QStringLiteral("update jxc_admin set r_sn='100002' where a_name='admin'"));
    ASSERT_TRUE(w->selectRole(QStringLiteral("100001")));
    w->runDelete();
    EXPECT_EQ(messages->lastText(), QStringLiteral("系统管理员不能删除！"));
    w->runModify();
    EXPECT_EQ(messages->lastText(), QStringLiteral("系统管理员不能修改！"));

    ASSERT_TRUE(w->selectRole(QStringLiteral("100003")));
    // The answer has to be set before the call, because runDelete() asks its question before it
    // returns.
    messages->no();
    w->runDelete();
    EXPECT_EQ(messages->lastText(), QStringLiteral("您确定要删除选中的角色吗？"));
    EXPECT_EQ(rowCount(QStringLiteral("jxc_role")), 3);
    messages->yes();
    w->runDelete();
    EXPECT_EQ(rowCount(QStringLiteral("jxc_role"), QStringLiteral("r_sn='100003'")), 0);

    RoleAddDialog* d = addDialog();
    d->tname->setText(QStringLiteral("  "));
    d->btnOKClick();
    EXPECT_EQ(messages->lastText(), QStringLiteral("角色名称必须填写！"));
    EXPECT_TRUE(d->isVisible());
    // Roles 100001 and 100002 are left after the deletion above; a name of blanks counts as
    // missing and adds no row.
    EXPECT_EQ(rowCount(QStringLiteral("jxc_role")), 2);
}

}  // namespace
}  // namespace jxc::test

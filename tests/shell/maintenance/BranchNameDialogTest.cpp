// Branch settings: refusals, update of the present row, insert into an empty table.
#include "shell/maintenance/MaintenanceTestSupport.h"

#include "shell/maintenance/BranchNameDialog.h"
#include "engine/admin/MaintenanceService.h"

#include <QLineEdit>
#include <QTest>

namespace jxc::test {
namespace {

// Drives the branch settings dialog through its edit boxes, its OK handler and F5, then reads
// jxc_fd back to see what was stored. The table holds one row or none: with a row the dialog shows
// and updates it, without one the boxes open blank and saving inserts.
class BranchNameDialogTest : public MaintenanceWindowTest {
protected:
    BranchNameDialog* window() { return openWindow<BranchNameDialog>("TF_Fdsz"); }
};

TEST_F(BranchNameDialogTest, ShowsTheRowAndRefusesEmptyValues) {
    BranchNameDialog* w = window();
    EXPECT_EQ(w->tsn->text(), "100001");
    EXPECT_EQ(w->tname->text(), "Zorvek旗舰店");
    struct Case {
        QString sn, name, message;
    };
    const Case cases[] = {{" ", "店", "分店编号不能为空，请重新输入！"}, {"01", "  ", "分店名称不能为空，请重新输入！"}};
    for (const Case& c : cases) {
        w->tsn->setText(c.sn);
        w->tname->setText(c.name);
        w->btnOKClick();
        EXPECT_EQ(messages->lastText(), c.message);
        EXPECT_EQ(getFieldValue("select fd_sn from jxc_fd"), "100001");
    }
}

TEST_F(BranchNameDialogTest, SavingUpdatesThePresentRowOrInsertsOne) {
    // A date the dialog does not set: if saving deleted and rewrote the row instead of updating
    // it, this value would be lost.
    execSQL("update jxc_fd set fd_dcrq='2026-01-02'");
    BranchNameDialog* w = window();
    // The blanks must be trimmed, so " 02 " is stored as "02".
    w->tsn->setText(" 02 ");
    w->tname->setText("西区店'");
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_EQ(messages->lastText(), "保存成功！");
    EXPECT_EQ(rowCount("jxc_fd"), 1);
    EXPECT_EQ(getFieldValue("select fd_sn from jxc_fd"), "02");
    EXPECT_EQ(getFieldValue("select fd_name from jxc_fd"), "西区店‘") << "through the text filter";
    EXPECT_EQ(getFieldValue("select fd_dcrq from jxc_fd"), "2026-01-02");

    execSQL("delete from jxc_fd");
    w = window();
    EXPECT_EQ(w->tsn->text(), "");
    // With the table empty there is nothing to update, so saveBranch must insert; fd_dcrq then
    // reads back as empty text.
    EXPECT_EQ(saveBranch("03", "北区店"), "03");
    EXPECT_EQ(rowCount("jxc_fd"), 1);
    EXPECT_EQ(getFieldValue("select fd_dcrq from jxc_fd"), "");
}

}  // namespace
}  // namespace jxc::test

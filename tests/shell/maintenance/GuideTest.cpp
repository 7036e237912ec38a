// Setup wizard: steps, the company step, the three resets and the last step's windows.
#include "shell/maintenance/MaintenanceTestSupport.h"

#include "datalayer/Password.h"
#include "shell/Login.h"
#include "shell/maintenance/Guide.h"
#include "ui/WindowRegistry.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace jxc::test {
namespace {

// Walks the setup wizard through its five steps, checking the step reached, the rows left in the
// database and the windows opened. Step one either closes the wizard or leads on to the company
// data, then to the choice of reset, the buttons for further settings and a last choice of window.
// Answers are set before the button that raises the question is pressed. FormActivate puts the
// wizard back to its start, which lets one test walk it several times.
class GuideTest : public MaintenanceWindowTest {
protected:
    void SetUp() override {
        MaintenanceWindowTest::SetUp();
        addSampleMasterData();
        addSampleDocuments("2026-03-05", "260305");
        execSQL("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values ('10000001','100001',7,150)");
        execSQL("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd) values ('100002','张会计','100001',?)", {hashPassword("x")});
        w = openWindow<GuideWindow>("TF_Guide");
    }
    // Step two is passed with the company name already loaded in its box; an empty name would hold
    // the wizard there. The helper returns void because ASSERT_EQ requires it.
    void toStep3() {
        w->rUse->setChecked(true);
        w->btnOK1Click();
        w->btnNext2Click();
        ASSERT_EQ(w->currentStep(), 3);
    }
    GuideWindow* w = nullptr;
};

TEST_F(GuideTest, StartsAtStepOneAndTheSampleDataChoiceCloses) {
    EXPECT_EQ(w->currentStep(), 1);
    EXPECT_TRUE(w->rData->isChecked());
    EXPECT_EQ(w->btnOK1->text(), "确定");
    EXPECT_EQ(w->titleLabels.size(), 5);
    EXPECT_EQ(w->titleLabels[3]->text(), "欢迎使用Zorvek进销存管理系统");
    w->rUse->setChecked(true);
    EXPECT_EQ(w->btnOK1->text(), "下一步");
    w->rData->setChecked(true);
    w->btnOK1Click();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(GuideTest, CompanyStepNeedsANameAndWritesTheRow) {
    w->rUse->setChecked(true);
    w->btnOK1Click();
    EXPECT_EQ(w->currentStep(), 2);
    EXPECT_EQ(w->tname->text(), "Zorvek信息技术有限公司");
    // Blanks alone count as no name. The refusal must come before any write, so the short name
    // typed with it is not stored either.
    w->tname->setText("   ");
    w->tjc->setText("新简称");
    w->btnNext2Click();
    EXPECT_EQ(w->currentStep(), 2);
    EXPECT_EQ(getFieldValue("select c_jc from jxc_company"), "Zorvek公司");
    w->tname->setText(" 新公司 ");
    w->taddress->setText("新地址");
    w->btnNext2Click();
    EXPECT_EQ(w->currentStep(), 3);
    EXPECT_EQ(getFieldValue("select c_name from jxc_company"), "新公司");
    EXPECT_EQ(getFieldValue("select c_jc from jxc_company"), "新简称");
    EXPECT_EQ(getFieldValue("select c_address from jxc_company"), "新地址");
    // Still one row: the company data is replaced, not added to.
    EXPECT_EQ(rowCount("jxc_company"), 1);
}

TEST_F(GuideTest, TheThreeResetsKeepWhatTheySay) {
    struct Case {
        // A pointer to member lets the table name a radio button without holding on to a
        // particular window.
        QRadioButton* GuideWindow::*choice;
        int goods, suppliers, operators, stockRows;
    };
    // The cases share one database and are not reset between rounds, so they run from the mildest
    // to the widest. Suppliers fall from 2 to 1 at rClear2 and goods from 3 to 1 at rClear1; with
    // rClear1 first, the others would have nothing left to keep.
    const Case cases[] = {
        {&GuideWindow::rClear3, 3, 2, 2, 1},  // partners, operators, staff, warehouses kept
        {&GuideWindow::rClear2, 3, 1, 2, 0},  // goods and operators kept
        {&GuideWindow::rClear1, 1, 1, 1, 0},  // everything back to the seed rows
    };
    for (const Case& c : cases) {
        toStep3();
        (w->*c.choice)->setChecked(true);
        messages->yes();
        w->btnNext3Click();
        EXPECT_EQ(w->currentStep(), 4);
        EXPECT_EQ(rowCount("jxc_jhd"), 0);
        EXPECT_EQ(rowCount("jxc_goods"), c.goods);
        EXPECT_EQ(rowCount("jxc_ghsxx"), c.suppliers);
        EXPECT_EQ(rowCount("jxc_admin"), c.operators);
        EXPECT_EQ(rowCount("jxc_kcsp"), c.stockRows);
        // Back to step one, from where toStep3 starts the next round.
        w->FormActivate();
    }
    // After the full reset admin has an empty password. The column holds a hash, so it is verified
    // rather than compared as text.
    EXPECT_TRUE(verifyPassword("", getFieldValue("select a_pwd from jxc_admin where a_name='admin'")));
    // Each reset kept a copy of the database first.
    EXPECT_FALSE(QDir(home()).entryList({"系统数据库*.Dat"}).isEmpty());
}

TEST_F(GuideTest, ClearingEverythingAsksAnOperatorWhoIsGoneToLogInAgain) {
    WindowRegistry::registerClass<LoginDialog>("TF_Login");
    login().operatorName = "张会计";
    toStep3();
    w->rClear1->setChecked(true);
    messages->yes();
    w->btnNext3Click();
    EXPECT_TRUE(messages->contains("当前操作员已被清除，请重新登录！"));
    // The role is emptied along with the demand for a new login, so the old operator's role does
    // not stay in force.
    EXPECT_TRUE(login().operatorRole.isEmpty());
    EXPECT_TRUE(WindowRegistry::get<LoginDialog>("TF_Login").isVisible());
    WindowRegistry::get<LoginDialog>("TF_Login").hide();
    EXPECT_EQ(w->currentStep(), 4);

    // admin is rebuilt with the seed rows and stays logged in.
    login().operatorName = "admin";
    // Without this the message from the first half would still be recorded and the check for its
    // absence would fail.
    messages->clear();
    w->FormActivate();
    toStep3();
    w->rClear1->setChecked(true);
    messages->yes();
    w->btnNext3Click();
    EXPECT_FALSE(messages->contains("当前操作员已被清除，请重新登录！"));
    // The first half left the role empty, so a value here shows that it was filled in again for
    // admin.
    EXPECT_EQ(login().operatorRole, "100001");
}

TEST_F(GuideTest, AnsweringNoChangesNothing) {
    toStep3();
    w->rClear1->setChecked(true);
    messages->no();
    w->btnNext3Click();
    EXPECT_EQ(w->currentStep(), 3);
    EXPECT_EQ(rowCount("jxc_jhd"), 1);
    // rClear4 clears nothing but still asks: No stays on step three, Yes moves on with the receipt
    // still there.
    w->rClear4->setChecked(true);
    messages->no();
    w->btnNext3Click();
    EXPECT_EQ(w->currentStep(), 3);
    EXPECT_EQ(messages->lastText(), "您确定不清除任何数据，准备进行下一步吗？");
    messages->yes();
    w->btnNext3Click();
    EXPECT_EQ(w->currentStep(), 4);
    EXPECT_EQ(rowCount("jxc_jhd"), 1);
}

TEST_F(GuideTest, LastStepOpensTheChosenWindowAndCloses) {
    // The opening-stock window is not installed (other tests of this program may have put one in).
    WindowRegistry::unregisterWindow("TF_Qcjz");
    // Jumps straight to the last step, as the earlier ones do not matter here.
    w->showStep(5);
    EXPECT_TRUE(w->rSele52->isChecked());
    w->rSele51->setChecked(true);
    w->btnNext5Click();
    EXPECT_EQ(messages->lastText(), "该功能窗口（TF_Qcjz）尚未安装，不能打开！");
    // The wizard closes even though the chosen window could not be opened.
    EXPECT_FALSE(w->isVisible());

    WindowRegistry::registerWindow("TF_Qcjz", [] { return new QDialog(); });
    // The wizard closed itself above, so it is opened anew for the second half.
    w = openWindow<GuideWindow>("TF_Guide");
    w->showStep(5);
    w->rSele51->setChecked(true);
    w->btnNext5Click();
    EXPECT_TRUE(WindowRegistry::shownLog().contains("TF_Qcjz"));
}

TEST_F(GuideTest, StepFourButtonsOpenTheirWindows) {
    ASSERT_EQ(w->setButtons.size(), 7);
    WindowRegistry::registerWindow("TF_Ckgl", [] { return new QDialog(); });
    // The index counts from zero: the fourth of the seven buttons opens TF_Ckgl. A plain QDialog
    // is enough, since only the log of shown names is read.
    w->setButtons[3]->click();
    EXPECT_TRUE(WindowRegistry::shownLog().contains("TF_Ckgl"));
}

}  // namespace
}  // namespace jxc::test

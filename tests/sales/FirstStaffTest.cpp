// A new shop has no staff: 商品销售 offers only "新增经办人.....", which opens the handler picker when
// the arrow goes onto it, and the person added there sells.
#include "common/HandlerPickerSteps.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/StaffWindows.h"
#include "sales/SaleWindow.h"
#include "sales/SalesWindows.h"
#include "shell/Skin.h"
#include "ui/CodeCombo.h"
#include "ui/DocumentSaveDialog.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include <functional>

using namespace jxc;

namespace {

using test::addInPicker;
using test::settle;

class SaleFirstStaffTest : public test::WindowTest {
protected:
    inline static const QString kAddNewStaff = QStringLiteral("新增经办人.....");
    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        registerMasterDataWindows();
        registerSalesWindows();
        // A fresh database with one goods in stock: no staff but the unnamed default row.
        execSQL(
            "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jj,g_sj,g_kc,g_pjjj,g_scjj,g_cgpl,g_xspl,g_jy,g_sptm,"
            "ghs_sn) values ('10000001','金士顿内存','JSDNC','条',90,120,5,80,80,0,0,0,'6901234567890','100001')");
        execSQL("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values ('10000001','100001',5,80,0)");
        login().cs_djzddy = "0";
        ASSERT_EQ(getFieldValue("select count(*) from jxc_user where u_name<>''"), "0");
        w = test::openWindow<SaleWindow>("TF_Spxs");
        ASSERT_TRUE(w);
        settle();
    }
    HandlerPicker* picker() { return test::handlerPicker(); }

    SaleWindow* w = nullptr;
};

}  // namespace

// The arrow onto the only entry opens the picker; the person added there and confirmed with F5 is
// chosen and the sale saves under them. The button beside the box opens the picker too.
TEST_F(SaleFirstStaffTest, TheArrowOntoTheOnlyEntryOpensThePickerAndThePersonAddedThereSells) {
    ASSERT_EQ(w->comUser->count(), 1);
    EXPECT_EQ(w->comUser->itemText(0), kAddNewStaff);
    EXPECT_EQ(w->comUser->currentIndex(), -1);
    w->tSptm->setText("6901234567890");
    w->tSptmEnter();
    ASSERT_EQ(w->lineCount(), 1);

    w->comUser->setFocus();
    QTest::keyClick(w->comUser, Qt::Key_Down);
    ASSERT_NO_FATAL_FAILURE(addInPicker("陈静"));
    QTest::keyClick(picker(), Qt::Key_F5);
    EXPECT_FALSE(picker()->isVisible());
    const QString sn = getFieldValue("select u_sn from jxc_user where u_name='陈静'");
    EXPECT_EQ(w->comUser->currentText(), "陈静");
    EXPECT_EQ(w->comUser->currentCode(), sn);

    w->btnUser->click();
    ASSERT_TRUE(picker()->isVisible());
    picker()->close();
    EXPECT_EQ(w->comUser->currentText(), "陈静");

    auto* save = WindowRegistry::windowAs<DocumentSaveDialog>("TF_Spxs_Save");
    save->rChk->setChecked(true);
    messages->yes();
    ASSERT_TRUE(w->save()) << messages->texts().join("|").toStdString();
    EXPECT_EQ(getFieldValue("select u_sn from jxc_lsxsd"), sn);
    EXPECT_EQ(getFieldValue("select count(*)||'/'||max(u_name)||'/'||max(gl_flag) from jxc_goodslist"), "1/陈静/xs");
}

// The picker lists every staff member, and 确定 on one without the sales duty puts nobody in the
// box, never another person (the one added before in the picker, the one chosen before), and says
// why. A sale saved so would go to the wrong person's figures.
TEST_F(SaleFirstStaffTest, APersonWithoutTheDutyConfirmedInThePickerLeavesTheBoxWithNone) {
    const QString lacks = "员工“赵强”没有销售管理的业务权限，不能选为经办人！";

    // A new shop: 李娜 (every duty) and 赵强 (purchasing only) added in one sitting, 赵强 confirmed.
    w->comUser->setFocus();
    QTest::keyClick(w->comUser, Qt::Key_Down);
    ASSERT_TRUE(picker() && picker()->isVisible());
    ASSERT_NO_FATAL_FAILURE(addInPicker("李娜"));
    ASSERT_NO_FATAL_FAILURE(addInPicker("赵强", false));
    test::saveScreenshotsLightAndDark(picker(), "tf_user2_picker");
    QTest::keyClick(picker(), Qt::Key_F5);
    EXPECT_FALSE(picker()->isVisible());
    EXPECT_EQ(messages->lastText(), lacks);
    EXPECT_EQ(w->comUser->currentIndex(), -1);
    EXPECT_EQ(w->comUser->currentText(), "");
    EXPECT_EQ(w->comUser->count(), 2);  // 李娜 and the add-new entry
    test::saveScreenshotsLightAndDark(w, "tf_spxs_handler_without_duty");

    // With 李娜 chosen, 赵强 confirmed with 确定: nobody again, not 李娜.
    test::chooseInList(w->comUser, 0);
    ASSERT_EQ(w->comUser->currentText(), "李娜");
    messages->clear();
    w->btnUser->click();
    ASSERT_TRUE(picker()->isVisible());
    ASSERT_TRUE(picker()->selectKey("u_name", "赵强"));
    picker()->btnOk->click();
    EXPECT_EQ(messages->texts(), QStringList{lacks});
    EXPECT_EQ(w->comUser->currentIndex(), -1);
    EXPECT_EQ(w->comUser->currentText(), "");

    // 李娜 confirmed is chosen without a word.
    messages->clear();
    w->btnUser->click();
    ASSERT_TRUE(picker()->selectKey("u_name", "李娜"));
    QTest::keyClick(picker(), Qt::Key_F5);
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->lastText().toStdString();
    EXPECT_EQ(w->comUser->currentText(), "李娜");
}

// A double click and Enter on a row confirm it, as 确定(F5) does; Enter in the search box does not.
TEST_F(SaleFirstStaffTest, ADoubleClickAndEnterOnARowConfirmThePerson) {
    for (const char* name : {"李娜", "陈静"}) {
        StaffFields f;
        f.name = QString::fromUtf8(name);
        addStaff(f);
    }
    struct Way {
        const char* name;
        std::function<void(Grid*)> confirm;
    };
    const Way ways[] = {
        {"F5", [&](Grid*) { QTest::keyClick(picker(), Qt::Key_F5); }},
        {"确定(F5)", [&](Grid*) { picker()->btnOk->click(); }},
        {"a double click",
         [&](Grid* g) {
             const QPoint at = g->view()->visualRect(g->view()->currentIndex()).center();
             QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseDClick(g->view()->viewport(), Qt::LeftButton, {}, at);
         }},
        {"Enter on the row",
         [&](Grid* g) {
             g->view()->setFocus();
             QTest::keyClick(g->view(), Qt::Key_Return);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const QString other = w->comUser->currentText() == "李娜" ? "陈静" : "李娜";
        w->btnUser->click();
        ASSERT_TRUE(picker()->isVisible());
        ASSERT_TRUE(picker()->selectKey("u_name", other));
        way.confirm(picker()->grid);
        EXPECT_FALSE(picker()->isVisible());
        EXPECT_EQ(w->comUser->currentText(), other);
    }
    // Enter in the search box is the box's: the picker stays open and nothing is chosen.
    const QString before = w->comUser->currentText();
    w->btnUser->click();
    picker()->tkey->setFocus();
    QTest::keyClick(picker()->tkey, Qt::Key_Return);
    EXPECT_TRUE(picker()->isVisible());
    picker()->close();
    EXPECT_EQ(w->comUser->currentText(), before);
}

// "新增经办人....." shows whole in the sale's box, in the default skin and the dark one.
TEST_F(SaleFirstStaffTest, TheAddNewEntryShowsWholeInEverySkin) {
    const auto resetSkin = qScopeGuard([] {
        ChangeSkin(QString());
        qApp->setStyleSheet(QString());
    });
    for (const QString& skin : {kDefaultSkin, QStringLiteral("Black")}) {
        SCOPED_TRACE(skin.toStdString());
        ChangeSkin(skin);
        w->hide();
        w = test::openWindow<SaleWindow>("TF_Spxs");
        settle();
        EXPECT_EQ(test::cutComboEntries(*w->comUser).join("; "), "");
        w->comUser->setCurrentIndex(0);  // for the picture: the test's doing opens nothing
        EXPECT_FALSE(picker() && picker()->isVisible());
        test::saveScreenshot(w, "tf_spxs_new_shop_" + skin);
    }
}

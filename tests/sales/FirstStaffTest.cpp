// A new shop has no staff: 商品销售 offers only "新增经办人.....", which opens the handler picker when
// the arrow goes onto it, and the person added there sells.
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
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

using namespace jxc;

namespace {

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
    HandlerPicker* picker() { return WindowRegistry::windowAs<HandlerPicker>("TF_User2"); }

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
    ASSERT_TRUE(picker() && picker()->isVisible());
    QTest::keyClick(picker(), Qt::Key_F8);
    auto* add = WindowRegistry::windowAs<StaffEditor>("TF_User_Add");
    ASSERT_TRUE(add && add->isVisible());
    add->tname->setText("陈静");
    ASSERT_TRUE(add->btnOKClick());
    settle();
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

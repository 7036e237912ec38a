// A new shop has no staff: the 经办人 boxes of the purchase windows offer only "新增经办人.....", which
// opens the handler picker however it is chosen, and the person added there handles the document.
#include "common/HandlerPickerSteps.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/StaffWindows.h"
#include "purchasing/PurchaseReturnWindow.h"
#include "purchasing/PurchasingWindows.h"
#include "purchasing/ReceiptWindow.h"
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

using test::addInPicker;
using test::settle;

class PurchaseFirstStaffTest : public test::WindowTest {
protected:
    inline static const QString kAddNewStaff = QStringLiteral("新增经办人.....");
    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        registerMasterDataWindows();
        registerPurchasingWindows();
        // A fresh database and one goods: no staff but the unnamed default row.
        execSQL(
            "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jj,g_kc,g_pjjj,g_scjj,g_cgpl,g_xspl,g_jy,g_sptm,"
            "ghs_sn) values ('10000001','金士顿内存','JSDNC','条',90,0,0,0,0,0,0,'6901234567890','100001')");
        ASSERT_EQ(value("select count(*) from jxc_user where u_name<>''"), "0");
    }
    QString value(const QString& sql, const SqlParams& p = {}) { return getFieldValue(sql, p); }
    HandlerPicker* picker() { return test::handlerPicker(); }
};

}  // namespace

// 采购进货 on a new shop: the box offers the add-new entry alone with nothing chosen, and the save
// asks for a handler. Choosing the entry in its list opens the picker; the person added and confirmed
// there is chosen and the receipt saves under them. Chosen again, also while it is the box's entry
// and with Enter on the closed box, it opens the picker again, and leaving it keeps the person.
TEST_F(PurchaseFirstStaffTest, TheReceiptsOnlyEntryOpensThePickerAndThePersonAddedThereSaves) {
    auto* w = test::openWindow<ReceiptWindow>("TF_Cgjh");
    ASSERT_TRUE(w);
    settle();
    ASSERT_EQ(w->comUser->count(), 1);
    EXPECT_EQ(w->comUser->itemText(0), kAddNewStaff);
    EXPECT_EQ(w->comUser->currentIndex(), -1);
    w->tSptm->setText("6901234567890");
    w->tSptmEnter();
    ASSERT_EQ(w->lineCount(), 1);
    messages->clear();
    EXPECT_FALSE(w->save());
    EXPECT_EQ(messages->texts(), QStringList{"请选择经办人！"});
    EXPECT_EQ(value("select count(*) from jxc_jhd"), "0");

    test::chooseInList(w->comUser, 0);
    addInPicker("李明");
    picker()->btnOk->click();
    EXPECT_FALSE(picker()->isVisible());
    const QString sn = value("select u_sn from jxc_user where u_name='李明'");
    EXPECT_EQ(w->comUser->currentText(), "李明");
    EXPECT_EQ(w->comUser->currentCode(), sn);
    EXPECT_EQ(w->comUser->itemText(w->comUser->count() - 1), kAddNewStaff);

    // Chosen again, whatever the box shows: the picker each time; left with 取消(Esc), 李明 stays.
    for (const char* way : {"in the list", "the entry shown, in the list", "the entry shown, Enter"}) {
        SCOPED_TRACE(way);
        const QString how = QLatin1String(way);
        const int entry = w->comUser->count() - 1;
        if (how.startsWith("the entry shown")) {
            w->comUser->setCurrentIndex(entry);  // the window's doing: nothing opens
            EXPECT_FALSE(picker()->isVisible());
        }
        if (how.endsWith("Enter"))
            QTest::keyClick(w->comUser, Qt::Key_Return);
        else
            test::chooseInList(w->comUser, entry);
        ASSERT_TRUE(picker()->isVisible());
        QTest::keyClick(picker(), Qt::Key_Escape);
        EXPECT_FALSE(picker()->isVisible());
        EXPECT_EQ(w->comUser->currentText(), "李明");
    }

    messages->yes();
    ASSERT_TRUE(w->save()) << messages->texts().join("|").toStdString();
    EXPECT_EQ(value("select u_sn from jxc_jhd"), sn);
    EXPECT_EQ(value("select count(*)||'/'||max(u_name)||'/'||max(gl_flag) from jxc_goodslist"), "1/李明/cj");
    EXPECT_EQ(value("select u_cgpl from jxc_user where u_sn=?", {sn}), "1");
}

// The small button beside the box (btnUser) opens the picker too, in the receipt and the return; a
// person added and left in the picker without 确定 is chosen all the same.
TEST_F(PurchaseFirstStaffTest, TheStaffButtonOpensThePicker) {
    auto* w = test::openWindow<ReceiptWindow>("TF_Cgjh");
    ASSERT_TRUE(w && w->btnUser);
    EXPECT_TRUE(w->btnUser->isVisible());
    w->btnUser->click();
    addInPicker("王芳");
    picker()->close();
    EXPECT_EQ(w->comUser->currentText(), "王芳");

    auto* r = test::openWindow<PurchaseReturnWindow>("TF_Cgth");
    ASSERT_TRUE(r && r->btnUser);
    EXPECT_TRUE(r->btnUser->isVisible());
    EXPECT_EQ(r->comUser->currentText(), "王芳");
    r->comUser->setCurrentIndex(-1);
    r->btnUser->click();
    ASSERT_TRUE(picker()->isVisible());
    picker()->btnOk->click();
    EXPECT_EQ(r->comUser->currentText(), "王芳");
}

// "新增经办人....." shows whole in the receipt's and the return's box, in the default skin and the dark
// one, with the list the window reads after it is laid out.
TEST_F(PurchaseFirstStaffTest, TheAddNewEntryShowsWholeInEverySkin) {
    const auto resetSkin = qScopeGuard([] {
        ChangeSkin(QString());
        qApp->setStyleSheet(QString());
    });
    for (const QString& skin : {kDefaultSkin, QStringLiteral("Black")}) {
        SCOPED_TRACE(skin.toStdString());
        ChangeSkin(skin);
        for (const char* name : {"TF_Cgjh", "TF_Cgth"}) {
            SCOPED_TRACE(name);
            auto* w = test::openWindow<DocumentWindow>(name);
            ASSERT_TRUE(w);
            settle();
            CodeCombo* box = w->header.staff;
            ASSERT_NE(box->findText(kAddNewStaff), -1);
            EXPECT_EQ(test::cutComboEntries(*box).join("; "), "");
            box->setCurrentIndex(box->findText(kAddNewStaff));  // for the picture: the test's doing opens nothing
            test::saveScreenshot(w, QString::fromLatin1(name).toLower() + "_new_shop_" + skin);
            w->hide();
        }
    }
}

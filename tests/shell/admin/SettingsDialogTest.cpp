// Company information and system parameters.
#include "shell/admin/AdminTestSupport.h"

#include "engine/admin/AdminService.h"
#include "shell/admin/SettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace jxc::test {
namespace {

// Checks that the settings dialog loads the company row and the parameter row, and that one save
// writes both or neither. Tests prepare the tables with SQL before they open the dialog, since it
// takes its values from there, and afterwards read the columns back from the database rather than
// from the widgets. One test calls the engine's save function directly to make it fail between the
// two writes.
class SettingsDialogTest : public AdminWindowTest {
protected:
    SettingsDialog* window() { return openWindow<SettingsDialog>(QStringLiteral("TF_Xtcs")); }
    // The column name is joined into the statement because SQL cannot bind an identifier. There is
    // no where clause, as jxc_xtcs is meant to hold a single row; yes/no columns come back as
    // "True" or "False", numbers as digits.
    QString param(const char* col) {
        return getFieldValue(QStringLiteral("select ") + QString::fromLatin1(col) + QStringLiteral(" from jxc_xtcs"));
    }
};

TEST_F(SettingsDialogTest, ShowsTheStoredValues) {
    execSQL(QStringLiteral("update jxc_xtcs set cs_cgdj=2, cs_tjcyjf=1, cs_posfkws=1"));
    SettingsDialog* w = window();
    EXPECT_EQ(w->cxPage->currentWidget(), w->cxTab1);
    EXPECT_EQ(w->tname->text(), QStringLiteral("Zorvek信息技术有限公司"));
    EXPECT_EQ(w->tjc->text(), QStringLiteral("Zorvek公司"));
    // The stored number is the index of the combo box entry, so reordering the entries would
    // change what existing data means.
    EXPECT_EQ(w->comCgdj->currentIndex(), 2);
    EXPECT_TRUE(w->chkXgdj->isChecked());
    EXPECT_FALSE(w->chkYsdh->isChecked());
    EXPECT_TRUE(w->chkTjcyjf->isChecked());
    EXPECT_FALSE(w->chkTjcyjf->isVisible());
    EXPECT_EQ(w->tPosfkws->value(), 1);
    EXPECT_EQ(w->tXsws->value(), 2);
}

TEST_F(SettingsDialogTest, SaveUpdatesTheOneRowInPlaceAndReloadsTheLoginState) {
    // Gives the columns that the window does not show values of their own, so that a save which
    // reset them would be noticed.
    execSQL(QStringLiteral("update jxc_xtcs set cs_djzddy=1, cs_djzddysl=3, cs_tmzdsc=1, cs_tmscff=1, cs_cbjs=1, cs_tjcyjf=1"));
    // Remembered to prove an update in place: deleting and inserting the row could give it another
    // id.
    const QString id = param("id");
    SettingsDialog* w = window();
    // The blanks around the name are trimmed on saving, and the straight quote in the address
    // below is stored as ‘.
    w->tjc->setText(QStringLiteral(" 新简名 "));
    w->taddress->setText(QStringLiteral("路'1号"));
    w->comCgdj->setCurrentIndex(1);
    w->chkKc->setChecked(false);
    w->chkXjyh->setChecked(true);
    w->tXsws->setValue(3);
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_TRUE(messages->messages().isEmpty());
    EXPECT_FALSE(w->isVisible());

    EXPECT_EQ(rowCount(QStringLiteral("jxc_xtcs")), 1);
    EXPECT_EQ(param("id"), id);
    EXPECT_EQ(param("cs_cgdj"), QStringLiteral("1"));
    EXPECT_EQ(param("cs_kc"), QStringLiteral("False"));
    EXPECT_EQ(param("cs_xjyh"), QStringLiteral("True"));
    EXPECT_EQ(param("cs_xsws"), QStringLiteral("3"));
    EXPECT_EQ(param("cs_tjcyjf"), QStringLiteral("True"));  // the hidden box keeps its loaded value
    for (const char* col : {"cs_barcode", "cs_zerocost", "cs_barunique"}) EXPECT_EQ(param(col), QStringLiteral("False")) << col;
    // Columns the window does not show keep their values.
    EXPECT_EQ(param("cs_djzddy"), QStringLiteral("True"));
    EXPECT_EQ(param("cs_djzddysl"), QStringLiteral("3"));
    EXPECT_EQ(param("cs_tmzdsc"), QStringLiteral("True"));
    EXPECT_EQ(param("cs_cbjs"), QStringLiteral("1"));

    EXPECT_EQ(getFieldValue(QStringLiteral("select c_jc from jxc_company")), QStringLiteral("新简名"));
    EXPECT_EQ(getFieldValue(QStringLiteral("select c_address from jxc_company")), QStringLiteral("路‘1号"));
    // Saving also refreshes the login state, so the new settings hold without logging in again.
    EXPECT_EQ(login().companyShortName, QStringLiteral("新简名"));
    EXPECT_EQ(login().cs_kc, QStringLiteral("False"));
    EXPECT_EQ(login().cs_cgdj, QStringLiteral("1"));
}

TEST_F(SettingsDialogTest, MissingCompanyNameWritesNothing) {
    // Blanks one of the two required fields per round, so each has to cause the refusal by itself.
    for (const char* box : {"tname", "tjc"}) {
        SettingsDialog* w = window();
        (QString::fromLatin1(box) == QStringLiteral("tname") ? w->tname : w->tjc)->setText(QStringLiteral("  "));
        // A valid change made alongside the missing name: if the save wrote the parameters before
        // checking the company, cs_kc would turn to False.
        w->chkKc->setChecked(false);
        // Without this, the second round could pass on the message left by the first.
        messages->clear();
        w->saveValue();
        EXPECT_EQ(messages->lastText(), QStringLiteral("公司信息必须填写！")) << box;
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(param("cs_kc"), QStringLiteral("True"));
        EXPECT_EQ(getFieldValue(QStringLiteral("select c_jc from jxc_company")), QStringLiteral("Zorvek公司"));
        w->close();
    }
}

TEST_F(SettingsDialogTest, FailureHalfwayLeavesCompanyAndParametersAsTheyWere) {
    CompanyInfo c{QStringLiteral("甲公司"), QStringLiteral("甲"), {}, {}};
    ParamValues p;
    p.kc = false;
    Db::failAfterStatements(2);  // the parameter update fails after the company was written
    EXPECT_THROW(saveSystemSettings(c, p), DbError);
    // The company had already been written when the failure came, so finding the old name shows
    // that both writes share one transaction and were rolled back together.
    EXPECT_EQ(getFieldValue(QStringLiteral("select c_jc from jxc_company")), QStringLiteral("Zorvek公司"));
    EXPECT_EQ(param("cs_kc"), QStringLiteral("True"));
    EXPECT_EQ(rowCount(QStringLiteral("jxc_xtcs")), 1);
}

TEST_F(SettingsDialogTest, AMissingParameterRowIsWrittenAgain) {
    // With the table empty an update would match no row and lose the settings silently, so saving
    // has to insert one.
    execSQL(QStringLiteral("delete from jxc_xtcs"));
    SettingsDialog* w = window();
    w->saveValue();
    EXPECT_EQ(rowCount(QStringLiteral("jxc_xtcs")), 1);
    EXPECT_EQ(param("cs_barcode"), QStringLiteral("False"));
}

}  // namespace
}  // namespace jxc::test

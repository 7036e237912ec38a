// Type and region lists, search, copy, import and contact-log dialogs of the partners, offscreen.
#include "masterdata/MasterDataTestSupport.h"

#include "common/Kit.h"
#include "datalayer/Clock.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/PartnerDialogs.h"
#include "masterdata/PartnerWindows.h"
#include "engine/masterdata/ShopService.h"
#include "datalayer/ExcelWriter.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QMenu>
#include <QTableWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace jxc::test {
namespace {

// Drives the partner windows as a user would, through their buttons and fields, and then reads the
// result back from the database or the opener's widgets. The window pointers stay in use after a
// dialog closes: several tests press the opener's button again and go on with the pointer they got
// the first time.
class PartnerDialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The contact-log dialog opens on the current date, so the clock has to be pinned before a
        // window is built; ContactLogsAreAddedAndModified compares with this very day.
        Clock::setFixed(QDateTime(QDate(2026, 5, 2), QTime(9, 0)));
        registerMasterDataWindows();
    }
    // Looks a window up by its registered name without showing it. The contact-log test relies on
    // that: it loads a record into the dialog first and shows it afterwards.
    template <class T>
    T* window(const QString& name) {
        return WindowRegistry::windowAs<T>(name);
    }
    // Stores the partner through the engine and not by plain SQL, so the row has the number and
    // columns that a partner saved in the dialog gets. Returns that number.
    QString partner(PartnerKind kind, const QString& name, const QString& type = QString(), const QString& zone = QString(),
                    const QString& tele = QString()) {
        PartnerFields f;
        f.name = name;
        f.typeName = type;
        f.zoneName = zone;
        f.tele = tele;
        return addPartner(kind, f);
    }
};

// Follows one new type from the list window to the opener's box, to a saved supplier and to the
// delete guard. The steps build on each other, so their order matters.
TEST_F(PartnerDialogTest, TypeListRefillsTheOpeningDialogOnlyOnExit) {
    auto* list = openWindow<PartnerList>(QStringLiteral("TF_Ghsgl"));
    list->btn_Add->click();
    auto* add = window<PartnerEditor>(QStringLiteral("TF_Ghsgl_Add"));
    ASSERT_TRUE(add && add->isVisible());
    add->btnType->click();
    auto* types = window<PartnerListEntryWindow>(QStringLiteral("TF_Ghsgl_Type"));
    ASSERT_TRUE(types && types->isVisible());
    // The counts below start from these three types: 4 after the new one is saved, and 3 again
    // after one is deleted at the end.
    ASSERT_EQ(types->grid->rowCount(), 3);

    // A new type through the edit panel; an empty name is refused.
    types->btn_Add->click();
    EXPECT_TRUE(types->RzPanel_Operate->isVisibleTo(types));
    EXPECT_FALSE(types->btn_Add->isEnabled());
    // The name is still empty here. The refusal must leave the edit panel open, because the next
    // lines fill it in and press OK without pressing add again.
    types->btnOK->click();
    EXPECT_EQ(messages->lastText(), QStringLiteral("供货商类型名称必须填写！"));
    types->tname->setText(QStringLiteral("钢材类"));
    types->chkDefault->setChecked(true);
    types->btnOK->click();
    EXPECT_FALSE(types->RzPanel_Operate->isVisibleTo(types));
    // Saving a type as default has to take the mark from any other type, so exactly one marked row
    // may remain.
    EXPECT_EQ(getFieldValue(QStringLiteral("select count(*) from jxc_ghstype where gt_default<>0")), QStringLiteral("1"));
    saveScreenshot(types, "ghsgl_type");

    // Esc leaves the dialog's box alone; 退出 refills it and chooses the current row.
    types->close();
    // The box holds one entry more than there are types. It was filled when there were 3, so it
    // still counts 4 although the table now has 4 types; after 退出 it counts 5.
    EXPECT_EQ(add->comType->count(), 4);
    add->btnType->click();
    // 退出 hands over the current row, so the new type has to be made current first.
    ASSERT_TRUE(types->selectKey(QStringLiteral("gt_name"), QStringLiteral("钢材类")));
    types->btn_Exit->click();
    EXPECT_FALSE(types->isVisible());
    EXPECT_EQ(add->comType->count(), 5);
    EXPECT_EQ(add->comType->currentText(), QStringLiteral("钢材类"));
    // Saving a supplier with the new type also prepares the next step: from here on the type is in
    // use.
    add->tname->setText(QStringLiteral("甲"));
    add->btnOKClick();
    EXPECT_EQ(getFieldValue(QStringLiteral("select gt_name from jxc_ghsxx where ghs_name='甲'")), QStringLiteral("钢材类"));

    // A type in use is not deleted; a free one is after the question.
    add->btnType->click();
    ASSERT_TRUE(types->selectKey(QStringLiteral("gt_name"), QStringLiteral("钢材类")));
    types->runDelete();
    EXPECT_EQ(messages->lastText(), QStringLiteral("该类型供货商在使用，不能删除！"));
    ASSERT_TRUE(types->selectKey(QStringLiteral("gt_name"), QStringLiteral("C级供货商")));
    // The answer is queued before the call because runDelete asks its question while it runs. The
    // refused delete above needed none.
    messages->yes();
    types->runDelete();
    EXPECT_EQ(messages->messages().last().title, QStringLiteral("系统提示"));
    EXPECT_EQ(rowCount(QStringLiteral("jxc_ghstype")), 3);
}

// Regions are kept in one window, opened here from the customer side. A customer alone holds the
// region, and that must be enough to block the delete; the expected wording is the same one the
// engine test checks.
TEST_F(PartnerDialogTest, RegionInUseByASupplierOrACustomerCannotBeDeleted) {
    partner(PartnerKind::Customer, QStringLiteral("丙"), {}, QStringLiteral("其他区域"));
    auto* list = openWindow<PartnerList>(QStringLiteral("TF_Khgl"));
    list->btn_Add->click();
    auto* add = window<PartnerEditor>(QStringLiteral("TF_Khgl_Add"));
    add->btnZone->click();
    auto* zones = window<PartnerListEntryWindow>(QStringLiteral("TF_Zone"));
    ASSERT_TRUE(zones && zones->isVisible());
    ASSERT_TRUE(zones->selectKey(QStringLiteral("z_name"), QStringLiteral("其他区域")));
    zones->runDelete();
    EXPECT_EQ(messages->lastText(), QStringLiteral("该地区供货商在使用，不能删除！"));
    // Region names keep their punctuation.
    zones->btn_Add->click();
    // A name rule that strips or refuses punctuation would show here: the hyphen has to survive
    // saving, the lookup by name and the hand-over to the customer's box.
    zones->tname->setText(QStringLiteral("华东-1区"));
    zones->btnOK->click();
    ASSERT_TRUE(zones->selectKey(QStringLiteral("z_name"), QStringLiteral("华东-1区")));
    zones->btn_Exit->click();
    EXPECT_EQ(add->comZone->currentText(), QStringLiteral("华东-1区"));
    add->close();
}

TEST_F(PartnerDialogTest, AdvancedSearchAndQuickSearchFindHostileTextLiterally) {
    partner(PartnerKind::Supplier, QStringLiteral("百分之100%_公司"), {}, {}, QStringLiteral("0755-1"));
    partner(PartnerKind::Supplier, QStringLiteral("百分之1000公司"), {}, {}, QStringLiteral("0755-2"));
    partner(PartnerKind::Supplier, QStringLiteral("O'Brien--商行"), {}, {}, QStringLiteral("021"));
    auto* list = openWindow<PartnerList>(QStringLiteral("TF_Ghsgl"));
    // Three suppliers added above and the built-in one.
    ASSERT_EQ(list->grid->rowCount(), 4);
    list->btn_Find->click();
    auto* search = window<PartnerSearchDialog>(QStringLiteral("TF_Ghsgl_Search"));
    ASSERT_TRUE(search && search->isVisible());
    EXPECT_EQ(search->windowTitle(), QStringLiteral("供货商查找"));
    // Taken as LIKE wildcards, 0%_ would also match 百分之1000公司, which has a 0 with more text after
    // it. One row proves that both signs are escaped.
    search->tname->setText(QStringLiteral("0%_"));
    search->btnOKClick();
    ASSERT_EQ(list->grid->rowCount(), 1);
    EXPECT_EQ(list->grid->text(0, QStringLiteral("ghs_name")), QStringLiteral("百分之100%_公司"));
    saveScreenshot(search, "ghsgl_search");

    // Conditions are joined: name and telephone must both match.
    list->btn_Find->click();
    // The dialog is the same object as before, so it must drop the last search text on opening;
    // otherwise the old name would silently narrow the next search.
    EXPECT_TRUE(search->tname->text().isEmpty());
    search->tname->setText(QStringLiteral("O'Brien--"));
    // O'Brien--商行 has telephone 021, while 0755 belongs to the two other suppliers. Joined by
    // "and" nothing fits; joined by "or" at least these three rows would be listed.
    search->ttele->setText(QStringLiteral("0755"));
    search->btnOKClick();
    EXPECT_EQ(list->grid->rowCount(), 0);
    list->btn_Find->click();
    // With no field filled in there is no condition, and the whole list comes back.
    search->btnOKClick();
    EXPECT_EQ(list->grid->rowCount(), 4);

    // Pasted into the SQL text, the apostrophe would end the string and the dashes would start a
    // comment. One hit shows that the quick search keeps them as plain text.
    list->tkey->setText(QStringLiteral("O'Brien--"));
    list->search();
    ASSERT_EQ(list->grid->rowCount(), 1);
    list->showAll();
    EXPECT_EQ(list->grid->rowCount(), 4);
}

TEST_F(PartnerDialogTest, ForbidMenuItemShowsAndTogglesTheDisabledFlag) {
    const QString sn = partner(PartnerKind::Customer, QStringLiteral("丁"));
    auto* list = openWindow<PartnerList>(QStringLiteral("TF_Khgl"));
    ASSERT_TRUE(list->selectKey(QStringLiteral("kh_sn"), sn));
    // The menu is never popped up offscreen, so its signal is sent by hand; the tick of the item
    // is expected to match the current row after it.
    emit list->popupMenu->aboutToShow();
    EXPECT_TRUE(list->actForbid->isCheckable());
    EXPECT_FALSE(list->actForbid->isChecked());
    // trigger() acts like a click: on a checkable action it flips the tick and then runs the
    // command.
    list->actForbid->trigger();
    EXPECT_EQ(rowCount(QStringLiteral("jxc_khxx"), QStringLiteral("kh_sn=? and kh_forbid<>0"), {sn}), 1);
    // The disabled customer stays listed and can be enabled again.
    ASSERT_TRUE(list->selectKey(QStringLiteral("kh_sn"), sn));
    emit list->popupMenu->aboutToShow();
    EXPECT_TRUE(list->actForbid->isChecked());
    list->actForbid->trigger();
    EXPECT_EQ(rowCount(QStringLiteral("jxc_khxx"), QStringLiteral("kh_sn=? and kh_forbid<>0"), {sn}), 0);
}

// Copies a supplier through the dialog, then tries again by double-click to reach the refusal. The
// type name goes over as it is, even though it comes from the suppliers' list.
TEST_F(PartnerDialogTest, CopyMakesACustomerFromASupplierOnce) {
    partner(PartnerKind::Supplier, QStringLiteral("丁"), QStringLiteral("A级供货商"), QStringLiteral("地市区域"), QStringLiteral("123"));
    auto* list = openWindow<PartnerList>(QStringLiteral("TF_Khgl"));
    list->btn_Copy->click();
    auto* copy = window<PartnerCopyDialog>(QStringLiteral("TF_Khgl_Copy"));
    ASSERT_TRUE(copy && copy->isVisible());
    EXPECT_EQ(copy->windowTitle(), QStringLiteral("复制供货商信息到客户资料"));
    // Typing the key is enough to filter this grid; no search button is pressed.
    copy->tkey->setText(QStringLiteral("丁"));
    ASSERT_EQ(copy->grid->rowCount(), 1);
    copy->grid->setCurrentRow(0);
    saveScreenshot(copy, "khgl_copy");
    copy->btnOK->click();
    EXPECT_FALSE(copy->isVisible());
    EXPECT_EQ(list->grid->currentText(QStringLiteral("kh_name")), QStringLiteral("丁"));
    // In SQLite || gives NULL as soon as one part is NULL, so this one comparison also proves that
    // the balance and the counter hold 0 and are not left empty.
    EXPECT_EQ(getFieldValue(QStringLiteral("select kt_name||'|'||z_name||'|'||kh_tele||'|'||kh_lwje||'|'||kh_pl from jxc_khxx "
                                           "where kh_name='丁'")),
              QStringLiteral("A级供货商|地市区域|123|0|0"));
    EXPECT_EQ(rowCount(QStringLiteral("jxc_khfk")), 0);

    list->btn_Copy->click();
    copy->grid->setCurrentRow(0);
    // Stands for a double-click on the row. It ends in the same refusal as a second copy by button
    // would, and a refusal keeps the dialog open.
    copy->rowDoubleClicked();
    EXPECT_EQ(messages->lastText(), QStringLiteral("客户已经存在！"));
    EXPECT_TRUE(copy->isVisible());
    copy->close();
}

TEST_F(PartnerDialogTest, ImportWizardImportsSuppliersAndReportsTheCounts) {
    const QString path = home() + QStringLiteral("/供货商.xlsx");
    {
        ExcelWriter w(path);
        w.addSheet(QStringLiteral("供货商"));
        // Four data rows with three traps: a row without a name, a new type used twice, and a
        // second 甲 that collides with the first during the same import.
        const QList<QStringList> rows{{"供货商名称", "联系人", "供货商类型"}, {"甲", "李", "钢材类"}, {"", "空", ""},
                                      {"乙", "王", "钢材类"},                 {"甲", "重", ""}};
        // Empty strings are not written, so those cells are missing from the sheet, as in a
        // workbook where nobody typed there.
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                if (!rows[r][c].isEmpty()) w.writeText(r, c, rows[r][c]);
        ASSERT_TRUE(w.close());
    }
    auto* list = openWindow<PartnerList>(QStringLiteral("TF_Ghsgl"));
    list->btn_Import->click();
    auto* wizard = window<PartnerImportWizard>(QStringLiteral("TF_Ghsgl_Import"));
    ASSERT_TRUE(wizard && wizard->isVisible());
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("导入供货商信息"));
    wizard->btnStartClick();
    // No field is ticked or matched by hand: the titles in the first row are enough for the wizard
    // to map the columns.
    ASSERT_TRUE(wizard->openWorkbook(path));
    wizard->btnNext3Click();
    // The nameless row is dropped before the preview, so 4 data rows give 3. It therefore counts
    // neither as failed nor as cancelled in the totals below.
    EXPECT_EQ(wizard->previewRowCount(), 3);
    wizard->btnImportClick();
    EXPECT_EQ(messages->lastText(), QStringLiteral("导入完毕\r\n\r\n共3条记录\r\n\r\n成功导入2条\r\n\r\n失败1条\r\n\r\n取消导入0条"));
    // Preview row 2 is the second 甲; column 3 holds the status.
    EXPECT_EQ(wizard->previewText(2, 3), QStringLiteral("导入失败,供货商已经存在!"));
    saveScreenshot(wizard, "ghsgl_import");
    // 甲 and 乙 both bring the unknown type 钢材类. The first creates it and the second must find it
    // again.
    EXPECT_EQ(rowCount(QStringLiteral("jxc_ghstype"), QStringLiteral("gt_name='钢材类'")), 1);
    EXPECT_EQ(getFieldValue(QStringLiteral("select ghs_pl||'|'||ghs_lwje||'|'||ghs_lwje2 from jxc_ghsxx where ghs_name='乙'")),
              QStringLiteral("0|0|0"));
    EXPECT_EQ(list->grid->rowCount(), 3);  // the list shows the new suppliers
}

TEST_F(PartnerDialogTest, ContactLogsAreAddedAndModified) {
    StaffFields wang;
    wang.name = QStringLiteral("王");
    const QString wangSn = addStaff(wang);
    StaffFields li;
    li.name = QStringLiteral("李");
    const QString liSn = addStaff(li);
    const QString jia = partner(PartnerKind::Supplier, QStringLiteral("甲"));

    auto* add = window<ContactLogDialog>(QStringLiteral("TF_Ghslx_Add"));
    ASSERT_TRUE(add);
    // An id of -1 starts a new record for the given partner. This comes before showModal, so that
    // the dialog already knows its record when it appears.
    add->editRecord(jia, -1);
    WindowRegistry::showModal(QStringLiteral("TF_Ghslx_Add"));
    EXPECT_EQ(add->windowTitle(), QStringLiteral("供货商联系记录"));
    EXPECT_EQ(add->tdate->date(), QDate(2026, 5, 2));
    EXPECT_EQ(add->comUser->currentText(), QStringLiteral("王"));
    // Blanks alone count as no content.
    add->tnote->setPlainText(QStringLiteral("   "));
    add->btnOKClick();
    EXPECT_EQ(messages->lastText(), QStringLiteral("联系内容必须填写！"));
    add->tnote->setPlainText(QStringLiteral("询价 'A'--"));
    saveScreenshot(add, "ghslx_add");
    add->btnOKClick();
    EXPECT_FALSE(add->isVisible());
    // The columns are read by position below, so their order in this select matters.
    const Rows r = openSelect(QStringLiteral("select id,lx_rq,lx_note,u_sn,ghs_sn from jxc_ghslx"));
    ASSERT_EQ(r.count(), 1);
    EXPECT_EQ(r.text(0, 1) + "|" + r.text(0, 2) + "|" + r.text(0, 3) + "|" + r.text(0, 4),
              "2026-05-02|询价 'A'--|" + wangSn + "|" + jia);

    auto* modi = window<ContactLogDialog>(QStringLiteral("TF_Ghslx_Modi"));
    // For an existing record the id is enough and the partner number is passed empty. The last
    // check makes sure that saving does not write that empty number over the supplier.
    modi->editRecord(QString(), r.value(0, 0).toInt());
    WindowRegistry::showModal(QStringLiteral("TF_Ghslx_Modi"));
    EXPECT_EQ(modi->comUser->currentText(), QStringLiteral("王"));
    EXPECT_EQ(modi->tnote->toPlainText(), QStringLiteral("询价 'A'--"));
    modi->comUser->setCurrentIndex(modi->comUser->findText(QStringLiteral("李")));
    modi->btnOKClick();
    // Only the staff member has changed; the supplier is still the one the record was made for.
    EXPECT_EQ(getFieldValue(QStringLiteral("select u_sn||'|'||ghs_sn from jxc_ghslx")), liSn + "|" + jia);
}

}  // namespace
}  // namespace jxc::test

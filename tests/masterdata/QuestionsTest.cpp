// Every question the master-data windows ask, with the button Enter presses: 否 wherever 是
// deletes, 是 where it only confirms a save.
#include "masterdata/MasterDataTestSupport.h"

#include "datalayer/Clock.h"
#include "datalayer/LoginState.h"
#include "engine/masterdata/GoodsService.h"
#include "masterdata/ListEntries.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/PartnerDialogs.h"
#include "engine/masterdata/PartnerService.h"
#include "masterdata/PartnerWindows.h"
#include "engine/masterdata/ShopService.h"
#include "masterdata/ShopWindows.h"
#include "masterdata/ReminderWindow.h"
#include "masterdata/GoodsWindow.h"
#include "masterdata/GoodsDialogs.h"
#include "masterdata/StaffWindows.h"
#include "masterdata/SalespersonWindow.h"
#include "ui/GoodsClassTree.h"
#include "ui/Grid.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

namespace jxc::test {
namespace {

using msg::Answer;

// Runs one parameterised check over the confirmation questions of the master-data windows. cases()
// builds a table whose entries hold a test name, the expected text, the expected default button, a
// step that brings a window to the point of asking and a step that makes it ask; expectQuestion
// does the comparing. The table is complete before SetUp of any test has run, so windows and rows
// are touched only inside the steps, which are lambdas run later on the fixture's fresh data.
// Windows are found again by class name in the second step rather than passed over from the first.
class MasterDataQuestions : public WindowTest, public ::testing::WithParamInterface<QuestionCase> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 0)));
        registerMasterDataWindows();
        // Several cases select rows by fixed keys, such as goods 10000002 or staff 100002, without
        // inserting them, so those rows have to exist before the first step runs.
        buildSampleShop();
        // The id 9 is what the goods cases pass to selectCid: two go on to delete this class, the
        // third gives it to a new goods entry.
        addClassRow(9, 1, QStringLiteral("1009"), QStringLiteral("空类别"));
    }
};

// The lookup happens at the moment of the call, so a step gets the window as it is then. The
// callers here use the result without a null check, which makes T and the class name a pair that
// must match.
template <class T>
T* window(const QString& className) {
    return WindowRegistry::windowAs<T>(className);
}

// A list window opened on the row whose `column` is `key`.
template <class T>
void openOnRow(const QString& className, const QString& column, const QString& key) {
    // An ASSERT leaves only this function, not the step that called it; the class name and key in
    // the message tell which selection failed.
    auto* w = openWindow<T>(className);
    ASSERT_TRUE(w->selectKey(column, key)) << className.toStdString() << " " << key.toStdString();
}

// The returned closure outlives the call, hence the class name is captured by value.
template <class T>
std::function<void()> deleteIn(const QString& className) {
    return [className] { window<T>(className)->runDelete(); };
}

// addRecord on the goods window is what brings up the add dialog; the dialog itself is then
// fetched from the registry.
GoodsAddDialog* goodsAddDialog() {
    openWindow<GoodsWindow>(QStringLiteral("TF_Spxxgl"))->addRecord();
    return window<GoodsAddDialog>(QStringLiteral("TF_Spxxgl_Add"));
}

std::vector<QuestionCase> cases() {
    // The cases with steps of their own are listed here. The families of similar windows are
    // appended by the loops below, so a new kind there costs one entry in an array.
    std::vector<QuestionCase> c = {
        {"Spxxgl_DeleteGoods", QStringLiteral("您确定要删除该商品信息吗！"), Answer::No,
         [] {
             ASSERT_TRUE(openWindow<GoodsWindow>(QStringLiteral("TF_Spxxgl"))->selectGoods(QStringLiteral("10000002")));
         },
         deleteIn<GoodsWindow>(QStringLiteral("TF_Spxxgl"))},
        {"Spxxgl_DeleteClass", QStringLiteral("您确定要删除当前类别吗?"), Answer::No,
         [] { ASSERT_TRUE(openWindow<GoodsWindow>(QStringLiteral("TF_Spxxgl"))->DBTreeView->selectCid(9)); },
         [] { window<GoodsWindow>(QStringLiteral("TF_Spxxgl"))->deleteClass(); }},
        {"SpxxglAdd_DeleteClassInThePanel", QStringLiteral("您确定要删除当前类别吗?"), Answer::No,
         [] {
             // The class panel is opened first, then class 9 is selected in its tree. The asking
             // step triggers the action at index 2 of classMenu, so reordering that menu breaks
             // this case.
             GoodsAddDialog* d = goodsAddDialog();
             d->btnClass->click();
             ASSERT_TRUE(d->classTree->selectCid(9));
         },
         [] { window<GoodsAddDialog>(QStringLiteral("TF_Spxxgl_Add"))->classMenu->actions().at(2)->trigger(); }},
        {"SpxxglAdd_OpeningStockWithoutPrice", goodsText::kOpeningPriceQuestion, Answer::Yes,
         [] {
             login().cs_spbh = QStringLiteral("1");
             GoodsAddDialog* d = goodsAddDialog();
             d->btnClass->click();
             ASSERT_TRUE(d->classTree->selectCid(9));
             d->takeClass();
             d->g_name->setText(QStringLiteral("无线鼠标"));
             d->ComDw->setCurrentIndex(d->ComDw->findText(QStringLiteral("台")));
             // A stock of 2 is entered while the price is left untouched; saving then has to ask,
             // and Enter accepts because nothing is deleted.
             d->g_kc->setValue(2);
         },
         [] { window<GoodsAddDialog>(QStringLiteral("TF_Spxxgl_Add"))->btnSaveClick(); }},
        {"Ywygl_DeleteJournal", journalText::kDeleteQuestion, Answer::No,
         [] {
             // The journal row belongs to staff 100002 and is inserted before the window opens, so
             // that the tab finds it when it loads.
             execSQL(QStringLiteral(
                 "insert into jxc_ywyrz (rz_rq,rz_note,u_sn) values ('2026-05-20','拜访客户','100002')"));
             auto* desk = openWindow<SalespersonWindow>(QStringLiteral("TF_Ywygl"));
             desk->cxPage->setCurrentIndex(1);  // the journal tab loads the person's journal
             // Exactly one row proves that row 0, picked next, is the one inserted above.
             ASSERT_EQ(desk->journalGrid->rowCount(), 1);
             desk->journalGrid->setCurrentRow(0);
         },
         [] { window<SalespersonWindow>(QStringLiteral("TF_Ywygl"))->btnDele->click(); }},
        {"Sjtxgl_DeleteReminder", reminderText::kDeleteQuestion, Answer::No,
         [] {
             execSQL(
                 QStringLiteral("insert into jxc_tx (tx_dx,tx_fs,tx_sj,tx_note,tx_tjsj,a_name,tx_lb,g_sn) "
                                "values ('-1',1,'程序启动时','检查保修','2026-05-20','admin',0,'10000001')"));
             auto* centre = openWindow<ReminderWindow>(QStringLiteral("TF_Sjtxgl"));
             centre->cxPage->setCurrentIndex(1);
             // The search fills the grid, so it has to come after the insert and before the row is
             // counted and picked.
             centre->searchReminders();
             ASSERT_EQ(centre->reminderGrid->rowCount(), 1);
             centre->reminderGrid->setCurrentRow(0);
         },
         [] { window<ReminderWindow>(QStringLiteral("TF_Sjtxgl"))->btn_Dele->click(); }},
        {"User_DeleteStaff", staffText::kDeleteQuestion, Answer::No,
         [] { openOnRow<StaffList>(QStringLiteral("TF_User"), QStringLiteral("u_sn"), QStringLiteral("100002")); },
         deleteIn<StaffList>(QStringLiteral("TF_User"))},
        {"Ckgl_DeleteWarehouse", warehouseText::kDeleteQuestion, Answer::No,
         [] { openOnRow<WarehouseList>(QStringLiteral("TF_Ckgl"), QStringLiteral("ck_sn"), QStringLiteral("100002")); },
         deleteIn<WarehouseList>(QStringLiteral("TF_Ckgl"))},
        {"Yhzh_DeleteAccount", accountText::kDeleteQuestion, Answer::No,
         [] { openOnRow<BankAccountWindow>(QStringLiteral("TF_Yhzh"), QStringLiteral("yh_name"), QStringLiteral("工行帐号")); },
         deleteIn<BankAccountWindow>(QStringLiteral("TF_Yhzh"))},
        {"Fkfs_DeletePaymentMethod", paymentText::kDeleteQuestion, Answer::No,
         [] { openOnRow<PaymentMethodList>(QStringLiteral("TF_Fkfs"), QStringLiteral("fk_name"), QStringLiteral("银行转帐")); },
         deleteIn<PaymentMethodList>(QStringLiteral("TF_Fkfs"))},
        {"Djbz_DeleteRemark", remarkText::kDeleteQuestion, Answer::No,
         [] {
             const QString sn = addRemark(QStringLiteral("货到付款"));
             openOnRow<DocumentRemarkList>(QStringLiteral("TF_Djbz"), QStringLiteral("dj_sn"), sn);
         },
         deleteIn<DocumentRemarkList>(QStringLiteral("TF_Djbz"))},
    };
    // Both partner kinds share one case body; table, columns and question text come from
    // partnerInfo. The loop variables are captured by value because the steps run long after the
    // loop has ended.
    for (PartnerKind kind : {PartnerKind::Customer, PartnerKind::Supplier}) {
        const QString list = partnerListClass(kind);
        c.push_back({kind == PartnerKind::Customer ? "Khgl_DeleteCustomer" : "Ghsgl_DeleteSupplier",
                     partnerInfo(kind).deleteQuestion, Answer::No,
                     [kind, list] {
                         // A partner no goods or document names.
                         const PartnerInfo& p = partnerInfo(kind);
                         // The placeholders take the table and six column names of the kind, so
                         // one statement serves customers and suppliers. The last three columns
                         // are set to 0.
                         execSQL(
                             QStringLiteral("insert into %1 (%2,%3,%4,%5,%6,%7) values ('100009','新伙伴','xhb',0,0,0)")
                                 .arg(p.table, p.sn(), p.col("name"), p.col("jm"), p.col("lwje"), p.col("default"),
                                      p.col("forbid")));
                         openOnRow<PartnerList>(list, p.sn(), QStringLiteral("100009"));
                     },
                     deleteIn<PartnerList>(list)});
    }
    // The second member becomes the test's name, so it has to be unique among the cases.
    const std::pair<PartnerListKind, const char*> partnerLists[] = {{PartnerListKind::CustomerType, "KhglType_Delete"},
                                                                    {PartnerListKind::SupplierType, "GhsglType_Delete"},
                                                                    {PartnerListKind::Zone, "Zone_Delete"}};
    for (const auto& [kind, name] : partnerLists) {
        const QString list = partnerListEntryClass(kind);
        c.push_back({name, partnerListInfo(kind).deleteQuestion, Answer::No,
                     [kind, list] {
                         // The entry is created inside the step, not while the table is built,
                         // because the test's database is ready only by then. The number returned
                         // is the key of the row to open on.
                         const QString sn = addPartnerListEntry(kind, QStringLiteral("临时"), false);
                         openOnRow<PartnerListEntryWindow>(list, partnerListInfo(kind).snColumn, sn);
                     },
                     deleteIn<PartnerListEntryWindow>(list)});
    }
    // Units, colours and models share one window type; the family supplies class name, question
    // and code column.
    const std::pair<ListFamily, const char*> families[] = {
        {ListFamily::Unit, "Dwgl_Delete"}, {ListFamily::Colour, "Color_Delete"}, {ListFamily::Model, "Ggxh_Delete"}};
    for (const auto& [family, name] : families) {
        const QString list = listEntryWindowClass(family);
        c.push_back({name, listFamily(family).deleteQuestion, Answer::No,
                     [family, list] {
                         // The code comes from the add itself, so the case relies on no particular
                         // numbering.
                         const QString code = addListEntry(family, QStringLiteral("临时"));
                         openOnRow<ListEntryWindow>(list, listFamily(family).codeColumn, code);
                     },
                     deleteIn<ListEntryWindow>(list)});
    }
    return c;
}

// The same body serves each entry; the fixture's message recorder is handed over so the question
// can be compared with the entry.
TEST_P(MasterDataQuestions, AskWithTheRightDefault) { expectQuestion(GetParam(), *messages); }

// ValuesIn copies the vector, so the temporary returned by cases() may go away.
INSTANTIATE_TEST_SUITE_P(Windows, MasterDataQuestions, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<QuestionCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // wants each name once; a case name with a space or a repeat stops
                             // the run.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace jxc::test

// Customer, supplier, staff and warehouse windows and the handler picker, driven offscreen.
#include "masterdata/MasterDataTestSupport.h"

#include "common/Kit.h"
#include "datalayer/Clock.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/PartnerDialogs.h"
#include "masterdata/PartnerWindows.h"
#include "masterdata/StaffWindows.h"
#include "ui/DisplayFormat.h"
#include "ui/MessageService.h"
#include "ui/Openers.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace jxc::test {
namespace {

// Drives the supplier, customer, staff and warehouse lists and the handler picker through their
// widgets, then checks the outcome in the grids, the recorded messages and the database. A test
// typically opens a list by its registered name, triggers an action on it, fetches the dialog that
// appeared by its own name, fills it in and confirms it. The message recorder is shared by the
// steps of a test, so some steps clear it first, and an answer to a question has to be given
// before the call that asks it. The registered windows and the fixed clock come from SetUp, which
// runs before each test.
class PartnerStaffWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Fixed because saved rows can depend on the current date: the warehouse test expects the
        // month 2026-05 in the row written beside a new warehouse.
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(9, 0)));
        registerMasterDataWindows();
    }
    // Looks a window up by name and does not open it, so the tests check the result for null, and
    // mostly for visibility as well, before relying on it.
    template <class T>
    T* window(const QString& name) {
        return WindowRegistry::windowAs<T>(name);
    }
};

// The opening payable changes sign on its way to the tables: 1000 typed in the dialog is shown as
// 1000 in the list but stored as -1000, both in the supplier row and in the payment table.
TEST_F(PartnerStaffWindowTest, SupplierAddedWithOpeningPayableIsLockedInTheModifyDialog) {
    auto* list = openWindow<PartnerList>(QStringLiteral("TF_Ghsgl"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("供货商信息"));
    list->btn_Add->click();
    auto* add = window<PartnerEditor>(QStringLiteral("TF_Ghsgl_Add"));
    ASSERT_TRUE(add && add->isVisible());
    // Confirming with an empty name must stop at the message; the same dialog is then filled in
    // and confirmed again.
    add->btnOKClick();
    EXPECT_EQ(messages->lastText(), QStringLiteral("供货商名称必须填写！"));
    add->tname->setText(QStringLiteral("甲"));
    add->tlwje->setValue(1000);
    add->btnOKClick();
    EXPECT_FALSE(add->isVisible());
    // After the save the list stands on the new supplier. It gets 100002 because 100001 is already
    // there.
    EXPECT_EQ(list->currentSn(), QStringLiteral("100002"));
    EXPECT_EQ(list->grid->currentText(QStringLiteral("ghs_lwje2")), QStringLiteral("1000"));
    EXPECT_EQ(getFieldValue(QStringLiteral("select gf_fkje from jxc_ghsfk where ghs_sn='100002'")), QStringLiteral("-1000"));

    // A second supplier of the same name is refused and the dialog keeps its input.
    list->btn_Add->click();
    // The pointer from the first opening still serves, since the add dialog is the same object
    // each time it is opened.
    add->tname->setText(QStringLiteral("甲"));
    // Cleared so that the text checked next can only come from this attempt.
    messages->clear();
    add->btnOKClick();
    EXPECT_EQ(messages->lastText(), QStringLiteral("供货商已经存在！"));
    EXPECT_TRUE(add->isVisible());
    add->close();

    ASSERT_TRUE(list->selectKey(QStringLiteral("ghs_sn"), QStringLiteral("100002")));
    list->runModify();
    auto* modi = window<PartnerEditor>(QStringLiteral("TF_Ghsgl_Modi"));
    ASSERT_TRUE(modi && modi->isVisible());
    EXPECT_EQ(modi->tname->text(), QStringLiteral("甲"));
    EXPECT_EQ(modi->tlwje->value(), 1000);
    // Name and opening payable are fixed once the supplier exists; the telephone below stands for
    // the fields that can still be edited.
    EXPECT_FALSE(modi->tname->isEnabled());
    EXPECT_FALSE(modi->tlwje->isEnabled());
    modi->ttele->setText(QStringLiteral("123"));
    modi->btnOKClick();
    // One query covers both columns: the telephone has changed and the balance is still -1000, so
    // saving a modification neither flips the sign again nor resets the amount.
    EXPECT_EQ(getFieldValue(QStringLiteral("select ghs_tele||'|'||ghs_lwje from jxc_ghsxx where ghs_sn='100002'")),
              QStringLiteral("123|-1000"));
}

// The supplier list writes nothing as it opens: another program's write (a till posting, an import)
// does not keep it from showing what the shop owes each supplier, as the postings left the balances.
TEST_F(PartnerStaffWindowTest, SupplierListOpensWhileAnotherProgramWrites) {
    // The stored ghs_lwje2 is 0 or null here and disagrees with ghs_lwje on purpose. The list has
    // to show the negated ghs_lwje instead: -1250.5 gives 1250.5, 300 gives -300, and null stays
    // blank.
    execSQL(
        QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lwje,ghs_default,ghs_pl,ghs_forbid,"
                       "ghs_lwje2) values ('100002','甲','J',-1250.5,0,0,0,0),('100003','乙','Y',300,0,0,0,0),"
                       "('100004','丙','B',null,0,0,0,null)"));
    // With the lock held below, a write by the application would wait for this timeout; 100 ms
    // makes it fail quickly instead of stalling the test.
    QSqlQuery(Db::database()).exec(QStringLiteral("pragma busy_timeout=100"));
    {
        // The handle lives in its own block because removeDatabase needs every copy of the
        // connection to be gone first.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-program"));
        other.setDatabaseName(Db::databasePath());
        ASSERT_TRUE(other.open());
        // An immediate transaction takes SQLite's write lock at once, without writing anything,
        // while other connections can still read.
        ASSERT_TRUE(QSqlQuery(other).exec(QStringLiteral("begin immediate")));
        auto* list = openWindow<PartnerList>(QStringLiteral("TF_Ghsgl"));
        ASSERT_TRUE(list);
        // An empty last text means that opening the list reported no problem.
        EXPECT_EQ(messages->lastText(), QString());
        // Three inserted suppliers plus 100001, which was there before.
        ASSERT_EQ(list->grid->rowCount(), 4);
        const char* const shown[][2] = {{"100001", "0"}, {"100002", "1250.5"}, {"100003", "-300"}, {"100004", ""}};
        for (int row = 0; row < 4; ++row) {
            EXPECT_EQ(list->grid->text(row, QStringLiteral("ghs_sn")), QString::fromUtf8(shown[row][0]));
            EXPECT_EQ(list->grid->text(row, QStringLiteral("ghs_lwje2")), QString::fromUtf8(shown[row][1]));
        }
        list->close();
        QSqlQuery(other).exec(QStringLiteral("rollback"));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other-program"));
    // Gives the application's connection a wait of 10 seconds again.
    QSqlQuery(Db::database()).exec(QStringLiteral("pragma busy_timeout=10000"));
}

TEST_F(PartnerStaffWindowTest, BuiltInCustomerCannotBeDeletedAndOthersAreAskedFirst) {
    auto* list = openWindow<PartnerList>(QStringLiteral("TF_Khgl"));
    ASSERT_TRUE(list->selectKey(QStringLiteral("kh_sn"), QStringLiteral("100001")));
    list->runDelete();
    // The refusal comes without any answer having been prepared.
    EXPECT_EQ(messages->lastText(), QStringLiteral("该客户为系统内置客户，不能删除！"));
    PartnerFields f;
    f.name = QStringLiteral("丙");
    const QString sn = addPartner(PartnerKind::Customer, f);
    list->reload();
    ASSERT_TRUE(list->selectKey(QStringLiteral("kh_sn"), sn));
    // The answer has to be set before runDelete, because the question is asked inside that call.
    messages->yes();
    list->runDelete();
    // The question is still the last text, so no refusal or error followed the yes.
    EXPECT_EQ(messages->lastText(), QStringLiteral("您确定要删除当前客户吗！"));
    EXPECT_EQ(getFieldValue(QStringLiteral("select count(*) from jxc_khxx where kh_sn=?"), {sn}), QStringLiteral("0"));
}

TEST_F(PartnerStaffWindowTest, StaffListShowsCommissionAsPercentAndRefusesDuplicates) {
    auto* list = openWindow<StaffList>(QStringLiteral("TF_User"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->grid->rowCount(), 0);  // the unnamed default row is not listed
    list->btn_Add->click();
    auto* add = window<StaffEditor>(QStringLiteral("TF_User_Add"));
    ASSERT_TRUE(add && add->isVisible());
    // A new staff member starts with all three duties ticked.
    EXPECT_TRUE(add->chkCg->isChecked() && add->chkXs->isChecked() && add->chkKc->isChecked());
    add->tname->setText(QStringLiteral("王五"));
    add->ttc->setValue(5);
    add->btnOKClick();
    EXPECT_EQ(list->grid->rowCount(), 1);
    EXPECT_EQ(getFieldValue(QStringLiteral("select u_tc from jxc_user where u_name='王五'")), QStringLiteral("5"));
    // The commission is held as the percent figure itself: 5 is stored as 5 and formatted as
    // 5.00%, so this format adds the sign without multiplying by 100.
    EXPECT_EQ(formatFloat(list->grid->value(0, QStringLiteral("u_tc")).toDouble(), QStringLiteral("0.00%")), QStringLiteral("5.00%"));

    list->btn_Add->click();
    add->tname->setText(QStringLiteral("王五"));
    add->btnOKClick();
    EXPECT_EQ(messages->lastText(), QStringLiteral("员工姓名不能重复！"));
    add->close();

    // Modify keeps its own name; a staff member of a sale cannot be deleted.
    list->grid->setCurrentRow(0);
    list->runModify();
    auto* modi = window<StaffEditor>(QStringLiteral("TF_User_Modi"));
    ASSERT_TRUE(modi && modi->isVisible());
    EXPECT_EQ(modi->tname->text(), QStringLiteral("王五"));
    // Saving unchanged must pass the duplicate check against the member's own row. The recorder is
    // emptied first so that any message at all fails the test.
    messages->clear();
    modi->btnOKClick();
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->lastText().toStdString();
    // A sale row that carries the member's u_sn is enough to count as business done.
    execSQL(QStringLiteral("insert into jxc_lsxsd (gl_djh,u_sn) select 'X1',u_sn from jxc_user where u_name='王五'"));
    list->grid->setCurrentRow(0);
    list->runDelete();
    EXPECT_EQ(messages->lastText(), QStringLiteral("该员工已发生过业务，不能删除！"));
}

TEST_F(PartnerStaffWindowTest, PickerRefillsTheHandlerBoxWithTheAddNewEntryLast) {
    StaffFields buyer;
    buyer.name = QStringLiteral("采购员");
    // Only the sales duty is taken away, which keeps this person out of a box filled for sales but
    // not out of the picker.
    buyer.xs = false;
    addStaff(buyer);
    StaffFields seller;
    seller.name = QStringLiteral("销售员");
    addStaff(seller);
    QComboBox box;
    fillHandlerBox(&box, StaffDuty::Sales);
    // One seller plus the closing entry for adding a handler; the buyer is left out.
    EXPECT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(1), QStringLiteral("新增经办人....."));

    auto* picker = window<HandlerPicker>(QStringLiteral("TF_User2"));
    ASSERT_TRUE(picker);
    // The call returns while the picker is still waiting for a choice, so the test can select a
    // row and confirm afterwards.
    ASSERT_TRUE(open::pickHandler(&box, StaffDuty::Sales));
    // The picker lists both people whatever their duty; the duty is checked only on confirming.
    ASSERT_EQ(picker->grid->rowCount(), 2);
    // A person without the sales duty leaves the box with nothing selected, and the user is told.
    picker->grid->setCurrentRow(0);
    picker->confirm();
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(messages->lastText(), QStringLiteral("员工“采购员”没有销售管理的业务权限，不能选为经办人！"));
    ASSERT_TRUE(open::pickHandler(&box, StaffDuty::Sales));
    picker->grid->setCurrentRow(1);
    // The second choice goes through the button, where the first called confirm directly. The box
    // is refilled, and the entry for adding a handler must still be last.
    picker->btnOk->click();
    EXPECT_EQ(box.currentText(), QStringLiteral("销售员"));
    EXPECT_EQ(box.itemText(box.count() - 1), QStringLiteral("新增经办人....."));
}

TEST_F(PartnerStaffWindowTest, WarehouseListAddsWithMonthRowAndAsksBeforeRefusing) {
    auto* list = openWindow<WarehouseList>(QStringLiteral("TF_Ckgl"));
    ASSERT_TRUE(list);
    list->btn_Add->click();
    auto* add = window<WarehouseEditor>(QStringLiteral("TF_Ckgl_Add"));
    ASSERT_TRUE(add && add->isVisible());
    add->btnOKClick();
    EXPECT_EQ(messages->lastText(), QStringLiteral("仓库名称必须填写！"));
    add->tname->setText(QStringLiteral("三号仓库"));
    add->btnOKClick();
    EXPECT_EQ(list->grid->text(0, QStringLiteral("ck_name")), QStringLiteral("三号仓库"));  // newest first
    // Adding a warehouse also writes a row for the current month, taken from the fixed clock.
    EXPECT_EQ(getFieldValue(QStringLiteral("select js_rq from jxc_kcjs where ck_sn='100003'")), QStringLiteral("2026-05"));

    ASSERT_TRUE(list->selectKey(QStringLiteral("ck_sn"), QStringLiteral("100001")));
    messages->yes();
    list->runDelete();
    // The recorder was never cleared, so this is the full sequence of the test: the successful add
    // said nothing, and the built-in warehouse is refused only after the user has said yes.
    EXPECT_EQ(messages->texts(), (QStringList{"仓库名称必须填写！", "您确定要删除该仓库信息吗！", "该该仓库为系统内置仓库，不能删除！"}));
}

// The two search dialogs filter their lists with bound conditions: staff show when any filled
// text matches, warehouses when every filled text does; 全部 brings all rows back.
TEST_F(PartnerStaffWindowTest, StaffAndWarehouseSearchDialogsFilterTheirLists) {
    // The first entry names std::tuple so that the element type can be deduced; the others convert
    // to it.
    for (const auto& [name, duty, tele] : {std::tuple{"张三", "店长", "0755-1"}, {"李四", "收银%_", "021"}, {"王五", "装机", "0755-2"}}) {
        StaffFields f;
        f.name = QString::fromUtf8(name);
        f.duty = QString::fromUtf8(duty);
        f.tele = QString::fromUtf8(tele);
        addStaff(f);
    }
    auto* staff = openWindow<StaffList>(QStringLiteral("TF_User"));
    ASSERT_TRUE(staff && staff->btn_Find);
    // Three search texts and the names expected, in grid order. An empty text must add no
    // condition: since staff match on any text, an empty one would otherwise let every row
    // through.
    struct Case {
        const char* name;
        const char* duty;
        const char* tele;
        QStringList shown;
    };
    const Case staffCases[] = {
        {"张", "", "", {"张三"}},
        {"", "%_", "", {"李四"}},            // wildcards are taken literally
        {"张", "", "0755-2", {"张三", "王五"}},  // any filled text
        {"", "", "", {"张三", "李四", "王五"}},
    };
    for (const Case& c : staffCases) {
        staff->btn_Find->click();
        auto* search = window<StaffSearchDialog>(QStringLiteral("TF_User_Search"));
        ASSERT_TRUE(search && search->isVisible());
        EXPECT_EQ(search->windowTitle(), QStringLiteral("员工查询"));
        EXPECT_TRUE(search->tname->text().isEmpty());  // each opening starts empty
        search->tname->setText(QString::fromUtf8(c.name));
        search->tduty->setText(QString::fromUtf8(c.duty));
        search->ttele->setText(QString::fromUtf8(c.tele));
        saveScreenshot(search, QStringLiteral("user_search"));
        EXPECT_TRUE(search->btnOKClick());
        EXPECT_FALSE(search->isVisible());
        QStringList shown;
        for (int r = 0; r < staff->grid->rowCount(); ++r) shown << staff->grid->text(r, QStringLiteral("u_name"));
        // Compares order as well as content; the rows come in the order the staff were added.
        EXPECT_EQ(shown, c.shown) << c.name << c.duty << c.tele;
    }
    staff->btn_Find->click();
    window<StaffSearchDialog>(QStringLiteral("TF_User_Search"))->tname->setText(QStringLiteral("李"));
    window<StaffSearchDialog>(QStringLiteral("TF_User_Search"))->btnOKClick();
    // Narrowed to one row first, so that the return to three shows 全部 at work.
    ASSERT_EQ(staff->grid->rowCount(), 1);
    staff->btn_All->click();
    EXPECT_EQ(staff->grid->rowCount(), 3);

    WarehouseFields w;
    w.name = QStringLiteral("门店仓");
    w.fzr = QStringLiteral("张三");
    w.tele = QStringLiteral("0755-1");
    addWarehouse(w);
    // The same fields are reused, so both warehouses share the keeper and differ in name and
    // telephone.
    w.name = QStringLiteral("门店二仓");
    w.tele = QStringLiteral("021");
    addWarehouse(w);
    auto* stores = openWindow<WarehouseList>(QStringLiteral("TF_Ckgl"));
    ASSERT_TRUE(stores && stores->btn_Find);
    // Counted before any search, as the list also holds warehouses this test did not add.
    const int all = stores->grid->rowCount();
    stores->btn_Find->click();
    auto* find = window<WarehouseSearchDialog>(QStringLiteral("TF_Ckgl_Search"));
    ASSERT_TRUE(find && find->isVisible());
    EXPECT_EQ(find->btnOK->text(), QStringLiteral("查询(F5)"));
    find->tname->setText(QStringLiteral("门店"));
    // 门店 fits both new warehouses and 0755 only the first, so requiring both leaves one row.
    find->ttele->setText(QStringLiteral("0755"));
    saveScreenshot(find, QStringLiteral("ckgl_search"));
    find->btnOKClick();
    ASSERT_EQ(stores->grid->rowCount(), 1);  // every filled text
    EXPECT_EQ(stores->grid->text(0, QStringLiteral("ck_name")), QStringLiteral("门店仓"));
    stores->btn_Find->click();
    EXPECT_EQ(find->tname->text(), QStringLiteral("门店"));  // keeps the last search
    // With the telephone empty, only the kept name 门店 filters, and both new warehouses return.
    find->ttele->clear();
    find->btnOKClick();
    EXPECT_EQ(stores->grid->rowCount(), 2);
    // Bound as a value, the quote and dashes are ordinary characters that no warehouse name
    // contains, so nothing is found.
    find->tname->setText(QStringLiteral("' or 1=1 --"));
    find->btnOKClick();
    EXPECT_EQ(stores->grid->rowCount(), 0);
    stores->showAll();
    EXPECT_EQ(stores->grid->rowCount(), all);
}

// A list searched with the quick search box and F2 shows every row again after 全部, with the box
// emptied, and the advanced search after a quick search shows all it finds: the text the box no
// longer holds filters nothing.
TEST_F(PartnerStaffWindowTest, ShowAllAndTheAdvancedSearchDropTheQuickSearch) {
    // Chosen so that the two searches differ: 周工 finds one row and 周 finds two. A quick search
    // left in force would hold the advanced result at one.
    const QStringList names{QStringLiteral("周工"), QStringLiteral("周明"), QStringLiteral("李娜")};
    for (const QString& name : names) {
        StaffFields staff;
        staff.name = name;
        addStaff(staff);
        for (const PartnerKind kind : {PartnerKind::Customer, PartnerKind::Supplier}) {
            PartnerFields partner;
            partner.name = name + QStringLiteral("商行");
            addPartner(kind, partner);
        }
        WarehouseFields store;
        store.name = name + QStringLiteral("仓");
        addWarehouse(store);
    }
    // The advanced search is the list's filterBy, as its dialog calls it (the dialogs' own test is above).
    const std::pair<const char*, bool> cases[] = {
        {"TF_User", true}, {"TF_Khgl", true}, {"TF_Ghsgl", true}, {"TF_Ckgl", false}};
    for (const auto& [name, hasShowAll] : cases) {
        SCOPED_TRACE(name);
        auto* list = openWindow<ListWindow>(QString::fromLatin1(name));
        ASSERT_TRUE(list && list->tkey);
        const int all = list->grid->rowCount();
        ASSERT_GE(all, 3);
        // A failed ASSERT inside the lambda returns from the lambda only, and the loop carries on
        // with the next step.
        const auto quickSearch = [&] {
            list->tkey->setText(QStringLiteral("周工"));
            QTest::keyClick(list->tkey, Qt::Key_F2);
            ASSERT_EQ(list->grid->rowCount(), 1);
        };
        quickSearch();
        list->filterBy({QStringLiteral("周")});
        EXPECT_TRUE(list->tkey->text().isEmpty());
        EXPECT_EQ(list->grid->rowCount(), 2);

        if (!hasShowAll) continue;
        // Filters down to one row again, so that 全部 has both a text to empty and rows to bring
        // back.
        quickSearch();
        // The toolbar's 全部, else the right-button menu's.
        QAction* showAll = nullptr;
        for (QAction* a : list->popupMenu->actions())
            if (a->text() == QStringLiteral("全部(&Y)")) showAll = a;
        if (list->btn_All)
            list->btn_All->click();
        else if (showAll)
            showAll->trigger();
        else
            ADD_FAILURE() << "no 全部";
        EXPECT_TRUE(list->tkey->text().isEmpty());
        EXPECT_EQ(list->grid->rowCount(), all);
        saveScreenshotsLightAndDark(list, QStringLiteral("show_all_") + QString::fromLatin1(name).toLower());
        list->close();
    }
}

}  // namespace
}  // namespace jxc::test

// The lists a box opens to pick an entry it may also add there: the units of a goods dialog, the
// payment methods of a voucher's box, the supplier types of a partner dialog and the common remarks of
// a note box. Each opening starts on the box's own entry; an entry just added is highlighted; 确定 takes
// only the highlighted row (the payment methods, which have no 确定, on a double click).
#include "masterdata/MasterDataTestSupport.h"

#include "datalayer/Clock.h"
#include "masterdata/GoodsDialogs.h"
#include "masterdata/ListEntries.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/PartnerDialogs.h"
#include "masterdata/PartnerWindows.h"
#include "masterdata/ShopWindows.h"
#include "ui/AddNewEntry.h"
#include "ui/Grid.h"
#include "ui/Openers.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <functional>
#include <memory>

namespace jxc::test {
namespace {

class PickerLists : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(9, 0)));
        registerMasterDataWindows();
        execSQL(QStringLiteral("insert into jxc_djbz (dj_sn,dj_name) values ('100001','货到付款'),('100002','月结')"));
    }
};

// One list: `open` shows it from a box that shows `shown` (not the list's first row) and returns the
// list; `add` adds `name` there as the user does; `confirm` presses 确定; `box` is what the box shows.
struct PickerCase {
    const char* name;
    QString field;  // the list's name column
    QString shown;
    std::function<ListWindow*()> open;
    std::function<void(ListWindow*, const QString&)> add;
    std::function<void(ListWindow*)> confirm;
    std::function<QString()> box;
    bool confirmsByDoubleClick = false;  // no 确定: a double click on nothing leaves the list open
};

QString highlighted(ListWindow* list, const QString& field) {
    const int row = list->grid->highlightedRow();
    return row < 0 ? QStringLiteral("(none)") : list->grid->text(row, field);
}

TEST_F(PickerLists, EachOpensOnTheBoxsEntryHighlightsWhatItAddsAndTakesOnlyTheHighlightedRow) {
    // The goods dialog's unit box, the list opened by choosing its add-new entry.
    WindowRegistry::showModal(QStringLiteral("TF_Spxxgl_Add"));
    auto* goods = WindowRegistry::windowAs<GoodsAddDialog>(QStringLiteral("TF_Spxxgl_Add"));
    ASSERT_TRUE(goods && goods->isVisible());
    // A voucher's payment-method box.
    auto methods = std::make_unique<QComboBox>();
    // A supplier dialog's type box.
    WindowRegistry::showModal(QStringLiteral("TF_Ghsgl_Add"));
    auto* supplier = WindowRegistry::windowAs<PartnerEditor>(QStringLiteral("TF_Ghsgl_Add"));
    ASSERT_TRUE(supplier && supplier->isVisible());
    // A document's note box.
    auto note = std::make_unique<QLineEdit>();

    const PickerCase cases[] = {
        {"units", "dw_name", "台",
         [&] {
             goods->ComDw->setCurrentIndex(goods->ComDw->findText("台"));
             chooseInList(goods->ComDw, goods->ComDw->findText("增加新单位..."));
             return WindowRegistry::windowAs<ListWindow>("TF_Dwgl");
         },
         [](ListWindow* list, const QString& name) {
             static_cast<ListEntryWindow*>(list)->btnAddClick();
             auto* add = WindowRegistry::windowAs<ListEntryAdd>("TF_Dwgl_Add");
             add->tname->setText(name);
             add->btnSaveClick();
         },
         [](ListWindow* list) { static_cast<ListEntryWindow*>(list)->btnOKClick(); },
         [&] { return goods->ComDw->currentText(); }},
        {"payment methods", "fk_name", "银行转帐",
         [&] {
             fillPaymentMethodBox(methods.get(), "银行转帐");
             open::pickPaymentMethod(methods.get(), {});
             return WindowRegistry::windowAs<ListWindow>("TF_Fkfs");
         },
         [](ListWindow* list, const QString& name) {
             list->btn_Add->click();
             auto* add = WindowRegistry::windowAs<PaymentMethodAddDialog>("TF_Fkfs_Add");
             add->tname->setText(name);
             add->btnOKClick();
         },
         [](ListWindow* list) { list->rowDoubleClicked(); }, [&] { return methods->currentText(); }, true},
        {"supplier types", "gt_name", "B级供货商",
         [&] {
             supplier->comType->setCurrentIndex(supplier->comType->findText("B级供货商"));
             supplier->btnType->click();
             return WindowRegistry::windowAs<ListWindow>("TF_Ghsgl_Type");
         },
         [](ListWindow* list, const QString& name) {
             auto* types = static_cast<PartnerListEntryWindow*>(list);
             types->btn_Add->click();
             types->tname->setText(name);
             types->btnOK->click();
         },
         [](ListWindow* list) { static_cast<PartnerListEntryWindow*>(list)->exitWithChoice(); },
         [&] { return supplier->comType->currentText(); }},
        {"common remarks", "dj_name", "月结",
         [&] {
             note->setText("月结");
             open::pickRemark(note.get());
             return WindowRegistry::windowAs<ListWindow>("TF_Djbz");
         },
         [](ListWindow* list, const QString& name) {
             list->btn_Add->click();
             auto* add = WindowRegistry::windowAs<DocumentRemarkEditor>("TF_Djbz_Add");
             add->tname->setText(name);
             add->btnOKClick();
         },
         [](ListWindow* list) { static_cast<DocumentRemarkList*>(list)->confirm(); }, [&] { return note->text(); }},
    };
    for (const PickerCase& c : cases) {
        SCOPED_TRACE(c.name);
        ListWindow* list = c.open();
        ASSERT_TRUE(list && list->isVisible());
        ASSERT_NE(list->grid->text(0, c.field), c.shown) << "the box's entry is not the first row";
        EXPECT_EQ(highlighted(list, c.field), c.shown);

        const QString added = QStringLiteral("新加%1").arg(QLatin1String(c.name).left(4));
        c.add(list, added);
        EXPECT_EQ(highlighted(list, c.field), added);
        c.confirm(list);
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(c.box(), added);

        // Opened again on the entry added; with no row highlighted, 确定 leaves the box as it is.
        list = c.open();
        ASSERT_TRUE(list->isVisible());
        EXPECT_EQ(highlighted(list, c.field), c.shown);
        list->grid->view()->clearSelection();
        c.confirm(list);
        EXPECT_EQ(list->isVisible(), c.confirmsByDoubleClick);
        list->close();
        EXPECT_EQ(c.box(), c.shown);
        EXPECT_EQ(messages->texts(), QStringList{});
    }
}

}  // namespace
}  // namespace jxc::test

// The pickers a window opens to choose a record it may also add there: the staff picker of every
// document's 经办人 box and the partner panels. Each opening starts with an empty search on the
// window's own choice; a record just added is shown and highlighted whatever was searched; 确定 takes
// only the highlighted row.

#include "common/HandlerPickerSteps.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "engine/masterdata/ShopService.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/StaffWindows.h"
#include "purchasing/PurchasingWindows.h"
#include "sales/RepairOrderWindow.h"
#include "sales/SalesWindows.h"
#include "stock/SplitBundleWindow.h"
#include "stock/StockWindows.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/ReturnWindow.h"
#include "ui/WindowRegistry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace jxc;

namespace {

class Pickers : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        registerMasterDataWindows();
        registerPurchasingWindows();
        registerSalesWindows();
        registerStockWindows();
        test::buildSampleShop();
        // 吴店长 has every duty, 孙采购 purchasing only.
        execSQL("update jxc_user set u_name='吴店长',u_jm='WDZ' where u_name='张三'");
        StaffFields buyer;
        buyer.name = QStringLiteral("孙采购");
        buyer.xs = buyer.kc = false;
        addStaff(buyer);
    }
    // The window's 经办人 box and the small button beside it.
    static std::pair<CodeCombo*, QPushButton*> handlerParts(QDialog* w) {
        if (auto* r = qobject_cast<ReturnWindow*>(w)) return {r->comUser, r->btnUser};
        if (auto* r = qobject_cast<RepairOrderWindow*>(w)) return {r->comUser, r->btnUser};
        if (auto* d = qobject_cast<DocumentWindow*>(w)) return {d->header.staff, d->header.chooseStaff};
        if (auto* s = qobject_cast<SplitBundleWindow*>(w)) return {s->cf->comUser, s->cf->btnUser};
        return {nullptr, nullptr};
    }
    static QString highlighted(HandlerPicker* p) {
        const int row = p->grid->highlightedRow();
        return row < 0 ? QStringLiteral("(none)") : p->grid->text(row, QStringLiteral("u_name"));
    }
};

// In every document with a 经办人 box: the picker opens on an empty search with the box's person
// highlighted. With 孙 searched (孙采购 alone listed), a person added there is listed and highlighted, the
// search emptied, and 确定 puts that person into the box (not 孙采购, nor a message about 孙采购). A search
// left with 取消 is gone at the next opening, which highlights the person the box shows. A search that
// lists people with none highlighted takes nobody on 确定: the box keeps its person.
TEST_F(Pickers, TheHandlerPickerHandsOverThePersonAddedWhateverWasSearched) {
    const struct {
        const char* window;
        const char* duty;
    } windows[] = {
        {"TF_Cgjh", "进货"}, {"TF_Cgth", "进货"},      {"TF_Spxs", "销售"}, {"TF_Thxs", "销售"},
        {"TF_Xsth", "销售"}, {"TF_Wxgl_Add", "销售"},  {"TF_Kcdb", "库存"}, {"TF_Bsby", "库存"},
        {"TF_Cfkb", "库存"}, {"TF_Khjhgl_Jh", "库存"},
    };
    int added = 0;
    for (const auto& c : windows) {
        SCOPED_TRACE(c.window);
        auto* w = test::openWindow<QDialog>(QString::fromLatin1(c.window));
        ASSERT_TRUE(w && w->isVisible());
        test::settle();
        const auto [box, button] = handlerParts(w);
        ASSERT_TRUE(box && button);
        // The returns show the button while their box has the focus.
        w->activateWindow();
        box->setFocus();
        test::settle();
        EXPECT_TRUE(button->isVisibleTo(w));
        ASSERT_EQ(box->currentText(), "吴店长");

        button->click();
        HandlerPicker* picker = test::handlerPicker();
        ASSERT_TRUE(picker && picker->isVisible());
        EXPECT_EQ(picker->tkey->text(), "");
        EXPECT_EQ(picker->grid->rowCount(), 2 + added);
        EXPECT_EQ(highlighted(picker), "吴店长");

        test::typeText(picker->tkey, "孙");
        ASSERT_EQ(picker->grid->rowCount(), 1);
        EXPECT_EQ(highlighted(picker), "孙采购");
        const QString person = QStringLiteral("林新人%1").arg(++added);
        ASSERT_NO_FATAL_FAILURE(test::addInPicker(person));
        EXPECT_EQ(picker->tkey->text(), "");
        EXPECT_EQ(picker->grid->rowCount(), 2 + added);
        EXPECT_EQ(highlighted(picker), person);
        if (added == 1) test::saveScreenshotsLightAndDark(picker, "handler_picker_added_after_a_search");
        messages->clear();
        picker->btnOk->click();
        EXPECT_FALSE(picker->isVisible());
        EXPECT_EQ(box->currentText(), person);
        EXPECT_EQ(messages->texts(), QStringList{});

        // A search left with 取消, then the next opening.
        button->click();
        ASSERT_TRUE(picker->isVisible());
        EXPECT_EQ(highlighted(picker), person);
        test::typeText(picker->tkey, "吴");
        EXPECT_EQ(highlighted(picker), "吴店长");
        QTest::keyClick(picker, Qt::Key_Escape);
        EXPECT_FALSE(picker->isVisible());
        EXPECT_EQ(box->currentText(), person);
        button->click();
        EXPECT_EQ(picker->tkey->text(), "");
        EXPECT_EQ(picker->grid->rowCount(), 2 + added);
        EXPECT_EQ(highlighted(picker), person);

        // Listed, none highlighted: 确定 takes nobody.
        test::typeText(picker->tkey, "孙");
        ASSERT_EQ(picker->grid->rowCount(), 1);
        picker->grid->view()->clearSelection();
        EXPECT_EQ(highlighted(picker), "(none)");
        picker->btnOk->click();
        EXPECT_FALSE(picker->isVisible());
        EXPECT_EQ(box->currentText(), person);
        EXPECT_EQ(messages->texts(), QStringList{});
        w->close();
    }
}

}  // namespace

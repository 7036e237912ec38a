// The pickers a window opens to choose a record it may also add there: the staff picker of every
// document's 经办人 box and the partner panels. Each opening starts with an empty search on the
// window's own choice; a record just added is shown and highlighted whatever was searched; 确定 takes
// only the highlighted row.

#include "common/HandlerPickerSteps.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "engine/masterdata/PartnerService.h"
#include "engine/masterdata/ShopService.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/PartnerWindows.h"
#include "masterdata/StaffWindows.h"
#include "purchasing/PurchaseReturnWindow.h"
#include "purchasing/PurchasingWindows.h"
#include "purchasing/ReceiptWindow.h"
#include "sales/CustomerReturnWindow.h"
#include "sales/LendingWindow.h"
#include "sales/RepairOrderWindow.h"
#include "sales/RepairWindow.h"
#include "sales/SaleWindow.h"
#include "sales/SalesWindows.h"
#include "sales/TransferSaleWindow.h"
#include "stock/SplitBundleWindow.h"
#include "stock/StockWindows.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/PartnerPanel.h"
#include "ui/ReturnWindow.h"
#include "ui/WindowRegistry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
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
        // The repair order asks about its unsaved order: 否 drops it.
        if (QLatin1String(c.window) == QLatin1String("TF_Wxgl_Add")) messages->no();
        w->close();
    }
}

// The handler picker of a window left open while another program adds a person of the stock duty: the
// opening lists them (the window's own box does not yet), the keyboard highlights them and Enter puts them
// into the box. An add left with 取消 keeps the search and the person highlighted.
TEST_F(Pickers, TheHandlerPickerHandsOverWhatTheKeyboardHighlightsAndWhatAnotherProgramAdded) {
    auto* w = test::openWindow<QDialog>("TF_Kcdb");
    const auto [box, button] = handlerParts(w);
    ASSERT_TRUE(box && button);
    ASSERT_EQ(box->currentText(), "吴店长");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "another_program");
        db.setDatabaseName(Db::databasePath());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(
            q.exec("insert into jxc_user (u_sn,u_name,u_jm,u_tc,u_cgpl,u_xspl,u_cg,u_xs,u_kc) "
                   "values ('100091','郑仓管','ZCG',0,0,0,0,0,1)"))
            << q.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase("another_program");
    EXPECT_EQ(box->findText("郑仓管"), -1);

    button->click();
    HandlerPicker* picker = test::handlerPicker();
    ASSERT_TRUE(picker && picker->isVisible());
    // 吴店长, 孙采购, 郑仓管 by id: the keyboard goes down from the box's person to the new one.
    ASSERT_EQ(picker->grid->rowCount(), 3);
    EXPECT_EQ(highlighted(picker), "吴店长");
    picker->grid->view()->setFocus();
    QTest::keyClick(picker->grid->view(), Qt::Key_Down);
    QTest::keyClick(picker->grid->view(), Qt::Key_Down);
    ASSERT_EQ(highlighted(picker), "郑仓管");
    messages->clear();
    QTest::keyClick(picker->grid->view(), Qt::Key_Return);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(box->currentText(), "郑仓管");
    EXPECT_EQ(box->currentData().toString(), "100091");
    EXPECT_EQ(messages->texts(), QStringList{});

    // 添加 left with 取消: the search and the person highlighted stay, and 确定 takes that person.
    button->click();
    test::typeText(picker->tkey, "吴");
    ASSERT_EQ(highlighted(picker), "吴店长");
    QTest::keyClick(picker, Qt::Key_F8);
    auto* add = WindowRegistry::windowAs<StaffEditor>("TF_User_Add");
    ASSERT_TRUE(add && add->isVisible());
    add->tname->setText("未存的人");
    QTest::keyClick(add, Qt::Key_Escape);
    EXPECT_FALSE(add->isVisible());
    EXPECT_EQ(picker->tkey->text(), "吴");
    EXPECT_EQ(highlighted(picker), "吴店长");
    picker->btnOk->click();
    EXPECT_EQ(box->currentText(), "吴店长");
    EXPECT_EQ(rowCount("jxc_user", "u_name='未存的人'"), 0);
    w->close();
}

// The customer panels that add a customer, in the sale, the transfer sale and the repairs list: the
// chooser opens the panel on an empty search with the window's customer highlighted, whatever was
// searched before; 确定 takes only a highlighted row (none highlighted: nothing, the panel stays); a
// customer added with a search that would hide it is taken, and one renamed out of the search is shown
// highlighted with the search emptied.
TEST_F(Pickers, ThePartnerPanelsOpenOnTheWindowsPartnerAndShowWhatTheyAdd) {
    PartnerFields south;
    south.name = QStringLiteral("华南公司");
    addPartner(PartnerKind::Customer, south);
    const QString yh = QStringLiteral("远航网吧");
    const struct {
        const char* window;
        std::function<PartnerPanel*(QDialog*)> panel;
        std::function<QPushButton*(QDialog*)> chooser;
        std::function<QString(QDialog*)> partner;
    } windows[] = {
        {"TF_Spxs", [](QDialog* w) { return static_cast<SaleWindow*>(w)->RzPanelKh; },
         [](QDialog* w) { return static_cast<SaleWindow*>(w)->btnSeleGhs; },
         [](QDialog* w) { return static_cast<SaleWindow*>(w)->customerSn(); }},
        {"TF_Thxs", [](QDialog* w) { return static_cast<TransferSaleWindow*>(w)->RzPanelKh; },
         [](QDialog* w) { return static_cast<TransferSaleWindow*>(w)->btnSeleGhs; },
         [](QDialog* w) { return static_cast<TransferSaleWindow*>(w)->customerSn(); }},
        {"TF_Wxgl", [](QDialog* w) { return static_cast<RepairWindow*>(w)->RzPanelKh; },
         [](QDialog* w) { return static_cast<RepairWindow*>(w)->btnKhSele; },
         [](QDialog* w) { return static_cast<RepairWindow*>(w)->customerSn(); }},
    };
    int added = 0;
    for (const auto& c : windows) {
        SCOPED_TRACE(c.window);
        auto* w = test::openWindow<QDialog>(QString::fromLatin1(c.window));
        ASSERT_TRUE(w && w->isVisible());
        PartnerPanel* panel = c.panel(w);
        QPushButton* chooser = c.chooser(w);
        const auto highlighted = [panel] {
            const int row = panel->grid->highlightedRow();
            return row < 0 ? QStringLiteral("(none)") : panel->grid->text(row, QStringLiteral("kh_name"));
        };
        chooser->click();
        ASSERT_TRUE(panel->isVisible());
        const int all = panel->grid->rowCount();
        test::typeText(panel->tkey, "远航");
        EXPECT_EQ(highlighted(), yh);
        panel->btnOK->click();
        EXPECT_FALSE(panel->isVisible());
        const QString yhSn = c.partner(w);
        EXPECT_EQ(yhSn, test::value("select kh_sn from jxc_khxx where kh_name=?", {yh}));

        // A search left behind, then the next opening.
        chooser->click();
        test::typeText(panel->tkey, "华南");
        EXPECT_EQ(highlighted(), "华南公司");
        panel->btnExit->click();
        EXPECT_EQ(c.partner(w), yhSn);
        chooser->click();
        EXPECT_EQ(panel->tkey->text(), "");
        EXPECT_EQ(panel->grid->rowCount(), all);
        EXPECT_EQ(highlighted(), yh);

        // Added while 华南 is searched: taken.
        test::typeText(panel->tkey, "华南");
        panel->btnAdd->click();
        auto* add = WindowRegistry::windowAs<PartnerEditor>("TF_Khgl_Add");
        ASSERT_TRUE(add && add->isVisible());
        const QString name = QStringLiteral("新客户%1").arg(++added);
        add->tname->setText(name);
        add->btnOKClick();
        EXPECT_FALSE(add->isVisible());
        const QString newSn = test::value("select kh_sn from jxc_khxx where kh_name=?", {name});
        EXPECT_EQ(c.partner(w), newSn);
        EXPECT_FALSE(panel->isVisible());
        chooser->click();
        EXPECT_EQ(highlighted(), name);

        // Listed, none highlighted: nothing taken.
        test::typeText(panel->tkey, "华南");
        ASSERT_EQ(panel->grid->rowCount(), 1);
        panel->grid->view()->clearSelection();
        panel->btnOK->click();
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(c.partner(w), newSn);

        // Renamed out of the search: shown highlighted, the search emptied.
        panel->grid->setCurrentRow(0);
        panel->btnModi->click();
        auto* modify = WindowRegistry::windowAs<PartnerEditor>("TF_Khgl_Modi");
        ASSERT_TRUE(modify && modify->isVisible());
        const QString renamed = QStringLiteral("东方公司%1").arg(added);
        modify->tname->setText(renamed);
        modify->btnOKClick();
        EXPECT_EQ(panel->tkey->text(), "");
        EXPECT_EQ(highlighted(), renamed);
        execSQL("update jxc_khxx set kh_name='华南公司' where kh_name=?", {renamed});
        panel->btnExit->click();
        w->close();
    }
}

namespace {

// A partner added by another program on the shop's database (its own connection), with its name and code.
void addPartnerElsewhere(PartnerKind kind, const QString& sn, const QString& name) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "another_program");
        db.setDatabaseName(Db::databasePath());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        q.prepare(kind == PartnerKind::Customer
                      ? "insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lwje,kh_default,kh_pl,kh_forbid) "
                        "values (?,?,'',0,0,0,0)"
                      : "insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lwje,ghs_default,ghs_pl,ghs_forbid,"
                        "ghs_lwje2) values (?,?,'',0,0,0,0,0)");
        q.addBindValue(sn);
        q.addBindValue(name);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase("another_program");
}

QStringList partnersListed(PartnerPanel* panel) {
    const QString field = panel->kind() == PartnerKind::Customer ? "kh_sn" : "ghs_sn";
    QStringList sns;
    for (int r = 0; r < panel->grid->rowCount(); ++r) sns << panel->grid->text(r, field);
    return sns;
}

}  // namespace

// Every partner panel of a document window, opened once, lists a partner another program added while the
// window stayed open the next time it opens: by its chooser (on an empty search), and by typing in the
// window's partner box where the box drops the panel down. The receipt's supplier panel, which adds no
// supplier itself, too: another program is where its supplier comes from.
TEST_F(Pickers, APartnerAnotherProgramAddedIsListedWhenThePanelOpensAgain) {
    const struct {
        const char* window;
        std::function<PartnerPanel*(QDialog*)> panel;
        std::function<void(QDialog*)> choose;     // the chooser button beside the partner box
        std::function<QLineEdit*(QDialog*)> box;  // typing in it shows the panel; none: it does not
    } windows[] = {
        {"TF_Cgjh", [](QDialog* w) { return static_cast<ReceiptWindow*>(w)->RzPanelGhs; },
         [](QDialog* w) { static_cast<ReceiptWindow*>(w)->btnSeleGhs->click(); },
         [](QDialog* w) { return static_cast<ReceiptWindow*>(w)->tghs; }},
        {"TF_Cgth", [](QDialog* w) { return static_cast<PurchaseReturnWindow*>(w)->RzPanelGhs; },
         [](QDialog* w) { static_cast<PurchaseReturnWindow*>(w)->btnSeleGhs->click(); },
         [](QDialog* w) { return static_cast<PurchaseReturnWindow*>(w)->tghs; }},
        {"TF_Spxs",
         [](QDialog* w) { return static_cast<SaleWindow*>(w)->RzPanelKh; },
         [](QDialog* w) { static_cast<SaleWindow*>(w)->btnSeleGhs->click(); },
         {}},
        {"TF_Thxs", [](QDialog* w) { return static_cast<TransferSaleWindow*>(w)->RzPanelKh; },
         [](QDialog* w) { static_cast<TransferSaleWindow*>(w)->btnSeleGhs->click(); },
         [](QDialog* w) { return static_cast<TransferSaleWindow*>(w)->tkh; }},
        {"TF_Xsth",
         [](QDialog* w) { return static_cast<CustomerReturnWindow*>(w)->RzPanelKh; },
         [](QDialog* w) { static_cast<CustomerReturnWindow*>(w)->btnSeleGhs->click(); },
         {}},
        {"TF_Wxgl",
         [](QDialog* w) { return static_cast<RepairWindow*>(w)->RzPanelKh; },
         [](QDialog* w) { static_cast<RepairWindow*>(w)->btnKhSele->click(); },
         {}},
        // The lending window's chooser shows the panel filtered by its box (here emptied).
        {"TF_Khjhgl_Jh", [](QDialog* w) { return static_cast<LendingWindow*>(w)->RzPanelKh; },
         [](QDialog* w) {
             static_cast<LendingWindow*>(w)->tkh->clear();
             static_cast<LendingWindow*>(w)->btnSeleGhs->click();
         },
         [](QDialog* w) { return static_cast<LendingWindow*>(w)->tkh; }},
    };
    int added = 0;
    for (const auto& c : windows) {
        SCOPED_TRACE(c.window);
        auto* w = test::openWindow<QDialog>(QString::fromLatin1(c.window));
        ASSERT_TRUE(w && w->isVisible());
        PartnerPanel* panel = c.panel(w);
        c.choose(w);
        ASSERT_TRUE(panel->isVisible());
        const int before = panel->grid->rowCount();
        panel->btnExit->click();

        const QString sn = QString::number(200000 + ++added);
        const QString name = QStringLiteral("他处新增%1").arg(added);
        ASSERT_NO_FATAL_FAILURE(addPartnerElsewhere(panel->kind(), sn, name));
        c.choose(w);
        ASSERT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->tkey->text(), "");
        EXPECT_EQ(panel->grid->rowCount(), before + 1);
        EXPECT_TRUE(partnersListed(panel).contains(sn));
        panel->btnExit->click();

        if (c.box) {
            const QString typedSn = QString::number(200000 + ++added);
            const QString typedName = QStringLiteral("他处新增%1").arg(added);
            ASSERT_NO_FATAL_FAILURE(addPartnerElsewhere(panel->kind(), typedSn, typedName));
            QLineEdit* box = c.box(w);
            box->clear();
            test::typeText(box, typedName);
            EXPECT_TRUE(panel->isVisible());
            EXPECT_EQ(partnersListed(panel), QStringList{typedSn});
            panel->btnExit->click();
        }
        w->close();
    }
}

}  // namespace

// Every goods picker of the back office, opened from its document window as the user opens it: each
// opening starts with an empty search box, and no page it shows keeps the search of the opening
// before (whatever page it was typed on); a search is counted where the goods are kept.

#include "backoffice/BackofficeWindows.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "purchasing/PurchaseReturnWindow.h"
#include "purchasing/QuotationWindows.h"
#include "purchasing/ReceiptWindow.h"
#include "sales/CustomerReturnWindow.h"
#include "sales/LendingWindow.h"
#include "sales/RepairOrderWindow.h"
#include "sales/SaleWindow.h"
#include "sales/TransferSaleWindow.h"
#include "stock/StockDocumentWindow.h"
#include "ui/GoodsPicker.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTabWidget>

#include <functional>

using namespace jxc;

namespace {

// One row of the table the first test walks: the window to show, the picker expected over it, and
// the steps that bring the picker up.
struct PickerCase {
    const char* window;
    const char* picker;
    // Left empty where the picker opens without a partner chosen; the loop tests it before
    // calling, since calling an empty std::function throws.
    std::function<void(QWidget*)> prepare;  // a partner the picker needs
    // Called twice for each case, first for the searched opening and then for the one that must
    // start clean, so it has to work again on the same window after the picker was closed.
    std::function<void(QWidget*)> open;
};

// Gives both tests the same ground: a fixed clock, the registered windows, and three goods with
// stock in two warehouses plus one purchase and one sale to return from.
class GoodsPickers : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The documents below are dated 10 May 2026, so with this clock they are ten days old
        // whatever day the test runs.
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        registerBackofficeWindows();
        shop = test::buildSampleShop();
        for (const QString& g : {shop.goodsMemory, shop.goodsMouse, shop.goodsCase}) {
            test::putStock(g, shop.mainWarehouse, 5, 10);
            test::putStockRow(g, shop.partsWarehouse, 2, 10);
        }
        // Bought from the supplier and sold to the customer: what the returns list.
        execSQL(
            "insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,a_name,j_qk) values "
            "('CJ260510010001',?,?,'2026-05-10',30,30,?,'admin',0)",
            {shop.supplier, shop.mainWarehouse, shop.staff});
        execSQL(
            "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,a_name,ls_qk) values "
            "('XS260510010001',?,?,'2026-05-10',30,30,?,'admin',0)",
            {shop.customer, shop.mainWarehouse, shop.staff});
        // Each of the three goods gets one line of 1 at 10 in both documents, which adds up to the
        // 30 in their head rows. Changing the goods, a quantity or a price means changing those
        // totals too.
        for (const QString& g : {shop.goodsMemory, shop.goodsMouse, shop.goodsCase}) {
            execSQL(
                "insert into jxc_jhsp (j_sn,jh_dj,jh_sl,jh_zje,g_sn,a_name) values "
                "('CJ260510010001',10,1,10,?,'admin')",
                {g});
            execSQL(
                "insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,a_name) values ('XS260510010001',?,10,1,10,"
                "'admin')",
                {g});
        }
    }
    // The windows go first, while the fixed clock and the base fixture are still in place; the
    // null date-time then ends the fixed clock for later tests.
    void TearDown() override {
        WindowRegistry::destroyAll();
        Clock::setFixed({});
        WindowTest::TearDown();
    }
    test::SampleShop shop;
};

// Gives null when the widget is not a T, and the table's lambdas use the result directly, so each
// window name must be paired with its real class.
template <class T>
T* as(QWidget* w) {
    return qobject_cast<T*>(w);
}

// Several rounds, because handling one event can post others. It does not wait for work still
// under way, which is why the search checks use searchesAnswered() instead.
void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace

TEST_F(GoodsPickers, EveryPickerOpensWithAnEmptySearchOnEveryPage) {
    const std::vector<PickerCase> cases{
        {"TF_Cgjh", "TF_Cgjh_Add", {}, [](QWidget* w) { as<ReceiptWindow>(w)->btnAddOldClick(); }},
        {"TF_Cgth", "TF_Cgth_Add",
         [&](QWidget* w) {
             auto* r = as<PurchaseReturnWindow>(w);
             r->showGhsPanel();
             // An ASSERT inside a lambda only returns from the lambda; the ASSERT_NO_FATAL_FAILURE
             // around prepare is what then stops the test.
             ASSERT_TRUE(r->cxGridGhs->selectKey("ghs_sn", shop.supplier));
             r->chooseSupplier();
         },
         [](QWidget* w) { as<PurchaseReturnWindow>(w)->btnAddOldClick(); }},
        {"TF_Spxs", "TF_Spxs_Add", {}, [](QWidget* w) { as<SaleWindow>(w)->btnAddOldClick(); }},
        {"TF_Thxs", "TF_Thxs_Add", {}, [](QWidget* w) { as<TransferSaleWindow>(w)->btnAddOldClick(); }},
        {"TF_Xsth", "TF_Xsth_Add",
         [&](QWidget* w) {
             auto* r = as<CustomerReturnWindow>(w);
             r->showKhPanel();
             ASSERT_TRUE(r->gridKh->selectKey("kh_sn", shop.customer));
             r->chooseCustomer();
         },
         [](QWidget* w) { as<CustomerReturnWindow>(w)->btnAddOldClick(); }},
        {"TF_Kcdb", "TF_Kcdb_Add", {}, [](QWidget* w) { as<StockDocumentWindow>(w)->btnAddOldClick(); }},
        {"TF_Bsby", "TF_Bsby_Add", {}, [](QWidget* w) { as<StockDocumentWindow>(w)->btnAddOldClick(); }},
        {"TF_Khjhgl_Jh", "TF_Khjhgl_Jh_Add", {}, [](QWidget* w) { as<LendingWindow>(w)->btnAddOldClick(); }},
        {"TF_Wxgl_Add", "TF_Wxgl_Add2", {}, [](QWidget* w) { as<RepairOrderWindow>(w)->btnAddClick(); }},
        {"TF_Bjgl", "TF_Bjgl_Add", {}, [](QWidget* w) { as<QuotationWindow>(w)->addQuote(QuotationSide::Customer); }},
        {"TF_Bjgl", "TF_Bjgl_Add2", {}, [](QWidget* w) { as<QuotationWindow>(w)->addQuote(QuotationSide::Supplier); }},
    };
    for (const PickerCase& c : cases) {
        SCOPED_TRACE(c.picker);
        WindowRegistry::showModal(c.window);
        QWidget* w = WindowRegistry::windowAs<QWidget>(c.window);
        ASSERT_TRUE(w && w->isVisible());
        if (c.prepare) {
            ASSERT_NO_FATAL_FAILURE(c.prepare(w));
        }
        c.open(w);
        settle();
        // This pointer is used again after the picker is closed and reopened, so the test relies
        // on the reopening showing the same object rather than a new one.
        auto* picker = WindowRegistry::windowAs<GoodsPicker>(c.picker);
        ASSERT_TRUE(picker && picker->isVisible());
        // What each page lists without a search; a search that leaves nothing, typed on each.
        QList<int> unsearched;
        for (int page = 0; page < picker->cxPage->count(); ++page) {
            picker->cxPage->setCurrentIndex(page);
            // All pages share this one search box. Without clearing it, the text typed on the page
            // before could still apply and the unsearched count would be wrong.
            picker->tkey->clear();
            ASSERT_TRUE(test::searchesAnswered());
            unsearched << picker->currentList()->rowCount();
            // Text that matches no goods, so a count of 0 shows the search took effect. It stays
            // in the box after the last page, so the picker is closed with a search still typed.
            picker->tkey->setText("不存在的商品");
            ASSERT_TRUE(test::searchesAnswered());
            EXPECT_EQ(picker->currentList()->rowCount(), 0) << page;
        }
        // Only the first page must list something; value(0) also gives 0 if there were no pages at
        // all, so that fails here too.
        EXPECT_GT(unsearched.value(0), 0);
        picker->close();
        c.open(w);
        settle();
        ASSERT_TRUE(picker->isVisible());
        EXPECT_EQ(picker->tkey->text(), "");
        EXPECT_EQ(picker->cxPage->currentIndex(), 0);
        // The search box is not touched in this round. A page that listed, say, 3 goods before and
        // now shows 0 has kept its old search. A page that was empty anyway would count 0 either
        // way, so the filter text is checked as well.
        for (int page = 0; page < picker->cxPage->count(); ++page) {
            picker->cxPage->setCurrentIndex(page);
            ASSERT_TRUE(test::searchesAnswered());
            EXPECT_EQ(picker->currentList()->rowCount(), unsearched.value(page)) << page;
            EXPECT_EQ(picker->currentList()->model()->quickFilter(), "") << page;
        }
        EXPECT_TRUE(picker->cxGridGoods->model()->isWindowed());
        picker->close();
        // For a window that is not a DocumentWindow the cast gives null and this is skipped.
        if (auto* d = qobject_cast<DocumentWindow*>(w)) d->deleteLines();
        w->close();
    }
}

// Pictures of every picker's windowed lists and of 库存商品期初建帐's, over a shop of a few dozen goods
// with the names a shop gives them, in the default and the dark skin (JXC_SCREENSHOT_DIR); the codes
// and the stock are never cut.
TEST_F(GoodsPickers, EveryPickerAndTheOpeningStockInBothSkins) {
    const QStringList names{"金士顿 DDR4 3200 16G 台式机内存条", "罗技 M330 静音无线鼠标 黑色",
                            "三星 980 PRO 1TB NVMe 固态硬盘",    "华硕 TUF GAMING B550M-PLUS 主板",
                            "航嘉 MVP K650 金牌全模组电源",      "爱国者 YOGO M2 中塔机箱"};
    {
        // The 36 inserts are committed together, and the block ends the transaction before
        // putStock writes the stock.
        Transaction tx;
        for (int i = 0; i < 36; ++i)
            execSQL(
                "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,color_name,g_sj,g_jj,g_cbj,g_pjjj,g_kc,"
                "g_jy,gc_cid,gc_sn,g_sptm,ghs_sn,g_cgpl,g_xspl) values (?,?,'','台','标准','黑色',?,?,?,?,0,0,2,'1000',"
                "'','100002',0,0)",
                {QString::number(10002000 + i), names[i % names.size()], 199.0 + i * 10, 150.0 + i * 8, 150.0 + i * 8,
                 150.0 + i * 8});
        tx.commit();
    }
    // Every second code gets stock, from 12 and 150 for 10002000 up to 46 and 184 for 10002034, so
    // the pictures show goods with and without it.
    for (int i = 0; i < 36; i += 2) test::putStock(QString::number(10002000 + i), shop.mainWarehouse, 12 + i, 150 + i);
    const std::vector<std::pair<const char*, std::function<void(QWidget*)>>> cases{
        {"TF_Cgjh", [](QWidget* w) { as<ReceiptWindow>(w)->btnAddOldClick(); }},
        {"TF_Spxs", [](QWidget* w) { as<SaleWindow>(w)->btnAddOldClick(); }},
        {"TF_Kcdb", [](QWidget* w) { as<StockDocumentWindow>(w)->btnAddOldClick(); }},
    };
    // Matched to the cases above by index, so both lists must keep the same order and length.
    const char* pickers[] = {"TF_Cgjh_Add", "TF_Spxs_Add", "TF_Kcdb_Add"};
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(pickers[i]);
        WindowRegistry::showModal(cases[i].first);
        QWidget* w = WindowRegistry::windowAs<QWidget>(cases[i].first);
        cases[i].second(w);
        settle();
        auto* picker = WindowRegistry::windowAs<GoodsPicker>(pickers[i]);
        ASSERT_TRUE(picker && picker->isVisible());
        for (int page = 0; page < picker->cxPage->count(); ++page) {
            picker->cxPage->setCurrentIndex(page);
            settle();
            // The page number keeps the pictures apart, as in picker_TF_Cgjh_Add_0 for the first
            // page of the first picker.
            test::saveScreenshotsLightAndDark(picker, QString("picker_%1_%2").arg(pickers[i]).arg(page));
            EXPECT_EQ(test::cutCells(*picker->currentList(), "g_sn"), QStringList()) << page;
        }
        picker->close();
        w->close();
    }
    WindowRegistry::showModal("TF_Qcjz");
    QWidget* opening = WindowRegistry::windowAs<QWidget>("TF_Qcjz");
    ASSERT_TRUE(opening && opening->isVisible());
    settle();
    test::saveScreenshotsLightAndDark(opening, "opening_stock");
}

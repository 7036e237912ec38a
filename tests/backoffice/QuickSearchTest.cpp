// Every window with a quick-search box over a list, other than the list windows: the list shows what
// the box says. After 全部, a search, a choice taken into the box, another page and back, or closing
// the window and opening it again, the list is filtered by no text the box does not show, and an
// empty box (or a word that stands for every row) lists every row.

#include "accounts/AccountWindows.h"
#include "backoffice/BackofficeWindows.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "masterdata/ReminderWindow.h"
#include "masterdata/SalespersonWindow.h"
#include "purchasing/QuotationWindows.h"
#include "sales/LoanSearchDialog.h"
#include "sales/SaleWindow.h"
#include "sales/SalesQueryWindow.h"
#include "shell/maintenance/DocumentQueryWindow.h"
#include "statistics/GoodsSalesWindow.h"
#include "statistics/SalesRankingWindow.h"
#include "stock/OpeningStockWindow.h"
#include "stock/ReferenceListWindow.h"
#include "stock/SplitBundleWindow.h"
#include "stock/StockQueryWindow.h"
#include "stock/StocktakingWindow.h"
#include "ui/Grid.h"
#include "ui/PickPanel.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <functional>

using namespace jxc;

namespace {

// The fixture gives the listed windows rows to show: a sample shop, three goods in stock over two
// warehouses, and two receipts. The test demands at least one row from a list before it filters
// it, so a case over a kind of data that is not set up here needs that data added in SetUp.
class QuickSearch : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The clock stands still on the day that the two receipts below carry, so what a window
        // shows for today does not depend on when the test runs.
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        // The windows are opened by name through WindowRegistry, so they have to be registered
        // before the first case asks for one.
        registerBackofficeWindows();
        shop = test::buildSampleShop();
        test::putStock(shop.goodsMemory, shop.mainWarehouse, 10, 150);
        test::putStock(shop.goodsMouse, shop.mainWarehouse, 5, 30);
        test::putStock(shop.goodsCase, shop.partsWarehouse, 2, 80);
        // Two receipts for the document query.
        execSQL(
            "insert into jxc_jhd (j_sn,j_jhrq,ghs_sn,ck_sn) values ('CJ260520010001','2026-05-20',?,?),"
            "('CJ260520010002','2026-05-20',?,?)",
            {shop.supplier, shop.mainWarehouse, shop.supplier, shop.mainWarehouse});
    }
    test::SampleShop shop;
};

// Shows the window registered under this name and hands it back as T. The cases call it again to
// reopen a window after closing it, so it serves for the first opening and for later ones. The
// name is read as Latin-1, which suits the plain TF_ names.
template <class T>
T* shown(const char* name) {
    WindowRegistry::showModal(QString::fromLatin1(name));
    return WindowRegistry::windowAs<T>(QString::fromLatin1(name));
}

// One box over one list. `open` shows the window (again), `box` and `list` find them, `showList`
// drops the list down as its button does (none: the list is always shown). A step types `typed`
// into the box, then does what it names; `again` closes the window first and opens it again.
struct Step {
    const char* name;
    // Left empty, the step is only the typing, plus the reopening when `again` is set; the loop
    // tests it before calling.
    std::function<void(QDialog*)> run = {};
    // Steps that take a row from the list give a text of their own, such as "hq" or "yh", in place
    // of this default.
    const char* typed = "zz";
    // With both `again` and `run` set, the window is reopened first and `run` acts on the reopened
    // one, as in "opened again, then 查询(F2)".
    bool again = false;
};
// The callbacks pass the window around as a plain QDialog and cast it back with static_cast, which
// checks nothing at run time. The class named in `box`, `list`, `showList` and the steps therefore
// has to be the class of the window that `open` returns.
struct Case {
    const char* name;
    std::function<QDialog*()> open;
    std::function<QLineEdit*(QDialog*)> box;
    // A function and not a pointer, because the loop asks for the list again after a reopening and
    // after a step has run.
    std::function<Grid*(QDialog*)> list;
    std::function<void(QDialog*)> showList;
    // The steps run in order in the same case, so a step begins with whatever the one before left
    // behind; only the box is emptied in between.
    QList<Step> steps;
    // Such a word in the box is held to the same rule as an empty box, unless keepsTypedNarrowing
    // is set. It is also accepted as the text a window opens with.
    QStringList everyRowWords = {};  // texts of the box that stand for every row
    // A list that drops down under its box (PickPanel): its pick button keeps the narrowing of the last
    // typing while the box shows any text, so only an emptied box is held to list every row.
    bool keepsTypedNarrowing = false;
};

// Opens the window of a case, counts the rows while the box is empty or holds an every-row word,
// then plays the steps. After a step it compares the model's quick filter, and where the box
// stands for every row also the row count, with the text the box shows at that moment.
TEST_F(QuickSearch, EveryListShowsWhatItsBoxSays) {
    // The shared step with nothing to run: type "zz", close, open again. What the box says
    // afterwards is left to the window; the list only has to agree with it.
    const Step again{"opened again", {}, "zz", true};
    const auto sale = [](QDialog* w) { return static_cast<SaleWindow*>(w); };
    // The entries are filled by position, so a case that sets keepsTypedNarrowing has to write
    // everyRowWords too, as {} when it has none.
    const Case cases[] = {
        {"当前库存查询",
         [] { return shown<QDialog>("TF_Kccx"); },
         [](QDialog* w) { return static_cast<StockQueryWindow*>(w)->tkey; },
         [](QDialog* w) { return static_cast<StockQueryWindow*>(w)->grid; },
         {},
         {{"全部", [](QDialog* w) { static_cast<StockQueryWindow*>(w)->btn_All->click(); }},
          again,
          {"opened again, then 查询(F2)", [](QDialog* w) { static_cast<StockQueryWindow*>(w)->btnCx1->click(); }, "zz",
           true}}},
        {"当前库存查询: 商品信息查询",
         [] {
             // The page is chosen inside `open`, so a reopening also ends on the page that holds
             // this box and list.
             auto* w = shown<StockQueryWindow>("TF_Kccx");
             w->cxPage->setCurrentWidget(w->cxTab3);
             return w;
         },
         [](QDialog* w) { return static_cast<StockQueryWindow*>(w)->tbm; },
         [](QDialog* w) { return static_cast<StockQueryWindow*>(w)->cxGrid3; },
         {},
         {{"another page and back",
           [](QDialog* d) {
               // Leaves the page and returns without closing the window. Whether the page clears
               // its box or keeps the text is open; box and list must tell the same story after
               // the return.
               auto* w = static_cast<StockQueryWindow*>(d);
               w->cxPage->setCurrentWidget(w->cxTab1);
               w->cxPage->setCurrentWidget(w->cxTab3);
           }},
          again}},
        {"库存查找: 供货商",
         [] {
             // This dialog is reached through a button of the stock window. `open` returns the
             // dialog, so the loop closes only the dialog, and a reopening shows the stock window
             // and clicks the button once more.
             shown<StockQueryWindow>("TF_Kccx")->btn_Cz->click();
             return WindowRegistry::window("TF_Kccx_Cx");
         },
         [](QDialog* w) { return static_cast<StockFindDialog*>(w)->tGhs; },
         [](QDialog* w) { return static_cast<StockFindDialog*>(w)->supplierGrid; },
         {},
         {again, {"a choice", [](QDialog* w) { static_cast<StockFindDialog*>(w)->pickSupplier(); }, "hq"}}},
        {"添加参考商品: 供货商",
         [] {
             // openFor's result is not used here; the dialog is fetched from the registry under
             // its own name afterwards.
             ReferenceGoodsDialog::openFor(true, nullptr);
             auto* w = WindowRegistry::windowAs<ReferenceGoodsDialog>("TF_Kccx_Add");
             w->rbSupplier->setChecked(true);  // the supplier box takes typing
             return w;
         },
         [](QDialog* w) { return static_cast<ReferenceGoodsDialog*>(w)->tghs; },
         [](QDialog* w) { return static_cast<ReferenceGoodsDialog*>(w)->supplierGrid; },
         {},
         {again,
          {"a choice",
           [](QDialog* w) { emit static_cast<ReferenceGoodsDialog*>(w)->supplierGrid->rowDoubleClicked(0); }, "hq"}}},
        {"报价管理: 客户",
         [] { return shown<QDialog>("TF_Bjgl"); },
         [](QDialog* w) { return static_cast<QuotationWindow*>(w)->tname1; },
         [](QDialog* w) { return static_cast<QuotationWindow*>(w)->cxGridKh; },
         [](QDialog* w) { static_cast<QuotationWindow*>(w)->btnSele1->click(); },
         {again, {"a choice", [](QDialog* w) { static_cast<QuotationWindow*>(w)->btnKhOk->click(); }, "yh"}}},
        {"报价管理: 供货商",
         [] { return shown<QDialog>("TF_Bjgl"); },
         [](QDialog* w) { return static_cast<QuotationWindow*>(w)->tname2; },
         [](QDialog* w) { return static_cast<QuotationWindow*>(w)->cxGridGhs; },
         [](QDialog* w) { static_cast<QuotationWindow*>(w)->btnSele2->click(); },
         {again}},
        {"增加报价: 客户",
         [] {
             // The picker belongs to the quotation window and is opened for the customer side. As
             // `open` returns the picker, closing and reopening in the loop concern the picker and
             // not the window behind it.
             shown<QuotationWindow>("TF_Bjgl")->addQuote(QuotationSide::Customer);
             return WindowRegistry::window("TF_Bjgl_Add");
         },
         [](QDialog* w) { return static_cast<QuotationGoodsPicker*>(w)->tParty; },
         [](QDialog* w) { return static_cast<QuotationGoodsPicker*>(w)->partyGrid; },
         [](QDialog* w) { static_cast<QuotationGoodsPicker*>(w)->btnSearch->click(); },
         {again, {"a choice", [](QDialog* w) { static_cast<QuotationGoodsPicker*>(w)->btnPartyOk->click(); }, "yh"}}},
        {"客户报价查询",
         [] { return shown<QDialog>("TF_Bjgl_Cx"); },
         [](QDialog* w) { return static_cast<CustomerQuotationSearch*>(w)->tKh; },
         [](QDialog* w) { return static_cast<CustomerQuotationSearch*>(w)->cxGridKh; },
         [](QDialog* w) { static_cast<CustomerQuotationSearch*>(w)->btnSearch->click(); },
         {again, {"a choice", [](QDialog* w) { static_cast<CustomerQuotationSearch*>(w)->btnOk2->click(); }, "yh"}}},
        {"事件提醒: 客户",
         [] { return shown<QDialog>("TF_Sjtxgl"); },
         [](QDialog* w) { return static_cast<ReminderWindow*>(w)->tKhName; },
         [](QDialog* w) { return static_cast<ReminderWindow*>(w)->customerGrid; },
         [](QDialog* w) { static_cast<ReminderWindow*>(w)->btnGhsSele->click(); },
         {again, {"查询全部客户", [](QDialog* w) { static_cast<ReminderWindow*>(w)->chkKhAll->click(); }}},
         {QStringLiteral("全部客户")}},
        {"增加提醒: 商品",
         [] { return shown<QDialog>("TF_Sjtxgl_Add"); },
         [](QDialog* w) { return static_cast<ReminderEditor*>(w)->tname; },
         [](QDialog* w) { return static_cast<ReminderEditor*>(w)->goodsGrid; },
         {},
         {again}},
        {"业务员管理",
         [] { return shown<QDialog>("TF_Ywygl"); },
         [](QDialog* w) { return static_cast<SalespersonWindow*>(w)->tkey; },
         [](QDialog* w) { return static_cast<SalespersonWindow*>(w)->userGrid; },
         {},
         {again}},
        {"借货查询: 客户",
         [] { return shown<QDialog>("TF_Khjhgl_Cx"); },
         [](QDialog* w) { return static_cast<LoanSearchDialog*>(w)->tKh; },
         [](QDialog* w) { return static_cast<LoanSearchDialog*>(w)->cxGridKh; },
         [](QDialog* w) { static_cast<LoanSearchDialog*>(w)->btnSearch->click(); },
         {again, {"a choice", [](QDialog* w) { static_cast<LoanSearchDialog*>(w)->btnOk2->click(); }, "yh"}}},
        {"销售: 待审核单据的客户",
         [] {
             // Box and list sit on the second page. Both steps of this case run in the one opened
             // window, so the second starts from the state 查询全部客户 has left.
             auto* w = shown<SaleWindow>("TF_Spxs");
             w->cxPage->setCurrentWidget(w->cxTab2);
             return w;
         },
         [sale](QDialog* w) { return sale(w)->tGhsName; },
         [sale](QDialog* w) { return sale(w)->cxGrid4; },
         [sale](QDialog* w) { sale(w)->btnSearchGhs->click(); },
         {{"查询全部客户", [sale](QDialog* w) { sale(w)->chkAllKh->click(); }},
          {"a choice", [sale](QDialog* w) { sale(w)->btnKh2OK->click(); }, "yh"}},
         {QStringLiteral("全部客户"), QStringLiteral("当前列表中的客户")}},
        {"销售单据查询: 统计图的商品",
         [] { return shown<QDialog>("TF_Xsdjcx"); },
         [](QDialog* w) { return static_cast<SalesQueryWindow*>(w)->tTjtKey; },
         [](QDialog* w) { return static_cast<SalesQueryWindow*>(w)->cxGrid6; },
         [](QDialog* w) { static_cast<SalesQueryWindow*>(w)->btnGoods->click(); },
         {again, {"a choice", [](QDialog* w) { static_cast<SalesQueryWindow*>(w)->btnKhOK->click(); }, "jsd"}}},
        {"单据查询",
         [] { return shown<QDialog>("TF_Djcx"); },
         [](QDialog* w) { return static_cast<DocumentQueryWindow*>(w)->tname; },
         [](QDialog* w) { return static_cast<DocumentQueryWindow*>(w)->cxGrid1; },
         {},
         {{"查询(F2)", [](QDialog* w) { static_cast<DocumentQueryWindow*>(w)->btnSearch3->click(); }, "CJ"}, again}},
        {"期初建账: 商品",
         [] { return shown<QDialog>("TF_Qcjz"); },
         [](QDialog* w) { return static_cast<OpeningStockWindow*>(w)->tKey; },
         [](QDialog* w) { return static_cast<OpeningStockWindow*>(w)->goodsList(); },
         {},
         {again,
          {"another page and back",
           [](QDialog* d) {
               // Page 0 holds the goods list of this case, so going to 1 and back makes two real
               // page changes.
               auto* w = static_cast<OpeningStockWindow*>(d);
               w->cxPage->setCurrentIndex(1);
               w->cxPage->setCurrentIndex(0);
           }}}},
        {"期初建账: 库存",
         [] { return shown<QDialog>("TF_Qcjz"); },
         [](QDialog* w) { return static_cast<OpeningStockWindow*>(w)->tkey2; },
         [](QDialog* w) { return static_cast<OpeningStockWindow*>(w)->cxGridStock; },
         {},
         {{"查询", [](QDialog* w) { static_cast<OpeningStockWindow*>(w)->btnSearch->click(); }}, again}},
        {"库存盘点: 商品",
         [] { return shown<QDialog>("TF_Kcpd_Add"); },
         [](QDialog* w) { return static_cast<CountSheetDialog*>(w)->tkey; },
         [](QDialog* w) { return static_cast<CountSheetDialog*>(w)->goodsGrid; },
         {},
         {again,
          {"another page and back",
           [](QDialog* d) {
               // The same round trip as in the opening stock case, here on the tabs of the count
               // sheet.
               auto* w = static_cast<CountSheetDialog*>(d);
               w->cxTab->setCurrentIndex(1);
               w->cxTab->setCurrentIndex(0);
           }}}},
        {"商品拆分: 商品列表",
         [] { return shown<QDialog>("TF_Cfkb"); },
         [](QDialog* w) { return static_cast<SplitBundleWindow*>(w)->cf->tGoods; },
         [](QDialog* w) { return static_cast<SplitBundleWindow*>(w)->cf->gridGoods; },
         [](QDialog* w) { static_cast<SplitBundleWindow*>(w)->cf->btnGoodsSele->click(); },
         {again}},
        {"供货商往来: 供货商",
         [] { return shown<QDialog>("TF_WlzwGhs"); },
         [](QDialog* w) { return static_cast<AccountWindow*>(w)->tGhsName; },
         [](QDialog* w) { return static_cast<AccountWindow*>(w)->RzPanel_Ghs->grid; },
         [](QDialog* w) { static_cast<AccountWindow*>(w)->btnGhsSele->click(); },
         {again, {"emptied by the window", [](QDialog* w) { static_cast<AccountWindow*>(w)->tGhsName->clear(); }}},
         {},
         true},
        {"商品销售统计: 供货商",
         [] {
             // The supplier box is looked at on the by-supplier page, so the page is set at each
             // opening, before box and list are used.
             auto* w = shown<GoodsSalesWindow>("TF_Spxstj");
             w->cxPage->setCurrentIndex(GoodsSalesWindow::BySupplier);
             return w;
         },
         [](QDialog* w) { return static_cast<GoodsSalesWindow*>(w)->tghs; },
         [](QDialog* w) { return static_cast<GoodsSalesWindow*>(w)->RzPanel_Ghs->grid; },
         [](QDialog* w) { static_cast<GoodsSalesWindow*>(w)->btnSearch->click(); },
         {again, {"emptied by the window", [](QDialog* w) { static_cast<GoodsSalesWindow*>(w)->tghs->clear(); }}},
         {QStringLiteral("全部供货商")},
         true},
        {"商品销售排行: 商品",
         [] { return shown<QDialog>("TF_Spxsph"); },
         [](QDialog* w) { return static_cast<SalesRankingWindow*>(w)->tName; },
         [](QDialog* w) { return static_cast<SalesRankingWindow*>(w)->RzPanel_Goods->grid; },
         [](QDialog* w) { static_cast<SalesRankingWindow*>(w)->btnGoodsSele->click(); },
         {again},
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ASSERT lines in this loop leave the whole test function, so a window that does not
        // open also ends the cases after it. The EXPECT lines let the remaining steps and cases go
        // on.
        QDialog* w = c.open();
        ASSERT_TRUE(w && w->isVisible());
        // Found once and used for all the steps, also after a reopening, while the list is looked
        // up again. This rests on the window keeping the same box object from one opening to the
        // next.
        QLineEdit* box = c.box(w);
        Grid* list = c.list(w);
        ASSERT_TRUE(box && list);
        // The row count taken below is the measure for the whole case, so the box must not hold a
        // narrowing text when it is taken.
        ASSERT_TRUE(box->text().isEmpty() || c.everyRowWords.contains(box->text())) << box->text().toStdString();
        if (c.showList) c.showList(w);
        ASSERT_TRUE(test::searchesAnswered());  // a windowed list is read aside
        // Later compared for equality, so a step must not add or remove rows in the database: with
        // 4 rows here, an emptied box has to bring back exactly 4.
        const int every = list->rowCount();
        // With an empty list the later comparison would be 0 against 0 and prove nothing.
        ASSERT_GT(every, 0);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.name);
            // The old text has to go first, or typing would add to it: "全部客户" would become
            // "全部客户zz". Selecting and deleting counts as an edit by the user and sends textEdited,
            // which setText does not.
            box->selectAll();
            box->del();
            test::typeText(box, QString::fromUtf8(step.typed));
            ASSERT_TRUE(test::searchesAnswered());  // a windowed list's search answers off the typing path
            // The list is dropped down with the typed text still in the box, so the step after it
            // starts from a list that was really open.
            if (c.showList) c.showList(w);
            if (step.again) {
                w->close();
                // `w` is set anew because the step's action, the drop-down and the list lookup
                // below all go through it.
                w = c.open();
                ASSERT_TRUE(w && w->isVisible());
                list = c.list(w);
            }
            if (step.run) step.run(w);
            ASSERT_TRUE(test::searchesAnswered());
            if (c.showList) c.showList(w);
            // Looked up once more, since the action may have changed what the window shows.
            list = c.list(w);
            // Read after the action and not taken from `typed`: a choice or a button may have put
            // another text in the box. Trimmed, so spaces alone count as empty.
            const QString says = box->text().trimmed();
            const QString filter = list->model()->quickFilter();
            // An empty box must give an empty filter and the full row count in all cases. An
            // every-row word must do so only where the list does not keep its typed narrowing; for
            // a list that does, a box with text is not checked at all.
            if (says.isEmpty() || (c.everyRowWords.contains(says) && !c.keepsTypedNarrowing)) {
                EXPECT_EQ(filter, "") << "the box says " << says.toStdString();
                EXPECT_EQ(list->rowCount(), every);
            } else if (!c.keepsTypedNarrowing) {
                // A box may show a chosen name while the list is not narrowed, so no filter passes
                // as well. With "zz" in the box, the filters "" and "zz" pass, and "z" or a text
                // from an earlier step fails.
                EXPECT_TRUE(filter.isEmpty() || filter == says)
                    << "filtered by " << filter.toStdString() << ", the box says " << says.toStdString();
            }
        }
        // Several cases use the same window under different boxes, so it is closed for the next
        // case to start with an opening of its own.
        w->close();
    }

    // For the picture: 当前库存查询 after a search and 全部.
    auto* stock = shown<StockQueryWindow>("TF_Kccx");
    test::typeText(stock->tkey, "zz");
    stock->btn_All->click();
    test::saveScreenshotsLightAndDark(stock, "stock_query_after_all");
}

}  // namespace

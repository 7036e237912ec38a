// The windows whose openings, tabs and buttons read long lists outside a query window's own
// search: each reads with its statements aside (ui/SearchProgress.h). What each shows is the same
// as with every statement on the main connection, and a reading stopped with 取消 (or Esc) on its
// progress leaves the window showing what it showed before, the next one reading what is new.

#include "accounts/AccountWindows.h"
#include "accounts/AnalysisTab.h"
#include "backoffice/BackofficeWindows.h"
#include "common/Drafts.h"
#include "common/Kit.h"
#include "common/SearchAside.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/DocKinds.h"
#include "datalayer/LoginState.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/purchasing/ReceiptPosting.h"
#include "engine/sales/SalePosting.h"
#include "finance/FinancialReportWindow.h"
#include "masterdata/AverageCostWindow.h"
#include "masterdata/GoodsWindow.h"
#include "masterdata/ReminderWindow.h"
#include "masterdata/SalespersonWindow.h"
#include "purchasing/PurchaseDocumentQuery.h"
#include "shell/maintenance/DocumentQueryWindow.h"
#include "statistics/GoodsSalesWindow.h"
#include "statistics/SalesRankingWindow.h"
#include "statistics/SingleGoodsAnalysisWindow.h"
#include "stock/OpeningStockWindow.h"
#include "stock/ReferenceListWindow.h"
#include "stock/StockQueryWindow.h"
#include "stock/StocktakingWindow.h"
#include "ui/Charts.h"
#include "ui/Grid.h"
#include "ui/PickPanel.h"
#include "ui/WindowRegistry.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>

#include <functional>

using namespace jxc;

namespace {

// Sets up a shop with stock, one receipt and two sales, posted through the engine like real
// documents, so the purchase, sales, stock and account windows have figures to read. changeTheShop
// later adds to the same shop, which lets a test tell a fresh reading from an old one.
class SearchAside : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        registerBackofficeWindows();
        shop = test::buildSampleShop();
        test::putStock(shop.goodsMemory, shop.mainWarehouse, 100, 150);
        test::putStock(shop.goodsMouse, shop.mainWarehouse, 100, 30);
        // The three documents are dated earlier in May than the fixed clock; those of
        // changeTheShop fall on the clock's own day.
        receive("2026-05-06", shop.goodsMemory, 160, 5);
        sell("2026-05-08", shop.goodsMemory, 210, 2);
        sell("2026-05-12", shop.goodsMouse, 55, 3);
    }

    // Posts a complete sale to the sample customer from the main warehouse. Nothing is received,
    // so the amount stays open: the first sale of SetUp is 2 at 210, and its 420 are unpaid.
    void sell(const QString& date, const QString& goods, double price, double quantity) {
        // The date goes in twice, parsed for the draft and as text in the header. It has to be
        // written as yyyy-MM-dd, since any other form would give the draft an invalid date.
        DocumentDraft d =
            DocumentDraft::create(*docKindByPrefix("XS"), QDate::fromString(date, Qt::ISODate), login().operatorName);
        d.add(test::draftLine(goods, price, quantity));
        SaleHeader s;
        s.customerSn = shop.customer;
        s.warehouseSn = shop.mainWarehouse;
        s.staffSn = shop.staff;
        s.date = date;
        s.received = 0;
        s.account = shop.cashAccount;
        postSale(d, s, login());
    }
    // The counterpart of sell for purchases: goods come into the main warehouse from the sample
    // supplier and nothing is paid. The receipt in SetUp, 5 at 160, leaves 800 open.
    void receive(const QString& date, const QString& goods, double price, double quantity) {
        DocumentDraft d =
            DocumentDraft::create(*docKindByPrefix("CJ"), QDate::fromString(date, Qt::ISODate), login().operatorName);
        d.add(test::draftLine(goods, price, quantity));
        Receipt r;
        r.supplierSn = shop.supplier;
        r.warehouseSn = shop.mainWarehouse;
        r.staffSn = shop.staff;
        r.date = date;
        r.paid = 0;
        r.account = shop.cashAccount;
        postReceipt(d, r, login());
    }
    // What every window would show differently once it reads again: a new goods, a receipt at
    // another cost and a sale of today.
    void changeTheShop() {
        // The counter makes the calls differ from one another. The first adds goods 10000101 named
        // 新到显示器1, receives the mouse at 21 and sells the memory at 231; a second would use
        // 10000102, 22 and 232, so the goods number does not collide.
        ++changes_;
        execSQL(
            "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gc_sn,g_jj,g_sj,g_kc,g_pjjj,g_scjj,g_cgpl,g_xspl,g_jy) "
            "values (?,?,'XDXSQ','台',?,700,900,0,0,0,0,0,0)",
            {QString::number(10000100 + changes_), QStringLiteral("新到显示器%1").arg(changes_), shop.classSn});
        // The receipt brings in the mouse and the sale takes out the memory, so both goods that
        // have stock change, besides the new one that has none.
        receive("2026-05-20", shop.goodsMouse, 20 + changes_, 40);
        sell("2026-05-20", shop.goodsMemory, 230 + changes_, 1);
    }
    int changes_ = 0;

    test::SampleShop shop;
    test::StatementsAsideReset reset;
};

// Only looks the window up and does not show it. The result may be null before the window has been
// opened, which analysedMemory allows for; the cases rely on reopenWindow having run first.
template <class T>
T* shownWindow(const char* name) {
    return WindowRegistry::windowAs<T>(QString::fromLatin1(name));
}

// Closes the window when it is shown and opens it again, as a user does.
void reopenWindow(const char* name) {
    // A window that was never opened, or is closed already, goes straight to the showing below.
    if (QDialog* w = WindowRegistry::window(QString::fromLatin1(name)); w && w->isVisible()) {
        // The closing is settled before the window is shown again, so that work left from the old
        // showing does not mix with the new opening.
        w->close();
        test::settle();
    }
    WindowRegistry::showModal(QString::fromLatin1(name));
    test::settle();
}

// Turns a grid into one string per row, the texts of all the model's fields joined with "|", so
// that two showings can be compared as plain lists. A grid without rows gives an empty list.
QStringList shownCells(const Grid* g) {
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r) {
        QStringList row;
        for (const QString& f : g->model()->allFieldNames()) row << g->text(r, f);
        out << row.join('|');
    }
    return out;
}

// The "--" after the rows of a grid marks where it ends, so a row that moves from one grid to the
// next counts as a difference. Two empty grids give two such marks and not an empty list.
QStringList shownCells(const QList<const Grid*>& grids) {
    QStringList out;
    for (const Grid* g : grids) out << shownCells(g) << QStringLiteral("--");
    return out;
}

// 单品分析 shown for the memory (opened again for it when it shows another goods or none).
SingleGoodsAnalysisWindow* analysedMemory() {
    auto* w = shownWindow<SingleGoodsAnalysisWindow>("TF_Spxstj_Fx");
    // A default SampleShop already carries the goods number, so this free function needs no access
    // to the fixture's shop.
    const QString memory = test::SampleShop().goodsMemory;
    // When the window already shows the memory it is left alone, so a repeated action starts from
    // the open window and does not read the goods anew on the way.
    if (!w || w->goodsSn() != memory) {
        if (w && w->isVisible()) w->close();
        SingleGoodsAnalysisWindow::openFor(memory, QStringLiteral("金士顿内存"));
        test::settle();
        w = shownWindow<SingleGoodsAnalysisWindow>("TF_Spxstj_Fx");
    }
    return w;
}

// Flattens a chart to "label=value" strings, series after series, so it can be compared the same
// way as the rows of a grid.
QStringList chartPoints(const Chart* c) {
    QStringList out;
    for (int s = 0; s < c->seriesCount(); ++s)
        for (const auto& [label, value] : c->points(s)) out << label + "=" + QString::number(value);
    return out;
}

// A window and one way it reads: `open` shows it as the reading starts from, `act` reads (the
// opening again, a tab, a button) and `shown` is what the reading fills.
struct ReadCase {
    const char* name;
    // The registry name. The tests open this window before the first action and close it at the
    // end.
    const char* window;
    // Runs more than once in a test and has to start a reading each time, so an action must not
    // depend on being the first.
    std::function<void()> act;
    // Only looks and never reads. It finds the window anew at each call, and it should include
    // whatever else the reading changes, such as a name or a chosen option.
    std::function<QStringList()> shown;
};

// Goes through tab 0 first because a QTabWidget sends no currentChanged for the tab it is already
// on; without the detour a second call would read nothing. For the same reason the index should
// not be 0.
void switchToTab(QTabWidget* tabs, int index) {
    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(index);
    test::settle();
}

// Also called while the tests are being registered, just for its size, when no window or shop
// exists yet. So building the list must not touch a window: the lambdas hold copies of the small
// finder functions and look the window up when they run.
QList<ReadCase> readCases() {
    auto purchases = [] { return shownWindow<PurchaseDocumentQuery>("TF_Cgth_Zdth"); };
    auto stock = [] { return shownWindow<StockQueryWindow>("TF_Kccx"); };
    auto finance = [] { return shownWindow<FinancialReportWindow>("TF_Cwbb"); };
    auto goodsSales = [] { return shownWindow<GoodsSalesWindow>("TF_Spxstj"); };
    return {
        {"采购单据查询 单据表", "TF_Cgth_Zdth", [=] { purchases()->rDjb->click(); },
         [=] {
             return shownCells({purchases()->cxGrid2, purchases()->cxGrid3});
         }},
        {"采购单据查询 汇总表", "TF_Cgth_Zdth", [=] { purchases()->rHzb->click(); },
         [=] {
             return shownCells({purchases()->cxGrid4, purchases()->cxGrid1});
         }},
        {"采购单据查询 明细表", "TF_Cgth_Zdth", [=] { purchases()->rMxb->click(); },
         [=] { return shownCells(purchases()->cxGrid5); }},
        {"单据查询 打开", "TF_Djcx", [] { reopenWindow("TF_Djcx"); },
         [] {
             return shownCells({shownWindow<DocumentQueryWindow>("TF_Djcx")->cxGrid1,
                                shownWindow<DocumentQueryWindow>("TF_Djcx")->cxGrid2});
         }},
        {"当前库存查询 查询", "TF_Kccx", [=] { stock()->btnCx1->click(); }, [=] { return shownCells(stock()->grid); }},
        {"当前库存查询 商品变动情况", "TF_Kccx", [=] { switchToTab(stock()->cxPage, 1); },
         [=] { return shownCells(stock()->cxGrid2); }},
        {"当前库存查询 商品信息查询", "TF_Kccx", [=] { switchToTab(stock()->cxPage, 2); },
         [=] { return shownCells(stock()->cxGrid3); }},
        {"添加参考进货商品 打开", "TF_Kccx_Add", [] { reopenWindow("TF_Kccx_Add"); },
         [] { return shownCells(shownWindow<ReferenceGoodsDialog>("TF_Kccx_Add")->cxGrid1); }},
        {"录入盘点商品 打开", "TF_Kcpd_Add", [] { reopenWindow("TF_Kcpd_Add"); },
         [] {
             // The list of the tab that is open at the time, whichever it is; the tab's page has
             // to be a Grid itself for the cast to give one.
             return shownCells(
                 qobject_cast<Grid*>(shownWindow<CountSheetDialog>("TF_Kcpd_Add")->cxTab->currentWidget()));
         }},
        {"库存商品期初建帐 打开", "TF_Qcjz", [] { reopenWindow("TF_Qcjz"); },
         [] {
             auto* w = shownWindow<OpeningStockWindow>("TF_Qcjz");
             return shownCells({w->cxGridGoods, w->cxGridStock});
         }},
        {"添加商品提醒 打开", "TF_Sjtxgl_Add", [] { reopenWindow("TF_Sjtxgl_Add"); },
         [] { return shownCells(shownWindow<ReminderEditor>("TF_Sjtxgl_Add")->goodsGrid); }},
        {"商品均价修改 打开", "TF_Spjjxg", [] { reopenWindow("TF_Spjjxg"); },
         [] { return shownCells(shownWindow<AverageCostWindow>("TF_Spjjxg")->grid); }},
        {"财务报表管理 打开", "TF_Cwbb", [] { reopenWindow("TF_Cwbb"); },
         [=] {
             return shownCells({finance()->cxGrid11View, finance()->cxGrid12View});
         }},
        {"财务报表管理 经营情况表", "TF_Cwbb", [=] { switchToTab(finance()->cxPage, 1); },
         [=] {
             return shownCells({finance()->cxGrid21View, finance()->cxGrid22View});
         }},
        {"财务报表管理 资产负债表", "TF_Cwbb", [=] { switchToTab(finance()->cxPage, 2); },
         [=] { return shownCells(finance()->cxGrid2View); }},
        {"财务报表管理 财务图表", "TF_Cwbb", [=] { switchToTab(finance()->cxPage, 3); },
         [=] { return chartPoints(finance()->DBChart_Tjh); }},
        {"库存商品期初建帐 商品查询(F4)", "TF_Qcjz",
         [] { shownWindow<OpeningStockWindow>("TF_Qcjz")->btnSearch->click(); },
         [] { return shownCells(shownWindow<OpeningStockWindow>("TF_Qcjz")->cxGridStock); }},
        {"盘盈盘亏 未盘商品", "TF_Kcpd_Pd", [] { shownWindow<StocktakingWizard>("TF_Kcpd_Pd")->showUncounted(); },
         [] {
             // The step number is added to the rows because the reading also moves the wizard on.
             // A stopped reading must leave both the rows and the step as they were.
             auto* w = shownWindow<StocktakingWizard>("TF_Kcpd_Pd");
             return shownCells(w->step3Grid) << QString::number(w->steps->currentIndex());
         }},
        // The goods' name and its figures change together; a chart with its period and choice.
        {"单品分析 打开", "TF_Spxstj_Fx",
         [] {
             // Closed first, so the action is an opening from a closed window each time, also when
             // the memory is shown already.
             if (QDialog* w = WindowRegistry::window(QStringLiteral("TF_Spxstj_Fx")); w->isVisible()) w->close();
             SingleGoodsAnalysisWindow::openFor(test::SampleShop().goodsMemory, QStringLiteral("金士顿内存"));
             test::settle();
         },
         [] {
             auto* w = shownWindow<SingleGoodsAnalysisWindow>("TF_Spxstj_Fx");
             return shownCells(w->grid) << w->spmc->text();
         }},
        {"单品分析 图表显示", "TF_Spxstj_Fx", [] { switchToTab(analysedMemory()->cxPage, 1); },
         [] {
             // The two dates and the by-month choice are compared along with the points, so a
             // stopped reading may not leave a new period standing over an old chart.
             auto* w = shownWindow<SingleGoodsAnalysisWindow>("TF_Spxstj_Fx");
             return chartPoints(w->DBChart_Tjh)
                    << w->tdate11->text() << w->tdate12->text() << QString::number(w->rYfx->isChecked());
         }},
        {"单品分析 按月分析", "TF_Spxstj_Fx",
         [] {
             // The chart tab comes first and the click on the by-month choice second, so the
             // reading meant here is the one for the choice. The settling at the end waits for
             // both.
             auto* w = analysedMemory();
             w->cxPage->setCurrentIndex(1);
             w->rYfx->click();
             test::settle();
         },
         [] {
             // isHidden tells whether the panel itself was hidden, while isVisible would also be
             // false when only a parent or its tab is not showing.
             auto* w = shownWindow<SingleGoodsAnalysisWindow>("TF_Spxstj_Fx");
             return chartPoints(w->DBChart_Tjh)
                    << QString::number(w->rYfx->isChecked()) << QString::number(w->RzPanel_Fx2->isHidden());
         }},
        {"商品销售排行 打开", "TF_Spxsph", [] { reopenWindow("TF_Spxsph"); },
         [] { return shownCells(shownWindow<SalesRankingWindow>("TF_Spxsph")->RzPanel_Goods->grid); }},
        {"商品销售统计 按客户统计 汇总表", "TF_Spxstj",
         [=] {
             // The page is left and entered again before the click, so the action repeats in full
             // even when the summary is already chosen.
             switchToTab(goodsSales()->cxPage, GoodsSalesWindow::ByCustomer);
             goodsSales()->rHzb->click();
         },
         [=] { return shownCells(goodsSales()->cxGrid33); }},
        {"商品销售统计 按客户统计 图表", "TF_Spxstj",
         [=] {
             switchToTab(goodsSales()->cxPage, GoodsSalesWindow::ByCustomer);
             goodsSales()->rTjt->click();
         },
         [=] { return chartPoints(goodsSales()->customerChart->chart); }},
        {"商品信息管理 打开", "TF_Spxxgl", [] { reopenWindow("TF_Spxxgl"); },
         [] { return shownCells(shownWindow<GoodsWindow>("TF_Spxxgl")->grid); }},
        {"业务员管理 选人", "TF_Ywygl",
         [=] {
             // The row has to be selected before choosePerson, which takes no argument and works
             // on the person selected in the list.
             auto* w = shownWindow<SalespersonWindow>("TF_Ywygl");
             w->userGrid->selectKey(QStringLiteral("u_sn"), QStringLiteral("100002"));
             w->choosePerson();
         },
         [] {
             auto* w = shownWindow<SalespersonWindow>("TF_Ywygl");
             return shownCells(w->grid) << w->u_name->text() << w->xsje->text();
         }},
        {"往来账务(客户) 客户账务信息", "TF_WlzwKh",
         [] {
             // The tab is looked up by its page and not by a fixed number, so the case holds when
             // the tabs stand in another order.
             auto* w = shownWindow<AccountWindow>("TF_WlzwKh");
             switchToTab(w->cxPage, w->cxPage->indexOf(w->cxTab4));
         },
         [] { return shownCells(shownWindow<AccountWindow>("TF_WlzwKh")->cxTab4->summary); }},
        {"往来账务(客户) 按类型排序", "TF_WlzwKh",
         [] {
             // Sorting by date is set first, so that the click changes the choice at each run.
             // setChecked sends no clicked signal, so what hangs on the click runs only for the
             // second button.
             auto* w = shownWindow<AccountWindow>("TF_WlzwKh");
             w->rSortRq->setChecked(true);
             w->rSortLx->click();
         },
         [] { return shownCells(shownWindow<AccountWindow>("TF_WlzwKh")->grid); }},
    };
}

}  // namespace

// Each reading runs apart, so that the cases spread over the test runner's processes.
class EachReading : public SearchAside, public ::testing::WithParamInterface<int> {
protected:
    // The parameter is a position in readCases. The list is built again for each test, which is
    // cheap, as it holds only names and functions.
    ReadCase reading() const { return readCases().at(GetParam()); }
};
// The same cases with a second parameter, the way of stopping, so that each is stopped once with
// the button and once with the key.
class EachStoppedReading : public SearchAside, public ::testing::WithParamInterface<std::tuple<int, test::StopBy>> {
protected:
    ReadCase reading() const { return readCases().at(std::get<0>(GetParam())); }
};

// Runs the action with its statements aside and on the main connection and compares what the
// window shows after the two.
TEST_P(EachReading, ShowsTheSameAsOnTheMainConnection) {
    const ReadCase c = reading();
    SCOPED_TRACE(c.name);
    reopenWindow(c.window);
    const test::ShownBothWays both = test::shownBothWays(c.act, c.shown);
    // Without this check the test could pass with both runs on the main connection, comparing that
    // way with itself.
    EXPECT_TRUE(both.ranAside);
    // Two empty results would be equal too, so the case must have something to show.
    EXPECT_FALSE(both.onMain.isEmpty());
    EXPECT_EQ(both.aside, both.onMain);
    WindowRegistry::window(QString::fromLatin1(c.window))->close();
}

// The window reads once, the shop changes behind it, and the next reading is stopped: the window
// must still show the first reading. A last reading runs to its end and must show something else.
TEST_P(EachStoppedReading, StoppedOnItsProgressLeavesTheWindowAsItWas) {
    const ReadCase c = reading();
    const test::StopBy by = std::get<1>(GetParam());
    SCOPED_TRACE(std::string(c.name) + " " + test::stopName(by));
    reopenWindow(c.window);
    // The action runs once in full before the snapshot, so `before` already has the tab, sorting
    // or choice that the action sets. The stopped run then differs from it only by new data.
    c.act();
    const QStringList before = c.shown();
    // Without new data a reading that finished in spite of the stop would show the same rows, and
    // the comparison could not tell the two apart.
    changeTheShop();
    // Drops messages from the steps so far, so the check below sees only what the stop itself
    // brings up.
    messages->clear();
    EXPECT_TRUE(test::stopSearchOnItsProgress(c.act, by));
    EXPECT_EQ(c.shown(), before);
    EXPECT_EQ(messages->texts(), QStringList{});  // a stop says nothing
    // The next reading is whole and shows what changed.
    c.act();
    // This also proves that the change reaches the case. A window added to readCases has to show
    // something that changeTheShop touches, or the stopped comparison above would mean nothing and
    // this line fails.
    EXPECT_NE(c.shown(), before);
    WindowRegistry::window(QString::fromLatin1(c.window))->close();
    test::settle();
}

// Range leaves out its end, so with N cases the parameters run from 0 to N-1 and a case added to
// readCases is taken up without a change here.
INSTANTIATE_TEST_SUITE_P(SearchAside, EachReading, ::testing::Range(0, int(readCases().size())));
INSTANTIATE_TEST_SUITE_P(SearchAside, EachStoppedReading,
                         ::testing::Combine(::testing::Range(0, int(readCases().size())),
                                            ::testing::Values(test::StopBy::Cancel, test::StopBy::Esc)),
                         [](const auto& info) {
                             // The test name is built from the position, such as "3_Cancel",
                             // because GoogleTest wants names of plain letters, digits and
                             // underscores, and unique ones; the Chinese case names would not do.
                             // A case put in the middle shifts the numbers after it.
                             return std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) == test::StopBy::Cancel ? "_Cancel" : "_Esc");
                         });

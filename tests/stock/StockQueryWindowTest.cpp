/*
 * Drives the stock windows against a sample shop in the test database and compares what their
 * grids, dialogs, reports and tables then hold. The fixture pins the clock, registers the windows
 * and builds the shop; a test then writes its stock and documents by SQL, opens a window and calls
 * its handlers as a user's clicks would. Rows must be written before the window is opened or
 * searched again, since the grids show the result of their last query. Grid contents are compared
 * as joined texts, so an expected list fixes values, number format, row order and row count
 * together.
 */
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/JobAside.h"
#include "datalayer/LoginState.h"
#include "engine/stock/StockQueries.h"
#include "masterdata/AverageCostWindow.h"
#include "masterdata/MasterDataWindows.h"
#include "stock/GoodsLedgerWindow.h"
#include "stock/ReferenceListWindow.h"
#include "stock/StockAlarmWindow.h"
#include "stock/StockCostWindow.h"
#include "stock/StockQueryWindow.h"
#include "stock/StockWindows.h"
#include "ui/Charts.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/JobProgress.h"
#include "ui/Look.h"
#include "ui/PrintPreview.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

using namespace jxc;

namespace {

// Shared by the tests below, which use its shop and helpers directly as members.
class StockWindows : public test::WindowTest {
protected:
    // The base set-up comes first, as the shop is written through the database. The fixed 20 May
    // 2026 is what later expectations rest on: the cost window opening on 2026-01 to 2026-12, a
    // reference entry dated 2026-05-20, and the ledger leaving out a document of 1 April.
    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        registerMasterDataWindows();
        registerStockWindows();
        shop = test::buildSampleShop();
    }
    // The fixed clock is process-wide, so it is released here; otherwise later tests in the same
    // run would still see May 2026.
    void TearDown() override {
        Clock::reset();
        WindowTest::TearDown();
    }
    // Puts a goods into a warehouse at a quantity and a cost, keeping the two places where stock
    // is held in step: the row per warehouse and the goods' own total. Calls for several
    // warehouses add up, so 3 in one and -1 in another leave a total of 2.
    void stock(const QString& goods, const QString& warehouse, double qty, QVariant cost) {
        execSQL("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values (?,?,?,?,0)",
                {goods, warehouse, qty, cost});
        // coalesce lets a goods with a null total start from 0; null plus a quantity would stay
        // null in SQL.
        execSQL("update jxc_goods set g_kc=coalesce(g_kc,0)+? where g_sn=?", {qty, goods});
    }
    // The grid's rows as "field=value" texts of the listed fields.
    static QStringList rows(const Grid* g, const QStringList& fields) {
        // Cells are joined by a bar in the order of the given fields and rows keep the grid's
        // order. A failed comparison then prints whole rows, and a missing or extra row fails just
        // as a wrong value does.
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList cells;
            for (const QString& f : fields) cells << g->text(r, f);
            out << cells.join('|');
        }
        return out;
    }
    test::SampleShop shop;
};

// Memory has 3 at 10 and -1 at 12, so the sum over the warehouses is 2 pieces worth 18. The case
// is disabled and therefore missing from the first list, although it has stock.
TEST_F(StockWindows, StockQuerySumsWarehousesAndFilters) {
    stock(shop.goodsMemory, shop.mainWarehouse, 3, 10);
    stock(shop.goodsMemory, shop.partsWarehouse, -1, 12);
    stock(shop.goodsMouse, shop.partsWarehouse, 0, 30);
    stock(shop.goodsCase, shop.mainWarehouse, 4, 80);
    execSQL("update jxc_goods set g_jy=1 where g_sn=?", {shop.goodsCase});
    // Both new names contain 标, but only the mouse has a real underscore after it. As an SQL
    // wildcard, the underscore in the keyword 标_ would match any character and find 标记内存 as well.
    execSQL("update jxc_goods set g_name='鼠标_A' where g_sn=?", {shop.goodsMouse});
    execSQL("update jxc_goods set g_name='标记内存' where g_sn=?", {shop.goodsMemory});
    auto* w = test::openWindow<StockQueryWindow>("TF_Kccx");
    const QStringList fields{"g_sn", "kcsl", "cbjj", "kczje"};
    // Every warehouse: (30 - 12) / 2 = 9; the mouse has no stock, so its preset price shows.
    EXPECT_EQ(rows(w->cxGrid1, fields), (QStringList{shop.goodsMemory + "|2|9|18", shop.goodsMouse + "|0|30|0"}));

    // One step of the sequence below: a label for the failure trace, the change made to the
    // window, and the rows expected afterwards.
    struct Case {
        const char* name;
        std::function<void()> set;
        QStringList expected;
    };
    // The steps build on each other and cannot be reordered: each starts from the filters the one
    // before left. Hiding zero stock still works on the parts warehouse chosen first, and the
    // class step finds the disabled case only because chkJy has been checked since the third step.
    const Case cases[] = {
        {"one warehouse: its own row, unrounded",
         [&] { w->comCk->selectCode(shop.partsWarehouse); },
         {shop.goodsMemory + "|-1|12|-12", shop.goodsMouse + "|0|30|0"}},
        {"hide zero stock", [&] { w->chk0->setChecked(true); }, {shop.goodsMemory + "|-1|12|-12"}},
        {"disabled goods shown",
         [&] {
             // The zero-stock filter is taken off again before the warehouse changes. The mouse is
             // missing from the result for another reason: it has no row in the main warehouse.
             w->chk0->setChecked(false);
             w->comCk->selectCode(shop.mainWarehouse);
             w->chkJy->setChecked(true);
         },
         {shop.goodsMemory + "|3|10|30", shop.goodsCase + "|4|80|320"}},
        {"keyword taken literally",
         [&] {
             w->comCk->setCurrentIndex(0);
             w->tkey->setText("标_");
             w->btnCx1Click();
         },
         {shop.goodsMouse + "|0|30|0"}},
        {"class of the case only",
         [&] {
             // The keyword has to go first, or it would still restrict the list to the mouse and
             // the class would come out empty.
             w->tkey->clear();
             w->chooseClass(3);
         },
         {shop.goodsCase + "|4|80|320"}},
        {"全部 resets", [&] { w->btn_AllClick(); }, {shop.goodsMemory + "|2|9|18", shop.goodsMouse + "|0|30|0"}},
    };
    // The trace names the step in each failure, since the expectation's line is the same for all
    // of them. EXPECT rather than ASSERT lets the later steps run after a failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        EXPECT_EQ(rows(w->cxGrid1, fields), c.expected);
    }
    EXPECT_EQ(w->tsplb->text(), "所有类别");
    EXPECT_EQ(w->cxGrid1->footerText("kczje"), "￥18.00");
    // Red while every warehouse is summed and the goods' total is below its minimum.
    execSQL("update jxc_goods set g_zdkc=5 where g_sn=?", {shop.goodsMemory});
    // A null minimum must not colour the row: the mouse has 0 in stock and stays in the normal
    // colour, while memory with 2 against a minimum of 5 turns red.
    execSQL("update jxc_goods set g_zdkc=null where g_sn=?", {shop.goodsMouse});
    w->btnCx1Click();
    // The colour is read from the model's foreground role. An invalid variant means the cell sets
    // no colour of its own and the view's default applies.
    const GridModel* m = w->cxGrid1->model();
    EXPECT_EQ(m->data(m->index(0, 1), Qt::ForegroundRole).value<QColor>(), look::emphasisColour());
    EXPECT_FALSE(m->data(m->index(1, 1), Qt::ForegroundRole).isValid());
    test::saveScreenshotsLightAndDark(w, "kccx");
}

// 9 at 50 and 10 at 45, whole numbers both: the average over the warehouses is 900 / 19 = 47.37,
// not the 47 an integer division gives, in the list and in the find alike.
// 打印 prints the rows the list shows, as many as its heading counts, on a sheet turned landscape for
// its thirteen columns, page by page.
TEST_F(StockWindows, StockListPrintsTheRowsShown) {
    stock(shop.goodsMemory, shop.mainWarehouse, 3, 10);
    stock(shop.goodsMouse, shop.mainWarehouse, 7, 30);
    stock(shop.goodsCase, shop.partsWarehouse, 4, 80);
    auto* w = test::openWindow<StockQueryWindow>("TF_Kccx");
    ASSERT_TRUE(w);
    // At least three rows are needed first, so that the single row after the search proves the
    // narrowing.
    const int all = w->grid->rowCount();
    ASSERT_GE(all, 3);
    // Typed into the search box, the list narrows to one goods: the print follows it.
    w->tkey->setText(shop.goodsMouse);
    // QLineEdit sends textEdited only for a user's typing, not for setText, so the signal is sent
    // by hand to start the search.
    emit w->tkey->textEdited(shop.goodsMouse);
    ASSERT_EQ(w->grid->rowCount(), 1);
    // Presence of the mouse alone would also hold for a print of the whole list, so the absence of
    // the other two goods is checked as well.
    const test::Previewed shown = test::previewOf([w] { w->printList(); });
    ASSERT_TRUE(shown.shown);
    EXPECT_TRUE(shown.list);
    EXPECT_TRUE(shown.landscape);
    EXPECT_EQ(shown.pages, 1);
    EXPECT_TRUE(shown.firstPage.contains(QStringLiteral("商品数：1"))) << shown.firstPage.toStdString();
    EXPECT_TRUE(shown.firstPage.contains(shop.goodsMouse));
    EXPECT_FALSE(shown.firstPage.contains(shop.goodsMemory));
    EXPECT_FALSE(shown.firstPage.contains(shop.goodsCase));
}

// 打印's preview is laid out aside with a progress: 取消 there shows no preview and leaves the list as it
// was, and 打印 again shows the rows the list shows. The layout is held until the bar shows (a short one
// ended before the bar's first turn on a busy machine); released with 取消, it may end before the bar's
// next turn, and the preview stays stopped all the same.
TEST_F(StockWindows, AStoppedPreviewLeavesTheListAsItWas) {
    stock(shop.goodsMemory, shop.mainWarehouse, 3, 10);
    stock(shop.goodsMouse, shop.mainWarehouse, 7, 30);
    stock(shop.goodsCase, shop.partsWarehouse, 4, 80);
    auto* w = test::openWindow<StockQueryWindow>("TF_Kccx");
    ASSERT_TRUE(w);
    // The second row is chosen because a list that was reloaded would probably fall back to
    // another current row; row 0 could hide such a reset.
    w->grid->setCurrentRow(1);
    const QStringList before = rows(w->grid, {"g_sn", "kcsl"});
    ASSERT_GE(before.size(), 3);
    {
        WindowRegistry::setTestMode(false);
        JobProgress::showAtOnceForTests(true);
        Db::holdJobsAside(true);
        // Undoes the three process-wide switches when the block is left, by whatever way, so that
        // neither the second print below nor other tests run with jobs held or with the bar forced
        // to show.
        const auto back = qScopeGuard([] {
            Db::holdJobsAside(false);
            WindowRegistry::setTestMode(true);
            JobProgress::showAtOnceForTests(false);
        });
        bool previewShown = false, stopped = false;
        // Should a preview appear after all, it is noted and closed at once, so the test reaches
        // its failed expectation instead of waiting in an open dialog.
        const auto shows = test::whenPreviewShows([&](PrintPreview* preview) {
            previewShown = true;
            preview->reject();
        });
        // 取消 at the bar's second look, after the bar's own answer of that turn: the layout released here
        // may end before the next turn.
        QTimer stopper;
        int looks = 0;
        // The && chain counts a look only when a visible progress dialog is found, so turns before
        // the bar appears do not count. Comparing with exactly 2 makes the cancel happen once.
        QObject::connect(&stopper, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QProgressDialog*>(top); box && box->isVisible() && ++looks == 2) {
                    // The timer stops before the cancel, so it cannot fire again while the cancel
                    // is being handled. The held job is released only after box->cancel(), which
                    // means the layout cannot finish before the 取消 has been given.
                    stopper.stop();
                    stopped = true;
                    box->cancel();
                    Db::holdJobsAside(false);
                }
        });
        // A timer of interval 0 fires on each pass of the event loop. It has to be started before
        // printList, because the bar exists only while that call is running.
        stopper.start(0);
        w->printList();
        EXPECT_TRUE(stopped);
        EXPECT_FALSE(previewShown);
    }
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(rows(w->grid, {"g_sn", "kcsl"}), before);
    EXPECT_EQ(w->grid->currentRow(), 1);
    // Runs after the block has restored test mode and released the jobs, so this print is an
    // ordinary one.
    const test::Previewed shown = test::previewOf([w] { w->printList(); });
    ASSERT_TRUE(shown.shown);
    for (const QString& goods : {shop.goodsMemory, shop.goodsMouse, shop.goodsCase})
        EXPECT_TRUE(shown.firstPage.contains(goods)) << goods.toStdString();
}

// Both warehouses hold a value of 450, 900 together, and 900 / 19 = 47.368 rounds to 47.37. The
// amount is the quantity times that rounded average, 19 × 47.37 = 900.03, and not the exact 900;
// the footer follows the same figure.
TEST_F(StockWindows, AverageCostOfWholeQuantitiesAndCostsKeepsItsDecimals) {
    stock(shop.goodsMemory, shop.mainWarehouse, 9, 50);
    stock(shop.goodsMemory, shop.partsWarehouse, 10, 45);
    auto* w = test::openWindow<StockQueryWindow>("TF_Kccx");
    EXPECT_EQ(rows(w->cxGrid1, {"g_sn", "kcsl", "cbjj", "kczje"}), QStringList{shop.goodsMemory + "|19|47.37|900.03"});
    EXPECT_EQ(w->cxGrid1->footerText("kczje"), "￥900.03");
    // An empty condition set asks for every stocked goods, so the find's statement must return the
    // same average as the list.
    const stockquery::Query find = stockquery::findStock({});
    const Rows found = openSelect(find.sql, find.params);
    ASSERT_EQ(found.count(), 1);
    EXPECT_EQ(found.text(0, "cbjj"), "47.37");
}

// An average belongs to one goods in one warehouse. While all warehouses are summed there is no
// single row to change, so the click must end in the message and open no dialog.
TEST_F(StockWindows, AverageCostNeedsAWarehouseAndChangesOnlyThatRow) {
    stock(shop.goodsMemory, shop.mainWarehouse, 3, 10);
    stock(shop.goodsMemory, shop.partsWarehouse, 2, 12);
    auto* w = test::openWindow<StockQueryWindow>("TF_Kccx");
    w->btn_XgjjClick();
    EXPECT_EQ(messages->lastText(), "请选择仓库后在进行均价的维护操作！");
    EXPECT_FALSE(WindowRegistry::shownLog().contains("TF_Kccx_Jj"));

    // With a warehouse chosen, the same click opens the dialog, filled with the warehouse's name
    // and its cost of 12.
    w->comCk->selectCode(shop.partsWarehouse);
    w->cxGrid1->setCurrentRow(0);
    w->btn_XgjjClick();
    auto* d = WindowRegistry::windowAs<StockAverageCostDialog>("TF_Kccx_Jj");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->gkc->text(), "配件仓库");
    EXPECT_EQ(d->txjj->text(), "12.00");
    d->txjj->setText("13.5");
    d->btnOKClick();
    // Both warehouse rows are read in one text ordered by warehouse: the parts warehouse has
    // changed from 12 to 13.5, and the main warehouse must still hold 10.
    EXPECT_EQ(getFieldValue("select group_concat(x) from (select ck_sn||':'||kc_cbj as x from jxc_kcsp where g_sn=? "
                            "order by ck_sn)",
                            {shop.goodsMemory}),
              "100001:10,100002:13.5");
    // The window behind the dialog shows the new average without a further search.
    EXPECT_EQ(w->cxGrid1->text(0, "cbjj"), "13.5");
}

TEST_F(StockWindows, FindBySupplierAndQuantityThenTheWarehouseOfTheDialog) {
    stock(shop.goodsMemory, shop.mainWarehouse, 3, 10);
    stock(shop.goodsMouse, shop.mainWarehouse, 0, 30);
    stock(shop.goodsCase, shop.partsWarehouse, 5, 80);
    // Moving the case to another supplier makes the supplier condition matter: its quantity of 5
    // would pass >= 0, so only the supplier keeps it out of the find.
    execSQL("update jxc_goods set ghs_sn='100001' where g_sn=?", {shop.goodsCase});
    auto* w = test::openWindow<StockQueryWindow>("TF_Kccx");
    w->btn_CzClick();
    auto* f = WindowRegistry::windowAs<StockFindDialog>("TF_Kccx_Cx");
    ASSERT_NE(f, nullptr);
    f->tGhs->setText("华强");
    emit f->tGhs->textEdited("华强");
    ASSERT_EQ(f->supplierGrid->rowCount(), 1);
    // pickSupplier takes the grid's current row, so the row is set before the call. The assertion
    // above makes sure that the typed text left exactly one supplier to pick.
    f->supplierGrid->setCurrentRow(0);
    f->pickSupplier();
    // With >= and 0 the mouse passes on the boundary. Its average shows as 0 here, because the
    // find gives no average without stock, whereas the window's own list falls back to the preset
    // price.
    f->comKc->setCurrentText(">=");
    f->tkc->setText("0");
    f->btnOKClick();
    // Same warehouse entry in both: the find result stays, with the quantity condition.
    EXPECT_EQ(rows(w->cxGrid1, {"g_sn", "cbjj"}), (QStringList{shop.goodsMemory + "|10", shop.goodsMouse + "|0"}));
    // Another warehouse in the dialog: the window shows that warehouse under its own filters.
    w->btn_CzClick();
    // The same dialog object serves the second find. Choosing another warehouse there moves the
    // window's own combo and drops the find's conditions: the case appears although it is not from
    // the supplier picked before.
    f->comCk->selectCode(shop.partsWarehouse);
    f->btnOKClick();
    EXPECT_EQ(w->comCk->currentCode(), shop.partsWarehouse);
    EXPECT_EQ(rows(w->cxGrid1, {"g_sn"}), QStringList{shop.goodsCase});
}

// Writes one document of several kinds and reads them back as ledger lines. Each kind keeps its
// header and its lines in its own tables, except the split, whose goods and quantity stand in the
// one row.
TEST_F(StockWindows, LedgerKeepsEqualLinesAndShowsEveryKindOfDocument) {
    stock(shop.goodsMemory, shop.mainWarehouse, 10, 150);
    // A sale with two equal lines, its staff member since deleted.
    execSQL(
        "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,a_name,ls_qk) "
        "values ('XS260520010001',?,?,'2026-05-20 10:00:00',400,400,'999999','admin',0)",
        {shop.customer, shop.mainWarehouse});
    // The two lines are equal in every column the ledger shows. A union that removes duplicates
    // would merge them into one and lose a piece sold.
    for (int i = 0; i < 2; ++i)
        execSQL(
            "insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl) values ('XS260520010001',?,200,1,200,1)",
            {shop.goodsMemory});
    execSQL(
        "insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,u_sn,a_name) values ('DB260518010001',?,?,'2026-05-18',?,"
        "'admin')",
        {shop.mainWarehouse, shop.partsWarehouse, shop.staff});
    // A transfer moves 2 pieces and has to give two ledger lines: out of the main warehouse and
    // into the parts warehouse.
    execSQL("insert into jxc_dbsp (gl_djh,g_sn,db_sl) values ('DB260518010001',?,2)", {shop.goodsMemory});
    execSQL(
        "insert into jxc_bsd (gl_djh,ck_sn,bs_bsrq,u_sn,bs_note,a_name) values ('BS260519010001',?,'2026-05-19',?,"
        "'摔坏','admin')",
        {shop.mainWarehouse, shop.staff});
    execSQL("insert into jxc_bssp (gl_djh,g_sn,bs_sl,bs_dj,bs_zje) values ('BS260519010001',?,1,150,150)",
            {shop.goodsMemory});
    execSQL(
        "insert into jxc_cfd (gl_djh,ck_sn,cf_cfrq,g_sn,cf_cbj,cf_sl,u_sn,a_name) values ('CF260519010001',?,"
        "'2026-05-19',?,150,1,?,'admin')",
        {shop.mainWarehouse, shop.goodsMemory, shop.staff});
    // Outside the period.
    execSQL("insert into jxc_byd (gl_djh,ck_sn,by_byrq,u_sn,a_name) values ('BY260401010001',?,'2026-04-01',?,'admin')",
            {shop.mainWarehouse, shop.staff});
    execSQL("insert into jxc_bysp (gl_djh,g_sn,by_sl) values ('BY260401010001',?,1)", {shop.goodsMemory});

    auto* k = test::openWindow<StockQueryWindow>("TF_Kccx");
    // Memory is the only goods with stock, so the ledger opens for it without a row being chosen.
    k->btn_CkmxClick();
    auto* w = WindowRegistry::windowAs<GoodsLedgerWindow>("TF_Kccx_Mx");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "商品库存明细表(金士顿内存)");
    // The staff member of the sale has no row any more, so the name is expected to be empty while
    // the lines themselves stay. The order is not by date: the transfer of 18 May stands before
    // the loss and the split of 19 May.
    const QStringList fields{"djh", "dnote", "ghskh", "rksl", "cksl", "zje", "ck_name", "u_name"};
    EXPECT_EQ(rows(w->cxGrid1, fields), (QStringList{"XS260520010001|销售出库|远航网吧|0|1|200|主仓库|",
                                                     "XS260520010001|销售出库|远航网吧|0|1|200|主仓库|",
                                                     "DB260518010001|从(主仓库)调拨到(配件仓库)||0|2|0|主仓库|张三",
                                                     "DB260518010001|从(主仓库)调拨到(配件仓库)||2|0|0|配件仓库|张三",
                                                     "BS260519010001|报损:摔坏||0|1|0|主仓库|张三",
                                                     "CF260519010001|拆分减少||0|1|150|主仓库|张三"}));
    // Outgoing pieces: 1 + 1 for the sale, 2 for the transfer, 1 for the loss and 1 for the split
    // make 6.
    EXPECT_EQ(w->cxGrid1->footerText("cksl"), "6");
    // Seen from the parts warehouse, only the receiving side of the transfer remains.
    w->comCk->selectCode(shop.partsWarehouse);
    w->search();
    EXPECT_EQ(rows(w->cxGrid1, {"djh", "rksl"}), QStringList{"DB260518010001|2"});
    // The kind is applied on top of the chosen warehouse, and the parts warehouse has no sale. The
    // second grid, the stock per warehouse, ignores both filters and still shows the main
    // warehouse.
    w->filterByKind("XS");
    EXPECT_EQ(w->cxGrid1->rowCount(), 0);
    EXPECT_EQ(rows(w->cxGrid2, {"ck_name", "kc_sl"}), QStringList{"主仓库|10"});
}

TEST_F(StockWindows, StockCostByMonthAcrossTheYearAndItsChart) {
    // Writes one month's closing row of a warehouse: quantity, amount and quantity purchased. The
    // other figures stay 0.
    auto month = [](const char* m, const QString& ck, double sl, double zje, double cgsl) {
        execSQL(
            "insert into jxc_kcjs (js_rq,js_sl,js_zje,js_xssl,js_xsje,js_cgsl,js_cgje,js_xslr,js_xscb,ck_sn) "
            "values (?,?,?,0,0,?,0,0,0,?)",
            {m, sl, zje, cgsl, ck});
    };
    // October 2011 and March 2012 lie just outside the period on either side. A wrong boundary
    // would add a row to the list and change the totals.
    month("2011-10", shop.mainWarehouse, 1, 1, 1);
    month("2011-11", shop.mainWarehouse, 5, 100.004, 2);
    month("2012-02", shop.mainWarehouse, 6, 120, 3);
    month("2012-02", shop.partsWarehouse, 4, 80.5, 1);
    month("2012-03", shop.mainWarehouse, 9, 9, 9);
    auto* w = test::openWindow<StockCostWindow>("TF_Kccb");
    EXPECT_EQ(w->firstMonth(), "2026-01");
    EXPECT_EQ(w->lastMonth(), "2026-12");
    EXPECT_EQ(w->grid->rowCount(), 0);
    // November 2011 to February 2012 crosses the turn of the year. Comparing months apart from
    // years would find nothing, since no month is both at least 11 and at most 2.
    w->nian1->setValue(2011);
    w->yue1->setValue(11);
    w->nian2->setValue(2012);
    w->yue2->setValue(2);
    w->search();
    const QStringList fields{"js_rq", "ckname", "sl", "zje", "cgsl"};
    // February adds its two warehouses: 6 + 4 = 10 pieces, 120 + 80.5 = 200.5 in amount and 3 + 1
    // = 4 purchased. November's 100.004 shows as 100, and the newest month stands first.
    EXPECT_EQ(rows(w->grid, fields), (QStringList{"2012-02|所有仓库|10|200.5|4", "2011-11|所有仓库|5|100|2"}));
    EXPECT_EQ(w->grid->footerText("cgsl"), "6");
    w->comCk->selectCode(shop.partsWarehouse);
    w->search();
    EXPECT_EQ(rows(w->grid, fields), QStringList{"2012-02|配件仓库|4|80.5|1"});

    // Setting the combo back does not search the table again, so from here the table still holds
    // the parts warehouse's result while the chart searches all warehouses.
    w->comCk->setCurrentIndex(0);
    w->cxPage->setCurrentIndex(1);  // the chart tab searches
    ASSERT_EQ(w->chart1->seriesCount(), 1);
    EXPECT_EQ(w->chart1->seriesKind(0), Chart::Bar);
    test::saveScreenshotsLightAndDark(w, "kccb_chart");
    const auto points = w->chart1->points(0);
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[0].first, "2012-02");
    EXPECT_DOUBLE_EQ(points[0].second, 200.5);
    // Printing from the chart tab prints the table's last search.
    Report::shownLog().clear();
    w->printList();
    ASSERT_EQ(Report::shownLog().size(), 1);
    EXPECT_EQ(Report::shownLog().first().variables.value("date1"), "2011年 11月");
    EXPECT_TRUE(Report::shownLog().first().text.contains("配件仓库"));
}

// The alarm compares a goods' total with its minimum: memory with 5 against 10 is listed, while
// the case with 1 piece has a null minimum and never raises an alarm.
TEST_F(StockWindows, AlarmListsGoodsBelowTheirMinimumAndChangesTheMinimum) {
    stock(shop.goodsMemory, shop.mainWarehouse, 5, 150);
    stock(shop.goodsMouse, shop.mainWarehouse, 100, 30);
    stock(shop.goodsCase, shop.partsWarehouse, 1, 80);
    execSQL("update jxc_goods set g_zdkc=10 where g_sn=?", {shop.goodsMemory});
    execSQL("update jxc_goods set g_zdkc=null where g_sn=?", {shop.goodsCase});
    auto* w = test::openWindow<StockAlarmWindow>("TF_Kcbj");
    EXPECT_EQ(rows(w->cxGrid1, {"g_sn", "kc", "g_zdkc"}), QStringList{shop.goodsMemory + "|5|10"});
    // With one warehouse chosen the list shows the stock there whatever the minimum, so the mouse
    // with 100 pieces appears too. This is also why the minimum, which belongs to the goods and
    // not to a warehouse, cannot be changed in that state.
    w->comCk->selectCode(shop.mainWarehouse);  // runs the query at once
    EXPECT_EQ(rows(w->cxGrid1, {"g_sn", "kc"}), (QStringList{shop.goodsMemory + "|5", shop.goodsMouse + "|100"}));
    w->btnModi1Click();  // only with every warehouse
    EXPECT_FALSE(WindowRegistry::shownLog().contains("TF_Kcbj_Modi"));
    w->comCk->setCurrentIndex(0);
    w->btnModi1Click();
    auto* d = WindowRegistry::windowAs<MinimumStockDialog>("TF_Kcbj_Modi");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->tsl->text(), "1");
    // With a minimum of 4 the 5 pieces in stock are enough, so memory leaves the alarm list as
    // soon as the dialog is confirmed.
    d->tsl->setText("4");
    d->btnOKClick();
    EXPECT_EQ(getFieldValue("select g_zdkc from jxc_goods where g_sn=?", {shop.goodsMemory}), "4");
    EXPECT_EQ(w->cxGrid1->rowCount(), 0);
}

TEST_F(StockWindows, HiddenBatchButtonShowsTheBatchRowsOfTheAlarmGoodsInTheChosenWarehouse) {
    stock(shop.goodsMemory, shop.mainWarehouse, 5, 150);
    stock(shop.goodsMemory, shop.partsWarehouse, 1, 150);
    // The same batch is written in both warehouses, so only the warehouse filter can explain one
    // row in the first opening and two in the second.
    for (const QString& warehouse : {shop.mainWarehouse, shop.partsWarehouse})
        execSQL(
            "insert into jxc_tkc (g_sn,t_jhrq,t_ph,t_scrq,t_sl,ck_sn) values (?,'2026-05-02','P1','2026-04-01',3,?)",
            {shop.goodsMemory, warehouse});
    auto* w = test::openWindow<StockAlarmWindow>("TF_Kcbj");
    EXPECT_TRUE(w->btnKcpc->isHidden());
    w->comCk->selectCode(shop.mainWarehouse);
    ASSERT_EQ(w->cxGrid1->text(0, "g_sn"), shop.goodsMemory);
    // click() works on a hidden button as long as it is enabled, so the handler can be reached
    // without showing it.
    w->btnKcpc->click();
    auto* pc = WindowRegistry::windowAs<GoodsBatchWindow>("TF_Kccx_Pc");
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(pc->windowTitle(), "商品批次信息");
    EXPECT_EQ(pc->gsn->text(), shop.goodsMemory);
    EXPECT_EQ(pc->gname->text(), "金士顿内存");
    EXPECT_EQ(pc->ckname->text(), "主仓库");
    EXPECT_EQ(rows(pc->grid, {"g_sn", "t_jhrq", "t_sl", "t_scrq"}),
              QStringList{shop.goodsMemory + "|2026-05-02|3|2026-04-01"});
    EXPECT_EQ(pc->grid->footerText("g_sn"), "记录数：1");
    test::saveScreenshotsLightAndDark(pc, "kccx_pc");
    pc->close();

    // Opened for the stock query, it takes that window's warehouse: all of them here.
    auto* query = test::openWindow<StockQueryWindow>("TF_Kccx");
    // The batch window is reused after its close: the pointer taken earlier must show the new
    // contents. It reads the warehouse from the combo handed over, here the query's, which stands
    // on all warehouses.
    GoodsBatchWindow::openFor(query, shop.goodsMemory, query->comCk);
    EXPECT_EQ(pc->ckname->text(), "所有仓库");
    EXPECT_EQ(pc->grid->rowCount(), 2);
}

// A goods can stand once in the purchase list and once in the return list, told apart by the flags
// j and t. Adding it again to the same list offers to change the quantity.
TEST_F(StockWindows, ReferenceEntryAddsOnceAndAsksBeforeChanging) {
    stock(shop.goodsMemory, shop.mainWarehouse, 5, 150);
    stock(shop.goodsMouse, shop.mainWarehouse, 5, 30);
    // A goods whose supplier row is gone is still entered.
    execSQL("update jxc_goods set ghs_sn='999999' where g_sn=?", {shop.goodsMouse});
    auto* w = test::openWindow<StockQueryWindow>("TF_Kccx");
    w->cxGrid1->setCurrentRow(1);
    w->referenceAdd("jadd");
    auto* d = WindowRegistry::windowAs<ReferenceQuantityDialog>("TF_Kccx_Sele");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "输入参考进货数量");
    EXPECT_EQ(d->gname->text(), "罗技鼠标");
    d->tsl->setText("7");
    d->btnOKClick();
    // The supplier's name is null because no supplier row matches; coalesce keeps that null from
    // turning the whole joined text into null. The date comes from the fixed clock.
    EXPECT_EQ(
        getFieldValue("select g_sn||'|'||jt_sl||'|'||coalesce(ghs_name,'')||'|'||jt_flag||'|'||jt_rq from jxc_ckjth"),
        shop.goodsMouse + "|7||j|2026-05-20");

    // The answer is set before the call, because the question is asked and answered inside
    // referenceAdd.
    messages->no();
    w->referenceAdd("jadd");
    EXPECT_EQ(messages->lastText(), "参考中已存在该商品，是否修改数量？");
    messages->yes();
    w->referenceAdd("jadd");
    // After a yes the dialog opens with the stored 7, which also shows that the refused attempt
    // changed nothing.
    EXPECT_EQ(d->tsl->text(), "7");
    d->tsl->setText("9");
    d->btnOKClick();
    // The return list is another list.
    w->referenceAdd("tadd");
    EXPECT_EQ(d->windowTitle(), "输入参考退货数量");
    d->btnOKClick();
    EXPECT_EQ(getFieldValue("select group_concat(jt_flag||jt_sl) from jxc_ckjth order by id"), "j9,t1");

    w->referenceList("th");
    auto* list = WindowRegistry::windowAs<ReferenceListWindow>("TF_Kccx_Jth");
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->purchaseTab());
    EXPECT_EQ(list->cxGrid2->rowCount(), 1);
    messages->yes();
    // Deleting asks first, so the yes is set beforehand. Only the return entry may go; the
    // purchase entry of the same goods stays.
    list->deleteRow();
    EXPECT_EQ(getFieldValue("select group_concat(jt_flag) from jxc_ckjth"), "j");
}

// A receipt of 10 and a return of 3 give a net purchase of 7 pieces and 1500 - 450 = 1050. The
// return's header holds its amount as negative but its line as positive, and the summary takes the
// lines.
TEST_F(StockWindows, MovementSummaryCountsByHeaderDateAndGoodsBrowserFilters) {
    stock(shop.goodsMemory, shop.mainWarehouse, 7, 150);
    execSQL(
        "insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,a_name,j_qk) values "
        "('CJ260502010001',?,?,'2026-05-02',1500,1500,?,'admin',0)",
        {shop.supplier, shop.mainWarehouse, shop.staff});
    execSQL("insert into jxc_jhsp (j_sn,g_sn,jh_dj,jh_sl,jh_zje) values ('CJ260502010001',?,150,10,1500)",
            {shop.goodsMemory});
    execSQL(
        "insert into jxc_thd (gl_djh,ghs_sn,ck_sn,th_thrq,th_yfje,th_sfje,u_sn,a_name) values "
        "('CT260503010001',?,?,'2026-05-03',-450,-450,?,'admin')",
        {shop.supplier, shop.mainWarehouse, shop.staff});
    execSQL("insert into jxc_thsp (gl_djh,g_sn,th_dj,th_sl,th_zje) values ('CT260503010001',?,150,3,450)",
            {shop.goodsMemory});
    // A disabled goods is left out of the summary and of the goods browser until chkDisp is
    // checked.
    execSQL("update jxc_goods set g_jy=1 where g_sn=?", {shop.goodsCase});
    auto* w = test::openWindow<StockQueryWindow>("TF_Kccx");
    w->cxPage->setCurrentIndex(1);
    EXPECT_EQ(rows(w->cxGrid2, {"g_sn", "g_kc", "jhsl", "thsl", "zjhsl", "zjhje", "zxssl"}),
              (QStringList{shop.goodsMemory + "|7|10|3|7|1050|0", shop.goodsMouse + "|0|0|0|0|0|0"}));
    test::saveScreenshotsLightAndDark(w, "kccx_movements");
    // "品种合计:" under the code, the count under the name (the goods browser's "商品合计：" alike).
    EXPECT_EQ(w->cxGrid2->footerText("g_sn"), "品种合计:");
    EXPECT_EQ(w->cxGrid2->footerText("g_name"), "2");
    // From 3 May on, the receipt of 2 May is outside and only the return counts: 0 - 3 = -3. A net
    // purchase may therefore be negative.
    w->summaryPeriod->tdate1->setDate(QDate(2026, 5, 3));
    w->btnSearch1Click();
    EXPECT_EQ(w->cxGrid2->text(0, "zjhsl"), "-3");

    w->cxPage->setCurrentIndex(2);
    EXPECT_EQ(w->cxGrid3->rowCount(), 2);
    EXPECT_EQ(w->cxGrid3->footerText("g_sn") + w->cxGrid3->footerText("g_name"), "商品合计：2");
    w->chkDisp->setChecked(true);
    EXPECT_EQ(w->cxGrid3->rowCount(), 3);
    // The case shows only because chkDisp is still checked. The quick filter afterwards finds the
    // mouse, which is not in this class, so it replaces the class filter and does not narrow it.
    w->filterByClass("1001");
    EXPECT_EQ(rows(w->cxGrid3, {"g_sn"}), QStringList{shop.goodsCase});
    w->tbm->setText("lj");
    w->quickFilterGoods("lj");
    EXPECT_EQ(rows(w->cxGrid3, {"g_sn"}), QStringList{shop.goodsMouse});
}

// Each kind's lines summed apart, by their header's date, whatever else the goods moved: a goods
// with lines of several kinds (two lines of one kind), lines a day before and after the period,
// a goods that moved only outside it, and the keyword.
TEST_F(StockWindows, MovementSummarySumsEachKindApartByItsHeadersDate) {
    // Writes one document line, and its header as well when the number is new. Calls with the same
    // number thus add lines to one document, and the first call's date is the one that counts.
    // Table and column names are put into the text, as SQL cannot bind them; the values are bound.
    const auto lines = [](const char* headers, const char* lines, const char* key, const char* date, const char* qty,
                          const char* amount, const QString& number, const QString& day, const QString& goods, double q,
                          double a) {
        if (getFieldValue(QStringLiteral("select count(*) from %1 where %2=?").arg(headers, key), {number}) == "0")
            execSQL(QStringLiteral("insert into %1 (%2,%3) values (?,?)").arg(headers, key, date), {number, day});
        execSQL(QStringLiteral("insert into %1 (%2,g_sn,%3,%4) values (?,?,?,?)").arg(lines, key, qty, amount),
                {number, goods, q, a});
    };
    const auto receipt = [&](const QString& n, const QString& day, const QString& g, double q, double a) {
        lines("jxc_jhd", "jxc_jhsp", "j_sn", "j_jhrq", "jh_sl", "jh_zje", n, day, g, q, a);
    };
    const auto purchaseReturn = [&](const QString& n, const QString& day, const QString& g, double q, double a) {
        lines("jxc_thd", "jxc_thsp", "gl_djh", "th_thrq", "th_sl", "th_zje", n, day, g, q, a);
    };
    const auto sale = [&](const QString& n, const QString& day, const QString& g, double q, double a) {
        lines("jxc_lsxsd", "jxc_lsxssp", "gl_djh", "ls_xsrq", "ls_sl", "ls_zje", n, day, g, q, a);
    };
    const auto customerReturn = [&](const QString& n, const QString& day, const QString& g, double q, double a) {
        lines("jxc_xsthd", "jxc_xsthsp", "gl_djh", "th_xsrq", "th_sl", "th_zje", n, day, g, q, a);
    };
    const QString memory = shop.goodsMemory, mouse = shop.goodsMouse, box = shop.goodsCase;
    // Memory receives 10 + 2 = 12 for 1790.5, returns 3 for 450 and so keeps 9 for 1340.5; its
    // sales of 5 less 1 returned leave 4 for 800. Joining the kinds directly would pair the sale
    // with both receipt lines and count 10 sold.
    receipt("CJ1", "2026-05-02", memory, 10, 1500);
    receipt("CJ1", "2026-05-02", memory, 2, 290.5);
    // The time of day matters on the last day: compared as text, 2026-05-03 18:00:00 is greater
    // than 2026-05-03, so a plain upper bound would lose this receipt.
    receipt("CJ2", "2026-05-03 18:00:00", mouse, 4, 120);
    receipt("CJ3", "2026-05-01", memory, 100, 9999);  // the day before
    purchaseReturn("CT1", "2026-05-03", memory, 3, 450);
    sale("XS1", "2026-05-02 09:15:00", memory, 5, 1000);
    sale("XS2", "2026-05-03", mouse, 1, 50.25);
    sale("XS3", "2026-05-04", mouse, 70, 7000);  // the day after
    customerReturn("XT1", "2026-05-03", memory, 1, 200);
    customerReturn("XT2", "2026-05-01", box, 9, 900);  // only outside the period
    // The rows expected of the statement for a keyword, over the same period each time.
    struct Case {
        const char* keyword;
        QStringList rows;  // g_sn|jhsl|jhje|thsl|thje|zjhsl|zjhje|xssl|xsje|xsthsl|xsthje|zxssl|zxsje
    };
    const QStringList fields{"g_sn", "jhsl", "jhje",   "thsl",   "thje",  "zjhsl", "zjhje",
                             "xssl", "xsje", "xsthsl", "xsthje", "zxssl", "zxsje"};
    // The empty keyword lists every goods, including the case with zeros throughout: a goods
    // without movements in the period keeps its row. The keyword then leaves only the mouse, with
    // unchanged sums.
    for (const Case& c : {
             Case{"",
                  {memory + "|12|1790.5|3|450|9|1340.5|5|1000|1|200|4|800",
                   mouse + "|4|120|0|0|4|120|1|50.25|0|0|1|50.25", box + "|0|0|0|0|0|0|0|0|0|0|0|0"}},
             Case{"鼠标", {mouse + "|4|120|0|0|4|120|1|50.25|0|0|1|50.25"}},
         }) {
        SCOPED_TRACE(c.keyword);
        const Rows r = stockquery::movementSummary(QString::fromUtf8(c.keyword), "2026-05-02", "2026-05-03").rows();
        QStringList got;
        for (int i = 0; i < r.count(); ++i) {
            QStringList cells;
            for (const QString& f : fields) cells << r.text(i, f);
            got << cells.join('|');
        }
        EXPECT_EQ(got, c.rows);
    }

    // The window's list opens paged (the movements at once, the goods' texts a page at a time): row
    // for row, cell for cell and total for total the statement's list.
    execSQL("update jxc_goods set g_kc=? where g_sn=?", {12.5, memory});
    auto* w = test::openWindow<StockQueryWindow>("TF_Kccx");
    w->cxPage->setCurrentIndex(1);
    w->summaryPeriod->tdate1->setDate(QDate(2026, 5, 2));
    w->summaryPeriod->tdate2->setDate(QDate(2026, 5, 3));
    for (const char* keyword : {"", "鼠标"}) {
        SCOPED_TRACE(keyword);
        w->tName->setText(QString::fromUtf8(keyword));
        w->btnSearch1Click();
        // Without this check the comparison could pass on a list loaded in one go and prove
        // nothing about paging.
        ASSERT_TRUE(w->cxGrid2->model()->isPaged());
        // The statement is run afresh for the same keyword and period and serves as the reference.
        // All of its columns are compared, not a chosen few.
        const Rows r = stockquery::movementSummary(QString::fromUtf8(keyword), "2026-05-02", "2026-05-03").rows();
        QStringList statement;
        for (int i = 0; i < r.count(); ++i) {
            QStringList cells;
            for (const QString& f : r.columns()) cells << r.text(i, f);
            statement << cells.join('|');
        }
        EXPECT_EQ(rows(w->cxGrid2, r.columns()), statement);
        EXPECT_EQ(w->cxGrid2->footerText("g_name"), QString::number(r.count()));
        for (const GridColumn& column : w->cxGrid2->model()->columns()) {
            // Only columns with a footer total are compared; each must equal the sum over all rows
            // of the statement.
            if (!column.footerSum) continue;
            double sum = 0;
            for (int i = 0; i < r.count(); ++i) sum += r.number(i, column.field);
            EXPECT_DOUBLE_EQ(w->cxGrid2->sum(column.field), sum) << column.field.toStdString();
        }
    }
}

}  // namespace

/*
 * Exercises a stocktake from counted sheet to corrected stock, using a test database seeded by the
 * fixture and a clock stopped at one second. Count lines go into jxc_kcpd, a search fills the
 * operator's own list in jxc_kcpdtemp, ticked sheets are held, and the correction then sets the
 * stock rows, goods totals and month figures. That order matters, because holding works on ticks
 * and correcting works on held lines. A line is open at pd_status 0, held at 1 with a name in
 * pd_hold, and corrected at 1 with pd_hold empty. Refusals are checked by message text and by
 * comparing table contents before and after.
 */
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/PostingKit.h"
#include "engine/stock/StocktakingPosting.h"

using namespace jxc;

namespace {

// The tables compared before and after a refused or interrupted operation. A table missing from
// this list could change without those checks noticing.
const QStringList kStocktakingTables{"jxc_kcpd", "jxc_kcpdtemp", "jxc_kcsp", "jxc_goods", "jxc_kcjs"};

class Stocktaking : public test::DbTest {
public:
    void SetUp() override {
        DbTest::SetUp();
        // Sheet numbers are built from the current time, so literals such as PD260520103000 in the
        // tests hold only while the clock stands at 10:30:00 on this date.
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        shop = test::buildSampleShop();
        op = login().operatorName;
        // Memory starts with 10 in the main and 4 in the parts warehouse, so its goods total is
        // 14; the mice total 20. Most expected figures below derive from these three calls, and
        // goodsCase has no stock row on purpose.
        stock(shop.goodsMemory, shop.mainWarehouse, 10, 150);
        stock(shop.goodsMemory, shop.partsWarehouse, 4, 140);
        stock(shop.goodsMouse, shop.mainWarehouse, 20, 30);
    }
    void TearDown() override {
        Clock::reset();
        DbTest::TearDown();
    }

    // Puts stock into a warehouse the way a posting does: the row and the goods' total together.
    void stock(const QString& goods, const QString& warehouse, double qty, double cost) {
        // Both moves are needed: tests compare g_kc with the sum of kc_sl over the warehouses, and
        // one move without the other would make them disagree from the start.
        posting::StockMove m;
        m.goodsSn = goods;
        m.warehouseSn = warehouse;
        m.quantity = qty;
        m.newRowCost = cost;
        posting::moveStock(m);
        posting::GoodsMove g;
        g.goodsSn = goods;
        g.quantity = qty;
        posting::moveGoods(g);
    }

    // Returns the id of the stored line. With newSheet false a repeated number adds to the same
    // sheet; with true a number already taken is replaced by the next free one, which this helper
    // does not report.
    int count(const QString& number, const QString& goods, double counted, const QString& warehouse,
              const QString& date = "2026-05-20", const QString& note = QString(), bool newSheet = false) {
        stocktake::CountLine l{number, warehouse, date, goods, counted, note, op};
        return stocktake::addCountLine(l, newSheet).lineId;
    }

    void tickAndHold(const QStringList& numbers, const QString& who) {
        // The search comes first because it fills this operator's list, and the ticks are set on
        // that list. Holding then takes only what this operator ticked.
        stocktake::searchOpenSheets(who, QString(), QString());
        for (const QString& n : numbers) stocktake::setTicked(who, n, true);
        stocktake::holdTicked(who);
    }

    QString kcsl(const QString& goods, const QString& warehouse) {
        return getFieldValue("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {goods, warehouse});
    }
    QString gkc(const QString& goods) { return getFieldValue("select g_kc from jxc_goods where g_sn=?", {goods}); }
    QString totalOverWarehouses(const QString& goods) {
        return getFieldValue("select sum(kc_sl) from jxc_kcsp where g_sn=?", {goods});
    }
    // Gives quantity and value as one text, for example "27/1650". Without a month row there is no
    // slash to split at, so callers that index the parts first make sure the row exists.
    QString month(const QString& m, const QString& warehouse) {
        return getFieldValue("select js_sl||'/'||js_zje from jxc_kcjs where js_rq=? and ck_sn=?", {m, warehouse});
    }

    test::SampleShop shop;
    QString op;
};

TEST_F(Stocktaking, CorrectionSetsTheCountEvenAfterASaleAndMovesTotalsByTheDifferenceFoundNow) {
    const int line = count("PD260520103000", shop.goodsMemory, 8, shop.mainWarehouse, "2026-05-20", "月末盘点");
    count("PD260520103000", shop.goodsMouse, 20, shop.mainWarehouse);
    // The book stock is copied into the line when it is counted, so it stays 10 after the sale
    // below.
    EXPECT_EQ(getFieldValue("select kc_sl from jxc_kcpd where id=?", {line}), "10");
    // The month's rows exist from before the count: 14 units of memory and 20 mice in the main warehouse.
    posting::addToMonth("2026-05", shop.mainWarehouse, {});
    // Taken before the sale, which is not posted to the month. The change asserted at the end is
    // therefore the correction's alone.
    const QString before = month("2026-05", shop.mainWarehouse);
    // A sale of one unit between the count and the correction.
    posting::moveStock({shop.goodsMemory, shop.mainWarehouse, -1, 1});
    posting::GoodsMove sale;
    sale.goodsSn = shop.goodsMemory;
    sale.quantity = -1;
    posting::moveGoods(sale);

    tickAndHold({"PD260520103000"}, op);
    const Rows diff = stocktake::differences(op);
    ASSERT_EQ(diff.count(), 2);
    EXPECT_EQ(diff.text(0, "cysl"), "-1");  // 8 counted against 9 held now

    int corrected = 0;
    test::expectWholeOrNothing(kStocktakingTables, [&] { corrected = stocktake::correctStock(op); });
    EXPECT_EQ(corrected, 2);
    // The correction applies 8 - 9 = -1, the difference against the stock held now. Using the
    // difference at counting time, 8 - 10 = -2, would leave 7 here and 11 in the goods total.
    EXPECT_EQ(kcsl(shop.goodsMemory, shop.mainWarehouse), "8");
    EXPECT_EQ(kcsl(shop.goodsMemory, shop.partsWarehouse), "4");
    // 14 at the start, less 1 sold, less 1 corrected. The 4 in the parts warehouse were not
    // counted and stay.
    EXPECT_EQ(gkc(shop.goodsMemory), "12");
    EXPECT_EQ(gkc(shop.goodsMemory), totalOverWarehouses(shop.goodsMemory));
    EXPECT_EQ(kcsl(shop.goodsMouse, shop.mainWarehouse), "20");
    EXPECT_EQ(gkc(shop.goodsMouse), "20");
    // One unit less at cost 150; the mice moved by 0.
    const QStringList b = before.split('/');
    EXPECT_EQ(month("2026-05", shop.mainWarehouse),
              QString::number(b[0].toDouble() - 1) + "/" + QString::number(b[1].toDouble() - 150));
    // The lines are history; the note is the sheet's own; the operator's list is empty.
    EXPECT_EQ(
        getFieldValue("select pd_status||'/'||coalesce(pd_hold,'')||'/'||pd_note from jxc_kcpd where id=?", {line}),
        "1//月末盘点");
    EXPECT_EQ(rowCount("jxc_kcpdtemp"), 0);
}

TEST_F(Stocktaking, MonthValueUsesTheRowCostThenThePresetPriceThenZero) {
    struct Case {
        const char* name;
        QVariant rowCost, presetPrice;
        const char* countDate;
        const char* month;
        double cost;  // the value of one unit the month moves by
    };
    // Binds as SQL NULL, which differs from 0.0: a missing row cost falls through to the preset
    // price, while a stored cost of zero is used as it is.
    const QVariant none(QMetaType(QMetaType::Double));
    const Case cases[] = {
        {"row cost", 150.0, 99.0, "2026-05-20", "2026-05", 150},
        {"zero row cost", 0.0, 99.0, "2026-05-20", "2026-05", 0},
        {"preset price", none, 99.0, "2026-05-20", "2026-05", 99},
        {"nothing", none, none, "2026-05-20", "2026-05", 0},
        {"earlier month", 150.0, 99.0, "2026-03-31", "2026-03", 150},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so each starts by putting the stock back to 10. The total
        // goes back to 14 to match, since the parts warehouse still holds 4.
        execSQL("update jxc_kcsp set kc_sl=10,kc_cbj=? where g_sn=? and ck_sn=?",
                {c.rowCost, shop.goodsMemory, shop.mainWarehouse});
        execSQL("update jxc_goods set g_kc=14,g_jj=? where g_sn=?", {c.presetPrice, shop.goodsMemory});
        // Gives every case its own sheet, PD260520103001 onwards, because the lines of earlier
        // cases stay in the table as corrected history.
        const QString number = QString("PD2605201030%1").arg(++n, 2, 10, QChar('0'));
        count(number, shop.goodsMemory, 7, shop.mainWarehouse, c.countDate);
        tickAndHold({number}, op);
        // Creates the month's rows if they are not there, so that the text read next has both
        // parts. Four cases post to 2026-05 and its figures add up, which is why only differences
        // are compared.
        posting::addToMonth(c.month, shop.mainWarehouse, {});
        const QStringList before = month(c.month, shop.mainWarehouse).split('/');
        EXPECT_EQ(stocktake::correctStock(op), 1);
        const QStringList after = month(c.month, shop.mainWarehouse).split('/');
        ASSERT_EQ(after.size(), 2);
        EXPECT_DOUBLE_EQ(after[0].toDouble() - before[0].toDouble(), -3);
        // 7 counted against 10 held is -3 units. The value moves by -450 at row cost 150, by -297
        // at preset price 99, and by 0 in the two zero-cost cases.
        EXPECT_DOUBLE_EQ(after[1].toDouble() - before[1].toDouble(), -3 * c.cost);
        EXPECT_EQ(kcsl(shop.goodsMemory, shop.mainWarehouse), "7");
        EXPECT_EQ(gkc(shop.goodsMemory), "11");
    }
}

TEST_F(Stocktaking, AMonthWithoutRowsStartsFromTheStockBeforeTheCount) {
    // The count date, not the clock, picks the month: it lies in April while the clock stands in
    // May.
    count("PD260520103000", shop.goodsMemory, 7, shop.mainWarehouse, "2026-04-30");
    tickAndHold({"PD260520103000"}, op);
    EXPECT_EQ(rowCount("jxc_kcjs", "js_rq='2026-04'"), 0);
    stocktake::correctStock(op);
    // 10 memory at 150 and 20 mice at 30 before the count, then 3 memory less.
    EXPECT_EQ(month("2026-04", shop.mainWarehouse), "27/1650");
    EXPECT_EQ(rowCount("jxc_kcjs", "js_rq='2026-05'"), 0);
}

TEST_F(Stocktaking, TwoSheetsCountingTheSameGoodsInOneWarehouseAreRefusedTogether) {
    count("PD260520103000", shop.goodsMemory, 8, shop.mainWarehouse);
    count("PD260520103001", shop.goodsMemory, 9, shop.mainWarehouse);
    count("PD260520103002", shop.goodsMemory, 3, shop.partsWarehouse);
    stocktake::searchOpenSheets(op, QString(), QString());
    for (const QString n : {"PD260520103000", "PD260520103001"}) stocktake::setTicked(op, n, true);
    // Memory is counted in the main warehouse on both ticked sheets, and a correction could not
    // satisfy 8 and 9 at once. The refusal comes before any line is held, as the next check shows.
    EXPECT_EQ(test::refusalText([&] { stocktake::holdTicked(op); }),
              "商品“金士顿内存”在所选的盘点单中被同一仓库重复盘点，请只选择其中一个盘点单！");
    EXPECT_EQ(rowCount("jxc_kcpd", "pd_status<>0"), 0);
    // The same goods in another warehouse is no double count.
    stocktake::setTicked(op, "PD260520103001", false);
    stocktake::setTicked(op, "PD260520103002", true);
    stocktake::holdTicked(op);
    EXPECT_EQ(stocktake::correctStock(op), 2);
    EXPECT_EQ(kcsl(shop.goodsMemory, shop.mainWarehouse), "8");
    EXPECT_EQ(kcsl(shop.goodsMemory, shop.partsWarehouse), "3");
    EXPECT_EQ(gkc(shop.goodsMemory), "11");
    // The correction checks again: lines held twice by any means are refused whole.
    count("PD260520103003", shop.goodsMouse, 1, shop.mainWarehouse);
    count("PD260520103004", shop.goodsMouse, 2, shop.mainWarehouse);
    // Writes the hold directly to get past the check in holdTicked. The earlier lines are already
    // at status 1, so only the two mouse lines are affected.
    execSQL("update jxc_kcpd set pd_status=1,pd_hold=? where pd_status=0", {op});
    const QStringList held = test::tableContents(kStocktakingTables);
    EXPECT_FALSE(test::refusalText([&] { stocktake::correctStock(op); }).isEmpty());
    EXPECT_EQ(test::tableContents(kStocktakingTables), held);
}

TEST_F(Stocktaking, HoldingKeepsTheNoteAndEachOperatorHasItsOwnListAndHolds) {
    count("PD260520103000", shop.goodsMemory, 8, shop.mainWarehouse, "2026-05-20", "一号库");
    count("PD260520103001", shop.goodsMouse, 18, shop.mainWarehouse, "2026-05-20", "二号库");
    stocktake::searchOpenSheets("张会计", shop.mainWarehouse, QString());
    stocktake::searchOpenSheets(op, QString(), op);
    // Both searches find the same two sheets, and each operator gets separate rows, told apart by
    // pd_czy.
    EXPECT_EQ(rowCount("jxc_kcpdtemp", "pd_czy='张会计'"), 2);
    EXPECT_EQ(rowCount("jxc_kcpdtemp", "pd_czy=?", {op}), 2);
    EXPECT_EQ(getFieldValue("select sp_sl||'/'||pd_sl||'/'||ck_name||'/'||a_name from jxc_kcpdtemp "
                            "where pd_czy=? and gl_djh='PD260520103000'",
                            {op}),
              "1/8/主仓库/" + op);

    stocktake::setTicked(op, "PD260520103000", true);
    stocktake::setTicked("张会计", "PD260520103001", true);
    EXPECT_EQ(stocktake::tickedCount(op), 1);
    stocktake::holdTicked(op);
    stocktake::holdTicked("张会计");
    EXPECT_EQ(getFieldValue("select group_concat(pd_status||pd_hold||pd_note,',') from jxc_kcpd order by id"),
              "1" + op + "一号库,1张会计二号库");

    // One operator's release and search leave the other's holds and list alone.
    stocktake::releaseHeld(op);
    stocktake::searchOpenSheets(op, QString(), QString());
    EXPECT_EQ(
        getFieldValue("select group_concat(pd_status||coalesce(pd_hold,'-')||pd_note,',') from jxc_kcpd order by id"),
        "0-一号库,1张会计二号库");
    EXPECT_EQ(rowCount("jxc_kcpdtemp", "pd_czy='张会计'"), 2);
    EXPECT_EQ(stocktake::correctStock("张会计"), 1);
    EXPECT_EQ(kcsl(shop.goodsMouse, shop.mainWarehouse), "18");
    EXPECT_EQ(kcsl(shop.goodsMemory, shop.mainWarehouse), "10");
    EXPECT_EQ(rowCount("jxc_kcpdtemp", "pd_czy='张会计'"), 0);
    EXPECT_EQ(rowCount("jxc_kcpdtemp", "pd_czy=?", {op}), 1);  // the corrected sheet is no longer open
    // The tick set before the release did not outlive the release and the new search, so holding
    // again has nothing to take and is refused.
    EXPECT_EQ(stocktake::tickedCount(op), 0);
    EXPECT_EQ(test::refusalText([&] { stocktake::holdTicked(op); }), "请选择盘点单！");
}

TEST_F(Stocktaking, LinesWithoutAStockRowStayHeldUntilReleasedAndChangeNothing) {
    stock(shop.goodsMouse, shop.partsWarehouse, 2, 30);
    const int line = count("PD260520103000", shop.goodsMemory, 8, shop.partsWarehouse);
    count("PD260520103000", shop.goodsMouse, 1, shop.partsWarehouse);
    // The row is removed only after counting, because addCountLine refuses goods without a stock
    // row in the warehouse.
    execSQL("delete from jxc_kcsp where g_sn=? and ck_sn=?", {shop.goodsMemory, shop.partsWarehouse});
    tickAndHold({"PD260520103000"}, op);
    // Only the mouse line is listed and corrected. The memory line has no stock to compare with,
    // so it remains held under the operator's name until released.
    EXPECT_EQ(stocktake::differences(op).count(), 1);
    EXPECT_EQ(stocktake::correctStock(op), 1);
    EXPECT_EQ(getFieldValue("select pd_status||pd_hold from jxc_kcpd where id=?", {line}), "1" + op);
    stocktake::releaseHeld(op);
    EXPECT_EQ(getFieldValue("select pd_status||coalesce(pd_hold,'-') from jxc_kcpd where id=?", {line}), "0-");
    // The direct delete bypassed the goods total, so 14 shows that the skipped line moved nothing.
    EXPECT_EQ(gkc(shop.goodsMemory), "14");
}

TEST_F(Stocktaking, CountLinesReadTheBookStockAndRefuseBadInput) {
    const QString number = stocktake::newSheetNumber(Clock::now());
    EXPECT_EQ(number, "PD260520103000");
    const stocktake::AddedLine first =
        stocktake::addCountLine({number, shop.mainWarehouse, "2026-05-20", shop.goodsMemory, 9, "  初盘 ", op}, true);
    EXPECT_EQ(first.number, number);
    EXPECT_EQ(
        getFieldValue("select kc_sl||'/'||pd_sl||'/'||pd_note||'/'||a_name from jxc_kcpd where id=?", {first.lineId}),
        "10/9/初盘/" + op);
    // A later line of the sheet keeps its warehouse and date.
    const int second =
        stocktake::addCountLine({number, shop.partsWarehouse, "2026-06-01", shop.goodsMouse, 5, "", op}, false).lineId;
    // The parts warehouse and 2026-06-01 were passed in, but the sheet's first line decides both.
    EXPECT_EQ(getFieldValue("select ck_sn||'/'||pd_rq from jxc_kcpd where id=?", {second}),
              shop.mainWarehouse + "/2026-05-20");

    struct Case {
        const char* name;
        stocktake::CountLine line;
        const char* refusal;
    };
    // The order of checks shows here: goodsCase has no stock row, yet a negative count and a bad
    // date are reported first. The bad date needs an unused sheet number, since an existing sheet
    // would replace the date with its own.
    const Case cases[] = {
        {"negative", {number, shop.mainWarehouse, "2026-05-20", shop.goodsCase, -1, "", op}, "盘点数量不能小于0！"},
        {"twice on the sheet",
         {number, shop.mainWarehouse, "2026-05-20", shop.goodsMemory, 3, "", op},
         "该商品已经在当前盘点单中，请修改它的盘点数量！"},
        {"no stock row",
         {number, shop.mainWarehouse, "2026-05-20", shop.goodsCase, 3, "", op},
         "该商品在所选仓库中没有库存，不能盘点！"},
        {"bad date",
         {"PD260520109999", shop.mainWarehouse, "2026-13-40", shop.goodsCase, 3, "", op},
         "盘点日期不正确！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = test::tableContents({"jxc_kcpd"});
        EXPECT_EQ(test::refusalText([&] { stocktake::addCountLine(c.line, false); }), c.refusal);
        EXPECT_EQ(test::tableContents({"jxc_kcpd"}), before);
    }
    EXPECT_EQ(test::refusalText([&] { stocktake::changeCount(first.lineId, -2); }), "盘点数量不能小于0！");
    const QString note = "复盘";
    // The note is passed by pointer; a non-null one replaces the stored note together with the
    // count.
    stocktake::changeCount(first.lineId, 11, &note);
    EXPECT_EQ(getFieldValue("select pd_sl||pd_note from jxc_kcpd where id=?", {first.lineId}), "11复盘");
}

TEST_F(Stocktaking, LinesHeldOrCorrectedMeanwhileAreNeitherChangedNorDeleted) {
    const QString sheet = "PD260520103000", other = "PD260520103001";
    const int line = count(sheet, shop.goodsMemory, 8, shop.mainWarehouse);
    count(sheet, shop.goodsMouse, 18, shop.mainWarehouse);
    const int openLine = count(other, shop.goodsMemory, 3, shop.partsWarehouse);
    struct Case {
        const char* name;
        std::function<void()> change;
        QString refusal;
    };
    // Runs each change, expects its exact refusal and checks that no stocktaking table changed.
    // The same lines are tried while held and again after the correction.
    auto refused = [&](const QList<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const QStringList before = test::tableContents(kStocktakingTables);
            EXPECT_EQ(test::refusalText(c.change), c.refusal);
            EXPECT_EQ(test::tableContents(kStocktakingTables), before);
        }
    };
    const QString held = "盘点单" + sheet + "正在被张会计盘点，不能";
    const QString done = "盘点单" + sheet + "已经修正库存，不能";

    // Another operator's wizard holds the sheet: it changes its lines, nobody else does.
    tickAndHold({sheet}, "张会计");
    // The last argument names the wizard's operator and must match the holder. Calls without it
    // come from the desk, which may change open lines only.
    stocktake::changeCount(line, 9, nullptr, "张会计");
    EXPECT_EQ(getFieldValue("select pd_sl from jxc_kcpd where id=?", {line}), "9");
    refused({
        {"desk changes a held line", [&] { stocktake::changeCount(line, 5); }, held + "修改！"},
        {"desk deletes a held line", [&] { stocktake::deleteCountLine(line); }, held + "删除！"},
        {"desk deletes a held sheet", [&] { stocktake::deleteSheet(sheet); }, held + "删除！"},
        {"another wizard changes a held line", [&] { stocktake::changeCount(line, 5, nullptr, op); }, held + "修改！"},
        {"a wizard changes a line it does not hold", [&] { stocktake::changeCount(openLine, 5, nullptr, op); },
         "盘点单" + other + "已不在本次盘点中，请重新选择盘点单！"},
    });

    // The stock was corrected from the sheet: its lines are history.
    EXPECT_EQ(stocktake::correctStock("张会计"), 2);
    refused({
        {"desk changes a corrected line", [&] { stocktake::changeCount(line, 5); }, done + "修改！"},
        {"desk deletes a corrected line", [&] { stocktake::deleteCountLine(line); }, done + "删除！"},
        {"desk deletes a corrected sheet", [&] { stocktake::deleteSheet(sheet); }, done + "删除！"},
        {"the wizard changes a corrected line", [&] { stocktake::changeCount(line, 5, nullptr, "张会计"); },
         done + "修改！"},
        {"a line deleted meanwhile", [&] { stocktake::deleteCountLine(line + 100); }, "该盘点商品已不存在！"},
        {"a sheet deleted meanwhile", [&] { stocktake::deleteSheet("PD260520109999"); },
         "盘点单PD260520109999已不存在！"},
    });
    // 9 is the count changed while the sheet was held, so the correction reads the line as it
    // stands then, not the 8 first entered.
    EXPECT_EQ(kcsl(shop.goodsMemory, shop.mainWarehouse), "9");

    // A sheet with an open line again is deleted whole, its history with it.
    stock(shop.goodsCase, shop.mainWarehouse, 1, 80);
    count(sheet, shop.goodsCase, 1, shop.mainWarehouse);
    stocktake::deleteSheet(sheet);
    EXPECT_EQ(rowCount("jxc_kcpd", "gl_djh=?", {sheet}), 0);
    // The one line left is the open count on the other sheet.
    EXPECT_EQ(rowCount("jxc_kcpd"), 1);
}

TEST_F(Stocktaking, SheetNumbersAreUniqueWhenTwoSheetsStartInTheSameSecond) {
    const QString number = stocktake::newSheetNumber(Clock::now());
    count(number, shop.goodsMemory, 9, shop.mainWarehouse, "2026-05-20", QString(), true);
    // A second desk drew the same number before the first line was stored.
    const stocktake::AddedLine other =
        stocktake::addCountLine({number, shop.mainWarehouse, "2026-05-20", shop.goodsMemory, 7, "", "张会计"}, true);
    // The number passed in is only a proposal when a sheet is started. Callers must go on with the
    // returned one, or later lines would land on the other desk's sheet.
    EXPECT_EQ(other.number, "PD260520103001");
    // Both numbers are taken by now, so the next free one is two past the clock's second.
    EXPECT_EQ(stocktake::newSheetNumber(Clock::now()), "PD260520103002");
    EXPECT_EQ(rowCount("jxc_kcpd", "gl_djh=?", {number}), 1);
    stocktake::deleteSheet(other.number);
    EXPECT_EQ(rowCount("jxc_kcpd"), 1);
}

}  // namespace

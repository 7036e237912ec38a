/*
 * Exercises the stock postings against a test database: transfers, losses and overflows, splits
 * and bundles, opening stock and its correction, plus their previews and the input functions of
 * the windows. A test inserts document lines under a number, hands a draft of that number, a
 * header and the login to the posting, then reads the tables back. Stock rows, goods totals, month
 * rows, expenses and the log have to move together, so several of them are checked after one
 * posting. Refused postings are compared with a snapshot taken just before, to show that nothing
 * was written.
 */
#include "common/Drafts.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "datalayer/Schema.h"
#include "datalayer/TextHelpers.h"
#include "engine/masterdata/GoodsService.h"
#include "engine/stock/StockPosting.h"
#include "engine/stock/StockQueries.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include <sqlite3.h>

using namespace jxc;

namespace {

// The tables compared around a posting that is refused or fails partway. A table that a posting
// newly writes to has to be added here, or a leftover write to it would go unnoticed by these
// tests.
const QStringList kStockTables{"jxc_kcdbd", "jxc_dbsp", "jxc_bsd",   "jxc_bssp", "jxc_byd",       "jxc_bysp",
                          "jxc_cfd",   "jxc_cfsp", "jxc_kbd",   "jxc_kbsp", "jxc_kcsp",      "jxc_goods",
                          "jxc_kcjs",  "jxc_yyfy", "jxc_log",   "jxc_goodslist", "jxc_cfsptmp"};

// Warehouse codes. The headers built by the fixture also use the digits 100002 as the staff code,
// so in an expected string 100002 can stand for the parts warehouse or for the staff member.
const QString kMain = "100001";
const QString kParts = "100002";
using test::kMemory;
using test::kMouse;
using test::kCase;

// Starts each test from the same stock: memory 10 at 140 in the main warehouse and 2 at 160 in the
// parts warehouse, mouse 5 at 30 in the main one. The main warehouse thus opens at 15 pieces worth
// 1550 and the parts warehouse at 2 worth 320, which is where the expected month sums below start.
// Changing a figure in SetUp changes expectations throughout.
class StockPosting : public test::DbTest {
public:
    void SetUp() override {
        DbTest::SetUp();
        // The month queries below name 2026-05 outright, and an opening stock carries no date of
        // its own, so the clock has to stand in that month for the postings and the checks to
        // meet.
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        test::buildSampleShop();
        test::putStock(kMemory, kMain, 10, 140);
        test::putStock(kMemory, kParts, 2, 160);
        test::putStock(kMouse, kMain, 5, 30);
        login().cs_kc = "0";  // stock control on unless a test lets stock go negative
        login().cs_cbjs = "0";
    }
    double num(const QString& sql, const SqlParams& p = {}) { return toNumber(getFieldValue(sql, p)); }
    // The column name is joined into the statement because SQL cannot bind a column; goods and
    // warehouse are bound. The default is the quantity, and kc_cbj gives the row's unit cost.
    double stock(const QString& goods, const QString& ck, const QString& col = "kc_sl") {
        return num("select " + col + " from jxc_kcsp where g_sn=? and ck_sn=?", {goods, ck});
    }
    // Tells a stock row holding 0 from no row at all, a difference the quantity alone does not
    // show. It selects the constant 1, so the answer does not depend on what the row holds.
    bool hasRow(const QString& goods, const QString& ck) {
        return !getFieldValue("select 1 from jxc_kcsp where g_sn=? and ck_sn=?", {goods, ck}).isEmpty();
    }
    double total(const QString& goods) { return num("select g_kc from jxc_goods where g_sn=?", {goods}); }
    // One warehouse's row for the fixed month: js_sl is its quantity and js_zje its value unless
    // another column is asked for.
    double month(const QString& ck, const QString& col = "js_sl") {
        return num("select " + col + " from jxc_kcjs where js_rq='2026-05' and ck_sn=?", {ck});
    }
    // Summed over the warehouses. A transfer only shifts quantity and value between two of them,
    // so this sum must be the same before and after it.
    double monthSum(const QString& col) { return num("select sum(" + col + ") from jxc_kcjs where js_rq='2026-05'"); }
    // Every goods' total equals the sum over its warehouses.
    void expectTotalsAgree() {
        // The coalesce makes goods without stock rows compare their total with 0 instead of NULL.
        // Comparing with a tolerance allows for quantities summed as floating point.
        const Rows r = openSelect("select g_sn,g_kc,(select coalesce(sum(kc_sl),0) from jxc_kcsp k where k.g_sn=g.g_sn) "
                                  "as s from jxc_goods g where g_sn<>'00000000'");
        for (int i = 0; i < r.count(); ++i)
            EXPECT_NEAR(r.number(i, "g_kc"), r.number(i, "s"), 1e-9) << r.text(i, "g_sn").toStdString();
    }

    // The draft that holds `number` for the operator, as the window that drew it would: the same one
    // until it is posted.
    DocumentDraft& draft(const QString& number) {
        // A refused posting leaves its draft open, so the next call returns that same draft; once
        // posted it is closed and the next call replaces it. That lets one number be used again in
        // a loop of cases, also after the earlier case was posted and rolled back.
        auto it = drafts_.find(number);
        if (it == drafts_.end() || !it->second.isOpen())
            it = drafts_.insert_or_assign(number, test::draftNumbered(number)).first;
        // The reference stays valid while drafts of other numbers are added, since std::map does
        // not move its elements. Asking again for the same number after posting overwrites the
        // object behind it.
        return it->second;
    }
    // Lines are tied to the document by number and to the operator by name. Passing another name
    // in `who` gives lines under the same number that the posting must not pick up.
    void transferLine(const QString& number, const QString& goods, double qty, const QString& who = "admin") {
        execSQL("insert into jxc_dbsp (gl_djh,g_sn,db_sl,a_name) values (?,?,?,?)", {number, goods, qty, who});
    }
    TransferDoc transfer(const QString& out = kMain, const QString& in = kParts) {
        return TransferDoc{out, in, "2026-05-20", "100002", "月中调拨"};
    }
    // Serves losses and overflows alike: lossTables names the table and columns for the kind, and
    // the multi-argument arg() fills them in. The amount is stored as quantity times price, so 3
    // at 10 is written with 30.
    void lossLine(LossKind kind, const QString& number, const QString& goods, double qty, double price) {
        const LossTables t = lossTables(kind);
        execSQL(QString("insert into %1 (gl_djh,g_sn,%2,%3,%4,%5,a_name) values (?,?,?,?,?,'',?)")
                    .arg(t.lines, t.qty, t.price, t.amount, t.lineNote),
                {number, goods, qty, price, qty * price, "admin"});
    }
    // Used for overflows too. The header says nothing about the kind, so the posting has to learn
    // it from the draft; a test must therefore pair lossLine's kind with a draft number of the
    // same kind, BS or BY.
    LossDoc loss(const QString& ck = kMain) { return LossDoc{ck, "2026-05-20", "100002", "破损"}; }
    // Adds one line of a split (jxc_cfsp) or a bundle (jxc_kbsp). Each line names its own
    // warehouse, which may differ from the one in the header. Mind the order: the parameters give
    // quantity before cost, while the columns have cost first.
    void piece(const QString& table, const QString& number, const QString& goods, double qty, double cost,
               const QString& ck) {
        // The two tables share a layout apart from this column prefix. Any table name other than
        // jxc_cfsp gets the bundle's prefix.
        const QString p = table == "jxc_cfsp" ? "cf" : "kb";
        execSQL(QString("insert into %1 (gl_djh,g_sn,%2_dj,%2_sl,%2_zje,ck_sn,a_name) values (?,?,?,?,?,?,'admin')")
                    .arg(table, p),
                {number, goods, cost, qty, cost * qty, ck});
    }
    // One header shape for both directions: `goods` is what a split takes apart and what a bundle
    // puts together. As with losses, the draft decides which of the two is posted.
    ConversionDoc conversion(const QString& goods, double qty, const QString& ck = kMain) {
        return ConversionDoc{QString(), ck, goods, qty, "2026-05-20", "100002", "拆机"};
    }

private:
    // Keeps the drafts alive for the whole test, so the references handed out by draft() can be
    // captured in the lambdas that post them.
    std::map<QString, DocumentDraft> drafts_;
};

// Moves 4 memory and 3 mouse from main to parts. The stock rows, the goods totals and the month
// rows are checked separately because they follow different rules: totals stay, month value moves
// at the out warehouse's cost, and the receiving rows keep their own cost.
TEST_F(StockPosting, TransferMovesStockAndMonthValueBetweenWarehousesAndLeavesTotalsAlone) {
    test::putStock(kMouse, kParts, 1, 99);  // the in warehouse's own cost stays
    transferLine("DB260520010001", kMemory, 4);
    transferLine("DB260520010001", kMouse, 2);
    transferLine("DB260520010001", kMouse, 1);  // a second line of the same goods
    // Seeds the month rows before the sums are read, so that there is a state before the transfer
    // to compare with: 18 pieces worth 1550 + 320 + 99 = 1969.
    initKcjs("2026-05");
    const double memoryTotal = total(kMemory), monthQty = monthSum("js_sl"), monthValue = monthSum("js_zje");
    // Fetched outside the lambda so that each run of the work posts the same draft, not one looked
    // up afresh.
    DocumentDraft& posted = draft("DB260520010001");
    const int statements = test::expectWholeOrNothing(kStockTables, [&] { postTransfer(posted, transfer(), login()); });
    // A lower bound on the statement count, so that the whole-or-nothing check cannot pass on a
    // posting that did next to nothing.
    EXPECT_GT(statements, 5);

    EXPECT_EQ(stock(kMemory, kMain), 6);
    EXPECT_EQ(stock(kMemory, kParts), 6);
    // The 4 pieces arrive from a row at 140, but this row already held 2 at 160 and keeps 160:
    // goods arriving where stock is held do not change the average.
    EXPECT_EQ(stock(kMemory, kParts, "kc_cbj"), 160);
    EXPECT_EQ(stock(kMouse, kMain), 2);
    EXPECT_EQ(stock(kMouse, kParts), 4);
    EXPECT_EQ(stock(kMouse, kParts, "kc_cbj"), 99);
    EXPECT_EQ(total(kMemory), memoryTotal);
    expectTotalsAgree();
    // Month rows seeded from the stock before the transfer, then moved at the out warehouse's cost.
    EXPECT_EQ(month(kMain, "js_sl"), 15 - 7);
    // 4 memory at 140 and 3 mouse at 30 leave, 650 in all: main goes from 1550 to 900, and parts
    // below from 419 to 1069. The sum stays 1969, although the parts rows keep their own costs of
    // 160 and 99.
    EXPECT_EQ(month(kMain, "js_zje"), 10 * 140 + 5 * 30 - 4 * 140 - 3 * 30);
    EXPECT_EQ(month(kParts, "js_zje"), 2 * 160 + 99 + 4 * 140 + 3 * 30);
    EXPECT_EQ(monthSum("js_sl"), monthQty);
    EXPECT_NEAR(monthSum("js_zje"), monthValue, 1e-9);
    EXPECT_EQ(getFieldValue("select ck_out||'>'||ck_in||' '||db_dbrq||' '||u_sn||' '||a_name from jxc_kcdbd"),
              "100001>100002 2026-05-20 100002 admin");
    // The log counts lines, not distinct goods: two goods on three lines are logged as 3.
    EXPECT_EQ(rowCount("jxc_log", "log_note like '增加库存调拨单DB260520010001，共3种商品'"), 1);
}

// Runs of the main connection's statements whose text holds each of `parts` while `work` runs.
std::vector<int> runsOf(const std::vector<const char*>& parts, const std::function<void()>& work) {
    // Pairs the texts to look for with their counters in one object, because the trace callback
    // gets a single context pointer and, as a plain C function pointer, cannot capture anything.
    std::pair<const std::vector<const char*>*, std::vector<int>> seen{&parts, std::vector<int>(parts.size())};
    sqlite3* h = test::sqliteHandleOf(Db::database());
    // SQLite calls this as each statement starts and passes its text with the placeholders
    // unexpanded. That is why the texts searched for contain `?` and not the bound values.
    sqlite3_trace_v2(
        h, SQLITE_TRACE_STMT,
        [](unsigned, void* c, void*, void* text) -> int {
            auto* s = static_cast<decltype(seen)*>(c);
            // A statement counts once for each text it contains, however often the text occurs in
            // it, and may count for several texts.
            for (size_t i = 0; i < s->first->size(); ++i)
                if (std::strstr(static_cast<const char*>(text), s->first->at(i))) ++s->second[i];
            return 0;
        },
        &seen);
    work();
    // The callback holds the address of `seen`, a local, so tracing has to be switched off before
    // this function returns.
    sqlite3_trace_v2(h, 0, nullptr, nullptr);
    return seen.second;
}

// A transfer of thousands of lines takes tenths of a second on a large shop: each line's goods is read
// once, with its name for the stock check, and the month's rows are looked for once, not at each line.
TEST_F(StockPosting, ATransferReadsEachLinesGoodsOnceAndLooksForTheMonthsRowsOnce) {
    transferLine("DB260520010001", kMemory, 4);
    transferLine("DB260520010001", kMouse, 2);
    transferLine("DB260520010001", kMouse, 1);
    initKcjs("2026-05");
    // Three lines give three goods reads even though two of them are the same mouse, and the month
    // lookup runs once for the document. A read added per line would turn the 3 into 6 or the 1
    // into 3.
    const std::vector<int> runs = runsOf({"from jxc_goods where g_sn=?", "from jxc_kcjs where js_rq=? limit"},
                                         [&] { postTransfer(draft("DB260520010001"), transfer(), login()); });
    EXPECT_EQ(runs, (std::vector<int>{3, 1}));
    // Shows that the counted run really posted: 15 pieces less 4 memory and 3 mouse.
    EXPECT_EQ(month(kMain, "js_sl"), 15 - 7);
}

// The parts warehouse has no mouse row, so the transfer has to create one. With no cost of its own
// to keep, it takes the 30 of the main row; the goods' total stays 5.
TEST_F(StockPosting, TransferIntoAWarehouseWithoutTheGoodsCreatesItsRowAtTheOutCost) {
    transferLine("DB260520010001", kMouse, 5);
    postTransfer(draft("DB260520010001"), transfer(), login());
    EXPECT_EQ(stock(kMouse, kMain), 0);
    EXPECT_EQ(stock(kMouse, kParts), 5);
    EXPECT_EQ(stock(kMouse, kParts, "kc_cbj"), 30);
    EXPECT_EQ(stock(kMouse, kParts, "kc_xssl"), 0);
    EXPECT_EQ(total(kMouse), 5);
}

// Runs each way a transfer can be turned down and checks two things: the exact message, and that
// the tables are as they were. The draft remains open after a refusal, so all cases share one.
TEST_F(StockPosting, TransferRefusalsWriteNothing) {
    // `prepare` sets up the lines and `doc` builds the header. Both receive the fixture as an
    // argument, as the table is made of lambdas that capture nothing.
    struct Case {
        const char* name;
        std::function<void(StockPosting&)> prepare;
        std::function<TransferDoc(StockPosting&)> doc;
        QString message;
    };
    const QVector<Case> cases{
        {"no lines", [](StockPosting&) {}, [](StockPosting& t) { return t.transfer(); }, "没有调拨商品，不能保存！"},
        {"same warehouse", [](StockPosting& t) { t.transferLine("DB260520010001", kMemory, 1); },
         [](StockPosting& t) { return t.transfer(kMain, kMain); }, "调出仓库与调入仓库不能相同！"},
        {"no staff", [](StockPosting& t) { t.transferLine("DB260520010001", kMemory, 1); },
         [](StockPosting& t) {
             // Starts from a valid header and clears one field, so the missing staff is all that
             // differs from a header that would pass.
             auto d = t.transfer();
             d.staffSn.clear();
             return d;
         },
         "请选择经办人！"},
        {"out warehouse without a row", [](StockPosting& t) { t.transferLine("DB260520010001", kCase, 1); },
         [](StockPosting& t) { return t.transfer(); }, "调出仓库中没有商品机箱的库存，不能调拨！"},
        {"more than held, over two lines",
         [](StockPosting& t) {
             // Each line fits the 10 held, but together they ask for 11. The check has to add up
             // the lines of one goods before comparing.
             t.transferLine("DB260520010001", kMemory, 6);
             t.transferLine("DB260520010001", kMemory, 5);
         },
         [](StockPosting& t) { return t.transfer(); }, "商品金士顿内存的调拨数量大于调出仓库的库存数量，不能保存！"},
        {"zero quantity", [](StockPosting& t) { t.transferLine("DB260520010001", kMemory, 0); },
         [](StockPosting& t) { return t.transfer(); }, "商品金士顿内存的数量必须大于0，重新输入！"},
        {"negative quantity", [](StockPosting& t) { t.transferLine("DB260520010001", kMemory, -2); },
         [](StockPosting& t) { return t.transfer(); }, "商品金士顿内存的数量必须大于0，重新输入！"},
        {"number taken",
         [](StockPosting& t) {
             // The line itself is valid, so what is left to refuse is the header already stored
             // under the same number.
             t.transferLine("DB260520010001", kMemory, 1);
             execSQL("insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,u_sn,a_name) values "
                     "('DB260520010001','100001','100002','2026-05-20','100002','admin')");
         },
         [](StockPosting& t) { return t.transfer(); },
         "单据号DB260520010001已经被其他单据使用，不能保存！请关闭窗口后重新开单。"},
        {"another operator's lines are not this document",
         [](StockPosting& t) { t.transferLine("DB260520010001", kMemory, 1, "李四"); },
         [](StockPosting& t) { return t.transfer(); }, "没有调拨商品，不能保存！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lines and headers of the previous case would otherwise count towards this one, for
        // instance the header that takes the number.
        execSQL("delete from jxc_dbsp");
        execSQL("delete from jxc_kcdbd");
        c.prepare(*this);
        // Taken after prepare, so the case's own inserts belong to the state that must survive.
        const QStringList before = test::tableContents(kStockTables);
        EXPECT_EQ(test::refusalText([&] { postTransfer(draft("DB260520010001"), c.doc(*this), login()); }), c.message);
        EXPECT_EQ(test::tableContents(kStockTables), before);
    }
}

// Asks for 8 mouse where 5 are held, under three settings. Both flags must allow it: cs_kc at 1
// alone is not enough while cs_cbjs is 1. When it goes through, main ends at 5 - 8 = -3 and parts
// at 8, so the total is still 5.
TEST_F(StockPosting, NegativeStockControlDecidesWhetherATransferMayTakeMoreThanHeld) {
    transferLine("DB260520010001", kMouse, 8);
    EXPECT_FALSE(test::refusalText([&] { postTransfer(draft("DB260520010001"), transfer(), login()); }).isEmpty());
    login().cs_kc = "1";
    login().cs_cbjs = "1";  // the cost method keeps stock control on
    EXPECT_FALSE(test::refusalText([&] { postTransfer(draft("DB260520010001"), transfer(), login()); }).isEmpty());
    login().cs_cbjs = "0";
    postTransfer(draft("DB260520010001"), transfer(), login());
    EXPECT_EQ(stock(kMouse, kMain), -3);
    EXPECT_EQ(stock(kMouse, kParts), 8);
    expectTotalsAgree();
}

// A loss works with two prices. The stock leaves at the row's average cost, and the expense is
// booked at the price on the line.
TEST_F(StockPosting, LossTakesStockOutAtCostAndBooksTheExpenseAtPurchasePrice) {
    // Sets the cost to 8 while the line says 10, so that a mix-up of the two prices would show in
    // the figures below.
    execSQL("update jxc_kcsp set kc_cbj=8 where g_sn=? and ck_sn=?", {kMouse, kMain});
    lossLine(LossKind::Loss, "BS260520010001", kMouse, 3, 10);
    DocumentDraft& posted = draft("BS260520010001");
    const int statements = test::expectWholeOrNothing(kStockTables, [&] { postLossDoc(posted, loss(), login()); });
    EXPECT_GT(statements, 5);
    EXPECT_EQ(stock(kMouse, kMain), 2);
    EXPECT_EQ(stock(kMouse, kMain, "kc_cbj"), 8);
    EXPECT_EQ(total(kMouse), 2);
    EXPECT_EQ(month(kMain, "js_sl"), 15 - 3);
    // The month opens at 1400 + 40 = 1440 and loses 3 at the cost of 8, giving 1416. The 30 booked
    // as expense, 3 at the line price of 10, plays no part here.
    EXPECT_EQ(month(kMain, "js_zje"), 10 * 140 + 5 * 8 - 24);
    EXPECT_EQ(getFieldValue("select fy_lx||' '||fy_je||' '||fy_sc||' '||fy_note||' '||fy_rq from jxc_yyfy"),
              "商品报损支出 -30 费用 报损单BS260520010001成本差额 2026-05-20");
    EXPECT_EQ(getFieldValue("select ck_sn||' '||bs_bsrq||' '||bs_note from jxc_bsd"), "100001 2026-05-20 破损");
    expectTotalsAgree();
}

// The mouse row is held and keeps its cost of 30, the case has no row and starts at the line price
// of 80. One document covers both.
TEST_F(StockPosting, OverflowAddsStockAndBooksIncomeANewRowStartsAtTheLinePrice) {
    lossLine(LossKind::Overflow, "BY260520010001", kMouse, 3, 10);
    lossLine(LossKind::Overflow, "BY260520010001", kCase, 2, 80);
    DocumentDraft& posted = draft("BY260520010001");
    const int statements = test::expectWholeOrNothing(kStockTables, [&] { postLossDoc(posted, loss(), login()); });
    EXPECT_GT(statements, 5);
    EXPECT_EQ(stock(kMouse, kMain), 8);
    EXPECT_EQ(stock(kCase, kMain), 2);
    EXPECT_EQ(stock(kCase, kMain, "kc_cbj"), 80);
    EXPECT_EQ(total(kCase), 2);
    // Stock value rises by the row's cost for held goods, 3 at 30 and not 3 at 10, and by the line
    // price for the new row, 2 at 80: 1550 + 90 + 160 = 1800.
    EXPECT_EQ(month(kMain, "js_zje"), 10 * 140 + 5 * 30 + 3 * 30 + 2 * 80);
    // Income follows the line prices throughout: 3 at 10 plus 2 at 80 is 190, not the 250 by which
    // the stock value rose.
    EXPECT_EQ(getFieldValue("select fy_lx||' '||fy_je||' '||fy_sc from jxc_yyfy"), "商品报溢收入 190 收入");
    expectTotalsAgree();
}

// An amount of 0 must not leave an empty expense row behind, while the piece itself still leaves
// the stock.
TEST_F(StockPosting, ALossAtPurchasePriceZeroMovesStockWithoutAnExpense) {
    lossLine(LossKind::Loss, "BS260520010001", kMouse, 1, 0);
    postLossDoc(draft("BS260520010001"), loss(), login());
    EXPECT_EQ(stock(kMouse, kMain), 4);
    EXPECT_EQ(rowCount("jxc_yyfy"), 0);
}

// The loss counterpart of the transfer refusals. One line per case is enough here, so the table
// holds plain values in place of lambdas.
TEST_F(StockPosting, LossRefusals) {
    struct Case {
        const char* name;
        QString goods;
        double qty;
        double price;
        QString warehouse;
        QString message;
    };
    const QVector<Case> cases{
        {"no row in the warehouse", kMouse, 1, 10, kParts, "仓库中没有商品罗技鼠标的库存，不能报损！"},
        {"more than held", kMouse, 6, 10, kMain, "商品罗技鼠标的报损数量大于仓库的库存数量，不能保存！"},
        {"zero", kMouse, 0, 10, kMain, "商品罗技鼠标的数量必须大于0，重新输入！"},
        {"negative", kMouse, -2, 10, kMain, "商品罗技鼠标的数量必须大于0，重新输入！"},
        {"negative price", kMouse, 1, -1, kMain, "商品罗技鼠标的单价不能为负数！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execSQL("delete from jxc_bssp");
        lossLine(LossKind::Loss, "BS260520010001", c.goods, c.qty, c.price);
        const QStringList before = test::tableContents(kStockTables);
        EXPECT_EQ(test::refusalText([&] { postLossDoc(draft("BS260520010001"), loss(c.warehouse), login()); }),
                  c.message);
        EXPECT_EQ(test::tableContents(kStockTables), before);
    }
    // A number under which no line was ever entered, so the document is empty whatever the loop
    // left behind.
    EXPECT_EQ(test::refusalText([&] { postLossDoc(draft("BS260520010009"), loss(), login()); }), "请选择商品！");
}

// The preview is written to a table shared by all operators. It must replace what this operator's
// last preview left and leave the rows of others alone.
TEST_F(StockPosting, LossPreviewShowsTotalStockAndKeepsOtherOperatorsRows) {
    execSQL("insert into jxc_cfsptmp (g_sn,g_name,a_name) values ('X','别人的','李四')");
    execSQL("insert into jxc_cfsptmp (g_sn,g_name,a_name) values ('Y','上一次','admin')");
    lossLine(LossKind::Loss, "BS260520010001", kMemory, 3, 150);
    // The return value is the document's amount at the line prices: 3 at 150.
    EXPECT_EQ(fillLossPreview(draft("BS260520010001"), login()), 450);
    // The stock before and after, 12 and 9, is the goods' total over both warehouses, although the
    // loss takes from one. tmp_ckje holds the unit price 150 here, while the conversion previews
    // put the line's amount in it.
    EXPECT_EQ(getFieldValue("select g_name||' '||tmp_cksl||' '||tmp_ckje||' '||tmp_currkc||' '||tmp_kc from jxc_cfsptmp "
                            "where a_name='admin'"),
              "金士顿内存 3 150 12 9");
    EXPECT_EQ(rowCount("jxc_cfsptmp"), 2);
    EXPECT_EQ(rowCount("jxc_cfsptmp", "a_name='李四'"), 1);
}

// Two memory at 140 leave as 280, and pieces worth 50 and 200 arrive. The missing 30 is booked as
// an expense, and each piece goes to the warehouse on its line, not the one in the header.
TEST_F(StockPosting, SplitTurnsSourceStockIntoPiecesAndBooksTheCostDifference) {
    test::putStock(kCase, kParts, 1, 70);
    piece("jxc_cfsp", "CF260520010001", kMouse, 2, 25, kParts);  // new in the parts warehouse: cost 25
    piece("jxc_cfsp", "CF260520010001", kCase, 1, 200, kParts);  // held: keeps 70
    DocumentDraft& posted = draft("CF260520010001");
    const int statements =
        test::expectWholeOrNothing(kStockTables, [&] { postConversion(posted, conversion(kMemory, 2), login()); });
    EXPECT_GT(statements, 5);
    EXPECT_EQ(stock(kMemory, kMain), 8);
    EXPECT_EQ(stock(kMouse, kParts), 2);
    EXPECT_EQ(stock(kMouse, kParts, "kc_cbj"), 25);
    EXPECT_EQ(stock(kCase, kParts), 2);
    // The piece came at 200, but one case was already held at 70, so the row's cost stays.
    EXPECT_EQ(stock(kCase, kParts, "kc_cbj"), 70);
    EXPECT_EQ(total(kMemory), 10);
    EXPECT_EQ(total(kMouse), 7);
    EXPECT_EQ(total(kCase), 2);
    expectTotalsAgree();
    EXPECT_EQ(month(kMain, "js_zje"), 10 * 140 + 5 * 30 - 280);
    // The month takes the pieces at their line cost, 2 at 25 and 1 at 200, also for the case whose
    // stock row stays at 70: 320 + 70 + 250 = 640.
    EXPECT_EQ(month(kParts, "js_zje"), 2 * 160 + 70 + 50 + 200);
    // 280 out, 250 in: 30 of cost lost.
    EXPECT_EQ(getFieldValue("select fy_lx||' '||fy_je||' '||fy_sc||' '||fy_note from jxc_yyfy"),
              "拆分成本差额 30 费用 拆分单CF260520010001成本差额");
    EXPECT_EQ(getFieldValue("select ck_sn||' '||g_sn||' '||cf_cbj||' '||cf_sl||' '||cf_note from jxc_cfd"),
              "100001 10000001 140 2 拆机");
    EXPECT_EQ(rowCount("jxc_log", "log_note='增加拆分单CF260520010001，共2种商品'"), 1);
}

// Four pieces at 70 equal the 280 of two memory at 140. A difference of 0 must not create an
// expense row.
TEST_F(StockPosting, SplitPiecesValuedAtTheSourceValueBookNoDifference) {
    piece("jxc_cfsp", "CF260520010001", kMouse, 4, 70, kMain);
    const ConversionResult r = postConversion(draft("CF260520010001"), conversion(kMemory, 2), login());
    EXPECT_EQ(r.difference, 0);
    EXPECT_EQ(rowCount("jxc_yyfy"), 0);
}

// Covers the quantity taken apart as well as the pieces. Each case keeps one side valid so that
// the message can be tied to the other.
TEST_F(StockPosting, SplitRefusals) {
    struct Case {
        const char* name;
        QString goods;
        double qty;
        double pieceQty;
        double pieceCost;
        QString message;
    };
    // Eleven is more than the 10 in the main warehouse but less than the goods' total of 12, so
    // this case fails on the warehouse's own row.
    const QVector<Case> cases{
        {"whole stock plus one", kMemory, 11, 1, 10, "拆分数量不允许大于库存数量！"},
        {"no row in the warehouse", kCase, 1, 1, 10, "被拆分商品不存在，请选择拆分商品！"},
        {"zero", kMemory, 0, 1, 10, "拆分数量必须大于0！"},
        {"piece of zero", kMemory, 1, 0, 10, "商品罗技鼠标的拆分数量必须大于0！"},
        {"piece at a negative cost", kMemory, 1, 1, -5, "商品罗技鼠标的拆分成本不能为负数！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execSQL("delete from jxc_cfsp");
        piece("jxc_cfsp", "CF260520010001", kMouse, c.pieceQty, c.pieceCost, kMain);
        const QStringList before = test::tableContents(kStockTables);
        EXPECT_EQ(
            test::refusalText([&] { postConversion(draft("CF260520010001"), conversion(c.goods, c.qty), login()); }),
            c.message);
        EXPECT_EQ(test::tableContents(kStockTables), before);
    }
    // More than the goods' total even though the warehouse row shows more.
    execSQL("update jxc_goods set g_kc=1 where g_sn=?", {kMemory});
    EXPECT_EQ(test::refusalText([&] { postConversion(draft("CF260520010001"), conversion(kMemory, 2), login()); }),
              "拆分数量不允许大于库存数量！");
    execSQL("delete from jxc_cfsp");
    // One memory fits the lowered total, which leaves the missing pieces as the reason for
    // refusal.
    EXPECT_EQ(test::refusalText([&] { postConversion(draft("CF260520010001"), conversion(kMemory, 1), login()); }),
              "没有拆分商品，不能保存！");
}

// Components worth 2 × 140 + 30 = 310 leave, and one bundle arrives at the 500 its row already
// has.
TEST_F(StockPosting, BundleTakesComponentsOutAndPutsTheBundleIn) {
    test::putStock(kCase, kMain, 1, 500);  // held: its average cost stays
    piece("jxc_kbsp", "KB260520010001", kMemory, 2, 140, kMain);
    piece("jxc_kbsp", "KB260520010001", kMouse, 1, 30, kMain);
    DocumentDraft& posted = draft("KB260520010001");
    const int statements =
        test::expectWholeOrNothing(kStockTables, [&] { postConversion(posted, conversion(kCase, 1), login()); });
    EXPECT_GT(statements, 5);
    EXPECT_EQ(stock(kCase, kMain), 2);
    EXPECT_EQ(stock(kCase, kMain, "kc_cbj"), 500);
    EXPECT_EQ(stock(kMemory, kMain), 8);
    EXPECT_EQ(stock(kMouse, kMain), 4);
    EXPECT_EQ(total(kMemory), 10);
    EXPECT_EQ(total(kCase), 2);
    expectTotalsAgree();
    EXPECT_EQ(month(kMain, "js_zje"), 10 * 140 + 5 * 30 + 500 + 500 - 310);
    // The difference is the header goods' value less the value of the lines, for bundles as for
    // splits: 500 - 310 = 190 here, 280 - 250 = 30 in the split above. Its sign therefore means a
    // gain for a bundle and a loss for a split.
    EXPECT_EQ(getFieldValue("select fy_lx||' '||fy_je from jxc_yyfy"), "捆绑成本差额 190");
}

// Two lines of 3 each fit the 5 mouse held, but together they ask for 6. The comparison is made
// per goods and warehouse, not per line.
TEST_F(StockPosting, BundleComparesLinesOfOneGoodsAndWarehouseWithTheStockTogether) {
    // A row with quantity 0 is enough for the bundle goods to count as present; without it the
    // posting would be refused for a different reason.
    test::putStock(kCase, kMain, 0, 0);
    piece("jxc_kbsp", "KB260520010001", kMouse, 3, 30, kMain);
    piece("jxc_kbsp", "KB260520010001", kMouse, 3, 30, kMain);
    const QStringList before = test::tableContents(kStockTables);
    EXPECT_EQ(test::refusalText([&] { postConversion(draft("KB260520010001"), conversion(kCase, 1), login()); }),
              "库存不足，请重新输入捆绑数量！");
    EXPECT_EQ(test::tableContents(kStockTables), before);

    execSQL("delete from jxc_kbsp");
    piece("jxc_kbsp", "KB260520010001", kMouse, 1, 30, kParts);
    EXPECT_EQ(test::refusalText([&] { postConversion(draft("KB260520010001"), conversion(kCase, 1), login()); }),
              "该仓库没有此商品，请选择商品！");
    // Now neither the component nor the bundle goods has a row in the parts warehouse. The message
    // is about the bundle goods, so the header is checked before the lines.
    EXPECT_EQ(
        test::refusalText([&] { postConversion(draft("KB260520010001"), conversion(kCase, 1, kParts), login()); }),
        "捆绑商品不存在，请选择拆分商品！");
}

// The bundle's row is held at cost 0 and keeps it, so 60 of components become a value of 0: 0 - 60
// = -60.
TEST_F(StockPosting, ABundleAtCostZeroBooksANegativeDifference) {
    test::putStock(kCase, kMain, 1, 0);
    piece("jxc_kbsp", "KB260520010001", kMouse, 2, 30, kMain);
    postConversion(draft("KB260520010001"), conversion(kCase, 1), login());
    EXPECT_EQ(getFieldValue("select fy_je from jxc_yyfy"), "-60");
}

// Goods arriving where their stock row holds nothing (sold out, or below zero) come at the cost they
// arrive with: the row's old cost belongs to stock that is gone. Goods held keep their average cost.
TEST_F(StockPosting, WhatArrivesWhereNothingIsHeldComesAtItsOwnCost) {
    // `held` and the cost of 20 describe the receiving row before the posting, `quantity` and
    // `cost` the same row afterwards. A cost still at 20 means the old average was kept.
    struct Case {
        const char* name;
        QString goods, warehouse;  // the row that receives, at cost 20
        double held;               // its quantity before
        std::function<void(StockPosting&)> post;
        double quantity, cost;  // the row after
    };
    // Returns a posting for the given quantity. The inner lambda copies `qty`, since it runs long
    // after this call has ended.
    auto splitInto = [](double qty) {
        return [qty](StockPosting& t) {
            t.piece("jxc_cfsp", "CF260520010001", kCase, qty, 75, kParts);
            postConversion(t.draft("CF260520010001"), t.conversion(kMemory, 2), login());
        };
    };
    auto bundleOf = [](double qty) {
        return [qty](StockPosting& t) {
            t.piece("jxc_kbsp", "KB260520010001", kMemory, 2, 140, kMain);
            t.piece("jxc_kbsp", "KB260520010001", kMouse, 1, 30, kMain);
            postConversion(t.draft("KB260520010001"), t.conversion(kCase, qty), login());
        };
    };
    // Gives the main warehouse 4 cases at 50 to send from, so a cost of 50 in the result can be
    // told from the receiving row's 20.
    auto transferIn = [](StockPosting& t) {
        test::putStock(kCase, kMain, 4, 50);
        t.transferLine("DB260520010001", kCase, 2);
        postTransfer(t.draft("DB260520010001"), t.transfer(), login());
    };
    auto overflow = [](StockPosting& t) {
        t.lossLine(LossKind::Overflow, "BY260520010001", kCase, 2, 80);
        postLossDoc(t.draft("BY260520010001"), t.loss(), login());
    };
    // What decides is the quantity before the posting, not after. For example -1 + 3 = 2 takes the
    // new cost of 75, while 1 + 2 = 3 keeps 20. The bundle below zero shares 310 over the 3 made,
    // not over the 1 left, and the cost is kept to four decimals: 103.3333.
    const Case cases[] = {
        {"split piece, sold out", kCase, kParts, 0, splitInto(2), 2, 75},
        {"split piece, below zero", kCase, kParts, -1, splitInto(3), 2, 75},
        {"split piece, held", kCase, kParts, 1, splitInto(2), 3, 20},
        {"bundle, sold out: the components' 310", kCase, kMain, 0, bundleOf(1), 1, 310},
        {"bundle, below zero: 310 over 3", kCase, kMain, -2, bundleOf(3), 1, 103.3333},
        {"bundle, held", kCase, kMain, 1, bundleOf(1), 2, 20},
        {"transfer in, sold out: the out cost", kCase, kParts, 0, transferIn, 2, 50},
        {"transfer in, held", kCase, kParts, 1, transferIn, 3, 20},
        {"overflow, sold out: the line price", kCase, kMain, 0, overflow, 2, 80},
        {"overflow, held", kCase, kMain, 1, overflow, 3, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rolls the case back at the end of each pass. The drafts live outside the database and
        // are not rolled back, but a posted one is closed, so draft() makes a new one for the same
        // number.
        Transaction undone;  // each case from the same shop
        test::putStock(c.goods, c.warehouse, c.held, 20);
        c.post(*this);
        EXPECT_EQ(stock(c.goods, c.warehouse), c.quantity);
        EXPECT_NEAR(stock(c.goods, c.warehouse, "kc_cbj"), c.cost, 1e-9);
        expectTotalsAgree();
    }
}

// The split of the issue: two pieces of 75 into a sold-out row of cost 20 are worth 150 in the
// stock list's 库存总值 and in the month's stock value, not 40.
TEST_F(StockPosting, ASplitIntoASoldOutRowValuesThePiecesAtTheirCost) {
    test::putStock(kCase, kParts, 0, 20);
    piece("jxc_cfsp", "CF260520010001", kCase, 2, 75, kParts);
    piece("jxc_cfsp", "CF260520010001", kMouse, 1, 40, kMain);  // held at 30: keeps it
    initKcjs("2026-05");
    DocumentDraft& posted = draft("CF260520010001");
    test::expectWholeOrNothing(kStockTables, [&] { postConversion(posted, conversion(kMemory, 2), login()); });
    EXPECT_EQ(stock(kCase, kParts), 2);
    EXPECT_EQ(stock(kCase, kParts, "kc_cbj"), 75);
    EXPECT_EQ(stock(kMouse, kMain), 6);
    EXPECT_EQ(stock(kMouse, kMain, "kc_cbj"), 30);
    stockquery::StockFilter parts;
    parts.warehouseSn = kParts;
    // Filtering by warehouse and goods code narrows the list to the one row under test, which the
    // count check below relies on.
    parts.keyword = kCase;
    const Rows list = stockquery::stockList(parts).rows();
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.number(0, "kczje"), 150);
    EXPECT_EQ(month(kParts, "js_zje"), 2 * 160 + 150);
    // 280 out, 190 in.
    EXPECT_EQ(getFieldValue("select fy_lx||' '||fy_je from jxc_yyfy"), "拆分成本差额 90");
    expectTotalsAgree();
}

// A bundle into a sold-out row comes at its components' value: nothing is lost or gained, so no
// difference is booked, and the preview shows the value it will come at.
TEST_F(StockPosting, ABundleIntoASoldOutRowComesAtItsComponentsValue) {
    test::putStock(kCase, kMain, 0, 500);
    piece("jxc_kbsp", "KB260520010001", kMemory, 2, 140, kMain);
    piece("jxc_kbsp", "KB260520010001", kMouse, 1, 30, kMain);
    DocumentDraft& posted = draft("KB260520010001");
    // Run on the same draft that is posted below: a preview must leave the draft open and show the
    // value that the posting will book. With the row's old cost it would show 1000 in place of
    // 310.
    fillConversionPreview(posted, conversion(kCase, 2), login());
    EXPECT_EQ(getFieldValue("select tmp_rksl||' '||tmp_rkje||' '||tmp_currkc||' '||tmp_kc from jxc_cfsptmp "
                            "where a_name='admin' and g_sn=?",
                            {kCase}),
              "2 310 0 2");
    initKcjs("2026-05");
    ConversionResult r;
    test::expectWholeOrNothing(kStockTables, [&] { r = postConversion(posted, conversion(kCase, 2), login()); });
    // The lines are the components of the whole document, not of one bundle, so 310 is shared over
    // the 2 bundles made.
    EXPECT_EQ(r.unitCost, 155);
    EXPECT_EQ(r.headerValue, 310);
    EXPECT_EQ(r.difference, 0);
    EXPECT_EQ(stock(kCase, kMain), 2);
    EXPECT_EQ(stock(kCase, kMain, "kc_cbj"), 155);
    EXPECT_EQ(getFieldValue("select kb_cbj||' '||kb_sl from jxc_kbd"), "155 2");
    EXPECT_EQ(rowCount("jxc_yyfy"), 0);
    EXPECT_EQ(month(kMain, "js_zje"), 10 * 140 + 5 * 30);  // 310 out, 310 in
    expectTotalsAgree();
}

// Both sides of a split appear as rows: the source going out and the piece coming in, each with
// the stock before and after.
TEST_F(StockPosting, SplitAndBundlePreviewsListTheMovementsInTheOperatorsRows) {
    piece("jxc_cfsp", "CF260520010001", kMouse, 2, 25, kParts);
    fillConversionPreview(draft("CF260520010001"), conversion(kMemory, 3), login());
    EXPECT_EQ(openSelect("select * from jxc_cfsptmp where a_name='admin' order by id").count(), 2);
    // 420 is the amount, 3 at 140. The stock shown is that of the warehouse concerned, 10 to 7,
    // and not the goods' total of 12; likewise the mouse below starts from 0 in parts despite the
    // 5 in main.
    EXPECT_EQ(getFieldValue("select tmp_cksl||' '||tmp_ckje||' '||tmp_currkc||' '||tmp_kc from jxc_cfsptmp "
                            "where g_sn=?",
                            {kMemory}),
              "3 420 10 7");
    EXPECT_EQ(getFieldValue("select tmp_rksl||' '||tmp_rkje||' '||tmp_currkc||' '||tmp_kc from jxc_cfsptmp "
                            "where g_sn=?",
                            {kMouse}),
              "2 50 0 2");
}

// The bundle's preview is the split's turned round: the components go out, the bundle comes in.
TEST_F(StockPosting, ABundlePreviewListsTheComponentsOutAndTheBundleIn) {
    test::putStock(kCase, kMain, 2, 500);
    piece("jxc_kbsp", "KB260520010001", kMouse, 2, 30, kMain);
    fillConversionPreview(draft("KB260520010001"), conversion(kCase, 1), login());
    // Reads the out and in columns together, so that a movement written on the wrong side, or on
    // both, fails the comparison.
    const QString row =
        "select tmp_cksl||' '||tmp_ckje||' '||tmp_rksl||' '||tmp_rkje||' '||tmp_currkc||' '||tmp_kc "
        "from jxc_cfsptmp where a_name='admin' and g_sn=?";
    EXPECT_EQ(getFieldValue(row, {kCase}), "0 0 1 500 2 3");
    EXPECT_EQ(getFieldValue(row, {kMouse}), "2 60 0 0 5 3");
}

// An opening counts as a purchase in the month's figures and also raises the month's stock value:
// 4 at 75.5 is 302, on top of the 320 already in the parts warehouse.
TEST_F(StockPosting, OpeningStockBooksStockTotalMonthAsPurchaseAndALedgerRow) {
    const OpeningStock o{kParts, kCase, 4, 75.5};
    const int statements = test::expectWholeOrNothing(kStockTables, [&] { postOpeningStock(o, login()); });
    EXPECT_GT(statements, 3);
    EXPECT_EQ(stock(kCase, kParts), 4);
    EXPECT_EQ(stock(kCase, kParts, "kc_cbj"), 75.5);
    EXPECT_EQ(total(kCase), 4);
    EXPECT_EQ(month(kParts, "js_cgsl"), 4);
    EXPECT_EQ(month(kParts, "js_cgje"), 302);
    EXPECT_EQ(month(kParts, "js_zje"), 2 * 160 + 302);
    // The document number needs the coalesce because joining a NULL with || makes the whole string
    // NULL. The date in the ledger row comes from the fixed clock, as the opening does not carry
    // one.
    EXPECT_EQ(getFieldValue("select gl_flag||'|'||coalesce(gl_djh,'')||'|'||gl_kdrq||'|'||g_name||'|'||gl_dj||'|'||"
                            "gl_sl||'|'||gl_zje||'|'||ghs_name||'|'||ck_name||'|'||gl_sysl||'|'||gl_dzl||'|'||a_name "
                            "from jxc_goodslist"),
              "cj||2026-05-20|机箱|75.5|4|302|期初建账|配件仓库|4|1|admin");
    EXPECT_EQ(test::refusalText([&] { postOpeningStock(o, login()); }), "商品机箱在该仓库已经建账，不能重复建账！");
    // These use the main warehouse, where the case has not been opened, so the refusal cannot be
    // the one for opening twice.
    EXPECT_EQ(test::refusalText([&] { postOpeningStock({kMain, kCase, -1, 1}, login()); }), "期初数量不能为负数！");
    EXPECT_EQ(test::refusalText([&] { postOpeningStock({kMain, kCase, 1, -1}, login()); }), "成本价不能为负数！");
}

// A row with nothing in it still marks the goods as opened there and still gets a ledger row, even
// though no total moves.
TEST_F(StockPosting, AnOpeningOfZeroCreatesTheRowButLeavesTheTotal) {
    postOpeningStock({kMain, kCase, 0, 80}, login());
    EXPECT_TRUE(hasRow(kCase, kMain));
    EXPECT_EQ(total(kCase), 0);
    EXPECT_EQ(rowCount("jxc_goodslist"), 1);
}

// The corrected figure is what the stock shall be now, not a new starting point from which later
// sales are taken off. After a sale of 1 the row holds 3, and correcting to 6 gives 6, not 5.
TEST_F(StockPosting, CorrectionSetsTheStockToTheFigureEvenAfterASaleAndMovesTotalsByTheDifference) {
    postOpeningStock({kParts, kCase, 4, 80}, login());
    // A sale of one since the opening.
    execSQL("update jxc_kcsp set kc_sl=kc_sl-1 where g_sn=? and ck_sn=?", {kCase, kParts});
    execSQL("update jxc_goods set g_kc=g_kc-1 where g_sn=?", {kCase});
    const double monthValue = month(kParts, "js_zje");
    const OpeningStock fix{kParts, kCase, 6, 90};
    test::expectWholeOrNothing(kStockTables, [&] { correctOpeningStock(fix, login()); });
    EXPECT_EQ(stock(kCase, kParts), 6);
    EXPECT_EQ(stock(kCase, kParts, "kc_cbj"), 90);
    EXPECT_EQ(total(kCase), 6);
    expectTotalsAgree();
    // The month gives up what the row was worth and takes on the new figure: 540 - 240 = 300 more.
    // Its purchased quantity grows by the difference of 3, from 4 to 7.
    EXPECT_EQ(month(kParts, "js_zje"), monthValue + 6 * 90 - 3 * 80);
    EXPECT_EQ(month(kParts, "js_cgsl"), 4 + 3);
    EXPECT_EQ(getFieldValue("select gl_dj||' '||gl_sl||' '||gl_zje from jxc_goodslist"), "90 6 540");
}

TEST_F(StockPosting, GoodsBoughtAnywhereCannotHaveTheirOpeningCorrected) {
    postOpeningStock({kParts, kCase, 4, 80}, login());
    // The purchase line names no warehouse, yet it blocks the correction in the parts warehouse:
    // business with the goods counts wherever it took place.
    execSQL("insert into jxc_jhsp (j_sn,g_sn,jh_dj,jh_sl,jh_zje,a_name) values ('CJ1',?,80,1,80,'admin')", {kCase});
    const QStringList before = test::tableContents(kStockTables);
    EXPECT_EQ(test::refusalText([&] { correctOpeningStock({kParts, kCase, 9, 80}, login()); }),
              "该商品发生过业务，不能修改建账信息！");
    EXPECT_EQ(test::tableContents(kStockTables), before);
}

// Runs the documents on top of each other, where the single tests start afresh, to find a total
// that drifts from its rows over time.
TEST_F(StockPosting, AfterASequenceOfStockDocumentsEveryTotalIsTheSumOverItsWarehouses) {
    login().cs_kc = "1";
    transferLine("DB260520010001", kMemory, 3);
    postTransfer(draft("DB260520010001"), transfer(), login());
    lossLine(LossKind::Loss, "BS260520010001", kMemory, 1, 150);
    postLossDoc(draft("BS260520010001"), loss(kParts), login());
    lossLine(LossKind::Overflow, "BY260520010001", kCase, 2, 80);
    postLossDoc(draft("BY260520010001"), loss(kParts), login());
    // The order matters from here on: this split puts the 4 mouse into parts that the bundle below
    // uses, and the overflow before it made the case row that the bundle goes into.
    piece("jxc_cfsp", "CF260520010001", kMouse, 4, 20, kParts);
    postConversion(draft("CF260520010001"), conversion(kMemory, 1, kParts), login());
    piece("jxc_kbsp", "KB260520010001", kMouse, 2, 20, kParts);
    postConversion(draft("KB260520010001"), conversion(kCase, 1, kParts), login());
    postOpeningStock({kMain, kCase, 3, 80}, login());
    expectTotalsAgree();
    EXPECT_EQ(stock(kMemory, kParts), 2 + 3 - 1 - 1);
    EXPECT_EQ(stock(kMouse, kParts), 4 - 2);
    EXPECT_EQ(stock(kCase, kParts), 2 + 1);
}

// The stock list over every warehouse shows, for each goods with a stock row, the sums of its stock
// rows: read here straight from jxc_kcsp and summed apart from the list's statement.
void expectStockListMatchesStockRows() {
    struct Sums {
        double sl = 0, xssl = 0, zje = 0;
    };
    // A QMap runs through its keys in ascending order, and the lists are compared with it row by
    // row, so this also checks that they come sorted by goods code.
    QMap<QString, Sums> expected;
    const Rows stock = openSelect("select k.g_sn,k.kc_sl,k.kc_cbj,k.kc_xssl from jxc_kcsp k join jxc_goods g on "
                                  "g.g_sn=k.g_sn where k.g_sn<>'00000000' and g.gc_sn is not null");
    for (int i = 0; i < stock.count(); ++i) {
        Sums& s = expected[stock.text(i, "g_sn")];
        s.sl += stock.number(i, "kc_sl");
        s.xssl += stock.number(i, "kc_xssl");
        s.zje += stock.number(i, "kc_sl") * stock.number(i, "kc_cbj");
    }
    stockquery::StockFilter all;
    // The expected sums do not leave out disabled goods, so the list must be told to show them or
    // the counts could differ.
    all.showDisabled = true;
    const Rows list = stockquery::stockList(all).rows();
    // An ASSERT and not an EXPECT, because the loop below reads the list by row number and needs
    // as many rows as there are keys.
    ASSERT_EQ(list.count(), expected.size());
    int row = 0;
    double footer = 0;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it, ++row) {
        const std::string goods = it.key().toStdString();
        ASSERT_EQ(list.text(row, "g_sn"), it.key());
        const Sums& s = it.value();
        const double price = toNumber(test::value("select g_jj from jxc_goods where g_sn=?", {it.key()}));
        // The average is nudged by 0.0005 and rounded to two decimals; without a positive quantity
        // the goods' own price is used. With memory 10 at 140 and 2 at 160, 1720 / 12 = 143.3333
        // becomes 143.33.
        const double cost = s.sl > 0.00005 ? std::round((s.zje / s.sl + 0.0005) * 100) / 100 : price;
        EXPECT_NEAR(list.number(row, "kcsl"), s.sl, 1e-9) << goods;
        EXPECT_NEAR(list.number(row, "xssl"), s.xssl, 1e-9) << goods;
        EXPECT_NEAR(list.number(row, "cbjj"), cost, 1e-9) << goods;
        // The value is the rounded cost times the quantity, so it can differ a little from the sum
        // over the rows: 143.33 × 12 = 1719.96 where the rows give 1720.
        EXPECT_NEAR(list.number(row, "kczje"), cost * s.sl, 1e-6) << goods;
        EXPECT_NEAR(list.number(row, "xszje"), list.number(row, "g_sj") * s.sl, 1e-6) << goods;
        footer += cost * s.sl;
    }
    // The paged grid's index carries the same figures for its footer.
    const Rows index = stockquery::stockIndex(all).rows();
    double indexFooter = 0;
    for (int i = 0; i < index.count(); ++i) indexFooter += index.number(i, "kczje");
    EXPECT_EQ(index.count(), list.count());
    EXPECT_NEAR(indexFooter, footer, 1e-6);
    // The find dialog over every warehouse reads the same sums (its cost is 0 without stock).
    const Rows found = stockquery::findStock({}).rows();
    ASSERT_EQ(found.count(), expected.size());
    row = 0;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it, ++row) {
        const Sums& s = it.value();
        EXPECT_NEAR(found.number(row, "kcsl"), s.sl, 1e-9);
        EXPECT_NEAR(found.number(row, "cbjj"),
                    std::abs(s.sl) > 0.00005 ? std::round((s.zje / s.sl + 0.0005) * 100) / 100 : 0, 1e-9);
    }
    test::expectStockSumsAgree();
}

TEST_F(StockPosting, TheStockListShowsTheSumsOfTheStockRowsAfterEveryKindOfMovement) {
    // Lets stock go below zero, which the transfer of 9 mouse further down depends on.
    login().cs_kc = "1";
    expectStockListMatchesStockRows();
    transferLine("DB260520010001", kMemory, 3);
    postTransfer(draft("DB260520010001"), transfer(), login());
    expectStockListMatchesStockRows();
    lossLine(LossKind::Loss, "BS260520010001", kMemory, 1, 150);
    postLossDoc(draft("BS260520010001"), loss(kParts), login());
    expectStockListMatchesStockRows();
    lossLine(LossKind::Overflow, "BY260520010001", kCase, 3, 33.33);  // a new goods in the list, an odd cost
    postLossDoc(draft("BY260520010001"), loss(kParts), login());
    expectStockListMatchesStockRows();
    piece("jxc_cfsp", "CF260520010001", kMouse, 4, 20.5, kParts);
    postConversion(draft("CF260520010001"), conversion(kMemory, 1, kParts), login());
    expectStockListMatchesStockRows();
    piece("jxc_kbsp", "KB260520010001", kMouse, 2, 20, kParts);
    postConversion(draft("KB260520010001"), conversion(kCase, 1, kParts), login());
    expectStockListMatchesStockRows();
    postOpeningStock({kMain, kCase, 3, 80}, login());
    expectStockListMatchesStockRows();
    // Changes a cost without moving any quantity, so the sums have to follow the row's value as
    // well as its count.
    correctAverageCost(test::value("select id from jxc_kcsp where g_sn=? and ck_sn=?", {kMemory, kMain}).toInt(),
                       "151.37");
    expectStockListMatchesStockRows();
    // A goods taken out below zero in one warehouse: the list falls back to the preset price.
    transferLine("DB260520010002", kMouse, 9);
    postTransfer(draft("DB260520010002"), transfer(), login());
    expectStockListMatchesStockRows();

    // A posting that fails halfway leaves the kept sums as they were.
    transferLine("DB260520010003", kMemory, 2);
    DocumentDraft& posted = draft("DB260520010003");
    // Adds the table of kept sums to a copy of the usual list, so a posting undone halfway must
    // restore the sums along with the stock rows.
    test::expectWholeOrNothing(QStringList(kStockTables) << "kcsp_sums",
                               [&] { postTransfer(posted, transfer(), login()); });
    expectStockListMatchesStockRows();

    // Deletions take stock rows away (a deleted document's goods, a warehouse's last row of a goods).
    execSQL("delete from jxc_kcsp where g_sn=? and ck_sn=?", {kMemory, kParts});
    expectStockListMatchesStockRows();
    execSQL("delete from jxc_kcsp where g_sn=?", {kCase});
    expectStockListMatchesStockRows();
    // With its last stock row gone, a goods must lose its sums row altogether and not keep one at
    // 0.
    EXPECT_EQ(rowCount("kcsp_sums", "g_sn=?", {kCase}), 0);
    // Moves a row from one goods to another, so two sums change at once: the mouse loses the
    // quantity and the case, which had no rows left, gets a new sum.
    execSQL("update jxc_kcsp set g_sn=? where g_sn=? and ck_sn=?", {kCase, kMouse, kParts});
    expectStockListMatchesStockRows();

    // A file from before the kept sums gets them when it is connected.
    execSQL("drop table kcsp_sums");
    execSQL("drop trigger kcsp_sums_delete");
    Db::connectDatabase();
    expectStockListMatchesStockRows();
    // One row each for memory, mouse and case: memory still has its main row, mouse its main row,
    // and the case the row moved to it above.
    EXPECT_EQ(rowCount("kcsp_sums"), 3);

    // The stock rows emptied by a reset empty the sums with them.
    resetPartnerAndBusinessTables();
    EXPECT_EQ(rowCount("kcsp_sums"), 0);
    // Stock put in after the reset must be summed again, so emptying the tables may not cost the
    // mechanism that keeps the sums.
    test::putStock(kMemory, kMain, 1, 140);
    expectStockListMatchesStockRows();
}

// ---------------------------------------------------------------- the windows' input functions

TransferForm goodTransferForm() {
    TransferForm f;
    f.lineCount = 2;
    f.staffName = "张三";
    f.staffSn = "U01";
    f.date = QDate(2026, 5, 20);
    // Made to show three treatments at once: spaces at both ends, an apostrophe, and 75 characters
    // after trimming, more than the 64 a transfer keeps.
    f.note = "  it's " + QString(70, 'x') + "  ";
    f.outWarehouseName = "主仓库";
    f.outWarehouseSn = kMain;
    f.inWarehouseName = "配件仓";
    f.inWarehouseSn = kParts;
    return f;
}

LossForm goodLossForm() {
    LossForm f;
    f.lineCount = 1;
    f.staffName = "张三";
    f.staffSn = "U01";
    f.date = QDate(2026, 5, 20);
    f.note = "  it's " + QString(70, 'x') + "  ";
    f.warehouseName = "主仓库";
    f.warehouseSn = kMain;
    return f;
}

ConversionForm goodConversionForm(Conversion kind) {
    ConversionForm f;
    f.kind = kind;
    f.warehouseName = "主仓库";
    f.warehouseSn = kMain;
    f.goodsSn = kMemory;
    f.quantity = 2;
    // A day later than the fixed clock and the other forms, so that a date taken from anywhere but
    // the form would show.
    f.date = QDate(2026, 5, 21);
    f.staffName = "张三";
    f.staffSn = "U01";
    f.note = " 50% off ";
    return f;
}

// Each case changes a good form; the input function refuses it with `message`.
template <class Form>
struct RefusalCase {
    const char* name;
    std::function<void(Form&)> change;
    QString message;
};

// Copies the good form for each case, so a field spoiled in one case is whole again in the next.
// The input function gets nothing but the form, and these tests run without the database fixture.
template <class Form, class Input>
void expectRefusals(const Form& good, Input input, const std::vector<RefusalCase<Form>>& cases) {
    for (const RefusalCase<Form>& c : cases) {
        SCOPED_TRACE(c.name);
        Form f = good;
        c.change(f);
        EXPECT_EQ(test::refusalText([&] { input(f); }), c.message);
    }
}

// The cases that spoil two fields pin down the order of the checks: lines, staff, out warehouse,
// in warehouse. The staff code -1 is the list's entry for adding someone and counts as no choice.
TEST(StockInput, TransferRefusesTheFirstMissingField) {
    expectRefusals<TransferForm>(
        goodTransferForm(), transferInput,
        {{"no lines", [](TransferForm& f) { f.lineCount = 0; }, "没有调拨商品，不能保存！"},
         {"no lines before no staff",
          [](TransferForm& f) {
              f.lineCount = 0;
              f.staffName.clear();
          },
          "没有调拨商品，不能保存！"},
         {"no staff", [](TransferForm& f) { f.staffName.clear(); }, "请选择经办人！"},
         {"the new-staff entry", [](TransferForm& f) { f.staffSn = "-1"; }, "请选择经办人！"},
         {"no staff before no warehouse",
          [](TransferForm& f) {
              f.staffSn.clear();
              f.outWarehouseName.clear();
          },
          "请选择经办人！"},
         {"no out warehouse", [](TransferForm& f) { f.outWarehouseName.clear(); }, "请选择调出仓库！"},
         {"no in warehouse", [](TransferForm& f) { f.inWarehouseName.clear(); }, "请选择调入仓库！"},
         {"no out before no in",
          [](TransferForm& f) {
              f.outWarehouseSn.clear();
              f.inWarehouseName.clear();
          },
          "请选择调出仓库！"},
         {"one warehouse twice", [](TransferForm& f) { f.inWarehouseSn = kMain; }, "调出仓库与调入仓库不能相同！"}});
}

TEST(StockInput, TransferOfAGoodForm) {
    const TransferDoc d = transferInput(goodTransferForm());
    EXPECT_EQ(d.outWarehouseSn, kMain);
    EXPECT_EQ(d.inWarehouseSn, kParts);
    EXPECT_EQ(d.date, "2026-05-20");
    EXPECT_EQ(d.staffSn, "U01");
    // Trimmed, cut to 64 characters, punctuation filtered.
    EXPECT_EQ(d.note, filterText2("it's " + QString(59, 'x')));
    EXPECT_EQ(d.note.size(), 64);
    EXPECT_FALSE(d.note.contains('\''));
}

TEST(StockInput, LossRefusesTheFirstMissingField) {
    expectRefusals<LossForm>(goodLossForm(), lossInput,
                             {{"no lines", [](LossForm& f) { f.lineCount = 0; }, "请选择商品！"},
                              {"no lines before no staff",
                               [](LossForm& f) {
                                   f.lineCount = 0;
                                   f.staffSn.clear();
                               },
                               "请选择商品！"},
                              {"no staff text", [](LossForm& f) { f.staffName.clear(); }, "请选择经办人！"},
                              {"no staff code", [](LossForm& f) { f.staffSn.clear(); }, "请选择经办人！"},
                              {"the new-staff entry", [](LossForm& f) { f.staffSn = "-1"; }, "请选择经办人！"},
                              {"no staff before no warehouse",
                               [](LossForm& f) {
                                   f.staffName.clear();
                                   f.warehouseName.clear();
                               },
                               "请选择经办人！"},
                              {"no warehouse", [](LossForm& f) { f.warehouseName.clear(); }, "请选择仓库！"},
                              {"no warehouse code", [](LossForm& f) { f.warehouseSn.clear(); }, "请选择仓库！"}});
}

TEST(StockInput, LossOfAGoodForm) {
    const LossDoc d = lossInput(goodLossForm());
    EXPECT_EQ(d.warehouseSn, kMain);
    EXPECT_EQ(d.date, "2026-05-20");
    EXPECT_EQ(d.staffSn, "U01");
    // Trimmed and filtered, not cut.
    EXPECT_EQ(d.note, filterText2("it's " + QString(70, 'x')));
    // All 5 + 70 characters are kept: the limit of 64 belongs to the transfer's note.
    EXPECT_EQ(d.note.size(), 75);
}

// Both kinds share the checks and their order, staff, then warehouse, then quantity; just the
// wording for the quantity depends on the kind.
TEST(StockInput, ConversionRefusesTheFirstMissingField) {
    for (const Conversion kind : {Conversion::Split, Conversion::Bundle}) {
        const QString noQuantity = kind == Conversion::Split ? "拆分数量必须大于0！" : "捆绑数量必须大于0！";
        expectRefusals<ConversionForm>(
            goodConversionForm(kind), conversionInput,
            {{"no staff", [](ConversionForm& f) { f.staffName.clear(); }, "请选择经办人！"},
             {"the new-staff entry", [](ConversionForm& f) { f.staffSn = "-1"; }, "请选择经办人！"},
             {"no staff before no warehouse",
              [](ConversionForm& f) {
                  f.staffSn.clear();
                  f.warehouseName.clear();
              },
              "请选择经办人！"},
             {"no warehouse", [](ConversionForm& f) { f.warehouseName.clear(); }, "请选择仓库！"},
             {"no warehouse before no quantity",
              [](ConversionForm& f) {
                  f.warehouseSn.clear();
                  f.quantity = 0;
              },
              "请选择仓库！"},
             {"no quantity", [](ConversionForm& f) { f.quantity = 0; }, noQuantity},
             {"a negative quantity", [](ConversionForm& f) { f.quantity = -1; }, noQuantity}});
    }
}

TEST(StockInput, ConversionOfAGoodForm) {
    const ConversionDoc d = conversionInput(goodConversionForm(Conversion::Bundle));
    EXPECT_EQ(d.warehouseSn, kMain);
    EXPECT_EQ(d.goodsSn, kMemory);
    EXPECT_DOUBLE_EQ(d.quantity, 2);
    EXPECT_EQ(d.date, "2026-05-21");
    EXPECT_EQ(d.staffSn, "U01");
    EXPECT_EQ(d.note, filterText2("50% off"));
    // Makes sure that the filter really alters this text. Without it, the comparison above would
    // also hold for a filter that does nothing.
    EXPECT_NE(d.note, "50% off");
}

// A piece of a split arrives and needs no stock; a component of a bundle leaves its warehouse.
TEST_F(StockPosting, ConversionLinesAreCheckedAsTheyAreEntered) {
    struct Case {
        const char* name;
        Conversion kind;
        QString goods, warehouse;
        double quantity;
        QString message;  // empty: accepted
    };
    // The limits are tested on both sides: 5 mouse out of 5 are accepted and 6 are not. A split
    // piece passes with 99 where no row exists, since it adds stock and takes none.
    const Case cases[] = {
        {"split piece of 0", Conversion::Split, kMouse, kMain, 0, "拆分数量必须大于0！"},
        {"split piece not in stock", Conversion::Split, kCase, kParts, 99, ""},
        {"bundle component of 0", Conversion::Bundle, kMouse, kMain, 0, "捆绑数量必须大于0！"},
        {"bundle component below 0", Conversion::Bundle, kMouse, kMain, -2, "捆绑数量必须大于0！"},
        {"bundle component held", Conversion::Bundle, kMouse, kMain, 5, ""},
        {"bundle component beyond stock", Conversion::Bundle, kMouse, kMain, 6, "库存不足，请重新输入捆绑数量！"},
        {"bundle component not held there", Conversion::Bundle, kMouse, kParts, 1, "该仓库没有此商品，请选择商品！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // refusalText gives an empty text when nothing is refused, so the accepted cases need no
        // branch of their own.
        EXPECT_EQ(test::refusalText([&] { checkConversionLine(c.kind, c.goods, c.warehouse, c.quantity); }), c.message);
    }
}

}  // namespace

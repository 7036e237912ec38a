/*
 * Tests receipt posting against a real database: a draft is filled with goods lines, booked by
 * postReceipt or parked by savePendingReceipt and booked later by auditPendingReceipt, and the
 * tables are then read back with SQL. The ReceiptPosting fixture seeds goods, stock, supplier,
 * staff and cash before each test, fixes the clock so document numbers are predictable, and holds
 * the shared draft. Failure tests compare a text snapshot of the tables before and after a refused
 * or broken call. The ReceiptInput tests at the end cover the earlier step, where a window's form
 * becomes the Receipt that posting takes.
 */
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/purchasing/ReceiptPosting.h"
#include "engine/purchasing/ReceiptQueries.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace jxc;

namespace {

// The number the fixed clock makes the first draft of the day draw: the prefix CJ, the date
// 260520, then a tail that goes on to 010002 for the next draft. SetUp asserts it, because the
// helpers and the expected messages below use it as a constant.
const QString kReceiptNumber = "CJ260520010001";

// Every table a receipt posting, a pending save or an audit may touch.
const QStringList kReceiptTables{"jxc_jhd",     "jxc_jhsp",   "jxc_shdj",      "jxc_shsp",     "jxc_xjyh",
                          "jxc_yhzh",    "jxc_ghsxx",  "jxc_ghsfk",     "jxc_tempyyfx", "jxc_kcjs",
                          "jxc_goodslist", "jxc_tempspbd", "jxc_kcsp",  "jxc_goods",    "jxc_user",
                          "jxc_log"};

// Every row of those tables as one text, so that any change shows in a failure.
std::string receiptSnapshot() { return test::tableContents(kReceiptTables).join('\n').toStdString(); }

// Members are public because the refusal cases call line() from lambdas through a ReceiptPosting
// reference, which protected access would not allow. The column helpers put their argument
// straight into the SQL text, so pass them literal column names only.
class ReceiptPosting : public test::DbTest {
public:
    // Sets the opening position that the expected numbers are worked from: G1 with 5 in stock at
    // cost 80 and a g_jj of 90, G2 with nothing, cash of 5000. The base SetUp runs first because
    // the inserts need its database, and the draft comes last, after the clock is fixed. Some
    // tests call TearDown and SetUp again to start afresh within one test.
    void SetUp() override {
        DbTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        execSQL("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,color_name,g_jj,g_kc,g_pjjj,g_scjj,g_cgpl,"
                "g_xspl,g_jy,ghs_sn) values ('G1','金士顿内存','JSDNC','条','4G','绿',90,5,80,80,0,0,0,'100001')");
        // G2 gets no jxc_kcsp row, so receiving it tests the creation of a stock row. Both goods
        // start with supplier 100001 while receipt() uses 100002, so a changed last supplier is
        // visible.
        execSQL("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jj,g_kc,g_pjjj,g_scjj,g_cgpl,g_xspl,g_jy,ghs_sn) "
                "values ('G2','罗技鼠标','LJSB','只',30,0,0,0,0,0,0,'100001')");
        // Quantity and cost repeat g_kc 5 and g_pjjj 80 of the goods row. If the two quantities
        // differ at the start, expectInvariants fails whatever the posting does.
        execSQL("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values ('G1','100001',5,80,0)");
        execSQL("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lwje,ghs_default,ghs_pl,ghs_forbid,ghs_lwje2) "
                "values ('100002','华强电子','HQDZ',0,0,0,0,0)");
        execSQL("insert into jxc_user (u_sn,u_name,u_jm,u_cgpl,u_xspl,u_cg,u_xs,u_kc) "
                "values ('100002','张三','ZS',0,0,1,1,1)");
        // Must equal the default opening of expectInvariants, which adds the cash journal to it.
        execSQL("update jxc_yhzh set yh_zje=5000 where yh_name='现金'");
        // The receipt being entered: the first number of the day.
        draft = newDraft();
        ASSERT_EQ(draft.number(), kReceiptNumber);
    }
    // Takes the next number for the fixed day under the logged-in operator. The date must stay the
    // one given to Clock::setFixed, since day() and month() look for that day and month.
    static DocumentDraft newDraft() {
        return DocumentDraft::create(*docKindByPrefix("CJ"), QDate(2026, 5, 20), login().operatorName);
    }
    // A line of the draft; another operator's line is written as their window would have.
    void line(const QString& goods, double price, double qty, const QString& serials = QString(),
              const QString& who = "admin", DocumentDraft* into = nullptr) {
        // A draft writes under the operator it was created for, so a line of anyone else goes
        // directly into jxc_jhsp with the draft's number. That leaves two operators' lines under
        // one number, as when two windows drew the same one.
        if (who != login().operatorName) {
            execSQL("insert into jxc_jhsp (j_sn,g_sn,jh_dj,jh_sl,jh_zje,a_name,g_xlh) values (?,?,?,?,?,?,?)",
                    {(into ? into : &draft)->number(), goods, price, qty, price * qty, who, serials});
            return;
        }
        // The operator's own line goes through the draft, so the path under test stores it.
        // Without `into` it lands in the fixture's draft.
        DraftLine l;
        l.goodsSn = goods;
        l.price = price;
        l.quantity = qty;
        l.serials = serials;
        (into ? into : &draft)->add(l);
    }
    // A line written under `number` by a window outside the drafts.
    void strayLine(const QString& goods, double price, double qty, const QString& number, const QString& who) {
        // Unlike line(), this takes the number as given, so a row can be put under a number whose
        // draft has already been saved.
        execSQL("insert into jxc_jhsp (j_sn,g_sn,jh_dj,jh_sl,jh_zje,a_name) values (?,?,?,?,?,?)",
                {number, goods, price, qty, price * qty, who});
    }
    // A valid receipt against the seeded rows; tests spoil or change single fields of it. The code
    // 100002 stands for the supplier in one field and for the staff member in another, each looked
    // up in its own table. An empty mode is booked like "qk", as the first test's second case
    // shows.
    Receipt receipt(double paid, const QString& mode = QString()) {
        Receipt r;
        r.supplierSn = "100002";
        r.warehouseSn = "100001";
        r.staffSn = "100002";
        r.date = "2026-05-20";
        r.paid = paid;
        r.account = "现金";
        r.remark = "月初备货";
        r.externalNumber = "HQ-88";
        r.differenceMode = mode;
        return r;
    }
    QString value(const QString& sql, const SqlParams& p = {}) { return getFieldValue(sql, p); }
    // Replaced by a new draft on each SetUp, so a test that calls SetUp again must not keep
    // anything taken from the old one.
    DocumentDraft draft;
    // Reads the header of the first receipt only. Tests that post a second one query jxc_jhd with
    // its number themselves.
    QString header(const QString& col) { return value("select " + col + " from jxc_jhd where j_sn=?", {kReceiptNumber}); }
    QString stock(const QString& col, const QString& goods = "G1") {
        return value("select " + col + " from jxc_kcsp where g_sn=? and ck_sn='100001'", {goods});
    }
    QString goods(const QString& col, const QString& goods = "G1") {
        return value("select " + col + " from jxc_goods where g_sn=?", {goods});
    }
    QString supplier(const QString& col) { return value("select " + col + " from jxc_ghsxx where ghs_sn='100002'"); }
    QString cash() { return value("select yh_zje from jxc_yhzh where yh_name='现金'"); }
    QString day(const QString& col) { return value("select " + col + " from jxc_tempyyfx where yy_rq='2026-05-20'"); }
    QString month(const QString& col) {
        return value("select " + col + " from jxc_kcjs where js_rq='2026-05' and ck_sn='100001'");
    }
    // Each goods' total equals the sum over its warehouses; each account equals opening + journal.
    void expectInvariants(double cashOpening = 5000) {
        // A goods without stock rows has a null sum, which coalesce turns into 0, so G2 passes
        // with g_kc 0 before it is received. The goods 00000000 carries the discount line and has
        // no stock, so it is left out.
        const Rows g = openSelect("select g_sn,g_kc,(select coalesce(sum(kc_sl),0) from jxc_kcsp k where "
                                  "k.g_sn=jxc_goods.g_sn) as total from jxc_goods where g_sn<>'00000000'");
        for (int i = 0; i < g.count(); ++i)
            EXPECT_TRUE(moneyEqual(g.number(i, "g_kc"), g.number(i, "total"))) << g.text(i, "g_sn").toStdString();
        // Money paid out is journalled as a negative amount, so paying 700 gives 5000 + (-700) =
        // 4300. A change to the account without a journal row breaks this check unless cashOpening
        // allows for it.
        const double journal = toNumber(value("select sum(xj_je) from jxc_xjyh where xj_kmmc='现金'"));
        EXPECT_TRUE(moneyEqual(toNumber(cash()), cashOpening + journal));
    }
};

}  // namespace

// Worked example: payable 1000 (10 at 100 into a warehouse holding 5 at 80), paid 700 unless said.
TEST_F(ReceiptPosting, EachDifferenceModeBooksAsTheShopExpects) {
    // One row per way to settle the gap between payable and paid. The amounts are text because
    // they are compared with the fields as read from the database.
    struct Case {
        const char* mode;
        double paid;
        const char* yfje;       // header payable
        const char* sfje;       // header paid
        const char* yhje;       // header discount
        const char* lwje;       // supplier balance after
        const char* cash;       // 现金 after
        int ledgerRows;
        int vouchers;
        const char* dayAmount;  // yy_cgje and js_cgje
    };
    // With 700 paid of 1000, "qk" leaves the supplier balance at 700 - 1000 = -300. "yh" lowers
    // the payable to 700 and adds a ledger row of -300, so the balance stays 0. "yfk" counts the
    // header as fully paid, takes the 300 from the balance and writes a voucher; cash still drops
    // by only 700. Paying 1100 moves the balance to +100 and cash to 3900.
    const Case cases[] = {
        {"qk", 700, "1000", "700", "0", "-300", "4300", 1, 0, "1000"},
        {"", 700, "1000", "700", "0", "-300", "4300", 1, 0, "1000"},
        {"yh", 700, "700", "700", "300", "0", "4300", 2, 0, "700"},
        {"yfk", 700, "1000", "1000", "0", "-300", "4300", 1, 1, "1000"},
        {"qk", 1100, "1000", "1100", "0", "100", "3900", 1, 0, "1000"},  // overpaid: an advance
        {"yh", 1000, "1000", "1000", "0", "0", "4000", 1, 0, "1000"},    // no difference: no mode
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("mode ") + c.mode + " paid " + std::to_string(c.paid));
        // The framework has already run SetUp once, so each case first tears that state down.
        // Without a fresh start the stock, cash and receipt number of one case would carry into
        // the next.
        TearDown();
        SetUp();
        line("G1", 100, 10);
        const ReceiptResult res = postReceipt(draft, receipt(c.paid, c.mode), login());
        // The result gives the payable before any discount, so it is 1000 even in the case whose
        // header shows 700.
        EXPECT_EQ(res.payable, 1000);
        EXPECT_EQ(res.lineCount, 1);

        EXPECT_EQ(header("j_yfje"), c.yfje);
        EXPECT_EQ(header("j_sfje"), c.sfje);
        EXPECT_EQ(header("j_yhje"), c.yhje);
        EXPECT_EQ(header("ghs_sn"), "100002");
        EXPECT_EQ(header("j_sn2"), "HQ-88");
        EXPECT_EQ(header("a_name"), "admin");
        EXPECT_EQ(supplier("ghs_lwje"), c.lwje);
        EXPECT_EQ(supplier("ghs_pl"), "1");
        EXPECT_EQ(cash(), c.cash);
        // The journal holds what was really paid, with a minus sign. In the "yfk" case that is
        // -700, although the header shows 1000 as paid.
        EXPECT_EQ(value("select xj_je from jxc_xjyh where gl_djh=?", {kReceiptNumber}), moneyText(-c.paid));
        EXPECT_EQ(value("select xj_dlx||'/'||ghs_name||'/'||ck_name||'/'||u_name from jxc_xjyh"),
                  "采购进货/华强电子/主仓库/张三");
        EXPECT_EQ(rowCount("jxc_goodslist", "gl_djh=? and gl_flag='cj'", {kReceiptNumber}), c.ledgerRows);
        EXPECT_EQ(rowCount("jxc_ghsfk"), c.vouchers);
        if (c.vouchers) {
            // The 300 drawn from the advance appears as a negative amount in gf_fkje, while gf_je
            // stays 0.
            EXPECT_EQ(value("select gf_fkfs||'/'||gf_fkje||'/'||gf_je||'/'||gf_note||'/'||gl_djh from jxc_ghsfk"),
                      "预存款支付/-300/0/" + kReceiptNumber + "从预付款中支付300/" + kReceiptNumber);
        }
        if (c.ledgerRows == 2) {  // the discount line, in the lines and the ledger but not in stock
            EXPECT_EQ(value("select jh_zje from jxc_jhsp where g_sn='00000000'"), "-300");
            EXPECT_EQ(value("select gl_zje||'/'||gl_sl||'/'||gl_lr from jxc_goodslist where g_sn='00000000'"),
                      "-300/0/-300");
            EXPECT_EQ(rowCount("jxc_kcsp", "g_sn='00000000'"), 0);
        }
        EXPECT_EQ(day("yy_cgsl"), "10");
        EXPECT_EQ(day("yy_cgje"), c.dayAmount);
        EXPECT_EQ(month("js_sl"), "15");      // opening 5 + 10
        EXPECT_EQ(month("js_zje"), "1400");   // opening 400 + the payable before any discount
        EXPECT_EQ(month("js_cgsl"), "10");
        EXPECT_EQ(month("js_cgje"), c.dayAmount);

        // Stock and cost are the same in all the modes: a discount changes what is owed and the
        // purchase amounts of day and month, but not the cost of the goods, which stays (5 x 80 +
        // 10 x 100) / 15.
        EXPECT_EQ(stock("kc_sl"), "15");
        EXPECT_EQ(stock("kc_cbj"), "93.33");  // 1400/15 = 93.333...
        EXPECT_EQ(goods("g_kc"), "15");
        EXPECT_EQ(goods("g_pjjj"), "93.33");
        EXPECT_EQ(goods("g_scjj"), "100");
        EXPECT_EQ(goods("g_cgpl"), "1");
        EXPECT_EQ(goods("ghs_sn"), "100002");

        const Rows led = openSelect("select * from jxc_goodslist where g_sn='G1'");
        ASSERT_EQ(led.count(), 1);
        EXPECT_EQ(led.text(0, "gl_kdrq"), "2026-05-20");
        // The 90 is g_jj from SetUp, not the old average of 80 or the new one of 93.33.
        EXPECT_EQ(led.text(0, "gl_lr"), "100");  // 1000 - 10 x 90
        EXPECT_EQ(led.text(0, "gl_sysl"), "10");
        EXPECT_EQ(led.text(0, "ghs_name"), "华强电子");
        EXPECT_EQ(led.text(0, "ck_name"), "主仓库");
        EXPECT_EQ(led.text(0, "u_name"), "张三");
        EXPECT_EQ(led.text(0, "g_name"), "金士顿内存");
        EXPECT_EQ(value("select t_rq||'/'||t_cg||'/'||t_xs from jxc_tempspbd"), "2026-05-20/10/0");
        EXPECT_EQ(rowCount("jxc_tempspbd"), 1);
        EXPECT_EQ(value("select u_cgpl from jxc_user where u_sn='100002'"), "1");
        EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"), "增加进货单" + kReceiptNumber + "，共1种商品");
        expectInvariants();
    }
}

// The second G1 line must start from the quantity and rounded cost that the first one left, 15 at
// 93.33. Averaging both lines against the opening stock would lose one of them.
TEST_F(ReceiptPosting, SeveralLinesAverageInTurnAndNewStockRowsStartAtThePrice) {
    line("G1", 100, 10, "A1 A2");
    line("G1", 120, 5);   // averages against the first line's result
    line("G2", 12.5, 4);  // no stock row yet
    // The lines come to 1000 + 600 + 50 = 1650, so 62.5 of this payment is beyond the payable and
    // no difference mode is given. The checks below are about stock, cost and counters.
    postReceipt(draft, receipt(1712.5), login());
    EXPECT_EQ(stock("kc_sl"), "20");
    EXPECT_EQ(stock("kc_cbj"), "100");  // (15 x 93.33 + 600) / 20 = 99.9975, + 0.0005 -> 100.00
    EXPECT_EQ(goods("g_pjjj"), "100");
    // The counter goes up by one per line, not per receipt, so two G1 lines give 2. The log text
    // and jxc_tempspbd count lines in the same way, 3 here for two goods.
    EXPECT_EQ(goods("g_cgpl"), "2");
    EXPECT_EQ(goods("g_scjj"), "120");
    EXPECT_EQ(stock("kc_sl", "G2"), "4");
    EXPECT_EQ(stock("kc_cbj", "G2"), "12.5");
    EXPECT_EQ(stock("kc_xssl", "G2"), "0");
    EXPECT_EQ(goods("g_kc", "G2"), "4");
    EXPECT_EQ(goods("g_pjjj", "G2"), "12.5");
    EXPECT_EQ(value("select g_xlh from jxc_goodslist where g_sn='G1' order by id limit 1"), "A1 A2");
    EXPECT_EQ(rowCount("jxc_tempspbd"), 3);
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"), "增加进货单" + kReceiptNumber + "，共3种商品");
    expectInvariants();
}

// Every goods received takes the receipt's supplier as its last, whatever it had (another, none, the
// same); the discount line's goods and the goods not received keep theirs.
TEST_F(ReceiptPosting, EveryGoodsReceivedTakesTheSupplierAndNoOtherGoodsDoes) {
    // The three starting states are covered by G1 with another supplier, G2 with none and G3 with
    // the receipt's own. G4 is never received and so must not change.
    execSQL("update jxc_goods set ghs_sn=null where g_sn='G2'");
    execSQL(
        "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jj,g_kc,g_pjjj,g_scjj,g_cgpl,g_xspl,g_jy,ghs_sn) "
        "values ('G3','金士顿硬盘','JSDYP','块',300,0,0,0,0,0,0,'100002')");
    execSQL(
        "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jj,g_kc,g_pjjj,g_scjj,g_cgpl,g_xspl,g_jy,ghs_sn) "
        "values ('G4','罗技键盘','LJJP','只',60,0,0,0,0,0,0,'100001')");
    line("G1", 100, 10);
    line("G2", 10, 2);
    line("G3", 300, 1);
    line("G1", 100, 1);
    postReceipt(draft, receipt(1300, "yh"), login());  // 1420 payable: a discount line
    ASSERT_EQ(rowCount("jxc_goodslist", "gl_djh=? and g_sn='00000000'", {kReceiptNumber}), 1);
    const auto suppliers = [&] {
        // Joining a null with || gives null, and group_concat skips nulls, so without coalesce a
        // goods that has no supplier would drop out of the list. The ordered subquery keeps the
        // text stable.
        return value(
            "select group_concat(g_sn||'='||coalesce(ghs_sn,'-'),' ') from (select g_sn,ghs_sn from "
            "jxc_goods order by g_sn)");
    };
    EXPECT_EQ(suppliers(), "00000000=100001 G1=100002 G2=100002 G3=100002 G4=100001");
    EXPECT_EQ(goods("g_cgpl", "G3"), "1");
    // The goods' supplier before stays with the receipt's rows, for its deletion.
    EXPECT_EQ(value("select group_concat(g_sn||'='||coalesce(gl_scghs,'-'),' ') from (select g_sn,gl_scghs from "
                    "jxc_goodslist where gl_djh=? and g_sn<>'00000000' order by id)",
                    {kReceiptNumber}),
              "G1=100001 G2=- G3=100002 G1=-");

    // The next receipt's supplier is the last.
    DocumentDraft next = newDraft();
    line("G3", 300, 1, QString(), "admin", &next);
    Receipt r = receipt(300);
    r.supplierSn = "100001";
    postReceipt(next, r, login());
    EXPECT_EQ(suppliers(), "00000000=100001 G1=100002 G2=100002 G3=100001 G4=100001");
    expectInvariants();
}

// Each case is tried as a direct posting and as a pending save; both must refuse with the same
// text and leave the tables untouched.
TEST_F(ReceiptPosting, ReceiptsThatCannotBeBookedAreRefusedAndWriteNothing) {
    struct Case {
        const char* what;
        std::function<void(ReceiptPosting&, Receipt&)> prepare;
        const char* message;
    };
    // In the last two cases the number is taken after the draft drew it, once in the posted table
    // and once in the pending one. Either must block both ways of saving.
    const Case cases[] = {
        {"no lines", [](ReceiptPosting&, Receipt&) {}, "单据中没有业务发生，不能保存！"},
        {"supplier gone",
         [](ReceiptPosting& t, Receipt& r) {
             t.line("G1", 100, 1);
             r.supplierSn = "100009";
         },
         "所选供货商已不存在，请重新选择供货商！"},
        {"warehouse gone",
         [](ReceiptPosting& t, Receipt& r) {
             t.line("G1", 100, 1);
             r.warehouseSn = "100009";
         },
         "所选仓库已不存在，请重新选择仓库！"},
        {"staff gone",
         [](ReceiptPosting& t, Receipt& r) {
             t.line("G1", 100, 1);
             r.staffSn = "100009";
         },
         "所选经办人已不存在，请重新选择经办人！"},
        {"goods gone",
         [](ReceiptPosting& t, Receipt&) {
             t.line("G1", 100, 1);
             t.line("G9", 10, 1);
         },
         "商品G9已不存在，请删除该商品后再保存！"},
        {"account gone",
         [](ReceiptPosting& t, Receipt& r) {
             t.line("G1", 100, 1);
             r.account = "招行帐号";
         },
         "所选付款账户已不存在，请重新选择付款账户！"},
        {"number posted by the other program",
         [](ReceiptPosting& t, Receipt&) {
             t.line("G1", 100, 1);
             execSQL("insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,j_qk) values (?,'100001','100001',"
                     "'2026-05-20',1,1,0)",
                     {kReceiptNumber});
         },
         "单据号CJ260520010001已经被其他单据使用，不能保存！请关闭窗口后重新开单。"},
        {"number saved pending by the other program",
         [](ReceiptPosting& t, Receipt&) {
             t.line("G1", 100, 1);
             execSQL("insert into jxc_shdj (gl_djh,ghs_sn,ck_sn,sh_rq,sh_flag,sh_djzt) values "
                     "(?,'100001','100001','2026-05-20','cj',0)",
                     {kReceiptNumber});
         },
         "单据号CJ260520010001已经被其他单据使用，不能保存！请关闭窗口后重新开单。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Receipt r = receipt(100);
        c.prepare(*this, r);
        // Taken after prepare, so the rows that the case itself inserts or adds to the draft count
        // as the state to keep.
        const std::string before = receiptSnapshot();
        // The second pass reuses the same draft and receipt. It is a fair test only because the
        // first refusal wrote nothing, which the snapshot check at the end of the pass confirms.
        for (bool pending : {false, true}) {
            try {
                pending ? savePendingReceipt(draft, r, login()) : postReceipt(draft, r, login());
                ADD_FAILURE() << "not refused";
            } catch (const Refusal& e) {
                EXPECT_EQ(e.text(), c.message);
            }
            EXPECT_EQ(receiptSnapshot(), before);
        }
    }
}

// The gap is 0.004, under the 0.005 that would round to a fen. Although "yh" is asked for, no
// discount line is made and the supplier balance stays 0, while the header keeps the exact payable
// of 100.004.
TEST_F(ReceiptPosting, DifferenceBelowHalfAFenIsNoDifference) {
    line("G1", 100.004, 1);
    const ReceiptResult r = postReceipt(draft, receipt(100, "yh"), login());
    EXPECT_EQ(r.difference, 0);
    EXPECT_EQ(rowCount("jxc_jhsp", "g_sn='00000000'"), 0);
    EXPECT_EQ(header("j_yhje"), "0");
    EXPECT_EQ(header("j_yfje"), "100.004");
    EXPECT_EQ(supplier("ghs_lwje"), "0");
}

TEST_F(ReceiptPosting, OnlyTheOperatorsOwnLinesArePosted) {
    line("G1", 100, 2);
    line("G2", 10, 7, QString(), "李四");  // another operator's window drew the same number
    // Only 2 x 100 counts; the other operator's 7 x 10 under the same number is left out of the
    // total as well as out of the posting.
    EXPECT_EQ(draft.totals().amount, 200);
    postReceipt(draft, receipt(200), login());
    EXPECT_EQ(rowCount("jxc_goodslist"), 1);
    EXPECT_EQ(stock("kc_sl"), "7");
    EXPECT_EQ(rowCount("jxc_kcsp", "g_sn='G2'"), 0);
    EXPECT_EQ(header("j_yfje"), "200");
    // The other window's draft leaves the posted number for the next one.
    EXPECT_EQ(value("select j_sn||'/'||g_sn||'/'||jh_sl from jxc_jhsp where a_name='李四'"), "CJ260520010002/G2/7");
    EXPECT_EQ(value("select group_concat(a_name) from jxc_jhsp where j_sn=?", {kReceiptNumber}), "admin");
}

// A draft under a pending receipt's number (a window that drew it too, or one whose program was
// killed) neither blocks the audit nor joins the receipt: it moves to the next number.
TEST_F(ReceiptPosting, DraftsUnderAPendingReceiptsNumberDoNotBlockItsAudit) {
    line("G1", 100, 2);
    savePendingReceipt(draft, receipt(200), login());
    // Added after the pending save, so it is the only draft line under that number when the audit
    // runs.
    strayLine("G2", 10, 7, kReceiptNumber, "李四");
    test::expectWholeOrNothing(kReceiptTables, [&] { auditPendingReceipt({kReceiptNumber, 200, "", ""}, login()); });
    EXPECT_EQ(header("j_yfje"), "200");
    EXPECT_EQ(value("select group_concat(g_sn||'/'||jh_sl) from jxc_jhsp where j_sn=?", {kReceiptNumber}), "G1/2");
    EXPECT_EQ(value("select j_sn||'/'||a_name||'/'||jh_sl from jxc_jhsp where g_sn='G2'"), "CJ260520010002/李四/7");
    EXPECT_EQ(rowCount("jxc_kcsp", "g_sn='G2'"), 0);
}

TEST_F(ReceiptPosting, AFailureAtAnyStatementLeavesEveryTableAsItWas) {
    // These two modes write the extra rows, a voucher for "yfk" and a discount line for "yh", so
    // failures are tried among those statements too.
    for (const char* mode : {"yfk", "yh"}) {
        SCOPED_TRACE(mode);
        TearDown();
        SetUp();
        line("G1", 100, 10);
        line("G2", 12.5, 4);
        const int statements =
            test::expectWholeOrNothing(kReceiptTables, [&] { postReceipt(draft, receipt(700, mode), login()); });
        // A lower bound on the returned statement count, so the test cannot pass by having tried
        // almost nothing. The checks after it see the posting done exactly once: one header, and
        // stock of 5 + 10 = 15.
        EXPECT_GT(statements, 10);
        EXPECT_EQ(rowCount("jxc_jhd"), 1);
        EXPECT_EQ(stock("kc_sl"), "15");
        expectInvariants();
    }
}

TEST_F(ReceiptPosting, PendingSaveKeepsLinesWithSerialsAndBooksNothing) {
    line("G1", 100, 10, "SN-1 SN-2");
    line("G2", 12.5, 4);
    const int statements =
        test::expectWholeOrNothing(kReceiptTables, [&] { savePendingReceipt(draft, receipt(500), login()); });
    EXPECT_GT(statements, 2);
    const Rows h = openSelect("select * from jxc_shdj");
    ASSERT_EQ(h.count(), 1);
    EXPECT_EQ(h.text(0, "gl_djh"), kReceiptNumber);
    // The payable is the sum of the lines, 1000 + 50, while the 500 is only noted as paid: cash is
    // still 5000 further down.
    EXPECT_EQ(h.text(0, "sh_yfje"), "1050");
    EXPECT_EQ(h.text(0, "sh_sfje"), "500");
    EXPECT_EQ(h.text(0, "sh_djzt"), "0");
    EXPECT_EQ(h.text(0, "sh_flag"), "cj");
    EXPECT_EQ(h.text(0, "sh_kmmc"), "现金");
    EXPECT_EQ(h.text(0, "gl_djh2"), "HQ-88");
    EXPECT_EQ(value("select g_xlh from jxc_shsp where g_sn='G1'"), "SN-1 SN-2");
    EXPECT_EQ(rowCount("jxc_shsp"), 2);
    // The lines leave the draft table for jxc_shsp, serials included, so none remain in jxc_jhsp
    // until an audit posts them.
    EXPECT_EQ(rowCount("jxc_jhsp"), 0);
    EXPECT_EQ(value("select u_cgpl from jxc_user where u_sn='100002'"), "1");
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"), "增加未审核进货单" + kReceiptNumber + "，共2种商品");
    // Nothing booked yet.
    EXPECT_EQ(stock("kc_sl"), "5");
    EXPECT_EQ(cash(), "5000");
    EXPECT_EQ(rowCount("jxc_goodslist"), 0);
    EXPECT_EQ(rowCount("jxc_jhd"), 0);
}

TEST_F(ReceiptPosting, AuditPostsAPendingReceiptOnce) {
    line("G1", 100, 10, "SN-1");
    savePendingReceipt(draft, receipt(1000), login());
    // Set back to 0 after the pending save counted it, so that a second count by the audit would
    // show as 1.
    execSQL("update jxc_user set u_cgpl=0");

    // The audit's own paid amount, remark and mode replace those saved with the receipt: 700
    // instead of 1000, which leaves 300 to be booked as a discount.
    ReceiptAudit audit{kReceiptNumber, 700, "已核对", "yh"};
    const int statements = test::expectWholeOrNothing(kReceiptTables, [&] { auditPendingReceipt(audit, login()); });
    EXPECT_GT(statements, 10);

    const Rows p = openSelect("select * from jxc_shdj");
    EXPECT_EQ(p.text(0, "sh_djzt"), "1");
    EXPECT_EQ(p.text(0, "sh_yhje"), "300");
    EXPECT_EQ(p.text(0, "sh_yfje"), "700");
    EXPECT_EQ(p.text(0, "sh_sfje"), "700");
    EXPECT_EQ(p.text(0, "sh_note"), "已核对");
    EXPECT_EQ(header("j_yfje"), "700");
    EXPECT_EQ(header("j_yhje"), "300");
    EXPECT_EQ(header("j_note"), "已核对");
    EXPECT_EQ(supplier("ghs_lwje"), "0");
    EXPECT_EQ(supplier("ghs_pl"), "1");
    EXPECT_EQ(value("select jh_zje from jxc_jhsp where g_sn='00000000'"), "-300");
    EXPECT_EQ(value("select g_xlh from jxc_goodslist where g_sn='G1'"), "SN-1");
    EXPECT_EQ(stock("kc_sl"), "15");
    EXPECT_EQ(stock("kc_cbj"), "93.33");
    EXPECT_EQ(day("yy_cgje"), "700");
    EXPECT_EQ(cash(), "4300");
    EXPECT_EQ(value("select u_cgpl from jxc_user where u_sn='100002'"), "0");  // counted at the pending save
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"), "进货单" + kReceiptNumber + "通过审核，共1种商品");

    // Twice: refused, nothing posted again.
    const std::string after = receiptSnapshot();
    try {
        auditPendingReceipt(audit, login());
        ADD_FAILURE() << "second audit not refused";
    } catch (const Refusal& e) {
        EXPECT_EQ(e.text(), "单据" + kReceiptNumber + "已经审核过，不能重复审核！");
    }
    EXPECT_EQ(receiptSnapshot(), after);
    expectInvariants();
}

// Goods sold past their stock while the receipt waited for its audit: the audit brings them in at
// the receipt's price, in the warehouse and in the goods' average, never averaged with the quantity
// sold ahead of it.
TEST_F(ReceiptPosting, AnAuditIntoStockSoldAheadTakesTheReceiptsPrice) {
    line("G1", 12, 3);
    savePendingReceipt(draft, receipt(36), login());
    // Stock row and goods row are changed alike, as a sale of 7 would leave them. A plain average
    // would give (-2 x 10 + 3 x 12) / 1 = 16; the expected cost is the receipt's 12.
    execSQL("update jxc_kcsp set kc_sl=-2,kc_cbj=10 where g_sn='G1'");
    execSQL("update jxc_goods set g_kc=-2,g_pjjj=10 where g_sn='G1'");
    auditPendingReceipt({kReceiptNumber, 36, "", ""}, login());
    EXPECT_EQ(stock("kc_sl"), "1");
    EXPECT_EQ(stock("kc_cbj"), "12");
    EXPECT_EQ(goods("g_kc"), "1");
    EXPECT_EQ(goods("g_pjjj"), "12");
    // The costs before it stay on its ledger row for its deletion.
    EXPECT_EQ(value("select gl_kccb||'/'||gl_pjjj from jxc_goodslist where gl_djh=? and g_sn='G1'", {kReceiptNumber}),
              "10/10");
}

// A window that still shows the receipt as pending cannot change the lines or the payable of a
// receipt audited meanwhile (by the other program); while pending, the payable follows its lines.
TEST_F(ReceiptPosting, OnlyAPendingReceiptsLinesChange) {
    line("G1", 100, 10);
    line("G2", 12.5, 4);
    savePendingReceipt(draft, receipt(0), login());
    // Looks the row up by goods, since the line calls identify a pending line by its id together
    // with the receipt number.
    const auto lineId = [&](const QString& goods) {
        return value("select id from jxc_shsp where gl_djh=? and g_sn=?", {kReceiptNumber, goods}).toLongLong();
    };
    // G2 goes from 4 at 12.5 to 5 at 20, so its amount becomes 100 and the header payable moves
    // from 1050 to 1000 + 100 = 1100. The audit below pays exactly that, so no difference arises.
    setPendingReceiptLine(kReceiptNumber, lineId("G2"), 20, 5, "SN-9");
    EXPECT_EQ(value("select sh_dj||'/'||sh_sl||'/'||sh_zje||'/'||g_xlh from jxc_shsp where g_sn='G2'"),
              "20/5/100/SN-9");
    EXPECT_EQ(value("select sh_yfje from jxc_shdj where gl_djh=?", {kReceiptNumber}), "1100");

    auditPendingReceipt({kReceiptNumber, 1100, "", ""}, login());
    const std::string audited = receiptSnapshot();
    const QString refusal = "单据" + kReceiptNumber + "已经审核过，不能修改！";
    EXPECT_EQ(test::refusalText([&] { setPendingReceiptLine(kReceiptNumber, lineId("G2"), 1, 1, ""); }), refusal);
    EXPECT_EQ(test::refusalText([&] { deletePendingReceiptLine(kReceiptNumber, lineId("G2")); }), refusal);
    EXPECT_EQ(test::refusalText([&] { deletePendingReceiptLine(kReceiptNumber, lineId("G1")); }), refusal);
    EXPECT_EQ(receiptSnapshot(), audited);
}

// Both receipts are saved with 0 paid and get their payment at the audit, so the balances show
// that the audit's amount is the one booked. Under "qk" the day and month take the full 1000, not
// the 700 paid.
TEST_F(ReceiptPosting, AuditBooksDayAndMonthAtThePayableAndTakesAnOverpayment) {
    line("G1", 100, 10);
    savePendingReceipt(draft, receipt(0), login());
    auditPendingReceipt({kReceiptNumber, 700, "", "qk"}, login());
    EXPECT_EQ(day("yy_cgje"), "1000");
    EXPECT_EQ(month("js_cgje"), "1000");
    EXPECT_EQ(supplier("ghs_lwje"), "-300");

    // Drawn after the first audit, so it gets the next number, which the queries below spell out.
    DocumentDraft second = newDraft();
    line("G1", 100, 1, QString(), "admin", &second);
    savePendingReceipt(second, receipt(0), login());
    auditPendingReceipt({"CJ260520010002", 150, "", ""}, login());
    EXPECT_EQ(value("select sh_sfje from jxc_shdj where gl_djh='CJ260520010002'"), "150");
    EXPECT_EQ(supplier("ghs_lwje"), "-250");  // -300 + 50 overpaid
    EXPECT_EQ(value("select j_sfje from jxc_jhd where j_sn='CJ260520010002'"), "150");
    expectInvariants();
}

// The staff member disappears between the pending save and the audit, so the audit has to check
// again what was valid at saving. The second call names a number that no pending receipt has.
TEST_F(ReceiptPosting, AuditRefusesWhatItCannotPost) {
    line("G1", 100, 1);
    savePendingReceipt(draft, receipt(100), login());
    execSQL("delete from jxc_user where u_sn='100002'");
    const std::string before = receiptSnapshot();
    EXPECT_THROW(auditPendingReceipt({kReceiptNumber, 100, "", ""}, login()), Refusal);
    EXPECT_THROW(auditPendingReceipt({"CJ260520019999", 100, "", ""}, login()), Refusal);
    EXPECT_EQ(receiptSnapshot(), before);
}

TEST_F(ReceiptPosting, APostingThatMeetsTheOtherProgramsLockWaitsAndLosesNothing) {
    line("G1", 100, 10);
    std::atomic<bool> locked{false};
    // Plays the other program on a connection of its own, as a Qt connection may only be used in
    // the thread that made it. EXPECT rather than ASSERT lets the thread go on after a failed step
    // and still set `locked`.
    std::thread other([&] {
        {
            // The inner block ends the life of the query and the database handle before
            // removeDatabase, which must not be called while either still uses the connection.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other_program");
            db.setDatabaseName(Db::databasePath());
            db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            // IMMEDIATE takes SQLite's write lock at once, so the posting meets a lock that is
            // already held, not one that comes with the first update.
            EXPECT_TRUE(q.exec("BEGIN IMMEDIATE"));
            // This 50 has no journal row, so expectInvariants with its default opening would not
            // balance here; the test checks the figures one by one.
            EXPECT_TRUE(q.exec("update jxc_yhzh set yh_zje=yh_zje-50 where yh_name='现金'"));
            EXPECT_TRUE(q.exec("update jxc_kcsp set kc_sl=kc_sl-1 where g_sn='G1'"));
            EXPECT_TRUE(q.exec("update jxc_goods set g_kc=g_kc-1 where g_sn='G1'"));
            // Set only after the updates and before the commit, so the posting starts while the
            // changes are still uncommitted. A posting that worked from the old values would end
            // with stock 15 instead of 5 - 1 + 10 = 14.
            locked = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_TRUE(q.exec("COMMIT"));
            db.close();
        }
        QSqlDatabase::removeDatabase("other_program");
    });
    // Waits at most about 10 seconds (2000 x 5 ms), so a thread that never gets its lock makes the
    // test fail rather than hang.
    for (int i = 0; i < 2000 && !locked; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    postReceipt(draft, receipt(700), login());
    // The thread must be joined before the test ends, since destroying a running std::thread ends
    // the program.
    other.join();
    EXPECT_EQ(cash(), "4250");  // 5000 - 50 - 700
    EXPECT_EQ(stock("kc_sl"), "14");
    EXPECT_EQ(goods("g_kc"), "14");
    EXPECT_EQ(rowCount("jxc_jhd"), 1);
}

// ---- the input the window builds

namespace {

// What a receipt window filled in correctly shows.
ReceiptForm goodReceiptForm() {
    // The starting form that each refusal case spoils in one or two fields. The remark and the
    // external number have spaces around them, and the remark also has punctuation, so the
    // trimming and filtering in receiptInput can be seen.
    ReceiptForm f;
    f.header = {.lineCount = 2,
                .partnerName = "华强电子",
                .staffName = "张三",
                .staffSn = "U01",
                .warehouseName = "总仓",
                .warehouseSn = "CK01"};
    f.supplierSn = "100002";
    f.date = QDate(2026, 5, 20);
    f.paid = 120.5;
    f.account = "现金";
    f.remark = "  it's 50%  ";
    f.externalNumber = " A-7 ";
    f.differenceMode = kDifferenceDiscount;
    return f;
}

class ReceiptInput : public test::DbTest {};

TEST_F(ReceiptInput, RefusesTheFirstMissingHeaderField) {
    // The checks run in a fixed order: lines, supplier, staff, warehouse. The cases named "before"
    // break two fields at once and expect the message of the earlier one. A staff member needs
    // both a name and a real code, so -1, the entry for adding new staff, is refused like an empty
    // one.
    test::expectRefusals(goodReceiptForm(), [](const ReceiptForm& f) { receiptInput(f); }, {
        {"no lines", [](ReceiptForm& f) { f.header.lineCount = 0; }, "单据中没有业务发生，不能保存！"},
        {"no lines before no supplier",
         [](ReceiptForm& f) {
             f.header.lineCount = 0;
             f.header.partnerName.clear();
         },
         "单据中没有业务发生，不能保存！"},
        {"no supplier", [](ReceiptForm& f) { f.header.partnerName.clear(); }, "请选择供货商！"},
        {"blank supplier", [](ReceiptForm& f) { f.header.partnerName = "   "; }, "请选择供货商！"},
        {"no supplier before no staff",
         [](ReceiptForm& f) {
             f.header.partnerName.clear();
             f.header.staffSn.clear();
         },
         "请选择供货商！"},
        {"no staff text", [](ReceiptForm& f) { f.header.staffName.clear(); }, "请选择经办人！"},
        {"no staff code", [](ReceiptForm& f) { f.header.staffSn.clear(); }, "请选择经办人！"},
        {"the new-staff entry", [](ReceiptForm& f) { f.header.staffSn = "-1"; }, "请选择经办人！"},
        {"no staff before no warehouse",
         [](ReceiptForm& f) {
             f.header.staffSn.clear();
             f.header.warehouseName.clear();
         },
         "请选择经办人！"},
        {"no warehouse", [](ReceiptForm& f) { f.header.warehouseName.clear(); }, "请选择仓库！"},
    });
}

TEST_F(ReceiptInput, BuildsTheReceiptOfAGoodForm) {
    const Receipt r = receiptInput(goodReceiptForm());
    EXPECT_EQ(r.supplierSn, "100002");
    EXPECT_EQ(r.warehouseSn, "CK01");
    EXPECT_EQ(r.staffSn, "U01");
    EXPECT_EQ(r.date, "2026-05-20");
    EXPECT_DOUBLE_EQ(r.paid, 120.5);
    EXPECT_EQ(r.account, "现金");
    // The expected value is built with filterText from the trimmed text, so the test follows the
    // filter's rules without repeating them. The inequality after it keeps this from passing if
    // the filter did nothing.
    EXPECT_EQ(r.remark, filterText("it's 50%"));
    EXPECT_NE(r.remark, "it's 50%");  // punctuation is filtered, not stored as typed
    EXPECT_EQ(r.externalNumber, filterText("A-7"));
    EXPECT_EQ(r.differenceMode, kDifferenceDiscount);
}

}  // namespace

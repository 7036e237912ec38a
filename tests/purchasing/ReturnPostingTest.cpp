/*
 * Posts purchase returns against a small seeded database and compares the resulting headers,
 * stock, ledger, balances, cash and period figures with amounts worked out by hand. Return lines
 * reach jxc_thsp by direct insert, from a posted receipt or from picked goods, and posting then
 * books them under the number its draft holds. The ReturnPosting fixture seeds the opening
 * figures, keeps the open drafts by number and reads the books back. Refusal tests compare a
 * snapshot of the tables from before the refused call with one from after it. The last tests need
 * no posting: they check how the window's form becomes a posting input and in which order its gaps
 * are reported.
 */
#include "common/Drafts.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"
#include "engine/purchasing/ReceiptPosting.h"
#include "engine/purchasing/PurchaseReturnPosting.h"
#include "engine/purchasing/PurchaseReturnQueries.h"

#include <functional>
#include <map>

using namespace jxc;

namespace {

const QString kReceipt = "CJ260520010001";
const QString kReturn = "CT260520010001";

// Every table a return posting may touch.
const QStringList kPurchaseReturnTables{"jxc_thd",      "jxc_thsp",     "jxc_jhd",  "jxc_jhsp", "jxc_xjyh",  "jxc_yhzh",
                          "jxc_ghsxx",    "jxc_tempyyfx", "jxc_kcjs", "jxc_goodslist", "jxc_tempspbd",
                          "jxc_kcsp",     "jxc_goods",    "jxc_user", "jxc_log"};

// Joins the rows of the listed tables into one text, so two snapshots compare with a single
// EXPECT_EQ. A table outside the list goes unnoticed: if posting starts writing to another one,
// add it there. jxc_draft is not listed, so a draft opened inside a refused call does not count as
// a change.
std::string purchaseReturnSnapshot() { return test::tableContents(kPurchaseReturnTables).join('\n').toStdString(); }

// Every expected figure in the tests follows from the rows seeded here: G1 has 5 in stock at cost
// 80, G2 has no stock row, the supplier's balance is 0 and the cash account holds 5000. Changing a
// seed means reworking those figures.
class ReturnPosting : public test::DbTest {
public:
    // Table-driven tests call TearDown() and SetUp() again for each case, so this must restore
    // everything a case can change. The drafts are cleared because they belong to the database of
    // the case before.
    void SetUp() override {
        DbTest::SetUp();
        drafts.clear();
        // The clock stands on the date that receive() and ret() write and that day() and month()
        // read, so results do not depend on the day the tests run.
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        // The total g_kc here and the warehouse quantity in jxc_kcsp below must both be 5, or
        // expectInvariants() fails before anything is posted. Both goods start with supplier
        // 100001 while the returns use 100002, which makes a change of ghs_sn visible.
        execSQL("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,color_name,g_jj,g_kc,g_pjjj,g_scjj,g_cgpl,"
                "g_xspl,g_jy,ghs_sn) values ('G1','金士顿内存','JSDNC','条','4G','绿',90,5,80,80,0,0,0,'100001')");
        execSQL("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jj,g_kc,g_pjjj,g_scjj,g_cgpl,g_xspl,g_jy,ghs_sn) "
                "values ('G2','罗技鼠标','LJSB','只',30,0,0,0,0,0,0,'100001')");
        execSQL("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values ('G1','100001',5,80,0)");
        // The balance must open at 0: expectInvariants() derives it from receipts and returns
        // alone and adds no opening amount.
        execSQL("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lwje,ghs_default,ghs_pl,ghs_forbid,ghs_lwje2) "
                "values ('100002','华强电子','HQDZ',0,0,0,0,0)");
        execSQL("insert into jxc_user (u_sn,u_name,u_jm,u_cgpl,u_xspl,u_cg,u_xs,u_kc) "
                "values ('100002','张三','ZS',0,0,1,1,1)");
        // expectInvariants() repeats this 5000 as the opening of the account, so change both
        // together.
        execSQL("update jxc_yhzh set yh_zje=5000 where yh_name='现金'");
    }
    // Writes the line straight to the table, past any check on the way in, so that tests can plant
    // a quantity of 0, goods that do not exist or another operator's line. It opens no draft;
    // post() does that later for the same number.
    void line(const QString& goods, double price, double qty, const QString& number = kReturn,
              const QString& who = "admin") {
        execSQL("insert into jxc_thsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name,g_xlh) values (?,?,?,?,?,?,'')",
                {number, goods, price, qty, price * qty, who});
    }
    // Posts a receipt of 10 G1 at 100 and 4 G2 at 12.5 (payable 1050), paid as given.
    void receive(double paid, const QString& number = kReceipt, const QString& mode = QString()) {
        // This local draft hides the method draft(). The receipt's draft lives only for this call
        // and never enters the drafts map.
        DocumentDraft draft = test::draftNumbered(number);
        draft.add(QList<DraftLine>{test::draftLine("G1", 100, 10), test::draftLine("G2", 12.5, 4)});
        Receipt r;
        r.supplierSn = "100002";
        r.warehouseSn = "100001";
        r.staffSn = "100002";
        r.date = "2026-05-20";
        r.paid = paid;
        r.account = "现金";
        // With the default mode the unpaid part stays on the supplier's balance: 700 paid of 1050
        // leaves -350. With kDifferenceDiscount, 1000 paid makes 1000 the payable amount and
        // writes the other 50 off.
        r.differenceMode = mode;
        postReceipt(draft, r, login());
    }
    // The return window's draft holding `number` (a new one once the last was posted).
    DocumentDraft& draft(const QString& number = kReturn) {
        // Returns the same object for a number while it is open, so prepare() and a later post()
        // work on one draft as the window does. A std::map keeps its elements in place, so the
        // reference stays valid when drafts for other numbers are added.
        auto it = drafts.find(number);
        if (it == drafts.end() || !it->second.isOpen())
            it = drafts.insert_or_assign(number, test::draftNumbered(number)).first;
        return it->second;
    }
    // The draft is opened here if no earlier call needed it, which is why a test can write its
    // lines first and then just post.
    PurchaseReturnResult post(const PurchaseReturn& r, const QString& number = kReturn) {
        return postPurchaseReturn(draft(number), r, login());
    }
    // Takes over from kReceipt only. A lineId of 0 brings the whole receipt, while a jxc_jhsp id
    // brings that one line. Returns from another receipt are built with line() and a source number
    // given to ret().
    ReturnSource prepare(qint64 lineId, const QString& number = kReturn) {
        return prepareReturnFromReceipt(draft(number), kReceipt, lineId);
    }
    // Without a source the return is free, with no receipt to limit its quantities. With one, the
    // quantities are checked against what that receipt still has to give back. The whole flag
    // belongs to a return of the entire receipt, not to one of single lines.
    PurchaseReturn ret(double received, const QString& source = QString(), bool whole = false) {
        PurchaseReturn r;
        r.supplierSn = "100002";
        r.warehouseSn = "100001";
        r.staffSn = "100002";
        r.date = "2026-05-20";
        r.received = received;
        r.account = "现金";
        r.remark = "质量问题";
        r.sourceReceipt = source;
        r.wholeDocument = whole;
        return r;
    }
    // receive() puts each goods on a receipt once, so the receipt number and goods code find a
    // single line.
    qint64 receiptLineId(const QString& goods) {
        return value("select id from jxc_jhsp where j_sn=? and g_sn=?", {kReceipt, goods}).toLongLong();
    }
    QString value(const QString& sql, const SqlParams& p = {}) { return getFieldValue(sql, p); }
    // The column text is spliced into the SQL, so it may also be an expression, as when several
    // columns are joined with slashes. Pass only literals written in the tests.
    QString header(const QString& col, const QString& number = kReturn) {
        return value("select " + col + " from jxc_thd where gl_djh=?", {number});
    }
    QString stock(const QString& col, const QString& goods = "G1", const QString& ck = "100001") {
        return value("select " + col + " from jxc_kcsp where g_sn=? and ck_sn=?", {goods, ck});
    }
    QString goods(const QString& col, const QString& goods = "G1") {
        return value("select " + col + " from jxc_goods where g_sn=?", {goods});
    }
    QString supplier(const QString& col) { return value("select " + col + " from jxc_ghsxx where ghs_sn='100002'"); }
    QString cash() { return value("select yh_zje from jxc_yhzh where yh_name='现金'"); }
    QString day(const QString& col) { return value("select " + col + " from jxc_tempyyfx where yy_rq='2026-05-20'"); }
    // Reads warehouse 100001 alone, unlike day(), which has no warehouse in its query. A return
    // from 100002 therefore shows in the day's figures but not here.
    QString month(const QString& col) {
        return value("select " + col + " from jxc_kcjs where js_rq='2026-05' and ck_sn='100001'");
    }
    QString refusal(const std::function<void()>& call) { return test::refusalText(call); }
    std::map<QString, DocumentDraft> drafts;

    // After any mix of receipts and returns: each goods' total equals its warehouses' stock, the
    // account equals its opening plus the journal, and the supplier's balance equals what was paid
    // less what was due over all its receipts and returns.
    void expectInvariants() {
        // The coalesce lets goods without a stock row, such as G2 at the start, count as 0 instead
        // of null. The sum runs over all warehouses, so a negative row in one offsets stock in
        // another.
        const Rows g = openSelect("select g_sn,g_kc,(select coalesce(sum(kc_sl),0) from jxc_kcsp k where "
                                  "k.g_sn=jxc_goods.g_sn) as total from jxc_goods where g_sn<>'00000000'");
        for (int i = 0; i < g.count(); ++i)
            EXPECT_TRUE(moneyEqual(g.number(i, "g_kc"), g.number(i, "total"))) << g.text(i, "g_sn").toStdString();
        // Journal amounts are signed, with refunds positive and payments negative, so their plain
        // sum is the movement of the account.
        const double journal = toNumber(value("select sum(xj_je) from jxc_xjyh where xj_kmmc='现金'"));
        EXPECT_TRUE(moneyEqual(toNumber(cash()), 5000 + journal));
        // Return headers hold negative amounts, so one formula serves both tables. A return of 100
        // with 30 refunded adds -30 - (-100) = 70, and a receipt of 1050 with 700 paid adds 700 -
        // 1050 = -350.
        const double owed = toNumber(value("select coalesce(sum(j_sfje-j_yfje),0) from jxc_jhd where ghs_sn='100002'")) +
                            toNumber(value("select coalesce(sum(th_sfje-th_yfje),0) from jxc_thd where ghs_sn='100002'"));
        EXPECT_TRUE(moneyEqual(toNumber(supplier("ghs_lwje")), owed)) << supplier("ghs_lwje").toStdString();
    }
};

}  // namespace

// A free return of 2 G1 at 50 (total 100) from a warehouse holding 5 at cost 80.
TEST_F(ReturnPosting, AReturnBooksTheMirrorOfAReceipt) {
    struct Case {
        double received;
        const char* lwje;   // supplier balance after
        const char* cash;   // 现金 after
    };
    // The return total of 100 splits between cash and balance: with 30 refunded, cash goes to 5000
    // + 30 = 5030 and the balance to 100 - 30 = 70. The three cases cover nothing, everything and
    // a part refunded.
    for (const Case& c : {Case{0, "100", "5000"}, Case{100, "0", "5100"}, Case{30, "70", "5030"}}) {
        SCOPED_TRACE(c.received);
        TearDown();
        SetUp();
        line("G1", 50, 2);
        const PurchaseReturnResult res = post(ret(c.received));
        EXPECT_EQ(res.total, 100);
        EXPECT_EQ(res.lineCount, 1);

        EXPECT_EQ(header("th_yfje"), "-100");
        EXPECT_EQ(header("th_sfje"), moneyText(-c.received));
        EXPECT_EQ(header("ghs_sn||'/'||ck_sn||'/'||u_sn||'/'||th_note||'/'||a_name||'/'||th_qk||'/'||coalesce(th_jhdh,'')"),
                  "100002/100001/100002/质量问题/admin/0/");
        // The journal row is expected with a refund of 0 as well, then with the amount 0.
        EXPECT_EQ(value("select xj_je||'/'||xj_dlx||'/'||xj_kmmc||'/'||ghs_name||'/'||ck_name||'/'||u_name from jxc_xjyh"),
                  moneyText(c.received) + "/采购退货/现金/华强电子/主仓库/张三");
        EXPECT_EQ(cash(), c.cash);
        EXPECT_EQ(supplier("ghs_lwje"), c.lwje);
        EXPECT_EQ(supplier("ghs_pl"), "1");

        // Day and month fall by the returned quantity and amount; the stock value by the total.
        EXPECT_EQ(day("yy_cgsl"), "-2");
        EXPECT_EQ(day("yy_cgje"), "-100");
        EXPECT_EQ(month("js_sl"), "3");     // opening 5 - 2
        // The value falls by the price paid back, 2 x 50 = 100, and not by the cost of the goods,
        // 2 x 80 = 160.
        EXPECT_EQ(month("js_zje"), "300");  // opening 400 - 100
        EXPECT_EQ(month("js_cgsl"), "-2");
        EXPECT_EQ(month("js_cgje"), "-100");

        // Stock out at unchanged cost; the goods' purchase figures as the return sets them.
        EXPECT_EQ(stock("kc_sl"), "3");
        EXPECT_EQ(stock("kc_cbj"), "80");
        EXPECT_EQ(goods("g_kc"), "3");
        EXPECT_EQ(goods("g_pjjj"), "80");
        EXPECT_EQ(goods("g_scjj"), "50");
        EXPECT_EQ(goods("g_cgpl"), "1");
        EXPECT_EQ(goods("ghs_sn"), "100002");

        const Rows led = openSelect("select * from jxc_goodslist");
        // This is an ASSERT because the checks below read row 0.
        ASSERT_EQ(led.count(), 1);
        EXPECT_EQ(led.text(0, "gl_flag"), "ct");
        EXPECT_EQ(led.text(0, "gl_djh"), kReturn);
        EXPECT_EQ(led.text(0, "gl_dj"), "50");
        EXPECT_EQ(led.text(0, "gl_sl"), "-2");
        EXPECT_EQ(led.text(0, "gl_zje"), "-100");
        EXPECT_EQ(led.text(0, "gl_lr"), "0");
        EXPECT_EQ(led.text(0, "gl_sysl"), "-2");
        EXPECT_EQ(led.text(0, "ghs_name"), "华强电子");
        EXPECT_EQ(led.text(0, "u_name"), "张三");
        // The quantity returned is positive in this table, although the ledger above records it as
        // -2.
        EXPECT_EQ(value("select t_ct||'/'||t_cg||'/'||t_rq from jxc_tempspbd"), "2/0/2026-05-20");
        EXPECT_EQ(value("select u_cgpl from jxc_user where u_sn='100002'"), "1");
        EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"), "增加采购退货单" + kReturn + "，共1种商品");
        expectInvariants();
    }
}

// Posts three lines over two goods: one without stock in the warehouse, and one that appears twice
// at different prices.
TEST_F(ReturnPosting, LinesWithoutAStockRowStartOneAtThePriceAndRepeatedGoodsCountTwice) {
    // A null last price shows that the ledger stores 0 for goods never bought, where G1 stores its
    // 80.
    execSQL("update jxc_goods set g_scjj=null where g_sn='G2'");
    line("G2", 12.5, 3);            // no stock row in 100001
    line("G1", 60, 1);
    line("G1", 55, 1);
    post(ret(0));
    // Each goods' first row keeps its last purchase before the return (none kept as 0), and
    // nothing of the costs, which a return leaves as they were.
    EXPECT_EQ(value("select group_concat(g_sn||':'||coalesce(gl_scjj,'-')||'/'||coalesce(gl_scghs,'-')||'/'||"
                    "coalesce(gl_kccb,'-')||coalesce(gl_kcly,'-')||coalesce(gl_pjjj,'-')||coalesce(gl_pjly,'-'),' ') "
                    "from (select * from jxc_goodslist order by id)"),
              "G2:0/100001/---- G1:80/100001/---- G1:-/-/----");
    // The return may take stock below zero: the new row starts at 0 and ends at -3, with the
    // return price 12.5 as its cost because there was none to keep.
    EXPECT_EQ(stock("kc_sl", "G2"), "-3");
    EXPECT_EQ(stock("kc_cbj", "G2"), "12.5");
    EXPECT_EQ(stock("kc_xssl", "G2"), "0");
    EXPECT_EQ(stock("kc_sl"), "3");
    // The purchase count rises once per line, not once per goods, and the last line sets the last
    // price: 60 is replaced by 55. The log's count of 3 is also one of lines.
    EXPECT_EQ(goods("g_cgpl"), "2");
    EXPECT_EQ(goods("g_scjj"), "55");
    EXPECT_EQ(header("th_yfje"), "-152.5");
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"), "增加采购退货单" + kReturn + "，共3种商品");
    expectInvariants();
}

// Each case spoils one thing in an otherwise acceptable return, and the refusal must carry the
// exact message and leave the tables as the case set them up.
TEST_F(ReturnPosting, ReturnsThatCannotBeBookedAreRefusedAndWriteNothing) {
    struct Case {
        const char* what;
        // Receives the fixture to plant rows and the input to alter, and runs before the snapshot,
        // so its own rows are not taken for writes of the refused posting.
        std::function<void(ReturnPosting&, PurchaseReturn&)> prepare;
        QString message;
    };
    const Case cases[] = {
        {"no lines", [](ReturnPosting&, PurchaseReturn&) {}, "没有可保存的商品！"},
        {"another operator's lines only", [](ReturnPosting& t, PurchaseReturn&) { t.line("G1", 50, 1, kReturn, "李四"); },
         "没有可保存的商品！"},
        {"quantity 0", [](ReturnPosting& t, PurchaseReturn&) { t.line("G1", 50, 0); },
         "商品“金士顿内存”的退货数量必须大于0！"},
        {"negative quantity", [](ReturnPosting& t, PurchaseReturn&) { t.line("G1", 50, -2); },
         "商品“金士顿内存”的退货数量必须大于0！"},
        {"goods gone", [](ReturnPosting& t, PurchaseReturn&) { t.line("G9", 50, 1); },
         "商品G9已不存在，请删除该商品后再保存！"},
        {"supplier gone",
         [](ReturnPosting& t, PurchaseReturn& r) {
             t.line("G1", 50, 1);
             r.supplierSn = "100009";
         },
         "所选供货商已不存在，请重新选择供货商！"},
        {"warehouse gone",
         [](ReturnPosting& t, PurchaseReturn& r) {
             t.line("G1", 50, 1);
             r.warehouseSn = "100009";
         },
         "所选仓库已不存在，请重新选择仓库！"},
        {"staff gone",
         [](ReturnPosting& t, PurchaseReturn& r) {
             t.line("G1", 50, 1);
             r.staffSn = "100009";
         },
         "所选经办人已不存在，请重新选择经办人！"},
        {"no account (a prefilled return before the list was filled)",
         [](ReturnPosting& t, PurchaseReturn& r) {
             t.line("G1", 50, 1);
             r.account.clear();
         },
         "请选择收款账户！"},
        {"unknown account",
         [](ReturnPosting& t, PurchaseReturn& r) {
             t.line("G1", 50, 1);
             r.account = "招行帐号";
         },
         "请选择收款账户！"},
        {"number posted by the other program",
         [](ReturnPosting& t, PurchaseReturn&) {
             t.line("G1", 50, 1);
             execSQL("insert into jxc_thd (gl_djh,ghs_sn,th_thrq,th_qk) values (?,'100001','2026-05-20',0)", {kReturn});
         },
         "单据号" + kReturn + "已经被其他单据使用，不能保存！请关闭窗口后重新开单。"},
        {"more than the receipt brought",
         [](ReturnPosting& t, PurchaseReturn& r) {
             // Stock would allow this return, with 5 + 10 = 15 in the warehouse. The limit of 10
             // comes from the quantity on the receipt.
             t.receive(0);
             t.line("G1", 100, 11);
             r.sourceReceipt = kReceipt;
         },
         "商品“金士顿内存”最多还能退10，退货数量不能超过进货数量减去已退数量！"},
        {"goods the receipt did not bring",
         [](ReturnPosting& t, PurchaseReturn& r) {
             t.receive(0, "CJ260520010009");
             // The receipt is posted with G2 and then loses that line, so G2 is in stock but the
             // receipt has 0 of it to give back.
             execSQL("delete from jxc_jhsp where g_sn='G2'");
             t.line("G2", 12.5, 1);
             r.sourceReceipt = "CJ260520010009";
         },
         "商品“罗技鼠标”最多还能退0，退货数量不能超过进货数量减去已退数量！"},
        {"receipt gone",
         [](ReturnPosting& t, PurchaseReturn& r) {
             t.line("G1", 50, 1);
             r.sourceReceipt = "CJ260520019999";
         },
         "进货单CJ260520019999已不存在，不能退货！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        PurchaseReturn r = ret(10);
        c.prepare(*this, r);
        const std::string before = purchaseReturnSnapshot();
        // The posting runs inside the lambda so that its refusal is caught and turned into text
        // for the comparison.
        EXPECT_EQ(refusal([&] { post(r); }), c.message);
        EXPECT_EQ(purchaseReturnSnapshot(), before);
    }
}

// The receipt and the take-over of its lines happen outside the helper, so the statements it
// counts belong to the posting alone.
TEST_F(ReturnPosting, AFailureAtAnyStatementLeavesEveryTableAsItWas) {
    receive(700);
    prepare(0);
    const int statements = test::expectWholeOrNothing(kPurchaseReturnTables, [&] { post(ret(700, kReceipt, true)); });
    // A low count would mean the helper saw hardly any of the posting's statements and the check
    // proved little.
    EXPECT_GT(statements, 10);
    // These checks read the books of a completed return, so the helper's run must end with one
    // posting that goes through.
    EXPECT_EQ(value("select j_th from jxc_jhd where j_sn=?", {kReceipt}), "1");
    EXPECT_EQ(stock("kc_sl"), "5");
    // The receipt averaged the cost to (5 x 80 + 10 x 100) / 15 = 93.33. Taking 10 out again
    // leaves that cost on the remaining 5.
    EXPECT_EQ(stock("kc_cbj"), "93.33");  // the receipt's average stays
    EXPECT_EQ(stock("kc_sl", "G2"), "0");
    expectInvariants();
}

TEST_F(ReturnPosting, AWholeReceiptIsReturnedOnceAndItsLinesComeOverWithTheirAmounts) {
    receive(700);
    const ReturnSource src = prepare(0);
    EXPECT_EQ(src.supplierSn, "100002");
    EXPECT_EQ(src.supplierName, "华强电子");
    EXPECT_EQ(src.warehouseName, "主仓库");
    EXPECT_EQ(src.staffName, "张三");
    EXPECT_EQ(src.total, 1050);
    // The suggested refund is what was paid on the receipt, 700, not the 1050 the goods are worth.
    EXPECT_EQ(src.received, 700);
    EXPECT_EQ(src.lineCount, 2);
    EXPECT_EQ(rowCount("jxc_thsp", "gl_djh=? and a_name='admin'", {kReturn}), 2);
    EXPECT_EQ(value("select group_concat(g_sn||':'||th_dj||'x'||th_sl||'='||th_zje,' ') from jxc_thsp"),
              "G1:100x10=1000 G2:12.5x4=50");

    post(ret(700, kReceipt, true));
    EXPECT_EQ(value("select j_th from jxc_jhd where j_sn=?", {kReceipt}), "1");
    EXPECT_EQ(header("th_jhdh"), kReceipt);
    EXPECT_EQ(supplier("ghs_lwje"), "0");  // -350 owed, 1050 returned of which 700 refunded
    // The receipt took 700 out of the opening 5000 and the refund brings the same 700 back.
    EXPECT_EQ(cash(), "5000");
    // 1050 bought, 1050 returned: the purchase amount falls by the return total, not by the 700
    // refunded, or the day and month would keep 350 of purchases whose goods went back.
    EXPECT_EQ(day("yy_cgje"), "0");
    EXPECT_EQ(day("yy_cgsl"), "0");
    EXPECT_EQ(month("js_cgje"), "0");
    EXPECT_EQ(month("js_zje"), "400");  // the opening 5 at 80
    EXPECT_EQ(goods("g_kc", "G2"), "0");

    const QString twice = "该单据已经进行过整单退货，不能重复退货！";
    const std::string before = purchaseReturnSnapshot();
    // A new number does not help, because the bar lies on the receipt. It is met while taking the
    // lines over, before any of them is written.
    EXPECT_EQ(refusal([&] { prepare(0, "CT260520010002"); }), twice);
    EXPECT_EQ(purchaseReturnSnapshot(), before);
    expectInvariants();
}

TEST_F(ReturnPosting, TwoWholeReturnsPreparedAtOnceBookOnlyTheFirst) {
    receive(0);
    prepare(0);
    // This succeeds because the receipt is marked only when a return is posted, not when one is
    // prepared. Posting must therefore check again, or both returns would book the same goods.
    prepare(0, "CT260520010002");  // the other window, same time
    post(ret(0, kReceipt, true));
    const std::string before = purchaseReturnSnapshot();
    EXPECT_EQ(refusal([&] { post(ret(0, kReceipt, true), "CT260520010002"); }),
              "该单据已经进行过整单退货，不能重复退货！");
    // The second window's lines stay in jxc_thsp after the refusal, since they are part of both
    // snapshots.
    EXPECT_EQ(purchaseReturnSnapshot(), before);
}

TEST_F(ReturnPosting, ASingleLineReturnBooksThatLineAndLeavesTheRestReturnable) {
    receive(700);
    const ReturnSource src = prepare(receiptLineId("G2"));
    EXPECT_EQ(src.total, 50);     // the line's amount, not the receipt's 1050
    EXPECT_EQ(src.received, 50);  // at most what was paid on the receipt
    EXPECT_EQ(src.lineCount, 1);
    // Quantity and amount are changed together, as the line stores both: 3 x 12.5 = 37.5.
    execSQL("update jxc_thsp set th_sl=3,th_zje=37.5 where gl_djh=?", {kReturn});  // 3 of the 4 go back
    post(ret(37.5, kReceipt));
    EXPECT_EQ(header("th_yfje"), "-37.5");
    EXPECT_EQ(goods("g_kc", "G2"), "1");
    // The mark is set after a partial return too, so on its own it cannot bar further returns; the
    // next take-over from this receipt still succeeds.
    EXPECT_EQ(value("select j_th from jxc_jhd where j_sn=?", {kReceipt}), "1");
    // What is left is counted per goods: 4 - 3 = 1 for G2, while G1 keeps its full 10.
    EXPECT_EQ(purchaseReturnableQuantity(kReceipt, "G2"), 1);
    EXPECT_EQ(purchaseReturnableQuantity(kReceipt, "G1"), 10);

    // The same line again: only what is left comes over; once nothing is left it is refused.
    const QString second = "CT260520010002";
    EXPECT_EQ(prepare(receiptLineId("G2"), second).total, 12.5);
    EXPECT_EQ(value("select th_sl from jxc_thsp where gl_djh=?", {second}), "1");
    // Nothing is refunded this time, so the 12.5 goes to the balance: -350 from the receipt plus
    // 12.5 gives -337.5, which expectInvariants() confirms.
    post(ret(0, kReceipt), second);
    EXPECT_EQ(refusal([&] { prepare(receiptLineId("G2"), "CT260520010003"); }),
              "该单据的商品已经全部退货，不能再退货！");
    EXPECT_EQ(rowCount("jxc_thsp", "gl_djh='CT260520010003'"), 0);
    expectInvariants();
}

// Mixes paid and unpaid receipts with returns from each and a free one from a second warehouse. At
// the end cash is 5000 - 1050 + 400 + 70 = 4420 and the balance is -1050 + 50 = -1000, which
// expectInvariants() checks from the tables.
TEST_F(ReturnPosting, InvariantsHoldOverAMixOfReceiptsAndReturns) {
    receive(1050);
    receive(0, "CJ260520010002");
    line("G1", 100, 4);
    post(ret(400, kReceipt));
    line("G2", 12.5, 4, "CT260520010002");
    post(ret(0, "CJ260520010002"), "CT260520010002");
    line("G1", 70, 1, "CT260520010003");  // a free return, at another price
    PurchaseReturn parts = ret(70);
    parts.warehouseSn = "100002";
    post(parts, "CT260520010003");
    EXPECT_EQ(stock("kc_sl"), "21");  // 5 + 10 + 10 - 4
    EXPECT_EQ(stock("kc_sl", "G1", "100002"), "-1");
    // Warehouse 100002 held no G1, so its row starts at the return price of 70 and not at the cost
    // in the first warehouse.
    EXPECT_EQ(stock("kc_cbj", "G1", "100002"), "70");
    EXPECT_EQ(stock("kc_sl", "G2"), "4");
    EXPECT_EQ(day("yy_cgsl"), "19");      // 28 in, 9 back
    EXPECT_EQ(month("js_cgje"), "1650");  // 2100 - 400 - 50; the free return left the other warehouse
    expectInvariants();
}

// A receipt of 1050 with 50 written off as the supplier's discount (payable 1000, paid 1000),
// returned whole: the return brings the discount line along, so the supplier's balance does not
// move, the refund is the 1000 paid and the books end where they were before the receipt.
TEST_F(ReturnPosting, ADiscountedReceiptReturnedWholeGivesBackWhatWasPayable) {
    receive(1000, kReceipt, kDifferenceDiscount);
    // These two checks pin the starting point: if the receipt did not write the 50 off as
    // expected, the figures below would mean nothing.
    ASSERT_EQ(value("select j_yfje||'/'||j_sfje||'/'||j_yhje from jxc_jhd"), "1000/1000/50");
    ASSERT_EQ(supplier("ghs_lwje"), "0");
    const ReturnSource src = prepare(0);
    EXPECT_EQ(src.total, 1000);
    EXPECT_EQ(src.received, 1000);
    // The discount line is written to jxc_thsp but not counted, so three rows give a count of 2.
    EXPECT_EQ(src.lineCount, 2);
    // The discount line has quantity 0 and carries its -50 in the amount, so totals must add up
    // th_zje: 1000 + 50 - 50 = 1000. Price times quantity would lose the discount.
    EXPECT_EQ(value("select group_concat(g_sn||':'||th_dj||'x'||th_sl||'='||th_zje,' ') from jxc_thsp"),
              "G1:100x10=1000 G2:12.5x4=50 00000000:-50x0=-50");
    EXPECT_EQ(returnTotal(draft()), 1000);

    PurchaseReturnResult res;
    test::expectWholeOrNothing(kPurchaseReturnTables, [&] { res = post(ret(src.received, kReceipt, true)); });
    EXPECT_EQ(res.total, 1000);
    EXPECT_EQ(res.lineCount, 2);
    EXPECT_EQ(header("th_yfje") + "/" + header("th_sfje"), "-1000/-1000");
    EXPECT_EQ(supplier("ghs_lwje"), "0");
    EXPECT_EQ(cash(), "5000");  // 1000 paid out, 1000 refunded
    // Day and month: nothing bought any more, the stock value back at the opening 5 at 80.
    EXPECT_EQ(day("yy_cgsl") + "/" + day("yy_cgje"), "0/0");
    EXPECT_EQ(month("js_sl") + "/" + month("js_zje") + "/" + month("js_cgsl") + "/" + month("js_cgje"), "5/400/0/0");
    // The ledger nets out: the discount line comes back with its own row and moves no stock.
    EXPECT_EQ(value("select round(sum(gl_zje),4) from jxc_goodslist"), "0");
    // The return turns the sign of the line around, from -50 to 50. The ledger then sums to 1050 -
    // 50 - 1050 + 50 = 0.
    EXPECT_EQ(value("select gl_sl||'/'||gl_zje from jxc_goodslist where gl_flag='ct' and g_sn='00000000'"), "0/50");
    EXPECT_EQ(rowCount("jxc_kcsp", "g_sn='00000000'"), 0);
    EXPECT_EQ(rowCount("jxc_tempspbd", "g_sn='00000000'"), 0);
    EXPECT_EQ(goods("g_kc", "00000000"), "0");
    EXPECT_EQ(stock("kc_sl") + "/" + stock("kc_sl", "G2"), "5/0");
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"),
              "增加采购退货单" + kReturn + "，共2种商品");
    expectInvariants();
}

// Alters the lines after the take-over, as an edit in the window could, and expects posting to
// judge the stored lines afresh.
TEST_F(ReturnPosting, TheDiscountLineOfAWholeReturnCannotBeMadeIntoGoodsNorOutweighThem) {
    struct Case {
        const char* what;
        // May hold several statements separated by a semicolon and a space; the loop splits them
        // there and runs them one by one.
        const char* change;
        QString message;
    };
    const Case cases[] = {
        {"a quantity on the discount line", "update jxc_thsp set th_sl=1 where g_sn='00000000'", "优惠商品不能退货！"},
        {"only the discount line left", "delete from jxc_thsp where g_sn<>'00000000'", "没有可保存的商品！"},
        {"goods lines below the discount",
         "update jxc_thsp set th_sl=1,th_zje=12.5 where g_sn='G2'; delete from jxc_thsp where g_sn='G1'",
         "退货金额不能小于0！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        receive(1000, kReceipt, kDifferenceDiscount);
        prepare(0);
        for (const QString& statement : QString::fromUtf8(c.change).split("; ")) execSQL(statement);
        const std::string before = purchaseReturnSnapshot();
        EXPECT_EQ(refusal([&] { post(ret(0, kReceipt, true)); }), c.message);
        EXPECT_EQ(purchaseReturnSnapshot(), before);
    }
}

// What writes the return's lines and its posting take its draft: a receipt comes only into a draft
// without lines, and a draft that lost its number (a data clearing) takes nothing and posts nothing.
TEST_F(ReturnPosting, LinesComeOnlyIntoAReturnThatHoldsItsNumberAndAReceiptOnlyIntoAnEmptyOne) {
    receive(700);
    line("G2", 12.5, 1);
    std::string before = purchaseReturnSnapshot();
    // The line written above already belongs to this return, and taking a receipt over would mix
    // the two.
    EXPECT_EQ(refusal([&] { prepare(0); }), "请先保存本次的退货单据！");
    EXPECT_EQ(purchaseReturnSnapshot(), before);

    // Removes the stored hold on the number while the draft object lives on, which is how a window
    // left open during a data clearing finds itself.
    execSQL("delete from jxc_draft");
    execSQL("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,a_name) values ('G1',90,1,90,1,'admin')");
    const QString lost = "单据号" + kReturn + "已经被其他单据使用，不能保存！请关闭窗口后重新开单。";
    before = purchaseReturnSnapshot();
    EXPECT_EQ(refusal([&] { addPickedToReturn(draft()); }), lost);
    EXPECT_EQ(refusal([&] { post(ret(0)); }), lost);
    // With lines still present, the take-over would be refused for those instead, and the lost
    // number would go untested.
    execSQL("delete from jxc_thsp");
    EXPECT_EQ(refusal([&] { prepare(0); }), lost);
    EXPECT_EQ(rowCount("jxc_thsp"), 0);
    EXPECT_EQ(rowCount("jxc_thd"), 0);

    // A draft that holds its number takes the picked goods under it.
    DocumentDraft fresh = test::draftNumbered("CT260520010002");
    // The picked goods are still there because the refused call above did not use them up, so they
    // need not be inserted again.
    addPickedToReturn(fresh);
    EXPECT_EQ(value("select gl_djh||'/'||g_sn||'/'||th_sl||'/'||a_name from jxc_thsp"), "CT260520010002/G1/1/admin");
    EXPECT_EQ(returnTotal(fresh), 90);
}

// ---- the input the window builds

namespace {

// What a purchase return window filled in correctly shows.
PurchaseReturnForm goodReturnForm() {
    PurchaseReturnForm f;
    f.header = {.lineCount = 1,
                .partnerName = "华强电子",
                .staffName = "张三",
                .staffSn = "U01",
                .warehouseName = "总仓",
                .warehouseSn = "CK01"};
    f.supplierSn = "100002";
    f.date = QDate(2026, 5, 20);
    f.received = 30;
    f.account = "现金";
    // The outer blanks and the quote show that the remark is trimmed and then passed through
    // filterText.
    f.remark = " it's back ";
    f.sourceReceipt = "CJ260519010001";
    f.wholeDocument = true;
    return f;
}

class PurchaseReturnInput : public test::DbTest {};

// The order of the checks matters as much as the checks: cases with two gaps expect the message
// for the earlier one, lines before supplier and supplier before staff. A supplier name of blanks
// counts as none.
TEST_F(PurchaseReturnInput, RefusesTheFirstMissingHeaderField) {
    test::expectRefusals(goodReturnForm(), [](const PurchaseReturnForm& f) { purchaseReturnInput(f); }, {
        {"no lines",
         [](PurchaseReturnForm& f) {
             f.header.lineCount = 0;
             f.header.partnerName.clear();
         },
         "没有可保存的商品！"},
        {"no supplier", [](PurchaseReturnForm& f) { f.header.partnerName = " "; }, "请选择供货商！"},
        {"no supplier before no staff",
         [](PurchaseReturnForm& f) {
             f.header.partnerName.clear();
             f.header.staffName.clear();
         },
         "请选择供货商！"},
        {"no staff code", [](PurchaseReturnForm& f) { f.header.staffSn.clear(); }, "请选择经办人！"},
        {"the new-staff entry", [](PurchaseReturnForm& f) { f.header.staffSn = "-1"; }, "请选择经办人！"},
        {"no warehouse", [](PurchaseReturnForm& f) { f.header.warehouseName.clear(); }, "请选择仓库！"},
    });
}

TEST_F(PurchaseReturnInput, BuildsTheReturnOfAGoodForm) {
    const PurchaseReturn r = purchaseReturnInput(goodReturnForm());
    EXPECT_EQ(r.supplierSn, "100002");
    EXPECT_EQ(r.warehouseSn, "CK01");
    EXPECT_EQ(r.staffSn, "U01");
    EXPECT_EQ(r.date, "2026-05-20");
    EXPECT_DOUBLE_EQ(r.received, 30);
    EXPECT_EQ(r.account, "现金");
    EXPECT_EQ(r.remark, filterText("it's back"));
    EXPECT_EQ(r.sourceReceipt, "CJ260519010001");
    EXPECT_TRUE(r.wholeDocument);
}

// Checks the conditions for taking a receipt over, in their order: no lines yet, then supplier,
// warehouse and staff. Several cases fail more than one condition, and the first in that order
// decides the message.
TEST(PurchaseReturnStart, AReceiptIsTakenOverOnlyByAnEmptyReturnWithSupplierWarehouseAndStaff) {
    struct Case {
        // The values are given by position: line count, supplier name, number of warehouses,
        // number of staff. The last two are counts of what can be chosen, so 0 is refused and 1 is
        // enough.
        ReturnOfReceiptStart start;
        const char* refusal;
    };
    const Case cases[] = {
        {{0, "华强电子", 2, 3}, ""},
        {{1, "华强电子", 2, 3}, "请先保存本次的退货单据！"},
        {{1, "", 0, 0}, "请先保存本次的退货单据！"},
        {{0, "  ", 2, 3}, "请选择供货商！"},
        {{0, "", 0, 0}, "请选择供货商！"},
        {{0, "华强电子", 0, 0}, "请选择仓库！"},
        {{0, "华强电子", 1, 0}, "请选择经办人！"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(test::refusalText([&] { checkReturnOfReceiptStart(c.start); }), QString::fromUtf8(c.refusal))
            << c.start.lineCount << " " << c.start.supplierName.toStdString() << " " << c.start.warehouseCount << " "
            << c.start.staffCount;
    // The supplier check can also be called by itself and must treat a name of blanks as the full
    // check does.
    EXPECT_EQ(test::refusalText([] { requireReturnSupplier(" "); }), "请选择供货商！");
    EXPECT_EQ(test::refusalText([] { requireReturnSupplier("华强电子"); }), "");
}

}  // namespace

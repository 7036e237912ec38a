/*
 * Checks how a sale is booked, saved as pending, audited, held and recalled, by comparing table
 * contents before and after each engine call. The SalePosting fixture prepares a small shop with
 * one draft; tests add lines to it, pass it with a header to postSale or savePendingSale, and then
 * read headers, ledger, stock, cash and customer balance. Tests with a table of cases call
 * TearDown and SetUp themselves, so that every case starts from the same opening figures. Refusals
 * and injected failures must leave the tables unchanged, and an audit must book what a direct sale
 * books. The SaleInput tests at the end cover the step before: turning a filled-in window into a
 * sale header.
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
#include "engine/sales/SalePosting.h"
#include "engine/sales/SaleQueries.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace jxc;

namespace {

// The first number drawn on the fixed day. Further drafts get XS260520010002 and so on, which
// several tests write out in full.
const QString kSaleNumber = "XS260520010001";

// Every table a sale, a pending save or an audit may touch.
const QStringList kSaleTables{"jxc_lsxsd",     "jxc_lsxssp",   "jxc_shdj", "jxc_shsp",  "jxc_xjyh",
                          "jxc_yhzh",      "jxc_khxx",     "jxc_khfk", "jxc_tempyyfx", "jxc_kcjs",
                          "jxc_goodslist", "jxc_tempspbd", "jxc_kcsp", "jxc_goods", "jxc_user",
                          "jxc_log",       "jxc_lsxssptemp"};

// Taken before and after a call that must change nothing. It is a std::string because gtest can
// print and compare that readably, unlike a QString.
std::string saleSnapshot(const QStringList& tables = kSaleTables) {
    return test::tableContents(tables).join('\n').toStdString();
}

// The tables without their counters, so that two ways of booking the same sale compare equal.
std::string bookedState() {
    QStringList out;
    // Left out are the pending tables, the log and the held lines. A pending save with its audit
    // leaves other rows there than a direct sale does, so they cannot compare equal.
    for (const char* t : {"jxc_lsxsd", "jxc_lsxssp", "jxc_xjyh", "jxc_yhzh", "jxc_khxx", "jxc_khfk",
                             "jxc_tempyyfx", "jxc_kcjs", "jxc_goodslist", "jxc_tempspbd", "jxc_kcsp", "jxc_goods",
                             "jxc_user"}) {
        // Rows are still read in id order, so the order of booking counts although the id itself
        // is not compared.
        const Rows rows = openSelect(QString("select * from ") + t + " order by id");
        // The table name heads its rows, so that a row booked into the wrong table cannot pass for
        // the right one.
        out << t;
        for (int r = 0; r < rows.count(); ++r) {
            QStringList cells;
            for (int c = 0; c < rows.columns().size(); ++c)
                if (rows.columns().at(c).toLower() != "id") cells << rows.text(r, c);
            out << cells.join('|');
        }
    }
    return out.join('\n').toStdString();
}

// The shop and the helpers that the tests share. The members are public because the cases of the
// refusal test are lambdas that receive the fixture by reference and call line() on it.
class SalePosting : public test::DbTest {
public:
    void SetUp() override {
        DbTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        // G1 has a purchase price of 30, a sale price of 50 and an average cost of 40. The three
        // differ so that an expected figure shows which one was used: profit is reckoned from 30,
        // stock value from 40.
        execSQL("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,color_name,g_jj,g_sj,g_kc,g_pjjj,g_cgpl,"
                "g_xspl,g_jy) values ('G1','金士顿内存','JSDNC','条','4G','绿',30,50,5,40,0,0,0)");
        // G2 deliberately gets no row in jxc_kcsp, so that its first sale has to create one.
        execSQL("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jj,g_sj,g_kc,g_pjjj,g_cgpl,g_xspl,g_jy) "
                "values ('G2','罗技鼠标','LJSB','只',12,20,0,0,0,0,0)");
        execSQL("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values ('G1','100001',5,40,0)");
        execSQL("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lwje,kh_default,kh_pl,kh_forbid) "
                "values ('100002','远航网吧','YHWB',0,0,0,0)");
        execSQL("insert into jxc_user (u_sn,u_name,u_jm,u_cgpl,u_xspl,u_cg,u_xs,u_kc) "
                "values ('100002','张三','ZS',0,0,1,1,1)");
        // An update, not an insert: the cash account is already in the database that DbTest
        // prepares. 5000 is also the default opening of expectInvariants().
        execSQL("update jxc_yhzh set yh_zje=5000 where yh_name='现金'");
        // The sale being entered: the first number of the day.
        draft = newDraft();
        // Later expectations spell out the number, so a draft that drew another one would make
        // them meaningless.
        ASSERT_EQ(draft.number(), kSaleNumber);
    }
    // The number is drawn when the draft is created, so the order in which a test creates its
    // drafts decides which number each one holds.
    static DocumentDraft newDraft() {
        return DocumentDraft::create(*docKindByPrefix("XS"), QDate(2026, 5, 20), login().operatorName);
    }
    // A line of the draft; another operator's line is written as their window would have.
    void line(const QString& goods, double price, double qty, double rate = 1, const QString& serials = QString(),
              const QString& who = "admin", DocumentDraft* into = nullptr) {
        // Without `into` the line goes to the fixture's draft. Tests with several drafts pass the
        // one they mean.
        DocumentDraft& d = into ? *into : draft;
        // DraftLine has no field for the operator, so another operator's line is written straight
        // into the table under the draft's number.
        if (who != login().operatorName) {
            // The amount after the rate goes into both amount columns: 50 x 0.8 x 2 gives 80.
            const double amount = price * rate * qty;
            execSQL(
                "insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_dzl,ls_sl,ls_zje,ls_zhje,a_name,g_xlh) "
                "values (?,?,?,?,?,?,?,?,?)",
                {d.number(), goods, price, rate, qty, amount, amount, who, serials});
            return;
        }
        DraftLine l;
        l.goodsSn = goods;
        l.price = price;
        l.rate = rate;
        l.quantity = qty;
        l.serials = serials;
        d.add(l);
    }
    // A line written under `number` by a window outside the drafts.
    void strayLine(const QString& goods, double price, double qty, const QString& number, const QString& who) {
        // Unlike line(), this writes past the draft even for admin, which is how a second window
        // of the same operator is imitated. The rate is fixed at 1.
        execSQL("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_dzl,ls_sl,ls_zje,ls_zhje,a_name) values (?,?,?,1,?,?,?,?)",
                {number, goods, price, qty, price * qty, price * qty, who});
    }
    // A header whose customer, warehouse, staff and account all exist, so a refusal can come only
    // from what a test changes. The reminder date is always given; whether it is stored depends on
    // the mode and the difference.
    SaleHeader sale(double received, const QString& mode = QString()) {
        SaleHeader s;
        s.customerSn = "100002";
        s.warehouseSn = "100001";
        s.staffSn = "100002";
        s.date = "2026-05-20";
        s.received = received;
        s.account = "现金";
        s.remark = "老客户";
        s.externalNumber = "YH-7";
        s.differenceMode = mode;
        s.reminderDate = "2026-06-01";
        return s;
    }
    QString value(const QString& sql, const SqlParams& p = {}) { return getFieldValue(sql, p); }
    // Replaced on each SetUp, so a case that restarts the fixture also gets a draft with no lines.
    DocumentDraft draft;
    QString header(const QString& col, const QString& number = kSaleNumber) {
        return value("select " + col + " from jxc_lsxsd where gl_djh=?", {number});
    }
    QString pending(const QString& col) { return value("select " + col + " from jxc_shdj where gl_djh=?", {kSaleNumber}); }
    QString stock(const QString& col, const QString& goods = "G1") {
        return value("select " + col + " from jxc_kcsp where g_sn=? and ck_sn='100001'", {goods});
    }
    QString goods(const QString& col, const QString& goods = "G1") {
        return value("select " + col + " from jxc_goods where g_sn=?", {goods});
    }
    QString customer(const QString& col) { return value("select " + col + " from jxc_khxx where kh_sn='100002'"); }
    QString cash() { return value("select yh_zje from jxc_yhzh where yh_name='现金'"); }
    QString day(const QString& col) { return value("select " + col + " from jxc_tempyyfx where yy_rq='2026-05-20'"); }
    // Month figures are kept per warehouse, hence the second condition; the day figures above have
    // none.
    QString month(const QString& col) {
        return value("select " + col + " from jxc_kcjs where js_rq='2026-05' and ck_sn='100001'");
    }
    QString lastLog() { return value("select log_note from jxc_log order by id desc limit 1"); }
    // Each goods' total equals the sum over its warehouses; each account equals opening + journal.
    void expectInvariants(double cashOpening = 5000) {
        // Goods without a stock row count as 0 through coalesce, so they must also show a total of
        // 0. The discount goods is left out because it is never stocked.
        const Rows g = openSelect("select g_sn,g_kc,(select coalesce(sum(kc_sl),0) from jxc_kcsp k where "
                                  "k.g_sn=jxc_goods.g_sn) as total from jxc_goods where g_sn<>'00000000'");
        for (int i = 0; i < g.count(); ++i)
            EXPECT_TRUE(moneyEqual(g.number(i, "g_kc"), g.number(i, "total"))) << g.text(i, "g_sn").toStdString();
        const double journal = toNumber(value("select sum(xj_je) from jxc_xjyh where xj_kmmc='现金'"));
        // After a sale with 90 received, for instance, the account must stand at 5090 and the
        // journal must sum to 90.
        EXPECT_TRUE(moneyEqual(toNumber(cash()), cashOpening + journal));
        // A discount line must not create a stock row for goods 00000000.
        EXPECT_EQ(rowCount("jxc_kcsp", "g_sn='00000000'"), 0);
    }
};

}  // namespace

// Receivable 100 (2 x 50 of a goods whose purchase price is 30, from a warehouse holding 5 at 40).
TEST_F(SalePosting, EachDifferenceModeBooksAsTheShopExpects) {
    // One way of settling the same sale, with the expected figures as text, since that is how they
    // are read back.
    struct Case {
        const char* mode;
        double received;
        const char* yfje;       // header receivable
        const char* sfje;       // header received
        const char* yhje;       // header discount
        const char* ckrq;       // reminder date
        const char* lwje;       // customer balance after
        int ledgerRows;
        const char* voucher;    // kf_fkje of the advance voucher, "" when none
        const char* dayAmount;  // yy_xsje and js_xsje
    };
    // With 90 received, "yh" lowers the receivable to 90 and writes off 10. "yfk" books the header
    // as fully received, with a voucher of -10 and a customer balance of 10, and "qk" leaves 10
    // owing. With 110 received, "qk" raises the receivable to 110, while the other modes leave the
    // customer at -10.
    const Case cases[] = {
        {"", 100, "100", "100", "0", "", "0", 1, "", "100"},
        {"yh", 100, "100", "100", "0", "", "0", 1, "", "100"},  // no difference: the mode does nothing
        {"qk", 90, "100", "90", "0", "2026-06-01", "10", 1, "", "100"},
        {"", 90, "100", "90", "0", "", "10", 1, "", "100"},
        {"yh", 90, "90", "90", "10", "", "0", 2, "", "90"},
        {"yfk", 90, "100", "100", "0", "", "10", 1, "-10", "100"},
        {"qk", 110, "110", "110", "0", "", "0", 1, "", "110"},  // the shop keeps the surplus
        {"yh", 110, "100", "110", "0", "", "-10", 1, "", "100"},  // the surplus is a deposit
        {"", 110, "100", "110", "0", "", "-10", 1, "", "100"},
        {"yfk", 110, "100", "110", "0", "", "-10", 1, "", "100"},  // no advance for a surplus
        {"qk", 0, "100", "0", "0", "2026-06-01", "100", 1, "", "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("mode '") + c.mode + "' received " + std::to_string(c.received));
        // gtest calls these once per test. Calling them here gives every case an untouched shop,
        // without which the balances and counters would add up from case to case.
        TearDown();
        SetUp();
        line("G1", 50, 2, 1, "SN-1 SN-2");
        const SaleResult res = postSale(draft, sale(c.received, c.mode), login());
        // The result reports the sum of the lines before any balancing, so it stays 100 even where
        // the header is booked at 90 or 110.
        EXPECT_EQ(res.receivable, 100);
        EXPECT_EQ(res.difference, saleDifference(100, c.received));
        // The discount line that "yh" adds is not counted.
        EXPECT_EQ(res.lineCount, 1);

        EXPECT_EQ(header("ls_yfje"), c.yfje);
        EXPECT_EQ(header("ls_sfje"), c.sfje);
        EXPECT_EQ(header("ls_yhje"), c.yhje);
        // The reminder date is stored only for "qk" with money still owing. The header passed in
        // always has one, so an empty value shows that it was dropped.
        EXPECT_EQ(header("ls_ckrq"), c.ckrq);
        EXPECT_EQ(header("kh_sn||'/'||ck_sn||'/'||u_sn||'/'||ls_xsrq||'/'||ls_note||'/'||a_name||'/'||gl_djh2"),
                  "100002/100001/100002/2026-05-20/老客户/admin/YH-7");
        // Both flags stay 0 in all the cases, also where the customer is left with a debt.
        EXPECT_EQ(header("ls_th||'/'||ls_qk"), "0/0");
        EXPECT_EQ(customer("kh_lwje"), c.lwje);
        EXPECT_EQ(customer("kh_pl"), "1");
        // Cash moves by what was really received. In the "yfk" case with 90 the account grows by
        // 90 although the header says 100.
        EXPECT_EQ(cash(), moneyText(5000 + c.received));
        // A journal row is expected even when nothing was received; its amount is then 0.
        EXPECT_EQ(value("select xj_je||'/'||xj_dlx||'/'||ghs_name||'/'||ghs_sn||'/'||ck_name||'/'||u_name||'/'||xj_kmmc "
                        "from jxc_xjyh where gl_djh=?",
                        {kSaleNumber}),
                  moneyText(c.received) + "/商品销售/远航网吧/100002/主仓库/张三/现金");
        EXPECT_EQ(rowCount("jxc_goodslist", "gl_djh=? and gl_flag='xs'", {kSaleNumber}), c.ledgerRows);
        // Tests for a non-empty string. Of the voucher's number only the first eight characters
        // are compared, the prefix and the date.
        if (*c.voucher) {
            EXPECT_EQ(value("select kf_fkfs||'/'||kf_fkje||'/'||kf_je||'/'||kf_note||'/'||gl_djh||'/'||kh_sn||'/'||"
                            "u_sn||'/'||kf_fkrq||'/'||substr(kf_sn,1,8) from jxc_khfk"),
                      QString("预存款支付/%1/0/%2从预付款中支付10/%2/100002/100002/2026-05-20/KF260520").arg(c.voucher, kSaleNumber));
        } else {
            EXPECT_EQ(rowCount("jxc_khfk"), 0);
        }
        if (c.ledgerRows == 2) {  // the discount line, in the lines and the ledger but not in stock
            // The discount of 10 is a line with price -10, quantity 0 and amount -10. The amount
            // is therefore not price times quantity, as it is on goods lines.
            EXPECT_EQ(value("select ls_dj||'/'||ls_sl||'/'||ls_zje||'/'||ls_dzl||'/'||ls_zhje||'/'||a_name "
                            "from jxc_lsxssp where g_sn='00000000'"),
                      "-10/0/-10/1/-10/admin");
            // The discount has no cost, so its whole amount counts as profit: 40 from the goods
            // less 10 leaves the day's 30.
            EXPECT_EQ(value("select gl_zje||'/'||gl_sl||'/'||gl_lr from jxc_goodslist where g_sn='00000000'"),
                      "-10/0/-10");
        }
        EXPECT_EQ(day("yy_xssl"), "2");
        // Cost of the goods sold is 2 x 30, from the purchase price and not from the stock cost of
        // 40.
        EXPECT_EQ(day("yy_xscb"), "60");
        EXPECT_EQ(day("yy_xsje"), c.dayAmount);
        EXPECT_EQ(day("yy_xslr"), moneyText(toNumber(c.dayAmount) - 60));
        // The month has no row before this sale, so its opening is taken from the stock: 5 pieces
        // worth 5 x 40 = 200.
        EXPECT_EQ(month("js_sl"), "3");     // opening 5 - 2
        EXPECT_EQ(month("js_zje"), "140");  // opening 200 - 2 x 30
        EXPECT_EQ(month("js_xssl"), "2");
        EXPECT_EQ(month("js_xsje"), c.dayAmount);
        EXPECT_EQ(month("js_xscb"), "60");
        EXPECT_EQ(month("js_xslr"), moneyText(toNumber(c.dayAmount) - 60));

        EXPECT_EQ(stock("kc_sl"), "3");
        EXPECT_EQ(stock("kc_xssl"), "2");
        EXPECT_EQ(stock("kc_cbj"), "40");  // a sale keeps the cost
        EXPECT_EQ(goods("g_kc"), "3");
        EXPECT_EQ(goods("g_xspl"), "1");
        EXPECT_EQ(goods("g_pjjj"), "40");

        const Rows led = openSelect("select * from jxc_goodslist where g_sn='G1'");
        // Read for G1 alone, because a "yh" shortage adds a second ledger row for the discount.
        ASSERT_EQ(led.count(), 1);
        EXPECT_EQ(led.text(0, "gl_kdrq"), "2026-05-20");
        EXPECT_EQ(led.text(0, "gl_dj"), "50");
        EXPECT_EQ(led.text(0, "gl_sl"), "2");
        EXPECT_EQ(led.text(0, "gl_zje"), "100");
        EXPECT_EQ(led.text(0, "gl_lr"), "40");  // 100 - 2 x 30
        EXPECT_EQ(led.text(0, "gl_sysl"), "2");
        EXPECT_EQ(led.text(0, "ghs_sn"), "100002");
        EXPECT_EQ(led.text(0, "ghs_name"), "远航网吧");
        EXPECT_EQ(led.text(0, "ck_name"), "主仓库");
        EXPECT_EQ(led.text(0, "u_name"), "张三");
        EXPECT_EQ(led.text(0, "g_xlh"), "SN-1 SN-2");
        EXPECT_EQ(value("select t_rq||'/'||t_xs||'/'||t_cg||'/'||a_name from jxc_tempspbd"), "2026-05-20/2/0/admin");
        // Still a single row in the case with a discount line, so that line adds none here.
        EXPECT_EQ(rowCount("jxc_tempspbd"), 1);
        EXPECT_EQ(value("select u_xspl from jxc_user where u_sn='100002'"), "1");
        // The log, too, counts the goods lines without the discount.
        EXPECT_EQ(lastLog(), "增加销售单" + kSaleNumber + "，共1种商品");
        expectInvariants();
    }
}

TEST_F(SalePosting, DifferencesAreRoundedToTheFen) {
    // Three lines of 33.33 received 99.99: no difference, nothing balanced.
    for (int i = 0; i < 3; ++i) line("G1", 33.33, 1);
    // The three amounts are added as doubles, so their sum may miss 99.99 by a tiny fraction.
    // Without rounding, "yh" would write a discount line for that remainder.
    SaleResult r = postSale(draft, sale(99.99, "yh"), login());
    EXPECT_EQ(r.difference, 0);
    EXPECT_EQ(rowCount("jxc_lsxssp", "g_sn='00000000'"), 0);
    EXPECT_EQ(header("ls_yhje"), "0");
    EXPECT_EQ(customer("kh_lwje"), "0");

    // 3 x 33.332 = 99.996 received 99.99: a difference of one fen, booked as one fen.
    TearDown();
    SetUp();
    line("G1", 33.332, 3);
    r = postSale(draft, sale(99.99, "qk"), login());
    // 99.996 - 99.99 is 0.006, which rounds up to 0.01. An exact comparison is right here because
    // the rounded value itself is expected.
    EXPECT_EQ(r.difference, 0.01);
    EXPECT_EQ(customer("kh_lwje"), "0.01");
    EXPECT_EQ(saleDifference(99.996, 99.99), 0.01);
    // 0.004 rounds down, so no difference remains to be settled.
    EXPECT_EQ(saleDifference(100.004, 100), 0);
}

TEST_F(SalePosting, NewStockRowsNegativeLinesAndRepeatedGoods) {
    line("G2", 20, 3);   // no stock row in the warehouse yet
    line("G1", 50, -1);  // a line with a negative quantity brings goods back
    line("G1", 50, 2);
    // The receivable is 60 - 50 + 100 = 110, so the sale is paid in full and no balancing disturbs
    // the figures.
    postSale(draft, sale(110), login());
    // Selling more than the warehouse holds is allowed. The new row starts at 0 and goes to -3.
    EXPECT_EQ(stock("kc_sl", "G2"), "-3");
    EXPECT_EQ(stock("kc_cbj", "G2"), "12");  // the goods' purchase price
    EXPECT_EQ(stock("kc_xssl", "G2"), "3");
    EXPECT_EQ(goods("g_kc", "G2"), "-3");
    EXPECT_EQ(stock("kc_sl"), "4");  // 5 + 1 - 2
    // The returned piece is taken off the sold quantity: -1 + 2.
    EXPECT_EQ(stock("kc_xssl"), "1");
    // This counter goes up once per line, the returning one included, not by quantity and not once
    // per goods.
    EXPECT_EQ(goods("g_xspl"), "2");
    EXPECT_EQ(rowCount("jxc_tempspbd"), 2);  // none for the negative line
    EXPECT_EQ(rowCount("jxc_goodslist"), 3);
    // 3 - 1 + 2, over both goods.
    EXPECT_EQ(day("yy_xssl"), "4");
    EXPECT_EQ(day("yy_xscb"), "66");  // 3 x 12 - 30 + 60
    // The log counts lines: three here, although there are just two different goods.
    EXPECT_EQ(lastLog(), "增加销售单" + kSaleNumber + "，共3种商品");
    expectInvariants();
}

TEST_F(SalePosting, DiscountRatesAreKeptOnTheLines) {
    line("G1", 50, 2, 0.8);  // 80
    const SaleResult r = postSale(draft, sale(80), login());
    EXPECT_EQ(r.receivable, 80);
    EXPECT_EQ(header("ls_yfje"), "80");
    // The rate is kept beside the amounts, which are both after the discount: 50 x 0.8 x 2 = 80.
    EXPECT_EQ(value("select ls_dzl||'/'||ls_zje||'/'||ls_zhje from jxc_lsxssp where g_sn='G1'"), "0.8/80/80");
    // The ledger keeps the undiscounted price of 50. The profit comes from the discounted amount:
    // 80 - 60 = 20.
    EXPECT_EQ(value("select gl_dj||'/'||gl_zje||'/'||gl_lr from jxc_goodslist"), "50/80/20");
}

TEST_F(SalePosting, SalesThatCannotBeBookedAreRefusedAndKeepTheDraft) {
    // `prepare` spoils one thing. It receives the fixture and the header as arguments because the
    // table's lambdas capture nothing.
    struct Case {
        const char* what;
        std::function<void(SalePosting&, SaleHeader&)> prepare;
        const char* message;
    };
    // Lines of another operator count as none. A number is taken if it stands in a posted sale, a
    // pending sale or the till's table, and the three give the same message. An existing account
    // or customer is looked up at the time of saving, not trusted from the header.
    const Case cases[] = {
        {"no lines", [](SalePosting&, SaleHeader&) {}, "单据中没有业务发生，不能保存！"},
        {"another operator's lines only", [](SalePosting& t, SaleHeader&) { t.line("G1", 50, 1, 1, "", "李四"); },
         "单据中没有业务发生，不能保存！"},
        {"customer gone",
         [](SalePosting& t, SaleHeader& s) {
             t.line("G1", 50, 1);
             s.customerSn = "100009";
         },
         "所选客户已不存在，请重新选择客户！"},
        {"warehouse gone",
         [](SalePosting& t, SaleHeader& s) {
             t.line("G1", 50, 1);
             s.warehouseSn = "100009";
         },
         "所选仓库已不存在，请重新选择仓库！"},
        {"staff gone",
         [](SalePosting& t, SaleHeader& s) {
             t.line("G1", 50, 1);
             s.staffSn = "100009";
         },
         "所选经办人已不存在，请重新选择经办人！"},
        {"goods gone",
         [](SalePosting& t, SaleHeader&) {
             t.line("G1", 50, 1);
             t.line("G9", 10, 1);
         },
         "商品G9已不存在，请删除该商品后再保存！"},
        {"account gone",
         [](SalePosting& t, SaleHeader& s) {
             t.line("G1", 50, 1);
             s.account = "招行帐号";
         },
         "所选收款账户已不存在，请重新选择收款账户！"},
        {"bad date",
         [](SalePosting& t, SaleHeader& s) {
             t.line("G1", 50, 1);
             s.date = "2026-02-30";
         },
         "单据日期不正确！"},
        {"number posted by another window",
         [](SalePosting& t, SaleHeader&) {
             t.line("G1", 50, 1);
             execSQL("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,ls_qk) values "
                     "(?,'100001','100001','2026-05-20',1,1,0)",
                     {kSaleNumber});
         },
         "单据号XS260520010001已经被其他单据使用，不能保存！请关闭窗口后重新开单。"},
        {"number saved pending",
         [](SalePosting& t, SaleHeader&) {
             t.line("G1", 50, 1);
             execSQL("insert into jxc_shdj (gl_djh,ghs_sn,ck_sn,sh_rq,sh_flag,sh_djzt) values "
                     "(?,'100001','100001','2026-05-20','xs',0)",
                     {kSaleNumber});
         },
         "单据号XS260520010001已经被其他单据使用，不能保存！请关闭窗口后重新开单。"},
        {"number drawn by the till",
         [](SalePosting& t, SaleHeader&) {
             t.line("G1", 50, 1);
             execSQL("insert into jxc_posxsd (gl_djh) values (?)", {kSaleNumber});
         },
         "单据号XS260520010001已经被其他单据使用，不能保存！请关闭窗口后重新开单。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        SaleHeader s = sale(50);
        c.prepare(*this, s);
        // Taken after `prepare`, since that writes rows itself.
        const std::string before = saleSnapshot();
        // Posting and pending save must refuse alike. The second attempt can use the same draft
        // because the first one has changed nothing.
        for (bool pendingSave : {false, true}) {
            EXPECT_EQ(test::refusalText(
                          [&] { pendingSave ? savePendingSale(draft, s, login()) : postSale(draft, s, login()); }),
                      c.message);
            EXPECT_EQ(saleSnapshot(), before);
        }
    }
}

TEST_F(SalePosting, OnlyTheOperatorsOwnLinesArePosted) {
    line("G1", 50, 2);
    line("G2", 20, 7, 1, "", "李四");  // another operator's window drew the same number
    // The draft's total leaves the other operator's 7 x 20 = 140 out, although those lines stand
    // under the same number.
    EXPECT_EQ(draft.totals().amount, 100);
    postSale(draft, sale(100), login());
    EXPECT_EQ(rowCount("jxc_goodslist"), 1);
    // No stock row for G2: the foreign line was not merely left off the header, it was not booked
    // either.
    EXPECT_EQ(rowCount("jxc_kcsp", "g_sn='G2'"), 0);
    EXPECT_EQ(header("ls_yfje"), "100");
    // The other window's draft leaves the posted number for the next one, where that window
    // takes it up when it finds its number taken.
    EXPECT_EQ(value("select gl_djh||'/'||g_sn||'/'||ls_sl from jxc_lsxssp where a_name='李四'"), "XS260520010002/G2/7");
    EXPECT_EQ(value("select group_concat(a_name) from jxc_lsxssp where gl_djh=?", {kSaleNumber}), "admin");
}

// A draft under a pending sale's number (a window that drew it too, or one whose program was
// killed) neither blocks the audit nor joins the sale: it moves to the next number.
TEST_F(SalePosting, DraftsUnderAPendingSalesNumberDoNotBlockItsAudit) {
    line("G1", 50, 2);
    // The pending save has already moved the draft's own line out of jxc_lsxssp, so the two lines
    // written next are the only ones there under this number.
    savePendingSale(draft, sale(100), login());
    strayLine("G2", 20, 7, kSaleNumber, "李四");
    strayLine("G2", 20, 1, kSaleNumber, "admin");  // the operator's own second window
    // The fields are number, received amount, remark, difference mode and reminder date.
    const SaleAudit audit{kSaleNumber, 100, "", "", ""};
    test::expectWholeOrNothing(kSaleTables, [&] { auditPendingSale(audit, login()); });
    EXPECT_EQ(header("ls_yfje"), "100");
    EXPECT_EQ(value("select group_concat(g_sn||'/'||ls_sl) from jxc_lsxssp where gl_djh=?", {kSaleNumber}), "G1/2");
    // Both lines move to the same next number and keep their operators; neither is deleted or
    // added to the sale.
    EXPECT_EQ(value("select group_concat(a_name||'/'||ls_sl) from jxc_lsxssp where gl_djh='XS260520010002'"),
              "李四/7,admin/1");
    EXPECT_EQ(rowCount("jxc_goodslist"), 1);
}

TEST_F(SalePosting, AFailureAtAnyStatementLeavesEveryTableAsItWas) {
    for (const char* mode : {"yfk", "yh", "qk"}) {
        SCOPED_TRACE(mode);
        TearDown();
        SetUp();
        line("G1", 50, 2);
        line("G2", 20, 4);
        // The lines come to 100 + 80 = 180 and 150 is received. The shortage of 30 makes each mode
        // do its extra work: the voucher, the discount line or the debt with its reminder.
        const int statements = test::expectWholeOrNothing(kSaleTables, [&] { postSale(draft, sale(150, mode), login()); });
        // The helper returns how many statements it went through. The lower bound guards against a
        // run that hardly touched the database and would pass for nothing.
        EXPECT_GT(statements, 10);
        // One header and one movement of stock: after the failed attempts the sale must have been
        // booked exactly once.
        EXPECT_EQ(rowCount("jxc_lsxsd"), 1);
        EXPECT_EQ(stock("kc_sl"), "3");
        expectInvariants();
    }
}

TEST_F(SalePosting, PendingSaveKeepsLinesWithSerialsAndBooksNothing) {
    line("G1", 50, 2, 0.9, "SN-1 SN-2");
    line("G2", 20, 4);
    // The saved receivable is 50 x 0.9 x 2 + 20 x 4 = 170, and the 60 received is merely noted:
    // the cash account stays at 5000 until the audit.
    const int statements = test::expectWholeOrNothing(kSaleTables, [&] { savePendingSale(draft, sale(60), login()); });
    EXPECT_GT(statements, 2);
    const Rows h = openSelect("select * from jxc_shdj");
    ASSERT_EQ(h.count(), 1);
    EXPECT_EQ(h.text(0, "gl_djh"), kSaleNumber);
    EXPECT_EQ(h.text(0, "ghs_sn"), "100002");
    EXPECT_EQ(h.text(0, "sh_yfje"), "170");
    EXPECT_EQ(h.text(0, "sh_sfje"), "60");
    EXPECT_EQ(h.text(0, "sh_yhje"), "0");
    EXPECT_EQ(h.text(0, "sh_djzt"), "0");
    EXPECT_EQ(h.text(0, "sh_flag"), "xs");
    EXPECT_EQ(h.text(0, "sh_kmmc"), "现金");
    EXPECT_EQ(h.text(0, "gl_djh2"), "YH-7");
    EXPECT_EQ(h.text(0, "sh_note"), "老客户");
    EXPECT_EQ(value("select sh_dj||'/'||sh_dzl||'/'||sh_sl||'/'||sh_zje||'/'||g_xlh from jxc_shsp where g_sn='G1'"),
              "50/0.9/2/90/SN-1 SN-2");
    EXPECT_EQ(rowCount("jxc_shsp"), 2);
    // The lines move to jxc_shsp instead of being copied, so the draft is empty afterwards.
    EXPECT_EQ(rowCount("jxc_lsxssp"), 0);
    // The staff's counter goes up at the pending save. The audit must not raise it again, because
    // bookedState() includes jxc_user and has to match a direct sale.
    EXPECT_EQ(value("select u_xspl from jxc_user where u_sn='100002'"), "1");
    EXPECT_EQ(lastLog(), "增加未审核销售单" + kSaleNumber + "，共2种商品");
    EXPECT_EQ(stock("kc_sl"), "5");
    EXPECT_EQ(cash(), "5000");
    EXPECT_EQ(rowCount("jxc_goodslist"), 0);
    EXPECT_EQ(rowCount("jxc_lsxsd"), 0);
}

// The pending list's two search boxes take what is typed literally: % and _ match only themselves.
TEST_F(SalePosting, ThePendingListSearchTakesWildcardsLiterally) {
    line("G1", 50, 2);
    savePendingSale(draft, sale(0), login());
    // The first box finds the customer by name or short code in either case, the second the number
    // or the remark, and both must match. "老_户" would find the remark 老客户 if _ stood for any
    // character, and the lone backslash must not upset the escaping of the pattern.
    const struct {
        const char* customer;
        const char* key;
        int found;
    } cases[] = {{"", "", 1},  {"yhwb", "", 1}, {"远航", "老客", 1}, {"", "xs2605", 1}, {"%", "", 0},
                 {"_", "", 0}, {"\\", "", 0},   {"", "%", 0},        {"", "_", 0},      {"", "老_户", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(pendingSales(c.customer, c.key).count(), c.found) << c.customer << " / " << c.key;
}

// A window that still shows the sale as pending cannot change a line of a sale audited meanwhile
// (by the other program); while pending, the receivable follows its lines.
TEST_F(SalePosting, OnlyAPendingSalesLinesChange) {
    line("G1", 50, 2);
    line("G2", 20, 4);
    savePendingSale(draft, sale(0), login());
    const qint64 id = value("select id from jxc_shsp where gl_djh=? and g_sn='G2'", {kSaleNumber}).toLongLong();
    // A copy of the line as a window would hold it while editing. It is used again further down,
    // when it has become out of date.
    DraftLine changed = editableSaleLine(SaleLinePlace::Pending, id, "admin");
    changed.quantity = 5;
    storeSaleLine(SaleLinePlace::Pending, id, "admin", changed);
    // 5 x 20 = 100 on the line. With G1's 100 the header's receivable rises from 180 to 200 in the
    // same step.
    EXPECT_EQ(value("select sh_sl||'/'||sh_zje from jxc_shsp where id=?", {id}), "5/100");
    EXPECT_EQ(pending("sh_yfje"), "200");

    auditPendingSale({kSaleNumber, 200, "", "", ""}, login());
    // Taken after the audit, since the audit itself changes most of these tables.
    const std::string audited = saleSnapshot();
    changed.quantity = 1;
    // The id still exists and the call is the same as the one that worked above. The refusal
    // depends on the sale's state alone.
    EXPECT_EQ(test::refusalText([&] { storeSaleLine(SaleLinePlace::Pending, id, "admin", changed); }),
              "单据" + kSaleNumber + "已经审核过，不能修改！");
    EXPECT_EQ(saleSnapshot(), audited);
}

// The audit books exactly what a direct sale of the same lines, amount and mode books: the
// advance voucher's sign and a new stock row's sold quantity included.
TEST_F(SalePosting, AnAuditBooksExactlyAsTheDirectSale) {
    struct Case {
        const char* mode;
        double received;
    };
    // The lines come to 200. The cases cover a shortage settled by voucher, two written off, a
    // surplus the shop keeps and a sale left wholly unpaid.
    for (const Case& c : {Case{"yfk", 90}, Case{"yh", 150}, Case{"yh", 190}, Case{"qk", 210}, Case{"qk", 0}}) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.received));
        TearDown();
        SetUp();
        line("G1", 50, 2, 1, "SN-1");
        line("G2", 20, 5);  // no stock row yet
        postSale(draft, sale(c.received, c.mode), login());
        const std::string direct = bookedState();

        TearDown();
        SetUp();
        line("G1", 50, 2, 1, "SN-1");
        line("G2", 20, 5);
        // Saved with nothing received, so a booking that took the amount from the pending header
        // instead of the audit would differ.
        savePendingSale(draft, sale(0), login());
        // Remark and reminder date repeat those of sale(), otherwise the two posted headers would
        // differ for a reason that is not being tested.
        const SaleAudit audit{kSaleNumber, c.received, "老客户", c.mode, "2026-06-01"};
        const int statements = test::expectWholeOrNothing(kSaleTables, [&] { auditPendingSale(audit, login()); });
        EXPECT_GT(statements, 10);
        // Compared without the id columns and across thirteen tables, so any figure that one way
        // books and the other does not shows up here.
        EXPECT_EQ(bookedState(), direct);
        EXPECT_EQ(lastLog(), "销售单" + kSaleNumber + "通过审核，共2种商品");
        EXPECT_EQ(pending("sh_djzt"), "1");
        expectInvariants();

        // Twice: refused, nothing posted again.
        const std::string after = saleSnapshot();
        // The first audit set sh_djzt to 1, and a second one must stop there: booking again would
        // double cash, stock and balances.
        EXPECT_EQ(test::refusalText([&] { auditPendingSale(audit, login()); }),
                  "单据" + kSaleNumber + "已经审核过，不能重复审核！");
        EXPECT_EQ(saleSnapshot(), after);
    }
}

TEST_F(SalePosting, TheAuditedPendingHeaderFollowsTheSale) {
    struct Case {
        const char* mode;
        double received;
        const char* amounts;  // sh_yfje/sh_sfje/sh_yhje after the audit
    };
    // The sale was saved at 100 with 30 received. For a debt the pending header keeps that 30,
    // while the posted sale shows the 80 given at the audit.
    const Case cases[] = {
        {"qk", 80, "100/30/0"},   // a debt: the stored amounts stay
        {"yh", 80, "80/80/20"},   // a discount lowers the receivable
        {"yh", 120, "100/120/0"}, // a deposit: the received amount
        {"qk", 120, "120/120/0"}, // a surplus the shop keeps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.received));
        TearDown();
        SetUp();
        line("G1", 50, 2);
        savePendingSale(draft, sale(30), login());
        auditPendingSale({kSaleNumber, c.received, "已核对", c.mode, "2026-06-01"}, login());
        EXPECT_EQ(pending("sh_yfje||'/'||sh_sfje||'/'||sh_yhje"), c.amounts);
        EXPECT_EQ(pending("sh_note"), "已核对");
        EXPECT_EQ(header("ls_sfje"), moneyText(c.received));
        // The operator and the external number come from the pending sale, the remark from the
        // audit.
        EXPECT_EQ(header("a_name||'/'||ls_note||'/'||gl_djh2"), "admin/已核对/YH-7");
    }
}

TEST_F(SalePosting, TheAuditKeepsThePendingSalesOperatorAndRefusesWhatItCannotPost) {
    line("G1", 50, 2);
    savePendingSale(draft, sale(100), login());
    // A copy of the login with another operator name, so the audit is done by somebody else than
    // the person who entered the sale.
    LoginState other = login();
    other.operatorName = "李四";
    auditPendingSale({kSaleNumber, 100, "", "", ""}, other);
    // Header, cash journal and the daily sales row all stay with the operator who saved the sale.
    EXPECT_EQ(header("a_name"), "admin");
    EXPECT_EQ(value("select a_name from jxc_xjyh"), "admin");
    EXPECT_EQ(value("select a_name from jxc_tempspbd"), "admin");

    DocumentDraft second = newDraft();
    line("G1", 50, 1, 1, "", "admin", &second);
    savePendingSale(second, sale(50), login());
    // Deleted after the pending save had accepted this staff member, so the audit has to check the
    // header again.
    execSQL("delete from jxc_user where u_sn='100002'");
    const std::string before = saleSnapshot();
    EXPECT_EQ(test::refusalText([&] { auditPendingSale({"XS260520010002", 50, "", "", ""}, login()); }),
              "所选经办人已不存在，请重新选择经办人！");
    EXPECT_EQ(test::refusalText([&] { auditPendingSale({"XS260520019999", 50, "", "", ""}, login()); }),
              "待审核单据XS260520019999已不存在！");
    // One comparison covers both refusals, since neither may leave a trace.
    EXPECT_EQ(saleSnapshot(), before);
}

TEST_F(SalePosting, HeldSalesBelongToTheirOperator) {
    line("G1", 50, 2);
    line("G2", 20, 1);
    // A held line of another operator that is there from the start; it must survive all the steps
    // below.
    execSQL("insert into jxc_lsxssptemp (g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,a_name,ls_flag) "
            "values ('G2',20,9,180,1,180,'李四','XS')");
    EXPECT_TRUE(anyHeldSale());
    // The first question covers all operators, the second one operator. The foreign line answers
    // yes to the first and no to the second.
    EXPECT_FALSE(hasHeldSale("admin"));
    // Returns the number of lines put aside. They leave the draft table and join the foreign line:
    // 2 + 1 = 3.
    EXPECT_EQ(holdSale(draft), 2);
    EXPECT_TRUE(hasHeldSale("admin"));
    EXPECT_EQ(rowCount("jxc_lsxssp"), 0);
    EXPECT_EQ(rowCount("jxc_lsxssptemp"), 3);

    // A second hold replaces only the operator's own held lines.
    DocumentDraft second = newDraft();
    line("G1", 50, 1, 1, "", "admin", &second);
    EXPECT_EQ(holdSale(second), 1);
    EXPECT_EQ(rowCount("jxc_lsxssptemp", "a_name='admin'"), 1);
    EXPECT_EQ(rowCount("jxc_lsxssptemp", "a_name='李四'"), 1);

    DocumentDraft third = newDraft();
    // Held lines carry no number of their own. On recall they take that of the draft they are
    // recalled into, here the third.
    EXPECT_EQ(recallHeldSale(third), 1);
    EXPECT_EQ(value("select gl_djh||'/'||g_sn||'/'||ls_sl||'/'||a_name from jxc_lsxssp"), "XS260520010003/G1/1/admin");
    EXPECT_EQ(rowCount("jxc_lsxssptemp"), 1);  // 李四's hold stays

    // Recalling emptied the operator's hold, so the sale is put aside again to give the discard
    // something to remove.
    holdSale(third);
    discardHeldSales("admin");
    EXPECT_EQ(rowCount("jxc_lsxssptemp"), 1);
    EXPECT_EQ(rowCount("jxc_lsxssptemp", "a_name='李四'"), 1);
}

// The till drew the same number and committed while this posting waited for the lock: the
// posting sees it inside its transaction and refuses, so no number is used twice.
TEST_F(SalePosting, ANumberTakenByTheOtherProgramWhileWaitingIsRefused) {
    line("G1", 50, 2);
    // Set by the other thread once it holds the write lock and has made its changes. It is atomic
    // because both threads touch it.
    std::atomic<bool> locked{false};
    std::thread other([&] {
        {
            // A Qt database connection may be used only in the thread that created it, so the
            // thread opens its own. The inner block ends the query and the connection object
            // before removeDatabase() is called, as Qt requires.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other_program");
            db.setDatabaseName(Db::databasePath());
            db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            // BEGIN IMMEDIATE takes SQLite's write lock at once and not at the first write, so the
            // posting is sure to meet it.
            EXPECT_TRUE(q.exec("BEGIN IMMEDIATE"));
            EXPECT_TRUE(q.exec("insert into jxc_posxsd (gl_djh) values ('" + kSaleNumber + "')"));
            EXPECT_TRUE(q.exec("update jxc_kcsp set kc_sl=kc_sl-1 where g_sn='G1'"));
            EXPECT_TRUE(q.exec("update jxc_goods set g_kc=g_kc-1 where g_sn='G1'"));
            locked = true;
            // The lock is held for a while with the number still uncommitted, which gives the
            // posting time to start and to wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_TRUE(q.exec("COMMIT"));
            db.close();
        }
        QSqlDatabase::removeDatabase("other_program");
    });
    // Waits at most 2000 x 5 ms = 10 s, so a thread that fails before setting the flag cannot hang
    // the test.
    for (int i = 0; i < 2000 && !locked; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // A check made before the lock was obtained could not see the other program's uncommitted
    // number. The refusal therefore has to come from a check made inside the transaction.
    EXPECT_EQ(test::refusalText([&] { postSale(draft, sale(100), login()); }),
              "单据号XS260520010001已经被其他单据使用，不能保存！请关闭窗口后重新开单。");
    // Joined before the tables are read; a thread object destroyed while still joinable would end
    // the program.
    other.join();
    EXPECT_EQ(rowCount("jxc_lsxsd"), 0);
    EXPECT_EQ(rowCount("jxc_lsxssp"), 1);  // the draft stays under its number
    // 5 - 1: the other program's own sale stands, and nothing was taken off for the refused one.
    EXPECT_EQ(stock("kc_sl"), "4");

    // The next number goes through, and a sale that meets the lock waits and loses no update.
    DocumentDraft next = newDraft();
    ASSERT_EQ(next.number(), "XS260520010002");
    // Removes the refused draft with its line, so that only the new draft has lines of this
    // operator.
    draft.discard();
    line("G1", 50, 2, 1, QString(), "admin", &next);
    postSale(next, sale(100), login());
    // 4 - 2 = 2. Had the posting worked from the stock read before the wait, it would have stored
    // 3.
    EXPECT_EQ(stock("kc_sl"), "2");
    EXPECT_EQ(goods("g_kc"), "2");
}

// ---- the input the window builds

namespace {

// What a sales window filled in correctly shows.
SaleForm goodSaleForm() {
    // The starting point for the input tests: everything is filled in, and a case spoils one or
    // two fields. The blanks, the apostrophe and the percent sign are there to show what happens
    // to typed text.
    SaleForm f;
    f.header = {.lineCount = 2,
                .partnerName = "李四",
                .staffName = "张三",
                .staffSn = "U01",
                .warehouseName = "总仓",
                .warehouseSn = "CK01"};
    f.customerSn = "200003";
    f.date = QDate(2026, 5, 20);
    f.received = 120.5;
    f.account = "现金";
    f.remark = "  it's 50%  ";
    f.externalNumber = " A-7 ";
    f.differenceMode = kSaleDebt;
    f.reminderDate = "2026-06-01";
    return f;
}

class SaleInput : public test::DbTest {};

TEST_F(SaleInput, RefusesTheFirstMissingHeaderField) {
    // Each row has a name, a change to the good form and the message expected. Rows with two
    // fields missing fix the order of the checks: lines, customer, staff, warehouse. Staff needs
    // both a text and a code, and the code "-1" belongs to the list entry for adding staff, so it
    // counts as no choice. A customer of blanks counts as empty.
    test::expectRefusals(goodSaleForm(), [](const SaleForm& f) { saleInput(f); }, {
        {"no lines", [](SaleForm& f) { f.header.lineCount = 0; }, "单据中没有业务发生，不能保存！"},
        {"no lines before no customer",
         [](SaleForm& f) {
             f.header.lineCount = 0;
             f.header.partnerName.clear();
         },
         "单据中没有业务发生，不能保存！"},
        {"no customer", [](SaleForm& f) { f.header.partnerName.clear(); }, "请选择客户！"},
        {"blank customer", [](SaleForm& f) { f.header.partnerName = "   "; }, "请选择客户！"},
        {"no customer before no staff",
         [](SaleForm& f) {
             f.header.partnerName.clear();
             f.header.staffSn.clear();
         },
         "请选择客户！"},
        {"no staff text", [](SaleForm& f) { f.header.staffName.clear(); }, "请选择经办人！"},
        {"no staff code", [](SaleForm& f) { f.header.staffSn.clear(); }, "请选择经办人！"},
        {"the new-staff entry", [](SaleForm& f) { f.header.staffSn = "-1"; }, "请选择经办人！"},
        {"no staff before no warehouse",
         [](SaleForm& f) {
             f.header.staffSn.clear();
             f.header.warehouseName.clear();
         },
         "请选择经办人！"},
        {"no warehouse", [](SaleForm& f) { f.header.warehouseName.clear(); }, "请选择仓库！"},
    });
}

TEST_F(SaleInput, BuildsTheSaleOfAGoodForm) {
    // The codes are passed on as the form gives them; whether they still exist is checked when the
    // sale is saved.
    const SaleHeader r = saleInput(goodSaleForm());
    EXPECT_EQ(r.customerSn, "200003");
    EXPECT_EQ(r.warehouseSn, "CK01");
    EXPECT_EQ(r.staffSn, "U01");
    EXPECT_EQ(r.date, "2026-05-20");
    EXPECT_DOUBLE_EQ(r.received, 120.5);
    EXPECT_EQ(r.account, "现金");
    // The result equals the filtered text without the outer blanks, so they are cut off. The same
    // holds for the external number below.
    EXPECT_EQ(r.remark, filterText("it's 50%"));
    EXPECT_NE(r.remark, "it's 50%");  // punctuation is filtered, not stored as typed
    EXPECT_EQ(r.externalNumber, filterText("A-7"));
    EXPECT_EQ(r.differenceMode, kSaleDebt);
    EXPECT_EQ(r.reminderDate, "2026-06-01");
}

}  // namespace

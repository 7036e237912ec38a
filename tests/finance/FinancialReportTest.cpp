/*
 * Checks the income statement, balance sheet, partner lists and chart figures against a small set
 * of books whose results can be worked out by hand. The fixture writes rows straight into the
 * tables before each test, and a test adds what its own case needs, calls a report function and
 * compares rows by code or caption. Because the seeded rows are shared, changing one amount there
 * shifts the expected totals in several tests at once. Most figures come in pairs, one for a
 * chosen period and one for all time, and the April rows are what makes the two differ.
 */
#include "FinanceFixture.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "engine/finance/CashPosting.h"
#include "engine/finance/FinancialReport.h"

#include <algorithm>

using namespace jxc;
using namespace jxc::finance;

namespace {

const QDate kMay1(2026, 5, 1), kMay31(2026, 5, 31);

class FinancialReport : public test::FinanceTest {
public:
    void SetUp() override {
        // The base set-up has to be called explicitly since this override replaces it, and it
        // comes first because the rows below refer to the shop's staff and goods.
        FinanceTest::SetUp();
        // Sales: one of April, one of May with 200 owed, a till sale with its own till header.
        sale("XS260410010001", "2026-04-10", 1000, 1000);
        // The one seeded sale with due and paid apart. Its open 200 feeds both the receivables of
        // the balance sheet and the owing filter of the partner documents.
        sale("XS260505010001", "2026-05-05", 600, 400);
        sale("XS260506010001", "2026-05-06", 300, 300);
        execSQL(
            "insert into jxc_posxsd (gl_djh,pos_xsrq,kh_sn,pos_yfje,pos_sfje) values "
            "('XS260506010001','2026-05-06 09:00:00','100002',300,300)");
        // A customer return and a till return (with its till header), stored negative.
        ret("XT260507010001", "2026-05-07", -100);
        ret("XT260507010002", "2026-05-07", -50);
        execSQL(
            "insert into jxc_posthd (gl_djh,pos_xsrq,kh_sn,pos_yfje,pos_sfje) values "
            "('XT260507010002','2026-05-07 11:00:00','100002',-50,-50)");
        // A repair order: its parts are sales rows of the ledger, its total is revenue.
        execSQL(
            "insert into jxc_wxd (gl_djh,kh_sn,ck_sn,wx_xsrq,wx_pjfy,wx_wxfy,wx_hjfy,wx_note,u_sn,a_name) "
            "values ('WX260508010001','100002','100002','2026-05-08',50,30,80,'',?,'admin')",
            {shop.staff});
        // The last two arguments are amount and profit, so the cost of a row is their difference:
        // here 1000 - 300 = 700.
        ledger("xs", "2026-04-10", 1000, 300);
        ledger("xs", "2026-05-05", 600, 200);
        ledger("xs", "2026-05-06", 300, 100);
        ledger("xs", "2026-05-08", 50, 10);
        // Both figures are negative, so the return takes -150 - (-40) = -110 off the cost of
        // sales.
        ledger("xt", "2026-05-07", -150, -40);
        addType("利息", 1);
        addType("房租", 0);
        entry("2026-04-01", "利息", 10, "收入");
        entry("2026-05-02", "房租", -500, "费用");
        // This type gets no addType call here, unlike the two above, so its statement row has to
        // come from the entry itself.
        entry("2026-05-03", "商品报损支出", -20, "费用");
    }
    void sale(const QString& n, const QString& day, double due, double paid) {
        execSQL(
            "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,ls_note,a_name) "
            "values (?,'100002','100001',?,?,?,?,'','admin')",
            {n, day, due, paid, shop.staff});
    }
    // The caller passes a negative amount. It is stored as both due and paid, so a return counts
    // as settled.
    void ret(const QString& n, const QString& day, double amount) {
        execSQL(
            "insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,th_xsrq,th_yfje,th_sfje,u_sn,th_note,a_name) "
            "values (?,'100002','100001',?,?,?,?,'','admin')",
            {n, day, amount, amount, shop.staff});
    }
    void ledger(const QString& flag, const QString& day, double amount, double profit) {
        execSQL("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_zje,gl_lr) values (?,'',?,?,?,?)",
                {flag, day, shop.goodsMemory, amount, profit});
    }
    // Income is passed positive and expenses negative. The statement shows expenses with the sign
    // turned, so -500 of rent reads as 500.
    void entry(const QString& day, const QString& type, double amount, const QString& side) {
        execSQL("insert into jxc_yyfy (fy_rq,fy_lx,fy_je,u_sn,fy_note,a_name,fy_sc) values (?,?,?,?,'','admin',?)",
                {day, type, amount, shop.staff, side});
    }
    // A journal row moves its account's balance, as a posting does.
    void journal(const QString& day, const QString& kind, double amount, const QString& account = "现金") {
        execSQL("insert into jxc_xjyh (xj_rq,gl_djh,xj_dlx,xj_je,xj_kmmc,a_name) values (?,'',?,?,?,'admin')",
                {day, kind, amount, account});
        // The balance sheet for a past day must agree with the current balance and the rows dated
        // later, so row and balance have to move together. For a name that is not in the account
        // table this update changes nothing and just the journal row remains.
        execSQL("update jxc_yhzh set yh_zje=yh_zje+? where yh_name=?", {amount, account});
    }
    // The pointer refers into the statement passed in and is null if the code is absent. A
    // temporary statement may be passed only if the result is used within the same expression.
    static const StatementRow* row(const Statement& s, const QString& code) {
        for (const StatementRow& r : s)
            if (r.code == code) return &r;
        return nullptr;
    }
    // The caption must match exactly, including the leading spaces that indent sub-rows. If two
    // rows share a caption, the first one is returned.
    static const StatementRow* named(const Statement& s, const QString& caption) {
        for (const StatementRow& r : s)
            if (r.caption == caption) return &r;
        return nullptr;
    }
    // The codes as the grid lists them: in text order.
    static QStringList listedCaptions(const Statement& s) {
        Statement sorted = s;
        // In text order a code comes directly before its own extensions, so "102" is followed by
        // "10201" and then by "200". That is what places sub-rows beneath their parent.
        std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.code < b.code; });
        QStringList out;
        for (const StatementRow& r : sorted) out << r.caption;
        return out;
    }
};

TEST_F(FinancialReport, IncomeStatementCountsEverySaleReturnAndRepairOnceBesideAllTime) {
    const Statement s = incomeStatement(kMay1, kMay31);
    struct Expected {
        QString code, caption;
        double period, all;
    };
    // Revenue: sales 1000+600+300, returns -100-50, repair 80; the till's own headers not again.
    // Cost: the ledger's sales rows less their profit, returns negative.
    const QList<Expected> expected{
        {"100", "[收入类]", 830, 1840},  {"101", "  销售收入", 830, 1830}, {"102", "  其他收入", 0, 10},
        {"10201", "    利息", 0, 10},    {"200", "[支出类]", 1050, 1750},  {"201", "  销售成本", 530, 1230},
        {"202", "  其他费用", 520, 520}, {"300", "[总利润]", -220, 90},
    };
    // May cost is 400 + 200 + 40 - 110 = 530, and April's 700 brings it to 1230 for all time.
    // Profit is then 830 - 1050 = -220 for May and 1840 - 1750 = 90 overall.
    for (const Expected& e : expected) {
        const StatementRow* r = row(s, e.code);
        ASSERT_NE(r, nullptr) << e.code.toStdString();
        EXPECT_EQ(r->caption, e.caption) << e.code.toStdString();
        EXPECT_NEAR(r->period, e.period, 0.0001) << e.code.toStdString();
        EXPECT_NEAR(r->amount, e.all, 0.0001) << e.code.toStdString();
    }
    // Expense sub-rows: stock postings' entries count by their own type name.
    const StatementRow* rent = named(s, "    房租");
    const StatementRow* loss = named(s, "    商品报损支出");
    ASSERT_TRUE(rent && loss);
    EXPECT_DOUBLE_EQ(rent->period, 500);
    EXPECT_DOUBLE_EQ(loss->amount, 20);
    // A sub-row code is the parent's three digits plus two more. Which number each expense type
    // receives is left open, so the rows are found by caption.
    EXPECT_TRUE(rent->code.startsWith("202") && rent->code.size() == 5);
    EXPECT_EQ(listedCaptions(s).first(), "[收入类]");
    EXPECT_EQ(listedCaptions(s).last(), "[总利润]");
}

TEST_F(FinancialReport, AnEmptyPeriodShowsZerosBesideTheCumulativeFigures) {
    // This month lies before every seeded row, so each period figure must be 0 while the all-time
    // column keeps its values.
    const Statement s = incomeStatement(QDate(2025, 1, 1), QDate(2025, 1, 31));
    for (const StatementRow& r : s) EXPECT_DOUBLE_EQ(r.period, 0) << r.code.toStdString();
    EXPECT_DOUBLE_EQ(row(s, "300")->amount, 90);
    const Rows shown = statementRows(s);
    EXPECT_EQ(shown.count(), s.size());
    EXPECT_EQ(shown.text(0, "g_sn"), "100");
    EXPECT_EQ(shown.text(0, "ts_note"), "[收入类]");
    // The displayed amount is the all-time figure, as 1840 here shows although the period is
    // empty.
    EXPECT_EQ(shown.text(0, "ts_zje"), "1840");
}

TEST_F(FinancialReport, PeriodFiguresFindTheirTypeRowByTypeAndSideNotByCaption) {
    // An income and an expense type of one name: each row takes only its own side's entries.
    addType("利息", 0);
    entry("2026-05-09", "利息", 7, "收入");
    entry("2026-05-09", "利息", -3, "费用");
    const Statement s = incomeStatement(kMay1, kMay31);
    const StatementRow* in = nullptr;
    const StatementRow* out = nullptr;
    // The lookup by caption would stop at the first of the two equal names, so the loop tells them
    // apart by the parent's code.
    for (const StatementRow& r : s) {
        if (r.caption != "    利息") continue;
        (r.code.startsWith("102") ? in : out) = &r;
    }
    ASSERT_TRUE(in && out);
    EXPECT_DOUBLE_EQ(in->period, 7);
    // The 10 of April plus the 7 added here; the expense of 3 must not reduce it.
    EXPECT_DOUBLE_EQ(in->amount, 17);
    EXPECT_DOUBLE_EQ(out->period, 3);
    EXPECT_DOUBLE_EQ(row(s, "102")->period, 7);
    // The seeded 500 + 20 plus the new 3.
    EXPECT_DOUBLE_EQ(row(s, "202")->period, 523);
}

TEST_F(FinancialReport, SubRowsSortUnderTheirRowPastTheNinthType) {
    // Eleven new names and the seeded interest type make twelve sub-rows. With unpadded numbers
    // "10210" would sort before "1022", so this fails if the suffix loses its fixed width.
    for (int i = 1; i <= 11; ++i) entry("2026-05-10", QString("收入%1").arg(i, 2, 10, QChar('0')), i, "收入");
    const QStringList shown = listedCaptions(incomeStatement(kMay1, kMay31));
    const int other = int(shown.indexOf("  其他收入"));
    EXPECT_EQ(shown.mid(other + 1, 13).count(), 13);
    for (int i = 1; i <= 12; ++i) EXPECT_TRUE(shown.at(other + i).startsWith("    ")) << i;
    EXPECT_EQ(shown.at(other + 13), "[支出类]");
}

TEST_F(FinancialReport, DetailOfARowListsTheDocumentsOrEntriesBehindIt) {
    const Statement s = incomeStatement(kMay1, kMay31);
    const auto sales = incomeStatementDetail(*row(s, "101"), kMay1, kMay31);
    ASSERT_TRUE(sales);
    EXPECT_EQ(sales->count(), 5);  // 2 sales, 2 returns, the repair; the till headers not again
    // The newest document comes first, which is the repair of 8 May.
    EXPECT_EQ(sales->text(0, "rq"), "2026-05-08");
    // The listed amounts must add up to the period figure of the row they explain: 600 + 300 - 100
    // - 50 + 80 = 830.
    double sum = 0;
    for (int i = 0; i < sales->count(); ++i) sum += sales->number(i, "je");
    EXPECT_DOUBLE_EQ(sum, 830);
    const auto expenses = incomeStatementDetail(*row(s, "202"), kMay1, kMay31);
    ASSERT_TRUE(expenses);
    // A parent row lists the entries of all its types, here the rent and the stock loss.
    EXPECT_EQ(expenses->count(), 2);
    const auto rent = incomeStatementDetail(*named(s, "    房租"), kMay1, kMay31);
    ASSERT_TRUE(rent);
    ASSERT_EQ(rent->count(), 1);
    EXPECT_EQ(rent->text(0, "u_name"), "张三");
    // The profit row is a calculated total, so there is no detail to return.
    EXPECT_FALSE(incomeStatementDetail(*row(s, "300"), kMay1, kMay31));
}

TEST_F(FinancialReport, BalanceSheetTakesEveryJournalKindOnceFromTheOpeningAmounts) {
    // These thirteen amounts add up to 240. A kind that is left out or counted twice moves the
    // cash row away from 1240.
    const QList<QPair<QString, double>> kinds{
        {"采购进货", -300},    {"采购退货", 40},     {"商品销售", 1000},     {"顾客退货", -100}, {"前台销售", 300},
        {"前台退货", -50},     {"付款单付款", -200}, {"收款单收款", 150},    {"费用付款", -500}, {"收入收款", 10},
        {"现金银行付款", -30}, {"现金银行收款", 20}, {"现金银行转账", -100},
    };
    for (const auto& [kind, amount] : kinds) journal("2026-05-10", kind, amount);
    // The other half of the transfer: cash loses 100 and the bank gains it, so the total assets
    // stay the same.
    journal("2026-05-10", "现金银行转账", 100, shop.bankAccount);
    // This raises the current balance to 2239, yet the sheet for 31 May must still show 1240.
    journal("2026-06-02", "商品销售", 999);  // after the day
    // Two pieces at 150 give the stock value of 300.
    test::putStockRow(shop.goodsMemory, shop.mainWarehouse, 2, 150);
    execSQL(
        "insert into jxc_zcmx (zc_rq,zc_je,zc_lx) values ('2026-01-01',5000,'期初资产'),"
        "('2026-06-01',100,'资产增加')");
    // An opening receivable is stored negative. Its 300 and the 200 still owed on the May sale
    // make the 500 of row 105.
    execSQL(
        "insert into jxc_khfk (kf_sn,kf_fkrq,kf_fkfs,kf_fkje,kf_je,kh_sn) values "
        "('KF1','2026-03-01','期初应收',-300,0,'100002')");
    execSQL(
        "insert into jxc_jhd (j_sn,ghs_sn,ck_sn,u_sn,j_jhrq,j_yfje,j_sfje,a_name) values "
        "('CJ1','100002','100001',?,'2026-05-03',800,500,'admin')",
        {shop.staff});
    // The purchase above leaves 800 - 500 = 300 unpaid, and this prepayment of 50 lowers the
    // payable to 250.
    execSQL(
        "insert into jxc_ghsfk (gf_sn,gf_fkrq,gf_fkfs,gf_fkje,gf_je,ghs_sn) values "
        "('GF1','2026-05-04','预付款',50,50,'100002')");
    const Statement s = balanceSheet(kMay31);
    // Cash: 1000 opening and 240 of journal; 工行帐号 500 and 100; 建行帐号 has no journal row.
    const QList<QPair<QString, double>> expected{
        {"100", 300 + 5000 + 1240 + 600 + 500},
        {"101", 300},
        {"102", 5000},
        {"103", 1240},
        {"104", 600},
        {"105", 500},
        {"200", 250},
        {"201", 250},
    };
    for (const auto& [code, amount] : expected) {
        ASSERT_NE(row(s, code), nullptr) << code.toStdString();
        EXPECT_NEAR(row(s, code)->amount, amount, 0.0001) << code.toStdString();
    }
    EXPECT_EQ(row(s, "103")->caption, "  现金");
    const StatementRow* bank = named(s, "    " + shop.bankAccount);
    ASSERT_NE(bank, nullptr);
    EXPECT_DOUBLE_EQ(bank->amount, 600);
    const StatementRow* idle = named(s, "    建行帐号");
    ASSERT_NE(idle, nullptr);
    EXPECT_DOUBLE_EQ(idle->amount, 0);
    // Before any journal row: the opening amounts.
    const Statement before = balanceSheet(QDate(2026, 1, 2));
    EXPECT_DOUBLE_EQ(row(before, "103")->amount, 1000);
    EXPECT_DOUBLE_EQ(row(before, "104")->amount, 500);
    // After the last row: the balances the account list shows.
    EXPECT_DOUBLE_EQ(row(balanceSheet(QDate(2026, 7, 1)), "103")->amount, balance("现金"));
    // The stock value is today's whatever the day.
    EXPECT_DOUBLE_EQ(row(balanceSheet(QDate(2020, 1, 1)), "101")->amount, 300);
}

// The till's cash account with 5000 opening, 3420 paid out through the postings: 1580, as its
// account shows, and every account in the list and the total with it.
TEST_F(FinancialReport, BalanceSheetShowsEveryAccountAtItsBalanceAfterPostings) {
    // The opening amount is set without a journal row, so it also applies to days before the
    // postings.
    execSQL("update jxc_yhzh set yh_zje=5000 where yh_name='现金'");
    execSQL("update jxc_yhzh set yh_zje=4000 where yh_name='建行帐号'");
    // The postings take their date from this clock, which is why the sheet for 9 May must not yet
    // contain them.
    Clock::setFixed(QDateTime(QDate(2026, 5, 10), QTime(9, 0)));
    postWithdrawal({"现金", 3000, shop.staff, "房租"}, login());
    postWithdrawal({"现金", 420, shop.staff, ""}, login());
    Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30)));
    ASSERT_DOUBLE_EQ(balance("现金"), 1580);
    const Statement s = balanceSheet(QDate(2026, 5, 20));
    EXPECT_DOUBLE_EQ(row(s, "103")->amount, 1580);
    EXPECT_DOUBLE_EQ(named(s, "    工行帐号")->amount, 500);
    EXPECT_DOUBLE_EQ(named(s, "    建行帐号")->amount, 4000);
    EXPECT_DOUBLE_EQ(row(s, "104")->amount, 4500);
    double parts = 0;
    // The bank sub-rows are left out because row 104 already includes them.
    for (const char* code : {"101", "102", "103", "104", "105"}) parts += row(s, code)->amount;
    EXPECT_NEAR(row(s, "100")->amount, parts, 0.0001);
    // The day before the postings: the opening amounts, and the total 3420 higher.
    const Statement before = balanceSheet(QDate(2026, 5, 9));
    EXPECT_DOUBLE_EQ(row(before, "103")->amount, 5000);
    EXPECT_NEAR(row(before, "100")->amount - row(s, "100")->amount, 3420, 0.0001);
}

// A journal name that is not an account (written by no posting) still counts its rows up to the day.
TEST_F(FinancialReport, TheTenthBankAccountSortsAboveTheReceivables) {
    // The amounts 1 to 10 add up to 55, which joins the 500 of the real bank account. The 1000
    // dated June stays out.
    for (int i = 1; i <= 10; ++i) journal("2026-05-10", "现金银行收款", i, QString("银行%1").arg(i));
    journal("2026-06-10", "现金银行收款", 1000, "银行1");  // after the day
    const QStringList shown = listedCaptions(balanceSheet(kMay31));
    const int banks = int(shown.indexOf("  全部银行合计"));
    EXPECT_EQ(shown.mid(banks + 1, 2), QStringList({"    工行帐号", "    建行帐号"}));
    for (int i = 3; i <= 12; ++i) EXPECT_TRUE(shown.at(banks + i).startsWith("    银行")) << i;
    EXPECT_EQ(shown.at(banks + 13), "  应收款合计");
    EXPECT_DOUBLE_EQ(row(balanceSheet(kMay31), "104")->amount, 500 + 55);
}

TEST_F(FinancialReport, PartnersAreListedOnceWithWhatTheyOweOrAreOwed) {
    // Without a where clause this sets every supplier, and the next statement every customer. The
    // customer inserted afterwards keeps its balance of 0.
    execSQL("update jxc_ghsxx set ghs_lwje=150");
    execSQL("update jxc_khxx set kh_lwje=-20");
    execSQL("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lwje) values ('100003','星光公司','xggs',0)");
    const Rows all = partnerBalances("");
    ASSERT_EQ(all.count(), 5);  // the seeded customer and supplier 100001 too
    // The search also matches the short letter code of a name. The sign of the balance picks the
    // column: -20 appears as 20 in yfje, while the supplier's 150 appears in ysje.
    const Rows customer = partnerBalances("yh");
    ASSERT_EQ(customer.count(), 1);
    EXPECT_EQ(customer.text(0, "dwname"), "远航网吧");
    EXPECT_EQ(customer.text(0, "ysje"), "0");
    EXPECT_EQ(customer.text(0, "yfje"), "20");
    EXPECT_EQ(customer.text(0, "dwlx"), "客户");
    const Rows supplier = partnerBalances("华强");
    ASSERT_EQ(supplier.count(), 1);
    EXPECT_EQ(supplier.text(0, "ysje"), "150");
    EXPECT_EQ(supplier.text(0, "yfje"), "0");
    EXPECT_EQ(partnerBalances("1000").count(), 5);
    EXPECT_EQ(partnerBalances("网吧").count(), 0);  // names match from their beginning only
    // Wildcards and quotes are taken as plain text; a percent sign acting as a wildcard would
    // return all five partners.
    EXPECT_EQ(partnerBalances("%").count(), 0);
    EXPECT_EQ(partnerBalances("'").count(), 0);
}

TEST_F(FinancialReport, APartnersDocumentsFilterOnWhatIsOwed) {
    execSQL(
        "insert into jxc_khfk (kf_sn,kf_fkrq,kf_fkfs,kf_fkje,kf_je,kh_sn,u_sn) values "
        "('KF260511010001','2026-05-11','现金',60,60,'100002',?)",
        {shop.staff});
    const Rows all = partnerDocuments(PartnerSide::Customer, shop.customer, kMay1, kMay31);
    EXPECT_EQ(all.count(), 5);  // two sales, two returns, the receipt
    EXPECT_EQ(all.text(0, "djh"), "KF260511010001");
    EXPECT_EQ(all.text(0, "sfje"), "60");
    // Due equals paid on the 300 sale and both returns, which accounts for the three settled
    // documents. The sale with 200 open and the receipt remain.
    const Rows owing = partnerDocuments(PartnerSide::Customer, shop.customer, kMay1, kMay31, DocumentFilter::Owing);
    ASSERT_EQ(owing.count(), 2);
    EXPECT_EQ(owing.text(1, "djh"), "XS260505010001");
    EXPECT_EQ(owing.text(1, "zflx"), "商品销售付款");
    EXPECT_EQ(partnerDocuments(PartnerSide::Customer, shop.customer, kMay1, kMay31, DocumentFilter::Settled).count(),
              3);
    // The side decides which documents are searched, so a customer's number on the supplier side
    // does not bring up the customer's sales.
    EXPECT_EQ(partnerDocuments(PartnerSide::Supplier, shop.customer, kMay1, kMay31).count(), 0);
}

TEST_F(FinancialReport, ChartsGiveAllTimeSlicesAndMonthlyValues) {
    const Statement income = incomePie();
    ASSERT_EQ(income.size(), 2);
    // Chart captions carry no indentation, unlike the same names in the statement.
    EXPECT_EQ(income.at(0).caption, "销售收入");
    EXPECT_DOUBLE_EQ(income.at(0).amount, 1830);
    EXPECT_EQ(income.at(1).caption, "利息");
    const Statement spent = expenditurePie();
    ASSERT_EQ(spent.size(), 3);
    EXPECT_EQ(spent.at(0).caption, "销售成本");
    EXPECT_DOUBLE_EQ(spent.at(0).amount, 1230);
    execSQL(
        "insert into jxc_kcjs (js_rq,ck_sn,js_xsje,js_xscb) values ('2026-04','100001',1000,700),"
        "('2026-05','100001',600,400),('2026-05','100002',50,40),('2027-01','100001',1,1)");
    const Rows profit = monthlyProfit(QDate(2026, 1, 1), QDate(2026, 12, 1));
    ASSERT_EQ(profit.count(), 2);
    EXPECT_EQ(profit.text(1, "js_rq"), "2026-05");
    // Both warehouses are added up for the month: (600 - 400) + (50 - 40) = 210. The row of
    // January 2027 falls outside the range.
    EXPECT_EQ(profit.text(1, "xslr"), "210");
    const Rows spending = monthlyExpenses(QDate(2026, 1, 1), QDate(2026, 12, 1));
    ASSERT_EQ(spending.count(), 1);
    // Rent 500 and stock loss 20. April holds an income entry only, so it yields no month here.
    EXPECT_EQ(spending.text(0, "xslr"), "520");
}

}  // namespace

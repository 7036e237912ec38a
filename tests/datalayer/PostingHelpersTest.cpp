/*
 * Checks the helpers that document postings share: the day and month rows, account balances, staff
 * counters, opening payables, stock quantities, partner balances and the two daily clean-ups. The
 * tests put rows in by SQL, call a helper and read the tables or the returned figures back. The
 * clock stands at 2026-05-20 10:30, and the document numbers and the limits for "today" follow
 * from it. Helpers may be called inside a caller's Transaction, and their changes then stand or
 * fall with it.
 */
#include "common/DbKit.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/PostingHelpers.h"

#include <QSqlDatabase>
#include <QSqlQuery>

using namespace jxc;

namespace {
class PostingHelpers : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
    }
    // Returns the balance as text, so the expected values also fix how many decimals are stored.
    QString balance(const QString& account) {
        return getFieldValue("select yh_zje from jxc_yhzh where yh_name=?", {account});
    }
};
}  // namespace

TEST_F(PostingHelpers, DayRowIsCreatedOnce) {
    login().operatorName = "张三";
    ensureDayFiguresRow("2026-05-20");
    // The 50 is a marker: if the second call replaced or reset the row, the sales amount would be
    // 0 again.
    execSQL("update jxc_tempyyfx set yy_xsje=50 where yy_rq='2026-05-20'");
    ensureDayFiguresRow("2026-05-20");
    EXPECT_EQ(rowCount("jxc_tempyyfx"), 1);
    const Rows r = openSelect("select * from jxc_tempyyfx");
    EXPECT_EQ(r.text(0, "yy_xsje"), "50");
    EXPECT_EQ(r.text(0, "yy_cgsl"), "0");
    EXPECT_EQ(r.text(0, "a_name"), "张三");
}

// The opening quantity is the sum over a warehouse's stock rows and the opening value the sum of
// quantity times cost. For 100001 that is 3 + 2 = 5 pieces and 3 * 600 + 2 * 1000.25 = 3800.5. The
// figures for movements within the month start at 0.
TEST_F(PostingHelpers, MonthRowsCarryEachWarehousesOpeningStock) {
    test::putStockRow("26000007", "100001", 3, 600);
    test::putStockRow("27000006", "100001", 2, 1000.25);
    test::putStockRow("28000001", "100009", 5, 10);  // no such warehouse: no row
    initKcjs("2026-05");
    const Rows r = openSelect("select ck_sn,js_sl,js_zje,js_xssl,js_cgje from jxc_kcjs where js_rq='2026-05' order by ck_sn");
    ASSERT_EQ(r.count(), 2);
    EXPECT_EQ(r.text(0, "ck_sn"), "100001");
    EXPECT_EQ(r.text(0, "js_sl"), "5");
    EXPECT_EQ(r.text(0, "js_zje"), "3800.5");
    EXPECT_EQ(r.text(0, "js_xssl"), "0");
    EXPECT_EQ(r.text(1, "ck_sn"), "100002");  // no stock: zeros
    EXPECT_EQ(r.text(1, "js_sl"), "0");
    EXPECT_EQ(r.text(1, "js_zje"), "0");

    // Later calls in the month change nothing, not even for a warehouse added since.
    execSQL("update jxc_kcjs set js_xssl=1 where ck_sn='100001'");
    execSQL("insert into jxc_ckxx (ck_sn,ck_name,ck_default,ck_pos) values ('100003','三号库',0,0)");
    // Stock that reaches 100002 after its month row exists must not alter the opening, which
    // therefore stays 0 below.
    test::putStockRow("26000007", "100002", 7, 1);
    initKcjs("2026-05");
    EXPECT_EQ(rowCount("jxc_kcjs"), 2);
    EXPECT_EQ(getFieldValue("select js_xssl from jxc_kcjs where ck_sn='100001'"), "1");
    EXPECT_EQ(getFieldValue("select js_sl from jxc_kcjs where ck_sn='100002'"), "0");

    initKcjs("2026-06");
    // A new month takes in the warehouses as they are now, so 100003 gets its row here although it
    // has none for May.
    EXPECT_EQ(rowCount("jxc_kcjs", "js_rq='2026-06'"), 3);
}

TEST_F(PostingHelpers, PeriodRowsMadeByTheOtherProgramAreKept) {
    // The other program (its own connection) creates the rows first.
    {
        // A second connection to the same database file stands for the other program; its rows are
        // committed before the helpers look.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other_program");
        other.setDatabaseName(Db::databasePath());
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec("insert into jxc_kcjs (js_rq,ck_sn,js_sl,js_zje,js_xssl) values ('2026-05','100001',9,90,4)"));
        ASSERT_TRUE(q.exec("insert into jxc_tempyyfx (yy_rq,yy_xssl,a_name) values ('2026-05-20',4,'desk')"));
        other.close();
    }
    // Qt wants the connection's database handles and queries gone before it is removed, which is
    // why both live in the inner block.
    QSqlDatabase::removeDatabase("other_program");
    initKcjs("2026-05");
    ensureDayFiguresRow("2026-05-20");
    // One row for the month is enough for initKcjs to leave the month alone: 100002 gets no row,
    // and the figures already there are not overwritten.
    EXPECT_EQ(rowCount("jxc_kcjs"), 1);
    EXPECT_EQ(getFieldValue("select js_xssl from jxc_kcjs"), "4");
    EXPECT_EQ(rowCount("jxc_tempyyfx"), 1);
    EXPECT_EQ(getFieldValue("select yy_xssl from jxc_tempyyfx"), "4");
}

TEST_F(PostingHelpers, HelpersJoinTheCallersTransaction) {
    test::putStockRow("26000007", "100001", 3, 600);
    {
        // This block ends without a commit, so the transaction rolls back when tx is destroyed. A
        // helper that committed on its own would leave its row behind and fail the zero checks
        // that follow.
        Transaction tx;
        ensureDayFiguresRow("2026-05-20");
        initKcjs("2026-05");
        updateBankBalance("现金", 100, "xs");
        // Set only now, so that the three helpers before it have done their writing and the
        // failure strikes inside addUserXsCount.
        Db::failAfterStatements(1);
        EXPECT_THROW(addUserXsCount("100001"), DbError);
    }
    EXPECT_EQ(rowCount("jxc_tempyyfx"), 0);
    EXPECT_EQ(rowCount("jxc_kcjs"), 0);
    EXPECT_EQ(balance("现金"), "0");
    EXPECT_EQ(getFieldValue("select u_xspl from jxc_user where u_sn='100001'"), "0");

    // Rows already there: the helpers do nothing and the caller's posting still commits.
    ensureDayFiguresRow("2026-05-20");
    initKcjs("2026-05");
    {
        Transaction tx;
        ensureDayFiguresRow("2026-05-20");
        initKcjs("2026-05");
        updateBankBalance("现金", 100, "xs");
        EXPECT_NO_THROW(tx.commit());
    }
    EXPECT_EQ(balance("现金"), "100");
}

// The kind gives the direction: "cg" subtracts the amount and "xs" adds it, so a negative amount
// turns either one round. Other kinds, the empty one included, leave the balance as it is. The
// result is kept to four decimals, 12.34567 becoming 12.3457.
TEST_F(PostingHelpers, BankBalanceMovesBySignedAmount) {
    struct Case {
        const char* kind;
        double amount;
        const char* after;
    } cases[] = {
        {"cg", 100, "-100"}, {"xs", 100, "100"},   {"cg", -100, "100"},  // a refund raises it
        {"xs", -100, "-100"}, {"zz", 100, "0"},    {"", 100, "0"},
        {"cg", 0.1, "-0.1"},  {"xs", 12.34567, "12.3457"},
    };
    for (const Case& c : cases) {
        // Every account is set back to 0, so each case shows its own movement and not a running
        // sum.
        execSQL("update jxc_yhzh set yh_zje=0");
        updateBankBalance("现金", c.amount, c.kind);
        EXPECT_EQ(balance("现金"), c.after) << c.kind << " " << c.amount;
        EXPECT_EQ(balance("工行帐号"), "0");
    }
    // Sums stay exact to four decimals.
    execSQL("update jxc_yhzh set yh_zje=0");
    updateBankBalance("现金", 0.1, "xs");
    // In binary floating point 0.1 + 0.2 is slightly more than 0.3; rounding the new balance keeps
    // such remains from piling up.
    updateBankBalance("现金", 0.2, "xs");
    EXPECT_EQ(balance("现金"), "0.3");
    // An unknown or hostile name changes nothing.
    updateBankBalance("x' or '1'='1", 5, "xs");
    updateBankBalance("没有的账户", 5, "xs");
    // The sum over all accounts would show a change in any of them, not only in the one named.
    EXPECT_EQ(getFieldValue("select sum(yh_zje) from jxc_yhzh"), "0.3");
}

TEST_F(PostingHelpers, StaffCountersCountOneDocumentEach) {
    execSQL("insert into jxc_user (u_sn,u_name,u_cgpl,u_xspl) values ('100002','新人',null,null)");
    addUserCgCount("100001");
    addUserCgCount("100001");
    addUserXsCount("100001");
    addUserXsCount("100002");
    // An unknown staff number changes no row and raises no error.
    addUserCgCount("999999");
    EXPECT_EQ(getFieldValue("select u_cgpl from jxc_user where u_sn='100001'"), "2");
    EXPECT_EQ(getFieldValue("select u_xspl from jxc_user where u_sn='100001'"), "1");
    EXPECT_EQ(getFieldValue("select u_xspl from jxc_user where u_sn='100002'"), "1");  // null counted as 0
}

TEST_F(PostingHelpers, OpeningPayableRowIsNotCountedAsPaid) {
    // The opening amount goes into gf_fkje while gf_je stays 0. The paid total adds up gf_je, so
    // this row does not make the supplier look paid.
    setSupplierOpeningPayable("100001", -500, "期初");
    const Rows r = openSelect("select * from jxc_ghsfk");
    ASSERT_EQ(r.count(), 1);
    EXPECT_EQ(r.text(0, "gf_sn"), "GF260520010001");
    EXPECT_EQ(r.text(0, "gf_fkrq"), "2026-05-20");
    EXPECT_EQ(r.text(0, "gf_fkfs"), "期初应付");
    EXPECT_EQ(r.text(0, "gf_fkje"), "-500");
    EXPECT_EQ(r.text(0, "gf_je"), "0");
    EXPECT_EQ(r.text(0, "gf_note"), "期初");
    EXPECT_EQ(r.text(0, "u_sn"), "100001");
    EXPECT_EQ(r.text(0, "a_name"), "admin");
    EXPECT_EQ(r.text(0, "ghs_sn"), "100001");
    setSupplierOpeningPayable("100001", -1, "");
    // A second call adds another row with the next number of the day; it does not replace the
    // first one.
    EXPECT_EQ(getFieldValue("select max(gf_sn) from jxc_ghsfk"), "GF260520010002");

    EXPECT_EQ(supplierBalance("100001").paid, "0");
}

TEST_F(PostingHelpers, StockOfOneWarehouseNeverFallsBackToTheTotal) {
    execSQL("insert into jxc_goods (g_sn,g_name,g_kc) values ('26000007','CPU',12)");
    test::putStockRow("26000007", "100001", 12, 600);
    execSQL("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values ('26000008','100001',null)");
    // The flag "all" returns the goods' own total and ignores the warehouse: 100002 has no stock
    // row, yet gives 12. With an empty flag or "ck" only the row of that warehouse counts. A
    // missing row, a null quantity and unknown goods give "0", not an empty text.
    struct Case {
        const char* ck;
        const char* goods;
        const char* flag;
        const char* qty;
    } cases[] = {
        {"100001", "26000007", "", "12"},    {"100002", "26000007", "", "0"},
        {"100002", "26000007", "all", "12"}, {"100002", "99999999", "all", "0"},
        {"100001", "26000008", "", "0"},     {"100001", "26000008", "ck", "0"},
    };
    for (const Case& c : cases) {
        // getStockQty takes no flag, so it is compared only where the flag is empty; there both
        // functions must agree.
        if (QString(c.flag).isEmpty()) {
            EXPECT_EQ(getStockQty(c.ck, c.goods), c.qty) << c.ck << " " << c.goods;
        }
        EXPECT_EQ(getStockQtyAll(c.ck, c.goods, c.flag), c.qty) << c.ck << " " << c.goods << " " << c.flag;
    }
}

TEST_F(PostingHelpers, CustomerBalanceCountsSalesReturnsAndReceipts) {
    execSQL("insert into jxc_khxx (kh_sn,kh_name,kh_lwje,kh_default,kh_forbid) values ('100002','客乙',10,0,0)");
    execSQL("insert into jxc_lsxsd (gl_djh,kh_sn,ls_yfje,ls_sfje) values ('XS260520010001','100002',100,60)");
    execSQL("insert into jxc_khfk (kf_sn,kh_sn,kf_je,kf_fkje) values ('KF260520010001','100002',30,30)");
    execSQL("insert into jxc_khfk (kf_sn,kh_sn,kf_je,kf_fkje,kf_fkfs) values ('KF260520010002','100002',0,-200,'期初应收')");
    // Due is the sale's 100. Paid is the 60 received with the sale plus the 30 of the receipt; the
    // opening row has kf_je 0 and adds nothing, whatever its kf_fkje says.
    PartnerBalance b = customerBalance("100002");
    EXPECT_EQ(b.due, "100");
    EXPECT_EQ(b.paid, "90");
    EXPECT_EQ(b.owed, "10");

    // A return is stored negative and lowers both totals.
    execSQL("insert into jxc_xsthd (gl_djh,kh_sn,th_yfje,th_sfje) values ('XT260520010001','100002',-20.004,-20.004)");
    // The totals are rounded to cents: 100 - 20.004 = 79.996 shows as 80, and 90 - 20.004 = 69.996
    // as 70.
    b = customerBalance("100002");
    EXPECT_EQ(b.due, "80");
    EXPECT_EQ(b.paid, "70");

    // An unknown customer shows zeros, not the previous customer's figures.
    b = customerBalance("999999");
    EXPECT_EQ(b.due, "0");
    EXPECT_EQ(b.paid, "0");
    EXPECT_EQ(b.owed, "0");
}

TEST_F(PostingHelpers, SupplierBalanceShowsTheShopsDebtPositive) {
    execSQL("update jxc_ghsxx set ghs_lwje=-150 where ghs_sn='100001'");
    execSQL("insert into jxc_jhd (j_sn,ghs_sn,j_yfje,j_sfje) values ('CJ260520010001','100001',300,100)");
    execSQL("insert into jxc_jhd (j_sn,ghs_sn,j_yfje,j_sfje) values ('CJ260520010002','100002',999,999)");
    execSQL("insert into jxc_thd (gl_djh,ghs_sn,th_yfje,th_sfje) values ('CT260520010001','100001',-50,0)");
    execSQL("insert into jxc_ghsfk (gf_sn,ghs_sn,gf_je,gf_fkje) values ('GF260520010001','100001',0.1,0.1)");
    execSQL("insert into jxc_ghsfk (gf_sn,ghs_sn,gf_je,gf_fkje) values ('GF260520010002','100001',0.2,0.2)");
    // Due is 300 - 50 = 250 and paid is 100 + 0.1 + 0.2 = 100.3; the 999 belongs to another
    // supplier. Owed is the stored ghs_lwje with its sign turned, -150 to 150, and not due minus
    // paid, which would be 149.7.
    const PartnerBalance b = supplierBalance("100001");
    EXPECT_EQ(b.due, "250");
    EXPECT_EQ(b.paid, "100.3");
    EXPECT_EQ(b.owed, "150");

    EXPECT_EQ(supplierBalance("").due, "0");
    EXPECT_EQ(supplierBalance("").owed, "0");
}

TEST_F(PostingHelpers, ExpiredSpecialsEndAfterTheirLastDay) {
    // Each goods is put on special from 2026-01-01; only the time limit flag and the last day
    // differ.
    auto add = [](const char* sn, bool tjqx, const char* end) {
        execSQL("insert into jxc_goods (g_sn,g_name,g_tjsp,g_tjqx,g_ks,g_js) values (?,?,1,?,'2026-01-01',?)",
                {sn, sn, tjqx, end});
    };
    add("1", true, "2026-05-19");  // ended yesterday
    add("2", true, "2026-05-20");  // ends today
    add("3", false, "2026-05-19"); // not limited in time
    // Only a special with the limit flag set and a last day before today is ended. The third one
    // has yesterday's date too, but without the flag the date does not count.
    clearExpiredSpecials();
    const Rows r = openSelect("select g_sn,g_tjsp,g_tjqx,g_ks,g_js from jxc_goods where g_sn in ('1','2','3') order by g_sn");
    ASSERT_EQ(r.count(), 3);
    // Ending a special clears both flags and both dates together, so no old period is left for the
    // next special.
    EXPECT_EQ(r.text(0, "g_tjsp"), "False");
    EXPECT_EQ(r.text(0, "g_tjqx"), "False");
    EXPECT_EQ(r.text(0, "g_js"), "");
    EXPECT_EQ(r.text(0, "g_ks"), "");
    EXPECT_EQ(r.text(1, "g_tjsp"), "True");
    EXPECT_EQ(r.text(2, "g_tjsp"), "True");
}

TEST_F(PostingHelpers, OldHeldTillSalesAreDeletedWithTheirLines) {
    // Each sale gets one header and one line, which keeps the two tables equal in number as long
    // as they are deleted together.
    auto hold = [](const char* no, const char* when, const char* note) {
        execSQL("insert into jxc_posxsd (gl_djh,pos_xsrq,pos_note) values (?,?,?)", {no, when, note});
        execSQL("insert into jxc_posxssp (gl_djh,g_sn,pos_sl) values (?,'1',1)", {no});
    };
    hold("XS260519010001", "2026-05-19 23:59:59", "gd");  // yesterday: goes
    hold("XS260520010001", "2026-05-20 00:00:00", "gd");  // today: stays
    // As text, "2026-05-20" sorts before "2026-05-20 00:00:00". A limit written with a time would
    // therefore delete this sale on its own day.
    hold("XS260520010002", "2026-05-20", "gd");           // today, date alone: stays
    hold("XS260518010001", "2026-05-18 09:00:00", "");    // not held: stays
    // Packs both counts into one number, headers as tens and lines as units: 44 is four of each,
    // and 43 would mean that a line went without its header.
    const auto remaining = [this] { return rowCount("jxc_posxsd") * 10 + rowCount("jxc_posxssp"); };

    // With the parameter off nothing is deleted, not even the held sale of yesterday.
    login().cs_poshooktoday = "False";
    clearOldPosHangs();
    EXPECT_EQ(remaining(), 44);

    login().cs_poshooktoday = "True";
    // The lines are deleted before the header, so undoing the failed call has to bring lines back
    // that were already gone.
    Db::failAfterStatements(2);  // the header delete fails: the lines stay too
    EXPECT_THROW(clearOldPosHangs(), DbError);
    EXPECT_EQ(remaining(), 44);

    // The failure set above strikes once, so the same call now goes through and removes one header
    // and one line.
    clearOldPosHangs();
    EXPECT_EQ(remaining(), 33);
    EXPECT_EQ(rowCount("jxc_posxsd", "gl_djh='XS260519010001'"), 0);
    EXPECT_EQ(rowCount("jxc_posxssp", "gl_djh='XS260519010001'"), 0);
}

/*
 * Sets the starting figures the finance tests count from and compares stored totals with their
 * detail rows at the end.
 */
#include "FinanceFixture.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"

namespace jxc::test {

void FinanceTest::SetUp() {
    WindowTest::SetUp();
    Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
    shop = buildSampleShop();
    execSQL("update jxc_yhzh set yh_zje=1000 where yh_name='现金'");
    execSQL("update jxc_yhzh set yh_zje=500 where yh_name=?", {shop.bankAccount});
    // Read last, so that it holds the balances set just above.
    openings = accountBalances();
}

QString FinanceTest::value(const QString& sql, const SqlParams& params) { return getFieldValue(sql, params); }

double FinanceTest::balance(const QString& account) {
    return value("select yh_zje from jxc_yhzh where yh_name=?", {account}).toDouble();
}

void FinanceTest::addType(const QString& name, int direction) {
    execSQL("insert into jxc_fylx (fy_lx,fy_fx,fy_note) values (?,?,'')", {name, direction});
}

void FinanceTest::expectBooksAgree() {
    expectAccountBalancesMatchJournal(openings);
    const Rows t = openSelect("select zc_qcje,zc_ljje from jxc_gdzc");
    ASSERT_EQ(t.count(), 1);
    // The opening row is left out because zc_qcje already counts it: 10000 opening plus movements
    // of 2500 and -500 gives 12000. The sum over all rows must reach the same figure.
    const double movements = value("select coalesce(sum(zc_je),0) from jxc_zcmx where zc_lx<>'期初资产'").toDouble();
    const double all = value("select coalesce(sum(zc_je),0) from jxc_zcmx").toDouble();
    EXPECT_NEAR(t.number(0, "zc_ljje"), t.number(0, "zc_qcje") + movements, 0.005);
    EXPECT_NEAR(t.number(0, "zc_ljje"), all, 0.005);
}

}  // namespace jxc::test

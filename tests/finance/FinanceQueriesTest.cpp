/*
 * Checks the read side of the finance engine: totals per type, entry lists, the account journal
 * and the asset movements. Rows are inserted by plain SQL, so odd cases such as missing staff or a
 * type kept twice can be set up without a posting refusing them. The stored balances do not follow
 * these rows, so no test here ends with expectBooksAgree.
 */
#include "FinanceFixture.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "engine/finance/FinanceQueries.h"

using namespace jxc;
using namespace jxc::finance;

namespace {

const QDate kMayFirst(2026, 5, 1), kMayLast(2026, 5, 31);

class FinanceLists : public test::FinanceTest {
public:
    // The amount is stored as given, so the caller passes expenses as negative. The default staff
    // number belongs to 张三.
    void entry(const QString& day, const QString& type, double amount, const QString& side,
               const QString& staff = "100002") {
        execSQL("insert into jxc_yyfy (fy_rq,fy_lx,fy_je,u_sn,fy_note,a_name,fy_sc) values (?,?,?,?,'','admin',?)",
                {day, type, amount, staff, side});
    }
};

TEST_F(FinanceLists, TotalsListTypesWithEntriesInThePeriodOncePerSide) {
    addType("房租", 0);
    addType("房租", 0);  // a name kept twice is listed once
    addType("利息", 1);
    addType("利息", 0);  // an expense type of an income's name takes no income
    addType("空类型", 0);
    entry("2026-05-02", "房租", -500, "费用");
    entry("2026-05-03", "房租", -20.5, "费用");
    entry("2026-05-04", "利息", 12, "收入");
    entry("2026-04-30", "利息", 99, "收入");
    entry("2026-05-05", "商品报损支出", -7, "费用");  // no type of that name: not listed
    // 房租 adds up to -500 - 20.5 = -520.5, not doubled by its second type row. 利息 shows 12 because
    // the 99 lies one day before the period.
    const Rows all = entryTotals(kMayFirst, kMayLast);
    ASSERT_EQ(all.count(), 2);
    EXPECT_EQ(all.text(0, "fy_lx"), "房租");
    EXPECT_EQ(all.text(0, "fyje"), "-520.5");
    EXPECT_EQ(all.text(0, "fysc"), "费用");
    EXPECT_EQ(all.text(1, "fy_lx"), "利息");
    EXPECT_EQ(all.text(1, "fyje"), "12");
    EXPECT_EQ(all.text(1, "fysc"), "收入");
    EXPECT_EQ(entryTotals(kMayFirst, kMayLast, EntrySide::Income).count(), 1);
    EXPECT_EQ(entryTotals(QDate(2025, 1, 1), QDate(2025, 1, 31)).count(), 0);
}

// The second entry names a staff number that does not exist. It must stay in the list with an
// empty name, since dropping it would make the list disagree with the totals.
TEST_F(FinanceLists, EntriesOfATypeKeepThoseWhoseStaffIsGone) {
    addType("房租", 0);
    entry("2026-05-02", "房租", -500, "费用");
    entry("2026-05-03", "房租", -20, "费用", "999999");
    const Rows rows = entryList(kMayFirst, kMayLast, "房租", "费用");
    ASSERT_EQ(rows.count(), 2);
    EXPECT_EQ(rows.text(0, "u_name"), "张三");
    EXPECT_EQ(rows.text(1, "u_name"), "");
    EXPECT_EQ(entryList(kMayFirst, kMayLast, "房租", "费用", shop.staff).count(), 1);
    const auto voucher = entryVoucher(rows.text(1, "id").toInt(), login());
    ASSERT_TRUE(voucher);
    // The entry is stored as -20, but a voucher shows the amount without its sign.
    EXPECT_DOUBLE_EQ(voucher->amount, 20);
}

TEST_F(FinanceLists, JournalAndMovementsOfAPeriod) {
    execSQL(
        "insert into jxc_xjyh (xj_rq,xj_dlx,xj_je,u_name,xj_kmmc) values "
        "('2026-05-02','现金银行收款',10,'张三','现金'),('2026-05-31','现金银行付款',-3,'','现金'),"
        "('2026-06-01','现金银行收款',7,'张三','现金'),('2026-05-02','现金银行收款',5,'张三',?)",
        {shop.bankAccount});
    // Both ends of the period count: the rows of 2 and 31 May are found, that of 1 June is not.
    EXPECT_EQ(accountJournal("现金", kMayFirst, kMayLast).count(), 2);
    EXPECT_EQ(accountJournal("现金", kMayFirst, kMayLast, "张三").count(), 1);
    // A quote in the account name is plain data: it matches no account and does not break the
    // query.
    EXPECT_EQ(accountJournal("现金'", kMayFirst, kMayLast).count(), 0);
    execSQL(
        "insert into jxc_zcmx (zc_rq,zc_je,zc_lx) values ('2026-05-02',100,'资产增加'),"
        "('2026-05-03',-30,'资产减少'),('2026-06-03',5,'资产增加')");
    EXPECT_EQ(assetMovements(kMayFirst, kMayLast).count(), 2);
    const Rows cut = assetMovements(kMayFirst, kMayLast, "资产减少");
    ASSERT_EQ(cut.count(), 1);
    EXPECT_EQ(cut.text(0, "zc_je"), "-30");
    ASSERT_EQ(accountList().count(), 3);
    EXPECT_EQ(accountList().text(0, "yh_name"), "现金");
    EXPECT_EQ(staffList().text(0, "u_name"), "张三");
}

}  // namespace

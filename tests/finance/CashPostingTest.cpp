/*
 * Runs the money postings of the finance engine against a database: withdrawals, deposits,
 * transfers, expense and income entries, and changes of the fixed assets. A test typically posts
 * through the engine call, reads back the rows and balances that were stored, and ends with
 * expectBooksAgree, which compares the stored balances with `openings` plus the journal. A test
 * that changes a balance by plain SQL must therefore change `openings` too before that last check.
 * The refusal tests work the other way round: they take the contents of the posting tables first
 * and expect them unchanged afterwards.
 */
#include "FinanceFixture.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "engine/finance/CashPosting.h"
#include "engine/finance/ExpensePosting.h"
#include "engine/finance/FixedAssetPosting.h"

using namespace jxc;
using namespace jxc::finance;

namespace {

class CashPostings : public test::FinanceTest {};

// Cash runs 1000 - 300 = 700, then 750 through the outside sale, then 870.5 after the deposit. A
// deposit that wrote back a total computed from the balance shown earlier would lose the 50.
TEST_F(CashPostings, WithdrawalAndDepositMoveTheStoredBalanceByTheirJournalRow) {
    test::expectWholeOrNothing(postingTables, [&] { postWithdrawal({"现金", 300, shop.staff, "  借款 "}, login()); });
    // The other program sells into 现金 while the dialog shows the old balance.
    execSQL("update jxc_yhzh set yh_zje=yh_zje+50 where yh_name='现金'");
    // The 50 arrived without a journal row, so it has to count as opening money; otherwise
    // expectBooksAgree would find the account 50 above its journal.
    openings["现金"] += 50;
    test::expectWholeOrNothing(postingTables, [&] { postDeposit({"现金", 120.5, shop.staff, "还款"}, login()); });
    EXPECT_DOUBLE_EQ(balance("现金"), 1000 - 300 + 50 + 120.5);
    const Rows j = openSelect(
        "select xj_rq,gl_djh,xj_dlx,xj_je,u_name,ghs_name,xj_kmmc,xj_note,a_name from jxc_xjyh "
        "order by id");
    // The rows come in order of id, so row 0 is the withdrawal and row 1 the deposit.
    ASSERT_EQ(j.count(), 2);
    EXPECT_EQ(j.text(0, "xj_rq"), "2026-05-20");
    EXPECT_EQ(j.text(0, "gl_djh"), "");
    EXPECT_EQ(j.text(0, "xj_dlx"), "现金银行付款");
    // Money going out is stored negative, which lets a plain sum of xj_je give the change of the
    // account.
    EXPECT_EQ(j.text(0, "xj_je"), "-300");
    // The posting is given the staff number, but the journal keeps the name.
    EXPECT_EQ(j.text(0, "u_name"), "张三");
    EXPECT_EQ(j.text(0, "xj_kmmc"), "现金");
    // The note was passed with spaces around it and is stored trimmed.
    EXPECT_EQ(j.text(0, "xj_note"), "借款");
    EXPECT_EQ(j.text(0, "a_name"), "admin");
    EXPECT_EQ(j.text(1, "xj_dlx"), "现金银行收款");
    EXPECT_EQ(j.text(1, "xj_je"), "120.5");
    expectBooksAgree();
}

// A withdrawal has no balance check, unlike a transfer: 500 - 800 is stored as -300.
TEST_F(CashPostings, AWithdrawalMayLeaveTheAccountBelowZero) {
    postWithdrawal({shop.bankAccount, 800, shop.staff, ""}, login());
    EXPECT_DOUBLE_EQ(balance(shop.bankAccount), -300);
    expectBooksAgree();
}

TEST_F(CashPostings, RefusalsWriteNothing) {
    // `post` is a closure so that the posting runs inside the loop below, where its refusal is
    // caught. `message` is the exact text expected, and "*" accepts any text that is not empty.
    struct Case {
        const char* name;
        std::function<void()> post;
        QString message;
    };
    const QList<Case> cases{
        {"zero withdrawal",
         [&] {
             // For a withdrawal, 0 and a negative amount have different messages: 0 counts as not
             // filled in.
             postWithdrawal({"现金", 0, shop.staff, ""}, login());
         },
         "金额必须填写！"},
        {"negative withdrawal",
         [&] {
             postWithdrawal({"现金", -5, shop.staff, ""}, login());
         },
         "金额必须大于0！"},
        {"negative deposit",
         [&] {
             postDeposit({"现金", -5, shop.staff, ""}, login());
         },
         "金额必须大于0！"},
        {"no staff",
         [&] {
             postDeposit({"现金", 5, "", ""}, login());
         },
         "请选择经办人！"},
        {"staff gone",
         [&] {
             // No staff row has this number. The wording is left open here, but the posting must
             // still refuse.
             postDeposit({"现金", 5, "999999", ""}, login());
         },
         "*"},
        {"account gone",
         [&] {
             postDeposit({"旧账户", 5, shop.staff, ""}, login());
         },
         "所选账户已不存在，请重新选择账户！"},
        {"too large",
         [&] {
             postDeposit({"现金", 1e16, shop.staff, ""}, login());
         },
         "金额超出范围！"},
        {"same account",
         [&] {
             // Both the account pair and the amount are wrong here, so the expected message also
             // fixes the order: the accounts are compared before the amount is looked at.
             postAccountTransfer({"现金", "现金", -1, shop.staff, ""}, login());
         },
         "出款、入款不能为同一个账户！"},
        {"zero transfer",
         [&] {
             // A transfer answers 0 with the same text as a negative amount, unlike the withdrawal
             // above.
             postAccountTransfer({"现金", shop.bankAccount, 0, shop.staff, ""}, login());
         },
         "金额必须大于0！"},
        {"negative transfer",
         [&] {
             postAccountTransfer({"现金", shop.bankAccount, -10, shop.staff, ""}, login());
         },
         "金额必须大于0！"},
        {"transfer without staff",
         [&] {
             postAccountTransfer({"现金", shop.bankAccount, 10, "", ""}, login());
         },
         "请选择经办人！"},
        {"transfer above the balance",
         [&] {
             // One cent more than the 1000 in the account. A transfer of exactly 1000 is accepted,
             // as the next test shows.
             postAccountTransfer({"现金", shop.bankAccount, 1000.01, shop.staff, ""}, login());
         },
         "转出的金额不能大于出款账户中的金额！"},
    };
    // Taken once, since no case may change anything; comparing after each case lets the failure
    // name the first one that wrote.
    const QStringList before = test::tableContents(postingTables);
    for (const Case& c : cases) {
        const QString text = test::refusalText(c.post);
        if (c.message == "*")
            EXPECT_FALSE(text.isEmpty()) << c.name;
        else
            EXPECT_EQ(text, c.message) << c.name;
        EXPECT_EQ(test::tableContents(postingTables), before) << c.name;
    }
}

// The limit of the balance check is inclusive: 1000 out of 1000 passes and leaves 0, while the
// other account goes from 500 to 1500. One transfer gives two journal rows, first the outgoing one
// and then the incoming one, with the same day, type, staff and operator.
TEST_F(CashPostings, ATransferOfTheWholeBalanceEmptiesTheSourceAndKeepsTheNoteAsTyped) {
    test::expectWholeOrNothing(postingTables, [&] {
        postAccountTransfer({"现金", shop.bankAccount, 1000, shop.staff, " 存入银行，明天取 "}, login());
    });
    EXPECT_DOUBLE_EQ(balance("现金"), 0);
    EXPECT_DOUBLE_EQ(balance(shop.bankAccount), 1500);
    const Rows j = openSelect("select xj_rq,xj_dlx,xj_je,u_name,xj_kmmc,xj_note,a_name from jxc_xjyh order by id");
    ASSERT_EQ(j.count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(j.text(i, "xj_rq"), "2026-05-20");
        EXPECT_EQ(j.text(i, "xj_dlx"), "现金银行转账");
        EXPECT_EQ(j.text(i, "u_name"), "张三");
        EXPECT_EQ(j.text(i, "a_name"), "admin");
    }
    EXPECT_EQ(j.text(0, "xj_je"), "-1000");
    EXPECT_EQ(j.text(0, "xj_kmmc"), "现金");
    // The outgoing row holds the note trimmed, while the incoming row below keeps the outer
    // spaces, so the two texts are not equal.
    EXPECT_EQ(j.text(0, "xj_note"), "存入银行，明天取");
    EXPECT_EQ(j.text(1, "xj_je"), "1000");
    EXPECT_EQ(j.text(1, "xj_kmmc"), shop.bankAccount);
    EXPECT_EQ(j.text(1, "xj_note"), " 存入银行，明天取 ");
    expectBooksAgree();
}

TEST_F(CashPostings, ATransferTestsTheBalanceAsStoredAtPostingNotAsShown) {
    // The window showed 1000; another posting has taken 400 since.
    execSQL("update jxc_yhzh set yh_zje=600 where yh_name='现金'");
    // 700 would fit the 1000 set up by the fixture but not the 600 now stored, so this refusal
    // proves that the posting reads the balance itself.
    EXPECT_EQ(test::refusalText([&] {
                  postAccountTransfer({"现金", shop.bankAccount, 700, shop.staff, ""}, login());
              }),
              "转出的金额不能大于出款账户中的金额！");
    EXPECT_EQ(rowCount("jxc_xjyh"), 0);
    // And one the window would refuse is taken when money came in meanwhile.
    execSQL("update jxc_yhzh set yh_zje=1200 where yh_name='现金'");
    // The 1200 was set without a journal row, so it becomes the new opening; the transfer then
    // leaves 1200 - 1100 = 100.
    openings["现金"] = 1200;
    postAccountTransfer({"现金", shop.bankAccount, 1100, shop.staff, ""}, login());
    EXPECT_DOUBLE_EQ(balance("现金"), 100);
    expectBooksAgree();
}

class ExpensePostings : public test::FinanceTest {};

TEST_F(ExpensePostings, AnExpenseStoresMinusTheAmountAndPaysItFromTheAccount) {
    // The type must exist with direction 0 first, because a posting whose type is not found on its
    // side is refused.
    addType("房租", 0);
    test::expectWholeOrNothing(postingTables, [&] {
        postExpenseEntry({EntrySide::Expense, "房租", 100, shop.staff, "现金", " 五月'房租 "}, login());
    });
    const Rows e = openSelect("select * from jxc_yyfy");
    ASSERT_EQ(e.count(), 1);
    EXPECT_EQ(e.text(0, "fy_rq"), "2026-05-20");
    EXPECT_EQ(e.text(0, "fy_lx"), "房租");
    // The entry and its journal row carry the same sign, -100 for an expense of 100.
    EXPECT_EQ(e.text(0, "fy_je"), "-100");
    EXPECT_EQ(e.text(0, "u_sn"), shop.staff);
    EXPECT_EQ(e.text(0, "fy_sc"), "费用");
    EXPECT_EQ(e.text(0, "a_name"), "admin");
    EXPECT_DOUBLE_EQ(balance("现金"), 900);
    const Rows j = openSelect("select * from jxc_xjyh");
    ASSERT_EQ(j.count(), 1);
    EXPECT_EQ(j.text(0, "xj_dlx"), "费用付款");
    EXPECT_EQ(j.text(0, "xj_je"), "-100");
    EXPECT_EQ(j.text(0, "u_name"), "张三");
    // Compared with the stored note rather than a literal, so the test does not fix what becomes
    // of the quote typed in the note. The next check only requires that the leading space is gone.
    EXPECT_EQ(j.text(0, "xj_note"), "[名目：房租]" + e.text(0, "fy_note"));
    EXPECT_TRUE(j.text(0, "xj_note").startsWith("[名目：房租]五月"));
    expectBooksAgree();
}

// An income keeps its plus sign in both tables: 500 + 35.5 = 535.5. With an empty note the journal
// text is just the type in its brackets.
TEST_F(ExpensePostings, AnIncomeAddsTheAmountToTheAccount) {
    addType("利息", 1);
    test::expectWholeOrNothing(postingTables, [&] {
        postExpenseEntry({EntrySide::Income, "利息", 35.5, shop.staff, shop.bankAccount, ""}, login());
    });
    EXPECT_EQ(value("select fy_je||'/'||fy_sc from jxc_yyfy"), "35.5/收入");
    EXPECT_EQ(value("select xj_je||'/'||xj_dlx||'/'||xj_kmmc||'/'||xj_note from jxc_xjyh"),
              "35.5/收入收款/" + shop.bankAccount + "/[名目：利息]");
    EXPECT_DOUBLE_EQ(balance(shop.bankAccount), 535.5);
    expectBooksAgree();
}

TEST_F(ExpensePostings, RefusalsWriteNothing) {
    addType("房租", 0);
    addType("利息", 1);
    struct Case {
        const char* name;
        ExpenseEntry entry;
        QString message;
    };
    // 利息 exists, but with direction 1, so the case that uses it as an expense shows that a type is
    // looked up together with its side.
    const QList<Case> cases{
        {"zero", {EntrySide::Expense, "房租", 0, shop.staff, "现金", ""}, "金额必须填写！"},
        {"negative", {EntrySide::Expense, "房租", -20, shop.staff, "现金", ""}, "金额必须大于0！"},
        {"no expense type", {EntrySide::Expense, "", 20, shop.staff, "现金", ""}, "请选择费用类型！"},
        {"no income type", {EntrySide::Income, "", 20, shop.staff, "现金", ""}, "请选择收入类型！"},
        {"type of the other side",
         {EntrySide::Expense, "利息", 20, shop.staff, "现金", ""},
         "所选类型已不存在，请重新选择类型！"},
        {"no staff", {EntrySide::Income, "利息", 20, "", "现金", ""}, "请选择经办人！"},
        {"account gone",
         {EntrySide::Income, "利息", 20, shop.staff, "旧账户", ""},
         "所选账户已不存在，请重新选择账户！"},
    };
    const QStringList before = test::tableContents(postingTables);
    for (const Case& c : cases) {
        EXPECT_EQ(test::refusalText([&] { postExpenseEntry(c.entry, login()); }), c.message) << c.name;
        EXPECT_EQ(test::tableContents(postingTables), before) << c.name;
    }
}

// A blank name returns an empty string and adds no row; otherwise name and note are trimmed, and
// the trimmed name is returned.
TEST_F(ExpensePostings, TypesAreAddedPerSideAndTheirEntriesOutliveThem) {
    EXPECT_EQ(addEntryType(EntrySide::Income, "  ", "x"), "");
    EXPECT_EQ(rowCount("jxc_fylx"), 0);
    EXPECT_EQ(addEntryType(EntrySide::Income, " 利息 ", " 银行 "), "利息");
    EXPECT_EQ(value("select fy_lx||'/'||fy_fx||'/'||fy_note from jxc_fylx"), "利息/1/银行");
    // Posted while the type still exists. The entry stores the type by name, so deleting the type
    // row afterwards leaves the entry in place.
    postExpenseEntry({EntrySide::Income, "利息", 10, shop.staff, "现金", ""}, login());
    deleteEntryType(value("select id from jxc_fylx").toInt());
    EXPECT_EQ(rowCount("jxc_fylx"), 0);
    EXPECT_EQ(rowCount("jxc_yyfy"), 1);
}

class FixedAssets : public test::FinanceTest {};

// The total runs 10000, 12500, 12000, while the opening figure stays at 10000.
TEST_F(FixedAssets, OpeningAdditionAndReductionKeepTheTotal) {
    test::expectWholeOrNothing(postingTables, [&] { postAssetOpening(10000, login()); });
    test::expectWholeOrNothing(postingTables, [&] { postAssetIncrease({2500, shop.staff, " 电脑 "}, login()); });
    test::expectWholeOrNothing(postingTables, [&] { postAssetReduction({500, shop.staff, "报废"}, login()); });
    const AssetTotals t = assetTotals();
    EXPECT_DOUBLE_EQ(t.opening, 10000);
    EXPECT_DOUBLE_EQ(t.total, 12000);
    const Rows m = openSelect("select zc_rq,zc_je,zc_lx,zc_note,u_name,a_name from jxc_zcmx order by id");
    ASSERT_EQ(m.count(), 3);
    EXPECT_EQ(m.text(0, "zc_lx"), "期初资产");
    EXPECT_EQ(m.text(0, "zc_je"), "10000");
    // The opening takes no staff argument, so its row has no staff name.
    EXPECT_EQ(m.text(0, "u_name"), "");
    EXPECT_EQ(m.text(1, "zc_lx"), "资产增加");
    EXPECT_EQ(m.text(1, "zc_je"), "2500");
    EXPECT_EQ(m.text(1, "zc_note"), "电脑");
    EXPECT_EQ(m.text(1, "u_name"), "张三");
    EXPECT_EQ(m.text(1, "zc_rq"), "2026-05-20");
    EXPECT_EQ(m.text(2, "zc_lx"), "资产减少");
    // The reduction is passed as 500 and stored as -500, so the sum of the rows equals the total.
    EXPECT_EQ(m.text(2, "zc_je"), "-500");
    EXPECT_EQ(m.text(2, "a_name"), "");
    expectBooksAgree();
}

// Only negative and oversized openings are refused; the next test shows that 0 is allowed.
TEST_F(FixedAssets, ANegativeOpeningIsRefused) {
    EXPECT_EQ(test::refusalText([&] { postAssetOpening(-10, login()); }), "金额不能为负数！");
    EXPECT_EQ(test::refusalText([&] { postAssetOpening(1e16, login()); }), "金额超出范围！");
    EXPECT_EQ(rowCount("jxc_zcmx"), 0);
    EXPECT_DOUBLE_EQ(assetTotals().opening, 0);
}

TEST_F(FixedAssets, TheOpeningIsMadeOnceWhileNoMovementExists) {
    // Even an opening of 0 writes a row, and that row is what blocks a second opening.
    postAssetOpening(0, login());
    EXPECT_EQ(rowCount("jxc_zcmx", "zc_lx='期初资产' and zc_je=0"), 1);
    const QString refused = "固定资产已经存在资产增加或减少或期初资产，不能再期初建账！";
    // The check called alone and the posting itself must give the same text, so a caller may ask
    // beforehand but cannot skip the rule.
    EXPECT_EQ(test::refusalText([] { checkAssetOpeningAllowed(); }), refused);
    EXPECT_EQ(test::refusalText([&] { postAssetOpening(300, login()); }), refused);
    EXPECT_EQ(rowCount("jxc_zcmx"), 1);
    expectBooksAgree();
}

// There is no lower limit: 0 - 700 is stored as -700, and no opening has to exist before the first
// movement.
TEST_F(FixedAssets, AReductionBeyondTheTotalLeavesItNegativeAndBadAmountsAreRefused) {
    postAssetReduction({700, shop.staff, ""}, login());
    EXPECT_DOUBLE_EQ(assetTotals().total, -700);
    // Taken after the valid reduction, so the refusals below are compared with a state that
    // already holds one movement.
    const QStringList before = test::tableContents(postingTables);
    EXPECT_EQ(test::refusalText([&] { postAssetIncrease({0, shop.staff, ""}, login()); }), "金额必须填写！");
    EXPECT_EQ(test::refusalText([&] { postAssetIncrease({-3, shop.staff, ""}, login()); }), "金额必须大于0！");
    EXPECT_EQ(test::refusalText([&] { postAssetReduction({3, "", ""}, login()); }), "请选择经办人！");
    EXPECT_EQ(test::tableContents(postingTables), before);
    expectBooksAgree();
}

// The posting has to create the missing row of totals, not just update it. An update alone would
// match nothing, and expectBooksAgree demands exactly one row in jxc_gdzc.
TEST_F(FixedAssets, ALostTotalsRowIsBroughtBackWithTheChange) {
    execSQL("delete from jxc_gdzc");
    postAssetIncrease({100, shop.staff, ""}, login());
    EXPECT_DOUBLE_EQ(assetTotals().total, 100);
    expectBooksAgree();
}

// A day of mixed postings leaves every account at its opening plus its journal.
TEST_F(CashPostings, BooksAgreeAfterASequenceOfPostings) {
    addType("房租", 0);
    addType("利息", 1);
    // This deposit must come first: it lifts the bank account from 500 to 700, so the transfer of
    // 650 is covered.
    postDeposit({shop.bankAccount, 200, shop.staff, ""}, login());
    postAccountTransfer({shop.bankAccount, "现金", 650, shop.staff, ""}, login());
    postExpenseEntry({EntrySide::Expense, "房租", 1200, shop.staff, "现金", ""}, login());
    postExpenseEntry({EntrySide::Income, "利息", 3.21, shop.staff, shop.bankAccount, ""}, login());
    postWithdrawal({"现金", 0.01, shop.staff, ""}, login());
    // The opening must precede the increase, since any movement blocks it.
    postAssetOpening(5000, login());
    postAssetIncrease({120, shop.staff, ""}, login());
    // Cash ends at 449.99 and the bank at 53.21. Cents have no exact binary form, so both are
    // compared with a tolerance.
    EXPECT_NEAR(balance("现金"), 1000 + 650 - 1200 - 0.01, 0.0001);
    EXPECT_NEAR(balance(shop.bankAccount), 500 + 200 - 650 + 3.21, 0.0001);
    expectBooksAgree();
}

}  // namespace

/*
 * Tests posting and deleting vouchers for suppliers and customers with the same test bodies. The
 * fixture opens two documents owing 100 and 250, and the tests pay them together or singly, with a
 * shortfall kept as debt, written off or taken from the advance. Most go through postAndCheck,
 * which posts, checks the journal and the partner books, runs the test's own checks, then deletes
 * the voucher and compares the tables with their state before. A test that needs a voucher to stay
 * calls postVoucher directly.
 */
#include "accounts/AccountsFixture.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "engine/accounts/AccountQueries.h"
#include "engine/accounts/Deletions.h"
#include "engine/accounts/Vouchers.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace jxc;
using namespace jxc::acct;

namespace {

// One fixture for both sides: two open documents of the partner, 100 and 250 outstanding.
class VoucherTest : public test::AccountsTest, public ::testing::WithParamInterface<Side> {
public:
    // Table names, column names, signs and wording come from this description of the side, which
    // is how one test body can query either set of tables.
    const AccountSide& s() const { return sideOf(GetParam()); }
    bool supplier() const { return GetParam() == Side::Supplier; }
    QString partner() const { return supplier() ? shop.supplier : shop.customer; }
    QString doc1() const { return supplier() ? "CJ260520010001" : "XS260520010001"; }
    QString doc2() const { return supplier() ? "CJ260520010002" : "XS260520010002"; }
    QString prefix() const { return supplier() ? "GF" : "KF"; }

    // Both sides reach the same figures from different goods. The first document is 300 due with
    // 200 paid (30 x 10 or 50 x 6), the second 250 due with nothing paid (50 x 5 or 125 x 2), 350
    // owed in all.
    void twoOpenDocuments() {
        if (supplier()) {
            receipt(doc1(), {{shop.goodsMouse, 30, 10}}, 200, "qk");
            receipt(doc2(), {{shop.goodsCase, 50, 5}}, 0, "qk");
        } else {
            sale(doc1(), {{shop.goodsMouse, 50, 6}}, 200, "qk");
            sale(doc2(), {{shop.goodsCase, 125, 2}}, 0, "qk");
        }
    }
    // Without a document the amount is spread over the partner's open documents. Without a mode no
    // treatment of a shortfall has been chosen, which posting accepts only when the amount covers
    // what is owed.
    Voucher voucher(double amount, const QString& document = QString(), const QString& mode = QString()) const {
        Voucher v;
        v.partnerSn = partner();
        v.document = document;
        v.amount = amount;
        v.mode = mode;
        v.date = "2026-05-18";  // an earlier day than today: voucher and journal both carry it
        v.method = "现金";
        v.account = "现金";
        v.staffSn = shop.staff;
        v.note = "月结";
        return v;
    }
    // Table and column names cannot be bound as SQL parameters, so they are put into the text,
    // while the document number is bound to the question mark.
    QString doc(const QString& number, const char* column) {
        return value(QStringLiteral("select %1 from %2 where %3=?").arg(column, c(s().docHeader), c(s().docNumber)),
                     {number});
    }
    // Paid / due / discount of a document.
    QString figures(const QString& number) {
        return doc(number, s().docPaid) + "/" + doc(number, s().docDue) + "/" + doc(number, s().docDiscount);
    }
    // The columns may be any SQL expression over the voucher row, which is how advanceParts() can
    // return two figures in one value.
    QString row(const QString& sn, const QString& columns) {
        return value(
            QStringLiteral("select %1 from %2 where %3=?").arg(columns, c(s().voucherTable), c(s().voucherNumber)),
            {sn});
    }
    double balance() {
        return number(
            QStringLiteral("select %1 from %2 where %3=?").arg(c(s().balance), c(s().partnerTable), c(s().partnerCode)),
            {partner()});
    }
    // Builds SQL text, not a result: the part kept in advance, a slash, then the cash. A voucher
    // of 500 against 350 owed reads 150/500.
    QString advanceParts() { return QString(s().voucherAdvance) + "||'/'||" + s().voucherCash; }
    // Posts the voucher whole-or-nothing, checks the books, then deletes it and expects every
    // table back as it was but the notes, which both append to.
    VoucherResult postAndCheck(const Voucher& v, const std::function<void(const VoucherResult&)>& check) {
        // The flag leaves the notes out of the comparison, so it has to be false here and in the
        // expectState call after the deletion.
        const std::string before = bookedState(false);
        VoucherResult r;
        // The result is assigned to the outer r because the number it carries is needed for the
        // journal query, the caller's checks and the deletion.
        test::expectWholeOrNothing(kTables, [&] { r = postVoucher(s(), v, login()); });
        test::expectPartnerBooksAgree(openings);
        // The journal amount is negative for a supplier, where money goes out, and positive for a
        // customer, where it comes in.
        EXPECT_EQ(value("select xj_rq||'/'||xj_je from jxc_xjyh where gl_djh=?", {r.number}),
                  QString("2026-05-18/") + (supplier() ? "-" : "") + moneyText(v.amount));
        EXPECT_EQ(row(r.number, c(s().voucherDate)), "2026-05-18");
        // The caller's checks have to run here, between posting and deletion, because the
        // voucher's rows are gone afterwards.
        check(r);
        test::expectWholeOrNothing(kTables, [&] { deleteDocument(r.number, "重复录入", login()); });
        expectState(before, false);
        test::expectPartnerBooksAgree(openings);
        return r;
    }
};

TEST_P(VoucherTest, SpreadKeepsTheShortfallAsDebtOldestFirst) {
    twoOpenDocuments();
    openings = test::partnerBookOpenings();
    const double was = balance();
    postAndCheck(voucher(300, QString(), kKeepDebt), [&](const VoucherResult& r) {
        // The number takes its date part from the voucher's date, 2026-05-18, not from the day it
        // is posted.
        EXPECT_EQ(r.number, prefix() + "260518010001");
        // This is what was owed before the payment, 100 + 250. The 300 paid fills the first
        // document with 100 and leaves 200 for the second, so 50 stays as debt.
        EXPECT_EQ(r.outstanding, 350);
        EXPECT_EQ(figures(doc1()), supplier() ? "300/300/0" : "300/300/0");
        EXPECT_EQ(figures(doc2()), supplier() ? "200/250/0" : "200/250/0");
        EXPECT_EQ(rowCount("jxc_fkmx", "fk_sn=?", {r.number}), 2);
        EXPECT_EQ(row(r.number, advanceParts()), "0/300");
        EXPECT_EQ(value("select coalesce(ck_name,'') from jxc_xjyh where gl_djh=?", {r.number}), "");  // no document
        EXPECT_TRUE(doc(doc1(), s().docNote).endsWith("2026-05-18:" + r.number + s().payWord + "100元"));
        EXPECT_EQ(balance(), was + s().balanceSign * 300);
    });
    // Deleting the voucher appended to the notes instead of replacing them, dated the day of the deletion.
    EXPECT_TRUE(doc(doc1(), s().docNote).endsWith("2026-05-20删除付款单共计100元"));
    // The deletion notes carry each document's own share, 100 and 200, not the voucher's total of
    // 300.
    EXPECT_TRUE(doc(doc2(), s().docNote).endsWith("2026-05-20删除付款单共计200元"));
    EXPECT_TRUE(doc(doc1(), s().docNote).contains(":" + prefix() + "260518010001"));
}

TEST_P(VoucherTest, SpreadBeyondTheDocumentsKeepsTheRestAsAdvance) {
    twoOpenDocuments();
    openings = test::partnerBookOpenings();
    // No mode is needed, since 500 exceeds the 350 owed. The remaining 150 is held as advance,
    // while the cash figure stays at the full 500.
    postAndCheck(voucher(500), [&](const VoucherResult& r) {
        EXPECT_EQ(figures(doc1()), "300/300/0");
        EXPECT_EQ(figures(doc2()), "250/250/0");
        EXPECT_EQ(row(r.number, advanceParts()), "150/500");
        EXPECT_EQ(row(r.number, s().voucherNote), QString(s().docWord) + "合计" + s().payWord + "500元");
        EXPECT_EQ(advanceHeld(s(), partner()), 150);
    });
}

TEST_P(VoucherTest, SpreadWriteOffSettlesEveryDocumentAndItsStatistics) {
    twoOpenDocuments();
    openings = test::partnerBookOpenings();
    const QString stat = supplier() ? "yy_cgje" : "yy_xslr";
    // The statistics row read is that of 2026-05-20, although the voucher is dated 2026-05-18: a
    // write-off changes the figures of the former day.
    const double statBefore = number("select " + stat + " from jxc_tempyyfx where yy_rq='2026-05-20'");
    postAndCheck(voucher(100, QString(), kWriteOff), [&](const VoucherResult& r) {
        EXPECT_EQ(figures(doc1()), "300/300/0");
        // The 100 paid is used up by the first document. The second gets no money, so its whole
        // 250 moves from due to discount.
        EXPECT_EQ(figures(doc2()), "0/0/250");
        EXPECT_EQ(balance(), 0);  // everything settled
        EXPECT_EQ(number("select " + stat + " from jxc_tempyyfx where yy_rq='2026-05-20'"), statBefore - 250);
        EXPECT_EQ(row(r.number, advanceParts()), "0/100");
    });
    // Not offered once the partner has a voucher row (or a return).
    postVoucher(s(), voucher(100, QString(), kKeepDebt), login());
    EXPECT_FALSE(writeOffOffered(s(), partner()));
    // The posting refuses by itself, so the rule holds even for a caller that does not ask
    // writeOffOffered first.
    EXPECT_EQ(test::refusalText([&] { postVoucher(s(), voucher(10, QString(), kWriteOff), login()); }),
              QString("该") + s().partnerWord + "已有退货或收付款记录，不能核销差额！");
}

TEST_P(VoucherTest, OneDocumentOverpaidKeepsWhatItDidNotNeed) {
    twoOpenDocuments();
    openings = test::partnerBookOpenings();
    postAndCheck(voucher(300, doc2()), [&](const VoucherResult& r) {
        EXPECT_EQ(figures(doc2()), "250/250/0");
        // The first document still owes 100 but gets nothing: a voucher for one document keeps its
        // surplus of 50 as advance.
        EXPECT_EQ(figures(doc1()), "200/300/0");
        EXPECT_EQ(value("select fk_je from jxc_fkmx where fk_sn=?", {r.number}), "250");  // what it took
        EXPECT_EQ(row(r.number, advanceParts()), "50/300");
        EXPECT_EQ(row(r.number, "gl_djh"), doc2());
        EXPECT_EQ(row(r.number, s().voucherNote), QString("为") + s().docWord + doc2() + s().payWord + "250元");
        // The journal row names the paid document's warehouse.
        const QString warehouse = value("select ck_name from jxc_ckxx where ck_sn=?", {shop.mainWarehouse});
        // An empty name would make the next comparison pass without proving anything.
        EXPECT_FALSE(warehouse.isEmpty());
        EXPECT_EQ(value("select ck_name from jxc_xjyh where gl_djh=?", {r.number}), warehouse);
    });
}

// The list a voucher shows holds every row the balance is made of: what it adds up to is what the
// header shows as outstanding, returns and advances counting against it.
TEST_P(VoucherTest, OpenListAddsUpToWhatIsOwed) {
    twoOpenDocuments();
    const QString ret = supplier() ? "CT260520010001" : "XT260520010001";
    if (supplier())
        purchaseReturn(ret, {{shop.goodsMouse, 30, 2}}, 20);  // 40 of the refund still to come
    else
        customerReturn(ret, {{shop.goodsMouse, 50, 2}}, 60);                          // 40 of the refund still to pay
    const QString overpaid = postVoucher(s(), voucher(150, doc1()), login()).number;  // 50 kept in advance
    test::expectPartnerBooksAgree(openings);
    const Rows rows = openDocumentRows(s(), partner());
    const QString docRow = doc2() + ",250", returnRow = ret + ",-40", voucherRow = overpaid + ",-50";
    // On both sides the expected rows stand in the order of their numbers: CJ, CT, GF for the
    // supplier and KF, XS, XT for the customer.
    EXPECT_EQ(dump(rows, {"djh", "wfje"}), supplier() ? docRow + " | " + returnRow + " | " + voucherRow
                                                      : voucherRow + " | " + docRow + " | " + returnRow);
    double total = 0;
    for (int i = 0; i < rows.count(); ++i) total += rows.number(i, "wfje");
    // 250 of the second document, less 40 of the return and 50 of the advance, leaves 160. The
    // first document is settled and has dropped out of the list.
    EXPECT_EQ(outstandingOf(s(), partner(), QString()), 160);
    EXPECT_DOUBLE_EQ(total, 160);
    // A voucher row shows its advance as paid, an opening amount as due.
    const int v = rows.count() - (supplier() ? 1 : 3);
    EXPECT_EQ(rows.text(v, "yfje") + "/" + rows.text(v, "sfje"), "0/50");
    // Paid what is owed: the documents still open are balanced by the return and the advance.
    postVoucher(s(), voucher(160), login());
    const Rows after = openDocumentRows(s(), partner());
    total = 0;
    for (int i = 0; i < after.count(); ++i) total += after.number(i, "wfje");
    // Paying 160 leaves 90 open on the documents, against 40 from the return and 50 from the
    // advance.
    EXPECT_NEAR(total, 0, 0.00005) << dump(after, {"djh", "wfje"}).toStdString();
    EXPECT_EQ(outstandingOf(s(), partner(), QString()), 0);
    test::expectPartnerBooksAgree(openings);
}

TEST_P(VoucherTest, OneDocumentWriteOff) {
    twoOpenDocuments();
    openings = test::partnerBookOpenings();
    const double was = balance();
    postAndCheck(voucher(200, doc2(), kWriteOff), [&](const VoucherResult&) {
        EXPECT_EQ(figures(doc2()), "200/200/50");
        // The balance moves by the 200 paid and the 50 written off together.
        EXPECT_EQ(balance(), was + s().balanceSign * 250);
    });
}

TEST_P(VoucherTest, OneDocumentFromTheAdvanceOnlyWhenItCoversTheShortfall) {
    // 80 held in advance before the documents.
    postVoucher(s(), voucher(80), login());
    twoOpenDocuments();
    openings = test::partnerBookOpenings();
    EXPECT_TRUE(advanceCovers(s(), partner(), 50));
    EXPECT_FALSE(advanceCovers(s(), partner(), 100));
    // Paying 150 of 250 leaves 100 short, more than the 80 held, and the advance is not used in
    // part.
    EXPECT_EQ(test::refusalText([&] { postVoucher(s(), voucher(150, doc2(), kFromAdvance), login()); }),
              "预付款不足100元，不能从预付款中扣除！");
    const double was = balance();
    const VoucherResult r = postAndCheck(voucher(200, doc2(), kFromAdvance), [&](const VoucherResult& r) {
        EXPECT_EQ(figures(doc2()), "250/250/0");
        EXPECT_EQ(row(r.number, advanceParts()), "0/200");  // the cash actually paid
        // The 80 paid first has number 0001 and this voucher 0002, so the row that draws on the
        // advance gets 0003. The refused attempt used up no number.
        EXPECT_EQ(r.advanceNumber, prefix() + "260518010003");
        EXPECT_EQ(row(r.advanceNumber, advanceParts()), "-50/0");
        EXPECT_EQ(row(r.advanceNumber, s().voucherLink), r.number);
        // The 50 from the advance does not move the balance again, as it was counted when the 80
        // was paid.
        EXPECT_EQ(balance(), was + s().balanceSign * 200);
        EXPECT_EQ(advanceHeld(s(), partner()), 30);
    });
    // The advance row goes with its voucher whichever of the two is deleted.
    const VoucherResult again = postVoucher(s(), voucher(200, doc2(), kFromAdvance), login());
    // postAndCheck has already deleted its own voucher, so the same payment can be posted again,
    // this time to be deleted by way of its advance row.
    deleteDocument(again.advanceNumber, "重复录入", login());
    EXPECT_EQ(rowCount(s().voucherTable, QString(s().voucherNumber) + " in (?,?)", {again.number, again.advanceNumber}),
              0);
    EXPECT_EQ(figures(doc2()), "0/250/0");
    test::expectPartnerBooksAgree(openings);
    Q_UNUSED(r);
}

TEST_P(VoucherTest, Refusals) {
    twoOpenDocuments();
    const std::string before = bookedState();
    for (double amount : {0.0, -5.0, 0.00001})
        EXPECT_EQ(test::refusalText([&] { postVoucher(s(), voucher(amount), login()); }), QString(s().amountRefusal));
    // A program calling the engine is held to the range the windows keep to, spread or not.
    for (double amount : {std::nan(""), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), 1e20, -1e20}) {
        EXPECT_EQ(test::refusalText([&] { postVoucher(s(), voucher(amount), login()); }), "金额超出范围！") << amount;
        EXPECT_EQ(test::refusalText([&] { postVoucher(s(), voucher(amount, doc1(), kKeepDebt), login()); }),
                  "金额超出范围！")
            << amount;
    }
    // 100 is less than the 350 owed, so a mode would have to be chosen.
    EXPECT_EQ(test::refusalText([&] { postVoucher(s(), voucher(100), login()); }), "请选择差额的处理方式！");
    EXPECT_EQ(test::refusalText([&] { postVoucher(s(), voucher(100, QString(), kFromAdvance), login()); }),
              "请选择差额的处理方式！");  // a spread never takes from the advance
    EXPECT_EQ(test::refusalText([&] { postVoucher(s(), voucher(100, "CJ269999999999"), login()); }),
              "单据CJ269999999999已不存在！");
    // A CJ number belongs to the supplier side, and a customer voucher does not find it among its
    // own documents.
    Voucher other = voucher(100, "CJ260519010001");
    if (!supplier()) {
        EXPECT_EQ(test::refusalText([&] { postVoucher(s(), other, login()); }), "单据CJ260519010001已不存在！");
    }
    // 400 covers the 350 owed, so the missing mode cannot be what is refused here or in the staff
    // case below.
    Voucher noAccount = voucher(400);
    noAccount.account = "不存在的账户";
    EXPECT_EQ(test::refusalText([&] { postVoucher(s(), noAccount, login()); }), "所选账户已不存在，请重新选择账户！");
    Voucher staffGone = voucher(400);
    staffGone.staffSn = "999999";
    EXPECT_EQ(test::refusalText([&] { postVoucher(s(), staffGone, login()); }),
              "所选经办人已不存在，请重新选择经办人！");
    // One comparison at the end covers all the refusals above: none of them may have changed the
    // books.
    expectState(before);
}

INSTANTIATE_TEST_SUITE_P(BothSides, VoucherTest, ::testing::Values(Side::Supplier, Side::Customer),
                         [](const auto& info) { return info.param == Side::Supplier ? "Supplier" : "Customer"; });

}  // namespace

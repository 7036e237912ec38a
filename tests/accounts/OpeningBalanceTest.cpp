// A partner's opening balance is what was owed when it was added, never a payment: the account
// summaries count it as payable / receivable, as the documents list, the file card and the
// financial report do, and the business analysis and the payment lists leave it out.

#include "accounts/AccountsFixture.h"
#include "common/Drafts.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "engine/accounts/AccountQueries.h"
#include "engine/accounts/Deletions.h"
#include "engine/accounts/Vouchers.h"
#include "engine/finance/FinancialReport.h"
#include "engine/masterdata/PartnerService.h"
#include "engine/purchasing/ReceiptPosting.h"
#include "engine/sales/SalePosting.h"
#include "engine/statistics/BusinessAnalysis.h"
#include "engine/statistics/StaffSalesStatistics.h"

#include <QDate>

using namespace jxc;
using namespace jxc::acct;

namespace {

// The set-up day (2026-05-20): 联想代理 is owed 5,000 and 宏图机箱 1,200 at the start; 星光网吧
// owes 3,000 and 蓝天网吧 800. Then 联想代理 gets a receipt of 3,000 with 2,000 paid and a payment
// of 4,000; the shop's own supplier 华强 is paid 2,600 ahead; 星光网吧 buys for 2,000 paying 1,000
// and pays 5,000 more; the shop's own customer pays 750 ahead. 8,600 paid, 6,750 received.
class OpeningBalance : public test::AccountsTest {
public:
    void SetUp() override {
        AccountsTest::SetUp();
        lenovo = added(PartnerKind::Supplier, "联想代理", 5000);
        added(PartnerKind::Supplier, "宏图机箱", 1200);
        starlight = added(PartnerKind::Customer, "星光网吧", 3000);
        added(PartnerKind::Customer, "蓝天网吧", 800);
        books = test::partnerBookOpenings();

        DocumentDraft receiptDraft = test::draftNumbered("CJ260520010001");
        receiptDraft.add(test::draftLine(shop.goodsMouse, 30, 100));
        Receipt r;
        r.supplierSn = lenovo;
        r.warehouseSn = shop.mainWarehouse;
        r.staffSn = shop.staff;
        r.date = "2026-05-20";
        r.paid = 2000;
        r.account = "现金";
        r.differenceMode = kDifferenceDebt;
        postReceipt(receiptDraft, r, login());
        lenovoPayment = pay(Side::Supplier, lenovo, 4000, kKeepDebt);
        voucher(Side::Supplier, 2600);

        DocumentDraft saleDraft = test::draftNumbered("XS260520010001");
        saleDraft.add(test::draftLine(shop.goodsMemory, 200, 10));
        SaleHeader s;
        s.customerSn = starlight;
        s.warehouseSn = shop.mainWarehouse;
        s.staffSn = shop.staff;
        s.date = "2026-05-20";
        s.received = 1000;
        s.account = "现金";
        s.differenceMode = kSaleDebt;
        postSale(saleDraft, s, login());
        starlightReceipt = pay(Side::Customer, starlight, 5000, QString());
        voucher(Side::Customer, 750);
        test::expectPartnerBooksAgree(books);
    }

    static QString added(PartnerKind kind, const QString& name, double opening) {
        PartnerFields f;
        f.name = name;
        f.opening = opening;
        return addPartner(kind, f);
    }

    QString pay(Side side, const QString& partner, double amount, const QString& mode) {
        return voucher(side, amount, QString(), mode, partner);
    }

    // A payment, a receipt and a customer receipt deleted.
    void deleteSome() {
        for (const QString& number : {lenovoPayment, QString("CJ260520010001"), starlightReceipt})
            deleteDocument(number, "录错了", login());
        test::expectPartnerBooksAgree(books);
    }

    struct Figures {
        double due, paid;
    };
    static Figures sums(const Rows& rows) {
        Figures f{0, 0};
        for (int i = 0; i < rows.count(); ++i) {
            f.due += rows.number(i, "yfje");
            f.paid += rows.number(i, "sfje");
        }
        return f;
    }
    // The partner's payable / receivable and paid / received as the account summary, the documents
    // list (所有单据), the file card and the financial report each give them, over May.
    static void expectAccount(Side side, const QString& partnerSn, const QString& name, Figures expected) {
        const bool sup = side == Side::Supplier;
        const Rows summary = sup ? supplierAccountSummary(name, from, to) : customerAccountSummary(name, from, to);
        ASSERT_EQ(summary.count(), 1);
        const Figures shown{summary.number(0, "ysje"), summary.number(0, sup ? "sfje" : "ssje")};
        const Figures documents = sums(accountDocuments(sideOf(side), QString(), from, to, partnerSn));
        const Figures card = sums(fileCardDocuments(sideOf(side), partnerSn));
        const Figures report =
            sums(finance::partnerDocuments(sup ? finance::PartnerSide::Supplier : finance::PartnerSide::Customer,
                                           partnerSn, QDate(2026, 5, 1), QDate(2026, 5, 31)));
        const std::pair<const char*, Figures> views[] = {
            {"summary", shown}, {"所有单据", documents}, {"file card", card}, {"financial report", report}};
        for (const auto& [view, f] : views) {
            EXPECT_DOUBLE_EQ(f.due, expected.due) << view;
            EXPECT_DOUBLE_EQ(f.paid, expected.paid) << view;
        }
        // What is still owed is what it was before openings were told apart from payments.
        EXPECT_DOUBLE_EQ(summary.number(0, "qkje"), expected.due - expected.paid);
    }

    struct Analysis {
        int payments, receipts;
        QString paid, received, payable, receivable;
    };
    static void expectAnalysis(const Analysis& a) {
        const stats::BusinessFigures f = stats::businessFigures({QDate(2026, 5, 20), QDate(2026, 5, 20)}, QString());
        EXPECT_EQ(f.ghsds, a.payments);
        EXPECT_EQ(f.khds, a.receipts);
        const QMap<QString, QString> t = f.texts();
        EXPECT_EQ(t.value("sfghs"), a.paid);
        EXPECT_EQ(t.value("sskh"), a.received);
        EXPECT_EQ(t.value("yfghs"), a.payable);
        EXPECT_EQ(t.value("yskh"), a.receivable);
    }

    // The numbers of the partner's opening rows.
    QString openingOf(Side side, const QString& partnerSn) {
        const AccountSide& s = sideOf(side);
        return value(QStringLiteral("select %1 from %2 where %3=? and ")
                             .arg(c(s.voucherNumber), c(s.voucherTable), c(s.partnerCode)) +
                         openingVoucher(s),
                     {partnerSn});
    }

    static inline const QString from = "2026-05-01", to = "2026-05-31 23:59:59";
    QString lenovo, starlight, lenovoPayment, starlightReceipt;
    test::PartnerBooks books;
};

TEST_F(OpeningBalance, EachAccountViewCountsTheOpeningAsOwedAndNeverAsPaid) {
    struct Case {
        bool deleted;
        Figures lenovo, starlight, ownSupplier;
    };
    // 华强 holds the receipt of 05-19 (2,500 paid) and 2,600 paid ahead.
    const Case cases[] = {
        {false, {5000 + 3000, 2000 + 4000}, {3000 + 2000, 1000 + 5000}, {2500, 2500 + 2600}},
        {true, {5000, 0}, {3000 + 2000, 1000}, {2500, 2500 + 2600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted ? "after the deletions" : "set-up day");
        if (c.deleted) deleteSome();
        expectAccount(Side::Supplier, lenovo, "联想代理", c.lenovo);
        expectAccount(Side::Customer, starlight, "星光网吧", c.starlight);
        expectAccount(Side::Supplier, shop.supplier, "华强", c.ownSupplier);
    }
    // A partner with nothing but its opening still owes it.
    EXPECT_EQ(dump(supplierAccountSummary("宏图", from, to, true), {"ghs_name", "ysje", "sfje", "qkje"}),
              "宏图机箱,1200,0,1200");
    EXPECT_EQ(dump(customerAccountSummary("蓝天", from, to, true), {"kh_name", "ysje", "ssje", "qkje"}),
              "蓝天网吧,800,0,800");
}

TEST_F(OpeningBalance, TheBusinessAnalysisLeavesTheOpeningsOut) {
    // Two payments of 8,600 and two receipts of 6,750 (the sale's 1,000 at the till and 1,000 of the
    // 5,000 applied to it count with the sale).
    expectAnalysis({2, 2, "8600.00元", "6750.00元", "3000.00元", "2000.00元"});
    deleteSome();
    expectAnalysis({1, 1, "2600.00元", "1750.00元", "0.00元", "2000.00元"});
}

TEST_F(OpeningBalance, PaymentListsAndTheStaffsTakingsLeaveTheOpeningsOut) {
    const QString supplierOpening = openingOf(Side::Supplier, lenovo),
                  customerOpening = openingOf(Side::Customer, starlight);
    ASSERT_FALSE(supplierOpening.isEmpty());
    ASSERT_FALSE(customerOpening.isEmpty());
    EXPECT_EQ(dump(supplierPayments("联想代理", from, to), {"gl_djh", "je"}),
              lenovoPayment + ",4000 | CJ260520010001,2000");
    const Rows receipts = customerReceipts("星光网吧", from, to);
    for (int i = 0; i < receipts.count(); ++i) EXPECT_NE(receipts.text(i, "djh"), customerOpening);
    EXPECT_EQ(receipts.count(), 2);  // the sale's money and the receipt voucher's advance

    // What the staff collected: the sale's money and the vouchers' advances, no opening.
    const Rows staff = stats::staffPerformance({QDate(2026, 5, 1), QDate(2026, 5, 31)}, QString());
    double vouchers = 0;
    for (int i = 0; i < staff.count(); ++i) vouchers += staff.number(i, "khfkje");
    EXPECT_DOUBLE_EQ(vouchers, 4000 + 750);
}

}  // namespace

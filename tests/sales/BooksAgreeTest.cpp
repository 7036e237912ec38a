/*
 * Posts receipts, sales and a customer return, and checks along the way that the books agree: a
 * goods' total equals the sum of its warehouse rows, and an account's balance equals its opening
 * plus its journal entries. Lines are collected in a draft under a fixed document number, then
 * posted together with a header. Stock, cash and the customer's balance carry over from one
 * document to the next, so the order and amounts of the steps depend on each other. One test
 * covers the ways a sale's difference is settled, the other takes stock back and forth across zero
 * and watches its cost.
 */
#include "common/Drafts.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "engine/purchasing/ReceiptPosting.h"
#include "engine/sales/CustomerReturnPosting.h"
#include "engine/sales/SalePosting.h"
#include "engine/stock/StockQueries.h"

#include <QMap>
#include <functional>

using namespace jxc;

namespace {

class BooksAgree : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        shop = test::buildSampleShop();
        // The openings are written straight to the accounts with no journal entry, so
        // expectBooksAgree has to add the same 1000 and 500 to the journal's sum. Change them in
        // both places.
        execSQL("update jxc_yhzh set yh_zje=1000 where yh_name='现金'");
        execSQL("update jxc_yhzh set yh_zje=500 where yh_name='工行帐号'");
    }
    QString value(const QString& sql, const SqlParams& p = {}) { return getFieldValue(sql, p); }
    // Positive when the customer owes the shop, negative when the shop owes the customer. The code
    // written here must be that of shop.customer, whom sale() puts in the header.
    double balance() { return toNumber(value("select kh_lwje from jxc_khxx where kh_sn='100002'")); }
    void expectBooksAgree(const std::string& step) {
        SCOPED_TRACE(step);
        // A goods without stock rows sums to 0 through coalesce, so its own total must be 0 as
        // well.
        const Rows g = openSelect("select g_sn,g_kc,(select coalesce(sum(kc_sl),0) from jxc_kcsp k where "
                                  "k.g_sn=jxc_goods.g_sn) as total from jxc_goods where g_sn<>'00000000'");
        for (int i = 0; i < g.count(); ++i)
            EXPECT_TRUE(moneyEqual(g.number(i, "g_kc"), g.number(i, "total"))) << g.text(i, "g_sn").toStdString();
        // The first pair is spelled out because the type of the list is deduced from it.
        for (const auto& [account, opening] : {std::pair<QString, double>{"现金", 1000}, {"工行帐号", 500}}) {
            const double journal = toNumber(value("select sum(xj_je) from jxc_xjyh where xj_kmmc=?", {account}));
            EXPECT_TRUE(moneyEqual(toNumber(value("select yh_zje from jxc_yhzh where yh_name=?", {account})),
                                   opening + journal))
                << account.toStdString();
        }
        // This code stands for a discount's row, not for goods, so it must never gain stock.
        EXPECT_EQ(rowCount("jxc_kcsp", "g_sn='00000000'"), 0);
    }
    // The number is not part of the header, as posting takes it from the draft. The amount due
    // comes from the draft's lines, so a header states only what was received and how the
    // difference is settled.
    SaleHeader sale(const QString& number, double received, const QString& mode, const QString& account = "现金") {
        Q_UNUSED(number);
        SaleHeader s;
        s.customerSn = shop.customer;
        s.warehouseSn = shop.mainWarehouse;
        s.staffSn = shop.staff;
        s.date = "2026-05-20";
        s.received = received;
        s.account = account;
        s.differenceMode = mode;
        return s;
    }
    // The draft holding `number`, made on first use.
    DocumentDraft& draftFor(const QString& number) {
        // A later call for the same number must find the lines already added, so the draft is
        // created only once. It stays in the map after posting, hence each document needs a number
        // of its own.
        if (!drafts.contains(number)) drafts.insert(number, test::draftNumbered(number));
        return drafts[number];
    }
    void saleLine(const QString& number, const QString& goods, double price, double qty, double rate = 1) {
        draftFor(number).add(test::draftLine(goods, price, qty, rate));
    }
    QMap<QString, DocumentDraft> drafts;
    test::SampleShop shop;
};

}  // namespace

// A day of receipts, sales in every difference mode, a pending sale audited and returns: after each
// document the stock totals and the accounts agree, and the customer's balance moves by exactly what
// the document says.
TEST_F(BooksAgree, AfterReceiptsSalesAndReturns) {
    // Receipt: 20 memory modules at 150 and 5 mice at 30 into the main warehouse.
    DocumentDraft& receipt = draftFor("CJ260520010001");
    // The lines come to 20 x 150 + 5 x 30 = 3150, of which 800 is paid, leaving 200 of the opening
    // 1000 in cash.
    receipt.add(QList<DraftLine>{test::draftLine("10000001", 150, 20), test::draftLine("10000002", 30, 5)});
    Receipt r;
    r.supplierSn = shop.supplier;
    r.warehouseSn = shop.mainWarehouse;
    r.staffSn = shop.staff;
    r.date = "2026-05-20";
    r.paid = 800;
    r.account = "现金";
    postReceipt(receipt, r, login());
    expectBooksAgree("receipt");

    struct Step {
        const char* what;
        std::function<void()> post;
        double balanceChange;
    };
    // The lambdas run in the loop below, not here. Each expected change is counted from the
    // balance the step before it left.
    const Step steps[] = {
        {"debt",
         [&] {
             // 3 x 200 = 600 due and 500 received: the missing 100 becomes the customer's debt.
             saleLine("XS260520010001", "10000001", 200, 3);
             postSale(draftFor("XS260520010001"), sale("XS260520010001", 500, "qk"), login());
         },
         100},
        {"discount",
         [&] {
             // 2 x 200 x 0.9 = 360 due and 300 received: the missing 60 is given up as a discount,
             // so the balance stays. The money goes to the second account, which tests its journal
             // too.
             saleLine("XS260520010002", "10000001", 200, 2, 0.9);
             postSale(draftFor("XS260520010002"), sale("XS260520010002", 300, "yh", "工行帐号"), login());
         },
         0},
        {"advance",
         [&] {
             // 4 x 50 = 200 due and 150 received: the missing 50 is charged to the customer's
             // balance.
             saleLine("XS260520010003", "10000002", 50, 4);
             postSale(draftFor("XS260520010003"), sale("XS260520010003", 150, "yfk"), login());
         },
         50},
        {"deposit",
         [&] {
             saleLine("XS260520010004", "10010001", 120, 1);  // no stock anywhere: below zero
             // 200 received for 120: the mode is the discount's, yet the 80 too much is credited
             // to the customer.
             postSale(draftFor("XS260520010004"), sale("XS260520010004", 200, "yh"), login());
         },
         -80},
        {"surplus kept",
         [&] {
             saleLine("XS260520010005", "10000001", 200, 1);
             // 230 received for 200: in this mode the 30 too much leaves the balance alone, unlike
             // the step before.
             postSale(draftFor("XS260520010005"), sale("XS260520010005", 230, "qk"), login());
         },
         0},
        {"pending then audited",
         [&] {
             saleLine("XS260520010006", "10000002", 50, 2);
             savePendingSale(draftFor("XS260520010006"), sale("XS260520010006", 0, ""), login());
             // The payment counts from the audit, not from the pending header's 0: 100 due less 60
             // paid leaves 40 owed.
             auditPendingSale({"XS260520010006", 60, "", "qk", "2026-06-01", {}, {}}, login());
         },
         40},
        {"return, partly refunded",
         [&] {
             // The line is stored under the return's number before its draft is made. Goods worth
             // 200 come back and 150 is refunded, so the other 50 lowers the balance.
             execSQL("insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name) values "
                     "('XT260520010001','10000001',200,1,200,'admin')");
             CustomerReturn ret;
             ret.customerSn = shop.customer;
             ret.warehouseSn = shop.mainWarehouse;
             ret.staffSn = shop.staff;
             ret.date = "2026-05-20";
             ret.paid = 150;
             ret.account = "现金";
             DocumentDraft draft = test::draftNumbered("XT260520010001");
             postCustomerReturn(draft, ret, login());
         },
         -50},
    };
    for (const Step& s : steps) {
        const double before = balance();
        s.post();
        // Only the difference is compared, so a wrong step does not make the later ones fail on
        // balance as well.
        EXPECT_TRUE(moneyEqual(balance() - before, s.balanceChange)) << s.what << ": " << balance() - before;
        expectBooksAgree(s.what);
    }
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn='10000001' and ck_sn='100001'"), "15");  // 20-3-2-1+1
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn='10010001'"), "-1");
}

// Goods sold past their stock and received afterwards, again and again: the cost each receipt brings
// is its price, never an average with the quantity sold ahead of it, so the cost stays true, every
// posting goes through and every later sale earns what its price and that cost say.
TEST_F(BooksAgree, GoodsSoldBeforeTheirReceiptKeepTheirPriceAsCost) {
    const QString goods = shop.goodsMemory;
    test::putStock(goods, shop.mainWarehouse, 60, 10);
    // A sale earns its amount less the goods' preset purchase price: here what the shop pays.
    execSQL("update jxc_goods set g_pjjj=10,g_jj=12 where g_sn=?", {goods});
    auto stock = [&](const char* col) {
        return value(QString("select %1 from jxc_kcsp where g_sn=? and ck_sn=?").arg(col), {goods, shop.mainWarehouse});
    };
    auto goodsValue = [&](const char* col) { return value(QString("select %1 from jxc_goods where g_sn=?").arg(col), {goods}); };
    // Counting from 10001 keeps the numbers equally long: CJ260520010001, CJ260520010002 and so
    // on.
    int receipts = 0, sales = 0;
    auto receive = [&](double qty, double price) {
        const QString number = QString("CJ2605200%1").arg(10001 + receipts++);
        draftFor(number).add(test::draftLine(goods, price, qty));
        Receipt r;
        r.supplierSn = shop.supplier;
        r.warehouseSn = shop.mainWarehouse;
        r.staffSn = shop.staff;
        r.date = "2026-05-20";
        r.paid = qty * price;
        r.account = "现金";
        postReceipt(draftFor(number), r, login());
    };
    auto sell = [&](double qty, double price) {
        const QString number = QString("XS2605200%1").arg(10001 + sales++);
        saleLine(number, goods, price, qty);
        postSale(draftFor(number), sale(number, qty * price, "qk"), login());
        return number;
    };
    // Restricted to the goods, so that other rows of the same document cannot enter the profit.
    auto profit = [&](const QString& number) {
        return toNumber(value("select sum(gl_lr) from jxc_goodslist where gl_djh=? and g_sn=?", {number, goods}));
    };

    sell(100, 20);  // 60 held: 40 sold ahead of their receipt
    EXPECT_EQ(stock("kc_sl"), "-40");
    // Each round starts and ends at -40. Averaging would give (-40 x 10 + 41 x 12) / 1 = 92 in the
    // first round and (-40 x 92 + 41 x 12) / 1 = -3188 in the second, an error 40 times larger
    // each time, which is why the rounds repeat.
    for (int round = 1; round <= 20; ++round) {
        SCOPED_TRACE(round);
        receive(41, 12);
        EXPECT_EQ(stock("kc_sl"), "1");
        EXPECT_EQ(stock("kc_cbj"), "12");
        EXPECT_EQ(goodsValue("g_pjjj"), "12");
        const QString number = sell(41, 20);
        EXPECT_TRUE(moneyEqual(profit(number), (20 - 12) * 41)) << profit(number);
        EXPECT_EQ(stock("kc_cbj"), "12");
        // The summed stock value must match the one worked out from the rows, here -40 x 12 =
        // -480, also while stock is below zero.
        const double kept = toNumber(value("select kc_zje from kcsp_sums where g_sn=?", {goods}));
        const double held = toNumber(value("select sum(kc_sl*kc_cbj) from jxc_kcsp where g_sn=?", {goods}));
        EXPECT_TRUE(moneyEqual(kept, held)) << kept << " " << held;
        expectBooksAgree("round");
    }

    // The stock query shows what the last receipt cost once stock is held again.
    receive(41, 12);
    // The last round left -40, so the receipt of 41 just posted leaves a single piece to list, at
    // 12.
    stockquery::StockFilter filter;
    filter.goods = {goods};
    const Rows rows = stockquery::stockList(filter).rows();
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.text(0, "kcsl"), "1");
    EXPECT_EQ(moneyFixed(rows.number(0, "cbjj")), "12.00");
}

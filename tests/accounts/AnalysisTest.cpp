#include "accounts/AccountWindows.h"
#include "accounts/AccountsFixture.h"
#include "accounts/AnalysisTab.h"
#include "datalayer/Db.h"
#include "datalayer/Lookups.h"
#include "engine/accounts/AccountQueries.h"
#include "engine/accounts/Vouchers.h"
#include "ui/Grid.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <iostream>

using namespace jxc;
using namespace jxc::acct;

namespace {

// Supplies, sales and returns of May: the opening receipt of 05-19, a
// purchase return, sales and a customer return of 05-20; the case's main supplier is another one.
class PartnerAnalysis : public test::AccountsTest {
public:
    void SetUp() override {
        AccountsTest::SetUp();
        execSQL("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lwje) values ('100009','宏图机箱','htjx',0)");
        execSQL("update jxc_goods set ghs_sn='100009' where g_sn=?", {shop.goodsCase});
        purchaseReturn("CT260520010001", {{shop.goodsMouse, 30, 2}}, 60);
        sale("XS260520010001", {{shop.goodsMouse, 50, 6}, {shop.goodsCase, 125, 2}}, 550);
        customerReturn("XT260520010001", {{shop.goodsMouse, 50, 1}}, 50);
        // Memory sold and taken back whole: nothing taken in.
        sale("XS260520010002", {{shop.goodsMemory, 200, 1}}, 200);
        customerReturn("XT260520010002", {{shop.goodsMemory, 200, 1}}, 200);
    }
    static int rowOf(const Rows& rows, const QString& goods) {
        for (int i = 0; i < rows.count(); ++i)
            if (rows.text(i, "g_sn") == goods) return i;
        return -1;
    }
    const QString from = "2026-05-01", to = "2026-05-31 23:59:59";
};

TEST_F(PartnerAnalysis, SuppliesNetReturnsPerGoodsWhateverTheMainSupplier) {
    const Rows rows = supplierSupplies("华强", from, to);
    ASSERT_EQ(rows.count(), 3);
    struct Case {
        QString goods;
        double sl, zje;
    };
    for (const Case& c :
         {Case{shop.goodsMemory, 10, 1500}, Case{shop.goodsMouse, 18, 540}, Case{shop.goodsCase, 5, 400}}) {
        const int r = rowOf(rows, c.goods);
        ASSERT_GE(r, 0) << c.goods.toStdString();
        EXPECT_DOUBLE_EQ(rows.value(r, "sl").toDouble(), c.sl) << c.goods.toStdString();
        EXPECT_DOUBLE_EQ(rows.value(r, "zje").toDouble(), c.zje) << c.goods.toStdString();
    }
    EXPECT_EQ(supplierSupplies("宏图", from, to).count(), 0);          // delivered nothing
    EXPECT_EQ(supplierSupplies("华强", "2026-05-20", to).count(), 1);  // the return only
    // Goods out of trade are left out.
    execSQL("update jxc_goods set g_jy=1 where g_sn=?", {shop.goodsMemory});
    EXPECT_EQ(rowOf(supplierSupplies("华强", from, to), shop.goodsMemory), -1);
}

TEST_F(PartnerAnalysis, SupplyLinesAreReceiptAndReturnLinesOnly) {
    // The customer shares the supplier's code: its sales lines still stay out.
    ASSERT_EQ(shop.customer, shop.supplier);
    const Rows rows = supplierSupplyLines(shop.supplier, from, to);
    ASSERT_EQ(rows.count(), 4);
    for (int i = 0; i < rows.count(); ++i)
        EXPECT_TRUE(rows.text(i, "gl_flag") == "cj" || rows.text(i, "gl_flag") == "ct");
    EXPECT_EQ(rows.text(3, "gl_djh"), "CT260520010001");
    EXPECT_DOUBLE_EQ(rows.value(3, "gl_zje").toDouble(), -60);
}

TEST_F(PartnerAnalysis, GoodsSalesFollowTheMainSupplierWithTheirMargin) {
    Rows rows = supplierGoodsSales("华强", QString(), from, to);
    ASSERT_EQ(rows.count(), 2);  // memory and mouse; the case belongs to 宏图
    int r = rowOf(rows, shop.goodsMouse);
    ASSERT_GE(r, 0);
    EXPECT_DOUBLE_EQ(rows.value(r, "xssl").toDouble(), 5);
    EXPECT_DOUBLE_EQ(rows.value(r, "xsje").toDouble(), 250);
    EXPECT_DOUBLE_EQ(rows.value(r, "xslr").toDouble(), 100);
    EXPECT_DOUBLE_EQ(rows.value(r, "lrl").toDouble(), 40);
    r = rowOf(rows, shop.goodsMemory);
    ASSERT_GE(r, 0);
    EXPECT_DOUBLE_EQ(rows.value(r, "xsje").toDouble(), 0);
    EXPECT_DOUBLE_EQ(rows.value(r, "lrl").toDouble(), 0);

    rows = supplierGoodsSales("htjx", QString(), from, to);
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.text(0, "g_sn"), shop.goodsCase);
    EXPECT_DOUBLE_EQ(rows.value(0, "xsje").toDouble(), 250);
    EXPECT_DOUBLE_EQ(rows.value(0, "xslr").toDouble(), 90);
    EXPECT_DOUBLE_EQ(rows.value(0, "lrl").toDouble(), 36);

    rows = supplierGoodsSales("华强", "鼠标", from, to);
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.text(0, "g_sn"), shop.goodsMouse);
}

// The supplier pays 100 ahead, then a receipt of 150 on credit is paid with 50 cash and 100
// from the advance.
class SupplierAccount : public PartnerAnalysis {
public:
    void SetUp() override {
        PartnerAnalysis::SetUp();
        pay(100, QString());
        receipt("CJ260520010002", {{shop.goodsMouse, 30, 5}}, 0, "qk");
        pay(50, "CJ260520010002", kFromAdvance);
        test::expectPartnerBooksAgree(openings);
    }
    void pay(double amount, const QString& document, const QString& mode = QString()) {
        Voucher v;
        v.partnerSn = shop.supplier;
        v.document = document;
        v.amount = amount;
        v.mode = mode;
        v.date = "2026-05-20";
        v.method = "现金";
        v.account = "现金";
        v.staffSn = shop.staff;
        postVoucher(supplierSide(), v, login());
    }
    static QString dump(const Rows& rows, const QStringList& fields) {
        QStringList out;
        for (int i = 0; i < rows.count(); ++i) {
            QStringList cells;
            for (const QString& f : fields) cells << rows.text(i, f);
            out << cells.join(",");
        }
        return out.join(" | ");
    }
};

TEST_F(SupplierAccount, SummaryHasEveryFigureOfEachSupplier) {
    // 华强: its goods sold 500 less 250 returned; receipts 2500 + 150 and the return -60 all paid
    // (the advance it paid ahead went into the second receipt). A supplier with no documents at
    // all, and 宏图 with sales of its goods only, still show every figure.
    const Rows rows = supplierAccountSummary("", from, to);
    const QStringList f{"ghs_sn", "xsje", "xsthje", "xshjje", "jhje", "ysje", "sfje", "qkje"};
    EXPECT_EQ(dump(rows, f), "100001,0,0,0,0,0,0,0 | 100002,500,250,250,2590,2590,2590,0 | 100009,250,0,250,0,0,0,0");
    EXPECT_EQ(dump(supplierAccountSummary("htjx", from, to), {"ghs_sn"}), "100009");
    // A receipt left owing shows as not paid.
    receipt("CJ260520010003", {{shop.goodsMouse, 30, 1}}, 0, "qk");
    EXPECT_EQ(dump(supplierAccountSummary("华强", from, to), {"jhje", "sfje", "qkje"}), "2620,2590,30");
    EXPECT_EQ(dump(supplierAccountSummary("", from, to, true), {"ghs_sn"}), "100002");
}

TEST_F(SupplierAccount, PaymentsListEachPaymentOnce) {
    // Cash of the receipts, the return's refund negative, each voucher with cash once (its
    // journal row) and the share taken from the advance (its voucher row).
    EXPECT_EQ(dump(supplierPayments("华强", from, to), {"gl_djh", "xj_dlx", "je"}),
              "GF260520010003,付款单付款,100 | GF260520010002,付款单付款,50 | GF260520010001,付款单付款,100 | "
              "CT260520010001,采购退货,-60 | CJ260520010002,采购进货,0 | CJ260519010001,采购进货,2500");
    EXPECT_EQ(supplierPayments("华强", "2026-05-20", "2026-05-20 23:59:59").count(), 5);
    EXPECT_EQ(supplierPayments("宏图", from, to).count(), 0);
}

TEST_F(SupplierAccount, EventsAreEveryReceiptAndReturn) {
    EXPECT_EQ(dump(supplierEvents(from, to), {"djh", "zflx", "yfje", "sfje", "wfje"}),
              "CT260520010001,采购退货,-60,-60,0 | CJ260520010002,采购进货,150,150,0 | "
              "CJ260519010001,采购进货,2500,2500,0");
}

TEST_F(SupplierAccount, AccountPaymentsAndEventsTabs) {
    registerAccountsWindows();
    auto* w = test::openWindow<AccountWindow>("TF_WlzwGhs");
    // The payments and events tabs have no tab button of their own.
    EXPECT_FALSE(w->cxPage->isTabVisible(w->cxPage->indexOf(w->cxTab5)));
    EXPECT_FALSE(w->cxPage->isTabVisible(w->cxPage->indexOf(w->cxTab6)));

    receipt("CJ260520010003", {{shop.goodsMouse, 30, 1}}, 0, "qk");
    w->cxPage->setCurrentWidget(w->cxTab4);
    EXPECT_EQ(w->cxTab4->summary->rowCount(), 3);
    EXPECT_DOUBLE_EQ(w->cxTab4->summary->sum("qkje"), 30);
    test::saveScreenshotsLightAndDark(w, "accounts_supplier_account");
    w->chkQk->setChecked(true);
    ASSERT_EQ(w->cxTab4->summary->rowCount(), 1);
    EXPECT_EQ(w->cxTab4->summary->text(0, "ghs_sn"), shop.supplier);
    // Entering the tab again shows every supplier.
    w->cxPage->setCurrentWidget(w->cxTab1);
    w->cxPage->setCurrentWidget(w->cxTab4);
    EXPECT_FALSE(w->chkQk->isChecked());
    EXPECT_EQ(w->cxTab4->summary->rowCount(), 3);

    w->cxPage->setCurrentWidget(w->cxTab6);
    EXPECT_EQ(w->cxTab6->summary->rowCount(), 4);
    w->cxTab6->partnerBox->setText("宏图");
    w->search();
    EXPECT_EQ(w->cxTab6->summary->rowCount(), 0);
    w->hide();

    // Opened from a purchase window's payments entry: that supplier's payments.
    login().callerMode = "cgjh5";
    login().partnerSearchText = "华强";
    w = test::openWindow<AccountWindow>("TF_WlzwGhs");
    login().callerMode.clear();
    login().partnerSearchText.clear();
    EXPECT_EQ(w->cxPage->currentWidget(), w->cxTab5);
    EXPECT_EQ(w->cxTab5->partnerBox->text(), "华强");
    EXPECT_EQ(w->cxTab5->summary->rowCount(), 7);
    EXPECT_DOUBLE_EQ(w->cxTab5->summary->sum("je"), 2500 - 60 + 100 + 50 + 100);
}

TEST_F(PartnerAnalysis, CustomerConsumptionNetsReturnsPerGoods) {
    // A sale of April: outside the period, but its own month in the chart.
    sale("XS260420010001", {{shop.goodsMouse, 50, 2}}, 100, QString(), "2026-04-10");
    const QString name = value("select kh_name from jxc_khxx where kh_sn=?", {shop.customer});
    const Rows rows = customerConsumption(name, from, to);
    ASSERT_EQ(rows.count(), 3);
    struct Case {
        QString goods;
        double sl, zje;
    };
    for (const Case& c : {Case{shop.goodsMemory, 0, 0}, Case{shop.goodsMouse, 5, 250}, Case{shop.goodsCase, 2, 250}}) {
        const int r = rowOf(rows, c.goods);
        ASSERT_GE(r, 0) << c.goods.toStdString();
        EXPECT_DOUBLE_EQ(rows.value(r, "sl").toDouble(), c.sl) << c.goods.toStdString();
        EXPECT_DOUBLE_EQ(rows.value(r, "zje").toDouble(), c.zje) << c.goods.toStdString();
    }
    // A document number as the key: that document's goods.
    EXPECT_EQ(customerConsumption("XT260520010001", from, to).count(), 1);
    const Rows docs = customerGoodsDocuments(name, shop.goodsMouse, from, to);
    ASSERT_EQ(docs.count(), 2);
    EXPECT_EQ(docs.text(0, "gl_djh"), "XS260520010001");
    EXPECT_EQ(docs.text(1, "gl_djh"), "XT260520010001");

    const Rows months = customerMonthlySales(name, "2026-04-01", to);
    ASSERT_EQ(months.count(), 2);
    EXPECT_EQ(months.text(0, "kdrq"), "2026-05");
    EXPECT_DOUBLE_EQ(months.value(0, "xsje").toDouble(), 300 + 250 + 200);  // sales only
    EXPECT_EQ(months.text(1, "kdrq"), "2026-04");
    EXPECT_DOUBLE_EQ(months.value(1, "xssl").toDouble(), 2);
}

TEST_F(PartnerAnalysis, ConsumptionPageListsTheDefaultCustomersGoods) {
    registerAccountsWindows();
    auto* w = test::openWindow<AccountWindow>("TF_WlzwKh");
    ASSERT_NE(w->cxPage, nullptr);
    w->cxPage->setCurrentWidget(w->cxTab2);
    EXPECT_EQ(w->cxTab2->partnerBox->text(), getDefaultKhName());
    // The box emptied: the default customer again.
    w->cxTab2->partnerBox->clear();
    w->search();
    EXPECT_EQ(w->cxTab2->partnerBox->text(), getDefaultKhName());
    w->cxTab2->partnerBox->setText(value("select kh_name from jxc_khxx where kh_sn=?", {shop.customer}));
    w->search();
    ASSERT_EQ(w->cxTab2->summary->rowCount(), 3);
    EXPECT_DOUBLE_EQ(w->cxTab2->summary->sum("zje"), 500);
    const int mouse = [&] {
        for (int i = 0; i < 3; ++i)
            if (w->cxTab2->summary->text(i, "g_sn") == shop.goodsMouse) return i;
        return -1;
    }();
    ASSERT_GE(mouse, 0);
    w->cxTab2->summary->setCurrentRow(mouse);
    EXPECT_EQ(w->gname->text(), w->cxTab2->summary->text(mouse, "g_name"));
    EXPECT_EQ(w->goodsDocuments->rowCount(), 2);
    EXPECT_DOUBLE_EQ(w->goodsDocuments->sum("gl_zje"), 250);
    test::saveScreenshotsLightAndDark(w, "accounts_customer_consumption");
}

// The customer pays 100 ahead, then a sale of 150 on credit takes 50 cash and 100 of the advance.
class CustomerAccount : public PartnerAnalysis {
public:
    void SetUp() override {
        PartnerAnalysis::SetUp();
        receive(100, QString());
        sale("XS260520010003", {{shop.goodsMouse, 50, 3}}, 0, "qk");
        receive(50, "XS260520010003", kFromAdvance);
        test::expectPartnerBooksAgree(openings);
    }
    void receive(double amount, const QString& document, const QString& mode = QString()) {
        Voucher v;
        v.partnerSn = shop.customer;
        v.document = document;
        v.amount = amount;
        v.mode = mode;
        v.date = "2026-05-20";
        v.method = "现金";
        v.account = "现金";
        v.staffSn = shop.staff;
        postVoucher(customerSide(), v, login());
    }
};

TEST_F(CustomerAccount, SummaryHasEveryFigureOfEachCustomer) {
    // Sales 550 + 200 + 150 less returns 250, all received (the advance went into the third sale);
    // a customer with nothing in the period still shows every figure.
    EXPECT_EQ(
        SupplierAccount::dump(customerAccountSummary("", from, to), {"kh_sn", "xsje", "thje", "hjje", "ssje", "qkje"}),
        "100001,0,0,0,0,0 | 100002,900,-250,650,650,0");
    sale("XS260520010004", {{shop.goodsMouse, 50, 1}}, 20, "qk");
    EXPECT_EQ(SupplierAccount::dump(customerAccountSummary("", from, to, true), {"kh_sn", "qkje"}), "100002,30");
}

TEST_F(CustomerAccount, ReceiptsListEveryMovementOfMoney) {
    // The voucher that applied all its money shows 0 while the sale it paid shows its whole
    // receipt; the share taken from the advance takes it back.
    EXPECT_EQ(SupplierAccount::dump(customerReceipts("", from, to), {"djh", "fktype", "sfje"}),
              "KF260520010001,收款单收款,100 | KF260520010002,收款单收款,0 | KF260520010003,收款单收款,-100 | "
              "XS260520010001,商品销售,550 | XS260520010002,商品销售,200 | XS260520010003,商品销售,150 | "
              "XT260520010001,顾客退货,-50 | XT260520010002,顾客退货,-200");
    EXPECT_EQ(customerReceipts("nobody", from, to).count(), 0);
}

TEST_F(CustomerAccount, EventsNameHowEachVoucherWasApplied) {
    EXPECT_EQ(SupplierAccount::dump(customerEvents("", from, to), {"djh", "fktype", "yfje", "sfje", "wfje"}),
              "KF260520010001,付款自动分配,0,100,0 | KF260520010002,对单据付款,0,50,0 | "
              "XS260520010001,商品销售,550,550,0 | XS260520010002,商品销售,200,200,0 | "
              "XS260520010003,商品销售,150,150,0 | XT260520010001,销售退货,-50,-50,0 | "
              "XT260520010002,销售退货,-200,-200,0");
}

TEST_F(CustomerAccount, AccountReceiptsAndEventsPages) {
    registerAccountsWindows();
    auto* w = test::openWindow<AccountWindow>("TF_WlzwKh");
    EXPECT_FALSE(w->cxPage->isTabVisible(w->cxPage->indexOf(w->cxTab5)));
    sale("XS260520010004", {{shop.goodsMouse, 50, 1}}, 20, "qk");
    w->cxPage->setCurrentWidget(w->cxTab4);
    EXPECT_EQ(w->cxTab4->summary->rowCount(), 2);
    EXPECT_DOUBLE_EQ(w->cxTab4->summary->sum("qkje"), 30);
    w->chkQk->setChecked(true);
    EXPECT_EQ(w->cxTab4->summary->rowCount(), 1);
    w->cxPage->setCurrentWidget(w->cxTab6);
    EXPECT_EQ(w->cxTab6->summary->rowCount(), 8);
    w->hide();

    // Opened from a sales document's receipts entry: that customer's money movements.
    login().callerMode = "spxs5";
    login().partnerSearchText = value("select kh_name from jxc_khxx where kh_sn=?", {shop.customer});
    w = test::openWindow<AccountWindow>("TF_WlzwKh");
    login().callerMode.clear();
    login().partnerSearchText.clear();
    EXPECT_EQ(w->cxPage->currentWidget(), w->cxTab5);
    EXPECT_EQ(w->cxTab5->summary->rowCount(), 9);
    EXPECT_DOUBLE_EQ(w->cxTab5->summary->sum("sfje"), 650 + 20);
}

TEST_F(PartnerAnalysis, ConsumptionByTypeRegionAndChurn) {
    // Sales 550 + 200 less returns 50 + 200 in May; one more sale of 100 days ago.
    execSQL("update jxc_khxx set kt_name='',z_name='华南' where kh_sn=?", {shop.customer});
    sale("XS260209010001", {{shop.goodsMouse, 50, 2}}, 100, QString(), "2026-02-09");
    const QString dump = SupplierAccount::dump(customerGroupTotals(false, "", from, to), {"khtype", "xsje"});
    EXPECT_EQ(dump, "无类型,500");
    EXPECT_EQ(SupplierAccount::dump(customerGroupTotals(true, "华", from, to), {"khtype", "xssl"}), "华南,7");
    EXPECT_EQ(customerGroupTotals(true, "华北", from, to).count(), 0);
    const QString name = value("select kh_name from jxc_khxx where kh_sn=?", {shop.customer});
    EXPECT_EQ(SupplierAccount::dump(customerGroupBreakdown(false, "无类型", from, to), {"kh_name", "xsje"}),
              name + ",500");
    // A customer with no type at all is in no total.
    execSQL("update jxc_khxx set kt_name=null where kh_sn=?", {shop.customer});
    EXPECT_EQ(customerGroupTotals(false, "", from, to).count(), 0);

    // Churn after 60 days: only the older sale counts; after 0 days, everything before today.
    EXPECT_EQ(SupplierAccount::dump(customerChurn(60), {"kh_sn", "xsje"}), shop.customer + ",100");
    EXPECT_EQ(customerChurnRows(shop.customer, 60).count(), 1);
    EXPECT_EQ(customerChurn(200).count(), 0);
    EXPECT_EQ(SupplierAccount::dump(customerChurn(0), {"xsje"}), "100");
}

TEST_F(PartnerAnalysis, SuppliesAndSalesTabsSearchTheirSupplier) {
    registerAccountsWindows();
    auto* w = test::openWindow<AccountWindow>("TF_WlzwGhs");
    ASSERT_NE(w->cxPage, nullptr);
    EXPECT_EQ(w->cxPage->currentWidget(), w->cxTab1);
    // Entering the supplies tab with an empty box takes the default supplier's summary.
    w->cxPage->setCurrentWidget(w->cxTab2);
    EXPECT_EQ(w->cxTab2->partnerBox->text(), getDefaultGhsName());
    w->cxTab2->partnerBox->setText("华强");
    w->search();  // F2: the tab in front
    EXPECT_EQ(w->cxTab2->summary->rowCount(), 3);
    EXPECT_DOUBLE_EQ(w->cxTab2->summary->sum("zje"), 1500 + 540 + 400);
    w->cxTab2->rLsb->setChecked(true);
    EXPECT_EQ(w->cxTab2->shown(), w->cxTab2->list);
    EXPECT_EQ(w->cxTab2->list->rowCount(), 4);
    test::saveScreenshotsLightAndDark(w, "accounts_supplier_supplies");

    // The sales tab: an empty box is refused, a goods keyword holds until the tab is entered again.
    w->cxPage->setCurrentWidget(w->cxTab3);
    w->cxTab3->partnerBox->clear();
    w->search();
    EXPECT_EQ(messages->lastText(), "请选择供货商！");
    w->cxTab3->partnerBox->setText("华强");
    w->goodsKey3 = "鼠标";
    w->searchGoodsSales();
    ASSERT_EQ(w->cxTab3->summary->rowCount(), 1);
    EXPECT_EQ(w->cxTab3->summary->text(0, "lrl"), "40");
    w->cxPage->setCurrentWidget(w->cxTab1);
    w->cxPage->setCurrentWidget(w->cxTab3);
    EXPECT_TRUE(w->goodsKey3.isEmpty());
    EXPECT_EQ(w->cxTab3->partnerBox->text(), getDefaultGhsName());
}

}  // namespace

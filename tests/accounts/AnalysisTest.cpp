#include "accounts/AccountWindows.h"
#include "accounts/AccountsFixture.h"
#include "accounts/AnalysisTab.h"
#include "accounts/ConsumptionAnalysis.h"
#include "accounts/GoodsKeywordDialog.h"
#include "datalayer/Db.h"
#include "datalayer/Lookups.h"
#include "engine/accounts/AccountQueries.h"
#include "engine/accounts/Vouchers.h"
#include "ui/Charts.h"
#include "ui/DateMenu.h"
#include "ui/Grid.h"
#include "ui/Openers.h"
#include "ui/QueryWindow.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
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
    struct GoodsFigures {
        QString goods;
        double sl, zje;
    };
    // Each goods' row holds its quantity and amount.
    static void expectGoodsFigures(const Rows& rows, const QList<GoodsFigures>& cases) {
        for (const GoodsFigures& c : cases) {
            const int r = rowOf(rows, c.goods);
            ASSERT_GE(r, 0) << c.goods.toStdString();
            EXPECT_DOUBLE_EQ(rows.value(r, "sl").toDouble(), c.sl) << c.goods.toStdString();
            EXPECT_DOUBLE_EQ(rows.value(r, "zje").toDouble(), c.zje) << c.goods.toStdString();
        }
    }
    // The tool of an analysis tab or page captioned `text`.
    static QPushButton* tool(QWidget* tab, const QString& text) {
        for (QPushButton* b : tab->findChildren<QPushButton*>())
            if (b->text() == text) return b;
        return nullptr;
    }
    const QString from = "2026-05-01", to = "2026-05-31 23:59:59";
};

TEST_F(PartnerAnalysis, SuppliesNetReturnsPerGoodsWhateverTheMainSupplier) {
    const Rows rows = supplierSupplies("华强", from, to);
    ASSERT_EQ(rows.count(), 3);
    expectGoodsFigures(rows, {{shop.goodsMemory, 10, 1500}, {shop.goodsMouse, 18, 540}, {shop.goodsCase, 5, 400}});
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
        voucher(Side::Supplier, 100);
        receipt("CJ260520010002", {{shop.goodsMouse, 30, 5}}, 0, "qk");
        voucher(Side::Supplier, 50, "CJ260520010002", kFromAdvance);
        test::expectPartnerBooksAgree(openings);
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

// The figures the statement gave that summed each supplier's goods' sales on its own, for every
// period and search; the period's sales are read once, not once per supplier.
TEST_F(SupplierAccount, SummaryGivesWhatThePerSupplierSumsGaveReadingThePeriodOnce) {
    const char* perSupplier =
        "select p.ghs_sn,p.ghs_name,t.xsje,t.xsthje,t.xsje-t.xsthje as xshjje,t.jhje,t.jhje as ysje,t.sfje,"
        "t.jhje-t.sfje as qkje from jxc_ghsxx p join (select q.ghs_sn,"
        "coalesce((select sum(coalesce(m.ls_zhje,0)) from jxc_lsxssp m join jxc_lsxsd h on h.gl_djh=m.gl_djh "
        "join jxc_goods g on g.g_sn=m.g_sn where g.ghs_sn=q.ghs_sn and h.ls_xsrq>=? and h.ls_xsrq<=?),0) as xsje,"
        "coalesce((select sum(coalesce(m.th_zje,0)) from jxc_xsthsp m join jxc_xsthd h on h.gl_djh=m.gl_djh "
        "join jxc_goods g on g.g_sn=m.g_sn where g.ghs_sn=q.ghs_sn and h.th_xsrq>=? and h.th_xsrq<=?),0) as xsthje,"
        "coalesce((select sum(coalesce(j_yfje,0)) from jxc_jhd where ghs_sn=q.ghs_sn and j_jhrq>=? and "
        "j_jhrq<=?),0)+coalesce((select sum(coalesce(th_yfje,0)) from jxc_thd where ghs_sn=q.ghs_sn and "
        "th_thrq>=? and th_thrq<=?),0) as jhje,"
        "coalesce((select sum(coalesce(j_sfje,0)) from jxc_jhd where ghs_sn=q.ghs_sn and j_jhrq>=? and "
        "j_jhrq<=?),0)+coalesce((select sum(coalesce(th_sfje,0)) from jxc_thd where ghs_sn=q.ghs_sn and "
        "th_thrq>=? and th_thrq<=?),0)+coalesce((select sum(coalesce(gf_fkje,0)) from jxc_ghsfk where "
        "ghs_sn=q.ghs_sn and gf_fkrq>=? and gf_fkrq<=?),0) as sfje from jxc_ghsxx q) t on t.ghs_sn=p.ghs_sn "
        "where (instr(coalesce(p.ghs_name,''),?)>0 or instr(coalesce(p.ghs_jm,''),?)>0) and (?=0 or "
        "t.jhje-t.sfje>0.00005) order by p.id";
    // A goods of 宏图 kept twice counts its sales twice, as the sums per supplier did.
    execSQL(
        "insert into jxc_goods (g_sn,g_name,g_jm,ghs_sn,g_jy) select g_sn,g_name,g_jm,ghs_sn,g_jy from jxc_goods "
        "where g_sn=?",
        {shop.goodsCase});
    const QStringList f{"ghs_sn", "ghs_name", "xsje", "xsthje", "xshjje", "jhje", "ysje", "sfje", "qkje"};
    const char* periods[][2] = {{"2026-05-01", "2026-05-31 23:59:59"},
                                {"2026-05-20", "2026-05-20 23:59:59"},
                                {"2026-05-19", "2026-05-19 23:59:59"},
                                {"2027-01-01", "2027-01-31 23:59:59"}};
    for (const auto& p : periods)
        for (const QString& key : {QString(), QString("华强"), QString("htjx")})
            for (const bool owing : {false, true}) {
                SCOPED_TRACE((QString(p[0]) + " " + key + (owing ? " owing" : "")).toStdString());
                QVariantList params;
                for (int i = 0; i < 7; ++i) params << p[0] << p[1];
                params << key << key << (owing ? 1 : 0);
                EXPECT_EQ(dump(supplierAccountSummary(key, p[0], p[1], owing), f),
                          dump(openSelect(perSupplier, params), f));
            }
    EXPECT_EQ(dump(supplierAccountSummary("htjx", from, to), {"xsje"}), "500");

    // Each table is read once for the period: no sum is sought per supplier, and the sale and
    // return lines are added up as read, not sorted by goods first.
    const QStringList statements = test::statementsRunBy([&] { supplierAccountSummary("", from, to); });
    ASSERT_FALSE(statements.isEmpty());
    for (const QString& sql : statements) {
        const QString plan = test::queryPlan(sql).join(" | ");
        EXPECT_FALSE(plan.contains("CORRELATED")) << plan.toStdString();
        if (sql.contains("jxc_lsxssp") || sql.contains("jxc_xsthsp")) {
            EXPECT_FALSE(plan.contains("TEMP B-TREE")) << plan.toStdString();
        }
    }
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
    ASSERT_TRUE(open::supplierAccount("华强", true));
    w = WindowRegistry::windowAs<AccountWindow>("TF_WlzwGhs");
    EXPECT_EQ(w->cxPage->currentWidget(), w->cxTab5);
    EXPECT_EQ(w->cxTab5->partnerBox->text(), "华强");
    EXPECT_EQ(w->cxTab5->summary->rowCount(), 7);
    EXPECT_DOUBLE_EQ(w->cxTab5->summary->sum("je"), 2500 - 60 + 100 + 50 + 100);
}

TEST_F(PartnerAnalysis, CustomerConsumptionNetsReturnsPerGoods) {
    // A sale of April: outside the period, but its own month in the chart.
    sale("XS260420010001", {{shop.goodsMouse, 50, 2}}, 100, QString(), "2026-04-10");
    const QString name = customerName();
    const Rows rows = customerConsumption(name, from, to);
    ASSERT_EQ(rows.count(), 3);
    expectGoodsFigures(rows, {{shop.goodsMemory, 0, 0}, {shop.goodsMouse, 5, 250}, {shop.goodsCase, 2, 250}});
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
    w->cxTab2->partnerBox->setText(customerName());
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
        voucher(Side::Customer, 100);
        sale("XS260520010003", {{shop.goodsMouse, 50, 3}}, 0, "qk");
        voucher(Side::Customer, 50, "XS260520010003", kFromAdvance);
        test::expectPartnerBooksAgree(openings);
    }
};

TEST_F(CustomerAccount, SummaryHasEveryFigureOfEachCustomer) {
    // Sales 550 + 200 + 150 less returns 250, all received (the advance went into the third sale);
    // a customer with nothing in the period still shows every figure.
    EXPECT_EQ(dump(customerAccountSummary("", from, to), {"kh_sn", "xsje", "thje", "hjje", "ssje", "qkje"}),
              "100001,0,0,0,0,0 | 100002,900,-250,650,650,0");
    sale("XS260520010004", {{shop.goodsMouse, 50, 1}}, 20, "qk");
    EXPECT_EQ(dump(customerAccountSummary("", from, to, true), {"kh_sn", "qkje"}), "100002,30");
}

TEST_F(CustomerAccount, ReceiptsListEveryMovementOfMoney) {
    // The voucher that applied all its money shows 0 while the sale it paid shows its whole
    // receipt; the share taken from the advance takes it back.
    EXPECT_EQ(dump(customerReceipts("", from, to), {"djh", "fktype", "sfje"}),
              "KF260520010001,收款单收款,100 | KF260520010002,收款单收款,0 | KF260520010003,收款单收款,-100 | "
              "XS260520010001,商品销售,550 | XS260520010002,商品销售,200 | XS260520010003,商品销售,150 | "
              "XT260520010001,顾客退货,-50 | XT260520010002,顾客退货,-200");
    EXPECT_EQ(customerReceipts("nobody", from, to).count(), 0);
}

TEST_F(CustomerAccount, EventsNameHowEachVoucherWasApplied) {
    EXPECT_EQ(dump(customerEvents("", from, to), {"djh", "fktype", "yfje", "sfje", "wfje"}),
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
    ASSERT_TRUE(open::customerAccount(customerName(), true));
    w = WindowRegistry::windowAs<AccountWindow>("TF_WlzwKh");
    EXPECT_EQ(w->cxPage->currentWidget(), w->cxTab5);
    EXPECT_EQ(w->cxTab5->summary->rowCount(), 9);
    EXPECT_DOUBLE_EQ(w->cxTab5->summary->sum("sfje"), 650 + 20);
}

TEST_F(PartnerAnalysis, ConsumptionByTypeRegionAndChurn) {
    // Sales 550 + 200 less returns 50 + 200 in May; one more sale of 100 days ago.
    execSQL("update jxc_khxx set kt_name='',z_name='华南' where kh_sn=?", {shop.customer});
    sale("XS260209010001", {{shop.goodsMouse, 50, 2}}, 100, QString(), "2026-02-09");
    EXPECT_EQ(dump(customerGroupTotals(false, "", from, to), {"khtype", "xsje"}), "无类型,500");
    EXPECT_EQ(dump(customerGroupTotals(true, "华", from, to), {"khtype", "xssl"}), "华南,7");
    EXPECT_EQ(customerGroupTotals(true, "华北", from, to).count(), 0);
    const QString name = customerName();
    EXPECT_EQ(dump(customerGroupBreakdown(false, "无类型", from, to), {"kh_name", "xsje"}), name + ",500");
    // A customer with no type at all is in no total.
    execSQL("update jxc_khxx set kt_name=null where kh_sn=?", {shop.customer});
    EXPECT_EQ(customerGroupTotals(false, "", from, to).count(), 0);

    // Churn after 60 days: only the older sale counts; after 0 days, everything before today.
    EXPECT_EQ(dump(customerChurn(60), {"kh_sn", "xsje"}), shop.customer + ",100");
    EXPECT_EQ(customerChurnRows(shop.customer, 60).count(), 1);
    EXPECT_EQ(customerChurn(200).count(), 0);
    EXPECT_EQ(dump(customerChurn(0), {"xsje"}), "100");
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

TEST_F(PartnerAnalysis, SaleLinesCarryTheStoredProfitAndItsMargin) {
    const QString name = customerName();
    Rows rows = customerSaleLines(name, from, to);
    // The sales' lines only: returns stay out of the sales flow list.
    EXPECT_EQ(dump(rows, {"gl_djh", "g_sn", "gl_zje", "lr", "lrl"}),
              "XS260520010001," + shop.goodsMouse + ",300,120,40 | XS260520010001," + shop.goodsCase +
                  ",250,90,36 | XS260520010002," + shop.goodsMemory + ",200,50,25");
    // A document number as the key; a period without sales.
    EXPECT_EQ(dump(customerSaleLines("XS260520010002", from, to), {"g_sn"}), shop.goodsMemory);
    EXPECT_EQ(customerSaleLines(name, "2026-03-01", "2026-03-31 23:59:59").count(), 0);
    // A line taken in for nothing has a margin of 0.
    execSQL("update jxc_goodslist set gl_zje=0 where gl_djh='XS260520010002'");
    rows = customerSaleLines("XS260520010002", from, to);
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.text(0, "lrl"), "0");
}

TEST_F(PartnerAnalysis, ReturnsPerGoodsWithTheirLines) {
    const QString name = customerName();
    const Rows rows = customerReturnedGoods(name, from, to);
    ASSERT_EQ(rows.count(), 2);
    expectGoodsFigures(rows, {{shop.goodsMouse, -1, -50}, {shop.goodsMemory, -1, -200}});
    // The key names a return, or the customer by code.
    EXPECT_EQ(dump(customerReturnedGoods("XT260520010001", from, to), {"g_sn"}), shop.goodsMouse);
    EXPECT_EQ(customerReturnedGoods(shop.customer, from, to).count(), 2);
    EXPECT_EQ(customerReturnedGoods(name, "2026-03-01", "2026-03-31 23:59:59").count(), 0);

    EXPECT_EQ(dump(customerGoodsReturns(name, shop.goodsMouse, from, to), {"gl_djh", "gl_sl", "gl_zje"}),
              "XT260520010001,-1,-50");
    EXPECT_EQ(customerGoodsReturns("nobody", shop.goodsMouse, from, to).count(), 0);

    execSQL("update jxc_xsthd set th_note='包装破损' where gl_djh='XT260520010001'");
    // Whole days: a period of the last day alone still holds its rows.
    EXPECT_EQ(dump(customerReturnLines(name, "2026-05-20", "2026-05-20 23:59:59"), {"gl_djh", "th_note"}),
              "XT260520010001,包装破损 | XT260520010002,");
    EXPECT_EQ(customerReturnLines(name, "2026-05-21", "2026-05-31 23:59:59").count(), 0);
}

TEST_F(PartnerAnalysis, GroupNamesAndEmptyPeriods) {
    EXPECT_EQ(dump(customerGroupNames(false), {"kt_name"}), "A级客户 | B级客户 | C级客户");
    EXPECT_EQ(dump(customerGroupNames(true), {"z_name"}), "省会地区 | 地市区域 | 其他区域");
    execSQL("update jxc_khxx set kt_name='A级客户',z_name='省会地区' where kh_sn=?", {shop.customer});
    // Returns only: the totals are negative.
    EXPECT_EQ(dump(customerGroupTotals(false, "A级", "2026-05-20", to), {"khtype", "xssl"}), "A级客户,7");
    execSQL("delete from jxc_goodslist where gl_flag='xs'");
    EXPECT_EQ(dump(customerGroupTotals(true, "", from, to), {"khtype", "xssl", "xsje"}), "省会地区,-2,-250");
    EXPECT_EQ(customerGroupTotals(false, "", "2026-03-01", "2026-03-31 23:59:59").count(), 0);
    EXPECT_EQ(customerGroupBreakdown(false, "A级客户", "2026-03-01", "2026-03-31 23:59:59").count(), 0);
}

TEST_F(PartnerAnalysis, ConsumptionPageViewsAndGoodsKeyword) {
    registerAccountsWindows();
    auto* w = test::openWindow<AccountWindow>("TF_WlzwKh");
    w->cxPage->setCurrentWidget(w->cxTab2);
    // The view switch stays hidden; the page shows its summary.
    EXPECT_TRUE(w->cxTab2->viewGroup->isHidden());
    EXPECT_EQ(w->cxTab2->shown(), w->cxTab2->summary);
    w->cxTab2->partnerBox->setText(customerName());
    w->search();
    ASSERT_EQ(w->cxTab2->summary->rowCount(), 3);

    // 高级查询: an empty box asks for a customer and opens nothing.
    const QString kDialog = goodsKeywordDialogName(Side::Customer);
    QPushButton* keyword = tool(w->cxTab2, "高级查询");
    ASSERT_NE(keyword, nullptr);
    w->cxTab2->partnerBox->setText("  ");
    WindowRegistry::clearShownLog();
    keyword->click();
    EXPECT_EQ(messages->lastText(), "请选择客户！");
    EXPECT_FALSE(WindowRegistry::shownLog().contains(kDialog));
    w->cxTab2->partnerBox->setText(customerName());
    keyword->click();
    auto* d = WindowRegistry::windowAs<GoodsKeywordDialog>(kDialog);
    ASSERT_TRUE(d && d->isVisible());
    EXPECT_EQ(d->windowTitle(), "客户消费情况高级查询");
    EXPECT_EQ(d->LCxsj->text(), "2026-05-01 至 2026-05-20");
    EXPECT_EQ(d->LGhsName->text(), customerName());
    test::saveScreenshotsLightAndDark(d, "accounts_goods_keyword");
    QTest::keyClicks(d->tkey, "ab-c?d@");
    EXPECT_EQ(d->tkey->text(), "abcd");  // punctuation dropped as typed
    d->tkey->setText("鼠标");
    d->btnOK->click();
    EXPECT_FALSE(d->isVisible());
    ASSERT_EQ(w->cxTab2->summary->rowCount(), 1);
    EXPECT_EQ(w->cxTab2->summary->text(0, "g_sn"), shop.goodsMouse);
    // The printout lists every row found, the keyword aside; the grid keeps its filter.
    const QString html = w->cxTab2->allRowsHtml(w->cxTab2->summary, "商品销售汇总表", {});
    for (const char* goods : {"金士顿内存", "罗技鼠标", "机箱"}) EXPECT_TRUE(html.contains(goods)) << goods;
    EXPECT_EQ(w->cxTab2->summary->rowCount(), 1);
    // A keyword that matches nothing empties the grid until the next search; 取消 changes nothing.
    keyword->click();
    EXPECT_TRUE(d->tkey->text().isEmpty());  // emptied each time
    d->tkey->setText("没有");
    d->btnOK->click();
    EXPECT_EQ(w->cxTab2->summary->rowCount(), 0);
    keyword->click();
    d->btnCancel->click();
    EXPECT_EQ(w->cxTab2->summary->rowCount(), 0);
    w->search();
    EXPECT_EQ(w->cxTab2->summary->rowCount(), 3);

    // The flow list: the sales' lines with their profit.
    w->cxTab2->rLsb->setChecked(true);
    EXPECT_EQ(w->cxTab2->shown(), w->cxTab2->list);
    EXPECT_EQ(w->cxTab2->list->rowCount(), 3);
    EXPECT_DOUBLE_EQ(w->cxTab2->list->sum("lr"), 260);
    test::saveScreenshotsLightAndDark(w, "accounts_customer_flow");

    // The monthly chart: bars of the amount, then a line of the quantity.
    w->rTjt->setChecked(true);
    EXPECT_EQ(w->cxTab2->shown(), nullptr);
    ASSERT_EQ(w->DBChart_Tjh->seriesCount(), 1);
    EXPECT_EQ(w->DBChart_Tjh->seriesKind(0), Chart::Bar);
    EXPECT_EQ(w->DBChart_Tjh->points(0), (QList<QPair<QString, double>>{{"2026-05", 750}}));
    w->rQxt->setChecked(true);
    w->comNr->setCurrentIndex(1);
    ASSERT_EQ(w->DBChart_Tjh->seriesCount(), 1);
    EXPECT_EQ(w->DBChart_Tjh->seriesKind(0), Chart::Line);
    EXPECT_EQ(w->DBChart_Tjh->points(0), (QList<QPair<QString, double>>{{"2026-05", 9}}));
    test::saveScreenshotsLightAndDark(w, "accounts_customer_chart");

    // 最近6个月 of the page's date menu: from the first day six months back.
    const QList<QAction*> items = w->cxTab2->period->menu->actions();
    const auto six = std::find_if(items.begin(), items.end(), [](QAction* a) { return a->text() == "最近6个月(&6)"; });
    ASSERT_NE(six, items.end());
    (*six)->trigger();
    EXPECT_EQ(w->cxTab2->period->fromText(), "2025-11-01");
    EXPECT_EQ(w->cxTab2->period->toText(), "2026-05-20");

    // Entering the page again: this month's summary of the default customer.
    w->cxPage->setCurrentWidget(w->cxTab1);
    w->cxPage->setCurrentWidget(w->cxTab2);
    EXPECT_EQ(w->cxTab2->shown(), w->cxTab2->summary);
    EXPECT_TRUE(w->cxTab2->rHzb->isChecked());
    EXPECT_EQ(w->cxTab2->partnerBox->text(), getDefaultKhName());
    EXPECT_EQ(w->cxTab2->period->fromText(), "2026-05-01");
}

TEST_F(PartnerAnalysis, ReturnsPageIsBuiltBehindAHiddenTab) {
    registerAccountsWindows();
    auto* w = test::openWindow<AccountWindow>("TF_WlzwKh");
    EXPECT_FALSE(w->cxPage->isTabVisible(w->cxPage->indexOf(w->cxTab3)));
    w->cxPage->setCurrentWidget(w->cxTab3);
    EXPECT_EQ(w->cxTab3->partnerBox->text(), getDefaultKhName());
    w->cxTab3->partnerBox->setText(customerName());
    w->search();  // F2
    ASSERT_EQ(w->cxTab3->summary->rowCount(), 2);
    EXPECT_DOUBLE_EQ(w->cxTab3->summary->sum("zje"), -250);
    const int mouse = w->cxTab3->summary->text(0, "g_sn") == shop.goodsMouse ? 0 : 1;
    w->cxTab3->summary->setCurrentRow(mouse);
    EXPECT_EQ(w->gname3->text(), w->cxTab3->summary->text(mouse, "g_name"));
    ASSERT_EQ(w->goodsReturns->rowCount(), 1);
    EXPECT_EQ(w->goodsReturns->text(0, "gl_djh"), "XT260520010001");
    test::saveScreenshotsLightAndDark(w, "accounts_customer_returns");
    // A period without returns: no rows, sums of 0.
    w->cxTab3->period->setRange(QDate(2026, 3, 1), QDate(2026, 3, 31));
    w->search();
    EXPECT_EQ(w->cxTab3->summary->rowCount(), 0);
    EXPECT_EQ(w->goodsReturns->rowCount(), 0);
    EXPECT_DOUBLE_EQ(w->cxTab3->summary->sum("zje"), 0);

    w->cxTab3->period->setPeriod(DatePeriod::ThisMonth);
    w->cxTab3->rLsb->setChecked(true);
    EXPECT_EQ(w->cxTab3->list->rowCount(), 2);
    EXPECT_DOUBLE_EQ(w->cxTab3->list->sum("gl_zje"), -250);
    // The keyword filters the flow list.
    tool(w->cxTab3, "高级查询")->click();
    auto* d = WindowRegistry::windowAs<GoodsKeywordDialog>(goodsKeywordDialogName(Side::Customer));
    d->tkey->setText(shop.goodsMemory);
    d->btnOK->click();
    ASSERT_EQ(w->cxTab3->list->rowCount(), 1);
    EXPECT_EQ(w->cxTab3->list->text(0, "gl_djh"), "XT260520010002");
}

TEST_F(PartnerAnalysis, ConsumptionAnalysisByTypeRegionAndChurn) {
    execSQL("update jxc_khxx set kt_name='A级客户',z_name='' where kh_sn=?", {shop.customer});
    sale("XS260209010001", {{shop.goodsMouse, 50, 2}}, 100, QString(), "2026-02-09");
    registerAccountsWindows();
    auto* w = test::openWindow<AccountWindow>("TF_WlzwKh");
    ConsumptionAnalysisPage* page = w->analysisPage;
    EXPECT_FALSE(w->cxPage->isTabVisible(w->cxPage->indexOf(page)));
    w->cxPage->setCurrentWidget(page);

    GroupAnalysisTab* type = page->cxTab61;
    EXPECT_EQ(page->cxPage6->currentWidget(), type);
    EXPECT_EQ(type->comGroup->count(), 4);
    EXPECT_EQ(type->comGroup->currentText(), "所有类型");
    EXPECT_EQ(type->period->fromText(), "2026-05-01");
    ASSERT_EQ(type->totals->rowCount(), 1);
    EXPECT_EQ(type->totals->text(0, "khtype"), "A级客户");
    EXPECT_DOUBLE_EQ(type->totals->sum("xsje"), 500);
    EXPECT_EQ(type->lkhxx->text(), "[A级客户]类型客户的详细消费");
    ASSERT_EQ(type->breakdown->rowCount(), 1);
    EXPECT_EQ(type->breakdown->text(0, "kh_name"), customerName());
    test::saveScreenshotsLightAndDark(w, "accounts_customer_analysis");
    // A type that bought nothing: no row, and no stale customers below.
    type->comGroup->setCurrentText("B级客户");
    type->period->btnSearch->click();
    EXPECT_EQ(type->totals->rowCount(), 0);
    EXPECT_EQ(type->breakdown->rowCount(), 0);
    EXPECT_DOUBLE_EQ(type->totals->sum("xsje"), 0);
    // The chart: one bar per type.
    type->comGroup->setCurrentIndex(0);
    type->rTx->setChecked(true);
    EXPECT_EQ(type->chart->points(0), (QList<QPair<QString, double>>{{"A级客户", 500}}));
    type->comNr->setCurrentIndex(1);
    EXPECT_EQ(type->chart->points(0), (QList<QPair<QString, double>>{{"A级客户", 7}}));
    test::saveScreenshotsLightAndDark(w, "accounts_customer_analysis_chart");

    // By region: the empty region is totalled as 无地区.
    page->cxPage6->setCurrentWidget(page->cxTab62);
    GroupAnalysisTab* region = page->cxTab62;
    EXPECT_EQ(region->comGroup->currentText(), "所有地区");
    ASSERT_EQ(region->totals->rowCount(), 1);
    EXPECT_EQ(region->totals->text(0, "khtype"), "无地区");
    EXPECT_EQ(region->lkhxx->text(), "[无地区]地区客户的详细消费");
    EXPECT_EQ(region->breakdown->rowCount(), 1);

    // Churn: 60 days at once; the customer's older sale only.
    page->cxPage6->setCurrentWidget(page->cxTab63);
    ChurnTab* churn = page->cxTab63;
    EXPECT_EQ(churn->tlsts->text(), "60");
    ASSERT_EQ(churn->customers->rowCount(), 1);
    EXPECT_DOUBLE_EQ(churn->customers->sum("xsje"), 100);
    EXPECT_EQ(churn->lMsg->text(), "客户：" + customerName() + " 历史消费清单");
    ASSERT_EQ(churn->rows->rowCount(), 1);
    EXPECT_EQ(churn->rows->text(0, "gl_djh"), "XS260209010001");
    test::saveScreenshotsLightAndDark(w, "accounts_customer_churn");
    churn->tlsts->setText("200");
    churn->btnSearch63->click();
    EXPECT_EQ(churn->customers->rowCount(), 0);
    EXPECT_EQ(churn->rows->rowCount(), 0);
    // The page has no F2: searching leaves the list as it is.
    churn->tlsts->setText("0");
    w->search();
    EXPECT_EQ(churn->customers->rowCount(), 0);
    // An empty box counts as 0 days: every sale before today.
    churn->tlsts->clear();
    churn->btnSearch63->click();
    ASSERT_EQ(churn->customers->rowCount(), 1);
    EXPECT_DOUBLE_EQ(churn->customers->sum("xsje"), 100);
}

TEST_F(PartnerAnalysis, SupplierTabsGoodsKeyword) {
    registerAccountsWindows();
    auto* w = test::openWindow<AccountWindow>("TF_WlzwGhs");
    w->cxPage->setCurrentWidget(w->cxTab2);
    w->cxTab2->partnerBox->setText("华强");
    w->search();
    ASSERT_EQ(w->cxTab2->summary->rowCount(), 3);
    const QString kDialog = goodsKeywordDialogName(Side::Supplier);
    tool(w->cxTab2, "高级查询")->click();
    auto* d = WindowRegistry::windowAs<GoodsKeywordDialog>(kDialog);
    ASSERT_TRUE(d && d->isVisible());
    EXPECT_EQ(d->windowTitle(), "供货商供货情况高级查询");
    EXPECT_EQ(d->LGhsName->text(), "华强");
    d->tkey->setText("jsd");  // the memory's short code
    d->btnOK->click();
    ASSERT_EQ(w->cxTab2->summary->rowCount(), 1);
    EXPECT_EQ(w->cxTab2->summary->text(0, "g_sn"), shop.goodsMemory);
    // The list view: the return's number finds its line.
    w->cxTab2->rLsb->setChecked(true);
    tool(w->cxTab2, "高级查询")->click();
    d->tkey->setText("CT2605");
    d->btnOK->click();
    ASSERT_EQ(w->cxTab2->list->rowCount(), 1);
    EXPECT_EQ(w->cxTab2->list->text(0, "gl_djh"), "CT260520010001");

    // The sales tab: an empty box is refused; a keyword searches again and holds.
    w->cxPage->setCurrentWidget(w->cxTab3);
    w->cxTab3->partnerBox->clear();
    tool(w->cxTab3, "高级查询")->click();
    EXPECT_EQ(messages->lastText(), "请选择供货商！");
    w->cxTab3->partnerBox->setText("华强");
    tool(w->cxTab3, "高级查询")->click();
    d->tkey->setText("鼠标");
    d->btnOK->click();
    EXPECT_EQ(w->goodsKey3, "鼠标");
    ASSERT_EQ(w->cxTab3->summary->rowCount(), 1);
    w->search();
    EXPECT_EQ(w->cxTab3->summary->rowCount(), 1);
}

TEST(PartnerChosen, ASearchOrActionWithoutAPartnerIsRefusedWithTheSidesText) {
    struct Case {
        Side side;
        const char* partner;
        const char* refusal;
    };
    const Case cases[] = {
        {Side::Supplier, "", "请选择供货商！"}, {Side::Supplier, "  ", "请选择供货商！"},
        {Side::Supplier, "华强电子", ""},       {Side::Customer, "", "请选择客户！"},
        {Side::Customer, "\t", "请选择客户！"}, {Side::Customer, "100002", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(test::refusalText([&] { requirePartnerChosen(c.side, QString::fromUtf8(c.partner)); }),
                  QString::fromUtf8(c.refusal))
            << c.partner;
}

}  // namespace

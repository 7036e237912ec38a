// What the account windows show of a document's payments, how they print their first tab, and how
// the purchase windows open them.
#include "accounts/AccountWindows.h"
#include "accounts/AccountsFixture.h"
#include "accounts/AnalysisTab.h"
#include "datalayer/Db.h"
#include "engine/accounts/AccountQueries.h"
#include "masterdata/MasterDataWindows.h"
#include "purchasing/PurchaseReturnWindow.h"
#include "purchasing/PurchasingWindows.h"
#include "purchasing/ReceiptWindow.h"
#include "sales/SalesWindows.h"
#include "shell/Skin.h"
#include "ui/Grid.h"
#include "ui/QueryWindow.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

using namespace jxc;
using namespace jxc::acct;

namespace {

class AccountLinksTest : public test::AccountsTest, public ::testing::WithParamInterface<Side> {
public:
    void SetUp() override {
        AccountsTest::SetUp();
        registerAccountsWindows();
        QDir().mkpath(home() + "/report");
        for (const char* t : {"ghswlzw", "khwlzw"})
            QFile::copy(QCoreApplication::applicationDirPath() + "/report/" + t + ".html",
                        home() + "/report/" + t + ".html");
    }
    bool supplier() const { return GetParam() == Side::Supplier; }
    const AccountSide& s() const { return sideOf(GetParam()); }
    QString doc(int n) const { return QString(supplier() ? "CJ26052001000%1" : "XS26052001000%1").arg(n); }
    void document(int n, const QList<test::Line>& lines, double paid) {
        if (supplier())
            receipt(doc(n), lines, paid, "qk");
        else
            sale(doc(n), lines, paid, "qk");
    }
    QString partnerName() {
        return value(QString("select %1 from %2 where %3=?").arg(s().partnerName, s().partnerTable, s().partnerCode),
                     {supplier() ? shop.supplier : shop.customer});
    }
    static int rowOf(const Rows& rows, const QString& number) {
        for (int i = 0; i < rows.count(); ++i)
            if (rows.text(i, "djh") == number) return i;
        return -1;
    }
};

// What paid a document: the money paid as it was entered under the system's own kind text, a
// voucher made for it with the money it paid (more than was owed: the rest went to the advance),
// the advance a voucher took for it, what a spread voucher applied to it; a return shows none.
TEST_P(AccountLinksTest, PaymentsDetailNamesThePartnerTheKindAndWhatEachVoucherPaid) {
    document(1, {{shop.goodsMouse, 30, 10}}, 200);              // owes 100
    const QString overpaid = voucher(GetParam(), 150, doc(1));  // 50 of it kept as the advance
    document(2, {{shop.goodsCase, 50, 5}}, 0);                  // owes 250
    const QString short200 = voucher(GetParam(), 200, doc(2), "yfk");
    const QString advance = value(
        QString("select %1 from %2 where %3=?").arg(s().voucherNumber, s().voucherTable, s().voucherLink), {short200});
    ASSERT_FALSE(advance.isEmpty());
    document(3, {{shop.goodsMouse, 30, 5}}, 0);  // owes 150
    const QString spread = voucher(GetParam(), 60, QString(), "qk");
    const QString name = partnerName();

    const Rows one = documentPayments(s(), doc(1));
    ASSERT_EQ(one.count(), 2) << dump(one, {"djh", "fktype", "sfje"}).toStdString();
    const int own = rowOf(one, doc(1));
    ASSERT_GE(own, 0);
    EXPECT_EQ(one.text(own, "fktype"), supplier() ? "采购开单付款" : "销售开单收款");
    EXPECT_EQ(one.text(own, "dnote"), supplier() ? "采购开单时的实付款" : "销售开单时的实收款");
    EXPECT_DOUBLE_EQ(one.number(own, "sfje"), 200);
    EXPECT_EQ(one.text(own, "partner_name"), name);
    const int v1 = rowOf(one, overpaid);
    ASSERT_GE(v1, 0);
    EXPECT_EQ(one.text(v1, "fktype"), "现金");
    EXPECT_DOUBLE_EQ(one.number(v1, "sfje"), 150);
    EXPECT_EQ(one.text(v1, "partner_name"), name);
    EXPECT_FALSE(one.text(v1, "u_name").isEmpty());

    const Rows two = documentPayments(s(), doc(2));
    ASSERT_EQ(two.count(), 2) << dump(two, {"djh", "sfje"}).toStdString();
    ASSERT_GE(rowOf(two, short200), 0);
    ASSERT_GE(rowOf(two, advance), 0);
    EXPECT_DOUBLE_EQ(two.number(rowOf(two, short200), "sfje"), 200);
    EXPECT_DOUBLE_EQ(two.number(rowOf(two, advance), "sfje"), 50);  // taken from the advance
    EXPECT_EQ(dump(documentPayments(s(), doc(3)), {"djh", "sfje", "partner_name"}), spread + ",60," + name);

    // A return shows no payments, whatever it paid back.
    const QString back = supplier() ? "CT260520010001" : "XT260520010001";
    if (supplier())
        purchaseReturn(back, {{shop.goodsMouse, 30, 1}}, 30);
    else
        customerReturn(back, {{shop.goodsMouse, 30, 1}}, 30);
    EXPECT_EQ(documentPayments(s(), back).count(), 0);

    // The window's payments pane: the partner first, then date, number, kind and amount.
    AccountWindow* w = test::openWindow<AccountWindow>(windowNames(GetParam()).account);
    Grid* g = w->cxGrid1;
    for (int i = 0; i < g->rowCount(); ++i)
        if (g->text(i, "djh") == doc(1)) g->setCurrentRow(i);
    ASSERT_EQ(w->cxGrid12->rowCount(), 2);
    const QList<GridColumn>& columns = w->cxGrid12->model()->columns();
    QStringList captions;
    for (const GridColumn& c : columns) captions << c.caption;
    EXPECT_EQ(captions.mid(0, 5).join(","),
              supplier() ? "供货商名称,日期,单号,类型,付款金额" : "客户名称,日期,单据号,类型,收款金额");
    EXPECT_EQ(w->cxGrid12->footerText("partner_name"), "单据合计：2");
    EXPECT_EQ(w->cxGrid12->sum("sfje"), 350);
}

// The first tab prints through its own template: the title (the customer's with the customer
// searched for), the period, the print time, the shown rows and the three totals.
TEST_P(AccountLinksTest, FirstTabPrintsItsPeriodPrintTimeAndTotals) {
    document(1, {{shop.goodsMouse, 30, 10}}, 200);
    document(2, {{shop.goodsCase, 50, 5}}, 0);
    AccountWindow* w = test::openWindow<AccountWindow>(windowNames(GetParam()).account);
    Report::shownLog().clear();
    w->printList();
    ASSERT_EQ(Report::shownLog().size(), 1) << messages->texts().join("|").toStdString();
    const Report::Shown& shown = Report::shownLog().first();
    EXPECT_EQ(shown.name, supplier() ? "ghswlzw" : "khwlzw");
    EXPECT_TRUE(shown.fitWide);
    EXPECT_TRUE(shown.text.contains(supplier() ? "供货商往来账务" : "所有客户往来账务")) << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains("统计日期：2026-05-01 至 2026-05-20")) << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains("打印时间：2026-05-20 10:30:00"));
    EXPECT_TRUE(shown.text.contains(doc(1)));
    EXPECT_TRUE(shown.text.contains(doc(2)));
    const double due = w->cxGrid1->sum("yfje"), paid = w->cxGrid1->sum("sfje"), owed = w->cxGrid1->sum("wfje");
    EXPECT_TRUE(shown.text.contains("应付合计金额：" + QString::number(due, 'f', 2))) << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains("实付合计金额：" + QString::number(paid, 'f', 2)));
    EXPECT_TRUE(shown.text.contains("欠款合计金额：" + QString::number(owed, 'f', 2)));

    // Only the rows the list shows; the customer's title names the customer searched for.
    w->tGhsName->setText(partnerName());
    w->search();
    w->filterNonZero("wfje");
    Report::shownLog().clear();
    w->printList();
    ASSERT_EQ(Report::shownLog().size(), 1);
    const QString text = Report::shownLog().first().text;
    EXPECT_TRUE(text.contains(doc(2)));
    EXPECT_FALSE(text.contains("CJ260519010001")) << "the receipt of yesterday owes nothing";
    if (!supplier()) {
        EXPECT_TRUE(text.contains(partnerName() + "往来账务"));
    }
    // An empty list prints nothing.
    w->tGhsName->setText("没有这个单位");
    w->search();
    Report::shownLog().clear();
    w->printList();
    EXPECT_TRUE(Report::shownLog().isEmpty());
}

// The first tab's date-menu button is as wide as on the other tabs, beside the partner box and
// the order buttons in the same row.
TEST_P(AccountLinksTest, DateMenuButtonKeepsItsWidth) {
    // Built in the shop's skin, as it is once the operator has logged in.
    const QString keptSheet = qApp->styleSheet(), keptSkin = currentSkin();
    ChangeSkin(kDefaultSkin);
    AccountWindow* w = test::openWindow<AccountWindow>(windowNames(GetParam()).account);
    QApplication::processEvents();
    EXPECT_GE(w->period->btnMenu->width(), 24);
    // Also on a laptop at 150 %, where the row has the least room.
    w->resize(895, 445);
    QApplication::processEvents();
    EXPECT_GE(w->period->btnMenu->width(), 24);
    w->cxPage->setCurrentWidget(w->cxTab4);
    QApplication::processEvents();
    EXPECT_EQ(w->period->btnMenu->width(), w->cxTab4->period->btnMenu->width());
    w->cxPage->setCurrentIndex(0);
    test::saveScreenshotsLightAndDark(w, supplier() ? "accounts_supplier_first_tab" : "accounts_customer_first_tab");
    ChangeSkin(keptSkin);
    qApp->setStyleSheet(keptSheet);
}

INSTANTIATE_TEST_SUITE_P(BothSides, AccountLinksTest, ::testing::Values(Side::Supplier, Side::Customer),
                         [](const auto& info) { return info.param == Side::Supplier ? "Supplier" : "Customer"; });

class PurchaseLinksTest : public test::AccountsTest {
public:
    void SetUp() override {
        AccountsTest::SetUp();
        registerMasterDataWindows();
        registerPurchasingWindows();
        registerSalesWindows();
        registerAccountsWindows();
    }
    static QStringList texts(const QMenu* menu) {
        QStringList t;
        for (const QAction* a : menu->actions()) t << a->text();
        return t;
    }
    static QAction* named(const QMenu* menu, const QString& text) {
        for (QAction* a : menu->actions())
            if (a->text() == text) return a;
        return nullptr;
    }
    QString supplierName() { return value("select ghs_name from jxc_ghsxx where ghs_sn=?", {shop.supplier}); }
};

// 详细信息 of the receipt and the return windows opens the supplier's account window on its
// documents (供货商往来帐务) or on the payments made to it (我方付款明细), searched for the supplier.
TEST_F(PurchaseLinksTest, DetailMenusOpenTheSupplierAccountsAndPayments) {
    receipt("CJ260520010001", {{shop.goodsMouse, 30, 10}}, 200, "qk");
    const QString paid = voucher(Side::Supplier, 50, "CJ260520010001", "qk");
    auto* r = test::openWindow<ReceiptWindow>("TF_Cgjh");
    r->supplierChosen(shop.supplier, supplierName());
    ASSERT_TRUE(r->btnDetail->menu());
    EXPECT_EQ(texts(r->btnDetail->menu()).join(","), "供货商详细信息(&V),供货商往来帐务(&W),我方付款明细(&Z)");

    auto* a = WindowRegistry::windowAs<AccountWindow>("TF_WlzwGhs");
    named(r->btnDetail->menu(), "供货商往来帐务(&W)")->trigger();
    ASSERT_TRUE(a->isVisible());
    EXPECT_EQ(a->cxPage->currentWidget(), a->cxTab1);
    EXPECT_EQ(a->tGhsName->text(), supplierName());
    QStringList numbers;
    for (int i = 0; i < a->cxGrid1->rowCount(); ++i) numbers << a->cxGrid1->text(i, "djh");
    EXPECT_TRUE(numbers.contains("CJ260520010001")) << numbers.join(",").toStdString();
    EXPECT_TRUE(numbers.contains(paid));
    a->hide();

    named(r->btnDetail->menu(), "我方付款明细(&Z)")->trigger();
    ASSERT_TRUE(a->isVisible());
    EXPECT_EQ(a->cxPage->currentWidget(), a->cxTab5);
    EXPECT_EQ(a->cxTab5->partnerBox->text(), supplierName());
    ASSERT_GE(a->cxTab5->summary->rowCount(), 1);
    numbers.clear();
    for (int i = 0; i < a->cxTab5->summary->rowCount(); ++i) numbers << a->cxTab5->summary->text(i, "gl_djh");
    EXPECT_TRUE(numbers.contains(paid)) << numbers.join(",").toStdString();
    a->hide();
    r->hide();
}

// From the return window the account window is opened for a whole-receipt return: the return
// then waits in the return window, and the account window closes (no second return window).
TEST_F(PurchaseLinksTest, WholeReturnFromTheReturnWindowsAccountsGoesBackToIt) {
    receipt("CJ260520010001", {{shop.goodsMouse, 30, 10}, {shop.goodsCase, 80, 1}}, 200, "qk");
    auto* ret = test::openWindow<PurchaseReturnWindow>("TF_Cgth");
    ret->supplierChosen(shop.supplier, supplierName());
    QMenu* menu = ret->btnDetail->menu();
    EXPECT_EQ(texts(menu).join(","), "供货商往来帐务(&W),进货信息查询(&X),退货信息查询(&Y),我方付款明细(&Z)");
    auto* a = WindowRegistry::windowAs<AccountWindow>("TF_WlzwGhs");
    named(menu, "供货商往来帐务(&W)")->trigger();
    ASSERT_TRUE(a->isVisible());
    for (int i = 0; i < a->cxGrid1->rowCount(); ++i)
        if (a->cxGrid1->text(i, "djh") == "CJ260520010001") a->cxGrid1->setCurrentRow(i);
    ASSERT_EQ(a->cxGrid1->currentText("djh"), "CJ260520010001");
    a->btn_Zdth->click();
    EXPECT_FALSE(a->isVisible()) << messages->texts().join("|").toStdString();
    EXPECT_TRUE(ret->isVisible());
    EXPECT_EQ(rowCount("jxc_thsp", "gl_djh=?", {ret->number()}), 2);
    EXPECT_EQ(ret->tghs->text(), supplierName());

    // Opened from the main menu, the same return shows the return window itself.
    ret->hide();
    execSQL("delete from jxc_thsp");
    a = test::openWindow<AccountWindow>("TF_WlzwGhs");
    for (int i = 0; i < a->cxGrid1->rowCount(); ++i)
        if (a->cxGrid1->text(i, "djh") == "CJ260520010001") a->cxGrid1->setCurrentRow(i);
    a->btn_Zdth->click();
    EXPECT_TRUE(ret->isVisible());
    EXPECT_TRUE(a->isVisible());
}

}  // namespace

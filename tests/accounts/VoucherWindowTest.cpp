// The vouchers' payment-method and account boxes: their add-new entries open the payment methods
// and the accounts, and what is added there is what the voucher then pays with.
#include "accounts/AccountWindows.h"
#include "accounts/AccountsFixture.h"
#include "accounts/VoucherWindow.h"
#include "common/Kit.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/ShopWindows.h"
#include "ui/CodeCombo.h"
#include "ui/WindowRegistry.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace jxc;
using namespace jxc::acct;

namespace {

// In the account list a voucher's "新增付款账户....." opened: 增加 a bank account named `name`, then
// the list closed.
void addAccountInOpenList(const QString& name) {
    auto* list = WindowRegistry::windowAs<BankAccountWindow>("TF_Yhzh");
    ASSERT_TRUE(list && list->isVisible());
    list->btn_Add->click();
    auto* add = WindowRegistry::windowAs<AccountEditor>("TF_Yhzh_Add");
    ASSERT_TRUE(add && add->isVisible());
    add->ttype->setText("银行");
    add->tname->setText(name);
    ASSERT_TRUE(add->btnOKClick());
    list->close();
}

class VoucherWindowTest : public test::AccountsTest, public ::testing::WithParamInterface<Side> {
public:
    void SetUp() override {
        AccountsTest::SetUp();
        registerMasterDataWindows();
        registerAccountsWindows();
        login().cs_xjyh = "1";  // the account box shown
        if (supplier())
            receipt("CJ260520010001", {{shop.goodsMouse, 30, 10}}, 100, "qk");
        else
            sale("XS260520010001", {{shop.goodsMouse, 50, 6}}, 100, "qk");
    }
    bool supplier() const { return GetParam() == Side::Supplier; }
    const AccountSide& s() const { return sideOf(GetParam()); }
    QString partner() const { return supplier() ? shop.supplier : shop.customer; }
    VoucherWindow* openVoucher() {
        VoucherWindow::open(GetParam(), partner(), QString(), {});
        auto* v = WindowRegistry::windowAs<VoucherWindow>(windowNames(GetParam()).voucher);
        EXPECT_TRUE(v && v->isVisible());
        return v;
    }
    // Chooses the add-new entry as the user does: in the box's list.
    static void chooseAddNew(CodeCombo* box) { test::chooseInList(box, 0); }
    // Posts the voucher for the whole outstanding amount; returns its number.
    QString post(VoucherWindow* v) {
        messages->yes();
        EXPECT_TRUE(v->btnOKClick()) << messages->texts().join("|").toStdString();
        EXPECT_TRUE(v->posted);
        return value(QString("select max(%1) from %2").arg(s().voucherNumber, s().voucherTable));
    }
};

// 打印(F8) → print from the preview: the preview, its print and its progress gone, the amount and
// note typed are still there for 确定 to record, as printed.
TEST_P(VoucherWindowTest, APrintFromThePreviewKeepsWhatWasTyped) {
    test::installReportTemplates();
    VoucherWindow* v = openVoucher();
    ASSERT_EQ(v->tfkje->value(), 200);
    v->tfkje->setValue(150);
    v->tnote->setText("先付一部分");
    EXPECT_TRUE(test::printedFromPreview([v] { QTest::keyClick(v, Qt::Key_F8); }, home() + "/voucher.pdf", v));
    ASSERT_TRUE(v->isActiveWindow());
    EXPECT_EQ(v->tfkje->value(), 150);
    EXPECT_EQ(v->tnote->text(), "先付一部分");
}

TEST_P(VoucherWindowTest, BoxesBeginWithTheirAddNewEntriesAndChooseTheFirstRows) {
    VoucherWindow* v = openVoucher();
    EXPECT_EQ(v->comFkfs->itemText(0), "新增付款方式.....");
    EXPECT_EQ(v->comFkfs->currentIndex(), 1);
    EXPECT_EQ(v->comYhzh->itemText(0), "新增付款账户.....");
    EXPECT_EQ(v->comYhzh->currentText(), shop.cashAccount);
    test::saveScreenshotsLightAndDark(v, supplier() ? "voucher_entries_supplier" : "voucher_entries_customer");
}

TEST_P(VoucherWindowTest, APaymentMethodAddedFromTheVoucherIsChosenAndStored) {
    VoucherWindow* v = openVoucher();
    const QString first = v->comFkfs->currentText();
    const int methods = rowCount("jxc_fkfs");

    // Leaving the list without a choice adds nothing and keeps the method chosen before.
    chooseAddNew(v->comFkfs);
    auto* list = WindowRegistry::windowAs<PaymentMethodList>("TF_Fkfs");
    ASSERT_TRUE(list && list->isVisible());
    list->close();
    EXPECT_EQ(v->comFkfs->currentText(), first);
    EXPECT_EQ(rowCount("jxc_fkfs"), methods);

    chooseAddNew(v->comFkfs);
    ASSERT_TRUE(list->isVisible());
    list->btn_Add->click();
    auto* add = WindowRegistry::windowAs<PaymentMethodAddDialog>("TF_Fkfs_Add");
    ASSERT_TRUE(add && add->isVisible());
    add->tname->setText("支付宝");
    ASSERT_TRUE(add->btnOKClick());
    ASSERT_TRUE(list->selectKey("fk_name", "支付宝"));
    list->rowDoubleClicked();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(rowCount("jxc_fkfs", "fk_name='支付宝'"), 1);
    EXPECT_EQ(v->comFkfs->itemText(0), "新增付款方式.....");
    EXPECT_EQ(v->comFkfs->currentText(), "支付宝");

    const QString voucher = post(v);
    EXPECT_EQ(value(QString("select %1 from %2 where %3=?").arg(s().voucherMethod, s().voucherTable, s().voucherNumber),
                    {voucher}),
              "支付宝");
    test::expectPartnerBooksAgree(openings);
}

TEST_P(VoucherWindowTest, AnAccountAddedFromTheVoucherIsChosenAndTakesTheMoney) {
    VoucherWindow* v = openVoucher();
    const int accounts = rowCount("jxc_yhzh");

    // Leaving the list without adding keeps the account chosen before, not the first one.
    v->comYhzh->setCurrentIndex(v->comYhzh->findText(shop.bankAccount));
    chooseAddNew(v->comYhzh);
    QDialog* list = WindowRegistry::window("TF_Yhzh");
    ASSERT_TRUE(list && list->isVisible());
    list->close();
    EXPECT_EQ(v->comYhzh->currentText(), shop.bankAccount);
    EXPECT_EQ(rowCount("jxc_yhzh"), accounts);

    chooseAddNew(v->comYhzh);
    ASSERT_NO_FATAL_FAILURE(addAccountInOpenList("招商银行"));
    EXPECT_EQ(rowCount("jxc_yhzh", "yh_name='招商银行'"), 1);
    EXPECT_EQ(v->comYhzh->itemText(0), "新增付款账户.....");
    EXPECT_EQ(v->comYhzh->currentText(), "招商银行");

    const double amount = v->tfkje->value();
    const QString voucher = post(v);
    EXPECT_EQ(value("select xj_kmmc from jxc_xjyh where gl_djh=?", {voucher}), "招商银行");
    EXPECT_DOUBLE_EQ(number("select yh_zje from jxc_yhzh where yh_name='招商银行'"), supplier() ? -amount : amount);
    test::expectPartnerBooksAgree(openings);
}

TEST_P(VoucherWindowTest, AHiddenAccountBoxPaysFromTheFirstAccount) {
    login().cs_xjyh = "False";
    VoucherWindow* v = openVoucher();
    EXPECT_FALSE(v->comYhzh->isVisibleTo(v));
    const QString voucher = post(v);
    EXPECT_EQ(value("select xj_kmmc from jxc_xjyh where gl_djh=?", {voucher}), shop.cashAccount);
    test::expectPartnerBooksAgree(openings);
}

// The open documents shown add up to the outstanding amount above them: a return not yet settled
// counts against the document it came from.
TEST_P(VoucherWindowTest, TheOpenDocumentsAddUpToWhatIsOutstanding) {
    if (supplier())
        purchaseReturn("CT260520010001", {{shop.goodsMouse, 30, 2}}, 20);
    else
        customerReturn("XT260520010001", {{shop.goodsMouse, 50, 2}}, 60);
    VoucherWindow* v = openVoucher();
    EXPECT_EQ(v->qkje->text(), "160");
    EXPECT_EQ(v->cxGrid->rowCount(), 2);
    EXPECT_DOUBLE_EQ(v->cxGrid->sum("wfje"), 160);
    EXPECT_DOUBLE_EQ(v->tfkje->value(), 160);
    v->close();
}

// A new shop (its first buyer aside) pays from the account it adds from the voucher: "新增付款账户....." chosen in the
// list opens the accounts, the one added there is chosen once they close, and the payment is booked to it.
class NewShopVoucherTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        registerMasterDataWindows();
        registerAccountsWindows();
        login().cs_xjyh = "1";
    }
};

TEST_F(NewShopVoucherTest, TheAccountAddedFromTheVoucherTakesThePayment) {
    ASSERT_EQ(getFieldValue("select count(*) from jxc_yhzh where yh_name='招商银行'"), "0");
    const QString supplier = getDefaultGhsSn();
    VoucherWindow::open(Side::Supplier, supplier, QString(), {});
    auto* v = WindowRegistry::windowAs<VoucherWindow>(windowNames(Side::Supplier).voucher);
    ASSERT_TRUE(v && v->isVisible());
    EXPECT_EQ(v->comYhzh->currentText(), "现金");
    for (CodeCombo* box : {v->comFkfs, v->comYhzh}) EXPECT_EQ(test::cutComboEntries(*box).join("; "), "");

    test::chooseInList(v->comYhzh, 0);
    ASSERT_NO_FATAL_FAILURE(addAccountInOpenList("招商银行"));
    EXPECT_EQ(v->comYhzh->currentText(), "招商银行");
    EXPECT_EQ(v->comYhzh->itemText(0), "新增付款账户.....");

    v->tfkje->setValue(300);
    messages->yes();
    ASSERT_TRUE(v->btnOKClick()) << messages->lastText().toStdString();
    const QString voucher = getFieldValue("select gf_sn from jxc_ghsfk where ghs_sn=?", {supplier});
    ASSERT_FALSE(voucher.isEmpty());
    EXPECT_EQ(getFieldValue("select xj_kmmc from jxc_xjyh where gl_djh=?", {voucher}), "招商银行");
    EXPECT_EQ(getFieldValue("select yh_zje from jxc_yhzh where yh_name='招商银行'"), "-300");
    // A shop without staff yet pays without a staff member.
    EXPECT_EQ(v->comUser->count(), 0);
    EXPECT_EQ(getFieldValue("select coalesce(u_sn,'')||'|'||gf_je from jxc_ghsfk where gf_sn=?", {voucher}), "|300");
}

INSTANTIATE_TEST_SUITE_P(BothSides, VoucherWindowTest, ::testing::Values(Side::Supplier, Side::Customer),
                         [](const ::testing::TestParamInfo<Side>& info) {
                             return info.param == Side::Supplier ? "Supplier" : "Customer";
                         });

}  // namespace

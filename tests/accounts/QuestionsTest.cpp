// Every question the account windows ask, with the button Enter presses: 是 where it saves.
#include "accounts/AccountWindows.h"
#include "accounts/FileCardWindow.h"
#include "accounts/VoucherWindow.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "ui/WindowRegistry.h"

#include "ui/Grid.h"
#include "ui/PickPanel.h"

#include <QDoubleSpinBox>

using namespace jxc;

namespace {

using msg::Answer;

// Checks the wording and default button of four questions, two about deleting from a file card and
// two about saving a voucher. SetUp fixes the clock, registers the windows and builds the sample
// shop before a case reaches test::expectQuestion. A case carries two lambdas: the first inserts
// rows and opens the window, the second calls the method that asks. They share no variable, so the
// second finds the window again in WindowRegistry by its class name.
class AccountsQuestions : public test::WindowTest, public ::testing::WithParamInterface<test::QuestionCase> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        registerAccountsWindows();
        test::buildSampleShop();
    }
};

// The voucher of a side over one open document of 200 owed, paying all of it.
void voucherPayingAll(acct::Side side) {
    // Both branches book 300 due and 100 paid, and set the partner's balance to match. The sign
    // differs by side: 200 owed to the supplier is stored as -200, 200 owed by the customer as
    // 200.
    if (side == acct::Side::Supplier) {
        execSQL(
            "insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,j_yhje,u_sn,a_name,j_th,j_qk) values "
            "('CJ260520010001','100002','100001','2026-05-20',300,100,0,'100002','admin',0,0)");
        execSQL("update jxc_ghsxx set ghs_lwje=-200 where ghs_sn='100002'");
    } else {
        execSQL(
            "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,ls_yhje,u_sn,a_name,ls_th,ls_qk) "
            "values ('XS260520010001','100002','100001','2026-05-20',300,100,0,'100002','admin',0,0)");
        execSQL("update jxc_khxx set kh_lwje=200 where kh_sn='100002'");
    }
    VoucherWindow::open(side, "100002", QString(), {});
    // 300 due less 100 paid is exactly 200, so no shortfall is left whose treatment would have to
    // be chosen before saving.
    WindowRegistry::windowAs<VoucherWindow>(windowNames(side).voucher)->tfkje->setValue(200);
}

// The file card of a side on partner 100002, which has one contact-log entry and one contract.
FileCardWindow* cardWithLogAndContract(const char* className, const char* log, const char* contracts,
                                       const char* code) {
    // The table and the partner's code column are filled in by name, which lets one helper serve
    // both sides. The two-argument arg() replaces both places in one pass.
    execSQL(QString("insert into %1 (lx_rq,lx_note,u_sn,%2) values ('2026-05-18','电话回访','100002','100002')")
                .arg(log, code));
    execSQL(QString("insert into %1 (ht_sn,ht_rq,ht_name,ht_path,ht_jm,u_sn,%2) values "
                    "('100001','2026-05-18','年度合同','','','100002','100002')")
                .arg(contracts, code));
    WindowRegistry::showModal(className);
    auto* w = WindowRegistry::windowAs<FileCardWindow>(className);
    Grid* list = w->RzPanel_Ghs1->grid;
    // The partner is found by its code, not by a fixed row, so the order of the list does not
    // matter.
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->text(r, code) == "100002") list->setCurrentRow(r);
    w->choosePartner();
    // Both lists get a current row, so the contact case and the contract case can share this
    // setup.
    w->cxGrid21->setCurrentRow(0);
    w->contracts->setCurrentRow(0);
    return w;
}

const test::QuestionCase kCases[] = {
    {"FileCard_SupplierDeleteContact", QStringLiteral("您确定要删除该联系信息吗！"), Answer::No,
     [] { cardWithLogAndContract("TF_GhsZhgl", "jxc_ghslx", "jxc_htgl", "ghs_sn"); },
     [] { WindowRegistry::windowAs<FileCardWindow>("TF_GhsZhgl")->deleteContact(); }},
    {"FileCard_CustomerDeleteContract", QStringLiteral("您确定要删除该合同吗！"), Answer::No,
     [] { cardWithLogAndContract("TF_Khzhgl", "jxc_khlx", "jxc_khhtgl", "kh_sn"); },
     [] { WindowRegistry::windowAs<FileCardWindow>("TF_Khzhgl")->deleteContract(); }},
    {"Voucher_SupplierSave",
     QStringLiteral("单据保存后不能修改，是否确认保存？\r\n\r\n管理员可以在往来账目中删除错误的单据！"), Answer::Yes,
     [] { voucherPayingAll(acct::Side::Supplier); },
     [] { WindowRegistry::windowAs<VoucherWindow>("TF_WlzwGhs_FuKuan")->btnOKClick(); }},
    {"Voucher_CustomerSave",
     QStringLiteral("单据保存后不能修改，是否确认保存？\r\n\r\n管理员可以在往来账目中删除错误的单据！"), Answer::Yes,
     [] { voucherPayingAll(acct::Side::Customer); },
     [] { WindowRegistry::windowAs<VoucherWindow>("TF_WlzwKh_SK")->btnOKClick(); }},
};

TEST_P(AccountsQuestions, AskWithTheRightDefault) { test::expectQuestion(GetParam(), *messages); }

// The case name becomes part of the test name, where googletest accepts letters, digits and
// underscores and requires names to be unique.
INSTANTIATE_TEST_SUITE_P(Windows, AccountsQuestions, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<test::QuestionCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

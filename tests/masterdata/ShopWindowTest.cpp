// Cash and bank accounts, payment methods and the remark picker, driven offscreen.
#include "masterdata/MasterDataTestSupport.h"

#include "common/Kit.h"
#include "datalayer/Clock.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/ShopWindows.h"
#include "ui/MessageService.h"
#include "ui/Openers.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace jxc::test {
namespace {

// Works the cash, bank, payment and remark windows as a user would, by clicking buttons and
// filling fields, then checks the grids, the database and the messages shown. Windows are fetched
// by class name and their pointers stay in use after a window closes, so a reopened dialog can
// still hold earlier input. The message recorder keeps collecting until it is cleared, which is
// why some tests clear it before checking the next step. Showing a window does not block here, so
// a test goes on driving it while it is open.
class ShopWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(9, 0)));
        registerMasterDataWindows();
    }
    // Finds the window whether it is shown or not: the tests fetch a list before showing it and
    // ask closed dialogs for isVisible.
    template <class T>
    T* window(const QString& name) {
        return WindowRegistry::windowAs<T>(name);
    }
    // The journal ties its rows to an account by name, so the text passed here is what makes that
    // account count as used.
    void journalRow(const QString& account) {
        execSQL(QStringLiteral("insert into jxc_xjyh (xj_rq,xj_kmmc,xj_je) values ('2026-05-01',?,10)"), {account});
    }
};

TEST_F(ShopWindowTest, AccountsAreAddedAndTheCashAccountIsKept) {
    auto* list = openWindow<BankAccountWindow>(QStringLiteral("TF_Yhzh"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("现金银行期初建账"));
    // Three accounts exist before anything is added.
    EXPECT_EQ(list->grid->rowCount(), 3);
    list->btn_Add->click();
    auto* add = window<AccountEditor>(QStringLiteral("TF_Yhzh_Add"));
    ASSERT_TRUE(add && add->isVisible());
    saveScreenshot(add, "yhzh_add");
    // The first click finds no name, the second no type, the third saves. The dialog stays open
    // after each refusal, so the fields filled so far are kept.
    add->btnOKClick();
    add->tname->setText(QStringLiteral("备用账户"));
    add->btnOKClick();
    add->ttype->setText(QStringLiteral("银行存款"));
    add->tzje->setValue(250);
    add->btnOKClick();
    EXPECT_EQ(messages->texts(), (QStringList{"账户名称必须填写！", "账户类型必须填写！"}));
    EXPECT_FALSE(add->isVisible());
    // After the save the list has reloaded and stands on the new account.
    EXPECT_EQ(list->grid->currentText(QStringLiteral("yh_name")), QStringLiteral("备用账户"));
    EXPECT_EQ(getFieldValue(QStringLiteral("select yh_type||'|'||yh_zje from jxc_yhzh where yh_name='备用账户'")),
              QStringLiteral("银行存款|250"));

    // Names are the accounts' identity in the journal: a second 备用账户 is refused.
    list->btn_Add->click();
    add->ttype->setText(QStringLiteral("x"));
    add->tname->setText(QStringLiteral("备用账户"));
    // Cleared so that the text read next can only come from this save.
    messages->clear();
    add->btnOKClick();
    EXPECT_EQ(messages->lastText(), QStringLiteral("账户名称已经存在！"));
    add->close();

    ASSERT_TRUE(list->selectKey(QStringLiteral("yh_name"), QStringLiteral("现金")));
    list->runModify();
    list->runDelete();
    // mid(1) skips the duplicate-name message still recorded. Only the two refusals follow, so
    // cash is turned down before any delete question is asked.
    EXPECT_EQ(messages->texts().mid(1), (QStringList{"“现金”不能修改！", "“现金”不能删除！"}));
    EXPECT_FALSE(window<AccountEditor>(QStringLiteral("TF_Yhzh_Modi"))->isVisible());
    saveScreenshot(list, "yhzh");
}

TEST_F(ShopWindowTest, AnAccountWithJournalRowsKeepsNameBalanceAndRow) {
    // Inserted before the window is opened, so the account is already used when the list loads.
    journalRow(QStringLiteral("工行帐号"));
    auto* list = openWindow<BankAccountWindow>(QStringLiteral("TF_Yhzh"));
    ASSERT_TRUE(list->selectKey(QStringLiteral("yh_name"), QStringLiteral("工行帐号")));
    list->runModify();
    auto* modi = window<AccountEditor>(QStringLiteral("TF_Yhzh_Modi"));
    ASSERT_TRUE(modi && modi->isVisible());
    // Name and balance are locked once the journal refers to the account; the note stays open for
    // change and is saved below.
    EXPECT_FALSE(modi->tname->isEnabled());
    EXPECT_FALSE(modi->tzje->isEnabled());
    modi->tnote->setText(QStringLiteral("基本户"));
    modi->btnOKClick();
    EXPECT_FALSE(modi->isVisible());
    EXPECT_EQ(getFieldValue(QStringLiteral("select yh_note from jxc_yhzh where yh_name='工行帐号'")), QStringLiteral("基本户"));

    list->btnQcje->click();
    list->runDelete();
    // Exactly two texts: the delete is refused at once, without a question first.
    EXPECT_EQ(messages->texts(), (QStringList{"该银行账户已有业务发生，不能建立期初帐！", "该银行账户已有业务发生，不能删除！"}));
    EXPECT_FALSE(window<OpeningBalanceDialog>(QStringLiteral("TF_Yhzh_Qcjz"))->isVisible());
    EXPECT_EQ(rowCount(QStringLiteral("jxc_yhzh")), 3);
}

TEST_F(ShopWindowTest, OpeningAmountReplacesTheBalanceWholeOrNothing) {
    // A balance other than 0 is needed to tell replacing from adding: 500 is expected below, not
    // 580.
    execSQL(QStringLiteral("update jxc_yhzh set yh_zje=80 where yh_name='现金'"));
    auto* list = openWindow<BankAccountWindow>(QStringLiteral("TF_Yhzh"));
    ASSERT_TRUE(list->selectKey(QStringLiteral("yh_name"), QStringLiteral("现金")));
    list->btnQcje->click();
    auto* qcjz = window<OpeningBalanceDialog>(QStringLiteral("TF_Yhzh_Qcjz"));
    ASSERT_TRUE(qcjz && qcjz->isVisible());
    EXPECT_EQ(qcjz->yhzh->text(), QStringLiteral("现金"));
    // The field starts at 0, not at the 80 the account holds now.
    EXPECT_EQ(qcjz->tfyje->value(), 0);
    saveScreenshot(qcjz, "yhzh_qcjz");
    qcjz->tfyje->setValue(500);
    qcjz->btnOKClick();
    EXPECT_EQ(list->grid->currentText(QStringLiteral("yh_zje")), QStringLiteral("500"));

    const QString sn = getFieldValue(QStringLiteral("select yh_sn from jxc_yhzh where yh_name='工行帐号'"));
    // The service is called directly here because a write that fails halfway cannot be produced by
    // clicking. The amount 120.5 also shows that the fraction is kept.
    expectWholeOrNothing({QStringLiteral("jxc_yhzh")}, [&] {
        setAccountOpeningBalance(sn, rowOf(QStringLiteral("jxc_yhzh"), QStringLiteral("yh_sn"), sn), 120.5);
    });
    EXPECT_EQ(getFieldValue(QStringLiteral("select yh_zje from jxc_yhzh where yh_sn=?"), {sn}), QStringLiteral("120.5"));
}

TEST_F(ShopWindowTest, PaymentMethodsRefillTheVoucherBoxAndCanBeDeleted) {
    QComboBox box;
    fillPaymentMethodBox(&box);
    auto* list = window<PaymentMethodList>(QStringLiteral("TF_Fkfs"));
    ASSERT_TRUE(list);
    // The target is set before the list is shown; the method picked by the double click further
    // down ends up in this box.
    list->setTarget(&box);
    WindowRegistry::showModal(QStringLiteral("TF_Fkfs"));
    EXPECT_EQ(list->windowTitle(), QStringLiteral("付款方式"));

    // The add dialog keeps the name it saved last; saving it again adds a second method.
    list->btn_Add->click();
    auto* add = window<PaymentMethodAddDialog>(QStringLiteral("TF_Fkfs_Add"));
    ASSERT_TRUE(add && add->isVisible());
    add->btnOKClick();
    EXPECT_EQ(messages->lastText(), QStringLiteral("付款方式必须填写！"));
    add->tname->setText(QStringLiteral(" 支付宝 "));
    add->btnOKClick();
    list->btn_Add->click();
    // The dialog keeps the name with its spaces as typed, while the table holds it trimmed, as the
    // count below shows.
    EXPECT_EQ(add->tname->text(), QStringLiteral(" 支付宝 "));
    add->btnOKClick();
    EXPECT_EQ(rowCount(QStringLiteral("jxc_fkfs"), QStringLiteral("fk_name='支付宝'")), 2);
    saveScreenshot(list, "fkfs");

    ASSERT_TRUE(list->selectKey(QStringLiteral("fk_name"), QStringLiteral("银行转帐")));
    list->rowDoubleClicked();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(box.itemText(0), QStringLiteral("新增付款方式....."));
    // Five items: the entry for adding, 现金, 银行转帐 and 支付宝 twice. The box was refilled with the new
    // methods before the choice was set.
    EXPECT_EQ(box.count(), 5);
    EXPECT_EQ(box.currentText(), QStringLiteral("银行转帐"));

    // 现金 goes; the voucher that names it keeps its text.
    execSQL(QStringLiteral("insert into jxc_ghsfk (gf_sn,gf_fkfs,ghs_sn) values ('GF1','现金','100001')"));
    WindowRegistry::showModal(QStringLiteral("TF_Fkfs"));
    ASSERT_TRUE(list->selectKey(QStringLiteral("fk_name"), QStringLiteral("现金")));
    // Agrees to the delete question that the next call raises; its default button would keep the
    // row.
    messages->yes();
    list->runDelete();
    EXPECT_EQ(messages->lastText(), QStringLiteral("您确定要删除该单位信息吗！"));
    EXPECT_EQ(rowCount(QStringLiteral("jxc_fkfs"), QStringLiteral("fk_name='现金'")), 0);
    EXPECT_EQ(getFieldValue(QStringLiteral("select gf_fkfs from jxc_ghsfk where gf_sn='GF1'")), QStringLiteral("现金"));
}

TEST_F(ShopWindowTest, RemarkPickerWritesTheChosenTextIntoTheNoteBox) {
    // CJ2 has an empty note, so the history grid is expected to show two rows out of three.
    execSQL(QStringLiteral("insert into jxc_jhd (j_sn,j_note) values ('CJ1','先到的备注'),('CJ2',''),('CJ3','后到的备注')"));
    QLineEdit note;
    note.setText(QStringLiteral("旧文字"));
    auto* picker = window<DocumentRemarkList>(QStringLiteral("TF_Djbz"));
    ASSERT_TRUE(picker);
    // Returns while the picker is still open, so the steps below can work in it.
    ASSERT_TRUE(open::pickRemark(&note));
    // No common remark has been saved yet; the history is filled from the documents alone.
    EXPECT_EQ(picker->grid->rowCount(), 0);
    EXPECT_EQ(picker->historyGrid->rowCount(), 2);
    EXPECT_EQ(picker->historyGrid->text(0, QStringLiteral("j_note")), QStringLiteral("先到的备注"));

    picker->btn_Add->click();
    auto* add = window<DocumentRemarkEditor>(QStringLiteral("TF_Djbz_Add"));
    ASSERT_TRUE(add && add->isVisible());
    EXPECT_EQ(add->windowTitle(), QStringLiteral("增加常用备注信息"));
    // Three saves: an empty text is refused, the remark is stored, and the same remark is refused
    // as a duplicate. The last refusal leaves the dialog open, so it is closed by hand.
    add->btnOKClick();
    add->tname->setText(QStringLiteral("货到付款"));
    add->btnOKClick();
    picker->btn_Add->click();
    add->tname->setText(QStringLiteral("货到付款"));
    add->btnOKClick();
    EXPECT_EQ(messages->texts(), (QStringList{"备注信息必须填写！", "备注信息不能重复！"}));
    add->close();

    // Saving a remark unchanged is no duplicate of itself.
    picker->grid->setCurrentRow(0);
    picker->runModify();
    // The window used for adding serves for modifying too and changes its title.
    EXPECT_EQ(add->windowTitle(), QStringLiteral("修改常用备注信息"));
    EXPECT_EQ(add->tname->text(), QStringLiteral("货到付款"));
    messages->clear();
    add->btnOKClick();
    EXPECT_TRUE(messages->messages().isEmpty());
    saveScreenshot(picker, "djbz");

    // With the history tab in front, the OK button takes the history row and not the remark
    // selected on the first tab.
    picker->cxPage->setCurrentIndex(1);
    picker->historyGrid->setCurrentRow(1);
    picker->btnOK->click();
    EXPECT_EQ(note.text(), QStringLiteral("后到的备注"));
    EXPECT_FALSE(picker->isVisible());

    open::pickRemark(&note);
    picker->grid->setCurrentRow(0);
    // A double click on a common remark takes it without the OK button and replaces the text
    // chosen before.
    picker->rowDoubleClicked();
    EXPECT_EQ(note.text(), QStringLiteral("货到付款"));

    // Confirming on an empty tab takes nothing: the note box keeps its text.
    execSQL(QStringLiteral("delete from jxc_djbz"));
    open::pickRemark(&note);
    picker->confirm();
    EXPECT_EQ(note.text(), QStringLiteral("货到付款"));
}

}  // namespace
}  // namespace jxc::test

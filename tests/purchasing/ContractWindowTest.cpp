/*
 * Drives the contract list and its add and edit dialogs as a user would, then checks the database
 * rows and the stored files that result. Supplier contracts lie in jxc_htgl and customer contracts
 * in jxc_khhtgl, so some tests fill both to show that the two sides stay apart. Answers to
 * questions and file prompts are queued before the click that raises them. One test starts a
 * second program on the same shop between showing a contract and deleting it, to prove that a
 * contract number alone does not identify what the list shows.
 */
#include "common/ChildPrograms.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "engine/masterdata/PartnerService.h"
#include "engine/purchasing/ContractService.h"
#include "purchasing/ContractWindows.h"
#include "purchasing/PurchasingWindows.h"
#include "ui/CodeCombo.h"
#include "ui/Openers.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace jxc;
using jxc::test::saveScreenshot;

namespace {

class ContractWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The child program further down enters the shop at this same moment, so both programs
        // work on one date.
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        registerPurchasingWindows();
        shop = test::buildSampleShop();
    }
    test::SampleShop shop;
};

}  // namespace

TEST_F(ContractWindowTest, AContractIsAttachedUnderASupplierAndRemovedWithItsFile) {
    auto* w = test::openWindow<ContractWindow>("TF_Htgl");
    ASSERT_NE(w, nullptr);
    // The top level holds the two sides, supplier and customer. No partner is chosen there, so 添加
    // has nothing to attach a contract to and only shows a message.
    EXPECT_EQ(w->listView_Ht->topLevelItemCount(), 2);
    w->btn_Add->click();
    EXPECT_EQ(messages->lastText(), "请选择并打开“供货商/客户”列表或“供货商合同/客户合同”列表才能进行添加操作！");

    ASSERT_TRUE(w->selectItem("供货商"));
    // Each openItem goes one level deeper: position becomes "gs" for the supplier list, then "gs"
    // followed by the supplier's code for that supplier's contracts.
    w->openItem();
    EXPECT_EQ(w->position(), "gs");
    ASSERT_TRUE(w->selectItem("华强电子"));
    w->openItem();
    EXPECT_EQ(w->position(), "gs" + shop.supplier);

    const QString file = home() + "/协议.pdf";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("pdf");
    }
    w->btn_Add->click();
    auto* add = WindowRegistry::windowAs<ContractDialog>("TF_Htgl_Add");
    ASSERT_TRUE(add->isVisible());
    EXPECT_FALSE(add->btnOKClick());
    EXPECT_EQ(messages->lastText(), "合同名称必须填写！");
    add->tname->setText("年度采购");
    // The path is queued first because the click on btnOpen asks for the file at once.
    dialogs->answer(file);
    add->btnOpen->click();
    saveScreenshot(add, "htgl_add");
    EXPECT_TRUE(add->btnOKClick());
    w->showLevel2("gs", shop.supplier);
    ASSERT_EQ(w->listView_Ht->topLevelItemCount(), 1);
    // The first contract in an empty table draws 100001. contractPath may use native separators,
    // while QFileInfo reports forward slashes, so the path is converted before the folders are
    // compared.
    const QString stored = QDir::fromNativeSeparators(contractPath(ContractSide::Supplier, "100001"));
    EXPECT_EQ(QFileInfo(stored).absolutePath(), contractFolder(ContractSide::Supplier));
    EXPECT_TRUE(QFileInfo::exists(stored));

    ASSERT_TRUE(w->selectItem("年度采购"));
    messages->yes();
    w->btnDeleClick();
    EXPECT_EQ(rowCount("jxc_htgl"), 0);
    EXPECT_FALSE(QFileInfo::exists(stored));
    // Attaching made a copy in the contract folder; deleting takes the row and that copy, and the
    // user's own file stays.
    EXPECT_TRUE(QFileInfo::exists(file));
    saveScreenshot(w, "htgl");
}

// Opening a supplier, as a double click does, lists that supplier's contracts, not the customers'.
TEST_F(ContractWindowTest, OpeningAPartnerListsItsOwnContracts) {
    execSQL(
        "insert into jxc_htgl (ht_sn,ht_rq,ht_name,ht_path,ht_jm,u_sn,ghs_sn) values "
        "('100001','2026-05-18','年度采购','','NDCG',?,?)",
        {shop.staff, shop.supplier});
    // Both contracts carry the number 100001, one in each table, so reading the wrong table shows
    // the wrong name instead of an empty list.
    execSQL(
        "insert into jxc_khhtgl (ht_sn,ht_rq,ht_name,ht_path,ht_jm,u_sn,kh_sn) values "
        "('100001','2026-05-18','维护合同','','WHHT',?,?)",
        {shop.staff, shop.customer});
    auto* w = test::openWindow<ContractWindow>("TF_Htgl");
    for (const auto& [side, partner, contract] :
         {std::tuple{"供货商", "华强电子", "年度采购"}, std::tuple{"客户", "远航网吧", "维护合同"}}) {
        // The second pass must start from the top level again, since the first one ends inside a
        // supplier.
        w->showLevel0();
        ASSERT_TRUE(w->selectItem(side));
        w->openItem();
        ASSERT_TRUE(w->selectItem(partner));
        w->openItem();
        ASSERT_EQ(w->listView_Ht->topLevelItemCount(), 1) << side;
        EXPECT_EQ(w->listView_Ht->topLevelItem(0)->text(0), contract);
    }
}

// The search lists the side the scope box names: customer contracts under 所有客户合同.
TEST_F(ContractWindowTest, TheSearchListsTheChosenSidesContracts) {
    execSQL(
        "insert into jxc_htgl (ht_sn,ht_rq,ht_name,ht_path,ht_jm,u_sn,ghs_sn) values "
        "('100001','2026-05-18','年度采购','','NDCG',?,?)",
        {shop.staff, shop.supplier});
    execSQL(
        "insert into jxc_khhtgl (ht_sn,ht_rq,ht_name,ht_path,ht_jm,u_sn,kh_sn) values "
        "('100001','2026-05-18','维护合同','','WHHT',?,?)",
        {shop.staff, shop.customer});
    auto* w = test::openWindow<ContractWindow>("TF_Htgl");
    for (const auto& [scope, contract] :
         {std::pair{"所有供货商合同", "年度采购"}, std::pair{"所有客户合同", "维护合同"}}) {
        w->comFw->setCurrentText(scope);
        // With an empty key the scope alone limits the search, so each pass finds the one contract
        // of its side; a search over both sides would give 2.
        w->tKey->clear();
        w->showSearchResult();
        ASSERT_EQ(w->listView_Ht->topLevelItemCount(), 1) << scope;
        EXPECT_EQ(w->listView_Ht->topLevelItem(0)->text(0), contract);
    }
}

TEST_F(ContractWindowTest, AFollowUpRunsOnlyAfterTheOpeningThatAskedForItSaves) {
    const QString file = home() + "/协议.pdf";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("pdf");
    }
    int saved = 0;
    // An empty contract number asks for a new contract; a number, as in the later call, opens the
    // edit dialog on that contract.
    ASSERT_TRUE(open::contractEditor(PartnerKind::Supplier, shop.supplier, QString(), [&] { ++saved; }));
    auto& add = WindowRegistry::get<ContractDialog>("TF_Htgl_Add");
    ASSERT_TRUE(add.isVisible());
    add.reject();  // left without saving
    // The next opening asks for nothing: saving there runs no earlier follow-up.
    ContractDialog::open(ContractSide::Supplier, shop.supplier, QString());
    add.tname->setText("年度采购");
    add.tpath->setText(file);
    ASSERT_TRUE(add.btnOKClick());
    // The same registered dialog served both openings, so a follow-up kept from the first would
    // have counted here.
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(rowCount("jxc_htgl"), 1);

    open::contractEditor(PartnerKind::Supplier, shop.supplier, "100001", [&] { ++saved; });
    auto& modi = WindowRegistry::get<ContractDialog>("TF_Htgl_Modi");
    EXPECT_EQ(modi.tname->text(), "年度采购");
    modi.tname->setText("年度采购(续)");
    ASSERT_TRUE(modi.btnOKClick());
    EXPECT_EQ(saved, 1);
    // The query needs no condition: the edit changed the single row and added none.
    EXPECT_EQ(getFieldValue("select ht_name from jxc_htgl"), "年度采购(续)");
}

TEST_F(ContractWindowTest, AContractIsCheckedByTheServiceBeforeItIsSaved) {
    ContractDialog::open(ContractSide::Customer, shop.customer, QString());
    auto& add = WindowRegistry::get<ContractDialog>("TF_Htgl_Add");
    EXPECT_FALSE(add.btnOKClick());
    EXPECT_EQ(messages->lastText(), "合同名称必须填写！");
    add.tname->setText("维护合同");
    EXPECT_FALSE(add.btnOKClick());
    EXPECT_EQ(messages->lastText(), "合同位置不能为空！");
    // This file is never created, yet the next message is about the handler, so the missing
    // handler is reported ahead of any complaint about the file.
    add.tpath->setText(home() + "/none.pdf");
    add.comUser->setCurrentIndex(-1);
    EXPECT_FALSE(add.btnOKClick());
    EXPECT_EQ(messages->lastText(), "请选择经办人！");
    EXPECT_EQ(rowCount("jxc_khhtgl"), 0);
}

// Run only as a child of ContractWindowTest.TheListDeletesTheContractItsRowShows: another program
// deletes the supplier's contract JXC_CHILD_NUMBER and adds one named JXC_CHILD_NOTE with a file of
// its own, which draws its number again.
TEST(ContractOfAnotherProgram, DISABLED_AddedAgain) {
    const QString home = test::enterShopAsChild(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
    // Without a parent program there is no shop to enter, and the test skips itself.
    if (home.isEmpty()) GTEST_SKIP();
    const QString number = qEnvironmentVariable("JXC_CHILD_NUMBER");
    deleteContract(ContractSide::Supplier, number);
    const QString file = home + "/季度.pdf";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("pdf");
    // Closing writes the content out before addContract reads the file.
    f.close();
    Contract c;
    // The parent's SampleShop is not available here, so the codes are written out. The partner
    // must be the supplier whose list the parent shows, because the parent later selects the new
    // contract there.
    c.partnerSn = "100002";
    c.name = qEnvironmentVariable("JXC_CHILD_NOTE");
    c.sourcePath = file;
    c.staffSn = "100002";
    c.date = "2026-05-20";
    EXPECT_EQ(addContract(c), number);
    Db::closeDatabase();
}

// 删除 deletes the contract its item shows: while the list shows it, another program deletes it and
// adds a contract that draws its number. The new contract and its stored file stay, refused as the
// one shown gone; the list shows the new one again, which then goes with its file.
TEST_F(ContractWindowTest, TheListDeletesTheContractItsRowShows) {
    const QString file = home() + "/协议.pdf";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("pdf");
    }
    Contract c;
    c.partnerSn = shop.supplier;
    c.name = "年度采购";
    c.sourcePath = file;
    c.staffSn = shop.staff;
    c.date = "2026-05-20";
    const QString number = addContract(c);
    auto* w = test::openWindow<ContractWindow>("TF_Htgl");
    w->showLevel2("gs", shop.supplier);
    ASSERT_TRUE(w->selectItem("年度采购"));
    // A fatal failure inside the helper only leaves the helper; this wrapper ends the test too, so
    // nothing below runs on a half-done exchange.
    ASSERT_NO_FATAL_FAILURE(test::runChildPrograms(
        home(), "ContractOfAnotherProgram.DISABLED_AddedAgain",
        {{{"JXC_CHILD_OPERATOR", "admin"}, {"JXC_CHILD_NUMBER", number}, {"JXC_CHILD_NOTE", "季度采购"}}}));
    // The path follows from the number, so it now leads to the other program's file. A delete that
    // went by number alone would remove it.
    const QString stored = QDir::fromNativeSeparators(contractPath(ContractSide::Supplier, number));
    ASSERT_TRUE(QFileInfo::exists(stored));

    messages->yes();
    w->btnDeleClick();
    EXPECT_EQ(messages->lastText(), "该合同已不存在！");
    EXPECT_EQ(getFieldValue("select ht_name from jxc_htgl where ht_sn=?", {number}), "季度采购");
    EXPECT_TRUE(QFileInfo::exists(stored));

    // The list is not reopened by the test; finding the new name shows that the refused delete
    // read it again.
    ASSERT_TRUE(w->selectItem("季度采购"));
    messages->yes();
    w->btnDeleClick();
    EXPECT_EQ(rowCount("jxc_htgl"), 0);
    EXPECT_FALSE(QFileInfo::exists(stored));
}

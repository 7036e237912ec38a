#include "accounts/AccountWindows.h"
#include "accounts/AccountsFixture.h"
#include "accounts/AnalysisTab.h"
#include "accounts/DeletionDialog.h"
#include "accounts/FileCardWindow.h"
#include "accounts/VoucherWindow.h"
#include "common/ChildPrograms.h"
#include "common/SearchAside.h"
#include "datalayer/Db.h"
#include "engine/accounts/AccountQueries.h"
#include "engine/purchasing/ContractService.h"
#include "masterdata/MasterDataWindows.h"
#include "purchasing/PurchasingWindows.h"
#include "sales/SalesWindows.h"
#include "shell/Skin.h"
#include "ui/Grid.h"
#include "ui/JobProgress.h"
#include "ui/Openers.h"
#include "ui/PickPanel.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

using namespace jxc;
using namespace jxc::acct;

namespace {

class AccountWindowTest : public test::AccountsTest, public ::testing::WithParamInterface<Side> {
public:
    void SetUp() override {
        AccountsTest::SetUp();
        registerAccountsWindows();
        QDir().mkpath(home() + "/report");
        for (const char* t : {"ghsfukuan", "khsk"})
            QFile::copy(QCoreApplication::applicationDirPath() + "/report/" + t + ".html",
                        home() + "/report/" + t + ".html");
    }
    bool supplier() const { return GetParam() == Side::Supplier; }
    const AccountWindowNames& names() const { return windowNames(GetParam()); }
    QString doc1() const { return supplier() ? "CJ260520010001" : "XS260520010001"; }
    QString doc2() const { return supplier() ? "CJ260520010002" : "XS260520010002"; }
    void twoOpenDocuments() {
        if (supplier()) {
            receipt(doc1(), {{shop.goodsMouse, 30, 10}}, 200, "qk");
            receipt(doc2(), {{shop.goodsCase, 50, 5}}, 0, "qk");
        } else {
            sale(doc1(), {{shop.goodsMouse, 50, 6}}, 200, "qk");
            sale(doc2(), {{shop.goodsCase, 125, 2}}, 0, "qk");
        }
    }
    AccountWindow* openAccount() { return test::openWindow<AccountWindow>(names().account); }
    int rowOf(Grid* g, const QString& number) {
        for (int i = 0; i < g->rowCount(); ++i)
            if (g->text(i, "djh") == number) return i;
        return -1;
    }
    const AccountSide& s() const { return sideOf(GetParam()); }
    // 删除单据 on the list's row of `number`: the dialog shown for it, null (a failure) when none is.
    DeletionDialog* deletionOf(AccountWindow* w, const QString& number) {
        w->cxGrid1->setCurrentRow(rowOf(w->cxGrid1, number));
        w->deleteClick();
        auto* d = WindowRegistry::windowAs<DeletionDialog>(names().deletion);
        EXPECT_TRUE(d && d->isVisible());
        EXPECT_EQ(d ? d->ldjh->text() : QString(), number);
        return d && d->isVisible() && d->ldjh->text() == number ? d : nullptr;
    }
};

// A document's payments: the money its posting took (none shown when it took none) and what
// vouchers gave it, of that document only, in number order; after a search the detail is that of
// the row the list focuses.
TEST_P(AccountWindowTest, TheDetailHoldsTheFocusedDocumentsOwnPayments) {
    twoOpenDocuments();
    const QString first = voucher(GetParam(), 40, doc1(), "qk");
    const QString second = voucher(GetParam(), 60, doc2(), "qk");
    // Numbers in order: CJ before GF, KF before XS.
    const auto inOrder = [&](const QString& document, const QString& voucherRow) {
        return supplier() ? document + " | " + voucherRow : voucherRow + " | " + document;
    };
    EXPECT_EQ(dump(documentPayments(s(), doc1()), {"djh", "sfje"}), inOrder(doc1() + ",200", first + ",40"));
    EXPECT_EQ(dump(documentPayments(s(), doc2()), {"djh", "sfje"}), second + ",60");
    AccountWindow* w = openAccount();
    ASSERT_GT(w->cxGrid1->rowCount(), 0);
    const QString focused = w->cxGrid1->currentText("djh");
    EXPECT_TRUE(w->Label4->text().startsWith(focused));
    const int payments = focused.startsWith(s().voucherPrefix) ? 0 : documentPayments(s(), focused).count();
    EXPECT_EQ(w->cxGrid12->rowCount(), payments);
}

TEST_P(AccountWindowTest, ListsThisMonthsDocumentsWithTheirFigures) {
    twoOpenDocuments();
    AccountWindow* w = openAccount();
    // The opening receipt of yesterday (supplier side) and both documents of today, newest first.
    ASSERT_GE(w->cxGrid1->rowCount(), 2);
    EXPECT_EQ(w->cxGrid1->text(0, "djh"), doc2());
    EXPECT_EQ(w->cxGrid1->text(1, "djh"), doc1());
    const int r = rowOf(w->cxGrid1, doc1());
    EXPECT_EQ(w->cxGrid1->text(r, "wfje"), "100");
    EXPECT_EQ(w->cxGrid1->text(r, "zflx"), supplier() ? "进货支付" : "商品销售付款");
    w->cxGrid1->setCurrentRow(r);
    w->showDetail();
    EXPECT_EQ(w->cxGrid11->rowCount(), 1);
    EXPECT_EQ(w->cxGrid12->rowCount(), 1);  // the money its posting took
    EXPECT_TRUE(w->Label4->text().startsWith(doc1()));

    // Opened from a document window with its partner: that partner's documents only.
    w->hide();
    ASSERT_TRUE(supplier() ? open::supplierAccount("普通供货商", false) : open::customerAccount("普通客户", false));
    w = WindowRegistry::windowAs<AccountWindow>(names().account);
    EXPECT_EQ(w->cxGrid1->rowCount(), 0);
    w->tGhsName->clear();
    w->search();
    w->cxGrid1->setCurrentRow(rowOf(w->cxGrid1, doc1()));

    // 查看单据 hands the document to the reprint.
    QString reprinted;
    open::install::documentReprint([&](const QString& djh) {
        reprinted = djh;
        return true;
    });
    w->btn_ChaKan->click();
    open::install::documentReprint({});
    EXPECT_EQ(reprinted, doc1());

    // 整单退货 hands a receipt or sale to its return window, and refuses anything else.
    QString returned;
    const auto take = [&](const QString& n) {
        returned = n;
        return true;
    };
    if (supplier())
        open::install::wholeReceiptReturn(take);
    else
        open::install::wholeSaleReturn(take);
    w->btn_Zdth->click();
    EXPECT_EQ(returned, doc1());
    open::install::wholeReceiptReturn({});
    open::install::wholeSaleReturn({});

    // 数据过滤 by kind: the documents only, then everything again.
    w->filterKind(s().voucherPrefix);
    EXPECT_EQ(w->cxGrid1->rowCount(), 0);
    w->filterKind(s().docPrefix);
    EXPECT_GE(w->cxGrid1->rowCount(), 2);
    w->filterKind("");

    // A partner that matches nothing lists nothing; the words for all list everyone.
    w->tGhsName->setText("没有这个");
    w->search();
    EXPECT_EQ(w->cxGrid1->rowCount(), 0);
    w->tGhsName->setText(supplier() ? "全部供货商" : "全部客户");
    w->search();
    EXPECT_GE(w->cxGrid1->rowCount(), 2);
    test::saveScreenshotsLightAndDark(w, supplier() ? "accounts_supplier" : "accounts_customer");
}

TEST_P(AccountWindowTest, PaysOneDocumentThroughTheChoiceTheVoucherAndTheDifferenceDialog) {
    twoOpenDocuments();
    AccountWindow* w = openAccount();
    w->cxGrid1->setCurrentRow(rowOf(w->cxGrid1, doc2()));
    auto* choice = WindowRegistry::windowAs<VoucherChoiceDialog>(names().choice);
    choice->rFk->setChecked(true);
    auto* difference = WindowRegistry::windowAs<VoucherDifferenceDialog>(names().documentDifference);
    // The voucher is shown without blocking: the test fills it after the account window opened it.
    w->payClick();
    auto* v = WindowRegistry::windowAs<VoucherWindow>(names().voucher);
    ASSERT_TRUE(v->isVisible());
    EXPECT_EQ(v->qkje->text(), "250");
    EXPECT_EQ(v->cxGrid->rowCount(), 2);
    test::saveScreenshotsLightAndDark(v, supplier() ? "voucher_supplier" : "voucher_customer");
    // 打印(F8): the voucher as it stands, in capitals and one digit per box.
    v->tfkje->setValue(1234.5);
    Report::shownLog().clear();
    v->btnPrinClick();
    ASSERT_EQ(Report::shownLog().size(), 1) << messages->texts().join("|").toStdString();
    const auto& printed = Report::shownLog().first().variables;
    EXPECT_EQ(printed.value("sf"), "壹仟贰佰叁拾肆元伍角");
    EXPECT_EQ(printed.value("fen") + printed.value("jiao") + printed.value("yuan") + printed.value("shi") +
                  printed.value("bai") + printed.value("qian") + printed.value("wan") + printed.value("shiwan"),
              "054321￥");
    EXPECT_EQ(printed.value(supplier() ? "ghsName" : "khName"), supplier() ? "华强电子" : "远航网吧");
    v->tfkje->setValue(0);
    v->btnOK->click();
    EXPECT_EQ(messages->lastText(), QString(s().amountRefusal));

    v->tfkje->setValue(200);
    difference->rYh->setChecked(false);
    messages->yes();
    // The difference dialog confirms with what is checked: keep the shortfall as debt.
    v->btnOKClick();
    EXPECT_FALSE(difference->rYfk->isEnabled());  // no advance to take from
    EXPECT_EQ(difference->mode, "qk");
    EXPECT_EQ(messages->lastText(), "单据保存后不能修改，是否确认保存？\r\n\r\n管理员可以在往来账目中删除错误的单据！");
    EXPECT_TRUE(v->posted);
    EXPECT_EQ(value(QString("select %1 from %2 where %3=?").arg(s().docPaid, s().docHeader, s().docNumber), {doc2()}),
              "200");
    test::expectPartnerBooksAgree(openings);
}

TEST_P(AccountWindowTest, DeletesTheFocusedDocumentWithAReason) {
    twoOpenDocuments();
    AccountWindow* w = openAccount();
    DeletionDialog* d = deletionOf(w, doc2());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->lTitle->text(), supplier() ? "即将删除采购进货单：" : "即将删除零售销售单：");
    test::saveScreenshotsLightAndDark(d, supplier() ? "deletion_supplier" : "deletion_customer");
    d->btnOK->click();
    EXPECT_EQ(messages->lastText(), "删除原因不能为空！");
    d->tnote->setPlainText("客户取消");
    d->btnOK->click();
    EXPECT_TRUE(d->deleted);
    EXPECT_EQ(rowOf(w->cxGrid1, doc2()), -1);
    test::expectPartnerBooksAgree(openings);

    // A document a voucher paid is refused before the dialog opens.
    const QString paidAll = voucher(GetParam(), 100, doc1());
    w->search();
    // A voucher that applied all its money to the document is listed too, so it can be found.
    EXPECT_GE(rowOf(w->cxGrid1, paidAll), 0);
    w->cxGrid1->setCurrentRow(rowOf(w->cxGrid1, doc1()));
    d->deleted = false;
    w->deleteClick();
    EXPECT_EQ(messages->lastText(),
              supplier() ? "不允许删除！该单据已经包含付款单据！" : "不允许删除！该单据已经包含收款单据！");
    EXPECT_FALSE(d->deleted);
}

// The deletion runs aside, followed by its bar: 取消 pressed halfway (its work held after a few
// statements, so that the stop comes first on any machine) deletes nothing and logs nothing, says
// nothing, and leaves the dialog open with its reason; 确定 again deletes the document whole.
TEST_P(AccountWindowTest, ADeletionStoppedOnItsBarLeavesEverythingAsItWas) {
    twoOpenDocuments();
    AccountWindow* w = openAccount();
    DeletionDialog* d = deletionOf(w, doc2());
    ASSERT_TRUE(d);
    d->tnote->setPlainText("客户取消");
    const QStringList tables = kTables + QStringList{"jxc_log"};
    const QStringList before = test::tableContents(tables);
    const int shown = messages->texts().size();

    const test::BarShown bar =
        test::stopWriteOnItsBar(15, [&] { d->btnOK->click(); });  // past the checks and the log row

    EXPECT_EQ(bar.label, "正在删除单据……");
    EXPECT_EQ(test::tableContents(tables), before);
    EXPECT_EQ(messages->texts().size(), shown);
    EXPECT_FALSE(d->deleted);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->tnote->toPlainText(), "客户取消");
    EXPECT_GE(rowOf(w->cxGrid1, doc2()), 0);

    d->btnOK->click();
    EXPECT_TRUE(d->deleted);
    EXPECT_EQ(rowOf(w->cxGrid1, doc2()), -1);
    EXPECT_EQ(rowCount(supplier() ? "jxc_jhd" : "jxc_lsxsd", (supplier() ? "j_sn='" : "gl_djh='") + doc2() + "'"), 0);
    test::expectPartnerBooksAgree(openings);
}

// The dialog deletes the document it shows: while it is open on the second document, another
// program deletes that one and a new document draws its number again. 确定 refuses as for a
// document that no longer exists, and the new document stays whole.
TEST_P(AccountWindowTest, TheDialogDeletesTheDocumentItShows) {
    twoOpenDocuments();
    AccountWindow* w = openAccount();
    const QString shownRow = w->cxGrid1->text(rowOf(w->cxGrid1, doc2()), "hid");
    DeletionDialog* d = deletionOf(w, doc2());
    ASSERT_TRUE(d);
    const QString goods = shop.goodsMouse;
    const double stock = number("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {goods, shop.mainWarehouse});
    ASSERT_NO_FATAL_FAILURE(test::runChildPrograms(home(), "NumberDrawnAgain.DISABLED_ByANewDocument",
                                                   {{{"JXC_CHILD_OPERATOR", "admin"},
                                                     {"JXC_CHILD_NUMBER", doc2()},
                                                     {"JXC_CHILD_GOODS", goods},
                                                     {"JXC_CHILD_PARTNER", supplier() ? shop.supplier : shop.customer},
                                                     {"JXC_CHILD_WAREHOUSE", shop.mainWarehouse},
                                                     {"JXC_CHILD_STAFF", shop.staff}}}));
    const QString lines = supplier() ? "select g_sn||'/'||jh_sl from jxc_jhsp where j_sn=?"
                                     : "select g_sn||'/'||ls_sl from jxc_lsxssp where gl_djh=?";
    ASSERT_EQ(value(lines, {doc2()}), goods + "/7");
    const std::string drawnAgain = bookedState();

    d->tnote->setPlainText("录错了");
    d->btnOK->click();
    EXPECT_EQ(messages->lastText(), QString("单据%1已不存在！").arg(doc2()));
    EXPECT_FALSE(d->deleted);
    // Refused as stale, the list behind reads again: its row is the new document's.
    ASSERT_GE(rowOf(w->cxGrid1, doc2()), 0);
    EXPECT_NE(w->cxGrid1->text(rowOf(w->cxGrid1, doc2()), "hid"), shownRow);
    expectState(drawnAgain);
    EXPECT_EQ(number("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {goods, shop.mainWarehouse}),
              stock + (supplier() ? 7 : -7));
    test::expectPartnerBooksAgree(openings);
}

// 删除单据 starts from the document the row shows: while the list shows the second document, another
// program deletes it and a new document draws its number again. The dialog does not open on the new
// one: the deletion refuses as for a document that no longer exists and nothing changes. Searched
// again, the row is the new document's and the dialog shows it.
TEST_P(AccountWindowTest, TheListDeletesTheDocumentItsRowShows) {
    twoOpenDocuments();
    AccountWindow* w = openAccount();
    w->cxGrid1->setCurrentRow(rowOf(w->cxGrid1, doc2()));
    const QString goods = shop.goodsMouse;
    const double stock = number("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {goods, shop.mainWarehouse});
    ASSERT_NO_FATAL_FAILURE(test::runChildPrograms(home(), "NumberDrawnAgain.DISABLED_ByANewDocument",
                                                   {{{"JXC_CHILD_OPERATOR", "admin"},
                                                     {"JXC_CHILD_NUMBER", doc2()},
                                                     {"JXC_CHILD_GOODS", goods},
                                                     {"JXC_CHILD_PARTNER", supplier() ? shop.supplier : shop.customer},
                                                     {"JXC_CHILD_WAREHOUSE", shop.mainWarehouse},
                                                     {"JXC_CHILD_STAFF", shop.staff}}}));
    const std::string drawnAgain = bookedState();

    ASSERT_EQ(w->cxGrid1->currentText("djh"), doc2());
    const QString shownRow = w->cxGrid1->currentText("hid");
    w->deleteClick();
    EXPECT_EQ(messages->lastText(), QString("单据%1已不存在！").arg(doc2()));
    // Refused as stale, the list reads again: its row is the new document's.
    ASSERT_GE(rowOf(w->cxGrid1, doc2()), 0);
    EXPECT_NE(w->cxGrid1->text(rowOf(w->cxGrid1, doc2()), "hid"), shownRow);
    auto* d = WindowRegistry::windowAs<DeletionDialog>(names().deletion);
    EXPECT_FALSE(d && d->isVisible());
    expectState(drawnAgain);
    EXPECT_EQ(number("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {goods, shop.mainWarehouse}),
              stock + (supplier() ? 7 : -7));
    test::expectPartnerBooksAgree(openings);

    w->search();
    d = deletionOf(w, doc2());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->lyfje->text(), "210");
    d->tnote->setPlainText("录错了");
    d->btnOK->click();
    EXPECT_TRUE(d->deleted);
    EXPECT_EQ(number("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {goods, shop.mainWarehouse}), stock);
    test::expectPartnerBooksAgree(openings);
}

TEST_P(AccountWindowTest, FileCardShowsThePartnerItsTotalsAndKeepsFilesOutsideItsFolder) {
    twoOpenDocuments();
    voucher(GetParam(), 700);  // 350 owed: 350 left as advance
    // A contract stored in the folder and one whose stored path points elsewhere.
    const ContractSide side = supplier() ? ContractSide::Supplier : ContractSide::Customer;
    QDir().mkpath(contractFolder(side));
    const QString inside = contractFolder(side) + "/100001_合同.txt";
    const QString outside = home() + "/别处.txt";
    for (const QString& path : {inside, outside}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const char* table = supplier() ? "jxc_htgl" : "jxc_khhtgl";
    const char* code = supplier() ? "ghs_sn" : "kh_sn";
    execSQL(QString("insert into %1 (ht_sn,ht_rq,ht_name,ht_path,ht_jm,u_sn,%2) values "
                    "('100001','2026-05-18','年度合同',?,'','100002','100002'),"
                    "('100002','2026-05-18','外来合同',?,'','100002','100002')")
                .arg(table, code),
            {inside, outside});

    auto* w = test::openWindow<FileCardWindow>(supplier() ? "TF_GhsZhgl" : "TF_Khzhgl");
    const QString codeField = supplier() ? "ghs_sn" : "kh_sn";
    for (int r = 0; r < w->RzPanel_Ghs1->grid->rowCount(); ++r)
        if (w->RzPanel_Ghs1->grid->text(r, codeField) == "100002") w->RzPanel_Ghs1->grid->setCurrentRow(r);
    w->choosePartner();
    EXPECT_EQ(w->lname->text(), supplier() ? "华强电子" : "远航网吧");
    // The supplier also has yesterday's fully paid receipt of 2500.
    EXPECT_EQ(w->ldue->text(), supplier() ? "3050.00" : "550.00");
    EXPECT_EQ(w->lpaid->text(), supplier() ? "3400.00" : "900.00");
    EXPECT_EQ(w->chae->text(), supplier() ? "我方预支：" : "客户预存：");
    EXPECT_EQ(w->ldiff->text(), "350.00");
    EXPECT_EQ(w->contracts->rowCount(), 2);
    test::saveScreenshotsLightAndDark(w, supplier() ? "filecard_supplier" : "filecard_customer");

    for (int r : {1, 0}) {
        w->contracts->setCurrentRow(r);
        messages->yes();
        w->deleteContract();
        EXPECT_EQ(messages->lastText(), "您确定要删除该合同吗！");
    }
    EXPECT_EQ(rowCount(table), 0);
    EXPECT_FALSE(QFile::exists(inside));
    EXPECT_TRUE(QFile::exists(outside));  // a path from the table never leads a deletion elsewhere

    w->tnote->setPlainText("  月底对账  ");
    w->saveNote();
    EXPECT_EQ(value(QString("select %1 from %2 where %3='100002'")
                        .arg(supplier() ? "ghs_note" : "kh_note", s().partnerTable, code)),
              "月底对账");
}

// The file card's 删除合同 deletes the contract its row shows: while the card shows it, another program
// deletes it and adds a contract that draws its number. The new contract and its stored file stay,
// refused as the one shown gone; shown again, the new one goes with its file.
TEST_P(AccountWindowTest, TheFileCardDeletesTheContractItsRowShows) {
    const QString file = home() + "/年度.pdf";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("pdf");
    }
    const ContractSide side = supplier() ? ContractSide::Supplier : ContractSide::Customer;
    const QString partner = supplier() ? shop.supplier : shop.customer;
    Contract c;
    c.side = side;
    c.partnerSn = partner;
    c.name = "年度合同";
    c.sourcePath = file;
    c.staffSn = shop.staff;
    c.date = "2026-05-18";
    const QString number = addContract(c);
    auto* w = test::openWindow<FileCardWindow>(supplier() ? "TF_GhsZhgl" : "TF_Khzhgl");
    const QString codeField = supplier() ? "ghs_sn" : "kh_sn";
    for (int r = 0; r < w->RzPanel_Ghs1->grid->rowCount(); ++r)
        if (w->RzPanel_Ghs1->grid->text(r, codeField) == partner) w->RzPanel_Ghs1->grid->setCurrentRow(r);
    w->choosePartner();
    ASSERT_EQ(w->contracts->rowCount(), 1);
    w->contracts->setCurrentRow(0);
    ASSERT_NO_FATAL_FAILURE(test::runChildPrograms(home(), "ContractOfAnotherProgram.DISABLED_AddedForThePartner",
                                                   {{{"JXC_CHILD_OPERATOR", "admin"},
                                                     {"JXC_CHILD_SIDE", supplier() ? "gs" : "kh"},
                                                     {"JXC_CHILD_NUMBER", number},
                                                     {"JXC_CHILD_PARTNER", partner}}}));
    const QString stored = QDir::fromNativeSeparators(contractPath(side, number));
    ASSERT_TRUE(QFile::exists(stored));

    messages->yes();
    w->deleteContract();
    EXPECT_EQ(messages->lastText(), "该合同已不存在！");
    EXPECT_EQ(
        value(QString("select ht_name from %1 where ht_sn=?").arg(supplier() ? "jxc_htgl" : "jxc_khhtgl"), {number}),
        "季度合同");
    EXPECT_TRUE(QFile::exists(stored));

    w->choosePartner();
    ASSERT_EQ(w->contracts->rowCount(), 1);
    w->contracts->setCurrentRow(0);
    messages->yes();
    w->deleteContract();
    EXPECT_EQ(rowCount(supplier() ? "jxc_htgl" : "jxc_khhtgl"), 0);
    EXPECT_FALSE(QFile::exists(stored));
}

TEST_P(AccountWindowTest, WholeReturnOpensTheReturnWindowHoldingEveryLine) {
    registerMasterDataWindows();
    registerPurchasingWindows();
    registerSalesWindows();
    twoOpenDocuments();
    AccountWindow* w = openAccount();
    w->cxGrid1->setCurrentRow(rowOf(w->cxGrid1, doc1()));
    w->btn_Zdth->click();
    const char* window = supplier() ? "TF_Cgth" : "TF_Xsth";
    ASSERT_TRUE(WindowRegistry::window(window)->isVisible()) << messages->texts().join('|').toStdString();
    EXPECT_EQ(rowCount(supplier() ? "jxc_thsp" : "jxc_xsthsp", "g_sn=?", {shop.goodsMouse}), 1);
    WindowRegistry::window(window)->hide();
    // A voucher is no document to return.
    const QString sn = voucher(GetParam(), 500);
    w->search();
    w->cxGrid1->setCurrentRow(rowOf(w->cxGrid1, sn));
    w->btn_Zdth->click();
    EXPECT_EQ(messages->lastText(),
              "单据" + sn + "不能退货，只有“" + (supplier() ? "CJ" : "XS") + "”开头的单据才能退货！");
}

namespace {

QStringList actionTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* a : menu->actions()) texts << (a->isSeparator() ? QString("-") : a->text());
    return texts;
}

QAction* actionNamed(const QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

}  // namespace

// The first tab's list filters (kind, owed, discounted) last until the next search, the order
// radio buttons read the list again in that order under the filter, and the detail panes follow
// the focused document: the customer's goods with their production date, its receipts tab only
// while there are receipts.
TEST_P(AccountWindowTest, FiltersSortsAndShowsTheDetailOfTheFocusedDocument) {
    twoOpenDocuments();  // doc1 owes 100, doc2 owes 250
    const QString doc3 = supplier() ? "CJ260520010003" : "XS260520010003";
    if (supplier())
        receipt(doc3, {{shop.goodsMouse, 20, 5}}, 90, "yh");
    else
        sale(doc3, {{shop.goodsMouse, 50, 2}}, 90, "yh");
    const QString paid = voucher(GetParam(), 40, QString(), "qk");  // spread: the oldest document first
    AccountWindow* w = openAccount();
    Grid* g = w->cxGrid1;
    const int all = g->rowCount();
    ASSERT_GE(rowOf(g, paid), 0);
    ASSERT_GE(rowOf(g, doc3), 0);
    EXPECT_EQ(g->text(rowOf(g, doc3), "yhje"), "10");
    EXPECT_TRUE(w->rSortRq->isChecked());
    EXPECT_FALSE(w->rSortLx->isChecked());
    // The customer pick lists count their customers.
    for (PickPanel* panel : {w->RzPanel_Ghs, w->RzPanel_Ghs1})
        EXPECT_EQ(panel->grid->footerText(s().partnerCode),
                  supplier() ? QString() : "记录数：" + QString::number(panel->grid->rowCount()));

    // The toolbar's filter menu and the list's right-button menu, as the user reads them.
    const QMenu* filters = w->btn_GuoLv->menu();
    ASSERT_NE(filters, nullptr);
    const QString kindEntry = supplier() ? "进货单(&V)" : "销售单(&V)";
    QStringList expected{"所有单据(&U)", kindEntry, "退货单(&W)", supplier() ? "付款单(&X)" : "收款单(&X)"};
    if (!supplier()) expected << "-";
    expected << "欠款单据查询(&Y)"
             << "优惠单据查询(&Z)";
    EXPECT_EQ(actionTexts(filters), expected);
    QMenu* menu = g->contextMenu();
    EXPECT_EQ(actionTexts(menu), QStringList({supplier() ? "我方付款(&V)" : "我方收款(&V)", "整单退货(&W)",
                                              "删除单据(&X)", "查看单据(&Y)", "-", "单据过滤(&Z)", "导出为Excel(&E)"}));
    QMenu* sub = actionNamed(menu, "单据过滤(&Z)")->menu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(actionTexts(sub),
              QStringList({"所有单据(&U)", kindEntry, "退货单(&W)", supplier() ? "付款单(X)" : "付款单(&X)", "-",
                           "欠款单(&Y)", "优惠单(&Z)"}));

    // 整单退货 in the right-button menu only for a receipt or sale.
    QAction* wholeReturn = actionNamed(menu, "整单退货(&W)");
    g->setCurrentRow(rowOf(g, paid));
    emit menu->aboutToShow();
    EXPECT_FALSE(wholeReturn->isEnabled());
    g->setCurrentRow(rowOf(g, doc1()));
    emit menu->aboutToShow();
    EXPECT_TRUE(wholeReturn->isEnabled());

    // 欠款单据查询: the rows with something owed, doc3 (settled with a discount) not among them.
    int owing = 0;
    for (int i = 0; i < all; ++i) owing += g->value(i, "wfje").toDouble() != 0;
    actionNamed(filters, "欠款单据查询(&Y)")->trigger();
    EXPECT_EQ(g->rowCount(), owing);
    EXPECT_GE(rowOf(g, doc1()), 0);
    EXPECT_GE(rowOf(g, doc2()), 0);
    EXPECT_EQ(rowOf(g, doc3), -1);
    for (int i = 0; i < g->rowCount(); ++i) EXPECT_NE(g->value(i, "wfje").toDouble(), 0) << i;
    EXPECT_EQ(g->sum("wfje"), 350 - 40) << "the footer sums the rows shown";

    // Sorting by kind keeps the filter; kinds ascending.
    w->rSortLx->setChecked(true);
    EXPECT_EQ(g->rowCount(), owing);
    for (int i = 1; i < g->rowCount(); ++i) EXPECT_LE(g->text(i - 1, "zflx"), g->text(i, "zflx")) << i;

    // 优惠单 from the right-button menu: only the discounted document.
    actionNamed(sub, "优惠单(&Z)")->trigger();
    ASSERT_EQ(g->rowCount(), 1);
    EXPECT_EQ(g->text(0, "djh"), doc3);
    // A kind filter replaces it.
    actionNamed(sub, kindEntry)->trigger();
    EXPECT_GE(g->rowCount(), 3);
    for (int i = 0; i < g->rowCount(); ++i) EXPECT_TRUE(g->text(i, "djh").startsWith(s().docPrefix)) << i;

    // A search lists everything again, still by kind; 按日期排序 brings back newest first.
    actionNamed(filters, "优惠单据查询(&Z)")->trigger();
    ASSERT_EQ(g->rowCount(), 1);
    w->search();
    EXPECT_EQ(g->rowCount(), all);
    for (int i = 1; i < g->rowCount(); ++i) EXPECT_LE(g->text(i - 1, "zflx"), g->text(i, "zflx")) << i;
    w->rSortRq->setChecked(true);
    EXPECT_EQ(g->rowCount(), all);
    for (int i = 1; i < g->rowCount(); ++i) EXPECT_GE(g->text(i - 1, "rq"), g->text(i, "rq")) << i;

    // The goods of the focused document; the customer's with the production date its ledger row keeps.
    execSQL("update jxc_goodslist set t_scrq='2026-03-01' where gl_djh=?", {doc1()});
    g->setCurrentRow(rowOf(g, doc1()));
    ASSERT_EQ(w->cxGrid11->rowCount(), 1);
    EXPECT_EQ(w->cxGrid11->model()->columnOf("t_scrq") >= 0, !supplier());
    EXPECT_EQ(w->cxGrid11->text(0, "t_scrq"), "2026-03-01");
    const int tab = w->cxPage2->indexOf(w->cxGrid12);
    ASSERT_GT(w->cxGrid12->rowCount(), 0);  // the money its posting took and the voucher
    EXPECT_TRUE(w->cxPage2->isTabVisible(tab));
    if (!supplier()) {
        EXPECT_EQ(w->cxPage2->currentIndex(), tab) << "the receipts come to the front";
    }
    // A voucher has neither goods nor payments: the customer's receipts tab goes, the goods come
    // to the front.
    g->setCurrentRow(rowOf(g, paid));
    EXPECT_EQ(w->cxGrid11->rowCount(), 0);
    EXPECT_EQ(w->cxGrid12->rowCount(), 0);
    EXPECT_EQ(w->cxPage2->isTabVisible(tab), supplier());
    EXPECT_EQ(w->cxPage2->currentIndex(), 0);
    g->setCurrentRow(rowOf(g, doc1()));
    w->cxPage2->setCurrentIndex(0);
    test::saveScreenshotsLightAndDark(w, supplier() ? "accounts_supplier_detail" : "accounts_customer_detail");
}

// A page brought up without a tab button of its own leaves the tab bar as it is: no piece of its
// caption is drawn at the bar's corner, whichever hidden page it is, in either skin. Every page
// is pictured for a look in both skins.
TEST_P(AccountWindowTest, HiddenPagesDrawNothingOnTheTabBar) {
    twoOpenDocuments();
    AccountWindow* w = openAccount();
    QList<QWidget*> hidden;
    for (int i = 0; i < w->cxPage->count(); ++i) {
        if (!w->cxPage->isTabVisible(i)) hidden << w->cxPage->widget(i);
        w->cxPage->setCurrentIndex(i);
        test::saveScreenshotsLightAndDark(
            w, QString("accounts_%1_page%2").arg(supplier() ? "supplier" : "customer").arg(i + 1));
    }
    ASSERT_EQ(hidden.count(), supplier() ? 2 : 4);
    const QString keptSheet = qApp->styleSheet();
    const QString keptSkin = currentSkin();
    QTabBar* bar = w->cxPage->tabBar();
    for (const QString& skin : {QString(kDefaultSkin), QString("Black")}) {
        ChangeSkin(skin);
        // The corner of the first tab, left of its caption, as it looks while the account tab is in
        // front (with no tab in front the captions sit a pixel lower and the base line goes).
        w->cxPage->setCurrentWidget(w->cxTab4);
        QCoreApplication::processEvents();
        const QRect corner(0, 0, 12, bar->tabRect(0).height() - 1);
        const QImage unselected = bar->grab(corner).toImage();
        QImage first;
        for (QWidget* page : hidden) {
            SCOPED_TRACE(skin.toStdString() + " page " + std::to_string(w->cxPage->indexOf(page) + 1));
            w->cxPage->setCurrentWidget(page);
            QCoreApplication::processEvents();
            EXPECT_EQ(bar->grab(corner).toImage(), unselected);
            const QImage whole = bar->grab().toImage();
            if (first.isNull())
                first = whole;
            else
                EXPECT_EQ(whole, first);
        }
    }
    ChangeSkin(keptSkin);
    qApp->setStyleSheet(keptSheet);
}

INSTANTIATE_TEST_SUITE_P(BothSides, AccountWindowTest, ::testing::Values(Side::Supplier, Side::Customer),
                         [](const auto& info) { return info.param == Side::Supplier ? "Supplier" : "Customer"; });

}  // namespace

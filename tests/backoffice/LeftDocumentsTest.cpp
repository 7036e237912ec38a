// Every document window and the desk's sheet, as real processes: this test program starts itself as
// another program that opens the window, types a header of values other than the defaults and two
// lines, and is killed (SIGKILL). The next start offers the document back, with its number, to the
// operator who typed it and to nobody else; 是 brings back every header value as it was typed, and
// 保存 with nothing touched posts the typed partner and amounts.

#include "assemblydesk/AssemblyDeskWindows.h"
#include "assemblydesk/SheetWindow.h"
#include "common/ChildPrograms.h"
#include "common/Drafts.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "engine/assemblydesk/DeskSheet.h"
#include "engine/documents/ProgramSession.h"
#include "engine/sales/SalePosting.h"
#include "engine/sales/TransferSaleQueries.h"
#include "engine/stock/SplitBundleLines.h"
#include "masterdata/MasterDataWindows.h"
#include "purchasing/PaymentDifferenceDialog.h"
#include "purchasing/PurchaseReturnWindow.h"
#include "purchasing/PurchasingWindows.h"
#include "purchasing/ReceiptWindow.h"
#include "sales/CustomerReturnWindow.h"
#include "sales/LendingWindow.h"
#include "sales/RepairOrderWindow.h"
#include "sales/SaleDifferenceDialog.h"
#include "sales/SaleWindow.h"
#include "sales/SalesWindows.h"
#include "sales/TransferSaleWindow.h"
#include "shell/Startup.h"
#include "shell/admin/AdminWindows.h"
#include "stock/LossOverflowWindow.h"
#include "stock/SplitBundleWindow.h"
#include "stock/StockWindows.h"
#include "stock/TransferWindow.h"
#include "ui/CodeCombo.h"
#include "ui/DocumentSaveDialog.h"
#include "ui/DocumentWindow.h"
#include "ui/PartnerPanel.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QThread>

#include <functional>

using namespace jxc;

namespace {

const QDateTime kNow(QDate(2026, 5, 20), QTime(10, 30, 0));
const test::SampleShop kShop;

void registerEveryWindow() {
    registerShellWindows();
    registerAdminWindows();
    registerMasterDataWindows();
    registerPurchasingWindows();
    registerSalesWindows();
    registerStockWindows();
    registerAssemblyDeskWindows();
}

// The document a window shows: its number and its lines.
struct Shown {
    QString number;
    int lines = 0;
};

// What a window shows of its header, field by field.
using HeaderShown = QMap<QString, QString>;

// One kind of document: the window that enters it, how a header and two lines are typed into it,
// what it shows, and what 保存 of the document taken back must post.
struct LeftCase {
    const char* name;
    const char* window;
    std::function<void(QWidget*)> typeTwoLines;
    std::function<Shown(QWidget*)> shown;
    std::function<void(QWidget*)> open = {};  // how the program shows it (the desk starts its work)
    // Types a header of values other than the defaults, and the two lines (typeTwoLines), in the
    // order a user would.
    std::function<void(QWidget*)> typeDocument = {};
    std::function<HeaderShown(QWidget*)> header = {};
    // 保存 of the document taken back, nothing touched: answers the questions and checks what posted.
    std::function<void(QWidget*, msg::Script&, const QString& number)> saveAndCheck = {};
    // Shows the window as its opener does (none: WindowRegistry::showModal).
    std::function<void()> show = {};
};

QString money(double v) { return QString::number(v, 'f', 2); }

// The header parts a document window keeps: partner, staff, warehouse, note, 原始单号, paid and account.
HeaderShown documentHeader(QWidget* window) {
    auto* w = static_cast<DocumentWindow*>(window);
    HeaderShown h;
    if (w->header.partner)
        h["partner"] =
            w->partnerSn() + "|" + w->header.partner->text() + (w->header.partner->isEnabled() ? "" : "|locked");
    if (w->header.staff) h["staff"] = w->header.staff->currentCode();
    if (w->header.warehouse) h["warehouse"] = w->header.warehouse->currentCode();
    if (w->header.note) h["note"] = w->header.note->text();
    if (w->header.external) h["external"] = w->header.external->text();
    if (w->pay.paid) h["paid"] = money(w->pay.paid->value());
    if (w->pay.account) h["account"] = w->pay.account->currentText();
    return h;
}

// A second staff member of every duty: the first of a list is the default.
const QString kOtherStaff = QStringLiteral("100003");

// Staff member, warehouse, note and 原始单号 other than the defaults, typed as a user does.
void typeCommonHeader(DocumentWindow* w) {
    if (w->header.staff) w->header.staff->selectCode(kOtherStaff);
    if (w->header.warehouse) w->header.warehouse->selectCode(kShop.partsWarehouse);
    if (w->header.note) w->header.note->setText(QStringLiteral("急件，周五前到"));
    if (w->header.external) w->header.external->setText(QStringLiteral("YS202688"));
}

// The paid amount and its account, typed after the lines (their total is proposed as paid).
void typePayment(DocumentWindow* w, double paid) {
    w->pay.paid->setValue(paid);
    const int bank = w->pay.account->findText(kShop.bankAccount);
    w->pay.account->setCurrentIndex(bank);
}

void addTwoLines(DocumentWindow* w) {
    DocumentDraft& d = w->draft();
    d.add(test::draftLine(kShop.goodsMouse, 50, 2));
    d.add(test::draftLine(kShop.goodsMemory, 200, 1));
    w->refreshLines();
}

// A document window: two lines through its draft, as its barcode box and dialogs hand them over.
LeftCase documentWindow(const char* name, const char* window) {
    return {name,
            window,
            [](QWidget* w) { addTwoLines(static_cast<DocumentWindow*>(w)); },
            [](QWidget* w) {
                auto* d = static_cast<DocumentWindow*>(w);
                return Shown{d->number(), d->lineCount()};
            },
            {},
            {},
            documentHeader};
}

// The audited save of a receipt or sale: its dialog at 审核, the question answered 是.
void answerDocumentSave(const char* dialogName, msg::Script& messages) {
    auto* save = WindowRegistry::windowAs<DocumentSaveDialog>(QLatin1String(dialogName));
    save->rChk->setChecked(true);
    save->rNoChk->setChecked(false);
    messages.yes();
}

QString value(const QString& sql, const SqlParams& p = {}) { return getFieldValue(sql, p); }

// A receipt from 华强电子 into the parts warehouse, paid 180 of 300 from the bank: the rest stays owed.
LeftCase receipt() {
    LeftCase c = documentWindow("Receipt", "TF_Cgjh");
    c.typeDocument = [](QWidget* window) {
        auto* w = static_cast<ReceiptWindow*>(window);
        w->supplierChosen(kShop.supplier, QStringLiteral("华强电子"));
        typeCommonHeader(w);
        addTwoLines(w);
        typePayment(w, 180);
    };
    c.saveAndCheck = [](QWidget* w, msg::Script& messages, const QString& number) {
        answerDocumentSave("TF_Cgjh_Save", messages);
        WindowRegistry::windowAs<PaymentDifferenceDialog>("TF_Cgjh_Save_Cecl")->rQk->setChecked(true);
        ASSERT_TRUE(static_cast<DocumentWindow*>(w)->save());
        EXPECT_EQ(value("select ghs_sn||'/'||ck_sn||'/'||u_sn||'/'||j_note||'/'||j_sn2||'/'||j_yfje||'/'||j_sfje "
                        "from jxc_jhd where j_sn=?",
                        {number}),
                  kShop.supplier + "/" + kShop.partsWarehouse + "/" + kOtherStaff + "/急件，周五前到/YS202688/300/180");
        EXPECT_EQ(value("select xj_kmmc||'/'||xj_je from jxc_xjyh where gl_djh=?", {number}), "工行帐号/-180");
    };
    return c;
}

// A free return to 华强电子 from the parts warehouse, refunded 180 of 300 into the bank.
LeftCase purchaseReturn() {
    LeftCase c = documentWindow("PurchaseReturn", "TF_Cgth");
    c.typeDocument = [](QWidget* window) {
        auto* w = static_cast<PurchaseReturnWindow*>(window);
        w->supplierChosen(kShop.supplier, QStringLiteral("华强电子"));
        typeCommonHeader(w);
        addTwoLines(w);
        typePayment(w, 180);
    };
    c.saveAndCheck = [](QWidget* w, msg::Script& messages, const QString& number) {
        messages.yes();
        ASSERT_TRUE(static_cast<DocumentWindow*>(w)->save());
        EXPECT_EQ(value("select ghs_sn||'/'||ck_sn||'/'||u_sn||'/'||th_note||'/'||th_yfje||'/'||th_sfje "
                        "from jxc_thd where gl_djh=?",
                        {number}),
                  kShop.supplier + "/" + kShop.partsWarehouse + "/" + kOtherStaff + "/急件，周五前到/-300/-180");
        EXPECT_EQ(value("select xj_kmmc||'/'||xj_je from jxc_xjyh where gl_djh=?", {number}), "工行帐号/180");
    };
    return c;
}

// A sale to 远航网吧 from the parts warehouse, 280 of 300 received into the bank, the rest owed.
LeftCase sale() {
    LeftCase c = documentWindow("Sale", "TF_Spxs");
    c.typeDocument = [](QWidget* window) {
        auto* w = static_cast<SaleWindow*>(window);
        w->customerChosen(kShop.customer, QStringLiteral("远航网吧"));
        typeCommonHeader(w);
        addTwoLines(w);
        typePayment(w, 280);
    };
    c.saveAndCheck = [](QWidget* w, msg::Script& messages, const QString& number) {
        answerDocumentSave("TF_Spxs_Save", messages);
        auto* difference = WindowRegistry::windowAs<SaleDifferenceDialog>("TF_Spxs_Save_Cecl");
        difference->rQk->setChecked(true);
        ASSERT_TRUE(static_cast<DocumentWindow*>(w)->save());
        EXPECT_EQ(value("select kh_sn||'/'||ck_sn||'/'||u_sn||'/'||ls_note||'/'||gl_djh2||'/'||ls_yfje||'/'||ls_sfje "
                        "from jxc_lsxsd where gl_djh=?",
                        {number}),
                  kShop.customer + "/" + kShop.partsWarehouse + "/" + kOtherStaff + "/急件，周五前到/YS202688/300/280");
        EXPECT_EQ(value("select xj_kmmc||'/'||xj_je from jxc_xjyh where gl_djh=?", {number}), "工行帐号/280");
    };
    return c;
}

// A sale of the two lines to 远航网吧 from the parts warehouse, received in full in cash, made the day
// before: what a customer return is made against.
const QString kSoldBefore = QStringLiteral("XS260519010001");

void sellTwoLinesBefore() {
    DocumentDraft d = test::draftNumbered(kSoldBefore);
    d.add(test::draftLine(kShop.goodsMouse, 50, 2));
    d.add(test::draftLine(kShop.goodsMemory, 200, 1));
    SaleHeader s;
    s.customerSn = kShop.customer;
    s.warehouseSn = kShop.partsWarehouse;
    s.staffSn = kShop.staff;
    s.date = QStringLiteral("2026-05-19");
    s.received = 300;
    s.account = kShop.cashAccount;
    s.remark = QStringLiteral("开业");
    postSale(d, s, login());
}

// 远航网吧 brings back the whole sale (its customer and warehouse come with it and stay locked),
// refunded 180 of 300 from the bank: the return is checked against that sale and marks it returned.
LeftCase customerReturn() {
    LeftCase c = documentWindow("CustomerReturn", "TF_Xsth");
    c.typeDocument = [](QWidget* window) {
        auto* w = static_cast<CustomerReturnWindow*>(window);
        sellTwoLinesBefore();
        ASSERT_TRUE(w->takeWholeSale(kSoldBefore));
        typeCommonHeader(w);
        typePayment(w, 180);
    };
    c.header = [](QWidget* window) {
        HeaderShown h = documentHeader(window);
        h["source"] = static_cast<CustomerReturnWindow*>(window)->sourceSale();
        return h;
    };
    c.saveAndCheck = [](QWidget* w, msg::Script& messages, const QString& number) {
        messages.yes();
        ASSERT_TRUE(static_cast<DocumentWindow*>(w)->save()) << messages.texts().join('|').toStdString();
        EXPECT_EQ(value("select kh_sn||'/'||ck_sn||'/'||u_sn||'/'||th_note||'/'||th_yfje||'/'||th_sfje||'/'||th_xsdh "
                        "from jxc_xsthd where gl_djh=?",
                        {number}),
                  kShop.customer + "/" + kShop.partsWarehouse + "/" + kOtherStaff + "/急件，周五前到/-300/-180/" +
                      kSoldBefore);
        EXPECT_EQ(value("select ls_th from jxc_lsxsd where gl_djh=?", {kSoldBefore}), "1");
        EXPECT_EQ(value("select xj_kmmc||'/'||xj_je from jxc_xjyh where gl_djh=?", {number}), "工行帐号/-180");
    };
    return c;
}

// 售后维修管理 hands the order the customer it shows: 远航网吧 in the program that types it, 普通客户 in
// the one that takes it back, which must not change the order's customer.
void openRepairOrder() {
    if (qEnvironmentVariableIsSet("JXC_CHILD_CASE"))
        RepairOrderWindow::openFor(kShop.customer, QStringLiteral("远航网吧"));
    else
        RepairOrderWindow::openFor(getDefaultKhSn(), getDefaultKhName());
}

// A repair for 远航网吧: two parts, labour 30, the staff member and a note.
LeftCase repairOrder() {
    LeftCase c = documentWindow("RepairOrder", "TF_Wxgl_Add");
    c.show = openRepairOrder;
    c.typeDocument = [](QWidget* window) {
        auto* w = static_cast<RepairOrderWindow*>(window);
        w->comUser->selectCode(kOtherStaff);
        addTwoLines(w);
        w->twxfy->setValue(30);
        w->tnote->setText(QStringLiteral("主板进水"));
    };
    c.header = [](QWidget* window) {
        auto* w = static_cast<RepairOrderWindow*>(window);
        return HeaderShown{{"partner", w->customerSn() + "|" + w->kh_name->text()},
                           {"staff", w->comUser->currentCode()},
                           {"note", w->tnote->text()},
                           {"fee", money(w->twxfy->value())}};
    };
    c.saveAndCheck = [](QWidget* w, msg::Script& messages, const QString& number) {
        messages.yes();
        ASSERT_TRUE(static_cast<DocumentWindow*>(w)->save()) << messages.texts().join('|').toStdString();
        EXPECT_EQ(value("select kh_sn||'/'||u_sn||'/'||wx_note||'/'||wx_pjfy||'/'||wx_wxfy||'/'||wx_hjfy from jxc_wxd "
                        "where gl_djh=?",
                        {number}),
                  kShop.customer + "/" + kOtherStaff + "/主板进水/300/30/330");
    };
    return c;
}

// A transfer sale to 远航网吧 of two lines bought from 华强电子, 280 of 300 received into the bank.
LeftCase transferSale() {
    LeftCase c = documentWindow("TransferSale", "TF_Thxs");
    c.typeDocument = [](QWidget* window) {
        auto* w = static_cast<TransferSaleWindow*>(window);
        w->customerChosen(kShop.customer, QStringLiteral("远航网吧"));
        typeCommonHeader(w);
        const auto line = [](const QString& goods, double price, double quantity, double transferPrice) {
            TransferSaleLine l;
            l.goodsSn = goods;
            l.price = price;
            l.quantity = quantity;
            l.transferPrice = transferPrice;
            l.supplierSn = kShop.supplier;
            return l;
        };
        addTransferSaleLine(w->draft(), line(kShop.goodsMouse, 50, 2, 30));
        addTransferSaleLine(w->draft(), line(kShop.goodsMemory, 200, 1, 150));
        w->refreshLines();
        typePayment(w, 280);
    };
    c.saveAndCheck = [](QWidget* w, msg::Script& messages, const QString& number) {
        WindowRegistry::windowAs<SaleDifferenceDialog>("TF_Spxs_Save_Cecl")->rQk->setChecked(true);
        messages.yes();
        ASSERT_TRUE(static_cast<DocumentWindow*>(w)->save()) << messages.texts().join('|').toStdString();
        EXPECT_EQ(value("select kh_sn||'/'||ck_sn||'/'||u_sn||'/'||ls_note||'/'||gl_djh2||'/'||ls_yfje||'/'||ls_sfje "
                        "from jxc_lsxsd where gl_djh=?",
                        {number}),
                  kShop.customer + "/" + kShop.partsWarehouse + "/" + kOtherStaff + "/急件，周五前到/YS202688/300/280");
        EXPECT_EQ(value("select xj_kmmc||'/'||xj_je from jxc_xjyh where gl_djh=?", {number}), "工行帐号/280");
    };
    return c;
}

// Two goods lent to 远航网吧 from the parts warehouse.
LeftCase lending() {
    LeftCase c = documentWindow("Lending", "TF_Khjhgl_Jh");
    c.typeDocument = [](QWidget* window) {
        auto* w = static_cast<LendingWindow*>(window);
        w->customerChosen(kShop.customer, QStringLiteral("远航网吧"));
        typeCommonHeader(w);
        addTwoLines(w);
    };
    c.saveAndCheck = [](QWidget* w, msg::Script& messages, const QString& number) {
        messages.yes();
        ASSERT_TRUE(static_cast<DocumentWindow*>(w)->save()) << messages.texts().join('|').toStdString();
        EXPECT_EQ(value("select group_concat(kh_sn||'/'||ck_sn||'/'||u_sn||'/'||jh_note||'/'||g_sn||'/'||jh_sl,' ') "
                        "from (select * from jxc_jhgl where gl_djh=? order by id)",
                        {number}),
                  kShop.customer + "/" + kShop.partsWarehouse + "/" + kOtherStaff + "/急件，周五前到/" +
                      kShop.goodsMouse + "/2 " + kShop.customer + "/" + kShop.partsWarehouse + "/" + kOtherStaff +
                      "/急件，周五前到/" + kShop.goodsMemory + "/1");
    };
    return c;
}

// What the desk's sheet shows of its header: the customer's code and the name as typed, 装机顾问,
// warehouse, day, 付款方式 and note.
HeaderShown deskHeader(QWidget* window) {
    auto* w = static_cast<SheetWindow*>(window);
    return {{"partner", w->customerSn + "|" + w->tkh->text()},
            {"staff", w->comUser->currentCode()},
            {"warehouse", w->comCk->currentCode()},
            {"date", w->dateCg->date().toString(Qt::ISODate)},
            {"account", w->comYhzh->currentText()},
            {"note", w->tnote->text()}};
}

// A sheet for 远航网吧 of yesterday, 李娜 assembling from the parts warehouse, its 250 paid into the bank.
LeftCase deskSheet() {
    LeftCase c{"DeskSheet", "TF_MainForm",
               [](QWidget* w) {
                   const DocumentDraft& d = static_cast<SheetWindow*>(w)->draft();
                   const desk::RowsOf rows{d.number(), d.operatorName()};
                   desk::pickPart(rows, desk::addSlot(rows, kShop.classSn), kShop.goodsMouse);
                   desk::pickPart(rows, desk::addSlot(rows, kShop.classSn), kShop.goodsMemory);
                   static_cast<SheetWindow*>(w)->reloadSheet();
               },
               [](QWidget* w) {
                   const DocumentDraft& d = static_cast<SheetWindow*>(w)->draft();
                   return Shown{d.number(), d.lineCount()};
               },
               [](QWidget* w) { static_cast<SheetWindow*>(w)->beginWork(); }};
    c.typeDocument = [typeLines = c.typeTwoLines](QWidget* window) {
        auto* w = static_cast<SheetWindow*>(window);
        w->btnSeleKh->click();
        ASSERT_TRUE(w->RzPanelKh->selectSn(kShop.customer));
        w->RzPanelKh->btnOK->click();
        w->comUser->selectCode(kOtherStaff);
        w->comCk->selectCode(kShop.partsWarehouse);
        w->dateCg->setDate(kNow.date().addDays(-1));
        w->comYhzh->setCurrentIndex(w->comYhzh->findText(kShop.bankAccount));
        w->tnote->setText(QStringLiteral("急件，周五前到"));
        typeLines(w);
    };
    c.header = deskHeader;
    c.saveAndCheck = [](QWidget* window, msg::Script&, const QString& number) {
        auto* w = static_cast<SheetWindow*>(window);
        w->btn_ZhtjClick();  // 提交单据, settled in full
        const QString typed =
            kShop.customer + "/" + kShop.partsWarehouse + "/" + kOtherStaff + "/急件，周五前到/2026-05-19";
        EXPECT_EQ(value("select kh_sn||'/'||ck_sn||'/'||u_sn||'/'||pz_note||'/'||pz_xsrq||'/'||pz_kmmc||'/'||pz_flag||"
                        "'/'||pz_yfje from jxc_pzzc where gl_djh=?",
                        {number}),
                  typed + "/工行帐号/1/250");
        EXPECT_EQ(value("select kh_sn||'/'||ck_sn||'/'||u_sn||'/'||ls_note||'/'||ls_xsrq||'/'||ls_sfje from jxc_lsxsd "
                        "where gl_djh=?",
                        {number}),
                  typed + "/250");
        EXPECT_EQ(value("select xj_kmmc||'/'||xj_je from jxc_xjyh where gl_djh=?", {number}), "工行帐号/250");
    };
    return c;
}

// The stock of `warehouse` the lines' goods leave: 5 of each.
void stockTheLines(const QString& warehouse) {
    test::putStock(kShop.goodsMouse, warehouse, 5, 30);
    test::putStock(kShop.goodsMemory, warehouse, 5, 150);
}

QString stockOf(const QString& goods, const QString& warehouse) {
    return value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {goods, warehouse});
}

// A transfer from the parts warehouse into the main one (the defaults are the other way round) by
// the second staff member, with a note.
LeftCase transfer() {
    LeftCase c = documentWindow("Transfer", "TF_Kcdb");
    c.typeDocument = [](QWidget* window) {
        auto* w = static_cast<TransferWindow*>(window);
        stockTheLines(kShop.partsWarehouse);
        w->comCk->selectCode(kShop.partsWarehouse);
        w->comCk2->selectCode(kShop.mainWarehouse);
        w->comUser->selectCode(kOtherStaff);
        w->tnote->setText(QStringLiteral("急件，周五前到"));
        addTwoLines(w);
    };
    // header.warehouse is the in warehouse; the out one is the window's first field.
    c.header = [](QWidget* window) {
        HeaderShown h = documentHeader(window);
        h["out"] = static_cast<TransferWindow*>(window)->comCk->currentCode();
        return h;
    };
    c.saveAndCheck = [](QWidget* w, msg::Script& messages, const QString& number) {
        messages.yes();
        ASSERT_TRUE(static_cast<DocumentWindow*>(w)->save());
        EXPECT_EQ(value("select ck_out||'/'||ck_in||'/'||u_sn||'/'||db_note from jxc_kcdbd where gl_djh=?", {number}),
                  kShop.partsWarehouse + "/" + kShop.mainWarehouse + "/" + kOtherStaff + "/急件，周五前到");
        EXPECT_EQ(stockOf(kShop.goodsMouse, kShop.partsWarehouse), "3");
        EXPECT_EQ(stockOf(kShop.goodsMouse, kShop.mainWarehouse), "2");
    };
    return c;
}

// A loss or (switched to 商品报溢) an overflow of the parts warehouse by the second staff member,
// with a note; the kind is the draft's.
LeftCase lossOrOverflow(const char* name, bool overflow) {
    LeftCase c = documentWindow(name, "TF_Bsby");
    if (overflow) c.open = [](QWidget* w) { static_cast<LossOverflowWindow*>(w)->comDjlx->setCurrentIndex(1); };
    c.typeDocument = [](QWidget* window) {
        auto* w = static_cast<DocumentWindow*>(window);
        stockTheLines(kShop.partsWarehouse);
        typeCommonHeader(w);
        addTwoLines(w);
    };
    c.saveAndCheck = [overflow](QWidget* w, msg::Script& messages, const QString& number) {
        messages.yes();  // after the confirmation, which the test mode confirms
        ASSERT_TRUE(static_cast<DocumentWindow*>(w)->save());
        const QString sql = overflow ? "select ck_sn||'/'||u_sn||'/'||by_note from jxc_byd where gl_djh=?"
                                     : "select ck_sn||'/'||u_sn||'/'||bs_note from jxc_bsd where gl_djh=?";
        EXPECT_EQ(value(sql, {number}), kShop.partsWarehouse + "/" + kOtherStaff + "/急件，周五前到");
        EXPECT_EQ(stockOf(kShop.goodsMouse, kShop.partsWarehouse), overflow ? "7" : "3");
    };
    return c;
}

// A page of the split and bundle window: the header (staff, note and step 1: two of the case from
// or into the parts warehouse) typed, 下一步, then two lines of the main warehouse through its draft.
LeftCase conversionPage(const char* name, bool bundle) {
    const auto page = [bundle](QWidget* w) {
        auto* window = static_cast<SplitBundleWindow*>(w);
        return bundle ? window->kb : window->cf;
    };
    LeftCase c{name, "TF_Cfkb",
               [page](QWidget* w) {
                   DocumentDraft& d = page(w)->draft();
                   conversion::saveLine(d, {0, kShop.goodsMouse, kShop.mainWarehouse, 2, 50});
                   conversion::saveLine(d, {0, kShop.goodsMemory, kShop.mainWarehouse, 1, 200});
                   page(w)->loadLines();
               },
               [page](QWidget* w) {
                   return Shown{page(w)->number(), page(w)->lineCount()};
               },
               [bundle](QWidget* w) {
                   if (bundle) static_cast<SplitBundleWindow*>(w)->cxPage->setCurrentIndex(1);
               }};
    c.typeDocument = [page, typeLines = c.typeTwoLines](QWidget* w) {
        ConversionPage* p = page(w);
        // The split takes the case out of the parts warehouse; the bundle's components leave the main one.
        test::putStock(kShop.goodsCase, kShop.partsWarehouse, 5, 80);
        stockTheLines(kShop.mainWarehouse);
        p->comUser->selectCode(kOtherStaff);
        p->tnote->setText(QStringLiteral("急件，周五前到"));
        p->comCk->selectCode(kShop.partsWarehouse);
        p->btnGoodsSele->click();
        p->gridGoods->selectKey("g_sn", kShop.goodsCase);
        p->confirmPicker();
        p->tsl->setValue(2);
        ASSERT_TRUE(p->next1());
        typeLines(w);
    };
    // Step 1 as shown, the step, and step 2's heading of the goods the lines are for.
    c.header = [page](QWidget* w) {
        ConversionPage* p = page(w);
        HeaderShown h;
        h["staff"] = p->comUser->currentCode();
        h["note"] = p->tnote->text();
        h["warehouse"] = p->comCk->currentCode();
        h["goods"] = p->tsp->text() + "|" + p->g_name->text() + "|" + p->kc_sl->text();
        h["quantity"] = QString::number(p->tsl->value());
        h["step"] = QString::number(p->step());
        h["linesFor"] = p->hSn->text() + "|" + p->hCk->text() + "|" + p->hQty->text();
        return h;
    };
    c.saveAndCheck = [page, bundle](QWidget* w, msg::Script&, const QString& number) {
        ConversionPage* p = page(w);
        ASSERT_TRUE(p->next2());
        ASSERT_TRUE(p->post());
        const QString sql = bundle ? "select ck_sn||'/'||g_sn||'/'||kb_sl||'/'||u_sn||'/'||kb_note from jxc_kbd "
                                     "where gl_djh=?"
                                   : "select ck_sn||'/'||g_sn||'/'||cf_sl||'/'||u_sn||'/'||cf_note from jxc_cfd "
                                     "where gl_djh=?";
        EXPECT_EQ(value(sql, {number}),
                  kShop.partsWarehouse + "/" + kShop.goodsCase + "/2/" + kOtherStaff + "/急件，周五前到");
        EXPECT_EQ(stockOf(kShop.goodsCase, kShop.partsWarehouse), bundle ? "7" : "3");
        EXPECT_EQ(stockOf(kShop.goodsMouse, kShop.mainWarehouse), bundle ? "3" : "7");
    };
    return c;
}

const QList<LeftCase>& cases() {
    static const QList<LeftCase> all{
        receipt(),
        purchaseReturn(),
        sale(),
        customerReturn(),
        repairOrder(),
        transferSale(),
        lending(),
        deskSheet(),
        transfer(),
        lossOrOverflow("Loss", false),
        lossOrOverflow("Overflow", true),
        conversionPage("Split", false),
        conversionPage("Bundle", true),
    };
    return all;
}

const LeftCase& caseNamed(const QString& name) {
    for (const LeftCase& c : cases())
        if (name == QLatin1String(c.name)) return c;
    throw std::runtime_error("no such case");
}

QWidget* showWindow(const LeftCase& c) {
    if (c.show)
        c.show();
    else
        WindowRegistry::showModal(QLatin1String(c.window));
    QWidget* w = WindowRegistry::window(QLatin1String(c.window));
    if (c.open) c.open(w);
    return w;
}

// The parameters the header needs: 原始单号 shown, accounts chosen with a payment.
void showEveryHeaderField() {
    login().cs_ysdh = QStringLiteral("1");
    login().cs_xjyh = QStringLiteral("1");
}

// What a child says of the window it typed into: the number, its program session and the header.
struct Typed {
    QString number;
    QString session;
    HeaderShown header;
};

QByteArray encode(const Shown& s, const HeaderShown& header) {
    QStringList out{s.number, session::current()};
    for (auto i = header.cbegin(); i != header.cend(); ++i) out << i.key() + "=" + i.value();
    return out.join('\n').toUtf8();
}

Typed decode(const QByteArray& text) {
    const QStringList lines = QString::fromUtf8(text).split('\n');
    Typed t;
    t.number = lines.value(0);
    t.session = lines.value(1);
    for (int i = 2; i < lines.size(); ++i) t.header[lines[i].section('=', 0, 0)] = lines[i].section('=', 1);
    return t;
}

class LeftDocuments : public test::WindowTest, public testing::WithParamInterface<LeftCase> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(kNow);
        registerEveryWindow();
        test::buildSampleShop();
        execSQL(
            "insert into jxc_user (u_sn,u_name,u_jm,u_tc,u_cgpl,u_xspl,u_cg,u_xs,u_kc) "
            "values (?,'李娜','ln',0,0,0,1,1,1)",
            {kOtherStaff});
        showEveryHeaderField();
    }
    void TearDown() override {
        Clock::setFixed({});
        WindowTest::TearDown();
    }
    // Another program of `operatorName` opens the window, types the document and is killed; what
    // it showed.
    Typed typeAndKill(const LeftCase& c) {
        QFile go(home() + "/go");
        EXPECT_TRUE(go.open(QIODevice::WriteOnly));
        go.close();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("JXC_CHILD_HOME", home());
        env.insert("JXC_CHILD_OPERATOR", "admin");
        env.insert("JXC_CHILD_CASE", QLatin1String(c.name));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(
            QCoreApplication::applicationFilePath(),
            {"--gtest_filter=LeftDocumentsOfAKilledProgram.DISABLED_TypeADocument", "--gtest_also_run_disabled_tests"});
        EXPECT_TRUE(child.waitForStarted());
        for (int i = 0; i < 6000 && !QFile::exists(home() + "/ready") && child.state() == QProcess::Running; ++i)
            QThread::msleep(10);
        QFile ready(home() + "/ready");
        EXPECT_TRUE(ready.open(QIODevice::ReadOnly)) << child.readAll().toStdString();
        const Typed typed = decode(ready.readAll());
        child.kill();
        EXPECT_TRUE(child.waitForFinished(10000));
        EXPECT_FALSE(typed.session.isEmpty());
        if (!typed.session.isEmpty()) {
            EXPECT_FALSE(session::isAlive(typed.session));
        }
        return typed;
    }
};

}  // namespace

// Run only as a child: opens the window of JXC_CHILD_CASE, types its document, says its number and
// header and waits to be killed.
TEST(LeftDocumentsOfAKilledProgram, DISABLED_TypeADocument) {
    const QString home = test::enterShopAsChild(kNow);
    if (home.isEmpty()) GTEST_SKIP();
    showEveryHeaderField();
    msg::Script messages;
    WindowRegistry::setTestMode(true);
    registerEveryWindow();
    const LeftCase& c = caseNamed(qEnvironmentVariable("JXC_CHILD_CASE"));
    QWidget* w = showWindow(c);
    c.typeDocument(w);
    // What the window keeps once the change is done (the event loop runs between a user's keys).
    QCoreApplication::processEvents();
    const Shown s = c.shown(w);
    ASSERT_EQ(s.lines, 2);
    // Written whole under another name, so the parent never reads half of it.
    QSaveFile ready(home + "/ready");
    ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    ready.write(encode(s, c.header(w)));
    ASSERT_TRUE(ready.commit());
    for (;;) QThread::msleep(50);
}

TEST_P(LeftDocuments, AreTakenBackWholeByTheirOperatorOnly) {
    const LeftCase& c = GetParam();
    const Typed typed = typeAndKill(c);
    const QString number = typed.number;
    ASSERT_FALSE(number.isEmpty());
    const QString partner = typed.header.value("partner").section('|', 1, 1);
    const QString question = test::leftDocumentQuestion(number, 2, partner, QLatin1String(c.window) == "TF_MainForm");

    // Another operator: not asked, a number of their own, the header's defaults.
    login().operatorName = QStringLiteral("李四");
    QWidget* w = showWindow(c);
    EXPECT_FALSE(messages->contains(question));
    EXPECT_NE(c.shown(w).number, number);
    EXPECT_EQ(c.shown(w).lines, 0);
    const HeaderShown defaults = c.header(w);
    WindowRegistry::destroyAll();

    // The operator who typed it: asked, and 是 brings the whole document back under the number.
    login().operatorName = QStringLiteral("admin");
    messages->clear();
    messages->yes();
    w = showWindow(c);
    EXPECT_EQ(messages->texts().filter(QStringLiteral("上次程序意外退出时")), QStringList{question});
    const Shown back = c.shown(w);
    EXPECT_EQ(back.number, number);
    EXPECT_EQ(back.lines, 2);
    // Every header value as typed, and each typed value other than the default.
    QCoreApplication::processEvents();
    EXPECT_EQ(c.header(w), typed.header);
    for (auto i = typed.header.cbegin(); i != typed.header.cend(); ++i)
        EXPECT_NE(defaults.value(i.key()), i.value()) << "not typed: " << i.key().toStdString();

    // 保存 with nothing touched posts what was typed.
    messages->clear();
    c.saveAndCheck(w, *messages, number);
}

INSTANTIATE_TEST_SUITE_P(EveryDocumentKind, LeftDocuments, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<LeftCase>& i) { return std::string(i.param.name); });

// Every question the sales windows ask, with the button Enter presses: 否 wherever 是 deletes or
// overwrites, 是 where it saves or goes on with a line.
#include "common/Drafts.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Codes.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "masterdata/MasterDataWindows.h"
#include "sales/LoanWindow.h"
#include "sales/LoanActionDialogs.h"
#include "sales/LendingWindow.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/sales/LoanPosting.h"
#include "engine/sales/SalePosting.h"
#include "sales/CustomerReturnWindow.h"
#include "sales/SalesWindows.h"
#include "sales/SaleWindow.h"
#include "sales/SaleGoodsPicker.h"
#include "sales/SaleLineDialog.h"
#include "sales/SaleDifferenceDialog.h"
#include "sales/TransferSaleWindow.h"
#include "engine/sales/TransferSalePosting.h"
#include "sales/RepairWindow.h"
#include "sales/RepairOrderWindow.h"
#include "ui/DocumentSaveDialog.h"
#include "ui/Grid.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

using namespace jxc;

namespace {

using msg::Answer;

// Each entry of kCases runs as a test of its own on a fresh fixture, so the shop, clock and login
// settings made in SetUp are in place before the entry's preparing step opens a window.
class SalesQuestions : public test::WindowTest, public ::testing::WithParamInterface<test::QuestionCase> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The fixed day ties in with the literals below: XS260520010001 and the loan dated
        // 2026-05-20 belong to today, while the sales of 10 and 11 May fall earlier in the same
        // month.
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        // Windows are addressed by class-name strings such as TF_Spxs, so both groups are
        // registered before a case opens one.
        registerMasterDataWindows();
        registerSalesWindows();
        test::buildSampleShop();
        // 10 memory modules in each warehouse at a cost of 150.
        test::putStock(test::kMemory, "100001", 10, 150);
        // Each warehouse holds 10, 20 together, yet the case selling 12 expects the negative-stock
        // question, so the sale is measured against the stock of one warehouse.
        test::putStock(test::kMemory, "100002", 10, 150);
        execSQL("update jxc_yhzh set yh_zje=1000 where yh_name='现金'");
        // s is a reference, so these assignments change the shared login object that the helpers
        // later hand to the posting calls.
        LoginState& s = login();
        s.cs_kc = "0";
        s.cs_cbjs = "0";
        s.cs_xsdj = "0";
        s.cs_xgdj = "1";
        s.cs_djzddy = "0";
    }
};

// The steps in kCases capture nothing and cannot pass a pointer on; the acting step finds the
// window that the preparing step opened by asking for its class name again.
template <class T>
T* window(const char* className) {
    return WindowRegistry::windowAs<T>(QString::fromLatin1(className));
}

// The loop does not stop at a match, so the last matching row stays selected. Without a match the
// current row is left as it was and nothing is reported.
void selectRow(Grid* g, const QString& field, const QString& value) {
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->text(r, field) == value) g->setCurrentRow(r);
}

// The sales window with one line of memory.
SaleWindow* saleWithALine() {
    auto* w = test::openWindow<SaleWindow>("TF_Spxs");
    w->tSptm->setText("6901234567890");
    // setText only fills the field; the handler of the Enter key is called directly so that the
    // barcode becomes a line of the sale.
    w->tSptmEnter();
    // The case that deletes a line acts on the current row, so the new line is selected here.
    w->cxGrid->setCurrentRow(0);
    return w;
}

// Both buttons are set because Qt ignores setChecked(false) on the checked button of an exclusive
// group. With audited false it is the second call, checking rNoChk, that makes the switch. Call it
// before save(), whose question depends on the choice.
void chooseSave(bool audited) {
    auto* save = window<DocumentSaveDialog>("TF_Spxs_Save");
    save->rChk->setChecked(audited);
    save->rNoChk->setChecked(!audited);
}

// A pending sale of one line, selected on the second tab.
void pendingSale() {
    SaleWindow* w = saleWithALine();
    chooseSave(false);
    // The answer is scripted first because save() asks its question before it returns.
    msg::currentScript()->yes();
    // A failing ASSERT returns from the enclosing function, so this helper has to be void, and a
    // failure here ends the helper but not the code that called it.
    ASSERT_TRUE(w->save());
    w->btnSearch2Click();
    ASSERT_EQ(w->cxGrid2->rowCount(), 1);
    // Selecting the sale fills cxGrid3 with its lines, so this row has to be set before the next
    // count is checked.
    w->cxGrid2->setCurrentRow(0);
    ASSERT_EQ(w->cxGrid3->rowCount(), 1);
    w->cxGrid3->setCurrentRow(0);
}

// The sale's line dialog on the memory (200, in stock 10, cost 150) at `rate` for `quantity`.
void saleLine(double rate, int quantity) {
    SaleWindow* w = test::openWindow<SaleWindow>("TF_Spxs");
    // The dialogs open in a chain: this button brings up the picker, and btnSeleClick opens the
    // line dialog for the row selected there. Goods must therefore be selected before that second
    // click.
    w->btnAddOldClick();
    auto* picker = window<SaleGoodsPicker>("TF_Spxs_Add");
    selectRow(picker->cxGridGoods, "g_sn", "10000001");
    picker->btnSeleClick();
    auto* sele = window<SaleLineAddDialog>("TF_Spxs_Sele");
    ASSERT_TRUE(sele && sele->isVisible());
    // The rate multiplies the price of 200, so 0.7 gives 140, which is below the cost of 150,
    // while 1 keeps 200 and stays clear of the price questions.
    sele->tdzl->setValue(rate);
    sele->tsl->setValue(quantity);
}

// A transfer sale of one memory module bought from 华强电子, posted and selected in the query tab.
void postedTransferSale() {
    const QString number = "XS260520010001";
    // The line is stored before the draft is adopted, so the posting finds it under the number.
    // The code 100002 occurs three times in this helper, as supplier, customer and staff member,
    // each looked up in a different role.
    execSQL(
        "insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_dzl,ls_sl,ls_zje,ls_zhje,a_name,ls_dhdj,ls_dhbz,ghs_sn) "
        "values (?,'10000001',200,1,1,200,200,'admin',160,1,'100002')",
        {number});
    Sale s;
    s.number = number;
    s.customerSn = "100002";
    s.warehouseSn = "100001";
    s.staffSn = "100002";
    s.date = "2026-05-20";
    // One piece at 200 makes 200, so the sale is received in full and leaves no debt.
    s.received = 200;
    s.account = "现金";
    // adopt takes over a number that already has its line, whereas create, used for the loan
    // below, draws a new one.
    DocumentDraft d = DocumentDraft::adopt(entryKind(EntryKind::TransferSale), number, login().operatorName);
    postTransferSale(d, s, login());
    auto* w = test::openWindow<TransferSaleWindow>("TF_Thxs");
    w->cxPage->setCurrentWidget(w->cxTab2);
    w->rDjb->setChecked(true);
    // The posting went past the window, so the search has to run before the sale can appear in
    // cxGrid2 and be selected.
    w->searchQuery();
    ASSERT_EQ(w->cxGrid2->rowCount(), 1);
    w->cxGrid2->setCurrentRow(0);
}

// The transfer-sale window with one line of memory from 华强电子.
TransferSaleWindow* transferWithALine() {
    // The window comes first because the line must carry the number the window has drawn;
    // refreshLines then shows what was inserted directly into the table.
    auto* w = test::openWindow<TransferSaleWindow>("TF_Thxs");
    execSQL(
        "insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_dzl,ls_sl,ls_zje,ls_zhje,a_name,ls_dhdj,ls_dhbz,ghs_sn) "
        "values (?,'10000001',200,1,1,200,200,'admin',160,1,'100002')",
        {w->number()});
    w->refreshLines();
    return w;
}

// The customer-return window with one line of memory.
CustomerReturnWindow* returnWithALine() {
    auto* w = test::openWindow<CustomerReturnWindow>("TF_Xsth");
    // The customer bought the goods before, so the return passes its quantity check.
    execSQL("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,ls_yhje,u_sn,a_name) "
            "values ('XS260510000001',?,'100001','2026-05-10',200,200,0,'100002','admin')",
            {getDefaultKhSn()});
    // One piece was bought on 10 May and one is returned, so the quantity returned does not exceed
    // the quantity bought.
    execSQL("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,a_name,ls_dzl,ls_zhje) "
            "values ('XS260510000001','10000001',200,1,200,'admin',1,200)");
    execSQL(
        "insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name,th_dzl,th_zhje) "
        "values (?,'10000001',200,1,200,'admin',1,200)",
        {w->number()});
    w->refreshLines();
    w->cxGrid->setCurrentRow(0);
    return w;
}

// The repair desk on the customer 远航网吧, who has a sale of the month, with a new order of one part.
RepairOrderWindow* repairOrderWithAPart() {
    execSQL(
        "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,ls_yhje,u_sn,a_name,ls_note,ls_qk) "
        "values ('XS260511000001','100002','100001','2026-05-11',300,300,0,'100002','admin','整机',0)");
    auto* desk = test::openWindow<RepairWindow>("TF_Wxgl");
    // The sale above is stored before the desk opens, and the order window looked up next exists
    // only after this click.
    desk->btnAddClick();
    auto* order = window<RepairOrderWindow>("TF_Wxgl_Add");
    execSQL(
        "insert into jxc_wxsp (gl_djh,g_sn,wx_dj,wx_sl,wx_zje,wx_dzl,wx_zhje,a_name) "
        "values (?,'10000001',200,1,200,1,200,'admin')",
        {order->number()});
    // The part was written straight to the table, so the window is brought up to date before the
    // row is selected for the delete case.
    order->updateBottomJe();
    order->cxGrid22->setCurrentRow(0);
    return order;
}

// A posted repair order selected on the desk.
void postedRepairOrder() {
    RepairOrderWindow* order = repairOrderWithAPart();
    // btnOKClick asks whether to save, so the answer has to be waiting when it is called.
    msg::currentScript()->yes();
    ASSERT_TRUE(order->btnOKClick());
    auto* desk = window<RepairWindow>("TF_Wxgl");
    // The desk was opened before the order was posted, so its list is loaded again before the
    // single row is expected.
    desk->setWxd2();
    ASSERT_EQ(desk->cxGrid12->rowCount(), 1);
    desk->cxGrid12->setCurrentRow(0);
}

// The lending window with one memory module on the loan.
LendingWindow* loanWithALine() {
    test::openWindow<LoanWindow>("TF_Khjhgl")->btn_KhjhClick();
    auto* jh = window<LendingWindow>("TF_Khjhgl_Jh");
    execSQL(
        "insert into jxc_jhgl (gl_djh,g_sn,jh_sl,jh_rq,jh_flag,a_name) values "
        "(?,'10000001',1,'2026-05-20','j','admin')",
        {jh->number()});
    jh->refreshLines();
    return jh;
}

// The take-back dialog of a posted loan of three memory modules to 远航网吧, two to go back.
void takeBackDialog() {
    // The draft is created before the insert because the loan line needs its number, and the loan
    // is posted before the window searches for it.
    DocumentDraft d = DocumentDraft::create(entryKind(EntryKind::Lending), QDate(2026, 5, 20), login().operatorName);
    execSQL(
        "insert into jxc_jhgl (gl_djh,g_sn,jh_sl,jh_rq,jh_flag,a_name) values "
        "(?,'10000001',3,'2026-05-20','j','admin')",
        {d.number()});
    postLoan(d, Loan{"100002", "100001", "100002", QString()}, login());
    auto* w = test::openWindow<LoanWindow>("TF_Khjhgl");
    w->btnSearch1Click();
    ASSERT_EQ(w->cxGrid1->rowCount(), 1);
    w->cxGrid1->setCurrentRow(0);
    w->btn_KhhhClick();
    // Two of the three modules go back, a partial return that stays within the quantity lent.
    window<LoanTakeBackDialog>("TF_Khjhgl_Hh")->tsl->setValue(2);
}

// An entry gives the test name, the exact question text, the answer on Enter, the step that
// prepares the windows and the step that makes the question appear. Whatever asks a question of
// its own belongs in the preparing step, with its answer scripted there.
const test::QuestionCase kCases[] = {
    {"Sale_DeleteLine", QStringLiteral("您确定要删除当前选中的商品吗！"), Answer::No, [] { saleWithALine(); },
     [] { window<SaleWindow>("TF_Spxs")->btnDelClick(); }},
    {"Sale_HoldOverAHeldSale", QStringLiteral("暂存本单数据会清除上一次暂存的单据信息，确定要暂存本单据数据吗？"),
     Answer::No,
     [] {
         // The question warns of overwriting a held sale, so one line of 3 x 50 = 150 is already
         // held before the window opens.
         execSQL(
             "insert into jxc_lsxssptemp (g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,a_name,ls_flag) "
             "values ('10000002',50,3,150,1,150,'admin','XS')");
         saleWithALine();
     },
     [] { window<SaleWindow>("TF_Spxs")->holdLines(); }},
    {"Sale_CloseWithLines", QStringLiteral("当前单据还未保存，是否保存？"), Answer::Yes, [] { saleWithALine(); },
     [] { window<SaleWindow>("TF_Spxs")->close(); }, Answer::Cancel},
    {"Sale_SaveAudited",
     QStringLiteral("单据保存后不能再修改，是否确认保存！\n\n管理员可以在往来账目中整单删除错误的数据！"), Answer::Yes,
     [] {
         saleWithALine();
         chooseSave(true);
     },
     [] { window<SaleWindow>("TF_Spxs")->save(); }},
    {"Sale_SavePending", QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？*"), Answer::Yes,
     [] {
         // This differs from the audited case only in the chosen radio button, and the same save()
         // words its question accordingly.
         saleWithALine();
         chooseSave(false);
     },
     [] { window<SaleWindow>("TF_Spxs")->save(); }},
    {"Sale_DeletePendingSale", QStringLiteral("您确定要删除“待审核”单据吗！"), Answer::No, pendingSale,
     [] { window<SaleWindow>("TF_Spxs")->btnDeleClick(); }},
    {"Sale_DeletePendingLine", QStringLiteral("您确定要删除当前选中的商品吗！"), Answer::No, pendingSale,
     [] { window<SaleWindow>("TF_Spxs")->btnDeleLineClick(); }},
    {"SaleLine_BelowThePurchasePrice", QStringLiteral("打折后售价小于进价，继续销售吗?"), Answer::Yes,
     [] { saleLine(0.7, 1); }, [] { window<SaleLineAddDialog>("TF_Spxs_Sele")->btnOKClick(); }},
    {"SaleLine_BelowTheCost", QStringLiteral("该商品销售价格低于其成本价格，是否继续操作?"), Answer::Yes,
     [] {
         // At rate 0.7 the price is 140. Lowering the purchase price to 100 puts it above that
         // price but still below the stock cost of 150, so the cost question is the one that
         // appears. The update has to precede the dialog.
         execSQL("update jxc_goods set g_jj=100 where g_sn='10000001'");
         saleLine(0.7, 1);
     },
     [] { window<SaleLineAddDialog>("TF_Spxs_Sele")->btnOKClick(); }},
    {"SaleLine_MoreThanInStock", QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?"), Answer::Yes,
     [] { saleLine(1, 12); }, [] { window<SaleLineAddDialog>("TF_Spxs_Sele")->btnOKClick(); }},
    {"SaleGoodsPicker_DeleteAllChosen", QStringLiteral("您确定要删除当前全部商品吗！"), Answer::No,
     [] {
         // Rate 1 and one piece give 200 against a cost of 150 with 10 in stock, so the line is
         // added without the price or stock questions and the picker has something to delete.
         saleLine(1, 1);
         window<SaleLineAddDialog>("TF_Spxs_Sele")->btnOKClick();
         window<SaleGoodsPicker>("TF_Spxs_Add")->loadChosen();
     },
     [] { window<SaleGoodsPicker>("TF_Spxs_Add")->deleteAllChosen(); }},
    {"TransferSale_DeleteTransferSale",
     QStringLiteral("删除调货销售单时，与之相关的采购单也会自动删除掉。\n\n确定要删除该调货销售单吗？"), Answer::No,
     postedTransferSale, [] { window<TransferSaleWindow>("TF_Thxs")->deleteQueried(); }},
    {"TransferSale_Save", QStringLiteral("单据保存后不能再修改，是否确认保存！\n\n管理员可以在往来账目中整单删除错误的数据！"),
     Answer::Yes, [] { transferWithALine(); }, [] { window<TransferSaleWindow>("TF_Thxs")->save(); }},
    {"Xsth_DeleteLine", QStringLiteral("您确定要删除当前选中的商品吗！"), Answer::No, [] { returnWithALine(); },
     [] { window<CustomerReturnWindow>("TF_Xsth")->btnDelClick(); }},
    {"Xsth_OpenWithADocumentLeftByAProgramThatEnded",
     test::leftDocumentQuestion("XT260519010004", 1),
     Answer::No,
     [] {
         // The reservation dates from the evening before and carries a session id made up for this
         // row, so it stands for a document whose program has ended.
         execSQL(
             "insert into jxc_draft (dr_prefix,dr_djh,a_name,dr_session,dr_time,dr_kind) values "
             "('XT','XT260519010004','admin','0000dead-0000-0000-0000-000000000000','2026-05-19 17:00:00','XT')");
         // This single line is the 1 passed to leftDocumentQuestion above. The question comes up
         // while the window opens, so opening it is the acting step.
         execSQL(
             "insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,th_dzl,th_zhje,a_name) values "
             "('XT260519010004','10000001',200,1,200,1,200,'admin')");
     },
     [] { test::openWindow<CustomerReturnWindow>("TF_Xsth"); },
     Answer::No,
     {},
     // the new return's number is reserved
     {"jxc_draft"}},
    {"Xsth_Save", QStringLiteral("单据保存后不能再修改，是否确认保存？\n\n管理员可以在往来账目中整单删除错误的单据！"),
     Answer::Yes, [] { returnWithALine(); }, [] { window<CustomerReturnWindow>("TF_Xsth")->save(); }},
    {"WxglAdd_DeletePart", QStringLiteral("您确定要删除当前选中的配件吗！"), Answer::No, [] { repairOrderWithAPart(); },
     [] { window<RepairOrderWindow>("TF_Wxgl_Add")->btnDelClick(); }},
    {"WxglAdd_Save", QStringLiteral("该维修记录保存后不能修改，是否确认保存？"), Answer::Yes,
     [] { repairOrderWithAPart(); }, [] { window<RepairOrderWindow>("TF_Wxgl_Add")->btnOKClick(); }},
    {"Wxgl_DeleteRepairOrder", QStringLiteral("您确定要删除当前选中的单据吗！"), Answer::No, postedRepairOrder,
     [] { window<RepairWindow>("TF_Wxgl")->btnDeleClick(); }},
    {"KhjhglJh_Save", QStringLiteral("数据保存后不能再修改，是否确认保存！"), Answer::Yes, [] { loanWithALine(); },
     [] { window<LendingWindow>("TF_Khjhgl_Jh")->save(); }},
    {"KhjhglHh_Save", QStringLiteral("数据保存后不能再修改，是否确认保存！"), Answer::Yes, takeBackDialog,
     [] { window<LoanTakeBackDialog>("TF_Khjhgl_Hh")->btnOKClick(); }},
};

}  // namespace

TEST_P(SalesQuestions, AskWithTheRightDefault) { test::expectQuestion(GetParam(), *messages); }

INSTANTIATE_TEST_SUITE_P(Windows, SalesQuestions, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<test::QuestionCase>& info) {
                             // The name becomes part of the test's name, so entries need unique
                             // names made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

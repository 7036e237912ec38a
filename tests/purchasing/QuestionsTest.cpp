// Every question the purchasing windows ask, with the button Enter presses: 否 wherever 是
// deletes, 是 where it saves.
#include "common/Drafts.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/LoginState.h"
#include "engine/masterdata/GoodsService.h"
#include "purchasing/ContractWindows.h"
#include "purchasing/PurchaseReturnWindow.h"
#include "purchasing/PurchasingWindows.h"
#include "purchasing/QuotationWindows.h"
#include "purchasing/ReceiptGoodsPicker.h"
#include "purchasing/ReceiptLines.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/ReceiptNewGoodsDialog.h"
#include "purchasing/PaymentDifferenceDialog.h"
#include "purchasing/ReceiptWindow.h"
#include "ui/DocumentSaveDialog.h"
#include "ui/CodeCombo.h"
#include "ui/GoodsClassTree.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

using namespace jxc;

namespace {

using msg::Answer;

// SetUp runs before each entry of kCases, so a case starts from its own sample shop and can rely
// only on what SetUp and its own preparation step have put in place.
class PurchasingQuestions : public test::WindowTest, public ::testing::WithParamInterface<test::QuestionCase> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The leftover documents in kCases are numbered 260519 and stamped 2026-05-19 17:00, the
        // day before this clock, so they are told apart from the numbers the windows draw today.
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        // Windows are found by class name, so both groups must be registered before a case opens
        // one. The receipt cases need the master data group too, for the dialog that creates new
        // goods.
        registerMasterDataWindows();
        registerPurchasingWindows();
        test::buildSampleShop();
        // The stock row and the goods' own g_kc both get 10, so the two figures agree. Change them
        // together.
        execSQL("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values ('10000001','100001',10,150,0)");
        execSQL("update jxc_goods set g_kc=10 where g_sn='10000001'");
    }
};

// The preparation and the trigger of a case are separate lambdas without captures, so the trigger
// fetches its window again by class name. T must be the type registered under that name, and the
// result is used without a null check.
template <class T>
T* window(const char* className) {
    return WindowRegistry::windowAs<T>(QString::fromLatin1(className));
}

// Compares the displayed text of one column. Without a match the current row stays as it was, and
// with several matches the last one wins, so pass a value that is unique in the grid.
void selectRow(Grid* g, const QString& field, const QString& value) {
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->text(r, field) == value) g->setCurrentRow(r);
}

// The receipt window with the supplier 华强电子 and one line of memory.
ReceiptWindow* receiptWithALine() {
    // The order matters: the panel is shown before a supplier is looked for in gridGhs, and
    // chooseSupplier() works on the row made current there.
    auto* w = test::openWindow<ReceiptWindow>("TF_Cgjh");
    w->showGhsPanel();
    selectRow(w->gridGhs, "ghs_name", "华强电子");
    w->chooseSupplier();
    w->tSptm->setText("6901234567890");
    // setText() does not emit returnPressed, so the handler for Enter in the barcode field is
    // called directly.
    w->tSptmEnter();
    // The delete question is about the selected goods, so the new line has to be current before
    // btnDelClick() runs.
    w->cxGrid->setCurrentRow(0);
    return w;
}

// The save dialog answered audited or pending.
void chooseSave(bool audited) {
    // Both buttons are set for either value, so the outcome does not depend on what the dialog
    // held before. This only presets the dialog and must come before save().
    auto* save = window<DocumentSaveDialog>("TF_Cgjh_Save");
    save->rChk->setChecked(audited);
    save->rNoChk->setChecked(!audited);
}

// A pending receipt of one line, selected on the second tab.
void pendingReceipt() {
    // Saves a real receipt through the window instead of inserting rows. The ASSERT macros return
    // from the function they stand in, so this one has to stay void.
    ReceiptWindow* w = receiptWithALine();
    chooseSave(false);
    // save() asks for confirmation while it runs, so the yes must be queued first.
    msg::currentScript()->yes();
    ASSERT_TRUE(w->save());
    w->btnSearch2Click();
    ASSERT_EQ(w->cxGrid2->rowCount(), 1);
    // cxGrid2 holds the receipts and cxGrid3 the lines of the current one, which is why cxGrid3 is
    // checked only after this row is selected.
    w->cxGrid2->setCurrentRow(0);
    ASSERT_EQ(w->cxGrid3->rowCount(), 1);
    w->cxGrid3->setCurrentRow(0);
}

// The receipt's goods picker with the mouse chosen.
ReceiptGoodsPicker* pickerWithChosenGoods() {
    // The picker is opened from a receipt that already has a line, and that receipt window stays
    // open behind it.
    ReceiptWindow* w = receiptWithALine();
    w->btnAddOldClick();
    auto* picker = window<ReceiptGoodsPicker>("TF_Cgjh_Add");
    selectRow(picker->cxGridGoods, "g_sn", "10000002");
    picker->btnSeleClick();
    auto* sele = window<ReceiptLineDialog>("TF_Cgjh_Sele");
    sele->tgpjjj->setValue(25);
    sele->tsl->setValue(4);
    sele->btnOKClick();
    // Called before row 0 is selected, so that the goods just confirmed is in cxGridChosen.
    picker->loadChosen();
    picker->cxGridChosen->setCurrentRow(0);
    return picker;
}

// A purchase return with one line of memory.
PurchaseReturnWindow* returnWithALine() {
    // The line is stored under the number the window drew, so the window has to be open before the
    // insert. linesChanged() then makes it show the row, 1 x 150 = 150.
    auto* w = test::openWindow<PurchaseReturnWindow>("TF_Cgth");
    execSQL("insert into jxc_thsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name) values (?,'10000001',150,1,150,'admin')",
            {w->number()});
    w->linesChanged();
    w->cxGrid->setCurrentRow(0);
    return w;
}

QuotationWindow* quotations() { return test::openWindow<QuotationWindow>("TF_Bjgl"); }

// The contract window showing the partners of one side ("供货商" or "客户"), the named one selected.
ContractWindow* contractTreeAt(const QString& side, const QString& partner) {
    // Goes down the tree one level at a time: select the side, open it, then select the partner
    // among the items that appear. EXPECT is used because ASSERT cannot stand in a function that
    // returns a value.
    auto* w = test::openWindow<ContractWindow>("TF_Htgl");
    EXPECT_TRUE(w->selectItem(side));
    w->openItem();
    EXPECT_TRUE(w->selectItem(partner));
    return w;
}

// An entry gives the test's name, the exact question, the default button, the preparation and the
// trigger. Optional fields follow; the two cases that open a window name jxc_draft last, because
// opening writes there by itself.
const test::QuestionCase kCases[] = {
    {"Cgjh_DeleteLine", QStringLiteral("您确定要删除当前选中的商品吗！"), Answer::No, [] { receiptWithALine(); },
     [] { window<ReceiptWindow>("TF_Cgjh")->btnDelClick(); }},
    {"Cgjh_OpenWithADocumentLeftByAProgramThatEnded",
     test::leftDocumentQuestion("CJ260519010004", 1),
     Answer::No,
     [] {
         // A leftover document takes two parts, its reservation in jxc_draft and a line under the
         // same number. The window is not opened here, since opening it is what asks. The 1 in the
         // expected question is not the quantity, which is 2.
         execSQL(
             "insert into jxc_draft (dr_prefix,dr_djh,a_name,dr_session,dr_time) values "
             "('CJ','CJ260519010004','admin','0000dead-0000-0000-0000-000000000000','2026-05-19 17:00:00')");
         execSQL(
             "insert into jxc_jhsp (j_sn,g_sn,jh_dj,jh_sl,jh_zje,a_name) values "
             "('CJ260519010004','10000001',150,2,300,'admin')");
     },
     [] { test::openWindow<ReceiptWindow>("TF_Cgjh"); },
     Answer::No,
     {},
     // the new receipt's number is reserved
     {"jxc_draft"}},
    {"Cgjh_CloseWithLines", QStringLiteral("当前单据还未保存，是否保存？"), Answer::Yes, [] { receiptWithALine(); },
     [] { window<ReceiptWindow>("TF_Cgjh")->close(); }, Answer::Cancel},
    {"Cgjh_SaveAudited",
     QStringLiteral("单据保存后不能再修改，是否确认保存！\n\n管理员可以在往来账目中整单删除错误的数据！\n\n"
                    "或者在系统设置中启用单据审核功能！"),
     Answer::Yes,
     [] {
         // The audited choice brings the warning that the document can no longer be changed; the
         // same save() with the pending choice asks the shorter question of the next case.
         receiptWithALine();
         chooseSave(true);
     },
     [] { window<ReceiptWindow>("TF_Cgjh")->save(); }},
    {"Cgjh_SavePending", QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？*"), Answer::Yes,
     [] {
         receiptWithALine();
         chooseSave(false);
     },
     [] { window<ReceiptWindow>("TF_Cgjh")->save(); }},
    {"Cgjh_DeletePendingReceipt", QStringLiteral("您确定要删除“待审核”单据吗！"), Answer::No, pendingReceipt,
     [] { window<ReceiptWindow>("TF_Cgjh")->btnDelDjClick(); }},
    {"Cgjh_DeletePendingLine", QStringLiteral("您确定要删除当前选中的商品吗！"), Answer::No, pendingReceipt,
     [] { window<ReceiptWindow>("TF_Cgjh")->btnDelGoods2Click(); }},
    {"CgjhAdd_DeleteChosen", QStringLiteral("您确定要删除当前选中的商品吗！"), Answer::No,
     [] { pickerWithChosenGoods(); }, [] { window<ReceiptGoodsPicker>("TF_Cgjh_Add")->btnDelClick(); }},
    {"CgjhAdd_DeleteAllChosen", QStringLiteral("您确定要删除当前全部商品吗！"), Answer::No,
     [] { pickerWithChosenGoods(); }, [] { window<ReceiptGoodsPicker>("TF_Cgjh_Add")->deleteAllChosen(); }},
    {"CgjhAdd_CloseWithChosen", QStringLiteral("当前单据还未保存，是否保存？"), Answer::Yes,
     [] { pickerWithChosenGoods(); }, [] { window<ReceiptGoodsPicker>("TF_Cgjh_Add")->close(); }, Answer::Cancel},
    {"CgjhGoodsAdd_OpeningStockWithoutPrice", goodsText::kOpeningPriceQuestion, Answer::Yes,
     [] {
         // Class, code, name and unit are filled in and the opening stock is 5, so the price is
         // what remains open and btnOKClick() gets as far as asking about it.
         receiptWithALine()->btnAddNewClick();
         auto* d = window<ReceiptNewGoodsDialog>("TF_Cgjh_Goods_Add");
         d->showClassPanel();
         d->classTree->selectCid(2);
         d->takeClass();
         d->g_sn->setText("20000001");
         d->g_name->setText("希捷硬盘");
         // findText() gives -1 when the unit is not in the list, and setCurrentIndex(-1) would
         // leave the combo without a selection.
         d->ComDw->setCurrentIndex(d->ComDw->findText("台"));
         d->g_kc->setValue(5);
     },
     [] { window<ReceiptNewGoodsDialog>("TF_Cgjh_Goods_Add")->btnOKClick(); }},
    {"Cgth_DeleteLine", QStringLiteral("您确定要删除当前选中的商品吗！"), Answer::No, [] { returnWithALine(); },
     [] { window<PurchaseReturnWindow>("TF_Cgth")->btnDelClick(); }},
    {"Cgth_OpenWithADocumentLeftByAProgramThatEnded",
     test::leftDocumentQuestion("CT260519010004", 1),
     Answer::No,
     [] {
         execSQL(
             "insert into jxc_draft (dr_prefix,dr_djh,a_name,dr_session,dr_time,dr_kind) values "
             "('CT','CT260519010004','admin','0000dead-0000-0000-0000-000000000000','2026-05-19 17:00:00','CT')");
         // Return lines carry their document number in gl_djh, where receipt lines use j_sn.
         execSQL(
             "insert into jxc_thsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name) values "
             "('CT260519010004','10000001',150,1,150,'admin')");
     },
     [] { test::openWindow<PurchaseReturnWindow>("TF_Cgth"); },
     Answer::No,
     {},
     // the new return's number is reserved
     {"jxc_draft"}},
    {"Cgth_CloseWithLines", QStringLiteral("当前单据还未保存，是否保存？"), Answer::Yes, [] { returnWithALine(); },
     [] { window<PurchaseReturnWindow>("TF_Cgth")->close(); }, Answer::Cancel},
    {"Cgth_Save", QStringLiteral("单据保存后不能再修改，是否确认保存？\n\n管理员可以在往来账目中整单删除错误的单据！"),
     Answer::Yes, [] { returnWithALine(); }, [] { window<PurchaseReturnWindow>("TF_Cgth")->save(); }},
    {"Bjgl_DeleteCustomerQuotation", QStringLiteral("您确定要删除该客户报价信息吗！"), Answer::No,
     [] {
         execSQL(
             "insert into jxc_khbj (g_sn,kb_bj,kh_sn,kb_bjrq,u_sn,a_name,kb_note) "
             "values ('10000002',45,'100002','2026-05-18','100002','admin','')");
         QuotationWindow* w = quotations();
         // The customer tab is filled by an explicit search, which must come after the insert.
         w->searchCustomerQuotes();
         ASSERT_EQ(w->cxGrid1->rowCount(), 1);
         w->cxGrid1->setCurrentRow(0);
     },
     [] { window<QuotationWindow>("TF_Bjgl")->deleteQuote(QuotationSide::Customer); }},
    {"Bjgl_DeleteSupplierQuotation", QStringLiteral("您确定要删除该供货商报价信息吗！"), Answer::No,
     [] {
         execSQL(
             "insert into jxc_ghsbj (g_sn,gb_bj,ghs_sn,gb_bjrq,u_sn,a_name,gb_note) "
             "values ('10000002',50,'100002','2026-05-18','100001','admin','')");
         QuotationWindow* w = quotations();
         w->cxPage->setCurrentWidget(w->cxTab2);
         // Unlike the customer case, the rows are expected right after the switch to this tab,
         // without a search call.
         ASSERT_EQ(w->cxGrid2->rowCount(), 1);
         w->cxGrid2->setCurrentRow(0);
     },
     [] { window<QuotationWindow>("TF_Bjgl")->deleteQuote(QuotationSide::Supplier); }},
    {"Htgl_DeleteSupplier", QStringLiteral("您确定要删除该供货商吗！"), Answer::No,
     [] { contractTreeAt("供货商", "华强电子"); }, [] { window<ContractWindow>("TF_Htgl")->btnDeleClick(); }},
    {"Htgl_DeleteCustomer", QStringLiteral("您确定要删除该客户吗！"), Answer::No,
     [] { contractTreeAt("客户", "远航网吧"); }, [] { window<ContractWindow>("TF_Htgl")->btnDeleClick(); }},
    {"Htgl_DeleteContract", QStringLiteral("您确定要删除该合同吗！"), Answer::No,
     [] {
         execSQL(
             "insert into jxc_htgl (ht_sn,ht_rq,ht_name,ht_path,ht_jm,u_sn,ghs_sn) "
             "values ('100001','2026-05-18','年度采购','','NDCG','100002','100002')");
         ContractWindow* w = contractTreeAt("供货商", "华强电子");
         // Opens the selected supplier to reach its contracts. btnDeleClick() asks about whatever
         // item is selected, so the same button yields the supplier, customer and contract
         // questions.
         w->openItem();
         ASSERT_TRUE(w->selectItem("年度采购"));
     },
     [] { window<ContractWindow>("TF_Htgl")->btnDeleClick(); }},
};

}  // namespace

// The checks are all made in expectQuestion(), which gets the case and the fixture's message
// script.
TEST_P(PurchasingQuestions, AskWithTheRightDefault) { test::expectQuestion(GetParam(), *messages); }

INSTANTIATE_TEST_SUITE_P(Windows, PurchasingQuestions, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<test::QuestionCase>& info) {
                             // GoogleTest needs these names to be unique and made of letters,
                             // digits and underscores, so a new entry in kCases must keep to that.
                             return std::string(info.param.name);
                         });

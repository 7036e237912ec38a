// Every question the stock windows ask, with the button Enter presses: 否 wherever 是 deletes or
// overwrites the stock, 是 where it saves or only opens an editor.
#include "common/Drafts.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/LoginState.h"
#include "masterdata/MasterDataWindows.h"
#include "stock/LossOverflowWindow.h"
#include "stock/ReferenceListWindow.h"
#include "stock/SplitBundleWindow.h"
#include "stock/StockQueryWindow.h"
#include "stock/StockWindows.h"
#include "stock/StocktakingWindow.h"
#include "stock/TransferWindow.h"
#include "ui/Grid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace jxc;

namespace {

using msg::Answer;

// One test runs for each entry of kCases, and SetUp runs again before every one, so an entry may
// count only on the sample shop, the two stock rows put here and what its own first lambda does.
class StockQuestions : public test::WindowTest, public ::testing::WithParamInterface<test::QuestionCase> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        registerMasterDataWindows();
        registerStockWindows();
        test::buildSampleShop();
        // The figures matter to the helpers below: countedSheet enters 8 for the memory against
        // the 10 put here, so the sheet differs from the stock by 2 when the wizard reaches its
        // correction step.
        test::putStock(test::kMemory, "100001", 10, 150);
        test::putStock(test::kMouse, "100001", 20, 30);
    }
};

// The lambdas of kCases capture nothing, so a later step finds its window again by its registered
// name. Callers use the result at once: the window must already have been opened under that name,
// and T must be its class.
template <class T>
T* window(const char* className) {
    return WindowRegistry::windowAs<T>(QString::fromLatin1(className));
}

// A stocktaking sheet of the main warehouse counting the memory at 8, entered in its dialog.
CountSheetDialog* countedSheet() {
    test::openWindow<StocktakingWindow>("TF_Kcpd")->btnAddPddClick();
    auto* d = window<CountSheetDialog>("TF_Kcpd_Add");
    // The goods are found by code, not by a fixed row, so the grid's order does not matter;
    // without a match the current row stays as it was.
    for (int r = 0; r < d->goodsGrid->rowCount(); ++r)
        if (d->goodsGrid->text(r, "g_sn") == "10000001") d->goodsGrid->setCurrentRow(r);
    // Two confirmations in this order: btnOKClick takes the goods selected in the grid,
    // btnOk2Click the quantity typed for it. Pressing btnOKClick for goods already on the sheet is
    // what raises the question of KcpdAdd_CountAgain.
    d->btnOKClick();
    d->RzPanel_Input->tpdsl->setText("8");
    d->btnOk2Click();
    return d;
}

// The desk with the counted sheet and its line selected.
void deskOnTheSheet() {
    countedSheet()->close();
    auto* desk = window<StocktakingWindow>("TF_Kcpd");
    desk->openSheets();
    // ASSERT_EQ needs a function returning void and leaves only that function. The line grid is
    // checked after the sheet is made current, since its rows are those of the selected sheet.
    ASSERT_EQ(desk->sheetGrid->rowCount(), 1);
    desk->sheetGrid->setCurrentRow(0);
    ASSERT_EQ(desk->lineGrid->rowCount(), 1);
    desk->lineGrid->setCurrentRow(0);
}

// The stocktaking wizard at its last step, the counted sheet ticked.
void wizardAtCorrection() {
    countedSheet()->close();
    window<StocktakingWindow>("TF_Kcpd")->btnPandianClick();
    auto* p = window<StocktakingWizard>("TF_Kcpd_Pd");
    // The sheet has to be ticked before the first step forward. The single row expected in
    // step4Grid is the memory, the only goods counted.
    p->toggleTick(0);
    p->btnNext1Click();
    p->btnNext2Click();
    ASSERT_EQ(p->step4Grid->rowCount(), 1);
}

// The purchase reference list with the mouse on it, opened from the stock query.
StockQueryWindow* stockQueryOnTheMouse() {
    // This opens the stock query alone and makes the row of 10000002 current; the cases call
    // referenceAdd and referenceList themselves, and those work on that row.
    auto* w = test::openWindow<StockQueryWindow>("TF_Kccx");
    for (int r = 0; r < w->cxGrid1->rowCount(); ++r)
        if (w->cxGrid1->text(r, "g_sn") == "10000002") w->cxGrid1->setCurrentRow(r);
    return w;
}

// A transfer and a loss report, each with one line of memory.
template <class T>
T* documentWithALine(const char* className, const char* insert) {
    auto* w = test::openWindow<T>(className);
    // The line goes straight into the table under the number the open window holds, so the window
    // must be opened first and refreshLines called afterwards, or the grid would not show the row.
    // The insert text needs exactly one placeholder, for that number.
    execSQL(QString::fromUtf8(insert), {w->number()});
    w->refreshLines();
    w->cxGrid->setCurrentRow(0);
    return w;
}
TransferWindow* transferWithALine() {
    return documentWithALine<TransferWindow>(
        "TF_Kcdb", "insert into jxc_dbsp (gl_djh,g_sn,db_sl,a_name) values (?,'10000001',1,'admin')");
}
LossOverflowWindow* lossWithALine() {
    return documentWithALine<LossOverflowWindow>(
        "TF_Bsby",
        "insert into jxc_bssp (gl_djh,g_sn,bs_sl,bs_dj,bs_zje,bs_note,a_name) values "
        "(?,'10000001',1,150,150,'','admin')");
}

// A program of admin that ended while it entered `number` (its kind by its prefix), with one line of
// memory in `lineTable` (whose columns start with `p`).
void documentLeft(const QString& number, const QString& lineTable, const QString& p) {
    // The first two characters choose the kind, DB for DB260519010004. The result is dereferenced
    // unchecked, so the prefix must be one docKindByPrefix knows.
    test::leaveDraft(*docKindByPrefix(number.left(2)), number);
    // Table and column prefix are put into the text, the number is bound: jxc_dbsp with db gives
    // "insert into jxc_dbsp (gl_djh,g_sn,db_sl,a_name)".
    execSQL(QString("insert into %1 (gl_djh,g_sn,%2_sl,a_name) values (?,'10000001',1,'admin')").arg(lineTable, p),
            {number});
}

// The 1 is the count of lines documentLeft inserts; change both together. This is called while
// kCases is being initialised, before any SetUp, so it cannot draw on the fixture's data.
QString leftQuestion(const QString& number) { return test::leftDocumentQuestion(number, 1); }

// Each entry gives a test name, the question's text, the default answer, a lambda that prepares
// the windows and one that makes the question appear. Members left out at the end of an entry take
// their defaults.
const test::QuestionCase kCases[] = {
    {"Kcpd_DeleteSheet", QStringLiteral("是否要删除该盘点单据？"), Answer::No, deskOnTheSheet,
     [] { window<StocktakingWindow>("TF_Kcpd")->btnDelePddClick(); }},
    {"Kcpd_DeleteCountedGoods", QStringLiteral("是否要删除该商品？"), Answer::No, deskOnTheSheet,
     [] { window<StocktakingWindow>("TF_Kcpd")->btnDeleClick(); }},
    {"KcpdAdd_DeleteCountedGoods", QStringLiteral("您确定要删除当前选中的商品吗！"), Answer::No,
     [] { countedSheet()->lineGrid->setCurrentRow(0); },
     [] { window<CountSheetDialog>("TF_Kcpd_Add")->btnDelClick(); }},
    {"KcpdAdd_CountAgain", QStringLiteral("\"金士顿内存\"在仓库\"主仓库\"中已经存在，是否要修改盘点数量?"), Answer::Yes,
     [] {
         CountSheetDialog* d = countedSheet();
         for (int r = 0; r < d->goodsGrid->rowCount(); ++r)
             if (d->goodsGrid->text(r, "g_sn") == "10000001") d->goodsGrid->setCurrentRow(r);
     },
     [] { window<CountSheetDialog>("TF_Kcpd_Add")->btnOKClick(); }},
    {"KcpdPd_CorrectTheStock",
     QStringLiteral("建议在修正库存之前先备份数据库，以免数据丢失。\r\n\r\n现在就对库存进行修正吗？"), Answer::No,
     wizardAtCorrection, [] { window<StocktakingWizard>("TF_Kcpd_Pd")->btnXzkcClick(); }},
    {"Kccx_ReferenceAgain", QStringLiteral("参考中已存在该商品，是否修改数量？"), Answer::Yes,
     [] {
         // The first referenceAdd opens the quantity dialog and confirming 7 puts the mouse in the
         // reference; only then does the second referenceAdd find it there and ask.
         stockQueryOnTheMouse()->referenceAdd("jadd");
         auto* d = window<ReferenceQuantityDialog>("TF_Kccx_Sele");
         d->tsl->setText("7");
         d->btnOKClick();
     },
     [] { window<StockQueryWindow>("TF_Kccx")->referenceAdd("jadd"); }},
    {"KccxJth_DeleteReference", QStringLiteral("您确定要删除当前选中的商品吗！"), Answer::No,
     [] {
         StockQueryWindow* w = stockQueryOnTheMouse();
         w->referenceAdd("jadd");
         auto* d = window<ReferenceQuantityDialog>("TF_Kccx_Sele");
         d->tsl->setText("7");
         d->btnOKClick();
         // The list is opened after the quantity is confirmed, so that it has a row for deleteRow
         // to ask about.
         w->referenceList("jh");
     },
     [] { window<ReferenceListWindow>("TF_Kccx_Jth")->deleteRow(); }},
    {"Kcdb_DeleteLine", QStringLiteral("您确定要删除当前选中的商品吗！"), Answer::No, [] { transferWithALine(); },
     [] { window<TransferWindow>("TF_Kcdb")->btnDelClick(); }},
    {"Kcdb_CloseWithLines", QStringLiteral("当前单据还未保存，是否保存？"), Answer::Yes, [] { transferWithALine(); },
     [] { window<TransferWindow>("TF_Kcdb")->close(); }, Answer::Cancel},
    {"Kcdb_Save", QStringLiteral("单据保存后不能再修改，是否确认保存！"), Answer::Yes, [] { transferWithALine(); },
     [] { window<TransferWindow>("TF_Kcdb")->save(); }},
    {"Bsby_DeleteLine", QStringLiteral("您确定要删除当前选中的商品吗！"), Answer::No, [] { lossWithALine(); },
     [] { window<LossOverflowWindow>("TF_Bsby")->btnDelClick(); }},
    {"Bsby_Save",
     QStringLiteral("单据保存后不能修改！是否确认？"),
     Answer::Yes,
     [] { lossWithALine(); },
     [] { window<LossOverflowWindow>("TF_Bsby")->save(); },
     Answer::No,
     {},
     {"jxc_cfsptmp"}},
    {"Cfkb_DeleteLine", QStringLiteral("您确定要删除该商品信息吗！"), Answer::No,
     [] {
         ConversionPage* cf = test::openWindow<SplitBundleWindow>("TF_Cfkb")->cf;
         // The picker is confirmed before the editor is filled, and the editor before the line
         // exists. The row count stops the preparation if any of these steps failed, and
         // deleteLine needs the current row set last.
         cf->btnAdd->click();
         cf->gridGoods->selectKey("g_sn", "10000001");
         cf->confirmPicker();
         cf->tqty->setValue(1);
         cf->tcost->setValue(150);
         cf->confirmEditor();
         ASSERT_EQ(cf->cxGrid->rowCount(), 1);
         cf->cxGrid->setCurrentRow(0);
     },
     [] { window<SplitBundleWindow>("TF_Cfkb")->cf->deleteLine(); }},
    // A new document's number is reserved as the window opens.
    {"Kcdb_OpenWithADocumentLeftByAProgramThatEnded",
     leftQuestion("DB260519010004"),
     Answer::No,
     [] { documentLeft("DB260519010004", "jxc_dbsp", "db"); },
     [] { test::openWindow<TransferWindow>("TF_Kcdb"); },
     Answer::No,
     {},
     {"jxc_draft"}},
    {"Bsby_SwitchToAnOverflowLeftByAProgramThatEnded",
     leftQuestion("BY260519010004"),
     Answer::No,
     [] { documentLeft("BY260519010004", "jxc_bysp", "by"); },
     [] { test::openWindow<LossOverflowWindow>("TF_Bsby")->comDjlx->setCurrentIndex(1); },
     Answer::No,
     {},
     {"jxc_draft"}},
    {"Cfkb_OpenWithADocumentLeftByAProgramThatEnded",
     leftQuestion("CF260519010004"),
     Answer::No,
     [] { documentLeft("CF260519010004", "jxc_cfsp", "cf"); },
     [] { test::openWindow<SplitBundleWindow>("TF_Cfkb"); },
     Answer::No,
     {},
     {"jxc_draft"}},
    {"Cfkb_CloseWithLines", QStringLiteral("当前单据还未保存，是否保存？"), Answer::Yes,
     [] {
         ConversionPage* cf = test::openWindow<SplitBundleWindow>("TF_Cfkb")->cf;
         cf->btnAdd->click();
         cf->gridGoods->selectKey("g_sn", "10000001");
         cf->confirmPicker();
         cf->tqty->setValue(1);
         cf->confirmEditor();
         // Closing asks because the document holds a line, so one row is enough and none has to be
         // selected.
         ASSERT_EQ(cf->cxGrid->rowCount(), 1);
     },
     [] { window<SplitBundleWindow>("TF_Cfkb")->close(); }, Answer::Cancel},
};

}  // namespace

TEST_P(StockQuestions, AskWithTheRightDefault) { test::expectQuestion(GetParam(), *messages); }

// The entry's name becomes the end of the test's name, as in
// Windows/StockQuestions.AskWithTheRightDefault/Kcdb_Save. GoogleTest accepts only letters, digits
// and underscores there, and no name twice.
INSTANTIATE_TEST_SUITE_P(Windows, StockQuestions, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<test::QuestionCase>& info) {
                             return std::string(info.param.name);
                         });

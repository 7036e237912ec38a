// Every question the assembly desk's windows ask, with the button Enter presses: 否 wherever 是
// deletes, clears or overwrites, 是 where it only ends the program.
#include "assemblydesk/AssemblyDeskWindows.h"
#include "assemblydesk/DeskDialogs.h"
#include "assemblydesk/HeldSheetQuery.h"
#include "assemblydesk/SheetWindow.h"
#include "assemblydesk/TemplateWindows.h"
#include "common/Drafts.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/DocKinds.h"
#include "masterdata/MasterDataWindows.h"
#include "ui/PartnerPanel.h"
#include "shell/Startup.h"
#include "ui/Grid.h"

#include <QPushButton>

using namespace jxc;

namespace {

using msg::Answer;

// Runs each entry of kCases as its own test, on a freshly built sample shop with a fixed clock and
// one stored template, so a case's steps may rely on a sheet with a line, a template and the
// operator admin.
class DeskQuestions : public test::WindowTest, public ::testing::WithParamInterface<test::QuestionCase> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // New sheets are numbered by this day (XS260520...), so the sheet leaveSheet leaves under
        // XS260519010004 can't clash with the number the starting desk draws.
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        registerShellWindows();
        registerMasterDataWindows();
        registerAssemblyDeskWindows();
        // An exit confirmed in a case must not end the test program, so the handler does nothing
        // until TearDown resets it.
        setTerminateHandler([] {});
        test::buildSampleShop();
        // mb_mr=1 makes this admin's default template, from which openSheet's sheet gets its line.
        execSQL(
            "insert into jxc_pzmb (gl_djh,mb_name,mb_note,mb_gy,mb_mr,mb_rq,a_name,mb_hjje,mb_xsje) "
            "values ('MB260501010001','办公机','说明',1,1,'2026-05-20','admin',200,200)");
        // This single line (200 x 1 = 200, the header's total) gives the sheet a current line and
        // the template editor a slot to delete.
        execSQL(
            "insert into jxc_pzmbnr (gl_djh,gc_sn,g_sn,mb_dj,mb_sl,mb_zje,mb_order,bx_mc) "
            "values ('MB260501010001','1000','10000001',200,1,200,0,'不保修')");
    }
    void TearDown() override {
        // The windows go first, while the empty terminate handler and the fixed clock still hold.
        WindowRegistry::destroyAll();
        setTerminateHandler({});
        Clock::setFixed({});
        WindowTest::TearDown();
    }
};

// Callers use the result without a null test, so the window must already have been opened under
// this name.
template <class T>
T* window(const char* className) {
    return WindowRegistry::windowAs<T>(QString::fromLatin1(className));
}

SheetWindow* sheet() { return window<SheetWindow>("TF_MainForm"); }

// Starting the desk is also what asks about a left sheet, so the two start cases use this as the
// step that asks, the others as preparation.
void openSheet() {
    WindowRegistry::showModal("TF_MainForm");
    sheet()->beginWork();
}

// A sheet of one line that the operator left in a desk that ended: killed, or at a normal exit.
void leaveSheet(bool atExit) {
    test::leaveDraft(entryKind(EntryKind::DeskSheet), "XS260519010004");
    // dr_exit picks the wording of the question: 1 for a normal exit, 0 for a killed desk. The
    // update needs the row leaveDraft has just written.
    execSQL("update jxc_draft set dr_exit=? where dr_djh='XS260519010004'", {atExit ? 1 : 0});
    // One row with a part, under admin, is the count of 1 that the expected question names.
    execSQL(
        "insert into jxc_pzzctmp (gl_djh,gc_sn,g_sn,g_name,pz_dj,pz_sl,pz_zje,pz_order,bx_mc,a_name) "
        "values ('XS260519010004','1000','10000001','金士顿内存',200,1,200,0,'','admin')");
}

void openManager() {
    TemplateManager::openFor({});
    ASSERT_GT(window<TemplateManager>("TF_Mbgl")->grid->rowCount(), 0);
}

// The table is built before any test runs; only the lambdas touch windows or the database, and
// they run later. The first lambda prepares the case, the second must raise the question.
const test::QuestionCase kCases[] = {
    {"MainForm_ClearSheet", QStringLiteral("您确定要清除整个单据吗！"), Answer::No, openSheet,
     [] { sheet()->btnRQkall2Click(); }},
    {"MainForm_DeleteCustomer", QStringLiteral("您确定要删除当前客户吗！"), Answer::No,
     [] {
         openSheet();
         sheet()->btnSeleKh->click();
         // A failed assertion leaves only this lambda, not the test.
         ASSERT_TRUE(sheet()->RzPanelKh->selectSn("100002"));
     },
     [] { sheet()->btnKhDel->click(); }},
    {"MainForm_Exit", QStringLiteral("是否要退出系统？"), Answer::Yes, openSheet, [] { sheet()->close(); }},
    // 否 keeps the sheet left; the new sheet's number and rows are the scratch.
    {"MainForm_StartWithASheetLeftByADeskThatEnded", test::leftDocumentQuestion("XS260519010004", 1, "", true),
     Answer::No, [] { leaveSheet(false); }, openSheet, Answer::No, {}, {"jxc_draft", "jxc_pzzctmp"}},
    {"MainForm_StartWithASheetLeftAtAnExit", test::leftDocumentQuestion("XS260519010004", 1, "", true, true),
     Answer::No, [] { leaveSheet(true); }, openSheet, Answer::No, {}, {"jxc_draft", "jxc_pzzctmp"}},
    {"Bxsm_Delete", QStringLiteral("您确定要删除该信息吗！"), Answer::No,
     [] {
         openSheet();
         WarrantyList::openFor({sheet()->sheet(), sheet()->currentLineId(), QString(), {}});
     },
     [] { window<WarrantyList>("TF_Bxsm")->btnDele->click(); }},
    {"Mbgl_Delete", QStringLiteral("您确定要删除该模板信息吗！"), Answer::No, openManager,
     [] { window<TemplateManager>("TF_Mbgl")->btn_DeleClick(); }},
    {"Mbgl_Import", QStringLiteral("导入的模板内容将覆盖在主窗口中显示的当前配置单信息，\r\n\r\n确定要导入该模板吗？"),
     Answer::No, openManager, [] { window<TemplateManager>("TF_Mbgl")->btnSeleClick(); }},
    {"MbglModi_DeleteSlot", QStringLiteral("您确定要删除该信息吗！"), Answer::No,
     [] { TemplateEditor::openFor("MB260501010001", {}); },
     [] { window<TemplateEditor>("TF_Mbgl_Modi")->btn_DeleClick(); }},
    {"Qtdjcx_Delete", QStringLiteral("您确定要删除该模板信息吗！"), Answer::No,
     [] {
         // pz_flag 0 is a held sheet; a submitted one (1) can't be deleted. It is stored before
         // the query window opens, so that the window finds it.
         execSQL(
             "insert into jxc_pzzc (gl_djh,kh_sn,ck_sn,u_sn,a_name,pz_xsrq,pz_yfje,pz_sfje,pz_yhje,pz_flag,"
             "pz_kmmc) values ('XS260520010001','100002','100001','100002','admin','2026-05-20',200,200,0,0,'现金')");
         WindowRegistry::showModal("TF_Qtdjcx");
     },
     [] { window<HeldSheetQuery>("TF_Qtdjcx")->btn_DeleClick(); }},
};

TEST_P(DeskQuestions, AskWithTheRightDefault) { test::expectQuestion(GetParam(), *messages); }

INSTANTIATE_TEST_SUITE_P(Windows, DeskQuestions, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<test::QuestionCase>& info) {
                             // GoogleTest takes this as part of the test's name, so case names
                             // must be unique and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

}  // namespace

// The sale window's hidden imports: sale lines from an Excel workbook and the lines of a purchase
// receipt; the pending list's red 未审核 cells.

#include "common/Drafts.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "masterdata/MasterDataWindows.h"
#include "engine/sales/SaleImport.h"
#include "sales/SalesWindows.h"
#include "sales/SaleWindow.h"
#include "sales/SaleImportDialog.h"
#include "sales/SaleDifferenceDialog.h"
#include "datalayer/ExcelWriter.h"
#include "ui/DocumentSaveDialog.h"
#include "ui/Grid.h"
#include "ui/Look.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

using namespace jxc;

namespace {

// Runs each test against a sale window opened on the sample shop. An import is checked twice: in
// jxc_lsxssp, read under the number the window currently holds, and in what the window's own grid
// and total show afterwards.
class SaleImportTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The clock is fixed before the window opens, so that anything dated by it comes out the
        // same on every run.
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        registerMasterDataWindows();
        registerSalesWindows();
        shop = test::buildSampleShop();
        login().cs_djzddy = "0";
        w = test::openWindow<SaleWindow>("TF_Spxs");
        // A fatal failure in SetUp keeps the test body from running, which is why the tests use w
        // without checking it again.
        ASSERT_NE(w, nullptr);
    }
    // A workbook whose sheet is named like the file unless `sheet` is given; rows below the titles.
    QString workbook(const QString& file, const QList<QStringList>& rows, const QString& sheet = QString()) {
        // The file name matters: the dialog looks for a sheet named like the file, so a different
        // `sheet` produces a workbook that is refused.
        const QString path = home() + "/" + file + ".xlsx";
        ExcelWriter x(path);
        x.addSheet(sheet.isEmpty() ? file : sheet);
        const QStringList titles{"商品编号", "商品名称", "单位", "规格型号", "颜色", "单价", "打折率", "数量"};
        // Titles fill sheet row 0, so data row r lands on sheet row r + 1. The order of the
        // columns is the order of the strings in each row of the tests.
        for (int c = 0; c < titles.size(); ++c) x.writeText(0, c, titles[c]);
        // An empty string leaves its cell unwritten. The "cannot be empty" cases therefore meet a
        // missing cell, not a cell holding empty text.
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                if (!rows[r][c].isEmpty()) x.writeText(r + 1, c, rows[r][c]);
        // The workbook has to be closed before the dialog reads it. EXPECT is used because gtest's
        // ASSERT macros cannot stand in a function that returns a value.
        EXPECT_TRUE(x.close());
        return path;
    }
    // The window's command does not hand back the dialog, so it is looked up afterwards under its
    // registry key. Calling this again after a finished import opens the dialog for the next
    // workbook.
    SaleImportDialog* openImport() {
        w->importFromExcel();
        return WindowRegistry::windowAs<SaleImportDialog>("TF_Spxs_Import");
    }
    QString value(const QString& sql, const SqlParams& p = {}) { return getFieldValue(sql, p); }
    // Gives the sale's lines as goods/price/rate/quantity/amount/discounted amount/operator,
    // separated by blanks, for example 10000001/10/0.8/2/16/16/admin. The inner select sorts by id
    // so that the lines join in the order they were written. A null in one of the columns would
    // make SQLite drop that line from the text, so a missing line can also mean an unfilled
    // column.
    QString lines() {
        return value("select group_concat(g_sn||'/'||ls_dj||'/'||ls_dzl||'/'||ls_sl||'/'||ls_zje||'/'||ls_zhje||'/'||"
                     "a_name,' ') from (select * from jxc_lsxssp where gl_djh=? order by id)",
                     {w->number()});
    }
    void screenshot(QWidget* widget, const QString& name) { test::saveScreenshot(widget, name); }

    test::SampleShop shop;
    SaleWindow* w = nullptr;
};

}  // namespace

TEST_F(SaleImportTest, TheImportCommandsAndTheNewGoodsButtonAreHidden) {
    // isVisibleTo(w) asks whether the button would show if w were shown, so the result does not
    // depend on the window being on screen.
    EXPECT_FALSE(w->btnInOut->isVisibleTo(w));
    EXPECT_FALSE(w->btnAddNew->isVisibleTo(w));
    // The hidden button and the menu actions still have to carry their texts.
    EXPECT_EQ(w->btnAddNew->text(), "新商品添加(F9)");
    EXPECT_EQ(w->actImportExcel->text(), "从Excel导入商品销售单(&E)");
    EXPECT_EQ(w->actImportReceipt->text(), "从采购进货单导入商品(&Z)");
    EXPECT_EQ(w->actExportExcel->text(), "导出商品销售单到Excel(&X)");
}

TEST_F(SaleImportTest, ExcelRowsAreCheckedAndOnlyTheCorrectOnesBecomeSaleLines) {
    // One sheet row with the result expected for it. Status 0 can be imported, 1 means that name
    // and code disagree, and 2 stands for the other refusals.
    struct Case {
        QStringList row;  // code, name, unit, model, colour, price, rate, quantity
        const char* status;
        const char* note;
    };
    // The position in this list is also the row in the check grid. An unknown code with a name
    // counts as a mismatch (1), and without a name as missing goods (2). The sign is judged before
    // the range, so -1e20 is "zero or negative" while 1e20 is "out of range". In the row with 1e10
    // and 1000000 both numbers pass alone, but their product 1e16 does not.
    const QList<Case> cases{
        {{"10000001", "金士顿内存", "", "", "", "10", "0.8", "2"}, "0", "可顺利导入"},
        {{"10000002", "鼠标", "", "", "", "50", "1", "1"}, "1", "商品名称和编号不一致"},
        {{"99999999", "硬盘", "", "", "", "10", "1", "1"}, "1", "商品名称和编号不一致"},
        {{"99999999", "", "", "", "", "10", "1", "1"}, "2", "商品不存在"},
        {{"10000002", "罗技鼠标", "", "", "", "50", "1", ""}, "2", "数量不能为空"},
        {{"10000002", "罗技鼠标", "", "", "", "50", "1", "-1"}, "2", "数量不能为零或负数"},
        {{"10000002", "罗技鼠标", "", "", "", "50", "1", "1.5"}, "2", "数量必须是整数"},
        {{"10000002", "罗技鼠标", "", "", "", "50", "1", "两个"}, "2", "数量必须是整数"},
        {{"10000002", "罗技鼠标", "", "", "", "", "1", "1"}, "2", "单价不能为空"},
        {{"10000002", "罗技鼠标", "", "", "", "0", "1", "1"}, "2", "单价不能为零或负数"},
        {{"10000002", "罗技鼠标", "", "", "", "五十", "1", "1"}, "2", "单价必须是数字"},
        {{"10000002", "罗技鼠标", "", "", "", "50", "", "1"}, "2", "打折率不能为空"},
        {{"10000002", "罗技鼠标", "", "", "", "50", "0", "1"}, "2", "打折率不能为零或负数"},
        // Text that reads as a number but is none, and numbers no money column holds.
        {{"10000002", "罗技鼠标", "", "", "", "50", "1", "inf"}, "2", "数量必须是整数"},
        {{"10000002", "罗技鼠标", "", "", "", "50", "1", "1e20"}, "2", "数量超出允许的范围"},
        {{"10000002", "罗技鼠标", "", "", "", "50", "1", "-1e20"}, "2", "数量不能为零或负数"},
        {{"10000002", "罗技鼠标", "", "", "", "nan", "1", "1"}, "2", "单价必须是数字"},
        {{"10000002", "罗技鼠标", "", "", "", "1e300", "1", "1"}, "2", "单价超出允许的范围"},
        {{"10000002", "罗技鼠标", "", "", "", "50", "inf", "1"}, "2", "打折率必须是数字"},
        {{"10000002", "罗技鼠标", "", "", "", "1e10", "1", "1000000"}, "2", "金额超出允许的范围"},
        // A later failing check replaces an earlier one.
        {{"99999999", "", "", "", "", "", "", ""}, "2", "打折率不能为空"},
        {{"10010001", "机箱", "", "", "", "120", "1", "3"}, "0", "可顺利导入"},
    };
    QList<QStringList> rows;
    for (const Case& c : cases) rows << c.row;
    const QString path = workbook("商品销售单", rows);
    // Another operator's staged rows stay where they are.
    execSQL("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,ghs_sn,a_name) "
            "values ('10000001',1,1,1,1,'0','李四')");

    auto* d = openImport();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "销售单数据导入");
    // Before a workbook is opened there is nothing to step to, and a direct call of the import
    // must refuse by itself instead of relying on the disabled button.
    EXPECT_FALSE(d->btnNext->isEnabled());
    EXPECT_FALSE(d->btnImportClick());
    EXPECT_EQ(messages->lastText(), "模板中没有数据，不能进行导入操作！");
    screenshot(d, "spxs_import_step1");

    ASSERT_TRUE(d->openWorkbook(path));
    EXPECT_TRUE(d->btnNext->isEnabled());
    // N and P alone turn the panels.
    QTest::keyClick(d, Qt::Key_N);
    EXPECT_EQ(d->pages->currentIndex(), 1);
    QTest::keyClick(d, Qt::Key_P);
    EXPECT_EQ(d->pages->currentIndex(), 0);
    // The same workbook is opened a second time on purpose: the counts must be those of one
    // reading, not the sum of two.
    ASSERT_TRUE(d->openWorkbook(path));
    EXPECT_EQ(d->rowsRead(), cases.size());
    // Status 1 and status 2 both count as failed, so of the 22 rows 20 fail and 2 remain.
    EXPECT_EQ(d->rowsFailed(), cases.size() - 2);
    d->btnNextClick();
    EXPECT_EQ(d->pages->currentIndex(), 1);
    ASSERT_EQ(d->checkGrid->rowCount(), cases.size());
    for (int r = 0; r < cases.size(); ++r) {
        // The check status is kept in the staging rows' ghs_sn column, the text for the user in
        // ts_note.
        EXPECT_EQ(d->checkGrid->text(r, "ghs_sn"), cases[r].status) << r;
        EXPECT_EQ(d->checkGrid->text(r, "ts_note"), cases[r].note) << r;
    }
    // The mark follows the status: rows 0, 1 and 3 have the statuses 0, 1 and 2.
    EXPECT_EQ(d->checkGrid->text(0, "mark"), "✔");
    EXPECT_EQ(d->checkGrid->text(1, "mark"), "!");
    EXPECT_EQ(d->checkGrid->text(3, "mark"), "✘");
    screenshot(d, "spxs_import_step2");

    // Failed rows do not stop the import. It takes the two correct ones and reports the rest.
    EXPECT_TRUE(d->btnImportClick());
    EXPECT_EQ(messages->lastText(), QString("导入完毕\n\n共%1条记录\n\n成功导入2条\n\n失败%2条")
                                        .arg(cases.size())
                                        .arg(cases.size() - 2));
    EXPECT_FALSE(d->isVisible());
    // The amount is after the discount: 10 x 0.8 x 2.
    EXPECT_EQ(lines(), "10000001/10/0.8/2/16/16/admin 10010001/120/1/3/360/360/admin");
    // An ordinary sale leaves the transfer flag and the transfer price at 0. A receipt brought
    // into a transfer sale sets them to 1 and the purchase price.
    EXPECT_EQ(value("select count(*) from jxc_lsxssp where gl_djh=? and ls_dhbz=0 and ls_dhdj=0", {w->number()}), "2");
    // Nothing here refreshes the window, so the import itself must have made it reload its lines
    // and total: 16 + 360 = 376.
    EXPECT_EQ(w->cxGrid->rowCount(), 2);
    EXPECT_EQ(w->lysje->text(), "376.00");
    EXPECT_TRUE(w->btnModi->isVisibleTo(w));
    // The operator's staged rows are cleared whether they were imported or had failed. The other
    // operator's row shows that the clearing goes by a_name.
    EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='admin'"), 0);
    EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='李四'"), 1);
}

TEST_F(SaleImportTest, WorkbooksThatCannotBeReadAndEachWorkbooksOwnCounts) {
    auto* d = openImport();
    ASSERT_NE(d, nullptr);
    // A sheet named otherwise than the file is not found.
    EXPECT_FALSE(d->openWorkbook(workbook("销售单A", {{"10000001", "金士顿内存", "", "", "", "10", "1", "1"}}, "Sheet1")));
    // A missing sheet gives the same message as a file that is no Excel workbook.
    EXPECT_EQ(messages->lastText(), "您没有安装Excel或导入文件不是Excel，不能进行导入操作！");
    EXPECT_FALSE(d->btnNext->isEnabled());
    // A refused workbook must leave no rows staged, or a later import could pick them up.
    EXPECT_EQ(rowCount("jxc_tempspxf"), 0);

    // Headings only: nothing to import.
    ASSERT_TRUE(d->openWorkbook(workbook("空白", {})));
    // A sheet with headings alone opens without an error. The refusal comes when the import is
    // started.
    EXPECT_FALSE(d->btnImportClick());
    EXPECT_EQ(messages->lastText(), "模板中没有数据，不能进行导入操作！");

    // Two workbooks one after the other: each reports its own counts; back to step one in between.
    ASSERT_TRUE(d->openWorkbook(workbook("第一批", {{"10000001", "金士顿内存", "", "", "", "200", "1", "1"},
                                                    {"10000002", "鼠标", "", "", "", "50", "1", "1"}})));
    d->btnNextClick();
    d->btnPrevClick();
    EXPECT_EQ(d->pages->currentIndex(), 0);
    // Going back disables the next button again, so a workbook has to be opened before step two
    // can be reached.
    EXPECT_FALSE(d->btnNext->isEnabled());
    ASSERT_TRUE(d->openWorkbook(workbook("第二批", {{"10000002", "罗技鼠标", "", "", "", "50", "0.9", "2"}})));
    // The first workbook had staged two rows. One row now means that opening the second replaced
    // them instead of adding to them.
    EXPECT_EQ(rowCount("jxc_tempspxf"), 1);
    EXPECT_TRUE(d->btnImportClick());
    // The counts are 1, 1 and 0. Had the abandoned first workbook still counted, the total would
    // be 3.
    EXPECT_EQ(messages->lastText(), "导入完毕\n\n共1条记录\n\n成功导入1条\n\n失败0条");
    d = openImport();
    ASSERT_TRUE(d->openWorkbook(workbook("第三批", {{"10000001", "金士顿内存", "", "", "", "200", "1", "1"},
                                                    {"10000002", "鼠标", "", "", "", "50", "1", "1"}})));
    EXPECT_TRUE(d->btnImportClick());
    // The second row fails because goods 10000002 is named 罗技鼠标 and the sheet says 鼠标.
    EXPECT_EQ(messages->lastText(), "导入完毕\n\n共2条记录\n\n成功导入1条\n\n失败1条");
    // The second workbook's line comes first (50 x 0.9 x 2 = 90), then the third's. Goods 10000001
    // appears once because the first workbook was never imported.
    EXPECT_EQ(lines(), "10000002/50/0.9/2/90/90/admin 10000001/200/1/1/200/200/admin");
}

TEST_F(SaleImportTest, AnImportIsWholeOrNothing) {
    ImportSheet sheet;
    ASSERT_TRUE(readImportSheet(workbook("整批", {{"10000001", "金士顿内存", "", "", "", "200", "1", "1"},
                                                 {"10000002", "罗技鼠标", "", "", "", "50", "1", "2"},
                                                 {"10000002", "鼠标", "", "", "", "50", "1", "2"}}),
                                &sheet, true));
    // A leftover staged row of the same operator. Staging must replace it, so three rows are
    // expected below, not four.
    execSQL("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,a_name) values ('10000001',1,1,'admin')");
    test::expectWholeOrNothing({"jxc_tempspxf"}, [&] { stageSaleImport(sheet, "admin"); });
    // The row with the wrong name is staged too, carrying its failed status. It is left out later,
    // when the sale lines are written.
    EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='admin'"), 3);
    DocumentDraft sale = test::draftNumbered("XS2605200001");
    test::expectWholeOrNothing({"jxc_tempspxf", "jxc_lsxssp"}, [&] { importSaleLines(sale); });
    // Two of the three staged rows are correct. The staging table is emptied in the same
    // transaction as the lines are written, so both tables are watched together.
    EXPECT_EQ(rowCount("jxc_lsxssp", "gl_djh='XS2605200001'"), 2);
    EXPECT_EQ(rowCount("jxc_tempspxf"), 0);
}

TEST_F(SaleImportTest, AReceiptsLinesComeInAtTheSalePrice) {
    // Two receipts by another operator; the second holds only the discount goods.
    execSQL("insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,j_yhje,u_sn,a_name,j_note,j_qk) values "
            "('CJ2605180001','100002','100001','2026-05-18',600,500,0,'100002','李四','首批',0),"
            "('CJ2605190001','100002','100001','2026-05-19',0,0,5,'100002','李四','',0)");
    // Goods 00000000 is the discount line of a receipt, with quantity 0 and a negative amount. It
    // must not turn into a sale line.
    execSQL("insert into jxc_jhsp (j_sn,g_sn,jh_dj,jh_sl,jh_zje,a_name) values "
            "('CJ2605180001','10000001',150,3,450,'李四'),('CJ2605180001','00000000',0,0,-5,'李四'),"
            "('CJ2605180001','10000002',30,5,150,'李四'),('CJ2605190001','00000000',0,0,-5,'李四')");
    w->importFromReceipt();
    auto* d = WindowRegistry::windowAs<SaleReceiptImportDialog>("TF_Spxs_Cgd_Import");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->btnCancel->text(), "退出(Esc)");
    ASSERT_EQ(d->cxGrid->rowCount(), 2);
    EXPECT_EQ(d->cxGrid->text(0, "j_sn"), "CJ2605190001");  // newest first
    EXPECT_EQ(d->cxGrid->text(1, "ghs_name"), "华强电子");
    // What is still owed on the receipt: 600 payable less 500 paid.
    EXPECT_EQ(d->cxGrid->text(1, "wfje"), "100");
    // The search matches the number, supplier, staff or operator; typing alone does not filter.
    d->tkey->setText("180001");
    EXPECT_EQ(d->cxGrid->rowCount(), 2);
    d->btnCxClick();
    // "180001" is part of CJ2605180001 but not of CJ2605190001, so one receipt is left for the OK
    // button to take.
    ASSERT_EQ(d->cxGrid->rowCount(), 1);
    screenshot(d, "spxs_cgd_import");
    d->btnOKClick();
    EXPECT_FALSE(d->isVisible());
    // At the preset sale price, no discount, under the operator entering the sale.
    EXPECT_EQ(lines(), "10000001/200/1/3/600/600/admin 10000002/50/1/5/250/250/admin");
    EXPECT_EQ(w->cxGrid->rowCount(), 2);
    EXPECT_EQ(w->lysje->text(), "850.00");

    // The same receipt again adds its lines again; the discount-only receipt adds nothing.
    w->importFromReceipt();
    // The pointer from the first opening is used again, so these steps rely on the dialog
    // surviving its closing.
    d->tkey->setText("180001");
    d->btnCxClick();
    d->btnOKClick();
    EXPECT_EQ(rowCount("jxc_lsxssp", "gl_djh='" + w->number() + "'"), 4);
    w->importFromReceipt();
    // The discount-only receipt is back on top, so the earlier search no longer filters the list
    // after reopening.
    ASSERT_EQ(d->cxGrid->text(0, "j_sn"), "CJ2605190001");
    d->btnOKClick();
    EXPECT_EQ(rowCount("jxc_lsxssp", "gl_djh='" + w->number() + "'"), 4);
    EXPECT_EQ(rowCount("jxc_lsxssp", "g_sn='00000000'"), 0);
}

TEST_F(SaleImportTest, AReceiptIntoATransferSaleKeepsThePurchasePriceAndSupplier) {
    execSQL("insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,a_name,j_qk) values "
            "('CJ2605180001','100002','100001','2026-05-18',450,450,'100002','admin',0)");
    execSQL("insert into jxc_jhsp (j_sn,g_sn,jh_dj,jh_sl,jh_zje,a_name) values ('CJ2605180001','10000001',150,3,450,'admin')");
    // Goods and receipt carry the same supplier code, the one expected on the sale line.
    execSQL("update jxc_goods set ghs_sn='100002' where g_sn='10000001'");
    DocumentDraft sale = test::draftNumbered("XS2605200009");
    // The last argument makes it a transfer sale. The other callers in these tests pass false or
    // go through the window.
    test::expectWholeOrNothing({"jxc_lsxssp"}, [&] { importReceiptIntoSale("CJ2605180001", sale, true); });
    // The sale price stays 200 and gives the amount 600. The purchase price 150 is kept beside it
    // in ls_dhdj, with the flag ls_dhbz set to 1.
    EXPECT_EQ(value("select g_sn||'/'||ls_dj||'/'||ls_sl||'/'||ls_zje||'/'||ls_dhdj||'/'||ls_dhbz||'/'||ghs_sn "
                    "from jxc_lsxssp"),
              "10000001/200/3/600/150/1/100002");
}

// Imported lines go only to a sale draft that still holds its number: one that lost it is refused
// with the draft's own text and nothing is written (the workbook's checked rows stay).
TEST_F(SaleImportTest, ImportsGoOnlyToASaleThatStillHoldsItsNumber) {
    execSQL("insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,a_name,j_qk) values "
            "('CJ2605180001','100002','100001','2026-05-18',450,450,'100002','admin',0)");
    execSQL("insert into jxc_jhsp (j_sn,g_sn,jh_dj,jh_sl,jh_zje,a_name) values ('CJ2605180001','10000001',150,3,450,'admin')");
    // Both ways of importing run through the same steps, so neither can skip the check of the
    // number.
    const struct {
        const char* name;
        std::function<void(DocumentDraft&)> write;
    } writers[] = {
        {"workbook rows", [](DocumentDraft& d) { importSaleLines(d); }},
        {"a receipt's lines", [](DocumentDraft& d) { importReceiptIntoSale("CJ2605180001", d, false); }},
    };
    for (const auto& wr : writers) {
        SCOPED_TRACE(wr.name);
        // The staged row is laid down afresh for each writer, so the count of 1 at the end speaks
        // for that writer alone.
        execSQL("delete from jxc_tempspxf");
        execSQL("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,ghs_sn,a_name) values "
                "('10000001',200,1,200,1,'0','admin')");
        DocumentDraft lost = test::draftNumbered("XS2605200007");
        // The reservation is deleted behind the draft object, which still carries the number. The
        // import has to look in the table to notice the loss.
        execSQL("delete from jxc_draft where dr_djh='XS2605200007'");
        EXPECT_EQ(test::refusalText([&] { wr.write(lost); }),
                  "单据号XS2605200007已经被其他单据使用，不能保存！请关闭窗口后重新开单。");
        EXPECT_EQ(rowCount("jxc_lsxssp", "gl_djh='XS2605200007'"), 0);
        EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='admin'"), 1);
    }
}

TEST_F(SaleImportTest, PendingSalesShowTheirStateInRed) {
    execSQL("insert into jxc_shdj (gl_djh,ghs_sn,ck_sn,sh_rq,sh_yfje,sh_sfje,sh_yhje,u_sn,a_name,sh_flag,sh_djzt) values "
            "('XS2605200001','100002','100001','2026-05-20',10,10,0,'100002','admin','xs',0)");
    w->btnSearch2Click();
    ASSERT_EQ(w->cxGrid2->rowCount(), 1);
    // The column is found by name. The ASSERT matters because a negative column would give an
    // invalid index and empty data below.
    const int statusColumn = w->cxGrid2->model()->columnOf("status");
    ASSERT_GE(statusColumn, 0);
    const QModelIndex status = w->cxGrid2->model()->index(0, statusColumn);
    EXPECT_EQ(status.data().toString(), "未审核");
    // The colour is read from the model's foreground role, so the check needs no painted window.
    EXPECT_EQ(status.data(Qt::ForegroundRole).value<QColor>(), look::emphasisColour());
    // Another cell of the same row must keep its colour: the red marks the state, not the whole
    // row.
    const QModelIndex other = w->cxGrid2->model()->index(0, 0);
    EXPECT_NE(other.data(Qt::ForegroundRole).value<QColor>(), look::emphasisColour());
    // The tab is brought to the front just for the picture; the checks above do not need it.
    w->cxPage->setCurrentWidget(w->cxTab2);
    screenshot(w, "spxs_pending");
}

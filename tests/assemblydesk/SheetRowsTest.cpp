// A sheet charges exactly the rows it shows, in a new shop whose goods codes the built-in template's
// slots happen to name: the desk's first sheet, a template imported, a sheet held and submitted
// later, a sheet left at an exit and taken back, and the template editor.

#include "assemblydesk/DeskDialogs.h"
#include "assemblydesk/DeskKit.h"
#include "assemblydesk/HeldSheetQuery.h"
#include "assemblydesk/SheetWindow.h"
#include "assemblydesk/TemplateWindows.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/ExcelReader.h"
#include "datalayer/LoginState.h"
#include "engine/assemblydesk/DeskSheet.h"
#include "engine/assemblydesk/DeskTemplates.h"
#include "engine/documents/ProgramSession.h"
#include "engine/masterdata/GoodsService.h"
#include "shell/Startup.h"
#include "ui/GoodsClassTree.h"
#include "ui/Grid.h"
#include "ui/PdfText.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace jxc;

namespace {

using test::value;

// A new shop: three classes of its own (打印机 1000, 墨盒 1001, 纸张 1002, the fourth class row) and
// three goods of 纸张, coded by the class row as the goods dialog proposes: A4纸甲 40000001 at 20,
// A4纸乙 40000002, A4纸整箱 40000003, ten of each in 主仓库. Slot 1003115 of the built-in template
// names 40000003 at 90; none of the template's slot classes exists.
class NewShopDesk : public test::WindowTest {
public:
    SheetWindow* w = nullptr;
    QString paper;  // 纸张's code

    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        test::registerDeskWindows();
        createGoodsClass(kRootClassCid, "打印机");
        createGoodsClass(kRootClassCid, "墨盒");
        const int paperClass = createGoodsClass(kRootClassCid, "纸张");
        paper = goodsClass(paperClass).sn;
        const struct {
            const char* name;
            double price;
        } goods[] = {{"A4纸甲", 20}, {"A4纸乙", 25}, {"A4纸整箱", 120}};
        for (const auto& g : goods) {
            GoodsFields f;
            f.gcCid = paperClass;
            f.gcSn = paper;
            f.gcName = "纸张";
            f.sn = getGoodsSn(QString::number(paperClass));
            f.name = g.name;
            f.dwName = "包";
            f.sj = g.price;
            f.jj = g.price / 2;
            addGoods(f, 10, "100001");
        }
        execSQL(
            "insert into jxc_user (u_sn,u_name,u_jm,u_tc,u_cgpl,u_xspl,u_cg,u_xs,u_kc) "
            "values ('100002','李娜','ln',0,0,0,1,1,1)");
        QDir().mkpath(home() + "/report");
        QFile::copy(QCoreApplication::applicationDirPath() + "/report/pzmb.html", home() + "/report/pzmb.html");
        startDesk();
    }
    void TearDown() override {
        WindowRegistry::destroyAll();
        setTerminateHandler({});
        clearTerminateRequest();
        Clock::setFixed({});
        WindowTest::TearDown();
    }
    void startDesk() {
        WindowRegistry::showModal("TF_MainForm");
        w = WindowRegistry::windowAs<SheetWindow>("TF_MainForm");
        w->beginWork();
    }

    // 编辑模板配件: 纸张 added as a slot; then A4纸甲 picked into it from the part picker.
    void addPaperWithA4() { addSlotWithPart("纸张", "A4纸甲"); }
    // 编辑模板配件 (增加 of the template editor `editor`, when given): the class `className` added as a
    // slot at the end; then `part` picked into it from the part picker, from the goods of the slot's
    // class or, `searched`, found by its name among all.
    void addSlotWithPart(const QString& className, const QString& part, bool searched = false,
                         TemplateEditor* editor = nullptr) {
        Grid* g = editor ? editor->cxGrid1View : w->cxGrid1View;
        const int rows = g->rowCount();
        if (editor)
            editor->btn_Add->click();
        else
            w->btnRPjClick();
        auto* slotEditor = WindowRegistry::windowAs<SlotEditor>("TF_Mbgl_Addpj");
        ASSERT_TRUE(slotEditor->isVisible());
        const QList<QStandardItem*> node =
            slotEditor->tree->classModel()->findItems(className, Qt::MatchFixedString | Qt::MatchRecursive);
        ASSERT_EQ(node.size(), 1);
        slotEditor->tree->setCurrentIndex(node.first()->index());
        slotEditor->btnRight->click();
        slotEditor->btnOK->click();
        ASSERT_EQ(g->rowCount(), rows + 1);
        g->setCurrentRow(rows);
        if (editor)
            editor->cells->pickPart();
        else
            w->pickPart();
        auto* picker = WindowRegistry::windowAs<PartPicker>("TF_Pjxz");
        ASSERT_TRUE(picker->isVisible());
        if (searched) {
            picker->tkey->setText(part);
            picker->search();
        }
        ASSERT_TRUE(test::searchesAnswered());  // its list is read aside
        bool found = false;
        for (int r = 0; r < picker->grid->rowCount(); ++r)
            if (picker->grid->text(r, "g_name") == part) {
                picker->grid->setCurrentRow(r);
                found = true;
            }
        ASSERT_TRUE(found) << part.toStdString();
        picker->btnOk->click();
    }
    // A goods of the class `cid` made as the goods dialog makes it, ten of it in 主仓库.
    QString addGoodsOf(int cid, const QString& name, double price) {
        GoodsFields f;
        f.gcCid = cid;
        f.gcSn = goodsClass(cid).sn;
        f.gcName = goodsClass(cid).name;
        f.sn = getGoodsSn(QString::number(cid));
        f.name = name;
        f.dwName = "个";
        f.sj = price;
        f.jj = price / 2;
        return addGoods(f, 10, "100001");
    }
    static int classOf(const QString& name) {
        return value("select gc_cid from jxc_goodsclass where gc_name=?", {name}).toInt();
    }

    // What the sheet on screen shows, prints, exports and asks to be settled.
    struct Seen {
        int gridRows = 0;
        double gridTotal = 0;
        QString printedTotal;  // the print's 合计 of 总金额
        QStringList exported;  // the export's 配件名称 and 规格型号 cells, by line
        QString settleAsks;    // 配置结算单's 应收金额
    };
    static QString printedTotal() {
        if (Report::shownLog().isEmpty()) return {};
        const QString text = Report::shownLog().last().text;
        const int at = text.lastIndexOf("合计");
        return QRegularExpression("(\\d+\\.\\d\\d)").match(text.mid(at)).captured(1);
    }
    // The lines a grid shows: 配件名称/规格型号/单价/数量/金额.
    static QStringList shownLines(Grid* g) {
        QStringList lines;
        for (int r = 0; r < g->rowCount(); ++r)
            lines << QStringList{g->text(r, "gc_name"), g->text(r, "g_name"), g->text(r, "pz_dj"), g->text(r, "pz_sl"),
                                 g->text(r, "pz_zje")}
                         .join('/');
        return lines;
    }
    Seen look() {
        Seen s;
        s.gridRows = w->cxGrid1View->rowCount();
        for (int r = 0; r < s.gridRows; ++r) s.gridTotal += w->cxGrid1View->text(r, "pz_zje").toDouble();
        Report::shownLog().clear();
        w->previewSheet();
        s.printedTotal = printedTotal();
        const QString xlsx = home() + "/sheet.xlsx";
        QFile::remove(xlsx);
        if (w->cxGrid1View->exportToExcel(xlsx)) {
            ExcelReader reader;
            if (reader.open(xlsx))
                for (const QStringList& line : reader.rows(0).mid(1))
                    if (line.size() > 1 && !line.at(1).isEmpty()) s.exported << line.at(0) + "/" + line.at(1);
        }
        // The settlement, cancelled: it shows what it would charge.
        auto* dlg = WindowRegistry::windowAs<SettlementDialog>("TF_Fukuan");
        dlg->testCancel = true;
        w->btn_ZhtjClick();
        dlg->testCancel = false;
        s.settleAsks = dlg->yfje->text();
        return s;
    }
    // The lines the sale `number` was posted with: goods × quantity @ price, by line.
    QString postedLines(const QString& number) {
        return value(
            "select group_concat(g_sn||'x'||ls_sl||'@'||ls_dj,' ') from (select * from jxc_lsxssp "
            "where gl_djh=? order by id)",
            {number});
    }
    QString stockOf(const QString& goods) {
        return value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn='100001'", {goods});
    }
    void submit(double settled) {
        auto* dlg = WindowRegistry::windowAs<SettlementDialog>("TF_Fukuan");
        dlg->testSettled = settled;
        w->btn_ZhtjClick();
        dlg->testSettled = -1;
    }
};

TEST_F(NewShopDesk, TheFirstSheetChargesWhatItShows) {
    // The built-in template's slot classes are none of the shop's: the sheet starts empty and
    // holds nothing it does not show.
    ASSERT_EQ(w->gldjh->text(), "XS260520010001");
    EXPECT_EQ(w->cxGrid1View->rowCount(), 0);
    EXPECT_EQ(rowCount("jxc_pzzctmp"), 0);

    addPaperWithA4();
    const Seen s = look();
    EXPECT_EQ(s.gridRows, 1);
    EXPECT_DOUBLE_EQ(s.gridTotal, 20);
    EXPECT_EQ(s.printedTotal, "20.00");
    EXPECT_EQ(s.exported, QStringList{"纸张/A4纸甲"});
    EXPECT_EQ(s.settleAsks, "20.00");
    test::saveScreenshotsLightAndDark(w, "assemblydesk_new_shop_sheet");
    test::saveScreenshotsLightAndDark(WindowRegistry::windowAs<SettlementDialog>("TF_Fukuan"),
                                      "assemblydesk_new_shop_settle");

    submit(20);
    EXPECT_EQ(postedLines("XS260520010001"), "40000001x1@20");
    EXPECT_EQ(value("select ls_yfje||'/'||ls_sfje from jxc_lsxsd where gl_djh='XS260520010001'"), "20/20");
    EXPECT_EQ(stockOf("40000001"), "9");
    EXPECT_EQ(stockOf("40000003"), "10");
}

TEST_F(NewShopDesk, AnImportedTemplateBringsNothingItDoesNotShow) {
    addPaperWithA4();
    // 导入模板 of the built-in template replaces the sheet: nothing of it is shown, nothing is charged.
    w->importTemplate(desk::kBuiltInTemplate);
    EXPECT_EQ(w->cxGrid1View->rowCount(), 0);
    EXPECT_EQ(rowCount("jxc_pzzctmp", "gl_djh=?", {w->gldjh->text()}), 0);
    w->btn_ZhtjClick();
    EXPECT_EQ(messages->lastText(), "单据中没有配件信息，不能保存！");

    addPaperWithA4();
    const Seen s = look();
    EXPECT_EQ(s.gridRows, 1);
    EXPECT_EQ(s.printedTotal, "20.00");
    EXPECT_EQ(s.settleAsks, "20.00");
    submit(18);
    EXPECT_EQ(postedLines("XS260520010001"), "40000001x1@20 00000000x0@-2");  // the discount's line
    EXPECT_EQ(value("select ls_sfje||'/'||ls_yhje from jxc_lsxsd"), "18/2");
    EXPECT_EQ(stockOf("40000003"), "10");
}

TEST_F(NewShopDesk, AHeldSheetIsStoredAndSubmittedAsItShowed) {
    addPaperWithA4();
    WindowRegistry::windowAs<SettlementDialog>("TF_Fukuan")->testSettled = 20;
    w->btnRSaveClick();
    EXPECT_EQ(value("select pz_flag||'/'||pz_yfje||'/'||pz_sfje from jxc_pzzc"), "0/20/20");
    EXPECT_EQ(value("select group_concat(g_sn) from jxc_pzzcnr"), "40000001");

    WindowRegistry::showModal("TF_Qtdjcx");
    auto* held = WindowRegistry::windowAs<HeldSheetQuery>("TF_Qtdjcx");
    ASSERT_EQ(held->grid->rowCount(), 1);
    ASSERT_EQ(held->gridLines->rowCount(), 1);
    EXPECT_EQ(held->gridLines->text(0, "g_sn"), "40000001");
    Report::shownLog().clear();
    held->btn_YulanClick();
    ASSERT_EQ(Report::shownLog().size(), 1);
    EXPECT_FALSE(Report::shownLog().last().text.contains("A4纸整箱"));
    held->btn_ZjtjClick();
    EXPECT_EQ(postedLines("XS260520010001"), "40000001x1@20");
    EXPECT_EQ(stockOf("40000003"), "10");
}

TEST_F(NewShopDesk, ASheetLeftAtAnExitIsTakenBackAsItShowed) {
    setTerminateHandler([] {});
    addPaperWithA4();
    messages->yes();  // 是否要退出系统？
    QTest::keyClick(w, Qt::Key_Escape);
    session::end();
    WindowRegistry::destroyAll();
    messages->clear();
    messages->yes();  // take the sheet back
    startDesk();
    ASSERT_EQ(w->gldjh->text(), "XS260520010001");
    const Seen s = look();
    EXPECT_EQ(s.gridRows, 1);
    EXPECT_EQ(s.printedTotal, "20.00");
    EXPECT_EQ(s.settleAsks, "20.00");
    submit(20);
    EXPECT_EQ(postedLines("XS260520010001"), "40000001x1@20");
}

TEST_F(NewShopDesk, TheTemplateEditorShowsPrintsAndSavesTheSameRows) {
    // A template of the shop's: 纸张 with A4纸甲, saved from the sheet.
    addPaperWithA4();
    desk::TemplateProps p;
    p.name = "办公纸";
    p.note = "说明";
    const QString number = desk::saveSheetAsTemplate(p, w->sheet());
    // The same template with the built-in template's slot of a class the shop has not.
    execSQL(
        "insert into jxc_pzmbnr (gl_djh,gc_sn,g_sn,mb_dj,mb_sl,mb_zje,mb_order,bx_mc) "
        "values (?,'1003115','40000003',90,1,90,1,'不保修')",
        {number});
    TemplateEditor::openFor(number, {});
    auto* editor = WindowRegistry::windowAs<TemplateEditor>("TF_Mbgl_Modi");
    ASSERT_EQ(editor->cxGrid1View->rowCount(), 1);
    Report::shownLog().clear();
    editor->previewTemplate();
    ASSERT_EQ(Report::shownLog().size(), 1);
    EXPECT_FALSE(Report::shownLog().last().text.contains("A4纸整箱"));
    EXPECT_EQ(rowCount("jxc_pzzctmp", "gl_djh=?", {number}), 1);

    // The manager lists and prints the lines a sheet gets from it.
    EXPECT_EQ(desk::templateLines(number).count(), 1);
    EXPECT_EQ(desk::printableTemplateLines(number).count(), 1);

    // Saved, the template holds what the editor showed, and its total is theirs.
    desk::saveTemplateEdits({number, "admin"}, p);
    editor->btn_Exit->click();
    EXPECT_EQ(value("select group_concat(g_sn||'x'||mb_sl||'@'||mb_dj) from jxc_pzmbnr where gl_djh=?", {number}),
              "40000001x1@20");
    EXPECT_EQ(value("select mb_hjje from jxc_pzmb where gl_djh=?", {number}), "20");
}

// Another program moves a part to another class, deletes the class the part's slot was of and
// renames another while the sheet is on screen: when the clerk prints, exports or submits, the sheet
// shows again what it charges, its rows as they are now.
TEST_F(NewShopDesk, AClassGoneWhileTheDeskRunsIsNeitherShownNorCharged) {
    const QString ink = addGoodsOf(classOf("墨盒"), "黑墨盒", 30);
    addPaperWithA4();
    addSlotWithPart("墨盒", "黑墨盒");
    ASSERT_EQ(w->cxGrid1View->rowCount(), 2);

    GoodsFields f;
    f.gcCid = classOf("打印机");
    f.gcSn = goodsClass(f.gcCid).sn;
    f.gcName = "打印机";
    f.sn = ink;
    f.name = "黑墨盒";
    f.dwName = "个";
    f.sj = 30;
    f.jj = 15;
    modifyGoods(value("select id from jxc_goods where g_sn=?", {ink}).toInt(), f);
    ASSERT_TRUE(deleteGoodsClass(classOf("墨盒"), goodsClassRowId(classOf("墨盒"))));
    renameClass(classOf("纸张"), "办公纸张");

    const Seen s = look();
    EXPECT_EQ(s.settleAsks, "20.00");
    EXPECT_EQ(w->cxGrid1View->rowCount(), 1);
    EXPECT_EQ(w->cxGrid1View->text(0, "gc_name"), "办公纸张");
    EXPECT_EQ(s.printedTotal, "20.00");
    EXPECT_EQ(s.exported, QStringList{"办公纸张/A4纸甲"});
    submit(20);
    EXPECT_EQ(postedLines("XS260520010001"), "40000001x1@20");
    EXPECT_EQ(stockOf(ink), "10");
}

// A template gives back what its sheet and its editor showed, totalled and printed: a part of a
// sub-class of its slot's class and one of another class found by its name (the part picker may put
// any goods into a slot). The editor's total follows every edit. The built-in template, whose slot
// classes the new shop has not, lists no total.
TEST_F(NewShopDesk, ATemplateGivesBackWhatItsSheetAndItsEditorShowed) {
    addPaperWithA4();
    // The shop files its A3 paper in a class of its own below 纸张, after the sheet's slot was added.
    const QString a3 = addGoodsOf(createGoodsClass(classOf("纸张"), "A3纸"), "A3纸甲", 35);
    w->cxGrid1View->setCurrentRow(0);
    w->pickPart();
    auto* picker = WindowRegistry::windowAs<PartPicker>("TF_Pjxz");
    ASSERT_TRUE(test::searchesAnswered());
    int at = -1;
    for (int r = 0; r < picker->grid->rowCount(); ++r)
        if (picker->grid->text(r, "g_sn") == a3) at = r;
    ASSERT_GE(at, 0) << "the 纸张 slot offers the goods of its sub-classes";
    picker->grid->setCurrentRow(at);
    picker->btnOk->click();
    addSlotWithPart("打印机", "A4纸乙", true);
    const QStringList sheetLines = shownLines(w->cxGrid1View);
    const Seen before = look();
    EXPECT_EQ(before.settleAsks, "60.00");

    // Saved as the operator's default template.
    w->btnRMbClick();
    auto* props = WindowRegistry::windowAs<TemplatePropsDialog>("TF_Mbgl_Add");
    props->tname->setText("办公纸");
    props->tnote->setText("A3");
    props->chkMr->setChecked(true);
    props->btnOK->click();
    const QString number = value("select gl_djh from jxc_pzmb where mb_name='办公纸'");
    ASSERT_FALSE(number.isEmpty());

    w->btn_MbClick();
    auto* manager = WindowRegistry::windowAs<TemplateManager>("TF_Mbgl");
    manager->period->setRange(QDate(2012, 1, 1), QDate(2026, 12, 31));
    manager->runQuery();
    auto listedTotals = [&] {
        QHash<QString, double> listed;
        for (int r = 0; r < manager->grid->rowCount(); ++r)
            listed.insert(manager->grid->text(r, "gl_djh"), manager->grid->text(r, "mb_hjje").toDouble());
        return listed;
    };
    EXPECT_DOUBLE_EQ(listedTotals().value(number), 60);
    ASSERT_TRUE(listedTotals().contains(desk::kBuiltInTemplate));
    EXPECT_DOUBLE_EQ(listedTotals().value(desk::kBuiltInTemplate), 0);
    manager->selectTemplate(number);
    ASSERT_EQ(manager->gridLines->rowCount(), 2);
    EXPECT_EQ(manager->gridLines->text(0, "g_sn"), a3);
    EXPECT_EQ(manager->gridLines->text(1, "g_name"), "A4纸乙");

    // 导入模板 of it: the sheet as it was.
    messages->yes();
    manager->btnSeleClick();
    EXPECT_EQ(shownLines(w->cxGrid1View), sheetLines);
    const Seen loaded = look();
    EXPECT_EQ(loaded.gridRows, before.gridRows);
    EXPECT_DOUBLE_EQ(loaded.gridTotal, before.gridTotal);
    EXPECT_EQ(loaded.printedTotal, before.printedTotal);
    EXPECT_EQ(loaded.exported, before.exported);
    EXPECT_EQ(loaded.settleAsks, before.settleAsks);

    // The editor shows, totals and prints the same rows, and its total follows every edit.
    TemplateEditor::openFor(number, {});
    auto* editor = WindowRegistry::windowAs<TemplateEditor>("TF_Mbgl_Modi");
    Grid* g = editor->cxGrid1View;
    EXPECT_EQ(shownLines(g), sheetLines);
    EXPECT_EQ(editor->lblTotal->text(), "60");
    Report::shownLog().clear();
    editor->previewTemplate();
    EXPECT_EQ(printedTotal(), "60.00");
    g->setCurrentCell(1, "pz_sl");  // two of A4纸乙 in the 打印机 slot
    QTest::keyClick(g->view(), Qt::Key_2);
    ASSERT_TRUE(g->cellEditor());
    QTest::keyClick(g->cellEditor(), Qt::Key_Tab);
    EXPECT_EQ(editor->lblTotal->text(), "85");
    addSlotWithPart("墨盒", "A4纸甲", true, editor);
    EXPECT_EQ(editor->lblTotal->text(), "105");
    g->setCurrentRow(0);  // the 纸张 slot goes
    messages->yes();
    editor->btn_DeleClick();
    EXPECT_EQ(editor->lblTotal->text(), "70");
    const QStringList edited = shownLines(g);
    ASSERT_EQ(edited.size(), 2);
    Report::shownLog().clear();
    editor->previewTemplate();
    EXPECT_EQ(printedTotal(), "70.00");
    editor->btn_Save->click();
    WindowRegistry::windowAs<TemplatePropsDialog>("TF_Mbgl_Modi2")->btnOK->click();
    EXPECT_FALSE(editor->isVisible());

    // Opened again, the editor shows what was saved; the list totals it; a sheet loads it.
    TemplateEditor::openFor(number, {});
    EXPECT_EQ(shownLines(g), edited);
    EXPECT_EQ(editor->lblTotal->text(), "70");
    editor->btn_Exit->click();
    manager->runQuery();
    EXPECT_DOUBLE_EQ(listedTotals().value(number), 70);
    w->importTemplate(number);
    EXPECT_EQ(shownLines(w->cxGrid1View), edited);
    const Seen again = look();
    EXPECT_EQ(again.settleAsks, "70.00");
    EXPECT_EQ(again.printedTotal, "70.00");
}

}  // namespace

#include "assemblydesk/DeskDialogs.h"
#include "assemblydesk/DeskKit.h"
#include "assemblydesk/HeldSheetQuery.h"
#include "assemblydesk/SheetWindow.h"
#include "assemblydesk/TemplateWindows.h"
#include "common/Drafts.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/ExcelReader.h"
#include "datalayer/LoginState.h"
#include "engine/documents/ProgramSession.h"
#include "engine/sales/SalesQueries.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/PartnerWindows.h"
#include "shell/Login.h"
#include "shell/Skin.h"
#include "shell/Startup.h"
#include "shell/admin/AdminWindows.h"
#include "shell/maintenance/ReportDesign.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/PartnerPanel.h"
#include "ui/PdfText.h"
#include "ui/Report.h"
#include "ui/SingleInstance.h"
#include "ui/WindowRegistry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUuid>

#include <functional>
#include <memory>

using namespace jxc;

namespace {

using test::value;

// Events the window and a box it shows still have to handle.
void settle(QWidget*) {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Answers the modal box a nested event loop waits on once it is the active window, as a user would.
void answerWhenActive(QObject* owner, std::function<void(QWidget*)> answer) {
    auto* timer = new QTimer(owner);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget* m = QApplication::activeModalWidget();
        if (!qobject_cast<QMessageBox*>(m)) return;
        if (!m->isActiveWindow() && ++*ticks < 2000) return;
        timer->stop();
        answer(m);
    });
    timer->start(1);
}

class DeskWindows : public test::WindowTest {
public:
    test::SampleShop shop;
    SheetWindow* w = nullptr;

    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        test::registerDeskWindows();
        shop = test::buildSampleShop();
        execSQL("update jxc_company set c_name='星光电脑',c_jc='星光',c_tele='025-1234',c_address='珠江路1号'");
        test::addOfficeTemplate();  // the operator's default template: memory and an empty case slot
        prepare();
        QDir().mkpath(home() + "/report");
        QFile::copy(QCoreApplication::applicationDirPath() + "/report/pzmb.html", home() + "/report/pzmb.html");
        WindowRegistry::showModal("TF_MainForm");
        w = WindowRegistry::windowAs<SheetWindow>("TF_MainForm");
        w->beginWork();
    }
    void TearDown() override {
        WindowRegistry::destroyAll();
        setTerminateHandler({});
        clearTerminateRequest();
        Clock::setFixed({});
        WindowTest::TearDown();
    }
    void selectLine(const QString& classSn) {
        for (int r = 0; r < w->cxGrid1View->rowCount(); ++r)
            if (w->cxGrid1View->text(r, "gc_sn") == classSn) w->cxGrid1View->setCurrentRow(r);
    }
    // The keyboard on the sheet's cells: the line of a slot class and one of its fields.
    void goToCell(const QString& classSn, const char* field) {
        selectLine(classSn);
        w->cxGrid1View->setCurrentCell(w->cxGrid1View->currentRow(), field);
    }
    void pickCustomer() {
        w->btnSeleKh->click();
        ASSERT_TRUE(w->RzPanelKh->selectSn(shop.customer));
        w->RzPanelKh->btnOK->click();
    }
    SettlementDialog* settlement() { return WindowRegistry::windowAs<SettlementDialog>("TF_Fukuan"); }
    // What the shop holds as the desk starts, over the sample shop.
    virtual void prepare() {}
};

// The back office at work on the shop's file while the desk runs: a connection of its own, each
// statement committed as it runs.
void inTheBackOffice(const QStringList& statements) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "backoffice");
        db.setDatabaseName(Db::databasePath());
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString& sql : statements) EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase("backoffice");
}

// The desk comes back to the front from another program.
void backToTheFront(QWidget* desk) {
    settle(desk);  // its own activation, as it was shown
    QApplication::setActiveWindow(nullptr);
    settle(desk);
    ASSERT_FALSE(desk->isActiveWindow());
    QApplication::setActiveWindow(desk);
    settle(desk);
    ASSERT_TRUE(desk->isActiveWindow());
}

// Drops the box's list down (Alt+Down) and takes `text` from it with Enter, as a user does; an empty
// `text` closes the list with Esc.
void chooseFromList(QComboBox* box, const QString& text) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(list->isVisible());
    if (text.isEmpty()) {
        QTest::keyClick(list, Qt::Key_Escape);
        return;
    }
    const int row = box->findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    list->setCurrentIndex(box->model()->index(row, 0));
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_FALSE(list->isVisible());
}

TEST_F(DeskWindows, ASheetIsBuiltPrintedExportedHeldAndSubmitted) {
    EXPECT_EQ(w->gldjh->text(), "XS260520010001");
    EXPECT_EQ(w->windowTitle(), "Zorvek电脑行业管理系统 前台装机端 [星光] 2012V1");
    ASSERT_EQ(w->cxGrid1View->rowCount(), 2);

    // The case slot gets a part from the picker (the button of its 规格型号 cell), then a warranty
    // text from the list.
    goToCell("1001", "g_name");
    QTest::keyClick(w->cxGrid1View->view(), Qt::Key_Space);
    auto* picker = WindowRegistry::windowAs<PartPicker>("TF_Pjxz");
    ASSERT_TRUE(picker->isVisible());
    ASSERT_TRUE(test::searchesAnswered());
    ASSERT_EQ(picker->grid->rowCount(), 1);  // the slot's class
    picker->btnOk->click();
    EXPECT_EQ(value("select g_name||'/'||pz_zje from jxc_pzzctmp where gc_sn='1001'"), "机箱/120");
    goToCell("1001", "bx_mc");
    QTest::keyClick(w->cxGrid1View->view(), Qt::Key_Space);
    auto* list = qobject_cast<QComboBox*>(w->cxGrid1View->cellEditor());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->itemText(0), "新增保修说明...");
    list->setCurrentIndex(0);
    QTest::keyClick(list, Qt::Key_Return);
    QCoreApplication::processEvents();  // the list opens once the cell's editor has closed
    auto* warranties = WindowRegistry::windowAs<WarrantyList>("TF_Bxsm");
    ASSERT_TRUE(warranties->isVisible());
    warranties->grid->setCurrentRow(1);
    warranties->btnOK->click();
    EXPECT_EQ(value("select bx_mc from jxc_pzzctmp where gc_sn='1001'"), "三年保修,三月保换");
    goToCell("1000", "pz_sl");
    QTest::keyClick(w->cxGrid1View->view(), Qt::Key_2);
    QTest::keyClick(w->cxGrid1View->cellEditor(), Qt::Key_Return);
    EXPECT_EQ(value("select pz_zje from jxc_pzzctmp where gc_sn='1000'"), "400");
    test::saveScreenshotsLightAndDark(w, "assemblydesk_sheet");

    // Printed to PDF and exported.
    const QString pdf = home() + "/sheet.pdf";
    ASSERT_TRUE(w->printSheetToPdf(pdf));
    const QString printed = test::pdfText(pdf);
    for (const char* text : {"电脑装机配置单", "机箱", "三年保修", "星光电脑"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(text))) << text;
    Report::shownLog().clear();
    w->previewSheet();
    ASSERT_EQ(Report::shownLog().size(), 1);
    EXPECT_EQ(Report::shownLog().last().variables.value("khName"), "普通客户");
    EXPECT_EQ(Report::shownLog().last().variables.value("jhDate"), "2026-05-20");
    EXPECT_TRUE(Report::shownLog().last().text.contains("XS260520010001"));
    const QString xlsx = home() + "/sheet.xlsx";
    ASSERT_TRUE(w->cxGrid1View->exportToExcel(xlsx));
    ExcelReader reader;
    ASSERT_TRUE(reader.open(xlsx));
    EXPECT_EQ(reader.cell(0, 0, 0), "配件名称");
    EXPECT_TRUE(reader.rows(0).size() >= 3);

    // Its print template opens in the designer.
    ASSERT_TRUE(w->btnREditMbClick());
    EXPECT_TRUE(w->designer->isVisible());
    w->designer->close();

    // Held: stored, nothing posted; the next sheet starts from the template with zero values.
    pickCustomer();
    settlement()->testSettled = 500;
    w->btnRSaveClick();
    EXPECT_EQ(value("select pz_flag||'/'||pz_yfje||'/'||pz_sfje||'/'||kh_sn from jxc_pzzc"), "0/520/500/100002");
    EXPECT_EQ(rowCount("jxc_lsxsd"), 0);
    EXPECT_EQ(w->gldjh->text(), "XS260520010002");
    EXPECT_EQ(value("select sum(pz_zje) from jxc_pzzctmp where gl_djh='XS260520010002'"), "0");

    // Found in the held-sheet query and submitted from there once.
    WindowRegistry::showModal("TF_Qtdjcx");
    auto* held = WindowRegistry::windowAs<HeldSheetQuery>("TF_Qtdjcx");
    ASSERT_EQ(held->grid->rowCount(), 1);
    EXPECT_EQ(held->gridLines->rowCount(), 2);
    test::saveScreenshotsLightAndDark(held, "assemblydesk_held");
    EXPECT_GE(held->gridLines->view()->viewport()->height(), 5 * held->gridLines->view()->verticalHeader()->defaultSectionSize());
    held->btn_ZjtjClick();
    EXPECT_EQ(held->grid->rowCount(), 0);
    EXPECT_EQ(value("select ls_yfje||'/'||ls_yhje from jxc_lsxsd where gl_djh='XS260520010001'"), "500/20");

    // The back office's sales query sees the sale with its customer.
    salesquery::DocFilter f;
    f.from = QDate(2026, 5, 1);
    f.to = QDate(2026, 5, 31);
    const Rows sales = salesquery::saleHeaders(f);
    ASSERT_EQ(sales.count(), 1);
    EXPECT_EQ(sales.text(0, "gl_djh"), "XS260520010001");
}

// The header's boxes show every entry whole in every skin tried, though the desk
// lays its header out before the login and reads the lists after it (付款方式: 工行帐号, 建行帐号;
// 仓库: 配件仓库).
TEST_F(DeskWindows, TheHeaderBoxesShowEveryEntryWhole) {
    const auto resetSkin = qScopeGuard([] { ChangeSkin(QString()); });
    // A new shop's skin, the default one and a dark one.
    for (const QString& skin : {QString(), QStringLiteral("Default"), QStringLiteral("Black")}) {
        SCOPED_TRACE(skin.toStdString());
        if (!skin.isEmpty()) execSQL("update jxc_skin set skin_name=?", {skin});
        SheetWindow desk;
        desk.show();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();  // the skin, the login, the layout
        ASSERT_EQ(desk.comYhzh->count(), 0);
        desk.beginWork();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        ASSERT_NE(desk.comYhzh->findText("工行帐号"), -1);
        ASSERT_NE(desk.comYhzh->findText("建行帐号"), -1);
        desk.comYhzh->setCurrentIndex(desk.comYhzh->findText("工行帐号"));
        for (CodeCombo* box : {desk.comUser, desk.comCk, desk.comYhzh})
            EXPECT_EQ(test::cutComboEntries(*box).join("; "), "");
        test::saveScreenshot(&desk, "assemblydesk_header_" + (skin.isEmpty() ? QString("new") : skin));
        WindowRegistry::window("TF_Login")->hide();
    }
}

// 装机顾问, 仓库 and 付款方式 follow the back office while a sheet is open: they are read again when
// the desk comes back to the front and as a list drops down. The entry chosen stays chosen (by its
// code, wherever it moved and whatever it is called now); one removed meanwhile shows none, which
// the submission refuses. Reading them is no change of the sheet, and every entry shows whole.
TEST_F(DeskWindows, TheHeaderListsFollowTheBackOfficeAndKeepTheChoiceMade) {
    const QString keptHeader = "select dr_staff||'|'||dr_store||'|'||dr_account||'|'||dr_untouched from jxc_draft";
    ASSERT_EQ(value(keptHeader), shop.staff + "|" + shop.mainWarehouse + "|现金|1");
    inTheBackOffice(
        {"insert into jxc_user (u_sn,u_name,u_jm,u_tc,u_cgpl,u_xspl,u_cg,u_xs,u_kc) "
         "values ('100003','李娜','ln',0,0,0,1,1,1)",
         "insert into jxc_ckxx (ck_sn,ck_name,ck_jm,ck_default,ck_pos) values "
         "('100003','二楼东侧装机区临时仓库','',0,0)",
         "insert into jxc_yhzh (yh_sn,yh_type,yh_name,yh_zje,yh_note) values "
         "('100004','全部银行合计','农业银行对公帐号',0,'')"});
    backToTheFront(w);
    EXPECT_NE(w->comUser->indexOfCode("100003"), -1);
    EXPECT_NE(w->comCk->indexOfCode("100003"), -1);
    EXPECT_NE(w->comYhzh->indexOfCode("100004"), -1);
    EXPECT_EQ(w->comUser->currentCode(), shop.staff);
    EXPECT_EQ(w->comCk->currentCode(), shop.mainWarehouse);
    EXPECT_EQ(w->comYhzh->currentText(), "现金");
    EXPECT_EQ(value(keptHeader), shop.staff + "|" + shop.mainWarehouse + "|现金|1");
    EXPECT_FALSE(w->draft().changed());
    for (CodeCombo* box : {w->comUser, w->comCk, w->comYhzh}) EXPECT_EQ(test::cutComboEntries(*box).join("; "), "");
    w->comCk->setCurrentIndex(w->comCk->indexOfCode("100003"));
    ChangeSkin(kDefaultSkin);  // laid out in a skin, as the desk is once it has started
    settle(w);
    test::saveScreenshotsLightAndDark(w, "assemblydesk_header_refilled");
    ChangeSkin(QString());

    // Chosen at the desk: the new salesperson, the parts warehouse and 建行帐号. The back office renames
    // her, removes the account listed before 建行帐号 and the parts warehouse.
    chooseFromList(w->comUser, "李娜");
    chooseFromList(w->comCk, "配件仓库");
    chooseFromList(w->comYhzh, "建行帐号");
    settle(w);
    ASSERT_EQ(value(keptHeader), "100003|" + shop.partsWarehouse + "|建行帐号|0");
    inTheBackOffice({"update jxc_user set u_name='李娜娜' where u_sn='100003'",
                     "delete from jxc_yhzh where yh_name='工行帐号'", "delete from jxc_ckxx where ck_sn='100002'"});
    chooseFromList(w->comYhzh, QString());
    EXPECT_EQ(w->comYhzh->currentText(), "建行帐号");
    EXPECT_EQ(w->comYhzh->currentIndex(), 1);
    chooseFromList(w->comCk, QString());
    EXPECT_EQ(w->comCk->currentIndex(), -1);
    EXPECT_EQ(w->comCk->indexOfCode(shop.partsWarehouse), -1);
    backToTheFront(w);
    EXPECT_EQ(w->comUser->currentCode(), "100003");
    EXPECT_EQ(w->comUser->currentText(), "李娜娜");
    EXPECT_EQ(w->comCk->currentIndex(), -1);
    // What the sheet kept is what was chosen: a removal elsewhere is no choice at the desk.
    EXPECT_EQ(value(keptHeader), "100003|" + shop.partsWarehouse + "|建行帐号|0");
    pickCustomer();
    w->btn_ZhtjClick();
    EXPECT_EQ(messages->lastText(), "请选择仓库！");
    EXPECT_EQ(rowCount("jxc_lsxsd"), 0);
}

TEST_F(DeskWindows, StockShortIsRefusedWithThePartsAndSubmissionPostsOtherwise) {
    execSQL("update jxc_xtcs set cs_kc=0");
    loadSystemParams();
    pickCustomer();
    w->btn_ZhtjClick();
    EXPECT_EQ(messages->lastText(), "金士顿内存\r\n\r\n库存为0或销售数量大于库存，不能销售！");
    EXPECT_EQ(rowCount("jxc_pzzc"), 0);
    EXPECT_EQ(w->gldjh->text(), "XS260520010001");

    test::putStockRow(shop.goodsMemory, shop.mainWarehouse, 3, 150);
    settlement()->testSettled = 180;
    w->btn_ZhtjClick();
    EXPECT_EQ(value("select ls_sfje||'/'||ls_yhje||'/'||kh_sn from jxc_lsxsd"), "180/20/100002");
    EXPECT_EQ(value("select sum(gl_zje) from jxc_goodslist"), "180");
    EXPECT_EQ(w->gldjh->text(), "XS260520010002");

    // Cancelling the settlement writes nothing.
    settlement()->testCancel = true;
    w->btn_ZhtjClick();
    EXPECT_EQ(rowCount("jxc_pzzc"), 1);

    // A held sheet meets the same test when 装机提交 posts it from the held-sheet query.
    const QString heldNumber = "XS260520010009";
    execSQL(
        "insert into jxc_pzzc (gl_djh,kh_sn,ck_sn,u_sn,a_name,pz_xsrq,pz_yfje,pz_sfje,pz_yhje,pz_note,pz_flag,pz_kmmc) "
        "values (?,?,'100001',?,'admin','2026-05-20',200,200,0,'',0,'现金')",
        {heldNumber, shop.customer, shop.staff});
    execSQL(
        "insert into jxc_pzzcnr (gl_djh,gc_sn,g_sn,pz_dj,pz_sl,pz_zje,pz_order,bx_mc,a_name) "
        "values (?,'1000',?,200,1,200,0,'','admin')",
        {heldNumber, shop.goodsMemory});
    execSQL("update jxc_kcsp set kc_sl=0 where g_sn=?", {shop.goodsMemory});
    WindowRegistry::showModal("TF_Qtdjcx");
    auto* held = WindowRegistry::windowAs<HeldSheetQuery>("TF_Qtdjcx");
    ASSERT_EQ(held->grid->rowCount(), 1);
    held->btn_ZjtjClick();
    EXPECT_EQ(messages->lastText(), "金士顿内存\r\n\r\n库存为0或销售数量大于库存，不能销售！");
    EXPECT_EQ(held->grid->rowCount(), 1);
    EXPECT_EQ(rowCount("jxc_lsxsd", "gl_djh=?", {heldNumber}), 0);
    execSQL("update jxc_kcsp set kc_sl=1 where g_sn=?", {shop.goodsMemory});
    held->btn_ZjtjClick();
    EXPECT_EQ(held->grid->rowCount(), 0);
    EXPECT_EQ(rowCount("jxc_lsxsd", "gl_djh=?", {heldNumber}), 1);
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=?", {shop.goodsMemory}), "0");
}

TEST_F(DeskWindows, ATypedCustomerIsRefusedAndAShiftChangeKeepsTheSheet) {
    w->btnSeleKh->click();
    EXPECT_TRUE(w->RzPanelKh->isVisible());
    test::saveScreenshot(w, "assemblydesk_customers");
    w->RzPanelKh->btnExit->click();
    w->tkh->setText("路人甲");
    w->btn_ZhtjClick();
    EXPECT_EQ(messages->lastText(), "请从客户列表中选择客户！");
    EXPECT_EQ(rowCount("jxc_pzzc"), 0);

    // Another operator takes over: the same sheet and number, now theirs.
    login().operatorName = "李四";
    desk::handOverSheet(const_cast<DocumentDraft&>(w->draft()), "李四");
    w->reloadSheet();
    EXPECT_EQ(w->gldjh->text(), "XS260520010001");
    EXPECT_EQ(w->cxGrid1View->rowCount(), 2);
    EXPECT_EQ(rowCount("jxc_pzzctmp", "a_name='李四'"), 2);
}

TEST_F(DeskWindows, TemplatesAreCreatedEditedImportedAndDeleted) {
    TemplateManager::openFor([this](const QString& n, ShownRow shown) { w->importTemplate(n, shown); });
    auto* m = WindowRegistry::windowAs<TemplateManager>("TF_Mbgl");
    ASSERT_EQ(m->grid->rowCount(), 1);  // this month's
    test::saveScreenshotsLightAndDark(m, "assemblydesk_templates");
    // The lines under the list get room for more than a couple of rows.
    EXPECT_GE(m->gridLines->view()->viewport()->height(), 5 * m->gridLines->view()->verticalHeader()->defaultSectionSize());

    m->btn_Add->click();
    auto* props = WindowRegistry::windowAs<TemplatePropsDialog>("TF_Mbgl_Add");
    test::saveScreenshotsLightAndDark(props, "assemblydesk_template_props");
    props->tname->setText("游戏机");
    props->btnOK->click();
    EXPECT_EQ(messages->lastText(), "模板说明必须填写！");
    props->tnote->setText("高配");
    props->btnOK->click();
    EXPECT_EQ(messages->lastText(), "模板创建成功！");
    ASSERT_EQ(m->grid->rowCount(), 2);
    EXPECT_EQ(m->currentNumber(), "MB260520010001");

    // Edited: a slot added, filled, saved.
    m->btn_ModiClick();
    auto* editor = WindowRegistry::windowAs<TemplateEditor>("TF_Mbgl_Modi");
    ASSERT_TRUE(editor->isVisible());
    editor->btn_Add->click();
    auto* slotEditor = WindowRegistry::windowAs<SlotEditor>("TF_Mbgl_Addpj");
    slotEditor->btnRight->click();  // no class clicked yet: nothing
    EXPECT_EQ(slotEditor->grid->rowCount(), 0);
    desk::addSlot(editor->rows(), "1000");
    slotEditor->reload();
    test::saveScreenshotsLightAndDark(slotEditor, "assemblydesk_slots");
    slotEditor->btnOK->click();
    ASSERT_EQ(editor->cxGrid1View->rowCount(), 1);
    editor->cxGrid1View->setCurrentRow(0);
    EXPECT_EQ(editor->cxGrid1View->currentField(), "g_name");
    QTest::keyClick(editor->cxGrid1View->view(), Qt::Key_Space);
    auto* picker = WindowRegistry::windowAs<PartPicker>("TF_Pjxz");
    ASSERT_TRUE(picker->isVisible());
    picker->tkey->setText("鼠标");
    ASSERT_TRUE(test::searchesAnswered());
    test::saveScreenshotsLightAndDark(picker, "assemblydesk_part_picker");
    picker->btnOk->click();
    // Two mice, entered in the quantity cell: the total and the footer follow.
    QTest::keyClick(editor->cxGrid1View->view(), Qt::Key_Tab);
    QTest::keyClick(editor->cxGrid1View->view(), Qt::Key_Tab);
    EXPECT_EQ(editor->cxGrid1View->currentField(), "pz_sl");
    QTest::keyClick(editor->cxGrid1View->view(), Qt::Key_2);
    ASSERT_TRUE(editor->cxGrid1View->cellEditor());
    test::saveScreenshotsLightAndDark(editor, "assemblydesk_template_editor_editing");
    QTest::keyClick(editor->cxGrid1View->cellEditor(), Qt::Key_Tab);
    EXPECT_EQ(editor->cxGrid1View->footerText("pz_zje"), "￥100.00");
    EXPECT_EQ(value("select pz_sl||'/'||pz_zje from jxc_pzzctmp where gl_djh='MB260520010001'"), "2/100");
    test::saveScreenshotsLightAndDark(editor, "assemblydesk_template_editor");
    editor->btn_Save->click();
    auto* editProps = WindowRegistry::windowAs<TemplatePropsDialog>("TF_Mbgl_Modi2");
    EXPECT_EQ(editProps->tname->text(), "游戏机");
    editProps->chkMr->setChecked(true);
    editProps->btnOK->click();
    EXPECT_EQ(value("select mb_hjje||'/'||mb_mr from jxc_pzmb where gl_djh='MB260520010001'"), "100/1");
    EXPECT_EQ(value("select group_concat(g_sn) from jxc_pzmbnr where gl_djh='MB260520010001'"), shop.goodsMouse);

    // Imported into the sheet after the question.
    m->runQuery();
    messages->yes();
    m->btnSeleClick();
    EXPECT_EQ(value("select group_concat(g_sn) from jxc_pzzctmp where gl_djh=?", {w->gldjh->text()}), shop.goodsMouse);

    // Deleted after the question; the built-in one never.
    WindowRegistry::showModal("TF_Mbgl");
    messages->yes();
    m->btn_DeleClick();
    EXPECT_EQ(rowCount("jxc_pzmb", "gl_djh='MB260520010001'"), 0);
    m->period->setRange(QDate(2010, 1, 1), QDate(2026, 5, 20));
    m->runQuery();
    for (int r = 0; r < m->grid->rowCount(); ++r)
        if (m->grid->text(r, "gl_djh") == "xt0001") m->grid->setCurrentRow(r);
    m->btn_DeleClick();
    EXPECT_EQ(messages->lastText(), "系统默认模板不能删除！");
}

}  // namespace

namespace {

TEST(DeskStart, ItsLockIsItsOwnAndOneDeskRunsAtATime) {
    QTemporaryDir home;
    qputenv("JXC_HOME", home.path().toLocal8Bit());
    SingleInstance backoffice(kProductTitle);
    ASSERT_TRUE(backoffice.isFirst());
    SingleInstance desk(kDeskLockName);
    EXPECT_TRUE(desk.isFirst());
    SingleInstance secondDesk(kDeskLockName);
    EXPECT_FALSE(secondDesk.isFirst());
}

}  // namespace

namespace {

TEST_F(DeskWindows, TheLoginListsAndLogsInANameAsStored) {
    execSQL(
        "insert into jxc_admin (a_sn,a_name,a_pwd,r_sn,a_zreoje) select '100009','李四 ',a_pwd,r_sn,0 "
        "from jxc_admin where a_name='admin'");
    WindowRegistry::showModal("TF_Login");
    auto* dlg = WindowRegistry::windowAs<LoginDialog>("TF_Login");
    const int i = dlg->comAdmin->findText("李四 ");
    ASSERT_GE(i, 0);
    dlg->comAdmin->setCurrentIndex(i);
    dlg->btnOKClick();
    EXPECT_EQ(dlg->loginDone, "1");
    EXPECT_EQ(login().operatorName, "李四 ");
}

}  // namespace

namespace {

TEST_F(DeskWindows, TheSettlementKeepsSettledAndDiscountTogetherWithinTheDue) {
    WindowRegistry::showModal("TF_Fukuan");
    auto* d = settlement();
    d->testCancel = true;  // the first opening only resets it
    double settled = 0;
    EXPECT_FALSE(SettlementDialog::settle(200, &settled));
    d->testCancel = false;
    WindowRegistry::showModal("TF_Fukuan");
    EXPECT_EQ(d->yfje->text(), "200.00");
    test::saveScreenshotsLightAndDark(d, "assemblydesk_settlement");
    d->tsfje->setText("150");
    emit d->tsfje->textEdited("150");
    EXPECT_EQ(d->tyhje->text(), "50.00");
    d->tyhje->setText("30");
    emit d->tyhje->textEdited("30");
    EXPECT_EQ(d->tsfje->text(), "170.00");
    d->tsfje->setText("250");
    d->btnOKClick();
    EXPECT_EQ(messages->lastText(), "结算金额不能大于应收金额！");
    EXPECT_TRUE(d->isVisible());
    d->tsfje->setText("-1");
    d->btnOKClick();
    EXPECT_EQ(messages->lastText(), "结算金额不能小于0！");
}

TEST_F(DeskWindows, AWarrantyTextAddedOrChangedInTheListIsTheOneTheLineGets) {
    selectLine("1000");
    WarrantyList::openFor({w->sheet(), w->currentLineId(), "1000", [this] { w->reloadSheet(); }});
    auto* list = WindowRegistry::windowAs<WarrantyList>("TF_Bxsm");
    ASSERT_TRUE(list->isVisible());
    const int texts = list->grid->rowCount();
    list->btnAdd->click();
    auto* add = WindowRegistry::windowAs<WarrantyEditor>("TF_Bxsm_Add");
    ASSERT_TRUE(add->isVisible());
    EXPECT_EQ(add->windowTitle(), "增加保修说明");
    add->tname->setText("   ");
    add->btnOK->click();
    EXPECT_EQ(messages->lastText(), "内容必须填写！");
    EXPECT_TRUE(add->isVisible());
    add->tname->setText(" 五年保修 ");
    add->btnOK->click();
    EXPECT_FALSE(add->isVisible());
    // The list shows the new text and stands on it.
    EXPECT_EQ(list->grid->rowCount(), texts + 1);
    EXPECT_EQ(list->grid->currentText("bx_mc"), "五年保修");

    list->btnModi->click();
    auto* modi = WindowRegistry::windowAs<WarrantyEditor>("TF_Bxsm_Modi");
    EXPECT_EQ(modi->windowTitle(), "修改保修说明");
    EXPECT_EQ(modi->tname->text(), "五年保修");
    modi->tname->setText("五年保修送鼠标垫");
    modi->btnOK->click();
    EXPECT_EQ(list->grid->rowCount(), texts + 1);
    EXPECT_EQ(list->grid->currentText("bx_mc"), "五年保修送鼠标垫");
    test::saveScreenshotsLightAndDark(list, "assemblydesk_warranties");

    list->btnOK->click();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(value("select bx_mc from jxc_pzzctmp where gc_sn='1000'"), "五年保修送鼠标垫");
    selectLine("1000");
    EXPECT_EQ(w->cxGrid1View->currentText("bx_mc"), "五年保修送鼠标垫");
}

// 新增保修说明... in a line's cell: the add dialog of the list it opens takes what is typed, the text
// added goes into the line once the list closes, and a list closed without adding leaves the line
// with the text it had (never the add-new entry).
TEST_F(DeskWindows, ATextAddedFromTheWarrantyCellIsTheLinesAndNothingAddedKeepsItsText) {
    auto* list = WindowRegistry::windowAs<WarrantyList>("TF_Bxsm");
    const auto chooseAddNew = [&] {
        goToCell("1000", "bx_mc");
        QTest::keyClick(w->cxGrid1View->view(), Qt::Key_Space);
        auto* cell = qobject_cast<QComboBox*>(w->cxGrid1View->cellEditor());
        ASSERT_TRUE(cell);
        cell->setCurrentIndex(cell->findText("新增保修说明..."));
        QTest::keyClick(cell, Qt::Key_Return);
        settle(w);  // the list opens once the cell's editor has closed
        ASSERT_TRUE(list && list->isVisible());
    };
    const auto lineText = [&] { return value("select bx_mc from jxc_pzzctmp where gc_sn='1000'"); };
    ASSERT_EQ(lineText(), "不保修");

    const auto highlighted = [&] {
        const int row = list->grid->highlightedRow();
        return row < 0 ? QStringLiteral("(none)") : list->grid->text(row, "bx_mc");
    };
    // Closed without adding: the line keeps its text, in the database and in the cell.
    chooseAddNew();
    EXPECT_EQ(highlighted(), "不保修");  // the line's own text
    EXPECT_EQ(lineText(), "不保修");
    list->btnExit->click();
    settle(w);
    EXPECT_EQ(lineText(), "不保修");
    selectLine("1000");
    EXPECT_EQ(w->cxGrid1View->currentText("bx_mc"), "不保修");

    // A text typed into the add dialog (its box has the focus), saved, and the list left with 退出.
    chooseAddNew();
    list->btnAdd->click();
    auto* add = WindowRegistry::windowAs<WarrantyEditor>("TF_Bxsm_Add");
    ASSERT_TRUE(add && add->isVisible());
    ASSERT_EQ(add->focusWidget(), add->tname);
    QInputMethodEvent typed;  // Chinese arrives from the input method
    typed.setCommitString("五年保修");
    QApplication::sendEvent(add->focusWidget(), &typed);
    EXPECT_EQ(add->tname->text(), "五年保修");
    test::saveScreenshotsLightAndDark(add, "assemblydesk_warranty_add");
    QTest::keyClick(add, Qt::Key_F5);
    EXPECT_FALSE(add->isVisible());
    EXPECT_EQ(list->grid->currentText("bx_mc"), "五年保修");
    list->btnExit->click();
    settle(w);
    EXPECT_EQ(lineText(), "五年保修");
    selectLine("1000");
    EXPECT_EQ(w->cxGrid1View->currentText("bx_mc"), "五年保修");
    w->resize(1100, 520);  // the sheet is shown maximized
    test::saveScreenshotsLightAndDark(w, "assemblydesk_sheet_warranty_added");
    // The cell's list offers it from now on.
    goToCell("1000", "bx_mc");
    QTest::keyClick(w->cxGrid1View->view(), Qt::Key_Space);
    auto* cell = qobject_cast<QComboBox*>(w->cxGrid1View->cellEditor());
    ASSERT_TRUE(cell);
    EXPECT_GE(cell->findText("五年保修"), 0);
    EXPECT_EQ(cell->currentText(), "五年保修");
    QTest::keyClick(cell, Qt::Key_Escape);
    // The list opens on it; with no row highlighted, 确定 puts nothing into the line.
    chooseAddNew();
    EXPECT_EQ(highlighted(), "五年保修");
    list->grid->view()->clearSelection();
    list->btnOK->click();
    settle(w);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(lineText(), "五年保修");
}

TEST_F(DeskWindows, TheSheetIsEditedInItsCellsAndTheTotalsFollow) {
    Grid* g = w->cxGrid1View;
    QTableView* view = g->view();
    EXPECT_EQ(g->currentField(), "g_name");  // the first cell that is edited
    goToCell("1000", "g_name");
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(g->currentField(), "pz_dj");

    // A price typed over the cell: stored, the line's total and the footer follow.
    QTest::keyClick(view, Qt::Key_1);
    auto* price = qobject_cast<QLineEdit*>(g->cellEditor());
    ASSERT_TRUE(price);
    QTest::keyClicks(price, "80");
    w->resize(1100, 520);  // the sheet is shown maximized
    test::saveScreenshotsLightAndDark(w, "assemblydesk_sheet_editing");
    QTest::keyClick(price, Qt::Key_Tab);
    EXPECT_EQ(value("select pz_dj||'/'||pz_zje from jxc_pzzctmp where gc_sn='1000'"), "180/180");
    EXPECT_EQ(g->currentField(), "pz_sl");
    EXPECT_EQ(g->currentText("pz_zje"), "180");
    EXPECT_EQ(g->footerText("pz_zje"), "￥180.00");

    // The quantity from the spinner: three of them.
    QTest::keyClick(view, Qt::Key_3);
    ASSERT_TRUE(qobject_cast<QSpinBox*>(g->cellEditor()));
    QTest::keyClick(g->cellEditor(), Qt::Key_Return);
    EXPECT_EQ(value("select pz_sl||'/'||pz_zje from jxc_pzzctmp where gc_sn='1000'"), "3/540");
    EXPECT_EQ(g->footerText("pz_zje"), "￥540.00");
    EXPECT_EQ(g->footerText("pz_sl"), "3");
    EXPECT_EQ(g->currentField(), "bx_mc");

    // Prices the sheet refuses keep the stored one, each with its message.
    struct Refused {
        const char* typed;
        const char* message;
    };
    for (const Refused& r : {Refused{"abc", "请输入正确的单价！"}, Refused{"-5", "单价不能小于0！"},
                             Refused{"1e9", "单价不能大于999999！"}}) {
        goToCell("1000", "pz_dj");
        QTest::keyClick(view, r.typed[0]);
        ASSERT_TRUE(g->cellEditor()) << r.typed;
        QTest::keyClicks(g->cellEditor(), QString::fromLatin1(r.typed + 1));
        QTest::keyClick(g->cellEditor(), Qt::Key_Return);
        EXPECT_EQ(messages->lastText(), QString::fromUtf8(r.message)) << r.typed;
        EXPECT_EQ(value("select pz_dj||'/'||pz_zje from jxc_pzzctmp where gc_sn='1000'"), "180/540") << r.typed;
        EXPECT_EQ(g->footerText("pz_zje"), "￥540.00");
        EXPECT_EQ(g->currentField(), "pz_dj") << r.typed;  // the keyboard stays on the refused cell
    }

    // A warranty text chosen with the arrows and Enter.
    goToCell("1000", "bx_mc");
    QTest::keyClick(view, Qt::Key_Space);
    auto* list = qobject_cast<QComboBox*>(g->cellEditor());
    ASSERT_TRUE(list);
    test::saveScreenshotsLightAndDark(w, "assemblydesk_sheet_warranty_cell");
    const int three = list->findText("三年保修,三月保换");
    ASSERT_GE(three, 0);
    ASSERT_NE(three, list->currentIndex());
    while (list->currentIndex() != three)
        QTest::keyClick(list, list->currentIndex() < three ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(value("select bx_mc from jxc_pzzctmp where gc_sn='1000'"), "三年保修,三月保换");

    // Esc gives an edit up without closing the window; a window key enters the edit first.
    goToCell("1000", "pz_dj");
    QTest::keyClick(view, Qt::Key_9);
    QTest::keyClick(g->cellEditor(), Qt::Key_Escape);
    EXPECT_EQ(g->cellEditor(), nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(messages->unexpected().isEmpty());
    EXPECT_EQ(value("select pz_dj from jxc_pzzctmp where gc_sn='1000'"), "180");
    QTest::keyClick(view, Qt::Key_9);
    QTest::keyClick(g->cellEditor(), Qt::Key_F5);
    EXPECT_EQ(value("select pz_dj||'/'||pz_zje from jxc_pzzctmp where gc_sn='1000'"), "9/27");
    EXPECT_TRUE(WindowRegistry::windowAs<HeldSheetQuery>("TF_Qtdjcx")->isVisible());
    // So does a click on the bar, which takes no focus from the cell.
    WindowRegistry::windowAs<HeldSheetQuery>("TF_Qtdjcx")->close();
    QTest::keyClick(view, Qt::Key_7);
    QTest::mouseClick(w->btn_Djcx, Qt::LeftButton);
    EXPECT_EQ(g->cellEditor(), nullptr);
    EXPECT_EQ(value("select pz_dj||'/'||pz_zje from jxc_pzzctmp where gc_sn='1000'"), "7/21");

    // Six characters are typed at most.
    WindowRegistry::windowAs<HeldSheetQuery>("TF_Qtdjcx")->close();
    goToCell("1000", "pz_dj");
    QTest::keyClick(view, Qt::Key_1);
    ASSERT_TRUE(qobject_cast<QLineEdit*>(g->cellEditor()));
    QTest::keyClicks(g->cellEditor(), "2345678");
    EXPECT_EQ(qobject_cast<QLineEdit*>(g->cellEditor())->text(), "123456");
    QTest::keyClick(g->cellEditor(), Qt::Key_Escape);
    EXPECT_EQ(value("select pz_dj from jxc_pzzctmp where gc_sn='1000'"), "7");
}

// Types `typed` into the current cell of `g` key by key where the keyboard is, enters it with Enter
// and answers the refusal's real message box with Enter, as a user would; the window is then
// active again, as the box's closing leaves it. Returns the box's text.
QString refuseInRealBox(std::unique_ptr<msg::Script>& messages, QWidget* window, Grid* g, const char* typed) {
    messages.reset();
    QString shown;
    {
        QObject answers;
        answerWhenActive(&answers, [&](QWidget* box) {
            if (auto* label = box->findChild<QLabel*>("qt_msgbox_label")) shown = label->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        for (const char* c = typed; *c; ++c) QTest::keyClick(window->focusWidget(), *c);  // the first opens the editor
        EXPECT_TRUE(g->cellEditor());
        QTest::keyClick(window->focusWidget(), Qt::Key_Return);
        settle(window);
    }
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    settle(window);
    messages = std::make_unique<msg::Script>();
    return shown;
}

// A refused price's message box gives the keyboard back to the refused cell, so the next arrow key
// moves in the sheet and never reaches the 装机顾问 box, which it would change without a word.
TEST_F(DeskWindows, ARefusedPriceKeepsTheKeyboardOnItsCell) {
    execSQL(
        "insert into jxc_user (u_sn,u_name,u_jm,u_tc,u_cgpl,u_xspl,u_cg,u_xs,u_kc) "
        "values ('100009','李四','ls',0,0,0,1,1,1)");
    w->initValue();  // the staff list is read again
    ASSERT_GE(w->comUser->count(), 2);
    Grid* g = w->cxGrid1View;
    QTableView* view = g->view();
    w->resize(1100, 520);  // the sheet is shown maximized
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const QString staff = w->comUser->currentText();

    struct Refused {
        const char* typed;
        const char* message;
    };
    for (const Refused& r : {Refused{"abc", "请输入正确的单价！"}, Refused{"1e9", "单价不能大于999999！"}}) {
        SCOPED_TRACE(r.typed);
        goToCell("1000", "pz_dj");
        view->setFocus();
        const int row = g->currentRow();
        EXPECT_EQ(refuseInRealBox(messages, w, g, r.typed), QString::fromUtf8(r.message));
        EXPECT_EQ(value("select pz_dj from jxc_pzzctmp where gc_sn='1000'"), "0");
        EXPECT_EQ(QApplication::focusWidget(), view);
        EXPECT_EQ(g->currentRow(), row);
        EXPECT_EQ(g->currentField(), "pz_dj");
        if (std::string(r.typed) == "abc") test::saveScreenshotsLightAndDark(w, "assemblydesk_sheet_refused_price");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(w->comUser->currentText(), staff);
        EXPECT_EQ(QApplication::focusWidget(), view);
        EXPECT_EQ(g->currentField(), "pz_dj");
    }
}

// The template editor's cells are the sheet's: after a refused price the next Space edits the cell
// again instead of pressing the window's first button (增加, the slot editor).
TEST_F(DeskWindows, TheTemplateEditorKeepsTheKeyboardOnARefusedCell) {
    TemplateEditor::openFor("MB260501010001", {});
    auto* editor = WindowRegistry::windowAs<TemplateEditor>("TF_Mbgl_Modi");
    ASSERT_TRUE(editor->isVisible());
    Grid* g = editor->cxGrid1View;
    int memory = -1;
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->text(r, "gc_sn") == "1000") memory = r;
    ASSERT_GE(memory, 0);
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    g->setCurrentCell(memory, "pz_dj");
    g->view()->setFocus();
    EXPECT_EQ(refuseInRealBox(messages, editor, g, "abc"), "请输入正确的单价！");
    EXPECT_EQ(value("select pz_dj from jxc_pzzctmp where gl_djh='MB260501010001' and gc_sn='1000'"), "200");
    EXPECT_EQ(g->currentRow(), memory);
    EXPECT_EQ(QApplication::focusWidget(), g->view());
    EXPECT_EQ(g->currentField(), "pz_dj");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    auto* slotEditor = WindowRegistry::windowAs<SlotEditor>("TF_Mbgl_Addpj");
    EXPECT_TRUE(!slotEditor || !slotEditor->isVisible());
    EXPECT_TRUE(qobject_cast<QLineEdit*>(g->cellEditor()));
}

TEST_F(DeskWindows, ADateChangeRenumbersTheSheetWithItsLines) {
    w->dateCg->setDate(QDate(2026, 5, 18));
    EXPECT_EQ(w->gldjh->text(), "XS260518010001");
    EXPECT_EQ(w->cxGrid1View->rowCount(), 2);
    EXPECT_EQ(rowCount("jxc_pzzctmp", "gl_djh='XS260518010001'"), 2);
    EXPECT_EQ(rowCount("jxc_draft", "dr_djh='XS260518010001'"), 1);
}

// A sheet with parts on it in a desk that ended is its operator's: offered back when the desk
// starts (否 keeps it for the next start), never to another operator; an empty one gives its
// number and its slots back. One of an older version, which kept no header, comes back with the
// default header.
TEST_F(DeskWindows, ASheetLeftByADeskThatEndedIsOfferedBackToItsOperatorAtStart) {
    ASSERT_EQ(w->gldjh->text(), "XS260520010001");
    w->tnote->setText("加装无线网卡");
    QCoreApplication::processEvents();  // kept once the change is done
    const QString question = test::leftDocumentQuestion("XS260520010001", 1, "普通客户", true);
    auto endDeskAndStart = [&](const QString& who, std::function<void()> answers) {
        test::dieLeavingDrafts();
        login().operatorName = who;
        messages->clear();
        answers();
        WindowRegistry::showModal("TF_MainForm");
        w = WindowRegistry::windowAs<SheetWindow>("TF_MainForm");
        w->beginWork();
    };
    endDeskAndStart("admin", [&] { messages->no(); });
    EXPECT_EQ(messages->texts(), QStringList{question});
    EXPECT_EQ(w->gldjh->text(), "XS260520010002");
    EXPECT_EQ(rowCount("jxc_pzzctmp", "gl_djh='XS260520010001' and a_name='admin'"), 2);

    // Another operator is not asked; the admin's new sheet, emptied, goes with the desk.
    messages->yes();
    w->btnRQkall2Click();
    endDeskAndStart("李四", [&] { messages->yes(); });
    EXPECT_TRUE(messages->texts().filter("上次程序意外退出时").isEmpty());
    EXPECT_EQ(messages->pendingAnswers(), 1);
    const QString other = w->gldjh->text();
    EXPECT_EQ(other, "XS260520010002");  // given back, drawn again
    EXPECT_EQ(value("select a_name from jxc_draft where dr_djh=?", {other}), "李四");
    EXPECT_EQ(rowCount("jxc_pzzctmp", "gl_djh=? and a_name='admin'", {other}), 0);

    // Its operator takes it back with its number, day and parts; kept without a header, the
    // question names no customer and the header is the default one.
    execSQL("delete from jxc_draft where dr_djh=?", {other});
    execSQL("delete from jxc_pzzctmp where gl_djh=?", {other});
    execSQL("update jxc_draft set dr_header=null,dr_pname=null where dr_djh='XS260520010001'");
    messages->clear();
    endDeskAndStart("admin", [] {});
    EXPECT_EQ(messages->texts(), QStringList{test::leftDocumentQuestion("XS260520010001", 1, "", true)});
    EXPECT_EQ(w->gldjh->text(), "XS260520010001");
    EXPECT_EQ(w->tkh->text(), "普通客户");
    EXPECT_EQ(w->tnote->text(), "");
    EXPECT_EQ(w->dateCg->date(), QDate(2026, 5, 20));
    ASSERT_EQ(w->cxGrid1View->rowCount(), 2);
    EXPECT_EQ(value("select g_name from jxc_pzzctmp where gl_djh='XS260520010001' and gc_sn='1000'"), "金士顿内存");
}

// Esc, 是: the desk ends as it does for its operator, then its program (its session with it), and
// starts again; `answers` queues the answers to what it asks as it starts.
void exitAndStartAgain(std::unique_ptr<msg::Script>& messages, SheetWindow*& w,
                       const std::function<void()>& answers = {}) {
    messages->yes();
    clearTerminateRequest();
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(terminateRequested());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(messages->texts(), QStringList{"是否要退出系统？"});
    session::end();
    WindowRegistry::destroyAll();
    messages->clear();
    if (answers) answers();
    WindowRegistry::showModal("TF_MainForm");
    w = WindowRegistry::windowAs<SheetWindow>("TF_MainForm");
    w->beginWork();
}

// A sheet that holds only what its start put there (the template's goods, the default header) is
// no document left behind: a normal exit gives it back with its number, however often the desk is
// ended and started, and nothing is asked. Looking at it is no change.
TEST_F(DeskWindows, ASheetNobodyChangedGoesWithANormalExitAndIsNotOfferedBack) {
    setTerminateHandler([] {});
    for (int start = 0; start < 4; ++start) {
        SCOPED_TRACE(start);
        ASSERT_EQ(w->gldjh->text(), "XS260520010001");
        ASSERT_EQ(w->draft().lineCount(), 1);  // the template's memory
        // Looked at: the customer list opened and closed, the lines gone through, a price typed as it was.
        w->btnSeleKh->click();
        w->RzPanelKh->btnExit->click();
        selectLine("1001");
        goToCell("1000", "pz_dj");
        QTest::keyClick(w->cxGrid1View->view(), Qt::Key_2);
        QTest::keyClicks(w->cxGrid1View->cellEditor(), "00");
        QTest::keyClick(w->cxGrid1View->cellEditor(), Qt::Key_Return);
        messages->clear();
        exitAndStartAgain(messages, w);
        EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(" | ").toStdString();
        // Only the sheet on screen holds a number, and it is the one given back.
        EXPECT_EQ(value("select group_concat(dr_djh) from jxc_draft"), "XS260520010001");
        EXPECT_EQ(rowCount("jxc_pzzctmp"), 2);
    }
    // A sheet started after a submission (the template with zero values) goes the same way.
    pickCustomer();
    settlement()->testSettled = 200;
    w->btn_ZhtjClick();
    ASSERT_EQ(w->gldjh->text(), "XS260520010002");
    messages->clear();
    exitAndStartAgain(messages, w);
    EXPECT_TRUE(messages->texts().isEmpty());
    EXPECT_EQ(value("select group_concat(dr_djh) from jxc_draft"), "XS260520010002");
}

// A sheet changed at the desk, whatever was changed, stays for its operator's next start at a
// normal exit, as the desk's rows always have, and is offered back in words that say it was left at
// an exit (否 keeps it; the new sheet takes the next number); taken back and then lost to a crash,
// it is offered back as a crash leaves it.
TEST_F(DeskWindows, AChangedSheetLeftAtANormalExitIsOfferedBackAsLeftAtAnExit) {
    setTerminateHandler([] {});
    execSQL("insert into jxc_user (u_sn,u_name,u_jm,u_tc,u_cgpl,u_xspl,u_cg,u_xs,u_kc) "
            "values ('100003','李娜','ln',0,0,0,1,1,1)");
    struct Case {
        const char* what;
        std::function<void()> change;
        int lines;
        QString customer;
    };
    const Case cases[] = {
        {"a price typed in its cell",
         [&] {
             goToCell("1000", "pz_dj");
             QTest::keyClick(w->cxGrid1View->view(), Qt::Key_9);
             QTest::keyClick(w->cxGrid1View->cellEditor(), Qt::Key_Return);
         },
         1, "普通客户"},
        {"a part picked",
         [&] {
             goToCell("1001", "g_name");
             QTest::keyClick(w->cxGrid1View->view(), Qt::Key_Space);
             WindowRegistry::windowAs<PartPicker>("TF_Pjxz")->btnOk->click();
         },
         2, "普通客户"},
        {"the customer", [&] { pickCustomer(); }, 1, "远航网吧"},
        {"装机顾问", [&] { w->comUser->selectCode("100003"); }, 1, "普通客户"},
        {"the warehouse", [&] { w->comCk->selectCode(shop.partsWarehouse); }, 1, "普通客户"},
        {"付款方式", [&] { w->comYhzh->setCurrentIndex(w->comYhzh->findText(shop.bankAccount)); }, 1, "普通客户"},
        {"the note, typed just before Esc", [&] { w->tnote->setText("加装无线网卡"); }, 1, "普通客户"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(w->gldjh->text(), "XS260520010001");
        c.change();
        exitAndStartAgain(messages, w, [&] { messages->no(); });
        EXPECT_EQ(messages->texts(),
                  QStringList{test::leftDocumentQuestion("XS260520010001", c.lines, c.customer, true, true)});
        EXPECT_TRUE(test::askedWithDefault(*messages, messages->texts().value(0), msg::Answer::No));
        EXPECT_EQ(w->gldjh->text(), "XS260520010002");
        EXPECT_EQ(rowCount("jxc_pzzctmp", "gl_djh='XS260520010001'"), 2);
        // The next case starts from a desk with nothing left.
        execSQL("delete from jxc_draft");
        execSQL("delete from jxc_pzzctmp");
        session::end();
        WindowRegistry::destroyAll();
        WindowRegistry::showModal("TF_MainForm");
        w = WindowRegistry::windowAs<SheetWindow>("TF_MainForm");
        w->beginWork();
        messages->clear();
    }

    // 是 at the next start takes it back (the sheet started meanwhile, untouched, goes with that exit);
    // then the desk is killed: a crash's words.
    w->tnote->setText("加装无线网卡");
    exitAndStartAgain(messages, w, [&] { messages->no(); });
    ASSERT_EQ(w->gldjh->text(), "XS260520010002");
    messages->clear();
    exitAndStartAgain(messages, w, [&] { messages->yes(); });
    EXPECT_EQ(messages->texts(),
              QStringList{test::leftDocumentQuestion("XS260520010001", 1, "普通客户", true, true)});
    ASSERT_EQ(w->gldjh->text(), "XS260520010001");
    EXPECT_EQ(rowCount("jxc_draft"), 1);
    EXPECT_EQ(w->tnote->text(), "加装无线网卡");
    test::dieLeavingDrafts();
    messages->clear();
    messages->no();
    WindowRegistry::showModal("TF_MainForm");
    w = WindowRegistry::windowAs<SheetWindow>("TF_MainForm");
    w->beginWork();
    EXPECT_EQ(messages->texts(), QStringList{test::leftDocumentQuestion("XS260520010001", 1, "普通客户", true)});
}

// The customer search takes every character as typed: ' and % are searched for, _ and \ match only
// themselves. Typing only filters; the customer is taken with F5.
TEST_F(DeskWindows, TheCustomerSearchFindsEveryCharacterAsTyped) {
    execSQL(
        "insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lxr,kh_tele,kh_address,kh_lwje,kh_default,kh_pl,kh_forbid) "
        "values ('100011','O''Brien电脑','','','','',0,0,0,0),('100012','100%兼容机房','','','','',0,0,0,0),"
        "('100013','1000号网吧','','','','',0,0,0,0),('100014','A_B装机','','','','',0,0,0,0),"
        "('100015','AXB装机','','','','',0,0,0,0),('100016','C\\D电脑','','','','',0,0,0,0),"
        "('100017','CXD电脑','','','','',0,0,0,0)");
    PartnerPanel* panel = w->RzPanelKh;
    const auto listed = [panel] {
        QStringList names;
        for (int r = 0; r < panel->grid->rowCount(); ++r) names << panel->grid->text(r, "kh_name");
        return names;
    };
    struct Search {
        const char* typed;
        QStringList found;
    };
    const Search searches[] = {{"O'B", {"O'Brien电脑"}},  {"o'brien", {"O'Brien电脑"}},
                               {"100%", {"100%兼容机房"}}, {"A_B", {"A_B装机"}},
                               {"C\\D", {"C\\D电脑"}},      {"'", {"O'Brien电脑"}}};
    w->btnSeleKh->click();
    ASSERT_TRUE(panel->isVisible());
    for (const Search& s : searches) {
        SCOPED_TRACE(s.typed);
        panel->tkey->clear();
        QTest::keyClicks(panel->tkey, QString::fromUtf8(s.typed));
        EXPECT_EQ(panel->tkey->text(), QString::fromUtf8(s.typed));
        EXPECT_EQ(listed(), s.found);
    }

    // Typed into the customer box: the panel shows what it finds, nothing is taken until F5.
    const QString before = w->customerSn;
    panel->hide();
    w->tkh->clear();
    QTest::keyClicks(w->tkh, "O'Brien");
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->tkey->text(), "O'Brien");
    EXPECT_EQ(listed(), QStringList{"O'Brien电脑"});
    EXPECT_EQ(w->customerSn, before);
    EXPECT_EQ(value("select count(*) from jxc_khxx"), "9");
    QTest::keyClick(w->tkh, Qt::Key_F5);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(w->tkh->text(), "O'Brien电脑");
    EXPECT_EQ(w->customerSn, "100011");
}

// The chooser opens the panel on an empty search with the sheet's customer highlighted, whatever was
// searched at the last opening; a customer added there while a search would hide them is taken.
TEST_F(DeskWindows, TheCustomerPanelOpensOnTheSheetsCustomer) {
    pickCustomer();
    PartnerPanel* panel = w->RzPanelKh;
    QTest::keyClicks(panel->tkey, "ptkh");
    ASSERT_EQ(panel->grid->rowCount(), 1);
    panel->btnExit->click();
    w->btnSeleKh->click();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->tkey->text(), "");
    EXPECT_EQ(panel->grid->text(panel->grid->highlightedRow(), "kh_sn"), shop.customer);

    QTest::keyClicks(panel->tkey, "ptkh");
    panel->btnAdd->click();
    auto* add = WindowRegistry::windowAs<PartnerEditor>("TF_Khgl_Add");
    ASSERT_TRUE(add->isVisible());
    add->tname->setText("新客户");
    add->btnOK->click();
    EXPECT_EQ(w->tkh->text(), "新客户");
    EXPECT_EQ(w->customerSn, value("select kh_sn from jxc_khxx where kh_name='新客户'"));
}

// The desk runs all day: a customer the back office adds while the desk runs is listed the next time the
// panel opens, by the chooser and by typing in the customer box, and is taken from there.
TEST_F(DeskWindows, ACustomerTheBackOfficeAddsIsListedWhenThePanelOpensAgain) {
    pickCustomer();
    PartnerPanel* panel = w->RzPanelKh;
    const int before = panel->grid->rowCount();
    inTheBackOffice(
        {"insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lwje,kh_default,kh_pl,kh_forbid) "
         "values ('100021','华东网吧','HDWB',0,0,0,0)"});
    w->btnSeleKh->click();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->grid->rowCount(), before + 1);
    EXPECT_TRUE(panel->selectSn("100021"));
    panel->btnExit->click();

    inTheBackOffice(
        {"insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lwje,kh_default,kh_pl,kh_forbid) "
         "values ('100022','西区机房','XQJF',0,0,0,0)"});
    w->tkh->clear();
    QTest::keyClicks(w->tkh, "XQJF");
    ASSERT_TRUE(panel->isVisible());
    ASSERT_EQ(panel->grid->rowCount(), 1);
    EXPECT_EQ(panel->grid->text(0, "kh_sn"), "100022");
    QTest::keyClick(w->tkh, Qt::Key_F5);
    EXPECT_EQ(w->tkh->text(), "西区机房");
    EXPECT_EQ(w->customerSn, "100022");
}

// The panel's 删除, like 确定 and 修改, acts only on the customer the user sees highlighted: with the
// highlight taken away by a Ctrl+click nothing is asked or deleted; a customer clicked is asked about.
TEST_F(DeskWindows, TheCustomerPanelDeletesOnlyTheHighlightedCustomer) {
    execSQL(
        "insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lwje,kh_default,kh_pl,kh_forbid) "
        "values ('100031','待删客户','DSKH',0,0,0,0)");
    PartnerPanel* panel = w->RzPanelKh;
    w->btnSeleKh->click();
    ASSERT_TRUE(panel->isVisible());
    QTableView* view = panel->grid->view();
    const auto centre = [panel, view](const QString& sn) {
        for (int r = 0; r < panel->grid->rowCount(); ++r)
            if (panel->grid->text(r, "kh_sn") == sn)
                return view->visualRect(panel->grid->model()->index(r, 0)).center();
        return QPoint();
    };
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre("100031"));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, centre("100031"));
    ASSERT_EQ(panel->grid->currentText("kh_sn"), "100031");
    ASSERT_EQ(panel->grid->highlightedRow(), -1);
    messages->clear();
    w->btnKhDel->click();
    EXPECT_EQ(messages->texts(), QStringList{});
    EXPECT_EQ(rowCount("jxc_khxx", "kh_sn='100031'"), 1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre("100031"));
    messages->yes();
    w->btnKhDel->click();
    EXPECT_EQ(messages->texts(), QStringList{"您确定要删除当前客户吗！"});
    EXPECT_EQ(rowCount("jxc_khxx", "kh_sn='100031'"), 0);
}

// The panel stays open while the back office deletes the customer a row shows and adds one that draws
// its code again: 删除 refuses, the new customer stays and the panel lists it.
TEST_F(DeskWindows, TheCustomerPanelRefusesToDeleteACustomerThatDrewItsRowsCode) {
    execSQL(
        "insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lwje,kh_default,kh_pl,kh_forbid) "
        "values ('100031','待删客户','DSKH',0,0,0,0)");
    PartnerPanel* panel = w->RzPanelKh;
    w->btnSeleKh->click();
    ASSERT_TRUE(panel->isVisible());
    ASSERT_TRUE(panel->selectSn("100031"));
    ASSERT_GE(panel->grid->highlightedRow(), 0);
    inTheBackOffice({"delete from jxc_khxx where kh_sn='100031'",
                     "insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lwje,kh_default,kh_pl,kh_forbid) "
                     "values ('100031','新来客户','XLKH',0,0,0,0)"});
    messages->clear();
    w->btnKhDel->click();
    EXPECT_EQ(messages->texts(), QStringList{"该客户已不存在！"});
    EXPECT_EQ(value("select kh_name from jxc_khxx where kh_sn='100031'"), "新来客户");
    ASSERT_TRUE(panel->selectSn("100031"));
    EXPECT_EQ(panel->grid->currentText("kh_name"), "新来客户");
}

TEST_F(DeskWindows, TheCountersCustomerDialogHasNoTypeRegionOrDisabledBox) {
    w->btnSeleKh->click();
    w->RzPanelKh->btnAdd->click();
    auto* add = WindowRegistry::windowAs<PartnerEditor>("TF_Khgl_Add");
    ASSERT_TRUE(add->isVisible());
    EXPECT_FALSE(add->comType->isVisibleTo(add));
    EXPECT_FALSE(add->comZone->isVisibleTo(add));
    EXPECT_FALSE(add->chkForbid->isVisibleTo(add));
    add->tname->setText("新客户");
    add->btnOK->click();
    EXPECT_EQ(rowCount("jxc_khxx", "kh_name='新客户'"), 1);
}

// A desk started before the shop had any staff.
class DeskWithoutStaff : public DeskWindows {
    void prepare() override { execSQL("delete from jxc_user where u_name<>''"); }
};

// 装机顾问 is empty and the sheet cannot be submitted; a salesperson the back office adds meanwhile is
// offered as the list drops down, and chosen there, the sheet submits with them.
TEST_F(DeskWithoutStaff, ASalespersonAddedByTheBackOfficeCanBeChosenAndTheSheetSubmits) {
    ASSERT_EQ(w->comUser->count(), 0);
    pickCustomer();
    w->btn_ZhtjClick();
    EXPECT_EQ(messages->lastText(), "请选择装机顾问！");
    inTheBackOffice(
        {"insert into jxc_user (u_sn,u_name,u_jm,u_tc,u_cgpl,u_xspl,u_cg,u_xs,u_kc) "
         "values ('100003','李娜','ln',0,0,0,1,1,1)"});
    chooseFromList(w->comUser, "李娜");
    EXPECT_EQ(w->comUser->currentCode(), "100003");
    settle(w);
    EXPECT_EQ(value("select dr_staff from jxc_draft where dr_djh=?", {w->gldjh->text()}), "100003");
    settlement()->testSettled = 200;
    w->btn_ZhtjClick();
    EXPECT_EQ(value("select gl_djh||'|'||u_sn||'|'||ls_sfje from jxc_lsxsd"), "XS260520010001|100003|200");
    // The next sheet takes her as its default.
    EXPECT_EQ(w->gldjh->text(), "XS260520010002");
    EXPECT_EQ(w->comUser->currentCode(), "100003");
}

}  // namespace

// The part picker reads its goods a page at a time, opens on its slot's class with an empty search
// whatever the last opening searched, and searches every class.
TEST_F(DeskWindows, ThePartPickerOpensOnItsSlotsClassWithAnEmptySearch) {
    goToCell("1001", "g_name");
    QTest::keyClick(w->cxGrid1View->view(), Qt::Key_Space);
    auto* picker = WindowRegistry::windowAs<PartPicker>("TF_Pjxz");
    ASSERT_TRUE(picker->isVisible());
    ASSERT_TRUE(test::searchesAnswered());
    ASSERT_TRUE(picker->grid->model()->isWindowed());
    EXPECT_EQ(picker->grid->rowCount(), 1);
    picker->tkey->setText("内存");
    ASSERT_TRUE(test::searchesAnswered());
    ASSERT_EQ(picker->grid->rowCount(), 1);
    EXPECT_EQ(picker->grid->currentText("g_sn"), shop.goodsMemory);
    picker->btnSearch->click();
    ASSERT_TRUE(test::searchesAnswered());
    EXPECT_EQ(picker->grid->currentText("g_sn"), shop.goodsMemory);
    picker->close();
    QTest::keyClick(w->cxGrid1View->view(), Qt::Key_Space);
    ASSERT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->tkey->text(), "");
    ASSERT_TRUE(test::searchesAnswered());
    ASSERT_EQ(picker->grid->rowCount(), 1);
    EXPECT_EQ(picker->grid->currentText("g_sn"), shop.goodsCase);
    EXPECT_EQ(picker->grid->footerText("g_sn"), "记录数：1");
    // 查找 with the box empty lists every class's goods.
    picker->btnSearch->click();
    ASSERT_TRUE(test::searchesAnswered());
    EXPECT_EQ(picker->grid->rowCount(), 3);
    // 确定 takes only the part the user sees highlighted: none after a Ctrl+click took the highlight away.
    const QString slot = "select ifnull(g_sn,'')||'/'||ifnull(g_name,'') from jxc_pzzctmp where gc_sn='1001'";
    const QString before = value(slot);
    QTableView* view = picker->grid->view();
    const QPoint first = view->visualRect(picker->grid->model()->index(0, 1)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, first);
    ASSERT_EQ(picker->grid->currentRow(), 0);
    ASSERT_EQ(picker->grid->highlightedRow(), -1);
    picker->btnOk->click();
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(value(slot), before);
    picker->close();
}

#include "common/Drafts.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/DocKinds.h"
#include "datalayer/ExcelWriter.h"
#include "datalayer/LoginState.h"
#include "masterdata/MasterDataWindows.h"
#include "stock/LossOverflowWindow.h"
#include "stock/StockDocumentQuery.h"
#include "stock/StockLines.h"
#include "stock/StockWindows.h"
#include "stock/TransferImportDialog.h"
#include "stock/TransferWindow.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QUuid>

using namespace jxc;

namespace {

using test::kMemory;
using test::kMouse;

class StockDocumentWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        registerMasterDataWindows();
        registerStockWindows();
        QDir().mkpath(home() + "/report");
        for (const char* name : {"kcdbd", "bsby"})
            QFile::copy(QCoreApplication::applicationDirPath() + "/report/" + name + ".html",
                        home() + "/report/" + name + ".html");
        test::buildSampleShop();
        test::putStock(kMemory, "100001", 10, 140);
        test::putStock(kMouse, "100001", 5, 30);
    }
    template <class T>
    T* dialog(const char* name) {
        if (Db::readsAsidePending() > 0) test::searchesAnswered();  // a picker's lists are read aside
        return WindowRegistry::windowAs<T>(name);
    }
    // Picks `goods` in the open picker with quantity `qty` and confirms the picker.
    void pick(GoodsPicker* picker, const char* lineDialog, const QString& goods, int qty, const QString& note = {}) {
        Grid* list = picker->cxGridGoods;
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->text(r, "g_sn") == goods) list->setCurrentRow(r);
        picker->btnSeleClick();
        auto* sele = dialog<StockLineDialog>(lineDialog);
        ASSERT_NE(sele, nullptr);
        sele->tsl->setValue(qty);
        sele->txlh->setPlainText("SN-" + goods);
        if (sele->tnote) sele->tnote->setText(note);
        sele->btnOKClick();
        picker->loadChosen();
    }
    QString value(const QString& sql, const SqlParams& p = {}) { return getFieldValue(sql, p); }
    void shot(QWidget* w, const QString& name) { test::saveScreenshot(w, name); }
    // A program of `who` that ended while it entered the document `number` (its kind by its prefix)
    // with lines of memory and mouse (quantities 1 and 2).
    void leaveDocument(const QString& number, const QString& who = "admin") {
        const QString prefix = number.left(2);
        test::leaveDraft(*docKindByPrefix(prefix), number, who);
        for (const auto& [goods, qty] : {std::pair{kMemory, 1}, std::pair{kMouse, 2}}) {
            if (prefix == "DB")
                execSQL("insert into jxc_dbsp (gl_djh,g_sn,db_sl,a_name) values (?,?,?,?)", {number, goods, qty, who});
            else
                execSQL(QString("insert into %1 (gl_djh,g_sn,%2_sl,%2_dj,%2_zje,%2_note,a_name) values "
                                "(?,?,?,30,?,'',?)")
                            .arg(prefix == "BS" ? "jxc_bssp" : "jxc_bysp", prefix.toLower()),
                        {number, goods, qty, 30 * qty, who});
        }
    }
    static QString leftQuestion(const QString& number, int lines = 2) {
        return test::leftDocumentQuestion(number, lines);
    }
};

// A quantity of 0 typed into a stock document's line dialog is refused in that document's own
// words; the dialog stays open and nothing is picked.
TEST_F(StockDocumentWindowTest, AZeroQuantityIsRefusedInEachDocumentsOwnWords) {
    struct Case {
        const char* window;
        const char* picker;
        const char* lineDialog;
        const char* message;
    } cases[] = {{"TF_Kcdb", "TF_Kcdb_Add", "TF_Kcdb_Sele", "数量必须大于0，重新输入！"},
                 {"TF_Bsby", "TF_Bsby_Add", "TF_Bsby_Sele", "数量不能为0，重新输入！"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        auto* w = test::openWindow<StockDocumentWindow>(c.window);
        ASSERT_NE(w, nullptr);
        w->btnAddOldClick();
        auto* picker = dialog<StockGoodsPicker>(c.picker);
        ASSERT_NE(picker, nullptr);
        Grid* list = picker->cxGridGoods;
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->text(r, "g_sn") == kMouse) list->setCurrentRow(r);
        picker->btnSeleClick();
        auto* sele = dialog<StockLineDialog>(c.lineDialog);
        ASSERT_NE(sele, nullptr);
        sele->tsl->setFocus();
        sele->tsl->selectAll();
        QTest::keyClicks(sele->tsl, "0");
        EXPECT_EQ(sele->tsl->value(), 0);
        messages->clear();
        QTest::keyClick(sele, Qt::Key_F5);
        EXPECT_EQ(messages->lastText(), c.message);
        EXPECT_TRUE(sele->isVisible());
        EXPECT_EQ(rowCount("jxc_tempspxf"), 0);
        sele->close();
        picker->close();
        w->close();
    }
}

TEST_F(StockDocumentWindowTest, TransferEnteredSavedAndFoundInTheQuery) {
    auto* w = test::openWindow<TransferWindow>("TF_Kcdb");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->gldjh->text().startsWith("DB260520"));
    EXPECT_EQ(w->comCk->currentText(), "主仓库");
    EXPECT_EQ(w->comCk2->currentText(), "配件仓库");
    EXPECT_EQ(w->comUser->currentText(), "张三");
    EXPECT_FALSE(w->btnModi->isVisibleTo(w));

    w->btnAddOldClick();
    auto* picker = dialog<TransferGoodsPicker>("TF_Kcdb_Add");
    ASSERT_NE(picker, nullptr);
    // Only the goods the out warehouse holds a row of.
    EXPECT_EQ(picker->cxGridGoods->rowCount(), 2);
    pick(picker, "TF_Kcdb_Sele", kMemory, 3);
    pick(picker, "TF_Kcdb_Sele", kMouse, 2);
    EXPECT_EQ(picker->cxGridChosen->rowCount(), 2);
    shot(picker, "kcdb_add");
    messages->cancel();
    picker->close();
    EXPECT_EQ(messages->lastText(), "所选商品还未保存，是否保存？");
    EXPECT_TRUE(picker->isVisible());
    EXPECT_TRUE(picker->btnOKClick());
    w->refreshLines();
    ASSERT_EQ(w->cxGrid->rowCount(), 2);
    EXPECT_TRUE(w->btnModi->isVisibleTo(w));
    EXPECT_FALSE(w->comCk->isEnabled());
    EXPECT_EQ(rowCount("jxc_tempspxf"), 0);

    // The line editor changes the document's line.
    w->cxGrid->setCurrentRow(1);
    w->btnModiClick();
    auto* modi = dialog<StockTransferLineEditor>("TF_Kcdb_Modi");
    EXPECT_EQ(modi->tsl->value(), 2);
    EXPECT_EQ(modi->gkc->text(), "5");
    modi->tsl->setValue(4);
    modi->btnOKClick();
    w->refreshLines();
    EXPECT_EQ(value("select db_sl from jxc_dbsp where g_sn=?", {kMouse}), "4");

    // A date change moves the lines to that day's number.
    w->dateCg->setDate(QDate(2026, 5, 18));
    EXPECT_TRUE(w->number().startsWith("DB260518"));
    EXPECT_EQ(w->cxGrid->rowCount(), 2);
    shot(w, "kcdb");

    // Same warehouses: saving and previewing are refused.
    w->comCk2->setCurrentIndex(0);
    EXPECT_FALSE(w->save());
    EXPECT_EQ(messages->lastText(), "调出仓库与调入仓库不能相同！");
    EXPECT_FALSE(w->previewDj());
    w->comCk2->setCurrentIndex(1);

    Report::shownLog().clear();
    EXPECT_TRUE(w->previewDj());
    ASSERT_EQ(Report::shownLog().size(), 1);
    EXPECT_EQ(Report::shownLog().first().variables.value("ckIn"), "配件仓库");
    EXPECT_TRUE(Report::shownLog().first().text.contains("金士顿内存"));

    const QString posted = w->number();
    messages->yes();
    EXPECT_TRUE(w->save());
    EXPECT_TRUE(messages->contains("单据保存后不能再修改，是否确认保存！"));
    EXPECT_EQ(value("select ck_out||'>'||ck_in||' '||db_dbrq from jxc_kcdbd where gl_djh=?", {posted}),
              "100001>100002 2026-05-18");
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn='100002'", {kMemory}), "3");
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn='100001'", {kMouse}), "1");
    EXPECT_NE(w->number(), posted);
    EXPECT_EQ(w->cxGrid->rowCount(), 0);

    // The query tab lists it in its three views.
    w->cxPage->setCurrentIndex(1);
    StockDocumentQuery* q = w->cxTab2;
    ASSERT_EQ(q->gridDjb->rowCount(), 1);
    EXPECT_EQ(q->gridDjb->text(0, "dcck"), "主仓库");
    EXPECT_EQ(q->gridDjbLines->rowCount(), 2);
    q->rHzb->setChecked(true);
    EXPECT_EQ(q->gridHzb->rowCount(), 2);
    EXPECT_EQ(q->gridHzbLines->rowCount(), 1);
    q->rMxb->setChecked(true);
    EXPECT_EQ(q->gridMxb->rowCount(), 2);
    shot(w, "kcdb_query");
    q->rDjb->setChecked(true);
    Report::shownLog().clear();
    EXPECT_TRUE(q->preview());
    ASSERT_EQ(Report::shownLog().size(), 1);
    EXPECT_EQ(Report::shownLog().first().variables.value("ckOut"), "主仓库");
    // Advanced search on another out warehouse lists nothing; a range ending before it neither.
    q->advanced();
    EXPECT_EQ(q->gridDjb->rowCount(), 1);  // 所有仓库, 所有经办人
    auto* cx = dialog<TransferSearchDialog>("TF_Kcdb_Cx");
    cx->comCk->setCurrentIndex(2);
    q->applyAdvanced();
    EXPECT_EQ(q->gridDjb->rowCount(), 0);
    EXPECT_FALSE(q->preview());
}

TEST_F(StockDocumentWindowTest, HiddenImportAddsTheImportableRowsToTheTransfer) {
    auto* w = test::openWindow<TransferWindow>("TF_Kcdb");
    EXPECT_FALSE(w->btnInOut->isVisibleTo(w));
    const QString path = home() + "/库存调拨单.xlsx";
    {
        ExcelWriter x(path);
        x.addSheet("库存调拨单");
        const QList<QStringList> rows{{"商品编号", "商品名称", "单位", "规格型号", "颜色", "数量"},
                                      {kMemory, "金士顿内存", "条", "", "", "2"},
                                      {kMouse, "鼠标", "只", "", "", "1"},
                                      {"99999999", "不存在", "只", "", "", "1"}};
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) x.writeText(r, c, rows[r][c]);
        ASSERT_TRUE(x.close());
    }
    w->importFromExcel();
    auto* d = dialog<TransferImportDialog>("TF_Kcdb_Import");
    ASSERT_TRUE(d->openWorkbook(path));
    d->btnNextClick();
    EXPECT_EQ(d->checkGrid->rowCount(), 3);
    EXPECT_TRUE(d->btnImportClick());
    EXPECT_EQ(messages->lastText(), "导入完毕\n\n共3条记录\n\n成功导入2条\n\n失败1条");
    EXPECT_EQ(w->cxGrid->rowCount(), 2);
}

TEST_F(StockDocumentWindowTest, ClosingATransferWithLinesAsksAndNoDeletesThem) {
    auto* w = test::openWindow<TransferWindow>("TF_Kcdb");
    execSQL("insert into jxc_dbsp (gl_djh,g_sn,db_sl,a_name) values (?,?,1,'admin')", {w->number(), kMemory});
    w->refreshLines();
    messages->cancel();
    w->close();
    EXPECT_TRUE(w->isVisible());
    messages->no();
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(rowCount("jxc_dbsp"), 0);
}

TEST_F(StockDocumentWindowTest, LossConfirmedPostedAndAnOverflowStartsItsOwnSeries) {
    auto* w = test::openWindow<LossOverflowWindow>("TF_Bsby");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->gldjh->text().startsWith("BS260520"));
    EXPECT_EQ(w->LabelRq->text(), "报损日期：");

    w->btnAddOldClick();
    auto* picker = dialog<LossOverflowGoodsPicker>("TF_Bsby_Add");
    EXPECT_EQ(picker->windowTitle(), "增加商品(商品报损)");
    pick(picker, "TF_Bsby_Sele", kMouse, 3, "压坏");
    EXPECT_TRUE(picker->btnOKClick());
    w->refreshLines();
    ASSERT_EQ(w->cxGrid->rowCount(), 1);
    EXPECT_FALSE(w->comDjlx->isEnabled());
    EXPECT_EQ(value("select bs_dj||' '||bs_zje||' '||bs_note from jxc_bssp"), "30 90 压坏");

    // Editing the line's quantity revalues it at its price.
    w->cxGrid->setCurrentRow(0);
    w->btnModiClick();
    auto* modi = dialog<LossOverflowLineEditor>("TF_Bsby_Modi");
    EXPECT_EQ(modi->tnote->text(), "压坏");
    modi->tsl->setValue(4);
    modi->btnOKClick();
    w->refreshLines();
    EXPECT_EQ(value("select bs_sl||' '||bs_zje from jxc_bssp"), "4 120");
    shot(w, "bsby");

    const QString posted = w->number();
    w->tnote->setText("月底盘点");
    messages->yes();
    EXPECT_TRUE(w->save());
    auto* confirm = dialog<LossOverflowConfirmDialog>("TF_Bsby_Confirm");
    EXPECT_EQ(confirm->zje->text(), "120");
    EXPECT_EQ(confirm->cxGrid->text(0, "tmp_kc"), "1");
    shot(confirm, "bsby_confirm");
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn='100001'", {kMouse}), "1");
    EXPECT_EQ(value("select fy_je||' '||fy_lx from jxc_yyfy"), "-120 商品报损支出");
    EXPECT_EQ(value("select bs_note from jxc_bsd where gl_djh=?", {posted}), "月底盘点");
    EXPECT_TRUE(w->number().startsWith("BS260520"));
    EXPECT_NE(w->number(), posted);

    // Overflow: its own labels and number series.
    w->comDjlx->setCurrentIndex(1);
    EXPECT_TRUE(w->number().startsWith("BY260520"));
    EXPECT_EQ(w->LabelTitle->text(), "商品报溢");
    w->btnAddOldClick();
    picker = dialog<LossOverflowGoodsPicker>("TF_Bsby_Add");
    EXPECT_EQ(picker->windowTitle(), "增加商品(商品报溢)");
    pick(picker, "TF_Bsby_Sele", kMemory, 2);
    picker->btnOKClick();
    w->refreshLines();
    messages->yes();
    EXPECT_TRUE(w->save());
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn='100001'", {kMemory}), "12");
    EXPECT_EQ(value("select fy_je from jxc_yyfy where fy_lx='商品报溢收入'"), "300");

    // The query tab: losses by default, overflows by kind.
    w->cxPage->setCurrentIndex(1);
    StockDocumentQuery* q = w->cxTab2;
    ASSERT_EQ(q->gridDjb->rowCount(), 1);
    EXPECT_EQ(q->gridDjbLines->text(0, "zje"), "120");
    q->comType->setCurrentIndex(1);
    ASSERT_EQ(q->gridDjb->rowCount(), 1);
    EXPECT_EQ(q->gridDjbLines->text(0, "sl"), "2");
    Report::shownLog().clear();
    EXPECT_TRUE(q->preview());
    ASSERT_EQ(Report::shownLog().size(), 1);
    EXPECT_EQ(Report::shownLog().first().variables.value("title"), "商品报溢单");
}

TEST_F(StockDocumentWindowTest, ALossTheWarehouseCannotCoverIsRefusedAndKeepsItsLines) {
    login().cs_kc = "0";
    auto* w = test::openWindow<LossOverflowWindow>("TF_Bsby");
    execSQL("insert into jxc_bssp (gl_djh,g_sn,bs_sl,bs_dj,bs_zje,a_name) values (?,?,9,30,270,'admin')",
            {w->number(), kMouse});
    w->refreshLines();
    messages->yes();
    EXPECT_FALSE(w->save());
    EXPECT_EQ(messages->lastText(), "商品罗技鼠标的报损数量大于仓库的库存数量，不能保存！");
    EXPECT_EQ(w->lineCount(), 1);
    EXPECT_EQ(rowCount("jxc_bsd"), 0);
}

TEST_F(StockDocumentWindowTest, StocktakingLossesAreListedOnlyWhenAskedFor) {
    execSQL(
        "insert into jxc_bsd (gl_djh,ck_sn,bs_bsrq,u_sn,bs_note,a_name) values "
        "('BS260520010001','100001','2026-05-20','100002','盘点库存报损','admin'),"
        "('BS260520010002','100001','2026-05-20','100002','','admin'),"
        "('BS260520010003','100001','2026-05-20','100002',null,'admin')");
    auto* w = test::openWindow<LossOverflowWindow>("TF_Bsby");
    w->cxPage->setCurrentIndex(1);
    EXPECT_EQ(w->cxTab2->gridDjb->rowCount(), 2);
    w->cxTab2->advanced();
    dialog<LossOverflowSearchDialog>("TF_Bsby_Cx")->chkPd->setChecked(true);
    w->cxTab2->applyAdvanced();
    ASSERT_EQ(w->cxTab2->gridDjb->rowCount(), 1);
    EXPECT_EQ(w->cxTab2->gridDjb->text(0, "gl_djh"), "BS260520010001");
}

// A transfer, a loss and an overflow left open by a program that ended: offered back to their
// operator as the window opens on their kind (the overflow as the window switches to 商品报溢), 否
// keeping them for the next time and 是 restoring both lines with their number and day; another
// operator is not asked and enters a document of a number of their own.
TEST_F(StockDocumentWindowTest, ADocumentLeftByAProgramThatEndedIsOfferedBackToItsOperatorOnly) {
    struct Case {
        const char* window;
        const char* number;
        const char* lineTable;
    };
    const Case cases[] = {{"TF_Kcdb", "DB260519010004", "jxc_dbsp"},
                          {"TF_Bsby", "BS260519010004", "jxc_bssp"},
                          {"TF_Bsby", "BY260519010004", "jxc_bysp"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const QString number = c.number;
        // The window as the user brings it to the document's kind.
        const auto open = [&c, &number] {
            auto* w = test::openWindow<StockDocumentWindow>(c.window);
            if (auto* loss = qobject_cast<LossOverflowWindow*>(w); loss && number.startsWith("BY"))
                loss->comDjlx->setCurrentIndex(1);
            return w;
        };
        const DocKind& kind = *docKindOfNumber(number);
        leaveDocument(number);
        const QString question = leftQuestion(number);
        const QString lines = QString("gl_djh='%1' and a_name='admin'").arg(number);

        login().operatorName = "李四";
        messages->clear();
        auto* w = test::openWindow<StockDocumentWindow>(c.window);
        EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join('|').toStdString();
        EXPECT_FALSE(w->number().isEmpty());
        EXPECT_NE(w->number(), number);
        EXPECT_EQ(w->lineCount(), 0);
        if (auto* loss = qobject_cast<LossOverflowWindow*>(w)) {
            loss->comDjlx->setCurrentIndex(1);
            EXPECT_TRUE(messages->messages().isEmpty());
            EXPECT_NE(w->number(), number);
        }
        w->close();
        login().operatorName = "admin";

        // 否 keeps it for the next opening: a new document under another number.
        messages->no();
        w = open();
        EXPECT_EQ(messages->texts(), QStringList{question});
        EXPECT_NE(w->number(), number);
        EXPECT_EQ(w->lineCount(), 0);
        EXPECT_EQ(rowCount(c.lineTable, lines), 2);
        w->close();

        // 是 restores it: its number, its day, both lines; it kept no header (an older version's
        // draft), so the header shows the defaults.
        messages->clear();
        messages->yes();
        w = open();
        EXPECT_EQ(messages->texts(), QStringList{question});
        EXPECT_EQ(w->number(), number);
        EXPECT_EQ(w->dateCg->date(), QDate(2026, 5, 19));
        EXPECT_EQ(w->cxGrid->rowCount(), 2);
        EXPECT_EQ(w->comCk->currentText(), "主仓库");
        EXPECT_EQ(w->comUser->currentText(), "张三");
        if (auto* loss = qobject_cast<LossOverflowWindow*>(w)) {
            const bool overflow = number.startsWith("BY");
            EXPECT_EQ(loss->comDjlx->currentIndex(), overflow ? 1 : 0);
            EXPECT_EQ(loss->LabelTitle->text(), overflow ? "商品报溢" : "商品报损");
            EXPECT_FALSE(loss->comDjlx->isEnabled());
        }
        EXPECT_TRUE(DocumentDraft::leftBehind(kind, "admin").isEmpty());
        // It is the window's document now: closing with 否 deletes it.
        messages->no();
        w->close();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(rowCount(c.lineTable, lines), 0);
        EXPECT_EQ(rowCount("jxc_draft", "a_name='admin'"), 0);
    }
}

// A loss and an overflow left: the window opens on a loss and asks about the loss; the overflow is
// asked about whenever the user switches to 商品报溢 with an empty document, so that 否 (Enter) at one
// switch never hides it for the rest of the opening. 是 brings it back whole: its lines and the header
// it kept (warehouse, staff, note) over what the loss showed, and 保存 posts that header.
TEST_F(StockDocumentWindowTest, AnOverflowLeftIsOfferedAtEverySwitchToOverflow) {
    execSQL(
        "insert into jxc_user (u_sn,u_name,u_jm,u_tc,u_cgpl,u_xspl,u_cg,u_xs,u_kc) "
        "values ('100003','李娜','ln',0,0,0,0,0,1)");
    leaveDocument("BS260519010004");
    leaveDocument("BY260519010005");
    DraftHeader kept;
    kept.warehouseSn = "100002";
    kept.staffSn = "100003";
    kept.note = "漏记的到货";
    test::keepLeftHeader(*docKindByPrefix("BY"), "BY260519010005", kept);
    messages->no();
    auto* w = test::openWindow<LossOverflowWindow>("TF_Bsby");
    EXPECT_EQ(messages->texts(), QStringList{leftQuestion("BS260519010004")});
    EXPECT_TRUE(w->number().startsWith("BS260520"));
    messages->clear();
    messages->no();
    w->comDjlx->setCurrentIndex(1);
    EXPECT_EQ(messages->texts(), QStringList{leftQuestion("BY260519010005")});
    EXPECT_TRUE(w->number().startsWith("BY260520"));
    EXPECT_EQ(rowCount("jxc_draft", "dr_djh like 'BS260520%'"), 0);  // the empty loss gave its number back
    messages->clear();
    messages->no();
    w->comDjlx->setCurrentIndex(0);
    EXPECT_EQ(messages->texts(), QStringList{leftQuestion("BS260519010004")});
    EXPECT_TRUE(w->number().startsWith("BS260520"));

    // Asked again at the next switch: 是 brings the overflow with its number, day, lines and header,
    // over the note typed on the empty loss.
    w->tnote->setText("报损草稿");
    messages->clear();
    messages->yes();
    w->comDjlx->setCurrentIndex(1);
    EXPECT_EQ(messages->texts(), QStringList{leftQuestion("BY260519010005")});
    EXPECT_EQ(w->number(), "BY260519010005");
    EXPECT_EQ(w->comDjlx->currentIndex(), 1);
    EXPECT_FALSE(w->comDjlx->isEnabled());
    EXPECT_EQ(w->LabelTitle->text(), "商品报溢");
    EXPECT_EQ(w->dateCg->date(), QDate(2026, 5, 19));
    EXPECT_EQ(w->cxGrid->rowCount(), 2);
    EXPECT_EQ(w->comCk->currentCode(), "100002");
    EXPECT_EQ(w->comUser->currentCode(), "100003");
    EXPECT_EQ(w->tnote->text(), "漏记的到货");
    EXPECT_EQ(rowCount("jxc_draft", "dr_djh like 'BY260520%'"), 0);
    // The lines are the overflow's to post, into the warehouse it kept.
    messages->yes();
    EXPECT_TRUE(w->save());
    EXPECT_EQ(value("select ck_sn||' '||u_sn||' '||by_note from jxc_byd where gl_djh='BY260519010005'"),
              "100002 100003 漏记的到货");
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn='100002'", {kMouse}), "2");
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn='100001'", {kMouse}), "5");
    EXPECT_EQ(rowCount("jxc_bssp", "gl_djh='BS260519010004'"), 2);  // the loss is still left
}

}  // namespace

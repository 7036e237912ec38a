#include "common/Drafts.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/DocKinds.h"
#include "datalayer/ExcelReader.h"
#include "datalayer/LoginState.h"
#include "datalayer/TextHelpers.h"
#include "engine/purchasing/PurchaseReturnQueries.h"
#include "engine/purchasing/ReceiptPosting.h"
#include "purchasing/PurchaseDocumentQuery.h"
#include "purchasing/PurchaseReturnGoodsPicker.h"
#include "purchasing/PurchaseReturnLines.h"
#include "purchasing/PurchaseReturnWindow.h"
#include "purchasing/PurchasingWindows.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QUuid>

using namespace jxc;
using jxc::test::saveScreenshot;

namespace {

const QString kReceipt = "CJ260520010001";

class PurchaseReturnWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        registerPurchasingWindows();
        QDir().mkpath(home() + "/report");
        for (const char* t : {"cgth", "cgjh"})
            QFile::copy(QCoreApplication::applicationDirPath() + "/report/" + t + ".html",
                        home() + "/report/" + t + ".html");
        execSQL(
            "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,color_name,g_jj,g_kc,g_pjjj,g_scjj,g_cgpl,"
            "g_xspl,g_jy,ghs_sn) values ('10000001','金士顿内存','JSDNC','条','4G','绿',90,0,0,0,0,0,0,'100001')");
        execSQL(
            "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jj,g_kc,g_pjjj,g_scjj,g_cgpl,g_xspl,g_jy,ghs_sn) "
            "values ('10000002','罗技鼠标','LJSB','只',30,0,0,0,0,0,0,'100001')");
        execSQL(
            "insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lxr,ghs_tele,ghs_address,ghs_lwje,ghs_default,ghs_pl,"
            "ghs_forbid,ghs_lwje2) values ('100002','华强电子','HQDZ','王经理','0755-1234','深圳华强北',0,0,0,0,0)");
        execSQL(
            "insert into jxc_user (u_sn,u_name,u_jm,u_cgpl,u_xspl,u_cg,u_xs,u_kc) "
            "values ('100002','张三','ZS',0,0,1,1,1)");
        execSQL(
            "insert into jxc_user (u_sn,u_name,u_jm,u_cgpl,u_xspl,u_cg,u_xs,u_kc) "
            "values ('100003','李四','LS',0,0,0,1,1)");
        execSQL("update jxc_yhzh set yh_zje=1000 where yh_name='现金'");
    }
    // A posted receipt from 华强电子 by 李四 (not a purchasing staff member): 10 memory at 100 and
    // 4 mice at 12.5, 700 paid.
    void postSampleReceipt() {
        DocumentDraft draft = test::draftNumbered(kReceipt);
        draft.add(QList<DraftLine>{test::draftLine("10000001", 100, 10), test::draftLine("10000002", 12.5, 4)});
        Receipt r;
        r.supplierSn = "100002";
        r.warehouseSn = "100001";
        r.staffSn = "100003";
        r.date = "2026-05-20";
        r.paid = 700;
        r.account = "现金";
        r.remark = "首批";
        postReceipt(draft, r, login());
    }
    PurchaseReturnWindow* open() {
        auto* w = test::openWindow<PurchaseReturnWindow>("TF_Cgth");
        EXPECT_NE(w, nullptr);
        return w;
    }
    template <class T>
    T* dialog(const char* name) {
        if (Db::readsAsidePending() > 0) test::searchesAnswered();  // a picker's lists are read aside
        return WindowRegistry::windowAs<T>(name);
    }
    static void selectRow(Grid* g, const QString& field, const QString& value) {
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->text(r, field) == value) g->setCurrentRow(r);
    }
    // 整单退货, and in the receipt browser 退货 of the sample receipt's mouse line alone.
    void returnMouseLine(PurchaseReturnWindow* w) {
        w->btnZdthClick();
        auto* browser = dialog<PurchaseDocumentQuery>("TF_Cgth_Zdth");
        selectRow(browser->cxGrid3, "g_sn", "10000002");
        browser->btnRThClick();
    }
    void pickSupplier(PurchaseReturnWindow* w, const QString& name) {
        w->showGhsPanel();
        selectRow(w->cxGridGhs, "ghs_name", name);
        w->chooseSupplier();
    }
    // Picks a goods in the return's picker at the price and quantity given.
    void pick(const QString& goods, double price, int qty, const QString& serials = QString()) {
        auto* picker = dialog<PurchaseReturnGoodsPicker>("TF_Cgth_Add");
        selectRow(picker->cxGridGoods, "g_sn", goods);
        picker->btnSeleClick();
        auto* sele = dialog<PurchaseReturnLineDialog>("TF_Cgth_Sele");
        sele->tgpjjj->setValue(price);
        sele->tsl->setValue(qty);
        sele->txlh->setPlainText(serials);
        sele->btnOKClick();
        picker->loadChosen();
    }
    QString value(const QString& sql, const SqlParams& p = {}) { return getFieldValue(sql, p); }
};

}  // namespace

TEST_F(PurchaseReturnWindowTest, AReturnPickedFromTheSuppliersGoodsIsPostedAndTheNextOneStarts) {
    postSampleReceipt();
    execSQL(
        "insert into jxc_thsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name) values ('CT260520010001','10000001',1,1,1,"
        "'admin')");  // a line under a number no document holds: neither listed nor deleted, nor joined
    PurchaseReturnWindow* w = open();
    EXPECT_EQ(w->jsn->text(), "CT260520010002");
    EXPECT_EQ(w->cxGrid->rowCount(), 0);
    EXPECT_EQ(rowCount("jxc_thsp", "gl_djh='CT260520010001'"), 1);
    EXPECT_EQ(w->tghs->text(), "普通供货商");
    EXPECT_EQ(w->comCk->currentText(), "主仓库");
    EXPECT_EQ(w->comUser->currentText(), "张三");  // the first purchasing staff member
    EXPECT_EQ(w->comYhzh->currentText(), "现金");
    EXPECT_EQ(w->yfje->text(), "0.00");
    EXPECT_FALSE(w->btnModi->isVisibleTo(w));

    // Only goods received from the supplier are offered; goods without stock are refused.
    login().cs_ct = "1";
    login().cs_kc = "0";
    pickSupplier(w, "华强电子");
    w->showGhsPanel();
    saveScreenshot(w, "cgth_suppliers");
    w->chooseSupplier();
    w->btnAddOldClick();
    auto* picker = dialog<PurchaseReturnGoodsPicker>("TF_Cgth_Add");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->cxGridGoods->rowCount(), 2);
    execSQL("insert into jxc_goods (g_sn,g_name,g_kc,g_jy) values ('10000003','机箱',0,0)");
    login().cs_ct = "0";
    picker->loadGoods();
    ASSERT_TRUE(test::searchesAnswered());
    EXPECT_EQ(picker->cxGridGoods->rowCount(), 3);
    selectRow(picker->cxGridGoods, "g_sn", "10000003");
    picker->btnSeleClick();
    EXPECT_EQ(messages->lastText(), "库存为零不能退货！");

    pick("10000001", 95, 2, "SN-1");
    pick("10000002", 12.5, 1);
    saveScreenshot(picker, "cgth_add");
    EXPECT_EQ(picker->cxGridChosen->rowCount(), 2);
    picker->btnOKClick();
    w->linesChanged();
    EXPECT_EQ(w->cxGrid->rowCount(), 2);
    EXPECT_EQ(w->yfje->text(), "202.50");
    EXPECT_DOUBLE_EQ(w->tsfje->value(), 202.5);
    EXPECT_FALSE(w->tghs->isEnabled());
    EXPECT_TRUE(w->btnModi->isVisibleTo(w));

    // Deleting the mouse line brings the totals down.
    selectRow(w->cxGrid, "g_sn", "10000002");
    messages->yes();
    w->btnDelClick();
    EXPECT_EQ(w->yfje->text(), "190.00");
    EXPECT_DOUBLE_EQ(w->tsfje->value(), 190);

    // The return's print shows its figures in capitals.
    Report::shownLog().clear();
    EXPECT_TRUE(w->previewDj());
    ASSERT_EQ(Report::shownLog().size(), 1);
    EXPECT_EQ(Report::shownLog().first().name, "cgth");
    EXPECT_EQ(Report::shownLog().first().variables.value("yf"), getDxMoney("190"));
    EXPECT_EQ(Report::shownLog().first().variables.value("ghsLxr"), "王经理");
    EXPECT_TRUE(Report::shownLog().first().text.contains("金士顿内存"));
    saveScreenshot(w, "cgth");

    // Saved, 100 refunded: the next return starts under the next number.
    w->tsfje->setValue(100);
    messages->yes();
    EXPECT_TRUE(w->save());
    EXPECT_EQ(
        value("select th_yfje||'/'||th_sfje||'/'||coalesce(th_jhdh,'') from jxc_thd where gl_djh='CT260520010002'"),
        "-190/-100/");
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn='10000001' and ck_sn='100001'"), "8");
    EXPECT_EQ(value("select g_xlh from jxc_goodslist where gl_flag='ct'"), "SN-1");
    EXPECT_EQ(value("select yh_zje from jxc_yhzh where yh_name='现金'"), "400");  // 1000 - 700 + 100
    EXPECT_EQ(w->jsn->text(), "CT260520010003");
    EXPECT_EQ(w->cxGrid->rowCount(), 0);
    EXPECT_TRUE(w->tghs->isEnabled());
}

TEST_F(PurchaseReturnWindowTest, SavingAsksFirstAndRefusesWhatIsMissing) {
    PurchaseReturnWindow* w = open();
    EXPECT_FALSE(w->save());
    EXPECT_EQ(messages->lastText(), "没有可保存的商品！");
    execSQL("insert into jxc_thsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name) values (?,'10000001',10,1,10,'admin')",
            {w->number()});
    w->linesChanged();
    w->comUser->setCurrentIndex(-1);
    EXPECT_FALSE(w->save());
    EXPECT_EQ(messages->lastText(), "请选择经办人！");
    w->comUser->setCurrentIndex(0);
    messages->no();  // the confirmation
    EXPECT_FALSE(w->save());
    EXPECT_TRUE(messages->lastText().startsWith("单据保存后不能再修改，是否确认保存？"));
    EXPECT_EQ(rowCount("jxc_thd"), 0);

    // Closing with lines: cancel keeps them, no deletes them.
    messages->cancel();
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(rowCount("jxc_thsp"), 1);
    messages->no();
    w->close();
    EXPECT_EQ(rowCount("jxc_thsp"), 0);
}

TEST_F(PurchaseReturnWindowTest, AWholeReceiptTakenOverFromTheBrowserIsReturnedOnce) {
    postSampleReceipt();
    auto* browser = test::openWindow<PurchaseDocumentQuery>("TF_Cgth_Zdth");
    ASSERT_EQ(browser->cxGrid2->rowCount(), 1);
    EXPECT_EQ(browser->cxGrid3->rowCount(), 2);
    saveScreenshot(browser, "cgth_zdth");
    browser->btnZdthClick();

    auto* w = dialog<PurchaseReturnWindow>("TF_Cgth");
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->cxGrid->rowCount(), 2);
    EXPECT_EQ(w->tghs->text(), "华强电子");
    EXPECT_FALSE(w->tghs->isEnabled());
    EXPECT_FALSE(w->comCk->isEnabled());
    EXPECT_EQ(w->comUser->currentText(), "李四");  // every named staff member is offered here
    EXPECT_EQ(w->comYhzh->currentText(), "现金");
    EXPECT_EQ(w->yfje->text(), "1050.00");
    EXPECT_DOUBLE_EQ(w->tsfje->value(), 700);
    EXPECT_EQ(w->sourceReceipt(), kReceipt);

    // The next activation keeps the return taken over.
    w->FormActivate();
    EXPECT_EQ(w->cxGrid->rowCount(), 2);
    messages->yes();
    EXPECT_TRUE(w->save());
    EXPECT_EQ(value("select j_th from jxc_jhd where j_sn=?", {kReceipt}), "1");
    EXPECT_EQ(value("select th_jhdh||'/'||th_yfje||'/'||th_sfje||'/'||u_sn from jxc_thd"),
              kReceipt + "/-1050/-700/100003");
    EXPECT_EQ(value("select ghs_lwje from jxc_ghsxx where ghs_sn='100002'"), "0");
    EXPECT_TRUE(w->sourceReceipt().isEmpty());
    EXPECT_EQ(w->cxGrid->rowCount(), 0);
    w->close();

    // A second whole return of it is refused and writes nothing.
    browser->btnSearch2Click();
    const QStringList before = test::tableContents({"jxc_thsp", "jxc_thd"});
    browser->btnZdthClick();
    EXPECT_EQ(messages->lastText(), "该单据已经进行过整单退货，不能重复退货！");
    EXPECT_EQ(test::tableContents({"jxc_thsp", "jxc_thd"}), before);

    // The query tab shows the return with positive figures; its preview too.
    w = open();
    w->cxPage->setCurrentWidget(w->cxTab2);
    w->btnSearch2Click();
    ASSERT_EQ(w->cxGrid2->rowCount(), 1);
    EXPECT_EQ(w->cxGrid2->text(0, "yfje"), "1050");
    EXPECT_EQ(w->cxGrid2->text(0, "sfje"), "700");
    EXPECT_EQ(w->cxGrid2->text(0, "wfje"), "350");
    EXPECT_EQ(w->cxGrid3->rowCount(), 2);
    w->rMxb->setChecked(true);
    w->btnSearch2Click();
    EXPECT_EQ(w->cxGrid5->rowCount(), 2);
    EXPECT_EQ(w->cxGrid5->sum("zje"), 1050);
    Report::shownLog().clear();
    EXPECT_TRUE(w->btnChaKanClick());
    ASSERT_EQ(Report::shownLog().size(), 1);
    EXPECT_EQ(Report::shownLog().first().variables.value("yf"), getDxMoney("1050"));
    EXPECT_EQ(Report::shownLog().first().variables.value("sf"), getDxMoney("700"));
    EXPECT_EQ(Report::shownLog().first().variables.value("ghsName"), "华强电子");
    saveScreenshot(w, "cgth_query");

    // The advanced search's supplier comes from the supplier list; without a row nothing is taken.
    w->btnSearchClick();
    auto* search = dialog<PurchaseDocumentFilterDialog>("TF_Cgth_Zdth_Search");
    ASSERT_TRUE(search && search->isVisible());
    search->btnGhs->click();
    auto* suppliers = dialog<SupplierChooser>("TF_Cgth_Zdth_Search_GhsSele");
    ASSERT_TRUE(suppliers && suppliers->isVisible());
    suppliers->panel->tkey->setText("没有的供货商");
    suppliers->takeChoice();
    EXPECT_TRUE(suppliers->isVisible());
    suppliers->panel->tkey->clear();
    selectRow(suppliers->panel->grid, "ghs_name", "华强电子");
    suppliers->takeChoice();
    EXPECT_EQ(search->tghs->text(), "华强电子");
    EXPECT_FALSE(suppliers->isVisible());
    saveScreenshot(search, "cgth_search");
    // 查询 confirms and closes; 退出 at the next opening leaves it unconfirmed.
    search->btnOK->click();
    EXPECT_TRUE(search->confirmed());
    EXPECT_FALSE(search->isVisible());
    w->btnSearchClick();
    ASSERT_TRUE(search->isVisible());
    search->btnCancel->click();
    EXPECT_FALSE(search->confirmed());
    EXPECT_FALSE(search->isVisible());
}

TEST_F(PurchaseReturnWindowTest, ASingleLineReturnFromTheBrowserBooksThatLineOnly) {
    postSampleReceipt();
    PurchaseReturnWindow* w = open();  // the return window is open; its 整单退货 opens the browser
    w->btnZdthClick();
    auto* browser = dialog<PurchaseDocumentQuery>("TF_Cgth_Zdth");
    ASSERT_TRUE(browser->isVisible());
    const QString number = w->number();
    selectRow(browser->cxGrid3, "g_sn", "10000002");
    browser->btnRThClick();
    EXPECT_FALSE(browser->isVisible());  // the open return window takes over
    EXPECT_EQ(w->number(), number);
    EXPECT_EQ(w->cxGrid->rowCount(), 1);
    EXPECT_EQ(w->yfje->text(), "50.00");
    EXPECT_DOUBLE_EQ(w->tsfje->value(), 50);

    // 3 of the 4 go back.
    w->cxGrid->setCurrentRow(0);
    w->btnModiClick();
    auto* modi = dialog<PurchaseReturnLineEditDialog>("TF_Cgth_Modi");
    modi->tsl->setValue(3);
    modi->btnOKClick();
    w->linesChanged();
    EXPECT_EQ(w->yfje->text(), "37.50");
    messages->yes();
    EXPECT_TRUE(w->save());
    EXPECT_EQ(value("select th_yfje||'/'||th_sfje from jxc_thd"), "-37.5/-37.5");
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn='10000002'"), "1");
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn='10000001'"), "10");

    // What is left of the line can still go back; more than that is refused.
    returnMouseLine(w);
    EXPECT_EQ(value("select th_sl from jxc_thsp where gl_djh=?", {w->number()}), "1");
    execSQL("update jxc_thsp set th_sl=2,th_zje=25 where gl_djh=?", {w->number()});
    w->linesChanged();
    messages->yes();
    EXPECT_FALSE(w->save());
    EXPECT_EQ(messages->lastText(), "商品“罗技鼠标”最多还能退1，退货数量不能超过进货数量减去已退数量！");
    EXPECT_EQ(rowCount("jxc_thd"), 1);
}

// A return taken from a receipt in a program that died goes on against that receipt when it is
// taken back: its supplier, the receipt's mark and what is left to return of it.
TEST_F(PurchaseReturnWindowTest, AReturnAgainstAReceiptTakenBackAfterACrashIsStillAgainstThatReceipt) {
    postSampleReceipt();
    PurchaseReturnWindow* w = open();
    returnMouseLine(w);
    const QString left = w->number();
    ASSERT_EQ(w->cxGrid->rowCount(), 1);
    // The receipt's supplier is kept with its lines, before any turn of the event loop.
    EXPECT_EQ(value("select dr_partner||'/'||dr_pname||'/'||dr_source from jxc_draft where dr_djh=?", {left}),
              "100002/华强电子/" + kReceipt);
    // The program dies: its session is gone, the window with it.
    test::dieLeavingDrafts();

    messages->clear();
    messages->yes();
    w = open();
    ASSERT_EQ(w->number(), left);
    EXPECT_EQ(w->tghs->text(), "华强电子");
    EXPECT_FALSE(w->tghs->isEnabled());
    // More than is left of the receipt is refused as it was before the crash.
    execSQL("update jxc_thsp set th_sl=5,th_zje=62.5 where gl_djh=?", {left});
    w->linesChanged();
    messages->yes();
    EXPECT_FALSE(w->save());
    EXPECT_EQ(messages->lastText(), "商品“罗技鼠标”最多还能退4，退货数量不能超过进货数量减去已退数量！");
    execSQL("update jxc_thsp set th_sl=1,th_zje=12.5 where gl_djh=?", {left});
    w->linesChanged();
    messages->yes();
    ASSERT_TRUE(w->save()) << messages->texts().join('|').toStdString();
    EXPECT_EQ(value("select th_jhdh||'/'||ghs_sn from jxc_thd where gl_djh=?", {left}), kReceipt + "/100002");
}

// A message the window shows while it takes a return back (here: its receipt was deleted since)
// runs the real box's event loop; what the return kept comes back all the same, in the window and
// in the draft, and the header is kept from the user's changes after it shows.
TEST_F(PurchaseReturnWindowTest, AMessageShownWhileAReturnComesBackLeavesItsKeptHeader) {
    auto settle = [] {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    };
    postSampleReceipt();
    PurchaseReturnWindow* w = open();
    returnMouseLine(w);
    ASSERT_EQ(w->cxGrid->rowCount(), 1);
    w->tnote->setText("包装破损");
    settle();
    const QString left = w->number();
    ASSERT_EQ(value("select dr_pname||'/'||dr_note from jxc_draft where dr_djh=?", {left}), "华强电子/包装破损");
    // The program dies; the receipt is deleted meanwhile.
    test::dieLeavingDrafts();
    execSQL("delete from jxc_jhd where j_sn=?", {kReceipt});

    messages->clear();
    messages->showBoxes();
    messages->yes();
    w = open();
    settle();
    messages->showBoxes(false);
    ASSERT_EQ(w->number(), left);
    EXPECT_TRUE(messages->contains("进货单" + kReceipt + "已不存在，不能退货！")) << messages->texts().join('|').toStdString();
    EXPECT_EQ(w->tghs->text(), "华强电子");
    EXPECT_EQ(w->tnote->text(), "包装破损");
    EXPECT_EQ(value("select dr_pname||'/'||dr_note from jxc_draft where dr_djh=?", {left}), "华强电子/包装破损");
    // What the user changes from now on is kept.
    w->tnote->setText("包装破损，已拍照");
    settle();
    EXPECT_EQ(value("select dr_note from jxc_draft where dr_djh=?", {left}), "包装破损，已拍照");
}

// A program of admin died yesterday with a return of two lines open. It is offered back to admin
// only: 否 keeps it for the next opening, 是 restores both lines with their number and date; its
// supplier was not kept, so the supplier box stays free until one is chosen.
TEST_F(PurchaseReturnWindowTest, AReturnLeftByAProgramThatEndedIsOfferedBackToItsOperatorAndNoAnswerLosesIt) {
    postSampleReceipt();
    const QString left = "CT260519010004";
    test::leaveDraft(*docKindByPrefix("CT"), left);
    execSQL(
        "insert into jxc_thsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name,g_xlh) values "
        "(?,'10000001',95,2,190,'admin','SN-7'),(?,'10000002',12.5,1,12.5,'admin',null)",
        {left, left});
    const QString question =
        test::leftDocumentQuestion("CT260519010004", 2);

    // Another operator is not asked: a new return under a new number.
    login().operatorName = "李四";
    PurchaseReturnWindow* w = open();
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join('|').toStdString();
    EXPECT_EQ(w->number(), "CT260520010001");
    EXPECT_EQ(w->cxGrid->rowCount(), 0);
    w->close();
    login().operatorName = "admin";

    // 否 keeps it for the next opening; the window starts a new return.
    messages->no();
    w = open();
    EXPECT_TRUE(messages->contains(question)) << messages->texts().join('|').toStdString();
    EXPECT_EQ(w->number(), "CT260520010001");
    EXPECT_EQ(w->cxGrid->rowCount(), 0);
    EXPECT_EQ(rowCount("jxc_thsp", "gl_djh=? and a_name='admin'", {left}), 2);
    w->close();

    // Asked again at the next opening: 是 restores both lines, the number and its day.
    messages->clear();
    messages->yes();
    w = open();
    EXPECT_TRUE(messages->contains(question));
    EXPECT_EQ(w->number(), left);
    EXPECT_EQ(w->jsn->text(), left);
    EXPECT_EQ(w->dateCg->date(), QDate(2026, 5, 19));
    ASSERT_EQ(w->cxGrid->rowCount(), 2);
    EXPECT_EQ(w->yfje->text(), "202.50");
    EXPECT_TRUE(DocumentDraft::leftBehind(*docKindByPrefix("CT"), "admin").isEmpty());
    saveScreenshot(w, "cgth_restored");

    // The supplier is chosen again; from then on the return keeps it.
    EXPECT_TRUE(w->tghs->isEnabled());
    pickSupplier(w, "华强电子");
    EXPECT_FALSE(w->tghs->isEnabled());
    w->tsfje->setValue(0);
    messages->yes();
    ASSERT_TRUE(w->save()) << messages->texts().join('|').toStdString();
    EXPECT_EQ(value("select ghs_sn||'/'||th_thrq||'/'||th_yfje from jxc_thd where gl_djh=?", {left}),
              "100002/2026-05-19/-202.5");
    EXPECT_EQ(value("select group_concat(g_sn||':'||gl_sl||':'||coalesce(g_xlh,''),' ') from jxc_goodslist where "
                    "gl_flag='ct'"),
              "10000001:-2:SN-7 10000002:-1:");
    EXPECT_EQ(rowCount("jxc_draft", "dr_djh=?", {left}), 0);
}

// The 明细表 is paged by ledger row id: it opens on the narrow index and reads the rest a page at a
// time, yet shows, sums, exports and prints exactly what the whole-row statement gives.
TEST_F(PurchaseReturnWindowTest, TheLedgerRowsViewIsPagedAndShowsWhatTheWholeRowsStatementGives) {
    execSQL("insert into jxc_ckxx (ck_sn,ck_name,ck_pos) values ('100009','配件仓库',0)");
    // Three receipts of 60 lines (more than a page of rows): 华强电子 twice, one into the parts
    // warehouse, and the ordinary supplier.
    struct Sample {
        const char* number;
        const char* supplier;
        const char* warehouse;
        const char* date;
    };
    const Sample samples[] = {{"CJ260515010001", "100002", "100001", "2026-05-15"},
                              {"CJ260516010001", "100001", "100001", "2026-05-16"},
                              {"CJ260518010001", "100002", "100009", "2026-05-18"}};
    for (int s = 0; s < 3; ++s) {
        DocumentDraft draft = test::draftNumbered(samples[s].number);
        QList<DraftLine> lines;
        for (int i = 0; i < 60; ++i)
            lines << test::draftLine(i % 2 ? "10000002" : "10000001", 30 + (i * 7 + s) % 50 + 0.25, 1 + i % 3);
        draft.add(lines);
        Receipt r;
        r.supplierSn = samples[s].supplier;
        r.warehouseSn = samples[s].warehouse;
        r.staffSn = "100002";
        r.date = samples[s].date;
        r.account = "现金";
        postReceipt(draft, r, login());
    }

    auto* q = test::openWindow<PurchaseDocumentQuery>("TF_Cgth_Zdth");
    ASSERT_NE(q, nullptr);
    Grid* g = q->cxGrid5;
    Grid whole;  // the same columns filled with every field of every row
    whole.setColumns(g->model()->columns());
    q->rMxb->setChecked(true);
    const QList<QAction*> exports = q->btn_Export->menu()->actions();
    const QList<QAction*> prints = q->btn_Prin->menu()->actions();
    ASSERT_EQ(exports.size(), 2);
    ASSERT_GE(prints.size(), 1);

    struct Case {
        const char* key;
        const char* warehouse;
        QDate from;
        int rows;
    };
    const Case cases[] = {
        {"", "", QDate(2026, 4, 1), 180},
        {"华强", "", QDate(2026, 4, 1), 120},         // the supplier's name
        {"cj260516", "", QDate(2026, 4, 1), 60},      // the number, case not mattering
        {"", "100009", QDate(2026, 4, 1), 60},        // one warehouse (the detailed search)
        {"", "", QDate(2026, 5, 16), 120},            // a shorter period
        {"没有的供货商", "", QDate(2026, 4, 1), 0},
    };
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("key '%1' warehouse '%2' from %3")
                         .arg(c.key, c.warehouse, c.from.toString(Qt::ISODate))
                         .toStdString());
        q->tchkKey->setText(c.key);
        q->warehouseFilter = c.warehouse;
        q->tdate1->setDate(c.from);
        q->btnSearch2Click();
        ASSERT_EQ(q->panels->currentWidget(), g);
        ASSERT_TRUE(g->model()->isPaged());
        // Opening read the key and the footer's fields only.
        EXPECT_EQ(g->model()->fieldNames(), (QStringList{"id", "gl_sl", "gl_zje"}));

        const Rows rows =
            receiptLedgerFound({q->tdate1->date(), q->tdate2->date(), QString(c.key), QString(c.warehouse), {}});
        whole.setRows(rows);
        ASSERT_EQ(rows.count(), c.rows);
        ASSERT_EQ(g->rowCount(), c.rows);
        for (int col = 0; col < g->model()->columnCount(); ++col) {
            const QString field = g->model()->columns()[col].field;
            EXPECT_EQ(g->footerText(field), whole.footerText(field)) << field.toStdString();
        }
        EXPECT_EQ(g->footerText("gl_kdrq"), QString("记录数：%1").arg(c.rows));
        for (int r = 0; r < rows.count(); ++r)
            for (const QString& field : rows.columns())
                ASSERT_EQ(g->text(r, field), rows.text(r, field)) << "row " << r << " " << field.toStdString();

        // Both export entries export this list; the file is the whole list's.
        const QString wholePath = home() + QString("/whole%1.xlsx").arg(file);
        ASSERT_TRUE(whole.exportToExcel(wholePath));
        ExcelReader all;
        ASSERT_TRUE(all.open(wholePath));
        EXPECT_EQ(all.rowCount(0), c.rows + 2);  // captions and footer
        for (QAction* a : exports) {
            const QString pagedPath = home() + QString("/paged%1.xlsx").arg(file++);
            dialogs->answer(pagedPath);
            a->trigger();
            ExcelReader paged;
            ASSERT_TRUE(paged.open(pagedPath));
            EXPECT_EQ(paged.rows(0), all.rows(0));
        }
        const QString title = QStringLiteral("商品采购明细表  查询日期：%1 至 %2")
                                  .arg(q->tdate1->date().toString("yyyy-MM-dd"), q->tdate2->date().toString("yyyy-MM-dd"));
        EXPECT_EQ(g->listHtml(title), whole.listHtml(title));
        prints[0]->trigger();
        EXPECT_TRUE(messages->texts().isEmpty()) << messages->lastText().toStdString();
    }
    test::saveScreenshot(q, "cgth_zdth_ledger_paged");

    // A row on the second page opens its own receipt.
    q->tchkKey->clear();
    q->warehouseFilter.clear();
    q->tdate1->setDate(QDate(2026, 4, 1));
    q->btnSearch2Click();
    const int row = 150;
    g->setCurrentRow(row);
    EXPECT_EQ(q->currentReceipt(), "CJ260518010001");
    Report::shownLog().clear();
    ASSERT_TRUE(q->showReceipt(false));
    ASSERT_EQ(Report::shownLog().size(), 1);
    const auto& shown = Report::shownLog().last().variables;
    EXPECT_EQ(shown.value("jhDate"), "2026-05-18");
    EXPECT_EQ(shown.value("ckName"), "配件仓库");
    EXPECT_EQ(shown.value("ghsName"), "华强电子");
}

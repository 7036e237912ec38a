#include "common/ChildPrograms.h"
#include "common/DbKit.h"
#include "common/Drafts.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/DocKinds.h"
#include "datalayer/LoginState.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/sales/SalePosting.h"
#include "engine/sales/SaleQueries.h"
#include "masterdata/MasterDataWindows.h"
#include "sales/CustomerMenu.h"
#include "sales/SaleCustomerDialog.h"
#include "sales/SaleDifferenceDialog.h"
#include "sales/SaleGoodsPicker.h"
#include "sales/SaleLineDialog.h"
#include "sales/SaleWindow.h"
#include "sales/SalesQueryWindow.h"
#include "sales/SalesWindows.h"
#include "shell/Skin.h"
#include "ui/CodeCombo.h"
#include "ui/DocumentSaveDialog.h"
#include "ui/Grid.h"
#include "ui/Openers.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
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
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QUuid>

using namespace jxc;

namespace {

// Another desk saves a sale under `number` when `prompt` is shown.
class TakeNumberOnShow : public QObject {
public:
    TakeNumberOnShow(QWidget* prompt, const QString& number) : prompt_(prompt), number_(number) {
        prompt->installEventFilter(this);
    }
    ~TakeNumberOnShow() override { prompt_->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == prompt_ && e->type() == QEvent::Show)
            execSQL(
                "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,ls_qk) "
                "values (?,'100001','100001','2026-05-20',1,1,0)",
                {number_});
        return false;
    }

private:
    QWidget* prompt_;
    QString number_;
};

class SaleWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        registerMasterDataWindows();
        registerSalesWindows();
        QDir().mkpath(home() + "/report");
        QFile::copy(QCoreApplication::applicationDirPath() + "/report/spxs.html", home() + "/report/spxs.html");
        shop = test::buildSampleShop();
        // 10 memory modules in the main warehouse at a cost of 150; no mouse in stock anywhere.
        execSQL("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values ('10000001','100001',10,150,0)");
        execSQL("update jxc_goods set g_kc=10 where g_sn='10000001'");
        login().cs_kc = "1";
        login().cs_cbjs = "0";
        login().cs_xsdj = "0";
        login().cs_xgdj = "1";
        login().cs_djzddy = "0";
        w = test::openWindow<SaleWindow>("TF_Spxs");
        ASSERT_NE(w, nullptr);
    }
    template <class T>
    T* dialog(const char* name) {
        if (Db::readsAsidePending() > 0) test::searchesAnswered();  // a picker's lists are read aside
        return WindowRegistry::windowAs<T>(name);
    }
    void scan(const QString& code) {
        w->tSptm->setText(code);
        w->tSptmEnter();
    }
    void pickCustomer(const QString& name) {
        w->showKhPanel();
        for (int r = 0; r < w->gridKh->rowCount(); ++r)
            if (w->gridKh->text(r, "kh_name") == name) w->gridKh->setCurrentRow(r);
        w->chooseCustomer();
    }
    static void selectGoods(Grid* g, const QString& sn) {
        if (Db::readsAsidePending() > 0) test::searchesAnswered();  // a picker's list is read aside
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->text(r, "g_sn") == sn) g->setCurrentRow(r);
    }
    // Answers of the save prompt (audited or pending), the difference dialog and the confirmation.
    void answerSave(bool audited, const char* difference = nullptr) {
        auto* save = dialog<DocumentSaveDialog>("TF_Spxs_Save");
        save->rChk->setChecked(audited);
        save->rNoChk->setChecked(!audited);
        if (difference) chooseDifference(difference);
        messages->yes();
    }
    void chooseDifference(const char* mode) {
        auto* cecl = dialog<SaleDifferenceDialog>("TF_Spxs_Save_Cecl");
        const QString m = QLatin1String(mode);
        for (QRadioButton* r : {cecl->rYh, cecl->rYfk, cecl->rQk}) {
            r->setAutoExclusive(false);
            r->setChecked(false);
            r->setAutoExclusive(true);
        }
        if (m == "yh") cecl->rYh->setChecked(true);
        if (m == "yfk") cecl->rYfk->setChecked(true);
        if (m == "qk") cecl->rQk->setChecked(true);  // "" leaves nothing chosen: a cancel
    }
    void screenshot(QWidget* widget, const QString& name) { test::saveScreenshot(widget, name); }
    QString value(const QString& sql, const SqlParams& p = {}) { return getFieldValue(sql, p); }

    test::SampleShop shop;
    SaleWindow* w = nullptr;
};

}  // namespace

TEST_F(SaleWindowTest, SaleEnteredEndToEnd) {
    EXPECT_TRUE(w->gldjh->text().startsWith("XS260520"));
    EXPECT_EQ(w->tkh->text(), "普通客户");
    EXPECT_EQ(w->customerSn(), "100001");
    EXPECT_EQ(w->comCk->currentText(), "主仓库");
    EXPECT_EQ(w->comUser->currentText(), "张三");
    EXPECT_FALSE(w->btnModi->isVisibleTo(w));

    // Customer from the panel: its account totals show.
    pickCustomer("远航网吧");
    EXPECT_EQ(w->customerSn(), "100002");
    EXPECT_TRUE(w->RzPanel_Kh1->isVisibleTo(w));
    EXPECT_EQ(w->urlWsje->text(), "0 元");

    // Barcode: one line at the retail price, no stock test; an unknown barcode adds nothing.
    scan("6901234567891");
    EXPECT_EQ(w->cxGrid->rowCount(), 1);
    EXPECT_EQ(w->lysje->text(), "50.00");
    scan("000");
    EXPECT_EQ(messages->lastText(), "没有找到与该条码匹配的商品，请检查！");
    EXPECT_EQ(w->cxGrid->rowCount(), 1);

    // The picker lists the warehouse's goods; the line dialog checks rate, price and stock.
    w->btnAddOldClick();
    auto* picker = dialog<SaleGoodsPicker>("TF_Spxs_Add");
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->chkCk->isChecked());
    EXPECT_EQ(picker->cxGridGoods->rowCount(), 1);  // only the memory has a stock row
    selectGoods(picker->cxGridGoods, "10000001");
    picker->btnSeleClick();
    auto* sele = dialog<SaleLineAddDialog>("TF_Spxs_Sele");
    ASSERT_NE(sele, nullptr);
    EXPECT_EQ(sele->gkc->text(), "10");
    EXPECT_DOUBLE_EQ(sele->tgpjjj->value(), 200);
    sele->tdzl->setValue(0);
    sele->btnOKClick();
    EXPECT_EQ(messages->lastText(), "打折率错误，重新输入！");
    sele->tdzl->setValue(0.7);  // 140, below the purchase price 150
    messages->no();
    sele->btnOKClick();
    EXPECT_EQ(messages->lastText(), "打折后售价小于进价，继续销售吗?");
    EXPECT_EQ(rowCount("jxc_tempspxf"), 0);
    sele->tdzl->setValue(0.9);
    sele->tsl->setValue(12);  // more than the 10 in stock
    sele->txlh->setPlainText("KS-1");
    EXPECT_EQ(sele->lzje->text(), "2160");
    messages->yes();
    sele->btnOKClick();
    EXPECT_EQ(messages->lastText(), "库存数量小于销售数量，销售后将产生负库存，继续销售吗?");
    picker->loadChosen();
    EXPECT_EQ(picker->cxGridChosen->rowCount(), 1);
    // Closing with chosen goods asks about them; cancel keeps the picker open.
    messages->cancel();
    picker->close();
    EXPECT_EQ(messages->lastText(), "所选商品还未保存，是否保存？");
    EXPECT_TRUE(picker->isVisible());

    // A goods without stock: sold only when the parameters allow it.
    picker->chkCk->setChecked(false);
    selectGoods(picker->cxGridGoods, "10000002");
    login().cs_kc = "0";
    picker->btnSeleClick();
    EXPECT_EQ(messages->lastText(), "库存为零不能销售！");
    login().cs_kc = "1";
    picker->btnSeleClick();
    EXPECT_EQ(sele->gkc->text(), "0");
    sele->tsl->setValue(1);
    messages->yes();  // more than the stock
    sele->btnOKClick();
    picker->loadChosen();
    EXPECT_EQ(picker->cxGridChosen->rowCount(), 2);
    screenshot(picker, "spxs_add");
    EXPECT_TRUE(picker->btnOKClick());
    w->refreshLines();
    EXPECT_EQ(w->cxGrid->rowCount(), 3);
    EXPECT_EQ(w->lysje->text(), "2260.00");  // 50 + 2160 + 50
    EXPECT_DOUBLE_EQ(w->tssje->value(), 2260);
    EXPECT_EQ(value("select ls_dzl||'/'||g_xlh from jxc_lsxssp where ls_sl=12"), "0.9/KS-1");

    // Changing the first line: two mice.
    w->cxGrid->setCurrentRow(0);
    w->btnModiClick();
    auto* modi = dialog<SaleLineEditDialog>("TF_Spxs_Modi");
    ASSERT_NE(modi, nullptr);
    EXPECT_EQ(modi->gsn->text(), "10000002");
    modi->tsl->setValue(2);
    messages->yes();  // more than the total stock of 0
    modi->btnOKClick();
    w->refreshLines();
    EXPECT_EQ(w->lysje->text(), "2310.00");
    screenshot(w, "spxs");

    // Print from the menu keeps the sale.
    const QString posted = w->number();
    Report::shownLog().clear();
    EXPECT_TRUE(w->printDj(1));
    ASSERT_EQ(Report::shownLog().size(), 1);
    EXPECT_EQ(Report::shownLog().first().variables.value("khName"), "远航网吧");
    EXPECT_EQ(Report::shownLog().first().variables.value("khLxr"), "赵老板");
    EXPECT_TRUE(Report::shownLog().first().text.contains("金士顿内存"));
    EXPECT_EQ(w->number(), posted);
    EXPECT_EQ(w->cxGrid->rowCount(), 3);

    // Save audited, receiving 2300 of 2310: the customer owes 10, reminded on the chosen day.
    w->tssje->setValue(2300);
    answerSave(true, "qk");
    dialog<SaleDifferenceDialog>("TF_Spxs_Save_Cecl")->dateTx->setDate(QDate(2026, 6, 1));
    EXPECT_TRUE(w->save());
    EXPECT_EQ(value("select kh_sn||'/'||ls_yfje||'/'||ls_sfje||'/'||ls_ckrq from jxc_lsxsd where gl_djh=?", {posted}),
              "100002/2310/2300/2026-06-01");
    EXPECT_EQ(value("select kh_lwje from jxc_khxx where kh_sn='100002'"), "10");
    EXPECT_EQ(value("select kc_sl||'/'||kc_xssl from jxc_kcsp where g_sn='10000001' and ck_sn='100001'"), "-2/12");
    EXPECT_EQ(value("select kc_sl||'/'||kc_cbj from jxc_kcsp where g_sn='10000002'"), "-3/30");
    EXPECT_EQ(value("select yh_zje from jxc_yhzh where yh_name='现金'"), "2300");
    EXPECT_EQ(value("select g_xlh from jxc_goodslist where g_sn='10000001'"), "KS-1");
    // The next sale starts with the default customer.
    EXPECT_NE(w->number(), posted);
    EXPECT_EQ(w->cxGrid->rowCount(), 0);
    EXPECT_EQ(w->customerSn(), "100001");

    // Pending save, then the audit on the second tab, then a second audit posts nothing.
    pickCustomer("远航网吧");
    scan("6901234567892");
    const QString pending = w->number();
    answerSave(false);
    EXPECT_TRUE(w->save());
    EXPECT_EQ(rowCount("jxc_shdj", "gl_djh=? and sh_djzt=0 and sh_flag='xs'", {pending}), 1);
    EXPECT_EQ(rowCount("jxc_lsxssp", "gl_djh=?", {pending}), 0);
    ASSERT_EQ(w->cxGrid2->rowCount(), 1);
    EXPECT_EQ(w->cxGrid3->rowCount(), 1);
    w->cxPage->setCurrentWidget(w->cxTab2);
    screenshot(w, "spxs_pending");
    w->btnCheckClick();
    auto* check = dialog<PendingSaleAuditDialog>("TF_Spxs_Check");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->djh->text(), pending);
    EXPECT_EQ(check->khname->text(), "远航网吧");
    EXPECT_EQ(check->yfje->text(), "120.00");
    screenshot(check, "spxs_check");
    check->tssje->setValue(100);
    chooseDifference("yh");
    EXPECT_TRUE(check->btnOKClick());
    EXPECT_EQ(value("select sh_djzt||'/'||sh_yfje||'/'||sh_yhje from jxc_shdj where gl_djh=?", {pending}), "1/100/20");
    EXPECT_EQ(value("select ls_yfje||'/'||ls_yhje from jxc_lsxsd where gl_djh=?", {pending}), "100/20");
    EXPECT_EQ(value("select kc_sl||'/'||kc_xssl from jxc_kcsp where g_sn='10010001'"), "-1/1");
    chooseDifference("yh");
    EXPECT_FALSE(check->btnOKClick());
    EXPECT_EQ(messages->lastText(), "单据" + pending + "已经审核过，不能重复审核！");
    w->btnSearch2Click();
    EXPECT_EQ(w->cxGrid2->rowCount(), 0);
}

TEST_F(SaleWindowTest, SaveRefusesInOrderAndKeepsTheDocument) {
    w->btnOKClick();
    EXPECT_EQ(messages->lastText(), "单据中没有业务发生，不能保存！");
    scan("6901234567890");
    w->tkh->clear();
    w->btnOKClick();
    EXPECT_EQ(messages->lastText(), "请选择客户！");
    w->tkh->setText("普通客户");
    w->comUser->setCurrentIndex(-1);
    w->btnOKClick();
    EXPECT_EQ(messages->lastText(), "请选择经办人！");
    w->comUser->setCurrentIndex(0);
    w->comCk->setCurrentIndex(-1);
    w->btnOKClick();
    EXPECT_EQ(messages->lastText(), "请选择仓库！");
    w->comCk->setCurrentIndex(0);

    // Another desk saves a sale under the number while the save prompt is open: refused, and the
    // lines move to the next number, so that nothing of this sale stays under the other one.
    const QString number = w->number();
    const QString next = "XS260520010002";
    TakeNumberOnShow takeIt(dialog<DocumentSaveDialog>("TF_Spxs_Save"), number);
    answerSave(true);
    EXPECT_FALSE(w->save());
    EXPECT_TRUE(messages->contains("单据号" + number + "已经被其他单据使用，不能保存！请关闭窗口后重新开单。"));
    EXPECT_EQ(messages->lastText(), "本单据已改用新单号" + next + "，请重新保存！");
    EXPECT_EQ(w->number(), next);
    EXPECT_EQ(w->gldjh->text(), next);
    EXPECT_EQ(w->cxGrid->rowCount(), 1);
    EXPECT_EQ(rowCount("jxc_lsxssp", "gl_djh=?", {number}), 0);
    EXPECT_EQ(rowCount("jxc_goodslist"), 0);
    // Closed without saving: none of its lines is left anywhere.
    messages->no();
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(rowCount("jxc_lsxssp"), 0);
}

// A program that numbers outside the drafts (李四's, on an older version) saves a pending sale
// under the number this window holds, and audits it.
TEST_F(SaleWindowTest, TheSecondSaleOfANumberMovesOnAndTheFirstCanBeAudited) {
    scan("6901234567890");
    const QString number = w->number();
    const QString next = "XS260520010002";
    LoginState other = login();
    other.operatorName = "李四";
    execSQL("insert into jxc_shdj (gl_djh,ghs_sn,ck_sn,sh_rq,sh_yfje,sh_sfje,sh_yhje,u_sn,sh_note,a_name,sh_th,"
            "sh_flag,sh_djzt,sh_kmmc) values (?,'100001','100001','2026-05-20',50,50,0,?,'','李四',0,'xs',0,'现金')",
            {number, shop.staff});
    execSQL("insert into jxc_shsp (gl_djh,g_sn,sh_dj,sh_sl,sh_zje,sh_dzl,sh_zhje,a_name) "
            "values (?,'10000002',50,1,50,1,50,'李四')",
            {number});
    // This window goes on under the number it shows.
    scan("6901234567891");

    // The pending sale is audited: this window's drafts do not block it, nor join its lines.
    EXPECT_EQ(test::refusalText([&] { auditPendingSale({number, 50, "", "", ""}, other); }), "");
    EXPECT_EQ(value("select group_concat(a_name) from jxc_lsxssp where gl_djh=?", {number}), "李四");
    EXPECT_EQ(value("select ls_yfje from jxc_lsxsd where gl_djh=?", {number}), "50");

    // This window's save takes the next number with both its lines.
    answerSave(true);
    EXPECT_TRUE(w->save());
    EXPECT_TRUE(messages->contains("单据号" + number + "已经被其他单据使用，本单据改用新单号" + next + "！"));
    EXPECT_EQ(value("select ls_yfje from jxc_lsxsd where gl_djh=?", {next}), "250");
    EXPECT_EQ(value("select count(*) from jxc_lsxssp where gl_djh=? and a_name='admin'", {next}), "2");
    EXPECT_EQ(rowCount("jxc_lsxssp", "gl_djh=? and a_name='admin'", {number}), 0);
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn='10000001' and ck_sn='100001'"), "9");
}

// After a pending save, F5 in the window and 确定 save the next sale audited.
TEST_F(SaleWindowTest, TheSavePromptStartsAtAuditedEachTime) {
    auto* save = dialog<DocumentSaveDialog>("TF_Spxs_Save");
    EXPECT_TRUE(save->rChk->isChecked());
    scan("6901234567890");
    const QString pending = w->number();
    answerSave(false);
    ASSERT_TRUE(w->save());
    EXPECT_EQ(rowCount("jxc_shdj", "gl_djh=?", {pending}), 1);
    EXPECT_TRUE(save->rChk->isChecked());

    scan("6901234567890");
    const QString audited = w->number();
    messages->yes();
    QTest::keyClick(w->tSptm, Qt::Key_F5);
    EXPECT_TRUE(messages->lastText().startsWith("单据保存后不能再修改，是否确认保存！"));
    EXPECT_EQ(rowCount("jxc_lsxsd", "gl_djh=?", {audited}), 1);
    EXPECT_EQ(rowCount("jxc_shdj", "gl_djh=?", {audited}), 0);
}

// A scanner types the code and Enter: the second scan replaces the first code, it is not added.
TEST_F(SaleWindowTest, EachScanOfACodeIsALineOfOne) {
    for (int i = 0; i < 2; ++i) {
        QTest::keyClicks(w->tSptm, "6901234567890");
        QTest::keyClick(w->tSptm, Qt::Key_Return);
    }
    EXPECT_FALSE(messages->contains("没有找到与该条码匹配的商品，请检查！"));
    EXPECT_EQ(w->tSptm->text(), "6901234567890");
    EXPECT_EQ(
        value("select count(*)||'/'||sum(ls_sl) from jxc_lsxssp where gl_djh=? and g_sn='10000001'", {w->number()}),
        "2/2");
    // An unknown code does not spoil the next scan either.
    QTest::keyClicks(w->tSptm, "000");
    QTest::keyClick(w->tSptm, Qt::Key_Return);
    EXPECT_EQ(messages->lastText(), "没有找到与该条码匹配的商品，请检查！");
    QTest::keyClicks(w->tSptm, "6901234567891");
    QTest::keyClick(w->tSptm, Qt::Key_Return);
    EXPECT_EQ(w->cxGrid->rowCount(), 3);
}

TEST_F(SaleWindowTest, CancellingTheDifferenceDialogCancelsTheSave) {
    scan("6901234567890");
    w->tssje->setValue(150);
    auto* save = dialog<DocumentSaveDialog>("TF_Spxs_Save");
    save->rChk->setChecked(true);
    chooseDifference("");
    EXPECT_FALSE(w->save());
    EXPECT_EQ(rowCount("jxc_lsxsd"), 0);
    EXPECT_EQ(w->lineCount(), 1);
    EXPECT_EQ(messages->unanswered(), 0);  // not even the confirmation was asked

    // Overpaid: only the deposit and the shop's gain are offered, without a reminder date.
    w->tssje->setValue(260);
    answerSave(true, "yh");
    EXPECT_TRUE(w->save());
    auto* cecl = dialog<SaleDifferenceDialog>("TF_Spxs_Save_Cecl");
    EXPECT_FALSE(cecl->rYfk->isVisibleTo(cecl));
    EXPECT_FALSE(cecl->dateTx->isVisibleTo(cecl));
    EXPECT_EQ(cecl->rYh->text(), "该单据客户预存60元");
    EXPECT_EQ(cecl->rQk->text(), "该单据我方得利60元");
    EXPECT_EQ(value("select ls_yfje||'/'||ls_sfje from jxc_lsxsd"), "200/260");
    EXPECT_EQ(value("select kh_lwje from jxc_khxx where kh_sn='100001'"), "-60");
}

TEST_F(SaleWindowTest, TheWindowKeepsItsOwnCustomer) {
    pickCustomer("远航网吧");
    scan("6901234567890");
    answerSave(true);
    EXPECT_TRUE(w->save());
    EXPECT_EQ(value("select kh_sn from jxc_lsxsd"), "100002");
}

TEST_F(SaleWindowTest, HeldSalesBelongToTheOperatorAndClosingDropsOnlyTheirs) {
    execSQL("insert into jxc_lsxssptemp (g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,a_name,ls_flag) "
            "values ('10000002',50,3,150,1,150,'李四','XS')");
    scan("6901234567890");
    messages->yes();  // another operator holds lines: asked
    w->holdLines();
    EXPECT_EQ(messages->lastText(), "暂存本单数据会清除上一次暂存的单据信息，确定要暂存本单据数据吗？");
    EXPECT_EQ(w->cxGrid->rowCount(), 0);
    w->recallLines();
    EXPECT_EQ(w->cxGrid->rowCount(), 1);  // the operator's own line only
    EXPECT_EQ(w->lysje->text(), "200.00");
    messages->yes();
    w->holdLines();
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(rowCount("jxc_lsxssptemp"), 1);
    EXPECT_EQ(rowCount("jxc_lsxssptemp", "a_name='李四'"), 1);
}

TEST_F(SaleWindowTest, ClosingAsksAndARefusedSaveKeepsTheWindowOpen) {
    scan("6901234567890");
    w->tkh->clear();
    messages->yes();
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(messages->contains("请选择客户！"));
    EXPECT_EQ(w->lineCount(), 1);
    messages->cancel();
    w->close();
    EXPECT_TRUE(w->isVisible());
    messages->no();
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(rowCount("jxc_lsxssp"), 0);
}

TEST_F(SaleWindowTest, PendingLinesAreChangedAndTheLastOneTakesThePendingSaleAlong) {
    scan("6901234567890");
    scan("6901234567891");
    answerSave(false);
    EXPECT_TRUE(w->save());
    ASSERT_EQ(w->cxGrid2->rowCount(), 1);
    const QString pending = w->currentPendingNumber();
    EXPECT_EQ(value("select sh_yfje from jxc_shdj where gl_djh=?", {pending}), "250");

    // Change a line: the receivable follows, the received amount stays.
    w->cxGrid3->setCurrentRow(1);
    w->btnTab2ModiClick();
    auto* modi = dialog<SaleLineEditDialog>("TF_Spxs_Modi");
    modi->tsl->setValue(3);
    messages->yes();  // more than the stock
    modi->btnOKClick();
    w->btnSearch2Click();
    EXPECT_EQ(value("select sh_yfje||'/'||sh_sfje from jxc_shdj where gl_djh=?", {pending}), "350/250");

    messages->yes();
    w->btnDeleLineClick();
    EXPECT_EQ(w->cxGrid3->rowCount(), 1);
    messages->yes();
    w->btnDeleLineClick();
    EXPECT_EQ(rowCount("jxc_shdj"), 0);
    EXPECT_EQ(rowCount("jxc_shsp"), 0);
    EXPECT_FALSE(w->btnAdd->isEnabled());
}

TEST_F(SaleWindowTest, CustomerCardShowsTheAccountAndTheQuotations) {
    execSQL("insert into jxc_khbj (g_sn,kb_bj,kh_sn,kb_bjrq,kb_note) values ('10000001',188,'100002','2026-05-01','老价')");
    pickCustomer("远航网吧");
    scan("6901234567890");
    w->showCustomerCard();
    auto* card = dialog<SaleCustomerDialog>("TF_Spxs_Kh");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->lname->text(), "远航网吧");
    EXPECT_EQ(card->wfje->text(), "0 元");
    ASSERT_EQ(card->quoteGrid->rowCount(), 1);
    screenshot(card, "spxs_kh");
    card->quoteGrid->setCurrentRow(0);
    card->openQuotation();
    auto* sele = dialog<SaleLineAddDialog>("TF_Spxs_Sele");
    EXPECT_DOUBLE_EQ(sele->tgpjjj->value(), 188);
    screenshot(sele, "spxs_sele");
    sele->btnOKClick();  // writes nothing anywhere
    EXPECT_EQ(rowCount("jxc_lsxssp"), 1);
    EXPECT_EQ(rowCount("jxc_tempspxf"), 0);
}

TEST_F(SaleWindowTest, CustomerWindowsOpenedFromTheSaleLeaveItsCustomerAlone) {
    pickCustomer("远航网吧");
    scan("6901234567890");
    // The return window, which takes a customer of its own, on the query of this customer.
    w->openForCustomer(CustomerView::Returns, "退货信息查询");
    EXPECT_TRUE(WindowRegistry::shownLog().contains("TF_Xsth"));
    EXPECT_EQ(w->customerSn(), "100002");
    EXPECT_EQ(w->tkh->text(), "远航网吧");
    EXPECT_EQ(w->lineCount(), 1);
    w->openForCustomer(CustomerView::Accounts, "客户往来帐务");
    EXPECT_EQ(messages->lastText(), "该功能尚未开放：客户往来帐务");
}

// A past sale held the goods twice, at 185 x 3 and later at 170 x 2 (listed first, newest first).
// 查询(&Z) finds the first row of the sale's number; 确定(&Y) and a double click take the row they are
// on, not the first row of its sale.
TEST_F(SaleWindowTest, TheLineDialogTakesPriceAndQuantityFromAPastSale) {
    execSQL("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,ls_qk) "
            "values ('XS260401010001','100002','100001','2026-04-01',895,895,0)");
    execSQL("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_dzl,ls_sl,ls_zje,ls_zhje,a_name) "
            "values ('XS260401010001','10000001',185,1,3,555,555,'admin')");
    execSQL("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_dzl,ls_sl,ls_zje,ls_zhje,a_name) "
            "values ('XS260401010001','10000001',170,1,2,340,340,'admin')");
    SaleLineAddDialog::open({.goodsSn = "10000001", .stockText = "10"});
    auto* sele = dialog<SaleLineAddDialog>("TF_Spxs_Sele");
    Grid* history = sele->historyGrid;
    ASSERT_EQ(history->rowCount(), 2);
    auto choose = [&](const QString& text) {
        for (QAction* a : history->contextMenu()->actions())
            if (a->text() == text) return a->trigger();
        ADD_FAILURE() << "no menu item " << text.toStdString();
    };
    auto taken = [&] { return QString::number(sele->tgpjjj->value()) + "/" + QString::number(sele->tsl->value()) + "=" +
                              sele->lzje->text(); };
    choose("查询(&Z)");
    auto* search = dialog<SaleHistorySearch>("TF_Spxs_Sele_Search");
    ASSERT_TRUE(search && search->isVisible());
    search->tdjh->setText("XS260401019999");
    search->btnOKClick();
    EXPECT_EQ(messages->lastText(), "列表中没有该数据,请重新输入！");
    EXPECT_TRUE(search->isVisible());
    search->tdjh->setText("XS260401010001");
    search->btnOKClick();
    EXPECT_FALSE(search->isVisible());
    EXPECT_EQ(taken(), "170/2=340");

    history->setCurrentRow(1);
    choose("确定(&Y)");
    EXPECT_EQ(taken(), "185/3=555");

    sele->pages->setCurrentWidget(history);
    QTableView* v = history->view();
    const QPoint at = v->visualRect(history->model()->index(0, 1)).center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(taken(), "170/2=340");
}

TEST_F(SaleWindowTest, PendingSalesAreFoundByCustomer) {
    scan("6901234567890");
    answerSave(false);
    ASSERT_TRUE(w->save());
    pickCustomer("远航网吧");
    scan("6901234567891");
    answerSave(false);
    ASSERT_TRUE(w->save());
    EXPECT_EQ(w->cxGrid2->rowCount(), 2);
    w->showPendingCustomers();
    for (int r = 0; r < w->cxGrid4->rowCount(); ++r)
        if (w->cxGrid4->text(r, "kh_name") == "远航网吧") w->cxGrid4->setCurrentRow(r);
    w->choosePendingCustomer();
    EXPECT_FALSE(w->RzPanel_Kh2->isVisible());
    ASSERT_EQ(w->cxGrid2->rowCount(), 1);
    EXPECT_EQ(w->cxGrid2->text(0, "kh_name"), "远航网吧");
    w->showPendingCustomers();
    w->chkAllKh->click();
    EXPECT_EQ(w->tGhsName->text(), "全部客户");
    EXPECT_EQ(w->cxGrid2->rowCount(), 2);
}

TEST_F(SaleWindowTest, AQuotedLineAppearsInTheNextSale) {
    execSQL("insert into jxc_khbj (g_sn,kb_bj,kh_sn,kb_bjrq) values ('10000001',190,'100002','2026-05-01')");
    w->close();
    // As the quotations window opens it.
    ASSERT_TRUE(open::quotedSaleLine("10000001", getFieldValue("select id from jxc_khbj").toLongLong()));
    auto* sele = dialog<SaleLineAddDialog>("TF_Spxs_Sele");
    EXPECT_DOUBLE_EQ(sele->tgpjjj->value(), 190);
    sele->btnOKClick();
    w->activateWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->cxGrid->rowCount(), 1);
    EXPECT_EQ(w->lysje->text(), "190.00");
}

// 新商品添加 in the goods picker: the goods dialog hands the new goods and its opening stock to
// the sale's line dialog, whose line is the picker's.
TEST_F(SaleWindowTest, ANewGoodsFromThePickerGoesOnToItsSaleLine) {
    open::install::newGoods([](const std::function<void(const QString&, const QString&)>& then) {
        then("10000001", "7");
        return true;
    });
    w->btnAddOldClick();
    auto* picker = dialog<SaleGoodsPicker>("TF_Spxs_Add");
    ASSERT_NE(picker, nullptr);
    picker->btnNewClick();
    open::install::newGoods({});
    auto* sele = dialog<SaleLineAddDialog>("TF_Spxs_Sele");
    ASSERT_TRUE(sele->isVisible());
    EXPECT_EQ(sele->gsn->text(), "10000001");
    EXPECT_EQ(sele->gkc->text(), "7");
    sele->tsl->setValue(2);
    sele->btnOKClick();
    EXPECT_EQ(value("select g_sn||'/'||ts_sl from jxc_tempspxf where a_name='admin'"), "10000001/2");
}

// 销售信息查询 from the customer's account row: the sales query comes up on that customer's sales.
TEST_F(SaleWindowTest, TheSalesQueryOpensOnTheSalesCustomer) {
    scan("6901234567890");
    answerSave(true);
    ASSERT_TRUE(w->save());
    pickCustomer("远航网吧");
    scan("6901234567890");
    answerSave(true);
    ASSERT_TRUE(w->save());
    pickCustomer("远航网吧");
    QAction* query = nullptr;
    for (QAction* a : w->btnKhInfo->menu()->actions())
        if (a->text().startsWith(QStringLiteral("销售信息查询"))) query = a;
    ASSERT_NE(query, nullptr);
    query->trigger();
    auto* q = dialog<SalesQueryWindow>("TF_Xsdjcx");
    ASSERT_NE(q, nullptr);
    ASSERT_TRUE(q->isVisible());
    EXPECT_EQ(q->tchkKey->text(), "远航网吧");
    ASSERT_EQ(q->cxGrid2->rowCount(), 1);
    EXPECT_EQ(q->cxGrid2->text(0, "kh_name"), "远航网吧");
}

TEST_F(SaleWindowTest, LinesComeAndGoWithTheirTotalsAndTheDate) {
    scan("6901234567890");
    scan("6901234567891");
    EXPECT_EQ(w->lysje->text(), "250.00");
    // A date change moves the lines to a number of that day, and back.
    const QString today = w->number();
    w->dateCg->setDate(QDate(2026, 5, 18));
    EXPECT_TRUE(w->number().startsWith("XS260518"));
    EXPECT_EQ(w->cxGrid->rowCount(), 2);
    EXPECT_EQ(rowCount("jxc_lsxssp", "gl_djh=?", {today}), 0);
    w->dateCg->setDate(QDate(2026, 5, 20));
    EXPECT_TRUE(w->number().startsWith("XS260520"));
    // Deleting the last line hides the line buttons and empties the receivable.
    w->cxGrid->setCurrentRow(0);
    messages->yes();
    w->btnDelClick();
    w->cxGrid->setCurrentRow(0);
    messages->yes();
    w->btnDelClick();
    EXPECT_EQ(w->cxGrid->rowCount(), 0);
    EXPECT_EQ(w->lysje->text(), "");
    EXPECT_DOUBLE_EQ(w->tssje->value(), 0);
    EXPECT_FALSE(w->btnModi->isVisibleTo(w));
    // With nothing held by anyone, a hold asks nothing.
    scan("6901234567890");
    w->holdLines();
    EXPECT_EQ(messages->unanswered(), 0);
    EXPECT_EQ(rowCount("jxc_lsxssptemp", "a_name='admin'"), 1);
}

TEST_F(SaleWindowTest, ASavedSaleIsPrintedAutomaticallyWhenSoSet) {
    login().cs_djzddy = "1";
    login().cs_djzddysl = "2";
    pickCustomer("远航网吧");
    scan("6901234567890");
    Report::shownLog().clear();
    answerSave(true);
    EXPECT_TRUE(w->save());
    ASSERT_EQ(Report::shownLog().size(), 1);
    EXPECT_EQ(Report::shownLog().first().name, "spxs");
    EXPECT_EQ(Report::shownLog().first().copies, 2);
    EXPECT_EQ(Report::shownLog().first().variables.value("khName"), "远航网吧");
    EXPECT_TRUE(Report::shownLog().first().text.contains("金士顿内存"));
}

// The rate's hint "1为不打折,0.8为打8折" shows beside the rate box without covering 折后单价, in the
// default skin and a dark one.
TEST_F(SaleWindowTest, TheRateHintSitsBesideTheRateInEverySkin) {
    SaleLineAddDialog::open({.goodsSn = "10000001"});
    auto* sele = dialog<SaleLineAddDialog>("TF_Spxs_Sele");
    ASSERT_NE(sele, nullptr);
    for (const QString& skin : {QString(), QStringLiteral("DarkRoom")}) {
        ChangeSkin(skin);
        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(sele->tdzl, &focus);
        QCoreApplication::processEvents();
        ASSERT_TRUE(sele->lHint->isVisible());
        // At the dialog's usual size and at its narrowest.
        for (const bool narrowest : {false, true}) {
            if (narrowest) sele->resize(1, 1);
            QCoreApplication::processEvents();
            const QRect hint = sele->lHint->geometry();
            EXPECT_GE(hint.left(), sele->tdzl->geometry().right());
            EXPECT_GE(sele->lZhjCaption->geometry().left() - hint.right(), 20) << "a gap between the hint and 折后单价";
            EXPECT_LE(sele->lHint->fontMetrics().horizontalAdvance(sele->lHint->text()),
                      sele->lHint->contentsRect().width());
            EXPECT_LE(sele->lZhjCaption->fontMetrics().horizontalAdvance(sele->lZhjCaption->text()),
                      sele->lZhjCaption->contentsRect().width());
            screenshot(sele, QStringLiteral("spxs_sele_hint%1%2")
                                 .arg(narrowest ? QStringLiteral("_narrowest") : QString(),
                                      skin.isEmpty() ? QString() : QStringLiteral("_dark")));
        }
        sele->resize(660, 500);
    }
    ChangeSkin(QString());
    qApp->setStyleSheet(QString());
}

// The save prompt and the audit dialog put the confirming button first and show the external
// number once, in the default skin and a dark one.
TEST_F(SaleWindowTest, SaveAndAuditDialogsConfirmFirst) {
    scan("6901234567890");
    answerSave(false);
    ASSERT_TRUE(w->save());
    w->cxGrid2->setCurrentRow(0);
    for (const QString& skin : {QString(), QStringLiteral("DarkRoom")}) {
        ChangeSkin(skin);
        const QString suffix = skin.isEmpty() ? QString() : QStringLiteral("_dark");
        WindowRegistry::showOpened("TF_Spxs_Save");
        w->btnCheckClick();
        for (const char* name : {"TF_Spxs_Save", "TF_Spxs_Check"}) {
            auto* d = dialog<ChoiceDialog>(name);
            ASSERT_TRUE(d && d->isVisible()) << name;
            QCoreApplication::processEvents();
            EXPECT_LT(d->btnOK->x(), d->btnCancel->x()) << name;
            screenshot(d, QString::fromLatin1(name).toLower() + suffix);
            d->hide();
        }
        int externalNumberLabels = 0;
        for (const QLabel* l : dialog<PendingSaleAuditDialog>("TF_Spxs_Check")->findChildren<QLabel*>())
            externalNumberLabels += l->text() == "原始单号：";
        EXPECT_EQ(externalNumberLabels, 1);
    }
    ChangeSkin(QString());
    qApp->setStyleSheet(QString());
}

// A sale its operator left in a program that ended is offered back when that operator next opens
// 商品销售: 否 keeps it for the next opening, 是 restores its number, day and lines. Another operator
// is not asked, nor is a transfer sale of the same series offered here.
TEST_F(SaleWindowTest, ASaleLeftByAProgramThatEndedIsOfferedBackToItsOperatorAndNoAnswerLosesIt) {
    w->close();  // nothing entered: its number goes back
    const DocKind& sales = *docKindByPrefix("XS");
    DocumentDraft left = DocumentDraft::create(sales, QDate(2026, 5, 19), "admin");
    left.add({test::draftLine("10000001", 200, 1), test::draftLine("10000002", 50, 2, 0.9)});
    DocumentDraft transfer = DocumentDraft::create(entryKind(EntryKind::TransferSale), QDate(2026, 5, 18), "admin");
    transfer.add(test::draftLine("10000001", 210, 1));
    const QString number = left.number();
    for (const QString& n : {number, transfer.number()})
        execSQL("update jxc_draft set dr_session=? where dr_djh=?", {QUuid::createUuid().toString(), n});
    const QString question = test::leftDocumentQuestion(number, 2);

    login().operatorName = "李四";
    WindowRegistry::showModal("TF_Spxs");
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join('|').toStdString();
    EXPECT_NE(w->number(), number);
    EXPECT_EQ(w->lineCount(), 0);
    w->close();
    login().operatorName = "admin";

    messages->no();
    WindowRegistry::showModal("TF_Spxs");
    EXPECT_EQ(messages->texts(), QStringList{question});
    EXPECT_NE(w->number(), number);
    EXPECT_EQ(w->lineCount(), 0);
    w->close();
    EXPECT_EQ(rowCount("jxc_lsxssp", "gl_djh=?", {number}), 2);

    messages->clear();
    messages->yes();
    WindowRegistry::showModal("TF_Spxs");
    EXPECT_EQ(messages->texts(), QStringList{question});
    EXPECT_EQ(w->number(), number);
    EXPECT_EQ(w->dateCg->date(), QDate(2026, 5, 19));
    EXPECT_EQ(w->cxGrid->rowCount(), 2);
    EXPECT_EQ(w->lysje->text(), "290.00");
    EXPECT_TRUE(DocumentDraft::leftBehind(sales, "admin").isEmpty());
    EXPECT_EQ(DocumentDraft::leftBehind(entryKind(EntryKind::TransferSale), "admin").size(), 1);
}

// 新增商品 on a pending sale: the picker lists the goods of that sale's warehouse and its line
// dialog the quotations of that sale's customer, whatever the sale being entered has chosen.
TEST_F(SaleWindowTest, ThePendingSalesPickerIsOfThatSalesWarehouseAndCustomer) {
    test::putStock("10000002", "100002", 4, 30);
    execSQL("insert into jxc_khbj (g_sn,kb_bj,kh_sn,kb_bjrq) values ('10000002',45,'100002','2026-05-01')");
    pickCustomer("远航网吧");
    w->comCk->setCurrentIndex(w->comCk->findText("配件仓库"));
    scan("6901234567891");
    answerSave(false);
    ASSERT_TRUE(w->save());
    const QString pending = value("select gl_djh from jxc_shdj");
    EXPECT_EQ(w->comCk->currentText(), "主仓库");
    EXPECT_EQ(w->customerSn(), "100001");

    w->btnSearch2Click();
    ASSERT_EQ(w->cxGrid2->rowCount(), 1);
    w->cxGrid2->setCurrentRow(0);
    w->btnAddPendingClick();
    auto* picker = dialog<SaleGoodsPicker>("TF_Spxs_Add");
    ASSERT_TRUE(picker->chkCk->isChecked());
    ASSERT_EQ(picker->cxGridGoods->rowCount(), 1);
    EXPECT_EQ(picker->cxGridGoods->text(0, "g_sn"), "10000002");
    picker->cxGridGoods->setCurrentRow(0);
    picker->btnSeleClick();
    auto* sele = dialog<SaleLineAddDialog>("TF_Spxs_Sele");
    ASSERT_EQ(sele->quoteGrid->rowCount(), 1);
    EXPECT_EQ(sele->gkc->text(), "4");
    sele->tgpjjj->setValue(45);
    sele->btnOKClick();
    EXPECT_TRUE(picker->btnOKClick());
    EXPECT_EQ(rowCount("jxc_shsp", "gl_djh=?", {pending}), 2);
    EXPECT_EQ(value("select sh_yfje from jxc_shdj where gl_djh=?", {pending}), "95");
}

// Each 是 to the line dialog's questions keeps its line and every line picked before it. The boxes are
// the real ones, the second opening as the first closes, and once the line dialog has closed the
// picker is the active window again, as the desktop makes it.
TEST_F(SaleWindowTest, EveryYesToTheLineQuestionsKeepsTheLineAndTheLinesPickedBeforeIt) {
    const QString belowPurchase = "打折后售价小于进价，继续销售吗?";
    const QString belowCost = "该商品销售价格低于其成本价格，是否继续操作?";
    const QString negativeStock = "库存数量小于销售数量，销售后将产生负库存，继续销售吗?";
    struct Case {
        const char* what;
        double cost;  // of the memory in the sale's warehouse; its purchase price is 150, its stock 10
        double rate;  // of the price 200
        int quantity;
        QStringList questions;
    };
    const Case cases[] = {
        {"purchase price and cost", 150, 0.7, 1, {belowPurchase, belowCost}},
        {"cost and stock", 180, 0.85, 12, {belowCost, negativeStock}},
        {"purchase price and stock", 100, 0.7, 12, {belowPurchase, negativeStock}},
        {"all three", 150, 0.7, 12, {belowPurchase, belowCost, negativeStock}},
    };
    auto settle = [] {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    };
    int saleLines = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        execSQL("update jxc_kcsp set kc_cbj=? where g_sn='10000001' and ck_sn='100001'", {c.cost});
        w->btnAddOldClick();
        auto* picker = dialog<SaleGoodsPicker>("TF_Spxs_Add");
        ASSERT_NE(picker, nullptr);
        settle();
        auto pick = [&](double rate, int quantity) {
            selectGoods(picker->cxGridGoods, "10000001");
            picker->btnSeleClick();
            auto* sele = dialog<SaleLineAddDialog>("TF_Spxs_Sele");
            settle();
            sele->tdzl->setValue(rate);
            sele->tsl->setValue(quantity);
            sele->btnOKClick();
            settle();
            picker->activateWindow();
            settle();
            return sele;
        };
        for (int i = 0; i < 3; ++i) pick(1, 1);
        ASSERT_EQ(rowCount("jxc_tempspxf"), 3);
        ASSERT_TRUE(messages->texts().isEmpty());

        messages->showBoxes();
        for (int i = 0; i < c.questions.size(); ++i) messages->yes();
        SaleLineAddDialog* sele = pick(c.rate, c.quantity);
        messages->showBoxes(false);
        EXPECT_EQ(messages->texts(), c.questions);
        EXPECT_FALSE(sele->isVisible());
        EXPECT_EQ(rowCount("jxc_tempspxf"), 4);
        picker->loadChosen();
        EXPECT_EQ(picker->cxGridChosen->rowCount(), 4);
        EXPECT_TRUE(picker->btnOKClick());
        saleLines += 4;
        w->refreshLines();
        EXPECT_EQ(w->cxGrid->rowCount(), saleLines);
        // The line the questions were about came last, as entered.
        EXPECT_EQ(
            value("select ls_dzl||'/'||ls_sl from jxc_lsxssp where gl_djh=? order by id desc limit 1", {w->number()}),
            QString::number(c.rate) + "/" + QString::number(c.quantity));
        messages->clear();
    }

    // 否 to the second question: the dialog stays open without its line, the lines before it stay.
    w->btnAddOldClick();
    auto* picker = dialog<SaleGoodsPicker>("TF_Spxs_Add");
    settle();
    selectGoods(picker->cxGridGoods, "10000001");
    picker->btnSeleClick();
    auto* sele = dialog<SaleLineAddDialog>("TF_Spxs_Sele");
    settle();
    sele->btnOKClick();
    settle();
    picker->activateWindow();
    settle();
    ASSERT_EQ(rowCount("jxc_tempspxf"), 1);
    selectGoods(picker->cxGridGoods, "10000001");
    picker->btnSeleClick();
    settle();
    sele->tdzl->setValue(0.7);
    messages->showBoxes();
    messages->yes();
    messages->no();
    sele->btnOKClick();
    messages->showBoxes(false);
    EXPECT_EQ(messages->texts(), QStringList({belowPurchase, belowCost}));
    EXPECT_TRUE(sele->isVisible());
    sele->activateWindow();
    settle();
    sele->close();
    settle();
    picker->activateWindow();
    settle();
    EXPECT_EQ(rowCount("jxc_tempspxf"), 1);
    picker->loadChosen();
    EXPECT_EQ(picker->cxGridChosen->rowCount(), 1);

    // 修改 of a chosen line asks its two questions the same way: 是 to both keeps the changed line.
    picker->cxGridChosen->setCurrentRow(0);
    picker->btnModiClick();
    auto* modi = dialog<SaleLineEditDialog>("TF_Spxs_Modi");
    settle();
    modi->tdzl->setValue(0.7);
    modi->tsl->setValue(12);
    messages->clear();
    messages->showBoxes();
    messages->yes();
    messages->yes();
    modi->btnOKClick();
    messages->showBoxes(false);
    EXPECT_EQ(messages->texts(), QStringList({belowPurchase, negativeStock}));
    EXPECT_FALSE(modi->isVisible());
    settle();
    picker->activateWindow();
    settle();
    EXPECT_EQ(value("select group_concat(ts_dzl||'/'||ts_sl) from jxc_tempspxf"), "0.7/12");
    picker->loadChosen();
    EXPECT_EQ(picker->cxGridChosen->rowCount(), 1);
}

// Run only as a child of SaleWindowTest.ThePendingListAuditsAndDeletesTheDocumentItsRowShows: another
// program deletes the pending sale JXC_CHILD_NUMBER, and a new pending sale of 7 mice at 50 draws its
// number again.
TEST(PendingSaleDrawnAgain, DISABLED_ByANewPendingSale) {
    if (test::enterShopAsChild(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0))).isEmpty()) GTEST_SKIP();
    const QString number = qEnvironmentVariable("JXC_CHILD_NUMBER");
    deletePendingSale(number);
    DocumentDraft d = DocumentDraft::create(*docKindByPrefix("XS"), Clock::today(), login().operatorName);
    ASSERT_EQ(d.number(), number);
    d.add(test::draftLine("10000002", 50, 7));
    SaleHeader h;
    h.customerSn = "100002";
    h.warehouseSn = "100001";
    h.staffSn = "100002";
    h.date = "2026-05-20";
    h.account = "现金";
    savePendingSale(d, h, login());
    Db::closeDatabase();
}

// 审核 and 删除单据 on the pending list start from the pending sale its row shows: while the list (or
// the audit dialog it opened) shows it, another program deletes it and a new pending sale draws its
// number again. The audit dialog does not open on the new one, 审核通过 in a dialog left open does not
// post it and 删除单据 does not delete it (no stock, no customer balance, no cash): refused as for a
// document that no longer exists. The list searched again shows the new one, whose audit posts it.
TEST_F(SaleWindowTest, ThePendingListAuditsAndDeletesTheDocumentItsRowShows) {
    execSQL("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values ('10000002','100001',20,30,0)");
    execSQL("update jxc_goods set g_kc=20 where g_sn='10000002'");
    // The window holds the first number; a pending sale of one case takes the next.
    DocumentDraft d = DocumentDraft::create(*docKindByPrefix("XS"), Clock::today(), login().operatorName);
    const QString number = d.number();
    d.add(test::draftLine(shop.goodsCase, 120, 1));
    SaleHeader h;
    h.customerSn = shop.customer;
    h.warehouseSn = shop.mainWarehouse;
    h.staffSn = shop.staff;
    h.date = "2026-05-20";
    h.account = "现金";
    savePendingSale(d, h, login());
    // The audit dialog the list opens, if it opens, and its 审核通过, received what it shows as
    // receivable; the window reads its list again once the (modal) dialog closes.
    const auto openAudit = [&]() -> PendingSaleAuditDialog* {
        w->btnCheckClick();
        auto* check = dialog<PendingSaleAuditDialog>("TF_Spxs_Check");
        return check && check->isVisible() ? check : nullptr;
    };
    const auto confirm = [&](PendingSaleAuditDialog* check) {
        EXPECT_NE(check, nullptr);
        if (!check) return false;
        check->tssje->setValue(check->yfje->text().toDouble());
        const bool posted = check->btnOKClick();
        w->btnSearch2Click();
        return posted;
    };
    PendingSaleAuditDialog* leftOpen = nullptr;
    struct Step {
        const char* what;
        std::function<void()> before;  // done while the list still shows the first document
        std::function<bool()> act;
        QString refusal;
    };
    const Step steps[] = {
        {"审核", [] {}, [&] { return openAudit() != nullptr; }, "待审核单据" + number + "已不存在！"},
        {"审核通过 in the dialog left open", [&] { leftOpen = openAudit(); }, [&] { return confirm(leftOpen); },
         "待审核单据" + number + "已不存在！"},
        {"删除单据", [] {},
         [&] {
             messages->yes();
             w->btnDeleClick();
             return false;
         },
         "单据" + number + "已不存在！"},
    };
    const QStringList tables{"jxc_shdj", "jxc_shsp", "jxc_lsxsd", "jxc_lsxssp", "jxc_kcsp",      "jxc_goods",
                             "jxc_khxx", "jxc_xjyh", "jxc_yhzh",  "jxc_log",    "jxc_goodslist", "jxc_tempspbd"};
    w->btnSearch2Click();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_EQ(w->cxGrid2->rowCount(), 1);
        w->cxGrid2->setCurrentRow(0);
        step.before();
        ASSERT_NO_FATAL_FAILURE(
            test::runChildPrograms(home(), "PendingSaleDrawnAgain.DISABLED_ByANewPendingSale",
                                   {{{"JXC_CHILD_OPERATOR", "admin"}, {"JXC_CHILD_NUMBER", number}}}));
        ASSERT_EQ(value("select group_concat(g_sn||'/'||sh_sl) from jxc_shsp where gl_djh=?", {number}), "10000002/7");
        const QStringList drawnAgain = test::tableContents(tables);
        messages->clear();
        EXPECT_FALSE(step.act());
        EXPECT_EQ(messages->lastText(), step.refusal);
        EXPECT_EQ(test::tableContents(tables), drawnAgain);
        // Read again: the row shows the pending sale that holds the number now.
        ASSERT_EQ(w->cxGrid2->rowCount(), 1);
        ASSERT_EQ(w->cxGrid3->rowCount(), 1);
        EXPECT_EQ(w->cxGrid3->text(0, "g_sn"), "10000002");
    }

    w->cxGrid2->setCurrentRow(0);
    EXPECT_TRUE(confirm(openAudit()));
    EXPECT_EQ(value("select sh_djzt from jxc_shdj where gl_djh=?", {number}), "1");
    EXPECT_EQ(value("select group_concat(g_sn||'/'||ls_sl) from jxc_lsxssp where gl_djh=?", {number}), "10000002/7");
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn='10000002' and ck_sn='100001'"), "13");
    EXPECT_EQ(rowCount("jxc_goodslist", "g_sn=?", {shop.goodsCase}), 0);
}

// Run only as a child of SaleWindowTest.AnAuditPostsTheSaleAsItsDialogShowedIt: another program changes
// pending sale JXC_CHILD_NUMBER as its pending list does: JXC_CHILD_CHANGE "quantity" makes its first
// line 3, "removed" deletes its last line.
TEST(PendingSaleChanged, DISABLED_ByAnotherProgram) {
    if (test::enterShopAsChild(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0))).isEmpty()) GTEST_SKIP();
    const QString number = qEnvironmentVariable("JXC_CHILD_NUMBER");
    const auto line = [&](const char* which) {
        return getFieldValue(QStringLiteral("select %1(id) from jxc_shsp where gl_djh=?").arg(which), {number})
            .toLongLong();
    };
    if (qEnvironmentVariable("JXC_CHILD_CHANGE") == "quantity") {
        DraftLine l = editableSaleLine(SaleLinePlace::Pending, line("min"), login().operatorName);
        l.quantity = 3;
        storeSaleLine(SaleLinePlace::Pending, l.id, login().operatorName, l);
    } else {
        deletePendingSaleLine(number, line("max"));
    }
    Db::closeDatabase();
}

namespace {
// Calls `shown` each time `window` shows, before it is painted.
struct WhenShown : QObject {
    WhenShown(QWidget* window, std::function<void()> shown) : shown_(std::move(shown)) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) shown_();
        return false;
    }
    std::function<void()> shown_;
};
}  // namespace

// 审核 posts the pending sale as its dialog shows it. While the dialog shows memory 1 at 500 and mice
// 2 at 50 (600 receivable, 600 received), another program makes the memory 3: 审核通过 is refused,
// posts nothing and the list shows the sale as it is now. When the other program changes it before
// 审核 (the mice gone), the dialog and the list behind it both show the new figure, which is posted.
TEST_F(SaleWindowTest, AnAuditPostsTheSaleAsItsDialogShowedIt) {
    execSQL("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values ('10000002','100001',20,30,0)");
    execSQL("update jxc_goods set g_kc=20 where g_sn='10000002'");
    DocumentDraft d = DocumentDraft::create(*docKindByPrefix("XS"), Clock::today(), login().operatorName);
    const QString number = d.number();
    d.add(test::draftLine(shop.goodsMemory, 500, 1));
    d.add(test::draftLine(shop.goodsMouse, 50, 2));
    SaleHeader h;
    h.customerSn = shop.customer;
    h.warehouseSn = shop.mainWarehouse;
    h.staffSn = shop.staff;
    h.date = "2026-05-20";
    h.account = "现金";
    h.received = 600;
    savePendingSale(d, h, login());
    const auto changeElsewhere = [&](const char* change) {
        test::runChildPrograms(
            home(), "PendingSaleChanged.DISABLED_ByAnotherProgram",
            {{{"JXC_CHILD_OPERATOR", "admin"}, {"JXC_CHILD_NUMBER", number}, {"JXC_CHILD_CHANGE", change}}});
    };
    const QStringList tables{"jxc_shdj",  "jxc_shsp", "jxc_lsxsd", "jxc_lsxssp",    "jxc_kcsp",
                             "jxc_goods", "jxc_khxx", "jxc_xjyh",  "jxc_goodslist", "jxc_log"};
    w->btnSearch2Click();
    ASSERT_EQ(w->cxGrid2->rowCount(), 1);
    w->btnCheckClick();
    auto* check = dialog<PendingSaleAuditDialog>("TF_Spxs_Check");
    ASSERT_TRUE(check && check->isVisible());
    EXPECT_EQ(check->yfje->text(), "600.00");
    ASSERT_NO_FATAL_FAILURE(changeElsewhere("quantity"));
    const QStringList changed = test::tableContents(tables);
    messages->clear();
    EXPECT_FALSE(check->btnOKClick());
    EXPECT_EQ(messages->texts(), QStringList{"单据" + number + "已被修改，请重新审核！"});
    EXPECT_EQ(test::tableContents(tables), changed);
    check->hide();
    w->btnSearch2Click();
    EXPECT_EQ(w->cxGrid2->currentText("sh_yfje").toDouble(), 1600);

    ASSERT_NO_FATAL_FAILURE(changeElsewhere("removed"));
    // What the list behind the dialog shows the moment the dialog shows.
    QStringList listed;
    WhenShown whenShown(check, [&] {
        listed = QStringList{w->cxGrid2->currentText("sh_yfje"), QString::number(w->cxGrid3->rowCount())};
    });
    w->btnCheckClick();
    check = dialog<PendingSaleAuditDialog>("TF_Spxs_Check");
    ASSERT_TRUE(check && check->isVisible());
    EXPECT_EQ(check->yfje->text(), "1500.00");
    EXPECT_EQ(listed, QStringList({"1500", "1"}));
    check->tssje->setValue(1500);
    EXPECT_TRUE(check->btnOKClick());
    EXPECT_EQ(value("select ls_yfje||'/'||ls_sfje from jxc_lsxsd where gl_djh=?", {number}), "1500/1500");
    EXPECT_EQ(value("select group_concat(g_sn||'/'||ls_sl) from jxc_lsxssp where gl_djh=?", {number}),
              shop.goodsMemory + "/3");
}

#include <QColor>
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "stock/StockWindows.h"
#include "stock/StocktakingWindow.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/Look.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <functional>

using namespace jxc;

namespace {

class StocktakingWindows : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        registerStockWindows();
        shop = test::buildSampleShop();
        test::putStock(shop.goodsMemory, shop.mainWarehouse, 10, 150);
        test::putStock(shop.goodsMouse, shop.mainWarehouse, 20, 30);
        test::putStock(shop.goodsCase, shop.partsWarehouse, 4, 80);
        desk = test::openWindow<StocktakingWindow>("TF_Kcpd");
    }
    void TearDown() override {
        Clock::reset();
        WindowTest::TearDown();
    }
    // Picks the goods in the entry dialog's list and confirms the count.
    void countGoods(CountSheetDialog* d, const QString& goods, const QString& counted) {
        for (int r = 0; r < d->goodsGrid->rowCount(); ++r)
            if (d->goodsGrid->text(r, "g_sn") == goods) d->goodsGrid->setCurrentRow(r);
        d->btnOKClick();
        d->RzPanel_Input->tpdsl->setText(counted);
        d->btnOk2Click();
    }
    QString kcsl(const QString& goods, const QString& warehouse) {
        return getFieldValue("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {goods, warehouse});
    }
    test::SampleShop shop;
    StocktakingWindow* desk = nullptr;
};

// The advanced query resets itself each time it shows, and either button closes it; the desk then
// lists the open sheets of what it shows.
TEST_F(StocktakingWindows, TheAdvancedQueryResetsItselfAndEitherButtonClosesIt) {
    desk->btnChaxunClick();
    auto* q = WindowRegistry::windowAs<CountSheetSearchDialog>("TF_Kcpd_Cx");
    ASSERT_NE(q, nullptr);
    ASSERT_TRUE(q->isVisible());
    EXPECT_EQ(q->windowTitle(), "盘点单查询");
    EXPECT_EQ(q->btnOk->text(), "确定(F5)");
    EXPECT_EQ(q->btnExit->text(), "退出(Esc)");
    EXPECT_EQ(q->tdate1->date(), QDate(2026, 5, 1));
    EXPECT_EQ(q->tdate2->date(), QDate(2026, 5, 20));
    EXPECT_EQ(q->comCk->currentText(), "所有仓库");
    EXPECT_EQ(q->comUser->currentText(), "所有操作员");
    q->tdate1->setDate(QDate(2026, 1, 1));
    QTest::keyClick(q->comCk, Qt::Key_F5);
    EXPECT_FALSE(q->isVisible());

    desk->btnChaxunClick();
    ASSERT_TRUE(q->isVisible());
    EXPECT_EQ(q->tdate1->date(), QDate(2026, 5, 1));
    QTest::keyClick(q->comCk, Qt::Key_Escape);
    EXPECT_FALSE(q->isVisible());
    EXPECT_TRUE(messages->messages().isEmpty());
}

TEST_F(StocktakingWindows, EntryDialogCountsGoodsOfOneWarehouseOnce) {
    desk->btnAddPddClick();
    auto* d = WindowRegistry::windowAs<CountSheetDialog>("TF_Kcpd_Add");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->gldjh->text(), "PD260520103000");
    EXPECT_EQ(d->aname->text(), login().operatorName);
    // The main warehouse's goods only, with their book stock.
    EXPECT_EQ(d->goodsGrid->rowCount(), 2);
    d->tnote->setText("五月盘点");
    d->goodsGrid->setCurrentRow(0);
    d->btnOKClick();
    EXPECT_EQ(d->RzPanel_Input->tpdsl->text(), "10");  // the book stock is offered
    d->RzPanel_Input->tpdsl->setText("8");
    d->btnOk2Click();
    EXPECT_FALSE(d->comCk->isEnabled());
    EXPECT_EQ(getFieldValue("select g_sn||'|'||kc_sl||'|'||pd_sl||'|'||ck_sn||'|'||pd_rq||'|'||pd_note from jxc_kcpd"),
              shop.goodsMemory + "|10|8|" + shop.mainWarehouse + "|2026-05-20|五月盘点");

    // The same goods again: the question, and no second line either way.
    messages->no();
    d->goodsGrid->setCurrentRow(0);
    d->btnOKClick();
    EXPECT_EQ(messages->lastText(), "\"金士顿内存\"在仓库\"主仓库\"中已经存在，是否要修改盘点数量?");
    messages->yes();
    d->btnOKClick();
    EXPECT_EQ(d->RzPanel_Input->tpdsl->text(), "8");
    d->RzPanel_Input->tpdsl->setText("9");
    d->btnOk2Click();
    EXPECT_EQ(rowCount("jxc_kcpd"), 1);
    EXPECT_EQ(getFieldValue("select pd_sl from jxc_kcpd"), "9");
    countGoods(d, shop.goodsMouse, "20");
    // The counted quantity is red, the rest of the line is not; counted goods are red in the list.
    const GridModel* lines = d->lineGrid->model();
    const int counted = lines->columnOf("pd_sl");
    EXPECT_EQ(lines->data(lines->index(0, counted), Qt::ForegroundRole).value<QColor>(), look::emphasisColour());
    EXPECT_FALSE(lines->data(lines->index(0, lines->columnOf("kc_sl")), Qt::ForegroundRole).isValid());
    const GridModel* goods = d->goodsGrid->model();
    EXPECT_EQ(goods->data(goods->index(0, 1), Qt::ForegroundRole).value<QColor>(), look::emphasisColour());
    test::saveScreenshotsLightAndDark(d, "kcpd_add");
    d->close();

    // The desk lists the sheet with its lines; a new sheet in the same second gets its own number.
    EXPECT_EQ(desk->sheetGrid->rowCount(), 1);
    EXPECT_EQ(desk->sheetGrid->text(0, "djsl"), "2");
    EXPECT_EQ(desk->sheetGrid->text(0, "dnote"), "五月盘点");
    EXPECT_EQ(desk->lineGrid->rowCount(), 2);
    desk->btnAddPddClick();
    EXPECT_EQ(d->gldjh->text(), "PD260520103001");
    d->close();
}

TEST_F(StocktakingWindows, WizardCorrectsTheStockFromTheTickedSheets) {
    desk->btnAddPddClick();
    auto* d = WindowRegistry::windowAs<CountSheetDialog>("TF_Kcpd_Add");
    d->tnote->setText("一号单");
    countGoods(d, shop.goodsMemory, "8");
    d->close();

    desk->btnPandianClick();
    auto* p = WindowRegistry::windowAs<StocktakingWizard>("TF_Kcpd_Pd");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->step1Grid->rowCount(), 1);
    p->btnNext1Click();
    EXPECT_EQ(messages->lastText(), "请选择盘点单！");
    EXPECT_EQ(p->steps->currentWidget(), p->RzPanel_Step1);
    p->toggleTick(0);
    p->btnNext1Click();
    EXPECT_EQ(p->steps->currentWidget(), p->RzPanel_Step2);
    EXPECT_EQ(p->step2Grid->rowCount(), 1);
    // Held: gone from the desk's list, the note untouched.
    desk->openSheets();
    EXPECT_EQ(desk->sheetGrid->rowCount(), 0);
    EXPECT_EQ(getFieldValue("select pd_note from jxc_kcpd"), "一号单");

    p->showUncounted();
    EXPECT_EQ(p->step3Grid->rowCount(), 2);  // the mice and the case
    p->btnNext2Click();
    ASSERT_EQ(p->step4Grid->rowCount(), 1);
    EXPECT_EQ(p->step4Grid->text(0, "cysl"), "-2");

    messages->no();
    p->btnXzkcClick();
    EXPECT_EQ(kcsl(shop.goodsMemory, shop.mainWarehouse), "10");
    messages->yes();
    p->btnXzkcClick();
    EXPECT_EQ(messages->lastText(), "库存现在完成！");
    EXPECT_FALSE(p->btnXzkc->isEnabled());
    EXPECT_EQ(kcsl(shop.goodsMemory, shop.mainWarehouse), "8");
    EXPECT_EQ(getFieldValue("select g_kc from jxc_goods where g_sn=?", {shop.goodsMemory}), "8");
    EXPECT_EQ(p->step4Grid->text(0, "cysl"), "0");
    p->close();

    // History on the desk's second tab, with the difference stored on the line.
    desk->cxTab->setCurrentWidget(desk->cxTab2);
    ASSERT_EQ(desk->historyGrid->rowCount(), 1);
    EXPECT_EQ(desk->historyGrid->text(0, "cysl"), "-2");
    EXPECT_EQ(desk->historyGrid->text(0, "pd_note"), "一号单");
}

// 打印 on the wizard's later steps, printed from the preview: the preview, its print and progress
// gone, the wizard stays on its step with the sheets it holds. The wizard prints before the desktop
// names it active (it does so a moment after the showing; a busy machine's order): the preview still
// opens over the wizard, not over the desk named active last, whose activation would reset the wizard.
TEST_F(StocktakingWindows, APrintFromTheWizardsPreviewKeepsItsStep) {
    test::installReportTemplates();
    desk->btnAddPddClick();
    auto* d = WindowRegistry::windowAs<CountSheetDialog>("TF_Kcpd_Add");
    countGoods(d, shop.goodsMemory, "8");
    d->close();
    desk->activateWindow();  // the desk active again, as the desktop has named it
    test::settle();
    ASSERT_EQ(QApplication::activeWindow(), desk);
    desk->btnPandianClick();
    auto* p = WindowRegistry::windowAs<StocktakingWizard>("TF_Kcpd_Pd");
    ASSERT_NE(p, nullptr);
    p->toggleTick(0);
    p->btnNext1Click();
    struct Step {
        const char* what;
        std::function<void()> reach;
        QWidget* panel;
        QPushButton* print;
    };
    const Step steps[] = {{"未盘商品", [p] { p->showUncounted(); }, p->RzPanel_Step3, p->btnPrin3},
                          {"盘点结果", [p] { p->btnNext2Click(); }, p->RzPanel_Step4, p->btnPrin4}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.reach();
        ASSERT_EQ(p->steps->currentWidget(), step.panel);
        const int rows = p->step2Grid->rowCount();
        EXPECT_TRUE(test::printedFromPreview([&] { step.print->click(); }, home() + "/pd.pdf", p));
        ASSERT_TRUE(p->isActiveWindow());
        EXPECT_EQ(p->steps->currentWidget(), step.panel);
        EXPECT_EQ(p->step2Grid->rowCount(), rows);
        EXPECT_EQ(rowCount("jxc_kcpd", "pd_hold is not null"), 1);
    }
    p->close();
}

TEST_F(StocktakingWindows, LeavingTheWizardReleasesItsSheetsAndTheDeskEditsAndDeletes) {
    desk->btnAddPddClick();
    auto* d = WindowRegistry::windowAs<CountSheetDialog>("TF_Kcpd_Add");
    countGoods(d, shop.goodsMemory, "8");
    countGoods(d, shop.goodsMouse, "19");
    d->close();
    desk->btnPandianClick();
    auto* p = WindowRegistry::windowAs<StocktakingWizard>("TF_Kcpd_Pd");
    p->toggleTick(0);
    p->btnNext1Click();
    EXPECT_EQ(rowCount("jxc_kcpd", "pd_hold is not null"), 2);
    p->btnPrev2Click();
    EXPECT_EQ(rowCount("jxc_kcpd", "pd_hold is not null"), 0);
    p->btnNext1Click();
    p->close();
    EXPECT_EQ(rowCount("jxc_kcpd", "pd_status=0 and pd_hold is null"), 2);
    EXPECT_EQ(desk->sheetGrid->rowCount(), 1);

    desk->lineGrid->setCurrentRow(1);
    desk->btnModiClick();
    desk->RzPanel_Input->tpdsl->setText("21");
    desk->btnOk2Click();
    EXPECT_EQ(getFieldValue("select pd_sl from jxc_kcpd where g_sn=?", {shop.goodsMouse}), "21");
    messages->yes();
    desk->btnDeleClick();
    EXPECT_EQ(rowCount("jxc_kcpd"), 1);
    messages->no();
    desk->btnDelePddClick();
    EXPECT_EQ(rowCount("jxc_kcpd"), 1);
    messages->yes();
    desk->btnDelePddClick();
    EXPECT_EQ(rowCount("jxc_kcpd"), 0);
    EXPECT_EQ(desk->sheetGrid->rowCount(), 0);
    EXPECT_TRUE(desk->lblDjh->text().isEmpty());
}

TEST_F(StocktakingWindows, TheWizardChangesTheCountsItHoldsWhileTheDeskRefusesThem) {
    desk->btnAddPddClick();
    auto* d = WindowRegistry::windowAs<CountSheetDialog>("TF_Kcpd_Add");
    countGoods(d, shop.goodsMemory, "8");
    const QString sheet = d->gldjh->text();
    d->close();
    // The desk lists the sheet as it was before the wizard held it (another operator's desk).
    desk->btnPandianClick();
    ASSERT_EQ(desk->lineGrid->rowCount(), 1);
    auto* p = WindowRegistry::windowAs<StocktakingWizard>("TF_Kcpd_Pd");
    p->toggleTick(0);
    p->btnNext1Click();
    p->editCount();
    EXPECT_EQ(p->RzPanel_Input->tpdsl->text(), "8");
    p->RzPanel_Input->tpdsl->setText("7");
    p->btnOk2Click();
    EXPECT_FALSE(p->RzPanel_Input->isVisible());
    EXPECT_EQ(getFieldValue("select pd_sl from jxc_kcpd"), "7");

    const QString held = "盘点单" + sheet + "正在被" + login().operatorName + "盘点，不能";
    desk->lineGrid->setCurrentRow(0);
    desk->btnModiClick();
    desk->RzPanel_Input->tpdsl->setText("5");
    desk->btnOk2Click();
    EXPECT_EQ(messages->lastText(), held + "修改！");
    EXPECT_TRUE(desk->RzPanel_Input->isVisible());
    messages->yes();
    desk->btnDeleClick();
    EXPECT_EQ(messages->lastText(), held + "删除！");
    messages->yes();
    desk->btnDelePddClick();
    EXPECT_EQ(messages->lastText(), held + "删除！");
    EXPECT_EQ(getFieldValue("select pd_sl||'/'||pd_status from jxc_kcpd"), "7/1");
    EXPECT_EQ(messages->unanswered(), 0);
    p->close();
}

}  // namespace

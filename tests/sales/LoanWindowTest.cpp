#include "common/Drafts.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Codes.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/sales/LoanPosting.h"
#include "masterdata/MasterDataWindows.h"
#include "sales/LendingLines.h"
#include "sales/LendingWindow.h"
#include "sales/LoanActionDialogs.h"
#include "sales/LoanSearchDialog.h"
#include "sales/LoanWindow.h"
#include "sales/SalesWindows.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/PartnerPanel.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QUuid>

using namespace jxc;

namespace {

class LoanWindows : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        registerMasterDataWindows();
        registerSalesWindows();
        QDir().mkpath(home() + "/report");
        QFile::copy(QCoreApplication::applicationDirPath() + "/report/khjh.html", home() + "/report/khjh.html");
        shop = test::buildSampleShop();
        // 10 memory modules in the main warehouse at a cost of 140; no mouse anywhere.
        test::putStock(shop.goodsMemory, shop.mainWarehouse, 10, 140);
        execSQL("update jxc_yhzh set yh_zje=1000 where yh_name=?", {shop.cashAccount});
        w = test::openWindow<LoanWindow>("TF_Khjhgl");
        ASSERT_NE(w, nullptr);
    }
    template <class T>
    T* dialog(const char* name) {
        if (Db::readsAsidePending() > 0) test::searchesAnswered();  // a picker's lists are read aside
        return WindowRegistry::windowAs<T>(name);
    }
    static void select(Grid* g, const QString& field, const QString& value) {
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->text(r, field) == value) g->setCurrentRow(r);
    }
    static void screenshot(QWidget* widget, const QString& name) {
        QCoreApplication::processEvents();  // lay out what the test just changed
        test::saveScreenshot(widget, name);
    }
    QString value(const QString& sql, const SqlParams& p = {}) { return getFieldValue(sql, p); }
    QString stock(const QString& column = "kc_sl") {
        return value("select " + column + " from jxc_kcsp where g_sn=? and ck_sn=?", {shop.goodsMemory, shop.mainWarehouse});
    }
    QString goodsStock() { return value("select g_kc from jxc_goods where g_sn=?", {shop.goodsMemory}); }
    // A saved loan of `qty` memory modules to `customer`, without the windows.
    QString lend(const QString& customer, double qty, const QString& date = "2026-05-20") {
        DocumentDraft d = DocumentDraft::create(entryKind(EntryKind::Lending), Clock::today(), login().operatorName);
        const QString number = d.number();
        execSQL("insert into jxc_jhgl (gl_djh,g_sn,jh_sl,jh_rq,jh_flag,a_name) values (?,?,?,?,'j','admin')",
                {number, shop.goodsMemory, qty, date});
        postLoan(d, Loan{customer, shop.mainWarehouse, shop.staff, QString()}, login());
        return number;
    }

    test::SampleShop shop;
    LoanWindow* w = nullptr;
};

}  // namespace

// A loan entered in the lending window, part of it taken back, more than is out refused, and the
// rest turned into a sale, each through its window.
TEST_F(LoanWindows, LentTakenBackInPartAndTheRestSold) {
    w->btn_KhjhClick();
    auto* jh = dialog<LendingWindow>("TF_Khjhgl_Jh");
    ASSERT_NE(jh, nullptr);
    EXPECT_TRUE(jh->gldjh->text().startsWith("JH260520"));
    EXPECT_EQ(jh->tkh->text(), "普通客户");
    EXPECT_EQ(jh->comCk->currentText(), "主仓库");
    EXPECT_EQ(jh->comUser->currentText(), "张三");
    EXPECT_FALSE(jh->btnModi->isVisibleTo(jh));
    EXPECT_FALSE(jh->save());
    EXPECT_EQ(messages->lastText(), "还没有添加商品信息，不能保存！");

    jh->tkh->setText("yh");  // the panel lists the customers the box's text finds
    jh->showKhPanel();
    EXPECT_EQ(jh->RzPanelKh->grid->rowCount(), 1);
    select(jh->RzPanelKh->grid, "kh_name", "远航网吧");
    jh->chooseCustomer();
    EXPECT_EQ(jh->tkh->text(), "远航网吧");
    EXPECT_EQ(jh->customerSn(), shop.customer);
    EXPECT_TRUE(jh->RzPanel_Kh1->isVisibleTo(jh));

    // The picker lists the goods with a stock row in the warehouse; the line dialog refuses 0.
    jh->btnAddOldClick();
    auto* picker = dialog<LendingGoodsPicker>("TF_Khjhgl_Jh_Add");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->cxGridGoods->rowCount(), 1);
    select(picker->cxGridGoods, "g_sn", shop.goodsMemory);
    picker->btnSeleClick();
    auto* sele = dialog<LendingAddLineDialog>("TF_Khjhgl_Jh_Sele");
    ASSERT_NE(sele, nullptr);
    EXPECT_EQ(sele->gkc->text(), "10");
    EXPECT_EQ(sele->tsl->value(), 1);
    sele->tsl->setValue(0);
    sele->btnOKClick();
    EXPECT_EQ(messages->lastText(), "数量不能为0或负数，重新输入！");
    EXPECT_EQ(rowCount("jxc_tempspxf"), 0);
    sele->tsl->setValue(5);
    sele->txlh->setPlainText("KS-1 ");
    sele->btnOKClick();
    picker->loadChosen();
    ASSERT_EQ(picker->cxGridChosen->rowCount(), 1);
    picker->cxGridChosen->setCurrentRow(0);
    picker->btnModiClick();
    auto* modi = dialog<LendingEditLineDialog>("TF_Khjhgl_Jh_Modi");
    ASSERT_NE(modi, nullptr);
    EXPECT_EQ(modi->tsl->value(), 5);
    EXPECT_EQ(modi->gkc->text(), "10");
    modi->tsl->setValue(6);
    modi->btnOKClick();
    screenshot(picker, "khjhgl_jh_add");
    EXPECT_TRUE(picker->btnOKClick());
    EXPECT_EQ(rowCount("jxc_tempspxf"), 0);
    ASSERT_EQ(jh->cxGrid->rowCount(), 1);
    EXPECT_TRUE(jh->btnModi->isVisibleTo(jh));
    const QString loanNumber = jh->number();
    EXPECT_EQ(value("select jh_sl||'/'||g_xlh||'/'||jh_rq||'/'||coalesce(kh_sn,'') from jxc_jhgl where gl_djh=?",
                    {loanNumber}),
              "6/KS-1/2026-05-20/");
    screenshot(jh, "khjhgl_jh");

    // Saving asks, then takes the goods out of the warehouse and starts the next document.
    messages->yes();
    EXPECT_TRUE(jh->save());
    EXPECT_TRUE(messages->contains("数据保存后不能再修改，是否确认保存！"));
    EXPECT_EQ(stock(), "4");
    EXPECT_EQ(goodsStock(), "4");
    EXPECT_EQ(rowCount("jxc_jhgl", "gl_djh=? and kh_sn=? and ck_sn=? and u_sn=?",
                       {loanNumber, shop.customer, shop.mainWarehouse, shop.staff}),
              1);
    EXPECT_NE(jh->number(), loanNumber);
    EXPECT_EQ(jh->cxGrid->rowCount(), 0);
    EXPECT_EQ(jh->tkh->text(), "普通客户");
    jh->close();

    w->btnSearch1Click();
    ASSERT_EQ(w->cxGrid1->rowCount(), 1);
    EXPECT_EQ(w->cxGrid1->text(0, "kh_name"), "远航网吧");
    EXPECT_EQ(w->cxGrid1->text(0, "zje"), "840");  // 6 at the average cost of 140
    screenshot(w, "khjhgl");

    // Taking back: 0 and more than is out are refused and change nothing; 2 go back.
    w->cxGrid1->setCurrentRow(0);
    w->btn_KhhhClick();
    EXPECT_EQ(w->customerSn(), shop.customer);
    auto* hh = dialog<LoanTakeBackDialog>("TF_Khjhgl_Hh");
    ASSERT_NE(hh, nullptr);
    EXPECT_TRUE(hh->gldjh->text().startsWith("HH260520"));
    EXPECT_EQ(hh->kh_name->text(), "远航网吧");
    EXPECT_EQ(hh->ck_name->text(), "主仓库");
    EXPECT_EQ(hh->gl_djh->text(), loanNumber);
    EXPECT_EQ(hh->tsl->value(), 6);
    EXPECT_EQ(hh->cxGrid->rowCount(), 1);
    screenshot(hh, "khjhgl_hh");
    struct Refused {
        int quantity;
        bool asked;
        const char* message;
    } refused[] = {{0, false, "数量不能为0或负数，重新输入！"},
                   {-1, false, "数量不能为0或负数，重新输入！"},
                   {7, true, "还货数量不能大于未归还数量，重新输入！"}};
    for (const Refused& r : refused) {
        hh->tsl->setValue(r.quantity);
        if (r.asked) messages->yes();
        EXPECT_FALSE(hh->btnOKClick()) << r.quantity;
        EXPECT_EQ(messages->lastText(), r.message) << r.quantity;
        EXPECT_EQ(stock(), "4");
        EXPECT_EQ(rowCount("jxc_jhgl", "jh_flag='h'"), 0);
    }
    hh->tsl->setValue(2);
    hh->tnote->setText("先还两条");
    messages->yes();
    EXPECT_TRUE(hh->btnOKClick());
    EXPECT_EQ(stock(), "6");
    EXPECT_EQ(goodsStock(), "6");
    EXPECT_EQ(stock("kc_cbj"), "140");
    EXPECT_EQ(value("select jh_sl from jxc_jhgl where gl_djh=?", {loanNumber}), "4");
    EXPECT_EQ(value("select jh_sl||'/'||jh_note||'/'||ck_sn from jxc_jhgl where jh_flag='h'"),
              "-2/先还两条/" + shop.mainWarehouse);

    w->btnSearch1Click();
    ASSERT_EQ(w->cxGrid1->rowCount(), 1);
    EXPECT_EQ(w->cxGrid1->text(0, "jh_sl"), "4");
    ASSERT_EQ(w->cxGrid2->rowCount(), 1);
    EXPECT_EQ(w->cxGrid2->text(0, "sl"), "2");
    EXPECT_EQ(w->khjh2Label->text(), "远航网吧  金士顿内存");

    // The rest becomes a sale: a new price makes the whole amount due and paid; 500 is paid.
    w->cxGrid1->setCurrentRow(0);
    w->btn_JzxsClick();
    auto* xs = dialog<LoanSaleDialog>("TF_Khjhgl_Xs");
    ASSERT_NE(xs, nullptr);
    EXPECT_TRUE(xs->gldjh->text().startsWith("XS260520"));
    EXPECT_EQ(xs->jh_sl->text(), "4");
    EXPECT_DOUBLE_EQ(xs->tdj->value(), 200);
    EXPECT_DOUBLE_EQ(xs->tyfje->value(), 800);
    xs->tsfje->setValue(100);
    xs->tdj->setValue(180);
    EXPECT_DOUBLE_EQ(xs->tyfje->value(), 720);
    EXPECT_DOUBLE_EQ(xs->tsfje->value(), 720);
    xs->tsfje->setValue(500);
    screenshot(xs, "khjhgl_xs");
    const QString saleNumber = xs->gldjh->text();
    messages->yes();
    EXPECT_TRUE(xs->btnOKClick());
    EXPECT_EQ(value("select jh_sl from jxc_jhgl where gl_djh=?", {loanNumber}), "0");
    EXPECT_EQ(value("select ls_yfje||'/'||ls_sfje||'/'||kh_sn||'/'||gl_djh2 from jxc_lsxsd where gl_djh=?", {saleNumber}),
              "720/500/" + shop.customer + "/" + loanNumber);
    EXPECT_EQ(value("select ls_sl||'/'||ls_dj from jxc_lsxssp where gl_djh=?", {saleNumber}), "4/180");
    EXPECT_EQ(value("select kh_lwje from jxc_khxx where kh_sn=?", {shop.customer}), "220");
    EXPECT_EQ(stock(), "6");  // the goods left stock when they were lent
    EXPECT_EQ(stock("kc_xssl"), "4");
    EXPECT_EQ(value("select xj_je from jxc_xjyh where gl_djh=?", {saleNumber}), "500");
    EXPECT_EQ(value("select yh_zje from jxc_yhzh where yh_name=?", {shop.cashAccount}), "1500");
    EXPECT_EQ(rowCount("jxc_jhgl", "jh_flag='h' and jh_dj=180 and jh_sl=-4"), 1);

    // Gone from the default list; listed again with the returned lines included.
    w->btnSearch1Click();
    EXPECT_EQ(w->cxGrid1->rowCount(), 0);
    w->btn_GjcxClick();
    auto* cx = dialog<LoanSearchDialog>("TF_Khjhgl_Cx");
    ASSERT_NE(cx, nullptr);
    EXPECT_TRUE(w->customerSn().isEmpty());
    EXPECT_EQ(w->cxGrid1->rowCount(), 0);
    cx->chkDisp->setChecked(true);
    w->applyAdvancedSearch();
    ASSERT_EQ(w->cxGrid1->rowCount(), 1);
    EXPECT_EQ(w->cxGrid1->text(0, "jh_sl"), "0");

    // The reprint shows what is still out.
    Report::shownLog().clear();
    EXPECT_TRUE(w->btn_ChaKanClick());
    ASSERT_EQ(Report::shownLog().size(), 1);
    EXPECT_EQ(Report::shownLog().first().variables.value("khName"), "远航网吧");
    EXPECT_EQ(Report::shownLog().first().variables.value("ckName"), "主仓库");
    EXPECT_TRUE(Report::shownLog().first().text.contains("金士顿内存"));
}

// Lines of a document never saved are not listed; the customer panel, 查询全部客户, the other two
// tabs and the advanced search's warehouse and staff conditions.
TEST_F(LoanWindows, ListsByLineCustomerAndGoods) {
    lend(shop.customer, 3);
    lend(shop.customer, 2, "2026-05-02");
    lend("100001", 1);
    execSQL("insert into jxc_jhgl (gl_djh,g_sn,jh_sl,jh_rq,jh_flag,a_name) values ('JH260520999999',?,9,'2026-05-20',"
            "'j','admin')",
            {shop.goodsMemory});
    lend(shop.customer, 4, "2026-04-30");  // before the month

    w->FormActivate();
    EXPECT_EQ(w->cxGrid1->rowCount(), 3);
    EXPECT_EQ(w->cxGrid1->sum("jh_sl"), 6);

    w->showKhPanel();
    EXPECT_TRUE(w->RzPanel_Kh->isVisibleTo(w));
    select(w->cxGridKh, "kh_sn", shop.customer);
    w->chooseCustomer();
    EXPECT_EQ(w->tKhName1->text(), "远航网吧");
    EXPECT_EQ(w->cxGrid1->rowCount(), 2);
    w->showKhPanel();
    w->chkKhAll->setChecked(true);
    EXPECT_EQ(w->tKhName1->text(), "全部客户");
    EXPECT_FALSE(w->RzPanel_Kh->isVisibleTo(w));
    EXPECT_EQ(w->cxGrid1->rowCount(), 3);
    // A typed name is a literal part of the name, code or pinyin code.
    w->tKhName1->setText("yh");
    w->btnSearch1Click();
    EXPECT_EQ(w->cxGrid1->rowCount(), 2);
    w->tKhName1->setText("_");
    w->btnSearch1Click();
    EXPECT_EQ(w->cxGrid1->rowCount(), 0);  // no wildcard

    w->cxPage->setCurrentIndex(1);
    ASSERT_EQ(w->cxGrid3->rowCount(), 2);
    select(w->cxGrid3, "khsn", shop.customer);
    w->setKhjh4Value();
    EXPECT_EQ(w->cxGrid3->currentText("jhsl"), "5");
    EXPECT_EQ(w->cxGrid3->currentText("jhje"), "700");
    EXPECT_EQ(w->cxGrid4->rowCount(), 2);
    EXPECT_EQ(w->khjh4Label->text(), "远航网吧");
    screenshot(w, "khjhgl_2");

    w->cxPage->setCurrentIndex(2);
    ASSERT_EQ(w->cxGrid5->rowCount(), 1);
    EXPECT_EQ(w->cxGrid5->text(0, "jhsl"), "6");
    EXPECT_EQ(w->cxGrid6->rowCount(), 3);
    w->tKhName3->setText("鼠标");
    w->btnSearch3Click();
    EXPECT_EQ(w->cxGrid5->rowCount(), 0);
    EXPECT_EQ(w->cxGrid6->rowCount(), 0);

    // Advanced search on the first tab: a staff member nobody lent through lists nothing, once.
    execSQL("insert into jxc_user (u_sn,u_name,u_jm,u_tc,u_cgpl,u_xspl,u_cg,u_xs,u_kc) values "
            "('100003','李四','ls',0,0,0,1,1,1)");
    w->cxPage->setCurrentIndex(0);
    w->btn_GjcxClick();
    auto* cx = dialog<LoanSearchDialog>("TF_Khjhgl_Cx");
    ASSERT_NE(cx, nullptr);
    EXPECT_EQ(cx->comCk->currentText(), "所有仓库");
    EXPECT_EQ(cx->comUser->currentText(), "所有员工");
    EXPECT_EQ(w->cxGrid1->rowCount(), 3);
    cx->comUser->selectCode("100003");
    cx->tdate1->setDate(QDate(2026, 4, 1));
    w->applyAdvancedSearch();
    EXPECT_EQ(w->cxGrid1->rowCount(), 0);
    EXPECT_TRUE(w->staffCondition().isEmpty());  // it served one search
    w->btnSearch1Click();
    EXPECT_EQ(w->cxGrid1->rowCount(), 4);  // April's loan now in the range
    screenshot(w, "khjhgl_1");
}

// The lending window's close question, its date change and a loan of goods with no stock row.
TEST_F(LoanWindows, LendingWindowCloseDateAndMissingStockRow) {
    w->btn_KhjhClick();
    auto* jh = dialog<LendingWindow>("TF_Khjhgl_Jh");
    ASSERT_NE(jh, nullptr);
    auto addLine = [&](const QString& goods, double qty) {
        execSQL("insert into jxc_jhgl (gl_djh,g_sn,jh_sl,jh_rq,jh_flag,a_name) values (?,?,?,'2026-05-20','j','admin')",
                {jh->number(), goods, qty});
        jh->refreshLines();
    };
    addLine(shop.goodsMouse, 2);
    addLine(shop.goodsMemory, 1);
    select(jh->cxGrid, "g_sn", shop.goodsMemory);
    messages->yes();
    jh->btnDelClick();
    EXPECT_EQ(messages->lastText(), "您确定要删除当前选中的商品吗！");
    EXPECT_EQ(jh->cxGrid->rowCount(), 1);
    jh->dateCg->setDate(QDate(2026, 5, 18));
    EXPECT_TRUE(jh->number().startsWith("JH260518"));
    EXPECT_EQ(rowCount("jxc_jhgl", "gl_djh=?", {jh->number()}), 1);
    EXPECT_EQ(jh->cxGrid->rowCount(), 1);

    messages->cancel();
    jh->close();
    EXPECT_EQ(messages->lastText(), "当前单据还未保存，是否保存？");
    EXPECT_EQ(rowCount("jxc_jhgl"), 1);
    messages->no();
    jh->close();
    EXPECT_EQ(rowCount("jxc_jhgl"), 0);

    // A goods with no stock row in the warehouse gets one below 0 at its purchase price.
    w->btn_KhjhClick();
    addLine(shop.goodsMouse, 2);
    messages->yes();
    EXPECT_TRUE(jh->save());
    EXPECT_EQ(value("select kc_sl||'/'||kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?",
                    {shop.goodsMouse, shop.mainWarehouse}),
              "-2/30");
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn=?", {shop.goodsMouse}), "-2");
}

// A lending of two lines that admin left in a program that ended yesterday is offered back only
// to admin; 否 keeps it for the next opening, 是 restores its number, day and lines, and it saves
// under that number.
TEST_F(LoanWindows, ALendingLeftByAProgramThatEndedIsOfferedBackToItsOperator) {
    const QString left = "JH260519010003";
    test::leaveDraft(entryKind(EntryKind::Lending), left);
    for (const auto& [goods, qty] : {std::pair{shop.goodsMemory, 3}, std::pair{shop.goodsMouse, 1}})
        execSQL("insert into jxc_jhgl (gl_djh,g_sn,jh_sl,jh_rq,jh_flag,a_name) values (?,?,?,'2026-05-19','j','admin')",
                {left, goods, qty});
    const QString question =
        test::leftDocumentQuestion("JH260519010003", 2);
    auto asked = [&] { return test::askedWithDefault(*messages, question, msg::Answer::No); };

    // Another operator is not asked and gets a new number.
    login().operatorName = "李四";
    auto* jh = test::openWindow<LendingWindow>("TF_Khjhgl_Jh");
    ASSERT_NE(jh, nullptr);
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join('|').toStdString();
    EXPECT_TRUE(jh->number().startsWith("JH260520"));
    EXPECT_EQ(jh->cxGrid->rowCount(), 0);
    jh->close();
    login().operatorName = "admin";

    // 否, the default, keeps it for the next opening; a new lending starts.
    messages->no();
    test::openWindow<LendingWindow>("TF_Khjhgl_Jh");
    EXPECT_TRUE(asked());
    EXPECT_NE(jh->number(), left);
    EXPECT_EQ(jh->gldjh->text(), jh->number());
    EXPECT_EQ(jh->cxGrid->rowCount(), 0);
    EXPECT_EQ(rowCount("jxc_jhgl", "gl_djh=?", {left}), 2);
    jh->close();

    // Asked again: 是 restores its number, its day and both lines.
    messages->clear();
    messages->yes();
    test::openWindow<LendingWindow>("TF_Khjhgl_Jh");
    EXPECT_TRUE(asked());
    EXPECT_EQ(jh->number(), left);
    EXPECT_EQ(jh->gldjh->text(), left);
    EXPECT_EQ(jh->dateCg->date(), QDate(2026, 5, 19));
    ASSERT_EQ(jh->cxGrid->rowCount(), 2);
    EXPECT_EQ(jh->cxGrid->text(0, "g_sn"), shop.goodsMemory);

    // Saved under its number: the lines take customer, warehouse and staff, the goods leave.
    messages->yes();
    EXPECT_TRUE(jh->save());
    EXPECT_EQ(rowCount("jxc_jhgl", "gl_djh=? and ck_sn=? and u_sn=?", {left, shop.mainWarehouse, shop.staff}), 2);
    EXPECT_EQ(stock(), "7");
    EXPECT_EQ(rowCount("jxc_draft", "dr_djh=?", {left}), 0);
    EXPECT_NE(jh->number(), left);
}

// The take-back and the loan-to-sale post straight from a saved loan line: a lending being entered
// keeps its reserved number and its lines meanwhile, their HH and XS numbers are drawn apart from
// it, and it saves afterwards under its number.
TEST_F(LoanWindows, TakingBackAndSellingLeaveALendingBeingEnteredAlone) {
    auto* jh = test::openWindow<LendingWindow>("TF_Khjhgl_Jh");
    ASSERT_NE(jh, nullptr);
    const QString entering = jh->number();
    EXPECT_EQ(entering, "JH260520010001");
    execSQL("insert into jxc_jhgl (gl_djh,g_sn,jh_sl,jh_rq,jh_flag,a_name) values (?,?,1,'2026-05-20','j','admin')",
            {entering, shop.goodsMemory});
    jh->refreshLines();
    // Nothing else draws the reserved number.
    EXPECT_NE(getDjh("jxc_jhgl", "gl_djh", "JH"), entering);
    const QString saved = lend(shop.customer, 4);
    EXPECT_EQ(saved, "JH260520010002");

    w->btnSearch1Click();
    ASSERT_EQ(w->cxGrid1->rowCount(), 1);  // the lending being entered is not listed
    w->cxGrid1->setCurrentRow(0);
    w->btn_KhhhClick();
    auto* hh = dialog<LoanTakeBackDialog>("TF_Khjhgl_Hh");
    ASSERT_NE(hh, nullptr);
    EXPECT_EQ(hh->gldjh->text(), "HH260520010001");
    hh->tsl->setValue(1);
    messages->yes();
    EXPECT_TRUE(hh->btnOKClick());
    w->cxGrid1->setCurrentRow(0);
    w->btn_JzxsClick();
    auto* xs = dialog<LoanSaleDialog>("TF_Khjhgl_Xs");
    ASSERT_NE(xs, nullptr);
    EXPECT_EQ(xs->gldjh->text(), "XS260520010001");
    messages->yes();
    EXPECT_TRUE(xs->btnOKClick());
    // The sale's take-back row is numbered after the first.
    EXPECT_EQ(rowCount("jxc_jhgl", "gl_djh='HH260520010002' and jh_flag='h' and jh_sl=-3"), 1);
    EXPECT_EQ(value("select jh_sl from jxc_jhgl where gl_djh=?", {saved}), "0");

    // The lending being entered still holds its number and its line, unsaved.
    EXPECT_EQ(rowCount("jxc_draft", "dr_djh=?", {entering}), 1);
    EXPECT_EQ(value("select jh_sl||'/'||coalesce(kh_sn,'') from jxc_jhgl where gl_djh=?", {entering}), "1/");
    messages->yes();
    EXPECT_TRUE(jh->save());
    EXPECT_FALSE(messages->contains("单据号JH260520010001已经被其他单据使用，本单据改用新单号JH260520010003！"));
    EXPECT_EQ(rowCount("jxc_jhgl", "gl_djh=? and ck_sn=?", {entering, shop.mainWarehouse}), 1);
    EXPECT_EQ(stock(), "6");  // 10 - 4 lent + 1 back - 1 lent now; the 3 sold left with the loan
}

#include "common/Drafts.h"
#include "common/HandlerPickerSteps.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/DocKinds.h"
#include "datalayer/LoginState.h"
#include "engine/stock/SplitBundleLines.h"
#include "masterdata/MasterDataWindows.h"
#include "stock/SplitBundleWindow.h"
#include "stock/StockWindows.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/Openers.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QUuid>

using namespace jxc;

namespace {

using test::kCase;
using test::kMemory;
using test::kMouse;

class SplitBundleWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        registerMasterDataWindows();
        registerStockWindows();
        QDir().mkpath(home() + "/report");
        for (const char* name : {"cfd", "kbd"})
            QFile::copy(QCoreApplication::applicationDirPath() + "/report/" + name + ".html",
                        home() + "/report/" + name + ".html");
        test::buildSampleShop();
        test::putStock(kMemory, "100001", 10, 140);
        test::putStock(kMouse, "100001", 5, 30);
        test::putStock(kCase, "100001", 0, 300);
    }
    void pickGoods(ConversionPage* p, const QString& sn) {
        ASSERT_TRUE(p->RzPanel_Goods->isVisibleTo(p));
        ASSERT_TRUE(p->gridGoods->selectKey("g_sn", sn));
        p->confirmPicker();
    }
    void addLine(ConversionPage* p, const QString& sn, int qty, double cost, int warehouseIndex = 0) {
        p->btnAdd->click();
        pickGoods(p, sn);
        p->comCk2->setCurrentIndex(warehouseIndex);
        p->tqty->setValue(qty);
        p->tcost->setValue(cost);
        p->confirmEditor();
    }
    QString value(const QString& sql, const SqlParams& p = {}) { return getFieldValue(sql, p); }
    void shot(QWidget* w, const QString& name) { test::saveScreenshot(w, name); }
    // Opens the window on the split or the bundle page.
    ConversionPage* openPage(bool bundle) {
        auto* w = test::openWindow<SplitBundleWindow>("TF_Cfkb");
        if (bundle) w->cxPage->setCurrentIndex(1);
        return bundle ? w->kb : w->cf;
    }
    SplitBundleWindow* window() { return WindowRegistry::windowAs<SplitBundleWindow>("TF_Cfkb"); }
    // A split (CF) or bundle (KB) `number` that admin left in a program that ended, with lines of
    // 2 mice and 1 memory in 主仓库.
    void leaveDocument(const QString& number) {
        const QString p = number.left(2).toLower();
        test::leaveDraft(*docKindByPrefix(number.left(2)), number);
        for (const auto& [goods, qty, cost] : {std::tuple{kMouse, 2, 30}, std::tuple{kMemory, 1, 140}})
            execSQL(QString("insert into jxc_%1sp (gl_djh,g_sn,%1_dj,%1_sl,%1_zje,ck_sn,a_name) values "
                            "(?,?,?,?,?,'100001','admin')")
                        .arg(p),
                    {number, goods, cost, qty, cost * qty});
    }
};

TEST_F(SplitBundleWindowTest, SplitThroughItsThreeStepsWithADateChangeAndTheQuery) {
    auto* w = test::openWindow<SplitBundleWindow>("TF_Cfkb");
    ASSERT_NE(w, nullptr);
    ConversionPage* cf = w->cf;
    EXPECT_TRUE(cf->gldjh->text().startsWith("CF260520"));
    EXPECT_EQ(cf->comUser->currentText(), "张三");

    cf->btnGoodsSele->click();
    test::settle();
    EXPECT_EQ(cf->gridGoods->rowCount(), 3);  // the goods with a row in 主仓库
    pickGoods(cf, kMemory);
    EXPECT_EQ(cf->kc_sl->text(), "10");
    EXPECT_EQ(cf->kc_cbj->text(), "140");
    cf->tsl->setValue(11);
    EXPECT_FALSE(cf->next1());
    EXPECT_EQ(messages->lastText(), "拆分数量不允许大于库存数量！");
    cf->tsl->setValue(0);
    EXPECT_FALSE(cf->next1());
    EXPECT_EQ(messages->lastText(), "拆分数量必须大于0！");
    cf->tsl->setValue(2);
    EXPECT_EQ(cf->zje->text(), "280");
    ASSERT_TRUE(cf->next1());
    EXPECT_EQ(cf->step(), 2);
    EXPECT_FALSE(cf->btnNext2->isEnabled());

    addLine(cf, kMouse, 4, 50, 1);  // into 配件仓库, new there
    addLine(cf, kCase, 1, 60);      // into 主仓库, whose row holds none at 300
    EXPECT_EQ(cf->cxGrid->rowCount(), 2);
    EXPECT_EQ(cf->cxGrid->footerText("g_sn"), "商品数：2");
    EXPECT_TRUE(cf->btnNext2->isEnabled());

    // A date change carries the lines to the new day's number.
    cf->date->setDate(QDate(2026, 5, 19));
    EXPECT_TRUE(cf->number().startsWith("CF260519"));
    EXPECT_EQ(cf->cxGrid->rowCount(), 2);
    shot(w, "cfkb_step2");

    ASSERT_TRUE(cf->next2());
    EXPECT_EQ(cf->cxGridTmp->rowCount(), 3);
    EXPECT_EQ(cf->cxGridTmp->footerText("g_sn"), "合计：3");
    shot(w, "cfkb_step3");
    const QString posted = cf->number();
    EXPECT_TRUE(cf->post());
    EXPECT_EQ(value("select g_sn||' '||cf_sl||' '||cf_cbj||' '||cf_cfrq from jxc_cfd where gl_djh=?", {posted}),
              "10000001 2 140 2026-05-19");
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn='100001'", {kMemory}), "8");
    EXPECT_EQ(value("select kc_sl||'/'||kc_cbj from jxc_kcsp where g_sn=? and ck_sn='100002'", {kMouse}), "4/50");
    // A row holding nothing has no cost to keep: the piece's 60, not the 300 of stock gone.
    EXPECT_EQ(value("select kc_sl||'/'||kc_cbj from jxc_kcsp where g_sn=? and ck_sn='100001'", {kCase}), "1/60");
    EXPECT_EQ(value("select fy_je from jxc_yyfy where fy_lx='拆分成本差额'"), "20");  // 280 out, 260 in
    EXPECT_EQ(cf->step(), 1);
    EXPECT_NE(cf->number(), posted);

    w->cxPage->setCurrentIndex(2);
    SplitBundleQuery* q = w->cxTab3;
    ASSERT_EQ(q->gridHead->rowCount(), 1);
    EXPECT_EQ(q->gridLines->rowCount(), 2);
    EXPECT_EQ(q->gridHead->footerText("gl_djh"), "单据合计：1");
    EXPECT_EQ(q->gridLines->footerText("g_sn"), "商品合计：2");
    q->tGoodsName->setText("鼠标");
    q->search();
    EXPECT_EQ(q->gridHead->rowCount(), 0);
    q->tGoodsName->setText("JSD");
    q->search();
    ASSERT_EQ(q->gridHead->rowCount(), 1);
    Report::shownLog().clear();
    EXPECT_TRUE(q->preview());
    ASSERT_EQ(Report::shownLog().size(), 1);
    EXPECT_EQ(Report::shownLog().first().variables.value("cfZje"), "280");
    EXPECT_TRUE(Report::shownLog().first().text.contains("罗技鼠标"));
    shot(w, "cfkb_query");
}

// A shop without staff of the stock duty: each page's 经办人 offers "新增经办人....." alone with none chosen,
// and the save asks for a handler. The entry, chosen in the list, and the button beside the box open the
// handler picker; the person added there handles the split and the bundle, each saved under them.
TEST_F(SplitBundleWindowTest, EachPagesHandlerBoxAddsAPersonThroughThePicker) {
    execSQL("update jxc_user set u_kc=0");
    auto* w = test::openWindow<SplitBundleWindow>("TF_Cfkb");
    ASSERT_TRUE(w);
    ConversionPage* cf = w->cf;
    ASSERT_EQ(cf->comUser->count(), 1);
    EXPECT_EQ(cf->comUser->itemText(0), "新增经办人.....");
    EXPECT_EQ(cf->comUser->currentIndex(), -1);
    ASSERT_TRUE(cf->btnUser);
    EXPECT_TRUE(cf->btnUser->isVisibleTo(w));
    test::settle();
    EXPECT_EQ(test::cutComboEntries(*cf->comUser).join("; "), "");
    test::saveScreenshotsLightAndDark(w, "cfkb_handler_new_shop");
    cf->btnGoodsSele->click();
    pickGoods(cf, kMemory);
    cf->tsl->setValue(1);
    ASSERT_TRUE(cf->next1());
    addLine(cf, kMouse, 2, 70);
    ASSERT_TRUE(cf->next2());
    messages->clear();
    EXPECT_FALSE(cf->post());
    EXPECT_EQ(messages->texts(), QStringList{"请选择经办人！"});

    test::chooseInList(cf->comUser, 0);
    test::addInPicker("陈新仓");
    test::handlerPicker()->btnOk->click();
    EXPECT_FALSE(test::handlerPicker()->isVisible());
    const QString sn = value("select u_sn from jxc_user where u_name='陈新仓'");
    EXPECT_EQ(cf->comUser->currentText(), "陈新仓");
    EXPECT_EQ(cf->comUser->currentCode(), sn);
    test::saveScreenshotsLightAndDark(w, "cfkb_handler_added");
    const QString split = cf->number();
    ASSERT_TRUE(cf->post()) << messages->texts().join("|").toStdString();
    EXPECT_EQ(value("select u_sn from jxc_cfd where gl_djh=?", {split}), sn);

    // The bundle page: its button opens the same picker, which confirms the person added.
    w->cxPage->setCurrentIndex(1);
    ConversionPage* kb = w->kb;
    kb->comUser->setCurrentIndex(-1);
    kb->btnUser->click();
    ASSERT_TRUE(test::handlerPicker()->isVisible());
    ASSERT_TRUE(test::handlerPicker()->selectKey("u_sn", sn));
    test::handlerPicker()->btnOk->click();
    EXPECT_EQ(kb->comUser->currentText(), "陈新仓");
    kb->btnGoodsSele->click();
    pickGoods(kb, kCase);
    kb->tsl->setValue(1);
    ASSERT_TRUE(kb->next1());
    addLine(kb, kMouse, 1, 30);
    ASSERT_TRUE(kb->next2());
    const QString bundle = kb->number();
    ASSERT_TRUE(kb->post()) << messages->texts().join("|").toStdString();
    EXPECT_EQ(value("select u_sn from jxc_kbd where gl_djh=?", {bundle}), sn);
}

// The goods list over the page takes only the goods the user sees highlighted: after a Ctrl+click took
// the highlight away, 确定(F5) takes nothing and the list stays; a row clicked is taken.
TEST_F(SplitBundleWindowTest, TheGoodsListTakesOnlyTheGoodsTheUserSeesHighlighted) {
    auto* w = test::openWindow<SplitBundleWindow>("TF_Cfkb");
    ConversionPage* cf = w->cf;
    cf->btnGoodsSele->click();
    ASSERT_TRUE(cf->RzPanel_Goods->isVisibleTo(cf));
    test::settle();
    QTableView* view = cf->gridGoods->view();
    ASSERT_GE(cf->gridGoods->rowCount(), 2);
    ASSERT_EQ(cf->gridGoods->highlightedRow(), 0);
    test::saveScreenshotsLightAndDark(w, "cfkb_goods_list");
    const auto centre = [cf, view](int row) {
        return view->visualRect(cf->gridGoods->model()->index(row, 1)).center();
    };
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(0));
    ASSERT_EQ(cf->gridGoods->currentRow(), 0);
    ASSERT_EQ(cf->gridGoods->highlightedRow(), -1);
    cf->btnOk->click();
    EXPECT_TRUE(cf->RzPanel_Goods->isVisibleTo(cf));
    EXPECT_EQ(cf->tsp->text(), "");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre(1));
    const QString second = cf->gridGoods->text(1, "g_sn");
    cf->btnOk->click();
    EXPECT_FALSE(cf->RzPanel_Goods->isVisibleTo(cf));
    EXPECT_EQ(cf->tsp->text(), second);
}

// The split's goods list (the warehouse's stocked goods) reads a page by its goods' ids: led by
// the warehouse's stock rows, each stock row sought the page's goods once per id, a page of a
// large warehouse taking seconds. Each page and search reads no more than reading the whole list
// once; the rows are the stocked active goods in code order.
TEST_F(SplitBundleWindowTest, TheSplitsGoodsListReadsAPageByItsGoodsAlone) {
    {
        Transaction tx;
        for (int i = 0; i < 300; ++i) {
            const QString sn = QString("3%1").arg(i, 7, 10, QLatin1Char('0'));
            execSQL("insert into jxc_goods (g_sn,g_name,g_jm,gc_sn,g_jy,g_kc) values (?,?,'',?,?,0)",
                    {sn, QString("型号%1").arg(i), "1000", i % 50 == 7 ? 1 : 0});
            test::putStockRow(sn, "100001", i, 10);
        }
        tx.commit();
    }
    const QString whole =
        "select a.g_sn from jxc_goods a join jxc_kcsp b on b.g_sn=a.g_sn where b.ck_sn='100001' and "
        "a.g_sn<>'00000000' and a.g_jy=0";
    const auto codes = [](const Rows& r) {
        QStringList out;
        for (int i = 0; i < r.count(); ++i) out << r.text(i, "g_sn");
        return out;
    };
    const QStringList all = codes(openSelect(whole + " order by a.g_sn"));
    ASSERT_EQ(all.size(), 300 - 6 + 3);
    const qint64 floor = test::stepsOf(whole + " order by a.g_sn");
    const WindowedRows list = conversion::stockedGoods("100001");
    QStringList statements;
    for (const QString& search : {QString(), QString("型号1")}) {
        SCOPED_TRACE(search.toStdString());
        QStringList expected = all;
        if (!search.isEmpty()) expected = codes(openSelect(whole + " and a.g_name like '%型号1%' order by a.g_sn"));
        statements << test::statementsWithValuesRunBy([&] {
            ASSERT_EQ(list.count(search), expected.size());
            EXPECT_EQ(codes(list.rows(search, 0, 100)), expected.mid(0, 100));
            EXPECT_EQ(codes(list.rows(search, 100, 100)), expected.mid(100, 100));
            const int at = int(expected.size()) * 2 / 3;
            EXPECT_EQ(list.position(search, expected.at(at)), at);
        });
    }
    ASSERT_GE(statements.size(), 6);
    for (const QString& sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_LE(test::stepsOf(sql), 2 * floor);
    }
}

TEST_F(SplitBundleWindowTest, BundleChecksEachComponentAgainstItsWarehouse) {
    auto* w = test::openWindow<SplitBundleWindow>("TF_Cfkb");
    w->cxPage->setCurrentIndex(1);
    ConversionPage* kb = w->kb;
    EXPECT_TRUE(kb->gldjh->text().startsWith("KB260520"));
    kb->btnGoodsSele->click();
    pickGoods(kb, kCase);
    EXPECT_EQ(kb->kc_cbj->text(), "300");
    kb->tsl->setValue(1);
    ASSERT_TRUE(kb->next1());

    kb->btnAdd->click();
    pickGoods(kb, kMouse);
    kb->comCk2->setCurrentIndex(1);  // 配件仓库 holds no mouse
    kb->tqty->setValue(1);
    EXPECT_FALSE(kb->confirmEditor());
    EXPECT_EQ(messages->lastText(), "该仓库没有此商品，请选择商品！");
    kb->comCk2->setCurrentIndex(0);
    kb->tqty->setValue(6);
    EXPECT_FALSE(kb->confirmEditor());
    EXPECT_EQ(messages->lastText(), "库存不足，请重新输入捆绑数量！");
    kb->tqty->setValue(2);
    kb->tcost->setValue(30);
    EXPECT_TRUE(kb->confirmEditor());
    addLine(kb, kMemory, 1, 140);
    EXPECT_EQ(kb->cxGrid->footerText("g_sn"), "合计：2");
    ASSERT_TRUE(kb->next2());
    EXPECT_TRUE(kb->post());
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn='100001'", {kCase}), "1");
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn='100001'", {kMouse}), "3");
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn=?", {kMemory}), "9");
    // The row held none: the bundle comes at its components' 200, with no difference to book.
    EXPECT_EQ(value("select kc_sl||'/'||kc_cbj from jxc_kcsp where g_sn=? and ck_sn='100001'", {kCase}), "1/200");
    EXPECT_EQ(rowCount("jxc_yyfy"), 0);
}

TEST_F(SplitBundleWindowTest, OpenedFromTheStockQueryOnAGoodsItPreselectsItOrShowsThePicker) {
    // As the stock query and the sale's goods picker open it.
    ASSERT_TRUE(open::splitOrBundle(false, "主仓库", kMouse));
    auto* w = WindowRegistry::windowAs<SplitBundleWindow>("TF_Cfkb");
    EXPECT_EQ(w->cf->tsp->text(), kMouse);
    EXPECT_FALSE(w->cf->RzPanel_Goods->isVisibleTo(w->cf));

    w->close();
    open::splitOrBundle(false, "配件仓库", kMouse);
    EXPECT_TRUE(w->cf->tsp->text().isEmpty());
    EXPECT_TRUE(w->cf->RzPanel_Goods->isVisibleTo(w->cf));

    // Read once: opened again from the menu it starts empty.
    w->close();
    WindowRegistry::showModal("TF_Cfkb");
    EXPECT_TRUE(w->cf->tsp->text().isEmpty());
}

// A split and a bundle left open by a program that ended: offered back to their operator as their
// page starts; 否 keeps them for the next opening, 是 restores both lines with the number and day on
// the lines step, where the header goods, which the lines do not keep, is chosen again before the
// preview; another operator is not asked and enters a document of a number of their own.
TEST_F(SplitBundleWindowTest, ADocumentLeftByAProgramThatEndedIsOfferedBackOnItsPage) {
    for (const bool bundle : {false, true}) {
        SCOPED_TRACE(bundle ? "bundle" : "split");
        const QString number = bundle ? "KB260519010004" : "CF260519010004";
        const QString p = bundle ? "kb" : "cf";
        const QString table = "jxc_" + p + "sp";
        leaveDocument(number);
        const QString question = test::leftDocumentQuestion(number, 2);

        login().operatorName = "李四";
        messages->clear();
        ConversionPage* page = openPage(bundle);
        EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join('|').toStdString();
        EXPECT_FALSE(page->number().isEmpty());
        EXPECT_NE(page->number(), number);
        window()->close();
        login().operatorName = "admin";

        messages->no();
        page = openPage(bundle);
        EXPECT_EQ(messages->texts(), QStringList{question});
        EXPECT_NE(page->number(), number);
        EXPECT_EQ(page->step(), 1);
        EXPECT_EQ(rowCount(table, "gl_djh=?", {number}), 2);
        window()->close();

        messages->clear();
        messages->yes();
        page = openPage(bundle);
        EXPECT_EQ(messages->texts(), QStringList{question});
        EXPECT_EQ(page->number(), number);
        EXPECT_EQ(page->gldjh->text(), number);
        EXPECT_EQ(page->date->date(), QDate(2026, 5, 19));
        EXPECT_EQ(page->step(), 2);
        EXPECT_EQ(page->cxGrid->rowCount(), 2);
        EXPECT_TRUE(page->hSn->text().isEmpty());
        EXPECT_TRUE(DocumentDraft::leftBehind(*docKindOfNumber(number), "admin").isEmpty());

        // The header goods is chosen again: the preview sends the user back to step 1 for it.
        EXPECT_FALSE(page->next2());
        EXPECT_EQ(messages->lastText(),
                  bundle ? "捆绑商品不存在，请选择拆分商品！" : "被拆分商品不存在，请选择拆分商品！");
        EXPECT_EQ(page->step(), 1);
        page->btnGoodsSele->click();
        pickGoods(page, bundle ? kCase : kMemory);
        page->tsl->setValue(1);
        ASSERT_TRUE(page->next1());
        EXPECT_EQ(page->cxGrid->rowCount(), 2);
        ASSERT_TRUE(page->next2());
        EXPECT_TRUE(page->post());
        EXPECT_EQ(value(QString("select count(*) from jxc_%1d where gl_djh=?").arg(p), {number}), "1");
        EXPECT_EQ(rowCount(table, "gl_djh=?", {number}), 2);
        EXPECT_NE(page->number(), number);
        window()->close();
        EXPECT_EQ(rowCount("jxc_draft"), 0);
    }
}

// A split and a bundle left with the header they kept (staff, note and step 1: warehouse, goods,
// quantity): 是 brings the page back on the lines step with that header, and the preview and the
// posting follow without choosing the goods again. One whose step 1 no longer passes (the split's
// quantity beyond the stock now) comes back on step 1 as typed, where 下一步 says why.
TEST_F(SplitBundleWindowTest, ADocumentTakenBackKeepsItsHeaderAndStepOne) {
    execSQL(
        "insert into jxc_user (u_sn,u_name,u_jm,u_tc,u_cgpl,u_xspl,u_cg,u_xs,u_kc) "
        "values ('100003','李娜','ln',0,0,0,0,0,1)");
    test::putStock(kMemory, "100002", 4, 150);
    test::putStock(kCase, "100002", 0, 300);
    for (const bool bundle : {false, true}) {
        SCOPED_TRACE(bundle ? "bundle" : "split");
        const QString number = bundle ? "KB260519010004" : "CF260519010004";
        const QString goods = bundle ? kCase : kMemory;
        leaveDocument(number);
        DraftHeader kept;
        kept.staffSn = "100003";
        kept.note = "客户订制";
        kept.warehouseSn = "100002";
        kept.goodsSn = goods;
        kept.quantity = 3;
        test::keepLeftHeader(*docKindByPrefix(number.left(2)), number, kept);

        messages->yes();
        ConversionPage* page = openPage(bundle);
        EXPECT_EQ(page->number(), number);
        EXPECT_EQ(page->step(), 2);
        EXPECT_EQ(page->cxGrid->rowCount(), 2);
        EXPECT_EQ(page->comUser->currentCode(), "100003");
        EXPECT_EQ(page->tnote->text(), "客户订制");
        EXPECT_EQ(page->comCk->currentCode(), "100002");
        EXPECT_EQ(page->tsp->text(), goods);
        EXPECT_EQ(page->g_name->text(), bundle ? "机箱" : "金士顿内存");
        EXPECT_EQ(page->kc_sl->text(), bundle ? "0" : "4");
        EXPECT_EQ(page->tsl->value(), 3);
        EXPECT_EQ(page->hSn->text(), goods);
        EXPECT_EQ(page->hCk->text(), "配件仓库");
        EXPECT_EQ(page->hQty->text(), "3");

        ASSERT_TRUE(page->next2());
        EXPECT_TRUE(page->post());
        EXPECT_EQ(value(QString("select ck_sn||' '||g_sn||' '||%1_sl||' '||u_sn||' '||%1_note from jxc_%1d "
                                "where gl_djh=?")
                            .arg(bundle ? "kb" : "cf"),
                        {number}),
                  "100002 " + goods + " 3 100003 客户订制");
        EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn='100002'", {goods}), bundle ? "3" : "1");
        window()->close();
    }

    // The split's 3 of the 1 memory 配件仓库 holds now.
    leaveDocument("CF260519010005");
    DraftHeader kept;
    kept.staffSn = "100003";
    kept.warehouseSn = "100002";
    kept.goodsSn = kMemory;
    kept.quantity = 3;
    test::keepLeftHeader(*docKindByPrefix("CF"), "CF260519010005", kept);
    messages->clear();
    messages->yes();
    ConversionPage* page = openPage(false);
    EXPECT_EQ(page->number(), "CF260519010005");
    EXPECT_EQ(page->step(), 1);
    EXPECT_EQ(page->tsp->text(), kMemory);
    EXPECT_EQ(page->tsl->value(), 3);
    EXPECT_EQ(page->kc_sl->text(), "1");
    EXPECT_FALSE(page->next1());
    EXPECT_EQ(messages->lastText(), "拆分数量不允许大于库存数量！");
    page->tsl->setValue(1);
    ASSERT_TRUE(page->next1());
    EXPECT_EQ(page->cxGrid->rowCount(), 2);
    messages->no();
    window()->close();

    // Opened from the stock query on another goods: the document taken back keeps its own.
    leaveDocument("CF260519010006");
    kept.quantity = 1;
    test::keepLeftHeader(*docKindByPrefix("CF"), "CF260519010006", kept);
    messages->clear();
    messages->yes();
    ASSERT_TRUE(open::splitOrBundle(false, "主仓库", kMouse));
    page = window()->cf;
    EXPECT_EQ(page->number(), "CF260519010006");
    EXPECT_EQ(page->step(), 2);
    EXPECT_EQ(page->comCk->currentCode(), "100002");
    EXPECT_EQ(page->tsp->text(), kMemory);
    EXPECT_FALSE(page->RzPanel_Goods->isVisibleTo(page));
}

// Closing gives an empty document's number back; a page with lines asks, over that page, whether to
// save: 取消 and a refused post keep the window open with the lines, 否 deletes them, 是 posts. A
// page's lines stay while the other page is entered.
TEST_F(SplitBundleWindowTest, ClosingAsksAboutAPageWithLinesAndGivesAnEmptyOnesNumberBack) {
    SplitBundleWindow* w = test::openWindow<SplitBundleWindow>("TF_Cfkb");
    EXPECT_EQ(rowCount("jxc_draft"), 1);
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(rowCount("jxc_draft"), 0);

    w = test::openWindow<SplitBundleWindow>("TF_Cfkb");
    ConversionPage* cf = w->cf;
    cf->btnGoodsSele->click();
    pickGoods(cf, kMemory);
    cf->tsl->setValue(1);
    ASSERT_TRUE(cf->next1());
    addLine(cf, kMouse, 4, 35);
    const QString number = cf->number();
    w->cxPage->setCurrentIndex(1);
    EXPECT_TRUE(w->kb->number().startsWith("KB260520"));
    w->cxPage->setCurrentIndex(0);
    EXPECT_EQ(cf->number(), number);
    EXPECT_EQ(cf->step(), 2);
    EXPECT_EQ(cf->cxGrid->rowCount(), 1);
    w->cxPage->setCurrentIndex(2);

    messages->cancel();
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(messages->lastText(), "当前单据还未保存，是否保存？");
    EXPECT_EQ(w->cxPage->currentWidget(), cf);
    EXPECT_EQ(cf->lineCount(), 1);

    // 是 with a quantity the posting refuses: the window stays with the lines.
    cf->tsl->setValue(0);
    messages->yes();
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(messages->contains("拆分数量必须大于0！"));
    EXPECT_EQ(cf->lineCount(), 1);
    EXPECT_EQ(rowCount("jxc_cfd"), 0);

    // 是 posts it.
    cf->tsl->setValue(1);
    messages->yes();
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(value("select g_sn||' '||cf_sl from jxc_cfd where gl_djh=?", {number}), "10000001 1");
    EXPECT_EQ(rowCount("jxc_draft"), 0);

    // 否 deletes the lines.
    w = test::openWindow<SplitBundleWindow>("TF_Cfkb");
    w->cxPage->setCurrentIndex(1);
    ConversionPage* kb = w->kb;
    kb->btnGoodsSele->click();
    pickGoods(kb, kCase);
    ASSERT_TRUE(kb->next1());
    addLine(kb, kMouse, 1, 30);
    w->cxPage->setCurrentIndex(0);
    messages->clear();
    messages->no();
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(messages->texts(), QStringList{"当前单据还未保存，是否保存？"});
    EXPECT_EQ(rowCount("jxc_kbsp"), 0);
    EXPECT_EQ(rowCount("jxc_draft"), 0);
}

}  // namespace

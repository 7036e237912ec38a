#include "common/Drafts.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/DocKinds.h"
#include "datalayer/ExcelReader.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "engine/sales/SalePosting.h"
#include "engine/sales/SalesQueries.h"
#include "sales/CustomerReturnGoodsPicker.h"
#include "sales/CustomerReturnLines.h"
#include "sales/CustomerReturnWindow.h"
#include "sales/SaleLineDialog.h"
#include "sales/SalesQueryWindow.h"
#include "sales/SalesSearchDialog.h"
#include "sales/SalesWindows.h"
#include "ui/Charts.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/Look.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QUuid>

using namespace jxc;

namespace {

const QString kSale = "XS260510010001";
const QString kSale2 = "XS260512010001";

class ReturnWindows : public test::WindowTest {
protected:
    test::SampleShop shop;

    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        registerSalesWindows();
        QDir().mkpath(home() + "/report");
        for (const char* t : {"xsth", "spxs"})
            QFile::copy(QCoreApplication::applicationDirPath() + "/report/" + t + ".html",
                        home() + "/report/" + t + ".html");
        shop = test::buildSampleShop();
        execSQL("update jxc_yhzh set yh_zje=5000 where yh_name='现金'");
        test::putStock(shop.goodsMemory, shop.mainWarehouse, 20, 150);
        test::putStock(shop.goodsMouse, shop.mainWarehouse, 20, 30);
        // Two real sales to 远航网吧: 2 memories and 4 mice less a discount of 20, and one mouse.
        sell(kSale, "2026-05-10", {{shop.goodsMemory, 200, 2}, {shop.goodsMouse, 50, 4}}, 580, "yh");
        sell(kSale2, "2026-05-12", {{shop.goodsMouse, 50, 1}}, 50, "");
    }

    struct Line {
        QString goods;
        double price, quantity;
    };
    void sell(const QString& number, const QString& date, const QVector<Line>& lines, double received,
              const QString& mode, const QString& warehouse = QString(), const QString& customer = QString()) {
        DocumentDraft draft = test::draftNumbered(number);
        for (const Line& l : lines) draft.add(test::draftLine(l.goods, l.price, l.quantity));
        SaleHeader s;
        s.customerSn = customer.isEmpty() ? shop.customer : customer;
        s.warehouseSn = warehouse.isEmpty() ? shop.mainWarehouse : warehouse;
        s.staffSn = shop.staff;
        s.date = date;
        s.received = received;
        s.account = "现金";
        s.remark = "开业";
        s.differenceMode = mode;
        postSale(draft, s, login());
    }
    CustomerReturnWindow* returnWindow() { return WindowRegistry::windowAs<CustomerReturnWindow>("TF_Xsth"); }
    CustomerReturnWindow* openReturn() {
        WindowRegistry::showModal("TF_Xsth");
        return returnWindow();
    }
    SalesQueryWindow* openQuery() {
        WindowRegistry::showModal("TF_Xsdjcx");
        return salesQueryWindow();
    }
    void selectRow(Grid* g, const QString& field, const QString& value) {
        if (Db::readsAsidePending() > 0) test::searchesAnswered();  // a windowed list is read aside
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->text(r, field) == value) {
                g->setCurrentRow(r);
                return;
            }
        ADD_FAILURE() << "no row with " << value.toStdString();
    }
    QString value(const QString& sql, const SqlParams& p = {}) { return getFieldValue(sql, p); }
    void expectInvariants() {
        const Rows g = openSelect(
            "select g_sn,g_kc,(select coalesce(sum(kc_sl),0) from jxc_kcsp k where "
            "k.g_sn=jxc_goods.g_sn) as total from jxc_goods where g_sn<>'00000000'");
        for (int i = 0; i < g.count(); ++i)
            EXPECT_TRUE(moneyEqual(g.number(i, "g_kc"), g.number(i, "total"))) << g.text(i, "g_sn").toStdString();
        const double journal = toNumber(value("select sum(xj_je) from jxc_xjyh where xj_kmmc='现金'"));
        EXPECT_TRUE(moneyEqual(toNumber(value("select yh_zje from jxc_yhzh where yh_name='现金'")), 5000 + journal));
        EXPECT_EQ(rowCount("jxc_kcsp", "g_sn='00000000'"), 0);
    }
};

}  // namespace

TEST_F(ReturnWindows, AWholeSaleFromTheQueryIsReturnedSavedAndCannotBeReturnedTwice) {
    SalesQueryWindow* q = openQuery();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->cxGrid2->rowCount(), 2);
    selectRow(q->cxGrid2, "gl_djh", kSale);
    EXPECT_EQ(q->cxGrid3->rowCount(), 3);  // two goods and the discount line
    ASSERT_TRUE(q->returnWholeSale());

    CustomerReturnWindow* w = returnWindow();
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->gldjh->text(), "XT260520010001");
    EXPECT_EQ(w->tkh->text(), "远航网吧");
    EXPECT_EQ(w->customerSn(), shop.customer);
    EXPECT_FALSE(w->tkh->isEnabled());
    EXPECT_FALSE(w->comCk->isEnabled());
    EXPECT_FALSE(w->btnSeleGhs->isVisible());
    EXPECT_EQ(w->comCk->currentText(), "主仓库");
    EXPECT_EQ(w->comUser->currentText(), "张三");
    EXPECT_EQ(w->cxGrid->rowCount(), 3);
    EXPECT_EQ(w->lysje->text(), "580.00");
    EXPECT_EQ(w->tssje->value(), 580);
    EXPECT_EQ(w->tnote->text(), "开业");
    EXPECT_EQ(w->sourceSale(), kSale);
    test::saveScreenshot(w, "xsth");

    w->tssje->setValue(500);
    messages->yes();  // 单据保存后不能再修改，是否确认保存？
    w->btnOKClick();
    EXPECT_EQ(value("select th_yfje||'/'||th_sfje from jxc_xsthd"), "-580/-500");
    EXPECT_EQ(value("select ls_th from jxc_lsxsd where gl_djh=?", {kSale}), "1");
    EXPECT_EQ(value("select kh_lwje from jxc_khxx where kh_sn=?", {shop.customer}), "-80");
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn='100001'", {shop.goodsMouse}),
              "19");                                // 20 - 4 - 1 + 4
    EXPECT_EQ(w->gldjh->text(), "XT260520010002");  // the next return starts
    EXPECT_EQ(w->cxGrid->rowCount(), 0);
    EXPECT_TRUE(w->tkh->isEnabled());
    expectInvariants();

    // The query draws the returned sale's type in red and refuses to return it again.
    q->search();
    selectRow(q->cxGrid2, "gl_djh", kSale);
    const int row = q->cxGrid2->currentRow();
    const QModelIndex type = q->cxGrid2->model()->index(row, q->cxGrid2->model()->columnOf("gtype"));
    EXPECT_EQ(q->cxGrid2->model()->data(type, Qt::ForegroundRole).value<QColor>(), look::emphasisColour());
    const std::string before = test::tableContents({"jxc_xsthsp", "jxc_xsthd"}).join('\n').toStdString();
    EXPECT_FALSE(q->returnWholeSale());
    EXPECT_EQ(messages->lastText(), "该单据已经进行过整单退货，不能重复退货！");
    EXPECT_EQ(test::tableContents({"jxc_xsthsp", "jxc_xsthd"}).join('\n').toStdString(), before);
}

TEST_F(ReturnWindows, F7HandsTheChosenSaleIntoTheOpenReturnAndTheQueryCloses) {
    CustomerReturnWindow* w = openReturn();
    const QString number = w->gldjh->text();
    w->btnZdthClick();
    SalesQueryWindow* q = salesQueryWindow();
    ASSERT_TRUE(q && q->isVisible());
    selectRow(q->cxGrid2, "gl_djh", kSale2);
    ASSERT_TRUE(q->returnWholeSale());
    EXPECT_FALSE(q->isVisible());
    EXPECT_EQ(w->gldjh->text(), number);
    EXPECT_EQ(w->cxGrid->rowCount(), 1);
    EXPECT_EQ(w->tkh->text(), "远航网吧");

    // With lines in the return, F7 asks to save first.
    w->btnZdthClick();
    EXPECT_EQ(messages->lastText(), "请先保存本次的退货单据！");
}

TEST_F(ReturnWindows, SingleLinesGoBackForTheirBuyerAndTheReturnIsLimitedToWhatWasBought) {
    SalesQueryWindow* q = openQuery();
    selectRow(q->cxGrid2, "gl_djh", kSale);
    selectRow(q->cxGrid3, "g_sn", shop.goodsMouse);
    ASSERT_TRUE(q->returnLine());
    CustomerReturnWindow* w = returnWindow();
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->customerSn(), shop.customer);
    EXPECT_EQ(w->cxGrid->rowCount(), 1);
    EXPECT_EQ(w->lysje->text(), "200.00");
    EXPECT_TRUE(w->sourceSale().isEmpty());

    // The same line twice: 8 mice, but the line sold 4. Refused before the save question.
    ASSERT_TRUE(q->returnLine());
    EXPECT_EQ(w->cxGrid->rowCount(), 2);
    messages->clear();
    w->btnOKClick();
    EXPECT_EQ(messages->texts(),
              QStringList{"销售单" + kSale + "的商品“罗技鼠标”最多还能退4，退货数量不能超过销售数量减去已退数量！"});
    EXPECT_EQ(messages->unanswered(), 0);
    EXPECT_EQ(rowCount("jxc_xsthd"), 0);
    EXPECT_EQ(w->cxGrid->rowCount(), 2);  // the window keeps everything

    messages->yes();  // 您确定要删除当前选中的商品吗！
    w->cxGrid->setCurrentRow(1);
    w->btnDelClick();
    messages->yes();
    w->btnOKClick();
    EXPECT_EQ(rowCount("jxc_xsthd"), 1);
    EXPECT_EQ(value("select th_yfje from jxc_xsthd"), "-200");
    EXPECT_EQ(value("select ls_th from jxc_lsxsd where gl_djh=?", {kSale}), "0");  // a line is not the whole sale

    // The line again in a return of its own: it has nothing left to return.
    ASSERT_TRUE(q->returnLine());
    messages->clear();
    w->btnOKClick();
    EXPECT_EQ(messages->texts(),
              QStringList{"销售单" + kSale + "的商品“罗技鼠标”最多还能退0，退货数量不能超过销售数量减去已退数量！"});
    EXPECT_EQ(rowCount("jxc_xsthd"), 1);
    expectInvariants();
}

// A sale of 1100 of which the customer paid 600, returned whole through the return window's
// 整单退货: the refund proposed is the 600 paid, and the customer's balance ends where it was.
TEST_F(ReturnWindows, AWholeSaleRefundsWhatTheCustomerPaidNotWhatTheSaleCharged) {
    const QString sale = "XS260515010001";
    const QString balanceBefore = value("select kh_lwje from jxc_khxx where kh_sn=?", {shop.customer});
    sell(sale, "2026-05-15", {{shop.goodsMemory, 200, 4}, {shop.goodsMouse, 50, 6}}, 600, "qk");
    ASSERT_EQ(value("select ls_yfje||'/'||ls_sfje from jxc_lsxsd where gl_djh=?", {sale}), "1100/600");
    const QString cashBefore = value("select yh_zje from jxc_yhzh where yh_name='现金'");

    CustomerReturnWindow* w = openReturn();
    w->tssje->setValue(50);  // typed before the sale was chosen: the sale's refund replaces it
    w->btnZdthClick();
    SalesQueryWindow* q = salesQueryWindow();
    ASSERT_TRUE(q && q->isVisible());
    selectRow(q->cxGrid2, "gl_djh", sale);
    ASSERT_TRUE(q->returnWholeSale());
    EXPECT_FALSE(q->isVisible());
    w->refreshLines();  // as the window does when the modal query returns
    EXPECT_EQ(w->lysje->text(), "1100.00");
    EXPECT_EQ(w->tssje->value(), 600);
    // Printing the return redraws the totals: the proposal stays what the customer paid.
    w->printDj(1);
    EXPECT_EQ(w->tssje->value(), 600);

    messages->yes();  // 单据保存后不能再修改，是否确认保存？
    w->btnOKClick();
    EXPECT_EQ(value("select th_yfje||'/'||th_sfje from jxc_xsthd"), "-1100/-600");
    EXPECT_EQ(value("select kh_lwje from jxc_khxx where kh_sn=?", {shop.customer}), balanceBefore);
    EXPECT_TRUE(
        moneyEqual(toNumber(value("select yh_zje from jxc_yhzh where yh_name='现金'")), toNumber(cashBefore) - 600));
    EXPECT_EQ(value("select ls_th from jxc_lsxsd where gl_djh=?", {sale}), "1");
    expectInvariants();
}

TEST_F(ReturnWindows, SaveIsRefusedInOrderAndClosingAsksAboutUnsavedLines) {
    CustomerReturnWindow* w = openReturn();
    // The refund's account is offered while the refund is typed, when accounts may be chosen.
    login().cs_xjyh = "1";
    const auto focus = [](QWidget* box) {
        QFocusEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(box, &in);
    };
    focus(w->tssje);
    EXPECT_TRUE(w->RzPanel_Yhzh->isVisibleTo(w));
    focus(w->tnote);
    EXPECT_FALSE(w->RzPanel_Yhzh->isVisibleTo(w));
    login().cs_xjyh = "0";
    focus(w->tssje);
    EXPECT_FALSE(w->RzPanel_Yhzh->isVisibleTo(w));
    EXPECT_EQ(w->gldjh->text(), "XT260520010001");
    EXPECT_EQ(w->comCk->currentText(), "主仓库");
    EXPECT_FALSE(w->btnModi->isVisible());
    w->tkh->clear();
    w->comUser->setCurrentIndex(-1);
    // Lines come only for a customer: neither adding goods nor taking a whole sale opens anything.
    WindowRegistry::clearShownLog();
    messages->clear();
    w->btnAddOldClick();
    w->btnZdthClick();
    EXPECT_EQ(messages->texts(), QStringList({"请选择客户！", "请选择客户！"}));
    EXPECT_TRUE(WindowRegistry::shownLog().isEmpty());
    w->comCk->setCurrentIndex(-1);
    const QStringList expected{"请选择客户！", "请选择经办人！", "请选择仓库！", "单据中没有发生业务，不能保存！"};
    for (const QString& message : expected) {
        w->btnOKClick();
        EXPECT_EQ(messages->lastText(), message);
        if (message == expected[0]) w->tkh->setText("远航网吧");
        if (message == expected[1]) w->comUser->setCurrentIndex(0);
        if (message == expected[2]) w->comCk->setCurrentIndex(0);
    }
    EXPECT_EQ(rowCount("jxc_xsthd"), 0);

    // A line under the number; the date moves it to a number of the new day.
    execSQL(
        "insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,th_dzl,th_zhje,a_name) values "
        "(?,?,50,1,50,1,50,'admin')",
        {w->gldjh->text(), shop.goodsMouse});
    w->refreshLines();
    w->dateCg->setDate(QDate(2026, 5, 18));
    EXPECT_EQ(w->gldjh->text(), "XT260518010001");
    EXPECT_EQ(rowCount("jxc_xsthsp", "gl_djh='XT260518010001'"), 1);

    // Printing keeps the return; a preview too.
    Report::shownLog().clear();
    EXPECT_TRUE(w->printDj(1));
    EXPECT_EQ(w->gldjh->text(), "XT260518010001");
    ASSERT_EQ(Report::shownLog().size(), 1);
    EXPECT_EQ(Report::shownLog().first().how, "print");
    EXPECT_EQ(Report::shownLog().first().variables.value("khName"), "远航网吧");
    EXPECT_EQ(Report::shownLog().first().variables.value("yf"), "伍拾元整");
    EXPECT_TRUE(Report::shownLog().first().text.contains("罗技鼠标"));

    messages->cancel();  // 当前单据还未保存，是否保存？
    w->close();
    EXPECT_TRUE(w->isVisible());
    messages->no();
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(rowCount("jxc_xsthsp"), 0);
}

TEST_F(ReturnWindows, TheReturnQueryListsDocumentsGoodsAndLedgerRowsAndTheAdvancedSearchSetsThePeriod) {
    SalesQueryWindow* q = openQuery();
    selectRow(q->cxGrid2, "gl_djh", kSale);
    q->returnWholeSale();
    CustomerReturnWindow* w = returnWindow();
    messages->yes();
    w->btnOKClick();
    ASSERT_EQ(rowCount("jxc_xsthd"), 1);

    w->cxPage->setCurrentWidget(w->cxTab2);
    w->tchkKey->setText("yhwb");
    w->searchQuery();
    ASSERT_EQ(w->gridXsthd->rowCount(), 1);
    EXPECT_EQ(w->gridXsthd->text(0, "yfje"), "580");
    EXPECT_EQ(w->gridXsthd->text(0, "gtype"), "销售退货");
    EXPECT_EQ(w->gridXsth2->rowCount(), 3);
    EXPECT_TRUE(w->gname->text().startsWith("XT260520010001"));
    test::saveScreenshot(w, "xsth_query");
    Report::shownLog().clear();
    EXPECT_TRUE(w->previewQueried());
    EXPECT_EQ(Report::shownLog().first().variables.value("sf"), "伍佰捌拾元整");

    w->rHzb->setChecked(true);
    EXPECT_EQ(w->gridGoodsKhHZ->rowCount(), 3);
    selectRow(w->gridGoodsKhHZ, "g_sn", shop.goodsMouse);
    EXPECT_EQ(w->gridGoodsXsth->rowCount(), 1);
    EXPECT_EQ(w->gridGoodsXsth->text(0, "sl"), "4");

    w->tchkKey->setText("远航");  // the ledger view matches the number or the customer's name only
    w->rMxb->setChecked(true);
    EXPECT_EQ(w->gridGoodsList->rowCount(), 3);
    w->tchkKey->setText("没有的客户");
    w->searchQuery();
    EXPECT_EQ(w->gridGoodsList->rowCount(), 0);

    // Advanced search: another operator finds nothing; the searched period shows in the window.
    w->rDjb->setChecked(true);
    w->openAdvancedSearch();
    auto* s = WindowRegistry::windowAs<SalesSearchDialog>("TF_Xsth_Search");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->comAdmin->itemText(0), "所有操作员");
    s->tdate1->setDate(QDate(2026, 5, 20));
    s->btnOKClick();
    EXPECT_EQ(w->period->tdate1->date(), QDate(2026, 5, 20));
    EXPECT_EQ(w->gridXsthd->rowCount(), 1);
    w->openAdvancedSearch();
    s->comAdmin->addCodeItem("李四", "100099");
    s->comAdmin->setCurrentIndex(s->comAdmin->count() - 1);
    s->btnOKClick();
    EXPECT_EQ(w->gridXsthd->rowCount(), 0);

    // The search's customer comes from the customer list; 确定 without a row empties the box.
    w->openAdvancedSearch();
    s->btnGhs->click();
    auto* customers = WindowRegistry::windowAs<SalesSearchCustomerList>("TF_Xsth_Search_KhSele");
    ASSERT_TRUE(customers && customers->isVisible());
    selectRow(customers->panel->grid, "kh_sn", shop.customer);
    customers->takeChoice();
    EXPECT_EQ(s->tkh->text(), "远航网吧");
    EXPECT_FALSE(customers->isVisible());
    s->btnGhs->click();
    customers->panel->tkey->setText("没有的客户");
    customers->takeChoice();
    EXPECT_TRUE(s->tkh->text().isEmpty());
    EXPECT_FALSE(customers->isVisible());
}

TEST_F(ReturnWindows, TheSalesQueryShowsDocumentsGoodsProfitAndADailyChart) {
    SalesQueryWindow* q = openQuery();
    EXPECT_EQ(q->period->tdate1->date(), QDate(2026, 4, 1));
    EXPECT_EQ(q->cxGrid2->text(0, "gl_djh"), kSale2);  // newest first
    q->tchkKey->setText("XS260510");
    q->search();
    ASSERT_EQ(q->cxGrid2->rowCount(), 1);
    EXPECT_EQ(q->ghsname->text(), kSale + "  远航网吧");
    q->tchkKey->setText("50%");  // a wildcard in the text is only text
    q->search();
    EXPECT_EQ(q->cxGrid2->rowCount(), 0);
    q->tchkKey->clear();

    q->rHzb->setChecked(true);
    ASSERT_EQ(q->cxGrid4->rowCount(), 3);
    selectRow(q->cxGrid4, "g_sn", shop.goodsMouse);
    EXPECT_EQ(q->cxGrid4->currentText("sl"), "5");
    EXPECT_EQ(q->cxGrid1->rowCount(), 2);

    q->rMxb->setChecked(true);
    ASSERT_EQ(q->cxGrid5->rowCount(), 4);
    selectRow(q->cxGrid5, "g_sn", shop.goodsMemory);
    EXPECT_EQ(q->cxGrid5->currentText("lr"), "100");  // 400 - 2 x 150
    EXPECT_EQ(q->cxGrid5->currentText("lrl"), "25");
    // Whole amounts and prices keep the margin's decimals: 180 earned on 210 is 85.71%, not 85.
    execSQL("update jxc_goodslist set gl_zje=210 where gl_djh=?", {kSale2});
    q->search();
    selectRow(q->cxGrid5, "gl_djh", kSale2);
    EXPECT_NEAR(toNumber(q->cxGrid5->currentText("lrl")), 85.714, 0.001);
    selectRow(q->cxGrid5, "g_sn", "00000000");
    EXPECT_EQ(q->cxGrid5->currentText("gl_djh2"), "");

    q->rTjt->setChecked(true);
    EXPECT_EQ(q->chartRowCount(), 2);
    EXPECT_EQ(q->comNr->currentText(), "销售总数量");
    ASSERT_EQ(q->DBChart_Tjh->seriesCount(), 1);
    EXPECT_EQ(q->DBChart_Tjh->seriesKind(0), Chart::Bar);
    auto points = q->DBChart_Tjh->points(0);
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[0].first, "2026-05-10");
    EXPECT_EQ(points[0].second, 6);
    q->comNr->setCurrentIndex(0);
    EXPECT_EQ(q->DBChart_Tjh->points(0)[0].second, 580);
    q->rQxt->setChecked(true);
    EXPECT_EQ(q->DBChart_Tjh->seriesKind(0), Chart::Line);
    q->tTjtKey->setText("鼠标");
    q->showGoodsPicker();
    selectRow(q->cxGrid6, "g_sn", shop.goodsMouse);
    q->chartGoods();
    EXPECT_EQ(q->tTjtKey->text(), "罗技鼠标");
    EXPECT_EQ(q->DBChart_Tjh->points(0)[1].second, 50);
    q->btn_Zdth->click();
    EXPECT_EQ(messages->lastText(), "请在单据表界面完成退货操作！");

    // The document view previews, its print prints; both from the sale's own header.
    q->rDjb->setChecked(true);
    selectRow(q->cxGrid2, "gl_djh", kSale);
    Report::shownLog().clear();
    EXPECT_TRUE(q->viewDocument());
    EXPECT_TRUE(q->printDocument());
    ASSERT_EQ(Report::shownLog().size(), 2);
    EXPECT_EQ(Report::shownLog()[0].how, "preview");
    EXPECT_EQ(Report::shownLog()[1].how, "print");
    EXPECT_EQ(Report::shownLog()[0].variables.value("khName"), "远航网吧");
    EXPECT_EQ(Report::shownLog()[0].variables.value("yf"), "伍佰捌拾元整");
    EXPECT_TRUE(Report::shownLog()[0].text.contains("金士顿内存"));
}

// The 明细表 is paged by ledger row id: it opens on the narrow index and reads the rest a page at a
// time, yet shows, sums, exports and prints exactly what the whole-row statement gives.
TEST_F(ReturnWindows, TheLedgerRowsViewIsPagedAndShowsWhatTheWholeRowsStatementGives) {
    // Three more sales of 60 lines (more than a page of rows), one from the parts warehouse.
    test::putStock(shop.goodsCase, shop.mainWarehouse, 500, 80);
    for (const QString& goods : {shop.goodsMemory, shop.goodsMouse, shop.goodsCase})
        test::putStock(goods, shop.partsWarehouse, 500, 40);
    const QStringList numbers{"XS260515010001", "XS260515010002", "XS260516010001"};
    for (int s = 0; s < numbers.size(); ++s) {
        QVector<Line> lines;
        double total = 0;
        for (int i = 0; i < 60; ++i) {
            const QString goods = i % 3 == 0 ? shop.goodsMemory : i % 3 == 1 ? shop.goodsMouse : shop.goodsCase;
            const double price = 30 + (i * 7 + s) % 50 + 0.25, quantity = 1 + i % 3;
            lines << Line{goods, price, quantity};
            total += price * quantity;
        }
        sell(numbers[s], s < 2 ? "2026-05-15" : "2026-05-16", lines, total, "",
             s == 2 ? shop.partsWarehouse : shop.mainWarehouse);
    }

    SalesQueryWindow* q = openQuery();
    Grid* g = q->cxGrid5;
    Grid whole;  // the same columns filled with every field of every row
    whole.setColumns(g->model()->columns());
    int exports = 0;
    auto expectSameAsWhole = [&](const DocFilter& f, int expectedRows) {
        SCOPED_TRACE(QString("key '%1'").arg(f.key).toStdString());
        ASSERT_TRUE(g->model()->isPaged());
        // Opening read the key and the footer's fields only.
        EXPECT_EQ(g->model()->fieldNames(), (QStringList{"id", "gl_sl", "gl_zje", "lr"}));
        const Rows rows = salesquery::saleLedgerRows(f);
        whole.setRows(rows);
        ASSERT_EQ(g->rowCount(), expectedRows);
        ASSERT_EQ(rows.count(), expectedRows);
        for (int c = 0; c < g->model()->columnCount(); ++c) {
            const QString field = g->model()->columns()[c].field;
            EXPECT_EQ(g->footerText(field), whole.footerText(field)) << field.toStdString();
        }
        for (int r = 0; r < rows.count(); ++r)
            for (const QString& field : rows.columns())
                ASSERT_EQ(g->text(r, field), rows.text(r, field)) << "row " << r << " " << field.toStdString();
        const QString pagedPath = home() + QString("/paged%1.xlsx").arg(exports);
        const QString wholePath = home() + QString("/whole%1.xlsx").arg(exports++);
        dialogs->answer(pagedPath);
        q->btn_Export->click();
        ASSERT_TRUE(whole.exportToExcel(wholePath));
        ExcelReader paged, all;
        ASSERT_TRUE(paged.open(pagedPath));
        ASSERT_TRUE(all.open(wholePath));
        EXPECT_EQ(paged.rowCount(0), expectedRows + 2);  // captions and footer
        EXPECT_EQ(paged.rows(0), all.rows(0));
        EXPECT_EQ(g->listHtml("商品销售明细表"), whole.listHtml("商品销售明细表"));
    };

    q->rMxb->setChecked(true);
    // The fixture's sales: 3 lines and the discount's row; 3 x 60 lines.
    expectSameAsWhole(q->plainFilter(), 184);
    EXPECT_EQ(g->footerText("gl_kdrq"), "记录数：184");
    test::saveScreenshotsLightAndDark(q, "xsdjcx_ledger_paged");

    // A row on the second page opens its own document.
    const int row = 150;
    g->setCurrentRow(row);
    Report::shownLog().clear();
    ASSERT_TRUE(q->viewDocument());
    const auto& shown = Report::shownLog().last().variables;
    EXPECT_EQ(shown.value("jhDate"), g->text(row, "gl_kdrq"));
    EXPECT_EQ(shown.value("ckName"), whole.text(row, "ck_name"));
    EXPECT_EQ(shown.value("khName"), "远航网吧");
    EXPECT_TRUE(Report::shownLog().last().text.contains("罗技鼠标"));

    // The search text narrows the rows over the same fields: the number, the customer's name.
    q->tchkKey->setText("XS260515");
    q->search();
    expectSameAsWhole(q->plainFilter(), 120);
    q->tchkKey->setText("远航");
    q->search();
    expectSameAsWhole(q->plainFilter(), 184);
    q->tchkKey->setText("没有的客户");
    q->search();
    expectSameAsWhole(q->plainFilter(), 0);

    // The advanced search: one warehouse.
    DocFilter f = q->plainFilter();
    f.key.clear();
    f.advanced = true;
    f.warehouseSn = shop.partsWarehouse;
    q->runSearch(f);
    expectSameAsWhole(f, 60);
}

TEST_F(ReturnWindows, ThePickerListsWhatTheCustomerBoughtAndItsLinesAreSavedAsATypedReturn) {
    test::putStockRow(shop.goodsCase, shop.mainWarehouse, 0, 80);
    CustomerReturnWindow* w = openReturn();
    auto p = [&] {
        w->btnAddOldClick();
        if (Db::readsAsidePending() > 0) test::searchesAnswered();  // its lists are read aside
        return WindowRegistry::windowAs<CustomerReturnGoodsPicker>("TF_Xsth_Add");
    };
    // The default customer bought nothing: with cs_xt on, nothing to return.
    login().cs_xt = "1";
    CustomerReturnGoodsPicker* picker = p();
    ASSERT_TRUE(picker && picker->isVisible());
    EXPECT_EQ(picker->cxGridGoods->rowCount(), 0);
    picker->close();
    // With cs_xt off every goods sold to anyone, with a stock row in the warehouse, is listed.
    login().cs_xt = "0";
    picker = p();
    EXPECT_EQ(picker->cxGridGoods->rowCount(), 2);
    picker->close();

    login().cs_xt = "1";
    w->showKhPanel();
    selectRow(w->gridKh, "kh_sn", shop.customer);
    w->chooseCustomer();
    EXPECT_EQ(w->tkh->text(), "远航网吧");
    EXPECT_TRUE(w->RzPanel_Kh1->isVisible());
    w->showKhPanel();
    test::saveScreenshot(w, "xsth_customers");
    w->chooseCustomer();
    picker = p();
    ASSERT_EQ(picker->cxGridGoods->rowCount(), 2);
    selectRow(picker->cxGridGoods, "g_sn", shop.goodsMouse);
    EXPECT_EQ(picker->cxGridGoods->currentText("kc_sl"), "15");
    picker->btnSeleClick();
    auto* line = WindowRegistry::windowAs<CustomerReturnAddLineDialog>("TF_Xsth_Sele");
    ASSERT_TRUE(line && line->isVisible());
    EXPECT_EQ(line->gkc->text(), "15");
    EXPECT_EQ(line->priceCaption->text(), "退货单价：");
    EXPECT_EQ(line->tgpjjj->value(), 50);
    line->tsl->setValue(3);
    line->btnOKClick();
    picker->loadChosen();
    ASSERT_EQ(picker->cxGridChosen->rowCount(), 1);
    EXPECT_EQ(picker->cxGridChosen->text(0, "ts_zje"), "150");
    EXPECT_EQ(value("select ts_dzl from jxc_tempspxf"), "1");
    ASSERT_TRUE(picker->btnOKClick());
    EXPECT_EQ(rowCount("jxc_tempspxf"), 0);
    EXPECT_EQ(w->cxGrid->rowCount(), 1);
    EXPECT_EQ(w->lysje->text(), "150.00");
    EXPECT_FALSE(w->comCk->isEnabled());
    EXPECT_TRUE(w->btnModi->isVisible());

    w->tssje->setValue(100);
    messages->yes();
    w->btnOKClick();
    EXPECT_EQ(value("select th_yfje||'/'||th_sfje||'/'||kh_sn from jxc_xsthd"), "-150/-100/" + shop.customer);
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn='100001'", {shop.goodsMouse}), "18");
    EXPECT_EQ(value("select gl_sl||'/'||gl_zje from jxc_goodslist where gl_flag='xt'"), "-3/-150");
    expectInvariants();
}

// A program of admin died yesterday with a return of two lines open. It is offered back to admin
// only: 否 keeps it for the next opening, 是 restores both lines with their number and date; its
// customer was not kept, so customer and warehouse stay free until a customer is chosen.
TEST_F(ReturnWindows, AReturnLeftByAProgramThatEndedIsOfferedBackToItsOperatorAndNoAnswerLosesIt) {
    const QString left = "XT260519010004";
    test::leaveDraft(*docKindByPrefix("XT"), left);
    execSQL(
        "insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,th_dzl,th_zhje,a_name) values "
        "(?,?,200,1,200,1,200,'admin'),(?,?,50,2,100,1,100,'admin')",
        {left, shop.goodsMemory, left, shop.goodsMouse});
    const QString question =
        test::leftDocumentQuestion("XT260519010004", 2);

    // Another operator is not asked: a new return under a new number.
    login().operatorName = "李四";
    CustomerReturnWindow* w = openReturn();
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join('|').toStdString();
    EXPECT_EQ(w->number(), "XT260520010001");
    EXPECT_EQ(w->cxGrid->rowCount(), 0);
    w->close();
    login().operatorName = "admin";

    // 否 keeps it for the next opening; the window starts a new return.
    messages->no();
    w = openReturn();
    EXPECT_TRUE(messages->contains(question)) << messages->texts().join('|').toStdString();
    EXPECT_EQ(w->number(), "XT260520010001");
    EXPECT_EQ(w->cxGrid->rowCount(), 0);
    EXPECT_EQ(rowCount("jxc_xsthsp", "gl_djh=? and a_name='admin'", {left}), 2);
    w->close();

    // Asked again at the next opening: 是 restores both lines, the number and its day.
    messages->clear();
    messages->yes();
    w = openReturn();
    EXPECT_TRUE(messages->contains(question));
    EXPECT_EQ(w->number(), left);
    EXPECT_EQ(w->gldjh->text(), left);
    EXPECT_EQ(w->dateCg->date(), QDate(2026, 5, 19));
    ASSERT_EQ(w->cxGrid->rowCount(), 2);
    EXPECT_EQ(w->lysje->text(), "300.00");
    EXPECT_TRUE(DocumentDraft::leftBehind(*docKindByPrefix("XT"), "admin").isEmpty());

    // The customer is chosen again; from then on the return keeps it and its warehouse.
    EXPECT_TRUE(w->btnSeleGhs->isVisibleTo(w));
    EXPECT_TRUE(w->comCk->isEnabled());
    w->showKhPanel();
    selectRow(w->gridKh, "kh_sn", shop.customer);
    w->chooseCustomer();
    EXPECT_FALSE(w->btnSeleGhs->isVisibleTo(w));
    EXPECT_FALSE(w->comCk->isEnabled());
    w->tssje->setValue(300);
    messages->yes();
    ASSERT_TRUE(w->save()) << messages->texts().join('|').toStdString();
    EXPECT_EQ(value("select kh_sn||'/'||th_xsrq||'/'||th_yfje||'/'||th_sfje from jxc_xsthd where gl_djh=?", {left}),
              shop.customer + "/2026-05-19/-300/-300");
    EXPECT_EQ(rowCount("jxc_draft", "dr_djh=?", {left}), 0);
    expectInvariants();
}

// A whole sale's return left in a program that died is that sale's return when it is taken back:
// its customer locked, note and refund as typed; its posting marks the sale, so the sale cannot go
// back whole a second time.
TEST_F(ReturnWindows, AWholeSaleReturnTakenBackAfterACrashIsStillThatSalesReturn) {
    SalesQueryWindow* q = openQuery();
    selectRow(q->cxGrid2, "gl_djh", kSale);
    ASSERT_TRUE(q->returnWholeSale());
    CustomerReturnWindow* w = returnWindow();
    const QString left = w->number();
    w->tnote->setText("包装破损");
    w->tssje->setValue(500);
    w->keepHeaderNow();
    // The program dies: its session is gone, the windows with it.
    test::dieLeavingDrafts();

    messages->clear();
    messages->yes();
    w = openReturn();
    ASSERT_EQ(w->number(), left);
    EXPECT_TRUE(messages->contains(test::leftDocumentQuestion(left, 3, "远航网吧")))
        << messages->texts().join('|').toStdString();
    EXPECT_EQ(w->sourceSale(), kSale);
    EXPECT_EQ(w->customerSn(), shop.customer);
    EXPECT_FALSE(w->tkh->isEnabled());
    EXPECT_FALSE(w->comCk->isEnabled());
    EXPECT_EQ(w->tnote->text(), "包装破损");
    EXPECT_EQ(w->tssje->value(), 500);
    messages->yes();
    ASSERT_TRUE(w->save()) << messages->texts().join('|').toStdString();
    EXPECT_EQ(
        value("select kh_sn||'/'||th_yfje||'/'||th_sfje||'/'||th_note||'/'||th_xsdh from jxc_xsthd where gl_djh=?",
              {left}),
        shop.customer + "/-580/-500/包装破损/" + kSale);
    EXPECT_EQ(value("select ls_th from jxc_lsxsd where gl_djh=?", {kSale}), "1");

    q = openQuery();
    selectRow(q->cxGrid2, "gl_djh", kSale);
    EXPECT_FALSE(q->returnWholeSale());
    EXPECT_EQ(messages->lastText(), "该单据已经进行过整单退货，不能重复退货！");
    expectInvariants();
}

// Killed as a whole sale came over, before its header was kept: the return taken back is still
// that sale's, for the sale's customer and warehouse, locked.
TEST_F(ReturnWindows, AReturnThatKeptOnlyItsSaleIsTakenBackForThatSalesCustomer) {
    const QString left = "XT260519010004";
    test::leaveDraft(*docKindByPrefix("XT"), left);
    execSQL(
        "insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,th_dzl,th_zhje,a_name,g_xlh,th_lsid) select "
        "?,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,'admin',g_xlh,id from jxc_lsxssp where gl_djh=?",
        {left, kSale2});
    execSQL("update jxc_draft set dr_source=?,dr_whole=1 where dr_djh=?", {kSale2, left});

    messages->yes();
    CustomerReturnWindow* w = openReturn();
    ASSERT_EQ(w->number(), left);
    EXPECT_EQ(w->sourceSale(), kSale2);
    EXPECT_EQ(w->customerSn(), shop.customer);
    EXPECT_EQ(w->tkh->text(), "远航网吧");
    EXPECT_FALSE(w->tkh->isEnabled());
    EXPECT_FALSE(w->comCk->isEnabled());
    EXPECT_EQ(w->tssje->value(), 50);
    messages->yes();
    ASSERT_TRUE(w->save()) << messages->texts().join('|').toStdString();
    EXPECT_EQ(value("select kh_sn||'/'||th_xsdh from jxc_xsthd where gl_djh=?", {left}), shop.customer + "/" + kSale2);
    EXPECT_EQ(value("select ls_th from jxc_lsxsd where gl_djh=?", {kSale2}), "1");
}

// A single sale line makes the return its buyer's in the same step that keeps the line: killed before
// the window kept its header, the return taken back is still that customer's, from that warehouse.
TEST_F(ReturnWindows, ASaleLineReturnTakenBackAfterACrashIsStillItsBuyers) {
    SalesQueryWindow* q = openQuery();
    selectRow(q->cxGrid2, "gl_djh", kSale);
    selectRow(q->cxGrid3, "g_sn", shop.goodsMouse);
    ASSERT_TRUE(q->returnLine());
    CustomerReturnWindow* w = returnWindow();
    const QString left = w->number();
    const QString warehouse = value("select ck_sn from jxc_lsxsd where gl_djh=?", {kSale});
    // No turn of the event loop since: the header is in the draft with the line.
    EXPECT_EQ(value("select dr_partner||'/'||dr_pname||'/'||dr_store from jxc_draft where dr_djh=?", {left}),
              shop.customer + "/远航网吧/" + warehouse);
    test::dieLeavingDrafts();

    messages->clear();
    messages->yes();
    w = openReturn();
    ASSERT_EQ(w->number(), left);
    EXPECT_EQ(w->customerSn(), shop.customer);
    EXPECT_EQ(w->tkh->text(), "远航网吧");
    EXPECT_EQ(w->comCk->currentCode(), warehouse);
    messages->yes();
    ASSERT_TRUE(w->save()) << messages->texts().join('|').toStdString();
    EXPECT_EQ(value("select kh_sn||'/'||ck_sn from jxc_xsthd where gl_djh=?", {left}), shop.customer + "/" + warehouse);
    expectInvariants();
}

// With automatic printing on, the saved return prints from its stored lines, in the copies set.
TEST_F(ReturnWindows, ASavedReturnIsPrintedAutomaticallyWhenSoSet) {
    login().cs_djzddy = "1";
    login().cs_djzddysl = "2";
    SalesQueryWindow* q = openQuery();
    selectRow(q->cxGrid2, "gl_djh", kSale2);
    ASSERT_TRUE(q->returnWholeSale());
    CustomerReturnWindow* w = returnWindow();
    const QString number = w->number();
    Report::shownLog().clear();
    messages->yes();
    ASSERT_TRUE(w->save());
    ASSERT_EQ(Report::shownLog().size(), 1);
    EXPECT_EQ(Report::shownLog().first().name, "xsth");
    EXPECT_EQ(Report::shownLog().first().how, "print");
    EXPECT_EQ(Report::shownLog().first().copies, 2);
    EXPECT_EQ(Report::shownLog().first().variables.value("khName"), "远航网吧");
    EXPECT_TRUE(Report::shownLog().first().text.contains("罗技鼠标"));
    EXPECT_EQ(rowCount("jxc_xsthd", "gl_djh=?", {number}), 1);
    EXPECT_NE(w->number(), number);  // the next return has started
}

TEST_F(ReturnWindows, QueryPeriodsStartOnTheFirstDayOfLastMonthAlsoAtAMonthsEnd) {
    // Counting back a month from the 31st lands in a shorter month; the period still starts on its 1st.
    Clock::setFixed(QDateTime(QDate(2026, 3, 31), QTime(10, 30, 0)));
    CustomerReturnWindow* w = openReturn();
    EXPECT_EQ(w->period->tdate1->date(), QDate(2026, 2, 1));
    EXPECT_EQ(w->period->tdate2->date(), QDate(2026, 3, 31));
    w->openAdvancedSearch();
    auto* s = WindowRegistry::windowAs<SalesSearchDialog>("TF_Xsth_Search");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->tdate1->date(), QDate(2026, 2, 1));
    EXPECT_EQ(openQuery()->period->tdate1->date(), QDate(2026, 2, 1));
}

// The refund follows the lines while nobody typed one; a typed refund stays as lines are added,
// changed and deleted and as the window shows them again, until the return is saved.
TEST_F(ReturnWindows, ATypedRefundStaysAsTheLinesChange) {
    CustomerReturnWindow* w = openReturn();
    auto chooseCustomer = [&] {
        w->showKhPanel();
        selectRow(w->gridKh, "kh_sn", shop.customer);
        w->chooseCustomer();
    };
    chooseCustomer();
    auto addLine = [&](const QString& goods, int quantity) {
        w->btnAddOldClick();
        auto* picker = WindowRegistry::windowAs<CustomerReturnGoodsPicker>("TF_Xsth_Add");
        selectRow(picker->cxGridGoods, "g_sn", goods);
        picker->btnSeleClick();
        auto* line = WindowRegistry::windowAs<CustomerReturnAddLineDialog>("TF_Xsth_Sele");
        line->tsl->setValue(quantity);
        line->btnOKClick();
        ASSERT_TRUE(picker->btnOKClick());
    };
    addLine(shop.goodsMouse, 3);
    EXPECT_EQ(w->lysje->text(), "150.00");
    EXPECT_EQ(w->tssje->value(), 150);
    addLine(shop.goodsMemory, 1);
    EXPECT_EQ(w->tssje->value(), 350);

    w->tssje->setFocus();
    w->tssje->selectAll();
    QTest::keyClicks(w->tssje, "300");
    ASSERT_EQ(w->tssje->value(), 300);
    addLine(shop.goodsMouse, 1);
    EXPECT_EQ(w->lysje->text(), "400.00");
    EXPECT_EQ(w->tssje->value(), 300);
    // A line changed (as the window shows its lines once the dialog has closed), then deleted.
    selectRow(w->cxGrid, "g_sn", shop.goodsMemory);
    w->btnModiClick();
    auto* modify = WindowRegistry::windowAs<CustomerReturnEditLineDialog>("TF_Xsth_Modi");
    modify->tsl->setValue(2);
    modify->btnOKClick();
    w->refreshLines();
    EXPECT_EQ(w->lysje->text(), "600.00");
    EXPECT_EQ(w->tssje->value(), 300);
    selectRow(w->cxGrid, "g_sn", shop.goodsMemory);
    messages->yes();
    w->btnDelClick();
    EXPECT_EQ(w->lysje->text(), "200.00");
    EXPECT_EQ(w->tssje->value(), 300);
    w->printDj(1);
    EXPECT_EQ(w->tssje->value(), 300);
    w->tssje->setValue(180);
    w->refreshLines();
    EXPECT_EQ(w->tssje->value(), 180);

    messages->yes();
    w->btnOKClick();
    EXPECT_EQ(value("select th_yfje||'/'||th_sfje from jxc_xsthd"), "-200/-180");
    // The next return is proposed its refund again.
    chooseCustomer();
    addLine(shop.goodsMouse, 2);
    EXPECT_EQ(w->tssje->value(), 100);
    addLine(shop.goodsMouse, 1);
    EXPECT_EQ(w->tssje->value(), 150);
    expectInvariants();
}

// The return's line dialog lists what the goods were sold for (客户消费该商品记录), newest first, not
// what they were bought for; the dialog that changes a line lists neither.
TEST_F(ReturnWindows, TheLineDialogListsTheGoodsSalesNotItsReceipts) {
    execSQL("insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_jhrq) values ('CG260501000001',?,?,'2026-05-01')",
            {shop.supplier, shop.mainWarehouse});
    execSQL("insert into jxc_jhsp (j_sn,g_sn,jh_dj,jh_sl,jh_zje) values ('CG260501000001',?,30,20,600)",
            {shop.goodsMouse});
    auto tabs = [](LineDialog* d) {
        QStringList out;
        for (int i = 0; i < d->pages->count(); ++i) out << d->pages->tabText(i);
        return out;
    };
    CustomerReturnWindow* w = openReturn();
    w->showKhPanel();
    selectRow(w->gridKh, "kh_sn", shop.customer);
    w->chooseCustomer();
    w->btnAddOldClick();
    auto* picker = WindowRegistry::windowAs<CustomerReturnGoodsPicker>("TF_Xsth_Add");
    selectRow(picker->cxGridGoods, "g_sn", shop.goodsMouse);
    picker->btnSeleClick();
    auto* line = WindowRegistry::windowAs<CustomerReturnAddLineDialog>("TF_Xsth_Sele");
    ASSERT_TRUE(line && line->isVisible());
    EXPECT_EQ(tabs(line), QStringList({"客户消费该商品记录", "输入商品序列号"}));
    const QStringList captions{"销售日期", "单据号", "销售单价", "数量", "总金额"};
    QStringList shown;
    for (const GridColumn& c : line->historyGrid->model()->columns())
        if (c.visible) shown << c.caption;
    EXPECT_EQ(shown, captions);
    ASSERT_EQ(line->historyGrid->rowCount(), 2);
    EXPECT_EQ(line->historyGrid->text(0, "gl_djh"), kSale2);
    EXPECT_EQ(line->historyGrid->text(0, "ls_xsrq"), "2026-05-12");
    EXPECT_EQ(line->historyGrid->text(1, "gl_djh"), kSale);
    EXPECT_EQ(line->historyGrid->text(1, "ls_dj") + "/" + line->historyGrid->text(1, "ls_sl"), "50/4");
    EXPECT_EQ(line->historyGrid->footerText("ls_sl"), "5");
    line->btnOKClick();
    ASSERT_TRUE(picker->btnOKClick());

    w->cxGrid->setCurrentRow(0);
    w->btnModiClick();
    auto* modify = WindowRegistry::windowAs<CustomerReturnEditLineDialog>("TF_Xsth_Modi");
    ASSERT_TRUE(modify && modify->isVisible());
    EXPECT_EQ(tabs(modify), QStringList{"输入商品序列号"});
    modify->close();
}

// The return's line dialog starts at the goods' price and takes price and quantity from a sale in its
// history as the sale's line dialog does: 确定(&Y) or a double click on a row, 查询(&Z) by the sale's
// number; F5 stages the price taken, and that is what the return refunds. The history holds every
// buyer's sales of the goods, so another customer's row can be taken; the save still refuses to take
// back more than this customer bought.
TEST_F(ReturnWindows, TheLineDialogTakesPriceAndQuantityFromASaleInItsHistory) {
    const QString kCheaper = "XS260515010001", kOtherBuyer = "XS260516010001";
    sell(kCheaper, "2026-05-15", {{shop.goodsMemory, 180, 3}}, 540, "");
    sell(kOtherBuyer, "2026-05-16", {{shop.goodsMemory, 190, 6}}, 1140, "", QString(), "100001");
    CustomerReturnWindow* w = openReturn();
    w->showKhPanel();
    selectRow(w->gridKh, "kh_sn", shop.customer);
    w->chooseCustomer();
    CustomerReturnGoodsPicker* picker = nullptr;
    auto lineDialog = [&] {
        w->btnAddOldClick();
        picker = WindowRegistry::windowAs<CustomerReturnGoodsPicker>("TF_Xsth_Add");
        selectRow(picker->cxGridGoods, "g_sn", shop.goodsMemory);
        picker->btnSeleClick();
        auto* line = WindowRegistry::windowAs<CustomerReturnAddLineDialog>("TF_Xsth_Sele");
        EXPECT_TRUE(line && line->isVisible());
        return line;
    };
    auto boxes = [](LineDialog* d) {
        return QString::number(d->tgpjjj->value()) + "/" + QString::number(d->tsl->value());
    };
    auto choose = [](Grid* g, const QString& text) {
        for (QAction* a : g->contextMenu()->actions())
            if (a->text() == text) return a->trigger();
        ADD_FAILURE() << "no menu item " << text.toStdString();
    };
    auto doubleClick = [](Grid* g, int row) {
        QTableView* v = g->view();
        const QPoint at = v->visualRect(g->model()->index(row, 1)).center();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
    };

    CustomerReturnAddLineDialog* line = lineDialog();
    ASSERT_TRUE(line);
    Grid* history = line->historyGrid;
    EXPECT_EQ(boxes(line), "200/1");  // the goods' price, whatever it was sold for
    ASSERT_EQ(history->rowCount(), 3);
    EXPECT_EQ(history->text(0, "gl_djh"), kOtherBuyer);

    selectRow(history, "gl_djh", kSale);
    choose(history, "确定(&Y)");
    EXPECT_EQ(boxes(line), "200/2");

    choose(history, "查询(&Z)");
    auto* search = WindowRegistry::windowAs<SaleHistorySearch>("TF_Spxs_Sele_Search");
    ASSERT_TRUE(search && search->isVisible());
    search->tdjh->setText("XS260515019999");
    search->btnOKClick();
    EXPECT_EQ(messages->lastText(), "列表中没有该数据,请重新输入！");
    EXPECT_TRUE(search->isVisible());
    EXPECT_EQ(boxes(line), "200/2");
    search->tdjh->setText(" " + kOtherBuyer);
    search->btnOKClick();
    EXPECT_FALSE(search->isVisible());
    EXPECT_EQ(boxes(line), "190/6");
    EXPECT_EQ(history->currentText("gl_djh"), kOtherBuyer);

    line->pages->setCurrentWidget(history);
    doubleClick(history, 1);
    EXPECT_EQ(history->currentText("gl_djh"), kCheaper);
    EXPECT_EQ(boxes(line), "180/3");
    test::saveScreenshotsLightAndDark(line, "xsth_sele_history");
    QTest::keyClick(line, Qt::Key_F5);
    EXPECT_FALSE(line->isVisible());
    EXPECT_EQ(value("select ts_dj||'/'||ts_sl||'/'||ts_zje||'/'||ts_dzl from jxc_tempspxf"), "180/3/540/1");

    // A second line from the other buyer's sale: 9 memories, where this customer bought 5.
    ASSERT_TRUE(picker->btnOKClick());
    line = lineDialog();
    line->pages->setCurrentWidget(history);
    doubleClick(history, 0);
    EXPECT_EQ(boxes(line), "190/6");
    QTest::keyClick(line, Qt::Key_F5);
    ASSERT_TRUE(picker->btnOKClick());
    ASSERT_EQ(w->cxGrid->rowCount(), 2);
    messages->clear();
    w->btnOKClick();
    EXPECT_EQ(messages->texts(),
              QStringList{"商品“金士顿内存”的退货数量9超过了该客户购买后尚未退货的数量5，不能保存！"});
    EXPECT_EQ(rowCount("jxc_xsthd"), 0);

    messages->yes();  // 您确定要删除当前选中的商品吗！
    selectRow(w->cxGrid, "th_sl", "6");
    w->btnDelClick();
    EXPECT_EQ(w->lysje->text(), "540.00");
    messages->yes();
    w->btnOKClick();
    EXPECT_EQ(value("select th_yfje||'/'||th_sfje from jxc_xsthd"), "-540/-540");
    EXPECT_EQ(value("select th_dj||'/'||th_sl from jxc_xsthsp"), "180/3");
    EXPECT_EQ(value("select xj_je from jxc_xjyh where xj_dlx='顾客退货'"), "-540");
    expectInvariants();
}

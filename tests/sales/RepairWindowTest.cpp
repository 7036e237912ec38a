#include "common/ChildPrograms.h"
#include "common/Drafts.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/DocKinds.h"
#include "datalayer/LoginState.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/sales/RepairPosting.h"
#include "masterdata/MasterDataWindows.h"
#include "sales/RepairOrderWindow.h"
#include "sales/RepairPartsDialogs.h"
#include "sales/RepairWindow.h"
#include "sales/SalesWindows.h"
#include "shell/MainWindow.h"
#include "shell/maintenance/MaintenanceWindows.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/PartnerPanel.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QUuid>

using namespace jxc;

namespace {

class RepairWindows : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        registerMasterDataWindows();
        registerSalesWindows();
        registerMaintenanceWindows();  // the document reprint
        QDir().mkpath(home() + "/report");
        for (const char* name : {"wxd.html", "spxs.html"})
            QFile::copy(QCoreApplication::applicationDirPath() + "/report/" + name, home() + "/report/" + name);
        shop = test::buildSampleShop();
        // Parts warehouse: 10 memory modules at a cost of 150, a stock row without mice.
        test::putStock(shop.goodsMemory, shop.partsWarehouse, 10, 150);
        test::putStockRow(shop.goodsMouse, shop.partsWarehouse, 0, 30);
        execSQL("update jxc_yhzh set yh_zje=1000 where yh_name='现金'");
        // One sale of the month for the customer, who thereby has a document.
        execSQL(
            "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,ls_yhje,u_sn,a_name,ls_note,ls_qk) "
            "values ('XS260511000001',?,?,'2026-05-11',300,250,0,?,'admin','整机',0)",
            {shop.customer, shop.mainWarehouse, shop.staff});
        execSQL("update jxc_khxx set kh_pl=1 where kh_sn=?", {shop.customer});
        login().cs_kc = "0";
        login().cs_cbjs = "0";
        login().cs_xsdj = "0";
        login().cs_xgdj = "1";
        desk = test::openWindow<RepairWindow>("TF_Wxgl");
        ASSERT_NE(desk, nullptr);
    }
    template <class T>
    T* dialog(const char* name) {
        if (Db::readsAsidePending() > 0) test::searchesAnswered();  // a picker's lists are read aside
        return WindowRegistry::windowAs<T>(name);
    }
    static void selectRow(Grid* g, const char* field, const QString& value) {
        if (Db::readsAsidePending() > 0) test::searchesAnswered();  // a picker's list is read aside
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->text(r, field) == value) g->setCurrentRow(r);
    }
    // The window as it is and in a dark palette.
    void screenshot(QWidget* widget, const QString& name) {
        if (qEnvironmentVariable("JXC_SCREENSHOT_DIR").isEmpty()) return;
        QCoreApplication::processEvents();
        test::saveScreenshot(widget, name);
        const QPalette kept = widget->palette();
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(45, 45, 48));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::AlternateBase, QColor(50, 50, 54));
        dark.setColor(QPalette::Text, QColor(230, 230, 230));
        dark.setColor(QPalette::Button, QColor(60, 60, 64));
        dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
        dark.setColor(QPalette::Link, QColor(120, 170, 255));
        widget->setPalette(dark);
        QCoreApplication::processEvents();
        test::saveScreenshot(widget, name + "_dark");
        widget->setPalette(kept);
    }
    QString value(const QString& sql, const SqlParams& p = {}) { return getFieldValue(sql, p); }
    // Opens a new order for the selected customer row of the first tab.
    RepairOrderWindow* newOrder() {
        desk->btnAddClick();
        return dialog<RepairOrderWindow>("TF_Wxgl_Add");
    }

    test::SampleShop shop;
    RepairWindow* desk = nullptr;
};

// 删除 starts from the order the row shows: while the list shows it, another program deletes it and a
// new order draws its number again. 是 refuses as for an order that no longer exists, and the new
// order stays whole with its stock and cash.
TEST_F(RepairWindows, TheListDeletesTheOrderItsRowShows) {
    DocumentDraft draft = DocumentDraft::create(*docKindByPrefix("WX"), Clock::today(), login().operatorName);
    const QString number = draft.number();
    DraftLine l;
    l.goodsSn = shop.goodsMemory;
    l.price = 200;
    l.quantity = 2;
    draft.add(l);
    postRepairOrder(draft, RepairOrder{shop.customer, shop.staff, 50, QStringLiteral("换内存")}, login());
    desk->btnSearch1Click();
    selectRow(desk->cxGrid11, "kh_sn", shop.customer);
    desk->setWxd2();
    ASSERT_EQ(desk->cxGrid12->rowCount(), 1);
    desk->cxGrid12->setCurrentRow(0);
    ASSERT_NO_FATAL_FAILURE(test::runChildPrograms(home(), "RepairNumberDrawnAgain.DISABLED_ByANewOrder",
                                                   {{{"JXC_CHILD_OPERATOR", "admin"}, {"JXC_CHILD_NUMBER", number}}}));
    const QString order = "select wx_note||'/'||wx_hjfy from jxc_wxd where gl_djh=?";
    ASSERT_EQ(value(order, {number}), "另一张/230");
    const QStringList tables{"jxc_wxd",  "jxc_wxsp",  "jxc_goodslist", "jxc_xjyh", "jxc_yhzh",
                             "jxc_kcsp", "jxc_goods", "jxc_tempyyfx",  "jxc_kcjs", "jxc_tempspbd"};
    const QStringList drawnAgain = test::tableContents(tables);

    messages->yes();
    EXPECT_FALSE(desk->btnDeleClick());
    EXPECT_EQ(messages->lastText(), "维修单" + number + "已不存在！");
    EXPECT_EQ(test::tableContents(tables), drawnAgain);
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {shop.goodsMemory, shop.partsWarehouse}),
              "9");
    EXPECT_EQ(value("select yh_zje from jxc_yhzh where yh_name='现金'"), "1230");

    // Shown again, the row is the new order's, which goes.
    desk->setWxd2();
    desk->cxGrid12->setCurrentRow(0);
    messages->yes();
    EXPECT_TRUE(desk->btnDeleClick());
    EXPECT_EQ(rowCount("jxc_wxd"), 0);
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {shop.goodsMemory, shop.partsWarehouse}),
              "10");
}

}  // namespace

TEST_F(RepairWindows, RepairWithPartsAndLabourIsPostedAndDeletedFromTheDesk) {
    ASSERT_EQ(desk->cxGrid11->rowCount(), 1);
    EXPECT_EQ(desk->khname->text(), "远航网吧");
    EXPECT_EQ(desk->cxGrid12->rowCount(), 0);

    RepairOrderWindow* order = newOrder();
    ASSERT_NE(order, nullptr);
    ASSERT_TRUE(order->isVisible());
    const QString number = order->number();
    EXPECT_TRUE(number.startsWith("WX260520"));
    EXPECT_EQ(order->kh_name->text(), "远航网吧");
    EXPECT_EQ(order->comUser->currentText(), "张三");
    EXPECT_FALSE(order->btnModi->isVisibleTo(order));

    // The picker lists the parts warehouse's goods; a part without stock is refused.
    order->btnAddClick();
    auto* picker = dialog<RepairPartsPicker>("TF_Wxgl_Add2");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->cxGridGoods->rowCount(), 2);
    selectRow(picker->cxGridGoods, "g_sn", shop.goodsMouse);
    picker->btnSeleClick();
    EXPECT_EQ(messages->lastText(), "库存为零不能销售！");
    EXPECT_FALSE(WindowRegistry::exists("TF_Wxgl_Sele") && dialog<QDialog>("TF_Wxgl_Sele")->isVisible());

    selectRow(picker->cxGridGoods, "g_sn", shop.goodsMemory);
    picker->btnSeleClick();
    auto* sele = dialog<RepairPartDialog>("TF_Wxgl_Sele");
    ASSERT_NE(sele, nullptr);
    EXPECT_EQ(sele->gkc->text(), "10");
    EXPECT_DOUBLE_EQ(sele->tgpjjj->value(), 200);
    screenshot(sele, "wxgl_sele");
    sele->tdzl->setValue(0);
    sele->btnOKClick();
    EXPECT_EQ(messages->lastText(), "打折率错误，重新输入！");
    // 150 is the purchase price and the cost: only the purchase-price question comes.
    sele->tdzl->setValue(0.75);
    sele->tsl->setValue(2);
    messages->no();
    sele->btnOKClick();
    EXPECT_EQ(messages->lastText(), "打折后售价小于进价，继续销售吗?");
    EXPECT_EQ(rowCount("jxc_tempspxf"), 0);
    messages->clear();
    messages->yes();
    sele->txlh->setPlainText("SN-1");
    sele->btnOKClick();
    EXPECT_EQ(messages->texts(), QStringList{"打折后售价小于进价，继续销售吗?"});
    EXPECT_EQ(messages->unanswered(), 0);
    picker->loadChosen();
    ASSERT_EQ(picker->cxGridChosen->rowCount(), 1);
    screenshot(picker, "wxgl_add2");
    EXPECT_TRUE(picker->btnOKClick());
    EXPECT_EQ(rowCount("jxc_tempspxf"), 0);
    EXPECT_EQ(
        value("select wx_dj||'/'||wx_dzl||'/'||wx_sl||'/'||wx_zje||'/'||g_xlh from jxc_wxsp where gl_djh=?", {number}),
        "200/0.75/2/300/SN-1");
    EXPECT_DOUBLE_EQ(order->tpjfy->value(), 300);
    EXPECT_TRUE(order->btnModi->isVisibleTo(order));

    // Changing the stored line to the full price; the amount it entered with stays.
    order->cxGrid22->setCurrentRow(0);
    order->btnModiClick();
    EXPECT_EQ(sele->gkc->text(), "10");
    EXPECT_DOUBLE_EQ(sele->tdzl->value(), 0.75);
    sele->tdzl->setValue(1);
    sele->btnOKClick();
    order->updateBottomJe();
    EXPECT_EQ(value("select wx_zje||'/'||wx_zhje from jxc_wxsp where gl_djh=?", {number}), "400/300");
    order->twxfy->setValue(50);
    EXPECT_DOUBLE_EQ(order->thjfy->value(), 450);
    order->tnote->setText("换内存");

    // The add-new entry of the staff list is no staff member: the save is refused.
    order->comUser->setCurrentIndex(order->comUser->indexOfCode(kExtraEntryCode));
    if (WindowRegistry::exists("TF_User2")) WindowRegistry::window("TF_User2")->hide();
    EXPECT_FALSE(order->btnOKClick());
    EXPECT_EQ(messages->lastText(), "请选择经办人！");
    EXPECT_EQ(rowCount("jxc_wxd"), 0);
    ASSERT_TRUE(order->comUser->selectCode(shop.staff));

    // Print before saving.
    Report::shownLog().clear();
    EXPECT_TRUE(order->printOrder(true));
    ASSERT_EQ(Report::shownLog().size(), 1);
    EXPECT_EQ(Report::shownLog().first().name, "wxd");
    EXPECT_EQ(Report::shownLog().first().variables.value("zjfy"), "肆佰伍拾元整");
    EXPECT_TRUE(Report::shownLog().first().text.contains("金士顿内存"));
    screenshot(order, "wxgl_add");

    // Declining the question keeps everything; then the order is posted and the dialog closes.
    messages->no();
    EXPECT_FALSE(order->btnOKClick());
    EXPECT_EQ(rowCount("jxc_wxd"), 0);
    EXPECT_TRUE(order->isVisible());
    messages->yes();
    ASSERT_TRUE(order->btnOKClick());
    EXPECT_EQ(messages->messages().last().text, "该维修记录保存后不能修改，是否确认保存？");
    EXPECT_FALSE(order->isVisible());
    EXPECT_EQ(value("select kh_sn||'/'||ck_sn||'/'||wx_pjfy||'/'||wx_wxfy||'/'||wx_hjfy||'/'||u_sn||'/'||wx_note "
                    "from jxc_wxd where gl_djh=?",
                    {number}),
              "100002/100002/400/50/450/100002/换内存");
    EXPECT_EQ(value("select yh_zje from jxc_yhzh where yh_name='现金'"), "1450");
    EXPECT_EQ(value("select xj_je from jxc_xjyh where gl_djh=?", {number}), "450");
    EXPECT_EQ(value("select kc_sl||'/'||kc_xssl from jxc_kcsp where g_sn=? and ck_sn=?",
                    {shop.goodsMemory, shop.partsWarehouse}),
              "8/2");
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn=?", {shop.goodsMemory}), "8");
    EXPECT_EQ(value("select gl_flag||'/'||gl_sl||'/'||gl_zje||'/'||gl_lr from jxc_goodslist where gl_djh=?", {number}),
              "xs/2/400/100");
    EXPECT_EQ(value("select yy_xsje||'/'||yy_xscb||'/'||yy_xslr from jxc_tempyyfx where yy_rq='2026-05-20'"),
              "400/300/100");

    // The desk lists the order under the customer and on the second tab with its line.
    desk->setWxd2();
    ASSERT_EQ(desk->cxGrid12->rowCount(), 1);
    EXPECT_EQ(desk->cxGrid12->text(0, "u_name"), "张三");
    desk->cxPage->setCurrentIndex(1);
    ASSERT_EQ(desk->cxGrid21->rowCount(), 1);
    EXPECT_EQ(desk->wxdbh->text(), number);
    EXPECT_EQ(desk->cxGrid22->rowCount(), 1);
    Report::shownLog().clear();
    EXPECT_TRUE(desk->previewRepair(true));
    ASSERT_EQ(Report::shownLog().size(), 1);
    EXPECT_EQ(Report::shownLog().first().variables.value("khName"), "远航网吧");
    EXPECT_EQ(Report::shownLog().first().variables.value("uName"), "张三");
    EXPECT_EQ(Report::shownLog().first().variables.value("gldjh"), number);
    screenshot(desk, "wxgl_tab2");
    desk->cxPage->setCurrentIndex(0);
    desk->btnSearch1Click();
    screenshot(desk, "wxgl");

    // Deletion: declined, then done; the bookings are taken back.
    messages->no();
    EXPECT_FALSE(desk->btnDeleClick());
    EXPECT_EQ(rowCount("jxc_wxd"), 1);
    messages->yes();
    ASSERT_TRUE(desk->btnDeleClick());
    EXPECT_EQ(desk->cxGrid12->rowCount(), 0);
    for (const char* table : {"jxc_wxd", "jxc_wxsp", "jxc_goodslist", "jxc_xjyh"})
        EXPECT_EQ(rowCount(table, "gl_djh=?", {number}), 0) << table;
    EXPECT_EQ(value("select yh_zje from jxc_yhzh where yh_name='现金'"), "1000");
    EXPECT_EQ(value("select kc_sl||'/'||kc_xssl from jxc_kcsp where g_sn=? and ck_sn=?",
                    {shop.goodsMemory, shop.partsWarehouse}),
              "10/0");
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn=?", {shop.goodsMemory}), "10");
    EXPECT_EQ(value("select yy_xsje||'/'||yy_xscb||'/'||yy_xslr from jxc_tempyyfx where yy_rq='2026-05-20'"), "0/0/0");
    EXPECT_EQ(value("select sum(t_xs) from jxc_tempspbd where g_sn=?", {shop.goodsMemory}), "0");
    EXPECT_EQ(messages->unanswered(), 0);
}

TEST_F(RepairWindows, LabourOnlyOrderForACustomerWithoutDocuments) {
    execSQL(
        "insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_pl,kh_forbid,kh_default,kh_lwje) values "
        "('100003','新客户','xkh',0,0,0,0)");
    // 维修业务客户 lists the customers without documents, for this search only.
    desk->filterCustomers("wx");
    EXPECT_TRUE(desk->customerFilterMode().isEmpty());
    selectRow(desk->cxGrid11, "kh_sn", "100003");
    ASSERT_EQ(desk->cxGrid11->currentText("kh_name"), "新客户");
    RepairOrderWindow* order = newOrder();
    ASSERT_NE(order, nullptr);
    const QString number = order->number();
    order->twxfy->setValue(80);
    messages->yes();
    ASSERT_TRUE(order->btnOKClick());
    EXPECT_EQ(value("select kh_sn||'/'||wx_pjfy||'/'||wx_hjfy from jxc_wxd where gl_djh=?", {number}), "100003/0/80");
    EXPECT_EQ(value("select yh_zje from jxc_yhzh where yh_name='现金'"), "1080");
    EXPECT_EQ(value("select kh_pl from jxc_khxx where kh_sn='100003'"), "1");
    EXPECT_EQ(rowCount("jxc_goodslist"), 0);
    desk->filterCustomers("wx");
    for (int r = 0; r < desk->cxGrid11->rowCount(); ++r) EXPECT_NE(desk->cxGrid11->text(r, "kh_sn"), "100003");
    // The customer chosen by 添加 stays the filter: the next search lists none of the other sales.
    desk->btnSearch1Click();
    EXPECT_EQ(desk->cxGrid11->rowCount(), 0);

    // Second tab: 维修业务客户 means orders with a labour fee, 售后维修客户 orders with parts.
    desk->cxPage->setCurrentIndex(1);
    EXPECT_TRUE(desk->customerSn().isEmpty());
    EXPECT_EQ(desk->cxGrid21->rowCount(), 1);
    desk->filterCustomers("wx");
    EXPECT_EQ(desk->cxGrid21->rowCount(), 1);
    desk->filterCustomers("sh");
    EXPECT_EQ(desk->cxGrid21->rowCount(), 0);
    desk->btnSearch2Click();
    EXPECT_EQ(desk->cxGrid21->rowCount(), 1);
    // The list of the active tab goes to the chosen workbook.
    dialogs->answer(home() + "/wx.xlsx");
    desk->exportList();
    EXPECT_TRUE(QFile::exists(home() + "/wx.xlsx"));
    // The customer picker sets the filter of the first tab.
    desk->cxPage->setCurrentIndex(0);
    desk->showKhPanel();
    screenshot(desk, "wxgl_kh");
    // Esc hides the panel and leaves the window open.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(desk->tkey, &esc);
    EXPECT_FALSE(desk->RzPanelKh->isVisible());
    EXPECT_TRUE(desk->isVisible());
    desk->showKhPanel();
    selectRow(desk->cxGridKh, "kh_sn", "100003");
    desk->btnKhOKClick();
    EXPECT_EQ(desk->tKhName1->text(), "新客户");
    EXPECT_EQ(desk->customerSn(), "100003");
    EXPECT_EQ(desk->cxGrid11->rowCount(), 0);  // no sales document of the customer
}

TEST_F(RepairWindows, ClosingAnOrderAsksTheUnsavedQuestion) {
    RepairOrderWindow* order = newOrder();
    ASSERT_NE(order, nullptr);
    const QString number = order->number();
    // Even a fresh order asks; cancel keeps it open.
    messages->cancel();
    order->close();
    EXPECT_EQ(messages->lastText(), "当前单据还未保存，是否保存？");
    EXPECT_TRUE(order->isVisible());
    // A line; yes, then no to the save question: the order stays open with its line.
    execSQL(
        "insert into jxc_wxsp (gl_djh,g_sn,wx_dj,wx_sl,wx_zje,wx_dzl,wx_zhje,a_name,g_xlh) "
        "values (?,?,200,1,200,1,200,'admin','')",
        {number, shop.goodsMemory});
    order->updateBottomJe();
    messages->yes();
    messages->no();
    order->close();
    EXPECT_TRUE(order->isVisible());
    EXPECT_EQ(rowCount("jxc_wxsp", "gl_djh=?", {number}), 1);
    EXPECT_EQ(rowCount("jxc_wxd"), 0);
    // Deleting the line asks first.
    order->cxGrid22->setCurrentRow(0);
    messages->no();
    order->btnDelClick();
    EXPECT_EQ(rowCount("jxc_wxsp", "gl_djh=?", {number}), 1);
    // No: the lines go and the dialog closes.
    messages->no();
    order->close();
    EXPECT_FALSE(order->isVisible());
    EXPECT_EQ(rowCount("jxc_wxsp"), 0);
    EXPECT_EQ(messages->unanswered(), 0);
}

TEST_F(RepairWindows, PartsWithoutStockFollowTheParametersAndThePickerKeepsOrDropsItsLines) {
    RepairOrderWindow* order = newOrder();
    ASSERT_NE(order, nullptr);
    const QString number = order->number();
    order->btnAddClick();
    auto* picker = dialog<RepairPartsPicker>("TF_Wxgl_Add2");
    ASSERT_NE(picker, nullptr);
    selectRow(picker->cxGridGoods, "g_sn", shop.goodsMouse);  // a stock row of 0
    struct Case {
        const char* kc;
        const char* cbjs;
        bool allowed;
    };
    for (const Case& c :
         {Case{"0", "0", false}, Case{"False", "0", false}, Case{"1", "1", false}, Case{"1", "0", true}}) {
        SCOPED_TRACE(std::string(c.kc) + "/" + c.cbjs);
        login().cs_kc = c.kc;
        login().cs_cbjs = c.cbjs;
        messages->clear();
        picker->btnSeleClick();
        EXPECT_EQ(messages->texts().contains("库存为零不能销售！"), !c.allowed);
    }
    auto* sele = dialog<RepairPartDialog>("TF_Wxgl_Sele");
    ASSERT_NE(sele, nullptr);
    EXPECT_EQ(sele->gkc->text(), "0");
    messages->clear();
    messages->yes();  // more than in stock
    sele->btnOKClick();
    EXPECT_EQ(messages->texts(), QStringList{"库存数量小于销售数量，销售后将产生负库存，继续销售吗?"});
    // Another operator's scratch row is neither listed nor taken.
    execSQL("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,a_name,g_xlh) values (?,200,1,200,1,'other','')",
            {shop.goodsMemory});
    picker->loadChosen();
    ASSERT_EQ(picker->cxGridChosen->rowCount(), 1);
    // Closing: cancel stays, no drops the operator's rows.
    messages->cancel();
    picker->close();
    EXPECT_EQ(messages->lastText(), "所选商品还未保存，是否保存？");
    EXPECT_TRUE(picker->isVisible());
    messages->no();
    picker->close();
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='admin'"), 0);
    EXPECT_EQ(rowCount("jxc_wxsp"), 0);
    // Again, and yes: the line goes into the order.
    order->btnAddClick();
    selectRow(picker->cxGridGoods, "g_sn", shop.goodsMouse);
    picker->btnSeleClick();
    messages->yes();
    sele->btnOKClick();
    picker->loadChosen();
    messages->yes();
    picker->close();
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(rowCount("jxc_wxsp", "gl_djh=? and a_name='admin'", {number}), 1);
    EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='other'"), 1);
    order->updateBottomJe();
    EXPECT_DOUBLE_EQ(order->tpjfy->value(), 50);

    // With cs_xsdj "1" a changed line starts from the goods' last retail price.
    execSQL(
        "insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,a_name) "
        "values ('XS260511000001',?,45,1,45,1,45,'admin')",
        {shop.goodsMouse});
    login().cs_xsdj = "1";
    order->cxGrid22->setCurrentRow(0);
    order->btnModiClick();
    EXPECT_DOUBLE_EQ(sele->tgpjjj->value(), 45);
    messages->yes();  // still more than in stock
    sele->btnOKClick();
    order->updateBottomJe();
    EXPECT_DOUBLE_EQ(order->tpjfy->value(), 45);
    EXPECT_EQ(messages->unanswered(), 0);
}

TEST_F(RepairWindows, TheSalesDocumentOfARowIsPreviewedWithItsOwnCustomer) {
    execSQL(
        "insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,a_name) "
        "values ('XS260511000001',?,300,1,300,1,300,'admin')",
        {shop.goodsMemory});
    Report::shownLog().clear();
    ASSERT_TRUE(desk->previewSale());
    ASSERT_EQ(Report::shownLog().size(), 1);
    EXPECT_EQ(Report::shownLog().first().name, "spxs");
    // No customer was picked on the desk: the document's own customer is printed.
    EXPECT_EQ(Report::shownLog().first().variables.value("khName"), "远航网吧");
    EXPECT_TRUE(Report::shownLog().first().text.contains("金士顿内存"));
    // A customer row of 维修业务客户 has no document to show.
    desk->filterCustomers("wx");
    ASSERT_GT(desk->cxGrid11->rowCount(), 0);
    EXPECT_FALSE(desk->previewSale());
    EXPECT_EQ(Report::shownLog().size(), 1);
}

TEST_F(RepairWindows, BothMainWindowEntriesOpenTheRepairDesk) {
    desk->hide();
    for (const char* control : {"btn_Kcgl", "btn_Menu5_Btn7"}) {
        SCOPED_TRACE(control);
        auto form = std::make_unique<MainWindow>();
        WindowRegistry::clearShownLog();
        messages->clear();
        form->clickEntry(QString::fromLatin1(control));
        EXPECT_EQ(WindowRegistry::shownLog(), QStringList{"TF_Wxgl"});
        EXPECT_TRUE(messages->texts().isEmpty());
        EXPECT_TRUE(desk->isVisible());
        desk->hide();
        form.reset();
        qApp->setStyleSheet(QString());  // the main window applies a skin program-wide
    }
}

TEST_F(RepairWindows, AnOrderWhoseNumberWasTakenMovesOnWithItsPartsAndTheNextOrderStartsAnew) {
    RepairOrderWindow* order = newOrder();
    ASSERT_NE(order, nullptr);
    const QString taken = order->number();
    order->draft().add(test::draftLine(shop.goodsMemory, 200, 1));
    order->updateBottomJe();
    // Another program saved an order under the number meanwhile.
    execSQL(
        "insert into jxc_wxd (gl_djh,kh_sn,ck_sn,wx_xsrq,wx_pjfy,wx_wxfy,wx_hjfy,u_sn,a_name) "
        "values (?,?,?,'2026-05-20',0,30,30,?,'李四')",
        {taken, shop.customer, shop.partsWarehouse, shop.staff});
    order->twxfy->setValue(50);
    messages->yes();
    ASSERT_TRUE(order->btnOKClick());
    const QString number = value("select gl_djh from jxc_wxd where a_name='admin'");
    EXPECT_NE(number, taken);
    EXPECT_TRUE(messages->texts().contains("单据号" + taken + "已经被其他单据使用，本单据改用新单号" + number + "！"));
    EXPECT_EQ(value("select wx_pjfy||'/'||wx_hjfy from jxc_wxd where gl_djh=?", {number}), "200/250");
    EXPECT_EQ(rowCount("jxc_wxsp", "gl_djh=?", {number}), 1);
    EXPECT_EQ(rowCount("jxc_wxsp", "gl_djh=?", {taken}), 0);
    EXPECT_EQ(value("select wx_hjfy from jxc_wxd where gl_djh=?", {taken}), "30");
    EXPECT_FALSE(order->isVisible());
    // The closed dialog holds no number; the next order is a new one.
    EXPECT_EQ(rowCount("jxc_draft"), 0);
    ASSERT_EQ(newOrder(), order);
    EXPECT_NE(order->number(), number);
    EXPECT_NE(order->number(), taken);
    EXPECT_EQ(order->cxGrid22->rowCount(), 0);
    EXPECT_DOUBLE_EQ(order->twxfy->value(), 0);
    EXPECT_EQ(messages->unanswered(), 0);
}

// An order taken back after a crash is its own customer's: 添加 on another customer's row takes it
// back for the customer it was typed for, with its labour fee and note, and 保存 posts it so.
TEST_F(RepairWindows, AnOrderTakenBackAfterACrashStaysItsOwnCustomersWhicheverCustomerAddsIt) {
    selectRow(desk->cxGrid11, "kh_sn", shop.customer);
    RepairOrderWindow* order = newOrder();
    ASSERT_EQ(order->kh_name->text(), "远航网吧");
    const QString left = order->number();
    order->draft().add(test::draftLine(shop.goodsMemory, 200, 1));
    order->updateBottomJe();
    order->twxfy->setValue(30);
    order->tnote->setText("主板进水");
    order->keepHeaderNow();
    // The program dies: its session is gone, the windows with it.
    test::dieLeavingDrafts();

    desk = test::openWindow<RepairWindow>("TF_Wxgl");
    desk->filterCustomers("wx");
    selectRow(desk->cxGrid11, "kh_sn", "100001");
    ASSERT_EQ(desk->cxGrid11->currentText("kh_name"), "普通客户");
    messages->clear();
    messages->yes();
    order = newOrder();
    EXPECT_TRUE(messages->contains(test::leftDocumentQuestion(left, 1, "远航网吧")))
        << messages->texts().join('|').toStdString();
    ASSERT_EQ(order->number(), left);
    EXPECT_EQ(order->customerSn(), shop.customer);
    EXPECT_EQ(order->kh_name->text(), "远航网吧");
    EXPECT_DOUBLE_EQ(order->twxfy->value(), 30);
    EXPECT_DOUBLE_EQ(order->thjfy->value(), 230);
    EXPECT_EQ(order->tnote->text(), "主板进水");
    messages->yes();
    ASSERT_TRUE(order->btnOKClick()) << messages->texts().join('|').toStdString();
    EXPECT_EQ(value("select kh_sn||'/'||wx_pjfy||'/'||wx_wxfy||'/'||wx_hjfy||'/'||wx_note from jxc_wxd where gl_djh=?",
                    {left}),
              shop.customer + "/200/30/230/主板进水");
    EXPECT_EQ(messages->unanswered(), 0);
}

// An order its operator left in a program that ended (killed with a part entered) is offered back
// when that operator next opens an order: 否 keeps it for the next opening, 是 restores its number
// and its part; another operator is not asked and gets an order of their own.
TEST_F(RepairWindows, AnOrderLeftByAProgramThatEndedIsOfferedBackToItsOperatorAndNoAnswerLosesIt) {
    const DocKind& repairs = *docKindByPrefix("WX");
    DocumentDraft left = DocumentDraft::create(repairs, QDate(2026, 5, 19), "admin");
    left.add(test::draftLine(shop.goodsMemory, 200, 1));
    const QString number = left.number();
    execSQL("update jxc_draft set dr_session=? where dr_djh=?", {QUuid::createUuid().toString(), number});
    const QString question = test::leftDocumentQuestion(number, 1);

    login().operatorName = "李四";
    RepairOrderWindow* order = newOrder();
    ASSERT_NE(order, nullptr);
    EXPECT_FALSE(messages->contains(question));
    EXPECT_NE(order->number(), number);
    EXPECT_EQ(order->cxGrid22->rowCount(), 0);
    messages->no();  // 当前单据还未保存: its own empty order goes
    order->close();
    login().operatorName = "admin";

    messages->no();
    newOrder();
    EXPECT_TRUE(messages->contains(question));
    EXPECT_NE(order->number(), number);
    EXPECT_EQ(order->cxGrid22->rowCount(), 0);
    messages->no();
    order->close();
    EXPECT_EQ(rowCount("jxc_wxsp", "gl_djh=?", {number}), 1);

    messages->clear();
    messages->yes();
    newOrder();
    EXPECT_TRUE(messages->contains(question));
    EXPECT_EQ(order->number(), number);
    EXPECT_EQ(order->gldjh->text(), number);
    ASSERT_EQ(order->cxGrid22->rowCount(), 1);
    EXPECT_DOUBLE_EQ(order->tpjfy->value(), 200);
    EXPECT_TRUE(DocumentDraft::leftBehind(repairs, "admin").isEmpty());
    // Saved as any order, under its number.
    order->twxfy->setValue(30);
    messages->yes();
    ASSERT_TRUE(order->btnOKClick());
    EXPECT_EQ(value("select wx_pjfy||'/'||wx_hjfy from jxc_wxd where gl_djh=?", {number}), "200/230");
    EXPECT_EQ(messages->unanswered(), 0);
}

// Each 是 to the part dialog's questions keeps its part and every part picked before it. The boxes are
// the real ones, the second opening as the first closes, and once the part dialog has closed the
// picker is the active window again, as the desktop makes it.
TEST_F(RepairWindows, EveryYesToThePartQuestionsKeepsThePartAndThePartsPickedBeforeIt) {
    const QString belowPurchase = "打折后售价小于进价，继续销售吗?";
    const QString belowCost = "该商品销售价格低于其成本价格，是否继续操作?";
    const QString negativeStock = "库存数量小于销售数量，销售后将产生负库存，继续销售吗?";
    struct Case {
        const char* what;
        double cost;  // of the memory in the parts warehouse; its purchase price is 150, its stock 10
        double rate;  // of the price 200
        int quantity;
        QStringList questions;
    };
    const Case cases[] = {
        {"purchase price and cost", 180, 0.7, 1, {belowPurchase, belowCost}},
        {"cost and stock", 180, 0.8, 12, {belowCost, negativeStock}},
        {"purchase price and stock", 100, 0.7, 12, {belowPurchase, negativeStock}},
        {"all three", 180, 0.7, 12, {belowPurchase, belowCost, negativeStock}},
    };
    auto settle = [] {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    };
    RepairOrderWindow* order = newOrder();
    ASSERT_NE(order, nullptr);
    settle();
    int parts = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        execSQL("update jxc_kcsp set kc_cbj=? where g_sn=? and ck_sn=?",
                {c.cost, shop.goodsMemory, shop.partsWarehouse});
        order->btnAddClick();
        auto* picker = dialog<RepairPartsPicker>("TF_Wxgl_Add2");
        ASSERT_NE(picker, nullptr);
        settle();
        auto pick = [&](double rate, int quantity) {
            selectRow(picker->cxGridGoods, "g_sn", shop.goodsMemory);
            picker->btnSeleClick();
            auto* sele = dialog<RepairPartDialog>("TF_Wxgl_Sele");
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
        RepairPartDialog* sele = pick(c.rate, c.quantity);
        messages->showBoxes(false);
        EXPECT_EQ(messages->texts(), c.questions);
        EXPECT_FALSE(sele->isVisible());
        EXPECT_EQ(rowCount("jxc_tempspxf"), 4);
        picker->loadChosen();
        EXPECT_EQ(picker->cxGridChosen->rowCount(), 4);
        EXPECT_TRUE(picker->btnOKClick());
        parts += 4;
        EXPECT_EQ(rowCount("jxc_wxsp", "gl_djh=?", {order->number()}), parts);
        // The part the questions were about came last, as entered.
        EXPECT_EQ(
            value("select wx_dzl||'/'||wx_sl from jxc_wxsp where gl_djh=? order by id desc limit 1", {order->number()}),
            QString::number(c.rate) + "/" + QString::number(c.quantity));
        messages->clear();
    }
}

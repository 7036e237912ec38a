/*
 * Exercises the ways goods reach a purchase receipt: quick entry of new goods, a supplier's
 * quotation, an earlier receipt and an Excel workbook, together with the card of a partner's
 * details. The fixture opens one receipt window, and the tests act on its dialogs and read the
 * lines back from jxc_jhsp under that window's number. Dialogs are fetched from the registry by
 * name, and a pointer taken once serves later openings too, so leftovers from an earlier opening
 * would show up. Several queries join columns with slashes so that one string checks code, price,
 * quantity and total together.
 */
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/ExcelWriter.h"
#include "datalayer/LoginState.h"
#include "purchasing/PartnerDetails.h"
#include "purchasing/PurchasingWindows.h"
#include "purchasing/ReceiptGoodsPicker.h"
#include "purchasing/ReceiptImportDialog.h"
#include "purchasing/ReceiptLines.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/ReceiptNewGoodsDialog.h"
#include "purchasing/ReceiptWindow.h"
#include "ui/CodeCombo.h"
#include "ui/GoodsClassTree.h"
#include "ui/Grid.h"
#include "ui/Openers.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

using namespace jxc;
using jxc::test::saveScreenshot;

namespace {

class PurchasingExtras : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        // The master data windows are needed as well, because the quick goods dialog opened from
        // the receipt belongs to them.
        registerMasterDataWindows();
        registerPurchasingWindows();
        // The shop's rows are in place before the receipt window opens and reads them.
        shop = test::buildSampleShop();
        w = test::openWindow<ReceiptWindow>("TF_Cgjh");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use w
        // without checking it.
        ASSERT_NE(w, nullptr);
    }
    template <class T>
    T* dialog(const char* name) {
        // T must be the class registered under that name.
        return WindowRegistry::windowAs<T>(name);
    }
    QString value(const QString& sql, const SqlParams& p = {}) { return getFieldValue(sql, p); }
    // Adds a quotation by the sample supplier. The staff code is written as given, so a test can
    // also name someone who has no staff row.
    void quote(const QString& goods, double price, const QString& staff) {
        execSQL("insert into jxc_ghsbj (g_sn,gb_bj,ghs_sn,gb_bjrq,u_sn,a_name,gb_note) values (?,?,?,'2026-05-01',?,"
                "'admin','含税')",
                {goods, price, shop.supplier, staff});
    }

    test::SampleShop shop;
    ReceiptWindow* w = nullptr;
};

}  // namespace

TEST_F(PurchasingExtras, QuickGoodsWithOpeningStockGoesOnToTheReceiptLine) {
    w->btnAddNewClick();
    auto* d = dialog<ReceiptNewGoodsDialog>("TF_Cgjh_Goods_Add");
    ASSERT_NE(d, nullptr);
    // The goods dialog starts on the receipt's warehouse, so the opening stock is booked where the
    // receipt will add its goods.
    EXPECT_EQ(w->comCk->currentCode(), d->comCk->currentCode());
    d->showClassPanel();
    d->classTree->selectCid(2);
    d->takeClass();
    d->g_sn->setText("20000001");
    d->g_name->setText("希捷硬盘");
    d->ComDw->setCurrentIndex(d->ComDw->findText("台"));
    d->g_kc->setValue(5);
    saveScreenshot(d, "cgjh_goods_add");
    // An opening stock without a purchase price asks first; no keeps the dialog.
    messages->no();
    EXPECT_FALSE(d->btnOKClick());
    EXPECT_EQ(rowCount("jxc_goods", "g_sn='20000001'"), 0);
    d->g_jj->setValue(12);
    EXPECT_TRUE(d->btnOKClick());
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn='20000001'"), "5");
    // The opening stock of 5 at a price of 12 gives a stock row of 5/12, and the monthly row below
    // holds the amount, 5 * 12 = 60, under the month of the fixed clock.
    EXPECT_EQ(value("select kc_sl||'/'||kc_cbj from jxc_kcsp where g_sn='20000001' and ck_sn=?", {w->comCk->currentCode()}),
              "5/12");
    EXPECT_EQ(value("select js_sl||'/'||js_zje from jxc_kcjs where js_rq='2026-05' and ck_sn=?", {w->comCk->currentCode()}),
              "5/60");
    // A confirmed entry leaves no rows behind in the temporary goods table.
    EXPECT_EQ(rowCount("jxc_goodstmp"), 0);

    // The receipt's line dialog comes on the new goods; its line lands on the receipt.
    auto* sele = dialog<ReceiptLineDialog>("TF_Cgjh_Sele");
    ASSERT_NE(sele, nullptr);
    EXPECT_EQ(sele->gsn->text(), "20000001");
    EXPECT_EQ(sele->gname->text(), "希捷硬盘");
    sele->tgpjjj->setValue(12);
    sele->tsl->setValue(2);
    sele->btnOKClick();
    w->refreshLines();
    ASSERT_EQ(w->cxGrid->rowCount(), 1);
    // The line holds the quantity typed in the line dialog, 2 * 12 = 24, not the opening stock of
    // 5.
    EXPECT_EQ(value("select g_sn||'/'||jh_sl||'/'||jh_zje from jxc_jhsp where j_sn=?", {w->number()}), "20000001/2/24");

    // A taken name is refused and nothing is written.
    w->btnAddNewClick();
    d->takeClass();
    // The code is a new one, so the name is the only thing that clashes.
    d->g_sn->setText("20000002");
    d->g_name->setText("希捷硬盘");
    d->ComDw->setCurrentIndex(d->ComDw->findText("台"));
    EXPECT_FALSE(d->btnOKClick());
    EXPECT_EQ(messages->lastText(), "商品名称已经存在，请重新输入！");
    EXPECT_EQ(rowCount("jxc_goods", "g_sn='20000002'"), 0);
}

TEST_F(PurchasingExtras, PartnerCardShowsTheAskedPartnerAndZerosForAnUnknownCode) {
    execSQL("insert into jxc_jhd (j_sn,ghs_sn,j_yfje,j_sfje) values ('CJ260501-0001',?,100,40)", {shop.supplier});
    // The balance is stored as -60 while the card shows 60 unpaid, the same figure as 100 payable
    // less 40 paid.
    execSQL("update jxc_ghsxx set ghs_lwje=-60 where ghs_sn=?", {shop.supplier});
    ASSERT_TRUE(open::partnerDetails(PartnerKind::Supplier, shop.supplier));
    auto* card = WindowRegistry::windowAs<PartnerDetailsCard>("TF_Cgth_Ghs");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->lname->text(), "华强电子");
    EXPECT_EQ(card->lxr->text(), "王经理");
    EXPECT_EQ(card->address->text(), "深圳市华强北路1号");
    EXPECT_EQ(card->yfje->text(), "100 元");
    EXPECT_EQ(card->sfje->text(), "40 元");
    EXPECT_EQ(card->wfje->text(), "60 元");
    card->close();

    // An unknown supplier: empty texts and zeros, not the figures shown before.
    open::partnerDetails(PartnerKind::Supplier, "999999");
    EXPECT_EQ(card->lname->text(), "");
    EXPECT_EQ(card->yfje->text(), "0 元");
    EXPECT_EQ(card->wfje->text(), "0 元");
    card->close();

    // A customer under the same labels.
    open::partnerDetails(PartnerKind::Customer, shop.customer);
    EXPECT_EQ(card->lname->text(), "远航网吧");
    EXPECT_EQ(card->tele->text(), "13800000000");
    EXPECT_EQ(card->wfje->text(), "0 元");
}

TEST_F(PurchasingExtras, QuotedGoodsOfTheSupplierGoOntoTheReceipt) {
    // Gives the staff member a known name, which the quotation page of the line dialog must show
    // further down.
    execSQL("update jxc_user set u_name='张三' where u_sn=?", {shop.staff});
    quote(shop.goodsMemory, 140, shop.staff);
    quote(shop.goodsMouse, 28, "999999");  // quoted by staff since removed: still listed
    w->supplierChosen(shop.supplier, "华强电子");
    w->showSupplierDetails();
    auto* details = dialog<SupplierDetails>("TF_Cgjh_Ghs");
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->lname->text(), "华强电子");
    // Requiring a matching staff row for each quotation would leave only 1 here.
    ASSERT_EQ(details->quoteGrid->rowCount(), 2);
    saveScreenshot(details, "cgjh_ghs");
    EXPECT_EQ(details->quoteGrid->text(0, "g_name"), "金士顿内存");

    // A double click: the line dialog with the quoted price, and its confirm adds a receipt line.
    details->quoteGrid->setCurrentRow(0);
    details->quoteChosen();
    auto* sele = dialog<ReceiptLineDialog>("TF_Cgjh_Sele");
    ASSERT_NE(sele, nullptr);
    EXPECT_EQ(sele->gsn->text(), shop.goodsMemory);
    EXPECT_DOUBLE_EQ(sele->tgpjjj->value(), 140);
    // The quotation page lists the supplier's quotes for the goods.
    EXPECT_TRUE(sele->pages->isTabVisible(1));
    // The supplier has two quotations, but this page is limited to the goods of the dialog; the
    // one for the mouse stays out.
    ASSERT_EQ(sele->quoteGrid->rowCount(), 1);
    EXPECT_EQ(sele->quoteGrid->text(0, "u_name"), "张三");
    sele->tsl->setValue(3);
    sele->btnOKClick();
    // The quoted price goes into the line: 140 * 3 = 420.
    EXPECT_EQ(value("select jh_dj||'/'||jh_sl||'/'||jh_zje from jxc_jhsp where j_sn=?", {w->number()}), "140/3/420");
    EXPECT_FALSE(sele->isVisible());

    // A supplier without quotations: empty list, and the line dialog hides the page.
    details->close();
    // The quotations were all written for the sample supplier, so this one has none.
    w->supplierChosen("100001", "普通供货商");
    w->showSupplierDetails();
    EXPECT_EQ(details->quoteGrid->rowCount(), 0);
    EXPECT_EQ(details->quoteGrid->footerText("g_sn"), "记录数：0");
    // The goods are the same as before, so only the change of supplier can hide the quotation tab.
    sele->setRequest({.goodsSn = shop.goodsMemory, .target = w->target()});
    sele->show();
    EXPECT_FALSE(sele->pages->isTabVisible(1));
    EXPECT_EQ(sele->historyGrid->rowCount(), 0);  // lines of an unsaved receipt are no history
}

TEST_F(PurchasingExtras, HistoryAndQuotationRowsFillTheLineDialog) {
    // The quotation of 135 and the earlier receipt at 150 differ on purpose, so the price in the
    // dialog tells which row was taken.
    quote(shop.goodsMemory, 135, shop.staff);
    // An earlier purchase takes two rows, the receipt and its line, joined by the number
    // CJ260501-0001.
    execSQL("insert into jxc_jhd (j_sn,ghs_sn,j_jhrq,j_yfje,j_sfje) values ('CJ260501-0001',?,'2026-05-01',300,300)",
            {shop.supplier});
    execSQL("insert into jxc_jhsp (j_sn,g_sn,jh_dj,jh_sl,jh_zje,a_name) values ('CJ260501-0001',?,150,2,300,'admin')",
            {shop.goodsMemory});
    w->supplierChosen(shop.supplier, "华强电子");
    ReceiptLineDialog::open({.goodsSn = shop.goodsMemory, .target = w->target()});
    auto* sele = dialog<ReceiptLineDialog>("TF_Cgjh_Sele");
    EXPECT_EQ(sele->pages->currentIndex(), 2);  // the serial page first
    ASSERT_EQ(sele->historyGrid->rowCount(), 1);
    sele->historyGrid->setCurrentRow(0);
    sele->takeHistoryRow();
    EXPECT_DOUBLE_EQ(sele->tgpjjj->value(), 150);
    EXPECT_EQ(sele->tsl->value(), 2);
    sele->quoteGrid->setCurrentRow(0);
    sele->takeQuoteRow();
    EXPECT_DOUBLE_EQ(sele->tgpjjj->value(), 135);
    // A quotation carries no quantity, so taking it replaces the price and leaves the 2 that came
    // from the history row.
    EXPECT_EQ(sele->tsl->value(), 2);

    // 选择单据: a receipt number of the history takes its price and quantity; another is refused.
    sele->tsl->setValue(7);
    // The search is told which line dialog to look in before it is shown.
    dialog<ReceiptHistorySearch>("TF_Cgjh_Sele_Search")->searchIn(sele);
    WindowRegistry::showModal("TF_Cgjh_Sele_Search");
    auto* search = dialog<ReceiptHistorySearch>("TF_Cgjh_Sele_Search");
    ASSERT_NE(search, nullptr);
    search->tdjh->setText("CJ260501-0002");
    search->btnOKClick();
    EXPECT_EQ(messages->lastText(), "列表中没有该数据,请重新输入！");
    EXPECT_TRUE(search->isVisible());
    // The blanks around the number are ignored; the match still succeeds and closes the search.
    search->tdjh->setText(" CJ260501-0001 ");
    search->btnOKClick();
    EXPECT_FALSE(search->isVisible());
    EXPECT_DOUBLE_EQ(sele->tgpjjj->value(), 150);
    EXPECT_EQ(sele->tsl->value(), 2);
}

TEST_F(PurchasingExtras, ExcelImportAddsTheImportableRowsToTheReceipt) {
    const QString path = home() + "/采购进货单.xlsx";
    {
        ExcelWriter x(path);
        x.addSheet("采购进货单");
        const QStringList titles{"商品编号", "商品名称", "单位", "规格型号", "颜色", "单价", "数量"};
        // Titles fill row 0, so the data below is written from r + 1. Only the columns for code,
        // name, price and quantity are filled.
        for (int c = 0; c < titles.size(); ++c) x.writeText(0, c, titles[c]);
        struct Row {
            const char *code, *name, *price, *qty;
        };
        const Row rows[] = {{"10000001", "金士顿内存", "150", "2"},   // imported
                            {"10000002", "鼠标", "30", "1"},          // name differs: not imported
                            {"99999999", "硬盘", "10", ""},           // unknown goods, no quantity
                            {"10000001", "金士顿内存", "150", "-1"},  // quantity below 1
                            {"10000002", "罗技鼠标", "", "3"}};       // no price: at 0
        for (int r = 0; r < 5; ++r) {
            x.writeText(r + 1, 0, rows[r].code);
            x.writeText(r + 1, 1, rows[r].name);
            // An empty string leaves the cell unwritten, so a missing price or quantity is an
            // absent cell and not a zero.
            if (*rows[r].price) x.writeNumber(r + 1, 5, QByteArray(rows[r].price).toDouble());
            if (*rows[r].qty) x.writeNumber(r + 1, 6, QByteArray(rows[r].qty).toDouble());
        }
        ASSERT_TRUE(x.close());
    }
    // Another operator's staged rows stay where they are.
    execSQL("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,a_name) values ('10000001',1,1,1,0,'李四')");

    w->importFromExcel();
    auto* d = dialog<ReceiptImportDialog>("TF_Cgjh_Import");
    ASSERT_NE(d, nullptr);
    // Nothing has been loaded yet, so the import refuses before it touches the receipt.
    EXPECT_FALSE(d->btnImportClick());
    EXPECT_EQ(messages->lastText(), "模板中没有数据，不能进行导入操作！");
    // Only the name says xlsx; the content is plain text, so opening it must fail with a message.
    QFile junk(home() + "/junk.xlsx");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a workbook");
    junk.close();
    EXPECT_FALSE(d->openWorkbook(junk.fileName()));
    EXPECT_EQ(messages->lastText(), "您没有安装Excel或导入文件不是Excel，不能进行导入操作！");

    ASSERT_TRUE(d->openWorkbook(path));
    EXPECT_EQ(d->rowsRead(), 5);
    // The second, third and fourth rows fail. A missing price is no failure, so the fifth counts
    // as importable.
    EXPECT_EQ(d->rowsFailed(), 3);
    d->btnNextClick();
    ASSERT_EQ(d->checkGrid->rowCount(), 5);
    // The third row has both unknown goods and no quantity, and its note names the quantity alone.
    const QStringList notes{"可顺利导入", "商品名称和编号不一致", "数量不能为空", "数量不能为零或负数", "可顺利导入"};
    for (int r = 0; r < 5; ++r) EXPECT_EQ(d->checkGrid->text(r, "ts_note"), notes[r]) << r;

    EXPECT_TRUE(d->btnImportClick());
    EXPECT_EQ(messages->lastText(), "导入完毕\n\n共5条记录\n\n成功导入2条\n\n失败3条");
    // The inner query orders by id so that the lines join in the order they were added. The totals
    // are 150 * 2 = 300 and 0 * 3 = 0.
    EXPECT_EQ(value("select group_concat(g_sn||'/'||jh_dj||'/'||jh_sl||'/'||jh_zje,' ') from (select * from jxc_jhsp "
                    "where j_sn=? order by id)",
                    {w->number()}),
              "10000001/150/2/300 10000002/0/3/0");
    EXPECT_EQ(w->cxGrid->rowCount(), 2);
    // The import clears the operator's own staged rows and neither removes nor imports those of
    // 李四.
    EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='admin'"), 0);
    EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='李四'"), 1);
    EXPECT_EQ(rowCount("jxc_jhsp", "a_name='李四'"), 0);
}

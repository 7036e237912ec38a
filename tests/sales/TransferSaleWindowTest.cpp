#include "common/Drafts.h"
#include "common/Kit.h"
#include "common/SearchAside.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/sales/TransferSalePosting.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/ShopWindows.h"
#include "sales/SaleDifferenceDialog.h"
#include "sales/SaleWindow.h"
#include "sales/SalesWindows.h"
#include "sales/TransferSaleGoodsPicker.h"
#include "sales/TransferSaleLineDialog.h"
#include "sales/TransferSaleWindow.h"
#include "shell/MainWindow.h"
#include "shell/Skin.h"
#include "ui/CodeCombo.h"
#include "ui/DocumentSaveDialog.h"
#include "ui/Grid.h"
#include "ui/JobProgress.h"
#include "ui/PartnerPanel.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUuid>

using namespace jxc;

namespace {

class TransferSaleWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        registerMasterDataWindows();
        registerSalesWindows();
        QDir().mkpath(home() + "/report");
        QFile::copy(QCoreApplication::applicationDirPath() + "/report/spxs.html", home() + "/report/spxs.html");
        shop = test::buildSampleShop();
        execSQL("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lwje,ghs_default,ghs_pl,ghs_forbid,ghs_lwje2) "
                "values ('100003','赛格数码','sgsm',0,0,0,0,0)");
        // 4 memory modules in the main warehouse, 1 of them sold before; the till holds 1000.
        test::putStock(test::kMemory, "100001", 4, 150, 1);
        execSQL("update jxc_yhzh set yh_zje=1000 where yh_name='现金'");
        login().cs_cgdj = "2";  // transfer price proposed: the preset purchase price
        login().cs_xsdj = "0";
        login().cs_xgdj = "1";
        login().cs_djzddy = "0";
        w = test::openWindow<TransferSaleWindow>("TF_Thxs");
        ASSERT_NE(w, nullptr);
    }
    template <class T>
    T* dialog(const char* name) {
        if (Db::readsAsidePending() > 0) test::searchesAnswered();  // a picker's lists are read aside
        return WindowRegistry::windowAs<T>(name);
    }
    static bool selectRow(Grid* g, const QString& field, const QString& value) {
        if (Db::readsAsidePending() > 0) test::searchesAnswered();  // a picker's list is read aside
        for (int r = 0; r < g->rowCount(); ++r) {
            if (g->text(r, field) != value) continue;
            g->setCurrentRow(r);
            return true;
        }
        return false;
    }
    void pickCustomer(const QString& name) {
        w->showKhPanel();
        ASSERT_TRUE(selectRow(w->RzPanelKh->grid, "kh_name", name));
        w->btnOKClick();  // takes the panel's customer
    }
    // Takes the supplier by typing part of its name and confirming the panel's row.
    static void takeSupplier(TransferSaleLineDialog* d, const QString& typed) {
        d->tghs->setText(typed);
        emit d->tghs->textEdited(typed);
        ASSERT_TRUE(d->RzPanelGhs->isVisibleTo(d));
        ASSERT_EQ(d->RzPanelGhs->grid->rowCount(), 1);
        d->RzPanelGhs->grid->setCurrentRow(0);
        ASSERT_TRUE(d->RzPanelGhs->choose());
    }
    QString value(const QString& sql, const SqlParams& p = {}) { return getFieldValue(sql, p); }
    // A document of three lines from two suppliers for 远航网吧, with a note, as the user leaves it
    // before saving.
    void enterThreeLines() {
        pickCustomer("远航网吧");
        const struct {
            QString goods, supplier;
            double price, transferPrice, quantity;
        } lines[] = {{shop.goodsMemory, shop.supplier, 200, 160, 2},
                     {shop.goodsCase, "100003", 120, 90, 1},
                     {shop.goodsMouse, shop.supplier, 50, 35, 3}};
        for (const auto& l : lines) {
            TransferSaleLine line;
            line.goodsSn = l.goods;
            line.supplierSn = l.supplier;
            line.price = l.price;
            line.transferPrice = l.transferPrice;
            line.quantity = l.quantity;
            addTransferSaleLine(w->draft(), line);
        }
        w->refreshLines();
        w->tnote->setText("周末送货");
        w->keepHeaderNow();
    }
    // What the window shows of the document being entered, and what its draft holds.
    QStringList shown() const {
        QStringList s{w->number(),
                      w->gldjh->text(),
                      w->customerSn(),
                      w->tkh->text(),
                      w->comCk->currentText(),
                      w->comUser->currentText(),
                      w->dateCg->date().toString(Qt::ISODate),
                      w->tnote->text(),
                      w->lysje->text(),
                      QString::number(w->tssje->value()),
                      w->pay.account->currentText(),
                      w->draft().isOpen() ? w->draft().number() : QString("closed"),
                      QString::number(w->draft().lineCount())};
        for (int r = 0; r < w->cxGrid->rowCount(); ++r)
            for (const char* c : {"g_sn", "ghs_name", "ls_dhdj", "ls_dj", "ls_sl", "ls_zje"})
                s << w->cxGrid->text(r, c);
        return s;
    }
    // The save goes through: the sale and its two receipts are posted under the number shown, and the
    // window moves on to the next document.
    void expectSavedWhole(const QString& number) {
        messages->yes();
        ASSERT_TRUE(w->save()) << messages->lastText().toStdString();
        EXPECT_EQ(value("select ls_note||'/'||ls_yfje from jxc_lsxsd where gl_djh=?", {number}), "周末送货/670");
        EXPECT_EQ(rowCount("jxc_jhd", "j_dhdid=?", {number}), 2);
        EXPECT_EQ(rowCount("jxc_draft", "dr_djh=?", {number}), 0);
        EXPECT_NE(w->number(), number);
        EXPECT_TRUE(w->draft().isOpen());
        EXPECT_EQ(w->cxGrid->rowCount(), 0);
    }

    test::SampleShop shop;
    TransferSaleWindow* w = nullptr;
};

// What a save writes (the draft's reservation included), and so what a save that did not happen
// leaves as it was.
const QStringList kSavedTables{"jxc_lsxsd",    "jxc_lsxssp", "jxc_jhd",   "jxc_jhsp",     "jxc_xjyh", "jxc_yhzh",
                               "jxc_khxx",     "jxc_ghsxx",  "jxc_khfk",  "jxc_tempyyfx", "jxc_kcjs", "jxc_goodslist",
                               "jxc_tempspbd", "jxc_kcsp",   "jxc_goods", "jxc_user",     "jxc_log",  "jxc_draft"};

}  // namespace

TEST_F(TransferSaleWindowTest, TransferSaleFromTwoSuppliersEnteredSavedAndDeleted) {
    EXPECT_TRUE(w->gldjh->text().startsWith("XS260520"));
    EXPECT_EQ(w->customerSn(), "100001");
    EXPECT_FALSE(w->btnModi->isVisibleTo(w));
    EXPECT_FALSE(w->save());
    EXPECT_EQ(messages->lastText(), "单据中没有业务发生，不能保存！");
    pickCustomer("远航网吧");
    EXPECT_EQ(w->customerSn(), shop.customer);
    EXPECT_EQ(w->tkh->text(), "远航网吧");
    EXPECT_TRUE(w->RzPanel_Kh1->isVisibleTo(w));

    // Picker: the warehouse's goods first; all goods with the option off.
    w->btnAddOldClick();
    auto* picker = dialog<TransferSaleGoodsPicker>("TF_Thxs_Add");
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->chkCk->isChecked());
    EXPECT_EQ(picker->cxGridGoods->rowCount(), 1);
    ASSERT_TRUE(selectRow(picker->cxGridGoods, "g_sn", shop.goodsMemory));
    picker->btnSeleClick();
    auto* sele = dialog<TransferSaleLineAddDialog>("TF_Thxs_Sele");
    ASSERT_NE(sele, nullptr);
    EXPECT_EQ(sele->gkc->text(), "4");
    EXPECT_DOUBLE_EQ(sele->txsj->value(), 200);
    EXPECT_DOUBLE_EQ(sele->tthj->value(), 150);
    sele->tsl->setValue(0);
    sele->btnOKClick();
    EXPECT_EQ(messages->lastText(), "数量不能为0，重新输入！");
    sele->tsl->setValue(2);
    sele->btnOKClick();
    EXPECT_EQ(messages->lastText(), "供货商必须输入！");
    EXPECT_TRUE(sele->RzPanelGhs->isVisibleTo(sele));
    EXPECT_EQ(rowCount("jxc_tempspxf"), 0);
    test::saveScreenshot(sele, "thxs_sele");
    // A name typed and then changed by hand is no supplier: only the row taken counts.
    takeSupplier(sele, "华强");
    EXPECT_EQ(sele->supplierSn(), shop.supplier);
    sele->tghs->setText("华强电子X");
    emit sele->tghs->textEdited("华强电子X");
    EXPECT_TRUE(sele->supplierSn().isEmpty());
    takeSupplier(sele, "华强");
    sele->tthj->setValue(160);
    sele->txlh->setPlainText("KS-1");
    EXPECT_EQ(sele->lzje->text(), "400");
    sele->btnOKClick();
    EXPECT_EQ(value("select ghs_sn||'/'||ts_dzl||'/'||ts_zje||'/'||g_xlh from jxc_tempspxf"), "100002/160/400/KS-1");

    picker->chkCk->setChecked(false);
    ASSERT_TRUE(selectRow(picker->cxGridGoods, "g_sn", shop.goodsCase));
    picker->btnSeleClick();
    EXPECT_EQ(sele->tghs->text(), "华强电子");  // the supplier taken last is offered again
    takeSupplier(sele, "赛格");
    sele->tthj->setValue(90);
    sele->txsj->setValue(130);
    sele->btnOKClick();
    picker->loadChosen();
    ASSERT_EQ(picker->cxGridChosen->rowCount(), 2);
    EXPECT_EQ(picker->cxGridChosen->text(0, "ghs_name"), "赛格数码");
    test::saveScreenshot(picker, "thxs_add");
    EXPECT_TRUE(picker->btnOKClick());
    w->refreshLines();
    ASSERT_EQ(w->cxGrid->rowCount(), 2);
    EXPECT_EQ(w->lysje->text(), "530.00");
    EXPECT_EQ(rowCount("jxc_lsxssp", "gl_djh=? and ls_dhbz=1 and ls_dzl=1", {w->number()}), 2);

    // Barcode: a line written at once, with the supplier offered last.
    w->tSptm->setText("6901234567891");
    w->tSptmEnter();
    EXPECT_EQ(sele->tghs->text(), "赛格数码");
    sele->tthj->setValue(35);
    sele->btnOKClick();
    w->refreshLines();
    ASSERT_EQ(w->cxGrid->rowCount(), 3);
    EXPECT_EQ(w->cxGrid->text(2, "ghs_name"), "赛格数码");
    w->tSptm->setText("000");
    w->tSptmEnter();
    EXPECT_EQ(messages->lastText(), "没有找到与该条码匹配的商品，请检查！");

    // The mouse changes: 3 of them, from 华强.
    w->cxGrid->setCurrentRow(2);
    w->btnModiClick();
    auto* modi = dialog<TransferSaleLineEditDialog>("TF_Thxs_Modi");
    ASSERT_NE(modi, nullptr);
    EXPECT_EQ(modi->tghs->text(), "赛格数码");
    EXPECT_DOUBLE_EQ(modi->tthj->value(), 35);
    modi->tsl->setValue(3);
    takeSupplier(modi, "华强");
    test::saveScreenshot(modi, "thxs_modi");
    modi->btnOKClick();
    w->refreshLines();
    EXPECT_EQ(w->lysje->text(), "680.00");
    // The case goes and comes back: deleting asks first.
    w->cxGrid->setCurrentRow(1);
    messages->no();
    w->btnDelClick();
    EXPECT_EQ(w->cxGrid->rowCount(), 3);
    messages->yes();
    w->btnDelClick();
    EXPECT_EQ(messages->lastText(), "您确定要删除当前选中的商品吗！");
    ASSERT_EQ(w->cxGrid->rowCount(), 2);
    w->btnAddOldClick();
    picker->chkCk->setChecked(false);
    ASSERT_TRUE(selectRow(picker->cxGridGoods, "g_sn", shop.goodsCase));
    picker->btnSeleClick();
    takeSupplier(sele, "赛格");
    sele->tthj->setValue(90);
    sele->txsj->setValue(130);
    sele->btnOKClick();
    EXPECT_TRUE(picker->btnOKClick());
    w->refreshLines();
    EXPECT_EQ(w->lysje->text(), "680.00");  // 2 x 200 + 3 x 50 + 130
    test::saveScreenshot(w, "thxs");
    ChangeSkin("Black");
    test::saveScreenshot(w, "thxs_dark");
    ChangeSkin("Default");

    // The note from the note picker.
    execSQL("insert into jxc_djbz (dj_sn,dj_name) values ('1','送货上门')");
    w->btnDjbz->click();
    auto* notes = dialog<DocumentRemarkList>("TF_Djbz");
    ASSERT_NE(notes, nullptr);
    ASSERT_TRUE(selectRow(notes->grid, "dj_name", "送货上门"));
    notes->confirm();
    EXPECT_EQ(w->tnote->text(), "送货上门");

    // The staff member is needed.
    const int staff = w->comUser->currentIndex();
    w->comUser->setCurrentIndex(-1);
    EXPECT_FALSE(w->save());
    EXPECT_EQ(messages->lastText(), "请选择经办人！");
    w->comUser->setCurrentIndex(staff);

    // Not confirmed: nothing is posted and the lines stay.
    const QString number = w->number();
    messages->no();
    EXPECT_FALSE(w->save());
    EXPECT_EQ(rowCount("jxc_lsxsd"), 0);
    EXPECT_EQ(w->cxGrid->rowCount(), 3);

    messages->yes();
    EXPECT_TRUE(w->save());
    EXPECT_EQ(messages->lastText(), "单据保存后不能再修改，是否确认保存！\n\n管理员可以在往来账目中整单删除错误的数据！");
    EXPECT_NE(w->number(), number);
    EXPECT_EQ(w->cxGrid->rowCount(), 0);
    EXPECT_EQ(value("select ls_dhbz||'/'||ls_yfje||'/'||ls_sfje||'/'||kh_sn||'/'||ls_note from jxc_lsxsd where gl_djh=?",
                    {number}),
              "1/680/680/100002/送货上门");
    // One fully paid receipt per supplier, consecutive numbers of the day.
    const Rows receipts = openSelect("select j_sn,ghs_sn,j_yfje,j_sfje,j_dhbz from jxc_jhd where j_dhdid=? order by j_sn",
                                     {number});
    ASSERT_EQ(receipts.count(), 2);
    EXPECT_EQ(receipts.text(0, 0), "CJ260520010001");
    EXPECT_EQ(receipts.text(1, 0), "CJ260520010002");
    EXPECT_EQ(receipts.text(0, 1) + "/" + receipts.text(0, 2) + "/" + receipts.text(0, 3), "100002/425/425");
    EXPECT_EQ(receipts.text(1, 1) + "/" + receipts.text(1, 2) + "/" + receipts.text(1, 3), "100003/90/90");
    EXPECT_EQ(value("select count(*) from jxc_jhsp where j_sn=?", {receipts.text(0, 0)}), "2");
    // Stock untouched; only the sold quantities and the month's purchase and sales columns move.
    EXPECT_EQ(value("select kc_sl||'/'||kc_xssl from jxc_kcsp where g_sn='10000001' and ck_sn='100001'"), "4/3");
    EXPECT_EQ(value("select kc_sl||'/'||kc_xssl from jxc_kcsp where g_sn='10010001' and ck_sn='100001'"), "0/1");
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn='10000001'"), "4");
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn='10000002'"), "0");
    EXPECT_EQ(value("select js_cgsl||'/'||js_cgje||'/'||js_xssl||'/'||js_xsje from jxc_kcjs where js_rq='2026-05' and "
                    "ck_sn='100001'"),
              "6/515/6/680");
    EXPECT_EQ(value("select yh_zje from jxc_yhzh where yh_name='现金'"), "1165");  // 1000 - 515 + 680
    EXPECT_EQ(rowCount("jxc_goodslist", "gl_flag='cj'"), 3);

    // The query tab lists it; each line shows the supplier its receipt went to.
    w->cxPage->setCurrentWidget(w->cxTab2);
    w->searchQuery();
    ASSERT_EQ(w->cxGrid2->rowCount(), 1);
    EXPECT_EQ(w->cxGrid2->text(0, "gl_djh"), number);
    EXPECT_EQ(w->gname->text(), number + "  远航网吧");
    ASSERT_EQ(w->cxGrid3->rowCount(), 3);
    EXPECT_EQ(w->cxGrid3->text(2, "ghs_name"), "赛格数码");
    w->rHzb->setChecked(true);
    w->searchQuery();
    EXPECT_EQ(w->cxGrid4->rowCount(), 3);
    EXPECT_EQ(w->cxGrid5->rowCount(), 1);
    w->rMxb->setChecked(true);
    w->searchQuery();
    EXPECT_EQ(w->cxGrid6->rowCount(), 3);
    EXPECT_EQ(w->currentQueryNumber(), number);
    Report::shownLog().clear();
    EXPECT_TRUE(w->viewTransfer());
    ASSERT_EQ(Report::shownLog().size(), 1);
    EXPECT_TRUE(Report::shownLog().first().text.contains("华强电子"));
    EXPECT_EQ(Report::shownLog().first().variables.value("sf"), "515");
    w->tchkKey->setText("XS99");
    w->searchQuery();
    EXPECT_EQ(w->cxGrid6->rowCount(), 0);
    w->tchkKey->clear();
    w->rDjb->setChecked(true);
    w->searchQuery();
    test::saveScreenshot(w, "thxs_query");

    // Deleted from the query: the sale, both receipts and every booking go, with a log row.
    messages->no();
    w->deleteQueried();
    EXPECT_EQ(rowCount("jxc_lsxsd"), 1);
    messages->yes();
    w->deleteQueried();
    EXPECT_EQ(messages->lastText(),
              "删除调货销售单时，与之相关的采购单也会自动删除掉。\n\n确定要删除该调货销售单吗？");
    EXPECT_EQ(rowCount("jxc_lsxsd"), 0);
    EXPECT_EQ(rowCount("jxc_lsxssp"), 0);
    EXPECT_EQ(rowCount("jxc_jhd"), 0);
    EXPECT_EQ(rowCount("jxc_jhsp"), 0);
    EXPECT_EQ(rowCount("jxc_xjyh"), 0);
    EXPECT_EQ(rowCount("jxc_goodslist"), 0);
    EXPECT_EQ(value("select yh_zje from jxc_yhzh where yh_name='现金'"), "1000");
    EXPECT_EQ(value("select kc_sl||'/'||kc_xssl from jxc_kcsp where g_sn='10000001' and ck_sn='100001'"), "4/1");
    EXPECT_EQ(value("select js_cgsl||'/'||js_cgje||'/'||js_xssl||'/'||js_xsje from jxc_kcjs where js_rq='2026-05' and "
                    "ck_sn='100001'"),
              "0/0/0/0");
    EXPECT_EQ(rowCount("jxc_log", "log_note like ?", {"删除调货销售单" + number + "%"}), 1);
    EXPECT_EQ(w->cxGrid2->rowCount(), 0);
}

TEST_F(TransferSaleWindowTest, RefusalsKeepTheDocument) {
    // No warehouse: the picker does not open.
    w->comCk->clear();
    w->btnAddOldClick();
    EXPECT_EQ(messages->lastText(), "请添加仓库信息！");
    w->close();
    w = test::openWindow<TransferSaleWindow>("TF_Thxs");

    // A line whose supplier was disabled since it was taken needs another one.
    w->tSptm->setText("6901234567890");
    w->tSptmEnter();
    auto* sele = dialog<TransferSaleLineAddDialog>("TF_Thxs_Sele");
    ASSERT_NE(sele, nullptr);
    takeSupplier(sele, "赛格");
    execSQL("update jxc_ghsxx set ghs_forbid=1 where ghs_sn='100003'");
    sele->btnOKClick();
    EXPECT_EQ(messages->lastText(), "供货商必须输入！");
    EXPECT_TRUE(sele->tghs->text().isEmpty());
    takeSupplier(sele, "华强");
    sele->tsl->setValue(-1);  // a negative line is a line
    sele->btnOKClick();
    w->refreshLines();
    ASSERT_EQ(w->cxGrid->rowCount(), 1);
    EXPECT_EQ(w->lysje->text(), "-200.00");

    // The warehouse is needed.
    const int warehouse = w->comCk->currentIndex();
    w->comCk->setCurrentIndex(-1);
    EXPECT_FALSE(w->save());
    EXPECT_EQ(messages->lastText(), "请选择仓库！");
    w->comCk->setCurrentIndex(warehouse);
    w->tSptm->setText("6901234567890");
    w->tSptmEnter();
    sele->btnOKClick();  // one more: 2 - 1 = 1 memory
    w->refreshLines();
    const QString number = w->number();
    messages->yes();
    ASSERT_TRUE(w->save());

    // A transfer sale returned as a whole is not deleted; the message says why.
    execSQL("update jxc_lsxsd set ls_th=1 where gl_djh=?", {number});
    w->cxPage->setCurrentWidget(w->cxTab2);
    w->searchQuery();
    ASSERT_EQ(w->cxGrid2->rowCount(), 1);
    messages->yes();
    w->deleteQueried();
    EXPECT_EQ(messages->lastText(), "调货销售单" + number + "已经整单退货，不能删除！");
    EXPECT_EQ(rowCount("jxc_lsxsd"), 1);
    EXPECT_EQ(rowCount("jxc_jhd"), 1);
    // Without the right 调货销售 the deletion is refused too.
    execSQL("update jxc_lsxsd set ls_th=0 where gl_djh=?", {number});
    execSQL("update jxc_role set xsgl='1111110111' where r_sn=?", {login().operatorRole});
    messages->yes();
    w->deleteQueried();
    EXPECT_EQ(messages->lastText(), "您没有权限进行调货销售！");
    EXPECT_EQ(rowCount("jxc_jhd"), 1);
}

TEST_F(TransferSaleWindowTest, MainWindowEntryOpensIt) {
    w->hide();
    auto form = std::make_unique<MainWindow>();
    WindowRegistry::clearShownLog();
    messages->clear();
    form->clickEntry("btn_Menu2_Btn3");
    EXPECT_EQ(WindowRegistry::shownLog(), QStringList{"TF_Thxs"});
    EXPECT_TRUE(messages->texts().isEmpty());
    EXPECT_TRUE(w->isVisible());
    form.reset();
    qApp->setStyleSheet(QString());  // the main window applies a skin program-wide
}

// The receiving account is offered while the received amount is typed, when the option is on,
// and goes when the focus moves to the header or the lines.
TEST_F(TransferSaleWindowTest, TheReceivingAccountShowsWhileTheReceivedAmountIsTyped) {
    auto focusOn = [](QWidget* widget) {
        QFocusEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(widget, &in);
    };
    login().cs_xjyh = "1";
    EXPECT_FALSE(w->RzPanel_Yhzh->isVisibleTo(w));
    focusOn(w->tssje);
    EXPECT_TRUE(w->RzPanel_Yhzh->isVisibleTo(w));
    focusOn(w->tnote);
    EXPECT_FALSE(w->RzPanel_Yhzh->isVisibleTo(w));
    focusOn(w->tssje);
    focusOn(w->cxGrid);
    EXPECT_FALSE(w->RzPanel_Yhzh->isVisibleTo(w));
    login().cs_xjyh = "0";
    focusOn(w->tssje);
    EXPECT_FALSE(w->RzPanel_Yhzh->isVisibleTo(w));
}

// The prices a new line proposes: the transfer price by cs_cgdj, the sale price by cs_xsdj
// (the last sale of the goods, any customer); cs_xgdj locks the sale price of a new line only.
TEST_F(TransferSaleWindowTest, NewLinesProposeTheParameterisedPrices) {
    execSQL("update jxc_goods set g_scjj=140,g_jj=150,g_pjjj=145 where g_sn='10000001'");
    execSQL("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,a_name,ls_th,ls_qk,ls_yhje) "
            "values ('XS260501010001','100001','100001','2026-05-01',190,190,'100002','admin',0,0,0)");
    execSQL("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_dzl,ls_sl,ls_zje,ls_zhje,a_name) "
            "values ('XS260501010001','10000001',190,1,1,190,190,'admin')");
    struct Case {
        const char* cgdj;
        const char* xsdj;
        const char* xgdj;
        double transfer, sale;
        bool saleEditable;
    };
    const Case cases[] = {{"1", "0", "1", 140, 200, true},
                          {"2", "0", "1", 150, 200, true},
                          {"0", "1", "1", 145, 190, true},
                          {"2", "1", "0", 150, 190, false}};
    auto* sele = dialog<TransferSaleLineAddDialog>("TF_Thxs_Sele");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cgdj) + c.xsdj + c.xgdj);
        login().cs_cgdj = c.cgdj;
        login().cs_xsdj = c.xsdj;
        login().cs_xgdj = c.xgdj;
        w->tSptm->setText("6901234567890");
        w->tSptmEnter();
        sele = dialog<TransferSaleLineAddDialog>("TF_Thxs_Sele");
        ASSERT_NE(sele, nullptr);
        EXPECT_DOUBLE_EQ(sele->tthj->value(), c.transfer);
        EXPECT_DOUBLE_EQ(sele->txsj->value(), c.sale);
        EXPECT_EQ(sele->txsj->isEnabled(), c.saleEditable);
        sele->reject();
    }
    // The changing dialog always lets the sale price change.
    takeSupplier(sele, "华强");
    sele->btnOKClick();
    w->refreshLines();
    ASSERT_EQ(w->cxGrid->rowCount(), 1);
    w->btnModiClick();
    auto* modi = dialog<TransferSaleLineEditDialog>("TF_Thxs_Modi");
    ASSERT_NE(modi, nullptr);
    EXPECT_TRUE(modi->txsj->isEnabled());
    EXPECT_DOUBLE_EQ(modi->tthj->value(), 150);
    EXPECT_EQ(modi->gkc->text(), "4");
}

// A scanner types the code and Enter: the second scan replaces the first code, it is not added.
TEST_F(TransferSaleWindowTest, EachScanOfACodeIsALineOfOne) {
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        QTest::keyClicks(w->tSptm, "6901234567890");
        QTest::keyClick(w->tSptm, Qt::Key_Return);
        EXPECT_FALSE(messages->contains("没有找到与该条码匹配的商品，请检查！"));
        auto* sele = dialog<TransferSaleLineAddDialog>("TF_Thxs_Sele");
        ASSERT_NE(sele, nullptr);
        ASSERT_TRUE(sele->isVisible());
        takeSupplier(sele, "华强");
        sele->btnOKClick();
    }
    EXPECT_EQ(w->tSptm->text(), "6901234567890");
    EXPECT_EQ(
        value("select count(*)||'/'||sum(ls_sl) from jxc_lsxssp where gl_djh=? and g_sn='10000001'", {w->number()}),
        "2/2");
}

// A transfer sale of two lines that admin left in a program that ended yesterday is offered back
// only to admin and only in this window (not in 商品销售, whose numbers it shares); 否 keeps it
// for the next opening, 是 restores its number, day and lines, and it saves under that number.
TEST_F(TransferSaleWindowTest, ATransferSaleLeftByAProgramThatEndedIsOfferedBackToItsOperator) {
    w->close();  // nothing entered: its number goes back
    const QString left = "XS260519010004";
    test::leaveDraft(entryKind(EntryKind::TransferSale), left);
    for (const auto& [goods, price, transfer] :
         {std::tuple{shop.goodsMemory, 200, 160}, std::tuple{shop.goodsMouse, 50, 35}})
        execSQL(
            "insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_dzl,ls_sl,ls_zje,ls_zhje,a_name,ls_dhdj,ls_dhbz,ghs_sn) "
            "values (?,?,?,1,2,?,?,'admin',?,1,?)",
            {left, goods, price, price * 2, price * 2, transfer, shop.supplier});
    const QString question =
        test::leftDocumentQuestion("XS260519010004", 2);
    auto asked = [&] { return test::askedWithDefault(*messages, question, msg::Answer::No); };

    // Another operator is not asked and gets a new number.
    login().operatorName = "李四";
    w = test::openWindow<TransferSaleWindow>("TF_Thxs");
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join('|').toStdString();
    EXPECT_TRUE(w->number().startsWith("XS260520"));
    EXPECT_EQ(w->cxGrid->rowCount(), 0);
    w->close();
    login().operatorName = "admin";
    // The sale window, on the same series, is not offered it.
    SaleWindow* sale = test::openWindow<SaleWindow>("TF_Spxs");
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join('|').toStdString();
    EXPECT_NE(sale->number(), left);
    sale->close();

    // 否, the default, keeps it for the next opening; a new transfer sale starts.
    messages->no();
    w = test::openWindow<TransferSaleWindow>("TF_Thxs");
    EXPECT_TRUE(asked());
    EXPECT_NE(w->number(), left);
    EXPECT_EQ(w->cxGrid->rowCount(), 0);
    EXPECT_EQ(rowCount("jxc_lsxssp", "gl_djh=?", {left}), 2);
    w->close();

    // Asked again: 是 restores its number, its day and both lines.
    messages->clear();
    messages->yes();
    w = test::openWindow<TransferSaleWindow>("TF_Thxs");
    EXPECT_TRUE(asked());
    EXPECT_EQ(w->number(), left);
    EXPECT_EQ(w->dateCg->date(), QDate(2026, 5, 19));
    ASSERT_EQ(w->cxGrid->rowCount(), 2);
    EXPECT_EQ(w->cxGrid->text(0, "ghs_name"), "华强电子");
    EXPECT_EQ(w->lysje->text(), "500.00");

    // Saved under its number and day, and printed as posted when printing after a save is on.
    pickCustomer("远航网吧");
    login().cs_djzddy = "1";
    login().cs_djzddysl = "2";
    Report::shownLog().clear();
    messages->yes();
    EXPECT_TRUE(w->save());
    EXPECT_EQ(value("select ls_xsrq||'/'||ls_yfje||'/'||ls_dhbz from jxc_lsxsd where gl_djh=?", {left}),
              "2026-05-19/500/1");
    ASSERT_EQ(Report::shownLog().size(), 1);
    EXPECT_EQ(Report::shownLog().first().how, "print");
    EXPECT_EQ(Report::shownLog().first().copies, 2);
    EXPECT_EQ(Report::shownLog().first().variables.value("khName"), "远航网吧");
    EXPECT_EQ(Report::shownLog().first().variables.value("jhDate"), "2026-05-19");
    EXPECT_TRUE(Report::shownLog().first().text.contains("金士顿内存"));
    EXPECT_EQ(value("select j_yfje from jxc_jhd where j_dhdid=?", {left}), "390");
    EXPECT_EQ(rowCount("jxc_draft", "dr_djh=?", {left}), 0);
    EXPECT_NE(w->number(), left);
}

// The save is written aside, followed by its bar: 取消 pressed halfway (its work held after some of
// its writes, so that the stop comes first on any machine) saves nothing and says nothing, and the
// window keeps its number, lines and form as the user left them; saved again, the document goes
// whole and the window moves on.
TEST_F(TransferSaleWindowTest, ASaveStoppedOnItsBarLeavesTheWindowAsItWas) {
    enterThreeLines();
    const QString number = w->number();
    const QStringList before = test::tableContents(kSavedTables);
    const QStringList window = shown();
    const int said = messages->texts().size();

    const test::BarShown bar = test::stopWriteOnItsBar(40, [&] {  // past the first receipt's lines
        messages->yes();
        EXPECT_FALSE(w->save());
    });

    EXPECT_EQ(bar.title, "保存");
    EXPECT_EQ(bar.label, "正在保存单据……");
    EXPECT_EQ(test::tableContents(kSavedTables), before);
    EXPECT_EQ(shown(), window);
    EXPECT_EQ(messages->texts().size(), said + 1);  // the save's question, nothing after it
    expectSavedWhole(number);
}

// A save that fails at any of its writes (every fifth one tried, and the last) posts nothing, shows
// the error, and leaves the window's number, lines and form as the user left them; the next save
// posts the document whole.
TEST_F(TransferSaleWindowTest, ASaveThatFailsHalfwayLeavesTheWindowAsItWas) {
    enterThreeLines();
    const QString number = w->number();
    const QStringList before = test::tableContents(kSavedTables);
    const QStringList window = shown();
    // How many writes the save makes, counted in a save undone.
    int writes = 0;
    {
        Transaction outer;
        constexpr int kPlenty = 1 << 30;
        Db::failAfterStatements(kPlenty);
        DocumentDraft copy = w->draft();
        TransferSaleForm f = w->form();
        postTransferSale(copy, transferSaleInput(f), login());
        writes = kPlenty - Db::pendingFailure();
        Db::failAfterStatements(0);
    }
    ASSERT_EQ(test::tableContents(kSavedTables), before);
    ASSERT_GT(writes, 20);
    QList<int> failures;
    for (int n = 1; n < writes; n += 5) failures << n;
    failures << writes;
    for (const int n : failures) {
        SCOPED_TRACE("failure at write " + std::to_string(n) + " of " + std::to_string(writes));
        Db::failAfterStatements(n);
        messages->yes();
        EXPECT_FALSE(w->save());
        EXPECT_EQ(Db::pendingFailure(), 0);
        Db::failAfterStatements(0);
        ASSERT_FALSE(messages->messages().isEmpty());
        EXPECT_EQ(messages->messages().last().kind, "error");
        EXPECT_EQ(test::tableContents(kSavedTables), before);
        EXPECT_EQ(shown(), window);
    }
    expectSavedWhole(number);
}

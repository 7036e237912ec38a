// The goods catalogue, the goods dialogs and their pickers, driven offscreen.
#include "masterdata/MasterDataTestSupport.h"

#include "datalayer/LoginState.h"
#include "engine/masterdata/GoodsService.h"
#include "masterdata/GoodsDialogs.h"
#include "masterdata/GoodsWindow.h"
#include "masterdata/ListEntries.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/PriceList.h"
#include "ui/GoodsClassTree.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace jxc::test {
namespace {

// Fixture for these tests. Each test starts from the same three classes and four goods, one of
// them disabled, opens the catalogue through catalogue() and compares what the windows show with
// what the database holds. Counts such as 153 or 453 below include the three enabled goods seeded
// here.
class GoodsWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        registerMasterDataWindows();
        // 电脑 (1000) with 笔记本 (1000100) below it, and 配件 (1001).
        addClassRow(2, 1, QStringLiteral("1000"), QStringLiteral("电脑"));
        // The parent is node 2, so 1000100 lies under 1000 both by node number and by code prefix.
        addClassRow(3, 2, QStringLiteral("1000100"), QStringLiteral("笔记本"));
        addClassRow(4, 1, QStringLiteral("1001"), QStringLiteral("配件"));
        // A goods row carries its class twice, as code and as node number. The pairs must agree
        // with the class rows above: 1000 is 2, 1000100 is 3, 1001 is 4.
        addGoodsRow(QStringLiteral("20000001"), QStringLiteral("台式机"), QStringLiteral("1000"), 2);
        addGoodsRow(QStringLiteral("30000001"), QStringLiteral("联想笔记本"), QStringLiteral("1000100"), 3);
        addGoodsRow(QStringLiteral("40000001"), QStringLiteral("键盘"), QStringLiteral("1001"), 4);
        // The last argument stores g_jy as 1, so this goods is listed only while chkDisp is
        // checked. It still occupies its code, which matters when the next code of 配件 is drawn.
        addGoodsRow(QStringLiteral("40000002"), QStringLiteral("旧鼠标"), QStringLiteral("1001"), 4, true);
        // addGoodsRow sets no barcode, so the one goods found by barcode gets it here.
        execSQL(QStringLiteral("update jxc_goods set g_sptm='6901234' where g_sn='40000001'"));
    }
    // Opens the catalogue, or opens it again after a close, and hands back the registered window.
    // showModal returns with the window still open, so a test can go on driving it.
    GoodsWindow* catalogue() {
        WindowRegistry::showModal(QStringLiteral("TF_Spxxgl"));
        return WindowRegistry::windowAs<GoodsWindow>(QStringLiteral("TF_Spxxgl"));
    }
    // Reads the codes in grid order, so comparing the result with a list checks the sorting as
    // well as the content.
    QStringList listed(GoodsWindow* w) {
        QStringList out;
        for (int r = 0; r < w->grid->rowCount(); ++r) out << w->grid->text(r, QStringLiteral("g_sn"));
        return out;
    }
};

TEST_F(GoodsWindowTest, CatalogueListsFiltersAndNeverShowsTheReservedGoods) {
    GoodsWindow* w = catalogue();
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(listed(w), QStringList({"20000001", "30000001", "40000001"}));
    w->chkDisp->click();
    EXPECT_EQ(listed(w), QStringList({"20000001", "30000001", "40000001", "40000002"}));
    w->chkDisp->click();

    w->classClicked(2);  // a class shows its goods and those of the classes below it
    EXPECT_EQ(listed(w), QStringList({"20000001", "30000001"}));
    // Node 1 is the root of the tree. Choosing it lifts the class filter but leaves the disabled
    // goods out, hence 3 and not 4.
    w->classClicked(1);
    EXPECT_EQ(listed(w).size(), 3);
    // 配件 is chosen first on purpose: 30000001 is filed under 笔记本, so the search below finds it
    // only if it looks beyond the chosen class.
    w->classClicked(4);
    w->tkey->setText(QStringLiteral("联想"));  // typing searches every listed goods again
    EXPECT_EQ(listed(w), QStringList({"30000001"}));
    w->tkey->setText(QStringLiteral("690123"));  // and barcodes
    EXPECT_EQ(listed(w), QStringList({"40000001"}));
    w->tkey->clear();
    // Emptying the search brings back the full list, not the goods of 配件 chosen before it.
    EXPECT_EQ(listed(w).size(), 3);

    // The printed list: the listed goods, the class chosen in the tree, the count and stock total.
    execSQL(QStringLiteral("update jxc_goods set g_kc=2.5"));
    // The update went straight to the database, so the open window has to read its rows again
    // before it can total the new stock.
    w->reloadGoods();
    // Both calls are needed: the heading takes its class from the tree's current node, while
    // classClicked is what filters the rows.
    ASSERT_TRUE(w->DBTreeView->selectCid(2));
    w->classClicked(2);
    const QString html = w->goodsListHtml();
    EXPECT_TRUE(html.contains(QStringLiteral("商品类别：电脑")));
    EXPECT_TRUE(html.contains(QStringLiteral("商品数：2")));
    // Two listed goods at 2.5 each make 5.00. The angle brackets pin the whole cell text, so 15.00
    // would not pass.
    EXPECT_TRUE(html.contains(QStringLiteral(">5.00<")));
    EXPECT_FALSE(html.contains(QStringLiteral("键盘")));
}

// 打印商品信息 previews the list page by page, however long: the pages are a list's, laid out as they
// are shown, the first with the heading, the last with the count and the stock total.
TEST_F(GoodsWindowTest, ThePrintedListIsBrokenIntoPagesAsShown) {
    {
        // The inserts share one transaction, which is committed and out of scope before the
        // catalogue opens and reads them.
        Transaction tx;
        for (int i = 0; i < 150; ++i)
            addGoodsRow(QString::number(50000000 + i), QStringLiteral("商品") + QString::number(i),
                        QStringLiteral("1001"), 4);
        // This has no where clause, so the seeded goods get a stock of 2 as well, the disabled one
        // included.
        execSQL(QStringLiteral("update jxc_goods set g_kc=2"));
        tx.commit();
    }
    GoodsWindow* w = catalogue();
    // 150 added goods and the three enabled seeded ones.
    ASSERT_EQ(w->grid->rowCount(), 153);
    const test::Previewed shown = test::previewOf([w] { w->printList(); });
    ASSERT_TRUE(shown.shown);
    EXPECT_TRUE(shown.list);
    // A lower bound only, so the test does not depend on how many rows fit on a page.
    EXPECT_GE(shown.pages, 3);
    EXPECT_TRUE(shown.firstPage.contains(QStringLiteral("商品基本信息")));
    EXPECT_TRUE(shown.firstPage.contains(QStringLiteral("20000001")));
    EXPECT_TRUE(shown.lastPage.contains(QStringLiteral("商品数：153"))) << shown.lastPage.toStdString();
    // 153 listed goods at 2 each. The disabled goods also has a stock of 2, so counting it would
    // give 308.00.
    EXPECT_TRUE(shown.lastPage.contains(QStringLiteral("306.00")));
}

// The list is read a page of ids at a time: every shown row must carry its own goods' columns,
// whatever the filter and however the ids lie (here added out of code order, over several pages).
TEST_F(GoodsWindowTest, PagedCatalogueShowsEachGoodsOwnColumns) {
    {
        Transaction tx;
        for (int i = 0; i < 450; ++i) {
            // 7 and 450 share no factor, so the 450 steps give 450 different codes, out of order:
            // i=1 gives 50000007, i=64 gives 50000448 and i=65 wraps round to 50000005.
            const QString sn = QString::number(50000000 + (i * 7) % 450);
            // Odd steps go to 笔记本 and even ones to 配件, 225 goods each.
            addGoodsRow(sn, QStringLiteral("商品") + sn, i % 2 ? QStringLiteral("1000100") : QStringLiteral("1001"),
                        i % 2 ? 3 : 4);
            // The remark is built from the code, so a row that shows another goods' columns gives
            // itself away.
            execSQL(QStringLiteral("update jxc_goods set g_bz=?, g_kc=? where g_sn=?"),
                    {QStringLiteral("备") + sn, i, sn});
        }
        tx.commit();
    }
    GoodsWindow* w = catalogue();
    ASSERT_TRUE(w);
    // Checks the row count, then compares each row's remark with its own code. A failed ASSERT
    // leaves only this lambda, so the steps after the call still run.
    auto expectOwnColumns = [&](int expectedRows) {
        ASSERT_EQ(w->grid->rowCount(), expectedRows);
        for (int r = w->grid->rowCount() - 1; r >= 0; --r) {  // from the end: pages read out of order
            const QString sn = w->grid->text(r, QStringLiteral("g_sn"));
            ASSERT_EQ(w->grid->text(r, QStringLiteral("g_bz")), QStringLiteral("备") + sn) << r;
            const QString cls = w->grid->text(r, QStringLiteral("gc_name"));
            if (sn.startsWith(QLatin1String("5"))) {
                // The id is looked up by code, apart from the grid, to prove that the row stands
                // for the goods it displays. Only the added goods, whose codes begin with 5, are
                // compared this way.
                const int id = getFieldValue(QStringLiteral("select id from jxc_goods where g_sn=?"), {sn}).toInt();
                EXPECT_EQ(w->grid->value(r, QStringLiteral("id")).toInt(), id);
                EXPECT_TRUE(cls == QStringLiteral("笔记本") || cls == QStringLiteral("配件")) << qPrintable(cls);
            }
        }
    };
    // The seeded goods have no remark yet. Giving them the same pattern lets one check hold for
    // the whole list.
    execSQL(QStringLiteral("update jxc_goods set g_bz='备'||g_sn where g_sn not like '5%'"));
    w->reloadGoods();
    expectOwnColumns(453);
    w->classClicked(3);
    // The 225 odd-step goods and the seeded 30000001.
    expectOwnColumns(226);
    w->classClicked(1);
    w->tkey->setText(QStringLiteral("5000044"));
    // The typed digits match 50000440 to 50000449, which is ten goods.
    expectOwnColumns(10);
}

TEST_F(GoodsWindowTest, DeleteAndDisableFromTheCatalogue) {
    // The quantity is 0 on purpose: a stock row alone is enough to count as business and block the
    // delete.
    execSQL(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values ('20000001','100001',0)"));
    GoodsWindow* w = catalogue();
    ASSERT_TRUE(w->selectGoods(QStringLiteral("20000001")));
    w->runDelete();
    EXPECT_EQ(messages->lastText(), QStringLiteral("该商品已发生过业务，不能删除！"));
    // The message alone does not prove that nothing was deleted, so the row is counted after each
    // refusal too.
    EXPECT_EQ(rowCount(QStringLiteral("jxc_goods"), QStringLiteral("g_sn='20000001'")), 1);

    // A sheet being typed at a desk holds 30000001: refused before the question.
    execSQL(
        QStringLiteral("insert into jxc_pzzctmp (gl_djh,gc_sn,g_sn,a_name) values "
                       "('XS260315010001','1000','30000001','admin')"));
    ASSERT_TRUE(w->selectGoods(QStringLiteral("30000001")));
    w->runDelete();
    EXPECT_EQ(messages->lastText(), goodsText::kOnDeskSheet);
    EXPECT_EQ(rowCount(QStringLiteral("jxc_goods"), QStringLiteral("g_sn='30000001'")), 1);
    // With the sheet line gone, the next delete gets as far as the question.
    execSQL(QStringLiteral("delete from jxc_pzzctmp"));

    ASSERT_TRUE(w->selectGoods(QStringLiteral("30000001")));
    // The answer has to be set before runDelete, because the question is asked and answered inside
    // that call.
    messages->no();
    w->runDelete();
    EXPECT_EQ(messages->lastText(), QStringLiteral("您确定要删除该商品信息吗！"));
    EXPECT_EQ(rowCount(QStringLiteral("jxc_goods"), QStringLiteral("g_sn='30000001'")), 1);
    messages->yes();
    w->runDelete();
    EXPECT_EQ(rowCount(QStringLiteral("jxc_goods"), QStringLiteral("g_sn='30000001'")), 0);
    // The list drops the row by itself; the test does not call reloadGoods.
    EXPECT_FALSE(listed(w).contains(QStringLiteral("30000001")));

    // Disabling two goods in a row disables both; the list then shows disabled goods.
    ASSERT_TRUE(w->selectGoods(QStringLiteral("20000001")));
    // Disabling also checks chkDisp. Without that the goods would vanish from the list, and the
    // same action could not be used to enable it again.
    w->actDisable->trigger();
    EXPECT_TRUE(w->chkDisp->isChecked());
    ASSERT_TRUE(w->selectGoods(QStringLiteral("40000001")));
    w->actDisable->trigger();
    EXPECT_EQ(rowCount(QStringLiteral("jxc_goods"), QStringLiteral("g_jy=1 and g_sn in ('20000001','40000001')")), 2);
    ASSERT_TRUE(w->selectGoods(QStringLiteral("40000001")));
    // The action is a switch: 40000001 is already disabled, so this trigger enables it.
    w->actDisable->trigger();
    // The flag reads back as the text False here, although the queries above compare it with 1.
    EXPECT_EQ(getFieldValue(QStringLiteral("select g_jy from jxc_goods where g_sn='40000001'")),
              QStringLiteral("False"));
}

TEST_F(GoodsWindowTest, ClassMenuCreatesRenamesAndGuardsDelete) {
    GoodsWindow* w = catalogue();
    ASSERT_TRUE(w->DBTreeView->selectCid(1));
    // The new class goes under the current node, here the root. Its code follows the highest one
    // at that level: after 1000 and 1001 comes 1002.
    w->createClass();
    // createClass leaves the new class as the current node, which is how the test learns its
    // number.
    const int cid = w->DBTreeView->currentCid();
    EXPECT_EQ(goodsClass(cid).sn, QStringLiteral("1002"));
    EXPECT_EQ(goodsClass(cid).name, QStringLiteral("新类别"));
    // Renaming goes through the model's setData, the call an in-place edit in the tree ends in. It
    // must store the new name and also work out a new short code.
    w->DBTreeView->classModel()->setData(w->DBTreeView->currentIndex(), QStringLiteral("显示器"));
    // Joining the two columns checks both at once; a null in either would make the whole result
    // null.
    EXPECT_EQ(getFieldValue(QStringLiteral("select gc_name||gc_jm from jxc_goodsclass where gc_cid=?"), {cid}),
              QStringLiteral("显示器XSQ"));

    ASSERT_TRUE(w->DBTreeView->selectCid(2));
    // 电脑 holds 20000001, so the delete is refused before any question and no answer is prepared.
    w->deleteClass();
    EXPECT_EQ(messages->lastText(), QStringLiteral("该类别下有商品信息，不能删除！"));
    ASSERT_TRUE(w->DBTreeView->selectCid(cid));
    messages->yes();
    w->deleteClass();
    EXPECT_EQ(messages->lastText(), QStringLiteral("您确定要删除当前类别吗?"));
    // For a class that no longer exists, goodsClass gives a negative node number.
    EXPECT_TRUE(goodsClass(cid).cid < 0);

    w->tname->setText(QStringLiteral("配"));
    // Part of a name is enough: 配 finds 配件.
    w->findClass();
    EXPECT_EQ(w->DBTreeView->currentCid(), 4);
    w->tname->setText(QStringLiteral("没有"));
    w->findClass();
    // A search without a match moves the tree to the root instead of leaving it on the last class
    // found.
    EXPECT_EQ(w->DBTreeView->currentCid(), 1);
}

// The list opens on every goods while its tree says 所有类别, each time: loading the 历史 list of classes
// beside it chooses no class, and a class chosen before the window closed is gone with the tree's choice.
// A class the user chooses in the 历史 list, its first row too, filters the goods.
TEST_F(GoodsWindowTest, TheListOpensOnEveryGoodsWhateverTheHistoryListShows) {
    const QStringList every{"20000001", "30000001", "40000001"};
    GoodsWindow* w = catalogue();
    ASSERT_TRUE(w && w->isVisible());
    saveScreenshotsLightAndDark(w, QStringLiteral("goods_list_opened"));
    // The first round sees a fresh window. The second and third follow a close with a class chosen
    // in both lists, so they show that neither choice is carried over.
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE(opening);
        EXPECT_EQ(w->currentClassName(), QStringLiteral("所有类别"));
        EXPECT_EQ(w->classTabs->currentIndex(), 0);
        EXPECT_EQ(listed(w), every);
        EXPECT_EQ(w->cxGridGoodsClass->rowCount(), 3);
        // The history list is filled but has no current row. A current row would mean a class had
        // been chosen.
        EXPECT_EQ(w->cxGridGoodsClass->currentRow(), -1);
        // Chosen before closing: 配件 in the tree, then 电脑 in the history list.
        w->classClicked(4);
        EXPECT_EQ(listed(w), QStringList{"40000001"});
        w->classTabs->setCurrentIndex(1);
        // Row 0 is 电脑, so the goods of 笔记本 below it are listed as well.
        w->cxGridGoodsClass->setCurrentRow(0);
        EXPECT_EQ(listed(w), QStringList({"20000001", "30000001"}));
        w->close();
        w = catalogue();
    }
    // A search typed before closing still filters when the window opens again.
    w->tkey->setText(QStringLiteral("键盘"));
    w->close();
    w = catalogue();
    EXPECT_EQ(w->tkey->text(), QStringLiteral("键盘"));
    EXPECT_EQ(listed(w), QStringList{"40000001"});
}

TEST_F(GoodsWindowTest, AddDialogTakesAClassDrawsTheCodeAndSavesWithOpeningStock) {
    // The settings are put in place before the dialog opens, since code and barcode are drawn when
    // a class is taken.
    LoginState& s = login();
    s.cs_spbh = QStringLiteral("1");
    s.cs_tmzdsc = QStringLiteral("1");
    s.cs_tmscff = QStringLiteral("1");
    GoodsWindow* w = catalogue();
    w->addRecord();
    auto* d = WindowRegistry::windowAs<GoodsAddDialog>(QStringLiteral("TF_Spxxgl_Add"));
    ASSERT_TRUE(d && d->isVisible());
    EXPECT_EQ(d->ComDw->itemText(0), QStringLiteral("增加新单位..."));
    // The first entry only opens the unit list, so the dialog must start with no entry chosen at
    // all.
    EXPECT_EQ(d->ComDw->currentIndex(), -1);

    d->btnClass->click();
    EXPECT_TRUE(d->RzPanel_Class->isVisible());
    ASSERT_TRUE(d->classTree->selectCid(1));
    d->takeClass();  // the root is no class for goods
    EXPECT_TRUE(d->gc_name->text().isEmpty());
    ASSERT_TRUE(d->classTree->selectCid(4));
    d->takeClass();
    EXPECT_EQ(d->gc_name->text(), QStringLiteral("配件"));
    // The next free code of 配件: 40000001 and the disabled 40000002 are both taken.
    EXPECT_EQ(d->g_sn->text(), QStringLiteral("40000003"));
    // With these settings the barcode is a 4 followed by the goods code.
    EXPECT_EQ(d->g_sptm->text(), QStringLiteral("440000003"));
    EXPECT_FALSE(d->RzPanel_Class->isVisible());

    // 40000001 already has this name, so the save is refused although the drawn code is new.
    d->g_name->setText(QStringLiteral("键盘"));
    d->ComDw->setCurrentIndex(d->ComDw->findText(QStringLiteral("台")));
    d->btnSaveClick();
    EXPECT_EQ(messages->lastText(), QStringLiteral("商品名称已经存在，请重新输入！"));

    d->g_name->setText(QStringLiteral("无线鼠标"));
    d->g_kc->setValue(2);
    messages->no();
    d->btnSaveClick();  // price 0 with opening stock asks first
    EXPECT_EQ(messages->lastText(), goodsText::kOpeningPriceQuestion);
    // Answering no stores nothing and keeps what was typed, so below only the price has to be
    // filled in.
    EXPECT_EQ(rowCount(QStringLiteral("jxc_goods"), QStringLiteral("g_name='无线鼠标'")), 0);
    d->g_jj->setValue(30);
    d->btnSaveClick();
    EXPECT_EQ(rowCount(QStringLiteral("jxc_goods"), QStringLiteral("g_sn='40000003' and g_name='无线鼠标'")), 1);
    // The opening stock becomes a stock row: quantity 2, cost price 30, warehouse 100001.
    EXPECT_EQ(
        getFieldValue(QStringLiteral("select kc_sl||'/'||kc_cbj||'/'||ck_sn from jxc_kcsp where g_sn='40000003'")),
        QStringLiteral("2/30/100001"));
    EXPECT_EQ(d->savedGoods->rowCount(), 1);
    EXPECT_TRUE(d->g_name->text().isEmpty());
    EXPECT_EQ(d->gc_name->text(), QStringLiteral("配件"));  // the class stays for the next goods
    EXPECT_TRUE(listed(w).contains(QStringLiteral("40000003")));
}

// The dialog adds goods one after another: with 自动编号 on, a save draws the next code of the class
// that stays chosen (and its barcode), so the next goods saves as it is; without it the code empties.
TEST_F(GoodsWindowTest, AddDialogDrawsTheNextCodeOfItsClassAfterASave) {
    // autoCodes is the value put into cs_spbh. An empty codeAfterSave means the code field has to
    // be empty after the save.
    struct Case {
        const char* autoCodes;
        QString codeAfterSave;
    };
    for (const Case& c : {Case{"1", QStringLiteral("40000004")}, Case{"0", QString()}}) {
        SCOPED_TRACE(c.autoCodes);
        login().cs_spbh = QString::fromLatin1(c.autoCodes);
        login().cs_tmzdsc = QStringLiteral("1");
        login().cs_tmscff = QStringLiteral("1");
        GoodsWindow* w = catalogue();
        w->addRecord();
        auto* d = WindowRegistry::windowAs<GoodsAddDialog>(QStringLiteral("TF_Spxxgl_Add"));
        ASSERT_TRUE(d && d->isVisible());
        ASSERT_TRUE(d->classTree->selectCid(4));
        d->takeClass();
        // Without automatic codes, taking a class leaves the code empty, so it is typed here. Both
        // cases then save the same 40000003.
        if (d->g_sn->text().isEmpty()) d->g_sn->setText(QStringLiteral("40000003"));
        d->g_name->setText(QStringLiteral("无线鼠标"));
        d->ComDw->setCurrentIndex(d->ComDw->findText(QStringLiteral("台")));
        d->btnSaveClick();
        ASSERT_EQ(rowCount(QStringLiteral("jxc_goods"), QStringLiteral("g_sn='40000003'")), 1);
        EXPECT_EQ(d->g_sn->text(), c.codeAfterSave) << messages->texts().join("|").toStdString();
        if (!c.codeAfterSave.isEmpty()) {
            EXPECT_EQ(d->g_sptm->text(), QStringLiteral("4") + c.codeAfterSave);
            // Only the name is typed for the second goods; the rest is what the dialog kept or
            // drew.
            d->g_name->setText(QStringLiteral("有线键盘"));
            d->btnSaveClick();
            EXPECT_EQ(rowCount(QStringLiteral("jxc_goods"), QStringLiteral("g_sn='40000004' and g_name='有线键盘'")),
                      1);
            EXPECT_EQ(d->g_sn->text(), QStringLiteral("40000005"));
        }
        EXPECT_FALSE(messages->contains(goodsText::kNoSn));
        d->close();
        // Both cases use one database. If these rows stayed, the second case would run into a code
        // and a goods name already in use.
        execSQL("delete from jxc_goods where g_sn in ('40000003','40000004')");
        settle();
    }
}

// Once a class is taken in the class panel (a double click in the tree or the history list, or a click
// on 确认), the typing goes on in 商品名称, in the add and in the modify dialog; the panel opens again on
// the class taken.
TEST_F(GoodsWindowTest, TakingAClassPutsTheFocusOnTheGoodsName) {
    GoodsWindow* w = catalogue();
    for (const char* dialogName : {"TF_Spxxgl_Add", "TF_Spxxgl_Modi"}) {
        const bool adding = QLatin1String(dialogName) == QLatin1String("TF_Spxxgl_Add");
        for (const char* how :
             {"double click in the tree", "确认 after a click in the tree", "double click in the history"}) {
            SCOPED_TRACE(std::string(dialogName) + ", " + how);
            const QString way = QString::fromUtf8(how);
            if (adding) {
                w->addRecord();
            } else {
                // Modify works on the current row. Row 0 is 20000001 of 电脑, so taking 配件 really
                // changes its class.
                w->grid->setCurrentRow(0);
                w->runModify();
            }
            // The add and modify dialogs are both reached through GoodsEditor, so the steps below
            // serve either one.
            auto* d = WindowRegistry::windowAs<GoodsEditor>(QString::fromLatin1(dialogName));
            ASSERT_TRUE(d && d->isVisible());
            d->activateWindow();
            // Qt reports a focus widget only for the active window, so the focus check further
            // down needs this wait.
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            d->btnClass->click();
            ASSERT_TRUE(d->RzPanel_Class->isVisible());
            QAbstractItemView* list = d->classTree;
            QModelIndex item = d->classTree->classModel()->indexOfCid(4);
            if (way.contains(QStringLiteral("history"))) {
                d->classTabs->setCurrentIndex(1);
                list = d->classHistory->view();
                // The history list holds 电脑, 笔记本 and 配件 in that order, so row 2 is the same class
                // as node 4 in the tree.
                item =
                    d->classHistory->model()->index(2, d->classHistory->model()->columnOf(QStringLiteral("gc_name")));
            }
            ASSERT_TRUE(item.isValid());
            list->setFocus();
            // visualRect is in viewport coordinates, which is why the clicks go to the viewport
            // and not to the view.
            const QPoint at = list->visualRect(item).center();
            if (way.startsWith(QStringLiteral("确认"))) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseClick(d->btnClassOK, Qt::LeftButton);
            } else {
                // A double click is a press, a release and a double-click event.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            }
            settle();
            EXPECT_FALSE(d->RzPanel_Class->isVisible());
            EXPECT_EQ(d->gc_name->text(), QStringLiteral("配件"));
            EXPECT_EQ(QApplication::focusWidget(), d->g_name)
                << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
            // The panel opens again on the class taken.
            d->classTabs->setCurrentIndex(0);
            // The tree is moved to the root first; otherwise finding node 4 current would not show
            // that opening the panel restored it.
            d->classTree->selectCid(1);
            d->btnClass->click();
            EXPECT_EQ(d->classTree->currentCid(), 4);
            d->close();
        }
    }
}

TEST_F(GoodsWindowTest, AddNewUnitIsSelectedInTheGoodsDialogAndTheEntryIsNeverAValue) {
    GoodsWindow* w = catalogue();
    w->addRecord();
    auto* d = WindowRegistry::windowAs<GoodsAddDialog>(QStringLiteral("TF_Spxxgl_Add"));
    ASSERT_TRUE(d);
    // The entries found cut are joined into one string, so a failure names them.
    for (QComboBox* box : {d->comGgxh, d->comColor, d->ComDw}) EXPECT_EQ(test::cutComboEntries(*box).join("; "), "");
    // A real unit is chosen first, so there is something to fall back on when the list closes
    // without a choice.
    d->ComDw->setCurrentIndex(d->ComDw->findText(QStringLiteral("套")));
    d->ComDw->setCurrentIndex(0);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand.
    emit d->ComDw->activated(0);
    auto* list = WindowRegistry::windowAs<ListEntryWindow>(QStringLiteral("TF_Dwgl"));
    ASSERT_TRUE(list && list->isVisible());
    EXPECT_EQ(list->target(), d->ComDw);
    EXPECT_EQ(d->ComDw->currentText(), QString());  // the add-new entry is no choice, not even while the list is open
    list->close();
    EXPECT_EQ(d->ComDw->currentText(), QStringLiteral("套"));  // left without a choice: the one before

    d->ComDw->setCurrentIndex(0);
    emit d->ComDw->activated(0);
    ASSERT_TRUE(list->isVisible());
    list->btnAddClick();
    auto* add = WindowRegistry::windowAs<ListEntryAdd>(QStringLiteral("TF_Dwgl_Add"));
    ASSERT_TRUE(add && add->isVisible());
    // Blanks alone count as no name, so the save is refused and the window stays open for the next
    // try.
    add->tname->setText(QStringLiteral("   "));
    add->btnSaveClick();
    EXPECT_EQ(messages->lastText(), QStringLiteral("单位名称必须填写！"));
    add->tname->setText(QStringLiteral("箱"));
    add->btnSaveClick();
    EXPECT_FALSE(add->isVisible());
    // The new unit is already chosen in the goods dialog while the unit list is still open.
    EXPECT_EQ(d->ComDw->currentText(), QStringLiteral("箱"));
    EXPECT_EQ(d->ComDw->itemText(0), QStringLiteral("增加新单位..."));
    EXPECT_EQ(list->grid->text(0, QStringLiteral("dw_name")), QStringLiteral("箱"));
    list->close();
    // After a unit was added, closing the list must not bring back the earlier 套.
    EXPECT_EQ(d->ComDw->currentText(), QStringLiteral("箱"));
}

TEST_F(GoodsWindowTest, PriceListShowsItsLevelsOnTheFirstOpening) {
    GoodsWindow* w = catalogue();
    ASSERT_TRUE(w->selectGoods(QStringLiteral("40000001")));
    w->runModify();
    auto* d = WindowRegistry::windowAs<GoodsModifyDialog>(QStringLiteral("TF_Spxxgl_Modi"));
    ASSERT_TRUE(d && d->isVisible());
    EXPECT_EQ(d->g_name->text(), QStringLiteral("键盘"));
    EXPECT_EQ(d->ComDw->currentText(), QStringLiteral("台"));
    EXPECT_TRUE(d->g_sn->isEnabled());
    d->btnSpsj->click();
    auto* p = WindowRegistry::windowAs<SellingPriceList>(QStringLiteral("TF_Spxxgl_Price"));
    ASSERT_TRUE(p && p->isVisible());
    // The fixture stores no price levels for this goods, yet the list shows its five rows at once.
    ASSERT_EQ(p->grid->rowCount(), 5);
    p->grid->setCurrentRow(1);
    p->btnModiClick();
    auto* m = WindowRegistry::windowAs<SellingPriceEditor>(QStringLiteral("TF_Spxxgl_Price_Modi"));
    ASSERT_TRUE(m && m->isVisible());
    m->tname->setText(QStringLiteral("会员价"));
    m->tprice->setValue(88);
    m->btnSaveClick();
    EXPECT_EQ(p->grid->text(1, QStringLiteral("gp_name")), QStringLiteral("会员价"));
    p->btnOKClick();
    EXPECT_FALSE(p->isVisible());
    // The price typed for the level arrives in the goods dialog's own field, and the save below
    // writes it with the new name.
    EXPECT_DOUBLE_EQ(d->g_sj->value(), 88);

    d->g_name->setText(QStringLiteral("机械键盘"));
    d->btnSaveClick();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(getFieldValue(QStringLiteral("select g_name||g_sj from jxc_goods where g_sn='40000001'")),
              QStringLiteral("机械键盘88"));
    // The list stays on the goods just modified.
    EXPECT_EQ(w->grid->currentText(QStringLiteral("g_sn")), QStringLiteral("40000001"));
}

TEST_F(GoodsWindowTest, ClassesMadeInTheGoodsDialogShowInTheCatalogue) {
    GoodsWindow* w = catalogue();
    w->addRecord();
    auto* d = WindowRegistry::windowAs<GoodsAddDialog>(QStringLiteral("TF_Spxxgl_Add"));
    d->btnClass->click();
    ASSERT_TRUE(d->classTree->selectCid(4));
    // The children are counted in the catalogue's tree, not the dialog's, because the point is
    // that the other window follows.
    const int before = w->DBTreeView->classModel()->rowCount(w->DBTreeView->classModel()->indexOfCid(4));
    // The action is taken by position, so this depends on 创建类别 staying first in the menu.
    d->classMenu->actions().at(0)->trigger();  // 创建类别
    // The index is fetched again because one taken before the class was added may no longer be
    // valid.
    const QModelIndex pj = w->DBTreeView->classModel()->indexOfCid(4);
    EXPECT_EQ(w->DBTreeView->classModel()->rowCount(pj), before + 1);
    // A child code is the parent's code and three more digits, starting at 100. The pattern also
    // matches 1001 itself, but as text 1001100 sorts after it.
    EXPECT_EQ(getFieldValue(QStringLiteral("select max(gc_sn) from jxc_goodsclass where gc_sn like '1001%'")),
              QStringLiteral("1001100"));
}

TEST_F(GoodsWindowTest, ShortCodeEditorStoresUpperCase) {
    GoodsWindow* w = catalogue();
    ASSERT_TRUE(w->selectGoods(QStringLiteral("40000001")));
    w->actShortCode->trigger();
    auto* d = WindowRegistry::windowAs<ShortCodeDialog>(QStringLiteral("TF_Spxxgl_JmModi"));
    ASSERT_TRUE(d && d->isVisible());
    // The spaces and small letters are deliberate: the code must be stored trimmed and in
    // capitals.
    d->tjm->setText(QStringLiteral(" jp "));
    d->btnSaveClick();
    EXPECT_EQ(getFieldValue(QStringLiteral("select g_jm from jxc_goods where g_sn='40000001'")), QStringLiteral("JP"));
    // The open list shows the new short code without a reload from the test.
    EXPECT_EQ(w->grid->currentText(QStringLiteral("g_jm")), QStringLiteral("JP"));
}

}  // namespace
}  // namespace jxc::test

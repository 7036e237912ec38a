#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Refusal.h"
#include "engine/documents/PickerGoods.h"
#include "engine/sales/CustomerReturnQueries.h"
#include "ui/ChoiceDialog.h"
#include "ui/GoodsClassTree.h"
#include "ui/GoodsPicker.h"
#include "ui/Openers.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace jxc;

namespace {

// A picker that stages one unit at the goods' purchase price and confirms into jxc_jhsp under "J1".
class TestPicker : public GoodsPicker {
public:
    TestPicker() : GoodsPicker(QStringLiteral("增加商品")) {}
    QString warehouse = QStringLiteral("100001");
    QString partner = QStringLiteral("100002");
    bool failConfirm = false;
    QStringList modified;
    QStringList newGoodsTaken;  // what the quick new-goods dialog handed on, as the line dialog would get it

protected:
    QString warehouseSn() const override { return warehouse; }
    QString partnerSn() const override { return partner; }
    void pickGoods(const QString& goodsSn) override {
        execSQL("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,a_name) select g_sn,g_jj,1,g_jj,1,? from "
                "jxc_goods where g_sn=?",
                {login().operatorName, goodsSn});
    }
    void modifyChosen(qint64 id) override { modified << QString::number(id); }
    void addNewGoods() override {
        openNewGoods([this](const QString& goodsSn, const QString&) { newGoodsTaken << goodsSn; });
    }
    void commitChosen() override {
        execSQL("insert into jxc_jhsp (j_sn,jh_dj,jh_sl,jh_zje,g_sn,a_name) select 'J1',ts_dj,ts_sl,ts_zje,g_sn,a_name "
                "from jxc_tempspxf where a_name=? order by id",
                {login().operatorName});
        refuseIf(failConfirm, QStringLiteral("单据已被删除！"));
    }
};

class GoodsPickerBase : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        shop = test::buildSampleShop();
        test::putStockRow(shop.goodsMemory, shop.mainWarehouse, 7, 150);
        execSQL("update jxc_goods set ghs_sn='100001' where g_sn=?", {shop.goodsCase});
        execSQL("update jxc_goods set g_cgpl=5 where g_sn=?", {shop.goodsMouse});
        // Another operator's staged row: never listed, cleared or copied here.
        execSQL("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,a_name) values (?,1,1,1,1,'李四')",
                {shop.goodsCase});
        picker.show();
        ASSERT_TRUE(test::searchesAnswered());
    }
    // The list's rows once what was set or typed into it is answered.
    QStringList codes(Grid* g) {
        EXPECT_TRUE(test::searchesAnswered());
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r) out << g->text(r, "g_sn");
        return out;
    }
    // Typed into the search box, and waited for until the list shows its answer.
    void search(const QString& text) {
        picker.tkey->setText(text);
        ASSERT_TRUE(test::searchesAnswered());
    }
    void pick(const QString& sn) {
        ASSERT_TRUE(test::searchesAnswered());
        Grid* g = picker.currentList();
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->text(r, "g_sn") == sn) g->setCurrentRow(r);
        picker.btnSeleClick();
    }

    test::SampleShop shop;
    TestPicker picker;
};

}  // namespace

TEST_F(GoodsPickerBase, ListsFilterByWarehousePartnerClassAndSearch) {
    // By purchase count, then code; the discount goods never appear.
    EXPECT_EQ(codes(picker.cxGridGoods), (QStringList{shop.goodsMouse, shop.goodsMemory, shop.goodsCase}));
    picker.actByFrequency->setChecked(false);
    EXPECT_EQ(codes(picker.cxGridGoods), (QStringList{shop.goodsMemory, shop.goodsMouse, shop.goodsCase}));
    EXPECT_EQ(picker.cxGridGoods->text(1, "kc_sl"), "0");

    picker.chkCk->setChecked(true);
    EXPECT_EQ(codes(picker.cxGridGoods), QStringList{shop.goodsMemory});
    EXPECT_EQ(picker.cxGridGoods->text(0, "kc_sl"), "7");
    picker.chkCk->setChecked(false);
    picker.chkGhs->setChecked(true);
    EXPECT_EQ(codes(picker.cxGridGoods), (QStringList{shop.goodsMemory, shop.goodsMouse}));
    picker.chkGhs->setChecked(false);

    // The class page opens on the first class without children; a class name chooses another.
    picker.cxPage->setCurrentIndex(1);
    EXPECT_EQ(codes(picker.cxGridClass), (QStringList{shop.goodsMemory, shop.goodsMouse}));
    EXPECT_TRUE(picker.chooseClass("1001"));
    EXPECT_EQ(codes(picker.cxGridClass), QStringList{shop.goodsCase});
    picker.chkGhs->setChecked(true);  // the case comes from another supplier
    EXPECT_EQ(codes(picker.cxGridClass), QStringList{});
    picker.chkGhs->setChecked(false);

    // The search box filters the showing list; a quote in it is only text.
    picker.cxPage->setCurrentIndex(0);
    search("jsd");
    EXPECT_EQ(codes(picker.cxGridGoods), QStringList{shop.goodsMemory});
    search("'");
    EXPECT_EQ(picker.cxGridGoods->rowCount(), 0);
}

// 加入所选商品(F8) and a double click take only the goods the user sees highlighted, chosen with the mouse or
// the keyboard; a goods the list stands on without highlighting it (a Ctrl+click took the highlight
// away) is not taken.
TEST_F(GoodsPickerBase, TakesOnlyTheGoodsTheUserSeesHighlighted) {
    const auto staged = [] {
        return test::value(
            "select group_concat(g_sn) from (select g_sn from jxc_tempspxf where a_name='admin' "
            "order by id)");
    };
    picker.actByFrequency->setChecked(false);
    Grid* list = picker.cxGridGoods;
    ASSERT_EQ(codes(list), (QStringList{shop.goodsMemory, shop.goodsMouse, shop.goodsCase}));
    QTableView* view = list->view();
    const auto rowCentre = [view, list](int row) { return view->visualRect(list->model()->index(row, 1)).center(); };

    // Ctrl+click on the highlighted row: still the current row, no longer highlighted.
    ASSERT_EQ(list->highlightedRow(), 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(0));
    ASSERT_EQ(list->currentRow(), 0);
    ASSERT_EQ(list->highlightedRow(), -1);
    picker.btnSeleClick();
    QTest::keyClick(&picker, Qt::Key_F8);
    EXPECT_EQ(staged(), "");

    // The keyboard highlights the next row, the mouse another: each is taken.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down);
    ASSERT_EQ(list->highlightedRow(), 1);
    QTest::keyClick(&picker, Qt::Key_F8);
    EXPECT_EQ(staged(), shop.goodsMouse);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCentre(2));
    picker.btnSele->click();
    EXPECT_EQ(staged(), shop.goodsMouse + "," + shop.goodsCase);
    // A double click is a press, a release and a double-click event.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCentre(0));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rowCentre(0));
    EXPECT_EQ(staged(), shop.goodsMouse + "," + shop.goodsCase + "," + shop.goodsMemory);
}

TEST_F(GoodsPickerBase, ConfirmHandsTheOperatorsRowsOverWholeOrNothing) {
    pick(shop.goodsMemory);
    pick(shop.goodsMemory);
    pick(shop.goodsMouse);
    ASSERT_EQ(picker.cxGridChosen->rowCount(), 3);
    EXPECT_EQ(picker.cxGridChosen->footerText("ts_sl"), "3");
    // The quantity's sum stands beside the count of chosen lines, never alone.
    EXPECT_EQ(picker.cxGridChosen->footerText("g_name"), "记录数：3");

    // A confirm refused halfway adds nothing and keeps the staged rows.
    picker.failConfirm = true;
    EXPECT_FALSE(picker.btnOKClick());
    EXPECT_EQ(messages->lastText(), "单据已被删除！");
    EXPECT_EQ(rowCount("jxc_jhsp"), 0);
    EXPECT_EQ(picker.cxGridChosen->rowCount(), 3);
    EXPECT_TRUE(picker.isVisible());

    picker.failConfirm = false;
    EXPECT_TRUE(picker.btnOKClick());
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(rowCount("jxc_jhsp", "j_sn='J1' and a_name='admin'"), 3);
    EXPECT_EQ(rowCount("jxc_jhsp", "a_name='李四'"), 0);
    EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='admin'"), 0);
    EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='李四'"), 1);
}

TEST_F(GoodsPickerBase, DeletingAndClosingAskFirst) {
    EXPECT_EQ(picker.cxGridChosen->rowCount(), 0);  // 李四's row is not listed
    pick(shop.goodsMemory);
    pick(shop.goodsMouse);
    picker.cxGridChosen->setCurrentRow(0);
    picker.btnModiClick();
    EXPECT_EQ(picker.modified, QStringList{picker.cxGridChosen->currentText("id")});

    messages->no();
    picker.btnDelClick();
    EXPECT_EQ(picker.cxGridChosen->rowCount(), 2);
    messages->yes();
    picker.btnDelClick();
    EXPECT_EQ(picker.cxGridChosen->rowCount(), 1);
    EXPECT_EQ(messages->lastText(), "您确定要删除当前选中的商品吗！");

    // Cancel keeps the picker open, no clears the operator's rows and closes.
    messages->cancel();
    picker.close();
    EXPECT_TRUE(picker.isVisible());
    messages->no();
    picker.close();
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(messages->lastText(), "当前单据还未保存，是否保存？");
    EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='admin'"), 0);
    EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='李四'"), 1);
    EXPECT_EQ(rowCount("jxc_jhsp"), 0);

    // Yes confirms.
    picker.show();
    pick(shop.goodsMouse);
    messages->yes();
    picker.close();
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(rowCount("jxc_jhsp", "g_sn=?", {shop.goodsMouse}), 1);
}

// Only an opening starts the choice anew: the focus coming back from another window reads the lists
// again and keeps the chosen goods.
TEST_F(GoodsPickerBase, TheChosenGoodsStayWhenTheFocusComesBack) {
    auto settle = [] {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    };
    picker.activateWindow();
    settle();
    picker.chkCk->setChecked(true);
    pick(shop.goodsMemory);
    pick(shop.goodsMemory);
    ASSERT_EQ(picker.cxGridChosen->rowCount(), 2);
    ASSERT_EQ(codes(picker.cxGridGoods), QStringList{shop.goodsMemory});
    test::putStockRow(shop.goodsMouse, shop.mainWarehouse, 4, 30);
    {
        QDialog other;  // not modal over the picker
        other.show();
        other.activateWindow();
        settle();
        other.close();
        picker.activateWindow();
        settle();
    }
    EXPECT_EQ(rowCount("jxc_tempspxf", "a_name='admin'"), 2);
    EXPECT_EQ(picker.cxGridChosen->rowCount(), 2);
    EXPECT_TRUE(picker.chkCk->isChecked());
    EXPECT_EQ(codes(picker.cxGridGoods), (QStringList{shop.goodsMouse, shop.goodsMemory}));

    // A new opening starts with none chosen.
    messages->no();
    picker.close();
    picker.show();
    settle();
    EXPECT_EQ(picker.cxGridChosen->rowCount(), 0);
}

namespace {

class TestChoice : public ChoiceDialog {
public:
    TestChoice() : ChoiceDialog(QStringLiteral("保存提示")) {
        QGroupBox* g = addGroup(QStringLiteral("设置单据状态"), Qt::Horizontal);
        a = addChoice(g, QStringLiteral("已审核状态"));
        b = addChoice(g, QStringLiteral("未审核状态"));
    }
    QRadioButton* a;
    QRadioButton* b;
    QString answer = QStringLiteral("none");

protected:
    void confirm() override {
        answer = QString::number(choice());
        accept();
    }
    void cancel() override { answer = QStringLiteral("cancelled"); }
};

}  // namespace

TEST_F(GoodsPickerBase, ChoiceDialogAnswersOrCancelsAndKeepsTheOption) {
    TestChoice d;
    EXPECT_EQ(d.choice(), 0);
    d.show();
    EXPECT_LT(d.btnOK->x(), d.btnCancel->x()) << "the confirming button comes first, as in every window";
    d.b->setChecked(true);
    d.btnOKClick();
    EXPECT_EQ(d.answer, "1");
    EXPECT_FALSE(d.isVisible());
    // Esc and closing the window are a cancel; the option stays for next time.
    for (int way = 0; way < 2; ++way) {
        d.answer.clear();
        d.show();
        if (way == 0) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&d, &esc);
        } else {
            d.close();
        }
        EXPECT_EQ(d.answer, "cancelled") << way;
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.choice(), 1);
    }
}

namespace {

// A shop big enough to page: 1,234 goods over two classes, every fifth stocked in the main
// warehouse, every hundredth disabled, purchase frequencies that tie often.
class GoodsPickerPaging : public GoodsPickerBase {
protected:
    void SetUp() override {
        GoodsPickerBase::SetUp();
        picker.close();
        Transaction tx;
        QSqlQuery g(Db::database());
        g.prepare(
            "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jj,g_sj,g_kc,g_jy,gc_cid,gc_sn,ghs_sn,g_cgpl,g_xspl) "
            "values (?,?,?,'个',10,12,?,?,?,?,'100002',?,?)");
        QSqlQuery k(Db::database());
        k.prepare("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values (?,'100001',?,10,0)");
        for (int i = 0; i < kMore; ++i) {
            const QString sn = QString::number(30000000 + (i * 7919) % kMore);  // made out of code order
            g.addBindValue(sn);
            g.addBindValue(QString("分页商品%1").arg(i));
            g.addBindValue(QString("FYSP%1").arg(i));
            g.addBindValue(i % 5 == 0 ? 3 : 0);
            g.addBindValue(i % 100 == 99 ? 1 : 0);
            g.addBindValue(i % 2 == 0 ? 2 : 3);
            g.addBindValue(i % 2 == 0 ? "1000" : "1001");
            g.addBindValue(i % 7);
            g.addBindValue(i % 3);
            ASSERT_TRUE(g.exec());
            if (i % 5 == 0) {
                k.addBindValue(sn);
                k.addBindValue(i % 11);
                ASSERT_TRUE(k.exec());
            }
        }
        tx.commit();
        picker.show();
        ASSERT_TRUE(test::searchesAnswered());
    }
    // The codes of the active goods the filter leaves, in the list's order, read on their own.
    static QStringList expected(const QString& where, const QString& order) {
        const Rows r = openSelect("select a.g_sn from jxc_goods a where a.g_jy=0 and a.g_sn<>'00000000' " + where +
                                  " order by " + order);
        QStringList out;
        for (int i = 0; i < r.count(); ++i) out << r.text(i, 0);
        return out;
    }
    static QStringList shown(Grid* g, int from, int count) {
        QStringList out;
        for (int r = from; r < from + count && r < g->rowCount(); ++r) out << g->text(r, "g_sn");
        return out;
    }
    static int read(Grid* g) { return g->model()->windowRowsRead(); }
    static constexpr int kMore = 1234;
};

}  // namespace

TEST_F(GoodsPickerPaging, ShowsTheRightRowsFooterAndSelectionReadingOnlyThePagesShown) {
    QCoreApplication::processEvents();  // painted
    Grid* g = picker.cxGridGoods;
    const QStringList all = expected("", "a.g_cgpl desc,a.g_sn,a.id");
    ASSERT_GT(all.size(), 1000);
    // Every goods counted, the first screen read alone.
    ASSERT_TRUE(g->model()->isWindowed());
    EXPECT_EQ(g->rowCount(), all.size());
    EXPECT_EQ(g->footerText("g_sn"), QString("记录数：%1").arg(all.size()));
    EXPECT_LE(read(g), 100);
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_EQ(shown(g, 0, 5), all.mid(0, 5));
    // A row far down reads its own page; the order holds across pages, ties by code.
    EXPECT_EQ(shown(g, 995, 10), all.mid(995, 10));
    EXPECT_EQ(g->text(all.size() - 1, "g_sn"), all.last());
    EXPECT_LE(read(g), 400);
    // The row the user sees highlighted is the one taken.
    g->setCurrentRow(777);
    picker.btnSeleClick();
    EXPECT_EQ(test::value("select g_sn from jxc_tempspxf where a_name='admin'"), all.at(777));

    // A search is counted and read where the goods are kept, a page at a time.
    const QStringList found =
        expected("and (a.g_sn like '%12%' or a.g_name like '%12%' or a.g_jm like '%12%')", "a.g_cgpl desc,a.g_sn,a.id");
    search("12");
    EXPECT_EQ(g->rowCount(), found.size());
    EXPECT_EQ(g->footerText("g_sn"), QString("记录数：%1").arg(found.size()));
    EXPECT_EQ(shown(g, 0, found.size()), found);
    search("fysp12");  // either case
    EXPECT_EQ(g->rowCount(), expected("and a.g_jm like 'FYSP12%'", "a.g_sn").size());

    // By code, in the warehouse, its stock.
    search("");
    picker.actByFrequency->setChecked(false);
    picker.chkCk->setChecked(true);
    ASSERT_TRUE(test::searchesAnswered());
    const QStringList stocked =
        expected("and exists (select 1 from jxc_kcsp k where k.g_sn=a.g_sn and k.ck_sn='100001')", "a.g_sn,a.id");
    EXPECT_EQ(g->rowCount(), stocked.size());
    EXPECT_EQ(shown(g, 0, 3), stocked.mid(0, 3));
    EXPECT_EQ(g->text(150, "kc_sl"),
              test::value("select kc_sl from jxc_kcsp where g_sn=? and ck_sn='100001'", {stocked.at(150)}));
    EXPECT_LE(read(g), 300);

    // The class page lists its class, a row of a goods found where it stands in the order.
    picker.chkCk->setChecked(false);
    picker.actByFrequency->setChecked(true);
    ASSERT_TRUE(picker.chooseClass("1001"));
    ASSERT_TRUE(test::searchesAnswered());
    const QStringList inClass = expected("and a.gc_sn='1001'", "a.g_cgpl desc,a.g_sn,a.id");
    EXPECT_EQ(picker.cxGridClass->rowCount(), inClass.size());
    ASSERT_TRUE(picker.showGoods(inClass.at(432)));
    EXPECT_EQ(picker.cxGridClass->currentRow(), 432);
    EXPECT_LE(read(picker.cxGridClass), 200);
}

// A goods made in the picker (添加新商品, the quick new-goods dialog) is shown and current, the
// search emptied where it would hide it, so that what F8 takes is the goods the user sees.
TEST_F(GoodsPickerBase, AGoodsMadeInThePickerIsShownAndCurrent) {
    int made = 0;
    open::install::newGoods([&](const std::function<void(const QString&, const QString&)>& then) {
        const QString sn = QString::number(20000001 + made);
        execSQL(
            "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jy,gc_cid,gc_sn,g_cgpl,g_xspl) "
            "values (?,?,'XJYP','个',0,3,'1001',0,0)",
            {sn, QString("希捷硬盘%1").arg(++made)});
        then(sn, "0");
        return true;
    });
    struct Uninstall {
        ~Uninstall() { open::install::newGoods({}); }
    } uninstall;
    // Typed so that only the memory shows: the new goods does not match, the search goes.
    search("jsd");
    ASSERT_EQ(codes(picker.cxGridGoods), QStringList{shop.goodsMemory});
    picker.btnNewClick();
    EXPECT_EQ(picker.newGoodsTaken, QStringList{"20000001"});
    EXPECT_EQ(picker.tkey->text(), "");
    EXPECT_EQ(picker.cxGridGoods->currentText("g_sn"), "20000001");
    picker.btnSeleClick();
    EXPECT_EQ(test::value("select g_sn from jxc_tempspxf where a_name='admin' order by id desc limit 1"), "20000001");

    // A search that shows it stays; on the class page its class is chosen.
    search("希捷");
    picker.cxPage->setCurrentIndex(1);
    picker.btnNewClick();
    EXPECT_EQ(picker.tkey->text(), "希捷");
    EXPECT_EQ(picker.cxPage->currentIndex(), 1);
    EXPECT_EQ(picker.cxGridClass->currentText("g_sn"), "20000002");
    EXPECT_EQ(picker.cxGridClass->rowCount(), 2);

    // The warehouse filter that would hide it (no stock row) goes off.
    picker.cxPage->setCurrentIndex(0);
    search("");
    picker.chkCk->setChecked(true);
    picker.btnNewClick();
    EXPECT_FALSE(picker.chkCk->isChecked());
    EXPECT_EQ(picker.cxGridGoods->currentText("g_sn"), "20000003");
}

// 添加新商品 left without a goods made (its dialog cancelled): the lists are read again, and the goods the
// user highlighted before stays highlighted, so that F8 takes what it took before.
TEST_F(GoodsPickerBase, AGoodsDialogCancelledLeavesTheHighlightedGoods) {
    open::install::newGoods([](const std::function<void(const QString&, const QString&)>&) { return true; });
    struct Uninstall {
        ~Uninstall() { open::install::newGoods({}); }
    } uninstall;
    for (const int page : {0, 1}) {
        SCOPED_TRACE(page);
        picker.cxPage->setCurrentIndex(page);
        ASSERT_TRUE(test::searchesAnswered());
        Grid* list = picker.currentList();
        ASSERT_GE(list->rowCount(), 2);
        list->setCurrentRow(1);
        const QString highlighted = list->text(1, "g_sn");
        picker.btnNewClick();
        EXPECT_TRUE(picker.newGoodsTaken.isEmpty());
        ASSERT_EQ(list->highlightedRow(), 1);
        EXPECT_EQ(list->text(1, "g_sn"), highlighted);
    }
}

// Each opening starts with an empty search, and no list keeps the search of the last one.
TEST_F(GoodsPickerBase, EachOpeningStartsWithAnEmptySearch) {
    search("jsd");
    ASSERT_EQ(picker.cxGridGoods->rowCount(), 1);
    picker.cxPage->setCurrentIndex(1);
    ASSERT_EQ(codes(picker.cxGridClass), QStringList{shop.goodsMemory});
    picker.close();
    picker.show();
    EXPECT_EQ(picker.tkey->text(), "");
    EXPECT_EQ(picker.cxPage->currentIndex(), 0);
    EXPECT_EQ(codes(picker.cxGridGoods).size(), 3);
    picker.cxPage->setCurrentIndex(1);
    EXPECT_EQ(codes(picker.cxGridClass), (QStringList{shop.goodsMouse, shop.goodsMemory}));
}

// A key typed into the search box returns at once: the search is read on a connection and thread of
// its own while the list keeps its rows, a newer key stops the search before it (which never shows),
// and the list then shows the last answer in one reset, its count and first page read together.
TEST_F(GoodsPickerPaging, ANewerKeyStopsTheSearchBeforeItAndOnlyTheLastAnswerShows) {
    picker.show();
    Grid* g = picker.cxGridGoods;
    const QString order = "a.g_cgpl desc,a.g_sn,a.id";
    const QStringList all = expected("", order);
    ASSERT_EQ(g->rowCount(), all.size());
    g->setCurrentRow(3);
    int resets = 0;
    QObject::connect(g->model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    const int ranAside = Db::statementsRunAside();
    Db::holdStatementsAside(true);
    struct Release {
        ~Release() { Db::holdStatementsAside(false); }
    } release;
    QTest::keyClick(picker.tkey, Qt::Key_1);
    QTest::keyClick(picker.tkey, Qt::Key_2);
    QCoreApplication::processEvents();
    // Neither search answered yet: the list is as it was, the row the user stands on too.
    EXPECT_TRUE(g->model()->searching());
    EXPECT_EQ(g->rowCount(), all.size());
    EXPECT_EQ(g->footerText("g_sn"), QString("记录数：%1").arg(all.size()));
    EXPECT_EQ(g->highlightedRow(), 3);
    EXPECT_EQ(resets, 0);

    Db::holdStatementsAside(false);
    ASSERT_TRUE(test::searchesAnswered());
    EXPECT_FALSE(g->model()->searching());
    EXPECT_EQ(resets, 1) << "only the last search's answer is shown";
    // The first search was stopped before its first statement: the count and first page of "12" ran.
    EXPECT_EQ(Db::statementsRunAside() - ranAside, 2);
    const QStringList found = expected("and (a.g_sn like '%12%' or a.g_name like '%12%' or a.g_jm like '%12%')", order);
    ASSERT_GT(found.size(), 100);
    EXPECT_EQ(g->rowCount(), found.size());
    EXPECT_EQ(g->footerText("g_sn"), QString("记录数：%1").arg(found.size()));
    EXPECT_EQ(g->currentRow(), 0);
    // The first page came with the answer: showing it reads nothing more.
    EXPECT_EQ(read(g), 100);
    g->view()->viewport()->repaint();
    EXPECT_EQ(shown(g, 0, 100), found.mid(0, 100));
    EXPECT_EQ(read(g), 100);
    EXPECT_EQ(shown(g, 0, found.size()), found);
}

// The opening, a page and a class are read aside too: until the answer the list shows nothing of
// the last opening, and a pick or a goods chosen by its code before the answer takes from the list
// being read, not from the one shown; no late answer moves the row afterwards.
TEST_F(GoodsPickerPaging, APickBeforeTheListIsReadTakesFromTheListBeingRead) {
    picker.close();
    Grid* g = picker.cxGridGoods;
    Db::holdStatementsAside(true);
    struct Release {
        ~Release() { Db::holdStatementsAside(false); }
    } release;
    picker.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(g->model()->searching());
    EXPECT_EQ(g->rowCount(), 0);
    picker.btnSeleClick();
    const QStringList all = expected("", "a.g_cgpl desc,a.g_sn,a.id");
    EXPECT_EQ(test::value("select g_sn from jxc_tempspxf where a_name='admin'"), all.first());
    EXPECT_FALSE(g->model()->searching());
    EXPECT_EQ(g->rowCount(), all.size());

    // The class page set and still being read: a goods by its code shows in its class, current.
    picker.cxPage->setCurrentIndex(1);
    ASSERT_TRUE(picker.cxGridClass->model()->searching());
    const QString wanted = all[700];
    ASSERT_TRUE(picker.showGoods(wanted));
    EXPECT_EQ(picker.currentList(), picker.cxGridClass);
    EXPECT_EQ(picker.cxGridClass->currentText("g_sn"), wanted);
    Db::holdStatementsAside(false);
    ASSERT_TRUE(test::searchesAnswered());
    EXPECT_EQ(picker.cxGridClass->currentText("g_sn"), wanted);
    EXPECT_TRUE(messages->messages().isEmpty());
}

// The picker's search finds what the same goods filtered in memory leave (folded alike: case,
// full-width and accented letters, a typed % or _ only itself), whatever the length of the text.
TEST_F(GoodsPickerPaging, FindsWhatTheSameGoodsFilteredInMemoryLeave) {
    execSQL(
        "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jy,gc_cid,gc_sn,g_cgpl,g_xspl) values "
        "('40000001','Café Crème 50%','KFNY','个',0,2,'1000',0,0),"
        "('40000002','ＡＢＣ键盘_１２','ABCJP','个',0,2,'1000',0,0)");
    picker.show();
    Grid* g = picker.cxGridGoods;
    Grid memory;
    memory.setFilterFields({"g_sn", "g_name", "g_jm"});
    memory.setColumns({cols::text("g_sn", "商品编号")});
    memory.setRows(openSelect("select g_sn,g_name,g_jm from jxc_goods where g_jy=0 and g_sn<>'00000000'"));
    const auto codesOf = [](Grid* grid) {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r) out << grid->text(r, "g_sn");
        out.sort();
        return out;
    };
    for (const char* text : {"1", "12", "123", "fysp12", "FYSP1", "分页", "商品12", "ＦＹＳＰ１２", "cafe", "CRÈME",
                             "é", "50%", "%", "_", "_１", "abc键", "键盘_12", "无此商品"}) {
        const QString typed = QString::fromUtf8(text);
        SCOPED_TRACE(text);
        picker.tkey->setText(typed);
        ASSERT_TRUE(test::searchesAnswered());
        memory.setQuickFilter(typed);
        EXPECT_EQ(codesOf(g), codesOf(&memory));
        EXPECT_EQ(g->footerText("g_sn"), QString("记录数：%1").arg(memory.rowCount()));
    }
}

// While a search is out, 加入所选商品 takes the goods the list shows highlighted; a page switch, a
// filter ticked, closing the picker or its end stop the search, and nothing of it shows afterwards.
TEST_F(GoodsPickerPaging, WhatTheUserDoesWhileASearchIsOutActsOnTheListShown) {
    picker.show();
    Grid* g = picker.cxGridGoods;
    Db::holdStatementsAside(true);
    struct Release {
        ~Release() { Db::holdStatementsAside(false); }
    } release;
    g->setCurrentRow(7);
    const QString highlighted = g->text(7, "g_sn");
    picker.tkey->setText("123");
    ASSERT_TRUE(g->model()->searching());
    picker.btnSeleClick();
    EXPECT_EQ(test::value("select g_sn from jxc_tempspxf where a_name='admin'"), highlighted);

    // The warehouse filter lists again with the search typed, read aside in its turn: the search out
    // is stopped and only the filter's answer shows.
    int resets = 0;
    QObject::connect(g->model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    const int ranAside = Db::statementsRunAside();
    picker.chkCk->setChecked(true);
    EXPECT_TRUE(g->model()->searching());
    EXPECT_EQ(resets, 0);
    Db::holdStatementsAside(false);
    ASSERT_TRUE(test::searchesAnswered());
    EXPECT_EQ(Db::statementsRunAside() - ranAside, 2);
    const QStringList stocked = expected(
        "and exists (select 1 from jxc_kcsp k where k.g_sn=a.g_sn and k.ck_sn='100001') and "
        "(a.g_sn like '%123%' or a.g_name like '%123%' or a.g_jm like '%123%')",
        "a.g_cgpl desc,a.g_sn,a.id");
    EXPECT_EQ(shown(g, 0, 1000), stocked);
    EXPECT_EQ(resets, 1);
    // Another page lists with the search typed; coming back lists this page again, which stops the
    // other page's reading.
    Db::holdStatementsAside(true);
    picker.tkey->setText("12");
    picker.cxPage->setCurrentIndex(1);
    EXPECT_TRUE(picker.cxGridClass->model()->searching());
    picker.cxPage->setCurrentIndex(0);
    EXPECT_TRUE(g->model()->searching());
    Db::holdStatementsAside(false);
    ASSERT_TRUE(test::searchesAnswered());
    EXPECT_EQ(g->model()->quickFilter(), "12");

    // Closed while a search is out, then opened.
    execSQL("delete from jxc_tempspxf where a_name='admin'");
    picker.loadChosen();
    Db::holdStatementsAside(true);
    picker.tkey->setText("1");
    picker.close();
    ASSERT_FALSE(picker.isVisible());
    Db::holdStatementsAside(false);
    ASSERT_TRUE(test::searchesAnswered());
    picker.show();
    EXPECT_EQ(picker.tkey->text(), "");
    ASSERT_TRUE(test::searchesAnswered());
    EXPECT_EQ(g->rowCount(), expected("", "a.g_sn,a.id").size());

    // A picker that ends while its search is out leaves nothing behind.
    Db::holdStatementsAside(true);
    auto* gone = new TestPicker;
    gone->show();
    gone->tkey->setText("12");
    ASSERT_TRUE(gone->cxGridGoods->model()->searching());
    delete gone;
    Db::holdStatementsAside(false);
    EXPECT_TRUE(test::searchesAnswered());
    EXPECT_EQ(Db::readsAsidePending(), 0);
}

// What the picker runs reads its goods from an index: a page's keys and a count from the narrow
// indexes that hold every column their order, filters and search name, the rows whole by their
// ids; never the goods table from end to end, whatever order jxc_goods' indexes were made in.
TEST_F(GoodsPickerPaging, ReadsItsGoodsThroughIndexesWhateverOrderTheyWereMadeIn) {
    picker.close();
    const QStringList statements = test::statementsRunBy([&] {
                                       for (bool stocked : {false, true})
                                           for (bool byFrequency : {true, false}) {
                                               picker.show();
                                               picker.chkCk->setChecked(stocked);
                                               picker.actByFrequency->setChecked(byFrequency);
                                               picker.cxGridGoods->text(0, "g_sn");
                                               picker.cxGridGoods->text(1100, "g_sn");
                                               picker.tkey->setText("12");
                                               picker.cxGridGoods->text(0, "g_sn");
                                               picker.showGoods(picker.cxGridGoods->text(0, "g_sn"));
                                               picker.close();
                                           }
                                   }).filter(QRegularExpression("jxc_goods a"));
    ASSERT_GE(statements.size(), 12);
    // Two indexes that serve a step alike (a count scans any that covers it) read alike, whether
    // the plan names the id as the index's column or as the rowid.
    static const QRegularExpression index("INDEX \\S+"), rowid("\\browid=");
    const auto searchOf = [](const QStringList& plan) {
        return QStringList(plan).replaceInStrings(index, "INDEX").replaceInStrings(rowid, "id=").join("; ");
    };
    QHash<QString, QString> asMade;
    for (const QString& sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        const QStringList plan = test::queryPlan(sql);
        asMade.insert(sql, searchOf(plan));
        for (const QString& step : plan) {
            EXPECT_FALSE(step == "SCAN a" || step.startsWith("SCAN a USING INDEX ") || step.startsWith("SCAN k"))
                << step.toStdString();
        }
    }
    for (const QStringList& order : test::otherIndexOrders("jxc_goods")) {
        SCOPED_TRACE(order.join(", ").toStdString());
        ASSERT_NO_FATAL_FAILURE(test::remakeIndexes("jxc_goods", order));
        for (const QString& sql : statements)
            EXPECT_EQ(searchOf(test::queryPlan(sql)), asMade.value(sql)) << sql.toStdString();
    }
}

namespace {

// 供货商 100001 supplied a third of the goods, 100002 a few; customer 100001 bought a third,
// another customer a few (of the paging shop's `goodsMade` goods).
void addPartnerDocuments(int goodsMade) {
    const int kMore = goodsMade;
    Transaction tx;
    const Rows goods = openSelect("select g_sn from jxc_goods where g_sn like '3%' order by id");
    ASSERT_EQ(goods.count(), kMore);
    for (int d = 0; d < 90; ++d) {
        const QString supplier = d % 9 == 8 ? "100002" : "100001";
        const QString customer = d % 9 == 8 ? "100002" : "100001";
        const QString receipt = QString("CJ2605%1").arg(10001 + d, 8, 10, QLatin1Char('0'));
        const QString sale = QString("XS2605%1").arg(10001 + d, 8, 10, QLatin1Char('0'));
        execSQL(
            "insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,a_name,j_qk) "
            "values (?,?,'100001','2026-05-01',0,0,'admin',0)",
            {receipt, supplier});
        execSQL(
            "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,a_name,ls_qk) "
            "values (?,?,'100001','2026-05-01',0,0,'admin',0)",
            {sale, customer});
        for (int l = 0; l < 5; ++l) {
            const QString sn = goods.text((d * 5 + l) * 7 % kMore, 0);
            execSQL("insert into jxc_jhsp (j_sn,jh_dj,jh_sl,jh_zje,g_sn,a_name) values (?,10,1,10,?,'admin')",
                    {receipt, sn});
            execSQL("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,a_name) values (?,?,12,1,12,'admin')",
                    {sale, goods.text((d * 5 + l) * 11 % kMore, 0)});
        }
    }
    // A draft's lines under a number no receipt or sale has: never any partner's.
    execSQL("insert into jxc_jhsp (j_sn,jh_dj,jh_sl,jh_zje,g_sn,a_name) values ('CJ2605999999',1,1,1,?,'admin')",
            {goods.text(1, 0)});
    tx.commit();
}

QStringList codesOf(const QString& sql) {
    const Rows r = openSelect(sql);
    QStringList out;
    for (int i = 0; i < r.count(); ++i) out << r.text(i, 0);
    return out;
}

QStringList codesOf(const Rows& r) {
    QStringList out;
    for (int i = 0; i < r.count(); ++i) out << r.text(i, "g_sn");
    return out;
}

}  // namespace

// The partner-limited lists (a purchase return's supplier, a customer return's customer, the
// purchase picker's supplier filter) list what their floor lists, and each count, page and place
// reads no more than a few times what the floor reads for the whole list (plus a page read whole):
// the partner's goods never choose an index that seeks them once per page key or per goods of a
// class. Their plans stay whatever order the indexes of the tables they read were made in.
TEST_F(GoodsPickerPaging, PartnerLimitedListsReadAboutWhatTheirFloorReads) {
    picker.close();
    ASSERT_NO_FATAL_FAILURE(addPartnerDocuments(kMore));
    const auto supplierFilter = [](const QString& classSn, bool warehouse, bool byFrequency, bool bought,
                                   bool ownGoods) {
        PickerGoodsFilter f;
        f.classSn = classSn;
        f.onlyWarehouse = warehouse;
        f.warehouseSn = "100001";
        f.byFrequency = byFrequency;
        if (bought) f.boughtFromSupplierSn = "100001";
        f.onlyPartner = ownGoods;
        f.partnerSn = "100002";
        return pickerGoodsWindow(f);
    };
    const QString bought =
        "a.g_sn in (select b.g_sn from jxc_jhsp b,jxc_jhd c where b.j_sn=c.j_sn and "
        "c.ghs_sn='100001')";
    const QString sold = "a.g_sn in (select c.g_sn from jxc_lsxssp c,jxc_lsxsd d where c.gl_djh=d.gl_djh%1)";
    const QString active = "select a.g_sn from jxc_goods a where a.g_jy=0 and a.g_sn<>'00000000' and ";
    // The purchase pickers' goods seek their own stock rows; the customer return's are joined to them.
    const QString withStock =
        "select a.g_sn from jxc_goods a where exists (select 1 from jxc_kcsp k where k.g_sn=a.g_sn and "
        "k.ck_sn='100001') and a.g_sn<>'00000000' and ";
    const QString stocked =
        "select a.g_sn from jxc_goods a,jxc_kcsp k where a.g_sn=k.g_sn and k.ck_sn='100001' and a.g_sn<>'00000000' "
        "and ";
    const std::vector<std::pair<const char*, std::pair<std::function<WindowedRows()>, QString>>> lists{
        {"采购退货 商品清单",
         {[&] { return supplierFilter("", false, true, true, false); },
          active + "+" + bought + " order by a.g_cgpl desc,a.g_sn,a.id"}},
        {"采购退货 商品清单 by code, in the warehouse",
         {[&] { return supplierFilter("", true, false, true, false); },
          withStock + "a.g_jy=0 and +" + bought + " order by a.g_sn,a.id"}},
        {"采购退货 商品列表",
         {[&] { return supplierFilter("1001", false, true, true, false); },
          active + "a.gc_sn='1001' and +" + bought + " order by a.g_cgpl desc,a.g_sn,a.id"}},
        {"采购退货 商品列表 in the warehouse",
         {[&] { return supplierFilter("1000", true, true, true, false); },
          withStock + "a.g_jy=0 and a.gc_sn='1000' and +" + bought + " order by a.g_cgpl desc,a.g_sn,a.id"}},
        {"采购退货 商品列表, the supplier's own goods too",
         {[&] { return supplierFilter("1001", false, true, true, true); },
          active + "a.gc_sn='1001' and a.ghs_sn='100002' and +" + bought + " order by a.g_cgpl desc,a.g_sn,a.id"}},
        {"采购进货 商品清单, the supplier's own goods by code",
         {[&] { return supplierFilter("", false, false, false, true); },
          active + "a.ghs_sn='100002' order by a.g_sn,a.id"}},
        {"采购进货 商品列表, the supplier's own goods",
         {[&] { return supplierFilter("1000", false, true, false, true); },
          active + "a.gc_sn='1000' and a.ghs_sn='100002' order by a.g_cgpl desc,a.g_sn,a.id"}},
        {"顾客退货 商品清单, the customer's",
         {[] { return returnquery::soldGoodsWindow(0, "", "100001", true, "100001"); },
          stocked + "+" + sold.arg(" and d.kh_sn='100001'") + " order by a.id"}},
        {"顾客退货 商品列表, the customer's",
         {[] { return returnquery::soldGoodsWindow(1, "1001", "100001", true, "100001"); },
          stocked + "a.g_jy=0 and a.gc_sn='1001' and +" + sold.arg(" and d.kh_sn='100001'") +
              " order by a.g_xspl desc,a.id"}},
        {"顾客退货 商品列表, any customer's",
         {[] { return returnquery::soldGoodsWindow(1, "1000", "100001", false, ""); },
          stocked + "a.g_jy=0 and a.gc_sn='1000' and +" + sold.arg("") + " order by a.g_xspl desc,a.id"}},
    };
    // What reading a page of rows whole takes, beside the keys.
    const qint64 wholePage = test::stepsOf(
        "select a.*,k.kc_sl from jxc_goods a,jxc_kcsp k where a.g_sn=k.g_sn and "
        "a.id in (select id from jxc_goods order by id limit 100)");
    // A count, the first page, a page at the end, a goods' place, each with and without a search;
    // then a page and a place of a list not counted, which its conditions read.
    const auto readAll = [](const WindowedRows& list, const WindowedRows& uncounted, const QString& last) {
        for (const QString& search : {QString(), QString("1")}) {
            int n = 0;
            const WindowedRows w = countedRows(list, search, &n);
            w.rows(search, 0, 100);
            w.rows(search, std::max(0, n - 50), 100);
            w.position(search, last);
        }
        uncounted.rows(QString(), 0, 100);
        uncounted.position(QString(), last);
    };
    // Two indexes that serve a step alike read alike: the class's index seeks a class's row ids as the
    // one that leads with the class and the id does.
    static const QRegularExpression index("INDEX \\S+");
    const auto searchOf = [](const QStringList& plan) {
        return QStringList(plan).replaceInStrings(index, "INDEX").replaceInStrings("rowid=?", "id=?").join("; ");
    };
    QHash<QString, QString> asMade;
    for (const auto& [name, list] : lists) {
        SCOPED_TRACE(name);
        const WindowedRows w = list.first();
        const QStringList floor = codesOf(list.second);
        ASSERT_GE(floor.size(), 20);
        // The rows the floor lists, in its order, and where they stand.
        EXPECT_EQ(w.count(""), floor.size());
        EXPECT_EQ(codesOf(w.rows("", 0, 100)), floor.mid(0, 100));
        EXPECT_EQ(codesOf(w.rows("", floor.size() - 7, 100)), floor.mid(floor.size() - 7));
        EXPECT_EQ(w.position("", floor.at(floor.size() / 2)), floor.size() / 2);
        const qint64 floorSteps = test::stepsOf(list.second);
        for (const QString& sql : test::statementsWithValuesRunBy([&] { readAll(w, list.first(), floor.last()); })) {
            SCOPED_TRACE(sql.toStdString());
            EXPECT_LE(test::stepsOf(sql), 3 * floorSteps + wholePage) << "floor " << floorSteps;
        }
        for (const QString& sql : test::statementsRunBy([&] { readAll(w, list.first(), floor.last()); })) {
            const QStringList plan = test::queryPlan(sql);
            for (const QString& step : plan)
                EXPECT_FALSE(step == "SCAN a" || step.startsWith("SCAN a USING INDEX ") || step.startsWith("SCAN k"))
                    << step.toStdString() << "\n"
                    << sql.toStdString();
            asMade.insert(sql, searchOf(plan));
        }
    }
    for (const char* table : {"jxc_goods", "jxc_kcsp", "jxc_jhsp", "jxc_jhd", "jxc_lsxssp", "jxc_lsxsd"}) {
        for (const QStringList& order : test::otherIndexOrders(table)) {
            SCOPED_TRACE(order.join(", ").toStdString());
            ASSERT_NO_FATAL_FAILURE(test::remakeIndexes(table, order));
            for (auto it = asMade.cbegin(); it != asMade.cend(); ++it)
                EXPECT_EQ(searchOf(test::queryPlan(it.key())), it.value()) << it.key().toStdString();
        }
    }
}

// The partner-limited lists of every class (a purchase return's supplier, a customer return's
// customer) read the partner's documents once a search, in the count: the pages and places after it
// read their rows by the keys it kept, the same rows in the same places as a list read page by page
// through its conditions. A page of another search is read through them; a count again sees what
// the partner bought or supplied since.
TEST_F(GoodsPickerPaging, PartnerListsOfEveryClassReadThePartnersDocumentsOnceASearch) {
    picker.close();
    ASSERT_NO_FATAL_FAILURE(addPartnerDocuments(kMore));
    const auto supplierList = [](bool warehouse, bool byFrequency) {
        PickerGoodsFilter f;
        f.onlyWarehouse = warehouse;
        f.warehouseSn = "100001";
        f.byFrequency = byFrequency;
        f.boughtFromSupplierSn = "100001";
        return pickerGoodsWindow(f);
    };
    int made = 0;
    const auto received = [&made](const QString& goods) {
        const QString number = QString("CJ2605%1").arg(20001 + made++, 8, 10, QLatin1Char('0'));
        execSQL(
            "insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,a_name,j_qk) "
            "values (?,'100001','100001','2026-05-02',0,0,'admin',0)",
            {number});
        execSQL("insert into jxc_jhsp (j_sn,jh_dj,jh_sl,jh_zje,g_sn,a_name) values (?,10,1,10,?,'admin')",
                {number, goods});
    };
    const auto sold = [&made](const QString& goods) {
        const QString number = QString("XS2605%1").arg(20001 + made++, 8, 10, QLatin1Char('0'));
        execSQL(
            "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,a_name,ls_qk) "
            "values (?,'100001','100001','2026-05-02',0,0,'admin',0)",
            {number});
        execSQL("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,a_name) values (?,?,12,1,12,'admin')",
                {number, goods});
    };
    struct Case {
        const char* name;
        std::function<WindowedRows()> make;
        const char* documents;                    // the table of the partner's lines
        std::function<void(const QString&)> add;  // a document of the partner with this goods
    };
    const std::vector<Case> cases{
        {"采购退货 商品清单", [&] { return supplierList(false, true); }, "jxc_jhsp", received},
        {"采购退货 商品清单 by code, in the warehouse", [&] { return supplierList(true, false); }, "jxc_jhsp",
         received},
        {"顾客退货 商品清单, the customer's",
         [] { return returnquery::soldGoodsWindow(0, "", "100001", true, "100001"); }, "jxc_lsxssp", sold},
    };
    const auto readingDocuments = [](const QStringList& statements, const char* table) {
        return statements.filter(QString::fromLatin1(table)).size();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowedRows w = c.make();
        for (const QString& search : {QString(), QString("1")}) {
            SCOPED_TRACE(search.toStdString());
            // Every row, read page by page through the conditions (a list never counted).
            const QStringList all = codesOf(c.make().rows(search, 0, 100000));
            ASSERT_GE(all.size(), 20);
            int n = 0;
            WindowedRows counted;
            EXPECT_EQ(
                readingDocuments(test::statementsRunBy([&] { counted = countedRows(w, search, &n); }), c.documents), 1);
            EXPECT_EQ(n, all.size());
            EXPECT_EQ(w.count(search), n);
            // Other searches counted on a copy, as a search does on the reading thread while this one
            // is shown, change nothing this one reads.
            WindowedRows copy = counted;
            int other = 0;
            countedRows(copy, search + "2", &other);
            copy.count("3");
            QStringList first, last;
            int place = -1;
            const QStringList paged = test::statementsRunBy([&] {
                first = codesOf(counted.rows(search, 0, 100));
                last = codesOf(counted.rows(search, n - 7, 100));
                place = counted.position(search, all.at(n / 2));
            });
            EXPECT_EQ(readingDocuments(paged, c.documents), 0) << paged.join("\n").toStdString();
            EXPECT_EQ(first, all.mid(0, 100));
            EXPECT_EQ(last, all.mid(n - 7));
            EXPECT_EQ(place, n / 2);
            EXPECT_EQ(counted.position(search, "99999999"), -1);
        }
        // A page of a search the list did not count last.
        int n = 0;
        const WindowedRows counted = countedRows(w, "", &n);
        EXPECT_EQ(codesOf(counted.rows("12", 0, 100)), codesOf(c.make().rows("12", 0, 100)));
        // A goods in the warehouse the partner never had, then bought or supplied: counted again, it
        // is listed where the conditions put it.
        const QStringList before = codesOf(c.make().rows("", 0, 100000));
        const Rows stocked = openSelect(
            "select a.g_sn from jxc_goods a,jxc_kcsp k where a.g_sn=k.g_sn and k.ck_sn='100001' and a.g_jy=0 "
            "and a.g_sn like '3%' order by a.id");
        QString fresh;
        for (int i = 0; fresh.isEmpty() && i < stocked.count(); ++i)
            if (!before.contains(stocked.text(i, 0))) fresh = stocked.text(i, 0);
        ASSERT_FALSE(fresh.isEmpty());
        EXPECT_EQ(n, before.size());
        c.add(fresh);
        const WindowedRows again = countedRows(counted, "", &n);
        EXPECT_EQ(n, before.size() + 1);
        const int at = c.make().position("", fresh);
        ASSERT_GE(at, 0);
        EXPECT_EQ(again.position("", fresh), at);
        EXPECT_EQ(codesOf(again.rows("", at, 1)), QStringList{fresh});
        // The list counted before still reads the rows it counted, by their keys.
        EXPECT_EQ(codesOf(counted.rows("", 0, 100000)), before);
    }
}

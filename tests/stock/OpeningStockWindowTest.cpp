#include <QColor>
#include <QTableView>
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "engine/stock/OpeningStockQueries.h"
#include "masterdata/MasterDataWindows.h"
#include "stock/OpeningStockWindow.h"
#include "stock/StockWindows.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/Look.h"
#include "ui/WindowRegistry.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

using namespace jxc;

namespace {

class OpeningStockWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        registerMasterDataWindows();
        registerStockWindows();
        test::buildSampleShop();
    }
    void selectGoods(Grid* g, const QString& sn) {
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->text(r, "g_sn") == sn) g->setCurrentRow(r);
    }
    QString value(const QString& sql, const SqlParams& p = {}) { return getFieldValue(sql, p); }
};

TEST_F(OpeningStockWindowTest, OpeningMovesTheGoodsToTheStockGridAndACorrectionSetsItsFigures) {
    auto* w = test::openWindow<OpeningStockWindow>("TF_Qcjz");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->comCkxx->currentText(), "主仓库");
    EXPECT_EQ(w->cxGridGoods->rowCount(), 3);
    EXPECT_EQ(w->cxGridStock->rowCount(), 0);

    selectGoods(w->cxGridGoods, "10010001");
    w->btnAddClick();
    auto* d = WindowRegistry::windowAs<OpeningStockDialog>("TF_Qcjz_Add");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->gname->text(), "机箱");
    EXPECT_EQ(d->ckname->text(), "主仓库");
    EXPECT_DOUBLE_EQ(d->tcbj->value(), 80);  // the goods' purchase price
    d->tsl->setValue(5);
    d->tcbj->setValue(75);
    EXPECT_TRUE(d->btnOKClick());
    EXPECT_EQ(value("select kc_sl||'/'||kc_cbj from jxc_kcsp where g_sn='10010001' and ck_sn='100001'"), "5/75");
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn='10010001'"), "5");
    EXPECT_EQ(value("select ghs_name||' '||gl_sl from jxc_goodslist"), "期初建账 5");
    EXPECT_EQ(w->cxGridGoods->rowCount(), 2);
    ASSERT_EQ(w->cxGridStock->rowCount(), 1);
    test::saveScreenshot(w, "qcjz");
    test::saveScreenshot(d, "qcjz_add");

    // Another warehouse still lists it.
    w->comCkxx->setCurrentIndex(1);
    EXPECT_EQ(w->cxGridGoods->rowCount(), 3);
    EXPECT_EQ(w->cxGridStock->rowCount(), 0);
    w->comCkxx->setCurrentIndex(0);

    w->cxGridStock->setCurrentRow(0);
    w->btnModiClick();
    EXPECT_DOUBLE_EQ(d->tsl->value(), 5);
    d->tsl->setValue(7);
    EXPECT_TRUE(d->btnOKClick());
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn='10010001'"), "7");
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn='10010001'"), "7");

    // Once bought anywhere, the opening stays as it is, and the row turns green.
    const GridModel* m = w->cxGridStock->model();
    EXPECT_FALSE(m->data(m->index(0, 1), Qt::ForegroundRole).isValid());
    execSQL("insert into jxc_jhsp (j_sn,g_sn,jh_dj,jh_sl,jh_zje,a_name) values ('CJ1','10010001',80,1,80,'admin')");
    w->btnModiClick();
    EXPECT_EQ(messages->lastText(), "该商品发生过业务，不能修改建账信息！");
    w->comCkxx->setCurrentIndex(1);
    w->comCkxx->setCurrentIndex(0);
    ASSERT_EQ(w->cxGridStock->text(0, "g_sn"), "10010001");
    EXPECT_EQ(m->data(m->index(0, 1), Qt::ForegroundRole).value<QColor>(), look::goodColour());
    EXPECT_EQ(w->cxGridStock->view()->toolTip(), "文字为绿色的商品，表示已经发生过业务。");
    test::saveScreenshotsLightAndDark(w, "qcjz_bought");
}

// 增加到仓库 opens the dialog with the focus on 期初数量: what is typed at once is the quantity,
// its 0 replaced; 修改 does the same with the quantity kept.
TEST_F(OpeningStockWindowTest, TheQuantityTypedAtOnceIsTheOpeningQuantity) {
    auto* w = test::openWindow<OpeningStockWindow>("TF_Qcjz");
    ASSERT_NE(w, nullptr);
    struct Case {
        bool correction;
        const char* typed;
        const char* stock;
    };
    const Case cases[] = {{false, "12", "12"}, {true, "3", "3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.correction ? "修改" : "增加到仓库");
        if (c.correction) {
            w->cxGridStock->setCurrentRow(0);
            w->btnModiClick();
        } else {
            selectGoods(w->cxGridGoods, "10010001");
            w->btnAddClick();
        }
        auto* d = WindowRegistry::windowAs<OpeningStockDialog>("TF_Qcjz_Add");
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->isVisible());
        ASSERT_EQ(d->focusWidget(), d->tsl);
        QTest::keyClicks(d->focusWidget(), c.typed);
        EXPECT_TRUE(d->btnOKClick());
        EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn='10010001' and ck_sn='100001'"), c.stock);
    }
}

TEST_F(OpeningStockWindowTest, WithoutAWarehouseItSaysSoAndOpensTheWarehouseList) {
    execSQL("delete from jxc_ckxx");
    auto* w = test::openWindow<OpeningStockWindow>("TF_Qcjz");
    EXPECT_EQ(messages->lastText(), "没有仓库信息，需要先添加仓库信息！");
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(WindowRegistry::shownLog().contains("TF_Ckgl"));
}

}  // namespace

namespace {

// Several classes (one a sub-class by code), three warehouses, goods in none, one or two of them,
// inactive goods, bought goods and names a search must take literally.
class OpeningStockListsTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        registerMasterDataWindows();
        registerStockWindows();
        test::buildSampleShop();
        execSQL("insert into jxc_ckxx (ck_sn,ck_name) values ('100009','三号库')");
        execSQL(
            "insert into jxc_goodsclass (gc_sn,gc_name,gc_pid,gc_cid) values ('07','外设',1,70),"
            "('0701','鼠标',70,71),('08','耗材',1,80)");
        struct Goods {
            const char *sn, *name, *jm, *cls;
            int inactive;
        };
        const Goods goods[] = {
            {"30000001", "罗技鼠标 M100", "LJSB", "0701", 0}, {"30000002", "墨盒 50%装", "MH", "08", 0},
            {"30000003", "Canon_墨盒", "canon", "08", 0},     {"30000004", "停用的鼠标", "TYSB", "0701", 1},
            {"30000005", "键盘 K1", "JP", "07", 0},           {"30000006", "无类别商品", "WLB", "", 0},
            {"30000007", "罗技键盘", "LJJP", "07", 0},        {"30000008", "光驱 DVD", "GQ", "0701", 0},
            {"30000009", "硒鼓 ab", "XG", "08", 0},           {"30000010", "键鼠套装", "JSTZ", "07", 0},
        };
        for (const Goods& g : goods)
            execSQL(
                "insert into jxc_goods (g_sn,g_name,g_jm,gc_sn,g_jy,dw_name,gg_name,color_name,g_jj) "
                "values (?,?,?,?,?,'个','标准','黑',12.5)",
                {g.sn, g.name, g.jm, g.cls, g.inactive});
        // Stock rows out of the goods' order, in three warehouses.
        const char* stock[][2] = {{"30000008", "100001"}, {"30000001", "100001"}, {"30000004", "100001"},
                                  {"30000005", "100001"}, {"30000003", "100001"}, {"30000006", "100001"},
                                  {"30000002", "100002"}, {"30000001", "100002"}, {"30000009", "100009"},
                                  {"10010001", "100001"}};
        int n = 0;
        for (const auto& s : stock)
            execSQL("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values (?,?,?,?)", {s[0], s[1], ++n, n * 1.5});
        execSQL("insert into jxc_jhsp (j_sn,g_sn,jh_dj,jh_sl,jh_zje,a_name) values ('CJ1','30000005',8,1,8,'admin')");
    }
    // Every row of the windowed source, read a few at a time, as the old list's rows: each field of
    // the old rows compared, in order; a row's place asked by its code too.
    static void expectSameRows(const WindowedRows& windowed, const QString& search, const Grid& old) {
        const int count = windowed.count(search);
        ASSERT_EQ(count, old.rowCount());
        Rows all;
        QStringList fields;
        for (int offset = 0; offset < count; offset += 3) {
            const Rows page = windowed.rows(search, offset, 3);
            ASSERT_EQ(page.count(), std::min(3, count - offset));
            for (int r = 0; r < page.count(); ++r) {
                const int row = offset + r;
                for (const QString& f : old.model()->fieldNames()) {
                    const int at = page.columnIndex(f);
                    ASSERT_GE(at, 0) << f.toStdString();
                    EXPECT_EQ(dbText(page.value(r, at), page.isBitColumn(at)), old.text(row, f))
                        << "row " << row << " field " << f.toStdString();
                }
                EXPECT_EQ(windowed.position(search, old.text(row, "g_sn")), row);
            }
        }
    }
};

TEST_F(OpeningStockListsTest, ReadAPageAtATimeTheyGiveTheRowsTheWholeListsGave) {
    // A search in the name, the short code (either case) or the code; % and _ taken literally.
    const QStringList searches{"", "鼠标", "罗技", "lj", "LJ", "3000000", "%", "_", "ab", "AB", "没有这个", "canon_"};
    const QStringList warehouses{"100001", "100002", "100009"};
    Grid old;
    old.setFilterFields({"g_name", "g_jm", "g_sn"});
    for (const QString& warehouse : warehouses) {
        // The goods without a stock row: all of them, then each class's.
        for (const QString& cls : QStringList{QString(), "07", "0701", "08", ""}) {
            const bool byClass = !cls.isNull();
            QString sql =
                "select * from jxc_goods where g_jy=0 and g_sn<>'00000000' and g_sn not in "
                "(select g_sn from jxc_kcsp where ck_sn=?)";
            QVariantList params{warehouse};
            if (byClass) {
                sql += " and gc_sn=?";
                params << cls;
            }
            const Rows oldRows = openSelect(sql + " order by id", params);
            for (const QString& search : searches) {
                SCOPED_TRACE(
                    ("goods " + warehouse + " class " + (byClass ? cls : "-") + " search " + search).toStdString());
                old.setRows(oldRows);
                old.setQuickFilter(search);
                expectSameRows(openingstock::goodsWithoutStock(warehouse, byClass, cls), search, old);
            }
        }
        // The warehouse's stock rows: all, or the classes a code begins with (the menu's class).
        const Rows oldStock = openSelect(
            "select b.id,b.gc_sn,a.g_sn,b.g_name,c.gc_name,b.dw_name,b.gg_name,b.color_name,a.kc_sl,a.kc_cbj,b.g_jm,"
            "(select max(j.g_sn) from jxc_jhsp j where j.g_sn=a.g_sn) as ggsn from jxc_kcsp a join jxc_goods b on "
            "a.g_sn=b.g_sn left join jxc_goodsclass c on b.gc_sn=c.gc_sn where a.ck_sn=? and b.g_jy=0 order by "
            "b.gc_sn,b.id",
            {warehouse});
        for (const QString& search : searches) {
            SCOPED_TRACE(("stock " + warehouse + " search " + search).toStdString());
            old.setRows(oldStock);
            old.setQuickFilter(search);
            expectSameRows(openingstock::stockRows(warehouse), search, old);
        }
        for (const QString& cls : QStringList{"07", "0701", "08", "1"}) {
            SCOPED_TRACE(("stock " + warehouse + " class " + cls).toStdString());
            old.setRows(oldStock);
            old.setPrefixFilter("gc_sn", cls);
            expectSameRows(openingstock::stockRows(warehouse, cls), QString(), old);
        }
    }
    // The fixture holds what the cases are about.
    EXPECT_EQ(openingstock::stockRows("100001").count(""), 6);
    EXPECT_EQ(openingstock::stockRows("100001", "07").count(""), 3);
    EXPECT_EQ(openingstock::goodsWithoutStock("100009", true, "08").count("%"), 1);
}

// The menu's class and a search in the window: the class's rows, then a search over every class.
TEST_F(OpeningStockListsTest, TheWindowShowsAClassThenASearchOverEveryClass) {
    auto* w = test::openWindow<OpeningStockWindow>("TF_Qcjz");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->warehouseSn(), "100001");
    EXPECT_TRUE(w->cxGridStock->model()->isWindowed());
    EXPECT_TRUE(w->cxGridGoods->model()->isWindowed());
    EXPECT_EQ(w->cxGridStock->footerText("g_sn"), "记录数：6");
    w->showStock("07", QString());
    EXPECT_EQ(w->cxGridStock->rowCount(), 3);
    EXPECT_EQ(w->cxGridStock->currentText("g_sn"), "30000005");
    EXPECT_EQ(w->cxGridStock->footerText("g_sn"), "记录数：3");
    w->tkey2->setText("罗技");
    w->btnSearchClick();
    EXPECT_EQ(w->cxGridStock->rowCount(), 1);
    w->tkey2->clear();
    w->btnSearchClick();
    EXPECT_EQ(w->cxGridStock->rowCount(), 6);
    // The goods list searches as the user types.
    w->tKey->setText("jstz");
    emit w->tKey->textEdited("jstz");
    ASSERT_TRUE(test::searchesAnswered());
    ASSERT_EQ(w->cxGridGoods->rowCount(), 1);
    EXPECT_EQ(w->cxGridGoods->currentText("g_sn"), "30000010");
}

// A page of either list reads its goods' keys from an index and seeks each goods' stock row in the
// warehouse, its rows by their ids: never the warehouse's stock rows whole nor the goods table in
// the list's order, whatever order the indexes were made in.
TEST_F(OpeningStockListsTest, TheListsNeverReadTheWarehousesStockRowsWhole) {
    OpeningStockWindow* w = nullptr;
    const QStringList statements = test::statementsRunBy([&] {
                                       w = test::openWindow<OpeningStockWindow>("TF_Qcjz");
                                       w->cxGridStock->text(5, "g_sn");
                                       w->cxGridStock->selectKey("g_sn", "30000005");
                                       w->tkey2->setText("lj");
                                       w->btnSearchClick();
                                       w->cxGridStock->text(0, "g_sn");
                                       w->showStock("07", QString());
                                       w->cxGridStock->text(0, "g_sn");
                                       w->cxGridGoods->text(0, "g_sn");
                                       w->cxPage->setCurrentIndex(1);
                                       w->cxGridClass->text(0, "g_sn");
                                       w->tKey->setText("l");
                                       emit w->tKey->textEdited("l");
                                       w->cxGridClass->text(0, "g_sn");
                                   }).filter(QRegularExpression("jxc_kcsp k"));
    ASSERT_GE(statements.size(), 6);
    // Two indexes that serve a step alike read alike: a class's goods sought by their id from the
    // class's index or from the wider one that begins with the class.
    static const QRegularExpression index("INDEX \\S+");
    const auto searchOf = [](const QStringList& plan) {
        return QStringList(plan)
            .replaceInStrings(index, "INDEX")
            .replaceInStrings("(gc_sn=? AND rowid=?)", "(gc_sn=? AND id=?)")
            .join("; ");
    };
    QHash<QString, QString> asMade;
    for (const QString& sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        const QStringList plan = test::queryPlan(sql);
        asMade.insert(sql, searchOf(plan));
        for (const QString& step : plan) {
            EXPECT_FALSE(step.startsWith("SCAN k")) << step.toStdString();
            // A page seeks each goods' stock row; only a count may read the warehouse's rows by its
            // index, as the fastest way to count them.
            if (!sql.startsWith("select count(*)")) {
                EXPECT_FALSE(step.startsWith("SEARCH k") && !step.contains("g_sn=?")) << step.toStdString();
            }
            // The stock list's keys come from a covering index, its rows by their ids: never the
            // goods table whole.
            EXPECT_FALSE(sql.contains("order by a.gc_sn") &&
                         (step == "SCAN a" || step.startsWith("SCAN a USING INDEX ")))
                << step.toStdString();
        }
    }
    for (const QString& table : QStringList{"jxc_goods", "jxc_kcsp"})
        for (const QStringList& order : test::otherIndexOrders(table)) {
            SCOPED_TRACE((table + ": " + order.join(", ")).toStdString());
            ASSERT_NO_FATAL_FAILURE(test::remakeIndexes(table, order));
            for (const QString& sql : statements)
                EXPECT_EQ(searchOf(test::queryPlan(sql)), asMade.value(sql)) << sql.toStdString();
        }
}

}  // namespace

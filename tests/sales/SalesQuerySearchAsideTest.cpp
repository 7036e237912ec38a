// 销售单据查询 searching with its statements aside (ui/SearchProgress.h), as every query window
// does: each view shows the same figures as when every statement runs on the main connection; a
// search stopped with 取消 on its progress (or Esc) leaves the view as it was; a search the user
// waits for shows its progress to the end; an opening stopped there leaves an empty window that
// searches; the chart's goods picker, read a page at a time, finds what the whole list would.

#include "common/Drafts.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/DocKinds.h"
#include "datalayer/LoginState.h"
#include "datalayer/TextHelpers.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/sales/SalePosting.h"
#include "masterdata/MasterDataWindows.h"
#include "sales/SalesQueryWindow.h"
#include "sales/SalesWindows.h"
#include "ui/Charts.h"
#include "ui/Grid.h"
#include "ui/JobProgress.h"
#include "ui/QueryWindow.h"

#include <QApplication>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace jxc;

namespace {

class SalesQueryAside : public test::WindowTest {
protected:
    void SetUp() override {
        test::WindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        registerMasterDataWindows();
        registerSalesWindows();
        shop = test::buildSampleShop();
        test::putStock(shop.goodsMemory, shop.mainWarehouse, 100, 150);
        test::putStock(shop.goodsMouse, shop.mainWarehouse, 100, 30);
        // Sales over the year, so that 所有时间 reads more than this month.
        sell("2025-07-03", {{shop.goodsMemory, 210, 2}, {shop.goodsMouse, 55, 1}});
        sell("2026-01-15", {{shop.goodsMouse, 50, 4}});
        sell("2026-05-20", {{shop.goodsMemory, 200, 1}, {shop.goodsMouse, 48, 3}});
        w = test::openWindow<SalesQueryWindow>("TF_Xsdjcx");
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override {
        Db::holdStatementsAside(false);
        Db::allowStatementsAside(true);
        test::WindowTest::TearDown();
    }

    struct Line {
        QString goods;
        double price, quantity;
    };
    void sell(const QString& date, const QList<Line>& lines) {
        DocumentDraft d =
            DocumentDraft::create(*docKindByPrefix("XS"), QDate::fromString(date, Qt::ISODate), login().operatorName);
        for (const Line& l : lines) d.add(test::draftLine(l.goods, l.price, l.quantity));
        SaleHeader s;
        s.customerSn = shop.customer;
        s.warehouseSn = shop.mainWarehouse;
        s.staffSn = shop.staff;
        s.date = date;
        s.received = 0;
        s.account = shop.cashAccount;
        postSale(d, s, login());
    }

    void allTime() {
        w->period->menu->choose(DatePeriod::AllTime);
        test::settle();
    }

    // What the view shows: every cell of its grid, or the chart's points.
    QStringList shown(int view) const {
        QStringList out;
        if (view == 3) {
            for (int s = 0; s < w->DBChart_Tjh->seriesCount(); ++s)
                for (const auto& [label, value] : w->DBChart_Tjh->points(s))
                    out << label + "=" + QString::number(value);
            return out;
        }
        const Grid* g = view == 0 ? w->cxGrid2 : view == 1 ? w->cxGrid4 : w->cxGrid5;
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList cells;
            for (const QString& f : g->model()->allFieldNames()) cells << g->text(r, f);
            out << cells.join('|');
        }
        return out;
    }

    QRadioButton* viewButton(int view) const { return QList<QRadioButton*>{w->rDjb, w->rHzb, w->rMxb, w->rTjt}[view]; }

    test::SampleShop shop;
    SalesQueryWindow* w = nullptr;
};

// Runs `act` on the search's progress once it shows (the statements held until then). The progress
// shows at the search's first turn, not after the delay a user's search waits.
void whenProgressShows(const std::function<void(QProgressDialog*)>& act) {
    Db::holdStatementsAside(true);
    JobProgress::showAtOnceForTests(true);
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<QProgressDialog*>(top); p && p->isVisible()) {
                poll->stop();
                poll->deleteLater();
                JobProgress::showAtOnceForTests(false);
                act(p);
                return;
            }
    });
    poll->start();
}

}  // namespace

TEST_F(SalesQueryAside, EveryViewShowsTheSameFiguresAsOnTheMainConnection) {
    for (int view = 0; view < 4; ++view) {
        SCOPED_TRACE(view);
        viewButton(view)->click();
        Db::allowStatementsAside(false);
        allTime();
        const QStringList here = shown(view);
        Db::allowStatementsAside(true);
        const int before = Db::statementsRunAside();
        allTime();
        EXPECT_GT(Db::statementsRunAside(), before);
        EXPECT_FALSE(here.isEmpty());
        EXPECT_EQ(shown(view), here);
    }
    // The year's goods: 内存 3 at 620, 鼠标 8 at 419.
    w->rHzb->click();
    allTime();
    EXPECT_EQ(w->cxGrid4->rowCount(), 2);
}

TEST_F(SalesQueryAside, ASearchStoppedOnItsProgressLeavesTheViewAsItWas) {
    struct Case {
        const char* name;
        std::function<void(QProgressDialog*)> stop;
    };
    const QList<Case> cases{
        {"取消",
         [](QProgressDialog* p) {
             for (QPushButton* b : p->findChildren<QPushButton*>())
                 if (b->text() == "取消") b->click();
         }},
        {"Esc", [](QProgressDialog* p) { QTest::keyClick(p, Qt::Key_Escape); }},
    };
    for (int view = 0; view < 4; ++view)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(view) + " " + c.name);
            viewButton(view)->click();
            test::settle();
            const QStringList thisMonth = shown(view);
            bool stopped = false;
            whenProgressShows([&](QProgressDialog* p) {
                stopped = true;
                c.stop(p);
            });
            allTime();
            EXPECT_TRUE(stopped);
            EXPECT_EQ(shown(view), thisMonth);
            EXPECT_EQ(messages->texts(), QStringList{});  // a stop says nothing
            Db::holdStatementsAside(false);
            // The next search is whole.
            allTime();
            EXPECT_NE(shown(view), thisMonth);
            w->period->menu->choose(DatePeriod::ThisMonth);
        }
}

TEST_F(SalesQueryAside, TheProgressOfASearchReachesItsEnd) {
    int value = -1, maximum = -1;
    bool shownBusy = false;
    whenProgressShows([&](QProgressDialog* p) {
        auto* bar = p->findChild<QProgressBar*>();
        ASSERT_NE(bar, nullptr);
        shownBusy = bar->maximum() == 0;  // the bar moves to and fro while the statement runs
        QObject::connect(bar, &QProgressBar::valueChanged, [&value, &maximum, bar](int v) {
            value = v;
            maximum = bar->maximum();
        });
        Db::holdStatementsAside(false);
    });
    w->rHzb->click();
    allTime();
    EXPECT_TRUE(shownBusy);
    EXPECT_GT(maximum, 0);
    EXPECT_EQ(value, maximum);
    EXPECT_EQ(w->cxGrid4->rowCount(), 2);
    // The progress goes with its search.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* p = qobject_cast<QProgressDialog*>(top)) {
            EXPECT_FALSE(p->isVisible());
        }
    }
}

TEST_F(SalesQueryAside, AnOpeningStoppedOnItsProgressLeavesAnEmptyWindowThatSearches) {
    w->close();
    bool stopped = false;
    whenProgressShows([&](QProgressDialog* p) {
        stopped = true;
        for (QPushButton* b : p->findChildren<QPushButton*>())
            if (b->text() == "取消") b->click();
    });
    ASSERT_EQ(test::openWindow<SalesQueryWindow>("TF_Xsdjcx"), w);
    test::settle();
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->period->tdate1->date(), QDate(2026, 4, 1));
    EXPECT_EQ(w->cxGrid2->rowCount(), 0);
    EXPECT_EQ(w->cxGrid3->rowCount(), 0);
    EXPECT_EQ(w->ghsname->text(), "");
    EXPECT_EQ(messages->texts(), QStringList{});
    Db::holdStatementsAside(false);
    // The window answers: 所有时间 lists the year's three sales, the newest first with its lines.
    allTime();
    ASSERT_EQ(w->cxGrid2->rowCount(), 3);
    EXPECT_EQ(w->cxGrid2->text(0, "ls_xsrq"), "2026-05-20");
    EXPECT_EQ(w->cxGrid3->rowCount(), 2);
    // Opened again, it lists the period's documents at once.
    w->close();
    test::openWindow<SalesQueryWindow>("TF_Xsdjcx");
    EXPECT_EQ(w->cxGrid2->rowCount(), 1);
}

TEST_F(SalesQueryAside, TheChartsGoodsPickerListsAndFindsWhatTheWholeListFilteredInMemoryDoes) {
    const auto addGoods = [](const QString& sn, const QString& name, const QString& shortCode, int inactive,
                             const QString& classSn) {
        execSQL("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jy,gc_sn) values (?,?,?,'个',?,?)",
                {sn, name, shortCode, inactive, classSn});
    };
    addGoods("20000001", "ＡＢＣ键盘", "ABCJP", 0, shop.classSn);  // full-width letters
    addGoods("20000002", "停售鼠标", "TSSB", 1, shop.classSn);     // no longer on sale
    addGoods("20000003", "无类鼠标", "WLSB", 0, "9999");           // in no class
    addGoods("1000000", "Écran", "EC", 0, "1001");                 // an accented letter; a code before the others
    const Rows every = openSelect(
        "select a.g_sn,a.g_name,a.g_jm,b.gc_name from jxc_goods a,jxc_goodsclass b where a.gc_sn=b.gc_sn and "
        "a.g_jy=0 order by a.id");
    const auto inMemory = [&](const QString& typed) {
        QStringList found;
        const QString needle = foldForSearch(typed);
        for (int r = 0; r < every.count(); ++r) {
            const QString key =
                foldForSearch(every.text(r, "g_sn") + "\n" + every.text(r, "g_name") + "\n" + every.text(r, "g_jm"));
            if (key.contains(needle)) found << every.text(r, "g_sn") + " " + every.text(r, "gc_name");
        }
        return found;
    };
    w->rTjt->click();
    w->btnGoods->click();
    ASSERT_TRUE(w->RzPanel_Goods->isVisible());
    ASSERT_TRUE(test::searchesAnswered());
    EXPECT_TRUE(w->cxGrid6->model()->isWindowed());  // never every goods of a large shop at once
    for (const char* typed : {"", "鼠标", "lj", "LJSB", "abc", "ａｂｃ", "ecran", "1000000", "内存", "zz", "1"}) {
        SCOPED_TRACE(typed);
        w->tTjtKey->clear();
        test::typeText(w->tTjtKey, QString::fromUtf8(typed));
        ASSERT_TRUE(test::searchesAnswered());
        QStringList shown;
        for (int r = 0; r < w->cxGrid6->rowCount(); ++r)
            shown << w->cxGrid6->text(r, "g_sn") + " " + w->cxGrid6->text(r, "gc_name");
        EXPECT_EQ(shown, inMemory(QString::fromUtf8(typed)));
    }
    // A goods added while the window is closed is listed at its next showing.
    w->close();
    addGoods("20000004", "新键盘", "XJP", 0, shop.classSn);
    test::openWindow<SalesQueryWindow>("TF_Xsdjcx");
    w->rTjt->click();
    w->tTjtKey->clear();
    test::typeText(w->tTjtKey, "新键盘");
    ASSERT_TRUE(test::searchesAnswered());
    ASSERT_EQ(w->cxGrid6->rowCount(), 1);
    EXPECT_EQ(w->cxGrid6->text(0, "g_sn"), "20000004");
    // 确定 charts the goods picked.
    w->cxGrid6->setCurrentRow(0);
    w->btnKhOK->click();
    EXPECT_EQ(w->tTjtKey->text(), "新键盘");
    EXPECT_FALSE(w->RzPanel_Goods->isVisible());
}

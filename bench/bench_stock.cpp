// The stock query over 20,000 goods in 5 warehouses (`--large` or JXC_BENCH_LARGE=1: 200,000 goods,
// a million stock rows and a million sales lines): opening the window on a fresh connection beside
// its statement stepped through on the sqlite3 C API, one warehouse, and keystrokes in its search
// box; the stock cost window over twenty years of month rows; the movement ledger of one goods.
// Prints the figures.
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/StockSums.h"
#include "stock/StockCostWindow.h"
#include "stock/StockQueryWindow.h"
#include "engine/stock/StockQueries.h"
#include "stock/StockWindows.h"
#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QDate>
#include <QTableView>
#include <QTabWidget>
#include <QSpinBox>
#include "ui/Charts.h"
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QSqlDriver>
#include <cstdio>
#include <ctime>
#include <sqlite3.h>

using namespace jxc;

namespace {
// Loads a made-up shop into a temporary database and times the stock windows on it, with the bare
// SQL as a yardstick for the opening. fill() writes the rows, reconnect() drops SQLite's page
// cache before a cold figure, and stepThrough() gives the time of a statement without Qt or a
// grid. main() then drives real windows through WindowRegistry with one stopwatch, restarted
// before each section. The sizes below are variables because main() may raise them, which has to
// happen before fill() reads them. The window steps build on each other: each starts from the
// filter and page that the step before it left.
int kGoods = 20000;
const int kWarehouses = 5;
int kSales = 10000;  // 10 lines each
const int kLinesPerSale = 10;
const int kCostYears = 20;

// All rows go in under one transaction, so SQLite doesn't sync to disk after each insert. The
// prepared queries are reused: binding the full set of values again and calling exec() writes the
// next row.
void fill() {
    Transaction t;
    // Loaded in bulk: the kept sums per goods are filled once at the end instead of row by row.
    for (const char* trigger : {"kcsp_sums_insert", "kcsp_sums_update", "kcsp_sums_update_goods", "kcsp_sums_delete"})
        execSQL(QString("drop trigger %1").arg(trigger));
    QSqlQuery w(Db::database());
    w.prepare("insert into jxc_ckxx (ck_sn,ck_name,ck_default) values (?,?,0)");
    // Starts at 3 because only 100003 to 100005 are added here. The stock rows below also use
    // 100001 and 100002, so those two must already be in the fresh database.
    for (int i = 3; i <= kWarehouses; ++i) {
        w.addBindValue(QString::number(100000 + i));
        w.addBindValue(QString("仓库%1").arg(i));
        w.exec();
    }
    execSQL("insert into jxc_goodsclass (gc_cid,gc_pid,gc_sn,gc_name,gc_jm) values (2,1,'1000','电脑配件','DNPJ')");
    const char* names[] = {"无线鼠标", "机械键盘", "液晶显示器", "内存条", "固态硬盘", "主板", "显卡", "电源", "机箱", "CPU风扇"};
    const char* jm[] = {"WXSB", "JXJP", "YJXSQ", "NCT", "GTYP", "ZB", "XK", "DY", "JX", "CPUFS"};
    QSqlQuery g(Db::database());
    g.prepare("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jj,g_sj,g_kc,g_zdkc,g_jy,gc_cid,gc_sn,ghs_sn) "
              "values (?,?,?,'个',10,20,?,5,0,2,'1000','100001')");
    QSqlQuery k(Db::database());
    k.prepare("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values (?,?,?,?,0)");
    for (int i = 0; i < kGoods; ++i) {
        // The code is the index plus a fixed base, which lets other places work it out: goods
        // 12345 is 10012345, the one whose ledger main() searches. Its name and short code take
        // entry 5 of the two arrays, so these must stay in the same order and ten long.
        const QString sn = QString::number(10000000 + i);
        g.addBindValue(sn);
        g.addBindValue(QString("%1 型号%2").arg(names[i % 10]).arg(i));
        g.addBindValue(QString("%1%2").arg(jm[i % 10]).arg(i));
        // Must equal the sum of the five stock rows written below. For i = 10, i % 7 is 3, so each
        // warehouse holds 3 and the total is 15. Every seventh goods has no stock at all.
        g.addBindValue(kWarehouses * (i % 7));
        g.exec();
        for (int c = 1; c <= kWarehouses; ++c) {
            k.addBindValue(sn);
            k.addBindValue(QString::number(100000 + c));
            k.addBindValue(i % 7);
            // Costs run from 11 to 15 by warehouse. As a goods has the same quantity in each, its
            // average cost is 13, different from the purchase price of 10 that the summed
            // statement falls back on at zero stock.
            k.addBindValue(10 + c);
            k.exec();
        }
    }
    QSqlQuery h(Db::database());
    h.prepare("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,a_name,ls_qk) "
              "values (?,'100001','100001',?,100,100,'100001','admin',0)");
    QSqlQuery l(Db::database());
    l.prepare("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl) values (?,?,20,1,20,1)");
    for (int s = 0; s < kSales; ++s) {
        // Padded to eight digits, so sale 42 becomes XS260500000042 and the numbers sort as text
        // in the order they were made.
        const QString djh = QString("XS2605%1").arg(s, 8, 10, QChar('0'));
        h.addBindValue(djh);
        // Days stay within 01 to 28, so each date is valid and falls inside the May range of the
        // ledger search. Sale 30 gets 2026-05-03.
        h.addBindValue(QString("2026-05-%1").arg(1 + s % 28, 2, 10, QChar('0')));
        h.exec();
        for (int n = 0; n < kLinesPerSale; ++n) {
            l.addBindValue(djh);
            // Lines walk through the goods in turn and wrap round. At either size there are five
            // times as many lines as goods, so each goods is sold five times; goods 12345 first
            // appears in sale 1234 as line n = 5.
            l.addBindValue(QString::number(10000000 + (s * kLinesPerSale + n) % kGoods));
            l.exec();
        }
    }
    QSqlQuery m(Db::database());
    m.prepare("insert into jxc_kcjs (js_rq,ck_sn,js_sl,js_zje,js_xssl,js_xsje,js_cgsl,js_cgje,js_xslr,js_xscb) "
              "values (?,?,?,?,?,?,?,?,?,?)");
    const int lastYear = Clock::today().year();
    // Covers kCostYears whole years, the current one included: 20 x 12 x 5 = 1,200 rows. The month
    // is padded to two digits so that the text sorts by date.
    for (int y = lastYear - kCostYears + 1; y <= lastYear; ++y)
        for (int mo = 1; mo <= 12; ++mo)
            for (int c = 1; c <= kWarehouses; ++c) {
                m.addBindValue(QString("%1-%2").arg(y).arg(mo, 2, 10, QChar('0')));
                m.addBindValue(QString::number(100000 + c));
                // Bound by position to the eight columns from js_sl to js_xscb, so the order here
                // must follow the insert's column list.
                for (const double v : {600000.0, 7800000.5, 1000.0, 20000.0, 1200.0, 14400.0, 8000.0, 12000.0})
                    m.addBindValue(v);
                m.exec();
            }
    // Has to come after the last stock row, since the triggers that would have kept the sums in
    // step were dropped above.
    stocksums::ensure();
    t.commit();
}

// What the event loop does once a window is up (the grid prepares its search keys then).
void settle() { QCoreApplication::processEvents(); }

// Reads without restarting, so several calls after one restart give running totals, not separate
// spans.
double ms(QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// CPU time of this thread: on a shared, loaded machine it shows what the wall time hides.
double cpuMs() {
    // Counts the calling thread only; work done on another thread doesn't show in it. Seconds and
    // nanoseconds are joined into milliseconds: 1 s and 500,000,000 ns give 1500.
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// A fresh connection, as a program that starts on the database has: nothing of it cached by SQLite.
void reconnect() {
    // Only SQLite's own cache goes with the connection. The operating system may still hold the
    // file's pages, so "cold" here doesn't mean read from disk.
    Db::closeDatabase();
    Db::connectDatabase();
}

// Looked up at each call instead of being kept, because reconnect() replaces the connection and an
// old pointer would dangle.
sqlite3* handle() { return test::sqliteHandleOf(Db::database()); }

// Steps through the statement on the sqlite3 C API, reading every value of every row; returns the rows.
int stepThrough(const stockquery::Query& q) {
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = q.sql.toUtf8();
    // On failure SQLite leaves the statement null, so there is nothing to finalize, and the -1
    // returned shows up as the row count in the printed line.
    if (sqlite3_prepare_v2(handle(), sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        std::printf("prepare failed: %s\n", sqlite3_errmsg(handle()));
        return -1;
    }
    for (int i = 0; i < q.params.size(); ++i) {
        const QByteArray v = q.params[i].toString().toUtf8();
        // SQLite numbers parameters from 1. SQLITE_TRANSIENT makes it copy the bytes, which is
        // needed because v is destroyed at the end of each turn, before the first step.
        sqlite3_bind_text(st, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    int rows = 0;
    // Being volatile, it also keeps the compiler from dropping the reads as unused.
    volatile double sink = 0;  // every value is read
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            // Text is read as text so that no number conversion is timed; a null falls to the
            // other branch and reads as 0.
            if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                sink = sink + sqlite3_column_text(st, c)[0] + sqlite3_column_bytes(st, c);
            else
                sink = sink + sqlite3_column_double(st, c);
        }
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

// The list's sums read from every stock row on each opening, as the list did before the sums were
// kept: the figure the kept sums save.
const stockquery::Query kSummedEachTime{
    "select t.g_sn,t.g_jm,t.g_name,t.kcsl,t.xssl,t.cbjj*t.kcsl as kczje,t.g_sj*t.kcsl as xszje from (select g.*,"
    "k.kcsl,k.xssl,case when k.kcsl>0.00005 then round(cast(1.0*k.zje/k.kcsl+0.0005 as numeric),2) else g.g_jj end "
    "as cbjj from (select g_sn,sum(kc_sl) as kcsl,sum(kc_xssl) as xssl,sum(kc_sl*coalesce(kc_cbj,0)) as zje from "
    "jxc_kcsp where g_sn<>? group by g_sn) k join jxc_goods g on g.g_sn=k.g_sn where g.g_sn<>? and g.gc_sn is not "
    "null and g.g_jy=0) t order by t.g_sn",
    {"00000000", "00000000"}};
}  // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is constructed, as Qt chooses its platform plugin there.
    // Offscreen lets the windows paint without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (app.arguments().contains("--large") || qEnvironmentVariableIntValue("JXC_BENCH_LARGE") == 1) {
        kGoods = 200000;
        kSales = 100000;
    }
    QTemporaryDir dir;
    test::setUpFreshHome(dir);
    test::loginAsAdmin();
    WindowRegistry::setTestMode(true);
    registerStockWindows();
    QElapsedTimer t;
    t.start();
    fill();
    std::printf("filled %d goods x %d warehouses and %d sales lines in %.0f ms\n", kGoods, kWarehouses,
                kSales * kLinesPerSale, ms(t));

    // Each figure on a fresh connection: the floor first, then the window.
    reconnect();
    t.restart();
    double cpu = cpuMs();
    const int floorRows = stepThrough(stockquery::stockIndex(stockquery::StockFilter()));
    const double floor = ms(t);
    const double floorCpu = cpuMs() - cpu;
    reconnect();
    // Restarted after reconnect(), so opening the connection isn't part of the figure.
    t.restart();
    const int summedRows = stepThrough(kSummedEachTime);
    const double summed = ms(t);
    reconnect();

    t.restart();
    cpu = cpuMs();
    WindowRegistry::window("TF_Kccx");
    const double made = ms(t);
    WindowRegistry::showModal("TF_Kccx");
    const double shown = ms(t);
    auto* w = WindowRegistry::windowAs<StockQueryWindow>("TF_Kccx");
    // repaint() paints at once, whereas update() would only queue it, so the painting falls inside
    // this reading.
    w->cxGrid1->view()->viewport()->repaint();
    const double painted = ms(t);
    settle();
    const double opened = ms(t);
    const double openedCpu = cpuMs() - cpu;
    std::printf("stock query opens cold (every warehouse summed): %.1f ms (aim < 1000 ms at 200,000 goods), %d rows, "
                "%s, 库存总值 %s\n",
                opened, w->cxGrid1->rowCount(), qPrintable(w->cxGrid1->footerText("g_sn")),
                qPrintable(w->cxGrid1->footerText("kczje")));
    std::printf("  its CPU time %.1f ms against the floor's %.1f ms: %.2f\n", openedCpu, floorCpu, openedCpu / floorCpu);
    // The four readings share one start, so each part is a difference: made at 40 ms and shown at
    // 100 ms would mean 60 ms for showing.
    std::printf("  of which: window made %.1f ms, shown with its list %.1f ms, first rows painted %.1f ms, "
                "search keys made %.1f ms\n",
                made, shown - made, painted - shown, opened - painted);
    std::printf("its index statement stepped through on the sqlite3 C API, cold (floor): %.1f ms, %d rows; "
                "open / floor = %.2f\n",
                floor, floorRows, opened / floor);
    {
        const stockquery::Query index = stockquery::stockIndex(stockquery::StockFilter());
        // No reconnect here: the window has just read through this connection, so both readings
        // below find it warm.
        t.restart();
        const int read = index.rows().count();
        const double rowsMs = ms(t);
        t.restart();
        stepThrough(index);
        const double floorWarm = ms(t);
        std::printf("its index read into rows, warm: %.1f ms (%d rows); the floor warm %.1f ms; ratio %.2f\n", rowsMs,
                    read, floorWarm, rowsMs / floorWarm);
    }
    std::printf("the same figures summed from every stock row, cold (the statement before the kept sums): "
                "%.1f ms, %d rows; open / that = %.2f\n",
                summed, summedRows, opened / summed);

    t.restart();
    w->btn_AllClick();
    w->cxGrid1->view()->viewport()->repaint();
    settle();
    std::printf("stock query, 全部 again (every warehouse summed): %.1f ms, %d rows\n", ms(t), w->cxGrid1->rowCount());
    t.restart();
    w->comCk->setCurrentIndex(2);
    w->cxGrid1->view()->viewport()->repaint();
    settle();
    std::printf("stock query, one warehouse: %.1f ms, %d rows\n", ms(t), w->cxGrid1->rowCount());
    const QString typed = "键盘 型号12";
    QString text;
    double worst = 0;
    for (const QChar c : typed) {
        text += c;
        // setText() doesn't emit textEdited, which Qt keeps for a user's typing, so the signal is
        // sent by hand. The clock restarts after the text is set, leaving just the filtering and
        // painting in the figure.
        w->tkey->setText(text);
        t.restart();
        emit w->tkey->textEdited(text);
        w->cxGrid1->view()->viewport()->repaint();
        worst = qMax(worst, ms(t));
    }
    std::printf("stock query, filter as you type: worst keystroke %.1f ms, %d rows left, 库存总值 %s\n", worst,
                w->cxGrid1->rowCount(), qPrintable(w->cxGrid1->footerText("kczje")));
    t.restart();
    w->cxGrid1->view()->scrollToBottom();
    w->cxGrid1->view()->viewport()->repaint();
    std::printf("stock query, scrolled to the last rows: %.1f ms\n", ms(t));

    t.restart();
    WindowRegistry::showModal("TF_Kccb");
    auto* cost = WindowRegistry::windowAs<StockCostWindow>("TF_Kccb");
    cost->grid->view()->viewport()->repaint();
    settle();
    std::printf("stock cost opens (this year): %.1f ms, %d rows\n", ms(t), cost->grid->rowCount());
    t.restart();
    // Set to the first year fill() wrote, so the search takes in all the month rows; if this year
    // were 2026, that is 2007.
    cost->nian1->setValue(Clock::today().year() - kCostYears + 1);
    cost->search();
    cost->grid->view()->viewport()->repaint();
    std::printf("stock cost, %d years of months in %d warehouses summed: %.1f ms, %d rows\n", kCostYears, kWarehouses,
                ms(t), cost->grid->rowCount());
    t.restart();
    // The page is switched first because repaint() does nothing on a widget that isn't visible.
    cost->cxPage->setCurrentIndex(1);
    cost->chart1->repaint();
    std::printf("stock cost chart of those months: %.1f ms\n", ms(t));

    const stockquery::Query q = stockquery::ledger("10012345", "2026-05-01", "2026-05-31", QString());
    // An untimed run to warm the cache, so the average over the runs below isn't skewed by the
    // first read.
    openSelect(q.sql, q.params);
    t.restart();
    const int runs = 20;
    int rows = 0;
    for (int i = 0; i < runs; ++i) rows = openSelect(q.sql, q.params).count();
    std::printf("movement ledger of one goods among %d lines: %.2f ms per search, %d rows\n", kSales * kLinesPerSale,
                ms(t) / runs, rows);
    return 0;
}

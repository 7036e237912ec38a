// The goods list in the grid with 200,000 rows: time to first show, footer sums and one
// quick-filter keystroke. Prints the figures.
#include "common/TestEnv.h"
#include "datalayer/Db.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace jxc;

namespace {
const int kRows = 200000;

double residentMb() {
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toDouble() * 4096 / (1024 * 1024) : 0;
}

void fill() {
    execSQL("create table bench_goods (id integer primary key, g_sn varchar(16) collate nocase, "
            "g_name varchar(100) collate nocase, g_jm varchar(50) collate nocase, dw_name text, gg_name text, "
            "g_jj numeric, g_sj numeric, g_kc numeric, g_jy boolean not null default 0)");
    const char* names[] = {"无线鼠标", "机械键盘", "液晶显示器", "内存条", "固态硬盘", "主板", "显卡", "电源", "机箱", "CPU风扇"};
    const char* jm[] = {"WXSB", "JXJP", "YJXSQ", "NCT", "GTYP", "ZB", "XK", "DY", "JX", "CPUFS"};
    execSQL("create index bench_goods_sn on bench_goods (g_sn)");  // as the goods table has
    Transaction t;
    QSqlQuery q(Db::database());
    q.prepare("insert into bench_goods (g_sn,g_name,g_jm,dw_name,gg_name,g_jj,g_sj,g_kc,g_jy) values (?,?,?,?,?,?,?,?,?)");
    for (int i = 0; i < kRows; ++i) {
        q.addBindValue(QString::number(10000000 + i));
        q.addBindValue(QString("%1 型号%2").arg(names[i % 10]).arg(i));
        q.addBindValue(QString("%1%2").arg(jm[i % 10]).arg(i % 997));
        q.addBindValue("个");
        q.addBindValue("标准");
        q.addBindValue(10 + (i % 500) * 0.25);
        q.addBindValue(15 + (i % 500) * 0.3);
        q.addBindValue(i % 37);
        q.addBindValue(i % 50 == 0);
        q.exec();
    }
    t.commit();
}
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    test::setUpFreshHome(home);
    WindowRegistry::setTestMode(true);
    fill();

    Grid grid;
    grid.resize(1000, 700);
    grid.setColumns({
        {"g_sn", "商品编号", GridColumn::Text, {}, false, true, 100},
        {"g_name", "商品名称", GridColumn::Text, {}, false, false, 220},
        {"g_jm", "简码"},
        {"dw_name", "单位"},
        {"gg_name", "规格"},
        {"g_jj", "进价", GridColumn::Money, {}, true},
        {"g_sj", "售价", GridColumn::Money, {}, true},
        {"g_kc", "库存", GridColumn::Quantity, {}, true},
        {"g_jy", "禁用", GridColumn::Check},
    });
    grid.setFilterFields({"g_sn", "g_name", "g_jm"});
    const double before = residentMb();
    QElapsedTimer t;
    t.start();
    grid.setRows(openSelect("select * from bench_goods order by g_sn"));
    const qint64 loaded = t.elapsed();
    grid.show();
    app.processEvents();
    const qint64 shown = t.elapsed();
    std::printf("rows                       %d\n", grid.model()->totalRows());
    std::printf("open (read snapshot)       %lld ms\n", loaded);
    // The filter keys are built by a zero timer posted by open(), so they are in this figure.
    std::printf("first show (open, paint, filter keys)  %lld ms\n", shown);
    std::printf("memory of the list         %.0f MB\n", residentMb() - before);

    t.restart();
    const double sj = grid.sum("g_sj");
    const QString footer = grid.footerText("g_kc");
    std::printf("footer sums                %.3f ms (g_sj %.2f, %s)\n", t.nsecsElapsed() / 1e6, sj, qPrintable(footer));

    // A key's time is read before its rows are counted: counting waits for the rows of a first key
    // still tried aside (GridModel::filterFollowing), whose arrival is timed apart.
    auto keystroke = [&](const QString& text) {
        QElapsedTimer k;
        k.start();
        grid.setQuickFilter(text);
        app.processEvents();  // the repaint is part of what the user waits for
        const double shown = k.nsecsElapsed() / 1e6;
        while (grid.model()->filterFollowing()) app.processEvents(QEventLoop::WaitForMoreEvents);
        const double whole = k.nsecsElapsed() / 1e6;
        std::printf("keystroke %-16s %6.1f ms, %d rows, footer %s (all rows in at %.1f ms)\n",
                    qPrintable("'" + text + "'"), shown, grid.rowCount(), qPrintable(grid.footerText("g_sj")), whole);
    };
    keystroke("w");      // first key: every row searched
    keystroke("wx");     // the text grew: only the last result is searched
    keystroke("wxs");
    keystroke("键盘");    // new text: every row again
    keystroke("1019");
    keystroke("");       // cleared

    {
        QTemporaryDir out;
        t.restart();
        grid.exportToExcel(out.filePath("goods.xlsx"));
        std::printf("export to .xlsx            %lld ms\n", t.elapsed());
    }
    {
        // Where the open time goes: the bare query, the snapshot, the filter keys (warm cache).
        t.restart();
        QSqlQuery q(Db::database());
        q.setForwardOnly(true);
        q.exec("select * from bench_goods order by g_sn");
        int n = 0;
        while (q.next()) ++n;
        const qint64 stepOnly = t.restart();
        grid.setRows(openSelect("select * from bench_goods order by g_sn"));
        const qint64 snapshot = t.restart();
        grid.model()->prepareFilter();
        const qint64 keys = t.elapsed();
        std::printf("reopen: query steps only   %lld ms\nreopen: snapshot           %lld ms\nreopen: filter keys        %lld ms\n",
                    stepOnly, snapshot, keys);
    }
    Db::closeDatabase();
    return 0;
}

// The goods catalogue with 200,000 goods: opening the window, a class click and keystrokes in
// its quick search; the class tree with 5,000 classes. Prints the figures.
#include "common/TestEnv.h"
#include "datalayer/Db.h"
#include "masterdata/MasterDataWindows.h"
#include "engine/masterdata/GoodsService.h"
#include "masterdata/GoodsWindow.h"
#include "ui/GoodsClassTree.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

using namespace jxc;

namespace {
// Seeds a temporary shop and times the real widgets against it, offscreen and in a single process.
// The calls in main depend on their order: home, login and window registration come first, then
// fill() writes the rows, and only then are widgets built. One goods window serves the later
// steps, so each starts from the state the step before it left. The timed widget steps pump the
// event loop before reading the clock, so that painting counts. The aims are only printed; missing
// one does not change the exit code.
const int kGoods = 200000;
const int kClasses = 5000;

// 50 top-level classes with 99 sub-classes each; goods spread over the sub-classes.
void fill() {
    // One transaction spans all 205,000 inserts; without it SQLite would commit each row on its
    // own, and seeding would dominate the run.
    Transaction t;
    QSqlQuery c(Db::database());
    c.prepare("insert into jxc_goodsclass (gc_cid,gc_pid,gc_sn,gc_name,gc_jm) values (?,?,?,?,?)");
    QVector<QPair<int, QString>> leaves;
    int cid = 2;
    for (int top = 0; top < 50; ++top) {
        const int topCid = cid++;
        const QString topSn = QString::number(1000 + top);
        c.addBindValue(topCid);
        c.addBindValue(1);
        c.addBindValue(topSn);
        c.addBindValue(QString("类别%1").arg(top));
        c.addBindValue(QString("LB%1").arg(top));
        c.exec();
        for (int sub = 0; sub < kClasses / 50 - 1; ++sub) {
            // A sub-class number is its parent's four digits plus three of its own, so parent 1000
            // gets 1000100 to 1000198 and the parent's number stays a prefix.
            const QString sn = topSn + QString::number(100 + sub);
            c.addBindValue(cid);
            c.addBindValue(topCid);
            c.addBindValue(sn);
            c.addBindValue(QString("子类%1-%2").arg(top).arg(sub));
            c.addBindValue(QString("ZL%1").arg(sub));
            c.exec();
            // The id advances only here, after both the insert and the leaf have used it. Top
            // class 2 thus owns ids 3 to 101, and the next top class is 102.
            leaves << qMakePair(cid++, sn);
        }
    }
    // The two arrays are paired by index, so a name and its code must stay at the same position.
    const char* names[] = {"无线鼠标", "机械键盘", "液晶显示器", "内存条", "固态硬盘", "主板", "显卡", "电源", "机箱", "CPU风扇"};
    const char* jm[] = {"WXSB", "JXJP", "YJXSQ", "NCT", "GTYP", "ZB", "XK", "DY", "JX", "CPUFS"};
    QSqlQuery q(Db::database());
    q.prepare("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,g_jj,g_sj,g_kc,g_jy,g_sptm,gc_cid,gc_sn) "
              "values (?,?,?,?,?,?,?,?,?,?,?,?)");
    for (int i = 0; i < kGoods; ++i) {
        // Goods go round the 4,950 leaves in turn; top-level classes hold none directly.
        const auto& leaf = leaves[i % leaves.size()];
        q.addBindValue(QString::number(10000000 + i));
        q.addBindValue(QString("%1 型号%2").arg(names[i % 10]).arg(i));
        q.addBindValue(QString("%1%2").arg(jm[i % 10]).arg(i % 997));
        q.addBindValue("个");
        q.addBindValue("标准");
        q.addBindValue(10 + (i % 500) * 0.25);
        q.addBindValue(15 + (i % 500) * 0.3);
        q.addBindValue(i % 37);
        q.addBindValue(i % 50 == 0);
        q.addBindValue(QString::number(6900000000000LL + i));
        q.addBindValue(leaf.first);
        q.addBindValue(leaf.second);
        q.exec();
    }
    t.commit();
}
}  // namespace

namespace {
// The process's resident size now, from /proc.
double residentMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // The field is in kB, so 153600 gives 150 MB.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is constructed, which is when Qt picks its platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    test::setUpFreshHome(home);
    test::loginAsAdmin();
    WindowRegistry::setTestMode(true);
    registerMasterDataWindows();
    fill();

    {
        GoodsClassTree tree;
        tree.resize(300, 600);
        QElapsedTimer t;
        t.start();
        tree.reload();
        tree.show();
        app.processEvents();
        std::printf("class tree, %d classes: open %lld ms\n", kClasses, t.elapsed());
    }

    // The window opens first (cold, and its resident size not swollen by a whole read before it).
    // The window and its query each start with the connection's page cache emptied.
    execSQL(QStringLiteral("PRAGMA shrink_memory"));
    const double before = residentMb();
    QElapsedTimer t;
    t.start();
    WindowRegistry::showModal("TF_Spxxgl");
    auto* w = WindowRegistry::windowAs<GoodsWindow>("TF_Spxxgl");
    app.processEvents();
    const qint64 window = t.elapsed();
    std::printf("goods window, %d goods: open (classes, goods, paint) %lld ms, %d rows listed; resident %.0f MB "
                "(%.0f MB before; aim <= 150 MB)\n",
                kGoods, window, w->grid->rowCount(), residentMb(), before);
    execSQL(QStringLiteral("PRAGMA shrink_memory"));
    t.restart();
    {
        const int n = goodsList(false).count();
        const qint64 query = t.elapsed();
        // The divisor is held at 1 ms or more, so a query that rounds to 0 ms cannot divide by
        // zero.
        std::printf("goods list query alone         %lld ms, %d rows; window / query = %.2f (aim <= 1.5)\n", query, n,
                    double(window) / double(qMax<qint64>(1, query)));
    }

    t.restart();
    w->FormActivate();
    app.processEvents();
    std::printf("activation again (classes and goods read again) %lld ms\n", t.elapsed());

    t.restart();
    // Id 2 is the first top-level class fill() made; its 99 sub-classes hold 41 goods each, 4,059
    // in all.
    w->classClicked(2);
    app.processEvents();
    std::printf("class click (top-level class)  %6.1f ms, %d rows\n", t.nsecsElapsed() / 1e6, w->grid->rowCount());

    // A key's time is read before its rows are counted: counting waits for the rows of a first key
    // still tried aside (GridModel::filterFollowing), whose arrival is timed apart.
    auto keystroke = [&](const QString& text) {
        QElapsedTimer k;
        k.start();
        // Replaces the whole text, so each call passes everything typed so far, not just the new
        // character.
        w->tkey->setText(text);
        app.processEvents();
        const double shown = k.nsecsElapsed() / 1e6;
        while (w->grid->model()->filterFollowing()) app.processEvents(QEventLoop::WaitForMoreEvents);
        const double whole = k.nsecsElapsed() / 1e6;
        std::printf("keystroke %-18s %6.1f ms, %d rows (all rows in at %.1f ms)\n", qPrintable("'" + text + "'"), shown,
                    w->grid->rowCount(), whole);
    };
    keystroke("j");
    keystroke("jx");
    keystroke("jxj");
    keystroke("键盘");
    // Twelve of a barcode's thirteen digits: only goods 1230 to 1239 have barcodes that begin with
    // them.
    keystroke("690000000123");
    keystroke("");
    return 0;
}

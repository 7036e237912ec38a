// List prints of a large shop beside a small one: 200,000 goods with a stock row each and a year's
// sales, against 5,000 goods. Prints, for the goods list (商品信息), the stock list (当前库存查询) and
// a year's 商品销售排行: the time until the preview's first page is painted, and the whole PDF, each
// beside its floor (the window's own statement reading the same rows) as a ratio; and what a user sees of
// the preview's opening as 打印 opens it (the longest stall of the event loop) and of the count of
// the pages: 最后一页 pressed at once (the longest stall of the event loop beside its whole
// time) and the longest turn the preview counts while it is shown.
#include "BenchKit.h"
#include "common/TestEnv.h"
#include "datalayer/Db.h"
#include "engine/masterdata/GoodsService.h"
#include "engine/statistics/SalesRanking.h"
#include "engine/stock/StockQueries.h"
#include "masterdata/GoodsWindow.h"
#include "masterdata/MasterDataWindows.h"
#include "statistics/SalesRankingWindow.h"
#include "statistics/StatisticsWindows.h"
#include "stock/StockQueryWindow.h"
#include "stock/StockWindows.h"
#include "ui/Grid.h"
#include "ui/PrintPages.h"
#include "PreviewCloser.h"
#include "ui/PrintPreview.h"
#include "ui/QueryWindow.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace jxc;

namespace {

const QDate kYearStart(2025, 5, 21);

// `goods` goods in 20 classes, a stock row each in the main warehouse, one purchase line each and
// `salesPerGoods` sale lines each spread over the last year; raw prepared inserts in one transaction.
void buildShop(int goods, int salesPerGoods) {
    Transaction t;
    QSqlQuery c(Db::database());
    c.prepare("insert into jxc_goodsclass (gc_cid,gc_pid,gc_sn,gc_name,gc_jm) values (?,1,?,?,?)");
    for (int k = 0; k < 20; ++k) {
        c.addBindValue(k + 2);
        c.addBindValue(QString::number(1000 + k));
        c.addBindValue(QString("电脑配件%1").arg(k));
        c.addBindValue(QString("DNPJ%1").arg(k));
        bench::must(c);
    }
    const char* names[] = {"无线鼠标", "机械键盘", "液晶显示器", "内存条", "固态硬盘",
                           "主板",     "显卡",     "电源",       "机箱",   "CPU风扇"};
    QSqlQuery g(Db::database());
    g.prepare(
        "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,g_jj,g_sj,g_kc,g_jy,gc_cid,gc_sn,g_bz) "
        "values (?,?,?,?,?,?,?,?,0,?,?,?)");
    QSqlQuery s(Db::database());
    s.prepare("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values (?,'100001',?,?,?)");
    QSqlQuery l(Db::database());
    l.prepare(
        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,gl_dj,gl_sl,gl_zje,gl_lr,u_name,a_name,"
        "ck_sn,ck_name,ghs_sn,ghs_name) values "
        "(?,?,?,?,?,?,?,?,?,'admin','admin','100001','主仓库','100001','普通客户')");
    for (int i = 0; i < goods; ++i) {
        const QString sn = QString::number(10000000 + i);
        const QString name = i % 13 == 5 ? QString("%1 加长型号说明文字很长的一种商品名称 %2").arg(names[i % 10]).arg(i)
                                         : QString("%1 型号%2").arg(names[i % 10]).arg(i);
        const double jj = 10 + (i % 500) * 0.25, sj = 15 + (i % 500) * 0.3;
        const int kc = 5 + i % 37;
        g.addBindValue(sn);
        g.addBindValue(name);
        g.addBindValue(QString("SP%1").arg(i % 997));
        g.addBindValue("个");
        g.addBindValue("标准");
        g.addBindValue(jj);
        g.addBindValue(sj);
        g.addBindValue(kc);
        g.addBindValue(2 + i % 20);
        g.addBindValue(QString::number(1000 + i % 20));
        g.addBindValue(i % 7 == 0 ? QString("备注%1").arg(i) : QString());
        bench::must(g);
        s.addBindValue(sn);
        s.addBindValue(kc);
        s.addBindValue(jj);
        s.addBindValue(salesPerGoods);
        bench::must(s);
        const auto line = [&](const char* flag, const QString& djh, const QDate& day, double price, double qty) {
            l.addBindValue(flag);
            l.addBindValue(djh);
            l.addBindValue(day.toString("yyyy-MM-dd"));
            l.addBindValue(sn);
            l.addBindValue(name);
            l.addBindValue(price);
            l.addBindValue(qty);
            l.addBindValue(price * qty);
            l.addBindValue(qty * (sj - jj));
            bench::must(l);
        };
        line("cj", QString("CJ250521%1").arg(i % 1000000, 6, 10, QChar('0')), kYearStart, jj, kc + salesPerGoods);
        for (int k = 0; k < salesPerGoods; ++k) {
            const QDate day = kYearStart.addDays((i * 7 + k * 53) % 364);
            line(
                "xs",
                QString("XS%1%2").arg(day.toString("yyMMdd")).arg((i * salesPerGoods + k) % 1000000, 6, 10, QChar('0')),
                day, sj, 1 + (i + k) % 3);
        }
    }
    t.commit();
}

void installReports() {
    const QDir from(QCoreApplication::applicationDirPath() + "/report");
    QDir().mkpath(appHome() + "/report");
    for (const QString& f : from.entryList({"*.html"}, QDir::Files))
        QFile::copy(from.filePath(f), appHome() + "/report/" + f);
}

// A sale on its A4 sheet and a hand-over slip on its roll, every placeholder filled with a sample.
void printSampleDocuments() {
    const QRegularExpression band(R"(<tr\b[^>]*data-band[^>]*>.*?</tr>)",
                                  QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression name(R"(\[([A-Za-z_][A-Za-z0-9_]*)(?::[^\]\[<>]*)?\])");
    for (const auto& [layout, roll] : {std::pair<QString, double>{"spxs", 0}, {"posjbxp", 58}}) {
        QFile f(appHome() + "/report/" + layout + ".html");
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString html = QString::fromUtf8(f.readAll());
        Report r;
        r.setTemplateHtml(html, layout);
        QStringList columns;
        for (auto b = band.globalMatch(html); b.hasNext();)
            for (auto m = name.globalMatch(b.next().captured(0)); m.hasNext();) columns << m.next().captured(1);
        columns.removeDuplicates();
        for (auto m = name.globalMatch(QString(html).remove(band)); m.hasNext();) {
            const QString v = m.next().captured(1);
            if (!v.startsWith("sum_"))
                r.setVariable(v, v.contains("name", Qt::CaseInsensitive) ? "华强电脑城" : "1234.50");
        }
        QVector<QVector<QVariant>> lines;
        for (int i = 0; i < 6; ++i) {
            QVector<QVariant> row;
            for (const QString& c : columns)
                row << (c == "g_name" ? QVariant(QString("液晶显示器 型号%1").arg(i)) : QVariant(12.5 + i));
            lines << row;
        }
        r.setLines(Rows::fromValues(columns, lines));
        if (roll > 0) r.setRoll(roll);
        r.preview();
    }
}

}  // namespace

struct Figures {
    double firstPage = 0, counted = 0, pdf = 0, floor = 0;
    bench::Stall opening, last, shown;
    int pages = 0, rows = 0;
};

// The preview's first page painted (the dialog laid out on its printer and page 1 drawn), the count of
// every page in one go, 最后一页 pressed at once, the count while shown, and the whole list into a PDF.
// As 打印 opens the preview (laid out aside, then shown): the longest stall of the event loop until
// page 1 is painted, beside the whole time.
bench::Stall opening(const std::function<report::ListParts()>& parts) {
    bench::PreviewCloser closer;
    return bench::measureStall([&] { PrintPreview::run(report::listPages(parts(), true), QStringLiteral("预览")); });
}

Figures measure(const std::function<report::ListParts()>& parts, const std::function<int()>& floor, bool pdf) {
    Figures f;
    QElapsedTimer t;
    f.opening = opening(parts);
    // JXC_PRINT_FIRST=n: only the first page, n times (best and median), for runs in turns with another build.
    if (const int n = qEnvironmentVariableIntValue("JXC_PRINT_FIRST"); n > 0) {
        std::vector<double> times, cpu;
        const auto cpuMs = [] {
            timespec ts;
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
            return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
        };
        for (int i = 0; i < n; ++i) {
            t.start();
            const double c0 = cpuMs();
            PrintPreview preview(report::listPages(parts(), true), QStringLiteral("预览"));
            times.push_back(bench::ms(t));
            cpu.push_back(cpuMs() - c0);
        }
        std::sort(times.begin(), times.end());
        std::sort(cpu.begin(), cpu.end());
        std::printf("  first page, %d times: best %.1f ms, median %.1f ms; CPU best %.1f ms, median %.1f ms\n", n,
                    times.front(), times[times.size() / 2], cpu.front(), cpu[cpu.size() / 2]);
        std::printf("  as 打印 opens it: longest stall %.1f ms of %.1f ms (ratio to 200 ms %.2f)\n",
                    f.opening.longestMs, f.opening.wholeMs, f.opening.longestMs / 200);
        f.firstPage = times.front();
        return f;
    }
    t.start();
    {
        PrintPreview preview(report::listPages(parts(), true), QStringLiteral("预览"));
        f.firstPage = bench::ms(t);
        t.restart();
        preview.pages()->countAll();
        f.counted = bench::ms(t);
        f.pages = preview.pages()->pagesKnown();
    }
    {
        PrintPreview preview(report::listPages(parts(), true), QStringLiteral("预览"));
        preview.show();
        f.last = bench::measureStall([&] { preview.actLast->trigger(); });
        if (preview.shownPage() != f.pages - 1) std::printf("最后一页 showed page %d\n", preview.shownPage() + 1);
    }
    {
        PrintPreview preview(report::listPages(parts(), true), QStringLiteral("预览"));
        preview.show();
        f.shown = bench::measureStall([&] {
            while (!preview.pages()->counted()) QApplication::processEvents();
        });
    }
    if (pdf) {
        QTemporaryDir dir;
        auto pages = report::listPages(parts(), true);
        t.restart();
        QString error;
        if (!report::pagesToPdf(*pages, dir.filePath("list.pdf"), &error))
            std::printf("PDF failed: %s\n", qPrintable(error));
        f.pdf = bench::ms(t);
    }
    t.restart();
    f.rows = floor();
    f.floor = bench::ms(t);
    return f;
}

void print(const char* what, const Figures& f) {
    std::printf("%-34s first page %8.1f ms   all %6d pages counted %9.1f ms", what, f.firstPage, f.pages, f.counted);
    if (f.pdf > 0) std::printf("   PDF %10.1f ms", f.pdf);
    std::printf("\n  %-32s floor (the window's statement, %d rows) %8.1f ms   first page / floor %6.2f", "", f.rows,
                f.floor, f.firstPage / f.floor);
    if (f.pdf > 0) std::printf("   PDF / floor %8.1f", f.pdf / f.floor);
    std::printf("\n  %-32s as 打印 opens it: longest stall %7.1f ms of %9.1f ms (ratio to 200 ms %5.2f)", "",
                f.opening.longestMs, f.opening.wholeMs, f.opening.longestMs / 200);
    std::printf("\n  %-32s 最后一页 at once: longest stall %7.1f ms of %9.1f ms (floor: 200 ms, ratio %5.2f)", "",
                f.last.longestMs, f.last.wholeMs, f.last.longestMs / 200);
    std::printf("\n  %-32s counted while shown: longest stall %7.1f ms of %9.1f ms (ratio to 200 ms %5.2f)\n", "",
                f.shown.longestMs, f.shown.wholeMs, f.shown.longestMs / 200);
}

// A report's list parts, the way the window's print fills them (Report::preview's list path).
report::ListParts templateParts(StatisticsWindow* w) {
    Report r;
    report::ListParts parts;
    if (!w->preparePrint(r) || !r.listParts(&parts)) std::printf("no list parts\n");
    return parts;
}

// JXC_PRINT_ONLY=当前库存查询: only the prints whose label holds the text.
bool only(const char* label) {
    const QString wanted = qEnvironmentVariable("JXC_PRINT_ONLY");
    return wanted.isEmpty() || QString::fromUtf8(label).contains(wanted);
}

void run(const char* shop, int goods, int salesPerGoods) {
    QElapsedTimer t;
    t.start();
    buildShop(goods, salesPerGoods);
    std::printf("\n%s: %d goods with a stock row each, %d sale lines over a year (built in %.1f s)\n", shop, goods,
                goods * salesPerGoods, bench::ms(t) / 1000);
    // JXC_PRINT_NO_PDF=1: the previews only (a large shop's PDFs take a quarter of an hour).
    const bool pdf = qEnvironmentVariableIntValue("JXC_PRINT_NO_PDF") == 0;

    WindowRegistry::showModal("TF_Spxxgl");
    auto* goodsWindow = WindowRegistry::windowAs<GoodsWindow>("TF_Spxxgl");
    if (only("商品信息 打印商品信息"))
        print("商品信息 打印商品信息",
              measure([&] { return goodsWindow->goodsListParts(); }, [] { return goodsList(false).count(); }, pdf));

    WindowRegistry::showModal("TF_Kccx");
    auto* stock = WindowRegistry::windowAs<StockQueryWindow>("TF_Kccx");
    if (only("当前库存查询 打印"))
        print("当前库存查询 打印", measure(
                                       [&] {
                                           Report r;
                                           report::ListParts parts;
                                           if (!stock->prepareListReport(r) || !r.listParts(&parts))
                                               std::printf("no list parts\n");
                                           return parts;
                                       },
                                       [] { return stockquery::stockList({}).rows().count(); }, false));

    WindowRegistry::showModal("TF_Spxsph");
    auto* ranking = WindowRegistry::windowAs<SalesRankingWindow>("TF_Spxsph");
    ranking->shownPeriod()->setRange(kYearStart, QDate(2026, 5, 20));
    ranking->search();
    stats::RankingFilter filter;
    filter.period = {kYearStart, QDate(2026, 5, 20)};
    if (only("商品销售排行 打印 (a year)"))
        print("商品销售排行 打印 (a year)", measure([&] { return templateParts(ranking); },
                                                    [&] { return stats::salesRanking(filter).count(); }, pdf));
    WindowRegistry::destroyAll();
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString look = qEnvironmentVariable("JXC_LOOK_DIR");
    QTemporaryDir home;
    bench::openFreshShop(home);
    WindowRegistry::setTestMode(true);
    registerMasterDataWindows();
    registerStockWindows();
    registerStatisticsWindows();
    installReports();
    if (!look.isEmpty()) {
        // The small shop's prints as PDFs, to compare their pages with another build's.
        buildShop(90, 2);
        WindowRegistry::showModal("TF_Spxxgl");
        WindowRegistry::windowAs<GoodsWindow>("TF_Spxxgl")->printList();
        WindowRegistry::showModal("TF_Kccx");
        WindowRegistry::windowAs<StockQueryWindow>("TF_Kccx")->printList();
        WindowRegistry::showModal("TF_Spxsph");
        auto* ranking = WindowRegistry::windowAs<SalesRankingWindow>("TF_Spxsph");
        ranking->shownPeriod()->setRange(kYearStart, QDate(2026, 5, 20));
        ranking->search();
        ranking->printList();
        printSampleDocuments();
        return 0;
    }
    const bool smallOnly = argc > 1 && QString(argv[1]) == "--small";
    run("Small shop", 5000, 3);
    if (smallOnly) return 0;
    // A fresh database for the large shop.
    QTemporaryDir largeHome;
    bench::openFreshShop(largeHome);
    installReports();
    run("Large shop", 200000, 3);
    return 0;
}

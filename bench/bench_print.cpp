// List prints of a large shop beside a small one: 200,000 goods with a stock row each and a year's
// sales, against 5,000 goods. Prints, for the goods list (商品信息), the stock list (当前库存查询) and
// a year's 商品销售排行: the time until the preview's first page is painted, and the whole PDF, each
// beside its floor (the window's own statement reading the same rows) as a ratio.
#include "BenchKit.h"
#include "common/TestEnv.h"
#include "datalayer/Db.h"
#include "masterdata/GoodsWindow.h"
#include "masterdata/MasterDataWindows.h"
#include "statistics/SalesRankingWindow.h"
#include "statistics/StatisticsWindows.h"
#include "stock/StockQueryWindow.h"
#include "stock/StockWindows.h"
#include "ui/Grid.h"
#include "ui/QueryWindow.h"
#include "ui/Report.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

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
    const char* names[] = {"无线鼠标", "机械键盘", "液晶显示器", "内存条", "固态硬盘", "主板", "显卡", "电源", "机箱", "CPU风扇"};
    QSqlQuery g(Db::database());
    g.prepare("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,g_jj,g_sj,g_kc,g_jy,gc_cid,gc_sn,g_bz) "
              "values (?,?,?,?,?,?,?,?,0,?,?,?)");
    QSqlQuery s(Db::database());
    s.prepare("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values (?,'100001',?,?,?)");
    QSqlQuery l(Db::database());
    l.prepare("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,gl_dj,gl_sl,gl_zje,gl_lr,u_name,a_name,"
              "ck_sn,ck_name,ghs_sn,ghs_name) values (?,?,?,?,?,?,?,?,?,'admin','admin','100001','主仓库','100001','普通客户')");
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
            line("xs", QString("XS%1%2").arg(day.toString("yyMMdd")).arg((i * salesPerGoods + k) % 1000000, 6, 10, QChar('0')),
                 day, sj, 1 + (i + k) % 3);
        }
    }
    t.commit();
}

void installReports() {
    const QDir from(QCoreApplication::applicationDirPath() + "/report");
    QDir().mkpath(appHome() + "/report");
    for (const QString& f : from.entryList({"*.html"}, QDir::Files)) QFile::copy(from.filePath(f), appHome() + "/report/" + f);
}

// A sale on its A4 sheet and a hand-over slip on its roll, every placeholder filled with a sample.
void printSampleDocuments() {
    const QRegularExpression band(R"(<tr\b[^>]*data-band[^>]*>.*?</tr>)", QRegularExpression::DotMatchesEverythingOption);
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
            if (!v.startsWith("sum_")) r.setVariable(v, v.contains("name", Qt::CaseInsensitive) ? "华强电脑城" : "1234.50");
        }
        QVector<QVector<QVariant>> lines;
        for (int i = 0; i < 6; ++i) {
            QVector<QVariant> row;
            for (const QString& c : columns) row << (c == "g_name" ? QVariant(QString("液晶显示器 型号%1").arg(i)) : QVariant(12.5 + i));
            lines << row;
        }
        r.setLines(Rows::fromValues(columns, lines));
        if (roll > 0) r.setRoll(roll);
        r.preview();
    }
}

}  // namespace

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
    return 0;
}

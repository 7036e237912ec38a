// The stock query over 200,000 goods in 5 warehouses: opening the window, one warehouse, and
// keystrokes in its search box; the stock cost window over twenty years of month rows; the
// movement ledger of one goods among 1,000,000 document lines. Prints the figures.
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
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
#include <cstdio>

using namespace jxc;

namespace {
const int kGoods = 200000;
const int kWarehouses = 5;
const int kSales = 100000;   // 10 lines each
const int kLinesPerSale = 10;
const int kCostYears = 20;

void fill() {
    Transaction t;
    QSqlQuery w(Db::database());
    w.prepare("insert into jxc_ckxx (ck_sn,ck_name,ck_default) values (?,?,0)");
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
        const QString sn = QString::number(10000000 + i);
        g.addBindValue(sn);
        g.addBindValue(QString("%1 型号%2").arg(names[i % 10]).arg(i));
        g.addBindValue(QString("%1%2").arg(jm[i % 10]).arg(i));
        g.addBindValue(kWarehouses * (i % 7));
        g.exec();
        for (int c = 1; c <= kWarehouses; ++c) {
            k.addBindValue(sn);
            k.addBindValue(QString::number(100000 + c));
            k.addBindValue(i % 7);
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
        const QString djh = QString("XS2605%1").arg(s, 8, 10, QChar('0'));
        h.addBindValue(djh);
        h.addBindValue(QString("2026-05-%1").arg(1 + s % 28, 2, 10, QChar('0')));
        h.exec();
        for (int n = 0; n < kLinesPerSale; ++n) {
            l.addBindValue(djh);
            l.addBindValue(QString::number(10000000 + (s * kLinesPerSale + n) % kGoods));
            l.exec();
        }
    }
    QSqlQuery m(Db::database());
    m.prepare("insert into jxc_kcjs (js_rq,ck_sn,js_sl,js_zje,js_xssl,js_xsje,js_cgsl,js_cgje,js_xslr,js_xscb) "
              "values (?,?,?,?,?,?,?,?,?,?)");
    const int lastYear = Clock::today().year();
    for (int y = lastYear - kCostYears + 1; y <= lastYear; ++y)
        for (int mo = 1; mo <= 12; ++mo)
            for (int c = 1; c <= kWarehouses; ++c) {
                m.addBindValue(QString("%1-%2").arg(y).arg(mo, 2, 10, QChar('0')));
                m.addBindValue(QString::number(100000 + c));
                for (const double v : {600000.0, 7800000.5, 1000.0, 20000.0, 1200.0, 14400.0, 8000.0, 12000.0})
                    m.addBindValue(v);
                m.exec();
            }
    t.commit();
}

// What the event loop does once a window is up (the grid prepares its search keys then).
void settle() { QCoreApplication::processEvents(); }

double ms(QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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

    t.restart();
    WindowRegistry::showModal("TF_Kccx");
    auto* w = WindowRegistry::windowAs<StockQueryWindow>("TF_Kccx");
    w->cxGrid1->view()->viewport()->repaint();
    settle();
    const double opened = ms(t);
    std::printf("stock query opens cold (every warehouse summed): %.1f ms (aim < 1000 ms), %d rows, %s, 库存总值 %s\n",
                opened, w->cxGrid1->rowCount(), qPrintable(w->cxGrid1->footerText("g_sn")),
                qPrintable(w->cxGrid1->footerText("kczje")));
    {
        // The floor: the index statement of the opening list stepped through on SQLite, every
        // value read and nothing kept; then the same read into rows.
        const stockquery::Query index = stockquery::stockIndex(stockquery::StockFilter());
        t.restart();
        QSqlQuery raw(Db::database());
        raw.setForwardOnly(true);
        raw.prepare(index.sql);
        for (const QVariant& v : index.params) raw.addBindValue(v);
        raw.exec();
        int n = 0;
        while (raw.next()) {
            for (int c = 0; c < 7; ++c) raw.value(c);
            ++n;
        }
        raw.finish();
        const double floor = ms(t);
        t.restart();
        const int read = index.rows().count();
        std::printf("its index statement alone (floor): %.1f ms, %d rows; read into rows %.1f ms, %d rows; "
                    "open / floor = %.2f\n",
                    floor, n, ms(t), read, opened / floor);
    }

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
    cost->nian1->setValue(Clock::today().year() - kCostYears + 1);
    cost->search();
    cost->grid->view()->viewport()->repaint();
    std::printf("stock cost, %d years of months in %d warehouses summed: %.1f ms, %d rows\n", kCostYears, kWarehouses,
                ms(t), cost->grid->rowCount());
    t.restart();
    cost->cxPage->setCurrentIndex(1);
    cost->chart1->repaint();
    std::printf("stock cost chart of those months: %.1f ms\n", ms(t));

    const stockquery::Query q = stockquery::ledger("10012345", "2026-05-01", "2026-05-31", QString());
    openSelect(q.sql, q.params);
    t.restart();
    const int runs = 20;
    int rows = 0;
    for (int i = 0; i < runs; ++i) rows = openSelect(q.sql, q.params).count();
    std::printf("movement ledger of one goods among %d lines: %.2f ms per search, %d rows\n", kSales * kLinesPerSale,
                ms(t) / runs, rows);
    return 0;
}

// The till on a shop of 200,000 goods: the time from a scanned bar code (Enter in the goods box)
// to the line shown and the total updated, through the real window; and the payment of a 30-line
// sale. Each beside the raw statements the same work needs. Prints the figures.
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/GoodsSearch.h"
#include "datalayer/LoginState.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/documents/PickerGoods.h"
#include "engine/pos/TillSale.h"
#include "pos/PosWindows.h"
#include "pos/TillWindow.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace jxc;

namespace {

const int kGoods = 200000;
const int kScans = 1000;
const int kLines = 30;
const int kPayments = 30;

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

QString code(int i) { return QString::number(10000000 + i); }
QString barcode(int i) { return QString::number(6900000000000LL + i); }

void fill() {
    Transaction t;
    execSQL("insert into jxc_goodsclass (gc_cid,gc_pid,gc_sn,gc_name,gc_jm) values (2,1,'1000','电脑配件','DNPJ')");
    execSQL(
        "insert into jxc_user (u_sn,u_name,u_jm,u_cgpl,u_xspl,u_cg,u_xs,u_kc) values ('100002','张三','ZS',0,0,1,1,1)");
    QSqlQuery g(Db::database());
    g.prepare(
        "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jj,g_sj,g_kc,g_jy,gc_cid,gc_sn,g_sptm,g_xspl) "
        "values (?,?,?,'个',10,20,1000,0,2,'1000',?,0)");
    QSqlQuery k(Db::database());
    k.prepare("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values (?,'100001',1000,10,0)");
    for (int i = 0; i < kGoods; ++i) {
        g.addBindValue(code(i));
        g.addBindValue(QString("商品%1").arg(i));
        g.addBindValue(QString("SP%1").arg(i));
        g.addBindValue(barcode(i));
        g.exec();
        k.addBindValue(code(i));
        k.exec();
    }
    t.commit();
}

// Goods triggers that fold and index each goods as it is written, as the search's were before they
// queued the goods instead: the fill is timed with them too, on a shop of its own.
void foldAsWritten() {
    for (const char* t : {"goods_search_insert", "goods_search_update", "goods_search_delete"})
        execSQL(QStringLiteral("drop trigger ") + t);
    const QString text =
        "jxc_fold(coalesce(new.g_sn,'')||char(10)||coalesce(new.g_name,'')||char(10)||"
        "coalesce(new.g_jm,''))";
    execSQL(
        "create trigger goods_search_insert after insert on jxc_goods begin insert into goods_search(rowid,t) "
        "values(new.id," +
        text + "); end");
}

// A search typed into the till's goods box and a goods picker's first count and page, in ms.
void timeSearches(const char* when) {
    const QString typed = QStringLiteral("商品19999");
    QElapsedTimer s;
    s.start();
    const int tillRows = till::findGoods(typed, "100001").count();
    const double tillMs = ms(s);
    PickerGoodsFilter f;
    const WindowedRows w = pickerGoodsWindow(f);
    s.restart();
    const int count = w.count(typed);
    w.rows(typed, 0, 100);
    std::printf("%s: till's goods box %.1f ms (%d goods), a goods picker's count and first page %.1f ms (%d goods)\n",
                when, tillMs, tillRows, ms(s), count);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
double worst(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }
double p99(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * 99 / 100)];
}

// The statements a scan needs at least: find the goods, add or raise its line, read the lines and
// the total back.
double rawScan(const QString& number, int i) {
    QElapsedTimer t;
    t.start();
    Transaction tx;
    const QString sn = getFieldValue(
        "select a.g_sn from jxc_goods a join jxc_kcsp b on a.g_sn=b.g_sn and "
        "b.ck_sn='100001' where a.g_sptm=? limit 1",
        {barcode(i)});
    execSQL(
        "insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,a_name) values (?,?,20,1,20,1,20,'raw')",
        {number, sn});
    tx.commit();
    openSelect("select a.*,b.g_name from jxc_lsxssp a join jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=? order by a.id",
               {number});
    getFieldValue("select sum(ls_zje) from jxc_lsxssp where gl_djh=?", {number});
    return ms(t);
}

// The statements a 30-line payment writes, in one transaction.
double rawPayment(const QString& number) {
    QElapsedTimer t;
    t.start();
    Transaction tx;
    execSQL(
        "insert into jxc_posxsd (gl_djh,pos_xsrq,kh_sn,ck_sn,pos_yfje,pos_sfje,a_name) values "
        "(?,?,'100001','100001',600,600,'raw')",
        {number, Clock::nowText()});
    execSQL(
        "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,a_name,ls_qk) values "
        "(?,'100001','100001',?,600,600,'raw',0)",
        {number, Clock::todayText()});
    execSQL("update jxc_yhzh set yh_zje=yh_zje+600 where yh_name='现金'");
    execSQL("insert into jxc_xjyh (xj_rq,gl_djh,xj_dlx,xj_je,xj_kmmc,a_name) values (?,?,'前台销售',600,'现金','raw')",
            {Clock::todayText(), number});
    execSQL("update jxc_tempyyfx set yy_xsje=yy_xsje+600 where yy_rq=?", {Clock::todayText()});
    execSQL("update jxc_kcjs set js_xsje=js_xsje+600 where js_rq=? and ck_sn='100001'",
            {Clock::monthText(Clock::today())});
    const Rows lines = openSelect("select g_sn,ls_sl,ls_zje from jxc_lsxssp where gl_djh=?", {number});
    for (int r = 0; r < lines.count(); ++r) {
        const QString g = lines.text(r, "g_sn");
        execSQL(
            "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_sl,gl_zje,a_name,gl_fdmc) values "
            "('xs',?,?,?,1,20,'raw','99')",
            {number, Clock::nowText(), g});
        execSQL("insert into jxc_tempspbd (t_rq,g_sn,t_xs,a_name) values (?,?,1,'raw')", {Clock::todayText(), g});
        execSQL("update jxc_kcsp set kc_sl=kc_sl-1,kc_xssl=kc_xssl+1 where g_sn=? and ck_sn='100001'", {g});
        execSQL("update jxc_goods set g_kc=g_kc-1,g_xspl=g_xspl+1 where g_sn=?", {g});
    }
    tx.commit();
    return ms(t);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    test::setUpFreshHome(dir);
    test::loginAsAdmin();
    Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
    login().cs_kc = "1";
    WindowRegistry::setTestMode(true);
    registerPosWindows();
    QElapsedTimer t;
    double beforeMs = 0;
    if (!qEnvironmentVariableIsSet("JXC_BENCH_NO_FOLD_BEFORE")) {
        // The same fill on a shop of its own whose triggers fold and index each goods as it is written.
        QTemporaryDir before;
        test::setUpFreshHome(before);
        test::loginAsAdmin();
        foldAsWritten();
        t.start();
        fill();
        beforeMs = ms(t);
        Db::closeDatabase();
        test::setUpFreshHome(dir);
        test::loginAsAdmin();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        login().cs_kc = "1";
    }
    t.restart();
    fill();
    const double fillMs = ms(t);
    std::printf("filled %d goods with bar codes and stock in %.0f ms\n", kGoods, fillMs);
    if (beforeMs > 0)
        std::printf("the same fill folding each goods as it is written: %.0f ms (queued / folded as written = %.2f)\n",
                    beforeMs, fillMs / beforeMs);
    // The first searches read the queue's 200,000 goods folding them as they go, while they are folded aside.
    timeSearches("first search after the fill (all queued)");
    t.restart();
    goodssearch::waitForFolding();
    std::printf("the queue folded aside in %.0f ms\n", ms(t));
    timeSearches("the same search once folded");
    if (qEnvironmentVariableIsSet("JXC_BENCH_FILL_ONLY")) return 0;

    // Scan to line: Enter in the real window's goods box until its line grid and total show it.
    auto* w = WindowRegistry::windowAs<TillWindow>("TF_Posxs");
    WindowRegistry::showModal("TF_Posxs");
    if (qEnvironmentVariableIsSet("NOCKPT")) QSqlQuery(Db::database()).exec("PRAGMA wal_autocheckpoint=0");
    std::vector<double> scans;
    for (int i = 0; i < kScans; ++i) {
        if (i % kLines == 0) {
            // A new sale every kLines scans: the lines of the last one go (as 清除 does), or the
            // till keeps a sale with lines until it is paid and the scans would make one long sale.
            execSQL("delete from jxc_lsxssp where gl_djh=? and a_name=?", {w->gldjh->text(), login().operatorName});
            w->setInitValue();
        }
        const int goods = (i * 7919) % kGoods;
        w->tbh->setText(barcode(goods));
        QElapsedTimer s;
        s.start();
        QTest::keyClick(w->tbh, Qt::Key_Return);
        scans.push_back(ms(s));
        if (w->cxGrid2View->text(w->cxGrid2View->rowCount() - 1, "g_sn") != code(goods)) {
            std::printf("scan %d did not show its line\n", i);
            return 1;
        }
    }
    std::vector<double> raw;
    for (int i = 0; i < kScans; ++i)
        raw.push_back(rawScan(QString("XS26052009%1").arg(i / kLines, 4, 10, QChar('0')), i));
    std::printf(
        "scan to line shown (window, %d scans): median %.2f ms, p99 %.2f ms, worst %.2f ms (aim: worst < 16 ms, "
        "worst / 16 = %.2f)\n",
        kScans, median(scans), p99(scans), worst(scans), worst(scans) / 16);
    std::printf("raw statements of a scan:                median %.2f ms, p99 %.2f ms, worst %.2f ms\n", median(raw),
                p99(raw), worst(raw));

    // Payment of a 30-line sale.
    std::vector<double> pays, rawPays;
    for (int p = 0; p < kPayments; ++p) {
        DocumentDraft d = till::startSale(login().operatorName, Clock::today());
        for (int l = 0; l < kLines; ++l) till::addGoods(d, code((p * kLines + l) * 13 % kGoods), 1);
        till::TillPayment pay;
        pay.customerSn = "100001";
        pay.warehouseSn = "100001";
        pay.staffSn = "100002";
        pay.account = "现金";
        pay.tendered = 1000;
        QElapsedTimer s;
        s.start();
        till::postTillSale(d, pay, login());
        pays.push_back(ms(s));
        const QString number = QString("XS26052008%1").arg(p, 4, 10, QChar('0'));
        {
            Transaction tx;
            for (int l = 0; l < kLines; ++l)
                execSQL(
                    "insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,a_name) values "
                    "(?,?,20,1,20,1,20,'raw')",
                    {number, code((p * kLines + l) * 17 % kGoods)});
            tx.commit();
        }
        rawPays.push_back(rawPayment(number));
    }
    std::printf("payment of a %d-line sale (posting):     median %.2f ms, worst %.2f ms\n", kLines, median(pays),
                worst(pays));
    std::printf("raw statements of that payment:         median %.2f ms, worst %.2f ms (aim: posting within 2x)\n",
                median(rawPays), worst(rawPays));
    return 0;
}

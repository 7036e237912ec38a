// Deleting a purchase receipt, beside the same deletion of goods with a short history: a 5-line
// receipt whose goods each have 100,000 rows in the goods ledger, and one whose goods have 100 rows
// each, both the newest receipt of their goods, in one database whose ledger holds 1,000,000 rows
// (a large shop: 200,000 goods). The deletion reads what lies after its receipt and the goods' latest
// purchase by an index seek, so the long history must cost next to nothing (goal: ratio <= 1.5).
// The receipts are posted untimed before each deletion; the two kinds take turns.

#include "BenchKit.h"
#include "common/DbKit.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "engine/accounts/Deletions.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/purchasing/ReceiptPosting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace jxc;
using bench::must;

namespace {

constexpr int kGoods = 200000;
constexpr int kLines = 5;
constexpr int kLongHistory = 100000;
constexpr int kShortHistory = 100;
constexpr int kLedgerRows = 1000000;
constexpr int kRuns = 31;
const QString kDate = QStringLiteral("2026-05-20");

QString goodsCode(int i) { return QStringLiteral("D%1").arg(i, 6, 10, QLatin1Char('0')); }
// Goods 0..4 have the long history, 5..9 the short one, the rest share what is left of the ledger.
QString longGoods(int line) { return goodsCode(line); }
QString shortGoods(int line) { return goodsCode(kLines + line); }

void addGoods() {
    Transaction tx;
    QSqlQuery g(Db::database()), k(Db::database());
    g.prepare(
        QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jj,g_kc,g_pjjj,g_scjj,g_cgpl,g_xspl,"
                       "g_jy,ghs_sn) values (?,?,'','个',10,10,10,10,0,0,0,'100001')"));
    k.prepare(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values (?,'100001',10,10,0)"));
    for (int i = 0; i < kGoods; ++i) {
        g.bindValue(0, goodsCode(i));
        g.bindValue(1, QStringLiteral("商品%1").arg(i));
        must(g);
        k.bindValue(0, goodsCode(i));
        must(k);
    }
    tx.commit();
}

// The goods ledger's history: receipts, purchase returns, sales and customer returns over ten years.
void fillLedger() {
    Transaction tx;
    QSqlQuery q(Db::database());
    q.prepare(
        QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,gl_dj,gl_sl,gl_zje,"
                       "ck_sn,ghs_sn,gl_kccb,gl_pjjj,gl_kccbh,gl_pjjjh) values (?,?,?,?,'历史商品',10,1,10,"
                       "'100001','100001',10,10,10,10)"));
    static const char* const kinds[] = {"cj", "xs", "xs", "cj", "ct", "xt"};
    const int shortRows = kLines * kShortHistory, longRows = kLines * kLongHistory;
    const int others = kGoods - 2 * kLines;
    const QDate first(2016, 1, 1);
    for (int i = 0; i < kLedgerRows; ++i) {
        QString goods;
        if (i < longRows)
            goods = longGoods(i % kLines);
        else if (i < longRows + shortRows)
            goods = shortGoods(i % kLines);
        else
            goods = goodsCode(2 * kLines + (i % others));
        const QString kind = QLatin1String(kinds[i % 6]);
        const QDate d = first.addDays((i / 300) % 3800);
        q.bindValue(0, kind);
        q.bindValue(1, kind.toUpper() + d.toString(QStringLiteral("yyMMdd")) +
                           QString::number(10001 + i % 300).rightJustified(6, QLatin1Char('0')));
        q.bindValue(2, d.toString(QStringLiteral("yyyy-MM-dd")));
        q.bindValue(3, goods);
        must(q);
    }
    tx.commit();
}

// Posts a 5-line receipt of the goods `code` gives and returns its number.
QString postReceiptOf(QString (*code)(int)) {
    DocumentDraft d =
        DocumentDraft::create(*docKindByPrefix(QStringLiteral("CJ")), Clock::today(), login().operatorName);
    {
        Transaction tx;
        for (int i = 0; i < kLines; ++i) {
            DraftLine l;
            l.goodsSn = code(i);
            l.price = 12;
            l.quantity = 3;
            d.add(l);
        }
        tx.commit();
    }
    Receipt r;
    r.supplierSn = QStringLiteral("100001");
    r.warehouseSn = QStringLiteral("100001");
    r.staffSn = QStringLiteral("100001");
    r.date = kDate;
    r.paid = 180;
    r.account = QStringLiteral("现金");
    return postReceipt(d, r, login()).number;
}

double deletionOf(QString (*code)(int)) {
    const QString number = postReceiptOf(code);
    QElapsedTimer t;
    t.start();
    acct::deleteDocument(number, QStringLiteral("录错了"), login());
    return double(t.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    if (!home.isValid()) return 1;
    test::setUpFreshHome(home);
    test::loginAsAdmin();
    Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 0)));
    QElapsedTimer fill;
    fill.start();
    addGoods();
    fillLedger();
    std::printf("%d goods, a goods ledger of %d rows, filled in %.1f s\n", kGoods, kLedgerRows,
                fill.elapsed() / 1000.0);
    deletionOf(shortGoods);  // the first posting creates the day and month rows

    std::vector<double> longTimes, shortTimes;
    for (int i = 0; i < kRuns; ++i) {
        // Each goes first every other time: the second finds the pages the first read in the cache.
        if (i % 2 == 0) {
            longTimes.push_back(deletionOf(longGoods));
            shortTimes.push_back(deletionOf(shortGoods));
        } else {
            shortTimes.push_back(deletionOf(shortGoods));
            longTimes.push_back(deletionOf(longGoods));
        }
    }
    const double l = median(longTimes), s = median(shortTimes);
    std::printf("deleting the newest 5-line receipt of its goods, median of %d runs:\n", kRuns);
    std::printf("  goods with %6d ledger rows each   %8.2f ms\n", kLongHistory, l);
    std::printf("  goods with %6d ledger rows each   %8.2f ms   (floor)   ratio %.2f  (goal <= 1.5)\n", kShortHistory,
                s, l / s);
    return 0;
}

// Deleting a purchase receipt, beside the same deletion of goods with a short history, in one
// database whose ledger holds 1,500,000 rows (a large shop: 200,000 goods):
// - the newest 5-line receipt of goods with 100,000 ledger rows each before it, beside goods with 100;
// - an old 5-line receipt into the main warehouse with 100,000 ledger rows of each of its goods after
//   it in the parts warehouse (receipts among them), beside one with 100 rows after it;
// each first on the file as a new shop's is made, then on the file as an earlier version's is left by
// the upgrade: the ledger's deletion indexes made last, after every other. The deletion reads the
// receipts after its own, the latest purchase before it and the document's rows by index seeks, so a
// long history, before or after, must cost next to nothing on either file (goal: ratio <= 1.5).
// The newest receipts are posted untimed before each deletion; the kinds take turns.
// Then documents of 250, 1,000, 2,000 and 4,000 lines of each kind the account windows delete (receipt,
// purchase return, sale, customer return): each deletion beside the posting of the same document, on
// the first file (goal: ratio <= 2 at every size, so that a deletion's time grows as its lines do).

#include "BenchKit.h"
#include "common/DbKit.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Schema.h"
#include "engine/accounts/Deletions.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/purchasing/PurchaseReturnPosting.h"
#include "engine/purchasing/ReceiptPosting.h"
#include "engine/sales/CustomerReturnPosting.h"
#include "engine/sales/SalePosting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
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
const QString kMain = QStringLiteral("100001"), kParts = QStringLiteral("100002");

QString goodsCode(int i) { return QStringLiteral("D%1").arg(i, 6, 10, QLatin1Char('0')); }
// Goods 0..4 have the long history, 5..9 the short one, the rest share what is left of the ledger.
QString longGoods(int line) { return goodsCode(line); }
QString shortGoods(int line) { return goodsCode(kLines + line); }
// Goods 10..14 get the long history after their old receipts, 15..19 the short one.
QString longAfterGoods(int line) { return goodsCode(2 * kLines + line); }
QString shortAfterGoods(int line) { return goodsCode(3 * kLines + line); }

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
    const int others = kGoods - 4 * kLines;
    const QDate first(2016, 1, 1);
    for (int i = 0; i < kLedgerRows; ++i) {
        QString goods;
        if (i < longRows)
            goods = longGoods(i % kLines);
        else if (i < longRows + shortRows)
            goods = shortGoods(i % kLines);
        else
            goods = goodsCode(4 * kLines + (i % others));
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

// The history after the old receipts: `rows` rows of each goods `code` gives, in the parts
// warehouse, receipts, purchase returns, sales and customer returns in turn.
void fillLaterHistory(QString (*code)(int), int rows) {
    Transaction tx;
    QSqlQuery q(Db::database());
    q.prepare(
        QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,gl_dj,gl_sl,gl_zje,"
                       "ck_sn,ghs_sn,gl_kccb,gl_pjjj,gl_kccbh,gl_pjjjh) values (?,?,?,?,'后来的商品',10,1,10,"
                       "'100002','100001',10,10,10,10)"));
    static const char* const kinds[] = {"cj", "xs", "cj", "ct", "xt"};
    for (int i = 0; i < kLines * rows; ++i) {
        const QString kind = QLatin1String(kinds[i % 5]);
        q.bindValue(0, kind);
        q.bindValue(1, kind.toUpper() + QStringLiteral("2605209") +
                           QString::number(10001 + i % 900).rightJustified(5, QLatin1Char('0')));
        q.bindValue(2, kDate);
        q.bindValue(3, code(i % kLines));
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

double deletionOfNumber(const QString& number) {
    QElapsedTimer t;
    t.start();
    acct::deleteDocument(number, QStringLiteral("录错了"), login());
    return double(t.nsecsElapsed()) / 1e6;
}

double deletionOf(QString (*code)(int)) { return deletionOfNumber(postReceiptOf(code)); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Two kinds of deletion timed in turns, each going first every other time (the second finds the
// pages the first read in the cache); prints both medians and their ratio.
void compare(const char* what, const char* longName, const std::function<double()>& longRun, const char* shortName,
             const std::function<double()>& shortRun) {
    std::vector<double> longTimes, shortTimes;
    for (int i = 0; i < kRuns; ++i) {
        if (i % 2 == 0) {
            longTimes.push_back(longRun());
            shortTimes.push_back(shortRun());
        } else {
            shortTimes.push_back(shortRun());
            longTimes.push_back(longRun());
        }
    }
    const double l = median(longTimes), s = median(shortTimes);
    std::printf("%s, median of %d runs:\n", what, kRuns);
    std::printf("  %-44s %8.2f ms\n", longName, l);
    std::printf("  %-44s %8.2f ms   (floor)   ratio %.2f  (goal <= 1.5)\n", shortName, s, l / s);
}

// The old receipts of each kind, oldest first: each run deletes the newest left.
struct OldReceipts {
    QStringList longAfter, shortAfter;
    double deleteLongAfter() { return deletionOfNumber(longAfter.takeLast()); }
    double deleteShortAfter() { return deletionOfNumber(shortAfter.takeLast()); }
};

void measure(const char* file, OldReceipts& old) {
    std::printf("\n%s\n", file);
    compare(
        "deleting the newest 5-line receipt of its goods", "goods with 100000 ledger rows each before it",
        [] { return deletionOf(longGoods); }, "goods with    100 ledger rows each before it",
        [] { return deletionOf(shortGoods); });
    compare(
        "deleting an old 5-line receipt into the main warehouse", "100000 rows of each goods after it, parts warehouse",
        [&] { return old.deleteLongAfter(); }, "   100 rows of each goods after it, parts warehouse",
        [&] { return old.deleteShortAfter(); });
}

// A document of `lines` lines of its kind (its goods are shared by the rest of the ledger), as its
// window leaves it for the posting.
DocumentDraft draftOf(const char* prefix, int lines) {
    DocumentDraft d =
        DocumentDraft::create(*docKindByPrefix(QLatin1String(prefix)), Clock::today(), login().operatorName);
    Transaction tx;
    for (int i = 0; i < lines; ++i) {
        DraftLine l;
        l.goodsSn = goodsCode(1000 + i);
        l.price = 12;
        l.quantity = 2;
        d.add(l);
    }
    tx.commit();
    return d;
}

double timed(const std::function<void()>& run) {
    QElapsedTimer t;
    t.start();
    run();
    return double(t.nsecsElapsed()) / 1e6;
}

// Posts a document of `lines` lines of the kind and deletes it, timing both.
struct Timing {
    double posting = 0, deletion = 0;
};
Timing postAndDelete(const char* kind, int lines) {
    const QString cash = QStringLiteral("现金"), partner = QStringLiteral("100001");
    const QString prefix = QLatin1String(kind);
    QString sale;  // what a customer return takes back
    if (prefix == QLatin1String("XT")) {
        DocumentDraft d = draftOf("XS", lines);
        sale = d.number();
        postSale(d, SaleHeader{partner, kMain, kMain, kDate, 0, cash, {}, {}, QStringLiteral("qk"), {}}, login());
    }
    DocumentDraft d = draftOf(kind, lines);
    const QString number = d.number();
    Timing t;
    t.posting = timed([&] {
        if (prefix == QLatin1String("CJ"))
            postReceipt(d, Receipt{partner, kMain, kMain, kDate, 0, cash, {}, {}, QStringLiteral("qk")}, login());
        else if (prefix == QLatin1String("CT"))
            postPurchaseReturn(d, PurchaseReturn{partner, kMain, kMain, kDate, 0, cash, {}, {}, false}, login());
        else if (prefix == QLatin1String("XS"))
            postSale(d, SaleHeader{partner, kMain, kMain, kDate, 0, cash, {}, {}, QStringLiteral("qk"), {}}, login());
        else
            postCustomerReturn(d, CustomerReturn{partner, kMain, kMain, kDate, 0, cash, {}, {}}, login());
    });
    t.deletion = timed([&] { acct::deleteDocument(number, QStringLiteral("录错了"), login()); });
    if (!sale.isEmpty()) acct::deleteDocument(sale, QStringLiteral("录错了"), login());
    return t;
}

void measureDocuments() {
    std::printf("\ndeleting a document beside posting it, median of 3 runs:\n");
    const struct {
        const char* kind;
        const char* name;
    } kinds[] = {{"CJ", "receipt"}, {"CT", "purchase return"}, {"XS", "sale"}, {"XT", "customer return"}};
    for (const auto& k : kinds) {
        for (const int lines : {250, 1000, 2000, 4000}) {
            std::vector<double> postings, deletions;
            for (int run = 0; run < 3; ++run) {
                const Timing t = postAndDelete(k.kind, lines);
                postings.push_back(t.posting);
                deletions.push_back(t.deletion);
            }
            const double p = median(postings), d = median(deletions);
            std::printf("  %-16s %5d lines: deletion %8.1f ms, posting %8.1f ms (floor)   ratio %.2f  (goal <= 2)\n",
                        k.name, lines, d, p, d / p);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    if (!home.isValid()) return 1;
    bench::openFreshShop(home);
    QElapsedTimer fill;
    fill.start();
    addGoods();
    fillLedger();
    deletionOf(shortGoods);  // the first posting creates the day and month rows
    // The old receipts, for both files, and the history after them.
    OldReceipts old;
    for (int i = 0; i < 2 * kRuns; ++i) {
        old.longAfter << postReceiptOf(longAfterGoods);
        old.shortAfter << postReceiptOf(shortAfterGoods);
    }
    fillLaterHistory(longAfterGoods, kLongHistory);
    fillLaterHistory(shortAfterGoods, kShortHistory);
    std::printf("%d goods, a goods ledger of %s rows, filled in %.1f s\n", kGoods,
                qPrintable(getFieldValue(QStringLiteral("select count(*) from jxc_goodslist"))),
                fill.elapsed() / 1000.0);

    measure("a file made as a new shop's is", old);
    measureDocuments();
    // An earlier version's file: the upgrade adds the indexes it lacks after every other.
    for (const char* index : {"ix_jxc_goodslist_g_sn_gl_flag", "ix_jxc_goodslist_g_sn_ck_sn_gl_flag"})
        execSQL(QStringLiteral("drop index ") + QLatin1String(index));
    addMissingColumns();
    measure("a file an upgrade gave the ledger's deletion indexes last", old);
    return 0;
}

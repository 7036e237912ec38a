#pragma once
// The large shop the benches time windows on, and the way they time them: 200,000 goods with a
// stock row each, 5,000 customers, 500 suppliers and 1,000,000 goods-ledger rows over the last year
// (sales, receipts and both returns, five lines a document, with their headers and lines), or the
// same shop at a hundredth of its size. The large shop is built once, with raw prepared inserts in
// one transaction, and kept in a cache file (bench-cache/ beside the bench, or the folder
// JXC_BENCH_CACHE names; made again when the schema's definitions or the filling change), which the
// next run copies instead of building it again. A figure's floor is the statements the window ran
// for it, traced with their values and run again bare on SQLite's interface (each prepared once,
// every cell read, in a transaction rolled back).
#include "BenchKit.h"
#include "datalayer/Db.h"
#include "datalayer/GoodsSearch.h"
#include "datalayer/Schema.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace jxc::bench {

// ---------------------------------------------------------------- the shops

struct Size {
    int goods, customers, suppliers;
    int documents;  // of every ten: six sales, two receipts, a customer return and a purchase return
};
constexpr Size kLarge{200000, 5000, 500, 200000};
constexpr Size kSmall{2000, 50, 5, 2000};
constexpr int kLines = 5;
constexpr int kTopClasses = 20, kSubClasses = 10;
inline const QDate kToday(2026, 5, 20);
inline const QDate kFirstDay = kToday.addDays(-365);
inline const QString kMain = QStringLiteral("100001");
inline const QString kStaff = QStringLiteral("100002");

// A prepared statement on SQLite's interface, its values bound by position.
class Insert {
public:
    Insert(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) fail(sql);
    }
    ~Insert() { sqlite3_finalize(s_); }
    Insert& text(const QByteArray& v) {
        sqlite3_bind_text(s_, ++at_, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert& text(const char* v) { return text(QByteArray(v)); }
    Insert& integer(qint64 v) {
        sqlite3_bind_int64(s_, ++at_, v);
        return *this;
    }
    Insert& real(double v) {
        sqlite3_bind_double(s_, ++at_, v);
        return *this;
    }
    void run() {
        if (sqlite3_step(s_) != SQLITE_DONE) fail(sqlite3_sql(s_));
        sqlite3_reset(s_);
        at_ = 0;
    }

private:
    void fail(const char* sql) {
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db_));
        std::exit(1);
    }
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
    int at_ = 0;
};

inline QByteArray utf8(const QString& s) { return s.toUtf8(); }
inline QByteArray goodsCode(int i) { return QByteArray::number(10000000 + i); }
inline QByteArray customerCode(int i) { return QByteArray::number(100002 + i); }
inline QByteArray supplierCode(int i) { return QByteArray::number(200001 + i); }
inline QByteArray leafClassCode(int leaf) {
    return QByteArray::number(1000 + leaf / kSubClasses) + QByteArray::number(100 + leaf % kSubClasses);
}
inline const char* const kNames[] = {"无线鼠标", "机械键盘", "液晶显示器", "内存条", "固态硬盘",
                              "主板",     "显卡",     "电源",       "机箱",   "CPU风扇"};
inline const char* const kShortCodes[] = {"WXSB", "JXJP", "YJXSQ", "NCT", "GTYP", "ZB", "XK", "DY", "JX", "CPUFS"};
inline QByteArray goodsName(int i) { return utf8(QStringLiteral("%1 型号%2").arg(QString::fromUtf8(kNames[i % 10])).arg(i)); }
// A spread that looks random but is the same in every run.
inline int spread(qint64 n, int modulo) { return int((n * 2654435761LL) % 4294967291LL % modulo); }
inline double purchasePrice(int goods) { return 10 + (goods % 500) * 0.25; }

inline void fillMasterData(sqlite3* db, const Size& size) {
    Insert staff(db,
                 "insert into jxc_user (u_sn,u_name,u_jm,u_duty,u_tc,u_cgpl,u_xspl,u_cg,u_xs,u_kc) "
                 "values (?,'王经理','WJL','经理',0,0,0,1,1,1)");
    staff.text(utf8(kStaff)).run();
    Insert cls(db, "insert into jxc_goodsclass (gc_sn,gc_name,gc_jm,gc_pid,gc_cid) values (?,?,?,?,?)");
    int cid = 2;
    for (int top = 0; top < kTopClasses; ++top) {
        const int topCid = cid++;
        cls.text(QByteArray::number(1000 + top))
            .text(utf8(QStringLiteral("类别%1").arg(top)))
            .text("LB" + QByteArray::number(top))
            .integer(1)
            .integer(topCid)
            .run();
        for (int sub = 0; sub < kSubClasses; ++sub)
            cls.text(leafClassCode(top * kSubClasses + sub))
                .text(utf8(QStringLiteral("子类%1-%2").arg(top).arg(sub)))
                .text("ZL" + QByteArray::number(top * kSubClasses + sub))
                .integer(topCid)
                .integer(cid++)
                .run();
    }
    const int leaves = kTopClasses * kSubClasses;
    Insert goods(db,
                 "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,color_name,g_jj,g_sj,g_kc,g_scjj,g_pjjj,"
                 "g_cgpl,g_xspl,g_jy,g_sptm,gc_cid,gc_sn,ghs_sn,g_zdkc,g_tjsp,g_bz,g_sccs) "
                 "values (?,?,?,'个','标准','黑色',?,?,?,?,?,?,?,?,?,?,?,?,0,0,'','')");
    Insert stock(db, "insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values (?,?,?,?,0)");
    for (int i = 0; i < size.goods; ++i) {
        const int leaf = spread(i, leaves);
        const int top = leaf / kSubClasses;
        const int leafCid = 2 + top * (kSubClasses + 1) + 1 + leaf % kSubClasses;
        const double price = purchasePrice(i);
        const int quantity = 100 + i % 37;
        goods.text(goodsCode(i))
            .text(goodsName(i))
            .text(QByteArray(kShortCodes[i % 10]) + QByteArray::number(i % 997))
            .real(price)
            .real(price * 1.3)
            .integer(quantity)
            .real(price)
            .real(price)
            .integer(spread(i + 7, 50))
            .integer(spread(i + 11, 80))
            .integer(i % 50 == 49 ? 1 : 0)
            .text(QByteArray::number(6900000000000LL + i))
            .integer(leafCid)
            .text(leafClassCode(leaf))
            .text(supplierCode(i % size.suppliers))
            .run();
        stock.text(goodsCode(i)).text(utf8(kMain)).integer(quantity).real(price).run();
    }
    Insert customer(db,
                    "insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lxr,kh_tele,kh_address,kh_lwje,kh_default,kh_pl,"
                    "kh_forbid,kt_name,z_name) values (?,?,?,'',?,?,0,0,0,?,'','')");
    for (int i = 0; i < size.customers; ++i)
        customer.text(customerCode(i))
            .text(utf8(QStringLiteral("客户%1").arg(i)))
            .text("KH" + QByteArray::number(i))
            .text(QByteArray::number(13800000000LL + i))
            .text(utf8(QStringLiteral("中山路%1号").arg(i)))
            .integer(i % 100 == 99 ? 1 : 0)
            .run();
    Insert supplier(db,
                    "insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lxr,ghs_tele,ghs_address,ghs_lwje,ghs_default,"
                    "ghs_pl,ghs_forbid,ghs_lwje2,gt_name,z_name) values (?,?,?,'',?,'',0,0,0,?,0,'','')");
    for (int i = 0; i < size.suppliers; ++i)
        supplier.text(supplierCode(i))
            .text(utf8(QStringLiteral("供货商%1").arg(i)))
            .text("GHS" + QByteArray::number(i))
            .text("020" + QByteArray::number(88880000 + i))
            .integer(i % 50 == 49 ? 1 : 0)
            .run();
}

// The documents in the order they were booked, a day's documents numbered in turn per kind.
inline void fillDocuments(sqlite3* db, const Size& size) {
    Insert saleHead(db,
                    "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,ls_note,a_name,gl_djh2,"
                    "ls_yhje,ls_th,ls_qk,ls_dhbz) values (?,?,?,?,?,?,?,'','admin','',0,0,0,0)");
    Insert saleLine(db,
                    "insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,a_name,ls_dzl,ls_zhje,ls_dhbz) "
                    "values (?,?,?,?,?,'admin',1,?,0)");
    Insert receiptHead(db,
                       "insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,j_note,a_name,j_sn2,j_yhje,"
                       "j_th,j_qk) values (?,?,?,?,?,?,?,'','admin','',0,0,0)");
    Insert receiptLine(db, "insert into jxc_jhsp (j_sn,jh_dj,jh_sl,jh_zje,g_sn,a_name) values (?,?,?,?,?,'admin')");
    Insert returnHead(db,
                      "insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,th_xsrq,th_yfje,th_sfje,u_sn,th_note,a_name,th_qk) "
                      "values (?,?,?,?,?,?,?,'','admin',0)");
    Insert returnLine(db,
                      "insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name,th_dzl,th_zhje) "
                      "values (?,?,?,?,?,'admin',1,?)");
    Insert purchaseReturnHead(db,
                              "insert into jxc_thd (gl_djh,ghs_sn,ck_sn,th_thrq,th_yfje,th_sfje,u_sn,th_note,a_name,"
                              "th_qk) values (?,?,?,?,?,?,?,'','admin',0)");
    Insert purchaseReturnLine(db,
                              "insert into jxc_thsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name) "
                              "values (?,?,?,?,?,'admin')");
    Insert ledger(db,
                  "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,gl_sl,gl_zje,"
                  "gl_lr,u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,gg_name,color_name,gl_sysl,gl_fdmc,gl_dqkc,"
                  "g_xlh) values (?,?,?,?,?,?,'个',?,?,?,?,'王经理','admin',?,'主仓库',?,?,'标准','黑色',0,'',100,'')");
    enum Kind { Sale, Receipt, Return, PurchaseReturn };
    const char* const prefix[] = {"XS", "CJ", "XT", "CT"};
    const char* const flag[] = {"xs", "cj", "xt", "ct"};
    const Kind pattern[10] = {Sale, Receipt, Sale, Sale, Return, Sale, Receipt, Sale, PurchaseReturn, Sale};
    int serial[4] = {0, 0, 0, 0};
    QDate day;
    // Customers and suppliers who bought or sold something: nine in ten.
    const int buyers = qMax(1, size.customers * 9 / 10), sellers = qMax(1, size.suppliers * 9 / 10);
    for (int d = 0; d < size.documents; ++d) {
        const QDate date = kFirstDay.addDays(qint64(d) * 365 / size.documents);
        if (date != day) {
            day = date;
            std::fill(serial, serial + 4, 0);
        }
        const Kind kind = pattern[d % 10];
        const QByteArray dateText = utf8(date.toString(QStringLiteral("yyyy-MM-dd")));
        const QByteArray number = QByteArray(prefix[kind]) + utf8(date.toString(QStringLiteral("yyMMdd"))) + "0" +
                                  QByteArray::number(10001 + serial[kind]++);
        const bool customerSide = kind == Sale || kind == Return;
        // The first customer and supplier (the walk-in buyer, the main supplier) have one document in
        // four, so that a partner's account reads as many rows as a busy shop's does.
        const int partner = (d / 10) % 4 == 0 ? 0 : customerSide ? spread(d, buyers) : spread(d, sellers);
        const QByteArray partnerSn = customerSide ? customerCode(partner) : supplierCode(partner);
        const QByteArray partnerName =
            utf8(customerSide ? QStringLiteral("客户%1").arg(partner) : QStringLiteral("供货商%1").arg(partner));
        const double sign = kind == Sale || kind == Receipt ? 1 : -1;
        double total = 0;
        for (int n = 0; n < kLines; ++n) {
            const int g = spread(qint64(d) * kLines + n, size.goods);
            const double cost = purchasePrice(g);
            const double price = kind == Sale || kind == Return ? cost * 1.3 : cost;
            const double quantity = sign * (1 + n % 3);
            const double amount = price * quantity;
            total += amount;
            switch (kind) {
                case Sale:
                    saleLine.text(number).text(goodsCode(g)).real(price).real(quantity).real(amount).real(amount).run();
                    break;
                case Receipt:
                    receiptLine.text(number).real(price).real(quantity).real(amount).text(goodsCode(g)).run();
                    break;
                case Return:
                    returnLine.text(number)
                        .text(goodsCode(g))
                        .real(price)
                        .real(-quantity)
                        .real(-amount)
                        .real(-amount)
                        .run();
                    break;
                case PurchaseReturn:
                    purchaseReturnLine.text(number).text(goodsCode(g)).real(price).real(-quantity).real(-amount).run();
                    break;
            }
            ledger.text(flag[kind])
                .text(number)
                .text(dateText)
                .text(goodsCode(g))
                .text(goodsName(g))
                .text(QByteArray(kShortCodes[g % 10]) + QByteArray::number(g % 997))
                .real(price)
                .real(quantity)
                .real(amount)
                .real(kind == Sale || kind == Return ? (price - cost) * quantity : 0)
                .text(utf8(kMain))
                .text(partnerSn)
                .text(partnerName)
                .run();
        }
        // Every header kind takes the same values in the same order.
        Insert* head[] = {&saleHead, &receiptHead, &returnHead, &purchaseReturnHead};
        head[kind]->text(number)
            .text(partnerSn)
            .text(utf8(kMain))
            .text(dateText)
            .real(total)
            .real(total)
            .text(utf8(kStaff))
            .run();
    }
}

inline void fillShop(const Size& size) {
    sqlite3* db = bench::handleOf(Db::database());
    Transaction tx;
    fillMasterData(db, size);
    fillDocuments(db, size);
    tx.commit();
}

// ---------------------------------------------------------------- the cache

// What the cache was made from: the schema's definitions and this file's way of filling it.
inline QString cacheKey() {
    allTableNames();  // registers the schema's resources
    QCryptographicHash h(QCryptographicHash::Sha1);
    QDirIterator it(QStringLiteral(":/schema"), {QStringLiteral("*.def")});
    QStringList files;
    while (it.hasNext()) files << it.next();
    files.sort();
    for (const QString& f : files) {
        QFile file(f);
        if (file.open(QIODevice::ReadOnly)) h.addData(file.readAll());
    }
    h.addData(QByteArrayLiteral("fill 2"));
    // The goods' search text is made outside the schema's definitions: a shop kept with another
    // rule's text (or none folded) would have every goods folded again on a thread of each bench
    // run, writing the file under the steps it times.
    h.addData(QStringLiteral("goods search %1, folded").arg(goodssearch::kFoldVersion).toUtf8());
    return QString::fromLatin1(h.result().toHex().left(12));
}

inline QString cacheFolder() {
    const QString named = qEnvironmentVariable("JXC_BENCH_CACHE");
    return named.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/bench-cache") : named;
}

// Copies `from`'s database and its mark of a clean close into `to`, the copy dated as the
// original, so that the start does not read it whole again.
inline bool copyClosedDatabase(const QString& from, const QString& to) {
    QFile::remove(to);
    QFile::remove(to + QStringLiteral("-closed"));
    if (!QFile::copy(from, to) || !QFile::copy(from + QStringLiteral("-closed"), to + QStringLiteral("-closed")))
        return false;
    QFile copy(to);
    return copy.open(QIODevice::ReadWrite) &&
           copy.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime);
}

// Folds whatever goods the shop's search has queued, here and now: a bench times nothing while
// the program's thread folds 200,000 goods beside it.
inline void foldGoodsSearch() {
    if (getFieldValue(QStringLiteral("select 1 from goods_search_queue limit 1")).isEmpty()) return;
    goodssearch::stopFolding();
    QElapsedTimer t;
    t.start();
    const int folded = goodssearch::foldQueued();
    std::fprintf(stderr, "the shop's goods search had %d goods queued: folded in %.1f s\n", folded,
                 t.elapsed() / 1000.0);
}

// Opens a shop of `size` in `home`: the large one from its cache (made first when missing), the
// small one made afresh.
inline void openShop(QTemporaryDir& home, const Size& size, bool cached) {
    const QString file = home.path() + QStringLiteral("/data/") + QLatin1String(Db::kDefaultDbFile);
    const QString cache = cacheFolder() + QStringLiteral("/largeshop-") + cacheKey() + QStringLiteral(".db");
    if (cached && QFileInfo::exists(cache) && QFileInfo::exists(cache + QStringLiteral("-closed"))) {
        QDir().mkpath(home.path() + QStringLiteral("/data"));
        if (!copyClosedDatabase(cache, file)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(cache));
            std::exit(1);
        }
        bench::openFreshShop(home);
        foldGoodsSearch();
        return;
    }
    QElapsedTimer t;
    t.start();
    bench::openFreshShop(home);
    fillShop(size);
    foldGoodsSearch();
    if (!cached) return;
    std::printf("large shop built in %.1f s; kept in %s\n", t.elapsed() / 1000.0, qPrintable(cache));
    Db::closeDatabase();
    QDir().mkpath(cacheFolder());
    if (!copyClosedDatabase(file, cache)) {
        std::fprintf(stderr, "cannot keep %s\n", qPrintable(cache));
        std::exit(1);
    }
    bench::openFreshShop(home);
}

// ---------------------------------------------------------------- figures and floors

inline void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    // A search typed into a list answers from its own thread, through an event: the loop sleeps
    // until it comes, as the program's does, rather than spinning on a core the read wants.
    while (Db::readsAsidePending() > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// A statement as the program ran it: its text with the ? marks and the values bound to them.
struct Ran {
    QByteArray sql;
    QList<QVariant> values;
};

// The values SQLite put in place of the marks of `sql` to give `expanded` (NULL, numbers, 'text').
inline QList<QVariant> boundValues(const QByteArray& sql, const QByteArray& expanded) {
    QList<QVariant> values;
    int e = 0;
    char quote = 0;
    for (int i = 0; i < sql.size() && e < expanded.size(); ++i) {
        const char c = sql.at(i);
        if (quote) {
            if (c == quote) quote = 0;
            ++e;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            ++e;
            continue;
        }
        if (c != '?') {
            ++e;
            continue;
        }
        while (i + 1 < sql.size() && std::isdigit(uchar(sql.at(i + 1)))) ++i;  // ?NNN
        if (expanded.at(e) == '\'') {
            QByteArray text;
            for (++e; e < expanded.size(); ++e) {
                if (expanded.at(e) == '\'') {
                    if (e + 1 < expanded.size() && expanded.at(e + 1) == '\'') {
                        text += '\'';
                        ++e;
                        continue;
                    }
                    ++e;
                    break;
                }
                text += expanded.at(e);
            }
            values << QVariant(QString::fromUtf8(text));
        } else if (expanded.mid(e, 4) == "NULL") {
            values << QVariant();
            e += 4;
        } else {
            int end = e;
            while (end < expanded.size() && std::strchr("+-.0123456789eE", expanded.at(end))) ++end;
            const QByteArray number = expanded.mid(e, end - e);
            bool whole = false;
            const qlonglong n = number.toLongLong(&whole);
            values << (whole ? QVariant(n) : QVariant(number.toDouble()));
            e = end;
        }
    }
    return values;
}

// Every statement the main connection runs while `work` runs, each time it runs, with its values.
inline std::vector<Ran> statementsOf(const std::function<void()>& work) {
    std::vector<Ran> run;
    const auto traced = [](unsigned, void* list, void* statement, void* text) -> int {
        const QByteArray sql(static_cast<const char*>(text));
        if (sql.startsWith("--")) return 0;  // inside a trigger
        if (char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement))) {
            static_cast<std::vector<Ran>*>(list)->push_back({sql, boundValues(sql, QByteArray(expanded))});
            sqlite3_free(expanded);
        }
        return 0;
    };
    sqlite3* db = bench::handleOf(Db::database());
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traced, &run);
    // A window's search would run its statements on a connection of their own, out of the trace.
    const bool aside = Db::allowStatementsAside(false);
    work();
    Db::allowStatementsAside(aside);
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    return run;
}

// The statements run again bare, each prepared once and given its values, reading every cell as
// text, in a transaction rolled back at the end; those that only open or close a transaction are
// left out.
inline double floorOf(const std::vector<Ran>& statements) {
    sqlite3* db = bench::handleOf(Db::database());
    QHash<QByteArray, sqlite3_stmt*> prepared;
    QElapsedTimer t;
    t.start();
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    static const bool detail = qEnvironmentVariableIsSet("JXC_BENCH_DETAIL");
    double lap = 0;
    for (const Ran& r : statements) {
        const QByteArray head = r.sql.trimmed().left(9).toLower();
        if (head.startsWith("begin") || head.startsWith("commit") || head.startsWith("rollback") ||
            head.startsWith("savepoint") || head.startsWith("release") || head.startsWith("end"))
            continue;
        sqlite3_stmt*& s = prepared[r.sql];
        if (!s && sqlite3_prepare_v2(db, r.sql.constData(), int(r.sql.size()), &s, nullptr) != SQLITE_OK) continue;
        for (int i = 0; i < r.values.size(); ++i) {
            const QVariant& v = r.values.at(i);
            if (v.isNull())
                sqlite3_bind_null(s, i + 1);
            else if (v.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(s, i + 1, v.toLongLong());
            else if (v.typeId() == QMetaType::Double)
                sqlite3_bind_double(s, i + 1, v.toDouble());
            else {
                const QByteArray text = v.toString().toUtf8();
                sqlite3_bind_text(s, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
        }
        const int columns = sqlite3_column_count(s);
        size_t bytes = 0;
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int c = 0; c < columns; ++c) {
                sqlite3_column_text(s, c);
                bytes += size_t(sqlite3_column_bytes(s, c));
            }
        bench::keptBytes = bytes;
        sqlite3_reset(s);
        if (detail) {
            const double now = bench::ms(t);
            std::fprintf(stderr, "  %8.2f ms  %s\n", now - lap, r.sql.left(300).constData());
            lap = now;
        }
    }
    sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
    const double elapsed = bench::ms(t);
    for (sqlite3_stmt* s : std::as_const(prepared)) sqlite3_finalize(s);
    return elapsed;
}


}  // namespace jxc::bench

// A large shop beside a small one: 200,000 goods with a stock row each, 5,000 customers, 500
// suppliers and 1,000,000 goods-ledger rows over the last year (sales, receipts and both returns,
// five lines a document, with their headers and lines), against the same shop at a hundredth of its
// size. The large shop is built once, with raw prepared inserts in one transaction, and kept in a
// cache file (bench-cache/ beside the bench, or the folder JXC_BENCH_CACHE names; made again when
// the schema's definitions change), which the next run copies instead of building it again.
// Times, on both, each document window's open (offscreen), the next document's start after a save,
// each goods picker's open and a search in it, the till's customer search, the desk's sheet and part
// picker, and deleting a 2,000-line receipt. Each figure stands beside its floor: the statements the
// window ran for it, traced with their values and run again bare on SQLite's interface (each
// prepared once, every cell read, in a transaction rolled back); then the ratio of the large shop's
// figure to the small's. Each shop and program runs in a child process (--shop large|small
// --program backoffice|desk). JXC_BENCH_ONLY=text times only the figures whose name holds it;
// JXC_BENCH_DETAIL prints each floor statement's time.
#include "BenchKit.h"
#include "assemblydesk/AssemblyDeskWindows.h"
#include "assemblydesk/DeskDialogs.h"
#include "assemblydesk/SheetWindow.h"
#include "backoffice/BackofficeWindows.h"
#include "datalayer/Db.h"
#include "datalayer/DocKinds.h"
#include "datalayer/LoginState.h"
#include "datalayer/Schema.h"
#include "engine/accounts/Deletions.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/purchasing/ReceiptPosting.h"
#include "pos/TillWindow.h"
#include "purchasing/PurchaseReturnWindow.h"
#include "purchasing/QuotationWindows.h"
#include "purchasing/ReceiptWindow.h"
#include "sales/CustomerReturnWindow.h"
#include "sales/LendingWindow.h"
#include "sales/RepairOrderWindow.h"
#include "sales/SaleWindow.h"
#include "sales/TransferSaleWindow.h"
#include "stock/StockDocumentWindow.h"
#include "ui/GoodsPicker.h"
#include "ui/Grid.h"
#include "ui/MessageService.h"
#include "ui/PickPanel.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace jxc;

namespace {

// ---------------------------------------------------------------- the shops

struct Size {
    int goods, customers, suppliers;
    int documents;  // of every ten: six sales, two receipts, a customer return and a purchase return
};
constexpr Size kLarge{200000, 5000, 500, 200000};
constexpr Size kSmall{2000, 50, 5, 2000};
constexpr int kLines = 5;
constexpr int kTopClasses = 20, kSubClasses = 10;
const QDate kToday(2026, 5, 20);
const QDate kFirstDay = kToday.addDays(-365);
const QString kMain = QStringLiteral("100001");
const QString kStaff = QStringLiteral("100002");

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

QByteArray utf8(const QString& s) { return s.toUtf8(); }
QByteArray goodsCode(int i) { return QByteArray::number(10000000 + i); }
QByteArray customerCode(int i) { return QByteArray::number(100002 + i); }
QByteArray supplierCode(int i) { return QByteArray::number(200001 + i); }
QByteArray leafClassCode(int leaf) {
    return QByteArray::number(1000 + leaf / kSubClasses) + QByteArray::number(100 + leaf % kSubClasses);
}
const char* const kNames[] = {"无线鼠标", "机械键盘", "液晶显示器", "内存条", "固态硬盘",
                              "主板",     "显卡",     "电源",       "机箱",   "CPU风扇"};
const char* const kShortCodes[] = {"WXSB", "JXJP", "YJXSQ", "NCT", "GTYP", "ZB", "XK", "DY", "JX", "CPUFS"};
QByteArray goodsName(int i) { return utf8(QStringLiteral("%1 型号%2").arg(QString::fromUtf8(kNames[i % 10])).arg(i)); }
// A spread that looks random but is the same in every run.
int spread(qint64 n, int modulo) { return int((n * 2654435761LL) % 4294967291LL % modulo); }
double purchasePrice(int goods) { return 10 + (goods % 500) * 0.25; }

void fillMasterData(sqlite3* db, const Size& size) {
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
void fillDocuments(sqlite3* db, const Size& size) {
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
        const int partner = customerSide ? spread(d, buyers) : spread(d, sellers);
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
        switch (kind) {
            case Sale:
                saleHead.text(number)
                    .text(partnerSn)
                    .text(utf8(kMain))
                    .text(dateText)
                    .real(total)
                    .real(total)
                    .text(utf8(kStaff))
                    .run();
                break;
            case Receipt:
                receiptHead.text(number)
                    .text(partnerSn)
                    .text(utf8(kMain))
                    .text(dateText)
                    .real(total)
                    .real(total)
                    .text(utf8(kStaff))
                    .run();
                break;
            case Return:
                returnHead.text(number)
                    .text(partnerSn)
                    .text(utf8(kMain))
                    .text(dateText)
                    .real(total)
                    .real(total)
                    .text(utf8(kStaff))
                    .run();
                break;
            case PurchaseReturn:
                purchaseReturnHead.text(number)
                    .text(partnerSn)
                    .text(utf8(kMain))
                    .text(dateText)
                    .real(total)
                    .real(total)
                    .text(utf8(kStaff))
                    .run();
                break;
        }
    }
}

void fillShop(const Size& size) {
    sqlite3* db = bench::handleOf(Db::database());
    Transaction tx;
    fillMasterData(db, size);
    fillDocuments(db, size);
    tx.commit();
}

// ---------------------------------------------------------------- the cache

// What the cache was made from: the schema's definitions and this file's way of filling it.
QString cacheKey() {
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
    h.addData(QByteArrayLiteral("fill 1"));
    return QString::fromLatin1(h.result().toHex().left(12));
}

QString cacheFolder() {
    const QString named = qEnvironmentVariable("JXC_BENCH_CACHE");
    return named.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/bench-cache") : named;
}

// Copies `from`'s database and its mark of a clean close into `to`, the copy dated as the
// original, so that the start does not read it whole again.
bool copyClosedDatabase(const QString& from, const QString& to) {
    QFile::remove(to);
    QFile::remove(to + QStringLiteral("-closed"));
    if (!QFile::copy(from, to) || !QFile::copy(from + QStringLiteral("-closed"), to + QStringLiteral("-closed")))
        return false;
    QFile copy(to);
    return copy.open(QIODevice::ReadWrite) &&
           copy.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime);
}

// Opens a shop of `size` in `home`: the large one from its cache (made first when missing), the
// small one made afresh.
void openShop(QTemporaryDir& home, const Size& size, bool cached) {
    const QString file = home.path() + QStringLiteral("/data/") + QLatin1String(Db::kDefaultDbFile);
    const QString cache = cacheFolder() + QStringLiteral("/largeshop-") + cacheKey() + QStringLiteral(".db");
    if (cached && QFileInfo::exists(cache) && QFileInfo::exists(cache + QStringLiteral("-closed"))) {
        QDir().mkpath(home.path() + QStringLiteral("/data"));
        if (!copyClosedDatabase(cache, file)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(cache));
            std::exit(1);
        }
        bench::openFreshShop(home);
        return;
    }
    QElapsedTimer t;
    t.start();
    bench::openFreshShop(home);
    fillShop(size);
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

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// A statement as the program ran it: its text with the ? marks and the values bound to them.
struct Ran {
    QByteArray sql;
    QList<QVariant> values;
};

// The values SQLite put in place of the marks of `sql` to give `expanded` (NULL, numbers, 'text').
QList<QVariant> boundValues(const QByteArray& sql, const QByteArray& expanded) {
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
std::vector<Ran> statementsOf(const std::function<void()>& work) {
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
    work();
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    return run;
}

// The statements run again bare, each prepared once and given its values, reading every cell as
// text, in a transaction rolled back at the end; those that only open or close a transaction are
// left out.
double floorOf(const std::vector<Ran>& statements) {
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

// One figure: `op` timed, best of five, each after `setup` and before `teardown`, beside its floor
// (the statements a first, untimed run of it ran). Printed for the parent as a tab-separated line.
void measure(const QString& name, const std::function<void()>& op, const std::function<void()>& setup = {},
             const std::function<void()>& teardown = {}) {
    const QString only = qEnvironmentVariable("JXC_BENCH_ONLY");  // the figures whose name holds it
    if (!only.isEmpty() && !name.contains(only)) return;
    if (setup) setup();
    const std::vector<Ran> statements = statementsOf(op);
    if (teardown) teardown();
    double best = 1e12, bestFloor = 1e12;
    for (int i = 0; i < 5; ++i) {
        if (setup) setup();
        bestFloor = qMin(bestFloor, floorOf(statements));
        QElapsedTimer t;
        t.start();
        op();
        best = qMin(best, bench::ms(t));
        if (teardown) teardown();
    }
    std::printf("FIG\t%s\t%.2f\t%.2f\t%d\n", qPrintable(name), best, bestFloor, int(statements.size()));
    std::fflush(stdout);
}

template <class T>
T* window(const char* name) {
    return WindowRegistry::windowAs<T>(QString::fromLatin1(name));
}

// Closes a window; a document window's draft goes first, so that nothing asks to be saved.
void closeWindow(const char* name) {
    const QString n = QString::fromLatin1(name);
    if (auto* d = WindowRegistry::windowAs<DocumentWindow>(n)) d->deleteLines();
    if (QWidget* w = WindowRegistry::windowAs<QWidget>(n)) w->close();
    settle();
}

// The goods picker `pickerName` opened from its document window by `open`: its opening, then a
// search typed into it (and emptied again before the next).
void measurePicker(const QString& caption, const char* pickerName, const std::function<void()>& open) {
    measure(
        caption + QStringLiteral("：商品添加 打开"),
        [&] {
            open();
            settle();
        },
        {}, [&] { closeWindow(pickerName); });
    open();
    settle();
    auto* picker = window<GoodsPicker>(pickerName);
    if (!picker || !picker->isVisible()) {
        std::fprintf(stderr, "%s did not open\n", pickerName);
        std::exit(1);
    }
    measure(
        caption + QStringLiteral("：商品添加 搜索“键盘”"),
        [&] {
            picker->tkey->setText(QStringLiteral("键盘"));
            settle();
        },
        [&] {
            picker->tkey->clear();
            settle();
        });
    picker->tkey->clear();
    closeWindow(pickerName);
}

struct DocumentWindowCase {
    const char* name;
    QString caption;
    std::function<void()> prepare;     // after the window opened: a partner the picker needs
    std::function<void()> openPicker;  // empty: no goods picker
    const char* pickerName;
};

// A 2,000-line receipt posted through its draft; returns its number.
QString post2000LineReceipt() {
    DocumentDraft d =
        DocumentDraft::create(*docKindByPrefix(QStringLiteral("CJ")), Clock::today(), login().operatorName);
    {
        Transaction tx;
        for (int i = 0; i < 2000; ++i) {
            DraftLine l;
            l.goodsSn = QString::fromLatin1(goodsCode(i));
            l.price = 12;
            l.quantity = 3;
            d.add(l);
        }
        tx.commit();
    }
    Receipt r;
    r.supplierSn = QString::fromLatin1(supplierCode(0));
    r.warehouseSn = kMain;
    r.staffSn = kStaff;
    r.date = kToday.toString(QStringLiteral("yyyy-MM-dd"));
    r.paid = 2000 * 36;
    r.account = QStringLiteral("现金");
    return postReceipt(d, r, login()).number;
}

void backofficeFigures() {
    registerBackofficeWindows();
    const QString customerName = QStringLiteral("客户0"), supplierName = QStringLiteral("供货商0");
    const auto pick = [](Grid* g, const QString& field, const QString& value) { g->selectKey(field, value); };
    std::vector<DocumentWindowCase> windows{
        {"TF_Cgjh",
         QStringLiteral("采购进货"),
         {},
         [] { window<ReceiptWindow>("TF_Cgjh")->btnAddOldClick(); },
         "TF_Cgjh_Add"},
        {"TF_Cgth", QStringLiteral("采购退货"),
         [&] {
             auto* w = window<PurchaseReturnWindow>("TF_Cgth");
             w->showGhsPanel();
             pick(w->cxGridGhs, QStringLiteral("ghs_name"), supplierName);
             w->chooseSupplier();
         },
         [] { window<PurchaseReturnWindow>("TF_Cgth")->btnAddOldClick(); }, "TF_Cgth_Add"},
        {"TF_Spxs",
         QStringLiteral("商品销售"),
         {},
         [] { window<SaleWindow>("TF_Spxs")->btnAddOldClick(); },
         "TF_Spxs_Add"},
        {"TF_Thxs",
         QStringLiteral("调货销售"),
         {},
         [] { window<TransferSaleWindow>("TF_Thxs")->btnAddOldClick(); },
         "TF_Thxs_Add"},
        {"TF_Xsth", QStringLiteral("顾客退货"),
         [&] {
             auto* w = window<CustomerReturnWindow>("TF_Xsth");
             w->showKhPanel();
             pick(w->gridKh, QStringLiteral("kh_name"), customerName);
             w->chooseCustomer();
         },
         [] { window<CustomerReturnWindow>("TF_Xsth")->btnAddOldClick(); }, "TF_Xsth_Add"},
        {"TF_Kcdb",
         QStringLiteral("库存调拨"),
         {},
         [] { window<StockDocumentWindow>("TF_Kcdb")->btnAddOldClick(); },
         "TF_Kcdb_Add"},
        {"TF_Bsby",
         QStringLiteral("商品报损/报溢"),
         {},
         [] { window<StockDocumentWindow>("TF_Bsby")->btnAddOldClick(); },
         "TF_Bsby_Add"},
        {"TF_Khjhgl_Jh",
         QStringLiteral("客户借货"),
         {},
         [] { window<LendingWindow>("TF_Khjhgl_Jh")->btnAddOldClick(); },
         "TF_Khjhgl_Jh_Add"},
        {"TF_Wxgl_Add",
         QStringLiteral("维修单"),
         {},
         [] { window<RepairOrderWindow>("TF_Wxgl_Add")->btnAddClick(); },
         "TF_Wxgl_Add2"},
        {"TF_Bjgl",
         QStringLiteral("报价管理"),
         {},
         [] { window<QuotationWindow>("TF_Bjgl")->addQuote(QuotationSide::Customer); },
         "TF_Bjgl_Add"},
        {"TF_Cfkb", QStringLiteral("商品拆分捆绑"), {}, {}, nullptr},
        {"TF_Kcpd", QStringLiteral("库存盘点"), {}, {}, nullptr},
        {"TF_Posxs", QStringLiteral("POS终端"), {}, {}, nullptr},
    };
    for (const DocumentWindowCase& c : windows) {
        const QString name = QString::fromLatin1(c.name);
        measure(
            c.caption + QStringLiteral("：窗口打开"),
            [&] {
                WindowRegistry::showModal(name);
                settle();
            },
            {}, [&] { closeWindow(c.name); });
        WindowRegistry::showModal(name);
        settle();
        if (auto* d = WindowRegistry::windowAs<DocumentWindow>(name)) {
            // As after a save: the document posted, the next one starts.
            measure(
                c.caption + QStringLiteral("：保存后开始下一单"),
                [&] {
                    d->FormActivate();
                    settle();
                },
                [&] { d->deleteLines(); });
        }
        if (c.prepare) c.prepare();
        if (c.openPicker) measurePicker(c.caption, c.pickerName, c.openPicker);
        closeWindow(c.name);
    }
    // The till's customer panel searches its recent customers with every search.
    WindowRegistry::showModal(QStringLiteral("TF_Posxs"));
    settle();
    auto* till = window<TillWindow>("TF_Posxs");
    till->openCustomerPanel();
    till->tkey->setText(customerName);
    measure(QStringLiteral("POS终端：查找客户“客户0”"), [&] { till->RzPanelKh->reload(); });
    till->tkey->clear();
    closeWindow("TF_Posxs");

    QString number;
    measure(
        QStringLiteral("删除2000行的采购进货单"),
        [&] { acct::deleteDocument(number, QStringLiteral("录错了"), login()); },
        [&] { number = post2000LineReceipt(); });
}

void deskFigures() {
    registerDeskProgramWindows();
    measure(
        QStringLiteral("前台装机：配置单窗口打开"),
        [&] {
            WindowRegistry::showModal(QStringLiteral("TF_MainForm"));
            settle();
        },
        {}, [&] { closeWindow("TF_MainForm"); });
    // The part picker of a slot of no class (every goods) and of a class's slot.
    for (const QString& cls : {QString(), QString::fromLatin1(leafClassCode(0)).left(4)}) {
        const QString caption = cls.isEmpty() ? QStringLiteral("前台装机：配件选择（所有类别）")
                                              : QStringLiteral("前台装机：配件选择（一个大类）");
        LineTarget target;
        target.classSn = cls;
        measure(
            caption + QStringLiteral(" 打开"),
            [&] {
                PartPicker::openFor(target);
                settle();
            },
            {}, [&] { closeWindow("TF_Pjxz"); });
    }
    LineTarget every;
    PartPicker::openFor(every);
    settle();
    auto* picker = window<PartPicker>("TF_Pjxz");
    measure(
        QStringLiteral("前台装机：配件选择 搜索“键盘”"),
        [&] {
            picker->tkey->setText(QStringLiteral("键盘"));
            settle();
        },
        [&] {
            picker->tkey->clear();
            settle();
        });
    closeWindow("TF_Pjxz");
}

// ---------------------------------------------------------------- the parent

struct Figure {
    double ms = 0, floor = 0;
};

// Runs this bench on one shop in a child process and reads its figures.
QList<std::pair<QString, Figure>> childFigures(const QString& shop, const QString& program) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--shop"), shop, QStringLiteral("--program"), program});
    p.waitForFinished(-1);
    QList<std::pair<QString, Figure>> figures;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("FIG\t")) {
            if (!line.trimmed().isEmpty()) std::printf("%s\n", line.constData());
            continue;
        }
        const QList<QByteArray> f = line.split('\t');
        figures.append({QString::fromUtf8(f.value(1)), Figure{f.value(2).toDouble(), f.value(3).toDouble()}});
    }
    if (p.exitCode() != 0)
        std::printf("the %s shop's %s run ended with %d\n", qPrintable(shop), qPrintable(program), p.exitCode());
    return figures;
}

// The width a text takes on a terminal: a Chinese character takes two columns.
int columnsOf(const QString& s) {
    int n = 0;
    for (const QChar c : s) n += c.unicode() >= 0x1100 ? 2 : 1;
    return n;
}

int runChild(const QString& shop, const QString& program) {
    QTemporaryDir home;
    openShop(home, shop == QLatin1String("large") ? kLarge : kSmall, shop == QLatin1String("large"));
    WindowRegistry::setTestMode(true);
    msg::Script answers;  // questions come with nothing queued: each gets its default
    if (program == QLatin1String("desk"))
        deskFigures();
    else
        backofficeFigures();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int shopAt = int(args.indexOf(QStringLiteral("--shop")));
    const int programAt = int(args.indexOf(QStringLiteral("--program")));
    if (shopAt > 0 && programAt > 0) return runChild(args.value(shopAt + 1), args.value(programAt + 1));

    std::printf(
        "large shop: %d goods with a stock row each, %d customers, %d suppliers, %d ledger rows (%d documents of "
        "%d lines); small shop: a hundredth of it\n",
        kLarge.goods, kLarge.customers, kLarge.suppliers, kLarge.documents * kLines, kLarge.documents, kLines);
    std::printf("each figure: best of five, ms; its floor: the statements it ran, run bare on SQLite's interface\n\n");
    QMap<QString, Figure> small, large;
    QStringList order;
    for (const QString& program : {QStringLiteral("backoffice"), QStringLiteral("desk")}) {
        for (const auto& [name, f] : childFigures(QStringLiteral("large"), program)) {
            large.insert(name, f);
            order << name;
        }
        for (const auto& [name, f] : childFigures(QStringLiteral("small"), program)) small.insert(name, f);
    }
    std::printf("%-44s %9s %9s %9s %9s %8s\n", "", "small", "floor", "large", "floor", "large/");
    std::printf("%-44s %9s %9s %9s %9s %8s\n", "", "ms", "ms", "ms", "ms", "small");
    for (const QString& name : order) {
        const Figure s = small.value(name), l = large.value(name);
        const QByteArray text = name.toUtf8();
        std::printf("%s%*s %9.1f %9.1f %9.1f %9.1f %8.2f\n", text.constData(), qMax(0, 44 - columnsOf(name)), "", s.ms,
                    s.floor, l.ms, l.floor, s.ms > 0 ? l.ms / s.ms : 0.0);
    }
    return 0;
}

// The write-ahead log under a writer that never pauses: 5-line receipts (a draft and its posting)
// one after the other for 20 s. Prints the largest -wal seen after any document, its size once
// writing has paused, and the time per document beside two floors, each the same documents for as
// long on a copy of the database taken before the run: the log copied back as before it had a
// bound (passive checkpoints on a thread of their own, asked for every 1,000 pages, which never
// start the log over), and the log never copied back at all (the least any posting can cost). The
// floors' largest -wal are printed too.

#include "BenchKit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/DbFiles.h"
#include "datalayer/LoginState.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/purchasing/ReceiptPosting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include <sqlite3.h>
#include <sys/stat.h>

using namespace jxc;

namespace {

constexpr int kGoods = 100;
constexpr int kLines = 5;
constexpr int kRunMs = 20000;
constexpr int kPauseMs = 3000;

QString goodsCode(int i) { return QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0')); }

void addGoods() {
    Transaction tx;
    for (int i = 0; i < kGoods; ++i) {
        execSQL(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jj,g_kc,g_pjjj,g_scjj,g_cgpl,g_xspl,"
                               "g_jy,ghs_sn) values (?,?,'','个',10,10,10,10,0,0,0,'100001')"),
                {goodsCode(i), QStringLiteral("商品%1").arg(i)});
        execSQL(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values (?,'100001',10,10,0)"),
                {goodsCode(i)});
    }
    tx.commit();
}

// One document as a window makes it: the draft, its lines one by one, the posting.
void postDocument(int n) {
    DocumentDraft d =
        DocumentDraft::create(*docKindByPrefix(QStringLiteral("CJ")), Clock::today(), login().operatorName);
    for (int i = 0; i < kLines; ++i) {
        DraftLine l;
        l.goodsSn = goodsCode((n * kLines + i) % kGoods);
        l.price = 12;
        l.quantity = 3;
        d.add(l);
    }
    Receipt r;
    r.supplierSn = r.warehouseSn = r.staffSn = QStringLiteral("100001");
    r.date = Clock::todayText();
    r.paid = 100;
    r.account = QStringLiteral("现金");
    postReceipt(d, r, login());
}

qint64 walSize() {
    struct stat st;
    const QByteArray name = QFile::encodeName(Db::databasePath() + QStringLiteral("-wal"));
    return ::stat(name.constData(), &st) == 0 ? qint64(st.st_size) : 0;
}

double mb(qint64 bytes) { return double(bytes) / (1024.0 * 1024.0); }

struct Run {
    std::vector<double> times;  // ms per document
    qint64 largestWal = 0;
    double totalMs = 0;
    double mean() const { return totalMs / double(times.size()); }
    double at(double share) const {
        std::vector<double> v = times;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, size_t(double(v.size()) * share))];
    }
};

Run postFor(int ms) {
    Run run;
    QElapsedTimer all;
    all.start();
    for (int n = 0; all.elapsed() < ms; ++n) {
        QElapsedTimer t;
        t.start();
        postDocument(n);
        run.times.push_back(double(t.nsecsElapsed()) / 1e6);
        run.largestWal = std::max(run.largestWal, walSize());
    }
    run.totalMs = double(all.nsecsElapsed()) / 1e6;
    return run;
}

// The checkpoints of the floor: passive ones on a connection and thread of their own, asked for after
// every 1,000 new pages of the log, and inside the commit when 8,000 are left uncopied; nothing
// starts the log over.
class UnboundedCheckpoints {
public:
    UnboundedCheckpoints(sqlite3* main, const QString& path) {
        sqlite3_wal_hook(main, &UnboundedCheckpoints::afterCommit, this);
        thread_ = std::thread([this, file = QFile::encodeName(path)] { run(file); });
    }
    ~UnboundedCheckpoints() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

private:
    static int afterCommit(void* self, sqlite3* db, const char* name, int pages) {
        auto* c = static_cast<UnboundedCheckpoints*>(self);
        int copied = c->copied_.load();
        if (pages < copied) c->copied_ = copied = 0;
        if (pages - copied >= 8000) {
            int log = 0, done = 0;
            if (sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, &log, &done) == SQLITE_OK)
                c->copied_ = done;
        } else if (pages - copied >= 1000) {
            {
                std::lock_guard<std::mutex> lock(c->mutex_);
                c->wanted_ = true;
            }
            c->wake_.notify_one();
        }
        return SQLITE_OK;
    }
    void run(const QByteArray& file) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
        for (;;) {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return wanted_ || stopping_; });
            if (stopping_) break;
            wanted_ = false;
            lock.unlock();
            int log = 0, done = 0;
            if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &done) == SQLITE_OK)
                copied_ = done;
        }
        sqlite3_close(db);
    }

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool wanted_ = false;
    bool stopping_ = false;
    std::atomic<int> copied_{0};
};

sqlite3* mainHandle() { return test::sqliteHandleOf(Db::database()); }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    if (!home.isValid()) return 1;
    bench::openFreshShop(home);
    addGoods();
    postDocument(0);  // the day and month rows
    const QString unboundedFile = QStringLiteral("unbounded.db"), uncopiedFile = QStringLiteral("uncopied.db");
    for (const QString& f : {unboundedFile, uncopiedFile})
        if (!copyDatabaseSnapshot(Db::databasePath(), dataDir() + QLatin1Char('/') + f)) return 1;

    std::printf("%d-line receipts (draft, lines, posting) without pause for %d s:\n", kLines, kRunMs / 1000);
    const Run bounded = postFor(kRunMs);
    std::printf("  %zu documents; largest -wal %.1f MB; database %.1f MB\n", bounded.times.size(),
                mb(bounded.largestWal), mb(QFileInfo(Db::databasePath()).size()));
    std::printf("  -wal after the pause:");
    for (int waited = 0; waited < kPauseMs; waited += 500) {
        QThread::msleep(500);
        std::printf(" %.1f s %.1f MB;", (waited + 500) / 1000.0, mb(walSize()));
    }
    std::printf("\n");

    // The floors, each on its copy.
    Db::closeDatabase();
    Db::connectDatabase(unboundedFile);
    Run unbounded;
    {
        UnboundedCheckpoints checkpoints(mainHandle(), Db::databasePath());
        unbounded = postFor(kRunMs);
    }
    std::printf("  floor, copied back without a bound: %zu documents; largest -wal %.1f MB\n", unbounded.times.size(),
                mb(unbounded.largestWal));
    Db::closeDatabase();
    Db::connectDatabase(uncopiedFile);
    sqlite3* h = mainHandle();
    sqlite3_wal_hook(h, nullptr, nullptr);
    // Closing would copy the whole log back; the copy is thrown away with the folder.
    sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    const Run uncopied = postFor(kRunMs);
    std::printf("  floor, never copied back: %zu documents; largest -wal %.1f MB\n", uncopied.times.size(),
                mb(uncopied.largestWal));

    std::printf("  %-22s %9s %9s %9s %9s\n", "ms per document", "mean", "median", "p99", "worst");
    for (const auto& [name, r] : {std::pair<const char*, const Run*>{"bounded", &bounded},
                                  {"unbounded (floor)", &unbounded},
                                  {"never copied back", &uncopied}})
        std::printf("  %-22s %9.3f %9.3f %9.3f %9.3f\n", name, r->mean(), r->at(0.5), r->at(0.99), r->at(1.0));
    std::printf("  bounded / unbounded: mean %.2f, median %.2f (goal <= 1.5)\n", bounded.mean() / unbounded.mean(),
                bounded.at(0.5) / unbounded.at(0.5));
    std::printf("  bounded / never copied back: mean %.2f, median %.2f\n", bounded.mean() / uncopied.mean(),
                bounded.at(0.5) / uncopied.at(0.5));
    Db::closeDatabase();
    return 0;
}

// The goods' search text folded aside on the large shop with every goods queued (as a start after a
// change of the folding rule leaves it, datalayer/GoodsSearch.h): the fold's whole time, and beside it
// small postings, one every 100 ms, on the main connection and on a connection of another program's
// kind (SQLite's own busy handler): how long each waited for the write lock, and how many gave up
// after the lock wait.
#include "LargeShop.h"
#include "datalayer/GoodsSearch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <thread>

using namespace jxc;
using namespace jxc::bench;

namespace {

struct Waits {
    int postings = 0, failed = 0;
    qint64 longestMs = 0, totalMs = 0;
    void add(qint64 ms, bool ok) {
        ++postings;
        if (!ok) ++failed;
        longestMs = std::max(longestMs, ms);
        totalMs += ms;
    }
    void print(const char* who) const {
        std::printf("  %-34s %3d postings, waited %5.0f ms on average, %6lld ms at most, %d gave up\n", who, postings,
                    postings ? double(totalMs) / postings : 0.0, static_cast<long long>(longestMs), failed);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir home;
    openShop(home, kLarge, true);
    goodssearch::waitForFolding();
    const QString path = Db::databasePath();
    execSQL(QStringLiteral("insert or ignore into goods_search_queue(id) select id from jxc_goods"));
    const int queued = getFieldValue(QStringLiteral("select count(*) from goods_search_queue")).toInt();
    std::printf("%d goods queued\n", queued);

    std::atomic<bool> done{false};
    QElapsedTimer whole;
    whole.start();
    goodssearch::foldQueuedAside();
    qint64 foldMs = 0;
    std::thread waiter([&] {
        goodssearch::waitForFolding();
        foldMs = whole.elapsed();
        done = true;
    });
    Waits other;
    std::thread another([&] {
        sqlite3* h = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(h, 10000);
        while (!done) {
            QElapsedTimer t;
            t.start();
            const bool ok = sqlite3_exec(h, "begin immediate", nullptr, nullptr, nullptr) == SQLITE_OK;
            other.add(t.elapsed(), ok);
            if (ok) {
                sqlite3_exec(h, "update jxc_goods set g_kc=g_kc where id=2", nullptr, nullptr, nullptr);
                sqlite3_exec(h, "commit", nullptr, nullptr, nullptr);
            }
            QThread::msleep(100);
        }
        sqlite3_close(h);
    });
    Waits main;
    while (!done) {
        QElapsedTimer t;
        t.start();
        bool ok = true;
        try {
            Transaction tx;
            main.add(t.elapsed(), true);
            execSQL(QStringLiteral("update jxc_goods set g_kc=g_kc where id=1"));
            tx.commit();
        } catch (const DbError&) {
            main.add(t.elapsed(), false);
            ok = false;
        }
        (void)ok;
        QThread::msleep(100);
    }
    waiter.join();
    another.join();
    std::printf("fold of %d goods aside: %.1f s\n", queued, foldMs / 1000.0);
    main.print("main connection (Transaction):");
    other.print("another program (busy timeout):");
    std::printf("left queued: %s\n",
                qPrintable(getFieldValue(QStringLiteral("select count(*) from goods_search_queue"))));
    return 0;
}

#pragma once
// What the benches share: timing the best of three runs, the figure beside its floor as a ratio,
// and a floor on SQLite's own interface that runs a window's statement and reads every cell.
#include "common/DbKit.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"

#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace jxc::bench {

inline double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// What a user sees of an action: the longest the event loop went without turning while it ran
// (the freeze), beside its whole time. The action runs from the event loop, as a click would.
struct Stall {
    double longestMs = 0;
    double wholeMs = 0;
};

// Where a stall is spent: with JXC_BENCH_TRACE_STALL=ms set, a watcher prints the painting thread's
// backtrace to stderr each time the event loop has not turned for that long, and every further
// `ms` while it still has not (resolve the "(+0x...)" offsets with addr2line -f -C -e <bench>).
inline void printTraceOfThisThread(int) {
    void* frames[64];
    const int n = backtrace(frames, 64);
    backtrace_symbols_fd(frames, n, 2);
    const char end[] = "--\n";
    (void)!write(2, end, sizeof end - 1);
}
class StallTracer {
public:
    explicit StallTracer(const std::atomic<qint64>& lastTurn, const QElapsedTimer& clock) {
        const char* env = std::getenv("JXC_BENCH_TRACE_STALL");
        const qint64 limit = env ? qint64(std::atof(env) * 1e6) : 0;
        if (limit <= 0) return;
        void* warm[4];
        backtrace(warm, 4);  // loads the unwinder before any signal needs it
        signal(SIGPROF, printTraceOfThisThread);
        const pthread_t painter = pthread_self();
        // The kernel's count of the time the painting thread waited for a processor: a stall that is
        // mostly that is the machine's load, not the program's work.
        const std::string schedstat = "/proc/self/task/" + std::to_string(gettid()) + "/schedstat";
        const auto waitedForCpu = [schedstat] {
            unsigned long long ran = 0, waited = 0;
            if (FILE* f = std::fopen(schedstat.c_str(), "r")) {
                if (std::fscanf(f, "%llu %llu", &ran, &waited) != 2) waited = 0;
                std::fclose(f);
            }
            return qint64(waited);
        };
        watcher_ = std::thread([this, &lastTurn, &clock, limit, painter, waitedForCpu] {
            qint64 tracedAt = -1, seenTurn = -1, waitedAtTurn = 0;
            while (!stop_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                const qint64 turned = lastTurn.load(), now = clock.nsecsElapsed();
                if (turned != seenTurn) {
                    // The kernel counts a wait for a processor once the thread runs: said when the stall ends.
                    const qint64 waited = waitedForCpu();
                    if (tracedAt >= seenTurn && seenTurn >= 0)
                        std::fprintf(stderr, "stall ended after about %.0f ms, %.0f ms of it waiting for a processor\n",
                                     ((turned < 0 ? now : turned) - seenTurn) / 1e6, (waited - waitedAtTurn) / 1e6);
                    seenTurn = turned;
                    waitedAtTurn = waited;
                }
                if (turned < 0 || now - turned < limit) continue;
                if (tracedAt >= turned && now - tracedAt < limit) continue;
                std::fprintf(stderr, "stall of %.0f ms so far:\n", (now - turned) / 1e6);
                tracedAt = now;
                pthread_kill(painter, SIGPROF);
            }
        });
    }
    ~StallTracer() {
        stop_ = true;
        if (watcher_.joinable()) watcher_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread watcher_;
};

inline Stall measureStall(const std::function<void()>& action) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    std::atomic<qint64> lastTurn{-1};
    const StallTracer tracer(lastTurn, clock);
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        lastTurn = now;
    });
    Stall stall;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        last = clock.nsecsElapsed();
        lastTurn = last;
        tick.start();
        QElapsedTimer whole;
        whole.start();
        action();
        stall.wholeMs = ms(whole);
        longest = std::max(longest, clock.nsecsElapsed() - last);
        tick.stop();
        lastTurn = -1;
        loop.quit();
    });
    loop.exec();
    stall.longestMs = longest / 1e6;
    return stall;
}

// A fresh shop in `home` with admin logged in, on the benches' day (2026-05-20, 10:00).
inline void openFreshShop(QTemporaryDir& home) {
    test::setUpFreshHome(home);
    test::loginAsAdmin();
    Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 0)));
}

// Runs a prepared statement that fills a bench's database; a failure ends the bench.
inline void must(QSqlQuery& q) {
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

// The best of three runs of `run`, which returns the rows it produced.
inline double best(const std::function<int()>& run, int* rows) {
    double b = 1e12;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        *rows = run();
        b = qMin(b, ms(t));
    }
    return b;
}

// A figure without a floor.
inline void line(const char* what, const std::function<int()>& run) {
    int rows = 0;
    const double d = best(run, &rows);
    std::printf("%-52s %8.1f ms, %7d rows\n", what, d, rows);
}

// The figure, then its floor and the ratio on the next line. The two run in turn, five times
// each, and the best of each is kept: neither gains from running after the other.
inline void compare(const char* what, const std::function<int()>& run, const char* floorName,
                    const std::function<int()>& floor) {
    int rows = 0, floorRows = 0;
    double d = 1e12, f = 1e12;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        rows = run();
        d = qMin(d, ms(t));
        t.restart();
        floorRows = floor();
        f = qMin(f, ms(t));
    }
    std::printf("%-52s %8.1f ms, %7d rows\n", what, d, rows);
    std::printf("  %-50s %8.1f ms, %7d rows   ratio %5.2f\n", floorName, f, floorRows, f > 0 ? d / f : 0.0);
}

inline sqlite3* handleOf(const QSqlDatabase& db) { return test::sqliteHandleOf(db); }

enum class Read { Text, Native };
inline volatile size_t keptBytes = 0;

// Runs `sql` with text parameters on the program's own connection and reads every cell of every
// row, as text (the least any window showing those rows must do) or as the type it is stored with
// (the least any reader must do). Returns the rows read.
inline int rawRows(const std::string& sql, const std::vector<std::string>& params, Read read = Read::Text) {
    sqlite3* db = handleOf(Db::database());
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), sqlite3_errmsg(db));
        std::exit(1);
    }
    for (size_t i = 0; i < params.size(); ++i)
        sqlite3_bind_text(s, int(i + 1), params[i].data(), int(params[i].size()), SQLITE_TRANSIENT);
    int rows = 0;
    size_t bytes = 0;
    const int columns = sqlite3_column_count(s);
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            switch (read == Read::Text ? SQLITE_TEXT : sqlite3_column_type(s, c)) {
                case SQLITE_INTEGER:
                    bytes += sqlite3_column_int64(s, c) != 0;
                    break;
                case SQLITE_FLOAT:
                    bytes += sqlite3_column_double(s, c) != 0;
                    break;
                case SQLITE_NULL:
                    break;
                default:
                    sqlite3_column_text(s, c);
                    bytes += size_t(sqlite3_column_bytes(s, c));
            }
        }
        ++rows;
    }
    sqlite3_finalize(s);
    keptBytes = bytes;  // so the reads are not optimised away
    return rows;
}

}  // namespace jxc::bench

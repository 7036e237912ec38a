#pragma once
// What the files of the database connection share among themselves (DbConnection.cpp,
// DbCheckpointer.cpp, DbErrors.cpp, DbStatements.cpp, DbAside.cpp, DbFileChecks.cpp, DbUpgrade.cpp);
// no other file includes it. Each of those files is compiled on its own (datalayer/CMakeLists.txt).

#include "datalayer/Db.h"
#include "datalayer/DbFiles.h"

#include <QDir>
#include <QSqlQuery>
#include <QString>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace jxc::dbi {

// ---- the connection and its files (DbConnection.cpp)

extern const char* const kMainConn;
extern const char* const kZtConn;
extern QString g_currentFile;
// A file from before the application id gets it in its upgrade's transaction: a stopped upgrade
// leaves the file exactly as it was.
extern bool g_markOnUpgrade;
// Whether the statement about to run is the one failAfterStatements named: each statement counts
// once, whichever thread runs it.
bool failureDue();
// How long a connection waits for another program's lock before it reports the database busy.
constexpr int kLockWaitMs = 10000;
extern int g_lockWaitMs;
// The main connection's transactions, on the thread that uses it: an error built on another
// thread (the reading thread, the worker aside, an upgrade's) is of that thread's own connection.
extern thread_local int g_txDepth;
extern thread_local bool g_txDoomed;

// A helper called on a thread with no connection of its own (neither the main connection's thread,
// the reading thread nor an upgrade's) fails loudly instead of borrowing the main connection.
void requireMainThread(const QString& sql);

DbError upgradedElsewhere(const QString& path);
// Whether this program may upgrade the file it has open: only while it holds the open lock alone,
// and it keeps holding it so until shareFileAgain(). `needed` says whether the file still needs the
// upgrade (another program starting at the same moment may have made it meanwhile).
enum class FileClaim { Alone, NotNeeded, OthersOpen, OtherUpgrading };
FileClaim claimFileAlone(const std::function<bool()>& needed);
void shareFileAgain();

sqlite3* handleOf(const QSqlDatabase& db);
QSqlDatabase mainDb();
QSqlDatabase ztDb();
inline QString nativePath(const QString& path) { return QDir::toNativeSeparators(path); }

// ---- the log copied back (DbCheckpointer.cpp)

void startCheckpoints(sqlite3* main, const QString& path, int lockWaitMs);
void stopCheckpoints();

// ---- errors (DbErrors.cpp)

// SQLite's primary result codes a user can meet.
enum : int {
    kSqliteBusy = 5,
    kSqliteLocked = 6,
    kSqliteReadOnly = 8,
    kSqliteIoErr = 10,
    kSqliteCorrupt = 11,
    kSqliteFull = 13,
    kSqliteCantOpen = 14,
    kSqliteNotADb = 26,
};
DbFault faultOfCode(int code);
// Notes SQLite's result `code` of a connection `h`: a damaged page of the open file (Db::noteDamage).
void noteDamageOn(sqlite3* h, int code);

// ---- statements and rows (DbStatements.cpp)

class NativeResult;
// Never freed at exit (the driver may be gone by then); emptied whenever the connection closes.
struct CachedStatement {
    QSqlQuery query;
    NativeResult* result;  // owned by the query
};
using StatementCache = std::unordered_map<QString, CachedStatement>;
void clearStatementCache();
// Prepares `sql` on `h`, or throws the driver's error: the main connection's cache and the
// statements run aside alike.
sqlite3_stmt* prepareOn(sqlite3* h, const QString& sql);
// A statement of a connection's own cache (a connection other than the main one), prepared on `h`
// when the cache lacks it, and bound; the caller runs it (runBound).
CachedStatement& boundOn(StatementCache& cache, sqlite3* h, const QString& sql, const SqlParams& params);
// Runs a bound statement up to its first row (or its end); throws its error.
void runBound(CachedStatement& c, const QString& sql);

// ---- work aside (DbAside.cpp)

// A connection's wait for another program's lock: as the busy timeout waits, a few ms at a time,
// but ended at once when its job is stopped, so that 取消 is answered within milliseconds rather than
// at the end of the lock wait (SQLite's interrupt does not end a wait for a lock).
class StoppableWait {
public:
    explicit StoppableWait(std::function<bool()> stopped) : stopped_(std::move(stopped)) {}
    void install(sqlite3* h, int lockWaitMs);

private:
    static int wait(void* self, int count);

    std::function<bool()> stopped_;
    int lockWaitMs_ = kLockWaitMs;
    std::chrono::steady_clock::time_point since_;
};

// A connection of its own to the file in use, opened as the main one is (lock wait, page cache, the
// search's fold: a search read there folds the queued goods' names, datalayer/GoodsSearch.h).
sqlite3* openConnectionAside(const QString& path, int lockWaitMs);

// While one is set on a thread, the helpers that thread calls (getFieldValue, execSQL,
// openSelect) run their statements on it, so that code written for the main connection (the
// schema upgrader) runs unchanged on another thread.
class OwnConnection {
public:
    explicit OwnConnection(sqlite3* h) : h_(h) {}
    ~OwnConnection() { cache_.clear(); }  // finalises the statements
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;
    sqlite3* handle() const { return h_; }
    bool inTransaction = false;
    // The Transactions joined into the connection's own one (writeAside), and whether one of them
    // ended without its commit: the whole then rolls back.
    int joined = 0;
    bool doomed = false;
    // Called before each statement (writeAside: the test aid's hold, the stop).
    std::function<void()> beforeStatement;

    CachedStatement& runCached(const QString& sql, const SqlParams& params) {
        if (beforeStatement) beforeStatement();
        CachedStatement& c = boundOn(cache_, h_, sql, params);
        runBound(c, sql);
        return c;
    }

private:
    sqlite3* h_;
    StatementCache cache_;
};
extern thread_local OwnConnection* t_own;  // see OwnConnection
inline bool ownTransactionOpen() { return t_own && t_own->inTransaction; }

// The worker that runs a statement aside for a thread within a StatementsAside scope.
class AsideWorker;
using AsideJob = std::function<void(AsideWorker&)>;
// Whether the statement this thread is about to run goes aside.
bool goesAside();
// Runs `job` aside for this thread, which waits through its scope's `waiting`.
void runAside(const AsideJob& job);
// On the worker thread: a statement of its own cache, bound and run up to its first row.
CachedStatement& runCachedAside(AsideWorker& w, const QString& sql, const SqlParams& params);
void stopAsideWorker();

// Whether this thread is the reading thread (ReadAside), and a statement of its own cache there.
bool onReadingThread();
CachedStatement& runCachedReading(const QString& sql, const SqlParams& params);

void execOrThrow(sqlite3* h, const char* sql);

// What every job on a connection of its own ends with. `work` runs inside one write transaction of
// `h` (which `own` stands for on this thread) that commits only when the job was not stopped first,
// and rolls back whole on any exception; `progress` is the connection's progress handler meanwhile.
template <class Run>
void commitUnlessStopped(Run& r, sqlite3* h, OwnConnection& own, int opcodes, int (*progress)(void*),
                         const std::function<void()>& work) {
    try {
        execOrThrow(h, "BEGIN IMMEDIATE");
        own.inTransaction = true;
        sqlite3_progress_handler(h, opcodes, progress, &r);
        work();
        sqlite3_progress_handler(h, 0, nullptr, nullptr);
        {
            std::lock_guard<std::mutex> lock(r.mutex);
            if (r.stop.load()) throw JobCancelled();
            r.committing = true;
        }
        execOrThrow(h, "COMMIT");
        own.inTransaction = false;
    } catch (...) {
        sqlite3_progress_handler(h, 0, nullptr, nullptr);
        if (!sqlite3_get_autocommit(h)) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        own.inTransaction = false;
        throw;
    }
}

// The job's connection given up (no longer interrupted on a stop) and closed.
template <class Run>
void closeOwnConnection(Run& r, sqlite3* h) {
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        r.h = nullptr;
    }
    sqlite3_close(h);
}

// ---- file checks (DbFileChecks.cpp)

// `full`: the whole file is read (quick_check, `follow` told how far); otherwise its header and
// schema only. Stopped through `follow`: JobCancelled, the file left as it was found.
Db::FileCheck examineFile(const QString& path, bool needWrite, bool full, const StepReport& follow = {});
// The mark of a clean close beside the file (see DbFileChecks.cpp).
QString closedMarkPath(const QString& path);
bool closedCleanly(const QString& path);
void markClosed(const QString& path);

}  // namespace jxc::dbi

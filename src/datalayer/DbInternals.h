#pragma once
// What the files of the database connection share among themselves (DbConnection.cpp,
// DbCheckpointer.cpp, DbErrors.cpp, DbStatements.cpp, DbAside.cpp, DbFileChecks.cpp, DbUpgrade.cpp)
// and the goods' search folding its queue on a worker (GoodsSearch.cpp); no other file includes it.
// Each of those files is compiled on its own (datalayer/CMakeLists.txt).

#include "datalayer/Db.h"
#include "datalayer/DbFiles.h"
#include "datalayer/WorkAside.h"

#include <QDir>
#include <QSqlQuery>
#include <QString>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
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

// A connection of its own to the file in use, opened as the main one is (lock wait, syncing, page cache, the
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

// ---- the one way of working aside: a Worker runs WorkerJobs (datalayer/WorkAside.h), a thread
// follows one (followJob)

// A thread with a connection of its own to the file in use (the same settings as the main one,
// datalayer/Db.h), its prepared statements and a queue of jobs, run one at a time. A job is stopped
// through SQLite's interrupt, its progress handler (`progressOps` steps, 0: none) and a wait for
// another program's lock that ends at once (StoppableWait). The connection stays between jobs and
// closes when the worker shuts down, or before a job for another file.
class Worker {
public:
    // `ownCheckpoints` false: the log this connection writes is copied back by the main connection's
    // checkpoints, not by its commits. `countsReads`: its statements count in Db::readStatementsBegun.
    // `oneJob`: the worker of one job closes its connection before the job ends, while its follower
    // still turns (the last connection to a file copies its log back as it closes).
    explicit Worker(int progressOps, bool ownCheckpoints, bool countsReads = false, bool oneJob = false)
        : progressOps_(progressOps), ownCheckpoints_(ownCheckpoints), countsReads_(countsReads), oneJob_(oneJob) {}
    ~Worker() { shutdown(); }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Queues `job` for the file `path`; the thread starts when there is none.
    void submit(const std::shared_ptr<WorkerJob>& job, const QString& path, int lockWaitMs);
    // Stops `job`: taken from the queue, or stopped as it runs.
    void cancel(const std::shared_ptr<WorkerJob>& job);
    // Test aid: a held worker starts no statement until released (a stop still ends it);
    // `holdAfter` holds it once `statements` more have started.
    void hold(bool held);
    void holdAfter(int statements);
    // Stops every job (`dropped` called for each, under the worker's lock), ends the thread and
    // closes the connection.
    void shutdown(const std::function<void(WorkerJob&)>& dropped = {});

    // On the worker thread, within a job: the connection, and a statement of its cache bound and
    // run up to its first row (held while the worker is; JobCancelled once the job is stopped).
    OwnConnection& connection() { return *conn_; }
    sqlite3* handle() const { return db_; }
    CachedStatement& runCached(const QString& sql, const SqlParams& params);

private:
    void loop();
    void open(const QString& path, int lockWaitMs);
    void closeConnection();
    bool runningStopped() const { return running_ && running_->stop.load(); }

    const int progressOps_;
    const bool ownCheckpoints_;
    const bool countsReads_;
    const bool oneJob_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;  // the thread's: a job or the shutdown
    std::deque<std::shared_ptr<WorkerJob>> queue_;
    std::shared_ptr<WorkerJob> running_;  // set and cleared by the thread under the mutex
    bool stopping_ = false;
    std::atomic<bool> held_{false};
    std::atomic<int> heldAfter_{0};  // statements that start before a hold waits
    QString path_;
    int lockWaitMs_ = kLockWaitMs;
    // The thread's alone.
    StoppableWait busy_{[this] { return runningStopped(); }};
    sqlite3* db_ = nullptr;
    std::unique_ptr<OwnConnection> conn_;
    QByteArray openFile_;
};

// Whether the statement this thread is about to run goes aside (StatementsAside).
bool goesAside();
// Runs `run` on the statements' worker for this thread, which waits through its scope's `waiting`.
void runAside(const std::function<void(Worker&)>& run);
void stopAsideWorker();

// Whether this thread is the reading thread (ReadAside), and a statement of its own cache there.
bool onReadingThread();
CachedStatement& runCachedReading(const QString& sql, const SqlParams& params);

void execOrThrow(sqlite3* h, const char* sql);

// What every job on a connection of its own ends with. `work` runs inside one write transaction of
// `h` (which `own` stands for on this thread) that commits only when the job was not stopped first,
// and rolls back whole on any exception; `progress` is the connection's progress handler meanwhile
// (handed the job).
void commitUnlessStopped(WorkerJob& job, sqlite3* h, OwnConnection& own, int opcodes, int (*progress)(void*),
                         const std::function<void()>& work);

// ---- file checks (DbFileChecks.cpp)

// `full`: the whole file is read (quick_check, `follow` told how far); otherwise its header and
// schema only. Stopped through `follow`: JobCancelled, the file left as it was found.
Db::FileCheck examineFile(const QString& path, bool needWrite, bool full, const StepReport& follow = {});
// The mark of a clean close beside the file (see DbFileChecks.cpp).
QString closedMarkPath(const QString& path);
bool closedCleanly(const QString& path);
void markClosed(const QString& path);
// The note of a damaged page met while working, beside the file (see DbFileChecks.cpp).
QString damageNotePath(const QString& path);
void noteDamaged(const QString& path, int sqliteCode);

}  // namespace jxc::dbi

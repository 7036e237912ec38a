// Work aside: statements run on a connection and a thread of their own while the thread that
// asked for them answers (StatementsAside), reads that leave the main thread (ReadAside), work
// that writes in one transaction aside (writeAside), and work that needs no connection (JobAside).
#include "datalayer/DbInternals.h"
#include "datalayer/GoodsSearch.h"
#include "datalayer/JobAside.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QThread>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>

namespace jxc {

namespace dbi {
thread_local OwnConnection* t_own = nullptr;
std::atomic<int> g_lockWaitsBegun{0};

void StoppableWait::install(sqlite3* h, int lockWaitMs) {
    lockWaitMs_ = lockWaitMs;
    sqlite3_busy_handler(h, &StoppableWait::wait, this);
}

int lockWaitsBegun() { return g_lockWaitsBegun.load(); }

int StoppableWait::wait(void* self, int count) {
    auto* w = static_cast<StoppableWait*>(self);
    const auto now = std::chrono::steady_clock::now();
    if (count == 0) {
        w->since_ = now;
        ++g_lockWaitsBegun;
    }
    if (w->stopped_()) return 0;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - w->since_).count();
    if (waited >= w->lockWaitMs_) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(5, w->lockWaitMs_ - waited)));
    return 1;
}

// A connection of its own to the file in use, opened as the main one is (lock wait, page cache, the
// search's fold: a search read there folds the queued goods' names, datalayer/GoodsSearch.h; its
// commits synced as the main one's: SQLite's default synced the log at every commit of work written
// aside, 20-27 ms of a large deletion). Like
// the main one (Qt opens it so), it has no mutex of its own: only its worker's thread uses it (a stop
// from another thread is sqlite3_interrupt, made for that), and a serialized connection takes and
// leaves one at every step and every cell read, which cost a long list read aside 10-20 % more than
// the same read on the main connection.
sqlite3* openConnectionAside(const QString& path, int lockWaitMs) {
    sqlite3* h = nullptr;
    const int rc =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(h ? sqlite3_errmsg(h) : sqlite3_errstr(rc));
        sqlite3_close(h);
        throw DbError::fromDriver(
            QSqlError(QStringLiteral("Error opening database"), text, QSqlError::ConnectionError, QString::number(rc)),
            QDir::toNativeSeparators(path));
    }
    sqlite3_busy_timeout(h, lockWaitMs);
    sqlite3_exec(h, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(h, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
    goodssearch::installFold(h);
    return h;
}

namespace {
// ---- statements run aside (StatementsAside)

thread_local int t_asideDepth = 0;
thread_local bool t_asideWaiting = false;
thread_local const std::function<bool()>* t_asideWaitingFn = nullptr;
// ReadTogether: its scopes on this thread, and the file whose statements' connection holds its read
// transaction (empty while none is begun).
thread_local int t_togetherDepth = 0;
thread_local QString t_togetherFile;
std::atomic<bool> g_asideAllowed{true};
std::atomic<int> g_asideRun{0};
// Db::holdStatementsAside for the work written aside (writeAside).
std::mutex g_writeHoldMutex;
std::condition_variable g_writeHoldChanged;
bool g_writeHeld = false;
int g_writeHeldAfter = 0;  // statements a held write runs before it waits

// ---- reads that leave the main thread (ReadAside)

std::atomic<int> g_readsPending{0};
std::atomic<int> g_readStatementsBegun{0};
thread_local Worker* t_reader = nullptr;  // the reading worker, on its thread within a read

// Repaints and handles the program's other events, not the user's: a thread that waits a moment
// for a job it stopped.
void turnWithoutInput() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
}  // namespace

// ---- the worker and its jobs

bool WorkerJob::ask(qint64 doneNow, qint64 totalNow) {
    std::unique_lock<std::mutex> lock(mutex);
    done = doneNow;
    total = totalNow;
    asked = true;
    changed.notify_all();
    changed.wait(lock, [this] { return !asked || stop.load(); });
    return !stop.load();
}

void WorkerJob::tick() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        ticked = true;
    }
    changed.notify_all();
}

void WorkerJob::stopLocked() {
    stop = true;
    if (h && !committing) sqlite3_interrupt(h);
    if (onStop) onStop();
    changed.notify_all();  // a held statement, a step waiting for its answer
}

void Worker::submit(const std::shared_ptr<WorkerJob>& job, const QString& path, int lockWaitMs) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable()) {
            stopping_ = false;
            thread_ = std::thread([this] { loop(); });
        }
        path_ = path;
        lockWaitMs_ = lockWaitMs;
        queue_.push_back(job);
    }
    wake_.notify_all();
}

void Worker::cancel(const std::shared_ptr<WorkerJob>& job) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto queued = std::remove(queue_.begin(), queue_.end(), job);
    const bool dropped = queued != queue_.end();
    queue_.erase(queued, queue_.end());
    std::lock_guard<std::mutex> jobLock(job->mutex);
    job->stopLocked();
    if (dropped) job->finished = true;  // never run: a follower ends at once
}

void Worker::hold(bool held) {
    heldAfter_ = 0;
    held_ = held;
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_) {
        std::lock_guard<std::mutex> jobLock(running_->mutex);
        running_->changed.notify_all();
    }
}

void Worker::holdAfter(int statements) {
    heldAfter_ = statements;
    held_ = true;
}

void Worker::shutdown(const std::function<void(WorkerJob&)>& dropped) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable()) return;
        stopping_ = true;
        for (const std::shared_ptr<WorkerJob>& job : queue_) {
            {
                std::lock_guard<std::mutex> jobLock(job->mutex);
                job->stopLocked();
                job->finished = true;  // never run
            }
            if (dropped) dropped(*job);
        }
        queue_.clear();
        if (running_) {
            {
                std::lock_guard<std::mutex> jobLock(running_->mutex);
                running_->stopLocked();
            }
            if (dropped) dropped(*running_);
        }
    }
    wake_.notify_all();
    thread_.join();
}

CachedStatement& Worker::runCached(const QString& sql, const SqlParams& params) {
    WorkerJob& job = *running_;
    {
        std::unique_lock<std::mutex> lock(job.mutex);
        // Let through by holdAfter: held, it waits from the next one on.
        const bool passes = held_.load() && heldAfter_.load() > 0 && heldAfter_-- > 0;
        const bool held = held_.load() && !passes;
        if (countsReads_ && held) ++g_readStatementsBegun;
        // Released through hold(false), which wakes the job running then; one that starts
        // meanwhile looks again after a few ms.
        while (!passes && held_.load() && !job.stop.load()) job.changed.wait_for(lock, std::chrono::milliseconds(5));
        if (job.stop.load()) throw JobCancelled();
        if (countsReads_ && !held) ++g_readStatementsBegun;
    }
    try {
        CachedStatement& c = conn_->runCached(sql, params);
        ++g_asideRun;
        return c;
    } catch (const DbError&) {
        if (job.stop.load()) throw JobCancelled();  // interrupted
        throw;
    }
}

void Worker::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) break;
        const std::shared_ptr<WorkerJob> job = queue_.front();
        queue_.pop_front();
        running_ = job;
        const QString path = path_;
        const int lockWaitMs = lockWaitMs_;
        lock.unlock();
        std::exception_ptr error;
        // A job stopped while it waited its turn (by its follower) ends unrun.
        if (!job->stop.load()) {
            try {
                open(path, lockWaitMs);
                if (job->interruptOnStop) {
                    std::lock_guard<std::mutex> jobLock(job->mutex);
                    job->h = db_;
                }
                job->work(*this);
            } catch (...) {
                error = std::current_exception();
            }
        }
        {
            // Given up before the job ends: a stop no longer interrupts this connection.
            std::lock_guard<std::mutex> jobLock(job->mutex);
            job->h = nullptr;
        }
        if (oneJob_) closeConnection();
        {
            std::lock_guard<std::mutex> jobLock(job->mutex);
            job->error = error;
            job->finished = true;
            job->changed.notify_all();
        }
        lock.lock();
        running_.reset();
        if (job->ended && !job->stop.load()) job->ended(job);
    }
    lock.unlock();
    closeConnection();
}

void Worker::open(const QString& path, int lockWaitMs) {
    const QByteArray file = QFile::encodeName(path);
    if (db_ && file == openFile_) {
        busy_.install(db_, lockWaitMs);  // the lock wait in force when the job was handed over
        return;
    }
    closeConnection();
    sqlite3* h = openConnectionAside(path, lockWaitMs);
    if (!ownCheckpoints_) sqlite3_wal_autocheckpoint(h, 0);
    // A stopped job's statement ends within this many of its steps, where the job allows it.
    if (progressOps_ > 0)
        sqlite3_progress_handler(
            h, progressOps_,
            [](void* worker) -> int {
                const auto* w = static_cast<Worker*>(worker);
                return w->running_ && w->running_->progressStops && w->runningStopped() ? 1 : 0;
            },
            this);
    busy_.install(h, lockWaitMs);
    db_ = h;
    conn_ = std::make_unique<OwnConnection>(h);
    openFile_ = file;
}

void Worker::closeConnection() {
    conn_.reset();  // finalises the statements
    if (db_) sqlite3_close(std::exchange(db_, nullptr));
    openFile_.clear();
}

void followJob(WorkerJob& job, const Following& how, const std::function<bool()>& tick) {
    std::exception_ptr tickFailed;
    bool stopped = false;
    std::unique_lock<std::mutex> lock(job.mutex);
    while (!job.finished && !stopped) {
        job.changed.wait_for(lock, std::chrono::milliseconds(how.everyMs),
                             [&job] { return job.finished || job.asked || job.ticked; });
        if (job.finished) break;
        const bool asked = job.asked;
        job.ticked = false;
        bool go = true;
        if (!tickFailed) {
            lock.unlock();
            try {
                go = tick();
            } catch (...) {
                tickFailed = std::current_exception();
                go = false;
            }
            lock.lock();
        }
        // A stop during the commit comes too late: the job's work is done.
        if (!go && !job.committing) {
            job.stopLocked();
            stopped = true;
        }
        if (asked) {
            job.asked = false;
            job.changed.notify_all();
        }
    }
    // The job ends at its statement's next step or lock try; the program repaints meanwhile.
    while (!job.finished) {
        if (job.changed.wait_for(lock, std::chrono::milliseconds(10), [&job] { return job.finished; })) break;
        if (!how.turnWhileEnding) continue;
        lock.unlock();
        turnWithoutInput();
        lock.lock();
    }
    const std::exception_ptr error = job.error;
    lock.unlock();
    if (tickFailed) std::rethrow_exception(tickFailed);
    if (stopped && how.stopCancels) throw JobCancelled();
    if (error) std::rethrow_exception(error);
}

void runFollowed(WorkerJob& job, const std::function<void()>& work, const Following& how,
                 const std::function<bool()>& tick) {
    // A QThread rather than a bare one: the work may use Qt's own objects (a text document laid
    // out for a print), which start timers and need the thread Qt knows.
    const std::unique_ptr<QThread> thread(QThread::create([&job, &work] {
        std::exception_ptr error;
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard<std::mutex> lock(job.mutex);
        job.error = error;
        job.finished = true;
        job.changed.notify_all();
    }));
    thread->start();
    struct Join {
        QThread& thread;
        ~Join() { thread.wait(); }
    } join{*thread};
    followJob(job, how, tick);
}

void execOrThrow(sqlite3* h, const char* sql) {
    const int rc = sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return;
    throw DbError::fromDriver(
        QSqlError(QStringLiteral("Unable to execute statement"), QString::fromUtf8(sqlite3_errmsg(h)),
                  QSqlError::StatementError, QString::number(rc)),
        QString::fromUtf8(sql));
}

void commitUnlessStopped(WorkerJob& job, sqlite3* h, OwnConnection& own, int opcodes, int (*progress)(void*),
                         const std::function<void()>& work) {
    try {
        execOrThrow(h, "BEGIN IMMEDIATE");
        own.inTransaction = true;
        sqlite3_progress_handler(h, opcodes, progress, &job);
        work();
        sqlite3_progress_handler(h, 0, nullptr, nullptr);
        {
            std::lock_guard<std::mutex> lock(job.mutex);
            if (job.stop.load()) throw JobCancelled();
            job.committing = true;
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

// ---- statements run aside for a thread that waits (StatementsAside)

namespace {
// One worker runs them, one statement a job, for whichever thread waits within a scope. Its
// connection and prepared statements stay between statements (its page cache too, as the main
// connection's does), and go when the main connection closes or opens another file: the worker's
// connection closes first, so the main one is the last and leaves no WAL behind.
Worker& statementWorker() {
    static auto* w = new Worker(0, false);
    return *w;
}

// One worker writes the work written aside (writeAside), one job at a time, on a connection that
// stays open between jobs as the statements' worker's does: a job on a new connection paid for its
// opening, its statements prepared again and a page cache built anew out of fresh memory (a 2,000-line
// receipt's deletion took twice its time on the calling thread). Another connection's write still
// empties that cache at the next job, as it does the main connection's. Its log is copied back by the
// main connection's checkpoints, and it closes before the main connection, as the others do.
Worker& writingWorker() {
    static auto* w = new Worker(0, false);
    return *w;
}

// When the waiting side last turned; a scope starts it anew.
std::chrono::steady_clock::time_point g_lastTurn = std::chrono::steady_clock::now();
constexpr int kTurnMs = 40;

// One thread with its own connection to the file in use, which runs the reads started through
// ReadAside in turn, and hands each answer to the main thread. A stopped read's statement ends at
// SQLite's next progress call. The connection goes when the main one closes or opens another
// file, before it.
struct Reader {
    Worker worker{1000, false, true};
    std::mutex mutex;
    std::deque<std::shared_ptr<ReadJob>> answered;  // for the main thread, one event each

    // On the main thread: the oldest answered read to its owner, unless it was stopped meanwhile.
    void deliverOne();
};

Reader& reader() {
    static auto* r = new Reader();
    return *r;
}

void stopReadingThread();
}  // namespace

void stopAsideWorker() {
    statementWorker().shutdown();
    writingWorker().shutdown();
    stopReadingThread();
}

bool goesAside() {
    return t_asideDepth > 0 && !t_own && !t_asideWaiting && t_asideWaitingFn && g_txDepth == 0 &&
           g_asideAllowed.load() && !g_currentFile.isEmpty() && QSqlDatabase::contains(kMainConn) && mainDb().isOpen();
}

void runAside(const std::function<void(Worker&)>& run) {
    t_asideWaiting = true;
    struct Back {
        ~Back() { t_asideWaiting = false; }
    } back;
    const std::function<bool()>& waiting = *t_asideWaitingFn;
    auto job = std::make_shared<WorkerJob>();
    // The first statement of a ReadTogether begins its read transaction (the snapshot is taken as
    // that statement reads); the scope's end rolls it back.
    const bool begin = t_togetherDepth > 0 && t_togetherFile.isEmpty();
    if (begin) t_togetherFile = Db::databasePath();
    job->work = [&run, begin](Worker& w) {
        if (begin) {
            execOrThrow(w.handle(), "BEGIN");
            execOrThrow(w.handle(), "PRAGMA query_only=1");
        }
        run(w);
    };
    statementWorker().submit(job, Db::databasePath(), g_lockWaitMs);
    followJob(*job, Following{}, [&waiting] {
        const bool goOn = waiting();
        g_lastTurn = std::chrono::steady_clock::now();
        return goOn;
    });
    // Many short statements in a row: the waiting side turns between them too.
    if (std::chrono::steady_clock::now() - g_lastTurn >= std::chrono::milliseconds(kTurnMs)) {
        const bool goOn = waiting();
        g_lastTurn = std::chrono::steady_clock::now();
        if (!goOn) throw JobCancelled();
    }
}

}  // namespace dbi

using namespace dbi;

// ---- reads that leave the main thread (ReadAside)

struct ReadJob : WorkerJob {
    std::function<void()> read;
    std::function<void(std::exception_ptr)> done;
    bool counted = false;  // in g_readsPending; the main thread's alone
    // Ends the job for its owner (on the main thread): it is no longer pending.
    void finish() {
        if (std::exchange(counted, false)) --g_readsPending;
    }
};

namespace dbi {
namespace {
void Reader::deliverOne() {
    std::shared_ptr<ReadJob> job;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (answered.empty()) return;
        job = std::move(answered.front());
        answered.pop_front();
    }
    if (job->stop.load()) return;
    job->finish();
    const auto done = std::move(job->done);
    job->done = nullptr;
    job->read = nullptr;
    std::exception_ptr error;
    {
        std::lock_guard<std::mutex> lock(job->mutex);
        error = job->error;
    }
    if (done) done(error);
}

void stopReadingThread() {
    reader().worker.shutdown([](WorkerJob& job) { static_cast<ReadJob&>(job).finish(); });
}

// The read's work on the reading worker: its statements in one read transaction, whose end is
// never stopped (the next read starts afresh).
void readOnWorker(ReadJob& job, Worker& w) {
    t_reader = &w;
    struct End {
        ReadJob& job;
        Worker& w;
        ~End() {
            job.progressStops = false;
            sqlite3_exec(w.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
            t_reader = nullptr;
        }
    };
    sqlite3_exec(w.handle(), "BEGIN", nullptr, nullptr, nullptr);
    End end{job, w};
    job.progressStops = true;
    job.read();
}
}  // namespace

bool onReadingThread() { return t_reader != nullptr; }
CachedStatement& runCachedReading(const QString& sql, const SqlParams& params) {
    return t_reader->runCached(sql, params);
}

}  // namespace dbi

namespace Db {
void holdStatementsAside(bool held) {
    statementWorker().hold(held);
    reader().worker.hold(held);
    {
        std::lock_guard<std::mutex> lock(g_writeHoldMutex);
        g_writeHeld = held;
        g_writeHeldAfter = 0;
    }
    g_writeHoldChanged.notify_all();
}

void holdStatementsAsideAfter(int statements) { statementWorker().holdAfter(statements); }

void holdWritesAsideAfter(int statements) {
    {
        std::lock_guard<std::mutex> lock(g_writeHoldMutex);
        g_writeHeld = true;
        g_writeHeldAfter = statements;
    }
    g_writeHoldChanged.notify_all();
}
bool allowStatementsAside(bool allowed) { return g_asideAllowed.exchange(allowed); }
int statementsRunAside() { return g_asideRun.load(); }
int readsAsidePending() { return g_readsPending.load(); }
int readStatementsBegun() { return g_readStatementsBegun.load(); }

}  // namespace Db

// ---- work that writes aside (writeAside)

void writeAside(const std::function<void(const StepReport& step)>& work, const StepReport& follow) {
    if (g_txDepth > 0 || t_own || t_reader || !g_asideAllowed.load() || g_currentFile.isEmpty() ||
        !QSqlDatabase::contains(kMainConn) || !mainDb().isOpen()) {
        Transaction tx;
        work(follow);
        tx.commit();
        return;
    }
    auto job = std::make_shared<WorkerJob>();
    WorkerJob& r = *job;
    r.onStop = [] { g_writeHoldChanged.notify_all(); };
    r.work = [&r, &work](Worker& w) {
        OwnConnection& own = w.connection();
        // The connection stays for the next job: each starts with nothing joined or doomed.
        own.joined = 0;
        own.doomed = false;
        own.beforeStatement = [&r] {
            if (r.stop.load()) throw JobCancelled();
            std::unique_lock<std::mutex> lock(g_writeHoldMutex);
            if (g_writeHeld && g_writeHeldAfter > 0) {
                --g_writeHeldAfter;
                return;
            }
            while (!g_writeHoldChanged.wait_for(lock, std::chrono::milliseconds(20),
                                                [&r] { return !g_writeHeld || r.stop.load(); })) {
            }
            if (r.stop.load()) throw JobCancelled();
        };
        t_own = &own;
        struct Back {
            OwnConnection& own;
            ~Back() {
                t_own = nullptr;
                own.beforeStatement = nullptr;  // it holds this job
            }
        } back{own};
        // A stop ends a long statement within a few thousand of its steps.
        const auto stopped = [](void* job) -> int { return static_cast<WorkerJob*>(job)->stop.load() ? 1 : 0; };
        commitUnlessStopped(r, w.handle(), own, 1000, stopped, [&] {
            const StepReport step = [&r](qint64 done, qint64 total) {
                r.total = total;
                r.done = done;
                return !r.stop.load();
            };
            work(step);
            if (own.doomed) throw DbError(QStringLiteral("事务中的某一步失败，全部操作已撤销"));
            own.beforeStatement();  // the commit is held too
        });
    };
    writingWorker().submit(job, Db::databasePath(), g_lockWaitMs);
    followJob(r, Following{20}, [&r, &follow] { return follow ? follow(r.done.load(), r.total.load()) : true; });
}

ReadAside::~ReadAside() { cancel(); }

void ReadAside::cancel() {
    const std::shared_ptr<ReadJob> job = std::exchange(job_, nullptr);
    if (!job) return;
    reader().worker.cancel(job);
    job->finish();
}

bool ReadAside::running() const { return job_ && !job_->stop.load(); }

bool ReadAside::follow(const StepReport& follow) {
    const std::shared_ptr<ReadJob> job = job_;
    if (!job || job->stop.load()) return !job;
    std::exception_ptr failed;  // what `follow` threw
    try {
        followJob(*job, Following{20, false, true}, [&job, &follow, &failed] {
            bool go = false;
            try {
                go = follow ? follow(0, 0) : true;
            } catch (...) {
                failed = std::current_exception();
            }
            // Stopped before its turn, it leaves the queue and has ended.
            if (!go) reader().worker.cancel(job);
            return go;
        });
    } catch (...) {
        // What the read threw is its `done`'s.
    }
    if (failed || job->stop.load()) cancel();
    if (failed) std::rethrow_exception(failed);
    return !job->stop.load();
}

void ReadAside::start(std::function<void()> read, std::function<void(std::exception_ptr)> done) {
    cancel();
    if (!g_asideAllowed.load() || g_txDepth > 0 || t_reader || g_currentFile.isEmpty() ||
        !QSqlDatabase::contains(kMainConn) || !mainDb().isOpen()) {
        std::exception_ptr error;
        try {
            read();
        } catch (...) {
            error = std::current_exception();
        }
        if (done) done(error);
        return;
    }
    auto job = std::make_shared<ReadJob>();
    job->read = std::move(read);
    job->done = [this, done = std::move(done)](std::exception_ptr error) {
        job_.reset();
        if (done) done(error);
    };
    job->interruptOnStop = false;
    ReadJob* raw = job.get();
    job->work = [raw](Worker& w) { readOnWorker(*raw, w); };
    // Handed to the main thread, which alone stops a job: it checks again there. The answer goes
    // through the reader's mutex, so that what the read wrote is seen there through a lock of ours,
    // not through the event queue's alone.
    job->ended = [](const std::shared_ptr<WorkerJob>& ended) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        // Posted under the reader's lock, which the main thread takes before the event is freed.
        std::lock_guard<std::mutex> lock(reader().mutex);
        reader().answered.push_back(std::static_pointer_cast<ReadJob>(ended));
        QMetaObject::invokeMethod(
            app, [] { reader().deliverOne(); }, Qt::QueuedConnection);
    };
    job->counted = true;
    ++g_readsPending;
    job_ = job;
    reader().worker.submit(job, Db::databasePath(), g_lockWaitMs);
}

StatementsAside::StatementsAside(std::function<bool()> waiting) {
    if (t_asideDepth++ > 0) return;
    outermost_ = true;
    t_asideWaitingFn = new std::function<bool()>(std::move(waiting));
    g_lastTurn = std::chrono::steady_clock::now();
}

bool StatementsAside::active() { return t_asideDepth > 0; }

ReadTogether::ReadTogether() { outermost_ = t_togetherDepth++ == 0; }

ReadTogether::~ReadTogether() {
    --t_togetherDepth;
    if (!outermost_) return;
    const QString file = std::exchange(t_togetherFile, QString());
    // None begun; or the connection that held it has closed with the main one, which ended it.
    if (file.isEmpty() || g_currentFile.isEmpty() || !QSqlDatabase::contains(kMainConn) || !mainDb().isOpen() ||
        Db::databasePath() != file)
        return;
    // Ended whatever ends the scope (a stop too): a quick job nothing stops, the statements' worker
    // having finished the scope's last statement.
    auto job = std::make_shared<WorkerJob>();
    job->work = [](Worker& w) {
        sqlite3* h = w.handle();
        if (!sqlite3_get_autocommit(h)) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_exec(h, "PRAGMA query_only=0", nullptr, nullptr, nullptr);
    };
    try {
        statementWorker().submit(job, file, g_lockWaitMs);
        followJob(*job, Following{}, [] { return true; });
    } catch (...) {
        // The connection could not be opened again: nothing of the read is left on it.
    }
}

StatementsAside::~StatementsAside() {
    if (--t_asideDepth > 0) return;
    delete std::exchange(t_asideWaitingFn, nullptr);
}

// ---- work that needs no connection (workAside, JobAside)

namespace {
// Db::setJobsAsideStepHook.
std::atomic<bool> g_stepHooked{false};
std::mutex g_stepHookMutex;
std::function<void(qint64, qint64)> g_stepHook;

StepReport stepOf(WorkerJob& job) {
    return [&job](qint64 done, qint64 total) {
        job.total = total;
        job.done = done;
        if (g_stepHooked.load()) {
            std::function<void(qint64, qint64)> hook;
            {
                std::lock_guard<std::mutex> lock(g_stepHookMutex);
                hook = g_stepHook;
            }
            if (hook) hook(done, total);
        }
        return !job.stop.load();
    };
}

const Following kFollowAside{20, true, true};

// The threads of JobAside not yet ended, and the test aid that holds them before their work.
std::mutex g_jobsAsideMutex;
// A low-priority job runs ten nice steps below the program: it still moves on a busy machine,
// after the program's own work.
constexpr int kLowPriorityNice = 10;
std::condition_variable g_jobsAsideChanged;
int g_jobsAside = 0;
bool g_jobsAsideHeld = false;
}  // namespace

void workAside(const AsideWork& work, const StepReport& follow) {
    WorkerJob job;
    const StepReport step = stepOf(job);
    runFollowed(
        job,
        [&] {
            {
                // Test aid: held as JobAside's threads are (Db::holdJobsAside), a stop still ends it.
                std::unique_lock<std::mutex> lock(g_jobsAsideMutex);
                while (g_jobsAsideHeld && !job.stop.load())
                    g_jobsAsideChanged.wait_for(lock, std::chrono::milliseconds(5));
            }
            if (job.stop.load()) throw JobCancelled();
            work(job.stop, step);
        },
        kFollowAside, [&job, &follow] { return follow ? follow(job.done.load(), job.total.load()) : true; });
}

struct AsideJob : WorkerJob {
    AsideWork work;                                    // the thread's, dropped there once run
    std::function<void(std::exception_ptr)> answered;  // the main thread's
    std::exception_ptr answer;                         // what `work` threw, under `mutex`
};

namespace {
// The answered jobs for the main thread, one event each. Handed over under this lock, which the main
// thread takes before the event is freed: a thread checker sees what the work wrote (Qt's event
// queue it cannot).
struct Answers {
    std::mutex mutex;
    std::deque<std::shared_ptr<AsideJob>> jobs;

    void deliverOne() {
        std::shared_ptr<AsideJob> job;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (jobs.empty()) return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        if (job->stop.load()) return;
        const auto answered = std::move(job->answered);
        job->answered = nullptr;
        std::exception_ptr answer;
        {
            std::lock_guard<std::mutex> lock(job->mutex);
            answer = job->answer;
        }
        if (answered) answered(answer);
    }
};

Answers& answers() {
    static auto* a = new Answers();
    return *a;
}
}  // namespace

JobAside::~JobAside() { cancel(); }

void JobAside::cancel() {
    const std::shared_ptr<AsideJob> job = std::exchange(job_, nullptr);
    if (!job) return;
    std::lock_guard<std::mutex> lock(job->mutex);
    job->stopLocked();
}

bool JobAside::running() const { return job_ && !job_->stop.load(); }

void JobAside::start(AsideWork work, std::function<void(std::exception_ptr)> done, bool lowPriority) {
    cancel();
    auto job = std::make_shared<AsideJob>();
    job->work = std::move(work);
    job->answered = [this, done = std::move(done)](std::exception_ptr answer) {
        job_.reset();
        if (done) done(answer);
    };
    job_ = job;
    {
        std::lock_guard<std::mutex> lock(g_jobsAsideMutex);
        ++g_jobsAside;
    }
    QThread* thread = QThread::create([job, lowPriority]() mutable {
        // Qt's thread priorities do nothing under Linux's normal scheduling; a thread's own nice
        // value does (it is per thread there), so a backup gives way to the painting thread.
        if (lowPriority) {
            const auto self = static_cast<id_t>(gettid());
            errno = 0;
            const int nice = getpriority(PRIO_PROCESS, self);
            if (errno == 0) setpriority(PRIO_PROCESS, self, std::min(19, nice + kLowPriorityNice));
        }
        {
            // Released through Db::holdJobsAside(false); a stop meanwhile is seen within a few ms.
            std::unique_lock<std::mutex> lock(g_jobsAsideMutex);
            while (g_jobsAsideHeld && !job->stop.load())
                g_jobsAsideChanged.wait_for(lock, std::chrono::milliseconds(5));
        }
        std::exception_ptr answer;
        if (!job->stop.load()) {
            try {
                job->work(job->stop, stepOf(*job));
            } catch (...) {
                answer = std::current_exception();
            }
        }
        job->work = nullptr;  // what it holds is freed here, with the thread
        {
            std::lock_guard<std::mutex> lock(job->mutex);
            job->answer = answer;
            job->finished = true;
            job->changed.notify_all();
        }
        QCoreApplication* app = QCoreApplication::instance();
        if (app && !job->stop.load()) {
            std::lock_guard<std::mutex> lock(answers().mutex);
            answers().jobs.push_back(std::move(job));
            QMetaObject::invokeMethod(
                app, [] { answers().deliverOne(); }, Qt::QueuedConnection);
        }
        job.reset();
        // Told under the lock: once the program's end has seen the count fall it may go on to
        // destroy the condition, which must not be in use by this thread then.
        std::lock_guard<std::mutex> lock(g_jobsAsideMutex);
        --g_jobsAside;
        g_jobsAsideChanged.notify_all();
    });
    // Nobody waits for it: it is deleted once it has ended (or left to the program's end).
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

bool JobAside::follow(const StepReport& follow) {
    const std::shared_ptr<AsideJob> job = job_;
    if (!job || job->stop.load()) return !job;
    try {
        followJob(*job, kFollowAside,
                  [&job, &follow] { return follow ? follow(job->done.load(), job->total.load()) : true; });
    } catch (const JobCancelled&) {
        cancel();
        return false;
    }
    return true;
}

namespace Db {
int jobsAsideRunning() {
    std::lock_guard<std::mutex> lock(g_jobsAsideMutex);
    return g_jobsAside;
}

bool waitForJobsAside(int timeoutMs) {
    std::unique_lock<std::mutex> lock(g_jobsAsideMutex);
    const auto none = [] { return g_jobsAside == 0; };
    if (timeoutMs < 0) {
        g_jobsAsideChanged.wait(lock, none);
        return true;
    }
    return g_jobsAsideChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), none);
}

void setJobsAsideStepHook(std::function<void(qint64 done, qint64 total)> hook) {
    std::lock_guard<std::mutex> lock(g_stepHookMutex);
    g_stepHooked = bool(hook);
    g_stepHook = std::move(hook);
}

void holdJobsAside(bool held) {
    {
        std::lock_guard<std::mutex> lock(g_jobsAsideMutex);
        g_jobsAsideHeld = held;
    }
    g_jobsAsideChanged.notify_all();
}
}  // namespace Db

}  // namespace jxc

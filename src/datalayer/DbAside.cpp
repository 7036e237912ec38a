// Work aside: statements run on a connection and a thread of their own while the thread that
// asked for them answers (StatementsAside), reads that leave the main thread (ReadAside), and work
// that writes in one transaction aside (writeAside).
#include "datalayer/DbInternals.h"
#include "datalayer/GoodsSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>

namespace jxc {

namespace dbi {
thread_local OwnConnection* t_own = nullptr;

void StoppableWait::install(sqlite3* h, int lockWaitMs) {
    lockWaitMs_ = lockWaitMs;
    sqlite3_busy_handler(h, &StoppableWait::wait, this);
}

int StoppableWait::wait(void* self, int count) {
    auto* w = static_cast<StoppableWait*>(self);
    const auto now = std::chrono::steady_clock::now();
    if (count == 0) w->since_ = now;
    if (w->stopped_()) return 0;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - w->since_).count();
    if (waited >= w->lockWaitMs_) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(5, w->lockWaitMs_ - waited)));
    return 1;
}

// A connection of its own to the file in use, opened as the main one is (lock wait, page cache, the
// search's fold: a search read there folds the queued goods' names, datalayer/GoodsSearch.h).
sqlite3* openConnectionAside(const QString& path, int lockWaitMs) {
    sqlite3* h = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(h ? sqlite3_errmsg(h) : sqlite3_errstr(rc));
        sqlite3_close(h);
        throw DbError::fromDriver(
            QSqlError(QStringLiteral("Error opening database"), text, QSqlError::ConnectionError, QString::number(rc)),
            QDir::toNativeSeparators(path));
    }
    sqlite3_busy_timeout(h, lockWaitMs);
    sqlite3_exec(h, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
    goodssearch::installFold(h);
    return h;
}

namespace {
// ---- statements run aside (StatementsAside)

thread_local int t_asideDepth = 0;
thread_local bool t_asideWaiting = false;
thread_local const std::function<bool()>* t_asideWaitingFn = nullptr;
std::atomic<bool> g_asideAllowed{true};
std::atomic<int> g_asideRun{0};
// Db::holdStatementsAside for the work written aside (writeAside).
std::mutex g_writeHoldMutex;
std::condition_variable g_writeHoldChanged;
bool g_writeHeld = false;
int g_writeHeldAfter = 0;  // statements a held write runs before it waits

// Repaints and handles the program's other events, not the user's: a thread that waits a moment
// for a job it stopped.
void turnWithoutInput() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
}  // namespace

// One thread with its own connection to the file in use, which runs one statement at a time for
// the thread that waits for it. The connection and its prepared statements stay between
// statements (its page cache too, as the main connection's does), and go when the main
// connection closes or opens another file: the worker's connection closes first, so the main
// one is the last and leaves no WAL behind.

class AsideWorker {
public:
    using Job = std::function<void(AsideWorker&)>;

    // Runs `job` on the worker thread; `waiting` is called here every few ms until it ends.
    void run(const QString& path, int lockWaitMs, const Job& job, const std::function<bool()>& waiting) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!thread_.joinable()) {
            stopping_ = false;
            thread_ = std::thread([this] { loop(); });
        }
        path_ = path;
        lockWaitMs_ = lockWaitMs;
        job_ = &job;
        done_ = false;
        stop_ = false;
        error_ = nullptr;
        wake_.notify_all();
        bool stopped = false;
        while (!done_) {
            if (ended_.wait_for(lock, std::chrono::milliseconds(10), [this] { return done_; })) break;
            lock.unlock();
            const bool goOn = waiting();
            lastTurn = std::chrono::steady_clock::now();
            lock.lock();
            if (!goOn) {
                stopped = true;
                stop_ = true;
                if (db_) sqlite3_interrupt(db_);
                wake_.notify_all();  // a held worker
                // The job ends at its statement's next step or lock try; the program repaints
                // meanwhile (no user input: the job's bar is still up).
                while (!ended_.wait_for(lock, std::chrono::milliseconds(10), [this] { return done_; })) {
                    lock.unlock();
                    turnWithoutInput();
                    lock.lock();
                }
            }
        }
        job_ = nullptr;
        const std::exception_ptr error = std::exchange(error_, nullptr);
        lock.unlock();
        if (stopped) throw JobCancelled();
        if (error) std::rethrow_exception(error);
        // Many short statements in a row: the waiting side turns between them too.
        if (std::chrono::steady_clock::now() - lastTurn >= std::chrono::milliseconds(kTurnMs)) {
            const bool goOn = waiting();
            lastTurn = std::chrono::steady_clock::now();
            if (!goOn) throw JobCancelled();
        }
    }

    // When the waiting side last turned; a scope starts it anew.
    std::chrono::steady_clock::time_point lastTurn = std::chrono::steady_clock::now();
    static constexpr int kTurnMs = 40;

    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!thread_.joinable()) return;
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void hold(bool held) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            held_ = held;
        }
        wake_.notify_all();
    }

    // On the worker thread: a statement of its own cache, bound and run up to its first row.
    CachedStatement& runCached(const QString& sql, const SqlParams& params) {
        if (stop_.load()) throw JobCancelled();
        CachedStatement& c = boundOn(cache_, db_, sql, params);
        runBound(c, sql);
        ++g_asideRun;
        return c;
    }

private:
    void loop() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || (job_ && !done_ && (!held_ || stop_)); });
            if (stopping_) break;
            const Job* job = job_;
            lock.unlock();
            std::exception_ptr error;
            try {
                open();
                (*job)(*this);
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            error_ = error;
            done_ = true;
            ended_.notify_all();
        }
        lock.unlock();
        closeConnection();
    }

    // The file in use, opened as the main connection is (lock wait, page cache); a log this
    // connection writes is copied back by the main connection's checkpoints, not by its commits.
    void open() {
        const QByteArray file = QFile::encodeName(path_);
        if (db_ && file == openFile_) return;
        closeConnection();
        sqlite3* h = openConnectionAside(path_, lockWaitMs_);
        sqlite3_wal_autocheckpoint(h, 0);
        busy_.install(h, lockWaitMs_);
        std::lock_guard<std::mutex> lock(mutex_);
        db_ = h;
        openFile_ = file;
    }

    // Never called with the mutex held.
    void closeConnection() {
        cache_.clear();  // finalises the statements
        sqlite3* h = nullptr;
        {
            // Taken under the mutex: the waiting thread interrupts only a live connection.
            std::lock_guard<std::mutex> lock(mutex_);
            h = std::exchange(db_, nullptr);
        }
        if (h) sqlite3_close(h);
        openFile_.clear();
    }

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;   // the worker's: a job, a stop or a release
    std::condition_variable ended_;  // the waiting thread's: the job ended
    const Job* job_ = nullptr;
    bool done_ = true;
    bool stopping_ = false;
    bool held_ = false;
    std::atomic<bool> stop_{false};
    StoppableWait busy_{[this] { return stop_.load(); }};
    std::exception_ptr error_;
    QString path_;
    int lockWaitMs_ = kLockWaitMs;
    // The worker's alone, but for db_, which the waiting thread reads under the mutex.
    sqlite3* db_ = nullptr;
    QByteArray openFile_;
    std::unordered_map<QString, CachedStatement> cache_;
};

void stopReadingThread();

AsideWorker& asideWorker() {
    static auto* w = new AsideWorker();
    return *w;
}

void stopAsideWorker() {
    asideWorker().stop();
    stopReadingThread();
}

// Whether the statement this thread is about to run goes aside.
bool goesAside() {
    return t_asideDepth > 0 && !t_own && !t_asideWaiting && t_asideWaitingFn && g_txDepth == 0 &&
           g_asideAllowed.load() && !g_currentFile.isEmpty() && QSqlDatabase::contains(kMainConn) && mainDb().isOpen();
}

// Runs `job` aside for this thread, which waits through its scope's `waiting`.
void runAside(const AsideWorker::Job& job) {
    t_asideWaiting = true;
    struct Back {
        ~Back() { t_asideWaiting = false; }
    } back;
    const std::function<bool()>& waiting = *t_asideWaitingFn;
    asideWorker().run(Db::databasePath(), g_lockWaitMs, job, waiting);
}

namespace {
// ---- reads that leave the main thread (ReadAside)

std::atomic<int> g_readsPending{0};
std::atomic<int> g_readStatementsBegun{0};

}  // namespace
}  // namespace dbi

using namespace dbi;

struct ReadJob {
    std::function<void()> read;
    std::function<void(std::exception_ptr)> done;
    std::atomic<bool> stopped{false};
    bool counted = false;  // in g_readsPending; the main thread's alone
    std::exception_ptr error;
    // Ends the job for its owner (on the main thread): it is no longer pending.
    void finish() {
        if (std::exchange(counted, false)) --g_readsPending;
    }
};

namespace dbi {
namespace {
class ReadingThread;
thread_local ReadingThread* t_reader = nullptr;
ReadingThread& readingThread();

// One thread with its own connection to the file in use, which runs the reads started through
// ReadAside in turn. A stopped read's statement ends at SQLite's next progress call. The
// connection goes when the main one closes or opens another file, before it.
class ReadingThread {
public:
    void submit(const std::shared_ptr<ReadJob>& job, const QString& path, int lockWaitMs) {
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

    void cancel(const std::shared_ptr<ReadJob>& job) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job->stopped = true;
            queue_.erase(std::remove(queue_.begin(), queue_.end(), job), queue_.end());
        }
        wake_.notify_all();  // a held statement
    }

    void hold(bool held) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            held_ = held;
        }
        wake_.notify_all();
    }

    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!thread_.joinable()) return;
            stopping_ = true;
            for (const std::shared_ptr<ReadJob>& job : queue_) {
                job->stopped = true;
                job->finish();
            }
            queue_.clear();
            if (running_) {
                running_->stopped = true;
                running_->finish();
            }
        }
        wake_.notify_all();
        thread_.join();
    }

    // On the reading thread: a statement of its own cache, bound and run up to its first row.
    CachedStatement& runCached(const QString& sql, const SqlParams& params) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            const bool held = held_;
            if (held) ++g_readStatementsBegun;
            wake_.wait(lock, [this] { return !held_ || running_->stopped || stopping_; });
            if (running_->stopped) throw JobCancelled();
            if (!held) ++g_readStatementsBegun;
        }
        CachedStatement& c = boundOn(cache_, db_, sql, params);
        try {
            runBound(c, sql);
        } catch (const DbError&) {
            if (running_->stopped) throw JobCancelled();  // interrupted
            throw;
        }
        ++g_asideRun;
        return c;
    }

    // On the main thread: the oldest answered read to its owner, unless it was stopped meanwhile.
    void deliverOne() {
        std::shared_ptr<ReadJob> job;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (answered_.empty()) return;
            job = std::move(answered_.front());
            answered_.pop_front();
        }
        if (job->stopped) return;
        job->finish();
        const auto done = std::move(job->done);
        job->done = nullptr;
        job->read = nullptr;
        if (done) done(job->error);
    }

    // Whether the read running now was stopped (its statement's steps end with an interrupt).
    bool stopped() const { return reading_ && running_ && running_->stopped.load(); }

private:
    void loop() {
        t_reader = this;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) break;
            const std::shared_ptr<ReadJob> job = queue_.front();
            queue_.pop_front();
            running_ = job;
            const QString path = path_;
            const int lockWaitMs = lockWaitMs_;
            lock.unlock();
            std::exception_ptr error;
            try {
                open(path, lockWaitMs);
                sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
                struct End {
                    ReadingThread* r;
                    // The end of the read transaction is never stopped: the next read starts afresh.
                    ~End() {
                        r->reading_ = false;
                        sqlite3_exec(r->db_, "ROLLBACK", nullptr, nullptr, nullptr);
                    }
                } end{this};
                reading_ = true;
                job->read();
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            running_.reset();
            if (job->stopped) continue;
            job->error = error;
            // Handed to the main thread, which alone stops a job: it checks again there. The
            // answer goes through this thread's mutex, so that what the read wrote is seen there
            // through a lock of ours, not through the event queue's alone.
            if (QCoreApplication* app = QCoreApplication::instance()) {
                answered_.push_back(job);
                QMetaObject::invokeMethod(
                    app, [] { readingThread().deliverOne(); }, Qt::QueuedConnection);
            }
        }
        lock.unlock();
        closeConnection();
    }

    void open(const QString& path, int lockWaitMs) {
        const QByteArray file = QFile::encodeName(path);
        if (db_ && file == openFile_) return;
        closeConnection();
        sqlite3* h = openConnectionAside(path, lockWaitMs);
        sqlite3_wal_autocheckpoint(h, 0);
        // A stopped read ends within a few thousand steps of its statement.
        sqlite3_progress_handler(
            h, 1000, [](void* reader) -> int { return static_cast<ReadingThread*>(reader)->stopped() ? 1 : 0; }, this);
        busy_.install(h, lockWaitMs);
        db_ = h;
        openFile_ = file;
    }

    void closeConnection() {
        cache_.clear();
        if (db_) sqlite3_close(std::exchange(db_, nullptr));
        openFile_.clear();
    }

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<ReadJob>> queue_;
    std::deque<std::shared_ptr<ReadJob>> answered_;  // for the main thread, one event each
    std::shared_ptr<ReadJob> running_;               // set and cleared by the reading thread under the mutex
    bool stopping_ = false;
    bool held_ = false;
    QString path_;
    int lockWaitMs_ = kLockWaitMs;
    // The reading thread's alone.
    StoppableWait busy_{[this] { return stopped(); }};
    bool reading_ = false;  // within a read's statements (not its transaction's begin or end)
    sqlite3* db_ = nullptr;
    QByteArray openFile_;
    std::unordered_map<QString, CachedStatement> cache_;
};

ReadingThread& readingThread() {
    static auto* r = new ReadingThread();
    return *r;
}

}  // namespace

void stopReadingThread() { readingThread().stop(); }

bool onReadingThread() { return t_reader != nullptr; }
CachedStatement& runCachedReading(const QString& sql, const SqlParams& params) {
    return t_reader->runCached(sql, params);
}
CachedStatement& runCachedAside(AsideWorker& w, const QString& sql, const SqlParams& params) {
    return w.runCached(sql, params);
}

void execOrThrow(sqlite3* h, const char* sql) {
    const int rc = sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return;
    throw DbError::fromDriver(
        QSqlError(QStringLiteral("Unable to execute statement"), QString::fromUtf8(sqlite3_errmsg(h)),
                  QSqlError::StatementError, QString::number(rc)),
        QString::fromUtf8(sql));
}

namespace {
// ---- work that writes aside (writeAside)

// The work's thread and the thread that follows it.
struct WriteRun {
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
    bool committing = false;  // past the last stop
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> stop{false};
    sqlite3* h = nullptr;  // interrupted on a stop while set
    std::exception_ptr error;
};

void writeOnOwnConnection(WriteRun& r, const QString& path, int lockWaitMs,
                          const std::function<void(const StepReport&)>& work) {
    sqlite3* h = nullptr;
    try {
        h = openConnectionAside(path, lockWaitMs);
        // Its log is copied back by the main connection's checkpoints, as the other connections' are.
        sqlite3_wal_autocheckpoint(h, 0);
        {
            std::lock_guard<std::mutex> lock(r.mutex);
            r.h = h;
        }
        OwnConnection own(h);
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
            ~Back() { t_own = nullptr; }
        } back;
        // A stop ends a long statement within a few thousand of its steps.
        const auto stopped = [](void* run) -> int { return static_cast<WriteRun*>(run)->stop.load() ? 1 : 0; };
        commitUnlessStopped(r, h, own, 1000, stopped, [&] {
            const StepReport step = [&r](qint64 done, qint64 total) {
                r.total = total;
                r.done = done;
                return !r.stop.load();
            };
            work(step);
            if (own.doomed) throw DbError(QStringLiteral("事务中的某一步失败，全部操作已撤销"));
            own.beforeStatement();  // the commit is held too
        });
    } catch (...) {
        r.error = std::current_exception();
    }
    closeOwnConnection(r, h);
}

}  // namespace
}  // namespace dbi

namespace Db {
void holdStatementsAside(bool held) {
    asideWorker().hold(held);
    readingThread().hold(held);
    {
        std::lock_guard<std::mutex> lock(g_writeHoldMutex);
        g_writeHeld = held;
        g_writeHeldAfter = 0;
    }
    g_writeHoldChanged.notify_all();
}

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

void writeAside(const std::function<void(const StepReport& step)>& work, const StepReport& follow) {
    if (g_txDepth > 0 || t_own || t_reader || !g_asideAllowed.load() || g_currentFile.isEmpty() ||
        !QSqlDatabase::contains(kMainConn) || !mainDb().isOpen()) {
        Transaction tx;
        work(follow);
        tx.commit();
        return;
    }
    WriteRun r;
    const QString path = Db::databasePath();
    std::thread thread([&r, &work, path, wait = g_lockWaitMs] {
        writeOnOwnConnection(r, path, wait, work);
        std::lock_guard<std::mutex> lock(r.mutex);
        r.finished = true;
        r.changed.notify_all();
    });
    std::exception_ptr followFailed;
    {
        std::unique_lock<std::mutex> lock(r.mutex);
        while (!r.finished) {
            if (r.changed.wait_for(lock, std::chrono::milliseconds(20), [&r] { return r.finished; })) break;
            if (!follow || r.stop.load()) continue;
            lock.unlock();
            bool go = true;
            try {
                go = follow(r.done.load(), r.total.load());
            } catch (...) {
                followFailed = std::current_exception();
                go = false;
            }
            lock.lock();
            // A stop during the commit comes too late: the work is written.
            if (!go && !r.committing) {
                r.stop = true;
                if (r.h) sqlite3_interrupt(r.h);
                g_writeHoldChanged.notify_all();
            }
        }
    }
    thread.join();
    if (followFailed) std::rethrow_exception(followFailed);
    if (r.error) {
        if (r.stop.load()) throw JobCancelled();
        std::rethrow_exception(r.error);
    }
}

ReadAside::~ReadAside() { cancel(); }

void ReadAside::cancel() {
    const std::shared_ptr<ReadJob> job = std::exchange(job_, nullptr);
    if (!job) return;
    readingThread().cancel(job);
    job->finish();
}

bool ReadAside::running() const { return job_ && !job_->stopped; }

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
    job->counted = true;
    ++g_readsPending;
    job_ = job;
    readingThread().submit(job, Db::databasePath(), g_lockWaitMs);
}

StatementsAside::StatementsAside(std::function<bool()> waiting) {
    if (t_asideDepth++ > 0) return;
    outermost_ = true;
    t_asideWaitingFn = new std::function<bool()>(std::move(waiting));
    asideWorker().lastTurn = std::chrono::steady_clock::now();
}

bool StatementsAside::active() { return t_asideDepth > 0; }

StatementsAside::~StatementsAside() {
    if (--t_asideDepth > 0) return;
    delete std::exchange(t_asideWaitingFn, nullptr);
}

}  // namespace jxc

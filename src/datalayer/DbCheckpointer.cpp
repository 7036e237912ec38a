// The main connection's log copied back into the database file, and kept within its bound.
#include "datalayer/DbInternals.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>

namespace jxc::dbi {

namespace {
// The WAL is copied back into the database file on a connection of its own, on a thread of its own:
// done inside a commit (SQLite's automatic checkpoint) it made one till scan in a few hundred wait
// 20 ms. A passive checkpoint takes no lock another connection waits for, so the other program
// and this one write on while it runs. Stopped before the main connection closes, so the closing
// connection is the last one and leaves no WAL behind.
//
// Copying alone does not bound the log: SQLite starts it over from its beginning only when a
// writer begins while every frame has been copied and nobody reads from the log, and a writer
// that never pauses always began its next transaction before the thread's copy ended, so the log
// grew by gigabytes. So once the log is long, the first commit after the thread's copy copies
// the frames written meanwhile itself, holding the write lock so that no other program's commit
// comes between (a RESTART checkpoint), and the next write starts the log over. A log past its
// cap (another program's copy or readers kept it) has each commit wait a bounded time for the
// thread, the other program's copy and those readers, so that both programs' writers slow down
// rather than grow the log; a log that cannot start over past its cap is said (qWarning). Once
// writing pauses, the thread copies the rest and truncates the file.
class Checkpointer {
public:
    // In frames of the log (pages: 1,000 are about 4 MB). The thread is asked to copy after
    // kAskPages uncopied frames; should it fall behind by kForcePages, the commit copies them.
    static constexpr int kAskPages = 1000;
    static constexpr int kForcePages = 8 * kAskPages;
    // A log this long is started over; the commit waits up to kFinishWaitMs for another
    // program's write and the readers still in the log.
    static constexpr int kRestartPages = 8 * kAskPages;
    static constexpr int kFinishWaitMs = 20;
    // A log this long has the commit wait up to kCapWaitMs for the thread's copy and as long again
    // for another program's copy, the other program's write and the readers; once readers kept it,
    // again only after another kAskPages frames.
    static constexpr int kCapPages = 16 * kAskPages;
    static constexpr int kCapWaitMs = 100;
    // How long writing must pause before a log file larger than kIdleBytes is truncated, and how
    // often that is tried while another connection still reads from it. A smaller one is left: a
    // till scanning at a person's pace starts its log over by itself, every kAskPages or so.
    static constexpr int kIdleMs = 500;
    static constexpr qint64 kIdleBytes = 8 * 1024 * 1024;
    static constexpr int kIdleTries = 20;
    // The test aid's pause, 0 for kIdleMs; the tries then last as long in all.
    std::atomic<int> idleMs_{0};
    int idleMs() const { return idleMs_.load() > 0 ? idleMs_.load() : kIdleMs; }
    int idleTries() const { return std::max(kIdleTries, kIdleTries * kIdleMs / idleMs()); }
    // As a commit would, starts the pause's clock again, now of `ms`.
    void setIdleWait(int ms) {
        idleMs_ = std::max(0, ms);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++commits_;
            poked_ = true;
        }
        wake_.notify_all();
    }

    void start(sqlite3* main, const QString& path, int lockWaitMs) {
        stop();
        wanted_ = poked_ = stopping_ = running_ = false;
        asleep_ = false;
        copied_ = 0;
        commits_ = 0;
        lastPages_ = 0;
        finishAt_ = kRestartPages;
        capAt_ = kCapPages;
        lockWaitMs_ = lockWaitMs;
        said_ = false;
        walPath_ = path + QStringLiteral("-wal");
        sqlite3_wal_hook(main, &Checkpointer::afterCommit, this);
        thread_ = std::thread(
            [this, file = path.toUtf8(), wal = QFile::encodeName(path + QStringLiteral("-wal"))] { run(file, wal); });
    }
    void stop() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

private:
    // Counts the WAL's frames not yet copied: `pages` is its length, which starts again from 0
    // once a writer finds it all copied.
    static int afterCommit(void* self, sqlite3* db, const char* name, int pages) {
        static_cast<Checkpointer*>(self)->committed(db, name, pages);
        return SQLITE_OK;
    }
    // Runs on the main connection, between its transactions. The thread starts no copy while
    // the commit holds the mutex.
    void committed(sqlite3* db, const char* name, int pages) {
        ++commits_;
        if (pages < lastPages_) {  // started over
            finishAt_ = kRestartPages;
            capAt_ = kCapPages;
            said_ = false;
        }
        lastPages_ = pages;
        int copied = copied_.load();
        if (pages < copied) copied_ = copied = 0;
        const int behind = pages - copied;
        std::unique_lock<std::mutex> lock(mutex_);
        if (pages >= capAt_) {
            wake_.wait_for(lock, std::chrono::milliseconds(kCapWaitMs), [this] { return !running_; });
            if (!running_) {
                int rc = SQLITE_OK;
                const int log = restartWaiting(db, name, kCapWaitMs, &rc);
                if (log >= 0) capAt_ = pages + kAskPages;
                if (rc == SQLITE_BUSY && !said_) {
                    said_ = true;
                    qWarning("%s: the write-ahead log is %lld MB and cannot start over: %s",
                             qPrintable(QDir::toNativeSeparators(walPath_)), QFileInfo(walPath_).size() >> 20,
                             log >= 0 ? "another connection still reads from it or writes"
                                      : "another connection's checkpoint keeps running");
                }
            }
        } else if (running_) {
            // Past finishAt_ the commit after this copy copies what is left: no further copy.
            if (behind >= kAskPages && pages < finishAt_) wanted_ = true;
        } else if (pages >= finishAt_) {
            // Tried again a little later should a reader keep the log from starting over, at the
            // next commit should another program's checkpoint be running.
            if (restart(db, name, kFinishWaitMs) >= 0) finishAt_ = pages + kAskPages / 2;
        } else if (behind >= kForcePages) {
            checkpoint(db, name, SQLITE_CHECKPOINT_PASSIVE);
        } else if (behind >= kAskPages) {
            wanted_ = true;
            wake_.notify_all();
        } else if (asleep_) {
            poked_ = true;  // starts the pause's clock
            wake_.notify_all();
        }
    }
    // Copies what is left under the write lock, so that no other program's commit comes between,
    // waiting up to `waitMs` for that lock and for the readers still in the log: the next write
    // starts the log over. Returns the log's length, -1 when another program's checkpoint was
    // running.
    int restart(sqlite3* db, const char* name, int waitMs, int* rc = nullptr) {
        sqlite3_busy_timeout(db, waitMs);
        const int log = checkpoint(db, name, SQLITE_CHECKPOINT_RESTART, rc);
        sqlite3_busy_timeout(db, lockWaitMs_);
        return log;
    }
    // As restart, but should another connection's checkpoint be running (another program's copy,
    // which takes long on a busy machine), tried again every few ms until `waitMs` has passed: SQLite
    // never waits for that lock, and a writer that went on meanwhile grew the log without bound.
    int restartWaiting(sqlite3* db, const char* name, int waitMs, int* rc) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
            const int log = restart(db, name, int(std::max<qint64>(1, left)), rc);
            if (log >= 0 || left <= 0 || *rc != SQLITE_BUSY) return log;
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(2, left)));
        }
    }
    // Returns the log's length, -1 when the checkpoint could not start.
    int checkpoint(sqlite3* db, const char* name, int mode, int* rcOut = nullptr) {
        int log = -1, done = -1;
        const int rc = sqlite3_wal_checkpoint_v2(db, name, mode, &log, &done);
        noteDamageOn(db, rc);
        if (rcOut) *rcOut = rc;
        if (done >= 0) copied_ = done;
        return log;
    }
    void run(const QByteArray& file, const QByteArray& wal) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            db = nullptr;
        } else {
            // A connection sees the WAL only once it has read the file; until then it has no
            // checkpoint to make. Reading the header is enough, and unlike a statement on
            // sqlite_master it leaves the schema of hundreds of tables unparsed on this connection.
            sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
        }
        // Written since the log was last truncated, and the truncations still to try.
        bool written = false;
        int tries = 0;
        unsigned seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            const auto woken = [this] { return wanted_ || poked_ || stopping_; };
            asleep_ = !written;
            if (written)
                wake_.wait_for(lock, std::chrono::milliseconds(idleMs()), woken);
            else
                wake_.wait(lock, woken);
            asleep_ = false;
            if (stopping_) break;
            const bool wanted = wanted_;
            wanted_ = poked_ = false;
            if (!db) continue;
            if (wanted || !written || seen != commits_.load()) {
                if (wanted) copy(lock, db, SQLITE_CHECKPOINT_PASSIVE);
                seen = commits_.load();
                written = true;
                tries = 0;
                continue;
            }
            // No commit for kIdleMs: copy what is left without blocking anyone, then truncate
            // the log, which holds the write lock only for that moment.
            struct stat st;
            if (::stat(wal.constData(), &st) != 0 || st.st_size <= kIdleBytes) {
                written = false;
                continue;
            }
            copy(lock, db, SQLITE_CHECKPOINT_PASSIVE);
            if (copy(lock, db, SQLITE_CHECKPOINT_TRUNCATE) == 0 || ++tries >= idleTries()) written = false;
        }
        lock.unlock();
        sqlite3_close(db);
    }
    int copy(std::unique_lock<std::mutex>& lock, sqlite3* db, int mode) {
        running_ = true;
        lock.unlock();
        const int log = checkpoint(db, nullptr, mode);
        lock.lock();
        running_ = false;
        wake_.notify_all();
        return log;
    }

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;  // the thread's: asked or stopping; the commit's: the copy ended
    bool wanted_ = false;           // a copy asked of the thread
    bool poked_ = false;            // a commit while the thread slept without a clock
    bool stopping_ = false;
    bool running_ = false;  // the thread is copying
    bool asleep_ = false;   // the thread waits for a commit, not for a pause
    std::atomic<int> copied_{0};
    std::atomic<unsigned> commits_{0};
    // The main connection's alone: the log's length at its last commit, and the lengths at which
    // a commit next finishes the copy itself and next waits for the log's readers.
    int lastPages_ = 0;
    int finishAt_ = kRestartPages;
    int capAt_ = kCapPages;
    bool said_ = false;  // that the log could not start over past its cap, since it last did
    QString walPath_;
    int lockWaitMs_ = kLockWaitMs;
};

Checkpointer& checkpointer() {
    static auto* c = new Checkpointer();
    return *c;
}
}  // namespace

void startCheckpoints(sqlite3* main, const QString& path, int lockWaitMs) {
    checkpointer().start(main, path, lockWaitMs);
}
void stopCheckpoints() { checkpointer().stop(); }

}  // namespace jxc::dbi

namespace jxc::Db {
void setLogIdleWait(int ms) { dbi::checkpointer().setIdleWait(ms); }
}  // namespace jxc::Db

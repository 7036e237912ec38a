// The upgrade of an older database file to the current tables, run on a thread with a connection
// of its own while the thread that connects follows it.
#include "datalayer/DbInternals.h"
#include "datalayer/Schema.h"

#include <QSqlError>

#include <condition_variable>

namespace jxc {

namespace dbi {
namespace {
Db::SchemaUpgrader g_schemaUpgrader = nullptr;
Db::UpgradeNeed g_upgradeNeed = nullptr;
Db::UpgradeProgress g_upgradeProgress;
int g_upgradeDone = 0;
int g_upgradeTotal = 0;
bool g_upgradeStopped = false;

// Asked by SQLite every kOpcodesPerCall steps of a statement: an index over a million rows takes
// seconds, and the program repaints meanwhile.
constexpr int kOpcodesPerCall = 20000;

bool followUpgrade() {
    if (g_upgradeStopped) return false;
    if (g_upgradeTotal > 0 && g_upgradeProgress && !g_upgradeProgress(g_upgradeDone, g_upgradeTotal))
        g_upgradeStopped = true;
    return !g_upgradeStopped;
}

int followFromSqlite(void*) { return followUpgrade() ? 0 : 1; }

// Installed for the upgrade's statements only, and removed before its transaction rolls back.
class UpgradeFollower {
public:
    explicit UpgradeFollower(sqlite3* h) : h_(h) {
        if (h_) sqlite3_progress_handler(h_, kOpcodesPerCall, &followFromSqlite, nullptr);
    }
    ~UpgradeFollower() {
        if (h_) sqlite3_progress_handler(h_, 0, nullptr, nullptr);
    }
    UpgradeFollower(const UpgradeFollower&) = delete;
    UpgradeFollower& operator=(const UpgradeFollower&) = delete;

private:
    sqlite3* h_;
};

DbError upgradeStopped() {
    return DbError(
        DbFault::Stopped,
        QStringLiteral(
            "数据升级已取消，数据库文件 %1 没有改动。本程序要在数据升级完成后才能使用它，请重新启动程序完成升级。")
            .arg(g_currentFile),
        QString());
}

// The upgrade run on a thread of its own with a connection of its own, while the calling thread
// follows it: the thread's index sorts and its commit (which writes every new index and
// reports nothing) never hold the painting thread. Its steps wait for the calling thread's
// answer, so that a stop at a step stops there; inside a statement the thread goes on while the
// calling thread is told, and a stop interrupts the statement.
struct UpgradeRun {
    std::mutex mutex;
    std::condition_variable changed;
    int done = 0;
    int total = 0;
    bool asked = false;       // a step waits for the calling thread's answer
    bool ticked = false;      // a statement went on since the calling thread last looked
    bool committing = false;  // past the last stop: the commit is under way
    bool finished = false;
    std::atomic<bool> stop{false};
    sqlite3* h = nullptr;  // the thread's connection while it is open
    std::exception_ptr error;
};

thread_local UpgradeRun* t_upgradeRun = nullptr;

// On the upgrade's thread: tells the calling thread where the upgrade is and waits for its answer.
bool askCallingThread(int done, int total) {
    UpgradeRun& r = *t_upgradeRun;
    std::unique_lock<std::mutex> lock(r.mutex);
    r.done = done;
    r.total = total;
    r.asked = true;
    r.changed.notify_all();
    r.changed.wait(lock, [&r] { return !r.asked; });
    return !r.stop.load();
}

int tickFromSqlite(void* run) {
    auto* r = static_cast<UpgradeRun*>(run);
    if (r->stop.load()) return 1;
    {
        std::lock_guard<std::mutex> lock(r->mutex);
        r->ticked = true;
    }
    r->changed.notify_all();
    return 0;
}

// The thread's work: the upgrade in one transaction of its own connection.
void upgradeOnOwnConnection(UpgradeRun& r, const QString& path, bool mark, int lockWaitMs) {
    sqlite3* h = nullptr;
    try {
        h = openConnectionAside(path, lockWaitMs);
        {
            std::lock_guard<std::mutex> lock(r.mutex);
            r.h = h;
        }
        OwnConnection own(h);
        t_own = &own;
        t_upgradeRun = &r;
        struct Back {
            ~Back() {
                t_own = nullptr;
                t_upgradeRun = nullptr;
            }
        } back;
        commitUnlessStopped(r, h, own, kOpcodesPerCall, &tickFromSqlite, [&] {
            if (mark)
                execOrThrow(h,
                            QStringLiteral("PRAGMA application_id = %1").arg(Db::kApplicationId).toUtf8().constData());
            if (g_schemaUpgrader) g_schemaUpgrader();
        });
    } catch (...) {
        r.error = std::current_exception();
    }
    closeOwnConnection(r, h);
}

// On the calling thread: follows the upgrade's thread until it ends, telling the progress where it
// is at each step, while a statement goes on, and every few milliseconds meanwhile (the commit).
void followUpgradeRun(UpgradeRun& r, const Db::UpgradeProgress& progress) {
    std::unique_lock<std::mutex> lock(r.mutex);
    while (!r.finished) {
        r.changed.wait_for(lock, std::chrono::milliseconds(10), [&r] { return r.finished || r.asked || r.ticked; });
        if (r.finished) break;
        const bool asked = r.asked;
        const int done = r.done;
        const int total = r.total;
        r.ticked = false;
        if (total > 0 && !r.stop.load() && progress) {
            lock.unlock();
            const bool go = progress(done, total);
            lock.lock();
            // A stop during the commit comes too late: the upgrade is done.
            if (!go && !r.committing) {
                r.stop = true;
                if (r.h) sqlite3_interrupt(r.h);
            }
        }
        if (asked) {
            r.asked = false;
            r.changed.notify_all();
        }
    }
}

// Upgrades the database file `path` on a thread with a connection of its own while this thread
// follows it with `progress`. Stopped through `progress`: JobCancelled, the file as it was.
void runUpgradeAside(const QString& path, bool mark, const Db::UpgradeProgress& progress) {
    UpgradeRun r;
    std::thread worker([&r, path, mark, wait = g_lockWaitMs] {
        upgradeOnOwnConnection(r, path, mark, wait);
        std::lock_guard<std::mutex> lock(r.mutex);
        r.finished = true;
        r.changed.notify_all();
    });
    try {
        followUpgradeRun(r, progress);
    } catch (...) {
        // The progress itself failed: the upgrade is stopped and its end waited for.
        r.stop = true;
        {
            std::lock_guard<std::mutex> lock(r.mutex);
            if (r.h && !r.committing) sqlite3_interrupt(r.h);
        }
        std::unique_lock<std::mutex> lock(r.mutex);
        while (!r.finished) {
            r.asked = false;
            r.changed.notify_all();
            r.changed.wait_for(lock, std::chrono::milliseconds(10));
        }
        lock.unlock();
        worker.join();
        throw;
    }
    worker.join();
    if (!r.error) return;
    const bool stopped = r.stop.load();
    try {
        std::rethrow_exception(r.error);
    } catch (const DbError&) {
        if (stopped) throw JobCancelled();
        throw;
    }
}
}  // namespace
}  // namespace dbi

using namespace dbi;

namespace Db {

void setSchemaUpgrader(SchemaUpgrader upgrader) { g_schemaUpgrader = upgrader; }
void setUpgradeProgress(UpgradeProgress progress) { g_upgradeProgress = std::move(progress); }

void upgradeStepsAhead(int total) {
    if (t_upgradeRun) {
        if (!askCallingThread(0, total)) throw JobCancelled();
        return;
    }
    g_upgradeTotal = total;
    g_upgradeDone = 0;
    if (!followUpgrade()) throw upgradeStopped();
}

void upgradeStepDone() {
    if (t_upgradeRun) {
        UpgradeRun& r = *t_upgradeRun;
        int done = 0, total = 0;
        {
            std::lock_guard<std::mutex> lock(r.mutex);
            done = r.done;
            total = r.total;
        }
        if (total <= 0) return;
        if (!askCallingThread(done + 1, total)) throw JobCancelled();
        return;
    }
    if (g_upgradeTotal <= 0) return;
    ++g_upgradeDone;
    if (!followUpgrade()) throw upgradeStopped();
}

void upgradeSchema() {
    const bool mark = std::exchange(g_markOnUpgrade, false);
    if (!g_schemaUpgrader && !mark) return;
    if (g_txDepth == 0 && isConnected() && !g_currentFile.isEmpty()) {
        // Nothing to change: nothing runs, whoever has the file open.
        if (!mark && g_upgradeNeed && !g_upgradeNeed()) return;
        // The upgrade runs only while no other program has the file open, and none opens it
        // meanwhile: a program started before it would go on writing as the earlier version does.
        const FileClaim claim = claimFileAlone([mark] { return mark || !g_upgradeNeed || g_upgradeNeed(); });
        if (claim == FileClaim::NotNeeded) return;
        if (claim == FileClaim::OthersOpen)
            throw DbError(DbFault::Busy,
                          QStringLiteral("数据库文件 %1 要先升级，本程序才能使用它，但另有程序正打开着这个文件。"
                                         "升级没有进行，文件没有改动。请先关闭使用这个文件的其他程序，再启动本程序。")
                              .arg(nativePath(databasePath())),
                          QString());
        if (claim == FileClaim::OtherUpgrading) throw upgradedElsewhere(databasePath());
        struct Shared {
            ~Shared() { shareFileAgain(); }
        } shared;
        // The main connection runs nothing meanwhile; its prepared statements are read again
        // after the thread's changes to the tables.
        clearStatementCache();
        try {
            runUpgradeAside(databasePath(), mark, g_upgradeProgress);
        } catch (const JobCancelled&) {
            throw upgradeStopped();
        }
        return;
    }
    g_upgradeDone = g_upgradeTotal = 0;
    g_upgradeStopped = false;
    try {
        Transaction tx;
        {
            UpgradeFollower follow(g_upgradeProgress ? handleOf(mainDb()) : nullptr);
            if (mark) QSqlQuery(mainDb()).exec(QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
            if (g_schemaUpgrader) g_schemaUpgrader();
        }
        tx.commit();
    } catch (const DbError&) {
        const bool stopped = g_upgradeStopped;
        g_upgradeTotal = 0;
        if (stopped) throw upgradeStopped();
        throw;
    }
    g_upgradeTotal = 0;
}

void upgradeDatabaseFile(const QString& path, const StepReport& report) {
    if (!g_schemaUpgrader) return;
    runUpgradeAside(
        path, true,
        report ? UpgradeProgress([&report](int done, int total) { return report(done, total); }) : UpgradeProgress());
}

void setUpgradeNeed(UpgradeNeed need) { g_upgradeNeed = need; }

}  // namespace Db

}  // namespace jxc

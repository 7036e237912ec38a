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

thread_local WorkerJob* t_upgradeJob = nullptr;  // on the upgrade's thread

// SQLite's steps of the upgrade's statements: the calling thread looks, the upgrade goes on.
int tickFromSqlite(void* job) {
    auto* j = static_cast<WorkerJob*>(job);
    if (j->stop.load()) return 1;
    j->tick();
    return 0;
}

// The upgrade run by a worker of its own with a connection of its own, while the calling thread
// follows it: the worker's index sorts and its commit (which writes every new index and reports
// nothing) never hold the painting thread. Its steps wait for the calling thread's answer
// (WorkerJob::ask), so that a stop at a step stops there; inside a statement the worker goes on
// while the calling thread is told, and a stop interrupts the statement. Stopped through
// `progress`: JobCancelled, the file as it was.
void runUpgradeAside(const QString& path, bool mark, const Db::UpgradeProgress& progress) {
    auto job = std::make_shared<WorkerJob>();
    WorkerJob& r = *job;
    r.work = [&r, mark](Worker& w) {
        OwnConnection& own = w.connection();
        sqlite3* h = w.handle();
        t_own = &own;
        t_upgradeJob = &r;
        struct Back {
            ~Back() {
                t_own = nullptr;
                t_upgradeJob = nullptr;
            }
        } back;
        commitUnlessStopped(r, h, own, kOpcodesPerCall, &tickFromSqlite, [&] {
            if (mark)
                execOrThrow(h,
                            QStringLiteral("PRAGMA application_id = %1").arg(Db::kApplicationId).toUtf8().constData());
            if (g_schemaUpgrader) g_schemaUpgrader();
        });
    };
    // Its commit copies its log back itself: the main connection's checkpoints start after it.
    Worker worker(0, true, false, true);
    worker.submit(job, path, g_lockWaitMs);
    // Told at each step, while a statement goes on, and every few milliseconds meanwhile (the commit).
    followJob(r, Following{}, [&r, &progress] {
        const qint64 total = r.total.load();
        return total > 0 && progress ? progress(int(r.done.load()), int(total)) : true;
    });
}
}  // namespace
}  // namespace dbi

using namespace dbi;

namespace Db {

void setSchemaUpgrader(SchemaUpgrader upgrader) { g_schemaUpgrader = upgrader; }
void setUpgradeProgress(UpgradeProgress progress) { g_upgradeProgress = std::move(progress); }

void upgradeStepsAhead(int total) {
    if (t_upgradeJob) {
        if (!t_upgradeJob->ask(0, total)) throw JobCancelled();
        return;
    }
    g_upgradeTotal = total;
    g_upgradeDone = 0;
    if (!followUpgrade()) throw upgradeStopped();
}

void upgradeStepDone() {
    if (t_upgradeJob) {
        WorkerJob& r = *t_upgradeJob;
        const qint64 total = r.total.load();
        if (total <= 0) return;
        if (!r.ask(r.done.load() + 1, total)) throw JobCancelled();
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

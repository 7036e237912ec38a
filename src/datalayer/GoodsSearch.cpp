#include "datalayer/GoodsSearch.h"

#include "datalayer/Db.h"
#include "datalayer/DbInternals.h"
#include "datalayer/TextHelpers.h"

#include <QStringList>

#include <chrono>
#include <memory>
#include <mutex>

#include <sqlite3.h>

namespace jxc::goodssearch {

namespace {

void fold(sqlite3_context* context, int, sqlite3_value** values) {
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const void* text = sqlite3_value_text16(values[0]);
    const int bytes = sqlite3_value_bytes16(values[0]);
    const QString folded = foldForSearch(
        QString::fromRawData(static_cast<const QChar*>(text), qsizetype(bytes) / qsizetype(sizeof(QChar))));
    sqlite3_result_text16(context, folded.utf16(), int(folded.size() * qsizetype(sizeof(QChar))), SQLITE_TRANSIENT);
}

QString textOf(sqlite3_value* value) {
    const void* text = sqlite3_value_text16(value);
    return QString::fromRawData(static_cast<const QChar*>(text),
                                qsizetype(sqlite3_value_bytes16(value)) / qsizetype(sizeof(QChar)));
}

// jxc_holds(folded, text, ...): whether one of the texts, folded, holds the folded search.
void holds(sqlite3_context* context, int count, sqlite3_value** values) {
    if (count < 1 || sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    const QString needle = textOf(values[0]);
    // An empty search leaves every row, those with nothing in the columns too.
    if (needle.isEmpty()) {
        sqlite3_result_int(context, 1);
        return;
    }
    for (int i = 1; i < count; ++i) {
        if (sqlite3_value_type(values[i]) == SQLITE_NULL) continue;
        // Compared where it lies, no folded copy made: a till's short search goes through every goods.
        if (foldedHolds(textOf(values[i]), needle)) {
            sqlite3_result_int(context, 1);
            return;
        }
    }
    sqlite3_result_int(context, 0);
}

// The searched text of the goods row `row` ("g", or "" inside a select from jxc_goods alone): one
// field a line, so that a search never spans two fields, as in a list's own filter.
QString searchedText(const QString& row) {
    const QString p = row.isEmpty() ? QString() : row + QLatin1Char('.');
    return QStringLiteral(
               "jxc_fold(coalesce(%1g_sn,'')||char(10)||coalesce(%1g_name,'')||char(10)||"
               "coalesce(%1g_jm,''))")
        .arg(p);
}

const QStringList kTriggers{QStringLiteral("goods_search_insert"), QStringLiteral("goods_search_update"),
                            QStringLiteral("goods_search_delete")};

// The queue, the rule's version and the triggers that fill the queue; the version row is left out,
// so that the goods are queued once (ensure) unless the caller fills the text itself.
void makeQueue(const std::function<void(const QString&)>& exec) {
    for (const QString& t : kTriggers) exec(QStringLiteral("drop trigger if exists ") + t);
    exec(QStringLiteral("create table if not exists goods_search_queue (id integer primary key)"));
    exec(QStringLiteral("drop table if exists goods_search_fold"));
    exec(QStringLiteral("create table goods_search_fold (version integer not null)"));
    exec(
        QStringLiteral("create trigger goods_search_insert after insert on jxc_goods begin "
                       "insert or ignore into goods_search_queue(id) values(new.id); end"));
    exec(
        QStringLiteral("create trigger goods_search_update after update of id,g_sn,g_name,g_jm on jxc_goods begin "
                       "insert or ignore into goods_search_queue(id) values(old.id); "
                       "insert or ignore into goods_search_queue(id) values(new.id); end"));
    exec(
        QStringLiteral("create trigger goods_search_delete after delete on jxc_goods begin "
                       "insert or ignore into goods_search_queue(id) values(old.id); end"));
}

// The statements of one step of folding: the `most` queued goods of lowest id (all when 0) get
// their text again, a deleted goods none.
QStringList foldStatements(int most) {
    const QString some = most > 0 ? QStringLiteral("select id from goods_search_queue order by id limit %1").arg(most)
                                  : QStringLiteral("select id from goods_search_queue");
    return {QStringLiteral("delete from goods_search where rowid in (") + some + QLatin1Char(')'),
            QStringLiteral("insert into goods_search(rowid,t) select g.id,") + searchedText(QStringLiteral("g")) +
                QStringLiteral(" from jxc_goods g where g.id in (") + some + QLatin1Char(')'),
            QStringLiteral("delete from goods_search_queue where id in (") + some + QLatin1Char(')')};
}

// The trigram index finds a run of three characters or more; a shorter search, or one holding a
// character glob reads as a wildcard, is looked for in the text itself.
bool servedByIndex(const QString& folded) {
    if (folded.contains(QLatin1Char('*')) || folded.contains(QLatin1Char('?')) || folded.contains(QLatin1Char('[')))
        return false;
    return folded.toUcs4().size() >= 3;
}

// ---- folding aside

constexpr int kStepGoods = 400;
// Between two steps the write lock is left free at least as long as the step held it, and never
// less than this: a program waiting for the lock wakes now and then (SQLite's busy handler sleeps
// up to 100 ms, ours 5 ms) and must find it free, else it waits for the whole fold and may give up.
constexpr auto kLeastPause = std::chrono::milliseconds(10);

std::mutex g_stepHookMutex;
std::function<void()> g_stepHook;

// The queue folded on a worker of its own (datalayer/WorkAside.h), whose connection stays between
// folds (its page cache too) until the database closes; one job folds until the queue
// is empty, and a call meanwhile has it look again before it ends.
class Folder {
public:
    // A program ending without closing its database ends the folding too.
    ~Folder() { stop(); }
    // `now`: something is queued; otherwise the worker and its connection, which reads the whole
    // schema, wait for the first goods queued.
    void start(const QString& path, bool now) {
        stop();
        std::lock_guard<std::mutex> lock(mutex_);
        path_ = path;
        if (!held_ && now) launch();
    }
    void hold(bool held) {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = held;
    }
    void again() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (path_.isEmpty() || held_) return;
        if (job_ && !over(*job_)) {
            more_ = true;
            return;
        }
        launch();
    }
    // The worker's stop: its statement interrupted, its wait for another program's lock ended, a
    // step under way rolled back; the thread ends and the connection closes.
    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            path_.clear();
        }
        worker_.shutdown();
        std::lock_guard<std::mutex> lock(mutex_);
        job_.reset();
        more_ = false;
    }
    void wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (job_) {
            const std::shared_ptr<dbi::WorkerJob> job = job_;
            lock.unlock();
            {
                std::unique_lock<std::mutex> jobLock(job->mutex);
                job->changed.wait(jobLock, [&job] { return overLocked(*job); });
            }
            lock.lock();
            if (job_ == job) job_.reset();  // one that could not open the file ends without a word
        }
    }

private:
    // Whether the job has ended or was stopped: with its mutex held, or taking it.
    static bool overLocked(const dbi::WorkerJob& job) { return job.finished || job.stop.load(); }
    static bool over(dbi::WorkerJob& job) {
        std::lock_guard<std::mutex> lock(job.mutex);
        return overLocked(job);
    }
    // Under the mutex.
    void launch() {
        more_ = false;
        auto job = std::make_shared<dbi::WorkerJob>();
        dbi::WorkerJob* raw = job.get();
        job->work = [this, raw](dbi::Worker& w) { run(w, raw); };
        job_ = job;
        worker_.submit(job, path_, dbi::g_lockWaitMs);
    }
    // Whether any goods is queued, read without taking the write lock.
    static bool queued(sqlite3* h) {
        sqlite3_stmt* s = nullptr;
        bool any = false;
        if (sqlite3_prepare_v2(h, "select 1 from goods_search_queue limit 1", -1, &s, nullptr) == SQLITE_OK)
            any = sqlite3_step(s) == SQLITE_ROW;
        sqlite3_finalize(s);
        return any;
    }
    // One step in its own short transaction; whether it took a whole step (more may be queued), and
    // how long it held the write lock.
    static bool step(dbi::Worker& w, std::chrono::steady_clock::duration* held) {
        sqlite3* h = w.handle();
        try {
            dbi::execOrThrow(h, "begin immediate");
            const auto locked = std::chrono::steady_clock::now();
            {
                std::function<void()> hook;
                {
                    std::lock_guard<std::mutex> lock(g_stepHookMutex);
                    hook = g_stepHook;
                }
                if (hook) hook();
            }
            int taken = 0;
            for (const QString& sql : foldStatements(kStepGoods)) {
                dbi::execOrThrow(h, sql.toUtf8().constData());
                taken = sqlite3_changes(h);
            }
            dbi::execOrThrow(h, "commit");
            *held = std::chrono::steady_clock::now() - locked;
            return taken == kStepGoods;
        } catch (...) {
            dbi::noteDamageOn(h, sqlite3_extended_errcode(h));
            if (!sqlite3_get_autocommit(h)) sqlite3_exec(h, "rollback", nullptr, nullptr, nullptr);
            throw;
        }
    }
    void run(dbi::Worker& w, dbi::WorkerJob* job) {
        for (;;) {
            bool whole = false;
            bool failed = false;
            std::chrono::steady_clock::duration held{};
            try {
                whole = queued(w.handle()) && step(w, &held);
            } catch (...) {
                // Stopped, or a failure (another program holding the lock too long, a damaged
                // page): the queue stays as it was; the searches fold it as they read, and the next
                // call tries again.
                failed = true;
            }
            bool stopped = false;
            if (whole) {
                // More may be queued: the lock left to others a while; a stop ends the pause at once.
                std::unique_lock<std::mutex> lock(job->mutex);
                stopped = job->changed.wait_for(lock, std::max<std::chrono::steady_clock::duration>(held, kLeastPause),
                                                [job] { return job->stop.load(); });
                if (!stopped) continue;
            }
            std::lock_guard<std::mutex> lock(mutex_);
            if (failed || stopped || !more_) {
                if (job_.get() == job) job_.reset();
                return;
            }
            more_ = false;
        }
    }

    std::mutex mutex_;
    QString path_;
    std::shared_ptr<dbi::WorkerJob> job_;  // the fold under way
    bool more_ = false;
    bool held_ = false;
    dbi::Worker worker_{0, false};
};

Folder& folder() {
    static Folder f;
    return f;
}

}  // namespace

void installFold(sqlite3* db) {
    sqlite3_create_function_v2(db, "jxc_fold", 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               &fold, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "jxc_holds", -1, SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               &holds, nullptr, nullptr, nullptr);
}

void recreate(const std::function<void(const QString&)>& exec) {
    exec(QStringLiteral("drop table if exists goods_search"));
    // Case kept: the text is folded already, and glob compares it exactly.
    exec(QStringLiteral(
        "create virtual table goods_search using fts5(t, tokenize='trigram case_sensitive 1', columnsize=0)"));
    makeQueue(exec);
    exec(QStringLiteral("delete from goods_search_queue"));
    exec(QStringLiteral("insert into goods_search(rowid,t) select id,") + searchedText(QString()) +
         QStringLiteral(" from jxc_goods"));
    exec(QStringLiteral("insert into goods_search_fold(version) values(%1)").arg(kFoldVersion));
}

bool inPlace() {
    if (!tableExists(QStringLiteral("jxc_goods"))) return true;
    if (!tableExists(kTable) || !tableExists(kQueue) || !tableExists(QStringLiteral("goods_search_fold"))) return false;
    const QString triggers = getFieldValue(
        QStringLiteral("select count(*) from sqlite_master where type='trigger' and tbl_name='jxc_goods' and "
                       "name in (?,?,?) and sql not like '%jxc_fold%'"),
        {kTriggers[0], kTriggers[1], kTriggers[2]});
    if (triggers.toInt() != kTriggers.size()) return false;
    return getFieldValue(QStringLiteral("select max(version) from goods_search_fold")) == QString::number(kFoldVersion);
}

void ensure() {
    if (!tableExists(QStringLiteral("jxc_goods"))) return;
    if (!tableExists(kTable)) {
        recreate([](const QString& sql) { execSQL(sql); });
        return;
    }
    // The triggers of a version that folded as it wrote call jxc_fold, which only the programs have.
    const QString triggers = getFieldValue(
        QStringLiteral("select count(*) from sqlite_master where type='trigger' and tbl_name='jxc_goods' and "
                       "name in (?,?,?) and sql not like '%jxc_fold%'"),
        {kTriggers[0], kTriggers[1], kTriggers[2]});
    if (triggers.toInt() != kTriggers.size() || !tableExists(kQueue) ||
        !tableExists(QStringLiteral("goods_search_fold")))
        makeQueue([](const QString& sql) { execSQL(sql); });
    // Text folded by another rule, or changes a missing trigger let through: every goods once more.
    const QString version = getFieldValue(QStringLiteral("select max(version) from goods_search_fold"));
    if (version != QString::number(kFoldVersion)) {
        execSQL(QStringLiteral("insert or ignore into goods_search_queue(id) select id from jxc_goods"));
        execSQL(QStringLiteral("insert or ignore into goods_search_queue(id) select rowid from goods_search"));
        execSQL(QStringLiteral("delete from goods_search_fold"));
        execSQL(QStringLiteral("insert into goods_search_fold(version) values(%1)").arg(kFoldVersion));
    }
}

int foldQueued(int most) {
    Transaction tx;
    int taken = 0;
    for (const QString& sql : foldStatements(most)) taken = execSQL(sql);
    tx.commit();
    return taken;
}

void startFolding(const QString& path) {
    // Asked on the connection just opened, whose schema is read already.
    bool queued = true;
    try {
        queued =
            tableExists(kQueue) && !getFieldValue(QStringLiteral("select 1 from goods_search_queue limit 1")).isEmpty();
    } catch (const DbError&) {
    }
    folder().start(path, queued);
}
void foldQueuedAside() { folder().again(); }
void stopFolding() { folder().stop(); }
void waitForFolding() { folder().wait(); }
void holdFolding(bool held) { folder().hold(held); }
void setFoldStepHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(g_stepHookMutex);
    g_stepHook = std::move(hook);
}

QString condition(const QString& goods, const QString& search, QVariantList* params) {
    const QString folded = foldForSearch(search);
    // Too short for the index: each goods the list reads is folded as it is read, so that a narrow
    // list reads only its own goods, never the whole table.
    if (!servedByIndex(folded)) {
        *params << folded;
        return QStringLiteral("jxc_holds(?,%1.g_sn,%1.g_name,%1.g_jm)").arg(goods);
    }
    // What is queued is folded aside meanwhile, so that the next search reads it from the index.
    foldQueuedAside();
    *params << QStringLiteral("*") + folded + QStringLiteral("*") << folded;
    // A queued goods' text may be missing or stale: its own columns are folded instead. The queue
    // leads (cross join): SQLite would rather read every goods and look each up in the queue.
    return goods + QStringLiteral(
                       ".id in (select rowid from goods_search where t glob ? and rowid not in (select id from "
                       "goods_search_queue) union all select q.id from goods_search_queue q cross join "
                       "jxc_goods g on g.id=q.id where jxc_holds(?,g.g_sn,g.g_name,g.g_jm))");
}

}  // namespace jxc::goodssearch

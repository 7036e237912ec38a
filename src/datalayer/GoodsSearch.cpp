#include "datalayer/GoodsSearch.h"

#include "datalayer/Db.h"
#include "datalayer/TextHelpers.h"

#include <QFile>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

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
        if (foldForSearch(textOf(values[i])).contains(needle)) {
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
constexpr int kLockWaitMs = 10000;

class Folder {
public:
    // A program ending without closing its database ends the folding too.
    ~Folder() { stop(); }
    void start(const QString& path) {
        stop();
        std::lock_guard<std::mutex> lock(mutex_);
        path_ = path;
        if (!held_) launch();
    }
    void hold(bool held) {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = held;
    }
    void again() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (path_.isEmpty() || held_) return;
        if (running_) {
            more_ = true;
            return;
        }
        launch();
    }
    void stop() {
        std::unique_lock<std::mutex> lock(mutex_);
        path_.clear();
        stopping_ = true;
        if (handle_) sqlite3_interrupt(handle_);
        lock.unlock();
        if (thread_.joinable()) thread_.join();
        lock.lock();
        stopping_ = false;
    }
    void wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        ended_.wait(lock, [this] { return !running_; });
    }

private:
    void launch() {
        if (thread_.joinable()) thread_.join();  // ended: running_ is false
        running_ = true;
        more_ = false;
        thread_ = std::thread([this, path = path_] { run(path); });
    }
    static int busy(void* self, int tries) {
        auto* f = static_cast<Folder*>(self);
        if (f->stopping_ || tries * 5 > kLockWaitMs) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return 1;
    }
    bool exec(sqlite3* h, const QString& sql) {
        return sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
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
    void run(const QString& path) {
        sqlite3* h = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_busy_handler(h, &Folder::busy, this);
            installFold(h);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                handle_ = h;
            }
            const QStringList step = foldStatements(kStepGoods);
            for (;;) {
                if (stopping_ || !queued(h)) break;
                // A failure (another program holding the lock too long, a damaged page) leaves the
                // queue as it was: the searches fold it as they read, and the next call tries again.
                bool done = exec(h, QStringLiteral("begin immediate"));
                for (const QString& sql : step) done = done && exec(h, sql);
                const int taken = done ? sqlite3_changes(h) : 0;
                done = done && exec(h, QStringLiteral("commit"));
                if (!done) {
                    sqlite3_exec(h, "rollback", nullptr, nullptr, nullptr);
                    break;
                }
                if (taken < kStepGoods) {
                    std::lock_guard<std::mutex> lock(mutex_);
                    if (!more_) break;
                    more_ = false;
                }
            }
        }
        std::lock_guard<std::mutex> lock(mutex_);
        handle_ = nullptr;
        sqlite3_close(h);
        running_ = false;
        ended_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable ended_;
    std::thread thread_;
    QString path_;
    sqlite3* handle_ = nullptr;
    bool running_ = false;
    bool more_ = false;
    bool held_ = false;
    std::atomic<bool> stopping_{false};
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
    if (!tableExists(kTable) || !tableExists(kQueue) || !tableExists(QStringLiteral("goods_search_fold")))
        return false;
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

void startFolding(const QString& path) { folder().start(path); }
void foldQueuedAside() { folder().again(); }
void stopFolding() { folder().stop(); }
void waitForFolding() { folder().wait(); }
void holdFolding(bool held) { folder().hold(held); }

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

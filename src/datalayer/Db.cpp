#include "datalayer/Db.h"
#include "datalayer/DbFiles.h"
#include "datalayer/GoodsSearch.h"
#include "datalayer/Money.h"
#include "datalayer/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QThread>
#include <QUuid>
#include <QtEndian>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>

namespace jxc {

namespace {
const char* kMainConn = "jxc_main";
const char* kZtConn = "jxc_zt";

QString g_currentFile;
Db::SchemaCreator g_schemaCreator = nullptr;
Db::SchemaUpgrader g_schemaUpgrader = nullptr;
Db::UpgradeNeed g_upgradeNeed = nullptr;
Db::UpgradeProgress g_upgradeProgress;
StepReport g_checkProgress;
int g_upgradeDone = 0;
int g_upgradeTotal = 0;
bool g_upgradeStopped = false;
// A file from before the application id gets it in its upgrade's transaction: a stopped upgrade
// leaves the file exactly as it was.
bool g_markOnUpgrade = false;
// Counted down by the statements of every thread (a test's failure may fall in an upgrade aside).
std::atomic<int> g_failCountdown{0};
// A connection of this program met a damaged page of the open file: it is not marked closed cleanly.
std::atomic<bool> g_damageMet{false};
std::mutex g_openPathMutex;
QString g_openCanonicalPath;  // the open file's, for telling its connections' faults from others'
// Whether the statement about to run is the one failAfterStatements named: each statement counts
// once, whichever thread runs it.
bool failureDue() {
    int left = g_failCountdown.load();
    while (left > 0)
        if (g_failCountdown.compare_exchange_weak(left, left - 1)) return left == 1;
    return false;
}
int g_fullChecks = 0;
// How long a connection waits for another program's lock before it reports the database busy.
constexpr int kLockWaitMs = 10000;
int g_lockWaitMs = kLockWaitMs;
// Bytes a log keeps of its file once it starts over: more than it holds when started over as
// usual (Checkpointer), so that its file is reused, not cut and grown again each time.
constexpr qint64 kJournalSizeLimit = 48 * 1024 * 1024;
// The main connection's transactions, on the thread that uses it: an error built on another
// thread (the reading thread, the worker aside, an upgrade's) is of that thread's own connection.
thread_local int g_txDepth = 0;
thread_local bool g_txDoomed = false;

// While a program has a database open it holds a shared lock (flock) on "<file>-open". A lock
// goes with its process, however that ends: a start that finds one held knows a running program
// has the file open, checked when it (or a program before it) opened it.
int g_openLockFd = -1;

// The thread the main connection was opened on, whose alone it is.
std::atomic<std::thread::id> g_mainThread;

// A helper called on a thread with no connection of its own (neither the main connection's thread,
// the reading thread nor an upgrade's) fails loudly instead of borrowing the main connection.
void requireMainThread(const QString& sql) {
    const std::thread::id main = g_mainThread.load();
    if (main == std::thread::id() || main == std::this_thread::get_id()) return;
    qCritical("a statement on a thread without a connection of its own: %s", qPrintable(sql));
    throw DbError(QStringLiteral("a statement on a thread without a connection of its own: ") + sql);
}

QString openLockPath(const QString& path) { return path + QStringLiteral("-open"); }

void releaseOpenLock() {
    if (g_openLockFd < 0) return;
    ::close(g_openLockFd);
    g_openLockFd = -1;
}

DbError upgradedElsewhere(const QString& path) {
    return DbError(
        DbFault::Busy,
        QStringLiteral("另一个程序正在升级数据库文件 %1，本程序没有打开它。请等那个程序启动完成后，再启动本程序。")
            .arg(QDir::toNativeSeparators(path)),
        QString());
}

// Takes the shared lock on the file's open lock. A program upgrading the file holds it alone: that is
// waited for up to the lock wait, then the start is refused. -1 when no lock can be made (a folder
// not writable: a start beside this program then reads the file whole).
int takeOpenLock(const QString& path) {
    const QByteArray name = QFile::encodeName(openLockPath(path));
    const int fd = ::open(name.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    QElapsedTimer waited;
    waited.start();
    while (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(fd);
            return -1;
        }
        if (waited.elapsed() > g_lockWaitMs) {
            ::close(fd);
            throw upgradedElsewhere(path);
        }
        QThread::msleep(5);
    }
    return fd;
}

// Whether this program may upgrade the file it has open: only while it holds the open lock alone,
// and it keeps holding it so until shareFileAgain(). `needed` says whether the file still needs the
// upgrade (another program starting at the same moment may have made it meanwhile).
enum class FileClaim { Alone, NotNeeded, OthersOpen, OtherUpgrading };
// How long other programs holding the file (and nobody upgrading) are waited for: one starting at the
// same moment lets go within it, as it tries the same.
constexpr int kClaimWaitMs = 500;

void shareFileAgain() {
    if (g_openLockFd < 0) return;
    while (::flock(g_openLockFd, LOCK_SH) != 0 && errno == EINTR) {
    }
}

FileClaim claimFileAlone(const std::function<bool()>& needed) {
    const int fd = g_openLockFd;
    if (fd < 0) return FileClaim::Alone;  // nothing tells who else has it open
    QElapsedTimer waited;
    waited.start();
    qint64 sharedSince = -1;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (needed()) return FileClaim::Alone;
            shareFileAgain();
            return FileClaim::NotNeeded;
        }
        // A lock that could not be changed is let go (flock(2)): this program holds none now.
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
            if (sharedSince < 0) sharedSince = waited.elapsed();
            if (waited.elapsed() - sharedSince >= kClaimWaitMs) return FileClaim::OthersOpen;
            ::flock(fd, LOCK_UN);
        } else {
            // Held alone by another program: its upgrade (or a start's look, for an instant).
            sharedSince = -1;
            if (waited.elapsed() >= g_lockWaitMs) return FileClaim::OtherUpgrading;
        }
        QThread::msleep(5 + QRandomGenerator::global()->bounded(20));
        if (!needed()) {
            shareFileAgain();
            return FileClaim::NotNeeded;
        }
    }
}

// Whether another running program has the file open (this program's own lock counts too).
bool openElsewhere(const QString& path) {
    const int fd = ::open(QFile::encodeName(openLockPath(path)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

void clearStatementCache();
// Notes SQLite's result `code` of a connection `h`: a damaged page of the open file (see g_damageMet).
void noteDamageOn(sqlite3* h, int code);
void stopCheckpoints();
void stopAsideWorker();
void stopReadingThread();
sqlite3* handleOf(const QSqlDatabase& db);

// Puts the connection's database into WAL mode. Another program making or opening the file at
// the same moment can hold the lock the switch needs, and SQLite then fails at once instead of
// waiting; a connection left in rollback mode beside one in WAL mode loses writes, so the switch
// is tried again until it is made or the lock wait is over.
void switchToWal(QSqlDatabase& db, const QString& path) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) return;
        const QSqlError e = q.lastError();
        const int code = e.nativeErrorCode().toInt() & 0xff;
        if (code != 5 && code != 6) return;  // only the other's lock is waited for
        if (waited.elapsed() > g_lockWaitMs) {
            q = QSqlQuery();
            db.close();
            throw DbError::fromDriver(e, QDir::toNativeSeparators(path));
        }
        QThread::msleep(2);
    }
}

// `wal` false: a new file gets its tables first and is switched to WAL afterwards. In WAL mode
// a new database keeps everything in the -wal while its own file is still empty, and SQLite
// opening an empty database file deletes the -wal beside it, even one another program is
// writing: a second program starting on the new file would delete the first one's tables.
QSqlDatabase openSqlite(const char* connName, const QString& path, bool wal = true) {
    QSqlDatabase db = QSqlDatabase::contains(connName) ? QSqlDatabase::database(connName, false)
                                                       : QSqlDatabase::addDatabase("QSQLITE", connName);
    if (QLatin1String(connName) == QLatin1String(kMainConn)) {
        g_mainThread = std::this_thread::get_id();
        goodssearch::stopFolding();
        clearStatementCache();
        stopAsideWorker();
        stopCheckpoints();
        releaseOpenLock();
    }
    if (db.isOpen()) db.close();
    db.setDatabaseName(path);
    // Both programs write the same file: wait for the other's lock instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(g_lockWaitMs));
    if (!db.open()) {
        const QSqlError e = db.lastError();
        db.close();
        throw DbError::fromDriver(e, QDir::toNativeSeparators(path));
    }
    // The goods' search folds their names as it reads them (datalayer/GoodsSearch.h).
    if (sqlite3* handle = handleOf(db)) goodssearch::installFold(handle);
    if (wal) switchToWal(db, path);
    QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // A log started over after it had grown past this (a reader kept it) is cut back to it.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_size_limit=%1").arg(kJournalSizeLimit));
    // A large shop's ledger indexes run to tens of megabytes: with SQLite's 2 MB cache a report
    // reads the same pages from the file again on every run. The cache only grows as pages are read.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_size=-32768"));
    return db;
}

QSqlQuery prepared(const QSqlDatabase& db, const QString& sql, const SqlParams& params) {
    if (!db.isOpen()) throw DbError(QStringLiteral("数据库未连接"));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw DbError::fromDriver(q.lastError(), sql);
    params.bindTo(q);
    if (!q.exec()) throw DbError::fromDriver(q.lastError(), sql);
    return q;
}

// Statements of the main connection, prepared once and run again: a posting runs the same few
// statements for every line, and preparing each anew would cost more than running it. They run on
// SQLite's own interface over the driver's connection, behind a QSqlQuery as any other result: the
// driver's own binding names every positional value (":N") as text, which costs more than the
// statement. Values bind and read as the Qt driver binds and reads them.
class NativeResult : public QSqlResult {
public:
    NativeResult(const QSqlDriver* driver, sqlite3_stmt* stmt, const QString& sql)
        : QSqlResult(driver), stmt_(stmt), values_(sqlite3_bind_parameter_count(stmt)) {
        setQuery(sql);
        setForwardOnly(true);
        const int n = sqlite3_column_count(stmt);
        for (int i = 0; i < n; ++i) {
            const char* type = sqlite3_column_decltype(stmt, i);
            const bool bit = type && (qstricmp(type, "boolean") == 0 || qstricmp(type, "bool") == 0);
            record_.append(
                QSqlField(QString(static_cast<const QChar*>(sqlite3_column_name16(stmt, i))).remove(QLatin1Char('"')),
                          bit ? QMetaType::fromType<bool>() : QMetaType::fromType<QString>()));
        }
    }
    ~NativeResult() override { sqlite3_finalize(stmt_); }
    int values() const { return values_; }
    sqlite3_stmt* statement() const { return stmt_; }
    // Whether run() stopped on a first row that has not been read yet.
    bool firstRowWaiting() const { return row_ && at() == QSql::BeforeFirstRow; }
    QSqlError stepError(int rc) const { return error(rc); }

    // Runs the bound statement up to its first row (or its end).
    void run(const QString& sql) {
        sqlite3_reset(stmt_);
        if (bindError_ != SQLITE_OK) {
            const int rc = bindError_;
            bindError_ = SQLITE_OK;
            throw DbError(QStringLiteral("Unable to bind parameters: ") + QString::fromUtf8(sqlite3_errstr(rc)) +
                          QLatin1Char('\n') + sql);
        }
        const int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            noteDamageOn(sqlite3_db_handle(stmt_), rc);
            const DbError e = DbError::fromDriver(error(rc), sql);
            sqlite3_reset(stmt_);
            throw e;
        }
        row_ = rc == SQLITE_ROW;
        changes_ = sqlite3_stmt_readonly(stmt_) ? 0 : sqlite3_changes(sqlite3_db_handle(stmt_));
        setSelect(sqlite3_column_count(stmt_) > 0);
        setLastError(QSqlError());
        setAt(QSql::BeforeFirstRow);
        setActive(true);
    }

protected:
    void bindValue(int pos, const QVariant& v, QSql::ParamType) override { bind(pos + 1, v); }
    void bindValue(const QString& name, const QVariant& v, QSql::ParamType) override {
        const int i = sqlite3_bind_parameter_index(stmt_, name.toUtf8().constData());
        if (i > 0)
            bind(i, v);
        else
            bindError_ = SQLITE_RANGE;
    }
    QVariant data(int i) override {
        switch (sqlite3_column_type(stmt_, i)) {
            case SQLITE_INTEGER:
                return QVariant(qlonglong(sqlite3_column_int64(stmt_, i)));
            case SQLITE_FLOAT:
                return QVariant(sqlite3_column_double(stmt_, i));
            case SQLITE_NULL:
                return QVariant(QMetaType::fromType<QString>());
            case SQLITE_BLOB:
                return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, i)),
                                           sqlite3_column_bytes(stmt_, i)));
            default:
                // Read as stored (UTF-8): asking SQLite for UTF-16 makes it allocate a converted copy
                // of every text cell first, which cost more than the statement on a long list.
                return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i)),
                                                  sqlite3_column_bytes(stmt_, i)));
        }
    }
    bool isNull(int i) override { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }
    bool reset(const QString&) override { return false; }
    bool fetch(int i) override { return i == at() + 1 && fetchNext(); }
    bool fetchFirst() override {
        if (at() != QSql::BeforeFirstRow || !row_) return false;
        setAt(0);
        return true;
    }
    bool fetchNext() override {
        if (at() == QSql::BeforeFirstRow) return fetchFirst();
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) {
            setAt(at() + 1);
            return true;
        }
        // Said through lastError: no exception crosses the driver's frames.
        if (rc != SQLITE_DONE) {
            noteDamageOn(sqlite3_db_handle(stmt_), rc);
            setLastError(error(rc));
        }
        return false;
    }
    bool fetchLast() override { return false; }
    int size() override { return -1; }
    int numRowsAffected() override { return changes_; }
    QSqlRecord record() const override { return record_; }
    void detachFromResultSet() override {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    QVariant handle() const override { return QVariant::fromValue(static_cast<void*>(stmt_)); }

private:
    QSqlError error(int rc) const {
        return QSqlError(QStringLiteral("Unable to fetch row"),
                         QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt_))), QSqlError::StatementError,
                         QString::number(rc));
    }
    void bind(int i, const QVariant& v) {
        const int rc = bindOne(i, v);
        if (rc != SQLITE_OK) bindError_ = rc;
    }
    // As the Qt driver binds: null for no value and null strings, bytes, dates; text copied.
    int bindOne(int i, const QVariant& v) {
        const int type = v.typeId();
        if (type == QMetaType::QString) {
            const QString& t = *static_cast<const QString*>(v.constData());
            if (t.isNull()) return sqlite3_bind_null(stmt_, i);
            return sqlite3_bind_text16(stmt_, i, t.utf16(), int(t.size() * sizeof(QChar)), SQLITE_TRANSIENT);
        }
        if (!v.isValid() || v.isNull()) return sqlite3_bind_null(stmt_, i);
        switch (type) {
            case QMetaType::Double:
                return sqlite3_bind_double(stmt_, i, v.toDouble());
            case QMetaType::Int:
            case QMetaType::Bool:
                return sqlite3_bind_int(stmt_, i, v.toInt());
            case QMetaType::UInt:
            case QMetaType::LongLong:
                return sqlite3_bind_int64(stmt_, i, v.toLongLong());
            case QMetaType::QByteArray: {
                const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
                if (b.isNull()) return sqlite3_bind_null(stmt_, i);
                return sqlite3_bind_blob(stmt_, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            }
            case QMetaType::QDate:
                if (v.toDate().isNull()) return sqlite3_bind_null(stmt_, i);
                break;
            case QMetaType::QTime:
                if (v.toTime().isNull()) return sqlite3_bind_null(stmt_, i);
                break;
            case QMetaType::QDateTime:
                if (v.toDateTime().isNull()) return sqlite3_bind_null(stmt_, i);
                break;
            default:
                break;
        }
        const QString t = type == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODateWithMs)
                          : type == QMetaType::QTime   ? v.toTime().toString(QStringLiteral("hh:mm:ss.zzz"))
                                                       : v.toString();
        return sqlite3_bind_text16(stmt_, i, t.utf16(), int(t.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }

    sqlite3_stmt* stmt_;
    int values_;
    bool row_ = false;
    int changes_ = 0;
    int bindError_ = SQLITE_OK;
    QSqlRecord record_;
};

sqlite3* handleOf(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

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
            // checkpoint to make.
            sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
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
                wake_.wait_for(lock, std::chrono::milliseconds(kIdleMs), woken);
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
            if (copy(lock, db, SQLITE_CHECKPOINT_TRUNCATE) == 0 || ++tries >= kIdleTries) written = false;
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

void stopCheckpoints() { checkpointer().stop(); }

// Never freed at exit (the driver may be gone by then); emptied whenever the connection closes.
struct CachedStatement {
    QSqlQuery query;
    NativeResult* result;  // owned by the query
};
std::unordered_map<QString, CachedStatement>& statementCache() {
    static auto* cache = new std::unordered_map<QString, CachedStatement>();
    return *cache;
}
constexpr int kStatementCacheSize = 256;

void clearStatementCache() { statementCache().clear(); }

// Prepares `sql` on `h`, or throws the driver's error: the main connection's cache and the
// statements run aside alike.
sqlite3_stmt* prepareOn(sqlite3* h, const QString& sql) {
    sqlite3_stmt* stmt = nullptr;
    const void* tail = nullptr;
    const int rc = sqlite3_prepare16_v2(h, sql.utf16(), int(sql.size() * sizeof(QChar)), &stmt, &tail);
    if (rc != SQLITE_OK || !stmt) {
        noteDamageOn(h, rc);
        const QSqlError e(QStringLiteral("Unable to execute statement"), QString::fromUtf8(sqlite3_errmsg(h)),
                          QSqlError::StatementError, QString::number(rc));
        sqlite3_finalize(stmt);
        throw DbError::fromDriver(e, sql);
    }
    if (tail && !QString(static_cast<const QChar*>(tail)).trimmed().isEmpty()) {
        sqlite3_finalize(stmt);
        throw DbError(QStringLiteral("Unable to execute multiple statements at a time\n") + sql);
    }
    return stmt;
}

// A statement of a connection's own cache (a connection other than the main one), prepared on `h`
// when the cache lacks it, and bound; the caller runs it.
CachedStatement& boundOn(std::unordered_map<QString, CachedStatement>& cache, sqlite3* h, const QString& sql,
                         const SqlParams& params) {
    auto it = cache.find(sql);
    if (it == cache.end()) {
        if (cache.size() >= kStatementCacheSize) cache.clear();
        auto* result = new NativeResult(nullptr, prepareOn(h, sql), sql);
        it = cache.emplace(sql, CachedStatement{QSqlQuery(result), result}).first;
    }
    if (it->second.result->values() != params.size()) throw DbError(QStringLiteral("Parameter count mismatch\n") + sql);
    params.bindTo(it->second.query);
    return it->second;
}

// Runs a statement of the main connection through the cache. The caller reads what it needs and
// calls finish(), so no statement stays open between calls.
CachedStatement& runCached(const QString& sql, const SqlParams& params) {
    // The cache is emptied whenever the main connection opens or closes, so a statement found in it
    // belongs to the open connection and the connection lookup is needed only to prepare a new one.
    std::unordered_map<QString, CachedStatement>& cache = statementCache();
    auto it = cache.find(sql);
    if (it == cache.end()) {
        QSqlDatabase db = QSqlDatabase::database(kMainConn, false);
        sqlite3* h = db.isOpen() ? handleOf(db) : nullptr;
        if (!h) throw DbError(QStringLiteral("数据库未连接"));
        if (cache.size() >= kStatementCacheSize) cache.clear();
        sqlite3_stmt* stmt = prepareOn(h, sql);
        auto* result = new NativeResult(db.driver(), stmt, sql);
        it = cache.emplace(sql, CachedStatement{QSqlQuery(result), result}).first;
    }
    if (it->second.result->values() != params.size()) throw DbError(QStringLiteral("Parameter count mismatch\n") + sql);
    QSqlQuery& q = it->second.query;
    params.bindTo(q);
    it->second.result->run(sql);
    return it->second;
}

QString firstField(QSqlQuery& q) {
    if (!q.next()) return QString();
    const bool bit = q.record().field(0).metaType().id() == QMetaType::Bool;
    return dbText(q.value(0), bit);
}

QSqlDatabase mainDb() { return QSqlDatabase::database(kMainConn, false); }
QSqlDatabase ztDb() { return QSqlDatabase::database(kZtConn, false); }

// ---- statements run aside (StatementsAside)

class OwnConnection;
thread_local OwnConnection* t_own = nullptr;  // see OwnConnection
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

// A connection's wait for another program's lock: as the busy timeout waits, a few ms at a time,
// but ended at once when its job is stopped, so that 取消 is answered within milliseconds rather than
// at the end of the lock wait (SQLite's interrupt does not end a wait for a lock).
class StoppableWait {
public:
    explicit StoppableWait(std::function<bool()> stopped) : stopped_(std::move(stopped)) {}
    void install(sqlite3* h, int lockWaitMs) {
        lockWaitMs_ = lockWaitMs;
        sqlite3_busy_handler(h, &StoppableWait::wait, this);
    }

private:
    static int wait(void* self, int count) {
        auto* w = static_cast<StoppableWait*>(self);
        const auto now = std::chrono::steady_clock::now();
        if (count == 0) w->since_ = now;
        if (w->stopped_()) return 0;
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - w->since_).count();
        if (waited >= w->lockWaitMs_) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(5, w->lockWaitMs_ - waited)));
        return 1;
    }

    std::function<bool()> stopped_;
    int lockWaitMs_ = kLockWaitMs;
    std::chrono::steady_clock::time_point since_;
};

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

// One thread with its own connection to the file in use, which runs one statement at a time for
// the thread that waits for it. The connection and its prepared statements stay between
// statements (its page cache too, as the main connection's does), and go when the main
// connection closes or opens another file: the worker's connection closes first, so the main
// one is the last and leaves no WAL behind.
// Repaints and handles the program's other events, not the user's: a thread that waits a moment
// for a job it stopped.
void turnWithoutInput() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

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
        c.result->run(sql);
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

// ---- reads that leave the main thread (ReadAside)

std::atomic<int> g_readsPending{0};
std::atomic<int> g_readStatementsBegun{0};

}  // namespace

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
            c.result->run(sql);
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

void stopReadingThread() { readingThread().stop(); }

// ---- a thread's own connection (the upgrade run off the painting thread)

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
        c.result->run(sql);
        return c;
    }

private:
    sqlite3* h_;
    std::unordered_map<QString, CachedStatement> cache_;
};

// A statement of this thread's connection: its own one when set, else the main one.
CachedStatement& runHere(const QString& sql, const SqlParams& params) {
    if (t_own) return t_own->runCached(sql, params);
    requireMainThread(sql);
    return runCached(sql, params);
}

bool ownTransactionOpen() { return t_own && t_own->inTransaction; }
}  // namespace

DbError::DbError(const QString& text)
    : std::runtime_error(text.toStdString()), inTransaction_(g_txDepth > 0 || ownTransactionOpen()) {}

DbError::DbError(DbFault fault, const QString& userText, const QString& detail)
    : std::runtime_error((detail.isEmpty() ? userText : userText + QStringLiteral("\n") + detail).toStdString()),
      fault_(fault),
      userText_(userText),
      detail_(detail),
      inTransaction_(g_txDepth > 0 || ownTransactionOpen()) {}

namespace {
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

struct FaultText {
    DbFault fault;
    const char* text;
};

DbFault faultOfCode(int code) {
    switch (code & 0xff) {
        case kSqliteBusy:
        case kSqliteLocked:
            return DbFault::Busy;
        case kSqliteReadOnly:
            return DbFault::ReadOnly;
        case kSqliteIoErr:
            return DbFault::IoError;
        case kSqliteCorrupt:
            return DbFault::Damaged;
        case kSqliteFull:
            return DbFault::DiskFull;
        case kSqliteCantOpen:
            return DbFault::CannotOpen;
        case kSqliteNotADb:
            return DbFault::NotADatabase;
        default:
            return DbFault::Other;
    }
}

void noteDamageOn(sqlite3* h, int code) {
    const int primary = code & 0xff;
    if (!h || (primary != kSqliteCorrupt && primary != kSqliteNotADb)) return;
    if (const char* file = sqlite3_db_filename(h, "main")) Db::noteDamage(QString::fromUtf8(file), code);
}

QString faultText(DbFault fault) {
    switch (fault) {
        case DbFault::Busy:
            return QStringLiteral(
                "数据库正被另一个程序使用（例如另一台电脑或前台程序正在保存），本次操作没有完成。请稍候再试一次。");
        case DbFault::ReadOnly:
            return QStringLiteral("数据库文件是只读的，修改不能保存。请检查数据文件夹和数据库文件的写入权限。");
        case DbFault::DiskFull:
            return QStringLiteral("磁盘空间已满，修改不能保存。请清理磁盘空间后再试一次。");
        case DbFault::NotADatabase:
            return QStringLiteral("数据库文件不是有效的数据库文件。请从备份恢复数据。");
        case DbFault::Damaged:
            return QStringLiteral("数据库文件已损坏。请从备份恢复数据。");
        case DbFault::CannotOpen:
            return QStringLiteral("无法打开数据库文件。请检查文件是否存在，以及数据文件夹的访问权限。");
        case DbFault::IoError:
            return QStringLiteral("读写数据库文件时出错（磁盘故障或文件被其他程序改动）。请检查磁盘后再试一次。");
        default:
            return QStringLiteral("数据库操作失败。");
    }
}
}  // namespace

DbError DbError::fromDriver(const QSqlError& error, const QString& sql) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    const DbFault fault = ok ? faultOfCode(code) : DbFault::Other;
    QString detail = error.text();
    if (!sql.isEmpty()) detail += QStringLiteral("\n") + sql;
    return DbError(fault, faultText(fault), detail);
}

QString userMessage(const DbError& error) {
    if (error.userText().isEmpty()) return error.text();
    QString text = error.userText();
    if (error.inTransaction()) text += QStringLiteral("\n本次操作已全部撤销，数据没有改动。");
    if (!error.detail().isEmpty()) text += QStringLiteral("\n\n详细信息：") + error.detail();
    return text;
}

namespace {
// Text is stored as text: an empty QString that happens to be null still binds as ''.
// Only an invalid QVariant stands for SQL null.
QVariant bindable(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QString && v.toString().isNull()) return QVariant(QStringLiteral(""));
    return v;
}
}  // namespace

void SqlParams::bindTo(QSqlQuery& q) const {
    for (int i = 0; i < positional_.size(); ++i) q.bindValue(i, bindable(positional_.at(i)));
    for (auto it = named_.cbegin(); it != named_.cend(); ++it) {
        const QString key = it.key().startsWith(':') ? it.key() : QStringLiteral(":") + it.key();
        q.bindValue(key, bindable(it.value()));
    }
}

int Rows::columnIndex(const QString& name) const { return index_.value(name.toLower(), -1); }

QVariant Rows::value(int row, int col) const {
    if (row < 0 || row >= rowCount_ || col < 0 || col >= columns_.size()) return {};
    const qsizetype cell = qsizetype(row) * columns_.size() + col;
    // A null read from the database comes back as the driver gives it: a null text.
    if (cells_.isNull(cell)) return QVariant(QMetaType::fromType<QString>());
    return cells_.value(cell);
}

QVariant Rows::value(int row, const QString& col) const {
    const int c = columnIndex(col);
    if (c < 0) throw DbError(QStringLiteral("没有字段 ") + col);
    return value(row, c);
}

QString Rows::text(int row, int col) const {
    if (col < 0 || col >= columns_.size()) return QString();
    return dbText(value(row, col), bitColumn_.at(col));
}

QString Rows::text(int row, const QString& col) const {
    const int c = columnIndex(col);
    if (c < 0) throw DbError(QStringLiteral("没有字段 ") + col);
    return text(row, c);
}

double Rows::number(int row, const QString& col) const { return value(row, col).toDouble(); }

bool Rows::sumAsRead(int col, double* sum) const {
    if (col < 0 || col >= summed_.size() || !summed_.at(col)) return false;
    *sum = sums_.at(col);
    return true;
}

void Rows::addColumn(const QString& name, bool bit) {
    if (!index_.contains(name.toLower())) index_.insert(name.toLower(), int(columns_.size()));
    columns_ << name;
    bitColumn_ << bit;
}

Rows Rows::fromValues(const QStringList& columns, const QVector<QVector<QVariant>>& values) {
    Rows r;
    for (const QString& c : columns) r.addColumn(c, false);
    r.cells_.reserve(qsizetype(values.size()) * columns.size());
    for (const QVector<QVariant>& row : values) {
        for (qsizetype i = 0; i < columns.size(); ++i) r.cells_.appendExact(i < row.size() ? row.at(i) : QVariant());
        ++r.rowCount_;
    }
    return r;
}

Rows readRows(QSqlQuery& q) {
    Rows r;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        r.addColumn(rec.fieldName(i), rec.field(i).metaType().id() == QMetaType::Bool);
    while (q.next()) {
        for (int i = 0; i < rec.count(); ++i) r.cells_.appendExact(q.value(i));
        ++r.rowCount_;
    }
    return r;
}

QString dbText(const QVariant& v, bool bitColumn) {
    if (!v.isValid() || v.isNull()) return QString();
    const int type = v.metaType().id();
    if (bitColumn || type == QMetaType::Bool) {
        if (type == QMetaType::QString) {
            const QString s = v.toString();
            if (s.compare("true", Qt::CaseInsensitive) == 0) return QStringLiteral("True");
            if (s.compare("false", Qt::CaseInsensitive) == 0) return QStringLiteral("False");
            bool ok = false;
            const double d = s.toDouble(&ok);
            if (ok) return d != 0 ? QStringLiteral("True") : QStringLiteral("False");
            return s;
        }
        return v.toDouble() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    }
    if (type == QMetaType::Double || type == QMetaType::Float) return moneyText(v.toDouble());
    return v.toString();
}

QString appHome() {
    const QByteArray env = qgetenv("JXC_HOME");
    if (!env.isEmpty()) return QDir(QString::fromLocal8Bit(env)).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString dataDir() { return appHome() + QStringLiteral("/data"); }

QString homePath(const QString& relative) { return appHome() + QLatin1Char('/') + relative; }

namespace {
QString nativePath(const QString& path) { return QDir::toNativeSeparators(path); }

Db::FileCheck refuse(DbFault fault, const QString& problem, const QString& detail = QString()) {
    Db::FileCheck c;
    c.status = Db::FileCheck::Refused;
    c.fault = fault;
    c.problem = problem;
    c.detail = detail;
    return c;
}

// Held by another program longer than we wait: nothing is wrong with the file or its rights.
Db::FileCheck inUse(const QString& file, const QString& detail) {
    return refuse(
        DbFault::Busy,
        QStringLiteral(
            "数据库文件 %1 正被另一个程序使用（它锁住了这个文件），现在不能打开。请关闭那个程序或稍候再试一次。")
            .arg(file),
        detail);
}

// Reads what the header says through a read-only connection: SQLite's own reading of the file
// (a WAL beside it included), which never writes the database file.
struct HeaderFacts {
    QString openError;
    int openCode = 0;
    qint64 applicationId = 0;
    int userVersion = 0;
    int tables = 0;
    bool hasShopTables = false;
    QString quickCheck;
    std::optional<DbFault> checkFault;  // the whole file's check could not read it
};

HeaderFacts readFacts(const QString& path, bool full, const StepReport& follow) {
    HeaderFacts f;
    const QString name = QStringLiteral("jxc_check_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(g_lockWaitMs));
        if (!db.open()) {
            f.openError = db.lastError().text();
            f.openCode = db.lastError().nativeErrorCode().toInt();
        } else {
            QSqlQuery q(db);
            auto value = [&](const QString& sql, QVariant* out) {
                if (!q.exec(sql)) {
                    f.openError = q.lastError().text();
                    f.openCode = q.lastError().nativeErrorCode().toInt();
                    return false;
                }
                *out = q.next() ? q.value(0) : QVariant();
                q.finish();
                return true;
            };
            QVariant v;
            if (value(QStringLiteral("PRAGMA application_id"), &v)) f.applicationId = v.toLongLong();
            if (f.openError.isEmpty() && value(QStringLiteral("PRAGMA user_version"), &v)) f.userVersion = v.toInt();
            if (f.openError.isEmpty() &&
                value(QStringLiteral("select count(*) from sqlite_master where type='table'"), &v))
                f.tables = v.toInt();
            if (f.openError.isEmpty() &&
                value(QStringLiteral("select count(*) from sqlite_master where type='table' and name in "
                                     "('jxc_admin','jxc_xtcs','jxc_goods','jxc_log')"),
                      &v))
                f.hasShopTables = v.toInt() == 4;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!full) {
        f.quickCheck = QStringLiteral("ok");
    } else if (f.openError.isEmpty() && f.tables > 0) {
        // The full check reads every page: a large shop's file takes seconds, read on a thread
        // while this one follows it.
        try {
            f.quickCheck = checkWholeFileAside(path, g_lockWaitMs, follow);
            ++g_fullChecks;
        } catch (const DbError& e) {
            f.openError = e.detail();
            const DbFault fault = e.fault();
            f.checkFault = fault == DbFault::Damaged || fault == DbFault::NotADatabase || fault == DbFault::Busy
                               ? fault
                               : DbFault::CannotOpen;
        }
    }
    return f;
}
// A program that closes the database as the last one leaves a mark beside it: the file's size and
// time of its last change then. A start that finds the mark matching the file, and no -wal beside
// it, knows the file is as a clean close left it and does not read all of it again; the mark goes
// as the database is opened, so a program that ends without closing it leaves none, and the next
// start checks the whole file.
QString closedMarkPath(const QString& path) { return path + QStringLiteral("-closed"); }

QByteArray fileStamp(const QString& path) {
    const QFileInfo fi(path);
    return QByteArray::number(fi.size()) + ' ' + QByteArray::number(fi.lastModified().toMSecsSinceEpoch());
}

bool closedCleanly(const QString& path) {
    if (QFileInfo::exists(path + QStringLiteral("-wal"))) return false;
    QFile mark(closedMarkPath(path));
    return mark.open(QIODevice::ReadOnly) && mark.readAll() == fileStamp(path);
}

void markClosed(const QString& path) {
    // Another connection still has the file open (its -wal stays): the last one to close marks it.
    if (!QFileInfo::exists(path) || QFileInfo::exists(path + QStringLiteral("-wal"))) return;
    QSaveFile mark(closedMarkPath(path));
    if (!mark.open(QIODevice::WriteOnly)) return;
    mark.write(fileStamp(path));
    if (mark.commit()) restrictToOwner(closedMarkPath(path));
}
}  // namespace

namespace Db {

static FileCheck examineFile(const QString& path, bool needWrite, bool full, const StepReport& follow = {});

FileCheck checkDatabaseFile(const QString& path, bool needWrite, bool readWhole) {
    return examineFile(path, needWrite, readWhole);
}

int fullFileChecks() { return g_fullChecks; }

// `full`: the whole file is read (quick_check, `follow` told how far); otherwise its header and
// schema only. Stopped through `follow`: JobCancelled, the file left as it was found.
static FileCheck examineFile(const QString& path, bool needWrite, bool full, const StepReport& follow) {
    const QFileInfo fi(path);
    const QString file = nativePath(path);
    if (!fi.exists()) {
        FileCheck c;
        if (needWrite && !QFileInfo(fi.absolutePath()).isWritable())
            return refuse(DbFault::ReadOnly,
                          QStringLiteral("数据文件夹 %1 是只读的，不能建立数据库。请给这个文件夹写入权限后再启动。")
                              .arg(nativePath(fi.absolutePath())));
        return c;
    }
    if (!fi.isFile()) return refuse(DbFault::CannotOpen, QStringLiteral("%1 不是文件，不能作为数据库打开。").arg(file));
    const DatabaseHeader raw = readDatabaseHeader(path, g_lockWaitMs);
    if (raw.result == DatabaseHeader::Busy) return inUse(file, raw.error);
    if (raw.result != DatabaseHeader::Read)
        return refuse(DbFault::CannotOpen, QStringLiteral("数据库文件 %1 无法读取。请检查文件的访问权限。").arg(file),
                      raw.error);
    const QByteArray& header = raw.bytes;
    const qint64 size = raw.size;
    const bool writable = fi.isWritable() && QFileInfo(fi.absolutePath()).isWritable();
    auto readOnlyRefusal = [&] {
        return refuse(
            DbFault::ReadOnly,
            QStringLiteral("数据库文件 %1 或它所在的文件夹是只读的，修改将无法保存。请给它们写入权限后再启动。")
                .arg(file));
    };
    if (size == 0) {
        if (needWrite && !writable) return readOnlyRefusal();
        FileCheck c;
        c.status = FileCheck::Empty;
        return c;
    }
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return refuse(DbFault::NotADatabase,
                      QStringLiteral("文件 %1 "
                                     "不是数据库文件，程序没有打开也没有改动它。请把本系统的备份文件复制为这个文件后重"
                                     "新启动；移走这个文件则重新启动时建立新的数据库。")
                          .arg(file));
    const auto* h = reinterpret_cast<const uchar*>(header.constData());
    int pageSize = qFromBigEndian<quint16>(h + 16);
    if (pageSize == 1) pageSize = 65536;
    const quint32 pages = qFromBigEndian<quint32>(h + 28);
    const bool pagesValid = qFromBigEndian<quint32>(h + 24) == qFromBigEndian<quint32>(h + 92);
    const bool hasWal = QFileInfo(path + QStringLiteral("-wal")).size() > 0;
    const QString damaged =
        QStringLiteral("数据库文件 %1 已损坏，程序没有打开也没有改动它。请把最近的备份文件复制为这个文件后重新启动。")
            .arg(file);
    if (pagesValid && pages > 0 && !hasWal && qint64(pages) * pageSize > size)
        return refuse(DbFault::Damaged, damaged,
                      QStringLiteral("文件长度 %1 字节，应有 %2 字节").arg(size).arg(qint64(pages) * pageSize));

    // Said before SQLite reads it: a WAL database in a read-only folder cannot even be read.
    if (needWrite && !writable) return readOnlyRefusal();

    // A read-only connection to a WAL database makes its -wal and -shm files; those it made go
    // again, so a refused file is left exactly as it was found. Another program starting at the
    // same moment may be using them by now: they go only while no connection has the file open.
    const bool walBefore = QFileInfo::exists(path + QStringLiteral("-wal"));
    const bool shmBefore = QFileInfo::exists(path + QStringLiteral("-shm"));
    HeaderFacts facts;
    try {
        facts = readFacts(path, full, follow);
    } catch (const JobCancelled&) {
        if (!walBefore) removeUnusedSideFiles(path, true, !shmBefore);
        throw;
    }
    if (!walBefore) removeUnusedSideFiles(path, true, !shmBefore);
    if (!facts.openError.isEmpty()) {
        const int code = facts.openCode & 0xff;
        const DbFault fault = facts.checkFault                               ? *facts.checkFault
                              : code == kSqliteCorrupt                       ? DbFault::Damaged
                              : code == kSqliteNotADb                        ? DbFault::NotADatabase
                              : code == kSqliteBusy || code == kSqliteLocked ? DbFault::Busy
                                                                             : DbFault::CannotOpen;
        if (fault == DbFault::Busy) return inUse(file, facts.openError);
        if (fault == DbFault::CannotOpen)
            return refuse(fault, QStringLiteral("数据库文件 %1 无法打开。请检查文件和文件夹的访问权限。").arg(file),
                          facts.openError);
        return refuse(fault, damaged, facts.openError);
    }
    const QString notOurs = QStringLiteral(
                                "文件 %1 "
                                "是其他程序的数据库，不是本系统的数据库，程序没有改动它。请把本系统的备份文件复制为这个"
                                "文件后重新启动；移走这个文件则重新启动时建立新的数据库。")
                                .arg(file);
    FileCheck c;
    if (facts.applicationId == kApplicationId) {
        if (facts.userVersion > kSchemaVersion)
            return refuse(
                DbFault::UnknownVersion,
                QStringLiteral(
                    "数据库文件 %1 由更新版本的程序建立（数据版本 %2），本程序不能使用它。请使用新版本的程序。")
                    .arg(file)
                    .arg(facts.userVersion));
        c.status = FileCheck::Ours;
    } else if (facts.applicationId != 0) {
        return refuse(DbFault::NotOurs, notOurs);
    } else if (facts.tables == 0 && facts.userVersion == 0) {
        c.status = FileCheck::Fresh;
    } else if (facts.userVersion >= kOldestSchemaVersion && facts.userVersion <= kSchemaVersion &&
               facts.hasShopTables) {
        c.status = FileCheck::Ours;
        c.unmarked = true;
    } else {
        return refuse(DbFault::NotOurs, notOurs);
    }
    if (c.status == FileCheck::Ours && facts.quickCheck != QLatin1String("ok"))
        return refuse(DbFault::Damaged, damaged, facts.quickCheck);
    if (needWrite && !writable) return readOnlyRefusal();
    return c;
}

void connectDatabase(const QString& fileName) {
    if (!QFileInfo::exists(dataDir())) {
        QDir().mkpath(dataDir());
        restrictToOwner(dataDir());
    }
    const QString path = dataDir() + QLatin1Char('/') + fileName;
    // Nothing may change a file before it is known to be ours: opening it read-write would
    // switch it to WAL and write its header.
    // The whole file is read after a program ended without closing it, unless a running program
    // has it open (the till beside the back office): that one found it sound when it opened it.
    FileCheck check;
    try {
        check = examineFile(path, true, !closedCleanly(path) && !openElsewhere(path), g_checkProgress);
    } catch (const JobCancelled&) {
        // Left unchecked, the file is not opened: no mark of a clean close appears, so the next
        // start checks it again.
        throw DbError(DbFault::Stopped,
                      QStringLiteral("数据库检查已取消，数据库文件 %1 没有打开也没有改动。上次程序没有正常关闭，"
                                     "下次启动时会重新检查这个文件。")
                          .arg(nativePath(path)),
                      QString());
    }
    if (check.status == FileCheck::Refused) throw DbError(check.fault, check.problem, check.detail);
    const bool existed = check.status != FileCheck::Missing;
    // A file without a single table is new too: a first start killed while it created the
    // tables (their transaction rolled back) would otherwise leave an unusable database.
    const bool isNew = check.status != FileCheck::Ours;
    // Taken before the file is opened: a program upgrading it holds the lock alone meanwhile.
    const int lockFd = takeOpenLock(path);
    QSqlDatabase db;
    try {
        db = openSqlite(kMainConn, path, !isNew);
    } catch (...) {
        if (lockFd >= 0) ::close(lockFd);
        throw;
    }
    g_openLockFd = lockFd;
    // Open now: ending without closing it must leave no mark of a clean close.
    QFile::remove(closedMarkPath(path));
    if (!existed) restrictToOwner(path);
    {
        std::lock_guard<std::mutex> lock(g_openPathMutex);
        g_openCanonicalPath = QFileInfo(path).canonicalFilePath();
    }
    g_damageMet = false;
    g_currentFile = fileName;
    g_txDepth = 0;
    g_txDoomed = false;
    g_markOnUpgrade = check.unmarked;
    bool madeByAnother = false;
    if (isNew && g_schemaCreator) {
        try {
            // Under the write lock: another program starting at the same moment may have made
            // the tables since the check, and making them again would drop what it wrote.
            Transaction tx;
            madeByAnother = getFieldValue(QStringLiteral("select count(*) from sqlite_master where type='table'")) !=
                            QLatin1String("0");
            if (!madeByAnother) g_schemaCreator();
            tx.commit();
        } catch (...) {
            // The creation rolled back: the file has no table and the next start makes them. It
            // is never removed, as another program may have it open by now.
            clearStatementCache();
            db.close();
            throw;
        }
    }
    if (isNew) {
        try {
            switchToWal(db, path);
        } catch (...) {
            clearStatementCache();
            throw;
        }
    }
    if (madeByAnother) {
        const FileCheck again = checkDatabaseFile(path);
        if (again.status != FileCheck::Ours) {
            clearStatementCache();
            db.close();
            throw DbError(again.status == FileCheck::Refused ? again.fault : DbFault::NotOurs, again.problem,
                          again.detail);
        }
    }
    if (!isNew || madeByAnother) {
        try {
            upgradeSchema();
        } catch (...) {
            // Not upgraded, the file is of no use to this program: it is closed as it was.
            closeDatabase();
            throw;
        }
    }
    if (sqlite3* h = handleOf(db)) checkpointer().start(h, path, g_lockWaitMs);
    goodssearch::startFolding(path);
}

void closeDatabase() {
    goodssearch::stopFolding();
    clearStatementCache();
    stopAsideWorker();
    checkpointer().stop();
    if (QSqlDatabase::contains(kMainConn)) {
        QSqlDatabase db = mainDb();
        if (db.isOpen()) {
            db.close();
            releaseOpenLock();
            // A file found damaged while working is read whole by the next start.
            if (!g_currentFile.isEmpty() && !g_damageMet) markClosed(databasePath());
        }
    }
    g_damageMet = false;
    g_txDepth = 0;
    g_txDoomed = false;
}

bool isConnected() { return QSqlDatabase::contains(kMainConn) && mainDb().isOpen(); }

QSqlDatabase database() {
    if (!QSqlDatabase::contains(kMainConn)) throw DbError(QStringLiteral("数据库未连接"));
    return mainDb();
}

QString databasePath() { return dataDir() + QLatin1Char('/') + g_currentFile; }
QString currentFileName() { return g_currentFile; }

void setSchemaCreator(SchemaCreator creator) { g_schemaCreator = creator; }
void setSchemaUpgrader(SchemaUpgrader upgrader) { g_schemaUpgrader = upgrader; }
namespace {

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

void execOrThrow(sqlite3* h, const char* sql) {
    const int rc = sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return;
    throw DbError::fromDriver(
        QSqlError(QStringLiteral("Unable to execute statement"), QString::fromUtf8(sqlite3_errmsg(h)),
                  QSqlError::StatementError, QString::number(rc)),
        QString::fromUtf8(sql));
}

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
                execOrThrow(h, QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId).toUtf8().constData());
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

void setUpgradeProgress(UpgradeProgress progress) { g_upgradeProgress = std::move(progress); }
void setCheckProgress(StepReport progress) { g_checkProgress = std::move(progress); }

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

void noteDamage(const QString& path, int sqliteCode) {
    const int primary = sqliteCode & 0xff;
    if (primary != kSqliteCorrupt && primary != kSqliteNotADb) return;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    std::lock_guard<std::mutex> lock(g_openPathMutex);
    if (!canonical.isEmpty() && canonical == g_openCanonicalPath) g_damageMet = true;
}

bool damageMet() { return g_damageMet.load(); }

void failurePoint(const QString& what) {
    if (failureDue()) throw DbError(QStringLiteral("injected failure before: ") + what);
}

void failAfterStatements(int n) { g_failCountdown = std::max(n, 0); }
void setLockWait(int ms) { g_lockWaitMs = ms > 0 ? ms : kLockWaitMs; }
int pendingFailure() { return g_failCountdown; }

void dropPreparedStatements() { clearStatementCache(); }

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
    Db::WriteRun r;
    const QString path = Db::databasePath();
    std::thread thread([&r, &work, path, wait = g_lockWaitMs] {
        Db::writeOnOwnConnection(r, path, wait, work);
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

QString getFieldValue(const QString& sql, const SqlParams& params) {
    if (t_reader) {
        QSqlQuery& q = t_reader->runCached(sql, params).query;
        struct Finish {
            QSqlQuery& q;
            ~Finish() { q.finish(); }
        } finish{q};
        const QString v = firstField(q);
        if (q.lastError().isValid()) throw DbError::fromDriver(q.lastError(), sql);
        return v;
    }
    if (goesAside()) {
        QString v;
        runAside([&](AsideWorker& w) {
            QSqlQuery& q = w.runCached(sql, params).query;
            struct Finish {
                QSqlQuery& q;
                ~Finish() { q.finish(); }
            } finish{q};
            v = firstField(q);
            if (q.lastError().isValid()) throw DbError::fromDriver(q.lastError(), sql);
        });
        return v;
    }
    QSqlQuery& q = runHere(sql, params).query;
    const QString v = firstField(q);
    q.finish();
    return v;
}

int execSQL(const QString& sql, const SqlParams& params) {
    if (failureDue()) throw DbError(QStringLiteral("injected failure before: ") + sql);
    if (t_reader) {
        QSqlQuery& q = t_reader->runCached(sql, params).query;
        const int n = q.numRowsAffected();
        q.finish();
        return n;
    }
    if (goesAside()) {
        int n = 0;
        runAside([&](AsideWorker& w) {
            QSqlQuery& q = w.runCached(sql, params).query;
            n = q.numRowsAffected();
            q.finish();
        });
        return n;
    }
    QSqlQuery& q = runHere(sql, params).query;
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}

// Always on the main connection, whose last row id it reads.
qint64 insertSQL(const QString& sql, const SqlParams& params) {
    requireMainThread(sql);
    if (failureDue()) throw DbError(QStringLiteral("injected failure before: ") + sql);
    runCached(sql, params).query.finish();
    return sqlite3_last_insert_rowid(handleOf(mainDb()));
}

// Reads a statement of the cache straight from SQLite into compact cells: the same values the
// driver's rows give (qlonglong, double, text, null text, bytes), without a QVariant per cell.
class RowsReader {
public:
    static Rows read(NativeResult& result, const QSqlRecord& record, const QString& sql) {
        Rows r;
        for (int i = 0; i < record.count(); ++i)
            r.addColumn(record.fieldName(i), record.field(i).metaType().id() == QMetaType::Bool);
        sqlite3_stmt* stmt = result.statement();
        const int n = int(record.count());
        // Each column summed as it is read, while its cells are at hand (see Rows::sumAsRead).
        r.sums_.fill(0.0, n);
        r.summed_.fill(true, n);
        double* sums = r.sums_.data();
        bool* summed = r.summed_.data();
        bool row = result.firstRowWaiting();
        while (row) {
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(stmt, i)) {
                    case SQLITE_INTEGER: {
                        const qint64 v = sqlite3_column_int64(stmt, i);
                        r.cells_.appendInt(v);
                        sums[i] += double(v);
                        break;
                    }
                    case SQLITE_FLOAT: {
                        const double v = sqlite3_column_double(stmt, i);
                        r.cells_.appendReal(v);
                        sums[i] += v;
                        break;
                    }
                    case SQLITE_NULL:
                        r.cells_.appendNull();
                        sums[i] += 0.0;
                        break;
                    case SQLITE_BLOB:
                        r.cells_.appendExact(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                                                        sqlite3_column_bytes(stmt, i)));
                        summed[i] = false;
                        break;
                    default: {
                        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                        r.cells_.appendUtf8(text, sqlite3_column_bytes(stmt, i));
                        summed[i] = false;
                    }
                }
            }
            ++r.rowCount_;
            const int rc = sqlite3_step(stmt);
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw DbError::fromDriver(result.stepError(rc), sql);
            row = rc == SQLITE_ROW;
        }
        return r;
    }
};

namespace {
// The statement is reset whatever happens, so none stays open between calls.
Rows readAndReset(CachedStatement& c, const QString& sql) {
    struct Finish {
        QSqlQuery& q;
        ~Finish() { q.finish(); }
    } finish{c.query};
    return RowsReader::read(*c.result, c.query.record(), sql);
}
}  // namespace

Rows openSelect(const QString& sql, const SqlParams& params) {
    if (t_reader) {
        return readAndReset(t_reader->runCached(sql, params), sql);
    }
    if (goesAside()) {
        Rows rows;
        runAside([&](AsideWorker& w) { rows = readAndReset(w.runCached(sql, params), sql); });
        return rows;
    }
    return readAndReset(runHere(sql, params), sql);
}

void openSelectTaking(const QString& sql, const SqlParams& params, const std::function<void(const Rows&)>& take) {
    if (goesAside()) {
        runAside([&](AsideWorker& w) {
            const Rows rows = readAndReset(w.runCached(sql, params), sql);
            take(rows);
        });
        return;
    }
    take(openSelect(sql, params));
}

QSqlQuery openQuery(const QString& sql, const SqlParams& params) {
    requireMainThread(sql);
    QSqlDatabase db = Db::database();
    QSqlQuery q(db);
    const auto failed = [&] {
        noteDamageOn(handleOf(db), q.lastError().nativeErrorCode().toInt());
        return DbError::fromDriver(q.lastError(), sql);
    };
    if (!q.prepare(sql)) throw failed();
    params.bindTo(q);
    if (!q.exec()) throw failed();
    return q;
}

bool tableExists(const QString& tableName) {
    return !getFieldValue(QStringLiteral("select name from sqlite_master where type='table' and name=? collate nocase"),
                          {tableName})
                .isEmpty();
}

void dropTable(const QString& tableName) {
    requireMainThread(QStringLiteral("drop table ") + tableName);
    try {
        if (!tableExists(tableName)) return;
        QSqlQuery q(Db::database());
        // The name comes from the code's own table lists, never from user text.
        q.exec(QStringLiteral("drop table \"") + QString(tableName).remove('"') + QStringLiteral("\""));
    } catch (...) {
    }
}

void connectZtDatabase() {
    QDir().mkpath(dataDir());
    const QString path = dataDir() + QLatin1Char('/') + QString::fromLatin1(Db::kZtDbFile);
    const bool existed = QFileInfo::exists(path);
    // A new list gets its table before WAL mode, as a new shop database does.
    const bool isNew = QFileInfo(path).size() == 0;
    QSqlDatabase db = openSqlite(kZtConn, path, !isNew);
    if (!existed) restrictToOwner(path);
    ensureAccountSetTable();
    if (isNew) switchToWal(db, path);
}

void closeZtDatabase() {
    if (QSqlDatabase::contains(kZtConn)) {
        QSqlDatabase db = ztDb();
        if (db.isOpen()) db.close();
    }
}

bool isZtConnected() { return QSqlDatabase::contains(kZtConn) && ztDb().isOpen(); }

QString getFieldValueZT(const QString& sql, const SqlParams& params) {
    QSqlQuery q = prepared(ztDb(), sql, params);
    return firstField(q);
}

int execSQLZT(const QString& sql, const SqlParams& params) {
    QSqlQuery q = prepared(ztDb(), sql, params);
    return q.numRowsAffected();
}

Rows openSelectZT(const QString& sql, const SqlParams& params) {
    QSqlQuery q = prepared(ztDb(), sql, params);
    return readRows(q);
}

namespace {
Db::WriterWait g_writerWait;
// How long a transaction waits for another program's write before that wait is followed.
constexpr int kQuietWaitMs = 200;

// Begins the main connection's transaction. IMMEDIATE takes the write lock now, so two programs
// never deadlock upgrading a read lock, and nothing of a transaction waits for another program's
// write after its start. A wait past kQuietWaitMs is followed (Db::setWriterWait) between short
// tries, the program answering meanwhile; its stop refuses the transaction with nothing begun.
void beginWriting() {
    QSqlDatabase db = Db::database();
    sqlite3* h = handleOf(db);
    if (!g_writerWait || !h) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            noteDamageOn(h, q.lastError().nativeErrorCode().toInt());
            throw DbError::fromDriver(q.lastError());
        }
        return;
    }
    struct Restore {
        sqlite3* h;
        ~Restore() { sqlite3_busy_timeout(h, g_lockWaitMs); }
    } restore{h};
    QElapsedTimer waited;
    waited.start();
    std::function<bool()> follow;
    for (;;) {
        const qint64 left = std::max<qint64>(1, g_lockWaitMs - waited.elapsed());
        sqlite3_busy_timeout(h, int(std::min<qint64>(left, follow ? 20 : kQuietWaitMs)));
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("BEGIN IMMEDIATE"))) return;
        const QSqlError e = q.lastError();
        if (faultOfCode(e.nativeErrorCode().toInt()) != DbFault::Busy || waited.elapsed() >= g_lockWaitMs) {
            noteDamageOn(h, e.nativeErrorCode().toInt());
            throw DbError::fromDriver(e);
        }
        if (!follow) follow = g_writerWait();
        if (follow && !follow())
            throw DbError(DbFault::Busy,
                          QStringLiteral("已取消：另一个程序正在写入数据库，本次操作没有进行，数据没有改动。"),
                          e.text());
    }
}
}  // namespace

void Db::setWriterWait(WriterWait follow) { g_writerWait = std::move(follow); }

Transaction::Transaction() {
    if (t_own) {
        // On a thread writing aside: the work's own transaction is the one to join.
        if (!t_own->inTransaction) throw DbError(QStringLiteral("Transaction outside its connection's transaction"));
        own_ = true;
        ++t_own->joined;
        return;
    }
    if (g_txDepth == 0) {
        beginWriting();
        outermost_ = true;
        g_txDoomed = false;
    }
    ++g_txDepth;
}

Transaction::~Transaction() {
    if (finished_) return;
    if (own_) {
        --t_own->joined;
        t_own->doomed = true;
        return;
    }
    --g_txDepth;
    if (outermost_) {
        if (Db::isConnected()) QSqlQuery(mainDb()).exec(QStringLiteral("ROLLBACK"));
        g_txDoomed = false;
    } else {
        g_txDoomed = true;
    }
}

void Transaction::commit() {
    if (finished_) return;
    finished_ = true;
    if (own_) {
        --t_own->joined;
        return;
    }
    --g_txDepth;
    if (!outermost_) return;
    QSqlQuery q(Db::database());
    if (g_txDoomed) {
        q.exec(QStringLiteral("ROLLBACK"));
        g_txDoomed = false;
        throw DbError(QStringLiteral("事务中的某一步失败，全部操作已撤销"));
    }
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const QSqlError err = q.lastError();
        noteDamageOn(handleOf(mainDb()), err.nativeErrorCode().toInt());
        QSqlQuery(Db::database()).exec(QStringLiteral("ROLLBACK"));
        // Counted as inside the transaction: it has been rolled back.
        ++g_txDepth;
        const DbError e = DbError::fromDriver(err);
        --g_txDepth;
        throw e;
    }
}

bool Transaction::active() { return g_txDepth > 0 || ownTransactionOpen(); }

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

ZtTransaction::ZtTransaction() { execSQLZT(QStringLiteral("BEGIN IMMEDIATE")); }

ZtTransaction::~ZtTransaction() {
    if (finished_ || !isZtConnected()) return;
    QSqlQuery(ztDb()).exec(QStringLiteral("ROLLBACK"));
}

void ZtTransaction::commit() {
    if (finished_) return;
    finished_ = true;
    execSQLZT(QStringLiteral("COMMIT"));
}

}  // namespace jxc

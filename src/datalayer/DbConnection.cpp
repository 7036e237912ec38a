// The connection to the shop database and its files: the open lock beside it, its switch to WAL,
// connecting and closing, its transactions, the account-set list's connection, and the test aids
// that set how statements fail and wait.
#include "datalayer/DbInternals.h"
#include "datalayer/GoodsSearch.h"
#include "datalayer/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>

namespace jxc {

namespace dbi {
const char* const kMainConn = "jxc_main";
const char* const kZtConn = "jxc_zt";

QString g_currentFile;
bool g_markOnUpgrade = false;
int g_lockWaitMs = kLockWaitMs;
thread_local int g_txDepth = 0;
thread_local bool g_txDoomed = false;

namespace {
Db::SchemaCreator g_schemaCreator = nullptr;
StepReport g_checkProgress;
// Counted down by the statements of every thread (a test's failure may fall in an upgrade aside).
std::atomic<int> g_failCountdown{0};
// A connection of this program met a damaged page of the open file: it is not marked closed cleanly.
std::atomic<bool> g_damageMet{false};
std::mutex g_openPathMutex;
QString g_openCanonicalPath;  // the open file's, for telling its connections' faults from others'
QString g_openPath;           // and as it was opened, for the note beside it
// Bytes a log keeps of its file once it starts over: more than it holds when started over as
// usual (Checkpointer), so that its file is reused, not cut and grown again each time.
constexpr qint64 kJournalSizeLimit = 48 * 1024 * 1024;

// A statement that fires a trigger (a goods insert or change queues the goods for the search) keeps
// the pages it changes in a statement journal. SQLite writes that journal to a file once one statement's
// exceeds 64 KiB, and then journals every later statement of the same transaction there too: a bulk
// insert of 200,000 goods in one transaction wrote 36 times a goods instead of 14. Kept in memory up
// to 4 MiB a statement, a journal is dropped at each statement's end. Process-wide, and set before
// SQLite starts (after that the call is refused and changes nothing).
const bool kStatementJournalInMemory = [] {
    sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, 4 << 20);
    return true;
}();

// While a program has a database open it holds a shared lock (flock) on "<file>-open". A lock
// goes with its process, however that ends: a start that finds one held knows a running program
// has the file open, checked when it (or a program before it) opened it.
int g_openLockFd = -1;

// The thread the main connection was opened on, whose alone it is.
std::atomic<std::thread::id> g_mainThread;
}  // namespace

bool failureDue() {
    int left = g_failCountdown.load();
    while (left > 0)
        if (g_failCountdown.compare_exchange_weak(left, left - 1)) return left == 1;
    return false;
}

void requireMainThread(const QString& sql) {
    const std::thread::id main = g_mainThread.load();
    if (main == std::thread::id() || main == std::this_thread::get_id()) return;
    qCritical("a statement on a thread without a connection of its own: %s", qPrintable(sql));
    throw DbError(QStringLiteral("a statement on a thread without a connection of its own: ") + sql);
}

namespace {
QString openLockPath(const QString& path) { return path + QStringLiteral("-open"); }

void releaseOpenLock() {
    if (g_openLockFd < 0) return;
    ::close(g_openLockFd);
    g_openLockFd = -1;
}

}  // namespace

DbError upgradedElsewhere(const QString& path) {
    return DbError(
        DbFault::Busy,
        QStringLiteral("另一个程序正在升级数据库文件 %1，本程序没有打开它。请等那个程序启动完成后，再启动本程序。")
            .arg(QDir::toNativeSeparators(path)),
        QString());
}

// Takes the shared lock on the file's open lock. A program upgrading the file holds it alone: that is
// waited for up to the lock wait, then the start is refused. -1 when no lock can be made (a folder

namespace {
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
}  // namespace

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

namespace {
// Whether another running program has the file open (this program's own lock counts too).
bool openElsewhere(const QString& path) {
    const int fd = ::open(QFile::encodeName(openLockPath(path)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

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
}  // namespace

sqlite3* handleOf(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

QSqlDatabase mainDb() { return QSqlDatabase::database(kMainConn, false); }
QSqlDatabase ztDb() { return QSqlDatabase::database(kZtConn, false); }
}  // namespace dbi

using namespace dbi;

QString appHome() {
    const QByteArray env = qgetenv("JXC_HOME");
    if (!env.isEmpty()) return QDir(QString::fromLocal8Bit(env)).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString dataDir() { return appHome() + QStringLiteral("/data"); }

QString homePath(const QString& relative) { return appHome() + QLatin1Char('/') + relative; }

namespace Db {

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
    const bool readWhole = !closedCleanly(path) && !openElsewhere(path);
    try {
        check = examineFile(path, true, readWhole, g_checkProgress);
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
    // Read whole and found sound: damage a program noted is gone (the file was replaced or repaired).
    if (readWhole) QFile::remove(damageNotePath(path));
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
        g_openPath = path;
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
    if (sqlite3* h = handleOf(db)) startCheckpoints(h, path, g_lockWaitMs);
    goodssearch::startFolding(path);
}

void closeDatabase() {
    goodssearch::stopFolding();
    clearStatementCache();
    stopAsideWorker();
    stopCheckpoints();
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

void setCheckProgress(StepReport progress) { g_checkProgress = std::move(progress); }

void noteDamage(const QString& path, int sqliteCode) {
    const int primary = sqliteCode & 0xff;
    if (primary != kSqliteCorrupt && primary != kSqliteNotADb) return;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    QString opened;
    {
        std::lock_guard<std::mutex> lock(g_openPathMutex);
        if (canonical.isEmpty() || canonical != g_openCanonicalPath) return;
        if (g_damageMet.exchange(true)) return;
        opened = g_openPath;
    }
    // Noted beside the file too: another program closing it last leaves no clean mark either.
    noteDamaged(opened, sqliteCode);
}

bool damageMet() { return g_damageMet.load(); }

void failurePoint(const QString& what) {
    if (failureDue()) throw DbError(QStringLiteral("injected failure before: ") + what);
}

void failAfterStatements(int n) { g_failCountdown = std::max(n, 0); }
void setLockWait(int ms) { g_lockWaitMs = ms > 0 ? ms : kLockWaitMs; }
int pendingFailure() { return g_failCountdown; }

}  // namespace Db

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
        requireMainThread(QStringLiteral("BEGIN IMMEDIATE"));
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

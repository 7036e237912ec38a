#include "datalayer/DbFiles.h"

#include "datalayer/Db.h"
#include "datalayer/WorkAside.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace jxc {

namespace {
bool g_failBeforeRename = false;

void removeTemporary(const QString& temp) {
    QFile::remove(temp);
    QFile::remove(temp + QStringLiteral("-journal"));
    removeDatabaseSideFiles(temp);
}

DbError sqliteError(sqlite3* db, int code, const QString& what) {
    QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    if (text.isEmpty() || sqlite3_errcode(db) != code) text = QString::fromUtf8(sqlite3_errstr(code));
    QSqlError e(what, text, QSqlError::StatementError, QString::number(code));
    return DbError::fromDriver(e);
}

// Pages a copy step takes: a step is a few milliseconds, so a window following the copy
// repaints between them.
constexpr int kPagesPerStep = 512;

// Closes a connection opened on SQLite's interface when the copy leaves, however it leaves.
struct Handle {
    sqlite3* db = nullptr;
    ~Handle() { sqlite3_close(db); }
};

QString openForCopy(const QString& path, int flags, Handle& h) {
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &h.db, flags, nullptr);
    if (rc == SQLITE_OK) return QString();
    return QString::fromUtf8(h.db ? sqlite3_errmsg(h.db) : sqlite3_errstr(rc));
}

using dbi::WorkerJob;

// Runs `work` on a thread while this thread calls `report` at each of its steps (WorkerJob::ask) and
// every 20 ms meanwhile (a long statement); `report` false asks the work to stop (`stop`, its
// statement interrupted). What the work threw is thrown here, once the thread has ended: a stop
// ends as the work says.
void runFollowed(WorkerJob& a, const std::function<void()>& work, const StepReport& report) {
    dbi::Following how;
    how.everyMs = 20;
    how.stopCancels = false;
    how.turnWhileEnding = false;
    dbi::runFollowed(a, work, how, [&a, &report] { return report ? report(a.done.load(), a.total.load()) : true; });
}

// Copies the committed content of `source` into the empty file `temp` through SQLite's online
// backup, a few pages a step with `report` between them. The source is read in one read
// transaction: the copy is the content at its start, whatever other connections write meanwhile
// (the live database is in WAL mode, so they go on writing). Throws JobCancelled when stopped.
QString backupInto(const QString& source, const QString& temp, const StepReport& report) {
    // The copy is its owner's alone from its first byte: made empty with those rights before
    // SQLite writes into it (a file SQLite makes gets the umask's rights, often readable by
    // everyone; its journal takes the rights of the file).
    const int fd = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    Handle src, dest;
    QString why = openForCopy(source, SQLITE_OPEN_READWRITE, src);
    if (!why.isEmpty()) return why;
    sqlite3_busy_timeout(src.db, 10000);
    const auto errorOf = [](sqlite3* db) {
        return userMessage(sqliteError(db, sqlite3_errcode(db), QStringLiteral("无法复制数据库")));
    };
    if (sqlite3_exec(src.db, "BEGIN; SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK)
        return errorOf(src.db);
    why = openForCopy(temp, SQLITE_OPEN_READWRITE, dest);
    if (!why.isEmpty()) return why;
    // Written unsynced, then synced once on a thread of its own (a copy of hundreds of megabytes
    // takes seconds to reach the disk) before it takes its name.
    sqlite3_exec(dest.db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_backup* backup = sqlite3_backup_init(dest.db, "main", src.db, "main");
    if (!backup) return errorOf(dest.db);
    int rc = SQLITE_OK;
    int busy = 0;
    qint64 total = 0;
    bool stopped = false;
    while (rc == SQLITE_OK || ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++busy < 2000)) {
        rc = sqlite3_backup_step(backup, kPagesPerStep);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) QThread::msleep(5);
        total = sqlite3_backup_pagecount(backup);
        if (rc == SQLITE_DONE) break;
        if (report && !report(total - sqlite3_backup_remaining(backup), total)) {
            stopped = true;
            break;
        }
    }
    const int finish = sqlite3_backup_finish(backup);
    if (stopped) throw JobCancelled();
    if (rc == SQLITE_DONE) rc = finish;
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        Db::noteDamage(source, rc);
        return errorOf(dest.db);
    }
    sqlite3_exec(src.db, "COMMIT", nullptr, nullptr, nullptr);
    // The copy keeps the live file's WAL mode in its header; a backup file is a single file.
    if (sqlite3_exec(dest.db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return errorOf(dest.db);
    sqlite3_close(dest.db);
    dest.db = nullptr;
    std::atomic<bool> synced{false};
    int syncError = 0;
    const QByteArray tempName = QFile::encodeName(temp);
    std::thread sync([&] {
        const int fd = ::open(tempName.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) syncError = errno;
        if (fd >= 0) ::close(fd);
        synced = true;
    });
    while (!synced) {
        QThread::msleep(20);
        if (report) report(total, total);
    }
    sync.join();
    if (syncError) return QString::fromLocal8Bit(std::strerror(syncError));
    if (report) report(total, total);
    return QFileInfo(temp).size() == 0 ? QStringLiteral("副本未写入") : QString();
}

// One folder a line, percent-encoded: any name fits on its line.
QString notedFoldersFile() { return dataDir() + QStringLiteral("/temporary-folders"); }

bool sameFolder(const QString& a, const QString& b) { return QDir::cleanPath(a) == QDir::cleanPath(b); }

void noteTemporaryFolder(const QString& folder) {
    if (sameFolder(folder, dataDir()) || sameFolder(folder, appHome()) || !QFileInfo(dataDir()).isDir()) return;
    if (notedTemporaryFolders().contains(QDir::cleanPath(folder))) return;
    QFile f(notedFoldersFile());
    // One short appended write: programs noting at once do not mix their lines.
    if (f.open(QIODevice::WriteOnly | QIODevice::Append, QFile::ReadOwner | QFile::WriteOwner))
        f.write(QDir::cleanPath(folder).toUtf8().toPercentEncoding() + '\n');
}

bool processRuns(qint64 pid) {
    if (pid <= 0) return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}
}  // namespace

QString temporaryPathFor(const QString& target) {
    noteTemporaryFolder(QFileInfo(target).absolutePath());
    return target + QStringLiteral(".%1.%2.jxctmp")
                        .arg(QCoreApplication::applicationPid())
                        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

QStringList notedTemporaryFolders() {
    QStringList folders;
    QFile f(notedFoldersFile());
    if (!f.open(QIODevice::ReadOnly)) return folders;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QString folder = QString::fromUtf8(QByteArray::fromPercentEncoding(line));
        if (!line.isEmpty() && !folders.contains(folder)) folders << folder;
    }
    return folders;
}

QStringList removeLeftoverTemporaries(const QString& folder) {
    static const QRegularExpression name(QStringLiteral("\\.(\\d+)\\.[0-9a-f]{8}\\.jxctmp(-journal|-wal|-shm)?$"));
    QStringList removed;
    const QDir dir(folder);
    if (folder.trimmed().isEmpty() || !dir.exists()) return removed;
    const QStringList files = dir.entryList({QStringLiteral("*.jxctmp*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& f : files) {
        const QRegularExpressionMatch m = name.match(f);
        if (!m.hasMatch() || processRuns(m.captured(1).toLongLong())) continue;
        if (QFile::remove(dir.filePath(f))) removed << dir.filePath(f);
    }
    return removed;
}

QString safeFileName(const QString& text) {
    static const QString bad = QStringLiteral("/\\:*?\"<>|");
    QString name = text;
    for (QChar& c : name)
        if (bad.contains(c) || c.unicode() < 32) c = QLatin1Char('_');
    name = name.trimmed();
    // "." and ".." alone would still name a folder.
    if (name == QLatin1String(".") || name == QLatin1String("..")) name.fill(QLatin1Char('_'));
    return name;
}

namespace {
bool copyPlainFileHere(const QString& source, const QString& target, const StepReport& report) {
    QFile in(source);
    QFile out(target);
    bool ok = in.open(QIODevice::ReadOnly) &&
              out.open(QIODevice::WriteOnly | QIODevice::Truncate, QFile::ReadOwner | QFile::WriteOwner);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    const qint64 size = in.size();
    qint64 done = 0;
    while (ok) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0) ok = false;
        if (n <= 0) break;
        ok = out.write(buffer.constData(), n) == n;
        done += n;
        if (ok && report && !report(std::min(done, size), size)) {
            out.close();
            QFile::remove(target);
            throw JobCancelled();
        }
    }
    if (ok) ok = out.flush();
    out.close();
    if (!ok) QFile::remove(target);
    return ok;
}
}  // namespace

bool copyPlainFile(const QString& source, const QString& target, const StepReport& report) {
    if (!report) return copyPlainFileHere(source, target, report);
    // On a thread: a megabyte written under a busy disk can take the painting thread's tenths of a second.
    WorkerJob a;
    bool ok = false;
    runFollowed(
        a,
        [&] { ok = copyPlainFileHere(source, target, [&a](qint64 done, qint64 total) { return a.ask(done, total); }); },
        report);
    return ok;
}

void restrictToOwner(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.exists()) return;
    QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
    if (fi.isDir()) p |= QFile::ExeOwner;
    QFile::setPermissions(path, p);
}

bool copyDatabaseSnapshot(const QString& source, const QString& target, QString* error, const StepReport& report) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (!QFileInfo(source).isFile())
        return fail(QStringLiteral("数据库文件不存在：") + QDir::toNativeSeparators(source));
    const QString temp = temporaryPathFor(target);
    QString why;
    try {
        if (report) {
            // Followed from a thread of its own: a step's pages read and written under a busy disk can
            // take the painting thread's tenths of a second.
            WorkerJob a;
            runFollowed(
                a,
                [&] { why = backupInto(source, temp, [&a](qint64 done, qint64 total) { return a.ask(done, total); }); },
                report);
        } else {
            why = backupInto(source, temp, report);
        }
    } catch (const JobCancelled&) {
        removeTemporary(temp);
        throw;
    }
    if (why.isEmpty() && g_failBeforeRename) {
        g_failBeforeRename = false;
        why = QStringLiteral("复制被中断");
    }
    if (!why.isEmpty()) {
        removeTemporary(temp);
        return fail(why);
    }
    restrictToOwner(temp);
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(temp.toStdString()), std::filesystem::path(target.toStdString()), ec);
    if (ec) {
        removeTemporary(temp);
        return fail(QString::fromLocal8Bit(ec.message().c_str()));
    }
    QFile::remove(temp + QStringLiteral("-journal"));
    // Side files of an older database under the same name would be replayed into the copy.
    removeDatabaseSideFiles(target);
    if (error) error->clear();
    return true;
}

namespace {
// How long a load waits for another program's write to end before it refuses.
constexpr int kLoadLockWaitMs = 10000;
int g_loadLockWaitMs = kLoadLockWaitMs;
std::atomic<int> g_loadStepsKeptWaiting{0};
}  // namespace

namespace {
// What a check has read of its main file, for its progress. Both checks walk every tree of the
// file first (one step of their statement, which calls no progress handler), then every table's rows:
// quick_check reads each page once and the tables' pages once more; integrity_check also reads every
// index's pages once more (it looks each row up in them and counts their entries). A page read more
// often than that (its cache lost it) counts no further, so the count never runs past its end.
struct PagesRead {
    std::atomic<qint64> read{0};
    std::atomic<qint64> ahead{0};  // the pages the check reads, as far as known
    // Set on the check's thread before its statement, read only there.
    int pageSize = 0;
    bool indexesAgain = false;
    // Told of every hundredth of the pages read, waiting for its answer: the progress follows the
    // reads however fast they go.
    WorkerJob* job = nullptr;
    qint64 nextAsk = 0;
    std::vector<unsigned char> times;   // per page: reads counted so far
    std::vector<unsigned char> wanted;  // per page: reads the check makes, once its kind is known

    void start(int size, qint64 pages, bool integrity) {
        pageSize = size;
        indexesAgain = integrity;
        times.assign(size_t(pages) + 1, 0);
        wanted.assign(size_t(pages) + 1, 1);
        ahead = pages;
    }
    void noteRead(const void* bytes, int amount, sqlite3_int64 offset) {
        if (pageSize <= 0 || amount != pageSize || offset % pageSize != 0) return;
        const auto page = size_t(offset / pageSize) + 1;
        if (page >= times.size()) return;
        if (times[page] == 0) {
            // A table's tree page (interior 5, leaf 13) is read again for its rows, an index's (2, 10)
            // again by integrity_check.
            const unsigned char kind = static_cast<const unsigned char*>(bytes)[page == 1 ? 100 : 0];
            if (kind == 5 || kind == 13 || (indexesAgain && (kind == 2 || kind == 10))) {
                wanted[page] = 2;
                ++ahead;
            }
        }
        if (times[page] >= wanted[page]) return;
        ++times[page];
        const qint64 now = ++read;
        if (job && now >= nextAsk) {
            const qint64 total = ahead.load();
            nextAsk = now + std::max<qint64>(1, total / 100);
            job->ask(now, total);  // a stop interrupts the statement
        }
    }
};
thread_local PagesRead* t_pagesRead = nullptr;

// SQLite's own file access with the reads of a main database file counted: a file opened on the
// thread of a check (t_pagesRead set) counts into it. Every other call is the default one's.
struct CountedFile {
    sqlite3_file base;
    sqlite3_file* real;
    PagesRead* pages;
};
sqlite3_vfs* g_defaultVfs = nullptr;  // set as the counted one is registered
sqlite3_vfs* defaultVfs() { return g_defaultVfs; }
sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<CountedFile*>(f)->real; }

int countedClose(sqlite3_file* f) {
    sqlite3_file* r = realOf(f);
    const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
int countedRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
    sqlite3_file* r = realOf(f);
    const int rc = r->pMethods->xRead(r, buf, amount, offset);
    if (rc == SQLITE_OK) {
        if (PagesRead* p = reinterpret_cast<CountedFile*>(f)->pages) p->noteRead(buf, amount, offset);
    }
    return rc;
}

const sqlite3_io_methods kCountedMethods = {
    3,
    countedClose,
    countedRead,
    [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        return realOf(f)->pMethods->xWrite(realOf(f), b, n, o);
    },
    [](sqlite3_file* f, sqlite3_int64 n) { return realOf(f)->pMethods->xTruncate(realOf(f), n); },
    [](sqlite3_file* f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* n) { return realOf(f)->pMethods->xFileSize(realOf(f), n); },
    [](sqlite3_file* f, int lock) { return realOf(f)->pMethods->xLock(realOf(f), lock); },
    [](sqlite3_file* f, int lock) { return realOf(f)->pMethods->xUnlock(realOf(f), lock); },
    [](sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); },
    [](sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); },
    [](sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); },
    [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) {
        return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
    },
    [](sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); },
    [](sqlite3_file* f, int remove) { return realOf(f)->pMethods->xShmUnmap(realOf(f), remove); },
    [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) {
        return realOf(f)->pMethods->xFetch(realOf(f), o, n, out);
    },
    [](sqlite3_file* f, sqlite3_int64 o, void* p) { return realOf(f)->pMethods->xUnfetch(realOf(f), o, p); },
};

int countedOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<CountedFile*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->pages = (flags & SQLITE_OPEN_MAIN_DB) ? t_pagesRead : nullptr;
    sqlite3_vfs* d = defaultVfs();
    const int rc = d->xOpen(d, name, file->real, flags, outFlags);
    // Only a file the default opened is closed through these methods.
    f->pMethods = file->real->pMethods ? &kCountedMethods : nullptr;
    return rc;
}

// Registered once, never the default; its name opens a connection through it.
const char* countedVfsName() {
    static const char* name = [] {
        static sqlite3_vfs vfs;
        sqlite3_vfs* d = sqlite3_vfs_find(nullptr);
        g_defaultVfs = d;
        vfs = *d;
        vfs.pNext = nullptr;
        vfs.zName = "jxc_counted";
        vfs.szOsFile = int(sizeof(CountedFile)) + d->szOsFile;
        vfs.xOpen = countedOpen;
        // The rest is the default's, called with the default itself.
        vfs.xDelete = [](sqlite3_vfs*, const char* n, int sync) {
            return defaultVfs()->xDelete(defaultVfs(), n, sync);
        };
        vfs.xAccess = [](sqlite3_vfs*, const char* n, int flags, int* out) {
            return defaultVfs()->xAccess(defaultVfs(), n, flags, out);
        };
        vfs.xFullPathname = [](sqlite3_vfs*, const char* n, int size, char* out) {
            return defaultVfs()->xFullPathname(defaultVfs(), n, size, out);
        };
        vfs.xDlOpen = [](sqlite3_vfs*, const char* n) { return defaultVfs()->xDlOpen(defaultVfs(), n); };
        vfs.xDlError = [](sqlite3_vfs*, int n, char* out) { defaultVfs()->xDlError(defaultVfs(), n, out); };
        vfs.xDlSym = [](sqlite3_vfs*, void* h, const char* n) { return defaultVfs()->xDlSym(defaultVfs(), h, n); };
        vfs.xDlClose = [](sqlite3_vfs*, void* h) { defaultVfs()->xDlClose(defaultVfs(), h); };
        vfs.xRandomness = [](sqlite3_vfs*, int n, char* out) {
            return defaultVfs()->xRandomness(defaultVfs(), n, out);
        };
        vfs.xSleep = [](sqlite3_vfs*, int us) { return defaultVfs()->xSleep(defaultVfs(), us); };
        vfs.xCurrentTime = [](sqlite3_vfs*, double* out) { return defaultVfs()->xCurrentTime(defaultVfs(), out); };
        vfs.xGetLastError = [](sqlite3_vfs*, int n, char* out) {
            return defaultVfs()->xGetLastError(defaultVfs(), n, out);
        };
        vfs.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* out) {
            return defaultVfs()->xCurrentTimeInt64(defaultVfs(), out);
        };
        vfs.xSetSystemCall = nullptr;
        vfs.xGetSystemCall = nullptr;
        vfs.xNextSystemCall = nullptr;
        sqlite3_vfs_register(&vfs, 0);
        return vfs.zName;
    }();
    return name;
}
}  // namespace

namespace {
// PRAGMA quick_check or integrity_check of `path` on a thread with a connection of its own through
// the counted file access, `report` told the pages read of the pages the check reads.
QString checkCountingPages(const QString& path, bool integrity, int openFlags, int lockWaitMs,
                           const StepReport& report) {
    WorkerJob a;
    PagesRead pages;
    const auto reportRead = [&report, &pages] {
        const qint64 total = std::max<qint64>(1, pages.ahead.load());
        return report(std::min(pages.read.load(), total), total);
    };
    QString result;
    runFollowed(
        a,
        [&] {
            t_pagesRead = &pages;
            struct Unset {
                WorkerJob& a;
                ~Unset() {
                    t_pagesRead = nullptr;
                    a.setHandle(nullptr);
                }
            } unset{a};
            Handle c;
            const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &c.db, openFlags, countedVfsName());
            if (rc != SQLITE_OK) throw sqliteError(c.db, rc, QStringLiteral("无法打开数据库"));
            sqlite3_busy_timeout(c.db, lockWaitMs);
            // Every page through the counted reads.
            sqlite3_exec(c.db, "PRAGMA mmap_size=0", nullptr, nullptr, nullptr);
            a.setHandle(c.db);
            const auto single = [&c](const char* sql, qint64* out) {
                sqlite3_stmt* stmt = nullptr;
                int step = sqlite3_prepare_v2(c.db, sql, -1, &stmt, nullptr);
                if (step == SQLITE_OK) step = sqlite3_step(stmt);
                if (step == SQLITE_ROW) *out = sqlite3_column_int64(stmt, 0);
                sqlite3_finalize(stmt);
                return step;
            };
            qint64 pageSize = 0, pageCount = 0;
            int step = single("PRAGMA page_size", &pageSize);
            if (step == SQLITE_ROW) step = single("PRAGMA page_count", &pageCount);
            if (a.stop.load()) throw JobCancelled();
            if (step == SQLITE_ROW) {
                pages.start(int(pageSize), pageCount, integrity);
                if (report) pages.job = &a;
                // Told before the first page is read: a stop then reads none.
                if (!a.ask(0, pageCount)) throw JobCancelled();
                sqlite3_stmt* stmt = nullptr;
                step = sqlite3_prepare_v2(c.db, integrity ? "PRAGMA integrity_check(1)" : "PRAGMA quick_check(1)", -1,
                                          &stmt, nullptr);
                if (step == SQLITE_OK) step = sqlite3_step(stmt);
                if (step == SQLITE_ROW)
                    result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
                sqlite3_finalize(stmt);
            }
            if (a.stop.load()) throw JobCancelled();
            if (step != SQLITE_ROW) throw sqliteError(c.db, step, QStringLiteral("无法检查数据库"));
        },
        report ? StepReport([&reportRead](qint64, qint64) { return reportRead(); }) : StepReport());
    if (a.stop.load()) throw JobCancelled();
    if (report) {
        pages.read = pages.ahead.load();
        reportRead();
    }
    return result;
}
}  // namespace

QString checkWholeFileAside(const QString& path, int lockWaitMs, const StepReport& report) {
    return checkCountingPages(path, false, SQLITE_OPEN_READONLY, lockWaitMs, report);
}

QString checkDatabaseAside(const QString& path, bool integrity, const StepReport& report) {
    return checkCountingPages(path, integrity, SQLITE_OPEN_READWRITE, kLoadLockWaitMs, report);
}

namespace {
// Puts the content of `source` into the database file `target` (see loadIntoCurrentDatabase).
void loadStepped(const QString& target, const QString& source, const StepReport& report, bool toWal) {
    WorkerJob a;
    runFollowed(
        a,
        [&] {
            // A connection of its own: the main one goes on reading the content as it was until the
            // load commits, and nothing this program runs meanwhile writes into the load.
            Handle dest, src;
            QString why = openForCopy(target, SQLITE_OPEN_READWRITE, dest);
            if (!why.isEmpty()) throw DbError(DbFault::CannotOpen, why, QDir::toNativeSeparators(target));
            // An account set's file made as a copy is in rollback mode: in WAL mode the other program
            // reads it while this one writes. Another program holding it open keeps its mode.
            if (toWal) sqlite3_exec(dest.db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
            why = openForCopy(source, SQLITE_OPEN_READONLY, src);
            if (!why.isEmpty()) throw DbError(DbFault::CannotOpen, QStringLiteral("无法打开恢复文件"), why);
            sqlite3_busy_timeout(src.db, kLoadLockWaitMs);
            // The other program's write is waited for here, a stop heard meanwhile.
            sqlite3_busy_timeout(dest.db, 50);
            sqlite3_backup* backup = sqlite3_backup_init(dest.db, "main", src.db, "main");
            if (!backup) throw sqliteError(dest.db, sqlite3_errcode(dest.db), QStringLiteral("无法开始恢复"));
            // One write transaction on the database from the first step to the last: whole or
            // nothing, a stop before the last step rolls it back.
            QElapsedTimer waited;
            int rc = SQLITE_OK;
            bool go = true;
            for (;;) {
                rc = sqlite3_backup_step(backup, kPagesPerStep);
                const qint64 total = sqlite3_backup_pagecount(backup);
                if (rc == SQLITE_DONE) break;
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                    ++g_loadStepsKeptWaiting;
                    if (!waited.isValid()) waited.start();
                    if (waited.elapsed() >= g_loadLockWaitMs) break;
                    QThread::msleep(20);
                } else if (rc != SQLITE_OK) {
                    break;
                }
                go = a.ask(total - sqlite3_backup_remaining(backup), total);
                if (!go) break;
                // A failure halfway (a full disk) rolls the whole load back.
                try {
                    Db::failurePoint(QStringLiteral("the load's next step"));
                } catch (...) {
                    sqlite3_backup_finish(backup);
                    throw;
                }
            }
            const int finish = sqlite3_backup_finish(backup);
            if (rc != SQLITE_DONE && !go) throw JobCancelled();
            if (rc == SQLITE_DONE) rc = finish;
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                throw DbError(
                    DbFault::Busy,
                    QStringLiteral("另一个程序正在写入数据库，恢复没有进行。请等它写完（或关闭它）后再恢复一次。"),
                    QString::fromUtf8(sqlite3_errstr(rc)));
            if (rc != SQLITE_OK && rc != SQLITE_DONE) {
                Db::noteDamage(target, rc);
                throw sqliteError(dest.db, rc, QStringLiteral("恢复未完成"));
            }
            // The load's commit leaves every page in the log (the online backup's commit starts no
            // checkpoint): copied back here, else the main connection's next commit would copy it.
            sqlite3_wal_checkpoint_v2(dest.db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        },
        report);
}
}  // namespace

void loadIntoCurrentDatabase(const QString& source, const StepReport& report) {
    Db::dropPreparedStatements();
    if (!Db::isConnected()) throw DbError(QStringLiteral("数据库未连接"));
    loadStepped(Db::databasePath(), source, report, false);
}

void loadIntoDatabaseFile(const QString& target, const QString& source, const StepReport& report) {
    loadStepped(target, source, report, true);
}

void setLoadLockWaitForTests(int ms) { g_loadLockWaitMs = ms > 0 ? ms : kLoadLockWaitMs; }

int loadStepsKeptWaiting() { return g_loadStepsKeptWaiting.load(); }

void removeDatabaseSideFiles(const QString& dbPath) {
    QFile::remove(dbPath + QStringLiteral("-wal"));
    QFile::remove(dbPath + QStringLiteral("-shm"));
}

DatabaseHeader readDatabaseHeader(const QString& dbPath, int waitMs) {
    DatabaseHeader h;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_file* file = nullptr;
    if (rc != SQLITE_OK || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods) {
        h.error = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return h;
    }
    QElapsedTimer waited;
    waited.start();
    int locked = SQLITE_BUSY;
    while ((locked = file->pMethods->xLock(file, SQLITE_LOCK_SHARED)) == SQLITE_BUSY && waited.elapsed() < waitMs)
        QThread::msleep(2);
    if (locked == SQLITE_OK) {
        sqlite3_int64 size = 0;
        QByteArray bytes(100, '\0');
        const int sized = file->pMethods->xFileSize(file, &size);
        const int read = file->pMethods->xRead(file, bytes.data(), int(bytes.size()), 0);
        file->pMethods->xUnlock(file, SQLITE_LOCK_NONE);
        if (sized == SQLITE_OK && (read == SQLITE_OK || read == SQLITE_IOERR_SHORT_READ)) {
            h.result = DatabaseHeader::Read;
            h.size = size;
            h.bytes = bytes.left(int(qMin<sqlite3_int64>(size, 100)));
        } else {
            h.error = QString::fromUtf8(sqlite3_errstr(sized != SQLITE_OK ? sized : read));
        }
    } else {
        h.result = locked == SQLITE_BUSY ? DatabaseHeader::Busy : DatabaseHeader::CannotRead;
        h.error = QString::fromUtf8(sqlite3_errstr(locked));
    }
    sqlite3_close(db);
    return h;
}

bool removeUnusedSideFiles(const QString& dbPath, bool wal, bool shm) {
    sqlite3* db = nullptr;
    // Opening reads nothing and takes no lock; the lock below is taken on the connection's file.
    if (sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    bool removed = false;
    sqlite3_file* file = nullptr;
    if (sqlite3_db_readonly(db, "main") == 0 &&
        sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file && file->pMethods) {
        // No waiting: a connection that holds the file keeps its files.
        if (file->pMethods->xLock(file, SQLITE_LOCK_SHARED) == SQLITE_OK) {
            if (file->pMethods->xLock(file, SQLITE_LOCK_EXCLUSIVE) == SQLITE_OK) {
                const QString walPath = dbPath + QStringLiteral("-wal");
                // A WAL with frames holds committed writes that are not in the file yet.
                if (wal && QFileInfo(walPath).size() == 0) QFile::remove(walPath);
                if (shm) QFile::remove(dbPath + QStringLiteral("-shm"));
                removed = true;
            }
            file->pMethods->xUnlock(file, SQLITE_LOCK_NONE);
        }
    }
    sqlite3_close(db);
    return removed;
}

void failNextSnapshotBeforeRename() { g_failBeforeRename = true; }

}  // namespace jxc

// File checks: what a database file is, found without changing it, before it is opened, and the
// mark a clean close leaves beside it so that the next start need not read it whole.
#include "datalayer/DbInternals.h"
#include "datalayer/Schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QUuid>
#include <QtEndian>

#include <optional>

namespace jxc {

namespace dbi {
using Db::FileCheck;
using Db::kApplicationId;

namespace {
int g_fullChecks = 0;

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
}  // namespace

QString closedMarkPath(const QString& path) { return path + QStringLiteral("-closed"); }

QByteArray fileStamp(const QString& path) {
    const QFileInfo fi(path);
    return QByteArray::number(fi.size()) + ' ' + QByteArray::number(fi.lastModified().toMSecsSinceEpoch());
}

// A program that meets a damaged page of the file leaves a note beside it at once: whichever program
// closes the file last then leaves no mark of a clean close, and the next start reads the whole file.
// Only a whole-file check that finds the file sound takes the note away.
QString damageNotePath(const QString& path) { return path + QStringLiteral("-damaged"); }

void noteDamaged(const QString& path, int sqliteCode) {
    QSaveFile note(damageNotePath(path));
    if (!note.open(QIODevice::WriteOnly)) return;
    note.write(QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toLatin1() + ' ' + QByteArray::number(sqliteCode));
    if (note.commit()) restrictToOwner(damageNotePath(path));
}

bool closedCleanly(const QString& path) {
    if (QFileInfo::exists(path + QStringLiteral("-wal")) || QFileInfo::exists(damageNotePath(path))) return false;
    QFile mark(closedMarkPath(path));
    return mark.open(QIODevice::ReadOnly) && mark.readAll() == fileStamp(path);
}

void markClosed(const QString& path) {
    // Another connection still has the file open (its -wal stays): the last one to close marks it.
    if (!QFileInfo::exists(path) || QFileInfo::exists(path + QStringLiteral("-wal"))) return;
    // Damage another program met: the next start reads the file whole.
    if (QFileInfo::exists(damageNotePath(path))) return;
    QSaveFile mark(closedMarkPath(path));
    if (!mark.open(QIODevice::WriteOnly)) return;
    mark.write(fileStamp(path));
    if (mark.commit()) restrictToOwner(closedMarkPath(path));
}

// `full`: the whole file is read (quick_check, `follow` told how far); otherwise its header and
// schema only. Stopped through `follow`: JobCancelled, the file left as it was found.
Db::FileCheck examineFile(const QString& path, bool needWrite, bool full, const StepReport& follow) {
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

}  // namespace dbi

using namespace dbi;

namespace Db {

FileCheck checkDatabaseFile(const QString& path, bool needWrite, bool readWhole) {
    return examineFile(path, needWrite, readWhole);
}

int fullFileChecks() { return g_fullChecks; }

}  // namespace Db

}  // namespace jxc

#include "engine/admin/BackupService.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/DbFiles.h"
#include "datalayer/LoginState.h"
#include "datalayer/Refusal.h"
#include "datalayer/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

#include <filesystem>
#include <functional>
#include <memory>

namespace jxc {

namespace {

BackupFault g_fault = BackupFault::None;

bool takeFault(BackupFault f) {
    if (g_fault != f) return false;
    g_fault = BackupFault::None;
    return true;
}

// Runs `work` on a private connection to `path`, so a copy sees only committed data and
// never disturbs the main connection (which may be inside a transaction).
void withConnection(const QString& path, const std::function<void(QSqlDatabase&)>& work) {
    const QString name = QStringLiteral("jxc_aux_") + QUuid::createUuid().toString(QUuid::Id128);
    std::exception_ptr failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        try {
            if (!db.open()) throw DbError(db.lastError().text());
            work(db);
        } catch (...) {
            failure = std::current_exception();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (failure) std::rethrow_exception(failure);
}

}  // namespace

QString backupFilePath(const QString& folder) {
    // The set's name is user text: it names a file, never a folder.
    QString zt = safeFileName(login().currentZtName);
    if (zt.isEmpty()) zt = QStringLiteral("系统默认帐套");
    const QString name = zt + Clock::now().toString(QStringLiteral("yy_MM_dd_hh_mm_ss")) + QStringLiteral(".DAT");
    return QDir(QDir::cleanPath(folder)).filePath(name);
}

void requireBackupFolder(const QString& folder) {
    if (folder.trimmed().isEmpty()) throw Refusal(QStringLiteral("备份路径必须填写！"));
}

void requireRestoreFile(const QString& file) {
    if (file.trimmed().isEmpty()) throw Refusal(QStringLiteral("恢复路径必须填写！"));
}

namespace {
// Where a backup into `folder` goes; refuses when it cannot be made.
QString backupTarget(const QString& folder) {
    requireBackupFolder(folder);
    if (!QFileInfo(folder).isDir()) throw Refusal(QStringLiteral("备份目录不存在：") + folder);
    if (!Db::isConnected()) throw Refusal(QStringLiteral("数据库未连接"));
    return backupFilePath(folder);
}

QString configuredFolder() { return getFieldValue(QStringLiteral("select back_path from jxc_backup")); }
}  // namespace

QString backupDatabase(const QString& folder, const StepReport& report) {
    const QString target = backupTarget(folder);
    QString why;
    if (!copyDatabaseSnapshot(Db::databasePath(), target, &why, report)) throw Refusal(why);
    return target;
}

bool largeDatabase() { return Db::isConnected() && QFileInfo(Db::databasePath()).size() > (qint64(64) << 20); }

void runConfiguredBackup(const StepReport& report) {
    const QString folder = configuredFolder();
    if (folder.trimmed().isEmpty()) return;
    backupDatabase(folder, report);
}

QThread* startConfiguredBackup(QObject* context, const BackupDone& done) {
    const QString folder = configuredFolder();
    if (folder.trimmed().isEmpty()) return nullptr;
    const QString target = backupTarget(folder);
    const QString source = Db::databasePath();
    auto failure = std::make_shared<QString>();
    QThread* thread = QThread::create([source, target, failure] {
        try {
            copyDatabaseSnapshot(source, target, failure.get());
        } catch (const std::exception& e) {
            *failure = QString::fromUtf8(e.what());
        }
    });
    QObject::connect(thread, &QThread::finished, context, [thread, target, failure, done] {
        thread->deleteLater();
        if (done) done(failure->isEmpty() ? target : QString(), *failure);
    });
    thread->start(QThread::LowPriority);
    return thread;
}

static AutoBackupSwitch& autoBackupSwitch() {
    static AutoBackupSwitch sw;
    return sw;
}

void setAutoBackupSwitch(AutoBackupSwitch sw) { autoBackupSwitch() = std::move(sw); }

void applyAutoBackupTimer(bool on, int hours) {
    if (autoBackupSwitch()) autoBackupSwitch()(on && hours > 0, hours);
}

BackupSettings loadBackupSettings() {
    BackupSettings s;
    const Rows r = openSelect(QStringLiteral("select * from jxc_backup order by id"));
    if (r.isEmpty()) return s;
    s.exists = true;
    s.autoBackup = isOn(r.text(0, QStringLiteral("back_auto"))) && !r.text(0, QStringLiteral("back_auto")).isEmpty();
    s.onExit = isOn(r.text(0, QStringLiteral("back_exit"))) && !r.text(0, QStringLiteral("back_exit")).isEmpty();
    s.hours = r.text(0, QStringLiteral("back_sj")).toInt();
    s.path = r.text(0, QStringLiteral("back_path"));
    return s;
}

void saveBackupSettings(const BackupSettings& s) {
    Transaction tx;
    execSQL(QStringLiteral("delete from jxc_backup"));
    execSQL(QStringLiteral("insert into jxc_backup (back_auto, back_sj, back_path, back_exit) values (?,?,?,?)"),
            {s.autoBackup, s.hours, s.path, s.onExit});
    tx.commit();
}

namespace {
// Checks a copy that belongs to us: opening a file with SQLite may change it (a hot journal is
// rolled back), and the user's file is never touched.
QString checkDatabaseCopy(const QString& file) {
    const QString notOurs = QStringLiteral("所选文件不是本系统的数据库，不能恢复！");
    const Db::FileCheck check = Db::checkDatabaseFile(file, false);
    if (check.status == Db::FileCheck::Refused) {
        if (check.fault == DbFault::Damaged) return QStringLiteral("所选文件已损坏，不能恢复！");
        if (check.fault == DbFault::UnknownVersion) return QStringLiteral("所选文件由更新版本的程序建立，不能恢复！");
        return notOurs;
    }
    if (check.status != Db::FileCheck::Ours) return notOurs;
    QString refusal;
    try {
        withConnection(file, [&](QSqlDatabase& db) {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next()) {
                refusal = notOurs;
                return;
            }
            if (q.value(0).toString() != QLatin1String("ok")) {
                refusal = QStringLiteral("所选文件已损坏，不能恢复！");
                return;
            }
            q.finish();
            // Every table of the shop database must be there; one a later version added comes with
            // the restore.
            QSqlQuery t(db);
            QStringList present;
            if (t.exec(QStringLiteral("select lower(name) from sqlite_master where type='table'")))
                while (t.next()) present << t.value(0).toString();
            const QStringList later = tablesAddedLater();
            for (const QString& table : allTableNames()) {
                if (!present.contains(table.toLower()) && !later.contains(table)) {
                    refusal = notOurs;
                    return;
                }
            }
        });
    } catch (...) {
        return notOurs;
    }
    return refusal;
}

void removeCopy(const QString& path) {
    if (path.isEmpty()) return;
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    removeDatabaseSideFiles(path);
}

}  // namespace

QString stageCheckedCopy(const QString& file, QString* staged, const StepReport& report) {
    staged->clear();
    if (!QFileInfo(file).isFile()) return QStringLiteral("恢复文件不存在！");
    // The copy is named as a temporary: a restore killed halfway leaves nothing a start keeps.
    const QString copy = temporaryPathFor(dataDir() + QStringLiteral("/restore-check"));
    if (!copyPlainFile(file, copy, report)) return QStringLiteral("恢复文件无法读取！");
    const QString refusal = checkDatabaseCopy(copy);
    if (!refusal.isEmpty()) {
        removeCopy(copy);
        return refusal;
    }
    *staged = copy;
    return QString();
}

QString restoreRefusal(const QString& file) {
    QString staged;
    const QString refusal = stageCheckedCopy(file, &staged);
    removeCopy(staged);
    return refusal;
}

void restoreDatabase(const QString& file, const StepReport& report) {
    if (Transaction::active()) throw Refusal(QStringLiteral("有未完成的操作，不能恢复！"));
    if (!Db::isConnected()) throw Refusal(QStringLiteral("数据库未连接"));
    const QString live = Db::databasePath();
    // One bar over the two copies (a thousand steps each), then the load's step.
    const auto part = [&report](int index) -> StepReport {
        if (!report) return {};
        return [&report, index](qint64 done, qint64 total) {
            return report(index * 1000 + (total > 0 ? done * 1000 / total : 0), 2001);
        };
    };

    // The chosen file is copied beside the database first and that copy is checked: it is the
    // one whose content goes into the database.
    QString staged;
    const QString refusal = stageCheckedCopy(file, &staged, part(0));
    if (!refusal.isEmpty()) throw Refusal(refusal);
    const QString safety = temporaryPathFor(live + QStringLiteral(".before-restore"));
    QString why;
    bool copied = false;
    try {
        copied = copyDatabaseSnapshot(live, safety, &why, part(1));
    } catch (const JobCancelled&) {
        removeCopy(staged);
        throw;
    }
    if (!copied) {
        removeCopy(staged);
        throw Refusal(QStringLiteral("无法保存当前数据库的安全副本：") + why);
    }

    // The content goes into the open database, never a file over it: a program that has the
    // database open (this one's other connections, the counter program) goes on with the
    // restored data and nothing it writes afterwards is lost.
    try {
        loadIntoCurrentDatabase(staged);
    } catch (const DbError& e) {
        removeCopy(staged);
        removeCopy(safety);
        throw Refusal(QStringLiteral("恢复失败：") + userMessage(e) + QStringLiteral("\n原数据库未改变。"));
    }
    removeCopy(staged);
    try {
        if (takeFault(BackupFault::RestoreAfterReplace)) throw DbError(QStringLiteral("恢复被中断"));
        if (getFieldValue(QStringLiteral("PRAGMA quick_check")) != QLatin1String("ok"))
            throw DbError(QStringLiteral("恢复后的数据库检查失败"));
        removeCopy(safety);
        if (report) report(2001, 2001);
        return;
    } catch (const DbError& e) {
        why = userMessage(e);
    }
    // Put the safety copy back the same way.
    try {
        loadIntoCurrentDatabase(safety);
        removeCopy(safety);
    } catch (const DbError&) {
        // Kept under a name no start removes, and named to the user.
        const QString kept = live + QStringLiteral(".before-restore");
        QFile::remove(kept);
        QFile::rename(safety, kept);
        throw Refusal(QStringLiteral("恢复失败：") + why + QStringLiteral("；原数据库的安全副本在 ") +
                      QDir::toNativeSeparators(kept));
    }
    throw Refusal(QStringLiteral("恢复失败：") + why + QStringLiteral("，原数据库未改变。"));
}

void injectBackupFault(BackupFault fault) {
    if (fault == BackupFault::BackupAfterTempWritten) {
        failNextSnapshotBeforeRename();
        return;
    }
    g_fault = fault;
}

}  // namespace jxc

#include "engine/admin/BackupService.h"

#include "engine/admin/PrivateConnection.h"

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
#include <QUuid>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>

namespace jxc {

namespace {

BackupFault g_fault = BackupFault::None;
bool g_putBackFails = false;

bool takeFault(BackupFault f) {
    if (g_fault != f) return false;
    g_fault = BackupFault::None;
    return true;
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

bool largeFile(const QString& path) { return QFileInfo(path).size() > (qint64(64) << 20); }

bool largeDatabase() { return Db::isConnected() && largeFile(Db::databasePath()); }

void runConfiguredBackup(const StepReport& report) {
    const QString folder = configuredFolder();
    if (folder.trimmed().isEmpty()) return;
    backupDatabase(folder, report);
}

bool startConfiguredBackup(JobAside& aside, const BackupDone& done) {
    const QString folder = configuredFolder();
    if (folder.trimmed().isEmpty()) return false;
    const QString target = backupTarget(folder);
    const QString source = Db::databasePath();
    auto failure = std::make_shared<QString>();
    aside.start(
        [source, target, failure](const std::atomic<bool>&, const StepReport& step) {
            try {
                copyDatabaseSnapshot(source, target, failure.get(), step);
            } catch (const JobCancelled&) {
                *failure = QStringLiteral("备份已取消");
            } catch (const std::exception& e) {
                *failure = QString::fromUtf8(e.what());
            }
        },
        [target, failure, done](std::exception_ptr) {
            if (done) done(failure->isEmpty() ? target : QString(), *failure);
        },
        true);
    return true;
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
// rolled back), and the user's file is never touched. The integrity check reads the whole file
// on a thread of its own, `report` told the pages read (false stops it: JobCancelled).
QString checkDatabaseCopy(const QString& file, const StepReport& report) {
    const QString notOurs = QStringLiteral("所选文件不是本系统的数据库，不能恢复！");
    // Its header and tables only: the integrity check below reads every page.
    const Db::FileCheck check = Db::checkDatabaseFile(file, false, false);
    if (check.status == Db::FileCheck::Refused) {
        if (check.fault == DbFault::Damaged) return QStringLiteral("所选文件已损坏，不能恢复！");
        if (check.fault == DbFault::UnknownVersion) return QStringLiteral("所选文件由更新版本的程序建立，不能恢复！");
        return notOurs;
    }
    if (check.status != Db::FileCheck::Ours) return notOurs;
    QString refusal;
    try {
        withPrivateConnection(file, [&](QSqlDatabase& db) {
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
        if (!refusal.isEmpty()) return refusal;
        if (checkDatabaseAside(file, true, report) != QLatin1String("ok"))
            return QStringLiteral("所选文件已损坏，不能恢复！");
    } catch (const JobCancelled&) {
        throw;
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

// Removing a copy of a large database takes a moment: done on a thread while `report` is told where
// the job stands (`at` of `steps`). It cannot be stopped.
void removeCopyFollowed(const QString& path, const StepReport& report, qint64 at, qint64 steps) {
    if (path.isEmpty()) return;
    if (!report) {
        removeCopy(path);
        return;
    }
    workAside([&path](const std::atomic<bool>&, const StepReport&) { removeCopy(path); },
              [&report, at, steps](qint64, qint64) {
                  report(at, steps);
                  return true;
              });
}

// A restore's parts, a thousand steps each on one bar: the copy of the chosen file, its check, its
// upgrade (a backup of an earlier version), the safety copy of the database in use, the load and the
// check of the loaded database.
constexpr qint64 kPartSteps = 1000;
constexpr qint64 kRestoreSteps = 6 * kPartSteps + 1;

StepReport partOf(const StepReport& report, int index, qint64 steps) {
    if (!report) return {};
    return [report, index, steps](qint64 done, qint64 total) {
        return report(index * kPartSteps + (total > 0 ? done * kPartSteps / total : 0), steps);
    };
}

// Stage and check as one job of two parts (the restore's first two): the check follows the pages it
// reads.
QString stageChecked(const QString& file, QString* staged, const StepReport& report, qint64 steps) {
    staged->clear();
    if (!QFileInfo(file).isFile()) return QStringLiteral("恢复文件不存在！");
    // The copy is named as a temporary: a restore killed halfway leaves nothing a start keeps.
    const QString copy = temporaryPathFor(dataDir() + QStringLiteral("/restore-check"));
    Db::failurePoint(QStringLiteral("the copy of the chosen file"));
    if (!copyPlainFile(file, copy, partOf(report, 0, steps))) return QStringLiteral("恢复文件无法读取！");
    QString refusal;
    try {
        Db::failurePoint(QStringLiteral("the check of the chosen file"));
        refusal = checkDatabaseCopy(copy, partOf(report, 1, steps));
    } catch (...) {
        removeCopy(copy);
        throw;
    }
    if (!refusal.isEmpty()) {
        removeCopy(copy);
        return refusal;
    }
    *staged = copy;
    return QString();
}

}  // namespace

QString restoreRefusal(const QString& file, const StepReport& report) {
    QString staged;
    const QString refusal = stageChecked(file, &staged, report, 2 * kPartSteps);
    removeCopyFollowed(staged, report, 2 * kPartSteps, 2 * kPartSteps);
    return refusal;
}

namespace {
const QString kUnchanged = QStringLiteral("\n原数据库未改变。");

// Puts the content of `file` into the database file `target`: the database in use (`inUse`), or a
// file this program does not have open (an account set's, which a missing file is copied as).
// Until the load commits, a failure leaves the database as it was; after it, the database is put
// back as it was, or, should that fail too, holds the whole restored backup and the message names
// the kept copy of what it held before.
void restoreInto(const QString& target, bool inUse, const QString& file, const StepReport& report) {
    // Once the load has committed nothing stops: the bar goes on to its end.
    const StepReport unstoppable = [report](qint64 done, qint64 total) {
        if (report) report(done, total);
        return true;
    };
    const auto load = [&](const QString& source, const StepReport& steps) {
        Db::failurePoint(QStringLiteral("the load"));
        if (inUse)
            loadIntoCurrentDatabase(source, steps);
        else
            loadIntoDatabaseFile(target, source, steps);
    };

    // The chosen file is copied beside the database first and that copy is checked and brought up
    // to this version: it is the one whose content goes into the database, whole, so that no
    // program that has the database open ever meets content of an earlier version.
    QString staged;
    // A step before the load: whatever stops it takes the staged copy away, the database untouched.
    const auto beforeTheLoad = [&staged](const std::function<void()>& step) {
        try {
            step();
        } catch (const DbError& e) {
            removeCopy(staged);
            throw Refusal(QStringLiteral("恢复失败：") + userMessage(e) + kUnchanged);
        } catch (...) {
            removeCopy(staged);
            throw;
        }
    };
    beforeTheLoad([&] {
        const QString refusal = stageChecked(file, &staged, report, kRestoreSteps);
        if (!refusal.isEmpty()) throw Refusal(refusal);
        Db::upgradeDatabaseFile(staged, partOf(report, 2, kRestoreSteps));
    });
    if (!inUse && !QFileInfo::exists(target)) {
        // Nothing to keep or load into: the checked copy takes the file's name.
        QString why;
        bool copied = false;
        try {
            copied = copyDatabaseSnapshot(staged, target, &why, partOf(report, 3, kRestoreSteps));
        } catch (const JobCancelled&) {
            removeCopy(staged);
            throw;
        }
        removeCopyFollowed(staged, unstoppable, 5 * kPartSteps, kRestoreSteps);
        if (!copied) throw Refusal(QStringLiteral("恢复失败：") + why);
        if (report) report(kRestoreSteps, kRestoreSteps);
        return;
    }
    const QString safety = temporaryPathFor(target + QStringLiteral(".before-restore"));
    QString why;
    bool copied = false;
    beforeTheLoad([&] {
        Db::failurePoint(QStringLiteral("the safety copy"));
        copied = copyDatabaseSnapshot(target, safety, &why, partOf(report, 3, kRestoreSteps));
    });
    if (!copied) {
        removeCopy(staged);
        throw Refusal(QStringLiteral("无法保存当前数据库的安全副本：") + why);
    }

    // The content goes into the open database, never a file over it: a program that has the
    // database open (this one's other connections, the counter program) goes on with the
    // restored data and nothing it writes afterwards is lost.
    try {
        load(staged, partOf(report, 4, kRestoreSteps));
    } catch (const JobCancelled&) {
        removeCopy(staged);
        removeCopy(safety);
        throw;
    } catch (const DbError& e) {
        removeCopy(staged);
        removeCopy(safety);
        throw Refusal(QStringLiteral("恢复失败：") + userMessage(e) + kUnchanged);
    }
    removeCopyFollowed(staged, unstoppable, 5 * kPartSteps, kRestoreSteps);
    try {
        Db::failurePoint(QStringLiteral("the check of the loaded database"));
        if (takeFault(BackupFault::RestoreAfterReplace) || takeFault(BackupFault::RestoreAndPutBackFail))
            throw DbError(QStringLiteral("恢复被中断"));
        if (checkDatabaseAside(target, false, partOf(unstoppable, 5, kRestoreSteps)) != QLatin1String("ok"))
            throw DbError(QStringLiteral("恢复后的数据库检查失败"));
        removeCopyFollowed(safety, unstoppable, 6 * kPartSteps, kRestoreSteps);
        if (report) report(kRestoreSteps, kRestoreSteps);
        return;
    } catch (const DbError& e) {
        why = userMessage(e);
    }
    // Put the safety copy back the same way.
    try {
        if (g_putBackFails) {
            g_putBackFails = false;
            throw DbError(QStringLiteral("放回被中断"));
        }
        load(safety, partOf(unstoppable, 5, kRestoreSteps));
        removeCopy(safety);
    } catch (const DbError&) {
        // Kept under a name no start removes, and named to the user.
        const QString kept = target + QStringLiteral(".before-restore");
        QFile::remove(kept);
        QFile::rename(safety, kept);
        throw Refusal(QStringLiteral("恢复失败：") + why +
                      QStringLiteral("\n数据库现在是所选备份的内容，恢复前的数据库没能放回，它的副本保存在 ") +
                      QDir::toNativeSeparators(kept) + QStringLiteral("。"));
    }
    throw Refusal(QStringLiteral("恢复失败：") + why + QStringLiteral("\n数据库已放回恢复前的内容。"));
}
}  // namespace

void restoreDatabase(const QString& file, const StepReport& report) {
    if (Transaction::active()) throw Refusal(QStringLiteral("有未完成的操作，不能恢复！"));
    if (!Db::isConnected()) throw Refusal(QStringLiteral("数据库未连接"));
    restoreInto(Db::databasePath(), true, file, report);
}

void restoreDatabaseFile(const QString& target, const QString& file, const StepReport& report) {
    restoreInto(target, false, file, report);
}

void injectBackupFault(BackupFault fault) {
    if (fault == BackupFault::BackupAfterTempWritten) {
        failNextSnapshotBeforeRename();
        return;
    }
    g_putBackFails = fault == BackupFault::RestoreAndPutBackFail;
    g_fault = fault;
}

}  // namespace jxc

#pragma once
// Database backups: the backup window, the automatic timer and the backup on exit all use this.

#include "datalayer/JobAside.h"
#include "datalayer/JobSteps.h"

#include <QString>

#include <functional>

namespace jxc {

// Full path of the backup file for `folder`: account-set name + yy_MM_dd_hh_mm_ss + ".DAT".
// A trailing separator on the folder makes no difference.
QString backupFilePath(const QString& folder);

// Copies the database in use into `folder` as account-set name + yy_MM_dd_hh_mm_ss + ".DAT".
// The copy is a consistent snapshot written to a temporary file and renamed into place, so a
// failed copy leaves the database and any earlier backup of that name as they were.
// Returns the written file; refuses (Refusal with the reason) when it failed.
// Refuse an empty backup folder / restore file.
void requireBackupFolder(const QString& folder);
void requireRestoreFile(const QString& file);
// The copy goes a few pages a step with `report` between them; stopped, it leaves nothing
// (JobCancelled).
QString backupDatabase(const QString& folder, const StepReport& report = {});

// Whether the database in use is large enough that a copy or an export of it takes seconds: its
// bar then shows from the start.
bool largeDatabase();
// Whether a file is that large (a restore's chosen file, an account set's file).
bool largeFile(const QString& path);

// The automatic and on-exit backup: into the folder stored in jxc_backup. No stored folder
// means there is nothing to do. Refuses when the copy failed.
void runConfiguredBackup(const StepReport& report = {});

// The automatic backup while people work: the configured backup's copy runs through `aside` on a
// thread of its own (with its own connections, reading one snapshot while the programs go on
// writing), at a low priority, and `done` is called on the main thread once it ends, with the file
// written or why it failed. False when no folder is stored; refuses as runConfiguredBackup does when
// the folder or the database is not there. `aside` tells whether it runs, and follows it (the
// program's close follows a running backup with a bar): stopped, the copy leaves no file and `done`
// never runs.
using BackupDone = std::function<void(const QString& file, const QString& failure)>;
bool startConfiguredBackup(JobAside& aside, const BackupDone& done);

// The automatic backup timer belongs to the main window, which installs its switch here so the
// backup window can turn it on or off at once (also off: a running timer stops).
using AutoBackupSwitch = std::function<void(bool on, int hours)>;
void setAutoBackupSwitch(AutoBackupSwitch sw);
// Calls the installed switch; on with 0 hours counts as off.
void applyAutoBackupTimer(bool on, int hours);

// Backup settings row (jxc_backup, at most one row).
struct BackupSettings {
    bool exists = false;
    bool autoBackup = false;
    int hours = 0;
    QString path;
    bool onExit = false;
};
BackupSettings loadBackupSettings();
// Replaces the settings row with `s`, in one transaction.
void saveBackupSettings(const BackupSettings& s);

// Why `file` cannot be restored, or an empty text when it is a sound database of this system.
// Its copy goes a step at a time with `report` between them, and its check (which reads the whole
// copy) runs on a thread with `report` called meanwhile; stopped, nothing is left (JobCancelled).
QString restoreRefusal(const QString& file, const StepReport& report = {});

// Gives the database in use the content of `file`: a checked copy of it, brought up to this
// version, goes into the open database through SQLite's online backup, so every connection to it,
// in this program or another, goes on with the restored data. Keeps a safety copy of the current
// content and puts it back when anything fails after the load; the safety copy is removed once all
// is well. Refuses (Refusal with the reason) saying what the database holds: as before ("原数据库未
// 改变", "数据库已放回恢复前的内容"), or, when putting it back failed too, the whole restored
// backup, naming the kept copy of what it held before. Every part goes with `report` called every
// few milliseconds: the copies a step at a time, the checks (by the pages they read), the upgrade
// and the load (one write transaction on a connection of its own) on a thread. Stopped before the
// load's last step, nothing is changed (JobCancelled); after it, the restore goes on to its end.
// Another program writing meanwhile is waited for up to 10 s, then the restore is refused.
void restoreDatabase(const QString& file, const StepReport& report = {});
// The same restore into the database file `target`, which this program does not have open (an
// account set's; another program may have it open): a missing one becomes the checked copy.
void restoreDatabaseFile(const QString& target, const QString& file, const StepReport& report = {});

// Test aid: makes the next backup or restore fail at the given point (RestoreAndPutBackFail: after
// the load, and again as the database is put back).
enum class BackupFault { None, BackupAfterTempWritten, RestoreAfterReplace, RestoreAndPutBackFail };
void injectBackupFault(BackupFault fault);

}  // namespace jxc

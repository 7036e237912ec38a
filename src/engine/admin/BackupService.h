#pragma once
// Database backups: the backup window, the automatic timer and the backup on exit all use this.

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
QString backupDatabase(const QString& folder);

// The automatic and on-exit backup: into the folder stored in jxc_backup. No stored folder
// means there is nothing to do. Refuses when the copy failed.
void runConfiguredBackup();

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
QString restoreRefusal(const QString& file);
// Copies `file` into data/ under a temporary name and checks the copy. Returns the refusal, or
// "" with `staged` set to the checked copy, which the caller removes.
QString stageCheckedCopy(const QString& file, QString* staged);

// Gives the database in use the content of `file`: a checked copy of it goes into the open
// database through SQLite's online backup, so every connection to it, in this program or
// another, goes on with the restored data. Keeps a safety copy of the current content and puts
// it back when the check afterwards fails; the safety copy is removed once all is well.
// Refuses (Refusal with the reason) when nothing was changed.
void restoreDatabase(const QString& file);

// Test aid: makes the next backup or restore fail at the given point.
enum class BackupFault { None, BackupAfterTempWritten, RestoreAfterReplace };
void injectBackupFault(BackupFault fault);

}  // namespace jxc

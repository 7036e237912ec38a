#pragma once
// Database backups: the backup window, the automatic timer and the backup on exit all use this.

#include <QString>

namespace jxc {

// Copies the database in use into `folder` as account-set name + yy_MM_dd_hh_mm_ss + ".DAT".
// Returns the written file, or an empty text with `error` set when it failed.
QString backupDatabase(const QString& folder, QString* error = nullptr);

// The automatic and on-exit backup: into the folder stored in jxc_backup. False when it failed.
bool runConfiguredBackup(QString* error = nullptr);

}  // namespace jxc

#pragma once
// Copies of database files: backups, restores, account sets and the clearing's safety copy.

#include <QString>

namespace jxc {

// A consistent snapshot of the SQLite database `source` (committed data only, read through a
// private connection) written as `target`. The copy goes to a temporary file that replaces
// `target` only when it is complete, so a failure leaves `target` as it was.
// False with `error` set when nothing was written.
bool copyDatabaseSnapshot(const QString& source, const QString& target, QString* error = nullptr);

// Deletes the -wal and -shm files beside a database file that is not open.
void removeDatabaseSideFiles(const QString& dbPath);

// Test aid: the next snapshot fails after its temporary file is written, before the rename.
void failNextSnapshotBeforeRename();

}  // namespace jxc

#pragma once
// Copies of database files: backups, restores, account sets and the clearing's safety copy.

#include "datalayer/JobSteps.h"

#include <QString>
#include <QStringList>

#include <functional>

class QSqlDatabase;

namespace jxc {

// A consistent snapshot of the SQLite database `source` (committed data only, read through a
// private connection) written as `target`. The copy goes to a temporary file (see
// temporaryPathFor) that replaces `target` only when it is complete, so a failure leaves
// `target` as it was. The copy is readable by its owner only. It goes a few pages a step,
// `report` told after each; when it says stop, nothing is left of the copy (`target` as it was)
// and JobCancelled is thrown. Another thread may run it (it opens its own connections).
// False with `error` set when nothing was written.
bool copyDatabaseSnapshot(const QString& source, const QString& target, QString* error = nullptr,
                          const StepReport& report = {});

// The database in use gets the whole content of the SQLite database file `source` through
// SQLite's online backup in one write transaction, on a thread with a connection of its own, a
// few pages a step: other connections to the same file, in this program or another, see the new
// content once it commits and keep writing into it. This thread calls `report` every few
// milliseconds meanwhile, and a stop before the last step leaves the database as it was
// (JobCancelled). Another program's write is waited for up to 10 s, then refused (DbFault::Busy).
// `source` is of the current version (Db::upgradeDatabaseFile): nothing is upgraded under the
// programs that have the database open. Throws DbError.
void loadIntoCurrentDatabase(const QString& source, const StepReport& report = {});
// The same for a database file that this program does not have open (another account set), which
// is put in WAL mode first.
void loadIntoDatabaseFile(const QString& target, const QString& source, const StepReport& report = {});
// Test aid: how long a load waits for another program's write (0: the 10 s again).
void setLoadLockWaitForTests(int ms);
// Test aid: how many steps of the loads so far found another program's write under way.
int loadStepsKeptWaiting();

// PRAGMA integrity_check (`integrity`) or quick_check of the database file `path`, read on a
// thread with a connection of its own while this thread calls `report` every few milliseconds
// with the pages read of the pages the check reads, as checkWholeFileAside does: its first line,
// "ok" for a sound file. `report` false interrupts it (JobCancelled).
QString checkDatabaseAside(const QString& path, bool integrity, const StepReport& report);
// PRAGMA quick_check of the database file `path` as a start reads it before the file is opened:
// on a thread with a read-only connection of its own (another program's lock waited for up to
// `lockWaitMs`), while this thread calls `report` every few milliseconds with the pages read of
// the pages the check reads (every page of the file, and the tables' pages once more for their
// rows), and once at the end with all of them. Its first line, "ok" for a sound file. `report`
// false interrupts it (JobCancelled); a file SQLite cannot read throws DbError.
QString checkWholeFileAside(const QString& path, int lockWaitMs, const StepReport& report);

// Deletes the -wal and -shm files beside a database file that is not open (our own temporaries).
void removeDatabaseSideFiles(const QString& dbPath);

// The first 100 bytes and the size of a database file, read through SQLite's own file access
// while holding its shared lock: a file another program is writing in rollback mode is read
// whole (the lock waits up to `waitMs` for the writer), and no lock this program holds on the
// file is lost (closing any other handle to it would drop them).
struct DatabaseHeader {
    enum Result { Read, CannotRead, Busy };
    Result result = CannotRead;
    QByteArray bytes;  // fewer than 100 when the file is shorter
    qint64 size = 0;
    QString error;
};
DatabaseHeader readDatabaseHeader(const QString& dbPath, int waitMs);

// Removes the -wal (only when empty) and the -shm beside a database file (`wal` and `shm` say
// which) only while no connection, in this program or another, has the database open: under
// SQLite's own exclusive lock on the database file, which every connection using those files
// blocks with its shared lock for as long as it uses them. False, and nothing removed, when
// another connection holds the file.
bool removeUnusedSideFiles(const QString& dbPath, bool wal = true, bool shm = true);

// A temporary file beside `target`: "<target>.<process id>.<random>.jxctmp". Its name says
// which process made it, so a later start can remove the ones whose process is gone; its folder,
// when it is not data/ or the program folder, is noted in data/ for that start.
QString temporaryPathFor(const QString& target);
// The folders temporaries were made in besides data/ and the program folder.
QStringList notedTemporaryFolders();
// Removes, in `folder`, the temporaries (and their journals) of processes that no longer run.
// Returns the removed files.
QStringList removeLeftoverTemporaries(const QString& folder);

// User text (an account-set name) made fit to be one file name: separators, wildcards and
// control characters become "_", so it never leads into another folder.
QString safeFileName(const QString& text);

// Copies a file byte for byte into `target`, a name of our choosing (a temporary); the copy is
// readable by its owner only. False when it could not be read or written (no copy left).
// `report` is told after each megabyte; stopped, no copy is left (JobCancelled).
bool copyPlainFile(const QString& source, const QString& target, const StepReport& report = {});

// Files and folders the programs create are readable by their owner only.
void restrictToOwner(const QString& path);

// Test aid: the next snapshot fails after its temporary file is written, before the rename.
void failNextSnapshotBeforeRename();

namespace Db {
// Forgets the statements kept prepared on the main connection (kept between calls so that a
// posting does not prepare the same statement for every line; defined with the connection).
// Closing or reconnecting does it already; loading a copy into the open database does it first.
void dropPreparedStatements();
// Hook that brings an existing database up to the current table definitions (set by the schema
// code); connectDatabase runs it for a file that is ours, upgradeSchema() after content was
// loaded into the open database. It runs on a thread with a connection of its own (see
// setUpgradeProgress), or on the main connection inside a Transaction of it.
using SchemaUpgrader = void (*)();
void setSchemaUpgrader(SchemaUpgrader upgrader);
// Hook that says, reading only, whether the connected database needs the upgrade (set by the
// schema code). A file that needs it is upgraded only while no other program has it open (its open
// lock, `<file>-open`, held by this program alone for the upgrade's length): otherwise the start
// is refused with a DbError that says to close the other programs first, the file untouched.
// Without the hook every file is taken to need it.
using UpgradeNeed = bool (*)();
void setUpgradeNeed(UpgradeNeed need);
void upgradeSchema();
// Brings the database file `path`, which no program has open (a restore's checked copy), up to the
// current table definitions and marks it as ours, in one transaction on a thread with a connection
// of its own, `report` told the steps done (false stops it: JobCancelled, the file as it was).
void upgradeDatabaseFile(const QString& path, const StepReport& report = {});
// Test aid: how many times a database file has been read in full (quick_check) to be checked.
int fullFileChecks();
}  // namespace Db

}  // namespace jxc

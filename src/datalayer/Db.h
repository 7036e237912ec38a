#pragma once
// The one connection to the shop database and the query helpers every window uses.
// Values are always bound: user text never becomes part of SQL text.

#include "datalayer/CellStore.h"
#include "datalayer/JobSteps.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>

class QSqlError;

namespace jxc {

// What went wrong, as far as the user can do something about it.
enum class DbFault {
    Other,     // our own refusals and programming faults: text() says it all
    Busy,      // the other program holds the lock
    ReadOnly,  // file or folder cannot be written
    DiskFull,
    NotADatabase,  // not an SQLite file at all
    Damaged,       // an SQLite file that fails its check
    CannotOpen,
    IoError,
    NotOurs,         // an SQLite file of another program
    UnknownVersion,  // ours, but made by a newer version
    Stopped,         // the user stopped it (the start's check, the upgrade): said as information
};

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& text);
    // A fault with the text shown to the user and the detail (driver text, file) beneath it.
    DbError(DbFault fault, const QString& userText, const QString& detail);
    // The driver's error of a statement (`sql` may be empty), mapped to a fault.
    static DbError fromDriver(const QSqlError& error, const QString& sql = QString());

    // Everything known: the user text (if any), the detail and the statement.
    QString text() const { return QString::fromUtf8(what()); }
    DbFault fault() const { return fault_; }
    QString userText() const { return userText_; }
    QString detail() const { return detail_; }
    // Thrown while a Transaction was open: everything of it is rolled back.
    bool inTransaction() const { return inTransaction_; }

private:
    DbFault fault_ = DbFault::Other;
    QString userText_;
    QString detail_;
    bool inTransaction_ = false;
};

// The message for the user: what happened and what to do, a note that the operation was
// undone when it ran in a transaction, and the driver's text as a detail line.
QString userMessage(const DbError& error);

// Positional (`?`) or named (`:name`) values for one statement.
class SqlParams {
public:
    SqlParams() = default;
    SqlParams(std::initializer_list<QVariant> values) : positional_(values) {}
    SqlParams(const QVariantList& values) : positional_(values) {}
    SqlParams(const QVariantMap& values) : named_(values) {}
    void bindTo(QSqlQuery& q) const;
    bool isEmpty() const { return positional_.isEmpty() && named_.isEmpty(); }
    int size() const { return int(positional_.size() + named_.size()); }
private:
    QVariantList positional_;
    QVariantMap named_;
};

// A fully read result: rows stay valid after further queries run.
// Column names are looked up without regard to case, as the SQL text names them freely.
class Rows {
public:
    // Rows made in memory rather than read: figures the engine computes, lines a window holds.
    static Rows fromValues(const QStringList& columns, const QVector<QVector<QVariant>>& values);
    int count() const { return rowCount_; }
    bool isEmpty() const { return rowCount_ == 0; }
    const QStringList& columns() const { return columns_; }
    int columnIndex(const QString& name) const;  // -1 when absent
    bool isBitColumn(int col) const { return col >= 0 && col < bitColumn_.size() && bitColumn_.at(col); }
    QVariant value(int row, int col) const;
    QVariant value(int row, const QString& col) const;
    // The value as the system reads values: see dbText().
    QString text(int row, int col) const;
    QString text(int row, const QString& col) const;
    double number(int row, const QString& col) const;
    // Every cell, row by row (columns().size() a row): a grid shares them without a copy.
    const CellStore& cells() const { return cells_; }
    // The sum of column `col` over every row, each cell as CellStore::number reads it, added in row
    // order from 0, kept as the rows were read from the database: false when it was not kept (a
    // column holding text or bytes, rows made in memory). A list's footer then needs not go through
    // the cells again on the thread that shows them.
    bool sumAsRead(int col, double* sum) const;

    // Cursor style for code that walks the rows.
    bool eof() const { return cursor_ >= count(); }
    void first() { cursor_ = 0; }
    void next() { ++cursor_; }
    int cursor() const { return cursor_; }
    QString text(const QString& col) const { return text(cursor_, col); }
    QVariant value(const QString& col) const { return value(cursor_, col); }

private:
    friend Rows readRows(QSqlQuery& q);
    friend class RowsReader;
    void addColumn(const QString& name, bool bit);

    QStringList columns_;
    QVector<bool> bitColumn_;
    QHash<QString, int> index_;
    CellStore cells_;
    QVector<double> sums_;  // per column, while summed_ holds: numbers and nulls only
    QVector<bool> summed_;
    int rowCount_ = 0;
    int cursor_ = 0;
};

Rows readRows(QSqlQuery& q);

// A long result read in two steps: `index` gives every row with its key and the fields a list
// filters and sums over; `page` the full rows of some keys, read as they are shown.
struct PagedRows {
    QString keyField;
    std::function<Rows()> index;
    std::function<Rows(const QStringList& keys)> page;
};

// A list too long to read even an index of it at once (a goods picker over 200,000 goods), kept
// where it is: `count` gives how many rows a search text leaves, `rows` a run of them in the list's
// order (from row `offset`, at most `limit`), read as they are shown, and `position` the row of the
// first row whose `keyField` holds `key` (-1 when the list or the search leaves it out).
// None of them changes what the list or a copy of it holds: a search may count on one thread while
// another reads the pages of the search shown.
struct WindowedRows {
    QString keyField;
    std::function<int(const QString& search)> count;
    std::function<Rows(const QString& search, int offset, int limit)> rows;
    std::function<int(const QString& search, const QString& key)> position;
    // Counts as `count` does and gives the list to read that search's pages from: a copy of its own
    // that keeps what the count read (the rows' keys), for a list that keeps them; unset for one
    // that keeps nothing (countedRows).
    std::function<WindowedRows(const QString& search, int* count)> counted;
};

// The rows `search` leaves of `list` (*count) and the list to read them from: `counted`'s copy, or
// the list itself.
inline WindowedRows countedRows(const WindowedRows& list, const QString& search, int* count) {
    if (list.counted) return list.counted(search, count);
    *count = list.count ? list.count(search) : 0;
    return list;
}

// Text of a stored value: null -> "", bit -> "True"/"False", numbers with at most 4 decimals
// and no trailing zeros, everything else as stored.
QString dbText(const QVariant& v, bool bitColumn = false);

// The folder the programs treat as their home: JXC_HOME when set, else the executable's folder.
QString appHome();
QString dataDir();
QString homePath(const QString& relative);

namespace Db {
inline constexpr const char* kDefaultDbFile = "jxc.db";
inline constexpr const char* kZtDbFile = "codeinfo.db";
// PRAGMA application_id of every database this system makes ("JXC1").
inline constexpr int kApplicationId = 0x4A584331;

// Connects the main connection to data/<fileName>. A missing file, or one without any table, is
// created with every table and its seed rows (the schema hook below). An existing file is checked
// first (checkDatabaseFile) and refused with a DbError that names it, without being changed.
// Disconnects first when connected.
void connectDatabase(const QString& fileName = QString::fromLatin1(kDefaultDbFile));
void closeDatabase();
bool isConnected();
QSqlDatabase database();
QString databasePath();       // full path of the file in use
QString currentFileName();    // file name within data/

// Hook that creates every table with its seed rows in a new database; set by the schema code.
using SchemaCreator = void (*)();
void setSchemaCreator(SchemaCreator creator);

// Follows the upgrade of an older file as it runs (steps done of the upgrade's total, also from inside
// a long statement and every few milliseconds of its commit); only a file that needs an upgrade calls
// it. The upgrade runs on a thread with a connection of its own, and this is called on the thread that
// connects. Returning false stops the upgrade: it rolls back, leaving the file as it was, and
// connectDatabase throws a DbError that says so. Empty (the default): nothing follows it.
using UpgradeProgress = std::function<bool(int done, int total)>;
void setUpgradeProgress(UpgradeProgress progress);
// Follows the check of the whole file that a start makes after a program ended without closing it
// (pages read of the pages it reads, every few milliseconds, on the thread that connects, while a
// thread with a read-only connection of its own reads them). Returning false stops it: the file is
// neither opened nor changed, the next start checks it again, and connectDatabase throws a DbError
// that says so. Empty (the default): nothing follows it.
void setCheckProgress(StepReport progress);
// Said by the upgrade: the steps it is about to run, then each one done.
void upgradeStepsAhead(int total);
void upgradeStepDone();

// Test aid: the Nth statement from now (1 = the next one) run through execSQL fails with a
// DbError. 0 switches it off. Lets posting tests prove that a failure halfway applies nothing.
void failAfterStatements(int n);
// A step of a job that changes files without execSQL (a restore's copies and load) counts as one
// such statement: the failure set by failAfterStatements may fall on it (a DbError naming `what`).
void failurePoint(const QString& what);

// A connection of this program to the file `path` got SQLite's result `sqliteCode`: a damaged page
// (SQLITE_CORRUPT, SQLITE_NOTADB) of the open database keeps this program from marking it closed
// cleanly, so that the next start reads it whole. The connections to it note their results
// themselves; work on a connection of its own to it (a copy, a load) says them here.
void noteDamage(const QString& path, int sqliteCode);
// Whether a damaged page of the open database was met since it was opened.
bool damageMet();

// What an existing database file is, found without changing it (read-only access only).
struct FileCheck {
    enum Status { Missing, Empty, Fresh, Ours, Refused };
    Status status = Missing;  // Fresh: an SQLite file without any table; Empty: zero bytes
    bool unmarked = false;    // ours, from before databases carried the application id
    DbFault fault = DbFault::Other;
    QString problem;          // the refusal, naming the file
    QString detail;
};
// `needWrite`: a file or folder that cannot be written is refused too. `readWhole` false reads its
// header and tables only, for a caller that checks every page itself.
FileCheck checkDatabaseFile(const QString& path, bool needWrite = true, bool readWhole = true);

// Test aid: how long connections opened from now on wait for another program's lock before
// they report the database busy (10 s); 0 restores that.
void setLockWait(int ms);
// Test aid: how long writing must pause before the log's file is truncated (0.5 s); 0 restores that.
// Starts the pause again, as a commit would.
void setLogIdleWait(int ms);

// What a transaction of the main connection does while another program's write keeps it from
// starting for longer than 0.2 s: `follow` is called once such a wait has lasted that long and
// gives what is then called every few milliseconds until the lock is had or the wait is over (the
// lock wait: "busy"); its false ends the wait at once, the transaction refused (DbFault::Busy) with
// nothing begun. Unset: the wait shows nothing.
using WriterWait = std::function<std::function<bool()>()>;
void setWriterWait(WriterWait follow);

// Statements left before the injected failure; 0 once it has fired or when none is set.
int pendingFailure();

// Test aids for the statements run aside (StatementsAside): `held` keeps the worker from starting
// its next statement until released (a stop still ends it); `allowed` false runs every statement
// on the main connection, so that a trace of that connection sees them all (returns what it was).
void holdStatementsAside(bool held);
// The same for the work written aside (writeAside), after it has run `statements` statements: a
// stop then comes halfway through it, before its commit, however quick the machine.
void holdWritesAsideAfter(int statements);
// The same for the statements run aside, after `statements` more of them have run: a test stops a
// read between two of its statements.
void holdStatementsAsideAfter(int statements);
bool allowStatementsAside(bool allowed);
// How many statements ran aside since the program started.
int statementsRunAside();
// Test aid: how many reads started through a ReadAside have neither ended nor been stopped.
int readsAsidePending();
// Test aid: the statements of those reads come to so far, each counted once: as it waits held, or
// as it starts.
int readStatementsBegun();
}  // namespace Db

// While one lives, the statements this thread runs through the helpers below outside a
// transaction go to a connection of their own (the same file, the same settings) on a thread of
// their own, and this thread calls `waiting` every few milliseconds until each has ended: it
// repaints and answers meanwhile. `waiting` returning false interrupts the statement
// (sqlite3_interrupt) and throws JobCancelled (datalayer/JobSteps.h): the work it was part of
// ends, and nothing of it is shown. A statement run from within `waiting` (a grid
// painting its page) runs here, on the main connection. Scopes nest: the outermost one counts.
class StatementsAside {
public:
    explicit StatementsAside(std::function<bool()> waiting);
    ~StatementsAside();
    StatementsAside(const StatementsAside&) = delete;
    StatementsAside& operator=(const StatementsAside&) = delete;
    // Whether this scope is the outermost one (the one whose `waiting` is called).
    bool outermost() const { return outermost_; }
    // Whether this thread runs within a scope.
    static bool active();

private:
    bool outermost_ = false;
};

// While one lives within a StatementsAside, the statements this thread runs aside read one snapshot
// of the database: the first begins a read transaction on their connection, which lasts until the
// scope ends (a stop or an error ends it too), so that figures put together from several statements
// belong together, as one statement's do, whatever this or another program posts meanwhile. Reads
// only: a write there fails. Elsewhere (no statements aside, within a transaction) it does nothing:
// the statements run on the main connection as they would. Scopes nest: the outermost counts. Only
// the main thread opens one (the statements' connection is one for every thread).
class ReadTogether {
public:
    ReadTogether();
    ~ReadTogether();
    ReadTogether(const ReadTogether&) = delete;
    ReadTogether& operator=(const ReadTogether&) = delete;

private:
    bool outermost_ = false;
};

struct ReadJob;

// A read that leaves this thread, so that it never waits for it (a search typed into a list of
// 200,000 goods): `read` runs on a thread and a connection of their own (the same file, the same
// settings), its statements in one read transaction, so that what it reads belongs together; the
// query helpers below called within it run there. `done` then runs on the program's main thread,
// from its event loop, with what `read` threw (null when nothing). A newer start() or cancel() stops
// the read before it, interrupting its statement, and its `done` never runs; so does the end of its
// ReadAside, and closing the database. Without statements aside (Db::allowStatementsAside(false))
// or inside a transaction, `read` and `done` run at once, on the main connection.
// Db::holdStatementsAside holds its statements too. Only the main thread starts one.
class ReadAside {
public:
    ReadAside() = default;
    ~ReadAside();
    ReadAside(const ReadAside&) = delete;
    ReadAside& operator=(const ReadAside&) = delete;
    void start(std::function<void()> read, std::function<void(std::exception_ptr)> done);
    void cancel();
    // Started, and neither ended nor stopped.
    bool running() const;
    // Follows the running read here until it ends (datalayer/WorkAside.h's followJob): `follow` every
    // 20 ms (0 of 0), the program repainting there; its false stops the read (its `done` then never
    // runs) and is returned once the read has ended. Otherwise its `done`, with what `read` threw,
    // still comes through the event loop. A read run at once has ended already.
    bool follow(const StepReport& follow);

private:
    std::shared_ptr<ReadJob> job_;
};

// Work that writes in one transaction (a goods import of 200,000 rows), run on a connection and a
// thread of their own while this thread follows it: `work` calls the query helpers below as it would
// on the main connection (they run on its connection, and a Transaction there joins the one around
// it) and says how far it is through the StepReport it is handed, which never waits for this thread.
// This thread calls `follow` with the last of those every 20 ms (done 0 of total 0 until the first);
// `follow` false stops the work at its next statement or step, and JobCancelled is thrown here. The
// transaction commits when `work` returns; whatever it throws (the stop too) rolls it back first, so
// that nothing of it is written, and is thrown here. Inside a transaction, without statements aside
// (a trace of the main connection) or without a database, `work` runs here in one Transaction.
// Db::holdStatementsAside holds its statements too (a stop still ends them).
void writeAside(const std::function<void(const StepReport& step)>& work, const StepReport& follow);

// Query helpers with the system's own names.
QString getFieldValue(const QString& sql, const SqlParams& params = {});
int execSQL(const QString& sql, const SqlParams& params = {});   // returns rows affected
// An insert of one row (on the main connection, never aside); returns the row's id.
qint64 insertSQL(const QString& sql, const SqlParams& params = {});
Rows openSelect(const QString& sql, const SqlParams& params = {});
// Reads the statement as openSelect does and hands the rows to `take` on the thread that read them
// (aside while a search runs), where they are freed too: work over every row of a long result, and
// its freeing, stay off the waiting thread, which gets only what `take` keeps.
void openSelectTaking(const QString& sql, const SqlParams& params, const std::function<void(const Rows&)>& take);
// An executed query for callers that need a live QSqlQuery (grids, models).
QSqlQuery openQuery(const QString& sql, const SqlParams& params = {});
// Drops the table if it exists; never reports an error. Only names chosen by code come here.
void dropTable(const QString& tableName);
bool tableExists(const QString& tableName);

// Account-set list database data/codeinfo.db.
void connectZtDatabase();
void closeZtDatabase();
bool isZtConnected();
QString getFieldValueZT(const QString& sql, const SqlParams& params = {});
int execSQLZT(const QString& sql, const SqlParams& params = {});
Rows openSelectZT(const QString& sql, const SqlParams& params = {});

// Begins a transaction on construction and rolls it back in the destructor unless commit()
// ran. A guard opened while another is active joins it: only the outermost one commits, and
// a joined guard that ends without commit dooms the whole transaction.
class Transaction {
public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    static bool active();
private:
    bool finished_ = false;
    bool outermost_ = false;
    bool own_ = false;  // joined the transaction of this thread's own connection (writeAside)
};

// The same guard for the account-set list database; guards there do not nest.
class ZtTransaction {
public:
    ZtTransaction();
    ~ZtTransaction();
    ZtTransaction(const ZtTransaction&) = delete;
    ZtTransaction& operator=(const ZtTransaction&) = delete;
    void commit();
private:
    bool finished_ = false;
};

}  // namespace jxc

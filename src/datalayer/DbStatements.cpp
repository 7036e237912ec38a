// Statements and rows: the main connection's prepared statements, the statements' values bound and
// read, the rows read whole, and the query helpers every window uses, each running its statement
// on this thread's connection.
#include "datalayer/DbInternals.h"
#include "datalayer/Money.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>

namespace jxc {

namespace dbi {
QSqlQuery prepared(const QSqlDatabase& db, const QString& sql, const SqlParams& params) {
    if (!db.isOpen()) throw DbError(QStringLiteral("数据库未连接"));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw DbError::fromDriver(q.lastError(), sql);
    params.bindTo(q);
    if (!q.exec()) throw DbError::fromDriver(q.lastError(), sql);
    return q;
}

// Statements of the main connection, prepared once and run again: a posting runs the same few
// statements for every line, and preparing each anew would cost more than running it. They run on
// SQLite's own interface over the driver's connection, behind a QSqlQuery as any other result: the
// driver's own binding names every positional value (":N") as text, which costs more than the
// statement. Values bind and read as the Qt driver binds and reads them.
class NativeResult : public QSqlResult {
public:
    NativeResult(const QSqlDriver* driver, sqlite3_stmt* stmt, const QString& sql)
        : QSqlResult(driver), stmt_(stmt), values_(sqlite3_bind_parameter_count(stmt)) {
        setQuery(sql);
        setForwardOnly(true);
        const int n = sqlite3_column_count(stmt);
        for (int i = 0; i < n; ++i) {
            const char* type = sqlite3_column_decltype(stmt, i);
            const bool bit = type && (qstricmp(type, "boolean") == 0 || qstricmp(type, "bool") == 0);
            record_.append(
                QSqlField(QString(static_cast<const QChar*>(sqlite3_column_name16(stmt, i))).remove(QLatin1Char('"')),
                          bit ? QMetaType::fromType<bool>() : QMetaType::fromType<QString>()));
        }
    }
    ~NativeResult() override { sqlite3_finalize(stmt_); }
    int values() const { return values_; }
    sqlite3_stmt* statement() const { return stmt_; }
    // Whether run() stopped on a first row that has not been read yet.
    bool firstRowWaiting() const { return row_ && at() == QSql::BeforeFirstRow; }
    QSqlError stepError(int rc) const { return error(rc); }

    // Runs the bound statement up to its first row (or its end).
    void run(const QString& sql) {
        sqlite3_reset(stmt_);
        if (bindError_ != SQLITE_OK) {
            const int rc = bindError_;
            bindError_ = SQLITE_OK;
            throw DbError(QStringLiteral("Unable to bind parameters: ") + QString::fromUtf8(sqlite3_errstr(rc)) +
                          QLatin1Char('\n') + sql);
        }
        const int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            noteDamageOn(sqlite3_db_handle(stmt_), rc);
            const DbError e = DbError::fromDriver(error(rc), sql);
            sqlite3_reset(stmt_);
            throw e;
        }
        row_ = rc == SQLITE_ROW;
        changes_ = sqlite3_stmt_readonly(stmt_) ? 0 : sqlite3_changes(sqlite3_db_handle(stmt_));
        setSelect(sqlite3_column_count(stmt_) > 0);
        setLastError(QSqlError());
        setAt(QSql::BeforeFirstRow);
        setActive(true);
    }

protected:
    void bindValue(int pos, const QVariant& v, QSql::ParamType) override { bind(pos + 1, v); }
    void bindValue(const QString& name, const QVariant& v, QSql::ParamType) override {
        const int i = sqlite3_bind_parameter_index(stmt_, name.toUtf8().constData());
        if (i > 0)
            bind(i, v);
        else
            bindError_ = SQLITE_RANGE;
    }
    QVariant data(int i) override {
        switch (sqlite3_column_type(stmt_, i)) {
            case SQLITE_INTEGER:
                return QVariant(qlonglong(sqlite3_column_int64(stmt_, i)));
            case SQLITE_FLOAT:
                return QVariant(sqlite3_column_double(stmt_, i));
            case SQLITE_NULL:
                return QVariant(QMetaType::fromType<QString>());
            case SQLITE_BLOB:
                return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, i)),
                                           sqlite3_column_bytes(stmt_, i)));
            default:
                // Read as stored (UTF-8): asking SQLite for UTF-16 makes it allocate a converted copy
                // of every text cell first, which cost more than the statement on a long list.
                return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i)),
                                                  sqlite3_column_bytes(stmt_, i)));
        }
    }
    bool isNull(int i) override { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }
    bool reset(const QString&) override { return false; }
    bool fetch(int i) override { return i == at() + 1 && fetchNext(); }
    bool fetchFirst() override {
        if (at() != QSql::BeforeFirstRow || !row_) return false;
        setAt(0);
        return true;
    }
    bool fetchNext() override {
        if (at() == QSql::BeforeFirstRow) return fetchFirst();
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) {
            setAt(at() + 1);
            return true;
        }
        // Said through lastError: no exception crosses the driver's frames.
        if (rc != SQLITE_DONE) {
            noteDamageOn(sqlite3_db_handle(stmt_), rc);
            setLastError(error(rc));
        }
        return false;
    }
    bool fetchLast() override { return false; }
    int size() override { return -1; }
    int numRowsAffected() override { return changes_; }
    QSqlRecord record() const override { return record_; }
    void detachFromResultSet() override {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    QVariant handle() const override { return QVariant::fromValue(static_cast<void*>(stmt_)); }

private:
    QSqlError error(int rc) const {
        return QSqlError(QStringLiteral("Unable to fetch row"),
                         QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt_))), QSqlError::StatementError,
                         QString::number(rc));
    }
    void bind(int i, const QVariant& v) {
        const int rc = bindOne(i, v);
        if (rc != SQLITE_OK) bindError_ = rc;
    }
    // As the Qt driver binds: null for no value and null strings, bytes, dates; text copied.
    int bindOne(int i, const QVariant& v) {
        const int type = v.typeId();
        if (type == QMetaType::QString) {
            const QString& t = *static_cast<const QString*>(v.constData());
            if (t.isNull()) return sqlite3_bind_null(stmt_, i);
            return sqlite3_bind_text16(stmt_, i, t.utf16(), int(t.size() * sizeof(QChar)), SQLITE_TRANSIENT);
        }
        if (!v.isValid() || v.isNull()) return sqlite3_bind_null(stmt_, i);
        switch (type) {
            case QMetaType::Double:
                return sqlite3_bind_double(stmt_, i, v.toDouble());
            case QMetaType::Int:
            case QMetaType::Bool:
                return sqlite3_bind_int(stmt_, i, v.toInt());
            case QMetaType::UInt:
            case QMetaType::LongLong:
                return sqlite3_bind_int64(stmt_, i, v.toLongLong());
            case QMetaType::QByteArray: {
                const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
                if (b.isNull()) return sqlite3_bind_null(stmt_, i);
                return sqlite3_bind_blob(stmt_, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            }
            case QMetaType::QDate:
                if (v.toDate().isNull()) return sqlite3_bind_null(stmt_, i);
                break;
            case QMetaType::QTime:
                if (v.toTime().isNull()) return sqlite3_bind_null(stmt_, i);
                break;
            case QMetaType::QDateTime:
                if (v.toDateTime().isNull()) return sqlite3_bind_null(stmt_, i);
                break;
            default:
                break;
        }
        const QString t = type == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODateWithMs)
                          : type == QMetaType::QTime   ? v.toTime().toString(QStringLiteral("hh:mm:ss.zzz"))
                                                       : v.toString();
        return sqlite3_bind_text16(stmt_, i, t.utf16(), int(t.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }

    sqlite3_stmt* stmt_;
    int values_;
    bool row_ = false;
    int changes_ = 0;
    int bindError_ = SQLITE_OK;
    QSqlRecord record_;
};

std::unordered_map<QString, CachedStatement>& statementCache() {
    static auto* cache = new std::unordered_map<QString, CachedStatement>();
    return *cache;
}
constexpr int kStatementCacheSize = 256;

void clearStatementCache() { statementCache().clear(); }

// Prepares `sql` on `h`, or throws the driver's error: the main connection's cache and the
// statements run aside alike.
sqlite3_stmt* prepareOn(sqlite3* h, const QString& sql) {
    sqlite3_stmt* stmt = nullptr;
    const void* tail = nullptr;
    const int rc = sqlite3_prepare16_v2(h, sql.utf16(), int(sql.size() * sizeof(QChar)), &stmt, &tail);
    if (rc != SQLITE_OK || !stmt) {
        noteDamageOn(h, rc);
        const QSqlError e(QStringLiteral("Unable to execute statement"), QString::fromUtf8(sqlite3_errmsg(h)),
                          QSqlError::StatementError, QString::number(rc));
        sqlite3_finalize(stmt);
        throw DbError::fromDriver(e, sql);
    }
    if (tail && !QString(static_cast<const QChar*>(tail)).trimmed().isEmpty()) {
        sqlite3_finalize(stmt);
        throw DbError(QStringLiteral("Unable to execute multiple statements at a time\n") + sql);
    }
    return stmt;
}

// A statement of a connection's own cache (a connection other than the main one), prepared on `h`
// when the cache lacks it, and bound; the caller runs it.
CachedStatement& boundOn(std::unordered_map<QString, CachedStatement>& cache, sqlite3* h, const QString& sql,
                         const SqlParams& params) {
    auto it = cache.find(sql);
    if (it == cache.end()) {
        if (cache.size() >= kStatementCacheSize) cache.clear();
        auto* result = new NativeResult(nullptr, prepareOn(h, sql), sql);
        it = cache.emplace(sql, CachedStatement{QSqlQuery(result), result}).first;
    }
    if (it->second.result->values() != params.size()) throw DbError(QStringLiteral("Parameter count mismatch\n") + sql);
    params.bindTo(it->second.query);
    return it->second;
}

// Runs a statement of the main connection through the cache. The caller reads what it needs and
// calls finish(), so no statement stays open between calls.
CachedStatement& runCached(const QString& sql, const SqlParams& params) {
    // The cache is emptied whenever the main connection opens or closes, so a statement found in it
    // belongs to the open connection and the connection lookup is needed only to prepare a new one.
    std::unordered_map<QString, CachedStatement>& cache = statementCache();
    auto it = cache.find(sql);
    if (it == cache.end()) {
        QSqlDatabase db = QSqlDatabase::database(kMainConn, false);
        sqlite3* h = db.isOpen() ? handleOf(db) : nullptr;
        if (!h) throw DbError(QStringLiteral("数据库未连接"));
        if (cache.size() >= kStatementCacheSize) cache.clear();
        sqlite3_stmt* stmt = prepareOn(h, sql);
        auto* result = new NativeResult(db.driver(), stmt, sql);
        it = cache.emplace(sql, CachedStatement{QSqlQuery(result), result}).first;
    }
    if (it->second.result->values() != params.size()) throw DbError(QStringLiteral("Parameter count mismatch\n") + sql);
    QSqlQuery& q = it->second.query;
    params.bindTo(q);
    it->second.result->run(sql);
    return it->second;
}

void runBound(CachedStatement& c, const QString& sql) { c.result->run(sql); }

QString firstField(QSqlQuery& q) {
    if (!q.next()) return QString();
    const bool bit = q.record().field(0).metaType().id() == QMetaType::Bool;
    return dbText(q.value(0), bit);
}

}  // namespace dbi

using namespace dbi;

namespace {
// Text is stored as text: an empty QString that happens to be null still binds as ''.
// Only an invalid QVariant stands for SQL null.
QVariant bindable(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QString && v.toString().isNull()) return QVariant(QStringLiteral(""));
    return v;
}
}  // namespace

void SqlParams::bindTo(QSqlQuery& q) const {
    for (int i = 0; i < positional_.size(); ++i) q.bindValue(i, bindable(positional_.at(i)));
    for (auto it = named_.cbegin(); it != named_.cend(); ++it) {
        const QString key = it.key().startsWith(':') ? it.key() : QStringLiteral(":") + it.key();
        q.bindValue(key, bindable(it.value()));
    }
}

int Rows::columnIndex(const QString& name) const { return index_.value(name.toLower(), -1); }

QVariant Rows::value(int row, int col) const {
    if (row < 0 || row >= rowCount_ || col < 0 || col >= columns_.size()) return {};
    const qsizetype cell = qsizetype(row) * columns_.size() + col;
    // A null read from the database comes back as the driver gives it: a null text.
    if (cells_.isNull(cell)) return QVariant(QMetaType::fromType<QString>());
    return cells_.value(cell);
}

QVariant Rows::value(int row, const QString& col) const {
    const int c = columnIndex(col);
    if (c < 0) throw DbError(QStringLiteral("没有字段 ") + col);
    return value(row, c);
}

QString Rows::text(int row, int col) const {
    if (col < 0 || col >= columns_.size()) return QString();
    return dbText(value(row, col), bitColumn_.at(col));
}

QString Rows::text(int row, const QString& col) const {
    const int c = columnIndex(col);
    if (c < 0) throw DbError(QStringLiteral("没有字段 ") + col);
    return text(row, c);
}

double Rows::number(int row, const QString& col) const { return value(row, col).toDouble(); }

bool Rows::sumAsRead(int col, double* sum) const {
    if (col < 0 || col >= summed_.size() || !summed_.at(col)) return false;
    *sum = sums_.at(col);
    return true;
}

void Rows::addColumn(const QString& name, bool bit) {
    if (!index_.contains(name.toLower())) index_.insert(name.toLower(), int(columns_.size()));
    columns_ << name;
    bitColumn_ << bit;
}

Rows Rows::fromValues(const QStringList& columns, const QVector<QVector<QVariant>>& values) {
    Rows r;
    for (const QString& c : columns) r.addColumn(c, false);
    r.cells_.reserve(qsizetype(values.size()) * columns.size());
    for (const QVector<QVariant>& row : values) {
        for (qsizetype i = 0; i < columns.size(); ++i) r.cells_.appendExact(i < row.size() ? row.at(i) : QVariant());
        ++r.rowCount_;
    }
    return r;
}

Rows readRows(QSqlQuery& q) {
    Rows r;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        r.addColumn(rec.fieldName(i), rec.field(i).metaType().id() == QMetaType::Bool);
    while (q.next()) {
        for (int i = 0; i < rec.count(); ++i) r.cells_.appendExact(q.value(i));
        ++r.rowCount_;
    }
    return r;
}

QString dbText(const QVariant& v, bool bitColumn) {
    if (!v.isValid() || v.isNull()) return QString();
    const int type = v.metaType().id();
    if (bitColumn || type == QMetaType::Bool) {
        if (type == QMetaType::QString) {
            const QString s = v.toString();
            if (s.compare("true", Qt::CaseInsensitive) == 0) return QStringLiteral("True");
            if (s.compare("false", Qt::CaseInsensitive) == 0) return QStringLiteral("False");
            bool ok = false;
            const double d = s.toDouble(&ok);
            if (ok) return d != 0 ? QStringLiteral("True") : QStringLiteral("False");
            return s;
        }
        return v.toDouble() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    }
    if (type == QMetaType::Double || type == QMetaType::Float) return moneyText(v.toDouble());
    return v.toString();
}

namespace Db {
void dropPreparedStatements() { clearStatementCache(); }
}  // namespace Db

namespace {
// Where a statement this thread runs through the helpers goes: the one place that decides it.
enum class Route {
    Reading,  // the reading thread's connection (within a ReadAside's read)
    Aside,    // the statements' worker, this thread waiting (within a StatementsAside scope)
    Own,      // this thread's own connection (the upgrade, work written aside)
    Main,     // the main connection, on its own thread
};

// `aside` false: the statement never goes aside (it reads the connection's state after it). A thread
// with no connection of its own fails loudly (DbError) rather than borrowing the main one.
Route routeOf(const QString& sql, bool aside = true) {
    if (onReadingThread()) return Route::Reading;
    if (aside && goesAside()) return Route::Aside;
    if (t_own) return Route::Own;
    requireMainThread(sql);
    return Route::Main;
}

// Runs `sql` bound to `params` up to its first row on the connection `route` names and hands the
// statement to `use` on the thread that runs it; the statement is reset after, whatever happens, so
// none stays open between calls.
template <class Use>
void withStatement(Route route, const QString& sql, const SqlParams& params, const Use& use) {
    const auto used = [&sql, &use](CachedStatement& c) {
        struct Finish {
            QSqlQuery& q;
            ~Finish() { q.finish(); }
        } finish{c.query};
        use(c);
    };
    switch (route) {
        case Route::Reading:
            used(runCachedReading(sql, params));
            return;
        case Route::Aside:
            runAside([&](Worker& w) { used(w.runCached(sql, params)); });
            return;
        case Route::Own:
            used(t_own->runCached(sql, params));
            return;
        case Route::Main:
            used(runCached(sql, params));
            return;
    }
}
}  // namespace

QString getFieldValue(const QString& sql, const SqlParams& params) {
    QString v;
    withStatement(routeOf(sql), sql, params, [&](CachedStatement& c) {
        v = firstField(c.query);
        if (c.query.lastError().isValid()) throw DbError::fromDriver(c.query.lastError(), sql);
    });
    return v;
}

int execSQL(const QString& sql, const SqlParams& params) {
    if (failureDue()) throw DbError(QStringLiteral("injected failure before: ") + sql);
    int n = 0;
    withStatement(routeOf(sql), sql, params, [&](CachedStatement& c) { n = c.query.numRowsAffected(); });
    return n;
}

// Never aside: it reads the last row id of the connection that ran it.
qint64 insertSQL(const QString& sql, const SqlParams& params) {
    const Route route = routeOf(sql, false);
    if (route == Route::Reading) throw DbError(QStringLiteral("an insert within a read: ") + sql);
    if (failureDue()) throw DbError(QStringLiteral("injected failure before: ") + sql);
    withStatement(route, sql, params, [](CachedStatement&) {});
    return sqlite3_last_insert_rowid(route == Route::Own ? t_own->handle() : handleOf(mainDb()));
}

// Reads a statement of the cache straight from SQLite into compact cells: the same values the
// driver's rows give (qlonglong, double, text, null text, bytes), without a QVariant per cell.
class RowsReader {
public:
    static Rows read(NativeResult& result, const QSqlRecord& record, const QString& sql) {
        Rows r;
        for (int i = 0; i < record.count(); ++i)
            r.addColumn(record.fieldName(i), record.field(i).metaType().id() == QMetaType::Bool);
        sqlite3_stmt* stmt = result.statement();
        const int n = int(record.count());
        // Each column summed as it is read, while its cells are at hand (see Rows::sumAsRead).
        r.sums_.fill(0.0, n);
        r.summed_.fill(true, n);
        double* sums = r.sums_.data();
        bool* summed = r.summed_.data();
        CellStore::Filler fill(r.cells_);
        bool row = result.firstRowWaiting();
        while (row) {
            fill.room(n);
            for (int i = 0; i < n; ++i) {
                // One call to the statement a cell, the rest read off its value: the connections
                // run without SQLite's mutex, so the value needs none held.
                sqlite3_value* v = sqlite3_column_value(stmt, i);
                switch (sqlite3_value_type(v)) {
                    case SQLITE_INTEGER: {
                        const qint64 x = sqlite3_value_int64(v);
                        fill.integer(x);
                        sums[i] += double(x);
                        break;
                    }
                    case SQLITE_FLOAT: {
                        const double x = sqlite3_value_double(v);
                        fill.real(x);
                        sums[i] += x;
                        break;
                    }
                    case SQLITE_NULL:
                        fill.null();
                        sums[i] += 0.0;
                        break;
                    case SQLITE_BLOB:
                        fill.other(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
                        summed[i] = false;
                        break;
                    default: {
                        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
                        fill.utf8(text, sqlite3_value_bytes(v));
                        summed[i] = false;
                    }
                }
            }
            ++r.rowCount_;
            const int rc = sqlite3_step(stmt);
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw DbError::fromDriver(result.stepError(rc), sql);
            row = rc == SQLITE_ROW;
        }
        return r;
    }
};

Rows openSelect(const QString& sql, const SqlParams& params) {
    Rows rows;
    withStatement(routeOf(sql), sql, params,
                  [&](CachedStatement& c) { rows = RowsReader::read(*c.result, c.query.record(), sql); });
    return rows;
}

void openSelectTaking(const QString& sql, const SqlParams& params, const std::function<void(const Rows&)>& take) {
    withStatement(routeOf(sql), sql, params, [&](CachedStatement& c) {
        const Rows rows = RowsReader::read(*c.result, c.query.record(), sql);
        take(rows);
    });
}

QSqlQuery openQuery(const QString& sql, const SqlParams& params) {
    requireMainThread(sql);
    QSqlDatabase db = Db::database();
    QSqlQuery q(db);
    const auto failed = [&] {
        noteDamageOn(handleOf(db), q.lastError().nativeErrorCode().toInt());
        return DbError::fromDriver(q.lastError(), sql);
    };
    if (!q.prepare(sql)) throw failed();
    params.bindTo(q);
    if (!q.exec()) throw failed();
    return q;
}

bool tableExists(const QString& tableName) {
    return !getFieldValue(QStringLiteral("select name from sqlite_master where type='table' and name=? collate nocase"),
                          {tableName})
                .isEmpty();
}

void dropTable(const QString& tableName) {
    requireMainThread(QStringLiteral("drop table ") + tableName);
    try {
        if (!tableExists(tableName)) return;
        QSqlQuery q(Db::database());
        // The name comes from the code's own table lists, never from user text.
        q.exec(QStringLiteral("drop table \"") + QString(tableName).remove('"') + QStringLiteral("\""));
    } catch (...) {
    }
}

// The account-set list's connection is the main thread's too.
QString getFieldValueZT(const QString& sql, const SqlParams& params) {
    requireMainThread(sql);
    QSqlQuery q = prepared(ztDb(), sql, params);
    return firstField(q);
}

int execSQLZT(const QString& sql, const SqlParams& params) {
    requireMainThread(sql);
    QSqlQuery q = prepared(ztDb(), sql, params);
    return q.numRowsAffected();
}

Rows openSelectZT(const QString& sql, const SqlParams& params) {
    requireMainThread(sql);
    QSqlQuery q = prepared(ztDb(), sql, params);
    return readRows(q);
}

}  // namespace jxc

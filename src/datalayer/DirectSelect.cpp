/*
 * Runs a query through SQLite's C interface on the connection that Qt already holds open, so it
 * sees that connection's own state. Control goes one way: fetch the handle, prepare, bind, hand
 * out the column names, then step row by row. The streaming function does all of this, and the
 * collecting one only supplies callbacks that store what arrives. Every SQLite failure leaves as a
 * DbError.
 */
#include "datalayer/DirectSelect.h"

#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

namespace jxc {

namespace {

// The driver's QVariant holds the pointer itself, so constData() points at a sqlite3* and is
// dereferenced once. The type name is compared first because the cast would be meaningless for
// another driver's handle.
sqlite3* mainHandle() {
    const QVariant v = Db::database().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) throw DbError(QStringLiteral("数据库未连接"));
    return *static_cast<sqlite3* const*>(v.constData());
}

// SQLite keeps the message and code of the latest call on the connection, so call this straight
// after the failing one.
[[noreturn]] void fail(sqlite3* db, const QString& sql) {
    throw DbError::fromDriver(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::StatementError,
                                        QString::number(sqlite3_extended_errcode(db))),
                              sql);
}

// Finalizes the statement on every way out.
struct Statement {
    sqlite3_stmt* st = nullptr;
    // Finalizing null does nothing, which covers a prepare that failed.
    ~Statement() { sqlite3_finalize(st); }
};

void bind(sqlite3* db, sqlite3_stmt* st, int i, const QVariant& v, const QString& sql) {
    int rc;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(st, i);
    } else {
        switch (v.metaType().id()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(st, i, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(st, i, v.toDouble());
                break;
            default: {
                const QString text = v.toString();
                // The length is in bytes: two UTF-16 units give 4. SQLITE_TRANSIENT makes SQLite
                // copy the text, which is gone when this block ends.
                rc = sqlite3_bind_text16(st, i, text.utf16(), int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
            }
        }
    }
    if (rc != SQLITE_OK) fail(db, sql);
}

}  // namespace

void streamSelectDirect(const QString& sql, const QVariantList& params, const RowStream& to) {
    sqlite3* db = mainHandle();
    Statement s;
    if (sqlite3_prepare16_v2(db, sql.utf16(), int(sql.size() * sizeof(char16_t)), &s.st, nullptr) != SQLITE_OK)
        fail(db, sql);
    // SQLite counts parameters from 1, the list from 0.
    for (int i = 0; i < params.size(); ++i) bind(db, s.st, i + 1, params.at(i), sql);
    const int n = sqlite3_column_count(s.st);
    QStringList columns;
    for (int c = 0; c < n; ++c)
        columns << QString::fromUtf8(static_cast<const char*>(sqlite3_column_name(s.st, c)));
    // Sent before the first step, so a result without rows still has its names.
    to.columns(columns);
    // One buffer serves all rows; a receiver must copy what it keeps.
    QVector<QVariant> row(n);
    int rc;
    while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            // Asked per value, since one SQLite column may mix types.
            switch (sqlite3_column_type(s.st, c)) {
                case SQLITE_INTEGER:
                    row[c] = QVariant(qlonglong(sqlite3_column_int64(s.st, c)));
                    break;
                case SQLITE_FLOAT:
                    row[c] = QVariant(sqlite3_column_double(s.st, c));
                    break;
                case SQLITE_NULL:
                    row[c] = QVariant();
                    break;
                default: {
                    // Text is fetched before its byte count, so that the count fits the UTF-8
                    // form.
                    const auto* text = static_cast<const char*>(static_cast<const void*>(sqlite3_column_text(s.st, c)));
                    row[c] = QVariant(QString::fromUtf8(text, sqlite3_column_bytes(s.st, c)));
                }
            }
        }
        to.row(row.constData());
    }
    // An error may come after some rows were already handed over.
    if (rc != SQLITE_DONE) fail(db, sql);
}

Rows openSelectDirect(const QString& sql, const QVariantList& params) {
    QStringList columns;
    QVector<QVector<QVariant>> rows;
    // The row callback takes its width from the names stored by the first callback.
    streamSelectDirect(sql, params,
                       {[&](const QStringList& names) { columns = names; },
                        [&](const QVariant* values) { rows << QVector<QVariant>(values, values + columns.size()); }});
    return Rows::fromValues(columns, rows);
}

}  // namespace jxc

#include "datalayer/Db.h"
#include "datalayer/Money.h"
#include "datalayer/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace jxc {

namespace {
const char* kMainConn = "jxc_main";
const char* kZtConn = "jxc_zt";

QString g_currentFile;
Db::SchemaCreator g_schemaCreator = nullptr;
int g_failCountdown = 0;
int g_txDepth = 0;
bool g_txDoomed = false;

QSqlDatabase openSqlite(const char* connName, const QString& path) {
    QSqlDatabase db = QSqlDatabase::contains(connName) ? QSqlDatabase::database(connName, false)
                                                      : QSqlDatabase::addDatabase("QSQLITE", connName);
    if (db.isOpen()) db.close();
    db.setDatabaseName(path);
    // Both programs write the same file: wait for the other's lock instead of failing at once.
    db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
    if (!db.open()) throw DbError(db.lastError().text());
    QSqlQuery q(db);
    q.exec("PRAGMA journal_mode=WAL");
    q.exec("PRAGMA synchronous=NORMAL");
    return db;
}

QSqlQuery prepared(const QSqlDatabase& db, const QString& sql, const SqlParams& params) {
    if (!db.isOpen()) throw DbError(QStringLiteral("数据库未连接"));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw DbError(q.lastError().text() + QStringLiteral("\n") + sql);
    params.bindTo(q);
    if (!q.exec()) throw DbError(q.lastError().text() + QStringLiteral("\n") + sql);
    return q;
}

QString firstField(QSqlQuery& q) {
    if (!q.next()) return QString();
    const bool bit = q.record().field(0).metaType().id() == QMetaType::Bool;
    return dbText(q.value(0), bit);
}

QSqlDatabase mainDb() { return QSqlDatabase::database(kMainConn, false); }
QSqlDatabase ztDb() { return QSqlDatabase::database(kZtConn, false); }
}  // namespace

DbError::DbError(const QString& text) : std::runtime_error(text.toStdString()) {}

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
    if (row < 0 || row >= rows_.size() || col < 0 || col >= columns_.size()) return {};
    return rows_.at(row).at(col);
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

Rows readRows(QSqlQuery& q) {
    Rows r;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        r.columns_ << rec.fieldName(i);
        r.bitColumn_ << (rec.field(i).metaType().id() == QMetaType::Bool);
        if (!r.index_.contains(rec.fieldName(i).toLower())) r.index_.insert(rec.fieldName(i).toLower(), i);
    }
    while (q.next()) {
        QVector<QVariant> row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i) row << q.value(i);
        r.rows_ << row;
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

QString appHome() {
    const QByteArray env = qgetenv("JXC_HOME");
    if (!env.isEmpty()) return QDir(QString::fromLocal8Bit(env)).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString dataDir() { return appHome() + QStringLiteral("/data"); }

QString homePath(const QString& relative) { return appHome() + QLatin1Char('/') + relative; }

namespace Db {

void connectDatabase(const QString& fileName) {
    QDir().mkpath(dataDir());
    const QString path = dataDir() + QLatin1Char('/') + fileName;
    const bool existed = QFileInfo::exists(path);
    QSqlDatabase db = openSqlite(kMainConn, path);
    g_currentFile = fileName;
    g_txDepth = 0;
    g_txDoomed = false;
    // A file without a single table is new too: a first start killed while it created the
    // tables (their transaction rolled back) would otherwise leave an unusable database.
    bool isNew = !existed;
    if (!isNew) {
        QSqlQuery q(db);
        isNew = q.exec(QStringLiteral("select count(*) from sqlite_master")) && q.next() && q.value(0).toInt() == 0;
    }
    if (isNew && g_schemaCreator) {
        try {
            g_schemaCreator();
        } catch (...) {
            // Never leave a half-made database that the next start would take as ready.
            db.close();
            if (!existed) QFile::remove(path);
            throw;
        }
    }
}

void closeDatabase() {
    if (QSqlDatabase::contains(kMainConn)) {
        QSqlDatabase db = mainDb();
        if (db.isOpen()) db.close();
    }
    g_txDepth = 0;
    g_txDoomed = false;
}

bool isConnected() { return QSqlDatabase::contains(kMainConn) && mainDb().isOpen(); }

QSqlDatabase database() {
    if (!QSqlDatabase::contains(kMainConn)) throw DbError(QStringLiteral("数据库未连接"));
    return mainDb();
}

QString databasePath() { return dataDir() + QLatin1Char('/') + g_currentFile; }
QString currentFileName() { return g_currentFile; }

void setSchemaCreator(SchemaCreator creator) { g_schemaCreator = creator; }

void failAfterStatements(int n) { g_failCountdown = n; }

}  // namespace Db

QString getFieldValue(const QString& sql, const SqlParams& params) {
    QSqlQuery q = prepared(Db::database(), sql, params);
    return firstField(q);
}

int execSQL(const QString& sql, const SqlParams& params) {
    if (g_failCountdown > 0 && --g_failCountdown == 0)
        throw DbError(QStringLiteral("injected failure before: ") + sql);
    QSqlQuery q = prepared(Db::database(), sql, params);
    return q.numRowsAffected();
}

Rows openSelect(const QString& sql, const SqlParams& params) {
    QSqlQuery q = prepared(Db::database(), sql, params);
    return readRows(q);
}

QSqlQuery openQuery(const QString& sql, const SqlParams& params) {
    QSqlDatabase db = Db::database();
    QSqlQuery q(db);
    if (!q.prepare(sql)) throw DbError(q.lastError().text() + QStringLiteral("\n") + sql);
    params.bindTo(q);
    if (!q.exec()) throw DbError(q.lastError().text() + QStringLiteral("\n") + sql);
    return q;
}

bool tableExists(const QString& tableName) {
    return !getFieldValue(QStringLiteral("select name from sqlite_master where type='table' and name=? collate nocase"),
                          {tableName}).isEmpty();
}

void dropTable(const QString& tableName) {
    try {
        if (!tableExists(tableName)) return;
        QSqlQuery q(Db::database());
        // The name comes from the code's own table lists, never from user text.
        q.exec(QStringLiteral("drop table \"") + QString(tableName).remove('"') + QStringLiteral("\""));
    } catch (...) {
    }
}

void connectZtDatabase() {
    QDir().mkpath(dataDir());
    openSqlite(kZtConn, dataDir() + QLatin1Char('/') + QString::fromLatin1(Db::kZtDbFile));
    ensureAccountSetTable();
}

void closeZtDatabase() {
    if (QSqlDatabase::contains(kZtConn)) {
        QSqlDatabase db = ztDb();
        if (db.isOpen()) db.close();
    }
}

bool isZtConnected() { return QSqlDatabase::contains(kZtConn) && ztDb().isOpen(); }

QString getFieldValueZT(const QString& sql, const SqlParams& params) {
    QSqlQuery q = prepared(ztDb(), sql, params);
    return firstField(q);
}

int execSQLZT(const QString& sql, const SqlParams& params) {
    QSqlQuery q = prepared(ztDb(), sql, params);
    return q.numRowsAffected();
}

Rows openSelectZT(const QString& sql, const SqlParams& params) {
    QSqlQuery q = prepared(ztDb(), sql, params);
    return readRows(q);
}

Transaction::Transaction() {
    if (g_txDepth == 0) {
        QSqlQuery q(Db::database());
        // IMMEDIATE takes the write lock now, so two programs never deadlock upgrading a read lock.
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) throw DbError(q.lastError().text());
        outermost_ = true;
        g_txDoomed = false;
    }
    ++g_txDepth;
}

Transaction::~Transaction() {
    if (finished_) return;
    --g_txDepth;
    if (outermost_) {
        if (Db::isConnected()) QSqlQuery(mainDb()).exec(QStringLiteral("ROLLBACK"));
        g_txDoomed = false;
    } else {
        g_txDoomed = true;
    }
}

void Transaction::commit() {
    if (finished_) return;
    finished_ = true;
    --g_txDepth;
    if (!outermost_) return;
    QSqlQuery q(Db::database());
    if (g_txDoomed) {
        q.exec(QStringLiteral("ROLLBACK"));
        g_txDoomed = false;
        throw DbError(QStringLiteral("事务中的某一步失败，全部操作已撤销"));
    }
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const QString err = q.lastError().text();
        QSqlQuery(Db::database()).exec(QStringLiteral("ROLLBACK"));
        throw DbError(err);
    }
}

bool Transaction::active() { return g_txDepth > 0; }

ZtTransaction::ZtTransaction() { execSQLZT(QStringLiteral("BEGIN IMMEDIATE")); }

ZtTransaction::~ZtTransaction() {
    if (finished_ || !isZtConnected()) return;
    QSqlQuery(ztDb()).exec(QStringLiteral("ROLLBACK"));
}

void ZtTransaction::commit() {
    if (finished_) return;
    finished_ = true;
    execSQLZT(QStringLiteral("COMMIT"));
}

}  // namespace jxc

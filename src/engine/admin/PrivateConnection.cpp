/*
 * Opens a uniquely named SQLite connection, runs the caller's work on it and tears it down again,
 * carrying any exception across the teardown.
 */
#include "engine/admin/PrivateConnection.h"

#include "datalayer/Db.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>

#include <exception>

namespace jxc {

void withPrivateConnection(const QString& path, const std::function<void(QSqlDatabase&)>& work) {
    const QString name = QStringLiteral("jxc_aux_") + QUuid::createUuid().toString(QUuid::Id128);
    std::exception_ptr failure;
    {
        // The handle lives in an inner block because removeDatabase needs the connection
        // unreferenced; a copy kept by `work` would break that.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        try {
            if (!db.open()) throw DbError::fromDriver(db.lastError(), QDir::toNativeSeparators(path));
            work(db);
        } catch (...) {
            failure = std::current_exception();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (failure) std::rethrow_exception(failure);
}

}  // namespace jxc

#include "datalayer/DbFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <filesystem>

namespace jxc {

namespace {
bool g_failBeforeRename = false;

QString vacuumInto(const QString& source, const QString& temp) {
    const QString conn = QStringLiteral("jxc_copy_") + QUuid::createUuid().toString(QUuid::Id128);
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(source);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open()) {
            why = db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.prepare(QStringLiteral("VACUUM INTO ?"))) {
                why = q.lastError().text();
            } else {
                q.addBindValue(temp);
                if (!q.exec()) why = q.lastError().text();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
    if (why.isEmpty() && !QFileInfo::exists(temp)) why = QStringLiteral("副本未写入");
    return why;
}
}  // namespace

bool copyDatabaseSnapshot(const QString& source, const QString& target, QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (!QFileInfo(source).isFile()) return fail(QStringLiteral("数据库文件不存在：") + QDir::toNativeSeparators(source));
    const QString temp = target + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp");
    QString why = vacuumInto(source, temp);
    if (why.isEmpty() && g_failBeforeRename) {
        g_failBeforeRename = false;
        why = QStringLiteral("复制被中断");
    }
    if (!why.isEmpty()) {
        QFile::remove(temp);
        return fail(why);
    }
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(temp.toStdString()), std::filesystem::path(target.toStdString()), ec);
    if (ec) {
        QFile::remove(temp);
        return fail(QString::fromLocal8Bit(ec.message().c_str()));
    }
    // Side files of an older database under the same name would be replayed into the copy.
    removeDatabaseSideFiles(target);
    if (error) error->clear();
    return true;
}

void removeDatabaseSideFiles(const QString& dbPath) {
    QFile::remove(dbPath + QStringLiteral("-wal"));
    QFile::remove(dbPath + QStringLiteral("-shm"));
}

void failNextSnapshotBeforeRename() { g_failBeforeRename = true; }

}  // namespace jxc

// A database error as the user is told it: its fault, its text and the driver's detail.
#include "datalayer/DbInternals.h"

#include <QFileInfo>
#include <QSqlError>

namespace jxc {

using namespace dbi;

// Leaves userText_ unset, so userMessage() falls back to text() for an error built this way. The
// transaction state is read here, at construction, because it may have changed by the time the
// error is shown.
DbError::DbError(const QString& text)
    : std::runtime_error(text.toStdString()), inTransaction_(g_txDepth > 0 || ownTransactionOpen()) {}

// what() carries both parts joined by a newline, or userText alone when detail is empty, so no
// stray line break is left at the end.
DbError::DbError(DbFault fault, const QString& userText, const QString& detail)
    : std::runtime_error((detail.isEmpty() ? userText : userText + QStringLiteral("\n") + detail).toStdString()),
      fault_(fault),
      userText_(userText),
      detail_(detail),
      inTransaction_(g_txDepth > 0 || ownTransactionOpen()) {}

namespace dbi {
namespace {
struct FaultText {
    DbFault fault;
    const char* text;
};
}  // namespace

DbFault faultOfCode(int code) {
    // SQLite's extended codes keep the primary code in the low byte: 266 (a failed read) & 0xff
    // gives 10, the plain I/O error.
    switch (code & 0xff) {
        case kSqliteBusy:
        case kSqliteLocked:
            return DbFault::Busy;
        case kSqliteReadOnly:
            return DbFault::ReadOnly;
        case kSqliteIoErr:
            return DbFault::IoError;
        case kSqliteCorrupt:
            return DbFault::Damaged;
        case kSqliteFull:
            return DbFault::DiskFull;
        case kSqliteCantOpen:
            return DbFault::CannotOpen;
        case kSqliteNotADb:
            return DbFault::NotADatabase;
        default:
            return DbFault::Other;
    }
}

void noteDamageOn(sqlite3* h, int code) {
    const int primary = code & 0xff;
    // Busy, full or read-only results say nothing about the file's content, so they leave no note.
    if (!h || (primary != kSqliteCorrupt && primary != kSqliteNotADb)) return;
    // The name is null when the connection has no such database. The unmasked code is passed on,
    // so the extended part is kept.
    if (const char* file = sqlite3_db_filename(h, "main")) Db::noteDamage(QString::fromUtf8(file), code);
}

namespace {
QString faultText(DbFault fault) {
    switch (fault) {
        case DbFault::Busy:
            return QStringLiteral(
                "数据库正被另一个程序使用（例如另一台电脑或前台程序正在保存），本次操作没有完成。请稍候再试一次。");
        case DbFault::ReadOnly:
            return QStringLiteral("数据库文件是只读的，修改不能保存。请检查数据文件夹和数据库文件的写入权限。");
        case DbFault::DiskFull:
            return QStringLiteral("磁盘空间已满，修改不能保存。请清理磁盘空间后再试一次。");
        case DbFault::NotADatabase:
            return QStringLiteral("数据库文件不是有效的数据库文件。请从备份恢复数据。");
        case DbFault::Damaged:
            return QStringLiteral("数据库文件已损坏。请从备份恢复数据。");
        case DbFault::CannotOpen:
            return QStringLiteral("无法打开数据库文件。请检查文件是否存在，以及数据文件夹的访问权限。");
        case DbFault::IoError:
            return QStringLiteral("读写数据库文件时出错（磁盘故障或文件被其他程序改动）。请检查磁盘后再试一次。");
        // Faults without a sentence of their own, such as Other or NotOurs, get this general one.
        default:
            return QStringLiteral("数据库操作失败。");
    }
}
}  // namespace
}  // namespace dbi

using namespace dbi;

DbError DbError::fromDriver(const QSqlError& error, const QString& sql) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // The driver gives its code as a string; one that is not a number counts as Other.
    const DbFault fault = ok ? faultOfCode(code) : DbFault::Other;
    QString detail = error.text();
    // The statement becomes part of the detail, so it appears in what() and in the message shown
    // to the user.
    if (!sql.isEmpty()) detail += QStringLiteral("\n") + sql;
    return DbError(fault, faultText(fault), detail);
}

QString userMessage(const DbError& error) {
    if (error.userText().isEmpty()) return error.text();
    QString text = error.userText();
    // Relies on the flag stored when the error was built, which still holds after the transaction
    // has ended.
    if (error.inTransaction()) text += QStringLiteral("\n本次操作已全部撤销，数据没有改动。");
    if (!error.detail().isEmpty()) text += QStringLiteral("\n\n详细信息：") + error.detail();
    return text;
}

}  // namespace jxc

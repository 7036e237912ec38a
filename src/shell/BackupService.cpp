/*
 * Answers a backup request with an empty path and a message in the optional error text, so
 * runConfiguredBackup returns false.
 */
#include "shell/BackupService.h"

namespace jxc {

QString backupDatabase(const QString&, QString* error) {
    if (error) *error = QStringLiteral("备份功能尚未实现");
    return QString();
}

bool runConfiguredBackup(QString* error) { return !backupDatabase(QString(), error).isEmpty(); }

}  // namespace jxc

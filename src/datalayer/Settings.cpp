/*
 * Each getter looks its key up in jxc.ini afresh, so an edited file counts without a restart.
 */
#include "datalayer/Settings.h"

#include "datalayer/Db.h"

#include <QSettings>

namespace jxc {

QString setting(const QString& key, const QString& defaultValue) {
    const QSettings ini(homePath(QStringLiteral("jxc.ini")), QSettings::IniFormat);
    // A key present but left blank gives empty text, not `defaultValue`; a value holding a comma
    // needs quotes, or it reads as a list.
    return ini.value(key, defaultValue).toString();
}

QString adminInitialPassword() { return setting(QStringLiteral("Security/AdminPassword"), QString()); }

QString accountSetPassword() {
    return setting(QStringLiteral("Security/AccountSetPassword"), QStringLiteral("kvm203"));
}

}  // namespace jxc

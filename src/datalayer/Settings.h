#pragma once
// Installation settings read from jxc.ini in the program's home folder. They stand in for
// values the system had built in, so an installation can change them without a new build.

#include <QString>

namespace jxc {

// The value of `key` in jxc.ini (groups as "group/key"), or `defaultValue` when the file or
// the key is missing.
QString setting(const QString& key, const QString& defaultValue);

// Password given to the built-in operator admin when the operator table is (re)created.
QString adminInitialPassword();
// Fixed password recorded with every account set (only its hash is stored).
QString accountSetPassword();

}  // namespace jxc

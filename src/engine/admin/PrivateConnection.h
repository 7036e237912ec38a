#pragma once
// A connection of its own to a database file, for work that must see only what is committed and
// never disturb the program's own connection (which may be inside a transaction): a restore's check
// of its copy, a branch export's read.

#include <functional>

class QSqlDatabase;
class QString;

namespace jxc {

// Runs `work` on a connection of its own to `path` (waiting for another program's lock as the
// program's own connection does), closed and removed before this returns; rethrows what `work`
// threw, or the open's error.
void withPrivateConnection(const QString& path, const std::function<void(QSqlDatabase&)>& work);

}  // namespace jxc

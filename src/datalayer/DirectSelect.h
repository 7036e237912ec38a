#pragma once
// A long narrow result read straight through SQLite's own interface on the shop connection, for
// the index of a paged list (hundreds of thousands of rows of a few columns), where reading value
// by value through the Qt driver costs more than the statement itself.

#include "datalayer/Db.h"

namespace jxc {

// The rows of the statement: integers as qlonglong, reals as double, text as QString, null as an
// invalid QVariant; no column is taken for a bit column. Values are bound as openSelect binds them
// (text, integer, real, null). Throws DbError as openSelect does.
Rows openSelectDirect(const QString& sql, const QVariantList& params = {});
// The same rows handed to `to` one at a time, none of them kept here.
void streamSelectDirect(const QString& sql, const QVariantList& params, const RowStream& to);

}  // namespace jxc

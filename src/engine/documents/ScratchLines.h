#pragma once
// The operator's scratch rows (jxc_tempspxf): the goods a picker has chosen until its confirm
// hands them to the document, and the rows a line import staged for review. Nobody else's rows
// are listed, removed or confirmed.

#include "datalayer/Db.h"

#include <QString>
#include <functional>

namespace jxc {

// The operator's chosen goods with their goods' names (g_name, dw_name, gg_name, color_name),
// every scratch column and g_sj (price x rate), newest first.
Rows pickedGoods(const QString& operatorName);
// Deletes the operator's scratch rows.
void clearPickedGoods(const QString& operatorName);
// Deletes the operator's scratch row `id`; false when there is none.
bool removePickedGoods(qint64 id, const QString& operatorName);
// The confirm of a picker, in one transaction: `copy` hands the operator's rows to the document,
// then the rows are cleared. A refusal or error thrown by `copy` leaves both as they were.
void confirmPickedGoods(const QString& operatorName, const std::function<void()>& copy);

// The rows a line import staged for the operator, for review in entry order: a mark by the status
// column (✔ correct, ! differs, ✘ refused; the status stored as a number or, with `textStatus`,
// as text), every scratch column and the goods' g_name, dw_name, gg_name, color_name.
Rows stagedImportRows(const QString& operatorName, const QString& statusField, bool textStatus);

// Throws std::invalid_argument unless `name` is a plain column or table name: the names the
// windows give (line tables, their columns) go into statements as they are.
void requireColumnName(const QString& name);

}  // namespace jxc

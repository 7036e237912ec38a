#pragma once
// Small lookups shared by every window: the rights test, the operation log, existence probes,
// the default partner/warehouse/staff, and the rows behind the code-bearing list boxes.

#include "datalayer/Db.h"

#include <QString>

#include <optional>

namespace jxc {

// True when the character at `position` (from 1) of the current role's right string `column`
// (one of cggl, xsgl, kcgl, tjgl, rcgl, qtcz) is "1". A missing role, a shorter string or a null
// column answer false. Any other column name is a coding error and throws DbError.
bool hasRight(const QString& column, int position);
// The same test for the role `roleSn` (another operator's, such as a supervisor's).
bool roleHasRight(const QString& roleSn, const QString& column, int position);
// The same test for the operator named `operatorName` (jxc_admin.a_name) by the role stored for it
// now; an operator without a row has no right. A service done for an operator passed to it asks this.
bool operatorHasRight(const QString& operatorName, const QString& column, int position);

// Appends one row to jxc_log: now as "yyyy-MM-dd hh:mm:ss", the operator, the note.
void writeLog(const QString& note);
// The same row written for `operatorName`, the operator a service works for.
void writeLog(const QString& note, const QString& operatorName);

// True when "select <column> from <table> <condition>" gives a non-empty first value.
// Table and column are names chosen by code; the condition's values travel in `params`.
bool recordExists(const QString& table, const QString& column, const QString& condition,
                  const SqlParams& params = {});

// The row a list showed: its id as the list read it. Whatever a list deletes, posts, audits, recalls or
// opens for change by a code or number it acts on that row only: a code or number freed by a deletion
// is drawn again by the next add, so by the time the user acts it may name another row. None: the
// caller acts on no list's row (a service called by code, a window on its own document).
using ShownRow = std::optional<qint64>;

// The one check of a shown row: refuses with `gone` (the list's "…已不存在！") unless row `shown` of
// `table` still carries `key` in `keyColumn`, i.e. when that row is gone or another row holds the key
// now. An id of 0 names no row and is refused; none checks nothing. Names are chosen by code.
void requireShownRow(const QString& table, const QString& keyColumn, const QString& key, ShownRow shown,
                     const QString& gone);

// Makes the row whose `keyColumn` is `key` the only one with `flagColumn` set: the flag is first
// cleared on every row of the table, in one transaction. Names are chosen by code.
void setOnlyDefault(const QString& table, const QString& flagColumn, const QString& keyColumn, const QString& key);

// The default staff member is the unnamed row (seed 100001); else the first row by id.
QString getDefaultUserSn();
QString getDefaultUserName();
// The first active partner marked default; else the first active partner; else "".
QString getDefaultGhsSn();
QString getDefaultGhsName();
QString getDefaultKhSn();
QString getDefaultKhName();
// The first warehouse marked default; else the first warehouse.
QString getDefaultCkName();

// Unit price of the goods' latest sales line, or "".
QString getLastRetailPrice(const QString& goodsSn);
// Column that the import catalogue maps a caption of a target table to, or "".
QString getImportFieldId(const QString& caption, const QString& tableName);
// Caption of the key assigned to a till function, or "".
QString getPosKeyName(const QString& functionName);

// Active suppliers / customers by id (what the supplier and customer dialogs work on).
inline constexpr const char* kGhsListSql = "select * from jxc_ghsxx where ghs_forbid=0 order by id";
inline constexpr const char* kKhListSql = "select * from jxc_khxx where kh_forbid=0 order by id";
Rows openGhsList();
Rows openKhList();

// Rows behind a list box: "select * from <table> [<condition>] order by <order>".
// Table, condition and order are chosen by code, values go in `params`.
Rows openListRows(const QString& table, const QString& condition, const QString& order,
                  const SqlParams& params = {});
// Warehouses with the default one first (its flag is 1), then newest first.
inline constexpr const char* kWarehouseDefaultFirstOrder = "ck_default desc,id desc";

}  // namespace jxc

/*
 * Hangs a count, an update and two deletes on one shared where clause, so each statement reaches
 * only rows matching both number and operator. Building that clause also checks the table name, so
 * it has to come before the table is spliced into the text.
 */
#include "engine/documents/OperatorLines.h"

#include "datalayer/Db.h"
#include "engine/documents/ScratchLines.h"

namespace jxc {

namespace {

// Names cannot be bound, so they are checked and joined as text: "gl_djh" gives " where gl_djh=?
// and a_name=?".
QString whereOperatorLines(const LineTable& lines) {
    requireColumnName(lines.table);
    requireColumnName(lines.numberColumn);
    return QStringLiteral(" where ") + lines.numberColumn + QStringLiteral("=? and a_name=?");
}

}  // namespace

int operatorLineCount(const LineTable& lines, const QString& number, const QString& operatorName) {
    const QString where = whereOperatorLines(lines);
    return getFieldValue(QStringLiteral("select count(*) from ") + lines.table + where, {number, operatorName}).toInt();
}

void moveOperatorLines(const LineTable& lines, const QString& from, const QString& to, const QString& operatorName) {
    const QString where = whereOperatorLines(lines);
    // Values bind by position: the set clause takes `to` before the where clause takes `from`.
    execSQL(QStringLiteral("update ") + lines.table + QStringLiteral(" set ") + lines.numberColumn +
                QStringLiteral("=?") + where,
            {to, from, operatorName});
}

void deleteOperatorLines(const LineTable& lines, const QString& number, const QString& operatorName) {
    const QString where = whereOperatorLines(lines);
    execSQL(QStringLiteral("delete from ") + lines.table + where, {number, operatorName});
}

bool deleteOperatorLine(const LineTable& lines, qint64 id, const QString& number, const QString& operatorName) {
    const QString where = whereOperatorLines(lines);
    return execSQL(QStringLiteral("delete from ") + lines.table + where + QStringLiteral(" and id=?"),
                   {number, operatorName, id}) > 0;
}

}  // namespace jxc

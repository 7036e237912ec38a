#pragma once
// The lines an operator entered under a document number in a line table, for the document
// windows that number their documents themselves (no draft): counting, moving to another number
// and deleting them. Nobody else's lines are touched. The table and its number column are the
// window's own names, refused unless they are plain names.

#include <QString>

namespace jxc {

struct LineTable {
    QString table;         // "jxc_thsp"
    QString numberColumn;  // "gl_djh"
};

int operatorLineCount(const LineTable& lines, const QString& number, const QString& operatorName);
// Moves the operator's lines under `from` to `to`.
void moveOperatorLines(const LineTable& lines, const QString& from, const QString& to, const QString& operatorName);
void deleteOperatorLines(const LineTable& lines, const QString& number, const QString& operatorName);
// Deletes the operator's line `id` under the number; false when there is none.
bool deleteOperatorLine(const LineTable& lines, qint64 id, const QString& number, const QString& operatorName);

}  // namespace jxc

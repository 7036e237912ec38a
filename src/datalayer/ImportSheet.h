#pragma once
// One sheet of a workbook read for an import: the titles of its first row and the rows below,
// as text. Shared by the master-data import wizards and the document line imports.

#include "datalayer/JobSteps.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace jxc {

// The first row holds the column titles; the rows below are the data.
struct ImportSheet {
    QString path;
    QString sheetName;
    QStringList titles;
    QVector<QStringList> rows;

    int rowCount() const { return int(rows.size()); }
    int columnOf(const QString& title) const;  // -1 when absent
    // Trimmed text of a cell; "" outside the sheet or for column -1.
    QString cell(int row, int col) const;
    QString cell(int row, const QString& title) const { return cell(row, columnOf(title)); }
};

namespace importText {
inline const QString kNotExcel = QStringLiteral("您没有安装Excel或导入文件不是Excel，不能进行导入操作！");
inline const QString kNoData = QStringLiteral("模板中没有数据，不能进行导入操作！");
inline const QString kSuccess = QStringLiteral("导入成功");
}  // namespace importText

// Reads the sheet named like the file without its extension, else (unless `namedSheetOnly`) the
// first sheet. False when the file is missing, not a workbook, or holds no such sheet; then
// `problem` gets the message to show: what is wrong with a workbook that is too large or whose
// formula results cannot be read, else importText::kNotExcel.
bool readImportSheet(const QString& path, ImportSheet* sheet, bool namedSheetOnly = false, QString* problem = nullptr);
// The same read on a thread of its own while this thread follows it, calling `follow` every 20 ms (a
// workbook of 200,000 rows takes seconds): `follow` false stops the read at its next chunk, row or
// shared string and throws JobCancelled once its thread has ended.
bool readImportSheet(const QString& path, ImportSheet* sheet, bool namedSheetOnly, QString* problem,
                     const StepReport& follow);
// Test aids: the followed reads whose thread is running, those the reader itself ended at their
// stop (rather than reading on to their end), and a hold that keeps them before their first row
// until released (a stop still ends them).
int importReadsRunning();
int importReadsStopped();
void holdImportReads(bool held);

}  // namespace jxc

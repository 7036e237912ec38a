#include "datalayer/ImportSheet.h"

#include "datalayer/ExcelReader.h"

#include <QFileInfo>

namespace jxc {

int ImportSheet::columnOf(const QString& title) const {
    if (title.isEmpty()) return -1;
    return int(titles.indexOf(title));
}

QString ImportSheet::cell(int row, int col) const {
    if (row < 0 || row >= rows.size() || col < 0) return QString();
    const QStringList& r = rows[row];
    return col < r.size() ? r[col].trimmed() : QString();
}

bool readImportSheet(const QString& path, ImportSheet* sheet, bool namedSheetOnly, QString* problem) {
    if (problem) *problem = importText::kNotExcel;
    ExcelReader reader;
    if (!reader.open(path)) {
        const ExcelReader::Failure why = reader.failure();
        if (problem && (why == ExcelReader::Failure::TooLarge || why == ExcelReader::Failure::Unreadable))
            *problem = reader.errorText();
        return false;
    }
    if (reader.sheetCount() == 0) return false;
    const QString base = QFileInfo(path).completeBaseName();
    int index = reader.sheetIndex(base);
    if (index < 0) {
        if (namedSheetOnly) return false;
        index = 0;
    }
    if (problem) problem->clear();
    *sheet = ImportSheet();
    sheet->path = path;
    sheet->sheetName = reader.sheetNames().value(index);
    const QVector<QStringList>& rows = reader.rows(index);
    if (rows.isEmpty()) return true;
    for (const QString& t : rows.first()) sheet->titles << t.trimmed();
    for (qsizetype i = 1; i < rows.size(); ++i) sheet->rows << rows[i];
    return true;
}

}  // namespace jxc

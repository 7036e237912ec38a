#include "datalayer/ImportSheet.h"

#include "datalayer/ExcelReader.h"

#include <QFileInfo>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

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

bool readImportSheet(const QString& path, ImportSheet* sheet, bool namedSheetOnly, QString* problem,
                     const StepReport& follow) {
    if (!follow) return readImportSheet(path, sheet, namedSheetOnly, problem);
    // Shared with the thread, which may outlive a stop.
    struct Read {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        bool ok = false;
        ImportSheet sheet;
        QString problem;
    };
    const auto read = std::make_shared<Read>();
    std::thread([read, path, namedSheetOnly] {
        ImportSheet s;
        QString why;
        const bool ok = readImportSheet(path, &s, namedSheetOnly, &why);
        std::lock_guard<std::mutex> lock(read->mutex);
        read->sheet = std::move(s);
        read->problem = why;
        read->ok = ok;
        read->done = true;
        read->ended.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(read->mutex);
    while (!read->ended.wait_for(lock, std::chrono::milliseconds(20), [&read] { return read->done; })) {
        lock.unlock();
        if (!follow(0, 0)) throw JobCancelled();
        lock.lock();
    }
    *sheet = std::move(read->sheet);
    if (problem) *problem = read->problem;
    return read->ok;
}

}  // namespace jxc

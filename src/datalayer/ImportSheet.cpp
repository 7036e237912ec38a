/*
 * Reads one sheet of a workbook into titles and data rows, either on the calling thread or on a
 * worker the caller follows. Both ways end in readSheet, which picks the sheet, copies its text
 * and reports a stop as JobCancelled. The followed read fills a sheet of its own and hands it over
 * only after the worker has ended. The hold flag is guarded by its mutex, and the counters are
 * atomic because worker threads change them.
 */
#include "datalayer/ImportSheet.h"

#include "datalayer/ExcelReader.h"
#include "datalayer/WorkAside.h"

#include <QFileInfo>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace jxc {

// An empty title is refused first, since a blank title cell would otherwise match it. Of duplicate
// titles the leftmost column wins.
int ImportSheet::columnOf(const QString& title) const {
    if (title.isEmpty()) return -1;
    return int(titles.indexOf(title));
}

QString ImportSheet::cell(int row, int col) const {
    if (row < 0 || row >= rows.size() || col < 0) return QString();
    const QStringList& r = rows[row];
    // A row may be shorter than the titles, so its length is checked here: column 5 of a
    // three-cell row gives "".
    return col < r.size() ? r[col].trimmed() : QString();
}

namespace {
std::atomic<int> g_readsRunning{0};
std::atomic<int> g_readsStopped{0};
// Test aid (holdImportReads): a held read waits before its first row until released or stopped.
std::mutex g_holdMutex;
std::condition_variable g_holdChanged;
bool g_held = false;

// `stopped` (may be empty) is asked as the workbook is read: true ends the read in JobCancelled.
bool readSheet(const QString& path, ImportSheet* sheet, bool namedSheetOnly, QString* problem,
               const std::function<bool()>& stopped) {
    // Set before anything can fail, so that every plain false return below carries a message; it
    // is cleared once a sheet is chosen.
    if (problem) *problem = importText::kNotExcel;
    ExcelReader reader;
    reader.setStop(stopped);
    if (!reader.open(path)) {
        const ExcelReader::Failure why = reader.failure();
        if (why == ExcelReader::Failure::Stopped) throw JobCancelled();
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
    // An empty sheet is a successful read with no titles and no rows, so callers must check
    // rowCount() themselves.
    if (rows.isEmpty()) return true;
    for (const QString& t : rows.first()) sheet->titles << t.trimmed();
    for (qsizetype i = 1; i < rows.size(); ++i) sheet->rows << rows[i];
    return true;
}
}  // namespace

bool readImportSheet(const QString& path, ImportSheet* sheet, bool namedSheetOnly, QString* problem) {
    return readSheet(path, sheet, namedSheetOnly, problem, {});
}

bool readImportSheet(const QString& path, ImportSheet* sheet, bool namedSheetOnly, QString* problem,
                     const StepReport& follow) {
    if (!follow) return readImportSheet(path, sheet, namedSheetOnly, problem);
    dbi::WorkerJob job;
    // Under the job's lock, then the hold's: a held read sees the stop.
    job.onStop = [] {
        // Taking the mutex keeps this wake-up from falling between a waiting read's check and its
        // sleep, where it would be lost.
        std::lock_guard<std::mutex> lock(g_holdMutex);
        g_holdChanged.notify_all();
    };
    const auto stopped = [&job] {
        std::unique_lock<std::mutex> lock(g_holdMutex);
        g_holdChanged.wait(lock, [&job] { return !g_held || job.stop.load(); });
        return job.stop.load();
    };
    // If the job is cancelled, the exception leaves the caller's sheet and problem untouched.
    // After an ordinary failure the caller's sheet is replaced by this empty one, whereas the
    // direct read leaves it alone.
    ImportSheet read;
    QString why;
    bool ok = false;
    // The read ends at its next chunk, row or shared string once stopped, and its thread with it.
    dbi::runFollowed(
        job,
        [&] {
            ++g_readsRunning;
            // Counts down on a return and on an exception alike.
            struct Ended {
                ~Ended() { --g_readsRunning; }
            } ended;
            try {
                ok = readSheet(path, &read, namedSheetOnly, &why, stopped);
            } catch (const JobCancelled&) {
                ++g_readsStopped;
                throw;
            }
        },
        dbi::Following{20}, [&follow] { return follow(0, 0); });
    *sheet = std::move(read);
    if (problem) *problem = why;
    return ok;
}

int importReadsRunning() { return g_readsRunning.load(); }
int importReadsStopped() { return g_readsStopped.load(); }

void holdImportReads(bool held) {
    std::lock_guard<std::mutex> lock(g_holdMutex);
    g_held = held;
    g_holdChanged.notify_all();
}

}  // namespace jxc

#pragma once
// Reads the sheets of an Excel workbook as text: .xlsx (zip + XML) and .xls (the BIFF5/BIFF8
// records of the compound file's workbook stream).
// The whole workbook is read on open; import files are small.

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace jxc {

class ExcelReader {
public:
    // Reads the workbook; false with errorText() when it is missing, broken or of another kind,
    // too large, or holds formula cells whose stored results cannot be read (.xls).
    bool open(const QString& path);
    // As open(), showing the failure through the message service.
    QString errorText() const { return error_; }
    // Why open() failed: a workbook that is too large or whose formula results cannot be read
    // is one, and errorText() says what to do; anything else is not a workbook that can be read.
    enum class Failure { None, NotWorkbook, TooLarge, Unreadable, Stopped };
    Failure failure() const { return failure_; }
    // Asked between chunks of an entry or file, rows, records and shared strings as open() reads: true ends the read
    // there (open() false, Failure::Stopped), so that a read on another thread ends promptly.
    void setStop(std::function<bool()> stopped) { stopped_ = std::move(stopped); }

    QStringList sheetNames() const;
    int sheetCount() const { return int(sheets_.size()); }
    int sheetIndex(const QString& name) const;  // -1 when absent
    int rowCount(int sheet) const;
    int columnCount(int sheet) const;
    // Cell text: numbers without trailing zeros ("12.5", "6901234567890"), dates yyyy-MM-dd,
    // date-times yyyy-MM-dd hh:mm:ss, booleans "True"/"False"; "" for an empty or absent cell.
    QString cell(int sheet, int row, int col) const;
    const QVector<QStringList>& rows(int sheet) const;

private:
    struct Sheet {
        QString name;
        QVector<QStringList> rows;
        int columns = 0;
    };
    bool readXlsx(const QString& path);
    bool readXls(const QString& path);
    QVector<Sheet> sheets_;
    QString error_;
    Failure failure_ = Failure::None;
    std::function<bool()> stopped_;
    bool stopNow();
};

}  // namespace jxc

#pragma once
// Writes .xlsx workbooks (libxlsxwriter). The file appears only when the whole workbook has
// been written: it is built under a temporary name beside the target and renamed at the end.

#include "datalayer/JobSteps.h"

#include <QString>
#include <memory>

namespace jxc {

class ExcelWriter {
public:
    // rowOrder: the caller writes each sheet row by row, top to bottom; rows are then flushed as
    // they are finished (fast and lean for long lists). A cell written above the last row is lost.
    explicit ExcelWriter(const QString& path, bool rowOrder = false);
    ~ExcelWriter();
    ExcelWriter(const ExcelWriter&) = delete;
    ExcelWriter& operator=(const ExcelWriter&) = delete;

    // Starts a new sheet; the cells below go into it. A sheet is added on first write if none.
    void addSheet(const QString& name);
    void writeText(int row, int col, const QString& text, bool bold = false);
    // numberFormat as Excel understands it, e.g. "0.00"; empty for general.
    void writeNumber(int row, int col, double value, const QString& numberFormat = QString());
    void setColumnWidth(int col, double width);

    // Writes the file. False with errorText() when the target cannot be written; then no
    // file (old or half-written) is left under the target name by this writer.
    // A long workbook takes a while to put together: `report` is told (0 of 0 steps) a few times
    // a second meanwhile, and when it says stop the target is left as it was (JobCancelled).
    bool close(const StepReport& report = {});
    QString errorText() const { return error_; }

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString error_;
};

// The message shown when an export cannot be written.
QString exportFailedText(const QString& path, const QString& reason);

}  // namespace jxc

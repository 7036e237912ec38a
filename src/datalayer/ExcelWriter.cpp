#include "datalayer/ExcelWriter.h"

#include "datalayer/DbFiles.h"
#include "datalayer/WorkAside.h"

#include <xlsxwriter.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <atomic>
#include <chrono>
#include <filesystem>

namespace jxc {

struct ExcelWriter::Impl {
    QString target;
    QString tempPath;
    QByteArray tempPathBytes;
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* bold = nullptr;
    QHash<QString, lxw_format*> numberFormats;
    QString lastFormatName;  // a long list writes one format over and over
    lxw_format* lastFormat = nullptr;
    int sheetCount = 0;
    bool closed = false;
};

ExcelWriter::ExcelWriter(const QString& path, bool rowOrder) : d(std::make_unique<Impl>()) {
    d->target = path;
    // In the target folder, so the final rename does not cross disks; one a killed program left
    // is removed by the next start.
    d->tempPath = temporaryPathFor(QFileInfo(path).absoluteFilePath());
    d->tempPathBytes = QFile::encodeName(d->tempPath);
    lxw_workbook_options options = {};
    options.constant_memory = rowOrder ? LXW_TRUE : LXW_FALSE;
    d->book = workbook_new_opt(d->tempPathBytes.constData(), &options);
    if (d->book) {
        d->bold = workbook_add_format(d->book);
        format_set_bold(d->bold);
    }
}

ExcelWriter::~ExcelWriter() {
    if (!d->closed && d->book) {
        // Abandoned (a stopped export): freed without assembling the workbook, which writes the
        // file only when closed. Freeing leaves a sheet's row file open: closed here.
        lxw_worksheet* sheet = nullptr;
        LXW_FOREACH_WORKSHEET(sheet, d->book) {
            if (sheet->optimize_tmpfile) {
                fclose(sheet->optimize_tmpfile);
                sheet->optimize_tmpfile = nullptr;
            }
        }
        lxw_workbook_free(d->book);
        QFile::remove(d->tempPath);
    }
}

void ExcelWriter::addSheet(const QString& name) {
    if (!d->book) return;
    // Excel forbids some characters and limits names to 31 characters.
    QString clean = name;
    for (QChar c : QStringLiteral("[]:*?/\\")) clean.replace(c, '_');
    clean = clean.left(31);
    if (clean.isEmpty()) clean = QStringLiteral("Sheet%1").arg(d->sheetCount + 1);
    const QByteArray n = clean.toUtf8();
    d->sheet = workbook_add_worksheet(d->book, n.constData());
    if (!d->sheet) d->sheet = workbook_add_worksheet(d->book, nullptr);  // duplicate name
    ++d->sheetCount;
}

void ExcelWriter::writeText(int row, int col, const QString& text, bool bold) {
    if (!d->book) return;
    if (!d->sheet) addSheet(QString());
    const QByteArray t = text.toUtf8();
    worksheet_write_string(d->sheet, lxw_row_t(row), lxw_col_t(col), t.constData(), bold ? d->bold : nullptr);
}

void ExcelWriter::writeNumber(int row, int col, double value, const QString& numberFormat) {
    if (!d->book) return;
    if (!d->sheet) addSheet(QString());
    lxw_format* f = nullptr;
    if (!numberFormat.isEmpty() && numberFormat == d->lastFormatName) {
        f = d->lastFormat;
    } else if (!numberFormat.isEmpty()) {
        f = d->numberFormats.value(numberFormat);
        if (!f) {
            f = workbook_add_format(d->book);
            const QByteArray nf = numberFormat.toUtf8();
            format_set_num_format(f, nf.constData());
            d->numberFormats.insert(numberFormat, f);
        }
        d->lastFormatName = numberFormat;
        d->lastFormat = f;
    }
    worksheet_write_number(d->sheet, lxw_row_t(row), lxw_col_t(col), value, f);
}

void ExcelWriter::setColumnWidth(int col, double width) {
    if (!d->book) return;
    if (!d->sheet) addSheet(QString());
    worksheet_set_column(d->sheet, lxw_col_t(col), lxw_col_t(col), width, nullptr);
}

bool ExcelWriter::close(const StepReport& report) {
    if (d->closed) return error_.isEmpty();
    d->closed = true;
    if (!d->book) {
        error_ = QStringLiteral("无法创建文件");
        return false;
    }
    if (!d->sheet) addSheet(QString());
    lxw_error rc = LXW_NO_ERROR;
    if (!report) {
        rc = workbook_close(d->book);
    } else {
        // Put together on a thread of its own (the book is the writer's alone), while the caller's
        // thread follows it. Asked at least once, so that a stop already asked for holds however
        // quick the book is; a stop lets the book be put together (it cannot be interrupted) and
        // then leaves no file.
        bool asked = false;
        bool stopped = false;
        dbi::WorkerJob job;
        try {
            dbi::runFollowed(
                job, [&] { rc = workbook_close(d->book); }, dbi::Following{20},
                [&report, &asked] {
                    asked = true;
                    return report(0, 0);
                });
        } catch (const JobCancelled&) {
            stopped = true;
        }
        if (!asked) stopped = !report(0, 0);
        if (stopped) {
            d->book = nullptr;
            QFile::remove(d->tempPath);
            throw JobCancelled();
        }
    }
    d->book = nullptr;
    if (rc != LXW_NO_ERROR) {
        error_ = QString::fromUtf8(lxw_strerror(rc));
        QFile::remove(d->tempPath);
        return false;
    }
    const QFileInfo old(d->target);
    if (old.exists() && (!old.isFile() || !old.isWritable())) {
        error_ = QStringLiteral("文件正在使用或只读");
        QFile::remove(d->tempPath);
        return false;
    }
    // One rename replaces an older file: whoever looks finds the old workbook or the new one.
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(d->tempPath).toStdString()),
                            std::filesystem::path(QFile::encodeName(d->target).toStdString()), ec);
    if (ec) {
        error_ = QStringLiteral("无法写入文件");
        QFile::remove(d->tempPath);
        return false;
    }
    return true;
}

QString exportFailedText(const QString& path, const QString& reason) {
    return QStringLiteral("导出失败，无法写入文件：") + QDir::toNativeSeparators(path) +
           (reason.isEmpty() ? QString() : QStringLiteral("\n") + reason);
}

}  // namespace jxc

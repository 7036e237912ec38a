#include "datalayer/ExcelReader.h"


#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <freexl.h>
#include <zip.h>

#include <cmath>
#include <cstring>
#include <optional>

namespace jxc {

namespace {

QString numberText(double d) {
    if (std::isfinite(d) && std::fabs(d) < 1e15 && d == std::floor(d)) return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

QString serialDateText(double serial) {
    // Excel's day 0 is 1899-12-30 in the 1900 system once the phantom leap day is skipped.
    const QDate base(1899, 12, 30);
    const qint64 days = qint64(std::floor(serial));
    const double frac = serial - double(days);
    const QDate date = base.addDays(days);
    if (frac < 1e-9) return date.toString(QStringLiteral("yyyy-MM-dd"));
    const int secs = int(std::lround(frac * 86400.0));
    return QDateTime(date, QTime(0, 0)).addSecs(secs).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

bool isDateFormatCode(const QString& code) {
    // Letters for days, months or years outside quotes and brackets make a date format.
    bool quote = false, bracket = false;
    for (QChar c : code) {
        if (c == '"') quote = !quote;
        else if (!quote && c == '[') bracket = true;
        else if (!quote && c == ']') bracket = false;
        else if (!quote && !bracket) {
            const QChar l = c.toLower();
            if (l == 'y' || l == 'd' || l == 'm' || l == 'h' || l == 's') return true;
        }
    }
    return false;
}

bool isBuiltinDateFormat(int id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

int columnFromRef(const QString& ref) {
    int col = 0;
    bool any = false;
    for (QChar c : ref) {
        if (c >= 'A' && c <= 'Z') {
            col = col * 26 + (c.unicode() - 'A' + 1);
            any = true;
        } else if (c >= 'a' && c <= 'z') {
            col = col * 26 + (c.unicode() - 'a' + 1);
            any = true;
        } else {
            break;
        }
    }
    return any ? col - 1 : -1;
}

QString attr(const QXmlStreamReader& x, const char* localName) {
    for (const QXmlStreamAttribute& a : x.attributes())
        if (a.name() == QLatin1String(localName)) return a.value().toString();
    return QString();
}

// A workbook is a zip archive, read through libzip (its symbols do not clash with the zip code
// the xlsx writer bundles). Entries are inflated into memory with a cap per entry and per
// workbook, so an archive built to inflate to gigabytes is refused instead of exhausting memory.
class ZipArchive {
public:
    enum Result { Ok, Missing, Broken, TooLarge, Stopped };
    static constexpr qint64 kMaxEntry = 128LL * 1024 * 1024;
    static constexpr qint64 kMaxTotal = 256LL * 1024 * 1024;

    ~ZipArchive() {
        if (zip_) zip_discard(zip_);
    }

    bool open(const QString& path) {
        int err = 0;
        zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
        return zip_ != nullptr;
    }

    // Asked between chunks: true ends the read (Stopped).
    std::function<bool()> stopped;

    Result read(const QString& name, QByteArray& out) {
        out.clear();
        const zip_int64_t index = zip_name_locate(zip_, name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0) return Missing;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip_, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return Broken;
        if (st.size > zip_uint64_t(kMaxEntry) || total_ + qint64(st.size) > kMaxTotal) return TooLarge;
        zip_file_t* f = zip_fopen_index(zip_, zip_uint64_t(index), 0);
        if (!f) return Broken;
        Result result = Ok;
        char buffer[64 * 1024];
        for (;;) {
            const zip_int64_t n = zip_fread(f, buffer, sizeof buffer);
            if (n < 0) {
                result = Broken;  // damaged data or a checksum that does not match
                break;
            }
            if (n == 0) break;
            if (stopped && stopped()) {
                result = Stopped;
                break;
            }
            if (out.size() + n > kMaxEntry) {
                result = TooLarge;
                break;
            }
            // Grown by doubling: Qt 6.4's append reallocates by the bytes appended, and a large entry
            // read 64 KB at a time was copied over and over (seconds for the capped 128 MB).
            if (out.capacity() - out.size() < n) out.reserve(qMax(out.size() + qsizetype(n), 2 * out.capacity()));
            out.append(buffer, qsizetype(n));
        }
        if (zip_fclose(f) != 0 && result == Ok) result = Broken;
        if (result == Ok && zip_uint64_t(out.size()) != st.size) result = Broken;
        if (result != Ok) out.clear();
        total_ += out.size();
        return result;
    }

private:
    zip_t* zip_ = nullptr;
    qint64 total_ = 0;
};

QString resolveTarget(const QString& target) {
    if (target.startsWith('/')) return target.mid(1);
    return QDir::cleanPath(QStringLiteral("xl/") + target);
}

// ---------------------------------------------------------------- .xls beyond freexl
// freexl gives no formula cell at all and reads booleans and error values as the numbers 1 and
// 0 (or the error's code). Those cells are read here from the workbook stream itself: the
// compound file's sectors, then the BIFF records of each worksheet.

constexpr qint64 kMaxXlsBytes = 256LL * 1024 * 1024;

quint16 le16(const QByteArray& b, qint64 at) { return quint16(uchar(b[at])) | quint16(uchar(b[at + 1])) << 8; }
quint32 le32(const QByteArray& b, qint64 at) { return quint32(le16(b, at)) | quint32(le16(b, at + 2)) << 16; }

// The workbook stream ("Workbook", or "Book" in older files) of a compound file; empty when
// there is none or the file does not hold together.
QByteArray workbookStream(const QByteArray& file) {
    constexpr quint32 kEnd = 0xFFFFFFFE;
    if (file.size() < 512) return {};
    const int shift = le16(file, 30);
    if (shift != 9 && shift != 12) return {};
    const qint64 sector = qint64(1) << shift, mini = 64;
    // Sector n starts after the header's sector; a last sector may be cut short.
    const qint64 sectors = (file.size() - 1) / sector;
    auto sectorAt = [&](quint32 n) { return qint64(n) < sectors ? sector * (qint64(n) + 1) : -1; };

    // The allocation table: its sectors are listed in the header, then in a chain of list sectors.
    const quint32 fatCount = le32(file, 44);
    if (fatCount > sectors) return {};
    QVector<quint32> fatSectors;
    for (int i = 0; i < 109 && fatSectors.size() < qsizetype(fatCount); ++i) fatSectors << le32(file, 76 + 4 * i);
    quint32 listSector = le32(file, 68);
    for (qint64 hops = 0; fatSectors.size() < qsizetype(fatCount); ++hops) {
        const qint64 at = sectorAt(listSector);
        if (at < 0 || at + sector > file.size() || hops > sectors) return {};
        for (qint64 i = 0; i < sector / 4 - 1 && fatSectors.size() < qsizetype(fatCount); ++i)
            fatSectors << le32(file, at + 4 * i);
        listSector = le32(file, at + sector - 4);
    }
    QVector<quint32> fat;
    for (quint32 s : fatSectors) {
        const qint64 at = sectorAt(s);
        if (at < 0 || at + sector > file.size()) return {};
        for (qint64 i = 0; i < sector / 4; ++i) fat << le32(file, at + 4 * i);
    }
    // A chain of sectors: `size` bytes of it, or (size < 0) all of it. A loop, a sector out of
    // range or a chain too short gives nothing.
    auto readChain = [&](quint32 first, qint64 size) -> std::optional<QByteArray> {
        QByteArray out;
        for (quint32 s = first; s != kEnd && (size < 0 || out.size() < size);) {
            const qint64 at = sectorAt(s);
            if (at < 0 || s >= quint32(fat.size()) || out.size() > sectors * sector) return std::nullopt;
            out.append(file.constData() + at, qsizetype(qMin(sector, file.size() - at)));
            s = fat[s];
        }
        if (size < 0) return out;
        if (out.size() < size) return std::nullopt;
        out.truncate(qsizetype(size));
        return out;
    };

    const std::optional<QByteArray> dir = readChain(le32(file, 48), -1);
    if (!dir || dir->size() < 128) return {};
    for (qint64 at = 0; at + 128 <= dir->size(); at += 128) {
        const int nameBytes = le16(*dir, at + 64);
        if ((*dir)[at + 66] != 2 || nameBytes < 2 || nameBytes > 64) continue;
        const QString name =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(dir->constData() + at), nameBytes / 2 - 1);
        if (name != QLatin1String("Workbook") && name != QLatin1String("Book")) continue;
        const quint32 start = le32(*dir, at + 116);
        const qint64 size = le32(*dir, at + 120);
        if (size > file.size()) return {};
        if (size >= le32(file, 56)) return readChain(start, size).value_or(QByteArray());
        // A short stream lives in 64-byte pieces inside the root entry's stream.
        const std::optional<QByteArray> container = readChain(le32(*dir, 116), qint64(le32(*dir, 120)));
        const std::optional<QByteArray> miniFat = readChain(le32(file, 60), qint64(le32(file, 64)) * sector);
        if (!container || !miniFat) return {};
        QByteArray stream;
        for (quint32 s = start; s != kEnd && stream.size() < size;) {
            if (qint64(s) * mini + mini > container->size() || qint64(s) * 4 + 4 > miniFat->size() ||
                stream.size() > container->size())
                return {};
            stream.append(container->constData() + qint64(s) * mini, qsizetype(mini));
            s = le32(*miniFat, qint64(s) * 4);
        }
        if (stream.size() < size) return {};
        stream.truncate(qsizetype(size));
        return stream;
    }
    return {};
}

// Error values as Excel shows them, by their code in the file.
QString errorValueText(int code) {
    static const QHash<int, QString> texts{{0x00, QStringLiteral("#NULL!")},  {0x07, QStringLiteral("#DIV/0!")},
                                           {0x0F, QStringLiteral("#VALUE!")}, {0x17, QStringLiteral("#REF!")},
                                           {0x1D, QStringLiteral("#NAME?")},  {0x24, QStringLiteral("#NUM!")},
                                           {0x2A, QStringLiteral("#N/A")}};
    return texts.value(code, QStringLiteral("#N/A"));
}

QString cellName(int row, int col) {
    QString letters;
    for (int c = col + 1; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

struct XlsCell {
    int row = 0;
    int col = 0;
    QString text;
};

struct XlsExtras {
    QVector<QVector<XlsCell>> sheets;  // in the order of the workbook's sheet list
    QStringList unreadable;            // formula cells whose result cannot be read, as Sheet!A1
    bool ok = false;
};

// The formula, boolean and error cells of every sheet, with the text of their stored values.
XlsExtras readXlsExtras(const QByteArray& stream) {
    XlsExtras x;
    QVector<qint64> sheetStarts;
    QStringList sheetNames;
    QVector<int> xfFormat;
    QSet<int> dateFormats;
    bool biff8 = false, date1904 = false;
    int sheet = -1, depth = 0;
    // A formula whose text result follows in a STRING record.
    struct Pending {
        int row = 0, col = 0;
        bool open = false;
    } pending;
    auto unreadable = [&](int row, int col) {
        x.unreadable << sheetNames.value(sheet) + QLatin1Char('!') + cellName(row, col);
    };
    bool outside = false;  // a cell beyond the 256 columns a sheet has
    auto add = [&](int row, int col, const QString& text) {
        if (col > 255)
            outside = true;
        else if (sheet >= 0 && sheet < x.sheets.size())
            x.sheets[sheet].append(XlsCell{row, col, text});
    };
    auto numberOf = [&](int xf, double d) {
        const int fmt = xf >= 0 && xf < xfFormat.size() ? xfFormat[xf] : 0;
        if (isBuiltinDateFormat(fmt) || dateFormats.contains(fmt)) return serialDateText(date1904 ? d + 1462 : d);
        return numberText(d);
    };
    // A BIFF8 text (the flag byte first) that may go on in CONTINUE records, each with a flag
    // byte of its own.
    auto biff8Text = [&](qint64 at, qint64 end, int count, qint64 next) -> std::optional<QString> {
        QString text;
        while (text.size() < count) {
            if (at >= end) {
                if (next + 4 > stream.size() || le16(stream, next) != 0x003C) return std::nullopt;
                at = next + 4;
                end = at + le16(stream, next + 2);
                next = end;
                if (end > stream.size() || at >= end) return std::nullopt;
            }
            const bool wide = uchar(stream[at++]) & 1;
            while (text.size() < count && at + (wide ? 2 : 1) <= end) {
                text += wide ? QChar(le16(stream, at)) : QChar(uchar(stream[at]));
                at += wide ? 2 : 1;
            }
            if (text.size() < count) at = end;
        }
        return text;
    };

    for (qint64 at = 0; at + 4 <= stream.size();) {
        const int type = le16(stream, at), length = le16(stream, at + 2);
        const qint64 data = at + 4, next = data + length;
        if (next > stream.size()) break;
        if (type == 0x0809) {  // BOF
            if (depth++ == 0) {
                if (at == 0) {
                    biff8 = length >= 2 && le16(stream, data) == 0x0600;
                } else {
                    sheet = int(sheetStarts.indexOf(at));
                    pending.open = false;
                }
            }
        } else if (type == 0x000A) {  // EOF
            if (depth > 0 && --depth == 0) {
                if (pending.open) unreadable(pending.row, pending.col);
                pending.open = false;
                sheet = -1;
            }
        } else if (depth == 1 && sheet < 0) {     // the workbook's own records
            if (type == 0x0085 && length >= 8) {  // BOUNDSHEET
                sheetStarts << le32(stream, data);
                const int chars = uchar(stream[data + 6]);
                QString name;
                if (biff8 && length >= 8) {
                    const bool wide = uchar(stream[data + 7]) & 1;
                    for (int i = 0; i < chars && data + 8 + (i + 1) * (wide ? 2 : 1) <= next; ++i)
                        name += wide ? QChar(le16(stream, data + 8 + 2 * i)) : QChar(uchar(stream[data + 8 + i]));
                } else {
                    name = QString::fromLatin1(stream.constData() + data + 7, qMin<qint64>(chars, length - 7));
                }
                sheetNames << name;
                x.sheets.append(QVector<XlsCell>());
            } else if (type == 0x00E0 && length >= 4) {  // XF
                xfFormat << le16(stream, data + 2);
            } else if (type == 0x0022 && length >= 2) {  // DATEMODE
                date1904 = le16(stream, data) == 1;
            } else if (type == 0x041E && biff8 && length >= 5) {  // FORMAT
                const int fmt = le16(stream, data);
                const auto code = biff8Text(data + 4, next, le16(stream, data + 2), next);
                if (code && isDateFormatCode(*code)) dateFormats.insert(fmt);
            }
        } else if (depth == 1 && sheet >= 0) {
            const bool cellRecord = type == 0x0006 || type == 0x0203 || type == 0x00FD || type == 0x027E ||
                                    type == 0x00BD || type == 0x0204 || type == 0x0201 || type == 0x00BE ||
                                    type == 0x0205 || type == 0x00D6;
            if (pending.open && cellRecord) {
                // Another cell came before the formula's text result.
                unreadable(pending.row, pending.col);
                pending.open = false;
            }
            if (type == 0x0006 && length >= 20) {  // FORMULA
                const int row = le16(stream, data), col = le16(stream, data + 2), xf = le16(stream, data + 4);
                if (le16(stream, data + 12) != 0xFFFF) {
                    const quint64 bits = quint64(le32(stream, data + 6)) | quint64(le32(stream, data + 10)) << 32;
                    double d;
                    std::memcpy(&d, &bits, sizeof d);
                    add(row, col, numberOf(xf, d));
                } else {
                    const int kind = uchar(stream[data + 6]), value = uchar(stream[data + 8]);
                    if (kind == 0)
                        pending = {row, col, true};
                    else if (kind == 1)
                        add(row, col, value ? QStringLiteral("True") : QStringLiteral("False"));
                    else if (kind == 2)
                        add(row, col, errorValueText(value));
                    else if (kind == 3)
                        add(row, col, QString());
                    else
                        unreadable(row, col);
                }
            } else if (type == 0x0207 && pending.open) {  // STRING: the text result
                pending.open = false;
                std::optional<QString> text;
                if (biff8 && length >= 3) text = biff8Text(data + 2, next, le16(stream, data), next);
                if (text)
                    add(pending.row, pending.col, *text);
                else
                    unreadable(pending.row, pending.col);
            } else if (type == 0x0205 && length >= 8) {  // BOOLERR
                const int row = le16(stream, data), col = le16(stream, data + 2), value = uchar(stream[data + 6]);
                if (uchar(stream[data + 7]) == 0)
                    add(row, col, value ? QStringLiteral("True") : QStringLiteral("False"));
                else
                    add(row, col, errorValueText(value));
            }
        }
        at = next;
    }
    x.ok = !x.sheets.isEmpty() && !outside;
    return x;
}

}  // namespace

bool ExcelReader::open(const QString& path) {
    sheets_.clear();
    error_.clear();
    failure_ = Failure::None;
    const QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile()) {
        error_ = QStringLiteral("文件不存在：") + QDir::toNativeSeparators(path);
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("无法打开文件：") + QDir::toNativeSeparators(path);
        return false;
    }
    const QByteArray magic = f.read(8);
    f.close();
    bool ok = false;
    if (magic.startsWith("PK")) {
        ok = readXlsx(path);
    } else if (magic.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"))) {
        ok = readXls(path);
    } else {
        error_ = QStringLiteral("不是有效的Excel文件：") + QDir::toNativeSeparators(path);
    }
    if (!ok) {
        sheets_.clear();
        if (failure_ == Failure::None) failure_ = Failure::NotWorkbook;
    }
    return ok;
}

QStringList ExcelReader::sheetNames() const {
    QStringList names;
    for (const Sheet& s : sheets_) names << s.name;
    return names;
}

int ExcelReader::sheetIndex(const QString& name) const {
    for (int i = 0; i < sheets_.size(); ++i)
        if (sheets_[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int ExcelReader::rowCount(int sheet) const {
    return sheet >= 0 && sheet < sheets_.size() ? int(sheets_[sheet].rows.size()) : 0;
}

int ExcelReader::columnCount(int sheet) const {
    return sheet >= 0 && sheet < sheets_.size() ? sheets_[sheet].columns : 0;
}

QString ExcelReader::cell(int sheet, int row, int col) const {
    if (sheet < 0 || sheet >= sheets_.size()) return QString();
    const auto& rows = sheets_[sheet].rows;
    if (row < 0 || row >= rows.size() || col < 0 || col >= rows[row].size()) return QString();
    return rows[row][col];
}

const QVector<QStringList>& ExcelReader::rows(int sheet) const {
    static const QVector<QStringList> none;
    return sheet >= 0 && sheet < sheets_.size() ? sheets_[sheet].rows : none;
}

bool ExcelReader::stopNow() {
    if (!stopped_ || !stopped_()) return false;
    failure_ = Failure::Stopped;
    return true;
}

bool ExcelReader::readXlsx(const QString& path) {
    ZipArchive zip;
    zip.stopped = [this] { return stopNow(); };
    const QString broken = QStringLiteral("文件已损坏或不是Excel工作簿：") + QDir::toNativeSeparators(path);
    if (!zip.open(path)) {
        error_ = broken;
        return false;
    }
    QByteArray data;
    // False (with the message set) for an entry that is damaged or too large; a missing entry
    // is an error only when `required`.
    auto entry = [&](const QString& name, bool required) {
        switch (zip.read(name, data)) {
        case ZipArchive::Ok: return true;
        case ZipArchive::Missing:
            if (required) error_ = broken;
            return false;
        case ZipArchive::TooLarge:
            failure_ = Failure::TooLarge;
            error_ = QStringLiteral("工作簿的内容过大（解压后超过 %1 MB），不能导入：").arg(ZipArchive::kMaxEntry / (1024 * 1024)) +
                     QDir::toNativeSeparators(path);
            return false;
        case ZipArchive::Broken: error_ = broken; return false;
        case ZipArchive::Stopped:
            return false;
        }
        return false;
    };

    // Sheet names and their relationship ids, in workbook order.
    if (!entry(QStringLiteral("xl/workbook.xml"), true)) return false;
    QVector<QPair<QString, QString>> sheetRefs;
    {
        QXmlStreamReader x(data);
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("sheet"))
                sheetRefs.append({attr(x, "name"), attr(x, "id")});
        }
        if (x.hasError()) {
            error_ = broken;
            return false;
        }
    }
    QHash<QString, QString> targets;
    if (entry(QStringLiteral("xl/_rels/workbook.xml.rels"), false)) {
        QXmlStreamReader x(data);
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("Relationship"))
                targets.insert(attr(x, "Id"), resolveTarget(attr(x, "Target")));
        }
    }

    QStringList shared;
    if (!error_.isEmpty()) return false;
    if (entry(QStringLiteral("xl/sharedStrings.xml"), false)) {
        QXmlStreamReader x(data);
        QString current;
        int phonetic = 0;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("si")) {
                    if ((shared.size() & 255) == 0 && stopNow()) return false;
                    inSi = true;
                    current.clear();
                } else if (x.name() == QLatin1String("rPh")) {
                    ++phonetic;
                } else if (x.name() == QLatin1String("t") && inSi && phonetic == 0) {
                    current += x.readElementText();
                }
            } else if (x.isEndElement()) {
                if (x.name() == QLatin1String("si")) {
                    shared << current;
                    inSi = false;
                } else if (x.name() == QLatin1String("rPh")) {
                    --phonetic;
                }
            }
        }
        if (x.hasError()) {
            error_ = broken;
            return false;
        }
    }

    // Which cell styles show dates.
    QVector<bool> dateStyle;
    if (!error_.isEmpty()) return false;
    if (entry(QStringLiteral("xl/styles.xml"), false)) {
        QXmlStreamReader x(data);
        QSet<int> customDates;
        bool inCellXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("numFmt")) {
                    if (isDateFormatCode(attr(x, "formatCode"))) customDates.insert(attr(x, "numFmtId").toInt());
                } else if (x.name() == QLatin1String("cellXfs")) {
                    inCellXfs = true;
                } else if (inCellXfs && x.name() == QLatin1String("xf")) {
                    const int id = attr(x, "numFmtId").toInt();
                    dateStyle << (isBuiltinDateFormat(id) || customDates.contains(id));
                }
            } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            }
        }
    }

    if (!error_.isEmpty()) return false;

    // Cells beyond a worksheet's limits, or more cell cellSlots than any import needs, mark a
    // workbook made to exhaust memory.
    constexpr int kMaxRows = 1048576, kMaxColumns = 16384;
    constexpr qint64 kMaxSlots = 32LL * 1024 * 1024;
    qint64 cellSlots = 0;
    bool tooLarge = false;
    for (int i = 0; i < sheetRefs.size(); ++i) {
        Sheet sheet;
        sheet.name = sheetRefs[i].first;
        QString target = targets.value(sheetRefs[i].second);
        if (target.isEmpty()) target = QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1);
        if (!entry(target, true)) return false;
        QXmlStreamReader x(data);
        int rowIndex = -1;
        int colIndex = -1;
        QString type, value;
        int style = 0;
        bool inCell = false;
        auto store = [&](int r, int c, const QString& text) {
            if (text.isEmpty() || r < 0 || c < 0) return;
            if (r >= kMaxRows || c >= kMaxColumns) {
                tooLarge = true;
                return;
            }
            const qint64 grow = qint64(std::max<qsizetype>(0, r + 1 - sheet.rows.size())) +
                                qint64(std::max<qsizetype>(0, c + 1 - (r < sheet.rows.size() ? sheet.rows[r].size() : 0)));
            cellSlots += grow;
            if (cellSlots > kMaxSlots) {
                tooLarge = true;
                return;
            }
            while (sheet.rows.size() <= r) sheet.rows.append(QStringList());
            QStringList& row = sheet.rows[r];
            while (row.size() <= c) row.append(QString());
            row[c] = text;
            sheet.columns = std::max(sheet.columns, c + 1);
        };
        while (!x.atEnd() && !tooLarge) {
            x.readNext();
            if (x.isStartElement()) {
                const auto n = x.name();
                if (n == QLatin1String("row")) {
                    if (stopNow()) return false;
                    const QString r = attr(x, "r");
                    rowIndex = r.isEmpty() ? rowIndex + 1 : r.toInt() - 1;
                    colIndex = -1;
                } else if (n == QLatin1String("c")) {
                    const QString ref = attr(x, "r");
                    const int c = columnFromRef(ref);
                    colIndex = c >= 0 ? c : colIndex + 1;
                    type = attr(x, "t");
                    style = attr(x, "s").toInt();
                    value.clear();
                    inCell = true;
                } else if (inCell && n == QLatin1String("v")) {
                    value = x.readElementText();
                } else if (inCell && n == QLatin1String("t")) {
                    value += x.readElementText();  // inline string
                }
            } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
                inCell = false;
                QString text;
                if (type == QLatin1String("s")) {
                    const int idx = value.toInt();
                    text = idx >= 0 && idx < shared.size() ? shared[idx] : QString();
                } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str") ||
                           type == QLatin1String("e")) {
                    text = value;
                } else if (type == QLatin1String("b")) {
                    text = value == QLatin1String("1") ? QStringLiteral("True") : QStringLiteral("False");
                } else if (!value.isEmpty()) {
                    bool ok = false;
                    const double d = value.toDouble(&ok);
                    if (!ok) text = value;
                    else if (style >= 0 && style < dateStyle.size() && dateStyle[style]) text = serialDateText(d);
                    else text = numberText(d);
                }
                store(rowIndex, colIndex, text);
            }
        }
        if (tooLarge) {
            failure_ = Failure::TooLarge;
            error_ = QStringLiteral("工作簿的内容过大，不能导入：") + QDir::toNativeSeparators(path);
            return false;
        }
        if (x.hasError()) {
            error_ = broken;
            return false;
        }
        sheets_.append(sheet);
    }
    if (sheets_.isEmpty()) {
        error_ = broken;
        return false;
    }
    return true;
}

bool ExcelReader::readXls(const QString& path) {
    const QString broken = QStringLiteral("文件已损坏或不是Excel工作簿：") + QDir::toNativeSeparators(path);
    const QString tooLarge = QStringLiteral("工作簿的内容过大，不能导入：") + QDir::toNativeSeparators(path);
    auto fail = [&](Failure why, const QString& text) {
        failure_ = why;
        error_ = text;
        return false;
    };
    QFile file(path);
    if (file.size() > kMaxXlsBytes) return fail(Failure::TooLarge, tooLarge);
    if (!file.open(QIODevice::ReadOnly)) return fail(Failure::NotWorkbook, broken);
    const QByteArray bytes = file.readAll();
    file.close();
    // What freexl leaves out: formula results, booleans and error values.
    const XlsExtras extras = readXlsExtras(workbookStream(bytes));
    if (!extras.ok) return fail(Failure::NotWorkbook, broken);

    const QByteArray p = QFile::encodeName(path);
    const void* h = nullptr;
    const int opened = freexl_open(p.constData(), &h);
    if (opened != FREEXL_OK) {
        if (h) freexl_close(h);
        return opened == FREEXL_INSUFFICIENT_MEMORY ? fail(Failure::TooLarge, tooLarge)
                                                    : fail(Failure::NotWorkbook, broken);
    }
    unsigned int count = 0;
    bool ok = freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &count) == FREEXL_OK;
    constexpr qint64 kMaxSlots = 32LL * 1024 * 1024;
    bool large = false;
    for (unsigned short i = 0; ok && i < count; ++i) {
        Sheet sheet;
        const char* name = nullptr;
        if (freexl_get_worksheet_name(h, i, &name) != FREEXL_OK || freexl_select_active_worksheet(h, i) != FREEXL_OK) {
            ok = false;
            break;
        }
        sheet.name = QString::fromUtf8(name);
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_worksheet_dimensions(h, &rows, &cols) != FREEXL_OK) {
            ok = false;
            break;
        }
        if (qint64(rows) * cols > kMaxSlots) {
            large = true;
            break;
        }
        for (unsigned int r = 0; r < rows && ok; ++r) {
            if (stopNow()) {
                ok = false;
                break;
            }
            QStringList row;
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                QString text;
                if (freexl_get_cell_value(h, r, c, &v) == FREEXL_OK) {
                    switch (v.type) {
                    case FREEXL_CELL_INT: text = QString::number(v.value.int_value); break;
                    case FREEXL_CELL_DOUBLE: text = numberText(v.value.double_value); break;
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                    case FREEXL_CELL_DATE:
                    case FREEXL_CELL_DATETIME:
                    case FREEXL_CELL_TIME: text = QString::fromUtf8(v.value.text_value); break;
                    default: break;
                    }
                }
                row << text;
            }
            sheet.rows << row;
        }
        // Formula results, booleans ("True"/"False") and error values over what freexl read.
        for (const XlsCell& cell : extras.sheets.value(i)) {
            while (sheet.rows.size() <= cell.row) sheet.rows.append(QStringList());
            QStringList& row = sheet.rows[cell.row];
            while (row.size() <= cell.col) row.append(QString());
            row[cell.col] = cell.text;
        }
        for (QStringList& row : sheet.rows) {
            while (!row.isEmpty() && row.last().isEmpty()) row.removeLast();
            sheet.columns = std::max(sheet.columns, int(row.size()));
        }
        while (!sheet.rows.isEmpty() && sheet.rows.last().isEmpty()) sheet.rows.removeLast();
        sheets_.append(sheet);
    }
    freexl_close(h);
    if (failure_ == Failure::Stopped) return false;
    if (large) return fail(Failure::TooLarge, tooLarge);
    if (!ok || sheets_.isEmpty()) return fail(Failure::NotWorkbook, broken);
    if (!extras.unreadable.isEmpty()) {
        QStringList cells = extras.unreadable.mid(0, 10);
        if (extras.unreadable.size() > 10) cells << QStringLiteral("等%1个单元格").arg(extras.unreadable.size());
        return fail(
            Failure::Unreadable,
            QStringLiteral("工作簿中这些公式单元格的结果无法读取：%1。请在Excel中把它另存为.xlsx格式后再导入：%2")
                .arg(cells.join(QStringLiteral("、")), QDir::toNativeSeparators(path)));
    }
    return true;
}

}  // namespace jxc

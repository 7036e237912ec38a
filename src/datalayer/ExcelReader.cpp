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
    enum Result { Ok, Missing, Broken, TooLarge };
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
            if (out.size() + n > kMaxEntry) {
                result = TooLarge;
                break;
            }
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

}  // namespace

bool ExcelReader::open(const QString& path) {
    sheets_.clear();
    error_.clear();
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
    if (!ok) sheets_.clear();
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

bool ExcelReader::readXlsx(const QString& path) {
    ZipArchive zip;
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
            error_ = QStringLiteral("工作簿的内容过大（解压后超过 %1 MB），不能导入：").arg(ZipArchive::kMaxEntry / (1024 * 1024)) +
                     QDir::toNativeSeparators(path);
            return false;
        case ZipArchive::Broken: error_ = broken; return false;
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
    const QByteArray p = QFile::encodeName(path);
    const void* h = nullptr;
    if (freexl_open(p.constData(), &h) != FREEXL_OK) {
        if (h) freexl_close(h);
        error_ = broken;
        return false;
    }
    unsigned int count = 0;
    bool ok = freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &count) == FREEXL_OK;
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
        for (unsigned int r = 0; r < rows; ++r) {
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
            while (!row.isEmpty() && row.last().isEmpty()) row.removeLast();
            if (!row.isEmpty()) sheet.columns = std::max(sheet.columns, int(row.size()));
            sheet.rows << row;
        }
        while (!sheet.rows.isEmpty() && sheet.rows.last().isEmpty()) sheet.rows.removeLast();
        sheets_.append(sheet);
    }
    freexl_close(h);
    if (!ok || sheets_.isEmpty()) {
        error_ = broken;
        return false;
    }
    return true;
}

}  // namespace jxc

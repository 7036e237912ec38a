#include "datalayer/ExcelReader.h"

#include <zip.h>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <cmath>
#include <cstring>
#include <optional>

namespace jxc {

namespace {

QString numberText(double d) {
    if (std::isfinite(d) && std::fabs(d) < 1e15 && d == std::floor(d)) return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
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

// ---------------------------------------------------------------- .xls
// A workbook saved as .xls is a compound file holding one stream of BIFF records: the workbook's
// own records (sheet list, shared strings, formats), then one substream per sheet with its cells.
// Both are read here, the records one after another, so that a read can be stopped between them.
// Every offset and length comes from the file: each is checked before it is used.

constexpr qint64 kMaxXlsBytes = 256LL * 1024 * 1024;
// As many distinct texts as a workbook may hold; more marks one made to exhaust memory.
constexpr qint64 kMaxXlsStrings = 1024LL * 1024;
// Asked for a stop every so many records.
constexpr int kRecordsPerStopCheck = 1024;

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
        if (size > 0) out.reserve(qsizetype(std::min(size, qint64(file.size()))));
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
        stream.reserve(qsizetype(size));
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

// What a number format shows of a serial day number.
enum class DateKind { None, Date, Time, DateTime };

// A format code's kind by the letters it holds outside quoted text, [brackets] and \escapes
// ("[DBNum1]General" or `0.0"days"` are no dates): days and months (or years and months) a
// date, with hours as well a date and time, hours or seconds with minutes a time.
DateKind formatCodeKind(const QString& code) {
    bool y = false, m = false, d = false, h = false, s = false, quote = false, bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == '"')
            quote = !quote;
        else if (quote)
            continue;
        else if (c == '[')
            bracket = true;
        else if (c == ']')
            bracket = false;
        else if (bracket)
            continue;
        else if (c == '\\' || c == '_' || c == '*')
            ++i;  // the next character is shown as it is
        else {
            const QChar l = c.toLower();
            y |= l == 'y';
            m |= l == 'm';
            d |= l == 'd';
            h |= l == 'h';
            s |= l == 's';
        }
    }
    if (y && m && d && h) return DateKind::DateTime;
    if ((y && m) || (m && d)) return DateKind::Date;
    if ((h && m) || (m && s)) return DateKind::Time;
    return DateKind::None;
}

// Built-in formats every workbook has, whatever its FORMAT records say.
DateKind builtinFormatKind(int id) {
    if (id >= 14 && id <= 17) return DateKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) return DateKind::Time;
    if (id == 22) return DateKind::DateTime;
    return DateKind::None;
}

// The Chinese built-in dates and times ("yyyy年m月d日", "h时mm分"), when no FORMAT record says
// otherwise.
DateKind localFormatKind(int id) {
    if ((id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) || id == 57 || id == 58) return DateKind::Date;
    if ((id >= 32 && id <= 35) || id == 55 || id == 56) return DateKind::Time;
    return DateKind::None;
}

QString timeText(int seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// A workbook's number formats by id: the built-in dates and times first, then the workbook's own
// codes, then the Chinese built-ins. Both kinds of workbook read their dates by it.
struct NumberFormats {
    QHash<int, DateKind> codes;
    void add(int id, const QString& code) {
        if (!codes.contains(id)) codes.insert(id, formatCodeKind(code));
    }
    DateKind kind(int id) const {
        const DateKind builtin = builtinFormatKind(id);
        if (builtin != DateKind::None) return builtin;
        const auto f = codes.constFind(id);
        return f != codes.cend() ? *f : localFormatKind(id);
    }
};

// A serial day number as a date "yyyy-MM-dd", a time "hh:mm:ss" or both. Day 1 is 1900-01-01 and
// day 60 the 1900-02-29 Excel counts (or day 0 is 1904-01-01); a day before the first reads as the first.
QString serialText(DateKind kind, double serial, bool date1904) {
    if (!std::isfinite(serial) || (kind != DateKind::Time && std::fabs(serial) > 3e6)) return numberText(serial);
    qint64 day = qint64(std::floor(serial));
    int seconds = int(std::lround((serial - double(day)) * 86400.0));
    if (seconds >= 86400 && kind != DateKind::Date) {
        seconds -= 86400;
        ++day;
    }
    if (kind == DateKind::Time) return timeText(seconds);
    QString date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(std::max<qint64>(day, 0)).toString(QStringLiteral("yyyy-MM-dd"));
    } else if (day == 60) {
        date = QStringLiteral("1900-02-29");
    } else {
        day = std::max<qint64>(day, 1);
        date = QDate(1899, 12, day < 60 ? 31 : 30).addDays(day).toString(QStringLiteral("yyyy-MM-dd"));
    }
    return kind == DateKind::Date ? date : date + QLatin1Char(' ') + timeText(seconds);
}

// A record with the CONTINUE records that follow it, read as one run of bytes. A text's
// characters that go on in a CONTINUE record start there with a flag byte of their own, which
// says whether they are stored in one byte or two.
class ContinuedRecord {
public:
    ContinuedRecord(const QByteArray& s, qint64 at, qint64 end) : s_(s), at_(at), end_(end) {}

    bool u8(uint& v) {
        if (!ready()) return false;
        v = uchar(s_[at_++]);
        return true;
    }
    bool u16(uint& v) {
        uint lo = 0, hi = 0;
        if (!u8(lo) || !u8(hi)) return false;
        v = lo | hi << 8;
        return true;
    }
    bool u32(quint32& v) {
        uint lo = 0, hi = 0;
        if (!u16(lo) || !u16(hi)) return false;
        v = quint32(lo) | quint32(hi) << 16;
        return true;
    }
    bool skip(qint64 n) {
        while (n > 0) {
            if (!ready()) return false;
            const qint64 step = std::min(n, end_ - at_);
            at_ += step;
            n -= step;
        }
        return true;
    }
    // `count` characters, the first in two bytes each when `wide`.
    std::optional<QString> chars(int count, bool wide) {
        QString text(count, Qt::Uninitialized);
        char16_t* out = reinterpret_cast<char16_t*>(text.data());
        int done = 0;
        while (done < count) {
            if (at_ == end_) {
                if (!next()) return std::nullopt;
                uint flag = 0;
                if (!u8(flag)) return std::nullopt;
                wide = flag & 1;
                continue;
            }
            const int step = int(std::min<qint64>(count - done, (end_ - at_) / (wide ? 2 : 1)));
            if (step == 0) return std::nullopt;  // half a character before the record's end
            const char* p = s_.constData() + at_;
            for (int i = 0; i < step; ++i)
                out[done + i] = wide ? char16_t(uchar(p[2 * i]) | uchar(p[2 * i + 1]) << 8) : char16_t(uchar(p[i]));
            at_ += qint64(step) * (wide ? 2 : 1);
            done += step;
        }
        return text;
    }
    // A BIFF8 string: its length (in one byte or two), a flag byte, the formatting runs' count
    // and the phonetic block's size when flagged, the characters, then the runs and the phonetic
    // block, which are skipped.
    std::optional<QString> unicodeText(bool shortLength) {
        uint count = 0, flags = 0, runs = 0;
        quint32 phonetic = 0;
        if (!(shortLength ? u8(count) : u16(count)) || !u8(flags)) return std::nullopt;
        if ((flags & 0x08) && !u16(runs)) return std::nullopt;
        if ((flags & 0x04) && !u32(phonetic)) return std::nullopt;
        std::optional<QString> text = chars(int(count), flags & 1);
        if (!text || !skip(qint64(runs) * 4) || !skip(phonetic)) return std::nullopt;
        return text;
    }

private:
    // True with a byte to read, moving into the next CONTINUE record at the end of this one.
    bool ready() {
        while (at_ >= end_)
            if (!next()) return false;
        return true;
    }
    bool next() {
        if (end_ + 4 > s_.size() || le16(s_, end_) != 0x003C) return false;
        const qint64 data = end_ + 4, end = data + le16(s_, end_ + 2);
        if (end > s_.size()) return false;
        at_ = data;
        end_ = end;
        return true;
    }
    const QByteArray& s_;
    qint64 at_, end_;
};

// The code page of a BIFF5 workbook's texts, by its CODEPAGE record.
std::optional<QStringDecoder> codePageDecoder(int codePage) {
    static const QHash<int, const char*> names{
        {367, "US-ASCII"},      {437, "IBM437"},        {850, "IBM850"},        {852, "IBM852"},
        {866, "IBM866"},        {874, "windows-874"},   {932, "Shift_JIS"},     {936, "GBK"},
        {949, "EUC-KR"},        {950, "Big5"},          {1250, "windows-1250"}, {1251, "windows-1251"},
        {1252, "windows-1252"}, {1253, "windows-1253"}, {1254, "windows-1254"}, {1255, "windows-1255"},
        {1256, "windows-1256"}, {1257, "windows-1257"}, {1258, "windows-1258"}, {10000, "macintosh"},
        {32768, "macintosh"},   {32769, "windows-1252"}};
    if (codePage == 1200) return QStringDecoder(QStringDecoder::Utf16LE);
    QStringDecoder decoder(names.value(codePage, "windows-1252"));
    if (!decoder.isValid()) return std::nullopt;
    return decoder;
}

struct XlsBook {
    enum Result { Ok, Broken, TooLarge, Encrypted, Stopped };
    Result result = Broken;
    struct Sheet {
        QString name;
        QVector<QStringList> rows;
    };
    QVector<Sheet> sheets;   // in the order of the workbook's sheet list
    QStringList unreadable;  // formula cells whose result cannot be read, as Sheet!A1
};

// Reads the sheets of a BIFF5 or BIFF8 workbook stream, every cell as its text. `stopped` is asked
// between records: true ends the read (Stopped).
XlsBook readBiff(const QByteArray& s, const std::function<bool()>& stopped) {
    XlsBook book;
    auto failed = [&](XlsBook::Result why) {
        book.result = why;
        book.sheets.clear();
        return book;
    };
    if (s.size() < 8 || le16(s, 0) != 0x0809) return failed(XlsBook::Broken);
    const int version = le16(s, 4);
    if (version != 0x0500 && version != 0x0600) return failed(XlsBook::Broken);
    const bool biff8 = version == 0x0600;

    QHash<qint64, int> sheetAt;  // a sheet's substream by where its BOF record is
    QStringList strings;         // the shared strings
    QVector<int> xfFormat;       // the number format of each cell style
    NumberFormats formats;
    bool date1904 = false;
    std::optional<QStringDecoder> decoder = codePageDecoder(1252);
    auto byteText = [&](qint64 at, qint64 count) -> std::optional<QString> {
        if (!decoder) return std::nullopt;
        decoder->resetState();
        QString text = decoder->decode(QByteArrayView(s.constData() + at, count));
        if (decoder->hasError()) return std::nullopt;
        return text;
    };
    auto kindOf = [&](int xf) {
        if (xf < 0 || xf >= xfFormat.size()) return DateKind::None;
        return formats.kind(xfFormat[xf]);
    };
    auto numberOf = [&](int xf, double d) {
        const DateKind kind = kindOf(xf);
        return kind == DateKind::None ? numberText(d) : serialText(kind, d, date1904);
    };
    auto rkValue = [](quint32 rk) {
        double d;
        if (rk & 2) {
            d = double(qint32(rk) >> 2);
        } else {
            const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
            std::memcpy(&d, &bits, sizeof d);
        }
        return rk & 1 ? d / 100.0 : d;
    };

    constexpr qint64 kMaxSlots = 32LL * 1024 * 1024;  // cells and rows held, as for .xlsx
    qint64 held = 0;
    int sheet = -1, depth = 0;
    bool globals = true, outside = false, large = false;
    auto add = [&](int row, int col, const QString& text) {
        if (col > 255) {
            outside = true;  // beyond the 256 columns a sheet has
            return;
        }
        QVector<QStringList>& rows = book.sheets[sheet].rows;
        held += std::max<qint64>(0, row + 1 - rows.size());
        while (rows.size() <= row) rows.append(QStringList());
        QStringList& r = rows[row];
        held += std::max<qint64>(0, col + 1 - r.size());
        while (r.size() <= col) r.append(QString());
        r[col] = text;
        large = large || held > kMaxSlots;
    };
    auto unreadable = [&](int row, int col) {
        book.unreadable << book.sheets[sheet].name + QLatin1Char('!') + cellName(row, col);
    };
    // A formula whose text result follows in a STRING record.
    struct Pending {
        int row = 0, col = 0;
        bool open = false;
    } pending;

    int records = 0;
    for (qint64 at = 0; at + 4 <= s.size();) {
        if (++records % kRecordsPerStopCheck == 0 && stopped && stopped()) return failed(XlsBook::Stopped);
        const int type = le16(s, at), length = le16(s, at + 2);
        const qint64 data = at + 4;
        const qint64 next = data + length;
        if (next > s.size()) break;  // a last record cut short, as a stream padded to its sector
        if (type == 0x0809) {        // BOF
            if (depth++ == 0 && at > 0) {
                globals = false;
                sheet = sheetAt.value(at, -1);
                pending.open = false;
            }
        } else if (type == 0x000A) {  // EOF
            if (depth > 0 && --depth == 0) {
                if (pending.open && sheet >= 0) unreadable(pending.row, pending.col);
                pending.open = false;
                sheet = -1;
            }
        } else if (depth == 1 && globals) {  // the workbook's own records
            switch (type) {
                case 0x002F:  // FILEPASS: the rest is encrypted
                    return failed(XlsBook::Encrypted);
                case 0x0042:  // CODEPAGE
                    if (length >= 2 && !biff8) decoder = codePageDecoder(le16(s, data));
                    break;
                case 0x0022:  // DATEMODE
                    if (length >= 2) date1904 = le16(s, data) == 1;
                    break;
                case 0x00E0:  // XF
                    if (length >= 4) xfFormat << le16(s, data + 2);
                    break;
                case 0x041E: {  // FORMAT
                    if (length < 3) return failed(XlsBook::Broken);
                    const int id = le16(s, data);
                    std::optional<QString> code;
                    if (biff8) {
                        ContinuedRecord r(s, data + 2, next);
                        code = r.unicodeText(false);
                    } else if (data + 3 + uchar(s[data + 2]) <= next) {
                        code = byteText(data + 3, uchar(s[data + 2]));
                    }
                    if (!code) return failed(XlsBook::Broken);
                    formats.add(id, *code);
                    break;
                }
                case 0x0085: {  // BOUNDSHEET
                    if (length < 8) return failed(XlsBook::Broken);
                    std::optional<QString> name;
                    if (biff8) {
                        ContinuedRecord r(s, data + 6, next);
                        name = r.unicodeText(true);
                    } else if (data + 7 + uchar(s[data + 6]) <= next) {
                        name = byteText(data + 7, uchar(s[data + 6]));
                    }
                    if (!name) return failed(XlsBook::Broken);
                    sheetAt.insert(le32(s, data), int(book.sheets.size()));
                    book.sheets.append({*name, {}});
                    break;
                }
                case 0x00FC: {  // SST: the shared strings, going on in CONTINUE records
                    if (!biff8 || length < 8) return failed(XlsBook::Broken);
                    const qint64 count = le32(s, data + 4);
                    if (count > kMaxXlsStrings) return failed(XlsBook::TooLarge);
                    ContinuedRecord r(s, data + 8, next);
                    for (qint64 i = 0; i < count; ++i) {
                        if (i % 256 == 255 && stopped && stopped()) return failed(XlsBook::Stopped);
                        std::optional<QString> text = r.unicodeText(false);
                        if (!text) break;  // fewer than said: a cell naming a missing one is refused
                        strings << *text;
                    }
                    break;
                }
                default:
                    break;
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
            // Every cell record starts with its row, column and style.
            static const QHash<int, int> least{{0x0006, 20}, {0x0203, 14}, {0x00FD, 10}, {0x027E, 10},
                                               {0x00BD, 12}, {0x0204, 8},  {0x0205, 8},  {0x00D6, 8}};
            if (least.value(type, 0) > length) return failed(XlsBook::Broken);
            const int row = length >= 4 ? le16(s, data) : 0, col = length >= 4 ? le16(s, data + 2) : 0;
            const int xf = length >= 6 ? le16(s, data + 4) : 0;
            switch (type) {
                case 0x00FD: {  // LABELSST
                    const quint32 index = le32(s, data + 6);
                    if (index >= quint32(strings.size())) return failed(XlsBook::Broken);
                    add(row, col, strings[index]);
                    break;
                }
                case 0x0204:    // LABEL
                case 0x00D6: {  // RSTRING: a text with formatting runs, which are left out
                    std::optional<QString> text;
                    if (biff8)
                        text = ContinuedRecord(s, data + 6, next).unicodeText(false);
                    else if (data + 8 + le16(s, data + 6) <= next)
                        text = byteText(data + 8, le16(s, data + 6));
                    if (!text) return failed(XlsBook::Broken);
                    add(row, col, *text);
                    break;
                }
                case 0x0203: {  // NUMBER
                    const quint64 bits = quint64(le32(s, data + 6)) | quint64(le32(s, data + 10)) << 32;
                    double d;
                    std::memcpy(&d, &bits, sizeof d);
                    add(row, col, numberOf(xf, d));
                    break;
                }
                case 0x027E:  // RK
                    add(row, col, numberOf(xf, rkValue(le32(s, data + 6))));
                    break;
                case 0x00BD:  // MULRK: a style and an RK value for each column from the first on
                    for (qint64 i = 0, n = (length - 6) / 6; i < n; ++i)
                        add(row, col + int(i), numberOf(le16(s, data + 4 + 6 * i), rkValue(le32(s, data + 6 + 6 * i))));
                    break;
                case 0x0205: {  // BOOLERR
                    const int value = uchar(s[data + 6]);
                    if (uchar(s[data + 7]) == 0)
                        add(row, col, value ? QStringLiteral("True") : QStringLiteral("False"));
                    else
                        add(row, col, errorValueText(value));
                    break;
                }
                case 0x0006:  // FORMULA with its last result
                    if (le16(s, data + 12) != 0xFFFF) {
                        const quint64 bits = quint64(le32(s, data + 6)) | quint64(le32(s, data + 10)) << 32;
                        double d;
                        std::memcpy(&d, &bits, sizeof d);
                        add(row, col, numberOf(xf, d));
                    } else {
                        const int kind = uchar(s[data + 6]), value = uchar(s[data + 8]);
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
                    break;
                case 0x0207:  // STRING: the text result of the formula before it
                    if (pending.open) {
                        pending.open = false;
                        std::optional<QString> text;
                        if (biff8) {
                            ContinuedRecord r(s, data, next);
                            text = r.unicodeText(false);
                        } else if (length >= 2 && data + 2 + le16(s, data) <= next) {
                            text = byteText(data + 2, le16(s, data));
                        }
                        if (text)
                            add(pending.row, pending.col, *text);
                        else
                            unreadable(pending.row, pending.col);
                    }
                    break;
                default:
                    break;
            }
            if (outside) return failed(XlsBook::Broken);
            if (large) return failed(XlsBook::TooLarge);
        }
        at = next;
    }
    if (book.sheets.isEmpty()) return failed(XlsBook::Broken);
    book.result = XlsBook::Ok;
    return book;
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
            case ZipArchive::Ok:
                return true;
            case ZipArchive::Missing:
                if (required) error_ = broken;
                return false;
            case ZipArchive::TooLarge:
                failure_ = Failure::TooLarge;
                error_ = QStringLiteral("工作簿的内容过大（解压后超过 %1 MB），不能导入：")
                             .arg(ZipArchive::kMaxEntry / (1024 * 1024)) +
                         QDir::toNativeSeparators(path);
                return false;
            case ZipArchive::Broken:
                error_ = broken;
                return false;
            case ZipArchive::Stopped:
                return false;
        }
        return false;
    };

    // Sheet names and their relationship ids, in workbook order.
    if (!entry(QStringLiteral("xl/workbook.xml"), true)) return false;
    QVector<QPair<QString, QString>> sheetRefs;
    bool date1904 = false;
    {
        QXmlStreamReader x(data);
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("sheet")) {
                sheetRefs.append({attr(x, "name"), attr(x, "id")});
            } else if (x.isStartElement() && x.name() == QLatin1String("workbookPr")) {
                const QString v = attr(x, "date1904");
                date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            }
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
    QVector<DateKind> styleKind;
    if (!error_.isEmpty()) return false;
    if (entry(QStringLiteral("xl/styles.xml"), false)) {
        QXmlStreamReader x(data);
        NumberFormats formats;
        bool inCellXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("numFmt")) {
                    formats.add(attr(x, "numFmtId").toInt(), attr(x, "formatCode"));
                } else if (x.name() == QLatin1String("cellXfs")) {
                    inCellXfs = true;
                } else if (inCellXfs && x.name() == QLatin1String("xf")) {
                    const int id = attr(x, "numFmtId").toInt();
                    styleKind << formats.kind(id);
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
            const qint64 grow =
                qint64(std::max<qsizetype>(0, r + 1 - sheet.rows.size())) +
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
                    if (!ok)
                        text = value;
                    else if (style >= 0 && style < styleKind.size() && styleKind[style] != DateKind::None)
                        text = serialText(styleKind[style], d, date1904);
                    else
                        text = numberText(d);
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
    QByteArray bytes;
    bytes.reserve(qsizetype(file.size()));
    // Read in chunks so that a stop is seen while a large file comes off a slow disk.
    for (;;) {
        const QByteArray chunk = file.read(4 * 1024 * 1024);
        if (chunk.isEmpty()) break;
        if (bytes.size() + chunk.size() > kMaxXlsBytes) return fail(Failure::TooLarge, tooLarge);
        bytes += chunk;
        if (stopNow()) return false;
    }
    file.close();
    XlsBook book = readBiff(workbookStream(bytes), [this] { return stopNow(); });
    switch (book.result) {
        case XlsBook::Ok:
            break;
        case XlsBook::Stopped:
            failure_ = Failure::Stopped;
            return false;
        case XlsBook::TooLarge:
            return fail(Failure::TooLarge, tooLarge);
        case XlsBook::Encrypted:
            return fail(Failure::Unreadable,
                        QStringLiteral("工作簿设有打开密码，不能导入。请在Excel中取消密码并保存后再导入：") +
                            QDir::toNativeSeparators(path));
        case XlsBook::Broken:
            return fail(Failure::NotWorkbook, broken);
    }
    if (!book.unreadable.isEmpty()) {
        QStringList cells = book.unreadable.mid(0, 10);
        if (book.unreadable.size() > 10) cells << QStringLiteral("等%1个单元格").arg(book.unreadable.size());
        return fail(
            Failure::Unreadable,
            QStringLiteral("工作簿中这些公式单元格的结果无法读取：%1。请在Excel中把它另存为.xlsx格式后再导入：%2")
                .arg(cells.join(QStringLiteral("、")), QDir::toNativeSeparators(path)));
    }
    for (XlsBook::Sheet& read : book.sheets) {
        Sheet sheet;
        sheet.name = read.name;
        sheet.rows = std::move(read.rows);
        for (QStringList& row : sheet.rows) {
            while (!row.isEmpty() && row.last().isEmpty()) row.removeLast();
            sheet.columns = std::max(sheet.columns, int(row.size()));
        }
        while (!sheet.rows.isEmpty() && sheet.rows.last().isEmpty()) sheet.rows.removeLast();
        sheets_.append(sheet);
    }
    return true;
}

}  // namespace jxc

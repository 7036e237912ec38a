#include "datalayer/TextHelpers.h"

#include "datalayer/Clock.h"

#include <iconv.h>

#include <cerrno>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jxc {

namespace {

// Level-1 GB2312 characters are ordered by pinyin; each letter owns one range of codes.
struct PyRange {
    int last;
    char letter;
};
constexpr int kFirstPyCode = 0xB0A1;
constexpr PyRange kPyRanges[] = {
    {0xB0C4, 'A'}, {0xB2C0, 'B'}, {0xB4ED, 'C'}, {0xB6E9, 'D'}, {0xB7A1, 'E'}, {0xB8C0, 'F'},
    {0xB9FD, 'G'}, {0xBBF6, 'H'}, {0xBFA5, 'J'}, {0xC0AB, 'K'}, {0xC2E7, 'L'}, {0xC4C2, 'M'},
    {0xC5B5, 'N'}, {0xC5BD, 'O'}, {0xC6D9, 'P'}, {0xC8BA, 'Q'}, {0xC8F5, 'R'}, {0xCBF9, 'S'},
    {0xCDD9, 'T'}, {0xCEF3, 'W'}, {0xD188, 'X'}, {0xD4D0, 'Y'}, {0xD7F9, 'Z'},
};

int utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

class GbkConverter {
public:
    GbkConverter() : cd_(iconv_open("GBK", "UTF-8")) {}
    ~GbkConverter() {
        if (valid()) iconv_close(cd_);
    }
    GbkConverter(const GbkConverter&) = delete;
    GbkConverter& operator=(const GbkConverter&) = delete;
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    QByteArray convert(const QString& text) {
        QByteArray in = text.toUtf8();
        QByteArray out;
        out.reserve(in.size() * 2);
        char* inPtr = in.data();
        size_t inLeft = size_t(in.size());
        char buf[256];
        while (inLeft > 0) {
            char* outPtr = buf;
            size_t outLeft = sizeof buf;
            const size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buf, int(outPtr - buf));
            if (rc != size_t(-1)) continue;
            if (errno == E2BIG) continue;
            // A character GBK cannot hold: the code page conversion put its default "?" there.
            const size_t skip = std::min(inLeft, size_t(utf8SequenceLength(static_cast<unsigned char>(*inPtr))));
            inPtr += skip;
            inLeft -= skip;
            out.append('?');
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t cd_;
};

}  // namespace

QByteArray toGbk(const QString& text) {
    thread_local GbkConverter converter;
    if (!converter.valid()) return text.toLatin1();  // no GBK tables: letters and digits still work
    return converter.convert(text);
}

QString getPyChar(const QByteArray& gbkPair) {
    if (gbkPair.size() < 2) return QString();
    const int second = static_cast<unsigned char>(gbkPair.at(1));
    const int code = static_cast<unsigned char>(gbkPair.at(0)) * 256 + second;
    // GBK's own additions share the lead bytes but not GB2312's trail-byte range.
    if (code < kFirstPyCode || second < 0xA1 || second > 0xFE) return QString();
    for (const PyRange& r : kPyRanges)
        if (code <= r.last) return QString(QLatin1Char(r.letter));
    return QString();
}

QString getPyCode(const QString& name) {
    // Full-width letters and digits ("ＡＢ１") and accented letters ("é") decompose to plain ones.
    const QString text = name.normalized(QString::NormalizationForm_KD);
    QString result;
    result.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z')) {
            result += ch;
        } else if (u >= 'a' && u <= 'z') {
            result += QChar(u - 'a' + 'A');
        } else if (u >= 0x80 && !ch.isSurrogate()) {
            // One character at a time: whatever stands beside it (a blank, an apostrophe, a sign
            // GBK lacks) never takes a letter with it.
            result += getPyChar(toGbk(QString(ch)));
        }
    }
    return result;
}

QString getDxDigit(const QString& digit) {
    static const QString numerals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    if (digit.size() != 1 || digit.at(0) < QLatin1Char('0') || digit.at(0) > QLatin1Char('9')) return QString();
    return numerals.at(digit.at(0).unicode() - '0');
}

QString getDxUnit(int position) {
    if (position == 1) return QStringLiteral("分");
    if (position == 2) return QStringLiteral("角");
    if (position < 4 || position > 30) return QString();
    switch ((position - 4) % 4) {
        case 0:
            return QStringLiteral("拾");
        case 1:
            return QStringLiteral("佰");
        case 2:
            return QStringLiteral("仟");
        default:
            break;
    }
    switch (position) {
        case 7:
            return QStringLiteral("万");
        case 11:
            return QStringLiteral("亿");
        case 15:
            return QStringLiteral("万亿");
        case 19:
            return QStringLiteral("亿亿");
        case 23:
            return QStringLiteral("万亿亿");
        default:
            return QStringLiteral("亿亿亿");  // 27
    }
}

QString getDxMoney(const QString& amount) {
    QString text = amount;
    QString sign;
    if (text.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("负");
        text.remove(0, 1);
    }
    int dots = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('.'))
            ++dots;
        else if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
    }
    if (dots > 1) return QString();

    // Whole fen: decimals past the second are cut, never rounded.
    const int dot = text.indexOf(QLatin1Char('.'));
    const QString integerPart = dot < 0 ? text : text.left(dot);
    const QString decimals = ((dot < 0 ? QString() : text.mid(dot + 1)) + QStringLiteral("00")).left(2);
    QString fen = integerPart + decimals;
    int firstNonZero = 0;
    while (firstNonZero < fen.size() - 1 && fen.at(firstNonZero) == QLatin1Char('0')) ++firstNonZero;
    fen = fen.mid(firstNonZero);
    if (fen.size() > 30) return QString();  // no unit words that far up

    QString built;
    bool zeroPending = false;
    bool groupMark = true;
    for (int i = 0; i < fen.size(); ++i) {
        const int n = int(fen.size()) - i;
        const bool groupPosition = n > 4 && (n + 1) % 4 == 0;
        const QString digit = fen.mid(i, 1);
        if (digit != QLatin1String("0")) {
            if (zeroPending) built += QStringLiteral("零");
            built += getDxDigit(digit) + getDxUnit(n);
            zeroPending = false;
            groupMark = !groupPosition;
        } else {
            zeroPending = true;
            if (groupPosition && groupMark) {
                built += getDxUnit(n);
                zeroPending = false;
                groupMark = false;
            }
        }
        if (n == 3) {
            built += QStringLiteral("元");
            zeroPending = false;
        }
    }
    if (built.isEmpty()) return QString();  // zero: no bare "负" either
    if (fen.size() >= 2 && fen.endsWith(QLatin1String("00"))) built += QStringLiteral("整");
    return sign + built;
}

namespace {
QString filtered(const QString& text, bool keepBracketsAndSigns) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '\'':
                out += QChar(0x2018);
                break;
            case '?':
                out += QChar(0xFF1F);
                break;
            case '.':
                out += QChar(0x3002);
                break;
            case '*':
                break;
            case '%':
                out += QChar(0xFF05);
                break;
            case '!':
                out += QChar(0xFF01);
                break;
            case '$':
                out += QChar(0xFFE5);
                break;
            case '&':
                out += QChar(0xFF06);
                break;
            case ',':
                out += QChar(0xFF0C);
                break;
            case '@':
                out += QChar(0xFF20);
                break;
            case '^':
                break;
            case '~':
                out += QChar(0xFF5E);
                break;
            case '`':
                break;
            case '"':
                out += QChar(0x201C);
                break;
            case '(':
                if (keepBracketsAndSigns)
                    out += c;
                else
                    out += QChar(0xFF08);
                break;
            case ')':
                if (keepBracketsAndSigns)
                    out += c;
                else
                    out += QChar(0xFF09);
                break;
            case '+':
                if (keepBracketsAndSigns)
                    out += c;
                else
                    out += QChar(0xFF0B);
                break;
            case '-':
                if (keepBracketsAndSigns)
                    out += c;
                else
                    out += QChar(0xFF0D);
                break;
            case '/':
                if (keepBracketsAndSigns) out += c;
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}
}  // namespace

QString filterText(const QString& text) { return filtered(text, false); }

QString filterText2(const QString& text) { return filtered(text, true); }

QString getWeekName() {
    static const char* const names[] = {"星期一 ", "星期二 ", "星期三 ", "星期四 ", "星期五 ", "星期六 ", "星期日 "};
    return QString::fromUtf8(names[Clock::today().dayOfWeek() - 1]);
}

QString getKeyName(int keyCode) {
    if (keyCode >= 112 && keyCode <= 123) return QStringLiteral("F") + QString::number(keyCode - 111);
    switch (keyCode) {
        case 33:
            return QStringLiteral("Page Up");
        case 34:
            return QStringLiteral("Page Down");
        case 35:
            return QStringLiteral("End");
        case 36:
            return QStringLiteral("Home");
        case 37:
            return QStringLiteral("←");
        case 39:
            return QStringLiteral("→");
        case 45:
            return QStringLiteral("Insert");
        case 46:
            return QStringLiteral("Delete");
        case 109:
            return QStringLiteral("-");
        case 111:
            return QStringLiteral("/");
        case 186:
            return QStringLiteral(";");
        case 187:
            return QStringLiteral("=");
        case 188:
            return QStringLiteral(",");
        case 189:
            return QStringLiteral("-");
        case 191:
            return QStringLiteral("/");
        case 192:
            return QStringLiteral("`");
        case 219:
            return QStringLiteral("[");
        case 220:
            return QStringLiteral("\\");
        case 221:
            return QStringLiteral("]");
        case 222:
            return QStringLiteral("'");
        default:
            return QString();
    }
}

QString likeLiteral(const QString& text) {
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

namespace {

// Characters that fold to themselves: ASCII other than capitals, and the common Chinese characters
// (no case, no compatibility form, no marks). A text of these alone skips the normalisation.
bool foldsToItself(char16_t c) { return (c < 0x80 && !(c >= u'A' && c <= u'Z')) || (c >= 0x4E00 && c <= 0x9FFF); }

}  // namespace

QString foldForSearch(const QString& text) {
    bool plain = true;
    bool ascii = true;
    for (const QChar c : text) {
        if (!foldsToItself(c.unicode())) {
            plain = false;
            if (c.unicode() >= 0x80) ascii = false;
        }
    }
    if (plain) return text;
    if (ascii) return text.toLower();
    // Compatibility forms split (full-width to half-width, ligatures, circled digits), case folded,
    // the combining marks dropped, and what remains composed again.
    const QString split =
        text.normalized(QString::NormalizationForm_KD).toCaseFolded().normalized(QString::NormalizationForm_KD);
    QString kept;
    kept.reserve(split.size());
    for (const QChar c : split)
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_Enclosing) kept += c;
    return kept.normalized(QString::NormalizationForm_KC);
}

QString foldedContains(const QStringList& columns, const QString& text, QVariantList* params) {
    *params << foldForSearch(text);
    return QStringLiteral("jxc_holds(?,") + columns.join(QLatin1Char(',')) + QLatin1Char(')');
}

bool foldForSearchInPlace(QString& text) {
    // Only what folds one unit for one is done here: ASCII capitals; anything else but plain ASCII
    // and the common ideographs goes to foldForSearch.
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + 32));
        else if (!foldsToItself(u))
            return false;
    }
    return true;
}

namespace {

#if defined(__SSE2__)
// Of 8 units, all ones in those below `limit`, compared unsigned.
inline __m128i below(__m128i x, int limit) {
    const __m128i bias = _mm_set1_epi16(short(0x8000));  // unsigned compares as signed ones
    return _mm_cmplt_epi16(_mm_xor_si128(x, bias), _mm_set1_epi16(short(limit ^ 0x8000)));
}

// Of 8 units, all ones in the capitals.
inline __m128i capitals(__m128i v) { return below(_mm_sub_epi16(v, _mm_set1_epi16(u'A')), 26); }

// Of 8 units, all ones in those that fold to themselves once their capital is folded (foldsToItself).
inline __m128i plainUnits(__m128i v) {
    return _mm_or_si128(below(v, 0x80), below(_mm_sub_epi16(v, _mm_set1_epi16(0x4E00)), 0x5200));
}

// Of 8 units: a bit pair for each that is `first` once its capital is folded, or that does not fold to
// itself (foldsToItself, capitals aside).
inline unsigned candidates(__m128i v, __m128i first) {
    const __m128i folded = _mm_add_epi16(v, _mm_and_si128(capitals(v), _mm_set1_epi16(32)));
    return unsigned(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi16(folded, first), _mm_xor_si128(plainUnits(v), _mm_set1_epi16(-1)))));
}
#endif

// False when no unit of `text` can begin a match of a search beginning with `first`: none is `first`
// once folded, and none folds otherwise. Eight units at a time where it can (a long list's first key
// tries every row's cells); never reads past the text.
bool mayHold(QStringView text, char16_t first) {
    const char16_t* t = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    if (size >= 8) {
        const __m128i f = _mm_set1_epi16(short(first));
        for (; i + 8 <= size; i += 8)
            if (candidates(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i)), f)) return true;
        // The last units again with some before them, rather than past the text's end.
        return i < size && candidates(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + size - 8)), f);
    }
#endif
    for (; i < size; ++i) {
        const char16_t c = t[i];
        if (c == first || (char16_t(c - u'A') < 26 && char16_t(c + 32) == first) || (c >= 0x80 && !foldsToItself(c)))
            return true;
    }
    return false;
}

}  // namespace

bool foldForSearchInto(QStringView text, char16_t* to) {
    const char16_t* t = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    // Eight units at a time: a long list's keys are folded so, hundreds of thousands of cells.
    for (; i + 8 <= size; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
        if (_mm_movemask_epi8(plainUnits(v)) != 0xFFFF) return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_add_epi16(v, _mm_and_si128(capitals(v), _mm_set1_epi16(32))));
    }
#endif
    for (; i < size; ++i) {
        const char16_t u = t[i];
        if (char16_t(u - u'A') < 26)
            to[i] = char16_t(u + 32);
        else if (foldsToItself(u))
            to[i] = u;
        else
            return false;
    }
    return true;
}

bool foldedHolds(QStringView text, QStringView needle) {
    const char16_t* t = text.utf16();
    const char16_t* w = needle.utf16();
    const qsizetype size = text.size(), n = needle.size();
    if (n == 0) return true;
    if (!mayHold(text, w[0])) return false;
    bool found = false;
    for (qsizetype i = 0; i < size; ++i) {
        char16_t c = t[i];
        if (char16_t(c - u'A') < 26)
            c = char16_t(c + 32);
        else if (!foldsToItself(c))
            return foldForSearch(text.toString()).contains(needle);
        if (found || c != w[0] || n > size - i) continue;
        qsizetype k = 1;
        for (; k < n; ++k) {
            char16_t d = t[i + k];
            if (char16_t(d - u'A') < 26) d = char16_t(d + 32);
            if (d != w[k]) break;
        }
        // Every unit is still looked at: one that folds otherwise has the whole text folded.
        found = k == n;
    }
    return found;
}

QString containsPattern(const QString& text) { return QLatin1Char('%') + likeLiteral(text) + QLatin1Char('%'); }

}  // namespace jxc

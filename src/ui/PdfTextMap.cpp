/*
 * Corrects the glyph-to-text maps of a finished PDF, so that searching or copying its text finds
 * ordinary ideographs and spaces. mendTextMaps follows the chain of cross-reference tables, works
 * out the extent of the objects, scans backwards from the end of the file for the maps the fonts
 * name, and hands each to mendedMap, which looks its code points up in two sorted tables. Changed
 * maps are appended under their old object numbers with a new table and trailer, so the earlier
 * bytes are not rewritten. The new offsets count from the old file size, which must therefore be
 * taken before anything is written.
 */
#include "ui/PdfTextMap.h"

#include <QFile>
#include <QList>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>
#include <map>
#include <string_view>
#include <vector>

namespace jxc::report {

namespace {

// One row of a replacement table. Both tables must stay sorted by `radical`, without duplicates,
// because lookUp searches them by halves; a row out of order could be missed.
struct Equivalent {
    // The code point to replace and what replaces it; in kAlike neither needs to be a radical or
    // an ideograph.
    char32_t radical, ideograph;
};

// The radicals and strokes the faces the programs print in (Noto Sans and Serif CJK SC, regular and
// bold) draw with an ideograph's glyph, and that ideograph: from the faces' character maps.
constexpr Equivalent kEquivalents[] = {
    {0x2E82, 0x4E5B},  {0x2E83, 0x4E5A},  {0x2E85, 0x4EBB},  {0x2E87, 0x20628}, {0x2E89, 0x5202}, {0x2E8B, 0x353E},
    {0x2E8D, 0x2D544}, {0x2E8E, 0x5140},  {0x2E8F, 0x5C23},  {0x2E90, 0x5C22},  {0x2E92, 0x5DF3}, {0x2E93, 0x5E7A},
    {0x2E94, 0x5F51},  {0x2E95, 0x5F50},  {0x2E96, 0x5FC4},  {0x2E98, 0x624C},  {0x2E99, 0x6535}, {0x2E9B, 0x65E1},
    {0x2E9E, 0x6B7A},  {0x2E9F, 0x6BCD},  {0x2EA0, 0x6C11},  {0x2EA1, 0x6C35},  {0x2EA3, 0x706C}, {0x2EA4, 0x722B},
    {0x2EA6, 0x4E2C},  {0x2EA8, 0x72AD},  {0x2EA9, 0x248E9}, {0x2EAB, 0x7F52},  {0x2EAD, 0x793B}, {0x2EAE, 0x25AD7},
    {0x2EAF, 0x7CF9},  {0x2EB0, 0x7E9F},  {0x2EB1, 0x7F53},  {0x2EB2, 0x7F52},  {0x2EB3, 0x34C1}, {0x2EB9, 0x8002},
    {0x2EBA, 0x8080},  {0x2EBD, 0x26951}, {0x2EBE, 0x8279},  {0x2EC1, 0x864E},  {0x2EC2, 0x8864}, {0x2EC3, 0x8980},
    {0x2EC5, 0x89C1},  {0x2EC6, 0x89D2},  {0x2EC7, 0x278B2}, {0x2EC8, 0x8BA0},  {0x2EC9, 0x8D1D}, {0x2ECA, 0x27FB7},
    {0x2ECB, 0x8F66},  {0x2ECC, 0x8FB6},  {0x2ED0, 0x9485},  {0x2ED1, 0x9577},  {0x2ED2, 0x9578}, {0x2ED3, 0x957F},
    {0x2ED4, 0x95E8},  {0x2ED5, 0x28E0F}, {0x2ED6, 0x961D},  {0x2ED8, 0x9752},  {0x2ED9, 0x97E6}, {0x2EDA, 0x9875},
    {0x2EDB, 0x98CE},  {0x2EDC, 0x98DE},  {0x2EDD, 0x98DF},  {0x2EDE, 0x2967F}, {0x2EDF, 0x98E0}, {0x2EE0, 0x9963},
    {0x2EE1, 0x29810}, {0x2EE2, 0x9A6C},  {0x2EE3, 0x9AA8},  {0x2EE4, 0x9B3C},  {0x2EE5, 0x9C7C}, {0x2EE6, 0x9E1F},
    {0x2EE7, 0x5364},  {0x2EE8, 0x9EA6},  {0x2EE9, 0x9EC4},  {0x2EEA, 0x9EFE},  {0x2EEB, 0x6589}, {0x2EEC, 0x9F50},
    {0x2EEE, 0x9F7F},  {0x2EEF, 0x7ADC},  {0x2EF0, 0x9F99},  {0x2EF1, 0x9F9C},  {0x2EF2, 0x4E80}, {0x2EF3, 0x9F9F},
    {0x2F00, 0x4E00},  {0x2F01, 0x4E28},  {0x2F02, 0x4E36},  {0x2F03, 0x4E3F},  {0x2F04, 0x4E59}, {0x2F05, 0x4E85},
    {0x2F06, 0x4E8C},  {0x2F07, 0x4EA0},  {0x2F08, 0x4EBA},  {0x2F09, 0x513F},  {0x2F0A, 0x5165}, {0x2F0B, 0x516B},
    {0x2F0C, 0x5182},  {0x2F0D, 0x5196},  {0x2F0E, 0x51AB},  {0x2F0F, 0x51E0},  {0x2F10, 0x51F5}, {0x2F11, 0x5200},
    {0x2F12, 0x529B},  {0x2F13, 0x52F9},  {0x2F14, 0x5315},  {0x2F15, 0x531A},  {0x2F16, 0x5338}, {0x2F17, 0x5341},
    {0x2F18, 0x535C},  {0x2F19, 0x5369},  {0x2F1A, 0x5382},  {0x2F1B, 0x53B6},  {0x2F1C, 0x53C8}, {0x2F1D, 0x53E3},
    {0x2F1E, 0x56D7},  {0x2F1F, 0x571F},  {0x2F20, 0x58EB},  {0x2F21, 0x5902},  {0x2F22, 0x590A}, {0x2F23, 0x5915},
    {0x2F24, 0x5927},  {0x2F25, 0x5973},  {0x2F26, 0x5B50},  {0x2F27, 0x5B80},  {0x2F28, 0x5BF8}, {0x2F29, 0x5C0F},
    {0x2F2A, 0x5C22},  {0x2F2B, 0x5C38},  {0x2F2C, 0x5C6E},  {0x2F2D, 0x5C71},  {0x2F2E, 0x5DDB}, {0x2F2F, 0x5DE5},
    {0x2F30, 0x5DF1},  {0x2F31, 0x5DFE},  {0x2F32, 0x5E72},  {0x2F33, 0x5E7A},  {0x2F34, 0x5E7F}, {0x2F35, 0x5EF4},
    {0x2F36, 0x5EFE},  {0x2F37, 0x5F0B},  {0x2F38, 0x5F13},  {0x2F3A, 0x5F61},  {0x2F3B, 0x5F73}, {0x2F3C, 0x5FC3},
    {0x2F3D, 0x6208},  {0x2F3E, 0x6237},  {0x2F3F, 0x624B},  {0x2F40, 0x652F},  {0x2F41, 0x6534}, {0x2F42, 0x6587},
    {0x2F43, 0x6597},  {0x2F44, 0x65A4},  {0x2F45, 0x65B9},  {0x2F46, 0x65E0},  {0x2F47, 0x65E5}, {0x2F48, 0x66F0},
    {0x2F49, 0x6708},  {0x2F4A, 0x6728},  {0x2F4B, 0x6B20},  {0x2F4C, 0x6B62},  {0x2F4D, 0x6B79}, {0x2F4E, 0x6BB3},
    {0x2F4F, 0x6BCB},  {0x2F50, 0x6BD4},  {0x2F51, 0x6BDB},  {0x2F52, 0x6C0F},  {0x2F53, 0x6C14}, {0x2F54, 0x6C34},
    {0x2F55, 0x706B},  {0x2F56, 0x722A},  {0x2F57, 0x7236},  {0x2F58, 0x723B},  {0x2F59, 0x723F}, {0x2F5A, 0x7247},
    {0x2F5B, 0x7259},  {0x2F5C, 0x725B},  {0x2F5D, 0x72AC},  {0x2F5E, 0x7384},  {0x2F5F, 0x7389}, {0x2F60, 0x74DC},
    {0x2F61, 0x74E6},  {0x2F62, 0x7518},  {0x2F63, 0x751F},  {0x2F64, 0x7528},  {0x2F65, 0x7530}, {0x2F66, 0x758B},
    {0x2F67, 0x7592},  {0x2F68, 0x7676},  {0x2F69, 0x767D},  {0x2F6A, 0x76AE},  {0x2F6B, 0x76BF}, {0x2F6C, 0x76EE},
    {0x2F6D, 0x77DB},  {0x2F6E, 0x77E2},  {0x2F6F, 0x77F3},  {0x2F70, 0x793A},  {0x2F71, 0x79B8}, {0x2F72, 0x79BE},
    {0x2F73, 0x7A74},  {0x2F74, 0x7ACB},  {0x2F75, 0x7AF9},  {0x2F76, 0x7C73},  {0x2F77, 0x7CF8}, {0x2F78, 0x7F36},
    {0x2F79, 0x7F51},  {0x2F7A, 0x7F8A},  {0x2F7B, 0x7FBD},  {0x2F7C, 0x8001},  {0x2F7D, 0x800C}, {0x2F7E, 0x8012},
    {0x2F7F, 0x8033},  {0x2F80, 0x807F},  {0x2F81, 0x8089},  {0x2F82, 0x81E3},  {0x2F83, 0x81EA}, {0x2F84, 0x81F3},
    {0x2F85, 0x81FC},  {0x2F86, 0x820C},  {0x2F87, 0x821B},  {0x2F88, 0x821F},  {0x2F89, 0x826E}, {0x2F8A, 0x8272},
    {0x2F8B, 0x8278},  {0x2F8C, 0x864D},  {0x2F8D, 0x866B},  {0x2F8E, 0x8840},  {0x2F8F, 0x884C}, {0x2F90, 0x8863},
    {0x2F91, 0x897E},  {0x2F92, 0x898B},  {0x2F94, 0x8A00},  {0x2F95, 0x8C37},  {0x2F96, 0x8C46}, {0x2F97, 0x8C55},
    {0x2F98, 0x8C78},  {0x2F99, 0x8C9D},  {0x2F9A, 0x8D64},  {0x2F9B, 0x8D70},  {0x2F9C, 0x8DB3}, {0x2F9D, 0x8EAB},
    {0x2F9E, 0x8ECA},  {0x2F9F, 0x8F9B},  {0x2FA0, 0x8FB0},  {0x2FA1, 0x8FB5},  {0x2FA2, 0x9091}, {0x2FA3, 0x9149},
    {0x2FA4, 0x91C6},  {0x2FA5, 0x91CC},  {0x2FA6, 0x91D1},  {0x2FA7, 0x9577},  {0x2FA8, 0x9580}, {0x2FA9, 0x961C},
    {0x2FAA, 0x96B6},  {0x2FAB, 0x96B9},  {0x2FAC, 0x96E8},  {0x2FAD, 0x9751},  {0x2FAE, 0x975E}, {0x2FAF, 0x9762},
    {0x2FB0, 0x9769},  {0x2FB1, 0x97CB},  {0x2FB2, 0x97ED},  {0x2FB3, 0x97F3},  {0x2FB4, 0x9801}, {0x2FB5, 0x98A8},
    {0x2FB6, 0x98DB},  {0x2FB7, 0x98DF},  {0x2FB8, 0x9996},  {0x2FB9, 0x9999},  {0x2FBA, 0x99AC}, {0x2FBC, 0x9AD8},
    {0x2FBD, 0x9ADF},  {0x2FBE, 0x9B25},  {0x2FBF, 0x9B2F},  {0x2FC0, 0x9B32},  {0x2FC1, 0x9B3C}, {0x2FC2, 0x9B5A},
    {0x2FC3, 0x9CE5},  {0x2FC4, 0x9E75},  {0x2FC5, 0x9E7F},  {0x2FC6, 0x9EA5},  {0x2FC7, 0x9EBB}, {0x2FC8, 0x9EC3},
    {0x2FC9, 0x9ECD},  {0x2FCA, 0x9ED1},  {0x2FCB, 0x9EF9},  {0x2FCC, 0x9EFD},  {0x2FCD, 0x9F0E}, {0x2FCE, 0x9F13},
    {0x2FCF, 0x9F20},  {0x2FD0, 0x9F3B},  {0x2FD1, 0x9F4A},  {0x2FD2, 0x9F52},  {0x2FD3, 0x9F8D}, {0x2FD5, 0x9FA0},
};

// A glyph shared by a code point and the one a Chinese text far more likely holds.
constexpr Equivalent kAlike[] = {
    {0x0009, 0x0020},  // a tab and a space
    {0x2003, 0x3000},  // an em space and the ideographic space
    {0x2012, 0x2013},  // a figure dash and an en dash
    {0x2035, 0xFF40},  // a reversed prime and the full-width grave accent
    {0x2215, 0xFF0F},  // a division slash and the full-width solidus
    {0x2329, 0x3008},  // angle brackets and the CJK ones
    {0x232A, 0x3009},  // (the closing one)
    {0x301C, 0xFF5E},  // a wave dash and the full-width tilde
    {0x3B35, 0x80F6},  // a rare ideograph and 胶, as glue and tape are named
};

// Returns `c` itself when the table has no row for it, so a caller recognises a miss by comparing
// the result with what it passed in.
char32_t lookUp(const Equivalent* begin, const Equivalent* end, char32_t c) {
    const Equivalent* it =
        std::lower_bound(begin, end, c, [](const Equivalent& e, char32_t code) { return e.radical < code; });
    // The search stops at the first row not below `c`, which may belong to another code: 0x2E84
    // lands on the row of 0x2E85 and must come back unchanged.
    return it != end && it->radical == c ? it->ideograph : c;
}

// The code point a glyph filed under `c` most likely stands for in this shop's printouts: the
// ideograph for a radical, a space for a tab, the full-width form for the punctuation a CJK face
// draws alike.
char32_t likelyCodePoint(char32_t c) {
    // A code point is replaced once at most: kAlike is consulted when kEquivalents left it alone.
    // 0x2F00 becomes 0x4E00 from the first table, 0x0009 becomes 0x0020 from the second, and
    // 0x0041 passes through both unchanged.
    const char32_t ideograph = lookUp(std::begin(kEquivalents), std::end(kEquivalents), c);
    return ideograph != c ? ideograph : lookUp(std::begin(kAlike), std::end(kAlike), c);
}

// An object of the file as the cross-reference table places it.
struct Place {
    // Both in bytes. The length reaches to the next known offset, so it can take in white space
    // after the object.
    qint64 offset = 0, length = 0;
};

// The newest cross-reference table and trailer of a whole PDF, with the tables before it.
struct CrossReference {
    // Also the value the appended trailer gives as its /Prev, which links the update to the tables
    // already there.
    qint64 start = 0;               // where the newest table is
    // Filled from the newest table to the oldest, and an offset once stored is not replaced.
    std::map<int, qint64> objects;  // object number -> offset of the newest version
    // Holds what stood between the outer << and >>, without those marks; the update puts its own
    // around it.
    QByteArray trailer;             // the newest trailer's dictionary, less its /Prev
};

// Gives an empty array when the seek fails and a shorter one near the end of the file, so callers
// check the content they get and not its length.
QByteArray readAt(QIODevice* pdf, qint64 offset, qint64 length) {
    if (!pdf->seek(offset)) return {};
    return pdf->read(length);
}

// The cross-reference section at `offset`, up to and with its trailer. Empty when there is none.
QByteArray sectionAt(QIODevice* pdf, qint64 offset) {
    QByteArray section;
    // 64 KiB a step. A table has no length written in front of it, so the section grows until its
    // end is seen.
    constexpr qint64 kChunk = 1 << 16;
    for (qint64 at = offset; at < pdf->size(); at += kChunk) {
        section += readAt(pdf, at, kChunk);
        // A file whose cross-reference is a compressed stream does not begin with this word there
        // and is refused, as is a wrong offset.
        if (!section.startsWith("xref")) return {};
        const qsizetype trailer = section.indexOf("trailer");
        // The trailer counts as complete once the startxref after it has been read too; stopping
        // at "trailer" could cut its dictionary at a chunk's edge.
        if (trailer >= 0 && section.indexOf("startxref", trailer) >= 0) return section;
    }
    return {};
}

// Fills `xref` by walking from the last startxref back through the /Prev links. False means the
// file is not laid out as expected; `xref` may then be partly filled and must not be used.
bool readCrossReference(QIODevice* pdf, CrossReference* xref) {
    const qint64 size = pdf->size();
    if (readAt(pdf, 0, 5) != "%PDF-") return false;
    // The pointer to the newest table stands close to the end, so the last 1024 bytes are
    // searched, or the whole file when it is shorter.
    const QByteArray tail = readAt(pdf, std::max<qint64>(0, size - 1024), 1024);
    // The last one counts, since a file that has been updated before holds a startxref for each
    // update.
    const qsizetype startxref = tail.lastIndexOf("startxref");
    if (startxref < 0) return false;
    bool ok = false;
    // Skips the 9 letters of "startxref" and reads the number on the first line after them.
    xref->start = tail.mid(startxref + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok) return false;
    static const QRegularExpression prevRe(QStringLiteral("/Prev\\s+(\\d+)"));
    // Offsets already visited; a /Prev that points back into the chain ends the walk instead of
    // repeating it for good.
    QList<qint64> seen;
    for (qint64 at = xref->start; at >= 0 && !seen.contains(at);) {
        seen << at;
        const QByteArray section = sectionAt(pdf, at);
        // One unreadable table spoils the whole chain, because objects listed there would be
        // missing.
        if (section.isEmpty()) return false;
        const qsizetype trailerAt = section.indexOf("trailer");
        // "xref", then subsections: first number, count, and count entries of three words.
        const char* word = section.constData() + 4;
        // Words are read up to here, so the table's reader cannot run into the trailer dictionary.
        const char* const tableEnd = section.constData() + trailerAt;
        // Returns an empty view once the table is used up. The views point into `section`, so they
        // hold no longer than this pass of the loop.
        const auto nextWord = [&]() -> std::string_view {
            while (word < tableEnd && std::isspace(static_cast<unsigned char>(*word))) ++word;
            const char* start = word;
            while (word < tableEnd && !std::isspace(static_cast<unsigned char>(*word))) ++word;
            return {start, size_t(word - start)};
        };
        const auto number = [](std::string_view w) {
            // Stays -1 when the word does not start with a number, the empty word included; that
            // is what ends the subsection loop at the trailer.
            qint64 v = -1;
            std::from_chars(w.data(), w.data() + w.size(), v);
            return v;
        };
        // The two numbers head a subsection: "5 2" means that the next two entries are for objects
        // 5 and 6.
        for (qint64 first = number(nextWord()), count = number(nextWord()); first >= 0 && count >= 0;
             first = number(nextWord()), count = number(nextWord())) {
            for (qint64 n = 0; n < count; ++n) {
                const qint64 offset = number(nextWord());
                // Read even though it is not used, for the entry's third word comes after it;
                // skipping this call would shift all later entries by a word.
                nextWord();  // the generation
                // Entries marked other than "n" are not objects in use. try_emplace keeps an
                // offset already found in a newer table.
                if (nextWord() == "n" && offset >= 0) xref->objects.try_emplace(int(first + n), offset);
            }
        }
        // The text between "trailer", 7 letters long, and the startxref that follows it.
        const QByteArray dict = section.mid(trailerAt + 7, section.indexOf("startxref", trailerAt) - trailerAt - 7);
        const QString dictText = QString::fromLatin1(dict);
        // Still empty on the first pass, which reads the newest table; older trailers are read for
        // their /Prev alone.
        if (xref->trailer.isEmpty()) {
            // First opening and last closing mark, so dictionaries nested inside the trailer are
            // kept whole.
            const qsizetype open = dict.indexOf("<<"), close = dict.lastIndexOf(">>");
            if (open < 0 || close < open) return false;
            // The old /Prev goes because the update writes one of its own, and a dictionary must
            // not hold the key twice.
            xref->trailer = QString(dictText.mid(open + 2, close - open - 2)).remove(prevRe).toLatin1();
        }
        const QRegularExpressionMatch prev = prevRe.match(dictText);
        // -1 ends the loop when this table has no predecessor.
        at = prev.hasMatch() ? prev.captured(1).toLongLong() : -1;
    }
    return !xref->objects.empty();
}

// Each object's extent: up to the next object or table.
std::map<int, Place> placesOf(const CrossReference& xref, qint64 size) {
    // The offsets of the objects, of the newest table and of the file's end, sorted together:
    // whichever comes next bounds an object. With objects at 15 and 200, the table at 900 and a
    // size of 1100, the lengths are 185 and 700.
    std::vector<qint64> offsets;
    offsets.reserve(xref.objects.size() + 2);
    for (const auto& [n, offset] : xref.objects) offsets.push_back(offset);
    offsets.push_back(xref.start);
    offsets.push_back(size);
    std::sort(offsets.begin(), offsets.end());
    std::map<int, Place> places;
    for (const auto& [n, offset] : xref.objects) {
        // upper_bound looks for a strictly greater offset, so an object does not find itself as
        // its own end.
        const auto next = std::upper_bound(offsets.cbegin(), offsets.cend(), offset);
        places.emplace(n, Place{offset, (next != offsets.cend() ? *next : size) - offset});
    }
    return places;
}

// Reads four hex digits as one UTF-16 unit, and leaves out a remainder shorter than four. "4E00"
// gives one unit; "D841DE28" gives the surrogate pair of U+20628.
QString textOfHex(const QByteArray& hex) {
    QString s;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4) s += QChar(char16_t(hex.mid(i, 4).toUInt(nullptr, 16)));
    return s;
}

// The reverse of textOfHex: a space becomes "0020", and a code point beyond 0xFFFF becomes eight
// digits, one group for each surrogate.
QByteArray hexOf(const QString& text) {
    QByteArray hex;
    for (QChar c : text) hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex;
}

// The text map (a ToUnicode CMap, as Qt writes it: codes of one width) with every entry's code point
// made the likely one. Empty when nothing changes or the map is not one to mend.
QByteArray mendedMap(const QByteArray& map) {
    // What precedes endcodespacerange and what follows from endcmap on is copied as it stands; the
    // entries between them are read into a table and written anew.
    const qsizetype bodyStart = map.indexOf("endcodespacerange"), bodyEnd = map.lastIndexOf("endcmap");
    if (bodyStart < 0 || bodyEnd < bodyStart) return {};
    const QByteArray body = map.mid(bodyStart, bodyEnd - bodyStart);
    // Keyed by glyph code, so the entries come out in ascending order and a code given twice keeps
    // its later text.
    QMap<uint, QString> entries;
    // Hex digits in a code, taken from the entries themselves: the codes written back need the
    // width that the codespace range declares.
    int width = 4;
    static const QRegularExpression charRe(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
    static const QRegularExpression rangeRe(
        QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(?:<([0-9A-Fa-f]+)>|\\[([^\\]]*)\\])"));
    const QString text = QString::fromLatin1(body);
    // mid(1) drops the text before the first block, and each piece is then cut at its endbfchar.
    for (const QString& block : text.split(QStringLiteral("beginbfchar")).mid(1))
        for (auto it = charRe.globalMatch(block.section(QStringLiteral("endbfchar"), 0, 0)); it.hasNext();) {
            const auto m = it.next();
            width = int(m.captured(1).size());
            entries.insert(m.captured(1).toUInt(nullptr, 16), textOfHex(m.captured(2).toLatin1()));
        }
    for (const QString& block : text.split(QStringLiteral("beginbfrange")).mid(1))
        for (auto it = rangeRe.globalMatch(block.section(QStringLiteral("endbfrange"), 0, 0)); it.hasNext();) {
            const auto m = it.next();
            width = int(m.captured(1).size());
            const uint lo = m.captured(1).toUInt(nullptr, 16), hi = m.captured(2).toUInt(nullptr, 16);
            // Refuses a reversed range or one of more than 65536 codes, which also bounds the
            // loops below.
            if (hi < lo || hi - lo > 0xFFFF) return {};
            // The third group is set when the range has a single starting text; otherwise the
            // fourth holds a bracketed list with a text for each code.
            if (m.capturedLength(3) > 0) {
                // Consecutive codes to consecutive text: the last unit counts up.
                QString first = textOfHex(m.captured(3).toLatin1());
                // Fewer than four digits give no unit, and back() needs one.
                if (first.isEmpty()) return {};
                for (uint code = lo; code <= hi; ++code) {
                    QString t = first;
                    // For codes 3 to 5 starting at 2F00 the texts are 2F00, 2F01 and 2F02. They
                    // are later mended to 4E00, 4E28 and 4E36, which are no longer consecutive, so
                    // ranges are written back as single entries.
                    t.back() = QChar(char16_t(first.back().unicode() + (code - lo)));
                    entries.insert(code, t);
                }
            } else {
                static const QRegularExpression hexRe(QStringLiteral("<([0-9A-Fa-f]*)>"));
                uint code = lo;
                // Stops at the end of the list or of the range, whichever comes first.
                for (auto h = hexRe.globalMatch(m.captured(4)); h.hasNext() && code <= hi; ++code)
                    entries.insert(code, textOfHex(h.next().captured(1).toLatin1()));
            }
        }
    bool changed = false;
    for (QString& t : entries) {
        // Counted in code points, so a surrogate pair is one. A glyph that stands for several
        // characters, or for none, keeps its text.
        const QList<uint> units = t.toUcs4();
        if (units.size() != 1) continue;
        const char32_t likely = likelyCodePoint(units.first());
        if (likely == units.first()) continue;
        t = QString::fromUcs4(&likely, 1);
        changed = true;
    }
    // The empty result tells mendTextMaps to leave this map out of the update.
    if (!changed) return {};
    // The cut fell just before this word, so it is put back here.
    QByteArray out = map.left(bodyStart) + "endcodespacerange\n";
    const QList<uint> codes = entries.keys();
    // A CMap block may hold at most 100 entries: 250 codes make blocks of 100, 100 and 50.
    for (qsizetype i = 0; i < codes.size(); i += 100) {
        const qsizetype n = std::min<qsizetype>(100, codes.size() - i);
        out += QByteArray::number(n) + " beginbfchar\n";
        for (qsizetype k = i; k < i + n; ++k)
            out += '<' + QByteArray::number(codes[k], 16).rightJustified(width, '0').toUpper() + "> <" +
                   hexOf(entries.value(codes[k])) + ">\n";
        out += "endbfchar\n";
    }
    return out + map.mid(bodyEnd);
}

}  // namespace

// Needs a device that can seek, since it reads from both ends of the file and then writes at its
// end.
bool mendTextMaps(QIODevice* pdf) {
    if (!pdf || !pdf->isReadable() || !pdf->isWritable() || pdf->isSequential()) return false;
    CrossReference xref;
    if (!readCrossReference(pdf, &xref)) return false;
    const qint64 size = pdf->size();
    const std::map<int, Place> places = placesOf(xref, size);
    // The fonts are small dictionaries naming their maps, written once the last page is (their glyphs
    // are known only then): read back from the end of the file to the last page.
    static const QRegularExpression toUnicodeRe(QStringLiteral("/ToUnicode\\s+(\\d+)\\s+0\\s+R"));
    // The word boundary keeps /Pages, the page tree's node, from counting as a page.
    static const QRegularExpression pageRe(QStringLiteral("/Type\\s*/Page\\b"));
    std::vector<Place> fromTheEnd;
    fromTheEnd.reserve(places.size());
    for (const auto& [n, place] : places) fromTheEnd.push_back(place);
    // Highest offset first, which puts the objects written last at the front.
    std::sort(fromTheEnd.begin(), fromTheEnd.end(), [](const Place& a, const Place& b) { return a.offset > b.offset; });
    QList<int> maps;
    for (const Place& p : fromTheEnd) {
        // Too long for a font dictionary, so it is passed over unread; this spares loading
        // embedded fonts and images.
        if (p.length > 4096) continue;
        const QString object = QString::fromLatin1(readAt(pdf, p.offset, p.length));
        if (pageRe.match(object).hasMatch()) break;
        for (auto it = toUnicodeRe.globalMatch(object); it.hasNext();) {
            const int n = it.next().captured(1).toInt();
            // Fonts can share a map, which is then mended once.
            if (!maps.contains(n)) maps << n;
        }
    }
    std::sort(maps.begin(), maps.end());
    QMap<int, QByteArray> mended;
    for (int n : maps) {
        const auto place = places.find(n);
        if (place == places.end()) continue;
        const Place p = place->second;
        const QByteArray object = readAt(pdf, p.offset, p.length);
        const qsizetype stream = object.indexOf("stream"), end = object.lastIndexOf("endstream");
        // The object must open with its own number, or the table's offset does not lead to it. A
        // stream with a /Filter is encoded and cannot be read as text here.
        if (!object.trimmed().startsWith(QByteArray::number(n) + " 0 obj") || stream < 0 || end < stream ||
            object.left(stream).contains("/Filter"))
            continue;
        // Past the 6 letters of "stream" and the line end after them, which is not part of the
        // data.
        qsizetype data = stream + 6;
        if (object.mid(data, 2) == "\r\n")
            data += 2;
        else if (object.at(data) == '\n')
            data += 1;
        const QByteArray map = mendedMap(object.mid(data, end - data));
        if (!map.isEmpty()) mended.insert(n, map);
    }
    // Nothing to correct counts as success, and the file is not written to.
    if (mended.isEmpty()) return true;
    // An update at the end of the file: the new maps, their places and the trailer pointing back.
    QByteArray update = "\n";
    QMap<int, qint64> offsets;
    for (auto it = mended.cbegin(); it != mended.cend(); ++it) {
        // Taken before the object is added, so it is the object's first byte in the finished file.
        // With an old size of 10000, the line break already in `update` puts the first object at
        // 10001.
        offsets.insert(it.key(), size + update.size());
        update += QByteArray::number(it.key()) + " 0 obj\n<< /Length " + QByteArray::number(it.value().size()) +
                  " >>\nstream\n" + it.value() + "endstream\nendobj\n";
    }
    const qint64 table = size + update.size();
    update += "xref\n";
    // One subsection for each object, as the numbers need not be consecutive. An entry must be
    // exactly 20 bytes: ten digits of offset and the ten characters after them.
    for (auto it = offsets.cbegin(); it != offsets.cend(); ++it)
        update += QByteArray::number(it.key()) + " 1\n" + QByteArray::number(it.value()).rightJustified(10, '0') +
                  " 00000 n \n";
    // The old keys, such as /Root and /Size, are carried over; /Size still fits because no new
    // object numbers are used. /Prev leads readers on to the old table for all other objects.
    update += "trailer\n<<" + xref.trailer.trimmed() + "\n/Prev " + QByteArray::number(xref.start) +
              "\n>>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
    if (!pdf->seek(size) || pdf->write(update) != update.size()) {
        // After a failed or short write a file is cut back to its old length, so no half update is
        // left at its end.
        if (auto* file = qobject_cast<QFileDevice*>(pdf)) file->resize(size);
        return false;
    }
    return true;
}

bool mendTextMaps(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return false;
    const bool mended = mendTextMaps(&file);
    // Closing flushes what is still buffered, so the error is checked afterwards; a full disk may
    // show itself only here.
    file.close();
    return mended && file.error() == QFileDevice::NoError;
}

}  // namespace jxc::report

/*
 * Turns the bytes of a PDF into one string by pattern matching, not with a full PDF parser. The
 * file is first cut into numbered objects with their streams inflated; then each font object's
 * character map becomes a table from glyph code to text, and font resource names are tied to font
 * objects. Last, the content streams are walked in file order, each font selection switching the
 * table that decodes the glyph codes after it. The objects are all gathered before any map is
 * built, since a font may refer to an object that comes later.
 */
#pragma once
// Test aid: the text of a PDF written by Qt, in drawing order, read through the fonts' ToUnicode
// maps (the newest version of each, as a reader takes an updated file), so a test can see what a
// printout really contains, character for character: a glyph the map gives no text is left out.

#include <zlib.h>
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QString>

namespace jxc::test {

// Returns whatever could be inflated: the loop ends at the stream's end or on an error, and
// cut-off input ends it too, because inflate reports an error once it can make no progress.
inline QByteArray inflatePdfStream(const QByteArray& in) {
    QByteArray out;
    // Zeroed because inflateInit reads the allocator fields; null ones select zlib's own.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    char buf[65536];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        // Appended before rc is looked at again, so the last, partly filled buffer is kept.
        out.append(buf, qsizetype(sizeof buf - z.avail_out));
    }
    inflateEnd(&z);
    return out;
}

// Adds no separator between strings or pages, and gives an empty string if the file can't be
// opened.
inline QString pdfText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    // Latin-1 makes each byte one character, so toLatin1() below gives back the exact binary data.
    const QString pdf = QString::fromLatin1(f.readAll());
    struct Obj {
        QString dict;
        QString stream;
    };
    QHash<QString, Obj> objs;
    QStringList inFileOrder;  // the pages' streams come in page order; a hash's order is random
    static const QRegularExpression objRe(QStringLiteral("(\\d+) 0 obj(.*?)endobj"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression streamRe(QStringLiteral("stream\\r?\\n(.*)endstream"),
                                             QRegularExpression::DotMatchesEverythingOption);
    for (auto it = objRe.globalMatch(pdf); it.hasNext();) {
        const auto m = it.next();
        Obj o;
        const QString body = m.captured(2);
        const auto s = streamRe.match(body);
        o.dict = s.hasMatch() ? body.left(s.capturedStart()) : body;
        if (s.hasMatch()) {
            QByteArray raw = s.captured(1).toLatin1();
            while (raw.endsWith('\n') || raw.endsWith('\r')) raw.chop(1);
            o.stream = QString::fromLatin1(o.dict.contains("FlateDecode") ? inflatePdfStream(raw) : raw);
        }
        // A later object with the same number replaces the earlier one.
        objs.insert(m.captured(1), o);
        inFileOrder << m.captured(1);
    }
    // Font resource names -> glyph code -> text.
    static const QRegularExpression toUni(QStringLiteral("/ToUnicode (\\d+) 0 R"));
    static const QRegularExpression bfchar(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
    static const QRegularExpression bfrange(
        QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(?:<([0-9A-Fa-f]+)>|\\[([^\\]]*)\\])"));
    QHash<QString, QHash<uint, QString>> fontMaps;
    for (auto o = objs.cbegin(); o != objs.cend(); ++o) {
        const auto m = toUni.match(o->dict);
        if (!m.hasMatch()) continue;
        const QString cmap = objs.value(m.captured(1)).stream;
        QHash<uint, QString> map;
        // Four hex digits make one UTF-16 unit: "4E2D6587" gives 中文.
        auto hexText = [](const QString& hex) {
            QString s;
            for (int i = 0; i + 4 <= hex.size(); i += 4) s += QChar(hex.mid(i, 4).toUInt(nullptr, 16));
            return s;
        };
        // Cutting out the blocks keeps other hex pairs of the map, such as its codespace range,
        // from being taken for characters.
        for (const QString& block : cmap.split("beginbfchar").mid(1)) {
            const QString body = block.section("endbfchar", 0, 0);
            for (auto it = bfchar.globalMatch(body); it.hasNext();) {
                const auto c = it.next();
                map.insert(c.captured(1).toUInt(nullptr, 16), hexText(c.captured(2)));
            }
        }
        for (const QString& block : cmap.split("beginbfrange").mid(1)) {
            const QString body = block.section("endbfrange", 0, 0);
            for (auto it = bfrange.globalMatch(body); it.hasNext();) {
                const auto c = it.next();
                const uint lo = c.captured(1).toUInt(nullptr, 16), hi = c.captured(2).toUInt(nullptr, 16);
                if (!c.captured(3).isEmpty()) {
                    const uint base = c.captured(3).toUInt(nullptr, 16);
                    // Consecutive texts: <0005> <0007> <0041> maps 5, 6, 7 to A, B, C.
                    for (uint g = lo; g <= hi; ++g) map.insert(g, QString(QChar(base + (g - lo))));
                } else {
                    QStringList items = c.captured(4).split(QRegularExpression("[<>\\s]+"), Qt::SkipEmptyParts);
                    // One text per glyph: <0010> <0011> [<4E2D> <6587>] maps 0x10 to 中 and 0x11 to
                    // 文; a short list ends the range early.
                    for (uint g = lo; g <= hi && int(g - lo) < items.size(); ++g) map.insert(g, hexText(items[g - lo]));
                }
            }
        }
        fontMaps.insert(o.key(), map);
    }
    // One table serves the whole document, so a name has to mean the same font on every page.
    QHash<QString, QString> resourceFont;  // "/F7" -> font object
    static const QRegularExpression resRe(QStringLiteral("(/F\\d+) (\\d+) 0 R"));
    for (const Obj& o : objs)
        for (auto it = resRe.globalMatch(o.dict); it.hasNext();) {
            const auto m = it.next();
            resourceFont.insert(m.captured(1), m.captured(2));
        }
    QString text;
    // Both alternatives sit in one pattern so that font changes and strings are met in drawing
    // order.
    static const QRegularExpression tokRe(QStringLiteral("(/F\\d+) [\\d.]+ Tf|<([0-9A-Fa-f]*)> Tj"));
    for (const QString& key : inFileOrder) {
        const Obj& o = objs[key];
        if (!o.stream.contains("Tj")) continue;
        // Starts empty for each stream: a font chosen on one page doesn't carry over to the next.
        QHash<uint, QString> current;
        for (auto it = tokRe.globalMatch(o.stream); it.hasNext();) {
            const auto m = it.next();
            if (!m.captured(1).isEmpty()) {
                current = fontMaps.value(resourceFont.value(m.captured(1)));
                continue;
            }
            const QString hex = m.captured(2);
            // Glyph codes are two bytes each: <00050006> looks up 5, then 6.
            for (int i = 0; i + 4 <= hex.size(); i += 4) text += current.value(hex.mid(i, 4).toUInt(nullptr, 16));
        }
    }
    return text;
}

}  // namespace jxc::test

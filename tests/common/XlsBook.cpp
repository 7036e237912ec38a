/*
 * Builds the bytes of an .xls workbook in layers. The lowest helpers turn numbers and text into
 * little-endian bytes, record frames such bytes with a type and a length, stream joins records
 * into a workbook stream with the sheets' offsets filled in, and compoundFile wraps that stream in
 * sectors. No state is shared, so a test can alter the bytes between two steps. Cells and globals
 * are copied as given: their order and validity are the caller's.
 */
#include "common/XlsBook.h"

#include <cstring>

namespace jxc::test::xls {

QByteArray le(quint64 value, int bytes) {
    QByteArray b;
    for (int i = 0; i < bytes; ++i) b.append(char((value >> (8 * i)) & 0xff));
    return b;
}

// The length field has two bytes, so data must stay within 65535 bytes; longer content has to be
// split by the caller.
QByteArray record(int type, const QByteArray& data) { return le(type, 2) + le(quint64(data.size()), 2) + data; }

QByteArray f64(double value) {
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return le(bits, 8);
}

// The length counts UTF-16 units, not bytes: "取消" gives 02 00, flag 01, then four bytes. One
// character above 0xff makes the whole text wide.
QByteArray text(const QString& s, int lengthBytes) {
    bool wide = false;
    for (QChar c : s) wide = wide || c.unicode() > 0xff;
    QByteArray b = le(quint64(s.size()), lengthBytes) + char(wide ? 1 : 0);
    for (QChar c : s) b += le(c.unicode(), wide ? 2 : 1);
    return b;
}

QByteArray cellAt(int row, int col, int xf) { return le(row, 2) + le(col, 2) + le(xf, 2); }

QByteArray xf(int format) { return record(0x00E0, le(0, 2) + le(format, 2) + QByteArray(16, '\0')); }

QByteArray number(int row, int col, int xf, double value) { return record(0x0203, cellAt(row, col, xf) + f64(value)); }

QByteArray labelSst(int row, int col, int xf, int index) { return record(0x00FD, cellAt(row, col, xf) + le(index, 4)); }

QByteArray stream(const QByteArray& globals, const QList<Sheet>& sheets, int version) {
    auto bof = [&](int kind) {
        return record(0x0809, le(version, 2) + le(kind, 2) + le(0x0DBB, 2) + le(0x07CC, 2) + le(0, 4) + le(6, 4));
    };
    const QByteArray head = bof(0x0005) + globals, tail = record(0x000A, {});
    // Each list entry holds its sheet's absolute position, so the list's size must be known before
    // it is written: 4 bytes of record header, 6 of fixed fields, then the name. With empty
    // globals and one sheet named text("A", 1), that is 20 + 4 + 13 = 37.
    qint64 offset = head.size() + tail.size();
    for (const Sheet& s : sheets) offset += 4 + 6 + s.name.size();
    QByteArray list, bodies;
    for (const Sheet& s : sheets) {
        list += record(0x0085, le(quint64(offset), 4) + le(0, 2) + s.name);
        const QByteArray body = bof(0x0010) + s.cells + record(0x000A, {});
        bodies += body;
        offset += body.size();
    }
    return head + list + tail + bodies;
}

QByteArray compoundFile(QByteArray stream) {
    constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD;
    if (stream.size() < 4096) stream.append(QByteArray(4096 - stream.size(), '\0'));
    // The directory records this size, taken after the padding to 4096 but before the rounding up
    // to whole sectors.
    const qint64 size = stream.size();
    stream.append(QByteArray((512 - size % 512) % 512, '\0'));
    const qint64 streamSectors = stream.size() / 512;
    // The allocation table's own sectors first (128 entries each), then the stream, then the directory.
    qint64 fatSectors = 1;
    while (fatSectors * 128 < fatSectors + streamSectors + 1) ++fatSectors;
    // The header has room for 109 table sectors, and no further list of them is written.
    Q_ASSERT(fatSectors <= 109);
    QList<quint32> fat(fatSectors, kFatSector);
    // Each entry names the sector that follows its own. A 4096-byte stream has 8 sectors: the
    // table is sector 0, the stream 1 to 8, the directory 9.
    const quint32 start = quint32(fat.size());
    for (qint64 i = 1; i < streamSectors; ++i) fat << quint32(start + i);
    fat << kEnd;
    const quint32 dirSector = quint32(fat.size());
    fat << kEnd;
    while (fat.size() % 128) fat << kFree;
    // An entry takes exactly 128 bytes, so the four below fill one sector. The name's length is in
    // bytes and includes the closing zero, which limits a name to 31 characters.
    auto entry = [](const QString& name, int kind, quint32 child, quint32 first, quint64 bytes) {
        QByteArray n;
        if (!name.isEmpty()) {
            for (QChar c : name) n += le(c.unicode(), 2);
            n += le(0, 2);
        }
        const int length = int(n.size());
        n.append(QByteArray(64 - n.size(), '\0'));
        return n + le(length, 2) + char(kind) + char(1) + le(kFree, 4) + le(kFree, 4) + le(child, 4) +
               QByteArray(16, '\0') + le(0, 4) + QByteArray(16, '\0') + le(first, 4) + le(bytes, 8);
    };
    const QByteArray dir = entry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0) +
                           entry(QStringLiteral("Workbook"), 2, kFree, start, quint64(size)) +
                           entry(QString(), 0, kFree, 0, 0) + entry(QString(), 0, kFree, 0, 0);
    QByteArray header = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(16, '\0') + le(0x3E, 2) + le(3, 2) +
                        le(0xFFFE, 2) + le(9, 2) + le(6, 2) + QByteArray(6, '\0') + le(0, 4) +
                        le(quint64(fatSectors), 4) + le(dirSector, 4) + le(0, 4) + le(4096, 4) + le(kEnd, 4) +
                        le(0, 4) + le(kEnd, 4) + le(0, 4);
    for (qint64 i = 0; i < 109; ++i) header += le(i < fatSectors ? quint64(i) : kFree, 4);
    QByteArray table;
    for (quint32 v : fat) table += le(v, 4);
    // The order must match the sector numbers given out above; sector 0 starts right after the
    // 512-byte header.
    return header + table + stream + dir;
}

}  // namespace jxc::test::xls

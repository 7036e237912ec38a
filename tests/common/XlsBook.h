#pragma once
// .xls workbooks written byte by byte for the reader's tests: BIFF records and the compound file
// around them, so that a test holds exactly the records it needs (a string split over CONTINUE
// records, a record cut short, an encrypted workbook).

#include <QByteArray>
#include <QList>
#include <QString>

namespace jxc::test::xls {

QByteArray le(quint64 value, int bytes);  // little-endian
QByteArray record(int type, const QByteArray& data);
QByteArray f64(double value);
// A BIFF8 text: its length in `lengthBytes` bytes, a flag byte, then one byte per character when
// all fit in one, else two.
QByteArray text(const QString& s, int lengthBytes = 2);
// A cell record's first fields.
QByteArray cellAt(int row, int col, int xf);
QByteArray xf(int format);  // a cell style with that number format
QByteArray number(int row, int col, int xf, double value);
QByteArray labelSst(int row, int col, int xf, int index);

struct Sheet {
    QByteArray name;   // as BOUNDSHEET holds it: text(name, 1) for BIFF8
    QByteArray cells;  // the substream's records between its BOF and EOF
};
// The workbook stream: BOF, `globals` (formats, styles, shared strings…), the sheet list, EOF, then
// each sheet's substream. `version` 0x0600 is BIFF8, 0x0500 BIFF5.
QByteArray stream(const QByteArray& globals, const QList<Sheet>& sheets, int version = 0x0600);
// A compound file holding `stream` as "Workbook" in 512-byte sectors (padded to 4096 bytes).
QByteArray compoundFile(QByteArray stream);

}  // namespace jxc::test::xls

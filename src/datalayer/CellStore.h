#pragma once
// Compact row-major cell storage: a type tag and 8 bytes per cell, text in one UTF-16 arena, every
// part implicitly shared. A long list read from the database is one allocation per part instead
// of a QVariant and a string per cell, and handing it from a query to a grid copies nothing.

#include <QList>
#include <QString>
#include <QVariant>

namespace jxc {

class CellStore {
public:
    void clear();
    void reserve(qsizetype cells);
    // Stored by kind: whole numbers, reals, text and bools compactly (read back as qlonglong,
    // double, QString, bool), nulls as null, anything else as given.
    void append(const QVariant& v);
    // Kept exactly as given, its type included, unless it reads back the same from the compact form.
    void appendExact(const QVariant& v);
    void appendNull() { push(Null, 0); }
    void appendInt(qint64 v) { push(Int, quint64(v)); }
    void appendReal(double v);
    void appendUtf8(const char* text, qsizetype bytes);
    void appendFrom(const CellStore& other, qsizetype cell);  // a cell of another store, as it is there
    QVariant value(qsizetype cell) const;  // null cells as an invalid QVariant
    double number(qsizetype cell) const;   // 0 for null or non-numeric text
    void appendText(qsizetype cell, QString& to) const;   // the cell as dbText, without a copy of text
    // A text cell where it lies (valid while the store is unchanged); false for any other cell.
    bool textAt(qsizetype cell, QStringView* text) const {
        if (tags_[cell] != Text) return false;
        const quint64 p = payload_[cell];
        *text = QStringView(arena_.constData() + (p >> 32), qsizetype(p & 0xFFFFFFFFu));
        return true;
    }
    bool isNull(qsizetype cell) const { return tags_[cell] == Null; }
    void set(qsizetype cell, const QVariant& v);  // replaces a cell (an edited row shown again)
    qsizetype size() const { return tags_.size(); }

private:
    enum Tag : quint8 { Null, Int, Real, Text, Bool, Other };
    void push(Tag t, quint64 p) {
        tags_.append(t);
        payload_.append(p);
    }
    void pushOther(const QVariant& v);
    void pushText(const QChar* text, qsizetype size);
    QList<quint8> tags_;
    QList<quint64> payload_;     // int, double bits, text offset/length, or index in others_
    QList<char16_t> arena_;
    QList<QVariant> others_;
};

}  // namespace jxc

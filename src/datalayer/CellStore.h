#pragma once
// Compact row-major cell storage: a type tag and 4 bytes per cell (a whole number or a real that is
// one, a bool, or where the value lies: text in one UTF-16 arena behind its length, wider numbers
// apart), every part shared between copies. A long list read from the database is a few
// allocations instead of a QVariant and a string per cell, and handing it from a query to a grid
// copies nothing.

#include <QList>
#include <QSharedData>
#include <QString>
#include <QVariant>

#include <cstdlib>
#include <cstring>
#include <new>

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
    void appendNull();
    void appendInt(qint64 v);
    void appendReal(double v);
    void appendFrom(const CellStore& other, qsizetype cell);  // a cell of another store, as it is there
    QVariant value(qsizetype cell) const;                     // null cells as an invalid QVariant
    double number(qsizetype cell) const;                      // 0 for null or non-numeric text
    void appendText(qsizetype cell, QString& to) const;       // the cell as dbText, without a copy of text
    // A text cell where it lies (valid while the store is unchanged); false for any other cell.
    bool textAt(qsizetype cell, QStringView* text) const {
        const Data* d = d_.constData();
        if (d->tags.at(cell) != Text) return false;
        *text = d->textAt(d->payload.at(cell));
        return true;
    }
    bool isNull(qsizetype cell) const { return d_->tags.at(cell) == Null; }
    void set(qsizetype cell, const QVariant& v);  // replaces a cell (an edited row shown again)
    qsizetype size() const { return d_ ? d_->tags.size() : 0; }

    // Appends whole rows fast (a statement's rows as they are read): room for a row first, then
    // its cells without further checks. A short text met again (a goods name, a unit, a date down
    // the rows) is kept once and shared by its cells. The cells appended count in the store once
    // the filler is gone.
    class Filler;

private:
    bool appendCompact(const QVariant& v);
    enum Tag : quint8 {
        Null,
        Int,        // a whole number within 32 bits, in the payload
        Int64,      // a wider one: the payload is its place in `wide`
        Real,       // the payload is its place in `wide`
        WholeReal,  // a real holding a whole number within 32 bits (not -0), in the payload
        Text,       // the payload is where its length and units start in `arena`
        Bool,
        Other,  // the payload is its place in `others`
    };

    // A growable run of plain values, copied whole only when a shared store is changed.
    template <class T>
    struct Buffer {
        T* data = nullptr;
        qsizetype count = 0, capacity = 0;
        Buffer() = default;
        Buffer(const Buffer& o) : count(o.count), capacity(o.count) {
            if (count) {
                data = static_cast<T*>(std::malloc(size_t(count) * sizeof(T)));
                if (!data) throw std::bad_alloc();
                std::memcpy(data, o.data, size_t(count) * sizeof(T));
            }
        }
        Buffer& operator=(const Buffer&) = delete;
        ~Buffer() { std::free(data); }
        qsizetype size() const { return count; }
        T at(qsizetype i) const { return data[i]; }
        // Room for `more` values after the last: the buffer at least doubles as it grows.
        void room(qsizetype more) {
            if (count + more > capacity) grow(count + more);
        }
        void grow(qsizetype needed);
        void push(T v) {
            room(1);
            data[count++] = v;
        }
    };

    struct Data : QSharedData {
        Buffer<quint8> tags;
        Buffer<quint32> payload;
        Buffer<quint64> wide;    // wide whole numbers and reals, their bits
        Buffer<char16_t> arena;  // each text: its length (one unit, or two when 0x8000 or more), its units
        QList<QVariant> others;
        QStringView textAt(quint32 at) const {
            const char16_t* p = arena.data + at;
            qsizetype size = p[0];
            if (size & 0x8000) {
                size = ((size & 0x7FFF) << 16) | p[1];
                return QStringView(p + 2, size);
            }
            return QStringView(p + 1, size);
        }
    };

    Data* writable();
    void push(Tag t, quint32 p);
    void pushWide(Tag t, quint64 bits);
    void pushOther(const QVariant& v);
    void pushText(const QChar* text, qsizetype size);

    QSharedDataPointer<Data> d_;
    friend class Filler;
};

class CellStore::Filler {
public:
    explicit Filler(CellStore& store);
    ~Filler();
    Filler(const Filler&) = delete;
    Filler& operator=(const Filler&) = delete;

    void room(qsizetype cells) {
        if (at_ + cells > d_->tags.capacity || at_ + cells > d_->payload.capacity) growCells(cells);
    }
    void null() { put(Null, 0); }
    void integer(qint64 v) {
        if (v == qint64(qint32(v)))
            put(Int, quint32(qint32(v)));
        else
            wide(Int64, quint64(v));
    }
    void real(double v);
    void utf8(const char* text, qsizetype bytes);
    void other(const QVariant& v);

private:
    void put(Tag t, quint32 p) {
        d_->tags.data[at_] = t;
        d_->payload.data[at_] = p;
        ++at_;
    }
    void wide(Tag t, quint64 bits);
    void growCells(qsizetype cells);

    Data* d_;
    qsizetype at_;  // the next cell
    // Texts seen, by a hash of their bytes: where each lies in the arena, and its bytes as read
    // (in seenBytes_, kept while the filler lives).
    struct Seen {
        quint32 at, from, bytes;  // bytes + 1: 0 for none
    };
    static constexpr int kSeen = 4096;
    static constexpr qsizetype kSeenBytes = 128;  // longer texts (notes) seldom come again
    Seen seen_[kSeen] = {};
    Buffer<char> seenBytes_;
};

}  // namespace jxc

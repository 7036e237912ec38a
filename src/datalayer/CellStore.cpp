#include "datalayer/CellStore.h"

#include "datalayer/Db.h"

#include <QStringDecoder>
#include <cmath>
#include <cstring>
#include <new>

namespace jxc {

namespace {
// Arena offsets are 32 bits: a text that would end past them is kept as a QVariant.
constexpr quint64 kArenaLimit = 0xFFFFFFF0u;

quint64 bitsOf(double v) {
    quint64 p;
    std::memcpy(&p, &v, sizeof v);
    return p;
}
double realOf(quint64 p) {
    double d;
    std::memcpy(&d, &p, sizeof d);
    return d;
}
// A real that is a whole number within 32 bits (and not -0) is kept in the payload.
bool wholeReal(double v, qint32* whole) {
    if (!(v >= -2147483648.0 && v <= 2147483647.0)) return false;  // NaN too
    const auto w = qint32(v);
    if (double(w) != v || (w == 0 && std::signbit(v))) return false;
    *whole = w;
    return true;
}
// Units of a text's length in the arena, before its units.
qsizetype lengthUnits(qsizetype size) { return size < 0x8000 ? 1 : 2; }
void putLength(char16_t* at, qsizetype size) {
    if (size < 0x8000) {
        at[0] = char16_t(size);
    } else {
        at[0] = char16_t(0x8000 | (size >> 16));
        at[1] = char16_t(size & 0xFFFF);
    }
}
}  // namespace

template <class T>
void CellStore::Buffer<T>::grow(qsizetype needed) {
    qsizetype c = qMax<qsizetype>(capacity * 2, 16);
    if (c < needed) c = needed;
    T* p = static_cast<T*>(std::realloc(data, size_t(c) * sizeof(T)));
    if (!p) throw std::bad_alloc();
    data = p;
    capacity = c;
}

CellStore::Data* CellStore::writable() {
    if (!d_) d_ = new Data;
    return d_.data();  // a shared store is copied first
}

void CellStore::clear() { d_.reset(); }

void CellStore::reserve(qsizetype cells) {
    Data* d = writable();
    d->tags.room(cells);
    d->payload.room(cells);
}

void CellStore::push(Tag t, quint32 p) {
    Data* d = writable();
    d->tags.push(t);
    d->payload.push(p);
}

void CellStore::pushWide(Tag t, quint64 bits) {
    Data* d = writable();
    push(t, quint32(d->wide.size()));
    d->wide.push(bits);
}

void CellStore::pushOther(const QVariant& v) {
    Data* d = writable();
    push(Other, quint32(d->others.size()));
    d->others.append(v);
}

void CellStore::appendNull() { push(Null, 0); }

void CellStore::appendInt(qint64 v) {
    if (v == qint64(qint32(v)))
        push(Int, quint32(qint32(v)));
    else
        pushWide(Int64, quint64(v));
}

void CellStore::appendReal(double v) {
    qint32 w;
    if (wholeReal(v, &w))
        push(WholeReal, quint32(w));
    else
        pushWide(Real, bitsOf(v));
}

void CellStore::pushText(const QChar* text, qsizetype size) {
    Data* d = writable();
    const qsizetype start = d->arena.size();
    const qsizetype head = lengthUnits(size);
    if (quint64(start) + quint64(head + size) >= kArenaLimit) {
        pushOther(QString(text, size));
        return;
    }
    d->arena.room(head + size);
    putLength(d->arena.data + start, size);
    if (size > 0) std::memcpy(d->arena.data + start + head, text, size_t(size) * sizeof(char16_t));
    d->arena.count += head + size;
    push(Text, quint32(start));
}

void CellStore::appendFrom(const CellStore& other, qsizetype cell) {
    const Data* o = other.d_.constData();
    const Tag t = Tag(o->tags.at(cell));
    const quint32 p = o->payload.at(cell);
    switch (t) {
        case Text: {
            const QStringView s = o->textAt(p);
            pushText(s.data(), s.size());
            return;
        }
        case Int64:
        case Real:
            pushWide(t, o->wide.at(p));
            return;
        case Other:
            pushOther(o->others.at(qsizetype(p)));
            return;
        default:
            push(t, p);
            return;
    }
}

// The kinds that read back the same from the compact form: a 64-bit whole number, a real, a text
// that is not null, a bool. Anything else is left to the caller.
bool CellStore::appendCompact(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::LongLong:
            appendInt(v.toLongLong());
            return true;
        case QMetaType::Double:
            appendReal(v.toDouble());
            return true;
        case QMetaType::QString: {
            const QString& s = *static_cast<const QString*>(v.constData());
            if (s.isNull()) return false;  // a null text is not a null value
            pushText(s.constData(), s.size());
            return true;
        }
        case QMetaType::Bool:
            push(Bool, v.toBool() ? 1 : 0);
            return true;
        default:
            return false;
    }
}

void CellStore::append(const QVariant& v) {
    if (v.isNull() || !v.isValid()) {
        appendNull();
        return;
    }
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::Short:
            appendInt(v.toLongLong());
            return;
        case QMetaType::Float:
            appendReal(v.toDouble());
            return;
        default:
            if (!appendCompact(v)) pushOther(v);
            return;
    }
}

void CellStore::appendExact(const QVariant& v) {
    if (!appendCompact(v)) pushOther(v);
}

QVariant CellStore::value(qsizetype cell) const {
    const Data* d = d_.constData();
    const quint32 p = d->payload.at(cell);
    switch (Tag(d->tags.at(cell))) {
        case Null:
            return QVariant();
        case Int:
            return QVariant(qlonglong(qint32(p)));
        case Int64:
            return QVariant(qlonglong(d->wide.at(p)));
        case Real:
            return QVariant(realOf(d->wide.at(p)));
        case WholeReal:
            return QVariant(double(qint32(p)));
        case Text: {
            const QStringView s = d->textAt(p);
            // An empty text stays an empty (not a null) string, as the database gave it.
            if (s.isEmpty()) return QVariant(QString(QLatin1String("")));
            return QVariant(s.toString());
        }
        case Bool:
            return QVariant(p != 0);
        case Other:
            return d->others.at(qsizetype(p));
    }
    return QVariant();
}

void CellStore::set(qsizetype cell, const QVariant& v) {
    // Encoded as an appended cell, then moved into place (what it held stays behind unused).
    append(v);
    Data* d = writable();
    const qsizetype last = d->tags.count - 1;
    d->tags.data[cell] = d->tags.data[last];
    d->payload.data[cell] = d->payload.data[last];
    d->tags.count = last;
    d->payload.count = last;
}

void CellStore::appendText(qsizetype cell, QString& to) const {
    const Data* d = d_.constData();
    if (Tag(d->tags.at(cell)) == Text)
        to.append(d->textAt(d->payload.at(cell)));
    else
        to += dbText(value(cell));
}

double CellStore::number(qsizetype cell) const {
    const Data* d = d_.constData();
    const quint32 p = d->payload.at(cell);
    switch (Tag(d->tags.at(cell))) {
        case Int:
            return double(qint32(p));
        case Int64:
            return double(qlonglong(d->wide.at(p)));
        case Real:
            return realOf(d->wide.at(p));
        case WholeReal:
            return double(qint32(p));
        case Bool:
            return p ? 1 : 0;
        case Null:
            return 0;
        default:
            return value(cell).toDouble();
    }
}

CellStore::Filler::Filler(CellStore& store) : d_(store.writable()), at_(d_->tags.count) {}

CellStore::Filler::~Filler() {
    d_->tags.count = at_;
    d_->payload.count = at_;
}

void CellStore::Filler::growCells(qsizetype cells) {
    d_->tags.count = at_;
    d_->payload.count = at_;
    d_->tags.room(cells);
    d_->payload.room(cells);
}

void CellStore::Filler::real(double v) {
    qint32 w;
    if (wholeReal(v, &w))
        put(WholeReal, quint32(w));
    else
        wide(Real, bitsOf(v));
}

void CellStore::Filler::wide(Tag t, quint64 bits) {
    put(t, quint32(d_->wide.size()));
    d_->wide.push(bits);
}

void CellStore::Filler::other(const QVariant& v) {
    put(Other, quint32(d_->others.size()));
    d_->others.append(v);
}

void CellStore::Filler::utf8(const char* text, qsizetype bytes) {
    // A short text met before (the same bytes) is the earlier one's. Names, units, codes and dates
    // come again and again down a long list: they are neither decoded nor kept again.
    Seen* seen = nullptr;
    if (bytes <= kSeenBytes) {
        quint64 h = quint64(bytes) * 0x9E3779B97F4A7C15ull;
        qsizetype i = 0;
        for (; i + 8 <= bytes; i += 8) {
            quint64 w;
            std::memcpy(&w, text + i, 8);
            h = (h ^ w) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        if (i < bytes) {
            quint64 w = 0;
            std::memcpy(&w, text + i, size_t(bytes - i));
            h = (h ^ w) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        seen = &seen_[(h ^ (h >> 17)) & (kSeen - 1)];
        if (seen->bytes == bytes + 1 &&
            (bytes == 0 || std::memcmp(seenBytes_.data + seen->from, text, size_t(bytes)) == 0)) {
            put(Text, seen->at);
            return;
        }
    }
    Buffer<char16_t>& arena = d_->arena;
    const qsizetype start = arena.size();
    const qsizetype head = lengthUnits(bytes);  // UTF-16 never needs more units than UTF-8 has bytes
    if (quint64(start) + quint64(head + bytes) >= kArenaLimit) {
        other(QString::fromUtf8(text, bytes));
        return;
    }
    // Decoded straight into the arena, after room for its length. Codes, dates and figures are
    // plain ASCII and are widened without the decoder.
    arena.room(head + bytes);
    char16_t* out = arena.data + start + head;
    qsizetype size = 0;
    while (size < bytes && static_cast<unsigned char>(text[size]) < 0x80) {
        out[size] = char16_t(text[size]);
        ++size;
    }
    if (size < bytes) {
        QStringDecoder decode(QStringDecoder::Utf8);
        QChar* rest = reinterpret_cast<QChar*>(out + size);
        size += decode.appendToBuffer(rest, QByteArrayView(text + size, bytes - size)) - rest;
    }
    // The length goes before the units; a text that came out shorter than its bytes keeps the
    // room it was given for a long length, which reads the same.
    if (head == 2) {
        out[-2] = char16_t(0x8000 | (size >> 16));
        out[-1] = char16_t(size & 0xFFFF);
    } else {
        out[-1] = char16_t(size);
    }
    arena.count = start + head + size;
    if (seen && seenBytes_.count + bytes < 0xFFFFFFF0) {
        *seen = Seen{quint32(start), quint32(seenBytes_.count), quint32(bytes + 1)};
        seenBytes_.room(bytes);
        if (bytes) std::memcpy(seenBytes_.data + seenBytes_.count, text, size_t(bytes));
        seenBytes_.count += bytes;
    }
    put(Text, quint32(start));
}

}  // namespace jxc

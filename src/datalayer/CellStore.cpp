#include "datalayer/CellStore.h"

#include "datalayer/Db.h"

#include <QStringDecoder>
#include <cstring>

namespace jxc {

void CellStore::clear() {
    tags_.clear();
    payload_.clear();
    arena_.clear();
    others_.clear();
}

void CellStore::reserve(qsizetype cells) {
    tags_.reserve(cells);
    payload_.reserve(cells);
}

void CellStore::appendReal(double v) {
    quint64 p;
    std::memcpy(&p, &v, sizeof v);
    push(Real, p);
}

void CellStore::pushOther(const QVariant& v) {
    push(Other, quint64(others_.size()));
    others_.append(v);
}

void CellStore::pushText(const QChar* text, qsizetype size) {
    // Offsets are 32 bits: a text past 4 G characters of arena is kept as a QVariant.
    if (quint64(arena_.size()) + quint64(size) >= 0xFFFFFFFFu) {
        pushOther(QString(text, size));
        return;
    }
    const qsizetype start = arena_.size();
    push(Text, (quint64(start) << 32) | quint64(quint32(size)));
    arena_.resize(start + size);
    if (size > 0) std::memcpy(arena_.data() + start, text, size_t(size) * sizeof(char16_t));
}

void CellStore::appendUtf8(const char* text, qsizetype bytes) {
    if (quint64(arena_.size()) + quint64(bytes) >= 0xFFFFFFFFu) {
        pushOther(QString::fromUtf8(text, bytes));
        return;
    }
    // Decoded straight into the arena: UTF-16 never needs more units than UTF-8 has bytes. Codes,
    // dates and figures are plain ASCII and are widened without the decoder.
    const qsizetype start = arena_.size();
    arena_.resize(start + bytes);
    char16_t* out = arena_.data() + start;
    qsizetype size = 0;
    while (size < bytes && static_cast<unsigned char>(text[size]) < 0x80) {
        out[size] = char16_t(text[size]);
        ++size;
    }
    if (size < bytes) {
        QStringDecoder decode(QStringDecoder::Utf8);
        QChar* rest = reinterpret_cast<QChar*>(out + size);
        size += decode.appendToBuffer(rest, QByteArrayView(text + size, bytes - size)) - rest;
        arena_.resize(start + size);
    }
    push(Text, (quint64(start) << 32) | quint64(quint32(size)));
}

void CellStore::appendFrom(const CellStore& other, qsizetype cell) {
    const Tag t = Tag(other.tags_[cell]);
    const quint64 p = other.payload_[cell];
    if (t == Text)
        pushText(reinterpret_cast<const QChar*>(other.arena_.constData() + (p >> 32)), qsizetype(p & 0xFFFFFFFFu));
    else if (t == Other) pushOther(other.others_[qsizetype(p)]);
    else push(t, p);
}

void CellStore::append(const QVariant& v) {
    if (v.isNull() || !v.isValid()) {
        appendNull();
        return;
    }
    switch (v.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short: appendInt(v.toLongLong()); return;
    case QMetaType::Double:
    case QMetaType::Float: appendReal(v.toDouble()); return;
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        pushText(s.constData(), s.size());
        return;
    }
    case QMetaType::Bool: push(Bool, v.toBool() ? 1 : 0); return;
    default: pushOther(v); return;
    }
}

void CellStore::appendExact(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::LongLong: appendInt(v.toLongLong()); return;
    case QMetaType::Double: appendReal(v.toDouble()); return;
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        if (s.isNull()) pushOther(v);  // a null text is not a null value: kept as given
        else pushText(s.constData(), s.size());
        return;
    }
    case QMetaType::Bool: push(Bool, v.toBool() ? 1 : 0); return;
    default: pushOther(v); return;
    }
}

QVariant CellStore::value(qsizetype cell) const {
    const quint64 p = payload_[cell];
    switch (Tag(tags_[cell])) {
    case Null: return QVariant();
    case Int: return QVariant(qlonglong(p));
    case Real: {
        double d;
        std::memcpy(&d, &p, sizeof d);
        return QVariant(d);
    }
    case Text: {
        const qsizetype size = qsizetype(p & 0xFFFFFFFFu);
        // An empty text stays an empty (not a null) string, as the database gave it.
        if (size == 0) return QVariant(QString(QLatin1String("")));
        return QVariant(QString(reinterpret_cast<const QChar*>(arena_.constData() + (p >> 32)), size));
    }
    case Bool: return QVariant(p != 0);
    case Other: return others_[qsizetype(p)];
    }
    return QVariant();
}

void CellStore::set(qsizetype cell, const QVariant& v) {
    // Encoded as an appended cell, then moved into place (its old text stays in the arena unused).
    append(v);
    tags_[cell] = tags_.back();
    payload_[cell] = payload_.back();
    tags_.removeLast();
    payload_.removeLast();
}

void CellStore::appendText(qsizetype cell, QString& to) const {
    const quint64 p = payload_[cell];
    if (Tag(tags_[cell]) == Text)
        to.append(reinterpret_cast<const QChar*>(arena_.constData() + (p >> 32)), qsizetype(p & 0xFFFFFFFFu));
    else
        to += dbText(value(cell));
}

double CellStore::number(qsizetype cell) const {
    const quint64 p = payload_[cell];
    switch (Tag(tags_[cell])) {
    case Int: return double(qlonglong(p));
    case Real: {
        double d;
        std::memcpy(&d, &p, sizeof d);
        return d;
    }
    case Bool: return p ? 1 : 0;
    case Null: return 0;
    default: return value(cell).toDouble();
    }
}

}  // namespace jxc

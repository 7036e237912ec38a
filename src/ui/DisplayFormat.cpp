/*
 * Turns a number into display text under a format of up to three sections split by semicolons:
 * positive, negative and zero. formatFloat picks the section and settles the sign, while
 * formatSection splits that section into prefix, digit pattern and suffix and writes the digits of
 * the absolute value. The minus therefore comes either from the negative section's own text or
 * from formatFloat.
 */
#include "ui/DisplayFormat.h"

#include "datalayer/Money.h"

#include <QStringList>
#include <cmath>

namespace jxc {

namespace {

bool isDigitChar(QChar c) { return c == '0' || c == '#' || c == ',' || c == '.'; }

// One section: literal prefix, digit pattern, literal suffix.
QString formatSection(double v, const QString& section) {
    // For "￥,0.00" the scan finds 2 to 5; the step back over the comma then leaves "￥" as prefix
    // and ",0.00" as pattern.
    int start = -1, end = -1;
    for (int i = 0; i < section.size(); ++i) {
        if (section[i] == '0' || section[i] == '#') {
            if (start < 0) start = i;
            end = i;
        } else if (start >= 0 && !isDigitChar(section[i])) {
            break;
        } else if (start >= 0) {
            end = i;
        }
    }
    // A ',' just before the first digit ("￥,0.00") belongs to the pattern.
    while (start > 0 && section[start - 1] == ',') --start;
    if (start < 0) return section;  // all literal
    const QString prefix = section.left(start);
    const QString pattern = section.mid(start, end - start + 1);
    const QString suffix = section.mid(end + 1);

    const bool group = pattern.contains(',');
    const int dot = pattern.indexOf('.');
    int minDec = 0, maxDec = 0;
    int minInt = 0;
    const QString intPart = dot < 0 ? pattern : pattern.left(dot);
    for (QChar c : intPart)
        if (c == '0') ++minInt;
    if (dot >= 0) {
        for (QChar c : pattern.mid(dot + 1)) {
            if (c == '0') { ++minDec; ++maxDec; }
            else if (c == '#') ++maxDec;
        }
    }
    // Decimal rounding on a 15-digit view of the value, so 2.675 shows as 2.68 and not 2.67.
    const double scale = std::pow(10.0, maxDec);
    // The sign is dropped here. The tiny factor lifts 1.005 * 100 = 100.49999999999999 past the
    // half, so two decimals give 1.01.
    const double rounded = std::round(std::fabs(v) * scale * (1 + 1e-15)) / scale;
    QString digits = QString::number(rounded, 'f', maxDec);
    QString ip = digits, fp;
    if (maxDec > 0) {
        const int p = digits.indexOf('.');
        ip = digits.left(p);
        fp = digits.mid(p + 1);
        while (fp.size() > minDec && fp.endsWith('0')) fp.chop(1);
    }
    if (ip == QLatin1String("0") && minInt == 0) ip.clear();
    while (ip.size() < minInt) ip.prepend('0');
    if (group && ip.size() > 3) {
        for (int i = ip.size() - 3; i > 0; i -= 3) ip.insert(i, ',');
    }
    QString out = ip;
    if (!fp.isEmpty()) out += '.' + fp;
    // Zero under "#.##" has lost both its parts by now, so one digit is put back.
    if (out.isEmpty()) out = QStringLiteral("0");
    return prefix + out + suffix;
}

}  // namespace

QString formatFloat(double v, const QString& fmt) {
    if (fmt.isEmpty()) return moneyText(v);
    const QStringList sections = fmt.split(';');
    const bool zero = isZero(v);
    if (zero && sections.size() >= 3 && !sections[2].isEmpty()) return formatSection(0, sections[2]);
    // A negative section must hold its own minus: -5 under "0.00;-0.00" gives "-5.00".
    if (v < 0 && !zero && sections.size() >= 2 && !sections[1].isEmpty()) return formatSection(v, sections[1]);
    QString s = formatSection(v, sections[0]);
    if (v < 0 && !zero) {
        // Without a negative section the sign goes in front, unless rounding made it zero.
        bool allZero = true;
        // -0.001 under "0.00" has become "0.00" and gets no sign.
        for (QChar c : s)
            if (c.isDigit() && c != '0') allZero = false;
        if (!allZero) s.prepend('-');
    }
    return s;
}

}  // namespace jxc

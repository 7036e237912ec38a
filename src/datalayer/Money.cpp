/*
 * Rounds, compares, formats and parses amounts held as doubles. Text output, differences and the
 * cut and raise steps start from roundTo, while isZero carries the tolerance for the comparisons.
 * toNumber reads text leniently, readNumber names the fault, and the require functions throw
 * through refuseIf.
 */
#include "datalayer/Money.h"

#include "datalayer/Refusal.h"

#include <cmath>

namespace jxc {

// Rounds halves away from zero. The tiny push makes up for binary error: 1.005 * 100 is
// 100.49999999999999, which would round to 100, but with the push gives 101 and so 1.01.
double roundTo(double v, int decimals) {
    const double f = std::pow(10.0, decimals);
    const double r = std::round(v * f + (v >= 0 ? 1e-9 : -1e-9)) / f;
    return r == 0 ? 0.0 : r;  // no "-0"
}

double round4(double v) { return roundTo(v, 4); }

bool isZero(double v) { return std::fabs(v) < kMoneyTolerance; }

double amountDifference(double a, double b) {
    // Rounded before the test, so noise from the subtraction does not decide the edge: 0.004
    // becomes 0, while 0.005 is kept.
    const double d = round4(a - b);
    return std::fabs(d) < kHalfFen ? 0.0 : d;
}

bool moneyEqual(double a, double b) { return isZero(a - b); }

int compareMoney(double a, double b) {
    // Equality goes first, so 1.00003 against 1 gives 0 and not 1.
    if (moneyEqual(a, b)) return 0;
    return a < b ? -1 : 1;
}

QString moneyText(double v) {
    // The loop below stops once the point is gone, so "100.0000" shrinks to "100" and keeps its
    // own zeros.
    QString s = QString::number(round4(v), 'f', 4);
    while (s.contains('.') && (s.endsWith('0') || s.endsWith('.'))) s.chop(1);
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

namespace {
// The step of `decimals` places in ten-thousandths, and the value in them.
qint64 stepOf(int decimals) {
    // Two decimals give a step of 100, four give 1; values outside 0 to 4 are clamped.
    qint64 step = 1;
    for (int i = qBound(0, decimals, 4); i < 4; ++i) step *= 10;
    return step;
}
qint64 tenThousandths(double v) { return std::llround(round4(v) * 10000.0); }
}  // namespace

double cutToDecimals(double v, int decimals) {
    const qint64 step = stepOf(decimals);
    // Integer division drops towards zero, so -1.29 cut to one place is -1.2.
    return double(tenThousandths(v) / step * step) / 10000.0;
}

double raiseToDecimals(double v, int decimals) {
    const qint64 step = stepOf(decimals);
    const qint64 units = tenThousandths(v);
    qint64 kept = units / step * step;
    // Moves away from zero: -1.21 raised to one place is -12100 units, kept as -12000, then
    // -13000, which is -1.3.
    if (kept != units) kept += units > 0 ? step : -step;
    return double(kept) / 10000.0;
}

QString moneyFixed(double v, int decimals) {
    return QString::number(roundTo(v, decimals), 'f', decimals);
}

double toNumber(const QString& text, bool* ok) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        // Empty text counts as a valid 0; use readNumber where the two must be told apart.
        if (ok) *ok = true;
        return 0;
    }
    bool good = false;
    const double d = t.toDouble(&good);
    if (ok) *ok = good;
    return good ? d : 0;
}

bool inMoneyRange(double v) { return std::isfinite(v) && std::fabs(v) <= kMoneyLimit; }

void requireMoneyInRange(double v) { refuseIf(!inMoneyRange(v), QStringLiteral("金额超出范围！")); }

void requireUnitPriceInBound(double price) { refuseIf(price > kMostUnitPrice, QStringLiteral("单价不能大于999999！")); }

NumberFault readNumber(const QString& text, NumberRule rule, double* value) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return NumberFault::Empty;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // NaN has to be caught here, since it would pass both floor comparisons below. On any fault
    // *value stays untouched.
    if (!ok || !std::isfinite(v)) return NumberFault::NotNumber;
    if (rule.whole && v != std::floor(v)) return NumberFault::NotWhole;
    if (rule.floor == NumberRule::Positive && v <= 0) return NumberFault::NotPositive;
    if (rule.floor == NumberRule::NotNegative && v < 0) return NumberFault::Negative;
    if (!inMoneyRange(v)) return NumberFault::OutOfRange;
    if (value) *value = v;
    return NumberFault::Ok;
}

}  // namespace jxc

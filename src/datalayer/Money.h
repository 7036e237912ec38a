#pragma once
// Money and quantities are doubles, written rounded to 4 decimals and compared with one tolerance.

#include <QString>

namespace jxc {

inline constexpr double kMoneyTolerance = 0.00005;  // half of the smallest stored unit

double round4(double v);
double roundTo(double v, int decimals);
bool isZero(double v);
// Half of the smallest coin: two amounts closer than this are the same sum of money.
inline constexpr double kHalfFen = 0.005;
// a - b rounded to 4 decimals, or 0 when the two differ by less than half a fen.
double amountDifference(double a, double b);
bool moneyEqual(double a, double b);
// -1, 0 or 1 within the tolerance.
int compareMoney(double a, double b);
// At most 4 decimals, no trailing zeros: 100 -> "100", 12.5 -> "12.5", 0.1+0.2 -> "0.3".
QString moneyText(double v);
// Fixed decimals for display, e.g. moneyFixed(12.5) -> "12.50".
QString moneyFixed(double v, int decimals = 2);
// Parses user or stored text as a number; empty or bad text gives 0 (ok=false when bad).
double toNumber(const QString& text, bool* ok = nullptr);

}  // namespace jxc

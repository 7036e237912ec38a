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
// An amount kept to `decimals` places (0 to 4) of its stored value (4 places), never rounded: cut
// drops the further places, raise goes up to the next step when any were dropped. Worked in whole
// ten-thousandths, so 3 x 19.9 cut to one place is 59.7 (not 59.6) and 57.801 raised to two is 57.81.
double cutToDecimals(double v, int decimals);
double raiseToDecimals(double v, int decimals);
// Fixed decimals for display, e.g. moneyFixed(12.5) -> "12.50".
QString moneyFixed(double v, int decimals = 2);
// Parses user or stored text as a number; empty or bad text gives 0 (ok=false when bad).
double toNumber(const QString& text, bool* ok = nullptr);

// The largest amount a money column holds (a currency column's 922 337 203 685 477.5807).
inline constexpr double kMoneyLimit = 922337203685477.0;
// Whether v can be stored in a money column: a finite number within ±kMoneyLimit.
bool inMoneyRange(double v);
// Refuses an amount a service takes that inMoneyRange rejects (NaN, infinity, beyond the limit):
// "金额超出范围！".
void requireMoneyInRange(double v);

// The most a unit price entered on a document line may be (a line dialog, a quotation, the till,
// the assembly desk): six digits.
inline constexpr double kMostUnitPrice = 999999;
// Refuses a unit price above kMostUnitPrice, infinity too: "单价不能大于999999！".
void requireUnitPriceInBound(double price);

// What a number field admits besides the money range: where its checks say so, only a whole
// number, only a number above 0 or only one not below 0.
struct NumberRule {
    enum Floor { Any, NotNegative, Positive };
    Floor floor = Any;
    bool whole = false;
};
// Why a text read from a workbook or typed is not a number its field admits, checked in this
// order: empty, no number ("inf" and "nan" are none either), not whole, below the floor, beyond
// the money range. Ok sets *value.
enum class NumberFault { Ok, Empty, NotNumber, NotWhole, NotPositive, Negative, OutOfRange };
NumberFault readNumber(const QString& text, NumberRule rule, double* value = nullptr);

}  // namespace jxc

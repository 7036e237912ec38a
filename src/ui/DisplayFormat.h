#pragma once
// Number display formats in the style the lists and reports use: "0.00", "#,##0.00",
// "￥,0.00;-￥,0.00" (positive;negative[;zero] sections, literal text around the digits).

#include <QString>

namespace jxc {

// Formats v with fmt. An empty format gives the number with at most 4 decimals.
// ',' anywhere in the digit part groups thousands; after '.', each '0' is a decimal always
// shown and each '#' one shown only when not zero. Rounds half away from zero.
QString formatFloat(double v, const QString& fmt);

}  // namespace jxc

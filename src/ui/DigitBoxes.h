#pragma once
// The digit boxes of the payment and receipt vouchers: an amount written one character per
// box, from fen up to shiyi, with the yuan sign in the box above the highest digit.

#include <QMap>
#include <QString>
#include <QStringList>

namespace jxc {

class Report;

// The box names from the lowest place up: fen, jiao, yuan, shi, ... shiyi.
const QStringList& digitBoxNames();
// Every box name mapped to its text ("" for an empty box).
QMap<QString, QString> digitBoxes(double amount);
// Sets the twelve variables of the report.
void setDigitBoxes(Report& report, double amount);

}  // namespace jxc

#pragma once
// The number boxes of the till and its dialogs take plain decimals as they are typed: digits and
// at most `decimals` places, no sign, no exponent ("1e9"), no "inf". A bound is the engine's check
// when the box is confirmed, so the cashier reads why a figure is refused.

class QLineEdit;

namespace jxc {

void takePlainDecimals(QLineEdit* box, int decimals);

}  // namespace jxc

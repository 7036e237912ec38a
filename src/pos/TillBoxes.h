#pragma once
// The number boxes of the till and its dialogs take plain decimals as they are typed: digits and
// at most `decimals` places, no sign, no exponent ("1e9"), no "inf", and at most `typedLength`
// characters (0: any). A figure the till puts in a box (a line's price, rate or quantity, an
// amount due) shows whole, so that confirming never posts a cut one. A bound is the engine's check
// when the box is confirmed, so the cashier reads why a figure is refused.

class QLineEdit;

namespace jxc {

void takePlainDecimals(QLineEdit* box, int decimals, int typedLength = 0);

}  // namespace jxc

#pragma once
// The typing filter of the administration windows' search and password boxes.

class QLineEdit;

namespace jxc {

// Drops the characters 33..47, 63 and 64 as they are typed.
void dropTypedPunctuation(QLineEdit* edit);

}  // namespace jxc

#pragma once
// What the shell windows share beyond the engine's login service.

#include "engine/admin/LoginService.h"

#include <QString>

namespace jxc {

// After the operator table was replaced (a restore, a reset): keeps the current operator with
// the role now stored for them, or, when they are gone, shows `goneMessage` and runs a first
// login (closing it without logging in ends the program). False when a new login was needed.
bool keepOperatorOrLogInAgain(const QString& goneMessage);

}  // namespace jxc

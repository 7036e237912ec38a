#pragma once
// Registers the assembly desk's windows with the registry under their window names, and the
// counter's builds of the shared ones: the notepad on its own file, the customer dialogs without
// type, region and the disabled box.

#include "engine/admin/LoginService.h"

namespace jxc {

// The desk's single-instance lock: its own, so a running backoffice does not keep it from starting.
inline const QString kDeskLockName = kProductTitle + QStringLiteral(" 前台装机");

void registerAssemblyDeskWindows();
// Every window the desk program shows: the shell's, the administration's and master data's, then
// the desk's own (which replace the shared ones it builds differently).
void registerDeskProgramWindows();

}  // namespace jxc

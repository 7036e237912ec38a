#pragma once

namespace jxc {
// Registers the administration and maintenance windows with the window registry.
void registerAdminWindows();
}

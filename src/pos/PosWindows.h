#pragma once

namespace jxc {

// Registers the till's windows by class name; main() calls it once.
void registerPosWindows();

}  // namespace jxc

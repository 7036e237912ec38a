#pragma once

namespace jxc {

// Registers the purchasing windows by class name; main() calls it once.
void registerPurchasingWindows();

}  // namespace jxc

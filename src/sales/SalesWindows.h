#pragma once

namespace jxc {

// Registers the sales windows by class name; main() calls it once.
void registerSalesWindows();

}  // namespace jxc

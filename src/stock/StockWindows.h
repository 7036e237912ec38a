#pragma once

namespace jxc {

// Registers the stock windows by class name; main() calls it once.
void registerStockWindows();

}  // namespace jxc

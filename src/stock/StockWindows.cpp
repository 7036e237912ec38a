#include "stock/StockWindows.h"

#include "ui/WindowRegistry.h"

namespace jxc {

void registerStockWindows() {
}

}  // namespace jxc

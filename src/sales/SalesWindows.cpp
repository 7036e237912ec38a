#include "sales/SalesWindows.h"

#include "ui/WindowRegistry.h"

namespace jxc {

void registerSalesWindows() {
}

}  // namespace jxc

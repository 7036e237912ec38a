#pragma once

namespace jxc {
// Registers the cash and bank, expense and income, fixed-asset and financial report windows.
void registerFinanceWindows();
}  // namespace jxc

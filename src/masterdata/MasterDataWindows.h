#pragma once

namespace jxc {

// Registers the master-data windows with the window registry.
void registerMasterDataWindows();

}  // namespace jxc

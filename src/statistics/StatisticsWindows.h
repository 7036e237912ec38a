#pragma once

namespace jxc {

// The statistics windows under their registry names.
void registerStatisticsWindows();

}  // namespace jxc

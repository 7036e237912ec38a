#include "statistics/StatisticsWindows.h"

namespace jxc {

void registerStatisticsWindows() {}

}  // namespace jxc

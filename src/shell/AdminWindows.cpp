#include "shell/AdminWindows.h"

namespace jxc {
void registerAdminWindows() {}
}

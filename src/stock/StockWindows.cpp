#include "stock/StockWindows.h"

#include "stock/Bsby.h"
#include "stock/Cfkb.h"
#include "stock/Kcdb.h"
#include "stock/KcdbImport.h"
#include "stock/Qcjz.h"
#include "stock/StockDocQuery.h"
#include "stock/StockLines.h"
#include "stock/Kcbj.h"
#include "stock/Kccb.h"
#include "stock/Kccx.h"
#include "stock/KccxJth.h"
#include "stock/KccxMx.h"
#include "stock/Kcpd.h"
#include "ui/WindowRegistry.h"

namespace jxc {

void registerStockWindows() {
    WindowRegistry::registerClass<TF_Kcdb>(QStringLiteral("TF_Kcdb"));
    WindowRegistry::registerClass<TF_Kcdb_Add>(QStringLiteral("TF_Kcdb_Add"));
    WindowRegistry::registerClass<TF_Kcdb_Sele>(QStringLiteral("TF_Kcdb_Sele"));
    WindowRegistry::registerClass<TF_Kcdb_Modi>(QStringLiteral("TF_Kcdb_Modi"));
    WindowRegistry::registerClass<TF_Kcdb_Import>(QStringLiteral("TF_Kcdb_Import"));
    WindowRegistry::registerClass<TF_Kcdb_Cx>(QStringLiteral("TF_Kcdb_Cx"));
    WindowRegistry::registerClass<TF_Bsby>(QStringLiteral("TF_Bsby"));
    WindowRegistry::registerClass<TF_Bsby_Add>(QStringLiteral("TF_Bsby_Add"));
    WindowRegistry::registerClass<TF_Bsby_Sele>(QStringLiteral("TF_Bsby_Sele"));
    WindowRegistry::registerClass<TF_Bsby_Modi>(QStringLiteral("TF_Bsby_Modi"));
    WindowRegistry::registerClass<TF_Bsby_Confirm>(QStringLiteral("TF_Bsby_Confirm"));
    WindowRegistry::registerClass<TF_Bsby_Cx>(QStringLiteral("TF_Bsby_Cx"));
    WindowRegistry::registerClass<TF_Cfkb>(QStringLiteral("TF_Cfkb"));
    WindowRegistry::registerClass<TF_Cfkb_Cx>(QStringLiteral("TF_Cfkb_Cx"));
    WindowRegistry::registerClass<TF_Qcjz>(QStringLiteral("TF_Qcjz"));
    WindowRegistry::registerClass<TF_Qcjz_Add>(QStringLiteral("TF_Qcjz_Add"));
    WindowRegistry::registerClass<TF_Kccx>(QStringLiteral("TF_Kccx"));
    WindowRegistry::registerClass<TF_Kccx_Cx>(QStringLiteral("TF_Kccx_Cx"));
    WindowRegistry::registerClass<TF_Kccx_Jj>(QStringLiteral("TF_Kccx_Jj"));
    WindowRegistry::registerClass<TF_Kccx_Mx>(QStringLiteral("TF_Kccx_Mx"));
    WindowRegistry::registerClass<TF_Kccx_Jth>(QStringLiteral("TF_Kccx_Jth"));
    WindowRegistry::registerClass<TF_Kccx_Sele>(QStringLiteral("TF_Kccx_Sele"));
    WindowRegistry::registerClass<TF_Kccx_Add>(QStringLiteral("TF_Kccx_Add"));
    WindowRegistry::registerClass<TF_Kcbj>(QStringLiteral("TF_Kcbj"));
    WindowRegistry::registerClass<TF_Kcbj_Modi>(QStringLiteral("TF_Kcbj_Modi"));
    WindowRegistry::registerClass<TF_Kccx_Pc>(QStringLiteral("TF_Kccx_Pc"));
    WindowRegistry::registerClass<TF_Kccb>(QStringLiteral("TF_Kccb"));
    WindowRegistry::registerClass<TF_Kcpd>(QStringLiteral("TF_Kcpd"));
    WindowRegistry::registerClass<TF_Kcpd_Cx>(QStringLiteral("TF_Kcpd_Cx"));
    WindowRegistry::registerClass<TF_Kcpd_Pd>(QStringLiteral("TF_Kcpd_Pd"));
    WindowRegistry::registerClass<TF_Kcpd_Add>(QStringLiteral("TF_Kcpd_Add"));
}

}  // namespace jxc

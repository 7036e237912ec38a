#pragma once
// Every window the management program shows, registered under its window name: what main()
// registers, and what the tests that open every window of the program register.

#include "accounts/AccountWindows.h"
#include "finance/FinanceWindows.h"
#include "masterdata/MasterDataWindows.h"
#include "pos/PosWindows.h"
#include "purchasing/PurchasingWindows.h"
#include "sales/SalesWindows.h"
#include "shell/Startup.h"
#include "shell/admin/AdminWindows.h"
#include "shell/maintenance/MaintenanceWindows.h"
#include "statistics/StatisticsWindows.h"
#include "stock/StockWindows.h"

namespace jxc {

inline void registerBackofficeWindows() {
    registerShellWindows();
    registerAdminWindows();
    registerMaintenanceWindows();
    registerMasterDataWindows();
    registerPurchasingWindows();
    registerSalesWindows();
    registerStockWindows();
    registerPosWindows();
    registerAccountsWindows();
    registerStatisticsWindows();
    registerFinanceWindows();
}

}  // namespace jxc

// The management program.
#include "accounts/AccountWindows.h"
#include "finance/FinanceWindows.h"
#include "masterdata/MasterDataWindows.h"
#include "pos/PosWindows.h"
#include "purchasing/PurchasingWindows.h"
#include "sales/SalesWindows.h"
#include "shell/admin/AdminWindows.h"
#include "shell/MainWindow.h"
#include "shell/maintenance/MaintenanceWindows.h"
#include "shell/ShellServices.h"
#include "shell/Startup.h"
#include "stock/StockWindows.h"
#include "statistics/StatisticsWindows.h"
#include "ui/Application.h"

int main(int argc, char** argv) {
    jxc::Application app(argc, argv);
    jxc::registerShellWindows();
    jxc::registerAdminWindows();
    jxc::registerMaintenanceWindows();
    jxc::registerMasterDataWindows();
    jxc::registerPurchasingWindows();
    jxc::registerSalesWindows();
    jxc::registerStockWindows();
    jxc::registerPosWindows();
    jxc::registerAccountsWindows();
    jxc::registerStatisticsWindows();
    jxc::registerFinanceWindows();

    jxc::StartupSteps steps;
    steps.productTitle = jxc::kProductTitle;
    steps.createMainWindow = [] { return new jxc::MainWindow(); };
    return jxc::runStartup(steps);
}

/*
 * Binds each statistics window class to the registry name it is opened by, and hands the two staff
 * windows to ui/Openers as functions.
 */
#include "statistics/StatisticsWindows.h"

#include "statistics/BusinessAnalysisWindow.h"
#include "statistics/GoodsPurchaseWindow.h"
#include "statistics/GoodsSalesWindow.h"
#include "statistics/SalesRankingWindow.h"
#include "statistics/SingleGoodsAnalysisWindow.h"
#include "statistics/StaffStatisticsWindows.h"
#include "statistics/StatisticsFilterDialog.h"
#include "ui/Openers.h"
#include "ui/WindowRegistry.h"

namespace jxc {

// Has to run before any of these names is opened. The strings are lookup keys, so renaming one
// means changing its openers too.
void registerStatisticsWindows() {
    WindowRegistry::registerClass<GoodsPurchaseWindow>(QStringLiteral("TF_Spcgtj"));
    WindowRegistry::registerClass<GoodsSalesWindow>(QStringLiteral("TF_Spxstj"));
    WindowRegistry::registerClass<SingleGoodsAnalysisWindow>(QStringLiteral("TF_Spxstj_Fx"));
    WindowRegistry::registerClass<SalesRankingWindow>(QStringLiteral("TF_Spxsph"));
    WindowRegistry::registerClass<BusinessAnalysisWindow>(QStringLiteral("TF_Yyfx"));
    WindowRegistry::registerClass<StaffPurchaseWindow>(QStringLiteral("TF_Ywycgtj"));
    WindowRegistry::registerClass<StaffSalesWindow>(QStringLiteral("TF_Ywyxstj"));
    registerFilterDialogs();
    // Callers of open:: reach the window through this stored function, without including its
    // header.
    open::install::staffPurchaseStatistics([](const QString& name) { return StaffPurchaseWindow::openFor(name); });
    open::install::staffSalesStatistics([](const QString& name) { return StaffSalesWindow::openFor(name); });
}

}  // namespace jxc

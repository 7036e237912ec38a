/*
 * Binds each finance window class to the name the registry knows it by, and installs the opener of
 * the financial report. It has to run before a window is asked for by one of these names.
 */
#include "finance/FinanceWindows.h"

#include "finance/CashBankWindow.h"
#include "finance/ExpenseIncomeWindow.h"
#include "finance/FinancialReportWindow.h"
#include "finance/FixedAssetWindow.h"
#include "ui/Openers.h"
#include "ui/WindowRegistry.h"

namespace jxc {

void registerFinanceWindows() {
    WindowRegistry::registerClass<CashBankWindow>(QStringLiteral("TF_Xjyh"));
    WindowRegistry::registerClass<WithdrawalDialog>(QStringLiteral("TF_Xjyh_Ck"));
    WindowRegistry::registerClass<DepositDialog>(QStringLiteral("TF_Xjyh_Jk"));
    WindowRegistry::registerClass<TransferDialog>(QStringLiteral("TF_Xjyh_Zz"));
    WindowRegistry::registerClass<ExpenseIncomeWindow>(QStringLiteral("TF_Fyjsr"));
    WindowRegistry::registerClass<ExpenseDialog>(QStringLiteral("TF_Fyjsr_Add"));
    WindowRegistry::registerClass<IncomeDialog>(QStringLiteral("TF_Fyjsr_Add1"));
    WindowRegistry::registerClass<EntryTypeWindow>(QStringLiteral("TF_Fylx"));
    WindowRegistry::registerClass<FixedAssetWindow>(QStringLiteral("TF_Gdzc"));
    WindowRegistry::registerClass<AssetIncreaseDialog>(QStringLiteral("TF_Gdzc_Zj"));
    WindowRegistry::registerClass<AssetReductionDialog>(QStringLiteral("TF_Gdzc_Js"));
    WindowRegistry::registerClass<AssetOpeningDialog>(QStringLiteral("TF_Gdzc_Qc"));
    WindowRegistry::registerClass<FinancialReportWindow>(QStringLiteral("TF_Cwbb"));
    // The lambda looks the window up by name at each call, so installing it creates no window.
    // Only a negative result of showModal counts as failure; 0 still reports that the report was
    // opened.
    open::install::financialReport([] { return WindowRegistry::showModal(QStringLiteral("TF_Cwbb")) >= 0; });
}

}  // namespace jxc

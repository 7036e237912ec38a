/*
 * Ties class names such as TF_Kcdb to the C++ stock windows in WindowRegistry, which opens a
 * window by that name, and installs the callbacks through which other parts of the program reach
 * the stock windows without including their headers. Nothing is shown while this runs; it only
 * fills the registry and the link table, and the windows appear later, when a name is opened or a
 * link is followed. A stock window therefore has to be registered before the first call that opens
 * it by name.
 */
#include "stock/StockWindows.h"

#include "datalayer/LoginState.h"

#include "stock/GoodsLedgerWindow.h"
#include "stock/LossOverflowWindow.h"
#include "stock/OpeningStockWindow.h"
#include "stock/ReferenceListWindow.h"
#include "stock/SplitBundleWindow.h"
#include "stock/StockAlarmWindow.h"
#include "stock/StockCostWindow.h"
#include "stock/StockDocumentQuery.h"
#include "stock/StockDocumentWindow.h"
#include "stock/StockLines.h"
#include "stock/StockQueryWindow.h"
#include "stock/StocktakingWindow.h"
#include "stock/TransferImportDialog.h"
#include "stock/TransferWindow.h"
#include "ui/Openers.h"
#include "ui/WindowRegistry.h"

#include <QTabWidget>

namespace jxc {

// The spelling and the type of each name are a contract with the callers: StocktakingWindow opens
// TF_Kcpd_Pd as StocktakingWizard and CountSheetSearchDialog::ask fetches TF_Kcpd_Cx, so a change
// here has to be made there too.
void registerStockWindows() {
    // The windows that work on the document their opener is entering open only through it.
    constexpr auto byOpener = WindowRegistry::Opening::ByOpener;
    // Without a second argument the registry's default way of opening applies.
    WindowRegistry::registerClass<TransferWindow>(QStringLiteral("TF_Kcdb"));
    WindowRegistry::registerClass<TransferGoodsPicker>(QStringLiteral("TF_Kcdb_Add"), byOpener);
    WindowRegistry::registerClass<StockTransferLineDialog>(QStringLiteral("TF_Kcdb_Sele"), byOpener);
    WindowRegistry::registerClass<StockTransferLineEditor>(QStringLiteral("TF_Kcdb_Modi"), byOpener);
    WindowRegistry::registerClass<TransferImportDialog>(QStringLiteral("TF_Kcdb_Import"), byOpener);
    WindowRegistry::registerClass<TransferSearchDialog>(QStringLiteral("TF_Kcdb_Cx"));
    WindowRegistry::registerClass<LossOverflowWindow>(QStringLiteral("TF_Bsby"));
    WindowRegistry::registerClass<LossOverflowGoodsPicker>(QStringLiteral("TF_Bsby_Add"), byOpener);
    WindowRegistry::registerClass<LossOverflowLineDialog>(QStringLiteral("TF_Bsby_Sele"), byOpener);
    WindowRegistry::registerClass<LossOverflowLineEditor>(QStringLiteral("TF_Bsby_Modi"), byOpener);
    WindowRegistry::registerClass<LossOverflowConfirmDialog>(QStringLiteral("TF_Bsby_Confirm"), byOpener);
    WindowRegistry::registerClass<LossOverflowSearchDialog>(QStringLiteral("TF_Bsby_Cx"));
    WindowRegistry::registerClass<SplitBundleWindow>(QStringLiteral("TF_Cfkb"));
    WindowRegistry::registerClass<SplitBundleSearchDialog>(QStringLiteral("TF_Cfkb_Cx"));
    WindowRegistry::registerClass<OpeningStockWindow>(QStringLiteral("TF_Qcjz"));
    WindowRegistry::registerClass<OpeningStockDialog>(QStringLiteral("TF_Qcjz_Add"));
    WindowRegistry::registerClass<StockQueryWindow>(QStringLiteral("TF_Kccx"));
    WindowRegistry::registerClass<StockFindDialog>(QStringLiteral("TF_Kccx_Cx"));
    WindowRegistry::registerClass<GoodsLedgerWindow>(QStringLiteral("TF_Kccx_Mx"));
    WindowRegistry::registerClass<ReferenceListWindow>(QStringLiteral("TF_Kccx_Jth"));
    WindowRegistry::registerClass<ReferenceQuantityDialog>(QStringLiteral("TF_Kccx_Sele"));
    WindowRegistry::registerClass<ReferenceGoodsDialog>(QStringLiteral("TF_Kccx_Add"));
    WindowRegistry::registerClass<StockAlarmWindow>(QStringLiteral("TF_Kcbj"));
    WindowRegistry::registerClass<MinimumStockDialog>(QStringLiteral("TF_Kcbj_Modi"));
    WindowRegistry::registerClass<GoodsBatchWindow>(QStringLiteral("TF_Kccx_Pc"));
    WindowRegistry::registerClass<StockCostWindow>(QStringLiteral("TF_Kccb"));
    WindowRegistry::registerClass<StocktakingWindow>(QStringLiteral("TF_Kcpd"));
    WindowRegistry::registerClass<CountSheetSearchDialog>(QStringLiteral("TF_Kcpd_Cx"));
    WindowRegistry::registerClass<StocktakingWizard>(QStringLiteral("TF_Kcpd_Pd"));
    WindowRegistry::registerClass<CountSheetDialog>(QStringLiteral("TF_Kcpd_Add"));
    // The business analysis' links: the query tab of a stock document window, the stock query.
    const auto onQueryTab = [](const QString& name) {
        // The link reports true whenever this call returns; no result of openOnQueryTab is looked
        // at.
        StockDocumentWindow::openOnQueryTab(name);
        return true;
    };
    // onQueryTab is captured by copy because the installed callback is called after this function
    // has returned; a reference to the local lambda would dangle by then.
    open::install::transferQuery([onQueryTab] { return onQueryTab(QStringLiteral("TF_Kcdb")); });
    open::install::lossOverflowQuery([onQueryTab] { return onQueryTab(QStringLiteral("TF_Bsby")); });
    open::install::stockMovements([] {
        StockQueryWindow::openAsMovements();
        return true;
    });
    open::install::referenceList([](bool purchase) { return ReferenceListWindow::openOn(purchase, nullptr); });
    // The flag becomes the mode text referenceEntry works with: purchase true gives "jadd", false
    // gives "tadd", the same two modes StockQueryWindow::referenceAdd takes.
    open::install::addToReference([](const QString& goodsSn, bool purchase, const QString& question) {
        return referenceEntry(goodsSn, purchase ? QStringLiteral("jadd") : QStringLiteral("tadd"), question, nullptr);
    });
    // The three arguments go to openOn in the order they come; the two texts have the same type,
    // so swapping warehouse and goods would still compile.
    open::install::splitOrBundle([](bool bundle, const QString& warehouseName, const QString& goodsSn) {
        return SplitBundleWindow::openOn(bundle, warehouseName, goodsSn);
    });
}

}  // namespace jxc

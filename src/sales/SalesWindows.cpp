/*
 * Ties the sales window classes to the text keys under which the window registry opens them, and
 * installs two functions that other parts of the program use to enter the sales windows. Nothing
 * is shown here; the calls only record what can be opened and how. Registration has to come before
 * the first opening by key, because the dialogs' own static openers, such as
 * SalesSearchDialog::run, go through the registry.
 */
#include "sales/SalesWindows.h"

#include "sales/CustomerReturnGoodsPicker.h"
#include "sales/CustomerReturnLines.h"
#include "sales/CustomerReturnWindow.h"
#include "sales/LendingLines.h"
#include "sales/LendingWindow.h"
#include "sales/LoanActionDialogs.h"
#include "sales/LoanCommon.h"
#include "sales/LoanSearchDialog.h"
#include "sales/LoanWindow.h"
#include "sales/RepairOrderWindow.h"
#include "sales/RepairPartsDialogs.h"
#include "sales/RepairWindow.h"
#include "sales/SaleCustomerDialog.h"
#include "sales/SaleGoodsPicker.h"
#include "sales/SaleImportDialog.h"
#include "sales/SaleLineDialog.h"
#include "sales/SaleDifferenceDialog.h"
#include "sales/SaleWindow.h"
#include "sales/SalesQueryWindow.h"
#include "sales/SalesSearchDialog.h"
#include "sales/TransferSaleGoodsPicker.h"
#include "sales/TransferSaleLineDialog.h"
#include "sales/TransferSaleWindow.h"
#include "ui/DocumentSaveDialog.h"
#include "ui/Openers.h"
#include "ui/WindowRegistry.h"

namespace jxc {

void registerSalesWindows() {
    // The windows that work on the document their opener is entering open only through it.
    constexpr auto byOpener = WindowRegistry::Opening::ByOpener;
    // The key identifies the window, not the C++ class name, and the two differ throughout this
    // list. A key must match the text used by the code that opens the window:
    // TransferSaleGoodsPicker::openFor asks for "TF_Thxs_Add", so changing it only here would
    // break that call.
    WindowRegistry::registerClass<SaleWindow>(QStringLiteral("TF_Spxs"));
    WindowRegistry::registerClass<DocumentSaveDialog>(QStringLiteral("TF_Spxs_Save"), byOpener);
    WindowRegistry::registerClass<SaleDifferenceDialog>(QStringLiteral("TF_Spxs_Save_Cecl"));
    WindowRegistry::registerClass<PendingSaleAuditDialog>(QStringLiteral("TF_Spxs_Check"));
    WindowRegistry::registerClass<SaleLineAddDialog>(QStringLiteral("TF_Spxs_Sele"), byOpener);
    WindowRegistry::registerClass<SaleLineEditDialog>(QStringLiteral("TF_Spxs_Modi"), byOpener);
    WindowRegistry::registerClass<SaleHistorySearch>(QStringLiteral("TF_Spxs_Sele_Search"));
    WindowRegistry::registerClass<SaleGoodsPicker>(QStringLiteral("TF_Spxs_Add"), byOpener);
    WindowRegistry::registerClass<SaleCustomerDialog>(QStringLiteral("TF_Spxs_Kh"));
    WindowRegistry::registerClass<SaleImportDialog>(QStringLiteral("TF_Spxs_Import"), byOpener);
    WindowRegistry::registerClass<SaleReceiptImportDialog>(QStringLiteral("TF_Spxs_Cgd_Import"), byOpener);
    // The return window can be opened on its own. Its goods picker and two line dialogs add to or
    // change a return already being entered, so they are marked byOpener.
    WindowRegistry::registerClass<CustomerReturnWindow>(QStringLiteral("TF_Xsth"));
    WindowRegistry::registerClass<CustomerReturnGoodsPicker>(QStringLiteral("TF_Xsth_Add"), byOpener);
    WindowRegistry::registerClass<CustomerReturnAddLineDialog>(QStringLiteral("TF_Xsth_Sele"), byOpener);
    WindowRegistry::registerClass<CustomerReturnEditLineDialog>(QStringLiteral("TF_Xsth_Modi"), byOpener);
    // The search and its customer list work on no document being entered, so they keep the default
    // opening. Their keys are repeated in SalesSearchDialog::run and
    // SalesSearchCustomerList::chooseFor.
    WindowRegistry::registerClass<SalesSearchDialog>(QStringLiteral("TF_Xsth_Search"));
    WindowRegistry::registerClass<SalesSearchCustomerList>(QStringLiteral("TF_Xsth_Search_KhSele"));
    WindowRegistry::registerClass<SalesQueryWindow>(QStringLiteral("TF_Xsdjcx"));
    // Both the repair list and the repair order open by themselves; only the parts picker and part
    // dialog depend on an opener.
    WindowRegistry::registerClass<RepairWindow>(QStringLiteral("TF_Wxgl"));
    WindowRegistry::registerClass<RepairOrderWindow>(QStringLiteral("TF_Wxgl_Add"));
    WindowRegistry::registerClass<RepairPartsPicker>(QStringLiteral("TF_Wxgl_Add2"), byOpener);
    WindowRegistry::registerClass<RepairPartDialog>(QStringLiteral("TF_Wxgl_Sele"), byOpener);
    WindowRegistry::registerClass<TransferSaleWindow>(QStringLiteral("TF_Thxs"));
    WindowRegistry::registerClass<TransferSaleGoodsPicker>(QStringLiteral("TF_Thxs_Add"), byOpener);
    WindowRegistry::registerClass<TransferSaleLineAddDialog>(QStringLiteral("TF_Thxs_Sele"), byOpener);
    WindowRegistry::registerClass<TransferSaleLineEditDialog>(QStringLiteral("TF_Thxs_Modi"), byOpener);
    // In the loan group the byOpener mark is limited to the lending window's picker and line
    // dialogs. Taking back, selling and searching keep the default opening.
    WindowRegistry::registerClass<LoanWindow>(QStringLiteral("TF_Khjhgl"));
    WindowRegistry::registerClass<LendingWindow>(QStringLiteral("TF_Khjhgl_Jh"));
    WindowRegistry::registerClass<LendingGoodsPicker>(QStringLiteral("TF_Khjhgl_Jh_Add"), byOpener);
    WindowRegistry::registerClass<LendingAddLineDialog>(QStringLiteral("TF_Khjhgl_Jh_Sele"), byOpener);
    WindowRegistry::registerClass<LendingEditLineDialog>(QStringLiteral("TF_Khjhgl_Jh_Modi"), byOpener);
    WindowRegistry::registerClass<LoanTakeBackDialog>(QStringLiteral("TF_Khjhgl_Hh"));
    WindowRegistry::registerClass<LoanSaleDialog>(QStringLiteral("TF_Khjhgl_Xs"));
    WindowRegistry::registerClass<LoanSearchDialog>(QStringLiteral("TF_Khjhgl_Cx"));
    // The functions themselves are handed over, not their results, so no window is created until a
    // caller uses the hook.
    open::install::quotedSaleLine(&SaleWindow::openForQuotation);
    open::install::wholeSaleReturn(&CustomerReturnWindow::openForWholeSale);
}

}  // namespace jxc

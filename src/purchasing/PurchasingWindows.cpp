/*
 * Fills the window registry with the purchasing windows and hooks three of them up to the shared
 * openers. Each registration ties a string key to a way of building the window, and callers later
 * name that key to get, open or show it, as QuotationWindow::addQuote does with TF_Bjgl_Add. The
 * hooks at the end let code ask for a partner card, a contract editor or the return of a whole
 * receipt without including the purchasing headers.
 */
#include "purchasing/PurchasingWindows.h"

#include "purchasing/ContractWindows.h"
#include "purchasing/PartnerDetails.h"
#include "purchasing/PurchaseDocumentQuery.h"
#include "purchasing/PurchaseReturnGoodsPicker.h"
#include "purchasing/PurchaseReturnLines.h"
#include "purchasing/PurchaseReturnWindow.h"
#include "purchasing/QuotationWindows.h"
#include "purchasing/ReceiptAuditDialog.h"
#include "purchasing/ReceiptGoodsPicker.h"
#include "purchasing/ReceiptImportDialog.h"
#include "purchasing/ReceiptLines.h"
#include "purchasing/PaymentDifferenceDialog.h"
#include "ui/DocumentSaveDialog.h"
#include "purchasing/ReceiptWindow.h"
#include "datalayer/LoginState.h"
#include "engine/masterdata/PartnerService.h"
#include "ui/Openers.h"
#include "ui/WindowRegistry.h"

namespace jxc {

void registerPurchasingWindows() {
    // The windows that work on the document their opener is entering open only through it.
    constexpr auto byOpener = WindowRegistry::Opening::ByOpener;
    // The key is plain text that the compiler cannot check against the places that open the
    // window, so changing it here means changing it there as well.
    WindowRegistry::registerClass<ReceiptWindow>(QStringLiteral("TF_Cgjh"));
    WindowRegistry::registerClass<DocumentSaveDialog>(QStringLiteral("TF_Cgjh_Save"), byOpener);
    WindowRegistry::registerClass<PaymentDifferenceDialog>(QStringLiteral("TF_Cgjh_Save_Cecl"));
    WindowRegistry::registerClass<ReceiptAuditDialog>(QStringLiteral("TF_Cgjh_Check"));
    WindowRegistry::registerClass<ReceiptGoodsPicker>(QStringLiteral("TF_Cgjh_Add"), byOpener);
    WindowRegistry::registerClass<ReceiptLineDialog>(QStringLiteral("TF_Cgjh_Sele"), byOpener);
    WindowRegistry::registerClass<ReceiptLineEditDialog>(QStringLiteral("TF_Cgjh_Modi"), byOpener);
    WindowRegistry::registerClass<ReceiptEntryLineDialog>(QStringLiteral("TF_Cgjh_Modi2"), byOpener);
    WindowRegistry::registerClass<ReceiptHistorySearch>(QStringLiteral("TF_Cgjh_Sele_Search"));
    WindowRegistry::registerClass<SupplierDetails>(QStringLiteral("TF_Cgjh_Ghs"), byOpener);
    WindowRegistry::registerClass<PartnerDetailsCard>(QStringLiteral("TF_Cgth_Ghs"));
    WindowRegistry::registerClass<ReceiptImportDialog>(QStringLiteral("TF_Cgjh_Import"), byOpener);
    WindowRegistry::registerClass<PurchaseReturnWindow>(QStringLiteral("TF_Cgth"));
    WindowRegistry::registerClass<QuotationWindow>(QStringLiteral("TF_Bjgl"));
    // A factory instead of registerClass, because the constructor takes the side. One class thus
    // serves two keys, each with its own fixed side.
    WindowRegistry::registerWindow(QStringLiteral("TF_Bjgl_Add"),
                                   [] { return new QuotationGoodsPicker(QuotationSide::Customer); });
    WindowRegistry::registerWindow(QStringLiteral("TF_Bjgl_Add2"),
                                   [] { return new QuotationGoodsPicker(QuotationSide::Supplier); });
    // The flag is the dialog's modify mode: QuotationPriceDialog::openPrice uses the false key to
    // add a price, openReprice the true one to change it.
    WindowRegistry::registerWindow(QStringLiteral("TF_Bjgl_Sele"), [] { return new QuotationPriceDialog(false); });
    WindowRegistry::registerWindow(QStringLiteral("TF_Bjgl_Modi"), [] { return new QuotationPriceDialog(true); });
    WindowRegistry::registerClass<CustomerQuotationSearch>(QStringLiteral("TF_Bjgl_Cx"));
    WindowRegistry::registerClass<ContractWindow>(QStringLiteral("TF_Htgl"));
    WindowRegistry::registerWindow(QStringLiteral("TF_Htgl_Add"), [] { return new ContractDialog(false); });
    WindowRegistry::registerWindow(QStringLiteral("TF_Htgl_Modi"), [] { return new ContractDialog(true); });
    WindowRegistry::registerClass<PurchaseReturnGoodsPicker>(QStringLiteral("TF_Cgth_Add"), byOpener);
    WindowRegistry::registerClass<PurchaseReturnLineDialog>(QStringLiteral("TF_Cgth_Sele"), byOpener);
    WindowRegistry::registerClass<PurchaseReturnLineEditDialog>(QStringLiteral("TF_Cgth_Modi"), byOpener);
    WindowRegistry::registerClass<PurchaseDocumentQuery>(QStringLiteral("TF_Cgth_Zdth"));
    WindowRegistry::registerClass<PurchaseDocumentFilterDialog>(QStringLiteral("TF_Cgth_Zdth_Search"));
    WindowRegistry::registerClass<SupplierChooser>(QStringLiteral("TF_Cgth_Zdth_Search_GhsSele"));
    open::install::partnerDetails(
        [](PartnerKind kind, const QString& sn) { return PartnerDetailsCard::showFor(kind, sn); });
    open::install::contractEditor(
        [](PartnerKind kind, const QString& partnerSn, const QString& htSn, std::function<void()> saved) {
            // Translates between two enums: Supplier maps to Supplier, and whatever else comes in
            // is treated as a customer.
            ContractDialog::open(kind == PartnerKind::Supplier ? ContractSide::Supplier : ContractSide::Customer,
                                 partnerSn, htSn, std::move(saved));
            // True is returned without regard to what the dialog did; a caller learns of a save
            // through the `saved` callback handed on above.
            return true;
        });
    // Line id 0 stands for the whole receipt; another id would return just that receipt line.
    open::install::wholeReceiptReturn(
        [](const QString& receipt) { return PurchaseReturnWindow::openForReceipt(receipt, 0); });
}

}  // namespace jxc

/*
 * Shows a customer's card with the quotations made to that customer, and lets a quotation be
 * opened in the sale line dialog. showFor() sets the customer before the card is shown, because
 * FormActivate() loads from it.
 */
#include "sales/SpxsKh.h"

#include "datalayer/LoginState.h"
#include "engine/sales/SaleQueries.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

namespace jxc {

TF_Spxs_Kh::TF_Spxs_Kh(QWidget* parent) : PartnerCard(QStringLiteral("往来单位管理"), parent) {
    addQuotations(QStringLiteral("kb_"));
}

void TF_Spxs_Kh::showFor(const QString& customerSn, bool fromSale) {
    const QString key = QStringLiteral("TF_Spxs_Kh");
    auto* card = WindowRegistry::windowAs<TF_Spxs_Kh>(key);
    if (!card) return;
    card->customerSn_ = customerSn;
    card->fromSale_ = fromSale;
    WindowRegistry::showModal(key);
}

void TF_Spxs_Kh::FormActivate() {
    showPartner(false, customerSn_);
    loadQuotations();
}

void TF_Spxs_Kh::loadQuotations() { quoteGrid->setRows(customerQuotations(customerSn_)); }

void TF_Spxs_Kh::openQuotation() {
    LoginState& s = login();
    // Without a selected quotation, or when the card was not opened from a sale, nothing happens.
    if (quoteGrid->currentRow() < 0 || !fromSale_) return;
    s.lineCallerMode = QStringLiteral("3");
    s.currentGoodsSn = quoteGrid->currentText(QStringLiteral("g_sn"));
    s.currentCustomerSn = customerSn_;
    s.payingDocumentNo = quoteGrid->currentText(QStringLiteral("id"));
    WindowRegistry::showModal(QStringLiteral("TF_Spxs_Sele"));
    // Cleared once the modal dialog returns, so a later dialog does not take this quotation's id
    // and mode for its own.
    s.payingDocumentNo.clear();
    s.lineCallerMode.clear();
    loadQuotations();
}

}  // namespace jxc

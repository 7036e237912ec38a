/*
 * Shows one customer's card with its quotations and, when opened by the sales window, passes a
 * chosen quotation on to the sale line dialog. showFor() stores the customer and the origin on the
 * window, and FormActivate() fills the card from them.
 */
#include "sales/SaleCustomerDialog.h"

#include "datalayer/LoginState.h"
#include "engine/sales/SaleQueries.h"
#include "sales/SaleLineDialog.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

namespace jxc {

SaleCustomerDialog::SaleCustomerDialog(QWidget* parent) : PartnerCard(QStringLiteral("往来单位管理"), parent) {
    addQuotations(QStringLiteral("kb_"));
}

void SaleCustomerDialog::showFor(const QString& customerSn, bool fromSale) {
    WindowRegistry::open<SaleCustomerDialog>(QStringLiteral("TF_Spxs_Kh"), [&](SaleCustomerDialog& card) {
        card.customerSn_ = customerSn;
        card.fromSale_ = fromSale;
    });
}

void SaleCustomerDialog::FormActivate() {
    showPartner(false, customerSn_);
    loadQuotations();
}

void SaleCustomerDialog::loadQuotations() { quoteGrid->setRows(customerQuotations(customerSn_)); }

void SaleCustomerDialog::openQuotation() {
    // Opened from elsewhere than the sales window, the card only lists quotations: choosing one
    // does nothing, just as with no row selected.
    if (quoteGrid->currentRow() < 0 || !fromSale_) return;
    SaleLineRequest r;
    r.purpose = SaleLineRequest::QuotationPreview;
    r.goodsSn = quoteGrid->currentText(QStringLiteral("g_sn"));
    r.customerSn = customerSn_;
    r.quotationId = quoteGrid->currentText(QStringLiteral("id")).toLongLong();
    SaleLineAddDialog::open(r);
    loadQuotations();
}

}  // namespace jxc

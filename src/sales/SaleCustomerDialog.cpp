#include "sales/SaleCustomerDialog.h"

#include "datalayer/LoginState.h"
#include "engine/sales/SaleQueries.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

namespace jxc {

SaleCustomerDialog::SaleCustomerDialog(QWidget* parent) : PartnerCard(QStringLiteral("往来单位管理"), parent) {
    addQuotations(QStringLiteral("kb_"));
}

void SaleCustomerDialog::showFor(const QString& customerSn, bool fromSale) {
    const QString key = QStringLiteral("TF_Spxs_Kh");
    auto* card = WindowRegistry::windowAs<SaleCustomerDialog>(key);
    if (!card) return;
    card->customerSn_ = customerSn;
    card->fromSale_ = fromSale;
    WindowRegistry::showModal(key);
}

void SaleCustomerDialog::FormActivate() {
    showPartner(false, customerSn_);
    loadQuotations();
}

void SaleCustomerDialog::loadQuotations() { quoteGrid->setRows(customerQuotations(customerSn_)); }

void SaleCustomerDialog::openQuotation() {
    LoginState& s = login();
    if (quoteGrid->currentRow() < 0 || !fromSale_) return;
    s.lineCallerMode = QStringLiteral("3");
    s.currentGoodsSn = quoteGrid->currentText(QStringLiteral("g_sn"));
    s.currentCustomerSn = customerSn_;
    s.payingDocumentNo = quoteGrid->currentText(QStringLiteral("id"));
    WindowRegistry::showModal(QStringLiteral("TF_Spxs_Sele"));
    s.payingDocumentNo.clear();
    s.lineCallerMode.clear();
    loadQuotations();
}

}  // namespace jxc

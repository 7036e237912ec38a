#include "purchasing/PartnerDetails.h"

#include "datalayer/LoginState.h"
#include "engine/purchasing/QuotationQueries.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

namespace jxc {

PartnerDetailsCard::PartnerDetailsCard(QWidget* parent) : PartnerCard(QStringLiteral("往来单位信息"), parent) {}

void PartnerDetailsCard::FormActivate() {
    const LoginState& s = login();
    if (s.presetSearchText == QLatin1String("ghs"))
        showPartner(true, s.currentSupplierSn);
    else if (s.presetSearchText == QLatin1String("kh"))
        showPartner(false, s.currentCustomerSn);
}

SupplierDetails::SupplierDetails(QWidget* parent) : PartnerCard(QStringLiteral("往来单位管理"), parent) {
    addQuotations(QStringLiteral("gb_"));
}

void SupplierDetails::FormActivate() {
    showPartner(true, login().currentSupplierSn);
    loadQuotes();
}

void SupplierDetails::loadQuotes() { quoteGrid->setRows(quotationsOfSupplier(login().currentSupplierSn)); }

void SupplierDetails::quoteChosen() {
    if (quoteGrid->rowCount() == 0 || quoteGrid->currentRow() < 0) return;
    LoginState& s = login();
    s.lineCallerMode = QStringLiteral("3");
    s.currentGoodsSn = quoteGrid->currentText(QStringLiteral("g_sn"));
    WindowRegistry::showModal(QStringLiteral("TF_Cgjh_Sele"));
    s.lineCallerMode.clear();
    loadQuotes();
}

double quotedPriceInSupplierDetails() {
    if (!WindowRegistry::exists(QStringLiteral("TF_Cgjh_Ghs"))) return 0;
    auto* w = WindowRegistry::windowAs<SupplierDetails>(QStringLiteral("TF_Cgjh_Ghs"));
    if (!w || w->quoteGrid->currentRow() < 0) return 0;
    return w->quoteGrid->value(w->quoteGrid->currentRow(), QStringLiteral("gb_bj")).toDouble();
}

}  // namespace jxc

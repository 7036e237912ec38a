/*
 * Fills partner cards from codes held in the shared login state, which must be in place before a
 * card is activated. The first card takes a supplier or a customer depending on presetSearchText;
 * the second shows the current supplier with its quotations. A chosen quotation reaches the line
 * dialog through that same state.
 */
#include "purchasing/PartnerCard.h"

#include "datalayer/LoginState.h"
#include "engine/purchasing/QuotationQueries.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"


namespace jxc {

TF_Cgth_Ghs::TF_Cgth_Ghs(QWidget* parent) : PartnerCard(QStringLiteral("往来单位信息"), parent) {}

void TF_Cgth_Ghs::FormActivate() {
    const LoginState& s = login();
    if (s.presetSearchText == QLatin1String("ghs"))
        showPartner(true, s.currentSupplierSn);
    else if (s.presetSearchText == QLatin1String("kh"))
        showPartner(false, s.currentCustomerSn);
}

TF_Cgjh_Ghs::TF_Cgjh_Ghs(QWidget* parent) : PartnerCard(QStringLiteral("往来单位管理"), parent) {
    addQuotations(QStringLiteral("gb_"));
}

void TF_Cgjh_Ghs::FormActivate() {
    showPartner(true, login().currentSupplierSn);
    loadQuotes();
}

void TF_Cgjh_Ghs::loadQuotes() {
    quoteGrid->setRows(quotationsOfSupplier(login().currentSupplierSn));
}

void TF_Cgjh_Ghs::quoteChosen() {
    if (quoteGrid->rowCount() == 0 || quoteGrid->currentRow() < 0) return;
    LoginState& s = login();
    s.lineCallerMode = QStringLiteral("3");
    s.currentGoodsSn = quoteGrid->currentText(QStringLiteral("g_sn"));
    WindowRegistry::showModal(QStringLiteral("TF_Cgjh_Sele"));
    // lineCallerMode holds "3" only while this modal call runs; left set, it would mislead later
    // readers of the shared state.
    s.lineCallerMode.clear();
    loadQuotes();
}

double quotedPriceInSupplierDetails() {
    if (!WindowRegistry::exists(QStringLiteral("TF_Cgjh_Ghs"))) return 0;
    auto* w = WindowRegistry::windowAs<TF_Cgjh_Ghs>(QStringLiteral("TF_Cgjh_Ghs"));
    // No selected row gives 0, the same as no window.
    if (!w || w->quoteGrid->currentRow() < 0) return 0;
    return w->quoteGrid->value(w->quoteGrid->currentRow(), QStringLiteral("gb_bj")).toDouble();
}

}  // namespace jxc

/*
 * Shows partner cards that carry their own subject instead of reading it from shared state.
 * showFor and openFor store it in the card through the function given to WindowRegistry::open, and
 * FormActivate fills the card from it, so it has to be stored first. A quotation chosen on the
 * supplier card becomes a line request for the stored receipt.
 */
#include "purchasing/PartnerDetails.h"

#include "engine/purchasing/QuotationQueries.h"
#include "purchasing/ReceiptLines.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

namespace jxc {

PartnerDetailsCard::PartnerDetailsCard(QWidget* parent) : PartnerCard(QStringLiteral("往来单位信息"), parent) {}

bool PartnerDetailsCard::showFor(PartnerKind kind, const QString& sn) {
    WindowRegistry::open<PartnerDetailsCard>(QStringLiteral("TF_Cgth_Ghs"), [&](PartnerDetailsCard& card) {
        card.kind_ = kind;
        card.sn_ = sn;
    });
    return true;
}

void PartnerDetailsCard::FormActivate() { showPartner(kind_ == PartnerKind::Supplier, sn_); }

SupplierDetails::SupplierDetails(QWidget* parent) : PartnerCard(QStringLiteral("往来单位管理"), parent) {
    addQuotations(QStringLiteral("gb_"));
}

void SupplierDetails::openFor(const DocumentTarget& receipt) {
    WindowRegistry::open<SupplierDetails>(QStringLiteral("TF_Cgjh_Ghs"),
                                          [&](SupplierDetails& card) { card.receipt_ = receipt; });
}

void SupplierDetails::FormActivate() {
    showPartner(true, receipt_.partnerSn);
    loadQuotes();
}

void SupplierDetails::loadQuotes() { quoteGrid->setRows(quotationsOfSupplier(receipt_.partnerSn)); }

void SupplierDetails::quoteChosen() {
    // Both reads of the grid below need a current row, so an empty grid or no selection ends here.
    if (quoteGrid->rowCount() == 0 || quoteGrid->currentRow() < 0) return;
    ReceiptLineRequest r;
    r.purpose = ReceiptLineRequest::SupplierQuote;
    r.target = receipt_;
    r.goodsSn = quoteGrid->currentText(QStringLiteral("g_sn"));
    r.quotedPrice = quoteGrid->value(quoteGrid->currentRow(), QStringLiteral("gb_bj")).toDouble();
    ReceiptLineDialog::open(r);
    // Reads the quotations again once open returns, so the grid does not keep its earlier rows.
    loadQuotes();
}

}  // namespace jxc

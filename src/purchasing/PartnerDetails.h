#pragma once
// 往来单位信息: the read-only card of one supplier or customer with its account totals; and
// 往来单位管理, the card of the receipt's supplier with the goods it has quoted.

#include "engine/masterdata/PartnerService.h"
#include "ui/DocumentTarget.h"
#include "ui/PartnerCard.h"

namespace jxc {

class PartnerDetailsCard : public PartnerCard {
    Q_OBJECT
public:
    explicit PartnerDetailsCard(QWidget* parent = nullptr);
    // Shows the card of the partner.
    static bool showFor(PartnerKind kind, const QString& sn);
    void FormActivate() override;

private:
    PartnerKind kind_{};
    QString sn_;
};

class SupplierDetails : public PartnerCard {
    Q_OBJECT
public:
    explicit SupplierDetails(QWidget* parent = nullptr);
    // Shows the card of `receipt`'s supplier; a quoted goods taken from it goes onto that receipt.
    static void openFor(const DocumentTarget& receipt);
    void FormActivate() override;

    // Double click on a quoted goods: the receipt's line dialog with the quoted price.
    void quoteChosen() override;

private:
    void loadQuotes();
    DocumentTarget receipt_;
};

}  // namespace jxc

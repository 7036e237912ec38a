#pragma once
// 往来单位管理: the customer card of the sale being entered: the customer's particulars, the totals
// of the customer's whole account and the quotations made to the customer. A double-click on a
// quotation shows its goods in the sale line dialog at the quoted price.

#include "ui/PartnerCard.h"

#include <QString>

namespace jxc {

class SaleCustomerDialog : public PartnerCard {
    Q_OBJECT
public:
    explicit SaleCustomerDialog(QWidget* parent = nullptr);
    // Shows the customer's card; `fromSale` (the sales window) lets a quotation become a line.
    static void showFor(const QString& customerSn, bool fromSale);
    void FormActivate() override;

    void openQuotation();

protected:
    void quoteChosen() override { openQuotation(); }

private:
    void loadQuotations();
    QString customerSn_;
    bool fromSale_ = false;  // opened by the sales window: a quotation can be shown as a line
};

}  // namespace jxc

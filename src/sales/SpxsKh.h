#pragma once
// 往来单位管理: the customer card of the sale being entered: the customer's particulars, the totals
// of the customer's whole account and the quotations made to the customer. A double-click on a
// quotation shows its goods in the sale line dialog at the quoted price.

#include "ui/JxcDialog.h"

class QLabel;
class QPushButton;

namespace jxc {

class Grid;

class TF_Spxs_Kh : public JxcDialog {
    Q_OBJECT
public:
    explicit TF_Spxs_Kh(QWidget* parent = nullptr);
    void FormActivate() override;

    QLabel* lname = nullptr;
    QLabel* lxr = nullptr;
    QLabel* tele = nullptr;
    QLabel* address = nullptr;
    QLabel* note = nullptr;
    QLabel* yfje = nullptr;
    QLabel* sfje = nullptr;
    QLabel* wfje = nullptr;
    Grid* quoteGrid = nullptr;
    QPushButton* btnExit = nullptr;

    void openQuotation();

private:
    void loadQuotations();
    QString customerSn_;
    bool fromSale_ = false;  // opened by the sales window: a quotation can be shown as a line
};

}  // namespace jxc

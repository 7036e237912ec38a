#pragma once
// 往来单位信息: the read-only card of one supplier ("ghs" in presetSearchText, code in
// currentSupplierSn) or customer ("kh", currentCustomerSn) with its account totals; and
// 往来单位管理, the card of the receipt's supplier with the goods it has quoted.

#include "ui/JxcDialog.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace jxc {

class Grid;

class TF_Cgth_Ghs : public JxcDialog {
    Q_OBJECT
public:
    explicit TF_Cgth_Ghs(QWidget* parent = nullptr);
    void FormActivate() override;

    QLabel* lname = nullptr;
    QLabel* lxr = nullptr;
    QLabel* tele = nullptr;
    QLabel* address = nullptr;
    QLabel* note = nullptr;
    QLabel* yfje = nullptr;
    QLabel* sfje = nullptr;
    QLabel* wfje = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    TF_Cgth_Ghs(const QString& caption, QWidget* parent);
    // Shows the supplier's or the customer's row and totals; an unknown code shows empty texts
    // and zeros.
    void showPartner(bool supplier, const QString& code);
    QVBoxLayout* layout_ = nullptr;
};

class TF_Cgjh_Ghs : public TF_Cgth_Ghs {
    Q_OBJECT
public:
    explicit TF_Cgjh_Ghs(QWidget* parent = nullptr);
    void FormActivate() override;

    Grid* quoteGrid = nullptr;  // 报价信息
    // Double click on a quoted goods: the receipt's line dialog with the quoted price.
    void quoteChosen();

private:
    void loadQuotes();
};

// The quoted price of the current row of the supplier details (0 when it is not open).
double quotedPriceInSupplierDetails();

}  // namespace jxc

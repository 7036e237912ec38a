#pragma once
// Base of the read-only partner cards: the supplier's or customer's particulars and the totals of
// its whole account, optionally with the goods quoted to or by it, and 退出(Esc).

#include "ui/JxcDialog.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace jxc {

class Grid;

class PartnerCard : public JxcDialog {
    Q_OBJECT
public:
    PartnerCard(const QString& caption, QWidget* parent = nullptr);

    QLabel* lname = nullptr;
    QLabel* lxr = nullptr;
    QLabel* tele = nullptr;
    QLabel* address = nullptr;
    QLabel* note = nullptr;
    QLabel* yfje = nullptr;  // payable / receivable
    QLabel* sfje = nullptr;  // paid / received
    QLabel* wfje = nullptr;  // owed
    Grid* quoteGrid = nullptr;  // nullptr on cards without quotations
    QPushButton* btnExit = nullptr;

protected:
    // Shows the supplier's or the customer's row and totals. An unknown code shows empty texts
    // and zeros, never the previous partner's.
    void showPartner(bool supplier, const QString& code);
    // Adds the 报价信息 group; `prefix` names the quotation table's columns (gb_ for supplier
    // quotations, kb_ for customer ones). A double click runs quoteChosen().
    void addQuotations(const QString& prefix);
    virtual void quoteChosen() {}
};

}  // namespace jxc

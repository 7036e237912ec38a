#pragma once
// Goods lent to customers: lending, taking back and turning a loan line into a sale. The loan
// table jxc_jhgl holds loan lines (jh_flag "j", jh_sl = the quantity still out) and take-back
// rows ("h", jh_sl negative). Each posting runs in one Transaction and refuses with jxc::Refusal.

#include "datalayer/LoginState.h"
#include "engine/sales/SalePosting.h"

#include <QString>

namespace jxc {

// What the lending window gathers; the lines are the jxc_jhgl "j" rows of its draft (a draft of
// entryKind(EntryKind::Lending), under a JH number).
struct Loan {
    QString customerSn;
    QString warehouseSn;
    QString staffSn;
    QString note;
};

// What the lending window shows when it saves, as plain values.
struct LoanForm {
    DocumentHeaderValues header;  // the line count, staff member and warehouse (the customer is not checked)
    QString customerSn;
    QString note;  // as typed
};

// The loan of the form; refuses the first that fails: no lines ("还没有添加商品信息，不能保存！"),
// no staff member ("请选择经办人！"), no warehouse ("请选择仓库！"). The note is trimmed and filtered
// (filterText2).
Loan loanInput(const LoanForm& form);

// Refuses a quantity of 0 or less lent, taken back or sold ("数量不能为0或负数，重新输入！", the
// lending's zeroQuantityRefusal(), with which its line dialogs refuse a 0 too).
void checkLoanQuantity(double quantity);

// Completes the draft's loan lines with customer, warehouse and staff member and takes the goods
// out of the warehouse (a missing stock row starts below 0 at the goods' purchase price) and out of
// the goods' total; the draft's reservation ends and the draft closes. Refused: a draft that lost
// its number, no lines, no staff member or warehouse, a quantity of 0 or less, a party or goods
// that no longer exists, lines saved before. Returns the number of lines.
int postLoan(DocumentDraft& draft, const Loan& loan, const LoginState& who);

// Taking back part or all of one loan line.
struct TakeBack {
    qint64 loanLineId = 0;  // id of the "j" row
    QString number;         // HH number
    QString date;           // yyyy-MM-dd
    QString staffSn;
    double quantity = 0;
    QString note, serials;
};

// Writes the "h" row, lowers the quantity still out and puts the goods back into the loan's
// warehouse (a missing stock row is created, so warehouse and total stock stay equal). Refused:
// a quantity of 0 or less, more than is still out (read inside the transaction), no staff member.
void postTakeBack(const TakeBack& back, const LoginState& who);

// Turning what is still out on one loan line into a sale.
struct LoanSale {
    qint64 loanLineId = 0;
    QString saleNumber;  // XS number
    QString date;        // yyyy-MM-dd
    QString staffSn;
    double quantity = 0;  // the quantity still out as the dialog showed it
    double price = 0;
    double received = 0;
    QString account;
    QString note, serials;
};

// Closes the loan line with an "h" row under a new HH number and posts a sale of one line (see
// postLoanSaleSide). Refused: a quantity of 0 or less, a price above the bound of a unit price
// (requireUnitPriceInBound), a quantity still out that is no longer the one shown, no staff member,
// and whatever the sale refuses.
SaleResult postLoanSale(const LoanSale& sale, const LoginState& who);

}  // namespace jxc

#pragma once
// Customer returns: posting a return the customer brings back, typed goods by goods, picked from
// past sales or handed over as a whole sale. One Transaction; a refusal (jxc::Refusal) writes
// nothing. Signs: header refund and paid amount, profit and the journal amount are stored
// negative, lines keep positive quantities and amounts, ledger rows carry them negated.

#include "datalayer/LoginState.h"

#include <QString>

namespace jxc {

// What the return window gathers. The lines are the operator's jxc_xsthsp rows under `number`.
struct CustomerReturn {
    QString number;       // XT number
    QString customerSn;
    QString warehouseSn;  // where the goods go back into stock
    QString staffSn;
    QString date;         // yyyy-MM-dd
    double paid = 0;      // refund paid out to the customer now
    QString account;      // name of the paying account (jxc_yhzh.yh_name)
    QString remark;
    QString sourceSale;   // XS number of a whole-sale return, marked returned; empty otherwise
};

struct ReturnResult {
    QString number;
    double refund = 0;  // sum of the line amounts, the discount-balancing line included
    double paid = 0;
    int lineCount = 0;  // goods lines posted (the discount line not counted)
};

// Refund of the operator's lines under the number: every line amount, a discount-balancing line
// (negative) included, so a whole-sale return refunds what the sale charged.
double returnRefund(const QString& number, const QString& operatorName);

// Quantity of the goods the customer may still return: sold to the customer less returned by
// the customer on saved returns. Lines of the unsaved return are not subtracted.
double returnableQuantity(const QString& customerSn, const QString& goodsSn);

// True when the sale was returned as a whole already (ls_th = 1).
bool saleReturnedWhole(const QString& saleNumber);

// Posts the return: header, refund in the journal and the account, customer balance, day and
// month rows, ledger and movement rows, stock back into the warehouse (its cost kept; a new row
// starts at the goods' reference price), goods totals, staff counter and log; a whole-sale return
// marks its sale. Refused: no lines, a quantity of 0 or less, more than the customer may still
// return, a party, goods or account that no longer exists, a number already saved, a sale
// returned whole before.
ReturnResult postCustomerReturn(const CustomerReturn& ret, const LoginState& who);

}  // namespace jxc

#pragma once
// Customer returns: posting a return the customer brings back, typed goods by goods, picked from
// past sales or handed over as a whole sale. One Transaction; a refusal (jxc::Refusal) writes
// nothing. Signs: header refund and paid amount, profit and the journal amount are stored
// negative, lines keep positive quantities and amounts, ledger rows carry them negated. The return
// being entered is an XT draft (engine/documents/DocumentDraft.h): what reads or writes its lines
// and its posting take the draft.

#include "datalayer/LoginState.h"
#include "engine/documents/DocumentPosting.h"

#include <QDate>
#include <QString>

namespace jxc {

class DocumentDraft;

// What the return window gathers; the lines are its draft's.
struct CustomerReturn {
    QString customerSn;
    QString warehouseSn;  // where the goods go back into stock
    QString staffSn;
    QString date;         // yyyy-MM-dd
    double paid = 0;      // refund paid out to the customer now
    QString account;      // name of the paying account (jxc_yhzh.yh_name)
    QString remark;
    QString sourceSale;   // XS number of a whole-sale return, marked returned; empty otherwise
};

// What the customer return window shows when it saves, as plain values.
struct CustomerReturnForm {
    DocumentHeaderValues header;  // the customer's name is the partner
    QString customerSn;
    QDate date;
    double paid = 0;
    QString account;  // the paying account box's text
    QString remark;   // as typed
    QString sourceSale;
};

// The return of the form; refuses the first that fails: no customer ("请选择客户！"), no staff member
// ("请选择经办人！"), no warehouse ("请选择仓库！"), no lines ("单据中没有发生业务，不能保存！"). The note
// is trimmed and filtered.
CustomerReturn customerReturnInput(const CustomerReturnForm& form);

struct CustomerReturnResult {
    QString number;
    double refund = 0;  // sum of the line amounts, the discount-balancing line included
    double paid = 0;
    int lineCount = 0;  // goods lines posted (the discount line not counted)
};

// Refund of the draft's lines: every line amount, a discount-balancing line (negative) included,
// so a whole-sale return refunds what the sale charged.
double returnRefund(const DocumentDraft& draft);

// The refund the return window proposes: the refund of the lines, and for a whole sale at most
// what the customer paid for it (the rest is taken off what the customer owes instead).
double proposedRefund(const DocumentDraft& draft, const QString& sourceSale);

// Quantity of the goods the customer may still return: sold to the customer less returned by
// the customer on saved returns. Lines of the unsaved return are not subtracted.
double returnableQuantity(const QString& customerSn, const QString& goodsSn);

// Quantity still to return of a sale line (jxc_lsxssp.id): sold on it less what saved returns
// took back of it (return lines keep their sale line in th_lsid).
double saleLineReturnable(qint64 saleLineId);

// The quantities of the draft's lines, checked before the save question and again by the posting:
// every goods line above 0, no sale line back more than it sold less earlier returns of it (over
// all the lines of this return), no goods back more than the customer bought and has not returned
// yet. Refuses with their texts; writes nothing.
void checkReturnQuantities(const DocumentDraft& draft, const CustomerReturn& ret);

// True when the sale was returned as a whole already (ls_th = 1).
bool saleReturnedWhole(const QString& saleNumber);
// True while a return made from the sale stands: a return of the whole sale (ls_th, th_xsdh), a till
// return (jxc_posthd.gl_djh2) or a saved return that took one of its lines (th_lsid). The sale may
// not be deleted until that return is: the return would be left pointing at lines that are gone.
bool saleReturned(const QString& saleNumber);
// Refuses a sale returned as a whole already ("该单据已经进行过整单退货，不能重复退货！").
void checkSaleNotReturnedWhole(const QString& saleNumber);

// Refuses lines for a return without a customer ("请选择客户！"): the customer box's text, as
// customerReturnInput() refuses a return without one.
void checkReturnCustomer(const QString& customerName);

// Posts the draft's lines as the return: header, refund in the journal and the account, customer balance, day and
// month rows, ledger and movement rows, stock back into the warehouse (its cost kept; a new row
// starts at the goods' reference price), goods totals, staff counter and log; a whole-sale return
// marks its sale. Refused: no lines, what checkReturnQuantities refuses, a party, goods or account
// that no longer exists, a number already saved, a sale returned whole before, a draft that lost
// its number. The draft is closed once posted.
CustomerReturnResult postCustomerReturn(DocumentDraft& draft, const CustomerReturn& ret, const LoginState& who);

}  // namespace jxc

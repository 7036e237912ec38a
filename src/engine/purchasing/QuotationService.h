#pragma once
// Quotations: the shop's own to customers (jxc_khbj) and the suppliers' to the shop (jxc_ghsbj),
// one goods per row. The entry dialogs gather goods with their price in the operator's scratch
// rows (jxc_tempspxf); saving stores one quotation per scratch row and empties them, in one
// transaction. A supplier quotation can become the first line of a new purchase receipt.

#include "datalayer/LoginState.h"

#include <QString>

namespace jxc {

enum class QuotationSide { Customer, Supplier };

// One picked goods with its quoted price, as a scratch row of the operator. A quoted price above the
// bound of a unit price is refused here and in setQuotationPrice (requireUnitPriceInBound).
void addQuotedGoods(const QString& goodsSn, double price, const LoginState& who);
void setQuotedGoodsPrice(qint64 scratchId, double price);

// Stores the operator's scratch rows as quotations of the party dated `date`, in picking order,
// and empties the scratch rows. Customer quotations carry the chosen staff member; supplier
// quotations the built-in staff row 100001. Refuses an unknown party:
// "客户名称不正确，重新填写！" / "供货商名称不正确，重新填写！". Returns the quotations stored.
int saveQuotations(QuotationSide side, const QString& partySn, const QString& staffSn, const QString& note,
                   const QString& date, const LoginState& who);

// Refuses the party of quotations about to be saved: no name ("客户名称必须填写！" /
// "供货商名称必须填写！"), then a party not chosen or unknown (as saveQuotations refuses).
void checkQuotationParty(QuotationSide side, const QString& partyName, const QString& partySn);

void setQuotationPrice(QuotationSide side, qint64 id, double price);
void deleteQuotation(QuotationSide side, qint64 id);

// A quoted goods becomes the first line of a new receipt: starts a receipt draft of today for the
// operator (DocumentDraft) with the line; the receipt window opened next resumes it. Quantity 0 is
// refused "数量不能为0！". Returns the draft's number.
QString addQuotedReceiptLine(const QString& goodsSn, double price, double quantity, const QString& serials,
                             const LoginState& who);

}  // namespace jxc

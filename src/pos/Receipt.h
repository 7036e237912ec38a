#pragma once
// The till's prints through the report layer: the receipt of a paid sale (posxp) with the receipt
// printer settings (titles, footers, blank lines, what is printed), and the hand-over slip
// (posjbxp). Kind 0 previews for a normal printer, kind 1 prints on the receipt printer.

#include "engine/pos/Shift.h"
#include "engine/pos/TillSale.h"

class QString;

namespace jxc {

class Report;

// Fills the receipt of the sale into `report`; false when its template is missing.
bool fillReceipt(Report& report, const QString& number, const till::TillPayment& payment,
                 const till::TillSaleResult& result);
void printReceipt(const QString& number, const till::TillPayment& payment, const till::TillSaleResult& result,
                  int copies);
bool fillHandOverSlip(Report& report, const till::ShiftSummary& summary);
void printHandOverSlip(const till::ShiftSummary& summary);

}  // namespace jxc

#pragma once
// The till's prints through the report layer: the receipt of a paid sale (posxp) with the receipt
// printer settings (titles, footers, blank lines, what is printed), and the hand-over slip
// (posjbxp). Kind 0 previews for a normal printer, kind 1 prints on the receipt printer.

#include "engine/pos/Shift.h"
#include "engine/pos/TillSale.h"
#include "engine/pos/TillSettings.h"

#include <QString>

namespace jxc {

class Report;

// The paper a receipt prints on: the roll of the receipt printer chosen in the printer settings
// (its paper width, when the driver gives one no wider than a roll), else a 58 mm roll.
constexpr double kReceiptRollWidth = 58.0;
constexpr double kWidestRoll = 112.0;
struct RollPaper {
    double widthMm = kReceiptRollWidth;
    QString printerName;  // empty: the default printer
};
RollPaper receiptRoll(const till::PrinterSettings& settings);

// Fills the receipt of the sale into `report`, on its roll; false when its template is missing.
bool fillReceipt(Report& report, const QString& number, const till::TillPayment& payment,
                 const till::TillSaleResult& result);
void printReceipt(const QString& number, const till::TillPayment& payment, const till::TillSaleResult& result,
                  int copies);
// Fills the hand-over slip into `report`, on the receipt's roll; false when its template is missing.
bool fillHandOverSlip(Report& report, const till::ShiftSummary& summary);
void printHandOverSlip(const till::ShiftSummary& summary);

}  // namespace jxc

#pragma once
// Sale lines brought in from outside the goods picker: an Excel workbook laid out like the sales
// template (checked into the operator's scratch rows first, the correct rows then added), and
// the lines of an audited purchase receipt, priced at each goods' preset sale price.

#include "datalayer/ImportSheet.h"

#include <QString>

namespace jxc {

class DocumentDraft;

struct SaleImportCount {
    int read = 0;    // sheet rows staged
    int failed = 0;  // rows whose status is not "0"
};

// Columns of the sheet (from 0): goods code, name, (unit, model, colour), price, discount rate,
// quantity.
inline constexpr int kSaleImportCode = 0, kSaleImportName = 1, kSaleImportPrice = 5, kSaleImportRate = 6,
                     kSaleImportQty = 7;

// Replaces the operator's scratch rows by one checked row per sheet row; the status "0", "1" or
// "2" goes in ghs_sn, the note in ts_note.
SaleImportCount stageSaleImport(const ImportSheet& sheet, const QString& operatorName);
// Adds the draft operator's rows of status "0" to the sale being entered (the draft) as its lines
// and clears the scratch rows. Returns the number of lines added.
// Both run in one transaction and first refuse a draft that lost its number.
int importSaleLines(DocumentDraft& draft);

// Copies every goods line of purchase receipt `receiptSn` but the discount goods into the lines of
// the draft (a sale or a transfer sale) for its operator, at the goods' preset sale price without
// discount. A transfer sale's lines also keep the purchase price and the goods' default supplier.
// Returns the number of lines added.
int importReceiptIntoSale(const QString& receiptSn, DocumentDraft& draft, bool transferSale);

}  // namespace jxc

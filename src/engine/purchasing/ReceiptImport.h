#pragma once
// Receipt lines from an Excel workbook: the rows are checked into the operator's scratch rows with
// a status (0 importable, 1 name differs, 2 refused) and a message; the import then adds the rows
// of status 0 to the receipt being entered, in one transaction.

#include "engine/masterdata/ImportService.h"

#include <QString>

namespace jxc {

class DocumentDraft;

struct ReceiptImportCount {
    int read = 0;
    int failed = 0;  // rows whose status is not 0
};

// Columns of the sheet (from 0): goods code, goods name, unit price, quantity.
inline constexpr int kImportCodeColumn = 0, kImportNameColumn = 1, kImportPriceColumn = 5, kImportQtyColumn = 6;

// Replaces the operator's scratch rows by one checked row per sheet row.
ReceiptImportCount stageReceiptImport(const ImportSheet& sheet, const QString& operatorName);
// Adds the draft operator's rows of status 0 to the receipt being entered (the draft) as lines and
// clears the scratch rows; refuses a draft that lost its number. Returns the number of lines added.
int importReceiptLines(DocumentDraft& draft);

}  // namespace jxc

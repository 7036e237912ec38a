#pragma once
// Transfer lines from an Excel workbook (columns: goods code, name, unit, model, colour, quantity):
// each row is checked into the operator's scratch rows with a status (0 correct, 1 importable with a
// difference, 2 refused) and a note; the import adds the rows of status 0 and 1 to the transfer
// being entered, in one transaction.

#include "engine/masterdata/ImportService.h"

#include <QString>

namespace jxc {

class DocumentDraft;

struct TransferImportCount {
    int read = 0;    // rows staged (rows without code or name are skipped and not counted)
    int failed = 0;  // rows of status 2
};

TransferImportCount stageTransferImport(const ImportSheet& sheet, const QString& operatorName);
// Adds the operator's importable rows to the transfer's draft (refused, nothing added, when the draft
// lost its number) and clears the rows; returns the number of lines added.
int importTransferLines(DocumentDraft& draft);

}  // namespace jxc

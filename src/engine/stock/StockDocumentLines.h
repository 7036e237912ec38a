#pragma once
// The lines being entered on a transfer or a loss / overflow document, which are its draft's (kind
// DB, BS or BY: the loss or overflow follows the draft's kind): the document's own lines, the
// operator's picked goods (jxc_tempspxf) the picker copies onto the document, and the confirmation
// preview (jxc_cfsptmp) that the loss and split postings fill. A function that writes a line under
// the document's number takes its draft and refuses, writing nothing, a draft that lost its number.

#include "datalayer/Db.h"
#include "engine/stock/StockPosting.h"

#include <QString>

namespace jxc {
class DocumentDraft;
}

namespace jxc::stocklines {

// The transfer's lines with the goods' names and the line's value at retail price (zje), by id.
Rows transferLines(const DocumentDraft& draft);
// The loss's or overflow's lines with the goods' names: every line column and sl, dj, zje, dnote,
// by id.
Rows lossLines(const DocumentDraft& draft);
// The operator's confirmation preview rows, by id.
Rows preview(const QString& operatorName);

// One line to change (g_sn, sl, dnote, g_xlh): a picked goods of the operator, a line of the
// document.
Rows pickedLine(qlonglong id, const QString& operatorName);
Rows documentLine(const DocumentDraft& draft, qlonglong id);

void addPicked(const QString& goodsSn, double quantity, const QString& note, const QString& serials,
               const QString& operatorName);
void changePicked(qlonglong id, double quantity, const QString& note, const QString& serials,
                  const QString& operatorName);
// Changes the document's line `id`; a loss or overflow line keeps its note and its amount follows
// the quantity at the line's price. A transfer line has no note (`note` is not stored).
void changeDocumentLine(DocumentDraft& draft, qlonglong id, double quantity, const QString& note,
                        const QString& serials);

// Copies the operator's picked goods onto the document, in the order picked; a loss or overflow
// line is valued at the goods' purchase price of now. Runs inside the picker's transaction.
void copyPicked(DocumentDraft& draft);

}  // namespace jxc::stocklines

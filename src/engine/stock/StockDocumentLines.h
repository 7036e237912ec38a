#pragma once
// The lines being entered on a transfer or a loss / overflow document, per operator and number:
// the document's own lines, the operator's picked goods (jxc_tempspxf) the picker copies onto
// the document, and the confirmation preview (jxc_cfsptmp) that the loss and split postings fill.

#include "datalayer/Db.h"
#include "engine/stock/StockPosting.h"

#include <QString>

namespace jxc::stocklines {

// The operator's transfer lines under the number with the goods' names and the line's value at
// retail price (zje), by id.
Rows transferLines(const QString& number, const QString& operatorName);
// The operator's loss or overflow lines under the number with the goods' names: every line column
// and sl, dj, zje, dnote, by id.
Rows lossLines(LossKind kind, const QString& number, const QString& operatorName);
// The operator's confirmation preview rows, by id.
Rows preview(const QString& operatorName);

// One line to change (g_sn, sl, dnote, g_xlh): a picked goods, a transfer line, a loss line.
Rows pickedLine(qlonglong id, const QString& operatorName);
Rows transferLine(qlonglong id, const QString& operatorName);
Rows lossLine(LossKind kind, qlonglong id, const QString& operatorName);

void addPicked(const QString& goodsSn, double quantity, const QString& note, const QString& serials,
               const QString& operatorName);
void changePicked(qlonglong id, double quantity, const QString& note, const QString& serials,
                  const QString& operatorName);
void changeTransferLine(qlonglong id, double quantity, const QString& serials, const QString& operatorName);
// The amount follows the quantity at the line's price.
void changeLossLine(LossKind kind, qlonglong id, double quantity, const QString& note, const QString& serials,
                    const QString& operatorName);

// Copies the operator's picked goods onto the document under the number, in the order picked; a
// loss or overflow line is valued at the goods' purchase price of now. Runs inside the picker's
// transaction.
void copyPickedToTransfer(const QString& number, const QString& operatorName);
void copyPickedToLoss(LossKind kind, const QString& number, const QString& operatorName);

}  // namespace jxc::stocklines

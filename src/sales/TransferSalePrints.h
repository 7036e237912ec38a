#pragma once
// The documents of a transfer sale: the sale as a sale (the spxs template), the transfer document
// (the goods by supplier, with the supplier's particulars) and the transfer sale (both).

#include "datalayer/Db.h"

#include <QString>

namespace jxc {

// What a printed transfer sale shows of its header: the posted one, or a window's while it is entered.
struct PrintedSale {
    QString customerSn, customerName, warehouse, date, note, staff, operatorName;
    double receivable = 0, received = 0;
};
// The header of the posted transfer sale `number`.
PrintedSale postedTransferSale(const QString& number);

// Prints (`copies` after one print dialog) or previews a sale through the sale template: its header
// and its lines (saleLines()).
bool showTransferSaleAsSale(const PrintedSale& header, const Rows& lines, bool print, int copies);
// Previews the transfer document of `number` with its transfer lines (transferLines()); `withSale`
// adds the sale's lines below.
bool previewTransferDocument(const PrintedSale& header, const QString& number, const Rows& lines, bool withSale);

}  // namespace jxc

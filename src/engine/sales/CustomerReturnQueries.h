#pragma once
// What the customer return window reads and the lines it adds to its draft: the return's lines,
// the return query's three views, a sale taken back whole or line by line, and the picker's chosen
// rows. What writes lines takes the return's draft and refuses one that lost its number.

#include "datalayer/Db.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/sales/SalesQueries.h"

#include <QString>
#include <QVariantList>

#include <optional>

namespace jxc::returnquery {

// A saved return's lines with their goods' columns (name, unit, size, colour, maker, stock, note,
// barcode), by id.
Rows returnLines(const QString& number);

// Return headers with yfje, sfje, wfje, gtype, customer, warehouse and staff, newest first.
Rows returnHeaders(const salesquery::DocFilter& f);
// One row per goods taken back: the goods' columns with sl and zje.
Rows returnedGoodsTotals(const salesquery::DocFilter& f);
// The return rows of the goods ledger with sl and zje as positive figures.
Rows returnLedgerRows(const salesquery::DocFilter& f);
// Every return ledger row of one goods.
Rows goodsReturnRows(const QString& goodsSn);
// The return header with ck_name and u_name.
Rows returnHeader(const QString& number);

// The sale header with kh_name, ck_name and u_name (empty when there is none).
Rows saleForReturn(const QString& saleNumber);
// One sale line with the sale's kh_sn, ck_sn and the customer's kh_name.
Rows saleLineForReturn(qint64 saleLineId);
// Every line of the sale becomes a line of the return's draft; each keeps its sale line (th_lsid),
// so that no sale line goes back twice, and the draft keeps the sale as its source returned whole
// (DocumentDraft::setSource), so that a return taken back after a crash still marks that sale.
void addWholeSaleLines(DocumentDraft& draft, const QString& saleNumber);
// One sale line becomes a line of the return's draft, keeping its sale line (which is what the
// return is checked against, also after a crash). The first line makes the return its buyer's: the
// sale's customer and warehouse replace those of `shown` (the header the window shows; the one kept
// with the draft when none is given), kept with the line.
void addSaleLine(DocumentDraft& draft, qint64 saleLineId, const std::optional<DraftHeader>& shown = std::nullopt);

// The return picker's goods, every goods column and kc_sl, a run at a time: goods sold (only to
// `customerSn` when `ownCustomer`) with a stock row in the warehouse, by id; page 1 is one class's
// goods on sale by sales frequency. A search looks in the code, the name and the short code.
WindowedRows soldGoodsWindow(int page, const QString& classSn, const QString& warehouseSn, bool ownCustomer,
                             const QString& customerSn);
// The operator's chosen goods (scratch rows) become lines of the return's draft.
void addChosenLines(DocumentDraft& draft);

// A chosen goods of the picker: a scratch row of the operator with rate 1.
void addChosenRow(const QString& goodsSn, double price, double quantity, const QString& serials,
                  const QString& operatorName);
// g_sn, dj, sl, g_xlh of the operator's scratch row.
Rows chosenRow(qint64 id, const QString& operatorName);
// Changes a scratch row: amount = price x quantity.
void updateChosenRow(qint64 id, double price, double quantity, const QString& serials, const QString& operatorName);

}  // namespace jxc::returnquery

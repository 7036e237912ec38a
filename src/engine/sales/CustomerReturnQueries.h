#pragma once
// What the customer return window reads and the lines it keeps under its number: the return's
// lines, the return query's three views, a sale taken back whole or line by line, and the line
// dialogs' rows. Line writes belong to the operator's lines under the number.

#include "datalayer/Db.h"
#include "engine/sales/SalesQueries.h"

#include <QString>
#include <QVariantList>

namespace jxc::returnquery {

// The return's lines with their goods' columns (name, unit, size, colour, maker, stock, note,
// barcode), by id; only the operator's when `operatorName` is given.
Rows returnLines(const QString& number, const QString& operatorName = QString());
// Removes one of the operator's lines under the number.
void deleteReturnLine(qint64 id, const QString& number, const QString& operatorName);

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
// Every line of the sale becomes a line of the return; each keeps its sale line (th_lsid), so
// that no sale line goes back twice.
void addWholeSaleLines(const QString& number, const QString& operatorName, const QString& saleNumber);
// One sale line becomes a line of the return, keeping its sale line.
void addSaleLine(const QString& number, const QString& operatorName, qint64 saleLineId);

// The return picker's goods: goods sold (only to `customerSn` when
// `ownCustomer`) with a stock row in the warehouse; page 1 is one class's goods on sale by frequency.
Rows soldGoodsList(int page, const QString& classSn, const QString& warehouseSn, bool ownCustomer,
                   const QString& customerSn);
// The operator's chosen goods (scratch rows) become lines of the return.
void addChosenLines(const QString& number, const QString& operatorName);

// A chosen goods of the picker: a scratch row of the operator with rate 1.
void addChosenRow(const QString& goodsSn, double price, double quantity, const QString& serials,
                  const QString& operatorName);
// g_sn, dj, sl, g_xlh of a scratch row (scratch) or a return line of the operator.
Rows lineForEdit(bool scratch, qint64 id, const QString& operatorName);
// Changes a scratch row: amount = price x quantity.
void updateChosenRow(qint64 id, double price, double quantity, const QString& serials, const QString& operatorName);
// Changes a return line; a discounted sale line keeps its rate: amount = price x rate x quantity.
void updateReturnLine(qint64 id, double price, double quantity, const QString& serials, const QString& operatorName);

}  // namespace jxc::returnquery

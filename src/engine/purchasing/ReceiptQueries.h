#pragma once
// What the receipt window, its pickers and line dialogs read and write outside the postings: the
// lines being entered, the pending receipts and their lines, the operator's picked goods
// (jxc_tempspxf scratch rows) and the suppliers shown beside a receipt. Every value is bound.

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "engine/masterdata/GoodsService.h"

namespace jxc {
class DocumentDraft;
}

#include <QString>

namespace jxc {

// ---- goods and suppliers -------------------------------------------------------------------
// The goods' default purchase price by the price rule (cs_cgdj): "1" the latest purchase price,
// "2" the purchase price, else the average cost; 0 for an unknown goods.
double defaultPurchasePrice(const QString& goodsSn, const QString& priceRule);
// The supplier's row of jxc_ghsxx (empty for an unknown code).
Rows supplierRecord(const QString& supplierSn);
// Active suppliers that have receipts, the latest receipt first, with that receipt's number (djh).
Rows recentSuppliers();
// The goods of the last 100 purchase ledger rows, one row per goods with the highest price,
// quantity and date among them and how often it was bought (cgpl); by frequency or by code.
Rows recentlyPurchasedGoods(bool byFrequency);

// ---- the receipt being entered -------------------------------------------------------------
// The operator's lines of the receipt number with the goods' names, units and stock.
Rows receiptEntryLines(const QString& number, const QString& operatorName);
// The lines of a posted receipt as its print shows them.
Rows receiptPrintLines(const QString& number);
// Header of a posted receipt with warehouse and staff names.
Rows receiptHeader(const QString& number);

// ---- pending receipts ----------------------------------------------------------------------
// Pending receipts whose supplier (name, short code, code) contains `supplier` and whose number,
// warehouse (name, code) or remark contains `key`, newest first; case does not matter.
Rows pendingReceipts(const QString& supplier, const QString& key);
// Header of a pending receipt with supplier, warehouse and staff names.
Rows pendingReceiptHeader(const QString& number);
// Its lines with the goods' names, units and stock.
Rows pendingReceiptLines(const QString& number);
// Its lines as the receipt print reads them (j_sn, jh_dj, jh_sl, jh_zje).
Rows pendingReceiptPrintLines(const QString& number);
// One pending line with its receipt's number, warehouse and supplier: g_sn, gl_djh, dj, sl, g_xlh, ck_sn,
// ghs_sn.
Rows pendingReceiptLine(qint64 id);
// Deletes the pending receipt with its lines, only while it is still pending. `shownRow` as for
// deletePendingSale.
void deletePendingReceipt(const QString& number, ShownRow shownRow = {});
// Deletes one line; the receipt's payable follows its lines, and a receipt without lines goes.
void deletePendingReceiptLine(const QString& number, qint64 id);
// Changes one line and the receipt's payable, in one transaction.
void setPendingReceiptLine(const QString& number, qint64 id, double price, double quantity, const QString& serials);

// ---- picked goods (the operator's scratch rows) --------------------------------------------
// One picked goods of the operator: g_sn, dj, sl, g_xlh.
Rows pickedGoods(qint64 id, const QString& operatorName);
void addPickedGoods(const QString& goodsSn, double price, double quantity, const QString& serials,
                    const QString& operatorName);
void setPickedGoods(qint64 id, double price, double quantity, const QString& serials, const QString& operatorName);
// The unit price of a scratch row (quotation entry).
double pickedPrice(qint64 id);
// Copies the draft operator's picked goods as lines of the receipt being entered (the draft), in one
// transaction that first refuses a draft that lost its number.
void addPickedToReceipt(DocumentDraft& draft);

}  // namespace jxc

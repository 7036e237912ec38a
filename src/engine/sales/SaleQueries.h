#pragma once
// What the sale window, its line dialogs, its goods picker and its customer card read and the small
// writes of their staged and pending lines. Every value is bound; text searches ignore case.

#include "datalayer/Db.h"
#include "engine/documents/DocumentDraft.h"

#include <QList>
#include <QString>

#include <optional>

namespace jxc {

// Active customers that were sold to, the most recent sale first (a document's customer list).
Rows recentCustomers();
// One customer's row (jxc_khxx); empty when there is none.
Rows customerRow(const QString& customerSn);

// The goods' figures a sale line starts from.
struct SaleGoods {
    double retailPrice = 0;           // g_sj
    double purchasePrice = 0;         // g_jj
    double stock = 0;                 // g_kc
    QString stockText;                // g_kc as stored, as a line dialog shows it
    double lastPurchasePrice = 0;     // g_scjj
    double averagePurchasePrice = 0;  // g_pjjj
};
SaleGoods saleGoods(const QString& goodsSn);
// The warehouse's name ("" for an unknown code).
QString warehouseName(const QString& warehouseSn);
// The warehouse's average cost of the goods (kc_cbj); none without a stock row.
std::optional<double> warehouseStockCost(const QString& goodsSn, const QString& warehouseSn);

// The lines of sale `number` with the price after the discount (sj) and the goods' names; only
// those of `operatorName` unless it is empty.
Rows saleLines(const QString& number, const QString& operatorName = QString());
// The receivable a posted sale stored (ls_yfje).
double postedSaleReceivable(const QString& number);
// Whether sale `number` is posted (jxc_lsxsd has it).
bool salePosted(const QString& number);
// The header of posted sale `number` with the customer's, warehouse's and staff member's names.
Rows postedSaleHeader(const QString& number);

// Every sale line of the goods with its sale date, newest first (a line dialog's history).
Rows goodsSalesHistory(const QString& goodsSn);
// The quotations of the goods to the customer (every customer's when anyCustomer), with the
// goods' preset prices and the quoting staff member.
Rows goodsQuotations(const QString& goodsSn, const QString& customerSn, bool anyCustomer);
// The customer's quotations with their goods (the customer card).
Rows customerQuotations(const QString& customerSn);
// The price of quotation `id`; none when it is gone.
std::optional<double> quotedPrice(qint64 id);

// The goods of the newest 100 purchase (or sale) ledger rows that the warehouse holds, most often
// bought (sold) first: g_sn, names, g_kc, kc_sl, gl_kdrq and the frequency as pl.
Rows recentlyMovedGoods(bool purchases, const QString& warehouseSn);

// Pending sales (sh_flag 'xs', not audited) whose customer matches `customer` and whose number,
// warehouse or note matches `key` (both parts of the text, case ignored), newest first.
Rows pendingSales(const QString& customer, const QString& key);
// The lines of a pending sale with the goods' names.
Rows pendingSaleLines(const QString& number);
// The lines of a pending sale as a printed sale shows them (ls_ names, sj).
Rows pendingSalePrintLines(const QString& number);
// The header of a pending sale with the customer's contact, warehouse and staff member names.
Rows pendingSaleHeader(const QString& number);

// Receipts to copy into a sale, newest first, with supplier, warehouse and staff names.
Rows receiptsToImport();

// The operator's staged picker rows (jxc_tempspxf) as lines, in the order they were chosen.
QList<DraftLine> stagedSaleLines(const QString& operatorName);
// Stages a chosen goods line for the operator's picker.
void stageSaleLine(const QString& operatorName, const DraftLine& line);
// Adds the operator's staged rows to pending sale `number` and sets its receivable anew (one transaction).
void addStagedLinesToPendingSale(const QString& number, const QString& operatorName);

// A line a line dialog changes, wherever it is kept.
enum class SaleLinePlace {
    Staged,          // the operator's picker row (jxc_tempspxf)
    Pending,         // a pending sale's line (jxc_shsp)
};
// The line as a value; goodsSn empty when there is none. `warehouseSn` gets a pending sale's warehouse.
DraftLine editableSaleLine(SaleLinePlace place, qint64 id, const QString& operatorName, QString* warehouseSn = nullptr);
// Stores the changed line; a pending sale's receivable follows its line (one transaction).
void storeSaleLine(SaleLinePlace place, qint64 id, const QString& operatorName, const DraftLine& line);

}  // namespace jxc

#pragma once
// What the purchase return window, its picker and line dialogs and the whole-receipt return search
// read and write outside the postings. Searches take the period as dates and a key that matches
// anywhere, case not mattering; an empty warehouse or operator filter means all.

#include "datalayer/Db.h"

#include <QDate>
#include <QString>

namespace jxc {

class DocumentDraft;

struct ReturnSearch {
    QDate from, to;
    QString key;           // number or supplier (name, short code; receipts also the code)
    QString warehouseSn;   // "" = every warehouse
    QString operatorName;  // "" = every operator
};

// ---- the return being entered (its lines are its draft's) ------------------------------------
// Adds the operator's picked goods to the return's draft as its lines (a draft that lost its
// number is refused).
void addPickedToReturn(DocumentDraft& draft);
// Picked goods of a return are stored rounded to four decimals.
void addPickedReturnGoods(const QString& goodsSn, double price, double quantity, const QString& serials,
                          const QString& operatorName);
void setPickedReturnGoods(qint64 id, double price, double quantity, const QString& serials,
                          const QString& operatorName);
// The goods' stock over all warehouses.
double goodsStock(const QString& goodsSn);

// ---- posted returns -----------------------------------------------------------------------
// Header of a posted return with warehouse and staff names.
Rows returnHeader(const QString& number);
Rows returnPrintLines(const QString& number);
// Returns in the period, amounts shown positive (yfje, sfje, wfje), newest first.
Rows returnsFound(const ReturnSearch& search);
// Returned goods in the period, one row per goods with quantity and amount, by goods.
Rows returnedGoodsFound(const ReturnSearch& search);
// Return ledger rows in the period, quantity and amount shown positive (sl, zje).
Rows returnLedgerFound(const ReturnSearch& search);
// The lines of a return with goods' names and stock.
Rows returnLines(const QString& number);
// Return ledger rows of one goods, quantity and amount shown positive.
Rows returnLedgerOfGoods(const QString& goodsSn);

// ---- receipts to return whole or by line ---------------------------------------------------
Rows receiptsFound(const ReturnSearch& search);
Rows receivedGoodsFound(const ReturnSearch& search);
// Receipt ledger rows in the period whose number or supplier contains the key, by row id.
Rows receiptLedgerFound(const ReturnSearch& search);
// The same rows paged by ledger row id (`id`): the index holds the footer's gl_sl and gl_zje.
PagedRows receiptLedgerPaged(const ReturnSearch& search);
// The lines of a posted receipt with goods' names and stock.
Rows receiptLines(const QString& number);
// Receipt ledger rows of one goods in the period whose supplier (code, name, short code) or
// number contains `key`.
Rows receiptLedgerOfGoods(const QString& goodsSn, const QString& key, const QDate& from, const QDate& to);

}  // namespace jxc

#pragma once
// What the transfer sale window, its goods picker and its line dialogs read, and the writes of the
// lines they enter: the operator's staged picker rows and the lines of the transfer sale being
// entered (jxc_lsxssp with ls_dhbz 1, each with its supplier and transfer price), which go to its
// draft: each write checks in its transaction that the draft still holds its number. Every value is
// bound; text searches ignore case.

#include "datalayer/Db.h"

#include <QString>

namespace jxc {

class DocumentDraft;

// One line of a transfer sale as its dialogs and picker hand it over.
struct TransferSaleLine {
    QString goodsSn;
    double price = 0;  // sale price
    double quantity = 0;
    double transferPrice = 0;  // the supplier's price (ls_dhdj, staged as ts_dzl)
    QString supplierSn;
    QString supplierName;  // as read back; empty when the supplier is gone
    QString serials;
    // price x quantity, rounded as amounts are stored.
    double amount() const;
};

// The operator's lines of the transfer sale being entered, with goods and supplier names (a line
// whose supplier is gone still shows).
Rows enteredTransferLines(const QString& number, const QString& operatorName);
// The transfer lines of a sale with their supplier's contact, by supplier, and the transfer amount as zje;
// only the lines of `operatorName` when one is given (a sale being entered).
Rows transferLines(const QString& number, const QString& operatorName = QString());
// Every line of sale `number` with goods and supplier names (the query tab's lower grid).
Rows transferSaleLinesOf(const QString& number);
// The transfer lines of the goods with sale date, customer and supplier.
Rows transferLinesOfGoods(const QString& goodsSn);

// The query tab over a period (yyyy-MM-dd bounds): transfer sales whose number or customer matches
// `key`, their goods totals, and one row per transfer line. The rows of a sale (here and in
// transferLinesOfGoods) carry its header row as hid, which its deletion checks.
Rows transferSaleDocuments(const QString& key, const QString& from, const QString& to);
Rows transferSaleGoodsSummary(const QString& key, const QString& from, const QString& to);
Rows transferSaleDetail(const QString& key, const QString& from, const QString& to);

// The stock quantity of the goods in the warehouse as stored; "" without a stock row.
QString warehouseStockText(const QString& goodsSn, const QString& warehouseSn);
// The name of a supplier that exists and is not disabled; "" otherwise.
QString activeSupplierName(const QString& supplierSn);

// The operator's staged picker rows: the picker's chosen list (with goods and supplier names), a new row, one row
// as a value (goodsSn empty when there is none) and its change.
Rows stagedTransferLines(const QString& operatorName);
void stageTransferLine(const QString& operatorName, const TransferSaleLine& line);
TransferSaleLine stagedTransferLine(qint64 id, const QString& operatorName);
void modifyStagedTransferLine(qint64 id, const QString& operatorName, const TransferSaleLine& line);
// Adds the staged rows of the draft's operator to the transfer sale being entered.
void addStagedLinesToTransferSale(DocumentDraft& draft);

// A line of the transfer sale being entered: added, read as a value (goodsSn empty when the draft
// has no line `id`) and changed.
void addTransferSaleLine(DocumentDraft& draft, const TransferSaleLine& line);
TransferSaleLine transferSaleLine(const DocumentDraft& draft, qint64 id);
void modifyTransferSaleLine(DocumentDraft& draft, qint64 id, const TransferSaleLine& line);

}  // namespace jxc

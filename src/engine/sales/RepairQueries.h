#pragma once
// What the repair windows read and the part lines a repair order keeps under its number: the
// customers' sales and repair orders, the order's parts, the parts picker's lists and the part
// line dialog's rows and prices.

#include "datalayer/Db.h"

#include <QDate>
#include <QString>
#include <QVariantList>

namespace jxc::repairquery {

// Which rows the repair window's lists show.
struct RepairFilter {
    QDate from, to;      // whole days
    QString numberText;  // in the document number
    QString customerSn;  // empty: every customer
};

// Customers without any document yet (new or repair-only customers), shaped like the sales rows.
Rows customersWithoutSales();
// Sales of the period with customer and staff, newest first; `repairCustomersOnly` keeps the
// customers who had a repair.
Rows customerSales(const RepairFilter& f, bool repairCustomersOnly);
// A customer's repair orders with staff, newest first.
Rows customerRepairs(const QString& customerSn);
// What a repair order filter on the orders tab keeps besides the period, number and customer.
enum class RepairKind { Any, WithLabour, WithParts };
// Repair orders of the period with staff and customer, newest first.
Rows repairOrders(const RepairFilter& f, RepairKind kind);
// The order's part lines with goods and sj (price x rate), by id.
Rows partLines(const QString& number);
// The order with customer and staff names.
Rows repairOrder(const QString& number);
// Removes a part line of the order being entered.
void deletePartLine(qint64 id, const QString& number);

// The stock of the goods in the warehouse as shown: "0" without a stock row.
QString stockText(const QString& goodsSn, const QString& warehouseSn);
// The parts picker's goods: goods on sale with a stock row in the warehouse
// (page 1: of one class), by sales frequency or by code.
Rows partsList(int page, const QString& classSn, const QString& warehouseSn, bool byFrequency);
// The goods of the newest 100 purchase (`bought`) or sale ledger rows that the warehouse holds,
// with pl (purchase or sale frequency), by frequency.
Rows recentGoods(bool bought, const QString& warehouseSn);
// The operator's chosen goods (scratch rows) become part lines of the order.
void addChosenParts(const QString& number, const QString& operatorName);

// dj, dzl, sl, g_xlh of a scratch row of the operator (`scratch`) or of a part line.
Rows partForEdit(bool scratch, qint64 id, const QString& operatorName);
// The goods' average cost in the warehouse; empty text without a stock row.
QString averageCostText(const QString& goodsSn, const QString& warehouseSn);
// A chosen part: a scratch row of the operator.
void addChosenPart(const QString& goodsSn, double price, double quantity, double amount, double rate,
                   const QString& serials, const QString& operatorName);
void updateChosenPart(qint64 id, double price, double quantity, double amount, double rate, const QString& serials,
                      const QString& operatorName);
// Changes a part line; wx_zhje keeps the amount the line entered the order with.
void updatePartLine(qint64 id, double price, double quantity, double amount, double rate, const QString& serials);

}  // namespace jxc::repairquery

#pragma once
// What the repair windows read and the part lines of the repair order being entered (its draft):
// the customers' sales and repair orders, a saved order's parts, the parts picker's lists and the
// part line dialog's rows and prices. A change of the order's part lines runs in one transaction
// and refuses, before it changes anything, an order saved meanwhile ("维修单…已经保存，不能修改！")
// and a draft that lost its number.

#include "datalayer/Db.h"

#include <QDate>
#include <QString>
#include <QVariantList>

namespace jxc {
class DocumentDraft;
}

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
// A customer's repair orders with staff, newest first; hid is an order's header row, which its
// deletion checks.
Rows customerRepairs(const QString& customerSn);
// What a repair order filter on the orders tab keeps besides the period, number and customer.
enum class RepairKind { Any, WithLabour, WithParts };
// Repair orders of the period with staff and customer, newest first.
Rows repairOrders(const RepairFilter& f, RepairKind kind);
// A saved order's part lines with goods and sj (price x rate), by id.
Rows partLines(const QString& number);
// The order with customer and staff names.
Rows repairOrder(const QString& number);
// Removes part line `id` of the order being entered; refuses a line that is not the draft's.
void deletePartLine(const DocumentDraft& order, qint64 id);

// The stock of the goods in the warehouse as shown: "0" without a stock row.
QString stockText(const QString& goodsSn, const QString& warehouseSn);
// The goods of the newest 100 purchase (`bought`) or sale ledger rows that the warehouse holds,
// with pl (purchase or sale frequency), by frequency.
Rows recentGoods(bool bought, const QString& warehouseSn);
// The draft operator's chosen goods (scratch rows) become part lines of the order being entered.
void addChosenParts(const DocumentDraft& order);

// dj, dzl, sl, g_xlh of a scratch row of the operator.
Rows chosenPart(qint64 id, const QString& operatorName);
// The goods' average cost in the warehouse; empty text without a stock row.
QString averageCostText(const QString& goodsSn, const QString& warehouseSn);
// A chosen part: a scratch row of the operator.
void addChosenPart(const QString& goodsSn, double price, double quantity, double amount, double rate,
                   const QString& serials, const QString& operatorName);
void updateChosenPart(qint64 id, double price, double quantity, double amount, double rate, const QString& serials,
                      const QString& operatorName);
// Changes part line `id` of the order being entered; wx_zhje keeps the amount the line entered the
// order with. Refuses a line that is not the draft's.
void updatePartLine(const DocumentDraft& order, qint64 id, double price, double quantity, double amount, double rate,
                    const QString& serials);

}  // namespace jxc::repairquery

#pragma once
// The statements of the stock query windows, with their values bound: stock list and find,
// goods movement ledger and stock by warehouse, stock alarm with its movement detail, stock cost
// by month, movement summary. Windows open them in their grids; tests and benches run them too.

#include "datalayer/Db.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include "datalayer/TextHelpers.h"

namespace jxc::stockquery {

using jxc::containsPattern;  // the stock lists search like every other list

struct Query {
    QString sql;
    QVariantList params;
    Rows rows() const;  // runs the statement
};

// The reserved goods no stock list shows.
inline const QString kReservedGoods = QStringLiteral("00000000");

struct StockFilter {
    QString warehouseSn;  // empty: every warehouse, summed
    QString classSn;      // goods whose class code begins with it
    QString keyword;      // in code, short code or name
    bool hideZero = false;
    bool showDisabled = false;
    QStringList goods;  // only these goods (a page of the list); empty: every goods
};
// One row per goods: the goods' columns and kcsl, xssl, cbjj, kczje, xszje; by goods code.
Query stockList(const StockFilter& filter);
// The same rows narrowed to g_sn, g_jm, g_name and the footer's kcsl, xssl, kczje, xszje: the
// index of the paged stock grid, which reads the full rows of a page through stockList.
Query stockIndex(const StockFilter& filter);

struct FindFilter {
    QString warehouseSn;  // empty: every warehouse
    QString supplierSn;   // goods whose supplier code begins with it
    QString comparison;   // "", "=", ">=", "<=" or "<>"
    double quantity = 0;
    QStringList goods;  // only these goods; empty: every goods
};
Query findStock(const FindFilter& filter);
Query findIndex(const FindFilter& filter);  // narrowed like stockIndex

// Every stock-document line of the goods from `from` to `to` (yyyy-MM-dd) in the warehouse
// (empty: all): rq, djh, dnote, ghskh, rksl, cksl, dj, zje, ck_sn, ck_name, u_name, a_name, g_sn, xh.
// `sources` limits it to the first n kinds (4: purchases, returns, sales, customer returns).
Query ledger(const QString& goodsSn, const QString& from, const QString& to, const QString& warehouseSn,
             int sources = 12);
// The goods' stock rows with warehouse names, by warehouse code.
Query warehouseStock(const QString& goodsSn);

// Goods below their minimum (all warehouses) or every goods of one warehouse, lowest stock first.
Query alarmList(const QString& keyword, const QString& warehouseSn);

// Month rows from the first to the last month (yyyy-MM), newest first; summed over the
// warehouses under "所有仓库" when `warehouseSn` is empty.
Query stockCost(const QString& firstMonth, const QString& lastMonth, const QString& warehouseSn,
                const QString& warehouseName);

// Purchases, purchase returns, sales and customer returns per active goods in the range.
Query movementSummary(const QString& keyword, const QString& from, const QString& to);
// The same list paged by the goods' id: its index every row's id, stock and movements (what the
// footer sums, no text), a page the goods' code, name, short code, unit and model.
PagedRows movementSummaryPaged(const QString& keyword, const QString& from, const QString& to);

// The stock list paged: index rows of stockIndex, page rows of stockList (see Grid::setPaged).
PagedRows stockListPaged(const StockFilter& filter);
PagedRows findStockPaged(const FindFilter& filter);

// The goods browser of the stock query: every goods (active only unless `withDisabled`) with its
// class name, by code.
Rows goodsBrowser(bool withDisabled);
// ghs_sn, ghs_name, ghs_jm of the suppliers in use, by id.
Rows activeSuppliers();
// The id of the goods' stock row in the warehouse; 0 when there is none.
int stockRowId(const QString& goodsSn, const QString& warehouseSn);
// The first goods (by id) whose total stock is below its minimum; empty when none is.
QString firstGoodsBelowMinimum();
// The goods' batches (g_sn, g_name, t_jhrq, t_sl, t_scrq) in the warehouse (empty: every warehouse).
Rows goodsBatches(const QString& goodsSn, const QString& warehouseSn);
// Sets the goods' minimum stock; refuses a goods that no longer exists.
void setMinimumStock(const QString& goodsSn, int minimum);

}  // namespace jxc::stockquery

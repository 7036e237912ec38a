#pragma once
// The statements of the sales document query (销售单据查询): documents, goods totals, goods rows
// and the daily figures of a period, one sale's lines and its print data; and what the customer
// return's query shares with it (the search conditions, a customer's contact).

#include "datalayer/Db.h"

#include <QDate>
#include <QString>
#include <QVariantList>

namespace jxc::salesquery {

// The conditions of a document search. A plain search matches `key` against the number and the
// customer's name and short code; an advanced one against the customer only, with the warehouse
// and operator when given.
struct DocFilter {
    QDate from, to;
    QString key;  // already passed through filterText and trimmed
    bool advanced = false;
    QString warehouseSn;   // advanced: "" or "-1" for every warehouse
    QString operatorName;  // advanced: "" for every operator
};

// " and ..." over a document header `header` (its date column `dateColumn`) joined with its
// customer `customer`, adding the values to `params`.
QString documentConditions(const DocFilter& f, QVariantList& params, const QString& header, const QString& customer,
                           const QString& dateColumn);
// " and ..." over the goods ledger rows `a` of jxc_goodslist (number and partner name).
QString ledgerConditions(const DocFilter& f, QVariantList& params);

// kh_name, kh_lxr, kh_tele, kh_address of the customer.
Rows customerContact(const QString& customerSn);
// The goods' retail (g_sj) and purchase (g_jj) prices; 0 for a goods that is gone.
double retailPrice(const QString& goodsSn);
double purchasePrice(const QString& goodsSn);

// Goods on sale with their class name, by id: the chart's goods list, read a page at a time as it
// is shown and searched in the goods' code, name and short code (a shop may have 200,000).
WindowedRows activeGoodsWithClass();
// Sale headers with customer, warehouse, staff, wfje and gtype, newest first.
Rows saleHeaders(const DocFilter& f);
// One row per goods sold: the goods' columns with sl and zje.
Rows soldGoodsTotals(const DocFilter& f);
// The sales rows of the goods ledger with lr, lrl and the sale's gl_djh2.
Rows saleLedgerRows(const DocFilter& f);
// The same rows paged by their id (see Grid::setPaged): the index holds id and the footer's
// gl_sl, gl_zje and lr; a page every field of saleLedgerRows.
PagedRows saleLedgerPaged(const DocFilter& f);
// xssl, xsje, xslr per day of the sales matching the plain key.
Rows dailySales(const DocFilter& f);
// The same for one goods, from `from` to `to` (yyyy-MM-dd, whole days as stored).
Rows dailySalesOfGoods(const QString& goodsSn, const QDate& from, const QDate& to);
// One sale's lines with their goods and sj, by line id.
Rows saleLines(const QString& number);
// The sales ledger rows of one goods in the plain filter's period and key, with the customer.
Rows goodsSaleRows(const QString& goodsSn, const DocFilter& f);
// The sale header with ck_name and u_name (empty when there is none).
Rows saleHeader(const QString& number);
// The sale's printed lines (sj, goods columns), without rows of rate 0.
Rows salePrintLines(const QString& number);

}  // namespace jxc::salesquery

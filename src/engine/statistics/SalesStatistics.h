#pragma once
// Goods sales statistics (商品销售统计): the sale and customer-return lines of the goods ledger, net
// of returns, as lines, per goods and per class; and per supplier (purchases under the document's
// supplier, sales under the goods' latest supplier) and per customer with their lines and goods.

#include "engine/statistics/StatisticsCommon.h"

namespace jxc::stats {

struct SalesFilter {
    Period period;
    QString classSn;           // the class and its sub-classes
    QString keyword;           // in the ledger row's goods code, short code or name
    QStringList warehouseSns;  // each one given must match (the window's box and the filter)
    QString customerSn;
    QString staffName;
    Kind kind = Kind::All;  // Documents: sales; Returns: customer returns
};

// id (the ledger row's), g_sn, g_name, g_jm, gl_djh, gl_kdrq (the date), dw_name, gl_dj, gl_sl, gl_zje, gl_lr, lrl,
// gg_name, color_name, ghs_sn, ghs_name (the customer), u_name, ck_sn, ck_name; newest first.
Query goodsSalesLinesQuery(const SalesFilter& f);
Rows goodsSalesLines(const SalesFilter& f);
// The same lines paged by id: the index holds id, gl_sl, gl_zje and gl_lr (the grid's sums).
Query goodsSalesLinesIndexQuery(const SalesFilter& f);
PagedRows goodsSalesLinesPaged(const SalesFilter& f);
// Per goods code: g_sn, gname, ghsname (the goods' latest supplier), sl, zje, lr, lrl; by code.
Query goodsSalesSummaryQuery(const SalesFilter& f);
Rows goodsSalesSummary(const SalesFilter& f);
// Per class of the goods: gc_sn, gcname, sl, zje, lr, lrl; by class code.
Query salesByClassQuery(const SalesFilter& f);
Rows salesByClass(const SalesFilter& f);

struct PartnerSalesFilter {
    Period period;
    QString classSn;
    QString partnerSn;   // one supplier or customer; empty: all
    QString regionName;  // z_name of the partner
    QString typeName;    // gt_name / kt_name of the partner
};

// Every supplier (disabled ones too), by code: ghs_sn, ghs_name, jhsl, jhje (purchases and returns
// booked to it), xssl, xsje, xslr (sales and returns of the goods whose latest supplier it is),
// xswcl (sell-through, xssl × 100 ÷ jhsl), lrl.
Query salesBySupplierQuery(const PartnerSalesFilter& f);
Rows salesBySupplier(const PartnerSalesFilter& f);
// Sale and return lines of the goods whose latest supplier is `supplierSn`, newest first (the
// columns of goodsSalesLines, paged as goodsSalesLinesPaged).
Rows supplierGoodsSales(const QString& supplierSn, const Period& period, const QString& classSn);
PagedRows supplierGoodsSalesPaged(const QString& supplierSn, const Period& period, const QString& classSn);

// Every customer that bought in the period: ghs_sn, khname, xssl, xsje, xslr, lrl; by customer code.
Query salesByCustomerQuery(const PartnerSalesFilter& f);
Rows salesByCustomer(const PartnerSalesFilter& f);
// The customer's sale and return lines, newest first (the columns of goodsSalesLines, paged
// as goodsSalesLinesPaged).
Rows customerSalesLines(const QString& customerSn, const Period& period, const QString& classSn);
PagedRows customerSalesLinesPaged(const QString& customerSn, const Period& period, const QString& classSn);
// The customer's purchases per goods: g_sn, gname, ghsname (the goods' latest supplier), xssl,
// xsje, xslr, lrl; by goods code. Goods whose supplier is gone are left out.
Rows customerGoodsSummary(const QString& customerSn, const Period& period, const QString& classSn);

}  // namespace jxc::stats

#pragma once
// Goods purchase statistics (商品采购统计) and staff purchase statistics (业务员采购统计): the
// purchase and purchase-return lines of the goods ledger, net of returns, summed per goods and per
// class; the receipts, returns and payment vouchers of the staff members with their lines.

#include "engine/statistics/StatisticsCommon.h"

namespace jxc::stats {

struct PurchaseFilter {
    Period period;
    QString classSn;         // the class and its sub-classes
    QString keyword;         // in the ledger row's goods code, short code or name
    QString supplierSn;      // a supplier picked from the list
    QString supplierText;    // typed without a pick: in a supplier's code, short code or name
    QStringList staffNames;  // handlers; each one given must match (the list box and the dialog)
    Kind kind = Kind::All;   // Documents: receipts; Returns: purchase returns; Vouchers: no line filter
    QString warehouseSn;
};

// Purchase and return lines of purchase documents (opening stock has no document and is left
// out): id (the ledger row's), g_sn, g_name, g_jm, ghs_sn, ghs_name, ck_sn, ck_name, dw_name, gg_name,
// color_name, gl_djh, gl_kdrq, gl_dj, gl_sl, gl_zje, u_name, a_name. Newest first, or oldest first.
Query goodsPurchaseLinesQuery(const PurchaseFilter& f, bool newestFirst = true);
Rows goodsPurchaseLines(const PurchaseFilter& f, bool newestFirst = true);
// The same lines paged by id: the index holds id, gl_sl and gl_zje (the grid's sums).
Query goodsPurchaseLinesIndexQuery(const PurchaseFilter& f, bool newestFirst = true);
PagedRows goodsPurchaseLinesPaged(const PurchaseFilter& f, bool newestFirst = true);

// The same lines summed per goods code: g_sn, gname, dwname, ggname, colorname (the goods' own),
// ghsname (the goods' latest supplier), sl, zje; by goods code.
Query goodsPurchaseSummaryQuery(const PurchaseFilter& f);
Rows goodsPurchaseSummary(const PurchaseFilter& f);

// Purchases of the period (opening stock included) per class of the goods: gc_sn, gcname, sl, zje;
// by class code. Only the period and the class apply.
Query purchaseByClassQuery(const PurchaseFilter& f);
Rows purchaseByClass(const PurchaseFilter& f);

// Receipts (采购进货), returns (采购退货) and supplier vouchers with a non-zero advance part (their
// payment method) of the period: djh, ghs_sn, ghs_name, ghs_jm, ck_sn, ck_name, rq, yfje, sfje,
// zflx, u_sn, u_name, dnote, a_name; newest first. A voucher's negative part is shown as payable,
// its positive part as paid; a voucher has no warehouse, so a warehouse filter leaves vouchers out.
// Only documents whose supplier, handler and warehouse exist are listed.
Query staffPurchaseDocumentsQuery(const PurchaseFilter& f);
Rows staffPurchaseDocuments(const PurchaseFilter& f);

// The staff view of the lines: purchase and return lines with a document number (opening stock
// has none), oldest first: id, gl_djh, gl_kdrq, g_sn, g_name, ck_name, ck_sn, dw_name, gg_name,
// color_name, u_name, gl_sl, gl_dj, gl_zje, ghs_name (also paged by id, as goodsPurchaseLinesPaged).
// And summed per goods as goodsPurchaseSummary.
Query staffPurchaseLinesQuery(const PurchaseFilter& f);
Rows staffPurchaseLines(const PurchaseFilter& f);
PagedRows staffPurchaseLinesPaged(const PurchaseFilter& f);
Query staffPurchaseSummaryQuery(const PurchaseFilter& f);
Rows staffPurchaseSummary(const PurchaseFilter& f);

}  // namespace jxc::stats

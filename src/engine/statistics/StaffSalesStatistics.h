#pragma once
// Staff sales statistics (业务员销售统计): the sales, customer returns and receipt vouchers of the
// staff members with profit and margin, the goods they sold, their ledger lines, and per staff
// member the sales, returns, money collected and outstanding and the commission on what was
// collected, with a breakdown by customer.

#include "engine/statistics/StatisticsCommon.h"

namespace jxc::stats {

struct StaffSalesFilter {
    Period period;
    QString staffName;  // empty: every staff member
    QString customerSn;
    QString warehouseSn;    // vouchers carry no warehouse: one given leaves them out
    Kind kind = Kind::All;  // Documents: sales; Returns: customer returns; Vouchers: receipts
};

// djh, khsn, khname, rq, yfje (a sale's due plus its discount), sfje, lr (the ledger's profit of the
// document), lrl (lr × 100 ÷ yfje), fktype (销售付款, 退货支出 or the voucher's payment method), uname,
// dnote, aname, ckname; newest first. A voucher's negative part is receivable, its positive part
// received.
Query staffSalesDocumentsQuery(const StaffSalesFilter& f);
Rows staffSalesDocuments(const StaffSalesFilter& f);

// The goods sold by the staff member in the period (the dialog's filter does not apply): g_sn, g_name,
// dw_name, gg_name, color_name, g_sccs, g_bz, g_kc, sl, zje, lr; by goods code.
Query staffSalesGoodsQuery(const Period& period, const QString& staffName);
Rows staffSalesGoods(const Period& period, const QString& staffName);

// Every sale and return line of the goods, of any period and staff member: gl_djh, gl_kdrq (the date), dw_name,
// gl_dj, gl_sl, gl_zje, gl_lr, gg_name, color_name, ghs_name; by document number.
Rows goodsSalesHistory(const QString& goodsSn);

// Sale and return lines of the filter (vouchers have none, so Kind::Vouchers narrows nothing):
// id (the ledger row's), g_sn, g_name, gl_djh, gl_kdrq (the date), dw_name, gl_dj, gl_sl, gl_zje, gl_lr, lrl,
// gg_name, color_name, ghs_name; newest first. Paged by id, the index holds id, gl_sl, gl_zje, gl_lr.
Query staffSalesLinesQuery(const StaffSalesFilter& f);
Rows staffSalesLines(const StaffSalesFilter& f);
PagedRows staffSalesLinesPaged(const StaffSalesFilter& f);

// Every staff member with a name (or the one given), also without business in the period, by code:
// u_sn, u_name, yfje (sales), thje (returns, positive), hjje, xssfje, thsfje, khfkje, sfje (money
// collected: sales paid + refunds + receipt vouchers), wfje, u_tc, tcje (sfje × u_tc %).
Query staffPerformanceQuery(const Period& period, const QString& staffSn);
Rows staffPerformance(const Period& period, const QString& staffSn);

// The customers the staff member sold to in the period: kh_sn, kh_name, yfje, thje, hjje, sfje
// (the sales' paid amount less the returns), wfje; by customer code.
Rows staffCustomers(const Period& period, const QString& staffSn);

}  // namespace jxc::stats

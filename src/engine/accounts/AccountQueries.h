#pragma once
// What the account windows list: every document of the partners (receipts or sales, returns,
// voucher rows) in a period, the goods and payments of one document, and the open documents a
// voucher pays.

#include "datalayer/Db.h"
#include "engine/accounts/AccountSide.h"

#include <QString>

namespace jxc::acct {

// Columns djh, partner_sn, partner_name, partner_jm, ck_sn, ck_name, rq, yfje, sfje, wfje, yhje,
// zflx, dnote, u_sn, u_name, a_name, dsort, hid (the document's header row, a voucher's first row:
// what its deletion checks, checkDeletable); the partner's code, name or short code contains `key`
// ("" for all); newest first, then by kind and number. Every voucher row is listed, also one that
// applied all its money to documents; a document whose staff member or warehouse is gone is
// still listed; a missing amount counts 0.
// With `partnerSn` given, the rows of that partner only (the key is then not looked at).
// ByKind lists them by zflx (the kind or payment method), then by number, newest first.
enum class DocumentOrder { ByDate, ByKind };
Rows accountDocuments(const AccountSide& s, const QString& key, const QString& from, const QString& toEnd,
                      const QString& partnerSn = QString(), DocumentOrder order = DocumentOrder::ByDate);

// A file card's documents of one partner: djh, rq, ck_name, yfje, sfje, u_name, zflx (进货单 /
// 销售单, 退货单, or the voucher's payment method), receipts or sales first, then returns, then
// vouchers, each by date and number. A document whose staff member or warehouse is gone is still
// listed and a missing amount counts 0, so the card's totals are the partner's whole books.
Rows fileCardDocuments(const AccountSide& s, const QString& partnerSn);

// The partner's contact log: id, lx_rq, lx_note, u_name, by id.
Rows contactLogRows(const AccountSide& s, const QString& partnerSn);
// Saves the partner's note (a supplier keeps 64 characters of it).
void savePartnerNote(const AccountSide& s, const QString& partnerSn, const QString& note);

// The goods of a document from its ledger rows: g_sn, g_name, dw_name, gl_dj, sl, zje, gg_name,
// t_scrq (the batch's production date as the row stores it; "" when none), quantities and
// amounts positive for returns too.
Rows documentGoods(const QString& number);

// What paid a document (receipt or sale; a return shows none): the money paid as it was entered
// (采购开单付款 / 销售开单收款), each voucher made for it with the money it paid (or without money,
// what it took from the advance) and what a spread voucher applied to it:
// djh, rq, fktype, sfje, partner_name, u_name, a_name, dnote.
Rows documentPayments(const AccountSide& s, const QString& number);

// The rows a voucher's list of open documents shows, oldest number first: the partner's documents,
// returns and voucher rows with something outstanding, so that their wfje add up to the partner's
// balance (a return's and an advance's negative): djh, yfje, sfje, yhje, wfje, dnote.
Rows openDocumentRows(const AccountSide& s, const QString& partnerSn);

// What suppliers whose code, short code or name contains `key` delivered in a period (receipts
// less purchase returns), per goods: g_sn, g_name, dw_name, sl, zje, g_kc, gg_name, color_name,
// g_bz, g_sccs, g_jm, rq (latest ledger date); goods 00000000 and goods no longer in trade left
// out; by code.
Rows supplierSupplies(const QString& key, const QString& from, const QString& toEnd);
// The receipt and purchase return ledger lines of a period whose supplier code or name contains
// `key`, each with its receipt's note j_note, in entry order.
Rows supplierSupplyLines(const QString& key, const QString& from, const QString& toEnd);
// The same paged by the ledger row id (keyField "id"): the index gives every row in the same order
// with id, gl_sl, gl_zje, g_sn, g_name, g_jm, gl_djh, what its grid sums and filters on; a page
// gives the list's own rows of some ids.
PagedRows supplierSupplyLinesPaged(const QString& key, const QString& from, const QString& toEnd);
// How the goods whose main supplier's name, short code or code contains `key` sold in a period
// (sales less customer returns), per goods, limited to goods whose name, short code or code
// contains `goodsKey` when given: g_sn, gname, dwname, ggname, colorname, gsccs, gbz, gkc,
// ghsname, ghsjm, xssl, xsje, xslr, lrl (margin in %, 2 places, 0 when nothing was taken).
Rows supplierGoodsSales(const QString& key, const QString& goodsKey, const QString& from, const QString& toEnd);

// One line per supplier whose name or short code contains `key` (disabled ones too) for a period:
// ghs_sn, ghs_name, xsje (sales of its goods), xsthje (their customer returns), xshjje, jhje
// (receipts less returns due), ysje (jhje and the opening payable of the period), sfje (paid with
// them and by payment documents), qkje. A part with no rows counts 0, so every column has its
// figure. `owingOnly`: the suppliers the shop still owes.
Rows supplierAccountSummary(const QString& key, const QString& from, const QString& toEnd, bool owingOnly = false);
// Test aid: up to how many goods sold in the period that summary seeks the goods by code (20,000),
// beyond which it reads every goods; returns the number before.
int setGoodsSoughtForTests(int count);
// What the shop paid suppliers whose name, short code or code contains `key` in a period: journal
// rows of receipts, returns and vouchers, and payment documents that took from the advance without
// cash: gl_djh, xj_rq, xj_dlx, je (paid out positive), u_name, a_name, xj_note, ghs_sn, ghs_name,
// ghs_jm, ck_name; newest first.
Rows supplierPayments(const QString& key, const QString& from, const QString& toEnd);
// Every supplier's receipts ("采购进货") and returns ("采购退货") of a period as a time line, with
// the columns of accountDocuments; newest first.
Rows supplierEvents(const QString& from, const QString& toEnd);

// What customers bought less what they returned in a period, per goods (by goods id), from the
// sales and return ledger lines whose number, customer name or short code contains `key`: g_sn,
// g_name, dw_name, g_kc, gg_name, color_name, g_sccs, g_bz, g_jm, sl, zje.
Rows customerConsumption(const QString& key, const QString& from, const QString& toEnd);
// The sales and return ledger lines behind one goods of that summary, with the customer's row.
Rows customerGoodsDocuments(const QString& key, const QString& goodsSn, const QString& from, const QString& toEnd);
// The customer lists read the named customers' rows of the period through the ledger's (partner,
// date) index, matching the customer's name as it is now.
// The sale ledger lines of a period whose number or customer name or short code contains `key`, in entry
// order, with lr (the profit the sale stored), lrl (lr in % of the amount, 2 places, 0 for an
// amount of 0), gl_djh2 and ls_note of the sale.
Rows customerSaleLines(const QString& key, const QString& from, const QString& toEnd);
// What customers returned in a period, per goods (by goods id), from the return lines whose return
// number or customer name, short code or code contains `key`: the goods columns of
// customerConsumption, sl and zje negative (what went back).
Rows customerReturnedGoods(const QString& key, const QString& from, const QString& toEnd);
// The return ledger lines of one goods whose customer's code, name or short code contains `key`.
Rows customerGoodsReturns(const QString& key, const QString& goodsSn, const QString& from, const QString& toEnd);
// The return ledger lines of a period whose number or customer name, short code or code contains
// `key`, in entry order, with th_note of the return and kh_jm.
Rows customerReturnLines(const QString& key, const QString& from, const QString& toEnd);
// The two flow lists above paged by the ledger row id (keyField "id"): the index gives every row
// in the same order with id, gl_sl, gl_zje (sales: also lr) and g_sn, g_name, g_jm, what their
// grids sum and filter on; a page gives the lists' own rows of some ids.
PagedRows customerSaleLinesPaged(const QString& key, const QString& from, const QString& toEnd);
PagedRows customerReturnLinesPaged(const QString& key, const QString& from, const QString& toEnd);
// Customers' sales per month (kdrq yyyy-MM) whose customer name or short code contains `key`:
// xssl, xsje, xslr, newest month first.
Rows customerMonthlySales(const QString& key, const QString& from, const QString& toEnd);

// The statements of the customer pages (the lists above and the group totals below) with their
// parameters, as the pages run them; a bench times them bare beside the pages.
struct Statement {
    QString sql;
    QVariantList params;
};
Statement customerConsumptionStatement(const QString& key, const QString& from, const QString& toEnd);
Statement customerSaleLinesStatement(const QString& key, const QString& from, const QString& toEnd);
Statement customerReturnedGoodsStatement(const QString& key, const QString& from, const QString& toEnd);
Statement customerReturnLinesStatement(const QString& key, const QString& from, const QString& toEnd);
Statement customerSaleLinesIndexStatement(const QString& key, const QString& from, const QString& toEnd);
Statement customerReturnLinesIndexStatement(const QString& key, const QString& from, const QString& toEnd);
Statement customerMonthlySalesStatement(const QString& key, const QString& from, const QString& toEnd);
Statement customerGroupTotalsStatement(bool byRegion, const QString& group, const QString& from, const QString& toEnd);
Statement customerGroupBreakdownStatement(bool byRegion, const QString& group, const QString& from,
                                          const QString& toEnd);

// One line per customer whose name or short code contains `key` (disabled ones too) for a period:
// kh_sn, kh_name, kh_jm, xsje (sales due), thje (returns, negative), hjje, ysje (hjje and the
// opening receivable of the period), ssje (received with them and by payment documents), qkje. A
// part with no rows counts 0. `owingOnly`: qkje > 0 only.
Rows customerAccountSummary(const QString& key, const QString& from, const QString& toEnd, bool owingOnly = false);
// Every movement of money with customers whose name or short code contains `key` in a period:
// payment documents ("收款单收款", what they hold beyond documents), sales and returns that took money:
// djh, rq, fktype, sfje, yfje, dnote, kh_sn, kh_name, kh_jm, u_name, a_name, ck_name; by number.
Rows customerReceipts(const QString& key, const QString& from, const QString& toEnd);
// Customers' sales, returns and receipt rows of a period as a chronicle: djh, rq, fktype, yfje,
// sfje, yhje, wfje, dnote, kh_sn, kh_name, kh_jm, u_name, a_name, ck_name; by number.
Rows customerEvents(const QString& key, const QString& from, const QString& toEnd);

// Customers' sales less returns of a period grouped by customer type (`byRegion` false: kt_name,
// "无类型" for an empty one) or region (z_name, "无地区"), for the groups whose name contains
// `group` ("" for all; a customer with no type at all is in no group): khtype, xssl, xsje, xslr.
Rows customerGroupTotals(bool byRegion, const QString& group, const QString& from, const QString& toEnd);
// The customers of one group of those totals ("无类型" / "无地区": the empty one): kh_name, xssl,
// xsje, xslr.
Rows customerGroupBreakdown(bool byRegion, const QString& group, const QString& from, const QString& toEnd);
// The names of the customer types (byRegion false: kt_sn, kt_name of jxc_khtype) or regions
// (z_sn, z_name of jxc_zone), by id.
Rows customerGroupNames(bool byRegion);
// Customers with sales or returns dated more than `days` days before today, with the totals of
// those older rows only: kh_sn, kh_name, kh_lxr, kh_tele, kt_name, z_name, xssl, xsje, xslr.
Rows customerChurn(int days);
// One customer's ledger rows older than `days` days, newest first.
Rows customerChurnRows(const QString& customerSn, int days);

}  // namespace jxc::acct

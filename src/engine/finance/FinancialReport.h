#pragma once
// The financial report's figures, each a query of its own: what every partner owes or is owed
// with the documents behind it, the income statement for a period beside all time, the balance
// sheet at a day, and the chart values. Nothing here writes: a statement is computed rows.
//
// Where the money comes from, each counted once:
//   sales revenue  sales headers (back office, transfer sales, till, desk: jxc_lsxsd), repair
//                  orders (jxc_wxd: their parts are in the cost of sales) and customer returns
//                  (back office and till: jxc_xsthd, stored negative); never the till's own
//                  copies (jxc_posxsd, jxc_posthd)
//   cost of sales  the goods ledger's xs and xt rows (returns negative)
//   other income and expenses  the entries of jxc_yyfy by type, stock postings' entries included
//   cash and bank  every account of the list: the opening amount typed on it plus its journal rows
//                  up to the day (every kind once: documents, repairs, till sales and returns,
//                  vouchers, expenses and income, movements and transfers)
//   receivable     sales, customer returns and customer voucher rows (advances, opening amounts)
//   payable        receipts, purchase returns and supplier voucher rows

#include "datalayer/Db.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace jxc::finance {

// ---- receivables and payables --------------------------------------------------------------

// Every customer and supplier once: dwsn, dwname, jm, ysje (what the partner owes the shop), yfje
// (what the shop owes), dwlx (客户 / 供货商), ordered by dwlx and dwsn. A non-empty key keeps the
// partners whose code, name or short code begins with it.
Rows partnerBalances(const QString& key);

enum class PartnerSide { Customer, Supplier };
enum class DocumentFilter { All, Owing, Settled };  // 所有单据, 仅欠款单据, 不欠款的单据
// The partner's documents and voucher rows in the period, newest first: rq, djh, zflx, yfje, sfje,
// wfje, a_name, u_name (empty when the staff member is gone), dnote.
Rows partnerDocuments(PartnerSide side, const QString& partnerSn, const QDate& from, const QDate& to,
                      DocumentFilter filter = DocumentFilter::All);

// ---- statements ----------------------------------------------------------------------------

struct StatementRow {
    QString code;       // g_sn: rows list in the text order of their codes
    QString caption;    // ts_note: totals in brackets, line items indented by two blanks, sub-rows four
    double period = 0;  // ts_dj: the figure of the period (income statement)
    double amount = 0;  // ts_zje: all time (income statement), at the day (balance sheet), chart value
};
using Statement = QVector<StatementRow>;

// 100 [收入类] = 101 销售收入 + 102 其他收入 (one sub-row per income type); 200 [支出类] = 201 销售成本 +
// 202 其他费用 (one sub-row per expense type); 300 [总利润] = 100 - 200. Sub-row codes carry their
// number zero-padded to one width (10201 ...), so they sort under their row however many there are.
Statement incomeStatement(const QDate& from, const QDate& to);
// The rows behind one statement row in the period, newest first (rq, lx, je, u_name, dnote); none
// for the total rows.
std::optional<Rows> incomeStatementDetail(const StatementRow& row, const QDate& from, const QDate& to);

// 100 [资产合计] = 101 库存商品总值 (today's stock value) + 102 固定资产总值 + 103 现金 + 104 全部银行合计
// (one sub-row per other account, listed with or without journal rows) + 105 应收款合计; 200 [负债合计] =
// 201 应付款合计. Rows dated up to the end of `day` count; the stock value is today's whatever the day.
Statement balanceSheet(const QDate& day);

// The statement as the grid and the print show it: g_sn, ts_note, ts_dj, ts_zje.
Rows statementRows(const Statement& statement);

// ---- charts ------------------------------------------------------------------------------

// All time: 101 销售收入 and one slice per income type (bare names).
Statement incomePie();
// All time: 201 销售成本 and one slice per expense type.
Statement expenditurePie();
// Per month from `from`'s month to `to`'s month, months with figures only: js_rq (yyyy-MM), xslr.
Rows monthlyProfit(const QDate& from, const QDate& to);    // sales minus cost of sales (month rows)
Rows monthlyExpenses(const QDate& from, const QDate& to);  // expenses, shown positive

}  // namespace jxc::finance

#pragma once
// The till's open sale: an XS document draft whose lines are the operator's jxc_lsxssp rows, at
// most one per goods. Scanning, the quantity and price panels, member pricing, holding and
// recalling, and the payment that posts it as an ordinary retail sale (cash journal "前台销售",
// ledger rows xs with gl_fdmc "99"). Every change runs in one transaction and refuses with
// jxc::Refusal.

#include "datalayer/Db.h"
#include "datalayer/DocKinds.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"

#include <QDate>
#include <QString>
#include <optional>

namespace jxc {
class DocumentDraft;
}

namespace jxc::till {

struct Member;

// The till's sale: the XS series of the sales window and the desk, its drafts kept apart from theirs.
const DocKind& saleKind();
// The open sale the operator left in a program that ended (its number and lines), else a new one
// of `day`.
DocumentDraft startSale(const QString& operatorName, const QDate& day);

// Goods the till finds for a scanned or typed text in the warehouse: a goods whose code or bar code
// is the text exactly first (a scanner), else those whose code, name or short code contains it.
// Only goods with a stock row in the warehouse, not disabled, never the discount goods; with stock
// control off (cs_kc) or the keep-cost method (cs_cbjs "1") only goods in stock. Columns g_sn,
// g_name, dw_name, gg_name, g_sccs, g_sj.
Rows findGoods(const QString& text, const QString& warehouseSn);

// The most of one goods a till line takes, and the line amount above which the till asks first.
inline constexpr double kMostQuantity = 99999;
inline constexpr double kLargeLineAmount = 1000000;

// A quantity the till takes: above 0 ("数量必须大于0！", also NaN) and at most kMostQuantity
// ("数量不能大于99999！", also infinity).
void checkQuantity(double quantity);

// Whether the sale must stay within the stock of its warehouse: selling without stock is not
// allowed (negativeStockAllowed). Then a line, a quantity change and the payment that would take a
// goods below its stock in the warehouse are refused ("库存为0或销售数量大于库存，不能销售！").
bool stockTestApplies(const LoginState& who);

// The amount the goods' line would have after adding `quantity` (at its price and rate, or the
// price a new line would take), so that the till can ask before a very large line.
double amountAfterAdding(const DocumentDraft& sale, const QString& goodsSn, double quantity);

// Adds `quantity` of the goods: a goods already on the sale keeps its price and rate and gets the
// quantity added; a new line takes the sale price (or, with cs_xsdj "1", its last retail price).
// Refuses a quantity checkQuantity refuses and, given the till's warehouse, a line beyond its
// stock where stockTestApplies. Returns the line's id.
qint64 addGoods(DocumentDraft& sale, const QString& goodsSn, double quantity, const QString& warehouseSn = QString());

// The quantity and price panels: a price not above 0 is refused ("单价必须大于0，请重新输入！"), a
// price other than the line's beyond the bound of a typed price (requireUnitPriceInBound), a
// quantity as checkQuantity and, given the warehouse, beyond the stock as addGoods; a rate above 1
// or below 0 counts as 1.
void editLine(DocumentDraft& sale, qint64 lineId, double price, double rate, double quantity,
              const QString& warehouseSn = QString());
// The amount the line would have after editLine with these figures, which it refuses as editLine
// does (the stock aside), so that the till can ask before a very large line.
double amountAfterEditing(const DocumentDraft& sale, qint64 lineId, double price, double rate, double quantity);
// Deletes every line of the sale (全清).
void clearLines(DocumentDraft& sale);

// The sale's total: the sum of its line amounts.
double saleTotal(const DocumentDraft& sale);

// Re-prices every line for the member (or, without one, for a customer without card): member
// price or special price, the level's per-goods discount, the level discount, the goods' own rate.
void priceForMember(DocumentDraft& sale, const std::optional<Member>& member);

// What the till's top panel says of the sale.
struct SaleContext {
    QString customerSn;
    QString warehouseSn;
    QString staffSn;
    QString account;  // name of the account the money goes to (付款方式)
    QString note;
    QString memberSn;  // hy_sn of the selected member, "" without one: a held sale keeps it
};

// Holds the sale (挂单): its lines and a held header (pos_note "gd") keep the number; the draft
// closes. Refuses an empty sale.
void holdSale(DocumentDraft& sale, const SaleContext& context, double total, const LoginState& who);
// Takes the held sale `number` back into a draft of the operator under the same number; the held
// rows go. Refuses ("该挂单已不存在！") a number that is no longer held, and one whose held header is
// no longer `shownRow`, the row the held list showed (another till's sale held under it since).
DocumentDraft recallSale(const QString& number, const QString& operatorName, ShownRow shownRow = {});
// Deletes a held sale. `shownRow` is its header row as the held list showed it: refused ("该挂单已不存在！")
// when that row is gone or another sale holds the number by now. None: the held sale under the number.
void deleteHeldSale(const QString& number, ShownRow shownRow = {});

// The amount due of a total at the till's decimals: cut, never rounded.
double amountDue(double total, int decimals);

struct TillPayment : SaleContext {
    double tendered = 0;     // 付款金额
    double roundingOff = 0;  // 抹零金额
    int decimals = 0;        // cs_posfkws
};

struct TillSaleResult {
    QString number;       // the XS number used (another one when the shown one was taken meanwhile)
    double total = 0;     // of the lines
    double due = 0;       // total cut to the decimals
    double received = 0;  // due - rounding-off
    double change = 0;    // tendered - received
    int lineCount = 0;
};

// The rounding-off the operator may give: refuses NaN and infinity ("金额超出范围！"), a negative
// amount ("抹零金额不能为负数，请重新输入！"), more than the operator's limit ("您的最大抹零金额为…元，
// 不能超过这一数值！") and more than the amount due.
void checkRoundingOff(double amount, double due, const QString& operatorName);

// Posts the paid sale in one transaction: till header, balancing line when the due was cut, sales
// header, account and cash journal on the chosen account, customer counter, day and month rows,
// ledger and movement rows, stock, staff counter, log. The number is checked again inside: when a
// document took it meanwhile the sale moves to the next free number. Refuses a tendered amount or
// rounding-off that is no amount ("金额超出范围！": NaN, infinity), a tendered amount below what is
// due ("付款金额不足，不能保存！"), the rounding-off checkRoundingOff refuses and, where
// stockTestApplies, a goods whose stock in the warehouse (read inside) does not cover its lines.
TillSaleResult postTillSale(DocumentDraft& sale, const TillPayment& payment, const LoginState& who);

}  // namespace jxc::till

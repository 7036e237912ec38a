#pragma once
// What every statistic shares: the period, the statement with its bound values, the kinds a
// filter dialog offers, and the condition builder that puts each filter into the arm it narrows
// (every arm of a union and before any grouping, so the ledger is never grouped whole).
//
// Conventions of every statistic:
// - A period runs from its first day to its last day's 23:59:59 (dates are stored as text).
// - Flags and number prefixes compare without regard to case (the columns are NOCASE).
// - A class filter takes the class and its sub-classes: the goods' class code begins with it.
// - Shares and margins are value × 100 ÷ divisor rounded to 2 places, 0 when the divisor is 0.
// - Goods and partner figures are grouped by code; the name shown is the master's.
// - Sums are rounded to 4 places (amounts of the daily totals to 2) as round(x*10000)/10000.0:
//   round(x,4) goes through text and back, and over thousands of groups cost more than the sums.
// - A ledger grouping is written "group by +a.g_sn": the unary plus keeps SQLite from walking the
//   goods index for the grouping's order, so the period's rows come from the date index and the
//   time follows the period, not the size of the ledger. A period spanning much of the ledger is
//   grouped by goods the other way round (byGoodsOrder below).

#include "datalayer/Db.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace jxc::stats {

// A statement with its values, for benches and plans; the query functions run it.
struct Query {
    QString sql;
    QVariantList params;
};
Rows run(const Query& query);

struct Period {
    QDate from;
    QDate to;
    QString first() const;  // yyyy-MM-dd
    QString last() const;   // yyyy-MM-dd 23:59:59
};

// Whether a grouping by goods of the period's ledger rows reads the goods' index of the ledger whole,
// in goods order (it holds the columns a statistic filters and sums), rather than the period's rows
// by date sorted by goods. The first reads every row of the ledger once, the second sorts the
// period's: a month of a year's ledger takes as long either way, a longer share of it less in goods
// order (a year: less than half). So a period spanning more than an eighth of the days from the
// ledger's first row to its last is read in goods order; it reads the two dates (a seek each).
bool byGoodsOrder(const Period& p);
// The period's condition and the grouping column of a ledger grouping by goods (alias a), read in
// goods order or by date as `byGoods` says.
QString ledgerDate(bool byGoods);  // "+a.gl_kdrq" / "a.gl_kdrq"
QString goodsGroup(bool byGoods);  // "a.g_sn" / "+a.g_sn"

// The reserved discount goods; the sales ranking and the business analysis leave it out of their goods.
inline const QString kDiscountGoods = QStringLiteral("00000000");

// The kinds of the filter dialogs: 所有单据, the documents (进货单 / 销售单), the returns (退货单), the
// vouchers (付款单).
enum class Kind { All, Documents, Returns, Vouchers };
// The dialog's text: "进货单" / "销售单" Documents, "退货单" Returns, "付款单" Vouchers, else All.
Kind kindOf(const QString& text);

// `code` followed by %, for "like ? escape '\'": the code and every code that extends it.
QString prefixPattern(const QString& code);
// %text%, the text taken literally.
QString containsPattern(const QString& text);

// A ledger row's document date as the lists show it: the till stores the time of its sales in
// gl_kdrq too, and a list's 销售日期 is the date (rows still order by the whole stored value).
inline const QString kLedgerDateColumn = QStringLiteral("substr(a.gl_kdrq,1,10) as gl_kdrq");

// value × 100 ÷ divisor rounded to 2 places; 0 when the divisor is 0.
double share(double value, double divisor);
// The same as SQL over two expressions (aliases of the same select are not visible in SQLite).
QString shareSql(const QString& value, const QString& divisor);

// Goods lines of a document by its number's kind: receipt (CJ), purchase return (CT), sale (XS),
// customer return (XT): g_sn, g_name, dw_name, gg_name, sl, dj, zje in line order. No rows for a
// voucher or any other number.
Rows documentLines(const QString& djh);

// Conditions joined by "and", with their values in order.
class Where {
public:
    // Adds `condition` (with ? for each value) when `when` holds.
    Where& add(const QString& condition, const QVariantList& values = {}, bool when = true);
    // Adds "column = value" when the value is not empty.
    Where& equal(const QString& column, const QString& value);
    Where& period(const QString& column, const Period& p);
    // The goods of the column are of the class or a sub-class (nothing when the class is empty).
    Where& goodsClass(const QString& goodsColumn, const QString& classSn);
    // Code, short code or name contain the text (nothing when it is empty).
    Where& contains(const QStringList& columns, const QString& text);

    bool isEmpty() const { return parts_.isEmpty(); }
    QString text() const;     // "c1 and c2"; "1=1" when empty
    QString andText() const;  // " and c1 and c2"; empty when empty
    const QVariantList& params() const { return params_; }

private:
    QStringList parts_;
    QVariantList params_;
};

// A list of ledger rows (alias a) shown paged by the row id. `statement` is the list's statement of
// `columns` over the rows `rows` selects, in the list's order; the whole rows, the index
// (`indexColumns`: a.id and what the grid needs of every row, its footer's sums) and a page (the
// whole columns of some ids) are all that one statement, so they keep to the same rows and order.
using LinesStatement = std::function<Query(const QString& columns, const Where& rows)>;
PagedRows pagedLines(const LinesStatement& statement, const QString& columns, const QString& indexColumns,
                     const Where& rows);

}  // namespace jxc::stats

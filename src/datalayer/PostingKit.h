#pragma once
// The posting kit: the bookings every document posting is made of. A posting (receipt, return,
// sale, till sale, stock document, voucher, desk sheet) opens one Transaction and calls these in
// the order its recipe gives:
//
//   moveStock       stock of one goods in one warehouse (jxc_kcsp): quantity, sold quantity and
//                   cost, with the cost rule and the new-row rule as parameters; moveStockKeepCost
//                   and moveStockIn are its two plain cases
//   takeBackStock   a deletion's: what a document's lines moved of a stock row, moved back
//   moveGoods       the goods' totals and prices (jxc_goods): total stock, average purchase price,
//                   last purchase price, purchase and sales counters, last supplier
//   giveBackStockCost / giveBackAveragePrice
//                   a receipt's deletion: the cost before it, with what had set that cost
//   setStockCostByHand / correctOpeningRow
//                   a cost typed by hand (商品均价修改) and an opening entry corrected
//   addToDay        the day's statistics row (jxc_tempyyfx), created when missing
//   addToMonth      the month-and-warehouse statistics row (jxc_kcjs), created when missing
//   addPurchases / addSales
//                   a document's purchases or sales in its day and month rows
//   partyName       the name of the supplier, customer, warehouse or staff member a posting copies,
//                   read inside the transaction; a party that is gone is refused
//   requireFreeNumber  refuses a number that a header already carries (another window saved first)
//   readGoodsFacts  what the rows of a posting copy of each goods (name, codes, unit, prices),
//                   read inside the transaction; ledgerRowOf starts a ledger row from them
//   addLedgerRow    one goods-ledger row (jxc_goodslist)
//   addMovementRow  one daily movement row (jxc_tempspbd)
//   bookCash        one cash and bank journal row (jxc_xjyh) and the same signed amount on the
//                   account's balance (jxc_yhzh), so a balance always equals opening + journal;
//                   unbookCash takes a deleted document's rows back the same way
//   addSupplierBalance / addCustomerBalance
//                   a partner's running balance and document counter
//   addUserCgCount / addUserXsCount (PostingHelpers.h)
//                   the staff member's document counters
//
// What set a cost: every write of a stock row's cost (kc_cbj) or the goods' average price (g_pjjj) is
// one of these, and it writes with it what set it (kc_cbly, g_pjly): the receipt that did, by the id of
// its first ledger row of the goods, or 0 for anything else (any other posting, a hand, a deletion).
// So a receipt's deletion knows whether the cost is still its own, whatever value it has. Every line
// a posting moves a stock row by counts on the row (kc_ydcs) until a deletion takes it back; the
// deletion that takes back the last removes the row, which then holds nothing, so that deletions in
// any order leave the same rows.
//
// Every statement goes through execSQL with bound numbers, rounded to 4 decimals in the database
// (`col = round(col + ?, 4)`), so a forced failure (Db::failAfterStatements) reaches each of them.
// Nothing here opens a transaction of its own or catches an error: the caller's Transaction
// applies the whole posting or nothing.

#include "datalayer/PostingHelpers.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <utility>

namespace jxc::posting {

// How a movement changes the cost of the stock row (or the goods' average price) it lands on.
enum class CostRule {
    Keep,           // cost stays (sales, returns, transfers out)
    MovingAverage,  // (quantity x cost + amount) / (quantity + moved), rounded to 2 decimals after
                    // adding 0.0005, while the row holds stock; a new quantity of 0 and a row at 0 or
                    // below (sold before its receipt) take the unit price; stock taken out (a
                    // negative line) keeps the cost whatever the row held
    KeepWhileHeld,  // cost stays while the row holds stock; a row at 0 or below has no cost to
                    // keep and takes newRowCost, the cost the goods arrive with
};

// The moving average as one SQL expression over a row's quantity and cost columns (the quantity
// before the movement), and its bound values in order. The one place the rule is written: moveStock
// and moveGoods build their statements from it, and so does the posting benchmark's floor.
QString movingAverageSql(const QString& quantityColumn, const QString& costColumn);
QVariantList movingAverageParams(double moved, double amount, double price);

struct StockMove {
    QString goodsSn;
    QString warehouseSn;
    double quantity = 0;      // added to kc_sl: positive in, negative out
    double soldQuantity = 0;  // added to kc_xssl
    CostRule cost = CostRule::Keep;
    double amount = 0;        // MovingAverage: value of the quantity moved in
    double unitPrice = 0;     // MovingAverage: the cost of a row at 0 or below, or brought to 0
    // New-row rule: a warehouse without a row for the goods gets kc_sl = quantity,
    // kc_xssl = soldQuantity and this cost (KeepWhileHeld: also a row holding nothing).
    double newRowCost = 0;
    // What sets the cost where this move sets it (kc_cbly): a receipt's first ledger row of the
    // goods; 0 for every other posting.
    qint64 costSource = 0;
};
// Returns true when it created the row. The row counts the move as a posting's (kc_ydcs).
bool moveStock(const StockMove& move);

// A deletion moves a stock row back by what its document's lines moved it: `quantity` and
// `soldQuantity` as the posting added them to kc_sl and kc_xssl, and `lines` the posting's moves of
// the row taken back. A row that no posting moves any more and that holds nothing goes. A row that
// is missing (removed by a version that did not count the moves) is made again at `newRowCost`, the
// cost the posting gives a new row.
struct StockTakeBack {
    QString goodsSn;
    QString warehouseSn;
    double quantity = 0;
    double soldQuantity = 0;
    int lines = 1;
    double newRowCost = 0;
};
void takeBackStock(const StockTakeBack& takeBack);

struct GoodsMove {
    QString goodsSn;
    double quantity = 0;  // added to g_kc
    CostRule averagePrice = CostRule::Keep;  // g_pjjj, by the same rule as the stock cost
    double amount = 0;
    double unitPrice = 0;
    int purchaseCount = 0;  // added to g_cgpl
    int salesCount = 0;     // added to g_xspl
    std::optional<double> lastPurchasePrice;  // g_scjj
    // ghs_sn, when not empty: given only where it changes, since the supplier is held by the goods
    // pickers' indexes, which a write of the same value would rewrite as well.
    QString supplierSn;
    qint64 averageSource = 0;  // g_pjly, with a moving average: the receipt's first ledger row of the goods
};
// Returns the number of goods rows changed (0 when the goods does not exist).
int moveGoods(const GoodsMove& move);

// A receipt's deletion gives the stock row of the goods in the warehouse, or the goods, back the
// cost it found and what had set that cost (`source`: an id, 0, or null where nothing said).
void giveBackStockCost(const QString& goodsSn, const QString& warehouseSn, double cost, const QVariant& source);
void giveBackAveragePrice(const QString& goodsSn, double price, const QVariant& source);
// The cost of the stock row `kcspId` typed by hand; it counts as a move of the row, so that no
// deletion removes a row whose cost a hand set. Returns the rows changed.
int setStockCostByHand(qint64 kcspId, double cost);
// An opening entry corrected: its row's quantity and cost. It counts as a move of the row, as a cost
// set by hand does: no deletion removes a row whose quantity and cost a correction set.
void correctOpeningRow(const QString& goodsSn, const QString& warehouseSn, double quantity, double cost);

// Figures added to the day's row.
struct DayFigures {
    double purchaseQty = 0;     // yy_cgsl
    double purchaseAmount = 0;  // yy_cgje
    double salesQty = 0;        // yy_xssl
    double salesAmount = 0;     // yy_xsje
    double salesCost = 0;       // yy_xscb
    double salesProfit = 0;     // yy_xslr
};
void addToDay(const QString& day, const DayFigures& figures);

// Figures added to the row of the month and warehouse.
struct MonthFigures {
    double stockQty = 0;        // js_sl
    double stockValue = 0;      // js_zje
    double purchaseQty = 0;     // js_cgsl
    double purchaseAmount = 0;  // js_cgje
    double salesQty = 0;        // js_xssl
    double salesAmount = 0;     // js_xsje
    double salesProfit = 0;     // js_xslr
    double salesCost = 0;       // js_xscb
};
// Creates the month's rows first (initKcjs), unless `rowsMade` says the posting's transaction did
// (a document of thousands of lines probed for them at each line). A warehouse added during the
// month has no row yet: it gets one starting from zero, so its figures are not lost.
void addToMonth(const QString& month, const QString& warehouseSn, const MonthFigures& figures, bool rowsMade = false);

// A document's purchases in the day's row and its warehouse's month row: quantity and amount.
// Goods that entered (or left) the stock move the month's stock by the quantity and `stockValue`;
// goods bought for one sale only never pass through the stock and come without it.
void addPurchases(const QString& date, const QString& warehouseSn, double quantity, double amount,
                  std::optional<double> stockValue);
// A document's sales in the day's row and its warehouse's month row: quantity, amount, cost and
// profit (amount - cost). Goods that left the stock (`fromStock`) lower the month's stock by the
// quantity and the cost. Returns and deletions pass the figures negated.
void addSales(const QString& date, const QString& warehouseSn, double quantity, double amount, double cost,
              bool fromStock);

// Stock of the goods in the warehouse moves by `quantity`, its cost kept (a warehouse without a row
// gets one at `newRowCost`); moveGoodsTotal moves the goods' total stock (g_kc) alike. For what
// leaves, and for what comes back at the cost it left with (take-backs, reversals).
void moveStockKeepCost(const QString& goodsSn, const QString& warehouseSn, double quantity, double newRowCost);
// Stock arriving with a cost of its own (transferred in, overflow, split pieces, a bundle): a row
// that holds stock keeps its cost; a row holding nothing (0 or below) and a new row take
// `incomingCost`, so the stock's value is what arrived and not a cost left over from stock gone.
void moveStockIn(const QString& goodsSn, const QString& warehouseSn, double quantity, double incomingCost);
void moveGoodsTotal(const QString& goodsSn, double quantity);

struct LedgerRow {
    QString flag;    // gl_flag: cj, ct, xs, xt
    QString number;  // gl_djh
    QString date;    // gl_kdrq
    QString goodsSn, goodsName, goodsShortCode, unit, model, colour;
    double price = 0, quantity = 0, amount = 0, profit = 0;
    QString staffName, operatorName;
    QString warehouseSn, warehouseName;
    QString partnerSn, partnerName;  // the supplier, or the customer on sales rows
    double remaining = 0;            // gl_sysl
    QString branch;                  // gl_fdmc
    double stockAfter = 0;           // gl_dqkc
    QString serials;                 // g_xlh
    std::optional<double> rate;      // gl_dzl, written only when set (opening stock: 1)
    // A receipt's first row of a goods: keeps, for the receipt's deletion, the warehouse's stock cost
    // (null where the warehouse has no row) and the goods' average price with what set each, and the
    // goods' last purchase price and supplier, as they stand when the row is written (before the
    // receipt moves them).
    bool keepsCostsBefore = false;
    // A purchase return's first row of a goods: keeps the goods' last purchase price and supplier
    // alone, as they stand when the row is written (before the return moves them).
    bool keepsLastPurchaseBefore = false;
};
// Returns the row's id.
qint64 addLedgerRow(const LedgerRow& row);

// The discount goods: the line that balances a document's total; it has no stock.
inline const QString kDiscountGoodsSn = QStringLiteral("00000000");

// The parties a posting names by code and copies by name.
enum class Party { Supplier, Customer, Warehouse, Staff };
// The party's name, read inside the transaction; a party whose row is gone is refused
// ("所选供货商已不存在，请重新选择供货商！" and the same for 客户, 仓库, 经办人).
QString partyName(Party party, const QString& code);
// Refuses `number` when a header of one of `headers` ((table, number column), chosen by code)
// already carries it: "单据号…已经被其他单据使用，不能保存！请关闭窗口后重新开单。".
void requireFreeNumber(const QString& number, const QList<std::pair<QString, QString>>& headers);
// A document takes `number`: the draft lines other windows hold under it in the kind's line table
// (all but `keepOperator`'s; all of them when it is empty) move to the next number of that day
// (nextDocumentNumber), where their windows take them up when they find their own number in use;
// with all of them goes the reservation of a draft that held the number (jxc_draft).
void moveDraftsOffNumber(const QString& number, const QString& keepOperator = QString());

// What a posting copies of a goods row into its ledger and movement rows.
struct GoodsFacts {
    QString name, shortCode, unit, model, colour;  // g_name, g_jm, dw_name, gg_name, color_name
    double presetPrice = 0;                        // g_jj
    QString supplierSn;                            // ghs_sn
};
// The facts of each code, read inside the posting's transaction. A goods that no longer exists
// is refused ("商品…已不存在，请删除该商品后再保存！"); the discount goods may be missing and then
// has empty facts.
QHash<QString, GoodsFacts> readGoodsFacts(const QStringList& codes);
// A ledger row of `goodsSn` with its facts filled in; the caller adds the document's part.
LedgerRow ledgerRowOf(const QString& goodsSn, const GoodsFacts& goods);

enum class Movement { Purchase, PurchaseReturn, Sale, SalesReturn };  // t_cg, t_ct, t_xs, t_xt
void addMovementRow(const QString& day, const QString& goodsSn, const QString& goodsName, Movement kind,
                    double quantity, const QString& operatorName);

struct CashRow {
    QString date;    // xj_rq
    QString number;  // gl_djh
    QString kind;    // xj_dlx, e.g. 采购进货
    double amount = 0;  // xj_je: positive in, negative out
    QString staffName, partnerName, partnerSn, warehouseName;
    QString account;  // xj_kmmc: the account's name
    QString note, operatorName;
};
void bookCash(const CashRow& row);
// Takes back every journal row of a document (a deletion): each amount leaves its account again
// and the rows go. Returns the number of rows taken back.
int unbookCash(const QString& number);

// ghs_lwje (negative while the shop owes the supplier) / kh_lwje (positive while the customer owes
// the shop) grow by `change`; the document counter by one when `countDocument`.
// Return the number of partner rows changed.
int addSupplierBalance(const QString& ghsSn, double change, bool countDocument);
int addCustomerBalance(const QString& khSn, double change, bool countDocument);

}  // namespace jxc::posting

/*
 * Turns the parts of a business document into SQL against running totals, journals and statistics.
 * Most totals move by an increment worked out inside the update itself, and stock and month rows
 * are inserted when that update finds none. The reading helpers supply names and goods facts,
 * which pass through ledgerRowOf into addLedgerRow. A ledger row that keeps earlier costs has to
 * be written before moveStock and moveGoods change them, and its id can then serve as the cost
 * source. The C++ state kept between calls is the SQL text, so parameters must be bound in exactly
 * the order the text was built.
 */
#include "datalayer/PostingKit.h"

#include "datalayer/Codes.h"
#include "datalayer/Db.h"
#include "datalayer/DocKinds.h"
#include "datalayer/Money.h"
#include "datalayer/Refusal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace jxc::posting {

// The new cost of a row when a receipt line comes in. A row the line brings to 0 takes the price;
// a line taking stock out (a negative receipt line) leaves the cost of what stays, as a return
// does, whatever the row held. A row holding nothing or less (goods sold before their receipt) has
// no cost to average with: averaging a negative quantity carries a unit at more than it cost and
// runs away over repeated cycles, so it takes the price. Otherwise the moving average, rounded to 2
// decimals after adding 0.0005. Whole quantities and costs are stored as integers, which SQLite
// divides as integers: 1.0* makes the division exact.
QString movingAverageSql(const QString& qty, const QString& cost) {
    // A null quantity or cost counts as 0 in the arithmetic, but the branch for stock taken out
    // uses the bare cost column, so a null cost stays null there. Example: 10 held at 5.00 and 3
    // received for 20 gives 70/13 = 5.3846, plus 0.0005 is 5.3851, stored as 5.39. The test for a
    // row brought to 0 comes first, which also keeps the division away from a zero divisor.
    const QString q = QStringLiteral("coalesce(%1,0)").arg(qty);
    const QString c = QStringLiteral("coalesce(%1,0)").arg(cost);
    return QStringLiteral(
               "case when abs(%1+?)<? then ? when ?<0 then %3 when %1<? then ? "
               "else round(cast((1.0*%1*%2+?)/(%1+?)+0.0005 as numeric),2) end")
        .arg(q, c, cost);
}

// Eight values for the eight placeholders of movingAverageSql, in reading order: the zero test and
// its price, the sign test, the empty-row test and its price, then amount and moved for the
// average. A change to the cases there needs the same change here. The price is rounded because
// those two branches store it as it is.
QVariantList movingAverageParams(double moved, double amount, double price) {
    const double p = round4(price);
    return {moved, kMoneyTolerance, p, moved, kMoneyTolerance, p, amount, moved};
}

// Tries the update first and inserts only when no row matched, so no separate lookup is needed and
// the return value tells which of the two happened.
bool moveStock(const StockMove& m) {
    // The statements are made once: a posting runs one of them for every line. Each counts the move
    // on the row and, where it sets the cost, writes what set it; a row kept before the count was
    // keeps none (null stays null).
    static const QString moved = QStringLiteral(
        "kc_ydcs=kc_ydcs+1,kc_sl=round(coalesce(kc_sl,0)+?,4),kc_xssl=round(coalesce(kc_xssl,0)+?,4) "
        "where g_sn=? and ck_sn=?");
    // Sets neither kc_cbj nor kc_cbly: a sale passing over a row leaves the record of which
    // receipt set its cost intact.
    static const QString keepCost = QStringLiteral("update jxc_kcsp set ") + moved;
    // SQLite evaluates the right-hand sides of an update against the old row, so the average sees
    // kc_sl as it was although the same statement also changes it.
    static const QString averageCost = QStringLiteral("update jxc_kcsp set kc_cbj=") +
                                       movingAverageSql(QStringLiteral("kc_sl"), QStringLiteral("kc_cbj")) +
                                       QStringLiteral(",kc_cbly=?,") + moved;
    // The cases read the quantity before this update.
    static const QString whileHeld = QStringLiteral(
                                         "update jxc_kcsp set kc_cbj=case when coalesce(kc_sl,0)<? then ? else "
                                         "kc_cbj end,kc_cbly=case when coalesce(kc_sl,0)<? then ? else kc_cbly end,") +
                                     moved;
    // Cost parameters go in first because the cost assignments stand before the shared quantity
    // part in the text. With CostRule::Keep nothing precedes the four shared values.
    QVariantList params;
    if (m.cost == CostRule::MovingAverage)
        params << movingAverageParams(m.quantity, m.amount, m.unitPrice) << m.costSource;
    // The same test is bound twice so that cost and source change together or not at all. Example:
    // a row at -2 that receives 10 with newRowCost 6 takes 6 and the new source; a row at 3 keeps
    // both.
    if (m.cost == CostRule::KeepWhileHeld)
        params << kMoneyTolerance << round4(m.newRowCost) << kMoneyTolerance << m.costSource;
    // Quantities are bound unrounded here, since the statement rounds the sum to 4 decimals.
    params << m.quantity << m.soldQuantity << m.goodsSn << m.warehouseSn;
    const QString& statement = m.cost == CostRule::MovingAverage   ? averageCost
                               : m.cost == CostRule::KeepWhileHeld ? whileHeld
                                                                   : keepCost;
    if (execSQL(statement, params) > 0) return false;
    // The new row starts at count 1, this move being its first. Its cost is newRowCost under each
    // rule, so a caller using MovingAverage must fill that field as well as unitPrice. Values are
    // rounded before binding because this insert has no round() of its own.
    execSQL(QStringLiteral("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn,kc_cbly,kc_ydcs) values "
                           "(?,?,?,?,?,?,1)"),
            {round4(m.quantity), round4(m.newRowCost), round4(m.soldQuantity), m.goodsSn, m.warehouseSn, m.costSource});
    return true;
}

// Subtracts what the posting added, so the caller passes the posting's own signs. A sale that
// moved kc_sl by -3 and kc_xssl by 3 is taken back with -3 and 3, which raises the stock by 3 and
// lowers the sold quantity by 3. The cost is left alone; giveBackStockCost handles it.
void takeBackStock(const StockTakeBack& t) {
    // A null kc_ydcs stays null after the subtraction, so a row without a count never meets the
    // kc_ydcs=0 condition of the delete below.
    const int changed = execSQL(QStringLiteral("update jxc_kcsp set kc_sl=round(coalesce(kc_sl,0)-?,4),"
                                               "kc_xssl=round(coalesce(kc_xssl,0)-?,4),kc_ydcs=kc_ydcs-? where g_sn=? "
                                               "and ck_sn=?"),
                                {t.quantity, t.soldQuantity, t.lines, t.goodsSn, t.warehouseSn});
    if (changed == 0) {
        // No count: what moved the row before it was removed is not known, so nothing removes it.
        execSQL(QStringLiteral("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn,kc_cbly) values (?,?,?,?,?,0)"),
                {round4(-t.quantity), round4(t.newRowCost), round4(-t.soldQuantity), t.goodsSn, t.warehouseSn});
        return;
    }
    // Nothing any posting moved stands on the row: it goes, once it holds nothing.
    execSQL(QStringLiteral("delete from jxc_kcsp where g_sn=? and ck_sn=? and kc_ydcs=0 and abs(coalesce(kc_sl,0))<? "
                           "and abs(coalesce(kc_xssl,0))<?"),
            {t.goodsSn, t.warehouseSn, kMoneyTolerance, kMoneyTolerance});
}

// Cost and source are written together, so that a later comparison of the source speaks about the
// cost beside it. The move count is not touched, and nothing is written where the row is gone.
void giveBackStockCost(const QString& goodsSn, const QString& warehouseSn, double cost, const QVariant& source) {
    execSQL(QStringLiteral("update jxc_kcsp set kc_cbj=?,kc_cbly=? where g_sn=? and ck_sn=?"),
            {round4(cost), source, goodsSn, warehouseSn});
}

// The counterpart for g_pjjj and g_pjly. The goods' total g_kc is not changed here, so a deletion
// has to move that separately.
void giveBackAveragePrice(const QString& goodsSn, double price, const QVariant& source) {
    execSQL(QStringLiteral("update jxc_goods set g_pjjj=?,g_pjly=? where g_sn=?"), {round4(price), source, goodsSn});
}

// Addresses the row by id, unlike the functions keyed by goods and warehouse. Source 0 stops an
// earlier receipt from recognising the cost as its own. Example of the count: one receipt line
// makes it 1, this makes it 2, and deleting the receipt leaves 1, so the row survives.
int setStockCostByHand(qint64 kcspId, double cost) {
    return execSQL(QStringLiteral("update jxc_kcsp set kc_cbj=?,kc_cbly=0,kc_ydcs=kc_ydcs+1 where id=?"),
                   {round4(cost), kcspId});
}

// Replaces kc_sl instead of adding to it, and leaves kc_xssl as it is. A missing row is not
// created, so the opening row must already exist.
void correctOpeningRow(const QString& goodsSn, const QString& warehouseSn, double quantity, double cost) {
    execSQL(QStringLiteral("update jxc_kcsp set kc_cbj=?,kc_cbly=0,kc_sl=?,kc_ydcs=kc_ydcs+1 where g_sn=? and ck_sn=?"),
            {round4(cost), round4(quantity), goodsSn, warehouseSn});
}

// Only the columns that really move are put into the update, so the statement text differs from
// call to call and is cached by the set of columns it contains.
int moveGoods(const GoodsMove& m) {
    // The statement for each combination of the columns moved is made once.
    enum : int { Average = 1, Purchases = 2, Sales = 4, LastPrice = 8, Supplier = 16 };
    // Each optional column has its own bit: a move with average, purchase count, last price and
    // supplier gives 1+2+8+16 = 27. Only MovingAverage sets the Average bit, so KeepWhileHeld
    // leaves g_pjjj alone just as Keep does. The last price is tested for presence, not value, so
    // a price of 0 is still written.
    const int shape = (m.averagePrice == CostRule::MovingAverage ? Average : 0) |
                      (m.purchaseCount != 0 ? Purchases : 0) | (m.salesCount != 0 ? Sales : 0) |
                      (m.lastPurchasePrice ? LastPrice : 0) | (!m.supplierSn.isEmpty() ? Supplier : 0);
    static QHash<int, QString> statements;
    auto it = statements.constFind(shape);
    if (it == statements.constEnd()) {
        // The order in which the assignments are added here is the order the parameters below must
        // follow. A new column needs its bit, its assignment and its parameter at matching places.
        QStringList sets;
        if (shape & Average)
            sets << QStringLiteral("g_pjjj=") + movingAverageSql(QStringLiteral("g_kc"), QStringLiteral("g_pjjj")) +
                        QStringLiteral(",g_pjly=?");
        sets << QStringLiteral("g_kc=round(coalesce(g_kc,0)+?,4)");
        if (shape & Purchases) sets << QStringLiteral("g_cgpl=coalesce(g_cgpl,0)+?");
        if (shape & Sales) sets << QStringLiteral("g_xspl=coalesce(g_xspl,0)+?");
        if (shape & LastPrice) sets << QStringLiteral("g_scjj=?");
        if (shape & Supplier) sets << QStringLiteral("ghs_sn=?");
        it = statements.insert(shape, QStringLiteral("update jxc_goods set ") + sets.join(QLatin1Char(',')) +
                                          QStringLiteral(" where g_sn=?"));
    }
    // Built afresh on each call, because the cached text holds placeholders and no values. The
    // tests repeat those used for the text, which keeps values and placeholders in line.
    QVariantList params;
    if (shape & Average) params << movingAverageParams(m.quantity, m.amount, m.unitPrice) << m.averageSource;
    params << m.quantity;
    if (shape & Purchases) params << m.purchaseCount;
    if (shape & Sales) params << m.salesCount;
    if (shape & LastPrice) params << round4(*m.lastPurchasePrice);
    if (shape & Supplier) params << m.supplierSn;
    params << m.goodsSn;
    // A goods without a row is reported as 0 and not inserted, unlike a missing stock row in
    // moveStock.
    return execSQL(*it, params);
}

void addToDay(const QString& day, const DayFigures& f) {
    // Must come before the update, which has no insert to fall back on: without the day's row the
    // figures would match nothing and be lost.
    ensureDayFiguresRow(day);
    execSQL(QStringLiteral("update jxc_tempyyfx set yy_cgsl=round(coalesce(yy_cgsl,0)+?,4),"
                           "yy_cgje=round(coalesce(yy_cgje,0)+?,4),yy_xssl=round(coalesce(yy_xssl,0)+?,4),"
                           "yy_xsje=round(coalesce(yy_xsje,0)+?,4),yy_xscb=round(coalesce(yy_xscb,0)+?,4),"
                           "yy_xslr=round(coalesce(yy_xslr,0)+?,4) where yy_rq=?"),
            {f.purchaseQty, f.purchaseAmount, f.salesQty, f.salesAmount, f.salesCost, f.salesProfit, day});
}

void addToMonth(const QString& month, const QString& warehouseSn, const MonthFigures& f, bool rowsMade) {
    if (!rowsMade) initKcjs(month);
    // One list serves both the update and the insert below, so both name their columns in this
    // order. Profit stands before cost here, the reverse of the day's statement.
    const QVariantList figures{f.stockQty,   f.stockValue,  f.purchaseQty, f.purchaseAmount,
                               f.salesQty,   f.salesAmount, f.salesProfit, f.salesCost};
    const int changed = execSQL(
        QStringLiteral("update jxc_kcjs set js_sl=round(coalesce(js_sl,0)+?,4),js_zje=round(coalesce(js_zje,0)+?,4),"
                       "js_cgsl=round(coalesce(js_cgsl,0)+?,4),js_cgje=round(coalesce(js_cgje,0)+?,4),"
                       "js_xssl=round(coalesce(js_xssl,0)+?,4),js_xsje=round(coalesce(js_xsje,0)+?,4),"
                       "js_xslr=round(coalesce(js_xslr,0)+?,4),js_xscb=round(coalesce(js_xscb,0)+?,4) "
                       "where js_rq=? and ck_sn=?"),
        QVariantList(figures) << month << warehouseSn);
    if (changed > 0) return;
    // The insert needs month and warehouse in front, where the update has them at the end, and it
    // rounds the figures here since its SQL does not.
    QVariantList params{month, warehouseSn};
    for (const QVariant& v : figures) params << round4(v.toDouble());
    execSQL(QStringLiteral("insert into jxc_kcjs (js_rq,ck_sn,js_sl,js_zje,js_cgsl,js_cgje,js_xssl,js_xsje,"
                           "js_xslr,js_xscb) values (?,?,?,?,?,?,?,?,?,?)"),
            params);
}

// Records one purchase in two places, the day across all warehouses and the month for this
// warehouse. An absent stockValue differs from 0: absent leaves the month's stock quantity alone
// too, while 0 still adds the quantity.
void addPurchases(const QString& date, const QString& warehouseSn, double quantity, double amount,
                  std::optional<double> stockValue) {
    DayFigures day;
    day.purchaseQty = quantity;
    day.purchaseAmount = amount;
    addToDay(date, day);
    MonthFigures month;
    if (stockValue) {
        month.stockQty = quantity;
        month.stockValue = *stockValue;
    }
    month.purchaseQty = quantity;
    month.purchaseAmount = amount;
    // The first seven characters of the date are the month key, so the date has to begin with a
    // four-digit year, a separator and a two-digit month.
    addToMonth(date.left(7), warehouseSn, month);
}

// Example: 2 pieces sold for 30 at a cost of 18 add a profit of 12 and, from stock, move the
// month's stock by -2 and its value by -18. The same call with -2, -30 and -18 adds -12, +2 and
// +18, which cancels it.
void addSales(const QString& date, const QString& warehouseSn, double quantity, double amount, double cost,
              bool fromStock) {
    DayFigures day;
    day.salesQty = quantity;
    day.salesAmount = amount;
    day.salesCost = cost;
    day.salesProfit = amount - cost;
    addToDay(date, day);
    MonthFigures month;
    // Stock goes down by the cost and not by the sales amount, so the stock value stays a value at
    // cost.
    if (fromStock) {
        month.stockQty = -quantity;
        month.stockValue = -cost;
    }
    month.salesQty = quantity;
    month.salesAmount = amount;
    month.salesProfit = amount - cost;
    month.salesCost = cost;
    addToMonth(date.left(7), warehouseSn, month);
}

// Relies on the StockMove defaults: CostRule::Keep, no sold quantity and source 0. A caller that
// must move kc_xssl as well has to call moveStock itself.
void moveStockKeepCost(const QString& goodsSn, const QString& warehouseSn, double quantity, double newRowCost) {
    StockMove s;
    s.goodsSn = goodsSn;
    s.warehouseSn = warehouseSn;
    s.quantity = quantity;
    s.newRowCost = newRowCost;
    moveStock(s);
}

// Example: a row at -1 receiving 5 at 8 ends with 4 pieces at 8, while a row at 3 ends with 8
// pieces at its old cost. In the first case the source becomes 0, so no receipt will claim the
// cost.
void moveStockIn(const QString& goodsSn, const QString& warehouseSn, double quantity, double incomingCost) {
    StockMove s;
    s.goodsSn = goodsSn;
    s.warehouseSn = warehouseSn;
    s.quantity = quantity;
    s.cost = CostRule::KeepWhileHeld;
    s.newRowCost = incomingCost;
    moveStock(s);
}

// No optional part is set, so this runs the shortest statement of moveGoods, the one that changes
// g_kc alone.
void moveGoodsTotal(const QString& goodsSn, double quantity) {
    GoodsMove m;
    m.goodsSn = goodsSn;
    m.quantity = quantity;
    moveGoods(m);
}

qint64 addLedgerRow(const LedgerRow& r) {
    // The statement of each shape is made once; the kept costs are read by the insert itself, so
    // that no pass over the document's rows writes them afterwards.
    enum : int { Rate = 1, Kept = 2, LastPurchase = 4 };
    // Kept wins over LastPurchase because it already stores the last price and supplier. The two
    // bits are therefore never set together, though the array has a place for each bit pattern.
    const int shape = (r.rate ? Rate : 0) | (r.keepsCostsBefore ? Kept : r.keepsLastPurchaseBefore ? LastPurchase : 0);
    static QString statements[8];
    QString& sql = statements[shape];
    if (sql.isEmpty()) {
        // These columns, the row of placeholders and the base parameters below are three lists of
        // 23 in the same order. A column added to one must be added to all three.
        QString columns = QStringLiteral(
            "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,gl_sl,gl_zje,gl_lr,"
            "u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,gg_name,color_name,gl_sysl,gl_fdmc,gl_dqkc,g_xlh");
        QString values = QStringLiteral("?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?");
        if (shape & Rate) columns += QStringLiteral(",gl_dzl"), values += QStringLiteral(",?");
        // The stock subquery aggregates without grouping, so it yields one row even where the
        // warehouse has none, and the left join keeps that row when the goods is missing: the
        // ledger row is inserted either way. A stock row with a null cost is kept as 0, but an
        // absent one as null, so a deletion can tell them apart. The short form below uses "select
        // 1" for the same guarantee.
        if (shape & Kept)
            sql = columns + QStringLiteral(",gl_kccb,gl_kcly,gl_pjjj,gl_pjly,gl_scjj,gl_scghs) select ") + values +
                  QStringLiteral(
                      ",k.cb,k.ly,g.pj,g.ly,g.sc,g.ghs from (select case when count(*)>0 then "
                      "coalesce(max(kc_cbj),0) end as cb,case when count(*)=0 then 0 else max(kc_cbly) end as ly "
                      "from jxc_kcsp where g_sn=? and ck_sn=?) k left join (select coalesce(g_pjjj,0) as pj,g_pjly "
                      "as ly,coalesce(g_scjj,0) as sc,ghs_sn as ghs from jxc_goods where g_sn=? order by id limit 1) "
                      "g on 1");
        else if (shape & LastPurchase)
            sql = columns + QStringLiteral(",gl_scjj,gl_scghs) select ") + values +
                  QStringLiteral(
                      ",g.sc,g.ghs from (select 1) left join (select coalesce(g_scjj,0) as sc,ghs_sn as ghs "
                      "from jxc_goods where g_sn=? order by id limit 1) g on 1");
        else
            sql = columns + QStringLiteral(") values (") + values + QLatin1Char(')');
    }
    // The rate is appended next because its placeholder ends the select list; the codes for the
    // subqueries follow, since those stand later in the text.
    QVariantList params{r.flag,          r.number,        r.date,        r.goodsSn,         r.goodsName,
             r.goodsShortCode, r.unit,         round4(r.price), round4(r.quantity), round4(r.amount),
             round4(r.profit), r.staffName,    r.operatorName, r.warehouseSn,    r.warehouseName,
             r.partnerSn,      r.partnerName,  r.model,         r.colour,          round4(r.remaining),
             r.branch,         round4(r.stockAfter), r.serials};
    if (r.rate) params << round4(*r.rate);
    if (shape & Kept)
        params << r.goodsSn << r.warehouseSn << r.goodsSn;
    else if (shape & LastPurchase)
        params << r.goodsSn;
    return insertSQL(sql, params);
}

QString partyName(Party party, const QString& code) {
    struct Table {
        const char* sql;
        const char* word;
    };
    // Indexed by the value of Party, so the entries must stay in the order of that enum: supplier,
    // customer, warehouse, staff.
    static const Table tables[] = {
        {"select ghs_name from jxc_ghsxx where ghs_sn=? order by id limit 1", "供货商"},
        {"select kh_name from jxc_khxx where kh_sn=? order by id limit 1", "客户"},
        {"select ck_name from jxc_ckxx where ck_sn=? order by id limit 1", "仓库"},
        {"select u_name from jxc_user where u_sn=? order by id limit 1", "经办人"},
    };
    const Table& t = tables[static_cast<int>(party)];
    const Rows row = openSelect(QString::fromLatin1(t.sql), {code});
    const QString word = QString::fromUtf8(t.word);
    // Only a missing row is refused. A party whose row exists with an empty name passes, and that
    // empty name is what gets copied.
    refuseIf(row.isEmpty(), QStringLiteral("所选") + word + QStringLiteral("已不存在，请重新选择") + word + QStringLiteral("！"));
    return row.text(0, 0);
}

// Table and column names cannot be bound in SQL and are joined into the text, so they must be
// fixed names from the code; the number itself is bound. A match returns 1, which is enough to
// make the result non-empty. Draft lines are not looked at, since they do not make a number taken.
void requireFreeNumber(const QString& number, const QList<std::pair<QString, QString>>& headers) {
    for (const auto& [table, column] : headers)
        refuseIf(!getFieldValue(QStringLiteral("select 1 from ") + table + QStringLiteral(" where ") + column +
                                    QStringLiteral("=? limit 1"),
                                {number})
                      .isEmpty(),
                 QStringLiteral("单据号%1已经被其他单据使用，不能保存！请关闭窗口后重新开单。").arg(number));
}

void moveDraftsOffNumber(const QString& number, const QString& keepOperator) {
    const DocKind* kind = docKindOfNumber(number);
    // A number of no known kind, or of a kind without a line table, has no draft lines to move.
    if (!kind || !*kind->lines) return;
    const QString lines = QLatin1String(kind->lines);
    const QString column = QLatin1String(kind->lineNumber);
    // Worked out once before the update, so that lines sharing the old number also share the new
    // one and a draft is not split.
    const QString next = nextDocumentNumber(QLatin1String(kind->header), QLatin1String(kind->number),
                                            QLatin1String(kind->prefix), number);
    const QString sql = QStringLiteral("update %1 set %2=? where %2=?").arg(lines, column);
    // With an operator to keep, the reservation in jxc_draft stays where it is. The coalesce
    // matters for lines without an operator: comparing null with <> gives null, and such lines
    // would be left behind.
    if (keepOperator.isEmpty()) {
        execSQL(sql, {next, number});
        // A draft that held the number goes with its lines, so that its window finds them again.
        execSQL(QStringLiteral("update jxc_draft set dr_djh=? where dr_djh=?"), {next, number});
    } else
        execSQL(sql + QStringLiteral(" and coalesce(a_name,'')<>?"), {next, number, keepOperator});
}

QHash<QString, GoodsFacts> readGoodsFacts(const QStringList& codes) {
    // One select for the whole document: the codes go in as one bound JSON array.
    QStringList wanted;
    QSet<QString> seen;
    QJsonArray list;
    for (const QString& code : codes)
        if (!seen.contains(code)) seen.insert(code), wanted << code, list.append(code);
    QHash<QString, GoodsFacts> facts;
    // A single array parameter also keeps a long document clear of SQLite's limit on bound
    // parameters, and lets the statement text stay the same for any number of codes. An empty list
    // selects nothing and gives an empty result.
    const Rows g =
        openSelect(QStringLiteral("select g_sn,g_name,g_jm,dw_name,gg_name,color_name,g_jj,ghs_sn from jxc_goods "
                                  "where g_sn in (select value from json_each(?)) order by id"),
                   {QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))});
    for (int r = 0; r < g.count(); ++r) {
        const QString code = g.text(r, 0);
        if (facts.contains(code)) continue;  // the first row of a code, as everywhere else
        facts.insert(code, GoodsFacts{g.text(r, 1), g.text(r, 2), g.text(r, 3), g.text(r, 4), g.text(r, 5),
                                      g.number(r, QStringLiteral("g_jj")), g.text(r, 7)});
    }
    // Walks the requested codes and not the rows found, because a missing goods shows up only as
    // an absence. Afterwards the result has an entry for each requested code, so callers can look
    // one up without a further check.
    for (const QString& code : wanted) {
        if (facts.contains(code)) continue;
        refuseIf(code != kDiscountGoodsSn, QStringLiteral("商品%1已不存在，请删除该商品后再保存！").arg(code));
        facts.insert(code, GoodsFacts{});
    }
    return facts;
}

// The preset price and the goods' own supplier are not carried over: price and partner of a ledger
// row belong to the document, and the caller sets them.
LedgerRow ledgerRowOf(const QString& goodsSn, const GoodsFacts& goods) {
    LedgerRow row;
    row.goodsSn = goodsSn;
    row.goodsName = goods.name;
    row.goodsShortCode = goods.shortCode;
    row.unit = goods.unit;
    row.model = goods.model;
    row.colour = goods.colour;
    return row;
}

void addMovementRow(const QString& day, const QString& goodsSn, const QString& goodsName, Movement kind,
                    double quantity, const QString& operatorName) {
    const double q = round4(quantity);
    execSQL(QStringLiteral("insert into jxc_tempspbd (t_rq,g_sn,g_name,t_cg,t_ct,t_cj,t_xs,t_xt,t_xj,a_name) "
                           "values (?,?,?,?,?,0,?,?,0,?)"),
            {day, goodsSn, goodsName, kind == Movement::Purchase ? q : 0.0, kind == Movement::PurchaseReturn ? q : 0.0,
             kind == Movement::Sale ? q : 0.0, kind == Movement::SalesReturn ? q : 0.0, operatorName});
}

// The journal row stores the account's name, and that name with the signed amount is all
// unbookCash needs to undo the booking.
void bookCash(const CashRow& r) {
    execSQL(QStringLiteral("insert into jxc_xjyh (xj_rq,gl_djh,xj_dlx,xj_je,u_name,ghs_name,ghs_sn,ck_name,xj_kmmc,"
                           "xj_note,a_name) values (?,?,?,?,?,?,?,?,?,?,?)"),
            {r.date, r.number, r.kind, round4(r.amount), r.staffName, r.partnerName, r.partnerSn, r.warehouseName,
             r.account, r.note, r.operatorName});
    updateBankBalance(r.account, r.amount, QStringLiteral("xs"));
}

// The rows are read before they are deleted because they are the record of what each account
// received. Example: rows of 100 and -30 put -100 and +30 on their accounts. A document without
// cash rows changes nothing and returns 0.
int unbookCash(const QString& number) {
    const Rows cash =
        openSelect(QStringLiteral("select xj_kmmc,xj_je from jxc_xjyh where gl_djh=? order by id"), {number});
    for (int i = 0; i < cash.count(); ++i)
        updateBankBalance(cash.text(i, 0), -cash.number(i, QStringLiteral("xj_je")), QStringLiteral("xs"));
    execSQL(QStringLiteral("delete from jxc_xjyh where gl_djh=?"), {number});
    return cash.count();
}

// The change is added with its sign, so a larger debt to the supplier needs a negative value: from
// -50, a change of -200 gives -250. The counter grows by 1 or stays; this function cannot lower
// it.
int addSupplierBalance(const QString& ghsSn, double change, bool countDocument) {
    return execSQL(QStringLiteral("update jxc_ghsxx set ghs_lwje=round(coalesce(ghs_lwje,0)+?,4),"
                                  "ghs_pl=coalesce(ghs_pl,0)+? where ghs_sn=?"),
                   {change, countDocument ? 1 : 0, ghsSn});
}

// The sign runs opposite to the supplier's: a customer owing 50 with a change of 200 owes 250. A
// return of 0 means no customer has the code and nothing was booked.
int addCustomerBalance(const QString& khSn, double change, bool countDocument) {
    return execSQL(QStringLiteral("update jxc_khxx set kh_lwje=round(coalesce(kh_lwje,0)+?,4),"
                                  "kh_pl=coalesce(kh_pl,0)+? where kh_sn=?"),
                   {change, countDocument ? 1 : 0, khSn});
}

}  // namespace jxc::posting

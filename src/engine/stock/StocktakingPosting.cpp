/*
 * Keeps stocktaking sheets as count lines in jxc_kcpd and books their differences into the stock.
 * A line is open with pd_status 0, held with status 1 and an operator in pd_hold, and corrected
 * with status 1 and no holder. An operator's run goes through searchOpenSheets, setTicked,
 * holdTicked, changes to the held counts and correctStock; releaseHeld takes held lines back to
 * open. The list of sheets to tick lives in jxc_kcpdtemp, separately for each operator. Changes
 * check the line's state inside their own transaction, because another operator may have moved it
 * on.
 */
#include "engine/stock/StocktakingPosting.h"

#include "datalayer/Db.h"
#include "datalayer/Money.h"
#include "datalayer/PostingKit.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"
#include "engine/documents/DocumentPosting.h"

#include <QSet>

namespace jxc::stocktake {

namespace {

// A sheet has no record of its own: it exists as long as one line carries its number.
bool sheetExists(const QString& number) {
    return anyRow(QStringLiteral("select 1 from jxc_kcpd where gl_djh=?"), {number});
}

// Zero is a valid count and means that nothing was found.
void requireCount(double counted) { refuseIf(counted < 0, QStringLiteral("盘点数量不能小于0！")); }

QString storedNote(const QString& note) { return filterText2(note.trimmed()); }

QString heldElsewhere(const QString& number, const QString& holder, const QString& action) {
    return QStringLiteral("盘点单%1正在被%2盘点，不能%3！").arg(number, holder, action);
}

QString corrected(const QString& number, const QString& action) {
    return QStringLiteral("盘点单%1已经修正库存，不能%2！").arg(number, action);
}

// Inside the change's transaction: the line is open, or held by `holder`'s wizard when one is named.
// Another operator may have held the sheet or corrected the stock from it meanwhile.
void requireChangeable(int lineId, const QString& holder, const QString& action) {
    // The coalesce makes a line without a holder read as empty text, which the tests below rely
    // on.
    const Rows r = openSelect(
        QStringLiteral("select gl_djh,pd_status,coalesce(pd_hold,'') as pd_hold from jxc_kcpd where id=?"), {lineId});
    refuseIf(r.isEmpty(), QStringLiteral("该盘点商品已不存在！"));
    const QString number = r.text(0, QStringLiteral("gl_djh"));
    const QString heldBy = r.text(0, QStringLiteral("pd_hold"));
    const bool open = r.number(0, QStringLiteral("pd_status")) == 0;
    // Without a named holder the line must be open. With one, only the hold counts: it has to be
    // that operator's.
    if (holder.isEmpty() ? open : heldBy == holder) return;
    // The hold is tested before the status because a held line has status 1 too and would
    // otherwise be reported as corrected.
    refuseIf(!heldBy.isEmpty(), heldElsewhere(number, heldBy, action));
    refuseIf(!open, corrected(number, action));
    // Reached when a holder is named but the line is open and held by nobody, as after
    // releaseHeld.
    throw Refusal(QStringLiteral("盘点单%1已不在本次盘点中，请重新选择盘点单！").arg(number));
}

// Goods counted twice in one warehouse among the rows; refuses with the goods' name.
void refuseDoubleCounts(const Rows& rows) {
    QSet<QString> seen;
    for (int i = 0; i < rows.count(); ++i) {
        // The separator keeps codes apart that would run together: goods 1 in warehouse 23 and
        // goods 12 in warehouse 3 would both give 123.
        const QString key =
            rows.text(i, QStringLiteral("g_sn")) + QLatin1Char('\x1f') + rows.text(i, QStringLiteral("ck_sn"));
        if (seen.contains(key)) {
            // The queries left join the goods, so the name can be missing; the code then stands in
            // for it.
            QString name = rows.text(i, QStringLiteral("g_name"));
            if (name.isEmpty()) name = rows.text(i, QStringLiteral("g_sn"));
            throw Refusal(QStringLiteral("商品“") + name +
                          QStringLiteral("”在所选的盘点单中被同一仓库重复盘点，请只选择其中一个盘点单！"));
        }
        seen.insert(key);
    }
}

}  // namespace

// The number is PD and the moment to the second. If PD240131235959 is taken, the next try is
// PD240201000000. Nothing is reserved, so addCountLine checks the number again when it stores the
// first line.
QString newSheetNumber(const QDateTime& moment) {
    QDateTime t = moment;
    for (;;) {
        const QString number = QStringLiteral("PD") + t.toString(QStringLiteral("yyMMddhhmmss"));
        if (!sheetExists(number)) return number;
        t = t.addSecs(1);
    }
}

// Stores one counted line and returns the number it was really stored under, which can differ from
// the one passed in for a new sheet. Callers have to go on with the returned number.
AddedLine addCountLine(const CountLine& line, bool newSheet) {
    requireCount(line.counted);
    Transaction tx;
    AddedLine added{line.number, 0};
    QString warehouseSn = line.warehouseSn;
    QString date = line.date;
    // The number is turned back into a moment by dropping PD and reading the twelve digits. The
    // century this yields doesn't matter, since only two digits of the year are written again.
    if (newSheet && sheetExists(line.number)) {
        // Another sheet was started in the same second: this one takes the next free number.
        added.number = newSheetNumber(QDateTime::fromString(line.number.mid(2), QStringLiteral("yyMMddhhmmss")));
    } else if (!newSheet) {
        // The first line of an existing sheet decides warehouse and date for those that follow,
        // whatever the caller passes. If the sheet has no lines left, the caller's values are
        // used.
        const Rows sheet = openSelect(
            QStringLiteral("select ck_sn,pd_rq from jxc_kcpd where gl_djh=? order by id limit 1"), {line.number});
        if (!sheet.isEmpty()) {
            warehouseSn = sheet.text(0, QStringLiteral("ck_sn"));
            date = sheet.text(0, QStringLiteral("pd_rq"));
        }
    }
    requireDate(date, QStringLiteral("盘点日期不正确！"));
    // Checked against the final number, after a new sheet may have been renumbered.
    refuseIf(anyRow(QStringLiteral("select 1 from jxc_kcpd where gl_djh=? and g_sn=?"), {added.number, line.goodsSn}),
             QStringLiteral("该商品已经在当前盘点单中，请修改它的盘点数量！"));
    // Only goods with a stock row in the warehouse can be counted, because the correction later
    // adjusts that row.
    const Rows stock =
        openSelect(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?"), {line.goodsSn, warehouseSn});
    refuseIf(stock.isEmpty(), QStringLiteral("该商品在所选仓库中没有库存，不能盘点！"));
    // kc_sl records the stock at the time of the count. The differences and the correction read
    // the current stock instead.
    execSQL(QStringLiteral("insert into jxc_kcpd (gl_djh,g_sn,kc_sl,ck_sn,pd_sl,pd_rq,pd_status,pd_note,a_name) "
                           "values (?,?,?,?,?,?,0,?,?)"),
            {added.number, line.goodsSn, round4(stock.number(0, QStringLiteral("kc_sl"))), warehouseSn,
             round4(line.counted), date, storedNote(line.note), line.sheetOperator});
    // Read in the same transaction as the insert; the highest id for this sheet and goods is the
    // new line.
    added.lineId = getFieldValue(QStringLiteral("select max(id) from jxc_kcpd where gl_djh=? and g_sn=?"),
                                 {added.number, line.goodsSn})
                       .toInt();
    tx.commit();
    return added;
}

// A null note leaves the stored one alone, while an empty note replaces it. An empty holder allows
// changes to open lines only; a named one allows changes to lines that operator holds.
void changeCount(int lineId, double counted, const QString* note, const QString& holder) {
    requireCount(counted);
    Transaction tx;
    requireChangeable(lineId, holder, QStringLiteral("修改"));
    int changed = 0;
    if (note)
        changed = execSQL(QStringLiteral("update jxc_kcpd set pd_sl=?,pd_note=? where id=?"),
                          {round4(counted), storedNote(*note), lineId});
    else
        changed = execSQL(QStringLiteral("update jxc_kcpd set pd_sl=? where id=?"), {round4(counted), lineId});
    refuseIf(changed == 0, QStringLiteral("该盘点商品已不存在！"));
    tx.commit();
}

void deleteCountLine(int lineId) {
    Transaction tx;
    // With no holder named, a held line is refused even to the operator who holds it.
    requireChangeable(lineId, QString(), QStringLiteral("删除"));
    execSQL(QStringLiteral("delete from jxc_kcpd where id=?"), {lineId});
    tx.commit();
}

void deleteSheet(const QString& number) {
    Transaction tx;
    const QString action = QStringLiteral("删除");
    // One held line is enough to refuse the whole sheet, and its holder is named in the message.
    const QString heldBy = getFieldValue(
        QStringLiteral("select pd_hold from jxc_kcpd where gl_djh=? and coalesce(pd_hold,'')<>'' order by id limit 1"),
        {number});
    refuseIf(!heldBy.isEmpty(), heldElsewhere(number, heldBy, action));
    // With no hold and no open line, the sheet is either corrected or gone; sheetExists decides
    // which message fits.
    if (!anyRow(QStringLiteral("select 1 from jxc_kcpd where gl_djh=? and pd_status=0"), {number})) {
        refuseIf(sheetExists(number), corrected(number, action));
        throw Refusal(QStringLiteral("盘点单%1已不存在！").arg(number));
    }
    execSQL(QStringLiteral("delete from jxc_kcpd where gl_djh=?"), {number});
    tx.commit();
}

void releaseHeld(const QString& operatorName) {
    Transaction tx;
    // Corrected lines have no holder, so the condition can't reopen them.
    execSQL(QStringLiteral("update jxc_kcpd set pd_status=0,pd_hold=null where pd_hold=?"), {operatorName});
    tx.commit();
}

// Rebuilds the operator's list from the sheets open now. Earlier ticks are lost, since the old
// rows are deleted and the new ones start at 0.
void searchOpenSheets(const QString& operatorName, const QString& warehouseSn, const QString& sheetOperator) {
    Transaction tx;
    execSQL(QStringLiteral("delete from jxc_kcpdtemp where pd_czy=?"), {operatorName});
    // One row per sheet, with the number of its lines and the sum of its counts. The columns
    // outside the grouping need an aggregate, and max picks one value for each.
    QString sql = QStringLiteral(
        "insert into jxc_kcpdtemp (gl_djh,pd_rq,ck_name,a_name,sp_sl,pd_sl,pd_status,pd_czy) "
        "select a.gl_djh,max(a.pd_rq),max(b.ck_name),max(a.a_name),count(*),sum(a.pd_sl),0,? "
        "from jxc_kcpd a,jxc_ckxx b where a.ck_sn=b.ck_sn and a.pd_status=0");
    // The operator's mark stands in the select list, so it is bound before the optional filters.
    QVariantList params{operatorName};
    if (!warehouseSn.isEmpty()) {
        sql += QStringLiteral(" and a.ck_sn=?");
        params << warehouseSn;
    }
    if (!sheetOperator.isEmpty()) {
        sql += QStringLiteral(" and a.a_name=?");
        params << sheetOperator;
    }
    execSQL(sql + QStringLiteral(" group by a.gl_djh"), params);
    tx.commit();
}

void setTicked(const QString& operatorName, const QString& number, bool ticked) {
    Transaction tx;
    // In this table pd_status is the tick, unlike the line state of the same name in jxc_kcpd.
    execSQL(QStringLiteral("update jxc_kcpdtemp set pd_status=? where pd_czy=? and gl_djh=?"),
            {ticked ? 1 : 0, operatorName, number});
    tx.commit();
}

int tickedCount(const QString& operatorName) {
    return getFieldValue(QStringLiteral("select count(*) from jxc_kcpdtemp where pd_czy=? and pd_status<>0"),
                         {operatorName})
        .toInt();
}

void holdTicked(const QString& operatorName) {
    refuseIf(tickedCount(operatorName) == 0, QStringLiteral("请选择盘点单！"));
    Transaction tx;
    const QString ticked = QStringLiteral("select gl_djh from jxc_kcpdtemp where pd_czy=? and pd_status<>0");
    // Looks for double counts before anything is held. Only lines still open are read, the same
    // ones the update below takes.
    refuseDoubleCounts(openSelect(QStringLiteral("select a.g_sn,a.ck_sn,g.g_name from jxc_kcpd a left join jxc_goods g "
                                                 "on a.g_sn=g.g_sn where a.pd_status=0 and a.gl_djh in (") +
                                      ticked + QStringLiteral(") order by a.id"),
                                  {operatorName}));
    // The status test keeps the update off lines that another operator has taken since the search.
    // The name is bound twice: as the new holder and to find the ticks.
    execSQL(QStringLiteral("update jxc_kcpd set pd_status=1,pd_hold=? where pd_status=0 and gl_djh in (") + ticked +
                QStringLiteral(")"),
            {operatorName, operatorName});
    tx.commit();
}

namespace {
// cysl is the count minus the stock held now: 8 counted against 10 gives -2. The inner join leaves
// out lines whose stock row is gone, while a missing goods or warehouse record only leaves names
// empty.
const QString kDifferenceColumns = QStringLiteral(
    "select a.g_sn,g.g_name,g.dw_name,g.gg_name,a.pd_sl,b.kc_sl,a.pd_sl-b.kc_sl as cysl,"
    "c.ck_name,a.ck_sn,a.id,a.gl_djh,a.pd_rq "
    "from jxc_kcpd a join jxc_kcsp b on a.g_sn=b.g_sn and a.ck_sn=b.ck_sn "
    "left join jxc_goods g on a.g_sn=g.g_sn left join jxc_ckxx c on a.ck_sn=c.ck_sn ");
}  // namespace

Rows differences(const QString& operatorName) {
    return openSelect(kDifferenceColumns + QStringLiteral("where a.pd_hold=? order by a.g_sn,a.id"), {operatorName});
}

Rows differencesOf(const QVariantList& lineIds) {
    // An empty list would give "in ()", so it ends here with no rows.
    if (lineIds.isEmpty()) return {};
    QStringList marks;
    for (int i = 0; i < lineIds.size(); ++i) marks << QStringLiteral("?");
    return openSelect(kDifferenceColumns + QStringLiteral("where a.id in (") + marks.join(QLatin1Char(',')) +
                          QStringLiteral(") order by a.g_sn,a.id"),
                      lineIds);
}

// Books all lines the operator holds in one transaction and returns how many there were, 0 if
// none. A refusal on the way comes before the commit.
int correctStock(const QString& operatorName) {
    Transaction tx;
    // The stock is read inside the transaction: a sale since the count is overwritten by the
    // counted quantity, and the totals move by the difference to what the warehouse holds now.
    const Rows lines =
        openSelect(QStringLiteral("select a.id,a.g_sn,a.ck_sn,a.pd_sl,a.pd_rq,b.kc_sl,b.kc_cbj,g.g_jj,g.g_name "
                                  "from jxc_kcpd a join jxc_kcsp b on a.g_sn=b.g_sn and a.ck_sn=b.ck_sn "
                                  "left join jxc_goods g on a.g_sn=g.g_sn where a.pd_hold=? order by a.g_sn,a.id"),
                   {operatorName});
    // Each difference is taken from the stock read once above. With 10 in stock and counts of 12
    // and 11 for the same goods, +2 and +1 would both be added and leave 13.
    refuseDoubleCounts(lines);
    // All dates are checked before the first line is written; the month of each booking is cut
    // from them.
    for (int i = 0; i < lines.count(); ++i) {
        const QString date = lines.text(i, QStringLiteral("pd_rq"));
        requireDate(date, QStringLiteral("盘点日期不正确！"));
    }
    for (int i = 0; i < lines.count(); ++i) {
        const QString goodsSn = lines.text(i, QStringLiteral("g_sn"));
        const QString warehouseSn = lines.text(i, QStringLiteral("ck_sn"));
        const double difference =
            round4(lines.number(i, QStringLiteral("pd_sl")) - lines.number(i, QStringLiteral("kc_sl")));
        // The warehouse cost comes first, then the goods' g_jj, then 0. The test is for null, so a
        // stored cost of 0 is used as it is.
        double cost = 0;
        if (!lines.value(i, QStringLiteral("kc_cbj")).isNull())
            cost = lines.number(i, QStringLiteral("kc_cbj"));
        else if (!lines.value(i, QStringLiteral("g_jj")).isNull())
            cost = lines.number(i, QStringLiteral("g_jj"));

        // Status 1 without a holder marks the line as corrected, which closes it to changes and
        // deletion.
        execSQL(QStringLiteral("update jxc_kcpd set pd_status=1,pd_hold=null where id=?"),
                {lines.value(i, QStringLiteral("id"))});
        // The month gets the difference in quantity and value: -2 pieces at a cost of 3.5 are
        // booked as -7.
        posting::MonthFigures month;
        month.stockQty = difference;
        month.stockValue = round4(difference * cost);
        // Before the stock moves, so that a month created now starts from the stock before the count.
        posting::addToMonth(lines.text(i, QStringLiteral("pd_rq")).left(7), warehouseSn, month);
        posting::moveStockKeepCost(goodsSn, warehouseSn, difference, 0);
        // The goods' total moves by the same difference as the warehouse row, which keeps the two
        // in step.
        posting::moveGoodsTotal(goodsSn, difference);
    }
    // The sheets just corrected are no longer open, so the operator's list is emptied with them.
    execSQL(QStringLiteral("delete from jxc_kcpdtemp where pd_czy=?"), {operatorName});
    tx.commit();
    return lines.count();
}

}  // namespace jxc::stocktake

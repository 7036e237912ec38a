/*
 * Reads and writes the lines of a transfer, loss or overflow document while it is being entered.
 * Goods are first picked into jxc_tempspxf under the operator's name; copyPicked then puts them
 * under the draft's number in the line table of its kind, where the line queries show them and
 * changeDocumentLine edits them. Document rows are found by number and operator together. A write
 * under a number runs in a transaction that first calls requireReservation, and the line queries
 * give no rows for a draft that is not open.
 */
#include "engine/stock/StockDocumentLines.h"

#include "datalayer/DocKinds.h"
#include "datalayer/Money.h"
#include "engine/documents/DocumentDraft.h"

namespace jxc::stocklines {

namespace {

// Asked before lossKindOf, which throws for a DB draft.
bool isTransfer(const DocumentDraft& draft) { return QLatin1String(draft.kind().prefix) == QLatin1String("DB"); }

}  // namespace

// The value is worked out in the select: 3 pieces at a retail price of 12.5 show 37.5, and goods
// with a null price count as 0.
Rows transferLines(const DocumentDraft& draft) {
    if (!draft.isOpen()) return {};
    return openSelect(
        QStringLiteral("select a.*,b.g_name,b.g_jm,b.dw_name,b.gg_name,b.color_name,b.g_sj,"
                       "a.db_sl*coalesce(b.g_sj,0) as zje from jxc_dbsp a,jxc_goods b where a.g_sn=b.g_sn "
                       "and a.gl_djh=? and a.a_name=? order by a.id"),
        {draft.number(), draft.operatorName()});
}

// lossTables supplies the table and column names, and the aliases let a caller read a loss and an
// overflow alike.
Rows lossLines(const DocumentDraft& draft) {
    if (!draft.isOpen()) return {};
    const LossTables t = lossTables(lossKindOf(draft.kind()));
    return openSelect(QStringLiteral("select a.*,a.%1 as sl,a.%2 as dj,a.%3 as zje,a.%4 as dnote,b.g_name,b.g_jm,"
                                     "b.dw_name,b.gg_name,b.color_name from %5 a,jxc_goods b where a.g_sn=b.g_sn and "
                                     "a.gl_djh=? and a.a_name=? order by a.id")
                          .arg(t.qty, t.price, t.amount, t.lineNote, t.lines),
                      {draft.number(), draft.operatorName()});
}

Rows preview(const QString& operatorName) {
    return openSelect(QStringLiteral("select * from jxc_cfsptmp where a_name=? order by id"), {operatorName});
}

Rows pickedLine(qlonglong id, const QString& operatorName) {
    return openSelect(QStringLiteral("select g_sn,ts_sl as sl,ts_note as dnote,g_xlh from jxc_tempspxf where id=? and "
                                     "a_name=?"),
                      {id, operatorName});
}

Rows documentLine(const DocumentDraft& draft, qlonglong id) {
    if (!draft.isOpen()) return {};
    // The empty dnote gives a transfer line the same columns as a loss line, so the caller needs
    // no case of its own.
    if (isTransfer(draft))
        return openSelect(QStringLiteral("select g_sn,db_sl as sl,'' as dnote,g_xlh from jxc_dbsp where id=? and "
                                         "gl_djh=? and a_name=?"),
                          {id, draft.number(), draft.operatorName()});
    const LossTables t = lossTables(lossKindOf(draft.kind()));
    return openSelect(QStringLiteral("select g_sn,%1 as sl,%2 as dnote,g_xlh from %3 where id=? and gl_djh=? and "
                                     "a_name=?")
                          .arg(t.qty, t.lineNote, t.lines),
                      {id, draft.number(), draft.operatorName()});
}

void addPicked(const QString& goodsSn, double quantity, const QString& note, const QString& serials,
               const QString& operatorName) {
    // Price and amount go in as 0, because copyPicked values a loss line from the goods row and
    // not from here.
    execSQL(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,ts_note,a_name,g_xlh) "
                           "values (?,0,?,0,0,?,?,?)"),
            {goodsSn, quantity, note, operatorName, serials});
}

void changePicked(qlonglong id, double quantity, const QString& note, const QString& serials,
                  const QString& operatorName) {
    execSQL(QStringLiteral("update jxc_tempspxf set ts_sl=?,ts_note=?,g_xlh=? where id=? and a_name=?"),
            {quantity, note, serials, id, operatorName});
}

void changeDocumentLine(DocumentDraft& draft, qlonglong id, double quantity, const QString& note,
                        const QString& serials) {
    Transaction tx;
    draft.requireReservation();
    const QString number = draft.number();
    const QString who = draft.operatorName();
    if (isTransfer(draft)) {
        execSQL(QStringLiteral("update jxc_dbsp set db_sl=?,g_xlh=? where id=? and gl_djh=? and a_name=?"),
                {quantity, serials, id, number, who});
    } else {
        const LossTables t = lossTables(lossKindOf(draft.kind()));
        // The line keeps the price it was copied with, whatever the goods cost now: at a price of
        // 2.5 a new quantity of 4 stores an amount of 10. A null price counts as 0.
        const double price = getFieldValue(QStringLiteral("select coalesce(%1,0) from %2 where id=? and gl_djh=? and "
                                                          "a_name=?")
                                               .arg(t.price, t.lines),
                                           {id, number, who})
                                 .toDouble();
        execSQL(QStringLiteral("update %1 set %2=?,%3=?,g_xlh=?,%4=? where id=? and gl_djh=? and a_name=?")
                    .arg(t.lines, t.qty, t.lineNote, t.amount),
                {quantity, note, serials, round4(price * quantity), id, number, who});
    }
    tx.commit();
}

void copyPicked(DocumentDraft& draft) {
    Transaction tx;
    draft.requireReservation();
    const QString number = draft.number();
    const QString who = draft.operatorName();
    if (isTransfer(draft)) {
        // One statement is enough here, since a transfer line carries no price or amount to work
        // out.
        execSQL(QStringLiteral("insert into jxc_dbsp (gl_djh,db_sl,g_sn,a_name,g_xlh) select ?,ts_sl,g_sn,a_name,"
                               "g_xlh from jxc_tempspxf where a_name=? order by id"),
                {number, who});
        tx.commit();
        return;
    }
    const LossTables t = lossTables(lossKindOf(draft.kind()));
    // The join fetches the purchase price, 0 where it is null.
    const Rows picked = openSelect(QStringLiteral("select a.ts_sl,coalesce(b.g_jj,0) as jj,a.ts_note,a.g_sn,a.g_xlh "
                                                  "from jxc_tempspxf a join jxc_goods b on a.g_sn=b.g_sn where "
                                                  "a.a_name=? order by a.id"),
                                   {who});
    for (int i = 0; i < picked.count(); ++i) {
        // The amount is rounded by round4 as in changeDocumentLine, so saving a line with its
        // quantity unchanged leaves its amount as it was.
        const double qty = picked.number(i, QStringLiteral("ts_sl"));
        const double price = picked.number(i, QStringLiteral("jj"));
        execSQL(QStringLiteral("insert into %1 (gl_djh,%2,%3,%4,%5,g_sn,a_name,g_xlh) values (?,?,?,?,?,?,?,?)")
                    .arg(t.lines, t.qty, t.price, t.amount, t.lineNote),
                {number, picked.value(i, QStringLiteral("ts_sl")), picked.value(i, QStringLiteral("jj")),
                 round4(price * qty), picked.value(i, QStringLiteral("ts_note")),
                 picked.text(i, QStringLiteral("g_sn")), who, picked.value(i, QStringLiteral("g_xlh"))});
    }
    tx.commit();
}

}  // namespace jxc::stocklines

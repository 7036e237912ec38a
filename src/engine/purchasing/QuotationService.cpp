/*
 * Gathers quoted goods as scratch rows, stores them as customer or supplier quotations, and edits
 * or deletes stored ones. A QuotationSide picks the table and columns throughout. The scratch rows
 * belong to an operator name, not to a side, so the side is settled only when saveQuotations runs.
 * Refusals come before the writes they guard.
 */
#include "engine/purchasing/QuotationService.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/Money.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"
#include "engine/documents/DocumentDraft.h"

namespace jxc {

namespace {

// Table and column names cannot be bound to a mark, so they are put into the statement's text;
// they come only from the fixed names here and in priceColumn, which must stay in step.
QString table(QuotationSide side) {
    return side == QuotationSide::Customer ? QStringLiteral("jxc_khbj") : QStringLiteral("jxc_ghsbj");
}
QString priceColumn(QuotationSide side) {
    return side == QuotationSide::Customer ? QStringLiteral("kb_bj") : QStringLiteral("gb_bj");
}

}  // namespace

void addQuotedGoods(const QString& goodsSn, double price, const LoginState& who) {
    requireUnitPriceInBound(price);
    // Amount and ts_dzl are set to 0 and no quantity is given: a quotation needs only goods and
    // price.
    execSQL(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_zje,ts_dzl,a_name) values (?,?,0,0,?)"),
            {goodsSn, round4(price), who.operatorName});
}

void setQuotedGoodsPrice(qint64 scratchId, double price) {
    requireUnitPriceInBound(price);
    execSQL(QStringLiteral("update jxc_tempspxf set ts_dj=? where id=?"), {round4(price), scratchId});
}

namespace {

void requireKnownParty(QuotationSide side, const QString& partySn) {
    const bool customer = side == QuotationSide::Customer;
    // An empty code is unknown without asking the database, as && stops at the first test.
    const bool known = !partySn.isEmpty() &&
                       !getFieldValue(customer ? QStringLiteral("select 1 from jxc_khxx where kh_sn=? limit 1")
                                               : QStringLiteral("select 1 from jxc_ghsxx where ghs_sn=? limit 1"),
                                      {partySn})
                            .isEmpty();
    refuseIf(!known, customer ? QStringLiteral("客户名称不正确，重新填写！") : QStringLiteral("供货商名称不正确，重新填写！"));
}

}  // namespace

void checkQuotationParty(QuotationSide side, const QString& partyName, const QString& partySn) {
    // The name is tested first, so an empty field gets the message that it must be filled in, not
    // the one about an incorrect name.
    refuseIf(partyName.trimmed().isEmpty(), side == QuotationSide::Customer ? QStringLiteral("客户名称必须填写！")
                                                                            : QStringLiteral("供货商名称必须填写！"));
    requireKnownParty(side, partySn);
}

int saveQuotations(QuotationSide side, const QString& partySn, const QString& staffSn, const QString& note,
                   const QString& date, const LoginState& who) {
    Transaction tx;
    const bool customer = side == QuotationSide::Customer;
    // Checked again although the dialog may have called checkQuotationParty, since the party could
    // have been deleted in between.
    requireKnownParty(side, partySn);
    const QString text = filterText2(note.trimmed());
    // Date, note and party are bound into the select list and so repeat on each stored row; goods,
    // price and operator come from the scratch row. The supplier branch has one mark fewer,
    // because its staff code is written in the statement and `staffSn` is not used. With no
    // scratch rows nothing is stored and the result is 0.
    const int n = customer
                      ? execSQL(QStringLiteral("insert into jxc_khbj (g_sn,kb_bj,kb_bjrq,kb_note,kh_sn,a_name,u_sn) "
                                               "select g_sn,ts_dj,?,?,?,a_name,? from jxc_tempspxf where a_name=? "
                                               "order by id"),
                                {date, text, partySn, staffSn, who.operatorName})
                      : execSQL(QStringLiteral("insert into jxc_ghsbj (g_sn,gb_bj,gb_bjrq,gb_note,ghs_sn,a_name,u_sn) "
                                               "select g_sn,ts_dj,?,?,?,a_name,'100001' from jxc_tempspxf "
                                               "where a_name=? order by id"),
                                {date, text, partySn, who.operatorName});
    // In the same transaction as the insert, so the rows cannot be stored and then remain to be
    // saved a second time.
    execSQL(QStringLiteral("delete from jxc_tempspxf where a_name=?"), {who.operatorName});
    tx.commit();
    return n;
}

void setQuotationPrice(QuotationSide side, qint64 id, double price) {
    requireUnitPriceInBound(price);
    execSQL(QStringLiteral("update ") + table(side) + QStringLiteral(" set ") + priceColumn(side) +
                QStringLiteral("=? where id=?"),
            {round4(price), id});
}

void deleteQuotation(QuotationSide side, qint64 id) {
    execSQL(QStringLiteral("delete from ") + table(side) + QStringLiteral(" where id=?"), {id});
}

QString addQuotedReceiptLine(const QString& goodsSn, double price, double quantity, const QString& serials,
                             const LoginState& who) {
    // Runs before the draft is created, so a refused price or quantity starts no receipt.
    checkLineEntry(LineDocument::Receipt, price, quantity);
    Transaction tx;
    // The looked-up kind is dereferenced at once, so "CJ" has to remain a known prefix. Draft and
    // first line share one transaction: no empty draft is left if adding the line fails.
    DocumentDraft draft =
        DocumentDraft::create(*docKindByPrefix(QStringLiteral("CJ")), Clock::today(), who.operatorName);
    DraftLine line;
    line.goodsSn = goodsSn;
    line.price = price;
    line.quantity = quantity;
    line.serials = filterText2(serials.trimmed());
    draft.add(line);
    tx.commit();
    return draft.number();
}

}  // namespace jxc

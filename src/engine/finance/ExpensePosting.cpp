/*
 * Books income and expenses that belong to no goods document, and keeps the list of types they are
 * filed under. A posting checks everything first, then writes the entry and its cash journal row
 * with one signed amount in one transaction. Entries keep the type's name and side text, not its
 * id, which is what ties them to the type list.
 */
#include "engine/finance/ExpensePosting.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/Money.h"
#include "datalayer/PostingKit.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"
#include "engine/finance/CashPosting.h"

namespace jxc::finance {

// These texts are stored in fy_sc and compared again by the queries, some of which spell them out
// in their SQL, so a change here must be made there and in the stored rows too.
QString sideText(EntrySide side) { return side == EntrySide::Income ? QStringLiteral("收入") : QStringLiteral("费用"); }

void postExpenseEntry(const ExpenseEntry& e, const LoginState& who) {
    const bool income = e.side == EntrySide::Income;
    Transaction tx;
    requirePositiveAmount(e.amount);
    const QString type = e.typeName;
    refuseIf(type.isEmpty(), income ? QStringLiteral("请选择收入类型！") : QStringLiteral("请选择费用类型！"));
    refuseIf(e.staffSn.isEmpty(), QStringLiteral("请选择经办人！"));
    // An entry whose type is gone would never show in the totals.
    refuseIf(getFieldValue(QStringLiteral("select id from jxc_fylx where fy_lx=? and fy_fx=? limit 1"),
                           {type, income ? 1 : 0})
                 .isEmpty(),
             QStringLiteral("所选类型已不存在，请重新选择类型！"));
    const QString staffName = posting::partyName(posting::Party::Staff, e.staffSn);
    const QString account = requireAccount(e.account);
    // One signed value serves both the entry and the journal row: an expense of 80 is -80 in each,
    // an income of 80 is 80.
    const double amount = (income ? 1 : -1) * roundTo(e.amount, 2);
    const QString note = filterText(e.note.trimmed());
    // Read once, so that the entry and its journal row carry the same date even when the posting
    // runs over midnight.
    const QString today = Clock::todayText();
    execSQL(QStringLiteral("insert into jxc_yyfy (fy_rq,fy_lx,u_sn,fy_je,fy_note,a_name,fy_sc) values (?,?,?,?,?,?,?)"),
            {today, type, e.staffSn, amount, note, who.operatorName, sideText(e.side)});
    posting::CashRow row;
    row.date = today;
    row.kind = income ? QStringLiteral("收入收款") : QStringLiteral("费用付款");
    row.amount = amount;
    row.staffName = staffName;
    row.account = account;
    row.note = QStringLiteral("[名目：") + type + QStringLiteral("]") + note;
    row.operatorName = who.operatorName;
    posting::bookCash(row);
    tx.commit();
}

// Names already in the list are not looked for, so the same name can be stored twice; entryTotals
// lists such a pair once.
QString addEntryType(EntrySide side, const QString& name, const QString& note) {
    const QString n = filterText(name.trimmed());
    if (n.isEmpty()) return QString();
    Transaction tx;
    execSQL(QStringLiteral("insert into jxc_fylx (fy_lx,fy_note,fy_fx) values (?,?,?)"),
            {n, filterText(note.trimmed()), side == EntrySide::Income ? 1 : 0});
    tx.commit();
    return n;
}

// Entries hold the name, so adding a type of the same name and side later brings the old entries
// back into entryTotals.
void deleteEntryType(int id) {
    Transaction tx;
    execSQL(QStringLiteral("delete from jxc_fylx where id=?"), {id});
    tx.commit();
}

}  // namespace jxc::finance

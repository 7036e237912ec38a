/*
 * Keeps a document's paid, due and discount columns in step with the allocation rows in jxc_fkmx.
 * allocate() changes the columns and inserts a row; takeBackAllocations() reads a voucher's rows,
 * applies them with opposite signs and deletes them. Neither calls addPartnerBalance(), so the
 * partner's balance needs its own call. Table and column names come from AccountSide, which lets
 * one set of statements serve suppliers and customers.
 */
#include "engine/accounts/AccountBooks.h"

#include "datalayer/Db.h"
#include "datalayer/Money.h"
#include "datalayer/PostingKit.h"

namespace jxc::acct {

namespace {

constexpr int kNoteLength = 200;

// The write-off in the statistics of the document's own day and month.
void bookWriteOff(const AccountSide& s, const QString& document, double amount) {
    const Rows h = openSelect(
        QStringLiteral("select %1,ck_sn from %2 where %3=? limit 1").arg(c(s.docDate), c(s.docHeader), c(s.docNumber)),
        {document});
    // Without a header there is no date to book under, so the statistics stay unchanged;
    // allocate() still inserts its row.
    if (h.isEmpty()) return;
    // The first ten characters are the day and the first seven the month: "2024-03-15 10:20:00"
    // books to 2024-03-15 and 2024-03.
    const QString date = h.text(0, 0).left(10), warehouse = h.text(0, 1);
    if (s.side == Side::Supplier) {
        posting::DayFigures day;
        day.purchaseAmount = -amount;
        posting::addToDay(date, day);
        posting::MonthFigures month;
        month.stockValue = -amount;
        month.purchaseAmount = -amount;
        posting::addToMonth(date.left(7), warehouse, month);
    } else {
        posting::DayFigures day;
        day.salesProfit = -amount;
        posting::addToDay(date, day);
    }
}

void appendToNote(const AccountSide& s, const QString& document, const QString& text) {
    // A null note reads as empty, so the appended text is not lost to a null.
    const QString note = getFieldValue(QStringLiteral("select coalesce(%1,'') from %2 where %3=? limit 1")
                                           .arg(c(s.docNote), c(s.docHeader), c(s.docNumber)),
                                       {document});
    execSQL(QStringLiteral("update %1 set %2=? where %3=?").arg(c(s.docHeader), c(s.docNote), c(s.docNumber)),
            {appendedNote(note, text), document});
}

}  // namespace

QString deletedVoucherNote(const QString& today, double amount) {
    return today + QStringLiteral("删除付款单共计") + moneyText(round4(amount)) + QStringLiteral("元");
}

QString appendedNote(const QString& note, const QString& text) {
    const QString all = note + text;
    // Length counts UTF-16 units: 190 in the note plus 30 new make 220, and the first 20 are
    // dropped.
    return all.size() <= kNoteLength ? all : all.right(kNoteLength);
}

void addPartnerBalance(const AccountSide& s, const QString& partnerSn, double change) {
    if (s.side == Side::Supplier)
        posting::addSupplierBalance(partnerSn, change, false);
    else
        posting::addCustomerBalance(partnerSn, change, false);
}

void allocate(const AccountSide& s, const QString& voucher, const QString& document, double paid, double writtenOff,
              const QString& noteSuffix) {
    // The due column is the document's total, not what is still open. With due 100 and nothing
    // paid, paying 60 and writing off 5 gives paid 60, due 95 and discount 5, leaving 35 open.
    execSQL(QStringLiteral("update %1 set %2=round(coalesce(%2,0)+?,4),%3=round(coalesce(%3,0)-?,4),"
                           "%4=round(coalesce(%4,0)+?,4) where %5=?")
                .arg(c(s.docHeader), c(s.docPaid), c(s.docDue), c(s.docDiscount), c(s.docNumber)),
            {paid, writtenOff, writtenOff, document});
    if (!noteSuffix.isEmpty()) appendToNote(s, document, noteSuffix);
    if (!isZero(writtenOff)) bookWriteOff(s, document, writtenOff);
    // The reversal works from this row alone, so it must hold both amounts at the columns' four
    // decimals.
    execSQL(QStringLiteral("insert into jxc_fkmx (fk_sn,gl_djh,fk_je,fk_lx,fk_yhje) values (?,?,?,1,?)"),
            {voucher, document, round4(paid), round4(writtenOff)});
}

double takeBackAllocations(const AccountSide& s, const QString& voucher, const QString& today) {
    const Rows a = openSelect(
        QStringLiteral("select gl_djh,coalesce(fk_je,0) as je,coalesce(fk_yhje,0) as yh from jxc_fkmx where fk_sn=? "
                       "order by id desc"),
        {voucher});
    double total = 0;
    for (int i = 0; i < a.count(); ++i) {
        const QString document = a.text(i, 0);
        const double paid = a.number(i, QStringLiteral("je")), writtenOff = a.number(i, QStringLiteral("yh"));
        execSQL(QStringLiteral("update %1 set %2=round(coalesce(%2,0)-?,4),%3=round(coalesce(%3,0)+?,4),"
                               "%4=round(coalesce(%4,0)-?,4) where %5=?")
                    .arg(c(s.docHeader), c(s.docPaid), c(s.docDue), c(s.docDiscount), c(s.docNumber)),
                {paid, writtenOff, writtenOff, document});
        // The negated amount turns the booking round: a write-off of 5 adds 5 back to the figures.
        if (!isZero(writtenOff)) bookWriteOff(s, document, -writtenOff);
        appendToNote(s, document, deletedVoucherNote(today, paid));
        total += paid + writtenOff;
    }
    // Deleted only after the loop has used them; rows left behind would be taken back again by a
    // second call.
    execSQL(QStringLiteral("delete from jxc_fkmx where fk_sn=?"), {voucher});
    return round4(total);
}

}  // namespace jxc::acct

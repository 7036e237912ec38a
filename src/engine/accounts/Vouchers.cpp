/*
 * Posts a payment between the shop and a supplier or customer: it settles one document, or is
 * spread over the partner's open ones, and whatever settles nothing is kept as an advance. One
 * body of code serves both sides, because AccountSide supplies the tables, columns, words and the
 * sign of the balance. postVoucher first tests the input, then reads the outstanding amount inside
 * its transaction, settles how a shortfall is treated, and only then writes balance, cash,
 * allocations and voucher rows, committing last. The small query functions supply its figures and
 * conditions, so they must run before its own writes change their answers.
 */
#include "engine/accounts/Vouchers.h"

#include "datalayer/Codes.h"
#include "datalayer/Db.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingKit.h"
#include "datalayer/Refusal.h"
#include "engine/accounts/AccountBooks.h"
#include "engine/documents/DocumentPosting.h"

namespace jxc::acct {

namespace {

struct Open {
    QString number, date, warehouse, note;
    // Signed: a document paid beyond its due has a negative figure here, and openDocuments returns
    // it too because its filter tests the absolute difference.
    double outstanding = 0;
};

// The partner's documents with something outstanding, oldest number first.
QList<Open> openDocuments(const AccountSide& s, const QString& partnerSn) {
    // The limit 0.00005 goes with the rounding to four places: a smaller difference would round to
    // 0, so such a document counts as settled. Nulls in due or paid count as 0.
    const Rows r = openSelect(
        QStringLiteral("select %1,%2,ck_sn,coalesce(%3,''),round(coalesce(%4,0)-coalesce(%5,0),4) as w from %6 "
                       "where %7=? and abs(coalesce(%4,0)-coalesce(%5,0))>=0.00005 order by %1")
            .arg(c(s.docNumber), c(s.docDate), c(s.docNote), c(s.docDue), c(s.docPaid), c(s.docHeader),
                 c(s.partnerCode)),
        {partnerSn});
    QList<Open> out;
    for (int i = 0; i < r.count(); ++i)
        out << Open{r.text(i, 0), r.text(i, 1), r.text(i, 2), r.text(i, 3), r.number(i, QStringLiteral("w"))};
    return out;
}

QString amountText(double v) { return moneyText(round4(v)); }

}  // namespace

// With a document the result is its due less its paid, and partnerSn is not looked at, so
// postVoucher checks the owner first. Without one it comes from the partner's balance, turned so
// that a positive result is what remains to be settled: with balanceSign -1 a balance of 150 gives
// 150, with +1 a balance of -150 does. Zero or less means that nothing is open.
double outstandingOf(const AccountSide& s, const QString& partnerSn, const QString& document) {
    if (!document.isEmpty())
        return toNumber(getFieldValue(QStringLiteral("select round(coalesce(%1,0)-coalesce(%2,0),4) from %3 where %4=? "
                                                     "limit 1")
                                          .arg(c(s.docDue), c(s.docPaid), c(s.docHeader), c(s.docNumber)),
                                      {document}));
    const double balance = toNumber(getFieldValue(QStringLiteral("select coalesce(%1,0) from %2 where %3=? limit 1")
                                                      .arg(c(s.balance), c(s.partnerTable), c(s.partnerCode)),
                                                  {partnerSn}));
    return round4(-s.balanceSign * balance);
}

// True only while the partner has neither a return nor a voucher row. postVoucher asks before
// inserting its own row, which would otherwise make the answer false; once a voucher stands, a
// spread write-off is no longer offered.
bool writeOffOffered(const AccountSide& s, const QString& partnerSn) {
    return !anyRow(QStringLiteral("select 1 from %1 where %2=?").arg(c(s.returnHeader), c(s.partnerCode)),
                   {partnerSn}) &&
           !anyRow(QStringLiteral("select 1 from %1 where %2=?").arg(c(s.voucherTable), c(s.partnerCode)), {partnerSn});
}

// An advance exactly equal to the shortfall suffices; a zero or negative shortfall gives false.
bool advanceCovers(const AccountSide& s, const QString& partnerSn, double shortfall) {
    return shortfall > 0 && compareMoney(advanceHeld(s, partnerSn), shortfall) >= 0;
}

// Takes the amount as positive on both sides; the direction comes from balanceSign. The mode in
// the voucher matters only when the amount is below what is outstanding. The result carries the
// outstanding amount found before posting, the voucher's number and, when an advance was drawn on,
// the number of that second row.
VoucherResult postVoucher(const AccountSide& s, const Voucher& v, const LoginState& who) {
    requireMoneyInRange(v.amount);
    Transaction tx;
    const double p = round4(v.amount);
    refuseIf(p <= 0 || isZero(p), QString::fromUtf8(s.amountRefusal));
    requireDate(v.date, QStringLiteral("日期不正确！"));
    const posting::Party party = s.side == Side::Supplier ? posting::Party::Supplier : posting::Party::Customer;
    const QString partnerName = posting::partyName(party, v.partnerSn);
    // A shop without staff of the side's duty pays without one; a staff member chosen must still exist.
    const QString staffName = v.staffSn.isEmpty() ? QString() : posting::partyName(posting::Party::Staff, v.staffSn);
    requireAccount(p, v.account, QStringLiteral("所选账户已不存在，请重新选择账户！"));
    const QString doc = v.document.trimmed();
    // The journal row of a voucher for one document names that document's warehouse (as it is
    // called now; empty when it is gone); a spread names none.
    QString warehouseName;
    if (!doc.isEmpty()) {
        // The left join keeps a document whose warehouse is gone; an inner join would return no
        // row and the document would be refused as missing.
        const Rows owner =
            openSelect(QStringLiteral("select a.%1,coalesce(b.ck_name,'') from %2 a left join jxc_ckxx b "
                                      "on b.ck_sn=a.ck_sn where a.%3=? limit 1")
                           .arg(c(s.partnerCode), c(s.docHeader), c(s.docNumber)),
                       {doc});
        refuseIf(owner.isEmpty() || owner.text(0, 0).isEmpty(), QStringLiteral("单据%1已不存在！").arg(doc));
        refuseIf(owner.text(0, 0) != v.partnerSn,
                 QStringLiteral("单据%1不是该%2的单据！").arg(doc, QString::fromUtf8(s.partnerWord)));
        warehouseName = owner.text(0, 1);
    }

    // Read inside the transaction: what is outstanding now, whatever the window showed.
    const double q = outstandingOf(s, v.partnerSn, doc);
    // An amount that reaches the outstanding figure overrides the mode passed in, so a write-off
    // chosen against an older, larger figure has no effect.
    QString mode = QString::fromLatin1(kPaidInFull);
    if (compareMoney(p, q) < 0) {
        mode = v.mode;
        const double shortfall = round4(q - p);
        const bool spread = doc.isEmpty();
        // Drawing on the advance needs a single document, since the extra row written for it names
        // one. An empty or unknown mode is refused here, but only when there is a shortfall.
        const bool known = mode == QLatin1String(kKeepDebt) || mode == QLatin1String(kWriteOff) ||
                           (!spread && mode == QLatin1String(kFromAdvance));
        refuseIf(!known, QStringLiteral("请选择差额的处理方式！"));
        refuseIf(spread && mode == QLatin1String(kWriteOff) && !writeOffOffered(s, v.partnerSn),
                 QStringLiteral("该%1已有退货或收付款记录，不能核销差额！").arg(QString::fromUtf8(s.partnerWord)));
        refuseIf(mode == QLatin1String(kFromAdvance) && !advanceCovers(s, v.partnerSn, shortfall),
                 QStringLiteral("预付款不足%1元，不能从预付款中扣除！").arg(amountText(shortfall)));
    }
    const bool writeOff = mode == QLatin1String(kWriteOff);
    const bool fromAdvance = mode == QLatin1String(kFromAdvance);

    VoucherResult result;
    result.outstanding = q;
    result.number = getDjhByDate(c(s.voucherTable), c(s.voucherNumber), c(s.voucherPrefix), v.date);
    const QString sn = result.number;
    const QString word = QString::fromUtf8(s.payWord);
    auto suffix = [&](double x) {
        return v.date + QLatin1Char(':') + sn + word + amountText(x) + QStringLiteral("元");
    };

    // The balance changes from its stored value: by the cash, or by the whole outstanding amount
    // when the shortfall is written off.
    addPartnerBalance(s, v.partnerSn, s.balanceSign * (writeOff ? q : p));
    // The cash booked is p even with a write-off, as the written-off part never changed hands. Its
    // sign is opposite to that of the balance change.
    posting::bookCash({v.date, sn, QString::fromUtf8(s.journalKind), -s.balanceSign * p, staffName, partnerName,
                       v.partnerSn, warehouseName, v.account, v.note, who.operatorName});

    double advance = 0;
    QString voucherNote;
    if (doc.isEmpty()) {
        // g is the money still to be spread. With 100 against documents of 60, 50 and 40, keeping
        // the debt pays 60 and 40 and leaves the third untouched; writing off pays 60, 40 and 0
        // and writes off 0, 10 and 40, which together make the 150 outstanding.
        double g = p;
        bool anyDocument = false;
        if (q > 0) {
            for (const Open& o : openDocuments(s, v.partnerSn)) {
                anyDocument = true;
                double u = 0, r = 0;
                if (writeOff) {
                    // A negative outstanding amount is taken whole and raises g: with 50 left, a
                    // document at -20 leaves 70 for the following ones.
                    u = g < o.outstanding ? g : o.outstanding;
                    r = round4(o.outstanding - u);
                } else {
                    u = g < o.outstanding ? g : o.outstanding;
                }
                u = round4(u);
                if (isZero(u) && isZero(r)) {
                    if (!writeOff) break;
                    continue;
                }
                allocate(s, sn, o.number, u, r, isZero(u) ? QString() : suffix(u));
                g = round4(g - u);
                if (g <= 0) {
                    g = 0;
                    // A write-off goes on after the money is used up, because the remaining
                    // documents must still be closed by their r.
                    if (!writeOff) break;
                }
            }
        }
        advance = g > 0 ? g : 0;
        voucherNote =
            QString::fromUtf8(s.docWord) + QStringLiteral("合计") + word + amountText(p) + QStringLiteral("元");
        // With nothing outstanding, or a balance that no open document explains, the whole payment
        // becomes an advance and the note about settled documents is dropped.
        if ((q > 0 && !anyDocument) || q <= 0) {
            advance = p;
            voucherNote.clear();
        }
    } else {
        // Paying 100 on a document of 80 allocates 80 and leaves an advance of 20. Paying 60 on
        // one of 100 from the advance allocates the full 100, and the missing 40 is taken by the
        // second row below.
        const double taken = (fromAdvance || compareMoney(p, q) > 0) ? q : p;
        if (writeOff)
            allocate(s, sn, doc, p, round4(q - p), suffix(p));
        else
            allocate(s, sn, doc, taken, 0, suffix(taken));
        advance = compareMoney(p, q) > 0 ? round4(p - q) : 0.0;
        voucherNote = QStringLiteral("为") + QString::fromUtf8(s.docWord) + doc + word + amountText(p > q ? q : p) +
                      QStringLiteral("元");
    }
    execSQL(QStringLiteral("insert into %1 (%2,%3,%4,%5,%6,gl_djh,%7,u_sn,a_name,%8) values (?,?,?,?,?,?,?,?,?,?)")
                .arg(c(s.voucherTable), c(s.voucherNumber), c(s.voucherDate), c(s.voucherMethod), c(s.voucherAdvance),
                     c(s.voucherNote), c(s.voucherCash), c(s.partnerCode)),
            {sn, v.date, v.method, round4(advance), voucherNote, doc, p, v.staffSn, who.operatorName, v.partnerSn});
    if (fromAdvance) {
        // The shortfall leaves the advance: a row of its own, linked to the voucher it belongs to.
        const double shortfall = round4(q - p);
        // Drawn only now, with the first voucher row already in the table the number is drawn for,
        // so that the two rows get different numbers.
        result.advanceNumber = getDjhByDate(c(s.voucherTable), c(s.voucherNumber), c(s.voucherPrefix), v.date);
        // Cash is 0 and the advance negative: the money came in with an earlier voucher, which
        // already moved cash and balance, so neither is changed again here.
        execSQL(QStringLiteral("insert into %1 (%2,%3,%4,%5,%6,gl_djh,%7,u_sn,a_name,%8,%9) values "
                               "(?,?,?,?,?,?,0,?,?,?,?)")
                    .arg(c(s.voucherTable), c(s.voucherNumber), c(s.voucherDate), c(s.voucherMethod),
                         c(s.voucherAdvance), c(s.voucherNote), c(s.voucherCash), c(s.partnerCode), c(s.voucherLink)),
                {result.advanceNumber, v.date, v.method, -shortfall,
                 doc + QStringLiteral("从预付款中支付") + amountText(shortfall) + QStringLiteral("元"), doc, v.staffSn,
                 who.operatorName, v.partnerSn, sn});
    }
    writeLog(QString::fromUtf8(s.logWord) + sn + QStringLiteral("，付款金额：") + amountText(p) + QStringLiteral("元"),
             who.operatorName);
    tx.commit();
    return result;
}

}  // namespace jxc::acct

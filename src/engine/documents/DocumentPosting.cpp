/*
 * Turns the lines and header of a draft, or of a document waiting for audit, into one
 * DocumentBooking, checks it and writes it to the pending, line, ledger and voucher tables. A
 * draft goes through enteredBooking() and readDocument(), and savePending() can then park it for
 * audit. An audit starts from auditBooking(), is filled and checked by openAudit() and is ended by
 * closeAudit(). The booking is the shared state: the ledger and movement writers use the goods
 * facts and party names that the reading steps put there, so those steps come first. commitDraft()
 * closes a draft's side once its writes are done.
 */
#include "engine/documents/DocumentPosting.h"

#include "datalayer/Codes.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/Refusal.h"
#include "engine/documents/DocumentDraft.h"

#include <QCryptographicHash>
#include <QDate>
#include <QStringList>

namespace jxc {

// Table and column names come from the kind, while the result has fixed aliases (dj, dzl, sl,
// zje), so postedLinesOf() can read any kind. A kind with an empty lineRate gets the constant 1,
// meaning no discount.
Rows operatorLines(const DocKind& kind, const QString& number, const QString& operatorName) {
    const QString rate = *kind.lineRate ? col(kind.lineRate) : QStringLiteral("1");
    return openSelect(QStringLiteral("select g_sn,%1 as dj,%2 as dzl,%3 as sl,%4 as zje,a_name,g_xlh from %5 "
                                     "where %6=? and a_name=? order by id")
                          .arg(col(kind.linePrice), rate, col(kind.lineQty), col(kind.lineAmount), col(kind.lines),
                               col(kind.lineNumber)),
                      {number, operatorName});
}

// Reads cells by alias, so each select whose rows come here must name its columns g_sn, dj, dzl,
// sl, zje, a_name and g_xlh, as operatorLines() and openAudit() do.
QVector<PostedLine> postedLinesOf(const Rows& rows) {
    QVector<PostedLine> lines;
    for (int i = 0; i < rows.count(); ++i) {
        PostedLine l;
        l.goodsSn = rows.text(i, QStringLiteral("g_sn"));
        l.price = rows.number(i, QStringLiteral("dj"));
        l.rate = rows.number(i, QStringLiteral("dzl"));
        l.quantity = rows.number(i, QStringLiteral("sl"));
        l.amount = rows.number(i, QStringLiteral("zje"));
        l.operatorName = rows.text(i, QStringLiteral("a_name"));
        l.serials = rows.text(i, QStringLiteral("g_xlh"));
        lines << l;
    }
    return lines;
}

namespace {

const QString kNoLines = QStringLiteral("单据中没有业务发生，不能保存！");

}  // namespace

void checkNoUnsavedReturnLines(int lineCount) {
    if (lineCount > 0) throw Refusal(QStringLiteral("请先保存本次的退货单据！"));
}

// The first failing check gives the message, so a document without lines is refused for that even
// when the partner is missing too. A staff code of "-1" counts as nobody chosen.
void checkDocumentHeader(const DocumentHeaderValues& h, const QString& noPartner, const QString& noLines) {
    refuseIf(h.lineCount == 0, noLines.isEmpty() ? kNoLines : noLines);
    refuseIf(h.partnerName.trimmed().isEmpty(), noPartner);
    refuseIf(h.staffName.isEmpty() || h.staffSn.isEmpty() || h.staffSn == QLatin1String("-1"),
             QStringLiteral("请选择经办人！"));
    refuseIf(h.warehouseName.isEmpty(), QStringLiteral("请选择仓库！"));
}

// Adds up the goods lines only: lines of 100 and 50.5 with a discount goods line of 5 give a
// goodsAmount of 150.5. The discount line stays in `lines`, so it is still booked.
PostedLines readPostedLines(const Rows& rows) {
    refuseIf(rows.isEmpty(), kNoLines);
    const QString& discountGoods = posting::kDiscountGoodsSn;
    PostedLines p;
    p.lines = postedLinesOf(rows);
    QStringList codes;
    for (const PostedLine& l : p.lines) {
        if (!codes.contains(l.goodsSn)) codes << l.goodsSn;
        if (l.goodsSn != discountGoods) p.goodsAmount += l.amount;
    }
    // The discount goods' facts are read even when no line has them yet, because addDiscountLine()
    // may append such a line later and documentLedgerRow() then looks its facts up.
    if (!codes.contains(discountGoods)) codes << discountGoods;
    p.goods = posting::readGoodsFacts(codes);
    // Rounded once after the sum, so that floating point residue does not reach the due amount.
    p.goodsAmount = round4(p.goodsAmount);
    return p;
}

int goodsLineCount(const QVector<PostedLine>& lines) {
    int n = 0;
    for (const PostedLine& l : lines)
        if (l.goodsSn != posting::kDiscountGoodsSn) ++n;
    return n;
}

// Under the Sale rule the difference is due less paid: due 100 and paid 80 give 20, paid 120 gives
// -20. A mode is kept only for a difference other than 0, and under the other rules only for one
// above 0. An unknown mode leaves s.mode as constructed.
Settlement settleDifference(double due, double paid, const QString& mode, DifferenceRule rule) {
    Settlement s;
    const bool sale = rule == DifferenceRule::Sale;
    if (sale) {
        s.difference = roundTo(due - paid, 2);
    } else {
        const double d = amountDifference(paid, due);
        // Negating a zero would give -0.0, so zero is set explicitly.
        s.difference = d == 0 ? 0.0 : -d;
    }
    // Advance is accepted only for a positive difference, even under the Sale rule, where debt and
    // discount may also settle a negative one.
    const bool known = mode == QLatin1String(kModeDebt) || mode == QLatin1String(kModeDiscount) ||
                       (mode == QLatin1String(kModeAdvance) && s.difference > 0);
    if (known && s.difference != 0 && (sale || s.difference > 0)) s.mode = mode;
    return s;
}

// `sql` must not carry its own limit, and its first column must not be empty text, since an empty
// value counts as no row. Callers select the constant 1.
bool anyRow(const QString& sql, const SqlParams& params) {
    return !getFieldValue(sql + QStringLiteral(" limit 1"), params).isEmpty();
}

// The text must be a real calendar day in this form: an empty date or 2023-02-30 is refused.
void requireDate(const QString& date, const QString& refusal) {
    refuseIf(!QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).isValid(), refusal);
}

// The account is looked up only when money moves; with a zero amount any account name passes, an
// empty one included.
void requireAccount(double amount, const QString& account, const QString& refusal) {
    refuseIf(!isZero(amount) && !anyRow(QStringLiteral("select 1 from jxc_yhzh where yh_name=?"), {account}), refusal);
}

// Call it inside the posting's transaction, as postingLines() requires. The number is taken after
// that call because number() gives only what was last read from the reservation.
DocumentBooking enteredBooking(const DocumentDraft& draft, const EnteredHeader& header, const QString& noLines) {
    DocumentBooking b;
    b.date = header.date;
    b.partnerSn = header.partnerSn;
    b.warehouseSn = header.warehouseSn;
    b.staffSn = header.staffSn;
    b.account = header.account;
    b.remark = header.remark;
    b.headerOperator = draft.operatorName();
    b.operatorName = draft.operatorName();
    requireDate(b.date);
    b.lines = postedLinesOf(draft.postingLines());
    b.number = draft.number();
    refuseIf(b.lines.isEmpty(), noLines);
    return b;
}

void readParties(DocumentBooking& b, posting::Party partner) {
    b.partnerName = posting::partyName(partner, b.partnerSn);
    b.warehouseName = posting::partyName(posting::Party::Warehouse, b.warehouseSn);
    b.staffName = posting::partyName(posting::Party::Staff, b.staffSn);
}

// Replaces the lines already in the booking and sets `due` to the goods total without discount
// lines. Refuses when there are no rows.
void readLines(DocumentBooking& b, const Rows& rows) {
    PostedLines p = readPostedLines(rows);
    b.lines = std::move(p.lines);
    b.goods = std::move(p.goods);
    b.due = p.goodsAmount;
}

// The side's prefix must be one the kind table holds, as the result is dereferenced at once.
const DocKind& postingKind(const PostingSide& side) { return *docKindByPrefix(QLatin1String(side.prefix)); }

namespace {

QString alreadyAudited(const QString& number) { return QStringLiteral("单据%1已经审核过，不能重复审核！").arg(number); }

// Checks shared by a draft's posting and an audit, before the number is taken.
void readChecked(DocumentBooking& b, const PostingSide& side, const Rows& lines) {
    requireDate(b.date);
    readLines(b, lines);
    readParties(b, side.partner);
    requireAccount(b.paid, b.account, QString::fromUtf8(side.accountRefusal));
}

}  // namespace

// The checks run first, so a refused document has not yet moved anyone's draft. `keepOperator` is
// passed on so that the posting operator's own lines can stay under the number.
void readDocument(DocumentBooking& b, const PostingSide& side, const Rows& lines, const QString& keepOperator) {
    readChecked(b, side, lines);
    QList<std::pair<QString, QString>> headers;
    for (const NumberSource& h : side.posted) headers.append({col(h.table), col(h.column)});
    // Pending documents hold their numbers too, so a number waiting for audit must not be given to
    // another document.
    headers.append({QStringLiteral("jxc_shdj"), QStringLiteral("gl_djh")});
    posting::requireFreeNumber(b.number, headers);
    posting::moveDraftsOffNumber(b.number, keepOperator);
}

// The reservation ends in the same transaction as the posting, so both take effect or neither
// does. The object is closed only after the commit: if that throws, the draft still knows its row
// and number.
void commitDraft(Transaction& tx, DocumentDraft& draft) {
    draft.release();
    tx.commit();
    draft.close();
}

// Needs b.due from readLines(). The lines are picked by `draftOperator`, while the header gets
// b.operatorName. `log` is a text with two places, the number and then the line count.
void savePending(const PostingSide& side, const DocumentBooking& b, const QString& draftOperator, const QString& log) {
    const DocKind& k = postingKind(side);
    execSQL(QStringLiteral("insert into jxc_shdj (gl_djh,ghs_sn,ck_sn,sh_rq,sh_yfje,sh_sfje,sh_yhje,u_sn,sh_note,"
                           "a_name,gl_djh2,sh_th,sh_flag,sh_djzt,sh_kmmc) values (?,?,?,?,?,?,0,?,?,?,?,0,?,0,?)"),
            {b.number, b.partnerSn, b.warehouseSn, b.date, b.due, b.paid, b.staffSn, b.remark, b.operatorName,
             b.externalNumber, QLatin1String(side.pendingFlag), b.account});
    // A kind without a rate stores 0 here; openAudit() does not read that 0 back but takes 1 for
    // such a kind.
    const QString rate = *k.lineRate ? col(k.lineRate) : QStringLiteral("0");
    const QString net = *k.lineNetAmount ? col(k.lineNetAmount) : QStringLiteral("0");
    execSQL(QStringLiteral("insert into jxc_shsp (gl_djh,g_sn,sh_dj,sh_sl,sh_zje,sh_dzl,sh_zhje,a_name,g_xlh) "
                           "select %1,g_sn,%2,%3,%4,%5,%6,a_name,g_xlh from %7 where %1=? and a_name=? order by id")
                .arg(col(k.lineNumber), col(k.linePrice), col(k.lineQty), col(k.lineAmount), rate, net, col(k.lines)),
            {b.number, draftOperator});
    writeLog(log.arg(b.number).arg(b.lines.size()));
    // The lines now live in jxc_shsp. This must follow the copy above, which reads them from the
    // same table.
    execSQL(QStringLiteral("delete from %1 where %2=? and a_name=?").arg(col(k.lines), col(k.lineNumber)),
            {b.number, draftOperator});
}

// Holds only what the auditor decides. openAudit() adds the stored date, parties, account and
// header operator, and leaves remark, mode and paid as set here.
DocumentBooking auditBooking(const QString& number, const QString& remark, const QString& mode, double paid,
                             const LoginState& who) {
    DocumentBooking b;
    b.number = number;
    b.operatorName = who.operatorName;
    b.remark = remark;
    b.mode = mode;
    b.paid = round4(paid);
    return b;
}

namespace {
QString pendingGone(const QString& number) { return QStringLiteral("待审核单据%1已不存在！").arg(number); }
}  // namespace

void requireShownPending(const QString& number, ShownRow shownRow) {
    requireShownRow(QStringLiteral("jxc_shdj"), QStringLiteral("gl_djh"), number, shownRow, pendingGone(number));
}

// A digest over every column of the header and line rows in id order, so a changed cell or an
// added or removed row gives another value. With the separators, cells "ab","c" and "a","bc"
// differ. To describe rows already shown, it must run in the transaction that read them.
QByteArray pendingVersion(const QString& number) {
    QCryptographicHash digest(QCryptographicHash::Sha256);
    const auto add = [&digest](const Rows& rows) {
        for (int i = 0; i < rows.count(); ++i) {
            for (int c = 0; c < rows.columns().size(); ++c) {
                // A null apart from an empty text: the separators keep cells and rows apart.
                const QVariant v = rows.value(i, c);
                // The view points into the temporary made by toUtf8(), which lives only until the
                // end of this statement; keeping the view in a variable would leave it dangling.
                digest.addData(v.isNull() ? QByteArrayView("\x01") : QByteArrayView(rows.text(i, c).toUtf8()));
                digest.addData(QByteArrayView("\x1f"));
            }
            digest.addData(QByteArrayView("\x1e"));
        }
        digest.addData(QByteArrayView("\x1d"));
    };
    add(openSelect(QStringLiteral("select * from jxc_shdj where gl_djh=? order by id"), {number}));
    add(openSelect(QStringLiteral("select * from jxc_shsp where gl_djh=? order by id"), {number}));
    return digest.result();
}

PendingView viewPending(const QString& number, const std::function<Rows(const QString&)>& header) {
    // One transaction: the version is that of the rows shown, whatever another program writes.
    Transaction tx;
    PendingView v;
    v.header = header(number);
    // Discount goods are left out, so linesTotal matches what readLines() sets as `due` in the
    // audit.
    const Rows lines = openSelect(QStringLiteral("select sh_zje from jxc_shsp where gl_djh=? and g_sn<>? order by id"),
                                  {number, posting::kDiscountGoodsSn});
    double total = 0;
    for (int i = 0; i < lines.count(); ++i) total += toNumber(lines.text(i, 0));
    v.linesTotal = round4(total);
    v.version = pendingVersion(number);
    tx.commit();
    return v;
}

// Returns the stored header row for fields the booking does not hold. An empty `shownVersion`
// skips the comparison with the rows the auditor saw.
Rows openAudit(DocumentBooking& b, const PostingSide& side, ShownRow shownRow, const QByteArray& shownVersion) {
    const DocKind& k = postingKind(side);
    requireShownPending(b.number, shownRow);
    // The flag is part of the search, so a pending document of another side under this number is
    // reported as gone.
    const Rows h = openSelect(QStringLiteral("select * from jxc_shdj where gl_djh=? and sh_flag=? order by id limit 1"),
                              {b.number, QLatin1String(side.pendingFlag)});
    refuseIf(h.isEmpty(), pendingGone(b.number));
    refuseIf(h.number(0, QStringLiteral("sh_djzt")) != 0, alreadyAudited(b.number));
    refuseIf(!shownVersion.isEmpty() && pendingVersion(b.number) != shownVersion,
             QStringLiteral("单据%1已被修改，请重新审核！").arg(b.number));
    b.date = h.text(0, QStringLiteral("sh_rq"));
    b.partnerSn = h.text(0, QStringLiteral("ghs_sn"));
    b.warehouseSn = h.text(0, QStringLiteral("ck_sn"));
    b.staffSn = h.text(0, QStringLiteral("u_sn"));
    b.account = h.text(0, QStringLiteral("sh_kmmc"));
    b.externalNumber = h.text(0, QStringLiteral("gl_djh2"));
    b.headerOperator = h.text(0, QStringLiteral("a_name"));
    const QString rate = *k.lineRate ? QStringLiteral("sh_dzl") : QStringLiteral("1");
    readChecked(b, side,
                openSelect(QStringLiteral("select g_sn,sh_dj as dj,%1 as dzl,sh_sl as sl,sh_zje as zje,a_name,g_xlh "
                                          "from jxc_shsp where gl_djh=? order by id")
                               .arg(rate),
                           {b.number}));
    // Only the posted tables are searched, unlike in readDocument(): the document's own row in
    // jxc_shdj would always match.
    bool taken = false;
    for (const NumberSource& posted : side.posted)
        taken =
            taken || anyRow(QStringLiteral("select 1 from %1 where %2=?").arg(col(posted.table), col(posted.column)),
                            {b.number});
    refuseIf(taken, QStringLiteral("单据号%1已经被其他单据使用，不能审核！").arg(b.number));
    // Lines under the number without a posted document are drafts of windows that drew it too:
    // they move on instead of blocking the audit or joining the document's lines.
    posting::moveDraftsOffNumber(b.number);
    return h;
}

// Run it after openAudit(), which moves other drafts off the number before the lines are copied in
// under it. Each line keeps the operator it was saved with.
void closeAudit(const PostingSide& side, const DocumentBooking& b, double due, double paid, double discount) {
    const DocKind& k = postingKind(side);
    // Marked audited only while still pending: a second audit changes no row and is refused before
    // anything is posted twice.
    const int marked = execSQL(QStringLiteral("update jxc_shdj set sh_djzt=1,sh_note=?,sh_yfje=?,sh_sfje=?,sh_yhje=? "
                                              "where gl_djh=? and sh_flag=? and sh_djzt=0"),
                               {b.remark, due, paid, discount, b.number, QLatin1String(side.pendingFlag)});
    refuseIf(marked != 1, alreadyAudited(b.number));
    // The two lists must grow in step, since the insert pairs them by position.
    QString columns = QStringLiteral("%1,%2,%3,%4,g_sn,a_name")
                          .arg(col(k.lineNumber), col(k.linePrice), col(k.lineQty), col(k.lineAmount));
    QString values = QStringLiteral("gl_djh,sh_dj,sh_sl,sh_zje,g_sn,a_name");
    if (*k.lineRate) {
        columns += QLatin1Char(',') + col(k.lineRate);
        values += QStringLiteral(",sh_dzl");
    }
    if (*k.lineNetAmount) {
        columns += QLatin1Char(',') + col(k.lineNetAmount);
        values += QStringLiteral(",sh_zhje");
    }
    execSQL(QStringLiteral("insert into %1 (%2,g_xlh) select %3,g_xlh from jxc_shsp where gl_djh=? order by id")
                .arg(col(k.lines), columns, values),
            {b.number});
}

// The line has quantity 0 and carries `amount` as both price and total, with rate 1 and the same
// net amount where the kind has those columns. It is also appended to the booking, so call this
// before addLedgerRows() if the discount is to reach the ledger. b.due is not changed.
void addDiscountLine(const PostingSide& side, DocumentBooking& b, double amount) {
    const DocKind& k = postingKind(side);
    QString columns = QStringLiteral("%1,g_sn,a_name,%2,%3,%4")
                          .arg(col(k.lineNumber), col(k.linePrice), col(k.lineQty), col(k.lineAmount));
    QString values = QStringLiteral("?,?,?,?,0,?");
    QVariantList params{b.number, posting::kDiscountGoodsSn, b.operatorName, amount, amount};
    if (*k.lineRate) {
        columns += QLatin1Char(',') + col(k.lineRate);
        values += QStringLiteral(",1");
    }
    if (*k.lineNetAmount) {
        columns += QLatin1Char(',') + col(k.lineNetAmount);
        values += QStringLiteral(",?");
        params << amount;
    }
    execSQL(QStringLiteral("insert into %1 (%2) values (%3)").arg(col(k.lines), columns, values), params);
    PostedLine l;
    l.goodsSn = posting::kDiscountGoodsSn;
    l.price = amount;
    l.amount = amount;
    l.operatorName = b.operatorName;
    b.lines << l;
}

// Writes a voucher linked to the document through gl_djh, with paid 0. The amount is stored as
// given but its sign is turned in the note, so -50 is noted as 50.
void payFromAdvance(const PostingSide& side, const DocumentBooking& b, double amount, const QString& operatorName) {
    const DocKind& v = *docKindByPrefix(QLatin1String(side.advanceVoucher));
    const QString sn = getDjh(col(v.header), col(v.number), col(v.prefix));
    execSQL(QStringLiteral("insert into %1 (%2,%3,%4,%5,%6,gl_djh,%7,u_sn,a_name,%8) values (?,?,?,?,?,?,0,?,?,?)")
                .arg(col(v.header), col(v.number), col(v.date), col(v.payMethod), col(v.due), col(v.note), col(v.paid),
                     col(v.partner)),
            {sn, b.date, QStringLiteral("预存款支付"), amount,
             b.number + QStringLiteral("从预付款中支付") + moneyText(-amount), b.number, b.staffSn, operatorName,
             b.partnerSn});
}

// Needs the goods facts and party names read before. The kind's amountSign turns quantity and
// amount together, and `remaining` starts at the signed quantity.
posting::LedgerRow documentLedgerRow(const DocumentBooking& b, const PostedLine& l, const DocKind& kind) {
    const posting::GoodsFacts g = b.goods.value(l.goodsSn);
    posting::LedgerRow row = posting::ledgerRowOf(l.goodsSn, g);
    row.flag = col(kind.ledgerFlag);
    row.number = b.number;
    row.date = b.date;
    row.price = l.price;
    row.quantity = kind.amountSign * l.quantity;
    row.amount = kind.amountSign * l.amount;
    // Profit is amount less quantity at the preset price. With 3 pieces for 30 and a preset price
    // of 8 it is 30 - 24 = 6; with amountSign -1 it is -30 + 24 = -6.
    row.profit = row.amount - row.quantity * g.presetPrice;
    row.staffName = b.staffName;
    row.operatorName = l.operatorName;
    row.warehouseSn = b.warehouseSn;
    row.warehouseName = b.warehouseName;
    row.partnerSn = b.partnerSn;
    row.partnerName = b.partnerName;
    row.remaining = row.quantity;
    row.serials = l.serials;
    return row;
}

void addLedgerRows(const DocumentBooking& b, const DocKind& kind) {
    for (const PostedLine& l : b.lines) posting::addLedgerRow(documentLedgerRow(b, l, kind));
}

// Lines of zero or negative quantity make no movement. The rows carry the header's operator, while
// ledger rows carry each line's own.
void addMovementRows(const DocumentBooking& b, posting::Movement movement) {
    for (const PostedLine& l : b.lines)
        if (l.quantity > 0)
            posting::addMovementRow(b.date, l.goodsSn, b.goods.value(l.goodsSn).name, movement, l.quantity,
                                    b.headerOperator);
}

// Cost is amount less profit, the reverse of the sum in documentLedgerRow(). A number without such
// rows gives 0.
double bookedSalesCost(const QString& number) {
    return toNumber(getFieldValue(
        QStringLiteral("select coalesce(sum(gl_zje-gl_lr),0) from jxc_goodslist where gl_djh=? and gl_flag='xs'"),
        {number}));
}

// Rows of both flags are summed per goods before dividing: cost 10 over quantity 3 gives 3.3333.
// Goods whose quantities cancel out get 0 instead of a division by zero, and goods not booked
// under the number have no entry.
QHash<QString, double> bookedUnitCosts(const QString& number) {
    const Rows r =
        openSelect(QStringLiteral("select g_sn,coalesce(sum(gl_zje-gl_lr),0) as c,coalesce(sum(gl_sl),0) as q "
                                  "from jxc_goodslist where gl_djh=? and gl_flag in ('xs','xt') group by g_sn"),
                   {number});
    QHash<QString, double> costs;
    for (int i = 0; i < r.count(); ++i) {
        const double q = r.number(i, QStringLiteral("q"));
        costs.insert(r.text(i, 0), isZero(q) ? 0.0 : round4(r.number(i, QStringLiteral("c")) / q));
    }
    return costs;
}

QString goodsNameOf(const QString& goodsSn) {
    return getFieldValue(QStringLiteral("select g_name from jxc_goods where g_sn=? limit 1"), {goodsSn});
}

}  // namespace jxc

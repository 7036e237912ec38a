/*
 * Turns a sale into its bookings, either straight from the lines of a draft or another window's
 * document, or in two stages through a pending sale. Each posting function fills a Booking, has
 * readDocument or openAudit complete it with lines and amounts, lets settle() fix the difference
 * and its mode, and then calls book(), which writes the header, cash, balance, ledger and stock.
 * That order matters, because book() trusts b.difference and b.mode as settle() left them. Pending
 * sales live in jxc_shdj and jxc_shsp until audited, and held lines wait in jxc_lsxssptemp under
 * their operator.
 */
#include "engine/sales/SalePosting.h"

#include "datalayer/Db.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "datalayer/PostingKit.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"
#include "engine/documents/DocumentDraft.h"

namespace jxc {

namespace {

const QString kDiscountGoods = QString::fromLatin1(kDiscountGoodsSn);

// The XS sequence is shared by the desk's sales, pending sales and the till.
const NumberSource kPosted[] = {{"jxc_lsxsd", "gl_djh"}, {"jxc_posxsd", "gl_djh"}};
const PostingSide kSale{"XS", posting::Party::Customer, "xs", kPosted, "所选收款账户已不存在，请重新选择收款账户！",
                        "KF"};

// A sale: due is the receivable, paid what was received, difference receivable - received.
struct Booking : DocumentBooking {
    // Reaches the posted header only when the mode is debt and the customer still owes something;
    // otherwise an empty text is stored.
    QString reminderDate;
    QString cashRemark;  // note of the cash journal row when it is not the header's (a loan sale)
    // The default kind of the cash journal row; postSaleOfLines replaces it with its caller's.
    QString cashKind = QStringLiteral("商品销售");
    // A flag of its own, so that an empty cashRemark still replaces the header's note instead of
    // falling back to it.
    bool ownCashRemark = false;
    // Where the goods come from: the warehouse, a supplier for this sale only (a transfer sale:
    // they never pass through the shop's stock), or a loan (they left the stock when lent).
    enum class Source { Stock, Transfer, Loan } source = Source::Stock;
    bool transfer() const { return source == Source::Transfer; }
    bool stockMoved() const { return source != Source::Stock; }

    bool is(const char* m) const { return mode == QLatin1String(m); }
};

// The difference to the fen; a mode that does not fit it (none when there is no difference,
// the advance only for an underpayment) counts as the empty mode.
void settle(Booking& b) {
    // The mode is written back too, because book() and auditPendingSale branch on it. Both must
    // therefore run after this.
    const Settlement s = settleDifference(b.due, b.paid, b.mode, DifferenceRule::Sale);
    b.difference = s.difference;
    b.mode = s.mode;
}

// The bookings of a posted sale, once its lines stand in jxc_lsxssp under the number.
void book(Booking& b) {
    // Positive when the customer paid too little, negative for a surplus: due 100 and paid 90 give
    // 10, due 100 and paid 120 give -20.
    const double d = b.difference;
    const bool debt = b.is(kSaleDebt);
    const bool discount = b.is(kSaleDiscount);
    const bool advance = b.is(kSaleAdvance);
    const bool discountLine = discount && d > 0;

    // The balancing line carries the discount as a negative amount: due 100, paid 90 adds a line
    // of -10, and the header below then shows 90 receivable, 90 received and 10 in ls_yhje.
    if (discountLine) addDiscountLine(kSale, b, -d);
    // The receivable drops to what was received for a discount, and for a surplus the shop keeps.
    const double headerReceivable = (discountLine || (debt && d < 0)) ? b.paid : b.due;
    // The advance covers the missing part, so the header counts the sale as fully received: due
    // 100 and paid 80 store 100 here, while the cash row below still shows the 80 that came in.
    const double headerReceived = advance ? b.due : b.paid;
    execSQL(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,ls_note,a_name,"
                           "gl_djh2,ls_yhje,ls_th,ls_qk,ls_ckrq,ls_dhbz) values (?,?,?,?,?,?,?,?,?,?,?,0,0,?,?)"),
            {b.number, b.partnerSn, b.warehouseSn, b.date, round4(headerReceivable), round4(headerReceived), b.staffSn,
             b.remark, b.headerOperator, b.externalNumber, discountLine ? d : 0.0,
             debt && d > 0 ? b.reminderDate : QString(), b.transfer() ? 1 : 0});

    // The cash journal takes b.paid and not headerReceived, so money drawn from an advance is not
    // entered a second time as cash.
    posting::bookCash({b.date, b.number, b.cashKind, b.paid, b.staffName, b.partnerName, b.partnerSn,
                       b.warehouseName, b.account, b.ownCashRemark ? b.cashRemark : b.remark, b.headerOperator});
    // The customer owes what is missing (debt, advance used) or holds a surplus as deposit; a
    // discount and a surplus the shop keeps leave the balance alone.
    const bool balanceStays = (discount && d >= 0) || (debt && d < 0);
    // With a debt of 10 the balance grows by 10; a surplus of 20 in discount mode changes it by
    // -20, which is the deposit.
    posting::addCustomerBalance(b.partnerSn, balanceStays ? 0.0 : d, true);
    if (advance) payFromAdvance(kSale, b, -d, b.headerOperator);

    // Cost is quantity times unit cost summed over the lines: 3 pieces at 8 and 2 at 5 make 34.
    // Goods from stock or a transfer are costed at their preset price, not at the warehouse's
    // cost.
    double quantity = 0, cost = 0;
    for (const PostedLine& l : b.lines) {
        quantity += l.quantity;
        // Lent goods left at the warehouse's cost, so the sale costs them at it.
        const double unitCost = b.source == Booking::Source::Loan
                                    ? toNumber(getFieldValue(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? "
                                                                            "and ck_sn=? limit 1"),
                                                             {l.goodsSn, b.warehouseSn}))
                                    : b.goods.value(l.goodsSn).presetPrice;
        cost += l.quantity * unitCost;
    }
    // The last argument is false only for a transfer sale, whose goods never were in the month's
    // stock. The amount passed is the header's receivable, so a discount lowers the day's sales as
    // well.
    posting::addSales(b.date, b.warehouseSn, quantity, round4(headerReceivable), cost, !b.transfer());

    addLedgerRows(b, postingKind(kSale));
    addMovementRows(b, posting::Movement::Sale);
    for (const PostedLine& l : b.lines) {
        // The discount line balances money and stands for no goods, so it must not touch stock or
        // the goods counters.
        if (l.goodsSn == kDiscountGoods) continue;
        posting::StockMove s;
        s.goodsSn = l.goodsSn;
        s.warehouseSn = b.warehouseSn;
        // Goods that did not leave the stock now only count as sold from the warehouse.
        s.quantity = b.stockMoved() ? 0.0 : -l.quantity;
        // Always the full quantity, also when s.quantity is 0. Selling 3 from stock gives -3 held
        // and 3 sold; a loan or transfer of 3 gives 0 held and 3 sold.
        s.soldQuantity = l.quantity;
        s.cost = posting::CostRule::Keep;
        // Matters when the warehouse has no stock row for the goods yet; CostRule::Keep leaves the
        // cost of an existing row as it is.
        s.newRowCost = b.goods.value(l.goodsSn).presetPrice;
        posting::moveStock(s);
        posting::GoodsMove m;
        m.goodsSn = l.goodsSn;
        m.quantity = b.stockMoved() ? 0.0 : -l.quantity;
        // Counts lines, not pieces: one line of 12 pieces adds 1, and the same goods on two lines
        // add 2.
        m.salesCount = 1;
        posting::moveGoods(m);
    }
}

SaleResult resultOf(const Booking& b) {
    return SaleResult{b.number, b.due, b.paid, b.difference, goodsLineCount(b.lines)};
}

// Fills in what the header and the login know. The lines, the amount due and the goods data are
// still lacking afterwards, so readDocument has to follow before settle() or book().
Booking fromSale(const QString& number, const SaleHeader& s, const LoginState& who) {
    Booking b;
    b.number = number.trimmed();
    b.date = s.date;
    b.partnerSn = s.customerSn;
    b.warehouseSn = s.warehouseSn;
    b.staffSn = s.staffSn;
    b.account = s.account;
    b.remark = s.remark;
    b.externalNumber = s.externalNumber;
    b.mode = s.differenceMode;
    b.reminderDate = s.reminderDate;
    b.headerOperator = who.operatorName;
    b.operatorName = who.operatorName;
    // Kept to four decimals like the stored amounts; only the difference is cut to the fen.
    b.paid = round4(s.received);
    return b;
}

// The operator's lines under the number: the sale side of another window's document.
Rows ownLines(const Booking& b, const LoginState& who) {
    return operatorLines(postingKind(kSale), b.number, who.operatorName);
}

}  // namespace

// Rounding hides fractions below a fen: 99.999 against 90 gives 10.00, not 9.999.
double saleDifference(double receivable, double received) { return roundTo(receivable - received, 2); }

// The header check comes first and throws, so no SaleHeader is built from a form it refuses.
SaleHeader saleInput(const SaleForm& form) {
    checkDocumentHeader(form.header, QStringLiteral("请选择客户！"));
    SaleHeader sale;
    sale.customerSn = form.customerSn;
    sale.warehouseSn = form.header.warehouseSn;
    sale.staffSn = form.header.staffSn;
    sale.date = form.date.toString(QStringLiteral("yyyy-MM-dd"));
    sale.received = form.received;
    sale.account = form.account;
    sale.remark = filterText(form.remark.trimmed());
    sale.externalNumber = filterText(form.externalNumber.trimmed());
    sale.differenceMode = form.differenceMode;
    sale.reminderDate = form.reminderDate;
    return sale;
}

// The lines are read for the draft's operator, while the header names the logged-in one.
// commitDraft ends the transaction together with the draft, so a refusal on the way leaves both as
// they were.
SaleResult postSale(DocumentDraft& draft, const SaleHeader& sale, const LoginState& who) {
    Transaction tx;
    Booking b = fromSale(draft.number(), sale, who);
    readDocument(b, kSale, draft.postingLines(), draft.operatorName());
    settle(b);
    addUserXsCount(b.staffSn);
    book(b);
    writeLog(QStringLiteral("增加销售单%1，共%2种商品").arg(b.number).arg(goodsLineCount(b.lines)));
    commitDraft(tx, draft);
    return resultOf(b);
}

SaleResult postTransferSaleSide(const Sale& sale, const Rows& lines, const LoginState& who) {
    Transaction tx;
    Booking b = fromSale(sale.number, sale, who);
    // Must be set before book(), which reads it to decide on stock, cost and the header's ls_dhbz.
    b.source = Booking::Source::Transfer;
    readDocument(b, kSale, lines, who.operatorName);
    // The goods never were the shop's: their serial numbers stay off its ledger.
    for (PostedLine& l : b.lines) l.serials.clear();
    settle(b);
    addUserXsCount(b.staffSn);
    book(b);
    writeLog(QStringLiteral("调货销售产生销售单%1，共%2种商品").arg(b.number).arg(goodsLineCount(b.lines)),
             who.operatorName);
    tx.commit();
    return resultOf(b);
}

SaleResult postLoanSaleSide(const Sale& sale, const QString& cashRemark, const LoginState& who) {
    Transaction tx;
    Booking b = fromSale(sale.number, sale, who);
    b.cashRemark = cashRemark;
    b.ownCashRemark = true;
    b.source = Booking::Source::Loan;
    // Drops whatever mode the header brought, so settle() starts from the empty one: due 100 and
    // paid 80 leave the customer owing 20, paid 130 leaves a deposit of 30.
    b.mode.clear();
    readDocument(b, kSale, ownLines(b, who), who.operatorName);
    settle(b);
    book(b);
    writeLog(QStringLiteral("借货转销售%1，共%2种商品").arg(b.number).arg(goodsLineCount(b.lines)));
    tx.commit();
    return resultOf(b);
}

SaleResult postSaleOfLines(const Sale& sale, const Rows& lines, const QString& cashKind, const QString& log,
                           const LoginState& who) {
    Transaction tx;
    Booking b = fromSale(sale.number, sale, who);
    b.cashKind = cashKind;
    // Overrides the header's mode: due 100 and paid 95 become a discount of 5.
    b.mode = QLatin1String(kSaleDiscount);
    readDocument(b, kSale, lines, who.operatorName);
    // readDocument has already had its chance to refuse, and book() expects the lines to stand in
    // jxc_lsxssp, so they are written between the two. The line amount goes into both ls_zje and
    // ls_zhje, and missing serial numbers are stored as NULL.
    for (const PostedLine& l : b.lines)
        execSQL(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,a_name,g_xlh) "
                               "values (?,?,?,?,?,?,?,?,?)"),
                {b.number, l.goodsSn, round4(l.price), round4(l.quantity), round4(l.amount), round4(l.rate),
                 round4(l.amount), l.operatorName, l.serials.isEmpty() ? QVariant() : QVariant(l.serials)});
    settle(b);
    addUserXsCount(b.staffSn);
    book(b);
    writeLog(log.arg(b.number).arg(goodsLineCount(b.lines)));
    tx.commit();
    return resultOf(b);
}

SaleResult savePendingSale(DocumentDraft& draft, const SaleHeader& sale, const LoginState& who) {
    Transaction tx;
    Booking b = fromSale(draft.number(), sale, who);
    readDocument(b, kSale, draft.postingLines(), draft.operatorName());
    // Only the figure is worked out for the result; the mode is not settled here, since the audit
    // brings its own.
    b.difference = saleDifference(b.due, b.paid);
    addUserXsCount(b.staffSn);
    savePending(kSale, b, draft.operatorName(), QStringLiteral("增加未审核销售单%1，共%2种商品"));
    commitDraft(tx, draft);
    return resultOf(b);
}

SaleResult auditPendingSale(const SaleAudit& audit, const LoginState& who) {
    Transaction tx;
    Booking b;
    // Assigns just the base part of the Booking, so the sale's own fields keep their defaults:
    // goods from stock and the ordinary cash kind.
    static_cast<DocumentBooking&>(b) =
        auditBooking(audit.number, audit.remark, audit.differenceMode, audit.received, who);
    b.reminderDate = audit.reminderDate;
    const Rows h = openAudit(b, kSale, audit.shownRow, audit.shownVersion);
    settle(b);
    const double d = b.difference;

    // The pending header keeps its amounts except where the sale's own amounts change.
    double shYfje = h.number(0, QStringLiteral("sh_yfje"));
    double shSfje = h.number(0, QStringLiteral("sh_sfje"));
    double shYhje = h.number(0, QStringLiteral("sh_yhje"));
    // A surplus the shop keeps raises both amounts: due 100 and paid 120 store 120 and 120.
    if (b.is(kSaleDebt) && d < 0) {
        shYfje = b.paid;
        shSfje = b.paid;
    } else if (b.is(kSaleDiscount) && d < 0) {
        shSfje = b.paid;
    } else if (b.is(kSaleDiscount) && d > 0) {
        // Must come before shYfje is overwritten: with 100 pending and 90 paid the discount is 10
        // and both amounts become 90. In the other order it would come out as 0.
        shYhje = shYfje - b.paid;
        shYfje = b.paid;
        shSfje = b.paid;
    }
    closeAudit(kSale, b, round4(shYfje), round4(shSfje), round4(shYhje));
    // No addUserXsCount here, because savePendingSale already counted this sale for the staff
    // member.
    book(b);
    writeLog(QStringLiteral("销售单%1通过审核，共%2种商品").arg(b.number).arg(goodsLineCount(b.lines)));
    tx.commit();
    return resultOf(b);
}

namespace {
// Sums the lines without the discount goods and gives 0 when none are left. The sh_djzt=0
// condition makes this a no-op for an audited sale.
void setPendingReceivable(const QString& number) {
    execSQL(QStringLiteral("update jxc_shdj set sh_yfje=(select coalesce(round(sum(sh_zje),4),0) from jxc_shsp "
                           "where gl_djh=? and g_sn<>?) where gl_djh=? and sh_flag='xs' and sh_djzt=0"),
            {number, kDiscountGoods, number});
}
}  // namespace

void deletePendingSale(const QString& number, ShownRow shownRow) {
    Transaction tx;
    requireShownRow(QStringLiteral("jxc_shdj"), QStringLiteral("gl_djh"), number, shownRow,
                    QStringLiteral("单据%1已不存在！").arg(number));
    // The header goes first and its row count decides: if the sale was audited meanwhile nothing
    // matches, and its lines stay too.
    if (execSQL(QStringLiteral("delete from jxc_shdj where gl_djh=? and sh_flag='xs' and sh_djzt=0"), {number}) > 0)
        execSQL(QStringLiteral("delete from jxc_shsp where gl_djh=?"), {number});
    tx.commit();
}

bool deletePendingSaleLine(const QString& number, qint64 lineId) {
    Transaction tx;
    refuseIf(!anyRow(QStringLiteral("select 1 from jxc_shdj where gl_djh=? and sh_flag='xs' and sh_djzt=0"), {number}),
             QStringLiteral("单据%1已经审核过，不能修改！").arg(number));
    // The line must belong to this number; an id from another document deletes nothing.
    execSQL(QStringLiteral("delete from jxc_shsp where id=? and gl_djh=?"), {lineId, number});
    bool gone = false;
    // Looks at what is left after the delete: either the total is recalculated or the empty header
    // goes as well.
    if (anyRow(QStringLiteral("select 1 from jxc_shsp where gl_djh=?"), {number})) {
        setPendingReceivable(number);
    } else {
        execSQL(QStringLiteral("delete from jxc_shdj where gl_djh=? and sh_flag='xs' and sh_djzt=0"), {number});
        gone = true;
    }
    tx.commit();
    return gone;
}

void updatePendingReceivable(const QString& number) {
    Transaction tx;
    setPendingReceivable(number);
    tx.commit();
}

bool hasHeldSale(const QString& operatorName) {
    return anyRow(QStringLiteral("select 1 from jxc_lsxssptemp where ls_flag='XS' and a_name=?"), {operatorName});
}

bool anyHeldSale() { return anyRow(QStringLiteral("select 1 from jxc_lsxssptemp where ls_flag='XS'"), {}); }

// Held rows carry no document number, only the operator, so they can later be recalled under a
// different one. Holding an empty draft returns 0 and still drops the earlier hold.
int holdSale(DocumentDraft& draft) {
    Transaction tx;
    draft.requireReservation();
    const QString op = draft.operatorName();
    execSQL(QStringLiteral("delete from jxc_lsxssptemp where ls_flag='XS' and a_name=?"), {op});
    const int n = execSQL(QStringLiteral("insert into jxc_lsxssptemp (g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,a_name,"
                                         "ls_flag) select g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,a_name,'XS' "
                                         "from jxc_lsxssp where gl_djh=? and a_name=? order by id"),
                          {draft.number(), op});
    // Runs after the copy in the same transaction, so the lines are never in neither table.
    execSQL(QStringLiteral("delete from jxc_lsxssp where gl_djh=? and a_name=?"), {draft.number(), op});
    tx.commit();
    return n;
}

// Stamps the held lines with the draft's present number and adds them to any lines it already has,
// in their original order.
int recallHeldSale(DocumentDraft& draft) {
    Transaction tx;
    draft.requireReservation();
    const QString op = draft.operatorName();
    const int n =
        execSQL(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,a_name) "
                               "select ?,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,a_name from jxc_lsxssptemp "
                               "where ls_flag='XS' and a_name=? order by id"),
                {draft.number(), op});
    // Without this a second recall would bring the same lines in again.
    execSQL(QStringLiteral("delete from jxc_lsxssptemp where ls_flag='XS' and a_name=?"), {op});
    tx.commit();
    return n;
}

void discardHeldSales(const QString& operatorName) {
    Transaction tx;
    execSQL(QStringLiteral("delete from jxc_lsxssptemp where ls_flag='XS' and a_name=?"), {operatorName});
    tx.commit();
}

}  // namespace jxc

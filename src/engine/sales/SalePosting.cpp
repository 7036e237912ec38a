#include "engine/sales/SalePosting.h"

#include "datalayer/Codes.h"
#include "datalayer/Db.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "datalayer/PostingKit.h"
#include "datalayer/Refusal.h"
#include "engine/documents/DocumentDraft.h"

#include <QDate>
#include <QHash>
#include <QVector>

namespace jxc {

namespace {

const QString kDiscountGoods = QString::fromLatin1(kDiscountGoodsSn);

using Line = PostedLine;

// Everything one posting needs, read and checked before the first write.
struct Booking {
    QString number, date;
    QString customerSn, customerName;
    QString warehouseSn, warehouseName;
    QString staffSn, staffName;
    QString account, remark, externalNumber, mode, reminderDate;
    QString cashRemark;      // note of the cash journal row when it is not the header's (a loan sale)
    bool ownCashRemark = false;
    QString headerOperator;  // a_name of the header (the audit keeps the pending sale's)
    QString operatorName;    // who posts now
    double receivable = 0, received = 0, difference = 0;
    // Where the goods come from: the warehouse, a supplier for this sale only (a transfer sale:
    // they never pass through the shop's stock), or a loan (they left the stock when lent).
    enum class Source { Stock, Transfer, Loan } source = Source::Stock;
    bool transfer() const { return source == Source::Transfer; }
    bool stockMoved() const { return source != Source::Stock; }
    QVector<Line> lines;     // in entry order
    QHash<QString, posting::GoodsFacts> goods;

    bool is(const char* m) const { return mode == QLatin1String(m); }
};

void requireDate(const QString& date) {
    refuseIf(!QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).isValid(), QStringLiteral("单据日期不正确！"));
}

// Names of the customer, warehouse and staff member; refuses when a row is gone.
void readParties(Booking& b) {
    b.customerName = posting::partyName(posting::Party::Customer, b.customerSn);
    b.warehouseName = posting::partyName(posting::Party::Warehouse, b.warehouseSn);
    b.staffName = posting::partyName(posting::Party::Staff, b.staffSn);
}

void requireAccount(const Booking& b) {
    // Money received must land on an account, or it would vanish from the books.
    refuseIf(!isZero(b.received) && !anyRow(QStringLiteral("select 1 from jxc_yhzh where yh_name=?"), {b.account}),
             QStringLiteral("所选收款账户已不存在，请重新选择收款账户！"));
}

// The XS sequence is shared by the desk's sales, pending sales and the till.
void requireFreeNumber(const QString& number) {
    posting::requireFreeNumber(number, {{QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh")},
                                        {QStringLiteral("jxc_shdj"), QStringLiteral("gl_djh")},
                                        {QStringLiteral("jxc_posxsd"), QStringLiteral("gl_djh")}});
}

// The lines and their goods; refuses an empty sale and lines whose goods row is gone.
void readLines(Booking& b, const Rows& rows) {
    PostedLines p = readPostedLines(rows);
    b.lines = std::move(p.lines);
    b.goods = std::move(p.goods);
    b.receivable = p.goodsAmount;
}

// The difference to the fen; a mode that does not fit it (none when there is no difference,
// the advance only for an underpayment) counts as the empty mode.
void settle(Booking& b) {
    const Settlement s = settleDifference(b.receivable, b.received, b.mode, DifferenceRule::Sale);
    b.difference = s.difference;
    b.mode = s.mode;
}

// The bookings of a posted sale, once its lines stand in jxc_lsxssp under the number.
void book(Booking& b) {
    const double d = b.difference;
    const bool debt = b.is(kSaleDebt);
    const bool discount = b.is(kSaleDiscount);
    const bool advance = b.is(kSaleAdvance);
    const bool discountLine = discount && d > 0;

    if (discountLine) {
        execSQL(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,a_name,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje) "
                               "values (?,?,?,?,0,?,1,?)"),
                {b.number, kDiscountGoods, b.operatorName, -d, -d, -d});
        Line l;
        l.goodsSn = kDiscountGoods;
        l.price = -d;
        l.amount = -d;
        l.operatorName = b.operatorName;
        b.lines << l;
    }
    // The receivable drops to what was received for a discount, and for a surplus the shop keeps.
    const double headerReceivable = (discountLine || (debt && d < 0)) ? b.received : b.receivable;
    const double headerReceived = advance ? b.receivable : b.received;
    execSQL(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,ls_note,a_name,"
                           "gl_djh2,ls_yhje,ls_th,ls_qk,ls_ckrq,ls_dhbz) values (?,?,?,?,?,?,?,?,?,?,?,0,0,?,?)"),
            {b.number, b.customerSn, b.warehouseSn, b.date, round4(headerReceivable), round4(headerReceived),
             b.staffSn, b.remark, b.headerOperator, b.externalNumber, discountLine ? d : 0.0,
             debt && d > 0 ? b.reminderDate : QString(), b.transfer() ? 1 : 0});

    posting::bookCash({b.date, b.number, QStringLiteral("商品销售"), b.received, b.staffName, b.customerName,
                       b.customerSn, b.warehouseName, b.account, b.ownCashRemark ? b.cashRemark : b.remark,
                       b.headerOperator});
    // The customer owes what is missing (debt, advance used) or holds a surplus as deposit; a
    // discount and a surplus the shop keeps leave the balance alone.
    const bool balanceStays = (discount && d >= 0) || (debt && d < 0);
    posting::addCustomerBalance(b.customerSn, balanceStays ? 0.0 : d, true);
    if (advance) {
        const QString sn = getDjh(QStringLiteral("jxc_khfk"), QStringLiteral("kf_sn"), QStringLiteral("KF"));
        execSQL(QStringLiteral("insert into jxc_khfk (kf_sn,kf_fkrq,kf_fkfs,kf_fkje,kf_note,gl_djh,kf_je,u_sn,a_name,"
                               "kh_sn) values (?,?,?,?,?,?,0,?,?,?)"),
                {sn, b.date, QStringLiteral("预存款支付"), -d, b.number + QStringLiteral("从预付款中支付") + moneyText(d),
                 b.number, b.staffSn, b.headerOperator, b.customerSn});
    }

    double quantity = 0, cost = 0;
    for (const Line& l : b.lines) {
        quantity += l.quantity;
        // Lent goods left at the warehouse's cost, so the sale costs them at it.
        const double unitCost = b.source == Booking::Source::Loan
                                    ? toNumber(getFieldValue(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? "
                                                                            "and ck_sn=? limit 1"),
                                                             {l.goodsSn, b.warehouseSn}))
                                    : b.goods.value(l.goodsSn).presetPrice;
        cost += l.quantity * unitCost;
    }
    const double amount = round4(headerReceivable);
    posting::DayFigures day;
    day.salesQty = quantity;
    day.salesAmount = amount;
    day.salesCost = cost;
    day.salesProfit = amount - cost;
    posting::addToDay(b.date, day);
    posting::MonthFigures month;
    if (!b.transfer()) {
        month.stockQty = -quantity;
        month.stockValue = -cost;
    }
    month.salesQty = quantity;
    month.salesAmount = amount;
    month.salesProfit = amount - cost;
    month.salesCost = cost;
    posting::addToMonth(b.date.left(7), b.warehouseSn, month);

    for (const Line& l : b.lines) {
        const posting::GoodsFacts g = b.goods.value(l.goodsSn);
        posting::LedgerRow row = posting::ledgerRowOf(l.goodsSn, g);
        row.flag = QStringLiteral("xs");
        row.number = b.number;
        row.date = b.date;
        row.price = l.price;
        row.quantity = l.quantity;
        row.amount = l.amount;
        row.profit = l.amount - l.quantity * g.presetPrice;
        row.staffName = b.staffName;
        row.operatorName = l.operatorName;
        row.warehouseSn = b.warehouseSn;
        row.warehouseName = b.warehouseName;
        row.partnerSn = b.customerSn;
        row.partnerName = b.customerName;
        row.remaining = l.quantity;
        if (!b.transfer()) row.serials = l.serials;
        posting::addLedgerRow(row);
    }
    for (const Line& l : b.lines)
        if (l.quantity > 0)
            posting::addMovementRow(b.date, l.goodsSn, b.goods.value(l.goodsSn).name, posting::Movement::Sale,
                                    l.quantity, b.headerOperator);
    for (const Line& l : b.lines) {
        if (l.goodsSn == kDiscountGoods) continue;
        posting::StockMove s;
        s.goodsSn = l.goodsSn;
        s.warehouseSn = b.warehouseSn;
        // Goods that did not leave the stock now only count as sold from the warehouse.
        s.quantity = b.stockMoved() ? 0.0 : -l.quantity;
        s.soldQuantity = l.quantity;
        s.cost = posting::CostRule::Keep;
        s.newRowCost = b.goods.value(l.goodsSn).presetPrice;
        posting::moveStock(s);
        posting::GoodsMove m;
        m.goodsSn = l.goodsSn;
        m.quantity = b.stockMoved() ? 0.0 : -l.quantity;
        m.salesCount = 1;
        posting::moveGoods(m);
    }
}

int goodsLineCount(const Booking& b) { return goodsLineCount(b.lines); }

SaleResult resultOf(const Booking& b) {
    return SaleResult{b.number, b.receivable, b.received, b.difference, goodsLineCount(b)};
}

Booking fromSale(const QString& number, const SaleHeader& s, const LoginState& who) {
    Booking b;
    b.number = number.trimmed();
    b.date = s.date;
    b.customerSn = s.customerSn;
    b.warehouseSn = s.warehouseSn;
    b.staffSn = s.staffSn;
    b.account = s.account;
    b.remark = s.remark;
    b.externalNumber = s.externalNumber;
    b.mode = s.differenceMode;
    b.reminderDate = s.reminderDate;
    b.headerOperator = who.operatorName;
    b.operatorName = who.operatorName;
    b.received = round4(s.received);
    return b;
}

const char* kOwnLinesSql =
    "select g_sn,ls_dj as dj,ls_dzl as dzl,ls_sl as sl,ls_zje as zje,a_name,g_xlh from jxc_lsxssp "
    "where gl_djh=? and a_name=? order by id";

// The sale's header checks around reading its lines (the draft's, or the operator's lines under the
// number for the sale side of another window's document).
void readSale(Booking& b, const Rows& lines, const QString& operatorName) {
    requireDate(b.date);
    readLines(b, lines);
    readParties(b);
    requireAccount(b);
    requireFreeNumber(b.number);
    // The number is this sale's now: drafts of other windows under it must not join its lines.
    posting::moveDraftsOffNumber(b.number, operatorName);
}

Rows ownLines(const Booking& b, const LoginState& who) {
    return openSelect(QString::fromLatin1(kOwnLinesSql), {b.number, who.operatorName});
}

}  // namespace

double saleDifference(double receivable, double received) { return roundTo(receivable - received, 2); }

double saleReceivable(const QString& number, const QString& operatorName) {
    return toNumber(getFieldValue(QStringLiteral("select round(sum(ls_zje),4) from jxc_lsxssp where g_sn<>? and "
                                                 "gl_djh=? and a_name=?"),
                                  {kDiscountGoods, number, operatorName}));
}

SaleResult postSale(DocumentDraft& draft, const SaleHeader& sale, const LoginState& who) {
    Transaction tx;
    Booking b = fromSale(draft.number(), sale, who);
    readSale(b, draft.postingLines(), draft.operatorName());
    settle(b);
    addUserXsCount(b.staffSn);
    book(b);
    writeLog(QStringLiteral("增加销售单%1，共%2种商品").arg(b.number).arg(goodsLineCount(b)));
    draft.release();
    tx.commit();
    draft.close();
    return resultOf(b);
}

SaleResult postTransferSaleSide(const Sale& sale, const LoginState& who) {
    Transaction tx;
    Booking b = fromSale(sale.number, sale, who);
    b.source = Booking::Source::Transfer;
    readSale(b, ownLines(b, who), who.operatorName);
    settle(b);
    addUserXsCount(b.staffSn);
    book(b);
    writeLog(QStringLiteral("调货销售产生销售单%1，共%2种商品").arg(b.number).arg(goodsLineCount(b)));
    tx.commit();
    return resultOf(b);
}

SaleResult postLoanSaleSide(const Sale& sale, const QString& cashRemark, const LoginState& who) {
    Transaction tx;
    Booking b = fromSale(sale.number, sale, who);
    b.cashRemark = cashRemark;
    b.ownCashRemark = true;
    b.source = Booking::Source::Loan;
    b.mode.clear();
    readSale(b, ownLines(b, who), who.operatorName);
    settle(b);
    book(b);
    writeLog(QStringLiteral("借货转销售%1，共%2种商品").arg(b.number).arg(goodsLineCount(b)));
    tx.commit();
    return resultOf(b);
}

SaleResult savePendingSale(DocumentDraft& draft, const SaleHeader& sale, const LoginState& who) {
    Transaction tx;
    Booking b = fromSale(draft.number(), sale, who);
    readSale(b, draft.postingLines(), draft.operatorName());
    b.difference = saleDifference(b.receivable, b.received);
    addUserXsCount(b.staffSn);
    execSQL(QStringLiteral("insert into jxc_shdj (gl_djh,ghs_sn,ck_sn,sh_rq,sh_yfje,sh_sfje,sh_yhje,u_sn,sh_note,"
                           "a_name,gl_djh2,sh_th,sh_flag,sh_djzt,sh_kmmc) values (?,?,?,?,?,?,0,?,?,?,?,0,'xs',0,?)"),
            {b.number, b.customerSn, b.warehouseSn, b.date, b.receivable, b.received, b.staffSn, b.remark,
             who.operatorName, b.externalNumber, b.account});
    execSQL(QStringLiteral("insert into jxc_shsp (gl_djh,g_sn,sh_dj,sh_sl,sh_zje,sh_dzl,sh_zhje,a_name,g_xlh) "
                           "select gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,a_name,g_xlh from jxc_lsxssp "
                           "where gl_djh=? and a_name=? order by id"),
            {b.number, draft.operatorName()});
    writeLog(QStringLiteral("增加未审核销售单%1，共%2种商品").arg(b.number).arg(b.lines.size()));
    execSQL(QStringLiteral("delete from jxc_lsxssp where gl_djh=? and a_name=?"), {b.number, draft.operatorName()});
    draft.release();
    tx.commit();
    draft.close();
    return resultOf(b);
}

SaleResult auditPendingSale(const SaleAudit& audit, const LoginState& who) {
    Transaction tx;
    const Rows h = openSelect(
        QStringLiteral("select * from jxc_shdj where gl_djh=? and sh_flag='xs' order by id limit 1"), {audit.number});
    refuseIf(h.isEmpty(), QStringLiteral("待审核单据%1已不存在！").arg(audit.number));
    const QString already = QStringLiteral("单据%1已经审核过，不能重复审核！").arg(audit.number);
    refuseIf(h.number(0, QStringLiteral("sh_djzt")) != 0, already);

    Booking b;
    b.number = audit.number;
    b.date = h.text(0, QStringLiteral("sh_rq"));
    b.customerSn = h.text(0, QStringLiteral("ghs_sn"));
    b.warehouseSn = h.text(0, QStringLiteral("ck_sn"));
    b.staffSn = h.text(0, QStringLiteral("u_sn"));
    b.account = h.text(0, QStringLiteral("sh_kmmc"));
    b.externalNumber = h.text(0, QStringLiteral("gl_djh2"));
    b.headerOperator = h.text(0, QStringLiteral("a_name"));
    b.operatorName = who.operatorName;
    b.remark = audit.remark;
    b.mode = audit.differenceMode;
    b.reminderDate = audit.reminderDate;
    b.received = round4(audit.received);
    requireDate(b.date);
    readLines(b, openSelect(QStringLiteral("select g_sn,sh_dj as dj,sh_dzl as dzl,sh_sl as sl,sh_zje as zje,a_name,"
                                           "g_xlh from jxc_shsp where gl_djh=? order by id"),
                            {b.number}));
    readParties(b);
    requireAccount(b);
    refuseIf(anyRow(QStringLiteral("select 1 from jxc_lsxsd where gl_djh=?"), {b.number}) ||
                 anyRow(QStringLiteral("select 1 from jxc_posxsd where gl_djh=?"), {b.number}),
             QStringLiteral("单据号%1已经被其他单据使用，不能审核！").arg(b.number));
    // Lines under the number without a sale are drafts of windows that drew it too: they move
    // on instead of blocking the audit or joining the sale's lines.
    posting::moveDraftsOffNumber(b.number);
    settle(b);
    const double d = b.difference;

    // The pending header keeps its amounts except where the sale's own amounts change.
    double shYfje = h.number(0, QStringLiteral("sh_yfje"));
    double shSfje = h.number(0, QStringLiteral("sh_sfje"));
    double shYhje = h.number(0, QStringLiteral("sh_yhje"));
    if (b.is(kSaleDebt) && d < 0) {
        shYfje = b.received;
        shSfje = b.received;
    } else if (b.is(kSaleDiscount) && d < 0) {
        shSfje = b.received;
    } else if (b.is(kSaleDiscount) && d > 0) {
        shYhje = shYfje - b.received;
        shYfje = b.received;
        shSfje = b.received;
    }
    // Marked audited only while still pending: a second audit (here or in the other program)
    // changes no row and is refused before anything is posted twice.
    const int marked =
        execSQL(QStringLiteral("update jxc_shdj set sh_djzt=1,sh_note=?,sh_yfje=?,sh_sfje=?,sh_yhje=? "
                               "where gl_djh=? and sh_flag='xs' and sh_djzt=0"),
                {b.remark, round4(shYfje), round4(shSfje), round4(shYhje), b.number});
    refuseIf(marked != 1, already);
    execSQL(QStringLiteral("insert into jxc_lsxssp (gl_djh,ls_dj,ls_sl,ls_zje,g_sn,a_name,ls_dzl,ls_zhje,g_xlh) "
                           "select gl_djh,sh_dj,sh_sl,sh_zje,g_sn,a_name,sh_dzl,sh_zhje,g_xlh from jxc_shsp "
                           "where gl_djh=? order by id"),
            {b.number});
    book(b);
    writeLog(QStringLiteral("销售单%1通过审核，共%2种商品").arg(b.number).arg(goodsLineCount(b)));
    tx.commit();
    return resultOf(b);
}

namespace {
void setPendingReceivable(const QString& number) {
    execSQL(QStringLiteral("update jxc_shdj set sh_yfje=(select coalesce(round(sum(sh_zje),4),0) from jxc_shsp "
                           "where gl_djh=? and g_sn<>?) where gl_djh=? and sh_flag='xs' and sh_djzt=0"),
            {number, kDiscountGoods, number});
}
}  // namespace

void deletePendingSale(const QString& number) {
    Transaction tx;
    if (execSQL(QStringLiteral("delete from jxc_shdj where gl_djh=? and sh_flag='xs' and sh_djzt=0"), {number}) > 0)
        execSQL(QStringLiteral("delete from jxc_shsp where gl_djh=?"), {number});
    tx.commit();
}

bool deletePendingSaleLine(const QString& number, qint64 lineId) {
    Transaction tx;
    refuseIf(!anyRow(QStringLiteral("select 1 from jxc_shdj where gl_djh=? and sh_flag='xs' and sh_djzt=0"), {number}),
             QStringLiteral("单据%1已经审核过，不能修改！").arg(number));
    execSQL(QStringLiteral("delete from jxc_shsp where id=? and gl_djh=?"), {lineId, number});
    bool gone = false;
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

int holdSale(DocumentDraft& draft) {
    Transaction tx;
    draft.requireReservation();
    const QString op = draft.operatorName();
    execSQL(QStringLiteral("delete from jxc_lsxssptemp where ls_flag='XS' and a_name=?"), {op});
    const int n = execSQL(QStringLiteral("insert into jxc_lsxssptemp (g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,a_name,"
                                         "ls_flag) select g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,a_name,'XS' "
                                         "from jxc_lsxssp where gl_djh=? and a_name=? order by id"),
                          {draft.number(), op});
    execSQL(QStringLiteral("delete from jxc_lsxssp where gl_djh=? and a_name=?"), {draft.number(), op});
    tx.commit();
    return n;
}

int recallHeldSale(DocumentDraft& draft) {
    Transaction tx;
    draft.requireReservation();
    const QString op = draft.operatorName();
    const int n =
        execSQL(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,a_name) "
                               "select ?,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,a_name from jxc_lsxssptemp "
                               "where ls_flag='XS' and a_name=? order by id"),
                {draft.number(), op});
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

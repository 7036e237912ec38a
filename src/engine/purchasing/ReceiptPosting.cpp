#include "engine/purchasing/ReceiptPosting.h"

#include "datalayer/Codes.h"
#include "datalayer/Db.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingKit.h"
#include "datalayer/Refusal.h"
#include "engine/documents/DocumentDraft.h"

#include <QDate>
#include <QHash>
#include <QVector>

namespace jxc {

namespace {

const QString& kDiscountGoods = posting::kDiscountGoodsSn;

using Line = PostedLine;

// Everything one posting needs, read and checked before the first write.
struct Booking {
    QString number, date;
    QString supplierSn, supplierName;
    QString warehouseSn, warehouseName;
    QString staffSn, staffName;
    QString account, remark, externalNumber, mode;
    QString headerOperator;                        // a_name of the header (the audit keeps the pending receipt's)
    QString operatorName;                          // who posts now
    double payable = 0, paid = 0, difference = 0;  // difference: paid - payable
    QVector<Line> lines;                           // in entry order
    QHash<QString, posting::GoodsFacts> goods;
};

void requireDate(const QString& date) {
    refuseIf(!QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).isValid(), QStringLiteral("单据日期不正确！"));
}

// Names of the partner, warehouse and staff member; refuses when a row is gone.
void readParties(Booking& b) {
    b.supplierName = posting::partyName(posting::Party::Supplier, b.supplierSn);
    b.warehouseName = posting::partyName(posting::Party::Warehouse, b.warehouseSn);
    b.staffName = posting::partyName(posting::Party::Staff, b.staffSn);
}

void requireAccount(const Booking& b) {
    // A payment must land on an account, or the money would vanish from the books.
    refuseIf(!isZero(b.paid) && !anyRow(QStringLiteral("select 1 from jxc_yhzh where yh_name=?"), {b.account}),
             QStringLiteral("所选付款账户已不存在，请重新选择付款账户！"));
}

// Refuses a number another receipt holds; otherwise the number is the operator's receipt's, and
// drafts of other windows under it must not join its lines.
void takeNumber(const QString& number, const QString& operatorName) {
    posting::requireFreeNumber(number, {{QStringLiteral("jxc_jhd"), QStringLiteral("j_sn")},
                                        {QStringLiteral("jxc_shdj"), QStringLiteral("gl_djh")}});
    posting::moveDraftsOffNumber(number, operatorName);
}

// The lines and their goods; refuses an empty receipt and lines whose goods row is gone.
void readLines(Booking& b, const Rows& rows) {
    PostedLines p = readPostedLines(rows);
    b.lines = std::move(p.lines);
    b.goods = std::move(p.goods);
    b.payable = p.goodsAmount;
}

// Only an underpayment is booked by mode; anything else is an empty mode.
void settle(Booking& b) {
    const Settlement s = settleDifference(b.payable, b.paid, b.mode, DifferenceRule::Receipt);
    b.difference = s.difference == 0 ? 0.0 : -s.difference;
    b.mode = s.mode;
}

// The bookings of a posted receipt, once its lines stand in jxc_jhsp under the number.
void book(Booking& b) {
    const bool discount = b.mode == QLatin1String(kDifferenceDiscount);
    const bool advance = b.mode == QLatin1String(kDifferenceAdvance);
    const double d = b.difference;

    if (discount) {
        execSQL(QStringLiteral("insert into jxc_jhsp (j_sn,g_sn,a_name,jh_dj,jh_sl,jh_zje) values (?,?,?,?,0,?)"),
                {b.number, kDiscountGoods, b.operatorName, d, d});
        Line l;
        l.goodsSn = kDiscountGoods;
        l.price = d;
        l.amount = d;
        l.operatorName = b.operatorName;
        b.lines << l;
    }
    const double headerPayable = discount ? b.paid : b.payable;
    execSQL(QStringLiteral("insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,j_note,a_name,j_sn2,"
                           "j_yhje,j_th,j_qk) values (?,?,?,?,?,?,?,?,?,?,?,0,0)"),
            {b.number, b.supplierSn, b.warehouseSn, b.date, round4(headerPayable),
             round4(advance ? b.payable : b.paid), b.staffSn, b.remark, b.headerOperator, b.externalNumber,
             discount ? -d : 0.0});

    posting::bookCash({b.date, b.number, QStringLiteral("采购进货"), -b.paid, b.staffName, b.supplierName,
                       b.supplierSn, b.warehouseName, b.account, b.remark, b.headerOperator});
    posting::addSupplierBalance(b.supplierSn, discount ? 0.0 : d, true);
    if (advance) {
        const QString sn = getDjh(QStringLiteral("jxc_ghsfk"), QStringLiteral("gf_sn"), QStringLiteral("GF"));
        execSQL(QStringLiteral("insert into jxc_ghsfk (gf_sn,gf_fkrq,gf_fkfs,gf_fkje,gf_note,gl_djh,gf_je,u_sn,a_name,"
                               "ghs_sn) values (?,?,?,?,?,?,0,?,?,?)"),
                {sn, b.date, QStringLiteral("预存款支付"), d, b.number + QStringLiteral("从预付款中支付") + moneyText(-d),
                 b.number, b.staffSn, b.operatorName, b.supplierSn});
    }

    double quantity = 0;
    for (const Line& l : b.lines) quantity += l.quantity;
    posting::DayFigures day;
    day.purchaseQty = quantity;
    day.purchaseAmount = headerPayable;
    posting::addToDay(b.date, day);
    posting::MonthFigures month;
    month.stockQty = quantity;
    month.stockValue = b.payable;
    month.purchaseQty = quantity;
    month.purchaseAmount = headerPayable;
    posting::addToMonth(b.date.left(7), b.warehouseSn, month);

    for (const Line& l : b.lines) {
        const posting::GoodsFacts g = b.goods.value(l.goodsSn);
        posting::LedgerRow row = posting::ledgerRowOf(l.goodsSn, g);
        row.flag = QStringLiteral("cj");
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
        row.partnerSn = b.supplierSn;
        row.partnerName = b.supplierName;
        row.remaining = l.quantity;
        row.serials = l.serials;
        posting::addLedgerRow(row);
    }
    for (const Line& l : b.lines)
        if (l.quantity > 0)
            posting::addMovementRow(b.date, l.goodsSn, b.goods.value(l.goodsSn).name, posting::Movement::Purchase,
                                    l.quantity, b.headerOperator);
    for (const Line& l : b.lines) {
        if (l.goodsSn == kDiscountGoods) continue;
        posting::StockMove s;
        s.goodsSn = l.goodsSn;
        s.warehouseSn = b.warehouseSn;
        s.quantity = l.quantity;
        s.cost = posting::CostRule::MovingAverage;
        s.amount = l.amount;
        s.unitPrice = l.price;
        s.newRowCost = l.price;
        posting::moveStock(s);
        posting::GoodsMove m;
        m.goodsSn = l.goodsSn;
        m.quantity = l.quantity;
        m.averagePrice = posting::CostRule::MovingAverage;
        m.amount = l.amount;
        m.unitPrice = l.price;
        m.purchaseCount = 1;
        m.lastPurchasePrice = l.price;
        m.supplierSn = b.supplierSn;
        posting::moveGoods(m);
    }
}

int goodsLineCount(const Booking& b) { return goodsLineCount(b.lines); }

ReceiptResult resultOf(const Booking& b) {
    return ReceiptResult{b.number, b.payable, b.paid, b.difference, goodsLineCount(b)};
}

Booking fromReceipt(const QString& number, const Receipt& r, const LoginState& who) {
    Booking b;
    b.number = number;
    b.date = r.date;
    b.supplierSn = r.supplierSn;
    b.warehouseSn = r.warehouseSn;
    b.staffSn = r.staffSn;
    b.account = r.account;
    b.remark = r.remark;
    b.externalNumber = r.externalNumber;
    b.mode = r.differenceMode;
    b.headerOperator = who.operatorName;
    b.operatorName = who.operatorName;
    b.paid = round4(r.paid);
    return b;
}

}  // namespace

ReceiptResult postReceipt(DocumentDraft& draft, const Receipt& receipt, const LoginState& who) {
    Transaction tx;
    Booking b = fromReceipt(draft.number(), receipt, who);
    requireDate(b.date);
    readLines(b, draft.postingLines());
    readParties(b);
    requireAccount(b);
    takeNumber(b.number, who.operatorName);
    settle(b);
    book(b);
    addUserCgCount(b.staffSn);
    writeLog(QStringLiteral("增加进货单%1，共%2种商品").arg(b.number).arg(goodsLineCount(b)));
    draft.release();
    tx.commit();
    draft.close();
    return resultOf(b);
}

ReceiptResult savePendingReceipt(DocumentDraft& draft, const Receipt& receipt, const LoginState& who) {
    Transaction tx;
    Booking b = fromReceipt(draft.number(), receipt, who);
    requireDate(b.date);
    readLines(b, draft.postingLines());
    readParties(b);
    requireAccount(b);
    takeNumber(b.number, who.operatorName);
    b.difference = amountDifference(b.paid, b.payable);
    execSQL(QStringLiteral("insert into jxc_shdj (gl_djh,ghs_sn,ck_sn,sh_rq,sh_yfje,sh_sfje,sh_yhje,u_sn,sh_note,"
                           "a_name,gl_djh2,sh_th,sh_flag,sh_djzt,sh_kmmc) values (?,?,?,?,?,?,0,?,?,?,?,0,'cj',0,?)"),
            {b.number, b.supplierSn, b.warehouseSn, b.date, b.payable, b.paid, b.staffSn, b.remark, who.operatorName,
             b.externalNumber, b.account});
    execSQL(QStringLiteral("insert into jxc_shsp (gl_djh,g_sn,sh_dj,sh_sl,sh_zje,sh_dzl,sh_zhje,a_name,g_xlh) "
                           "select j_sn,g_sn,jh_dj,jh_sl,jh_zje,0,0,a_name,g_xlh from jxc_jhsp "
                           "where j_sn=? and a_name=? order by id"),
            {b.number, draft.operatorName()});
    writeLog(QStringLiteral("增加未审核进货单%1，共%2种商品").arg(b.number).arg(b.lines.size()));
    execSQL(QStringLiteral("delete from jxc_jhsp where j_sn=? and a_name=?"), {b.number, draft.operatorName()});
    addUserCgCount(b.staffSn);
    draft.release();
    tx.commit();
    draft.close();
    return resultOf(b);
}

ReceiptResult auditPendingReceipt(const ReceiptAudit& audit, const LoginState& who) {
    Transaction tx;
    const Rows h = openSelect(QStringLiteral("select * from jxc_shdj where gl_djh=? and sh_flag='cj' order by id limit 1"),
                              {audit.number});
    refuseIf(h.isEmpty(), QStringLiteral("待审核单据%1已不存在！").arg(audit.number));
    const QString already = QStringLiteral("单据%1已经审核过，不能重复审核！").arg(audit.number);
    refuseIf(h.number(0, QStringLiteral("sh_djzt")) != 0, already);

    Booking b;
    b.number = audit.number;
    b.date = h.text(0, QStringLiteral("sh_rq"));
    b.supplierSn = h.text(0, QStringLiteral("ghs_sn"));
    b.warehouseSn = h.text(0, QStringLiteral("ck_sn"));
    b.staffSn = h.text(0, QStringLiteral("u_sn"));
    b.account = h.text(0, QStringLiteral("sh_kmmc"));
    b.externalNumber = h.text(0, QStringLiteral("gl_djh2"));
    b.headerOperator = h.text(0, QStringLiteral("a_name"));
    b.operatorName = who.operatorName;
    b.remark = audit.remark;
    b.mode = audit.differenceMode;
    b.paid = round4(audit.paid);
    requireDate(b.date);
    readLines(b, openSelect(QStringLiteral("select g_sn,sh_dj as dj,1 as dzl,sh_sl as sl,sh_zje as zje,a_name,g_xlh "
                                           "from jxc_shsp where gl_djh=? order by id"),
                            {b.number}));
    readParties(b);
    requireAccount(b);
    refuseIf(anyRow(QStringLiteral("select 1 from jxc_jhd where j_sn=?"), {b.number}),
             QStringLiteral("单据号%1已经被其他单据使用，不能审核！").arg(b.number));
    // Lines under the number without a receipt are drafts of windows that drew it too: they move
    // on instead of blocking the audit or joining the receipt's lines.
    posting::moveDraftsOffNumber(b.number);
    settle(b);
    const bool discount = b.mode == QLatin1String(kDifferenceDiscount);

    // Marked audited only while still pending: a second audit (here or in the other program)
    // changes no row and is refused before anything is posted twice.
    const int marked = execSQL(
        QStringLiteral("update jxc_shdj set sh_djzt=1,sh_note=?,sh_yfje=?,sh_sfje=?,sh_yhje=? "
                       "where gl_djh=? and sh_flag='cj' and sh_djzt=0"),
        {b.remark, discount ? b.paid : b.payable, b.paid, discount ? -b.difference : 0.0, b.number});
    refuseIf(marked != 1, already);
    execSQL(QStringLiteral("insert into jxc_jhsp (j_sn,jh_dj,jh_sl,jh_zje,g_sn,a_name,g_xlh) "
                           "select gl_djh,sh_dj,sh_sl,sh_zje,g_sn,a_name,g_xlh from jxc_shsp where gl_djh=? order by id"),
            {b.number});
    book(b);
    writeLog(QStringLiteral("进货单%1通过审核，共%2种商品").arg(b.number).arg(goodsLineCount(b)));
    tx.commit();
    return resultOf(b);
}

}  // namespace jxc

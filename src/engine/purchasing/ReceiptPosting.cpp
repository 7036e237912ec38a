#include "engine/purchasing/ReceiptPosting.h"

#include "datalayer/Db.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingKit.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"
#include "engine/documents/DocumentDraft.h"

namespace jxc {

namespace {

// A receipt: due is the payable, difference is paid - payable.
using Booking = DocumentBooking;

const NumberSource kPosted[] = {{"jxc_jhd", "j_sn"}};
const PostingSide kReceipt{"CJ", posting::Party::Supplier, "cj", kPosted,
                           "所选付款账户已不存在，请重新选择付款账户！", "GF"};

// Only an underpayment is booked by mode; anything else is an empty mode.
void settle(Booking& b) {
    const Settlement s = settleDifference(b.due, b.paid, b.mode, DifferenceRule::Receipt);
    b.difference = s.difference == 0 ? 0.0 : -s.difference;
    b.mode = s.mode;
}

// The receipt's ledger rows. The first row of each goods keeps, for the receipt's deletion, the
// costs before the document with what set them and the last purchase before it, read by its insert
// before any line moves them (a warehouse without a row for the goods keeps a null cost before).
// Returns the id of each goods' first row: what its lines set the costs by.
QHash<QString, qint64> addReceiptLedgerRows(const Booking& b) {
    QHash<QString, qint64> first;
    for (const PostedLine& l : b.lines) {
        posting::LedgerRow row = documentLedgerRow(b, l, postingKind(kReceipt));
        row.keepsCostsBefore = l.goodsSn != posting::kDiscountGoodsSn && !first.contains(l.goodsSn);
        const qint64 id = posting::addLedgerRow(row);
        if (row.keepsCostsBefore) first.insert(l.goodsSn, id);
    }
    return first;
}

// The bookings of a posted receipt, once its lines stand in jxc_jhsp under the number.
void book(Booking& b) {
    const bool discount = b.mode == QLatin1String(kDifferenceDiscount);
    const bool advance = b.mode == QLatin1String(kDifferenceAdvance);
    const double d = b.difference;

    if (discount) addDiscountLine(kReceipt, b, d);
    const double headerPayable = discount ? b.paid : b.due;
    execSQL(QStringLiteral("insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,j_note,a_name,j_sn2,"
                           "j_yhje,j_th,j_qk) values (?,?,?,?,?,?,?,?,?,?,?,0,0)"),
            {b.number, b.partnerSn, b.warehouseSn, b.date, round4(headerPayable), round4(advance ? b.due : b.paid),
             b.staffSn, b.remark, b.headerOperator, b.externalNumber, discount ? -d : 0.0});

    posting::bookCash({b.date, b.number, QStringLiteral("采购进货"), -b.paid, b.staffName, b.partnerName, b.partnerSn,
                       b.warehouseName, b.account, b.remark, b.headerOperator});
    posting::addSupplierBalance(b.partnerSn, discount ? 0.0 : d, true);
    if (advance) payFromAdvance(kReceipt, b, d, b.operatorName);

    double quantity = 0;
    for (const PostedLine& l : b.lines) quantity += l.quantity;
    posting::addPurchases(b.date, b.warehouseSn, quantity, headerPayable, b.due);

    const QHash<QString, qint64> setBy = addReceiptLedgerRows(b);
    addMovementRows(b, posting::Movement::Purchase);
    for (const PostedLine& l : b.lines) {
        if (l.goodsSn == posting::kDiscountGoodsSn) continue;
        posting::StockMove s;
        s.goodsSn = l.goodsSn;
        s.warehouseSn = b.warehouseSn;
        s.quantity = l.quantity;
        s.cost = posting::CostRule::MovingAverage;
        s.amount = l.amount;
        s.unitPrice = l.price;
        s.newRowCost = l.price;
        s.costSource = setBy.value(l.goodsSn);
        posting::moveStock(s);
        posting::GoodsMove m;
        m.goodsSn = l.goodsSn;
        m.quantity = l.quantity;
        m.averagePrice = posting::CostRule::MovingAverage;
        m.amount = l.amount;
        m.unitPrice = l.price;
        m.purchaseCount = 1;
        m.lastPurchasePrice = l.price;
        // Each goods' supplier as the posting read it: written only where it changes.
        if (b.goods.value(l.goodsSn).supplierSn != b.partnerSn) m.supplierSn = b.partnerSn;
        m.averageSource = s.costSource;
        posting::moveGoods(m);
    }
}

ReceiptResult resultOf(const Booking& b) {
    return ReceiptResult{b.number, b.due, b.paid, b.difference, goodsLineCount(b.lines)};
}

// The draft's receipt read and checked; the number is its own from here on.
Booking readDraft(DocumentDraft& draft, const Receipt& r, const LoginState& who) {
    Booking b;
    b.number = draft.number();
    b.date = r.date;
    b.partnerSn = r.supplierSn;
    b.warehouseSn = r.warehouseSn;
    b.staffSn = r.staffSn;
    b.account = r.account;
    b.remark = r.remark;
    b.externalNumber = r.externalNumber;
    b.mode = r.differenceMode;
    b.headerOperator = who.operatorName;
    b.operatorName = who.operatorName;
    b.paid = round4(r.paid);
    readDocument(b, kReceipt, draft.postingLines(), who.operatorName);
    return b;
}

}  // namespace

Receipt receiptInput(const ReceiptForm& form) {
    checkDocumentHeader(form.header, QStringLiteral("请选择供货商！"));
    Receipt r;
    r.supplierSn = form.supplierSn;
    r.warehouseSn = form.header.warehouseSn;
    r.staffSn = form.header.staffSn;
    r.date = form.date.toString(QStringLiteral("yyyy-MM-dd"));
    r.paid = form.paid;
    r.account = form.account;
    r.remark = filterText(form.remark.trimmed());
    r.externalNumber = filterText(form.externalNumber.trimmed());
    r.differenceMode = form.differenceMode;
    return r;
}

ReceiptResult postReceipt(DocumentDraft& draft, const Receipt& receipt, const LoginState& who) {
    Transaction tx;
    Booking b = readDraft(draft, receipt, who);
    settle(b);
    book(b);
    addUserCgCount(b.staffSn);
    writeLog(QStringLiteral("增加进货单%1，共%2种商品").arg(b.number).arg(goodsLineCount(b.lines)));
    commitDraft(tx, draft);
    return resultOf(b);
}

ReceiptResult savePendingReceipt(DocumentDraft& draft, const Receipt& receipt, const LoginState& who) {
    Transaction tx;
    Booking b = readDraft(draft, receipt, who);
    b.difference = amountDifference(b.paid, b.due);
    savePending(kReceipt, b, draft.operatorName(), QStringLiteral("增加未审核进货单%1，共%2种商品"));
    addUserCgCount(b.staffSn);
    commitDraft(tx, draft);
    return resultOf(b);
}

ReceiptResult auditPendingReceipt(const ReceiptAudit& audit, const LoginState& who) {
    Transaction tx;
    Booking b = auditBooking(audit.number, audit.remark, audit.differenceMode, audit.paid, who);
    openAudit(b, kReceipt, audit.shownRow, audit.shownVersion);
    settle(b);
    const bool discount = b.mode == QLatin1String(kDifferenceDiscount);
    closeAudit(kReceipt, b, discount ? b.paid : b.due, b.paid, discount ? -b.difference : 0.0);
    book(b);
    writeLog(QStringLiteral("进货单%1通过审核，共%2种商品").arg(b.number).arg(goodsLineCount(b.lines)));
    tx.commit();
    return resultOf(b);
}

}  // namespace jxc

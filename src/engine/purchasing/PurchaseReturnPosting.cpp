#include "engine/purchasing/PurchaseReturnPosting.h"

#include "datalayer/Db.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "datalayer/PostingKit.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/documents/DocumentPosting.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace jxc {

namespace {

const QString& kDiscountGoods = posting::kDiscountGoodsSn;

double receivedOn(const QString& receipt, const QString& goodsSn) {
    return toNumber(getFieldValue(QStringLiteral("select coalesce(sum(jh_sl),0) from jxc_jhsp where j_sn=? and g_sn=?"),
                                  {receipt, goodsSn}));
}

double returnedAgainst(const QString& receipt, const QString& goodsSn) {
    return toNumber(getFieldValue(QStringLiteral("select coalesce(sum(b.th_sl),0) from jxc_thd a,jxc_thsp b "
                                                 "where a.gl_djh=b.gl_djh and a.th_jhdh=? and b.g_sn=?"),
                                  {receipt, goodsSn}));
}

const char* kRefusedTwice = "该单据已经进行过整单退货，不能重复退货！";

}  // namespace

double purchaseReturnableQuantity(const QString& receipt, const QString& goodsSn) {
    return round4(receivedOn(receipt, goodsSn) - returnedAgainst(receipt, goodsSn));
}

double returnTotal(const DocumentDraft& draft) {
    if (!draft.isOpen()) return 0;
    draft.sync();
    return toNumber(getFieldValue(QStringLiteral("select round(coalesce(sum(th_zje),0),4) from jxc_thsp where gl_djh=? "
                                                 "and a_name=?"),
                                  {draft.number(), draft.operatorName()}));
}

void requireReturnSupplier(const QString& supplierName) {
    refuseIf(supplierName.trimmed().isEmpty(), QStringLiteral("请选择供货商！"));
}

void checkReturnOfReceiptStart(const ReturnOfReceiptStart& start) {
    checkNoUnsavedReturnLines(start.lineCount);
    requireReturnSupplier(start.supplierName);
    refuseIf(start.warehouseCount == 0, QStringLiteral("请选择仓库！"));
    refuseIf(start.staffCount == 0, QStringLiteral("请选择经办人！"));
}

PurchaseReturn purchaseReturnInput(const PurchaseReturnForm& form) {
    checkDocumentHeader(form.header, QStringLiteral("请选择供货商！"), QStringLiteral("没有可保存的商品！"));
    PurchaseReturn r;
    r.supplierSn = form.supplierSn;
    r.warehouseSn = form.header.warehouseSn;
    r.staffSn = form.header.staffSn;
    r.date = form.date.toString(QStringLiteral("yyyy-MM-dd"));
    r.received = form.received;
    r.account = form.account;
    r.remark = filterText(form.remark.trimmed());
    r.sourceReceipt = form.sourceReceipt;
    r.wholeDocument = form.wholeDocument;
    return r;
}

PurchaseReturnResult postPurchaseReturn(DocumentDraft& draft, const PurchaseReturn& in, const LoginState& who) {
    Transaction tx;
    DocumentBooking b =
        enteredBooking(draft, {in.date, in.supplierSn, in.warehouseSn, in.staffSn, in.account, in.remark},
                       QStringLiteral("没有可保存的商品！"));
    const DocKind& kind = *docKindByPrefix(QStringLiteral("CT"));
    QHash<QString, double> perGoods;
    QStringList order;
    // The total is what the lines come to, the discount line of a whole receipt included (so a
    // discounted receipt returned whole gives back what was payable); the goods total leaves it
    // out, as the receipt's stock value did.
    double total = 0, goodsTotal = 0, quantity = 0;
    for (const PostedLine& l : b.lines) {
        if (!b.goods.contains(l.goodsSn))
            b.goods.insert(l.goodsSn, posting::readGoodsFacts({l.goodsSn}).value(l.goodsSn));
        total += l.amount;
        if (l.goodsSn == kDiscountGoods) {
            refuseIf(!isZero(l.quantity), QStringLiteral("优惠商品不能退货！"));
            continue;
        }
        refuseIf(compareMoney(l.quantity, 0) <= 0,
                 QStringLiteral("商品“%1”的退货数量必须大于0！").arg(b.goods.value(l.goodsSn).name));
        if (!perGoods.contains(l.goodsSn)) order << l.goodsSn;
        perGoods[l.goodsSn] += l.quantity;
        goodsTotal += l.amount;
        quantity += l.quantity;
    }
    total = round4(total);
    goodsTotal = round4(goodsTotal);
    quantity = round4(quantity);
    refuseIf(order.isEmpty(), QStringLiteral("没有可保存的商品！"));
    refuseIf(total < 0, QStringLiteral("退货金额不能小于0！"));
    b.paid = round4(in.received);

    readParties(b, posting::Party::Supplier);
    // The refund lands on an account; without one the money would be booked nowhere.
    refuseIf(in.account.trimmed().isEmpty() ||
                 !anyRow(QStringLiteral("select 1 from jxc_yhzh where yh_name=?"), {in.account}),
             QStringLiteral("请选择收款账户！"));
    posting::requireFreeNumber(b.number, {{QStringLiteral("jxc_thd"), QStringLiteral("gl_djh")}});

    const QString source = in.sourceReceipt.trimmed();
    if (!source.isEmpty()) {
        refuseIf(!anyRow(QStringLiteral("select 1 from jxc_jhd where j_sn=?"), {source}),
                 QStringLiteral("进货单%1已不存在，不能退货！").arg(source));
        // Marked in the same transaction: a second whole return of the receipt (here or in the
        // other program) finds the mark and is refused.
        const int marked = execSQL(in.wholeDocument ? QStringLiteral("update jxc_jhd set j_th=1 where j_sn=? and "
                                                                     "coalesce(j_th,0)<>1")
                                                    : QStringLiteral("update jxc_jhd set j_th=1 where j_sn=?"),
                                   {source});
        refuseIf(in.wholeDocument && marked != 1, QString::fromUtf8(kRefusedTwice));
        for (const QString& g : order) {
            const double left = purchaseReturnableQuantity(source, g);
            refuseIf(compareMoney(perGoods.value(g), left) > 0,
                     QStringLiteral("商品“%1”最多还能退%2，退货数量不能超过进货数量减去已退数量！")
                         .arg(b.goods.value(g).name, moneyText(qMax(0.0, left))));
        }
    }

    addUserCgCount(b.staffSn);
    execSQL(
        QStringLiteral("insert into jxc_thd (gl_djh,ghs_sn,ck_sn,th_thrq,th_yfje,th_sfje,u_sn,th_note,a_name,th_qk,"
                       "th_jhdh) values (?,?,?,?,?,?,?,?,?,0,?)"),
        {b.number, b.partnerSn, b.warehouseSn, b.date, -total, -b.paid, b.staffSn, b.remark, who.operatorName, source});
    posting::bookCash({b.date, b.number, QStringLiteral("采购退货"), b.paid, b.staffName, b.partnerName, b.partnerSn,
                       b.warehouseName, b.account, b.remark, who.operatorName});
    // The shop owes the supplier less by what the supplier did not refund at once.
    posting::addSupplierBalance(b.partnerSn, total - b.paid, true);

    // The purchase amount falls by the return total, not by the refund: receipts add what they
    // cost whether paid or not, so a return takes back what it returns whether refunded or not.
    posting::addPurchases(b.date, b.warehouseSn, -quantity, -total, -goodsTotal);

    // The return sets the goods' last purchase price: what it was before stays with the return, on
    // each goods' first row, read by its insert before any line moves it.
    QSet<QString> kept;
    for (const PostedLine& l : b.lines) {
        posting::LedgerRow row = documentLedgerRow(b, l, kind);
        row.profit = 0;  // a return to the supplier earns nothing
        row.partnerName = b.partnerName.trimmed();
        row.keepsLastPurchaseBefore = l.goodsSn != kDiscountGoods && !kept.contains(l.goodsSn);
        if (row.keepsLastPurchaseBefore) kept.insert(l.goodsSn);
        posting::addLedgerRow(row);
    }
    // The discount line is no stock: it gets its ledger row only.
    for (const PostedLine& l : b.lines) {
        if (l.goodsSn == kDiscountGoods) continue;
        posting::StockMove s;
        s.goodsSn = l.goodsSn;
        s.warehouseSn = b.warehouseSn;
        s.quantity = -l.quantity;
        s.cost = posting::CostRule::Keep;
        s.newRowCost = l.price;
        posting::moveStock(s);
        posting::GoodsMove m;
        m.goodsSn = l.goodsSn;
        m.quantity = -l.quantity;
        m.purchaseCount = 1;
        m.lastPurchasePrice = l.price;
        // Each goods' supplier as the posting read it: written only where it changes.
        if (b.goods.value(l.goodsSn).supplierSn != b.partnerSn) m.supplierSn = b.partnerSn;
        posting::moveGoods(m);
    }
    addMovementRows(b, posting::Movement::PurchaseReturn);
    const int goodsLines = goodsLineCount(b.lines);
    writeLog(QStringLiteral("增加采购退货单%1，共%2种商品").arg(b.number).arg(goodsLines));
    commitDraft(tx, draft);
    return PurchaseReturnResult{b.number, total, b.paid, goodsLines};
}

namespace {

// The receipt's header as a return's source; `h` receives the row.
ReturnSource sourceOf(const QString& receipt, Rows* h) {
    *h = openSelect(QStringLiteral("select a.*,b.ghs_name,c.ck_name,d.u_name from jxc_jhd a "
                                   "left join jxc_ghsxx b on a.ghs_sn=b.ghs_sn "
                                   "left join jxc_ckxx c on a.ck_sn=c.ck_sn "
                                   "left join jxc_user d on a.u_sn=d.u_sn where a.j_sn=? limit 1"),
                    {receipt});
    refuseIf(h->isEmpty(), QStringLiteral("进货单%1已不存在，不能退货！").arg(receipt));
    ReturnSource src;
    src.receipt = receipt;
    src.supplierSn = h->text(0, QStringLiteral("ghs_sn"));
    src.supplierName = h->text(0, QStringLiteral("ghs_name"));
    src.warehouseSn = h->text(0, QStringLiteral("ck_sn"));
    src.warehouseName = h->text(0, QStringLiteral("ck_name"));
    src.staffSn = h->text(0, QStringLiteral("u_sn"));
    src.staffName = h->text(0, QStringLiteral("u_name"));
    src.remark = h->text(0, QStringLiteral("j_note"));
    return src;
}

}  // namespace

std::optional<ReturnSource> returnSourceOf(const DocumentDraft& draft, bool* whole) {
    const QString receipt = draft.source(whole);
    if (receipt.isEmpty()) return std::nullopt;
    Rows h;
    ReturnSource src = sourceOf(receipt, &h);
    src.total = draft.totals().amount;
    src.lineCount = draft.lineCount();
    return src;
}

ReturnSource prepareReturnFromReceipt(DocumentDraft& draft, const QString& receipt, qint64 lineId,
                                      const std::optional<DraftHeader>& shown) {
    Transaction tx;
    draft.requireReservation();
    // A receipt's lines never join lines entered otherwise: the return would be checked against it.
    checkNoUnsavedReturnLines(draft.lineCount());
    const QString returnNumber = draft.number();
    const QString operatorName = draft.operatorName();
    Rows h;
    ReturnSource src = sourceOf(receipt, &h);
    const bool whole = lineId <= 0;
    refuseIf(whole && h.number(0, QStringLiteral("j_th")) == 1, QString::fromUtf8(kRefusedTwice));

    // A whole receipt comes over with its discount line, so that the return gives back what was
    // payable; a single line comes without it.
    const Rows lines = whole ? openSelect(QStringLiteral("select id,g_sn,jh_dj,jh_sl,jh_zje from jxc_jhsp where j_sn=? "
                                                         "order by id"),
                                          {receipt})
                             : openSelect(QStringLiteral("select id,g_sn,jh_dj,jh_sl,jh_zje from jxc_jhsp where j_sn=? "
                                                         "and g_sn<>? and id=?"),
                                          {receipt, kDiscountGoods, lineId});
    // What is left of each goods is handed out over its lines in order.
    QHash<QString, double> left;
    double total = 0;
    for (int i = 0; i < lines.count(); ++i) {
        const QString g = lines.text(i, QStringLiteral("g_sn"));
        if (g == kDiscountGoods) {
            const double amount = lines.number(i, QStringLiteral("jh_zje"));
            execSQL(QStringLiteral("insert into jxc_thsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name) values (?,?,?,0,?,?)"),
                    {returnNumber, g, lines.number(i, QStringLiteral("jh_dj")), amount, operatorName});
            total += amount;
            continue;
        }
        if (!left.contains(g)) left.insert(g, purchaseReturnableQuantity(receipt, g));
        const double q = round4(qMin(lines.number(i, QStringLiteral("jh_sl")), left.value(g)));
        if (compareMoney(q, 0) <= 0) continue;
        left[g] -= q;
        const double price = lines.number(i, QStringLiteral("jh_dj"));
        const double amount = round4(q * price);
        execSQL(QStringLiteral("insert into jxc_thsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name) values (?,?,?,?,?,?)"),
                {returnNumber, g, price, q, amount, operatorName});
        total += amount;
        ++src.lineCount;
    }
    refuseIf(src.lineCount == 0, QStringLiteral("该单据的商品已经全部退货，不能再退货！"));
    src.total = round4(total);
    src.received = qMin(src.total, h.number(0, QStringLiteral("j_sfje")));
    if (src.received < 0) src.received = 0;
    // Kept with the lines, not after them: a return taken back after a crash is still checked
    // against its receipt and still the receipt's supplier's.
    DraftHeader kept = shown ? *shown : draft.header().value_or(DraftHeader{});
    kept.partnerSn = src.supplierSn;
    kept.partnerName = src.supplierName;
    kept.staffSn = src.staffSn;
    kept.warehouseSn = src.warehouseSn;
    kept.note = src.remark;
    kept.paid = src.received;
    kept.source = receipt;
    kept.whole = whole;
    draft.setHeader(kept);
    tx.commit();
    return src;
}

}  // namespace jxc

#include "engine/accounts/Deletions.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingKit.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"
#include "engine/accounts/AccountBooks.h"
#include "engine/accounts/AccountSide.h"
#include "engine/documents/DocumentPosting.h"
#include "engine/sales/CustomerReturnPosting.h"
#include "engine/sales/TransferSalePosting.h"

#include <QHash>
#include <QVariant>
#include <optional>

namespace jxc::acct {

namespace {

struct KindText {
    const char* prefix;
    const char* title;
    const char* explanation;
    const char* logPhrase;
};

const KindText kTexts[] = {
    {"CJ", "即将删除采购进货单：", "(说明：删除该单后，库存将减少，原进货操作将撤销！)", "删除进货单"},
    {"CT", "即将删除采购退货单：", "(说明：删除该单后库存将增加，原退货操作将撤销！)", "删除退货单"},
    {"GF", "即将删除采购付款单：", "(说明：删除该单后与该供货商的往来账务将发生变化！)", "删除付款单"},
    {"XS", "即将删除零售销售单：", "(说明：删除该单后，库存将增加，原销售业务将撤销！)", "删除零售销售单"},
    {"XT", "即将删除销售退货单：", "(说明：删除该单后库存将减少，原退货业务将撤销！)", "删除销售退货单"},
    {"KF", "即将删除销售收款单：", "(说明：删除该单后与该客户的往来账务将发生变化！)", "删除收款单"},
};

const KindText* textOf(const QString& prefix) {
    for (const KindText& k : kTexts)
        if (prefix == QLatin1String(k.prefix)) return &k;
    return nullptr;
}

const AccountSide& sideOfPrefix(const QString& prefix) {
    return (prefix == QLatin1String("CJ") || prefix == QLatin1String("CT") || prefix == QLatin1String("GF"))
               ? supplierSide()
               : customerSide();
}

QString gone(const QString& number) { return QStringLiteral("单据%1已不存在！").arg(number); }

// A voucher row that the posting of a document wrote (its shortfall taken from the advance): it
// goes with that document.
QString ownAdvanceCondition(const AccountSide& s) {
    return QStringLiteral("gl_djh=? and coalesce(%1,'')='' and coalesce(%2,0)=0")
        .arg(c(s.voucherLink), c(s.voucherCash));
}

double ownAdvance(const AccountSide& s, const QString& number) {
    return toNumber(getFieldValue(
        QStringLiteral("select coalesce(sum(%1),0) from %2 where ").arg(c(s.voucherAdvance), c(s.voucherTable)) +
            ownAdvanceCondition(s),
        {number}));
}

// A document a voucher paid (an allocation or a voucher row naming it) stays while the voucher does.
bool paidByVoucher(const AccountSide& s, const QString& number) {
    return anyRow(QStringLiteral("select 1 from jxc_fkmx where gl_djh=?"), {number}) ||
           anyRow(QStringLiteral("select 1 from %1 where gl_djh=? and (coalesce(%2,0)<>0 or coalesce(%3,'')<>'')")
                      .arg(c(s.voucherTable), c(s.voucherCash), c(s.voucherLink)),
                  {number});
}

// A return made from the document stands: a sale's, however it was made (saleReturned); a receipt's,
// whole or of single lines, names the receipt.
bool returned(const AccountSide& s, const QString& number) {
    if (s.side == Side::Customer) return saleReturned(number);
    return anyRow(QStringLiteral("select 1 from %1 where %2=? and coalesce(%3,0)=1")
                      .arg(c(s.docHeader), c(s.docNumber), c(s.docReturned)),
                  {number}) ||
           anyRow(QStringLiteral("select 1 from %1 where %2=?").arg(c(s.returnHeader), c(s.returnSource)), {number});
}

// Stock batches (jxc_tkc) follow the stock a deletion moves. Stock leaving gives the quantity up
// from the goods' batches in the warehouse oldest first, each down to 0 at most (what they do not
// hold is dropped); stock coming back goes to the oldest batch. Goods without batches get none.
void leaveBatches(const QString& goods, const QString& warehouse, double quantity) {
    double rest = round4(quantity);
    if (rest <= 0) return;
    const Rows b =
        openSelect(QStringLiteral("select id,coalesce(t_sl,0) as q from jxc_tkc where g_sn=? and ck_sn=? order by id"),
                   {goods, warehouse});
    for (int i = 0; i < b.count() && rest > 0 && !isZero(rest); ++i) {
        const double held = b.number(i, QStringLiteral("q"));
        if (held <= 0) continue;
        const double taken = held < rest ? held : rest;
        execSQL(QStringLiteral("update jxc_tkc set t_sl=round(coalesce(t_sl,0)-?,4) where id=?"),
                {taken, b.value(i, QStringLiteral("id"))});
        rest = round4(rest - taken);
    }
}

void returnToBatch(const QString& goods, const QString& warehouse, double quantity) {
    if (!(round4(quantity) > 0)) return;
    execSQL(QStringLiteral("update jxc_tkc set t_sl=round(coalesce(t_sl,0)+?,4) where id=(select id from jxc_tkc "
                           "where g_sn=? and ck_sn=? order by id limit 1)"),
            {round4(quantity), goods, warehouse});
}

// Ledger rows (alias l) that booked goods into the stock at a cost: a receipt's, not a transfer
// sale's, whose goods never enter the stock. An opening stock entry (a row without a number) sets
// the cost of the stock row it makes, never the goods' average price nor its last purchase price.
// Read through the (g_sn, gl_flag) and (g_sn, ck_sn, gl_flag) indexes from the row a search starts
// at, so a deletion reads what lies after its receipt, not the goods' whole history.
const QString kStockReceipt = QStringLiteral(
    "l.gl_flag='cj' and coalesce(l.gl_djh,'')<>'' and not exists (select 1 from jxc_jhd j where j.j_sn=l.gl_djh and "
    "coalesce(j.j_dhbz,0)=1)");
const QString kOpeningEntry = QStringLiteral("l.gl_flag='cj' and coalesce(l.gl_djh,'')=''");
// The rows that set the goods' last purchase price and supplier: receipts and purchase returns.
const QString kPurchase = QStringLiteral("(l.gl_flag='ct' or (%1))").arg(kStockReceipt);

// A cost kept on a ledger row, when it is one: a finite number a money column can hold. A file
// edited by hand may hold anything there; that is no cost, and it is never written back.
std::optional<double> keptMoney(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::LongLong:
        case QMetaType::Int:
            break;
        default:
            return std::nullopt;
    }
    const double d = v.toDouble();
    return inMoneyRange(d) ? std::optional<double>(d) : std::nullopt;
}

// What set a cost, as a mark reads (kc_cbly, g_pjly and what a receipt kept of them): the first ledger
// row of the receipt that set it, or 0 for anything else; none where nothing says, on rows kept before
// the marks were (null), or where a file edited by hand holds what is no mark.
std::optional<qint64> markOf(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
            return v.toLongLong();
        default:
            return std::nullopt;
    }
}
QVariant markValue(std::optional<qint64> mark) { return mark ? QVariant(*mark) : QVariant(); }

// One of the two costs a receipt sets: the warehouse's stock row's cost (kc_cbj, what set it in
// kc_cbly) or the goods' average price (g_pjjj, g_pjly).
enum class Cost { Stock, Average };

// What a receipt kept of one of its costs: the cost before it (gl_kccb, gl_pjjj; null where there is
// none to give back), what had set that cost (gl_kcly, gl_pjly), and the cost it left (gl_kccbh,
// gl_pjjjh: kept by receipts of the versions before the marks, which are judged by it).
struct KeptCost {
    QVariant before, setBy, left;
};

// What a purchase document's ledger rows say of one of its goods: its first row keeps what the
// document found (the costs, its last purchase price and supplier), its last row holds the price and
// supplier it left.
struct PurchaseRows {
    QString goods;
    qint64 first = 0, last = 0;
    KeptCost stock, average;
    QVariant lastPriceBefore, supplierBefore;  // gl_scjj, gl_scghs
    double firstPrice = 0, lastPrice = 0;      // gl_dj of the first and the last row
    QString lastSupplier;                      // ghs_sn of the last row
    const KeptCost& kept(Cost c) const { return c == Cost::Stock ? stock : average; }
};

// The document's rows of each goods (the discount goods left out): one read of the document's rows,
// however many goods it has.
QHash<QString, PurchaseRows> purchaseRowsOf(const QString& number) {
    const Rows r = openSelect(QStringLiteral("select id,g_sn,gl_kccb,gl_kcly,gl_kccbh,gl_pjjj,gl_pjly,gl_pjjjh,gl_scjj,"
                                             "gl_scghs,gl_dj,ghs_sn from jxc_goodslist where gl_djh=? order by id"),
                              {number});
    QHash<QString, PurchaseRows> goods;
    for (int i = 0; i < r.count(); ++i) {
        const QString g = r.text(i, 1);
        if (g == posting::kDiscountGoodsSn) continue;
        const qint64 id = r.value(i, 0).toLongLong();
        auto it = goods.find(g);
        if (it == goods.end()) {
            PurchaseRows p;
            p.goods = g;
            p.first = id;
            p.stock = KeptCost{r.value(i, 2), r.value(i, 3), r.value(i, 4)};
            p.average = KeptCost{r.value(i, 5), r.value(i, 6), r.value(i, 7)};
            p.lastPriceBefore = r.value(i, 8);
            p.supplierBefore = r.value(i, 9);
            p.firstPrice = r.number(i, QStringLiteral("gl_dj"));
            it = goods.insert(g, p);
        }
        PurchaseRows& p = *it;
        p.last = id;
        p.lastPrice = r.number(i, QStringLiteral("gl_dj"));
        p.lastSupplier = r.text(i, 11);
    }
    return goods;
}

// The rows of `goods` (none kept: a document whose ledger rows are gone).
PurchaseRows rowsOfGoods(const QHash<QString, PurchaseRows>& kept, const QString& goods) {
    PurchaseRows none;
    none.goods = goods;
    return kept.value(goods, none);
}

// The first receipt of the goods booked after the ledger row `id`: into `warehouse` (where an
// opening entry counts too) or, when it is empty, into any warehouse: its first row of the goods,
// with what it kept of the costs before it. Null when there is none.
struct LaterReceipt {
    qint64 row = 0;
    KeptCost stock, average;
    const KeptCost& kept(Cost c) const { return c == Cost::Stock ? stock : average; }
};
std::optional<LaterReceipt> receiptBookedAfter(const QString& goods, qint64 id, const QString& warehouse) {
    const QString columns = QStringLiteral("select l.id,l.gl_kccb,l.gl_kcly,l.gl_pjjj,l.gl_pjly from jxc_goodslist l ");
    const Rows r =
        warehouse.isEmpty()
            ? openSelect(columns + QStringLiteral("where l.g_sn=? and l.gl_flag='cj' and l.id>? and ") + kStockReceipt +
                             QStringLiteral(" order by l.id limit 1"),
                         {goods, id})
            : openSelect(
                  columns + QStringLiteral("where l.g_sn=? and l.ck_sn=? and l.gl_flag='cj' and l.id>? and ((%1) "
                                           "or (%2)) order by l.id limit 1")
                                .arg(kStockReceipt, kOpeningEntry),
                  {goods, warehouse, id});
    if (r.isEmpty()) return std::nullopt;
    return LaterReceipt{r.value(0, 0).toLongLong(), KeptCost{r.value(0, 1), r.value(0, 2), {}},
                        KeptCost{r.value(0, 3), r.value(0, 4), {}}};
}

// The receipt `receipt` leaves one of its costs, which stands at `now`, set by `setByNow`. The cost
// goes back to the cost before the receipt, and to what had set that, while the cost is still the
// receipt's own: what set it names the receipt, so nothing (a later receipt, a transfer or overflow
// into stock at 0, an opening entry, a hand) has set it since, whatever the value it set. Otherwise
// the cost stays as it stands: it is not the receipt's to undo. Where nothing says what set the cost
// (a cost set before the marks were kept), the cost is judged as it was then: by the value the
// receipt left and by whether a receipt came in after it. Returns the cost and mark to give back, or
// nothing.
//
// A cost that stays may have been set by the next receipt `later`, which found the cost the deleted
// one left: had the deleted receipt never been, `later` would have found what the deleted one found,
// so it takes that over (what had set the cost, and the cost before where the deleted receipt had
// one: where it made the stock row, `later` keeps the cost it found). Deleting `later` then gives
// back what deleting the two newest first gives. `later` found it when what it kept as having set
// its cost before names the deleted receipt, or, where it kept nothing of that, when the cost it kept
// as its cost before is the one the deleted receipt left.
std::optional<std::pair<double, QVariant>> leaveCost(Cost which, double now, const QVariant& setByNow,
                                                     const PurchaseRows& receipt, const QString& warehouse) {
    if (receipt.first == 0) return std::nullopt;  // no ledger row kept anything
    const KeptCost& kept = receipt.kept(which);
    const std::optional<double> before = keptMoney(kept.before), left = keptMoney(kept.left);
    const QVariant setBefore = markValue(markOf(kept.setBy));
    const std::optional<qint64> setBy = markOf(setByNow);
    if (setBy && *setBy == receipt.first) return std::pair(before ? *before : now, setBefore);
    const std::optional<LaterReceipt> later =
        receiptBookedAfter(receipt.goods, receipt.last, which == Cost::Stock ? warehouse : QString());
    if (!setBy && !later && left && moneyEqual(now, *left)) return std::pair(before ? *before : now, setBefore);
    if (!later) return std::nullopt;
    const std::optional<qint64> laterSetBy = markOf(later->kept(which).setBy);
    const std::optional<double> found = keptMoney(later->kept(which).before);
    if (laterSetBy ? *laterSetBy == receipt.first : left && found && moneyEqual(*left, *found))
        execSQL(which == Cost::Stock
                    ? QStringLiteral("update jxc_goodslist set gl_kcly=?,gl_kccb=coalesce(?,gl_kccb) where id=?")
                    : QStringLiteral("update jxc_goodslist set gl_pjly=?,gl_pjjj=coalesce(?,gl_pjjj) where id=?"),
                {setBefore, before ? QVariant(*before) : QVariant(), later->row});
    return std::nullopt;
}

// The receipt's goods leave the warehouse's stock row and the goods' total, with the costs it kept.
void takeBackPurchasedStock(const PurchaseRows& receipt, const QString& warehouse, double quantity, int lines) {
    const QString& goods = receipt.goods;
    const Rows k = openSelect(
        QStringLiteral(
            "select coalesce(kc_cbj,0) as c,kc_cbly from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1"),
        {goods, warehouse});
    if (!k.isEmpty()) {
        if (const auto back =
                leaveCost(Cost::Stock, k.number(0, QStringLiteral("c")), k.value(0, 1), receipt, warehouse))
            posting::giveBackStockCost(goods, warehouse, back->first, back->second);
    }
    posting::StockTakeBack t;
    t.goodsSn = goods;
    t.warehouseSn = warehouse;
    t.quantity = quantity;
    t.lines = lines;
    t.newRowCost = receipt.firstPrice;
    posting::takeBackStock(t);

    const Rows g = openSelect(
        QStringLiteral("select coalesce(g_pjjj,0) as c,g_pjly from jxc_goods where g_sn=? limit 1"), {goods});
    if (!g.isEmpty()) {
        if (const auto back = leaveCost(Cost::Average, g.number(0, QStringLiteral("c")), g.value(0, 1), receipt, {}))
            posting::giveBackAveragePrice(goods, back->first, back->second);
    }
    posting::GoodsMove m;
    m.goodsSn = goods;
    m.quantity = -quantity;
    m.purchaseCount = -lines;
    posting::moveGoods(m);
}

// The purchase or purchase return of the goods nearest the ledger row `id`, after it or before it:
// one seek of the (g_sn, gl_flag) index per kind. Before, its last row's price and supplier are what
// it set; after, its first row is the one that keeps what it found.
struct Purchase {
    qint64 id = 0;
    QString number;
    double price = 0;
    QString supplier;
};
std::optional<Purchase> nearestPurchase(const QString& goods, qint64 id, bool after) {
    std::optional<Purchase> nearest;
    for (const char* flag : {"cj", "ct"}) {
        const Rows r = openSelect(
            QStringLiteral("select l.id,l.gl_djh,l.gl_dj as price,l.ghs_sn from jxc_goodslist l where "
                           "l.g_sn=? and l.gl_flag=? and l.id%1? and ")
                    .arg(after ? QLatin1Char('>') : QLatin1Char('<')) +
                kPurchase +
                (after ? QStringLiteral(" order by l.id limit 1") : QStringLiteral(" order by l.id desc limit 1")),
            {goods, QLatin1String(flag), id});
        if (r.isEmpty()) continue;
        const qint64 found = r.value(0, 0).toLongLong();
        if (nearest && (after ? found > nearest->id : found < nearest->id)) continue;
        nearest = Purchase{found, r.text(0, 1), r.number(0, QStringLiteral("price")), r.text(0, 3)};
    }
    return nearest;
}

// The goods' last purchase price and supplier come from its latest purchase or purchase return
// (the documents that set them) once `purchase` is gone, unless a later one set them; with no
// purchase left, they go back to what they were before the first, which each purchase keeps. The
// earliest purchase deleted while later ones stay hands what it keeps on to the next, so that
// purchases deleted in any order end where deleting the newest first ends.
void restoreLastPurchase(const PurchaseRows& purchase) {
    if (purchase.first == 0) return;  // no ledger row kept anything
    const QString& goods = purchase.goods;
    const std::optional<Purchase> before = nearestPurchase(goods, purchase.first, false);
    const std::optional<Purchase> after = nearestPurchase(goods, purchase.last, true);
    // What the goods had before this purchase (an older version's kept nothing: then what it set).
    const std::optional<double> keptPrice = keptMoney(purchase.lastPriceBefore);
    if (after) {
        if (!before)
            execSQL(QStringLiteral("update jxc_goodslist set gl_scjj=?,gl_scghs=? where id=?"),
                    {keptPrice ? QVariant(*keptPrice) : QVariant(purchase.lastPrice),
                     keptPrice ? purchase.supplierBefore : QVariant(purchase.lastSupplier), after->id});
        return;
    }
    if (!before && !keptPrice) return;
    execSQL(QStringLiteral("update jxc_goods set g_scjj=?,ghs_sn=? where g_sn=?"),
            {before ? QVariant(before->price) : QVariant(*keptPrice),
             before ? QVariant(before->supplier) : purchase.supplierBefore, goods});
}

// The lines of a document per goods, in the order its goods first come: the quantity of each line.
struct GoodsLines {
    QStringList order;
    QHash<QString, QList<double>> quantities;
    double total(const QString& goods) const {
        double sum = 0;
        for (const double q : quantities.value(goods)) sum += q;
        return sum;
    }
};
GoodsLines goodsLinesOf(const Rows& lines) {
    GoodsLines g;
    for (int i = 0; i < lines.count(); ++i) {
        const QString goods = lines.text(i, 0);
        if (goods == posting::kDiscountGoodsSn) continue;
        if (!g.quantities.contains(goods)) g.order << goods;
        g.quantities[goods] << lines.number(i, QStringLiteral("q"));
    }
    return g;
}

// Takes back the stock moves of a sale (`moved` -1: its goods went out) or a customer return (+1:
// they came in): each goods' stock row, sold count and batches, and a movement row per line.
void takeBackSoldGoods(const QString& number, const Rows& lines, const QString& warehouse, int moved, const QString& op,
                       const StepReport& step) {
    const GoodsLines perGoods = goodsLinesOf(lines);
    const QHash<QString, double> unitCosts = bookedUnitCosts(number);
    const QString today = Clock::todayText();
    const auto movement = moved < 0 ? posting::Movement::Sale : posting::Movement::SalesReturn;
    qint64 done = 0;
    for (const QString& goods : perGoods.order) {
        reportStep(step, done++, perGoods.order.size());
        const QList<double> quantities = perGoods.quantities.value(goods);
        const double q = perGoods.total(goods);
        posting::StockTakeBack t;
        t.goodsSn = goods;
        t.warehouseSn = warehouse;
        t.quantity = moved * q;
        t.soldQuantity = -moved * q;
        t.lines = int(quantities.size());
        t.newRowCost = unitCosts.value(goods);
        posting::takeBackStock(t);
        posting::GoodsMove g;
        g.goodsSn = goods;
        g.quantity = -moved * q;
        g.salesCount = -int(quantities.size());
        posting::moveGoods(g);
        const QString name = goodsNameOf(goods);
        for (const double line : quantities) {
            if (moved < 0)
                returnToBatch(goods, warehouse, line);
            else
                leaveBatches(goods, warehouse, line);
            if (line > 0) posting::addMovementRow(today, goods, name, movement, -line, op);
        }
    }
}

void deleteReceipt(const QString& number, const StepReport& step) {
    const AccountSide& s = supplierSide();
    const Rows h =
        openSelect(QStringLiteral("select ghs_sn,ck_sn,j_jhrq,coalesce(j_yfje,0) as yf,coalesce(j_sfje,0) as "
                                  "sf,a_name from jxc_jhd where j_sn=? limit 1"),
                   {number});
    const QString supplier = h.text(0, 0), warehouse = h.text(0, 1), date = h.text(0, 2), op = h.text(0, 5);
    const double due = h.number(0, QStringLiteral("yf")), paid = h.number(0, QStringLiteral("sf"));
    posting::addSupplierBalance(supplier, -(paid - due + ownAdvance(s, number)), false);
    posting::unbookCash(number);

    const Rows lines = openSelect(
        QStringLiteral(
            "select g_sn,coalesce(jh_sl,0) as q,coalesce(jh_zje,0) as a from jxc_jhsp where j_sn=? order by id"),
        {number});
    double qty = 0, stockValue = 0;
    for (int i = 0; i < lines.count(); ++i) {
        qty += lines.number(i, QStringLiteral("q"));
        if (lines.text(i, 0) != posting::kDiscountGoodsSn) stockValue += lines.number(i, QStringLiteral("a"));
    }
    posting::addPurchases(date, warehouse, -round4(qty), -due, -round4(stockValue));
    const GoodsLines perGoods = goodsLinesOf(lines);
    const QHash<QString, PurchaseRows> kept = purchaseRowsOf(number);
    const QString today = Clock::todayText();
    qint64 done = 0;
    for (const QString& goods : perGoods.order) {
        reportStep(step, done++, perGoods.order.size());
        const PurchaseRows rows = rowsOfGoods(kept, goods);
        const QList<double> quantities = perGoods.quantities.value(rows.goods);
        takeBackPurchasedStock(rows, warehouse, perGoods.total(rows.goods), int(quantities.size()));
        restoreLastPurchase(rows);
        const QString name = goodsNameOf(rows.goods);
        for (const double q : quantities) {
            leaveBatches(rows.goods, warehouse, q);
            if (q > 0) posting::addMovementRow(today, rows.goods, name, posting::Movement::Purchase, -q, op);
        }
    }
    execSQL(QStringLiteral("delete from jxc_goodslist where gl_djh=?"), {number});
    execSQL(QStringLiteral("delete from jxc_jhsp where j_sn=?"), {number});
    execSQL(QStringLiteral("delete from jxc_jhd where j_sn=?"), {number});
    execSQL(QStringLiteral("delete from jxc_ghsfk where ") + ownAdvanceCondition(s), {number});
}

void deletePurchaseReturn(const QString& number, const StepReport& step) {
    const Rows h =
        openSelect(QStringLiteral("select ghs_sn,ck_sn,th_thrq,coalesce(th_yfje,0) as yf,coalesce(th_sfje,0) as "
                                  "sf,coalesce(th_jhdh,''),a_name from jxc_thd where gl_djh=? limit 1"),
                   {number});
    const QString supplier = h.text(0, 0), warehouse = h.text(0, 1), date = h.text(0, 2), source = h.text(0, 5),
                  op = h.text(0, 6);
    const double due = h.number(0, QStringLiteral("yf")), paid = h.number(0, QStringLiteral("sf"));
    posting::addSupplierBalance(supplier, -(paid - due), false);
    posting::unbookCash(number);
    const Rows lines = openSelect(QStringLiteral("select g_sn,coalesce(th_sl,0) as q,coalesce(th_zje,0) as a from "
                                                 "jxc_thsp where gl_djh=? order by id"),
                                  {number});
    double qty = 0, goodsTotal = 0;
    for (int i = 0; i < lines.count(); ++i) {
        if (lines.text(i, 0) == posting::kDiscountGoodsSn) continue;
        qty += lines.number(i, QStringLiteral("q"));
        goodsTotal += lines.number(i, QStringLiteral("a"));
    }
    posting::addPurchases(date, warehouse, round4(qty), -due, round4(goodsTotal));
    const GoodsLines perGoods = goodsLinesOf(lines);
    const QHash<QString, PurchaseRows> kept = purchaseRowsOf(number);
    const QString today = Clock::todayText();
    qint64 done = 0;
    for (const QString& goods : perGoods.order) {
        reportStep(step, done++, perGoods.order.size());
        const PurchaseRows rows = rowsOfGoods(kept, goods);
        const QList<double> quantities = perGoods.quantities.value(rows.goods);
        const double q = perGoods.total(rows.goods);
        // Stock the return took out comes back; a row missing since is made again at the line's price,
        // as the return's posting made a row it found missing.
        posting::StockTakeBack t;
        t.goodsSn = rows.goods;
        t.warehouseSn = warehouse;
        t.quantity = -q;
        t.lines = int(quantities.size());
        t.newRowCost = rows.firstPrice;
        posting::takeBackStock(t);
        posting::GoodsMove m;
        m.goodsSn = rows.goods;
        m.quantity = q;
        m.purchaseCount = -int(quantities.size());
        posting::moveGoods(m);
        restoreLastPurchase(rows);
        const QString name = goodsNameOf(rows.goods);
        for (const double line : quantities) {
            returnToBatch(rows.goods, warehouse, line);
            if (line > 0)
                posting::addMovementRow(today, rows.goods, name, posting::Movement::PurchaseReturn, -line, op);
        }
    }
    execSQL(QStringLiteral("delete from jxc_goodslist where gl_djh=?"), {number});
    execSQL(QStringLiteral("delete from jxc_thsp where gl_djh=?"), {number});
    execSQL(QStringLiteral("delete from jxc_thd where gl_djh=?"), {number});
    // The receipt may be returned again once no return made against it is left.
    if (!source.isEmpty() && !anyRow(QStringLiteral("select 1 from jxc_thd where th_jhdh=?"), {source}))
        execSQL(QStringLiteral("update jxc_jhd set j_th=0 where j_sn=?"), {source});
}

void deleteSale(const QString& number, const LoginState& who, const StepReport& step) {
    const AccountSide& s = customerSide();
    if (anyRow(QStringLiteral("select 1 from jxc_lsxsd where gl_djh=? and coalesce(ls_dhbz,0)=1"), {number})) {
        deleteTransferSale(number, who);
        return;
    }
    const Rows h =
        openSelect(QStringLiteral("select kh_sn,ck_sn,ls_xsrq,coalesce(ls_yfje,0) as yf,coalesce(ls_sfje,0) as "
                                  "sf,a_name from jxc_lsxsd where gl_djh=? limit 1"),
                   {number});
    const QString customer = h.text(0, 0), warehouse = h.text(0, 1), date = h.text(0, 2).left(10), op = h.text(0, 5);
    const double due = h.number(0, QStringLiteral("yf")), paid = h.number(0, QStringLiteral("sf"));
    posting::addCustomerBalance(customer, -(due - paid - ownAdvance(s, number)), false);
    posting::unbookCash(number);

    const Rows lines = openSelect(
        QStringLiteral("select g_sn,coalesce(ls_sl,0) as q from jxc_lsxssp where gl_djh=? order by id"), {number});
    double qty = 0;
    for (int i = 0; i < lines.count(); ++i) qty += lines.number(i, QStringLiteral("q"));
    posting::addSales(date, warehouse, -round4(qty), -due, -bookedSalesCost(number), true);
    takeBackSoldGoods(number, lines, warehouse, -1, op, step);
    // A till sale: its till rows go, and a member gets back the points it earned and pays back
    // what its stored value paid.
    const Rows till =
        openSelect(QStringLiteral("select coalesce(hy_sn,''),coalesce(pos_bcjf,0) as jf,coalesce(pos_czk,0) "
                                  "as czk from jxc_posxsd where gl_djh=? limit 1"),
                   {number});
    if (!till.isEmpty()) {
        if (!till.text(0, 0).isEmpty())
            execSQL(QStringLiteral("update jxc_hyxx set hy_jf=round(coalesce(hy_jf,0)-?,4),"
                                   "hy_zhje=round(coalesce(hy_zhje,0)+?,4) where hy_sn=?"),
                    {till.number(0, QStringLiteral("jf")), till.number(0, QStringLiteral("czk")), till.text(0, 0)});
        execSQL(QStringLiteral("delete from jxc_posxssp where gl_djh=?"), {number});
        execSQL(QStringLiteral("delete from jxc_posxsd where gl_djh=?"), {number});
    }
    execSQL(QStringLiteral("delete from jxc_goodslist where gl_djh=?"), {number});
    execSQL(QStringLiteral("delete from jxc_lsxssp where gl_djh=?"), {number});
    execSQL(QStringLiteral("delete from jxc_lsxsd where gl_djh=?"), {number});
    execSQL(QStringLiteral("delete from jxc_khfk where ") + ownAdvanceCondition(s), {number});
}

void deleteCustomerReturn(const QString& number, const StepReport& step) {
    const Rows h =
        openSelect(QStringLiteral("select kh_sn,ck_sn,th_xsrq,coalesce(th_yfje,0) as yf,coalesce(th_sfje,0) as "
                                  "sf,coalesce(th_xsdh,''),a_name from jxc_xsthd where gl_djh=? limit 1"),
                   {number});
    const QString customer = h.text(0, 0), warehouse = h.text(0, 1), date = h.text(0, 2).left(10),
                  source = h.text(0, 5), op = h.text(0, 6);
    const double due = h.number(0, QStringLiteral("yf")), paid = h.number(0, QStringLiteral("sf"));
    posting::addCustomerBalance(customer, -(due - paid), false);
    posting::unbookCash(number);
    const Rows lines = openSelect(
        QStringLiteral("select g_sn,coalesce(th_sl,0) as q from jxc_xsthsp where gl_djh=? order by id"), {number});
    double qty = 0;
    for (int i = 0; i < lines.count(); ++i) qty += lines.number(i, QStringLiteral("q"));
    // The cost its ledger rows charged (stored negated, as the amounts of a return are).
    const double cost = -toNumber(getFieldValue(
        QStringLiteral("select coalesce(sum(gl_zje-gl_lr),0) from jxc_goodslist where gl_djh=? and gl_flag='xt'"),
        {number}));
    posting::addSales(date, warehouse, round4(qty), -due, round4(cost), true);
    takeBackSoldGoods(number, lines, warehouse, 1, op, step);
    // A till return: its till rows and the member's rows go, and a member gets back the points it
    // gave up, the refund off its total and the visit it counted.
    const Rows till =
        openSelect(QStringLiteral("select coalesce(hy_sn,''),coalesce(pos_bcjf,0) as jf,coalesce(pos_sfje,0) as je "
                                  "from jxc_posthd where gl_djh=? limit 1"),
                   {number});
    if (!till.isEmpty() && !till.text(0, 0).isEmpty()) {
        const QString member = till.text(0, 0);
        execSQL(
            QStringLiteral("update jxc_hyxx set hy_jf=round(coalesce(hy_jf,0)-?,4),hy_zje=round(coalesce(hy_zje,0)-?,"
                           "4),hy_cs=max(coalesce(hy_cs,0)-1,0) where hy_sn=?"),
            {till.number(0, QStringLiteral("jf")), till.number(0, QStringLiteral("je")), member});
        // A member on automatic levels gets the level its points give, as the return's posting chose it.
        const Rows m = openSelect(QStringLiteral("select hy_jf,hy_sj from jxc_hyxx where hy_sn=?"), {member});
        if (!m.isEmpty() && m.text(0, QStringLiteral("hy_sj")) == QLatin1String("True")) {
            const double points = m.number(0, QStringLiteral("hy_jf"));
            const QString level = getFieldValue(
                QStringLiteral("select hl_sn from jxc_hyfl where hl_jfxx<=? and hl_jfsx>=? order by id limit 1"),
                {points, points});
            if (!level.isEmpty()) execSQL(QStringLiteral("update jxc_hyxx set hl_sn=? where hy_sn=?"), {level, member});
        }
    }
    execSQL(QStringLiteral("delete from jxc_posthsp where gl_djh=?"), {number});
    execSQL(QStringLiteral("delete from jxc_posthd where gl_djh=?"), {number});
    execSQL(QStringLiteral("delete from jxc_hyxssp where gl_djh=?"), {number});
    execSQL(QStringLiteral("delete from jxc_hyxsd where gl_djh=?"), {number});
    execSQL(QStringLiteral("delete from jxc_goodslist where gl_djh=?"), {number});
    execSQL(QStringLiteral("delete from jxc_xsthsp where gl_djh=?"), {number});
    execSQL(QStringLiteral("delete from jxc_xsthd where gl_djh=?"), {number});
    if (!source.isEmpty() && !anyRow(QStringLiteral("select 1 from jxc_xsthd where th_xsdh=?"), {source}))
        execSQL(QStringLiteral("update jxc_lsxsd set ls_th=0 where gl_djh=?"), {source});
}

// A voucher with the row that took its shortfall from the advance, as one unit.
void deleteVoucher(const AccountSide& s, const QString& number) {
    const QString link = getFieldValue(QStringLiteral("select coalesce(%1,'') from %2 where %3=? limit 1")
                                           .arg(c(s.voucherLink), c(s.voucherTable), c(s.voucherNumber)),
                                       {number});
    const QString main = link.isEmpty() ? number : link;
    const Rows unit = openSelect(
        QStringLiteral(
            "select %1,coalesce(%2,0) as adv,coalesce(%3,0) as cash,coalesce(gl_djh,''),%4 from %5 where %1=? "
            "or %6=? order by id")
            .arg(c(s.voucherNumber), c(s.voucherAdvance), c(s.voucherCash), c(s.partnerCode), c(s.voucherTable),
                 c(s.voucherLink)),
        {main, main});
    refuseIf(unit.isEmpty(), gone(number));
    const QString partner = unit.text(0, 4);
    const QString today = Clock::todayText();
    double applied = takeBackAllocations(s, main, today);
    double advance = 0;
    for (int i = 0; i < unit.count(); ++i) advance += unit.number(i, QStringLiteral("adv"));
    // A voucher kept from before allocations were recorded: what it paid of its document.
    if (!anyRow(QStringLiteral("select 1 from jxc_fkmx where fk_sn=?"), {main}) && isZero(applied)) {
        const QString document = unit.text(0, 3);
        const double cash = unit.number(0, QStringLiteral("cash"));
        if (!document.isEmpty() && !isZero(cash) && unit.text(0, 0) == main) {
            const double d = round4(cash - unit.number(0, QStringLiteral("adv")));
            execSQL(QStringLiteral("update %1 set %2=round(coalesce(%2,0)-?,4) where %3=?")
                        .arg(c(s.docHeader), c(s.docPaid), c(s.docNumber)),
                    {d, document});
            const QString note = getFieldValue(QStringLiteral("select coalesce(%1,'') from %2 where %3=?")
                                                   .arg(c(s.docNote), c(s.docHeader), c(s.docNumber)),
                                               {document});
            execSQL(QStringLiteral("update %1 set %2=? where %3=?").arg(c(s.docHeader), c(s.docNote), c(s.docNumber)),
                    {appendedNote(note, deletedVoucherNote(today, d)), document});
            applied = d;
        }
    }
    addPartnerBalance(s, partner, -s.balanceSign * round4(applied + advance));
    for (int i = 0; i < unit.count(); ++i) posting::unbookCash(unit.text(i, 0));
    execSQL(QStringLiteral("delete from %1 where %2=? or %3=?")
                .arg(c(s.voucherTable), c(s.voucherNumber), c(s.voucherLink)),
            {main, main});
}

DeletionFacts factsOf(const QString& number, const QString& prefix, const AccountSide& s, ShownRow shownRow) {
    DeletionFacts f;
    f.number = number;
    f.prefix = prefix;
    const KindText* t = textOf(prefix);
    f.title = QString::fromUtf8(t->title);
    f.explanation = QString::fromUtf8(t->explanation);
    QString partner;
    if (prefix == QLatin1String(s.voucherPrefix)) {
        requireShownRow(c(s.voucherTable), c(s.voucherNumber), number, shownRow, gone(number));
        const Rows r =
            openSelect(QStringLiteral("select %1,coalesce(%2,0) as adv,id from %3 where %4=? order by id limit 1")
                           .arg(c(s.partnerCode), c(s.voucherAdvance), c(s.voucherTable), c(s.voucherNumber)),
                       {number});
        refuseIf(r.isEmpty(), gone(number));
        partner = r.text(0, 0);
        f.row = r.value(0, QStringLiteral("id")).toLongLong();
        const double adv = r.number(0, QStringLiteral("adv"));
        f.due = adv < 0 ? -adv : 0;
        f.paid = adv > 0 ? adv : 0;
    } else {
        const bool isReturn = prefix == QLatin1String(s.returnPrefix);
        const QString table = c(isReturn ? s.returnHeader : s.docHeader);
        const QString key = isReturn ? QStringLiteral("gl_djh") : c(s.docNumber);
        const QString dueCol = isReturn ? QStringLiteral("th_yfje") : c(s.docDue);
        const QString paidCol = isReturn ? QStringLiteral("th_sfje") : c(s.docPaid);
        requireShownRow(table, key, number, shownRow, gone(number));
        const Rows r =
            openSelect(QStringLiteral("select %1,coalesce(%2,0) as yf,coalesce(%3,0) as sf,id from %4 where %5=? "
                                      "order by id limit 1")
                           .arg(c(s.partnerCode), dueCol, paidCol, table, key),
                       {number});
        refuseIf(r.isEmpty(), gone(number));
        partner = r.text(0, 0);
        f.row = r.value(0, QStringLiteral("id")).toLongLong();
        f.due = r.number(0, QStringLiteral("yf"));
        f.paid = r.number(0, QStringLiteral("sf"));
    }
    f.partnerName = partnerNameOf(s, partner);
    return f;
}

}  // namespace

namespace {

// The checks of checkDeletable; with `shownRow`, the number must still name that header row.
DeletionFacts checkDeletableAs(const QString& numberIn, ShownRow shownRow, const LoginState& who) {
    const QString number = numberIn.trimmed();
    const QString prefix = number.left(2).toUpper();
    refuseIf(!textOf(prefix), QStringLiteral("单据%1不能在往来账务中删除！").arg(number));
    const AccountSide& s = sideOfPrefix(prefix);
    requireAccountRight(s, who);
    DeletionFacts f = factsOf(number, prefix, s, shownRow);
    if (prefix == QLatin1String(s.docPrefix)) {
        if (s.side == Side::Supplier) {
            const QString sale = getFieldValue(
                QStringLiteral("select coalesce(j_dhdid,'') from jxc_jhd where j_sn=? and coalesce(j_dhbz,0)=1"),
                {number});
            refuseIf(!sale.isEmpty(), QStringLiteral("该进货单由调货销售单%1产生，请删除该调货销售单！").arg(sale));
        }
        refuseIf(paidByVoucher(s, number), s.side == Side::Supplier
                                               ? QStringLiteral("不允许删除！该单据已经包含付款单据！")
                                               : QStringLiteral("不允许删除！该单据已经包含收款单据！"));
        refuseIf(returned(s, number), QStringLiteral("不允许删除！该单据已经退货，请先删除退货单据！"));
        // A sale of lent goods closed its loan line when it was posted (the goods had left the stock
        // when lent): giving its goods back to the stock here would count them twice.
        if (s.side == Side::Customer)
            refuseIf(anyRow(QStringLiteral("select 1 from jxc_lsxsd a join jxc_jhgl b on b.gl_djh=a.gl_djh2 where "
                                           "a.gl_djh=? and coalesce(a.gl_djh2,'')<>''"),
                            {number}),
                     QStringLiteral("不允许删除！该销售单由借货转销售产生！"));
    } else if (prefix == QLatin1String(s.voucherPrefix)) {
        const Rows own = openSelect(
            QStringLiteral("select gl_djh from %1 where %2=? and ").arg(c(s.voucherTable), c(s.voucherNumber)) +
                ownAdvanceCondition(s).replace(QStringLiteral("gl_djh=?"), QStringLiteral("coalesce(gl_djh,'')<>''")) +
                QStringLiteral(" and ") + paymentVoucher(s),
            {number});
        refuseIf(!own.isEmpty() && !anyRow(QStringLiteral("select 1 from jxc_fkmx where fk_sn=?"), {number}),
                 QStringLiteral("该单据属于单据%1，删除单据%1时一并删除！").arg(own.text(0, 0)));
    }
    return f;
}

}  // namespace

DeletionFacts checkDeletable(const QString& number, const LoginState& who) {
    return checkDeletableAs(number, std::nullopt, who);
}

DeletionFacts checkDeletable(const QString& number, qint64 shownRow, const LoginState& who) {
    return checkDeletableAs(number, shownRow, who);
}

void requireDeletionReason(const QString& reason) {
    refuseIf(reason.trimmed().isEmpty(), QStringLiteral("删除原因不能为空！"));
}

void deleteDocument(const DeletionFacts& shown, const QString& reason, const LoginState& who,
                    const StepReport& follow) {
    writeAside(
        [&](const StepReport& step) {
            Transaction tx;
            const QString number = shown.number.trimmed();
            const DeletionFacts f = checkDeletable(number, shown.row, who);
            const QString why = reason.trimmed();
            requireDeletionReason(why);
            writeLog(QString::fromUtf8(textOf(f.prefix)->logPhrase) + number + QStringLiteral(",删除原因为：") +
                         filterText2(why),
                     who.operatorName);
            if (f.prefix == QLatin1String("CJ"))
                deleteReceipt(number, step);
            else if (f.prefix == QLatin1String("CT"))
                deletePurchaseReturn(number, step);
            else if (f.prefix == QLatin1String("XS"))
                deleteSale(number, who, step);
            else if (f.prefix == QLatin1String("XT"))
                deleteCustomerReturn(number, step);
            else
                deleteVoucher(sideOfPrefix(f.prefix), number);
            tx.commit();
        },
        follow);
}

void deleteDocument(const QString& number, const QString& reason, const LoginState& who) {
    Transaction tx;
    deleteDocument(checkDeletable(number, who), reason, who);
    tx.commit();
}

}  // namespace jxc::acct

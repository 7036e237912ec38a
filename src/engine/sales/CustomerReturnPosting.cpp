/*
 * Books goods that a customer brings back and answers how much may still be returned or refunded.
 * postCustomerReturn is the main path: in one Transaction it reads the draft's lines, checks
 * customer, source sale, quantities, account and number, and then writes the header, cash,
 * balance, sales totals, ledger and stock. The limit on quantities is what was sold less what was
 * returned, per goods of the customer and also per sale line where a line names one. Returned
 * lines count once their header exists in jxc_xsthd, so the draft's own lines do not count against
 * it while it is being checked.
 */
#include "engine/sales/CustomerReturnPosting.h"

#include "datalayer/Db.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "datalayer/TextHelpers.h"
#include "datalayer/PostingKit.h"
#include "datalayer/Refusal.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/documents/DocumentPosting.h"

#include <QHash>
#include <QStringList>
#include <QVector>

namespace jxc {

namespace {

const QString& kDiscountGoods = posting::kDiscountGoodsSn;
const QString kNoCustomer = QStringLiteral("请选择客户！");
const QString kReturnedWhole = QStringLiteral("该单据已经进行过整单退货，不能重复退货！");

// The sql must end in its where clause with a single placeholder, because the ordering is appended
// to it. Among rows with the same code the lowest id wins.
QString firstValue(const QString& sql, const QString& code) {
    return getFieldValue(sql + QStringLiteral(" order by id limit 1"), {code});
}

// What `customer` bought of each goods of `goods` less what came back, rounded as returnableQuantity()
// rounds it. A document of thousands of lines seeks each goods' lines twice (some 60 µs a goods on a
// large shop); a customer whose own lines are fewer than a few per goods asked has them all read once
// instead, each kind probed first for that many.
QHash<QString, double> returnableQuantities(const QString& customer, const QStringList& goods) {
    QHash<QString, double> left;
    constexpr int kFewGoods = 50, kRowsPerGoods = 20;
    // For 60 goods the budget is 1200 rows.
    const qint64 budget = qint64(goods.size()) * kRowsPerGoods;
    const auto ownRows = [&](const char* header, const char* lines) {
        // SQLite keeps the written order of a cross join, so the search runs from the customer's
        // headers to their lines and not through the whole line table.
        const QString from = QStringLiteral("from %1 b cross join %2 a on a.gl_djh=b.gl_djh where b.kh_sn=?")
                                 .arg(QLatin1String(header), QLatin1String(lines));
        // Fewer than 50 goods end the test before any probe. The inner limit stops counting at the
        // budget, so a customer with a long history costs no more than that; reaching it means
        // there are too many lines to read them whole.
        return goods.size() >= kFewGoods &&
               toNumber(getFieldValue(QStringLiteral("select count(*) from (select 1 %1 limit ?)").arg(from),
                                      {customer, budget})) < budget;
    };
    // Sales and returns must both be within the budget; if either is not, the goods are looked up
    // one at a time.
    if (!ownRows("jxc_lsxsd", "jxc_lsxssp") || !ownRows("jxc_xsthd", "jxc_xsthsp")) {
        for (const QString& g : goods) left.insert(g, returnableQuantity(customer, g));
        return left;
    }
    QHash<QString, double> sold, returned;
    const Rows s = openSelect(QStringLiteral("select a.g_sn,round(sum(a.ls_sl),4) from jxc_lsxsd b cross join "
                                             "jxc_lsxssp a on a.gl_djh=b.gl_djh where b.kh_sn=? group by a.g_sn"),
                              {customer});
    for (int i = 0; i < s.count(); ++i) sold.insert(s.text(i, 0), toNumber(s.text(i, 1)));
    const Rows r = openSelect(QStringLiteral("select a.g_sn,round(sum(a.th_sl),4) from jxc_xsthd b cross join "
                                             "jxc_xsthsp a on a.gl_djh=b.gl_djh where b.kh_sn=? group by a.g_sn"),
                              {customer});
    for (int i = 0; i < r.count(); ++i) returned.insert(r.text(i, 0), toNumber(r.text(i, 1)));
    // A goods missing from a hash counts as 0, so one never bought comes out as 0 and cannot be
    // returned. Sold 10 and returned 3.5 leave 6.5.
    for (const QString& g : goods) left.insert(g, round4(sold.value(g) - returned.value(g)));
    return left;
}

}  // namespace

double returnRefund(const DocumentDraft& draft) {
    if (!draft.isOpen()) return 0;
    // The sum below is read from the table and not from the draft, so the draft is synced first.
    draft.sync();
    return toNumber(
        getFieldValue(QStringLiteral("select round(sum(th_zje),4) from jxc_xsthsp where gl_djh=? and a_name=?"),
                      {draft.number(), draft.operatorName()}));
}

double proposedRefund(const DocumentDraft& draft, const QString& sourceSale) {
    const double refund = returnRefund(draft);
    if (sourceSale.isEmpty()) return refund;
    const double paid =
        toNumber(firstValue(QStringLiteral("select ls_sfje from jxc_lsxsd where gl_djh=?"), sourceSale));
    // Proposes no more than the customer paid for the sale: a refund of 120 on a sale paid with
    // 100 gives 100, a refund of 80 stays 80. A sale that is not found counts as paid 0, and the
    // result never falls below 0.
    return qMax(0.0, qMin(refund, round4(paid)));
}

double saleLineReturnable(qint64 saleLineId) {
    const double sold =
        toNumber(getFieldValue(QStringLiteral("select ls_sl from jxc_lsxssp where id=?"), {saleLineId}));
    // The join to jxc_xsthd leaves out lines whose return has no header yet, such as those of the
    // draft being entered. A line that sold 5 and had 2 returned gives 3.
    const double returned = toNumber(getFieldValue(
        QStringLiteral("select round(sum(b.th_sl),4) from jxc_xsthsp b,jxc_xsthd a where a.gl_djh=b.gl_djh and "
                       "b.th_lsid=?"),
        {saleLineId}));
    return round4(sold - returned);
}

void checkReturnQuantities(const DocumentDraft& draft, const CustomerReturn& ret) {
    draft.sync();
    const Rows rows = openSelect(QStringLiteral("select g_sn,th_sl,th_lsid from jxc_xsthsp where gl_djh=? and a_name=? "
                                                "order by id"),
                                 {draft.number(), draft.operatorName()});
    QStringList codes;
    for (int i = 0; i < rows.count(); ++i) codes << rows.text(i, QStringLiteral("g_sn"));
    const QHash<QString, posting::GoodsFacts> goods = posting::readGoodsFacts(codes);
    // Quantities are added up before they are compared, because two lines of 3 would each pass
    // against 5 sold although together they take 6. The two order lists keep the order of the
    // lines, which a QHash does not, so the same draft is refused for the same goods every time.
    QHash<QString, double> perGoods;
    QHash<qint64, double> perSaleLine;
    QStringList goodsOrder;
    QVector<qint64> saleLineOrder;
    for (int i = 0; i < rows.count(); ++i) {
        const QString sn = rows.text(i, QStringLiteral("g_sn"));
        // The discount goods leaves before the quantity test and before both sums, so none of the
        // limits apply to it.
        if (sn == kDiscountGoods) continue;
        const double quantity = rows.number(i, QStringLiteral("th_sl"));
        refuseIf(quantity < kMoneyTolerance,
                 QStringLiteral("商品“%1”的退货数量不能为零或负数！").arg(goods.value(sn).name));
        if (!perGoods.contains(sn)) goodsOrder << sn;
        perGoods[sn] += quantity;
        const qint64 saleLine = rows.text(i, QStringLiteral("th_lsid")).toLongLong();
        // A line that names no sale line is limited by the per-goods check alone.
        if (saleLine <= 0) continue;
        if (!perSaleLine.contains(saleLine)) saleLineOrder << saleLine;
        perSaleLine[saleLine] += quantity;
    }
    // A sale line goes back at most once in all: what it sold less what returns took of it.
    for (const qint64 id : saleLineOrder) {
        // A sale line deleted since would count as 0 sold; asking for its row first gives a
        // refusal that names the real reason.
        const Rows sold = openSelect(QStringLiteral("select gl_djh,g_sn from jxc_lsxssp where id=?"), {id});
        refuseIf(sold.isEmpty(), QStringLiteral("退货商品的销售记录已不存在，不能保存！"));
        const double left = saleLineReturnable(id);
        // The tolerance absorbs rounding residue of the double sums. The text shows 0 where more
        // has already come back than was sold.
        refuseIf(perSaleLine.value(id) > left + kMoneyTolerance,
                 QStringLiteral("销售单%1的商品“%2”最多还能退%3，退货数量不能超过销售数量减去已退数量！")
                     .arg(sold.text(0, QStringLiteral("gl_djh")),
                          goods.value(sold.text(0, QStringLiteral("g_sn"))).name, moneyText(qMax(0.0, left))));
    }
    // Nothing goes back that the customer did not buy, nor twice.
    const QHash<QString, double> returnable = returnableQuantities(ret.customerSn, goodsOrder);
    // The loop above does not ask whose sale a line belongs to. This one compares with what
    // ret.customerSn bought over all sales, so naming a line from another customer's sale does not
    // raise the limit.
    for (const QString& sn : goodsOrder) {
        const double left = returnable.value(sn);
        refuseIf(perGoods.value(sn) > left + kMoneyTolerance,
                 QStringLiteral("商品“%1”的退货数量%2超过了该客户购买后尚未退货的数量%3，不能保存！")
                     .arg(goods.value(sn).name, moneyText(perGoods.value(sn)), moneyText(qMax(0.0, left))));
    }
}

double returnableQuantity(const QString& customerSn, const QString& goodsSn) {
    // Both sums join their header table, so lines without a header count on neither side.
    // returnableQuantities must give the same figures in its bulk reading; a change to the rule
    // here belongs there too.
    const double sold = toNumber(getFieldValue(
        QStringLiteral("select round(sum(a.ls_sl),4) from jxc_lsxssp a,jxc_lsxsd b where a.gl_djh=b.gl_djh and "
                       "b.kh_sn=? and a.g_sn=?"),
        {customerSn, goodsSn}));
    const double returned = toNumber(getFieldValue(
        QStringLiteral("select round(sum(a.th_sl),4) from jxc_xsthsp a,jxc_xsthd b where a.gl_djh=b.gl_djh and "
                       "b.kh_sn=? and a.g_sn=?"),
        {customerSn, goodsSn}));
    return round4(sold - returned);
}

bool saleReturnedWhole(const QString& saleNumber) {
    return anyRow(QStringLiteral("select gl_djh from jxc_lsxsd where gl_djh=? and ls_th=1"), {saleNumber});
}

bool saleReturned(const QString& saleNumber) {
    // Looks for the cheapest sign first and stops at the first hit: the whole-return mark, a
    // return header naming the sale, a jxc_posthd row naming it, and last a return line taken from
    // one of its lines. The last one joins jxc_xsthd, so an unposted return does not make the sale
    // count as returned.
    return saleReturnedWhole(saleNumber) ||
           anyRow(QStringLiteral("select 1 from jxc_xsthd where th_xsdh=?"), {saleNumber}) ||
           anyRow(QStringLiteral("select 1 from jxc_posthd where gl_djh2=?"), {saleNumber}) ||
           anyRow(QStringLiteral("select 1 from jxc_xsthsp b join jxc_xsthd a on a.gl_djh=b.gl_djh where b.th_lsid in "
                                 "(select id from jxc_lsxssp where gl_djh=?)"),
                  {saleNumber});
}

void checkSaleNotReturnedWhole(const QString& saleNumber) { refuseIf(saleReturnedWhole(saleNumber), kReturnedWhole); }

// A name of blanks counts as no customer.
void checkReturnCustomer(const QString& customerName) { refuseIf(customerName.trimmed().isEmpty(), kNoCustomer); }

CustomerReturn customerReturnInput(const CustomerReturnForm& form) {
    const DocumentHeaderValues& h = form.header;
    checkReturnCustomer(h.partnerName);
    // The name can be filled while the code is empty; the posting works with the code, so that is
    // refused with the same message.
    refuseIf(form.customerSn.isEmpty(), kNoCustomer);
    // The lines come last here: the staff and warehouse checks are the header check's.
    checkDocumentHeader({.lineCount = 1, .partnerName = h.partnerName, .staffName = h.staffName,
                         .staffSn = h.staffSn, .warehouseName = h.warehouseName, .warehouseSn = h.warehouseSn},
                        QString());
    refuseIf(h.lineCount == 0, QStringLiteral("单据中没有发生业务，不能保存！"));
    CustomerReturn r;
    r.customerSn = form.customerSn;
    r.warehouseSn = h.warehouseSn;
    r.staffSn = h.staffSn;
    // An invalid QDate turns into an empty string here.
    r.date = form.date.toString(QStringLiteral("yyyy-MM-dd"));
    r.paid = form.paid;
    r.account = form.account;
    r.remark = filterText(form.remark.trimmed());
    r.sourceSale = form.sourceSale;
    return r;
}

CustomerReturnResult postCustomerReturn(DocumentDraft& draft, const CustomerReturn& ret, const LoginState& who) {
    // The writes below share this Transaction, and commitDraft at the end is the one place that
    // commits; a refusal on the way leaves before it.
    Transaction tx;
    // The lines and their goods, read and checked before the first write.
    DocumentBooking b =
        enteredBooking(draft, {ret.date, ret.customerSn, ret.warehouseSn, ret.staffSn, ret.account, ret.remark},
                       QStringLiteral("单据中没有发生业务，不能保存！"));
    const DocKind& kind = *docKindByPrefix(QStringLiteral("XT"));
    QStringList codes;
    for (const PostedLine& l : b.lines) codes << l.goodsSn;

    readParties(b, posting::Party::Customer);

    if (!ret.sourceSale.isEmpty()) {
        // An empty customer code is taken as a missing sale, so this test comes before the
        // comparison of customers, which would otherwise give a misleading reason.
        const QString saleCustomer =
            firstValue(QStringLiteral("select kh_sn from jxc_lsxsd where gl_djh=?"), ret.sourceSale);
        refuseIf(saleCustomer.isEmpty(), QStringLiteral("销售单%1已不存在，不能退货！").arg(ret.sourceSale));
        checkSaleNotReturnedWhole(ret.sourceSale);
        refuseIf(saleCustomer != ret.customerSn,
                 QStringLiteral("退货客户与销售单%1的客户不一致，不能保存！").arg(ret.sourceSale));
    }

    // g_jj is the cost basis of a return.
    b.goods = posting::readGoodsFacts(codes);
    // Must run before the header is inserted. Afterwards the draft's own lines would count as
    // returned: with 5 sold and 3 coming back, 2 would be left and the return would refuse itself.
    checkReturnQuantities(draft, ret);

    // The discount goods is part of this sum although it moves no stock, so its amount changes the
    // refund.
    const double refund = round4([&] {
        double a = 0;
        for (const PostedLine& l : b.lines) a += l.amount;
        return a;
    }());
    b.paid = round4(ret.paid);
    requireAccount(b.paid, b.account, QStringLiteral("所选付款账户已不存在，请重新选择付款账户！"));
    posting::requireFreeNumber(b.number, {{QStringLiteral("jxc_xsthd"), QStringLiteral("gl_djh")}});

    // A return without a source sale marks nothing. In SQL null<>1 is not true, so coalesce is
    // what lets a sale whose ls_th is null be marked.
    if (!ret.sourceSale.isEmpty()) {
        // Marked only while not yet returned: a second whole-sale return changes no row.
        const int marked = execSQL(
            QStringLiteral("update jxc_lsxsd set ls_th=1 where gl_djh=? and coalesce(ls_th,0)<>1"), {ret.sourceSale});
        refuseIf(marked != 1, kReturnedWhole);
    }

    double quantity = 0, cost = 0;
    for (const PostedLine& l : b.lines) {
        quantity += l.quantity;
        // Uses the goods' present preset price, not the cost at the time of the sale.
        cost += l.quantity * b.goods.value(l.goodsSn).presetPrice;
    }
    quantity = round4(quantity);
    cost = round4(cost);
    // Whatever of the refund is not paid out now lowers what the customer owes.
    const double unpaid = amountDifference(refund, b.paid);

    addUserXsCount(b.staffSn);
    // Amounts are stored negative, so a return counts against sales when both are added. A refund
    // of 100 for goods costing 60 stores th_yfje -100 and th_lr -40, the profit given back.
    execSQL(
        QStringLiteral("insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,th_xsrq,th_yfje,th_sfje,u_sn,th_note,a_name,th_qk,"
                       "th_lr,th_xsdh) values (?,?,?,?,?,?,?,?,?,0,?,?)"),
        {b.number, b.partnerSn, b.warehouseSn, b.date, round4(-refund), round4(-b.paid), b.staffSn, b.remark,
         who.operatorName, round4(-(refund - cost)), ret.sourceSale});
    posting::bookCash({b.date, b.number, QStringLiteral("顾客退货"), -b.paid, b.staffName, b.partnerName, b.partnerSn,
                       b.warehouseName, b.account, b.remark, who.operatorName});
    // With a refund of 100 and 60 paid out, unpaid is 40 and the balance moves by -40; a refund
    // paid in full moves it by 0.
    posting::addCustomerBalance(b.partnerSn, -unpaid, true);
    posting::addSales(b.date, b.warehouseSn, -quantity, -refund, -cost, true);

    // The discount goods gets its ledger row too; it is left out further down, where stock is
    // moved.
    for (const PostedLine& l : b.lines) {
        posting::LedgerRow row = documentLedgerRow(b, l, kind);
        row.remaining = l.quantity;  // what is back in stock of the line
        posting::addLedgerRow(row);
    }
    addMovementRows(b, posting::Movement::SalesReturn);
    for (const PostedLine& l : b.lines) {
        // The discount-balancing goods is no stock.
        if (l.goodsSn == kDiscountGoods) continue;
        // The quantity goes back into the warehouse of the return, which need not be the one that
        // sold it, and the same quantity comes off what was sold: 3 returned give +3 and -3.
        posting::StockMove s;
        s.goodsSn = l.goodsSn;
        s.warehouseSn = b.warehouseSn;
        s.quantity = l.quantity;
        s.soldQuantity = -l.quantity;
        s.cost = posting::CostRule::Keep;
        s.newRowCost = b.goods.value(l.goodsSn).presetPrice;
        posting::moveStock(s);
        posting::GoodsMove m;
        m.goodsSn = l.goodsSn;
        m.quantity = l.quantity;
        // Counts lines and not pieces, so a goods on two lines adds 2.
        m.salesCount = 1;
        posting::moveGoods(m);
    }
    const int goodsLines = goodsLineCount(b.lines);
    writeLog(QStringLiteral("增加销售退货单%1，共%2种商品").arg(b.number).arg(goodsLines));
    // Stays last, as it commits the bookings and takes the draft along; the result is then built
    // from b and not from the draft.
    commitDraft(tx, draft);
    return CustomerReturnResult{b.number, refund, b.paid, goodsLines};
}

}  // namespace jxc

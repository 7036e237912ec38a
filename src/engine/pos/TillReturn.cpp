/*
 * Takes goods of a finished till sale back and books the refund. A sale is looked up first and set
 * on the return, then goods are picked from its lines, quantities are adjusted, and a refund is
 * proposed and posted. The return object holds only what is chosen on screen; posting reads the
 * sale and its earlier returns again inside its transaction and repeats the limits there. Refunded
 * money is stored negative while returned quantities on the return's lines are stored positive,
 * and the sums over earlier returns depend on those signs.
 */
#include "engine/pos/TillReturn.h"

#include "datalayer/Clock.h"
#include "datalayer/Codes.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingKit.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"
#include "engine/documents/DocumentPosting.h"

#include <cmath>

namespace jxc::till {

namespace {

const QString kNoSale = QStringLiteral("该销售单不存在！");

// An empty parameter is not off by this test, so a caller that wants empty to mean off has to
// check for it as well.
bool isOff(const QString& parameter) { return parameter == QLatin1String("0") || parameter == QLatin1String("False"); }

// What earlier returns of the sale took back of a goods.
double returnedBefore(const QString& saleNumber, const QString& goodsSn) {
    // Earlier returns are found through gl_djh2, where postTillReturn stores the sale's number.
    // The sum goes by goods code, and without a return it is 0.
    return toNumber(
        getFieldValue(QStringLiteral("select coalesce(sum(b.pos_sl),0) from jxc_posthd a join jxc_posthsp b "
                                     "on a.gl_djh=b.gl_djh where a.gl_djh2=? and b.g_sn=?"),
                      {saleNumber, goodsSn}));
}

double refundedBefore(const QString& saleNumber) {
    // Refunds are stored negative, so the sign is turned: returns of 20 and 5 are stored as -20
    // and -5 and give 25.
    return -toNumber(getFieldValue(QStringLiteral("select coalesce(sum(pos_sfje),0) from jxc_posthd where gl_djh2=?"),
                                   {saleNumber}));
}

Rows saleRow(const QString& number) {
    // The amount received comes from jxc_lsxsd, so a sale needs a header in both tables to be
    // found. The coalesce keeps sales whose note is null, which a bare comparison with 'gd' would
    // drop.
    return openSelect(QStringLiteral("select a.gl_djh,a.pos_xsrq,a.hy_sn,a.u_sn,a.ck_sn,a.kh_sn,b.ls_sfje,c.hy_bh from "
                                     "jxc_posxsd a join jxc_lsxsd b on a.gl_djh=b.gl_djh left join jxc_hyxx c on "
                                     "a.hy_sn=c.hy_sn where a.gl_djh=? and coalesce(a.pos_note,'')<>'gd'"),
                      {number});
}

ReturnableSale saleOf(const Rows& r) {
    // Needs at least one row in `r`. The refunded sum is queried here and is as fresh as this
    // call, which is why posting builds the sale anew instead of using the one on screen.
    ReturnableSale s;
    s.number = r.text(0, QStringLiteral("gl_djh"));
    s.saleTime = r.text(0, QStringLiteral("pos_xsrq"));
    s.memberSn = r.text(0, QStringLiteral("hy_sn"));
    s.memberCard = r.text(0, QStringLiteral("hy_bh"));
    s.staffSn = r.text(0, QStringLiteral("u_sn"));
    s.warehouseSn = r.text(0, QStringLiteral("ck_sn"));
    s.customerSn = r.text(0, QStringLiteral("kh_sn"));
    s.received = r.number(0, QStringLiteral("ls_sfje"));
    s.refunded = refundedBefore(s.number);
    return s;
}

}  // namespace

double ReturnableSale::refundable() const { return round4(received - refunded); }
// The product is rounded once, at the end: 1.23 x 0.857 x 3 = 3.16233 becomes 3.1623. Posting
// stores this same figure, so the shown total and the booked lines agree.
double ReturnLine::amount() const { return round4(price * rate * quantity); }

ReturnableSale findSaleForReturn(const QString& number) {
    const QString n = filterText(number.trimmed());
    refuseIf(n.isEmpty(), kNoSale);
    const Rows r = saleRow(n);
    refuseIf(r.isEmpty(), kNoSale);
    return saleOf(r);
}

void TillReturn::start(const QString& number) {
    // The number is for display; postTillReturn draws its own.
    number_ = number;
    sale_.reset();
    lines_.clear();
}

void TillReturn::setSale(const ReturnableSale& sale) {
    sale_ = sale;
    // The lines point at sale lines of the former sale and carry its sold quantities, so they
    // cannot outlive a change of sale.
    lines_.clear();
}

// Line `except` is skipped so that a line's own quantity does not lower its own limit.
double TillReturn::takenByOthers(qint64 saleLineId, int except) const {
    double taken = 0;
    for (int i = 0; i < lines_.size(); ++i)
        if (i != except && lines_.at(i).saleLineId == saleLineId) taken += lines_.at(i).quantity;
    return taken;
}

double TillReturn::mostFor(int index) const {
    // Needs a valid index and a sale; lines come only from pick, which refuses without a sale, so
    // a line implies one. With 10 sold, 3 returned earlier and 2 on another line of this return, 5
    // are left.
    const ReturnLine& l = lines_.at(index);
    return round4(l.sold - returnedBefore(sale_->number, l.goodsSn) - takenByOthers(l.saleLineId, index));
}

int TillReturn::pick(const QString& code) {
    refuseIf(!sale_, QStringLiteral("请先选择销售单！"));
    const QString c = filterText(code.trimmed());
    // A blank code is refused before the query, as it could otherwise match goods whose bar code
    // is empty.
    refuseIf(c.isEmpty(), QStringLiteral("没有该商品信息,请重新你输入商品编号或条码！"));
    // The sale's own goods lines: never the balancing line.
    const Rows r =
        openSelect(QStringLiteral("select a.id,a.g_sn,b.g_name,a.ls_dj,a.ls_dzl,a.ls_sl from jxc_lsxssp a join "
                                  "jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=? and a.g_sn<>? and "
                                  "(a.g_sn=? or b.g_sptm=?) order by a.id limit 1"),
                   {sale_->number, posting::kDiscountGoodsSn, c, c});
    refuseIf(r.isEmpty(), QStringLiteral("没有该商品信息,请重新你输入商品编号或条码！"));
    ReturnLine l;
    l.saleLineId = r.value(0, QStringLiteral("id")).toLongLong();
    l.goodsSn = r.text(0, QStringLiteral("g_sn"));
    l.goodsName = r.text(0, QStringLiteral("g_name"));
    l.price = r.number(0, QStringLiteral("ls_dj"));
    // A sale line without a stored rate was sold undiscounted; read as a number it would make the
    // refund 0.
    l.rate = r.text(0, QStringLiteral("ls_dzl")).isEmpty() ? 1.0 : r.number(0, QStringLiteral("ls_dzl"));
    l.sold = r.number(0, QStringLiteral("ls_sl"));
    // The line is added before its limit is known because mostFor works on an index. If nothing is
    // left, it is taken off again, so a refusal leaves the list as it was.
    lines_.append(l);
    const double most = mostFor(int(lines_.size()) - 1);
    if (most <= 0 || isZero(most)) {
        lines_.removeLast();
        throw Refusal(QStringLiteral("该商品已全部退货，不能再退！"));
    }
    // Starts with everything that may go back. Picking the same goods again adds a second line
    // with the rest: of 5 sold, a first line lowered to 2 leaves 3 for the next.
    lines_.last().quantity = most;
    return int(lines_.size()) - 1;
}

void TillReturn::setQuantity(int index, double quantity) {
    refuseIf(index < 0 || index >= lines_.size(), QStringLiteral("请先选择退货商品！"));
    // Written as a negation so that NaN, for which each comparison is false, is refused too.
    refuseIf(!(quantity > 0) || !inMoneyRange(quantity), QStringLiteral("数量必须大于0！"));
    refuseIf(compareMoney(quantity, mostFor(index)) > 0, QStringLiteral("退货数量不能大于销售数量！"));
    lines_[index].quantity = round4(quantity);
}

void TillReturn::remove(int index) {
    // An index outside the list, such as -1 for no selection, is ignored rather than refused.
    if (index >= 0 && index < lines_.size()) lines_.removeAt(index);
}

double TillReturn::total() const {
    double t = 0;
    // Adds the amounts as already rounded per line, so the total equals the sum of the stored
    // lines.
    for (const ReturnLine& l : lines_) t += l.amount();
    return round4(t);
}

QString nextReturnNumber() {
    return getDjh(QStringLiteral("jxc_xsthd"), QStringLiteral("gl_djh"), QStringLiteral("XT"));
}

double proposedRefund(const TillReturn& ret, int decimals) {
    // Raising comes before the cap. A sale of 12.34 that was cut to 12.3 when paid would propose
    // 12.4 at one decimal, and the cap brings that down to the 12.3 received.
    double r = raiseToDecimals(ret.total(), decimals);
    if (ret.sale()) r = qMin(r, ret.sale()->refundable());
    return round4(r);
}

TillReturnResult postTillReturn(const TillReturn& ret, double refund, const LoginState& who) {
    refuseIf(!ret.sale(), QStringLiteral("请先选择销售单！"));
    refuseIf(ret.isEmpty(), QStringLiteral("单据中没有业务发生，不能保存！"));
    // Has to come before rounding and comparing, which need a real amount.
    requireMoneyInRange(refund);
    const double R = round4(refund);
    refuseIf(!(R > 0), QStringLiteral("退货金额必须大于0！"));
    // Opened before the sale is read again, so that the checks below and the bookings belong to
    // one transaction.
    Transaction tx;
    // The sale as it stands now: another till may have returned from it meanwhile.
    const Rows sr = saleRow(ret.sale()->number);
    refuseIf(sr.isEmpty(), kNoSale);
    const ReturnableSale sale = saleOf(sr);
    refuseIf(compareMoney(R, sale.refundable()) > 0,
             QStringLiteral("退货金额不能大于该销售单可退的金额%1元！").arg(moneyText(qMax(0.0, sale.refundable()))));
    // Quantities are added up per goods first, because two lines can each pass alone and exceed
    // the sale together: 3 and 3 of 5 sold make 6 and are refused.
    QHash<QString, double> perGoods;
    for (const ReturnLine& l : ret.lines()) perGoods[l.goodsSn] += l.quantity;
    for (const ReturnLine& l : ret.lines()) {
        refuseIf(!(l.quantity > 0), QStringLiteral("数量必须大于0！"));
        const double left = l.sold - returnedBefore(sale.number, l.goodsSn);
        refuseIf(compareMoney(perGoods.value(l.goodsSn), left) > 0, QStringLiteral("退货数量不能大于销售数量！"));
    }

    DocumentBooking b;
    // Drawn here and not taken from the return, since another return may have used the shown
    // number meanwhile.
    b.number = getDjh(QStringLiteral("jxc_xsthd"), QStringLiteral("gl_djh"), QStringLiteral("XT"));
    b.date = Clock::todayText();
    b.partnerSn = sale.customerSn;
    b.warehouseSn = sale.warehouseSn;
    b.staffSn = sale.staffSn;
    b.headerOperator = who.operatorName;
    b.operatorName = who.operatorName;
    readParties(b, posting::Party::Customer);
    QStringList codes;
    for (const ReturnLine& l : ret.lines()) codes << l.goodsSn;
    // Read once for all lines; the cost of the returned goods comes from the preset price found
    // here, as it stands at the return.
    b.goods = posting::readGoodsFacts(codes);
    double T = 0, cost = 0, quantity = 0, listDiscount = 0;
    for (const ReturnLine& l : ret.lines()) {
        PostedLine p;
        p.goodsSn = l.goodsSn;
        p.price = l.price;
        p.rate = l.rate;
        p.quantity = l.quantity;
        p.amount = l.amount();
        p.operatorName = who.operatorName;
        b.lines.append(p);
        T += p.amount;
        cost += l.quantity * b.goods.value(l.goodsSn).presetPrice;
        quantity += l.quantity;
        // The part of the list price the customer never paid: 3 pieces at 10 with rate 0.8 are 30
        // less 24, so 6.
        listDiscount += l.price * l.quantity - p.amount;
    }
    T = round4(T);
    // Positive when more than the lines' total is refunded, negative when less: 12.3 refunded for
    // lines of 12.34 gives -0.04.
    const double roundingOff = round4(R - T);
    const QString now = Clock::nowText();

    // Points the member earned with the refunded amount go back.
    double points = 0, remainder = 0;
    // postTillSale stores no member with its sales, so for those this whole block is passed over.
    if (!sale.memberSn.isEmpty()) {
        const Rows m =
            openSelect(QStringLiteral("select hy_jf,hy_ye,hy_sj,hl_sn from jxc_hyxx where hy_sn=?"), {sale.memberSn});
        if (!m.isEmpty()) {
            const Rows st = openSelect(QStringLiteral("select jf_mfje,jf_yelj from jxc_jfsz order by id limit 1"));
            const double perPoint = st.isEmpty() ? 0 : st.number(0, QStringLiteral("jf_mfje"));
            // Without a settings row, or with an empty parameter, nothing is carried; isOff alone
            // would take empty as on.
            const bool carry = !st.isEmpty() && !isOff(st.text(0, QStringLiteral("jf_yelj"))) &&
                               !st.text(0, QStringLiteral("jf_yelj")).isEmpty();
            double a = R;
            if (isOff(login().cs_tjcyjf)) {
                // Special-price goods earn no points, so their refund takes none back.
                double notSpecial = 0;
                for (const ReturnLine& l : ret.lines())
                    if (getFieldValue(QStringLiteral("select g_tjsp from jxc_goods where g_sn=?"), {l.goodsSn}) !=
                        QLatin1String("True"))
                        notSpecial += l.amount();
                if (notSpecial < a && !isZero(notSpecial)) a = notSpecial;
            }
            // The tolerance keeps a sum that floating point left just under a whole number from
            // losing a full unit.
            a = std::floor(a + kMoneyTolerance);
            if (carry) a -= m.number(0, QStringLiteral("hy_ye"));
            // The guard also protects the integer division: a value below 1 would be cut to 0. An
            // amount of 57 at 10 per point splits into 5 points and a remainder of 7.
            if (perPoint >= 1) {
                const qint64 whole = qint64(a), per = qint64(perPoint);
                points = double(whole / per);
                remainder = double(whole % per);
            }
            QString level = m.text(0, QStringLiteral("hl_sn"));
            const double pointsAfter = m.number(0, QStringLiteral("hy_jf")) - points;
            // The level follows the points only for members flagged for it, and if no level's
            // range holds the new points, the present one stays.
            if (m.text(0, QStringLiteral("hy_sj")) == QLatin1String("True")) {
                const QString h = getFieldValue(
                    QStringLiteral("select hl_sn from jxc_hyfl where hl_jfxx<=? and hl_jfsx>=? order by id limit 1"),
                    {pointsAfter, pointsAfter});
                if (!h.isEmpty()) level = h;
            }
            execSQL(QStringLiteral("update jxc_hyxx set hy_jf=round(coalesce(hy_jf,0)-?,4),hy_ye=?,hl_sn=?,"
                                   "hy_zje=round(coalesce(hy_zje,0)-?,4),hy_cs=coalesce(hy_cs,0)+1 where hy_sn=?"),
                    {points, remainder, level, R, sale.memberSn});
        }
    }
    // Read after the update above, so the return records the balance the member is left with.
    const double pointsLeft =
        sale.memberSn.isEmpty()
            ? 0
            : toNumber(getFieldValue(QStringLiteral("select hy_ye from jxc_hyxx where hy_sn=?"), {sale.memberSn}));

    // The header's money is negative, a refund of 25 being stored as -25. The last column links to
    // the sale; without it returnedBefore and refundedBefore would miss this return and the same
    // goods could go back twice.
    execSQL(
        QStringLiteral("insert into jxc_posthd (gl_djh,hy_sn,pos_xsrq,kh_sn,ck_sn,u_sn,pos_yfje,pos_sfje,pos_mlje,"
                       "pos_yhje,pos_yhzkje,a_name,pos_note,pos_zffs,pos_xj,pos_czk,pos_yhk,pos_djq,pos_bcjf,"
                       "pos_jfye,pos_zlje,pos_zjf,gl_djh2) values (?,?,?,?,?,?,?,?,?,?,?,?,'',1,?,0,0,0,?,?,0,0,?)"),
        {b.number, sale.memberSn, now, b.partnerSn, b.warehouseSn, b.staffSn, -R, -R, roundingOff, roundingOff,
         round4(-listDiscount + roundingOff), who.operatorName, -R, -points, pointsLeft, sale.number});
    // Each line goes to the till return and to the customer return under the same number.
    // Quantities stay positive here, as returnedBefore adds up pos_sl.
    for (const ReturnLine& l : ret.lines()) {
        execSQL(QStringLiteral("insert into jxc_posthsp (gl_djh,g_sn,pos_dj,pos_xssl,pos_sl,pos_zje,pos_dzl,a_name,"
                               "pos_zhje) values (?,?,?,?,?,?,?,?,?)"),
                {b.number, l.goodsSn, round4(l.price), round4(l.sold), round4(l.quantity), l.amount(), round4(l.rate),
                 who.operatorName, l.amount()});
        execSQL(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name,th_dzl,th_zhje) "
                               "values (?,?,?,?,?,?,?,?)"),
                {b.number, l.goodsSn, round4(l.price), round4(l.quantity), l.amount(), who.operatorName, round4(l.rate),
                 l.amount()});
    }
    // Takes back what the sale had earned: 80 refunded for goods that cost 50 gives -30.
    const double profit = round4(-(R - cost));
    execSQL(
        QStringLiteral("insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,th_xsrq,th_yfje,th_sfje,u_sn,th_note,a_name,th_lr,"
                       "hy_sn,pos_zffs,pos_xj,pos_czk,pos_yhk,pos_djq,pos_yhje) "
                       "values (?,?,?,?,?,?,?,'',?,?,?,1,?,0,0,0,0)"),
        {b.number, b.partnerSn, b.warehouseSn, b.date, -R, -R, b.staffSn, who.operatorName, profit, sale.memberSn, -R});
    // The refund is paid out at once, so the customer's balance is passed a change of 0.
    posting::addCustomerBalance(b.partnerSn, 0, true);
    if (!sale.memberSn.isEmpty()) {
        for (const ReturnLine& l : ret.lines())
            execSQL(QStringLiteral("insert into jxc_hyxssp (gl_djh,g_sn,hy_dj,hy_sl,hy_zje,a_name,hy_dzl,hy_zhje) "
                                   "values (?,?,?,?,?,?,?,?)"),
                    {b.number, l.goodsSn, round4(l.price), round4(l.quantity), l.amount(), who.operatorName,
                     round4(l.rate), l.amount()});
        execSQL(QStringLiteral("insert into jxc_hyxsd (gl_djh,hy_sn,hy_xsrq,hy_je,a_name,u_sn,hy_note,hy_zffs,hy_xj,"
                               "hy_czk,hy_yhk,hy_djq,hy_zfje,hy_bcjf,hy_jfye,hy_zhje,hy_zjf) "
                               "values (?,?,?,?,?,?,'',1,?,0,0,0,?,?,?,0,0)"),
                {b.number, sale.memberSn, now, -R, who.operatorName, b.staffSn, -R, -R, -points, pointsLeft});
    }
    posting::bookCash({b.date, b.number, QStringLiteral("前台退货"), -R, b.staffName, b.partnerName, b.partnerSn,
                       b.warehouseName, QStringLiteral("现金"), QString(), who.operatorName});
    // Negative figures lower the day's sales, just as postTillSale raised them with positive ones.
    posting::addSales(b.date, b.warehouseSn, -quantity, -R, -cost, true);
    const DocKind& kind = *docKindByPrefix(QStringLiteral("XT"));
    for (const PostedLine& l : b.lines) {
        // The row is built from the document first; the fields set below then replace its values,
        // so they must come after. The date becomes the full time in place of the day.
        posting::LedgerRow row = documentLedgerRow(b, l, kind);
        row.date = now;
        row.branch = QStringLiteral("99");
        row.stockAfter = 0;
        row.remaining = l.quantity;
        posting::addLedgerRow(row);
    }
    addMovementRows(b, posting::Movement::SalesReturn);
    // Goods come back into stock while the sold quantity falls: a return of 3 moves +3 and -3, the
    // mirror of the sale.
    for (const PostedLine& l : b.lines) {
        posting::StockMove s;
        s.goodsSn = l.goodsSn;
        s.warehouseSn = b.warehouseSn;
        s.quantity = l.quantity;
        s.soldQuantity = -l.quantity;
        s.newRowCost = b.goods.value(l.goodsSn).presetPrice;
        posting::moveStock(s);
        posting::GoodsMove m;
        m.goodsSn = l.goodsSn;
        m.quantity = l.quantity;
        m.salesCount = 1;
        posting::moveGoods(m);
    }
    writeLog(QStringLiteral("增加POS销售退货单%1，共%2种商品").arg(b.number).arg(ret.lines().size()));
    tx.commit();
    return TillReturnResult{b.number, R, int(ret.lines().size())};
}

}  // namespace jxc::till

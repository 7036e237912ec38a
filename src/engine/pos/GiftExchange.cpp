/*
 * Finds gift goods, checks the input for an exchange and posts the exchange of a member's points
 * for gifts. The lookups and the quantity check serve the steps before confirmation and write
 * nothing. The posting takes goods, quantities, card and warehouse from the exchange, but reads
 * points and stock again from the database, so figures that changed since scanning don't reach the
 * document. Its checks come first, then the document, the stock, the member's points and the log,
 * and a refusal on the way leaves before the commit.
 */
#include "engine/pos/GiftExchange.h"

#include "datalayer/Clock.h"
#include "datalayer/Codes.h"
#include "datalayer/Db.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingKit.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"

#include <QHash>

namespace jxc::till {

// Rounded per line, before GiftExchange::points() sums the lines and rounds again: 2.5 points a
// piece times 3 gives 7.5.
double GiftLine::points() const { return round4(pointsEach * quantity); }

double GiftExchange::points() const {
    double p = 0;
    for (const GiftLine& l : lines) p += l.points();
    return round4(p);
}

GiftGoods findGift(const QString& code, const QString& warehouseSn) {
    const QString c = filterText(code.trimmed());
    const QString missing = QStringLiteral("没有该商品信息,请选择其他仓库,或重新你输入商品编号或条码！");
    // An empty code must stop here, or the query below could match goods whose bar code is blank.
    refuseIf(c.isEmpty(), missing);
    // One code is tried as goods number and as bar code. If it fits several goods, the lowest g_sn
    // wins, so the same scan gives the same gift.
    const Rows r =
        openSelect(QStringLiteral("select a.g_sn,a.g_name,a.g_zpjf,b.kc_sl from jxc_goods a join jxc_kcsp b on "
                                  "a.g_sn=b.g_sn where a.g_iszp<>0 and b.ck_sn=? and (a.g_sn=? or a.g_sptm=?) "
                                  "order by a.g_sn limit 1"),
                   {warehouseSn, c, c});
    // Unknown code, goods that are no gift and goods without a stock row in this warehouse all end
    // here, because the join and the filter drop them alike. A row with stock 0 is still returned.
    refuseIf(r.isEmpty(), missing);
    return GiftGoods{r.text(0, QStringLiteral("g_sn")), r.text(0, QStringLiteral("g_name")),
                     r.number(0, QStringLiteral("g_zpjf")), r.number(0, QStringLiteral("kc_sl"))};
}

Member giftMember(const QString& cardNo) {
    const std::optional<Member> m = memberByCard(cardNo);
    // A blank card gets this refusal too, since memberByCard gives no member for it. An inactive
    // member passes here and is refused only when the exchange is posted.
    refuseIf(!m, QStringLiteral("该会员编号不存在！"));
    return *m;
}

void checkGiftQuantity(double quantity) {
    // Written as !(quantity > 0) so that NaN is refused as well. The range is tested before
    // qRound64, which keeps values outside it from being converted to 64 bits. 1.5 rounds to 2,
    // differs from itself and is refused.
    refuseIf(!(quantity > 0) || !inMoneyRange(quantity) || qRound64(quantity) != quantity,
             QStringLiteral("数量必须大于0！"));
}

QString nextGiftNumber() { return getDjh(QStringLiteral("jxc_dhd"), QStringLiteral("gl_djh"), QStringLiteral("DH")); }

QString postGiftExchange(const GiftExchange& e, const LoginState& who) {
    refuseIf(e.lines.isEmpty(), QStringLiteral("请先扫描要兑换的赠品！"));
    for (const GiftLine& l : e.lines)
        refuseIf(!(l.quantity > 0) || !inMoneyRange(l.quantity), QStringLiteral("数量必须大于0！"));
    Transaction tx;
    // Points and quantities as they stand now, per goods.
    QHash<QString, double> quantityOf;
    // Lines of the same goods are added up before the stock check: two lines of 3 against a stock
    // of 5 would each pass alone, but together they ask for 6.
    for (const GiftLine& l : e.lines) quantityOf[l.goodsSn] += l.quantity;
    double points = 0, quantity = 0;
    QHash<QString, double> pointsEach;
    for (auto it = quantityOf.cbegin(); it != quantityOf.cend(); ++it) {
        const Rows g =
            openSelect(QStringLiteral("select g_name,g_zpjf,g_iszp from jxc_goods where g_sn=?"), {it.key()});
        refuseIf(g.isEmpty() || g.text(0, QStringLiteral("g_iszp")) != QLatin1String("True"),
                 QStringLiteral("商品%1已不是赠品，不能兑换！").arg(it.key()));
        const Rows s = openSelect(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=? limit 1"),
                                  {it.key(), e.warehouseSn});
        const QString name = g.text(0, QStringLiteral("g_name"));
        // Goods without a stock row are refused even when listed in shortStockAccepted; that set
        // only waives the comparison below.
        refuseIf(s.isEmpty(), QStringLiteral("赠品“%1”在所选仓库没有库存，不能兑换！").arg(name));
        refuseIf(compareMoney(it.value(), s.number(0, QStringLiteral("kc_sl"))) > 0 &&
                     !e.shortStockAccepted.contains(it.key()),
                 QStringLiteral("赠品“%1”库存不足，不能兑换！").arg(name));
        // Kept for the detail rows, so they carry the same points a piece as the total, not the
        // pointsEach of the scanned line.
        pointsEach.insert(it.key(), g.number(0, QStringLiteral("g_zpjf")));
        points += g.number(0, QStringLiteral("g_zpjf")) * it.value();
        quantity += it.value();
    }
    points = round4(points);
    QString memberSn;
    // A walk-in leaves memberSn empty, and that later skips the deduction of points.
    if (e.walkIn) {
        refuseIf(!isZero(points), QStringLiteral("您只能兑换积分为0的商品！"));
    } else {
        const QString card = filterText(e.memberCard.trimmed());
        refuseIf(card.isEmpty(), QStringLiteral("请选择会员！"));
        // Ordered by id like the query behind memberByCard, so a card number held by several rows
        // leads to the same member in both.
        const Rows m = openSelect(QStringLiteral("select hy_sn,hy_jf,hy_status from jxc_hyxx where hy_bh=? order by id "
                                                 "limit 1"),
                                  {card});
        refuseIf(m.isEmpty(), QStringLiteral("该会员编号不存在！"));
        refuseIf(m.text(0, QStringLiteral("hy_status")) != QLatin1String("True"),
                 QStringLiteral("该会员已停用，不能兑换！"));
        // Spending everything is allowed: 100 points pay for gifts worth exactly 100.
        refuseIf(compareMoney(m.number(0, QStringLiteral("hy_jf")), points) < 0,
                 QStringLiteral("积分不足，不能兑换！"));
        memberSn = m.text(0, QStringLiteral("hy_sn"));
    }
    // Drawn after the last check, so a refused exchange doesn't get as far as taking a number.
    const QString number = getDjh(QStringLiteral("jxc_dhd"), QStringLiteral("gl_djh"), QStringLiteral("DH"));
    execSQL(QStringLiteral("insert into jxc_dhd (gl_djh,hy_sn,dh_dhrq,dh_sl,dh_jf,dh_note,a_name,ck_sn) "
                           "values (?,?,?,?,?,'',?,?)"),
            {number, memberSn, Clock::todayText(), round4(quantity), points, who.operatorName, e.warehouseSn});
    // One detail row per scanned line, while the stock below moves once per goods: lines of 2 and
    // 1 give two rows and one movement of -3.
    for (const GiftLine& l : e.lines) {
        const double each = pointsEach.value(l.goodsSn);
        execSQL(QStringLiteral("insert into jxc_dhzp (gl_djh,g_sn,dh_zpjf,dh_sl,dh_jf,a_name) values (?,?,?,?,?,?)"),
                {number, l.goodsSn, round4(each), round4(l.quantity), round4(each * l.quantity), who.operatorName});
    }
    for (auto it = quantityOf.cbegin(); it != quantityOf.cend(); ++it) {
        posting::moveStockKeepCost(it.key(), e.warehouseSn, -it.value(), 0);
        posting::moveGoodsTotal(it.key(), -it.value());
    }
    // Subtracts from the stored value in the statement itself, with a missing balance counting as
    // 0: 150.5 less 20 leaves 130.5.
    if (!memberSn.isEmpty())
        execSQL(QStringLiteral("update jxc_hyxx set hy_jf=round(coalesce(hy_jf,0)-?,4) where hy_sn=?"),
                {points, memberSn});
    writeLog(QStringLiteral("增加积分兑换单%1，共%2种赠品，%3积分")
                 .arg(number)
                 .arg(quantityOf.size())
                 .arg(moneyText(points)));
    tx.commit();
    return number;
}

}  // namespace jxc::till

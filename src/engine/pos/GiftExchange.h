#pragma once
// The gift exchange (兑换赠品): a member's points for gift goods (g_iszp, g_zpjf points a piece),
// taken from one warehouse's stock. The lines are the window's until it confirms; the posting
// writes the DH document (jxc_dhd, jxc_dhzp), the stock and the member's points in one transaction.

#include "datalayer/LoginState.h"
#include "engine/pos/Members.h"

#include <QList>
#include <QSet>
#include <QString>

namespace jxc::till {

struct GiftGoods {
    QString goodsSn, name;
    double pointsEach = 0;  // g_zpjf
    double stock = 0;       // kc_sl in the warehouse
};
// The gift goods with this code or bar code that has a stock row in the warehouse; refuses any
// other ("没有该商品信息,请选择其他仓库,或重新你输入商品编号或条码！").
GiftGoods findGift(const QString& code, const QString& warehouseSn);

struct GiftLine {
    QString goodsSn, name;
    double pointsEach = 0;
    double quantity = 1;
    double points() const;
};

struct GiftExchange {
    QString memberCard;   // hy_bh; "" for a customer without card (普通顾客)
    bool walkIn = false;  // 普通顾客: only gifts worth 0 points
    QString warehouseSn;  // where the gifts leave the stock
    QList<GiftLine> lines;
    // Gifts whose stock the cashier was told is 0 or less and who went on.
    QSet<QString> shortStockAccepted;
    double points() const;
};

// The member the exchange is for, by card number; refuses an unknown card ("该会员编号不存在！").
Member giftMember(const QString& cardNo);

// Refuses a quantity of a gift line that is not a whole number above 0 ("数量必须大于0！").
void checkGiftQuantity(double quantity);

// The DH number the next exchange would get (its own is drawn when it is posted).
QString nextGiftNumber();

// Posts the exchange: re-reads the member (must exist and be active), its points, each gift's
// points and its stock row in the warehouse inside the transaction. Refuses no lines, a walk-in
// with points ("您只能兑换积分为0的商品！"), no member ("请选择会员！"), too few points
// ("积分不足，不能兑换！"), a gift without a stock row there, and more than the stock unless the
// cashier accepted it. Returns the DH number.
QString postGiftExchange(const GiftExchange& exchange, const LoginState& who);

}  // namespace jxc::till

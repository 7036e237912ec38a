#pragma once
// The till return: goods of a finished till sale taken back for cash. The cashier looks up the
// sale, picks its goods by goods code or bar code (the sale's own lines, never the balancing line),
// lowers quantities where needed and confirms the refund; the posting writes the till return
// (jxc_posthd/jxc_posthsp) and the customer return (jxc_xsthd/jxc_xsthsp, XT) with every booking of
// a return, in one transaction. No sale line goes back more than it sold over all its returns, and
// no sale refunds more than was paid for it.

#include "datalayer/LoginState.h"

#include <QList>
#include <QString>
#include <optional>

namespace jxc::till {

struct ReturnableSale {
    QString number;    // the XS number
    QString saleTime;  // pos_xsrq
    QString memberSn, memberCard;
    QString staffSn, warehouseSn, customerSn;
    double received = 0;  // what the customer paid (ls_sfje)
    double refunded = 0;  // what earlier returns of it paid back
    double refundable() const;
};
// The finished till sale `number`; a held sale, an unknown number and a sale of another window are
// refused with "该销售单不存在！".
ReturnableSale findSaleForReturn(const QString& number);

struct ReturnLine {
    qint64 saleLineId = 0;  // the jxc_lsxssp row it goes back from
    QString goodsSn, goodsName;
    double price = 0, rate = 1;  // of the sale line
    double sold = 0;             // the sale line's quantity
    double quantity = 0;         // going back
    double amount() const;       // price x rate x quantity, as amounts are stored
};

class TillReturn {
public:
    // A new return: no sale, no lines; `number` is the XT number shown (nextReturnNumber()).
    void start(const QString& number);
    QString number() const { return number_; }
    void setSale(const ReturnableSale& sale);
    const std::optional<ReturnableSale>& sale() const { return sale_; }

    // Adds the goods with this code or bar code from the sale's lines, with all of it that may
    // still go back. Refuses without a sale ("请先选择销售单！"), a code not on the sale
    // ("没有该商品信息,请重新你输入商品编号或条码！") and goods gone back already. Returns its index.
    int pick(const QString& code);
    // Refuses a quantity not above 0 ("数量必须大于0！") and more than the sale line can still give
    // back ("退货数量不能大于销售数量！").
    void setQuantity(int index, double quantity);
    void remove(int index);
    const QList<ReturnLine>& lines() const { return lines_; }
    bool isEmpty() const { return lines_.isEmpty(); }
    double total() const;  // of the lines
    // What line `index` may hold at most: the sale line's quantity less earlier returns and the
    // other lines of this return from the same sale line.
    double mostFor(int index) const;

private:
    double takenByOthers(qint64 saleLineId, int except) const;
    QString number_;
    std::optional<ReturnableSale> sale_;
    QList<ReturnLine> lines_;
};

// The XT number the next return would get.
QString nextReturnNumber();
// The refund the dialog proposes: the total raised to `decimals` places, at most what the sale
// can still refund.
double proposedRefund(const TillReturn& ret, int decimals);

struct TillReturnResult {
    QString number;  // the XT number used (a new one when another return took the shown one)
    double refund = 0;
    int lineCount = 0;
};
// Posts the return with refund `refund`: refuses a refund that is no amount (NaN, infinity:
// "金额超出范围！"), one not above 0 ("退货金额必须大于0！") or
// above what the sale can still refund, and lines beyond what their sale lines can give back.
TillReturnResult postTillReturn(const TillReturn& ret, double refund, const LoginState& who);

}  // namespace jxc::till

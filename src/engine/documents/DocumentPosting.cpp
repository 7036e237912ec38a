#include "engine/documents/DocumentPosting.h"

#include "datalayer/Money.h"
#include "datalayer/Refusal.h"

#include <QStringList>

namespace jxc {

PostedLines readPostedLines(const Rows& rows) {
    refuseIf(rows.isEmpty(), QStringLiteral("单据中没有业务发生，不能保存！"));
    const QString& discountGoods = posting::kDiscountGoodsSn;
    PostedLines p;
    QStringList codes;
    for (int i = 0; i < rows.count(); ++i) {
        PostedLine l;
        l.goodsSn = rows.text(i, QStringLiteral("g_sn"));
        l.price = rows.number(i, QStringLiteral("dj"));
        l.rate = rows.number(i, QStringLiteral("dzl"));
        l.quantity = rows.number(i, QStringLiteral("sl"));
        l.amount = rows.number(i, QStringLiteral("zje"));
        l.operatorName = rows.text(i, QStringLiteral("a_name"));
        l.serials = rows.text(i, QStringLiteral("g_xlh"));
        p.lines << l;
        if (!codes.contains(l.goodsSn)) codes << l.goodsSn;
        if (l.goodsSn != discountGoods) p.goodsAmount += l.amount;
    }
    if (!codes.contains(discountGoods)) codes << discountGoods;
    p.goods = posting::readGoodsFacts(codes);
    p.goodsAmount = round4(p.goodsAmount);
    return p;
}

int goodsLineCount(const QVector<PostedLine>& lines) {
    int n = 0;
    for (const PostedLine& l : lines)
        if (l.goodsSn != posting::kDiscountGoodsSn) ++n;
    return n;
}

Settlement settleDifference(double due, double paid, const QString& mode, DifferenceRule rule) {
    Settlement s;
    const bool sale = rule == DifferenceRule::Sale;
    if (sale) {
        s.difference = roundTo(due - paid, 2);
    } else {
        const double d = amountDifference(paid, due);
        s.difference = d == 0 ? 0.0 : -d;
    }
    const bool known = mode == QLatin1String(kModeDebt) || mode == QLatin1String(kModeDiscount) ||
                       (mode == QLatin1String(kModeAdvance) && s.difference > 0);
    if (known && s.difference != 0 && (sale || s.difference > 0)) s.mode = mode;
    return s;
}

bool anyRow(const QString& sql, const SqlParams& params) {
    return !getFieldValue(sql + QStringLiteral(" limit 1"), params).isEmpty();
}

}  // namespace jxc

#include "engine/sales/RepairPosting.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "datalayer/PostingKit.h"
#include "datalayer/Refusal.h"

namespace jxc {

namespace {

QString firstValue(const QString& sql, const SqlParams& params) {
    return getFieldValue(sql + QStringLiteral(" limit 1"), params);
}

QString requireName(const QString& sql, const QString& code, const QString& refusal) {
    const Rows r = openSelect(sql + QStringLiteral(" limit 1"), {code});
    refuseIf(r.isEmpty(), refusal);
    return r.text(0, 0);
}

}  // namespace

double repairPartsFee(const QString& number) {
    return toNumber(getFieldValue(
        QStringLiteral("select round(sum(wx_zje),4) from jxc_wxsp where g_sn<>? and gl_djh=?"),
        {posting::kDiscountGoodsSn, number}));
}

RepairResult postRepairOrder(const RepairOrder& order, const LoginState& who) {
    Transaction tx;
    const QString warehouse = QString::fromLatin1(kRepairWarehouse);
    const QString account = QString::fromUtf8(kRepairAccount);
    refuseIf(order.staffSn.isEmpty() || order.staffSn == QLatin1String("-1"), QStringLiteral("请选择经办人！"));
    const QString staffName = requireName(QStringLiteral("select u_name from jxc_user where u_sn=?"), order.staffSn,
                                          QStringLiteral("所选经办人已不存在，请重新选择经办人！"));
    const QString customerName = requireName(QStringLiteral("select kh_name from jxc_khxx where kh_sn=?"),
                                             order.customerSn, QStringLiteral("所选客户已不存在，请重新选择客户！"));
    const QString warehouseName = requireName(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=?"), warehouse,
                                              QStringLiteral("配件仓库已不存在，不能保存！"));
    refuseIf(!firstValue(QStringLiteral("select 1 from jxc_wxd where gl_djh=?"), {order.number}).isEmpty(),
             QStringLiteral("单据号%1已经被其他单据使用，不能保存！").arg(order.number));
    const Rows lines = openSelect(QStringLiteral("select g_sn,wx_dj,wx_sl,wx_zje,a_name,g_xlh from jxc_wxsp where "
                                                 "gl_djh=? order by id"),
                                  {order.number});
    QStringList codes;
    for (int i = 0; i < lines.count(); ++i) codes << lines.text(i, 0);
    const auto goods = posting::readGoodsFacts(codes);
    const double partsFee = repairPartsFee(order.number);
    const double total = round4(partsFee + order.labourFee);
    const QString day = Clock::todayText();
    refuseIf(!isZero(total) && firstValue(QStringLiteral("select 1 from jxc_yhzh where yh_name=?"), {account}).isEmpty(),
             QStringLiteral("现金账户已不存在，不能保存！"));

    addUserXsCount(order.staffSn);
    execSQL(QStringLiteral("insert into jxc_wxd (gl_djh,kh_sn,ck_sn,wx_xsrq,wx_pjfy,wx_wxfy,wx_hjfy,wx_note,u_sn,a_name) "
                           "values (?,?,?,?,?,?,?,?,?,?)"),
            {order.number, order.customerSn, warehouse, day, partsFee, round4(order.labourFee), total, order.note,
             order.staffSn, who.operatorName});
    posting::bookCash({day, order.number, QStringLiteral("商品销售"), total, staffName, customerName, order.customerSn,
                       warehouseName, account, order.note, who.operatorName});
    // Paid in full: the customer's balance stays, only the document counter grows.
    posting::addCustomerBalance(order.customerSn, 0, true);

    double quantity = 0, cost = 0;
    for (int i = 0; i < lines.count(); ++i) {
        quantity += lines.number(i, QStringLiteral("wx_sl"));
        cost += lines.number(i, QStringLiteral("wx_sl")) * goods.value(lines.text(i, 0)).presetPrice;
    }
    posting::DayFigures dayFigures;
    dayFigures.salesQty = quantity;
    dayFigures.salesAmount = partsFee;
    dayFigures.salesCost = cost;
    dayFigures.salesProfit = partsFee - cost;
    posting::addToDay(day, dayFigures);
    posting::MonthFigures month;
    month.stockQty = -quantity;
    month.stockValue = -cost;
    month.salesQty = quantity;
    month.salesAmount = partsFee;
    month.salesProfit = partsFee - cost;
    month.salesCost = cost;
    posting::addToMonth(day.left(7), warehouse, month);

    for (int i = 0; i < lines.count(); ++i) {
        const QString goodsSn = lines.text(i, 0);
        const posting::GoodsFacts g = goods.value(goodsSn);
        const double q = lines.number(i, QStringLiteral("wx_sl"));
        posting::LedgerRow row = posting::ledgerRowOf(goodsSn, g);
        row.flag = QStringLiteral("xs");
        row.number = order.number;
        row.date = day;
        row.price = lines.number(i, QStringLiteral("wx_dj"));
        row.quantity = q;
        row.amount = lines.number(i, QStringLiteral("wx_zje"));
        row.profit = row.amount - q * g.presetPrice;
        row.staffName = staffName;
        row.operatorName = lines.text(i, 4);
        row.warehouseSn = warehouse;
        row.warehouseName = warehouseName;
        row.partnerSn = order.customerSn;
        row.partnerName = customerName;
        row.remaining = q;
        row.serials = lines.text(i, 5);
        posting::addLedgerRow(row);
        if (q > 0) posting::addMovementRow(day, goodsSn, g.name, posting::Movement::Sale, q, who.operatorName);
    }
    for (int i = 0; i < lines.count(); ++i) {
        const QString goodsSn = lines.text(i, 0);
        const double q = lines.number(i, QStringLiteral("wx_sl"));
        posting::StockMove s;
        s.goodsSn = goodsSn;
        s.warehouseSn = warehouse;
        s.quantity = -q;
        s.soldQuantity = q;
        s.newRowCost = goods.value(goodsSn).presetPrice;
        posting::moveStock(s);
        posting::GoodsMove m;
        m.goodsSn = goodsSn;
        m.quantity = -q;
        m.salesCount = 1;
        posting::moveGoods(m);
    }
    writeLog(QStringLiteral("增加销售单%1，共%2种商品").arg(order.number).arg(lines.count()));
    tx.commit();
    return RepairResult{partsFee, total, int(lines.count())};
}

void deleteRepairOrder(const QString& number, const LoginState& who) {
    Transaction tx;
    const Rows h = openSelect(
        QStringLiteral("select ck_sn,wx_xsrq,wx_pjfy,a_name from jxc_wxd where gl_djh=? limit 1"), {number});
    refuseIf(h.isEmpty(), QStringLiteral("维修单%1已不存在！").arg(number));
    const QString warehouse = h.text(0, 0), day = h.text(0, 1), headerOperator = h.text(0, 3);
    const double partsFee = h.number(0, QStringLiteral("wx_pjfy"));
    writeLog(QStringLiteral("删除维修单") + number);
    posting::unbookCash(number);

    const Rows lines =
        openSelect(QStringLiteral("select g_sn,wx_sl from jxc_wxsp where gl_djh=? order by id"), {number});
    double quantity = 0;
    for (int i = 0; i < lines.count(); ++i) {
        const QString goodsSn = lines.text(i, 0);
        const double q = lines.number(i, QStringLiteral("wx_sl"));
        quantity += q;
        posting::StockMove s;
        s.goodsSn = goodsSn;
        s.warehouseSn = warehouse;
        s.quantity = q;
        s.soldQuantity = -q;
        posting::moveStock(s);
        posting::GoodsMove m;
        m.goodsSn = goodsSn;
        m.quantity = q;
        m.salesCount = -1;
        posting::moveGoods(m);
        if (q > 0)
            posting::addMovementRow(day, goodsSn,
                                    firstValue(QStringLiteral("select g_name from jxc_goods where g_sn=?"), {goodsSn}),
                                    posting::Movement::Sale, -q, headerOperator);
    }
    // The cost the posting booked is what its ledger rows charged, whatever the goods cost now.
    const double cost = toNumber(getFieldValue(
        QStringLiteral("select coalesce(sum(gl_zje-gl_lr),0) from jxc_goodslist where gl_djh=? and gl_flag='xs'"),
        {number}));
    posting::DayFigures dayFigures;
    dayFigures.salesQty = -quantity;
    dayFigures.salesAmount = -partsFee;
    dayFigures.salesCost = -cost;
    dayFigures.salesProfit = -(partsFee - cost);
    posting::addToDay(day, dayFigures);
    posting::MonthFigures month;
    month.stockQty = quantity;
    month.stockValue = cost;
    month.salesQty = -quantity;
    month.salesAmount = -partsFee;
    month.salesProfit = -(partsFee - cost);
    month.salesCost = -cost;
    posting::addToMonth(day.left(7), warehouse, month);
    execSQL(QStringLiteral("delete from jxc_goodslist where gl_djh=?"), {number});
    execSQL(QStringLiteral("delete from jxc_wxsp where gl_djh=?"), {number});
    execSQL(QStringLiteral("delete from jxc_wxd where gl_djh=?"), {number});
    Q_UNUSED(who);
    tx.commit();
}

}  // namespace jxc

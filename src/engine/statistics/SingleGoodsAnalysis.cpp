#include "engine/statistics/SingleGoodsAnalysis.h"

#include "datalayer/Money.h"

namespace jxc::stats {

namespace {

struct Net {
    double quantity = 0;
    double amount = 0;
};

enum class Scope { All, Goods };

// Sales lines less customer-return lines of the documents dated in [from, to], of every goods or
// of one goods.
Net netSales(const QString& from, const QString& to, Scope scope, const QString& code) {
    const auto side = [&](const char* lines, const char* headers, const char* date, const char* qty,
                          const char* amount) {
        QVariantList params{from, to};
        // One goods: its lines lead (goods index); otherwise the period's documents lead (date
        // index), so the time follows the period.
        QString from_ = scope == Scope::Goods ? QStringLiteral("%1 x join %2 y on y.gl_djh=x.gl_djh")
                                              : QStringLiteral("%2 y cross join %1 x on x.gl_djh=y.gl_djh");
        from_ = from_.arg(QLatin1String(lines), QLatin1String(headers));
        QString where = QStringLiteral("y.%1>=? and y.%1<=?").arg(QLatin1String(date));
        if (scope == Scope::Goods) {
            where += QStringLiteral(" and x.g_sn=?");
            params << code;
        }
        const Rows r = openSelect(QStringLiteral("select coalesce(sum(x.%1),0) as sl,coalesce(sum(x.%2),0) as je from ")
                                          .arg(QLatin1String(qty), QLatin1String(amount)) +
                                      from_ + QStringLiteral(" where ") + where,
                                  SqlParams(params));
        return Net{r.number(0, QStringLiteral("sl")), r.number(0, QStringLiteral("je"))};
    };
    const Net sold = side("jxc_lsxssp", "jxc_lsxsd", "ls_xsrq", "ls_sl", "ls_zje");
    const Net returned = side("jxc_xsthsp", "jxc_xsthd", "th_xsrq", "th_sl", "th_zje");
    return {round4(sold.quantity - returned.quantity), round4(sold.amount - returned.amount)};
}

// Every goods and the goods of a class (code prefix) in one pass over the period's documents: the
// class's lines are those whose goods the class holds.
std::pair<Net, Net> netSalesAllAndClass(const QString& from, const QString& to, const QString& classSn) {
    const auto side = [&](const char* lines, const char* headers, const char* date, const char* qty,
                          const char* amount) {
        // Each line's class is looked up once ("limit -1" keeps SQLite from folding the inner
        // select into the sums, which would look it up per sum).
        const Rows r = openSelect(
            QStringLiteral("select coalesce(sum(sl),0) as sl,coalesce(sum(je),0) as je,"
                           "coalesce(sum(case when c then sl end),0) as csl,"
                           "coalesce(sum(case when c then je end),0) as cje from ("
                           "select x.%1 as sl,x.%2 as je,x.g_sn in (select z.g_sn from jxc_goods z where z.gc_sn like "
                           "? escape '\\') as c from %3 y cross join %4 x on x.gl_djh=y.gl_djh where y.%5>=? and "
                           "y.%5<=? limit -1)")
                .arg(QLatin1String(qty), QLatin1String(amount), QLatin1String(headers), QLatin1String(lines),
                     QLatin1String(date)),
            SqlParams({prefixPattern(classSn), from, to}));
        return std::pair<Net, Net>{{r.number(0, QStringLiteral("sl")), r.number(0, QStringLiteral("je"))},
                                   {r.number(0, QStringLiteral("csl")), r.number(0, QStringLiteral("cje"))}};
    };
    const auto sold = side("jxc_lsxssp", "jxc_lsxsd", "ls_xsrq", "ls_sl", "ls_zje");
    const auto returned = side("jxc_xsthsp", "jxc_xsthd", "th_xsrq", "th_sl", "th_zje");
    const auto net = [](const Net& a, const Net& b) {
        return Net{round4(a.quantity - b.quantity), round4(a.amount - b.amount)};
    };
    return {net(sold.first, returned.first), net(sold.second, returned.second)};
}

}  // namespace

Rows singleGoodsAnalysis(const QString& goodsSn, const QDate& today) {
    const QString classSn = getFieldValue(QStringLiteral("select gc_sn from jxc_goods where g_sn=?"), {goodsSn});
    const double cost =
        getFieldValue(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? order by id limit 1"), {goodsSn})
            .toDouble();
    // The year, the month and the day of `today`, each as a range of document dates.
    const QDate starts[] = {QDate(today.year(), 1, 1), QDate(today.year(), today.month(), 1), today};
    const QDate ends[] = {QDate(today.year(), 12, 31), QDate(today.year(), today.month(), today.daysInMonth()), today};
    double row[14][3] = {};
    for (int p = 0; p < 3; ++p) {
        const QString from = starts[p].toString(QStringLiteral("yyyy-MM-dd"));
        const QString to = ends[p].toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
        Net all, cls;
        if (classSn.isEmpty()) {
            all = cls = netSales(from, to, Scope::All, QString());
        } else {
            const auto both = netSalesAllAndClass(from, to, classSn);
            all = both.first;
            cls = both.second;
        }
        const Net own = netSales(from, to, Scope::Goods, goodsSn);
        row[1][p] = all.quantity, row[2][p] = all.amount;
        row[3][p] = cls.quantity, row[4][p] = cls.amount;
        row[5][p] = own.quantity, row[6][p] = own.amount;
        row[7][p] = share(row[5][p], row[1][p]);
        row[8][p] = share(row[6][p], row[2][p]);
        row[9][p] = share(row[5][p], row[3][p]);
        row[10][p] = share(row[6][p], row[4][p]);
        row[13][p] = round4(row[5][p] * cost);
        row[11][p] = round4(row[6][p] - row[13][p]);
        row[12][p] = share(row[11][p], row[6][p]);
    }
    static const char* const captions[] = {"销售数量",
                                           "销售金额(元)",
                                           "销售量占全部商品的百分比(%)",
                                           "销售额占全部商品的百分比(%)",
                                           "销售量占本类商品的百分比(%)",
                                           "销售额占本类商品的百分比(%)",
                                           "销售毛利(元)",
                                           "销售毛利率(%)",
                                           "销售成本(元)"};
    // The rows as one select of constants, so the caller gets ordinary Rows.
    QStringList arms;
    QVariantList params;
    for (int n = 5; n <= 13; ++n) {
        arms << QStringLiteral("select ? as ts_dzl,? as ts_note,? as ts_dj,? as ts_sl,? as ts_zje");
        params << n << QString::fromUtf8(captions[n - 5]) << row[n][0] << row[n][1] << row[n][2];
    }
    return openSelect(arms.join(QStringLiteral(" union all ")), SqlParams(params));
}

Rows singleGoodsDaily(const QString& goodsSn, const Period& period) {
    Where w;
    w.add(QStringLiteral("g_sn=?"), {goodsSn});
    w.add(QStringLiteral("gl_flag in ('xs','xt')"));
    w.period(QStringLiteral("gl_kdrq"), period);
    return openSelect(
        QStringLiteral(
            "select substr(gl_kdrq,1,10) as gl_kdrq,round(sum(gl_sl)*10000)/10000.0 as sl from jxc_goodslist "
            "where ") +
            w.text() + QStringLiteral(" group by substr(gl_kdrq,1,10) order by 1"),
        SqlParams(w.params()));
}

Rows singleGoodsMonthly(const QString& goodsSn, const QString& firstMonth, const QString& lastMonth) {
    // The months as a range of dates, so the ledger's date index narrows the rows.
    return openSelect(
        QStringLiteral("select substr(gl_kdrq,1,7) as kdrq,round(sum(gl_sl)*10000)/10000.0 as sl from jxc_goodslist "
                       "where g_sn=? and gl_flag in ('xs','xt') and gl_kdrq>=? and gl_kdrq<? "
                       "group by substr(gl_kdrq,1,7) order by 1"),
        {goodsSn, firstMonth + QStringLiteral("-01"), lastMonth + QStringLiteral("-99")});
}

}  // namespace jxc::stats

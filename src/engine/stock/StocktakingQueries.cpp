/*
 * Runs the selects behind the stocktaking lists and changes no table. Where a line stands is read
 * from two columns of jxc_kcpd: pd_status 0 is open, another status with an empty pd_hold is
 * history, and a name in pd_hold is the operator holding it. Values are bound to the question
 * marks by position, so a condition added to the SQL has to bring its value at the same point of
 * the parameter list.
 */
#include "engine/stock/StocktakingQueries.h"

#include "datalayer/Clock.h"
#include "engine/stock/StockQueries.h"

namespace jxc::stocktake {

Rows sheetLines(const QString& number) {
    return openSelect(
        QStringLiteral(
            "select a.id,a.pd_sl,a.kc_sl,a.g_sn,a.gl_djh,b.g_name,b.dw_name,b.gg_name,b.g_sccs,c.gc_name from "
            "jxc_kcpd a left join jxc_goods b on a.g_sn=b.g_sn left join jxc_goodsclass c on b.gc_sn=c.gc_sn "
            "where a.gl_djh=? order by a.id"),
        {number});
}

// Groups the open lines by sheet number; max() just picks one value where a sheet's lines agree,
// while for pd_note it gives the greatest note. The inner join leaves out a sheet whose ck_sn has
// no row in jxc_ckxx.
Rows openSheets(const SheetFilter& filter) {
    QString sql = QStringLiteral(
        "select a.gl_djh,max(a.pd_rq) as rq,max(b.ck_name) as ckname,max(a.a_name) as aname,count(*) as djsl,"
        "sum(a.pd_sl) as pdsl,max(a.pd_note) as dnote from jxc_kcpd a,jxc_ckxx b where a.ck_sn=b.ck_sn and "
        "a.pd_status=0");
    QVariantList params;
    // Without byPeriod the warehouse and operator filters are skipped too.
    if (filter.byPeriod) {
        sql += QStringLiteral(" and a.pd_rq>=? and a.pd_rq<=?");
        params << Clock::dateText(filter.from) << Clock::dateText(filter.to);
        if (!filter.warehouseSn.isEmpty()) sql += QStringLiteral(" and a.ck_sn=?"), params << filter.warehouseSn;
        if (!filter.sheetOperator.isEmpty()) sql += QStringLiteral(" and a.a_name=?"), params << filter.sheetOperator;
    }
    return openSelect(sql + QStringLiteral(" group by a.gl_djh order by a.gl_djh"), params);
}

// cysl is counted minus book quantity: 12 counted against 10 in the book gives 2, and 7 gives -3.
Rows countedHistory(const QDate& from, const QDate& to, const QString& warehouseSn, const QString& sheetOperator) {
    // Held lines are not history yet.
    QString sql = QStringLiteral(
        "select a.*,b.g_name,b.dw_name,b.gg_name,c.ck_name,d.gc_name,a.pd_sl-a.kc_sl as cysl "
        "from jxc_kcpd a left join jxc_goods b on a.g_sn=b.g_sn left join jxc_ckxx c on a.ck_sn=c.ck_sn "
        "left join jxc_goodsclass d on b.gc_sn=d.gc_sn where a.pd_status<>0 and coalesce(a.pd_hold,'')='' "
        "and a.pd_rq>=? and a.pd_rq<=?");
    QVariantList params{Clock::dateText(from), Clock::dateText(to)};
    if (!warehouseSn.isEmpty()) sql += QStringLiteral(" and a.ck_sn=?"), params << warehouseSn;
    if (!sheetOperator.isEmpty()) sql += QStringLiteral(" and a.a_name=?"), params << sheetOperator;
    return openSelect(sql + QStringLiteral(" order by a.gl_djh,a.id"), params);
}

Rows wizardSheets(const QString& operatorName) {
    return openSelect(QStringLiteral("select * from jxc_kcpdtemp where pd_czy=? order by gl_djh"), {operatorName});
}

Rows heldLines(const QString& operatorName) {
    return openSelect(QStringLiteral("select a.id,a.pd_sl,a.g_sn,a.gl_djh,b.g_name,b.dw_name,b.gg_name,c.ck_name "
                                     "from jxc_kcpd a left join jxc_goods b on a.g_sn=b.g_sn left join jxc_ckxx c "
                                     "on a.ck_sn=c.ck_sn where a.pd_hold=? order by a.id"),
                      {operatorName});
}

// The match is on goods and warehouse together, so a goods held for one warehouse is still listed
// for another where it has a stock row.
Rows uncountedStock(const QString& operatorName) {
    return openSelect(QStringLiteral("select b.g_sn,a.g_name,a.dw_name,a.gg_name,b.kc_sl,c.ck_name from jxc_kcsp b "
                                     "join jxc_goods a on a.g_sn=b.g_sn left join jxc_ckxx c on b.ck_sn=c.ck_sn "
                                     "where a.g_jy=0 and a.g_sn<>? and not exists (select 1 from jxc_kcpd p where "
                                     "p.pd_hold=? and p.g_sn=b.g_sn and p.ck_sn=b.ck_sn) order by b.g_sn,b.ck_sn"),
                      {stockquery::kReservedGoods, operatorName});
}

// gsn comes from the left join and is null for goods not on the sheet. The distinct subquery keeps
// a stock row from appearing twice if the sheet has two lines of the goods. Its question mark
// stands first in the SQL, so number leads the parameters.
Rows countableGoods(const QString& number, const QString& warehouseSn, bool byClass, const QString& classSn) {
    QString sql = QStringLiteral(
        "select g.g_sn,g.g_name,g.g_jm,g.dw_name,g.gg_name,k.kc_sl,p.g_sn as gsn from jxc_kcsp k join jxc_goods g "
        "on g.g_sn=k.g_sn left join (select distinct g_sn from jxc_kcpd where gl_djh=?) p on p.g_sn=g.g_sn "
        "where k.ck_sn=? and g.g_jy=0 and g.g_sn<>?");
    QVariantList params{number, warehouseSn, stockquery::kReservedGoods};
    if (byClass) {
        sql += QStringLiteral(" and g.gc_sn=?");
        params << classSn;
    }
    return openSelect(sql + QStringLiteral(" order by g.g_sn"), params);
}

// Inner join, unlike sheetLines: a line whose goods is gone or has g_jy other than 0 is left out
// here but still shows there.
Rows entryLines(const QString& number) {
    return openSelect(
        QStringLiteral("select a.id,a.g_sn,a.kc_sl,a.pd_sl,b.g_name,b.dw_name from jxc_kcpd a join "
                       "jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=? and b.g_jy=0 and b.g_sn<>? order by "
                       "a.id"),
        {number, stockquery::kReservedGoods});
}

// Takes the lowest id if the goods stands on several lines; toInt makes 0 of a missing value.
int lineOfGoods(const QString& number, const QString& goodsSn) {
    return getFieldValue(QStringLiteral("select id from jxc_kcpd where gl_djh=? and g_sn=? order by id limit 1"),
                         {number, goodsSn})
        .toInt();
}

}  // namespace jxc::stocktake

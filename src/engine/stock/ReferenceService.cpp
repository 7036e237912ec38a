/*
 * Maintains the reference entries in jxc_ckjth, addressed by goods code and flag, and builds the
 * statements that offer goods for them. The writing functions each run in a transaction of their
 * own, and add relies on exists to choose between updating and inserting. The list and candidate
 * functions run nothing: they return the SQL with its values, which must stand in the order of the
 * question marks.
 */
#include "engine/stock/ReferenceService.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/Money.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"
#include "engine/masterdata/GoodsService.h"

namespace jxc::reference {

namespace {
const QString kLike = QStringLiteral(" like ? escape '\\'");

// Ends inside its where clause with one question mark, for the reserved goods, so callers append "
// and ..." and put their values after that one. Stock is tested with exists and summed in a
// subquery, so a goods kept in several warehouses still gives one row; a join would repeat it.
QString stockedGoods() {
    return QStringLiteral(
        "select g.g_sn,g.g_name,g.dw_name,g.gg_name,g.color_name,g.g_kc,c.gc_name,"
        "(select sum(k2.kc_xssl) from jxc_kcsp k2 where k2.g_sn=g.g_sn) as xssl from jxc_goods g "
        "left join jxc_goodsclass c on g.gc_sn=c.gc_sn where g.g_jy=0 and g.g_sn<>? "
        "and exists (select 1 from jxc_kcsp k where k.g_sn=g.g_sn)");
}
}  // namespace

bool exists(const QString& goodsSn, const QString& flag) {
    return !getFieldValue(QStringLiteral("select 1 from jxc_ckjth where g_sn=? and jt_flag=? limit 1"), {goodsSn, flag})
                .isEmpty();
}

// The goods lookup, the check for an entry and the write share one transaction. A second call for
// the same goods and flag replaces the quantity instead of adding to it: 5 and then 3 leaves 3,
// with the supplier name and date of the first entry kept.
void add(const QString& goodsSn, const QString& flag, double quantity) {
    Transaction tx;
    // A goods without a supplier row is still entered, with no supplier name.
    const Rows g = openSelect(QStringLiteral("select g.g_sn,p.ghs_name from jxc_goods g left join jxc_ghsxx p "
                                             "on g.ghs_sn=p.ghs_sn where g.g_sn=? limit 1"),
                              {goodsSn});
    refuseIf(g.isEmpty(), QStringLiteral("该商品已不存在！"));
    if (exists(goodsSn, flag)) {
        execSQL(QStringLiteral("update jxc_ckjth set jt_sl=? where g_sn=? and jt_flag=?"),
                {round4(quantity), goodsSn, flag});
    } else {
        execSQL(QStringLiteral("insert into jxc_ckjth (g_sn,jt_sl,ghs_name,jt_flag,jt_rq) values (?,?,?,?,?)"),
                {goodsSn, round4(quantity), g.text(0, QStringLiteral("ghs_name")), flag, Clock::todayText()});
    }
    tx.commit();
}

void change(const QString& goodsSn, const QString& flag, double quantity) {
    Transaction tx;
    // Without an entry for the goods and flag this updates no row and creates none; add is the way
    // to enter one.
    execSQL(QStringLiteral("update jxc_ckjth set jt_sl=? where g_sn=? and jt_flag=?"),
            {round4(quantity), goodsSn, flag});
    tx.commit();
}

void remove(int id) {
    Transaction tx;
    execSQL(QStringLiteral("delete from jxc_ckjth where id=?"), {id});
    tx.commit();
}

stockquery::Query list(const QString& flag) {
    // The inner join drops entries whose goods is no longer in jxc_goods.
    return {QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_kc,b.g_sccs from jxc_ckjth a "
                           "join jxc_goods b on a.g_sn=b.g_sn where a.jt_flag=? order by a.id"),
            {flag}};
}

Rows goodsCard(const QString& goodsSn) {
    return openSelect(QStringLiteral("select g.g_sn,g.g_name,g.gg_name,g.dw_name,g.color_name,g.g_kc,g.g_sccs,g.g_bz,"
                                     "g.g_zdkc,p.ghs_name from jxc_goods g left join jxc_ghsxx p on g.ghs_sn=p.ghs_sn "
                                     "where g.g_sn=? order by g.id limit 1"),
                      {goodsSn});
}

QString quantity(const QString& goodsSn, const QString& flag) {
    return getFieldValue(QStringLiteral("select jt_sl from jxc_ckjth where g_sn=? and jt_flag=? order by id limit 1"),
                         {goodsSn, flag});
}

// Each arm of the union fills one column and leaves the other null, which coalesce turns into 0:
// 10 sold and 4 returned give xssl 6, and a goods only returned gives a negative figure. Net sales
// of practically 0 are dropped first; after that either limit suffices, so with soldAbove 5 that
// goods is listed whatever its stock. Goods whose class has no row are left out, unlike in
// stockedGoods.
stockquery::Query candidatesByCondition(const QString& from, const QString& to, const QString& classSn,
                                        double soldAbove, double stockBelow) {
    // The headers' dates are compared as text, so the end needs the time to take in documents
    // stamped during the last day.
    const QString end = to + QStringLiteral(" 23:59:59");
    stockquery::Query q;
    // The period's sales and returns summed per goods first, read through their headers' dates: the
    // goods sold in the period are the only ones shown, so no goods is visited without a line.
    q.sql = QStringLiteral(
                "select g.g_sn,g.g_name,g.dw_name,g.gg_name,g.color_name,g.g_kc,c.gc_name,x.xssl from "
                "(select g_sn,coalesce(sum(sold),0)-coalesce(sum(back),0) as xssl from "
                "(select l.g_sn as g_sn,l.ls_sl as sold,null as back from jxc_lsxsd h join jxc_lsxssp l "
                "on l.gl_djh=h.gl_djh where h.ls_xsrq>=? and h.ls_xsrq<=? union all "
                "select l.g_sn,null,l.th_sl from jxc_xsthd h join jxc_xsthsp l on l.gl_djh=h.gl_djh "
                "where h.th_xsrq>=? and h.th_xsrq<=?) group by g_sn) x "
                "join jxc_goods g on g.g_sn=x.g_sn join jxc_goodsclass c on g.gc_sn=c.gc_sn "
                "where g.g_jy=0 and g.g_sn<>? and g.gc_sn") +
            kLike + QStringLiteral(" and abs(x.xssl)>0.00005 and (x.xssl>? or g.g_kc<?) order by g.g_sn,g.id");
    // The range is bound twice, once for the sales arm and once for the returns arm; the rest
    // follow the outer where clause from left to right.
    q.params << from << end << from << end << stockquery::kReservedGoods << likeLiteral(classSn) + QLatin1Char('%')
             << soldAbove << stockBelow;
    return q;
}

stockquery::Query candidatesByGoods(const QString& text, bool alarmOnly) {
    stockquery::Query q{stockedGoods(), {stockquery::kReservedGoods}};
    // The alarm list ignores the text. The comparison is strict: with a minimum of 10, a stock of
    // 9 is listed and a stock of 10 is not.
    if (alarmOnly) {
        q.sql += QStringLiteral(" and g.g_kc<g.g_zdkc");
    } else {
        const QString p = stockquery::containsPattern(filterText(text.trimmed()));
        // The one argument replaces all three %1, giving three question marks and so the pattern
        // three times.
        q.sql += QStringLiteral(" and (g.g_sn%1 or g.g_name%1 or g.g_jm%1)").arg(kLike);
        q.params << p << p << p;
    }
    q.sql += QStringLiteral(" order by g.g_sn");
    return q;
}

stockquery::Query candidatesBySupplier(const QString& text) {
    stockquery::Query q{stockedGoods(), {stockquery::kReservedGoods}};
    const QString p = stockquery::containsPattern(text.trimmed());
    // Exists keeps one row per goods even if several supplier rows match. A goods whose supplier
    // has no row is not offered.
    q.sql += QStringLiteral(
                 " and exists (select 1 from jxc_ghsxx s where s.ghs_sn=g.ghs_sn and (s.ghs_sn%1 or "
                 "s.ghs_name%1 or s.ghs_jm%1)) order by g.g_sn")
                 .arg(kLike);
    q.params << p << p << p;
    return q;
}

}  // namespace jxc::reference

#include "engine/stock/OpeningStockQueries.h"

namespace jxc::openingstock {

Rows goodsWithoutStock(const QString& warehouseSn, bool byClass, const QString& classSn) {
    QString sql = QStringLiteral(
        "select * from jxc_goods where g_jy=0 and g_sn<>'00000000' and g_sn not in "
        "(select g_sn from jxc_kcsp where ck_sn=?)");
    QVariantList params{warehouseSn};
    if (byClass) {
        sql += QStringLiteral(" and gc_sn=?");
        params << classSn;
    }
    return openSelect(sql + QStringLiteral(" order by id"), params);
}

Rows stockRows(const QString& warehouseSn) {
    return openSelect(QStringLiteral("select b.id,b.gc_sn,a.g_sn,b.g_name,c.gc_name,b.dw_name,b.gg_name,b.color_name,"
                                     "a.kc_sl,a.kc_cbj,b.g_jm,(select max(j.g_sn) from jxc_jhsp j where j.g_sn=a.g_sn) "
                                     "as ggsn from jxc_kcsp a join jxc_goods b on a.g_sn=b.g_sn left join "
                                     "jxc_goodsclass c on b.gc_sn=c.gc_sn where a.ck_sn=? and b.g_jy=0 "
                                     "order by b.gc_sn,b.id"),
                      {warehouseSn});
}

}  // namespace jxc::openingstock

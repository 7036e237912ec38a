#include "engine/stock/OpeningStockQueries.h"

#include "datalayer/TextHelpers.h"
#include "engine/documents/WindowedList.h"

namespace jxc::openingstock {

WindowedRows goodsWithoutStock(const QString& warehouseSn, bool byClass, const QString& classSn) {
    WindowStatement s;
    s.columns = QStringLiteral("a.*");
    // Each goods seeks its own stock row in the warehouse: the warehouse's stock is never read whole.
    s.from = QStringLiteral(
        "jxc_goods a where a.g_jy=0 and a.g_sn<>'00000000' and not exists "
        "(select 1 from jxc_kcsp k where k.g_sn=a.g_sn and k.ck_sn=?)");
    s.params << warehouseSn;
    if (byClass) {
        s.from += QStringLiteral(" and a.gc_sn=?");
        s.params << classSn;
    }
    return windowedGoodsList(s);
}

WindowedRows stockRows(const QString& warehouseSn, const QString& classPrefix) {
    WindowStatement s;
    s.columns = QStringLiteral(
        "a.id,a.gc_sn,k.g_sn,a.g_name,(select c.gc_name from jxc_goodsclass c where c.gc_sn=a.gc_sn) as gc_name,"
        "a.dw_name,a.gg_name,a.color_name,k.kc_sl,k.kc_cbj,a.g_jm,"
        "(select max(j.g_sn) from jxc_jhsp j where j.g_sn=k.g_sn) as ggsn");
    // The class's name is sought for each row: joined, it would let SQLite walk every goods in the
    // list's order rather than read the page's own rows by their ids.
    s.from = QStringLiteral("jxc_goods a cross join jxc_kcsp k on k.g_sn=a.g_sn where k.ck_sn=? and a.g_jy=0");
    // The keys walk the goods in the list's order (an index of jxc_goods holds every column they
    // need), each seeking its stock row in the warehouse.
    s.keyFrom = QStringLiteral(
        "jxc_goods a where a.g_jy=0 and exists (select 1 from jxc_kcsp k where k.g_sn=a.g_sn and k.ck_sn=?)");
    // Counted from the warehouse's stock rows, each seeking its goods.
    s.countFrom = QStringLiteral("jxc_kcsp k cross join jxc_goods a where k.ck_sn=? and a.g_sn=k.g_sn and a.g_jy=0");
    s.params << warehouseSn;
    if (!classPrefix.isEmpty()) {
        const QString within = QStringLiteral(" and a.gc_sn like ? escape '\\'");
        s.from += within;
        s.keyFrom += within;
        s.countFrom += within;
        s.params << likeLiteral(classPrefix) + QLatin1Char('%');
    }
    s.order << WindowStatement::Order{QStringLiteral("a.gc_sn")};
    return windowedGoodsList(s);
}

}  // namespace jxc::openingstock

#include "datalayer/StockSums.h"

#include "datalayer/Db.h"

#include <QStringList>

namespace jxc::stocksums {

namespace {

// The sums of the stock rows matched by `where`, one row per goods. The average cost is the one
// the stock list has always shown: 1.0* because whole quantities and costs sum to integers, which
// would divide as integers.
QString sumsSelect(const QString& where) {
    return QStringLiteral(
               "select g_sn,sum(kc_sl),sum(kc_xssl),sum(kc_sl*coalesce(kc_cbj,0)),"
               "case when sum(kc_sl)>0.00005 then "
               "round(cast(1.0*sum(kc_sl*coalesce(kc_cbj,0))/sum(kc_sl)+0.0005 as numeric),2) end "
               "from jxc_kcsp where ") +
           where + QStringLiteral(" group by g_sn");
}

const QString kInsert = QStringLiteral("insert into kcsp_sums (g_sn,kc_sl,kc_xssl,kc_zje,kc_cbjj) ");

// Trigger statements that write the sums of the goods `goods` (new.g_sn or old.g_sn) again. A goods
// that still has a stock row gets its row written over in place; `vanishing` first removes its
// row, for a deleted or moved stock row that may have been the goods' last.
QString rewrite(const QString& goods, bool vanishing) {
    QString sql;
    if (vanishing) sql = QStringLiteral("delete from kcsp_sums where g_sn=%1; ").arg(goods);
    return sql + kInsert + sumsSelect(QStringLiteral("g_sn=%1").arg(goods)) +
           QStringLiteral(" on conflict(g_sn) do update set kc_sl=excluded.kc_sl,kc_xssl=excluded.kc_xssl,"
                          "kc_zje=excluded.kc_zje,kc_cbjj=excluded.kc_cbjj; ");
}

const QStringList kTriggers{QStringLiteral("kcsp_sums_insert"), QStringLiteral("kcsp_sums_update"),
                            QStringLiteral("kcsp_sums_update_goods"), QStringLiteral("kcsp_sums_delete")};

}  // namespace

void recreate(const std::function<void(const QString&)>& exec) {
    exec(QStringLiteral("drop table if exists kcsp_sums"));
    exec(QStringLiteral(
        "create table kcsp_sums (g_sn VARCHAR(32) COLLATE NOCASE UNIQUE, kc_sl NUMERIC, kc_xssl NUMERIC, "
        "kc_zje NUMERIC, kc_cbjj NUMERIC)"));
    for (const QString& t : kTriggers) exec(QStringLiteral("drop trigger if exists ") + t);
    exec(QStringLiteral("create trigger kcsp_sums_insert after insert on jxc_kcsp begin ") +
         rewrite(QStringLiteral("new.g_sn"), false) + QStringLiteral("end"));
    exec(QStringLiteral("create trigger kcsp_sums_update after update of kc_sl,kc_cbj,kc_xssl,g_sn on jxc_kcsp begin ") +
         rewrite(QStringLiteral("new.g_sn"), false) + QStringLiteral("end"));
    // A stock row moved to another goods code leaves the old code's sums behind as well.
    exec(QStringLiteral("create trigger kcsp_sums_update_goods after update of g_sn on jxc_kcsp "
                        "when old.g_sn is not new.g_sn begin ") +
         rewrite(QStringLiteral("old.g_sn"), true) + QStringLiteral("end"));
    exec(QStringLiteral("create trigger kcsp_sums_delete after delete on jxc_kcsp begin ") +
         rewrite(QStringLiteral("old.g_sn"), true) + QStringLiteral("end"));
    exec(kInsert + sumsSelect(QStringLiteral("g_sn is not null")));
}

bool inPlace() {
    if (!tableExists(QStringLiteral("jxc_kcsp"))) return true;
    const QString have = getFieldValue(
        QStringLiteral("select count(*) from sqlite_master where (type='table' and name='kcsp_sums') or "
                       "(type='trigger' and tbl_name='jxc_kcsp' and name in (?,?,?,?))"),
        {kTriggers[0], kTriggers[1], kTriggers[2], kTriggers[3]});
    return have.toInt() == 1 + kTriggers.size();
}

void ensure() {
    if (!inPlace()) recreate([](const QString& sql) { execSQL(sql); });
}

}  // namespace jxc::stocksums

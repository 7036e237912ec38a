#include "engine/sales/SalesQueries.h"

#include "datalayer/Money.h"
#include "engine/documents/DocumentQuery.h"
#include "engine/documents/WindowedList.h"

namespace jxc::salesquery {

namespace {

// The warehouse box's "all warehouses" entry.
const QString kEveryWarehouse = QStringLiteral("-1");

QString like(const QString& key) { return containsPattern(key); }
QString dayText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
QString endText(const QDate& d) { return dayText(d) + QStringLiteral(" 23:59:59"); }

// "lower(column) like lower(?) escape '\'": names match whatever their case.
QString likeAny(const QString& column) { return QStringLiteral("lower(%1) like lower(?) escape '\\'").arg(column); }

}  // namespace

QString documentConditions(const DocFilter& f, QVariantList& params, const QString& header, const QString& customer,
                           const QString& dateColumn) {
    QString sql = QStringLiteral(" and %1.%2>=? and %1.%2<=?").arg(header, dateColumn);
    params << dayText(f.from) << endText(f.to);
    const QString name = likeAny(customer + QStringLiteral(".kh_name"));
    const QString shortCode = likeAny(customer + QStringLiteral(".kh_jm"));
    if (!f.advanced) {
        sql +=
            QStringLiteral(" and (%1 or %2 or %3)").arg(likeAny(header + QStringLiteral(".gl_djh")), name, shortCode);
        params << like(f.key) << like(f.key) << like(f.key);
        return sql;
    }
    if (!f.key.isEmpty()) {
        sql += QStringLiteral(" and (%1 or %2)").arg(name, shortCode);
        params << like(f.key) << like(f.key);
    }
    if (!f.warehouseSn.isEmpty() && f.warehouseSn != kEveryWarehouse) {
        sql += QStringLiteral(" and %1.ck_sn=?").arg(header);
        params << f.warehouseSn;
    }
    if (!f.operatorName.isEmpty()) {
        sql += QStringLiteral(" and %1.a_name=?").arg(header);
        params << f.operatorName;
    }
    return sql;
}

QString ledgerConditions(const DocFilter& f, QVariantList& params) {
    QString sql = QStringLiteral(" and a.gl_kdrq>=? and a.gl_kdrq<=?");
    params << dayText(f.from) << endText(f.to);
    const QString partner = likeAny(QStringLiteral("a.ghs_name"));
    if (!f.advanced) {
        sql += QStringLiteral(" and (%1 or %2)").arg(likeAny(QStringLiteral("a.gl_djh")), partner);
        params << like(f.key) << like(f.key);
        return sql;
    }
    if (!f.key.isEmpty()) {
        sql += QStringLiteral(" and ") + partner;
        params << like(f.key);
    }
    if (!f.warehouseSn.isEmpty() && f.warehouseSn != kEveryWarehouse) {
        sql += QStringLiteral(" and a.ck_sn=?");
        params << f.warehouseSn;
    }
    if (!f.operatorName.isEmpty()) {
        sql += QStringLiteral(" and a.a_name=?");
        params << f.operatorName;
    }
    return sql;
}

Rows customerContact(const QString& customerSn) {
    return openSelect(QStringLiteral("select kh_name,kh_lxr,kh_tele,kh_address from jxc_khxx where kh_sn=? order by id "
                                     "limit 1"),
                      {customerSn});
}

double retailPrice(const QString& goodsSn) {
    return toNumber(
        getFieldValue(QStringLiteral("select g_sj from jxc_goods where g_sn=? order by id limit 1"), {goodsSn}));
}

double purchasePrice(const QString& goodsSn) {
    return toNumber(
        getFieldValue(QStringLiteral("select g_jj from jxc_goods where g_sn=? order by id limit 1"), {goodsSn}));
}

WindowedRows activeGoodsWithClass() {
    WindowStatement s;
    // A page's keys come from the goods in their id's order, each class code tested against the
    // classes read once; the class name is sought for the page's rows alone.
    s.columns = QStringLiteral(
        "a.g_sn,a.g_name,a.g_jm,a.g_sccs,a.g_bz,a.dw_name,a.color_name,a.gg_name,(select b.gc_name from "
        "jxc_goodsclass b where b.gc_sn=a.gc_sn order by b.id limit 1) as gc_name");
    s.from = QStringLiteral("jxc_goods a where a.g_jy=0 and +a.gc_sn in (select gc_sn from jxc_goodsclass)");
    // Counted from the goods' class index.
    s.countFrom = QStringLiteral("jxc_goods a where a.g_jy=0 and a.gc_sn in (select gc_sn from jxc_goodsclass)");
    return windowedGoodsList(s);
}

Rows saleHeaders(const DocFilter& f) {
    QVariantList params;
    const QString where =
        documentConditions(f, params, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("ls_xsrq"));
    return openSelect(
        QStringLiteral("select a.*,a.ls_yfje-a.ls_sfje as wfje,b.kh_name,b.kh_jm,c.ck_name,d.u_name,"
                       "'商品销售' as gtype from jxc_lsxsd a join jxc_khxx b on a.kh_sn=b.kh_sn left join "
                       "jxc_ckxx c on a.ck_sn=c.ck_sn left join jxc_user d on a.u_sn=d.u_sn where 1=1") +
            // "+a.id": the rows come from the date index and are then sorted, so a period
            // costs its own documents, not a walk through the whole table.
            where + QStringLiteral(" order by +a.id desc"),
        params);
}

// The goods' totals of the documents found (here and in the other document queries) group on
// `+c.g_sn`: the period's headers lead by their date, never the lines' goods index through every line.
Rows soldGoodsTotals(const DocFilter& f) {
    QVariantList params;
    const QString where =
        documentConditions(f, params, QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("ls_xsrq"));
    return openSelect(
        QStringLiteral("select g.g_sn,g.g_name,g.dw_name,g.g_kc,g.gg_name,g.color_name,g.g_sccs,g.g_bz,t.sl,"
                       "t.zje from jxc_goods g,(select c.g_sn,sum(c.ls_sl) as sl,sum(c.ls_zje) as zje from "
                       "jxc_lsxssp c,jxc_lsxsd d,jxc_khxx e where c.gl_djh=d.gl_djh and d.kh_sn=e.kh_sn") +
            where + QStringLiteral(" group by +c.g_sn) t where g.g_sn=t.g_sn order by g.id"),
        params);
}

namespace {

// The sales ledger rows' statement: `columns` over the rows with their goods and sale, the
// filter's rows, or those of `ids` (a page of the paged list). One statement for the whole rows,
// the paged list's index and its pages, so they keep to the same rows.
const QString kLedgerProfit = QStringLiteral("a.gl_zje-a.gl_sl*b.g_jj");
// 100.0: whole amounts and prices would divide as integers.
const QString kLedgerColumns = QStringLiteral(
                                   "a.*,%1 as lr,case when a.gl_zje<>0 then (%1)*100.0/a.gl_zje else 0 "
                                   "end as lrl,c.gl_djh2")
                                   .arg(kLedgerProfit);
// The index: the key and the footer's sums.
const QString kLedgerIndexColumns = QStringLiteral("a.id,a.gl_sl,a.gl_zje,%1 as lr").arg(kLedgerProfit);

QString ledgerSql(const QString& columns) {
    return QStringLiteral("select ") + columns +
           QStringLiteral(
               " from jxc_goodslist a join jxc_goods b on a.g_sn=b.g_sn join jxc_lsxsd c on "
               "a.gl_djh=c.gl_djh where 1=1");
}

Rows ledgerRows(const QString& columns, const DocFilter& f) {
    QVariantList params;
    const QString where = ledgerConditions(f, params);
    // "+a.id": the rows come from the date index, then sorted.
    return openSelect(ledgerSql(columns) + where + QStringLiteral(" order by +a.id"), params);
}

}  // namespace

Rows saleLedgerRows(const DocFilter& f) { return ledgerRows(kLedgerColumns, f); }

PagedRows saleLedgerPaged(const DocFilter& f) {
    return {QStringLiteral("id"), [f] { return ledgerRows(kLedgerIndexColumns, f); },
            [](const QStringList& ids) {
                // The index has found the rows; a page is read by their ids alone.
                QVariantList params;
                QString marks = QStringLiteral("?,").repeated(ids.size());
                marks.chop(1);
                for (const QString& id : ids) params << id.toLongLong();
                return openSelect(
                    ledgerSql(kLedgerColumns) + QStringLiteral(" and a.id in (") + marks + QLatin1Char(')'), params);
            }};
}

Rows dailySales(const DocFilter& f) {
    return openSelect(
        QStringLiteral("select b.ls_xsrq,sum(a.ls_sl) as xssl,sum(a.ls_zje) as xsje,max(c.g_sn) as gsn,"
                       "sum(a.ls_zje-a.ls_sl*c.g_jj) as xslr from jxc_lsxssp a,jxc_lsxsd b,jxc_goods c,jxc_khxx d "
                       "where a.gl_djh=b.gl_djh and a.g_sn=c.g_sn and b.kh_sn=d.kh_sn and b.ls_xsrq>=? and "
                       "b.ls_xsrq<=? and (%1 or %2 or %3 or %4) group by b.ls_xsrq order by b.ls_xsrq")
            .arg(likeAny(QStringLiteral("a.gl_djh")), likeAny(QStringLiteral("d.kh_sn")),
                 likeAny(QStringLiteral("d.kh_jm")), likeAny(QStringLiteral("d.kh_name"))),
        {dayText(f.from), endText(f.to), like(f.key), like(f.key), like(f.key), like(f.key)});
}

Rows dailySalesOfGoods(const QString& goodsSn, const QDate& from, const QDate& to) {
    return openSelect(QStringLiteral("select b.ls_xsrq,sum(a.ls_sl) as xssl,sum(a.ls_zje) as xsje,max(c.g_sn) as gsn,"
                                     "sum(a.ls_zje-a.ls_sl*c.g_jj) as xslr from jxc_lsxssp a,jxc_lsxsd b,jxc_goods c "
                                     "where a.gl_djh=b.gl_djh and a.g_sn=c.g_sn and a.g_sn=? and b.ls_xsrq>=? and "
                                     "b.ls_xsrq<=? group by b.ls_xsrq order by b.ls_xsrq"),
                      {goodsSn, dayText(from), dayText(to)});
}

Rows saleLines(const QString& number) {
    return openSelect(
        QStringLiteral("select b.id,a.g_sn,a.g_name,a.g_jm,a.dw_name,a.gg_name,a.color_name,a.g_sccs,a.g_kc,a.g_bz,"
                       "b.gl_djh,b.ls_sl,b.ls_dj,b.ls_zje,b.ls_dzl,b.ls_zhje,b.ls_dj*b.ls_dzl as sj,b.a_name "
                       "from jxc_lsxssp b left join jxc_goods a on a.g_sn=b.g_sn where b.gl_djh=? order by b.id"),
        {number});
}

Rows goodsSaleRows(const QString& goodsSn, const DocFilter& f) {
    return openSelect(
        QStringLiteral("select a.*,b.kh_name,b.kh_jm from jxc_goodslist a,jxc_khxx b where a.ghs_sn=b.kh_sn and "
                       "a.gl_flag='xs' and a.g_sn=? and a.gl_kdrq>=? and a.gl_kdrq<=? and (%1 or %2 or %3) "
                       "order by +a.id")
            .arg(likeAny(QStringLiteral("a.gl_djh")), likeAny(QStringLiteral("b.kh_name")),
                 likeAny(QStringLiteral("b.kh_jm"))),
        {goodsSn, dayText(f.from), endText(f.to), like(f.key), like(f.key), like(f.key)});
}

Rows saleHeader(const QString& number) {
    return openSelect(QStringLiteral("select a.*,c.ck_name,d.u_name from jxc_lsxsd a left join jxc_ckxx c on "
                                     "a.ck_sn=c.ck_sn left join jxc_user d on a.u_sn=d.u_sn where a.gl_djh=? "
                                     "order by a.id limit 1"),
                      {number});
}

Rows salePrintLines(const QString& number) {
    return openSelect(QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,a.ls_dj*a.ls_dzl as sj "
                                     "from jxc_lsxssp a,jxc_goods b where a.g_sn=b.g_sn and a.ls_dzl<>0 and "
                                     "a.gl_djh=? order by a.id"),
                      {number});
}

}  // namespace jxc::salesquery

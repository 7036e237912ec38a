/*
 * Builds the lists, sums and print data of posted transfer, loss and overflow documents, and only
 * reads. A list function has lossConditions or transferConditions write the filter as text with ?
 * placeholders and fill the parameters in the same order, then sets that text after the where of
 * the chosen view's select. The conditions call the header table a, so a select that takes them
 * must use that alias. Table and column names of losses and overflows come from lossTables, while
 * the filter's values are bound as parameters.
 */
#include "engine/stock/StockDocumentQueries.h"

#include "datalayer/Clock.h"

namespace jxc::stockdocs {

namespace {

// lossConditions knows a stocktaking document by a note equal to this text, so changing it here
// alone would let such documents into the ordinary list.
const QString kStocktakingLoss = QStringLiteral("盘点库存报损");
const QString kStocktakingOverflow = QStringLiteral("盘点库存报溢");

// The text starts with a blank and without an "and", to follow a bare where. A caller that adds a
// condition must put its text and its value after these.
QString lossConditions(LossKind kind, const DocFilter& f, QVariantList& params) {
    const LossTables t = lossTables(kind);
    // Both ends are included, so the same day as from and to lists that day.
    params << Clock::dateText(f.from) << Clock::dateText(f.to);
    QString sql = QStringLiteral(" a.%1>=? and a.%1<=?").arg(t.dateColumn);
    // The comma keeps the text and its value under one if; split without braces, placeholders and
    // values would fall out of step.
    if (!f.warehouseSn.isEmpty()) sql += QStringLiteral(" and a.ck_sn=?"), params << f.warehouseSn;
    if (!f.staffSn.isEmpty()) sql += QStringLiteral(" and a.u_sn=?"), params << f.staffSn;
    // Documents of the stocktaking are listed only when asked for.
    sql += f.stocktakingOnly ? QStringLiteral(" and a.%1=?").arg(t.noteColumn)
                             : QStringLiteral(" and coalesce(a.%1,'')<>?").arg(t.noteColumn);
    // Either branch above adds one placeholder, so this value is bound in both cases. The coalesce
    // keeps documents with a null note in the ordinary list, since null<>? would drop them.
    params << (kind == LossKind::Overflow ? kStocktakingOverflow : kStocktakingLoss);
    return sql;
}

// Works like lossConditions, on the transfer header. The two warehouses are separate conditions,
// so setting both finds the transfers from the one to the other.
QString transferConditions(const DocFilter& f, QVariantList& params) {
    params << Clock::dateText(f.from) << Clock::dateText(f.to);
    QString sql = QStringLiteral(" a.db_dbrq>=? and a.db_dbrq<=?");
    if (!f.outSn.isEmpty()) sql += QStringLiteral(" and a.ck_out=?"), params << f.outSn;
    if (!f.inSn.isEmpty()) sql += QStringLiteral(" and a.ck_in=?"), params << f.inSn;
    if (!f.staffSn.isEmpty()) sql += QStringLiteral(" and a.u_sn=?"), params << f.staffSn;
    return sql;
}

}  // namespace

// The filter speaks of the header, which is why the summary and the line view join the header
// table too.
Rows lossList(LossKind kind, View view, const DocFilter& filter) {
    const LossTables t = lossTables(kind);
    QVariantList p;
    const QString where = lossConditions(kind, filter, p);
    switch (view) {
        case View::Documents:
            return openSelect(
                QStringLiteral("select a.gl_djh,a.%1 as rq,a.%2 as dnote,a.a_name,c.ck_name,u.u_name from %3 a "
                               "left join jxc_ckxx c on a.ck_sn=c.ck_sn left join jxc_user u on a.u_sn=u.u_sn "
                               "where")
                        .arg(t.dateColumn, t.noteColumn, t.header) +
                    where + QStringLiteral(" order by a.gl_djh desc"),
                p);
        case View::Summary:
            // Lines of 3 and 5 of one goods in two documents give one row with sl 8. max()
            // satisfies the grouping, as the goods' facts do not differ within a group. The left
            // join still counts lines whose goods row is gone.
            return openSelect(QStringLiteral("select s.g_sn,sum(s.%1) as sl,max(g.g_name) as g_name,max(g.dw_name) as "
                                             "dw_name,max(g.gg_name) as gg_name,max(g.color_name) as color_name,"
                                             "max(g.g_sccs) as g_sccs,max(g.g_bz) as g_bz from %2 s join %3 a on "
                                             "s.gl_djh=a.gl_djh left join jxc_goods g on s.g_sn=g.g_sn where")
                                      .arg(t.qty, t.lines, t.header) +
                                  where + QStringLiteral(" group by s.g_sn order by s.g_sn"),
                              p);
        // Leaves the switch for the select below, so the function also returns a result after it.
        case View::Lines:
            break;
    }
    // The second sort key keeps a document's lines together in the order of their ids.
    return openSelect(QStringLiteral("select a.%1 as rq,a.gl_djh,a.a_name,s.g_sn,s.%2 as sl,s.%3 as dnote,g.g_name,"
                                     "c.ck_name,u.u_name from %4 s join %5 a on s.gl_djh=a.gl_djh left join "
                                     "jxc_goods g on s.g_sn=g.g_sn left join jxc_ckxx c on a.ck_sn=c.ck_sn left join "
                                     "jxc_user u on a.u_sn=u.u_sn where")
                              .arg(t.dateColumn, t.qty, t.lineNote, t.lines, t.header) +
                          where + QStringLiteral(" order by a.gl_djh desc,s.id"),
                      p);
}

Rows transferList(View view, const DocFilter& filter) {
    QVariantList p;
    const QString where = transferConditions(filter, p);
    switch (view) {
        case View::Documents:
            // The warehouse table is joined twice, i for the receiving side and o for the sending
            // one. A deleted warehouse leaves its name null but the document stays listed.
            return openSelect(
                QStringLiteral("select a.*,i.ck_name as drck,o.ck_name as dcck,u.u_name from jxc_kcdbd a left "
                               "join jxc_ckxx i on a.ck_in=i.ck_sn left join jxc_ckxx o on a.ck_out=o.ck_sn "
                               "left join jxc_user u on a.u_sn=u.u_sn where") +
                    where + QStringLiteral(" order by a.id desc"),
                p);
        case View::Summary:
            // Quantities are added whatever the direction: 5 moved to a warehouse and 5 moved back
            // sum to 10.
            return openSelect(
                QStringLiteral("select s.g_sn,sum(s.db_sl) as sl,max(g.g_name) as g_name,max(g.dw_name) as "
                               "dw_name,max(g.gg_name) as gg_name,max(g.color_name) as color_name,"
                               "max(g.g_sccs) as g_sccs,max(g.g_bz) as g_bz from jxc_dbsp s join jxc_kcdbd a "
                               "on s.gl_djh=a.gl_djh left join jxc_goods g on s.g_sn=g.g_sn where") +
                    where + QStringLiteral(" group by s.g_sn order by s.g_sn"),
                p);
        case View::Lines:
            break;
    }
    // a.* is the header, so the id in a row is the document's and not the line's.
    return openSelect(QStringLiteral("select a.*,s.db_sl,s.g_sn,g.g_name,o.ck_name as dcck,i.ck_name as drck,"
                                     "u.u_name from jxc_dbsp s join jxc_kcdbd a on s.gl_djh=a.gl_djh left join "
                                     "jxc_goods g on s.g_sn=g.g_sn left join jxc_ckxx i on a.ck_in=i.ck_sn left "
                                     "join jxc_ckxx o on a.ck_out=o.ck_sn left join jxc_user u on a.u_sn=u.u_sn "
                                     "where") +
                          where + QStringLiteral(" order by a.id desc,s.id"),
                      p);
}

Rows lossGoodsLines(LossKind kind, const DocFilter& filter, const QString& goodsSn) {
    const LossTables t = lossTables(kind);
    QVariantList p;
    const QString where = lossConditions(kind, filter, p);
    // Bound last because its placeholder follows the filter's in the text.
    p << goodsSn;
    return openSelect(QStringLiteral("select a.%1 as rq,a.gl_djh,s.%2 as sl,s.%3 as dj,s.%4 as zje,s.%5 as "
                                     "dnote,a.a_name,s.g_sn,c.ck_name,u.u_name from %6 s join %7 a on "
                                     "s.gl_djh=a.gl_djh left join jxc_ckxx c on a.ck_sn=c.ck_sn left join "
                                     "jxc_user u on a.u_sn=u.u_sn where")
                              .arg(t.dateColumn, t.qty, t.price, t.amount, t.lineNote, t.lines, t.header) +
                          where + QStringLiteral(" and s.g_sn=? order by a.gl_djh desc,s.id"),
                      p);
}

Rows transferGoodsLines(const DocFilter& filter, const QString& goodsSn) {
    QVariantList p;
    const QString where = transferConditions(filter, p);
    // As in lossGoodsLines, the goods code has to come after the filter's values.
    p << goodsSn;
    return openSelect(QStringLiteral("select a.*,s.db_sl,s.g_sn,o.ck_name as dcck,i.ck_name as drck,u.u_name "
                                     "from jxc_dbsp s join jxc_kcdbd a on s.gl_djh=a.gl_djh left join jxc_ckxx "
                                     "i on a.ck_in=i.ck_sn left join jxc_ckxx o on a.ck_out=o.ck_sn left join "
                                     "jxc_user u on a.u_sn=u.u_sn where") +
                          where + QStringLiteral(" and s.g_sn=? order by a.id desc,s.id"),
                      p);
}

// Left joins let the document show in full even when a goods or its class has been deleted since.
Rows lossDocumentLines(LossKind kind, const QString& number) {
    const LossTables t = lossTables(kind);
    return openSelect(QStringLiteral("select s.%1 as sl,s.%2 as dj,s.%3 as zje,s.%4 as dnote,s.gl_djh,s.g_sn,"
                                     "g.g_name,g.dw_name,g.gg_name,g.color_name,c.gc_name from %5 s left join "
                                     "jxc_goods g on s.g_sn=g.g_sn left join jxc_goodsclass c on "
                                     "g.gc_sn=c.gc_sn where s.gl_djh=? order by s.id")
                          .arg(t.qty, t.price, t.amount, t.lineNote, t.lines),
                      {number});
}

// zje uses the retail price of now, so the same document shows another value after a price change.
Rows transferDocumentLines(const QString& number) {
    return openSelect(QStringLiteral("select s.*,g.g_name,g.g_jm,g.dw_name,g.gg_name,g.color_name,g.g_sj,"
                                     "s.db_sl*coalesce(g.g_sj,0) as zje from jxc_dbsp s left join jxc_goods g "
                                     "on s.g_sn=g.g_sn where s.gl_djh=? order by s.id"),
                      {number});
}

// Gives no row when no document of this kind has the number.
Rows lossHeader(LossKind kind, const QString& number) {
    const LossTables t = lossTables(kind);
    return openSelect(QStringLiteral("select a.%1 as rq,a.%2 as dnote,a.a_name,c.ck_name,u.u_name from %3 a left "
                                     "join jxc_ckxx c on a.ck_sn=c.ck_sn left join jxc_user u on a.u_sn=u.u_sn "
                                     "where a.gl_djh=?")
                          .arg(t.dateColumn, t.noteColumn, t.header),
                      {number});
}

}  // namespace jxc::stockdocs

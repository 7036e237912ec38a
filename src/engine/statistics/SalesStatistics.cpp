/*
 * Builds the sales reports as SQL over the ledger jxc_goodslist (alias a). A filter becomes a
 * Where, whose text is set into a select and whose values travel with it as positional parameters;
 * run then executes the finished Query, while the paged variants hand the pieces to pagedLines.
 * The line reports read ledger rows directly, whereas the summaries first group them in sumsBy and
 * join names on afterwards. Where several conditions end up in one statement, their values must be
 * joined in the order in which their text appears.
 */
#include "engine/statistics/SalesStatistics.h"

namespace jxc::stats {

namespace {

// The sums add rows of both flags without looking at the flag, so a net figure depends on return
// rows carrying the opposite sign in the ledger.
const QString kSaleFlags = QStringLiteral("a.gl_flag in ('xs','xt')");

// `byGoods`: for a grouping by goods read in goods order (see byGoodsOrder).
Where salesRows(const SalesFilter& f, bool byGoods = false) {
    // The clauses and their values are collected together here, so text() and params() of the same
    // object must be used as a pair.
    Where w;
    // Any kind other than Documents and Returns, Vouchers included, falls through to both flags.
    if (f.kind == Kind::Documents)
        w.add(QStringLiteral("a.gl_flag='xs'"));
    else if (f.kind == Kind::Returns)
        w.add(QStringLiteral("a.gl_flag='xt'"));
    else
        w.add(kSaleFlags);
    // The date expression follows byGoods, so the same flag must be passed to sumsBy. Mixing the
    // two would pair one way of reading the ledger with the grouping meant for the other.
    w.period(ledgerDate(byGoods), f.period);
    w.goodsClass(QStringLiteral("a.g_sn"), f.classSn);
    w.contains({QStringLiteral("a.g_sn"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_name")}, f.keyword);
    // The codes are joined by "and" on one column: the same code given twice changes nothing, but
    // two different codes such as 01 and 02 select no row.
    for (const QString& ck : f.warehouseSns) w.equal(QStringLiteral("a.ck_sn"), ck);
    w.equal(QStringLiteral("a.ghs_sn"), f.customerSn);
    w.equal(QStringLiteral("a.u_name"), f.staffName);
    return w;
}

// The lines' columns: the row id is the paged grid's key.
QString lineColumns() {
    // %2 stands before %1 in the text, but arg fills by number: the first argument is the margin
    // and the second the date column. Both are filled in one pass, so a percent sign inside the
    // inserted SQL is not taken for a placeholder.
    return QStringLiteral(
               "a.id,a.g_sn,a.g_name,a.g_jm,a.gl_djh,%2,a.dw_name,a.gl_dj,a.gl_sl,a.gl_zje,a.gl_lr,%1 as lrl,"
               "a.gg_name,a.color_name,a.ghs_sn,a.ghs_name,a.u_name,a.ck_sn,a.ck_name")
        .arg(shareSql(QStringLiteral("a.gl_lr"), QStringLiteral("a.gl_zje")), kLedgerDateColumn);
}
// The paged lines' index: the key and the footer's sums.
const char* kSalesLineIndexColumns = "a.id,a.gl_sl,a.gl_zje,a.gl_lr";

// Serves both the full lines and the paging index, so the two agree in rows and order. The closing
// a.id makes the order total: without it, lines of one document could change places between two
// queries. The column text must hold no "?", since only the values of w are bound.
Query salesLines(const QString& columns, const Where& w) {
    return {QStringLiteral("select ") + columns + QStringLiteral(" from jxc_goodslist a where ") + w.text() +
                QStringLiteral(" order by a.gl_kdrq desc,a.gl_djh desc,a.id"),
            w.params()};
}
Query linesQuery(const Where& w) { return salesLines(lineColumns(), w); }
PagedRows linesPaged(const Where& w) {
    // salesLines is passed as a function, so pagedLines can build statements with either column
    // list from the same condition.
    return pagedLines(salesLines, lineColumns(), QLatin1String(kSalesLineIndexColumns), w);
}

// Whether the filter's grouping by goods reads the ledger in goods order: a text sought in the rows'
// names or a staff member is no column of the goods' index, and reads each row, by date the period's alone.
bool groupsByGoods(const SalesFilter& f) {
    // The result has to reach both salesRows and sumsBy, which is why the summaries keep it in a
    // local variable.
    return f.keyword.isEmpty() && f.staffName.isEmpty() && byGoodsOrder(f.period);
}

// Sums of the selected rows per `key` (alias t): sl, zje, lr. Grouped by `+key`, or by the key itself
// when `byGoods` (the goods code read in goods order).
QString sumsBy(const QString& key, const Where& w, bool byGoods = false) {
    // The unary plus leaves the groups unchanged but keeps SQLite from using an index on the key
    // for them, leaving the index choice to the conditions. The selected key stays plain so that
    // the outer query can name it, as in t.g_sn. Sums are rounded to four decimals: 1.23456
    // becomes 12345.6, then 12346, then 1.2346. The caller must bind the values of w where this
    // text lands.
    return QStringLiteral("(select ") + key +
           QStringLiteral(
               ",round(sum(a.gl_sl)*10000)/10000.0 as sl,round(sum(a.gl_zje)*10000)/10000.0 as "
               "zje,round(sum(a.gl_lr)*10000)/10000.0 as lr "
               "from jxc_goodslist a where ") +
           w.text() + QStringLiteral(" group by ") + (byGoods ? key : QStringLiteral("+") + key) +
           QStringLiteral(") t");
}

// `byGoods`: for a grouping by goods read in goods order (see byGoodsOrder).
Where partnerSales(const PartnerSalesFilter& f, bool byGoods = false) {
    // Only the period and class of the filter are applied here. Partner, region and type mean
    // different columns for suppliers and customers, so the callers add them.
    Where w;
    w.add(kSaleFlags);
    w.period(ledgerDate(byGoods), f.period);
    w.goodsClass(QStringLiteral("a.g_sn"), f.classSn);
    return w;
}

}  // namespace

Query goodsSalesLinesQuery(const SalesFilter& f) { return linesQuery(salesRows(f)); }
Rows goodsSalesLines(const SalesFilter& f) { return run(goodsSalesLinesQuery(f)); }
Query goodsSalesLinesIndexQuery(const SalesFilter& f) {
    return salesLines(QLatin1String(kSalesLineIndexColumns), salesRows(f));
}
PagedRows goodsSalesLinesPaged(const SalesFilter& f) { return linesPaged(salesRows(f)); }

// The left joins keep goods that were sold but have no row in jxc_goods any more; their names come
// out null. The margin is taken from the sums, not averaged over lines: profits of 20 on 100 and
// 30 on 300 give 50 on 400, which is 12.5 and not 15.
Query goodsSalesSummaryQuery(const SalesFilter& f) {
    const bool byGoods = groupsByGoods(f);
    const Where w = salesRows(f, byGoods);
    return {QStringLiteral("select t.g_sn,b.g_name as gname,s.ghs_name as ghsname,t.sl,t.zje,t.lr,") +
                shareSql(QStringLiteral("t.lr"), QStringLiteral("t.zje")) + QStringLiteral(" as lrl from ") +
                sumsBy(QStringLiteral("a.g_sn"), w, byGoods) +
                QStringLiteral(" left join jxc_goods b on b.g_sn=t.g_sn left join jxc_ghsxx s on s.ghs_sn=b.ghs_sn "
                               "order by t.g_sn"),
            w.params()};
}
Rows goodsSalesSummary(const SalesFilter& f) { return run(goodsSalesSummaryQuery(f)); }

// Groups twice: the ledger per goods, then those sums per class, so jxc_goods is joined once per
// goods and not once per line. The inner joins drop goods without a goods or class row, so the
// total can be below that of goodsSalesSummary. Sales count under the goods' own class code and
// are not added to a parent class.
Query salesByClassQuery(const SalesFilter& f) {
    const bool byGoods = groupsByGoods(f);
    const Where w = salesRows(f, byGoods);
    return {QStringLiteral("select b.gc_sn,max(c.gc_name) as gcname,round(sum(t.sl)*10000)/10000.0 as "
                           "sl,round(sum(t.zje)*10000)/10000.0 as zje,"
                           "round(sum(t.lr)*10000)/10000.0 as lr,") +
                shareSql(QStringLiteral("sum(t.lr)"), QStringLiteral("sum(t.zje)")) + QStringLiteral(" as lrl from ") +
                sumsBy(QStringLiteral("a.g_sn"), w, byGoods) +
                QStringLiteral(" join jxc_goods b on b.g_sn=t.g_sn join jxc_goodsclass c on c.gc_sn=b.gc_sn "
                               "group by b.gc_sn order by b.gc_sn"),
            w.params()};
}
Rows salesByClass(const SalesFilter& f) { return run(salesByClassQuery(f)); }

// Joins two independent sums to the supplier list. In purchase rows a.ghs_sn is the supplier, but
// in sale rows it is the customer, so sales reach a supplier only through jxc_goods.
Query salesBySupplierQuery(const PartnerSalesFilter& f) {
    // The partner, region and type narrow both sums before they are grouped.
    Where suppliers;
    suppliers.equal(QStringLiteral("ghs_sn"), f.partnerSn);
    suppliers.equal(QStringLiteral("z_name"), f.regionName);
    suppliers.equal(QStringLiteral("gt_name"), f.typeName);
    // This text is set into both sums, so the values of suppliers must be bound once for each use.
    const QString chosen = QStringLiteral("select ghs_sn from jxc_ghsxx where ") + suppliers.text();

    Where bought;
    bought.add(QStringLiteral("a.gl_flag in ('cj','ct')"));
    bought.period(QStringLiteral("a.gl_kdrq"), f.period);
    bought.goodsClass(QStringLiteral("a.g_sn"), f.classSn);
    // The last argument leaves the subquery out when no partner, region or type is given, so
    // purchases are then not narrowed by supplier.
    bought.add(QStringLiteral("a.ghs_sn in (") + chosen + QLatin1Char(')'), suppliers.params(), !suppliers.isEmpty());

    // The sales are summed per goods first: over much of the ledger in goods order.
    const bool byGoods = byGoodsOrder(f.period);
    Where sold = partnerSales(f, byGoods);
    sold.add(QStringLiteral("a.g_sn in (select g_sn from jxc_goods where ghs_sn in (") + chosen + QStringLiteral("))"),
             suppliers.params(), !suppliers.isEmpty());

    // The same three conditions are needed again on the outer list. Without them, suppliers
    // outside the choice would still appear through the left joins, with zero figures.
    Where outer;
    outer.equal(QStringLiteral("s.ghs_sn"), f.partnerSn);
    outer.equal(QStringLiteral("s.z_name"), f.regionName);
    outer.equal(QStringLiteral("s.gt_name"), f.typeName);

    // The placeholders are positional, and the statement holds the purchases first, then the
    // sales, then the outer conditions. Moving a subquery means moving its values too.
    QVariantList params = bought.params();
    params << sold.params() << outer.params();
    // A supplier without purchases or sales has no row in the joined sums, so null is turned into
    // 0 before the ratio is formed. With 30 sold and 40 bought, xswcl is 75.
    const QString xssl = QStringLiteral("coalesce(x.xssl,0)"), jhsl = QStringLiteral("coalesce(p.jhsl,0)");
    return {QStringLiteral("select s.ghs_sn,s.ghs_name,") + jhsl +
                QStringLiteral(" as jhsl,coalesce(p.jhje,0) as jhje,") + xssl +
                QStringLiteral(" as xssl,coalesce(x.xsje,0) as xsje,coalesce(x.xslr,0) as xslr,") +
                shareSql(xssl, jhsl) + QStringLiteral(" as xswcl,") +
                shareSql(QStringLiteral("coalesce(x.xslr,0)"), QStringLiteral("coalesce(x.xsje,0)")) +
                QStringLiteral(
                    " as lrl from jxc_ghsxx s left join (select a.ghs_sn,round(sum(a.gl_sl)*10000)/10000.0 as jhsl,"
                    "round(sum(a.gl_zje)*10000)/10000.0 as jhje from jxc_goodslist a where ") +
                bought.text() +
                QStringLiteral(" group by +a.ghs_sn) p on p.ghs_sn=s.ghs_sn left join (select g.ghs_sn,"
                               "round(sum(t.sl)*10000)/10000.0 as xssl,round(sum(t.zje)*10000)/10000.0 as "
                               "xsje,round(sum(t.lr)*10000)/10000.0 as xslr from ") +
                sumsBy(QStringLiteral("a.g_sn"), sold, byGoods) +
                QStringLiteral(" join jxc_goods g on g.g_sn=t.g_sn group by g.ghs_sn) x on x.ghs_sn=s.ghs_sn where ") +
                outer.text() + QStringLiteral(" order by s.ghs_sn"),
            params};
}
Rows salesBySupplier(const PartnerSalesFilter& f) { return run(salesBySupplierQuery(f)); }

namespace {
Where supplierGoodsRows(const QString& supplierSn, const Period& period, const QString& classSn) {
    Where w = partnerSales({period, classSn, {}, {}, {}});
    // Added unconditionally, unlike the optional filters, so an empty supplier code does not widen
    // the result to all suppliers.
    w.add(QStringLiteral("a.g_sn in (select g_sn from jxc_goods where ghs_sn=?)"), {supplierSn});
    return w;
}
Where customerSaleRows(const QString& customerSn, const Period& period, const QString& classSn) {
    Where w = partnerSales({period, classSn, {}, {}, {}});
    // Compares the ledger's partner column, which holds the customer in sale and return rows. As
    // with the supplier's rows, an empty code does not mean everyone.
    w.add(QStringLiteral("a.ghs_sn=?"), {customerSn});
    return w;
}
}  // namespace

Rows supplierGoodsSales(const QString& supplierSn, const Period& period, const QString& classSn) {
    return run(linesQuery(supplierGoodsRows(supplierSn, period, classSn)));
}
PagedRows supplierGoodsSalesPaged(const QString& supplierSn, const Period& period, const QString& classSn) {
    return linesPaged(supplierGoodsRows(supplierSn, period, classSn));
}

// Region and type live in jxc_khxx under kh_sn, so they narrow the ledger through a subquery that
// is left out when both are unset. The grouping key is the customer, so goods order is not used.
// The inner join drops sales whose customer code has no row in jxc_khxx.
Query salesByCustomerQuery(const PartnerSalesFilter& f) {
    Where w = partnerSales(f);
    w.equal(QStringLiteral("a.ghs_sn"), f.partnerSn);
    Where customers;
    customers.equal(QStringLiteral("z_name"), f.regionName);
    customers.equal(QStringLiteral("kt_name"), f.typeName);
    w.add(QStringLiteral("a.ghs_sn in (select kh_sn from jxc_khxx where ") + customers.text() + QLatin1Char(')'),
          customers.params(), !customers.isEmpty());
    return {QStringLiteral("select t.ghs_sn,k.kh_name as khname,t.sl as xssl,t.zje as xsje,t.lr as xslr,") +
                shareSql(QStringLiteral("t.lr"), QStringLiteral("t.zje")) + QStringLiteral(" as lrl from ") +
                sumsBy(QStringLiteral("a.ghs_sn"), w) +
                QStringLiteral(" join jxc_khxx k on k.kh_sn=t.ghs_sn order by t.ghs_sn"),
            w.params()};
}
Rows salesByCustomer(const PartnerSalesFilter& f) { return run(salesByCustomerQuery(f)); }

Rows customerSalesLines(const QString& customerSn, const Period& period, const QString& classSn) {
    return run(linesQuery(customerSaleRows(customerSn, period, classSn)));
}
PagedRows customerSalesLinesPaged(const QString& customerSn, const Period& period, const QString& classSn) {
    return linesPaged(customerSaleRows(customerSn, period, classSn));
}

Rows customerGoodsSummary(const QString& customerSn, const Period& period, const QString& classSn) {
    // Kept in a variable because the statement needs its text and its values, which must come from
    // the same object.
    const Where w = customerSaleRows(customerSn, period, classSn);
    return run({QStringLiteral("select t.g_sn,b.g_name as gname,s.ghs_name as ghsname,t.sl as xssl,t.zje as xsje,"
                               "t.lr as xslr,") +
                    shareSql(QStringLiteral("t.lr"), QStringLiteral("t.zje")) + QStringLiteral(" as lrl from ") +
                    sumsBy(QStringLiteral("a.g_sn"), w) +
                    QStringLiteral(" join jxc_goods b on b.g_sn=t.g_sn join jxc_ghsxx s on s.ghs_sn=b.ghs_sn "
                                   "order by t.g_sn"),
                w.params()});
}

}  // namespace jxc::stats

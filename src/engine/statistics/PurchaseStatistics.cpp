/*
 * Builds the SQL behind the purchase lists and sums and runs it. A filter first goes through
 * purchaseRows, which turns it into a condition text with its bound values; the line, summary and
 * class queries wrap that condition in their own select, and the Rows functions run the result.
 * The paged variants hand the same condition to pagedLines with two sets of columns.
 * staffPurchaseDocumentsQuery stands apart: it joins up to three selects over the receipt, return
 * and voucher tables. Placeholders are positional, so values must be listed in the order their
 * question marks appear in the text.
 */
#include "engine/statistics/PurchaseStatistics.h"

namespace jxc::stats {

namespace {

// What a list asks of a ledger row besides the filter: opening stock carries neither a supplier
// nor a document number, so either leaves it out.
enum class Require { Nothing, Supplier, DocumentNumber };

// The ledger rows of purchase documents the filter selects (alias a); `byGoods` for a grouping by
// goods read in goods order (see byGoodsOrder).
Where purchaseRows(const PurchaseFilter& f, Require require, bool applyAll, bool byGoods = false) {
    Where w;
    // With `applyAll` false the kind is ignored and the function returns before the keyword,
    // supplier, staff and warehouse, which leaves the period, the class and whatever `require`
    // adds. Kind::Vouchers falls to the last branch and selects both flags, as Kind::All does.
    if (applyAll && f.kind == Kind::Documents)
        w.add(QStringLiteral("a.gl_flag='cj'"));
    else if (applyAll && f.kind == Kind::Returns)
        w.add(QStringLiteral("a.gl_flag='ct'"));
    else
        w.add(QStringLiteral("a.gl_flag in ('cj','ct')"));
    w.period(ledgerDate(byGoods), f.period);
    // Any supplier at all narrows nothing: the + keeps its index from leading over the period's or the class's.
    w.add(QStringLiteral("+a.ghs_sn in (select ghs_sn from jxc_ghsxx)"), {}, require == Require::Supplier);
    // The comparison also drops rows whose number is null, since null<>'' is not true in SQL.
    w.add(QStringLiteral("a.gl_djh<>''"), {}, require == Require::DocumentNumber);
    w.goodsClass(QStringLiteral("a.g_sn"), f.classSn);
    if (!applyAll) return w;
    w.contains({QStringLiteral("a.g_sn"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_name")}, f.keyword);
    w.equal(QStringLiteral("a.ghs_sn"), f.supplierSn);
    // A picked supplier wins over typed text. The one pattern is bound three times, once for each
    // like.
    if (f.supplierSn.isEmpty() && !f.supplierText.isEmpty()) {
        const QString p = containsPattern(f.supplierText);
        w.add(QStringLiteral("a.ghs_sn in (select ghs_sn from jxc_ghsxx where ghs_sn like ? escape '\\' or "
                             "ghs_jm like ? escape '\\' or ghs_name like ? escape '\\')"),
              {p, p, p});
    }
    // Each name adds its own equality on the same column, so two different names, a.u_name='A' and
    // a.u_name='B', select nothing.
    for (const QString& name : f.staffNames) w.equal(QStringLiteral("a.u_name"), name);
    w.equal(QStringLiteral("a.ck_sn"), f.warehouseSn);
    return w;
}

}  // namespace

namespace {

// The paged purchase lines' index: the key and the footer's sums.
const char* kPurchaseLineIndexColumns = "a.id,a.gl_sl,a.gl_zje";

// The goods purchase lines of `columns` over `w`, newest or oldest first.
Query goodsPurchaseLinesOf(const QString& columns, const Where& w, bool newestFirst) {
    // The date and document number turn round with `newestFirst`, but a.id stays ascending, so the
    // lines of one document keep their order either way. The id also settles ties, which gives the
    // index and the full lines one and the same sequence.
    const QString order =
        newestFirst ? QStringLiteral("a.gl_kdrq desc,a.gl_djh desc,a.id") : QStringLiteral("a.gl_kdrq,a.gl_djh,a.id");
    return {QStringLiteral("select ") + columns + QStringLiteral(" from jxc_goodslist a where ") + w.text() +
                QStringLiteral(" order by ") + order,
            w.params()};
}
const char* kGoodsPurchaseLineColumns =
    "a.id,a.g_sn,a.g_name,a.g_jm,a.ghs_sn,a.ghs_name,a.ck_sn,a.ck_name,a.dw_name,a.gg_name,a.color_name,a.gl_djh,"
    "a.gl_kdrq,a.gl_dj,a.gl_sl,a.gl_zje,a.u_name,a.a_name";

// The staff view's lines of `columns` over `w`, oldest first.
Query staffPurchaseLinesOf(const QString& columns, const Where& w) {
    // Takes just the columns and the condition, the shape in which pagedLines is given its
    // builder, so this function is passed there directly; the goods view needs a lambda to carry
    // its direction.
    return {QStringLiteral("select ") + columns + QStringLiteral(" from jxc_goodslist a where ") + w.text() +
                QStringLiteral(" order by a.gl_kdrq,a.gl_djh,a.id"),
            w.params()};
}
const char* kStaffPurchaseLineColumns =
    "a.id,a.gl_djh,a.gl_kdrq,a.g_sn,a.g_name,a.ck_name,a.ck_sn,a.dw_name,a.gg_name,a.color_name,a.u_name,a.gl_sl,"
    "a.gl_dj,a.gl_zje,a.ghs_name";

}  // namespace

Query goodsPurchaseLinesQuery(const PurchaseFilter& f, bool newestFirst) {
    return goodsPurchaseLinesOf(QLatin1String(kGoodsPurchaseLineColumns), purchaseRows(f, Require::Supplier, true),
                                newestFirst);
}

Rows goodsPurchaseLines(const PurchaseFilter& f, bool newestFirst) {
    return run(goodsPurchaseLinesQuery(f, newestFirst));
}

// Differs from goodsPurchaseLinesQuery in the columns alone. Condition and order must stay equal
// in both, or the ids would stand for other rows or another sequence than the lines.
Query goodsPurchaseLinesIndexQuery(const PurchaseFilter& f, bool newestFirst) {
    return goodsPurchaseLinesOf(QLatin1String(kPurchaseLineIndexColumns), purchaseRows(f, Require::Supplier, true),
                                newestFirst);
}

PagedRows goodsPurchaseLinesPaged(const PurchaseFilter& f, bool newestFirst) {
    // `newestFirst` is captured by value, so the builder does not depend on this call's stack.
    return pagedLines(
        [newestFirst](const QString& columns, const Where& w) { return goodsPurchaseLinesOf(columns, w, newestFirst); },
        QLatin1String(kGoodsPurchaseLineColumns), QLatin1String(kPurchaseLineIndexColumns),
        purchaseRows(f, Require::Supplier, true));
}

namespace {
// Whether a grouping by goods of these rows reads the ledger in goods order: a document number, a
// text sought in the rows' names or a staff member is no column of the goods' index, and reads each
// row, by date the period's alone.
bool groupsByGoods(const PurchaseFilter& f, Require require, bool applyAll) {
    // `applyAll` must be the value given to purchaseRows: when it is false the keyword and staff
    // names never enter the condition, so they do not rule out goods order either.
    return require != Require::DocumentNumber && (!applyAll || (f.keyword.isEmpty() && f.staffNames.isEmpty())) &&
           byGoodsOrder(f.period);
}

// Sums the ledger per goods first and joins the names to the totals, so names are looked up per
// goods and not per line. The left joins keep totals whose goods or supplier record is gone, with
// null names. Rounding by way of 10000 leaves four decimals: 0.1+0.2 adds up to
// 0.30000000000000004, rounds to 3000 and comes out as 0.3. `byGoods` must be the value `w` was
// built with, as the date condition and the grouping are chosen as a pair.
Query purchaseSummary(const Where& w, bool byGoods) {
    return {QStringLiteral(
                "select t.g_sn,b.g_name as gname,b.dw_name as dwname,b.gg_name as ggname,"
                "b.color_name as colorname,s.ghs_name as ghsname,t.sl,t.zje from "
                "(select a.g_sn,round(sum(a.gl_sl)*10000)/10000.0 as sl,round(sum(a.gl_zje)*10000)/10000.0 as zje "
                "from jxc_goodslist a where ") +
                w.text() + QStringLiteral(" group by ") + goodsGroup(byGoods) +
                QStringLiteral(") t left join jxc_goods b on b.g_sn=t.g_sn "
                               "left join jxc_ghsxx s on s.ghs_sn=b.ghs_sn order by t.g_sn"),
            w.params()};
}

}  // namespace

Query goodsPurchaseSummaryQuery(const PurchaseFilter& f) {
    const bool byGoods = groupsByGoods(f, Require::Supplier, true);
    return purchaseSummary(purchaseRows(f, Require::Supplier, true, byGoods), byGoods);
}
Rows goodsPurchaseSummary(const PurchaseFilter& f) { return run(goodsPurchaseSummaryQuery(f)); }

Query staffPurchaseLinesQuery(const PurchaseFilter& f) {
    return staffPurchaseLinesOf(QLatin1String(kStaffPurchaseLineColumns),
                                purchaseRows(f, Require::DocumentNumber, true));
}
Rows staffPurchaseLines(const PurchaseFilter& f) { return run(staffPurchaseLinesQuery(f)); }
PagedRows staffPurchaseLinesPaged(const PurchaseFilter& f) {
    return pagedLines(staffPurchaseLinesOf, QLatin1String(kStaffPurchaseLineColumns),
                      QLatin1String(kPurchaseLineIndexColumns), purchaseRows(f, Require::DocumentNumber, true));
}

Query staffPurchaseSummaryQuery(const PurchaseFilter& f) {
    // Require::DocumentNumber rules goods order out in groupsByGoods, so false is passed outright;
    // it matches the default purchaseRows takes here.
    return purchaseSummary(purchaseRows(f, Require::DocumentNumber, true), false);
}
Rows staffPurchaseSummary(const PurchaseFilter& f) { return run(staffPurchaseSummaryQuery(f)); }

Query purchaseByClassQuery(const PurchaseFilter& f) {
    // Sums in two steps, per goods over the ledger and then per class. The inner sums stay
    // unrounded so that rounding happens once: two goods of 0.00004 each give 0.0001, where
    // rounding each first would give 0. The inner joins drop goods that have no record or whose
    // class is gone.
    const bool byGoods = groupsByGoods(f, Require::Nothing, false);
    const Where w = purchaseRows(f, Require::Nothing, false, byGoods);
    return {QStringLiteral("select b.gc_sn,max(c.gc_name) as gcname,round(sum(t.sl)*10000)/10000.0 as "
                           "sl,round(sum(t.zje)*10000)/10000.0 as zje "
                           "from (select a.g_sn,sum(a.gl_sl) as sl,sum(a.gl_zje) as zje from jxc_goodslist a where ") +
                w.text() + QStringLiteral(" group by ") + goodsGroup(byGoods) +
                QStringLiteral(") t join jxc_goods b on b.g_sn=t.g_sn "
                               "join jxc_goodsclass c on c.gc_sn=b.gc_sn group by b.gc_sn order by b.gc_sn"),
            w.params()};
}

Rows purchaseByClass(const PurchaseFilter& f) { return run(purchaseByClassQuery(f)); }

Query staffPurchaseDocumentsQuery(const PurchaseFilter& f) {
    // Each arm carries every condition, so no arm reads outside the period.
    const auto common = [&](Where& w, const QString& alias) {
        // The handler is matched under alias c whatever `alias` says, so each arm has to join
        // jxc_user as c.
        w.equal(alias + QStringLiteral(".ghs_sn"), f.supplierSn);
        for (const QString& name : f.staffNames) w.equal(QStringLiteral("c.u_name"), name);
    };
    // Both lists grow together: an arm's values are appended along with its text, because the
    // union reads its placeholders from the first arm to the last.
    QStringList arms;
    QVariantList params;
    // The documents lead (cross join keeps that order): the period's rows are read once, each
    // looking up its names, not once per warehouse or supplier.
    const QString head = QStringLiteral(
        "b.ghs_name,b.ghs_jm,c.u_name,d.ck_name from %1 a cross join jxc_ghsxx b on b.ghs_sn=a.ghs_sn "
        "cross join jxc_user c on c.u_sn=a.u_sn cross join jxc_ckxx d on d.ck_sn=a.ck_sn where ");
    if (f.kind == Kind::All || f.kind == Kind::Documents) {
        Where w;
        w.period(QStringLiteral("a.j_jhrq"), f.period);
        common(w, QStringLiteral("a"));
        w.equal(QStringLiteral("a.ck_sn"), f.warehouseSn);
        // Union all matches columns by position, so this list, followed by the four names in
        // `head`, must run in the same order as in the other arms. The table name is filled in
        // before the conditions are appended, so arg never touches their text.
        arms << QStringLiteral(
                    "select a.j_sn as djh,a.ghs_sn,a.ck_sn,a.j_jhrq as rq,a.j_yfje as yfje,a.j_sfje as sfje,"
                    "'采购进货' as zflx,a.u_sn,a.j_note as dnote,a.a_name,") +
                    head.arg(QStringLiteral("jxc_jhd")) + w.text();
        params << w.params();
    }
    if (f.kind == Kind::All || f.kind == Kind::Returns) {
        Where w;
        w.period(QStringLiteral("a.th_thrq"), f.period);
        common(w, QStringLiteral("a"));
        w.equal(QStringLiteral("a.ck_sn"), f.warehouseSn);
        arms << QStringLiteral(
                    "select a.gl_djh as djh,a.ghs_sn,a.ck_sn,a.th_thrq as rq,a.th_yfje as yfje,a.th_sfje as sfje,"
                    "'采购退货' as zflx,a.u_sn,a.th_note as dnote,a.a_name,") +
                    head.arg(QStringLiteral("jxc_thd")) + w.text();
        params << w.params();
    }
    if ((f.kind == Kind::All || f.kind == Kind::Vouchers) && f.warehouseSn.isEmpty()) {
        Where w;
        w.period(QStringLiteral("a.gf_fkrq"), f.period);
        w.add(QStringLiteral("a.gf_fkje<>0"));
        common(w, QStringLiteral("a"));
        // One signed amount becomes two columns: -50 gives yfje 50 and sfje 0, while 30 gives yfje
        // 0 and sfje 30. The empty ck_sn and ck_name only hold their places in the union, which is
        // why `head` with its warehouse join is not used here.
        arms << QStringLiteral(
                    "select a.gf_sn as djh,a.ghs_sn,'' as ck_sn,a.gf_fkrq as rq,"
                    "case when a.gf_fkje<0 then -a.gf_fkje else 0 end as yfje,"
                    "case when a.gf_fkje>0 then a.gf_fkje else 0 end as sfje,a.gf_fkfs as zflx,a.u_sn,"
                    "a.gf_note as dnote,a.a_name,b.ghs_name,b.ghs_jm,c.u_name,'' as ck_name "
                    "from jxc_ghsfk a cross join jxc_ghsxx b on b.ghs_sn=a.ghs_sn cross join jxc_user c on "
                    "c.u_sn=a.u_sn "
                    "where ") +
                    w.text();
        params << w.params();
    }
    if (arms.isEmpty())  // a warehouse with only vouchers asked for: nothing
        return {
            // Joining no arms would leave an empty pair of brackets after from, which is not valid
            // SQL. This select returns the same column names in the same order, with no rows.
            QStringLiteral("select '' as djh,'' as ghs_sn,'' as ghs_name,'' as ghs_jm,'' as ck_sn,'' as ck_name,"
                           "'' as rq,0 as yfje,0 as sfje,'' as zflx,'' as u_sn,'' as u_name,'' as dnote,'' as a_name "
                           "where 1=0"),
            {}};
    // The order stands outside the union, so receipts, returns and vouchers are sorted together by
    // date and, within a day, by document number.
    return {QStringLiteral("select djh,ghs_sn,ghs_name,ghs_jm,ck_sn,ck_name,rq,yfje,sfje,zflx,u_sn,u_name,dnote,a_name "
                           "from (") +
                arms.join(QStringLiteral(" union all ")) + QStringLiteral(") order by rq desc,djh desc"),
            params};
}

Rows staffPurchaseDocuments(const PurchaseFilter& f) { return run(staffPurchaseDocumentsQuery(f)); }

}  // namespace jxc::stats

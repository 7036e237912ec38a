/*
 * Reports sales by staff member from two sources: the document tables for amounts due and paid,
 * and the goods ledger jxc_goodslist for lines and goods. The document list is a union of up to
 * three arms with the same columns, while staffPerformance joins separately grouped sums to the
 * user table. Functions ending in Query only build text and values, and their counterparts run
 * them. Several helpers append values to a shared list as they build text, so the order of their
 * calls must match the order of the text in the statement.
 */
#include "engine/statistics/StaffSalesStatistics.h"

#include "engine/accounts/AccountSide.h"

namespace jxc::stats {

namespace {

// One arm of the document list: a header table with its date and amounts.
struct Arm {
    // date, paid and note are bare column names that documentArm prefixes with "b.".
    const char* table;
    const char* date;
    // A whole SQL expression that is inserted as it stands, so it must bring its own "b." prefix.
    const char* due;
    const char* paid;
    const char* note;
    // UTF-8 text set between single quotes in the SQL, not bound, so it must not contain a quote.
    const char* kind;
};

// Appends its values to params, so arms must be built in the order in which they are joined. The
// left joins keep documents whose customer, user or warehouse row is missing. The profit comes
// from a subquery over ledger rows with the document's number, whatever their flag, and is 0 if
// there are none. The aliases fix the column names and order that the union relies on.
QString documentArm(const Arm& arm, const StaffSalesFilter& f, QVariantList& params) {
    Where w;
    w.period(QStringLiteral("b.") + QLatin1String(arm.date), f.period);
    w.equal(QStringLiteral("c.u_name"), f.staffName);
    w.equal(QStringLiteral("b.kh_sn"), f.customerSn);
    w.equal(QStringLiteral("b.ck_sn"), f.warehouseSn);
    params << w.params();
    return QStringLiteral(
               "select b.gl_djh as djh,b.kh_sn as khsn,k.kh_name as khname,b.%1 as rq,%2 as yfje,b.%3 as sfje,"
               "coalesce((select round(sum(x.gl_lr)*10000)/10000.0 from jxc_goodslist x where x.gl_djh=b.gl_djh),0) as "
               "lr,"
               "'%4' as fktype,c.u_name as uname,b.%5 as dnote,b.a_name as aname,d.ck_name as ckname "
               "from %6 b left join jxc_khxx k on k.kh_sn=b.kh_sn left join jxc_user c on c.u_sn=b.u_sn "
               "left join jxc_ckxx d on d.ck_sn=b.ck_sn where ")
               .arg(QLatin1String(arm.date), QLatin1String(arm.due), QLatin1String(arm.paid),
                    QString::fromUtf8(arm.kind), QLatin1String(arm.note), QLatin1String(arm.table)) +
           w.text();
}

}  // namespace

Query staffSalesDocumentsQuery(const StaffSalesFilter& f) {
    QStringList arms;
    QVariantList params;
    // The amount due adds ls_yhje back to ls_yfje, with null counted as 0: 90 and 10 give 100. The
    // margin is later computed on this sum.
    if (f.kind == Kind::All || f.kind == Kind::Documents)
        arms << documentArm(
            {"jxc_lsxsd", "ls_xsrq", "b.ls_yfje+coalesce(b.ls_yhje,0)", "ls_sfje", "ls_note", "销售付款"}, f, params);
    if (f.kind == Kind::All || f.kind == Kind::Returns)
        arms << documentArm({"jxc_xsthd", "th_xsrq", "b.th_yfje", "th_sfje", "th_note", "退货支出"}, f, params);
    // Vouchers carry no warehouse, so they are left out as soon as one is chosen.
    if ((f.kind == Kind::All || f.kind == Kind::Vouchers) && f.warehouseSn.isEmpty()) {
        Where w;
        w.period(QStringLiteral("b.kf_fkrq"), f.period);
        w.equal(QStringLiteral("c.u_name"), f.staffName);
        w.equal(QStringLiteral("b.kh_sn"), f.customerSn);
        params << w.params();
        // A voucher's sign decides its column: -50 becomes 50 in yfje and 0 in sfje, while 80
        // becomes 0 and 80. Union all matches columns by position, so the order must follow
        // documentArm; the names matter too, because this arm stands first when only vouchers are
        // asked for. In SQLite, cross join keeps jxc_khfk as the outer loop, and as an inner join
        // it drops vouchers without a customer or user row.
        arms << QStringLiteral(
                    "select b.kf_sn as djh,b.kh_sn as khsn,k.kh_name as khname,b.kf_fkrq as rq,"
                    "case when b.kf_fkje<0 then -b.kf_fkje else 0 end as yfje,"
                    "case when b.kf_fkje>0 then b.kf_fkje else 0 end as sfje,0 as lr,b.kf_fkfs as fktype,"
                    "c.u_name as uname,b.kf_note as dnote,b.a_name as aname,'' as ckname "
                    "from jxc_khfk b cross join jxc_khxx k on k.kh_sn=b.kh_sn cross join jxc_user c on c.u_sn=b.u_sn "
                    "where ") +
                    w.text();
    }
    // Reached, for instance, when vouchers are asked for together with a warehouse. The select
    // returns no rows but keeps the column names, so callers can treat it like a filled result.
    if (arms.isEmpty())
        return {QStringLiteral("select '' as djh,'' as khsn,'' as khname,'' as rq,0 as yfje,0 as sfje,0 as lr,0 as lrl,"
                               "'' as fktype,'' as uname,'' as dnote,'' as aname,'' as ckname where 1=0"),
                {}};
    // Margin and sorting are applied outside the union, so both work on the common columns and the
    // arms are mixed by date.
    return {QStringLiteral("select djh,khsn,khname,rq,yfje,sfje,lr,") +
                shareSql(QStringLiteral("lr"), QStringLiteral("yfje")) +
                QStringLiteral(" as lrl,fktype,uname,dnote,aname,ckname from (") +
                arms.join(QStringLiteral(" union all ")) + QStringLiteral(") order by rq desc,djh desc"),
            params};
}
Rows staffSalesDocuments(const StaffSalesFilter& f) { return run(staffSalesDocumentsQuery(f)); }

// Quantities and amounts come from the ledger rows of the period, but the names and the other
// goods columns, g_kc among them, are the present values in jxc_goods. Goods without a row there
// are dropped by the inner join. The plus in the grouping keeps SQLite from using the goods index
// for it.
Query staffSalesGoodsQuery(const Period& period, const QString& staffName) {
    Where w;
    w.add(QStringLiteral("a.gl_flag in ('xs','xt')"));
    w.period(QStringLiteral("a.gl_kdrq"), period);
    w.equal(QStringLiteral("a.u_name"), staffName);
    return {QStringLiteral(
                "select g.g_sn,g.g_name,g.dw_name,g.gg_name,g.color_name,g.g_sccs,g.g_bz,g.g_kc,t.sl,t.zje,t.lr "
                "from (select a.g_sn,round(sum(a.gl_sl)*10000)/10000.0 as sl,round(sum(a.gl_zje)*10000)/10000.0 as zje,"
                "round(sum(a.gl_lr)*10000)/10000.0 as lr from jxc_goodslist a where ") +
                w.text() + QStringLiteral(" group by +a.g_sn) t join jxc_goods g on g.g_sn=t.g_sn order by g.g_sn"),
            w.params()};
}
Rows staffSalesGoods(const Period& period, const QString& staffName) {
    return run(staffSalesGoodsQuery(period, staffName));
}

// Covers the whole ledger without a period, ordered by document number and then row id, not by
// date. The date is cut to its first ten characters.
Rows goodsSalesHistory(const QString& goodsSn) {
    return openSelect(
        QStringLiteral("select gl_djh,substr(gl_kdrq,1,10) as gl_kdrq,dw_name,gl_dj,gl_sl,gl_zje,gl_lr,gg_name,"
                       "color_name,ghs_name from jxc_goodslist where g_sn=? and gl_flag in ('xs','xt') order by gl_djh,id"),
        {goodsSn});
}

namespace {

// Vouchers have no goods lines, so that kind, like All, selects both flags. The customer code is
// compared with a.ghs_sn, the ledger's partner column.
Where staffSalesLineRows(const StaffSalesFilter& f) {
    Where w;
    if (f.kind == Kind::Documents)
        w.add(QStringLiteral("a.gl_flag='xs'"));
    else if (f.kind == Kind::Returns)
        w.add(QStringLiteral("a.gl_flag='xt'"));
    else
        w.add(QStringLiteral("a.gl_flag in ('xs','xt')"));
    w.period(QStringLiteral("a.gl_kdrq"), f.period);
    w.equal(QStringLiteral("a.u_name"), f.staffName);
    w.equal(QStringLiteral("a.ghs_sn"), f.customerSn);
    w.equal(QStringLiteral("a.ck_sn"), f.warehouseSn);
    return w;
}

// a.id comes first as the paging key and has to stay in both this list and the index list.
QString staffSalesLineColumns() {
    return QStringLiteral("a.id,a.g_sn,a.g_name,a.gl_djh,") + kLedgerDateColumn +
           QStringLiteral(",a.dw_name,a.gl_dj,a.gl_sl,a.gl_zje,a.gl_lr,") +
           shareSql(QStringLiteral("a.gl_lr"), QStringLiteral("a.gl_zje")) +
           QStringLiteral(" as lrl,a.gg_name,a.color_name,a.ghs_name");
}
// The paged lines' index: the key and the footer's sums.
const char* kStaffLineIndexColumns = "a.id,a.gl_sl,a.gl_zje,a.gl_lr";

// Used for the full lines and for the paging index, which must agree in order. Within one date
// value the document numbers ascend here, while the goods sales lines have them descending.
Query staffSalesLinesOf(const QString& columns, const Where& w) {
    return {QStringLiteral("select ") + columns + QStringLiteral(" from jxc_goodslist a where ") + w.text() +
                QStringLiteral(" order by a.gl_kdrq desc,a.gl_djh,a.id"),
            w.params()};
}

}  // namespace

Query staffSalesLinesQuery(const StaffSalesFilter& f) { return staffSalesLinesOf(staffSalesLineColumns(), staffSalesLineRows(f)); }
Rows staffSalesLines(const StaffSalesFilter& f) { return run(staffSalesLinesQuery(f)); }
PagedRows staffSalesLinesPaged(const StaffSalesFilter& f) {
    return pagedLines(staffSalesLinesOf, staffSalesLineColumns(), QLatin1String(kStaffLineIndexColumns), staffSalesLineRows(f));
}

// Sales, returns and receipts are grouped per user before the join, because joining the raw tables
// would multiply their rows: 3 sales and 2 returns would give 6. All three are left joined, so a
// user without documents appears with zeros.
Query staffPerformanceQuery(const Period& period, const QString& staffSn) {
    QVariantList params;
    // Each call also appends its values to params, so the calls must stay in the order in which
    // the texts are set into the statement.
    const auto sums = [&](const QString& columns, const QString& table, const QString& date,
                          const QString& also = QString()) {
        Where w;
        // The extra condition is skipped when empty; it is added without values, so it must not
        // contain a placeholder.
        w.add(also, {}, !also.isEmpty());
        w.period(date, period);
        w.equal(QStringLiteral("u_sn"), staffSn);
        params << w.params();
        return QStringLiteral("(select u_sn,") + columns + QStringLiteral(" from ") + table +
               QStringLiteral(" where ") + w.text() + QStringLiteral(" group by u_sn)");
    };
    const QString sales = sums(QStringLiteral("sum(ls_yfje) as yfje,sum(ls_sfje) as sfje"), QStringLiteral("jxc_lsxsd"),
                               QStringLiteral("ls_xsrq"));
    const QString returns = sums(QStringLiteral("sum(th_yfje) as thje,sum(th_sfje) as thsfje"),
                                 QStringLiteral("jxc_xsthd"), QStringLiteral("th_xsrq"));
    // What a customer owed when it was added was not collected by anybody.
    const QString receipts = sums(QStringLiteral("sum(kf_fkje) as fkje"), QStringLiteral("jxc_khfk"),
                                  QStringLiteral("kf_fkrq"), acct::paymentVoucher(acct::customerSide()));
    // The outer select turns the sign of th_yfje for thje but adds th_sfje as stored. Sales due
    // 1000, paid 900, returns -200 and -200, receipts 50: thje 200, hjje 800, sfje 750, wfje 50.
    // With u_tc 2, tcje is 2% of the 750 collected, so 15.
    Where staff;
    staff.add(QStringLiteral("u.u_name<>''"));
    staff.equal(QStringLiteral("u.u_sn"), staffSn);
    // The user conditions stand after the three joined sums, so their values go last.
    params << staff.params();
    // v: the figures per staff member; the outer select derives the totals from them.
    return {QStringLiteral(
                "select u_sn,u_name,yfje,thje,round((yfje-thje)*10000)/10000.0 as hjje,xssfje,thsfje,khfkje,"
                "round((xssfje+thsfje+khfkje)*10000)/10000.0 as "
                "sfje,round((yfje-thje-(xssfje+thsfje+khfkje))*10000)/10000.0 as wfje,u_tc,"
                "round(((xssfje+thsfje+khfkje)*u_tc*0.01)*10000)/10000.0 as tcje from (select u.u_sn,u.u_name,"
                "coalesce(u.u_tc,0) as u_tc,round(coalesce(b.yfje,0)*10000)/10000.0 as "
                "yfje,round((-coalesce(c.thje,0))*10000)/10000.0 as thje,"
                "round(coalesce(b.sfje,0)*10000)/10000.0 as xssfje,round(coalesce(c.thsfje,0)*10000)/10000.0 as thsfje,"
                "round(coalesce(d.fkje,0)*10000)/10000.0 as khfkje from jxc_user u left join ") +
                sales + QStringLiteral(" b on b.u_sn=u.u_sn left join ") + returns +
                QStringLiteral(" c on c.u_sn=u.u_sn left join ") + receipts +
                QStringLiteral(" d on d.u_sn=u.u_sn where ") + staff.text() + QStringLiteral(") v order by u_sn"),
            params};
}
Rows staffPerformance(const Period& period, const QString& staffSn) {
    return run(staffPerformanceQuery(period, staffSn));
}

// Starts from customers with a sale by this user in the period, so one with returns only is not
// listed. Returns are deducted from both the due and the paid amount, and vouchers are not
// counted: due 500, paid 400 and thje 100 give hjje 400, sfje 300 and wfje 100.
Rows staffCustomers(const Period& period, const QString& staffSn) {
    Where sales, returns;
    // u_sn is bound unconditionally, so an empty code does not stand for all staff as it does in
    // staffPerformance.
    sales.add(QStringLiteral("u_sn=?"), {staffSn}).period(QStringLiteral("ls_xsrq"), period);
    returns.add(QStringLiteral("u_sn=?"), {staffSn}).period(QStringLiteral("th_xsrq"), period);
    // The sales subquery comes first in the statement, so its values lead.
    QVariantList params = sales.params();
    params << returns.params();
    return run(
        {QStringLiteral(
             "select kh_sn,kh_name,yfje,thje,round((yfje-thje)*10000)/10000.0 as "
             "hjje,round((xssfje-thje)*10000)/10000.0 as sfje,"
             "round((yfje-thje-(xssfje-thje))*10000)/10000.0 as wfje from (select k.kh_sn,k.kh_name,"
             "round(b.yfje*10000)/10000.0 as yfje,round((-coalesce(c.thje,0))*10000)/10000.0 as "
             "thje,round(coalesce(b.sfje,0)*10000)/10000.0 as xssfje "
             "from jxc_khxx k join (select kh_sn,sum(ls_yfje) as yfje,sum(ls_sfje) as sfje from jxc_lsxsd where ") +
             sales.text() +
             QStringLiteral(" group by kh_sn) b on b.kh_sn=k.kh_sn left join (select kh_sn,sum(th_yfje) as thje "
                            "from jxc_xsthd where ") +
             returns.text() + QStringLiteral(" group by kh_sn) c on c.kh_sn=k.kh_sn) v order by kh_sn"),
         params});
}

}  // namespace jxc::stats

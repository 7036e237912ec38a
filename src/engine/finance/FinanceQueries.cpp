/*
 * Reads the lists behind the finance windows: staff, accounts, the cash journal, expense and
 * income entries with their totals, and asset movements. The period queries compare stored date
 * texts with the bounds from periodStart and periodEnd. Optional filters are added to the SQL and
 * to the parameters side by side, so the values must stay in the order of the question marks. A
 * stored entry can also be turned back into the voucher it prints.
 */
#include "engine/finance/FinanceQueries.h"

#include "datalayer/Clock.h"

namespace jxc::finance {

QString periodStart(const QDate& d) { return Clock::dateText(d); }
// Dates are compared as text, where "2024-03-05 14:20:00" is greater than "2024-03-05"; without
// the time the last day would lose its rows that have one.
QString periodEnd(const QDate& d) { return Clock::dateText(d) + QStringLiteral(" 23:59:59"); }

Rows staffList() {
    return openSelect(
        QStringLiteral("select u_sn,u_name from jxc_user where u_name is not null and u_name<>'' "
                       "order by id"));
}

Rows accountList() {
    return openSelect(QStringLiteral("select id,yh_sn,yh_type,yh_name,yh_zje,yh_note from jxc_yhzh order by id"));
}

Rows accountJournal(const QString& account, const QDate& from, const QDate& to, const QString& staffName) {
    QString sql = QStringLiteral(
        "select id,xj_rq,gl_djh,xj_dlx,xj_je,u_name,ghs_name,ghs_sn,ck_name,xj_kmmc,xj_note,a_name from jxc_xjyh "
        "where xj_kmmc=? and xj_rq>=? and xj_rq<=?");
    QVariantList params{account, periodStart(from), periodEnd(to)};
    if (!staffName.isEmpty()) {
        // Journal rows are matched by the staff name they carry, whereas entryList filters by the
        // staff code.
        sql += QStringLiteral(" and u_name=?");
        params << staffName;
    }
    return openSelect(sql + QStringLiteral(" order by id"), params);
}

Rows entryTypes(EntrySide side) {
    return openSelect(QStringLiteral("select id,fy_lx,fy_note from jxc_fylx where fy_fx=? order by id"),
                      {side == EntrySide::Income ? 1 : 0});
}

// Entries are summed per type name and side before the join, so each type row meets at most one
// sum. The inner join leaves out types without entries in the period and entries whose type is no
// longer in the list.
Rows entryTotals(const QDate& from, const QDate& to, std::optional<EntrySide> side) {
    // One type row per name and side (the first kept), joined to the entries of its side.
    QString sql = QStringLiteral(
        "select t.fy_lx,t.fy_note,b.fysc,b.fyje from jxc_fylx t "
        "join (select min(id) as id from jxc_fylx group by fy_lx,fy_fx) k on k.id=t.id "
        "join (select fy_lx,fy_sc as fysc,sum(fy_je) as fyje from jxc_yyfy where fy_rq>=? and fy_rq<=?");
    QVariantList params{periodStart(from), periodEnd(to)};
    if (side) {
        sql += QStringLiteral(" and fy_sc=?");
        params << sideText(*side);
    }
    // The type list stores the side as a number and the entries store it as text; the case turns
    // the first into the second, so fy_fx 1 meets '收入' and everything else '费用'.
    sql += QStringLiteral(
        " group by fy_lx,fy_sc) b on b.fy_lx=t.fy_lx and "
        "b.fysc=(case when t.fy_fx=1 then '收入' else '费用' end) order by t.id");
    return openSelect(sql, params);
}

// The parameter sideText is the fy_sc text itself and hides the function of that name in here.
Rows entryList(const QDate& from, const QDate& to, const QString& typeName, const QString& sideText,
               const QString& staffSn) {
    QString sql = QStringLiteral(
        "select a.id,a.fy_rq,a.fy_lx,a.fy_je,a.u_sn,coalesce(b.u_name,'') as u_name,a.fy_note,a.a_name,a.fy_sc "
        "from jxc_yyfy a left join jxc_user b on b.u_sn=a.u_sn "
        "where a.fy_rq>=? and a.fy_rq<=? and a.fy_lx=? and a.fy_sc=?");
    QVariantList params{periodStart(from), periodEnd(to), typeName, sideText};
    if (!staffSn.isEmpty()) {
        sql += QStringLiteral(" and a.u_sn=?");
        params << staffSn;
    }
    return openSelect(sql + QStringLiteral(" order by a.id"), params);
}

// Gives nothing when no entry has the id.
std::optional<VoucherData> entryVoucher(int id, const LoginState& who) {
    const Rows r = openSelect(QStringLiteral("select a.fy_lx,a.fy_je,a.fy_sc,a.fy_note,a.a_name,"
                                             "coalesce(b.u_name,'') as u_name from jxc_yyfy a left join jxc_user b "
                                             "on b.u_sn=a.u_sn where a.id=?"),
                              {id});
    if (r.isEmpty()) return std::nullopt;
    const bool income = r.text(0, QStringLiteral("fy_sc")) == QStringLiteral("收入");
    const double stored = r.number(0, QStringLiteral("fy_je"));
    // The voucher names the operator stored with the entry, not the one asking for it; the rest of
    // the login, such as the company's short name, stays the caller's.
    LoginState writer = who;
    writer.operatorName = r.text(0, QStringLiteral("a_name"));
    // Expenses are stored below 0, so the sign is turned for them: -80 prints as 80 on a payment
    // voucher.
    return voucherData(income ? VoucherKind::Receipt : VoucherKind::Payment, r.text(0, QStringLiteral("fy_lx")),
                       QString(), income ? stored : -stored, r.text(0, QStringLiteral("u_name")),
                       r.text(0, QStringLiteral("fy_note")), writer);
}

Rows assetMovements(const QDate& from, const QDate& to, const QString& kind) {
    QString sql = QStringLiteral(
        "select id,zc_rq,zc_lx,zc_je,u_name,zc_note,a_name from jxc_zcmx "
        "where zc_rq>=? and zc_rq<=?");
    QVariantList params{periodStart(from), periodEnd(to)};
    if (!kind.isEmpty()) {
        sql += QStringLiteral(" and zc_lx=?");
        params << kind;
    }
    return openSelect(sql + QStringLiteral(" order by id"), params);
}

}  // namespace jxc::finance

/*
 * Computes the income statement, the balance sheet, the partner balances with their documents, and
 * the figures for the charts straight from the stored tables. Most figures come from small sum
 * helpers that take an optional period, so one function gives both the period and the all-time
 * column. Statements are flat lists of rows whose code prefixes express the nesting and whose
 * captions carry the indent. incomeStatementDetail reads those codes and captions back, so their
 * form has to stay in step with the functions that build them.
 */
#include "engine/finance/FinancialReport.h"

#include "datalayer/Money.h"
#include "datalayer/TextHelpers.h"
#include "engine/finance/FinanceQueries.h"

#include <QHash>
#include <QStringList>

namespace jxc::finance {

namespace {

// A period as the bounds texts compare with; no period is all time.
struct Bounds {
    // An empty `from` means no lower bound. `to` is compared whenever a period is given, so it
    // must be filled.
    QString from, to;
};
using Period = std::optional<Bounds>;

Bounds boundsOf(const QDate& from, const QDate& to) { return {periodStart(from), periodEnd(to)}; }
// Every row up to the end of the day.
Bounds upTo(const QDate& day) { return {QString(), periodEnd(day)}; }

// " and <column> between the bounds", with its values.
QString within(const QString& column, const Period& p, QVariantList& params) {
    // Without a period no condition is added, so rows without a date count as well; with one they
    // drop out, because a comparison with null is not true.
    if (!p) return QString();
    QString sql;
    if (!p->from.isEmpty()) {
        sql += QStringLiteral(" and ") + column + QStringLiteral(">=?");
        params << p->from;
    }
    sql += QStringLiteral(" and ") + column + QStringLiteral("<=?");
    params << p->to;
    return sql;
}

// Rounding each sum to four places keeps the residue of binary fractions from building up when
// sums are added further on.
double sumOf(const QString& sql, const QVariantList& params) { return round4(toNumber(getFieldValue(sql, params))); }

// sum(expression) over the table's rows in the period (and the extra condition).
double total(const QString& table, const QString& expression, const QString& dateColumn, const Period& p,
             const QString& condition = QString(), const QVariantList& conditionParams = {}) {
    // The condition's values go in first and the bounds are appended by within(), the order in
    // which their question marks stand in the SQL.
    QVariantList params = conditionParams;
    const QString sql = QStringLiteral("select coalesce(sum(") + expression + QStringLiteral("),0) from ") + table +
                        QStringLiteral(" where 1=1") + condition + within(dateColumn, p, params);
    return sumOf(sql, params);
}

// The three document tables are added with the signs they are stored with; returns are not turned
// round here.
double salesRevenue(const Period& p) {
    return round4(total(QStringLiteral("jxc_lsxsd"), QStringLiteral("ls_yfje"), QStringLiteral("ls_xsrq"), p) +
                  total(QStringLiteral("jxc_wxd"), QStringLiteral("wx_hjfy"), QStringLiteral("wx_xsrq"), p) +
                  total(QStringLiteral("jxc_xsthd"), QStringLiteral("th_yfje"), QStringLiteral("th_xsrq"), p));
}

// Only goods rows flagged 'xs' or 'xt' count, each at gl_zje less gl_lr: a row of 100 with 30 in
// gl_lr costs 70.
double costOfSales(const Period& p) {
    return total(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_zje-gl_lr"), QStringLiteral("gl_kdrq"), p,
                 QStringLiteral(" and gl_flag in ('xs','xt')"));
}

// The signed entry sums of one side per type name, in name order.
QVector<QPair<QString, double>> entriesByType(const QString& side, const Period& p) {
    // Read from the entries alone, so a type deleted from the type list still has its sum here,
    // unlike in entryTotals. The side's value comes first because its question mark does.
    QVariantList params{side};
    const QString sql = QStringLiteral("select fy_lx,coalesce(sum(fy_je),0) as je from jxc_yyfy where fy_sc=?") +
                        within(QStringLiteral("fy_rq"), p, params) + QStringLiteral(" group by fy_lx order by fy_lx");
    const Rows r = openSelect(sql, params);
    QVector<QPair<QString, double>> out;
    for (int i = 0; i < r.count(); ++i) out.append({r.text(i, 0), round4(r.number(i, QStringLiteral("je")))});
    return out;
}

// Codes of the sub-rows of `parent`: the number zero-padded to the width of the largest, at
// least two digits, so "10210" sorts after "10209" and every sub-row before the next row.
QStringList subCodes(const QString& parent, int count) {
    // The width follows the count: 5 sub-rows of "102" run from "10201" to "10205", while 120 run
    // from "102001" to "102120". Codes are therefore valid for one built statement only, and a
    // type can get another code once types are added.
    const int width = qMax(2, int(QString::number(count).size()));
    QStringList codes;
    for (int i = 1; i <= count; ++i) codes << parent + QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0'));
    return codes;
}

// The indents are part of the captions. Code that needs the bare type name cuts off kSubIndent by
// its length, so sub-row captions must begin with exactly this text.
const QString kIndent = QStringLiteral("  ");
const QString kSubIndent = QStringLiteral("    ");

// Sub-rows of one side: per type all time, with the period figure of the same type (matched by
// the type, whatever its caption).
Statement typeRows(const QString& parent, const QString& side, double sign, const Period& period) {
    // The all-time list decides which rows appear, so a type without entries in the period keeps
    // its row and shows 0 there.
    const auto all = entriesByType(side, std::nullopt);
    QHash<QString, double> inPeriod;
    // Without a period the hash stays empty and the period column is 0 throughout, which is how
    // the pies call this.
    if (period)
        for (const auto& [name, amount] : entriesByType(side, period)) inPeriod.insert(name, amount);
    const QStringList codes = subCodes(parent, int(all.size()));
    Statement rows;
    for (int i = 0; i < all.size(); ++i)
        rows.append({codes.at(i), kSubIndent + all.at(i).first, round4(sign * inPeriod.value(all.at(i).first)),
                     round4(sign * all.at(i).second)});
    return rows;
}

// Parent rows add up the rounded sub-rows instead of asking the database again, so a parent agrees
// with the rows listed under it.
double sumPeriod(const Statement& rows) {
    double s = 0;
    for (const StatementRow& r : rows) s += r.period;
    return round4(s);
}
double sumAmount(const Statement& rows) {
    double s = 0;
    for (const StatementRow& r : rows) s += r.amount;
    return round4(s);
}

// The account with exactly this name gets the cash row of the balance sheet; the other accounts
// are listed as banks.
const QString kCash = QStringLiteral("现金");

// Each account's balance at the end of the day, per account name in name order: every account of
// the list, with the opening amount typed on it and its journal up to the day. The stored balance
// is the opening plus the whole journal (every posting moves both, and clearing old journal rows
// leaves it), so the balance at the day is the stored balance less the journal after the day:
// read through the date index, that takes the rows after the day, not the whole journal. A journal
// name that is no longer an account (none is written so) counts its rows up to the day.
QVector<QPair<QString, double>> accountAmounts(const Bounds& upToDay) {
    // The journal's names, one index probe each.
    const Rows names = openSelect(QStringLiteral(
        "with recursive k(n) as (select min(xj_kmmc) from jxc_xjyh union all "
        "select (select min(xj_kmmc) from jxc_xjyh where xj_kmmc>k.n) from k where k.n is not null) "
        "select n from k where n is not null and n not in (select yh_name from jxc_yhzh where yh_name is not null)"));
    // The names query steps from one journal name to the next greater one until min() gives null,
    // then keeps those that are not accounts. Null account names are left out of its "not in" list
    // because a single null there would make the test fail for every name.
    QString orphans;
    // The values follow the final SQL: the day for the rows after it, then the orphan names, then
    // the day again for the orphans' own limit.
    QVariantList params{upToDay.to};
    if (!names.isEmpty()) {
        QStringList marks;
        for (int i = 0; i < names.count(); ++i) {
            marks << QStringLiteral("?");
            params << names.text(i, 0);
        }
        orphans = QStringLiteral(" union all select xj_kmmc,xj_je from jxc_xjyh where xj_kmmc in (") +
                  marks.join(QLatin1Char(',')) + QStringLiteral(") and xj_rq<=?");
        params << upToDay.to;
    }
    // Journal rows after the day enter with the sign turned, so the sum undoes them. With 500
    // stored and later rows of 120 and -20, the balance at the day is 500 - 120 + 20 = 400. Rows
    // without a date are undone as well, as if they came after the day.
    const Rows r = openSelect(QStringLiteral("select name,coalesce(sum(je),0) as je from ("
                                             "select yh_name as name,coalesce(yh_zje,0) as je from jxc_yhzh union all "
                                             "select xj_kmmc,-xj_je from jxc_xjyh where (xj_rq>? or xj_rq is null) and "
                                             "xj_kmmc in (select yh_name from jxc_yhzh)") +
                                  orphans + QStringLiteral(") group by name order by name"),
                              params);
    QVector<QPair<QString, double>> out;
    for (int i = 0; i < r.count(); ++i) out.append({r.text(i, 0), round4(r.number(i, QStringLiteral("je")))});
    return out;
}

// What is owed up to the day: nearly every row, so each table is read straight through ("+" keeps
// SQLite off the date index, whose table lookup per row costs twice the scan).
double receivable(const Period& p) {
    // Documents add what is still open on them, payable less paid, and separate payments are taken
    // off. A sale of 300 with 100 paid at once and 50 paid later leaves 150.
    return round4(total(QStringLiteral("jxc_lsxsd"), QStringLiteral("ls_yfje-ls_sfje"), QStringLiteral("+ls_xsrq"), p) +
                  total(QStringLiteral("jxc_xsthd"), QStringLiteral("th_yfje-th_sfje"), QStringLiteral("+th_xsrq"), p) +
                  total(QStringLiteral("jxc_khfk"), QStringLiteral("0-kf_fkje"), QStringLiteral("+kf_fkrq"), p));
}

double payable(const Period& p) {
    // Same reckoning as receivable(), with the supplier payments subtracted from outside the sum.
    return round4(total(QStringLiteral("jxc_jhd"), QStringLiteral("j_yfje-j_sfje"), QStringLiteral("+j_jhrq"), p) +
                  total(QStringLiteral("jxc_thd"), QStringLiteral("th_yfje-th_sfje"), QStringLiteral("+th_thrq"), p) -
                  total(QStringLiteral("jxc_ghsfk"), QStringLiteral("gf_fkje"), QStringLiteral("+gf_fkrq"), p));
}

// The staff member's name of a row, empty when the staff member is gone.
QString staffOf(const QString& alias) {
    // A subquery limited to one row instead of a join, so a staff code stored twice cannot list a
    // document twice. The alias must be that of a table with a u_sn column.
    return QStringLiteral("coalesce((select u.u_name from jxc_user u where u.u_sn=") + alias +
           QStringLiteral(".u_sn order by u.id limit 1),'') as u_name");
}

QString likePrefix(const QString& key) {
    QString k = key;
    // The backslash has to be doubled first, or the ones put before _ and % would be doubled too.
    // "a_1" becomes "A\_1%", which finds texts that begin with A_1 and not those with another
    // character in the middle. The SQL using it must name the backslash as its escape and compare
    // with upper().
    k.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    k.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    k.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    return k.toUpper() + QLatin1Char('%');
}

}  // namespace

// One stored balance is split into two columns by its sign, for customers and suppliers alike: 120
// gives ysje 120 and yfje 0, -80 gives ysje 0 and yfje 80, and null gives 0 in both. An empty key
// lists all partners; otherwise the code, the name or the short code must begin with it.
Rows partnerBalances(const QString& key) {
    const QString k = filterText(key.trimmed());
    QString sql = QStringLiteral(
        "select dwsn,dwname,jm,ysje,yfje,dwlx from ("
        "select kh_sn as dwsn,kh_name as dwname,kh_jm as jm,"
        "case when coalesce(kh_lwje,0)>0 then kh_lwje else 0 end as ysje,"
        "case when coalesce(kh_lwje,0)>0 then 0 else 0-coalesce(kh_lwje,0) end as yfje,'客户' as dwlx from jxc_khxx "
        "union all "
        "select ghs_sn,ghs_name,ghs_jm,"
        "case when coalesce(ghs_lwje,0)>0 then ghs_lwje else 0 end,"
        "case when coalesce(ghs_lwje,0)>0 then 0 else 0-coalesce(ghs_lwje,0) end,'供货商' from jxc_ghsxx) p");
    QVariantList params;
    if (!k.isEmpty()) {
        sql += QStringLiteral(
            " where upper(dwsn) like ? escape '\\' or upper(dwname) like ? escape '\\' "
            "or upper(jm) like ? escape '\\'");
        const QString pattern = likePrefix(k);
        params << pattern << pattern << pattern;
    }
    return openSelect(sql + QStringLiteral(" order by dwlx,dwsn"), params);
}

Rows partnerDocuments(PartnerSide side, const QString& partnerSn, const QDate& from, const QDate& to,
                      DocumentFilter filter) {
    // Each side is a union of three tables. The column names come from the first select alone, so
    // the others have to give the same columns in the same order. A payment of 100 appears as yfje
    // 0, sfje 100, wfje -100, and one of -30 as yfje 30, sfje 0, wfje 30, so wfje equals yfje less
    // sfje in payment rows as in documents.
    QString docs;
    if (side == PartnerSide::Supplier) {
        docs = QStringLiteral(
                   "select a.j_sn as djh,a.j_jhrq as rq,a.j_yfje as yfje,a.j_sfje as sfje,a.j_yfje-a.j_sfje as wfje,"
                   "'进货支付' as zflx,a.j_note as dnote,a.a_name,") +
               staffOf(QStringLiteral("a")) +
               QStringLiteral(
                   ",a.ghs_sn as psn from jxc_jhd a union all "
                   "select a.gl_djh,a.th_thrq,a.th_yfje,a.th_sfje,a.th_yfje-a.th_sfje,'退货返还',a.th_note,"
                   "a.a_name,") +
               staffOf(QStringLiteral("a")) +
               QStringLiteral(
                   ",a.ghs_sn from jxc_thd a union all "
                   "select a.gf_sn,a.gf_fkrq,case when a.gf_fkje<0 then 0-a.gf_fkje else 0 end,"
                   "case when a.gf_fkje>0 then a.gf_fkje else 0 end,0-a.gf_fkje,a.gf_fkfs,a.gf_note,a.a_name,") +
               staffOf(QStringLiteral("a")) + QStringLiteral(",a.ghs_sn from jxc_ghsfk a");
    } else {
        docs = QStringLiteral(
                   "select a.gl_djh as djh,a.ls_xsrq as rq,a.ls_yfje as yfje,a.ls_sfje as sfje,"
                   "a.ls_yfje-a.ls_sfje as wfje,'商品销售付款' as zflx,a.ls_note as dnote,a.a_name,") +
               staffOf(QStringLiteral("a")) +
               QStringLiteral(
                   ",a.kh_sn as psn from jxc_lsxsd a union all "
                   "select a.gl_djh,a.th_xsrq,a.th_yfje,a.th_sfje,a.th_yfje-a.th_sfje,'销售退货支出',a.th_note,"
                   "a.a_name,") +
               staffOf(QStringLiteral("a")) +
               QStringLiteral(
                   ",a.kh_sn from jxc_xsthd a union all "
                   "select a.kf_sn,a.kf_fkrq,case when a.kf_fkje<0 then 0-a.kf_fkje else 0 end,"
                   "case when a.kf_fkje>0 then a.kf_fkje else 0 end,0-a.kf_fkje,a.kf_fkfs,a.kf_note,a.a_name,") +
               staffOf(QStringLiteral("a")) + QStringLiteral(",a.kh_sn from jxc_khfk a");
    }
    // The period and the partner are tested around the union, so their three values are bound once
    // and not per table.
    QString sql = QStringLiteral("select rq,djh,zflx,yfje,sfje,wfje,a_name,u_name,dnote from (") + docs +
                  QStringLiteral(") d where rq>=? and rq<=? and psn=?");
    // Under half a fen is nothing owed.
    if (filter == DocumentFilter::Owing) sql += QStringLiteral(" and abs(coalesce(wfje,0))>=0.005");
    // The exact opposite of the test for Owing, with a null open amount taken as 0, so a row falls
    // under one of the two filters and never both. The absolute value makes overpaid rows count as
    // owing too.
    if (filter == DocumentFilter::Settled) sql += QStringLiteral(" and abs(coalesce(wfje,0))<0.005");
    return openSelect(sql + QStringLiteral(" order by rq desc,djh desc"),
                      {periodStart(from), periodEnd(to), partnerSn});
}

// Each line has its period figure and its all-time figure, worked out by the same function called
// with and without the period.
Statement incomeStatement(const QDate& from, const QDate& to) {
    const Period period = boundsOf(from, to);
    const Statement income = typeRows(QStringLiteral("102"), QStringLiteral("收入"), 1, period);
    // Expenses are stored below 0; the sign -1 shows them as positive costs, which the profit row
    // can then subtract. Entries of -200 and a cost of sales of 600 make 800 going out, and with
    // 1000 coming in the profit is 200.
    const Statement expenses = typeRows(QStringLiteral("202"), QStringLiteral("费用"), -1, period);
    const StatementRow sales{QStringLiteral("101"), kIndent + QStringLiteral("销售收入"), salesRevenue(period),
                             salesRevenue(std::nullopt)};
    const StatementRow otherIncome{QStringLiteral("102"), kIndent + QStringLiteral("其他收入"), sumPeriod(income),
                                   sumAmount(income)};
    const StatementRow cost{QStringLiteral("201"), kIndent + QStringLiteral("销售成本"), costOfSales(period),
                            costOfSales(std::nullopt)};
    const StatementRow otherExpenses{QStringLiteral("202"), kIndent + QStringLiteral("其他费用"), sumPeriod(expenses),
                                     sumAmount(expenses)};
    const StatementRow in{QStringLiteral("100"), QStringLiteral("[收入类]"), round4(sales.period + otherIncome.period),
                          round4(sales.amount + otherIncome.amount)};
    const StatementRow out{QStringLiteral("200"), QStringLiteral("[支出类]"),
                           round4(cost.period + otherExpenses.period), round4(cost.amount + otherExpenses.amount)};
    // Rows are appended in the order of their codes, each group's total first and the sub-rows
    // right after the row they belong to.
    Statement s{in, sales, otherIncome};
    s += income;
    s << out << cost << otherExpenses;
    s += expenses;
    s << StatementRow{QStringLiteral("300"), QStringLiteral("[总利润]"), round4(in.period - out.period),
                      round4(in.amount - out.amount)};
    return s;
}

// Picks the query from the row's code and gives nothing for the group totals 100 and 200 and the
// profit 300. The row must come from incomeStatement, since the caption is used as well as the
// code.
std::optional<Rows> incomeStatementDetail(const StatementRow& row, const QDate& from, const QDate& to) {
    const QVariantList bounds{periodStart(from), periodEnd(to)};
    const QString& code = row.code;
    // Sales income and cost of sales open the same list of sales, repair and return documents.
    // These codes are tested whole because they have no sub-rows.
    if (code == QLatin1String("101") || code == QLatin1String("201")) {
        const QString sql =
            QStringLiteral(
                "select rq,lx,je,u_name,dnote from (select a.ls_xsrq as rq,'商品销售' as lx,a.ls_yfje as je,") +
            staffOf(QStringLiteral("a")) +
            QStringLiteral(
                ",a.ls_note as dnote from jxc_lsxsd a union all "
                "select a.wx_xsrq,'维修单',a.wx_hjfy,") +
            staffOf(QStringLiteral("a")) +
            QStringLiteral(",a.wx_note from jxc_wxd a union all select a.th_xsrq,'销售退货',a.th_yfje,") +
            staffOf(QStringLiteral("a")) +
            QStringLiteral(",a.th_note from jxc_xsthd a) d where rq>=? and rq<=? order by rq desc");
        return openSelect(sql, bounds);
    }
    const bool incomeRow = code.startsWith(QLatin1String("102"));
    if (!incomeRow && !code.startsWith(QLatin1String("202"))) return std::nullopt;
    QString sql = QStringLiteral("select a.fy_rq as rq,a.fy_lx as lx,a.fy_je as je,") + staffOf(QStringLiteral("a")) +
                  QStringLiteral(",a.fy_note as dnote from jxc_yyfy a where a.fy_sc=? and a.fy_rq>=? and a.fy_rq<=?");
    QVariantList params{incomeRow ? QStringLiteral("收入") : QStringLiteral("费用")};
    params += bounds;
    // A code longer than three characters is a sub-row, and its type is read from the caption
    // without the indent, because the running number in the code says nothing about the type. The
    // parent rows 102 and 202 list every type of their side.
    if (code.size() > 3) {
        sql += QStringLiteral(" and a.fy_lx=?");
        params << row.caption.mid(kSubIndent.size());
    }
    return openSelect(sql + QStringLiteral(" order by a.fy_rq desc,a.id desc"), params);
}

Statement balanceSheet(const QDate& day) {
    const Bounds end = upTo(day);
    // A period with an empty start, so the sums take in everything up to the end of the day.
    const Period p = end;
    const double stock = sumOf(QStringLiteral("select coalesce(sum(kc_sl*kc_cbj),0) from jxc_kcsp"), {});
    const double assets = total(QStringLiteral("jxc_zcmx"), QStringLiteral("zc_je"), QStringLiteral("zc_rq"), p);
    // Stays 0 when no account has the cash name.
    double cash = 0;
    QVector<QPair<QString, double>> banks;
    for (const auto& account : accountAmounts(end)) {
        if (account.first == kCash)
            cash = account.second;
        else
            banks.append(account);
    }
    // The banks are numbered in the name order accountAmounts gives, after the cash account was
    // taken out, so the codes have no gap.
    const QStringList codes = subCodes(QStringLiteral("104"), int(banks.size()));
    Statement bankRows;
    for (int i = 0; i < banks.size(); ++i)
        bankRows.append({codes.at(i), kSubIndent + banks.at(i).first, 0, banks.at(i).second});
    // Bank rows fill only the amount; the period column of the balance sheet is 0 throughout.
    const double bankTotal = sumAmount(bankRows);
    const double owedToUs = receivable(p);
    const double owedByUs = payable(p);
    // The bank total enters the assets once through row 104; the rows of the single banks only
    // break it down and must not be added again. Row 200 equals row 201, the one liability listed.
    Statement s{
        {QStringLiteral("100"), QStringLiteral("[资产合计]"), 0, round4(stock + assets + cash + bankTotal + owedToUs)},
        {QStringLiteral("101"), kIndent + QStringLiteral("库存商品总值"), 0, stock},
        {QStringLiteral("102"), kIndent + QStringLiteral("固定资产总值"), 0, assets},
        {QStringLiteral("103"), kIndent + QStringLiteral("现金"), 0, cash},
        {QStringLiteral("104"), kIndent + QStringLiteral("全部银行合计"), 0, bankTotal}};
    s += bankRows;
    s << StatementRow{QStringLiteral("105"), kIndent + QStringLiteral("应收款合计"), 0, owedToUs}
      << StatementRow{QStringLiteral("200"), QStringLiteral("[负债合计]"), 0, owedByUs}
      << StatementRow{QStringLiteral("201"), kIndent + QStringLiteral("应付款合计"), 0, owedByUs};
    return s;
}

// The values of a row must follow the order of the names given below, since they are matched by
// position.
Rows statementRows(const Statement& statement) {
    QVector<QVector<QVariant>> values;
    for (const StatementRow& r : statement) values.append({r.code, r.caption, r.period, r.amount});
    return Rows::fromValues(
        {QStringLiteral("g_sn"), QStringLiteral("ts_note"), QStringLiteral("ts_dj"), QStringLiteral("ts_zje")}, values);
}

// All-time figures only: sales as one slice and each income type as another. The loop copies each
// row because it changes the caption, dropping the indent that has no use outside the statement's
// list.
Statement incomePie() {
    Statement s{{QStringLiteral("101"), QStringLiteral("销售收入"), 0, salesRevenue(std::nullopt)}};
    for (StatementRow r : typeRows(QStringLiteral("102"), QStringLiteral("收入"), 1, std::nullopt)) {
        r.caption = r.caption.mid(kSubIndent.size());
        s << r;
    }
    return s;
}

// Built like incomePie, with the sign turned so that expenses become positive slices beside the
// cost of sales.
Statement expenditurePie() {
    Statement s{{QStringLiteral("201"), QStringLiteral("销售成本"), 0, costOfSales(std::nullopt)}};
    for (StatementRow r : typeRows(QStringLiteral("202"), QStringLiteral("费用"), -1, std::nullopt)) {
        r.caption = r.caption.mid(kSubIndent.size());
        s << r;
    }
    return s;
}

// Compares on the month text, so whole months are taken: from 2024-03-15 to 2024-05-02 covers
// March to May in full. Months without a row in jxc_kcjs are absent from the result, not given as
// 0.
Rows monthlyProfit(const QDate& from, const QDate& to) {
    return openSelect(QStringLiteral("select js_rq,sum(js_xsje-js_xscb) as xslr from jxc_kcjs where js_rq>=? and "
                                     "js_rq<=? group by js_rq order by js_rq"),
                      {from.toString(QStringLiteral("yyyy-MM")), to.toString(QStringLiteral("yyyy-MM"))});
}

// The first seven characters of the entry date are its month, which gives the same whole-month
// range as monthlyProfit. The columns also bear the same names, so both results are read alike.
// Stored expenses are below 0 and are turned: entries of -80 and -20 in one month give 100.
Rows monthlyExpenses(const QDate& from, const QDate& to) {
    return openSelect(QStringLiteral("select substr(fy_rq,1,7) as js_rq,sum(0-fy_je) as xslr from jxc_yyfy where "
                                     "fy_sc='费用' and substr(fy_rq,1,7)>=? and substr(fy_rq,1,7)<=? "
                                     "group by substr(fy_rq,1,7) order by js_rq"),
                      {from.toString(QStringLiteral("yyyy-MM")), to.toString(QStringLiteral("yyyy-MM"))});
}

}  // namespace jxc::finance

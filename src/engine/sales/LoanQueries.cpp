/*
 * Reads loan lines and take-back rows from jxc_jhgl for lists, dialogs and printing, and fills a
 * lending draft. The lists start from a fixed select ending in a where clause, then append
 * conditions from shared helpers that add SQL text and values together. Chosen goods wait as the
 * operator's scratch rows until addChosenLines copies them into the draft as loan lines without
 * customer, warehouse or staff member. Those gaps mark a line as not yet posted: the lists' joins
 * leave it out, and updateLendingLine changes no other kind.
 */
#include "engine/sales/LoanQueries.h"

#include "engine/documents/DocumentDraft.h"
#include "engine/documents/DocumentQuery.h"

namespace jxc::loanquery {

namespace {

// The loan lines with what every loan-line list shows; lines without customer, warehouse, staff
// or stock row (a lending document never saved) drop out by the joins.
const char* kLoanLinesSql =
    "select a.*,b.g_name,b.gg_name,b.g_sj,b.g_jj,c.kh_name,d.ck_name,k.kc_cbj,e.u_name,a.jh_sl*k.kc_cbj as zje "
    "from jxc_jhgl a join jxc_goods b on a.g_sn=b.g_sn join jxc_khxx c on a.kh_sn=c.kh_sn join jxc_ckxx d on "
    "a.ck_sn=d.ck_sn join jxc_user e on a.u_sn=e.u_sn join jxc_kcsp k on k.g_sn=a.g_sn and k.ck_sn=a.ck_sn "
    "where a.jh_flag='j'";

// Dates are compared as text, which works because year, month and day in this order and at fixed
// width sort the same way as the days themselves.
QString dayText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// One of the columns holds the text, folded as every search folds it, one value each.
QString containsAny(const QStringList& columns, const QString& text, QVariantList& params) {
    return foldedContains(columns, text, &params);
}

// The period, warehouse, staff and returned-lines conditions on the loan lines `a`.
QString lineConditions(const LoanFilter& f, QVariantList& params) {
    // The text begins with "and", so it must follow an existing where condition. Both ends of the
    // period count: from and to on the same day find that day's loans.
    QString sql = QStringLiteral(" and a.jh_rq>=? and a.jh_rq<=?");
    params << dayText(f.from) << dayText(f.to);
    if (!f.warehouseSn.isEmpty()) {
        sql += QStringLiteral(" and a.ck_sn=?");
        params << f.warehouseSn;
    }
    if (!f.staffSn.isEmpty()) {
        sql += QStringLiteral(" and a.u_sn=?");
        params << f.staffSn;
    }
    // A line taken back in full keeps its row with quantity 0, and it is this condition that hides
    // it.
    if (!f.includeReturned) sql += QStringLiteral(" and a.jh_sl<>0");
    return sql;
}

// The customer: the chosen one, or the typed text in the customer `c`.
QString customerCondition(const LoanFilter& f, QVariantList& params) {
    // A chosen customer wins and the typed text is then ignored. The text search names the alias
    // c, so a statement using this helper has to join jxc_khxx under that name. With neither
    // given, no condition is added.
    if (!f.customerSn.isEmpty()) {
        params << f.customerSn;
        return QStringLiteral(" and a.kh_sn=?");
    }
    if (f.customerText.isEmpty()) return QString();
    return QStringLiteral(" and ") +
           containsAny({QStringLiteral("c.kh_sn"), QStringLiteral("c.kh_jm"), QStringLiteral("c.kh_name")},
                       f.customerText, params);
}

}  // namespace

// An empty goodsSn lists the loans of all goods. Newest lines come first.
Rows loanLines(const LoanFilter& f, const QString& goodsSn) {
    // One statement per step: the values must follow the placeholders' order.
    QVariantList params;
    QString sql = QString::fromLatin1(kLoanLinesSql);
    if (!goodsSn.isEmpty()) {
        sql += QStringLiteral(" and a.g_sn=?");
        params << goodsSn;
    }
    sql += customerCondition(f, params);
    sql += lineConditions(f, params);
    return openSelect(sql + QStringLiteral(" order by a.id desc"), params);
}

// Conditions apply before the grouping, so the sums cover just the lines that pass the filter.
// jhje values the goods still out at the cost of the warehouse they left: 3 at cost 10 and 2 at
// cost 5 give 40. The customer's columns are all in the group by because the select shows them.
Rows loansByCustomer(const LoanFilter& f) {
    QVariantList params;
    QString sql = QStringLiteral(
        "select c.kh_sn as khsn,c.kh_name as khname,c.kh_lwje as khlwje,c.kh_lxr as khlxr,"
        "sum(a.jh_sl) as jhsl,sum(a.jh_sl*k.kc_cbj) as jhje from jxc_jhgl a join jxc_khxx c on "
        "a.kh_sn=c.kh_sn join jxc_kcsp k on k.g_sn=a.g_sn and k.ck_sn=a.ck_sn where a.jh_flag='j'");
    sql += customerCondition(f, params);
    sql += lineConditions(f, params);
    sql += QStringLiteral(" group by c.kh_sn,c.kh_name,c.kh_lwje,c.kh_lxr order by c.kh_sn");
    return openSelect(sql, params);
}

// The stock row is joined though no column of it is shown: it drops lines without one, as the
// other two lists do.
Rows loansByGoods(const LoanFilter& f, const QString& goodsText) {
    QVariantList params;
    QString sql = QStringLiteral(
        "select b.g_sn as gsn,b.g_name as gname,b.dw_name as dwname,b.gg_name as ggname,"
        "b.color_name as colorname,sum(a.jh_sl) as jhsl from jxc_jhgl a join jxc_goods b on "
        "a.g_sn=b.g_sn join jxc_kcsp k on k.g_sn=a.g_sn and k.ck_sn=a.ck_sn where "
        "a.jh_flag='j'");
    // The customer table is not joined here, so customerCondition with its alias c cannot be used.
    // A chosen customer narrows the list; the filter's customerText has no effect.
    if (!f.customerSn.isEmpty()) {
        sql += QStringLiteral(" and a.kh_sn=?");
        params << f.customerSn;
    }
    if (!goodsText.isEmpty())
        sql += QStringLiteral(" and ") +
               containsAny({QStringLiteral("b.g_sn"), QStringLiteral("b.g_name"), QStringLiteral("b.g_jm")}, goodsText,
                           params);
    sql += lineConditions(f, params);
    sql += QStringLiteral(" group by b.g_sn,b.g_name,b.dw_name,b.gg_name,b.color_name order by b.g_sn");
    return openSelect(sql, params);
}

// Take-back rows hold negative quantities, so a row of -4 at price 12.5 shows sl 4 and zje 50. A
// plain take-back has no price, which makes its zje null; rows written by a loan sale have one.
Rows takeBacksOfGoods(const QString& goodsSn) {
    return openSelect(
        QStringLiteral("select a.*,b.g_name,b.dw_name,e.u_name,-a.jh_sl as sl,-a.jh_sl*a.jh_dj as zje from "
                       "jxc_jhgl a join jxc_goods b on a.g_sn=b.g_sn left join jxc_user e on a.u_sn=e.u_sn "
                       "where a.jh_flag='h' and a.g_sn=? order by a.id"),
        {goodsSn});
}

// Date, note and parties are repeated on each line of a document, so its first row is enough. The
// left joins still give a row while warehouse, staff member or customer are not filled in.
Rows lendingHead(const QString& number) {
    return openSelect(QStringLiteral("select a.jh_rq,a.jh_note,b.ck_name,c.u_name,d.kh_name,d.kh_lxr,d.kh_tele,"
                                     "d.kh_address from jxc_jhgl a left join jxc_ckxx b on a.ck_sn=b.ck_sn "
                                     "left join jxc_user c on a.u_sn=c.u_sn left join jxc_khxx d on "
                                     "a.kh_sn=d.kh_sn where a.gl_djh=? order by a.id limit 1"),
                      {number});
}

Rows lendingPrintLines(const QString& number) {
    return openSelect(QStringLiteral("select a.id,a.g_sn,a.gl_djh,a.jh_sl,a.a_name,b.g_name,b.dw_name,b.gg_name,"
                                     "b.color_name,b.g_jj from jxc_jhgl a join jxc_goods b on a.g_sn=b.g_sn "
                                     "where a.gl_djh=? order by a.id"),
                      {number});
}

// Left joins keep the line readable when its goods, customer or warehouse record is gone. The flag
// keeps a take-back row's id from being opened as a loan.
Rows loanLine(qint64 loanLineId) {
    return openSelect(QStringLiteral("select a.*,b.g_name,b.g_sj,b.g_jj,c.kh_name,d.ck_name from jxc_jhgl a "
                                     "left join jxc_goods b on a.g_sn=b.g_sn left join jxc_khxx c on "
                                     "a.kh_sn=c.kh_sn left join jxc_ckxx d on a.ck_sn=d.ck_sn where a.id=? "
                                     "and a.jh_flag='j'"),
                      {loanLineId});
}

// Lines of a lending still being entered have no customer yet and so cannot match. Lines returned
// in full are left out by the quantity condition.
Rows customerOutstanding(const QString& customerSn) {
    return openSelect(QStringLiteral("select a.g_sn,a.jh_sl,b.g_name,b.dw_name,b.gg_name,b.color_name from jxc_jhgl a,"
                                     "jxc_goods b where a.g_sn=b.g_sn and a.jh_flag='j' and a.kh_sn=? and a.jh_sl<>0 "
                                     "order by a.id"),
                      {customerSn});
}

// Copies goods, quantity and serials; the scratch price is left behind. Customer, warehouse and
// staff member are filled in later by postLoan, which also refuses quantities of 0 or less. The
// scratch rows are not deleted here.
void addChosenLines(DocumentDraft& draft, const QString& date) {
    Transaction tx;
    draft.requireReservation();
    execSQL(QStringLiteral("insert into jxc_jhgl (gl_djh,jh_sl,jh_rq,jh_flag,g_sn,a_name,g_xlh) select "
                           "?,ts_sl,?,'j',g_sn,a_name,g_xlh from jxc_tempspxf where a_name=? order by id"),
            {draft.number(), date, draft.operatorName()});
    tx.commit();
}

QString chosenGoods(qint64 id) {
    return getFieldValue(QStringLiteral("select g_sn from jxc_tempspxf where id=?"), {id});
}

Rows chosenRowForEdit(qint64 id, const QString& operatorName) {
    return openSelect(QStringLiteral("select g_sn,ts_sl as sl,g_xlh from jxc_tempspxf where id=? and a_name=?"),
                      {id, operatorName});
}

// A closed draft gives an empty result without asking the database. Otherwise number and operator
// must match too, so an id from another document finds nothing.
Rows lendingLineForEdit(const DocumentDraft& draft, qint64 id) {
    if (!draft.isOpen()) return {};
    return openSelect(QStringLiteral("select g_sn,jh_sl as sl,g_xlh from jxc_jhgl where id=? and gl_djh=? and "
                                     "a_name=? and jh_flag='j'"),
                      {id, draft.number(), draft.operatorName()});
}

// Lending asks for no price, so price and amount are stored as 0, with rate 1 as on the other
// scratch rows.
void addChosenRow(const QString& goodsSn, double quantity, const QString& serials, const QString& operatorName) {
    execSQL(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,a_name,g_xlh) "
                           "values (?,0,?,0,1,?,?)"),
            {goodsSn, quantity, operatorName, serials});
}

// The empty warehouse in the condition limits the change to lines not yet posted. Once postLoan
// has taken the quantity out of stock, altering it here would leave the loan and the stock apart.
void updateLendingLine(DocumentDraft& draft, qint64 id, double quantity, const QString& serials) {
    Transaction tx;
    draft.requireReservation();
    execSQL(QStringLiteral("update jxc_jhgl set jh_sl=?,g_xlh=? where id=? and gl_djh=? and a_name=? and "
                           "jh_flag='j' and (ck_sn is null or ck_sn='')"),
            {quantity, serials, id, draft.number(), draft.operatorName()});
    tx.commit();
}

// Price and amount stay at the 0 that addChosenRow stored, so there is no amount to work out
// again.
void updateChosenRow(qint64 id, double quantity, const QString& serials, const QString& operatorName) {
    execSQL(QStringLiteral("update jxc_tempspxf set ts_sl=?,g_xlh=? where id=? and a_name=?"),
            {quantity, serials, id, operatorName});
}

}  // namespace jxc::loanquery

/*
 * Answers the till's list and search panels with selects whose typed text and dates are bound as
 * parameters, and runs the clean-up that goes with opening the till. A held sale and a finished
 * one keep their lines in different tables, so the detail query tries the held lines first and
 * gives both results the same column names. The two customer lists share one column list and one
 * search condition, which keeps their layout and matching alike.
 */
#include "engine/pos/TillQueries.h"

#include "datalayer/Clock.h"
#include "datalayer/Lookups.h"
#include "datalayer/PostingHelpers.h"
#include "datalayer/TextHelpers.h"
#include "engine/documents/RecentPartners.h"

namespace jxc::till {

Rows heldSales(const QDate& from, const QDate& to, const QString& key) {
    // Sale times are compared as text, so the bounds spell out the first and last second of the
    // days: one day given twice covers 00:00:00 to 23:59:59. These two values must stay first, as
    // their placeholders come first in the statement.
    QVariantList params{Clock::dateText(from) + QStringLiteral(" 00:00:00"),
                        Clock::dateText(to) + QStringLiteral(" 23:59:59")};
    // The search appends its patterns to `params`, so it has to run before the select is opened,
    // and its condition has to follow the two time bounds.
    const QString match =
        foldedContains({QStringLiteral("b.hy_name"), QStringLiteral("b.hy_bh")}, filterText(key.trimmed()), &params);
    return openSelect(QStringLiteral("select a.id,a.gl_djh,a.pos_xsrq,a.pos_yfje,a.a_name,coalesce(b.hy_bh,'') as hybh,"
                                     "coalesce(b.hy_name,'') as hyname from jxc_posxsd a left join jxc_hyxx b on "
                                     "a.hy_sn=b.hy_sn where a.pos_note='gd' and a.pos_xsrq>=? and a.pos_xsrq<=? and ") +
                          match + QStringLiteral(" order by a.id"),
                      params);
}

Rows heldSaleLines(const QString& number) {
    // `dhdj` is the unit price after the rate: 12.5 at rate 0.85 gives 10.625. The inner join
    // leaves out a line whose goods no longer exists.
    return openSelect(
        QStringLiteral("select a.id,a.g_sn,b.g_name,a.pos_dj,a.pos_dzl,round(a.pos_dj*a.pos_dzl,4) as dhdj,"
                       "a.pos_sl,a.pos_zje from jxc_posxssp a join jxc_goods b on a.g_sn=b.g_sn where "
                       "a.gl_djh=? order by a.id"),
        {number});
}

Rows cashierDetail(const QString& operatorName, const QDateTime& from, const QDateTime& to) {
    // Each end of the span is bound twice, once for the day range and once for the exact time. A
    // span within 10 May reads the days from 9 May up to, but not including, 12 May, and
    // `datetime` then cuts to the exact moments.
    return openSelect(
        // The till's sales of the period lead, found by their time's index through a range of whole
        // days around it (a stored time begins with its day; a day more each side covers a zone
        // suffix); their lines are then read by number. Grouping on `+a.g_sn` keeps the goods' index
        // of the sale lines from leading, which would read every sale line of the ledger.
        QStringLiteral("select a.g_sn,max(c.g_name) as gname,round(sum(a.ls_sl),4) as sl,"
                       "round(sum(a.ls_zje),4) as zje from jxc_lsxssp a join jxc_posxsd b on "
                       "a.gl_djh=b.gl_djh join jxc_goods c on a.g_sn=c.g_sn where a.g_sn<>'00000000' and "
                       "coalesce(b.pos_note,'')<>'gd' and b.a_name=? and b.pos_xsrq>=date(?,'-1 day') and "
                       "b.pos_xsrq<date(?,'+2 day') and datetime(b.pos_xsrq)>=datetime(?) "
                       "and datetime(b.pos_xsrq)<=datetime(?) group by +a.g_sn order by a.g_sn desc"),
        {operatorName, Clock::dateTimeText(from), Clock::dateTimeText(to), Clock::dateTimeText(from),
         Clock::dateTimeText(to)});
}

Rows todaysSales(const QDate& today) {
    const QString day = Clock::dateText(today);
    return openSelect(
        QStringLiteral("select a.id,a.gl_djh,a.pos_xsrq,coalesce(b.hy_bh,'') as hy_bh,"
                       "coalesce(b.hy_name,'') as hy_name,a.pos_yfje,a.a_name,a.pos_note from jxc_posxsd a "
                       "left join jxc_hyxx b on a.hy_sn=b.hy_sn where a.pos_xsrq>=? and a.pos_xsrq<=? "
                       "order by a.id desc"),
        {day + QStringLiteral(" 00:00:00"), day + QStringLiteral(" 23:59:59")});
}

Rows tillSaleLines(const QString& number) {
    // Held lines exist only between holdSale and recallSale or deleteHeldSale, so finding some
    // settles that the sale is held. Otherwise the posted lines are read under the same `pos_`
    // names; the join to jxc_posxsd keeps out numbers that have no till header.
    const Rows held = heldSaleLines(number);
    if (!held.isEmpty()) return held;
    return openSelect(QStringLiteral("select a.id,a.g_sn,b.g_name,a.ls_dj as pos_dj,a.ls_dzl as pos_dzl,"
                                     "round(a.ls_dj*a.ls_dzl,4) as dhdj,a.ls_sl as pos_sl,a.ls_zje as pos_zje from "
                                     "jxc_lsxssp a join jxc_goods b on a.g_sn=b.g_sn join jxc_posxsd c on "
                                     "a.gl_djh=c.gl_djh where a.gl_djh=? and a.g_sn<>'00000000' order by a.id"),
                      {number});
}

}  // namespace jxc::till

namespace jxc::till {

TillLists tillLists() {
    TillLists l;
    l.staff =
        openSelect(QStringLiteral("select u_sn,u_name from jxc_user where u_xs<>0 and u_name<>'' and u_name is not "
                                  "null order by id"));
    l.warehouses = openSelect(QStringLiteral("select ck_sn,ck_name from jxc_ckxx order by id"));
    l.accounts = openSelect(QStringLiteral("select yh_sn,yh_name from jxc_yhzh order by id"));
    // With several warehouses marked, the lowest id wins.
    l.tillWarehouse = getFieldValue(QStringLiteral("select ck_sn from jxc_ckxx where ck_pos<>0 order by id limit 1"));
    l.customerSn = getDefaultKhSn();
    l.customerName = getDefaultKhName();
    l.defaultWarehouseName = getDefaultCkName();
    return l;
}

namespace {

// The panel's columns of the customers `a` and the search over them, one bound pattern per column.
QString customerSearch(const QString& text, QVariantList& params) {
    return QStringLiteral("a.kh_forbid=0 and ") +
           foldedContains({QStringLiteral("a.kh_name"), QStringLiteral("a.kh_jm"), QStringLiteral("a.kh_sn"),
                           QStringLiteral("a.kh_tele"), QStringLiteral("a.kh_address")},
                          text, &params);
}

// Each column must carry the prefix `a.`, because recentTillCustomers turns this list into its
// outer one by replacing `a.` with `b.`.
const char* const kCustomerColumns = "a.kh_sn,a.kh_name,a.kh_jm,a.kh_lxr,a.kh_tele,a.kh_address,a.kt_name,a.z_name";

}  // namespace

Rows tillCustomers(const QString& text) {
    QVariantList params;
    const QString where = customerSearch(text, params);
    return openSelect(QStringLiteral("select ") + QLatin1String(kCustomerColumns) +
                          QStringLiteral(" from jxc_khxx a where ") + where + QStringLiteral(" order by a.id"),
                      params);
}

Rows recentTillCustomers(const QString& text) {
    QVariantList params;
    const QString where = customerSearch(text, params);
    // The latest sale number is worked out once per customer in the materialized step, then used
    // both to drop customers without a sale (null) and to sort. The id settles the order between
    // equal numbers.
    return openSelect(QStringLiteral("with b as materialized (select a.id,") + QLatin1String(kCustomerColumns) +
                          QLatin1Char(',') + latestDocumentSql(QStringLiteral("a.kh_sn"), LedgerKind::Sales) +
                          QStringLiteral(" as djh from jxc_khxx a where ") + where + QStringLiteral(") select ") +
                          QString::fromLatin1(kCustomerColumns).replace(QLatin1String("a."), QLatin1String("b.")) +
                          QStringLiteral(" from b where b.djh is not null order by b.djh desc,b.id"),
                      params);
}

void openTill() {
    // Both clean-ups share the one commit at the end.
    Transaction tx;
    clearExpiredSpecials();
    clearOldPosHangs();
    tx.commit();
}

}  // namespace jxc::till

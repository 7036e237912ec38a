/*
 * Lists quotations with the names behind their codes, and looks up single quoted prices. The two
 * period searches bind their values by position: dates, three times the goods pattern, three times
 * the party pattern, and for customers the staff code last if one is given. The joins are inner
 * ones, so a quotation whose goods, party or staff row is gone does not appear in them.
 */
#include "engine/purchasing/QuotationQueries.h"

#include "datalayer/Money.h"
#include "engine/masterdata/PartnerService.h"

namespace jxc {

namespace {

// The bound pattern of `lower(column) like lower(?)`: the text anywhere; both sides fold case alike.
QString contains(const QString& text) { return containsPattern(text); }

// Gives texts like 2024-03-05, whose alphabetical order is also their date order, as the period
// tests need.
QString day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

Rows customerQuotations(const QDate& from, const QDate& to, const QString& goods, const QString& party,
                        const QString& staffSn) {
    const QString g = contains(goods), p = contains(party);
    // Each pattern is repeated for code, short code and name. One hit within each group is enough,
    // but both groups must hit.
    QVariantList params{day(from), day(to), g, g, g, p, p, p};
    QString sql = QStringLiteral(
        "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_jj,b.g_sj,c.kh_name,d.u_name from jxc_khbj a,"
        "jxc_goods b,jxc_khxx c,jxc_user d where a.g_sn=b.g_sn and a.kh_sn=c.kh_sn and a.u_sn=d.u_sn and "
        "a.kb_bjrq>=? and a.kb_bjrq<=? and (lower(b.g_sn) like lower(?) escape '\\' or lower(b.g_jm) like lower(?) "
        "escape '\\' or "
        "lower(b.g_name) like lower(?) escape '\\') and (lower(c.kh_sn) like lower(?) escape '\\' or lower(c.kh_jm) "
        "like lower(?) "
        "escape '\\' or lower(c.kh_name) like lower(?) escape '\\')");
    // An empty code adds neither text nor value, which lists the quotations of all staff.
    if (!staffSn.isEmpty()) {
        sql += QStringLiteral(" and a.u_sn=?");
        params << staffSn;
    }
    return openSelect(sql + QStringLiteral(" order by a.id"), params);
}

Rows supplierQuotations(const QDate& from, const QDate& to, const QString& goods, const QString& party) {
    const QString g = contains(goods), p = contains(party);
    return openSelect(
        QStringLiteral(
            "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_jj,b.g_sj,c.ghs_name,d.u_name "
            "from jxc_ghsbj a,jxc_goods b,jxc_ghsxx c,jxc_user d where a.g_sn=b.g_sn and "
            "a.ghs_sn=c.ghs_sn and a.u_sn=d.u_sn and a.gb_bjrq>=? and a.gb_bjrq<=? and "
            "(lower(b.g_sn) like lower(?) escape '\\' or lower(b.g_jm) like lower(?) escape '\\' or lower(b.g_name) "
            "like lower(?) escape '\\') and (lower(c.ghs_sn) like lower(?) escape '\\' or lower(c.ghs_jm) like "
            "lower(?) "
            "escape '\\' or lower(c.ghs_name) like lower(?) escape '\\') order by a.id"),
        {day(from), day(to), g, g, g, p, p, p});
}

Rows quotationsOfSupplier(const QString& supplierSn) {
    // The id is that of the quotation, not of the goods, so it can be passed on to quotationPrice.
    // Staff is not joined, so a missing staff row hides nothing here.
    return openSelect(
        QStringLiteral("select b.id,a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_jj,a.g_sj,b.gb_bjrq,"
                       "b.gb_bj,b.gb_note from jxc_goods a,jxc_ghsbj b where a.g_sn=b.g_sn and b.ghs_sn=? "
                       "order by b.id"),
        {supplierSn});
}

std::optional<double> quotationPrice(QuotationSide side, qint64 id) {
    const QString price =
        getFieldValue(side == QuotationSide::Customer ? QStringLiteral("select kb_bj from jxc_khbj where id=?")
                                                      : QStringLiteral("select gb_bj from jxc_ghsbj where id=?"),
                      {id});
    // Tested on the text before it becomes a number, so that a missing quotation is told apart
    // from one with a price of zero.
    if (price.isEmpty()) return std::nullopt;
    return toNumber(price);
}

}  // namespace jxc

/*
 * Supplies the parts a statistic's statement is assembled from, and runs the finished statement. A
 * filter is turned into a Where, which collects condition texts and their values side by side; its
 * text goes into the SQL and its params are bound by position, so values must be added in the
 * order their question marks appear. The pattern helpers escape what the like conditions take. The
 * plan helpers choose between reading the ledger by date or by goods, and pagedLines wraps one
 * list statement into an index read and page reads.
 */
#include "engine/statistics/StatisticsCommon.h"

#include <algorithm>
#include <cmath>

namespace jxc::stats {

Rows run(const Query& query) { return openSelect(query.sql, SqlParams(query.params)); }

QString Period::first() const { return from.toString(QStringLiteral("yyyy-MM-dd")); }
QString Period::last() const { return to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"); }

// An empty ledger gives dates that do not parse and so the by-date reading. With a ledger from
// 2023-01-01 to 2023-12-31 (365 days), a period of 45 days within it gives 360 and stays by date,
// while 46 days gives 368 and goes by goods.
bool byGoodsOrder(const Period& p) {
    const Rows ends =
        openSelect(QStringLiteral("select (select min(gl_kdrq) from jxc_goodslist where gl_kdrq>''),"
                                  "(select max(gl_kdrq) from jxc_goodslist where gl_kdrq>'')"));
    const QDate first = QDate::fromString(ends.text(0, 0).left(10), QStringLiteral("yyyy-MM-dd"));
    const QDate last = QDate::fromString(ends.text(0, 1).left(10), QStringLiteral("yyyy-MM-dd"));
    if (!first.isValid() || !last.isValid()) return false;
    // The period is clipped to the ledger's own days, so a range reaching far beyond the data
    // counts only the part that has rows. Both ends count, hence the + 1; a period wholly outside
    // the ledger comes to 0 or less and is read by date.
    const qint64 spanned = std::min(p.to, last).toJulianDay() - std::max(p.from, first).toJulianDay() + 1;
    return spanned * 8 > first.daysTo(last) + 1;
}

// Must be given the same flag as goodsGroup: the unary plus then sits on exactly one of the two
// columns, leaving SQLite the index of the other.
QString ledgerDate(bool byGoods) { return byGoods ? QStringLiteral("+a.gl_kdrq") : QStringLiteral("a.gl_kdrq"); }
QString goodsGroup(bool byGoods) { return byGoods ? QStringLiteral("a.g_sn") : QStringLiteral("+a.g_sn"); }

Kind kindOf(const QString& text) {
    if (text == QStringLiteral("进货单") || text == QStringLiteral("销售单")) return Kind::Documents;
    if (text == QStringLiteral("退货单")) return Kind::Returns;
    if (text == QStringLiteral("付款单")) return Kind::Vouchers;
    return Kind::All;
}

namespace {
QString escapeLike(const QString& text) {
    QString t = text;
    // The backslash goes first; done later, it would double the ones put before % and _. A_1%
    // becomes A\_1\%.
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return t;
}
}  // namespace

QString prefixPattern(const QString& code) { return escapeLike(code) + QLatin1Char('%'); }
QString containsPattern(const QString& text) { return QLatin1Char('%') + escapeLike(text) + QLatin1Char('%'); }

double share(double value, double divisor) {
    // A divisor that is only the rounding residue of summed doubles counts as 0. Otherwise 1 of 3
    // gives 3333.33, rounded to 3333 and returned as 33.33.
    if (std::abs(divisor) < 1e-9) return 0;
    return std::round(value * 100 / divisor * 100) / 100;
}

QString shareSql(const QString& value, const QString& divisor) {
    // The divisor's text is inserted twice, so a question mark in it would need its value bound
    // twice. The 100.0 keeps whole numbers from dividing as integers, and a null divisor fails the
    // test and gives 0.
    return QStringLiteral("(case when (%2)<>0 then round(((%1)*100.0/(%2))*100)/100.0 else 0 end)").arg(value, divisor);
}

Rows documentLines(const QString& djh) {
    struct Lines {
        const char* prefix;
        const char* table;
        const char* number;
        const char* columns;  // quantity, price, amount
    };
    // The aliases sl, dj and zje give the four tables one result shape; receipts keep their number
    // in j_sn instead of gl_djh.
    static const Lines kinds[] = {
        {"CJ", "jxc_jhsp", "j_sn", "a.jh_sl as sl,a.jh_dj as dj,a.jh_zje as zje"},
        {"CT", "jxc_thsp", "gl_djh", "a.th_sl as sl,a.th_dj as dj,a.th_zje as zje"},
        {"XS", "jxc_lsxssp", "gl_djh", "a.ls_sl as sl,a.ls_dj as dj,a.ls_zje as zje"},
        {"XT", "jxc_xsthsp", "gl_djh", "a.th_sl as sl,a.th_dj as dj,a.th_zje as zje"},
    };
    const QString prefix = djh.left(2).toUpper();
    for (const Lines& k : kinds)
        if (prefix == QLatin1String(k.prefix))
            return openSelect(QStringLiteral("select a.g_sn,b.g_name,b.dw_name,b.gg_name,%1 from %2 a "
                                             "left join jxc_goods b on b.g_sn=a.g_sn where a.%3=? order by a.id")
                                  .arg(QLatin1String(k.columns), QLatin1String(k.table), QLatin1String(k.number)),
                              {djh});
    return Rows();
}

Where& Where::add(const QString& condition, const QVariantList& values, bool when) {
    // Text and values are skipped together, so the question marks and params_ stay in step. A
    // condition containing "or" must bring its own parentheses, as the parts are joined by "and".
    if (!when) return *this;
    parts_ << condition;
    params_ << values;
    return *this;
}

Where& Where::equal(const QString& column, const QString& value) {
    return add(column + QStringLiteral("=?"), {value}, !value.isEmpty());
}

Where& Where::period(const QString& column, const Period& p) {
    // Compared as text: 2024-03-31 14:20:00 lies within a period ending that day only because
    // last() carries the time.
    return add(column + QStringLiteral(">=? and ") + column + QStringLiteral("<=?"), {p.first(), p.last()});
}

Where& Where::goodsClass(const QString& goodsColumn, const QString& classSn) {
    return add(goodsColumn + QStringLiteral(" in (select g_sn from jxc_goods where gc_sn like ? escape '\\')"),
               {prefixPattern(classSn)}, !classSn.isEmpty());
}

Where& Where::contains(const QStringList& columns, const QString& text) {
    if (text.isEmpty()) return *this;
    QStringList ors;
    QVariantList values;
    for (const QString& c : columns) {
        ors << c + QStringLiteral(" like ? escape '\\'");
        values << containsPattern(text);
    }
    return add(QLatin1Char('(') + ors.join(QStringLiteral(" or ")) + QLatin1Char(')'), values);
}

QString Where::text() const { return parts_.isEmpty() ? QStringLiteral("1=1") : parts_.join(QStringLiteral(" and ")); }

QString Where::andText() const {
    return parts_.isEmpty() ? QString() : QStringLiteral(" and ") + parts_.join(QStringLiteral(" and "));
}

PagedRows pagedLines(const LinesStatement& statement, const QString& columns, const QString& indexColumns,
                     const Where& rows) {
    // Both functions capture by value because they are called after this one has returned. The
    // page's Where replaces the filter instead of adding to it, so the statement must name the
    // ledger a and take its conditions from the Where it is given.
    return {QStringLiteral("id"), [=] { return run(statement(indexColumns, rows)); },
            [=](const QStringList& ids) {
                // The index has found the rows; a page is read by their ids alone.
                QString marks = QStringLiteral("?,").repeated(ids.size());
                marks.chop(1);
                QVariantList values;
                values.reserve(ids.size());
                for (const QString& id : ids) values << id.toLongLong();
                Where page;
                page.add(QStringLiteral("a.id in (") + marks + QLatin1Char(')'), values);
                return run(statement(columns, page));
            }};
}

}  // namespace jxc::stats

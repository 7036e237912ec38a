#include "engine/documents/WindowedList.h"

#include "datalayer/GoodsSearch.h"

namespace jxc {

namespace {

struct Conditions {
    QString sql;  // from ... where ...
    QVariantList params;
};

enum class Reading { Keys, Count };

Conditions searchedFrom(const WindowStatement& s, const QString& search, Reading reading) {
    QString from = s.keyFrom.isEmpty() ? s.from : s.keyFrom;
    // A search narrows the rows from their keys' index first; without one every row is counted.
    if (reading == Reading::Count && !s.countFrom.isEmpty() && search.isEmpty()) from = s.countFrom;
    Conditions c{QStringLiteral(" from ") + from, s.params};
    if (search.isEmpty() || s.searchedGoods.isEmpty()) return c;
    c.sql += QStringLiteral(" and ") + goodssearch::condition(s.searchedGoods, search, &c.params);
    return c;
}

QString orderBy(const WindowStatement& s) {
    QStringList terms;
    for (const WindowStatement::Order& o : s.order)
        terms << (o.descending ? o.column + QStringLiteral(" desc") : o.column);
    return QStringLiteral(" order by ") + terms.join(QLatin1Char(','));
}

// The rows before the one whose order columns hold `at`, in the list's order: SQLite puts a null
// before every value going up, after every value going down.
QString rowsBefore(const WindowStatement& s, const Rows& at, QVariantList* params) {
    QString before;
    QVariantList beforeParams;
    for (int i = int(s.order.size()) - 1; i >= 0; --i) {
        const QString& column = s.order[i].column;
        const bool null = at.cells().isNull(i);
        const QVariant v = null ? QVariant() : at.value(0, i);
        QString less;
        QVariantList lessParams;
        if (s.order[i].descending) {
            less = null ? column + QStringLiteral(" is not null") : column + QStringLiteral(">?");
        } else {
            less = null
                       ? QStringLiteral("0=1")
                       : QStringLiteral("(") + column + QStringLiteral("<? or ") + column + QStringLiteral(" is null)");
        }
        if (!null) lessParams << v;
        if (before.isEmpty()) {
            before = less;
            beforeParams = lessParams;
            continue;
        }
        QVariantList equalParams;
        const QString equal = null ? column + QStringLiteral(" is null") : column + QStringLiteral("=?");
        if (!null) equalParams << v;
        before = QStringLiteral("(") + less + QStringLiteral(" or (") + equal + QStringLiteral(" and ") + before +
                 QStringLiteral("))");
        beforeParams = lessParams + equalParams + beforeParams;
    }
    *params += beforeParams;
    return before;
}

}  // namespace

WindowedRows windowedList(const WindowStatement& s) {
    WindowedRows w;
    w.keyField = s.keyField;
    w.count = [s](const QString& search) {
        const Conditions c = searchedFrom(s, search, Reading::Count);
        return getFieldValue(QStringLiteral("select count(*)") + c.sql, c.params).toInt();
    };
    w.rows = [s](const QString& search, int offset, int limit) {
        // The page's keys from the narrow index that keeps the order, then its rows whole.
        const Conditions keys = searchedFrom(s, search, Reading::Keys);
        const bool ownPage = !s.pageFrom.isEmpty();
        QVariantList params = ownPage ? s.pageParams : s.params;
        params += keys.params;
        params << limit << offset;
        return openSelect(QStringLiteral("select ") + s.columns + QStringLiteral(" from ") +
                              (ownPage ? s.pageFrom : s.from) + QStringLiteral(" and ") + s.rowKey +
                              QStringLiteral(" in (select ") + s.rowKey + keys.sql + orderBy(s) +
                              QStringLiteral(" limit ? offset ?)") + orderBy(s),
                          params);
    };
    w.position = [s](const QString& search, const QString& key) {
        // Counted from the rows' keys, whose index holds every column of the order.
        Conditions c = searchedFrom(s, search, Reading::Keys);
        QStringList columns;
        for (const WindowStatement::Order& o : s.order) columns << o.column;
        QVariantList params = c.params;
        params << key;
        const Rows at =
            openSelect(QStringLiteral("select ") + columns.join(QLatin1Char(',')) + c.sql + QStringLiteral(" and ") +
                           s.keyColumn + QStringLiteral("=?") + orderBy(s) + QStringLiteral(" limit 1"),
                       params);
        if (at.count() == 0) return -1;
        const QString before = rowsBefore(s, at, &c.params);
        return getFieldValue(QStringLiteral("select count(*)") + c.sql + QStringLiteral(" and ") + before, c.params)
            .toInt();
    };
    return w;
}

}  // namespace jxc

#include "engine/documents/WindowedList.h"

#include "datalayer/GoodsSearch.h"

#include <QSet>

#include <algorithm>
#include <memory>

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

// The keys a count read for one search, in the list's order (WindowStatement::keepKeys). Never
// changed once read: the list that holds them may be read on several threads at once.
struct KeptKeys {
    QString search;
    QList<qint64> keys;
};
using Kept = std::shared_ptr<const KeptKeys>;

// Keys as a JSON array, for `in (select value from json_each(?))`: one statement whatever their number.
QString keyArray(const QList<qint64>& keys, qsizetype from, qsizetype n) {
    QString text = QStringLiteral("[");
    for (qsizetype i = from; i < from + n; ++i) {
        if (i > from) text += QLatin1Char(',');
        text += QString::number(keys.at(i));
    }
    return text + QLatin1Char(']');
}

// The keys of the rows `search` leaves, in the list's order.
Kept readKeys(const WindowStatement& s, const QString& search) {
    const Conditions c = searchedFrom(s, search, Reading::Keys);
    const Rows keys = openSelect(QStringLiteral("select ") + s.rowKey + c.sql + orderBy(s), c.params);
    auto read = std::make_shared<KeptKeys>();
    read->search = search;
    read->keys.reserve(keys.count());
    for (int i = 0; i < keys.count(); ++i) read->keys << keys.cells().value(i).toLongLong();
    return read;
}

bool heldFor(const Kept& kept, const QString& search) { return kept && kept->search == search; }

// The list of `s`, reading the pages and places of `kept`'s search by its keys.
WindowedRows listOf(const WindowStatement& s, const Kept& kept) {
    WindowedRows w;
    w.keyField = s.keyField;
    const bool keep = s.keepKeys && !s.pageFrom.isEmpty();
    if (keep) {
        w.count = [s](const QString& search) { return int(readKeys(s, search)->keys.size()); };
        w.counted = [s](const QString& search, int* count) {
            const Kept read = readKeys(s, search);
            *count = int(read->keys.size());
            return listOf(s, read);
        };
    } else {
        w.count = [s](const QString& search) {
            const Conditions c = searchedFrom(s, search, Reading::Count);
            return getFieldValue(QStringLiteral("select count(*)") + c.sql, c.params).toInt();
        };
    }
    w.rows = [s, kept](const QString& search, int offset, int limit) {
        if (heldFor(kept, search)) {
            // The rows of the kept keys, in the list's order.
            const qsizetype from = std::clamp<qsizetype>(offset, 0, kept->keys.size());
            const qsizetype n = std::clamp<qsizetype>(limit, 0, kept->keys.size() - from);
            QVariantList params = s.pageParams;
            params << keyArray(kept->keys, from, n);
            return openSelect(QStringLiteral("select ") + s.columns + QStringLiteral(" from ") + s.pageFrom +
                                  QStringLiteral(" and ") + s.rowKey +
                                  QStringLiteral(" in (select value from json_each(?))") + orderBy(s),
                              params);
        }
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
    w.position = [s, kept](const QString& search, const QString& key) {
        if (heldFor(kept, search)) {
            // The first kept key among the rows that hold `key`.
            QVariantList params = s.pageParams;
            params << key;
            const Rows holding =
                openSelect(QStringLiteral("select ") + s.rowKey + QStringLiteral(" from ") + s.pageFrom +
                               QStringLiteral(" and ") + s.keyColumn + QStringLiteral("=?"),
                           params);
            QSet<qint64> ids;
            for (int i = 0; i < holding.count(); ++i) ids.insert(holding.cells().value(i).toLongLong());
            for (qsizetype i = 0; !ids.isEmpty() && i < kept->keys.size(); ++i)
                if (ids.contains(kept->keys.at(i))) return int(i);
            return -1;
        }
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

}  // namespace

WindowedRows windowedList(const WindowStatement& s) { return listOf(s, nullptr); }

WindowedRows windowedGoodsList(WindowStatement statement) {
    statement.searchedGoods = QStringLiteral("a");
    statement.order << WindowStatement::Order{QStringLiteral("a.id")};
    statement.rowKey = QStringLiteral("a.id");
    statement.keyField = QStringLiteral("g_sn");
    statement.keyColumn = QStringLiteral("a.g_sn");
    return windowedList(statement);
}

}  // namespace jxc

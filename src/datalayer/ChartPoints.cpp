/*
 * Turns rows into the label and value pairs of a chart. chartPointsOf runs a statement and hands
 * its rows to chartPoints. That copies every row, or, when there are more rows than the limit,
 * keeps the largest and sums the others into one last point.
 */
#include "datalayer/ChartPoints.h"

#include <algorithm>
#include <numeric>

namespace jxc {

namespace {

// Only the values are sorted, and only as far as the categories kept, whose labels alone are read.
ChartPoints topWithOthers(const Rows& rows, const QString& labelField, const QString& valueField, int keep) {
    const int n = rows.count();
    QVector<double> values(n);
    // Read from the cells as Rows::number reads them, without a value made for each row.
    const int column = rows.columnIndex(valueField);
    const qsizetype width = rows.columns().size();
    // A missing field has to stop here, since a negative column would make the cell index point
    // before its row.
    if (column < 0) throw DbError(QStringLiteral("没有字段 ") + valueField);
    for (int r = 0; r < n; ++r) values[r] = rows.cells().number(r * width + column);
    QVector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Row numbers are sorted, not rows. With values 5, 9, 5 and keep 2, rows 1 and 0 come first.
    std::partial_sort(order.begin(), order.begin() + keep, order.end(),
                      [&](int a, int b) { return values[a] != values[b] ? values[a] > values[b] : a < b; });
    QVector<bool> kept(n, false);
    for (int i = 0; i < keep; ++i) kept[order[i]] = true;
    ChartPoints top;
    double rest = 0;
    for (int r = 0; r < n; ++r) {
        if (kept[r])
            top.append({rows.text(r, labelField), values[r]});
        else
            rest += values[r];
    }
    top.append({QStringLiteral("其他"), rest});
    return top;
}

}  // namespace

ChartPoints chartPoints(const Rows& rows, const QString& labelField, const QString& valueField, int keep) {
    if (keep > 0 && rows.count() > keep) return topWithOthers(rows, labelField, valueField, keep);
    ChartPoints pts;
    for (int r = 0; r < rows.count(); ++r) pts.append({rows.text(r, labelField), rows.number(r, valueField)});
    return pts;
}

ChartPoints chartPointsOf(const QString& sql, const SqlParams& params, const QString& labelField,
                          const QString& valueField, int keep) {
    ChartPoints pts;
    // The points leave the callback through the captured pts.
    openSelectTaking(sql, params, [&](const Rows& rows) { pts = chartPoints(rows, labelField, valueField, keep); });
    return pts;
}

}  // namespace jxc

#pragma once
// The points a chart shows over rows: every row, or the largest categories and one "其他" with the
// rest. A year's ranking has hundreds of thousands of rows, so a statement's points are worked out
// where its rows are read, and only the points come back to the window.

#include "datalayer/Db.h"

#include <QList>
#include <QPair>

namespace jxc {

using ChartPoints = QList<QPair<QString, double>>;

// (label, value) of each row in order; with `keep` > 0 and more rows than that, only the `keep`
// largest (the larger first, an earlier row first among equals) in the rows' order, then "其他"
// with the sum of the others added in the rows' order.
ChartPoints chartPoints(const Rows& rows, const QString& labelField, const QString& valueField, int keep);
// The same over a statement's rows, worked out on the thread that reads them (openSelectTaking).
ChartPoints chartPointsOf(const QString& sql, const SqlParams& params, const QString& labelField,
                          const QString& valueField, int keep);

}  // namespace jxc

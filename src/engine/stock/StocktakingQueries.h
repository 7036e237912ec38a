#pragma once
// What the stocktaking windows list: count sheets and their lines, the counted history, the
// wizard's open sheets, held lines and uncounted stock, and the goods a sheet may count.

#include "datalayer/Db.h"

#include <QDate>
#include <QString>

namespace jxc::stocktake {

// A sheet's lines with the goods' facts and class name, by id.
Rows sheetLines(const QString& number);

struct SheetFilter {
    bool byPeriod = false;  // else every open sheet
    QDate from, to;
    QString warehouseSn;    // empty: all
    QString sheetOperator;  // empty: all
};
// One row per open sheet: gl_djh, rq, ckname, aname, djsl, pdsl, dnote, by number.
Rows openSheets(const SheetFilter& filter);
// Counted lines that are history (not open, not held) in the period, with names and the
// difference cysl, by sheet and line.
Rows countedHistory(const QDate& from, const QDate& to, const QString& warehouseSn, const QString& sheetOperator);

// The operator's wizard list of open sheets, by number.
Rows wizardSheets(const QString& operatorName);
// The lines the operator's wizard holds with names, by id.
Rows heldLines(const QString& operatorName);
// Every stock row of an active goods that no line the operator's wizard holds counts.
Rows uncountedStock(const QString& operatorName);

// Active goods with a stock row in the warehouse (within the class `classSn` when `byClass`),
// with gsn set when the sheet already counts them, by code.
Rows countableGoods(const QString& number, const QString& warehouseSn, bool byClass, const QString& classSn);
// The sheet's lines of active goods, by id.
Rows entryLines(const QString& number);
// The id of the sheet's line of the goods; 0 when it has none.
int lineOfGoods(const QString& number, const QString& goodsSn);

}  // namespace jxc::stocktake

#pragma once
// What the opening stock window lists: the goods a warehouse has no stock row of yet, and the
// warehouse's stock rows with whether the goods has been received since. Both are read a page at a
// time where they are kept, so that a warehouse of 200,000 goods opens as quickly as a small one.

#include "datalayer/Db.h"

#include <QString>

namespace jxc::openingstock {

// Every column of the active goods without a stock row in the warehouse (within the class when
// `byClass`), by id; a search looks in the name, the short code and the code.
WindowedRows goodsWithoutStock(const QString& warehouseSn, bool byClass, const QString& classSn);
// The warehouse's stock rows of active goods with the goods' facts and ggsn (set when a receipt
// line names the goods), by class and goods; only the classes whose code begins with `classPrefix`
// when it is not empty. A search looks in the name, the short code and the code.
WindowedRows stockRows(const QString& warehouseSn, const QString& classPrefix = QString());

}  // namespace jxc::openingstock

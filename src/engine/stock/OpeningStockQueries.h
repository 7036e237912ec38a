#pragma once
// What the opening stock window lists: the goods a warehouse has no stock row of yet, and the
// warehouse's stock rows with whether the goods has been received since.

#include "datalayer/Db.h"

#include <QString>

namespace jxc::openingstock {

// Every column of the active goods without a stock row in the warehouse (within the class when
// `byClass`), by id.
Rows goodsWithoutStock(const QString& warehouseSn, bool byClass, const QString& classSn);
// The warehouse's stock rows of active goods with the goods' facts and ggsn (set when a receipt
// line names the goods), by class and goods.
Rows stockRows(const QString& warehouseSn);

}  // namespace jxc::openingstock

#pragma once
// The part columns a held sheet's lines and a template's lines show alike.

#include "ui/Grid.h"

namespace jxc {

// 配件编号 to 保修说明, with the line's own price, quantity and total fields.
QList<GridColumn> partLineColumns(const char* priceField, const char* quantityField, const char* totalField);

}  // namespace jxc

#pragma once
// Small helpers the stock windows share: grid columns, the staff and warehouse lists.

#include "ui/Grid.h"

#include <QString>

namespace jxc {

class CodeCombo;

GridColumn textColumn(const char* field, const char* caption, int width = 0);
GridColumn qtyColumn(const char* field, const char* caption, bool sum = true);
GridColumn moneyColumn(const char* field, const char* caption, bool sum = false);
GridColumn hiddenColumn(const char* field);

// Staff flagged for stock work, with "新增经办人....." last when `withAddNew`.
void fillStockStaff(CodeCombo* box, bool withAddNew);
// Every warehouse by id.
void fillWarehouses(CodeCombo* box);
// Opens the staff picker and selects what it chose in `box`.
void pickStaff(CodeCombo* box);

// Stock documents print and preview with these templates.
inline constexpr const char* kTransferTemplate = "kcdbd";
inline constexpr const char* kLossTemplate = "bsby";

}  // namespace jxc

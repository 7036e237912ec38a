#pragma once
// Small helpers the customer-loan windows share: grid columns and the staff lists.

#include "ui/Grid.h"

#include <QString>

namespace jxc {

class CodeCombo;

namespace loans {

inline const QString kMoneyFormat = QStringLiteral("￥,0.00;-￥,0.00");

GridColumn text(const char* field, const char* caption, int width = 0);
GridColumn qty(const char* field, const char* caption, bool sum = true);
GridColumn money(const char* field, const char* caption, bool sum = false);
GridColumn hidden(const char* field);
GridColumn counted(const char* field, const char* caption, int width = 0);

// The staff allowed for stock work (lending, taking back), or every named staff member (a sale).
void fillStaff(CodeCombo* box, bool stockWorkOnly);
// Every warehouse by id, without an extra entry.
void fillWarehouses(CodeCombo* box);

}  // namespace loans
}  // namespace jxc

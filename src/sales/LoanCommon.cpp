/*
 * Builds the grid columns and fills the staff and warehouse boxes that the loan windows share.
 */
#include "sales/LoanCommon.h"

#include "engine/masterdata/Lists.h"
#include "ui/CodeCombo.h"

namespace jxc::loans {

// Captions are decoded as UTF-8 because they hold Chinese text, which Latin-1 would garble; field
// names are plain ASCII.
GridColumn text(const char* field, const char* caption, int width) {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption));
    c.width = width;
    return c;
}

GridColumn qty(const char* field, const char* caption, bool sum) {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption), GridColumn::Quantity);
    c.footerSum = sum;
    return c;
}

GridColumn money(const char* field, const char* caption, bool sum) {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption), GridColumn::Money, kMoneyFormat);
    c.footerSum = sum;
    return c;
}

// The field name doubles as caption, since the column is not shown.
GridColumn hidden(const char* field) {
    GridColumn c{QLatin1String(field), QLatin1String(field)};
    c.visible = false;
    return c;
}

GridColumn counted(const char* field, const char* caption, int width) {
    GridColumn c = text(field, caption, width);
    c.footerCount = true;
    return c;
}

void fillStaff(CodeCombo* box, bool stockWorkOnly) {
    fillCxComboBoxWhere(box, stockWorkOnly ? lists::staff(StaffDuty::Stock) : lists::staff(), QStringLiteral("u_name"),
                        QString(), QStringLiteral("u_sn"));
    // Preselects the first staff member; an empty list is left without a selection.
    // fillWarehouses() makes no such choice itself, so startDocument() of the lending window
    // selects the default warehouse after calling it.
    if (box->count() > 0) box->setCurrentIndex(0);
}

void fillWarehouses(CodeCombo* box) {
    fillComboBoxSn(box, lists::warehouses(), QStringLiteral("ck_name"), QStringLiteral("ck_sn"));
}

}  // namespace jxc::loans

#include "stock/StockCommon.h"

#include "datalayer/LoginState.h"
#include "engine/masterdata/Lists.h"
#include "engine/masterdata/ShopService.h"
#include "ui/CodeCombo.h"
#include "ui/Openers.h"
#include "ui/WindowRegistry.h"

namespace jxc {

namespace {
const QString kMoney = QStringLiteral(",0.00;-,0.00");
const QString kStockStaff = QStringLiteral("where u_kc<>0 and u_name<>'' and u_name is not null");
}  // namespace

GridColumn textColumn(const char* field, const char* caption, int width) {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption));
    c.width = width;
    return c;
}

GridColumn qtyColumn(const char* field, const char* caption, bool sum) {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption), GridColumn::Quantity);
    c.footerSum = sum;
    return c;
}

GridColumn moneyColumn(const char* field, const char* caption, bool sum) {
    GridColumn c(QLatin1String(field), QString::fromUtf8(caption), GridColumn::Money, kMoney);
    c.footerSum = sum;
    return c;
}

GridColumn hiddenColumn(const char* field) {
    GridColumn c{QLatin1String(field), QLatin1String(field)};
    c.visible = false;
    return c;
}

void fillStockStaff(CodeCombo* box, bool withAddNew) {
    fillCxComboBoxWhere(box, lists::staff(StaffDuty::Stock), QStringLiteral("u_name"),
                        withAddNew ? QStringLiteral("新增经办人.....") : QString(), QStringLiteral("u_sn"));
}

void fillWarehouses(CodeCombo* box) {
    fillCxComboBoxSn(box, lists::warehouses(), QStringLiteral("ck_name"), QString(), QStringLiteral("ck_sn"));
}

void pickStaff(CodeCombo* box) {
    box->setCurrentIndex(-1);
    open::pickHandler(box, StaffDuty::Stock);
}

}  // namespace jxc

/*
 * Builds the column list for grids of part lines: the part's text columns are fixed, and the
 * price, quantity and total columns are bound to the field names the caller passes.
 */
#include "assemblydesk/PartColumns.h"

namespace jxc {

QList<GridColumn> partLineColumns(const char* priceField, const char* quantityField, const char* totalField) {
    const QString money = QStringLiteral("￥,0.00;-￥,0.00");
    return {cols::text("g_sn", "配件编号", 90),     cols::text("g_name", "配件名称", 160),
            cols::text("gg_name", "规格型号", 100), cols::text("color_name", "颜色", 60),
            cols::text("dw_name", "单位", 50),      cols::money(priceField, "单价", money, false, 90),
            cols::quantity(quantityField, "数量"),  cols::money(totalField, "总金额", money, true, 100),
            cols::text("bx_mc", "保修说明", 140)};
}

}  // namespace jxc

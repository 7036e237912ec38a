/*
 * Holds the fixed table of right groups and derives from it both an item's position and a group's
 * blank right string. Both lookups scan the same table by column code, so the order and number of
 * items define the layout of the strings. Inserting an item mid-list shifts the position of those
 * after it, while appending at the end leaves the existing ones in place.
 */
#include "engine/admin/RightsTree.h"

namespace jxc {

const QVector<RightGroup>& rightGroups() {
    // Captions repeat across groups, so one alone does not identify a right: 库存成本统计 is position 7
    // in kcgl but 8 in tjgl.
    static const QVector<RightGroup> groups = {
        {QStringLiteral("cggl"), QStringLiteral("采购管理"),
         {QStringLiteral("采购进货"), QStringLiteral("采购退货"), QStringLiteral("往来账务"),
          QStringLiteral("采购单据查询"), QStringLiteral("当前库存查询")}},
        {QStringLiteral("xsgl"), QStringLiteral("销售管理"),
         {QStringLiteral("商品销售"), QStringLiteral("顾客退货"), QStringLiteral("往来账务"),
          QStringLiteral("销售单据查询"), QStringLiteral("当前库存查询"), QStringLiteral("POS销售"),
          QStringLiteral("调货销售"), QStringLiteral("POS柜长授权")}},
        {QStringLiteral("kcgl"), QStringLiteral("库存管理"),
         {QStringLiteral("库存调拨"), QStringLiteral("库存盘点"), QStringLiteral("库存报损报溢"),
          QStringLiteral("库存报警查询"), QStringLiteral("拆分、捆绑"), QStringLiteral("库存变动情况"),
          QStringLiteral("库存成本统计")}},
        {QStringLiteral("tjgl"), QStringLiteral("统计报表"),
         {QStringLiteral("供货商供货统计"), QStringLiteral("商品采购统计"), QStringLiteral("业务员采购统计"),
          QStringLiteral("客户销售统计"), QStringLiteral("商品销售统计"), QStringLiteral("业务员销售统计"),
          QStringLiteral("库存变动查询"), QStringLiteral("库存成本统计"), QStringLiteral("营业分析"),
          QStringLiteral("商品销售排行"), QStringLiteral("单据查询")}},
        {QStringLiteral("rcgl"), QStringLiteral("日常管理"),
         {QStringLiteral("供货商管理"), QStringLiteral("客户综合管理"), QStringLiteral("合同管理"),
          QStringLiteral("客户借货管理"), QStringLiteral("业务员管理"), QStringLiteral("报价管理"),
          QStringLiteral("费用及收入"), QStringLiteral("现金银行"), QStringLiteral("固定资产"),
          QStringLiteral("财务报表"), QStringLiteral("库存变动查询"), QStringLiteral("售后维修管理"),
          QStringLiteral("事件提醒管理")}},
        {QStringLiteral("qtcz"), QStringLiteral("其它操作"),
         {QStringLiteral("商品管理"), QStringLiteral("供货商设置"), QStringLiteral("客户设置"),
          QStringLiteral("员工设置"), QStringLiteral("仓库设置"), QStringLiteral("操作员设置"),
          QStringLiteral("商品均价修改"), QStringLiteral("更换皮肤"), QStringLiteral("系统设置"),
          QStringLiteral("备份/恢复数据库"), QStringLiteral("查看日志"), QStringLiteral("清除日志"),
          QStringLiteral("商品期初建账"), QStringLiteral("报表设计")}},
    };
    return groups;
}

int rightPosition(const QString& column, const QString& item) {
    // indexOf answers -1 for an unknown item, which the added 1 turns into 0; 采购退货 in cggl has
    // index 1 and so position 2.
    for (const RightGroup& g : rightGroups())
        if (g.column == column) return int(g.items.indexOf(item)) + 1;
    return 0;
}

QString emptyRightString(const QString& column) {
    // The length follows the table: cggl has five items and gives "00000". An unknown column gives
    // a null string instead.
    for (const RightGroup& g : rightGroups())
        if (g.column == column) return QString(g.items.size(), QLatin1Char('0'));
    return QString();
}

}  // namespace jxc

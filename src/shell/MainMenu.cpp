/*
 * Holds the main window's menu as one constant table and answers lookups on it. The window lays
 * out its buttons from mainMenuEntries, and a click passes through resolveMenuEntry, which follows
 * sameAs to the entry that carries the action, right and window class. refusalMessage words the
 * refusal from that resolved entry. Entries are handed out as pointers and references into the
 * table, so it must stay unchanged for as long as the window's buttons use it.
 */
#include "shell/MainMenu.h"

namespace jxc {

namespace {
// A short name for the action nearly all rows share, to keep each row on one line.
constexpr MenuAction W = MenuAction::OpenWindow;

// A row with sameAs leaves the right, class name and refusal null, because those come from its
// target; its own caption and icon are still what the button shows. Control names must be unique
// and also steer the layout: "_Cangku" puts an entry into the warehouse card, "Center_Bottom" into
// the bottom strip, anything else among the tiles. One window can stand behind several rights:
// TF_Kccx is tested as cggl 5 from purchasing but as xsgl 5 from sales, so the entry clicked
// decides which right counts.
const QList<MenuEntry> kEntries = {
    // Top bar
    {"btn_Hbgl", 0, "换班管理", nullptr, MenuAction::ShiftChange, nullptr, 0, "TF_Login", nullptr, "shift"},
    {"btn_Djcx", 0, "单据查询", nullptr, W, "tjgl", 11, "TF_Djcx", "单据查询！", "docsearch"},
    {"btn_Xsfx", 0, "销售分析", "btn_Menu4_BtnA", W, nullptr, 0, nullptr, nullptr, "analysis"},
    {"btn_Kcgl", 0, "售后维修", "btn_Menu5_Btn7", W, nullptr, 0, nullptr, nullptr, "repair"},
    {"btn_Rjbz", 0, "软件帮助", nullptr, W, nullptr, 0, "TF_Rjbz", nullptr, "help"},
    {"btn_Bqjl", 0, "便签记录", nullptr, W, nullptr, 0, "TF_Bqjl", nullptr, "note"},
    {"btn_Tcxt", 0, "退出系统", nullptr, MenuAction::Exit, nullptr, 0, nullptr, nullptr, "exit"},

    // Page 1: purchasing
    {"btn_Menu1_Btn1", 1, "采购进货", nullptr, W, "cggl", 1, "TF_Cgjh", "采购进货！", "purchase"},
    {"btn_Menu1_Btn2", 1, "采购退货", nullptr, W, "cggl", 2, "TF_Cgth", "采购退货！", "purchase-return"},
    {"btn_Menu1_Btn3", 1, "往来账务", nullptr, W, "cggl", 3, "TF_WlzwGhs", "往来账务！", "ledger"},
    {"btn_Menu1_Btn4", 1, "采购单据查询", nullptr, W, "cggl", 4, "TF_Cgth_Zdth", "采购单据查询！", "docsearch"},
    {"btn_Menu1_Btn5", 1, "当前库存查询", nullptr, W, "cggl", 5, "TF_Kccx", "当前库存查询！", "stock"},
    {"img_Menu1_Cangku", 1, "当前库存", "btn_Menu1_Btn5", W, nullptr, 0, nullptr, nullptr, "warehouse"},
    {"img_Menu1_Center_Bottom_Menu1", 1, "商品信息", nullptr, W, "qtcz", 1, "TF_Spxxgl", "商品信息管理！", "goods"},
    {"img_Menu1_Center_Bottom_Menu2", 1, "供货商设置", nullptr, W, "qtcz", 2, "TF_Ghsgl", "供货商管理！", "supplier"},
    {"img_Menu1_Center_Bottom_Menu3", 1, "仓库设置", nullptr, W, "qtcz", 5, "TF_Ckgl", "仓库设置！", "warehouse-set"},
    {"img_Menu1_Center_Bottom_Menu4", 1, "员工信息", nullptr, W, "qtcz", 4, "TF_User", "员工管理！", "staff"},

    // Page 2: sales
    {"btn_Menu2_Btn1", 2, "商品销售", nullptr, W, "xsgl", 1, "TF_Spxs", "商品销售！", "sale"},
    {"btn_Menu2_Btn2", 2, "POS 销售", nullptr, W, "xsgl", 6, "TF_Posxs", "收银员POS销售！", "pos"},
    {"btn_Menu2_Btn3", 2, "调货销售", nullptr, W, "xsgl", 7, "TF_Thxs", "调货销售！", "transfer-sale"},
    {"btn_Menu2_Btn4", 2, "顾客退货", nullptr, W, "xsgl", 2, "TF_Xsth", "顾客退货！", "sale-return"},
    {"btn_Menu2_Btn5", 2, "往来账务", nullptr, W, "xsgl", 3, "TF_WlzwKh", "往来账务！", "ledger"},
    {"btn_Menu2_Btn6", 2, "销售单据查询", nullptr, W, "xsgl", 4, "TF_Xsdjcx", "销售单据查询！", "docsearch"},
    {"btn_Menu2_Btn7", 2, "当前库存查询", nullptr, W, "xsgl", 5, "TF_Kccx", "当前库存查询！", "stock"},
    {"img_Menu2_Cangku", 2, "当前库存", "btn_Menu2_Btn7", W, nullptr, 0, nullptr, nullptr, "warehouse"},
    {"img_Menu2_Center_Bottom_Menu1", 2, "商品信息", "img_Menu1_Center_Bottom_Menu1", W, nullptr, 0, nullptr, nullptr, "goods"},
    {"img_Menu2_Center_Bottom_Menu2", 2, "客户设置", nullptr, W, "qtcz", 3, "TF_Khgl", "客户管理！", "customer"},
    {"img_Menu2_Center_Bottom_Menu3", 2, "仓库设置", "img_Menu1_Center_Bottom_Menu3", W, nullptr, 0, nullptr, nullptr, "warehouse-set"},
    {"img_Menu2_Center_Bottom_Menu4", 2, "员工信息", "img_Menu1_Center_Bottom_Menu4", W, nullptr, 0, nullptr, nullptr, "staff"},

    // Page 3: stock
    {"btn_Menu3_Btn1", 3, "库存调拨", nullptr, W, "kcgl", 1, "TF_Kcdb", "库存调拨！", "transfer"},
    {"btn_Menu3_Btn2", 3, "拆分捆绑", nullptr, W, "kcgl", 5, "TF_Cfkb", "拆分、捆绑！", "bundle"},
    {"btn_Menu3_Btn3", 3, "报损报溢", nullptr, W, "kcgl", 3, "TF_Bsby", "报损报溢！", "loss"},
    {"btn_Menu3_Btn4", 3, "库存盘点", nullptr, W, "kcgl", 2, "TF_Kcpd", "库存盘点！", "stocktake"},
    {"btn_Menu3_Btn5", 3, "库存变动", nullptr, W, "kcgl", 6, "TF_Kccx", "库存商品变动查询！", "movement"},
    {"btn_Menu3_Btn6", 3, "库存报警", nullptr, W, "kcgl", 4, "TF_Kcbj", "库存报警查询！", "alarm"},
    {"img_Menu3_Cangku", 3, "库存变动", "btn_Menu3_Btn5", W, nullptr, 0, nullptr, nullptr, "warehouse"},
    {"img_Menu3_Center_Bottom_Menu1", 3, "商品信息", "img_Menu1_Center_Bottom_Menu1", W, nullptr, 0, nullptr, nullptr, "goods"},
    {"img_Menu3_Center_Bottom_Menu2", 3, "仓库设置", "img_Menu1_Center_Bottom_Menu3", W, nullptr, 0, nullptr, nullptr, "warehouse-set"},
    {"img_Menu3_Center_Bottom_Menu3", 3, "库存成本统计", nullptr, W, "kcgl", 7, "TF_Kccb", "库存成本统计！", "cost"},

    // Page 4: statistics
    {"btn_Menu4_Btn1", 4, "供应商统计", nullptr, W, "tjgl", 1, "TF_WlzwGhs", "供货商供货统计！", "supplier-stats"},
    {"btn_Menu4_Btn2", 4, "商品采购统计", nullptr, W, "tjgl", 2, "TF_Spcgtj", "商品采购统计！", "purchase-stats"},
    {"btn_Menu4_Btn3", 4, "业务员采购", nullptr, W, "tjgl", 3, "TF_Ywycgtj", "业务员采购统计！", "staff-stats"},
    {"btn_Menu4_Btn4", 4, "库存成本统计", nullptr, W, "tjgl", 8, "TF_Kccb", "库存成本统计！", "cost"},
    {"btn_Menu4_Btn5", 4, "库存变动表", nullptr, W, "tjgl", 7, "TF_Kccx", "库存商品变动查询！", "movement"},
    {"btn_Menu4_Btn6", 4, "客户销售统计", nullptr, W, "tjgl", 4, "TF_WlzwKh", "客户销售统计！", "customer-stats"},
    {"btn_Menu4_Btn7", 4, "业务员销售统计", nullptr, W, "tjgl", 6, "TF_Ywyxstj", "业务员销售统计！", "staff-stats"},
    {"btn_Menu4_Btn8", 4, "商品销售统计", nullptr, W, "tjgl", 5, "TF_Spxstj", "商品销售统计！", "sale-stats"},
    {"btn_Menu4_Btn9", 4, "商品销售排行", nullptr, W, "tjgl", 10, "TF_Spxsph", "商品销售排行！", "ranking"},
    {"btn_Menu4_BtnA", 4, "销售营业分析", nullptr, W, "tjgl", 9, "TF_Yyfx", "营业分析！", "analysis"},
    {"img_Menu4_Cangku", 4, "库存变动表", "btn_Menu4_Btn5", W, nullptr, 0, nullptr, nullptr, "warehouse"},

    // Page 5: daily management
    {"btn_Menu5_Btn1", 5, "供应商管理", nullptr, W, "rcgl", 1, "TF_GhsZhgl", "供货商管理！", "supplier"},
    {"btn_Menu5_Btn2", 5, "合同管理", nullptr, W, "rcgl", 3, "TF_Htgl", "合同管理！", "contract"},
    {"btn_Menu5_Btn3", 5, "业务员管理", nullptr, W, "rcgl", 5, "TF_Ywygl", "业务员管理！", "staff"},
    {"btn_Menu5_Btn4", 5, "报价管理", nullptr, W, "rcgl", 6, "TF_Bjgl", "报价管理！", "quote"},
    {"btn_Menu5_Btn5", 5, "客户综合管理", nullptr, W, "rcgl", 2, "TF_Khzhgl", "客户综合管理！", "customer"},
    {"btn_Menu5_Btn6", 5, "客户借货管理", nullptr, W, "rcgl", 4, "TF_Khjhgl", "客户借货管理！", "lend"},
    {"btn_Menu5_Btn7", 5, "售后维修管理", nullptr, W, "rcgl", 12, "TF_Wxgl", "售后维修管理！", "repair"},
    {"btn_Menu5_Btn8", 5, "事件提醒管理", nullptr, W, "rcgl", 13, "TF_Sjtxgl", "事件提醒管理！", "reminder"},
    {"img_Menu5_Cangku", 5, "库存变动查询", nullptr, W, "rcgl", 11, "TF_Kccx", "库存变动查询！", "warehouse"},
    {"img_Menu5_Center_Bottom_Menu1", 5, "费用及收入", nullptr, W, "rcgl", 7, "TF_Fyjsr", "费用及收入！", "expense"},
    {"img_Menu5_Center_Bottom_Menu2", 5, "现金银行", nullptr, W, "rcgl", 8, "TF_Xjyh", "现金银行！", "cash"},
    {"img_Menu5_Center_Bottom_Menu3", 5, "固定资产", nullptr, W, "rcgl", 9, "TF_Gdzc", "固定资产！", "asset"},
    {"img_Menu5_Center_Bottom_Menu4", 5, "财务报表", nullptr, W, "rcgl", 10, "TF_Cwbb", "财务报表！", "report"},

    // Page 6: system settings
    {"btn_Menu6_Btn1", 6, "商品管理", "img_Menu1_Center_Bottom_Menu1", W, nullptr, 0, nullptr, nullptr, "goods"},
    {"btn_Menu6_Btn2", 6, "供货商设置", "img_Menu1_Center_Bottom_Menu2", W, nullptr, 0, nullptr, nullptr, "supplier"},
    {"btn_Menu6_Btn3", 6, "操作员设置", nullptr, W, "qtcz", 6, "TF_Admin", "操作员设置！", "operator"},
    {"btn_Menu6_Btn4", 6, "系统设置", nullptr, W, "qtcz", 9, "TF_Xtcs", "系统设置！", "settings"},
    {"btn_Menu6_Btn5", 6, "仓库设置", "img_Menu1_Center_Bottom_Menu3", W, nullptr, 0, nullptr, nullptr, "warehouse-set"},
    {"btn_Menu6_Btn6", 6, "客户设置", "img_Menu2_Center_Bottom_Menu2", W, nullptr, 0, nullptr, nullptr, "customer"},
    {"btn_Menu6_Btn7", 6, "员工设置", "img_Menu1_Center_Bottom_Menu4", W, nullptr, 0, nullptr, nullptr, "staff"},
    {"btn_Menu6_Btn9", 6, "系统维护", nullptr, W, nullptr, 0, "TF_Xtwh", nullptr, "maintenance"},
};
}  // namespace

// Returns the table itself, not a copy, so callers may keep references to its elements, as the
// main window's click handlers do.
const QList<MenuEntry>& mainMenuEntries() { return kEntries; }

// Scans the table from the top and compares the names exactly, case included. With a duplicated
// name the first row would win and the second could not be reached through sameAs. The pointer
// leads into the table and must not be deleted.
const MenuEntry* findMenuEntry(const QString& control) {
    for (const MenuEntry& e : kEntries)
        if (control == QLatin1String(e.control)) return &e;
    return nullptr;
}

// Walks from entry to entry while sameAs is set. Take img_Menu2_Center_Bottom_Menu1: one step
// leads to img_Menu1_Center_Bottom_Menu1, whose sameAs is null, so the loop ends there with
// TF_Spxxgl and right qtcz 1. An entry without sameAs comes back as itself, so the result lives
// only as long as the argument when that is not a table row.
const MenuEntry& resolveMenuEntry(const MenuEntry& entry) {
    const MenuEntry* e = &entry;
    // The table never chains more than once, but a bound keeps a bad edit from looping.
    for (int i = 0; i < 4 && e->sameAs; ++i) {
        const MenuEntry* next = findMenuEntry(QLatin1String(e->sameAs));
        // A sameAs naming no row ends the walk at the last entry reached. That entry has no class
        // name of its own, so a misspelt target shows up as a button that opens no window.
        if (!next) break;
        e = next;
    }
    return *e;
}

// Pages count from 1 and the array from 0, so page 1 reads index 0 and page 6 index 5. Page 0, the
// top bar, and anything else outside 1 to 6 give an empty text instead of reading past the array.
QString menuPageCaption(int page) {
    static const char* const kCaptions[] = {"进货管理", "销售管理", "库存管理", "统计报表", "日常管理", "系统设置"};
    if (page < 1 || page > 6) return QString();
    return QString::fromUtf8(kCaptions[page - 1]);
}

// Expects the entry after resolveMenuEntry, since a sameAs row has no refusal text. For
// btn_Menu1_Btn1 the result is "您没有权限进行采购进货！"; a null refusal leaves just the fixed first part.
QString refusalMessage(const MenuEntry& resolved) {
    return QStringLiteral("您没有权限进行") + QString::fromUtf8(resolved.refusal ? resolved.refusal : "");
}

}  // namespace jxc

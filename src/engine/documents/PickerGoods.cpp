#include "engine/documents/PickerGoods.h"

#include "engine/documents/ScratchLines.h"
#include "engine/documents/WindowedList.h"
#include "engine/masterdata/GoodsService.h"

namespace jxc {

WindowedRows pickerGoodsWindow(const PickerGoodsFilter& f) {
    requireColumnName(f.partnerField);
    requireColumnName(f.frequencyField);
    WindowStatement s;
    QString conditions = QStringLiteral("a.g_jy=0 and a.g_sn<>?");
    if (f.onlyWarehouse) s.params << f.warehouseSn;
    s.params << kReservedGoodsSn;
    if (!f.classSn.isEmpty()) {
        conditions += QStringLiteral(" and a.gc_sn=?");
        s.params << f.classSn;
    }
    if (!f.boughtFromSupplierSn.isEmpty()) {
        conditions += QStringLiteral(
            " and a.g_sn in (select b.g_sn from jxc_jhsp b,jxc_jhd c where b.j_sn=c.j_sn and c.ghs_sn=?)");
        s.params << f.boughtFromSupplierSn;
    }
    if (f.onlyPartner) {
        conditions += QStringLiteral(" and a.") + f.partnerField + QStringLiteral("=?");
        s.params << f.partnerSn;
    }
    // The keys come from one of jxc_goods' picker indexes alone, in its order (the warehouse's stock
    // row sought for each); a page then reads its own rows whole, with their stock.
    if (f.onlyWarehouse) {
        s.columns = QStringLiteral("a.*,k.kc_sl");
        s.from =
            QStringLiteral("jxc_goods a cross join jxc_kcsp k where a.g_sn=k.g_sn and k.ck_sn=? and ") + conditions;
        s.keyFrom = QStringLiteral(
                        "jxc_goods a where exists (select 1 from jxc_kcsp k where k.g_sn=a.g_sn and "
                        "k.ck_sn=?) and ") +
                    conditions;
        // Counted from the warehouse's stock rows, each goods sought in its code's order.
        s.countFrom = QStringLiteral("jxc_goods a,jxc_kcsp k where a.g_sn=k.g_sn and k.ck_sn=? and ") + conditions;
    } else {
        s.columns = QStringLiteral("a.*,a.g_kc as kc_sl");
        s.from = QStringLiteral("jxc_goods a where ") + conditions;
    }
    s.searchedGoods = QStringLiteral("a");
    if (f.byFrequency) s.order << WindowStatement::Order{QStringLiteral("a.") + f.frequencyField, true};
    s.order << WindowStatement::Order{QStringLiteral("a.g_sn")} << WindowStatement::Order{QStringLiteral("a.id")};
    s.rowKey = QStringLiteral("a.id");
    s.keyField = QStringLiteral("g_sn");
    s.keyColumn = QStringLiteral("a.g_sn");
    return windowedList(s);
}

}  // namespace jxc

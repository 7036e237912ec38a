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
    const bool supplierGoods = !f.boughtFromSupplierSn.isEmpty();
    if (supplierGoods) {
        // A class's goods each seek their own receipt lines; the list of every class reads the
        // supplier's lines once and tests each goods of its order against them. Neither lets the
        // supplier's goods choose an index: a seek per goods they hold, for each page key or goods of
        // the class, reads them many times over.
        if (f.classSn.isEmpty())
            conditions += QStringLiteral(
                " and +a.g_sn in (select b.g_sn from jxc_jhsp b,jxc_jhd c where b.j_sn=c.j_sn and c.ghs_sn=?)");
        else
            conditions += QStringLiteral(
                " and exists (select 1 from jxc_jhsp b cross join jxc_jhd c where b.g_sn=a.g_sn and c.j_sn=b.j_sn "
                "and c.ghs_sn=?)");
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
    if (supplierGoods) {
        // A page's rows are read whole by their keys alone, the supplier's goods left to the keys. The
        // list of every class reads the supplier's receipts once a search, in its count, and keeps
        // the keys for its pages.
        s.keepKeys = f.classSn.isEmpty();
        if (f.onlyWarehouse) {
            s.pageFrom = QStringLiteral("jxc_goods a cross join jxc_kcsp k where a.g_sn=k.g_sn and k.ck_sn=?");
            s.pageParams << f.warehouseSn;
        } else {
            s.pageFrom = QStringLiteral("jxc_goods a where 1=1");
        }
    }
    if (f.byFrequency) s.order << WindowStatement::Order{QStringLiteral("a.") + f.frequencyField, true};
    s.order << WindowStatement::Order{QStringLiteral("a.g_sn")};
    return windowedGoodsList(s);
}

}  // namespace jxc

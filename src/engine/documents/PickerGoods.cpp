#include "engine/documents/PickerGoods.h"

#include "engine/documents/ScratchLines.h"
#include "engine/documents/WindowedList.h"
#include "engine/masterdata/GoodsService.h"

namespace jxc {

QStringList pickerSearchColumns() {
    return {QStringLiteral("a.g_sn"), QStringLiteral("a.g_name"), QStringLiteral("a.g_jm")};
}

WindowedRows pickerGoodsWindow(const PickerGoodsFilter& f) {
    requireColumnName(f.partnerField);
    requireColumnName(f.frequencyField);
    WindowStatement s;
    // The goods come first, in the order one of jxc_goods' picker indexes keeps, each with its stock
    // row sought; a page then reads only its own rows.
    if (f.onlyWarehouse) {
        s.columns = QStringLiteral("a.*,k.kc_sl");
        s.from = QStringLiteral("jxc_goods a,jxc_kcsp k where a.g_sn=k.g_sn and k.ck_sn=?");
        s.params << f.warehouseSn;
    } else {
        s.columns = QStringLiteral("a.*,a.g_kc as kc_sl");
        s.from = QStringLiteral("jxc_goods a where 1=1");
    }
    s.from += QStringLiteral(" and a.g_jy=0 and a.g_sn<>?");
    s.params << kReservedGoodsSn;
    if (!f.classSn.isEmpty()) {
        s.from += QStringLiteral(" and a.gc_sn=?");
        s.params << f.classSn;
    }
    if (!f.boughtFromSupplierSn.isEmpty()) {
        s.from += QStringLiteral(
            " and a.g_sn in (select b.g_sn from jxc_jhsp b,jxc_jhd c where b.j_sn=c.j_sn and c.ghs_sn=?)");
        s.params << f.boughtFromSupplierSn;
    }
    if (f.onlyPartner) {
        s.from += QStringLiteral(" and a.") + f.partnerField + QStringLiteral("=?");
        s.params << f.partnerSn;
    }
    s.searched = pickerSearchColumns();
    if (f.byFrequency) s.order << WindowStatement::Order{QStringLiteral("a.") + f.frequencyField, true};
    s.order << WindowStatement::Order{QStringLiteral("a.g_sn")} << WindowStatement::Order{QStringLiteral("a.id")};
    s.keyField = QStringLiteral("g_sn");
    s.keyColumn = QStringLiteral("a.g_sn");
    return windowedList(s);
}

}  // namespace jxc

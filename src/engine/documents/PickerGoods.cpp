#include "engine/documents/PickerGoods.h"

#include "engine/documents/ScratchLines.h"
#include "engine/masterdata/GoodsService.h"

namespace jxc {

Rows pickerGoods(const PickerGoodsFilter& f) {
    requireColumnName(f.partnerField);
    requireColumnName(f.frequencyField);
    QString sql;
    QVariantList params;
    if (f.onlyWarehouse) {
        sql = QStringLiteral("select a.*,k.kc_sl from jxc_goods a,jxc_kcsp k where a.g_sn=k.g_sn and k.ck_sn=?");
        params << f.warehouseSn;
    } else {
        sql = QStringLiteral("select a.*,a.g_kc as kc_sl from jxc_goods a where 1=1");
    }
    sql += QStringLiteral(" and a.g_jy=0 and a.g_sn<>?");
    params << kReservedGoodsSn;
    if (!f.classSn.isEmpty()) {
        sql += QStringLiteral(" and a.gc_sn=?");
        params << f.classSn;
    }
    if (!f.boughtFromSupplierSn.isEmpty()) {
        sql += QStringLiteral(
            " and a.g_sn in (select b.g_sn from jxc_jhsp b,jxc_jhd c where b.j_sn=c.j_sn and c.ghs_sn=?)");
        params << f.boughtFromSupplierSn;
    }
    if (f.onlyPartner) {
        sql += QStringLiteral(" and a.") + f.partnerField + QStringLiteral("=?");
        params << f.partnerSn;
    }
    sql += f.byFrequency ? QStringLiteral(" order by a.") + f.frequencyField + QStringLiteral(" desc,a.g_sn")
                         : QStringLiteral(" order by a.g_sn");
    return openSelect(sql, params);
}

}  // namespace jxc

/*
 * Two parameterised reads around one goods, joining its receipt lines to their receipts and its
 * quotations to the quoting staff.
 */
#include "engine/documents/GoodsHistory.h"

namespace jxc {

Rows goodsReceiptHistory(const QString& goodsSn) {
    return openSelect(QStringLiteral("select b.j_jhrq,a.* from jxc_jhsp a,jxc_jhd b where a.j_sn=b.j_sn and a.g_sn=? "
                                     "order by a.id desc"),
                      {goodsSn});
}

// The left join keeps a quotation whose staff row is missing, with u_name null.
Rows supplierQuotations(const QString& goodsSn, const QString& supplierSn) {
    return openSelect(QStringLiteral("select a.g_jj,a.g_sj,b.gb_bjrq,b.gb_bj,b.gb_note,c.u_name from jxc_goods a "
                                     "join jxc_ghsbj b on a.g_sn=b.g_sn left join jxc_user c on b.u_sn=c.u_sn "
                                     "where b.g_sn=? and b.ghs_sn=? order by b.id"),
                      {goodsSn, supplierSn});
}

}  // namespace jxc

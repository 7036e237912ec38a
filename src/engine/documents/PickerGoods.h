#pragma once
// The goods a goods picker lists on its two goods pages ("商品清单", "商品列表"): active goods
// but the reserved one, filtered by warehouse, partner and class, by frequency or by code, read a
// run at a time where they are kept and searched there, so that a picker over 200,000 goods opens
// and searches as quickly as one over a hundred.

#include "datalayer/Db.h"

#include <QString>
#include <QVariantList>

namespace jxc {

struct PickerGoodsFilter {
    QString classSn;  // the class page's class; "" lists every class
    // Only the goods with a stock row in the warehouse, its quantity as kc_sl (else the goods' total).
    bool onlyWarehouse = false;
    QString warehouseSn;
    // Only the goods whose partner column (a jxc_goods column) holds the partner.
    bool onlyPartner = false;
    QString partnerField = QStringLiteral("ghs_sn");
    QString partnerSn;
    // Most frequent first by the goods column (then by code), or by code alone.
    bool byFrequency = true;
    QString frequencyField = QStringLiteral("g_cgpl");
    // Only the goods received from this supplier (a purchase return's); none when empty.
    QString boughtFromSupplierSn;
};

// Every goods column and kc_sl, keyed by g_sn; a search looks in the code, the name and the short code.
WindowedRows pickerGoodsWindow(const PickerGoodsFilter& filter);

}  // namespace jxc

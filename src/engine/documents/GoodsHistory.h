#pragma once
// What a line dialog shows beside the goods: its receipts and the supplier's quotations for it.

#include "datalayer/Db.h"

#include <QString>

namespace jxc {

// The goods' receipt lines with their receipt's date (j_jhrq and every jxc_jhsp column), newest first.
Rows goodsReceiptHistory(const QString& goodsSn);
// The supplier's quotations for the goods (gb_bjrq, gb_bj, gb_note, the quoting staff member's
// u_name and the goods' preset g_jj, g_sj) in the order they were made.
Rows supplierQuotations(const QString& goodsSn, const QString& supplierSn);

}  // namespace jxc

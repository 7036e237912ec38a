#pragma once
// What the quotation windows and the supplier details list: the shop's quotations to customers
// (jxc_khbj) and the suppliers' to the shop (jxc_ghsbj) with goods, party and staff names.

#include "datalayer/Db.h"
#include "engine/purchasing/QuotationService.h"

#include <QDate>
#include <QString>
#include <optional>

namespace jxc {

// Quotations dated in [from, to] whose goods (code, short code, name) contains `goods` and whose
// party (code, short code, name) contains `party`, by id; case does not matter. Customer
// quotations only of the staff member `staffSn` when it is given.
Rows customerQuotations(const QDate& from, const QDate& to, const QString& goods, const QString& party,
                        const QString& staffSn = QString());
Rows supplierQuotations(const QDate& from, const QDate& to, const QString& goods, const QString& party);
// Every quotation of the supplier with its goods, by id.
Rows quotationsOfSupplier(const QString& supplierSn);
// The quoted price of one quotation, none when the row is gone.
std::optional<double> quotationPrice(QuotationSide side, qint64 id);

}  // namespace jxc

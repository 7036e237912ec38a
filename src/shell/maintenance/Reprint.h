#pragma once
// Reprint of a posted document from the template of its kind: which template, which variables
// and which lines. The kind is the first two letters of the document number.

#include "datalayer/Db.h"

#include <QString>

namespace jxc {

class Report;

namespace reprint {

// Template name for the number's prefix (XS spxs, XT xsth, CJ cgjh, CT cgth, DB kcdbd,
// BS/BY bsby, GF ghsfukuan, KF khsk); empty for any other prefix.
QString templateFor(const QString& djh);
// Whether the template's own variables are dropped before the document's are set.
bool clearsVariables(const QString& djh);

// Sets the report variables of the document (company, header, partner, amounts in capitals,
// voucher digit boxes). Returned amounts of returns are shown positive.
void setPrinPara(Report& report, const QString& djh);
// The lines the template prints; empty for vouchers.
Rows printLines(const QString& djh);

// Loads the template into `report` and fills it; false (with a message from the report layer
// for a missing template) when the number has no kind or the template cannot be loaded.
bool prepare(Report& report, const QString& djh);
// prepare() and show the preview.
bool previewDocument(const QString& djh);

}  // namespace reprint

}  // namespace jxc

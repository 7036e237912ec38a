#pragma once
// What the reprint of a posted document is made of: its kind's template, the variables the
// template shows (company, header, partner, amounts in capitals) and the lines it prints. The
// kind is the first two letters of the number; only the kinds the document query lists are
// reprinted. The window side (shell/maintenance/ReprintPreview) puts this into a report.

#include "datalayer/Db.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace jxc::reprint {

// Template name for the number's prefix (XS spxs, XT xsth, CJ cgjh, CT cgth, DB kcdbd,
// BS/BY bsby, GF ghsfukuan, KF khsk); empty for any other prefix.
QString templateFor(const QString& djh);
// Whether the template's own variables are dropped before the document's are set.
bool clearsVariables(const QString& djh);

struct ReprintData {
    QString templateName;  // empty: the number cannot be reprinted
    bool clearsVariables = true;
    QList<QPair<QString, QString>> variables;  // set in this order
    bool voucher = false;                      // a voucher prints no lines
    std::optional<double> digitAmount;         // a voucher's amount in its digit boxes
    Rows lines;
};
// The document's variables (returned amounts of returns shown positive) and lines.
ReprintData reprintData(const QString& djh);
// The lines the template prints; empty for vouchers.
Rows printLines(const QString& djh);

}  // namespace jxc::reprint

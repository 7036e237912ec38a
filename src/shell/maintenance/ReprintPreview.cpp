/*
 * Fills a report from a posted document's number and previews it: the template is loaded first,
 * then the variables, digit boxes and lines from reprintData go in.
 */
#include "shell/maintenance/ReprintPreview.h"

#include "engine/documents/DocumentReprint.h"
#include "ui/DigitBoxes.h"
#include "ui/Report.h"

namespace jxc::reprint {

bool prepare(Report& report, const QString& djh) {
    const QString name = templateFor(djh);
    if (name.isEmpty()) return false;
    const bool clears = clearsVariables(djh);
    if (clears) report.clearVariables();
    report.clearLines();
    if (!report.load(name)) return false;
    // Cleared again after the load, so variables the template brought with it are gone before the
    // document's own are set.
    if (clears) report.clearVariables();
    const ReprintData data = reprintData(djh);
    for (const auto& [variable, value] : data.variables) report.setVariable(variable, value);
    if (data.digitAmount) setDigitBoxes(report, *data.digitAmount);
    if (!data.voucher) report.setLines(data.lines);
    return true;
}

bool previewDocument(const QString& djh) {
    Report report;
    if (!prepare(report, djh)) return false;
    return report.preview();
}

}  // namespace jxc::reprint

#pragma once
// The reprint of a posted document on screen: the engine's reprint data put into a report of
// the kind's template. Other subsystems reach it through open::documentReprint (ui/Openers.h).

#include <QString>

namespace jxc {

class Report;

namespace reprint {

// Loads the template into `report` and fills it; false (with a message from the report layer
// for a missing template) when the number has no kind or the template cannot be loaded.
bool prepare(Report& report, const QString& djh);
// prepare() and show the preview.
bool previewDocument(const QString& djh);

}  // namespace reprint

}  // namespace jxc

#pragma once
// The configuration-sheet print (template pzmb) that the sheet, a held sheet and a template share.

#include <QString>

namespace jxc {

class Report;
class Rows;

// Loads the print with the shop's name, telephone and address, today's date, the note, the customer
// and `lines` (gl_djh, gc_name, g_name, pz_dj, pz_sl, pz_zje, bx_mc); false when the template is missing.
bool loadSheetPrint(Report& report, const Rows& lines, const QString& note, const QString& customer = QString(),
                    const QString& customerTele = QString());

}  // namespace jxc

/*
 * Fills a report from the pzmb template with the shop's details, the caller's texts and the lines;
 * the template is loaded first, and a failed load returns before anything is set.
 */
#include "assemblydesk/SheetPrint.h"

#include "datalayer/Clock.h"
#include "datalayer/LoginState.h"
#include "ui/Report.h"

namespace jxc {

bool loadSheetPrint(Report& report, const Rows& lines, const QString& note, const QString& customer,
                    const QString& customerTele) {
    if (!report.load(QStringLiteral("pzmb"))) return false;
    const LoginState& s = login();
    report.setVariable(QStringLiteral("comName"), s.companyName);
    report.setVariable(QStringLiteral("comTele"), s.companyTele);
    report.setVariable(QStringLiteral("comAddress"), s.companyAddress);
    // The day of printing, not the sheet's own date.
    report.setVariable(QStringLiteral("jhDate"), Clock::todayText());
    report.setVariable(QStringLiteral("Note"), note);
    report.setVariable(QStringLiteral("khName"), customer);
    report.setVariable(QStringLiteral("khTele"), customerTele);
    report.setLines(lines);
    return true;
}

}  // namespace jxc

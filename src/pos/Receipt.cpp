/*
 * Turns a posted sale or a shift summary into a slip. The fill functions load a template, set its
 * variables from the figures handed in, the printer settings and the login, and choose the paper;
 * the print functions fill a report of their own and then print or preview it. Both slips take
 * their paper from receiptRoll(), so a change there affects the receipt and the hand-over slip
 * alike.
 */
#include "pos/Receipt.h"

#include "datalayer/Clock.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/TextHelpers.h"
#include "engine/pos/TillQueries.h"
#include "engine/pos/TillSettings.h"
#include "ui/Report.h"

#include <QPageLayout>
#include <QPrinterInfo>

namespace jxc {

namespace {
QString yuan(double v) { return moneyFixed(v, 2); }
// A line the printer settings leave out is an empty text: the template drops empty rows.
QString shown(bool on, const QString& text) { return on ? text : QString(); }
}  // namespace

// printerIndex is a position in the system's present printer list, so it is checked against the
// list read now. Any kind other than 1, or an index outside the list, gives the default roll: 58
// mm and an empty printer name.
RollPaper receiptRoll(const till::PrinterSettings& s) {
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    if (s.printerKind != 1 || s.printerIndex < 0 || s.printerIndex >= printers.size()) return {};
    const QPrinterInfo& printer = printers.at(s.printerIndex);
    RollPaper roll{kReceiptRollWidth, printer.printerName()};
    // A receipt printer's paper is its roll; a sheet the driver offers first is none.
    const double width = printer.defaultPageSize().size(QPageSize::Millimeter).width();
    // A driver width of 80 mm replaces the 58 mm default; an A4 sheet, 210 mm wide, exceeds
    // kWidestRoll and leaves the 58 mm in place, as does a width of 0 when the driver gives no
    // usable size.
    if (width > 0 && width <= kWidestRoll) roll.widthMm = width;
    return roll;
}

// Amounts due, received and given back come from the posted result, while the rounding-off, the
// tendered amount, the account and the note come from the payment. A template that does not load
// ends the work before any variable is set.
bool fillReceipt(Report& report, const QString& number, const till::TillPayment& p, const till::TillSaleResult& r) {
    if (!report.load(QStringLiteral("posxp"))) return false;
    const till::PrinterSettings s = till::printerSettings();
    const LoginState& l = login();
    // An empty first title falls back to the company name; the second title has no such fallback.
    report.setVariable(QStringLiteral("title1"), s.title1.isEmpty() ? l.companyName : s.title1);
    report.setVariable(QStringLiteral("title2"), s.title2);
    report.setVariable(QStringLiteral("footer1"), s.footer1);
    report.setVariable(QStringLiteral("footer2"), s.footer2);
    report.setVariable(QStringLiteral("number"), number);
    report.setVariable(QStringLiteral("time"), Clock::nowText());
    report.setVariable(QStringLiteral("cashier"), l.operatorName);
    report.setVariable(QStringLiteral("total"), yuan(r.due));
    report.setVariable(QStringLiteral("roundingOff"), yuan(p.roundingOff));
    report.setVariable(QStringLiteral("received"), yuan(r.received));
    report.setVariable(QStringLiteral("tendered"), yuan(p.tendered));
    report.setVariable(QStringLiteral("change"), yuan(r.change));
    report.setVariable(QStringLiteral("payKind"), shown(s.printPaymentKind, QStringLiteral("付款方式：") + p.account));
    report.setVariable(QStringLiteral("capitals"),
                       shown(s.printAmountInWords, QStringLiteral("大写：") + getDxMoney(moneyText(r.received))));
    report.setVariable(QStringLiteral("note"),
                       shown(s.printNote && !p.note.isEmpty(), QStringLiteral("备注：") + p.note));
    // The line needs both the setting and a member number, and its figure is the amount received
    // for this sale.
    report.setVariable(QStringLiteral("member"),
                       shown(s.printPoints && !p.memberSn.isEmpty(),
                             QStringLiteral("会员消费：") + yuan(r.received) + QStringLiteral("元")));
    // One newline character for each blank line set, so 3 gives a text of three newlines.
    report.setVariable(QStringLiteral("blank"), QString(s.blankLineCount(), QLatin1Char('\n')));
    // The goods lines are fetched by document number instead of being passed in, so the sale has
    // to be posted before its receipt is filled.
    report.setLines(till::tillSaleLines(number));
    const RollPaper roll = receiptRoll(s);
    report.setRoll(roll.widthMm, roll.printerName);
    return true;
}

// The number of copies matters only for printer kind 1; the preview branch ignores it. When the
// template does not load, the function returns without printing.
void printReceipt(const QString& number, const till::TillPayment& payment, const till::TillSaleResult& result,
                  int copies) {
    Report report;
    if (!fillReceipt(report, number, payment, result)) return;
    if (till::printerSettings().printerKind == 1)
        report.print(copies);
    else
        report.preview();
}

// Shows the summary exactly as handed in and queries no shift figures itself, so the slip agrees
// with what HandOverWindow displayed and recorded.
bool fillHandOverSlip(Report& report, const till::ShiftSummary& s) {
    if (!report.load(QStringLiteral("posjbxp"))) return false;
    report.setVariable(QStringLiteral("comName"), login().companyName);
    report.setVariable(QStringLiteral("cashier"), s.cashier);
    report.setVariable(QStringLiteral("start"), Clock::dateTimeText(s.start));
    report.setVariable(QStringLiteral("end"), Clock::dateTimeText(s.end));
    report.setVariable(QStringLiteral("sales"), yuan(s.sales));
    report.setVariable(QStringLiteral("cash"), yuan(s.cash));
    report.setVariable(QStringLiteral("storedValue"), yuan(s.storedValue));
    report.setVariable(QStringLiteral("bankCard"), yuan(s.bankCard));
    report.setVariable(QStringLiteral("voucher"), yuan(s.voucher));
    report.setVariable(QStringLiteral("returns"), yuan(s.returns));
    report.setVariable(QStringLiteral("cashIn"), yuan(s.cashIn));
    report.setVariable(QStringLiteral("cashOut"), yuan(s.cashOut));
    report.setVariable(QStringLiteral("handOver"), yuan(s.toHandOver()));
    report.setVariable(QStringLiteral("saleCount"), QString::number(s.saleCount));
    report.setVariable(QStringLiteral("returnCount"), QString::number(s.returnCount));
    // The slip comes out of the receipt printer like a receipt: on its roll, as long as its text.
    const RollPaper roll = receiptRoll(till::printerSettings());
    report.setRoll(roll.widthMm, roll.printerName);
    return true;
}

void printHandOverSlip(const till::ShiftSummary& summary) {
    Report report;
    if (!fillHandOverSlip(report, summary)) return;
    if (till::printerSettings().printerKind == 1)
        report.print(1);
    else
        report.preview();
}

}  // namespace jxc

/*
 * Reads and saves the till's settings, each kind in a table of its own except the decimal places,
 * a column of jxc_xtcs. Readers take the row with the lowest id and fall back to a default, so
 * they also work before the first save. Savers check or trim their input first and then write in
 * one transaction. Apart from the decimals, a save deletes all rows and inserts one, which leaves
 * the readers a single row to find.
 */
#include "engine/pos/TillSettings.h"

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Refusal.h"

namespace jxc::till {

namespace {
// The sign is tested after parsing because toInt accepts "-3"; empty text and "2.5" fail the parse
// itself.
bool isWhole(const QString& t) {
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok && v >= 0;
}
bool flag(const Rows& r, const char* column) {
    return dbText(r.value(0, QLatin1String(column)), true) == QLatin1String("True");
}
}  // namespace

// Text that is no number parses as 0, so it gives no blank lines here and, below, one copy. A
// stored "0" for copies passes the save and also prints as one.
int PrinterSettings::blankLineCount() const { return qMax(0, blankLines.toInt()); }
int PrinterSettings::copyCount() const { return qMax(1, copies.toInt()); }

std::optional<PrinterSettings> readPrinterSettings() {
    const Rows r = openSelect(QStringLiteral("select * from jxc_posprint order by id limit 1"));
    if (r.isEmpty()) return std::nullopt;
    PrinterSettings s;
    s.printAfterPayment = flag(r, "pp_zjdy");
    s.openDrawer = flag(r, "pp_dkqx");
    s.cutPaper = flag(r, "pp_zdqz");
    s.printerKind = r.text(0, QStringLiteral("pp_dyfs")).toInt();
    s.printerIndex = r.text(0, QStringLiteral("pp_dyj")).toInt();
    s.title1 = r.text(0, QStringLiteral("pp_bt1"));
    s.title2 = r.text(0, QStringLiteral("pp_bt2"));
    s.footer1 = r.text(0, QStringLiteral("pp_jz1"));
    s.footer2 = r.text(0, QStringLiteral("pp_jz2"));
    s.blankLines = r.text(0, QStringLiteral("pp_khs"));
    s.copies = r.text(0, QStringLiteral("pp_fs"));
    s.printPoints = flag(r, "pp_xfjf");
    s.printPaymentKind = flag(r, "pp_fkfs");
    s.printAmountInWords = flag(r, "pp_jedx");
    s.printNote = flag(r, "pp_bzxx");
    return s;
}

PrinterSettings printerSettings() { return readPrinterSettings().value_or(PrinterSettings{}); }

void savePrinterSettings(PrinterSettings s) {
    s.blankLines = s.blankLines.trimmed();
    s.copies = s.copies.trimmed();
    if (s.blankLines.isEmpty()) s.blankLines = QStringLiteral("5");
    if (s.copies.isEmpty()) s.copies = QStringLiteral("1");
    // The length limits bound the numbers: at most 99 blank lines and 9999 copies. Refusing before
    // the transaction leaves the stored row as it was.
    refuseIf(!isWhole(s.blankLines) || !isWhole(s.copies) || s.blankLines.size() > 2 || s.copies.size() > 4,
             QStringLiteral("小票空行数和销售单份数必须是整数！"));
    auto text = [](const QString& t) { return t.trimmed().left(64); };
    Transaction tx;
    // Delete and insert share the transaction, so the settings are never committed as deleted
    // without their replacement.
    execSQL(QStringLiteral("delete from jxc_posprint"));
    execSQL(
        QStringLiteral("insert into jxc_posprint (pp_zjdy,pp_dkqx,pp_zdqz,pp_dyfs,pp_dyj,pp_bt1,pp_bt2,pp_jz1,"
                       "pp_jz2,pp_khs,pp_fs,pp_xfjf,pp_fkfs,pp_jedx,pp_bzxx) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        {s.printAfterPayment ? 1 : 0, s.openDrawer ? 1 : 0, s.cutPaper ? 1 : 0, s.printerKind, s.printerIndex,
         text(s.title1), text(s.title2), text(s.footer1), text(s.footer2), s.blankLines, s.copies,
         s.printPoints ? 1 : 0, s.printPaymentKind ? 1 : 0, s.printAmountInWords ? 1 : 0, s.printNote ? 1 : 0});
    tx.commit();
}

int tillDecimals() {
    return qMax(0, getFieldValue(QStringLiteral("select cs_posfkws from jxc_xtcs order by id limit 1")).toInt());
}

void saveTillDecimals(int places) {
    refuseIf(places < 0, QStringLiteral("小数位数不能为负数！"));
    Transaction tx;
    execSQL(QStringLiteral("update jxc_xtcs set cs_posfkws=?"), {places});
    tx.commit();
    // Set only after the commit, so a save that throws earlier leaves the login state at the old
    // value.
    login().cs_posfkws = QString::number(places);
}

QString displayPort() { return getFieldValue(QStringLiteral("select pos_com from jxc_poskx order by id limit 1")); }

void saveDisplayPort(const QString& port) {
    const QString name = port.trimmed().left(8);
    // A blank name keeps the port already stored; the return must come before the delete.
    if (name.isEmpty()) return;
    Transaction tx;
    execSQL(QStringLiteral("delete from jxc_poskx"));
    execSQL(QStringLiteral("insert into jxc_poskx (pos_com) values (?)"), {name});
    tx.commit();
}

QStringList displayPortChoices(const QStringList& machinePorts) {
    if (!machinePorts.isEmpty()) return machinePorts;
    return {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4")};
}

int gridFontSize() {
    const int size = getFieldValue(QStringLiteral("select font_size from jxc_posfont order by id limit 1")).toInt();
    // Zero, negative or unreadable sizes give 14, while positive ones are clamped: 3 reads as 6,
    // 100 as 72.
    return size > 0 ? qBound(kSmallestGridFont, size, kLargestGridFont) : 14;
}

void saveGridFontSize(int size) {
    if (size <= 0) return;
    Transaction tx;
    execSQL(QStringLiteral("delete from jxc_posfont"));
    execSQL(QStringLiteral("insert into jxc_posfont (font_size) values (?)"),
            {QString::number(qBound(kSmallestGridFont, size, kLargestGridFont))});
    tx.commit();
}

}  // namespace jxc::till

#pragma once
// The till's stored settings: the receipt printer (jxc_posprint), the decimal places of the amount
// due (cs_posfkws), the customer display's port (jxc_poskx) and the line grid's font size
// (jxc_posfont). Each save runs in one transaction.

#include <QString>
#include <QStringList>
#include <optional>

namespace jxc::till {

struct PrinterSettings {
    bool printAfterPayment = false;            // pp_zjdy 结账后打印销售单
    bool openDrawer = false;                   // pp_dkqx
    bool cutPaper = false;                     // pp_zdqz
    int printerKind = 0;                       // pp_dyfs: 0 普通打印机, 1 POS打印机
    int printerIndex = 0;                      // pp_dyj: place in the computer's printer list
    QString title1, title2;                    // pp_bt1, pp_bt2
    QString footer1, footer2;                  // pp_jz1, pp_jz2
    QString blankLines = QStringLiteral("5");  // pp_khs: blank lines after a receipt
    QString copies = QStringLiteral("1");      // pp_fs
    bool printPoints = false;                  // pp_xfjf 打印会员消费、积分信息
    bool printPaymentKind = false;             // pp_fkfs
    bool printAmountInWords = false;           // pp_jedx
    bool printNote = false;                    // pp_bzxx
    int blankLineCount() const;
    int copyCount() const;  // at least 1
};

// The stored row; none before the first save.
std::optional<PrinterSettings> readPrinterSettings();
// The settings a receipt is printed with: the stored row, else the defaults.
PrinterSettings printerSettings();
// Replaces the row; blank lines "" -> "5", copies "" -> "1"; texts trimmed and cut to their
// columns. Refuses lines or copies that are not whole numbers ("小票空行数和销售单份数必须是整数！").
void savePrinterSettings(PrinterSettings s);

// The decimal places of the till's amount due (0 when unset).
int tillDecimals();
// Stores them and the login state's copy; refuses a negative count ("小数位数不能为负数！").
void saveTillDecimals(int places);

// The stored display port, "" when none.
QString displayPort();
// Stores the port (an empty name stores nothing).
void saveDisplayPort(const QString& port);
// The names the display setting offers: the machine's serial ports as the window found them, or
// COM1 to COM4 when it has none.
QStringList displayPortChoices(const QStringList& machinePorts);

// Font size of the line grid, 14 when unset or not a size. The sizes the font dialog offers
// (6 to 72 points) are the range: a size outside it is stored and read as its nearer end.
inline constexpr int kSmallestGridFont = 6;
inline constexpr int kLargestGridFont = 72;
int gridFontSize();
void saveGridFontSize(int size);

}  // namespace jxc::till

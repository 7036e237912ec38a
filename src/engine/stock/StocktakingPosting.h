#pragma once
// Stocktaking as services: count sheet lines (jxc_kcpd), the wizard's per-operator list of open
// sheets (jxc_kcpdtemp), holding sheets while the wizard works on them, and the correction that
// sets the warehouse stock to the counted quantities. Each call runs in one Transaction.
//
// A held line has pd_status 1 and the holding operator in pd_hold, so the sheet's note in pd_note
// stays as it is; history lines have pd_status 1 and no holder.

#include "datalayer/Db.h"

#include <QDateTime>
#include <QString>

namespace jxc::stocktake {

// "PD" + yymmddhhnnss of `moment`; moved on by a second while a sheet already has that number.
QString newSheetNumber(const QDateTime& moment);

struct CountLine {
    QString number;       // gl_djh
    QString warehouseSn;  // ck_sn; a sheet counts one warehouse
    QString date;         // pd_rq, yyyy-MM-dd
    QString goodsSn;
    double counted = 0;     // pd_sl
    QString note;           // pd_note as typed (trimmed and filtered when stored)
    QString sheetOperator;  // a_name: who started the sheet
};

struct AddedLine {
    QString number;  // the sheet's number; a new sheet whose number was taken meanwhile gets a fresh one
    int lineId = 0;
};

// Adds a counted goods with its book quantity read now. A sheet that has lines keeps their
// warehouse and date. Refuses a negative count, a goods already on the sheet, a goods without a
// stock row in the warehouse.
AddedLine addCountLine(const CountLine& line, bool newSheet);
// Changes the counted quantity of a line (and its note when `note` is given). The desk and the entry
// dialog change open lines; the wizard changes the lines it holds and names its operator in `holder`.
// Refused, with every table unchanged, when the line is gone ("该盘点商品已不存在！"), when another
// wizard holds its sheet, when its stock was corrected, and for the wizard when it no longer holds it.
void changeCount(int lineId, double counted, const QString* note = nullptr, const QString& holder = QString());
// Deletes an open line; refused as changeCount refuses a line that is not open.
void deleteCountLine(int lineId);
// Deletes every line of the sheet, history included. Refused while a wizard holds the sheet and when
// it has no open line left (its stock was corrected, or it was deleted).
void deleteSheet(const QString& number);

// ---- the wizard, per operator -------------------------------------------------------------

// Lines the operator's wizard still holds become open again.
void releaseHeld(const QString& operatorName);
// Refills the operator's list with the open sheets (warehouse code and sheet operator: empty = all).
void searchOpenSheets(const QString& operatorName, const QString& warehouseSn, const QString& sheetOperator);
void setTicked(const QString& operatorName, const QString& number, bool ticked);
int tickedCount(const QString& operatorName);
// Holds the open lines of the ticked sheets. Refuses "请选择盘点单！" when none is ticked, and
// sheets that count the same goods in the same warehouse twice.
void holdTicked(const QString& operatorName);
// The difference table: the operator's held lines that have a stock row, with the current stock
// and the difference (cysl), by goods.
Rows differences(const QString& operatorName);
// The same columns for the lines of these ids (after a correction), by goods.
Rows differencesOf(const QVariantList& lineIds);
// Sets each held line's stock row to its counted quantity, moves the goods' total and the month's
// warehouse figures by the difference to the stock found now, turns the lines into history and
// empties the operator's list. Returns the number of lines corrected.
int correctStock(const QString& operatorName);

}  // namespace jxc::stocktake

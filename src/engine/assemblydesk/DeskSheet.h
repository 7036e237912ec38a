#pragma once
// The working rows of the assembly desk (jxc_pzzctmp): the configuration sheet being built and the
// template being edited, one row per slot (a goods class) under the sheet's XS number or the
// template's MB number. Rows belong to the operator who works on them: every routine here reads and
// writes only the rows of one number and one operator, so two desks never touch each other's
// sheet. Each change runs in one Transaction.

#include "datalayer/Db.h"
#include "engine/documents/DocumentDraft.h"

#include <QDate>
#include <QString>

#include <optional>

namespace jxc {

namespace desk {

// The built-in template every operator without a default of their own starts from.
inline const QString kBuiltInTemplate = QStringLiteral("xt0001");
// The add-new entry of the warranty list: no warranty text.
inline const QString kNewWarrantyEntry = QStringLiteral("新增保修说明...");

// Who works on which number.
struct RowsOf {
    QString number;
    QString operatorName;
};

// The operator's default template: the first of their own templates (by id) marked default,
// xt0001 excluded; xt0001 when they have none.
QString defaultTemplate(const QString& operatorName);

// The default warranty text: the first marked default, else the first real text by id.
QString defaultWarranty();

enum class TemplateValues { Kept, Zero };
// Replaces the working rows of `rows` with the lines of `templateNumber` whose goods exist and its
// empty slots (a line without goods; a line whose goods is gone does not arrive): with
// their prices, quantities, totals and warranty texts (Kept) or with those emptied (Zero).
// Returns the number of rows loaded.
int loadTemplate(const RowsOf& rows, const QString& templateNumber, TemplateValues values);

// The rows joined to their goods class (gc_name), by position; a row whose class is gone is left
// out. Columns: id, gl_djh, gc_sn, g_sn, g_name, pz_dj, pz_sl, pz_zje, pz_order, bx_mc, a_name,
// gc_name.
Rows sheetRows(const RowsOf& rows);
// The row `id` of `rows` as sheetRows gives it; empty when it is not theirs.
Rows sheetRow(const RowsOf& rows, qint64 id);

// The quantity entered on the sheet: a whole number from 1 to 100.
inline constexpr int kMinQuantity = 1;
inline constexpr int kMaxQuantity = 100;

// Line editing: the total follows price x quantity at once. A price below 0 or above the bound of
// every typed unit price (requireUnitPriceInBound) and a quantity outside 1..100 are refused. Each
// returns false when the row is not `rows`'.
bool setPrice(const RowsOf& rows, qint64 id, double price);
bool setQuantity(const RowsOf& rows, qint64 id, int quantity);
bool setWarranty(const RowsOf& rows, qint64 id, const QString& text);
// Puts the goods into the row: its name, its sale price, quantity 1, total = price, the default
// warranty text. A disabled or missing goods is refused.
bool pickPart(const RowsOf& rows, qint64 id, const QString& goodsSn);
// Empties the part of a row (name, price, quantity, total, warranty); the slot stays. The goods code
// goes too, so an emptied slot is never sold.
bool clearLine(const RowsOf& rows, qint64 id);
int clearAllLines(const RowsOf& rows);

// Slots. A slot is added only for a class without sub-classes (refused otherwise), at the end.
qint64 addSlot(const RowsOf& rows, const QString& classSn);
bool removeSlot(const RowsOf& rows, qint64 id);
// Swaps the row's position with its neighbour above (up) or below; false when there is none.
bool moveSlot(const RowsOf& rows, qint64 id, bool up);
// Whether the class has no class below it.
bool isLeafClass(const QString& classSn);

// The sheet's amount due: the sum of the totals of its chargeable rows (a part and a quantity).
double sheetDue(const RowsOf& rows);
// Rows that will be charged: a part chosen and a quantity above 0.
int chargeableCount(const RowsOf& rows);

// The sheets `operatorName` left with parts on them in a program that ended, oldest first: each
// keeps its number reserved until it is taken back and submitted, held or discarded.
QList<LeftDraft> leftSheets(const QString& operatorName);
// Starts a sheet: draws and reserves an XS number of `day` for the operator (the draft of the
// desk's sheet kind: its working rows are its lines, a slot counting once a part is chosen), loads
// the template and keeps `header`, the header the window shows at the start. What the start puts
// there is no change (DocumentDraft::changed); every routine here that changes the rows is.
DocumentDraft startSheet(const QDate& day, const QString& operatorName, const QString& templateNumber,
                         TemplateValues values, const std::optional<DraftHeader>& header = std::nullopt);
// Takes back the sheet `number` the operator left (refused when another program took it first).
DocumentDraft takeBackSheet(const QString& number, const QString& operatorName);
// Ends the sheet without posting it: its rows and reservation go.
void discardSheet(DocumentDraft& draft);
// The desk ends normally with the sheet open: a sheet nobody changed since its start (its
// template's lines, its default header) goes with its number; a changed one stays its operator's
// for the next start, which offers it as left at an exit rather than by a crash.
void leaveSheetAtExit(DocumentDraft& draft);
// The sheet takes a number of `day`: the reservation and the operator's rows move together.
void moveSheetToDate(DocumentDraft& draft, const QDate& day);
// A shift change: the sheet, its number and its rows become `operatorName`'s.
void handOverSheet(DocumentDraft& draft, const QString& operatorName);

}  // namespace desk
}  // namespace jxc

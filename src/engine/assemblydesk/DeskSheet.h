#pragma once
// The working rows of the assembly desk (jxc_pzzctmp): the configuration sheet being built and the
// template being edited, one row per slot (a goods class) under the sheet's XS number or the
// template's MB number. Rows belong to the operator who works on them: every routine here reads and
// writes only the rows of one number and one operator, so two desks never touch each other's
// sheet. Each change runs in one Transaction.

#include "datalayer/Db.h"
#include "datalayer/Lookups.h"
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

// The goods a slot of class `slotClass` takes as its own: the goods whose class (`goodsClass`) is
// that class or one below it (a class's code extends its parent's). SQL over the two columns or
// parameters named: the part picker lists these for a slot first.
QString goodsOfClassCondition(const QString& goodsClass, const QString& slotClass);

// The lines of `templateNumber` as a sheet gets them, by position: every line whose slot class
// exists, with its part (goods, name, price, quantity, total) as it was saved, whatever the part's
// class: the part picker may put any goods into a slot, and a sheet or an edited template that shows
// it gives it to the template. Only the built-in template's lines as a new database holds them, whose
// codes no one picked in this shop, name their part only when it is a goods of the slot's class
// (goodsOfClassCondition); otherwise they come as an empty slot of their class, with no price or
// quantity. A line whose class is gone or whose goods is gone does not come. Columns: id, gl_djh,
// gc_sn, gc_name, g_sn, g_name, gg_name, color_name, dw_name, mb_dj, mb_sl, mb_zje, mb_order, bx_mc.
// The template manager lists these; loading a template into working rows takes them and nothing else.
Rows templateSlots(const QString& templateNumber);

// The total of the lines of `templateNumber` that come with their part (templateSlots): what the
// template lists as its total and what a sheet loaded from it charges. templateTotalSql is the same
// as a scalar subquery over the template whose number is the SQL expression `numberColumn`.
double templateTotal(const QString& templateNumber);
QString templateTotalSql(const QString& numberColumn);

// For statements that copy a template's slots as templateSlots gives them. givenPart: the SQL
// expression `column` of a template line (alias a, its goods b) when the line comes with its part,
// else `none`. insertTemplateSlots: an insert into `into` (a table and its columns) of the select list
// `values` over each slot of the template whose number is bound last, by position.
QString givenPart(const QString& column, const QString& none);
QString insertTemplateSlots(const QString& into, const QString& values);

enum class TemplateValues { Kept, Zero };
// Replaces the working rows of `rows` with the template's slots (templateSlots), in one statement:
// with their prices, quantities, totals and warranty texts (Kept) or with those emptied (Zero).
// Returns the number of rows loaded. A template row `shownRow` that a list showed and that no longer
// holds the number is refused (requireShownTemplate) and the rows stay.
int loadTemplate(const RowsOf& rows, const QString& templateNumber, TemplateValues values, ShownRow shownRow = {});

// The rows of a sheet (or of a template being edited): the working rows of `rows` whose slot class
// exists, joined to it (gc_name), by position. Columns: id, gl_djh, gc_sn, g_sn, g_name, pz_dj,
// pz_sl, pz_zje, pz_order, bx_mc, a_name, gc_name. The one set of rows the sheet is: its grid, the
// slot editor, the print and the export show them, and its amount due, stock test, stored lines and
// a template saved from it are the rows of this set (isCharged for what is charged). A row whose
// class is gone is no row of the sheet.
Rows sheetRows(const RowsOf& rows);
// The row `id` of sheetRows; empty when it is none of them.
Rows sheetRow(const RowsOf& rows, qint64 id);
// Whether row `i` of sheetRows (or sheetRow) is charged: a part and a quantity above 0. A row that
// is not charged shows no amount (a price and a quantity are set only on a row with a part).
bool isCharged(const Rows& sheet, int i);

// The quantity entered on the sheet: a whole number from 1 to 100.
inline constexpr int kMinQuantity = 1;
inline constexpr int kMaxQuantity = 100;

// Line editing: the total follows price x quantity at once. A price below 0 or above the bound of
// every typed unit price (requireUnitPriceInBound), a quantity outside 1..100 and either on a row
// without a part ("请先选择配件！": it would show an amount it is never charged) are refused. Each
// returns false when the row is none of sheetRows.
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

// The sheet's amount due: the sum of the totals of its charged rows (sheetRows, isCharged); the
// second of rows already read.
double sheetDue(const RowsOf& rows);
double sheetDue(const Rows& sheet);
// The number of its charged rows.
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

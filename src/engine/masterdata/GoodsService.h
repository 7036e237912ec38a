#pragma once
// Goods classes, goods, short codes, price levels, the unit/colour/model lists, the
// average-cost correction and the gift check. Each change runs in one Transaction; a refusal is
// a Refusal carrying the text the user sees.

#include "datalayer/Db.h"
#include "datalayer/TextHelpers.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace jxc {

// ---- goods classes -------------------------------------------------------------------------

inline constexpr int kRootClassCid = 1;

struct GoodsClassRow {
    int cid = -1;
    int pid = -1;
    QString sn;
    QString name;
    bool isRoot() const { return pid == 0; }
};

// The class with node number `cid`; cid -1 when there is none.
GoodsClassRow goodsClass(int cid);
// Adds the class `name` under `parentCid` with the next node number, its code and short code;
// returns the new node number. Codes past their range are refused with the datalayer's message.
int createGoodsClass(int parentCid, const QString& name = QStringLiteral("新类别"));
// Renames a class (not the root) and refreshes its short code.
void renameClass(int cid, const QString& name);
// Deletes the class with every class below it. Refuses "该类别下有商品信息，不能删除！" when goods
// are filed under it or below it; returns false (nothing done) for the root.
// `shownRow` is the id of the class row the tree showed: a row that no longer is the class `cid`
// (another program deleted it, and its node number was drawn again) is refused "该类别已不存在！".
bool deleteGoodsClass(int cid, qint64 shownRow);
// First class whose short code or name begins with `text`; `withRoot` also admits the root.
QString findClassName(const QString& text, bool withRoot);
// Whether the class has sub-classes.
bool classHasChildren(int cid);
// Whether any goods is filed under the class code or below it.
bool classHasGoods(const QString& classSn);
// Every class but the root (gc_cid, gc_sn, gc_name, gc_pid) by id: the flat class lists.
Rows goodsClassList();
// The node number of the class with code `classSn`; -1 when there is none.
int goodsClassCid(const QString& classSn);

// The class tree's own rows and writes (the tree widget): every class (gc_cid, gc_pid, gc_name,
// gc_sn, id) by id; the row id of the class `cid` (0 when none); the next node number (highest + 1, 0 in an empty
// table); a row under `parentCid` (0: at the top) with the next node number and no code, drawn and written in one
// transaction; the class with every class below it as the table has them; the class's name alone.
Rows goodsClassTreeRows();
qint64 goodsClassRowId(int cid);
int nextGoodsClassCid();
int addGoodsClassNode(int parentCid, const QString& name);
void removeGoodsClassNode(int cid);
void setGoodsClassName(int cid, const QString& name);

// ---- goods ---------------------------------------------------------------------------------

// Longest texts the goods dialogs accept.
struct GoodsLimits {
    static constexpr int sn = 20, name = 32, sptm = 32, sccs = 32, bz = 32, model = 32, unit = 32, colour = 16;
};

struct GoodsFields {
    int gcCid = -1;
    QString gcSn;
    QString gcName;  // what the dialog shows for the class; empty = no class chosen
    QString sn;
    QString name;
    QString sptm;
    QString ggName;
    QString colorName;
    QString dwName;
    QString sccs;
    QString bz;
    double jj = 0;
    double sj = 0;
    int zdkc = 0;
};

// Texts of the goods checks.
namespace goodsText {
inline const QString kNoClass = QStringLiteral("类别名称必须填写！");
inline const QString kNoSn = QStringLiteral("商品编号必须填写！");
inline const QString kNoName = QStringLiteral("商品名称必须填写！");
inline const QString kNoUnit = QStringLiteral("商品单位必须填写！");
inline const QString kNameTaken = QStringLiteral("商品名称已经存在，请重新输入！");
inline const QString kSnTaken = QStringLiteral("商品编号已经存在，请重新输入！");
inline const QString kInUse = QStringLiteral("该商品已发生过业务，不能删除！");
inline const QString kGone = QStringLiteral("该商品已不存在！");
inline const QString kOnDeskSheet = QStringLiteral("该商品正在装机配置单中使用，不能删除！");
inline const QString kClassHasGoods = QStringLiteral("该类别下有商品信息，不能删除！");
inline const QString kClassGone = QStringLiteral("该类别已不存在！");
inline const QString kOpeningPriceQuestion = QStringLiteral(
    "建立期初库存时，预设价格将作为商品成品价格。您确定是否继续保存？\r\n\r\n点击“是”保存数据，点击“否”修改预设进价。");
}  // namespace goodsText

// The reserved goods that no goods list shows.
inline const QString kReservedGoodsSn = QStringLiteral("00000000");

// The goods list: goods joined to their class (id, g_sn, g_name, gc_name, g_jm, g_jy, dw_name,
// gg_name, color_name, g_sptm, g_zdkc, g_jj, g_sj, g_sccs, g_bz, g_kc, gc_sn, gc_cid) by id,
// active goods only unless `withDisabled`.
Rows goodsList(bool withDisabled);
// The same list paged (see Grid::setPaged), keyed by id: the index holds id, g_sn, g_name, g_jm,
// g_sptm and gc_sn (what the goods window's search box and class tree filter on) and g_kc (the
// printed list's stock total, summed before its first page shows), a page the full rows.
PagedRows goodsListPaged(bool withDisabled);
// The active goods but the reserved one (g_sn, g_name, dw_name, gg_name, color_name, g_sccs,
// g_jm) by code: what a goods chooser lists.
Rows activeGoodsBrief();
// The goods row `id` with its class name (gc_name); no row when there is none.
Rows goodsRecord(int id);
// The code of goods row `id`; "" when there is none.
QString goodsCode(int id);
// The goods row with code `sn` (every column); no row when there is none.
Rows goodsBySn(const QString& sn);
// The code of the goods with that barcode (the reserved goods never); "" for none or an empty code.
QString goodsSnByBarcode(const QString& barcode);
// The duplicate probes of the goods dialogs: a goods already has the name, or the code (other
// than goods row `exceptId`).
bool goodsNameTaken(const QString& name);
bool goodsCodeTaken(const QString& sn, int exceptId = 0);
// What the add dialog lists as saved in this sitting (id, g_sn, g_name), newest first, and
// emptying that list when the dialog opens.
Rows savedGoodsList();
void clearSavedGoodsList();
// Any warehouse at all (goods are added with an opening warehouse).
bool anyWarehouse();

// Adds a goods (texts trimmed) with its opening stock in warehouse `ckSn` when `openingQty` > 0:
// the goods row, its stock row and the month's period row of the warehouse. Refuses with the
// dialog's texts (missing class, code, name, unit; name or code taken). Returns the goods code.
// `listSaved`: also list it among the goods the catalogue's add dialog has saved (jxc_goodstmp).
QString addGoods(GoodsFields fields, double openingQty, const QString& ckSn, bool listSaved = true);
// Writes a new goods row for `fields` (taken as given) holding `stock` in total, with the defaults
// every goods gets however it is added: prices and minimum stock as the fields hold them (0 when
// not given), the purchase prices all the preset one, the default supplier, counters 0, enabled.
// Joins the caller's transaction.
void insertGoodsRow(const GoodsFields& fields, double stock);
// The same with the default supplier read before (an import writing many rows).
void insertGoodsRow(const GoodsFields& fields, double stock, const QString& defaultSupplier);
// The default supplier every new goods gets; "" when none is marked.
QString defaultSupplierSn();
// Changes the goods row `id`. The code is changed only while the goods is in no table that refers
// to goods (see goodsInUse) and on no desk's open sheet (goodsOnDeskSheet); the price levels follow
// the new code.
void modifyGoods(int id, GoodsFields fields);
// Whether any document line, held line, stock row or ledger row refers to the goods.
bool goodsInUse(const QString& sn);
// Whether a sheet or template being typed at an assembly desk (its working rows, jxc_pzzctmp) holds
// the goods: gone, the sheet would hold a part that no longer exists.
bool goodsOnDeskSheet(const QString& sn);
// Deletes the goods a list showed (row `shownRow` with code `sn`) while it is unused; refuses kGone
// when that row no longer has the code, kInUse when the goods is in use, kOnDeskSheet while a
// desk's open sheet holds it.
void deleteGoods(const QString& sn, qint64 shownRow);
// Disables or enables the goods by its own flag; returns the new state (true = disabled).
bool toggleGoodsDisabled(int id);
// Short code in upper case, trimmed and filtered; may be empty.
void setGoodsShortCode(int id, const QString& code);

// Barcode proposed for the code by the parameters (cs_tmzdsc, cs_tmscff); `current` when none.
QString proposedBarcode(const QString& goodsSn, const QString& classCid, const QString& current);

// ---- selling price levels ------------------------------------------------------------------

// Creates the five levels 售价1..售价5 at 0 for a code that has none. Returns whether it created them.
bool ensurePriceLevels(const QString& goodsSn);
void updatePriceLevel(int id, const QString& name, double price);
// The goods' levels (id, gp_name, gp_price, g_sn) by id.
Rows priceLevels(const QString& goodsSn);

// ---- units, colours, models --------------------------------------------------------

enum class ListFamily { Unit, Colour, Model };  // Model: the goods' model (规格型号)

struct ListFamilyInfo {
    QString table;
    QString codeColumn;
    QString nameColumn;
    QString addNewEntry;  // the entry that opens the list from a goods dialog
    QString listCaption;  // list window caption
    QString addCaption;   // add dialog caption
    QString nameCaption;  // grid column and label
    QString emptyText;    // refusal of an empty name
    QString deleteQuestion;
    QString gone;  // the row a list showed is no longer there
    int maxLength;
};
const ListFamilyInfo& listFamily(ListFamily family);

// Adds an entry; refuses an empty name (and the add-new entry's own text). Returns the code.
QString addListEntry(ListFamily family, const QString& name);
// Deletes the entry row `shownRow` with `code` (the row a list showed); refuses `gone` when that row
// no longer has the code.
void deleteListEntry(ListFamily family, const QString& code, qint64 shownRow);
// The names, newest first.
QStringList listEntryNames(ListFamily family);
// The entries (id, code and name columns of the family), newest first.
Rows listEntryRows(ListFamily family);
// The name of the entry with that code; "" when there is none.
QString listEntryName(ListFamily family, const QString& code);

// ---- average cost --------------------------------------------------------------------------

// Sets kc_cbj of the stock row `kcspId` to the typed amount and logs it. Refuses an empty or
// non-numeric text and a negative amount.
void correctAverageCost(int kcspId, const QString& amountText);
// The search of the cost list; `ckSn` "-1" for all warehouses.
struct AverageCostFilter {
    QString text;
    QString ckSn = QStringLiteral("-1");
    bool zeroOnly = false;
};
// The cost list (stock rows of active goods with goods and warehouse names) for the filter, by goods code.
Rows averageCostList(const AverageCostFilter& filter);

// ---- gifts ---------------------------------------------------------------------------------

// The checks of the gift add dialog; refuses with their texts. Writes nothing.
void checkGift(const QString& sn, const QString& name, double qty, double points);

// ---- shared --------------------------------------------------------------------------------

}  // namespace jxc

/*
 * Posts transfers, losses, overflows, splits, bundles and opening stock: the entered data is
 * checked against goods, warehouses, staff and stock, and then the figures that depend on it are
 * moved. A posting runs in one transaction and finishes its checks before its first move, so that
 * a refusal leaves nothing half done. It then calls initKcjs for the month and moves the stock
 * rows, the goods' total where the overall stock changes, and the month's figures together. The
 * form input functions and the previews share helpers with the postings but move no stock.
 */
#include "engine/stock/StockPosting.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/DocKinds.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "datalayer/PostingKit.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/documents/DocumentPosting.h"

#include <QHash>
#include <QPair>
#include <QVector>

#include <optional>

namespace jxc {

namespace {

// A goods code refused as the header goods of a split or bundle and for opening stock, even when
// its goods row is active.
const QString kDiscountGoods = QStringLiteral("00000000");

// The zeros serve the conversion preview as figures for a missing row; the postings test for the
// row itself.
struct StockRow {
    double quantity = 0;
    double cost = 0;
};

// Nothing means the warehouse has no row for the goods, which differs from a row holding 0: a
// transfer out is refused without a row even where stock may go negative. If there were two rows,
// the one with the lowest id would count.
std::optional<StockRow> stockRow(const QString& goodsSn, const QString& warehouseSn) {
    const Rows r = openSelect(QStringLiteral("select kc_sl,kc_cbj from jxc_kcsp where g_sn=? and ck_sn=? "
                                             "order by id limit 1"),
                              {goodsSn, warehouseSn});
    if (r.isEmpty()) return std::nullopt;
    return StockRow{r.number(0, QStringLiteral("kc_sl")), r.number(0, QStringLiteral("kc_cbj"))};
}

// `total` is the figure moveGoodsTotal changes, the goods' stock over its warehouses, and not the
// stock of one warehouse.
struct GoodsInfo {
    QString name, shortCode, unit, model, colour;
    double purchasePrice = 0;  // g_jj
    double total = 0;          // g_kc
    bool active = true;
};

std::optional<GoodsInfo> goodsInfo(const QString& goodsSn) {
    const Rows g = openSelect(QStringLiteral("select g_name,g_jm,dw_name,gg_name,color_name,g_jj,g_kc,g_jy "
                                             "from jxc_goods where g_sn=? order by id limit 1"),
                              {goodsSn});
    if (g.isEmpty()) return std::nullopt;
    // The values are positional: five texts, two numbers and the flag. A new field has to take the
    // same place here as in the struct. A g_jy of 0 makes the goods active.
    return GoodsInfo{g.text(0, QStringLiteral("g_name")),     g.text(0, QStringLiteral("g_jm")),
                     g.text(0, QStringLiteral("dw_name")),    g.text(0, QStringLiteral("gg_name")),
                     g.text(0, QStringLiteral("color_name")), g.number(0, QStringLiteral("g_jj")),
                     g.number(0, QStringLiteral("g_kc")),     g.number(0, QStringLiteral("g_jy")) == 0};
}

// Asks that the goods row exists, not that it is active, so goods disabled after they were entered
// can still be posted as a line. The dereference counts on refuseIf not returning when its
// condition holds.
GoodsInfo requireGoods(const QString& goodsSn) {
    const auto g = goodsInfo(goodsSn);
    refuseIf(!g, QStringLiteral("商品%1已不存在，请删除该商品后再保存！").arg(goodsSn));
    return *g;
}

// Asked when posting as well, because the warehouse may have been deleted since it was chosen.
void requireWarehouse(const QString& sn) {
    refuseIf(!anyRow(QStringLiteral("select 1 from jxc_ckxx where ck_sn=?"), {sn}),
             QStringLiteral("所选仓库已不存在，请重新选择仓库！"));
}

QString warehouseName(const QString& sn) {
    return getFieldValue(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=? order by id limit 1"), {sn});
}

void requireStaffChosen(const QString& sn) { refuseIf(sn.isEmpty(), QStringLiteral("请选择经办人！")); }

void requireWarehouseChosen(const QString& sn) { refuseIf(sn.isEmpty(), QStringLiteral("请选择仓库！")); }

// The code of a box as a form gives it: nothing when its text is empty.
QString chosenCode(const QString& text, const QString& code) { return text.isEmpty() ? QString() : code; }

// The staff member of a form: nothing when the box is empty or on its 新增经办人 entry.
QString chosenStaff(const QString& name, const QString& sn) {
    return sn == QLatin1String("-1") ? QString() : chosenCode(name, sn);
}

// The choice is tested first so that an empty box gets the message to choose someone and not the
// one about deleted staff.
void requireStaff(const QString& sn) {
    requireStaffChosen(sn);
    refuseIf(!anyRow(QStringLiteral("select 1 from jxc_user where u_sn=?"), {sn}),
             QStringLiteral("所选经办人已不存在，请重新选择经办人！"));
}

// Header tables have a unique number; a second window that drew the same number is told so.
void requireFreeNumber(const QString& headerTable, const QString& number) {
    // A blank number is refused first, as it could otherwise pass for a free one.
    refuseIf(number.trimmed().isEmpty(), QStringLiteral("单据号不正确！"));
    posting::requireFreeNumber(number, {{headerTable, QStringLiteral("gl_djh")}});
}

// Which fields are filled depends on the document. A transfer sets goods and quantity; a loss or
// overflow adds the price and amount its draft holds; a split or bundle works the amount out anew
// and sets the warehouse, since its lines may lie in different ones.
struct Line {
    QString goodsSn;
    double quantity = 0;
    double price = 0;
    double amount = 0;
    QString warehouseSn;
};

// Quantity per goods (and warehouse) over all lines, so that two lines of one goods are compared
// with the stock together.
using Key = QPair<QString, QString>;

// What the lines take out of one warehouse, per goods, must be held there (unless stock may go
// negative): `noRow` and `tooMuch` name the goods with %1.
// `names`: the goods' names, read with the lines.
void requireHeld(const QHash<QString, double>& out, const QHash<QString, QString>& names, const QString& warehouseSn,
                 bool negative, const QString& noRow, const QString& tooMuch) {
    // Two lines of 3 and 4 arrive here as one entry of 7, so a stock of 6 refuses them though
    // either would pass alone; a stock of 7 is enough. A missing row is refused before `negative`
    // is looked at, and postTransfer relies on that when it reads the row's cost without a test.
    for (auto it = out.cbegin(); it != out.cend(); ++it) {
        const QString name = names.value(it.key());
        const auto row = stockRow(it.key(), warehouseSn);
        refuseIf(!row, noRow.arg(name));
        refuseIf(!negative && compareMoney(it.value(), row->quantity) > 0, tooMuch.arg(name));
    }
}

// `side` goes into fy_sc and is 费用 or 收入 in the calls below. Both callers test for zero
// beforehand, so no expense row is booked for nothing.
void addExpense(const QString& date, const QString& kind, double amount, const QString& staffSn, const QString& note,
                const QString& operatorName, const QString& side) {
    execSQL(QStringLiteral("insert into jxc_yyfy (fy_rq,fy_lx,fy_je,u_sn,fy_note,a_name,fy_sc) values (?,?,?,?,?,?,?)"),
            {date, kind, round4(amount), staffSn, note, operatorName, side});
}

// Every posting here made the month's rows (initKcjs) before its lines.
void moveMonth(const QString& month, const QString& warehouseSn, double quantity, double value) {
    // Takes signed figures, negative for what leaves. The value is rounded move by move, so the
    // month gathers rounded amounts.
    posting::MonthFigures f;
    f.stockQty = quantity;
    f.stockValue = round4(value);
    posting::addToMonth(month, warehouseSn, f, true);
}

// The rows belong to the operator and not to a document: a new loss, split or bundle preview
// replaces the operator's last one and leaves those of other operators alone.
void clearPreview(const LoginState& who) {
    execSQL(QStringLiteral("delete from jxc_cfsptmp where a_name=?"), {who.operatorName});
}

// `before` and `after` go into tmp_currkc and tmp_kc. The caller works out the stock after the
// move, as nothing has been posted yet.
void addPreviewRow(const QString& goodsSn, const QString& goodsName, double outQty, double outValue, double inQty,
                   double inValue, double before, double after, const LoginState& who) {
    execSQL(QStringLiteral("insert into jxc_cfsptmp (g_sn,g_name,tmp_cksl,tmp_ckje,tmp_rksl,tmp_rkje,tmp_currkc,"
                           "tmp_kc,a_name) values (?,?,?,?,?,?,?,?,?)"),
            {goodsSn, goodsName, round4(outQty), round4(outValue), round4(inQty), round4(inValue), round4(before),
             round4(after), who.operatorName});
}

}  // namespace

// Two settings decide: cs_kc must be on and cs_cbjs must not be "1". Transfers and losses ask
// this, while a split or bundle is held to the stock regardless.
bool negativeStockAllowed(const LoginState& who) { return isOn(who.cs_kc) && who.cs_cbjs != QLatin1String("1"); }

// ---------------------------------------------------------------- transfer

void requireDistinctWarehouses(const QString& outSn, const QString& inSn) {
    // Two empty codes count as the same warehouse, so checkTransferFields refuses empty ones
    // first, with a message that names the missing choice.
    refuseIf(outSn == inSn, QStringLiteral("调出仓库与调入仓库不能相同！"));
}

namespace {

// Run on the form's line count by transferInput and again on the lines read by postTransfer, which
// are the ones that count.
void checkTransferFields(const TransferDoc& doc, bool hasLines) {
    refuseIf(!hasLines, QStringLiteral("没有调拨商品，不能保存！"));
    requireStaffChosen(doc.staffSn);
    refuseIf(doc.outWarehouseSn.isEmpty(), QStringLiteral("请选择调出仓库！"));
    refuseIf(doc.inWarehouseSn.isEmpty(), QStringLiteral("请选择调入仓库！"));
    requireDistinctWarehouses(doc.outWarehouseSn, doc.inWarehouseSn);
}

}  // namespace

TransferDoc transferInput(const TransferForm& form) {
    TransferDoc d;
    d.outWarehouseSn = chosenCode(form.outWarehouseName, form.outWarehouseSn);
    d.inWarehouseSn = chosenCode(form.inWarehouseName, form.inWarehouseSn);
    d.date = Clock::dateText(form.date);
    d.staffSn = chosenStaff(form.staffName, form.staffSn);
    // Trimmed before it is cut to 64 characters, so that leading blanks do not use up the room.
    d.note = filterText2(form.note.trimmed().left(64));
    checkTransferFields(d, form.lineCount > 0);
    return d;
}

// Checks the draft's lines together, writes the header, then moves line by line at the out
// warehouse's cost. The goods' total is left alone, because what leaves one warehouse arrives in
// the other.
int postTransfer(DocumentDraft& draft, const TransferDoc& doc, const LoginState& who) {
    Transaction tx;
    requireDate(doc.date);
    const Rows rows = draft.postingLines();
    const QString number = draft.number();
    checkTransferFields(doc, !rows.isEmpty());
    requireStaff(doc.staffSn);
    requireWarehouse(doc.outWarehouseSn);
    requireWarehouse(doc.inWarehouseSn);
    requireFreeNumber(QStringLiteral("jxc_kcdbd"), number);

    QVector<Line> lines;
    QHash<QString, double> out;
    QHash<QString, QString> names;
    for (int i = 0; i < rows.count(); ++i) {
        Line l;
        l.goodsSn = rows.text(i, QStringLiteral("g_sn"));
        l.quantity = rows.number(i, QStringLiteral("sl"));
        const GoodsInfo g = requireGoods(l.goodsSn);
        refuseIf(l.quantity <= 0, QStringLiteral("商品%1的数量必须大于0，重新输入！").arg(g.name));
        lines << l;
        // The sum per goods is for requireHeld; the moves below still go line by line.
        out[l.goodsSn] += l.quantity;
        names.insert(l.goodsSn, g.name);
    }
    requireHeld(out, names, doc.outWarehouseSn, negativeStockAllowed(who),
                QStringLiteral("调出仓库中没有商品%1的库存，不能调拨！"),
                QStringLiteral("商品%1的调拨数量大于调出仓库的库存数量，不能保存！"));

    execSQL(QStringLiteral("insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,u_sn,db_note,a_name) "
                           "values (?,?,?,?,?,?,?)"),
            {number, doc.outWarehouseSn, doc.inWarehouseSn, doc.date, doc.staffSn, doc.note, who.operatorName});
    // The first seven characters of the date text are the month's key. initKcjs has to run before
    // the loop, since moveMonth expects the month's rows to be there.
    const QString month = doc.date.left(7);
    initKcjs(month);
    for (const Line& l : lines) {
        // requireHeld has refused goods without a row here, so the dereference holds. For 5 pieces
        // at a cost of 2.4 the out warehouse's month loses 12 and the in warehouse's gains 12,
        // which leaves the value of both together unchanged.
        const double cost = stockRow(l.goodsSn, doc.outWarehouseSn)->cost;
        posting::moveStockKeepCost(l.goodsSn, doc.outWarehouseSn, -l.quantity, cost);
        moveMonth(month, doc.outWarehouseSn, -l.quantity, -l.quantity * cost);
        // A warehouse that holds none of the goods takes it at the out warehouse's cost.
        posting::moveStockIn(l.goodsSn, doc.inWarehouseSn, l.quantity, cost);
        moveMonth(month, doc.inWarehouseSn, l.quantity, l.quantity * cost);
    }
    writeLog(QStringLiteral("增加库存调拨单%1，共%2种商品").arg(number).arg(lines.size()));
    commitDraft(tx, draft);
    return int(lines.size());
}

// ---------------------------------------------------------------- loss and overflow

LossTables lossTables(LossKind kind) {
    // The values are positional, so two column names swapped by mistake would still compile and
    // reach the wrong column. The note column appears twice because header and lines give it the
    // same name.
    if (kind == LossKind::Loss)
        return {QStringLiteral("jxc_bsd"), QStringLiteral("jxc_bssp"), QStringLiteral("bs_bsrq"),
                QStringLiteral("bs_note"), QStringLiteral("bs_sl"),    QStringLiteral("bs_dj"),
                QStringLiteral("bs_zje"),  QStringLiteral("bs_note"),  QStringLiteral("BS")};
    return {QStringLiteral("jxc_byd"), QStringLiteral("jxc_bysp"), QStringLiteral("by_byrq"),
            QStringLiteral("by_note"), QStringLiteral("by_sl"),    QStringLiteral("by_dj"),
            QStringLiteral("by_zje"),  QStringLiteral("by_note"),  QStringLiteral("BY")};
}

// The lookup is dereferenced untested, so both prefixes must stay among the registered document
// kinds.
const DocKind& lossDocKind(LossKind kind) {
    return *docKindByPrefix(kind == LossKind::Loss ? QStringLiteral("BS") : QStringLiteral("BY"));
}

// Throws for another kind and does not fall back on one of the two, because the answer chooses the
// tables to write and the direction the stock moves.
LossKind lossKindOf(const DocKind& kind) {
    const QLatin1String prefix(kind.prefix);
    if (prefix == QLatin1String("BS")) return LossKind::Loss;
    if (prefix == QLatin1String("BY")) return LossKind::Overflow;
    throw DbError(QStringLiteral("%1不是报损单或报溢单").arg(QString::fromUtf8(kind.name)));
}

namespace {

// The draft's lines (checked to be still its own) at their quantity, price and amount.
QVector<Line> lossLines(const DocumentDraft& draft) {
    // Amounts are taken as stored, not recomputed; copyPicked and changeDocumentLine store them as
    // price times quantity, rounded. The warehouse stays empty, as the document has one for its
    // lines together.
    const Rows rows = draft.postingLines();
    QVector<Line> lines;
    for (int i = 0; i < rows.count(); ++i)
        lines << Line{rows.text(i, QStringLiteral("g_sn")), rows.number(i, QStringLiteral("sl")),
                      rows.number(i, QStringLiteral("dj")), rows.number(i, QStringLiteral("zje")), QString()};
    return lines;
}

}  // namespace

// Rebuilds the operator's preview and returns the rounded sum of the line amounts. The stock shown
// is the goods' total: from 10, a loss of 3 leads to 7 and an overflow of 3 to 13. A line whose
// goods row is gone still gets a preview row, with an empty name and 0 as the stock before.
double fillLossPreview(const DocumentDraft& draft, const LoginState& who) {
    Transaction tx;
    draft.requireReservation();
    const LossKind kind = lossKindOf(draft.kind());
    clearPreview(who);
    const int sign = kind == LossKind::Loss ? -1 : 1;
    double total = 0;
    for (const Line& l : lossLines(draft)) {
        const auto g = goodsInfo(l.goodsSn);
        const double before = g ? g->total : 0;
        total += l.amount;
        addPreviewRow(l.goodsSn, g ? g->name : QString(), l.quantity, l.price, 0, 0, before, before + sign * l.quantity,
                      who);
    }
    tx.commit();
    return round4(total);
}

namespace {

void checkLossFields(const LossDoc& doc, bool hasLines) {
    refuseIf(!hasLines, QStringLiteral("请选择商品！"));
    requireStaffChosen(doc.staffSn);
    requireWarehouseChosen(doc.warehouseSn);
}

}  // namespace

// Turns the form into the posting's input and refuses a form without lines, staff or warehouse
// early; postLossDoc repeats these checks on the stored lines.
LossDoc lossInput(const LossForm& form) {
    LossDoc d;
    d.warehouseSn = chosenCode(form.warehouseName, form.warehouseSn);
    d.date = Clock::dateText(form.date);
    d.staffSn = chosenStaff(form.staffName, form.staffSn);
    d.note = filterText2(form.note.trimmed());
    checkLossFields(d, form.lineCount > 0);
    return d;
}

// Posts both kinds by one path, with `loss` and the sign derived from it choosing the direction. A
// loss must find a stock row in the warehouse, while an overflow may bring in goods that have none
// there.
LossResult postLossDoc(DocumentDraft& draft, const LossDoc& doc, const LoginState& who) {
    Transaction tx;
    draft.requireReservation();
    const LossKind kind = lossKindOf(draft.kind());
    const LossTables t = lossTables(kind);
    const bool loss = kind == LossKind::Loss;
    requireDate(doc.date);
    const QVector<Line> lines = lossLines(draft);
    const QString number = draft.number();
    checkLossFields(doc, !lines.isEmpty());
    requireStaff(doc.staffSn);
    requireWarehouse(doc.warehouseSn);
    requireFreeNumber(t.header, number);

    QHash<QString, double> out;
    QHash<QString, QString> names;
    for (const Line& l : lines) {
        const GoodsInfo g = requireGoods(l.goodsSn);
        refuseIf(l.quantity <= 0, QStringLiteral("商品%1的数量必须大于0，重新输入！").arg(g.name));
        // A price of 0 passes, so goods without a purchase price can still be posted.
        refuseIf(l.price < 0, QStringLiteral("商品%1的单价不能为负数！").arg(g.name));
        out[l.goodsSn] += l.quantity;
        names.insert(l.goodsSn, g.name);
    }
    if (loss)
        requireHeld(out, names, doc.warehouseSn, negativeStockAllowed(who),
                    QStringLiteral("仓库中没有商品%1的库存，不能报损！"),
                    QStringLiteral("商品%1的报损数量大于仓库的库存数量，不能保存！"));

    execSQL(QStringLiteral("insert into %1 (gl_djh,ck_sn,%2,%3,u_sn,a_name) values (?,?,?,?,?,?)")
                .arg(t.header, t.dateColumn, t.noteColumn),
            {number, doc.warehouseSn, doc.date, doc.note, doc.staffSn, who.operatorName});
    const QString month = doc.date.left(7);
    initKcjs(month);
    const int sign = loss ? -1 : 1;
    double total = 0;
    for (const Line& l : lines) {
        total += l.amount;
        // An overflow of goods the warehouse holds none of values them at the line's price.
        if (loss)
            posting::moveStockKeepCost(l.goodsSn, doc.warehouseSn, -l.quantity, l.price);
        else
            posting::moveStockIn(l.goodsSn, doc.warehouseSn, l.quantity, l.price);
        posting::moveGoodsTotal(l.goodsSn, sign * l.quantity);
        // Read after the move, because an overflow may just have created the row and before it
        // there would be nothing to dereference. The month moves at this stock cost while `total`
        // sums the line amounts: an overflow of 4 at a price of 3 into stock costing 2.5 adds 10
        // to the month and 12 to the total.
        const double cost = stockRow(l.goodsSn, doc.warehouseSn)->cost;
        moveMonth(month, doc.warehouseSn, sign * l.quantity, sign * l.quantity * cost);
    }
    total = round4(total);
    // Tested after rounding, so a document whose amounts come to 0 books no expense row.
    if (!isZero(total)) {
        addExpense(
            doc.date, loss ? QStringLiteral("商品报损支出") : QStringLiteral("商品报溢收入"), sign * total, doc.staffSn,
            (loss ? QStringLiteral("报损单") : QStringLiteral("报溢单")) + number + QStringLiteral("成本差额"),
            who.operatorName, loss ? QStringLiteral("费用") : QStringLiteral("收入"));
    }
    writeLog((loss ? QStringLiteral("增加商品报损单") : QStringLiteral("增加商品报溢单")) + number +
             QStringLiteral("，共%1种商品").arg(lines.size()));
    commitDraft(tx, draft);
    return LossResult{int(lines.size()), total};
}

// ---------------------------------------------------------------- split and bundle

namespace {

// What differs between a split and a bundle: the tables, and which side leaves the stock. In a
// split the whole goods of the header leaves its warehouse and the pieces (the lines) arrive; in a
// bundle the components (the lines) leave and the whole goods arrives.
struct ConversionTables {
    // `qtyColumn` belongs to the header and `lineQty` to the lines; they are separate fields even
    // though a kind uses the same column name in both tables.
    QString header, lines, dateColumn, costColumn, qtyColumn, noteColumn, linePrice, lineQty, lineAmount;
    QString noun;          // 拆分 / 捆绑
    QString missingGoods;  // the header goods is gone
    // Its sign tells the two kinds apart and quantities are multiplied by it, so it must stay 1 or
    // -1.
    double wholeSign;      // how the header goods moves: -1 leaves, +1 arrives
};

const ConversionTables kSplit{QStringLiteral("jxc_cfd"),
                              QStringLiteral("jxc_cfsp"),
                              QStringLiteral("cf_cfrq"),
                              QStringLiteral("cf_cbj"),
                              QStringLiteral("cf_sl"),
                              QStringLiteral("cf_note"),
                              QStringLiteral("cf_dj"),
                              QStringLiteral("cf_sl"),
                              QStringLiteral("cf_zje"),
                              QStringLiteral("拆分"),
                              QStringLiteral("被拆分商品不存在，请选择拆分商品！"),
                              -1};
const ConversionTables kBundle{QStringLiteral("jxc_kbd"),
                               QStringLiteral("jxc_kbsp"),
                               QStringLiteral("kb_kbrq"),
                               QStringLiteral("kb_cbj"),
                               QStringLiteral("kb_sl"),
                               QStringLiteral("kb_note"),
                               QStringLiteral("kb_dj"),
                               QStringLiteral("kb_sl"),
                               QStringLiteral("kb_zje"),
                               QStringLiteral("捆绑"),
                               QStringLiteral("捆绑商品不存在，请选择拆分商品！"),
                               1};

// Refers to one of two constants of the file, so a caller can keep the reference for the whole
// posting.
const ConversionTables& tablesOf(Conversion kind) { return kind == Conversion::Split ? kSplit : kBundle; }

// A draft's lines are read and posted only while it still holds its number, which is the document's.
const ConversionTables& tablesOfDraft(const DocumentDraft& draft, ConversionDoc& doc) {
    // The draft's number is written over whatever number `doc` came with. Callers hold `doc` as
    // their own copy, so the change does not reach the window's data.
    draft.requireReservation();
    doc.number = draft.number();
    return tablesOf(conversionOf(draft.kind()));
}

// Lines of the number with their amounts recomputed from quantity and cost.
QVector<Line> conversionLines(const ConversionTables& t, const QString& number, const LoginState& who) {
    // The stored line amount is not read. It is worked out below from quantity and cost, and
    // insertConversionHeader stores the same figure, so the sum and the booked lines agree: 3
    // pieces at 1.25 make 3.75.
    const Rows rows = openSelect(QStringLiteral("select g_sn,%1 as sl,%2 as dj,ck_sn from %3 where gl_djh=? and "
                                                "a_name=? order by id")
                                     .arg(t.lineQty, t.linePrice, t.lines),
                                 {number, who.operatorName});
    QVector<Line> lines;
    for (int i = 0; i < rows.count(); ++i) {
        Line l;
        l.goodsSn = rows.text(i, QStringLiteral("g_sn"));
        l.quantity = rows.number(i, QStringLiteral("sl"));
        l.price = rows.number(i, QStringLiteral("dj"));
        l.amount = round4(l.quantity * l.price);
        l.warehouseSn = rows.text(i, QStringLiteral("ck_sn"));
        lines << l;
    }
    return lines;
}

void requireConversionQuantity(const ConversionTables& t, double quantity) {
    refuseIf(quantity <= 0, t.noun + QStringLiteral("数量必须大于0！"));
}

// The goods of the header with its stock row in the warehouse, and a quantity to convert.
StockRow requireHeaderGoods(const ConversionTables& t, const ConversionDoc& doc) {
    // A bundle needs the stock row too, though the row may hold 0: its goods must already be kept
    // in the warehouse where it arrives. The row is returned as it stood before the move, which is
    // what wholeValue has to judge by.
    const auto g = goodsInfo(doc.goodsSn);
    const auto row = stockRow(doc.goodsSn, doc.warehouseSn);
    refuseIf(!g || !g->active || doc.goodsSn == kDiscountGoods || !row, t.missingGoods);
    requireConversionQuantity(t, doc.quantity);
    return *row;
}

void requireLines(const ConversionTables& t, const QVector<Line>& lines) {
    // Lines may lie in different warehouses, so the warehouse is checked line by line. A cost of 0
    // passes, a quantity of 0 does not.
    for (const Line& l : lines) {
        const GoodsInfo g = requireGoods(l.goodsSn);
        requireWarehouse(l.warehouseSn);
        refuseIf(l.quantity <= 0, QStringLiteral("商品%1的%2数量必须大于0！").arg(g.name, t.noun));
        refuseIf(l.price < 0, QStringLiteral("商品%1的%2成本不能为负数！").arg(g.name, t.noun));
    }
}

// The side that leaves the stock must be held: the whole goods of a split, the components of a
// bundle (lines of one goods and warehouse compared with the stock together).
void requireStockLeaving(const ConversionTables& t, const ConversionDoc& doc, const StockRow& whole,
                         const QVector<Line>& lines) {
    // A split uses `doc` and `whole` and ignores `lines`, a bundle the reverse. That is why
    // callers can pass {} for what their kind does not need.
    if (t.wholeSign < 0) {
        // The whole goods has to be covered both in its warehouse and in its total: with 5 in the
        // warehouse but a total of 3, splitting 4 is refused.
        const GoodsInfo goods = requireGoods(doc.goodsSn);
        refuseIf(compareMoney(doc.quantity, whole.quantity) > 0 || compareMoney(doc.quantity, goods.total) > 0,
                 QStringLiteral("拆分数量不允许大于库存数量！"));
        return;
    }
    QHash<Key, double> out;
    // Lines of 3 and 4 of one goods from the same warehouse need 7 there; from two warehouses they
    // need 3 in the one and 4 in the other.
    for (const Line& l : lines) out[Key(l.goodsSn, l.warehouseSn)] += l.quantity;
    for (auto it = out.cbegin(); it != out.cend(); ++it) {
        const auto row = stockRow(it.key().first, it.key().second);
        refuseIf(!row, QStringLiteral("该仓库没有此商品，请选择商品！"));
        refuseIf(compareMoney(it.value(), row->quantity) > 0, QStringLiteral("库存不足，请重新输入捆绑数量！"));
    }
}

double linesTotal(const QVector<Line>& lines) {
    // Adds amounts that are already rounded, so the result is the sum of the booked lines. The
    // last rounding removes what binary addition leaves behind.
    double total = 0;
    for (const Line& l : lines) total += l.amount;
    return round4(total);
}

// The unit cost and value the header goods moves at: its stock's cost, except that a bundle
// arriving where the goods' row holds nothing (0 or below) has no cost to keep and comes at its
// components' value.
struct WholeValue {
    double unitCost = 0;
    double value = 0;
};
WholeValue wholeValue(const ConversionTables& t, const ConversionDoc& doc, const StockRow& whole, double linesValue) {
    // A bundle of 3 made of components worth 10, arriving in an empty row, gets a unit cost of
    // 3.3333 but keeps the value 10, so the rounding leaves no difference to book. Arriving where
    // stock costs 3, it is worth 9 and differs from its components by 1. The quantity test also
    // guards the division, since the preview comes here without checking the quantity.
    if (t.wholeSign > 0 && whole.quantity < kMoneyTolerance && doc.quantity > 0)
        return {round4(linesValue / doc.quantity), linesValue};
    return {whole.cost, round4(doc.quantity * whole.cost)};
}

void insertConversionHeader(const ConversionTables& t, const ConversionDoc& doc, double unitCost,
                            const LoginState& who) {
    // The names filled in are the table and its date, cost, quantity and note columns. Their
    // places in the column list have to match the order of the values below.
    execSQL(QStringLiteral("insert into %1 (gl_djh,ck_sn,%2,g_sn,%3,%4,u_sn,a_name,%5) values (?,?,?,?,?,?,?,?,?)")
                .arg(t.header, t.dateColumn, t.costColumn, t.qtyColumn, t.noteColumn),
            {doc.number, doc.warehouseSn, doc.date, doc.goodsSn, round4(unitCost), round4(doc.quantity), doc.staffSn,
             who.operatorName, doc.note});
    // Amounts of the lines as they are booked.
    execSQL(QStringLiteral("update %1 set %2=round(%3*%4,4) where gl_djh=? and a_name=?")
                .arg(t.lines, t.lineAmount, t.lineQty, t.linePrice),
            {doc.number, who.operatorName});
}

}  // namespace

// Throws like lossKindOf, since a wrong guess would write into the other kind's tables.
Conversion conversionOf(const DocKind& kind) {
    const QLatin1String prefix(kind.prefix);
    if (prefix == QLatin1String("CF")) return Conversion::Split;
    if (prefix == QLatin1String("KB")) return Conversion::Bundle;
    throw DbError(QStringLiteral("%1不是拆分单或捆绑单").arg(QString::fromUtf8(kind.name)));
}

const DocKind& conversionDocKind(Conversion kind) {
    return *docKindByPrefix(kind == Conversion::Split ? QStringLiteral("CF") : QStringLiteral("KB"));
}

// Handles both directions in one sequence: check, value the header goods from its stock before the
// move, write the header, move the header goods, move the lines the opposite way, and book what
// the two sides differ by. `doc` gives the header; the lines come from the draft's line table.
ConversionResult postConversion(DocumentDraft& draft, ConversionDoc doc, const LoginState& who) {
    Transaction tx;
    const ConversionTables& t = tablesOfDraft(draft, doc);
    requireDate(doc.date);
    requireStaff(doc.staffSn);
    requireWarehouseChosen(doc.warehouseSn);
    requireWarehouse(doc.warehouseSn);
    const StockRow whole = requireHeaderGoods(t, doc);
    // A split can be tested from the header alone and is refused before its lines are read. A
    // bundle's test needs the lines and waits until requireLines has passed them.
    if (t.wholeSign < 0) requireStockLeaving(t, doc, whole, {});
    const QVector<Line> lines = conversionLines(t, doc.number, who);
    refuseIf(lines.isEmpty(), QStringLiteral("没有%1商品，不能保存！").arg(t.noun));
    requireLines(t, lines);
    if (t.wholeSign > 0) requireStockLeaving(t, doc, whole, lines);
    requireFreeNumber(t.header, doc.number);

    ConversionResult r;
    r.lineCount = int(lines.size());
    r.linesValue = linesTotal(lines);
    // Works from `whole`, which was read before the moves. Read afterwards, the row of an arriving
    // bundle would no longer show that it had been empty.
    const WholeValue w = wholeValue(t, doc, whole, r.linesValue);
    r.unitCost = w.unitCost;
    r.headerValue = w.value;
    const QString month = doc.date.left(7);
    initKcjs(month);
    insertConversionHeader(t, doc, r.unitCost, who);
    const double in = t.wholeSign;  // how the header goods moves; the lines move the other way
    // What arrives where its goods hold stock keeps their average cost; where they hold none (or
    // have no row), it comes at its own cost: a piece at the line's, a bundle at the unit cost.
    if (in > 0)
        posting::moveStockIn(doc.goodsSn, doc.warehouseSn, doc.quantity, r.unitCost);
    else
        posting::moveStockKeepCost(doc.goodsSn, doc.warehouseSn, -doc.quantity, r.unitCost);
    posting::moveGoodsTotal(doc.goodsSn, in * doc.quantity);
    // Takes the value and not quantity times unit cost: the bundle of 3 worth 10 moves the month
    // by 10, not by 9.9999.
    moveMonth(month, doc.warehouseSn, in * doc.quantity, in * r.headerValue);
    // A line may lie in another warehouse than the header goods, so it moves the row and the month
    // of its own warehouse.
    for (const Line& l : lines) {
        if (in < 0)
            posting::moveStockIn(l.goodsSn, l.warehouseSn, l.quantity, l.price);
        else
            posting::moveStockKeepCost(l.goodsSn, l.warehouseSn, -l.quantity, l.price);
        // Minus `in`: a split adds the pieces to their goods' totals, a bundle takes the
        // components off theirs.
        posting::moveGoodsTotal(l.goodsSn, -in * l.quantity);
        moveMonth(month, l.warehouseSn, -in * l.quantity, -in * l.amount);
    }
    // One piece costing 20 split into pieces worth 19 lowers the month's stock value by 1, and the
    // expense row accounts for that difference. Equal values book no row.
    r.difference = amountDifference(r.headerValue, r.linesValue);
    if (!isZero(r.difference))
        addExpense(doc.date, t.noun + QStringLiteral("成本差额"), r.difference, doc.staffSn,
                   QStringLiteral("%1单%2成本差额").arg(t.noun, doc.number), who.operatorName, QStringLiteral("费用"));
    writeLog(QStringLiteral("增加%1单%2，共%3种商品").arg(t.noun, doc.number).arg(lines.size()));
    commitDraft(tx, draft);
    return r;
}

// Tests the header before posting and changes nothing. postConversion makes the same checks again
// inside its transaction, as the stock may have moved in the meantime.
void checkConversionHeader(Conversion kind, const ConversionDoc& doc) {
    const ConversionTables& t = tablesOf(kind);
    const StockRow whole = requireHeaderGoods(t, doc);
    if (t.wholeSign < 0) requireStockLeaving(t, doc, whole, {});
}

// The goods code is passed on unchecked, which is left to requireHeaderGoods, and the number is
// not set, because tablesOfDraft takes it from the draft.
ConversionDoc conversionInput(const ConversionForm& form) {
    ConversionDoc d;
    d.warehouseSn = chosenCode(form.warehouseName, form.warehouseSn);
    d.goodsSn = form.goodsSn;
    d.quantity = form.quantity;
    d.date = Clock::dateText(form.date);
    d.staffSn = chosenStaff(form.staffName, form.staffSn);
    d.note = filterText2(form.note.trimmed());
    requireStaffChosen(d.staffSn);
    requireWarehouseChosen(d.warehouseSn);
    requireConversionQuantity(tablesOf(form.kind), d.quantity);
    return d;
}

// The pieces of a split arrive, so a positive quantity is all they need. A component of a bundle
// is compared with its warehouse's stock by itself here; adding up several lines of one goods is
// left to postConversion.
void checkConversionLine(Conversion kind, const QString& goodsSn, const QString& warehouseSn, double quantity) {
    const ConversionTables& t = tablesOf(kind);
    requireConversionQuantity(t, quantity);
    if (t.wholeSign < 0) return;
    Line l;
    l.goodsSn = goodsSn;
    l.warehouseSn = warehouseSn;
    l.quantity = quantity;
    requireStockLeaving(t, {}, {}, {l});
}

// Shows the moves a posting would make, from the same conversionLines and wholeValue, so the
// values agree with the posting as long as stock and lines stay the same. It does not refuse
// missing goods, which appear with an empty name.
void fillConversionPreview(const DocumentDraft& draft, ConversionDoc doc, const LoginState& who) {
    Transaction tx;
    const ConversionTables& t = tablesOfDraft(draft, doc);
    clearPreview(who);
    // A movement as its preview columns: out quantity and value, or in quantity and value.
    auto addRow = [&who](const QString& goodsSn, bool out, double quantity, double value, double before) {
        const auto g = goodsInfo(goodsSn);
        addPreviewRow(goodsSn, g ? g->name : QString(), out ? quantity : 0, out ? value : 0, out ? 0 : quantity,
                      out ? 0 : value, before, out ? before - quantity : before + quantity, who);
    };
    // The lines go the opposite way from the header goods, hence the negation in the loop below.
    const bool wholeLeaves = t.wholeSign < 0;
    // Without a stock row the header goods counts as 0 held at a cost of 0, so the preview can
    // still be filled.
    const StockRow whole = stockRow(doc.goodsSn, doc.warehouseSn).value_or(StockRow{});
    const QVector<Line> lines = conversionLines(t, doc.number, who);
    // Splitting 2 of a goods held 5 times at a cost of 20 shows 2 out with a value of 40, and a
    // stock of 5 before and 3 after.
    addRow(doc.goodsSn, wholeLeaves, doc.quantity, wholeValue(t, doc, whole, linesTotal(lines)).value, whole.quantity);
    for (const Line& l : lines)
        addRow(l.goodsSn, !wholeLeaves, l.quantity, l.amount, toNumber(getStockQty(l.warehouseSn, l.goodsSn)));
    tx.commit();
}

// ---------------------------------------------------------------- opening stock

namespace {

// Zero is allowed for both, so goods can be opened in a warehouse without stock and still get the
// row that requireHeaderGoods asks for.
void requireOpeningFigures(const OpeningStock& o) {
    refuseIf(o.quantity < 0, QStringLiteral("期初数量不能为负数！"));
    refuseIf(o.cost < 0, QStringLiteral("成本价不能为负数！"));
}

}  // namespace

// Creates the first stock row of a goods in a warehouse, dated today, and carries it into the
// goods' total, the month and the ledger. The opening counts as a purchase as well: 10 pieces at
// 2.5 add 10 and 25 to the month's stock figures and the same to its purchase figures.
void postOpeningStock(const OpeningStock& o, const LoginState& who) {
    Transaction tx;
    requireWarehouse(o.warehouseSn);
    const auto g = goodsInfo(o.goodsSn);
    refuseIf(!g || !g->active || o.goodsSn == kDiscountGoods, QStringLiteral("商品%1已不存在！").arg(o.goodsSn));
    requireOpeningFigures(o);
    // One opening per goods and warehouse: a second would count its quantity again in the total
    // and the month. A wrong opening is changed through correctOpeningStock.
    refuseIf(stockRow(o.goodsSn, o.warehouseSn).has_value(),
             QStringLiteral("商品%1在该仓库已经建账，不能重复建账！").arg(g->name));
    const QString today = Clock::todayText();
    const QString month = today.left(7);
    initKcjs(month);
    const double value = round4(o.quantity * o.cost);
    posting::moveStockKeepCost(o.goodsSn, o.warehouseSn, o.quantity, o.cost);
    posting::moveGoodsTotal(o.goodsSn, o.quantity);
    posting::MonthFigures f;
    f.stockQty = o.quantity;
    f.stockValue = value;
    f.purchaseQty = o.quantity;
    f.purchaseAmount = value;
    posting::addToMonth(month, o.warehouseSn, f);

    posting::LedgerRow row;
    // correctOpeningStock finds the ledger row by this flag and the partner name 期初建账 set below,
    // so neither can change here alone.
    row.flag = QStringLiteral("cj");
    row.date = today;
    row.goodsSn = o.goodsSn;
    row.goodsName = g->name;
    row.goodsShortCode = g->shortCode;
    row.unit = g->unit;
    row.model = g->model;
    row.colour = g->colour;
    row.price = o.cost;
    row.quantity = o.quantity;
    row.amount = value;
    row.staffName = getDefaultUserName();
    row.operatorName = who.operatorName;
    row.warehouseSn = o.warehouseSn;
    row.warehouseName = warehouseName(o.warehouseSn);
    row.partnerName = QStringLiteral("期初建账");
    // There was no stock row before, so what remains after this entry is the opening quantity
    // itself.
    row.remaining = o.quantity;
    row.rate = 1;
    posting::addLedgerRow(row);
    tx.commit();
}

void checkOpeningCorrectable(const QString& goodsSn) {
    // The warehouse is not part of the condition: one row of the goods in jxc_jhsp closes the
    // correction for its other warehouses too.
    refuseIf(anyRow(QStringLiteral("select 1 from jxc_jhsp where g_sn=?"), {goodsSn}),
             QStringLiteral("该商品发生过业务，不能修改建账信息！"));
}

// Overwrites the opening figures of the stock row and the ledger row, but passes only the
// difference on to the goods' total and the month, which also hold the figures of other stock.
void correctOpeningStock(const OpeningStock& o, const LoginState& who) {
    Q_UNUSED(who);
    Transaction tx;
    requireWarehouse(o.warehouseSn);
    checkOpeningCorrectable(o.goodsSn);
    requireOpeningFigures(o);
    // Read before correctOpeningRow overwrites the row, because the differences below need the old
    // quantity and cost.
    const auto old = stockRow(o.goodsSn, o.warehouseSn);
    refuseIf(!old, QStringLiteral("该商品在此仓库没有建账信息！"));
    // The difference is booked in today's month, whichever month the opening was entered in.
    const QString month = Clock::todayText().left(7);
    initKcjs(month);
    posting::correctOpeningRow(o.goodsSn, o.warehouseSn, o.quantity, o.cost);
    execSQL(QStringLiteral("update jxc_goodslist set gl_dj=?,gl_sl=?,gl_zje=? where gl_flag='cj' and "
                           "ghs_name=? and g_sn=? and ck_sn=?"),
            {round4(o.cost), round4(o.quantity), round4(o.quantity * o.cost), QStringLiteral("期初建账"), o.goodsSn,
             o.warehouseSn});
    // Going from 10 at a cost of 2 to 8 at a cost of 3 moves the quantity by -2 and the value by
    // 24 - 20 = 4. The two can have opposite signs, so the value is taken from both full products
    // and not from the change in quantity.
    const double d = o.quantity - old->quantity;
    const double v = o.quantity * o.cost - old->quantity * old->cost;
    posting::moveGoodsTotal(o.goodsSn, d);
    posting::MonthFigures f;
    f.stockQty = d;
    f.stockValue = round4(v);
    f.purchaseQty = d;
    f.purchaseAmount = round4(v);
    posting::addToMonth(month, o.warehouseSn, f);
    tx.commit();
}

}  // namespace jxc

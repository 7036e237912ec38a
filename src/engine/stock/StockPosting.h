#pragma once
// Stock documents as services: transfer, loss and overflow, split, bundle, opening stock and its
// correction. Each posting runs in one Transaction, reads the operator's lines and the stock it
// moves inside it, and refuses with jxc::Refusal (nothing written) when the document cannot be
// booked: no lines, a quantity not above 0 or a negative cost, a warehouse that holds no row of a
// goods it gives out, more out than the warehouse holds, a number already used, a warehouse,
// staff member or goods that no longer exists.

#include "datalayer/LoginState.h"

#include <QDate>
#include <QString>

namespace jxc {

// Stock may go below zero: 库存为零时允许采购退货、销售 on, and the cost method not "1".
bool negativeStockAllowed(const LoginState& who);

struct TransferDoc {
    QString number;  // DB number; the lines are the operator's jxc_dbsp rows under it
    QString outWarehouseSn;
    QString inWarehouseSn;
    QString date;  // yyyy-MM-dd
    QString staffSn;
    QString note;
};
void requireDistinctWarehouses(const QString& outSn, const QString& inSn);

// What a stock document's window shows when it saves, as plain values: a box whose text is empty
// has nothing chosen, whatever its code; the staff box's "-1" is its 新增经办人 entry.
struct StockDocumentForm {
    QString number;
    int lineCount = 0;
    QString staffName;
    QString staffSn;
    QDate date;
    QString note;  // as typed
};
struct TransferForm : StockDocumentForm {
    QString outWarehouseName, outWarehouseSn;
    QString inWarehouseName, inWarehouseSn;
};
// The transfer of the form, refused in this order: no lines ("没有调拨商品，不能保存！"), no staff
// member, no out warehouse, no in warehouse, the same warehouse twice. The note is stored trimmed,
// filtered and at most 64 characters long. The posting refuses the same again in its transaction.
TransferDoc transferInput(const TransferForm& form);
// Returns the number of lines posted.
int postTransfer(const TransferDoc& doc, const LoginState& who);

enum class LossKind { Loss, Overflow };

// Header and line tables and columns of a kind, chosen by code only.
struct LossTables {
    QString header, lines, dateColumn, noteColumn, qty, price, amount, lineNote, prefix;
};
LossTables lossTables(LossKind kind);

struct LossDoc {
    LossKind kind = LossKind::Loss;
    QString number;  // BS / BY number; the lines are the operator's rows under it
    QString warehouseSn;
    QString date;
    QString staffSn;
    QString note;
};
struct LossForm : StockDocumentForm {
    LossKind kind = LossKind::Loss;
    QString warehouseName, warehouseSn;
};
// The loss or overflow of the form, refused in this order: no lines ("请选择商品！"), no staff
// member, no warehouse. The note is stored trimmed and filtered.
LossDoc lossInput(const LossForm& form);
struct LossResult {
    int lineCount = 0;
    double total = 0;  // sum of the line amounts at purchase price
};
LossResult postLossDoc(const LossDoc& doc, const LoginState& who);
// The confirmation preview in the operator's jxc_cfsptmp rows: per line the quantity, unit price,
// the goods' total stock and that stock after posting. Returns the lines' total amount.
double fillLossPreview(LossKind kind, const QString& number, const LoginState& who);

// Split: a quantity of one goods leaves one warehouse; the pieces (the operator's jxc_cfsp rows
// under the number) go into their warehouses.
// Bundle: the components (jxc_kbsp rows) leave their warehouses; the bundle goods arrives.
struct ConversionDoc {
    QString number;       // CF / KB number
    QString warehouseSn;  // source of a split, receiving warehouse of a bundle
    QString goodsSn;
    double quantity = 0;
    QString date;
    QString staffSn;
    QString note;
};
struct ConversionResult {
    int lineCount = 0;
    // kc_cbj of the goods in the warehouse; a bundle arriving where its goods hold nothing has no
    // cost to keep and comes at its components' value (their value per unit, no difference).
    double unitCost = 0;
    double headerValue = 0;  // quantity x unit cost
    double linesValue = 0;   // sum of the line amounts
    double difference = 0;   // booked as 拆分成本差额 / 捆绑成本差额 when not 0
};
// One posting for both: the tables and which side leaves the stock follow the kind.
enum class Conversion { Split, Bundle };
ConversionResult postConversion(Conversion kind, const ConversionDoc& doc, const LoginState& who);
inline ConversionResult postSplit(const ConversionDoc& doc, const LoginState& who) {
    return postConversion(Conversion::Split, doc, who);
}
inline ConversionResult postBundle(const ConversionDoc& doc, const LoginState& who) {
    return postConversion(Conversion::Bundle, doc, who);
}
// What the split or bundle page shows when it posts, as plain values.
struct ConversionForm {
    Conversion kind = Conversion::Split;
    QString number;
    QString warehouseName, warehouseSn;
    QString goodsSn;  // the header goods taken at the first step
    double quantity = 0;
    QDate date;
    QString staffName, staffSn;
    QString note;  // as typed
};
// The document of the form, refused in this order: no staff member, no warehouse, a quantity not
// above 0 ("拆分数量必须大于0！" / "捆绑数量必须大于0！"). The note is stored trimmed and filtered.
ConversionDoc conversionInput(const ConversionForm& form);
// The posting's checks of the header goods, made before the pieces are entered: the goods held
// in the warehouse, a quantity above 0 and, for a split, not above the stock.
void checkConversionHeader(Conversion kind, const ConversionDoc& doc);
// The posting's checks of one piece or component as it is entered: a quantity above 0 (the
// header's text) and, for a bundle, a warehouse that holds enough of the goods.
void checkConversionLine(Conversion kind, const QString& goodsSn, const QString& warehouseSn, double quantity);
// The step-3 preview in the operator's jxc_cfsptmp rows.
void fillConversionPreview(Conversion kind, const ConversionDoc& doc, const LoginState& who);
inline void fillSplitPreview(const ConversionDoc& doc, const LoginState& who) {
    fillConversionPreview(Conversion::Split, doc, who);
}

// Opening stock of one goods in one warehouse.
struct OpeningStock {
    QString warehouseSn;
    QString goodsSn;
    double quantity = 0;
    double cost = 0;
};
void postOpeningStock(const OpeningStock& opening, const LoginState& who);
// Refuses goods that were ever bought: "该商品发生过业务，不能修改建账信息！".
void checkOpeningCorrectable(const QString& goodsSn);
// Sets the warehouse's row to the quantity and cost; totals and month figures move by the
// difference from the stock the row holds now.
void correctOpeningStock(const OpeningStock& opening, const LoginState& who);

}  // namespace jxc

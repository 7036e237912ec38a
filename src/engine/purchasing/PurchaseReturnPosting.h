#pragma once
// Purchase returns: goods sent back to a supplier. A return is posted at once (no pending state):
// stock goes out at unchanged cost, the supplier's balance and the receiving account move, the
// ledger gets negative "ct" rows and the day and month rows fall by the returned amounts (the
// purchase amount by the return total, as receipts add their payable whether paid or not).
// A return made against a receipt (the whole receipt or one of its lines, prepared by the
// purchase document browser) may return of each goods at most what that receipt brought in less
// what earlier returns against it took back.
// The return being entered is a CT draft (engine/documents/DocumentDraft.h): what writes its lines
// and its posting take the draft, and refuse one that lost its number.
// Each service runs in one Transaction and refuses with jxc::Refusal, writing nothing.

#include "datalayer/LoginState.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/documents/DocumentPosting.h"

#include <QDate>
#include <QString>

#include <optional>

namespace jxc {

class DocumentDraft;

// What the return window gathers; the lines are its draft's.
struct PurchaseReturn {
    QString supplierSn;
    QString warehouseSn;
    QString staffSn;
    QString date;         // yyyy-MM-dd
    double received = 0;  // refunded by the supplier now
    QString account;      // name of the receiving account (jxc_yhzh.yh_name)
    QString remark;
    QString sourceReceipt;       // the receipt returned against; empty for a free return
    bool wholeDocument = false;  // the whole source receipt is returned
};

// What the purchase return window shows when it saves, as plain values.
struct PurchaseReturnForm {
    DocumentHeaderValues header;  // the supplier's name is the partner
    QString supplierSn;
    QDate date;
    double received = 0;
    QString account;  // the receiving account box's text
    QString remark;   // as typed
    QString sourceReceipt;
    bool wholeDocument = false;
};

// Refuses goods added to a return whose supplier box is empty ("请选择供货商！").
void requireReturnSupplier(const QString& supplierName);

// What the return window has when a receipt (or its line) is to be returned from the purchase query.
struct ReturnOfReceiptStart {
    int lineCount = 0;  // lines already entered
    QString supplierName;
    int warehouseCount = 0;  // warehouses and staff members the window can choose from
    int staffCount = 0;
};

// Refuses the first that fails: lines entered ("请先保存本次的退货单据！"), no supplier
// ("请选择供货商！"), no warehouse ("请选择仓库！"), no staff member ("请选择经办人！").
void checkReturnOfReceiptStart(const ReturnOfReceiptStart& start);

// The return of the form, refused as the header check refuses ("没有可保存的商品！" without lines,
// "请选择供货商！" without a supplier). The note is trimmed and filtered.
PurchaseReturn purchaseReturnInput(const PurchaseReturnForm& form);

struct PurchaseReturnResult {
    QString number;
    double total = 0;  // sum of the lines, a whole receipt's discount line included
    double received = 0;
    int lineCount = 0;  // goods lines
};

// Total of the draft's lines, the discount line of a whole receipt included.
double returnTotal(const DocumentDraft& draft);

// Posts the draft's lines as the return: staff counter, header (amounts negated), cash journal and account, supplier
// balance, day and month rows, then per line stock (cost kept), goods, ledger and movement rows,
// the source receipt's mark and the log. The discount line a whole receipt brings (goods
// 00000000, quantity 0, a negative amount) lowers the total and gets its ledger row, no stock; the
// month's stock value falls by the goods lines alone, as the receipt raised it. Refused besides:
// no goods line, a discount line with a quantity, a total below 0, a draft that lost its number.
// The draft is closed once posted.
PurchaseReturnResult postPurchaseReturn(DocumentDraft& draft, const PurchaseReturn& r, const LoginState& who);

// A receipt to return against, as the return window shows it.
struct ReturnSource {
    QString receipt;
    QString supplierSn, supplierName;
    QString warehouseSn, warehouseName;
    QString staffSn, staffName;
    QString remark;
    double total = 0;     // of the lines copied
    double received = 0;  // proposed refund: what was paid on those lines, at most their total
    int lineCount = 0;
};

// Copies the receipt's lines (all of them with the discount line, so that the return's total is
// what was payable, or only the jxc_jhsp row `lineId`) into the return's draft, each with what is
// still left to return of it. Refused: a draft that has lines already ("请先保存本次的退货单据！") or
// lost its number, a whole receipt that was returned before ("该单据已经进行过整单退货，不能重复退货！"),
// a receipt or line with nothing left to return.
// The receipt's supplier, staff, warehouse, note and refund replace those of `shown` (the header
// the window shows; the one kept with the draft when none is given), kept with the lines.
ReturnSource prepareReturnFromReceipt(DocumentDraft& draft, const QString& receipt, qint64 lineId,
                                      const std::optional<DraftHeader>& shown = std::nullopt);

// The receipt a return's draft was taken from, as its source (the header's supplier, warehouse,
// staff member and note), when it has one; `whole` receives whether all of it came over. A return
// taken back after a crash goes on against its receipt.
std::optional<ReturnSource> returnSourceOf(const DocumentDraft& draft, bool* whole);

// What is left to return of a goods against a receipt: received there less returned against it.
double purchaseReturnableQuantity(const QString& receipt, const QString& goodsSn);

}  // namespace jxc

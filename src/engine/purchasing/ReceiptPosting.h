#pragma once
// Purchase receipts: posting a receipt, saving it pending, auditing a pending one.
// Each runs in one Transaction and refuses with jxc::Refusal (nothing written) when the receipt
// cannot be booked: a draft that no longer holds its number, no lines, a supplier, warehouse, staff
// member, account or goods that no longer exists, or a number another receipt already holds.

#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "engine/documents/DocumentPosting.h"

#include <QDate>
#include <QString>

namespace jxc {

class DocumentDraft;

// How an underpayment is booked: kept as a debt (also the empty mode), written off as the
// supplier's discount, or taken from the shop's advance with the supplier.
inline constexpr const char* kDifferenceDebt = kModeDebt;
inline constexpr const char* kDifferenceDiscount = kModeDiscount;
inline constexpr const char* kDifferenceAdvance = kModeAdvance;

// What the receipt window gathers; the lines and the number are its draft's (a CJ draft).
struct Receipt {
    QString supplierSn;
    QString warehouseSn;
    QString staffSn;
    QString date;         // yyyy-MM-dd
    double paid = 0;
    QString account;      // name of the paying account (jxc_yhzh.yh_name)
    QString remark;
    QString externalNumber;  // the supplier's own number
    QString differenceMode;  // kDifference..., or empty
};

// What the receipt window shows when it saves, as plain values.
struct ReceiptForm {
    DocumentHeaderValues header;  // the supplier's name is the partner
    QString supplierSn;
    QDate date;
    double paid = 0;
    QString account;         // the paying account box's text
    QString remark;          // as typed
    QString externalNumber;  // as typed
    QString differenceMode;  // the save dialog's answer
};

// The receipt of the form, refused as the header check refuses ("请选择供货商！" without a supplier).
// The note and 原始单号 (the partner's own number for the document) are stored trimmed and
// without the characters stored texts never hold (filterText).
Receipt receiptInput(const ReceiptForm& form);

struct ReceiptResult {
    QString number;
    double payable = 0;     // sum of the goods lines
    double paid = 0;
    double difference = 0;  // paid - payable; 0 when less than half a fen
    int lineCount = 0;      // goods lines posted
};

// Posts the draft's lines as the receipt: header, cash journal and account, supplier balance,
// advance voucher, day and month rows, ledger and movement rows, stock with its moving-average
// cost, goods prices, staff counter and log; the draft's reservation ends and the draft closes.
ReceiptResult postReceipt(DocumentDraft& draft, const Receipt& receipt, const LoginState& who);

// Saves the draft's lines as a pending receipt (jxc_shdj/jxc_shsp, serial numbers kept): no stock
// or account changes. The lines leave jxc_jhsp; the staff member's purchase counter grows by one;
// the draft closes.
ReceiptResult savePendingReceipt(DocumentDraft& draft, const Receipt& receipt, const LoginState& who);

struct ReceiptAudit {
    QString number;  // gl_djh of the pending receipt
    double paid = 0;
    QString remark;
    QString differenceMode;
    ShownRow shownRow = std::nullopt;  // the header row the pending list showed; none: the one under the number
    QByteArray shownVersion;           // the version the audit dialog showed (viewPending); empty: as it is
};

// Posts a pending receipt as the receipt posting does and marks it audited, only if it is still
// pending, still the row the list showed and still the version the dialog showed (openAudit):
// auditing it a second time, a pending receipt that drew its number since or one changed since is
// refused and posts nothing.
ReceiptResult auditPendingReceipt(const ReceiptAudit& audit, const LoginState& who);

}  // namespace jxc

#pragma once
// Sales: posting a sale, saving it pending, auditing a pending one, and holding the lines of the
// sale being entered. Each runs in one Transaction and refuses with jxc::Refusal (nothing
// written) when the sale cannot be booked: a draft that no longer holds its number, no lines, a
// customer, warehouse, staff member, account or goods that no longer exists, or a number another
// sale already holds. A refused posting leaves the draft as it was.

#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "engine/documents/DocumentPosting.h"

#include <QDate>
#include <QString>

namespace jxc {

class DocumentDraft;

// How a difference between receivable and received is booked (d = receivable - received):
// "qk" the customer owes d (d > 0) / the shop keeps the surplus (d < 0);
// "yh" d is the customer's discount (d > 0) / the surplus becomes the customer's deposit (d < 0);
// "yfk" d is taken from the customer's advance (d > 0 only);
// empty: as "qk" when d > 0, as "yh" when d < 0.
inline constexpr const char* kSaleDebt = kModeDebt;
inline constexpr const char* kSaleDiscount = kModeDiscount;
inline constexpr const char* kSaleAdvance = kModeAdvance;

// The reserved goods of the discount-balancing line.
inline constexpr const char* kDiscountGoodsSn = "00000000";

// What the sales window gathers; the lines and the number are its draft's (an XS draft).
struct SaleHeader {
    QString customerSn;
    QString warehouseSn;
    QString staffSn;
    QString date;         // yyyy-MM-dd
    double received = 0;
    QString account;      // name of the receiving account (jxc_yhzh.yh_name)
    QString remark;
    QString externalNumber;  // 原始单号
    QString differenceMode;  // kSale..., or empty
    QString reminderDate;    // payment reminder, kept with "qk" when the customer owes
};

// What the sales window shows when it saves, as plain values.
struct SaleForm {
    DocumentHeaderValues header;  // the customer's name is the partner
    QString customerSn;
    QDate date;
    double received = 0;
    QString account;         // the receiving account box's text
    QString remark;          // as typed
    QString externalNumber;  // as typed
    QString differenceMode;  // the save dialog's answers
    QString reminderDate;
};

// The sale of the form, refused as the header check refuses ("请选择客户！" without a customer).
// The note and 原始单号 (the partner's own number for the document) are stored trimmed and
// without the characters stored texts never hold (filterText).
SaleHeader saleInput(const SaleForm& form);

// The sale side of a document whose window stored its lines itself, as the operator's jxc_lsxssp
// rows under `number` (a transfer sale, a loan turned into a sale).
struct Sale : SaleHeader {
    QString number;  // XS number
};

struct SaleResult {
    QString number;
    double receivable = 0;  // sum of the goods lines
    double received = 0;
    double difference = 0;  // receivable - received, rounded to the fen
    int lineCount = 0;      // goods lines posted
};

// Receivable - received rounded to the fen: what the difference dialog and the posting see.
double saleDifference(double receivable, double received);

// Posts the draft's lines as the sale: header, cash journal and account, customer balance,
// advance voucher, day and month rows, ledger and movement rows, stock (cost kept), goods
// counters, staff counter and log; the draft's reservation ends and the draft closes.
SaleResult postSale(DocumentDraft& draft, const SaleHeader& sale, const LoginState& who);

// The sale side of a transfer sale (ls_dhbz = 1 on the header): booked as postSale books it, but
// no stock quantity moves: the warehouse's sold quantity grows (a missing stock row starts at 0
// held), the goods' total stock and the month's closing stock stay. `lines` are the transfer sale
// draft's (DocumentDraft::postingLines()). Joins the caller's transaction.
SaleResult postTransferSaleSide(const Sale& sale, const Rows& lines, const LoginState& who);

// The sale of lent goods (they left the stock when lent): booked as postSale books it with the
// empty difference mode (the unpaid rest stays with the customer, a surplus is a deposit), the
// cost at the warehouse's stock cost; only the sold quantity grows, the staff counter stays. The
// cash journal row carries `cashRemark` (the note as typed) where the header has the sale's note.
// Joins the caller's transaction.
SaleResult postLoanSaleSide(const Sale& sale, const QString& cashRemark, const LoginState& who);

// A retail sale whose lines another table holds (a desk's configuration sheet): `lines` with the
// columns of DocumentDraft::postingLines (g_sn, dj, dzl, sl, zje, a_name, g_xlh) are written as the
// sale's lines and booked as postSale books them with the discount mode: what was not received is
// the customer's discount on a balancing line. The cash journal row is of kind `cashKind`; `log`
// gets the number and the count of goods lines. Joins the caller's transaction.
SaleResult postSaleOfLines(const Sale& sale, const Rows& lines, const QString& cashKind, const QString& log,
                           const LoginState& who);

// Saves the draft's lines as a pending sale (jxc_shdj/jxc_shsp, serial numbers kept): no stock or
// account changes. The lines leave jxc_lsxssp; the staff member's sales counter grows by one; the
// draft closes.
SaleResult savePendingSale(DocumentDraft& draft, const SaleHeader& sale, const LoginState& who);

struct SaleAudit {
    QString number;  // gl_djh of the pending sale
    double received = 0;
    QString remark;
    QString differenceMode;
    QString reminderDate;
    ShownRow shownRow = std::nullopt;  // the header row the pending list showed; none: the one under the number
    QByteArray shownVersion;           // the version the audit dialog showed (viewPending); empty: as it is
};

// Posts a pending sale exactly as postSale does and marks it audited, only if it is still
// pending, still the row the list showed and still the version the dialog showed (openAudit):
// auditing it a second time, a pending sale that drew its number since or one changed since is
// refused and posts nothing. The posted sale keeps the
// pending sale's operator, date, customer, warehouse, staff member and account.
SaleResult auditPendingSale(const SaleAudit& audit, const LoginState& who);

// Pending sales on the sales window's second tab, each in one transaction. A sale already
// audited is left alone.
// Deletes the pending sale with its lines. `shownRow` is its header row as the pending list showed
// it: a number another pending sale holds by now is refused as gone ("单据…已不存在！"). 0: the
// pending sale that holds the number now.
void deletePendingSale(const QString& number, ShownRow shownRow = {});
// Deletes one line; the pending sale's receivable follows its lines, and a pending sale left
// without lines is deleted. Returns true when the pending sale is gone.
bool deletePendingSaleLine(const QString& number, qint64 lineId);
// The pending sale's receivable as the sum of its lines (after lines were changed or added).
void updatePendingReceivable(const QString& number);

// Held lines (挂单) of the logged-in operator: at most one held sale per operator.
bool hasHeldSale(const QString& operatorName);
bool anyHeldSale();
// Moves the draft's lines into the held lines of its operator, replacing the operator's earlier
// hold. Returns the number of lines held.
int holdSale(DocumentDraft& draft);
// Moves the operator's held lines into the draft. Returns the number of lines recalled.
int recallHeldSale(DocumentDraft& draft);
// Forgets the operator's held lines (closing the sales window).
void discardHeldSales(const QString& operatorName);

}  // namespace jxc

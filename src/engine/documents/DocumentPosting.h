#pragma once
// What the postings of goods documents share: reading the lines they post with the facts of their
// goods, the document's parties and account, the difference between the amount due and the amount
// paid with the booking mode that applies to it, the pending state (saving a document pending,
// auditing it), the ledger and movement rows of its lines, and a bound existence probe.

#include "datalayer/Db.h"
#include "datalayer/DocKinds.h"
#include "datalayer/Lookups.h"
#include "datalayer/PostingKit.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

#include <functional>
#include <span>

namespace jxc {

class DocumentDraft;
struct LoginState;

// How a difference between the amount due and the amount paid is booked: kept as a debt, written
// off as a discount, or taken from the partner's advance. Any other text is no mode.
inline constexpr const char* kModeDebt = "qk";
inline constexpr const char* kModeDiscount = "yh";
inline constexpr const char* kModeAdvance = "yfk";

// One line as a posting books it.
struct PostedLine {
    QString goodsSn;
    double price = 0, rate = 1, quantity = 0, amount = 0;
    QString operatorName, serials;
};

struct PostedLines {
    QVector<PostedLine> lines;                  // in entry order
    QHash<QString, posting::GoodsFacts> goods;  // of every goods on the lines and the discount goods
    double goodsAmount = 0;                     // sum of the amounts, the discount goods left out
};

// The operator's lines of the kind under the number in entry order, with the columns
// readPostedLines reads (the lines of a document whose window keeps them itself).
Rows operatorLines(const DocKind& kind, const QString& number, const QString& operatorName);
// The lines of such rows, their goods not read.
QVector<PostedLine> postedLinesOf(const Rows& rows);

// The lines of `rows` (columns g_sn, dj, dzl, sl, zje, a_name, g_xlh, as DocumentDraft::postingLines
// gives them) with the facts of their goods, read inside the posting's transaction. Refuses a
// document without lines ("单据中没有业务发生，不能保存！") and lines whose goods row is gone.
PostedLines readPostedLines(const Rows& rows);

// The header a partner document's window shows, as its values: what is checked before saving.
struct DocumentHeaderValues {
    int lineCount = 0;
    QString partnerName;    // the partner box's text
    QString staffName;      // the staff box's text and code ("-1" is the 新增经办人 entry)
    QString staffSn;
    QString warehouseName;  // the warehouse box's text and code
    QString warehouseSn;
};

// A return window still holding unsaved lines takes no other source of lines:
// "请先保存本次的退货单据！" when `lineCount` is above 0.
void checkNoUnsavedReturnLines(int lineCount);

// Refuses the first that fails: no lines (`noLines`, by default "单据中没有业务发生，不能保存！"), no
// partner (`noPartner`), no staff member ("请选择经办人！"), no warehouse ("请选择仓库！").
void checkDocumentHeader(const DocumentHeaderValues& header, const QString& noPartner,
                         const QString& noLines = QString());

// The goods lines of `lines` (the discount goods left out).
int goodsLineCount(const QVector<PostedLine>& lines);

struct Settlement {
    double difference = 0;  // due - paid: positive when less was paid than is due
    QString mode;           // the mode that applies, "" for none
};

// The difference due - paid and the mode that applies to it. A receipt books the difference to
// four decimals (none under half a fen) and only an underpayment by mode; a sale books it to the
// fen, an overpayment by mode too. The advance only covers an underpayment; without a difference
// there is no mode.
enum class DifferenceRule { Receipt, Sale };
Settlement settleDifference(double due, double paid, const QString& mode, DifferenceRule rule);

// True when the bound statement gives a row ("limit 1" is added).
bool anyRow(const QString& sql, const SqlParams& params);

// Refuses a date that is not yyyy-MM-dd with `refusal`.
void requireDate(const QString& date, const QString& refusal = QStringLiteral("单据日期不正确！"));

// Refuses money without the account it lands on (or leaves): it would vanish from the books.
// Nothing to pay needs no account.
void requireAccount(double amount, const QString& account, const QString& refusal);

// A goods document as its posting reads and checks it before the first write.
struct DocumentBooking {
    QString number, date;
    QString partnerSn, partnerName;  // the supplier or the customer
    QString warehouseSn, warehouseName;
    QString staffSn, staffName;
    QString account, remark, externalNumber, mode;
    QString headerOperator;     // a_name of the header (an audit keeps the pending document's)
    QString operatorName;       // who posts now
    double due = 0;             // the goods lines' sum: payable or receivable
    double paid = 0;            // paid or received now
    double difference = 0;      // as the document's side counts it
    QVector<PostedLine> lines;  // in entry order
    QHash<QString, posting::GoodsFacts> goods;
};

// The header of a document posted at once from its draft (the returns), as entered.
struct EnteredHeader {
    QString date, partnerSn, warehouseSn, staffSn, account, remark;
};
// The booking of such a document before its first write, inside the posting's transaction: the
// draft's number and operator, the header (date checked) and the draft's lines (refused unless the
// draft still holds its number), their goods not read; refused with `noLines` when there are none.
DocumentBooking enteredBooking(const DocumentDraft& draft, const EnteredHeader& header, const QString& noLines);

// Names of the partner, warehouse and staff member; a row that is gone is refused.
void readParties(DocumentBooking& b, posting::Party partner);
// The lines and their goods; `due` becomes their sum (see readPostedLines).
void readLines(DocumentBooking& b, const Rows& rows);

// What tells apart the goods documents that post from a draft, may be saved pending and audited
// (the receipt, the sale): their kind's tables and columns, partner, pending flag, the headers of
// their series and texts. Chosen by code only.
struct PostingSide {
    const char* prefix;                    // the kind in DocKinds: "CJ", "XS"
    posting::Party partner;                // Supplier, Customer
    const char* pendingFlag;               // sh_flag of its pending documents in jxc_shdj
    std::span<const NumberSource> posted;  // headers of posted documents of its number series
    const char* accountRefusal;            // the account of the money is gone
    const char* advanceVoucher;            // kind of the voucher an advance pays with: "GF", "KF"
};

// The kind of the side.
const DocKind& postingKind(const PostingSide& side);

// The checks before a draft's lines are posted or saved pending, in this order: date, lines,
// parties, account of b.paid, a number no posted or pending document holds. Then the number is
// the document's: the drafts of other windows under it (all but `keepOperator`'s) move on.
void readDocument(DocumentBooking& b, const PostingSide& side, const Rows& lines, const QString& keepOperator);

// The end of a draft's posting: the draft's reservation ends, the transaction commits, the draft
// closes.
void commitDraft(Transaction& tx, DocumentDraft& draft);

// Saves the lines read by readDocument as a pending document (jxc_shdj/jxc_shsp, serial numbers
// kept; due and paid as they stand in b) and takes them out of the kind's line table: no stock or
// account changes. `log` gets the number and the count of lines.
void savePending(const PostingSide& side, const DocumentBooking& b, const QString& draftOperator, const QString& log);

// The booking an audit starts from: the pending document's number, the auditor, and the remark,
// difference mode and amount paid that the audit dialog gave.
DocumentBooking auditBooking(const QString& number, const QString& remark, const QString& mode, double paid,
                             const LoginState& who);
// Refuses ("待审核单据…已不存在！") a pending document `number` whose header is no longer the row
// `shownRow` a pending list showed (requireShownRow: it is gone, or another document drew the number
// since): checked before the audit dialog opens, and again by the audit.
void requireShownPending(const QString& number, ShownRow shownRow);
// The version of pending document `number`: a digest of every column of its header and line rows,
// ids included. Any change to it (a line changed, added or removed, the header edited) gives
// another; the rows read alike give the same.
QByteArray pendingVersion(const QString& number);
// A pending document as its audit dialog shows it, read at one moment: the header row `header`
// gives (the kind's query, with the names it joins), what its lines come to without the discount
// line, and the version of what was read, which the audit posts or refuses.
struct PendingView {
    Rows header;
    double linesTotal = 0;
    QByteArray version;
};
PendingView viewPending(const QString& number, const std::function<Rows(const QString&)>& header);
// Reads the pending document b.number for its audit: refused as requireShownPending refuses, when it
// is gone, or when it is audited already; then, when `shownVersion` is not empty, refused
// ("单据…已被修改，请重新审核！") unless the document is still the version its dialog showed
// (pendingVersion): the audit posts what the dialog showed or nothing.
// b takes the pending header's date, partner, warehouse, staff member, account, own number and
// operator (b.paid, remark and mode are the audit's, set before), then the checks of readDocument
// run on the pending lines, refusing a number a posted document holds; drafts of other windows
// under the number move on. Returns the pending header.
Rows openAudit(DocumentBooking& b, const PostingSide& side, ShownRow shownRow, const QByteArray& shownVersion);
// Marks the pending document audited with its header amounts, only while it is still pending
// (a second audit, here or in another program, is refused), and copies its lines into the kind's
// line table, where the posting books them.
void closeAudit(const PostingSide& side, const DocumentBooking& b, double due, double paid, double discount);

// The discount line that balances the document (the discount goods, quantity 0, price and amount
// `amount`), written to the kind's line table and added to b.lines.
void addDiscountLine(const PostingSide& side, DocumentBooking& b, double amount);
// The voucher of an underpayment taken from the partner's advance: `amount` (negative) paid by
// 预存款支付 under the document's number.
void payFromAdvance(const PostingSide& side, const DocumentBooking& b, double amount, const QString& operatorName);

// The ledger row of a line: the kind's flag, the document's parties, the line's figures with the
// kind's amount sign (returns store them negated), the profit against the goods' reference price.
posting::LedgerRow documentLedgerRow(const DocumentBooking& b, const PostedLine& l, const DocKind& kind);
// Ledger rows of every line, in entry order.
void addLedgerRows(const DocumentBooking& b, const DocKind& kind);
// Movement rows of the lines with a quantity above 0, by the header's operator.
void addMovementRows(const DocumentBooking& b, posting::Movement movement);

// What a deletion reads back of a posted document: the cost its sales ledger rows charged (the
// goods may cost otherwise now), and the name of a goods ("" when it is gone).
double bookedSalesCost(const QString& number);
// The unit cost the sales or customer-return ledger rows of the document `number` charged each goods:
// what its posting gave a stock row it made (0 for a goods without a quantity).
QHash<QString, double> bookedUnitCosts(const QString& number);
QString goodsNameOf(const QString& goodsSn);

}  // namespace jxc

#pragma once
// A document being entered: made from a kind of the kind table (its line table and columns), owned
// by one operator and one program session, with its lines in the kind's line table under the
// number it drew. The number is reserved in jxc_draft from the moment it is drawn, so no other
// program or window enters lines under it. A draft whose program no longer runs (killed, crashed)
// stays its operator's with its lines and number until that operator takes it back (takeBack) and
// posts or discards it; only such a draft without lines gives its number back, when any program
// next draws a number or starts. A posting takes exactly its draft's lines (postingLines() and
// release() inside the posting's transaction).
//
// The draft is its reservation row: every change runs in one transaction and first reads the
// reservation back (the number is the row's, so a draft follows a number another program gave it
// with its lines), refusing a draft that lost it (discarded by a data clearing, say) with
// "单据号…已经被其他单据使用，不能保存！请关闭窗口后重新开单。".

#include "datalayer/Db.h"
#include "datalayer/DocKinds.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace jxc {

// The value of one line as dialogs, pickers and imports hand it to a draft.
struct DraftLine {
    qint64 id = 0;  // row of the line table; 0 for a line not added yet
    QString goodsSn;
    double price = 0;  // unit price (before the discount rate)
    double rate = 1;   // discount rate, 1 = none (kinds whose lines carry one)
    double quantity = 0;
    QString serials;  // serial numbers as stored (already passed through filterText2)
    // price x rate x quantity, rounded as amounts are stored.
    double amount() const;
};

// What a document holds besides its lines: its header and payment rows as the window shows them,
// kept with the draft from the first change, so that a document taken back after a crash is the
// whole document as typed. A window fills the fields its kind has and leaves the others empty.
struct DraftHeader {
    QString partnerSn;  // the supplier or customer (the repair order's, the till's, the desk's customer)
    QString partnerName;
    QString staffSn;
    QString warehouseSn;    // the warehouse (a transfer's sending one, the split or bundle's)
    QString toWarehouseSn;  // a transfer's receiving warehouse
    QString note;
    QString externalNumber;  // 原始单号
    double paid = 0;         // paid, received or refunded
    QString account;         // the account it is paid from or into, by name
    // The document the lines were taken from (a receipt or sale a return is made against; "" for
    // none) and whether all of it came over.
    QString source;
    bool whole = false;
    double fee = 0;       // the repair order's labour fee
    QString goodsSn;      // the goods split or bundled
    double quantity = 0;  // and how many
    bool operator==(const DraftHeader&) const = default;
};

// A draft its operator left in a program that no longer runs.
struct LeftDraft {
    QString number;
    int lines = 0;
    QString partnerName;  // as kept with its header ("" for a kind without partner, or none kept)
    QDate date;           // the day of its number
    bool atExit = false;  // left open at a normal exit of its program, not at a crash
};

struct DraftTotals {
    int lines = 0;  // every line, the discount goods included
    double quantity = 0;
    double amount = 0;  // of the goods lines (the discount goods left out)
};

class DocumentDraft {
public:
    DocumentDraft() = default;

    // Starts a draft of `kind` dated `date` for `operatorName` in this program's session: gives back
    // the numbers of empty drafts of programs that no longer run, then draws the number
    // (getDraftDjh) and reserves it. Throws Refusal or DbError.
    static DocumentDraft create(const DocKind& kind, const QDate& date, const QString& operatorName);

    // The draft `number` of `kind` that this program reserved for `operatorName` (handed over by
    // the window that started it). Refuses when the reservation is not this program's.
    static DocumentDraft resume(const DocKind& kind, const QString& number, const QString& operatorName);

    // A draft of `kind` for `operatorName` under a number a document gives back (a held till sale
    // recalled): reserves that very number. Refuses a number another draft holds.
    static DocumentDraft adopt(const DocKind& kind, const QString& number, const QString& operatorName);

    // The drafts of `kind` with lines that `operatorName` left in programs that no longer run,
    // oldest first. Nobody else is offered them.
    static QList<LeftDraft> leftBehind(const DocKind& kind, const QString& operatorName);
    // Takes the left draft `number` of `operatorName` into this program's session, with its number
    // and lines (and no longer as one left at an exit). Refuses when it is not such a draft (another
    // program of the operator took it first, or it is posted or discarded).
    static DocumentDraft takeBack(const DocKind& kind, const QString& number, const QString& operatorName);

    bool isOpen() const { return kind_ != nullptr && id_ != 0; }
    const DocKind& kind() const { return *kind_; }
    // The number as last read from the reservation; sync() reads it again.
    QString number() const { return number_; }
    // Reads the number back from the reservation; true when it changed (another program moved the
    // draft off a number that its document took, with the lines).
    bool sync() const;
    QString operatorName() const { return operator_; }
    // The day of the number (its yymmdd).
    QDate date() const;

    // The draft's lines in entry order: every column of the line table (id included), the goods'
    // g_name, g_jm, g_jj, g_sj, dw_name, gg_name, color_name, g_sccs, g_kc, g_bz, g_sptm, and, for
    // kinds with a discount rate, the price after it as `sj`.
    Rows lines() const;
    // One line as a value; an empty line (goodsSn "") when the draft has no line `id`.
    DraftLine line(qint64 id) const;
    int lineCount() const;
    DraftTotals totals() const;

    // Adds a line; returns its id.
    qint64 add(const DraftLine& line);
    // Adds the lines in order, in one transaction.
    void add(const QList<DraftLine>& lines);
    // Changes line `id`; false when the draft has no such line.
    bool modify(qint64 id, const DraftLine& line);
    // Removes line `id`; false when the draft has no such line.
    bool remove(qint64 id);
    // The draft takes a number of `date` (unless its number is of that day already): the new
    // number is reserved, the lines follow it, the old reservation goes.
    void moveToDate(const QDate& date);
    // A document took the draft's number (a program that numbers outside the drafts): the draft
    // takes the next free number of its day, with its lines.
    void renumber();
    // The document the lines were taken from (a receipt a return is made against) and whether all
    // of it came over, kept with the reservation so that a draft taken back after a crash keeps
    // them. Set inside the transaction that takes the lines.
    void setSource(const QString& number, bool whole);
    // The source as stored ("" for none); `whole` receives its flag.
    QString source(bool* whole = nullptr) const;
    // Keeps the header as the window shows it (its source included) with the reservation.
    void setHeader(const DraftHeader& header);
    // The header kept with the draft; none when none was ever kept (a draft of an older version).
    std::optional<DraftHeader> header() const;
    // A document took the draft's number since it was drawn (a program numbering outside the drafts;
    // a posting that took it moved the draft on already): the draft goes on under the next free
    // number of its day, with its lines. True when its number changed. A kind whose lines are its
    // header table's own rows (the lending) never finds its number taken by them.
    bool leaveTakenNumber();
    // A shift change: the reservation and the lines become `operatorName`'s, under the same number.
    void handOver(const QString& operatorName);
    // Whether the draft was changed after its start: a line added, changed or removed through the
    // draft or by a kind's own routines that note it (noteDraftChanged: every routine of the desk's
    // sheet; engine functions that write other kinds' lines in their own statements do not, and
    // only the desk asks), a header other than the first one kept (the desk keeps its start's header
    // as it starts the sheet), a day moved. Taking it back, a shift change and a renumbering are no
    // changes. A draft of an older version counts as changed.
    bool changed() const;
    // The program ends normally with the draft open: it stays its operator's, and is offered back
    // as left at an exit (LeftDraft::atExit) rather than by a crash.
    void leaveAtExit();
    // Deletes the lines and the reservation; the draft is closed afterwards.
    void discard();

    // Inside a posting's transaction: refuses unless the reservation is still this draft's, and
    // returns its lines as g_sn, dj (price), dzl (rate, 1 without one), sl, zje, a_name, g_xlh.
    Rows postingLines() const;
    // Inside a posting's transaction: ends the reservation (the lines are the posted document's
    // now, or moved where the posting put them).
    void release();
    // After the posting's transaction committed: the draft is closed.
    void close() {
        kind_ = nullptr;
        id_ = 0;
        number_.clear();
    }

    // Refuses unless the reservation is still this draft's.
    void requireReservation() const;

private:
    QString lineWhere() const;
    // Inside a change's transaction, the reservation checked: the draft counts as changed.
    void noteChanged();
    const DocKind* kind_ = nullptr;
    qint64 id_ = 0;  // the reservation row
    mutable QString number_;
    QString operator_;
    QString session_;
};

// Inside the transaction of a change that a kind's own routines make to the lines of the draft
// `number` of `operatorName` (the desk's working rows): the draft counts as changed. Nothing for a
// number no draft holds (a template being edited).
void noteDraftChanged(const QString& number, const QString& operatorName);

// The name of the partner `partnerSn` of a kind's partner side (its supplier or customer); "" for a
// kind without one or a code no partner has.
QString draftPartnerName(const DocKind& kind, const QString& partnerSn);

// Gives back the numbers of the drafts of programs that no longer run that hold no line (one
// transaction); returns how many. A dead program's draft with lines stays its operator's. Runs
// when a draft draws its number and when a program starts.
int releaseEmptyDeadDrafts();

// The document a line dialog enters a line for: each says in its own words that a quantity will not do.
enum class LineDocument {
    Receipt,
    PurchaseReturn,
    Sale,
    CustomerReturn,
    TransferSale,
    Lending,
    Transfer,
    LossOverflow,
    Repair,
};
// The text a quantity the document does not take is refused with: "数量不能为0！" (receipt, purchase
// return, sale, customer return, repair), "数量不能为0，重新输入！" (transfer sale, loss and
// overflow), "数量不能为0或负数，重新输入！" (lending), "数量必须大于0，重新输入！" (transfer).
QString zeroQuantityRefusal(LineDocument document);
// What a line entered for a draft must hold: a quantity other than 0 (above 0 for a lending and a
// transfer), refused with zeroQuantityRefusal(), a unit price within the bound of a price
// (requireUnitPriceInBound: a price loaded above it is refused, never cut), and an amount a money
// column holds ("金额超出允许的范围！").
void checkLineEntry(LineDocument document, double price, double quantity);

}  // namespace jxc

#pragma once
// Deleting a posted document of the partner accounts: purchase receipts (CJ) and returns (CT),
// sales (XS: ordinary, transfer and till sales) and customer returns (XT), payment and receipt
// vouchers (GF, KF). A deletion takes back exactly what the posting stored (stock and the costs
// its rows charged, cash, partner balance with every advance row, the day and month rows by the
// figures posted, ledger rows, a till sale's or till return's till and member rows with what the
// member gained or gave up; movement rows are written negated, dated the day of the deletion,
// when the stock moves back, while the day and month rows are taken back on the document's date;
// the stock batches give up or take back what the stock does), in one Transaction; the reason is
// logged first. A stock row that no standing posting moves any more, holding nothing, goes with the
// deletion that takes back the last (posting::takeBackStock). A receipt's deletion gives back the
// stock row's cost and the goods' average price from before it while they are still its own (what
// set them says so), and the last purchase price from the latest purchase left, so that receipts and
// purchase returns deleted in any order end where deleting them newest first ends. A transfer sale is
// deleted as its own window deletes it.

#include "datalayer/JobSteps.h"
#include "datalayer/LoginState.h"

#include <QString>

namespace jxc::acct {

// What the deletion dialog shows of a document.
struct DeletionFacts {
    QString number, prefix;
    QString title;        // 即将删除采购进货单： ...
    QString explanation;  // (说明：...)
    QString partnerName;
    double due = 0, paid = 0;
    // The document's header row (a voucher's first row): numbers are drawn again once a document
    // is gone, so the deletion checks that the number still names the document shown.
    qint64 row = 0;
};

// The checks made before the dialog opens (and again inside the deletion): the right of the
// account window for the operator `who`, a document that exists, and the refusals of its kind (a
// document a voucher paid, a document a return made from it stands against (a sale's however it was
// made, saleReturned), a voucher row that belongs to a document).
// Returns what the dialog shows.
DeletionFacts checkDeletable(const QString& number, const LoginState& who);
// The same for the document a list showed under `number`: its header row `shownRow` (a voucher's first
// row) as the list read it. Refused as gone ("单据…已不存在！") before any other check when the number
// names another document by now (a number is drawn again once its document is gone).
DeletionFacts checkDeletable(const QString& number, qint64 shownRow, const LoginState& who);

// Refuses an empty reason.
void requireDeletionReason(const QString& reason);

// Deletes the document `shown` (as checkDeletable gave it) with `reason` (required) for the operator
// `who`, whose right is tested and who is logged. Refused as gone ("单据…已不存在！") when its number
// names another document by now. A document of thousands of lines takes tenths of a second on a large
// shop: the deletion is written aside (writeAside) while `follow` is told of the goods taken back
// (done of total); its false stops it, nothing deleted, and JobCancelled is thrown.
void deleteDocument(const DeletionFacts& shown, const QString& reason, const LoginState& who,
                    const StepReport& follow = {});
// The same for the document that holds `number` now.
void deleteDocument(const QString& number, const QString& reason, const LoginState& who);

}  // namespace jxc::acct

#pragma once
// Transfer sales: goods the shop buys from suppliers for one sale only. Posting books one fully
// paid purchase receipt per supplier of the lines and then the sale, neither moving stock; the
// deletion takes both back. Each runs in one Transaction and refuses with jxc::Refusal.

#include "datalayer/JobSteps.h"
#include "datalayer/LoginState.h"
#include "engine/sales/SalePosting.h"
#include "engine/sales/TransferSaleQueries.h"

#include <QString>
#include <QStringList>

namespace jxc {

struct TransferSaleResult {
    SaleResult sale;
    QStringList receipts;  // CJ numbers, one per supplier, in the order the suppliers first appear
};

// What the transfer sale window shows when it saves: the sale's form (its lines and number are
// its draft's).
using TransferSaleForm = SaleForm;

// The sale of the form, refused as saleInput() refuses it; a customer whose code is not known
// (the name only typed) is no customer either ("请选择客户！").
SaleHeader transferSaleInput(const TransferSaleForm& form);

// Refuses a line without a supplier, or whose supplier is gone or disabled ("供货商必须输入！"): the
// line dialogs check it before storing a line, the posting again for every line.
void checkTransferLine(const TransferSaleLine& line);

// Posts the transfer sale of the draft (a draft of entryKind(EntryKind::TransferSale)): its
// jxc_lsxssp lines, each with its supplier code in ghs_sn and its transfer price in ls_dhdj, under
// its number. The receipts draw their numbers first and are written under them; the account pays
// them and receives the sale's money; the draft's reservation ends and the draft closes. Refused:
// a draft that lost its number, no lines, a line without a supplier or whose supplier no longer
// exists, and everything the sale itself refuses.
// A document of thousands of lines takes tenths of a second on a large shop: the posting is written
// aside (writeAside) on copies of the draft, the sale and `who` made before it starts, while `follow`
// is told of the lines booked (done of total); its false stops it, nothing posted, and JobCancelled
// is thrown. `draft` is closed only once the posting has committed: stopped or failed, it stays as it
// was, with its number and lines.
TransferSaleResult postTransferSale(DocumentDraft& draft, const SaleHeader& sale, const LoginState& who,
                                    const StepReport& follow = {});

// Deletes a posted transfer sale and the receipts it made, reversing each booking: account and
// journal, customer balance as the difference was booked (an advance voucher goes too), sold
// quantities, ledger rows, movement rows (negated), day and month rows by the figures posted.
// Document counters stay. Refused when the operator `who` lacks the right 调货销售, for a number
// that is not a posted transfer sale, for a sale returned as a whole and for one that a return of
// some of its lines stands against (saleReturned); `who` is logged.
// `shownRow` is the sale's header row (hid) as a list showed it: a number drawn again by another
// sale since is refused as gone. 0: the sale that holds the number now.
void deleteTransferSale(const QString& number, const LoginState& who, ShownRow shownRow = {});

}  // namespace jxc

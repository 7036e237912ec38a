#pragma once
// Repair orders: the parts fitted come out of the parts warehouse, parts and labour are paid in
// cash at once. The part lines are the jxc_wxsp rows of the order's draft (kind WX): the number is
// reserved while the order is entered and the order takes only its own lines. Posting and deletion
// each run in one Transaction and refuse with jxc::Refusal.

#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"

#include <QString>

namespace jxc {

class DocumentDraft;

// The warehouse the parts come from and the account that takes the fee.
inline constexpr const char* kRepairWarehouse = "100002";
inline constexpr const char* kRepairAccount = "现金";

// What the repair dialog gathers besides the part lines, which its draft holds.
struct RepairOrder {
    QString customerSn;
    QString staffSn;  // the add-new entry of the staff list is no staff member
    double labourFee = 0;
    QString note;
};

// What the repair dialog shows when it saves, as plain values.
struct RepairForm {
    QString customerSn;
    QString staffName;  // the staff box's text and code ("-1" is the 新增经办人 entry)
    QString staffSn;
    double labourFee = 0;
    QString note;  // as typed
};

// The order of the form; refused without a staff member ("请选择经办人！"). The note is trimmed and
// filtered (filterText).
RepairOrder repairOrderInput(const RepairForm& form);

struct RepairResult {
    double partsFee = 0, total = 0;
    int lineCount = 0;
};

// Posts the draft's part lines as the order dated today, under the number its reservation holds:
// header, the total into cash and its journal, the parts as sold
// from the parts warehouse (stock, goods totals, day and month rows by the parts fee, ledger and
// movement rows), counters and log. Refused: no staff member ("请选择经办人！"), a customer, staff
// member, warehouse or goods that no longer exists, a number another order carries, a draft that
// lost its reservation. Lines other windows stored under the number move to the next number; the
// reservation ends and the draft closes.
RepairResult postRepairOrder(DocumentDraft& draft, const RepairOrder& order, const LoginState& who);

// Deletes a posted order and reverses its bookings: cash and journal, parts back into the
// warehouse, ledger rows, movement rows (negated, on the order's day), day and month rows by the
// figures posted. The customer's and staff member's document counters stay. `shownRow` is the
// order's header row (hid) as a list showed it: a number drawn again by another order since is
// refused as gone ("维修单…已不存在！"). 0: the order that holds the number now.
void deleteRepairOrder(const QString& number, const LoginState& who, ShownRow shownRow = {});

}  // namespace jxc

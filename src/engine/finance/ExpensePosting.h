#pragma once
// Expenses and income outside the goods documents: one entry (jxc_yyfy) with its type, the
// account it was paid from or into and its journal row (费用付款 / 收入收款), in one Transaction;
// and the type list (jxc_fylx) the entries are chosen from.

#include "datalayer/LoginState.h"

#include <QString>

namespace jxc::finance {

enum class EntrySide { Expense, Income };  // fy_sc 费用 / 收入, fy_fx 0 / 1

// "费用" or "收入", the entry's fy_sc.
QString sideText(EntrySide side);

struct ExpenseEntry {
    EntrySide side = EntrySide::Expense;
    QString typeName;   // fy_lx, a type of the side
    double amount = 0;  // as typed; must be above 0
    QString staffSn;
    QString account;  // yh_name it is paid from (expense) or into (income)
    QString note;
};
// Stores the entry signed (an expense negative), moves the account by the same amount and writes
// the journal row "[名目：" + type + "]" + note. Refused, with nothing written, for an amount not
// above 0, no type or a type of the side that is gone, no staff member or one that is gone, and an
// account that is gone.
void postExpenseEntry(const ExpenseEntry& e, const LoginState& who);

// Adds a type of the side (name and note through filterText) and returns the name as stored; adds
// nothing and returns "" when the trimmed name is empty.
QString addEntryType(EntrySide side, const QString& name, const QString& note);
// Deletes the type; its entries stay and leave the totals.
void deleteEntryType(int id);

}  // namespace jxc::finance

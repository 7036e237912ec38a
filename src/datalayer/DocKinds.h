#pragma once
// Every kind of document the system numbers and posts, in one table: its prefix, header and line
// tables with their number, date, partner and amount columns, the price, quantity and amount
// columns of its lines, its print template, the sign its amounts are stored with and whether it
// writes goods-ledger rows. Numbering, document drafts, the document query, reprint, year-end
// closing and data clearing read their table and column names from here; a new kind is added here
// once. Every line table keeps the goods in g_sn, the operator who entered the line in a_name and
// serial numbers in g_xlh. Only code chooses among these identifiers; user text never does.

#include <QString>

#include <span>

namespace jxc {

enum class PartnerSide { None, Supplier, Customer };

struct DocKind {
    const char* prefix;            // two letters that start its numbers: "CJ"
    const char* name;              // what the user calls it: "采购进货单"
    const char* header;            // header table: "jxc_jhd"
    const char* number;            // number column of the header: "j_sn"
    const char* date;              // document date column of the header (yyyy-MM-dd)
    PartnerSide partnerSide = PartnerSide::None;
    const char* partner = "";      // partner code column of the header: "ghs_sn" / "kh_sn"
    const char* warehouse = "";    // warehouse column of the header ("ck_out" for transfers)
    const char* note = "";         // note column of the header
    const char* due = "";          // amount due (payable / receivable) column
    const char* paid = "";         // amount paid column
    const char* secondNumber = ""; // the partner's own number or the source document, when kept
    const char* lines = "";        // line table, "" when the kind has none
    const char* lineNumber = "";   // number column of the line table
    const char* lineQty = "";      // quantity column of the line table
    const char* lineAmount = "";   // amount column of the line table
    const char* linePrice = "";    // unit price column of the line table, "" when lines carry none
    const char* lineRate = "";     // discount rate column (1 = none), "" when lines carry none
    const char* lineNetAmount = "";  // amount after discount, kept beside the amount by some kinds
    const char* templateName = ""; // print template in report/, "" when it is not printed
    int amountSign = 1;            // -1: amounts are stored negated (returns)
    const char* ledgerFlag = "";   // gl_flag of its goods-ledger rows, "" when it writes none
    bool voucher = false;          // a payment voucher: one signed amount in `due`
    const char* payMethod = "";    // payment method column of a voucher
    bool closedAtYearEnd = false;  // summarised and removed by the year-end closing
    int queryOrder = 0;            // place in the document query; 0 = not listed there
    // A document being entered (a draft, jxc_draft) of this kind:
    const char* draftName = "";      // its drafts' dr_kind when another kind shares the prefix; "" = the prefix
    const char* lineFilter = "";     // which rows under its number are lines ("" = all): a sheet's empty slots are not
    const char* lineFlagColumn = ""; // a column every line a draft writes sets to lineFlagValue ("" = none)
    const char* lineFlagValue = "";
};

// Every kind, in a fixed order.
std::span<const DocKind> docKinds();
// The kind of a prefix ("CJ"), nullptr when unknown.
const DocKind* docKindByPrefix(const QString& prefix);
// The kind a document number belongs to (by its first two letters), nullptr when unknown.
const DocKind* docKindOfNumber(const QString& djh);
// The kind whose header table is `table`, nullptr when none.
const DocKind* docKindByHeader(const QString& table);

// The documents entered in windows that share the number series (and line table) of a kind above:
// their drafts are kept apart from that kind's, so a left document is offered back only where it
// was entered. What they post is of the kinds above (a transfer sale, a till sale and a desk sheet
// post sales; a lending posts a 客户借货单).
enum class EntryKind { TransferSale, TillSale, DeskSheet, Lending };
const DocKind& entryKind(EntryKind which);
// The name a draft of `kind` carries in jxc_draft.dr_kind.
QString draftKindName(const DocKind& kind);
// The kind of the drafts named `name` (dr_kind, or the prefix in rows that have none), nullptr when
// unknown.
const DocKind* draftKindNamed(const QString& name);

// Tables where numbers of a kind are held before its header is written (pending documents, till
// sales, staged lines): numbering continues after them too.
struct NumberSource {
    const char* table;
    const char* column;
};
std::span<const NumberSource> pendingNumberSources(const DocKind& kind);

// The partner table of a side and its code and name columns ("" for PartnerSide::None).
const char* partnerTable(PartnerSide side);
const char* partnerCodeColumn(PartnerSide side);
const char* partnerNameColumn(PartnerSide side);

// Column name as text, for building SQL from the fixed identifiers above.
inline QString col(const char* name) { return QLatin1String(name); }

}  // namespace jxc

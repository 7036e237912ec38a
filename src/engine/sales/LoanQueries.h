#pragma once
// What the customer-loan windows read and the lines the lending window keeps under its number:
// loan lines by customer and by goods, take-backs, the lending document's print data, and the line
// dialogs' rows. The lending's lines are written to its draft (the operator's rows under the
// number it holds): each write checks in its transaction that the draft still holds its number.

#include "datalayer/Db.h"

#include <QDate>
#include <QString>

namespace jxc {
class DocumentDraft;
}

namespace jxc::loanquery {

// Which loan lines a list shows.
struct LoanFilter {
    QDate from, to;                // lending dates, whole days
    QString customerSn;            // one customer; empty: by customerText
    QString customerText;          // in the customer's code, short code or name; empty: every customer
    QString warehouseSn;           // empty: every warehouse
    QString staffSn;               // empty: every staff member
    bool includeReturned = false;  // lines with nothing still out too
};

// Loan lines ("j") of saved lendings with goods, customer, warehouse, staff, kc_cbj and zje,
// newest first; only of the goods when `goodsSn` is given.
Rows loanLines(const LoanFilter& f, const QString& goodsSn = QString());
// khsn, khname, khlwje, khlxr, jhsl, jhje per customer, by customer code.
Rows loansByCustomer(const LoanFilter& f);
// gsn, gname, dwname, ggname, colorname, jhsl per goods whose code, name or short code contains
// `goodsText` (empty: every goods), by goods code; the customer only by customerSn.
Rows loansByGoods(const LoanFilter& f, const QString& goodsText);
// The take-back rows ("h") of one goods with sl and zje as positive figures.
Rows takeBacksOfGoods(const QString& goodsSn);
// jh_rq, jh_note, ck_name, u_name and the customer's contact of a lending document.
Rows lendingHead(const QString& number);
// Every row of a lending document with its goods, by id.
Rows lendingPrintLines(const QString& number);

// A loan line with goods, customer and warehouse (for taking back or selling).
Rows loanLine(qint64 loanLineId);
// What the customer still has out, line by line.
Rows customerOutstanding(const QString& customerSn);

// The chosen goods (scratch rows) of the draft's operator become lines of the lending being
// entered, dated `date`.
void addChosenLines(DocumentDraft& draft, const QString& date);
// The goods of a scratch row.
QString chosenGoods(qint64 id);
// g_sn, sl, g_xlh of a scratch row of the operator, and of a line of the lending being entered.
Rows chosenRowForEdit(qint64 id, const QString& operatorName);
Rows lendingLineForEdit(const DocumentDraft& draft, qint64 id);
// A chosen goods of the picker: a scratch row without price.
void addChosenRow(const QString& goodsSn, double quantity, const QString& serials, const QString& operatorName);
// Changes a line of the lending being entered.
void updateLendingLine(DocumentDraft& draft, qint64 id, double quantity, const QString& serials);
// Changes a scratch row of the operator.
void updateChosenRow(qint64 id, double quantity, const QString& serials, const QString& operatorName);

}  // namespace jxc::loanquery

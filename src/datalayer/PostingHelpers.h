#pragma once
// Small steps every posting shares: the day and month statistics rows, account balances,
// staff counters, the operator's scratch rows, stock figures and partner balances.
// Helpers that write run in a Transaction, joining the caller's when there is one.

#include <QString>

namespace jxc {

// Creates the day's purchase and sales figures row (jxc_tempyyfx, yyyy-MM-dd) unless it exists.
void ensureDayFiguresRow(const QString& day);

// Creates the jxc_kcjs rows of the month (yyyy-MM), one per warehouse, with each warehouse's
// current stock quantity and value, unless the month has rows already (a warehouse added
// later in the month gets none). Safe when both programs run it at once.
void initKcjs(const QString& month);

// kind "cg": the account's balance goes down by the signed amount; "xs": up by it;
// any other kind changes nothing. An unknown account name changes nothing.
void updateBankBalance(const QString& accountName, double amount, const QString& kind);

// One more purchase / sales document handled by the staff member.
void addUserCgCount(const QString& userSn);
void addUserXsCount(const QString& userSn);

// Writes the supplier's opening payable row (期初应付) into jxc_ghsfk under a new GF number.
// `amount` is stored as given (the supplier dialogs pass it with its sign turned).
void setSupplierOpeningPayable(const QString& ghsSn, double amount, const QString& note);

// Stock of the goods in the warehouse as text; "0" when the warehouse holds no row for it.
// Warehouse first, goods second, in both programs.
QString getStockQty(const QString& ckSn, const QString& goodsSn);
// As getStockQty, or the goods' total stock when flag is "all"; "0" when there is none.
QString getStockQtyAll(const QString& ckSn, const QString& goodsSn, const QString& flag);

// A partner's account as text: total due, total paid, and the outstanding balance (positive when
// the shop owes the supplier / the customer owes the shop). An unknown partner gives "0" for all.
struct PartnerBalance {
    QString due = QStringLiteral("0"), paid = QStringLiteral("0"), owed = QStringLiteral("0");
};
PartnerBalance supplierBalance(const QString& ghsSn);
PartnerBalance customerBalance(const QString& khSn);

// Ends time-limited special prices whose last day is before today.
void clearExpiredSpecials();

// Deletes held till sales of earlier days with their lines, when cs_poshooktoday is on.
void clearOldPosHangs();

}  // namespace jxc

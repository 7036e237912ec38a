#pragma once
// Warehouses, staff, payment methods, document remarks and the cash and bank accounts. Each change
// runs in one Transaction; a refusal is a Refusal carrying the text the user sees. Texts are
// trimmed and stored as typed (every value is bound).

#include "datalayer/Db.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace jxc {

// ---- warehouses ----------------------------------------------------------------------------

namespace warehouseText {
inline const QString kNoName = QStringLiteral("仓库名称必须填写！");
inline const QString kDeleteQuestion = QStringLiteral("您确定要删除该仓库信息吗！");
inline const QString kHasGoods = QStringLiteral("该仓库中有商品，不能删除！");
inline const QString kInUse = QStringLiteral("该仓库已发生过业务，不能删除！");
inline const QString kBuiltIn = QStringLiteral("该该仓库为系统内置仓库，不能删除！");
inline const QString kGone = QStringLiteral("该仓库已不存在！");
}  // namespace warehouseText

struct WarehouseFields {
    QString name, fzr, tele, address, note;
    bool isDefault = false;
    bool pos = false;
};
// Adds the warehouse with its row of the current month in jxc_kcjs. Returns the code.
QString addWarehouse(WarehouseFields fields);
// Changes the warehouse a list showed (row `shownRow` with code `sn`); refuses kGone when that row no
// longer has the code.
void modifyWarehouse(const QString& sn, qint64 shownRow, WarehouseFields fields);
WarehouseFields warehouseFields(const QString& sn);
// Deletes the warehouse a list showed (row `shownRow` with code `sn`). Refuses kGone when that row no
// longer has the code, a warehouse with stock rows, one named by any document, and the two built-in ones.
void deleteWarehouse(const QString& sn, qint64 shownRow);
// The warehouse list (every column), newest first; with a search, only the warehouses every
// filled text matches (name or short code, person, telephone, address).
struct WarehouseSearch {
    QString name, fzr, tele, address;
};
Rows warehouseList(const WarehouseSearch& search = {});
// Condition of the quick search (name, short code, person, telephone, address) or the search dialog.
QString warehouseQuickCondition(const QString& text, QVariantList* params);
QString warehouseSearchCondition(const QString& name, const QString& fzr, const QString& tele, const QString& address,
                                 QVariantList* params);

// ---- staff ---------------------------------------------------------------------------------

namespace staffText {
inline const QString kNoName = QStringLiteral("员工姓名必须填写！");
inline const QString kNameTaken = QStringLiteral("员工姓名不能重复！");
inline const QString kInUse = QStringLiteral("该员工已发生过业务，不能删除！");
inline const QString kDeleteQuestion = QStringLiteral("您确定要删除当前员工吗！");
inline const QString kGone = QStringLiteral("该员工已不存在！");
inline const QString kAddNewEntry = QStringLiteral("新增经办人.....");
}  // namespace staffText

struct StaffFields {
    QString name, duty, tele, address, note;
    QString commission = QStringLiteral("0");  // percentage text, "%" allowed
    bool cg = true, xs = true, kc = true;
};
enum class StaffDuty { Purchase, Sales, Stock };

namespace staffText {
// The duty as the staff dialog names it under 业务权限.
QString dutyName(StaffDuty duty);
// Why a person confirmed in the handler picker is not the document's handler.
QString lacksDuty(const QString& name, StaffDuty duty);
}  // namespace staffText

QString addStaff(StaffFields fields);
// Changes the staff member a list showed (row `shownRow` with code `sn`; refuses kGone when that row no
// longer has the code); the purchase and sales counters stay as they are.
void modifyStaff(const QString& sn, qint64 shownRow, StaffFields fields);
StaffFields staffFields(const QString& sn);
// Deletes the staff member a list showed (row `shownRow` with code `sn`). Refuses kGone when that row no
// longer has the code, a staff member named by any document, voucher, journal or log, and the unnamed
// default row.
void deleteStaff(const QString& sn, qint64 shownRow);
void checkStaffDeletable(const QString& sn, qint64 shownRow);
// Named staff with the duty, by id: (code, name) pairs.
QList<QPair<QString, QString>> staffWithDuty(StaffDuty duty);
// The staff list (every column of the named staff) by id; with a search, only the staff any
// filled text matches (name or short code, duty, telephone, address).
struct StaffSearch {
    QString name, duty, tele, address;
};
Rows staffList(const StaffSearch& search = {});
// The memo kept with a staff member.
QString staffMemo(const QString& sn);
QString staffQuickCondition(const QString& text, QVariantList* params);
// Any filled text matches (name or short code, duty, telephone, address).
QString staffSearchCondition(const QString& name, const QString& duty, const QString& tele, const QString& address,
                             QVariantList* params);

// ---- payment methods -----------------------------------------------------------------------

namespace paymentText {
inline const QString kNoName = QStringLiteral("付款方式必须填写！");
inline const QString kDeleteQuestion = QStringLiteral("您确定要删除该单位信息吗！");
inline const QString kAddNewEntry = QStringLiteral("新增付款方式.....");
inline const QString kGone = QStringLiteral("该付款方式已不存在！");
}  // namespace paymentText
// The payment method list (every column) by id.
Rows paymentMethodList();
QString addPaymentMethod(const QString& name);
// Deletes the method a list showed (row `shownRow` with code `sn`); refuses kGone when that row no
// longer has the code.
void deletePaymentMethod(const QString& sn, qint64 shownRow);
QStringList paymentMethodNames();

// ---- document remarks ----------------------------------------------------------------------

namespace remarkText {
inline const QString kNoText = QStringLiteral("备注信息必须填写！");
inline const QString kTaken = QStringLiteral("备注信息不能重复！");
inline const QString kDeleteQuestion = QStringLiteral("您确定要删除当前备注信息吗！");
inline const QString kGone = QStringLiteral("该备注信息已不存在！");
}  // namespace remarkText
inline constexpr int kRemarkLength = 32;
// The common remarks (every column) by id; the notes typed on purchase receipts (j_note, at most
// 100); the text of one remark ("" when there is none).
Rows remarkList();
Rows remarkHistory();
QString remarkOf(const QString& sn);
QString addRemark(const QString& text);
// Changes the remark row `shownRow` with code `sn`; refuses kGone when that row no longer has the code.
void modifyRemark(const QString& sn, qint64 shownRow, const QString& text);
// Deletes the remark a list showed (row `shownRow` with code `sn`); refuses kGone when that row no
// longer has the code.
void deleteRemark(const QString& sn, qint64 shownRow);

// ---- cash and bank accounts ----------------------------------------------------------------

namespace accountText {
inline const QString kNoName = QStringLiteral("账户名称必须填写！");
inline const QString kNoType = QStringLiteral("账户类型必须填写！");
inline const QString kNameTaken = QStringLiteral("账户名称已经存在！");
inline const QString kCashNoModify = QStringLiteral("“现金”不能修改！");
inline const QString kCashNoDelete = QStringLiteral("“现金”不能删除！");
inline const QString kDeleteQuestion = QStringLiteral("您确定要删除该银行账户吗！");
inline const QString kHasJournal = QStringLiteral("该银行账户已有业务发生，不能建立期初帐！");
inline const QString kUsedNoDelete = QStringLiteral("该银行账户已有业务发生，不能删除！");
inline const QString kUsedNoRename = QStringLiteral("该银行账户已有业务发生，不能修改账户名称！");
inline const QString kUsedNoBalance = QStringLiteral("该银行账户已有业务发生，不能修改期初余额！");
inline const QString kAddNewEntry = QStringLiteral("新增付款账户.....");
inline const QString kGone = QStringLiteral("该银行账户已不存在！");
}  // namespace accountText
inline const QString kCashAccountName = QStringLiteral("现金");

struct AccountFields {
    QString type, name, note;
    double balance = 0;
};
// The account list (every column) by id.
Rows accountList();
QString addAccount(AccountFields fields);
// Changes the account row `shownRow` with code `sn` (kGone when that row no longer has the code). Refuses
// the cash account; an account with journal rows keeps its name and balance.
void modifyAccount(const QString& sn, qint64 shownRow, AccountFields fields);
AccountFields accountFields(const QString& sn);
bool accountHasJournal(const QString& sn);
// Deletes the account a list showed (row `shownRow` with code `sn`); refuses kGone when that row no
// longer has the code, then the cash account and one the journal names.
void deleteAccount(const QString& sn, qint64 shownRow);
// The opening amount replaces the balance of the account row `shownRow` with code `sn` (kGone when that
// row no longer has the code); refused once the account has journal rows.
void setAccountOpeningBalance(const QString& sn, qint64 shownRow, double amount);

}  // namespace jxc

#pragma once
// Operators, roles, company data and parameters, and the operation log: the checks and
// postings behind the administration windows. Each refuses by throwing Refusal with the
// system's message; each write runs in one transaction.

#include "datalayer/Db.h"

#include <QDate>
#include <QHash>
#include <QString>

namespace jxc {

inline const QString kAdminRoleSn = QStringLiteral("100001");
inline const QString kAdminName = QStringLiteral("admin");
inline const QString kAdminOnlyText = QStringLiteral("只有系统管理员才能使用此功能！");

// True when the logged-in operator holds the built-in administrator role.
bool loggedInAsAdminRole();


// ---- operators ----
struct OperatorInput {
    int id = 0;            // 0 adds a new operator
    QString name;          // as typed
    QString roleSn;
    QString password;      // as typed; on modify an empty box keeps the stored password
    QString confirm;
    double zreoje = 0;
};
// The operator list without passwords (id, a_sn, a_name, r_sn, a_zreoje, a_fdmc, r_name) by id.
Rows operatorList();
// The operator row `id` as its modify dialog shows it; `found` false when there is none.
struct OperatorRecord {
    bool found = false;
    QString name, roleSn;
    double zreoje = 0;
};
OperatorRecord operatorRecord(int id);
// Checks and writes one operator; returns its code.
QString saveOperator(const OperatorInput& in);

// Refuses deleting the operator of code `sn` (business done, built-in, logged in, admin role).
void checkOperatorDeletable(const QString& sn);
// Checks again and deletes.
// `shownRow` is the id of the row the list showed: a row that no longer has the code (another
// program deleted the operator and an add drew the code again) is refused "该操作员已不存在！".
void deleteOperator(const QString& sn, qint64 shownRow);
// Refuses editing the operator of code `sn` (the modify dialog).
void checkOperatorModifiable(const QString& sn);

struct OperatorCopy {
    bool made = false;
    QString name;  // "复制 " + name
    QString roleSn;
    QString pwd;   // stored form
    double zreoje = 0;
};
OperatorCopy copyOperator(const QString& sn);
// Appends the copied operator under the next code; returns that code ("" when nothing was copied).
QString pasteOperator(const OperatorCopy& copy);

// Changes the password of `operatorName`.
void changePassword(const QString& operatorName, const QString& oldPwd, const QString& newPwd, const QString& confirm);

// ---- roles ----
using RightStrings = QHash<QString, QString>;  // right column -> "1"/"0" string
// The role list (every column) by id, and the role row `id` with its right strings.
Rows roleList();
Rows roleRecord(int id);
// Adds (id 0) or rewrites a role; returns its code.
QString saveRole(int id, const QString& name, const RightStrings& rights);
void checkRoleDeletable(const QString& sn);
// The administrators' role is not modified.
void checkRoleModifiable(const QString& sn);
// Checks again and deletes.
void deleteRole(int id);

// ---- company and parameters ----
struct CompanyInfo {
    QString name, shortName, tele, address;
};
struct ParamValues {
    int cgdj = 0;
    bool xgdj = true, kc = true, ysdh = false, spbh = true, ct = true, xt = true, tjcyjf = false,
         posdj = false, xjyh = false, poshooktoday = true;
    int posfkws = 0;
    int xsws = 2;
};
// The company row and the parameters as the settings window shows them (a flag is on when its
// stored text is True; no row: everything off and 0).
CompanyInfo companyInfo();
ParamValues systemParameters();
// Writes the company row and the parameter row in place.
void saveSystemSettings(const CompanyInfo& company, const ParamValues& params);

// ---- log ----
// Log entries from `from` to the end of `to` whose note or operator contains `text` (matched
// literally, letter case ignored), newest first.
Rows operationLog(const QDate& from, const QDate& to, const QString& text);
// Deletes every log entry and records who cleared it.
void clearLog();

// ---- skin ----
// The skin stored for both programs, and storing another.
QString storedSkin();
void storeSkin(const QString& name);

}  // namespace jxc

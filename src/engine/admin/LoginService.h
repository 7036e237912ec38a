#pragma once
// Logging in and the rows a working day needs: what the shell and the desk share of the database.

#include <QDate>
#include <QString>
#include <QStringList>

namespace jxc {

inline const QString kProductTitle = QStringLiteral("Zorvek电脑行业管理系统");

// The day's statistics row and the month's period rows for `day`.
void ensurePeriodRows(const QDate& day);

// The cleaning every password gets before it is stored or compared.
QString cleanPassword(const QString& typed);

// True when `typed` is the password of operator `name`; `role` gets the operator's role.
bool operatorPasswordOk(const QString& name, const QString& typed, QString* role = nullptr);
// The role of operator `name` when `typed` is their password; refuses "用户密码不正确，请重新输入！"
// otherwise (no name included).
QString authenticateOperator(const QString& name, const QString& typed);

// The operators' names by id: what the login lists. The counter lists them as stored
// (`trimmed` false), so a name stored with a blank is listed, and found, with it.
QStringList operatorNames(bool trimmed = true);
// The stored role of operator `name`; false when no such operator exists.
bool operatorRoleOf(const QString& name, QString* role);

}  // namespace jxc

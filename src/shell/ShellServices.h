#pragma once
// What the shell windows need of the data layer, gathered in one place.

#include <QDate>
#include <QString>

namespace jxc {

inline const QString kProductTitle = QStringLiteral("Zorvek电脑行业管理系统");

// The day's statistics row and the month's period rows for `day`.
void ensurePeriodRows(const QDate& day);

// The cleaning every password gets before it is stored or compared.
QString cleanPassword(const QString& typed);

// True when `typed` is the password of operator `name`; `role` gets the operator's role.
bool operatorPasswordOk(const QString& name, const QString& typed, QString* role = nullptr);

// After the operator table was replaced (a restore, a reset): keeps the current operator with
// the role now stored for them, or, when they are gone, shows `goneMessage` and runs a first
// login (closing it without logging in ends the program). False when a new login was needed.
bool keepOperatorOrLogInAgain(const QString& goneMessage);

}  // namespace jxc

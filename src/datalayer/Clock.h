#pragma once
// The system's notion of "now"; tests fix it to make dates and numbers repeatable.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace jxc::Clock {

QDateTime now();
QDate today();
void setFixed(const QDateTime& when);  // an invalid value returns to the real clock
void reset();

// The explicit formats every stored date uses.
inline QString dateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
inline QString monthText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM")); }
inline QString dateTimeText(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }
inline QString todayText() { return dateText(today()); }
inline QString nowText() { return dateTimeText(now()); }

}  // namespace jxc::Clock

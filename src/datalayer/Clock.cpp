/*
 * Serves the current time from the system clock unless a valid fixed time is set.
 */
#include "datalayer/Clock.h"

namespace jxc::Clock {

namespace {
QDateTime g_fixed;
}

QDateTime now() { return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime(); }
QDate today() { return now().date(); }
void setFixed(const QDateTime& when) { g_fixed = when; }
void reset() { g_fixed = QDateTime(); }

}  // namespace jxc::Clock

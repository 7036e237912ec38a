#pragma once
// The tips of the day: which tip the window opens with, the next and previous ones (round the
// list), marking the tip shown, and whether the tips show at start.

#include <QString>

namespace jxc::tips {

struct Tip {
    QString id;  // empty: no tip
    QString text;
};

bool shownAtStart();
void setShownAtStart(bool on);
// The tip after the one shown last, once a day; the same tip again on the day it was shown.
Tip openingTip();
Tip nextTip(const QString& id);
Tip previousTip(const QString& id);
// The tip becomes the one shown today.
void markShown(const QString& id);

}  // namespace jxc::tips

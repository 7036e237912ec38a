/*
 * Offers a menu of date periods; choosing one sets the from and to boxes and runs the window's
 * search. dateRange() works out both ends from the day it is given, so it does not read the clock
 * itself. choose() remembers the boxes, sets them, announces the range and then searches, and it
 * restores the boxes when the search does not complete.
 */
#include "ui/DateMenu.h"

#include "datalayer/Clock.h"
#include "ui/SearchProgress.h"

#include <QApplication>
#include <QDateEdit>

namespace jxc {

namespace {
// action() uses a period's numeric value as its position in the menu, and the key letters are
// picked by that value too, so this order must match the enum's.
const DatePeriod kPeriods[] = {DatePeriod::Today,         DatePeriod::Yesterday, DatePeriod::DayBeforeYesterday,
                               DatePeriod::LastSevenDays, DatePeriod::LastMonth, DatePeriod::ThisMonth,
                               DatePeriod::PreviousMonth, DatePeriod::AllTime};
}

DateRange dateRange(DatePeriod period, const QDate& today) {
    const QDate monthStart(today.year(), today.month(), 1);
    switch (period) {
        case DatePeriod::Today:
            return {today, today};
        case DatePeriod::Yesterday:
            return {today.addDays(-1), today.addDays(-1)};
        case DatePeriod::DayBeforeYesterday:
            return {today.addDays(-2), today.addDays(-2)};
        case DatePeriod::LastSevenDays:
            return {today.addDays(-7), today};
        case DatePeriod::LastMonth:
            // Starts at the first of the previous month and runs on to today: on 10 March, 1
            // February to 10 March.
            return {monthStart.addMonths(-1), today};
        case DatePeriod::ThisMonth:
            return {monthStart, today};
        case DatePeriod::PreviousMonth:
            // The day before this month's first is the previous month's last, whatever its length:
            // on 10 March 2024 this gives 1 to 29 February.
            return {monthStart.addMonths(-1), monthStart.addDays(-1)};
        case DatePeriod::AllTime:
            return {kAllTimeStart, today};
    }
    return {today, today};
}

QString datePeriodCaption(DatePeriod period) {
    switch (period) {
        case DatePeriod::Today:
            return QStringLiteral("今天");
        case DatePeriod::Yesterday:
            return QStringLiteral("昨天");
        case DatePeriod::DayBeforeYesterday:
            return QStringLiteral("前天");
        case DatePeriod::LastSevenDays:
            return QStringLiteral("最近七天");
        case DatePeriod::LastMonth:
            return QStringLiteral("最近一月");
        case DatePeriod::ThisMonth:
            return QStringLiteral("本月");
        case DatePeriod::PreviousMonth:
            return QStringLiteral("上月");
        case DatePeriod::AllTime:
            return QStringLiteral("所有时间");
    }
    return QString();
}

DateMenu::DateMenu(QDateEdit* fromBox, QDateEdit* toBox, std::function<void()> search, QWidget* parent)
    : QMenu(parent), fromBox_(fromBox), toBox_(toBox), search_(std::move(search)) {
    for (DatePeriod p : kPeriods) {
        // Each item has its key letter, T to Z and A, as in every window's date menu.
        static const char kKeys[] = "TUVWXYZA";
        QAction* a =
            addAction(datePeriodCaption(p) + QStringLiteral("(&") + QLatin1Char(kKeys[int(p)]) + QLatin1Char(')'));
        connect(a, &QAction::triggered, this, [this, p] { choose(p); });
        actions_ << a;
    }
}

// Null when the value lies outside the list.
QAction* DateMenu::action(DatePeriod period) const { return actions_.value(int(period)); }

void DateMenu::choose(DatePeriod period) {
    const DateRange r = dateRange(period, Clock::today());
    // A search stopped or failed leaves the window as it was, its period with it: the dates are
    // put back, so that they, and a print of the rows, read the period the rows are of.
    struct Kept {
        QDateEdit* box;
        QDate date, minimum;
    };
    QList<Kept> kept;
    // Either box may be null; it is then neither remembered nor set.
    for (QDateEdit* box : {fromBox_, toBox_})
        if (box) kept.append({box, box->date(), box->minimumDate()});
    const auto putBack = [&kept] {
        for (const Kept& k : kept) {
            // Raising the minimum can push the date up with it, so the date is set last.
            k.box->setMinimumDate(k.minimum);
            k.box->setDate(k.date);
        }
    };
    // A box whose minimum lies after 2010 must still show the whole period.
    if (fromBox_) {
        // Lowered before setDate(), since the box does not take a date below its minimum.
        if (fromBox_->minimumDate() > r.from) fromBox_->setMinimumDate(r.from);
        fromBox_->setDate(r.from);
    }
    if (toBox_) toBox_->setDate(r.to);
    // Listeners hear of the range before the search runs, and also when the menu has no search; in
    // that case the new dates simply stay.
    emit rangeChosen(r.from, r.to);
    if (!search_) return;
    QWidget* window = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    bool searched = false;
    try {
        searched = searchWithProgress(window, search_);
    } catch (...) {
        // The boxes are restored first, then the exception goes on to the caller, which can still
        // report it.
        putBack();
        throw;
    }
    if (!searched) putBack();
}

}  // namespace jxc

#pragma once
// The query windows' date menu: each item sets the period's two date boxes from the program's
// clock and then runs the window's search; a search stopped or failed puts the dates back.

#include <QDate>
#include <QMenu>

#include <functional>

class QDateEdit;

namespace jxc {

enum class DatePeriod {
    Today,
    Yesterday,
    DayBeforeYesterday,
    LastSevenDays,
    LastMonth,
    ThisMonth,
    PreviousMonth,
    AllTime
};

struct DateRange {
    QDate from;
    QDate to;
};

// The first date of 所有时间.
inline const QDate kAllTimeStart{2010, 1, 1};

// The period of an item counted from `today`.
DateRange dateRange(DatePeriod period, const QDate& today);
// The item's caption without its key letter: 今天, 昨天, 前天, 最近七天, 最近一月, 本月, 上月, 所有时间.
// The menu shows them as 今天(&T) ... 上月(&Z), 所有时间(&A).
QString datePeriodCaption(DatePeriod period);

class DateMenu : public QMenu {
    Q_OBJECT
public:
    // `search` runs after the boxes are set, with its progress (ui/SearchProgress.h); stopped
    // there or failed, it leaves the boxes as they were. Either box may be null.
    DateMenu(QDateEdit* fromBox, QDateEdit* toBox, std::function<void()> search, QWidget* parent = nullptr);

    QAction* action(DatePeriod period) const;
    // What clicking the item does: set the boxes from Clock::today(), then search.
    void choose(DatePeriod period);
    QDateEdit* fromBox() const { return fromBox_; }
    QDateEdit* toBox() const { return toBox_; }

signals:
    void rangeChosen(const QDate& from, const QDate& to);

private:
    QDateEdit* fromBox_;
    QDateEdit* toBox_;
    std::function<void()> search_;
    QList<QAction*> actions_;
};

}  // namespace jxc

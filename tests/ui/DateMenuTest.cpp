/*
 * Checks the date menu by the dates it leaves in two date boxes and by the search callback it
 * runs. The clock is fixed to a chosen day, an item is triggered or chosen, and the boxes are
 * compared with dates worked out by hand. The first test has the callback copy the boxes, so it
 * sees what a search would read; the second has the callback throw, to see what is kept
 * afterwards. The fixed clock is shared state, set before an item is chosen and reset at the end
 * of a test.
 */
#include <gtest/gtest.h>

#include "datalayer/Clock.h"
#include "datalayer/JobSteps.h"
#include "datalayer/Refusal.h"
#include "ui/DateMenu.h"

#include <QDateEdit>
#include <QTest>
#include <functional>

using namespace jxc;

TEST(DateMenu, EachItemSetsItsPeriodFromTheClockThenSearches) {
    struct Case {
        DatePeriod period;
        QString caption;
        QDate today, from, to;
    };
    const QDate d = QDate(2024, 3, 15);
    // The days sit on calendar edges: two days before 2024-03-01 is 2024-02-28 because that
    // February has 29 days. Last month starts on the first of the month before and runs to today,
    // while the previous month ends on its own last day.
    const Case cases[] = {
        {DatePeriod::Today, "今天(&T)", d, d, d},
        {DatePeriod::Yesterday, "昨天(&U)", d, {2024, 3, 14}, {2024, 3, 14}},
        {DatePeriod::DayBeforeYesterday, "前天(&V)", {2024, 3, 1}, {2024, 2, 28}, {2024, 2, 28}},
        {DatePeriod::LastSevenDays, "最近七天(&W)", d, {2024, 3, 8}, d},
        {DatePeriod::LastMonth, "最近一月(&X)", d, {2024, 2, 1}, d},
        {DatePeriod::LastMonth, "最近一月(&X)", {2024, 1, 10}, {2023, 12, 1}, {2024, 1, 10}},
        {DatePeriod::ThisMonth, "本月(&Y)", d, {2024, 3, 1}, d},
        {DatePeriod::PreviousMonth, "上月(&Z)", d, {2024, 2, 1}, {2024, 2, 29}},
        {DatePeriod::PreviousMonth, "上月(&Z)", {2023, 3, 31}, {2023, 2, 1}, {2023, 2, 28}},
        {DatePeriod::PreviousMonth, "上月(&Z)", {2024, 1, 5}, {2023, 12, 1}, {2023, 12, 31}},
        {DatePeriod::AllTime, "所有时间(&A)", d, {2010, 1, 1}, d},
    };
    QDateEdit from, to;
    int searches = 0;
    QDate searchedFrom, searchedTo;
    DateMenu menu(&from, &to, [&] {
        ++searches;
        searchedFrom = from.date();  // the boxes are set before the search runs
        searchedTo = to.date();
    });
    for (const Case& c : cases) {
        Clock::setFixed(QDateTime(c.today, QTime(10, 0)));
        // Comparing with the count before the trigger shows that one choice runs exactly one
        // search.
        const int before = searches;
        ASSERT_NE(menu.action(c.period), nullptr);
        EXPECT_EQ(menu.action(c.period)->text(), c.caption);
        menu.action(c.period)->trigger();
        EXPECT_EQ(searches, before + 1) << c.caption.toStdString();
        EXPECT_EQ(searchedFrom, c.from) << c.caption.toStdString() << " " << c.today.toString().toStdString();
        EXPECT_EQ(searchedTo, c.to) << c.caption.toStdString() << " " << c.today.toString().toStdString();
    }
    // The key letter of an item chooses it from the open menu.
    Clock::setFixed(QDateTime(d, QTime(10, 0)));
    menu.popup(QPoint(0, 0));
    // The last table case left 2010-01-01 as the searched start, so the February dates below can
    // only come from this key.
    QTest::keyClick(&menu, Qt::Key_Z);
    EXPECT_EQ(searchedFrom, QDate(2024, 2, 1));
    EXPECT_EQ(searchedTo, QDate(2024, 2, 29));
    Clock::reset();
    EXPECT_EQ(menu.actions().size(), 8);
}

// A search stopped on its progress, or failed, leaves the dates as they were: the boxes and a print
// of the rows keep reading the period the rows are of. A search done keeps the new period.
TEST(DateMenu, ASearchStoppedOrFailedPutsTheDatesBack) {
    struct Case {
        const char* what;
        std::function<void()> search;
        // True when the exception must reach the caller of choose(); a stopped search throws too,
        // but choose() has to absorb it.
        bool fails;
        bool putBack;
    };
    const Case cases[] = {
        {"stopped", [] { throw JobCancelled(); }, false, true},
        {"failed", [] { throw Refusal(QStringLiteral("数据库错误")); }, true, true},
        {"done", [] {}, false, false},
    };
    const QDate today(2024, 3, 15);
    Clock::setFixed(QDateTime(today, QTime(10, 0)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDateEdit from, to;
        // This minimum is later than the all-time start, and a QDateEdit holds no date below its
        // minimum, so choosing all time has to lower it and a put-back has to restore it.
        from.setMinimumDate(QDate(2020, 1, 1));
        from.setDate(today);
        to.setDate(today);
        DateMenu menu(&from, &to, c.search);
        if (c.fails)
            EXPECT_THROW(menu.choose(DatePeriod::AllTime), Refusal);
        else
            menu.choose(DatePeriod::AllTime);
        EXPECT_EQ(from.date(), c.putBack ? today : kAllTimeStart);
        // All time ends today, so this box reads the same whether or not the dates were put back.
        EXPECT_EQ(to.date(), today);
        EXPECT_EQ(from.minimumDate(), c.putBack ? QDate(2020, 1, 1) : kAllTimeStart);
    }
    Clock::reset();
}

// Fills the sales headers with 1,000,000 numbers and prints the median time of a number draw.
// An XS draw probes five tables; it must stay well under a millisecond.

#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Codes.h"
#include "datalayer/Db.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <vector>

namespace {

// Fills one table inside a single transaction, pins the clock to a day in the middle of the filled
// range, and checks one draw against a number worked out by hand before timing anything. The timed
// draws then compare a day holding 10,000 numbers with a day holding none. A failed insert or a
// wrong first number ends the run with exit code 1.
constexpr int kNumbers = 1000000;
constexpr int kDays = 100;                 // 10,000 numbers on each of 100 days
// Keep kNumbers a multiple of kDays: the division drops any remainder, while the fill message
// still prints kNumbers.
constexpr int kPerDay = kNumbers / kDays;
constexpr int kDraws = 2000;

double medianMicros(const std::function<void()>& draw) {
    std::vector<double> times;
    times.reserve(kDraws);
    for (int i = 0; i < kDraws; ++i) {
        QElapsedTimer t;
        t.start();
        draw();
        times.push_back(double(t.nsecsElapsed()) / 1000.0);
    }
    // Only the middle element has to be in place, so a full sort is not needed. With 2000 samples
    // this takes index 1000, the upper of the two middle values.
    std::nth_element(times.begin(), times.begin() + kDraws / 2, times.end());
    return times[kDraws / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    if (!home.isValid()) return 1;
    jxc::test::setUpFreshHome(home);

    const QDate first(2012, 6, 1);
    QElapsedTimer fill;
    fill.start();
    {
        // One transaction spans all the inserts, sparing a commit per row; the early return below
        // leaves before commit is reached.
        jxc::Transaction tx;
        QSqlQuery q(jxc::Db::database());
        q.prepare(QStringLiteral("insert into jxc_lsxsd (gl_djh) values (?)"));
        for (int d = 0; d < kDays; ++d) {
            const QString head = QStringLiteral("XS") + first.addDays(d).toString(QStringLiteral("yyMMdd")) + QStringLiteral("0");
            for (int s = 0; s < kPerDay; ++s) {
                // Counting from 10001 keeps the tail at five digits without padding: the first day
                // runs from XS120601010001 to XS120601020000.
                q.bindValue(0, head + QString::number(10001 + s));
                if (!q.exec()) {
                    std::fprintf(stderr, "insert failed\n");
                    return 1;
                }
            }
        }
        tx.commit();
    }
    std::printf("filled jxc_lsxsd with %d numbers in %.1f s\n", kNumbers, fill.elapsed() / 1000.0);

    const QDate busyDay = first.addDays(kDays / 2);
    // getDjh is given no date, so the fixed clock decides which day it numbers: 2012-07-21, fifty
    // days after the first.
    jxc::Clock::setFixed(QDateTime(busyDay, QTime(10, 0)));
    // The day's last stored number ends in 020000, so the next must be XS120721020001.
    const QString expected = QStringLiteral("XS") + busyDay.toString(QStringLiteral("yyMMdd")) + QStringLiteral("0") +
                             QString::number(10001 + kPerDay);
    if (jxc::getDjh(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("XS")) != expected) {
        std::fprintf(stderr, "unexpected number\n");
        return 1;
    }

    const double busy = medianMicros([] { jxc::getDjh(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("XS")); });
    const double empty = medianMicros([] {
        // The filled days end on 2012-09-08, so this date matches no stored number.
        jxc::getDjhByDate(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("XS"), QStringLiteral("2013-01-01"));
    });
    std::printf("getDjh XS, day with %d numbers: median %.1f us over %d draws\n", kPerDay, busy, kDraws);
    std::printf("getDjhByDate XS, day without numbers: median %.1f us over %d draws\n", empty, kDraws);
    jxc::Db::closeDatabase();
    return 0;
}

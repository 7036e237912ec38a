#pragma once
// Window tests of a search whose statements run aside (ui/SearchProgress.h): what a window shows
// read with every statement on the main connection and then aside, and a search stopped on its
// progress (取消 or Esc) once the progress shows, the statements held until then.

#include "datalayer/Db.h"
#include "ui/JobProgress.h"

#include <QApplication>
#include <QObject>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace jxc::test {

// Releases the statements held and lets them run aside again when a test ends.
struct StatementsAsideReset {
    ~StatementsAsideReset() {
        Db::holdStatementsAside(false);
        Db::allowStatementsAside(true);
    }
};

// `read` after `act` run with every statement on the main connection, then after `act` run again
// with them aside; `ranAside` tells whether any statement of the second run went aside.
struct ShownBothWays {
    QStringList onMain, aside;
    bool ranAside = false;
};
inline ShownBothWays shownBothWays(const std::function<void()>& act, const std::function<QStringList()>& read) {
    ShownBothWays out;
    const bool was = Db::allowStatementsAside(false);
    act();
    out.onMain = read();
    Db::allowStatementsAside(true);
    const int before = Db::statementsRunAside();
    act();
    out.aside = read();
    out.ranAside = Db::statementsRunAside() > before;
    Db::allowStatementsAside(was);
    return out;
}

// The two ways a user stops a search on its progress.
enum class StopBy { Cancel, Esc };
inline const char* stopName(StopBy by) { return by == StopBy::Cancel ? "取消" : "Esc"; }

// Holds the statements aside, runs `act` and stops its search once the progress shows (each search
// of it, should it run more than one); true when a progress showed and was stopped.
inline bool stopSearchOnItsProgress(const std::function<void()>& act, StopBy by) {
    bool stopped = false;
    Db::holdStatementsAside(true);
    // The progress shows at the search's first turn, not after the delay a user's search waits.
    JobProgress::showAtOnceForTests(true);
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* p = qobject_cast<QProgressDialog*>(top);
            if (!p || !p->isVisible()) continue;
            stopped = true;
            if (by == StopBy::Esc) {
                QTest::keyClick(p, Qt::Key_Escape);
            } else {
                for (QPushButton* b : p->findChildren<QPushButton*>())
                    if (b->text() == QStringLiteral("取消")) b->click();
            }
            return;
        }
    });
    poll.start();
    act();
    poll.stop();
    JobProgress::showAtOnceForTests(false);
    Db::holdStatementsAside(false);
    return stopped;
}

// Stops work written aside on its bar: the bar shows at once, the work is held after `statements`
// statements (so that the stop comes first on any machine), and the bar is stopped once it shows.
// `act` starts the work; what the bar showed comes back.
struct BarShown {
    QString title, label;
};
inline BarShown stopWriteOnItsBar(int statements, const std::function<void()>& act) {
    BarShown shown;
    JobProgress::showAtOnceForTests(true);
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* bar = qobject_cast<QProgressDialog*>(top);
            if (!bar || !bar->isVisible() || bar->wasCanceled()) continue;
            shown = {bar->windowTitle(), bar->labelText()};
            bar->cancel();
        }
    });
    watch.start();
    Db::holdWritesAsideAfter(statements);
    act();
    watch.stop();
    Db::holdStatementsAside(false);
    JobProgress::showAtOnceForTests(false);
    return shown;
}

}  // namespace jxc::test

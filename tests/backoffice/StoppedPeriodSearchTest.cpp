// Every window of both programs with a date menu: a period chosen there whose search is stopped on
// its progress leaves the window as it was, its dates, tabs and lists, so that a print reads the
// period of the rows it prints.

#include "assemblydesk/AssemblyDeskWindows.h"
#include "backoffice/BackofficeWindows.h"
#include "common/Kit.h"
#include "common/SearchAside.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/LoginState.h"
#include "ui/DateMenu.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QDateEdit>
#include <QScopeGuard>
#include <QTabWidget>

using namespace jxc;

namespace {

// What the window shows: its dates, its tabs and its lists.
QStringList shown(const QWidget* w) {
    QStringList out;
    for (const QDateEdit* d : w->findChildren<QDateEdit*>()) out << d->date().toString(Qt::ISODate);
    for (const QTabWidget* t : w->findChildren<QTabWidget*>()) out << QString::number(t->currentIndex());
    for (const Grid* g : w->findChildren<Grid*>()) {
        out << QString::number(g->rowCount());
        for (int r = 0; r < g->rowCount(); ++r)
            for (const QString& f : g->model()->allFieldNames()) out << g->text(r, f);
    }
    return out;
}

class StoppedPeriodSearch : public test::WindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    test::StatementsAsideReset reset;
};

}  // namespace

TEST_P(StoppedPeriodSearch, LeavesEveryWindowWithADateMenuAsItWas) {
    const QString program = QString::fromLatin1(GetParam());
    const QStringList before = WindowRegistry::registeredClasses();
    if (program == QLatin1String("assemblydesk"))
        registerDeskProgramWindows();
    else
        registerBackofficeWindows();
    const auto unregister = qScopeGuard([&before] {
        WindowRegistry::destroyAll();
        for (const QString& name : WindowRegistry::registeredClasses())
            if (!before.contains(name)) WindowRegistry::unregisterWindow(name);
    });
    Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
    const auto clockAgain = qScopeGuard([] { Clock::reset(); });
    test::buildSampleShop();
    const LoginState who = login();
    int menus = 0, stopped = 0;
    for (const QString& name : WindowRegistry::registeredClasses()) {
        if (!WindowRegistry::opensByName(name)) continue;
        WindowRegistry::showModal(name);
        test::settle();
        QDialog* w = WindowRegistry::exists(name) ? WindowRegistry::window(name) : nullptr;
        if (w && w->isVisible()) {
            for (DateMenu* menu : w->findChildren<DateMenu*>()) {
                SCOPED_TRACE(name.toStdString());
                ++menus;
                const DatePeriod other = menu->fromBox() && menu->fromBox()->date() == kAllTimeStart
                                             ? DatePeriod::Today
                                             : DatePeriod::AllTime;
                const QStringList was = shown(w);
                // A search that reads nothing aside (the supplier accounts, 赠品管理) ends before a
                // progress shows, and the new period stands.
                if (test::stopSearchOnItsProgress([&] { menu->choose(other); }, test::StopBy::Cancel)) {
                    ++stopped;
                    EXPECT_EQ(shown(w), was);
                }
                test::settle();
            }
        }
        messages->clear();
        WindowRegistry::destroyAll();
        for (QWidget* top : QApplication::topLevelWidgets()) top->hide();
        test::settle();
        login() = who;
    }
    if (program == QLatin1String("backoffice")) {
        EXPECT_GT(stopped, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, StoppedPeriodSearch, ::testing::Values("backoffice", "assemblydesk"),
                         [](const auto& info) { return std::string(info.param); });

#pragma once
// Two or more real processes on one shop database: the parent test starts this test program again
// as children that run one hidden case each, lets them go at once, and waits for them all.

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>

namespace jxc::test {

// In a child: opens the shop JXC_CHILD_HOME names, at `now`, logged in as admin under the operator
// name JXC_CHILD_OPERATOR gives, then waits for the parent's go. Returns the home folder, or ""
// when this process is not a child (the hidden case then skips).
QString enterShopAsChild(const QDateTime& now);

// In the parent: starts one child a list of extra environment variables (JXC_CHILD_HOME is `home`),
// each running only the hidden case `gtestFilter`, lets them go at once, and expects each to pass.
void runChildPrograms(const QString& home, const QString& gtestFilter,
                      const QList<QList<QPair<QString, QString>>>& childEnvironments);

// A program killed while it works: the child (a hidden case) does its work, says what it did with
// tellReadyAndWaitToBeKilled(), and the parent's killChildWhenReady() starts it on `home` with the
// extra environment, lets it go, reads what it said, kills it (SIGKILL) and waits for its end.
// Returns "" (and fails the test with the child's output) when the child said nothing.
[[noreturn]] void tellReadyAndWaitToBeKilled(const QString& home, const QByteArray& said);
QByteArray killChildWhenReady(const QString& home, const QString& gtestFilter,
                              const QList<QPair<QString, QString>>& environment);

// A program that stays open beside the parent's work: the child (a hidden case) opens the shop, says
// it is ready with tellReady() and waits with waitForParent() until the parent lets it go on. The
// parent starts it, works beside it once ready() has said what it did, then finish() lets it go on
// and waits for it to pass; a child left running is killed.
void tellReady(const QString& home, const QByteArray& said);
void waitForParent(const QString& home);
class ChildBeside {
public:
    ChildBeside(const QString& home, const QString& gtestFilter,
                const QList<QPair<QString, QString>>& environment = {});
    ~ChildBeside();
    ChildBeside(const ChildBeside&) = delete;
    ChildBeside& operator=(const ChildBeside&) = delete;
    // What it said once ready ("" and a failure when it ended without saying).
    QByteArray ready();
    void finish();

private:
    QString home_;
    QProcess process_;
};

// A write one program holds while another waits for it, told through files in `home`. The holder
// (a hidden case) calls holdAWrite(): once the waiter has said it started, it runs `write` in a
// transaction, says it holds it and commits once released. The waiter calls waitForTheHold() (false:
// the holder never came), then releaseTheHold() when its wait has been seen.
bool appears(const QString& file);  // within a deadline far longer than it needs
void holdAWrite(const QString& home, const QString& write);
bool waitForTheHold(const QString& home);
void releaseTheHold(const QString& home);

}  // namespace jxc::test

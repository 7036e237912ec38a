/*
 * Runs tests of this same executable as separate processes on one shop's home directory, so that a
 * test can have a second program at work. The parent passes the home and other values in
 * environment variables, and the two sides signal each other by creating files there. Children are
 * run to their end, killed once they say they are ready, or kept beside the test and let go on
 * later. The last three functions use the same kind of files to hold a write open while the other
 * side works.
 */
#include "common/ChildPrograms.h"

#include "common/DbKit.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Schema.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QThread>

#include <cstdlib>

namespace jxc::test {

// An empty result means the process is no child. The operator's name is set after loginAsAdmin, so
// it replaces the one from that login. The wait for "go" lasts about 30 seconds (3000 times 10
// ms), after which the child goes on regardless.
QString enterShopAsChild(const QDateTime& now) {
    const QString home = qEnvironmentVariable("JXC_CHILD_HOME");
    if (home.isEmpty()) return {};
    qputenv("JXC_HOME", home.toLocal8Bit());
    Clock::setFixed(now);
    login().reset();
    installSchemaCreator();
    Db::connectDatabase();
    loginAsAdmin();
    login().operatorName = qEnvironmentVariable("JXC_CHILD_OPERATOR");
    // All the children start working together.
    for (int i = 0; i < 3000 && !QFile::exists(home + "/go"); ++i) QThread::msleep(10);
    return home;
}

void runChildPrograms(const QString& home, const QString& gtestFilter,
                      const QList<QList<QPair<QString, QString>>>& childEnvironments) {
    QList<QProcess*> programs;
    for (const auto& extra : childEnvironments) {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("JXC_CHILD_HOME", home);
        for (const auto& [name, value] : extra) env.insert(name, value);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        programs << p;
    }
    const QStringList args{"--gtest_filter=" + gtestFilter, "--gtest_also_run_disabled_tests"};
    // All are started before any is waited for, and "go" is written only once all are running, so
    // that they work at the same time and not one after another.
    for (QProcess* p : programs) p->start(QCoreApplication::applicationFilePath(), args);
    for (QProcess* p : programs) ASSERT_TRUE(p->waitForStarted());
    QFile go(home + "/go");
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    for (QProcess* p : programs) {
        ASSERT_TRUE(p->waitForFinished(240000));
        const QString out = QString::fromLocal8Bit(p->readAll());
        EXPECT_EQ(p->exitCode(), 0) << out.toStdString();
        // The exit code alone is not enough: it is also 0 when the filter matches no test or the
        // test skips itself.
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
        delete p;
    }
}

void tellReadyAndWaitToBeKilled(const QString& home, const QByteArray& said) {
    tellReady(home, said);
    for (;;) QThread::msleep(50);
}

// Gives back what the child wrote in "ready", or nothing if it ended or took too long. "go" is
// there before the start, so enterShopAsChild does not wait.
QByteArray killChildWhenReady(const QString& home, const QString& gtestFilter,
                              const QList<QPair<QString, QString>>& environment) {
    // One left from an earlier child would be taken for this child's word.
    QFile::remove(home + "/ready");
    QFile go(home + "/go");
    EXPECT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("JXC_CHILD_HOME", home);
    for (const auto& [name, value] : environment) env.insert(name, value);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=" + gtestFilter, "--gtest_also_run_disabled_tests"});
    EXPECT_TRUE(child.waitForStarted());
    // Until it says it is ready, or ends without saying so.
    for (int i = 0; i < 6000 && !QFile::exists(home + "/ready") && !child.waitForFinished(10); ++i) {
    }
    QFile ready(home + "/ready");
    const bool said = ready.open(QIODevice::ReadOnly);
    const QByteArray what = said ? ready.readAll() : QByteArray();
    // Killed outright, so the child gets no chance to commit, close or tidy up.
    child.kill();
    EXPECT_TRUE(child.waitForFinished(10000));
    EXPECT_TRUE(said) << child.readAll().toStdString();
    return what;
}

void tellReady(const QString& home, const QByteArray& said) {
    // Written whole under another name, so the parent never reads half of it.
    QSaveFile ready(home + "/ready");
    // Aborting ends the child without a "ready", which the parent's wait notices at once instead
    // of running to its limit.
    if (!ready.open(QIODevice::WriteOnly) || ready.write(said) != said.size() || !ready.commit()) std::abort();
}

// Has no limit of its own: it ends when finish() writes "go-on" or when the destructor kills the
// process.
void waitForParent(const QString& home) {
    while (!QFile::exists(home + "/go-on")) QThread::msleep(10);
}

ChildBeside::ChildBeside(const QString& home, const QString& gtestFilter,
                         const QList<QPair<QString, QString>>& environment)
    : home_(home) {
    QFile::remove(home + "/ready");
    // An old "go-on" would let the child run straight through waitForParent.
    QFile::remove(home + "/go-on");
    QFile go(home + "/go");
    EXPECT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("JXC_CHILD_HOME", home);
    for (const auto& [name, value] : environment) env.insert(name, value);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QCoreApplication::applicationFilePath(),
                   {"--gtest_filter=" + gtestFilter, "--gtest_also_run_disabled_tests"});
    EXPECT_TRUE(process_.waitForStarted());
}

// Ends a child that finish() was not called for, or that outlasted it.
ChildBeside::~ChildBeside() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(10000);
}

QByteArray ChildBeside::ready() {
    // waitForFinished doubles as the pause: 6000 rounds of 10 ms make about a minute, cut short if
    // the child ends.
    for (int i = 0; i < 6000 && !QFile::exists(home_ + "/ready") && !process_.waitForFinished(10); ++i) {
    }
    QFile ready(home_ + "/ready");
    if (!ready.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "the child said nothing: " << process_.readAll().toStdString();
        return {};
    }
    return ready.readAll();
}

void ChildBeside::finish() {
    QFile goOn(home_ + "/go-on");
    EXPECT_TRUE(goOn.open(QIODevice::WriteOnly));
    goOn.close();
    EXPECT_TRUE(process_.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(process_.readAll());
    EXPECT_EQ(process_.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

bool appears(const QString& file) {
    for (int i = 0; i < 6000 && !QFile::exists(file); ++i) QThread::msleep(10);
    return QFile::exists(file);
}

// Runs opposite waitForTheHold and releaseTheHold. The write is made but not committed when
// "holding" appears, and the commit follows "release". If that does not come within a minute, the
// function returns without committing.
void holdAWrite(const QString& home, const QString& write) {
    // Once the other one has started: a start writes too.
    ASSERT_TRUE(appears(home + "/started"));
    Transaction tx;
    execSQL(write);
    QFile(home + "/holding").open(QIODevice::WriteOnly);
    ASSERT_TRUE(appears(home + "/release"));
    tx.commit();
}

// Must come before releaseTheHold: "started" is what lets the holder begin its write.
bool waitForTheHold(const QString& home) {
    QFile(home + "/started").open(QIODevice::WriteOnly);
    return appears(home + "/holding");
}

void releaseTheHold(const QString& home) { QFile(home + "/release").open(QIODevice::WriteOnly); }

}  // namespace jxc::test

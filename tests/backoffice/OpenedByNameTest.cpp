// Every registered window of both programs opened by its name alone, as a menu row would, with no
// opener handing it a document: it opens or refuses clearly, takes its OK and its keys, and never
// ends the program. Each program's windows are swept in a child process; a window that ends it is
// named, and the sweep goes on after it in a new child.

#include "assemblydesk/AssemblyDeskWindows.h"
#include "backoffice/BackofficeWindows.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/LoginState.h"
#include "ui/WindowRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

using namespace jxc;

namespace {

const char* const kSweepCase = "WindowsOfAProgram.DISABLED_OpenEachByName";

void registerProgram(const QString& program) {
    if (program == QLatin1String("assemblydesk"))
        registerDeskProgramWindows();
    else
        registerBackofficeWindows();
}

// The window shown under `name`, or nullptr when it is not open.
QDialog* shown(const QString& name) {
    QDialog* w = WindowRegistry::exists(name) ? WindowRegistry::window(name) : nullptr;
    return w && w->isVisible() ? w : nullptr;
}

// Opens `name` as a menu does (again whenever a key closed it), presses its 确定 button, then
// F1..F12, Enter and Esc.
void pressThrough(const QString& name) {
    WindowRegistry::showModal(name);
    QCoreApplication::processEvents();
    QDialog* w = shown(name);
    if (!w) return;
    const auto buttons = w->findChildren<QAbstractButton*>();
    for (QAbstractButton* b : buttons) {
        if (b->isVisible() && b->isEnabled() && b->text().startsWith(QStringLiteral("确定"))) {
            b->click();
            QCoreApplication::processEvents();
            break;
        }
    }
    QList<int> keys;
    for (int k = Qt::Key_F1; k <= Qt::Key_F12; ++k) keys << k;
    keys << Qt::Key_Return << Qt::Key_Escape;
    for (int key : keys) {
        if (!shown(name)) WindowRegistry::showModal(name);
        QCoreApplication::processEvents();
        QPointer<QDialog> open = shown(name);
        if (!open) return;  // it refuses to open again
        QWidget* to = open->focusWidget() ? open->focusWidget() : open.data();
        QTest::keyClick(to, Qt::Key(key));
        QCoreApplication::processEvents();
    }
}

// A menu or dialog opened with a loop of its own (not through the registry) would wait for a
// user: closed as soon as its loop runs.
void closeWhatWaits() {
    if (QThread::currentThread()->loopLevel() == 0) return;
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
}

class WindowsOfAProgram : public test::WindowTest {};

// What a child's log says: the window it was in when it ended, and whether it went through.
struct Progress {
    QString current;
    bool finished = false;
    QStringList errors;
};

Progress readLog(const QString& path) {
    Progress p;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return p;
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
        if (line.startsWith(QLatin1String("open ")))
            p.current = line.mid(5);
        else if (line.startsWith(QLatin1String("done ")))
            p.current.clear();
        else if (line.startsWith(QLatin1String("error ")))
            p.errors << line.mid(6);
        else if (line == QLatin1String("finished"))
            p.finished = true;
    }
    return p;
}

}  // namespace

// Run only as a child: the program JXC_SWEEP_PROGRAM names, each of its windows after
// JXC_SWEEP_AFTER in turn, each noted in the log JXC_SWEEP_LOG before and after it.
TEST_F(WindowsOfAProgram, DISABLED_OpenEachByName) {
    const QString program = qEnvironmentVariable("JXC_SWEEP_PROGRAM");
    if (program.isEmpty()) GTEST_SKIP();
    registerProgram(program);
    test::buildSampleShop();
    QFile log(qEnvironmentVariable("JXC_SWEEP_LOG"));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly | QIODevice::Append));
    auto note = [&log](const QString& line) {
        log.write((line + '\n').toUtf8());
        log.flush();
    };
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, &closeWhatWaits);
    guard.start(50);
    const LoginState who = login();
    const QString after = qEnvironmentVariable("JXC_SWEEP_AFTER");
    for (const QString& name : WindowRegistry::registeredClasses()) {
        if (!after.isEmpty() && name <= after) continue;
        note("open " + name);
        pressThrough(name);
        note("done " + name);
        if (!WindowRegistry::opensByName(name)) {
            EXPECT_FALSE(WindowRegistry::exists(name)) << name.toStdString();
            EXPECT_TRUE(messages->contains(QStringLiteral("该窗口只能从正在录入的单据中打开！"))) << name.toStdString();
        }
        for (const msg::Recorded& m : messages->messages())
            if (m.kind == QLatin1String("error")) note("error " + name + ": " + m.text);
        messages->clear();
        WindowRegistry::destroyAll();
        for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
        QCoreApplication::processEvents();
        login() = who;  // a login window may have changed it
    }
    note("finished");
}

TEST(WindowsOpenedByName, NoneEndsEitherProgram) {
    QTemporaryDir logs;
    ASSERT_TRUE(logs.isValid());
    struct Sweep {
        QString program;
        QString after;  // the window the last child ended in
        int runs = 0;
        QStringList ended;
        std::unique_ptr<QProcess> child;
        QString log() const { return QStringLiteral("%1-%2.log").arg(program).arg(runs); }
    };
    auto start = [&logs](Sweep& s) {
        ++s.runs;
        s.child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("JXC_SWEEP_PROGRAM", s.program);
        env.insert("JXC_SWEEP_AFTER", s.after);
        env.insert("JXC_SWEEP_LOG", logs.filePath(s.log()));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        s.child->setProcessEnvironment(env);
        s.child->setProcessChannelMode(QProcess::MergedChannels);
        s.child->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_filter=") + kSweepCase, "--gtest_also_run_disabled_tests"});
    };
    Sweep sweeps[2];
    sweeps[0].program = QStringLiteral("backoffice");
    sweeps[1].program = QStringLiteral("assemblydesk");
    for (Sweep& s : sweeps) start(s);
    for (Sweep& s : sweeps) {
        for (;;) {
            const bool ended = s.child->waitForFinished(120000);
            if (!ended) {
                s.child->kill();
                s.child->waitForFinished();
            }
            const QString output = QString::fromLocal8Bit(s.child->readAll());
            const Progress p = readLog(logs.filePath(s.log()));
            for (const QString& e : p.errors) ADD_FAILURE() << s.program.toStdString() << ": " << e.toStdString();
            if (p.finished) {
                EXPECT_TRUE(s.child->exitStatus() == QProcess::NormalExit && s.child->exitCode() == 0 &&
                            output.contains("[  PASSED  ] 1 test"))
                    << s.program.toStdString() << ":\n"
                    << output.toStdString();
                break;
            }
            if (p.current.isEmpty()) {
                ADD_FAILURE() << s.program.toStdString() << " ended outside any window:\n" << output.toStdString();
                break;
            }
            const QString how = !ended ? QStringLiteral("hangs")
                                : s.child->exitStatus() == QProcess::CrashExit
                                    ? QStringLiteral("crashes")
                                    : QStringLiteral("exits with %1").arg(s.child->exitCode());
            s.ended << p.current + " " + how;
            s.after = p.current;
            start(s);
        }
        EXPECT_TRUE(s.ended.isEmpty()) << s.program.toStdString() << ": " << s.ended.join(", ").toStdString();
    }
}

#include "shell/Startup.h"

#include "datalayer/Db.h"
#include "datalayer/DbFiles.h"
#include "datalayer/JobAside.h"
#include "datalayer/Schema.h"
#include "engine/admin/BackupService.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/documents/ProgramSession.h"
#include "shell/About.h"
#include "shell/HelpWindow.h"
#include "shell/LockWindow.h"
#include "shell/Login.h"
#include "shell/NotesWindow.h"
#include "shell/Skin.h"
#include "shell/SplashScreen.h"
#include "shell/TipOfTheDayWindow.h"
#include "ui/Application.h"
#include "ui/JobProgress.h"
#include "ui/SingleInstance.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <sys/stat.h>

#include <memory>

namespace jxc {

namespace {
std::function<void()>& terminateHandler() {
    static std::function<void()> h;
    return h;
}
bool g_terminateRequested = false;
}  // namespace

void setTerminateHandler(std::function<void()> handler) { terminateHandler() = std::move(handler); }
bool terminateRequested() { return g_terminateRequested; }
void clearTerminateRequest() { g_terminateRequested = false; }

void terminateProgram() {
    g_terminateRequested = true;
    if (terminateHandler()) {
        terminateHandler()();
        return;
    }
    // Leaves every running event loop, the modal ones included.
    QCoreApplication::exit(0);
}

void registerShellWindows() {
    WindowRegistry::registerClass<LoginDialog>(QStringLiteral("TF_Login"));
    WindowRegistry::registerClass<LockWindow>(QStringLiteral("TF_Xtsd"));
    WindowRegistry::registerClass<SkinDialog>(QStringLiteral("TF_Skin"));
    WindowRegistry::registerClass<HelpWindow>(QStringLiteral("TF_Rjbz"));
    WindowRegistry::registerClass<TipOfTheDayWindow>(QStringLiteral("TF_Mryt"));
    WindowRegistry::registerClass<AboutDialog>(QStringLiteral("TF_About"));
    WindowRegistry::registerClass<NotesWindow>(QStringLiteral("TF_Bqjl"));
}

QStringList removeLeftoverFiles() {
    QStringList folders{dataDir(), appHome()};
    try {
        // As stored: a folder's name may begin or end with spaces.
        const QString backupFolder = loadBackupSettings().path;
        if (!backupFolder.trimmed().isEmpty()) folders << backupFolder;
    } catch (const DbError&) {
    }
    // And every other folder a copy was begun in: an account set's backup folder, the one
    // configured in another set, a folder chosen for one backup.
    folders << notedTemporaryFolders();
    folders.removeDuplicates();
    QStringList removed;
    for (const QString& f : folders) removed << removeLeftoverTemporaries(f);
    return removed;
}

void connectFollowingTheStart() {
    // Each bar shows only once its work has run a moment: an up-to-date file closed cleanly makes none.
    std::unique_ptr<JobProgress> checking;
    StepReport checkStep;
    std::unique_ptr<JobProgress> progress;
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    // Before its bar shows, the program answers all the same.
    const auto answered = [&sinceEvents](bool go) {
        if (go && sinceEvents.elapsed() >= 50) {
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
        return go;
    };
    Db::setCheckProgress([&](qint64 done, qint64 total) {
        if (!checking) {
            checking = std::make_unique<JobProgress>(nullptr, 0, false, QStringLiteral("数据检查"));
            checkStep = checking->reporter(QStringLiteral("程序上次没有正常关闭，正在检查数据库，请稍候……"));
        }
        return answered(checkStep(done, total) && !checking->cancelled());
    });
    Db::setUpgradeProgress([&](int done, int total) {
        if (!progress) {
            checking.reset();
            progress = std::make_unique<JobProgress>(nullptr, total, false, QStringLiteral("数据升级"));
        }
        progress->setTotal(total);
        return answered(progress->step(done, QStringLiteral("正在升级数据库，请稍候……")) && !progress->cancelled());
    });
    struct Unset {
        ~Unset() {
            Db::setCheckProgress({});
            Db::setUpgradeProgress({});
        }
    } unset;
    Db::connectDatabase();
}

int runStartup(const StartupSteps& steps) {
    // The database, backups and account sets hold the shop's books: only their owner reads them.
    ::umask(077);
    SingleInstance lock(steps.productTitle);
    if (!lock.isFirst()) return 0;

    QApplication::setQuitOnLastWindowClosed(false);
    if (steps.beforeSplash) steps.beforeSplash();

    if (steps.showSplash) {
        auto* splash = new SplashScreen();
        splash->exec();
        splash->hide();
        delete splash;
    }

    QWidget* mainWindow = steps.createMainWindow ? steps.createMainWindow() : nullptr;
    try {
        installSchemaCreator();
        connectFollowingTheStart();
        removeLeftoverFiles();
        // Empty documents of programs no longer running give their numbers back; one with lines
        // waits for its operator.
        session::removeDeadSessionFiles();
        releaseEmptyDeadDrafts();
    } catch (...) {
        showCurrentException();
        delete mainWindow;
        return 1;
    }
    if (!mainWindow) return 1;
    // A posting kept waiting by another program's write says so, with 取消.
    Db::setWriterWait(JobProgress::writerWait());
    clearTerminateRequest();
    // Without a window manager nothing maximises: fill the work area ourselves.
    if (QScreen* screen = QGuiApplication::primaryScreen()) mainWindow->setGeometry(screen->availableGeometry());
    mainWindow->showMaximized();
    const int code = QApplication::exec();
    delete mainWindow;
    // The closed windows stopped their work aside; a stopped thread ends at its next step, and none
    // may still run while the program's statics go.
    Db::waitForJobsAside(2000);
    Db::setWriterWait({});
    Db::closeDatabase();
    return code;
}

}  // namespace jxc

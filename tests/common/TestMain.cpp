// One main() for every test executable: windows need an application object.
#include <gtest/gtest.h>

#include "common/DbKit.h"

#include "datalayer/JobAside.h"
#include "ui/Application.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <optional>

namespace {
constexpr const char* kConfigHomePrefix = "jxc-test-config-";
}

int main(int argc, char** argv) {
    if (const int made = jxc::test::makeDatabaseIfAsked(argc, argv); made >= 0) return made;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen screen is 800 x 600 unless told otherwise: give it the size of the common
    // shop laptop, 1366 x 768, so that windows fit it as they fit the shop's screens.
    QString config;
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen")) {
        // One file per test program, read when the application starts and removed right after:
        // programs starting side by side never meet another's file.
        config = QDir::temp().filePath(
            QStringLiteral("jxc-offscreen-1366x768-%1.json").arg(QCoreApplication::applicationPid()));
        QSaveFile f(config);
        if (f.open(QIODevice::WriteOnly) &&
            f.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768,
                        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") > 0 &&
            f.commit()) {
            qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
        }
    }
    // Qt's own dialogs keep what they last showed in the user's settings (a file dialog its folder and
    // history, written and synced under a lock as each one closes): a test program keeps them in a
    // folder of its own, removed as it ends, so that programs side by side neither wait for one file
    // on the disk nor find what another run left there. A child test program shares its parent's.
    std::optional<QTemporaryDir> configHome;
    if (!qEnvironmentVariable("XDG_CONFIG_HOME").contains(QLatin1String(kConfigHomePrefix))) {
        configHome.emplace(QDir::temp().filePath(QLatin1String(kConfigHomePrefix) + QStringLiteral("XXXXXX")));
        if (configHome->isValid()) qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome->path()));
    }
    jxc::Application app(argc, argv);
    if (!config.isEmpty()) {
        QFile::remove(config);
        qputenv("QT_QPA_PLATFORM", "offscreen");  // a child test program writes its own
    }
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    // As the programs end: the work aside the last tests stopped ends before the statics go.
    jxc::Db::waitForJobsAside(2000);
    return failed;
}

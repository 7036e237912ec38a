#include "common/TestEnv.h"

#include "ui/WindowRegistry.h"

#include <QCoreApplication>
#include <QTimer>

namespace jxc::test {

void WindowTest::SetUp() {
    DbTest::SetUp();
    messages = std::make_unique<msg::Script>();
    dialogs = std::make_unique<files::Script>();
    WindowRegistry::setTestMode(true);
    WindowRegistry::clearShownLog();
}

void WindowTest::TearDown() {
    WindowRegistry::destroyAll();
    dialogs.reset();
    messages.reset();
    // A test that ended the program (QCoreApplication::exit outside any loop) would make every
    // later dialog's exec() return at once; a main loop that is left at once clears that.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    DbTest::TearDown();
}

}  // namespace jxc::test

#include "common/TestEnv.h"

#include "ui/WindowRegistry.h"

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
    DbTest::TearDown();
}

}  // namespace jxc::test

#pragma once
// The fixture of window tests: DbTest (common/DbKit.h) with scripted messages and dialogs.

#include "common/DbKit.h"
#include "ui/FileDialogs.h"
#include "ui/MessageService.h"

namespace jxc::test {

// DbTest plus a message script that answers questions and records every message, a dialog script
// that answers file, folder and print dialogs, and the window registry in test mode (showing a
// window does not block).
class WindowTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<msg::Script> messages;
    std::unique_ptr<files::Script> dialogs;
};

}  // namespace jxc::test

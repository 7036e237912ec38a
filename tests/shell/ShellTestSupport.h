#pragma once
// Fixture for the start-up, main window and small shell windows.

#include "common/TestEnv.h"
#include "shell/Startup.h"
#include "ui/WindowRegistry.h"

#include <QApplication>

namespace jxc::test {

class ShellTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        registerShellWindows();
        setTerminateHandler([] {});
        clearTerminateRequest();
    }
    void TearDown() override {
        setTerminateHandler({});
        clearTerminateRequest();
        qApp->setStyleSheet(QString());  // the main window applies a skin program-wide
        WindowTest::TearDown();
    }
    template <class T>
    T* win(const QString& className) {
        return WindowRegistry::windowAs<T>(className);
    }
    int logRows(const QString& note) { return rowCount(QStringLiteral("jxc_log"), QStringLiteral("log_note=?"), {note}); }
};

}  // namespace jxc::test

#pragma once
// Shared test fixtures: a fresh home folder and database for every test, admin logged in.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <ostream>

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "ui/FileDialogs.h"
#include "ui/MessageService.h"

// Readable QString values in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace jxc::test {

// Points JXC_HOME at a fresh temporary folder, creates the database with every table and
// seed row, and logs in as admin (role 100001).
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString home() const { return home_->path(); }
    // Counts the rows of a table (a fixed name from the test), with an optional where clause.
    int rowCount(const QString& table, const QString& where = QString(), const SqlParams& params = {});

    std::unique_ptr<QTemporaryDir> home_;
};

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

// Sets up the home folder and database outside a fixture (benches, special tests).
void setUpFreshHome(QTemporaryDir& dir);
void loginAsAdmin();

}  // namespace jxc::test

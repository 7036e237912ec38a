#include "common/TestEnv.h"

#include "datalayer/Clock.h"
#include "datalayer/Schema.h"
#include "ui/WindowRegistry.h"

namespace jxc::test {

void setUpFreshHome(QTemporaryDir& dir) {
    qputenv("JXC_HOME", dir.path().toLocal8Bit());
    Clock::reset();
    login().reset();
    Db::failAfterStatements(0);
    installSchemaCreator();
    Db::connectDatabase();
}

void loginAsAdmin() {
    LoginState& s = login();
    s.operatorName = QStringLiteral("admin");
    s.operatorRole = QStringLiteral("100001");
    s.currentDbFile = Db::currentFileName();
    s.currentZtName = QStringLiteral("系统默认帐套");
    s.currentZtFlag = QStringLiteral("0");
    loadSystemParams();
}

void DbTest::SetUp() {
    home_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(home_->isValid());
    setUpFreshHome(*home_);
    loginAsAdmin();
}

void DbTest::TearDown() {
    Db::failAfterStatements(0);
    Db::closeDatabase();
    closeZtDatabase();
    Clock::reset();
    home_.reset();
}

int DbTest::rowCount(const QString& table, const QString& where, const SqlParams& params) {
    QString sql = QStringLiteral("select count(*) from ") + table;
    if (!where.isEmpty()) sql += QStringLiteral(" where ") + where;
    return getFieldValue(sql, params).toInt();
}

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

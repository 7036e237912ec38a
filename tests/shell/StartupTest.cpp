// Start-up: one running copy, and the splash's timed texts.
#include "shell/ShellTestSupport.h"

#include "shell/Loading.h"
#include "ui/SingleInstance.h"

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace jxc::test {
namespace {

TEST(Startup, SecondCopyEndsSilentlyWithoutWindows) {
    const QString title = QStringLiteral("Zorvek电脑行业管理系统 startup-test");
    SingleInstance first(title);
    ASSERT_TRUE(first.isFirst());
    msg::Script messages;
    bool created = false;
    bool beforeSplash = false;
    StartupSteps steps;
    steps.productTitle = title;
    steps.beforeSplash = [&] { beforeSplash = true; };
    steps.createMainWindow = [&]() -> QWidget* {
        created = true;
        return nullptr;
    };
    EXPECT_EQ(runStartup(steps), 0);
    EXPECT_FALSE(created);
    EXPECT_FALSE(beforeSplash);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(Startup, SplashShowsThreeTextsThenCloses) {
    TF_Loading splash;
    splash.show();
    EXPECT_TRUE(splash.Timer1->isActive());
    EXPECT_EQ(splash.Timer1->interval(), 1000);
    const QString texts[] = {QStringLiteral("正在装载系统......"), QStringLiteral("正在设置环境参数......"),
                             QStringLiteral("系统即将启动......")};
    for (int tick = 0; tick < 3; ++tick) {
        SCOPED_TRACE(tick);
        EXPECT_EQ(splash.lMsg->text(), texts[tick]);
        EXPECT_TRUE(splash.isVisible());
        // Keys and clicks change nothing.
        QTest::keyClick(&splash, Qt::Key_Escape);
        QTest::mouseClick(&splash, Qt::LeftButton);
        EXPECT_TRUE(splash.isVisible());
        splash.Timer1Timer();
    }
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(splash.Timer1->isActive());
    EXPECT_EQ(splash.lMsg->text(), texts[2]);
}

}  // namespace
}  // namespace jxc::test

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUuid>

#include "ui/SingleInstance.h"

using namespace jxc;

namespace {
// The lock lives in data/ of the program's home: each test gets a home of its own.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("JXC_HOME", home_.path().toLocal8Bit()); }
    QTemporaryDir home_;
};

QString uniqueTitle()
{
    return QStringLiteral("测试进销存 ") + QUuid::createUuid().toString();
}
}  // namespace

TEST_F(SingleInstanceTest, SecondStartOfSameTitleIsRefusedUntilTheFirstEnds)
{
    const QString title = uniqueTitle();
    {
        SingleInstance first(title);
        ASSERT_TRUE(first.isFirst());
        SingleInstance second(title);
        EXPECT_FALSE(second.isFirst());
        // The desk program is a different product title and runs alongside.
        SingleInstance desk(title + " 前台装机");
        EXPECT_TRUE(desk.isFirst());
        // A refused start ending must not release the first one's lock.
        { SingleInstance refused(title); EXPECT_FALSE(refused.isFirst()); }
        SingleInstance third(title);
        EXPECT_FALSE(third.isFirst());
    }
    SingleInstance later(title);
    EXPECT_TRUE(later.isFirst());
}

TEST_F(SingleInstanceTest, LockOfADeadProcessIsTakenOver)
{
    // A process that has ended leaves its pid in the lock file.
    QProcess gone;
    gone.start(QStringLiteral("true"));
    ASSERT_TRUE(gone.waitForFinished());
    const qint64 deadPid = gone.processId() ? gone.processId() : 999999;

    const QString title = uniqueTitle();
    const QString path = SingleInstance::lockPathFor(title);
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(deadPid) + "\njxc_backoffice\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    SingleInstance taker(title);
    EXPECT_TRUE(taker.isFirst());
}

TEST_F(SingleInstanceTest, CopiesWithDifferentTemporaryFoldersShareTheLockOfTheirData)
{
    const QString title = uniqueTitle();
    const QByteArray saved = qgetenv("TMPDIR");
    QTemporaryDir otherTemp;
    SingleInstance first(title);
    ASSERT_TRUE(first.isFirst());
    EXPECT_EQ(QFileInfo(SingleInstance::lockPathFor(title)).absolutePath(), home_.path() + "/data");
    qputenv("TMPDIR", otherTemp.path().toLocal8Bit());
    {
        SingleInstance second(title);
        EXPECT_FALSE(second.isFirst());
    }
    // Another data folder is another shop: it runs.
    QTemporaryDir otherHome;
    qputenv("JXC_HOME", otherHome.path().toLocal8Bit());
    {
        SingleInstance elsewhere(title);
        EXPECT_TRUE(elsewhere.isFirst());
    }
    qputenv("JXC_HOME", home_.path().toLocal8Bit());
    if (saved.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", saved);
}

TEST_F(SingleInstanceTest, AnUnwritableDataFolderDoesNotEndTheStartSilently)
{
    // Not even root may create files in /proc: the start goes on to the database check,
    // which says what is wrong.
    qputenv("JXC_HOME", "/proc");
    SingleInstance first(uniqueTitle());
    EXPECT_TRUE(first.isFirst());
}

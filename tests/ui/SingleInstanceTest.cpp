#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QUuid>

#include "ui/SingleInstance.h"

using namespace jxc;

namespace {
QString uniqueTitle()
{
    return QStringLiteral("测试进销存 ") + QUuid::createUuid().toString();
}
}  // namespace

TEST(SingleInstance, SecondStartOfSameTitleIsRefusedUntilTheFirstEnds)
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

TEST(SingleInstance, LockOfADeadProcessIsTakenOver)
{
    // A process that has ended leaves its pid in the lock file.
    QProcess gone;
    gone.start(QStringLiteral("true"));
    ASSERT_TRUE(gone.waitForFinished());
    const qint64 deadPid = gone.processId() ? gone.processId() : 999999;

    const QString title = uniqueTitle();
    const QString path = SingleInstance::lockPathFor(title);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(deadPid) + "\njxc_backoffice\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    SingleInstance taker(title);
    EXPECT_TRUE(taker.isFirst());
}

TEST(SingleInstance, AnUnwritableTempFolderDoesNotStopTheStart)
{
    const QByteArray saved = qgetenv("TMPDIR");
    // Not even root may create files in /proc.
    qputenv("TMPDIR", "/proc");
    {
        SingleInstance first(uniqueTitle());
        EXPECT_TRUE(first.isFirst());
    }
    if (saved.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", saved);
}

#include "engine/documents/ProgramSession.h"

#include "datalayer/Db.h"
#include "datalayer/DbFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>

namespace jxc::session {

namespace {

const QString kSuffix = QStringLiteral(".session");
const QString kStarting = QStringLiteral(".starting");

struct Held {
    QString folder;
    QString id;
    int fd = -1;
};

Held& held() {
    static Held h;
    return h;
}

QString sessionsFolder() { return dataDir() + QStringLiteral("/sessions"); }

// Ids are ours (uuids); anything else never names a file.
bool plainId(const QString& id) {
    static const QRegularExpression plain(QStringLiteral("^[0-9a-f-]{8,64}$"));
    return plain.match(id).hasMatch();
}

void release(Held& h) {
    if (h.fd >= 0) {
        ::unlink(QFile::encodeName(h.folder + QLatin1Char('/') + h.id + kSuffix).constData());
        ::close(h.fd);
    }
    h = Held{};
}

// Whether a process holds the lock of the file; false when it can be locked (or opened not at all).
// A file found unlocked is removed while this program holds its lock.
bool lockedByAnother(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!held) ::unlink(name.constData());
    ::close(fd);
    return held;
}

// One attempt: false when the file vanished under us (another program's start cleared it).
bool tryStart(Held& h, const QString& folder) {
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Locked under a name that other programs leave alone while it is locked, then renamed: a
    // session file that others can see is always held.
    const QString starting = folder + QLatin1Char('/') + id + kStarting;
    const QByteArray startingName = QFile::encodeName(starting);
    const int fd = ::open(startingName.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw DbError(DbFault::ReadOnly, QStringLiteral("不能在数据文件夹中建立程序会话文件。"), starting);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        ::rename(startingName.constData(), QFile::encodeName(folder + QLatin1Char('/') + id + kSuffix).constData()) !=
            0) {
        ::unlink(startingName.constData());
        ::close(fd);
        return false;
    }
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::write(fd, pid.constData(), size_t(pid.size())) < 0) {
        // The process id is only a note for people; the lock is what counts.
    }
    h.folder = folder;
    h.id = id;
    h.fd = fd;
    return true;
}

void start(Held& h) {
    const QString folder = sessionsFolder();
    if (!QDir().mkpath(folder))
        throw DbError(DbFault::ReadOnly, QStringLiteral("不能在数据文件夹中建立程序会话文件。"), folder);
    restrictToOwner(folder);
    for (int attempt = 0; attempt < 3; ++attempt)
        if (tryStart(h, folder)) return;
    throw DbError(DbFault::ReadOnly, QStringLiteral("不能在数据文件夹中建立程序会话文件。"), folder);
}

}  // namespace

QString current() {
    Held& h = held();
    if (h.fd < 0 || h.folder != sessionsFolder()) {
        release(h);
        start(h);
    }
    return h.id;
}

bool isAlive(const QString& id) {
    const Held& h = held();
    if (h.fd >= 0 && h.id == id && h.folder == sessionsFolder()) return true;
    if (!plainId(id)) return false;
    return lockedByAnother(sessionsFolder() + QLatin1Char('/') + id + kSuffix);
}

void end() { release(held()); }

QStringList removeDeadSessionFiles() {
    QStringList dead;
    const QDir folder(sessionsFolder());
    if (!folder.exists()) return dead;
    const QStringList files =
        folder.entryList({QStringLiteral("*") + kSuffix, QStringLiteral("*") + kStarting}, QDir::Files);
    for (const QString& file : files) {
        const QString id = file.left(file.lastIndexOf(QLatin1Char('.')));
        if (id == held().id) continue;
        if (!lockedByAnother(folder.filePath(file))) dead << id;
    }
    return dead;
}

}  // namespace jxc::session

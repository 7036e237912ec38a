#include "SingleInstance.h"

#include "datalayer/Db.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>

namespace jxc {

QString SingleInstance::lockPathFor(const QString& productTitle)
{
    const QByteArray hash =
        QCryptographicHash::hash(productTitle.toUtf8(), QCryptographicHash::Sha1).toHex();
    // Beside the data: two copies with different temporary folders still share one database.
    return QDir(dataDir()).filePath(QStringLiteral("jxc-%1.lock").arg(QString::fromLatin1(hash)));
}

SingleInstance::SingleInstance(const QString& productTitle)
    : lock_((QDir().mkpath(dataDir()), std::make_unique<QLockFile>(lockPathFor(productTitle))))
{
    // Never treat a live holder's lock as stale by age: only a dead holder's
    // lock is taken over (QLockFile checks the recorded process id).
    lock_->setStaleLockTime(0);
    // tryLock itself removes a lock whose recorded process is gone.
    const bool locked = lock_->tryLock(0);
    held_ = locked;
    // Only a lock held by a running copy stops the start; a data folder that cannot be
    // written is reported by the database check of the start-up, with a message.
    first_ = locked || lock_->error() != QLockFile::LockFailedError;
}

bool SingleInstance::isFirst() const
{
    return first_;
}

SingleInstance::~SingleInstance()
{
    if (held_)
        lock_->unlock();
}

} // namespace jxc

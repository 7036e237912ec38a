/*
 * Turns passwords into salted hashes and checks them. hashPassword draws a new salt each time, so
 * equal passwords give different texts; verifyPassword repeats the derivation with the salt and
 * iteration count read from the stored text and compares the results.
 */
#include "datalayer/Password.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace jxc {

namespace {
// Used for new hashes only. Stored ones carry their own count, so changing this leaves them
// verifiable.
constexpr int kIterations = 20000;
constexpr int kKeyBytes = 32;

QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations) {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(salt);
    // Number of the first and only block: SHA-256 yields 32 bytes, just kKeyBytes. A longer key
    // would need further blocks.
    mac.addData(QByteArray::fromHex("00000001"));
    QByteArray u = mac.result();
    QByteArray out = u;
    // Starts at 1 because the first round is already in u.
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int k = 0; k < out.size(); ++k) out[k] = char(out[k] ^ u[k]);
    }
    return out.left(kKeyBytes);
}

bool constantTimeEqual(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    // Gathers differences over all bytes instead of stopping at the first, so the time taken does
    // not show where they differ.
    for (int i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
}  // namespace

QString hashPassword(const QString& plain) {
    QByteArray salt(16, Qt::Uninitialized);
    for (int i = 0; i < salt.size(); ++i) salt[i] = char(QRandomGenerator::system()->bounded(256));
    const QByteArray key = pbkdf2(plain.toUtf8(), salt, kIterations);
    return QStringLiteral("pbkdf2$%1$%2$%3")
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(key.toHex()));
}

bool isPasswordHash(const QString& stored) {
    // Three separators mean four parts, which verifyPassword relies on when it indexes them.
    return stored.startsWith(QLatin1String("pbkdf2$")) && stored.count(QLatin1Char('$')) == 3;
}

bool verifyPassword(const QString& plain, const QString& stored) {
    if (!isPasswordHash(stored)) return false;
    const QStringList parts = stored.split(QLatin1Char('$'));
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations < 1) return false;
    const QByteArray salt = QByteArray::fromHex(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts.at(3).toLatin1());
    return constantTimeEqual(pbkdf2(plain.toUtf8(), salt, iterations), expected);
}

}  // namespace jxc

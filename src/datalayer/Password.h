#pragma once
// Passwords are kept as salted PBKDF2-HMAC-SHA256 hashes: "pbkdf2$<iterations>$<salt hex>$<hash hex>".

#include <QString>

namespace jxc {

QString hashPassword(const QString& plain);
bool verifyPassword(const QString& plain, const QString& stored);
bool isPasswordHash(const QString& stored);

}  // namespace jxc

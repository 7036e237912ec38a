#pragma once
// Members at the till: finding one by card number and password for member pricing, and by card
// number alone for the gift exchange. Member passwords are stored as salted hashes (hy_mm).

#include <QString>
#include <optional>

namespace jxc::till {

struct Member {
    QString sn;            // hy_sn
    QString cardNo;        // hy_bh
    QString name;          // hy_name
    QString levelSn;       // hl_sn
    QString levelName;     // hl_name
    double levelRate = 1;  // hl_zk
    double points = 0;     // hy_jf
    double balance = 0;    // hy_zhje, the stored value
    bool active = false;   // hy_status
};

// The active member with this card number and password, with its level. Refuses an unknown card,
// a wrong password, an inactive member and a member whose level is gone with
// "会员不存在，请重新输入！". A member without a stored password takes an empty one. A password
// stored as text (a database written before passwords were hashed) is compared as text and
// replaced by its salted hash in the same transaction.
Member findMember(const QString& cardNo, const QString& password);

// The member with this card number and its level, whatever its password; none when unknown.
std::optional<Member> memberByCard(const QString& cardNo);

// Stores a member's password as a salted hash ("" clears it).
void setMemberPassword(const QString& memberSn, const QString& password);

}  // namespace jxc::till

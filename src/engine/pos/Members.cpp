/*
 * Reads members with their level from the database and keeps their passwords. Both lookups run the
 * same query and build the Member in the same way; they differ in that one demands an active
 * member and a matching password, while the other takes the first row for the card. Typed card
 * numbers and passwords are trimmed and filtered before use, and storing a password cleans it in
 * the same way, so that the two forms meet when compared.
 */
#include "engine/pos/Members.h"

#include "datalayer/Db.h"
#include "datalayer/Password.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"

namespace jxc::till {

namespace {
// The left join keeps members whose level no longer exists, with empty hl_name and hl_zk;
// findMember recognises a missing level by that. The order by id fixes which row comes first when
// a card number occurs more than once.
const char* kMemberSql =
    "select a.id,a.hy_sn,a.hy_bh,a.hy_name,a.hl_sn,a.hy_jf,a.hy_zhje,a.hy_mm,a.hy_status,b.hl_name,b.hl_zk "
    "from jxc_hyxx a left join jxc_hyfl b on a.hl_sn=b.hl_sn where a.hy_bh=? order by a.id";

Member memberOf(const Rows& r, int i) {
    Member m;
    m.sn = r.text(i, QStringLiteral("hy_sn"));
    m.cardNo = r.text(i, QStringLiteral("hy_bh"));
    m.name = r.text(i, QStringLiteral("hy_name"));
    m.levelSn = r.text(i, QStringLiteral("hl_sn"));
    m.levelName = r.text(i, QStringLiteral("hl_name"));
    // Only an empty rate becomes 1.0, which leaves prices unchanged; a stored rate is taken as it
    // is.
    m.levelRate = r.text(i, QStringLiteral("hl_zk")).isEmpty() ? 1.0 : r.number(i, QStringLiteral("hl_zk"));
    m.points = r.number(i, QStringLiteral("hy_jf"));
    m.balance = r.number(i, QStringLiteral("hy_zhje"));
    m.active = dbText(r.value(i, QStringLiteral("hy_status")), true) == QLatin1String("True");
    return m;
}

// A value that is not a hash was stored before passwords were hashed: it is the password as text.
bool passwordMatches(const QString& typed, const QString& stored) {
    // Without a stored password only an empty entry matches. Text that is not a hash is trimmed
    // because the typed value already is, and an empty entry never matches it, even if the stored
    // text is only blanks.
    if (stored.isEmpty()) return typed.isEmpty();
    if (!isPasswordHash(stored)) return !typed.isEmpty() && typed == stored.trimmed();
    return verifyPassword(typed, stored);
}
}  // namespace

Member findMember(const QString& cardNo, const QString& password) {
    const QString card = filterText(cardNo.trimmed());
    const QString typed = filterText(password.trimmed());
    const QString missing = QStringLiteral("会员不存在，请重新输入！");
    refuseIf(card.isEmpty(), missing);
    Transaction tx;
    const Rows r = openSelect(QString::fromLatin1(kMemberSql), {card});
    // Several rows may share the card number. An inactive one or one with another password is
    // passed over, so a later row can still match.
    for (int i = 0; i < r.count(); ++i) {
        if (dbText(r.value(i, QStringLiteral("hy_status")), true) != QLatin1String("True")) continue;
        // The stored text is kept because the update below names it in its condition: the hash
        // replaces the password only if the row still holds the value that was just compared.
        const QString stored = r.text(i, QStringLiteral("hy_mm"));
        if (!passwordMatches(typed, stored)) continue;
        // A level that is gone has no discount to give: the member cannot be priced.
        refuseIf(r.text(i, QStringLiteral("hl_name")).isEmpty() && r.text(i, QStringLiteral("hl_zk")).isEmpty(),
                 missing);
        // A password kept as text is compared once: from now on its salted hash stands in its place.
        if (!stored.isEmpty() && !isPasswordHash(stored))
            execSQL(QStringLiteral("update jxc_hyxx set hy_mm=? where id=? and hy_mm=?"),
                    {hashPassword(typed), r.value(i, QStringLiteral("id")), stored});
        tx.commit();
        return memberOf(r, i);
    }
    throw Refusal(missing);
}

std::optional<Member> memberByCard(const QString& cardNo) {
    const QString card = filterText(cardNo.trimmed());
    if (card.isEmpty()) return std::nullopt;
    // Neither password nor status is checked here; the caller has to look at active itself.
    const Rows r = openSelect(QString::fromLatin1(kMemberSql), {card});
    if (r.isEmpty()) return std::nullopt;
    return memberOf(r, 0);
}

void setMemberPassword(const QString& memberSn, const QString& password) {
    const QString typed = filterText(password.trimmed());
    Transaction tx;
    // An empty entry stores a null string instead of a hash, after which passwordMatches accepts
    // only an empty entry.
    execSQL(QStringLiteral("update jxc_hyxx set hy_mm=? where hy_sn=?"),
            {typed.isEmpty() ? QString() : hashPassword(typed), memberSn});
    tx.commit();
}

}  // namespace jxc::till

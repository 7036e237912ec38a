/*
 * Reads the tips from jxc_mryt, steps through them by id, and keeps the show-at-start switch in
 * jxc_txdisp. Stepping past either end wraps to the other, and markShown records in mr_state and
 * mr_rq which tip was shown and when.
 */
#include "engine/admin/TipOfTheDay.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"

namespace jxc::tips {

namespace {
Tip tipOf(const Rows& r, int row) {
    // A row past the end gives a Tip with an empty id, which nextTip and previousTip test to know
    // they must wrap.
    if (row >= r.count()) return {};
    return {r.text(row, QStringLiteral("id")), r.text(row, QStringLiteral("mr_ts"))};
}
Tip first(const char* order) {
    return tipOf(openSelect(QStringLiteral("select id,mr_ts from jxc_mryt order by id ") + QLatin1String(order) +
                            QStringLiteral(" limit 1")),
                 0);
}
}  // namespace

bool shownAtStart() {
    return getFieldValue(QStringLiteral("select t_mryt from jxc_txdisp order by id limit 1")) == QLatin1String("1");
}

void setShownAtStart(bool on) {
    execSQL(QStringLiteral("update jxc_txdisp set t_mryt=?"), {on ? QStringLiteral("1") : QStringLiteral("0")});
}

Tip openingTip() {
    const Rows rows = openSelect(QStringLiteral("select id,mr_ts,mr_rq from jxc_mryt order by mr_state,id limit 2"));
    if (rows.isEmpty()) return {};
    const QString firstDate = rows.text(0, QStringLiteral("mr_rq"));
    const int pick = !firstDate.isEmpty() && firstDate != Clock::todayText() ? 1 : 0;
    if (pick < rows.count()) return tipOf(rows, pick);
    return first("asc");
}

Tip nextTip(const QString& id) {
    const Tip t = tipOf(
        openSelect(QStringLiteral("select id,mr_ts from jxc_mryt where id>? order by id limit 1"), {id.toLongLong()}),
        0);
    // No higher id means the end of the list, so the lowest id follows; a single tip is followed
    // by itself.
    return t.id.isEmpty() ? first("asc") : t;
}

Tip previousTip(const QString& id) {
    const Tip t = tipOf(openSelect(QStringLiteral("select id,mr_ts from jxc_mryt where id<? order by id desc limit 1"),
                                   {id.toLongLong()}),
                        0);
    return t.id.isEmpty() ? first("desc") : t;
}

void markShown(const QString& id) {
    // Clearing the old mark and setting the new one commit together, so a failure between them
    // cannot leave the table without a marked tip.
    Transaction t;
    execSQL(QStringLiteral("update jxc_mryt set mr_state='0'"));
    execSQL(QStringLiteral("update jxc_mryt set mr_state='1',mr_rq=? where id=?"),
            {Clock::todayText(), id.toLongLong()});
    t.commit();
}

}  // namespace jxc::tips

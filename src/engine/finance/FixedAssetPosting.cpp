/*
 * Turns the typed fixed asset amounts into signed movement rows and keeps the running total in
 * step. Increase and reduction share one path, which differs by sign and kind; the opening amount
 * takes its own path and replaces the total where the others add to it. That works because an
 * opening is refused once a movement exists.
 */
#include "engine/finance/FixedAssetPosting.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/Money.h"
#include "datalayer/PostingKit.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"
#include "engine/finance/CashPosting.h"

namespace jxc::finance {

namespace {

// The one totals row; a database that lost it gets it back, so no change of the total is lost.
void requireTotalsRow() {
    // Runs before each update of the total, because an update of an empty table changes nothing
    // and reports no error.
    if (getFieldValue(QStringLiteral("select 1 from jxc_gdzc order by id limit 1")).isEmpty())
        execSQL(QStringLiteral("insert into jxc_gdzc (zc_qcje,zc_ljje) values (0,0)"));
}

void postMovement(const AssetMovement& m, double sign, const QString& kind) {
    Transaction tx;
    requirePositiveAmount(m.amount);
    refuseIf(m.staffSn.isEmpty(), QStringLiteral("请选择经办人！"));
    const QString staffName = posting::partyName(posting::Party::Staff, m.staffSn);
    // The sign comes in after the check for a positive amount, so a reduction is typed as 100.456
    // and stored as -100.46, in the row and in the total alike.
    const double amount = sign * roundTo(m.amount, 2);
    // The rows of this window carry no operator.
    execSQL(QStringLiteral("insert into jxc_zcmx (zc_rq,zc_je,zc_lx,zc_note,u_name,a_name) values (?,?,?,?,?,'')"),
            {Clock::todayText(), amount, kind, filterText(m.note.trimmed()), staffName});
    requireTotalsRow();
    execSQL(QStringLiteral("update jxc_gdzc set zc_ljje=round(coalesce(zc_ljje,0)+?,4)"), {amount});
    tx.commit();
}

}  // namespace

void postAssetIncrease(const AssetMovement& m, const LoginState&) { postMovement(m, 1, QStringLiteral("资产增加")); }

void postAssetReduction(const AssetMovement& m, const LoginState&) { postMovement(m, -1, QStringLiteral("资产减少")); }

void checkAssetOpeningAllowed() {
    refuseIf(!getFieldValue(QStringLiteral("select 1 from jxc_zcmx limit 1")).isEmpty(),
             QStringLiteral("固定资产已经存在资产增加或减少或期初资产，不能再期初建账！"));
}

void postAssetOpening(double amount, const LoginState&) {
    Transaction tx;
    checkAssetOpeningAllowed();
    refuseIf(amount < 0 && !isZero(amount), QStringLiteral("金额不能为负数！"));
    requireMoneyInRange(amount);
    const double x = roundTo(amount, 2);
    requireTotalsRow();
    execSQL(QStringLiteral("update jxc_gdzc set zc_qcje=?,zc_ljje=?"), {x, x});
    // An opening of 0 writes its row too, and that row is what refuses a second opening.
    execSQL(QStringLiteral(
                "insert into jxc_zcmx (zc_rq,zc_je,zc_lx,zc_note,u_name,a_name) values (?,?,'期初资产','','','')"),
            {Clock::todayText(), x});
    tx.commit();
}

AssetTotals assetTotals() {
    AssetTotals t;
    const Rows r = openSelect(QStringLiteral("select zc_qcje,zc_ljje from jxc_gdzc order by id limit 1"));
    if (r.isEmpty()) return t;
    t.opening = r.number(0, QStringLiteral("zc_qcje"));
    t.total = r.number(0, QStringLiteral("zc_ljje"));
    return t;
}

}  // namespace jxc::finance

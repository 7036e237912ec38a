/*
 * Reads trading partners and their contracts, and decides whether a partner may be deleted.
 * Suppliers and customers live in parallel tables, so each function picks its statement by the
 * side it is given. The lists rename the partner columns to dwsn and dwname, which lets a caller
 * handle both sides with the same column names. Nothing here writes; the deletion check only
 * refuses or returns.
 */
#include "engine/purchasing/ContractQueries.h"

#include "datalayer/Lookups.h"
#include "datalayer/Refusal.h"
#include "engine/masterdata/PartnerService.h"

namespace jxc {

namespace {

bool supplierSide(ContractSide side) { return side == ContractSide::Supplier; }

// Each statement selects the very column it matches, so a found row gives back the code itself.
// The test for non-empty text therefore relies on the code not being empty.
bool any(const char* sql, const QString& code) { return !getFieldValue(QString::fromUtf8(sql), {code}).isEmpty(); }

}  // namespace

int partnerCount(ContractSide side) {
    return getFieldValue(supplierSide(side) ? QStringLiteral("select count(*) from jxc_ghsxx")
                                            : QStringLiteral("select count(*) from jxc_khxx"))
        .toInt();
}

// Contracts are counted per partner before the join, so a partner with three contracts is one row
// with htsl 3. The left join keeps partners without contracts, and coalesce turns their missing
// count into 0.
Rows partnersWithContractCount(ContractSide side) {
    return openSelect(
        supplierSide(side)
            ? QStringLiteral("select a.id,a.ghs_sn as dwsn,a.ghs_name as dwname,coalesce(b.sl,0) as htsl from "
                             "jxc_ghsxx a left outer join (select ghs_sn,count(*) as sl from jxc_htgl "
                             "group by ghs_sn) b on a.ghs_sn=b.ghs_sn order by a.id")
            : QStringLiteral("select a.id,a.kh_sn as dwsn,a.kh_name as dwname,coalesce(b.sl,0) as htsl from "
                             "jxc_khxx a left outer join (select kh_sn,count(*) as sl from jxc_khhtgl "
                             "group by kh_sn) b on a.kh_sn=b.kh_sn order by a.id"));
}

// The join to jxc_user supplies the operator's name and also filters: a contract is listed only if
// its u_sn matches a user.
Rows contractsOfPartner(ContractSide side, const QString& partnerSn) {
    return openSelect(
        supplierSide(side)
            ? QStringLiteral(
                  "select a.id,a.ht_sn,a.ghs_sn as dwsn,a.ht_name,a.ht_rq,b.u_name from jxc_htgl a,jxc_user b "
                  "where a.u_sn=b.u_sn and a.ghs_sn=? order by a.id")
            : QStringLiteral(
                  "select a.id,a.ht_sn,a.kh_sn as dwsn,a.ht_name,a.ht_rq,b.u_name from jxc_khhtgl a,jxc_user b "
                  "where a.u_sn=b.u_sn and a.kh_sn=? order by a.id"),
        {partnerSn});
}

Rows contractsNamed(ContractSide side, const QString& key) {
    // Bound twice, once for ht_name and once for ht_jm. Both sides are lowered, so case does not
    // matter, and a backslash in the pattern acts as the escape character.
    const QString k = containsPattern(key);
    return openSelect(
        supplierSide(side)
            ? QStringLiteral(
                  "select a.id,a.ht_sn,a.ghs_sn as dwsn,a.ht_name,a.ht_rq,b.u_name from jxc_htgl a,jxc_user b "
                  "where a.u_sn=b.u_sn and (lower(a.ht_name) like lower(?) escape '\\' or lower(a.ht_jm) like lower(?) "
                  "escape '\\') order by a.id")
            : QStringLiteral(
                  "select a.id,a.ht_sn,a.kh_sn as dwsn,a.ht_name,a.ht_rq,b.u_name from jxc_khhtgl a,jxc_user b "
                  "where a.u_sn=b.u_sn and (lower(a.ht_name) like lower(?) escape '\\' or lower(a.ht_jm) like lower(?) "
                  "escape '\\') order by a.id"),
        {k, k});
}

// Unlike the lists, a.* keeps the table's own column names, so the partner code is ghs_sn or kh_sn
// here.
Rows contractRecord(ContractSide side, const QString& htSn) {
    return openSelect(supplierSide(side) ? QStringLiteral("select a.*,b.u_name from jxc_htgl a,jxc_user b where "
                                                          "a.u_sn=b.u_sn and a.ht_sn=? order by a.id limit 1")
                                         : QStringLiteral("select a.*,b.u_name from jxc_khhtgl a,jxc_user b where "
                                                          "a.u_sn=b.u_sn and a.ht_sn=? order by a.id limit 1"),
                      {htSn});
}

// The row the user saw is verified first, so the later tests concern that same partner. The first
// failing test decides the message: a supplier with contracts and purchases hears of the
// contracts, a customer with both hears of the business done.
void checkContractPartnerDeletable(ContractSide side, const QString& code, qint64 shownRow) {
    const PartnerInfo& p = partnerInfo(supplierSide(side) ? PartnerKind::Supplier : PartnerKind::Customer);
    requireShownRow(p.table, p.sn(), code, shownRow, p.gone);
    if (supplierSide(side)) {
        refuseIf(code == kBuiltInPartnerSn, QStringLiteral("该供货商为系统内置供货商，不能删除！"));
        refuseIf(any("select ghs_sn from jxc_htgl where ghs_sn=? order by id limit 1", code),
                 QStringLiteral("该供货商已存在合同，不能删除！"));
        refuseIf(any("select ghs_sn from jxc_jhd where ghs_sn=? order by id limit 1", code),
                 QStringLiteral("该供货商已发生过业务，不能删除！"));
        // Without this return a supplier's code would go on to be tested against the customer
        // tables.
        return;
    }
    refuseIf(code == kBuiltInPartnerSn, QStringLiteral("该客户为系统内置客户，不能删除！"));
    refuseIf(any("select kh_sn from jxc_lsxsd where kh_sn=? order by id limit 1", code),
             QStringLiteral("该客户已发生过业务，不能删除！"));
    refuseIf(any("select kh_sn from jxc_khhtgl where kh_sn=? order by id limit 1", code),
             QStringLiteral("该客户已存在合同，不能删除！"));
}

}  // namespace jxc

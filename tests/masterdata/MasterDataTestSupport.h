#pragma once
// Shared helpers of the master-data tests: a few goods and classes to work on.

#include "common/Kit.h"
#include "common/TestEnv.h"

#include "datalayer/Db.h"
#include "datalayer/Refusal.h"
#include "engine/masterdata/GoodsService.h"
#include "engine/masterdata/PartnerService.h"

#include <QStringList>
#include <functional>

namespace jxc::test {

// The text a call refuses with; "" when it does not refuse.
inline QString refusalOf(const std::function<void()>& call) { return refusalText(call); }

// A class row under the given parent with a fixed node number and code.
inline void addClassRow(int cid, int pid, const QString& sn, const QString& name) {
    execSQL(QStringLiteral("insert into jxc_goodsclass (gc_cid,gc_pid,gc_sn,gc_name,gc_jm) values (?,?,?,?,'')"),
            {cid, pid, sn, name});
}

// A bare goods row filed under a class code.
inline void addGoodsRow(const QString& sn, const QString& name, const QString& gcSn, int gcCid = 2, bool disabled = false) {
    execSQL(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,gc_sn,gc_cid,dw_name,g_jy,g_kc,g_jj,g_sj) "
                           "values (?,?,'',?,?,'台',?,0,0,0)"),
            {sn, name, gcSn, gcCid, disabled ? 1 : 0});
}

// The id of the row of `table` whose `codeColumn` is `code`: the row a list shows for that code.
inline qint64 rowOf(const QString& table, const QString& codeColumn, const QString& code) {
    return getFieldValue(QStringLiteral("select id from ") + table + QStringLiteral(" where ") + codeColumn +
                             QStringLiteral("=? order by id limit 1"),
                         {code})
        .toLongLong();
}
inline qint64 partnerRow(PartnerKind kind, const QString& sn) {
    return rowOf(partnerInfo(kind).table, partnerInfo(kind).sn(), sn);
}
inline qint64 partnerListRow(PartnerListKind kind, const QString& sn) {
    return rowOf(partnerListInfo(kind).table, partnerListInfo(kind).snColumn, sn);
}
inline qint64 listEntryRow(ListFamily family, const QString& code) {
    return rowOf(listFamily(family).table, listFamily(family).codeColumn, code);
}

}  // namespace jxc::test

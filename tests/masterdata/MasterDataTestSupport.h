#pragma once
// Shared helpers of the master-data tests: table snapshots, whole-or-nothing checks and a few
// goods and classes to work on.

#include "common/TestEnv.h"

#include "datalayer/Db.h"
#include "datalayer/Refusal.h"

#include <QStringList>
#include <functional>

namespace jxc::test {

// Every row of the tables as text, in id order.
inline QStringList snapshotTables(const QStringList& tables) {
    QStringList out;
    for (const QString& t : tables) {
        const Rows r = openSelect(QStringLiteral("select * from ") + t + QStringLiteral(" order by id"));
        for (int i = 0; i < r.count(); ++i) {
            QStringList cells;
            for (int c = 0; c < r.columns().size(); ++c) cells << r.text(i, c);
            out << t + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

// Fails the posting at each of its statements in turn and checks that the tables are unchanged
// each time; then runs it to the end and checks that it changed them. Returns the number of
// statements the posting ran.
inline int expectAllOrNothing(const QStringList& tables, const std::function<void()>& posting) {
    const QStringList before = snapshotTables(tables);
    for (int n = 1; n < 500; ++n) {
        Db::failAfterStatements(n);
        bool failed = false;
        try {
            posting();
        } catch (const DbError&) {
            failed = true;
        }
        Db::failAfterStatements(0);
        if (!failed) {
            EXPECT_NE(snapshotTables(tables), before) << "the posting changed nothing";
            return n - 1;
        }
        EXPECT_EQ(snapshotTables(tables), before) << "failure at statement " << n << " left changes";
    }
    ADD_FAILURE() << "the posting never finished";
    return -1;
}

// The text a call refuses with; "" when it does not refuse.
inline QString refusalOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Refusal& r) {
        return r.text();
    }
    return QString();
}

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

}  // namespace jxc::test

// The cashier's goods of a span (打印当前收银员明细): the same rows as the statement that compared
// every till sale's time through datetime() gave, now read from the span's till sales alone.

#include "common/DbKit.h"
#include "datalayer/Db.h"
#include "engine/pos/TillQueries.h"

#include <QDateTime>

using namespace jxc;

namespace {

// What the window listed before: every sale line of the ledger joined to its till sale.
const char* const kEverySaleLine =
    "select a.g_sn,max(c.g_name) as gname,round(sum(a.ls_sl),4) as sl,round(sum(a.ls_zje),4) as zje from "
    "jxc_lsxssp a join jxc_posxsd b on a.gl_djh=b.gl_djh join jxc_goods c on a.g_sn=c.g_sn where "
    "a.g_sn<>'00000000' and coalesce(b.pos_note,'')<>'gd' and b.a_name=? and datetime(b.pos_xsrq)>=datetime(?) "
    "and datetime(b.pos_xsrq)<=datetime(?) group by a.g_sn order by a.g_sn desc";

class CashierDetail : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        for (const char* g : {"10000001", "10000002", "10000003", "00000000"})
            execSQL("insert into jxc_goods (g_sn,g_name,g_jm,g_jy) values (?,?,'',0)", {g, QString("商品") + g});
        // Times at the span's edges, a time written with a T and without seconds, a held sale,
        // another cashier, and a sale line of the back office (no till sale).
        till("P1", "2026-05-20 00:00:00", "收银员", "", {{"10000001", 2, 20}, {"10000002", 1, 5.5}});
        till("P2", "2026-05-20 18:30:00", "收银员", "", {{"10000001", 1.5, 15}, {"00000000", -1, -0.5}});
        till("P3", "2026-05-20 18:30:01", "收银员", "", {{"10000003", 7, 70}});
        till("P4", "2026-05-19 23:59:59", "收银员", "", {{"10000003", 9, 90}});
        till("P5", "2026-05-20T09:15", "收银员", "", {{"10000002", 3, 16.5}});
        till("P6", "2026-05-20 10:00:00", "收银员", "gd", {{"10000002", 100, 100}});
        till("P7", "2026-05-20 10:00:00", "店长", "", {{"10000003", 4, 40}});
        till("P8", "2026-05-21 00:00:00", "收银员", "", {{"10000001", 6, 60}});
        execSQL("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_zje,ls_dj) values ('XS1','10000001',50,500,10)");
    }
    void till(const QString& number, const QString& time, const QString& cashier, const QString& note,
              const QList<std::tuple<QString, double, double>>& lines) {
        execSQL("insert into jxc_posxsd (gl_djh,pos_xsrq,a_name,pos_note) values (?,?,?,?)",
                {number, time, cashier, note});
        for (const auto& [g, q, amount] : lines)
            execSQL("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_zje,ls_dj) values (?,?,?,?,1)",
                    {number, g, q, amount});
    }
    static QStringList contents(const Rows& rows) { return test::rowContents(rows); }
};

QDateTime at(const char* text) { return QDateTime::fromString(text, "yyyy-MM-dd HH:mm:ss"); }

}  // namespace

TEST_F(CashierDetail, ListsTheGoodsTheWholeLedgerGaveForEachSpan) {
    const char* spans[][2] = {{"2026-05-20 00:00:00", "2026-05-20 18:30:00"},
                              {"2026-05-20 00:00:01", "2026-05-20 23:59:59"},
                              {"2026-05-19 00:00:00", "2026-05-21 00:00:00"},
                              {"2026-05-20 09:15:00", "2026-05-20 09:15:00"},
                              {"2026-05-22 00:00:00", "2026-05-23 00:00:00"}};
    for (const QString& cashier : {QString("收银员"), QString("店长")})
        for (const auto& span : spans) {
            SCOPED_TRACE((cashier + " " + span[0] + ".." + span[1]).toStdString());
            const Rows old = openSelect(kEverySaleLine, {cashier, span[0], span[1]});
            EXPECT_EQ(contents(till::cashierDetail(cashier, at(span[0]), at(span[1]))), contents(old));
        }
    // From midnight to half past six: P1, P2 and the time written with a T; the balancing line, the
    // held sale and the back office's line left out.
    QStringList shown;
    const Rows rows = till::cashierDetail("收银员", at("2026-05-20 00:00:00"), at("2026-05-20 18:30:00"));
    for (int r = 0; r < rows.count(); ++r)
        shown << rows.text(r, "g_sn") + ":" + rows.text(r, "sl") + ":" + rows.text(r, "zje");
    EXPECT_EQ(shown, (QStringList{"10000002:4:22", "10000001:3.5:35"}));
}

TEST_F(CashierDetail, ReadsTheSpansTillSalesAndNotEverySaleLine) {
    const QStringList statements = test::statementsRunBy(
        [] { till::cashierDetail("收银员", at("2026-05-20 00:00:00"), at("2026-05-20 18:30:00")); });
    ASSERT_EQ(statements.size(), 1);
    const QStringList plan = test::queryPlan(statements.first());
    ASSERT_FALSE(plan.isEmpty());
    EXPECT_TRUE(plan.first().startsWith("SEARCH b USING INDEX") && plan.first().contains("pos_xsrq>? AND pos_xsrq<?"))
        << plan.join(" | ").toStdString();
    for (const QString& s : plan) EXPECT_FALSE(s.startsWith("SCAN")) << plan.join(" | ").toStdString();
}

// The lists and totals of a period read the goods ledger from its date index, whatever order the
// ledger's indexes were made in: none scans the ledger, and each reads about what reading the
// period's rows whole by their date reads (its floor), on a ledger of three years read for one day.

#include "common/DbKit.h"
#include "datalayer/Db.h"
#include "engine/accounts/AccountQueries.h"
#include "engine/purchasing/PurchaseReturnQueries.h"
#include "engine/sales/SalesQueries.h"
#include "engine/statistics/BusinessAnalysis.h"
#include "engine/statistics/PurchaseStatistics.h"
#include "engine/statistics/SalesRanking.h"
#include "engine/statistics/SalesStatistics.h"
#include "engine/statistics/StaffSalesStatistics.h"

#include <QDate>
#include <QRegularExpression>
#include <functional>

using namespace jxc;

namespace {

const QDate kFirst(2024, 1, 1), kLast(2026, 12, 31), kDay(2025, 6, 15);
const char* const kKinds[] = {"xs", "xt", "cj", "ct"};

class PeriodPlans : public test::DbTest {
protected:
    void SetUp() override {
        test::DbTest::SetUp();
        Transaction tx;
        // The goods and partners the lines name, and the headers of the day's documents, so that the
        // lists joined to them have rows.
        for (int g = 0; g < 20; ++g)
            execSQL(
                "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jj,g_sj,g_kc,g_jy,gc_cid,gc_sn,ghs_sn) "
                "values (?,?,?,'个',8,12,0,0,1,'1001','100001')",
                {QString::number(10000000 + g), QString("商品%1").arg(g), QString("SP%1").arg(g)});
        for (int p = 0; p < 3; ++p) {
            execSQL(
                "insert into jxc_khxx (kh_sn,kh_name,kh_jm) select ?1,?2,?2 where not exists "
                "(select 1 from jxc_khxx where kh_sn=?1)",
                {QString::number(100002 + p), QString("客户%1").arg(p)});
            execSQL(
                "insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm) select ?1,?2,?2 where not exists "
                "(select 1 from jxc_ghsxx where ghs_sn=?1)",
                {QString::number(100001 + p), QString("供货商%1").arg(p)});
        }
        // Two documents of each kind a day, a line each, over three years.
        int n = 0;
        for (QDate d = kFirst; d <= kLast; d = d.addDays(1))
            for (const char* kind : kKinds)
                for (int doc = 1; doc <= 2; ++doc, ++n) {
                    const bool customer = kind[0] == 'x';
                    const QString number = QString(kind).toUpper() + d.toString("yyMMdd") + QString("0100%1").arg(doc);
                    const QString partner = QString::number((customer ? 100002 : 100001) + n % 3);
                    const QString date = d.toString("yyyy-MM-dd");
                    execSQL(
                        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,gl_dj,gl_sl,gl_zje,gl_lr,"
                        "u_name,ck_sn,ghs_sn) values (?,?,?,?,?,10,1,10,2,'admin','100001',?)",
                        {kind, number, date, QString::number(10000000 + n % 20), QString("商品%1").arg(n % 20),
                         partner});
                    if (d != kDay) continue;
                    static const QHash<QString, QString> headers{
                        {"xs", "jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,a_name)"},
                        {"xt", "jxc_xsthd (gl_djh,kh_sn,ck_sn,th_xsrq,th_yfje,th_sfje,a_name)"},
                        {"cj", "jxc_jhd (j_sn,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,a_name)"},
                        {"ct", "jxc_thd (gl_djh,ghs_sn,ck_sn,th_thrq,th_yfje,th_sfje,a_name)"}};
                    execSQL("insert into " + headers.value(kind) + " values (?,?,'100001',?,10,10,'admin')",
                            {number, partner, date});
                }
        tx.commit();
    }
};

// A step that reads the ledger without narrowing it to the period, a partner, a goods, a document
// or some row ids.
bool readsEveryRow(const QString& step, const QStringList& ledger) {
    if (!ledger.contains(step.section(' ', 1, 1))) return false;
    if (step.startsWith("SCAN ")) return true;
    static const QStringList narrow{"gl_kdrq>", "gl_djh=", "rowid", "ghs_sn=", "g_sn="};
    for (const QString& n : narrow)
        if (step.contains(n)) return false;
    return true;
}

// The plan's steps without the names of the indexes: two indexes that lead with the same columns
// search alike.
QString periodSearchOf(const QStringList& plan) {
    static const QRegularExpression index("INDEX \\S+ ");
    return QStringList(plan).replaceInStrings(index, "INDEX ").join("; ");
}

// A paged list's index and its first page, as a grid reads them.
void readPagedList(const PagedRows& p) {
    const Rows index = p.index();
    QStringList keys;
    for (int i = 0; i < index.count() && i < 100; ++i) keys << index.text(i, p.keyField);
    ASSERT_FALSE(keys.isEmpty());
    p.page(keys);
}

}  // namespace

TEST_F(PeriodPlans, AListOfADayReadsItsRowsByDateWhateverOrderTheIndexesWereMadeIn) {
    const stats::Period day{kDay, kDay};
    const QString from = day.first(), toEnd = day.last();
    stats::SalesFilter sales;
    sales.period = day;
    stats::PurchaseFilter purchases;
    purchases.period = day;
    stats::RankingFilter ranking;
    ranking.period = day;
    stats::PartnerSalesFilter customers;
    customers.period = day;
    stats::StaffSalesFilter staff;
    staff.period = day;
    salesquery::DocFilter documents;
    documents.from = documents.to = kDay;
    ReturnSearch returns;
    returns.from = returns.to = kDay;
    const QString goods = "10000003";
    // Each window's statements of a period on the ledger: the lists of whole rows, which read the
    // period's rows through the date index and then each row, and the totals that read that index alone.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"商品销售统计 明细", [&] { readPagedList(stats::goodsSalesLinesPaged(sales)); }},
        {"商品销售统计 lines whole", [&] { stats::goodsSalesLines(sales); }},
        {"商品销售统计 汇总", [&] { stats::goodsSalesSummary(sales); }},
        {"商品销售统计 by class", [&] { stats::salesByClass(sales); }},
        {"商品销售统计 by customer", [&] { stats::salesByCustomer(customers); }},
        {"商品采购统计 明细", [&] { readPagedList(stats::goodsPurchaseLinesPaged(purchases)); }},
        {"商品采购统计 汇总", [&] { stats::goodsPurchaseSummary(purchases); }},
        {"商品采购统计 by class", [&] { stats::purchaseByClass(purchases); }},
        {"业务员采购统计 明细", [&] { readPagedList(stats::staffPurchaseLinesPaged(purchases)); }},
        {"业务员采购统计 汇总", [&] { stats::staffPurchaseSummary(purchases); }},
        {"商品销售排行", [&] { stats::salesRanking(ranking); }},
        {"商品销售排行 a goods by customer type", [&] { stats::goodsSalesByCustomerType(goods, day); }},
        {"商品销售排行 a goods by region", [&] { stats::goodsSalesByRegion(goods, day); }},
        {"商品销售排行 a goods by customer", [&] { stats::goodsSalesByCustomer(goods, day); }},
        {"商品销售排行 customers of goods", [&] { stats::goodsCustomerRanking(QString(), day); }},
        {"经营状况分析", [&] { stats::businessFigures(day, QString()); }},
        {"业务员销售统计 单据", [&] { stats::staffSalesDocuments(staff); }},
        {"业务员销售统计 商品", [&] { stats::staffSalesGoods(day, QString()); }},
        {"业务员销售统计 明细", [&] { readPagedList(stats::staffSalesLinesPaged(staff)); }},
        {"销售单据查询 明细表", [&] { readPagedList(salesquery::saleLedgerPaged(documents)); }},
        {"采购退货 明细", [&] { returnLedgerFound(returns); }},
        {"采购进货 明细", [&] { readPagedList(receiptLedgerPaged(returns)); }},
        {"往来账务(供货商) 供货明细", [&] { readPagedList(acct::supplierSupplyLinesPaged(QString(), from, toEnd)); }},
        {"往来账务(客户) 销售明细", [&] { readPagedList(acct::customerSaleLinesPaged(QString(), from, toEnd)); }},
        {"往来账务(客户) 退货明细", [&] { readPagedList(acct::customerReturnLinesPaged(QString(), from, toEnd)); }},
        {"往来账务(客户) by type", [&] { acct::customerGroupTotals(false, QString(), from, toEnd); }},
    };
    // The floor: the day's rows read whole by their date. A scan of the ledger reads over 8,000 rows.
    const qint64 floor =
        test::stepsOf(QString("select * from jxc_goodslist where gl_kdrq>='%1' and gl_kdrq<='%2'").arg(from, toEnd));
    const qint64 scan = test::stepsOf("select * from jxc_goodslist where +gl_kdrq>='" + from + "'");
    ASSERT_GT(scan, 20 * floor);
    const auto readsAboutItsFloor = [&](const QString& sql) {
        const qint64 steps = test::stepsOf(sql);
        EXPECT_LE(steps, 4 * floor + 2000) << "floor " << floor << ", a scan " << scan << "\n" << sql.toStdString();
    };

    QHash<QString, QString> asMade;
    QHash<QString, QStringList> withValues;
    for (const auto& [name, run] : cases) {
        SCOPED_TRACE(name);
        const QStringList statements = test::statementsRunBy(run).filter("jxc_goodslist");
        ASSERT_FALSE(statements.isEmpty());
        for (const QString& sql : statements) {
            const QStringList plan = test::queryPlan(sql);
            asMade.insert(sql, periodSearchOf(plan));
            for (const QString& step : plan)
                EXPECT_FALSE(readsEveryRow(step, test::ledgerNames(sql))) << step.toStdString() << "\n"
                                                                          << sql.toStdString();
        }
        withValues.insert(name, test::statementsWithValuesRunBy(run).filter("jxc_goodslist"));
        for (const QString& sql : withValues.value(name)) readsAboutItsFloor(sql);
    }
    // The indexes made the other way round, and as an upgrade leaves them: each made last in turn.
    for (const QStringList& order : test::otherIndexOrders("jxc_goodslist")) {
        SCOPED_TRACE(order.join(", ").toStdString());
        ASSERT_NO_FATAL_FAILURE(test::remakeIndexes("jxc_goodslist", order));
        for (auto it = asMade.cbegin(); it != asMade.cend(); ++it)
            EXPECT_EQ(periodSearchOf(test::queryPlan(it.key())), it.value()) << it.key().toStdString();
        for (const QStringList& statements : withValues)
            for (const QString& sql : statements) readsAboutItsFloor(sql);
    }
}

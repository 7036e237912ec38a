// The goods' totals of the document queries (汇总表 of sales, transfer sales, customer returns,
// purchase returns and the receipts a purchase return is made from): the period's headers are found
// by their date and only their lines read, whatever the period; no statement goes through every line.

#include "common/DbKit.h"
#include "datalayer/Db.h"
#include "engine/purchasing/PurchaseReturnQueries.h"
#include "engine/sales/CustomerReturnQueries.h"
#include "engine/sales/SalesQueries.h"
#include "engine/sales/TransferSaleQueries.h"

#include <QDate>
#include <functional>

using namespace jxc;

namespace {
class GoodsTotalsPlans : public test::DbTest {};
}  // namespace

TEST_F(GoodsTotalsPlans, ReadThePeriodsHeadersByDateThenTheirLines) {
    const QDate from(2026, 5, 1), to(2026, 5, 20);
    salesquery::DocFilter doc;
    doc.from = from;
    doc.to = to;
    ReturnSearch search;
    search.from = from;
    search.to = to;
    const std::pair<const char*, std::function<void()>> queries[] = {
        {"sales", [&] { salesquery::soldGoodsTotals(doc); }},
        {"transfer sales", [&] { transferSaleGoodsSummary(QString(), "2026-05-01", "2026-05-20 23:59:59"); }},
        {"customer returns", [&] { returnquery::returnedGoodsTotals(doc); }},
        {"purchase returns", [&] { returnedGoodsFound(search); }},
        {"receipts", [&] { receivedGoodsFound(search); }},
    };
    for (const auto& [name, run] : queries) {
        SCOPED_TRACE(name);
        const QStringList statements = test::statementsRunBy(run);
        ASSERT_EQ(statements.size(), 1);
        const QStringList plan = test::queryPlan(statements.first());
        bool byDate = false;
        for (const QString& step : plan) {
            EXPECT_FALSE(step.startsWith("SCAN c")) << plan.join(" | ").toStdString();
            byDate = byDate || (step.startsWith("SEARCH") && step.contains("rq>? AND"));
        }
        EXPECT_TRUE(byDate) << plan.join(" | ").toStdString();
    }
}

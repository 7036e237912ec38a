#pragma once
// A small shop (with the window test scripts) with known purchases, sales, returns and vouchers in March 2026, written
// straight into the tables the statistics read, so each figure has one known answer.

#include "common/Kit.h"
#include "common/TestEnv.h"

#include "engine/statistics/StatisticsCommon.h"

namespace jxc {
class Grid;
}

namespace jxc::test {

class StatisticsTest : public WindowTest {
protected:
    void SetUp() override;

    // One goods-ledger row.
    void ledger(const QString& flag, const QString& djh, const QString& date, const QString& goods, double qty,
                double amount, double profit, const QString& partnerSn, const QString& partnerName,
                const QString& warehouse = QStringLiteral("100001"), const QString& staff = QStringLiteral("张三"));
    void addGoods(const QString& sn, const QString& name, const QString& classSn, bool disabled = false,
                  double stock = 0);
    void addClass(const QString& sn, const QString& name);
    void addCustomer(const QString& sn, const QString& name, const QString& type = QString(),
                     const QString& region = QString());

    // The program's report templates in the test's home, where prints look for them.
    void installReports();
    // Exports the grid to `name`.xlsx in the home and reads the workbook back, captions first.
    QVector<QStringList> exportedWorkbook(Grid* g, const QString& name);

    static stats::Period march() { return {QDate(2026, 3, 1), QDate(2026, 3, 31)}; }
    static stats::Period emptyPeriod() { return {QDate(2025, 1, 1), QDate(2025, 1, 31)}; }

    SampleShop shop;
};

}  // namespace jxc::test

#pragma once
// A sample shop with a second bank account and 1000 in cash, the clock fixed on 2026-05-20, and
// the checks every finance posting test ends with.

#include "common/Kit.h"
#include "common/TestEnv.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace jxc::test {

class FinanceTest : public WindowTest {
public:
    SampleShop shop;
    QHash<QString, double> openings;  // the account balances before any journal row
    const QStringList postingTables{"jxc_xjyh", "jxc_yhzh", "jxc_yyfy", "jxc_fylx", "jxc_gdzc", "jxc_zcmx"};

    void SetUp() override;
    QString value(const QString& sql, const SqlParams& params = {});
    double balance(const QString& account);
    // Adds an expense (fy_fx 0) or income (fy_fx 1) type.
    void addType(const QString& name, int direction);
    // Every account equals its opening plus its journal; the fixed-asset total equals its opening
    // plus its movements, and the movements sum to it.
    void expectBooksAgree();
};

}  // namespace jxc::test

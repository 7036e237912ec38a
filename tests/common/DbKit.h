#pragma once
// The shared fixture and kit of tests without windows: a fresh home folder and database for every
// test with admin logged in, the whole-or-nothing sweep of a posting, the sample shop and the
// books invariants. Test programs of the data layer and the engine link only this.

#include <gtest/gtest.h>

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <vector>

#include "datalayer/Db.h"
#include "datalayer/LoginState.h"

// Readable QString values in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

struct sqlite3;

namespace jxc::test {

// Points JXC_HOME at a fresh temporary folder, creates the database with every table and
// seed row, and logs in as admin (role 100001).
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString home() const { return home_->path(); }
    // Counts the rows of a table (a fixed name from the test), with an optional where clause.
    int rowCount(const QString& table, const QString& where = QString(), const SqlParams& params = {});

    std::unique_ptr<QTemporaryDir> home_;
    // The test's database made by its own start, not copied from the one this program made
    // beforehand (setUpPreparedHome): for tests of what a first start makes.
    bool makeTheDatabaseHere_ = false;
};

// The stock kept per goods (kcsp_sums) equals the sums of its jxc_kcsp rows, goods by goods, and
// no goods without stock rows keeps a row there. Every DbTest checks it when it ends, after
// whatever the test posted, refused or rolled back.
void expectStockSumsAgree();
// The goods' searched text (goods_search) holds one row per goods not queued, its code, name and short code
// folded, and no other row. Every DbTest checks it when it ends, as it checks the stock sums.
void expectGoodsSearchAgrees();
// Sets up the home folder and database outside a fixture (benches, special tests).
void setUpFreshHome(QTemporaryDir& dir);
// The same with a copy of a new database this test program made once for its build (beside the
// program, in test-databases/), as every DbTest gets: the same file, without making its tables
// again in every test's process. Falls back to setUpFreshHome when no copy can be had.
void setUpPreparedHome(QTemporaryDir& dir);
// In main(), before anything else: when the program was started to make that database, makes it
// and returns the exit code; otherwise -1.
int makeDatabaseIfAsked(int argc, char** argv);
void loginAsAdmin();

// The text of the Refusal `call` throws, or "" when it runs through (other exceptions pass).
QString refusalText(const std::function<void()>& call);

// One way of spoiling a good form, and the refusal an input function must give for it.
template <class Form>
struct SpoiltForm {
    const char* name;
    std::function<void(Form&)> change;
    QString message;
};

// Each case spoils a copy of `good`; `input` must refuse it with the case's text.
template <class Form, class Input>
void expectRefusals(const Form& good, const Input& input, const std::vector<SpoiltForm<Form>>& cases) {
    for (const SpoiltForm<Form>& c : cases) {
        SCOPED_TRACE(c.name);
        Form f = good;
        c.change(f);
        EXPECT_EQ(refusalText([&] { input(f); }), c.message);
    }
}

// Every row of the tables as text (in rowid order), so that any change shows.
QStringList tableContents(const QStringList& tables);
// Each row of `rows` as one text, "column=value,..." in the rows' order: two statements' rows compared.
QStringList rowContents(const Rows& rows);

// Runs `posting` with a failure injected at its first statement, then its second, and so on, and
// expects every table of `tables` unchanged after each failed run; the first run that reaches its
// end without meeting the failure applies the posting once and ends the sweep. Expects the posting
// to write at least one statement and to change the tables. Returns the statements it ran.
// The posting must let exceptions through (call the service, not a window's attempt()).
int expectWholeOrNothing(const QStringList& tables, const std::function<void()>& posting, int maxStatements = 2000);

// The same for postings of hundreds of statements (the resets): the posting is first run inside an
// outer transaction that is rolled back, to count its statements; then it fails at its first three,
// at every `step`-th and at its very last statement, and finally runs through.
int expectWholeOrNothingSampled(const QStringList& tables, const std::function<void()>& posting, int step);

// The first field of the statement's first row as text ("" when there is none).
inline QString value(const QString& sql, const SqlParams& params = {}) { return getFieldValue(sql, params); }

// Puts `qty` of `goods` in `warehouse` at unit cost `cost` (a new jxc_kcsp row, of which `sold`
// were sold before: kc_xssl) and raises the goods' total jxc_goods.g_kc by `qty`, so the two stay
// in step. A null `cost` (QVariant()) leaves the row without a cost. The row must not exist yet.
void putStock(const QString& goods, const QString& warehouse, double qty, const QVariant& cost, double sold = 0);
// Only the jxc_kcsp row, g_kc untouched: for tests of the stock rows alone, or of a goods row
// whose total is kept apart on purpose.
void putStockRow(const QString& goods, const QString& warehouse, double qty, const QVariant& cost, double sold = 0);

// The sample shop's goods codes, for tests that name them without a SampleShop at hand.
inline const QString kMemory = QStringLiteral("10000001");
inline const QString kMouse = QStringLiteral("10000002");
inline const QString kCase = QStringLiteral("10010001");

// A small shop on top of the seed rows: two goods classes with three goods, the seeded warehouses
// 100001 主仓库 and 100002 配件仓库, supplier and customer 100002, staff 100002 张三, the seeded
// accounts 现金 and 工行帐号. No stock: tests post what they need.
struct SampleShop {
    QString classSn = QStringLiteral("1000");          // 电脑配件 (gc_cid 2)
    QString goodsMemory = QStringLiteral("10000001");  // 金士顿内存, price 200, cost 150
    QString goodsMouse = QStringLiteral("10000002");   // 罗技鼠标, price 50, cost 30
    QString goodsCase = QStringLiteral("10010001");    // 机箱 in the second class, price 120, cost 80
    QString mainWarehouse = QStringLiteral("100001");
    QString partsWarehouse = QStringLiteral("100002");
    QString supplier = QStringLiteral("100002");  // 华强电子
    QString customer = QStringLiteral("100002");  // 远航网吧
    QString staff = QStringLiteral("100002");     // 张三
    QString cashAccount = QStringLiteral("现金");
    QString bankAccount = QStringLiteral("工行帐号");
};
SampleShop buildSampleShop();

// The partner accounts' books: each supplier's and customer's running balance against its
// documents and vouchers, each account's balance against its journal. What is left over is the
// partner's or account's opening; take it before a sequence of postings and expect it unchanged
// after each (a supplier's ghs_lwje = opening + its receipts' and returns' paid - due + its voucher
// rows' advance parts; a customer's kh_lwje = opening + due - received - advance parts; an
// account's yh_zje = opening + its journal).
struct PartnerBooks {
    QMap<QString, double> suppliers, customers, accounts;
};
PartnerBooks partnerBookOpenings();
void expectPartnerBooksAgree(const PartnerBooks& openings);
// Cash and bank: every account's balance (yh_zje by yh_name) as stored now.
QHash<QString, double> accountBalances();
// Each account's balance equals its opening amount plus the sum of its journal rows (jxc_xjyh by
// xj_kmmc), to under half a fen, and no journal row books on a missing account: the same check as
// the accounts part of expectPartnerBooksAgree. `openings` are the balances read by
// accountBalances() while the accounts had no journal row; an account missing from it opened at 0.
void expectAccountBalancesMatchJournal(const QHash<QString, double>& openings);

// SQLite's own handle of a connection: for tracing, plans and floors written on SQLite's interface.
sqlite3* sqliteHandleOf(const QSqlDatabase& db);
// Every statement the main connection runs while `work` runs, as its text was prepared (values not
// bound), each once, in the order first run; what triggers run is left out.
QStringList statementsRunBy(const std::function<void()>& work);
// The same with the values each run was bound to written into its text, each run once.
QStringList statementsWithValuesRunBy(const std::function<void()>& work);
// The statement (values written in) run to its end on the main connection: the steps SQLite's
// machine took, which grow with the rows it read, sought and sorted (SQLITE_STMTSTATUS_VM_STEP).
qint64 stepsOf(const QString& sql);
// The steps of the statement's query plan on the main connection (EXPLAIN QUERY PLAN, values unbound).
QStringList queryPlan(const QString& sql);
// The names of `table`'s indexes in the order they were made, and the same indexes dropped and made
// again in `order` (their names), as a file whose indexes came with several versions holds them:
// SQLite weighs indexes that serve a statement equally in the order they were made.
QStringList indexesOf(const QString& table);
void remakeIndexes(const QString& table, const QStringList& order);
// The orders worth trying: `table`'s indexes made the other way round, and each made last in turn
// (as an upgrade that adds it leaves them).
QList<QStringList> otherIndexOrders(const QString& table);
// The names a statement reads the ledger under: the table's own and its aliases.
QStringList ledgerNames(const QString& sql);

// Holds a thread at a point until released: work aside stopped at a step, a pool thread kept busy.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    std::atomic<bool> reached{false};
    void wait() {
        reached = true;
        std::unique_lock<std::mutex> hold(m);
        cv.wait(hold, [this] { return open; });
    }
    void release() {
        {
            const std::lock_guard<std::mutex> hold(m);
            open = true;
        }
        cv.notify_all();
    }
};

}  // namespace jxc::test

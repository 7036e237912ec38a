// The deletions' statements on the goods ledger, and those of the purchase postings that keep what
// the deletions give back, search alike on every file, whatever order its indexes were made in:
// SQLite has no statistics here and weighs two indexes that serve a statement equally in the order
// they were made, and a file of an earlier version got the newer indexes last (a backup restored, an
// index dropped and made again by a start). None reads a goods' whole history: each seeks a
// document's rows, a period, a partner's rows, or the rows after or before a row.

#include "accounts/AccountsFixture.h"
#include "common/Drafts.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "engine/accounts/AccountQueries.h"
#include "engine/accounts/Deletions.h"
#include "engine/statistics/PurchaseStatistics.h"

#include <QRegularExpression>

using namespace jxc;

namespace {

class LedgerPlans : public test::AccountsTest {};

// The plan's steps without the names of the indexes: two indexes that lead with the same columns
// search alike.
QString searchOf(const QStringList& plan) {
    static const QRegularExpression index("INDEX \\S+ ");
    return QStringList(plan).replaceInStrings(index, "INDEX ").join("; ");
}

// A step that reads all of a goods' rows, or every row: a scan of the ledger, or a search that
// narrows it by nothing but the goods (and kind or warehouse).
bool readsHistory(const QString& step, const QStringList& ledger) {
    const QString object = step.section(' ', 1, 1);
    if (!ledger.contains(object)) return false;
    if (step.startsWith("SCAN ")) return true;
    static const QStringList narrow{"gl_djh=", "rowid", "gl_kdrq", "ghs_sn="};
    for (const QString& n : narrow)
        if (step.contains(n)) return false;
    return true;
}

}  // namespace

TEST_F(LedgerPlans, TheDeletionsSearchAlikeWhateverOrderTheIndexesWereMadeIn) {
    const QString g = shop.goodsMemory;
    const QString gf = voucher(acct::Side::Supplier, 50);
    // The postings keep what the deletions give back on their first row of each goods: they read a
    // document's rows, never a goods' history.
    QStringList statements = test::statementsRunBy([&] {
        receipt("CJ260520010001", {{g, 170, 10}, {shop.goodsMouse, 33, 2}, {g, 171, 1}}, 1937);
        receipt("CJ260520010002", {{g, 190, 5}}, 950);
        // The parts warehouse's row is made by the first one.
        receipt("CJ260520010003", {{g, 160, 4}}, 640, QString(), "2026-05-20", shop.partsWarehouse);
        receipt("CJ260520010004", {{g, 150, 1}}, 150, QString(), "2026-05-20", shop.partsWarehouse);
        purchaseReturn("CT260520010001", {{g, 175, 1}}, 175);
    });
    transferSale("XS260520010001", 400, g);
    sale("XS260520010002", {{g, 220, 3}}, 660);
    customerReturn("XT260520010001", {{g, 220, 1}}, 220, "XS260520010002");
    // Each kind the account windows delete, the receipts oldest first: each hands its costs and its
    // last purchase on to the next.
    statements += test::statementsRunBy([&] {
        for (const QString& number : {QString("CJ260520010001"), QString("CT260520010001"), QString("XT260520010001"),
                                      QString("XS260520010002"), QString("XS260520010001"), gf,
                                      QString("CJ260520010002"), QString("CJ260520010003"), QString("CJ260520010004")})
            acct::deleteDocument(number, "录错了", login());
        // The ledger statements an index added since changed.
        acct::customerGoodsReturns(shop.customer, g, "2026-05-01", "2026-05-31 23:59:59");
        stats::PurchaseFilter f;
        f.period = {QDate(2026, 5, 1), QDate(2026, 5, 31)};
        f.classSn = value("select gc_sn from jxc_goods where g_sn=?", {g});
        stats::goodsPurchaseLines(f);
    });
    statements = statements.filter("jxc_goodslist");
    ASSERT_GT(statements.size(), 10);

    QHash<QString, QString> asMade;
    for (const QString& sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        const QStringList plan = test::queryPlan(sql);
        asMade.insert(sql, searchOf(plan));
        for (const QString& step : plan) EXPECT_FALSE(readsHistory(step, test::ledgerNames(sql))) << step.toStdString();
    }
    // The indexes made the other way round, and as an upgrade leaves them: each made last in turn.
    for (const QStringList& order : test::otherIndexOrders("jxc_goodslist")) {
        SCOPED_TRACE(order.join(", ").toStdString());
        ASSERT_NO_FATAL_FAILURE(test::remakeIndexes("jxc_goodslist", order));
        for (const QString& sql : statements)
            EXPECT_EQ(searchOf(test::queryPlan(sql)), asMade.value(sql)) << sql.toStdString();
    }
}

// The partners a document starts with (the sale's and the transfer sale's recent customers, the
// receipt's recent suppliers, the till's recent customers at every search): the same partners in
// the same order as the statements that grouped the whole ledger gave, ties included, now found by
// one index seek per partner whatever order the ledger's indexes were made in.

#include "common/DbKit.h"
#include "datalayer/Db.h"
#include "datalayer/TextHelpers.h"
#include "engine/pos/TillQueries.h"
#include "engine/purchasing/ReceiptQueries.h"
#include "engine/sales/SaleQueries.h"

#include <QRegularExpression>

using namespace jxc;

namespace {

// What the windows listed before: every sale (or receipt) row of the ledger grouped by partner.
const char* const kCustomersByLedger =
    "select a.*,b.djh from jxc_khxx a,(select ghs_sn,max(gl_djh) as djh from jxc_goodslist where gl_flag='xs' and "
    "gl_djh<>'' and gl_djh is not null group by ghs_sn) b where a.kh_sn=b.ghs_sn and a.kh_forbid=0 "
    "order by b.djh desc,a.id";
const char* const kSuppliersByLedger =
    "select a.*,b.djh from jxc_ghsxx a,(select ghs_sn,max(gl_djh) as djh from jxc_goodslist where gl_flag='cj' and "
    "gl_djh<>'' and gl_djh is not null group by ghs_sn) b where a.ghs_sn=b.ghs_sn and a.ghs_forbid=0 "
    "order by b.djh desc,a.id";
const char* const kTillCustomersByLedger =
    "select a.kh_sn,a.kh_name,a.kh_jm,a.kh_lxr,a.kh_tele,a.kh_address,a.kt_name,a.z_name from jxc_khxx a join "
    "(select ghs_sn,max(gl_djh) as djh from jxc_goodslist where gl_flag='xs' and gl_djh<>'' group by ghs_sn) b on "
    "a.kh_sn=b.ghs_sn where a.kh_forbid=0 and (lower(coalesce(a.kh_name,'')) like ? escape '\\' or "
    "lower(coalesce(a.kh_jm,'')) like ? escape '\\' or lower(coalesce(a.kh_sn,'')) like ? escape '\\' or "
    "lower(coalesce(a.kh_tele,'')) like ? escape '\\' or lower(coalesce(a.kh_address,'')) like ? escape '\\') "
    "order by b.djh desc,a.id";

class RecentPartners : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Customers in the order they were made; 300002 twice (a second row with its code), 300004
        // barred, 300005 never served, 300006 only brought goods back, 300007 only rows without a number.
        const char* customers[][3] = {{"300001", "甲公司", "0"}, {"300002", "乙公司", "0"},
                                      {"300003", "丙网吧", "0"}, {"300004", "丁公司", "1"},
                                      {"300005", "戊公司", "0"}, {"300006", "己公司", "0"},
                                      {"300007", "庚公司", "0"}, {"300002", "乙公司分店", "0"}};
        for (const auto& c : customers) {
            execSQL(
                "insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lwje,kh_default,kh_pl,kh_forbid) "
                "values (?,?,'',0,0,0,?)",
                {c[0], c[1], QString(c[2]).toInt()});
            execSQL(
                "insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lwje,ghs_default,ghs_pl,ghs_forbid,ghs_lwje2) "
                "values (?,?,'',0,0,0,?,0)",
                {c[0], c[1], QString(c[2]).toInt()});
        }
        // 300001 and 300002 share their latest number (a tie: by the row made first), 300003's
        // latest is older and it has a row without a number too; each kind is kept apart.
        const char* rows[][3] = {{"xs", "XS260101010001", "300001"},
                                 {"xs", "XS260510010003", "300001"},
                                 {"xs", "XS260510010003", "300002"},
                                 {"xs", "XS260301010001", "300003"},
                                 {"xs", "", "300003"},
                                 {"xs", "XS260520010009", "300004"},
                                 {"xt", "XT260520010001", "300006"},
                                 {"xs", "", "300007"},
                                 {"cj", "CJ260401010002", "300003"},
                                 {"cj", "CJ260401010002", "300001"},
                                 {"cj", "CJ260520010001", "300002"},
                                 {"ct", "CT260520010002", "300006"},
                                 {"cj", "CJ260520010005", "300004"},
                                 {"cj", "", "300007"}};
        for (const auto& r : rows)
            execSQL(
                "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ghs_sn) values (?,?,'2026-05-20',"
                "'10000001',?)",
                {r[0], r[1], r[2]});
        execSQL(
            "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ghs_sn) values ('xs',null,'2026-05-20',"
            "'10000001','300007')");
    }

    // Every cell of every row, in order.
    static QStringList contents(const Rows& rows) { return test::rowContents(rows); }
    static QStringList codes(const Rows& rows, const char* field) {
        QStringList out;
        for (int r = 0; r < rows.count(); ++r) out << rows.text(r, field) + "/" + rows.text(r, "id");
        return out;
    }
    static QStringList tillCustomersByLedger(const QString& text) {
        const QString pattern = containsPattern(text.toLower());
        return contents(openSelect(kTillCustomersByLedger, {pattern, pattern, pattern, pattern, pattern}));
    }
};

// The plan's steps without the names of the indexes: two indexes that lead with the same columns
// search alike.
QString searchOf(const QStringList& plan) {
    static const QRegularExpression index("INDEX \\S+ ");
    return QStringList(plan).replaceInStrings(index, "INDEX ").join("; ");
}

}  // namespace

TEST_F(RecentPartners, GiveThePartnersTheLedgerGaveInItsOrderTiesIncluded) {
    const QString id1 = test::value("select id from jxc_khxx where kh_sn='300001'");
    const Rows customers = recentCustomers();
    EXPECT_EQ(contents(customers), contents(openSelect(kCustomersByLedger)));
    // The tie by the customers' rows, 300002's two rows among them; 300003's row without a number
    // does not count; the barred, the unserved, the returns and the rows without a number show none.
    QStringList shown;
    for (int r = 0; r < customers.count(); ++r) shown << customers.text(r, "kh_sn") + ":" + customers.text(r, "djh");
    EXPECT_EQ(shown, (QStringList{"300001:XS260510010003", "300002:XS260510010003", "300002:XS260510010003",
                                  "300003:XS260301010001"}));
    EXPECT_EQ(customers.text(0, "id"), id1);
    EXPECT_EQ(customers.text(2, "kh_name"), "乙公司分店");

    const Rows suppliers = recentSuppliers();
    EXPECT_EQ(contents(suppliers), contents(openSelect(kSuppliersByLedger)));
    QStringList supplied;
    for (int r = 0; r < suppliers.count(); ++r) supplied << suppliers.text(r, "ghs_sn");
    EXPECT_EQ(supplied, (QStringList{"300002", "300002", "300001", "300003"}));

    for (const QString& text : {QString(), QString("公司"), QString("300003"), QString("乙"), QString("%")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(contents(till::recentTillCustomers(text)), tillCustomersByLedger(text));
    }
    EXPECT_EQ(till::recentTillCustomers("公司").count(), 3);
}

TEST_F(RecentPartners, FindEachPartnersLatestDocumentByOneSeekWhateverOrderTheIndexesWereMadeIn) {
    const QStringList statements = test::statementsRunBy([] {
        recentCustomers();
        recentSuppliers();
        till::recentTillCustomers(QString());
        till::recentTillCustomers("公司");
    });
    ASSERT_EQ(statements.size(), 3);  // the till runs one statement whatever its text
    QHash<QString, QString> asMade;
    for (const QString& sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        const QStringList plan = test::queryPlan(sql);
        asMade.insert(sql, searchOf(plan));
        int seeks = 0;
        for (const QString& step : plan) {
            if (!step.contains(" g ") && !step.contains("jxc_goodslist")) continue;
            // The ledger is never scanned: one partner's rows of one kind are sought, their last read.
            EXPECT_TRUE(step.startsWith("SEARCH g USING COVERING INDEX") && step.contains("(ghs_sn=? AND gl_flag=?)"))
                << step.toStdString();
            ++seeks;
        }
        EXPECT_EQ(seeks, 1) << plan.join(" | ").toStdString();
    }
    // The ledger's indexes made the other way round, and each made last in turn, as an upgrade
    // leaves them.
    for (const QStringList& order : test::otherIndexOrders("jxc_goodslist")) {
        SCOPED_TRACE(order.join(", ").toStdString());
        ASSERT_NO_FATAL_FAILURE(test::remakeIndexes("jxc_goodslist", order));
        for (const QString& sql : statements)
            EXPECT_EQ(searchOf(test::queryPlan(sql)), asMade.value(sql)) << sql.toStdString();
    }
    EXPECT_EQ(codes(recentCustomers(), "kh_sn").size(), 4);
}

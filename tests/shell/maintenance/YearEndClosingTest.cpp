// Year-end closing: the summary row, what is deleted and what stays, refusals, all or nothing.
#include "shell/maintenance/MaintenanceTestSupport.h"

#include "common/Kit.h"
#include "datalayer/Clock.h"
#include "datalayer/Refusal.h"
#include "engine/admin/MaintenanceService.h"
#include "shell/maintenance/YearEndClosingDialog.h"
#include "ui/Grid.h"

#include <QLabel>
#include <QSpinBox>
#include <QTest>

namespace jxc::test {
namespace {

// The tables that a closing empties for its year: headers with their lines, and the goods ledger.
// Payment vouchers and stock are left out because they must survive; the tests name them
// separately.
const QStringList kClosedTables{"jxc_jhd", "jxc_jhsp", "jxc_thd", "jxc_thsp", "jxc_lsxsd", "jxc_lsxssp", "jxc_xsthd",
                                "jxc_xsthsp", "jxc_kcdbd", "jxc_dbsp", "jxc_bsd", "jxc_bssp", "jxc_byd", "jxc_bysp",
                                "jxc_goodslist"};

// Two sets of documents with the same amounts, one in the year to close and one on the last day
// before it. If the older set slipped in, the totals would double, for example 3400 instead of
// 1700.
class YearEndClosingServiceTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fixed clock makes 2025 the last finished year whatever the real date is, and supplies
        // the closing date 2026-06-01 expected in the summary row.
        Clock::setFixed(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
        addSampleMasterData();
        y2025 = addSampleDocuments("2025-03-05", "250305");
        // Numbered like 2025 but dated in 2024: the date decides.
        y2024 = addSampleDocuments("2024-12-31", "250101");
        // A stock row that belongs to no document; its quantity of 7 is read again after the
        // closing.
        execSQL("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values ('10000001','100001',7,150)");
    }
    // Row counts per table, including those a closing must leave alone. Two such maps compare with
    // ==, which shows at once whether rows were added or removed.
    QMap<QString, int> counts() {
        QMap<QString, int> m;
        for (const QString& t : kClosedTables + QStringList{"jxc_ghsfk", "jxc_khfk", "jxc_kcsp", "jxc_nj"}) m[t] = rowCount(t);
        return m;
    }
    SampleNumbers y2025, y2024;
};

// Checks the stored summary, then the deletions, then the net figures that yearHistory() derives
// from the summary.
TEST_F(YearEndClosingServiceTest, StoresTheYearsFiguresAndDeletesOnlyItsDocuments) {
    EXPECT_NO_THROW(closeYear("2025"));
    const Rows nj = openSelect("select * from jxc_nj");
    ASSERT_EQ(nj.count(), 1);
    // Quantities are sums over lines: 10 + 5 = 15 bought, and 6 + 1 + 1 = 8 sold, the line with
    // rate 0 included. Returns are stored as positive amounts, 300 and 200, although their headers
    // are negative.
    const QList<std::pair<const char*, const char*>> figures{
        {"nj_year", "2025"}, {"nj_jsrq", "2026-06-01"}, {"nj_cgds", "1"},    {"nj_cgje", "1700"},  {"nj_cgsl", "15"},
        {"nj_cgthds", "1"},  {"nj_cgthje", "300"},      {"nj_cgthsl", "2"},  {"nj_xsds", "1"},     {"nj_xsje", "1234.56"},
        {"nj_xssl", "8"},    {"nj_xsthds", "1"},        {"nj_xsthje", "200"}, {"nj_xsthsl", "1"},  {"nj_dbds", "1"},
        {"nj_dbsl", "3"},    {"nj_bsds", "1"},          {"nj_bssl", "1"},    {"nj_bsje", "30"},    {"nj_byds", "1"},
        {"nj_bysl", "2"},    {"nj_byje", "300"}};
    for (const auto& [column, value] : figures) EXPECT_EQ(nj.text(0, column), value) << column;

    for (const QString& t : kClosedTables) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_GT(rowCount(t), 0) << "the 2024 documents stay";
    }
    EXPECT_EQ(rowCount("jxc_jhd", "j_sn=?", {y2025.cj}), 0);
    EXPECT_EQ(rowCount("jxc_jhsp", "j_sn=?", {y2025.cj}), 0);
    EXPECT_EQ(rowCount("jxc_lsxssp", "gl_djh=?", {y2025.xs}), 0);
    EXPECT_EQ(rowCount("jxc_goodslist", "gl_kdrq like '2025%'"), 0);
    EXPECT_EQ(rowCount("jxc_jhd", "j_sn=?", {y2024.cj}), 1);
    // The purchase and the sale of 2024 have one ledger row each.
    EXPECT_EQ(rowCount("jxc_goodslist", "gl_kdrq like '2024%'"), 2);
    // Vouchers and stock are not touched.
    EXPECT_EQ(rowCount("jxc_ghsfk"), 2);
    EXPECT_EQ(rowCount("jxc_khfk"), 2);
    EXPECT_EQ(getFieldValue("select kc_sl from jxc_kcsp"), "7");

    // The history shows purchases and sales less their returns: 15 - 2 = 13, 1700 - 300 = 1400, 8
    // - 1 = 7 and 1234.56 - 200 = 1034.56.
    const Rows history = yearHistory();
    EXPECT_EQ(history.text(0, "cgsl"), "13");
    EXPECT_EQ(history.text(0, "cgje"), "1400");
    EXPECT_EQ(history.text(0, "xssl"), "7");
    EXPECT_EQ(history.text(0, "xsje"), "1034.56");
}

TEST_F(YearEndClosingServiceTest, RefusalsWriteNothing) {
    // The first closing must succeed, as the refusal of a second one depends on it. The counts are
    // taken afterwards and so include its summary row.
    ASSERT_NO_THROW(closeYear("2025"));
    const auto before = counts();
    struct Case {
        QString year, message;
    };
    // A year already closed, the running year, a future year and text that is not a number. Each
    // has to be refused with its exact message.
    const Case cases[] = {
        {"2025", "2025年已经结算过了，不能重复结算！"},
        {"2026", "本年度还未结束，不能进行年终结算！"},
        {"2027", "本年度还未结束，不能进行年终结算！"},
        {"20x5", "结算年份不正确！"},
    };
    for (const Case& c : cases) {
        try {
            closeYear(c.year);
            // Reached when closeYear() returns normally. An exception of another type is not
            // caught here and fails the test by itself.
            ADD_FAILURE() << "not refused: " << c.year.toStdString();
        } catch (const Refusal& r) {
            EXPECT_EQ(r.text(), c.message) << c.year.toStdString();
        }
        EXPECT_EQ(counts(), before);
    }
}

// An SQL sum over no rows is null, so this requires the summary to hold 0 instead of an empty
// value. The documents of both other years stay.
TEST_F(YearEndClosingServiceTest, AYearWithoutDocumentsStoresZeros) {
    EXPECT_NO_THROW(closeYear("2023"));
    const Rows nj = openSelect("select * from jxc_nj");
    ASSERT_EQ(nj.count(), 1);
    for (const char* c : {"nj_cgds", "nj_cgje", "nj_cgsl", "nj_xsje", "nj_bsje", "nj_byje"}) EXPECT_EQ(nj.text(0, c), "0") << c;
    EXPECT_EQ(rowCount("jxc_jhd"), 2);
}

TEST_F(YearEndClosingServiceTest, AFailureHalfwayChangesNothing) {
    // Voucher, stock and summary tables are watched together with the emptied ones, so a
    // half-written closing shows in whichever table it touched.
    expectWholeOrNothing(kClosedTables + QStringList{"jxc_ghsfk", "jxc_khfk", "jxc_kcsp", "jxc_nj"}, [] { closeYear("2025"); });
    // A single summary row remains at the end: the closing did go through once, and the failed
    // attempts left none.
    EXPECT_EQ(rowCount("jxc_nj"), 1);
}

// The clock is fixed before the window opens, because the year it offers follows from the current
// date. Here there are documents of 2025 only, so a closing leaves jxc_jhd empty.
class YearEndClosingWindowTest : public MaintenanceWindowTest {
protected:
    void SetUp() override {
        MaintenanceWindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
        addSampleMasterData();
        addSampleDocuments("2025-03-05", "250305");
        w = openWindow<YearEndClosingDialog>("TF_Nzjs");
    }
    YearEndClosingDialog* w = nullptr;
};

// Goes through a declined, a confirmed and a repeated closing in one window.
TEST_F(YearEndClosingWindowTest, OffersTheLastFinishedYearAndClosesItOnce) {
    EXPECT_EQ(w->tyear->value(), 2025);
    EXPECT_EQ(w->tyear->maximum(), 2025);
    EXPECT_EQ(w->ldate->text(), "2025-01-01至2025-12-31");
    EXPECT_EQ(w->cxGrid1->rowCount(), 0);

    // The answer is set before the key press, since the question comes up while the key is being
    // handled. Declining must leave no summary row.
    messages->no();
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_EQ(rowCount("jxc_nj"), 0);

    messages->yes();
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_EQ(messages->lastText(), "结算完成！");
    EXPECT_EQ(w->cxGrid1->rowCount(), 1);
    EXPECT_EQ(rowCount("jxc_jhd"), 0);

    // The question is asked again before the year is checked, so this attempt needs a yes of its
    // own to reach the refusal.
    messages->yes();
    w->btnOKClick();
    EXPECT_EQ(messages->lastText(), "2025年已经结算过了，不能重复结算！");
    EXPECT_EQ(rowCount("jxc_nj"), 1);
    EXPECT_EQ(messages->messages().first().text, "您确定要进行年终结算吗！");
    EXPECT_EQ(messages->messages().first().title, "信息提醒");
}

TEST_F(YearEndClosingWindowTest, AFailedClosingSaysSoAndChangesNothing) {
    messages->yes();
    // Armed directly before the click so that the fixture's own statements do not count, and set
    // back to 0 before the checks below query the database.
    Db::failAfterStatements(3);
    w->btnOKClick();
    Db::failAfterStatements(0);
    EXPECT_TRUE(messages->lastText().startsWith("年终结算失败，数据没有任何改动：")) << messages->lastText().toStdString();
    EXPECT_EQ(rowCount("jxc_nj"), 0);
    // The purchase is still there, so what was done before the failing statement has been undone.
    EXPECT_EQ(rowCount("jxc_jhd"), 1);
}

// Closes a year first so that the history has a row to export, and sets the file name before the
// click that asks for it.
TEST_F(YearEndClosingWindowTest, ExportsTheHistory) {
    messages->yes();
    w->btnOKClick();
    const QString file = home() + "/nj.xlsx";
    dialogs->answer(file);
    EXPECT_TRUE(w->btnExportClick());
    EXPECT_TRUE(QFileInfo::exists(file));
}

}  // namespace
}  // namespace jxc::test

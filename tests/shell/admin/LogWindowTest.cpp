// Operation log viewer.
#include "shell/admin/AdminTestSupport.h"

#include "datalayer/Clock.h"
#include "shell/admin/LogWindow.h"
#include "ui/Grid.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace jxc::test {
namespace {

// Runs the log window against rows planted straight into jxc_log and checks what it lists, counts,
// clears or refuses. The clock is fixed before each test, so the opening period and the menu
// periods come out as constant dates. A test plants its rows, opens the window, and calls search()
// again when the keyword or the table has changed since. Results are read from the grid's model,
// from the recorded messages and from the table itself, because a row outside the period exists
// without being listed.
class ViewLogTest : public AdminWindowTest {
protected:
    void SetUp() override {
        AdminWindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 12, 31), QTime(10, 0, 0)));
    }
    void log(const QString& time, const QString& name, const QString& note) {
        // The values are bound as parameters, so a note holding quotes or backslashes reaches the
        // table exactly as written.
        execSQL(QStringLiteral("insert into jxc_log (log_time, a_name, log_note) values (?,?,?)"), {time, name, note});
    }
    LogWindow* window() { return openWindow<LogWindow>(QStringLiteral("TF_ViewLog")); }
    int shown(LogWindow* w) { return w->cxGrid1->model()->rowCount(); }
};

TEST_F(ViewLogTest, PeriodEndsAtTheLastSecondOfItsLastDay) {
    // The four rows sit one second either side of both ends of December, so only the middle two
    // may be listed.
    log(QStringLiteral("2026-11-30 23:59:59"), QStringLiteral("admin"), QStringLiteral("上月"));
    log(QStringLiteral("2026-12-01 00:00:00"), QStringLiteral("admin"), QStringLiteral("月初"));
    log(QStringLiteral("2026-12-31 23:59:59"), QStringLiteral("admin"), QStringLiteral("最后一秒"));
    log(QStringLiteral("2027-01-01 00:00:00"), QStringLiteral("admin"), QStringLiteral("次日"));
    LogWindow* w = window();
    EXPECT_EQ(w->tdate11->date(), QDate(2026, 12, 1));
    EXPECT_EQ(w->tdate12->date(), QDate(2026, 12, 31));
    // A wrong count has to stop the test here, since the next check reads row 0.
    ASSERT_EQ(shown(w), 2);
    EXPECT_EQ(w->cxGrid1->model()->index(0, 2).data().toString(), QStringLiteral("最后一秒"));  // newest first
    EXPECT_EQ(w->cxGrid1->footerText(QStringLiteral("log_time")), QStringLiteral("记录数：2"));
}

TEST_F(ViewLogTest, KeywordMatchesOperatorOrText) {
    log(QStringLiteral("2026-12-02 08:00:00"), QStringLiteral("张三"), QStringLiteral("登录系统"));
    log(QStringLiteral("2026-12-02 09:00:00"), QStringLiteral("admin"), QStringLiteral("删除张三的单据"));
    log(QStringLiteral("2026-12-02 10:00:00"), QStringLiteral("admin"), QStringLiteral("登录系统"));
    // 张三 is the operator of the first row and part of the second row's note, hence 2. The empty
    // key lifts the filter and gives all 3. A lone quote must simply find nothing and not break
    // the query.
    struct Case {
        const char* key;
        int rows;
    } cases[] = {{"张三", 2}, {"登录", 2}, {"", 3}, {"'", 0}, {"无此", 0}};
    LogWindow* w = window();
    for (const Case& c : cases) {
        w->tname->setText(QString::fromUtf8(c.key));
        w->search();
        EXPECT_EQ(shown(w), c.rows) << c.key;
    }
}

TEST_F(ViewLogTest, KeywordIsMatchedLiterallyAgainstTheStoredNotes) {
    // Notes are stored as written: quotes, per cent signs and underscores included.
    log(QStringLiteral("2026-12-02 08:00:00"), QStringLiteral("admin"), QStringLiteral("客户 O'Brien 修改"));
    log(QStringLiteral("2026-12-02 09:00:00"), QStringLiteral("admin"), QStringLiteral("折扣 100% 设置"));
    log(QStringLiteral("2026-12-02 10:00:00"), QStringLiteral("admin"), QStringLiteral("表 a_b 清空"));
    log(QStringLiteral("2026-12-02 11:00:00"), QStringLiteral("admin"), QStringLiteral("表 axb 清空"));
    log(QStringLiteral("2026-12-02 12:00:00"), QStringLiteral("admin"), QStringLiteral("路径 C:\\数据 备份"));
    // As a wildcard, % would list all five rows and a_b would also find axb. The expected 1 shows
    // that both are taken as plain characters, while 清空 still finds two rows.
    struct Case {
        const char* key;
        int rows;
    } cases[] = {{"O'Brien", 1}, {"100%", 1}, {"%", 1}, {"a_b", 1}, {"_", 1}, {"C:\\数据", 1}, {"清空", 2}};
    LogWindow* w = window();
    for (const Case& c : cases) {
        w->tname->setText(QString::fromUtf8(c.key));
        w->search();
        EXPECT_EQ(shown(w), c.rows) << c.key;
    }
    // The box keeps typed quotes and per cent signs.
    w->tname->clear();
    // Real key events are used because setText() would bypass a validator on the box.
    QTest::keyClicks(w->tname, QStringLiteral("O'Brien 100%"));
    EXPECT_EQ(w->tname->text(), QStringLiteral("O'Brien 100%"));
}

TEST_F(ViewLogTest, DateMenuSetsThePeriod) {
    LogWindow* w = window();
    // Items 0 to 2 are single days going back from the fixed date. Item 3 starts seven days back,
    // 31 - 7 = 24. Item 6 is the whole previous month, and item 4 starts with that month but runs
    // on to the fixed date.
    struct Case {
        int item;
        QDate from, to;
    } cases[] = {
        {0, {2026, 12, 31}, {2026, 12, 31}}, {1, {2026, 12, 30}, {2026, 12, 30}}, {2, {2026, 12, 29}, {2026, 12, 29}},
        {3, {2026, 12, 24}, {2026, 12, 31}}, {4, {2026, 11, 1}, {2026, 12, 31}},  {5, {2026, 12, 1}, {2026, 12, 31}},
        {6, {2026, 11, 1}, {2026, 11, 30}},  {7, {2010, 1, 1}, {2026, 12, 31}},
    };
    for (const Case& c : cases) {
        w->applyDateMenu(c.item);
        EXPECT_EQ(w->tdate11->date(), c.from) << c.item;
        EXPECT_EQ(w->tdate12->date(), c.to) << c.item;
    }
}

TEST_F(ViewLogTest, ClearingDeletesEveryEntryAndLogsWhoClearedIt) {
    log(QStringLiteral("2025-01-01 08:00:00"), QStringLiteral("admin"), QStringLiteral("去年"));
    LogWindow* w = window();
    ASSERT_TRUE(w->btn_Dele->isVisibleTo(w));
    // The 2025 row lies outside the opening period, so the list is empty although the table holds
    // one entry.
    ASSERT_EQ(shown(w), 0);
    w->deleClick();  // nothing listed: nothing happens, older entries stay
    EXPECT_TRUE(messages->messages().isEmpty());
    EXPECT_EQ(rowCount(QStringLiteral("jxc_log")), 1);

    log(QStringLiteral("2026-12-05 08:00:00"), QStringLiteral("admin"), QStringLiteral("本月"));
    w->search();
    messages->no();
    w->deleClick();
    EXPECT_EQ(messages->lastText(), QStringLiteral("将清除所有日志，并不能恢复，确认清除吗？"));
    EXPECT_EQ(rowCount(QStringLiteral("jxc_log")), 2);
    messages->yes();
    w->deleClick();
    // Both rows are gone, including the one never listed, and what remains is the entry about the
    // clearing itself.
    const Rows r = openSelect(QStringLiteral("select * from jxc_log"));
    ASSERT_EQ(r.count(), 1);
    EXPECT_EQ(r.text(0, QStringLiteral("log_note")), QStringLiteral("清除日志"));
    EXPECT_EQ(r.text(0, QStringLiteral("a_name")), QStringLiteral("admin"));
    // There is no search() in between, so deleClick() has to reload the list itself.
    EXPECT_EQ(shown(w), 1);
}

TEST_F(ViewLogTest, ClearingFailingHalfwayKeepsTheLog) {
    log(QStringLiteral("2026-12-05 08:00:00"), QStringLiteral("admin"), QStringLiteral("本月"));
    LogWindow* w = window();
    messages->yes();
    // Set only after the window is open, so the queries made while opening it cannot use up the
    // count.
    Db::failAfterStatements(2);
    EXPECT_THROW(w->deleClick(), DbError);
    EXPECT_EQ(rowCount(QStringLiteral("jxc_log")), 1);
}

TEST_F(ViewLogTest, WithoutTheClearRightTheButtonIsHiddenAndRefuses) {
    // The role and the login come before window(), so the window opens with the new role already
    // in force.
    execSQL(QStringLiteral("insert into jxc_role (r_sn, r_name, qtcz) values ('100002', '看日志', '00000000001011')"));
    loginAs(QStringLiteral("admin"), QStringLiteral("100002"));
    log(QStringLiteral("2026-12-05 08:00:00"), QStringLiteral("admin"), QStringLiteral("本月"));
    LogWindow* w = window();
    EXPECT_FALSE(w->btn_Dele->isVisibleTo(w));
    // Calling the handler directly shows that it checks the right itself and does not rely on the
    // hidden button.
    w->deleClick();
    EXPECT_EQ(messages->lastText(), QStringLiteral("您没有权限进行清除日志！"));
    EXPECT_EQ(rowCount(QStringLiteral("jxc_log")), 1);
}

}  // namespace
}  // namespace jxc::test

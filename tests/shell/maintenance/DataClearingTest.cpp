// Data clearing: what each option keeps, the date range, all or nothing, the window's flow.
#include "shell/maintenance/MaintenanceTestSupport.h"

#include "datalayer/Clock.h"
#include "datalayer/Password.h"
#include "datalayer/Schema.h"
#include "engine/admin/BackupService.h"
#include "engine/admin/MaintenanceService.h"
#include "shell/maintenance/DataClearingWindow.h"
#include "datalayer/LoginState.h"
#include "shell/Login.h"
#include "shell/Startup.h"

#include <QDateEdit>
#include <QDir>
#include <QRadioButton>
#include <QTest>

namespace jxc::test {
namespace {

// Checks what clearData removes and keeps in each mode, first by direct calls and then through the
// window that leads to it. The service tests start from two sets of documents, in March and April
// 2026, with stock, log, month and operator rows chosen so that each mode leaves different counts.
// The window tests go from the choice page to the clearing page, set the answer to the coming
// question beforehand, and then compare messages, tables and visibility. Both fixtures fix the
// clock, because the backup's file name is built from the time.
class DataClearingServiceTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
        addSampleMasterData();
        early = addSampleDocuments("2026-03-05", "260305");
        late = addSampleDocuments("2026-04-20", "260420");
        // The two warehouses hold 7 + 5 = 12, while g_kc is set to 99 below. The mismatch is
        // deliberate: 12 afterwards means the total was worked out again from the stock rows, 99
        // means it was left alone.
        execSQL("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values ('10000001','100001',7,150)");
        execSQL("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values ('10000001','100002',5,150)");
        execSQL("update jxc_goods set g_kc=99 where g_sn in ('10000001','10000002')");
        // The two log rows are one second apart across midnight, so a range that starts on 5 March
        // must take in both the last second of that day and the first of the next.
        execSQL("insert into jxc_log (log_time,a_name,log_note) values ('2026-03-05 23:59:59','admin','a')");
        execSQL("insert into jxc_log (log_time,a_name,log_note) values ('2026-03-06 00:00:00','admin','b')");
        execSQL("insert into jxc_kcjs (js_rq,ck_sn) values ('2026-03','100001')");
        execSQL("insert into jxc_kcjs (js_rq,ck_sn) values ('2026-04','100001')");
        // A second operator makes the counts tell: 2 when operators are kept, 1 when only admin is
        // left.
        execSQL("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd) values ('100002','张会计','100001',?)", {hashPassword("x")});
    }
    SampleNumbers early, late;
};

TEST_F(DataClearingServiceTest, EachOptionKeepsWhatItSays) {
    struct Case {
        ClearMode mode;
        int goods, suppliers, stockRows, operators;
        QString gkc;  // total stock of goods 10000001 afterwards
    };
    const Case cases[] = {
        {ClearMode::KeepBase, 3, 2, 2, 2, "99"},
        {ClearMode::KeepBaseStockOpening, 3, 2, 2, 2, "12"},
        {ClearMode::All, 1, 1, 0, 1, ""},
    };
    // Clearing destroys the data, so one snapshot is taken before the loop and every case starts
    // again from it.
    const QString backup = home() + "/start.db";
    QString error;
    ASSERT_TRUE(copyDatabaseSnapshot(Db::databasePath(), backup, &error)) << error.toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // The order matters: the connection is closed before its file is replaced, and the old
        // file is removed first because QFile::copy does not overwrite. Only then is the database
        // opened again.
        Db::closeDatabase();
        QFile::remove(Db::databasePath());
        ASSERT_TRUE(QFile::copy(backup, dataDir() + "/jxc.db"));
        Db::connectDatabase();
        clearData(c.mode);
        EXPECT_EQ(rowCount("jxc_goods"), c.goods);
        EXPECT_EQ(rowCount("jxc_ghsxx"), c.suppliers);
        EXPECT_EQ(rowCount("jxc_kcsp"), c.stockRows);
        EXPECT_EQ(rowCount("jxc_admin"), c.operators);
        EXPECT_EQ(getFieldValue("select g_kc from jxc_goods where g_sn='10000001'"), c.gkc);
        for (const char* t : {"jxc_jhd", "jxc_lsxsd", "jxc_ghsfk", "jxc_goodslist", "jxc_log", "jxc_kcjs"})
            EXPECT_EQ(rowCount(t), 0) << t;
        EXPECT_EQ(rowCount("jxc_yhzh"), 3) << "accounts come back with their seed rows";
        if (c.mode == ClearMode::All) {
            EXPECT_EQ(getFieldValue("select a_name from jxc_admin"), "admin");
        }
    }
}

TEST_F(DataClearingServiceTest, DateRangeDeletesTheDaysRowsOnly) {
    // The range stops one day before the second set, dated 20 April, so those documents must
    // survive.
    clearData(ClearMode::DateRange, QDate(2026, 3, 5), QDate(2026, 4, 19));
    // Each number is looked for in six header tables at once; the first select names the column n
    // for the whole union. A count of 0 means the number is left in none of them.
    for (const QString& djh : {early.cj, early.xs, early.gf, early.kf, early.db, early.bs})
        EXPECT_EQ(getFieldValue("select count(*) from (select j_sn as n from jxc_jhd union all select gl_djh from jxc_lsxsd "
                                "union all select gf_sn from jxc_ghsfk union all select kf_sn from jxc_khfk union all "
                                "select gl_djh from jxc_kcdbd union all select gl_djh from jxc_bsd) where n=?",
                                {djh}),
                  "0")
            << djh.toStdString();
    EXPECT_EQ(rowCount("jxc_jhd", "j_sn=?", {late.cj}), 1);
    // Lines go with their header: the late receipt keeps both of its lines, the early one keeps
    // none.
    EXPECT_EQ(rowCount("jxc_jhsp", "j_sn=?", {late.cj}), 2);
    EXPECT_EQ(rowCount("jxc_jhsp", "j_sn=?", {early.cj}), 0);
    EXPECT_EQ(rowCount("jxc_goodslist"), 2);
    EXPECT_EQ(rowCount("jxc_log", "log_note='a'"), 0) << "the first day up to 23:59:59";
    EXPECT_EQ(rowCount("jxc_log", "log_note='b'"), 0);
    // The month text of the first date sorts before the date: that month row stays.
    EXPECT_EQ(rowCount("jxc_kcjs", "js_rq='2026-03'"), 1);
    // As text, 2026-04 sorts after 2026-03-05 and before 2026-04-19, so this month row falls
    // inside the range and goes.
    EXPECT_EQ(rowCount("jxc_kcjs", "js_rq='2026-04'"), 0);
    // A date range leaves stock alone: both stock rows stay, and g_kc is still 99 rather than
    // their sum of 12.
    EXPECT_EQ(rowCount("jxc_kcsp"), 2);
    EXPECT_EQ(getFieldValue("select g_kc from jxc_goods where g_sn='10000001'"), "99");
}

TEST_F(DataClearingServiceTest, EveryDatedTableExists) {
    for (const QString& t : dateClearingTables()) EXPECT_TRUE(isSchemaTable(t)) << t.toStdString();
    // The fixed count makes a table added to or dropped from the list show up here, which the loop
    // above cannot do for a dropped one.
    EXPECT_EQ(dateClearingTables().size(), 43);
}

// Each clearing that fails halfway leaves every table as it was (the resets run hundreds of
// statements: sampled, with the first and the last).
TEST_F(DataClearingServiceTest, KeepingBaseDataIsWholeOrNothing) {
    expectWholeOrNothingSampled(allTableNames(), [] { clearData(ClearMode::KeepBase, QDate(), QDate()); }, 10);
}

TEST_F(DataClearingServiceTest, StockToOpeningIsWholeOrNothing) {
    expectWholeOrNothingSampled(allTableNames(), [] { clearData(ClearMode::KeepBaseStockOpening, QDate(), QDate()); }, 10);
}

TEST_F(DataClearingServiceTest, ClearingAllIsWholeOrNothing) {
    expectWholeOrNothingSampled(allTableNames(), [] { clearData(ClearMode::All, QDate(), QDate()); }, 10);
}

TEST_F(DataClearingServiceTest, ClearingADateRangeIsWholeOrNothing) {
    // The range spans the whole year, so both sets of documents have rows to delete when the
    // clearing is interrupted.
    expectWholeOrNothing(allTableNames(), [] { clearData(ClearMode::DateRange, QDate(2026, 1, 1), QDate(2026, 12, 31)); });
}

TEST_F(DataClearingServiceTest, BackupIsASoundCopyInTheProgramFolder) {
    const QString file = makeClearingBackup();
    ASSERT_FALSE(file.isEmpty());
    // The fixed time 2026-06-01 10:00:00 becomes 26_06_01_10_00_00, with a two-digit year.
    EXPECT_EQ(QFileInfo(file).fileName(), "系统数据库26_06_01_10_00_00.Dat");
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(home()).absolutePath());
    // restoreRefusal returns the reason for turning a file down, so empty text means the copy can
    // be restored.
    EXPECT_EQ(restoreRefusal(file), "");
}

// The clock is fixed and the data written before the window opens. There is one set of documents,
// so a count of 1 in jxc_jhd means that nothing was deleted and 0 that the clearing ran.
class DataClearingWindowTest : public MaintenanceWindowTest {
protected:
    void SetUp() override {
        MaintenanceWindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
        addSampleMasterData();
        addSampleDocuments("2026-03-05", "260305");
        w = openWindow<DataClearingWindow>("TF_Sjql");
    }
    DataClearingWindow* w = nullptr;
};

TEST_F(DataClearingWindowTest, OpensOnTheChoicePageAndF6DoesNothingThere) {
    EXPECT_FALSE(w->RzPanel1->isHidden());
    EXPECT_TRUE(w->RzPanel2->isHidden());
    EXPECT_TRUE(w->rSele12->isChecked());
    EXPECT_TRUE(w->rSele21->isChecked());
    EXPECT_FALSE(w->tdate1->isEnabled());
    // F6 starts the clearing on the second page. Here it must not even make a backup, which would
    // have left a message.
    QTest::keyClick(w, Qt::Key_F6);
    EXPECT_TRUE(messages->messages().isEmpty());
    EXPECT_EQ(rowCount("jxc_jhd"), 1);
    w->rSele11->setChecked(true);
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_FALSE(w->RzPanel2->isHidden());
    // The date boxes belong to this option alone among those tried here; with rSele21 checked they
    // were disabled.
    w->rSele24->setChecked(true);
    EXPECT_TRUE(w->tdate1->isEnabled());
}

TEST_F(DataClearingWindowTest, TheWizardChoiceDeletesNothing) {
    // rSele12 is checked on opening, so confirming without touching anything leads to the wizard.
    w->btnOkClick();
    EXPECT_TRUE(WindowRegistry::shownLog().contains("TF_Guide"));
    EXPECT_EQ(rowCount("jxc_jhd"), 1);
}

TEST_F(DataClearingWindowTest, ClearingBacksUpClearsAndKeepsTheOperatorLoggedIn) {
    w->rSele11->setChecked(true);
    w->btnOkClick();
    messages->yes();  // delete
    QTest::keyClick(w, Qt::Key_F6);
    EXPECT_TRUE(QFileInfo::exists(home() + "/系统数据库26_06_01_10_00_00.Dat"));
    EXPECT_EQ(rowCount("jxc_jhd"), 0);
    EXPECT_EQ(rowCount("jxc_goods"), 3);
    const QList<msg::Recorded> shown = messages->messages();
    // The order is the point: the copy is made and reported before the question, so a file already
    // exists when the operator decides.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown[0].text.startsWith("备份成功！备份文件保存在"));
    EXPECT_EQ(shown[1].text, "是否要删除所有营业数据？");
    EXPECT_EQ(shown[1].defaultAnswer, msg::Answer::No) << "Enter must not wipe the data";
    EXPECT_EQ(shown[2].text, "删除完成！");
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(WindowRegistry::shownLog().contains("TF_Login"));
}

TEST_F(DataClearingWindowTest, AnOperatorClearedAwayLogsInAgainAndEscAsksBeforeQuitting) {
    // The login window must be registered before the clearing, which opens it by name.
    registerShellWindows();
    execSQL("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd) values ('100002','张会计','100001','')");
    // This operator exists before the clearing but not among the seed rows that rSele23 brings
    // back, which is what forces the new login.
    login().operatorName = "张会计";
    w->rSele11->setChecked(true);
    w->btnOkClick();
    w->rSele23->setChecked(true);
    messages->yes();
    w->btnOK2Click();
    EXPECT_EQ(messages->lastText(), "数据已清理，请重新登录！");
    auto* dlg = WindowRegistry::windowAs<LoginDialog>("TF_Login");
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(dlg->isVisible());

    messages->no();  // stay
    QTest::keyClick(dlg, Qt::Key_Escape);
    EXPECT_EQ(messages->lastText(), "是否要退出系统？");
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(terminateRequested());

    messages->yes();
    QTest::keyClick(dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(terminateRequested());
    // The request is not held by the dialog or the fixture, so it is reset here to keep it from
    // reaching later tests.
    clearTerminateRequest();
}

TEST_F(DataClearingWindowTest, AFailedBackupAsksBeforeGoingOn) {
    // A folder where the copy should go makes the copy fail.
    ASSERT_TRUE(QDir(home()).mkdir("系统数据库26_06_01_10_00_00.Dat"));
    w->rSele11->setChecked(true);
    w->btnOkClick();
    // This answers the question about going on without a copy, not the one about deleting, which
    // is never reached.
    messages->no();  // do not go on without a copy
    w->btnOK2Click();
    EXPECT_TRUE(messages->texts().last().startsWith("备份失败："));
    EXPECT_EQ(rowCount("jxc_jhd"), 1);
    // Declining after a failed backup keeps the window open, whereas declining the deletion itself
    // closes it, as the next test shows.
    EXPECT_FALSE(w->isHidden());
}

TEST_F(DataClearingWindowTest, NoToTheModeQuestionClosesWithNothingDeleted) {
    w->rSele11->setChecked(true);
    w->btnOkClick();
    w->rSele23->setChecked(true);
    messages->no();
    w->btnOK2Click();
    EXPECT_EQ(rowCount("jxc_jhd"), 1);
    EXPECT_EQ(messages->lastText(), "是否要删除所有营业数据？");
    EXPECT_FALSE(w->isVisible());
}

}  // namespace
}  // namespace jxc::test

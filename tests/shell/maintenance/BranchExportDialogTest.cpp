// Branch export: the five sheets, the period, the export date only after the file is written.
#include "shell/maintenance/MaintenanceTestSupport.h"

#include "common/ChildPrograms.h"
#include "datalayer/Clock.h"
#include "datalayer/DbFiles.h"
#include "datalayer/ExcelReader.h"
#include "datalayer/JobAside.h"
#include "engine/admin/MaintenanceService.h"
#include "shell/maintenance/BranchExportDialog.h"

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace jxc::test {
namespace {

class BranchExportDialogTest : public MaintenanceWindowTest {
protected:
    void SetUp() override {
        MaintenanceWindowTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 6, 1), QTime(10, 0, 5)));
        addSampleMasterData();
        addSampleDocuments("2026-03-05", "260305");
        addSampleDocuments("2026-03-06 15:30:00", "260306");
        execSQL("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values ('10000001','100001',7,150)");
        out = home() + "/exp";
        QDir().mkpath(out);
    }
    QString out;
};

TEST_F(BranchExportDialogTest, WorkbookHasTheFiveSheetsReadableByTheReader) {
    QList<int> progress;
    const QString file = exportBranch(out + "/", QDate(2026, 3, 5), QDate(2026, 3, 6), [&](int percent) {
        progress << percent;
        return true;
    });
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(file, QDir(out).filePath("系统数据库26_06_01_10_00_05.xlsx")) << "the trailing separator makes no difference";
    // Each sheet's share is reached as it is written, and the bar never goes back.
    for (int step : {20, 35, 70, 95, 100}) EXPECT_TRUE(progress.contains(step)) << step;
    EXPECT_EQ(progress.last(), 100);
    for (int i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
    ExcelReader r;
    ASSERT_TRUE(r.open(file)) << r.errorText().toStdString();
    EXPECT_EQ(r.sheetNames(), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(r.rowCount(0), 4) << "header and three goods";
    EXPECT_EQ(r.cell(0, 0, 1), "g_sn");
    EXPECT_EQ(r.cell(1, 0, 0), "g_sn");
    EXPECT_EQ(r.cell(1, 1, 0), "10000001");
    EXPECT_EQ(r.cell(1, 1, 1), "7");
    EXPECT_EQ(r.cell(1, 1, 2), "150");
    // Sales lines of both days, the second day's document dated with a time.
    EXPECT_EQ(r.rowCount(2), 7);
    EXPECT_EQ(r.cell(2, 0, 5), "ls_xsrq");
    EXPECT_EQ(r.cell(2, 1, 2), "6");
    EXPECT_EQ(r.rowCount(3), 3);
    EXPECT_EQ(r.cell(4, 1, 0), "100001");
    EXPECT_EQ(r.cell(4, 1, 1), "Zorvek旗舰店");
    EXPECT_EQ(getFieldValue("select fd_dcrq from jxc_fd"), "2026-06-01");
}

TEST_F(BranchExportDialogTest, APeriodOfOneDayExportsThatDay) {
    const QString file = exportBranch(out, QDate(2026, 3, 6), QDate(2026, 3, 6));
    ASSERT_FALSE(file.isEmpty());
    ExcelReader r;
    ASSERT_TRUE(r.open(file));
    EXPECT_EQ(r.rowCount(2), 4);
    EXPECT_EQ(r.rowCount(3), 2);
    EXPECT_EQ(r.cell(3, 1, 0), "XT260306010001");
}

TEST_F(BranchExportDialogTest, AFailedExportKeepsTheExportDate) {
    struct Case {
        QString folder, message;
    };
    const Case cases[] = {{"", "导出路径不能为空，请重新输入！"}, {home() + "/nowhere", "导出路径不存在："}};
    for (const Case& c : cases) {
        const QString error = test::refusalText([&] { exportBranch(c.folder, QDate(2026, 3, 5), QDate(2026, 3, 6)); });
        EXPECT_TRUE(error.startsWith(c.message)) << error.toStdString();
    }
    // A second export in the same second would overwrite the first: refused.
    ASSERT_FALSE(exportBranch(out, QDate(2026, 3, 5), QDate(2026, 3, 6)).isEmpty());
    execSQL("update jxc_fd set fd_dcrq='2026-01-01'");
    const QString error = test::refusalText([&] { exportBranch(out, QDate(2026, 3, 5), QDate(2026, 3, 6)); });
    EXPECT_TRUE(error.startsWith("导出文件已存在")) << error.toStdString();
    EXPECT_EQ(getFieldValue("select fd_dcrq from jxc_fd"), "2026-01-01");
}

// Stopped at any point, the export leaves no workbook and the export date as it was.
TEST_F(BranchExportDialogTest, AStoppedExportLeavesNoFileAndTheExportDate) {
    execSQL("update jxc_fd set fd_dcrq='2026-01-01'");
    for (int stopAt : {20, 70, 95}) {
        SCOPED_TRACE(stopAt);
        EXPECT_THROW(
            exportBranch(out, QDate(2026, 3, 5), QDate(2026, 3, 6), [stopAt](int percent) { return percent < stopAt; }),
            JobCancelled);
        EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList());
        EXPECT_EQ(getFieldValue("select fd_dcrq from jxc_fd"), "2026-01-01");
    }
}

// Run only as a child of the test below: the branch export, the program killed once its workbook is
// being put together (the writer's steps of 0 of 0, after the last sheet's rows) and not yet named.
TEST(BranchExportKilled, DISABLED_ExportsUntilKilled) {
    const QString home = enterShopAsChild(QDateTime(QDate(2026, 6, 1), QTime(10, 0, 5)));
    if (home.isEmpty()) GTEST_SKIP();
    const QString folder = home + "/exp";
    Db::setJobsAsideStepHook([home, folder](qint64, qint64 total) {
        if (total != 0) return;
        for (int i = 0; i < 500 && QDir(folder).entryList({"*.jxctmp"}, QDir::Files).isEmpty(); ++i)
            QThread::msleep(10);
        tellReadyAndWaitToBeKilled(home, "putting together");
    });
    exportBranch(folder, QDate(2026, 3, 5), QDate(2026, 3, 6));
    FAIL() << "not killed";
}

// A program killed while its branch export's workbook is put together leaves no workbook, only its
// temporary, which the next start removes; the export date stays as it was.
TEST_F(BranchExportDialogTest, AProgramKilledInTheExportLeavesNoWorkbookAfterTheNextStart) {
    execSQL("update jxc_fd set fd_dcrq='2026-01-01'");
    EXPECT_EQ(killChildWhenReady(home(), "BranchExportKilled.DISABLED_ExportsUntilKilled", {}), "putting together");
    EXPECT_EQ(QDir(out).entryList({"*.xlsx"}, QDir::Files), QStringList());
    ASSERT_EQ(QDir(out).entryList({"*.jxctmp"}, QDir::Files).size(), 1) << "the workbook begun";
    // What a start does with the folders files were begun in.
    for (const QString& f : notedTemporaryFolders()) removeLeftoverTemporaries(f);
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(getFieldValue("select fd_dcrq from jxc_fd"), "2026-01-01");
    EXPECT_EQ(getFieldValue("PRAGMA integrity_check"), "ok");
}

namespace {
const int kGoodsBeside = 5;
}

// Run only as a child of the test below: another program, open on the shop, adds goods with their
// stock, one a commit, once the parent lets it.
TEST(BesideTheBranchExport, DISABLED_AddsGoodsWithTheirStock) {
    const QString home = enterShopAsChild(QDateTime(QDate(2026, 6, 1), QTime(10, 0, 5)));
    if (home.isEmpty()) GTEST_SKIP();
    tellReady(home, "open");
    waitForParent(home);
    for (int k = 1; k <= kGoodsBeside; ++k) {
        const QString sn = QString::number(20000000 + k);
        Transaction tx;
        execSQL("insert into jxc_goods (g_sn,g_name,g_kc,g_jy) values (?,?,1,0)", {sn, QString("旁加%1").arg(k)});
        execSQL("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values (?,'100001',1,10)", {sn});
        tx.commit();
    }
}

// The branch export reads its sheets in one read transaction of its own while another program writes:
// goods the other program added with their stock after the goods sheet was read are in neither that
// sheet nor the stock sheet read after them, the other program waited for nothing, and every write
// it made is kept.
TEST_F(BranchExportDialogTest, TheSheetsAreOfOneMomentWhileAnotherProgramWrites) {
    ChildBeside other(home(), "BesideTheBranchExport.DISABLED_AddsGoodsWithTheirStock");
    ASSERT_EQ(other.ready(), "open");
    // The export's thread waits once its goods sheet is read (20 of 100) until the other has written.
    struct {
        std::mutex m;
        std::condition_variable cv;
        bool open = false;
        std::atomic<bool> reached{false};
    } gate;
    const auto release = [&gate] {
        {
            const std::lock_guard<std::mutex> hold(gate.m);
            gate.open = true;
        }
        gate.cv.notify_all();
    };
    Db::setJobsAsideStepHook([&gate](qint64 done, qint64 total) {
        if (total == 0 || done < 20 || gate.reached.exchange(true)) return;
        std::unique_lock<std::mutex> hold(gate.m);
        gate.cv.wait(hold, [&gate] { return gate.open; });
    });
    const auto unhook = qScopeGuard([&] {
        Db::setJobsAsideStepHook({});
        release();
    });
    bool wrote = false;
    const QString file = exportBranch(out, QDate(2026, 3, 5), QDate(2026, 3, 6), [&](int percent) {
        if (percent >= 20 && !wrote) {
            while (!gate.reached.load()) std::this_thread::yield();
            other.finish();  // its goods, committed while the export waits after its goods sheet
            wrote = true;
            release();
        }
        return true;
    });
    EXPECT_TRUE(wrote);
    ASSERT_FALSE(file.isEmpty());
    ExcelReader r;
    ASSERT_TRUE(r.open(file)) << r.errorText().toStdString();
    EXPECT_EQ(r.rowCount(0), 4) << "header and the three goods before";
    EXPECT_EQ(r.rowCount(1), 2) << "header and the stock row before";
    EXPECT_EQ(getFieldValue("select count(*) from jxc_goods where g_sn like '2000000%'").toInt(), kGoodsBeside);
    EXPECT_EQ(getFieldValue("select count(*) from jxc_kcsp where g_sn like '2000000%'").toInt(), kGoodsBeside);
    EXPECT_EQ(getFieldValue("select fd_dcrq from jxc_fd"), "2026-06-01");
}

TEST_F(BranchExportDialogTest, WindowExportsIntoTheChosenFolder) {
    execSQL("update jxc_fd set fd_dcrq='2026-05-01'");
    auto* w = openWindow<BranchExportDialog>("TF_FdExport");
    EXPECT_EQ(w->windowTitle(), "数据导出(分店编号:100001分店名称:Zorvek旗舰店)");
    EXPECT_EQ(w->Ldcrq->text(), "最后一次导出时间为：2026-05-01");
    EXPECT_EQ(w->tdate1->date(), QDate(2026, 6, 1));
    // The engine's refusal of the folder, with the focus on the path.
    for (const QString& folder : {QStringLiteral("  "), home() + "/nowhere"}) {
        w->tpath->setText(folder);
        w->btnOKClick();
        EXPECT_TRUE(messages->lastText().startsWith(folder.trimmed().isEmpty() ? "导出路径不能为空，请重新输入！" : "导出路径不存在："))
            << messages->lastText().toStdString();
        EXPECT_EQ(w->focusWidget(), w->tpath);
        EXPECT_TRUE(w->isVisible());
    }
    dialogs->answer(out);
    w->btnLiulanClick();
    EXPECT_EQ(QDir::fromNativeSeparators(w->tpath->text()), out);
    w->tdate1->setDate(QDate(2026, 3, 1));
    w->btnOKClick();
    EXPECT_EQ(messages->lastText(), "备份完成！");
    EXPECT_TRUE(QFileInfo::exists(w->lastFile()));
    EXPECT_EQ(w->progressBar->value(), 100);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(BranchExportDialogTest, WithoutABranchRowNothingCanBeExported) {
    execSQL("delete from jxc_fd");
    auto* w = openWindow<BranchExportDialog>("TF_FdExport");
    EXPECT_EQ(messages->lastText(), "分店信息不存在，不能导出！");
    EXPECT_FALSE(w->btnOK->isEnabled());
    EXPECT_FALSE(w->btnLiulan->isEnabled());
}

}  // namespace
}  // namespace jxc::test

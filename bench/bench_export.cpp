// The long file jobs on the large shop (bench/LargeShop.h), as a user starts them: a year's sale lines
// (业务员销售统计 销售商品明细) and the stock list (当前库存查询) exported to a workbook, a backup
// with its window's progress, the automatic backup on its own thread, a restore of a backup with its
// check, the same restore into an account set, and 本店数据导出 over a year.
// Each prints its whole time and the longest the event loop went without turning (the freeze), beside
// its floor and the ratio: for an export, the same statements run bare on SQLite's interface with every
// row written by libxlsxwriter alone in its constant-memory mode; for a backup, SQLite's online backup
// in one step; for a restore, its copies, checks and load each in one step. `--shop small` runs on the
// shop a hundredth of the size (not kept); JXC_BENCH_ONLY=text runs only the figures whose name holds it.
#include "BenchKit.h"
#include "LargeShop.h"
#include "engine/admin/AccountSetService.h"
#include "engine/admin/BackupService.h"
#include "engine/admin/MaintenanceService.h"
#include "engine/statistics/StaffSalesStatistics.h"
#include "engine/stock/StockQueries.h"
#include "stock/StockQueryWindow.h"
#include "stock/StockWindows.h"
#include "ui/Grid.h"
#include "ui/JobProgress.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <xlsxwriter.h>

using namespace jxc;
using namespace jxc::bench;

namespace {

std::unique_ptr<QTemporaryDir> gOut;

QString outPath(const QString& name) { return gOut->filePath(name); }

void removeOut() {
    for (const QString& f : QDir(gOut->path()).entryList(QDir::Files | QDir::Hidden)) QFile::remove(gOut->filePath(f));
}

// The statements a job ran (less the counts it took for its bar, and transactions) run bare, each
// row's cells written into a workbook of its own by libxlsxwriter in constant memory (numbers as
// numbers, text as text), a sheet a statement. Returns the rows written.
int writtenBare(const std::vector<Ran>& statements) {
    sqlite3* db = handleOf(Db::database());
    const QByteArray file = QFile::encodeName(outPath(QStringLiteral("floor.xlsx")));
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    int rows = 0;
    for (const Ran& r : statements) {
        const QByteArray head = r.sql.trimmed().left(40).toLower();
        if (!head.startsWith("select") || head.startsWith("select count(*) from (")) continue;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, r.sql.constData(), int(r.sql.size()), &s, nullptr) != SQLITE_OK) continue;
        for (int i = 0; i < r.values.size(); ++i) {
            const QVariant& v = r.values.at(i);
            if (v.isNull()) {
                sqlite3_bind_null(s, i + 1);
            } else if (v.typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(s, i + 1, v.toLongLong());
            } else if (v.typeId() == QMetaType::Double) {
                sqlite3_bind_double(s, i + 1, v.toDouble());
            } else {
                const QByteArray text = v.toString().toUtf8();
                sqlite3_bind_text(s, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
        }
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        const int columns = sqlite3_column_count(s);
        lxw_row_t row = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(s, c)) {
                    case SQLITE_INTEGER:
                    case SQLITE_FLOAT:
                        worksheet_write_number(sheet, row, lxw_col_t(c), sqlite3_column_double(s, c), nullptr);
                        break;
                    case SQLITE_NULL:
                        break;
                    default:
                        worksheet_write_string(sheet, row, lxw_col_t(c),
                                               reinterpret_cast<const char*>(sqlite3_column_text(s, c)), nullptr);
                }
            }
            ++row;
        }
        rows += int(row);
        sqlite3_finalize(s);
    }
    workbook_close(book);
    return rows;
}

// Whether JXC_BENCH_ONLY (a text) leaves the figure `what` (all of them when unset).
bool wanted(const char* what) {
    const QString only = qEnvironmentVariable("JXC_BENCH_ONLY");
    return only.isEmpty() || QString::fromUtf8(what).contains(only);
}

// SQLite's online backup of the database in one step into a file of its own.
int backupBare() {
    const QByteArray target = QFile::encodeName(outPath(QStringLiteral("floor.DAT")));
    sqlite3 *src = nullptr, *dest = nullptr;
    sqlite3_open_v2(QFile::encodeName(Db::databasePath()).constData(), &src, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_open_v2(target.constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_backup* b = sqlite3_backup_init(dest, "main", src, "main");
    sqlite3_backup_step(b, -1);
    const int pages = sqlite3_backup_pagecount(b);
    sqlite3_backup_finish(b);
    sqlite3_close(dest);
    sqlite3_close(src);
    return pages;
}

// A restore's work done bare: the chosen file copied, its integrity check, the safety copy, the
// load into the database in one backup step and the quick check of the loaded database.
// The chosen file copied and its integrity checked, each in one step.
int checkBare(const QString& file) {
    const QString staged = outPath(QStringLiteral("staged.DAT"));
    QFile::remove(staged);
    QFile::copy(file, staged);
    sqlite3* check = nullptr;
    sqlite3_open_v2(QFile::encodeName(staged).constData(), &check, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(check, "PRAGMA integrity_check(1)", nullptr, nullptr, nullptr);
    sqlite3_close(check);
    QFile::remove(staged);
    return 1;
}

int restoreBare(const QString& file) {
    const QString staged = outPath(QStringLiteral("staged.DAT"));
    QFile::remove(staged);
    QFile::copy(file, staged);
    sqlite3* check = nullptr;
    sqlite3_open_v2(QFile::encodeName(staged).constData(), &check, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(check, "PRAGMA integrity_check(1)", nullptr, nullptr, nullptr);
    sqlite3_close(check);
    backupBare();
    sqlite3 *src = nullptr, *dest = nullptr;
    sqlite3_open_v2(QFile::encodeName(staged).constData(), &src, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2(QFile::encodeName(Db::databasePath()).constData(), &dest, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_backup* b = sqlite3_backup_init(dest, "main", src, "main");
    sqlite3_backup_step(b, -1);
    const int pages = sqlite3_backup_pagecount(b);
    sqlite3_backup_finish(b);
    sqlite3_exec(dest, "PRAGMA quick_check(1)", nullptr, nullptr, nullptr);
    sqlite3_close(dest);
    sqlite3_close(src);
    QFile::remove(staged);
    return pages;
}

// One figure: the job run from the event loop (its freeze and whole time), best of `runs`, then its
// floor, best of as many.
void figure(const char* what, const std::function<int()>& job, const char* floorName, const std::function<int()>& floor,
            int runs = 2) {
    Stall best{1e12, 1e12};
    int rows = 0;
    for (int i = 0; i < runs; ++i) {
        removeOut();
        const Stall s = measureStall([&] { rows = job(); });
        best.wholeMs = std::min(best.wholeMs, s.wholeMs);
        best.longestMs = std::min(best.longestMs, s.longestMs);
    }
    double f = 1e12;
    int floorRows = 0;
    for (int i = 0; i < runs; ++i) {
        removeOut();
        QElapsedTimer t;
        t.start();
        floorRows = floor();
        f = std::min(f, ms(t));
    }
    removeOut();
    std::printf("%-44s %9.1f ms, longest stall %7.1f ms, %8d rows\n", what, best.wholeMs, best.longestMs, rows);
    std::printf("  %-42s %9.1f ms %38d rows   ratio %5.2f\n", floorName, f, floorRows, f > 0 ? best.wholeMs / f : 0.0);
    std::fflush(stdout);
}

// A grid's export with its bar, as 导出 runs it.
int exportGrid(Grid& grid, const QString& name) {
    if (!grid.exportToExcel(outPath(name))) std::fprintf(stderr, "export failed\n");
    return grid.rowCount();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool large = !(argc > 2 && QString::fromLatin1(argv[2]) == QLatin1String("small"));
    QTemporaryDir home;
    openShop(home, large ? kLarge : kSmall, large);
    WindowRegistry::setTestMode(true);
    msg::Script answers;
    gOut = std::make_unique<QTemporaryDir>();
    std::printf("%s shop\n", large ? "large" : "small");

    // 业务员销售统计 销售商品明细 over the year, every staff member.
    if (wanted("导出 销售商品明细")) {
        Grid lines;
        lines.setColumns({cols::text("gl_djh", "单据号", 0, true), cols::text("gl_kdrq", "销售日期"),
                          cols::text("g_sn", "商品编号"), cols::text("g_name", "商品名称"),
                          cols::text("dw_name", "单位"), cols::money("gl_dj", "单价", QStringLiteral("￥,0.00")),
                          cols::quantity("gl_sl", "数量"),
                          cols::money("gl_zje", "总金额", QStringLiteral("￥,0.00"), true),
                          cols::money("gl_lr", "利润", QStringLiteral("￥,0.00"), true),
                          GridColumn("lrl", "毛利率(%)", GridColumn::Number), cols::text("gg_name", "规格型号"),
                          cols::text("ghs_name", "客户名称"), cols::hidden("color_name")});
        stats::StaffSalesFilter f;
        f.period = {kFirstDay, kToday};
        lines.setPaged(stats::staffSalesLinesPaged(f));
        const std::vector<Ran> ran = statementsOf([&] { exportGrid(lines, QStringLiteral("lines.xlsx")); });
        figure(
            "导出 销售商品明细 (a year)", [&] { return exportGrid(lines, QStringLiteral("lines.xlsx")); },
            "its statements + libxlsxwriter alone", [&] { return writtenBare(ran); });
    }
    // 当前库存查询, every warehouse.
    if (wanted("导出 当前库存查询")) {
        registerStockWindows();
        WindowRegistry::showModal(QStringLiteral("TF_Kccx"));
        settle();
        auto* w = WindowRegistry::windowAs<StockQueryWindow>(QStringLiteral("TF_Kccx"));
        if (w && w->grid->rowCount() == 0) w->btnCx1Click();
        Grid* stock = w ? w->grid : nullptr;
        if (!stock || stock->rowCount() == 0) {
            std::fprintf(stderr, "no stock list\n");
            return 1;
        }
        const std::vector<Ran> ran = statementsOf([&] { exportGrid(*stock, QStringLiteral("stock.xlsx")); });
        figure(
            "导出 当前库存查询", [&] { return exportGrid(*stock, QStringLiteral("stock.xlsx")); },
            "its statements + libxlsxwriter alone", [&] { return writtenBare(ran); });
        w->close();
    }
    // 备份 as the backup windows run it, and the automatic backup.
    if (wanted("备份")) {
        figure(
            "备份 (with its bar)",
            [] {
                JobProgress job(nullptr, 0, largeDatabase(), QStringLiteral("备份"));
                backupDatabase(gOut->path(), job.reporter(QStringLiteral("正在备份……")));
                return 1;
            },
            "sqlite3_backup in one step (pages)", backupBare);
        execSQL(QStringLiteral("delete from jxc_backup"));
        execSQL(QStringLiteral("insert into jxc_backup (back_auto,back_sj,back_path,back_exit) values (1,1,?,0)"),
                {gOut->path()});
        figure(
            "自动备份 (its own thread)",
            [] {
                QEventLoop wait;
                JobAside aside;
                bool ended = false;
                startConfiguredBackup(aside, [&](const QString&, const QString& failure) {
                    if (!failure.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(failure));
                    ended = true;
                    wait.quit();
                });
                if (!ended) wait.exec();
                return 1;
            },
            "sqlite3_backup in one step (pages)", backupBare);
    }
    // 恢复 of a backup of the shop into it, as the backup window runs it: its check of the chosen file
    // before the question, then (the question answered) the restore, each with its bar. The backup is
    // kept outside the folder each run empties.
    if (wanted("恢复")) {
        // JXC_BENCH_BAR_LATE=1: the bars show after their 0.2 s, as before a large file's showed at once.
        static const bool late = qEnvironmentVariableIntValue("JXC_BENCH_BAR_LATE") == 1;
        QTemporaryDir kept;
        const QString backup = backupDatabase(kept.path());
        {
            // A program has shown its windows before it restores: the first box this process shows
            // loads its fonts and accessibility plugins (0.15-0.3 s), which is not the restore's.
            JobProgress first(nullptr, 1, true, QStringLiteral("恢复"));
            first.step(1, QStringLiteral("正在恢复……"));
        }
        figure(
            "恢复: the check before the question",
            [&backup] {
                JobProgress job(nullptr, 0, !late && largeFile(backup), QStringLiteral("恢复"));
                if (!restoreRefusal(backup, job.reporter(QStringLiteral("正在检查恢复文件……"))).isEmpty())
                    std::fprintf(stderr, "refused\n");
                return 1;
            },
            "copy and integrity check bare", [&backup] { return checkBare(backup); }, 1);
        figure(
            "恢复: the restore after it",
            [&backup] {
                JobProgress job(nullptr, 0, !late && (largeFile(backup) || largeDatabase()), QStringLiteral("恢复"));
                restoreDatabase(backup, job.reporter(QStringLiteral("正在恢复……")));
                return 1;
            },
            "copy, checks, safety copy and load bare (pages)", [&backup] { return restoreBare(backup); }, 1);
        // The same backup restored into an account set (a copy of the shop), as its window runs it.
        connectZtDatabase();
        const QString set = ztgl::addSet(QStringLiteral("大店"), QString(), false, false);
        figure(
            "帐套恢复 (with its bar)",
            [&backup, &set] {
                JobProgress job(nullptr, 0, !late && largeFile(backup), QStringLiteral("恢复"));
                ztgl::restoreSet(set, backup, job.reporter(QStringLiteral("正在恢复……")));
                return 1;
            },
            "copy, checks, safety copy and load bare (pages)", [&backup] { return restoreBare(backup); }, 1);
        ztgl::deleteSet(set);
    }
    // 本店数据导出 over the year.
    if (wanted("本店数据导出")) {
        saveBranch(QStringLiteral("100001"), QStringLiteral("本店"));
        const auto exportYear = [] {
            JobProgress job(nullptr, 100, largeDatabase(), QStringLiteral("数据导出"));
            exportBranch(gOut->path(), kFirstDay, kToday,
                         [&job](int percent) { return job.step(percent, QStringLiteral("正在导出……")); });
            return 5;
        };
        // Its statements run on a connection of its own: the five, as it runs them.
        const QString d1 = kFirstDay.toString(QStringLiteral("yyyy-MM-dd"));
        const QString d2 = kToday.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
        const std::vector<Ran> ran = {
            {"select * from jxc_goods order by id", {}},
            {"select g_sn,kc_sl,kc_cbj from jxc_kcsp order by id", {}},
            {"select a.gl_djh,a.ls_dj,a.ls_sl,a.a_name,a.ls_zhje,b.ls_xsrq from jxc_lsxssp a,jxc_lsxsd b where "
             "a.gl_djh=b.gl_djh and b.ls_xsrq>=? and b.ls_xsrq<=? order by a.id",
             {d1, d2}},
            {"select a.gl_djh,a.th_dj,a.th_sl,a.a_name,a.th_zhje,b.th_xsrq from jxc_xsthsp a,jxc_xsthd b where "
             "a.gl_djh=b.gl_djh and b.th_xsrq>=? and b.th_xsrq<=? order by a.id",
             {d1, d2}},
            {"select fd_sn,fd_name from jxc_fd order by id", {}}};
        figure("本店数据导出 (a year)", exportYear, "its statements + libxlsxwriter alone",
               [&] { return writtenBare(ran); });
    }
    return 0;
}

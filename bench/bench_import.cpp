// 商品信息 → 导入 of a workbook of 20,000 and 200,000 goods into a fresh shop, as a user runs the wizard:
// the workbook opened, the preview built (下一步) and the import (导入), each from the event loop with
// its whole time and its longest stall (the freeze). Beside the import, its floor: the workbook read
// (ExcelReader) and the same rows inserted with SQLite's interface in one transaction (the goods'
// search triggers firing as they do for the import), then the same floor with those triggers
// dropped, to say what the trigram index costs. `JXC_IMPORT_ROWS=20000` runs one size only.
#include "BenchKit.h"
#include "datalayer/ExcelReader.h"
#include "datalayer/ExcelWriter.h"
#include "datalayer/GoodsSearch.h"
#include "masterdata/GoodsImportDialog.h"
#include "masterdata/MasterDataWindows.h"
#include "ui/JobProgress.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace jxc;
using namespace jxc::bench;

namespace {

const int kClassCid = 7;
const char* kClassSn = "1000";

// The process's resident size now, from /proc.
double residentMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}
double peakMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// A catalogue as a shop keeps it: every column of the template, names unique, a few dozen units,
// a few hundred models and a dozen colours, prices and barcodes on every row.
void writeWorkbook(const QString& path, const QString& sheet, int n) {
    ExcelWriter w(path, true);
    w.addSheet(sheet);
    const QStringList titles{"商品编号", "商品名称", "单位",     "规格型号", "颜色", "商品条码",
                             "预设进价", "预设售价", "最低库存", "品牌",     "备注"};
    for (int c = 0; c < titles.size(); ++c) w.writeText(0, c, titles[c]);
    const char* names[] = {"无线鼠标", "机械键盘", "液晶显示器", "内存条", "固态硬盘",
                           "主板",     "显卡",     "电源",       "机箱",   "CPU风扇"};
    const char* units[] = {"个", "台", "箱", "盒", "条", "块", "套", "把"};
    const char* colours[] = {"黑", "白", "红", "蓝", "银", "灰", "金", "绿", "黄", "紫", "粉", "橙"};
    for (int i = 0; i < n; ++i) {
        const int r = i + 1;
        w.writeText(r, 0, QString::number(20000000 + i));
        w.writeText(r, 1, QStringLiteral("%1 型号%2").arg(QString::fromUtf8(names[i % 10])).arg(i));
        w.writeText(r, 2, QString::fromUtf8(units[i % 8]));
        w.writeText(r, 3, QStringLiteral("规格%1").arg(i % 300));
        w.writeText(r, 4, QString::fromUtf8(colours[i % 12]));
        w.writeText(r, 5, QString::number(6900000000000LL + i));
        w.writeNumber(r, 6, 10 + (i % 500) * 0.25);
        w.writeNumber(r, 7, 15 + (i % 500) * 0.3);
        w.writeNumber(r, 8, i % 20);
        w.writeText(r, 9, QStringLiteral("品牌%1").arg(i % 40));
        w.writeText(r, 10, QStringLiteral("备注%1").arg(i % 7));
    }
    if (!w.close()) {
        std::fprintf(stderr, "workbook: %s\n", qPrintable(w.errorText()));
        std::exit(1);
    }
}

// The goods an import wrote, as SQLite values per column, in their order.
struct Written {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;  // null as an empty optional would be overkill: none is null
};
const char* kColumns =
    "g_sn,g_name,g_jm,g_jj,g_sj,g_zdkc,g_tjsp,g_sccs,g_bz,g_kc,g_scjj,g_cbj,g_cgpl,g_xspl,g_jy,g_sptm,g_pjjj,g_pjly,"
    "ghs_sn,gc_cid,gc_sn,dw_name,gg_name,color_name";

Written writtenGoods() {
    Written w;
    sqlite3* db = handleOf(Db::database());
    sqlite3_stmt* s = nullptr;
    const std::string sql = std::string("select ") + kColumns + " from jxc_goods where gc_cid=7 order by id";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    const int n = sqlite3_column_count(s);
    while (sqlite3_step(s) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < n; ++c) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
            row.emplace_back(t ? t : "");
        }
        w.rows.push_back(std::move(row));
    }
    sqlite3_finalize(s);
    return w;
}

void removeImported() {
    Transaction tx;
    execSQL(QStringLiteral("delete from jxc_goods where gc_cid=7"));
    execSQL(QStringLiteral("delete from jxc_importdata"));
    tx.commit();
}

// The floor: the workbook read, then its rows inserted as the import wrote them, one prepared
// statement in one transaction. `withTriggers` false drops the search's insert trigger first.
int floorRun(const QString& path, const Written& w, bool withTriggers) {
    ExcelReader reader;
    if (!reader.open(path)) std::exit(1);
    volatile int cells = reader.rowCount(0) * reader.columnCount(0);
    (void)cells;
    sqlite3* db = handleOf(Db::database());
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (!withTriggers) sqlite3_exec(db, "drop trigger goods_search_insert", nullptr, nullptr, nullptr);
    std::string sql = std::string("insert into jxc_goods (") + kColumns + ") values (?";
    for (int i = 1; i < 24; ++i) sql += ",?";
    sql += ")";
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    for (const auto& row : w.rows) {
        for (int c = 0; c < int(row.size()); ++c)
            sqlite3_bind_text(s, c + 1, row[c].data(), int(row[c].size()), SQLITE_STATIC);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) std::fprintf(stderr, "floor commit\n");
    return int(w.rows.size());
}

void restoreTriggers() {
    // The insert trigger dropped: the search's table made again with every goods.
    goodssearch::recreate([](const QString& sql) { execSQL(sql); });
}

void runSize(int n, const QString& dir) {
    const QString path = dir + QStringLiteral("/商品%1.xlsx").arg(n);
    writeWorkbook(path, QStringLiteral("商品%1").arg(n), n);
    std::printf("%d goods, workbook %.1f MB\n", n, QFile(path).size() / 1048576.0);
    std::fflush(stdout);

    auto* wiz = WindowRegistry::windowAs<GoodsImportDialog>(QStringLiteral("TF_Spxxgl_Import"));
    const double before = residentMb();
    wiz->btnStartClick();
    wiz->classClicked(kClassCid);
    wiz->btnNext2Click();
    const Stall open = measureStall([&] { wiz->openWorkbook(path); });
    const Stall preview = measureStall([&] { wiz->btnNext3Click(); });
    const Stall import = measureStall([&] { wiz->btnImportClick(); });
    const double after = residentMb();
    const int imported = getFieldValue(QStringLiteral("select count(*) from jxc_goods where gc_cid=7")).toInt();
    std::printf("  %-40s %9.1f ms, longest stall %7.1f ms\n", "打开文件 (the workbook read)", open.wholeMs,
                open.longestMs);
    std::printf("  %-40s %9.1f ms, longest stall %7.1f ms\n", "下一步 (the preview)", preview.wholeMs,
                preview.longestMs);
    std::printf("  %-40s %9.1f ms, longest stall %7.1f ms, %d goods\n", "导入", import.wholeMs, import.longestMs,
                imported);
    std::printf("  %-40s %9.1f ms\n", "the three steps", open.wholeMs + preview.wholeMs + import.wholeMs);
    std::printf("  resident %.0f MB before, %.0f MB after, peak %.0f MB\n", before, after, peakMb());
    std::fflush(stdout);

    const Written w = writtenGoods();
    removeImported();
    QElapsedTimer t;
    t.start();
    floorRun(path, w, true);
    const double floorMs = ms(t);
    removeImported();
    t.restart();
    floorRun(path, w, false);
    const double bareMs = ms(t);
    removeImported();
    restoreTriggers();
    const double whole = open.wholeMs + preview.wholeMs + import.wholeMs;
    std::printf("  %-40s %9.1f ms   ratio of the three steps %5.2f, of 导入 alone %5.2f\n",
                "floor: workbook read + inserts", floorMs, whole / floorMs, import.wholeMs / floorMs);
    std::printf("  %-40s %9.1f ms   (the search's trigger: %.0f ms, %.0f %% of the floor)\n",
                "the same without the search's trigger", bareMs, floorMs - bareMs, 100 * (floorMs - bareMs) / floorMs);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir home;
    openFreshShop(home);
    WindowRegistry::setTestMode(true);
    registerMasterDataWindows();
    msg::Script answers;
    execSQL(QStringLiteral("insert into jxc_goodsclass (gc_cid,gc_pid,gc_sn,gc_name,gc_jm) values (?,1,?,'导入',''),"
                           "(8,1,'1001','别的','')"),
            {kClassCid, QString::fromLatin1(kClassSn)});
    WindowRegistry::showModal(QStringLiteral("TF_Spxxgl_Import"));
    QTemporaryDir out;
    const int only = qEnvironmentVariableIntValue("JXC_IMPORT_ROWS");
    for (int n : {20000, 200000})
        if (!only || only == n) runSize(n, out.path());
    return 0;
}

// The assembly desk's sheets: starting a sheet from a 15-slot template, submitting it and holding
// then submitting it (装机提交), over a database that already holds 20,000 sales; then loading the
// template into a sheet's rows beside the same statements on SQLite's own interface. Prints the
// figures.
#include "BenchKit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "engine/assemblydesk/DeskPosting.h"
#include "engine/assemblydesk/DeskSheet.h"
#include "engine/documents/DocumentDraft.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace jxc;

namespace {
// Each slot is one goods, 10000000 up to 10000014, so the template, the goods and their stock rows
// are all made in one loop of this length.
const int kSlots = 15;
const int kOldSales = 20000;
// Even, because the sheets alternate between the two endings and each ending's mean is taken over
// half of them.
const int kSheets = 200;

// Runs in one transaction, which spares a commit for each of the 20,000 sales. Leaving the scope
// without commit() would roll the rows back.
void fill() {
    Transaction t;
    execSQL("insert into jxc_goodsclass (gc_cid,gc_pid,gc_sn,gc_name,gc_jm) values (2,1,'1000','电脑配件','DNPJ')");
    execSQL(
        "insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_forbid,kh_pl,kh_lwje) values ('100002','远航网吧','YHWB',0,0,0)");
    execSQL("insert into jxc_user (u_sn,u_name,u_jm,u_xspl) values ('100002','张三','ZS',0)");
    execSQL(
        "insert into jxc_pzmb (gl_djh,mb_name,mb_note,mb_gy,mb_mr,mb_rq,a_name,mb_hjje,mb_xsje) "
        "values ('MBBENCH','测试','说明',1,1,'2026-05-01','admin',0,0)");
    // The stock is entered twice with the same 100,000, in the goods row and in the row of
    // warehouse 100001, which header() names. One piece a slot over 200 sheets comes nowhere near
    // using it up.
    for (int i = 0; i < kSlots; ++i) {
        const QString g = QString::number(10000000 + i);
        execSQL(
            "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jj,g_sj,g_kc,g_jy,gc_cid,gc_sn) "
            "values (?,?,?,'个',10,20,100000,0,2,'1000')",
            {g, QString("配件%1").arg(i), QString("PJ%1").arg(i)});
        execSQL("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values (?,'100001',100000,10,0)", {g});
        execSQL(
            "insert into jxc_pzmbnr (gl_djh,gc_sn,g_sn,mb_dj,mb_sl,mb_zje,mb_order,bx_mc) "
            "values ('MBBENCH','1000',?,20,1,20,?,'不保修')",
            {g, i});
    }
    QSqlQuery h(Db::database());
    h.prepare(
        "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,ls_yhje,u_sn,a_name,ls_qk) "
        "values (?,'100002','100001','2026-04-01',80,80,0,'100002','admin',0)");
    for (int s = 0; s < kOldSales; ++s) {
        // Padded to six digits: s = 0 gives XS260401010000 and s = 19999 gives XS260401029999, so
        // the numbers stay unique.
        h.addBindValue(QString("XS260401%1").arg(10000 + s, 6, 10, QChar('0')));
        h.exec();
    }
    t.commit();
}

// The customer and staff codes must match rows that fill() inserts; both are 100002, but in
// different tables. The 290 settled stands against a template of 15 slots at 20, which is 300.
desk::SheetHeader header() {
    desk::SheetHeader h;
    h.customerSn = "100002";
    h.customerName = "远航网吧";
    h.warehouseSn = "100001";
    h.staffSn = "100002";
    h.date = "2026-05-20";
    h.account = "现金";
    h.settled = 290;
    return h;
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    bench::openFreshShop(home);
    fill();

    QElapsedTimer t;
    qint64 start = 0, submit = 0, hold = 0;
    std::vector<qint64> starts;
    for (int i = 0; i < kSheets; ++i) {
        t.start();
        DocumentDraft d = desk::startSheet(Clock::today(), "admin", "MBBENCH", desk::TemplateValues::Kept);
        starts.push_back(t.nsecsElapsed());
        start += starts.back();
        // Restarted so that making the sheet is not counted in the figure of its ending.
        t.start();
        // The two endings alternate, so both meet the same growth of the tables; running one after
        // the other would favour the first.
        if (i % 2 == 0) {
            desk::finishSheet(d, header(), desk::SheetEnd::Submit, true, login());
            submit += t.nsecsElapsed();
        } else {
            // The held sheet is posted by the number that holding it returned, and both calls
            // count as one figure.
            const desk::SheetResult r = desk::finishSheet(d, header(), desk::SheetEnd::Hold, true, login());
            desk::postHeldSheet(r.number, login());
            hold += t.nsecsElapsed();
        }
    }
    const double half = kSheets / 2.0;
    std::printf("sheet of %d slots, %d sales before, %d sheets\n", kSlots, kOldSales, kSheets);
    std::sort(starts.begin(), starts.end());
    // The sums are in nanoseconds, hence 1e6. With 200 sheets the median is element 100 of the
    // sorted times, the upper of the two middle ones.
    std::printf("start a sheet:            %8.2f ms (median %.2f)\n", start / 1e6 / kSheets,
                starts[starts.size() / 2] / 1e6);
    std::printf("submit (post a sale):     %8.2f ms\n", submit / 1e6 / half);
    std::printf("hold, then 装机提交:       %8.2f ms\n", hold / 1e6 / half);

    // Loading the template into the rows of one sheet, kLoads times: the desk's loadTemplate, beside
    // its floor: the sheet's rows read (before and after, to tell whether the load changed them), the
    // deletion and the insert ... select of the 15 lines joined to their goods, each load in one
    // transaction, prepared once.
    const int kLoads = 200;
    // The same number and operator are bound to the bare statements below, so both sides replace
    // the same rows.
    const desk::RowsOf rows{"XSBENCH", "admin"};
    sqlite3* db = bench::handleOf(Db::database());
    auto prepare = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
            std::exit(1);
        }
        return st;
    };
    sqlite3_stmt* begin = prepare("begin");
    sqlite3_stmt* commit = prepare("commit");
    sqlite3_stmt* clear = prepare("delete from jxc_pzzctmp where gl_djh=?1 and a_name=?2");
    sqlite3_stmt* held = prepare(
        "select gc_sn,g_sn,g_name,pz_dj,pz_sl,pz_zje,pz_order,bx_mc from jxc_pzzctmp where gl_djh=?1 and a_name=?2");
    // The inner join gives no row for a template line whose goods does not exist.
    sqlite3_stmt* insert = prepare(
        "insert into jxc_pzzctmp (gl_djh,gc_sn,g_sn,g_name,pz_dj,pz_sl,pz_zje,pz_order,bx_mc,a_name) "
        "select ?1,a.gc_sn,a.g_sn,b.g_name,a.mb_dj,a.mb_sl,a.mb_zje,a.mb_order,a.bx_mc,?2 from jxc_pzmbnr a join "
        "jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=?3 order by a.mb_order,a.id");
    // One step completes these statements, as they return no rows. The reset readies them for the
    // next load and keeps their bound values.
    auto run = [](sqlite3_stmt* st) {
        sqlite3_step(st);
        sqlite3_reset(st);
    };
    // Reads each cell as text, so that the floor includes fetching the values and not just
    // stepping over the rows.
    auto read = [](sqlite3_stmt* st) {
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c) sqlite3_column_text(st, c);
        sqlite3_reset(st);
    };
    // Parameters 1 and 2 mean the same in all three statements. SQLITE_STATIC fits because string
    // literals outlive them.
    for (sqlite3_stmt* st : {clear, held, insert}) {
        sqlite3_bind_text(st, 1, "XSBENCH", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, "admin", -1, SQLITE_STATIC);
    }
    sqlite3_bind_text(insert, 3, "MBBENCH", -1, SQLITE_STATIC);
    bench::compare(
        "load a 15-slot template into a sheet, 200 times",
        [&] {
            int loaded = 0;
            // Overwritten on each pass, so the figure's row count is that of the last load, not a
            // sum.
            for (int i = 0; i < kLoads; ++i) loaded = desk::loadTemplate(rows, "MBBENCH", desk::TemplateValues::Kept);
            return loaded;
        },
        "its statements on SQLite's interface",
        [&] {
            for (int i = 0; i < kLoads; ++i) {
                run(begin);
                read(held);
                run(clear);
                run(insert);
                read(held);
                run(commit);
            }
            // Neither the read nor the commit alters this count, so it is still that of the last
            // insert: 15.
            return sqlite3_changes(db);
        });
    // A connection cannot close cleanly while prepared statements on it remain.
    for (sqlite3_stmt* st : {begin, commit, clear, held, insert}) sqlite3_finalize(st);
    return 0;
}

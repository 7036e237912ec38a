// The sales document query over a database of 1,000,000 ledger rows (250,000 sales of 4 lines over
// a year): the document list and the ledger rows with profit for one day and for one month, with
// the plan of the document list's statement. Each figure is printed beside its floor: the window's
// own statement run on SQLite's interface, every cell read. The ledger rows are paged: their open is
// also printed beside the index statement it runs, with the whole-row open it replaced and the
// reading of every row (as an export does) beside the whole statement.
#include "BenchKit.h"
#include "common/TestEnv.h"
#include "datalayer/Db.h"
#include "engine/sales/SalesQueries.h"
#include "sales/SalesQueryWindow.h"
#include "sales/SalesWindows.h"
#include "ui/Grid.h"
#include "ui/QueryWindow.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

using namespace jxc;

namespace {
const int kGoods = 10000;
const int kCustomers = 1000;
const int kSales = 250000;
// With 250,000 sales this gives the 1,000,000 ledger rows. The header insert in fill() has the
// total of 80 written out (4 lines at 20), so a new count here needs a new total there.
const int kLinesPerSale = 4;
// Sales fall on the 365 days from here to 2026-12-31, so the days and months that main() queries
// must lie in that span to find rows.
const QDate kFirstDay(2026, 1, 1);

// Fills goods, customers, then sales, all in one transaction, because a commit for each of the
// more than two million inserts would make the filling very slow. Nothing is random, so each run
// measures the same rows.
void fill() {
    Transaction t;
    execSQL("insert into jxc_goodsclass (gc_cid,gc_pid,gc_sn,gc_name,gc_jm) values (2,1,'1000','电脑配件','DNPJ')");
    QSqlQuery g(Db::database());
    // The cost of 10 against the sale price of 20 gives every ledger row a profit of 20 - 1*10 =
    // 10, or 50 percent, in kLedger.
    g.prepare("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jj,g_sj,g_kc,g_jy,gc_cid,gc_sn) "
              "values (?,?,?,'个',10,20,0,0,2,'1000')");
    for (int i = 0; i < kGoods; ++i) {
        // Values are bound by position, so the addBindValue calls must keep the order of the
        // placeholders.
        g.addBindValue(QString::number(10000000 + i));
        g.addBindValue(QString("商品%1").arg(i));
        g.addBindValue(QString("SP%1").arg(i));
        g.exec();
    }
    QSqlQuery k(Db::database());
    k.prepare("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_forbid) values (?,?,?,0)");
    for (int i = 0; i < kCustomers; ++i) {
        k.addBindValue(QString::number(200000 + i));
        k.addBindValue(QString("客户%1").arg(i));
        k.addBindValue(QString("KH%1").arg(i));
        k.exec();
    }
    QSqlQuery h(Db::database());
    // Amount due and amount paid are both 80, so wfje in kHeaders comes out as 0 for each sale.
    h.prepare("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,ls_yhje,u_sn,a_name,ls_qk) "
              "values (?,?,'100001',?,80,80,0,'100001','admin',0)");
    QSqlQuery l(Db::database());
    l.prepare("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,a_name) values (?,?,20,1,20,1,20,'admin')");
    QSqlQuery gl(Db::database());
    gl.prepare("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,gl_dj,gl_sl,gl_zje,a_name,ck_sn,ghs_sn,"
               "ghs_name) values ('xs',?,?,?,?,20,1,20,'admin','100001',?,?)");
    for (int s = 0; s < kSales; ++s) {
        // Integer division spreads the sales evenly and in date order, about 685 a day: sale
        // 125,000 gives 125000*365/250000 = 182, which is 2026-07-02. The largest product is about
        // 91 million and fits an int.
        const QDate day = kFirstDay.addDays(s * 365 / kSales);
        // Four digits are enough to keep the numbers unique, since a day has about 685 consecutive
        // sales and s % 10000 cannot repeat within it. Sale 125,000 becomes XS2607025000. The
        // ledger rows join to their sale by this number, so a duplicate would multiply rows.
        const QString djh = QString("XS%1%2").arg(day.toString("yyMMdd")).arg(s % 10000, 4, 10, QChar('0'));
        const QString when = day.toString("yyyy-MM-dd") + " 10:00:00";
        const QString customer = QString::number(200000 + s % kCustomers);
        h.addBindValue(djh);
        h.addBindValue(customer);
        h.addBindValue(when);
        h.exec();
        for (int n = 0; n < kLinesPerSale; ++n) {
            // The lines walk through the goods in turn, so a sale has four different goods and
            // each goods gets 100 lines in all. Sale 2,500 starts again at goods 0.
            const int goods = (s * kLinesPerSale + n) % kGoods;
            l.addBindValue(djh);
            l.addBindValue(QString::number(10000000 + goods));
            l.exec();
            gl.addBindValue(djh);
            gl.addBindValue(when);
            gl.addBindValue(QString::number(10000000 + goods));
            gl.addBindValue(QString("商品%1").arg(goods));
            gl.addBindValue(customer);
            // The name is stored in the ledger row itself because kLedger searches ghs_name there
            // without joining jxc_khxx. It must be built from the same s % kCustomers as the
            // customer number.
            gl.addBindValue(QString("客户%1").arg(s % kCustomers));
            gl.exec();
        }
    }
    t.commit();
}

using bench::ms;

// The query window's search over [from, to].
std::function<int()> searching(SalesQueryWindow* w, Grid* grid, const QDate& from, const QDate& to) {
    // Captures by value, as the function runs after searching() has returned; the window and the
    // grid must still exist then. The caller has to pass the grid that belongs to the view chosen
    // by the radio button, since the row count is read from it.
    return [=] {
        w->period->setRange(from, to);
        w->search();
        return grid->rowCount();
    };
}

// The statements the two views run with an empty search text.
const char* kHeaders =
    "select a.*,a.ls_yfje-a.ls_sfje as wfje,b.kh_name,b.kh_jm,c.ck_name,d.u_name,'商品销售' as gtype from jxc_lsxsd a "
    "join jxc_khxx b on a.kh_sn=b.kh_sn left join jxc_ckxx c on a.ck_sn=c.ck_sn left join jxc_user d on a.u_sn=d.u_sn "
    "where 1=1 and a.ls_xsrq>=? and a.ls_xsrq<=? and (lower(a.gl_djh) like lower(?) escape '\\' or lower(b.kh_name) "
    "like lower(?) escape '\\' or lower(b.kh_jm) like lower(?) escape '\\') order by +a.id desc";
// The case keeps a row with a zero amount from dividing by zero. The plus in +a.id stops SQLite
// from using the id's order for the sort, which leaves the date range free to choose the index.
const char* kLedger =
    "select a.*,a.gl_zje-a.gl_sl*b.g_jj as lr,case when a.gl_zje<>0 then (a.gl_zje-a.gl_sl*b.g_jj)*100.0/a.gl_zje "
    "else 0 end as lrl,c.gl_djh2 from jxc_goodslist a join jxc_goods b on a.g_sn=b.g_sn join jxc_lsxsd c on "
    "a.gl_djh=c.gl_djh where 1=1 and a.gl_kdrq>=? and a.gl_kdrq<=? and (lower(a.gl_djh) like lower(?) escape '\\' "
    "or lower(a.ghs_name) like lower(?) escape '\\') order by +a.id";

// The paged ledger rows' index.
const char* kLedgerIndex =
    "select a.id,a.gl_sl,a.gl_zje,a.gl_zje-a.gl_sl*b.g_jj as lr from jxc_goodslist a join jxc_goods b on "
    "a.g_sn=b.g_sn join jxc_lsxsd c on a.gl_djh=c.gl_djh where 1=1 and a.gl_kdrq>=? and a.gl_kdrq<=? and "
    "(lower(a.gl_djh) like lower(?) escape '\\' or lower(a.ghs_name) like lower(?) escape '\\') order by +a.id";

// Builds the parameters in placeholder order: two dates, then one pattern per like, so likes must
// match the statement (3 for kHeaders, 2 for the ledger ones). The dates compare as text, and the
// 23:59:59 is needed to include the last day's sales, stored at 10:00:00. The pattern %% is an
// empty search text between its two wildcards and matches any text.
std::function<int()> raw(const char* sql, const QDate& from, const QDate& to, int likes) {
    std::vector<std::string> p{from.toString("yyyy-MM-dd").toStdString(), to.toString("yyyy-MM-dd").toStdString() + " 23:59:59"};
    for (int i = 0; i < likes; ++i) p.push_back("%%");
    return [=] { return bench::rawRows(sql, p); };
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when QApplication is constructed, so this has to come first;
    // offscreen lets the windows open without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    test::setUpFreshHome(dir);
    test::loginAsAdmin();
    WindowRegistry::setTestMode(true);
    registerSalesWindows();
    QElapsedTimer t;
    t.start();
    fill();
    std::printf("filled %d sales of %d lines (%d ledger rows) over a year in %.0f ms\n", kSales, kLinesPerSale,
                kSales * kLinesPerSale, ms(t));

    // Explain query plan returns the steps without running the select. The statement is written
    // out here separately from kHeaders, so a change to one does not reach the other.
    const Rows plan = openSelect(
        "explain query plan select a.*,a.ls_yfje-a.ls_sfje as wfje,b.kh_name,b.kh_jm,c.ck_name,d.u_name from jxc_lsxsd a "
        "join jxc_khxx b on a.kh_sn=b.kh_sn left join jxc_ckxx c on a.ck_sn=c.ck_sn left join jxc_user d on "
        "a.u_sn=d.u_sn where a.ls_xsrq>=? and a.ls_xsrq<=? and (a.gl_djh like ? escape '\\' or b.kh_name like ? "
        "escape '\\' or b.kh_jm like ? escape '\\') order by +a.id desc",
        {"2026-06-15", "2026-06-15 23:59:59", "%%", "%%", "%%"});
    for (int i = 0; i < plan.count(); ++i) std::printf("  plan: %s\n", qPrintable(plan.text(i, "detail")));

    // A page of the paged ledger rows: read by id.
    const Rows pagePlan = openSelect(
        "explain query plan select a.*,a.gl_zje-a.gl_sl*b.g_jj as lr,c.gl_djh2 from jxc_goodslist a join jxc_goods b "
        "on a.g_sn=b.g_sn join jxc_lsxsd c on a.gl_djh=c.gl_djh where 1=1 and a.id in (?,?,?)",
        {1, 2, 3});
    // The ids 1, 2 and 3 only fill the placeholders, as the plan is printed and no page is read.
    for (int i = 0; i < pagePlan.count(); ++i) std::printf("  page plan: %s\n", qPrintable(pagePlan.text(i, "detail")));

    WindowRegistry::showModal("TF_Xsdjcx");
    auto* w = WindowRegistry::windowAs<SalesQueryWindow>("TF_Xsdjcx");
    const QDate day(2026, 6, 15);
    const QDate monthStart(2026, 6, 1), monthEnd(2026, 6, 30);
    // Button, grid and statement go together: rDjb with cxGrid2 and kHeaders, rMxb with cxGrid5
    // and the ledger statements. June 15 holds 685 of the filled sales and June 20,548, four
    // ledger rows to each.
    w->rDjb->setChecked(true);
    bench::compare("sales document query, one day", searching(w, w->cxGrid2, day, day), "its statement",
                   raw(kHeaders, day, day, 3));
    bench::compare("sales document query, one month", searching(w, w->cxGrid2, monthStart, monthEnd), "its statement",
                   raw(kHeaders, monthStart, monthEnd, 3));
    w->rMxb->setChecked(true);
    bench::compare("sales ledger rows, one day", searching(w, w->cxGrid5, day, day), "its statement",
                   raw(kLedger, day, day, 2));
    bench::compare("sales ledger rows, one month", searching(w, w->cxGrid5, monthStart, monthEnd), "its statement",
                   raw(kLedger, monthStart, monthEnd, 2));
    // The same search as the one before, now against the narrow statement that reads only id,
    // quantity, amount and profit, which shows what the open costs beyond its index.
    bench::compare("sales ledger rows paged, one month", searching(w, w->cxGrid5, monthStart, monthEnd),
                   "its index statement", raw(kLedgerIndex, monthStart, monthEnd, 2));
    // Every cell of every row as the grid shows it: the pages an export or a print reads.
    Grid* g = w->cxGrid5;
    bench::compare(
        "sales ledger rows paged, one month, every row read",
        [=] {
            // Searches anew on each call, so the time covers the open as well as the reading of
            // the pages.
            searching(w, g, monthStart, monthEnd)();
            size_t chars = 0;
            for (int r = 0; r < g->rowCount(); ++r)
                for (int c = 0; c < g->model()->columnCount(); ++c)
                    chars += size_t(g->model()->displayText(r, c).size());
            // Returning a result that depends on chars keeps the reading of the cells in use, and
            // a grid that showed no text at all would report 0 rows.
            return chars > 0 ? g->rowCount() : 0;
        },
        "its statement", raw(kLedger, monthStart, monthEnd, 2));
    // Before paging: the month's whole rows into the same grid.
    DocFilter month = w->plainFilter();
    // The dates are set here outright, so the filter covers June whatever period the window shows.
    month.from = monthStart;
    month.to = monthEnd;
    bench::compare(
        "sales ledger rows read whole (before paging), one month",
        [=] {
            // Bypasses the window's search and replaces what it left in cxGrid5, so a comparison
            // added after this one must search again first.
            g->setRows(salesquery::saleLedgerRows(month));
            return g->rowCount();
        },
        "its statement", raw(kLedger, monthStart, monthEnd, 2));
    return 0;
}

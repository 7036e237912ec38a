// The statistics over a database of 1,000,000 goods-ledger rows over three years (sales, customer
// returns, purchases and purchase returns, with their document headers): each statistics window's
// query for one day, one month and one year beside two floors with their ratios: the window's own
// statement run on SQLite's interface (every cell read), and the raw aggregate of the same figures
// without the names and order the window shows. The raw aggregates group as the queries do
// ("+g_sn", so that the date index leads); a document list's floor is the same rows with the
// documents' own columns. The line lists open paged: a month's index and first page beside the
// index's own statement. Prints the figures and the plans the queries rely on.
#include "BenchKit.h"
#include "common/TestEnv.h"
#include "datalayer/Db.h"
#include "engine/statistics/BusinessAnalysis.h"
#include "engine/statistics/PurchaseStatistics.h"
#include "engine/statistics/SalesRanking.h"
#include "engine/statistics/SalesStatistics.h"
#include "engine/statistics/SingleGoodsAnalysis.h"
#include "engine/statistics/StaffSalesStatistics.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace jxc;

namespace {
// Each goods gets exactly 100 ledger rows. Document d and line n give goods (d * 4 + n * 7) %
// 10000, so a goods fits just one n and returns every 2500 documents. As 2500 is a multiple of the
// 100-step cycle of kinds, a goods occurs in one kind of document only. Goods 7 is the second line
// of documents 0, 2500, 5000 and so on, all sales, which is why main can chart 10000007. Changing
// kGoods or kLines can move it to another kind.
const int kGoods = 10000;
// Customers follow the same cycle: d % 1000 fixes d % 100 too, so customers whose number ends in
// 00 to 79 only buy, 80 to 84 only return goods, and 85 to 99 stay without documents.
const int kCustomers = 1000;
// Staff are given by d % 20, which spreads the sales evenly: 10,000 sale headers for each of the
// 20.
const int kStaff = 20;
const int kDocuments = 250000;  // 4 lines each
const int kLines = 4;
const QDate kFirstDay(2024, 1, 1);
// 2024 is a leap year, so 1095 days from its first one end on 2026-12-30. The year, month and day
// timed in main all lie in 2025, with data on both sides of them that a query has to pass over.
const int kDays = 3 * 365;

// Fills the fresh database in dependency order: the class, goods, customers and staff first, then
// for each document its header, its lines and one ledger row per line. All of it is one
// transaction, since SQLite would otherwise commit each of more than two million inserts by
// itself.
void fill() {
    Transaction t;
    // The only class inserted here, and all goods are put in it. The class floor at the end of
    // main matches gc_sn like '1000%' and therefore covers every goods made below.
    execSQL("insert into jxc_goodsclass (gc_cid,gc_pid,gc_sn,gc_name,gc_jm) values (2,1,'1000','电脑配件','DNPJ')");
    QSqlQuery g(Db::database());
    g.prepare(
        "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jj,g_sj,g_kc,g_jy,gc_cid,gc_sn,ghs_sn) "
        "values (?,?,?,'个',10,20,5,0,2,'1000','100001')");
    // addBindValue fills the placeholders from the left and starts again at the first one after
    // exec, so one prepared statement serves the whole loop. The order of the calls has to follow
    // the column list.
    for (int i = 0; i < kGoods; ++i) {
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
    for (int i = 0; i < kStaff; ++i)
        execSQL("insert into jxc_user (u_sn,u_name,u_tc) values (?,?,2)",
                {QString::number(300000 + i), QString("员工%1").arg(i)});
    // Documents by kind: 80 % sales, 5 % customer returns, 13 % receipts, 2 % purchase returns.
    QSqlQuery sale(Db::database()), ret(Db::database()), rec(Db::database()), pret(Db::database());
    // The four header statements take their values in one shared order: number, customer (sales
    // and customer returns only), date, staff. The loop below relies on it to fill whichever
    // header it picked. The sale's 80 is its four lines at 20, and the receipt's 40 further down
    // is four lines at 10.
    sale.prepare(
        "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,ls_yhje,u_sn,a_name) "
        "values (?,?,'100001',?,80,80,0,?,'admin')");
    ret.prepare(
        "insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,th_xsrq,th_yfje,th_sfje,u_sn,a_name) "
        "values (?,?,'100001',?,-20,-20,?,'admin')");
    rec.prepare(
        "insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,a_name) values "
        "(?,'100001','100001',?,40,40,?,'admin')");
    pret.prepare(
        "insert into jxc_thd (gl_djh,ghs_sn,ck_sn,th_thrq,th_yfje,th_sfje,u_sn,a_name) "
        "values (?,'100001','100001',?,-10,-10,?,'admin')");
    QSqlQuery saleLine(Db::database()), retLine(Db::database()), recLine(Db::database()), pretLine(Db::database());
    // All four line statements take the same two values, document number and goods, so the loop
    // can fill any of them alike. Quantities and prices are fixed in the SQL and positive for
    // returns too; only the ledger row carries the sign.
    saleLine.prepare("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl) values (?,?,20,1,20,1)");
    retLine.prepare("insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje) values (?,?,20,1,20)");
    recLine.prepare("insert into jxc_jhsp (j_sn,g_sn,jh_dj,jh_sl,jh_zje) values (?,?,10,1,10)");
    pretLine.prepare("insert into jxc_thsp (gl_djh,g_sn,th_dj,th_sl,th_zje) values (?,?,10,1,10)");
    QSqlQuery gl(Db::database());
    // Twelve of the fifteen columns are bound. The operator and the store's number and name are
    // literals in the middle of the list, so the bound staff name is followed directly by the
    // partner's number.
    gl.prepare(
        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,gl_dj,gl_sl,gl_zje,gl_lr,u_name,a_name,"
        "ck_sn,ck_name,ghs_sn,ghs_name) values (?,?,?,?,?,?,?,?,?,?,'admin','100001','主仓库',?,?)");
    for (int d = 0; d < kDocuments; ++d) {
        // Spreads the documents evenly, about 228 a day, with dates that never go backwards as d
        // grows: document 0 falls on 2024-01-01, document 125000 at offset 547 on 2025-07-01, the
        // last one at offset 1094. The product is taken in 64 bits before the division, so larger
        // constants do not overflow it.
        const QDate day = kFirstDay.addDays(qint64(d) * kDays / kDocuments);
        // In each run of 100 documents the first 80 are sales, the next 5 customer returns, then
        // 13 receipts and 2 purchase returns. Over 250,000 documents that makes 200,000, 12,500,
        // 32,500 and 5,000.
        const int kind = d % 100;  // <80 sale, <85 return, <98 receipt, else purchase return
        const char* prefix = kind < 80 ? "XS" : kind < 85 ? "XT" : kind < 98 ? "CJ" : "CT";
        const char* flag = kind < 80 ? "xs" : kind < 85 ? "xt" : kind < 98 ? "cj" : "ct";
        // The number is unique because it ends in d itself, padded to six digits: document 0 is
        // XS240101000000, document 99 is CT240101000099. From 1,000,000 documents on the remainder
        // would wrap, and only the date and prefix would keep numbers apart.
        const QString djh = QString("%1%2%3").arg(prefix, day.toString("yyMMdd")).arg(d % 1000000, 6, 10, QChar('0'));
        // Dates are stored as text, year first, so comparing them as strings in the queries'
        // period bounds gives the order of the calendar.
        const QString date = day.toString("yyyy-MM-dd");
        const bool sales = kind < 85;
        // The ledger's ghs_sn holds the customer for sales and customer returns and the supplier
        // for purchases. That is why the per-customer floor in main groups by ghs_sn and looks its
        // name up in jxc_khxx.
        const QString partner = sales ? QString::number(200000 + d % kCustomers) : QStringLiteral("100001");
        const QString partnerName = sales ? QString("客户%1").arg(d % kCustomers) : QStringLiteral("普通供货商");
        const QString staff = QString::number(300000 + d % kStaff);
        // Taken by reference, so the statement prepared above the loop is the one filled and run
        // again. The line statement below is chosen by the same limits, and the two choices must
        // stay in step or lines would land in another kind's table.
        QSqlQuery& header = kind < 80 ? sale : kind < 85 ? ret : kind < 98 ? rec : pret;
        header.addBindValue(djh);
        // Only the two customer headers have a placeholder for the partner. The purchase headers
        // name supplier 100001 in their SQL, and an extra value here would push their date and
        // staff one place along.
        if (sales) header.addBindValue(partner);
        header.addBindValue(date);
        header.addBindValue(staff);
        header.exec();
        QSqlQuery& line = kind < 80 ? saleLine : kind < 85 ? retLine : kind < 98 ? recLine : pretLine;
        // -1 for customer returns (80 to 84) and purchase returns (98 and 99). Quantity, amount
        // and profit in the ledger take this sign, so a plain sum is already net: a sold line adds
        // 1, 20 and 8, a returned one takes the same away.
        const double sign = (kind >= 80 && kind < 85) || kind >= 98 ? -1 : 1;
        for (int n = 0; n < kLines; ++n) {
            const int goods = (d * kLines + n * 7) % kGoods;
            line.addBindValue(djh);
            line.addBindValue(QString::number(10000000 + goods));
            line.exec();
            gl.addBindValue(QString::fromLatin1(flag));
            gl.addBindValue(djh);
            gl.addBindValue(date);
            gl.addBindValue(QString::number(10000000 + goods));
            gl.addBindValue(QString("商品%1").arg(goods));
            gl.addBindValue(sales ? 20 : 10);
            gl.addBindValue(sign);
            gl.addBindValue(sign * (sales ? 20 : 10));
            // Profit exists only on the sales side: selling price 20 less a cost of 12 is not
            // derived anywhere, the 8 is simply fixed. Purchase rows carry 0, so they add nothing
            // to a profit sum.
            gl.addBindValue(sales ? sign * 8 : 0);
            gl.addBindValue(QString("员工%1").arg(d % kStaff));
            gl.addBindValue(partner);
            gl.addBindValue(partnerName);
            gl.exec();
        }
    }
    t.commit();
    // Gathers SQLite's statistics on tables and indexes once all rows are in, so the planner
    // chooses from the real sizes. The plans printed and the times taken in main both depend on
    // it, and an earlier call would describe tables still partly empty.
    execSQL("analyze");
}

double ms(QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// Best of three runs of `run`, in milliseconds.
double best(const std::function<void()>& run) {
    // Starts above any time a run can take, so the first run always replaces it. The smallest of
    // the three is kept because outside disturbance only adds time, and a first run slowed by cold
    // caches drops out.
    double b = 1e12;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        b = qMin(b, ms(t));
    }
    return b;
}

// Asks SQLite for the plan of the very statement and parameters the engine builds, without running
// the query itself. The plan is only printed: a lost index does not make the program fail, so it
// has to be noticed in the output.
void printPlan(const char* name, const stats::Query& q) {
    const Rows plan = openSelect(QStringLiteral("explain query plan ") + q.sql, SqlParams(q.params));
    std::printf("plan of %s:\n", name);
    for (int i = 0; i < plan.count(); ++i) std::printf("    %s\n", qPrintable(plan.text(i, "detail")));
}

// A name source of the floor by hand: a statement giving the names of one group, whose key is
// column `key` of the raw aggregate.
struct Names {
    // Counted from 0 in the raw aggregate's select list. In the purchase documents' floor 1 is the
    // supplier, 2 the store and 6 the staff member, so a column added to that list in front of
    // them shifts these numbers.
    int key;
    const char* sql;
};

// The same work as the window by hand on SQLite's interface: the raw aggregate (its order is the
// window's), then each group's names looked up by one prepared statement per source; every cell
// read as what it is.
int byHand(const QString& raw, const QVariantList& params, const std::vector<Names>& names) {
    sqlite3* db = bench::handleOf(Db::database());
    // Ends the program on a statement that does not compile. A null statement would yield no rows,
    // and the floor would then show a time for work never done.
    const auto prepare = [db](const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
            std::exit(1);
        }
        return s;
    };
    const QByteArray rawSql = raw.toUtf8();
    sqlite3_stmt* aggregate = prepare(rawSql.constData());
    // SQLITE_STATIC below tells SQLite to keep the pointers instead of copying the text, so these
    // bytes must stay alive and unchanged until the aggregate is finalized. The vector is filled
    // completely before the first value is bound.
    std::vector<QByteArray> values;
    for (const QVariant& v : params) values.push_back(v.toString().toUtf8());
    for (size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_text(aggregate, int(i + 1), values[i].constData(), int(values[i].size()), SQLITE_STATIC);
    std::vector<sqlite3_stmt*> lookups;
    for (const Names& n : names) lookups.push_back(prepare(n.sql));
    double sink = 0;
    // Fetches each cell in the way its stored type calls for: text as its bytes, everything else
    // as a double, with NULL counting as 0. Adding it all into sink makes every fetch matter to
    // the result.
    const auto readAll = [&sink](sqlite3_stmt* s) {
        for (int c = 0, n = sqlite3_column_count(s); c < n; ++c) {
            if (sqlite3_column_type(s, c) == SQLITE_TEXT)
                sink += sqlite3_column_bytes(s, c) + (sqlite3_column_text(s, c) != nullptr);
            else
                sink += sqlite3_column_double(s, c);
        }
    };
    int rows = 0;
    while (sqlite3_step(aggregate) == SQLITE_ROW) {
        readAll(aggregate);
        for (size_t i = 0; i < names.size(); ++i) {
            sqlite3_stmt* l = lookups[i];
            // The key text belongs to the aggregate's current row and is gone at its next step, so
            // SQLITE_TRANSIENT makes SQLite take its own copy.
            sqlite3_bind_text(l, 1, reinterpret_cast<const char*>(sqlite3_column_text(aggregate, names[i].key)),
                              sqlite3_column_bytes(aggregate, names[i].key), SQLITE_TRANSIENT);
            // One step is enough, as only one row of names is wanted per group. A key without a
            // match, such as a goods the ranking's lookup filters out, adds no cells, yet its
            // group is still counted.
            if (sqlite3_step(l) == SQLITE_ROW) readAll(l);
            // A stepped statement refuses new bindings until it is reset, so without this the
            // lookup for the next group would fail.
            sqlite3_reset(l);
        }
        ++rows;
    }
    sqlite3_finalize(aggregate);
    for (sqlite3_stmt* l : lookups) sqlite3_finalize(l);
    bench::keptBytes = size_t(sink != 0);  // so the reads are not optimised away
    return rows;
}

// One line of the table printed by main. query is what gets timed; raw and names feed the floors.
// Without a statement the own and by-hand columns show dashes and names goes unused. In raw each
// placeholder belongs to a pair, first day then last day, because main fills them in turn by
// counting the question marks.
struct Bench {
    const char* window;
    std::function<void(const stats::Period&)> query;  // what the window runs
    const char* raw;  // the same figures as one aggregate over the period (first, last in turn)
    // The window's one statement, when it has one.
    std::function<stats::Query(const stats::Period&)> statement = {};
    // The names the window shows beside the raw aggregate's figures, for the floor by hand.
    std::vector<Names> names = {};
};

// The statement on SQLite's interface, every cell read as what it is.
int ownStatement(const stats::Query& q) {
    std::vector<std::string> params;
    for (const QVariant& v : q.params) params.push_back(v.toString().toStdString());
    return bench::rawRows(q.sql.toStdString(), params, bench::Read::Native);
}

}  // namespace

int main(int argc, char** argv) {
    // Qt's database drivers need an application object, so it comes before the fresh home and the
    // login, and those come before fill, which writes to the connected database.
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    test::setUpFreshHome(dir);
    test::loginAsAdmin();
    QElapsedTimer t;
    t.start();
    fill();
    std::printf("filled %d documents of %d lines (%d ledger rows) over three years in %.0f ms\n", kDocuments, kLines,
                kDocuments * kLines, ms(t));

    // June 2025 holds about 6,850 documents, or some 27,400 ledger rows. The plans, the month
    // column and the line lists all use this same period.
    const stats::Period month{QDate(2025, 6, 1), QDate(2025, 6, 30)};
    printPlan("goods sales summary", stats::goodsSalesSummaryQuery(stats::SalesFilter{month}));
    printPlan("goods purchase summary", stats::goodsPurchaseSummaryQuery(stats::PurchaseFilter{month}));
    printPlan("sales ranking", stats::salesRankingQuery(stats::RankingFilter{month}));
    printPlan("staff performance", stats::staffPerformanceQuery(month, QString()));
    printPlan("staff purchase documents", stats::staffPurchaseDocumentsQuery(stats::PurchaseFilter{month}));
    printPlan("daily analysis", stats::dailyAnalysisQuery(month));

    // Runs a query and takes its row count, for the windows that are one stats query. The business
    // analysis and the single-goods chart call the engine's own functions instead, and these are
    // the two entries without a statement.
    const auto rows = [](const stats::Query& q) { return stats::run(q).count(); };
    // The lambdas build each query from the engine, so a change there reaches the window and its
    // own-statement floor by itself. The raw texts and name lookups are written by hand and must
    // be adapted with it, or the ratios compare different work. Arms of a union pad with 0 to keep
    // equal column counts.
    const Bench benches[] = {
        {"商品采购统计 (per goods)",
         [&](const stats::Period& p) { rows(stats::goodsPurchaseSummaryQuery(stats::PurchaseFilter{p})); },
         "select g_sn,sum(gl_sl),sum(gl_zje) from jxc_goodslist where gl_kdrq>=? and gl_kdrq<=? and gl_flag in "
         "('cj','ct') group by +g_sn",
         [](const stats::Period& p) { return stats::goodsPurchaseSummaryQuery(stats::PurchaseFilter{p}); },
         {{0,
           "select b.g_name,b.dw_name,b.gg_name,b.color_name,s.ghs_name from jxc_goods b left join jxc_ghsxx s "
           "on s.ghs_sn=b.ghs_sn where b.g_sn=?"}}},
        {"业务员采购统计 (documents)",
         [&](const stats::Period& p) { rows(stats::staffPurchaseDocumentsQuery(stats::PurchaseFilter{p})); },
         // The same rows with the documents' own columns in the list's order; the names are the window's.
         "select j_sn as djh,ghs_sn,ck_sn,j_jhrq as rq,j_yfje,j_sfje,u_sn,j_note,a_name from jxc_jhd where "
         "j_jhrq>=? and j_jhrq<=? union all select gl_djh,ghs_sn,ck_sn,th_thrq,th_yfje,th_sfje,u_sn,th_note,a_name "
         "from jxc_thd where th_thrq>=? and th_thrq<=? union all select gf_sn,ghs_sn,'',gf_fkrq,gf_fkje,gf_fkje,u_sn,"
         "gf_note,a_name from jxc_ghsfk where gf_fkrq>=? and gf_fkrq<=? and gf_fkje<>0 order by rq desc,djh desc",
         [](const stats::Period& p) { return stats::staffPurchaseDocumentsQuery(stats::PurchaseFilter{p}); },
         {{1, "select ghs_name,ghs_jm from jxc_ghsxx where ghs_sn=?"},
          {6, "select u_name from jxc_user where u_sn=?"},
          {2, "select ck_name from jxc_ckxx where ck_sn=?"}}},
        {"业务员销售统计 (performance)",
         [&](const stats::Period& p) { rows(stats::staffPerformanceQuery(p, QString())); },
         "select u_sn,sum(ls_yfje),sum(ls_sfje) from jxc_lsxsd where ls_xsrq>=? and ls_xsrq<=? group by u_sn",
         [](const stats::Period& p) { return stats::staffPerformanceQuery(p, QString()); },
         {{0, "select u_name,u_tc from jxc_user where u_sn=?"}}},
        {"营业分析 (every figure)", [&](const stats::Period& p) { stats::businessFigures(p, QString()); },
         // Every figure as one bare aggregate each: the headers' counts and sums, their lines' sums,
         // the vouchers, the stock and the ledger's profit.
         "select count(*),sum(j_yfje),sum(j_sfje) from jxc_jhd where j_jhrq>=? and j_jhrq<=? union all "
         "select sum(l.jh_sl),sum(l.jh_zje),0 from jxc_jhsp l join jxc_jhd h on h.j_sn=l.j_sn where h.j_jhrq>=? and "
         "h.j_jhrq<=? union all "
         "select count(*),sum(th_yfje),sum(th_sfje) from jxc_thd where th_thrq>=? and th_thrq<=? union all "
         "select sum(l.th_sl),sum(l.th_zje),0 from jxc_thsp l join jxc_thd h on h.gl_djh=l.gl_djh where "
         "h.th_thrq>=? and h.th_thrq<=? union all "
         "select count(*),sum(ls_yfje),sum(ls_sfje) from jxc_lsxsd where ls_xsrq>=? and ls_xsrq<=? union all "
         "select sum(l.ls_sl),sum(l.ls_zje),0 from jxc_lsxssp l join jxc_lsxsd h on h.gl_djh=l.gl_djh where "
         "h.ls_xsrq>=? and h.ls_xsrq<=? union all "
         "select count(*),sum(th_yfje),sum(th_sfje) from jxc_xsthd where th_xsrq>=? and th_xsrq<=? union all "
         "select sum(l.th_sl),sum(l.th_zje),0 from jxc_xsthsp l join jxc_xsthd h on h.gl_djh=l.gl_djh where "
         "h.th_xsrq>=? and h.th_xsrq<=? union all "
         "select count(*),sum(l.db_sl),0 from jxc_kcdbd h join jxc_dbsp l on l.gl_djh=h.gl_djh where h.db_dbrq>=? "
         "and h.db_dbrq<=? union all "
         "select count(*),sum(l.bs_sl),sum(l.bs_zje) from jxc_bsd h join jxc_bssp l on l.gl_djh=h.gl_djh where "
         "h.bs_bsrq>=? and h.bs_bsrq<=? union all "
         "select count(*),sum(l.by_sl),sum(l.by_zje) from jxc_byd h join jxc_bysp l on l.gl_djh=h.gl_djh where "
         "h.by_byrq>=? and h.by_byrq<=? union all "
         "select count(*),sum(gf_fkje),0 from jxc_ghsfk where gf_fkrq>=? and gf_fkrq<=? union all "
         "select count(*),sum(kf_fkje),0 from jxc_khfk where kf_fkrq>=? and kf_fkrq<=? union all "
         "select sum(gl_lr),sum(gl_zje),0 from jxc_goodslist where gl_flag in ('xs','xt') and gl_kdrq>=? and "
         "gl_kdrq<=? union all select sum(kc_sl),sum(kc_sl*kc_cbj),0 from jxc_kcsp"},
        {"商品销售统计 (per goods)",
         [&](const stats::Period& p) { rows(stats::goodsSalesSummaryQuery(stats::SalesFilter{p})); },
         "select g_sn,sum(gl_sl),sum(gl_zje),sum(gl_lr) from jxc_goodslist where gl_kdrq>=? and gl_kdrq<=? and "
         "gl_flag in ('xs','xt') group by +g_sn",
         [](const stats::Period& p) { return stats::goodsSalesSummaryQuery(stats::SalesFilter{p}); },
         {{0,
           "select b.g_name,s.ghs_name from jxc_goods b left join jxc_ghsxx s on s.ghs_sn=b.ghs_sn where "
           "b.g_sn=?"}}},
        {"商品销售统计 (per customer)",
         [&](const stats::Period& p) { rows(stats::salesByCustomerQuery(stats::PartnerSalesFilter{p})); },
         "select ghs_sn,sum(gl_sl),sum(gl_zje),sum(gl_lr) from jxc_goodslist where gl_kdrq>=? and gl_kdrq<=? and "
         "gl_flag in ('xs','xt') group by +ghs_sn",
         [](const stats::Period& p) { return stats::salesByCustomerQuery(stats::PartnerSalesFilter{p}); },
         {{0, "select kh_name from jxc_khxx where kh_sn=?"}}},
        {"商品销售排行 (ranking)",
         [&](const stats::Period& p) { rows(stats::salesRankingQuery(stats::RankingFilter{p})); },
         "select g_sn,sum(gl_sl),sum(gl_zje),sum(gl_lr) from jxc_goodslist where gl_kdrq>=? and gl_kdrq<=? and "
         "gl_flag in ('xs','xt') group by +g_sn order by 2 desc",
         [](const stats::Period& p) { return stats::salesRankingQuery(stats::RankingFilter{p}); },
         {{0,
           "select g.g_name,g.g_kc,c.gc_name from jxc_goods g left join jxc_goodsclass c on c.gc_sn=g.gc_sn "
           "where g.g_sn=? and g.g_jy=0 and g.g_sn<>'00000000'"}}},
        {"商品销售排行 (goods x customer)",
         [&](const stats::Period& p) { rows(stats::goodsCustomerRankingQuery(QString(), p)); },
         "select g_sn,ghs_sn,sum(gl_sl),sum(gl_zje),sum(gl_lr) from jxc_goodslist where gl_kdrq>=? and gl_kdrq<=? "
         "and gl_flag in ('xs','xt') group by +g_sn,+ghs_sn order by 3 desc",
         [](const stats::Period& p) { return stats::goodsCustomerRankingQuery(QString(), p); },
         {{0, "select g_name from jxc_goods where g_sn=?"}, {1, "select kh_name from jxc_khxx where kh_sn=?"}}},
        {"单品分析 (chart by day)",
         [&](const stats::Period& p) { stats::singleGoodsDaily(QStringLiteral("10000007"), p); },
         "select gl_kdrq,sum(gl_sl) from jxc_goodslist where g_sn='10000007' and gl_kdrq>=? and gl_kdrq<=? and "
         "gl_flag in ('xs','xt') group by gl_kdrq"},
    };
    // The three periods grow from about 228 documents to 6,850 and 83,000, which shows whether a
    // query's time follows the rows in the period or stays tied to the whole table.
    const struct {
        const char* name;
        stats::Period period;
    } periods[] = {{"day", {QDate(2025, 6, 15), QDate(2025, 6, 15)}},
                   {"month", month},
                   {"year", {QDate(2025, 1, 1), QDate(2025, 12, 31)}}};
    std::printf("%-34s %-6s %10s %10s %7s %10s %7s %10s %7s\n", "window query", "period", "window ms", "own stmt",
                "ratio", "by hand", "ratio", "raw ms", "ratio");
    for (const Bench& b : benches) {
        for (const auto& p : periods) {
            const double w = best([&] { b.query(p.period); });
            const QString raw = QString::fromUtf8(b.raw);
            QVariantList params;  // the period's bounds, first and last in turn
            // Even places get the first day, odd ones the last. The purchase documents' floor has
            // six placeholders and so receives the same pair three times. A question mark inside a
            // literal of the raw text would be counted as well.
            for (int i = 0; i < raw.count(QLatin1Char('?')); ++i)
                params << (i % 2 ? p.period.last() : p.period.first());
            // This floor goes through openSelect, the program's own data layer, while the own and
            // by-hand floors use SQLite's interface directly. Its ratio therefore leaves out what
            // that layer costs.
            const double r = best([&] { openSelect(raw, SqlParams(params)); });
            // How many times the floor the window takes: 12 ms over a floor of 8 ms prints 1.50. A
            // floor of zero prints 0.00 instead of dividing by it.
            const auto ratio = [w](double floor) { return floor > 0 ? w / floor : 0.0; };
            std::printf("%-34s %-6s %10.1f", b.window, p.name, w);
            if (b.statement) {
                // The statement is built inside the timed lambda, as it is in the window's own
                // run, so both times include making the SQL.
                const double own = best([&] { ownStatement(b.statement(p.period)); });
                const double hand = best([&] { byHand(raw, params, b.names); });
                std::printf(" %10.1f %7.2f %10.1f %7.2f", own, ratio(own), hand, ratio(hand));
            } else {
                std::printf(" %10s %7s %10s %7s", "-", "-", "-", "-");
            }
            std::printf(" %10.1f %7.2f\n", r, ratio(r));
        }
    }
    // The line lists open paged: the index and the first page of whole rows, beside the index's own
    // statement on SQLite's interface (and the whole rows every cell read, as they opened before).
    const auto pagedOpen = [](const PagedRows& source) {
        // The index covers the whole period, but whole rows are fetched for its first 100 ids at
        // most. With fewer rows in the index all of them are asked for, and with none the id list
        // is empty.
        const Rows index = source.index();
        QStringList ids;
        for (int r = 0; r < qMin(100, index.count()); ++r) ids << index.text(r, "id");
        source.page(ids);
    };
    // paged is a function, so each timed run makes its source anew. The index and whole queries
    // are built once here, and their times cover the running alone.
    const struct {
        const char* name;
        std::function<PagedRows()> paged;
        stats::Query index, whole;
    } lineLists[] = {
        {"商品销售统计 (lines)", [&] { return stats::goodsSalesLinesPaged(stats::SalesFilter{month}); },
         stats::goodsSalesLinesIndexQuery(stats::SalesFilter{month}),
         stats::goodsSalesLinesQuery(stats::SalesFilter{month})},
        {"商品采购统计 (lines)", [&] { return stats::goodsPurchaseLinesPaged(stats::PurchaseFilter{month}); },
         stats::goodsPurchaseLinesIndexQuery(stats::PurchaseFilter{month}),
         stats::goodsPurchaseLinesQuery(stats::PurchaseFilter{month})},
    };
    std::printf("%-34s %-6s %10s %10s %7s %10s\n", "line list (paged open)", "period", "paged ms", "index stmt",
                "ratio", "whole rows");
    for (const auto& l : lineLists) {
        const double paged = best([&] { pagedOpen(l.paged()); });
        const double index = best([&] { ownStatement(l.index); });
        const double whole = best([&] { ownStatement(l.whole); });
        // The ratio compares the paged opening with the index statement only; the whole-rows time
        // stands beside it as a plain figure.
        std::printf("%-34s %-6s %10.1f %10.1f %7.2f %10.1f\n", l.name, "month", paged, index,
                    index > 0 ? paged / index : 0.0, whole);
    }
    const double single = best([] { stats::singleGoodsAnalysis(QStringLiteral("10000007"), QDate(2025, 6, 15)); });
    // Its floor: the same sums of sales and return lines by raw SQL, for the year, the month and the
    // day, of every goods, of the goods' class and of the one goods.
    const double singleRaw = best([] {
        // Pairs of bounds for year, month and day, read as 2 * p and 2 * p + 1. The upper ones
        // carry a time because the comparison is of text: 2025-06-30 12:00:00 sorts after
        // 2025-06-30 and would be left out by the bare date.
        const QStringList bounds{"2025-01-01",          "2025-12-31 23:59:59", "2025-06-01",
                                 "2025-06-30 23:59:59", "2025-06-15",          "2025-06-15 23:59:59"};
        for (int p = 0; p < 3; ++p) {
            const QVariantList period{bounds.at(2 * p), bounds.at(2 * p + 1)};
            // SQLite keeps the written table order for a cross join, so the headers of the period
            // are found first and their lines after them. The first two statements sum all goods,
            // the other two the class, which here matches the same lines at the cost of a further
            // join.
            for (const char* sql :
                 {"select sum(x.ls_sl),sum(x.ls_zje) from jxc_lsxsd y cross join jxc_lsxssp x on x.gl_djh=y.gl_djh "
                  "where y.ls_xsrq>=? and y.ls_xsrq<=?",
                  "select sum(x.th_sl),sum(x.th_zje) from jxc_xsthd y cross join jxc_xsthsp x on x.gl_djh=y.gl_djh "
                  "where y.th_xsrq>=? and y.th_xsrq<=?",
                  "select sum(x.ls_sl),sum(x.ls_zje) from jxc_lsxsd y cross join jxc_lsxssp x on x.gl_djh=y.gl_djh "
                  "join jxc_goods z on z.g_sn=x.g_sn where y.ls_xsrq>=? and y.ls_xsrq<=? and z.gc_sn like '1000%'",
                  "select sum(x.th_sl),sum(x.th_zje) from jxc_xsthd y cross join jxc_xsthsp x on x.gl_djh=y.gl_djh "
                  "join jxc_goods z on z.g_sn=x.g_sn where y.th_xsrq>=? and y.th_xsrq<=? and z.gc_sn like '1000%'"})
                openSelect(QString::fromUtf8(sql), SqlParams(period));
            // For the one goods a plain join leaves the order to the planner, which may start from
            // the goods' 100 lines instead of the period's headers. With these two, each period
            // runs six statements, eighteen for one timed run.
            for (const char* sql :
                 {"select sum(x.ls_sl),sum(x.ls_zje) from jxc_lsxssp x join jxc_lsxsd y on y.gl_djh=x.gl_djh "
                  "where y.ls_xsrq>=? and y.ls_xsrq<=? and x.g_sn='10000007'",
                  "select sum(x.th_sl),sum(x.th_zje) from jxc_xsthsp x join jxc_xsthd y on y.gl_djh=x.gl_djh "
                  "where y.th_xsrq>=? and y.th_xsrq<=? and x.g_sn='10000007'"})
                openSelect(QString::fromUtf8(sql), SqlParams(period));
        }
    });
    std::printf("单品分析 (year, month and day figures): %.1f ms, the same sums raw %.1f ms, ratio %.2f\n", single,
                singleRaw, singleRaw > 0 ? single / singleRaw : 0.0);
    return 0;
}

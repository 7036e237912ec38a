// The supplier account window over 100,000 receipts of one supplier among 200 (1,000,000 ledger
// rows, 10 per receipt, over four years) and 20,000 payment vouchers: the window's list for one
// month, one year and all time, the goods and payments of one receipt and the voucher's open
// documents, each beside the raw SQL that reads the same rows, with the list's plan. Then the
// customer pages over 100,000 sales of one customer (1,000,000 more ledger rows): consumption,
// flow lists, the monthly chart, returns and the consumption analysis for a month, a year and all
// time, each beside its own statement run bare on SQLite's interface and, where there is one, the
// raw SQL that reads the same rows; the two flow lists also as the window opens them paged (index,
// then the first screen), beside their index statement and the whole-row statement. Prints the figures.
#include "BenchKit.h"
#include "accounts/AccountWindows.h"
#include "accounts/AnalysisTab.h"
#include "common/TestEnv.h"
#include "datalayer/Db.h"
#include "engine/accounts/AccountQueries.h"
#include "ui/DateMenu.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace jxc;

namespace {
const int kSuppliers = 200;
const int kReceipts = 100000;  // of supplier 300000, the one the window shows
const int kOtherReceipts = 100000;
const int kLines = 10;
const int kVouchers = 20000;
const QDate kFirstDay(2023, 1, 1);
const int kDays = 4 * 365;

QString receiptNumber(int i) { return QString("CJ%1").arg(i, 12, 10, QChar('0')); }

void fill() {
    Transaction t;
    QSqlQuery s(Db::database());
    s.prepare("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lwje,ghs_forbid,ghs_pl) values (?,?,?,0,0,0)");
    for (int i = 0; i < kSuppliers; ++i) {
        s.addBindValue(QString::number(300000 + i));
        s.addBindValue(QString("供货商%1").arg(i));
        s.addBindValue(QString("GHS%1").arg(i));
        s.exec();
    }
    QSqlQuery h(Db::database());
    h.prepare(
        "insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,j_yhje,u_sn,a_name,j_th,j_qk) "
        "values (?,?,'100001',?,100,?,0,'100001','admin',0,0)");
    QSqlQuery gl(Db::database());
    gl.prepare(
        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,gl_dj,gl_sl,gl_zje,a_name,ck_sn,ghs_sn,"
        "ghs_name) values ('cj',?,?,?,'商品',10,1,10,'admin','100001',?,?)");
    for (int r = 0; r < kReceipts + kOtherReceipts; ++r) {
        const bool mine = r % 2 == 0;
        const int supplier = mine ? 0 : 1 + r % (kSuppliers - 1);
        const QString day = kFirstDay.addDays(r * kDays / (kReceipts + kOtherReceipts)).toString("yyyy-MM-dd");
        h.addBindValue(receiptNumber(r));
        h.addBindValue(QString::number(300000 + supplier));
        h.addBindValue(day);
        h.addBindValue(r % 7 == 0 ? 50 : 100);  // one in seven still half owed
        h.exec();
        if (!mine) continue;  // the ledger rows of the shown supplier's receipts
        for (int n = 0; n < kLines; ++n) {
            gl.addBindValue(receiptNumber(r));
            gl.addBindValue(day);
            gl.addBindValue(QString::number(10000000 + n));
            gl.addBindValue(QString::number(300000 + supplier));
            gl.addBindValue(QString("供货商%1").arg(supplier));
            gl.exec();
        }
    }
    QSqlQuery v(Db::database());
    v.prepare(
        "insert into jxc_ghsfk (gf_sn,ghs_sn,gf_fkrq,gf_fkfs,gf_je,gf_fkje,gl_djh,u_sn,a_name) "
        "values (?,'300000',?,'现金',50,0,?,'100001','admin')");
    QSqlQuery m(Db::database());
    m.prepare("insert into jxc_fkmx (fk_sn,gl_djh,fk_je,fk_lx,fk_yhje) values (?,?,50,1,0)");
    for (int i = 0; i < kVouchers; ++i) {
        const QString sn = QString("GF%1").arg(i, 12, 10, QChar('0'));
        const int r = (i * 10) % kReceipts * 2;
        v.addBindValue(sn);
        v.addBindValue(kFirstDay.addDays(i * kDays / kVouchers).toString("yyyy-MM-dd"));
        v.addBindValue(receiptNumber(r));
        v.exec();
        m.addBindValue(sn);
        m.addBindValue(receiptNumber(r));
        m.exec();
    }
    t.commit();
}

// The customer pages' data: 100,000 sales of customer 400000 (1,000,000 sale ledger lines, 10 per
// sale) over the same four years and a return of one line for every tenth sale.
const int kSales = 100000;
QString saleNumber(int i) { return QString("XS%1").arg(i, 12, 10, QChar('0')); }

void fillCustomer() {
    Transaction t;
    execSQL(
        "insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lwje,kh_forbid,kh_pl,kh_default,kt_name,z_name) "
        "values ('400000','客户0','KH0',0,0,0,0,'A级客户','省会地区')");
    for (int n = 0; n < kLines; ++n)
        execSQL("insert into jxc_goods (g_sn,g_name,g_jm,g_kc,g_jy) values (?,?,?,100,0)",
                {QString::number(10000000 + n), QString("商品%1").arg(n), QString("SP%1").arg(n)});
    QSqlQuery h(Db::database());
    h.prepare(
        "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,ls_yhje,u_sn,a_name,ls_qk) "
        "values (?,'400000','100001',?,100,100,0,'100001','admin',0)");
    QSqlQuery r(Db::database());
    r.prepare(
        "insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,th_xsrq,th_yfje,th_sfje,u_sn,a_name,th_qk) "
        "values (?,'400000','100001',?,-10,-10,'100001','admin',0)");
    QSqlQuery rl(Db::database());
    rl.prepare("insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name) values (?,'10000000',10,1,10,'admin')");
    QSqlQuery gl(Db::database());
    gl.prepare(
        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,gl_dj,gl_sl,gl_zje,gl_lr,a_name,ck_sn,ghs_sn,"
        "ghs_name) values (?,?,?,?,'商品',10,?,?,?,'admin','100001','400000','客户0')");
    const auto ledger = [&](const char* flag, const QString& number, const QString& day, int goods, double sign) {
        gl.addBindValue(QString::fromLatin1(flag));
        gl.addBindValue(number);
        gl.addBindValue(day);
        gl.addBindValue(QString::number(10000000 + goods));
        gl.addBindValue(sign);
        gl.addBindValue(10 * sign);
        gl.addBindValue(3 * sign);
        gl.exec();
    };
    for (int i = 0; i < kSales; ++i) {
        const QString day = kFirstDay.addDays(qint64(i) * kDays / kSales).toString("yyyy-MM-dd");
        h.addBindValue(saleNumber(i));
        h.addBindValue(day);
        h.exec();
        for (int n = 0; n < kLines; ++n) ledger("xs", saleNumber(i), day, n, 1);
        if (i % 10) continue;
        const QString back = QString("XT%1").arg(i, 12, 10, QChar('0'));
        r.addBindValue(back);
        r.addBindValue(day);
        r.exec();
        rl.addBindValue(back);
        rl.exec();
        ledger("xt", back, day, 0, -1);
    }
    t.commit();
}

using bench::best;
using bench::compare;
using bench::line;
using bench::ms;

// A statement of the engine run bare on SQLite's interface, every cell read.
std::function<int()> bare(const acct::Statement& s) {
    std::vector<std::string> params;
    for (const QVariant& v : s.params) params.push_back(v.toString().toStdString());
    const std::string sql = s.sql.toStdString();
    return [=] { return bench::rawRows(sql, params); };
}

// A customer page beside its own statement run bare and, where there is one, the raw SQL that
// reads the same rows; each ratio is the page's figure over that floor.
void page(const char* what, const std::function<int()>& run, const acct::Statement& own, const char* rawName = nullptr,
          const std::function<int()>& raw = {}) {
    int rows = 0, ownRows = 0;
    const double d = best(run, &rows);
    const double o = best(bare(own), &ownRows);
    std::printf("%-52s %8.1f ms, %7d rows\n", what, d, rows);
    std::printf("  %-50s %8.1f ms, %7d rows   ratio %5.2f\n", "its statement on SQLite's interface", o, ownRows,
                o > 0 ? d / o : 0.0);
    if (!raw) return;
    int rawRows = 0;
    const double r = best(raw, &rawRows);
    std::printf("  %-50s %8.1f ms, %7d rows   ratio %5.2f\n", rawName, r, rawRows, r > 0 ? d / r : 0.0);
}

// A flow list of a customer page opened paged in the window (its index, then the first screen of
// rows read as the grid shows them) beside its index statement and the whole-row statement the
// list showed before, each run bare on SQLite's interface.
void pagedOpen(const char* what, AccountWindow* w, AnalysisTab* tab, const QString& key, const QDate& from,
               const QDate& to, const acct::Statement& index, const acct::Statement& whole) {
    // Entering the page shows this month's summary of the default customer: then the list as the
    // user asks for it.
    w->cxPage->setCurrentWidget(tab);
    tab->partnerBox->setText(key);
    tab->period->setRange(from, to);
    tab->rLsb->setChecked(true);
    Grid* list = tab->list;
    const auto open = [&] {
        tab->runSearch();
        const int screen = std::min(list->rowCount(), 40);
        size_t chars = 0;
        for (int r = 0; r < screen; ++r)
            for (int c = 0; c < list->model()->columnCount(); ++c)
                chars += size_t(list->model()->displayText(r, c).size());
        bench::keptBytes = chars;
        return list->rowCount();
    };
    int rows = 0, indexRows = 0, wholeRows = 0;
    const double d = best(open, &rows);
    const double i = best(bare(index), &indexRows);
    const double o = best(bare(whole), &wholeRows);
    std::printf("%-52s %8.1f ms, %7d rows%s%s\n", what, d, rows, list->model()->isPaged() ? "" : " (NOT PAGED)",
                rows == wholeRows ? "" : " (NOT THE STATEMENT'S ROWS)");
    std::printf("  %-50s %8.1f ms, %7d rows   ratio %5.2f\n", "its index statement on SQLite's interface", i, indexRows,
                i > 0 ? d / i : 0.0);
    std::printf("  %-50s %8.1f ms, %7d rows   ratio %5.2f\n", "the whole-row statement on SQLite's interface", o,
                wholeRows, o > 0 ? d / o : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    test::setUpFreshHome(dir);
    test::loginAsAdmin();
    WindowRegistry::setTestMode(true);
    registerAccountsWindows();
    QElapsedTimer t;
    t.start();
    fill();
    std::printf("filled %d receipts (%d of one supplier, %d ledger rows) and %d vouchers in %.0f ms\n",
                kReceipts + kOtherReceipts, kReceipts, kReceipts * kLines, kVouchers, ms(t));

    const acct::AccountSide& s = acct::supplierSide();
    const Rows plan = openSelect(
        "explain query plan select * from jxc_jhd d where d.j_jhrq>=? and d.j_jhrq<=? and "
        "d.ghs_sn in (?)",
        {"2026-01-01", "2026-01-31 23:59:59", "300000"});
    for (int i = 0; i < plan.count(); ++i) std::printf("  plan: %s\n", qPrintable(plan.text(i, "detail")));

    WindowRegistry::showModal("TF_WlzwGhs");
    auto* w = WindowRegistry::windowAs<AccountWindow>("TF_WlzwGhs");
    w->tGhsName->setText("供货商0");
    struct Period {
        const char* name;
        QDate from, to;
    } periods[] = {{"one month", QDate(2026, 1, 1), QDate(2026, 1, 31)},
                   {"one year", QDate(2025, 1, 1), QDate(2025, 12, 31)},
                   {"all time", QDate(2010, 1, 1), QDate(2026, 12, 31)}};
    for (const Period& p : periods) {
        w->period->setRange(p.from, p.to);
        const QVariantList bounds{p.from.toString("yyyy-MM-dd"), p.to.toString("yyyy-MM-dd") + " 23:59:59"};
        // The window's search: the list, and the goods and payments of the document it focuses.
        compare(
            qPrintable(QString("window list, %1").arg(p.name)),
            [&] {
                w->search();
                return w->cxGrid1->rowCount();
            },
            "raw SQL, the same receipts, returns and vouchers",
            [&] {
                return openSelect(
                           "select * from jxc_jhd where ghs_sn='300000' and j_jhrq>=? and j_jhrq<=? "
                           "order by j_jhrq desc",
                           SqlParams(bounds))
                           .count() +
                       openSelect("select * from jxc_thd where ghs_sn='300000' and th_thrq>=? and th_thrq<=?",
                                  SqlParams(bounds))
                           .count() +
                       openSelect("select * from jxc_ghsfk where ghs_sn='300000' and gf_fkrq>=? and gf_fkrq<=?",
                                  SqlParams(bounds))
                           .count();
            });
        compare(
            qPrintable(QString("  its statement, %1").arg(p.name)),
            [&] {
                return acct::accountDocuments(s, "供货商0", bounds.at(0).toString(), bounds.at(1).toString(), QString(),
                                              acct::DocumentOrder::ByDate)
                    .count();
            },
            "raw SQL, the same receipts, returns and vouchers",
            [&] {
                return openSelect(
                           "select * from jxc_jhd where ghs_sn='300000' and j_jhrq>=? and j_jhrq<=? "
                           "order by j_jhrq desc",
                           SqlParams(bounds))
                           .count() +
                       openSelect("select * from jxc_thd where ghs_sn='300000' and th_thrq>=? and th_thrq<=?",
                                  SqlParams(bounds))
                           .count() +
                       openSelect("select * from jxc_ghsfk where ghs_sn='300000' and gf_fkrq>=? and gf_fkrq<=?",
                                  SqlParams(bounds))
                           .count();
            });
    }
    const QString one = receiptNumber(0);
    compare(
        "goods of one receipt", [&] { return acct::documentGoods(one).count(); }, "raw SQL",
        [&] { return openSelect("select * from jxc_goodslist where gl_djh=?", {one}).count(); });
    compare(
        "payments of one receipt", [&] { return acct::documentPayments(s, one).count(); },
        "raw SQL, its journal rows and allocations",
        [&] {
            return openSelect("select * from jxc_xjyh where gl_djh=?", {one}).count() +
                   openSelect("select * from jxc_fkmx where gl_djh=?", {one}).count();
        });
    compare(
        "voucher's open documents of the supplier", [&] { return acct::openDocumentRows(s, "300000").count(); },
        "raw SQL",
        [&] { return openSelect("select * from jxc_jhd where ghs_sn='300000' and j_yfje<>j_sfje").count(); });

    // The customer pages: one month of the customer (about 2,100 sales, 21,000 lines), a year, all time.
    t.restart();
    fillCustomer();
    std::printf("filled %d sales of one customer (%d ledger lines) in %.0f ms\n", kSales, kSales * kLines, ms(t));
    const QString key = "客户0";
    // A search by document number: the sales whose number contains it, every customer's.
    const QString number = "XS0000000751";  // 100 sales on the first days of 2026, none in 2025
    {
        // The plan of the sales flow list searching a number: the period's sales found by it.
        const acct::Statement lines = acct::customerSaleLinesStatement(number, "2026-01-01", "2026-01-31 23:59:59");
        const Rows customerPlan = openSelect("explain query plan " + lines.sql, SqlParams(lines.params));
        for (int i = 0; i < customerPlan.count(); ++i)
            std::printf("  plan: %s\n", qPrintable(customerPlan.text(i, "detail")));
    }
    // The customer window, for the flow lists' paged opens.
    WindowRegistry::showModal("TF_WlzwKh");
    auto* kh = WindowRegistry::windowAs<AccountWindow>("TF_WlzwKh");
    for (const Period& p : periods) {
        const QString from = p.from.toString("yyyy-MM-dd"), to = p.to.toString("yyyy-MM-dd") + " 23:59:59";
        std::printf("-- customer pages, %s\n", p.name);
        page(
            "consumption per goods", [&] { return acct::customerConsumption(key, from, to).count(); },
            acct::customerConsumptionStatement(key, from, to), "raw SQL, the same lines summed per goods",
            [&] {
                return openSelect(
                           "select g_sn,sum(gl_sl),sum(gl_zje) from jxc_goodslist where ghs_sn='400000' and "
                           "gl_flag in ('xs','xt') and gl_kdrq>=? and gl_kdrq<=? group by g_sn",
                           {from, to})
                    .count();
            });
        page(
            "sales flow list", [&] { return acct::customerSaleLines(key, from, to).count(); },
            acct::customerSaleLinesStatement(key, from, to), "raw SQL, the same lines",
            [&] {
                return openSelect(
                           "select * from jxc_goodslist where ghs_sn='400000' and gl_flag='xs' and gl_kdrq>=? and "
                           "gl_kdrq<=?",
                           {from, to})
                    .count();
            });
        pagedOpen("sales flow list, paged open in the window", kh, kh->cxTab2, key, p.from, p.to,
                  acct::customerSaleLinesIndexStatement(key, from, to),
                  acct::customerSaleLinesStatement(key, from, to));
        page(
            "monthly chart", [&] { return acct::customerMonthlySales(key, from, to).count(); },
            acct::customerMonthlySalesStatement(key, from, to));
        page(
            "returns per goods", [&] { return acct::customerReturnedGoods(key, from, to).count(); },
            acct::customerReturnedGoodsStatement(key, from, to));
        page(
            "returns flow list", [&] { return acct::customerReturnLines(key, from, to).count(); },
            acct::customerReturnLinesStatement(key, from, to), "raw SQL, the same return lines",
            [&] {
                return openSelect(
                           "select * from jxc_goodslist where ghs_sn='400000' and gl_flag='xt' and gl_kdrq>=? and "
                           "gl_kdrq<=?",
                           {from, to})
                    .count();
            });
        pagedOpen("returns flow list, paged open in the window", kh, kh->cxTab3, key, p.from, p.to,
                  acct::customerReturnLinesIndexStatement(key, from, to),
                  acct::customerReturnLinesStatement(key, from, to));
        page(
            "totals by customer type", [&] { return acct::customerGroupTotals(false, "", from, to).count(); },
            acct::customerGroupTotalsStatement(false, "", from, to));
        page(
            "customers of one type", [&] { return acct::customerGroupBreakdown(false, "A级客户", from, to).count(); },
            acct::customerGroupBreakdownStatement(false, "A级客户", from, to));
        page(
            "sales flow list, by a number", [&] { return acct::customerSaleLines(number, from, to).count(); },
            acct::customerSaleLinesStatement(number, from, to));
    }
    line("customers without business for 60 days", [&] { return acct::customerChurn(60).count(); });
    line("the customer's older rows", [&] { return acct::customerChurnRows("400000", 60).count(); });
    return 0;
}

// The financial report over a busy shop: 500,000 journal rows on 12 accounts (each account's
// stored balance its opening plus its journal, as the postings keep it), 200,000 sales and 20,000
// returns with 400,000 ledger rows, 50,000 expense and income entries. Prints how long the income
// statement, the balance sheet (at the last day and a year earlier), one account's journal of a
// month and the expense totals take, each beside its floor and the ratio: the balance sheet beside
// the same figures by plain scans of each table and beside its own statements run bare.
#include "BenchKit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "engine/finance/FinanceQueries.h"
#include "engine/finance/FinancialReport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

using namespace jxc;

namespace {

const int kJournal = 500000;
const int kAccounts = 12;
const int kSales = 200000;
const int kReturns = 20000;
const int kEntries = 50000;

QString dayOf(int i) { return QDate(2021, 1, 1).addDays(i % 1800).toString("yyyy-MM-dd"); }

void fill() {
    Transaction t;
    QSqlQuery q(Db::database());
    q.prepare(
        "insert into jxc_xjyh (xj_rq,gl_djh,xj_dlx,xj_je,u_name,xj_kmmc,a_name) values (?,?,?,?,'张三',?,'admin')");
    const char* kinds[] = {"采购进货", "商品销售", "前台销售", "付款单付款", "收款单收款", "费用付款", "现金银行转账"};
    for (int i = 0; i < kJournal; ++i) {
        q.addBindValue(dayOf(i));
        q.addBindValue(QString("XS%1").arg(i));
        q.addBindValue(QString::fromUtf8(kinds[i % 7]));
        q.addBindValue(double((i % 200) - 90));
        q.addBindValue(i % kAccounts == 0 ? QStringLiteral("现金") : QString("银行%1").arg(i % kAccounts));
        q.exec();
    }
    q.prepare(
        "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,a_name) "
        "values (?,'100001','100001',?,?,?,'100001','admin')");
    for (int i = 0; i < kSales; ++i) {
        q.addBindValue(QString("XS%1").arg(i));
        q.addBindValue(dayOf(i));
        q.addBindValue(double(100 + i % 50));
        q.addBindValue(double(100 + i % 40));
        q.exec();
    }
    q.prepare(
        "insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,th_xsrq,th_yfje,th_sfje,u_sn,a_name) "
        "values (?,'100001','100001',?,-20,-20,'100001','admin')");
    for (int i = 0; i < kReturns; ++i) {
        q.addBindValue(QString("XT%1").arg(i));
        q.addBindValue(dayOf(i));
        q.exec();
    }
    q.prepare("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_zje,gl_lr) values (?,?,?,'10000001',?,?)");
    for (int i = 0; i < 2 * kSales; ++i) {
        q.addBindValue(i % 20 == 0 ? QStringLiteral("xt") : QStringLiteral("xs"));
        q.addBindValue(QString("XS%1").arg(i / 2));
        q.addBindValue(dayOf(i / 2));
        q.addBindValue(i % 20 == 0 ? -10.0 : 50.0);
        q.addBindValue(i % 20 == 0 ? -3.0 : 15.0);
        q.exec();
    }
    q.prepare("insert into jxc_fylx (fy_lx,fy_fx,fy_note) values (?,?,'')");
    for (int i = 0; i < 20; ++i) {
        q.addBindValue(QString("类型%1").arg(i));
        q.addBindValue(i % 4 == 0 ? 1 : 0);
        q.exec();
    }
    q.prepare(
        "insert into jxc_yyfy (fy_rq,fy_lx,fy_je,u_sn,fy_note,a_name,fy_sc) values (?,?,?,'100001','','admin',?)");
    for (int i = 0; i < kEntries; ++i) {
        const bool income = (i % 20) % 4 == 0;
        q.addBindValue(dayOf(i));
        q.addBindValue(QString("类型%1").arg(i % 20));
        q.addBindValue(income ? 30.0 : -25.0);
        q.addBindValue(income ? QStringLiteral("收入") : QStringLiteral("费用"));
        q.exec();
    }
    // The accounts with their openings; each stored balance is the opening plus its journal.
    for (int a = 1; a < kAccounts; ++a)
        execSQL("insert into jxc_yhzh (yh_sn,yh_type,yh_name,yh_zje,yh_note) values (?,'银行',?,0,'')",
                {QString::number(200000 + a), QString("银行%1").arg(a)});
    execSQL("update jxc_yhzh set yh_zje=1000+coalesce((select sum(xj_je) from jxc_xjyh where xj_kmmc=yh_name),0)");
    t.commit();
}

using bench::compare;
using bench::ms;

int rowsOf(const QString& sql, const QVariantList& params) { return openSelect(sql, SqlParams(params)).count(); }

// The balance sheet's figures by plain scans of each table, the journal summed whole per account.
int plainScans(const QString& end) {
    int n = rowsOf("select sum(kc_sl*kc_cbj) from jxc_kcsp", {});
    n += rowsOf("select sum(zc_je) from jxc_zcmx not indexed where zc_rq<=?", {end});
    n += rowsOf("select xj_kmmc,sum(xj_je) from jxc_xjyh not indexed where xj_rq<=? group by xj_kmmc", {end});
    n += rowsOf("select sum(ls_yfje-ls_sfje) from jxc_lsxsd not indexed where ls_xsrq<=?", {end});
    n += rowsOf("select sum(th_yfje-th_sfje) from jxc_xsthd not indexed where th_xsrq<=?", {end});
    n += rowsOf("select sum(kf_fkje) from jxc_khfk not indexed where kf_fkrq<=?", {end});
    n += rowsOf("select sum(j_yfje-j_sfje) from jxc_jhd not indexed where j_jhrq<=?", {end});
    n += rowsOf("select sum(th_yfje-th_sfje) from jxc_thd not indexed where th_thrq<=?", {end});
    n += rowsOf("select sum(gf_fkje) from jxc_ghsfk not indexed where gf_fkrq<=?", {end});
    return n;
}

// The statements the balance sheet runs, bare: the journal as the stored balances less the rows
// after the day, the other tables by plain scans.
int ownStatements(const QString& end) {
    int n = rowsOf("select sum(kc_sl*kc_cbj) from jxc_kcsp", {});
    n += rowsOf("select sum(zc_je) from jxc_zcmx not indexed where zc_rq<=?", {end});
    n += rowsOf("select yh_name,yh_zje from jxc_yhzh", {});
    n += rowsOf("select xj_kmmc,sum(xj_je) from jxc_xjyh where xj_rq>? group by +xj_kmmc", {end});
    n += rowsOf("select sum(ls_yfje-ls_sfje) from jxc_lsxsd not indexed where ls_xsrq<=?", {end});
    n += rowsOf("select sum(th_yfje-th_sfje) from jxc_xsthd not indexed where th_xsrq<=?", {end});
    n += rowsOf("select sum(kf_fkje) from jxc_khfk not indexed where kf_fkrq<=?", {end});
    n += rowsOf("select sum(j_yfje-j_sfje) from jxc_jhd not indexed where j_jhrq<=?", {end});
    n += rowsOf("select sum(th_yfje-th_sfje) from jxc_thd not indexed where th_thrq<=?", {end});
    n += rowsOf("select sum(gf_fkje) from jxc_ghsfk not indexed where gf_fkrq<=?", {end});
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    test::setUpFreshHome(dir);
    Clock::setFixed(QDateTime(QDate(2025, 12, 1), QTime(10, 0)));
    QElapsedTimer timer;
    timer.start();
    fill();
    std::printf("filled in %lld ms\n", static_cast<long long>(timer.elapsed()));
    const QDate from(2025, 11, 1), to(2025, 11, 30);
    bench::line("income statement (a month beside all time)",
            [&] { return int(finance::incomeStatement(from, to).size()); });
    for (const QDate& day : {to, to.addYears(-1)}) {
        const QString end = day.toString("yyyy-MM-dd") + " 23:59:59";
        const QByteArray name = "balance sheet at " + day.toString("yyyy-MM-dd").toLatin1();
        compare(
            name.constData(), [&] { return int(finance::balanceSheet(day).size()); }, "plain scans of the same figures",
            [&] { return plainScans(end); });
        compare(
            "  the same", [&] { return int(finance::balanceSheet(day).size()); }, "its own statements bare",
            [&] { return ownStatements(end); });
    }
    compare(
        "journal of 现金 for a month", [&] { return finance::accountJournal("现金", from, to).count(); },
        "raw SQL, the same rows",
        [&] {
            return rowsOf("select * from jxc_xjyh where xj_kmmc='现金' and xj_rq>=? and xj_rq<=?",
                          {"2025-11-01", "2025-11-30 23:59:59"});
        });
    bench::line("expense and income totals for a year",
            [&] { return finance::entryTotals(QDate(2025, 1, 1), to).count(); });
    bench::line("partner list", [&] { return finance::partnerBalances(QString()).count(); });
    return 0;
}

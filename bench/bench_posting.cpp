// Purchase receipt posting: a 100-line receipt through the service, the same writes as raw prepared
// statements in one transaction and in autocommit; the same three figures for a 100-line sale; then
// 10,000 receipts into a database whose goods ledger already holds 1,000,000 rows (the time per
// receipt must not grow with the ledger), printed per block of 1,000 with the ledger's size and
// against the same receipts on a small ledger.

#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/purchasing/ReceiptPosting.h"
#include "engine/sales/SalePosting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace jxc;

namespace {

constexpr int kLines = 100;
constexpr int kRuns = 15;
constexpr int kLedgerRows = 1000000;
constexpr int kReceipts = 10000;
constexpr int kSmallLines = 5;
constexpr int kBlock = 1000;
const QString kDate = QStringLiteral("2026-05-20");

// The raw writes number their documents far above the drafts' numbers of the day.
int g_serial = 50000;
QString nextNumber() { return QStringLiteral("CJ2605200") + QString::number(++g_serial); }

QString goodsCode(int i) { return QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0')); }

void must(QSqlQuery& q) {
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

void addGoods(int count) {
    Transaction tx;
    for (int i = 0; i < count; ++i) {
        execSQL(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jj,g_kc,g_pjjj,g_scjj,g_cgpl,g_xspl,"
                               "g_jy,ghs_sn) values (?,?,'','个',10,10,10,10,0,0,0,'100001')"),
                {goodsCode(i), QStringLiteral("商品%1").arg(i)});
        execSQL(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values (?,'100001',10,10,0)"),
                {goodsCode(i)});
    }
    tx.commit();
}

// A draft of the kind with `lines` lines of 3 at `price`, as the window leaves it for the posting.
DocumentDraft stagedDraft(const char* prefix, int lines, double price) {
    DocumentDraft d =
        DocumentDraft::create(*docKindByPrefix(QLatin1String(prefix)), Clock::today(), login().operatorName);
    Transaction tx;
    for (int i = 0; i < lines; ++i) {
        DraftLine l;
        l.goodsSn = goodsCode(i);
        l.price = price;
        l.quantity = QLatin1String(prefix) == QLatin1String("XS") ? 2 : 3;
        d.add(l);
    }
    tx.commit();
    return d;
}

Receipt receiptFor() {
    Receipt r;
    r.supplierSn = QStringLiteral("100001");
    r.warehouseSn = QStringLiteral("100001");
    r.staffSn = QStringLiteral("100001");
    r.date = kDate;
    r.paid = 3000;
    r.account = QStringLiteral("现金");
    return r;
}

// The writes of a posting (qk mode) as prepared statements made once and run again and again.
struct RawPosting {
    QSqlQuery header, journal, account, supplier, day, month, ledger, movement, stock, goods, staff, log;
    explicit RawPosting(const QSqlDatabase& db)
        : header(db), journal(db), account(db), supplier(db), day(db), month(db), ledger(db), movement(db),
          stock(db), goods(db), staff(db), log(db) {
        header.prepare(QStringLiteral("insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,j_note,a_name,"
                                      "j_sn2,j_yhje,j_th,j_qk) values (?,'100001','100001',?,?,?,'100001','','admin','',"
                                      "0,0,0)"));
        journal.prepare(QStringLiteral("insert into jxc_xjyh (xj_rq,gl_djh,xj_dlx,xj_je,u_name,ghs_name,ghs_sn,ck_name,"
                                       "xj_kmmc,xj_note,a_name) values (?,?,'采购进货',?,'','普通供货商','100001',"
                                       "'主仓库','现金','','admin')"));
        account.prepare(QStringLiteral("update jxc_yhzh set yh_zje=round(yh_zje+?,4) where yh_name='现金'"));
        supplier.prepare(QStringLiteral("update jxc_ghsxx set ghs_lwje=round(ghs_lwje+?,4),ghs_pl=ghs_pl+1 "
                                        "where ghs_sn='100001'"));
        day.prepare(QStringLiteral("update jxc_tempyyfx set yy_cgsl=round(yy_cgsl+?,4),yy_cgje=round(yy_cgje+?,4) "
                                   "where yy_rq=?"));
        month.prepare(QStringLiteral("update jxc_kcjs set js_sl=round(js_sl+?,4),js_zje=round(js_zje+?,4),"
                                     "js_cgsl=round(js_cgsl+?,4),js_cgje=round(js_cgje+?,4) where js_rq=? and "
                                     "ck_sn='100001'"));
        ledger.prepare(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,"
                                      "gl_sl,gl_zje,gl_lr,u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,gg_name,color_name,"
                                      "gl_sysl,gl_fdmc,gl_dqkc,g_xlh) values ('cj',?,?,?,?,'','个',12,3,36,6,'','admin',"
                                      "'100001','主仓库','100001','普通供货商','','',3,'',0,'')"));
        movement.prepare(QStringLiteral("insert into jxc_tempspbd (t_rq,g_sn,g_name,t_cg,t_ct,t_cj,t_xs,t_xt,t_xj,"
                                        "a_name) values (?,?,?,3,0,0,0,0,0,'admin')"));
        stock.prepare(
            QStringLiteral("update jxc_kcsp set kc_cbj=case when abs(kc_sl+3)<0.00005 then 12 else "
                           "round(cast((1.0*kc_sl*kc_cbj+36)/(kc_sl+3)+0.0005 as numeric),2) end,"
                           "kc_sl=round(kc_sl+3,4) where g_sn=? and ck_sn='100001'"));
        goods.prepare(
            QStringLiteral("update jxc_goods set g_pjjj=case when abs(g_kc+3)<0.00005 then 12 else "
                           "round(cast((1.0*g_kc*g_pjjj+36)/(g_kc+3)+0.0005 as numeric),2) end,"
                           "g_kc=round(g_kc+3,4),g_cgpl=g_cgpl+1,g_scjj=12,ghs_sn='100001' where g_sn=?"));
        staff.prepare(QStringLiteral("update jxc_user set u_cgpl=u_cgpl+1 where u_sn='100001'"));
        log.prepare(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values ('2026-05-20 10:00:00',"
                                   "'admin',?)"));
    }
    void run(const QString& number, int lines) {
        const double payable = 36.0 * lines;
        header.bindValue(0, number), header.bindValue(1, kDate), header.bindValue(2, payable),
            header.bindValue(3, 3000.0), must(header);
        journal.bindValue(0, kDate), journal.bindValue(1, number), journal.bindValue(2, -3000.0), must(journal);
        account.bindValue(0, -3000.0), must(account);
        supplier.bindValue(0, 3000.0 - payable), must(supplier);
        day.bindValue(0, 3.0 * lines), day.bindValue(1, payable), day.bindValue(2, kDate), must(day);
        month.bindValue(0, 3.0 * lines), month.bindValue(1, payable), month.bindValue(2, 3.0 * lines),
            month.bindValue(3, payable), month.bindValue(4, kDate.left(7)), must(month);
        for (int i = 0; i < lines; ++i) {
            ledger.bindValue(0, number), ledger.bindValue(1, kDate), ledger.bindValue(2, goodsCode(i)),
                ledger.bindValue(3, QStringLiteral("商品%1").arg(i)), must(ledger);
        }
        for (int i = 0; i < lines; ++i) {
            movement.bindValue(0, kDate), movement.bindValue(1, goodsCode(i)),
                movement.bindValue(2, QStringLiteral("商品%1").arg(i)), must(movement);
        }
        for (int i = 0; i < lines; ++i) {
            stock.bindValue(0, goodsCode(i)), must(stock);
            goods.bindValue(0, goodsCode(i)), must(goods);
        }
        must(staff);
        log.bindValue(0, QStringLiteral("增加进货单") + number), must(log);
    }
};

int g_saleSerial = 50000;
QString nextSaleNumber() { return QStringLiteral("XS2605200") + QString::number(++g_saleSerial); }

SaleHeader saleFor() {
    SaleHeader s;
    s.customerSn = QStringLiteral("100001");
    s.warehouseSn = QStringLiteral("100001");
    s.staffSn = QStringLiteral("100001");
    s.date = kDate;
    s.received = 3000;
    s.account = QStringLiteral("现金");
    s.differenceMode = QStringLiteral("qk");
    return s;
}

// The writes of a sale posting (qk mode, lines already stored) as prepared statements.
struct RawSale {
    QSqlQuery header, journal, account, customer, day, month, ledger, movement, stock, goods, staff, log;
    explicit RawSale(const QSqlDatabase& db)
        : header(db), journal(db), account(db), customer(db), day(db), month(db), ledger(db), movement(db),
          stock(db), goods(db), staff(db), log(db) {
        header.prepare(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,ls_note,"
                                      "a_name,gl_djh2,ls_yhje,ls_th,ls_qk,ls_ckrq) values (?,'100001','100001',?,?,?,"
                                      "'100001','','admin','',0,0,0,'')"));
        journal.prepare(QStringLiteral("insert into jxc_xjyh (xj_rq,gl_djh,xj_dlx,xj_je,u_name,ghs_name,ghs_sn,ck_name,"
                                       "xj_kmmc,xj_note,a_name) values (?,?,'商品销售',?,'','普通客户','100001',"
                                       "'主仓库','现金','','admin')"));
        account.prepare(QStringLiteral("update jxc_yhzh set yh_zje=round(yh_zje+?,4) where yh_name='现金'"));
        customer.prepare(QStringLiteral("update jxc_khxx set kh_lwje=round(kh_lwje+?,4),kh_pl=kh_pl+1 "
                                        "where kh_sn='100001'"));
        day.prepare(QStringLiteral("update jxc_tempyyfx set yy_xssl=round(yy_xssl+?,4),yy_xsje=round(yy_xsje+?,4),"
                                   "yy_xscb=round(yy_xscb+?,4),yy_xslr=round(yy_xslr+?,4) where yy_rq=?"));
        month.prepare(QStringLiteral("update jxc_kcjs set js_sl=round(js_sl-?,4),js_zje=round(js_zje-?,4),"
                                     "js_xssl=round(js_xssl+?,4),js_xsje=round(js_xsje+?,4),js_xslr=round(js_xslr+?,4),"
                                     "js_xscb=round(js_xscb+?,4) where js_rq=? and ck_sn='100001'"));
        ledger.prepare(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,"
                                      "gl_sl,gl_zje,gl_lr,u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,gg_name,color_name,"
                                      "gl_sysl,gl_fdmc,gl_dqkc,g_xlh) values ('xs',?,?,?,?,'','个',20,2,40,20,'','admin',"
                                      "'100001','主仓库','100001','普通客户','','',2,'',0,'')"));
        movement.prepare(QStringLiteral("insert into jxc_tempspbd (t_rq,g_sn,g_name,t_cg,t_ct,t_cj,t_xs,t_xt,t_xj,"
                                        "a_name) values (?,?,?,0,0,0,2,0,0,'admin')"));
        stock.prepare(QStringLiteral("update jxc_kcsp set kc_sl=round(kc_sl-2,4),kc_xssl=round(kc_xssl+2,4) "
                                     "where g_sn=? and ck_sn='100001'"));
        goods.prepare(QStringLiteral("update jxc_goods set g_kc=round(g_kc-2,4),g_xspl=g_xspl+1 where g_sn=?"));
        staff.prepare(QStringLiteral("update jxc_user set u_xspl=u_xspl+1 where u_sn='100001'"));
        log.prepare(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values ('2026-05-20 10:00:00',"
                                   "'admin',?)"));
    }
    void run(const QString& number, int lines) {
        const double amount = 40.0 * lines, cost = 20.0 * lines, qty = 2.0 * lines;
        header.bindValue(0, number), header.bindValue(1, kDate), header.bindValue(2, amount),
            header.bindValue(3, 3000.0), must(header);
        journal.bindValue(0, kDate), journal.bindValue(1, number), journal.bindValue(2, 3000.0), must(journal);
        account.bindValue(0, 3000.0), must(account);
        customer.bindValue(0, amount - 3000.0), must(customer);
        day.bindValue(0, qty), day.bindValue(1, amount), day.bindValue(2, cost), day.bindValue(3, amount - cost),
            day.bindValue(4, kDate), must(day);
        month.bindValue(0, qty), month.bindValue(1, cost), month.bindValue(2, qty), month.bindValue(3, amount),
            month.bindValue(4, amount - cost), month.bindValue(5, cost), month.bindValue(6, kDate.left(7)),
            must(month);
        for (int i = 0; i < lines; ++i) {
            ledger.bindValue(0, number), ledger.bindValue(1, kDate), ledger.bindValue(2, goodsCode(i)),
                ledger.bindValue(3, QStringLiteral("商品%1").arg(i)), must(ledger);
        }
        for (int i = 0; i < lines; ++i) {
            movement.bindValue(0, kDate), movement.bindValue(1, goodsCode(i)),
                movement.bindValue(2, QStringLiteral("商品%1").arg(i)), must(movement);
        }
        for (int i = 0; i < lines; ++i) {
            stock.bindValue(0, goodsCode(i)), must(stock);
            goods.bindValue(0, goodsCode(i)), must(goods);
        }
        must(staff);
        log.bindValue(0, QStringLiteral("增加销售单") + number), must(log);
    }
};

double medianMs(const std::function<double()>& once) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) times.push_back(once());
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    if (!home.isValid()) return 1;
    test::setUpFreshHome(home);
    test::loginAsAdmin();
    Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 0)));
    addGoods(kLines);
    {  // the first posting creates the day and month rows
        DocumentDraft first = stagedDraft("CJ", 1, 12);
        postReceipt(first, receiptFor(), login());
    }

    const double service = medianMs([] {
        DocumentDraft d = stagedDraft("CJ", kLines, 12);
        QElapsedTimer t;
        t.start();
        postReceipt(d, receiptFor(), login());
        return msSince(t);
    });
    RawPosting raw(Db::database());
    const double rawTx = medianMs([&] {
        QElapsedTimer t;
        t.start();
        Transaction tx;
        raw.run(nextNumber(), kLines);
        tx.commit();
        return msSince(t);
    });
    const double rawAuto = medianMs([&] {
        QElapsedTimer t;
        t.start();
        raw.run(nextNumber(), kLines);
        return msSince(t);
    });
    // The shop's database runs in WAL mode with synchronous=NORMAL: a commit appends to the log
    // without waiting for the disk, so autocommit costs little more per statement. With
    // synchronous=FULL every commit waits for the disk, which is what one transaction per posting saves.
    QSqlQuery(Db::database()).exec(QStringLiteral("PRAGMA synchronous=FULL"));
    const double rawAutoFull = medianMs([&] {
        QElapsedTimer t;
        t.start();
        raw.run(nextNumber(), kLines);
        return msSince(t);
    });
    QSqlQuery(Db::database()).exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    std::printf("100-line receipt, median of %d runs:\n", kRuns);
    std::printf("  service (postReceipt)            %8.2f ms\n", service);
    std::printf("  raw prepared, one transaction    %8.2f ms  (service / raw = %.2f)\n", rawTx, service / rawTx);
    std::printf("  raw prepared, autocommit         %8.2f ms  (autocommit / service = %.1f)\n", rawAuto,
                rawAuto / service);
    std::printf("  raw prepared, autocommit, synchronous=FULL %8.2f ms  (autocommit / service = %.1f)\n",
                rawAutoFull, rawAutoFull / service);

    const double saleService = medianMs([] {
        DocumentDraft d = stagedDraft("XS", kLines, 20);
        QElapsedTimer t;
        t.start();
        postSale(d, saleFor(), login());
        return msSince(t);
    });
    RawSale rawSale(Db::database());
    const double saleRawTx = medianMs([&] {
        QElapsedTimer t;
        t.start();
        Transaction tx;
        rawSale.run(nextSaleNumber(), kLines);
        tx.commit();
        return msSince(t);
    });
    const double saleRawAuto = medianMs([&] {
        QElapsedTimer t;
        t.start();
        rawSale.run(nextSaleNumber(), kLines);
        return msSince(t);
    });
    std::printf("100-line sale, median of %d runs:\n", kRuns);
    std::printf("  service (postSale)               %8.2f ms\n", saleService);
    std::printf("  raw prepared, one transaction    %8.2f ms  (service / raw = %.2f)\n", saleRawTx,
                saleService / saleRawTx);
    std::printf("  raw prepared, autocommit         %8.2f ms  (autocommit / service = %.1f)\n", saleRawAuto,
                saleRawAuto / saleService);

    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    auto ledgerRows = [] { return getFieldValue(QStringLiteral("select count(*) from jxc_goodslist")).toLongLong(); };
    // Posts `count` small receipts; returns the time of each.
    auto postMany = [](int count) {
        std::vector<double> times;
        times.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            DocumentDraft d = stagedDraft("CJ", kSmallLines, 12);
            QElapsedTimer t;
            t.start();
            postReceipt(d, receiptFor(), login());
            times.push_back(msSince(t));
        }
        return times;
    };

    // The same receipts on a small ledger first, as the base the growth is measured against.
    const long long smallLedger = ledgerRows();
    const double base = median(postMany(kBlock));
    std::printf("%d receipts of %d lines on a ledger of %lld rows: median %.3f ms per receipt\n", kBlock, kSmallLines,
                smallLedger, base);

    QElapsedTimer fill;
    fill.start();
    {
        Transaction tx;
        QSqlQuery q(Db::database());
        q.prepare(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,gl_dj,gl_sl,gl_zje,"
                                 "ck_sn,ghs_sn) values ('cj',?,?,?,'历史商品',10,1,10,'100001','100001')"));
        const QDate first(2016, 1, 1);
        for (int i = 0; i < kLedgerRows; ++i) {
            const QDate d = first.addDays(i / 500);
            q.bindValue(0, QStringLiteral("CJ") + d.toString(QStringLiteral("yyMMdd")) +
                               QString::number(10001 + i % 500).rightJustified(6, QLatin1Char('0')));
            q.bindValue(1, d.toString(QStringLiteral("yyyy-MM-dd")));
            q.bindValue(2, goodsCode(i % kLines));
            must(q);
        }
        tx.commit();
    }
    std::printf("goods ledger filled with %d rows in %.1f s\n", kLedgerRows, fill.elapsed() / 1000.0);

    // Then 10,000 receipts on top of it, in blocks, with the ledger's size at the start of each.
    std::printf("%d receipts of %d lines on top of the ledger, median per block of %d:\n", kReceipts, kSmallLines, kBlock);
    std::printf("  %12s %14s %12s\n", "ledger rows", "ms / receipt", "vs small");
    double total = 0, firstBlock = 0, lastBlock = 0;
    for (int b = 0; b < kReceipts / kBlock; ++b) {
        const long long rows = ledgerRows();
        const std::vector<double> times = postMany(kBlock);
        for (double t : times) total += t;
        const double m = median(times);
        if (b == 0) firstBlock = m;
        lastBlock = m;
        std::printf("  %12lld %14.3f %11.2fx\n", rows, m, m / base);
    }
    std::printf("  in all %.1f s; last block / first block = %.2f\n", total / 1000, lastBlock / firstBlock);
    return 0;
}

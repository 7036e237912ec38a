/*
 * Computes the business figures of a period and the daily and monthly analysis lists.
 * businessFigures() runs one counting routine over seven kinds of documents, then adds the current
 * stock, the payment vouchers and the profit from the goods ledger; texts() turns the result into
 * display strings keyed by field name. The stock ignores the period and the vouchers ignore the
 * warehouse, so not every figure answers to both filters. The daily and monthly lists read figures
 * already stored per day or month and work out the profit share in SQL.
 */
#include "engine/statistics/BusinessAnalysis.h"

#include "datalayer/Money.h"
#include "engine/accounts/AccountSide.h"

#include <cmath>

namespace jxc::stats {

namespace {

// Holds the totals of one kind of document: count, due and paid come from the headers, quantity
// and amount from the lines.
struct Counted {
    int count = 0;
    double quantity = 0;
    double amount = 0;
    double due = 0, paid = 0;  // the headers' sums, where the kind has them
};

// Headers of one kind in the period (and warehouse), with the sums of their lines.
struct DocumentKind {
    // These names are spliced into the SQL text, not bound, so they must be constants and never
    // input. The kinds are initialised by position, so the order of the fields matters.
    const char* header;
    const char* number;  // the header's number column
    const char* date;
    const char* warehouse;
    const char* lines;
    const char* lineNumber;  // the lines' number column
    const char* quantity;
    const char* amount;         // nullptr: the kind has no amounts
    // Set both or neither: only due is tested before both names go into the SQL.
    const char* due = nullptr;  // the header's due and paid columns, summed with the count
    const char* paid = nullptr;
};

// Headers and lines are summed by separate queries, because a join repeats the header for each
// line: a document with 100 due and three lines would count as 300. Both queries share one
// condition, so both must call the header table h.
Counted countDocuments(const DocumentKind& k, const Period& period, const QString& warehouseSn) {
    Where w;
    w.period(QStringLiteral("h.") + QLatin1String(k.date), period);
    w.equal(QStringLiteral("h.") + QLatin1String(k.warehouse), warehouseSn);
    Counted c;
    // The count and the header sums in one pass over the period's headers.
    const QString sums = k.due ? QStringLiteral(",coalesce(sum(h.%1),0) as due,coalesce(sum(h.%2),0) as paid")
                                     .arg(QLatin1String(k.due), QLatin1String(k.paid))
                               : QString();
    // The condition is appended after arg() has filled the template, so nothing in it is taken for
    // a place marker. An aggregate without group by returns one row even for an empty period, so
    // row 0 can be read unchecked.
    const Rows h = openSelect(
        QStringLiteral("select count(*) as n%1 from %2 h where ").arg(sums, QLatin1String(k.header)) + w.text(),
        SqlParams(w.params()));
    c.count = h.text(0, QStringLiteral("n")).toInt();
    if (k.due) {
        c.due = round4(h.number(0, QStringLiteral("due")));
        c.paid = round4(h.number(0, QStringLiteral("paid")));
    }
    // A kind without amounts selects a constant 0, which keeps the je column in place for the read
    // below.
    const QString amount = k.amount ? QStringLiteral("sum(l.%1)").arg(QLatin1String(k.amount)) : QStringLiteral("0");
    const Rows r =
        openSelect(QStringLiteral("select coalesce(sum(l.%1),0) as sl,coalesce(%2,0) as je from %3 l "
                                  "join %4 h on h.%5=l.%6 where ")
                           .arg(QLatin1String(k.quantity), amount, QLatin1String(k.lines), QLatin1String(k.header),
                                QLatin1String(k.number), QLatin1String(k.lineNumber)) +
                       w.text(),
                   SqlParams(w.params()));
    c.quantity = round4(r.number(0, QStringLiteral("sl")));
    c.amount = round4(r.number(0, QStringLiteral("je")));
    return c;
}

// Rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
QString whole(double v) { return QString::number(std::llround(v)); }
QString yuan(double v) { return generalNumber(v) + QStringLiteral("元"); }

}  // namespace

QString generalNumber(double v) { return moneyText(v); }

// Zero padding gives a fixed width, so months compare as text in calendar order: "2024-09" comes
// before "2024-10".
QString monthText(int year, int month) {
    return QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

BusinessFigures businessFigures(const Period& period, const QString& warehouseSn) {
    BusinessFigures f;
    const QString& w = warehouseSn;
    const Counted cg = countDocuments(
        {"jxc_jhd", "j_sn", "j_jhrq", "ck_sn", "jxc_jhsp", "j_sn", "jh_sl", "jh_zje", "j_yfje", "j_sfje"}, period, w);
    const Counted ct = countDocuments(
        {"jxc_thd", "gl_djh", "th_thrq", "ck_sn", "jxc_thsp", "gl_djh", "th_sl", "th_zje", "th_yfje", "th_sfje"},
        period, w);
    const Counted xs = countDocuments(
        {"jxc_lsxsd", "gl_djh", "ls_xsrq", "ck_sn", "jxc_lsxssp", "gl_djh", "ls_sl", "ls_zje", "ls_yfje", "ls_sfje"},
        period, w);
    const Counted xt = countDocuments(
        {"jxc_xsthd", "gl_djh", "th_xsrq", "ck_sn", "jxc_xsthsp", "gl_djh", "th_sl", "th_zje", "th_yfje", "th_sfje"},
        period, w);
    // Counted under the warehouse the goods leave (ck_out); with a warehouse chosen, transfers
    // into it are not included. No amount, due or paid columns here, so those sums stay 0.
    const Counted db =
        countDocuments({"jxc_kcdbd", "gl_djh", "db_dbrq", "ck_out", "jxc_dbsp", "gl_djh", "db_sl", nullptr}, period, w);
    const Counted bs =
        countDocuments({"jxc_bsd", "gl_djh", "bs_bsrq", "ck_sn", "jxc_bssp", "gl_djh", "bs_sl", "bs_zje"}, period, w);
    const Counted by =
        countDocuments({"jxc_byd", "gl_djh", "by_byrq", "ck_sn", "jxc_bysp", "gl_djh", "by_sl", "by_zje"}, period, w);
    f.cgds = cg.count, f.cgsl = cg.quantity, f.cgje = cg.amount;
    f.cgthds = ct.count, f.cgthsl = ct.quantity, f.cgthje = ct.amount;
    f.xsds = xs.count, f.xssl = xs.quantity, f.xsje = xs.amount;
    f.xsthds = xt.count, f.xsthsl = xt.quantity, f.xsthje = xt.amount;
    f.djzs = db.count, f.dczl = db.quantity;
    f.bsds = bs.count, f.bssl = bs.quantity, f.bsje = bs.amount;
    f.byds = by.count, f.bysl = by.quantity, f.byje = by.amount;

    // The stock now: per goods its quantity and value at moving-average cost; a goods without
    // stock is valued at its purchase price. Disabled goods and the discount goods are left out.
    // 1.0*: whole quantities and costs are stored, and sum, as integers, which would divide as integers.
    {
        // The warehouse condition sits inside the subquery, so the average cost is taken over the
        // selected stock rows only.
        Where stock;
        stock.equal(QStringLiteral("ck_sn"), w);
        // Example: 2 pieces at 10 and 1 at 11 give 31 / 3 = 10.3333, plus 0.0005, rounded to
        // 10.33, and a value of 30.99. The added 0.0005 makes averages round up from 0.0045 of a
        // yuan instead of 0.005. The test kcsl>0 also prevents a division by zero, and a negative
        // quantity lowers the total at the purchase price. The discount goods are bound last
        // because their placeholder ends the SQL.
        const Rows r = openSelect(
            QStringLiteral(
                "select coalesce(sum(s.kcsl),0) as sl,coalesce(sum(case when s.kcsl>0 then "
                "round((1.0*s.kcje/s.kcsl+0.0005)*100)/100.0 else coalesce(g.g_jj,0) end*s.kcsl),0) as je from "
                "(select g_sn,sum(kc_sl) as kcsl,sum(kc_sl*kc_cbj) as kcje from jxc_kcsp where ") +
                stock.text() +
                QStringLiteral(" group by g_sn) s join jxc_goods g on g.g_sn=s.g_sn where g.g_jy=0 and g.g_sn<>?"),
            SqlParams(QVariantList(stock.params()) << kDiscountGoods));
        f.kczl = round4(r.number(0, QStringLiteral("sl")));
        f.kczj = round4(r.number(0, QStringLiteral("je")));
    }

    // The period's payment documents: vouchers carry no warehouse, so they count in every
    // warehouse; an opening balance is no business of the period and no payment. A document's
    // draw on the advance is summed (it offsets that document's paid amount) but not counted.
    const auto vouchers = [&](const acct::AccountSide& s, int& count, double& sum) {
        // One query serves suppliers and customers, with the table and column names coming from
        // the side. The case has no else, so a row that is not a payment document yields null,
        // which count() skips while sum() still takes its amount.
        Where v;
        v.add(acct::paymentVoucher(s));
        v.period(acct::c(s.voucherDate), period);
        const Rows r = openSelect(
            QStringLiteral("select count(case when %1 then 1 end) as ds,coalesce(sum(%2),0) as je from %3 where ")
                    .arg(acct::paymentDocument(s), acct::c(s.voucherAdvance), acct::c(s.voucherTable)) +
                v.text(),
            SqlParams(v.params()));
        count = r.text(0, QStringLiteral("ds")).toInt();
        sum = round4(r.number(0, QStringLiteral("je")));
    };
    double paidByVouchers = 0, receivedByVouchers = 0;
    vouchers(acct::supplierSide(), f.ghsds, paidByVouchers);
    vouchers(acct::customerSide(), f.khds, receivedByVouchers);
    // Dues of purchases and returns are added as their headers store them, whereas texts()
    // subtracts the line amounts of returns.
    f.yfghs = round4(cg.due + ct.due);
    // Money paid to suppliers is what the documents paid plus what the payment vouchers paid,
    // as money received from customers adds the receipt vouchers.
    f.sfghs = round4(cg.paid + ct.paid + paidByVouchers);
    f.yskh = round4(xs.due + xt.due);
    f.sskh = round4(receivedByVouchers + xs.paid + xt.paid);

    {
        // Profit comes from the goods ledger, not from the sale documents. Rows flagged xs and xt
        // are summed together with the signs they are stored with.
        Where l;
        l.add(QStringLiteral("gl_flag in ('xs','xt')"));
        l.period(QStringLiteral("gl_kdrq"), period);
        l.equal(QStringLiteral("ck_sn"), w);
        const Rows r = openSelect(QStringLiteral("select coalesce(sum(gl_lr),0) as xslr,coalesce(sum(gl_zje),0) as zje "
                                                 "from jxc_goodslist where ") +
                                      l.text(),
                                  SqlParams(l.params()));
        f.xslr = round4(r.number(0, QStringLiteral("xslr")));
        // Cost and margin are based on the ledger's own amount, not on xsje, so that cost and
        // profit add up to it: an amount of 1000 with a profit of 250 leaves a cost of 750.
        const double zje = round4(r.number(0, QStringLiteral("zje")));
        f.xscb = round4(zje - f.xslr);
        f.xsmll = share(f.xslr, zje);
    }
    return f;
}

// The keys are the names of the fields, plus a few derived ones such as cgzsl, cgzje and drzl.
QMap<QString, QString> BusinessFigures::texts() const {
    QMap<QString, QString> t;
    t[QStringLiteral("cgds")] = QString::number(cgds);
    t[QStringLiteral("cgthds")] = QString::number(cgthds);
    t[QStringLiteral("cgsl")] = whole(cgsl);
    t[QStringLiteral("cgje")] = yuan(cgje);
    t[QStringLiteral("cgthsl")] = whole(cgthsl);
    t[QStringLiteral("cgthje")] = yuan(cgthje);
    // Both quantities are rounded before subtracting, so the net agrees with the two numbers
    // shown: 10.5 and 3.4 show as 11 and 3, net 8, where rounding 7.1 would show 7.
    t[QStringLiteral("cgzsl")] = generalNumber(double(std::llround(cgsl) - std::llround(cgthsl)));
    t[QStringLiteral("cgzje")] = moneyFixed(cgje - cgthje);
    t[QStringLiteral("xsds")] = QString::number(xsds);
    t[QStringLiteral("xsthds")] = QString::number(xsthds);
    t[QStringLiteral("xssl")] = whole(xssl);
    t[QStringLiteral("xsje")] = yuan(xsje);
    t[QStringLiteral("xsthsl")] = whole(xsthsl);
    t[QStringLiteral("xsthje")] = yuan(xsthje);
    t[QStringLiteral("xszsl")] = generalNumber(double(std::llround(xssl) - std::llround(xsthsl)));
    t[QStringLiteral("xszje")] = moneyFixed(xsje - xsthje);
    t[QStringLiteral("djzs")] = QString::number(djzs);
    t[QStringLiteral("dczl")] = whole(dczl);
    // The quantity moved in repeats the quantity moved out, as both describe the same transfer
    // lines.
    t[QStringLiteral("drzl")] = whole(dczl);
    t[QStringLiteral("bsds")] = QString::number(bsds);
    t[QStringLiteral("byds")] = QString::number(byds);
    t[QStringLiteral("bssl")] = whole(bssl);
    t[QStringLiteral("bsje")] = yuan(bsje);
    t[QStringLiteral("bysl")] = whole(bysl);
    t[QStringLiteral("byje")] = yuan(byje);
    t[QStringLiteral("kczl")] = whole(kczl);
    t[QStringLiteral("kczj")] = yuan(kczj);
    t[QStringLiteral("ghsds")] = QString::number(ghsds);
    t[QStringLiteral("khds")] = QString::number(khds);
    t[QStringLiteral("yfghs")] = moneyFixed(yfghs) + QStringLiteral("元");
    t[QStringLiteral("sfghs")] = moneyFixed(sfghs) + QStringLiteral("元");
    t[QStringLiteral("yskh")] = moneyFixed(yskh) + QStringLiteral("元");
    t[QStringLiteral("sskh")] = moneyFixed(sskh) + QStringLiteral("元");
    t[QStringLiteral("xscb")] = yuan(xscb);
    t[QStringLiteral("xslr")] = yuan(xslr);
    t[QStringLiteral("xsmll")] = generalNumber(xsmll) + QStringLiteral("%");
    return t;
}

// Takes the stored rows as they are and adds only lrl, the share of yy_xslr in yy_xsje. The
// warehouse plays no part.
Query dailyAnalysisQuery(const Period& period) {
    Where w;
    w.period(QStringLiteral("yy_rq"), period);
    return {QStringLiteral("select id,yy_rq,yy_cgsl,yy_cgje,yy_xssl,yy_xsje,yy_xscb,yy_xslr,") +
                shareSql(QStringLiteral("yy_xslr"), QStringLiteral("yy_xsje")) +
                QStringLiteral(" as lrl,a_name from jxc_tempyyfx where ") + w.text() +
                QStringLiteral(" order by id desc"),
            w.params()};
}
Rows dailyAnalysis(const Period& period) { return run(dailyAnalysisQuery(period)); }

Query monthlyAnalysisQuery(const QString& firstMonth, const QString& lastMonth) {
    return {
        QStringLiteral("select js_rq,sl,zje,cgsl,cgje,xssl,xsje,xscb,xslr,") +
            shareSql(QStringLiteral("xslr"), QStringLiteral("xsje")) +
            QStringLiteral(
                " as lrl from (select js_rq,round(sum(js_sl)*10000)/10000.0 as sl,round(sum(js_zje)*100)/100.0 as zje,"
                "round(sum(js_xssl)*10000)/10000.0 as xssl,round(sum(js_xsje)*100)/100.0 as "
                "xsje,round(sum(js_cgsl)*10000)/10000.0 as cgsl,"
                "round(sum(js_cgje)*100)/100.0 as cgje,round(sum(js_xslr)*100)/100.0 as "
                "xslr,round(sum(js_xscb)*10000)/10000.0 as xscb "
                "from jxc_kcjs where js_rq>=? and js_rq<=? group by js_rq) order by js_rq desc"),
        {firstMonth, lastMonth}};
}
Rows monthlyAnalysis(const QString& firstMonth, const QString& lastMonth) {
    return run(monthlyAnalysisQuery(firstMonth, lastMonth));
}

}  // namespace jxc::stats

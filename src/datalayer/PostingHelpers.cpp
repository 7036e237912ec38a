/*
 * Carries out the bookkeeping steps that postings have in common, mostly as single SQL statements.
 * Opening a day or month first looks for existing rows and writes only when there are none;
 * counters and account balances are changed inside the update itself, so no value is read out and
 * written back. Partner balances are summed afresh from documents and vouchers by balanceOf, apart
 * from the outstanding figure, which is read from the partner's row. Operator name and settings
 * come from the shared login state.
 */
#include "datalayer/PostingHelpers.h"

#include "datalayer/Clock.h"
#include "datalayer/Codes.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"

namespace jxc {

namespace {

bool dayRowExists(const QString& day) {
    return recordExists(QStringLiteral("jxc_tempyyfx"), QStringLiteral("yy_rq"), QStringLiteral("where yy_rq=?"),
                        {day});
}

// A row of any one warehouse is enough to count the month as opened.
bool monthRowsExist(const QString& month) {
    return recordExists(QStringLiteral("jxc_kcjs"), QStringLiteral("js_rq"), QStringLiteral("where js_rq=?"),
                        {month});
}

// Sums of one partner's documents and vouchers. `sql` yields jy, js, ty, ts, gs, lw with
// the partner code bound to every `?`; no row when the partner does not exist.
PartnerBalance balanceOf(const QString& sql, const QString& partnerSn, double outstandingSign) {
    // The same code is bound six times, so the SQL passed in must hold exactly six placeholders:
    // five sums and the partner's row.
    const Rows r = openSelect(sql, QVariantList(6, partnerSn));
    double due = 0, paid = 0, outstanding = 0;
    if (!r.isEmpty()) {
        // Return documents are added with the sign they are stored with, not subtracted here.
        due = roundTo(r.number(0, QStringLiteral("jy")) + r.number(0, QStringLiteral("ty")), 2);
        paid = roundTo(r.number(0, QStringLiteral("js")) + r.number(0, QStringLiteral("ts")) +
                           r.number(0, QStringLiteral("gs")),
                       2);
        // The sign turns the stored figure into "positive means owed": with -1 a supplier's -250
        // shows as "250". A zero turned to -0 still prints as "0", because moneyText rounds it
        // away.
        outstanding = outstandingSign * r.number(0, QStringLiteral("lw"));
    }
    return {moneyText(due), moneyText(paid), moneyText(outstanding)};
}

}  // namespace

void ensureDayFiguresRow(const QString& day) {
    // A plain read first, so that once the day is opened later calls end without a transaction.
    if (dayRowExists(day)) return;
    Transaction tx;
    // Checked again under the write lock: the other program may have created it meanwhile.
    execSQL(QStringLiteral("insert or ignore into jxc_tempyyfx (yy_rq,yy_cgsl,yy_cgje,yy_xssl,yy_xsje,yy_xscb,"
                           "yy_xslr,a_name) select ?,0,0,0,0,0,0,? "
                           "where not exists (select 1 from jxc_tempyyfx where yy_rq=?)"),
            {day, login().operatorName, day});
    tx.commit();
}

// Opening value is quantity times cost summed over the goods: 10 at 2.5 and 4 at 3 give js_sl 14
// and js_zje 37. The left join keeps warehouses without stock, which open with zeros.
void initKcjs(const QString& month) {
    if (monthRowsExist(month)) return;
    Transaction tx;
    // Checked again under the write lock: the other program may have been first.
    if (!monthRowsExist(month)) {
        // One statement: the rows of all warehouses with their opening stock, so that no
        // posting can fall between creating a row and setting its figures.
        execSQL(QStringLiteral(
                "insert or ignore into jxc_kcjs (js_rq,js_sl,js_zje,ck_sn,js_xssl,js_xsje,js_cgsl,js_cgje,"
                "js_xslr,js_xscb) "
                "select ?,round(coalesce(s.sl,0),4),round(coalesce(s.zje,0),4),c.ck_sn,0,0,0,0,0,0 "
                "from jxc_ckxx c left join (select ck_sn,sum(kc_sl) as sl,sum(kc_sl*kc_cbj) as zje "
                "from jxc_kcsp group by ck_sn) s on s.ck_sn=c.ck_sn order by c.id"),
                {month});
    }
    tx.commit();
}

void updateBankBalance(const QString& accountName, double amount, const QString& kind) {
    // Set in both branches that reach the update; any other kind returns before it is read. A
    // negative amount reverses the effect: "cg" with 100 takes a balance of 500 to 400, with -100
    // to 600.
    double signedAmount;
    if (kind == QLatin1String("cg"))
        signedAmount = -amount;
    else if (kind == QLatin1String("xs"))
        signedAmount = amount;
    else
        return;
    // An account whose balance is still null starts from 0; without coalesce the sum would stay
    // null.
    execSQL(QStringLiteral("update jxc_yhzh set yh_zje=round(coalesce(yh_zje,0)+?,4) where yh_name=?"),
            {signedAmount, accountName});
}

void addUserCgCount(const QString& userSn) {
    // A null counter counts as 0, so the first document gives 1.
    execSQL(QStringLiteral("update jxc_user set u_cgpl=coalesce(u_cgpl,0)+1 where u_sn=?"), {userSn});
}

void addUserXsCount(const QString& userSn) {
    execSQL(QStringLiteral("update jxc_user set u_xspl=coalesce(u_xspl,0)+1 where u_sn=?"), {userSn});
}

void setSupplierOpeningPayable(const QString& ghsSn, double amount, const QString& note) {
    // The number is drawn under the write lock, so the other program cannot take it too.
    Transaction tx;
    // je is 0 on purpose of the sums: supplierBalance adds up only vouchers with gf_je<>0, so this
    // opening row is not counted as paid. The number must be drawn after the transaction has
    // begun.
    const QVariantMap values{
        {QStringLiteral("sn"), getDjh(QStringLiteral("jxc_ghsfk"), QStringLiteral("gf_sn"), QStringLiteral("GF"))},
        {QStringLiteral("fkrq"), Clock::todayText()},
        {QStringLiteral("fkfs"), QStringLiteral("期初应付")},
        {QStringLiteral("fkje"), round4(amount)},
        {QStringLiteral("je"), 0},
        {QStringLiteral("note"), note},
        {QStringLiteral("usn"), getDefaultUserSn()},
        {QStringLiteral("aname"), login().operatorName},
        {QStringLiteral("ghssn"), ghsSn},
    };
    // Values are matched by name, since the map does not keep the order in which they were listed.
    // Each placeholder needs its key above.
    execSQL(QStringLiteral("insert into jxc_ghsfk (gf_sn,gf_fkrq,gf_fkfs,gf_fkje,gf_je,gf_note,u_sn,a_name,ghs_sn)"
                           " values (:sn,:fkrq,:fkfs,:fkje,:je,:note,:usn,:aname,:ghssn)"),
            values);
    tx.commit();
}

// Goods and warehouse are bound in the reverse of the parameter order, following the SQL. An empty
// stored quantity also gives "0".
QString getStockQty(const QString& ckSn, const QString& goodsSn) {
    const QString v = getFieldValue(
        QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1"), {goodsSn, ckSn});
    return v.isEmpty() ? QStringLiteral("0") : v;
}

QString getStockQtyAll(const QString& ckSn, const QString& goodsSn, const QString& flag) {
    // Only the exact text "all" selects the total; ckSn is then ignored, and the figure is the one
    // kept on the goods row, not a sum over jxc_kcsp.
    if (flag != QLatin1String("all")) return getStockQty(ckSn, goodsSn);
    const QString v =
        getFieldValue(QStringLiteral("select g_kc from jxc_goods where g_sn=? order by id limit 1"), {goodsSn});
    return v.isEmpty() ? QStringLiteral("0") : v;
}

// Vouchers with gf_je 0, such as the row setSupplierOpeningPayable writes, stay out of the paid
// sum.
PartnerBalance supplierBalance(const QString& ghsSn) {
    return balanceOf(QStringLiteral("select (select sum(j_yfje) from jxc_jhd where ghs_sn=?) as jy,"
                                    "(select sum(j_sfje) from jxc_jhd where ghs_sn=?) as js,"
                                    "(select sum(th_yfje) from jxc_thd where ghs_sn=?) as ty,"
                                    "(select sum(th_sfje) from jxc_thd where ghs_sn=?) as ts,"
                                    "(select sum(gf_fkje) from jxc_ghsfk where gf_je<>0 and ghs_sn=?) as gs,"
                                    "ghs_lwje as lw from jxc_ghsxx where ghs_sn=? order by id limit 1"),
                     ghsSn, -1.0);
}

// The customer's counterpart, built on sales and sales returns. The stored balance is already
// positive when the customer owes, so its sign is kept.
PartnerBalance customerBalance(const QString& khSn) {
    return balanceOf(QStringLiteral("select (select sum(ls_yfje) from jxc_lsxsd where kh_sn=?) as jy,"
                                    "(select sum(ls_sfje) from jxc_lsxsd where kh_sn=?) as js,"
                                    "(select sum(th_yfje) from jxc_xsthd where kh_sn=?) as ty,"
                                    "(select sum(th_sfje) from jxc_xsthd where kh_sn=?) as ts,"
                                    "(select sum(kf_fkje) from jxc_khfk where kf_je<>0 and kh_sn=?) as gs,"
                                    "kh_lwje as lw from jxc_khxx where kh_sn=? order by id limit 1"),
                     khSn, 1.0);
}

void clearExpiredSpecials() {
    // The comparison is strict, so a special ending today lasts through today. Those with g_tjqx 0
    // have no time limit and are left alone.
    execSQL(QStringLiteral("update jxc_goods set g_tjsp=0,g_tjqx=0,g_ks=null,g_js=null "
                           "where g_tjsp<>0 and g_tjqx<>0 and g_js<?"),
            {Clock::todayText()});
}

void clearOldPosHangs() {
    // isOn takes empty text as on, so old holds are deleted unless the setting is "0" or "False".
    if (!isOn(login().cs_poshooktoday)) return;
    // Compared with the bare date, so a hold stamped with a date alone still counts as today's.
    const QString today = Clock::todayText();
    Transaction tx;
    // Lines go before their heads, because they are found through the heads; with the heads gone
    // first, this would match nothing and leave the lines behind.
    execSQL(QStringLiteral("delete from jxc_posxssp where gl_djh in "
                           "(select gl_djh from jxc_posxsd where pos_note='gd' and pos_xsrq<?)"),
            {today});
    // The condition must stay the same as in the subquery above, or heads and lines would no
    // longer be deleted together.
    execSQL(QStringLiteral("delete from jxc_posxsd where pos_note='gd' and pos_xsrq<?"), {today});
    tx.commit();
}

}  // namespace jxc

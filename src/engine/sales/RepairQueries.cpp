/*
 * Reads sales, repair orders, parts and stock for the repair windows, and changes the part lines
 * of an order still being entered. Chosen parts first live as scratch rows in jxc_tempspxf, kept
 * apart by operator name; addChosenParts copies them to jxc_wxsp under the draft's number. From
 * then on updatePartLine and deletePartLine work on the copies. These three open a Transaction and
 * call requireUnsaved before they write, whereas the scratch row functions are single statements
 * without either.
 */
#include "engine/sales/RepairQueries.h"

#include "datalayer/Money.h"
#include "datalayer/Refusal.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/documents/DocumentQuery.h"

namespace jxc::repairquery {

namespace {

QString dayText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
// The date columns are compared as text, so the upper limit carries the last second of the day.
// With the bare day as limit, a row stamped 14:30 on the last day would sort after it and drop
// out.
QString endText(const QDate& d) { return dayText(d) + QStringLiteral(" 23:59:59"); }

// Begins with "and" and uses alias a, so it fits only behind an existing where clause over such a
// table, and it takes one pattern as its parameter. The doubled backslash is a single one in the
// SQL.
const QString kNumberLike = QStringLiteral(" and lower(a.gl_djh) like lower(?) escape '\\'");

// An empty number counts as unsaved without asking the database.
bool savedOrder(const QString& number) {
    return !number.isEmpty() &&
           !getFieldValue(QStringLiteral("select 1 from jxc_wxd where gl_djh=? limit 1"), {number}).isEmpty();
}

// Inside the change's transaction: the order is still being entered, under the number its draft
// holds now (read back from the reservation).
void requireUnsaved(const DocumentDraft& order) {
    // The number is tested twice because requireReservation may bring a different one. The first
    // test names the number the draft knew; the second covers the one it holds afterwards, which
    // the caller then writes under.
    const QString known = order.number();
    refuseIf(savedOrder(known), QStringLiteral("维修单%1已经保存，不能修改！").arg(known));
    order.requireReservation();
    refuseIf(savedOrder(order.number()), QStringLiteral("维修单%1已经保存，不能修改！").arg(order.number()));
}

const QString kLineGone = QStringLiteral("该配件已不在当前维修单中！");

}  // namespace

// Has the column names of customerSales but in another order, so a list fed by both must read them
// by name. The blank texts and zeros stand in for sale figures these customers lack.
Rows customersWithoutSales() {
    return openSelect(
        QStringLiteral("select kh_sn,kh_name,'' as a_name,'' as u_name,'' as ls_note,'' as gl_djh,"
                       "'' as ls_xsrq,0 as yfje,0 as ls_sfje,0 as ls_yhje,0 as wfje from jxc_khxx "
                       "where kh_pl=0 order by id"));
}

Rows customerSales(const RepairFilter& f, bool repairCustomersOnly) {
    // yfje adds ls_yhje back to ls_yfje, while wfje is what remains of ls_yfje after payment. With
    // ls_yfje 95, ls_yhje 5 and ls_sfje 60, the row shows yfje 100 and wfje 35. A sale without a
    // customer row drops out; one without a staff row stays.
    QString sql =
        QStringLiteral(
            "select a.gl_djh,a.ls_xsrq,a.ls_yfje+a.ls_yhje as yfje,a.ls_sfje,a.ls_yhje,a.ls_yfje-a.ls_sfje as wfje,"
            "a.a_name,a.ls_note,b.kh_name,c.u_name,a.kh_sn from jxc_lsxsd a join jxc_khxx b on a.kh_sn=b.kh_sn "
            "left join jxc_user c on a.u_sn=c.u_sn where a.ls_xsrq>=? and a.ls_xsrq<=?") +
        kNumberLike;
    // The values follow the order of the question marks: period, number pattern, then the customer
    // if one is given. A new condition with a parameter must append its value at the same place.
    QVariantList params{dayText(f.from), endText(f.to), containsPattern(f.numberText)};
    if (!f.customerSn.isEmpty()) {
        sql += QStringLiteral(" and a.kh_sn=?");
        params << f.customerSn;
    }
    if (repairCustomersOnly) sql += QStringLiteral(" and b.kh_pl>0");
    return openSelect(sql + QStringLiteral(" order by a.id desc"), params);
}

Rows customerRepairs(const QString& customerSn) {
    return openSelect(QStringLiteral("select a.*,b.u_name,a.id as hid from jxc_wxd a left join jxc_user b on "
                                     "a.u_sn=b.u_sn where a.kh_sn=? order by a.id desc"),
                      {customerSn});
}

Rows repairOrders(const RepairFilter& f, RepairKind kind) {
    QString sql = QStringLiteral(
                      "select a.*,b.u_name,c.kh_name from jxc_wxd a left join jxc_user b on a.u_sn=b.u_sn left join "
                      "jxc_khxx c on "
                      "a.kh_sn=c.kh_sn where a.wx_xsrq>=? and a.wx_xsrq<=?") +
                  kNumberLike;
    QVariantList params{dayText(f.from), endText(f.to), containsPattern(f.numberText)};
    if (!f.customerSn.isEmpty()) {
        sql += QStringLiteral(" and a.kh_sn=?");
        params << f.customerSn;
    }
    // RepairKind::Any adds no condition. An order with both labour and parts passes either of the
    // other two filters.
    if (kind == RepairKind::WithLabour) sql += QStringLiteral(" and a.wx_wxfy<>0");
    if (kind == RepairKind::WithParts) sql += QStringLiteral(" and a.wx_pjfy<>0");
    return openSelect(sql + QStringLiteral(" order by a.id desc"), params);
}

Rows partLines(const QString& number) {
    // sj is the price after its rate: 20 at a rate of 0.9 gives 18. The join is an inner one, so a
    // line whose goods row is gone is not returned.
    return openSelect(QStringLiteral("select a.*,a.wx_dj*a.wx_dzl as sj,b.g_name,b.dw_name,b.gg_name,b.color_name "
                                     "from jxc_wxsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id"),
                      {number});
}

Rows repairOrder(const QString& number) {
    return openSelect(QStringLiteral("select a.*,b.kh_name,c.u_name from jxc_wxd a left join jxc_khxx b on "
                                     "a.kh_sn=b.kh_sn left join jxc_user c on a.u_sn=c.u_sn where a.gl_djh=? "
                                     "order by a.id limit 1"),
                      {number});
}

void deletePartLine(const DocumentDraft& order, qint64 id) {
    Transaction tx;
    requireUnsaved(order);
    // The line must match by id, number and operator. Any count other than 1 refuses, and the
    // transaction then ends without its commit.
    refuseIf(execSQL(QStringLiteral("delete from jxc_wxsp where id=? and gl_djh=? and a_name=?"),
                     {id, order.number(), order.operatorName()}) != 1,
             kLineGone);
    tx.commit();
}

QString stockText(const QString& goodsSn, const QString& warehouseSn) {
    const QString q =
        getFieldValue(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1"),
                      {goodsSn, warehouseSn});
    // Empty text covers a missing stock row, which the lists show as "0"; averageCostText hands
    // its empty text on unchanged.
    return q.isEmpty() ? QStringLiteral("0") : moneyText(toNumber(q));
}

Rows recentGoods(bool bought, const QString& warehouseSn) {
    // The innermost select takes the 100 newest ledger rows and only then groups them, so goods
    // sold five times use five of the 100 places. Goods 00000000 are left out before the limit and
    // use none. A stock row in the warehouse is required, but its quantity is not tested. The
    // frequency column is spliced in from fixed names, since a bound parameter cannot stand for a
    // column.
    return openSelect(
        QStringLiteral("select a.g_sn,a.g_name,a.g_jm,a.dw_name,a.gg_name,a.color_name,a.g_kc,k.kc_sl,t.gl_kdrq,a.") +
            (bought ? QStringLiteral("g_cgpl") : QStringLiteral("g_xspl")) +
            QStringLiteral(" as pl from (select g_sn,max(gl_kdrq) as gl_kdrq from (select g_sn,gl_kdrq from "
                           "jxc_goodslist where gl_flag=? and g_sn<>'00000000' order by id desc limit 100) r "
                           "group by g_sn) t,jxc_goods a,jxc_kcsp k where t.g_sn=a.g_sn and k.g_sn=a.g_sn and "
                           "k.ck_sn=? order by pl desc,a.g_sn"),
        {bought ? QStringLiteral("cj") : QStringLiteral("xs"), warehouseSn});
}

void addChosenParts(const DocumentDraft& order) {
    Transaction tx;
    requireUnsaved(order);
    // ts_zje goes into both wx_zje and wx_zhje; updatePartLine later changes only the first. The
    // scratch rows are not removed here, so a second call would copy them again.
    execSQL(QStringLiteral("insert into jxc_wxsp (gl_djh,wx_dj,wx_sl,wx_zje,g_sn,a_name,wx_dzl,wx_zhje,g_xlh) "
                           "select ?,ts_dj,ts_sl,ts_zje,g_sn,a_name,ts_dzl,ts_zje,g_xlh from jxc_tempspxf "
                           "where a_name=? order by id"),
            {order.number(), order.operatorName()});
    tx.commit();
}

Rows chosenPart(qint64 id, const QString& operatorName) {
    return openSelect(QStringLiteral("select ts_dj as dj,ts_dzl as dzl,ts_sl as sl,g_xlh from "
                                     "jxc_tempspxf where id=? and a_name=?"),
                      {id, operatorName});
}

QString averageCostText(const QString& goodsSn, const QString& warehouseSn) {
    return getFieldValue(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1"),
                         {goodsSn, warehouseSn});
}

void addChosenPart(const QString& goodsSn, double price, double quantity, double amount, double rate,
                   const QString& serials, const QString& operatorName) {
    execSQL(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,a_name,g_xlh) "
                           "values (?,?,?,?,?,?,?)"),
            {goodsSn, price, quantity, amount, rate, operatorName, serials});
}

void updateChosenPart(qint64 id, double price, double quantity, double amount, double rate, const QString& serials,
                      const QString& operatorName) {
    // The operator name in the condition keeps one operator from changing another's row. The count
    // of changed rows is not checked, unlike in updatePartLine.
    execSQL(QStringLiteral("update jxc_tempspxf set ts_dj=?,ts_sl=?,ts_zje=?,ts_dzl=?,g_xlh=? where id=? and "
                           "a_name=?"),
            {price, quantity, amount, rate, serials, id, operatorName});
}

void updatePartLine(const DocumentDraft& order, qint64 id, double price, double quantity, double amount, double rate,
                    const QString& serials) {
    Transaction tx;
    requireUnsaved(order);
    // The amount is stored as the caller passes it and is not recomputed from price, quantity and
    // rate.
    refuseIf(execSQL(QStringLiteral("update jxc_wxsp set wx_dj=?,wx_sl=?,wx_zje=?,wx_dzl=?,g_xlh=? where id=? and "
                                    "gl_djh=? and a_name=?"),
                     {price, quantity, amount, rate, serials, id, order.number(), order.operatorName()}) != 1,
             kLineGone);
    tx.commit();
}

}  // namespace jxc::repairquery

/*
 * Turns a configuration sheet into a stored document and, once submitted, into a sale. finishSheet
 * copies the charged working rows into jxc_pzzcnr, writes the header in jxc_pzzc with pz_flag 1
 * for a submission or 0 for a held sheet, and deletes the working rows. postHeldSheet later moves
 * a held sheet from 0 to 1. Both paths end in post(), which builds the sale from the stored
 * document and not from the form, so header and lines must be written before it runs. Held sheets
 * can be listed, and deleted while their flag is still 0.
 */
#include "engine/assemblydesk/DeskPosting.h"

#include "engine/assemblydesk/DeskSheet.h"

#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingKit.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/documents/DocumentPosting.h"
#include "engine/sales/SalePosting.h"
#include "engine/stock/StockPosting.h"

namespace jxc::desk {

namespace {

// The lines of a stored configuration document that its sale posts: a part and a quantity above 0
// (a sheet stores only its charged rows; isCharged).
const QString kChargeable = QStringLiteral(" and g_sn<>'' and g_sn is not null and pz_sl>0");

// Every header that holds XS numbers.
const QList<std::pair<QString, QString>> kXsHeaders{{QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh")},
                                                    {QStringLiteral("jxc_posxsd"), QStringLiteral("gl_djh")},
                                                    {QStringLiteral("jxc_shdj"), QStringLiteral("gl_djh")},
                                                    {QStringLiteral("jxc_pzzc"), QStringLiteral("gl_djh")}};

// The document's lines as a sale posts them.
Rows saleLinesOf(const QString& number) {
    // The aliases give the stored columns the names under which postSaleOfLines receives its
    // lines, with constants for dzl and g_xlh. The id settles the order where pz_order repeats.
    return openSelect(QStringLiteral("select g_sn,pz_dj as dj,1 as dzl,pz_sl as sl,pz_zje as zje,a_name,null as g_xlh "
                                     "from jxc_pzzcnr where gl_djh=?") +
                          kChargeable + QStringLiteral(" order by pz_order,id"),
                      {number});
}

// Needs the header and lines already stored, and opens no transaction of its own. A refusal here
// therefore leaves the caller's transaction uncommitted, including the flag or rows it has just
// written.
SheetResult post(const QString& number, const QString& log, const LoginState& who) {
    const Rows h = openSelect(QStringLiteral("select * from jxc_pzzc where gl_djh=? limit 1"), {number});
    refuseIf(h.isEmpty(), QStringLiteral("配置单%1已不存在！").arg(number));
    Sale sale;
    sale.number = number;
    sale.customerSn = h.text(0, QStringLiteral("kh_sn"));
    sale.warehouseSn = h.text(0, QStringLiteral("ck_sn"));
    sale.staffSn = h.text(0, QStringLiteral("u_sn"));
    sale.date = h.text(0, QStringLiteral("pz_xsrq"));
    sale.received = h.number(0, QStringLiteral("pz_sfje"));
    sale.account = h.text(0, QStringLiteral("pz_kmmc"));
    sale.remark = h.text(0, QStringLiteral("pz_note"));
    // What was not received is booked as a discount, in line with the pz_yhje that finishSheet
    // stores: a due of 500 with 480 settled gives 20.
    sale.differenceMode = QLatin1String(kSaleDiscount);
    // The sale is the sheet's operator's, whoever posts it.
    LoginState as = who;
    as.operatorName = h.text(0, QStringLiteral("a_name"));
    const SaleResult r = postSaleOfLines(sale, saleLinesOf(number), QStringLiteral("前台销售"), log, as);
    SheetResult out;
    out.number = number;
    out.due = r.receivable;
    out.settled = r.received;
    out.discount = r.difference;
    out.lines = r.lineCount;
    return out;
}

// The header's own fields in the order they are refused.
void checkSheetHeader(int lines, const SheetHeader& header) {
    refuseIf(lines == 0, QStringLiteral("单据中没有配件信息，不能保存！"));
    // The name is required along with the number because finishSheet compares it with the
    // customer's stored name.
    refuseIf(header.customerName.trimmed().isEmpty() || header.customerSn.isEmpty(), QStringLiteral("请选择客户！"));
    refuseIf(header.staffSn.isEmpty(), QStringLiteral("请选择装机顾问！"));
    refuseIf(header.warehouseSn.isEmpty(), QStringLiteral("请选择仓库！"));
}

}  // namespace

// Gives an early refusal while the form is still open, using the form's own line count.
// finishSheet repeats the header checks against the working rows and also tests the date, which is
// not checked here.
SheetHeader sheetInput(const SheetForm& form) {
    SheetHeader h;
    h.customerSn = form.customerSn;
    h.customerName = form.customerName;
    h.warehouseSn = form.warehouseSn;
    h.staffSn = form.staffSn;
    h.date = form.date.toString(QStringLiteral("yyyy-MM-dd"));
    h.account = form.account;
    h.note = form.note;
    h.settled = form.settled;
    checkSheetHeader(form.lineCount, h);
    return h;
}

void checkSettled(double settled, double due) {
    // Rounding comes first, so a tiny negative remainder such as -0.00001 counts as zero. Settling
    // less than the due is allowed, since the rest becomes the discount; settling 501 of 500 is
    // refused.
    const double s = round4(settled);
    refuseIf(!(s >= 0) && !isZero(s), QStringLiteral("结算金额不能小于0！"));
    refuseIf(compareMoney(s, due) > 0, QStringLiteral("结算金额不能大于应收金额！"));
}

// postHeldSheet asks this itself, while finishSheet is given the decision as its stockTest
// argument.
bool stockTestApplies(const LoginState& who) { return !negativeStockAllowed(who); }

namespace {

// The names of the rows (g_name, sl summed per goods, kc the warehouse's stock) that ask for more.
QStringList namesBeyondStock(const Rows& r) {
    // Asking for exactly what is in stock passes: 3 of 3 is fine, 4 of 3 puts the name on the
    // list.
    QStringList names;
    for (int i = 0; i < r.count(); ++i)
        if (compareMoney(r.number(i, QStringLiteral("sl")), r.number(i, QStringLiteral("kc"))) > 0)
            names << r.text(i, QStringLiteral("g_name"));
    return names;
}

// The parts of the stored document `number` beyond the stock of its warehouse.
QStringList shortPartsOfDocument(const QString& number, const QString& warehouseSn) {
    // Quantities are summed per goods before the comparison, so two lines of 2 against a stock of
    // 3 are short although each would fit alone. A part without stock rows in this warehouse
    // counts as 0, and min(pz_order) lists the names in document order.
    return namesBeyondStock(openSelect(
        QStringLiteral("select a.g_sn,min(g.g_name) as g_name,sum(a.pz_sl) as sl,"
                       "coalesce((select sum(k.kc_sl) from jxc_kcsp k where k.g_sn=a.g_sn and k.ck_sn=?),0) as kc,"
                       "min(a.pz_order) as o from jxc_pzzcnr a left join jxc_goods g on g.g_sn=a.g_sn where "
                       "a.gl_djh=? and a.g_sn<>'' and a.g_sn is not null and a.pz_sl>0 group by a.g_sn order by o"),
        {warehouseSn, number}));
}

}  // namespace

QStringList shortParts(const QString& number, const QString& operatorName, const QString& warehouseSn) {
    // The charged rows of the sheet, summed per goods in the order the goods first come.
    const Rows sheet = sheetRows({number, operatorName});
    // `goods` and `names` run in parallel and keep the order of first appearance, which the hash
    // of summed quantities does not.
    QStringList goods, names;
    QHash<QString, double> asked;
    for (int i = 0; i < sheet.count(); ++i) {
        if (!isCharged(sheet, i)) continue;
        const QString g = sheet.text(i, QStringLiteral("g_sn"));
        if (!asked.contains(g)) {
            goods << g;
            names << sheet.text(i, QStringLiteral("g_name"));
        }
        asked[g] += sheet.number(i, QStringLiteral("pz_sl"));
    }
    QVector<QVector<QVariant>> rows;
    for (int i = 0; i < goods.size(); ++i) {
        const double held = toNumber(
            getFieldValue(QStringLiteral("select coalesce(sum(kc_sl),0) from jxc_kcsp where g_sn=? and ck_sn=?"),
                          {goods.at(i), warehouseSn}));
        // Rounding the sum removes floating-point residue that could make an exact fit look like a
        // shortage.
        rows.append({names.at(i), round4(asked.value(goods.at(i))), held});
    }
    // The totals are packed as Rows so that working sheets and stored documents go through the
    // same comparison.
    return namesBeyondStock(
        Rows::fromValues({QStringLiteral("g_name"), QStringLiteral("sl"), QStringLiteral("kc")}, rows));
}

QString shortageMessage(const QStringList& names) {
    QString m;
    for (const QString& n : names) m += n + QStringLiteral("\r\n\r\n");
    return m + QStringLiteral("库存为0或销售数量大于库存，不能销售！");
}

// Checks everything first, then stores lines and header, then posts or holds, all in one
// transaction; a refusal at any step leaves the working rows there to be corrected.
SheetResult finishSheet(DocumentDraft& draft, const SheetHeader& header, SheetEnd end, bool stockTest,
                        const LoginState& who) {
    Transaction tx;
    draft.requireReservation();
    const QString number = draft.number();
    const QString op = draft.operatorName();
    const SqlParams own{number, op};

    // What is stored and charged is what the sheet shows: its charged rows.
    const Rows sheet = sheetRows({number, op});
    int lines = 0;
    for (int i = 0; i < sheet.count(); ++i)
        if (isCharged(sheet, i)) ++lines;
    // Checked again with the count just taken from the working rows, which may differ from the one
    // the form supplied.
    checkSheetHeader(lines, header);
    const QString customer = posting::partyName(posting::Party::Customer, header.customerSn);
    // Number and name must still belong together; a name altered after the customer was chosen
    // would otherwise be saved under the old number.
    refuseIf(customer.trimmed() != header.customerName.trimmed(), QStringLiteral("请从客户列表中选择客户！"));
    posting::partyName(posting::Party::Staff, header.staffSn);
    posting::partyName(posting::Party::Warehouse, header.warehouseSn);
    requireDate(header.date);

    // The due is worked out from the sheet's key and not taken from the header, so the settled
    // amount is tested against the sheet itself.
    const double due = sheetDue({number, op});
    requireMoneyInRange(header.settled);
    const double settled = round4(header.settled);
    checkSettled(settled, due);
    requireAccount(settled, header.account, QStringLiteral("所选付款方式已不存在，请重新选择付款方式！"));
    if (stockTest) {
        const QStringList shortNames = shortParts(number, op, header.warehouseSn);
        refuseIf(!shortNames.isEmpty(), shortageMessage(shortNames));
    }
    // Must come before the inserts below: jxc_pzzc is one of the headers searched, so afterwards
    // the document would find its own number taken.
    posting::requireFreeNumber(number, kXsHeaders);

    // Rows that are not charged are not copied, and they disappear with the working rows further
    // down.
    for (int i = 0; i < sheet.count(); ++i) {
        if (!isCharged(sheet, i)) continue;
        execSQL(QStringLiteral("insert into jxc_pzzcnr (gl_djh,gc_sn,g_sn,pz_dj,pz_sl,pz_zje,pz_order,bx_mc,a_name) "
                               "values (?,?,?,?,?,?,?,?,?)"),
                {number, sheet.value(i, QStringLiteral("gc_sn")), sheet.value(i, QStringLiteral("g_sn")),
                 sheet.value(i, QStringLiteral("pz_dj")), sheet.value(i, QStringLiteral("pz_sl")),
                 sheet.value(i, QStringLiteral("pz_zje")), sheet.value(i, QStringLiteral("pz_order")),
                 sheet.value(i, QStringLiteral("bx_mc")), op});
    }
    const bool submit = end == SheetEnd::Submit;
    // post() reads this header back, so customer, warehouse, amounts and account must be complete
    // here. The note is cut to 200 characters after filtering, so the limit holds for the text
    // actually stored.
    execSQL(QStringLiteral("insert into jxc_pzzc (gl_djh,kh_sn,ck_sn,u_sn,a_name,pz_xsrq,pz_yfje,pz_sfje,pz_yhje,"
                           "pz_note,pz_flag,pz_kmmc) values (?,?,?,?,?,?,?,?,?,?,?,?)"),
            {number, header.customerSn, header.warehouseSn, header.staffSn, op, header.date, due, settled,
             round4(due - settled), filterText(header.note.trimmed()).left(200), submit ? 1 : 0, header.account});

    SheetResult out;
    if (submit) {
        out = post(number, QStringLiteral("增加前台销售单%1，共%2种商品"), who);
    } else {
        // A held sheet posts no sale, so the result is filled from the figures just stored instead
        // of from a SaleResult.
        writeLog(QStringLiteral("暂存装机配置单%1，共%2种配件").arg(number).arg(lines));
        out.number = number;
        out.due = due;
        out.settled = settled;
        out.discount = round4(due - settled);
        out.lines = lines;
    }
    // The sheet is stored: its working rows are done with, whoever's they were.
    execSQL(QStringLiteral("delete from jxc_pzzctmp where gl_djh=?"), {number});
    // release() runs before the commit and close() only after it, so a failure up to and including
    // the commit never reaches close().
    draft.release();
    tx.commit();
    draft.close();
    return out;
}

SheetResult postHeldSheet(const QString& number, const LoginState& who, ShownRow shownRow) {
    Transaction tx;
    const QString done = QStringLiteral("配置单%1已经提交过或已被删除，不能重复提交！").arg(number);
    requireShownRow(QStringLiteral("jxc_pzzc"), QStringLiteral("gl_djh"), number, shownRow, done);
    // The condition pz_flag=0 makes this update the claim on the sheet: a second submission
    // changes no row and is refused, so one sheet cannot be sold twice. The claim is undone if a
    // later step refuses.
    refuseIf(execSQL(QStringLiteral("update jxc_pzzc set pz_flag=1 where gl_djh=? and pz_flag=0"), {number}) != 1,
             done);
    // The stock may have gone since the sheet was held: the same test as a submission.
    if (stockTestApplies(who)) {
        // The working rows were deleted when the sheet was held, so the quantities come from the
        // stored lines and the warehouse from the stored header.
        const QStringList shortNames = shortPartsOfDocument(
            number, getFieldValue(QStringLiteral("select ck_sn from jxc_pzzc where gl_djh=?"), {number}));
        refuseIf(!shortNames.isEmpty(), shortageMessage(shortNames));
    }
    const SheetResult r = post(number, QStringLiteral("增加前台审核销售单%1，共%2种商品"), who);
    tx.commit();
    return r;
}

// Lists only sheets with pz_flag 0, newest id first, with both end dates included. The dates are
// compared as text, which works because yyyy-MM-dd sorts in calendar order. `from` and `to` are
// bound first and foldedContains is handed the same list for its own values, so its condition must
// stay behind the date tests.
Rows heldSheets(const QString& from, const QString& to, const QString& text) {
    QVariantList params{from, to};
    const QString match =
        foldedContains({QStringLiteral("b.kh_name"), QStringLiteral("b.kh_jm"), QStringLiteral("a.gl_djh")},
                       filterText(text.trimmed()), &params);
    return openSelect(
        QStringLiteral(
            "select a.*,coalesce(b.kh_name,'') as kh_name,coalesce(c.ck_name,'') as ck_name,"
            "coalesce(d.u_name,'') as u_name,case when a.pz_flag=0 then '未提交审核' else '已审核' end "
            "as pzflag,a.id as hid from jxc_pzzc a left join jxc_khxx b on a.kh_sn=b.kh_sn left join jxc_ckxx c on "
            "a.ck_sn=c.ck_sn left join jxc_user d on a.u_sn=d.u_sn where a.pz_flag=0 and a.pz_xsrq>=? "
            "and a.pz_xsrq<=? and ") +
            match + QStringLiteral(" order by a.id desc"),
        params);
}

// The lines are filtered in a subselect because kChargeable uses unqualified column names, and
// g_sn would be ambiguous once jxc_goods is joined.
Rows sheetDocumentLines(const QString& number) {
    // The lines its sale posts (saleLinesOf), with their goods.
    return openSelect(QStringLiteral("select a.*,b.g_name,b.gg_name,b.dw_name,b.color_name,c.gc_name from (select * "
                                     "from jxc_pzzcnr where gl_djh=?") +
                          kChargeable +
                          QStringLiteral(") a join jxc_goods b on a.g_sn=b.g_sn left join jxc_goodsclass c on "
                                         "a.gc_sn=c.gc_sn order by a.pz_order,a.id"),
                      {number});
}

bool deleteHeldSheet(const QString& number, ShownRow shownRow) {
    Transaction tx;
    requireShownRow(QStringLiteral("jxc_pzzc"), QStringLiteral("gl_djh"), number, shownRow,
                    QStringLiteral("配置单%1已不存在！").arg(number));
    // The header goes first and only while pz_flag is 0; the lines follow only if it was deleted.
    // A sheet already posted thus keeps its lines, and the caller gets false.
    const bool done = execSQL(QStringLiteral("delete from jxc_pzzc where gl_djh=? and pz_flag=0"), {number}) > 0;
    if (done) execSQL(QStringLiteral("delete from jxc_pzzcnr where gl_djh=?"), {number});
    tx.commit();
    return done;
}

}  // namespace jxc::desk

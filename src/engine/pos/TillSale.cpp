/*
 * Runs a till sale from its open draft to a held or posted sale. The lines of the open sale sit in
 * jxc_lsxssp under its number and cashier, where adding, editing and member pricing change them,
 * each in its own transaction. Holding moves them to the pos tables and recalling moves them back,
 * while posting leaves them in place and writes headers, cash, ledger and stock around them. The
 * amount is cut to the till's decimals, then lowered by the rounding off, and stock is tested
 * again at posting because other tills sell from it too.
 */
#include "engine/pos/TillSale.h"

#include "datalayer/Clock.h"
#include "datalayer/Codes.h"
#include "datalayer/GoodsSearch.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingKit.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/documents/DocumentPosting.h"
#include "engine/pos/Members.h"
#include "engine/stock/StockPosting.h"

#include <QHash>

namespace jxc::till {

namespace {

const QString kDiscountGoods = posting::kDiscountGoodsSn;

// Till sales share the XS series with the sales window, its pending sales and the desk.
const NumberSource kPosted[] = {{"jxc_lsxsd", "gl_djh"}, {"jxc_posxsd", "gl_djh"}};
// The same description serves for reading the document, refusing a missing account and adding the
// balancing line, so these steps agree on the series and its tables.
const PostingSide kTill{"XS", posting::Party::Customer, "xs", kPosted, "所选付款方式已不存在，请重新选择付款方式！",
                        "KF"};

// Anything but these two spellings counts as not set, the empty text included.
bool isSet(const QString& flag) { return flag == QLatin1String("True") || flag == QLatin1String("1"); }

// Binds the number first and the cashier second; a caller's further conditions and values have to
// follow these two.
QString lineWhere() { return QStringLiteral(" where gl_djh=? and a_name=?"); }

// A line's stored figures from price, rate and quantity.
void writeLine(qint64 id, double price, double rate, double quantity) {
    // The amount comes from the unrounded figures and is rounded once. Price 12.5, rate 0.85 and
    // quantity 2 store 21.25 as the amount and 10.625 as the discounted unit price. Writing all
    // figures together keeps them in step.
    const double amount = round4(price * rate * quantity);
    execSQL(QStringLiteral("update jxc_lsxssp set ls_dj=?,ls_dzl=?,ls_sl=?,ls_zje=?,ls_zhje=?,ls_dhdj=? where id=?"),
            {round4(price), round4(rate), round4(quantity), amount, amount, round4(price * rate), id});
}

QDateTime momentOf(const QString& text) {
    // Tries the longest layout first; a bare day becomes its midnight, and text that fits none of
    // the three gives an invalid moment.
    const QString t = text.trimmed();
    QDateTime m = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!m.isValid()) m = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd hh:mm"));
    if (!m.isValid()) m = QDateTime(QDate::fromString(t, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return m;
}

// The goods' stock in the warehouse: 0 without a stock row.
double stockIn(const QString& goodsSn, const QString& warehouseSn) {
    return toNumber(
        getFieldValue(QStringLiteral("select coalesce(sum(kc_sl),0) from jxc_kcsp where g_sn=? and ck_sn=?"),
                      {goodsSn, warehouseSn}));
}

void requireStock(const QString& goodsSn, double quantity, const QString& warehouseSn, const LoginState& who) {
    // No warehouse, or an operator allowed to go below stock, means no test. `quantity` has to be
    // all the sale takes of the goods, not just what is being added. Selling exactly what is there
    // passes.
    if (warehouseSn.isEmpty() || !stockTestApplies(who)) return;
    refuseIf(compareMoney(quantity, stockIn(goodsSn, warehouseSn)) > 0,
             QStringLiteral("库存为0或销售数量大于库存，不能销售！"));
}

// The price a new line of the goods takes: its sale price, or with cs_xsdj "1" its last retail price.
double newLinePrice(const QString& goodsSn, double salePrice) {
    if (login().cs_xsdj == QLatin1String("1")) {
        const QString last = getLastRetailPrice(goodsSn);
        // A goods without an earlier retail price falls through to its sale price.
        if (!last.isEmpty()) return toNumber(last);
    }
    return salePrice;
}

Rows saleLineOf(const DocumentDraft& sale, const QString& goodsSn) {
    // The lowest id is taken, so addGoods and amountAfterAdding settle on the same line.
    return openSelect(QStringLiteral("select id,ls_dj,ls_dzl,ls_sl from jxc_lsxssp") + lineWhere() +
                          QStringLiteral(" and g_sn=? order by id limit 1"),
                      {sale.number(), sale.operatorName(), goodsSn});
}

double rateOf(const Rows& line) {
    const QString rate = line.text(0, QStringLiteral("ls_dzl"));
    return rate.isEmpty() ? 1.0 : toNumber(rate);
}

// The figures the panels write to a line of the sale: a price above 0, a price typed other than
// the line's within the bound of a typed price (one carried over from the goods stays editable
// in quantity), a quantity the till takes. Returns the line's goods.
QString checkedLineEdit(const DocumentDraft& sale, qint64 lineId, double price, double quantity) {
    refuseIf(!(price > 0), QStringLiteral("单价必须大于0，请重新输入！"));
    checkQuantity(quantity);
    // The search includes the sale's number and cashier, so a line id from another sale, or of a
    // line deleted meanwhile, is refused.
    const Rows line =
        openSelect(QStringLiteral("select g_sn,ls_dj from jxc_lsxssp") + lineWhere() + QStringLiteral(" and id=?"),
                   {sale.number(), sale.operatorName(), lineId});
    refuseIf(line.isEmpty(), QStringLiteral("该商品已不在当前销售单中！"));
    if (compareMoney(price, line.number(0, QStringLiteral("ls_dj"))) != 0) requireUnitPriceInBound(price);
    return line.text(0, QStringLiteral("g_sn"));
}

// A rate above 1 or below 0 typed on a panel counts as no discount.
double panelRate(double rate) { return rate >= 0 && rate <= 1 ? rate : 1.0; }

// holdSale must ask this before it writes its own header, or the sale would find its own number
// taken.
bool numberTaken(const QString& number) {
    return anyRow(QStringLiteral("select 1 from jxc_lsxsd where gl_djh=?"), {number}) ||
           anyRow(QStringLiteral("select 1 from jxc_posxsd where gl_djh=?"), {number}) ||
           anyRow(QStringLiteral("select 1 from jxc_shdj where gl_djh=?"), {number});
}

}  // namespace

const DocKind& saleKind() { return entryKind(EntryKind::TillSale); }

DocumentDraft startSale(const QString& operatorName, const QDate& day) {
    // A sale the cashier left open in a program that ended comes back with its number and lines.
    for (const LeftDraft& left : DocumentDraft::leftBehind(saleKind(), operatorName)) {
        // A refusal only rules out this one candidate; the loop goes on to the next, and a new
        // draft is created when none can be taken back.
        try {
            return DocumentDraft::takeBack(saleKind(), left.number, operatorName);
        } catch (const Refusal&) {
            // Another program of the cashier took it back first.
        }
    }
    return DocumentDraft::create(saleKind(), day, operatorName);
}

Rows findGoods(const QString& text, const QString& warehouseSn) {
    const QString t = text.trimmed();
    // A blank search gives no rows instead of the whole catalogue.
    if (t.isEmpty()) return {};
    // Goods without stock are hidden under the same condition in which requireStock would refuse
    // them.
    const QString inStock = stockTestApplies(login()) ? QStringLiteral(" and b.kc_sl>0") : QString();
    const QString head =
        QStringLiteral(
            "select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.g_sccs,a.g_sj from jxc_goods a join jxc_kcsp b "
            "on a.g_sn=b.g_sn and +b.ck_sn=? where a.g_sn<>? and a.g_jy=0") +
        inStock;
    // The goods lead (`+b.ck_sn`): the code or the search finds a few, where the warehouse's stock rows
    // are every goods. A scanner gives the whole code: one indexed look-up, no pattern scan.
    Rows exact = openSelect(head + QStringLiteral(" and (a.g_sn=? or a.g_sptm=?) order by a.g_sn limit 1"),
                            {warehouseSn, kDiscountGoods, t, t});
    // A full code or bar code ends the search with that single goods, even if the text also occurs
    // in others.
    if (!exact.isEmpty()) return exact;
    // The values follow the order of the placeholders: the warehouse in the join, the excluded
    // goods, then the search's own patterns, which the condition appends.
    QVariantList params{warehouseSn, kDiscountGoods};
    const QString match = goodssearch::condition(QStringLiteral("a"), t, &params);
    // Grouping gives one row per goods even where the warehouse has several stock rows for it.
    return openSelect(head + QStringLiteral(" and ") + match + QStringLiteral(" group by a.g_sn order by a.g_sn"),
                      params);
}

void checkQuantity(double quantity) {
    // The negated form refuses NaN as well. The upper limit itself is still allowed.
    refuseIf(!(quantity > 0), QStringLiteral("数量必须大于0！"));
    refuseIf(compareMoney(quantity, kMostQuantity) > 0, QStringLiteral("数量不能大于99999！"));
}

bool stockTestApplies(const LoginState& who) { return !negativeStockAllowed(who); }

double amountAfterAdding(const DocumentDraft& sale, const QString& goodsSn, double quantity) {
    // Foretells the effect of addGoods without writing. Goods already on the sale keep that line's
    // price and rate: 2 pieces at 10 with rate 0.9 and 1 more give 27. Goods that do not exist
    // count as 0.
    const Rows had = saleLineOf(sale, goodsSn);
    if (!had.isEmpty())
        return had.number(0, QStringLiteral("ls_dj")) * rateOf(had) *
               (had.number(0, QStringLiteral("ls_sl")) + quantity);
    const Rows g = openSelect(QStringLiteral("select g_sj from jxc_goods where g_sn=?"), {goodsSn});
    return g.isEmpty() ? 0 : newLinePrice(goodsSn, g.number(0, QStringLiteral("g_sj"))) * quantity;
}

qint64 addGoods(DocumentDraft& sale, const QString& goodsSn, double quantity, const QString& warehouseSn) {
    checkQuantity(quantity);
    Transaction tx;
    // Comes first inside the transaction, ahead of any read or change of the lines; the other
    // functions that change an open sale's lines do the same.
    sale.requireReservation();
    // A goods already on the sale grows its line instead of getting a second one, and keeps the
    // price and rate that line has, including ones typed by the cashier.
    const Rows had = saleLineOf(sale, goodsSn);
    qint64 id = 0;
    if (!had.isEmpty()) {
        id = had.value(0, QStringLiteral("id")).toLongLong();
        const double total = had.number(0, QStringLiteral("ls_sl")) + quantity;
        // The sum needs its own check: 99998 on the line and 5 more are each allowed but exceed
        // the limit together.
        checkQuantity(total);
        requireStock(goodsSn, total, warehouseSn, login());
        writeLine(id, had.number(0, QStringLiteral("ls_dj")), rateOf(had), total);
    } else {
        // Barred goods are refused only when they would start a new line. The balancing goods
        // exists in the table but may never be sold by hand.
        const Rows g = openSelect(QStringLiteral("select g_sj from jxc_goods where g_sn=? and g_jy=0"), {goodsSn});
        refuseIf(g.isEmpty() || goodsSn == kDiscountGoods,
                 QStringLiteral("没有该商品信息,请重新你输入商品编号或条码！"));
        requireStock(goodsSn, quantity, warehouseSn, login());
        const double price = newLinePrice(goodsSn, g.number(0, QStringLiteral("g_sj")));
        DraftLine line;
        line.goodsSn = goodsSn;
        line.price = price;
        line.rate = 1;
        line.quantity = quantity;
        id = sale.add(line);
        // The discounted unit price is written separately from the draft line; at rate 1 it equals
        // the price.
        execSQL(QStringLiteral("update jxc_lsxssp set ls_dhdj=? where id=?"), {round4(price), id});
    }
    tx.commit();
    return id;
}

void editLine(DocumentDraft& sale, qint64 lineId, double price, double rate, double quantity,
              const QString& warehouseSn) {
    Transaction tx;
    sale.requireReservation();
    // Checks before anything is written and supplies the goods code the stock test needs.
    const QString goodsSn = checkedLineEdit(sale, lineId, price, quantity);
    // The new quantity replaces the old one, so all of it is tested, not the difference.
    requireStock(goodsSn, quantity, warehouseSn, login());
    writeLine(lineId, price, panelRate(rate), quantity);
    tx.commit();
}

double amountAfterEditing(const DocumentDraft& sale, qint64 lineId, double price, double rate, double quantity) {
    // Called for its refusals: the preview rejects the same figures as editLine and otherwise
    // gives the amount that writeLine would store.
    checkedLineEdit(sale, lineId, price, quantity);
    return round4(price * panelRate(rate) * quantity);
}

void clearLines(DocumentDraft& sale) {
    Transaction tx;
    sale.requireReservation();
    // Removes the lines only; the sale stays open under its number.
    execSQL(QStringLiteral("delete from jxc_lsxssp") + lineWhere(), {sale.number(), sale.operatorName()});
    tx.commit();
}

double saleTotal(const DocumentDraft& sale) {
    // A closed draft has no lines of its own to add up, so the query is skipped.
    if (!sale.isOpen()) return 0;
    return toNumber(
        getFieldValue(QStringLiteral("select round(coalesce(sum(ls_zje),0),4) from jxc_lsxssp") + lineWhere(),
                      {sale.number(), sale.operatorName()}));
}

// Works from the goods' own prices, so it can run again when the member changes or is taken off.
// Prices typed on a line give way to the rule wherever one applies. With a sale price of 20 and a
// level rate of 0.9, a line gets 20 at 0.9; a running special with a member price of 15 makes it
// 15 at rate 1.
void priceForMember(DocumentDraft& sale, const std::optional<Member>& member) {
    Transaction tx;
    sale.requireReservation();
    // Taken once, so that all lines are judged at the same moment and a special cannot end halfway
    // through the sale.
    const QDateTime now = Clock::now();
    const Rows lines = openSelect(
        QStringLiteral("select a.id,a.ls_dj,a.ls_sl,b.g_sj,b.g_dzll,b.g_tjsp,b.g_tjqx,b.g_ks,b.g_js,b.g_tj,b.g_hyj,"
                       "b.g_dxdz,(select hl_dxzk from jxc_dxdz d where d.g_sn=a.g_sn and d.hl_sn=? order by d.id "
                       "limit 1) as dxzk from jxc_lsxssp a join jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=? and "
                       "a.a_name=? order by a.id"),
        {member ? member->levelSn : QString(), sale.number(), sale.operatorName()});
    for (int i = 0; i < lines.count(); ++i) {
        const qint64 id = lines.value(i, QStringLiteral("id")).toLongLong();
        const double quantity = lines.number(i, QStringLiteral("ls_sl"));
        // First the whole sale takes the level discount (none without a member) at its prices.
        double price = lines.number(i, QStringLiteral("ls_dj"));
        double rate = member ? member->levelRate : 1.0;
        // Then each goods its own rule, strongest last.
        QString ruleRate = member ? QString::number(member->levelRate) : lines.text(i, QStringLiteral("g_dzll"));
        // Price and rate are kept as text up to the end because empty means that no rule exists,
        // which a number could not tell from 0.
        QString rulePrice = lines.text(i, QStringLiteral("g_sj"));
        // The goods' rate for this level replaces the general one even when none is stored; the
        // empty text then leaves the line at its present price with the level discount.
        if (isSet(lines.text(i, QStringLiteral("g_dxdz")))) ruleRate = lines.text(i, QStringLiteral("dxzk"));
        // A special without a time limit always runs; with one, both the first and the last moment
        // belong to it.
        const bool special = isSet(lines.text(i, QStringLiteral("g_tjsp"))) &&
                             (!isSet(lines.text(i, QStringLiteral("g_tjqx"))) ||
                              (momentOf(lines.text(i, QStringLiteral("g_ks"))) <= now &&
                               now <= momentOf(lines.text(i, QStringLiteral("g_js")))));
        if (special) {
            const double memberPrice = lines.number(i, QStringLiteral("g_hyj"));
            const double specialPrice = lines.number(i, QStringLiteral("g_tj"));
            // Members get the member price and others the special price, with no discount on top.
            // A price of 0 counts as not given, so the rule found before stays in force, and a
            // member is not offered the special price in its place.
            if (member && !isZero(memberPrice)) {
                rulePrice = QString::number(memberPrice);
                ruleRate = QStringLiteral("1");
            } else if (!member && !isZero(specialPrice)) {
                rulePrice = QString::number(specialPrice);
                ruleRate = QStringLiteral("1");
            }
        }
        // A goods without a sale price keeps what it has: there is no price to go back to.
        if (!ruleRate.isEmpty() && !rulePrice.isEmpty()) {
            price = toNumber(rulePrice);
            rate = toNumber(ruleRate);
        }
        writeLine(id, price, rate, quantity);
    }
    tx.commit();
}

void holdSale(DocumentDraft& sale, const SaleContext& context, double total, const LoginState& who) {
    Transaction tx;
    sale.requireReservation();
    const QString number = sale.number();
    // The lines are copied first because their count shows whether there is anything to hold. The
    // draft's own lines are deleted only after the copy and the header are written.
    const int n = execSQL(QStringLiteral("insert into jxc_posxssp (gl_djh,g_sn,pos_dj,pos_sl,pos_zje,pos_dzl,pos_zhje,"
                                         "a_name) select gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,a_name from "
                                         "jxc_lsxssp where gl_djh=? and a_name=? order by id"),
                          {number, sale.operatorName()});
    refuseIf(n == 0, QStringLiteral("单据中没有业务发生，不能挂单！"));
    refuseIf(numberTaken(number),
             QStringLiteral("单据号%1已经被其他单据使用，不能保存！请关闭窗口后重新开单。").arg(number));
    // The note 'gd' is what marks the sale as held; the lists, the recall and the return look-up
    // tell it from a finished one by this.
    execSQL(QStringLiteral("insert into jxc_posxsd (gl_djh,hy_sn,pos_xsrq,pos_yfje,pos_sfje,pos_note,a_name,u_sn,"
                           "ck_sn,kh_sn) values (?,?,?,?,0,'gd',?,?,?,?)"),
            {number, context.memberSn, Clock::nowText(), round4(total), who.operatorName, context.staffSn,
             context.warehouseSn, context.customerSn});
    execSQL(QStringLiteral("delete from jxc_lsxssp where gl_djh=? and a_name=?"), {number, sale.operatorName()});
    sale.release();
    tx.commit();
    // Closed only after the commit, so that a refusal or error on the way leaves the cashier's
    // draft open.
    sale.close();
}

DocumentDraft recallSale(const QString& number, const QString& operatorName, ShownRow shownRow) {
    Transaction tx;
    const QString gone = QStringLiteral("该挂单已不存在！");
    requireShownRow(QStringLiteral("jxc_posxsd"), QStringLiteral("gl_djh"), number, shownRow, gone);
    // Without this a finished sale, which has its header in the same table, could be opened again.
    refuseIf(!anyRow(QStringLiteral("select 1 from jxc_posxsd where gl_djh=? and pos_note='gd'"), {number}), gone);
    DocumentDraft d = DocumentDraft::adopt(saleKind(), number, operatorName);
    // The lines take the name of the operator who recalls, since an open sale's lines are found by
    // number and cashier. The discounted unit price is worked out again, as holding does not keep
    // it.
    execSQL(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,a_name,ls_dhdj) "
                           "select gl_djh,g_sn,pos_dj,pos_sl,pos_zje,pos_dzl,pos_zhje,?,round(pos_dj*pos_dzl,4) "
                           "from jxc_posxssp where gl_djh=? order by id"),
            {operatorName, number});
    // The held copy goes in the same transaction: left behind, its header would keep the number
    // taken and tillSaleLines would still report the sale as held.
    execSQL(QStringLiteral("delete from jxc_posxssp where gl_djh=?"), {number});
    execSQL(QStringLiteral("delete from jxc_posxsd where gl_djh=? and pos_note='gd'"), {number});
    tx.commit();
    return d;
}

void deleteHeldSale(const QString& number, ShownRow shownRow) {
    Transaction tx;
    requireShownRow(QStringLiteral("jxc_posxsd"), QStringLiteral("gl_djh"), number, shownRow,
                    QStringLiteral("该挂单已不存在！"));
    // The lines are deleted only if a held header was, so the number of a finished sale changes
    // nothing.
    if (execSQL(QStringLiteral("delete from jxc_posxsd where gl_djh=? and pos_note='gd'"), {number}) > 0)
        execSQL(QStringLiteral("delete from jxc_posxssp where gl_djh=?"), {number});
    tx.commit();
}

// Cuts and never rounds up: 45.67 at one decimal is 45.6.
double amountDue(double total, int decimals) { return cutToDecimals(total, decimals); }

void checkRoundingOff(double amount, double due, const QString& operatorName) {
    requireMoneyInRange(amount);
    // A tiny negative left by floating point passes as 0.
    refuseIf(amount < 0 && !isZero(amount), QStringLiteral("抹零金额不能为负数，请重新输入！"));
    const QString limitText = getFieldValue(
        QStringLiteral("select a_zreoje from jxc_admin where a_name=? order by id limit 1"), {operatorName});
    // An operator without a limit on record has 0 and may not round off at all. An amount equal to
    // the limit passes.
    const double limit = toNumber(limitText);
    refuseIf(compareMoney(amount, limit) > 0, QStringLiteral("您的最大抹零金额为%1元，不能超过这一数值！")
                                                  .arg(limitText.isEmpty() ? QStringLiteral("0") : limitText));
    refuseIf(compareMoney(amount, due) > 0, QStringLiteral("抹零金额不能大于应付金额！"));
}

// Checks everything before the first booking, then writes the till header, the balancing line, the
// sale header, cash, ledger and stock. The lines are not copied: those of the draft become the
// lines of the posted sale.
TillSaleResult postTillSale(DocumentDraft& sale, const TillPayment& p, const LoginState& who) {
    requireMoneyInRange(p.tendered);
    requireMoneyInRange(p.roundingOff);
    Transaction tx;
    // The series is shared: a number a document took since it was drawn is left for the next one.
    sale.leaveTakenNumber();

    DocumentBooking b;
    b.number = sale.number();
    b.date = Clock::todayText();
    b.partnerSn = p.customerSn;
    b.warehouseSn = p.warehouseSn;
    b.staffSn = p.staffSn;
    b.account = p.account;
    b.remark = p.note.trimmed().left(32);
    b.headerOperator = who.operatorName;
    b.operatorName = who.operatorName;
    readDocument(b, kTill, sale.postingLines(), sale.operatorName());
    // Checked again although the panels did so, because the lines are read back from the table
    // here.
    for (const PostedLine& l : b.lines) {
        refuseIf(!(l.quantity > 0), QStringLiteral("数量必须大于0！"));
        refuseIf(!(l.price > 0), QStringLiteral("单价必须大于0，请重新输入！"));
    }
    // The stock as it is now: another till may have sold the last unit since the line was added.
    QHash<QString, double> sold;
    // Added up per goods, so that several lines of one goods are tested against the stock
    // together; the balancing goods has no stock to test.
    for (const PostedLine& l : b.lines)
        if (l.goodsSn != kDiscountGoods) sold[l.goodsSn] += l.quantity;
    for (auto it = sold.cbegin(); it != sold.cend(); ++it) requireStock(it.key(), it.value(), b.warehouseSn, who);

    // With a total of 45.67 at one decimal, 45.6 is due; a rounding off of 0.6 leaves 45 to
    // receive, and 50 tendered gives 5 change. Change below 0 means too little was paid.
    const double total = round4(b.due);
    const double due = amountDue(total, p.decimals);
    checkRoundingOff(p.roundingOff, due, who.operatorName);
    const double received = round4(due - p.roundingOff);
    const double change = round4(p.tendered - received);
    refuseIf(compareMoney(change, 0) < 0, QStringLiteral("付款金额不足，不能保存！"));
    b.paid = received;
    requireAccount(received, p.account, QString::fromUtf8(kTill.accountRefusal));

    // Summed before the balancing line is added, so the quantity, the cost and the list discount
    // cover only what the sale itself held.
    double listDiscount = 0, quantity = 0, cost = 0;
    for (const PostedLine& l : b.lines) {
        listDiscount += l.price * l.quantity - l.amount;
        quantity += l.quantity;
        cost += l.quantity * b.goods.value(l.goodsSn).presetPrice;
    }
    const QString now = Clock::nowText();
    // The sale earns the member no points, so it records no member: a return takes none back.
    addUserXsCount(b.staffSn);
    execSQL(
        QStringLiteral("insert into jxc_posxsd (gl_djh,hy_sn,pos_xsrq,kh_sn,ck_sn,pos_yfje,pos_sfje,pos_mlje,"
                       "pos_yhje,pos_yhzkje,a_name,u_sn,pos_note,pos_zffs,pos_xj,pos_czk,pos_yhk,pos_djq,pos_rjid,"
                       "pos_bcjf,pos_zjf,pos_jfye,pos_zlje) values (?,?,?,?,?,?,?,?,?,?,?,?,?,1,?,0,0,0,'',0,0,0,?)"),
        {b.number, QString(), now, b.partnerSn, b.warehouseSn, received, received, round4(p.roundingOff),
         round4(p.roundingOff), round4(p.roundingOff + listDiscount), who.operatorName, b.staffSn, b.remark,
         round4(p.tendered), change});
    // The lines add up to the due amount: what the cut took off is a balancing line.
    const double cut = amountDifference(total, due);
    if (!isZero(cut)) addDiscountLine(kTill, b, -cut);
    // Worked out after the balancing line has joined the lines, so the cut lowers the profit too.
    double profit = 0;
    for (const PostedLine& l : b.lines) profit += l.amount - l.quantity * b.goods.value(l.goodsSn).presetPrice;
    // This second header carries the received amount that a return later takes as its upper limit,
    // and the return look-up finds no sale without it.
    execSQL(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,ls_note,a_name,"
                           "ls_yhje,ls_th,ls_qk,ls_lr,hy_sn,pos_zffs,pos_xj,pos_czk,pos_yhk,pos_djq,pos_rjid) "
                           "values (?,?,?,?,?,?,?,?,?,?,0,0,?,?,1,?,0,0,0,'')"),
            {b.number, b.partnerSn, b.warehouseSn, b.date, received, received, b.staffSn, b.remark, who.operatorName,
             round4(p.roundingOff), round4(profit), QString(), round4(p.tendered)});
    // The sale is paid in full on the spot, so the customer's balance gets a change of 0.
    posting::addCustomerBalance(b.partnerSn, 0, true);
    posting::bookCash({b.date, b.number, QStringLiteral("前台销售"), received, b.staffName, b.partnerName, b.partnerSn,
                       b.warehouseName, p.account, b.remark, who.operatorName});
    posting::addSales(b.date, b.warehouseSn, quantity, received, cost, true);

    const DocKind& kind = saleKind();
    for (const PostedLine& l : b.lines) {
        // The balancing line gets a ledger row as well, so the ledger adds up to the due amount.
        // The fields set next replace values taken from the document and must follow it.
        posting::LedgerRow row = documentLedgerRow(b, l, kind);
        row.date = now;
        row.branch = QStringLiteral("99");
        row.stockAfter = 0;
        posting::addLedgerRow(row);
    }
    addMovementRows(b, posting::Movement::Sale);
    for (const PostedLine& l : b.lines) {
        // The balancing line stands for money only and moves no goods.
        if (l.goodsSn == kDiscountGoods) continue;
        posting::StockMove s;
        s.goodsSn = l.goodsSn;
        s.warehouseSn = b.warehouseSn;
        // A sale of 3 takes 3 from the stock and adds 3 to the sold quantity; postTillReturn uses
        // the opposite signs.
        s.quantity = -l.quantity;
        s.soldQuantity = l.quantity;
        s.newRowCost = b.goods.value(l.goodsSn).presetPrice;
        posting::moveStock(s);
        posting::GoodsMove m;
        m.goodsSn = l.goodsSn;
        m.quantity = -l.quantity;
        m.salesCount = 1;
        posting::moveGoods(m);
    }
    const int goodsLines = goodsLineCount(b.lines);
    writeLog(QStringLiteral("增加POS销售单%1，共%2种商品").arg(b.number).arg(goodsLines));
    // The draft takes part in the commit, so this stays the last step that can change data.
    commitDraft(tx, sale);
    return TillSaleResult{b.number, total, due, received, change, goodsLines};
}

}  // namespace jxc::till

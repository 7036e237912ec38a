/*
 * Turns the checked input of the repair dialog and the part lines of its draft into a booked sale,
 * and undoes such a sale again. repairOrderInput builds the order that postRepairOrder takes;
 * deleteRepairOrder works later from the stored rows alone. Both booking functions do their work
 * between opening a Transaction and the commit at their end, so a refusal on the way leaves no
 * half-booked order. A DocumentBooking carries the shared facts to the ledger and movement helpers
 * and is therefore filled before the first of them runs.
 */
#include "engine/sales/RepairPosting.h"

#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "datalayer/PostingKit.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/documents/DocumentPosting.h"

#include <QStringList>

namespace jxc {

namespace {

const QString kNoStaff = QStringLiteral("请选择经办人！");

// An empty code and "-1" both count as no staff member, so the add-new entry of the list is not
// booked as a person.
bool noStaff(const QString& staffSn) { return staffSn.isEmpty() || staffSn == QLatin1String("-1"); }

}  // namespace

RepairOrder repairOrderInput(const RepairForm& form) {
    // The name is tested as well as the code, so a code left behind under an emptied staff box is
    // refused too.
    refuseIf(form.staffName.isEmpty() || noStaff(form.staffSn), kNoStaff);
    RepairOrder order;
    order.customerSn = form.customerSn;
    order.staffSn = form.staffSn;
    order.labourFee = form.labourFee;
    order.note = filterText(form.note.trimmed());
    return order;
}

RepairResult postRepairOrder(DocumentDraft& draft, const RepairOrder& order, const LoginState& who) {
    Transaction tx;
    // The draft's own lines, under the number its reservation holds now.
    const Rows rows = draft.postingLines();
    DocumentBooking b;
    b.number = draft.number();
    b.partnerSn = order.customerSn;
    b.warehouseSn = QString::fromLatin1(kRepairWarehouse);
    b.staffSn = order.staffSn;
    b.account = QString::fromUtf8(kRepairAccount);
    b.remark = order.note;
    b.headerOperator = who.operatorName;
    b.operatorName = who.operatorName;
    // A RepairOrder can be filled without repairOrderInput, so the staff code is tested again
    // before its name is looked up.
    refuseIf(noStaff(order.staffSn), kNoStaff);
    b.staffName = posting::partyName(posting::Party::Staff, b.staffSn);
    b.partnerName = posting::partyName(posting::Party::Customer, b.partnerSn);
    const Rows warehouse =
        openSelect(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=? limit 1"), {b.warehouseSn});
    refuseIf(warehouse.isEmpty(), QStringLiteral("配件仓库已不存在，不能保存！"));
    b.warehouseName = warehouse.text(0, 0);
    posting::requireFreeNumber(b.number, {{QStringLiteral("jxc_wxd"), QStringLiteral("gl_djh")}});
    // Lines another window stored under the number are not this order's: they move on.
    posting::moveDraftsOffNumber(b.number, draft.operatorName());
    b.lines = postedLinesOf(rows);
    QStringList codes;
    double partsFee = 0;
    for (const PostedLine& l : b.lines) {
        codes << l.goodsSn;
        // Lines with the discount code stay out of the parts fee, though their code still goes to
        // readGoodsFacts. Parts of 30 and 20.5 give a fee of 50.5; with labour of 40 the total
        // becomes 90.5.
        if (l.goodsSn != posting::kDiscountGoodsSn) partsFee += l.amount;
    }
    partsFee = round4(partsFee);
    b.goods = posting::readGoodsFacts(codes);
    const double total = round4(partsFee + order.labourFee);
    b.date = Clock::todayText();
    // Stands ahead of the counters, the header row and the cash entry, which all rely on the order
    // being acceptable.
    requireAccount(total, b.account, QStringLiteral("现金账户已不存在，不能保存！"));

    addUserXsCount(b.staffSn);
    execSQL(
        QStringLiteral("insert into jxc_wxd (gl_djh,kh_sn,ck_sn,wx_xsrq,wx_pjfy,wx_wxfy,wx_hjfy,wx_note,u_sn,a_name) "
                       "values (?,?,?,?,?,?,?,?,?,?)"),
        {b.number, b.partnerSn, b.warehouseSn, b.date, partsFee, round4(order.labourFee), total, b.remark, b.staffSn,
         who.operatorName});
    posting::bookCash({b.date, b.number, QStringLiteral("商品销售"), total, b.staffName, b.partnerName, b.partnerSn,
                       b.warehouseName, b.account, b.remark, who.operatorName});
    // Paid in full: the customer's balance stays, only the document counter grows.
    posting::addCustomerBalance(b.partnerSn, 0, true);

    double quantity = 0, cost = 0;
    for (const PostedLine& l : b.lines) {
        quantity += l.quantity;
        cost += l.quantity * b.goods.value(l.goodsSn).presetPrice;
    }
    // Sales figures take the parts fee without the labour, while the cash entry took the total:
    // with parts of 50.5 and labour of 40, cash is booked with 90.5 and sales with 50.5.
    posting::addSales(b.date, b.warehouseSn, quantity, partsFee, cost, true);

    // The parts are sold: sales rows of the ledger.
    addLedgerRows(b, *docKindByPrefix(QStringLiteral("XS")));
    addMovementRows(b, posting::Movement::Sale);
    for (const PostedLine& l : b.lines) {
        posting::StockMove s;
        s.goodsSn = l.goodsSn;
        s.warehouseSn = b.warehouseSn;
        // Selling 3 pieces passes -3 as the stock change and +3 as the sold quantity. The sales
        // count below grows by one per line, whatever its quantity.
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
    writeLog(QStringLiteral("增加销售单%1，共%2种商品").arg(b.number).arg(b.lines.size()));
    commitDraft(tx, draft);
    return RepairResult{partsFee, total, int(b.lines.size())};
}

void deleteRepairOrder(const QString& number, const LoginState& who, ShownRow shownRow) {
    Transaction tx;
    const QString gone = QStringLiteral("维修单%1已不存在！").arg(number);
    // The order a list showed, not another that drew its number since it went.
    requireShownRow(QStringLiteral("jxc_wxd"), QStringLiteral("gl_djh"), number, shownRow, gone);
    // Warehouse, day, parts fee and operator are needed for the reversal, so they are read before
    // the header row is deleted below.
    const Rows h = openSelect(
        QStringLiteral("select ck_sn,wx_xsrq,wx_pjfy,a_name from jxc_wxd where gl_djh=? order by id limit 1"),
        {number});
    refuseIf(h.isEmpty(), gone);
    const QString warehouse = h.text(0, 0), day = h.text(0, 1), headerOperator = h.text(0, 3);
    const double partsFee = h.number(0, QStringLiteral("wx_pjfy"));
    writeLog(QStringLiteral("删除维修单") + number);
    posting::unbookCash(number);

    const Rows lines =
        openSelect(QStringLiteral("select g_sn,wx_sl from jxc_wxsp where gl_djh=? order by id"), {number});
    // The reversal uses the costs booked under this number, not the preset price of today, which
    // may have changed since the posting.
    const QHash<QString, double> unitCosts = bookedUnitCosts(number);
    double quantity = 0;
    for (int i = 0; i < lines.count(); ++i) {
        const QString goodsSn = lines.text(i, 0);
        const double q = lines.number(i, QStringLiteral("wx_sl"));
        quantity += q;
        posting::StockTakeBack s;
        s.goodsSn = goodsSn;
        s.warehouseSn = warehouse;
        // takeBackStock gets the same signs as the posting gave moveStock: for 3 pieces, -3 and
        // +3. moveGoods below has no such counterpart and gets the opposite signs instead, +3
        // pieces and a sales count of -1.
        s.quantity = -q;
        s.soldQuantity = q;
        s.newRowCost = unitCosts.value(goodsSn);
        posting::takeBackStock(s);
        posting::GoodsMove m;
        m.goodsSn = goodsSn;
        m.quantity = q;
        m.salesCount = -1;
        posting::moveGoods(m);
        if (q > 0)
            posting::addMovementRow(day, goodsSn, goodsNameOf(goodsSn), posting::Movement::Sale, -q, headerOperator);
    }
    // Negates the parts fee stored in the header rather than a new sum of the lines.
    // bookedSalesCost is asked by document number, so this must stay ahead of the deletes that
    // follow.
    posting::addSales(day, warehouse, -quantity, -partsFee, -bookedSalesCost(number), true);
    execSQL(QStringLiteral("delete from jxc_goodslist where gl_djh=?"), {number});
    execSQL(QStringLiteral("delete from jxc_wxsp where gl_djh=?"), {number});
    execSQL(QStringLiteral("delete from jxc_wxd where gl_djh=?"), {number});
    Q_UNUSED(who);
    tx.commit();
}

}  // namespace jxc

/*
 * Moves goods between the warehouse and the customers they are lent to. Lending completes a
 * draft's loan lines and takes the stock out; a take-back lowers the line's open quantity and puts
 * stock back; a loan sale closes the line and hands a one-line sale to the sale posting. The last
 * two share readLoanLine and closeOut, so both write a take-back row and meet the same guard. Each
 * posting checks and writes within one Transaction, and a refusal on the way leaves before the
 * commit.
 */
#include "engine/sales/LoanPosting.h"

#include "datalayer/Codes.h"
#include "datalayer/Db.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingKit.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/documents/DocumentPosting.h"

namespace jxc {

namespace {

const QString kNoLines = QStringLiteral("还没有添加商品信息，不能保存！");
const QString kNoStaff = QStringLiteral("请选择经办人！");
const QString kNoWarehouse = QStringLiteral("请选择仓库！");

// Asks for the staff member twice over: one must be chosen, and the row must still exist, since it
// may have been deleted while the window was open.
void requireStaff(const QString& staffSn) {
    refuseIf(staffSn.isEmpty(), kNoStaff);
    refuseIf(!anyRow(QStringLiteral("select 1 from jxc_user where u_sn=?"), {staffSn}),
             QStringLiteral("所选经办人已不存在，请重新选择经办人！"));
}

// Stock back in (positive) or out (negative) of the warehouse and the goods' total, the cost kept.
void moveLentStock(const QString& goodsSn, const QString& warehouseSn, double quantity, double newRowCost) {
    // Both figures move by the same signed quantity, which keeps warehouse and total stock in
    // step: lending 3 passes -3, taking 3 back passes 3. newRowCost matters when the warehouse has
    // no stock row for the goods yet.
    posting::moveStockKeepCost(goodsSn, warehouseSn, quantity, newRowCost);
    posting::moveGoodsTotal(goodsSn, quantity);
}

// The loan line as read inside the posting's transaction. Customer, warehouse and goods come from
// here and not from the window, so a take-back or sale follows what was lent.
struct LoanLine {
    QString customerSn, warehouseSn, goodsSn, number;
    double outstanding = 0;
};

// The flag in the condition means the id of a take-back row is refused just like one that does not
// exist.
LoanLine readLoanLine(qint64 id) {
    const Rows r = openSelect(QStringLiteral("select kh_sn,ck_sn,g_sn,gl_djh,jh_sl from jxc_jhgl where id=? and "
                                             "jh_flag='j' limit 1"),
                              {id});
    refuseIf(r.isEmpty(), QStringLiteral("所选借货记录已不存在！"));
    return {r.text(0, 0), r.text(0, 1), r.text(0, 2), r.text(0, 3), r.number(0, QStringLiteral("jh_sl"))};
}

// The take-back row and the lower quantity still out; the update touches the line only while it
// still has `quantity` out, so two take-backs at once never return more than was lent.
void closeOut(qint64 id, const LoanLine& line, const QString& number, const QString& date, const QString& staffSn,
              double quantity, const QVariant& price, const QString& note, const QString& serials,
              const QString& operatorName) {
    // A take-back number may stand on one row only, and the number can have been used since the
    // window showed it.
    refuseIf(anyRow(QStringLiteral("select 1 from jxc_jhgl where gl_djh=?"), {number}),
             QStringLiteral("单据号%1已经被其他单据使用，不能保存！").arg(number));
    execSQL(QStringLiteral("insert into jxc_jhgl (kh_sn,ck_sn,u_sn,gl_djh,g_sn,jh_dj,jh_sl,jh_rq,jh_note,jh_flag,a_name,"
                           "g_xlh) values (?,?,?,?,?,?,?,?,?,'h',?,?)"),
            {line.customerSn, line.warehouseSn, staffSn, number, line.goodsSn, price, -round4(quantity), date, note,
             operatorName, serials});
    // With 5 still out, taking back 2 writes a row of -2 and leaves 3. Taking back 6 finds no
    // matching row, so the count is 0 and the refusal also undoes the row inserted above. The
    // tolerance lets a full return through when the stored quantity differs by a rounding
    // remainder. A line returned in full stays in the table with 0 out.
    const int changed = execSQL(QStringLiteral("update jxc_jhgl set jh_sl=round(jh_sl-?,4) where id=? and jh_flag='j' "
                                               "and jh_sl>=?"),
                                {round4(quantity), id, round4(quantity) - kMoneyTolerance});
    refuseIf(changed != 1, QStringLiteral("还货数量不能大于未归还数量，重新输入！"));
}

}  // namespace

// Name and code must both be filled, so text in the box without a chosen record is refused. The
// customer is passed on unchecked; postLoan refuses one that does not exist.
Loan loanInput(const LoanForm& form) {
    const DocumentHeaderValues& h = form.header;
    refuseIf(h.lineCount == 0, kNoLines);
    refuseIf(h.staffName.isEmpty() || h.staffSn.isEmpty(), kNoStaff);
    refuseIf(h.warehouseName.isEmpty() || h.warehouseSn.isEmpty(), kNoWarehouse);
    Loan loan;
    loan.customerSn = form.customerSn;
    loan.warehouseSn = h.warehouseSn;
    loan.staffSn = h.staffSn;
    loan.note = filterText2(form.note.trimmed());
    return loan;
}

void checkLoanQuantity(double quantity) { refuseIf(quantity <= 0, zeroQuantityRefusal(LineDocument::Lending)); }

int postLoan(DocumentDraft& draft, const Loan& loan, const LoginState& who) {
    Transaction tx;
    draft.requireReservation();
    const QString number = draft.number();
    const Rows lines =
        openSelect(QStringLiteral("select g_sn,jh_sl,kh_sn from jxc_jhgl where gl_djh=? and a_name=? and "
                                  "jh_flag='j' order by id"),
                   {number, draft.operatorName()});
    refuseIf(lines.isEmpty(), kNoLines);
    requireStaff(loan.staffSn);
    refuseIf(loan.warehouseSn.isEmpty(), kNoWarehouse);
    refuseIf(!anyRow(QStringLiteral("select 1 from jxc_ckxx where ck_sn=?"), {loan.warehouseSn}),
             QStringLiteral("所选仓库已不存在，请重新选择仓库！"));
    refuseIf(!anyRow(QStringLiteral("select 1 from jxc_khxx where kh_sn=?"), {loan.customerSn}),
             QStringLiteral("所选客户已不存在，请重新选择客户！"));
    // Every line is checked before the first write. Lines get their customer when the loan is
    // posted, so a line that already has one shows that this number was posted before; going on
    // would take the goods out of stock a second time.
    QStringList codes;
    for (int i = 0; i < lines.count(); ++i) {
        checkLoanQuantity(lines.number(i, QStringLiteral("jh_sl")));
        refuseIf(!lines.text(i, 2).isEmpty(), QStringLiteral("借货单%1已经保存，不能重复保存！").arg(number));
        codes << lines.text(i, 0);
    }
    const auto goods = posting::readGoodsFacts(codes);
    execSQL(QStringLiteral("update jxc_jhgl set kh_sn=?,ck_sn=?,u_sn=?,jh_note=? where gl_djh=? and a_name=? and "
                           "jh_flag='j'"),
            {loan.customerSn, loan.warehouseSn, loan.staffSn, loan.note, number, draft.operatorName()});
    // Goods standing on two lines are moved once per line, so lines of 2 and 3 lower the stock by
    // 5.
    for (int i = 0; i < lines.count(); ++i) {
        const QString goodsSn = lines.text(i, 0);
        moveLentStock(goodsSn, loan.warehouseSn, -lines.number(i, QStringLiteral("jh_sl")), goods.value(goodsSn).presetPrice);
    }
    writeLog(QStringLiteral("增加借货单%1，共%2种商品").arg(number).arg(lines.count()));
    commitDraft(tx, draft);
    Q_UNUSED(who);
    return lines.count();
}

// The loan line is read before closeOut lowers it, and the goods return to the warehouse stored on
// it. The empty QVariant leaves the row's price null, since nothing was sold.
void postTakeBack(const TakeBack& back, const LoginState& who) {
    Transaction tx;
    checkLoanQuantity(back.quantity);
    requireStaff(back.staffSn);
    const LoanLine line = readLoanLine(back.loanLineId);
    const auto goods = posting::readGoodsFacts({line.goodsSn});
    closeOut(back.loanLineId, line, back.number, back.date, back.staffSn, back.quantity, QVariant(), back.note,
             back.serials, who.operatorName);
    moveLentStock(line.goodsSn, line.warehouseSn, back.quantity, goods.value(line.goodsSn).presetPrice);
    writeLog(QStringLiteral("增加还货单%1，共1种商品").arg(back.number));
    tx.commit();
}

SaleResult postLoanSale(const LoanSale& sale, const LoginState& who) {
    Transaction tx;
    checkLoanQuantity(sale.quantity);
    requireUnitPriceInBound(sale.price);
    requireStaff(sale.staffSn);
    const LoanLine line = readLoanLine(sale.loanLineId);
    // A loan sale covers the whole open quantity. If the dialog showed 5 and 2 were taken back
    // meanwhile, 3 are out and the sale is refused instead of charging for 5.
    refuseIf(!moneyEqual(line.outstanding, sale.quantity),
             QStringLiteral("该借货商品的未归还数量已变为%1，请重新操作！").arg(moneyText(line.outstanding)));
    const QString number = getDjh(QStringLiteral("jxc_jhgl"), QStringLiteral("gl_djh"), QStringLiteral("HH"));
    closeOut(sale.loanLineId, line, number, sale.date, sale.staffSn, sale.quantity, round4(sale.price),
             sale.note + QStringLiteral("还货：借货转销售"), sale.serials, who.operatorName);
    // The product is rounded, not the price before it. Price 12.5 and quantity 4 give 50, stored
    // as both line amounts because the rate is 1. Unlike postTakeBack, nothing here calls
    // moveLentStock: the goods stay with the customer.
    const double amount = round4(sale.price * sale.quantity);
    execSQL(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,a_name,ls_dzl,ls_dj,ls_sl,ls_zje,ls_zhje,g_xlh) "
                           "values (?,?,?,1,?,?,?,?,?)"),
            {sale.saleNumber, line.goodsSn, who.operatorName, round4(sale.price), round4(sale.quantity), amount, amount,
             sale.serials});
    Sale s;
    s.number = sale.saleNumber;
    s.customerSn = line.customerSn;
    s.warehouseSn = line.warehouseSn;
    s.staffSn = sale.staffSn;
    s.date = sale.date;
    s.received = sale.received;
    s.account = sale.account;
    // Only the sale's note says where it came from; the journal keeps the note as typed.
    s.remark = sale.note + QStringLiteral("销售：借货转销售");
    s.externalNumber = line.number;
    // Runs before the commit, so a refusal by the sale also undoes the closing of the loan line
    // and its take-back row.
    const SaleResult result = postLoanSaleSide(s, sale.note, who);
    tx.commit();
    return result;
}

}  // namespace jxc

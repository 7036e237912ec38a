/*
 * Posts and deletes transfer sales, where the goods sold are bought from suppliers for that one
 * sale. Posting books one paid purchase receipt per supplier from the sale's stored lines and then
 * the sale itself, all in one transaction. Each receipt carries the sale's number, and deletion
 * finds the receipts again by it. Deletion reverses totals, balance, cash and movements with
 * opposite amounts before it removes the rows those amounts are read from.
 */
#include "engine/sales/TransferSalePosting.h"

#include "datalayer/Codes.h"
#include "datalayer/Db.h"
#include "datalayer/Lookups.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "datalayer/PostingKit.h"
#include "datalayer/Refusal.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/documents/DocumentPosting.h"
#include "engine/sales/CustomerReturnPosting.h"

#include <QVector>

namespace jxc {

namespace {

// Shared by bookReceipts and checkTransferLine, so both refuse in the same words.
const QString kNoSupplier = QStringLiteral("供货商必须输入！");

// One sale line seen from the purchase side: price holds ls_dhdj, which the receipt is booked at,
// not the sale price ls_dj.
struct TransferLine {
    QString goodsSn, supplierSn, operatorName;
    double price = 0, quantity = 0;
};

// The purchase side: one receipt per supplier of the lines of `linesOperator`, numbered before
// anything is written under it. `step` is told of the lines booked, of twice their number (the sale
// books them again).
QStringList bookReceipts(const Sale& sale, const QString& linesOperator, const LoginState& who,
                         const StepReport& step) {
    // The lines come from the table, so they must already be stored under sale.number and this
    // operator. The discount row is left out because nobody supplies it; a sale holding nothing
    // else is refused below.
    const Rows rows = openSelect(QStringLiteral("select g_sn,ghs_sn,ls_dhdj,ls_sl,a_name from jxc_lsxssp "
                                                "where gl_djh=? and a_name=? and g_sn<>? order by id"),
                                 {sale.number, linesOperator, posting::kDiscountGoodsSn});
    refuseIf(rows.isEmpty(), QStringLiteral("没有选择商品信息，不能保存！"));
    QStringList suppliers;
    QVector<TransferLine> lines;
    QStringList codes;
    for (int i = 0; i < rows.count(); ++i) {
        TransferLine l{rows.text(i, QStringLiteral("g_sn")), rows.text(i, QStringLiteral("ghs_sn")),
                       rows.text(i, QStringLiteral("a_name")), rows.number(i, QStringLiteral("ls_dhdj")),
                       rows.number(i, QStringLiteral("ls_sl"))};
        refuseIf(l.supplierSn.isEmpty(), kNoSupplier);
        // Suppliers keep the order in which the lines first name them, and that becomes the order
        // of the receipts. Lines for A, B, A give two receipts, A's with two lines and then B's
        // with one.
        if (!suppliers.contains(l.supplierSn)) suppliers << l.supplierSn;
        if (!codes.contains(l.goodsSn)) codes << l.goodsSn;
        lines << l;
    }
    // Every supplier is looked up before the first insert, so a missing one is refused before any
    // receipt is written.
    QHash<QString, QString> supplierNames;
    for (const QString& s : suppliers) {
        const Rows r = openSelect(QStringLiteral("select ghs_name from jxc_ghsxx where ghs_sn=? limit 1"), {s});
        refuseIf(r.isEmpty(), QStringLiteral("供货商%1已不存在，请重新选择供货商！").arg(s));
        supplierNames.insert(s, r.text(0, 0));
    }
    const QHash<QString, posting::GoodsFacts> goods = posting::readGoodsFacts(codes);
    const QString warehouseName =
        getFieldValue(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=? limit 1"), {sale.warehouseSn});
    const QString staffName =
        getFieldValue(QStringLiteral("select u_name from jxc_user where u_sn=? limit 1"), {sale.staffSn});
    double transferTotal = 0;
    for (const TransferLine& l : lines) transferTotal += l.price * l.quantity;
    // The account is tested once, against the unrounded total of all receipts, since the same
    // account pays each of them.
    requireAccount(transferTotal, sale.account, QStringLiteral("所选收款账户已不存在，请重新选择收款账户！"));

    const QString note = sale.number + QStringLiteral("调货销售商品所产生的采购单");
    // With three lines the total is 6. A supplier with two lines moves the count to 2 and the
    // next, with one, to 3, so the receipts end at half and the sale fills the rest.
    const qint64 steps = 2 * qint64(lines.size());
    qint64 booked = 0;
    reportStep(step, booked, steps);
    QStringList receipts;
    double totalQty = 0, totalAmount = 0;
    int lastLineCount = 0;
    // The result is dereferenced at once, so CJ has to remain a known document prefix.
    const DocKind& receiptKind = *docKindByPrefix(QStringLiteral("CJ"));
    for (const QString& supplier : suppliers) {
        const QString cj = getDjh(QStringLiteral("jxc_jhsp"), QStringLiteral("j_sn"), QStringLiteral("CJ"));
        // The receipt as its ledger and movement rows name it.
        DocumentBooking b;
        b.number = cj;
        b.date = sale.date;
        b.partnerSn = supplier;
        b.partnerName = supplierNames.value(supplier);
        b.warehouseSn = sale.warehouseSn;
        b.warehouseName = warehouseName;
        b.staffName = staffName;
        b.headerOperator = who.operatorName;
        b.goods = goods;
        double amount = 0;
        lastLineCount = 0;
        for (const TransferLine& l : lines) {
            if (l.supplierSn != supplier) continue;
            // The header amount is the sum of these rounded line amounts, so it agrees with the
            // stored jh_zje values. The booking line below keeps the unrounded product.
            const double lineAmount = round4(l.price * l.quantity);
            execSQL(QStringLiteral("insert into jxc_jhsp (j_sn,jh_dj,jh_sl,jh_zje,g_sn,a_name) values (?,?,?,?,?,?)"),
                    {cj, round4(l.price), round4(l.quantity), lineAmount, l.goodsSn, l.operatorName});
            amount += lineAmount;
            ++lastLineCount;
            PostedLine p;
            p.goodsSn = l.goodsSn;
            p.price = l.price;
            p.quantity = l.quantity;
            p.amount = l.price * l.quantity;
            p.operatorName = l.operatorName;
            b.lines << p;
        }
        amount = round4(amount);
        // The amount goes into both j_yfje and j_sfje, so nothing is left owing. j_dhdid with
        // j_dhbz=1 is the link deleteTransferSale selects the receipts by; change them together.
        execSQL(QStringLiteral("insert into jxc_jhd (j_sn,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,j_note,a_name,j_sn2,"
                               "j_yhje,j_th,j_qk,j_dhdid,j_dhbz) values (?,?,?,?,?,?,?,?,?,'',0,0,0,?,1)"),
                {cj, supplier, sale.warehouseSn, sale.date, amount, amount, sale.staffSn, note, who.operatorName,
                 sale.number});
        // Negative because the money leaves the account. It is booked under the receipt's own
        // number, which deleteReceipt later hands to unbookCash.
        posting::bookCash({sale.date, cj, QStringLiteral("采购进货"), -amount, staffName, supplierNames.value(supplier),
                           supplier, warehouseName, sale.account, note, who.operatorName});
        // Fully paid: the supplier's balance stays, only its document counter grows.
        posting::addSupplierBalance(supplier, 0, true);
        addLedgerRows(b, receiptKind);
        addMovementRows(b, posting::Movement::Purchase);
        for (const PostedLine& l : b.lines) totalQty += l.quantity;
        totalAmount += amount;
        receipts << cj;
        booked += lastLineCount;
        reportStep(step, booked, steps);
    }
    // Bought for this sale only: the goods never pass through the stock.
    posting::addPurchases(sale.date, sale.warehouseSn, totalQty, totalAmount, std::nullopt);
    // receipts.last() needs at least one receipt, which holds here: an empty set of lines and a
    // line without supplier were both refused above.
    writeLog(QStringLiteral("%1调货销售产生采购单%2，共%3种商品").arg(sale.number, receipts.last()).arg(lastLineCount),
             who.operatorName);
    return receipts;
}

// Undoes one receipt of bookReceipts inside the caller's transaction. It leaves the stock alone,
// because the purchase never entered it.
void deleteReceipt(const QString& cj) {
    const Rows h = openSelect(QStringLiteral("select ck_sn,j_jhrq,a_name from jxc_jhd where j_sn=? limit 1"), {cj});
    const QString warehouse = h.text(0, 0), date = h.text(0, 1), operatorName = h.text(0, 2);
    const Rows lines = openSelect(QStringLiteral("select g_sn,jh_sl,jh_zje from jxc_jhsp where j_sn=? order by id"), {cj});
    double qty = 0, amount = 0;
    QStringList codes;
    for (int i = 0; i < lines.count(); ++i) {
        qty += lines.number(i, QStringLiteral("jh_sl"));
        amount += lines.number(i, QStringLiteral("jh_zje"));
    }
    // Uses the receipt's own date and warehouse, not today's, so the figures it was added to are
    // the ones reduced. Lines of 3 for 30 and 2 for 10 give -5 and -40.
    posting::addPurchases(date, warehouse, -qty, -amount, std::nullopt);
    for (int i = 0; i < lines.count(); ++i) {
        if (lines.number(i, QStringLiteral("jh_sl")) <= 0) continue;
        const QString goodsSn = lines.text(i, 0);
        // An opposite row offsets the purchase: 5 bought gets a row of -5, under the receipt's
        // operator.
        posting::addMovementRow(date, goodsSn, goodsNameOf(goodsSn), posting::Movement::Purchase,
                                -lines.number(i, QStringLiteral("jh_sl")), operatorName);
    }
    posting::unbookCash(cj);
    execSQL(QStringLiteral("delete from jxc_goodslist where gl_djh=?"), {cj});
    execSQL(QStringLiteral("delete from jxc_jhsp where j_sn=?"), {cj});
    execSQL(QStringLiteral("delete from jxc_jhd where j_sn=?"), {cj});
}

}  // namespace

// Without a chosen customer code the name is blanked on a copy, so saleInput does not see a name
// that belongs to no selected customer.
SaleHeader transferSaleInput(const TransferSaleForm& form) {
    SaleForm checked = form;
    if (form.customerSn.isEmpty()) checked.header.partnerName.clear();
    return saleInput(checked);
}

// A code for which activeSupplierName finds nothing is refused just like an empty one.
// bookReceipts looks the supplier up again, as it may have gone by then.
void checkTransferLine(const TransferSaleLine& line) {
    refuseIf(line.supplierSn.isEmpty() || activeSupplierName(line.supplierSn).isEmpty(), kNoSupplier);
}

TransferSaleResult postTransferSale(DocumentDraft& draft, const SaleHeader& header, const LoginState& who,
                                    const StepReport& follow) {
    // Written aside on copies made here: the window goes on showing its draft meanwhile, and keeps it
    // as it was unless the posting commits.
    DocumentDraft posted = draft;
    Sale sale;
    // Copies just the header part of the Sale; the number follows inside the transaction, once the
    // draft supplies it.
    static_cast<SaleHeader&>(sale) = header;
    const LoginState as = who;
    TransferSaleResult result;
    writeAside(
        [&](const StepReport& step) {
            // Receipts, sale and draft share this transaction, so a refusal on the sale side
            // leaves no receipts behind.
            Transaction tx;
            const Rows lines = posted.postingLines();
            sale.number = posted.number();
            result.receipts = bookReceipts(sale, posted.operatorName(), as, step);
            result.sale = postTransferSaleSide(sale, lines, as);
            reportStep(step, 1, 1);  // the sale booked too: all done
            commitDraft(tx, posted);
        },
        follow);
    draft = posted;
    return result;
}

// Reverses the receipts first, then the customer's balance, cash, stock and sales figures, and
// removes the sale's rows last. All refusals come before the first write.
void deleteTransferSale(const QString& number, const LoginState& who, ShownRow shownRow) {
    Transaction tx;
    refuseIf(!operatorHasRight(who.operatorName, QStringLiteral("xsgl"), 7),
             QStringLiteral("您没有权限进行调货销售！"));
    const QString gone = QStringLiteral("调货销售单%1已不存在！").arg(number);
    requireShownRow(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), number, shownRow, gone);
    // ls_dhbz=1 limits this to transfer sales; the number of an ordinary sale is answered as not
    // existing.
    const Rows h = openSelect(QStringLiteral("select kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,ls_th,a_name from "
                                             "jxc_lsxsd where gl_djh=? and ls_dhbz=1 order by id limit 1"),
                              {number});
    refuseIf(h.isEmpty(), gone);
    refuseIf(h.number(0, QStringLiteral("ls_th")) == 1,
             QStringLiteral("调货销售单%1已经整单退货，不能删除！").arg(number));
    // A return of some of its lines stands against it as well.
    refuseIf(saleReturned(number), QStringLiteral("不允许删除！该单据已经退货，请先删除退货单据！"));
    const QString customer = h.text(0, QStringLiteral("kh_sn"));
    const QString warehouse = h.text(0, QStringLiteral("ck_sn"));
    const QString date = h.text(0, QStringLiteral("ls_xsrq"));
    const QString headerOperator = h.text(0, QStringLiteral("a_name"));
    const double receivable = h.number(0, QStringLiteral("ls_yfje"));

    const Rows receipts = openSelect(
        QStringLiteral("select j_sn from jxc_jhd where j_dhdid=? and j_dhbz=1 order by id"), {number});
    for (int i = 0; i < receipts.count(); ++i) deleteReceipt(receipts.text(i, 0));

    // What the posting added to the customer's balance: the unpaid part kept in the header (a
    // discount and a surplus the shop keeps already show none), plus what an advance paid.
    const Rows advance = openSelect(QStringLiteral("select kf_fkje from jxc_khfk where gl_djh=? and kf_fkfs=?"),
                                    {number, QStringLiteral("预存款支付")});
    // Example: receivable 100 and ls_sfje 80 leave 20. An advance row with kf_fkje -30 is
    // subtracted, giving 50, so the balance is changed by -50.
    double booked = receivable - h.number(0, QStringLiteral("ls_sfje"));
    for (int i = 0; i < advance.count(); ++i) booked -= advance.number(i, QStringLiteral("kf_fkje"));
    posting::addCustomerBalance(customer, -booked, false);
    execSQL(QStringLiteral("delete from jxc_khfk where gl_djh=? and kf_fkfs=?"), {number, QStringLiteral("预存款支付")});
    posting::unbookCash(number);

    // The sales figures as the posting booked them: the cost is what its ledger rows charged.
    const Rows lines = openSelect(QStringLiteral("select g_sn,ls_sl from jxc_lsxssp where gl_djh=? order by id"), {number});
    // Both cost readings must come before the ledger rows are deleted below.
    const double cost = bookedSalesCost(number);
    const QHash<QString, double> unitCosts = bookedUnitCosts(number);
    double qty = 0;
    for (int i = 0; i < lines.count(); ++i) {
        const QString goodsSn = lines.text(i, 0);
        const double q = lines.number(i, QStringLiteral("ls_sl"));
        qty += q;
        // The discount line has no stock to take back, yet its quantity still counts in qty.
        if (goodsSn != posting::kDiscountGoodsSn) {
            posting::StockTakeBack s;
            s.goodsSn = goodsSn;
            s.warehouseSn = warehouse;
            s.soldQuantity = q;
            // value() gives 0 for goods that have no booked unit cost.
            s.newRowCost = unitCosts.value(goodsSn);
            posting::takeBackStock(s);
        }
        if (q > 0) posting::addMovementRow(date, goodsSn, goodsNameOf(goodsSn), posting::Movement::Sale, -q, headerOperator);
    }
    posting::addSales(date, warehouse, -qty, -receivable, -cost, false);

    // Deleted last, because the steps above still read the ledger, lines and header.
    execSQL(QStringLiteral("delete from jxc_goodslist where gl_djh=?"), {number});
    execSQL(QStringLiteral("delete from jxc_lsxssp where gl_djh=?"), {number});
    execSQL(QStringLiteral("delete from jxc_lsxsd where gl_djh=?"), {number});
    writeLog(QStringLiteral("删除调货销售单%1及其采购单%2张").arg(number).arg(receipts.count()), who.operatorName);
    // The log entry is written before the commit, so it stands or falls with the deletion.
    tx.commit();
}

}  // namespace jxc

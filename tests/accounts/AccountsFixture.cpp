/*
 * Builds the books that partner account tests run on: a sample shop on a fixed day, one paid
 * opening receipt, and helpers that add further documents. SetUp must run first, because the
 * helpers take their partners, goods, warehouse and staff from `shop`. A typical helper opens a
 * draft under the caller's number, gives it lines, fills a header and hands both to the engine's
 * posting; some put the lines in by SQL first. bookedState turns the tables into text and
 * expectState compares two such texts, so a test can take a snapshot, post, delete and compare.
 */
#include "accounts/AccountsFixture.h"

#include "common/Drafts.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/Money.h"
#include "datalayer/PostingHelpers.h"
#include "engine/accounts/Vouchers.h"
#include "engine/assemblydesk/DeskPosting.h"
#include "engine/assemblydesk/DeskSheet.h"
#include "engine/purchasing/PurchaseReturnPosting.h"
#include "engine/purchasing/ReceiptPosting.h"
#include "engine/sales/CustomerReturnPosting.h"
#include "engine/sales/CustomerReturnQueries.h"
#include "engine/sales/SalePosting.h"
#include "engine/sales/TransferSalePosting.h"

namespace jxc::test {

const QStringList AccountsTest::kTables{
    "jxc_jhd",   "jxc_jhsp",      "jxc_thd",      "jxc_thsp",  "jxc_lsxsd",    "jxc_lsxssp", "jxc_xsthd", "jxc_xsthsp",
    "jxc_ghsfk", "jxc_khfk",      "jxc_fkmx",     "jxc_xjyh",  "jxc_yhzh",     "jxc_ghsxx",  "jxc_khxx",  "jxc_goods",
    "jxc_kcsp",  "jxc_goodslist", "jxc_tempyyfx", "jxc_kcjs",  "jxc_tempspbd", "jxc_posxsd", "jxc_hyxx",  "jxc_log",
    "jxc_tkc",   "jxc_posthd",    "jxc_posthsp",  "jxc_hyxsd", "jxc_hyxssp"};

// The opening receipt is paid to the cent: 150×10 + 30×20 + 80×5 = 2500. Tests count on this
// supplier starting with nothing owing, so a changed price or quantity needs the paid amount
// changed with it.
void AccountsTest::SetUp() {
    WindowTest::SetUp();
    // The helpers write 2026-05-20 as a literal for today. Moving the clock alone would leave
    // their documents on a day that is no longer today.
    Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
    shop = buildSampleShop();
    execSQL("update jxc_yhzh set yh_zje=5000 where yh_name='现金'");
    execSQL("update jxc_yhzh set yh_zje=2000 where yh_name='工行帐号'");
    // Stock bought yesterday, paid in full: every goods has a cost, a price and a supplier.
    receipt("CJ260519010001", {{shop.goodsMemory, 150, 10}, {shop.goodsMouse, 30, 20}, {shop.goodsCase, 80, 5}}, 2500,
            QString(), "2026-05-19");
    ensureDayFiguresRow("2026-05-20");
    // tillSale updates this member by the literal number 000001, so the row has to exist before
    // any till sale.
    execSQL(
        "insert into jxc_hyxx (hy_sn,hy_bh,hy_name,hy_status,hy_jf,hy_zhje) values "
        "('000001','8001','王会员',1,100,300)");
    // Read last, so that the opening receipt and the balances set above belong to the baseline.
    // Tests hand it to expectPartnerBooksAgree after posting documents of their own.
    openings = partnerBookOpenings();
}

double AccountsTest::number(const QString& sql, const SqlParams& params) { return toNumber(value(sql, params)); }

QString AccountsTest::voucher(acct::Side side, double amount, const QString& document, const QString& mode,
                              const QString& partner) {
    acct::Voucher v;
    // The sample shop's supplier and customer share one code, so the side passed to postVoucher,
    // not this value, tells their accounts apart.
    v.partnerSn = !partner.isEmpty() ? partner : side == acct::Side::Supplier ? shop.supplier : shop.customer;
    v.document = document;
    v.amount = amount;
    v.mode = mode;
    v.date = "2026-05-20";
    v.method = "现金";
    v.account = "现金";
    v.staffSn = shop.staff;
    return acct::postVoucher(acct::sideOf(side), v, login()).number;
}

QString AccountsTest::dump(const Rows& rows, const QStringList& fields) {
    // Cells follow the order of `fields`, not that of the query's columns, and no rows give an
    // empty string.
    QStringList out;
    for (int i = 0; i < rows.count(); ++i) {
        QStringList cells;
        for (const QString& f : fields) cells << rows.text(i, f);
        out << cells.join(",");
    }
    return out.join(" | ");
}

int AccountsTest::rowOf(const Rows& rows, const QString& goods) {
    for (int i = 0; i < rows.count(); ++i)
        if (rows.text(i, "g_sn") == goods) return i;
    return -1;
}

void AccountsTest::receipt(const QString& number, const QList<Line>& lines, double paid, const QString& mode,
                           const QString& date, const QString& warehouse, bool pending) {
    DocumentDraft draft = draftNumbered(number);
    for (const Line& l : lines) draft.add(draftLine(l.goods, l.price, l.quantity));
    Receipt r;
    r.supplierSn = shop.supplier;
    r.warehouseSn = warehouse.isEmpty() ? shop.mainWarehouse : warehouse;
    r.staffSn = shop.staff;
    r.date = date;
    r.paid = paid;
    r.account = "现金";
    // With "qk" the unpaid part stays owing: one mouse at 30 with 0 paid shows 30 owed to the
    // supplier.
    r.differenceMode = mode;
    // Both branches take the same draft and header, so a pending receipt differs from a posted one
    // only by the engine call.
    if (pending)
        savePendingReceipt(draft, r, login());
    else
        postReceipt(draft, r, login());
}

void AccountsTest::sale(const QString& number, const QList<Line>& lines, double received, const QString& mode,
                        const QString& date) {
    DocumentDraft draft = draftNumbered(number);
    for (const Line& l : lines) draft.add(draftLine(l.goods, l.price, l.quantity));
    SaleHeader s;
    s.customerSn = shop.customer;
    s.warehouseSn = shop.mainWarehouse;
    s.staffSn = shop.staff;
    s.date = date;
    s.received = received;
    s.account = "现金";
    // As for receipts, "qk" leaves the rest as a debt: 50 sold with 20 received leaves the
    // customer owing 30.
    s.differenceMode = mode;
    postSale(draft, s, login());
}

void AccountsTest::purchaseReturn(const QString& number, const QList<Line>& lines, double received,
                                  const QString& sourceReceipt) {
    // The draft below gets no lines through add; they are these rows, tied to it by the document
    // number, so they must be in place before posting. Amounts go in positive, yet the posted
    // return counts as negative: 2 mice at 30 are stored here as 60 and appear as -60 in the
    // supplier's figures.
    for (const Line& l : lines)
        execSQL("insert into jxc_thsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name) values (?,?,?,?,?,'admin')",
                {number, l.goods, l.price, l.quantity, l.price * l.quantity});
    PurchaseReturn r;
    r.supplierSn = shop.supplier;
    r.warehouseSn = shop.mainWarehouse;
    r.staffSn = shop.staff;
    r.date = "2026-05-20";
    r.received = received;
    r.account = "现金";
    r.sourceReceipt = sourceReceipt;
    DocumentDraft draft = draftNumbered(number);
    postPurchaseReturn(draft, r, login());
}

void AccountsTest::customerReturn(const QString& number, const QList<Line>& lines, double paid,
                                  const QString& sourceSale) {
    // Lines go in by SQL as for a purchase return, and none of them names a sale line;
    // `sourceSale` only reaches the header. Use saleLineReturn when the return line must keep its
    // sale line.
    for (const Line& l : lines)
        execSQL("insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name) values (?,?,?,?,?,'admin')",
                {number, l.goods, l.price, l.quantity, l.price * l.quantity});
    CustomerReturn r;
    r.customerSn = shop.customer;
    r.warehouseSn = shop.mainWarehouse;
    r.staffSn = shop.staff;
    r.date = "2026-05-20";
    r.paid = paid;
    r.account = "现金";
    r.sourceSale = sourceSale;
    DocumentDraft draft = draftNumbered(number);
    postCustomerReturn(draft, r, login());
}

void AccountsTest::saleLineReturn(const QString& number, const QString& sale, const QString& goods, double quantity,
                                  double paid) {
    DocumentDraft draft = draftNumbered(number);
    // If the sale holds the goods on several lines, ordering by id picks the one entered first.
    returnquery::addSaleLine(
        draft, value("select id from jxc_lsxssp where gl_djh=? and g_sn=? order by id", {sale, goods}).toLongLong());
    const Rows lines = draft.lines();
    // The line just added is taken to be the last of the draft; its id is needed to change it.
    const qint64 id = lines.value(lines.count() - 1, QStringLiteral("id")).toLongLong();
    // Reads the whole line and changes only the quantity, so the price and the other fields taken
    // from the sale stay as they were handed over.
    DraftLine l = draft.line(id);
    l.quantity = quantity;
    draft.modify(id, l);
    CustomerReturn r;
    r.customerSn = shop.customer;
    // Taken from the sale itself, not from the shop's main warehouse, since deskSale can sell out
    // of another one.
    r.warehouseSn = value("select ck_sn from jxc_lsxsd where gl_djh=?", {sale});
    r.staffSn = shop.staff;
    r.date = "2026-05-20";
    r.paid = paid;
    r.account = "现金";
    postCustomerReturn(draft, r, login());
}

QString AccountsTest::deskSale(const QString& warehouse, const Line& line) {
    DocumentDraft sheet =
        desk::startSheet(QDate(2026, 5, 20), login().operatorName, desk::kBuiltInTemplate, desk::TemplateValues::Zero);
    // The slot calls find the sheet by number and operator, so the operator must be the one
    // startSheet was given.
    const desk::RowsOf rows{sheet.number(), login().operatorName};
    const qint64 slot = desk::addSlot(rows, shop.classSn);
    desk::pickPart(rows, slot, line.goods);
    desk::setPrice(rows, slot, line.price);
    // The desk takes whole quantities: a fraction is cut off, so 2.5 becomes 2.
    desk::setQuantity(rows, slot, int(line.quantity));
    desk::SheetHeader h;
    h.customerSn = shop.customer;
    h.customerName = customerName();
    h.warehouseSn = warehouse;
    h.staffSn = shop.staff;
    h.date = "2026-05-20";
    h.account = "现金";
    // Must come after the price and quantity are set, because the amount due is worked out from
    // the sheet's rows; read earlier, it would not be the full payment.
    h.settled = desk::sheetDue(rows);
    return desk::finishSheet(sheet, h, desk::SheetEnd::Submit, false, login()).number;
}

void AccountsTest::transferSale(const QString& number, double received, const QString& goods) {
    // The amounts are written out, not computed: 2 at 200 make the 400 in both total columns.
    // Change the price or quantity and both must follow.
    execSQL(
        "insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_dzl,ls_sl,ls_zje,ls_zhje,a_name,ls_dhdj,ls_dhbz,ghs_sn) "
        "values (?,?,200,1,2,400,400,'admin',160,1,?)",
        {number, goods.isEmpty() ? shop.goodsMemory : goods, shop.supplier});
    Sale s;
    s.number = number;
    s.customerSn = shop.customer;
    s.warehouseSn = shop.mainWarehouse;
    s.staffSn = shop.staff;
    s.date = "2026-05-20";
    s.received = received;
    s.account = "现金";
    s.differenceMode = "qk";
    // Adopts the document whose line was inserted above, so the number must be the same in the
    // line, the header and this call.
    DocumentDraft d = DocumentDraft::adopt(entryKind(EntryKind::TransferSale), number, login().operatorName);
    postTransferSale(d, s, login());
}

void AccountsTest::tillSale(const QString& number, const QList<Line>& lines, double points) {
    double total = 0;
    for (const Line& l : lines) total += l.price * l.quantity;
    // The sale is received in full, and its default date is the day written into the till header
    // below.
    sale(number, lines, total);
    // The 50 here is the same 50 taken off the member's hy_zhje below; the two must change
    // together.
    execSQL(
        "insert into jxc_posxsd (gl_djh,hy_sn,pos_xsrq,kh_sn,ck_sn,u_sn,pos_yfje,pos_sfje,pos_czk,pos_bcjf,a_name) "
        "values (?,'000001','2026-05-20 10:30:00',?,?,?,?,?,50,?,'admin')",
        {number, shop.customer, shop.mainWarehouse, shop.staff, total, total, points});
    // From the opening row, a till sale with 10 points takes hy_jf from 100 to 110 and hy_zhje
    // from 300 to 250.
    execSQL("update jxc_hyxx set hy_jf=hy_jf+?,hy_zhje=hy_zhje-50 where hy_sn='000001'", {points});
}

std::string AccountsTest::bookedState(bool notes) {
    QStringList out;
    // Tables read with * are compared on every column but the ones skipped below; the others only
    // on the columns named. In the last query a movement and its reversal cancel out: t_xs of 2
    // and -2 sum to 0, and a goods with four zero sums gives no row, just as if it had never
    // moved.
    const QStringList queries{
        "select * from jxc_jhd",
        "select * from jxc_jhsp",
        "select * from jxc_thd",
        "select * from jxc_thsp",
        "select * from jxc_lsxsd",
        "select * from jxc_lsxssp",
        "select * from jxc_xsthd",
        "select * from jxc_xsthsp",
        "select * from jxc_ghsfk",
        "select * from jxc_khfk",
        "select * from jxc_fkmx",
        "select * from jxc_xjyh",
        "select yh_name,yh_zje from jxc_yhzh",
        "select kh_sn,kh_lwje from jxc_khxx",
        "select ghs_sn,ghs_lwje from jxc_ghsxx",
        "select * from jxc_tempyyfx",
        "select * from jxc_kcjs",
        "select * from jxc_goodslist",
        "select g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl from jxc_kcsp",
        "select g_sn,g_kc,g_pjjj,g_scjj,ghs_sn from jxc_goods",
        "select * from jxc_posxsd",
        "select * from jxc_posthd",
        "select * from jxc_posthsp",
        "select * from jxc_hyxsd",
        "select * from jxc_hyxssp",
        "select * from jxc_tkc",
        "select hy_sn,hy_jf,hy_zhje,hy_zje,hy_cs from jxc_hyxx",
        "select g_sn,sum(t_cg),sum(t_ct),sum(t_xs),sum(t_xt) from jxc_tempspbd group by g_sn having sum(t_cg)<>0 or "
        "sum(t_ct)<>0 or sum(t_xs)<>0 or sum(t_xt)<>0 order by g_sn"};
    for (const QString& q : queries) {
        const Rows rows = openSelect(q);
        out << q;
        for (int r = 0; r < rows.count(); ++r) {
            QStringList cells;
            for (int c = 0; c < rows.columns().size(); ++c) {
                const QString name = rows.columns().at(c).toLower();
                // Row ids are left out because a row deleted and written again gets a new one.
                // Note columns are known by their _note ending, whatever the table.
                if (name == "id" || (!notes && name.endsWith("_note"))) continue;
                cells << rows.text(r, c);
            }
            out << cells.join('|');
        }
    }
    return out.join('\n').toStdString();
}

// `notes` must be the value `before` was taken with, or rows with a note column differ in their
// number of cells.
void AccountsTest::expectState(const std::string& before, bool notes) {
    const QStringList was = QString::fromStdString(before).split('\n');
    const QStringList now = QString::fromStdString(bookedState(notes)).split('\n');
    // Rows are matched by their text wherever they stand, so the order a query returns them in
    // doesn't matter. ADD_FAILURE lets the loop go on, and a changed row is reported from both
    // sides: a balance going from 2500 to 2400 gives the old row as gone and the new one as new.
    for (const QString& line : was)
        if (!now.contains(line)) ADD_FAILURE() << "gone or changed: " << line.toStdString();
    for (const QString& line : now)
        if (!was.contains(line)) ADD_FAILURE() << "new or changed: " << line.toStdString();
}

}  // namespace jxc::test

// Documents deleted in any order end where deleting them newest first ends, over seeded random
// histories of a shop: receipts (several lines of a goods, stock taken out, dated otherwise, saved
// 未审核 and audited later), purchase returns (free or made against a receipt), sales of the sales
// window, the till and the desk, transfer sales, repair orders, customer returns (free, of a whole
// sale or of a sale's line), transfers, losses and overflows, counts, costs set by hand, opening
// entries and their corrections, splits and bundles, loans, their take-backs and sales, and deletions
// amid it all (a document a return made from it stands against is refused). What must end alike:
// the stock rows (quantity, sold quantity, cost and whether they exist), the goods' total, average
// price, last purchase price and supplier. And newest first never undoes a cost that a document left
// standing or anything but a document set (a hand, a correction, a transfer or overflow into stock
// at 0, a new row), and removes a stock row only once nothing that moved it stays.
// Every history is posted through the real posting services once, in a transaction that is rolled
// back at the end; each order of deletions runs in a savepoint rolled back once its end is read.

#include "accounts/AccountsFixture.h"
#include "common/Drafts.h"
#include "datalayer/Db.h"
#include "datalayer/DocKinds.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/Refusal.h"
#include "engine/accounts/Deletions.h"
#include "engine/masterdata/GoodsService.h"
#include "engine/pos/TillSale.h"
#include "engine/purchasing/PurchaseReturnPosting.h"
#include "engine/purchasing/ReceiptPosting.h"
#include "engine/sales/CustomerReturnPosting.h"
#include "engine/sales/LoanPosting.h"
#include "engine/sales/RepairPosting.h"
#include "engine/sales/SalePosting.h"
#include "engine/sales/TransferSalePosting.h"
#include "engine/stock/StockPosting.h"
#include "engine/stock/StocktakingPosting.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <random>

using namespace jxc;

namespace {

const QString kDate = QStringLiteral("2026-05-20");

// A savepoint of the open transaction, rolled back when it goes.
class Savepoint {
public:
    Savepoint() { execSQL(QStringLiteral("savepoint deletions")); }
    ~Savepoint() {
        execSQL(QStringLiteral("rollback to deletions"));
        execSQL(QStringLiteral("release deletions"));
    }
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
};

class DeletionOrder : public test::AccountsTest {
public:
    void SetUp() override {
        AccountsTest::SetUp();
        execSQL("insert into jxc_ckxx (ck_sn,ck_name,ck_default) values (?,'门市仓库',0)", {kShop});
    }

    QString main() const { return shop.mainWarehouse; }
    QString parts() const { return shop.partsWarehouse; }
    static inline const QString kShop = QStringLiteral("100003");  // a third warehouse, the shop floor's
    QStringList warehouses() const { return {main(), parts(), kShop}; }

    // The documents of one history, posted under numbers of their own; receipts and sales draw theirs
    // as their windows do, beside the till's, the desk's and the transfer sale's.
    QString next(const char* prefix) {
        return QLatin1String(prefix) + QStringLiteral("260520") +
               QString::number(20000 + ++serial_).rightJustified(6, '0');
    }
    static DocumentDraft drawn(const char* prefix) {
        return DocumentDraft::create(*docKindByPrefix(QLatin1String(prefix)), QDate(2026, 5, 20), login().operatorName);
    }

    // A receipt of `lines` (a goods may come on several, a quantity may be negative); its date moved
    // to `movedTo` before it is saved when that is valid; saved 未审核 when `pending`, for its audit.
    QString postReceipt(const QString& warehouse, const QList<test::Line>& lines, const QString& supplier,
                        const QDate& movedTo = {}, bool pending = false) {
        DocumentDraft draft = drawn("CJ");
        for (const test::Line& l : lines) draft.add(test::draftLine(l.goods, l.price, l.quantity));
        if (movedTo.isValid()) draft.moveToDate(movedTo);
        Receipt r;
        r.supplierSn = supplier;
        r.warehouseSn = warehouse;
        r.staffSn = shop.staff;
        r.date = draft.date().toString("yyyy-MM-dd");
        r.account = "现金";
        r.differenceMode = "qk";
        return pending ? savePendingReceipt(draft, r, login()).number : jxc::postReceipt(draft, r, login()).number;
    }
    void auditReceipt(const QString& number) { auditPendingReceipt({number, 0, QString(), "qk", {}, {}}, login()); }
    QString postPurchaseReturn(const QString& warehouse, const test::Line& l, const QString& supplier,
                               const QString& sourceReceipt = QString()) {
        const QString number = next("CT");
        execSQL("insert into jxc_thsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name) values (?,?,?,?,?,'admin')",
                {number, l.goods, l.price, l.quantity, l.price * l.quantity});
        PurchaseReturn r;
        r.supplierSn = supplier;
        r.warehouseSn = warehouse;
        r.staffSn = shop.staff;
        r.date = kDate;
        r.account = "现金";
        r.sourceReceipt = sourceReceipt;
        DocumentDraft draft = test::draftNumbered(number);
        jxc::postPurchaseReturn(draft, r, login());
        return number;
    }
    QString postSale(const QString& warehouse, const test::Line& l) {
        DocumentDraft draft = drawn("XS");
        draft.add(test::draftLine(l.goods, l.price, l.quantity));
        SaleHeader s;
        s.customerSn = shop.customer;
        s.warehouseSn = warehouse;
        s.staffSn = shop.staff;
        s.date = kDate;
        s.account = "现金";
        s.differenceMode = "qk";
        return jxc::postSale(draft, s, login()).number;
    }
    // A return of the customer's goods; with `sourceSale`, the whole of that sale's line.
    QString postCustomerReturn(const QString& warehouse, const test::Line& l, const QString& sourceSale = QString()) {
        const QString number = next("XT");
        execSQL("insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name) values (?,?,?,?,?,'admin')",
                {number, l.goods, l.price, l.quantity, l.price * l.quantity});
        CustomerReturn r;
        r.customerSn = shop.customer;
        r.warehouseSn = warehouse;
        r.staffSn = shop.staff;
        r.date = kDate;
        r.account = "现金";
        r.sourceSale = sourceSale;
        DocumentDraft draft = test::draftNumbered(number);
        jxc::postCustomerReturn(draft, r, login());
        return number;
    }
    // One of the sale's goods taken back from its line, as the sales query hands a line over.
    QString postLineReturn(const QString& sale, const QString& goods) {
        const QString number = next("XT");
        saleLineReturn(number, sale, goods, 1, 0);
        return number;
    }
    QString postTillSale(const QString& warehouse, const test::Line& l) {
        DocumentDraft sale = till::startSale(login().operatorName, QDate(2026, 5, 20));
        till::addGoods(sale, l.goods, l.quantity);
        till::TillPayment p;
        p.customerSn = shop.customer;
        p.warehouseSn = warehouse;
        p.staffSn = shop.staff;
        p.account = "现金";
        p.tendered = till::saleTotal(sale);
        return till::postTillSale(sale, p, login()).number;
    }
    // A transfer sale: bought from `supplier` at the price and sold on at 20 more, never in stock.
    QString postTransferSale(const QString& warehouse, const test::Line& l, const QString& supplier) {
        DocumentDraft d =
            DocumentDraft::create(entryKind(EntryKind::TransferSale), QDate(2026, 5, 20), login().operatorName);
        const double price = l.price + 20;
        execSQL(
            "insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_dzl,ls_sl,ls_zje,ls_zhje,a_name,ls_dhdj,ls_dhbz,ghs_sn) "
            "values (?,?,?,1,?,?,?,?,?,1,?)",
            {d.number(), l.goods, price, l.quantity, price * l.quantity, price * l.quantity, login().operatorName,
             l.price, supplier});
        Sale s;
        s.number = d.number();
        s.customerSn = shop.customer;
        s.warehouseSn = warehouse;
        s.staffSn = shop.staff;
        s.date = kDate;
        s.account = "现金";
        s.differenceMode = "qk";
        return jxc::postTransferSale(d, s, login()).sale.number;
    }
    void postTransfer(const QString& from, const QString& to, const QString& goods, double quantity) {
        DocumentDraft d = test::draftNumbered(next("DB"));
        d.add(test::draftLine(goods, 0, quantity));
        jxc::postTransfer(d, TransferDoc{from, to, kDate, shop.staff, QString()}, login());
    }
    void postLossOrOverflow(const char* prefix, const QString& warehouse, const test::Line& l) {
        DocumentDraft d = test::draftNumbered(next(prefix));
        d.add(test::draftLine(l.goods, l.price, l.quantity));
        postLossDoc(d, LossDoc{warehouse, kDate, shop.staff, QString()}, login());
    }
    // A split of `whole` into `piece` (into `pieceWarehouse` at its price), or a bundle of `piece`
    // (out of `pieceWarehouse`) into `whole`.
    void postConversion(Conversion kind, const QString& warehouse, const test::Line& whole, const test::Line& piece,
                        const QString& pieceWarehouse) {
        const bool split = kind == Conversion::Split;
        const QString number = next(split ? "CF" : "KB");
        execSQL(QString("insert into %1 (gl_djh,g_sn,%2_dj,%2_sl,%2_zje,ck_sn,a_name) values (?,?,?,?,?,?,'admin')")
                    .arg(split ? "jxc_cfsp" : "jxc_kbsp", split ? "cf" : "kb"),
                {number, piece.goods, piece.price, piece.quantity, piece.price * piece.quantity, pieceWarehouse});
        DocumentDraft d = test::draftNumbered(number);
        jxc::postConversion(d, ConversionDoc{number, warehouse, whole.goods, whole.quantity, kDate, shop.staff, "拆机"},
                            login());
    }
    // Lends `quantity` of the goods out of the warehouse; returns the loan line.
    qint64 postLoan(const QString& warehouse, const QString& goods, double quantity) {
        const QString number = next("JH");
        execSQL("insert into jxc_jhgl (gl_djh,g_sn,jh_sl,jh_rq,jh_flag,a_name) values (?,?,?,?,'j','admin')",
                {number, goods, quantity, kDate});
        DocumentDraft d = DocumentDraft::adopt(entryKind(EntryKind::Lending), number, login().operatorName);
        jxc::postLoan(d, Loan{shop.customer, warehouse, shop.staff, "试用"}, login());
        return value("select id from jxc_jhgl where gl_djh=? and jh_flag='j'", {number}).toLongLong();
    }
    // A repair order fitting the parts of `l` out of the parts warehouse, with 30 of labour.
    QString postRepair(const test::Line& l) {
        DocumentDraft d = drawn("WX");
        d.add(test::draftLine(l.goods, l.price, l.quantity));
        const QString number = d.number();
        postRepairOrder(d, RepairOrder{shop.customer, shop.staff, 30, QString()}, login());
        return number;
    }
    // What is still out on the loan line sold to the customer it was lent to.
    void postLoanSale(qint64 loanLine, double quantity, double price) {
        LoanSale s;
        s.loanLineId = loanLine;
        s.saleNumber = next("XS");
        s.date = kDate;
        s.staffSn = shop.staff;
        s.quantity = quantity;
        s.price = price;
        s.account = "现金";
        jxc::postLoanSale(s, login());
    }
    void postTakeBack(qint64 loanLine, double quantity) {
        jxc::postTakeBack(TakeBack{loanLine, next("HH"), kDate, shop.staff, quantity, QString(), QString()}, login());
    }
    // A count of the goods in the warehouse, corrected into the stock.
    void postCount(const QString& warehouse, const QString& goods, double counted) {
        execSQL(
            "insert into jxc_kcpd (gl_djh,g_sn,pd_sl,ck_sn,pd_rq,kc_sl,pd_status,pd_note,a_name,pd_hold) values "
            "(?,?,?,?,?,(select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?),1,'',?,?)",
            {next("PD"), goods, counted, warehouse, kDate, goods, warehouse, login().operatorName,
             login().operatorName});
        stocktake::correctStock(login().operatorName);
    }
    void setCostByHand(const QString& warehouse, const QString& goods, double cost) {
        correctAverageCost(int(number("select id from jxc_kcsp where g_sn=? and ck_sn=?", {goods, warehouse})),
                           QString::number(cost));
    }

    bool hasRow(const QString& goods, const QString& warehouse) {
        return rowCount("jxc_kcsp", "g_sn=? and ck_sn=?", {goods, warehouse}) > 0;
    }
    double held(const QString& goods, const QString& warehouse) {
        return number("select coalesce(kc_sl,0) from jxc_kcsp where g_sn=? and ck_sn=?", {goods, warehouse});
    }
    // Stock at 0 or below, or no row: what arrives at a cost of its own sets the row's cost.
    bool holdsNothing(const QString& goods, const QString& warehouse) {
        return !hasRow(goods, warehouse) || held(goods, warehouse) < kMoneyTolerance;
    }

    // What the deletions must leave alike: each warehouse's stock row of the goods and the goods' figures.
    QString stockRow(const QString& goods, const QString& warehouse) {
        return value(
            "select coalesce((select kc_sl||'/'||kc_xssl||' @ '||kc_cbj from jxc_kcsp where g_sn=? and "
            "ck_sn=?),'no row')",
            {goods, warehouse});
    }
    QString goodsFigures(const QString& goods) {
        return value(
            "select g_kc||', 均价 '||g_pjjj||', 最近进价 '||g_scjj||' '||coalesce(ghs_sn,'') from jxc_goods "
            "where g_sn=?",
            {goods});
    }
    QString state(const QStringList& goods) {
        QStringList out;
        for (const QString& g : goods) {
            for (const QString& w : warehouses()) out << g + "@" + w + ": " + stockRow(g, w);
            out << g + ": " + goodsFigures(g);
        }
        return out.join('\n');
    }

    // A repair order is deleted from the repair list, every other document from the account windows.
    void remove(const QString& number) {
        if (number.startsWith("WX"))
            deleteRepairOrder(number, login());
        else
            acct::deleteDocument(number, "录错了", login());
    }

    // Deletes `numbers` in each order (the first is newest first) and expects each to end where the
    // first ends; returns that end.
    QString expectEveryOrderEndsAlike(const QList<QStringList>& orders, const QStringList& goods,
                                      const std::string& history) {
        QString newestFirst;
        for (const QStringList& order : orders) {
            Savepoint s;
            for (const QString& number : order) {
                try {
                    remove(number);
                } catch (const Refusal& r) {
                    ADD_FAILURE() << history << "deleting " << number.toStdString() << " in the order "
                                  << order.join(' ').toStdString() << " was refused: " << r.text().toStdString();
                    return newestFirst;
                }
            }
            const QString end = state(goods);
            if (newestFirst.isNull())
                newestFirst = end;
            else
                EXPECT_EQ(end.toStdString(), newestFirst.toStdString())
                    << history << "deleted in the order " << order.join(' ').toStdString();
        }
        return newestFirst;
    }

private:
    int serial_ = 0;
};

// Histories where the order of the deletions used to matter, and a few more, with what deleting them
// newest first leaves.
TEST_F(DeletionOrder, TheReportedHistoriesEndAlikeInEveryOrder) {
    struct Case {
        const char* name;
        // Posts into the fresh goods `g`, which has no stock row; returns the receipts and purchase
        // returns deleted, oldest first.
        std::function<QStringList(DeletionOrder&, const QString& g)> post;
        const char* main;   // the main warehouse's row once they are gone newest first: kc_sl/kc_xssl @ kc_cbj
        const char* parts;  // the parts warehouse's
    };
    const Case cases[] = {
        {"a transfer into an empty row leaves it at the receipt's value",
         [](DeletionOrder& t, const QString& g) {
             t.postReceipt(t.parts(), {{g, 30, 10}}, t.shop.supplier);
             t.postSale(t.parts(), {g, 50, 10});
             const QString b = t.postReceipt(t.parts(), {{g, 62, 10}}, t.shop.supplier);
             const QString c = t.postReceipt(t.parts(), {{g, 99, 10}}, t.shop.supplier);
             t.postSale(t.parts(), {g, 120, 20});
             t.postReceipt(t.main(), {{g, 62, 5}}, t.shop.supplier);
             t.postTransfer(t.main(), t.parts(), g, 5);  // the parts warehouse's row, at 0, takes 62
             return QStringList{b, c};
         },
         "0/0 @ 62", "-15/30 @ 62"},
        {"a cost set by hand after three receipts",
         [](DeletionOrder& t, const QString& g) {
             const QString a = t.postReceipt(t.main(), {{g, 100, 10}}, t.shop.supplier);
             const QString b = t.postReceipt(t.main(), {{g, 120, 10}}, t.shop.supplier);
             const QString c = t.postReceipt(t.main(), {{g, 140, 10}}, t.shop.supplier);
             t.setCostByHand(t.main(), g, 110);
             (void)a;
             return QStringList{b, c};
         },
         "10/0 @ 110", "no row"},
        {"a purchase return after a transfer into the receipt's row",
         [](DeletionOrder& t, const QString& g) {
             t.postReceipt(t.main(), {{g, 50, 3}}, t.shop.supplier);
             const QString a = t.postReceipt(t.parts(), {{g, 80, 2}}, t.shop.supplier);  // makes the row
             t.postTransfer(t.main(), t.parts(), g, 1);
             const QString p = t.postPurchaseReturn(t.parts(), {g, 80, 1}, t.shop.supplier);
             return QStringList{a, p};
         },
         "2/0 @ 50", "1/0 @ 80"},
        {"a purchase return at another price than the cost",
         [](DeletionOrder& t, const QString& g) {
             t.postReceipt(t.main(), {{g, 50, 3}}, t.shop.supplier);
             const QString a = t.postReceipt(t.parts(), {{g, 80, 2}}, t.shop.supplier);
             t.postTransfer(t.main(), t.parts(), g, 1);
             const QString p = t.postPurchaseReturn(t.parts(), {g, 70, 1}, t.shop.supplier);
             return QStringList{a, p};
         },
         "2/0 @ 50", "1/0 @ 80"},
        {"the whole receipt returned: its row goes with both",
         [](DeletionOrder& t, const QString& g) {
             const QString a = t.postReceipt(t.parts(), {{g, 80, 2}}, t.shop.supplier);
             const QString p = t.postPurchaseReturn(t.parts(), {g, 80, 2}, t.shop.supplier);
             return QStringList{a, p};
         },
         "no row", "no row"},
        {"a row the receipt made and a sale emptied",
         [](DeletionOrder& t, const QString& g) {
             const QString a = t.postReceipt(t.main(), {{g, 40, 2}}, t.shop.supplier);
             const QString b = t.postReceipt(t.main(), {{g, 60, 2}}, "100001");
             t.postSale(t.main(), {g, 90, 4});
             return QStringList{a, b};
         },
         "-4/4 @ 40", "no row"},
        {"an overflow into stock at 0 between two receipts",
         [](DeletionOrder& t, const QString& g) {
             const QString a = t.postReceipt(t.main(), {{g, 40, 2}}, t.shop.supplier);
             t.postSale(t.main(), {g, 90, 2});
             t.postLossOrOverflow("BY", t.main(), {g, 45, 1});  // the row at 0 takes 45
             const QString b = t.postReceipt(t.main(), {{g, 60, 1}}, "100001");
             return QStringList{a, b};
         },
         "-1/2 @ 45", "no row"},
        {"a cost set by hand to the value the receipt left",
         [](DeletionOrder& t, const QString& g) {
             const QString a = t.postReceipt(t.main(), {{g, 80, 2}}, t.shop.supplier);
             t.setCostByHand(t.main(), g, 80);  // the row keeps what a hand set: it is no longer the receipt's
             return QStringList{a};
         },
         "0/0 @ 80", "no row"},
        {"a count between two receipts sets no cost",
         [](DeletionOrder& t, const QString& g) {
             const QString a = t.postReceipt(t.main(), {{g, 40, 2}}, t.shop.supplier);
             t.postCount(t.main(), g, 3);
             const QString b = t.postReceipt(t.main(), {{g, 70, 1}}, "100001");
             return QStringList{a, b};
         },
         "1/0 @ 40", "no row"},
        {"an opening entry corrected on a row a sale made stays with the cost it set",
         [](DeletionOrder& t, const QString& g) {
             const QString sale = t.postSale(t.parts(), {g, 90, 2});  // makes the row, at -2
             const QString back = t.postCustomerReturn(t.parts(), {g, 90, 2});
             correctOpeningStock({t.parts(), g, 0, 80}, login());
             return QStringList{sale, back};
         },
         "no row", "0/0 @ 80"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transaction tx;
        const QString g = QString("4100%1").arg(++n, 4, 10, QChar('0'));
        execSQL(
            "insert into jxc_goods (g_sn,g_name,g_jj,g_kc,g_pjjj,g_scjj,g_cgpl,g_xspl,ghs_sn,g_pjly) values "
            "(?,'测试商品',100,0,100,77,0,0,'100001',0)",
            {g});
        QStringList deleted = c.post(*this, g);
        QList<QStringList> orders;
        std::sort(deleted.begin(), deleted.end());
        do orders.prepend(deleted);
        while (std::next_permutation(deleted.begin(), deleted.end()));
        const QString end = expectEveryOrderEndsAlike(orders, {g}, c.name);
        EXPECT_EQ(end.section('\n', 0, 0).section(": ", 1).toStdString(), c.main);
        EXPECT_EQ(end.section('\n', 1, 1).section(": ", 1).toStdString(), c.parts);
    }
}

// A purchase return's or a sale's deletion that finds the stock row gone (an earlier version removed
// rows by their quantity alone) makes it again at the cost its posting gives a new row: the return's
// price, the cost the sale charged.
TEST_F(DeletionOrder, ADeletionMakesAMissingRowAgainAtTheCostItsPostingGivesANewRow) {
    const QString g = shop.goodsMouse;  // 罗技鼠标: preset purchase price 30, sold at 50
    const auto removedByAnEarlierVersion = [&] {
        execSQL("delete from jxc_kcsp where g_sn=? and ck_sn=?", {g, parts()});
    };
    const QString ret = postPurchaseReturn(parts(), {g, 28, 2}, shop.supplier);
    removedByAnEarlierVersion();
    test::expectWholeOrNothing(kTables, [&] { remove(ret); });
    EXPECT_EQ(stockRow(g, parts()).toStdString(), "2/0 @ 28");
    removedByAnEarlierVersion();
    postSale(parts(), {g, 50, 3});
    const QString sale = value("select gl_djh from jxc_lsxsd order by id desc limit 1");
    removedByAnEarlierVersion();
    test::expectWholeOrNothing(kTables, [&] { remove(sale); });
    EXPECT_EQ(stockRow(g, parts()).toStdString(), "3/-3 @ 30");
}

// What the README says of purchases posted by earlier versions: a receipt that kept no cost it left
// gives no cost back; a receipt or purchase return that kept no last purchase price, deleted as the
// goods' only purchase, leaves the price and supplier it set; a stock row from before the moves were
// counted stays, at 0, once every receipt into it is deleted.
TEST_F(DeletionOrder, PurchasesOfEarlierVersionsKeepWhatTheReadmeSays) {
    const QString g = "43000001";
    execSQL(
        "insert into jxc_goods (g_sn,g_name,g_jj,g_kc,g_pjjj,g_scjj,g_cgpl,g_xspl,ghs_sn) values "
        "(?,'测试商品',60,0,60,55,0,0,'100001')",
        {g});
    const auto asAnEarlierVersionLeftIt = [&](const QString& number, const char* kept) {
        execSQL(QString("update jxc_goodslist set gl_kcly=null,gl_pjly=null,%1 where gl_djh=?").arg(kept), {number});
        execSQL("update jxc_kcsp set kc_cbly=null,kc_ydcs=null where g_sn=?", {g});
        execSQL("update jxc_goods set g_pjly=null where g_sn=?", {g});
    };
    const QString a = postReceipt(main(), {{g, 80, 2}}, shop.supplier);
    const QString b = postReceipt(main(), {{g, 100, 2}}, shop.supplier);  // 4 at 90
    asAnEarlierVersionLeftIt(a, "gl_kccbh=80,gl_pjjjh=80");
    asAnEarlierVersionLeftIt(b, "gl_kccbh=null,gl_pjjjh=null,gl_scjj=null,gl_scghs=null");
    remove(b);
    EXPECT_EQ(stockRow(g, main()).toStdString(), "2/0 @ 90");
    EXPECT_EQ(goodsFigures(g).toStdString(), "2, 均价 90, 最近进价 80 100002");
    remove(a);
    EXPECT_EQ(stockRow(g, main()).toStdString(), "0/0 @ 90");
    EXPECT_EQ(goodsFigures(g).toStdString(), "0, 均价 90, 最近进价 55 100001");

    const QString p = postPurchaseReturn(parts(), {g, 70, 1}, shop.supplier);
    execSQL("update jxc_goodslist set gl_scjj=null,gl_scghs=null where gl_djh=?", {p});
    remove(p);
    EXPECT_EQ(goodsFigures(g).toStdString(), "0, 均价 90, 最近进价 70 100002");
}

// One random history of a shop, posted as it is drawn: one to three goods in three warehouses, through
// every posting that moves their stock or sets a cost. What each posting did is told in `log`; the
// model keeps what last set each cost, whose moves stand on each stock row, and which documents may be
// deleted, in the order they were booked.
struct History {
    struct Receipt {
        QString warehouse;
        QStringList goods;
    };
    struct Loan {
        qint64 line;
        QString warehouse, goods;
    };

    std::mt19937 rng;
    QStringList goods;
    QStringList deletable;                  // receipts, purchase returns, sales, customer returns, as booked
    QHash<QString, QString> madeAgainst;    // a return -> the receipt or sale it was made against
    QHash<QString, Receipt> receipts;       // every receipt, audited or 未审核
    QStringList pending;                    // receipts waiting for their audit
    QHash<QString, test::Line> plainSales;  // sales of the sales window -> their line
    QHash<QString, QString> soldGoods;      // sales of the window, the till, the desk, transfer sales -> their goods
    QHash<QString, QString> saleWarehouse;
    QList<Loan> loans;
    QHash<QString, QString> costSetBy;     // "goods@warehouse" -> the document that last set the cost: "" for
                                           // one that no deletion here takes back, "?" where not known
    QHash<QString, QString> averageSetBy;  // goods -> the receipt that last set its average price, or "" / "?"
    QHash<QString, QSet<QString>> movers;  // "goods@warehouse" -> the documents whose moves stand on the row;
                                           // "*" for those no deletion here takes back
    QSet<QString> legacyRows;              // rows kept by the version before the moves were counted
    QString neverBought;                   // a goods no receipt brings: its opening entries may be corrected
    std::string log;

    explicit History(unsigned seed) : rng(seed) {}
    int pick(int n) { return int(rng() % unsigned(n)); }
    bool chance(int percent) { return pick(100) < percent; }
    void note(const QString& what) { log += what.toStdString() + "\n"; }
    // `document` ("" for one no deletion here takes back) moved the row of `key`, setting its cost when
    // `setsCost`.
    void moved(const QString& key, const QString& document, bool setsCost) {
        movers[key] << (document.isEmpty() ? QStringLiteral("*") : document);
        if (setsCost) costSetBy.insert(key, document);
    }
    void booked(const QString& document) { deletable << document; }
    void receiptBooked(const QString& number) {
        const Receipt& r = receipts[number];
        for (const QString& g : r.goods) {
            moved(g + "@" + r.warehouse, number, true);
            averageSetBy.insert(g, number);
        }
        booked(number);
    }
    // Whether a return made against `document` stands, so that its deletion is refused.
    bool returnStands(const QString& document, const QStringList& goingFirst = {}) const {
        for (auto it = madeAgainst.cbegin(); it != madeAgainst.cend(); ++it)
            if (it.value() == document && deletable.contains(it.key()) && !goingFirst.contains(it.key())) return true;
        return false;
    }
};

// Posts as a window would: a refused posting leaves nothing, and the history goes on without it.
bool posted(const std::function<void()>& post) {
    const bool inHistory = Transaction::active();
    if (inHistory) execSQL("savepoint event");
    try {
        post();
    } catch (const Refusal&) {
        if (inHistory) execSQL("rollback to event"), execSQL("release event");
        return false;
    }
    if (inHistory) execSQL("release event");
    return true;
}

QString linesText(const QList<test::Line>& lines) {
    QStringList what;
    for (const test::Line& l : lines) what << QString("%1 x%2 @%3").arg(l.goods).arg(l.quantity).arg(l.price);
    return what.join(", ");
}

// Runs `attempt` and takes back whatever it wrote.
void undone(const std::function<void()>& attempt) {
    if (!Transaction::active()) {
        Transaction tx;  // never committed
        attempt();
        return;
    }
    execSQL("savepoint attempt");
    attempt();
    execSQL("rollback to attempt");
    execSQL("release attempt");
}

// A document deleted amid the history. Now and then one that a return made from it stands against is
// tried first: its deletion is refused and changes nothing.
void deleteAmid(DeletionOrder& t, History& h) {
    QStringList free, held;
    for (const QString& d : h.deletable) (h.returnStands(d) ? held : free) << d;
    if (!held.isEmpty() && h.chance(50)) {
        const QString d = held.at(h.pick(int(held.size())));
        const std::string before = t.bookedState();
        std::string after;
        QString refused;
        undone([&] {
            refused = test::refusalText([&] { t.remove(d); });
            after = t.bookedState();
        });
        EXPECT_EQ(refused, QString("不允许删除！该单据已经退货，请先删除退货单据！"))
            << h.log << "deleting " << d.toStdString();
        EXPECT_TRUE(after == before) << h.log << "deleting " << d.toStdString() << " changed the tables";
        h.note("deleting " + d + " refused: a return made from it stands");
    }
    if (free.isEmpty()) return;
    const QString d = free.at(h.pick(int(free.size())));
    if (!posted([&] { t.remove(d); })) return h.note("deleting " + d + " refused");
    h.deletable.removeAll(d);
    if (h.receipts.contains(d)) {
        // What a deleted receipt gives back, the model does not follow.
        for (const QString& g : h.receipts[d].goods) {
            h.costSetBy.insert(g + "@" + h.receipts[d].warehouse, "?");
            h.averageSetBy.insert(g, "?");
        }
    }
    for (auto it = h.movers.begin(); it != h.movers.end(); ++it) {
        it->remove(d);
        const QString g = it.key().section('@', 0, 0), w = it.key().section('@', 1);
        if (!t.hasRow(g, w)) it->clear();
    }
    h.note("deleted " + d);
}

// Posts the history's next event, chosen at random. `earlier`: only receipts, sales and purchase returns,
// as the version before the marks posted them, each receipt keeping the costs it left.
void postEvent(DeletionOrder& t, History& h, bool earlier) {
    const QString g = h.goods.at(h.pick(int(h.goods.size())));
    const QString g2 = h.goods.at(h.pick(int(h.goods.size())));
    const auto bought = [&](const QString& goods) { return goods == h.neverBought ? h.goods[0] : goods; };
    const QStringList ws = t.warehouses();
    const QString w = ws.at(h.pick(3));
    const QString other = ws.at((ws.indexOf(w) + 1 + h.pick(2)) % 3);
    const QString key = g + "@" + w;
    const bool row = t.hasRow(g, w), empty = t.holdsNothing(g, w);
    const double held = row ? t.held(g, w) : 0, heldThere = t.hasRow(g, other) ? t.held(g, other) : 0;
    // Few quantities and prices, and often what a row holds, so that rows often come to 0 and costs
    // often meet the values other postings left.
    const double q = h.chance(40) && held >= 1 ? held : 1 + h.pick(3);
    const double price = 20.0 * (1 + h.pick(4));
    const QString supplier = h.chance(50) ? t.shop.supplier : QStringLiteral("100001");
    int roll = h.pick(100);
    if (earlier) roll = roll < 60 ? 0 : roll < 85 ? 40 : 34;
    QString number;
    if (roll < 26) {
        QList<test::Line> lines{{bought(g), price, q}};
        if (h.chance(35)) lines << test::Line{bought(g2), 20.0 * (1 + h.pick(4)), 1.0 + h.pick(3)};
        if (h.chance(20))
            lines << test::Line{bought(g), 20.0 * (1 + h.pick(4)), 1.0 + h.pick(2)};  // the same goods again
        if (h.chance(15)) {                                                           // stock taken out
            const QString out = bought(g2);
            lines << test::Line{out, price, -(h.chance(50) && t.held(out, w) >= 1 ? t.held(out, w) : 1.0)};
        }
        const QDate movedTo = !earlier && h.chance(20) ? QDate(2026, 5, 15 + h.pick(8)) : QDate();
        const bool pending = !earlier && h.chance(15);
        if (!posted([&] { number = t.postReceipt(w, lines, supplier, movedTo, pending); })) return;
        QStringList goods;
        for (const test::Line& l : lines)
            if (!goods.contains(l.goods)) goods << l.goods;
        h.receipts.insert(number, {w, goods});
        h.note(QString("%1 %2receipt into %3 from %4: %5")
                   .arg(number, pending ? "未审核 " : "", w, supplier, linesText(lines)));
        if (pending) return void(h.pending << number);
        h.receiptBooked(number);
        // The version before the marks kept the costs the receipt left.
        if (earlier)
            execSQL(
                "update jxc_goodslist set gl_kccbh=(select kc_cbj from jxc_kcsp k where k.g_sn=jxc_goodslist.g_sn and "
                "k.ck_sn=jxc_goodslist.ck_sn),gl_pjjjh=(select g_pjjj from jxc_goods g where "
                "g.g_sn=jxc_goodslist.g_sn) where gl_djh=?",
                {number});
    } else if (roll < 32) {
        if (h.pending.isEmpty()) return;
        number = h.pending.takeAt(h.pick(int(h.pending.size())));
        if (!posted([&] { t.auditReceipt(number); })) return h.note("audit of " + number + " refused");
        h.receiptBooked(number);
        h.note(number + " audited");
    } else if (roll < 39) {
        // Against a receipt standing, out of its warehouse, or a return of its own.
        QStringList standing;
        for (const QString& d : h.deletable)
            if (h.receipts.contains(d)) standing << d;
        const QString source = h.chance(40) && !standing.isEmpty() ? standing.at(h.pick(int(standing.size()))) : "";
        const QString rw = source.isEmpty() ? w : h.receipts[source].warehouse;
        const QString rg = source.isEmpty() ? g : h.receipts[source].goods.at(0);
        const bool makes = !t.hasRow(rg, rw);
        if (!posted([&] {
                number = t.postPurchaseReturn(rw, {rg, price, source.isEmpty() ? q : 1.0}, supplier, source);
            }))
            return;
        h.moved(rg + "@" + rw, number, makes);
        h.booked(number);
        if (!source.isEmpty()) h.madeAgainst.insert(number, source);
        h.note(QString("%1 purchase return from %2 to %3%4: %5 x%6 @%7")
                   .arg(number, rw, supplier, source.isEmpty() ? "" : " against " + source, rg)
                   .arg(source.isEmpty() ? q : 1.0)
                   .arg(price));
    } else if (roll < 55) {
        // A sale of the sales window, the till, the desk, a transfer sale that only counts as sold, or
        // a repair order's parts out of the parts warehouse.
        const int way = roll < 45 ? 0 : roll < 48 ? 1 : roll < 51 ? 2 : roll < 53 ? 3 : 4;
        const test::Line l{way == 3 ? bought(g) : g, price, std::min(q, 100.0)};
        const QString at = way == 4 ? QString::fromLatin1(kRepairWarehouse) : w;
        const bool makes = !t.hasRow(l.goods, at);
        if (!posted([&] {
                number = way == 0   ? t.postSale(w, l)
                         : way == 1 ? t.postTillSale(w, l)
                         : way == 2 ? t.deskSale(w, l)
                         : way == 3 ? t.postTransferSale(w, l, supplier)
                                    : t.postRepair(l);
            }))
            return;
        h.moved(l.goods + "@" + at, number, makes);
        h.booked(number);
        if (way == 0) h.plainSales.insert(number, l);
        if (way < 4) h.soldGoods.insert(number, l.goods), h.saleWarehouse.insert(number, w);
        h.note(QString("%1 %2 from %3: %4 x%5 @%6")
                   .arg(number, QStringList{"sale", "till sale", "desk sale", "transfer sale", "repair"}.at(way), at,
                        l.goods)
                   .arg(l.quantity)
                   .arg(price));
    } else if (roll < 61) {
        // A return of what the customer bought, of a whole sale, or of one of a sale's lines (a sale of the
        // window, the till, the desk or a transfer sale), taken from that line.
        QStringList whole, sold;
        for (const QString& d : h.deletable) {
            if (h.plainSales.contains(d)) whole << d;
            if (h.soldGoods.contains(d)) sold << d;
        }
        const bool ofWhole = h.chance(30) && !whole.isEmpty(), ofLine = !ofWhole && !sold.isEmpty() && h.chance(40);
        const QString source = ofWhole  ? whole.at(h.pick(int(whole.size())))
                               : ofLine ? sold.at(h.pick(int(sold.size())))
                                        : "";
        const test::Line l = ofWhole  ? h.plainSales[source]
                             : ofLine ? test::Line{h.soldGoods[source], 0, 1}
                                      : test::Line{g, price, 1.0 + h.pick(2)};
        const QString rw = source.isEmpty() ? w : h.saleWarehouse[source];
        const bool makes = !t.hasRow(l.goods, rw);
        if (!posted([&] { number = ofLine ? t.postLineReturn(source, l.goods) : t.postCustomerReturn(rw, l, source); }))
            return;
        h.moved(l.goods + "@" + rw, number, makes);
        h.booked(number);
        if (!source.isEmpty()) h.madeAgainst.insert(number, source);
        h.note(QString("%1 customer return into %2%3: %4 x%5")
                   .arg(number, rw, source.isEmpty() ? "" : (ofLine ? " of a line of " : " of ") + source, l.goods)
                   .arg(l.quantity));
    } else if (roll < 67) {
        const double moved = h.chance(50) && heldThere >= 1 ? heldThere : 1 + h.pick(3);
        if (!posted([&] { t.postTransfer(other, w, g, moved); })) return;
        h.moved(g + "@" + other, "", false);
        h.moved(key, "", empty);
        h.note(QString("transfer %1 -> %2: %3 x%4").arg(other, w, g).arg(moved));
    } else if (roll < 74) {
        const bool loss = roll < 70;
        if (!posted([&] { t.postLossOrOverflow(loss ? "BS" : "BY", w, {g, price, q}); })) return;
        h.moved(key, "", loss ? !row : empty);
        h.note(QString("%1 in %2: %3 x%4 @%5").arg(loss ? "loss" : "overflow", w, g).arg(q).arg(price));
    } else if (roll < 77) {
        if (!row) return;
        const double counted = h.pick(8);
        if (!posted([&] { t.postCount(w, g, counted); })) return;
        h.moved(key, "", false);
        h.note(QString("count in %1: %2 counted %3").arg(w, g).arg(counted));
    } else if (roll < 81) {
        if (!row) return;
        // A hand often sets a cost some posting had: the one standing, or a price.
        const double cost = h.chance(30)   ? t.number("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?", {g, w})
                            : h.chance(50) ? price
                                           : price + 5;
        if (!posted([&] { t.setCostByHand(w, g, cost); })) return;
        h.moved(key, "", true);
        h.note(QString("cost set by hand in %1: %2 @%3").arg(w, g).arg(cost));
    } else if (roll < 86) {
        // An opening entry where the warehouse has no row; its correction while the goods was never bought.
        const bool correction = roll >= 83;
        const QString og = !h.neverBought.isEmpty() && h.chance(70) ? h.neverBought : g;
        if (t.hasRow(og, w) != correction) return;
        const OpeningStock o{w, og, double(h.pick(4)), price};
        if (!posted([&] { correction ? correctOpeningStock(o, login()) : postOpeningStock(o, login()); })) return;
        h.moved(og + "@" + w, "", true);
        h.note(QString("%1 in %2: %3 x%4 @%5")
                   .arg(correction ? "opening corrected" : "opening entry", w, og)
                   .arg(o.quantity)
                   .arg(price));
    } else if (roll < 90) {
        // A split of the goods where it is held into a piece in any warehouse, or a bundle of a piece
        // held anywhere into the goods.
        const bool split = roll < 88;
        QStringList holding;
        for (const QString& x : ws)
            if (t.held(split ? g : g2, x) >= 1) holding << x;
        if (holding.isEmpty()) return;
        const QString held = holding.at(h.pick(int(holding.size())));
        const QString at = split ? held : w, pieceAt = split ? other : held;
        if (g2 == g && pieceAt == at) return;
        const bool wholeEmpty = t.holdsNothing(g, at), pieceEmpty = t.holdsNothing(g2, pieceAt);
        if (!posted([&] {
                t.postConversion(split ? Conversion::Split : Conversion::Bundle, at, {g, 0, 1}, {g2, price, 1.0},
                                 pieceAt);
            }))
            return;
        h.moved(g + "@" + at, "", split ? false : wholeEmpty);
        h.moved(g2 + "@" + pieceAt, "", split ? pieceEmpty : false);
        h.note(QString("%1 in %2: %3 x1, piece %4 in %5").arg(split ? "split" : "bundle", at, g, g2, pieceAt));
    } else if (roll < 95) {
        if (roll < 92) {
            qint64 line = 0;
            if (!posted([&] { line = t.postLoan(w, g, q); })) return;
            h.loans << History::Loan{line, w, g};
            h.moved(key, "", !row);
            h.note(QString("lent out of %1: %2 x%3").arg(w, g).arg(q));
        } else {
            if (h.loans.isEmpty()) return;
            const History::Loan loan = h.loans.at(h.pick(int(h.loans.size())));
            const double out = t.number("select jh_sl from jxc_jhgl where id=?", {loan.line});
            if (out < 1) return;
            // Taken back, or sold as it is (its sale moves no stock and is never deleted).
            const bool sold = h.chance(30);
            const double back = sold || h.chance(50) ? out : 1;
            const bool makes = !t.hasRow(loan.goods, loan.warehouse);
            if (!posted([&] { sold ? t.postLoanSale(loan.line, back, price) : t.postTakeBack(loan.line, back); }))
                return;
            h.moved(loan.goods + "@" + loan.warehouse, "", makes);
            h.note(QString("%1 %2: %3 x%4")
                       .arg(sold ? "sold as lent from" : "taken back into", loan.warehouse, loan.goods)
                       .arg(back));
        }
    } else {
        deleteAmid(t, h);
    }
}

// What a receipt of the version before the marks kept, and what the stock rows and goods kept then.
void keepAsAnEarlierVersion(History& h) {
    for (const QString& receipt : h.deletable)
        execSQL("update jxc_goodslist set gl_kcly=null,gl_pjly=null where gl_djh=?", {receipt});
    for (const QString& g : h.goods) {
        execSQL("update jxc_kcsp set kc_cbly=null,kc_ydcs=null where g_sn=?", {g});
        execSQL("update jxc_goods set g_pjly=null where g_sn=?", {g});
        for (const QString& w :
             {test::SampleShop().mainWarehouse, test::SampleShop().partsWarehouse, DeletionOrder::kShop})
            h.legacyRows << g + "@" + w;
    }
    h.note("-- the marks start here");
}

// A history drawn from `seed`: its goods made, stock some shops held before the marks, some documents
// an earlier version posted, then its events.
History postHistory(DeletionOrder& t, unsigned seed) {
    History h{seed};
    // Most histories are of one goods, so that its rows meet many postings.
    const int goods = h.chance(50) ? 1 : h.chance(70) ? 2 : 3;
    for (int i = 0; i < goods; ++i) {
        const QString g = QString("42%1").arg(3 * int(seed) + i, 6, 10, QChar('0'));
        execSQL(
            "insert into jxc_goods (g_sn,g_name,g_jj,g_sj,g_kc,g_pjjj,g_scjj,g_cgpl,g_xspl,ghs_sn,g_pjly,gc_sn,gc_cid,"
            "dw_name) values (?,?,60,90,0,60,55,0,0,'100001',0,?,2,'个')",
            {g, "测试商品" + g, t.shop.classSn});
        h.goods << g;
        h.averageSetBy.insert(g, "");
    }
    if (goods > 1 && h.chance(60)) h.neverBought = h.goods.last();
    if (h.chance(25)) {
        test::putStock(h.goods[0], t.main(), 1 + h.pick(4), 50);
        h.costSetBy.insert(h.goods[0] + "@" + t.main(), "");
        h.legacyRows << h.goods[0] + "@" + t.main();
        h.note("held before: " + h.goods[0] + " @50 in " + t.main());
    }
    if (h.chance(30)) {
        const int earlier = 2 + h.pick(3);
        for (int i = 0; i < earlier; ++i) postEvent(t, h, true);
        keepAsAnEarlierVersion(h);
    }
    const int events = 5 + h.pick(10);
    for (int i = 0; i < events; ++i) postEvent(t, h, false);
    // Most receipts saved 未审核 are audited in the end.
    for (const QString& number : QStringList(h.pending))
        if (h.chance(60) && posted([&] { t.auditReceipt(number); })) {
            h.pending.removeAll(number);
            h.receiptBooked(number);
            h.note(number + " audited");
        }
    return h;
}

// Some of the history's deletable documents: each goes after the returns made against it, and one whose
// return stays is left out (its deletion is refused).
QStringList chooseDeletions(History& h) {
    QStringList chosen;
    for (const QString& d : h.deletable)
        if (h.chance(60)) chosen << d;
    while (chosen.size() > 4) chosen.removeAt(h.pick(int(chosen.size())));
    for (int i = int(chosen.size()) - 1; i >= 0; --i)
        if (h.returnStands(chosen[i], chosen)) chosen.removeAt(i);
    if (chosen.isEmpty())
        for (const QString& d : h.deletable)
            if (!h.returnStands(d)) return {d};
    return chosen;
}

// The orders the deletions may come in: newest first (the history's booking order backwards), then
// every other order, or a few when there are many, each return before what it was made against.
QList<QStringList> ordersOf(History& h, const QStringList& chosen) {
    const auto allowed = [&](const QStringList& order) {
        for (int i = 0; i < order.size(); ++i)
            if (h.returnStands(order[i], order.mid(0, i))) return false;
        return true;
    };
    QList<QStringList> orders{QStringList(chosen.crbegin(), chosen.crend())};
    QStringList order = chosen;
    if (chosen.size() <= 3) {
        std::sort(order.begin(), order.end());
        do
            if (order != orders.first() && allowed(order)) orders << order;
        while (std::next_permutation(order.begin(), order.end()));
    } else {
        for (int tries = 0; tries < 20 && orders.size() < 5; ++tries) {
            std::shuffle(order.begin(), order.end(), h.rng);
            if (allowed(order) && !orders.contains(order)) orders << order;
        }
    }
    return orders;
}

// The 300 histories (JXC_HISTORIES runs more of them) in six runs of 50, cases of their own that
// run side by side; the last run takes the histories past 300.
constexpr int kHistoryRuns = 6;
constexpr int kHistoriesPerRun = 50;

class DeletionOrderRun : public DeletionOrder, public ::testing::WithParamInterface<int> {};

TEST_P(DeletionOrderRun, AnyDeletionsInAnyOrderEndWhereNewestFirstEndsAndUndoNoCostOthersSet) {
    login().cs_kc = "1";  // stock may go below zero, as many shops allow
    const int first = GetParam() * kHistoriesPerRun + 1;
    const int last = GetParam() + 1 < kHistoryRuns
                         ? first + kHistoriesPerRun - 1
                         : std::max(kHistoryRuns * kHistoriesPerRun, qEnvironmentVariableIntValue("JXC_HISTORIES"));
    const int histories = last - first + 1;
    int compared = 0;
    for (int seed = first; seed <= last; ++seed) {
        Transaction tx;
        History h = postHistory(*this, unsigned(seed));
        if (h.deletable.isEmpty()) continue;
        const QStringList chosen = chooseDeletions(h);
        const QList<QStringList> orders = ordersOf(h, chosen);
        const std::string history = "history " + std::to_string(seed) + ":\n" + h.log;
        const QString before = state(h.goods);
        const QString end = expectEveryOrderEndsAlike(orders, h.goods, history);
        compared += int(orders.size());
        if (HasFailure()) break;

        // Newest first leaves a cost as it stands wherever what last set it stays, and removes a stock row
        // only once nothing that moved it stays (then every row whose moves were counted goes).
        const QStringList was = before.split('\n'), now = end.split('\n');
        const std::string deleted = ", after deleting " + chosen.join(' ').toStdString();
        for (int i = 0; i < was.size(); ++i) {
            const QString what = was[i].section(": ", 0, 0);
            const bool isRow = what.contains('@');
            const QString setBy = isRow ? h.costSetBy.value(what, "?") : h.averageSetBy.value(what, "?");
            if (isRow) {
                const QSet<QString> stay = h.movers.value(what) - QSet<QString>(chosen.cbegin(), chosen.cend());
                const bool gone = now[i].endsWith("no row");
                if (gone && !was[i].endsWith("no row")) {
                    EXPECT_TRUE(stay.isEmpty())
                        << history << what.toStdString() << " removed while "
                        << QStringList(stay.cbegin(), stay.cend()).join(' ').toStdString() << " stays" << deleted;
                }
                if (!gone && stay.isEmpty() && !h.movers.value(what).isEmpty() && !h.legacyRows.contains(what))
                    ADD_FAILURE() << history << what.toStdString() << " stays as " << now[i].toStdString()
                                  << " once nothing that moved it stays" << deleted;
                if (gone || setBy == "?" || chosen.contains(setBy)) continue;
                EXPECT_EQ(now[i].section(" @ ", 1).toStdString(), was[i].section(" @ ", 1).toStdString())
                    << history << what.toStdString() << ", last set by "
                    << (setBy.isEmpty() ? "no document deleted here" : setBy.toStdString()) << deleted;
            } else if (setBy != "?" && !chosen.contains(setBy)) {
                EXPECT_EQ(now[i].section("均价 ", 1).section(',', 0, 0).toStdString(),
                          was[i].section("均价 ", 1).section(',', 0, 0).toStdString())
                    << history << what.toStdString() << deleted;
            }
        }
        if (HasFailure()) break;
    }
    EXPECT_GT(compared, histories);  // orders besides newest first were compared
}

INSTANTIATE_TEST_SUITE_P(Histories, DeletionOrderRun, ::testing::Range(0, kHistoryRuns),
                         [](const auto& info) { return std::to_string(info.param * kHistoriesPerRun + 1) + "_on"; });

// Every deletion of such a history applies whole or not at all, however its rows were marked and counted:
// failed at each of its statements, it leaves every table as it was.
// Histories 1 to 12, three to a case; each history is posted over what those before it left, so a
// case first posts and deletes the earlier ones as they are when they run whole.
class DeletionOrderFailed : public DeletionOrder, public ::testing::WithParamInterface<unsigned> {};

TEST_P(DeletionOrderFailed, EachDeletionOfARandomHistoryAppliesWholeOrNotAtAll) {
    login().cs_kc = "1";
    for (unsigned seed = 1; seed < GetParam(); ++seed) {
        History h = postHistory(*this, seed);
        const QStringList chosen = chooseDeletions(h);
        for (auto it = chosen.crbegin(); it != chosen.crend(); ++it) remove(*it);
    }
    for (unsigned seed = GetParam(); seed < GetParam() + 3; ++seed) {
        History h = postHistory(*this, seed);
        const QStringList chosen = chooseDeletions(h);
        for (auto it = chosen.crbegin(); it != chosen.crend(); ++it) {
            SCOPED_TRACE("history " + std::to_string(seed) + ":\n" + h.log + "deleting " + it->toStdString());
            test::expectWholeOrNothing(kTables, [&] { remove(*it); });
            if (HasFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Histories, DeletionOrderFailed, ::testing::Values(1u, 4u, 7u, 10u),
                         [](const auto& info) { return std::to_string(info.param) + "_on"; });

}  // namespace

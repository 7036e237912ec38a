// Receipts and purchase returns deleted in any order end where deleting them newest first ends, over
// seeded random histories of every posting that moves stock or sets a cost: the stock rows (quantity,
// sold quantity, cost and whether they exist), the goods' total, average price, last purchase price and
// supplier. And newest first never undoes a cost that something other than a deleted receipt set: a
// hand, a transfer or overflow into stock at 0, a new row, or a receipt left standing.
// Every history is posted through the real posting services once, in a transaction that is rolled
// back at the end; each order of deletions runs in a savepoint rolled back once its end is read.

#include "accounts/AccountsFixture.h"
#include "common/Drafts.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "engine/accounts/Deletions.h"
#include "engine/masterdata/GoodsService.h"
#include "engine/purchasing/PurchaseReturnPosting.h"
#include "engine/purchasing/ReceiptPosting.h"
#include "engine/sales/CustomerReturnPosting.h"
#include "engine/sales/SalePosting.h"
#include "engine/stock/StockPosting.h"
#include "engine/stock/StocktakingPosting.h"

#include <QHash>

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
    QString main() const { return shop.mainWarehouse; }
    QString parts() const { return shop.partsWarehouse; }
    QStringList warehouses() const { return {main(), parts()}; }

    // The documents of one history, posted under numbers of their own.
    QString next(const char* prefix) {
        return QLatin1String(prefix) + QStringLiteral("260520") +
               QString::number(20000 + ++serial_).rightJustified(6, '0');
    }

    QString postReceipt(const QString& warehouse, const QList<test::Line>& lines, const QString& supplier) {
        const QString number = next("CJ");
        DocumentDraft draft = test::draftNumbered(number);
        for (const test::Line& l : lines) draft.add(test::draftLine(l.goods, l.price, l.quantity));
        Receipt r;
        r.supplierSn = supplier;
        r.warehouseSn = warehouse;
        r.staffSn = shop.staff;
        r.date = kDate;
        r.account = "现金";
        r.differenceMode = "qk";
        jxc::postReceipt(draft, r, login());
        return number;
    }
    QString postPurchaseReturn(const QString& warehouse, const test::Line& l, const QString& supplier) {
        const QString number = next("CT");
        execSQL("insert into jxc_thsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name) values (?,?,?,?,?,'admin')",
                {number, l.goods, l.price, l.quantity, l.price * l.quantity});
        PurchaseReturn r;
        r.supplierSn = supplier;
        r.warehouseSn = warehouse;
        r.staffSn = shop.staff;
        r.date = kDate;
        r.account = "现金";
        DocumentDraft draft = test::draftNumbered(number);
        jxc::postPurchaseReturn(draft, r, login());
        return number;
    }
    void postSale(const QString& warehouse, const test::Line& l) {
        DocumentDraft draft = test::draftNumbered(next("XS"));
        draft.add(test::draftLine(l.goods, l.price, l.quantity));
        SaleHeader s;
        s.customerSn = shop.customer;
        s.warehouseSn = warehouse;
        s.staffSn = shop.staff;
        s.date = kDate;
        s.account = "现金";
        s.differenceMode = "qk";
        jxc::postSale(draft, s, login());
    }
    void postCustomerReturn(const QString& warehouse, const test::Line& l) {
        const QString number = next("XT");
        execSQL("insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name) values (?,?,?,?,?,'admin')",
                {number, l.goods, l.price, l.quantity, l.price * l.quantity});
        CustomerReturn r;
        r.customerSn = shop.customer;
        r.warehouseSn = warehouse;
        r.staffSn = shop.staff;
        r.date = kDate;
        r.account = "现金";
        DocumentDraft draft = test::draftNumbered(number);
        jxc::postCustomerReturn(draft, r, login());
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
    // Stock at 0 or below, or no row: what arrives at a cost of its own sets the row's cost.
    bool holdsNothing(const QString& goods, const QString& warehouse) {
        return !hasRow(goods, warehouse) || number("select coalesce(kc_sl,0) from jxc_kcsp where g_sn=? and ck_sn=?",
                                                   {goods, warehouse}) < kMoneyTolerance;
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

    void remove(const QString& number) { acct::deleteDocument(number, "录错了", login()); }

    // Deletes `numbers` in each order (the first is newest first) and expects each to end where the
    // first ends; returns that end.
    QString expectEveryOrderEndsAlike(const QList<QStringList>& orders, const QStringList& goods,
                                      const std::string& history) {
        QString newestFirst;
        for (const QStringList& order : orders) {
            Savepoint s;
            for (const QString& number : order) remove(number);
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

// One random history of one or two goods in two warehouses, posted as it is drawn: what each posting
// did is told in `log`, and the model keeps what last set each cost and which documents may be deleted.
struct History {
    std::mt19937 rng;
    QStringList goods;
    QStringList deletable;                 // receipts and purchase returns, oldest first
    QHash<QString, QString> costSetBy;     // "goods@warehouse" -> the document that last set the cost: a
                                           // receipt, a purchase return that made the row, "" for any other
    QHash<QString, QString> averageSetBy;  // goods -> the receipt that last set its average price
    QHash<QString, double> soldToReturn;   // goods -> sold and not returned yet
    std::string log;

    explicit History(unsigned seed) : rng(seed) {}
    int pick(int n) { return int(rng() % unsigned(n)); }
    bool chance(int percent) { return pick(100) < percent; }
    void note(const QString& what) { log += what.toStdString() + "\n"; }
};

// Posts the history's next event, chosen at random. `documentsOnly` posts only receipts, sales and purchase returns:
// what an earlier version posted before the marks, where nothing but a receipt set a cost.
void postEvent(DeletionOrder& t, History& h, bool documentsOnly) {
    const QString g = h.goods.at(h.pick(int(h.goods.size())));
    const QString w = t.warehouses().at(h.pick(2)), other = w == t.main() ? t.parts() : t.main();
    const QString key = g + "@" + w;
    // Few quantities and prices, and often what a row holds, so that rows often come to 0 and costs
    // often meet the values a receipt left.
    const double held = t.hasRow(g, w) ? t.number("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {g, w}) : 0;
    const double heldThere =
        t.hasRow(g, other) ? t.number("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {g, other}) : 0;
    const double q = h.chance(40) && held >= 1 ? held : 1 + h.pick(3);
    const double price = 20.0 * (1 + h.pick(4));
    const int roll = h.pick(100);
    const QString supplier = h.chance(50) ? t.shop.supplier : QStringLiteral("100001");
    if (roll < (documentsOnly ? 60 : 35)) {
        QList<test::Line> lines{{g, price, q}};
        if (h.chance(30))
            lines << test::Line{h.goods.at(h.pick(int(h.goods.size()))), 20.0 * (1 + h.pick(4)), 1.0 + h.pick(3)};
        const QString number = t.postReceipt(w, lines, supplier);
        for (const test::Line& l : lines) {
            h.costSetBy.insert(l.goods + "@" + w, number);
            h.averageSetBy.insert(l.goods, number);
        }
        h.deletable << number;
        QStringList what;
        for (const test::Line& l : lines) what << QString("%1 x%2 @%3").arg(l.goods).arg(l.quantity).arg(l.price);
        h.note(QString("%1 receipt into %2 from %3: %4").arg(number, w, supplier, what.join(", ")));
    } else if (roll < (documentsOnly ? 85 : 50)) {
        if (!t.hasRow(g, w)) h.costSetBy.insert(key, "");
        t.postSale(w, {g, price, q});
        h.soldToReturn[g] += q;
        h.note(QString("sale from %1: %2 x%3").arg(w, g).arg(q));
    } else if (documentsOnly || roll < 62) {
        const bool makesTheRow = !t.hasRow(g, w);
        const QString number = t.postPurchaseReturn(w, {g, price, q}, supplier);
        if (makesTheRow) h.costSetBy.insert(key, number);
        h.deletable << number;
        h.note(
            QString("%1 purchase return from %2: %3 x%4 @%5 to %6").arg(number, w, g).arg(q).arg(price).arg(supplier));
    } else if (roll < 68) {
        const double back = std::min(q, h.soldToReturn.value(g));
        if (back < 1) return;
        if (!t.hasRow(g, w)) h.costSetBy.insert(key, "");
        t.postCustomerReturn(w, {g, price, back});
        h.soldToReturn[g] -= back;
        h.note(QString("customer return into %1: %2 x%3").arg(w, g).arg(back));
    } else if (roll < 78) {
        if (!t.hasRow(g, other)) return;
        const double moved = h.chance(50) && heldThere >= 1 ? heldThere : 1 + h.pick(3);
        if (t.holdsNothing(g, w)) h.costSetBy.insert(key, "");
        t.postTransfer(other, w, g, moved);
        h.note(QString("transfer %1 -> %2: %3 x%4").arg(other, w, g).arg(moved));
    } else if (roll < 83) {
        if (!t.hasRow(g, w)) return;
        t.postLossOrOverflow("BS", w, {g, price, q});
        h.note(QString("loss in %1: %2 x%3").arg(w, g).arg(q));
    } else if (roll < 89) {
        if (t.holdsNothing(g, w)) h.costSetBy.insert(key, "");
        t.postLossOrOverflow("BY", w, {g, price, q});
        h.note(QString("overflow in %1: %2 x%3 @%4").arg(w, g).arg(q).arg(price));
    } else if (roll < 94) {
        if (!t.hasRow(g, w)) return;
        const double counted = h.pick(8);
        t.postCount(w, g, counted);
        h.note(QString("count in %1: %2 counted %3").arg(w, g).arg(counted));
    } else {
        if (!t.hasRow(g, w)) return;
        // A hand often sets a cost some posting had: the one standing, or a price.
        const double cost = h.chance(30)   ? t.number("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?", {g, w})
                            : h.chance(50) ? price
                                           : price + 5;
        t.setCostByHand(w, g, cost);
        h.costSetBy.insert(key, "");
        h.note(QString("cost set by hand in %1: %2 @%3").arg(w, g).arg(cost));
    }
}

// Receipts posted by the version before the marks: they kept the costs they left, and nothing on the
// rows says what set their costs.
void keepAsAnEarlierVersion(const QString& receipt) {
    execSQL(
        "update jxc_goodslist set gl_kcly=null,gl_pjly=null,gl_kccbh=(select kc_cbj from jxc_kcsp k where "
        "k.g_sn=jxc_goodslist.g_sn and k.ck_sn=jxc_goodslist.ck_sn),gl_pjjjh=(select g_pjjj from jxc_goods g where "
        "g.g_sn=jxc_goodslist.g_sn) where gl_djh=?",
        {receipt});
}

TEST_F(DeletionOrder, ReceiptsAndPurchaseReturnsDeletedInAnyOrderEndWhereNewestFirstEnds) {
    // JXC_HISTORIES runs more of them.
    const int histories = std::max(300, qEnvironmentVariableIntValue("JXC_HISTORIES"));
    int compared = 0;
    for (int seed = 1; seed <= histories; ++seed) {
        History h{unsigned(seed)};
        Transaction tx;
        // Most histories are of one goods, so that its rows meet many postings.
        h.goods = {QString("42%1").arg(2 * seed, 6, 10, QChar('0'))};
        if (h.chance(30)) h.goods << QString("42%1").arg(2 * seed + 1, 6, 10, QChar('0'));
        for (const QString& g : h.goods)
            execSQL(
                "insert into jxc_goods (g_sn,g_name,g_jj,g_kc,g_pjjj,g_scjj,g_cgpl,g_xspl,ghs_sn,g_pjly) values "
                "(?,'测试商品',60,0,60,55,0,0,'100001',0)",
                {g});
        // Some shops held stock from before the marks; some had receipts posted by that version.
        if (h.chance(25)) {
            test::putStock(h.goods[0], shop.mainWarehouse, 1 + h.pick(4), 50);
            h.costSetBy.insert(h.goods[0] + "@" + shop.mainWarehouse, "");
            h.note("held before: " + h.goods[0] + " x? @50 in the main warehouse");
        }
        if (h.chance(30)) {
            const int earlier = 2 + h.pick(3);
            for (int i = 0; i < earlier; ++i) postEvent(*this, h, true);
            for (const QString& receipt : h.deletable) keepAsAnEarlierVersion(receipt);
            for (const QString& g : h.goods) {
                execSQL("update jxc_kcsp set kc_cbly=null,kc_ydcs=null where g_sn=?", {g});
                execSQL("update jxc_goods set g_pjly=null where g_sn=?", {g});
            }
            h.note("-- the marks start here");
        }
        const int events = 5 + h.pick(8);
        for (int i = 0; i < events; ++i) postEvent(*this, h, false);
        if (h.deletable.isEmpty()) continue;

        // Some of its receipts and purchase returns, deleted newest first and in other orders.
        QStringList chosen;
        for (const QString& d : h.deletable)
            if (h.chance(70)) chosen << d;
        if (chosen.isEmpty()) chosen << h.deletable.at(h.pick(int(h.deletable.size())));
        while (chosen.size() > 4) chosen.removeAt(h.pick(int(chosen.size())));
        QList<QStringList> orders{QStringList(chosen.crbegin(), chosen.crend())};
        if (chosen.size() <= 3) {
            QStringList order = chosen;
            do
                if (order != orders.first()) orders << order;
            while (std::next_permutation(order.begin(), order.end()));
        } else {
            for (int i = 0; i < 4; ++i) {
                QStringList order = chosen;
                std::shuffle(order.begin(), order.end(), h.rng);
                orders << order;
            }
        }
        const std::string history = "history " + std::to_string(seed) + ":\n" + h.log;
        const QString before = state(h.goods);
        const QString end = expectEveryOrderEndsAlike(orders, h.goods, history);
        compared += int(orders.size());

        // Newest first leaves a cost as it stands wherever what last set it stays.
        const QStringList was = before.split('\n'), now = end.split('\n');
        for (int i = 0; i < was.size(); ++i) {
            const QString what = was[i].section(": ", 0, 0);
            const bool row = what.contains('@');
            const QString setBy = row ? h.costSetBy.value(what, "?") : h.averageSetBy.value(what, "?");
            if (setBy == "?" || chosen.contains(setBy)) continue;
            if (row)
                EXPECT_EQ(now[i].section(" @ ", 1).toStdString(), was[i].section(" @ ", 1).toStdString())
                    << history << what.toStdString() << ", last set by "
                    << (setBy.isEmpty() ? "no receipt" : setBy.toStdString()) << ", after deleting "
                    << chosen.join(' ').toStdString();
            else
                EXPECT_EQ(now[i].section("均价 ", 1).section(',', 0, 0).toStdString(),
                          was[i].section("均价 ", 1).section(',', 0, 0).toStdString())
                    << history << what.toStdString() << ", after deleting " << chosen.join(' ').toStdString();
        }
        if (HasFailure()) break;
    }
    EXPECT_GT(compared, histories);  // orders besides newest first were compared
}

}  // namespace

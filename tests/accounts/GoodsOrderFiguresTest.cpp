// The statistics that group a period's ledger rows by goods read a period spanning much of the
// ledger in goods order, through the goods' index of the ledger: their rows, order and totals are
// those of the statements that read the period by date (written out here as they were), over a
// shop of real postings with returns, deletions and two warehouses; and their plans read that index
// alone, with no sort for the grouping.

#include "accounts/AccountsFixture.h"
#include "common/DbKit.h"
#include "datalayer/Db.h"
#include "engine/accounts/Deletions.h"
#include "engine/statistics/PurchaseStatistics.h"
#include "engine/statistics/SalesRanking.h"
#include "engine/statistics/SalesStatistics.h"

#include <functional>

using namespace jxc;
using namespace jxc::stats;

namespace {

// The statements as they read the period by date, before a long period was read in goods order.
const QString kSums = QStringLiteral(
    "round(sum(a.gl_sl)*10000)/10000.0 as xssl,round(sum(a.gl_zje)*10000)/10000.0 as xsje,"
    "round(sum(a.gl_lr)*10000)/10000.0 as xslr");
// The bound value comes from prefixPattern(classSn), so a class code also takes in the goods of
// the classes whose codes begin with it. The escape clause names the backslash, which C++ needs
// doubled, so that an escaped % or _ in the pattern is matched literally.
const QString kClass = QStringLiteral("a.g_sn in (select g_sn from jxc_goods where gc_sn like ? escape '\\')");

// Sums the ledger per goods first and joins names, stock and class onto the few summed rows. In
// SQLite the unary plus in "group by +a.g_sn" keeps that term from being served by an index, so
// grouping by goods gives the planner no reason to leave the date order. The other reference
// statements below use the same device.
Query rankingByDate(const RankingFilter& f) {
    Where w;
    w.add("a.gl_flag in ('xs','xt')").period("a.gl_kdrq", f.period).equal("a.ck_sn", f.warehouseSn);
    // The last argument decides whether the condition is added. With no class chosen both the text
    // and its parameter stay out, which keeps the placeholders and the bound values in step.
    w.add(kClass, {prefixPattern(f.classSn)}, !f.classSn.isEmpty());
    QVariantList params = w.params();
    // Bound last because its placeholder, g.g_sn<>?, stands in the outer where clause, after those
    // of the inner select. Positional parameters have to follow the order of the text.
    params << kDiscountGoods;
    return {"select g.g_sn,g.g_name,g.g_kc,c.gc_name,t.xssl,t.xsje,t.xslr," + shareSql("t.xslr", "t.xsje") +
                " as lrl from (select a.g_sn," + kSums + " from jxc_goodslist a where " + w.text() +
                " group by +a.g_sn) t join jxc_goods g on g.g_sn=t.g_sn left join jxc_goodsclass c on "
                "c.gc_sn=g.gc_sn and g.gc_sn<>'' where g.g_jy=0 and g.g_sn<>? order by t.xssl desc,g.g_sn",
            params};
}

// Two separate sums over the ledger, one of purchases and one of sales, are joined on the goods
// code. The join is an inner one, so goods that were bought but not sold in the period, or sold
// but not bought, are not listed. The lowest share of sold quantity to bought quantity plus stock
// comes first, and the goods code settles ties.
Query slowMoversByDate(const RankingFilter& f) {
    // Builds the same period, warehouse and class conditions for both halves, so that they differ
    // in their flags alone. The flags are put into the SQL as text, not bound, and must therefore
    // be quoted literals like the two passed below.
    const auto rows = [&](const char* flags) {
        Where w;
        w.add(QString("a.gl_flag in (%1)").arg(flags)).period("a.gl_kdrq", f.period).equal("a.ck_sn", f.warehouseSn);
        w.add(kClass, {prefixPattern(f.classSn)}, !f.classSn.isEmpty());
        return w;
    };
    const Where bought = rows("'cj','ct'"), sold = rows("'xs','xt'");
    // The parameters follow the statement's text: the purchases' conditions, then the sales'
    // conditions, then the excluded goods. Swapping the two halves of the join would mean swapping
    // these too.
    QVariantList params = bought.params();
    params << sold.params() << kDiscountGoods;
    // Used twice in the statement, as a column and as the sort key. It holds no placeholder, so
    // repeating it adds nothing to bind.
    const QString zzbl = shareSql("s.xssl", "b.cgsl+g.g_kc");
    return {"select g.g_sn,g.g_name,b.cgsl,s.xssl,g.g_kc," + zzbl +
                " as zzbl from (select a.g_sn,round(sum(a.gl_sl)*10000)/10000.0 as cgsl from jxc_goodslist a where " +
                bought.text() +
                " group by +a.g_sn) b join (select a.g_sn,round(sum(a.gl_sl)*10000)/10000.0 as xssl from "
                "jxc_goodslist a where " +
                sold.text() +
                " group by +a.g_sn) s on s.g_sn=b.g_sn join jxc_goods g on g.g_sn=b.g_sn "
                "where g.g_jy=0 and g.g_sn<>? order by " +
                zzbl + ",g.g_sn",
            params};
}

// Groups by goods and customer together. Left joins keep pairs whose goods or customer record is
// missing: the goods then shows its code as its name, and the customer shows the greatest name the
// ledger holds for that code. The two codes at the end of the sort make the order of equal
// quantities definite, which a row by row comparison needs.
Query pairsByDate(const Period& p) {
    Where w;
    w.add("a.gl_flag in ('xs','xt')").period("a.gl_kdrq", p);
    return {
        "select t.g_sn as gsn,coalesce(g.g_name,t.g_sn) as gname,t.ghs_sn,coalesce(k.kh_name,(select "
        "max(x.ghs_name) from jxc_goodslist x where x.ghs_sn=t.ghs_sn)) as khname,t.xssl,t.xsje,t.xslr," +
            shareSql("t.xslr", "t.xsje") + " as lrl from (select a.g_sn,a.ghs_sn," + kSums +
            " from jxc_goodslist a where " + w.text() +
            " group by +a.g_sn,+a.ghs_sn) t left join jxc_goods g on g.g_sn=t.g_sn "
            "left join jxc_khxx k on k.kh_sn=t.ghs_sn order by t.xssl desc,t.g_sn,t.ghs_sn",
        w.params()};
}

// The sales of the filter's rows per goods (alias t: sl, zje, lr).
QString salesSums(const Where& w) {
    // The caller has to bind w.params() at the point where this text lands in its statement. Each
    // sum is rounded to four decimals to shed binary noise: 0.1+0.2 adds up to
    // 0.30000000000000004, times 10000 rounds to 3000, and divided by 10000.0 gives 0.3. Rows
    // added up in another order can differ in that noise, and the rounding keeps the figures
    // comparable.
    return "(select a.g_sn,round(sum(a.gl_sl)*10000)/10000.0 as sl,round(sum(a.gl_zje)*10000)/10000.0 as zje,"
           "round(sum(a.gl_lr)*10000)/10000.0 as lr from jxc_goodslist a where " +
           w.text() + " group by +a.g_sn) t";
}
// The row filter shared by the per goods and the per class statement, so both sum the same ledger
// rows. An empty customer code adds no condition, as with the other equal() calls here.
Where salesByDate(const SalesFilter& f) {
    Where w;
    w.add("a.gl_flag in ('xs','xt')").period("a.gl_kdrq", f.period);
    w.add(kClass, {prefixPattern(f.classSn)}, !f.classSn.isEmpty());
    for (const QString& ck : f.warehouseSns) w.equal("a.ck_sn", ck);
    w.equal("a.ghs_sn", f.customerSn);
    return w;
}
// Left joins keep sold goods that have no goods or supplier record, with empty names. The supplier
// shown is the one on the goods record, not a partner from the ledger rows, whose ghs_sn is the
// customer in a sale.
Query salesSummaryByDate(const SalesFilter& f) {
    const Where w = salesByDate(f);
    return {"select t.g_sn,b.g_name as gname,s.ghs_name as ghsname,t.sl,t.zje,t.lr," + shareSql("t.lr", "t.zje") +
                " as lrl from " + salesSums(w) +
                " left join jxc_goods b on b.g_sn=t.g_sn left join jxc_ghsxx s on s.ghs_sn=b.ghs_sn order by t.g_sn",
            w.params()};
}
// Adds up the already rounded sums per goods and rounds again. The inner joins leave out goods
// without a record or without a known class, so these totals can be lower than those of the
// summary per goods. The share is taken from the class sums, not averaged over the goods.
Query salesByClassByDate(const SalesFilter& f) {
    const Where w = salesByDate(f);
    return {
        "select b.gc_sn,max(c.gc_name) as gcname,round(sum(t.sl)*10000)/10000.0 as sl,"
        "round(sum(t.zje)*10000)/10000.0 as zje,round(sum(t.lr)*10000)/10000.0 as lr," +
            shareSql("sum(t.lr)", "sum(t.zje)") + " as lrl from " + salesSums(w) +
            " join jxc_goods b on b.g_sn=t.g_sn join jxc_goodsclass c on c.gc_sn=b.gc_sn "
            "group by b.gc_sn order by b.gc_sn",
        w.params()};
}

// One row per chosen supplier, with purchases and sales summed apart and left joined, so a
// supplier with neither still appears with zeros. The two sides find their supplier differently:
// purchases by the partner on the ledger row, sales by the supplier on the goods record.
Query salesBySupplierByDate(const PartnerSalesFilter& f) {
    Where suppliers;
    suppliers.equal("ghs_sn", f.partnerSn).equal("z_name", f.regionName).equal("gt_name", f.typeName);
    // Placed inside both the purchases' and the sales' conditions, so its parameters are bound
    // twice, once through each Where. It is used only when a supplier condition exists.
    const QString chosen = "select ghs_sn from jxc_ghsxx where " + suppliers.text();
    Where bought;
    bought.add("a.gl_flag in ('cj','ct')").period("a.gl_kdrq", f.period);
    bought.add(kClass, {prefixPattern(f.classSn)}, !f.classSn.isEmpty());
    bought.add("a.ghs_sn in (" + chosen + ")", suppliers.params(), !suppliers.isEmpty());
    Where sold;
    sold.add("a.gl_flag in ('xs','xt')").period("a.gl_kdrq", f.period);
    sold.add(kClass, {prefixPattern(f.classSn)}, !f.classSn.isEmpty());
    sold.add("a.g_sn in (select g_sn from jxc_goods where ghs_sn in (" + chosen + "))", suppliers.params(),
             !suppliers.isEmpty());
    // Repeats the supplier conditions on the outer table. The left joins keep rows of s whatever
    // the inner selects hold, so without this the suppliers outside the filter would be listed
    // with zeros.
    Where outer;
    outer.equal("s.ghs_sn", f.partnerSn).equal("s.z_name", f.regionName).equal("s.gt_name", f.typeName);
    QVariantList params = bought.params();
    params << sold.params() << outer.params();
    return {
        "select s.ghs_sn,s.ghs_name,coalesce(p.jhsl,0) as jhsl,coalesce(p.jhje,0) as jhje,coalesce(x.xssl,0) as "
        "xssl,coalesce(x.xsje,0) as xsje,coalesce(x.xslr,0) as xslr," +
            shareSql("coalesce(x.xssl,0)", "coalesce(p.jhsl,0)") + " as xswcl," +
            shareSql("coalesce(x.xslr,0)", "coalesce(x.xsje,0)") +
            " as lrl from jxc_ghsxx s left join (select a.ghs_sn,round(sum(a.gl_sl)*10000)/10000.0 as jhsl,"
            "round(sum(a.gl_zje)*10000)/10000.0 as jhje from jxc_goodslist a where " +
            bought.text() +
            " group by +a.ghs_sn) p on p.ghs_sn=s.ghs_sn left join (select g.ghs_sn,round(sum(t.sl)*10000)/10000.0 "
            "as xssl,round(sum(t.zje)*10000)/10000.0 as xsje,round(sum(t.lr)*10000)/10000.0 as xslr from " +
            salesSums(sold) + " join jxc_goods g on g.g_sn=t.g_sn group by g.ghs_sn) x on x.ghs_sn=s.ghs_sn where " +
            outer.text() + " order by s.ghs_sn",
        params};
}

// The flag separates the two purchase statements. With it, rows must belong to a known supplier,
// and the filter's supplier and warehouse apply. Without it, both fields are ignored, so the
// narrowed filter used below narrows the purchases per class by period and class alone.
Where purchasesByDate(const PurchaseFilter& f, bool supplier) {
    Where w;
    w.add("a.gl_flag in ('cj','ct')").period("a.gl_kdrq", f.period);
    // The unary plus keeps this membership test from steering the planner to an index on the
    // partner. It filters the rows and has no say in how they are found.
    w.add("+a.ghs_sn in (select ghs_sn from jxc_ghsxx)", {}, supplier);
    w.add(kClass, {prefixPattern(f.classSn)}, !f.classSn.isEmpty());
    if (supplier) w.equal("a.ghs_sn", f.supplierSn).equal("a.ck_sn", f.warehouseSn);
    return w;
}
Query purchaseSummaryByDate(const PurchaseFilter& f) {
    const Where w = purchasesByDate(f, true);
    return {
        "select t.g_sn,b.g_name as gname,b.dw_name as dwname,b.gg_name as ggname,b.color_name as colorname,"
        "s.ghs_name as ghsname,t.sl,t.zje from (select a.g_sn,round(sum(a.gl_sl)*10000)/10000.0 as sl,"
        "round(sum(a.gl_zje)*10000)/10000.0 as zje from jxc_goodslist a where " +
            w.text() +
            " group by +a.g_sn) t left join jxc_goods b on b.g_sn=t.g_sn left join jxc_ghsxx s on "
            "s.ghs_sn=b.ghs_sn order by t.g_sn",
        w.params()};
}
// Unlike the sales per class, the inner sums stay unrounded and rounding happens once, on the
// class total. Rounding the goods first could change the last decimal.
Query purchaseByClassByDate(const PurchaseFilter& f) {
    const Where w = purchasesByDate(f, false);
    return {
        "select b.gc_sn,max(c.gc_name) as gcname,round(sum(t.sl)*10000)/10000.0 as sl,"
        "round(sum(t.zje)*10000)/10000.0 as zje from (select a.g_sn,sum(a.gl_sl) as sl,sum(a.gl_zje) as zje "
        "from jxc_goodslist a where " +
            w.text() +
            " group by +a.g_sn) t join jxc_goods b on b.g_sn=t.g_sn join jxc_goodsclass c on c.gc_sn=b.gc_sn "
            "group by b.gc_sn order by b.gc_sn",
        w.params()};
}

// Every cell of every row, as read, with the column names: equal only when the rows, their order
// and every figure are.
QList<QVariantList> cellsOf(const Rows& rows) {
    // The column names form the first row, so two empty results still compare unequal when their
    // columns differ.
    QList<QVariantList> out{QVariantList(rows.columns().cbegin(), rows.columns().cend())};
    for (int r = 0; r < rows.count(); ++r) {
        QVariantList row;
        for (int c = 0; c < rows.columns().size(); ++c) row << rows.value(r, c);
        out << row;
    }
    return out;
}

// A shop whose ledger is posted through the fixture's own document helpers rather than inserted
// row by row. Both tests start from the same postings, and the dates of the two periods below
// depend on the dates used here.
class GoodsOrderFigures : public test::AccountsTest {
protected:
    void SetUp() override {
        test::AccountsTest::SetUp();
        const QString memory = shop.goodsMemory, mouse = shop.goodsMouse, box = shop.goodsCase;
        // Bought over five months into both warehouses, at prices with cents, and sold from both.
        receipt("CJ260110010001", {{memory, 151.35, 12}, {mouse, 29.9, 30}}, 0, "qk", "2026-01-10");
        receipt("CJ260215010001", {{box, 79.95, 8}, {mouse, 31.17, 6}}, 0, "qk", "2026-02-15", shop.partsWarehouse);
        receipt("CJ260301010001", {{memory, 149.99, 3}}, 0, "qk", "2026-03-01");
        sale("XS260120010001", {{memory, 199.99, 2}, {mouse, 49.5, 3}}, 0, "qk", "2026-01-20");
        sale("XS260302010001", {{memory, 201.1, 1}, {box, 119.9, 2}}, 0, "qk", "2026-03-02");
        sale("XS260410010001", {{mouse, 48.75, 7}}, 0, "qk", "2026-04-10");
        sale("XS260411010001", {{box, 120, 1}, {mouse, 50, 1}}, 0, "qk", "2026-04-11");
        sale("XS260520010001", {{memory, 205.55, 1}, {mouse, 51.3, 2}}, 0, "qk");
        // The desk sales name the second warehouse, while the sales above name none. The first
        // test insists on sales from two warehouses, so that its warehouse filter has rows to
        // leave out.
        deskSale(shop.partsWarehouse, {box, 125.5, 2});
        deskSale(shop.partsWarehouse, {mouse, 52.25, 1});
        // Two goods sold alike whose codes order otherwise with their case than without.
        for (const char* code : {"a1", "B2"})
            execSQL(
                "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jj,g_sj,g_kc,g_jy,gc_cid,gc_sn,ghs_sn) "
                "values (?,?,?,'个',10,20,0,0,2,?,?)",
                {code, QString("商品") + code, code, shop.classSn, shop.supplier});
        receipt("CJ260112010001", {{"a1", 10, 5}, {"B2", 10, 5}}, 0, "qk", "2026-01-12");
        // Both goods are bought 5 and sold 2 at equal prices, so they tie in the ranking and in
        // the slow movers' share, and the code alone decides. Compared by bytes, B2 comes before
        // a1 ('B' is 66, 'a' is 97); ignoring case, a1 comes first. A statement sorting under the
        // wrong collation would swap the two rows.
        sale("XS260121010001", {{"B2", 20, 2}, {"a1", 20, 2}}, 0, "qk", "2026-01-21");
        // Returns of a sale and of a purchase; a sale and a receipt deleted.
        customerReturn("XT260520010001", {{mouse, 49.5, 1}}, 0, "XS260120010001");
        // Both returns name a document posted above as their source, at that document's price, so
        // they have to follow it.
        purchaseReturn("CT260520010001", {{mouse, 29.9, 2}}, 0, "CJ260110010001");
        // Neither deleted document is the source of a return above, so the deletions and the
        // returns stay independent of each other.
        acct::deleteDocument("XS260411010001", "录错了", login());
        acct::deleteDocument("CJ260301010001", "录错了", login());
    }

    // The whole ledger (read in goods order) and a day of it (by date).
    const Period allTime{QDate(2010, 1, 1), QDate(2026, 5, 20)};
    // The last day of allTime as well, so the short period's rows are part of the long one's.
    const Period aDay{QDate(2026, 5, 20), QDate(2026, 5, 20)};
};

// Runs each statistic and its by-date counterpart over the same shop and compares them cell by
// cell, for a long and a short period and for plain and narrowed filters.
TEST_F(GoodsOrderFigures, ALongPeriodGivesTheFiguresOfItsRowsReadByDate) {
    // These checks pin which way a period is read before any figures are compared. If allTime were
    // read by date, the comparisons below would still pass but show nothing about goods order. A
    // period reaching past the last posting still counts as long, while ten days at the end or a
    // year before the first row do not.
    ASSERT_TRUE(byGoodsOrder(allTime));
    ASSERT_TRUE(byGoodsOrder({QDate(2026, 3, 1), QDate(2026, 12, 31)}));
    ASSERT_FALSE(byGoodsOrder(aDay));
    ASSERT_FALSE(byGoodsOrder({QDate(2026, 5, 10), QDate(2026, 5, 20)}));
    ASSERT_FALSE(byGoodsOrder({QDate(2025, 1, 1), QDate(2025, 12, 31)}));  // before the first row
    // Guards the data itself: without customer returns or a second selling warehouse, the cases
    // for them would pass without testing anything.
    ASSERT_GT(number("select count(*) from jxc_goodslist where gl_flag='xt'"), 0);
    ASSERT_EQ(number("select count(distinct ck_sn) from jxc_goodslist where gl_flag='xs'"), 2);

    // The statistic is kept as a function so that it runs inside the comparing loop, under its
    // case's trace. The lambdas below capture filters and periods by value, because the loop
    // variables are gone by the time they are called.
    struct Case {
        std::string name;
        std::function<Rows()> now;
        Query before;
    };
    std::vector<Case> cases;
    for (const Period& p : {allTime, aDay}) {
        const std::string when = p.from == aDay.from ? "a day: " : "all time: ";
        // The filters are filled by position, with {} skipping a field, so they depend on the
        // order in which the filter types declare their members.
        const RankingFilter plain{p}, warehouse{p, shop.partsWarehouse}, inClass{p, {}, {}, shop.classSn};
        const std::pair<const char*, RankingFilter> rankings[] = {
            {"plain", plain}, {"warehouse", warehouse}, {"class", inClass}};
        for (const auto& [name, f] : rankings) {
            cases.push_back({when + "ranking, " + name, [f] { return salesRanking(f); }, rankingByDate(f)});
            cases.push_back({when + "slow movers, " + name, [f] { return slowMovers(f); }, slowMoversByDate(f)});
        }
        // pairsByDate has no condition matching the first argument, so it is passed empty here.
        cases.push_back(
            {when + "goods by customer", [p] { return goodsCustomerRanking(QString(), p); }, pairsByDate(p)});
        SalesFilter sales{p};
        SalesFilter salesNarrowed{p, shop.classSn, {}, {shop.mainWarehouse}, shop.customer};
        for (const SalesFilter& f : {sales, salesNarrowed}) {
            cases.push_back({when + "sales per goods", [f] { return goodsSalesSummary(f); }, salesSummaryByDate(f)});
            cases.push_back({when + "sales per class", [f] { return salesByClass(f); }, salesByClassByDate(f)});
        }
        const PartnerSalesFilter bySupplier{p}, bySupplierNarrowed{p, shop.classSn, shop.supplier};
        for (const PartnerSalesFilter& f : {bySupplier, bySupplierNarrowed})
            cases.push_back({when + "sales by supplier", [f] { return salesBySupplier(f); }, salesBySupplierByDate(f)});
        PurchaseFilter purchases{p};
        PurchaseFilter purchasesNarrowed{p, shop.classSn, {}, shop.supplier};
        purchasesNarrowed.warehouseSn = shop.mainWarehouse;
        for (const PurchaseFilter& f : {purchases, purchasesNarrowed}) {
            cases.push_back(
                {when + "purchases per goods", [f] { return goodsPurchaseSummary(f); }, purchaseSummaryByDate(f)});
            cases.push_back(
                {when + "purchases per class", [f] { return purchaseByClass(f); }, purchaseByClassByDate(f)});
        }
    }
    // The all-time cases must also return rows, since two empty results would agree trivially. A
    // one-day case may be empty, and then the column names are what is compared. The rfind call
    // with position 0 tests for a prefix.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rows before = run(c.before);
        const Rows now = c.now();
        if (c.name.rfind("all time", 0) == 0) EXPECT_GT(before.count(), 0);
        EXPECT_EQ(cellsOf(now), cellsOf(before));
    }
}

// Each grouping of the whole ledger reads the goods' index of the ledger alone (covering: no row of
// the table) in goods order, with no sort for a grouping by goods, whatever order the ledger's
// indexes were made in.
TEST_F(GoodsOrderFigures, ALongPeriodIsReadFromTheGoodsIndexAloneWhateverOrderTheIndexesWereMadeIn) {
    // The second filter adds conditions on the warehouse and the class. For its plan to remain
    // covering, the index must hold the warehouse column as well as the date, the flag and the
    // summed figures.
    const RankingFilter ranking{allTime}, inClass{allTime, shop.mainWarehouse, {}, shop.classSn};
    const SalesFilter sales{allTime};
    const PurchaseFilter purchases{allTime};
    // The results are dropped; the work is run for the statements it sends.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"ranking", [&] { salesRanking(ranking); }},
        {"ranking of a class in a warehouse", [&] { salesRanking(inClass); }},
        {"slow movers", [&] { slowMovers(ranking); }},
        {"goods by customer", [&] { goodsCustomerRanking(QString(), allTime); }},
        {"sales per goods", [&] { goodsSalesSummary(sales); }},
        {"sales per class", [&] { salesByClass(sales); }},
        {"purchases per goods", [&] { goodsPurchaseSummary(purchases); }},
        {"purchases per class", [&] { purchaseByClass(purchases); }},
    };
    // The plan's steps on the grouped rows (alias a) and its sorts: a name of a customer gone is
    // sought apart, through either of the partner's indexes.
    const auto groupingOf = [](const QStringList& plan) {
        QStringList steps;
        for (const QString& step : plan)
            if (step.startsWith("SCAN a ") || step.startsWith("SEARCH a ") || step.contains("TEMP B-TREE"))
                steps << step;
        return steps;
    };
    // Keyed by the statement's text, with the steps recorded under the indexes' present order. The
    // last loop compares against these after remaking the indexes.
    QHash<QString, QStringList> plans;
    for (const auto& [name, work] : cases) {
        SCOPED_TRACE(name);
        // Keeps the statements containing the lower-case text "group by", so other queries the
        // statistic may run don't count. The assertion on the size has to come before first(),
        // which needs a non-empty list.
        const QStringList grouped = test::statementsRunBy(work).filter("group by");
        ASSERT_EQ(grouped.size(), 1);
        const QStringList plan = test::queryPlan(grouped.first());
        plans.insert(grouped.first(), groupingOf(plan));
        int reads = 0;
        // Looks at the step right after the ledger read, since that is where SQLite reports a
        // temporary B-tree used for that read's grouping. Sorting further down the plan is
        // allowed: the statements per class group a second time, by class, after their joins.
        for (int i = 0; i < plan.size(); ++i) {
            const QString& step = plan.at(i);
            if (!step.startsWith("SCAN a ") && !step.startsWith("SEARCH a ")) continue;
            ++reads;
            EXPECT_TRUE(step.contains("USING COVERING INDEX ix_jxc_goodslist_g_sn_gl_kdrq_")) << step.toStdString();
            // Goods by customer sorts each goods' customers; the others group by goods as they read.
            if (QString(name) != "goods by customer" && i + 1 < plan.size())
                EXPECT_FALSE(plan.at(i + 1).contains("FOR GROUP BY")) << plan.join("; ").toStdString();
        }
        // One read is expected of slow movers too, although its by-date counterpart sums purchases
        // and sales in two passes over the ledger.
        EXPECT_EQ(reads, 1) << plan.join("; ").toStdString();
    }
    // By supplier sums the period's purchases per supplier by date (a few rows) and its sales per goods
    // in goods order, before adding them up per supplier.
    {
        SCOPED_TRACE("sales by supplier");
        const QStringList grouped = test::statementsRunBy([&] { salesBySupplier({allTime}); }).filter("group by");
        ASSERT_EQ(grouped.size(), 1);
        const QStringList plan = test::queryPlan(grouped.first());
        plans.insert(grouped.first(), groupingOf(plan));
        int byGoods = 0;
        for (int i = 0; i < plan.size(); ++i) {
            // Ledger reads through another index are passed over here rather than failed, because
            // the purchases per supplier are expected to be read by date. The sales must then
            // account for the single read through the goods' index.
            if (!plan.at(i).contains("USING COVERING INDEX ix_jxc_goodslist_g_sn_gl_kdrq_")) continue;
            ++byGoods;
            if (i + 1 < plan.size())
                EXPECT_FALSE(plan.at(i + 1).contains("FOR GROUP BY")) << plan.join("; ").toStdString();
        }
        EXPECT_EQ(byGoods, 1) << plan.join("; ").toStdString();
    }
    // When indexes look equally good to SQLite's planner, the order they were made in can decide
    // between them. Remaking them in other orders and expecting the recorded steps again shows
    // that the choice doesn't rest on such a tie. A failed remake ends the test, as the plans
    // after it would mean nothing.
    for (const QStringList& order : test::otherIndexOrders("jxc_goodslist")) {
        SCOPED_TRACE(order.join(", ").toStdString());
        ASSERT_NO_FATAL_FAILURE(test::remakeIndexes("jxc_goodslist", order));
        for (auto it = plans.cbegin(); it != plans.cend(); ++it)
            EXPECT_EQ(groupingOf(test::queryPlan(it.key())), it.value()) << it.key().toStdString();
    }
}

}  // namespace

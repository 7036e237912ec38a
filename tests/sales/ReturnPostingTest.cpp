#include "common/Drafts.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Money.h"
#include "datalayer/Refusal.h"
#include "datalayer/TextHelpers.h"
#include "engine/sales/CustomerReturnPosting.h"
#include "engine/sales/CustomerReturnQueries.h"

#include <functional>
#include <map>

using namespace jxc;

namespace {

const QString kReturnNumber = "XT260520010001";
const QString kSale = "XS260510010001";

// Every table a return posting may touch.
const QStringList kReturnTables{"jxc_xsthd",    "jxc_xsthsp", "jxc_lsxsd",    "jxc_xjyh", "jxc_yhzh",  "jxc_khxx",
                          "jxc_tempyyfx", "jxc_kcjs",   "jxc_goodslist", "jxc_tempspbd", "jxc_kcsp", "jxc_goods",
                          "jxc_user",     "jxc_log"};

std::string returnSnapshot() { return test::tableContents(kReturnTables).join('\n').toStdString(); }

class ReturnPosting : public test::DbTest {
public:
    test::SampleShop shop;

    void SetUp() override {
        DbTest::SetUp();
        drafts.clear();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        shop = test::buildSampleShop();
        execSQL("update jxc_yhzh set yh_zje=5000 where yh_name='现金'");
        // The customer owes 100 from before; the main warehouse holds 10 memories at 150, 2 sold.
        execSQL("update jxc_khxx set kh_lwje=100 where kh_sn=?", {shop.customer});
        test::putStock(shop.goodsMemory, shop.mainWarehouse, 10, 150, 2);
        // A sale to the customer: 2 memories at 200, 4 mice at 50 and a discount of 20.
        sale(kSale, shop.customer, {{shop.goodsMemory, 200, 2}, {shop.goodsMouse, 50, 4}, {"00000000", -20, 0}}, 580,
             500);
    }

    struct SaleLine {
        QString goods;
        double price, quantity;
    };
    void sale(const QString& number, const QString& customer, const QVector<SaleLine>& lines, double payable,
              double paid) {
        execSQL("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,ls_note,a_name,ls_yhje,ls_th,"
                "ls_qk) values (?,?,'100001','2026-05-10',?,?,?,'开业',?,0,0,0)",
                {number, customer, payable, paid, shop.staff, "admin"});
        for (const SaleLine& l : lines)
            execSQL("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,a_name,ls_dzl,ls_zhje) "
                    "values (?,?,?,?,?,'admin',1,?)",
                    {number, l.goods, l.price, l.quantity, l.quantity == 0 ? l.price : l.price * l.quantity,
                     l.quantity == 0 ? l.price : l.price * l.quantity});
    }
    void line(const QString& goods, double price, double qty, const QString& number = kReturnNumber,
              const QString& who = "admin", const QString& serials = QString()) {
        execSQL("insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name,th_dzl,th_zhje,g_xlh) "
                "values (?,?,?,?,?,?,1,?,?)",
                {number, goods, price, qty, qty == 0 ? price : price * qty, who, qty == 0 ? price : price * qty,
                 serials});
    }
    // A line taken from a sale line, as the sales query hands it over.
    void lineFrom(qint64 saleLineId, double qty, const QString& number = kReturnNumber) {
        execSQL(
            "insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name,th_dzl,th_zhje,th_lsid) select ?,g_sn,"
            "ls_dj,?,ls_dj*?,'admin',1,ls_dj*?,id from jxc_lsxssp where id=?",
            {number, qty, qty, qty, saleLineId});
    }
    qint64 saleLineId(const QString& sale, const QString& goods) {
        return value("select id from jxc_lsxssp where gl_djh=? and g_sn=?", {sale, goods}).toLongLong();
    }
    // The whole sale as the query hands it over.
    void copySale() {
        execSQL("insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,th_dzl,th_zhje,a_name) select ?,g_sn,ls_dj,"
                "ls_sl,ls_zje,ls_dzl,ls_zhje,'admin' from jxc_lsxssp where gl_djh=? order by id",
                {kReturnNumber, kSale});
    }
    // The return window's draft holding `number` (a new one once the last was posted).
    DocumentDraft& draft(const QString& number = kReturnNumber) {
        auto it = drafts.find(number);
        if (it == drafts.end() || !it->second.isOpen())
            it = drafts.insert_or_assign(number, test::draftNumbered(number)).first;
        return it->second;
    }
    std::map<QString, DocumentDraft> drafts;
    CustomerReturnResult post(const CustomerReturn& r, const QString& number = kReturnNumber) {
        return postCustomerReturn(draft(number), r, login());
    }
    CustomerReturn ret(double paid) {
        CustomerReturn r;
        r.customerSn = shop.customer;
        r.warehouseSn = shop.mainWarehouse;
        r.staffSn = shop.staff;
        r.date = "2026-05-20";
        r.paid = paid;
        r.account = "现金";
        r.remark = "质量问题";
        return r;
    }
    QString value(const QString& sql, const SqlParams& p = {}) { return getFieldValue(sql, p); }
    QString header(const QString& col) { return value("select " + col + " from jxc_xsthd where gl_djh=?", {kReturnNumber}); }
    QString stock(const QString& col, const QString& goods, const QString& ck = "100001") {
        return value("select " + col + " from jxc_kcsp where g_sn=? and ck_sn=?", {goods, ck});
    }
    QString goods(const QString& col, const QString& g) { return value("select " + col + " from jxc_goods where g_sn=?", {g}); }
    QString customer(const QString& col) { return value("select " + col + " from jxc_khxx where kh_sn=?", {shop.customer}); }
    QString cash() { return value("select yh_zje from jxc_yhzh where yh_name='现金'"); }
    QString day(const QString& col) { return value("select " + col + " from jxc_tempyyfx where yy_rq='2026-05-20'"); }
    QString month(const QString& col, const QString& ck = "100001") {
        return value("select " + col + " from jxc_kcjs where js_rq='2026-05' and ck_sn=?", {ck});
    }
    void expectInvariants() {
        const Rows g = openSelect("select g_sn,g_kc,(select coalesce(sum(kc_sl),0) from jxc_kcsp k where "
                                  "k.g_sn=jxc_goods.g_sn) as total from jxc_goods where g_sn<>'00000000'");
        for (int i = 0; i < g.count(); ++i)
            EXPECT_TRUE(moneyEqual(g.number(i, "g_kc"), g.number(i, "total"))) << g.text(i, "g_sn").toStdString();
        const double journal = toNumber(value("select sum(xj_je) from jxc_xjyh where xj_kmmc='现金'"));
        EXPECT_TRUE(moneyEqual(toNumber(cash()), 5000 + journal));
        EXPECT_EQ(rowCount("jxc_kcsp", "g_sn='00000000'"), 0);
    }
};

}  // namespace

// 2 memories at 200 back into the main warehouse (cost basis g_jj 150): refund 400.
TEST_F(ReturnPosting, RefundPaidInPartInFullOrNotAtAllMovesCashAndCustomerBalanceByTheRest) {
    struct Case {
        double paid;
        const char* sfje;   // header paid, negative
        const char* cash;   // 现金 after
        const char* lwje;   // customer balance after (100 before)
    };
    const Case cases[] = {{400, "-400", "4600", "100"}, {0, "0", "5000", "-300"}, {150, "-150", "4850", "-150"},
                          {399.996, "-399.996", "4600.004", "100"}};  // under half a fen: nothing left unpaid
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paid);
        TearDown();
        SetUp();
        line(shop.goodsMemory, 200, 2, kReturnNumber, "admin", "SN1 SN2");
        const CustomerReturnResult r = post(ret(c.paid));
        EXPECT_EQ(r.refund, 400);
        EXPECT_EQ(r.lineCount, 1);

        EXPECT_EQ(header("th_yfje"), "-400");
        EXPECT_EQ(header("th_sfje"), c.sfje);
        EXPECT_EQ(header("th_lr"), "-100");  // -(400 - 2 x 150)
        EXPECT_EQ(header("th_qk"), "False");
        EXPECT_EQ(header("kh_sn||'/'||ck_sn||'/'||u_sn||'/'||th_xsrq||'/'||th_note||'/'||a_name"),
                  "100002/100001/100002/2026-05-20/质量问题/admin");
        EXPECT_EQ(value("select xj_dlx||'/'||xj_je||'/'||ghs_name||'/'||ck_name||'/'||u_name||'/'||xj_kmmc from jxc_xjyh"),
                  QString("顾客退货/") + moneyText(-c.paid) + "/远航网吧/主仓库/张三/现金");
        EXPECT_EQ(cash(), c.cash);
        EXPECT_EQ(customer("kh_lwje"), c.lwje);
        EXPECT_EQ(customer("kh_pl"), "1");

        EXPECT_EQ(day("yy_xssl"), "-2");
        EXPECT_EQ(day("yy_xsje"), "-400");
        EXPECT_EQ(day("yy_xscb"), "-300");
        EXPECT_EQ(day("yy_xslr"), "-100");
        EXPECT_EQ(month("js_sl"), "12");     // 10 at the month's start + 2
        EXPECT_EQ(month("js_zje"), "1800");  // 1500 + 2 x 150
        EXPECT_EQ(month("js_xssl"), "-2");
        EXPECT_EQ(month("js_xsje"), "-400");
        EXPECT_EQ(month("js_xslr"), "-100");
        EXPECT_EQ(month("js_xscb"), "-300");

        const Rows led = openSelect("select * from jxc_goodslist");
        ASSERT_EQ(led.count(), 1);
        EXPECT_EQ(led.text(0, "gl_flag"), "xt");
        EXPECT_EQ(led.text(0, "gl_sl"), "-2");
        EXPECT_EQ(led.text(0, "gl_zje"), "-400");
        EXPECT_EQ(led.text(0, "gl_dj"), "200");
        EXPECT_EQ(led.text(0, "gl_lr"), "-100");  // 2 x 150 - 400
        EXPECT_EQ(led.text(0, "gl_sysl"), "2");
        EXPECT_EQ(led.text(0, "ghs_sn") + "/" + led.text(0, "ghs_name"), "100002/远航网吧");
        EXPECT_EQ(led.text(0, "g_xlh"), "SN1 SN2");
        EXPECT_EQ(value("select t_rq||'/'||t_xt||'/'||t_xs from jxc_tempspbd"), "2026-05-20/2/0");

        EXPECT_EQ(stock("kc_sl", shop.goodsMemory), "12");
        EXPECT_EQ(stock("kc_cbj", shop.goodsMemory), "150");  // cost kept
        EXPECT_EQ(stock("kc_xssl", shop.goodsMemory), "0");
        EXPECT_EQ(goods("g_kc", shop.goodsMemory), "12");
        EXPECT_EQ(goods("g_xspl", shop.goodsMemory), "1");
        EXPECT_EQ(value("select u_xspl from jxc_user where u_sn=?", {shop.staff}), "1");
        EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"), "增加销售退货单" + kReturnNumber + "，共1种商品");
        EXPECT_EQ(value("select ls_th from jxc_lsxsd"), "0");  // goods by goods: the sale is not marked
        expectInvariants();
    }
}

TEST_F(ReturnPosting, AGoodsWithoutStockInTheWarehouseStartsARowAtItsReferencePrice) {
    line(shop.goodsMouse, 50, 3);
    CustomerReturn r = ret(150);
    r.warehouseSn = shop.partsWarehouse;
    post(r);
    EXPECT_EQ(stock("kc_sl", shop.goodsMouse, "100002"), "3");
    EXPECT_EQ(stock("kc_cbj", shop.goodsMouse, "100002"), "30");
    EXPECT_EQ(stock("kc_xssl", shop.goodsMouse, "100002"), "-3");
    EXPECT_EQ(goods("g_kc", shop.goodsMouse), "3");
    EXPECT_EQ(month("js_sl", "100002"), "3");
    EXPECT_EQ(month("js_zje", "100002"), "90");
    expectInvariants();
}

TEST_F(ReturnPosting, AWholeSaleRefundsWhatItChargedMarksTheSaleAndNeverStocksTheDiscountGoods) {
    copySale();
    EXPECT_EQ(returnRefund(draft()), 580);  // 400 + 200 - 20, as the sale's payable
    // The refund proposed is what the customer paid for the sale; a typed return proposes it all.
    EXPECT_EQ(proposedRefund(draft(), kSale), 500);
    EXPECT_EQ(proposedRefund(draft(), QString()), 580);
    CustomerReturn r = ret(500);
    r.sourceSale = kSale;
    EXPECT_EQ(test::refusalText([&] { checkSaleNotReturnedWhole(kSale); }), "");
    const int statements = test::expectWholeOrNothing(kReturnTables, [&] { post(r); });
    EXPECT_GT(statements, 15);

    EXPECT_EQ(header("th_yfje"), "-580");
    EXPECT_EQ(header("th_sfje"), "-500");
    EXPECT_EQ(header("th_lr"), "-160");  // -(580 - 2 x 150 - 4 x 30)
    EXPECT_EQ(customer("kh_lwje"), "20");  // 100 - (580 - 500)
    EXPECT_EQ(cash(), "4500");
    EXPECT_EQ(value("select ls_th from jxc_lsxsd where gl_djh=?", {kSale}), "1");
    EXPECT_EQ(value("select gl_sl||'/'||gl_zje||'/'||gl_lr from jxc_goodslist where g_sn='00000000'"), "0/20/20");
    EXPECT_EQ(rowCount("jxc_goodslist"), 3);
    EXPECT_EQ(rowCount("jxc_tempspbd"), 2);  // no movement row for the quantity 0
    EXPECT_EQ(goods("g_xspl", "00000000"), "0");
    EXPECT_EQ(stock("kc_sl", shop.goodsMouse), "4");
    EXPECT_EQ(day("yy_xsje"), "-580");
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"), "增加销售退货单" + kReturnNumber + "，共2种商品");
    expectInvariants();

    // The same sale a second time is refused and writes nothing.
    EXPECT_TRUE(saleReturnedWhole(kSale));
    // The window refuses to take it again with the posting's text.
    EXPECT_EQ(test::refusalText([&] { checkSaleNotReturnedWhole(kSale); }), "该单据已经进行过整单退货，不能重复退货！");
    execSQL("insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name) values (?,?,50,1,50,'admin')",
            {"XT260520010002", shop.goodsMouse});
    const std::string before = returnSnapshot();
    EXPECT_EQ(test::refusalText([&] { post(r, "XT260520010002"); }), "该单据已经进行过整单退货，不能重复退货！");
    EXPECT_EQ(returnSnapshot(), before);
}

TEST_F(ReturnPosting, ReturnsThatCannotBeBookedAreRefusedAndWriteNothing) {
    using Prepare = std::function<void(ReturnPosting&, CustomerReturn&)>;
    struct Case {
        const char* what;
        Prepare prepare;
        QString message;
    };
    const Case cases[] = {
        {"no lines", [](ReturnPosting&, CustomerReturn&) {}, "单据中没有发生业务，不能保存！"},
        {"quantity 0", [](ReturnPosting& t, CustomerReturn&) { t.line(t.shop.goodsMemory, 200, 0); },
         "商品“金士顿内存”的退货数量不能为零或负数！"},
        {"negative quantity", [](ReturnPosting& t, CustomerReturn&) { t.line(t.shop.goodsMemory, 200, -1); },
         "商品“金士顿内存”的退货数量不能为零或负数！"},
        {"more than sold, over two lines",
         [](ReturnPosting& t, CustomerReturn&) {
             t.line(t.shop.goodsMouse, 50, 3);
             t.line(t.shop.goodsMouse, 50, 2);
         },
         "商品“罗技鼠标”的退货数量5超过了该客户购买后尚未退货的数量4，不能保存！"},
        {"more than sold less returned before",
         [](ReturnPosting& t, CustomerReturn&) {
             execSQL("insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,th_xsrq,th_yfje,th_sfje,th_qk) values "
                     "('XT260515010001',?,'100001','2026-05-15',-50,-50,0)",
                     {t.shop.customer});
             execSQL("insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name) values "
                     "('XT260515010001',?,200,1,200,'admin')",
                     {t.shop.goodsMemory});
             t.line(t.shop.goodsMemory, 200, 2);
         },
         "商品“金士顿内存”的退货数量2超过了该客户购买后尚未退货的数量1，不能保存！"},
        {"never sold to this customer",
         [](ReturnPosting& t, CustomerReturn& r) {
             t.line(t.shop.goodsMemory, 200, 1);
             r.customerSn = "100001";
         },
         "商品“金士顿内存”的退货数量1超过了该客户购买后尚未退货的数量0，不能保存！"},
        {"customer gone",
         [](ReturnPosting& t, CustomerReturn& r) {
             t.line(t.shop.goodsMemory, 200, 1);
             r.customerSn = "100009";
         },
         "所选客户已不存在，请重新选择客户！"},
        {"staff gone",
         [](ReturnPosting& t, CustomerReturn& r) {
             t.line(t.shop.goodsMemory, 200, 1);
             r.staffSn = "100009";
         },
         "所选经办人已不存在，请重新选择经办人！"},
        {"goods gone",
         [](ReturnPosting& t, CustomerReturn&) { t.line("99999999", 10, 1); },
         "商品99999999已不存在，请删除该商品后再保存！"},
        {"account gone",
         [](ReturnPosting& t, CustomerReturn& r) {
             t.line(t.shop.goodsMemory, 200, 1);
             r.account = "招行帐号";
         },
         "所选付款账户已不存在，请重新选择付款账户！"},
        {"number already saved",
         [](ReturnPosting& t, CustomerReturn&) {
             t.line(t.shop.goodsMemory, 200, 1);
             execSQL("insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,th_xsrq,th_yfje,th_sfje,th_qk) values "
                     "(?,'100001','100001','2026-05-20',0,0,0)",
                     {kReturnNumber});
         },
         "单据号XT260520010001已经被其他单据使用，不能保存！请关闭窗口后重新开单。"},
        {"whole sale of another customer",
         [](ReturnPosting& t, CustomerReturn& r) {
             t.line(t.shop.goodsMemory, 200, 1);
             t.sale("XS260511010001", "100001", {{t.shop.goodsMemory, 200, 1}}, 200, 200);
             r.sourceSale = "XS260511010001";
         },
         "退货客户与销售单XS260511010001的客户不一致，不能保存！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        CustomerReturn r = ret(100);
        c.prepare(*this, r);
        const std::string before = returnSnapshot();
        EXPECT_EQ(test::refusalText([&] { post(r); }), c.message);
        EXPECT_EQ(returnSnapshot(), before);
    }
}

TEST_F(ReturnPosting, OnlyTheOperatorsOwnLinesArePostedAndAnyFailureLeavesAllAsItWas) {
    line(shop.goodsMemory, 200, 1);
    line(shop.goodsMouse, 50, 2, kReturnNumber, "李四");  // another window drew the same number
    EXPECT_EQ(returnRefund(draft()), 200);
    const int statements = test::expectWholeOrNothing(kReturnTables, [&] { post(ret(120)); });
    EXPECT_GT(statements, 10);
    EXPECT_EQ(rowCount("jxc_goodslist"), 1);
    EXPECT_EQ(rowCount("jxc_kcsp", "g_sn=?", {shop.goodsMouse}), 0);
    EXPECT_EQ(header("th_yfje"), "-200");
    EXPECT_EQ(customer("kh_lwje"), "20");  // 100 - (200 - 120)
    expectInvariants();
}

// The customer bought 4 mice on each of two sales. The first sale's mouse line can go back only
// once in all, however many mice the customer may still return.
TEST_F(ReturnPosting, ASaleLineGoesBackAtMostWhatItSoldOverAllItsReturns) {
    const QString second = "XS260511010001";
    sale(second, shop.customer, {{shop.goodsMouse, 50, 4}}, 200, 200);
    const qint64 first = saleLineId(kSale, shop.goodsMouse);
    EXPECT_EQ(saleLineReturnable(first), 4);
    lineFrom(first, 3);
    post(ret(150));
    EXPECT_EQ(saleLineReturnable(first), 1);
    EXPECT_EQ(saleLineReturnable(saleLineId(second, shop.goodsMouse)), 4);
    EXPECT_EQ(returnableQuantity(shop.customer, shop.goodsMouse), 5);

    struct Case {
        const char* what;
        std::function<void(ReturnPosting&)> prepare;
        QString message;
    };
    const QString tooMuch = "销售单" + kSale + "的商品“罗技鼠标”最多还能退%1，退货数量不能超过销售数量减去已退数量！";
    const Case cases[] = {
        {"the line again, more than it has left", [&](ReturnPosting& t) { t.lineFrom(first, 2, "XT260520010002"); },
         tooMuch.arg(1)},
        {"over two lines of this return",
         [&](ReturnPosting& t) {
             t.lineFrom(first, 1, "XT260520010002");
             t.lineFrom(first, 1, "XT260520010002");
         },
         tooMuch.arg(1)},
        {"a sale line that is gone",
         [&](ReturnPosting& t) {
             t.line(t.shop.goodsMouse, 50, 1, "XT260520010002");
             execSQL("update jxc_xsthsp set th_lsid=999999 where gl_djh='XT260520010002'");
         },
         "退货商品的销售记录已不存在，不能保存！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare(*this);
        CustomerReturn r = ret(0);
        const std::string before = returnSnapshot();
        EXPECT_EQ(test::refusalText([&] { checkReturnQuantities(draft("XT260520010002"), r); }), c.message);
        EXPECT_EQ(test::refusalText([&] { post(r, "XT260520010002"); }), c.message);
        EXPECT_EQ(returnSnapshot(), before);
        execSQL("delete from jxc_xsthsp where gl_djh='XT260520010002'");
    }

    // What is left of the line goes back, and the other sale's line as well.
    lineFrom(first, 1, "XT260520010002");
    lineFrom(saleLineId(second, shop.goodsMouse), 4, "XT260520010002");
    CustomerReturn r = ret(0);
    EXPECT_EQ(test::refusalText([&] { checkReturnQuantities(draft("XT260520010002"), r); }), QString());
    test::expectWholeOrNothing(kReturnTables, [&] { post(r, "XT260520010002"); });
    EXPECT_EQ(saleLineReturnable(first), 0);
    EXPECT_EQ(returnableQuantity(shop.customer, shop.goodsMouse), 0);
    EXPECT_EQ(customer("kh_lwje"), "-150");  // 100 less the 250 of the second return not paid out
    expectInvariants();
}

// A return of many goods is checked against what the customer bought of each less what came back
// before, as a return of a few is: from the customer's own lines read once when they are few for the
// goods asked (one statement, not one per goods), else by each goods' lines, with the same answer.
TEST_F(ReturnPosting, AReturnOfManyGoodsIsCheckedAgainstWhatTheCustomerBoughtOfEach) {
    constexpr int kGoods = 60;
    QVector<SaleLine> bought;
    for (int i = 0; i < kGoods; ++i) {
        const QString g = QString("RG%1").arg(i, 2, 10, QChar('0'));
        execSQL("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jy) values (?,?,'','个',0)", {g, "退货品" + g});
        bought << SaleLine{g, 10, 2};
    }
    sale("XS260511010001", shop.customer, bought, 1200, 1200);
    // One of the first goods came back before.
    execSQL(
        "insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,th_xsrq,th_yfje,th_sfje,u_sn,a_name) values "
        "('XT260512010001',?,'100001','2026-05-12',-10,-10,?,'admin')",
        {shop.customer, shop.staff});
    line("RG00", 10, 1, "XT260512010001");
    for (int i = 0; i < kGoods; ++i) line(bought[i].goods, 10, 2);
    const QString refused = "商品“退货品RG00”的退货数量2超过了该客户购买后尚未退货的数量1，不能保存！";

    struct Case {
        const char* what;
        int otherLines;  // of other goods on another sale to the customer
        int seeks;       // statements that sum the goods' sale lines
    };
    const Case cases[] = {{"the customer's lines read once", 0, 1},
                          {"a customer of many lines: each goods sought", 20 * kGoods, kGoods}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QVector<SaleLine> other;
        for (int i = 0; i < c.otherLines; ++i) other << SaleLine{QString("OG%1").arg(i), 1, 1};
        if (!other.isEmpty()) sale("XS260513010001", shop.customer, other, c.otherLines, c.otherLines);
        CustomerReturn r = ret(0);
        QString message;
        const QStringList ran = test::statementsWithValuesRunBy(
            [&] { message = test::refusalText([&] { checkReturnQuantities(draft(), r); }); });
        EXPECT_EQ(message, refused);
        EXPECT_EQ(ran.filter("sum(a.ls_sl)").size(), c.seeks);
        execSQL("update jxc_xsthsp set th_sl=1,th_zje=10,th_zhje=10 where gl_djh=? and g_sn='RG00'", {kReturnNumber});
        EXPECT_EQ(test::refusalText([&] { checkReturnQuantities(draft(), r); }), QString());
        execSQL("update jxc_xsthsp set th_sl=2,th_zje=20,th_zhje=20 where gl_djh=? and g_sn='RG00'", {kReturnNumber});
    }
}

// What writes the return's lines takes its draft: a whole sale and a sale line come under its
// number keeping their sale lines (the whole sale kept with the draft as its source, in the same
// transaction), and a draft that lost its number (a data clearing) takes nothing and posts nothing.
TEST_F(ReturnPosting, SaleLinesAndChosenGoodsComeOnlyIntoAReturnThatHoldsItsNumber) {
    returnquery::addWholeSaleLines(draft(), kSale);
    bool whole = false;
    EXPECT_EQ(draft().source(&whole), kSale);
    EXPECT_TRUE(whole);
    returnquery::addSaleLine(draft(), saleLineId(kSale, shop.goodsMouse));
    EXPECT_EQ(value("select group_concat(gl_djh||'/'||g_sn||'/'||th_sl||'/'||a_name,' ') from jxc_xsthsp"),
              kReturnNumber + "/" + shop.goodsMemory + "/2/admin " + kReturnNumber + "/" + shop.goodsMouse + "/4/admin " +
                  kReturnNumber + "/00000000/0/admin " + kReturnNumber + "/" + shop.goodsMouse + "/4/admin");
    EXPECT_EQ(rowCount("jxc_xsthsp", "th_lsid in (select id from jxc_lsxssp)"), 4);
    EXPECT_EQ(returnRefund(draft()), 780);

    execSQL("delete from jxc_draft");
    returnquery::addChosenRow(shop.goodsMouse, 50, 1, QString(), "admin");
    const QString lost = "单据号" + kReturnNumber + "已经被其他单据使用，不能保存！请关闭窗口后重新开单。";
    const std::string before = returnSnapshot();
    EXPECT_EQ(test::refusalText([&] { returnquery::addWholeSaleLines(draft(), kSale); }), lost);
    EXPECT_EQ(test::refusalText([&] { returnquery::addSaleLine(draft(), saleLineId(kSale, shop.goodsMouse)); }), lost);
    EXPECT_EQ(test::refusalText([&] { returnquery::addChosenLines(draft()); }), lost);
    EXPECT_EQ(test::refusalText([&] { post(ret(0)); }), lost);
    EXPECT_EQ(returnSnapshot(), before);
}

// ---- the input the window builds

namespace {

// What a customer return window filled in correctly shows.
CustomerReturnForm goodCustomerReturnForm() {
    CustomerReturnForm f;
    f.header = {.lineCount = 1,
                .partnerName = "李四",
                .staffName = "张三",
                .staffSn = "U01",
                .warehouseName = "总仓",
                .warehouseSn = "CK01"};
    f.customerSn = "200003";
    f.date = QDate(2026, 5, 20);
    f.paid = 30;
    f.account = "现金";
    f.remark = " it's back ";
    f.sourceSale = "XS260519010001";
    return f;
}

class CustomerReturnInput : public test::DbTest {};

TEST_F(CustomerReturnInput, RefusesTheFirstMissingField) {
    test::expectRefusals(goodCustomerReturnForm(), [](const CustomerReturnForm& f) { customerReturnInput(f); }, {
        {"no customer name before no lines",
         [](CustomerReturnForm& f) {
             f.header.partnerName = " ";
             f.header.lineCount = 0;
         },
         "请选择客户！"},
        {"no customer code", [](CustomerReturnForm& f) { f.customerSn.clear(); }, "请选择客户！"},
        {"no staff text", [](CustomerReturnForm& f) { f.header.staffName.clear(); }, "请选择经办人！"},
        {"the new-staff entry", [](CustomerReturnForm& f) { f.header.staffSn = "-1"; }, "请选择经办人！"},
        {"no warehouse before no lines",
         [](CustomerReturnForm& f) {
             f.header.warehouseName.clear();
             f.header.lineCount = 0;
         },
         "请选择仓库！"},
        {"no lines", [](CustomerReturnForm& f) { f.header.lineCount = 0; }, "单据中没有发生业务，不能保存！"},
    });
}

TEST_F(CustomerReturnInput, BuildsTheReturnOfAGoodForm) {
    const CustomerReturn r = customerReturnInput(goodCustomerReturnForm());
    EXPECT_EQ(r.customerSn, "200003");
    EXPECT_EQ(r.warehouseSn, "CK01");
    EXPECT_EQ(r.staffSn, "U01");
    EXPECT_EQ(r.date, "2026-05-20");
    EXPECT_DOUBLE_EQ(r.paid, 30);
    EXPECT_EQ(r.account, "现金");
    EXPECT_EQ(r.remark, filterText("it's back"));
    EXPECT_EQ(r.sourceSale, "XS260519010001");
}

// Lines are added (typed or a whole sale) only for a customer, refused as the save refuses it.
TEST_F(CustomerReturnInput, LinesNeedACustomerName) {
    for (const QString& name : {QString(), QString("   ")})
        EXPECT_EQ(test::refusalText([&] { checkReturnCustomer(name); }), "请选择客户！");
    EXPECT_EQ(test::refusalText([&] { checkReturnCustomer("李四"); }), "");
}

}  // namespace

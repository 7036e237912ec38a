#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/PostingHelpers.h"
#include "engine/sales/RepairPosting.h"

using namespace jxc;

namespace {

const QString kNumber = "WX260520010001";
const QStringList kTables{"jxc_wxd",      "jxc_wxsp", "jxc_xjyh",      "jxc_yhzh",     "jxc_khxx",
                          "jxc_tempyyfx", "jxc_kcjs", "jxc_goodslist", "jxc_tempspbd", "jxc_kcsp",
                          "jxc_goods",    "jxc_user", "jxc_log"};

class Repairs : public test::DbTest {
public:
    test::SampleShop shop;

    void SetUp() override {
        DbTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        shop = test::buildSampleShop();
        execSQL("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values (?,?,5,150,0),(?,?,3,30,0)",
                {shop.goodsMemory, shop.partsWarehouse, shop.goodsMouse, shop.partsWarehouse});
        execSQL("update jxc_goods set g_kc=5 where g_sn=?", {shop.goodsMemory});
        execSQL("update jxc_goods set g_kc=3 where g_sn=?", {shop.goodsMouse});
        execSQL("update jxc_yhzh set yh_zje=1000 where yh_name='现金'");
    }
    void part(const QString& goods, double price, double qty, double rate = 1) {
        execSQL("insert into jxc_wxsp (gl_djh,g_sn,wx_dj,wx_sl,wx_zje,wx_dzl,wx_zhje,a_name,g_xlh) "
                "values (?,?,?,?,?,?,?,'admin','')",
                {kNumber, goods, price, qty, price * rate * qty, rate, price * rate * qty});
    }
    RepairOrder order(double labour = 80) { return RepairOrder{kNumber, shop.customer, shop.staff, labour, "换内存"}; }
    QString value(const QString& sql, const SqlParams& params = {}) { return getFieldValue(sql, params); }
    QString stock(const QString& goods, const QString& column = "kc_sl") {
        return value("select " + column + " from jxc_kcsp where g_sn=? and ck_sn=?", {goods, shop.partsWarehouse});
    }
    // The tables a posting and its deletion must leave as they were, without log and counters;
    // movement rows as sums per goods.
    std::string bookedState() {
        QStringList out;
        for (const char* q : {"select * from jxc_wxd", "select * from jxc_wxsp", "select * from jxc_xjyh",
                              "select yh_name,yh_zje from jxc_yhzh", "select kh_sn,kh_lwje from jxc_khxx",
                              "select * from jxc_tempyyfx", "select * from jxc_kcjs", "select * from jxc_goodslist",
                              "select g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl from jxc_kcsp",
                              "select g_sn,g_kc,g_pjjj,g_xspl from jxc_goods",
                              "select g_sn,sum(t_xs) from jxc_tempspbd group by g_sn having sum(t_xs)<>0 order by g_sn"}) {
            const Rows rows = openSelect(QString::fromLatin1(q));
            out << q;
            for (int r = 0; r < rows.count(); ++r) {
                QStringList cells;
                for (int c = 0; c < rows.columns().size(); ++c)
                    if (rows.columns().at(c).toLower() != "id") cells << rows.text(r, c);
                out << cells.join('|');
            }
        }
        return out.join('\n').toStdString();
    }
};

TEST_F(Repairs, PartsAndLabourArePaidInCashAndThePartsLeaveThePartsWarehouse) {
    part(shop.goodsMemory, 200, 1, 0.9);  // 180
    part(shop.goodsMouse, 50, 2);         // 100
    RepairResult result;
    test::expectWholeOrNothing(kTables, [&] { result = postRepairOrder(order(), login()); });
    EXPECT_DOUBLE_EQ(result.partsFee, 280);
    EXPECT_DOUBLE_EQ(result.total, 360);
    const Rows h = openSelect("select * from jxc_wxd");
    ASSERT_EQ(h.count(), 1);
    EXPECT_EQ(h.text(0, "wx_pjfy"), "280");
    EXPECT_EQ(h.text(0, "wx_wxfy"), "80");
    EXPECT_EQ(h.text(0, "wx_hjfy"), "360");
    EXPECT_EQ(h.text(0, "ck_sn"), shop.partsWarehouse);
    EXPECT_EQ(h.text(0, "wx_xsrq"), "2026-05-20");
    EXPECT_EQ(value("select yh_zje from jxc_yhzh where yh_name='现金'"), "1360");
    EXPECT_EQ(value("select xj_je||'/'||xj_dlx from jxc_xjyh where gl_djh=?", {kNumber}), "360/商品销售");
    EXPECT_EQ(value("select kh_lwje||'/'||kh_pl from jxc_khxx where kh_sn=?", {shop.customer}), "0/1");
    EXPECT_EQ(stock(shop.goodsMemory), "4");
    EXPECT_EQ(stock(shop.goodsMemory, "kc_xssl"), "1");
    EXPECT_EQ(stock(shop.goodsMouse), "1");
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn=?", {shop.goodsMouse}), "1");
    // Sales figures carry the parts fee; the cost is at the goods' purchase prices (150 + 2 x 30).
    EXPECT_EQ(value("select yy_xssl||'/'||yy_xsje||'/'||yy_xscb||'/'||yy_xslr from jxc_tempyyfx where yy_rq='2026-05-20'"),
              "3/280/210/70");
    EXPECT_EQ(value("select js_xssl||'/'||js_xsje||'/'||js_xscb from jxc_kcjs where js_rq='2026-05' and ck_sn=?",
                    {shop.partsWarehouse}),
              "3/280/210");
    EXPECT_EQ(rowCount("jxc_goodslist", "gl_djh=? and gl_flag='xs'", {kNumber}), 2);
    EXPECT_EQ(value("select sum(t_xs) from jxc_tempspbd"), "3");
    EXPECT_EQ(value("select u_xspl from jxc_user where u_sn=?", {shop.staff}), "1");
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"), "增加销售单" + kNumber + "，共2种商品");
}

TEST_F(Repairs, PostingThenDeletingRestoresEveryTable) {
    initTempYyfx("2026-05-20");
    initKcjs("2026-05");
    const std::string before = bookedState();
    struct Case {
        const char* name;
        bool parts;
        double labour;
    } cases[] = {{"parts and labour", true, 80}, {"labour only", false, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.parts) {
            part(shop.goodsMemory, 200, 1, 0.9);
            part(shop.goodsMouse, 50, 2);
        }
        postRepairOrder(order(c.labour), login());
        // The goods' purchase price changes after the posting: the deletion takes back what was booked.
        execSQL("update jxc_goods set g_jj=g_jj+7");
        test::expectWholeOrNothing(kTables, [&] { deleteRepairOrder(kNumber, login()); });
        execSQL("update jxc_goods set g_jj=g_jj-7");
        EXPECT_EQ(bookedState(), before);
        EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"), "删除维修单" + kNumber);
    }
    EXPECT_EQ(test::refusalText([&] { deleteRepairOrder(kNumber, login()); }), "维修单" + kNumber + "已不存在！");
}

TEST_F(Repairs, Refusals) {
    part(shop.goodsMemory, 200, 1);
    for (const QString& staff : {QString(), QString("-1")}) {
        RepairOrder o = order();
        o.staffSn = staff;
        EXPECT_EQ(test::refusalText([&] { postRepairOrder(o, login()); }), "请选择经办人！");
    }
    RepairOrder o = order();
    o.customerSn = "999999";
    EXPECT_EQ(test::refusalText([&] { postRepairOrder(o, login()); }), "所选客户已不存在，请重新选择客户！");
    postRepairOrder(order(), login());
    EXPECT_EQ(test::refusalText([&] { postRepairOrder(order(), login()); }),
              "单据号" + kNumber + "已经被其他单据使用，不能保存！");
    EXPECT_EQ(rowCount("jxc_wxd"), 1);
}

}  // namespace

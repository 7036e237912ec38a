#include "common/ChildPrograms.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/PostingHelpers.h"
#include "datalayer/TextHelpers.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/sales/TransferSalePosting.h"

#include <QFile>
#include <QThread>

using namespace jxc;

namespace {

const QString kTransferSaleNumber = "XS260428010001";
const QString kDate = "2026-04-28";  // last month: the receipts are numbered on the day of saving

const QStringList kTransferSaleTables{"jxc_lsxsd", "jxc_lsxssp",    "jxc_jhd",      "jxc_jhsp", "jxc_xjyh",
                          "jxc_yhzh",  "jxc_khxx",      "jxc_ghsxx",    "jxc_khfk", "jxc_tempyyfx",
                          "jxc_kcjs",  "jxc_goodslist", "jxc_tempspbd", "jxc_kcsp", "jxc_goods",
                          "jxc_user",  "jxc_log"};

class TransferSale : public test::DbTest {
public:
    test::SampleShop shop;
    const QString supplier2 = "100003";

    void SetUp() override {
        DbTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        shop = test::buildSampleShop();
        execSQL("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lwje,ghs_default,ghs_pl,ghs_forbid,ghs_lwje2) "
                "values (?,'赛格数码','sgsm',0,0,0,0,0)",
                {supplier2});
        test::putStock(shop.goodsMemory, shop.mainWarehouse, 4, 150, 1);
        execSQL("update jxc_yhzh set yh_zje=1000 where yh_name=?", {shop.cashAccount});
        execSQL("update jxc_khxx set kh_lwje=-100 where kh_sn=?", {shop.customer});  // 100 held in advance
    }
    void line(const QString& goods, const QString& supplier, double price, double transferPrice, double qty) {
        execSQL("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_dzl,ls_sl,ls_zje,ls_zhje,a_name,ls_dhdj,ls_dhbz,ghs_sn) "
                "values (?,?,?,1,?,?,?,'admin',?,1,?)",
                {kTransferSaleNumber, goods, price, qty, price * qty, price * qty, transferPrice, supplier});
    }
    // 内存 2 x 200 (transfer 160) and 鼠标 3 x 50 (transfer 35) from 华强, 机箱 1 x 120 (transfer 90) from 赛格.
    void threeLines() {
        line(shop.goodsMemory, shop.supplier, 200, 160, 2);
        line(shop.goodsCase, supplier2, 120, 90, 1);
        line(shop.goodsMouse, shop.supplier, 50, 35, 3);
    }
    // The transfer sale window's draft holding the number of the lines.
    static DocumentDraft draft() {
        return DocumentDraft::adopt(entryKind(EntryKind::TransferSale), kTransferSaleNumber, login().operatorName);
    }
    Sale sale(double received, const QString& mode = QString()) {
        Sale s;
        s.number = kTransferSaleNumber;
        s.customerSn = shop.customer;
        s.warehouseSn = shop.mainWarehouse;
        s.staffSn = shop.staff;
        s.date = kDate;
        s.received = received;
        s.account = shop.cashAccount;
        s.differenceMode = mode;
        s.reminderDate = "2026-06-01";
        return s;
    }
    QString value(const QString& sql, const SqlParams& params = {}) { return getFieldValue(sql, params); }
    QString stock(const QString& goods, const QString& column) {
        return value("select " + column + " from jxc_kcsp where g_sn=? and ck_sn=?", {goods, shop.mainWarehouse});
    }
    // Everything a posting and its deletion must leave as it was, without the log, the document
    // counters and the movement rows (those are compared as sums per goods).
    std::string bookedState() {
        QStringList out;
        const char* queries[] = {
            "select * from jxc_lsxsd", "select * from jxc_lsxssp", "select * from jxc_jhd", "select * from jxc_jhsp",
            "select * from jxc_xjyh", "select yh_name,yh_zje from jxc_yhzh", "select kh_sn,kh_lwje from jxc_khxx",
            "select ghs_sn,ghs_lwje from jxc_ghsxx", "select * from jxc_khfk", "select * from jxc_tempyyfx",
            "select * from jxc_kcjs", "select * from jxc_goodslist", "select g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl from jxc_kcsp",
            "select g_sn,g_kc,g_pjjj,g_scjj from jxc_goods",
            "select g_sn,sum(t_cg),sum(t_ct),sum(t_xs),sum(t_xt) from jxc_tempspbd group by g_sn having sum(t_cg)<>0 or "
            "sum(t_xs)<>0"};
        for (const char* q : queries) {
            const Rows rows = openSelect(QString::fromLatin1(q) + (QString(q).contains("group") ? " order by g_sn" : ""));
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

TEST_F(TransferSale, TwoSuppliersMakeOneFullyPaidReceiptEachAndMoveNoStock) {
    threeLines();
    DocumentDraft d = draft();
    const int statements =
        test::expectWholeOrNothing(kTransferSaleTables, [&] { postTransferSale(d, sale(620, "qk"), login()); });
    EXPECT_FALSE(d.isOpen());
    EXPECT_EQ(rowCount("jxc_draft"), 0);
    EXPECT_GT(statements, 20);

    // Receipts numbered today, consecutively, before anything was written under them.
    const Rows r = openSelect("select * from jxc_jhd order by j_sn");
    ASSERT_EQ(r.count(), 2);
    EXPECT_EQ(r.text(0, "j_sn"), "CJ260520010001");
    EXPECT_EQ(r.text(1, "j_sn"), "CJ260520010002");
    EXPECT_EQ(r.text(0, "ghs_sn"), shop.supplier);
    EXPECT_EQ(r.text(0, "j_yfje"), "425");  // 2 x 160 + 3 x 35
    EXPECT_EQ(r.text(0, "j_sfje"), "425");
    EXPECT_EQ(r.text(1, "ghs_sn"), supplier2);
    EXPECT_EQ(r.text(1, "j_yfje"), "90");
    EXPECT_EQ(r.text(1, "j_jhrq"), kDate);
    EXPECT_EQ(r.text(1, "j_dhdid"), kTransferSaleNumber);
    EXPECT_EQ(r.text(1, "j_dhbz"), "1");
    EXPECT_EQ(r.text(0, "j_note"), kTransferSaleNumber + "调货销售商品所产生的采购单");
    EXPECT_EQ(rowCount("jxc_jhsp", "j_sn='CJ260520010001'"), 2);
    EXPECT_EQ(rowCount("jxc_jhsp", "j_sn='CJ260520010002'"), 1);
    EXPECT_EQ(rowCount("jxc_jhsp", "j_sn not like 'CJ%'"), 0);

    // The sale: the customer owes 670 - 620.
    EXPECT_EQ(value("select ls_dhbz from jxc_lsxsd where gl_djh=?", {kTransferSaleNumber}), "1");
    EXPECT_EQ(value("select ls_yfje from jxc_lsxsd where gl_djh=?", {kTransferSaleNumber}), "670");
    EXPECT_EQ(value("select kh_lwje from jxc_khxx where kh_sn=?", {shop.customer}), "-50");
    EXPECT_EQ(value("select ghs_lwje from jxc_ghsxx where ghs_sn=?", {supplier2}), "0");
    EXPECT_EQ(value("select ghs_pl from jxc_ghsxx where ghs_sn=?", {supplier2}), "1");

    // Cash: both receipts paid out, the sale's money in.
    EXPECT_EQ(value("select yh_zje from jxc_yhzh where yh_name=?", {shop.cashAccount}), "1105");  // 1000-515+620
    EXPECT_EQ(value("select sum(xj_je) from jxc_xjyh where xj_dlx='采购进货'"), "-515");
    EXPECT_EQ(value("select xj_je from jxc_xjyh where gl_djh=?", {kTransferSaleNumber}), "620");

    // Stock: nothing held moves, the sold quantities grow; a missing row starts at 0 held.
    EXPECT_EQ(stock(shop.goodsMemory, "kc_sl"), "4");
    EXPECT_EQ(stock(shop.goodsMemory, "kc_xssl"), "3");
    EXPECT_EQ(stock(shop.goodsCase, "kc_sl"), "0");
    EXPECT_EQ(stock(shop.goodsCase, "kc_xssl"), "1");
    EXPECT_EQ(stock(shop.goodsCase, "kc_cbj"), "80");
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn=?", {shop.goodsMemory}), "4");
    EXPECT_EQ(value("select g_pjjj from jxc_goods where g_sn=?", {shop.goodsMemory}), "150");

    // Ledger and movement: cj rows per receipt line, xs rows per sale line.
    EXPECT_EQ(rowCount("jxc_goodslist", "gl_flag='cj'"), 3);
    EXPECT_EQ(rowCount("jxc_goodslist", "gl_flag='xs' and gl_djh=?", {kTransferSaleNumber}), 3);
    EXPECT_EQ(value("select gl_lr from jxc_goodslist where gl_flag='cj' and g_sn=?", {shop.goodsCase}), "10");
    EXPECT_EQ(value("select sum(t_cg) from jxc_tempspbd"), "6");
    EXPECT_EQ(value("select sum(t_xs) from jxc_tempspbd"), "6");

    // Day and month rows of the sale's date: purchases and sales, the month's stock unchanged.
    EXPECT_EQ(value("select yy_cgsl||'/'||yy_cgje||'/'||yy_xssl||'/'||yy_xsje||'/'||yy_xscb from jxc_tempyyfx "
                    "where yy_rq=?", {kDate}),
              "6/515/6/670/470");  // cost at the goods' prices: 2 x 150 + 80 + 3 x 30
    EXPECT_EQ(value("select js_cgsl||'/'||js_cgje||'/'||js_xssl||'/'||js_xsje||'/'||js_sl from jxc_kcjs "
                    "where js_rq='2026-04' and ck_sn=?", {shop.mainWarehouse}),
              "6/515/6/670/4");
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"), "调货销售产生销售单" + kTransferSaleNumber + "，共3种商品");
}

// Posting then deleting gives every booked figure back, whichever way the difference was booked.
TEST_F(TransferSale, DeletionReversesWhatEachDifferenceModePosted) {
    struct Case {
        const char* name;
        double received;
        QString mode;
    } cases[] = {{"paid in full", 690, ""},     {"owed", 600, "qk"},           {"surplus kept", 700, "qk"},
                 {"discount", 650, "yh"},       {"deposit", 720, "yh"},        {"from the advance", 640, "yfk"},
                 {"dialog cancelled", 500, ""}};
    ensureDayFiguresRow(kDate);
    initKcjs("2026-04");
    test::putStockRow(shop.goodsCase, shop.mainWarehouse, 0, 80);
    test::putStockRow(shop.goodsMouse, shop.mainWarehouse, 0, 30);
    const std::string before = bookedState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        threeLines();
        DocumentDraft d = draft();
        postTransferSale(d, sale(c.received, c.mode), login());
        EXPECT_NE(bookedState(), before);
        test::expectWholeOrNothing(kTransferSaleTables, [&] { deleteTransferSale(kTransferSaleNumber, login()); });
        EXPECT_EQ(bookedState(), before);
        EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"), "删除调货销售单" + kTransferSaleNumber + "及其采购单2张");
    }
}

// The query list deletes the sale its row shows: once that one is gone and a new transfer sale has
// drawn its number again, the deletion refuses as for a sale that no longer exists.
TEST_F(TransferSale, ANumberDrawnAgainIsNotTheSaleShown) {
    const QString header = "select id from jxc_lsxsd where gl_djh=?";
    threeLines();
    DocumentDraft first = draft();
    postTransferSale(first, sale(690), login());
    const qint64 shown = value(header, {kTransferSaleNumber}).toLongLong();
    deleteTransferSale(kTransferSaleNumber, login(), shown);
    threeLines();
    DocumentDraft again = draft();
    postTransferSale(again, sale(690), login());
    const std::string drawnAgain = bookedState();
    EXPECT_EQ(test::refusalText([&] { deleteTransferSale(kTransferSaleNumber, login(), shown); }),
              "调货销售单" + kTransferSaleNumber + "已不存在！");
    EXPECT_EQ(bookedState(), drawnAgain);
    deleteTransferSale(kTransferSaleNumber, login(), value(header, {kTransferSaleNumber}).toLongLong());
    EXPECT_EQ(rowCount("jxc_lsxsd"), 0);
}

namespace {
const QDateTime kNow(QDate(2026, 5, 20), QTime(10, 30, 0));
}  // namespace

// Run only as children of the test below. "hold" keeps a write under way until "save" has stopped one
// save of the transfer sale while it waited, and followed the next one's wait.
TEST(TransferSaleWaitingForAWrite, DISABLED_HoldOrSave) {
    const QString home = test::enterShopAsChild(kNow);
    if (home.isEmpty()) GTEST_SKIP();
    if (qEnvironmentVariable("JXC_CHILD_CASE") == "hold") {
        test::holdAWrite(home,
                         "insert into jxc_log (log_time,a_name,log_note) values ('2026-05-20 10:30:00','甲','占用')");
        return;
    }
    const test::SampleShop shop;
    DocumentDraft d =
        DocumentDraft::adopt(entryKind(EntryKind::TransferSale), kTransferSaleNumber, login().operatorName);
    SaleHeader h;
    h.customerSn = shop.customer;
    h.warehouseSn = shop.mainWarehouse;
    h.staffSn = shop.staff;
    h.date = kDate;
    h.received = 670;
    h.account = shop.cashAccount;
    const QStringList tables = kTransferSaleTables + QStringList{"jxc_draft"};
    const QStringList before = test::tableContents(tables);
    ASSERT_TRUE(test::waitForTheHold(home));
    for (const bool goOn : {false, true}) {
        SCOPED_TRACE(goOn ? "waited for" : "取消");
        int followed = 0;
        bool stepped = false;  // the save's steps come once it holds the lock
        try {
            postTransferSale(d, h, login(), [&](qint64, qint64 total) {
                if (total > 0) stepped = true;
                // The other program finishes its write only once this one has followed its wait.
                if (++followed == 1 && goOn) test::releaseTheHold(home);
                return goOn || followed < 3;
            });
            EXPECT_TRUE(goOn);
            EXPECT_FALSE(d.isOpen());
        } catch (const JobCancelled&) {
            EXPECT_FALSE(goOn);
            EXPECT_FALSE(stepped);
            EXPECT_TRUE(d.isOpen());
            EXPECT_EQ(test::tableContents(tables), before);
        }
        EXPECT_GE(followed, 1);
    }
    Db::closeDatabase();
}

// A transfer sale's save written aside waits for another program's write with its bar: stopped there,
// it posts nothing and keeps its draft; waited for, the sale and its receipts go whole once the other
// write is done, which stays too.
TEST_F(TransferSale, ASaveFollowsItsWaitForAnotherProgramsWrite) {
    threeLines();
    ASSERT_NO_FATAL_FAILURE(test::runChildPrograms(home(), "TransferSaleWaitingForAWrite.DISABLED_HoldOrSave",
                                                   {{{"JXC_CHILD_CASE", "hold"}, {"JXC_CHILD_OPERATOR", "admin"}},
                                                    {{"JXC_CHILD_CASE", "save"}, {"JXC_CHILD_OPERATOR", "admin"}}}));
    EXPECT_EQ(rowCount("jxc_log", "log_note='占用'"), 1);
    EXPECT_EQ(rowCount("jxc_lsxsd", "gl_djh=? and ls_yfje=670", {kTransferSaleNumber}), 1);
    EXPECT_EQ(rowCount("jxc_jhd", "j_dhdid=?", {kTransferSaleNumber}), 2);
    EXPECT_EQ(rowCount("jxc_jhsp"), 3);
    EXPECT_EQ(rowCount("jxc_goodslist"), 6);
    EXPECT_EQ(rowCount("jxc_draft"), 0);
    EXPECT_EQ(rowCount("jxc_log", "log_note like '%调货销售产生%' and a_name='admin'"), 2);
}

TEST_F(TransferSale, PostingRefusals) {
    DocumentDraft d = draft();
    EXPECT_EQ(test::refusalText([&] { postTransferSale(d, sale(0), login()); }), "没有选择商品信息，不能保存！");
    line(shop.goodsMemory, "", 200, 160, 1);
    EXPECT_EQ(test::refusalText([&] { postTransferSale(d, sale(200), login()); }), "供货商必须输入！");
    execSQL("update jxc_lsxssp set ghs_sn='999999'");
    EXPECT_EQ(test::refusalText([&] { postTransferSale(d, sale(200), login()); }),
              "供货商999999已不存在，请重新选择供货商！");
    EXPECT_EQ(rowCount("jxc_jhd"), 0);
    EXPECT_EQ(rowCount("jxc_lsxsd"), 0);
    EXPECT_EQ(rowCount("jxc_lsxssp"), 1);  // the lines stay for the window
    EXPECT_TRUE(d.isOpen());
    // A draft that lost its number (a data clearing took its reservation) posts nothing.
    execSQL("delete from jxc_draft");
    execSQL("update jxc_lsxssp set ghs_sn=?", {shop.supplier});
    EXPECT_EQ(test::refusalText([&] { postTransferSale(d, sale(200), login()); }),
              "单据号" + kTransferSaleNumber + "已经被其他单据使用，不能保存！请关闭窗口后重新开单。");
    EXPECT_EQ(rowCount("jxc_jhd"), 0);
    EXPECT_EQ(rowCount("jxc_lsxsd"), 0);
}

TEST_F(TransferSale, DeletionRefusals) {
    threeLines();
    DocumentDraft d = draft();
    postTransferSale(d, sale(690), login());
    const std::string posted = bookedState();

    execSQL("update jxc_lsxsd set ls_th=1");
    EXPECT_EQ(test::refusalText([&] { deleteTransferSale(kTransferSaleNumber, login()); }),
              "调货销售单" + kTransferSaleNumber + "已经整单退货，不能删除！");
    execSQL("update jxc_lsxsd set ls_th=0");

    execSQL("update jxc_role set xsgl='1111110111' where r_sn=?", {login().operatorRole});
    EXPECT_EQ(test::refusalText([&] { deleteTransferSale(kTransferSaleNumber, login()); }), "您没有权限进行调货销售！");
    execSQL("update jxc_role set xsgl='1111111111' where r_sn=?", {login().operatorRole});
    // The right is the one of the operator the deletion is done for, not of the program's login.
    execSQL("insert into jxc_role (r_sn,r_name,xsgl) values ('100009','营业员','1111110111')");
    execSQL("insert into jxc_admin (a_sn,a_name,r_sn,a_zreoje) values ('100009','小王','100009',0)");
    LoginState clerk = login();
    clerk.operatorName = "小王";
    EXPECT_EQ(test::refusalText([&] { deleteTransferSale(kTransferSaleNumber, clerk); }), "您没有权限进行调货销售！");

    // An ordinary sale is not a transfer sale: this deletion leaves it alone.
    execSQL("update jxc_lsxsd set ls_dhbz=0");
    EXPECT_EQ(test::refusalText([&] { deleteTransferSale(kTransferSaleNumber, login()); }), "调货销售单" + kTransferSaleNumber + "已不存在！");
    execSQL("update jxc_lsxsd set ls_dhbz=1");
    EXPECT_EQ(bookedState(), posted);
    deleteTransferSale(kTransferSaleNumber, login());
    EXPECT_EQ(rowCount("jxc_jhd"), 0);
    EXPECT_EQ(rowCount("jxc_lsxsd"), 0);
    EXPECT_EQ(value("select a_name from jxc_log order by id desc limit 1"), login().operatorName);
}

// ---- the input the window builds

// What the transfer sale window filled in correctly shows.
TransferSaleForm goodTransferSaleForm() {
    TransferSaleForm f;
    f.header = {.lineCount = 3,
                .partnerName = "远航网吧",
                .staffName = "张三",
                .staffSn = "100002",
                .warehouseName = "总仓",
                .warehouseSn = "100001"};
    f.customerSn = "100002";
    f.date = QDate(2026, 4, 28);
    f.received = 690;
    f.account = "现金";
    f.remark = "  it's 50%  ";
    f.externalNumber = " A-7 ";
    f.differenceMode = kSaleDiscount;
    f.reminderDate = "2026-05-01";
    return f;
}

class TransferSaleInput : public test::DbTest {};

TEST_F(TransferSaleInput, RefusesTheFirstMissingHeaderField) {
    test::expectRefusals(goodTransferSaleForm(), [](const TransferSaleForm& f) { transferSaleInput(f); }, {
        {"no lines", [](TransferSaleForm& f) { f.header.lineCount = 0; }, "单据中没有业务发生，不能保存！"},
        {"no lines before no customer",
         [](TransferSaleForm& f) {
             f.header.lineCount = 0;
             f.customerSn.clear();
         },
         "单据中没有业务发生，不能保存！"},
        {"no customer name", [](TransferSaleForm& f) { f.header.partnerName.clear(); }, "请选择客户！"},
        {"a name typed, no customer taken", [](TransferSaleForm& f) { f.customerSn.clear(); }, "请选择客户！"},
        {"no customer before no staff",
         [](TransferSaleForm& f) {
             f.customerSn.clear();
             f.header.staffSn.clear();
         },
         "请选择客户！"},
        {"no staff text", [](TransferSaleForm& f) { f.header.staffName.clear(); }, "请选择经办人！"},
        {"the new-staff entry", [](TransferSaleForm& f) { f.header.staffSn = "-1"; }, "请选择经办人！"},
        {"no staff before no warehouse",
         [](TransferSaleForm& f) {
             f.header.staffSn.clear();
             f.header.warehouseName.clear();
         },
         "请选择经办人！"},
        {"no warehouse", [](TransferSaleForm& f) { f.header.warehouseName.clear(); }, "请选择仓库！"},
    });
}

TEST_F(TransferSaleInput, BuildsTheSaleOfAGoodForm) {
    const SaleHeader s = transferSaleInput(goodTransferSaleForm());
    EXPECT_EQ(s.customerSn, "100002");
    EXPECT_EQ(s.warehouseSn, "100001");
    EXPECT_EQ(s.staffSn, "100002");
    EXPECT_EQ(s.date, "2026-04-28");
    EXPECT_DOUBLE_EQ(s.received, 690);
    EXPECT_EQ(s.account, "现金");
    EXPECT_EQ(s.remark, filterText("it's 50%"));
    EXPECT_NE(s.remark, "it's 50%");  // punctuation is filtered, not stored as typed
    EXPECT_EQ(s.externalNumber, filterText("A-7"));
    EXPECT_EQ(s.differenceMode, kSaleDiscount);
    EXPECT_EQ(s.reminderDate, "2026-05-01");
}

// A line dialog stores a line only with a supplier that can still be bought from.
TEST_F(TransferSale, ALineNeedsASupplierThatIsActive) {
    const auto refusal = [&](const QString& supplier) {
        TransferSaleLine l;
        l.goodsSn = shop.goodsMemory;
        l.price = 200;
        l.quantity = 1;
        l.transferPrice = 160;
        l.supplierSn = supplier;
        return test::refusalText([&] { checkTransferLine(l); });
    };
    EXPECT_EQ(refusal(""), "供货商必须输入！");
    EXPECT_EQ(refusal("999999"), "供货商必须输入！");  // deleted since it was taken
    EXPECT_EQ(refusal(supplier2), "");
    execSQL("update jxc_ghsxx set ghs_forbid=1 where ghs_sn=?", {supplier2});
    EXPECT_EQ(refusal(supplier2), "供货商必须输入！");
    EXPECT_EQ(refusal(shop.supplier), "");
}

}  // namespace

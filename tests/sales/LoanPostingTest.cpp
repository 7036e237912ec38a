/*
 * Checks loans on the database alone, from the lending of goods through their partial return to
 * the sale of the rest. The lines of a loan wait in jxc_jhgl under a number held by a draft, and
 * postLoan adds customer, warehouse and staff to them and takes the goods out of stock.
 * postTakeBack and postLoanSale then work on one saved line by its id, and both lower its open
 * quantity, but only the take-back raises stock. The last tests cover loanInput, which turns the
 * window's form into a Loan, and the quantity rule.
 */
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/TextHelpers.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/sales/LoanPosting.h"

using namespace jxc;

namespace {

const QString kLoan = "JH260520010001";
// The tables compared around a posting. jxc_draft is not among them, so the lending test checks it
// by its own row count.
const QStringList kLoanTables{"jxc_jhgl",     "jxc_kcsp",  "jxc_goods",     "jxc_lsxsd",    "jxc_lsxssp",
                          "jxc_xjyh",     "jxc_yhzh",  "jxc_khxx",      "jxc_tempyyfx", "jxc_kcjs",
                          "jxc_goodslist", "jxc_tempspbd", "jxc_user", "jxc_log"};

class Loans : public test::DbTest {
public:
    test::SampleShop shop;

    // The cost in stock, 140, differs on purpose from the purchase price of 150, so that the two
    // profits of a sale can be told apart.
    void SetUp() override {
        DbTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        shop = test::buildSampleShop();
        test::putStock(shop.goodsMemory, shop.mainWarehouse, 10, 140);
        execSQL("update jxc_yhzh set yh_zje=1000 where yh_name=?", {shop.cashAccount});
    }
    // Adds a line as it stands before posting, without customer, warehouse or staff. The draft
    // must be adopted under the same number, or postLoan finds no lines.
    void loanLine(const QString& goods, double qty) {
        execSQL("insert into jxc_jhgl (gl_djh,g_sn,jh_sl,jh_rq,jh_flag,a_name) values (?,?,?,'2026-05-20','j','admin')",
                {kLoan, goods, qty});
    }
    Loan loan() { return Loan{shop.customer, shop.mainWarehouse, shop.staff, "试用"}; }
    // The lending window's draft holding the number of the lines.
    static DocumentDraft draft() {
        return DocumentDraft::adopt(entryKind(EntryKind::Lending), kLoan, login().operatorName);
    }
    QString value(const QString& sql, const SqlParams& params = {}) { return getFieldValue(sql, params); }
    // The column name is joined into the SQL text because a placeholder can only stand for a
    // value, so pass a plain column name here.
    QString stock(const QString& goods, const QString& column = "kc_sl") {
        return value("select " + column + " from jxc_kcsp where g_sn=? and ck_sn=?", {goods, shop.mainWarehouse});
    }
    QString goodsStock(const QString& goods) { return value("select g_kc from jxc_goods where g_sn=?", {goods}); }
    // Returns are rows of the same table with the flag 'h', so the filter on 'j' keeps finding the
    // loan line after a take-back. It expects one loan line for each goods.
    qint64 lineId(const QString& goods) {
        return value("select id from jxc_jhgl where jh_flag='j' and g_sn=?", {goods}).toLongLong();
    }
    // Lends 6 内存 and 2 鼠标 (no stock row for the mouse yet).
    void lend() {
        loanLine(shop.goodsMemory, 6);
        loanLine(shop.goodsMouse, 2);
        DocumentDraft d = draft();
        postLoan(d, loan(), login());
    }
};

TEST_F(Loans, LendingTakesTheGoodsOutOfTheWarehouse) {
    loanLine(shop.goodsMemory, 6);
    loanLine(shop.goodsMouse, 2);
    DocumentDraft d = draft();
    // The count returned is 2, one for each line, and it is checked inside the helper, around the
    // posting itself.
    test::expectWholeOrNothing(kLoanTables, [&] { EXPECT_EQ(postLoan(d, loan(), login()), 2); });
    // Posting ends the draft: the object is closed and its row in jxc_draft is gone.
    EXPECT_FALSE(d.isOpen());
    EXPECT_EQ(rowCount("jxc_draft"), 0);
    // 10 in stock less 6 lent leaves 4. Lending moves quantities only, so the average cost stays
    // 140.
    EXPECT_EQ(stock(shop.goodsMemory), "4");
    EXPECT_EQ(stock(shop.goodsMemory, "kc_cbj"), "140");
    EXPECT_EQ(goodsStock(shop.goodsMemory), "4");
    EXPECT_EQ(stock(shop.goodsMouse), "-2");  // a missing row starts below 0 at the purchase price
    EXPECT_EQ(stock(shop.goodsMouse, "kc_cbj"), "30");
    EXPECT_EQ(goodsStock(shop.goodsMouse), "-2");
    EXPECT_EQ(rowCount("jxc_jhgl", "kh_sn=? and ck_sn=? and u_sn=? and jh_note='试用'",
                       {shop.customer, shop.mainWarehouse, shop.staff}),
              2);
    EXPECT_EQ(rowCount("jxc_tempyyfx"), 0);  // a loan is no sale
    EXPECT_EQ(rowCount("jxc_goodslist"), 0);
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"), "增加借货单" + kLoan + "，共2种商品");
    // Saving the same lines again would take the goods out twice.
    DocumentDraft again = draft();
    EXPECT_EQ(test::refusalText([&] { postLoan(again, loan(), login()); }),
              "借货单" + kLoan + "已经保存，不能重复保存！");
}

TEST_F(Loans, LendingRefusals) {
    // One draft serves every refusal below, so a refused posting has to leave it usable for the
    // next try.
    DocumentDraft d = draft();
    EXPECT_EQ(test::refusalText([&] { postLoan(d, loan(), login()); }), "还没有添加商品信息，不能保存！");
    // The quantity of 0 stays wrong throughout, so the first two cases also show that staff and
    // warehouse are checked before quantities.
    loanLine(shop.goodsMemory, 0);
    struct Case {
        std::function<void(Loan&)> change;
        const char* refusal;
    } cases[] = {{[](Loan& l) { l.staffSn.clear(); }, "请选择经办人！"},
                 {[](Loan& l) { l.warehouseSn.clear(); }, "请选择仓库！"},
                 {[](Loan&) {}, "数量不能为0或负数，重新输入！"}};
    for (const Case& c : cases) {
        // Each case starts from a complete loan, so only its own change can cause the refusal.
        Loan l = loan();
        c.change(l);
        EXPECT_EQ(test::refusalText([&] { postLoan(d, l, login()); }), QString::fromUtf8(c.refusal));
    }
    execSQL("update jxc_jhgl set jh_sl=-1");
    EXPECT_EQ(test::refusalText([&] { postLoan(d, loan(), login()); }), "数量不能为0或负数，重新输入！");
    EXPECT_EQ(stock(shop.goodsMemory), "10");
}

TEST_F(Loans, TakingBackPartThenRefusingMoreThanIsOut) {
    lend();
    // The mouse's row is gone by now: taking back creates it again, warehouse and total agree.
    execSQL("delete from jxc_kcsp where g_sn=?", {shop.goodsMouse});
    // The total goes to 0 along with the deleted row. Left at -2, it would end at -1 after one
    // piece came back, while the new row says 1.
    execSQL("update jxc_goods set g_kc=0 where g_sn=?", {shop.goodsMouse});
    TakeBack back{lineId(shop.goodsMouse), "HH260520010001", "2026-05-21", shop.staff, 1, "", "SN1"};
    test::expectWholeOrNothing(kLoanTables, [&] { postTakeBack(back, login()); });
    EXPECT_EQ(stock(shop.goodsMouse), "1");
    EXPECT_EQ(goodsStock(shop.goodsMouse), "1");

    // Of 6 lent 4 come back: 2 stay out, and stock rises from 4 to 8.
    TakeBack part{lineId(shop.goodsMemory), "HH260520010002", "2026-05-21", shop.staff, 4, "还一部分", ""};
    postTakeBack(part, login());
    EXPECT_EQ(value("select jh_sl from jxc_jhgl where id=?", {part.loanLineId}), "2");
    EXPECT_EQ(stock(shop.goodsMemory), "8");
    EXPECT_EQ(goodsStock(shop.goodsMemory), "8");
    // A return is a row of its own with a negative quantity. TakeBack names neither customer nor
    // warehouse, so both must come from the loan line.
    const Rows h = openSelect("select * from jxc_jhgl where gl_djh='HH260520010002'");
    ASSERT_EQ(h.count(), 1);
    EXPECT_EQ(h.text(0, "jh_flag"), "h");
    EXPECT_EQ(h.text(0, "jh_sl"), "-4");
    EXPECT_EQ(h.text(0, "kh_sn"), shop.customer);
    EXPECT_EQ(h.text(0, "ck_sn"), shop.mainWarehouse);
    EXPECT_EQ(h.text(0, "jh_rq"), "2026-05-21");

    // Taken after the valid returns, so the comparison at the end covers just the refused ones.
    const std::string before = test::tableContents(kLoanTables).join('\n').toStdString();
    // With 2 still out, 3 is the smallest whole quantity that is too many.
    struct Case {
        double quantity;
        const char* refusal;
    } cases[] = {{3, "还货数量不能大于未归还数量，重新输入！"},
                 {0, "数量不能为0或负数，重新输入！"},
                 {-1, "数量不能为0或负数，重新输入！"}};
    for (const Case& c : cases) {
        // An unused number, so the refusal can only come from the quantity.
        part.number = "HH260520010003";
        part.quantity = c.quantity;
        EXPECT_EQ(test::refusalText([&] { postTakeBack(part, login()); }), QString::fromUtf8(c.refusal));
    }
    EXPECT_EQ(test::tableContents(kLoanTables).join('\n').toStdString(), before);
}

TEST_F(Loans, TheRestTurnedIntoASale) {
    lend();
    TakeBack part{lineId(shop.goodsMemory), "HH260520010001", "2026-05-20", shop.staff, 4, "", ""};
    postTakeBack(part, login());
    // Sells the 2 still out at 180 with 300 paid: 360 is due and 60 stays owed.
    LoanSale sale{lineId(shop.goodsMemory), "XS260520010001", "2026-05-20", shop.staff, 2, 180, 300,
                  shop.cashAccount, "老客户", "SN9"};
    const std::string userBefore = value("select u_xspl from jxc_user where u_sn=?", {shop.staff}).toStdString();
    test::expectWholeOrNothing(kLoanTables, [&] { postLoanSale(sale, login()); });

    EXPECT_EQ(value("select jh_sl from jxc_jhgl where id=?", {sale.loanLineId}), "0");
    // The test gives only the sale number. The posting draws the number of the return row itself,
    // the next after HH260520010001.
    const Rows h = openSelect("select * from jxc_jhgl where gl_djh='HH260520010002'");
    ASSERT_EQ(h.count(), 1);
    EXPECT_EQ(h.text(0, "jh_sl"), "-2");
    EXPECT_EQ(h.text(0, "jh_dj"), "180");
    EXPECT_EQ(h.text(0, "jh_note"), "老客户还货：借货转销售");
    const Rows s = openSelect("select * from jxc_lsxsd");
    ASSERT_EQ(s.count(), 1);
    EXPECT_EQ(s.text(0, "ls_yfje"), "360");
    EXPECT_EQ(s.text(0, "ls_sfje"), "300");
    EXPECT_EQ(s.text(0, "gl_djh2"), kLoan);
    EXPECT_EQ(s.text(0, "ls_note"), "老客户销售：借货转销售");
    EXPECT_EQ(value("select kh_lwje from jxc_khxx where kh_sn=?", {shop.customer}), "60");
    // 1000 from SetUp plus the 300 paid, not the 360 due.
    EXPECT_EQ(value("select yh_zje from jxc_yhzh where yh_name=?", {shop.cashAccount}), "1300");
    // The journal keeps the note as typed; only the sale's note says where it came from.
    EXPECT_EQ(value("select xj_je||'/'||xj_dlx||'/'||xj_note from jxc_xjyh where gl_djh='XS260520010001'"),
              "300/商品销售/老客户");
    // The goods left with the loan: only the sold quantity grows now.
    EXPECT_EQ(stock(shop.goodsMemory), "8");
    EXPECT_EQ(stock(shop.goodsMemory, "kc_xssl"), "2");
    EXPECT_EQ(goodsStock(shop.goodsMemory), "8");
    // Day and month at the warehouse's cost 140; the ledger's profit at the purchase price 150.
    EXPECT_EQ(value("select yy_xssl||'/'||yy_xsje||'/'||yy_xscb||'/'||yy_xslr from jxc_tempyyfx where yy_rq='2026-05-20'"),
              "2/360/280/80");
    EXPECT_EQ(value("select js_xssl||'/'||js_xsje||'/'||js_xscb from jxc_kcjs where js_rq='2026-05' and ck_sn=?",
                    {shop.mainWarehouse}),
              "2/360/280");
    // 360 less 2 x 150 gives 60, against 80 in the daily figures.
    EXPECT_EQ(value("select gl_lr||'/'||g_xlh from jxc_goodslist where gl_djh='XS260520010001'"), "60/SN9");
    EXPECT_EQ(value("select sum(t_xs) from jxc_tempspbd"), "2");
    EXPECT_EQ(value("select u_xspl from jxc_user where u_sn=?", {shop.staff}).toStdString(), userBefore);
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"), "借货转销售XS260520010001，共1种商品");

    // Nothing is out any more.
    sale.saleNumber = "XS260520010002";
    EXPECT_EQ(test::refusalText([&] { postLoanSale(sale, login()); }), "该借货商品的未归还数量已变为0，请重新操作！");
    // The line still has nothing out, yet the message is now about the quantity, so that check
    // comes before the one on what is out.
    sale.quantity = 0;
    EXPECT_EQ(test::refusalText([&] { postLoanSale(sale, login()); }), "数量不能为0或负数，重新输入！");
    // A price above the bound of a unit price, before anything else.
    sale.quantity = 1;
    // One above the highest price allowed. The quantity is valid again, so it cannot be the
    // reason.
    sale.price = 1000000;
    EXPECT_EQ(test::refusalText([&] { postLoanSale(sale, login()); }), "单价不能大于999999！");
}

// ---- the input the lending window builds

// What the lending window filled in correctly shows.
LoanForm goodLoanForm() {
    LoanForm f;
    f.header = {.lineCount = 2,
                .partnerName = "远航网吧",
                .staffName = "张三",
                .staffSn = "100002",
                .warehouseName = "总仓",
                .warehouseSn = "100001"};
    f.customerSn = "100002";
    // The outer blanks and the quotes are there for the filter to remove.
    f.note = "  试用 'a'  ";
    return f;
}

class LoanInput : public test::DbTest {};

TEST_F(LoanInput, RefusesTheFirstMissingField) {
    // Each row spoils a good form in one or two places. Where two fields are missing, the message
    // shows which is checked first: lines, then staff, then warehouse. An empty message means the
    // form is accepted.
    test::expectRefusals(goodLoanForm(), [](const LoanForm& f) { loanInput(f); }, {
        {"no lines", [](LoanForm& f) { f.header.lineCount = 0; }, "还没有添加商品信息，不能保存！"},
        {"no lines before no staff",
         [](LoanForm& f) {
             f.header.lineCount = 0;
             f.header.staffSn.clear();
         },
         "还没有添加商品信息，不能保存！"},
        {"no staff text", [](LoanForm& f) { f.header.staffName.clear(); }, "请选择经办人！"},
        {"no staff code", [](LoanForm& f) { f.header.staffSn.clear(); }, "请选择经办人！"},
        {"no staff before no warehouse",
         [](LoanForm& f) {
             f.header.staffName.clear();
             f.header.warehouseSn.clear();
         },
         "请选择经办人！"},
        {"no warehouse text", [](LoanForm& f) { f.header.warehouseName.clear(); }, "请选择仓库！"},
        {"no warehouse code", [](LoanForm& f) { f.header.warehouseSn.clear(); }, "请选择仓库！"},
        // The customer is the default one when none was chosen: its name is not checked.
        {"no customer name", [](LoanForm& f) { f.header.partnerName.clear(); }, ""},
    });
}

TEST_F(LoanInput, BuildsTheLoanOfAGoodForm) {
    const Loan l = loanInput(goodLoanForm());
    EXPECT_EQ(l.customerSn, "100002");
    EXPECT_EQ(l.warehouseSn, "100001");
    EXPECT_EQ(l.staffSn, "100002");
    // The expected text is given without the outer blanks, so they must not reach the loan.
    EXPECT_EQ(l.note, filterText2("试用 'a'"));
    EXPECT_FALSE(l.note.contains('\''));
}

TEST_F(LoanInput, AQuantityMustBeAboveZero) {
    for (const double q : {0.0, -1.0, -0.5})
        EXPECT_EQ(test::refusalText([&] { checkLoanQuantity(q); }), "数量不能为0或负数，重新输入！") << q;
    // Fractions above zero pass, and an empty text means nothing was refused.
    EXPECT_EQ(test::refusalText([&] { checkLoanQuantity(0.5); }), "");
}

}  // namespace

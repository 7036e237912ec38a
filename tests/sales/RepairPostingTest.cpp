/*
 * Posts and deletes repair orders against a sample shop and compares the tables with figures
 * worked out by hand. A test adds part lines to a numbered draft, posts it with customer, staff
 * and labour, and then reads back stock, cash, statistics and log. Further tests check that a
 * refused call changes no table and that an order takes its own lines and not those others stored
 * under its number. The last tests turn a filled-in form into the order that the posting receives.
 * The fixed clock, the opening stock and the opening cash in SetUp are the base of the expected
 * numbers.
 */
#include "common/Drafts.h"
#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/PostingHelpers.h"
#include "datalayer/TextHelpers.h"
#include "engine/sales/RepairPosting.h"
#include "engine/sales/RepairQueries.h"

using namespace jxc;

namespace {

const QString kRepairNumber = "WX260520010001";
// These tables are watched as a whole, so a refused or incomplete call shows up even where no
// single value is checked. A table that the posting starts to write to belongs here too.
const QStringList kRepairTables{"jxc_wxd",      "jxc_wxsp", "jxc_xjyh",      "jxc_yhzh",     "jxc_khxx",
                          "jxc_tempyyfx", "jxc_kcjs", "jxc_goodslist", "jxc_tempspbd", "jxc_kcsp",
                          "jxc_goods",    "jxc_user", "jxc_log",       "jxc_draft"};

class Repairs : public test::DbTest {
public:
    test::SampleShop shop;
    DocumentDraft draft;  // the order being entered, holding kRepairNumber

    // The order matters: the stock uses codes that buildSampleShop returns, and the draft is taken
    // last, on the finished shop. Expected results start from 5 memory modules, 3 mice and 1000 in
    // cash.
    void SetUp() override {
        DbTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        shop = test::buildSampleShop();
        test::putStock(shop.goodsMemory, shop.partsWarehouse, 5, 150);
        test::putStock(shop.goodsMouse, shop.partsWarehouse, 3, 30);
        execSQL("update jxc_yhzh set yh_zje=1000 where yh_name='现金'");
        draft = test::draftNumbered(kRepairNumber);
    }
    // Returns the id of the stored line, which the tests of changes to a line use to address it.
    // The rate comes last and defaults to 1, the undiscounted price.
    qint64 part(const QString& goods, double price, double qty, double rate = 1) {
        return draft.add(test::draftLine(goods, price, qty, rate));
    }
    // A line another window stored under the number without holding it (a program that numbers
    // without reservations).
    void strayPart(const QString& goods, double qty, const QString& number, const QString& operatorName) {
        execSQL(
            "insert into jxc_wxsp (gl_djh,g_sn,wx_dj,wx_sl,wx_zje,wx_dzl,wx_zhje,a_name,g_xlh) "
            "values (?,?,50,?,?,1,?,?,'')",
            {number, goods, qty, 50 * qty, 50 * qty, operatorName});
    }
    // Holds no parts: the posting takes them from the draft, so the same order can be posted with
    // or without lines.
    RepairOrder order(double labour = 80) { return RepairOrder{shop.customer, shop.staff, labour, "换内存"}; }
    // Values come back as text, so amounts are compared as strings such as "1360", and several
    // columns are joined with slashes in the SQL to be checked at once.
    QString value(const QString& sql, const SqlParams& params = {}) { return getFieldValue(sql, params); }
    // A column name cannot be bound as a parameter, so it is put into the SQL text; pass only
    // literals from the tests.
    QString stock(const QString& goods, const QString& column = "kc_sl") {
        return value("select " + column + " from jxc_kcsp where g_sn=? and ck_sn=?", {goods, shop.partsWarehouse});
    }
    // The tables a posting and its deletion must leave as they were, without log and counters;
    // movement rows as sums per goods.
    std::string bookedState() {
        QStringList out;
        // Two statistics need care. The movements are summed per goods and sums of zero dropped,
        // so a booking of 1 and its reversal of -1 equal no movement at all. The goods' purchase
        // price g_jj is not among the columns read, so a test may change it.
        for (const char* q :
             {"select * from jxc_wxd", "select * from jxc_wxsp", "select * from jxc_xjyh",
              "select yh_name,yh_zje from jxc_yhzh", "select kh_sn,kh_lwje from jxc_khxx", "select * from jxc_tempyyfx",
              "select * from jxc_kcjs", "select * from jxc_goodslist",
              "select g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl from jxc_kcsp", "select g_sn,g_kc,g_pjjj,g_xspl from jxc_goods",
              "select g_sn,sum(t_xs) from jxc_tempspbd group by g_sn having sum(t_xs)<>0 order by g_sn"}) {
            const Rows rows = openSelect(QString::fromLatin1(q));
            // The query heads its rows, so a difference shows which table it is in.
            out << q;
            for (int r = 0; r < rows.count(); ++r) {
                QStringList cells;
                // Ids are skipped because a row written anew may get another id with the same
                // content.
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
    // result is captured by reference, so the fees of the posting remain available for the checks
    // after the call.
    test::expectWholeOrNothing(kRepairTables, [&] { result = postRepairOrder(draft, order(), login()); });
    // A successful posting closes the draft and also gives up its reservation row.
    EXPECT_FALSE(draft.isOpen());
    EXPECT_EQ(rowCount("jxc_draft"), 0);
    // The parts come to 200 x 1 x 0.9 = 180 plus 50 x 2 = 100, which is 280; labour of 80 makes
    // the total 360.
    EXPECT_DOUBLE_EQ(result.partsFee, 280);
    EXPECT_DOUBLE_EQ(result.total, 360);
    const Rows h = openSelect("select * from jxc_wxd");
    ASSERT_EQ(h.count(), 1);
    EXPECT_EQ(h.text(0, "wx_pjfy"), "280");
    EXPECT_EQ(h.text(0, "wx_wxfy"), "80");
    EXPECT_EQ(h.text(0, "wx_hjfy"), "360");
    EXPECT_EQ(h.text(0, "ck_sn"), shop.partsWarehouse);
    EXPECT_EQ(h.text(0, "wx_xsrq"), "2026-05-20");
    // The whole total goes into cash: 1000 + 360.
    EXPECT_EQ(value("select yh_zje from jxc_yhzh where yh_name='现金'"), "1360");
    EXPECT_EQ(value("select xj_je||'/'||xj_dlx from jxc_xjyh where gl_djh=?", {kRepairNumber}), "360/商品销售");
    // The order is paid at once, so the customer owes nothing, while the count in kh_pl still goes
    // up by one.
    EXPECT_EQ(value("select kh_lwje||'/'||kh_pl from jxc_khxx where kh_sn=?", {shop.customer}), "0/1");
    // One of 5 memory modules and two of 3 mice are used, leaving 4 and 1.
    EXPECT_EQ(stock(shop.goodsMemory), "4");
    EXPECT_EQ(stock(shop.goodsMemory, "kc_xssl"), "1");
    EXPECT_EQ(stock(shop.goodsMouse), "1");
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn=?", {shop.goodsMouse}), "1");
    // Sales figures carry the parts fee; the cost is at the goods' purchase prices (150 + 2 x 30).
    EXPECT_EQ(
        value("select yy_xssl||'/'||yy_xsje||'/'||yy_xscb||'/'||yy_xslr from jxc_tempyyfx where yy_rq='2026-05-20'"),
        "3/280/210/70");
    // The month's figures are kept per warehouse and leave labour out: 1 + 2 = 3 pieces, 280 in
    // sales and 210 in cost.
    EXPECT_EQ(value("select js_xssl||'/'||js_xsje||'/'||js_xscb from jxc_kcjs where js_rq='2026-05' and ck_sn=?",
                    {shop.partsWarehouse}),
              "3/280/210");
    EXPECT_EQ(rowCount("jxc_goodslist", "gl_djh=? and gl_flag='xs'", {kRepairNumber}), 2);
    EXPECT_EQ(value("select sum(t_xs) from jxc_tempspbd"), "3");
    EXPECT_EQ(value("select u_xspl from jxc_user where u_sn=?", {shop.staff}), "1");
    // The log counts kinds of goods, so it says 2 although 3 pieces were used.
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"), "增加销售单" + kRepairNumber + "，共2种商品");
}

TEST_F(Repairs, PostingThenDeletingRestoresEveryTable) {
    // The day and month rows are created before the snapshot. A row that first appeared with the
    // posting would count as a difference even with its figures back at zero.
    ensureDayFiguresRow("2026-05-20");
    initKcjs("2026-05");
    const std::string before = bookedState();
    struct Case {
        const char* name;
        bool parts;
        double labour;
    } cases[] = {{"parts and labour", true, 80}, {"labour only", false, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first round uses the draft from SetUp. Its posting closes that draft, and the
        // deletion frees the number, so the second round can take the same one again.
        if (!draft.isOpen()) draft = test::draftNumbered(kRepairNumber);
        if (c.parts) {
            part(shop.goodsMemory, 200, 1, 0.9);
            part(shop.goodsMouse, 50, 2);
        }
        postRepairOrder(draft, order(c.labour), login());
        // The goods' purchase price changes after the posting: the deletion takes back what was booked.
        execSQL("update jxc_goods set g_jj=g_jj+7");
        // With prices raised by 7, a reversal at current prices would take back 157 + 2 x 37 = 231
        // instead of the booked 210, and the comparison below would fail.
        test::expectWholeOrNothing(kRepairTables, [&] { deleteRepairOrder(kRepairNumber, login()); });
        // The prices go back before the next round, which would otherwise post at the raised ones;
        // bookedState() does not read g_jj and would not show it.
        execSQL("update jxc_goods set g_jj=g_jj-7");
        EXPECT_EQ(bookedState(), before);
        EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"), "删除维修单" + kRepairNumber);
    }
    // Both rounds have ended with a deletion, so a further one finds no order and is refused by
    // name.
    EXPECT_EQ(test::refusalText([&] { deleteRepairOrder(kRepairNumber, login()); }), "维修单" + kRepairNumber + "已不存在！");
}

TEST_F(Repairs, Refusals) {
    part(shop.goodsMemory, 200, 1);
    // The form's entry for a new staff member has the code -1, which counts as no staff chosen,
    // just like an empty code.
    for (const QString& staff : {QString(), QString("-1")}) {
        RepairOrder o = order();
        o.staffSn = staff;
        EXPECT_EQ(test::refusalText([&] { postRepairOrder(draft, o, login()); }), "请选择经办人！");
    }
    // A fresh order has valid staff again, so the refusal can only concern the customer.
    RepairOrder o = order();
    o.customerSn = "999999";
    EXPECT_EQ(test::refusalText([&] { postRepairOrder(draft, o, login()); }), "所选客户已不存在，请重新选择客户！");
    // Another program saved an order under the number: nothing is posted, the draft keeps its line.
    execSQL(
        "insert into jxc_wxd (gl_djh,kh_sn,ck_sn,wx_xsrq,wx_pjfy,wx_wxfy,wx_hjfy,u_sn,a_name) "
        "values (?,?,?,'2026-05-20',0,30,30,?,'李四')",
        {kRepairNumber, shop.customer, shop.partsWarehouse, shop.staff});
    // Taken after the other program's order is in place, so the comparison shows only what the
    // refused posting might have written.
    const QStringList before = test::tableContents(kRepairTables);
    EXPECT_EQ(test::refusalText([&] { postRepairOrder(draft, order(), login()); }),
              "单据号" + kRepairNumber + "已经被其他单据使用，不能保存！请关闭窗口后重新开单。");
    EXPECT_EQ(test::tableContents(kRepairTables), before);
    EXPECT_TRUE(draft.isOpen());
}

TEST_F(Repairs, EachOrderTakesOnlyItsOwnParts) {
    // A second window draws a number of its own: the first one's is reserved.
    DocumentDraft second = DocumentDraft::create(*docKindByPrefix("WX"), Clock::today(), "李四");
    EXPECT_NE(second.number(), kRepairNumber);
    part(shop.goodsMemory, 200, 1);
    second.add(test::draftLine(shop.goodsMouse, 50, 2));
    // Lines under the first order's number that are not its own: another operator's and a program's
    // that numbered without a reservation.
    strayPart(shop.goodsMouse, 1, kRepairNumber, "王五");
    // Without labour the fee is the memory's 200 alone; the stray mouse at 50 would raise it to
    // 250.
    postRepairOrder(draft, order(0), login());
    EXPECT_EQ(value("select wx_pjfy from jxc_wxd where gl_djh=?", {kRepairNumber}), "200");
    EXPECT_EQ(value("select group_concat(g_sn||'/'||wx_sl||'/'||a_name) from jxc_wxsp where gl_djh=?", {kRepairNumber}),
              shop.goodsMemory + "/1/admin");
    EXPECT_EQ(rowCount("jxc_goodslist", "gl_djh=?", {kRepairNumber}), 1);
    // The stray line moved to a free number, off the second window's.
    const QString moved = value("select gl_djh from jxc_wxsp where a_name='王五'");
    EXPECT_NE(moved, kRepairNumber);
    EXPECT_NE(moved, second.number());
    // The moved line is under a number without an order header, so it has not become part of a
    // posted order.
    EXPECT_EQ(rowCount("jxc_wxd", "gl_djh=?", {moved}), 0);
    // The second window's order is posted with its own line only.
    EXPECT_EQ(second.lineCount(), 1);
    // A copy of the login is changed, so the shared one keeps its operator; the second draft was
    // created for 李四 and is posted under that name.
    LoginState other = login();
    other.operatorName = "李四";
    // The number is kept beforehand because posting closes the draft.
    const QString secondNumber = second.number();
    postRepairOrder(second, order(20), other);
    // Two mice at 50 make 100, and labour of 20 brings the total to 120.
    EXPECT_EQ(value("select wx_pjfy||'/'||wx_hjfy||'/'||a_name from jxc_wxd where gl_djh=?", {secondNumber}),
              "100/120/李四");
    EXPECT_EQ(value("select group_concat(g_sn||'/'||wx_sl) from jxc_wxsp where gl_djh=?", {secondNumber}),
              shop.goodsMouse + "/2");
    EXPECT_EQ(stock(shop.goodsMemory), "4");
    // Only the second order's two mice leave the stock of 3; counting the stray one as well would
    // leave 0.
    EXPECT_EQ(stock(shop.goodsMouse), "1");
    // Both orders are paid in cash: 1000 + 200 + 120.
    EXPECT_EQ(value("select yh_zje from jxc_yhzh where yh_name='现金'"), "1320");
}

TEST_F(Repairs, PartLinesOfASavedOrderCannotBeChanged) {
    const qint64 line = part(shop.goodsMemory, 200, 1);
    const QStringList partTables{"jxc_wxsp", "jxc_wxd", "jxc_draft", "jxc_tempspxf"};
    // One chosen part is waiting, so addChosenParts would have something to add if it were not
    // refused.
    execSQL("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,a_name,g_xlh) values (?,50,1,50,1,'admin','')",
            {shop.goodsMouse});
    // Runs the three ways to change an order's parts and expects the same refusal from each, with
    // the tables, including the waiting part, left untouched.
    auto refusals = [&](const DocumentDraft& order, const QString& expected) {
        const QStringList before = test::tableContents(partTables);
        EXPECT_EQ(test::refusalText([&] { repairquery::updatePartLine(order, line, 180, 1, 180, 1, ""); }), expected);
        EXPECT_EQ(test::refusalText([&] { repairquery::deletePartLine(order, line); }), expected);
        EXPECT_EQ(test::refusalText([&] { repairquery::addChosenParts(order); }), expected);
        EXPECT_EQ(test::tableContents(partTables), before);
    };
    {
        SCOPED_TRACE("a line that is not the order's");
        strayPart(shop.goodsMouse, 1, kRepairNumber, "王五");
        const qint64 stray = value("select id from jxc_wxsp where a_name='王五'").toLongLong();
        const QStringList before = test::tableContents(partTables);
        EXPECT_EQ(test::refusalText([&] { repairquery::updatePartLine(draft, stray, 1, 1, 1, 1, ""); }),
                  "该配件已不在当前维修单中！");
        EXPECT_EQ(test::refusalText([&] { repairquery::deletePartLine(draft, stray); }), "该配件已不在当前维修单中！");
        EXPECT_EQ(test::tableContents(partTables), before);
        // The stray line has done its work and is removed, so the posting below deals with the
        // order's own line alone.
        execSQL("delete from jxc_wxsp where a_name='王五'");
    }
    // The window's copy of the order from before its save.
    const DocumentDraft entered = draft;
    {
        SCOPED_TRACE("the order's own changes go through until it is saved");
        // Doubling the quantity makes 2 x 200 = 400, and the posted fee at the end must show this
        // amount.
        repairquery::updatePartLine(entered, line, 200, 2, 400, 1, "SN-1");
        EXPECT_EQ(value("select wx_sl||'/'||wx_zje||'/'||wx_zhje||'/'||g_xlh from jxc_wxsp where id=?", {line}),
                  "2/400/200/SN-1");
    }
    postRepairOrder(draft, order(), login());
    SCOPED_TRACE("after the save");
    // The copy taken before the save stands for a window that still holds the order, so the
    // refusal must also reach callers other than the closed draft.
    refusals(entered, "维修单" + kRepairNumber + "已经保存，不能修改！");
    EXPECT_EQ(value("select wx_pjfy from jxc_wxd where gl_djh=?", {kRepairNumber}), "400");
}

// ---- the input the repair dialog builds

RepairForm goodRepairForm() {
    // Each field is valid, so a case below that spoils one of them knows what caused its refusal.
    // The note has outer spaces, a comma and a percent sign to give the text filter something to
    // do.
    RepairForm f;
    f.customerSn = "100002";
    f.staffName = "张三";
    f.staffSn = "100002";
    f.labourFee = 80.5;
    f.note = "  换内存, 50%  ";
    return f;
}

class RepairInput : public test::DbTest {};

TEST_F(RepairInput, RefusesAnOrderWithoutStaff) {
    // A row names the case, the change to the good form and the expected refusal; an empty text
    // means the form is accepted. The staff name and the staff code are spoiled separately, since
    // either one missing is enough to refuse.
    test::expectRefusals(goodRepairForm(), [](const RepairForm& f) { repairOrderInput(f); }, {
        {"no staff text", [](RepairForm& f) { f.staffName.clear(); }, "请选择经办人！"},
        {"no staff code", [](RepairForm& f) { f.staffSn.clear(); }, "请选择经办人！"},
        {"the new-staff entry", [](RepairForm& f) { f.staffSn = "-1"; }, "请选择经办人！"},
        // Labour alone is an order: no parts and no fee are the posting's to judge.
        {"no labour fee", [](RepairForm& f) { f.labourFee = 0; }, ""},
        {"no note", [](RepairForm& f) { f.note.clear(); }, ""},
    });
}

TEST_F(RepairInput, BuildsTheOrderOfAGoodForm) {
    const RepairOrder o = repairOrderInput(goodRepairForm());
    EXPECT_EQ(o.customerSn, "100002");
    EXPECT_EQ(o.staffSn, "100002");
    EXPECT_DOUBLE_EQ(o.labourFee, 80.5);
    // The expected text has no outer spaces, so the note must come out the same as if it had been
    // typed without them.
    EXPECT_EQ(o.note, filterText("换内存, 50%"));
    EXPECT_FALSE(o.note.contains('%'));  // punctuation is filtered, not stored as typed
}

}  // namespace

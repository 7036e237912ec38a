#include "common/Kit.h"
#include "common/TestEnv.h"
#include "datalayer/Clock.h"
#include "datalayer/Codes.h"
#include "datalayer/Db.h"
#include "datalayer/LoginState.h"
#include "datalayer/Refusal.h"
#include "engine/assemblydesk/DeskPosting.h"
#include "engine/assemblydesk/DeskSheet.h"
#include "engine/assemblydesk/DeskTemplates.h"
#include "engine/documents/DocumentDraft.h"
#include "engine/documents/ProgramSession.h"
#include "engine/masterdata/GoodsService.h"

#include <cmath>
#include <functional>

using namespace jxc;
using namespace jxc::desk;

namespace {

// Every table a hold, a submission or 装机提交 may touch.
const QStringList kTables{"jxc_pzzc",      "jxc_pzzcnr",   "jxc_pzzctmp", "jxc_draft", "jxc_lsxsd",    "jxc_lsxssp",
                          "jxc_xjyh",      "jxc_yhzh",     "jxc_khxx",    "jxc_khfk",  "jxc_tempyyfx", "jxc_kcjs",
                          "jxc_goodslist", "jxc_tempspbd", "jxc_kcsp",    "jxc_goods", "jxc_user",     "jxc_log"};

using test::value;

class SheetPosting : public test::DbTest {
public:
    test::SampleShop shop;
    DocumentDraft draft;

    void SetUp() override {
        DbTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(10, 30, 0)));
        shop = test::buildSampleShop();
        // A template of the operator: memory x2 at 200, mouse x1 at 50, an empty case slot and a
        // line whose goods was deleted since.
        execSQL(
            "insert into jxc_pzmb (gl_djh,mb_name,mb_note,mb_gy,mb_mr,mb_rq,a_name,mb_hjje,mb_xsje) "
            "values ('MB260501010001','办公机','说明',1,1,'2026-05-01','admin',450,450)");
        execSQL(
            "insert into jxc_pzmbnr (gl_djh,gc_sn,g_sn,mb_dj,mb_sl,mb_zje,mb_order,bx_mc) values "
            "('MB260501010001','1000','10000001',200,2,400,0,'三年保修,三月保换'),"
            "('MB260501010001','1000','10000002',50,1,50,1,'不保修'),"
            "('MB260501010001','1001','',0,0,0,2,''),"
            "('MB260501010001','1000','99999999',10,1,10,3,'')");
        stockUp(shop.goodsMemory, 10);
        stockUp(shop.goodsMouse, 10);
        draft = startSheet(Clock::today(), "admin", defaultTemplate("admin"), TemplateValues::Kept);
    }
    void TearDown() override {
        Clock::setFixed({});
        DbTest::TearDown();
    }

    void stockUp(const QString& goods, double qty) {
        execSQL("delete from jxc_kcsp where g_sn=? and ck_sn='100001'", {goods});
        execSQL("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values (?,'100001',?,100,0)", {goods, qty});
        execSQL("update jxc_goods set g_kc=? where g_sn=?", {qty, goods});
    }
    RowsOf rows() const { return {draft.number(), "admin"}; }
    SheetHeader header(double settled) const {
        SheetHeader h;
        h.customerSn = shop.customer;
        h.customerName = "远航网吧";
        h.warehouseSn = shop.mainWarehouse;
        h.staffSn = shop.staff;
        h.date = "2026-05-20";
        h.account = shop.cashAccount;
        h.note = "加急";
        h.settled = settled;
        return h;
    }
    qint64 rowId(const QString& goods) {
        return value("select id from jxc_pzzctmp where gl_djh=? and g_sn=?", {draft.number(), goods}).toLongLong();
    }
};

TEST_F(SheetPosting, SheetStartsFromTheOperatorsDefaultTemplateUnderAReservedNumber) {
    EXPECT_EQ(draft.number(), "XS260520010001");
    const Rows r = sheetRows(rows());
    ASSERT_EQ(r.count(), 3);
    EXPECT_EQ(r.text(0, "g_name"), "金士顿内存");
    EXPECT_EQ(r.text(0, "pz_zje"), "400");
    EXPECT_EQ(r.text(0, "bx_mc"), "三年保修,三月保换");
    EXPECT_EQ(r.text(2, "gc_name"), "机箱电源");
    EXPECT_DOUBLE_EQ(sheetDue(rows()), 450);
    // The back office's sales draw the next number: the sheet's is reserved.
    EXPECT_EQ(getDjh("jxc_lsxsd", "gl_djh", "XS"), "XS260520010002");
    // Another operator without a default of their own gets the built-in template.
    EXPECT_EQ(defaultTemplate("李四"), kBuiltInTemplate);

    // The next sheet starts with zero values and no warranty texts.
    DocumentDraft next = startSheet(Clock::today(), "admin", defaultTemplate("admin"), TemplateValues::Zero);
    const Rows z = sheetRows({next.number(), "admin"});
    ASSERT_EQ(z.count(), 3);
    EXPECT_EQ(z.text(0, "pz_zje"), "0");
    EXPECT_EQ(z.text(0, "bx_mc"), "");
}

TEST_F(SheetPosting, LineEditsKeepTheTotalAndRefuseBadValues) {
    const qint64 id = rowId(shop.goodsMemory);
    EXPECT_TRUE(setPrice(rows(), id, 210.5));
    EXPECT_EQ(value("select pz_zje from jxc_pzzctmp where id=?", {id}), "421");
    EXPECT_TRUE(setQuantity(rows(), id, 3));
    EXPECT_EQ(value("select pz_zje from jxc_pzzctmp where id=?", {id}), "631.5");
    for (int bad : {0, 101, -1})
        EXPECT_EQ(test::refusalText([&] { setQuantity(rows(), id, bad); }), "数量只能是1到100之间的整数！") << bad;
    EXPECT_EQ(test::refusalText([&] { setPrice(rows(), id, -1); }), "单价不能小于0！");
    // Another operator's sheet is not this operator's to change.
    EXPECT_FALSE(setPrice({draft.number(), "李四"}, id, 1));

    const qint64 slot = value("select id from jxc_pzzctmp where gc_sn='1001'").toLongLong();
    execSQL("update jxc_bxsm set bx_mr=0");
    EXPECT_TRUE(pickPart(rows(), slot, shop.goodsCase));
    const Rows r = sheetRow(rows(), slot);
    EXPECT_EQ(r.text(0, "g_name"), "机箱");
    EXPECT_EQ(r.text(0, "pz_sl"), "1");
    EXPECT_EQ(r.text(0, "pz_zje"), "120");
    EXPECT_EQ(r.text(0, "bx_mc"), "一年保修,一月保换");  // the first real text when none is default
    execSQL("update jxc_goods set g_jy=1 where g_sn=?", {shop.goodsMouse});
    EXPECT_EQ(test::refusalText([&] { pickPart(rows(), slot, shop.goodsMouse); }),
              "所选配件已不存在或已禁用，请重新选择！");

    EXPECT_TRUE(clearLine(rows(), slot));
    EXPECT_EQ(value("select g_sn||'/'||pz_sl||'/'||bx_mc from jxc_pzzctmp where id=?", {slot}), "/0/");
    EXPECT_DOUBLE_EQ(sheetDue(rows()), 631.5 + 50);
}

TEST_F(SheetPosting, SlotsAreAddedForLeafClassesAtTheEndAndMove) {
    execSQL("insert into jxc_goodsclass (gc_sn,gc_name,gc_pid,gc_cid) values ('1000100','内存',2,9)");
    EXPECT_EQ(test::refusalText([&] { addSlot(rows(), "1000"); }), "请选择最下一级的配件类别！");
    const qint64 a = addSlot(rows(), "1000100");
    removeSlot(rows(), rowId(shop.goodsMouse));
    const qint64 b = addSlot(rows(), "1001");
    EXPECT_EQ(
        value("select group_concat(pz_order) from (select pz_order from jxc_pzzctmp where id in (?,?) order by id)",
              {a, b}),
        "3,4");  // no two slots share a position after a removal
    const qint64 first = rowId(shop.goodsMemory);
    EXPECT_FALSE(moveSlot(rows(), first, true));
    EXPECT_FALSE(moveSlot(rows(), b, false));
    EXPECT_TRUE(moveSlot(rows(), b, true));
    const Rows r = sheetRows(rows());
    EXPECT_EQ(r.value(r.count() - 2, "id").toLongLong(), b);
}

TEST_F(SheetPosting, DateChangeAndShiftChangeTakeTheRowsAlong) {
    const QString old = draft.number();
    moveSheetToDate(draft, QDate(2026, 5, 18));
    EXPECT_EQ(draft.number(), "XS260518010001");
    EXPECT_EQ(rowCount("jxc_pzzctmp", "gl_djh=?", {draft.number()}), 3);
    EXPECT_EQ(rowCount("jxc_pzzctmp", "gl_djh=?", {old}), 0);

    handOverSheet(draft, "李四");
    EXPECT_EQ(draft.operatorName(), "李四");
    EXPECT_EQ(rowCount("jxc_pzzctmp", "a_name='李四'"), 3);
    EXPECT_DOUBLE_EQ(sheetDue({draft.number(), "李四"}), 450);
    // The new operator submits the whole sheet.
    LoginState who = login();
    who.operatorName = "李四";
    const SheetResult r = finishSheet(draft, header(450), SheetEnd::Submit, false, who);
    EXPECT_EQ(r.lines, 2);
    EXPECT_EQ(value("select a_name from jxc_lsxsd"), "李四");
}

// The desk's exit keeps a sheet only when it was changed after its start. What the start put there
// (the template's lines, the header the window showed) is no change, nor is a shift change, the
// template loaded again or a price typed as it was; every edit of a row, of the header or of the
// day is, whatever routine made it.
TEST_F(SheetPosting, ASheetCountsAsChangedByEveryEditAndByNothingItsStartPutThere) {
    DraftHeader shown;
    shown.partnerSn = "100001";
    shown.partnerName = "普通客户";
    shown.staffSn = shop.staff;
    shown.warehouseSn = shop.mainWarehouse;
    shown.account = shop.cashAccount;
    using Change = std::function<void(DocumentDraft&, const RowsOf&)>;
    const auto header = [shown](std::function<void(DraftHeader&)> edit) -> Change {
        return [shown, edit](DocumentDraft& d, const RowsOf&) {
            DraftHeader h = shown;
            edit(h);
            d.setHeader(h);
        };
    };
    const auto memory = [this](const RowsOf& r) {
        return value("select id from jxc_pzzctmp where gl_djh=? and g_sn=?", {r.number, shop.goodsMemory}).toLongLong();
    };
    const auto caseSlot = [](const RowsOf& r) {
        return value("select id from jxc_pzzctmp where gl_djh=? and gc_sn='1001'", {r.number}).toLongLong();
    };
    struct Case {
        const char* what;
        Change change;
        bool changed;
    };
    const Case cases[] = {
        {"nothing", [](DocumentDraft&, const RowsOf&) {}, false},
        {"the header it started with, kept again", header([](DraftHeader&) {}), false},
        {"its template loaded again",
         [](DocumentDraft&, const RowsOf& r) { loadTemplate(r, "MB260501010001", TemplateValues::Kept); }, false},
        {"a price typed as it was", [&](DocumentDraft&, const RowsOf& r) { setPrice(r, memory(r), 200); }, false},
        {"a shift change", [](DocumentDraft& d, const RowsOf&) { handOverSheet(d, "李四"); }, false},
        {"a price", [&](DocumentDraft&, const RowsOf& r) { setPrice(r, memory(r), 210); }, true},
        {"a quantity", [&](DocumentDraft&, const RowsOf& r) { setQuantity(r, memory(r), 3); }, true},
        {"a warranty text", [&](DocumentDraft&, const RowsOf& r) { setWarranty(r, memory(r), "不保修"); }, true},
        {"a part picked", [&](DocumentDraft&, const RowsOf& r) { pickPart(r, caseSlot(r), shop.goodsCase); }, true},
        {"a line emptied", [&](DocumentDraft&, const RowsOf& r) { clearLine(r, memory(r)); }, true},
        {"every line emptied", [](DocumentDraft&, const RowsOf& r) { clearAllLines(r); }, true},
        {"a slot added", [&](DocumentDraft&, const RowsOf& r) { addSlot(r, "1001"); }, true},
        {"a slot removed", [&](DocumentDraft&, const RowsOf& r) { removeSlot(r, caseSlot(r)); }, true},
        {"a slot moved", [&](DocumentDraft&, const RowsOf& r) { moveSlot(r, memory(r), false); }, true},
        {"another template",
         [](DocumentDraft&, const RowsOf& r) { loadTemplate(r, kBuiltInTemplate, TemplateValues::Kept); }, true},
        {"the template without its values",
         [](DocumentDraft&, const RowsOf& r) { loadTemplate(r, "MB260501010001", TemplateValues::Zero); }, true},
        {"the customer", header([this](DraftHeader& h) {
             h.partnerSn = shop.customer;
             h.partnerName = "远航网吧";
         }),
         true},
        {"the customer's name typed", header([](DraftHeader& h) { h.partnerName = "远航"; }), true},
        {"装机顾问", header([](DraftHeader& h) { h.staffSn = "100003"; }), true},
        {"the warehouse", header([this](DraftHeader& h) { h.warehouseSn = shop.partsWarehouse; }), true},
        {"付款方式", header([this](DraftHeader& h) { h.account = shop.bankAccount; }), true},
        {"the note", header([](DraftHeader& h) { h.note = "加急"; }), true},
        {"the day", [](DocumentDraft& d, const RowsOf&) { moveSheetToDate(d, QDate(2026, 5, 18)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocumentDraft d = startSheet(Clock::today(), "admin", defaultTemplate("admin"), TemplateValues::Kept, shown);
        EXPECT_FALSE(d.changed());
        c.change(d, {d.number(), d.operatorName()});
        EXPECT_EQ(d.changed(), c.changed);
        discardSheet(d);
    }
}

// At a normal exit a sheet nobody changed goes with its rows and number, which the next sheet
// draws again; a changed one stays its operator's, told apart from one a crash left after its
// program ended, until it is taken back.
TEST_F(SheetPosting, AnExitGivesBackAnUntouchedSheetAndLeavesAChangedOneAsLeftAtAnExit) {
    const QString number = draft.number();
    leaveSheetAtExit(draft);
    EXPECT_FALSE(draft.isOpen());
    EXPECT_EQ(rowCount("jxc_draft"), 0);
    EXPECT_EQ(rowCount("jxc_pzzctmp"), 0);
    session::end();

    draft = startSheet(Clock::today(), "admin", defaultTemplate("admin"), TemplateValues::Kept);
    EXPECT_EQ(draft.number(), number);
    setQuantity(rows(), rowId(shop.goodsMouse), 2);
    leaveSheetAtExit(draft);
    session::end();
    EXPECT_EQ(rowCount("jxc_pzzctmp", "gl_djh=?", {number}), 3);
    QList<LeftDraft> left = leftSheets("admin");
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].number, number);
    EXPECT_EQ(left[0].lines, 2);
    EXPECT_TRUE(left[0].atExit);
    // The next sheet takes the next number.
    DocumentDraft next = startSheet(Clock::today(), "admin", defaultTemplate("admin"), TemplateValues::Kept);
    EXPECT_EQ(next.number(), "XS260520010002");

    // Taken back, it is open again: a crash leaves it as a crash leaves any sheet, with its change.
    DocumentDraft back = takeBackSheet(number, "admin");
    EXPECT_TRUE(back.changed());
    session::end();
    left = leftSheets("admin");
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0].number, number);
    EXPECT_FALSE(left[0].atExit);
    // And an untouched sheet a crash left is offered back as it always was.
    EXPECT_EQ(left[1].number, "XS260520010002");
    EXPECT_FALSE(left[1].atExit);
}

TEST_F(SheetPosting, SubmissionPostsARetailSaleWithItsDiscountWholeOrNothing) {
    const int statements =
        test::expectWholeOrNothing(kTables, [&] { finishSheet(draft, header(400), SheetEnd::Submit, true, login()); });
    EXPECT_GT(statements, 20);
    EXPECT_FALSE(draft.isOpen());

    const Rows doc = openSelect("select * from jxc_pzzc");
    ASSERT_EQ(doc.count(), 1);
    EXPECT_EQ(doc.text(0, "gl_djh"), "XS260520010001");
    EXPECT_EQ(doc.text(0, "pz_flag"), "1");
    EXPECT_EQ(doc.text(0, "pz_yfje"), "450");
    EXPECT_EQ(doc.text(0, "pz_sfje"), "400");
    EXPECT_EQ(doc.text(0, "pz_yhje"), "50");
    EXPECT_EQ(rowCount("jxc_pzzcnr"), 2);  // the empty slot is not stored
    EXPECT_EQ(rowCount("jxc_pzzctmp"), 0);
    EXPECT_EQ(rowCount("jxc_draft"), 0);

    const Rows sale = openSelect("select * from jxc_lsxsd");
    ASSERT_EQ(sale.count(), 1);
    EXPECT_EQ(sale.text(0, "ls_yfje"), "400");
    EXPECT_EQ(sale.text(0, "ls_sfje"), "400");
    EXPECT_EQ(sale.text(0, "ls_yhje"), "50");
    EXPECT_EQ(sale.text(0, "kh_sn"), shop.customer);
    // The goods lines and the balancing discount line.
    EXPECT_EQ(value("select group_concat(g_sn||'/'||ls_sl||'/'||ls_zje,' ') from jxc_lsxssp"),
              "10000001/2/400 10000002/1/50 00000000/0/-50");
    EXPECT_EQ(value("select xj_dlx||'/'||xj_je||'/'||ghs_name||'/'||xj_kmmc from jxc_xjyh"),
              "前台销售/400/远航网吧/现金");
    EXPECT_EQ(value("select yh_zje from jxc_yhzh where yh_name='现金'"), "400");
    EXPECT_EQ(value("select kh_pl||'/'||kh_lwje from jxc_khxx where kh_sn=?", {shop.customer}), "1/0");
    EXPECT_EQ(value("select u_xspl from jxc_user where u_sn=?", {shop.staff}), "1");
    // Ledger, day and month rows count what was received.
    EXPECT_EQ(value("select sum(gl_zje) from jxc_goodslist where gl_djh='XS260520010001'"), "400");
    EXPECT_EQ(value("select yy_xsje||'/'||yy_xssl from jxc_tempyyfx where yy_rq='2026-05-20'"), "400/3");
    EXPECT_EQ(value("select js_xsje from jxc_kcjs where js_rq='2026-05' and ck_sn='100001'"), "400");
    EXPECT_EQ(value("select kc_sl||'/'||kc_xssl from jxc_kcsp where g_sn=?", {shop.goodsMemory}), "8/2");
    EXPECT_EQ(value("select g_kc||'/'||g_xspl from jxc_goods where g_sn=?", {shop.goodsMemory}), "8/1");
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"),
              "增加前台销售单XS260520010001，共2种商品");
}

TEST_F(SheetPosting, HoldStoresTheSheetAndLaterSubmissionPostsItOnce) {
    test::expectWholeOrNothing(kTables, [&] { finishSheet(draft, header(420), SheetEnd::Hold, true, login()); });
    EXPECT_EQ(value("select pz_flag||'/'||pz_sfje||'/'||pz_yhje from jxc_pzzc"), "0/420/30");
    EXPECT_EQ(rowCount("jxc_lsxsd"), 0);
    EXPECT_EQ(rowCount("jxc_xjyh"), 0);
    // The held number stays taken for every program.
    EXPECT_EQ(getDjh("jxc_lsxsd", "gl_djh", "XS"), "XS260520010002");
    const Rows held = heldSheets("2026-05-01", "2026-05-31", "yhwb");
    ASSERT_EQ(held.count(), 1);
    EXPECT_EQ(held.text(0, "pzflag"), "未提交审核");
    EXPECT_EQ(sheetDocumentLines("XS260520010001").count(), 2);

    // 装机提交 by another operator: the sale stays the sheet's operator's; the stored amounts post.
    LoginState who = login();
    who.operatorName = "李四";
    test::expectWholeOrNothing(kTables, [&] { postHeldSheet("XS260520010001", who); });
    EXPECT_EQ(value("select ls_sfje||'/'||ls_yhje||'/'||a_name from jxc_lsxsd"), "420/30/admin");
    EXPECT_EQ(value("select sum(gl_zje) from jxc_goodslist"), "420");
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"),
              "增加前台审核销售单XS260520010001，共2种商品");
    EXPECT_EQ(heldSheets("2026-05-01", "2026-05-31", "").count(), 0);

    const QStringList before = test::tableContents(kTables);
    EXPECT_EQ(test::refusalText([&] { postHeldSheet("XS260520010001", login()); }),
              "配置单XS260520010001已经提交过或已被删除，不能重复提交！");
    EXPECT_EQ(test::tableContents(kTables), before);
    EXPECT_FALSE(deleteHeldSheet("XS260520010001"));  // a submitted document stays
}

TEST_F(SheetPosting, RefusalsWriteNothing) {
    struct Case {
        const char* name;
        std::function<void(SheetHeader&)> change;
        QString refusal;
    };
    const Case cases[] = {
        {"no customer", [](SheetHeader& h) { h.customerName = " "; }, "请选择客户！"},
        {"typed customer", [](SheetHeader& h) { h.customerName = "路人甲"; }, "请从客户列表中选择客户！"},
        {"customer gone", [](SheetHeader& h) { h.customerSn = "999999"; }, "所选客户已不存在，请重新选择客户！"},
        {"no staff", [](SheetHeader& h) { h.staffSn.clear(); }, "请选择装机顾问！"},
        {"staff gone", [](SheetHeader& h) { h.staffSn = "999999"; }, "所选经办人已不存在，请重新选择经办人！"},
        {"no warehouse", [](SheetHeader& h) { h.warehouseSn.clear(); }, "请选择仓库！"},
        {"warehouse gone", [](SheetHeader& h) { h.warehouseSn = "999999"; }, "所选仓库已不存在，请重新选择仓库！"},
        {"settled above due", [](SheetHeader& h) { h.settled = 450.01; }, "结算金额不能大于应收金额！"},
        {"settled below 0", [](SheetHeader& h) { h.settled = -1; }, "结算金额不能小于0！"},
        {"settled NaN", [](SheetHeader& h) { h.settled = std::nan(""); }, "金额超出范围！"},
        {"settled infinite", [](SheetHeader& h) { h.settled = HUGE_VAL; }, "金额超出范围！"},
        {"settled -infinite", [](SheetHeader& h) { h.settled = -HUGE_VAL; }, "金额超出范围！"},
        {"account gone", [](SheetHeader& h) { h.account = "不存在"; }, "所选付款方式已不存在，请重新选择付款方式！"},
    };
    const QStringList before = test::tableContents(kTables);
    for (const Case& c : cases) {
        SheetHeader h = header(450);
        c.change(h);
        for (SheetEnd end : {SheetEnd::Hold, SheetEnd::Submit})
            EXPECT_EQ(test::refusalText([&] { finishSheet(draft, h, end, true, login()); }), c.refusal) << c.name;
    }
    EXPECT_EQ(test::tableContents(kTables), before);
    EXPECT_TRUE(draft.isOpen());

    clearAllLines(rows());
    EXPECT_EQ(test::refusalText([&] { finishSheet(draft, header(0), SheetEnd::Submit, true, login()); }),
              "单据中没有配件信息，不能保存！");
}

// A goods on an open sheet is not deleted under it: the deletion refuses while any slot holds it and
// goes once the slot is emptied. Gone all the same (an earlier version deleted it), the sheet still
// shows, prints and charges the part, its submission is refused (as out of stock, or by the goods'
// code) and writes nothing, and a hold stores a document whose listed lines no longer show the part
// and which 装机提交 never posts.
TEST_F(SheetPosting, AGoodsOnTheSheetIsNotDeletedUnderIt) {
    const QString card = "10000099";
    const auto addCard = [&] {
        execSQL(
            "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_sj,g_jy,gc_sn) values (?,'影驰显卡','YCXK','块',300,0,"
            "'1000')",
            {card});
        ASSERT_TRUE(pickPart(
            rows(),
            value("select id from jxc_pzzctmp where gl_djh=? and coalesce(g_sn,'')=''", {draft.number()}).toLongLong(),
            card));
    };
    const auto deleteCard = [&] {
        return test::refusalText(
            [&] { deleteGoods(card, value("select id from jxc_goods where g_sn=?", {card}).toLongLong()); });
    };
    addCard();
    EXPECT_EQ(deleteCard(), goodsText::kOnDeskSheet);
    EXPECT_EQ(rowCount("jxc_goods", "g_sn='10000099'"), 1);
    ASSERT_TRUE(clearLine(rows(), rowId(card)));
    EXPECT_EQ(deleteCard(), QString());
    EXPECT_EQ(rowCount("jxc_goods", "g_sn='10000099'"), 0);

    // Gone under the sheet.
    addCard();
    execSQL("delete from jxc_goods where g_sn=?", {card});
    // What the grid, the print and the export show, and the amount due.
    const Rows sheet = sheetRows(rows());
    ASSERT_EQ(sheet.count(), 3);
    EXPECT_EQ(sheet.text(2, "g_sn") + "/" + sheet.text(2, "g_name"), card + "/影驰显卡");
    EXPECT_EQ(sheetDue(rows()), 400 + 50 + 300);
    // Submitted, the stock test takes the part for one out of stock; without it the sale refuses it.
    const QStringList before = test::tableContents(kTables);
    const std::pair<bool, QString> submissions[] = {
        {true, "影驰显卡\r\n\r\n库存为0或销售数量大于库存，不能销售！"},
        {false, "商品10000099已不存在，请删除该商品后再保存！"},
    };
    for (const auto& [stockTest, refusal] : submissions)
        EXPECT_EQ(test::refusalText([&] { finishSheet(draft, header(750), SheetEnd::Submit, stockTest, login()); }),
                  refusal);
    EXPECT_EQ(test::tableContents(kTables), before);
    finishSheet(draft, header(750), SheetEnd::Hold, false, login());
    EXPECT_EQ(value("select pz_yfje from jxc_pzzc"), "750");
    EXPECT_EQ(sheetDocumentLines("XS260520010001").count(), 2);  // the part is stored but not listed
    EXPECT_FALSE(test::refusalText([&] { postHeldSheet("XS260520010001", login()); }).isEmpty());
    EXPECT_EQ(rowCount("jxc_lsxsd"), 0);
}

TEST_F(SheetPosting, StockTestSumsTheSameGoodsOverTheLinesWithDecimals) {
    // Two lines of the same memory: 2 + 3 = 5 against 4.5 in stock.
    execSQL(
        "insert into jxc_pzzctmp (gl_djh,gc_sn,g_sn,g_name,pz_dj,pz_sl,pz_zje,pz_order,bx_mc,a_name) "
        "values (?,'1000','10000001','金士顿内存',200,3,600,5,'','admin')",
        {draft.number()});
    stockUp(shop.goodsMemory, 4.5);
    stockUp(shop.goodsMouse, 0.5);
    EXPECT_EQ(shortParts(draft.number(), "admin", shop.mainWarehouse), QStringList({"金士顿内存", "罗技鼠标"}));
    const QStringList before = test::tableContents(kTables);
    EXPECT_EQ(test::refusalText([&] { finishSheet(draft, header(0), SheetEnd::Submit, true, login()); }),
              "金士顿内存\r\n\r\n罗技鼠标\r\n\r\n库存为0或销售数量大于库存，不能销售！");
    EXPECT_EQ(test::refusalText([&] { finishSheet(draft, header(0), SheetEnd::Hold, true, login()); }),
              "金士顿内存\r\n\r\n罗技鼠标\r\n\r\n库存为0或销售数量大于库存，不能销售！");
    EXPECT_EQ(test::tableContents(kTables), before);

    stockUp(shop.goodsMemory, 5);
    stockUp(shop.goodsMouse, 1);
    EXPECT_TRUE(shortParts(draft.number(), "admin", shop.mainWarehouse).isEmpty());
    // Without the test (negative stock allowed) the sheet passes whatever the stock.
    stockUp(shop.goodsMouse, 0);
    finishSheet(draft, header(1050), SheetEnd::Submit, false, login());
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=?", {shop.goodsMouse}), "-1");
}

TEST_F(SheetPosting, AHeldSheetMeetsTheStockTestWhenItIsPostedLater) {
    finishSheet(draft, header(450), SheetEnd::Hold, true, login());
    const QString number = "XS260520010001";
    stockUp(shop.goodsMemory, 1);  // the sheet asks for 2
    const QString shortage = "金士顿内存\r\n\r\n库存为0或销售数量大于库存，不能销售！";
    const QStringList before = test::tableContents(kTables);
    for (const auto& [kc, cbjs] : {std::pair{"0", "0"}, std::pair{"False", "0"}, std::pair{"True", "1"}}) {
        login().cs_kc = kc;
        login().cs_cbjs = cbjs;
        EXPECT_EQ(test::refusalText([&] { postHeldSheet(number, login()); }), shortage) << kc << cbjs;
    }
    EXPECT_EQ(test::tableContents(kTables), before);
    EXPECT_EQ(heldSheets("2026-05-01", "2026-05-31", "").count(), 1);
    stockUp(shop.goodsMemory, 2);
    test::expectWholeOrNothing(kTables, [&] { postHeldSheet(number, login()); });
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=?", {shop.goodsMemory}), "0");
    EXPECT_EQ(value("select pz_flag from jxc_pzzc where gl_djh=?", {number}), "1");
}

TEST_F(SheetPosting, AHeldSheetPostsBeyondTheStockWhereSellingWithoutStockIsAllowed) {
    finishSheet(draft, header(450), SheetEnd::Hold, true, login());
    stockUp(shop.goodsMemory, 0);
    ASSERT_FALSE(stockTestApplies(login()));
    postHeldSheet("XS260520010001", login());
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn=?", {shop.goodsMemory}), "-2");
}

TEST_F(SheetPosting, LinesWithoutPartOrQuantityAndOtherOperatorsRowsAreNeverCharged) {
    execSQL("update jxc_pzzctmp set pz_sl=0,pz_zje=0 where g_sn=?", {shop.goodsMouse});
    // A desk of another operator working under the same number (it cannot draw it; rows of old).
    execSQL(
        "insert into jxc_pzzctmp (gl_djh,gc_sn,g_sn,g_name,pz_dj,pz_sl,pz_zje,pz_order,bx_mc,a_name) "
        "values (?,'1001','10010001','机箱',120,1,120,9,'','李四')",
        {draft.number()});
    EXPECT_DOUBLE_EQ(sheetDue(rows()), 400);
    finishSheet(draft, header(400), SheetEnd::Submit, true, login());
    EXPECT_EQ(value("select group_concat(g_sn) from jxc_lsxssp"), "10000001");
    EXPECT_EQ(value("select g_xspl from jxc_goods where g_sn=?", {shop.goodsMouse}), "0");
    EXPECT_EQ(rowCount("jxc_goodslist"), 1);
    EXPECT_EQ(value("select pz_yfje from jxc_pzzc"), "400");
}

// A template's slot comes with the part it was saved with, of the slot's class or not (the part picker
// may put any goods into a slot); a line whose class the shop has not, or whose goods is gone, does not
// come. What comes is what the sheet shows, and what the template manager lists and prints.
TEST_F(SheetPosting, ATemplatesSlotComesWithThePartItWasSavedWith) {
    execSQL("insert into jxc_goodsclass (gc_sn,gc_name,gc_jm,gc_pid,gc_cid) values ('1000100','内存条','nct',2,4)");
    execSQL(
        "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_sj,g_jj,g_kc,g_jy,gc_cid,gc_sn) "
        "values ('40000001','DDR5内存','ddr5','条',300,200,0,0,4,'1000100')");
    execSQL(
        "insert into jxc_pzmb (gl_djh,mb_name,mb_note,mb_gy,mb_mr,mb_rq,a_name,mb_hjje,mb_xsje) "
        "values ('MB260501010002','杂','说明',1,0,'2026-05-01','admin',0,0)");
    struct Line {
        const char* what;
        const char* classSn;
        const char* goods;
        double price, quantity;
        const char* comes;  // gc_sn/g_sn/pz_dj/pz_sl/pz_zje/bx_mc as it comes; "" when it does not
    };
    const Line lines[] = {
        {"a goods of its class", "1000", "10000001", 200, 2, "1000/10000001/200/2/400/三年"},
        {"a goods of another class", "1001", "10000002", 50, 1, "1001/10000002/50/1/50/三年"},
        {"a class the shop has not", "1003115", "10010001", 120, 1, ""},
        {"an empty slot with a price", "1001", "", 30, 2, "1001//0/0/0/三年"},
        {"a goods gone", "1000", "99999999", 10, 1, ""},
        {"a goods of a class below", "1000", "40000001", 300, 1, "1000/40000001/300/1/300/三年"},
    };
    QStringList expected;
    int order = 0;
    for (const Line& l : lines) {
        execSQL(
            "insert into jxc_pzmbnr (gl_djh,gc_sn,g_sn,mb_dj,mb_sl,mb_zje,mb_order,bx_mc) "
            "values ('MB260501010002',?,?,?,?,?,?,'三年')",
            {l.classSn, l.goods, l.price, l.quantity, l.price * l.quantity, order++});
        if (*l.comes) expected << QString::fromUtf8(l.comes);
    }
    EXPECT_EQ(loadTemplate(rows(), "MB260501010002", TemplateValues::Kept), expected.size());
    const Rows shown = sheetRows(rows());
    QStringList came;
    for (int i = 0; i < shown.count(); ++i) {
        QStringList cells;
        for (const char* c : {"gc_sn", "g_sn", "pz_dj", "pz_sl", "pz_zje", "bx_mc"}) cells << shown.text(i, c);
        came << cells.join('/');
    }
    EXPECT_EQ(came, expected);
    EXPECT_EQ(rowCount("jxc_pzzctmp", "gl_djh=?", {draft.number()}), expected.size());
    EXPECT_DOUBLE_EQ(sheetDue(rows()), 750);
    EXPECT_DOUBLE_EQ(templateTotal("MB260501010002"), 750);
    EXPECT_EQ(chargeableCount(rows()), 3);
    const Rows listed = templateLines("MB260501010002");
    ASSERT_EQ(listed.count(), expected.size());
    EXPECT_EQ(listed.text(1, "g_name"), "罗技鼠标");
    EXPECT_EQ(listed.text(2, "g_name"), "");
    EXPECT_EQ(listed.text(2, "mb_zje"), "0");
    const Rows printed = printableTemplateLines("MB260501010002");
    ASSERT_EQ(printed.count(), 3);
    EXPECT_EQ(printed.text(1, "g_name"), "罗技鼠标");
    EXPECT_EQ(printed.text(2, "g_name"), "DDR5内存");
    EXPECT_EQ(printed.text(2, "pz_zje"), "300");
    // The part picker of a 1000 slot lists the goods below it too, and no other class's.
    EXPECT_EQ(pickerGoodsWindow("1000").count(""), 3);
    EXPECT_EQ(pickerGoodsWindow("1000100").count(""), 1);

    // Loaded with zero values, the parts come without price or quantity, and nothing is charged.
    loadTemplate(rows(), "MB260501010002", TemplateValues::Zero);
    EXPECT_EQ(value("select group_concat(g_sn||'/'||pz_zje,' ') from (select * from jxc_pzzctmp where gl_djh=? "
                    "order by pz_order)",
                    {draft.number()}),
              "10000001/0 10000002/0 /0 40000001/0");
    EXPECT_DOUBLE_EQ(sheetDue(rows()), 0);
}

// The built-in template's lines as a new database holds them name goods codes nobody picked in this
// shop: a seeded slot gives its part only when the shop's goods of that code is of the slot's class.
// A line the shop saved into the built-in template gives its part whatever its class; so does a copy,
// which holds what its source gives.
TEST_F(SheetPosting, TheBuiltInTemplatesSeededSlotsGiveOnlyAGoodsOfTheirClass) {
    // The shop files 26000007 in the seeded slot's class 1003101, and draws 40000003 in 电脑配件 (1000).
    execSQL(
        "insert into jxc_goodsclass (gc_sn,gc_name,gc_jm,gc_pid,gc_cid) values "
        "('1003101','主板','zb',1,26),('1003115','音箱','yx',1,40),('1003102','CPU','cpu',1,27)");
    execSQL(
        "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_sj,g_jj,g_kc,g_jy,gc_cid,gc_sn) values "
        "('26000007','华硕主板','hszb','块',700,500,0,0,26,'1003101'),"
        "('40000003','金士顿U盘','ksdup','个',90,60,0,0,2,'1000')");
    // The seeded lines are the table's first rows, as the desk tells them.
    EXPECT_EQ(value("select min(id)||'-'||max(id)||'/'||count(*) from jxc_pzmbnr where gl_djh=?", {kBuiltInTemplate}),
              "1-15/15");
    // Seeded 1003102 names 27000006, which the shop has not.
    const QStringList seeded{"1003101/26000007/625/1/625", "1003115//0/0/0"};
    auto given = [](const Rows& r, const char* g, const char* price, const char* quantity, const char* total) {
        QStringList out;
        for (int i = 0; i < r.count(); ++i)
            out << QStringList{r.text(i, "gc_sn"), r.text(i, g), r.text(i, price), r.text(i, quantity),
                               r.text(i, total)}
                       .join('/');
        return out;
    };
    EXPECT_EQ(given(templateLines(kBuiltInTemplate), "g_sn", "mb_dj", "mb_sl", "mb_zje"), seeded);
    EXPECT_DOUBLE_EQ(templateTotal(kBuiltInTemplate), 625);
    loadTemplate(rows(), kBuiltInTemplate, TemplateValues::Kept);
    EXPECT_EQ(given(sheetRows(rows()), "g_sn", "pz_dj", "pz_sl", "pz_zje"), seeded);
    EXPECT_DOUBLE_EQ(sheetDue(rows()), 625);

    // A copy gives the same, and so does the built-in template once the shop saved it from the editor
    // with the mouse (电脑配件) picked into the 音箱 slot.
    const QString copy = pasteTemplate(kBuiltInTemplate, "admin");
    EXPECT_EQ(given(templateLines(copy), "g_sn", "mb_dj", "mb_sl", "mb_zje"), seeded);
    EXPECT_EQ(value("select mb_hjje from jxc_pzmb where gl_djh=?", {copy}), "625");
    const RowsOf edit{kBuiltInTemplate, "admin"};
    openTemplateForEditing(edit);
    ASSERT_TRUE(pickPart(
        edit, value("select id from jxc_pzzctmp where gl_djh=? and gc_sn='1003115'", {kBuiltInTemplate}).toLongLong(),
        shop.goodsMouse));
    TemplateProps p;
    p.name = "系统默认配置模板";
    p.note = "说明";
    saveTemplateEdits(edit, p);
    const QStringList saved{"1003101/26000007/625/1/625", "1003115/10000002/50/1/50"};
    EXPECT_EQ(given(templateLines(kBuiltInTemplate), "g_sn", "mb_dj", "mb_sl", "mb_zje"), saved);
    EXPECT_EQ(value("select mb_hjje from jxc_pzmb where gl_djh=?", {kBuiltInTemplate}), "675");
    loadTemplate(rows(), kBuiltInTemplate, TemplateValues::Kept);
    EXPECT_EQ(given(sheetRows(rows()), "g_sn", "pz_dj", "pz_sl", "pz_zje"), saved);
    EXPECT_DOUBLE_EQ(sheetDue(rows()), 675);
}

// A row with no part takes no price and no quantity: it would show an amount the sheet never charges.
// A row whose class is gone since is no row of the sheet: neither shown, nor tested against the
// stock, stored, charged or saved into a template.
TEST_F(SheetPosting, ASheetChargesExactlyTheRowsItShows) {
    const qint64 slot = value("select id from jxc_pzzctmp where gc_sn='1001'").toLongLong();
    EXPECT_EQ(test::refusalText([&] { setPrice(rows(), slot, 10); }), "请先选择配件！");
    EXPECT_EQ(test::refusalText([&] { setQuantity(rows(), slot, 2); }), "请先选择配件！");
    EXPECT_EQ(value("select pz_dj||'/'||pz_sl||'/'||pz_zje from jxc_pzzctmp where id=?", {slot}), "0/0/0");

    // The case is picked into its slot; then its class goes (the back office, a file of old).
    ASSERT_TRUE(pickPart(rows(), slot, shop.goodsCase));
    execSQL("delete from jxc_goodsclass where gc_sn='1001'");
    ASSERT_EQ(sheetRows(rows()).count(), 2);
    EXPECT_FALSE(setPrice(rows(), slot, 10));
    EXPECT_DOUBLE_EQ(sheetDue(rows()), 450);
    EXPECT_EQ(chargeableCount(rows()), 2);
    EXPECT_TRUE(shortParts(draft.number(), "admin", shop.mainWarehouse).isEmpty());  // no case in stock
    TemplateProps p;
    p.name = "存档";
    p.note = "说明";
    const QString saved = saveSheetAsTemplate(p, rows());
    EXPECT_EQ(value("select group_concat(g_sn) from jxc_pzmbnr where gl_djh=?", {saved}), "10000001,10000002");
    EXPECT_EQ(value("select mb_hjje from jxc_pzmb where gl_djh=?", {saved}), "450");
    finishSheet(draft, header(450), SheetEnd::Submit, true, login());
    EXPECT_EQ(value("select group_concat(g_sn) from jxc_pzzcnr"), "10000001,10000002");
    EXPECT_EQ(value("select pz_yfje from jxc_pzzc"), "450");
    EXPECT_EQ(value("select group_concat(g_sn||'/'||ls_zje,' ') from jxc_lsxssp"), "10000001/400 10000002/50");
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn=?", {shop.goodsCase}), "0");
}

TEST_F(SheetPosting, ANumberTakenMeanwhileIsRefusedNotDuplicated) {
    // Another program stored a sale under the sheet's number without a reservation.
    execSQL(
        "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,a_name) "
        "values (?,'100002','100001','2026-05-20',1,1,'100002','王五')",
        {draft.number()});
    const QStringList before = test::tableContents(kTables);
    EXPECT_EQ(test::refusalText([&] { finishSheet(draft, header(450), SheetEnd::Submit, true, login()); }),
              "单据号XS260520010001已经被其他单据使用，不能保存！请关闭窗口后重新开单。");
    EXPECT_EQ(test::tableContents(kTables), before);

    // The sheet leaves the number with its rows and is then stored under the next one.
    EXPECT_TRUE(draft.leaveTakenNumber());
    EXPECT_EQ(draft.number(), "XS260520010002");
    EXPECT_EQ(rowCount("jxc_pzzctmp", "gl_djh='XS260520010002' and a_name='admin'"), 3);
    EXPECT_FALSE(draft.leaveTakenNumber());
    finishSheet(draft, header(450), SheetEnd::Submit, true, login());
    EXPECT_EQ(rowCount("jxc_lsxsd"), 2);
    EXPECT_EQ(value("select pz_flag from jxc_pzzc where gl_djh='XS260520010002'"), "1");
}

// ---------------------------------------------------------------- the window's input function

SheetForm goodSheetForm() {
    SheetForm f;
    f.lineCount = 3;
    f.customerSn = "200003";
    f.customerName = " 远航网吧 ";
    f.staffSn = "U01";
    f.warehouseSn = "100001";
    f.date = QDate(2026, 5, 20);
    f.account = "现金";
    f.note = " 加急 ";
    f.settled = 420.5;
    return f;
}

TEST(SheetInput, RefusesTheFirstMissingField) {
    test::expectRefusals(goodSheetForm(), [](const SheetForm& f) { sheetInput(f); }, {
        {"no rows", [](SheetForm& f) { f.lineCount = 0; }, "单据中没有配件信息，不能保存！"},
        {"no rows before no customer",
         [](SheetForm& f) {
             f.lineCount = 0;
             f.customerName.clear();
         },
         "单据中没有配件信息，不能保存！"},
        {"no customer name", [](SheetForm& f) { f.customerName.clear(); }, "请选择客户！"},
        {"blank customer name", [](SheetForm& f) { f.customerName = "   "; }, "请选择客户！"},
        {"no customer picked", [](SheetForm& f) { f.customerSn.clear(); }, "请选择客户！"},
        {"no customer before no adviser",
         [](SheetForm& f) {
             f.customerName.clear();
             f.staffSn.clear();
         },
         "请选择客户！"},
        {"no adviser", [](SheetForm& f) { f.staffSn.clear(); }, "请选择装机顾问！"},
        {"no adviser before no warehouse",
         [](SheetForm& f) {
             f.staffSn.clear();
             f.warehouseSn.clear();
         },
         "请选择装机顾问！"},
        {"no warehouse", [](SheetForm& f) { f.warehouseSn.clear(); }, "请选择仓库！"},
    });
}

TEST(SheetInput, HeaderOfAGoodForm) {
    const SheetHeader h = sheetInput(goodSheetForm());
    EXPECT_EQ(h.customerSn, "200003");
    EXPECT_EQ(h.customerName, " 远航网吧 ");  // finishSheet compares it trimmed with the customer's name
    EXPECT_EQ(h.staffSn, "U01");
    EXPECT_EQ(h.warehouseSn, "100001");
    EXPECT_EQ(h.date, "2026-05-20");
    EXPECT_EQ(h.account, "现金");
    EXPECT_EQ(h.note, " 加急 ");  // stored trimmed and filtered by finishSheet
    EXPECT_DOUBLE_EQ(h.settled, 420.5);
}

TEST(SheetInput, SettledAmountLiesBetweenNothingAndTheDue) {
    struct Case {
        double settled, due;
        QString message;  // empty: accepted
    };
    const Case cases[] = {
        {0, 450, ""},
        {450, 450, ""},
        {450.00004, 450, ""},  // as stored, to four decimals
        {-0.00004, 450, ""},
        {450.01, 450, "结算金额不能大于应收金额！"},
        {-0.01, 450, "结算金额不能小于0！"},
        {-1, 0, "结算金额不能小于0！"},
        {0.01, 0, "结算金额不能大于应收金额！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settled);
        EXPECT_EQ(test::refusalText([&] { checkSettled(c.settled, c.due); }), c.message);
    }
}

}  // namespace

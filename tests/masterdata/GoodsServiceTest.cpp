// Goods classes, goods, price levels, list entries, average cost and gifts: the service layer.
#include "masterdata/MasterDataTestSupport.h"

#include "datalayer/Clock.h"
#include "datalayer/LoginState.h"
#include "engine/masterdata/GoodsService.h"

namespace jxc::test {
namespace {

// Calls the goods services on a test database and reads the tables back: class codes and deletion,
// adding, changing, disabling and deleting goods, price levels, list entries, average cost and
// gift checks. Refusals are caught by refusalOf and compared by text, where an empty text means
// that the call went through. Operations that write several rows or tables run inside
// expectWholeOrNothing with the tables that must change together. Goods built by fields() belong
// to the class that addComputerClass adds, so tests that store them call it first.
class GoodsServiceTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Opening stock is booked in the row of the current month, and a test asks for that row by
        // its month key. With the real clock the query would find nothing in other months.
        Clock::setFixed(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    }
    // Gives a goods that addGoods accepts as it stands; tests then change the fields they are
    // about. Node 2 and code 1000 must match addComputerClass.
    GoodsFields fields(const QString& sn, const QString& name) {
        GoodsFields f;
        f.gcCid = 2;
        f.gcSn = QStringLiteral("1000");
        f.gcName = QStringLiteral("电脑");
        f.sn = sn;
        f.name = name;
        f.dwName = QStringLiteral("台");
        // 12.5 has a fraction that binary numbers hold exactly, so it can be compared as text and
        // a rounding to whole numbers would still show.
        f.jj = 12.5;
        f.sj = 20;
        return f;
    }
    // Kept out of SetUp because the class tests count rows and draw codes starting from a tree
    // that holds just the root.
    void addComputerClass() { addClassRow(2, 1, QStringLiteral("1000"), QStringLiteral("电脑")); }
};

// A class code is the parent's code plus a number: four digits below the root, starting at 1000,
// and three digits further down, starting at 100. So 1000 gets the child 1000100 and that one the
// child 1000100100.
TEST_F(GoodsServiceTest, ClassCodesFollowTheTree) {
    const int a = createGoodsClass(kRootClassCid, QStringLiteral("电脑"));
    const int b = createGoodsClass(kRootClassCid);
    const int child = createGoodsClass(a, QStringLiteral("笔记本"));
    const int grandChild = createGoodsClass(child);
    EXPECT_EQ(goodsClass(a).sn, QStringLiteral("1000"));
    EXPECT_EQ(goodsClass(b).sn, QStringLiteral("1001"));
    // Created without a name, the class gets this default.
    EXPECT_EQ(goodsClass(b).name, QStringLiteral("新类别"));
    EXPECT_EQ(goodsClass(child).sn, QStringLiteral("1000100"));
    EXPECT_EQ(goodsClass(grandChild).sn, QStringLiteral("1000100100"));
    EXPECT_EQ(goodsClass(child).pid, a);
    EXPECT_EQ(child, b + 1);  // the next node number
    // BJB is made of the pinyin initials of 笔记本; renaming below has to renew them along with the
    // name, or a search by initials would still find the old one.
    EXPECT_EQ(getFieldValue(QStringLiteral("select gc_jm from jxc_goodsclass where gc_cid=?"), {child}),
              QStringLiteral("BJB"));

    renameClass(b, QStringLiteral("显示器"));
    EXPECT_EQ(goodsClass(b).name, QStringLiteral("显示器"));
    EXPECT_EQ(getFieldValue(QStringLiteral("select gc_jm from jxc_goodsclass where gc_cid=?"), {b}), QStringLiteral("XSQ"));
    // Renaming the root is passed over without an error and its name stays.
    renameClass(kRootClassCid, QStringLiteral("根"));
    EXPECT_EQ(goodsClass(kRootClassCid).name, QStringLiteral("所有类别"));
}

TEST_F(GoodsServiceTest, ClassCodesPastTheirRangeAreRefused) {
    // 9999 is the last four-digit code. The next would be 10000, whose extra digit would break the
    // fixed width that the tree's codes are built on.
    addClassRow(2, 1, QStringLiteral("9999"), QStringLiteral("满"));
    EXPECT_THROW(createGoodsClass(kRootClassCid), DbError);
    EXPECT_EQ(rowCount(QStringLiteral("jxc_goodsclass")), 2);  // nothing left behind
}

// The tree is the root, 电脑 with 笔记本 below it, and 空 with one sub-class: 5 rows. The goods sits in
// 笔记本 alone, so refusing to delete 电脑 requires looking at the classes below it too.
TEST_F(GoodsServiceTest, ClassDeleteGuardsGoodsAndTakesTheSubtree) {
    const int pc = createGoodsClass(kRootClassCid, QStringLiteral("电脑"));
    const int notebook = createGoodsClass(pc, QStringLiteral("笔记本"));
    const int empty = createGoodsClass(kRootClassCid, QStringLiteral("空"));
    createGoodsClass(empty, QStringLiteral("空子类"));
    addGoodsRow(QStringLiteral("1"), QStringLiteral("本本"), goodsClass(notebook).sn);

    // Goods under a sub-class keep the parent.
    EXPECT_EQ(refusalOf([&] { deleteGoodsClass(pc, goodsClassRowId(pc)); }), goodsText::kClassHasGoods);
    EXPECT_EQ(refusalOf([&] { deleteGoodsClass(kRootClassCid, goodsClassRowId(kRootClassCid)); }),
              goodsText::kClassHasGoods);
    EXPECT_EQ(rowCount(QStringLiteral("jxc_goodsclass")), 5);

    // A class with empty sub-classes goes with them, whole or nothing.
    expectWholeOrNothing({QStringLiteral("jxc_goodsclass")},
                         [&] { EXPECT_TRUE(deleteGoodsClass(empty, goodsClassRowId(empty))); });
    // 空 and its sub-class are gone: 5 less 2.
    EXPECT_EQ(rowCount(QStringLiteral("jxc_goodsclass")), 3);

    // "%" and "_" in a class code are no wildcards: a class coded "10_0" holds no goods of "1000".
    execSQL(QStringLiteral("update jxc_goodsclass set gc_sn='1_00' where gc_cid=?"), {pc});
    // Read as a LIKE pattern, 1_00 would match this goods' class code 1000 and the deletion below
    // would be refused.
    addGoodsRow(QStringLiteral("2"), QStringLiteral("x"), QStringLiteral("1000"));
    EXPECT_EQ(refusalOf([&] { deleteGoodsClass(pc, goodsClassRowId(pc)); }), QString());
}

// A tree left open shows a class another program deleted, after which an add drew its node number
// again: deleting the shown node refuses and leaves the new class with its sub-class.
TEST_F(GoodsServiceTest, ClassDeleteRefusesANodeNumberDrawnAgain) {
    const int old = createGoodsClass(kRootClassCid, QStringLiteral("旧类别"));
    // The row id stands for what the open tree still shows. Node numbers can be drawn again, so
    // the number alone does not tell the old class from its successor.
    const qint64 shown = goodsClassRowId(old);
    ASSERT_TRUE(deleteGoodsClass(old, shown));
    const int drawn = createGoodsClass(kRootClassCid, QStringLiteral("新类别"));
    // The case rests on the number being reused; with a fresh number the refusal below would prove
    // nothing about mixing up two classes.
    ASSERT_EQ(drawn, old);
    createGoodsClass(drawn, QStringLiteral("新子类"));
    // The node number fits but the row id is that of the deleted class, so nothing is removed.
    EXPECT_EQ(refusalOf([&] { deleteGoodsClass(drawn, shown); }), goodsText::kClassGone);
    EXPECT_EQ(rowCount(QStringLiteral("jxc_goodsclass"), QStringLiteral("gc_name in ('新类别','新子类')")), 2);
    // Gone with nothing in its place: refused alike.
    EXPECT_EQ(refusalOf([&] { deleteGoodsClass(drawn + 5, shown); }), goodsText::kClassGone);
    // The same node with its current row id is deleted, and its sub-class goes with it, leaving
    // the root.
    EXPECT_TRUE(deleteGoodsClass(drawn, goodsClassRowId(drawn)));
    EXPECT_EQ(rowCount(QStringLiteral("jxc_goodsclass")), 1);
}

TEST_F(GoodsServiceTest, ClassFindBindsTheTextAndTakesItLiterally) {
    createGoodsClass(kRootClassCid, QStringLiteral("电脑"));
    createGoodsClass(kRootClassCid, QStringLiteral("显示器"));
    // XS is the start of XSQ, the initials of 显示器; the search looks at the initials as well as the
    // name, as the 电 case shows.
    EXPECT_EQ(findClassName(QStringLiteral("XS"), false), QStringLiteral("显示器"));
    EXPECT_EQ(findClassName(QStringLiteral("xs"), false), QStringLiteral("显示器")) << "letter case does not matter";
    EXPECT_EQ(findClassName(QStringLiteral("电"), false), QStringLiteral("电脑"));
    // Taken as a wildcard, % would match any class, so finding nothing shows that it is searched
    // for as a plain character.
    EXPECT_EQ(findClassName(QStringLiteral("%"), false), QString());
    EXPECT_EQ(findClassName(QStringLiteral("_"), false), QString());
    // Bound as a value, the quote stays part of the text, and no class contains it.
    EXPECT_EQ(findClassName(QStringLiteral("' or 1=1 --"), false), QString());
    // The second argument decides whether the root takes part in the search.
    EXPECT_EQ(findClassName(QStringLiteral("所有"), false), QString());
    EXPECT_EQ(findClassName(QStringLiteral("所有"), true), QStringLiteral("所有类别"));
}

// Three pieces at 12.5 entering warehouse 100002 have to appear in the goods row, the stock row
// and the month row, and the goods also enters jxc_goodstmp. A failure part of the way must leave
// none of the four tables changed.
TEST_F(GoodsServiceTest, AddWithOpeningStockWritesGoodsStockAndMonthRowWholeOrNothing) {
    addComputerClass();
    const QStringList tables{QStringLiteral("jxc_goods"), QStringLiteral("jxc_kcsp"), QStringLiteral("jxc_kcjs"),
                             QStringLiteral("jxc_goodstmp")};
    expectWholeOrNothing(tables, [&] {
        GoodsFields f = fields(QStringLiteral(" 10000001 "), QStringLiteral(" 联想电脑 "));
        f.sptm = QStringLiteral("690");
        // Blanks around code and name are trimmed before storing, and the returned code is the
        // trimmed one.
        EXPECT_EQ(addGoods(f, 3, QStringLiteral("100002")), QStringLiteral("10000001"));
    });
    const Rows g = openSelect(QStringLiteral("select * from jxc_goods where g_sn='10000001'"));
    ASSERT_EQ(g.count(), 1);
    EXPECT_EQ(g.text(0, QStringLiteral("g_name")), QStringLiteral("联想电脑"));
    EXPECT_EQ(g.text(0, QStringLiteral("g_jm")), QStringLiteral("LXDN"));
    EXPECT_EQ(g.text(0, QStringLiteral("g_kc")), QStringLiteral("3"));
    // A new goods has no purchases yet, so the one typed purchase price starts all four price and
    // cost columns.
    for (const char* c : {"g_jj", "g_scjj", "g_cbj", "g_pjjj"}) EXPECT_EQ(g.text(0, QLatin1String(c)), QStringLiteral("12.5")) << c;
    // A plain select reads the flag back as the text False, not as 0.
    EXPECT_EQ(g.text(0, QStringLiteral("g_jy")), QStringLiteral("False"));
    // fields() names no supplier, so the goods gets the one marked as default.
    EXPECT_EQ(g.text(0, QStringLiteral("ghs_sn")), getFieldValue(QStringLiteral("select ghs_sn from jxc_ghsxx where ghs_default<>0")));
    const Rows kc = openSelect(QStringLiteral("select kc_sl,kc_cbj,kc_xssl,ck_sn from jxc_kcsp where g_sn='10000001'"));
    ASSERT_EQ(kc.count(), 1);
    EXPECT_EQ(kc.text(0, 0) + "/" + kc.text(0, 1) + "/" + kc.text(0, 2) + "/" + kc.text(0, 3), QStringLiteral("3/12.5/0/100002"));
    // The month row of the warehouse counts the opening stock once.
    const Rows js = openSelect(
        QStringLiteral("select js_sl,js_cgsl,js_zje,js_cgje from jxc_kcjs where js_rq='2026-03' and ck_sn='100002'"));
    ASSERT_EQ(js.count(), 1);
    // The value is 3 x 12.5 = 37.5. Stock and purchase figures agree because the opening stock is
    // the month's first movement; counted twice, they would read 6 and 75.
    EXPECT_EQ(js.text(0, 0) + "/" + js.text(0, 1) + "/" + js.text(0, 2) + "/" + js.text(0, 3), QStringLiteral("3/3/37.5/37.5"));
    EXPECT_EQ(rowCount(QStringLiteral("jxc_goodstmp")), 1);

    // Without opening stock: no stock row, no period change, g_kc keeps what was typed.
    addGoods(fields(QStringLiteral("10000002"), QStringLiteral("显示器")), -1, QStringLiteral("100001"));
    // Still the one row that came with the first goods.
    EXPECT_EQ(rowCount(QStringLiteral("jxc_kcsp")), 1);
    EXPECT_EQ(getFieldValue(QStringLiteral("select g_kc from jxc_goods where g_sn='10000002'")), QStringLiteral("-1"));
}

// Every case starts from a goods that would be accepted and spoils one thing, so the message that
// comes back belongs to that change.
TEST_F(GoodsServiceTest, AddRefusals) {
    addComputerClass();
    // Disabled, to show that a disabled goods still holds its name and its code.
    addGoodsRow(QStringLiteral("10000009"), QStringLiteral("旧电脑"), QStringLiteral("1000"), 2, true);
    struct Case {
        const char* what;
        std::function<void(GoodsFields&)> change;
        QString message;
    } cases[] = {
        {"no class", [](GoodsFields& f) { f.gcName.clear(); f.gcSn.clear(); }, goodsText::kNoClass},
        {"no code", [](GoodsFields& f) { f.sn = QStringLiteral("  "); }, goodsText::kNoSn},
        {"no name", [](GoodsFields& f) { f.name.clear(); }, goodsText::kNoName},
        {"no unit", [](GoodsFields& f) { f.dwName.clear(); }, goodsText::kNoUnit},
        {"add-new entry as unit", [](GoodsFields& f) { f.dwName = QStringLiteral("增加新单位..."); }, goodsText::kNoUnit},
        {"name of a disabled goods", [](GoodsFields& f) { f.name = QStringLiteral("旧电脑"); }, goodsText::kNameTaken},
        {"code taken", [](GoodsFields& f) { f.sn = QStringLiteral("10000009"); }, goodsText::kSnTaken},
    };
    for (const Case& c : cases) {
        // Built anew for each case, or the change of one case would carry over into the next.
        GoodsFields f = fields(QStringLiteral("10000001"), QStringLiteral("新电脑"));
        c.change(f);
        EXPECT_EQ(refusalOf([&] { addGoods(f, 0, QStringLiteral("100001")); }), c.message) << c.what;
    }
    // The goods added above and the one that the database starts with; no refused call stored
    // anything.
    EXPECT_EQ(rowCount(QStringLiteral("jxc_goods")), 2);

    // The add-new entries of colour and model are stored as nothing.
    GoodsFields f = fields(QStringLiteral("10000001"), QStringLiteral("新电脑"));
    // The texts that offer a new entry are choices in a list, not values. The unit is required, so
    // there the text is refused like a blank; colour and model are optional and are dropped.
    f.colorName = QStringLiteral("增加新颜色...");
    f.ggName = QStringLiteral("增加新规格型号...");
    addGoods(f, 0, QString());
    // coalesce turns a null into an empty text, so the check holds whichever of the two was
    // stored.
    EXPECT_EQ(getFieldValue(QStringLiteral("select coalesce(color_name,'')||'/'||coalesce(gg_name,'') from jxc_goods "
                                           "where g_sn='10000001'")),
              QStringLiteral("/"));
}

// Every table that names goods either keeps a goods from being deleted or is one where a code left
// behind does no harm: lists kept beside the goods (price levels, the add dialog's list, the reorder
// references, reminders, member discounts) and rows made again from documents (stock batches, the
// split preview, day figures).
TEST_F(GoodsServiceTest, DeleteGuardProbesEveryTableThatRefersToGoods) {
    addComputerClass();
    // An empty text stands for a table that does not hold the goods back. The desk sheet has a
    // message of its own, apart from the general one for goods in use.
    const QString business = goodsText::kInUse, deskSheet = goodsText::kOnDeskSheet, none;
    const std::pair<const char*, QString> tables[] = {
        {"jxc_kcsp", business},       {"jxc_goodslist", business}, {"jxc_jhsp", business},
        {"jxc_shsp", business},       {"jxc_thsp", business},      {"jxc_lsxssp", business},
        {"jxc_lsxssptemp", business}, {"jxc_xsthsp", business},    {"jxc_jhgl", business},
        {"jxc_wxsp", business},       {"jxc_khbj", business},      {"jxc_ghsbj", business},
        {"jxc_dbsp", business},       {"jxc_bssp", business},      {"jxc_bysp", business},
        {"jxc_cfd", business},        {"jxc_cfsp", business},      {"jxc_kbd", business},
        {"jxc_kbsp", business},       {"jxc_kcpd", business},      {"jxc_posxssp", business},
        {"jxc_posthsp", business},    {"jxc_dhzp", business},      {"jxc_hyxssp", business},
        {"jxc_pzzcnr", business},     {"jxc_pzmbnr", business},    {"jxc_pzzctmp", deskSheet},
        {"jxc_goodstmp", none},       {"jxc_ckjth", none},         {"jxc_tx", none},
        {"jxc_dxdz", none},           {"jxc_tkc", none},           {"jxc_cfsptmp", none},
        {"jxc_tempspbd", none},
    };
    addGoodsRow(QStringLiteral("10000001"), QStringLiteral("电脑"), QStringLiteral("1000"));
    // The row id is looked up at every call, because goods that were deleted and added again in
    // the loop may have a different one.
    const auto deletion = [] {
        return refusalOf([] {
            deleteGoods(QStringLiteral("10000001"),
                        rowOf(QStringLiteral("jxc_goods"), QStringLiteral("g_sn"), QStringLiteral("10000001")));
        });
    };
    // One round per table: put in a single row naming the goods, ask both checks, add the goods
    // again if it was deleted, then empty the table. Without the emptying, a refusal in a later
    // round could come from an earlier table.
    for (const auto& [t, refusal] : tables) {
        const QString table = QLatin1String(t);
        execSQL(QStringLiteral("insert into ") + table + QStringLiteral(" (g_sn) values ('10000001')"));
        // goodsInUse answers for the business tables alone: it is false for the desk sheet, though
        // the deletion on the next line is still refused there.
        EXPECT_EQ(goodsInUse(QStringLiteral("10000001")), refusal == business) << t;
        EXPECT_EQ(deletion(), refusal) << t;
        if (refusal.isEmpty()) addGoodsRow(QStringLiteral("10000001"), QStringLiteral("电脑"), QStringLiteral("1000"));
        execSQL(QStringLiteral("delete from ") + table);
    }
    // This code is refused even after the loop has emptied the tables it probed.
    EXPECT_EQ(refusalOf([] {
                  deleteGoods(kReservedGoodsSn,
                              rowOf(QStringLiteral("jxc_goods"), QStringLiteral("g_sn"), kReservedGoodsSn));
              }),
              goodsText::kInUse);

    // Unused goods go; their price levels stay.
    ensurePriceLevels(QStringLiteral("10000001"));
    EXPECT_EQ(deletion(), none);
    EXPECT_EQ(rowCount(QStringLiteral("jxc_goods"), QStringLiteral("g_sn='10000001'")), 0);
    // The five levels created just above outlive their goods.
    EXPECT_EQ(rowCount(QStringLiteral("jxc_goodsprice")), 5);
}

// A sheet being typed at a desk keeps the goods' code as well: changed, the sheet would hold a code
// no goods has.
TEST_F(GoodsServiceTest, TheCodeStaysWhileADeskSheetHoldsTheGoods) {
    addComputerClass();
    addGoodsRow(QStringLiteral("10000001"), QStringLiteral("电脑"), QStringLiteral("1000"));
    // rowOf gives a wider integer than the int that modifyGoods is called with here.
    const int id =
        static_cast<int>(rowOf(QStringLiteral("jxc_goods"), QStringLiteral("g_sn"), QStringLiteral("10000001")));
    // One line on a sheet at the admin desk, naming the goods by its code.
    execSQL(QStringLiteral(
        "insert into jxc_pzzctmp (gl_djh,gc_sn,g_sn,a_name) values ('XS260315010001','1000','10000001','admin')"));
    // The new code is dropped without a refusal: the call goes through and the goods keeps
    // 10000001.
    modifyGoods(id, fields(QStringLiteral("10000002"), QStringLiteral("电脑")));
    EXPECT_EQ(goodsCode(id), QStringLiteral("10000001"));
    execSQL(QStringLiteral("delete from jxc_pzzctmp"));
    // The same call takes effect once the sheet is empty, so the sheet alone was holding the code.
    modifyGoods(id, fields(QStringLiteral("10000002"), QStringLiteral("电脑")));
    EXPECT_EQ(goodsCode(id), QStringLiteral("10000002"));
}

TEST_F(GoodsServiceTest, DisableTogglesByTheGoodsOwnFlag) {
    addComputerClass();
    addGoodsRow(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1000"));
    addGoodsRow(QStringLiteral("2"), QStringLiteral("乙"), QStringLiteral("1000"));
    const int a = getFieldValue(QStringLiteral("select id from jxc_goods where g_sn='1'")).toInt();
    const int b = getFieldValue(QStringLiteral("select id from jxc_goods where g_sn='2'")).toInt();
    // The result is the new state: true for disabled, false for enabled again.
    EXPECT_TRUE(toggleGoodsDisabled(a));
    EXPECT_TRUE(toggleGoodsDisabled(b));  // the second goods is disabled too, not enabled
    EXPECT_EQ(rowCount(QStringLiteral("jxc_goods"), QStringLiteral("g_jy=1 and g_sn in ('1','2')")), 2);
    // Switching the first goods back needs no look at the second, which is still disabled.
    EXPECT_FALSE(toggleGoodsDisabled(a));
    EXPECT_EQ(getFieldValue(QStringLiteral("select g_jy from jxc_goods where id=?"), {a}), QStringLiteral("False"));
}

// Goes through three states: unused, where code, class and price change; named in a purchase row,
// where the code stays; and unused again, where the new code belongs to another goods.
TEST_F(GoodsServiceTest, ModifyKeepsStockAndHistoryAndChangesTheCodeOnlyWhileUnused) {
    addComputerClass();
    addClassRow(3, 1, QStringLiteral("1001"), QStringLiteral("配件"));
    // The opening stock gives average cost 12.5 and stock 2, which the change below must leave
    // alone. It also writes a stock row that counts as use until it is deleted.
    addGoods(fields(QStringLiteral("10000001"), QStringLiteral("电脑")), 2, QStringLiteral("100001"));
    const int id = getFieldValue(QStringLiteral("select id from jxc_goods where g_sn='10000001'")).toInt();
    execSQL(QStringLiteral("delete from jxc_kcsp"));  // unused again
    // Created under the old code, so that the move to the new one can be seen.
    ensurePriceLevels(QStringLiteral("10000001"));

    GoodsFields f = fields(QStringLiteral("A1"), QStringLiteral("电脑二代"));
    f.gcCid = 3;
    f.gcSn = QStringLiteral("1001");
    f.jj = 99;
    modifyGoods(id, f);
    const Rows g = openSelect(QStringLiteral("select * from jxc_goods where id=?"), {id});
    EXPECT_EQ(g.text(0, QStringLiteral("g_sn")), QStringLiteral("A1"));
    EXPECT_EQ(g.text(0, QStringLiteral("gc_sn")), QStringLiteral("1001"));
    // The initials follow the new name: 电脑二代 gives DNED.
    EXPECT_EQ(g.text(0, QStringLiteral("g_jm")), QStringLiteral("DNED"));
    EXPECT_EQ(g.text(0, QStringLiteral("g_jj")), QStringLiteral("99"));
    // The typed purchase price went to 99, but the average cost is worked out from stock and is no
    // field of the form, so it stays at 12.5.
    EXPECT_EQ(g.text(0, QStringLiteral("g_cbj")), QStringLiteral("12.5"));
    EXPECT_EQ(g.text(0, QStringLiteral("g_kc")), QStringLiteral("2"));
    // Price levels refer to the goods by code; left under the old one, they would be lost to it.
    EXPECT_EQ(rowCount(QStringLiteral("jxc_goodsprice"), QStringLiteral("g_sn='A1'")), 5);

    // In use: the code stays; a name may repeat another goods' name.
    addGoodsRow(QStringLiteral("B"), QStringLiteral("别的"), QStringLiteral("1000"));
    // A single row naming A1 is enough to hold the code.
    execSQL(QStringLiteral("insert into jxc_jhsp (g_sn) values ('A1')"));
    f.sn = QStringLiteral("A2");
    f.name = QStringLiteral("别的");
    modifyGoods(id, f);
    // The code change is dropped quietly while the rest is saved, here a name that another goods
    // has already.
    EXPECT_EQ(getFieldValue(QStringLiteral("select g_sn||g_name from jxc_goods where id=?"), {id}), QStringLiteral("A1别的"));
    execSQL(QStringLiteral("delete from jxc_jhsp"));
    f.sn = QStringLiteral("B");
    // With the purchase row gone the code may change again, and now the clash with the other goods
    // is refused instead of passed over.
    EXPECT_EQ(refusalOf([&] { modifyGoods(id, f); }), goodsText::kSnTaken);
}

TEST_F(GoodsServiceTest, BarcodeFollowsTheParameters) {
    // A reference to the shared login state, so the parameters set here reach proposedBarcode
    // without being passed to it.
    LoginState& s = login();
    // With the switch on, way 0 proposes the goods code, way 1 puts the second argument before it
    // (5 and 123 give 5123), and way 2 keeps the present barcode. Both 0 and False turn the switch
    // off, and the present barcode stays.
    struct Case {
        const char* on;
        const char* how;
        const char* expected;
    } cases[] = {{"1", "0", "123"}, {"1", "1", "5123"}, {"1", "2", "old"}, {"0", "1", "old"}, {"False", "0", "old"}};
    for (const Case& c : cases) {
        s.cs_tmzdsc = QLatin1String(c.on);
        s.cs_tmscff = QLatin1String(c.how);
        // The blanks around the code are trimmed, or 5123 would come out with a gap.
        EXPECT_EQ(proposedBarcode(QStringLiteral(" 123 "), QStringLiteral("5"), QStringLiteral("old")),
                  QLatin1String(c.expected))
            << c.on << c.how;
    }
    s.cs_tmzdsc = QStringLiteral("1");
    // Way 0 is still set from the last case, but a blank code gives nothing to propose, so the
    // present barcode stays.
    EXPECT_EQ(proposedBarcode(QStringLiteral("  "), QStringLiteral("5"), QStringLiteral("old")), QStringLiteral("old"));
}

TEST_F(GoodsServiceTest, PriceLevelsAreCreatedOnceAndEdited) {
    // True when the levels were created, false when they were there already; the second call must
    // not add another five.
    EXPECT_TRUE(ensurePriceLevels(QStringLiteral("X1")));
    EXPECT_FALSE(ensurePriceLevels(QStringLiteral("X1")));
    const Rows r = openSelect(QStringLiteral("select id,gp_name,gp_price from jxc_goodsprice where g_sn='X1' order by id"));
    ASSERT_EQ(r.count(), 5);
    EXPECT_EQ(r.text(4, 1), QStringLiteral("售价5"));
    EXPECT_EQ(r.text(0, 2), QStringLiteral("0"));
    // Name and price change together, and the name is trimmed.
    updatePriceLevel(r.value(1, 0).toInt(), QStringLiteral(" 会员价 "), 88);
    EXPECT_EQ(getFieldValue(QStringLiteral("select gp_name||'='||gp_price from jxc_goodsprice where id=?"), {r.value(1, 0)}),
              QStringLiteral("会员价=88"));
}

TEST_F(GoodsServiceTest, ListEntriesAddAndDelete) {
    // Returns the code of the new entry; the name is trimmed before it is stored.
    EXPECT_EQ(addListEntry(ListFamily::Unit, QStringLiteral(" 箱 ")), QStringLiteral("100003"));
    // The entry added last comes first, which the checks further down rely on as well.
    EXPECT_EQ(listEntryNames(ListFamily::Unit).first(), QStringLiteral("箱"));
    // Blanks alone count as no name, and so does the text that offers a new entry, tried next with
    // the colour.
    EXPECT_EQ(refusalOf([] { addListEntry(ListFamily::Unit, QStringLiteral("  ")); }), QStringLiteral("单位名称必须填写！"));
    EXPECT_EQ(refusalOf([] { addListEntry(ListFamily::Colour, QStringLiteral("增加新颜色...")); }),
              QStringLiteral("颜色名称必须填写！"));
    EXPECT_EQ(refusalOf([] { addListEntry(ListFamily::Model, QString()); }), QStringLiteral("规格型号名称必须填写！"));
    // Stored text is filtered (the slash is dropped); the colour is cut at its length.
    addListEntry(ListFamily::Model, QStringLiteral("i5/8G"));
    EXPECT_EQ(listEntryNames(ListFamily::Model).first(), QStringLiteral("i58G"));
    addListEntry(ListFamily::Colour, QString(20, QLatin1Char('x')));
    // 20 characters went in and 16 are kept: a name that is too long is cut, not refused.
    EXPECT_EQ(listEntryNames(ListFamily::Colour).first().size(), 16);

    // Deleting a unit that goods use leaves the goods' unit alone.
    addComputerClass();
    addGoodsRow(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1000"));
    deleteListEntry(ListFamily::Unit, QStringLiteral("100001"),
                    listEntryRow(ListFamily::Unit, QStringLiteral("100001")));  // 台
    EXPECT_FALSE(listEntryNames(ListFamily::Unit).contains(QStringLiteral("台")));
    // Goods hold the unit as text, not as a link to the list entry, so removing the entry takes
    // nothing from them.
    EXPECT_EQ(getFieldValue(QStringLiteral("select dw_name from jxc_goods where g_sn='1'")), QStringLiteral("台"));
}

TEST_F(GoodsServiceTest, AverageCostCorrectionRefusesBadAmountsAndLogs) {
    addComputerClass();
    addGoods(fields(QStringLiteral("10000001"), QStringLiteral("电脑")), 2, QStringLiteral("100001"));
    // The opening stock of the one goods made the single stock row, so no condition is needed to
    // find it.
    const int id = getFieldValue(QStringLiteral("select id from jxc_kcsp")).toInt();
    // The amount arrives as typed text, so blank, negative, non-numeric, infinite and oversized
    // input all have to be caught before anything is written.
    for (const char* bad : {"", "  ", "-1", "abc", "inf", "nan", "1e20"}) {
        EXPECT_FALSE(refusalOf([&] { correctAverageCost(id, QString::fromUtf8(bad)); }).isEmpty()) << bad;
    }
    // The loop above asks for any refusal at all; these lines pin which reason belongs to which
    // input.
    EXPECT_EQ(refusalOf([&] { correctAverageCost(id, QStringLiteral("-0.5")); }), QStringLiteral("新均价不能为负数！"));
    EXPECT_EQ(refusalOf([&] { correctAverageCost(id, QString()); }), QStringLiteral("新均价必须填写！"));
    EXPECT_EQ(refusalOf([&] { correctAverageCost(id, QStringLiteral("inf")); }), QStringLiteral("新均价必须是数字！"));
    EXPECT_EQ(refusalOf([&] { correctAverageCost(id, QStringLiteral("1e20")); }),
              QStringLiteral("新均价超出允许的范围！"));
    // None of the refused amounts changed the cost.
    EXPECT_EQ(getFieldValue(QStringLiteral("select kc_cbj from jxc_kcsp")), QStringLiteral("12.5"));

    // Counted beforehand, because adding the goods may already have written to the log.
    const int logs = rowCount(QStringLiteral("jxc_log"));
    // The new cost and its log entry belong together: neither may stay without the other.
    expectWholeOrNothing({QStringLiteral("jxc_kcsp"), QStringLiteral("jxc_log")},
                       [&] { correctAverageCost(id, QStringLiteral("25")); });
    EXPECT_EQ(getFieldValue(QStringLiteral("select kc_cbj from jxc_kcsp")), QStringLiteral("25"));
    // The correction applies to the one stock row; the cost kept with the goods stays at 12.5.
    EXPECT_EQ(getFieldValue(QStringLiteral("select g_cbj from jxc_goods where g_sn='10000001'")), QStringLiteral("12.5"));
    // Exactly one entry more, so an attempt that was taken back leaves none behind.
    EXPECT_EQ(rowCount(QStringLiteral("jxc_log")), logs + 1);
    EXPECT_TRUE(getFieldValue(QStringLiteral("select log_note from jxc_log order by id desc limit 1"))
                    .contains(QStringLiteral("10000001")));
}

TEST_F(GoodsServiceTest, AverageCostSearch) {
    addComputerClass();
    addGoods(fields(QStringLiteral("10000001"), QStringLiteral("键盘")), 2, QStringLiteral("100001"));
    GoodsFields f = fields(QStringLiteral("10000002"), QStringLiteral("鼠标"));
    // A zero price gives a stock row with cost 0, the counterpart to 12.5 in the same warehouse.
    f.jj = 0;
    addGoods(f, 1, QStringLiteral("100001"));
    execSQL(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values ('10000002','100002',1,0)"));
    auto count = [](const AverageCostFilter& filter) { return averageCostList(filter).count(); };
    // The default filter narrows nothing down: one row for 键盘 and two for 鼠标, which lies in two
    // warehouses.
    EXPECT_EQ(count({}), 3);
    // With -1 for the warehouse, the name alone decides.
    EXPECT_EQ(count({QStringLiteral("键盘"), QStringLiteral("-1"), false}), 1);
    // The per cent sign is taken literally; as a wildcard it would bring back all three rows.
    EXPECT_EQ(count({QStringLiteral("%"), QStringLiteral("-1"), false}), 0);
    // Warehouse 100001 holds two rows, at cost 12.5 and 0, and the flag lets one of them through.
    EXPECT_EQ(count({QString(), QStringLiteral("100001"), true}), 1);
    execSQL(QStringLiteral("update jxc_goods set g_jy=1 where g_sn='10000001'"));
    // The stock row of a disabled goods drops out: 3 less 1.
    EXPECT_EQ(count({}), 2);
}

TEST_F(GoodsServiceTest, GiftCheckWritesNothing) {
    // G1 is taken from the start; the calls below use G2 except where the clash itself is meant,
    // so each meets one fault.
    execSQL(QStringLiteral("insert into jxc_zpxx (zp_sn,zp_name) values ('G1','杯子')"));
    EXPECT_EQ(refusalOf([] { checkGift(QString(), QStringLiteral("a"), 0, 0); }), QStringLiteral("赠品编号必须填写！"));
    EXPECT_EQ(refusalOf([] { checkGift(QStringLiteral("G2"), QStringLiteral(" "), 0, 0); }), QStringLiteral("赠品名称必须填写！"));
    EXPECT_EQ(refusalOf([] { checkGift(QStringLiteral("G2"), QStringLiteral("a"), -1, 0); }), QStringLiteral("赠品数量不能为负数！"));
    EXPECT_EQ(refusalOf([] { checkGift(QStringLiteral("G2"), QStringLiteral("a"), 0, -1); }), QStringLiteral("兑换积分不能为负数！"));
    EXPECT_EQ(refusalOf([] { checkGift(QStringLiteral("G1"), QStringLiteral("a"), 0, 0); }),
              QStringLiteral("赠品编号已经存在，请重新输入！"));
    // One of each is accepted, while the calls above show 0 to be no fault in itself.
    EXPECT_EQ(refusalOf([] { checkGift(QStringLiteral("G2"), QStringLiteral("a"), 1, 1); }), QString());
    // Even the accepted gift was not stored: the check only judges the values, and G1 is still
    // alone.
    EXPECT_EQ(rowCount(QStringLiteral("jxc_zpxx")), 1);
}

}  // namespace
}  // namespace jxc::test

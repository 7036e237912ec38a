/*
 * Checks the goods class tree against a real jxc_goodsclass table: adding, renaming and deleting
 * classes, and what the side panel built on the tree reports. The table and the in-memory nodes
 * are two copies of one hierarchy, linked by gc_cid and gc_pid, so most checks look at both after
 * an operation. The model sees rows written by plain SQL only after reload(), and several cases
 * rely on that gap. Injected database errors show that a failed operation leaves both copies as
 * they were.
 */
#include "common/TestEnv.h"
#include "ui/GoodsClassSide.h"
#include "ui/GoodsClassTree.h"
#include "ui/Grid.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

using namespace jxc;

class GoodsClassTreeTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        execSQL(QStringLiteral("create table if not exists jxc_goodsclass (id integer primary key autoincrement, "
                               "gc_sn varchar(16), gc_name varchar(64), gc_jm varchar(32), gc_pid int, gc_cid int)"));
        // The create above keeps a table that already exists, so rows left in it have to go: the
        // expected keys and row lists below assume an empty start.
        execSQL(QStringLiteral("delete from jxc_goodsclass"));
    }
    // (cid, pid, name) rows in a fixed order.
    QStringList tableRows() {
        // Sorting by gc_cid makes the result independent of insertion order, so whole lists can be
        // compared.
        const Rows r = openSelect(QStringLiteral("select gc_cid, gc_pid, gc_name from jxc_goodsclass order by gc_cid"));
        QStringList out;
        for (int i = 0; i < r.count(); ++i) out << r.text(i, 0) + "," + r.text(i, 1) + "," + r.text(i, 2);
        return out;
    }
};

TEST_F(GoodsClassTreeTest, AddChildTakesTheNextKeyAndTheParentsKey) {
    GoodsClassModel model;
    model.reload();
    EXPECT_EQ(GoodsClassModel::nextCid(), 0);
    const QModelIndex first = model.addChild(QModelIndex(), QStringLiteral("所有类别"));
    EXPECT_EQ(model.cidAt(first), 0);  // an empty tree starts at 0

    execSQL(QStringLiteral("delete from jxc_goodsclass"));
    // Key 7 goes in before 3, and the keys have gaps. The next key must therefore be 8, the
    // highest plus one; the row count or the last inserted row would both suggest 4.
    execSQL(QStringLiteral("insert into jxc_goodsclass (gc_name, gc_pid, gc_cid) values ('所有类别', 0, 1), "
                           "('电脑', 1, 7), ('配件', 1, 3)"));
    model.reload();
    const QModelIndex pc = model.indexOfCid(7);
    ASSERT_TRUE(pc.isValid());
    EXPECT_EQ(pc.parent(), model.indexOfCid(1));
    const QModelIndex child = model.addChild(pc, QStringLiteral("新类别"));
    EXPECT_EQ(model.cidAt(child), 8);
    EXPECT_EQ(child.parent(), pc);
    EXPECT_EQ(child.data().toString(), "新类别");
    EXPECT_EQ(child.data(Qt::ToolTipRole).toString(), "所有类别 - 电脑 - 新类别");
    // The new row carries 7, its parent's gc_cid, as gc_pid; the autoincrement id plays no part in
    // the hierarchy.
    EXPECT_EQ(tableRows(), QStringList({"1,0,所有类别", "3,1,配件", "7,1,电脑", "8,7,新类别"}));

    // A failed insert takes no key and adds no node.
    Db::failAfterStatements(1);
    EXPECT_THROW(model.addChild(pc, QStringLiteral("坏")), DbError);
    // Zero switches the injected failure off again, which has to happen before the queries below
    // run.
    Db::failAfterStatements(0);
    EXPECT_EQ(model.itemFromIndex(pc)->rowCount(), 1);
    // Key 8 was stored by the first addChild and the failed one stored nothing, so the next is 9.
    // A key counter kept in memory could have skipped to 10.
    EXPECT_EQ(GoodsClassModel::nextCid(), 9);
}

TEST_F(GoodsClassTreeTest, InPlaceEditRenamesTheClass) {
    execSQL(QStringLiteral("insert into jxc_goodsclass (gc_name, gc_pid, gc_cid) values ('所有类别', 0, 1), ('新类别', 1, 2)"));
    GoodsClassTree tree;
    tree.reload();
    tree.show();
    // renameCurrent() works on the current node, so one has to be selected first.
    ASSERT_TRUE(tree.selectCid(2));
    // -1 is no class key here, so the final check fails if classRenamed is never emitted.
    int renamedCid = -1;
    QObject::connect(tree.classModel(), &GoodsClassModel::classRenamed, [&](int cid, const QString&) { renamedCid = cid; });
    tree.renameCurrent();
    auto* editor = tree.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The apostrophe would end a quoted SQL literal early, so this name also shows that it reaches
    // the table intact.
    editor->setText(QStringLiteral("显示器 O'Neil"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the view commits the edit queued
    EXPECT_EQ(getFieldValue(QStringLiteral("select gc_name from jxc_goodsclass where gc_cid=2")), "显示器 O'Neil");
    EXPECT_EQ(tree.currentIndex().data().toString(), "显示器 O'Neil");
    EXPECT_EQ(renamedCid, 2);
}

TEST_F(GoodsClassTreeTest, DeleteTakesEveryNodeBelowWholeOrNotAtAll) {
    // 1 root; 2 under 1; 3, 4 under 2; 5 under 3; 6 under 1 stays. 9 is under 5 in the table
    // but was added by the other program after this tree was loaded.
    execSQL(QStringLiteral("insert into jxc_goodsclass (gc_name, gc_pid, gc_cid) values ('root', 0, 1), "
                           "('a', 1, 2), ('a1', 2, 3), ('a2', 2, 4), ('a11', 3, 5), ('b', 1, 6)"));
    GoodsClassModel model;
    model.reload();
    // Inserted after reload(), so the model has no node for 9. Only a delete that looks for
    // descendants in the table can find it.
    execSQL(QStringLiteral("insert into jxc_goodsclass (gc_name, gc_pid, gc_cid) values ('late', 5, 9)"));

    Db::failAfterStatements(1);
    EXPECT_THROW(model.removeNode(model.indexOfCid(2)), DbError);
    Db::failAfterStatements(0);
    // Seven is the six loaded rows plus the late one: the failed delete removed nothing, and node
    // 3 is still in the tree too.
    EXPECT_EQ(tableRows().size(), 7);
    EXPECT_TRUE(model.indexOfCid(3).isValid());

    model.removeNode(model.indexOfCid(2));
    // Row 9 is gone as well, though the tree never showed it; left behind, it would point to a
    // parent that no longer exists.
    EXPECT_EQ(tableRows(), QStringList({"1,0,root", "6,1,b"}));
    for (int gone : {2, 3, 4, 5}) EXPECT_FALSE(model.indexOfCid(gone).isValid()) << gone;
    EXPECT_EQ(model.itemFromIndex(model.indexOfCid(1))->rowCount(), 1);
}

// The side's 操作历史 in each form the windows use: what it lists, which class it hands on and when,
// and which class counts as chosen on each page.
TEST_F(GoodsClassTreeTest, ClassSideListsTheClassesBelowTheTopAndFollowsItsTriggers) {
    execSQL(
        QStringLiteral("insert into jxc_goodsclass (gc_sn, gc_name, gc_pid, gc_cid) values ('', '所有类别', 0, 1), "
                       "('01', '电脑', 1, 2), ('0101', '笔记本', 2, 3), ('02', '配件', 1, 6)"));
    using Side = GoodsClassSide;
    struct Case {
        const char* name;
        Side::Options options;
    };
    const Case cases[] = {
        {"list, current", {}},
        {"list, click", {.historyFollow = Side::Follow::Click}},
        {"grid, current", {.history = Side::History::Grid, .treeFollow = Side::Follow::Click}},
        {"grid, click", {.history = Side::History::Grid, .historyFollow = Side::Follow::Click}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Side side(c.options);
        side.resize(300, 400);
        side.show();
        // The returned leaf is the first class without children, going down from the top: 1, then
        // 2, then 3.
        const Side::Leaf leaf = side.reload();
        EXPECT_EQ(leaf.cid, 3);  // 电脑 has a class below it
        EXPECT_EQ(leaf.sn, "0101");
        const bool grid = c.options.history == Side::History::Grid;
        // Just one of the two history widgets exists, depending on the options. Asserting this
        // first keeps the branches below from using a null pointer.
        ASSERT_EQ(grid, side.historyGrid != nullptr);
        ASSERT_EQ(grid, side.historyList == nullptr);
        QStringList names;
        const int count = grid ? side.historyGrid->rowCount() : side.historyList->count();
        for (int i = 0; i < count; ++i)
            names << (grid ? side.historyGrid->text(i, QStringLiteral("gc_name")) : side.historyList->item(i)->text());
        EXPECT_EQ(names, QStringList({"电脑", "笔记本", "配件"}));

        // The spies start after reload(), so signals sent while loading are not counted.
        QSignalSpy tree(&side, &Side::treeChosen), history(&side, &Side::historyChosen);
        side.setCurrentIndex(1);
        // Made current by the keyboard: handed on only where the side follows the current row.
        if (grid)
            side.historyGrid->setCurrentRow(2);
        else
            side.historyList->setCurrentRow(2);
        const bool followsCurrent = c.options.historyFollow == Side::Follow::Current;
        ASSERT_EQ(history.count(), followsCurrent ? 1 : 0);
        if (followsCurrent) {
            EXPECT_EQ(history.takeFirst().at(0).toString(), "02");
        }
        // The chosen class follows the current row even where no signal was sent, as in the
        // click-only cases.
        EXPECT_EQ(side.currentClassSn(), "02");
        // A click on a row: handed on where the side follows clicks (and where the row changes).
        QAbstractItemView* view = grid ? static_cast<QAbstractItemView*>(side.historyGrid->view()) : side.historyList;
        // visualRect() gives viewport coordinates, so the click goes to the viewport; in the grid
        // it aims at the name column's cell.
        const QModelIndex first =
            grid ? view->model()->index(0, side.historyGrid->model()->columnOf("gc_name")) : view->model()->index(0, 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
        // Where the side follows the current row, this click both changes the row and is a click,
        // yet the class must be handed on once. takeFirst() empties the spy for the next count.
        ASSERT_EQ(history.count(), 1);
        EXPECT_EQ(history.takeFirst().at(0).toString(), "01");
        EXPECT_EQ(side.currentClassSn(), "01");

        // The tree: a node made current is handed on unless the side follows clicks only.
        side.setCurrentIndex(0);
        ASSERT_TRUE(side.tree->selectCid(6));
        // The page showing decides: the history still stands on 01, but the tree page answers with
        // its own node, 02.
        EXPECT_EQ(side.currentClassSn(), "02");
        const bool treeFollowsCurrent = c.options.treeFollow == Side::Follow::Current;
        ASSERT_EQ(tree.count(), treeFollowsCurrent ? 1 : 0);
        if (treeFollowsCurrent) {
            EXPECT_EQ(tree.takeFirst().at(0).toString(), "02");
        }
        const QModelIndex node = side.tree->classModel()->indexOfCid(3);
        QTest::mouseClick(side.tree->viewport(), Qt::LeftButton, {}, side.tree->visualRect(node).center());
        ASSERT_EQ(tree.count(), 1);
        EXPECT_EQ(tree.takeFirst().at(0).toString(), "0101");
        // Choosing in the tree must not also be reported as a choice in the history.
        EXPECT_EQ(history.count(), 0);
    }
}

#include "common/TestEnv.h"
#include "ui/GoodsClassTree.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace jxc;

class GoodsClassTreeTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        execSQL(QStringLiteral("create table if not exists jxc_goodsclass (id integer primary key autoincrement, "
                               "gc_sn varchar(16), gc_name varchar(64), gc_jm varchar(32), gc_pid int, gc_cid int)"));
        execSQL(QStringLiteral("delete from jxc_goodsclass"));
    }
    // (cid, pid, name) rows in a fixed order.
    QStringList tableRows() {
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
    EXPECT_EQ(tableRows(), QStringList({"1,0,所有类别", "3,1,配件", "7,1,电脑", "8,7,新类别"}));

    // A failed insert takes no key and adds no node.
    Db::failAfterStatements(1);
    EXPECT_THROW(model.addChild(pc, QStringLiteral("坏")), DbError);
    Db::failAfterStatements(0);
    EXPECT_EQ(model.itemFromIndex(pc)->rowCount(), 1);
    EXPECT_EQ(GoodsClassModel::nextCid(), 9);
}

TEST_F(GoodsClassTreeTest, InPlaceEditRenamesTheClass) {
    execSQL(QStringLiteral("insert into jxc_goodsclass (gc_name, gc_pid, gc_cid) values ('所有类别', 0, 1), ('新类别', 1, 2)"));
    GoodsClassTree tree;
    tree.reload();
    tree.show();
    ASSERT_TRUE(tree.selectCid(2));
    int renamedCid = -1;
    QObject::connect(tree.classModel(), &GoodsClassModel::classRenamed, [&](int cid, const QString&) { renamedCid = cid; });
    tree.renameCurrent();
    auto* editor = tree.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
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
    execSQL(QStringLiteral("insert into jxc_goodsclass (gc_name, gc_pid, gc_cid) values ('late', 5, 9)"));

    Db::failAfterStatements(1);
    EXPECT_THROW(model.removeNode(model.indexOfCid(2)), DbError);
    Db::failAfterStatements(0);
    EXPECT_EQ(tableRows().size(), 7);
    EXPECT_TRUE(model.indexOfCid(3).isValid());

    model.removeNode(model.indexOfCid(2));
    EXPECT_EQ(tableRows(), QStringList({"1,0,root", "6,1,b"}));
    for (int gone : {2, 3, 4, 5}) EXPECT_FALSE(model.indexOfCid(gone).isValid()) << gone;
    EXPECT_EQ(model.itemFromIndex(model.indexOfCid(1))->rowCount(), 1);
}

/*
 * Drives a small list window over a table of three units through its buttons, keys and search box.
 * The fixture creates the table before the window, because showing the window runs loadList(),
 * which queries it. The subclass counts or records the calls to its hooks, so a test can tell
 * whether the base window reached them. Answers to questions and file dialogs are queued before
 * the click that needs them.
 */
#include "common/TestEnv.h"
#include "datalayer/ExcelReader.h"
#include "ui/ListWindow.h"
#include "ui/Report.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace jxc;

namespace {

// A small feature list: what every real list does with the shared layout.
class UnitList : public ListWindow {
public:
    UnitList() {
        setWindowTitle("单位列表");
        grid->setColumns({{"dw_sn", "编号", GridColumn::Text, {}, false, true}, {"dw_name", "单位名称"}});
        // Both columns are searched: "10000" matches through dw_sn, "bo" through dw_name.
        grid->setFilterFields({"dw_sn", "dw_name"});
    }
    void loadList() override {
        ++loads;
        grid->open("select * from t_unit order by dw_sn");
    }
    void addRecord() override { ++adds; }
    void modifyRecord() override { modified << grid->currentText("dw_name"); }
    void deleteRecord() override {
        if (msg::ask("您确定要删除该记录吗？", msg::Answer::No)) {
            // The key comes from the current row, so this relies on the base window not calling
            // deleteRecord() without one.
            execSQL("delete from t_unit where dw_sn=?", {grid->currentText("dw_sn")});
            loadList();
        }
    }
    int loads = 0, adds = 0;
    QStringList modified;
};

class ListWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        execSQL("create table t_unit (dw_sn text, dw_name text)");
        execSQL("insert into t_unit values ('100001','个'),('100002','台'),('100003','Box')");
        w = std::make_unique<UnitList>();
        w->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        // The window goes before the base fixture is torn down, the reverse of SetUp().
        w.reset();
        WindowTest::TearDown();
    }
    std::unique_ptr<UnitList> w;
};

TEST_F(ListWindowTest, ShowLoadsAndTypingFilters) {
    EXPECT_GE(w->loads, 1);
    EXPECT_EQ(w->grid->rowCount(), 3);
    EXPECT_EQ(w->grid->footerText("dw_sn"), "记录数：3");
    QTest::keyClicks(w->tkey, "bo");
    EXPECT_EQ(w->grid->rowCount(), 1);
    // "bo" finds "Box", so matching ignores case.
    EXPECT_EQ(w->grid->currentText("dw_name"), "Box");
    EXPECT_EQ(w->grid->footerText("dw_sn"), "记录数：1");
    w->tkey->clear();
    EXPECT_EQ(w->grid->rowCount(), 3);
}

TEST_F(ListWindowTest, F2SearchesWhenNotFilteringAsYouType) {
    w->setFilterAsYouType(false);
    w->tkey->setText("台");
    EXPECT_EQ(w->grid->rowCount(), 3);
    QTest::keyClick(w->tkey, Qt::Key_F2);
    EXPECT_EQ(w->grid->rowCount(), 1);
    EXPECT_EQ(w->grid->currentText("dw_sn"), "100002");
}

TEST_F(ListWindowTest, DoubleClickModifiesTheRowUnderTheMouse) {
    QTableView* v = w->grid->view();
    // Row 1 is 台, a row other than the first, so modifying the wrong record would be noticed.
    const QRect cell = v->visualRect(w->grid->model()->index(1, 1));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(w->modified, QStringList{"台"});
    // The double-clicked row stayed current, so the button modifies the same record.
    w->btn_Modi->click();
    EXPECT_EQ(w->modified, (QStringList{"台", "台"}));
    w->btn_Add->click();
    EXPECT_EQ(w->adds, 1);
}

TEST_F(ListWindowTest, ModifyAndDeleteNeedACurrentRow) {
    QTest::keyClicks(w->tkey, "none");
    ASSERT_EQ(w->grid->rowCount(), 0);
    w->btn_Modi->click();
    w->btn_Dele->click();
    EXPECT_TRUE(w->modified.isEmpty());
    // Not even the delete question came up: without a current row the window stops before
    // deleteRecord().
    EXPECT_TRUE(messages->messages().isEmpty());
}

TEST_F(ListWindowTest, DeleteAsksAndReloadsKeepingTheFilter) {
    // Matches all three keys, so row 1 is 100002 and a filter is in force when the list reloads.
    QTest::keyClicks(w->tkey, "10000");
    w->grid->setCurrentRow(1);
    messages->no();
    w->btn_Dele->click();
    EXPECT_EQ(rowCount("t_unit"), 3);
    messages->yes();
    // No new selection is needed, since answering no left the current row alone.
    w->btn_Dele->click();
    EXPECT_EQ(rowCount("t_unit"), 2);
    EXPECT_EQ(rowCount("t_unit", "dw_sn='100002'"), 0);
    EXPECT_EQ(w->grid->rowCount(), 2);
    EXPECT_EQ(w->tkey->text(), "10000");
}

TEST_F(ListWindowTest, ExportPrintAndEsc) {
    const QString path = home() + "/units.xlsx";
    dialogs->answer(path);
    w->btn_Export->click();
    ExcelReader r;
    ASSERT_TRUE(r.open(path));
    EXPECT_EQ(r.rows(0)[0], (QStringList{"编号", "单位名称"}));
    EXPECT_EQ(r.rowCount(0), 5);  // captions, 3 rows, footer

    w->btn_Prin->click();  // test mode: the preview opens no dialog
    EXPECT_TRUE(messages->messages().isEmpty());

    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

}  // namespace

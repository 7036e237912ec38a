#include "common/TestEnv.h"
#include "ui/Grid.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <string>

using namespace jxc;

namespace {

struct Edit {
    int row;
    QString field;
    QVariant value;
};

// A grid with every kind of editable column between read-only ones, shown and focused.
class GridEditing : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        grid.setColumns(
            {cols::hidden("id"), cols::text("name", "名称", 100, true),
             cols::edited(cols::text("part", "型号", 120), CellEditor::button()),
             cols::edited(cols::money("price", "单价", "￥,0.00;-￥,0.00", false, 90), CellEditor::money(6)),
             cols::edited(cols::quantity("qty", "数量"), CellEditor::spin(1, 100)),
             cols::money("total", "金额", "￥,0.00;-￥,0.00", true, 100),
             cols::edited(cols::text("note", "说明", 120), CellEditor::list())});
        grid.setEditItems("note", {"新增...", "一年保修", "三年保修"});
        grid.setFilterFields({"name", "note"});
        grid.setRows(
            Rows::fromValues({"id", "name", "part", "price", "qty", "total", "note"},
                             {{1, "CPU", "i5", 1000.0, 1, 1000.0, "一年保修"}, {2, "内存", "", 0.0, 0, 0.0, ""}}));
        QObject::connect(&grid, &Grid::cellEdited, [this](int row, const QString& field, const QVariant& v) {
            edits.append({row, field, v});
        });
        QObject::connect(&grid, &Grid::cellButtonClicked,
                         [this](int row, const QString& field) { buttons << QString::number(row) + field; });
        grid.resize(800, 300);
        grid.show();
        grid.activateWindow();
        grid.view()->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(grid.view(), Qt::Key(k), m); }
    QString at() const { return QString::number(grid.currentRow()) + grid.currentField(); }

    Grid grid;
    QList<Edit> edits;
    QStringList buttons;
};

TEST_F(GridEditing, TheKeyboardMovesThroughTheEditableCellsOnly) {
    EXPECT_EQ(at(), "0part");  // the first editable cell, not the read-only name
    key(Qt::Key_Tab);
    EXPECT_EQ(at(), "0price");
    key(Qt::Key_Return);
    EXPECT_EQ(at(), "0qty");
    key(Qt::Key_Tab);  // past the read-only total
    EXPECT_EQ(at(), "0note");
    key(Qt::Key_Tab);  // on to the next row's first editable cell
    EXPECT_EQ(at(), "1part");
    key(Qt::Key_Backtab);
    EXPECT_EQ(at(), "0note");
    key(Qt::Key_Left);
    EXPECT_EQ(at(), "0qty");
    key(Qt::Key_Down);
    EXPECT_EQ(at(), "1qty");
    key(Qt::Key_Right);
    key(Qt::Key_Right);  // the last editable cell of the row: the arrow stops there
    EXPECT_EQ(at(), "1note");
    key(Qt::Key_Tab);  // the last cell of the last row
    EXPECT_EQ(at(), "1note");
    key(Qt::Key_C);  // typing on the list opens it rather than jumping to a row
    EXPECT_TRUE(grid.cellEditor() != nullptr);
    QTest::keyClick(grid.cellEditor(), Qt::Key_Escape);
    EXPECT_EQ(grid.cellEditor(), nullptr);
    EXPECT_TRUE(edits.isEmpty());
}

// The money cell's characters limit what is typed; a stored value longer than them shows whole,
// and leaving it unchanged hands nothing over.
TEST_F(GridEditing, AMoneyCellShowsItsStoredValueWholeAndLimitsWhatIsTyped) {
    grid.setRows(Rows::fromValues({"id", "name", "part", "price", "qty", "total", "note"},
                                  {{1, "CPU", "i5", 123456.78, 1, 123456.78, "一年保修"}}));
    grid.setCurrentCell(0, "price");
    key(Qt::Key_F2);
    auto* price = qobject_cast<QLineEdit*>(grid.cellEditor());
    ASSERT_TRUE(price);
    EXPECT_EQ(price->text(), "123456.78");
    QTest::keyClick(price, Qt::Key_End);
    QTest::keyClicks(price, "9");
    EXPECT_EQ(price->text(), "123456.78");
    QTest::keyClick(price, Qt::Key_Return);
    EXPECT_TRUE(edits.isEmpty());

    grid.setCurrentCell(0, "price");
    key(Qt::Key_1);
    ASSERT_TRUE(grid.cellEditor());
    QTest::keyClicks(grid.cellEditor(), "2345678");
    QTest::keyClick(grid.cellEditor(), Qt::Key_Tab);
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits[0].value.toString(), "123456");
}

TEST_F(GridEditing, WhatIsTypedIsHandedOverOnceAndOnlyWhenChanged) {
    grid.setCurrentCell(0, "price");
    key(Qt::Key_F2);
    auto* price = qobject_cast<QLineEdit*>(grid.cellEditor());
    ASSERT_TRUE(price);
    EXPECT_EQ(price->text(), "1000");        // as typed, not as shown
    QTest::keyClick(price, Qt::Key_Return);  // unchanged: nothing
    EXPECT_TRUE(edits.isEmpty());
    EXPECT_EQ(at(), "0qty");

    // Typing on a cell starts its editor with the key; Tab enters it and moves on.
    grid.setCurrentCell(0, "price");
    key(Qt::Key_2);
    ASSERT_TRUE(grid.cellEditor());
    QTest::keyClicks(grid.cellEditor(), "99.5");
    QTest::keyClick(grid.cellEditor(), Qt::Key_Tab);
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits[0].row, 0);
    EXPECT_EQ(edits[0].field, "price");
    EXPECT_EQ(edits[0].value.toString(), "299.5");
    EXPECT_EQ(at(), "0qty");
    EXPECT_EQ(grid.cellEditor(), nullptr);

    // The spinner keeps to its range; Esc gives an edit up.
    key(Qt::Key_F2);
    auto* qty = qobject_cast<QSpinBox*>(grid.cellEditor());
    ASSERT_TRUE(qty);
    EXPECT_EQ(qty->minimum(), 1);
    EXPECT_EQ(qty->maximum(), 100);
    QTest::keyClicks(qty, "7");
    QTest::keyClick(qty, Qt::Key_Escape);
    EXPECT_EQ(edits.size(), 1);
    key(Qt::Key_F2);
    QTest::keyClicks(grid.cellEditor(), "250");  // more than 100 cannot be typed
    QTest::keyClick(grid.cellEditor(), Qt::Key_Return);
    ASSERT_EQ(edits.size(), 2);
    EXPECT_EQ(edits[1].value.toInt(), 25);

    // The list: a chosen item is entered at once, even the one already there.
    EXPECT_EQ(at(), "0note");
    key(Qt::Key_F2);
    auto* note = qobject_cast<QComboBox*>(grid.cellEditor());
    ASSERT_TRUE(note);
    EXPECT_EQ(note->currentText(), "一年保修");
    QTest::keyClick(note, Qt::Key_Down);
    QTest::keyClick(note, Qt::Key_Return);
    ASSERT_EQ(edits.size(), 3);
    EXPECT_EQ(edits[2].value.toString(), "三年保修");
    grid.editCell(0, "note");
    note = qobject_cast<QComboBox*>(grid.cellEditor());
    ASSERT_TRUE(note);
    emit note->activated(note->currentIndex());
    EXPECT_EQ(edits.size(), 4);

    // The button cell: F2 or Space presses it.
    grid.setCurrentCell(1, "part");
    key(Qt::Key_F2);
    key(Qt::Key_Space);
    EXPECT_EQ(buttons, QStringList({"1part", "1part"}));
}

TEST_F(GridEditing, AStoredRowIsShownInPlaceWithItsTotals) {
    grid.setCurrentCell(1, "qty");
    grid.updateRow(1, Rows::fromValues({"id", "qty", "total", "note", "ignored"}, {{2, 3, 450.0, "三年保修", "x"}}));
    EXPECT_EQ(grid.text(1, "qty"), "3");
    EXPECT_EQ(grid.footerText("total"), "￥1,450.00");
    EXPECT_EQ(at(), "1qty");      // no reload: the keyboard stays where it was
    grid.setQuickFilter("三年");  // the filter sees the new text
    ASSERT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.text(0, "name"), "内存");
}

// A value the window refuses (Grid::refuseEdit in its cellEdited handler) keeps the keyboard on
// its cell, whichever key entered it; an accepted one moves on.
TEST_F(GridEditing, ARefusedEntryKeepsTheKeyboardOnItsCell) {
    QObject::connect(&grid, &Grid::cellEdited, [this](int, const QString&, const QVariant& v) {
        if (v.toString() == "abc") grid.refuseEdit();
    });
    for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Down, Qt::Key_Backtab}) {
        SCOPED_TRACE(enter);
        grid.setCurrentCell(0, "price");
        key(Qt::Key_A);
        ASSERT_TRUE(grid.cellEditor());
        QTest::keyClicks(grid.cellEditor(), "bc");
        QTest::keyClick(grid.cellEditor(), enter);
        EXPECT_EQ(grid.cellEditor(), nullptr);
        EXPECT_EQ(at(), "0price");
        EXPECT_TRUE(grid.view()->hasFocus());
    }
    key(Qt::Key_5);
    QTest::keyClick(grid.cellEditor(), Qt::Key_Return);
    EXPECT_EQ(at(), "0qty");
    EXPECT_EQ(edits.size(), 5);
}

// The refusal's message in a real box over the window: answered with Enter, it gives the keyboard
// back to the refused cell, never to the first box of the window, which the next arrow would change.
TEST_F(GridEditing, AMessageBoxOverAnEditGivesTheKeyboardBackToItsCell) {
    messages.reset();  // real boxes
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* staff = new QComboBox(&window);
    staff->addItems({"张三", "李四"});
    layout->addWidget(staff);
    grid.setParent(&window);
    layout->addWidget(&grid);
    QObject::connect(&grid, &Grid::cellEdited, [this](int, const QString&, const QVariant&) {
        msg::info("请输入正确的单价！");
        grid.refuseEdit();
    });
    window.resize(800, 340);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    grid.setCurrentCell(1, "price");
    grid.view()->setFocus();

    QTimer answer;
    QString shown;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!qobject_cast<QMessageBox*>(box) || !box->isActiveWindow()) return;
        answer.stop();
        shown = box->findChild<QLabel*>("qt_msgbox_label")->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    answer.start(1);
    for (char c : std::string("abc")) QTest::keyClick(QApplication::focusWidget(), c);
    ASSERT_TRUE(grid.cellEditor());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(shown, "请输入正确的单价！");
    window.activateWindow();  // as the box's closing leaves it
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), grid.view());
    EXPECT_EQ(at(), "1price");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(staff->currentText(), "张三");
    EXPECT_EQ(at(), "0price");
    grid.setParent(nullptr);
    messages = std::make_unique<msg::Script>();
}

TEST(GridEditingReadOnly, AListWithoutEditableColumnsNeverEdits) {
    Grid grid;
    grid.setColumns({cols::text("a", "甲", 80), cols::money("b", "乙", "0.00", true)});
    grid.setRows(Rows::fromValues({"a", "b"}, {{"x", 1.0}}));
    EXPECT_FALSE(grid.hasEditableColumns());
    EXPECT_EQ(grid.view()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid.editCell(0, "a"));
}

}  // namespace

// An add-new entry opens its dialog whenever the user chooses it, however the entry is chosen and
// whatever the box showed, never when the window sets the box; what the dialog adds or confirms is
// the box's choice afterwards, and a dialog left without one gives the choice before back.
#include "common/Kit.h"
#include "ui/AddNewEntry.h"
#include "ui/Grid.h"

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <functional>

using namespace jxc;

namespace {

using test::settle;

// A window with a box whose add-new entry opens `dialog` without blocking, as the window registry
// shows windows in tests; `rows` is what the box's table holds.
class AddNewEntryTest : public ::testing::Test {
protected:
    inline static const QString kEntry = QStringLiteral("新增经办人.....");
    void SetUp() override {
        box = new QComboBox(&window);
        attach();
        window.resize(300, 80);
        window.show();
        box->setFocus();
        settle();
    }
    void attach(bool refill = false) {
        attachAddNewEntry(
            box, kEntry,
            [this](QComboBox* target, std::function<void()> closed) {
                ++opened;
                EXPECT_EQ(target, box);
                EXPECT_EQ(box->currentIndex(), -1) << "the box shows nothing while the dialog is open";
                whenClosed(&dialog, std::move(closed));
                dialog.show();
                return true;
            },
            refill ? BoxFiller([this](QComboBox* b) { fill(b); }) : BoxFiller());
    }
    void fill(QComboBox* b) const {
        b->clear();
        b->addItems(rows);
        b->addItem(kEntry);
    }
    void chooseInList(int row) { test::chooseInList(box, row); }
    void cancel() {
        dialog.close();
        settle();
    }

    QWidget window;
    QComboBox* box = nullptr;
    QDialog dialog;
    QStringList rows;
    int opened = 0;
};

}  // namespace

// A new shop's list holds the entry alone, and nothing is chosen: each way of choosing it opens the
// dialog, also when the entry is already chosen; the window setting it opens nothing.
TEST_F(AddNewEntryTest, EveryWayOfChoosingTheEntryOpensItsDialog) {
    fill(box);
    box->setCurrentIndex(-1);

    struct Way {
        const char* name;
        std::function<void()> choose;
    };
    const Way ways[] = {
        {"Enter in the list", [&] { chooseInList(0); }},
        {"a click in the list",
         [&] {
             box->showPopup();
             settle();
             const QRect at = box->view()->visualRect(box->model()->index(0, 0));
             QTest::mouseClick(box->view()->viewport(), Qt::LeftButton, {}, at.center());
             settle();
         }},
        {"the arrow onto it", [&] { QTest::keyClick(box, Qt::Key_Down); }},
        {"the wheel onto it",
         [&] {
             QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120), Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(box, &wheel);
         }},
        {"the box's own button",
         [&] {
             QPushButton button(&window);
             openAddNewFrom(&button, box);
             button.click();
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        opened = 0;
        ASSERT_EQ(box->currentIndex(), -1);
        way.choose();
        EXPECT_EQ(opened, 1);
        EXPECT_TRUE(dialog.isVisible());
        cancel();
        EXPECT_EQ(box->currentIndex(), -1) << "nothing was chosen before";
    }

    // The window sets the entry itself (a list whose only row it is): nothing opens ...
    opened = 0;
    box->setCurrentIndex(0);
    EXPECT_EQ(opened, 0);
    // ... until the user chooses it: in the list, once more, or with Enter on the closed box.
    for (const bool inList : {true, false}) {
        SCOPED_TRACE(inList ? "in the list" : "Enter on the closed box");
        box->setCurrentIndex(0);
        ASSERT_EQ(opened, 0);
        if (inList)
            chooseInList(0);
        else
            QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(opened, 1);
        cancel();
        EXPECT_EQ(box->currentIndex(), -1);
        opened = 0;
    }
    // Enter on a box that shows something else is not the entry's.
    rows = {QStringLiteral("张三")};
    fill(box);
    box->setCurrentIndex(0);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(opened, 0);
}

// After the dialog: its choice stays; without one the choice before comes back; with the box's
// filler, what the dialog added is chosen.
TEST_F(AddNewEntryTest, TheDialogsChoiceOrTheOneBeforeIsChosenAfterIt) {
    rows = {QStringLiteral("张三"), QStringLiteral("李四")};
    fill(box);
    box->setCurrentIndex(1);

    // Left without a choice (the arrows went onto the entry first): 李四 again.
    QTest::keyClick(box, Qt::Key_Down);
    ASSERT_EQ(opened, 1);
    cancel();
    EXPECT_EQ(box->currentText(), QStringLiteral("李四"));

    // The dialog refills the box and chooses, as the staff picker does.
    chooseInList(2);
    ASSERT_EQ(opened, 2);
    rows << QStringLiteral("王五");
    fill(box);
    box->setCurrentIndex(box->findText(QStringLiteral("王五")));
    dialog.accept();
    settle();
    EXPECT_EQ(box->currentText(), QStringLiteral("王五"));

    // It refills and is left without an answer: 王五 again.
    chooseInList(3);
    fill(box);
    box->setCurrentIndex(-1);
    cancel();
    EXPECT_EQ(box->currentText(), QStringLiteral("王五"));

    // It answers with a person the refilled box does not list (one without the duty, as the staff
    // picker does through its PickTarget): none, never another entry, neither 王五 nor the one it added.
    chooseInList(3);
    rows << QStringLiteral("孙七");
    PickTarget picker;
    picker.setTarget(box);
    picker.refillTarget([this](QComboBox* b) { fill(b); }, QStringLiteral("赵强"));
    cancel();
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(box->currentText(), QString());
    rows.removeLast();
    fill(box);
    box->setCurrentIndex(box->findText(QStringLiteral("王五")));

    // A dialog that does not refill the box (the account list): the box's filler lists what it
    // added, which is chosen; nothing added gives the choice before back.
    attach(true);
    chooseInList(3);
    rows << QStringLiteral("赵六");
    cancel();
    EXPECT_EQ(box->currentText(), QStringLiteral("赵六"));
    EXPECT_EQ(box->itemText(box->count() - 1), kEntry);
    chooseInList(box->count() - 1);
    cancel();
    EXPECT_EQ(box->currentText(), QStringLiteral("赵六"));
}

// A dialog shown modally, as in the shop: it has closed before the choice returns, and the person it
// added is chosen; a typed text in an editable box comes back after a dialog left without a choice.
TEST_F(AddNewEntryTest, AModalDialogAndAnEditableBox) {
    attachAddNewEntry(box, kEntry, [this](QComboBox*, std::function<void()> closed) {
        ++opened;
        whenClosed(&dialog, std::move(closed));
        QTimer::singleShot(0, &dialog, [this] {
            rows << QStringLiteral("张三");
            fill(box);
            box->setCurrentIndex(0);
            dialog.accept();
        });
        dialog.exec();
        return true;
    });
    fill(box);
    box->setCurrentIndex(-1);
    chooseInList(0);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(box->currentText(), QStringLiteral("张三"));

    box->setEditable(true);
    attach();
    box->setEditText(QStringLiteral("4G"));
    box->lineEdit()->setFocus();
    chooseInList(box->count() - 1);
    ASSERT_EQ(opened, 2);
    EXPECT_EQ(box->currentText(), QString());
    cancel();
    EXPECT_EQ(box->currentText(), QStringLiteral("4G"));
}

// A list cell's add-new entry: choosing it in the cell hands nothing over and opens the dialog for
// the row once the cell's editor has closed; afterwards the text the dialog added is entered in the
// cell, nothing added leaves the cell's value, and a dialog that put its own choice into the row is
// not overruled.
TEST(AddNewCellEntry, TheTextAddedIsEnteredAndNothingAddedKeepsTheCell) {
    const QString entry = QStringLiteral("新增保修说明...");
    QStringList items{entry, QStringLiteral("一年保修"), QStringLiteral("三年保修")};
    Grid grid;
    grid.setColumns(
        {cols::text("name", "名称", 100), cols::edited(cols::text("note", "保修说明", 160), CellEditor::list())});
    grid.setEditItems("note", items);
    grid.setRows(Rows::fromValues({"name", "note"}, {{"CPU", "一年保修"}, {"内存", ""}}));
    QStringList entered;
    QObject::connect(&grid, &Grid::cellEdited, [&](int row, const QString& field, const QVariant& v) {
        entered << QString::number(row) + field + v.toString();
    });
    QDialog dialog;
    int openedFor = -1;
    std::function<void()> answer;
    attachAddNewEntry(
        &grid, "note", entry,
        [&](int row, std::function<void()> answered, std::function<void()> closed) {
            EXPECT_EQ(grid.cellEditor(), nullptr) << "the cell's editor has closed";
            openedFor = row;
            answer = std::move(answered);
            whenClosed(&dialog, std::move(closed));
            dialog.show();
            return true;
        },
        [&] { grid.setEditItems("note", items); });
    grid.resize(400, 200);
    grid.show();
    grid.view()->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    const auto chooseEntry = [&](int row) {
        openedFor = -1;
        ASSERT_TRUE(grid.editCell(row, "note"));
        auto* list = qobject_cast<QComboBox*>(grid.cellEditor());
        ASSERT_TRUE(list);
        list->setCurrentIndex(list->findText(entry));
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_TRUE(entered.isEmpty()) << "the entry is no value";
        settle();
        ASSERT_EQ(openedFor, row);
        ASSERT_TRUE(dialog.isVisible());
    };
    struct Case {
        const char* name;
        QString added;        // the text the dialog adds, if any
        bool answers;         // it puts its own choice into the row
        QStringList entered;  // what the cell is handed afterwards
    };
    const Case cases[] = {
        {"closed without adding", {}, false, {}},
        {"a text added, closed", QStringLiteral("五年保修"), false, {QStringLiteral("1note五年保修")}},
        {"a text added, another confirmed", QStringLiteral("保修一月"), true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        entered.clear();
        chooseEntry(1);
        if (!c.added.isEmpty()) items << c.added;
        if (c.answers) answer();
        dialog.close();
        settle();
        EXPECT_EQ(entered, c.entered);
        EXPECT_EQ(grid.editItems("note"), items) << "the items are read again";
    }
}

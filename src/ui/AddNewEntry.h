#pragma once
// List boxes and list cells with an add-new entry ("新增经办人.....", "新增付款方式.....",
// "新增付款账户.....", "增加新单位...", "增加新类型", "新增保修说明..." and the like). The entry is never a
// choice: choosing it opens the dialog that adds one, and what that dialog adds or confirms becomes
// the choice. Every such entry works through attachAddNewEntry, the same way in every window.

#include <QComboBox>
#include <QPointer>
#include <QString>
#include <functional>

class QAbstractButton;
class QDialog;

namespace jxc {

class Grid;

// Shows the dialog of a box's add-new entry, with the box as its target, and runs `closed` once the
// dialog has closed (before returning, when the dialog blocks); false, with `closed` not run, when
// there is no dialog to show.
using AddNewDialog = std::function<bool(QComboBox* box, std::function<void()> closed)>;
// Fills the box again from its rows, what the dialog added included (the choice it leaves is
// replaced).
using BoxFiller = std::function<void(QComboBox* box)>;

// Makes `entryText` in `box` open `dialog` whenever the user chooses it: a click or Enter in the
// list (also on the entry already chosen, or the only one), the arrow keys, a typed letter or the
// wheel onto it, and Enter on the closed box while it shows the entry; never when the window sets
// the box itself. While the dialog is open the box shows nothing. Once it has closed, the entry it
// chose stays chosen, and so does none when it answered with an entry the box does not list
// (addNewAnswered); without an answer or a choice, the box is filled again with `refill` (when
// given) and the entry the dialog added is chosen (the last new one), else the choice before comes
// back (none when there was none).
void attachAddNewEntry(QComboBox* box, const QString& entryText, AddNewDialog dialog, BoxFiller refill = {});
// The dialog open for the box's add-new entry has answered (confirmed a choice): what it left in the
// box stays once it closes, none chosen included, never another entry. PickTarget calls it.
void addNewAnswered(QComboBox* box);

// Shows the dialog of a list cell's add-new entry for the grid's row `row`; the dialog runs
// `answered` when it has put its own choice into the row, and `closed` once it has closed. False,
// with `closed` not run, when there is no dialog to show.
using AddNewCellDialog = std::function<bool(int row, std::function<void()> answered, std::function<void()> closed)>;
// The same for a list cell (a column of `grid` edited with CellEditor::list()): choosing `entryText`
// in a cell of `field` hands nothing over and opens `dialog` for the row once the cell's editor has
// closed. Once the dialog has closed, the column's items are read again with `refill`; unless it
// answered, the item it added (the last new one) is entered in the cell (Grid::cellEdited, as a
// choice in the cell is), else the cell keeps the value it had.
void attachAddNewEntry(Grid* grid, const QString& field, const QString& entryText, AddNewCellDialog dialog,
                       std::function<void()> refill);
// Opens the dialog of the box's add-new entry as choosing the entry does, whatever the box shows:
// the box's own small button. Nothing for a box without one.
void openAddNew(QComboBox* box);
// `button` opens the dialog of the box's add-new entry.
void openAddNewFrom(QAbstractButton* button, QComboBox* box);
// Runs `closed` once, when `dialog` has next closed.
void whenClosed(QDialog* dialog, std::function<void()> closed);

// What a picker keeps of its opener: the box to refill.
class PickTarget {
public:
    void setTarget(QComboBox* box) { box_ = box; }
    QComboBox* target() const { return box_.data(); }
    void clearTarget() { box_.clear(); }
    // The entry the target shows, or showed as its add-new entry opened the picker: what an opening
    // of the picker highlights. Empty without a target or a choice.
    QString shownChoice() const;
    // Refills the target with `fill` and selects the entry whose text is `select` (none when
    // absent): a choice given (`select` not empty) is the picker's answer (addNewAnswered), so the
    // box never takes another entry instead. Does nothing without a target.
    void refillTarget(const std::function<void(QComboBox*)>& fill, const QString& select) const;

private:
    QPointer<QComboBox> box_;
};

// Fills a voucher's payment-method box: the add-new entry first, then the methods by id; selects
// `name` (nothing when it is not listed).
void fillPaymentMethodBox(QComboBox* box, const QString& name = QString());

}  // namespace jxc

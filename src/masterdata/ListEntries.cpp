/*
 * Runs the list window and the add dialog that three list families share, taking captions,
 * columns, length limits and messages from the family's ListFamilyInfo. The window opens its add
 * dialog by class name, and the saved name comes back through entryAdded. A completed add or
 * delete, like a confirmed choice, goes through refillTarget, which reloads the opener's box from
 * the same rows as the grid and chooses an entry by name.
 */
#include "masterdata/ListEntries.h"

#include "ui/CodeCombo.h"
#include "ui/Grid.h"
#include "ui/WindowRegistry.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace jxc {

QString listEntryWindowClass(ListFamily family) {
    switch (family) {
    case ListFamily::Unit: return QStringLiteral("TF_Dwgl");
    case ListFamily::Colour: return QStringLiteral("TF_Color");
    case ListFamily::Model: break;
    }
    // Model leaves the switch and gets its name here, so a family added without a case would share
    // the Model window.
    return QStringLiteral("TF_Ggxh");
}

QString listEntryAddClass(ListFamily family) { return listEntryWindowClass(family) + QStringLiteral("_Add"); }

ListEntryWindow::ListEntryWindow(ListFamily family, QWidget* parent)
    : ListWindow(parent, Add | Delete | Exit, false), family_(family) {
    const ListFamilyInfo& f = listFamily(family);
    setWindowTitle(f.listCaption);
    btnAdd = btn_Add;
    btnDele = btn_Dele;
    btnExit = btn_Exit;
    btnOK = addToolButton(QStringLiteral("确定"), [this] { btnOKClick(); });
    grid->setColumns({GridColumn(f.codeColumn, QStringLiteral("编号"), GridColumn::Text, {}, false, false, 90),
                      GridColumn(f.nameColumn, f.nameCaption, GridColumn::Text, {}, false, false, 180)});
    grid->view()->horizontalHeader()->setStretchLastSection(true);
    setDeleteGuard({f.codeColumn, {}, {}, {}, f.deleteQuestion, [this](const QString& code, qint64 shownRow) {
                        deleteListEntry(family_, code, shownRow);
                    }});
    resize(380, 400);
}

void ListEntryWindow::setTarget(QComboBox* box) {
    target_.setTarget(box);
    // A null box only drops the target; the row to start on is left alone.
    if (box) pickFrom(listFamily(family_).nameColumn, target_.shownChoice());
}

void ListEntryWindow::loadList() {
    grid->setRows(listEntryRows(family_));
    if (grid->rowCount() > 0) grid->setCurrentRow(0);
}

void ListEntryWindow::refillTarget(const QString& name) {
    const ListFamilyInfo& f = listFamily(family_);
    target_.refillTarget(
        [this, &f](QComboBox* box) {
            fillComboBox(box, listEntryRows(family_), f.nameColumn, f.addNewEntry, QStringLiteral("0"));
        },
        name.trimmed());
}

void ListEntryWindow::addRecord() {
    EditDialog::openOn<ListEntryAdd>(listEntryAddClass(family_), this, &ListEntryWindow::entryAdded);
}

void ListEntryWindow::entryAdded(const QString& name) {
    // The reload comes first because the new row is not in the grid until then, and showKey could
    // not find it.
    reload();
    showKey(listFamily(family_).nameColumn, name);
    refillTarget(name);
}

void ListEntryWindow::deleteRecord() {
    // After a delete the opener's box is refilled with the newest remaining entry chosen.
    if (deleteCurrent()) refillTarget(grid->rowCount() > 0 ? grid->text(0, listFamily(family_).nameColumn) : QString());
}

void ListEntryWindow::btnOKClick() {
    const int row = grid->highlightedRow();
    if (row >= 0) refillTarget(grid->text(row, listFamily(family_).nameColumn));
    close();
}

ListEntryAdd::ListEntryAdd(ListFamily family, QWidget* parent)
    : EditDialog(parent, QStringLiteral("保存(F5)"), QStringLiteral("退出(Esc)")), family_(family) {
    // The check below keeps a reference to f and reads it after this constructor has returned, so
    // listFamily must return data that outlives the dialog.
    const ListFamilyInfo& f = listFamily(family);
    setWindowTitle(f.addCaption);
    btnSave = btnOK;
    btnExit = btnCancel;
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(family == ListFamily::Model ? QStringLiteral("规格型号名称：") : f.nameCaption + QStringLiteral("："), this));
    tname = new QLineEdit(this);
    limitText(tname, f.maxLength, family == ListFamily::Model);
    row->addWidget(tname, 1);
    body->addLayout(row);
    // The add-new entry's own text is no name either.
    addCheck([this, &f] { return !tname->text().trimmed().isEmpty() && tname->text().trimmed() != f.addNewEntry; },
             f.emptyText, tname);
    resize(340, 110);
}

void ListEntryAdd::FormActivate() {
    tname->clear();
    tname->setFocus();
}

// The typed text goes in untrimmed, and the name is read back from the new entry, so entryAdded
// searches for the stored name and not the typed one.
QString ListEntryAdd::save() { return listEntryName(family_, addListEntry(family_, tname->text())); }

}  // namespace jxc

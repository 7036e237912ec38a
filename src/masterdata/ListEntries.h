#pragma once
// Units, colours and models: one list window and one add dialog per family. A goods
// dialog opens the list from its add-new entry and hands over its list box, which the list
// refills and sets to the chosen entry.

#include "engine/masterdata/GoodsService.h"
#include "ui/AddNewEntry.h"
#include "ui/EditDialog.h"
#include "ui/ListWindow.h"

class QLineEdit;
class QPushButton;

namespace jxc {

// Class names of the list window and the add dialog of a family.
QString listEntryWindowClass(ListFamily family);
QString listEntryAddClass(ListFamily family);

class ListEntryWindow : public ListWindow {
    Q_OBJECT
public:
    ListEntryWindow(ListFamily family, QWidget* parent = nullptr);

    ListFamily family() const { return family_; }
    // The opener's list box to refill; the opening about to come starts on its entry.
    void setTarget(QComboBox* box);
    QComboBox* target() const { return target_.target(); }

    QPushButton* btnAdd;
    QPushButton* btnDele;
    QPushButton* btnOK;
    QPushButton* btnExit;

    void loadList() override;
    void addRecord() override;
    void deleteRecord() override;
    void rowDoubleClicked() override { btnOKClick(); }
    void btnAddClick() { runTool(Add); }
    void btnDeleClick() { runTool(Delete); }
    // 确定: the target is refilled with the highlighted entry chosen (none highlighted: the target is
    // left as it is), and the list closes.
    void btnOKClick();
    // Refills the target and selects `name` there.
    void refillTarget(const QString& name);
    // After the add dialog saved `name`: the list and the target show it.
    void entryAdded(const QString& name);

private:
    ListFamily family_;
    PickTarget target_;
};

class ListEntryAdd : public EditDialog {
    Q_OBJECT
public:
    ListEntryAdd(ListFamily family, QWidget* parent = nullptr);
    void FormActivate() override;
    void btnSaveClick() { btnOKClick(); }

    QLineEdit* tname;
    QPushButton* btnSave;
    QPushButton* btnExit;

protected:
    // Returns the stored name.
    QString save() override;

private:
    ListFamily family_;
};

}  // namespace jxc

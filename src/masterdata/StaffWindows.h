#pragma once
// Staff: the list StaffList, its add and modify dialogs, the handler picker HandlerPicker; warehouses:
// the list WarehouseList with its add and modify dialogs; the search dialogs of both lists.

#include "engine/masterdata/ShopService.h"
#include "ui/AddNewEntry.h"
#include "ui/EditDialog.h"
#include "ui/ListWindow.h"
#include "ui/SearchDialog.h"

#include <QComboBox>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

namespace jxc {

class StaffList : public ListWindow {
    Q_OBJECT
public:
    explicit StaffList(QWidget* parent = nullptr);
    void loadList() override;
    void addRecord() override;
    void modifyRecord() override;
    void deleteRecord() override;
    void findRecord() override;
    QString currentSn() const;
    // The advanced search dialog's texts: a row shows when any filled text matches (all empty: all rows).
    void filterData(const QString& name, const QString& duty, const QString& tele, const QString& address);
};

class StaffEditor : public EditDialog {
    Q_OBJECT
public:
    StaffEditor(bool modify, QWidget* parent = nullptr);
    void FormActivate() override;
    // The staff member a modify dialog shows.
    // The staff member a list's row shows: its code and the row's id.
    void editRecord(const QString& staffSn, qint64 shownRow) {
        sn_ = staffSn;
        row_ = shownRow;
    }
    QLineEdit* tname = nullptr;
    QLineEdit* tduty = nullptr;
    QDoubleSpinBox* ttc = nullptr;
    QLineEdit* ttele = nullptr;
    QLineEdit* taddress = nullptr;
    QLineEdit* tnote = nullptr;
    QCheckBox* chkCg = nullptr;
    QCheckBox* chkXs = nullptr;
    QCheckBox* chkKc = nullptr;

protected:
    QString save() override;

private:
    bool modify_;
    QString sn_;
    qint64 row_ = 0;
};

// Fills a document's handler box: named staff with the duty, then the add-new entry; selects `name`
// (nothing when it is not listed).
void fillHandlerBox(QComboBox* box, StaffDuty duty, const QString& name = QString());

// The handler picker: a document window sets `target` and `duty`, shows it, and on confirm (确定(F5),
// a double click or Enter on a row) the box is refilled with the person highlighted selected; with no
// row highlighted it takes nobody. It lists every staff member: one without the duty is not put in the
// box, which then shows none, and the user is told why. Each opening starts with an empty search on the
// box's person; a person added or changed in it is shown and highlighted.
class HandlerPicker : public ListWindow {
    Q_OBJECT
public:
    explicit HandlerPicker(QWidget* parent = nullptr);
    void loadList() override;
    void addRecord() override;
    void modifyRecord() override;
    void rowDoubleClicked() override { confirm(); }
    void confirm();
    // The box the chosen person goes to (refilled with the people of `duty`) for the opening about to
    // come; nullptr: none.
    void pickFor(QComboBox* box, StaffDuty duty);
    QPushButton* btnOk = nullptr;

protected:
    bool FormKeyDown(QKeyEvent* event) override;

private:
    PickTarget target_;
    StaffDuty duty_ = StaffDuty::Sales;
};

class WarehouseList : public ListWindow {
    Q_OBJECT
public:
    explicit WarehouseList(QWidget* parent = nullptr);
    void loadList() override;
    void addRecord() override;
    void modifyRecord() override;
    void deleteRecord() override;
    void findRecord() override;
    QString currentSn() const;
    // The advanced search dialog's texts: every filled text must match.
    void filterData(const QString& name, const QString& fzr, const QString& tele, const QString& address);
};

// 员工查询 (TF_User_Search) and 仓库查找 (TF_Ckgl_Search): they filter their list window.
class StaffSearchDialog : public SearchDialog {
    Q_OBJECT
public:
    explicit StaffSearchDialog(QWidget* parent = nullptr);
    QLineEdit* tname = nullptr;
    QLineEdit* tduty = nullptr;
    QLineEdit* ttele = nullptr;
    QLineEdit* taddress = nullptr;
};

class WarehouseSearchDialog : public SearchDialog {
    Q_OBJECT
public:
    explicit WarehouseSearchDialog(QWidget* parent = nullptr);
    QLineEdit* tname = nullptr;
    QLineEdit* tfzr = nullptr;
    QLineEdit* ttele = nullptr;
    QLineEdit* taddress = nullptr;
};

class WarehouseEditor : public EditDialog {
    Q_OBJECT
public:
    WarehouseEditor(bool modify, QWidget* parent = nullptr);
    void FormActivate() override;
    // The warehouse a modify dialog shows.
    // The warehouse a list's row shows: its code and the row's id.
    void editRecord(const QString& warehouseSn, qint64 shownRow) {
        sn_ = warehouseSn;
        row_ = shownRow;
    }
    QLineEdit* tname = nullptr;
    QLineEdit* tfzr = nullptr;
    QLineEdit* ttele = nullptr;
    QLineEdit* taddress = nullptr;
    QLineEdit* tnote = nullptr;
    QCheckBox* chkDefault = nullptr;
    QCheckBox* chkPos = nullptr;

protected:
    QString save() override;

private:
    bool modify_;
    QString sn_;
    qint64 row_ = 0;
};

}  // namespace jxc

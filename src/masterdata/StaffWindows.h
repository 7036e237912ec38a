#pragma once
// Staff: the list TF_User, its add and modify dialogs, the handler picker TF_User2; warehouses:
// the list TF_Ckgl with its add and modify dialogs.

#include "masterdata/ShopService.h"
#include "ui/EditDialog.h"
#include "ui/ListWindow.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

namespace jxc {

class TF_User : public ListWindow {
    Q_OBJECT
public:
    explicit TF_User(QWidget* parent = nullptr);
    void loadList() override;
    void addRecord() override;
    void modifyRecord() override;
    void deleteRecord() override;
    QString currentSn() const;
};

class StaffEditor : public EditDialog {
    Q_OBJECT
public:
    StaffEditor(bool modify, QWidget* parent = nullptr);
    void FormActivate() override;
    QString sn;  // the staff member a modify dialog shows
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
};

// Fills a document's handler box: named staff with the duty, then the add-new entry; selects `name`
// (nothing when it is not listed).
void fillHandlerBox(QComboBox* box, StaffDuty duty, const QString& name = QString());

// The handler picker: a document window sets `target` and `duty`, shows it, and on confirm the box
// is refilled with the chosen person selected.
class TF_User2 : public ListWindow {
    Q_OBJECT
public:
    explicit TF_User2(QWidget* parent = nullptr);
    void loadList() override;
    void addRecord() override;
    void modifyRecord() override;
    void confirm();
    QComboBox* target = nullptr;
    StaffDuty duty = StaffDuty::Sales;
    QPushButton* btnOk = nullptr;

protected:
    bool FormKeyDown(QKeyEvent* event) override;
};

class TF_Ckgl : public ListWindow {
    Q_OBJECT
public:
    explicit TF_Ckgl(QWidget* parent = nullptr);
    void loadList() override;
    void addRecord() override;
    void modifyRecord() override;
    void deleteRecord() override;
    QString currentSn() const;
};

class WarehouseEditor : public EditDialog {
    Q_OBJECT
public:
    WarehouseEditor(bool modify, QWidget* parent = nullptr);
    void FormActivate() override;
    QString sn;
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
};

}  // namespace jxc

#pragma once
// Account sets: the list with add, modify, delete, backup and restore of one set.

#include "ui/EditDialog.h"
#include "ui/ListWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace jxc {

class AccountSetWindow : public ListWindow {
    Q_OBJECT
public:
    explicit AccountSetWindow(QWidget* parent = nullptr);

    QToolButton* btnBackRestore = nullptr;
    Grid* cxGrid_Xtzt = nullptr;  // the list's grid

    void FormActivate() override;
    void openList();
    // The code of the current row, "" for an empty list.
    QString currentSn() const;
    void selectSn(const QString& sn);
    void btnAddClick() { runTool(Add); }
    void btnModiClick() { runTool(Modify); }
    void btnDeleClick() { runTool(Delete); }
    void backupClick();
    void restoreClick();

    void loadList() override;
    void addRecord() override;
    void modifyRecord() override;
    void deleteRecord() override;

protected:
    void done(int result) override;

private:
    // Opens the dialog of the current set, telling it which set.
    template <class Dialog>
    void openSetDialog(const QString& className);
};

// Add and modify share one form.
class AccountSetEditor : public EditDialog {
    Q_OBJECT
public:
    AccountSetEditor(bool modify, QWidget* parent = nullptr);

    QLineEdit* tname = nullptr;
    QLineEdit* tnote = nullptr;
    QRadioButton* chkDefault = nullptr;
    QRadioButton* chkForbid = nullptr;
    // The set being modified.
    void editRecord(const QString& sn) { setSn_ = sn; }

    void FormActivate() override;

protected:
    QString save() override;

private:
    bool modify_;
    QString setSn_;
};

class AccountSetAddDialog : public AccountSetEditor {
    Q_OBJECT
public:
    explicit AccountSetAddDialog(QWidget* parent = nullptr) : AccountSetEditor(false, parent) {}
};

class AccountSetModifyDialog : public AccountSetEditor {
    Q_OBJECT
public:
    explicit AccountSetModifyDialog(QWidget* parent = nullptr) : AccountSetEditor(true, parent) {}
};

// Backup and restore of the current set share one form.
class AccountSetCopyDialog : public EditDialog {
    Q_OBJECT
public:
    AccountSetCopyDialog(bool restore, QWidget* parent = nullptr);

    QLabel* ztname = nullptr;
    QLabel* ztnote = nullptr;
    QLineEdit* tPath = nullptr;
    QPushButton* btnBack = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* btnExit = nullptr;
    // The set to copy or restore.
    void editRecord(const QString& sn) { setSn_ = sn; }

    void FormActivate() override;
    void btnBackClick();
    QString lastFile() const { return lastFile_; }

protected:
    QString save() override;

private:
    bool restore_;
    QString lastFile_;
    QString setSn_;
};

class AccountSetBackupDialog : public AccountSetCopyDialog {
    Q_OBJECT
public:
    explicit AccountSetBackupDialog(QWidget* parent = nullptr) : AccountSetCopyDialog(false, parent) {}
};

class AccountSetRestoreDialog : public AccountSetCopyDialog {
    Q_OBJECT
public:
    explicit AccountSetRestoreDialog(QWidget* parent = nullptr) : AccountSetCopyDialog(true, parent) {}
};

}  // namespace jxc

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

class TF_Ztgl : public ListWindow {
    Q_OBJECT
public:
    explicit TF_Ztgl(QWidget* parent = nullptr);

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
class TF_Ztgl_Edit : public EditDialog {
    Q_OBJECT
public:
    TF_Ztgl_Edit(bool modify, QWidget* parent = nullptr);

    QLineEdit* tname = nullptr;
    QLineEdit* tnote = nullptr;
    QRadioButton* chkDefault = nullptr;
    QRadioButton* chkForbid = nullptr;
    QString setSn;  // the set being modified, given by the list

    void FormActivate() override;

protected:
    QString save() override;

private:
    bool modify_;
};

class TF_Ztgl_Add : public TF_Ztgl_Edit {
    Q_OBJECT
public:
    explicit TF_Ztgl_Add(QWidget* parent = nullptr) : TF_Ztgl_Edit(false, parent) {}
};

class TF_Ztgl_Modi : public TF_Ztgl_Edit {
    Q_OBJECT
public:
    explicit TF_Ztgl_Modi(QWidget* parent = nullptr) : TF_Ztgl_Edit(true, parent) {}
};

// Backup and restore of the current set share one form.
class TF_Ztgl_Copy : public EditDialog {
    Q_OBJECT
public:
    TF_Ztgl_Copy(bool restore, QWidget* parent = nullptr);

    QLabel* ztname = nullptr;
    QLabel* ztnote = nullptr;
    QLineEdit* tPath = nullptr;
    QPushButton* btnBack = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* btnExit = nullptr;
    QString setSn;  // the set to copy or restore, given by the list

    void FormActivate() override;
    void btnBackClick();
    QString lastFile() const { return lastFile_; }

protected:
    QString save() override;

private:
    bool restore_;
    QString lastFile_;
};

class TF_Ztgl_BackUp : public TF_Ztgl_Copy {
    Q_OBJECT
public:
    explicit TF_Ztgl_BackUp(QWidget* parent = nullptr) : TF_Ztgl_Copy(false, parent) {}
};

class TF_Ztgl_Restore : public TF_Ztgl_Copy {
    Q_OBJECT
public:
    explicit TF_Ztgl_Restore(QWidget* parent = nullptr) : TF_Ztgl_Copy(true, parent) {}
};

}  // namespace jxc

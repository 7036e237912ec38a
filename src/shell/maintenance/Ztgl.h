#pragma once
// Account sets: the list with add, modify, delete, backup and restore of one set.

#include "ui/EditDialog.h"
#include "ui/JxcDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace jxc {

class Grid;

class TF_Ztgl : public JxcDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl(QWidget* parent = nullptr);

    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QToolButton* btnBackRestore = nullptr;
    QPushButton* btnDele = nullptr;
    QPushButton* btnExit = nullptr;
    Grid* cxGrid_Xtzt = nullptr;

    void FormActivate() override;
    void openList();
    // The code of the current row, "" for an empty list.
    QString currentSn() const;
    void selectSn(const QString& sn);
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void backupClick();
    void restoreClick();

protected:
    void done(int result) override;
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

    void FormActivate() override;

protected:
    QString save() override;

private:
    bool modify_;
    QString sn_;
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

    void FormActivate() override;
    void btnBackClick();
    QString lastFile() const { return lastFile_; }

protected:
    QString save() override;

private:
    bool restore_;
    QString sn_;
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

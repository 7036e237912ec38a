#pragma once
// Backup of the database in use from the setup wizard: folder and exit backup only.

#include "ui/EditDialog.h"

class QCheckBox;
class QFrame;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace jxc {

class BackupNowDialog : public EditDialog {
    Q_OBJECT
public:
    explicit BackupNowDialog(QWidget* parent = nullptr);

    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    QLineEdit* tPath = nullptr;
    QPushButton* btnBack = nullptr;
    QCheckBox* chkExit = nullptr;
    QProgressBar* progressBar = nullptr;
    QToolButton* Image1 = nullptr;
    QFrame* RzPanel_Msg = nullptr;
    QPushButton* btnClose = nullptr;

    void FormActivate() override;

protected:
    // Stores the folder and exit choice, then copies the database there; the window stays open.
    QString save() override;
    bool closeAfterSave() const override { return false; }
};

}  // namespace jxc

#pragma once
// Backup and restore of the database in use, and the backup settings.

#include "ui/EditDialog.h"

#include <functional>

class QCheckBox;
class QFrame;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class QToolButton;

namespace jxc {

class BackupWindow : public EditDialog {
    Q_OBJECT
public:
    explicit BackupWindow(QWidget* parent = nullptr);

    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    QWidget* cxTab2 = nullptr;
    QLineEdit* tPath = nullptr;
    QPushButton* btnBack = nullptr;
    QCheckBox* chkAuto = nullptr;
    QCheckBox* chkExit = nullptr;
    QSpinBox* tsj = nullptr;
    QProgressBar* progressBar = nullptr;
    QToolButton* Image1 = nullptr;
    QFrame* RzPanel_Msg = nullptr;
    QPushButton* btnClose = nullptr;
    QLineEdit* tPath1 = nullptr;
    QPushButton* btnRestore = nullptr;
    QProgressBar* progressBar1 = nullptr;
    QTimer* Timer1 = nullptr;

    void FormActivate() override;

protected:
    // OK backs up on the first page (storing the settings) and restores on the second; the
    // window stays open.
    QString save() override;
    bool confirmSave() override;
    bool closeAfterSave() const override { return false; }
    bool FormKeyDown(QKeyEvent* event) override;

private:
    QString backup();
    QString restore();
};

// After a restore: reload the login state from the restored database and make the operator
// log in again when they no longer exist there.
void reloadLoginAfterRestore();

// The folder box of the backup windows with its chooser button.
void attachFolderChooser(QLineEdit* path, QPushButton* browse);
// The explanation panel of the backup windows.
QFrame* makeBackupInfoPanel(QWidget* parent, QPushButton** closeButton);
// Backs the database up into `folder` from a backup window: the copy goes a few pages a step, the
// window's bar and a progress with 取消 follow it, and a stop leaves nothing. Returns the file.
QString backupFollowedBy(QWidget* window, QProgressBar* bar, const QString& folder);
// Runs a backup or restore that `bar` follows, from its start: a job that fails leaves the bar empty,
// and one the user stopped leaves it empty and saying "已取消".
void runOnBar(QProgressBar* bar, const std::function<void()>& job);

}  // namespace jxc
